#include <projects/members/cmessagewidget.h>

#include <projects/members/cmessagewidgetitem.h>
#include <projects/members/ctimelinerowwidgets.h>

#include <core/formathelpers.h>
#include <platform/windowlooks/translucency.h>

#include <QListWidget>
#include <QPainter>
#include <QVector>

#include <algorithm>

namespace {

const QString kSortPrefix(8, QLatin1Char(' '));
constexpr int kDateIndent = 30;
constexpr int kDateHeight = 30;
const QSize kRowSize(709, 124);

QString recordTimeText(const BehSummaryBean &record)
{
    if (!record.createTimeText.isEmpty())
        return record.createTimeText;
    return serviceTimeText(record.createTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

CMessageWidget::CMessageWidget(const QString &dayText, QWidget *parent)
    : QWidget(parent)
    , m_dayText(dayText)
{
    setObjectName(QStringLiteral("MessageWidget"));
    resize(540, 60);
    // A page shows a heading per day: it is one widget that paints its date
    // (children, a layout and a style sheet of its own would each be made,
    // polished and laid out for every heading); like a plain widget, it
    // paints no background. The colour is painted, not given by palette,
    // which a style sheet of a list above would reset.
    translucency::makeTranslucent(this);
    QFont dateFont = font();
    dateFont.setFamily(QStringLiteral("微软雅黑"));
    dateFont.setPixelSize(14);
    setFont(dateFont);
}

void CMessageWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // After a 30 px margin, centred in height.
    QPainter painter(this);
    painter.setPen(QColor(51, 51, 51));
    painter.drawText(
        QRect(kDateIndent, (height() - kDateHeight) / 2, qMax(0, width() - kDateIndent), kDateHeight),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight, m_dayText);
}

void CMessageWidget::setListWidget(QListWidget *list)
{
    if (m_list)
        disconnect(m_list->model(), nullptr, this, nullptr);
    m_list = list;
    m_rows.clear();
    if (!m_list)
        return;
    CTimelineRowWidgets::of(m_list);
    QAbstractItemModel *model = m_list->model();
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) { forgetRows(first, last); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rows.clear(); });
}

void CMessageWidget::forgetRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_rows.removeOne(m_list->item(row));
}

QString CMessageWidget::dayText() const
{
    return m_dayText;
}

bool CMessageWidget::addMessageItem(const BehSummaryBean &record)
{
    if (!m_list || m_ids.contains(record.id))
        return false;
    m_ids.insert(record.id);
    const QString createTime = recordTimeText(record);
    placeRow(createTime.mid(11, 5), record.personName, record.descript, QString(), record.belongToResId,
        createTime);
    return true;
}

void CMessageWidget::addCreateItem(const QString &createTime, qint64 creatorId, const QString &creatorName,
    const QString &containerName, const QString &createdName)
{
    if (!m_list)
        return;
    placeRow(createTime.mid(11, 8), creatorName,
        QStringLiteral("在 [%1] 创建了 %2").arg(containerName, createdName), QStringLiteral("查看项目"),
        creatorId, createTime);
}

void CMessageWidget::placeRow(const QString &time, const QString &name, const QString &message,
    const QString &action, qint64 userId, const QString &createTime)
{
    // Sorted by the page with the day headings, by its hidden text.
    auto *item = new CTimelineItem(kSortPrefix + createTime, {time, name, message, action, userId});
    item->setForeground(Qt::transparent);
    item->setSizeHint(kRowSize);
    item->setData(CTimelineRowWidgets::PositionRole, CMessageWidgetItem::Middle);
    m_rows.append(item);
    m_list->addItem(item);
}

CMessageWidgetItem *CMessageWidget::rowWidget(QListWidgetItem *item) const
{
    return m_list ? CTimelineRowWidgets::of(m_list)->widget(item) : nullptr;
}

void CMessageWidget::sortItems()
{
    if (!m_list)
        m_rows.clear();
    if (m_rows.isEmpty())
        return;
    // Each text read once (a row's text is a search through its data and a
    // copy), newest first.
    QVector<QPair<QString, QListWidgetItem *>> ordered;
    ordered.reserve(m_rows.size());
    for (QListWidgetItem *item : qAsConst(m_rows))
        ordered.append({item->text(), item});
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const QPair<QString, QListWidgetItem *> &a, const QPair<QString, QListWidgetItem *> &b) {
            return a.first > b.first;
        });
    for (int i = 0; i < ordered.size(); ++i) {
        int position = CMessageWidgetItem::Middle;
        if (ordered.size() == 1)
            position = CMessageWidgetItem::Only;
        else if (i == 0)
            position = CMessageWidgetItem::First;
        else if (i == ordered.size() - 1)
            position = CMessageWidgetItem::Last;
        QListWidgetItem *item = ordered.at(i).second;
        m_rows[i] = item;
        // Most rows keep theirs: a value set again would tell the view the
        // row changed.
        if (item->data(CTimelineRowWidgets::PositionRole).toInt() != position)
            item->setData(CTimelineRowWidgets::PositionRole, position);
        if (CMessageWidgetItem *row = rowWidget(item))
            row->setLinePosition(position);
    }
}

int CMessageWidget::refreshIcons()
{
    if (!m_list)
        m_rows.clear();
    for (QListWidgetItem *item : qAsConst(m_rows)) {
        if (CMessageWidgetItem *row = rowWidget(item))
            row->refreshIcon();
    }
    return m_rows.size();
}
