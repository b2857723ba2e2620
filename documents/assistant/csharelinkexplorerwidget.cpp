/*
 * Holds the share links as light list items and lends row widgets to those in view. setShareId
 * sets a flag, the next paint runs rebuild, and CVisibleRowWidgets then calls fillRow for the rows
 * it needs. The check of a link lives in its item, not in the widget, because a widget moves from
 * link to link. Selecting and cancelling therefore work on items, and onCheckStateChanged derives
 * the title, the check-all box and the bulk buttons from them. A row's widget is released before
 * its item is hidden or deleted.
 */
#include "csharelinkexplorerwidget.h"

#include "cshareitemwidget.h"
#include "cvisiblerowwidgets.h"
#include "ui_csharelinkexplorerwidget.h"

#include <data/documents/csharecenter.h>
#include <widgets/ctools.h>
#include <widgets/lists/clistwidget.h>

#include <QListWidgetItem>
#include <QSet>
#include <algorithm>

namespace {

// signal_clicked carries only this number, so both values must equal those of the same names in
// CShareLinkAssistant.
constexpr int kDownloadOperation = 0; // "下载" of the shared file-operation texts
constexpr int kCancelOperation = 18; // "取消分享"

// The model index of a row (QListWidget keeps its own conversion protected).
QModelIndex indexOfRow(const CListWidget *list, QListWidgetItem *item)
{
    return list->model()->index(list->row(item), 0);
}

} // namespace

CShareLinkExplorerWidget::CShareLinkExplorerWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CShareLinkExplorerWidget>())
{
    ui->setupUi(this);
    ui->listWidget->setLoadMoreEnabled(true);
    ui->sortNameWidget->hideSortArrows();
    ui->sortNameWidget->setTitle(m_noSelectionText);
    // Page 1 of stackedWidget holds the bulk buttons, and page 1 of lstWidgetStackedWidget is the
    // empty page. Both start on page 0.
    ui->stackedWidget->setCurrentIndex(0);
    ui->lstWidgetStackedWidget->setCurrentIndex(0);

    // The three functions make a row widget, fill it for an index, and tell which rows get one.
    m_visible = new CVisibleRowWidgets(
        ui->listWidget, kRowHeight,
        [this](QWidget *viewport) {
            auto *row = new CShareItemWidget(viewport);
            connect(row, &CShareItemWidget::signal_delete, this, &CShareLinkExplorerWidget::onDeleteItem);
            // The id is read from the row when the signal comes: a recycled row may show another
            // link than when it was made. The item is updated first, since onCheckStateChanged
            // counts the checks stored in the items.
            connect(row, &CShareItemWidget::signal_checkstatechanged, this, [this, row](int state) {
                if (QListWidgetItem *item = m_items.value(row->shareId()))
                    item->setData(kCheckedRole, state != 0);
                onCheckStateChanged(state);
            });
            connect(row, &CShareItemWidget::signal_showstylemessage, this,
                &CShareLinkExplorerWidget::onShowStyleMessage);
            connect(row, &CShareItemWidget::signal_clickfilename, this,
                &CShareLinkExplorerWidget::signal_clickfilename);
            connect(row, &CShareItemWidget::signal_dbclickfilename, this,
                &CShareLinkExplorerWidget::signal_dbclickfilename);
            return row;
        },
        [this](QWidget *row, const QModelIndex &index) {
            fillRow(static_cast<CShareItemWidget *>(row), ui->listWidget->item(index.row()));
        },
        [this](const QModelIndex &index) {
            // The loading row and rows without an id belong to no link, so they get no row widget.
            QListWidgetItem *item = ui->listWidget->item(index.row());
            return item && item != ui->listWidget->loadingRow() && item->data(kIdRole).isValid();
        });

    // clicked, unlike toggled, is not emitted by setChecked. That lets onCheckStateChanged set
    // this box without checking or clearing all rows.
    connect(ui->checkBox, &QCheckBox::clicked, this, &CShareLinkExplorerWidget::onCheckAllStateChanged);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &CShareLinkExplorerWidget::itemClicked);
    connect(
        ui->listWidget, &QListWidget::itemDoubleClicked, this, &CShareLinkExplorerWidget::itemDoubleClicked);
    connect(
        ui->listWidget, &CListWidget::reachedBottom, this, &CShareLinkExplorerWidget::signal_reachedbottom);
    connect(ui->listWidget, &CListWidget::retryRequested, this, &CShareLinkExplorerWidget::signal_retry);
    connect(ui->dlupBtn, &QPushButton::clicked, this, [this] { emit signal_clicked(kDownloadOperation); });
    connect(
        ui->cancelShareBtn, &QPushButton::clicked, this, [this] { emit signal_clicked(kCancelOperation); });
    // The share centre is shared, so answers to cancels started elsewhere arrive too.
    // onCancelAnswered passes over ids it has no row for.
    connect(CShareCenter::instance(), &CShareCenter::signal_response_cancelsharelist, this,
        &CShareLinkExplorerWidget::onCancelAnswered);
}

CShareLinkExplorerWidget::~CShareLinkExplorerWidget() = default;

CListWidget *CShareLinkExplorerWidget::listWidget() const
{
    return ui->listWidget;
}

void CShareLinkExplorerWidget::setShareId(qint64 id)
{
    m_shareId = id;
    // While the widget is hidden no paint comes, so the rebuild waits until it is shown.
    m_rebuildPending = true;
    update();
}

void CShareLinkExplorerWidget::setRollLoadEnabled(bool enabled)
{
    ui->listWidget->setLoadMoreEnabled(enabled);
}

void CShareLinkExplorerWidget::showRollLoading()
{
    ui->listWidget->showLoadingRow();
}

void CShareLinkExplorerWidget::hideRollLoading()
{
    ui->listWidget->hideLoadingRow();
    // A failure row left by showRollFailure goes as well, so one call clears both.
    ui->listWidget->hideFailureRow();
}

void CShareLinkExplorerWidget::showRollFailure(const QString &text)
{
    // The failure row is part of the list, so the list page must replace an empty page that may be
    // showing.
    ui->lstWidgetStackedWidget->setCurrentIndex(0);
    ui->listWidget->showFailureRow(text);
}

void CShareLinkExplorerWidget::paintEvent(QPaintEvent *event)
{
    if (m_rebuildPending) {
        // Cleared before rebuild, so a setShareId during the rebuild is kept for the next paint.
        m_rebuildPending = false;
        rebuild();
    }
    QWidget::paintEvent(event);
}

// Replaces all rows from the cache. The selection is not carried over: each new item starts
// unchecked, so a further page of links clears it too.
void CShareLinkExplorerWidget::rebuild()
{
    ui->lstWidgetStackedWidget->setCurrentIndex(0);
    // The widgets are given back while the old items still exist, since m_visible finds them by
    // row.
    m_visible->releaseAll();
    ui->listWidget->clearAll();
    // The hash holds bare item pointers, which must not outlast the items of the list.
    m_items.clear();
    m_records.clear();

    QList<ShareLinkRecord> links;
    const QMap<qint64, ShareLinkNode> cache = CShareCenter::instance()->shareLinks();
    // Links whose cancel is still unanswered are left out as well; otherwise a rebuild in between
    // would show again the rows that hideForCancel has hidden.
    for (const ShareLinkNode &node : cache)
        if (node.record.deleteShare == 0 && !CShareCenter::instance()->isCancelPending(node.record.id))
            links.append(node.record);
    // Newest first by the creation time itself; links of one time by id.
    std::stable_sort(links.begin(), links.end(), [](const ShareLinkRecord &a, const ShareLinkRecord &b) {
        // Of the ids 5 and 8 created at the same time, 8 comes first. A later creation time wins
        // over a higher id.
        if (a.createDate != b.createDate)
            return a.createDate > b.createDate;
        return a.id > b.id;
    });
    // Updates are off while items are added, so a long list is not repainted for each of them.
    ui->listWidget->setUpdatesEnabled(false);
    for (const ShareLinkRecord &link : qAsConst(links)) {
        auto *item = new QListWidgetItem;
        item->setData(kIdRole, link.id);
        item->setData(kTypeRole, link.atype);
        item->setData(kCheckedRole, false);
        // The height must be the kRowHeight that was given to CVisibleRowWidgets.
        item->setSizeHint(QSize(450, kRowHeight));
        ui->listWidget->addItem(item);
        m_items.insert(link.id, item);
        m_records.insert(link.id, link);
    }
    ui->listWidget->setUpdatesEnabled(true);
    ui->checkBox->setChecked(false);
    onCheckStateChanged(0);
    showEmptyPageIfNeeded();
    m_visible->refreshNow();
}

// Sets every part of the row, as it may still show its previous link. Data comes from m_records,
// so a change in the cache shows only once it has been copied there.
void CShareLinkExplorerWidget::fillRow(CShareItemWidget *row, QListWidgetItem *item)
{
    const ShareLinkRecord link = m_records.value(item->data(kIdRole).toLongLong());
    row->setShareId(link.id);
    row->setFileType(link.atype);
    row->setDate(link.createDate);
    row->setName(link.title);
    row->setLockState(link.isPas != 0);
    row->setReadOnlyMark(link.shareType == 2);
    // No notification: filling a row while scrolling is not a change of the selection.
    row->setSelected(item->data(kCheckedRole).toBool(), false);
}

CShareItemWidget *CShareLinkExplorerWidget::rowWidget(qint64 id)
{
    QListWidgetItem *item = m_items.value(id);
    return item ? static_cast<CShareItemWidget *>(m_visible->widgetFor(indexOfRow(ui->listWidget, item)))
                : nullptr;
}

int CShareLinkExplorerWidget::rowWidgetCount() const
{
    return m_visible->madeCount();
}

QList<qint64> CShareLinkExplorerWidget::shownIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        // Rows without an id are not links, and hidden ones are waiting for the answer to their
        // cancel.
        if (item->data(kIdRole).isValid() && !item->isHidden())
            ids << item->data(kIdRole).toLongLong();
    }
    return ids;
}

QList<qint64> CShareLinkExplorerWidget::selectedIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem *item = ui->listWidget->item(i);
        // Hidden rows are left out, so a link whose cancel is under way is not sent again.
        if (item->data(kIdRole).isValid() && !item->isHidden() && item->data(kCheckedRole).toBool())
            ids << item->data(kIdRole).toLongLong();
    }
    return ids;
}

int CShareLinkExplorerWidget::shownCount() const
{
    return shownIds().size();
}

bool CShareLinkExplorerWidget::isEmptyPageShown() const
{
    return ui->lstWidgetStackedWidget->currentIndex() == 1;
}

bool CShareLinkExplorerWidget::areBulkButtonsShown() const
{
    return ui->stackedWidget->currentIndex() == 1;
}

QString CShareLinkExplorerWidget::selectionText() const
{
    return ui->sortNameWidget->title().trimmed();
}

void CShareLinkExplorerWidget::setChecked(QListWidgetItem *item, bool checked)
{
    // The item is written first and always. A row out of view has no widget and gets its check
    // from fillRow later.
    item->setData(kCheckedRole, checked);
    if (auto *row = static_cast<CShareItemWidget *>(m_visible->widgetFor(indexOfRow(ui->listWidget, item))))
        row->setSelected(checked, false);
}

void CShareLinkExplorerWidget::itemClicked(QListWidgetItem *item)
{
    if (!item || item == ui->listWidget->loadingRow() || !item->data(kIdRole).isValid())
        return;
    const bool checked = !item->data(kCheckedRole).toBool();
    setChecked(item, checked);
    // setChecked does not notify, so the title and buttons are brought up to date here, once.
    onCheckStateChanged(checked ? 1 : 0);
}

void CShareLinkExplorerWidget::itemDoubleClicked(QListWidgetItem *item)
{
    Q_UNUSED(item)
}

// Counts the items anew, and `state` matters only when nothing is selected. With 2 of 3 rows
// selected the title is "已选择2个文件", the check-all box is off and the bulk buttons show. When the
// last check is removed, both counts are 0 and "全选" returns.
void CShareLinkExplorerWidget::onCheckStateChanged(int state)
{
    const int selected = selectedIds().size();
    const int rows = shownCount();
    // The second test keeps the box off for an empty list, where 0 equals 0.
    ui->checkBox->setChecked(selected == rows && selected != 0);
    if (selected == 0 && state == 0) {
        ui->sortNameWidget->setTitle(m_noSelectionText);
        ui->stackedWidget->setCurrentIndex(0);
        return;
    }
    ui->sortNameWidget->setTitle(m_selectionText.arg(selected));
    ui->stackedWidget->setCurrentIndex(selected != 0 ? 1 : 0);
}

void CShareLinkExplorerWidget::onCheckAllStateChanged(bool checked)
{
    // The rows change without a call of onCheckStateChanged for each, which would walk the whole
    // list every time. The title is set once below.
    for (QListWidgetItem *item : qAsConst(m_items))
        if (!item->isHidden())
            setChecked(item, checked);
    const int rows = shownCount();
    if (checked) {
        ui->sortNameWidget->setTitle(m_selectionText.arg(rows));
        ui->stackedWidget->setCurrentIndex(rows != 0 ? 1 : 0);
    } else {
        ui->sortNameWidget->setTitle(m_noSelectionText);
        ui->stackedWidget->setCurrentIndex(0);
    }
}

void CShareLinkExplorerWidget::hideForCancel(const QList<qint64> &ids)
{
    for (qint64 id : ids) {
        if (QListWidgetItem *item = m_items.value(id)) {
            // Unchecked before it is hidden, so a row that comes back after a refusal is not
            // selected.
            setChecked(item, false);
            m_visible->release(indexOfRow(ui->listWidget, item));
            // Hidden, not deleted, because onCancelAnswered shows the same item again if the
            // service refuses.
            item->setHidden(true);
        }
    }
    // The 0 does not clear the selection: after a single row is cancelled, others that are checked
    // still count and keep their title and buttons.
    onCheckStateChanged(0);
    showEmptyPageIfNeeded();
    m_visible->scheduleRefresh();
}

void CShareLinkExplorerWidget::onDeleteItem(qint64 id)
{
    CShareCenter::instance()->cancelShareList({id});
    hideForCancel({id});
}

void CShareLinkExplorerWidget::cancelSelected()
{
    // The ids are taken before hideForCancel, which clears the checks they are read from.
    const QList<qint64> ids = selectedIds();
    if (ids.isEmpty())
        return;
    CShareCenter::instance()->cancelShareList(ids);
    hideForCancel(ids);
}

void CShareLinkExplorerWidget::onCancelAnswered(const QList<qint64> &ids, bool ok)
{
    for (qint64 id : ids) {
        QListWidgetItem *item = m_items.value(id);
        if (!item)
            continue;
        if (ok) {
            // The index is found from the item, so the release must come before the delete.
            // Deleting a QListWidgetItem also takes it out of its list.
            m_visible->release(indexOfRow(ui->listWidget, item));
            m_items.remove(id);
            m_records.remove(id);
            delete item;
        } else {
            item->setHidden(false);
        }
    }
    // Rows that came back may sit behind the empty page. showEmptyPageIfNeeded only switches to
    // that page, so the way back is made here.
    if (!ok)
        ui->lstWidgetStackedWidget->setCurrentIndex(shownCount() > 0 ? 0 : 1);
    onCheckStateChanged(0);
    showEmptyPageIfNeeded();
    m_visible->scheduleRefresh();
}

void CShareLinkExplorerWidget::showEmptyPageIfNeeded()
{
    if (shownCount() == 0)
        ui->lstWidgetStackedWidget->setCurrentIndex(1);
}

void CShareLinkExplorerWidget::refreshLockState(qint64 id, bool refused)
{
    if (m_shareId != 0)
        return;
    ShareLinkNode link;
    if (!CShareCenter::instance()->findShareLink(id, link) || !m_items.contains(id))
        return;
    // fillRow reads m_records, so the new state must be there before the refill. A row out of view
    // picks it up when it is next filled.
    m_records[id].isPas = link.record.isPas;
    m_records[id].pas = link.record.pas;
    // Done after a refusal too: it sets the lock button back to the cached state, and only the tip
    // is left out.
    m_visible->refill(indexOfRow(ui->listWidget, m_items.value(id)));
    if (refused)
        return;
    CTools::showStyleTip(link.record.isPas != 0 ? QStringLiteral("访问密码已开启，点击复制查看对应密码")
                                                : QStringLiteral("访问密码已取消"),
        ui->listWidget);
}

void CShareLinkExplorerWidget::onShowStyleMessage(const QString &text)
{
    CTools::showStyleTip(text, ui->listWidget);
}
