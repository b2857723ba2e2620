#include "ctaskdynamicwidget.h"

#include "cnewsitemwidget.h"
#include "noticefailure.h"
#include "ui_ctaskdynamicwidget.h"

#include <app/mainpages/taskinfoopener.h>
#include <app/mainpages/windowopeners.h>
#include <contacts/unshownrecords.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <data/im/cmessagedb.h>
#include <data/im/cmessagemanager.h>
#include <data/requestended.h>
#include <projects/csummarymanager.h>
#include <widgets/ctools.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QPushButton>
#include <QVBoxLayout>

CTaskDynamicWidget::CTaskDynamicWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CTaskDynamicWidget>())
{
    ui->setupUi(this);
    ui->stackedWidget->setCurrentIndex(1);
    ui->listWidget->setLoadMoreEnabled(true);
    ui->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row widgets that scroll away are kept and show the rows that come
    // into view: a jump through the list refills a screen of them.
    m_rows = new LazyRowWidgets(
        ui->listWidget, kRowHeight, [this](QListWidgetItem *item) { return makeRowWidget(item); });
    m_rows->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        fillRowWidget(static_cast<CNewsItemWidget *>(widget), item);
        return true;
    });
    // A jump refills the widgets it leaves rather than making new ones; the
    // sort-key texts under them are not painted.
    m_rows->setKeep(LazyRowWidgets::kAround);
    ui->listWidget->setItemDelegate(new CoveredRowDelegate(ui->listWidget));

    CSummaryManager *tasks = CSummaryManager::instance();
    connect(CMessageDB::instance(), &CMessageDB::signal_gettaskdynamicmessage, this,
        &CTaskDynamicWidget::onResponseTaskDynamicMessage);
    // The store stays silent on a page that brought nothing; the page learns
    // of it from the reply itself (queued after the store's own slot).
    connect(CWebService::instance(), &CWebService::signal_response_gettaskdynamicmessage, this,
        &CTaskDynamicWidget::onResponseTaskDynamicPage);
    connect(tasks, &CSummaryManager::signal_response_isgointorw, this,
        &CTaskDynamicWidget::onResponseIsGoIntoItem);
    connect(tasks, &CSummaryManager::signal_response_getrwjhinfo, this,
        &CTaskDynamicWidget::onResponseGetRwjhInfo);
    connect(ui->listWidget, &CListWidget::reachedBottom, this, &CTaskDynamicWidget::onReachedBottom);
    m_retry = noticefailure::addRetryButton(qobject_cast<QVBoxLayout *>(ui->page_2->layout()), 2);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        noticefailure::clear(ui->label_2, m_retry);
        activatePage(1);
    });
    // A further page that did not come: the rows stay and the failure row
    // offers the page again.
    datarequest::onRequestEnded(
        CMessageDB::instance(), this, [this](int type, const QVariant &tag, const QString &message) {
            if (type != MethodType_GetTaskDynamicMessage)
                return;
            // The first notices that did not come: the empty page says why.
            if (tag.toInt() == 0 && m_shownRows.isEmpty()) {
                ui->stackedWidget->setCurrentIndex(1);
                noticefailure::show(ui->label_2, m_retry, message, QStringLiteral("动态加载失败"));
                return;
            }
            if (!m_nextPageAsked || tag.toInt() != m_countWhenAsked)
                return;
            m_nextPageAsked = false;
            ui->listWidget->showFailureRow(message.isEmpty() ? QStringLiteral("动态加载失败") : message);
        });
    connect(ui->listWidget, &CListWidget::retryRequested, this, &CTaskDynamicWidget::onReachedBottom);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &CTaskDynamicWidget::onListWidgetItemClicked);
}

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
    return ui->stackedWidget->currentIndex() == 1;
}

int CTaskDynamicWidget::rowWidgetCount() const
{
    return m_rows->madeCount();
}

CNewsItemWidget *CTaskDynamicWidget::rowWidget(qint64 actionId) const
{
    QListWidgetItem *item = m_shownRows.value(actionId);
    return item ? qobject_cast<CNewsItemWidget *>(m_rows->widget(item)) : nullptr;
}

// ---------------------------------------------------------------- the rows

void CTaskDynamicWidget::onResponseTaskDynamicMessage()
{
    m_reloadPending = true;
    update();
}

void CTaskDynamicWidget::paintEvent(QPaintEvent *event)
{
    if (m_reloadPending) {
        m_reloadPending = false;
        ui->listWidget->hideLoadingRow();
        reloadPage(0, 0);
    }
    QWidget::paintEvent(event);
}

void CTaskDynamicWidget::reloadPage(int, int)
{
    noticefailure::clear(ui->label_2, m_retry);
    ui->stackedWidget->setCurrentIndex(0);
    const QMap<qint64, ActionBean> records = CMessageDB::instance()->taskDynamics();
    QList<QListWidgetItem *> fresh;
    // Only the records not shown yet are looked at.
    for (const qint64 key : unshownRecords(records, m_shownRows)) {
        const ActionBean &record = *records.constFind(key);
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
        m_shownRows.insert(record.id, item);
        m_records.insert(record.id, record);
        fresh.append(item);
    }
    // The new rows go to their places, newest first, without sorting the
    // rows already shown; the row widgets are not the list's item widgets,
    // so those of rows still in view stay theirs.
    if (!fresh.isEmpty())
        ui->listWidget->insertDescending(fresh);
    if (ui->listWidget->count() == 0)
        ui->stackedWidget->setCurrentIndex(1);
    m_rows->refresh();
}

QWidget *CTaskDynamicWidget::makeRowWidget(QListWidgetItem *item)
{
    auto *row = new CNewsItemWidget(ui->listWidget->viewport());
    connect(row, &CNewsItemWidget::signal_controlclicked, this, &CTaskDynamicWidget::onItemClicked);
    fillRowWidget(row, item);
    return row;
}

void CTaskDynamicWidget::fillRowWidget(CNewsItemWidget *row, QListWidgetItem *item) const
{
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
    // Asking for the first page again would bring the same twenty actions
    // for ever: the next page starts after the cached ones, and a page that
    // adds nothing ends the paging.
    if (m_exhausted) {
        ui->listWidget->hideLoadingRow();
        return;
    }
    CMessageDB *store = CMessageDB::instance();
    m_nextPageAsked = true;
    m_countWhenAsked = store->taskDynamics().size();
    store->GetMessages(CMessageDB::MessageKind_TaskDynamic, true);
}

void CTaskDynamicWidget::onResponseTaskDynamicPage(const QVariant &tag)
{
    // Only the reply of the page asked for: a reload's reply arriving
    // meanwhile says nothing about the further page.
    if (!m_nextPageAsked || tag.toInt() != m_countWhenAsked)
        return;
    m_nextPageAsked = false;
    if (CMessageDB::instance()->taskDynamics().size() > m_countWhenAsked)
        return;
    m_exhausted = true;
    ui->listWidget->hideLoadingRow();
}

void CTaskDynamicWidget::onItemClicked(qint64 id, int action)
{
    Q_UNUSED(action)
    CMessageManager::instance()->clearMessage(CMessageDB::MessageKind_TaskDynamic, id);
}

// ------------------------------------------------------- the centre's calls

void CTaskDynamicWidget::activatePage(int)
{
    m_exhausted = false;
    m_nextPageAsked = false;
    CMessageDB::instance()->GetMessages(CMessageDB::MessageKind_TaskDynamic, false);
}

int CTaskDynamicWidget::unreadCount()
{
    return m_shownRows.size();
}

void CTaskDynamicWidget::clearAll()
{
    CMessageDB::instance()->clearMessages(CMessageDB::MessageKind_TaskDynamic);
    removeAllRows();
    ui->stackedWidget->setCurrentIndex(1);
}

void CTaskDynamicWidget::onCentreClosed()
{
    if (m_taskInfo && m_taskInfo->isEnabled())
        m_taskInfo->close();
}

void CTaskDynamicWidget::markAllRead()
{
    CMessageDB::instance()->SetMessagesRead(CMessageDB::MessageKind_TaskDynamic);
}

void CTaskDynamicWidget::removeAllRows()
{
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
    m_currentItem = item;
    m_clickPending = true;
    if (item->data(kResourceTypeRole).toInt() == kTaskGroupType)
        CSummaryManager::instance()->findSummaryBo(item->data(kSummaryIdRole).toLongLong());
    else
        CSummaryManager::instance()->isGetIntoItem(item->data(kItemIdRole).toLongLong(), true);
}

void CTaskDynamicWidget::onResponseIsGoIntoItem(qlonglong itemId, int result)
{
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
    m_taskInfo = taskinfo::open(QStringLiteral("成员管理"), source, item->data(kTaskIdRole).toLongLong(),
        item->data(kSummaryIdRole).toLongLong(), item->data(kItemIdRole).toLongLong());
}

void CTaskDynamicWidget::openSummary(qint64 summaryId)
{
    windowopeners::planStatistics(summaryId);
}
