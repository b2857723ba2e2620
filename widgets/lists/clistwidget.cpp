#include "clistwidget.h"

#include <widgets/lists/cspinner.h>
#include <widgets/lists/descendingtext.h>
#include <widgets/lists/iselectableitem.h>

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPair>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QUrl>
#include <QVector>

#include <algorithm>

QString slimScrollBarStyle(Qt::Orientation orientation)
{
    return QStringLiteral(
        "QScrollBar{background:transparent; %1: 10px;}"
        "QScrollBar::handle{ background:lightgray; border:2px solid transparent; border-radius:5px; }"
        "QScrollBar::handle:hover{ background:gray; }"
        "QScrollBar::sub-line{ background:transparent; }"
        "QScrollBar::add-line{ background:transparent; }")
        .arg(orientation == Qt::Vertical ? QStringLiteral("width") : QStringLiteral("height"));
}

CListWidget::CListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragEnabled(true);
    setDropIndicatorShown(true);
    m_vScrollBar = verticalScrollBar();
    connect(m_vScrollBar, &QScrollBar::valueChanged, this, &CListWidget::onSliderChanged);
    verticalScrollBar()->setStyleSheet(slimScrollBarStyle(Qt::Vertical));
    horizontalScrollBar()->setStyleSheet(slimScrollBarStyle(Qt::Horizontal));
}

CListWidget::~CListWidget() = default;

void CListWidget::setLoadMoreEnabled(bool enabled)
{
    m_loadMoreEnabled = enabled;
}

void CListWidget::setSelectAble(bool selectAble)
{
    m_selectAble = selectAble;
}

void CListWidget::showLoadingRow()
{
    hideFailureRow();
    if (m_loadingRow)
        return;
    auto *row = new QWidget(this);
    auto *spinner = new CSpinner(16, row);
    auto *textLabel = new QLabel(QStringLiteral("加载中, 请稍后..."), row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(spinner);
    layout->addWidget(textLabel);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Known before it is added: adding it moves the scroll bar, which must
    // not show a second one.
    auto *item = new QListWidgetItem;
    item->setData(LoadingRowRole, true);
    // A list of rows of one height lays every row out at the size of its
    // last one: the loading row takes the rows' height.
    if (uniformItemSizes() && count() > 0)
        item->setSizeHint(this->item(count() - 1)->sizeHint());
    m_loadingRow = item;
    addItem(item);
    setItemWidget(item, row);
}

void CListWidget::hideLoadingRow()
{
    if (m_loadingRow) {
        if (QWidget *row = itemWidget(m_loadingRow)) {
            setItemWidget(m_loadingRow, nullptr);
            delete row;
        }
        delete m_loadingRow;
    }
    m_loadingRow = nullptr;
}

void CListWidget::showFailureRow(const QString &text)
{
    hideLoadingRow();
    hideFailureRow();
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("failureRow"));
    auto *textLabel = new QLabel(text, row);
    textLabel->setObjectName(QStringLiteral("failureText"));
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setStyleSheet(QStringLiteral("color:#999999;"));
    auto *retry = new QPushButton(QStringLiteral("重试"), row);
    retry->setObjectName(QStringLiteral("btnRetry"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setFlat(true);
    retry->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:#409cf2;}"
                                        "QPushButton:hover{color:#73bbff;}"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(textLabel);
    layout->addWidget(retry);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *item = new QListWidgetItem;
    item->setData(LoadingRowRole, true);
    item->setSizeHint(QSize(0, 45));
    m_failureRow = item;
    addItem(item);
    setItemWidget(item, row);
    // Queued: the row (and the button) go before the owner loads again. A
    // loading row takes its place at once: the list does not shrink under a
    // scroll bar at its end, which would count as reaching the end again.
    connect(retry, &QPushButton::clicked, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                showLoadingRow();
                emit retryRequested();
            },
            Qt::QueuedConnection);
    });
}

void CListWidget::hideFailureRow()
{
    if (!m_failureRow)
        return;
    if (QWidget *row = itemWidget(m_failureRow)) {
        setItemWidget(m_failureRow, nullptr);
        row->deleteLater();
    }
    delete m_failureRow;
    m_failureRow = nullptr;
}

void CListWidget::clearAll()
{
    hideLoadingRow();
    hideFailureRow();
    while (count() > 0) {
        // The row widget is reachable only while its item is in the view.
        if (QWidget *row = itemWidget(item(0))) {
            setItemWidget(item(0), nullptr);
            delete row;
        }
        delete takeItem(0);
    }
    clear();
    m_loadingRow = nullptr;
    m_failureRow = nullptr;
}

void CListWidget::removeItemAndWidget(QListWidgetItem *item)
{
    QWidget *row = item ? itemWidget(item) : nullptr;
    if (!row)
        return;
    setItemWidget(item, nullptr);
    delete row;
    if (item == m_loadingRow)
        m_loadingRow = nullptr;
    if (item == m_failureRow)
        m_failureRow = nullptr;
    delete item;
}

void CListWidget::insertDescending(const QList<QListWidgetItem *> &items)
{
    // In the list's order among themselves first (rows of one text as they
    // came): each then goes at or after the place of the one before, so a
    // list filled anew, or a page of older rows, only appends.
    const QVector<QPair<QString, QListWidgetItem *>> sorted = descendingtext::sorted(items);
    int from = 0;
    for (const auto &entry : qAsConst(sorted)) {
        const int place = descendingtext::place(
            from, count(), entry.first, [this](int row) { return item(row)->text(); });
        insertItem(place, entry.second);
        from = place + 1;
    }
    // Laid out once, now: row widgets made next take their places at once.
    if (!items.isEmpty())
        doItemsLayout();
}

namespace {

// Whether text `a` goes before text `b` in a list sorted in `order`, as
// QListWidget::sortItems compares item texts.
bool sortsBefore(const QString &a, const QString &b, Qt::SortOrder order)
{
    const int compared = a.localeAwareCompare(b);
    return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
}

} // namespace

void CListWidget::insertSorted(const QList<QListWidgetItem *> &items, Qt::SortOrder order)
{
    QVector<QPair<QString, QListWidgetItem *>> sorted;
    sorted.reserve(items.size());
    for (QListWidgetItem *item : items)
        sorted.append({item->text(), item});
    std::stable_sort(sorted.begin(), sorted.end(),
        [order](const QPair<QString, QListWidgetItem *> &a, const QPair<QString, QListWidgetItem *> &b) {
            return sortsBefore(a.first, b.first, order);
        });
    int from = 0;
    for (const auto &entry : qAsConst(sorted)) {
        int low = from;
        int high = count();
        // Not before the last row: its place is the end, as for every row
        // after it.
        if (low < high && !sortsBefore(entry.first, this->item(high - 1)->text(), order))
            low = high;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (sortsBefore(entry.first, this->item(middle)->text(), order))
                high = middle;
            else
                low = middle + 1;
        }
        insertItem(low, entry.second);
        from = low + 1;
    }
}

bool CListWidget::isSorted(Qt::SortOrder order) const
{
    QString previous;
    for (int row = 0; row < count(); ++row) {
        QString text = item(row)->text();
        if (row > 0 && sortsBefore(text, previous, order))
            return false;
        previous = std::move(text);
    }
    return true;
}

void CListWidget::sortUnlessInOrder(Qt::SortOrder order)
{
    for (int row = 1; row < count(); ++row) {
        const QListWidgetItem *above = item(row - 1);
        const QListWidgetItem *below = item(row);
        if (order == Qt::AscendingOrder ? *below < *above : *above < *below) {
            sortItems(order);
            return;
        }
    }
}

void CListWidget::addInOrder(const QList<QListWidgetItem *> &items, Qt::SortOrder order, bool shownRowsMoved)
{
    if (count() == 0) {
        insertSorted(items, order);
        return;
    }
    for (QListWidgetItem *item : items)
        addItem(item);
    if (shownRowsMoved || !items.isEmpty())
        sortItems(order);
}

void CListWidget::onSliderChanged(int value)
{
    if (value != m_vScrollBar->maximum() || !m_loadMoreEnabled || m_loadingRow || m_failureRow || value <= 0)
        return;
    showLoadingRow();
    emit reachedBottom();
}

void CListWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit signal_doubleClick();
    QListWidget::mouseDoubleClickEvent(event);
}

void CListWidget::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void CListWidget::dragMoveEvent(QDragMoveEvent *event)
{
    Q_UNUSED(event);
}

void CListWidget::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    if (urls.isEmpty())
        return;
    QStringList paths;
    for (const QUrl &url : urls)
        paths << url.toLocalFile();
    emit signal_dropFiles(paths);
}

void CListWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The view's own handling brings a row the keys moved to into view.
    QListWidget::currentChanged(current, previous);
    if (!m_selectAble || !current.isValid())
        return;
    auto *now = dynamic_cast<ISelectAbleItem *>(itemWidget(item(current.row())));
    if (!now)
        return;
    now->setSelected(true, false);
    if (previous.isValid()) {
        if (auto *before = dynamic_cast<ISelectAbleItem *>(itemWidget(item(previous.row()))))
            before->setSelected(false, false);
    }
}
