/*
 * Shows documents in a list whose items hold the data, while LazyRowWidgets makes and reuses the
 * widgets that draw them. Selection and titles are therefore written to the item's roles, and to
 * its row widget if one exists. Changes of the checked rows lead to onCheckStateChanged or a
 * check-all handler, which switches between column header and selection header and has the
 * operation bar match what CPermissionManager allows. A click first passes the viewport filter,
 * which keeps its modifiers, and then itemClicked, which selects or opens.
 */
#include "cexplorerwidget.h"
#include "ui_cexplorerwidget.h"

#include "cbuttonwidget.h"
#include "ccontrolpushbutton.h"
#include "cfileinfoitemwidget.h"
#include "cimageviewmanager.h"
#include "explorerroles.h"

#include <core/formathelpers.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cpermissionmanager.h>
#include <data/documents/documentsort.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/media/cvideoplayer.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalMapper>
#include <QTimer>

namespace {

constexpr int kRowHeight = 45;
// The operation id that layoutOperationBar draws as a line or menu section instead of a button.
constexpr int kSeparatorId = 25;
// The width layoutOperationBar counts as used before the first button is placed.
constexpr int kBarStart = 340;
constexpr int kBarButtonWidth = 85;

const char kBarButtonStyle[]
    = "QPushButton{border:1px solid #dbdbdb;border-radius:2px;background-color: rgba(255, 255, 255, "
      "255);}QPushButton::hover{background-color: rgb(76, 175, 240);color: rgb(255, 255, 255);border:1px "
      "solid #4caff0;border-radius:2px;}";

// Folders get 1 and other types 0 ahead of the date, so a folder dated 1000 ms reads "1-1000" and
// a file "0-1000" after the padding. In a descending text sort folders come first, and newer
// entries before older ones as long as the millisecond counts have equally many digits.
QString cloudSortText(const DocumentRecord &record)
{
    return QStringLiteral("     %1-%2")
        .arg(record.atype == 0 ? 1 : 0)
        .arg(record.operateDate.toMSecsSinceEpoch());
}

} // namespace

CExplorerWidget::CExplorerWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CExplorerWidget)
{
    ui->setupUi(this);
    m_resizeGuard = new QTimer(this);
    m_resizeGuard->setObjectName(QStringLiteral("resizeGuard"));
    // While this timer runs, resizeEvent leaves the operation bar alone.
    m_resizeGuard->setSingleShot(true);
    connect(m_resizeGuard, &QTimer::timeout, m_resizeGuard, &QTimer::stop);
    m_rowTimer = new QTimer(this);
    m_rowTimer->setSingleShot(true);
    // Interval 0 delays the refresh until control is back in the event loop, so several
    // scheduleRowRefresh() calls in one go end in a single refresh.
    m_rowTimer->setInterval(0);
    connect(m_rowTimer, &QTimer::timeout, this, &CExplorerWidget::refreshRows);

    ui->choiseNum->hide();
    ui->choiseNum->hideSortArrows();
    ui->sortNameWidget->setTitle(m_title);
    ui->stackedWidget->setCurrentIndex(0);
    applyProportionalWidth();
    ui->lstWgtStackedWidget->setCurrentIndex(0);

    CListWidget *list = ui->listWidget;
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::NoFocus);
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are as wide as the view, also after the window narrows: a list
    // laid out once keeps its first widths and cuts the last columns.
    list->setResizeMode(QListView::Adjust);
    // The check box is the selection; the current row must not check rows.
    list->setSelectAble(false);
    // Files dropped from the desktop are welcome; rows are not dragged away.
    list->setDragEnabled(false);
    list->viewport()->installEventFilter(this);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &CExplorerWidget::showRowMenu);

    connect(ui->checkBox, &QCheckBox::clicked, this, &CExplorerWidget::onCheckAllStateChanged);
    connect(list, &QListWidget::itemDoubleClicked, this, &CExplorerWidget::itemDoubleClicked);
    connect(list, &QListWidget::itemClicked, this, &CExplorerWidget::itemClicked);
    connect(list, &CListWidget::reachedBottom, this, &CExplorerWidget::signal_reachedbottom);
    connect(list, &CListWidget::retryRequested, this, &CExplorerWidget::signal_retry);
    // The rows' widgets cover their items, whose text is only a sort key.
    list->setItemDelegate(new CoveredRowDelegate(list));
    CFileInfoItemWidget::shareLooks(list->viewport());
    // Called when an item needs a widget and none can be reused. Null for the list's own loading
    // row tells the helper that there is nothing to make.
    m_rowWidgets = new LazyRowWidgets(list, kRowHeight, [this](QListWidgetItem *item) -> QWidget * {
        if (!isDocumentItem(item))
            return nullptr;
        CFileInfoItemWidget *row = createRow(ui->listWidget->viewport());
        if (!row)
            return nullptr;
        // Done once in the widget's life. The refill below only shows new data; binding again
        // there would deliver each signal twice.
        bindRow(row);
        showItem(row, item);
        return row;
    });
    m_rowWidgets->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CFileInfoItemWidget *>(widget);
        if (!row || !isDocumentItem(item))
            return false;
        // The state of the previous item is cleared before the new roles are written, so nothing
        // of it shows through on the reused row.
        row->resetForReuse();
        showItem(row, item);
        row->finishReuse();
        return true;
    });
    // Text being typed exists only in the row's widget, so a row in the middle of a rename is
    // reported as pinned.
    m_rowWidgets->setPinned([](QWidget *widget) {
        auto *row = qobject_cast<CFileInfoItemWidget *>(widget);
        return row && row->isRenaming();
    });

    // Kept as replaceable functions; openItem tests each one before calling it, so an empty one
    // just does nothing.
    m_openers.viewPicture
        = [](qint64 resourceId, QListWidgetItem *item) { CImageViewManager::viewDocument(resourceId, item); };
    m_openers.playVideo = [](qint64 id) { CVideoPlayer::instance()->playDocument(id); };
    m_openers.showTip = [](const QString &text) { CTools::showTip(text); };
}

CExplorerWidget::~CExplorerWidget()
{
    // Rows going down with the list (made or kept aside) must not report
    // back into it.
    const QList<CFileInfoItemWidget *> rows = ui->listWidget->viewport()->findChildren<CFileInfoItemWidget *>(
        QString(), Qt::FindDirectChildrenOnly);
    // Cuts only the connections from the row to this widget; the row itself is still deleted with
    // its parent viewport.
    for (CFileInfoItemWidget *row : rows)
        row->disconnect(this);
}

CListWidget *CExplorerWidget::listWidget() const
{
    return ui->listWidget;
}

// A provider set on this widget takes precedence; without one, lookups go to the document hub.
IFileProvider *CExplorerWidget::fileProvider() const
{
    return m_provider ? m_provider : CDocumentCenter::instance();
}

void CExplorerWidget::loadItems(qint64 folderId)
{
    Q_UNUSED(folderId)
}

// The list also holds rows of its own, such as the loading row. Loops that count, check or compare
// documents use this test to skip them. Null gives false.
bool CExplorerWidget::isDocumentItem(QListWidgetItem *item) const
{
    return item && item != ui->listWidget->loadingRow() && !item->data(CListWidget::LoadingRowRole).toBool();
}

int CExplorerWidget::documentCount() const
{
    int count = 0;
    for (int i = 0; i < ui->listWidget->count(); ++i)
        count += isDocumentItem(ui->listWidget->item(i)) ? 1 : 0;
    return count;
}

// The result is in list order, so checked.first(), which the current-item methods use, is the
// topmost checked row and not the one checked first.
QList<QListWidgetItem *> CExplorerWidget::checkedItems() const
{
    QList<QListWidgetItem *> items;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (isDocumentItem(item) && item->data(explorerrole::Checked).toBool())
            items.append(item);
    }
    return items;
}

int CExplorerWidget::checkedCount() const
{
    int count = 0;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        count += isDocumentItem(item) && item->data(explorerrole::Checked).toBool() ? 1 : 0;
    }
    return count;
}

// Returns null for an item whose row has not been made, which is normal for rows out of view. Use
// ensureRow() where a widget is required.
CFileInfoItemWidget *CExplorerWidget::rowWidget(QListWidgetItem *item) const
{
    return item ? qobject_cast<CFileInfoItemWidget *>(m_rowWidgets->widget(item)) : nullptr;
}

QListWidgetItem *CExplorerWidget::itemOfRow(const QObject *row) const
{
    return m_rowWidgets->itemOf(row);
}

int CExplorerWidget::madeRowCount() const
{
    return m_rowWidgets->madeCount();
}

// Acts on the topmost checked row. It is scrolled into view and its widget made first, because the
// edit field is part of that widget.
void CExplorerWidget::renameCurrentItem()
{
    const QList<QListWidgetItem *> checked = checkedItems();
    if (checked.isEmpty())
        return;
    ui->listWidget->scrollToItem(checked.first());
    if (CFileInfoItemWidget *row = ensureRow(checked.first()))
        row->setRenaming(true);
}

QWidget *CExplorerWidget::currentItemWidget()
{
    const QList<QListWidgetItem *> checked = checkedItems();
    return checked.isEmpty() ? nullptr : ensureRow(checked.first());
}

// Hands out raw addresses as integers, which onEditingFinished casts back. They hold only as long
// as the item and its row live, so use them at once. Without a checked row the map is empty, and
// reading either key gives 0, a null pointer.
QVariant CExplorerWidget::currentItemData()
{
    QVariantMap map;
    const QList<QListWidgetItem *> checked = checkedItems();
    if (checked.isEmpty())
        return map;
    map.insert(QStringLiteral("Widget"), reinterpret_cast<qint64>(ensureRow(checked.first())));
    map.insert(QStringLiteral("Item"), reinterpret_cast<qint64>(checked.first()));
    return map;
}

// -1 stands for no checked row.
qint64 CExplorerWidget::currentItemId()
{
    const QList<QListWidgetItem *> checked = checkedItems();
    return checked.isEmpty() ? -1 : checked.first()->data(explorerrole::Id).toLongLong();
}

int CExplorerWidget::currentItemType()
{
    const QList<QListWidgetItem *> checked = checkedItems();
    return checked.isEmpty() ? -1 : checked.first()->data(explorerrole::Access).toInt();
}

// Appends to ids without clearing it. top is the corner of the first checked row in viewport
// coordinates, or (-1, -1) when nothing is checked.
void CExplorerWidget::selectedIds(QPoint &top, QList<qint64> &ids)
{
    const QList<QListWidgetItem *> checked = checkedItems();
    top = checked.isEmpty() ? QPoint(-1, -1) : ui->listWidget->visualItemRect(checked.first()).topLeft();
    for (QListWidgetItem *item : checked)
        ids.append(item->data(explorerrole::Id).toLongLong());
}

// Looks at all documents, checked or not: an Access value of 1 or -1 on one of them gives false. A
// list without documents gives true.
bool CExplorerWidget::hasNoBusyItem()
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (!isDocumentItem(item))
            continue;
        const int access = item->data(explorerrole::Access).toInt();
        if (access == 1 || access == -1)
            return false;
    }
    return true;
}

void CExplorerWidget::setDocKind(int kind)
{
    m_docKind = kind;
}

void CExplorerWidget::setScopeId(qint64 id)
{
    m_scopeId = id;
}

// Collects the ResourceId role, not the document Id that selectedIds() returns; the two must not
// be mixed up. Appends without clearing.
void CExplorerWidget::selectedFileIds(QList<qint64> &ids)
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (isDocumentItem(item) && item->data(explorerrole::Checked).toBool())
            ids.append(item->data(explorerrole::ResourceId).toLongLong());
    }
}

void CExplorerWidget::showEmptyPage(int page)
{
    // The count includes the list's own rows, so a loading row also keeps the list page in view.
    if (ui->listWidget->count() == 0)
        ui->lstWgtStackedWidget->setCurrentIndex(page);
}

// In the selection header the first cell has a fixed width. Otherwise it gets an equal share: 800
// pixels and 4 columns give 200. With no columns set the width is left alone, which also avoids a
// division by zero.
void CExplorerWidget::applyProportionalWidth()
{
    QWidget *first = ui->hTitleBarLayout->itemAt(0)->widget();
    if (m_viewMode == 1)
        first->setFixedWidth(160);
    else if (m_columnCount >= 1)
        first->setFixedWidth(width() / m_columnCount);
}

// takeAt() hands the layout item to the caller but does not touch its widget, so both have to be
// deleted.
void CExplorerWidget::removeHeaderColumns()
{
    while (QLayoutItem *entry = ui->horizontalLayout_4->takeAt(0)) {
        delete entry->widget();
        delete entry;
    }
}

void CExplorerWidget::setHeaderColumns(const QList<ExplorerColumn> &columns, bool wideFirst)
{
    ui->sortNameWidget->setSortState(-1);
    ui->sortNameWidget->setKey(0);
    // Disconnected first so that calling this again leaves one connection, not one more each time.
    disconnect(ui->sortNameWidget, &CButtonWidget::signal_statechanged, this,
        &CExplorerWidget::onSignalStateChanged);
    connect(ui->sortNameWidget, &CButtonWidget::signal_statechanged, this,
        &CExplorerWidget::onSignalStateChanged);
    removeHeaderColumns();
    for (int n = 0; n < columns.size(); ++n) {
        const ExplorerColumn &column = columns.at(n);
        auto *button = new CButtonWidget(ui->page);
        button->setObjectName(QStringLiteral("label_%1").arg(n));
        button->setTitle(column.title);
        button->setSortState(-1);
        button->setKey(column.key);
        connect(button, &CButtonWidget::signal_statechanged, this, &CExplorerWidget::onSignalStateChanged);
        if (column.width != 0)
            button->setFixedWidth(column.width);
        // The last column gets no stretch and keeps its own width; the others share the remaining
        // space.
        ui->horizontalLayout_4->addWidget(button, n == columns.size() - 1 ? 0 : 1);
    }
    m_columnCount = columns.size();
    ui->hTitleBarLayout->setStretch(0, wideFirst ? 3 : 1);
    // With 4 columns and wideFirst off the stretches are 1 and 3, which matches the quarter that
    // applyProportionalWidth gives the name column.
    ui->hTitleBarLayout->setStretch(1, wideFirst ? 1 : qMax(0, m_columnCount - 1));
    applyProportionalWidth();
}

// Like setHeaderColumns but with plain labels, which offer no sorting; onSignalStateChanged passes
// over them because they are not CButtonWidgets.
void CExplorerWidget::setHeaderLabels(const QStringList &labels, bool wideFirst)
{
    removeHeaderColumns();
    ui->sortNameWidget->setTitle(m_title);
    for (int n = 0; n < labels.size(); ++n) {
        auto *label = new QLabel(labels.at(n), ui->page);
        label->setObjectName(QStringLiteral("label_%1").arg(n));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("QLabel{border:none;}"));
        ui->horizontalLayout_4->addWidget(label, n == labels.size() - 1 ? 0 : 1);
    }
    m_columnCount = labels.size();
    ui->hTitleBarLayout->setStretch(0, wideFirst ? 3 : 1);
    ui->hTitleBarLayout->setStretch(1, wideFirst ? 1 : qMax(0, m_columnCount - 1));
    applyProportionalWidth();
}

void CExplorerWidget::onSignalStateChanged(int key, int state)
{
    m_sortKey = key;
    m_sortState = state;
    QList<CButtonWidget *> buttons {ui->sortNameWidget};
    for (int i = 0; i < ui->horizontalLayout_4->count(); ++i) {
        if (auto *button = qobject_cast<CButtonWidget *>(ui->horizontalLayout_4->itemAt(i)->widget()))
            buttons.append(button);
    }
    for (CButtonWidget *button : qAsConst(buttons)) {
        // Resets the other headers to -1, so the clicked column alone shows a sort state. The name
        // header sits outside the column layout and is put in the list by hand.
        if (button != sender())
            button->setSortState(-1);
    }
    sortListWidgetItems(ui->listWidget, key, state == 1);
}

void CExplorerWidget::clearOperationButtons()
{
    while (QLayoutItem *entry = ui->horizontalLayout_6->takeAt(0)) {
        // The "更多" button is in the bar only if something overflowed. It is skipped here and
        // deleted once after the loop, so it goes in both cases and is not deleted twice.
        if (entry->widget() != m_moreButton)
            delete entry->widget();
        delete entry;
    }
    delete m_moreButton;
    m_moreButton = new CControlPushButton(ui->pageActive);
    m_moreButton->setObjectName(QStringLiteral("moreButton"));
    m_moreButton->setText(QStringLiteral("更多"));
    m_moreButton->setFixedSize(kBarButtonWidth, 32);
    m_moreButton->setMenuWidth(kBarButtonWidth);
    m_moreButton->hide();
}

void CExplorerWidget::setOperationButtons(const QList<FileOperationEntry> &entries)
{
    // The counter's own width: it may not be laid out yet when the bar is
    // rebuilt right after the first check.
    const int counter = qMax(ui->choiseNum->minimumWidth(), ui->choiseNum->sizeHint().width());
    // Width left for the bar, in the same measure as the running edge in layoutOperationBar.
    const int room = ui->titleBarWidget->width() - ui->checkBox->width() - counter;
    layoutOperationBar(entries, room);
}

// Rebuilds the whole bar: entries are placed left to right until the room is used up, and the rest
// go into the dropdown of the "更多" button. Pointers to the earlier buttons are invalid afterwards.
void CExplorerWidget::layoutOperationBar(const QList<FileOperationEntry> &entries, int room)
{
    clearOperationButtons();
    // Deleting the mapper drops the old button mappings and its connection to signal_clicked in
    // one step.
    delete m_mapper;
    m_mapper = new QSignalMapper(this);
    // Remembered for three uses: updateOperationButtons compares against it, resizeEvent lays it
    // out again, and the row menu lists it.
    m_operations = entries;
    QHBoxLayout *bar = ui->horizontalLayout_6;
    bool moreInBar = false;
    // Once "更多" is in the bar it has to stay last, so later widgets are inserted before it.
    auto addToBar = [&](QWidget *widget) {
        if (moreInBar)
            bar->insertWidget(bar->count() - 1, widget);
        else
            bar->addWidget(widget);
    };
    auto openDropdown = [&] {
        m_moreButton->setDropdown(true, ui->pageActive);
        m_moreButton->setMenuWidth(kBarButtonWidth);
    };
    auto putMoreInBar = [&] {
        if (moreInBar)
            return;
        bar->addWidget(m_moreButton);
        m_moreButton->show();
        moreInBar = true;
    };
    int edge = kBarStart;
    int n = 0;
    for (const FileOperationEntry &entry : entries) {
        if (entry.id == kSeparatorId) {
            // A separator is judged by the width already used and adds none. With edge 595 in a
            // room of 600 it is still drawn as a line, and taken out below if the next button
            // overflows.
            if (edge >= room) {
                openDropdown();
                m_moreButton->addSection();
                putMoreInBar();
            } else {
                auto *line = new QFrame(ui->pageActive);
                line->setObjectName(QStringLiteral("line"));
                line->setFrameShape(QFrame::VLine);
                line->setFrameShadow(QFrame::Plain);
                line->setStyleSheet(QStringLiteral("QFrame#line{color:#dbdbdb;}"));
                line->setFixedSize(30, 24);
                addToBar(line);
            }
            continue;
        }
        auto *button = new CPushButton(QIcon(entry.normalIcon), entry.text, ui->pageActive);
        button->setNormalIcon(entry.normalIcon);
        button->setHoverIcon(entry.hoverIcon);
        button->setObjectName(QStringLiteral("button_%1").arg(n++));
        button->setFixedSize(kBarButtonWidth, 32);
        button->setStyleSheet(QString::fromUtf8(kBarButtonStyle));
        edge += kBarButtonWidth;
        // With a room of 600 the edge runs 340, 425, 510, 595, so three buttons fit. The fourth
        // would reach 680 and goes to the dropdown, as do the buttons after it, since edge only
        // grows.
        if (edge < room) {
            addToBar(button);
        } else {
            openDropdown();
            if (!m_moreButton->hasButtons())
                m_moreButton->addSection();
            if (!moreInBar) {
                // A separator must not end the bar right before "更多".
                if (bar->count() > 0) {
                    QWidget *last = bar->itemAt(bar->count() - 1)->widget();
                    if (last && last->objectName() == QLatin1String("line")) {
                        bar->removeWidget(last);
                        delete last;
                    }
                }
                putMoreInBar();
            }
            m_moreButton->addButton(button, QString());
        }
        // Bar and dropdown buttons are wired alike, so signal_clicked carries the entry's id
        // wherever the button ended up.
        connect(button, &QPushButton::clicked, m_mapper, qOverload<>(&QSignalMapper::map));
        m_mapper->setMapping(button, entry.id);
    }
    // Added after the loop, because addToBar relies on "更多" being the last entry of the layout.
    // The spacer takes up the free width to the right.
    bar->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(m_mapper, &QSignalMapper::mappedInt, this, &CExplorerWidget::signal_clicked);
}

void CExplorerWidget::updateOperationButtons()
{
    // A kind of -1 leaves the bar as it is.
    if (m_docKind == -1)
        return;
    QPoint top;
    QList<qint64> ids;
    selectedIds(top, ids);
    const QList<FileOperationEntry> allowed
        = CPermissionManager::instance()->allowedOperations(m_docKind, ids, m_scopeId);
    // Ids are compared position by position, so the same operations in another order also count as
    // a change. Without a difference the bar is kept, which spares deleting and remaking its
    // buttons on each check.
    bool same = allowed.size() == m_operations.size();
    for (int i = 0; same && i < allowed.size(); ++i)
        same = allowed.at(i).id == m_operations.at(i).id;
    if (!same)
        setOperationButtons(allowed);
}

void CExplorerWidget::clearItems()
{
    CListWidget *list = ui->listWidget;
    list->hideLoadingRow();
    list->hideFailureRow();
    // The rows' widgets are kept for the next rows.
    m_rowWidgets->forgetAll();
    // The map holds plain pointers to items that list->clear() is about to delete, so it must be
    // emptied as well.
    m_items.clear();
    list->clear();
}

// Takes one row out of the list and deletes it, so the item pointer is invalid afterwards. With
// dropId false the id stays in m_items, and the caller has to replace or remove that entry.
void CExplorerWidget::removeItem(QListWidgetItem *item, bool dropId)
{
    if (!item)
        return;
    QMutexLocker lock(&m_rowLock);
    if (dropId && isDocumentItem(item)) {
        const qint64 id = item->data(explorerrole::Id).toLongLong();
        // The id may already belong to a newer item, because makeDocumentItem overwrites the
        // entry. Only an entry that still points to this item is removed.
        if (m_items.value(id) == item)
            m_items.remove(id);
    }
    // The loading row and the failure row are managed by the list, so they are hidden through it
    // and not deleted here.
    if (item == ui->listWidget->loadingRow()) {
        ui->listWidget->hideLoadingRow();
        return;
    }
    if (item == ui->listWidget->failureRow()) {
        ui->listWidget->hideFailureRow();
        return;
    }
    // The row helper has to let go of the item while it still exists; takeItem() then gives up
    // ownership, which is why the item is deleted here.
    m_rowWidgets->forget(item);
    delete ui->listWidget->takeItem(ui->listWidget->row(item));
}

void CExplorerWidget::setLoadMoreEnabled(bool enabled)
{
    ui->listWidget->setLoadMoreEnabled(enabled);
}

void CExplorerWidget::showLoading()
{
    ui->listWidget->showLoadingRow();
}

void CExplorerWidget::hideLoading()
{
    ui->listWidget->hideLoadingRow();
    ui->listWidget->hideFailureRow();
}

void CExplorerWidget::showLoadFailure(const QString &text)
{
    // Over an empty page the row would not show.
    ui->lstWgtStackedWidget->setCurrentIndex(0);
    ui->listWidget->showFailureRow(text);
}

// The mode doubles as the page index: 0 is the column header, 1 the selection header with the
// operation bar.
void CExplorerWidget::setViewMode(int mode)
{
    m_viewMode = mode;
    ui->stackedWidget->setCurrentIndex(mode);
    applyProportionalWidth();
}

// Turning the mode on swaps the check-all handler for one that does not emit signal_selectchanged.
// Calling it again is harmless: the disconnect finds nothing, and UniqueConnection prevents a
// second connection.
void CExplorerWidget::setRecSendMode(bool on)
{
    m_recSendMode = on;
    if (!on)
        return;
    disconnect(ui->checkBox, &QCheckBox::clicked, this, &CExplorerWidget::onCheckAllStateChanged);
    connect(ui->checkBox, &QCheckBox::clicked, this, &CExplorerWidget::onRecSendItemsCheckAllStateChanged,
        Qt::UniqueConnection);
}

void CExplorerWidget::setTitle(const QString &title)
{
    m_title = title;
    ui->sortNameWidget->setTitle(title);
}

void CExplorerWidget::setTitleBarStyle(const QString &style)
{
    ui->titleBarWidget->setStyleSheet(style);
}

void CExplorerWidget::setListBarStyle(const QString &style)
{
    ui->listBarWidget->setStyleSheet(style);
}

// Compares exactly, including case, and only with the rows loaded in this list.
bool CExplorerWidget::isNameUnique(const QString &name)
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (isDocumentItem(item) && item->data(explorerrole::Title).toString() == name)
            return false;
    }
    return true;
}

void CExplorerWidget::showColumnHeader()
{
    ui->choiseNum->hide();
    setViewMode(0);
    ui->sortNameWidget->setTitle(m_title);
}

void CExplorerWidget::showSelectionHeader(int count)
{
    ui->choiseNum->show();
    ui->choiseNum->setTitle(m_selectFormat.arg(count));
    setViewMode(1);
}

// The argument is ignored: the count is taken afresh from the items' roles, so those must be up to
// date before the call.
void CExplorerWidget::onCheckStateChanged(int checked)
{
    Q_UNUSED(checked)
    const int count = checkedCount();
    const int total = documentCount();
    // 3 checked of 3 turns check-all on, 2 of 3 turns it off, and an empty list keeps it off.
    // makeDocumentItem reads this flag, so rows added while it is on start out checked.
    m_checkAll = total != 0 && count == total;
    // setChecked() does not emit clicked, so this does not run the check-all handler.
    ui->checkBox->setChecked(m_checkAll);
    if (count == 0) {
        showColumnHeader();
    } else {
        showSelectionHeader(count);
        updateOperationButtons();
    }
    emit signal_selectchanged(count);
}

// Rows are switched without notification, so header, buttons and signal are updated once at the
// end instead of once per row. The lock ends with the inner block; receivers of the signal run
// without it and may call removeItem, which takes the same lock.
void CExplorerWidget::onCheckAllStateChanged(bool checked)
{
    int total = 0;
    {
        QMutexLocker lock(&m_rowLock);
        // Stays in force after the loop: documents added later take this state.
        m_checkAll = checked;
        for (int i = 0; i < ui->listWidget->count(); ++i) {
            QListWidgetItem *item = ui->listWidget->item(i);
            if (!isDocumentItem(item))
                continue;
            ++total;
            item->setData(explorerrole::Checked, checked);
            // Rows without a widget need only the role; showItem reads it when the widget is made.
            if (CFileInfoItemWidget *row = rowWidget(item))
                row->setSelected(checked, false);
        }
    }
    if (checked) {
        showSelectionHeader(total);
        updateOperationButtons();
        emit signal_selectchanged(total);
    } else {
        showColumnHeader();
        emit signal_selectchanged(0);
    }
}

// Does the same for the items and the header as onCheckAllStateChanged but emits no
// signal_selectchanged, so the owner is not told of the new count.
void CExplorerWidget::onRecSendItemsCheckAllStateChanged(bool checked)
{
    int total = 0;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        if (!isDocumentItem(item))
            continue;
        ++total;
        item->setData(explorerrole::Checked, checked);
        if (CFileInfoItemWidget *row = rowWidget(item))
            row->setSelected(checked, false);
    }
    m_checkAll = checked;
    if (checked) {
        showSelectionHeader(total);
        updateOperationButtons();
    } else {
        showColumnHeader();
    }
}

// With notify on, the change has to be reported once. A row widget reports it through the signal
// bound in bindRow, hence the early return; without a widget onCheckStateChanged is called
// directly.
void CExplorerWidget::setItemChecked(QListWidgetItem *item, bool checked, bool notify)
{
    item->setData(explorerrole::Checked, checked);
    if (CFileInfoItemWidget *row = rowWidget(item)) {
        row->setSelected(checked, notify);
        return;
    }
    if (notify)
        onCheckStateChanged(checked ? 1 : 0);
}

void CExplorerWidget::itemDoubleClicked(QListWidgetItem *item)
{
    Q_UNUSED(item)
}

// A click on the name opens the document if m_openOnClick is set; a click elsewhere on the row
// just selects. The row has marked the difference in the NameClicked role.
void CExplorerWidget::itemClicked(QListWidgetItem *item)
{
    if (!isDocumentItem(item))
        return;
    const bool nameClicked = item->data(explorerrole::NameClicked).toBool();
    if (!m_openOnClick || !nameClicked) {
        clickSelect(item);
        return;
    }
    // The mark is used up here on item and row alike, or the next click beside the name would open
    // the document again.
    item->setData(explorerrole::NameClicked, false);
    if (CFileInfoItemWidget *row = rowWidget(item))
        row->setNameClicked(false);
    // Taken before openItem(), whose signal receivers may change the selection.
    const bool toggled = !item->data(explorerrole::Checked).toBool();
    const int access = item->data(explorerrole::Access).toInt();
    if (access == -1) {
        clickSelect(item);
        return;
    }
    const qint64 id = item->data(explorerrole::Id).toLongLong();
    DocumentNode node;
    if (!fileProvider()->findFile(id, node, false))
        return;
    if (!openItem(item))
        return;
    // After a file was opened, a row that had been unchecked is selected alone, while one that had
    // been checked is released. Folders do not get this far, because openItem returns false for
    // them.
    if (toggled)
        selectOnly(item);
    else
        setItemChecked(item, false, true);
}

// Opens by the type in the provider's record, not by the role on the item. The result tells
// itemClicked whether to adjust the selection: false for folders, for Access -1 and for ids the
// provider does not know, true otherwise, even if only a tip was shown.
bool CExplorerWidget::openItem(QListWidgetItem *item)
{
    const qint64 id = item->data(explorerrole::Id).toLongLong();
    const int access = item->data(explorerrole::Access).toInt();
    if (access == -1)
        return false;
    DocumentNode node;
    if (!fileProvider()->findFile(id, node, false))
        return false;
    const int type = node.record.atype;
    switch (type) {
    case 0:
        emit signal_openfileclicked(id);
        // A folder opens instead of being selected.
        return false;
    case 2:
    case 3:
    case 4:
    case 5:
        // Access 1 opens these types read-only. An item without the role reads as 0 and opens the
        // normal way.
        if (access == 1)
            emit signal_readonlyclicked(id);
        else
            emit signal_openfileclicked(id);
        break;
    case 6:
        emit signal_pdfclicked(id);
        break;
    case 7:
        if (m_openers.viewPicture)
            m_openers.viewPicture(item->data(explorerrole::ResourceId).toLongLong(), item);
        break;
    case 9:
    case 12:
        // A nonzero value lets the video play; 0 brings the tip that asks the user to wait.
        if (node.record.isTranscoding != 0) {
            if (m_openers.playVideo)
                m_openers.playVideo(id);
        } else if (m_openers.showTip) {
            m_openers.showTip(QStringLiteral("视频转码中，请稍后..."));
        }
        break;
    default:
        if (m_openers.showTip)
            m_openers.showTip(QStringLiteral("该格式暂不支持预览"));
        break;
    }
    return true;
}

void CExplorerWidget::onEditingFinished()
{
    // The sender is the row that was edited. If it cannot be matched to an item, the topmost
    // checked row is taken instead.
    QListWidgetItem *item = itemOfRow(sender());
    auto *row = qobject_cast<CFileInfoItemWidget *>(sender());
    if (!item || !row) {
        const QVariantMap current = currentItemData().toMap();
        item = reinterpret_cast<QListWidgetItem *>(current.value(QStringLiteral("Item")).toLongLong());
        row = reinterpret_cast<CFileInfoItemWidget *>(current.value(QStringLiteral("Widget")).toLongLong());
    }
    if (!item || !row)
        return;
    const QString edited = row->editedName();
    // A name already in the list ends the rename here, before row, item or receivers have seen it.
    if (!isNameUnique(edited)) {
        showDuplicateNameBox(edited);
        return;
    }
    row->applyEditedName();
    // The item is updated along with the row, so the new name survives when the widget is reused
    // for another item.
    item->setData(explorerrole::Title, edited);
    item->setData(explorerrole::EditedName, edited);
    emit signal_editingfinished(QVariantMap {
        {QStringLiteral("Name"), edited}, {QStringLiteral("Id"), item->data(explorerrole::Id).toLongLong()}});
}

void CExplorerWidget::showDuplicateNameBox(const QString &name)
{
    // Opened without a nested event loop: the rename is dropped whatever the
    // answer, so nothing waits for it.
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("提示"));
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("文件名[%1]已存在！").arg(name));
    box->addButton(QStringLiteral("确定"), QMessageBox::YesRole);
    box->setWindowModality(Qt::WindowModal);
    // Remembered so the open box can be reached; with WA_DeleteOnClose it deletes itself once
    // closed.
    m_duplicateBox = box;
    box->open();
}

// Leaves Id, Checked and Access alone, so the data of an existing item can be renewed without
// losing its selection. The text is a sort key and is covered by the row's widget.
void CExplorerWidget::writeRecordRoles(QListWidgetItem *item, const DocumentRecord &record)
{
    item->setData(explorerrole::Title, record.title);
    item->setData(explorerrole::FileType, record.atype);
    item->setData(explorerrole::Date, record.operateDate);
    item->setData(explorerrole::Size, record.asize);
    item->setData(explorerrole::ResourceId, record.resource);
    item->setData(explorerrole::ColorTag, record.tag);
    item->setText(cloudSortText(record));
}

// The item is registered in m_items but not yet in the list. The caller must insert it, as
// addDocumentItem does, because the list is what owns and later deletes it.
QListWidgetItem *CExplorerWidget::makeDocumentItem(const DocumentRecord &record)
{
    auto *item = new QListWidgetItem;
    item->setData(explorerrole::Id, record.id);
    writeRecordRoles(item, record);
    // Documents that arrive after check-all was switched on come in checked.
    item->setData(explorerrole::Checked, m_checkAll);
    item->setSizeHint(QSize(0, kRowHeight));
    // For an id already present this replaces the entry, and the older item can no longer be found
    // by id.
    m_items.insert(record.id, item);
    return item;
}

QListWidgetItem *CExplorerWidget::addDocumentItem(const DocumentRecord &record)
{
    QListWidgetItem *item = makeDocumentItem(record);
    ui->listWidget->addItem(item);
    return item;
}

CFileInfoItemWidget *CExplorerWidget::createRow(QWidget *parent)
{
    return new CFileInfoItemWidget(parent);
}

// Draws on the item's roles alone, so a widget can be pointed at another item at any time. What is
// kept only in the widget is lost when it is reused.
void CExplorerWidget::fillRow(CFileInfoItemWidget *row, QListWidgetItem *item)
{
    row->setFileId(item->data(explorerrole::Id).toLongLong());
    row->setFileIcon(item->data(explorerrole::FileType).toInt());
    row->setFileName(item->data(explorerrole::Title).toString());
    row->setColumnText(1, formatDateTime(item->data(explorerrole::Date).toDateTime()));
    row->setColumnText(2, fileSizeText(item->data(explorerrole::Size).toLongLong()));
    row->setHoverControlsEnabled(true);
    row->applyColumns({2, 5, 7});
}

void CExplorerWidget::showItem(CFileInfoItemWidget *row, QListWidgetItem *item)
{
    fillRow(row, item);
    // Without notification, since filling a row while scrolling is not a change of the selection.
    row->setSelected(item->data(explorerrole::Checked).toBool(), false);
}

// A row reports for the item it shows when it reports; one kept aside
// between rows reports nothing.
void CExplorerWidget::bindRow(CFileInfoItemWidget *row)
{
    connect(row, &CFileInfoItemWidget::signal_checkstatechanged, this, [this, row](int checked) {
        QListWidgetItem *own = itemOfRow(row);
        if (!own)
            return;
        // The role has to be written before onCheckStateChanged(), which counts the checked roles.
        own->setData(explorerrole::Checked, checked != 0);
        onCheckStateChanged(checked);
    });
    connect(row, &CFileInfoItemWidget::signal_editingfinished, this, [this, row] {
        // The commit checks the row.
        if (QListWidgetItem *own = itemOfRow(row))
            own->setData(explorerrole::Checked, true);
    });
    // Connected after the lambda above. Qt calls slots in the order they were connected, so the
    // item is already checked when onEditingFinished runs.
    connect(row, &CFileInfoItemWidget::signal_editingfinished, this, &CExplorerWidget::onEditingFinished);
    connect(row, &CFileInfoItemWidget::signal_nameclickedchanged, this, [this, row](bool clicked) {
        if (QListWidgetItem *own = itemOfRow(row))
            own->setData(explorerrole::NameClicked, clicked);
    });
    // Passed on only to rows that currently show an item. The row is the context object, so the
    // connection ends when it is deleted.
    connect(this, &CExplorerWidget::signal_choiseFile, row, [this, row](const QString &fileName) {
        if (itemOfRow(row))
            row->onChoiseFile(fileName);
    });
}

CFileInfoItemWidget *CExplorerWidget::ensureRow(QListWidgetItem *item)
{
    return isDocumentItem(item) ? qobject_cast<CFileInfoItemWidget *>(m_rowWidgets->ensure(item)) : nullptr;
}

void CExplorerWidget::scheduleRowRefresh()
{
    if (!m_rowTimer->isActive())
        m_rowTimer->start();
}

void CExplorerWidget::refreshRows()
{
    m_rowWidgets->refresh();
}

void CExplorerWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_viewMode == 0)
        applyProportionalWidth();
    // A rebuild deletes and recreates all the buttons. While the window edge is being dragged it
    // therefore happens at most once in 200 ms.
    if (!m_resizeGuard->isActive()) {
        m_resizeGuard->start(200);
        setOperationButtons(m_operations);
    }
}

bool CExplorerWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->listWidget->viewport()) {
        // Showing the viewport may bring items into view that have no widgets yet, so a refresh is
        // scheduled.
        if (event->type() == QEvent::Show)
            scheduleRowRefresh();
        // Presses on a row's own widgets reach the view's viewport too: the
        // modifiers of the click decide how it selects.
        if (event->type() == QEvent::MouseButtonPress)
            m_pressModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    }
    // The press is only noted, not consumed: the list still gets it and later reports the click.
    return QWidget::eventFilter(watched, event);
}

// Null over empty space and over the loading row.
QListWidgetItem *CExplorerWidget::documentItemAt(const QPoint &viewportPos) const
{
    QListWidgetItem *item = ui->listWidget->itemAt(viewportPos);
    return isDocumentItem(item) ? item : nullptr;
}

// The other rows are cleared silently first and the chosen one is set last with notification, so
// the report that follows counts the final selection. chosen must not be null.
void CExplorerWidget::selectOnly(QListWidgetItem *chosen)
{
    {
        QMutexLocker lock(&m_rowLock);
        for (int i = 0; i < ui->listWidget->count(); ++i) {
            QListWidgetItem *item = ui->listWidget->item(i);
            if (!isDocumentItem(item) || item == chosen || !item->data(explorerrole::Checked).toBool())
                continue;
            item->setData(explorerrole::Checked, false);
            if (CFileInfoItemWidget *row = rowWidget(item))
                row->setSelected(false, false);
        }
    }
    // Kept as an id and not a pointer, so it does not dangle when the item is removed.
    m_anchorId = chosen->data(explorerrole::Id).toLongLong();
    setItemChecked(chosen, true, true);
}

// A plain click selects its row alone (a second click on the row alone
// selected lets it go); Ctrl adds or takes away one row; Shift selects the
// rows from the last one clicked to this one. The check boxes add and take
// away as before.
void CExplorerWidget::clickSelect(QListWidgetItem *item)
{
    const Qt::KeyboardModifiers modifiers = m_pressModifiers;
    // Used once, so the modifiers of one press do not affect a later selection that had no press
    // of its own.
    m_pressModifiers = Qt::NoModifier;
    const bool checked = item->data(explorerrole::Checked).toBool();
    if (modifiers & Qt::ControlModifier) {
        m_anchorId = item->data(explorerrole::Id).toLongLong();
        setItemChecked(item, !checked, true);
        return;
    }
    QListWidgetItem *anchor = itemOf(m_anchorId);
    // If the anchor has been removed, or there was none, the row is -1 and a Shift click falls
    // through to a plain selection.
    const int anchorRow = anchor ? ui->listWidget->row(anchor) : -1;
    if ((modifiers & Qt::ShiftModifier) && anchorRow >= 0) {
        // The anchor may lie below the clicked row: anchor 6 and click 2 give rows 2 to 6, five in
        // all. Rows outside the range are unchecked, and the anchor stays, so the next Shift click
        // starts from row 6 again.
        const int from = qMin(anchorRow, ui->listWidget->row(item));
        const int to = qMax(anchorRow, ui->listWidget->row(item));
        {
            QMutexLocker lock(&m_rowLock);
            for (int i = 0; i < ui->listWidget->count(); ++i) {
                QListWidgetItem *each = ui->listWidget->item(i);
                if (!isDocumentItem(each))
                    continue;
                const bool inRange = i >= from && i <= to;
                each->setData(explorerrole::Checked, inRange);
                if (CFileInfoItemWidget *row = rowWidget(each))
                    row->setSelected(inRange, false);
            }
        }
        // One report for the whole range; the value passed has no effect.
        onCheckStateChanged(1);
        return;
    }
    if (checked && checkedCount() == 1) {
        setItemChecked(item, false, true);
        return;
    }
    selectOnly(item);
}

// The row menu: the operations the bar offers for the rows the click
// leaves selected (the clicked row alone, unless it was among them).
void CExplorerWidget::showRowMenu(const QPoint &viewportPos)
{
    QListWidgetItem *item = documentItemAt(viewportPos);
    if (!item)
        return;
    if (!item->data(explorerrole::Checked).toBool())
        selectOnly(item);
    // Brings m_operations in line with the selection before the menu is built from it.
    updateOperationButtons();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("rowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Opening makes sense for a single document, so the entry is left out when several rows are
    // checked.
    if (checkedCount() == 1) {
        QAction *open = menu->addAction(QStringLiteral("打开"));
        open->setObjectName(QStringLiteral("actionOpen"));
        // The id is captured, not the item: the list may be reloaded while the menu is open, and a
        // document that is gone is then not opened.
        const qint64 id = item->data(explorerrole::Id).toLongLong();
        connect(open, &QAction::triggered, this, [this, id] {
            if (QListWidgetItem *shown = itemOf(id))
                openItem(shown);
        });
        if (!m_operations.isEmpty())
            menu->addSeparator();
    }
    for (const FileOperationEntry &entry : qAsConst(m_operations)) {
        if (entry.id == fileop::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.text);
        action->setObjectName(QStringLiteral("action%1").arg(entry.id));
        // Copied because entry refers into m_operations, which may be rebuilt before the action is
        // triggered.
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { emit signal_clicked(id); });
    }
    // Once the menu is gone, the row it was opened on keeps no hover look
    // unless the pointer came back to it.
    connect(menu, &QMenu::aboutToHide, this, [] {
        // Queued, so the check runs after the menu has finished hiding and looks at where the
        // pointer is then.
        QMetaObject::invokeMethod(
            qApp, [] { CFileInfoItemWidget::dropHoverUnlessUnder(QCursor::pos()); }, Qt::QueuedConnection);
    });
    // popup() returns at once, so the signal below goes out while the menu is open. The menu
    // deletes itself on closing, and receivers must not keep the pointer beyond that.
    menu->popup(ui->listWidget->viewport()->mapToGlobal(viewportPos));
    emit signal_rowmenushown(menu);
}
