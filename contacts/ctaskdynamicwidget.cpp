/*
 * Turns the task actions cached in CMessageDB into list rows and opens the task or task group
 * behind a clicked one. A store signal only raises a flag; the next paint makes items for new
 * records, and row widgets are filled from m_records. Pages are asked for and answered through
 * m_paging. A click takes two steps: the row is remembered and CSummaryManager is asked, then the
 * answer is acted on only if its id fits the remembered row. The list items, m_shownRows,
 * m_records and m_currentItem belong together and have to be emptied together.
 */
#include "ctaskdynamicwidget.h"

#include "cnewsitemwidget.h"
#include "ui_ctaskdynamicwidget.h"

#include <app/mainpages/taskinfoopener.h>
#include <app/mainpages/windowopeners.h>
#include <contacts/unshownrecords.h>
#include <core/methodtype.h>
#include <data/im/cmessagedb.h>
#include <data/im/cmessagemanager.h>
#include <data/requestended.h>
#include <projects/csummarymanager.h>
#include <widgets/ctools.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/pagedrecordlist.h>

#include <QVBoxLayout>

CTaskDynamicWidget::CTaskDynamicWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CTaskDynamicWidget>())
{
    ui->setupUi(this);
    ui->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row widgets that scroll away are kept and show the rows that come
    // into view: a jump through the list refills a screen of them.
    m_rows = new LazyRowWidgets(
        ui->listWidget, kRowHeight, [this](QListWidgetItem *item) { return makeRowWidget(item); });
    // The static_cast holds because makeRowWidget, the maker given to m_rows above, creates
    // CNewsItemWidget objects and nothing else.
    m_rows->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        fillRowWidget(static_cast<CNewsItemWidget *>(widget), item);
        return true;
    });
    // A jump refills the widgets it leaves rather than making new ones; the
    // sort-key texts under them are not painted.
    m_rows->setKeep(LazyRowWidgets::kAround);
    ui->listWidget->setItemDelegate(new CoveredRowDelegate(ui->listWidget));

    CSummaryManager *tasks = CSummaryManager::instance();
    CMessageDB *store = CMessageDB::instance();
    connect(store, &CMessageDB::signal_gettaskdynamicmessage, this,
        &CTaskDynamicWidget::onResponseTaskDynamicMessage);
    // Asking for the first page again would bring the same twenty actions
    // for ever: the next page starts after the cached ones, and a page that
    // adds nothing ends the paging.
    m_paging = new PagedRecordList(ui->listWidget, ui->stackedWidget, 0, 1, ui->label_2,
        qobject_cast<QVBoxLayout *>(ui->page_2->layout()), QStringLiteral("动态加载失败"));
    // Of the start value only "first page or later" reaches the store: start 0 sends false, start
    // 20 sends true.
    m_paging->setAsker(
        [store](int start) { store->GetMessages(CMessageDB::MessageKind_TaskDynamic, start > 0); });
    m_paging->setHeldCount([store] { return store->taskDynamics().size(); });
    // The store reports pages of other message kinds through the same signal, so the kind is
    // checked before the paging hears of it.
    connect(store, &CMessageDB::signal_messagepage, this, [this](int kind, int start, int held) {
        if (kind == CMessageDB::MessageKind_TaskDynamic)
            m_paging->takePage(start, held);
    });
    datarequest::onRequestEnded(store, this, [this](int type, const QVariant &tag, const QString &message) {
        if (type == MethodType_GetTaskDynamicMessage)
            m_paging->takeFailure(tag.toInt(), message);
    });
    connect(tasks, &CSummaryManager::signal_response_isgointorw, this,
        &CTaskDynamicWidget::onResponseIsGoIntoItem);
    connect(tasks, &CSummaryManager::signal_response_getrwjhinfo, this,
        &CTaskDynamicWidget::onResponseGetRwjhInfo);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &CTaskDynamicWidget::onListWidgetItemClicked);
}

// Defined here because unique_ptr needs the complete Ui type to delete it. The rows go first,
// while ui and the list still exist; members are destroyed only after this body.
CTaskDynamicWidget::~CTaskDynamicWidget()
{
    removeAllRows();
}

CListWidget *CTaskDynamicWidget::listWidget() const
{
    return ui->listWidget;
}

bool CTaskDynamicWidget::showsEmptyPage() const
{
    // 1 is the empty page's index, as given to PagedRecordList in the constructor.
    return ui->stackedWidget->currentIndex() == 1;
}

int CTaskDynamicWidget::rowWidgetCount() const
{
    return m_rows->madeCount();
}

CNewsItemWidget *CTaskDynamicWidget::rowWidget(qint64 actionId) const
{
    // Two misses end in null: an id without a row, and a row that has no widget at the moment.
    QListWidgetItem *item = m_shownRows.value(actionId);
    return item ? qobject_cast<CNewsItemWidget *>(m_rows->widget(item)) : nullptr;
}

// ---------------------------------------------------------------- the rows

void CTaskDynamicWidget::onResponseTaskDynamicMessage()
{
    // Nothing is read from the store here. A hidden widget gets no paint, so the flag simply waits
    // until the page is shown.
    m_reloadPending = true;
    update();
}

void CTaskDynamicWidget::paintEvent(QPaintEvent *event)
{
    if (m_reloadPending) {
        // Lowered before the reload, so that a report arriving during it raises the flag again and
        // gets a paint of its own.
        m_reloadPending = false;
        reloadPage(0, 0);
    }
    QWidget::paintEvent(event);
}

void CTaskDynamicWidget::reloadPage(int, int)
{
    // A local copy: the references taken in the loop stay valid whatever happens to the store.
    // Each key is looked up without an end check, so it has to come from this same map.
    const QMap<qint64, ActionBean> records = CMessageDB::instance()->taskDynamics();
    QList<QListWidgetItem *> fresh;
    // Only the records not shown yet are looked at.
    for (const qint64 key : unshownRecords(records, m_shownRows)) {
        const ActionBean &record = *records.constFind(key);
        // A record without a valid date gets 0 and so the lowest sort key, which puts it behind
        // the dated ones.
        const qint64 time = record.createDate.isValid() ? record.createDate.toMSecsSinceEpoch() : 0;
        auto *item = new QListWidgetItem(QStringLiteral("     %1").arg(time));
        item->setForeground(QColor(Qt::transparent));
        item->setSizeHint(QSize(kRowWidth, kRowHeight));
        item->setData(kMessageIdRole, record.id);
        item->setData(kResourceTypeRole, record.resourceType);
        item->setData(kTaskIdRole, record.taskId);
        item->setData(kCategoryRole, record.tCategory);
        item->setData(kSummaryIdRole, record.summaryId);
        item->setData(kItemIdRole, record.itemId);
        // m_shownRows is also what the next reload compares with, so an action entered here is not
        // added twice. m_records keeps the copy from which the row's widget is filled, possibly
        // several times.
        m_shownRows.insert(record.id, item);
        m_records.insert(record.id, record);
        fresh.append(item);
    }
    // The new rows go to their places, newest first, without sorting the
    // rows already shown; the row widgets are not the list's item widgets,
    // so those of rows still in view stay theirs.
    if (!fresh.isEmpty())
        ui->listWidget->insertDescending(fresh);
    // Told even when nothing was added, so that a count of 0 reaches the paging as well.
    m_paging->showRows(m_shownRows.size());
    m_rows->refresh();
}

QWidget *CTaskDynamicWidget::makeRowWidget(QListWidgetItem *item)
{
    auto *row = new CNewsItemWidget(ui->listWidget->viewport());
    // Connected once, at creation. In fillRowWidget the connection would be added again at each
    // refill, and one click would run the slot several times.
    connect(row, &CNewsItemWidget::signal_controlclicked, this, &CTaskDynamicWidget::onItemClicked);
    fillRowWidget(row, item);
    return row;
}

void CTaskDynamicWidget::fillRowWidget(CNewsItemWidget *row, QListWidgetItem *item) const
{
    // With no record found, an empty ActionBean is written into the row; skipping the setters
    // would leave the previous row's person and text in a reused widget.
    const auto found = m_records.constFind(item->data(kMessageIdRole).toLongLong());
    const ActionBean record = found == m_records.constEnd() ? ActionBean() : *found;
    row->setId(record.id);
    row->setTime(record.createDate.isValid() ? record.createDate : QDateTime());
    row->setUserId(record.belongToResId);
    row->setTitleText(record.personName);
    row->setDescriptionText(record.descript);
}

void CTaskDynamicWidget::onReachedBottom()
{
    m_paging->askNextPage();
}

void CTaskDynamicWidget::onItemClicked(qint64 id, int action)
{
    Q_UNUSED(action)
    CMessageManager::instance()->clearMessage(CMessageDB::MessageKind_TaskDynamic, id);
}

// ------------------------------------------------------- the centre's calls

void CTaskDynamicWidget::activatePage(int)
{
    m_paging->reload();
}

int CTaskDynamicWidget::unreadCount()
{
    return m_shownRows.size();
}

void CTaskDynamicWidget::clearAll()
{
    // The store is cleared along with the rows: m_reloadPending is left as it is, and a later
    // paint would turn records still cached into rows again.
    CMessageDB::instance()->clearMessages(CMessageDB::MessageKind_TaskDynamic);
    removeAllRows();
    m_paging->clear();
}

void CTaskDynamicWidget::onCentreClosed()
{
    // The QPointer becomes null once the window is deleted, so a window already gone is not
    // touched. A disabled one is left open.
    if (m_taskInfo && m_taskInfo->isEnabled())
        m_taskInfo->close();
}

void CTaskDynamicWidget::markAllRead()
{
    CMessageDB::instance()->SetMessagesRead(CMessageDB::MessageKind_TaskDynamic);
}

void CTaskDynamicWidget::removeAllRows()
{
    // Clearing deletes the items, so the pointers to them in m_shownRows and m_currentItem must
    // not outlive this method. With m_clickPending lowered, an answer still on its way is ignored.
    ui->listWidget->clearAll();
    m_rows->forgetAll();
    m_shownRows.clear();
    m_records.clear();
    m_currentItem = nullptr;
    m_clickPending = false;
}

// ------------------------------------------------------------ opening a row

void CTaskDynamicWidget::onListWidgetItemClicked(QListWidgetItem *item)
{
    if (!item || item == ui->listWidget->loadingRow())
        return;
    // A second click (or a double click) on the row that waits sends nothing.
    if (m_clickPending && m_currentItem == item)
        return;
    // A click on another row takes over. If row A was clicked and then row B, the answer for A no
    // longer fits m_currentItem and is dropped, unless both rows carry the same id.
    m_currentItem = item;
    m_clickPending = true;
    // The branch decides which answer ends the wait: a task group is answered by summary id in
    // onResponseGetRwjhInfo, anything else by item id in onResponseIsGoIntoItem.
    if (item->data(kResourceTypeRole).toInt() == kTaskGroupType)
        CSummaryManager::instance()->findSummaryBo(item->data(kSummaryIdRole).toLongLong());
    else
        CSummaryManager::instance()->isGetIntoItem(item->data(kItemIdRole).toLongLong(), true);
}

void CTaskDynamicWidget::onResponseIsGoIntoItem(qlonglong itemId, int result)
{
    // The manager is shared, so answers to questions asked elsewhere arrive here too; only a
    // waiting click with the same item id takes one.
    if (!m_clickPending || !m_currentItem || m_currentItem->data(kItemIdRole).toLongLong() != itemId)
        return;
    m_clickPending = false;
    // A refusal was told to the user by the task manager already.
    if (result == 0)
        openTaskInfo(m_currentItem);
}

void CTaskDynamicWidget::onResponseGetRwjhInfo(qlonglong summaryId, int result)
{
    if (!m_clickPending || !m_currentItem || m_currentItem->data(kSummaryIdRole).toLongLong() != summaryId)
        return;
    // The wait ends whatever the result, so the row can be clicked again. 0 opens the statistics,
    // 2 tells the user that the group was deleted, and other values end the click without a
    // message here.
    m_clickPending = false;
    if (result == 0)
        openSummary(summaryId);
    else if (result == 2)
        CTools::showTipMessage(QStringLiteral("无法访问，因为当前任务组已被删除！"), -200);
}

void CTaskDynamicWidget::openTaskInfo(QListWidgetItem *item)
{
    const int source = item->data(kCategoryRole).toInt() == kCompanyTaskCategory
        ? CSummaryManager::kCompanyOwner
        : CSummaryManager::kProjectOwner;
    // Kept so that onCentreClosed can close the window together with the centre.
    m_taskInfo = taskinfo::open(QStringLiteral("成员管理"), source, item->data(kTaskIdRole).toLongLong(),
        item->data(kSummaryIdRole).toLongLong(), item->data(kItemIdRole).toLongLong());
}

void CTaskDynamicWidget::openSummary(qint64 summaryId)
{
    windowopeners::planStatistics(summaryId);
}
