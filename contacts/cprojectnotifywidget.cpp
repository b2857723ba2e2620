/*
 * Lists the store's project and company records and opens the object behind a clicked row. A store
 * report only sets a flag; the next paint runs reloadPage, which makes a list item for each record
 * without one, and row widgets are filled from m_records as they come near the view. A click
 * starts an entry check at the project manager, and the answer with the matching serial leads to
 * openItem. m_shownRows, m_records, m_unread and m_decided are all keyed by record id and emptied
 * together in removeAllRows.
 */
#include "cprojectnotifywidget.h"

#include "cnewsitemwidget.h"
#include "ui_cprojectnotifywidget.h"

#include <app/mainpages/windowopeners.h>
#include <contacts/logcategories.h>
#include <contacts/unshownrecords.h>
#include <core/cnavigatemanager.h>
#include <core/methodtype.h>
#include <data/documents/cdocumentcenter.h>
#include <data/im/cmessagedb.h>
#include <data/im/cmessagemanager.h>
#include <data/projects/cprojectmanager.h>
#include <data/requestended.h>
#include <data/syncbehaviour.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/coveredrowdelegate.h>
#include <widgets/lists/lazyrowwidgets.h>
#include <widgets/lists/pagedrecordlist.h>

#include <QVBoxLayout>

namespace {

constexpr int kProjectCategory = 0;
constexpr int kCompanyCategory = 5;
// Record kinds whose object is a company named by "ext1".
using syncbehaviour::kCompanyJoined;
using syncbehaviour::kCompanyLeft;
// Review states of a decided document review.
constexpr int kReviewApproved = 2;
constexpr int kReviewRejected = 3;

bool isCompanyKind(int kind)
{
    return kind == kCompanyJoined || kind == kCompanyLeft;
}

QDateTime recordTime(const BehSummaryBean &record)
{
    // Used both for the sort key and for the date shown, so the order of the rows agrees with
    // their dates.
    return record.endTime.isValid() ? record.endTime : record.createTime;
}

} // namespace

CProjectNotifyWidget::CProjectNotifyWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CProjectNotifyWidget>())
{
    ui->setupUi(this);
    ui->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row is one height: the view lays them out without asking each.
    ui->listWidget->setUniformItemSizes(true);
    // The row widgets that scroll away are kept and show the rows that come
    // into view: a jump through the list refills a screen of them.
    m_rows = new LazyRowWidgets(
        ui->listWidget, kRowHeight, [this](QListWidgetItem *item) { return makeRowWidget(item); });
    m_rows->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        return fillRowWidget(static_cast<CNewsItemWidget *>(widget), item);
    });
    // A jump refills the widgets it leaves rather than making new ones; the
    // sort-key texts under them are not painted.
    m_rows->setKeep(LazyRowWidgets::kAround);
    ui->listWidget->setItemDelegate(new CoveredRowDelegate(ui->listWidget));
    CMessageDB *store = CMessageDB::instance();
    connect(store, &CMessageDB::signal_getprojectmessage, this,
        &CProjectNotifyWidget::onResponseGetProjectMessage);
    // Further pages start after the notices held, while the service has more.
    m_paging = new PagedRecordList(ui->listWidget, ui->stackedWidget, 0, 1, ui->label_2,
        qobject_cast<QVBoxLayout *>(ui->page_2->layout()), QStringLiteral("通知加载失败"));
    // Only whether start is above 0 is passed on; a first page asks with false, as
    // onResponseUpdateDocStatus does.
    m_paging->setAsker(
        [store](int start) { store->GetMessages(CMessageDB::MessageKind_Project, start > 0); });
    m_paging->setHeldCount([store] { return store->projectBehaviours().size(); });
    m_paging->setHasMore([store] { return store->hasMoreProjectMessages(CMessageDB::MessageKind_Project); });
    connect(store, &CMessageDB::signal_messagepage, this, [this](int kind, int start, int held) {
        if (kind == CMessageDB::MessageKind_Project)
            m_paging->takePage(start, held);
    });
    datarequest::onRequestEnded(store, this, [this](int type, const QVariant &tag, const QString &message) {
        if (type == MethodType_GetProjectMessage)
            m_paging->takeFailure(tag.toInt(), message);
    });
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_updatedocstatus, this,
        &CProjectNotifyWidget::onResponseUpdateDocStatus);
    connect(CProjectManager::instance(), &CProjectManager::signal_entryDecided, this,
        &CProjectNotifyWidget::onResponseEntryChecked);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &CProjectNotifyWidget::onListWidgetItemClicked);
    // An entry check that got no answer (dropped, time-out) ends like one
    // refused: the row takes the next click again.
    connect(CProjectManager::instance(), &CProjectManager::signal_request_failed, this,
        [this](int type, const QVariant &tag, int) {
            // The serial is compared so that the failure of an older check, or of one made by
            // another page, does not release the check now running.
            if (type == MethodType_IsGoIntoTask && m_entryCheckPending
                && tag.toMap().value(QStringLiteral("serial")) == m_entryCheckSerial)
                m_entryCheckPending = false;
        });
}

CProjectNotifyWidget::~CProjectNotifyWidget()
{
    // Done in the destructor's body, while the form still exists: removeAllRows reaches the list
    // through ui, which is destroyed with the members afterwards.
    removeAllRows();
}

CListWidget *CProjectNotifyWidget::listWidget() const
{
    return ui->listWidget;
}

bool CProjectNotifyWidget::showsEmptyPage() const
{
    return ui->stackedWidget->currentIndex() == 1;
}

int CProjectNotifyWidget::rowWidgetCount() const
{
    return m_rows->madeCount();
}

CNewsItemWidget *CProjectNotifyWidget::rowWidget(qint64 recordId) const
{
    // Null for a record without a row, and also for a row that has no widget at the moment, so
    // callers must test the result.
    QListWidgetItem *item = m_shownRows.value(recordId);
    return item ? qobject_cast<CNewsItemWidget *>(m_rows->widget(item)) : nullptr;
}

// ---------------------------------------------------------------- the rows

void CProjectNotifyWidget::onResponseGetProjectMessage()
{
    // A hidden widget gets no paint event, so the flag then stays set and the rows are built once
    // the page is shown.
    m_reloadPending = true;
    update();
}

void CProjectNotifyWidget::paintEvent(QPaintEvent *event)
{
    if (m_reloadPending) {
        // Reset before the reload, so that a report arriving during it sets the flag again and is
        // not lost.
        m_reloadPending = false;
        reloadPage(0, 0);
    }
    QWidget::paintEvent(event);
}

// Adds what is missing and leaves the existing items in place; both arguments are ignored.
void CProjectNotifyWidget::reloadPage(int, int)
{
    const QMap<qint64, BehSummaryBean> records = CMessageDB::instance()->projectBehaviours();
    QList<QListWidgetItem *> fresh;
    // Only the records not shown yet are looked at.
    for (const qint64 key : unshownRecords(records, m_shownRows)) {
        const BehSummaryBean &record = *records.constFind(key);
        // The key is the time in milliseconds: 2023-11-14 22:13:20 UTC gives 1700000000000 after
        // the spaces. Such keys have 13 digits from September 2001 until the year 2286, so their
        // text order is their time order.
        auto *item
            = new QListWidgetItem(QStringLiteral("     %1").arg(recordTime(record).toMSecsSinceEpoch()));
        item->setForeground(QColor(Qt::transparent));
        item->setData(kRecordIdRole, record.id);
        // Chooses what the entry check and the navigation will be about. A company kind takes the
        // company in ext1; other kinds take the child task if there is one, else the task: taskId
        // 7 with childTaskId 12 opens 12, with childTaskId 0 it opens 7.
        if (isCompanyKind(record.behType)) {
            item->setData(kObjectIdRole, record.ext1);
            item->setData(kCategoryRole, kCompanyCategory);
        } else {
            item->setData(kObjectIdRole, record.childTaskId != 0 ? record.childTaskId : record.taskId);
            item->setData(kCategoryRole, record.tCategory);
        }
        item->setData(kKindRole, record.behType);
        // Narrower than the panel: a row then spans the list's whole width.
        item->setSizeHint(QSize(kRowMinimumWidth, kRowHeight));
        // From here on unshownRecords passes over this record, which keeps a later reload from
        // giving it a second row.
        m_shownRows.insert(record.id, item);
        m_records.insert(record.id, record);
        if (record.readFlag == 0)
            m_unread.insert(record.id);
        fresh.append(item);
    }
    // The new rows go to their places, newest first, without sorting the
    // rows already shown; the row widgets are not the list's item widgets,
    // so those of rows still in view stay theirs.
    if (!fresh.isEmpty())
        ui->listWidget->insertDescending(fresh);
    m_paging->showRows(m_shownRows.size());
    // The reviews may have come with this report: the rows already shown
    // follow them.
    for (QListWidgetItem *item : m_rows->madeItems()) {
        if (auto *row = qobject_cast<CNewsItemWidget *>(m_rows->widget(item)))
            row->setReviewControls(isPendingReview(row->id()));
    }
    m_rows->refresh();
}

bool CProjectNotifyWidget::isPendingReview(qint64 recordId) const
{
    // Asked first, because the store may still hold the review as undecided after the user has
    // sent a decision.
    if (m_decided.contains(recordId))
        return false;
    FileAuditRecord review;
    // A notice with no review under its id is an ordinary one and gets no controls.
    if (!CMessageDB::instance()->messageById(CMessageDB::MessageKind_Project, recordId, review))
        return false;
    // Every status other than 2 and 3 counts as still waiting.
    return review.arcStatus != kReviewApproved && review.arcStatus != kReviewRejected;
}

QWidget *CProjectNotifyWidget::makeRowWidget(QListWidgetItem *item)
{
    auto *row = new CNewsItemWidget(ui->listWidget->viewport());
    // Connected here and not in fillRowWidget: a kept widget is filled many times, and each
    // further connection would report the same click once more.
    connect(row, &CNewsItemWidget::signal_controlclicked, this, &CProjectNotifyWidget::onItemClicked);
    fillRowWidget(row, item);
    return row;
}

bool CProjectNotifyWidget::fillRowWidget(CNewsItemWidget *row, QListWidgetItem *item) const
{
    // An id without a record shows an empty default record. Every field is set below, since a kept
    // widget still carries the texts and controls of its former row.
    const auto found = m_records.constFind(item->data(kRecordIdRole).toLongLong());
    const BehSummaryBean record = found == m_records.constEnd() ? BehSummaryBean() : *found;
    row->setId(record.id);
    row->setTime(recordTime(record));
    row->setUserId(record.belongToResId);
    row->setTitleText(record.personName);
    row->setDescriptionText(record.descript);
    row->setReviewControls(isPendingReview(record.id));
    return true;
}

void CProjectNotifyWidget::onReachedBottom()
{
    m_paging->askNextPage();
}

void CProjectNotifyWidget::onResponseUpdateDocStatus(qlonglong id, int status)
{
    Q_UNUSED(status)
    FileAuditRecord audit;
    // The status itself is not applied here. A change to a review held among these notices has the
    // messages asked for again; any other id is ignored.
    if (CMessageDB::instance()->messageById(CMessageDB::MessageKind_Project, id, audit))
        CMessageDB::instance()->GetMessages(CMessageDB::MessageKind_Project, false);
}

void CProjectNotifyWidget::onItemClicked(qint64 id, int action)
{
    CMessageManager::instance()->clearMessage(CMessageDB::MessageKind_Project, id);
    // A delete ends with the call above. Approve and reject go on only while the review is
    // pending, so pressing again after a decision opens no second dialog.
    if ((action == CNewsItemWidget::kActionApprove || action == CNewsItemWidget::kActionReject)
        && isPendingReview(id))
        openReviewDecision(id, action);
}

void CProjectNotifyWidget::openReviewDecision(qint64 auditId, int mode)
{
    windowopeners::reviewDecision(auditId, mode, this,
        [this](int decided, qint64 audit, const QString &opinion) { onSlotJudge(decided, audit, opinion); });
}

void CProjectNotifyWidget::onSlotJudge(int mode, qint64 auditId, const QString &opinion)
{
    Q_UNUSED(mode)
    Q_UNUSED(opinion)
    m_decided.insert(auditId);
    // A row without a widget needs nothing now: fillRowWidget finds the id in m_decided when it
    // comes into view.
    if (CNewsItemWidget *row = rowWidget(auditId))
        row->setReviewControls(false);
}

// ------------------------------------------------------- the centre's calls

void CProjectNotifyWidget::activatePage(int)
{
    m_paging->reload();
}

int CProjectNotifyWidget::unreadCount()
{
    // Counts among the rows made so far; records still waiting for the next paint's reload are not
    // included yet.
    return m_unread.size();
}

void CProjectNotifyWidget::markAllRead()
{
    CMessageDB::instance()->SetMessagesRead(CMessageDB::MessageKind_Project);
    // The count falls to zero at once, without waiting for the service's answer.
    m_unread.clear();
}

void CProjectNotifyWidget::clearAll()
{
    CMessageDB::instance()->clearMessages(CMessageDB::MessageKind_Project);
    removeAllRows();
    m_paging->clear();
}

void CProjectNotifyWidget::removeAllRows()
{
    // The maps, m_rows and m_currentItem refer to the list's items by bare pointer, so they all
    // have to be reset whenever the items go. Dropping the pending check as well makes a late
    // answer find nothing to open.
    ui->listWidget->clearAll();
    m_rows->forgetAll();
    m_shownRows.clear();
    m_records.clear();
    m_unread.clear();
    m_decided.clear();
    m_currentItem = nullptr;
    m_entryCheckPending = false;
}

// ------------------------------------------------------------ opening a row

void CProjectNotifyWidget::onListWidgetItemClicked(QListWidgetItem *item)
{
    // The loading row is an item of the same list but stands for no notice.
    if (!item || item == ui->listWidget->loadingRow())
        return;
    // A second click on the row being checked, such as that of a double click, asks nothing new. A
    // click on another row goes on and takes the place of the running check.
    if (m_entryCheckPending && m_currentItem == item)
        return;
    m_entryCheckPending = true;
    m_currentItem = item;
    const QVariantMap tag = CProjectManager::instance()->IsGoIntoXm(
        item->data(kObjectIdRole).toLongLong(), item->data(kCategoryRole).toInt(), true);
    // Marks the latest check. If row A was asked with serial 5 and then row B with 6, the answer
    // to 5 is ignored and the answer to 6 opens B.
    m_entryCheckSerial = tag.value(QStringLiteral("serial"));
}

void CProjectNotifyWidget::onResponseEntryChecked(const QVariantMap &asked, int code)
{
    // Also covers rows cleared while the check was under way, as removeAllRows resets both.
    if (!m_entryCheckPending || !m_currentItem)
        return;
    // Only the answer to this page's own latest check: another page may ask
    // about the same project at the same time.
    if (asked.value(QStringLiteral("serial")) != m_entryCheckSerial)
        return;
    m_entryCheckPending = false;
    // Any refusal was told to the user by the project manager.
    if (code == 0)
        openItem(m_currentItem);
}

bool CProjectNotifyWidget::navigationFor(int category, qint64 objectId, int kind, NavigateParam &param)
{
    // Cleared before any test, so a false result leaves nothing of an earlier target in param.
    param.clear();
    if (kind == syncbehaviour::kDeleted)
        return false;
    if (category == kProjectCategory) {
        param.navId = NavigateParam::kProjects;
        param.subId = 1;
    } else if (category == kCompanyCategory) {
        param.navId = NavigateParam::kCompany;
        param.subId = 12;
    } else {
        return false;
    }
    param.objectId = objectId;
    param.payload[0] = 1;
    switch (kind) {
    case syncbehaviour::kMemberJoined:
    case syncbehaviour::kMemberLeft:
    case syncbehaviour::kMemberChanged:
        // A member notice of project 42 thus gives kProjects, subId 1, objectId 42 and the payload
        // 1, 6; the same kind for company 42 gives kCompany, subId 12 and the payload 1, 2.
        param.payload[1] = category == kProjectCategory ? 6 : 2;
        break;
    case syncbehaviour::kSalesApproval:
        param.payload[1] = 15;
        param.payload[2] = 1;
        break;
    // Shares 15 with the sales approval but leaves payload[2] as clear() set it.
    case 101105008:
        param.payload[1] = 15;
        break;
    case 101105009:
        param.payload[1] = 14;
        break;
    case kCompanyJoined:
    case kCompanyLeft:
        param.payload[1] = 5;
        break;
    // Other kinds still open the project or company, with payload[1] left as clear() set it.
    default:
        break;
    }
    return true;
}

void CProjectNotifyWidget::openItem(QListWidgetItem *item)
{
    NavigateParam param;
    // Everything needed from the item is read into param before the shade is dismissed. The steps
    // after that use only locals and the managers, so they do not depend on the item or this page
    // once the centre has closed.
    if (!navigationFor(item->data(kCategoryRole).toInt(), item->data(kObjectIdRole).toLongLong(),
            item->data(kKindRole).toInt(), param))
        return;
    CWidgetManager *windows = CWidgetManager::instance();
    // Closes the notification centre, which stands on the shade.
    if (windows->isPopupActive())
        windows->dismissShade(false);
    if (param.navId == NavigateParam::kProjects)
        CNavigateManager::instance()->clear();
    navigate::to(param);
}
