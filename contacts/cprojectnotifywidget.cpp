#include "cprojectnotifywidget.h"

#include "cnewsitemwidget.h"
#include "ui_cprojectnotifywidget.h"

#include <contacts/logcategories.h>
#include <core/cnavigatemanager.h>
#include <core/cwebservice.h>
#include <core/records/pickerrecords.h>
#include <core/responsecheck.h>
#include <data/cdocumentcenter.h>
#include <data/cmessagedb.h>
#include <data/cmessagemanager.h>
#include <data/cprojectmanager.h>
#include <documents/drive/cjudgewindow.h>
#include <widgets/clistwidget.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/showwidgetbyname.h>

#include <QDebug>
#include <QEvent>
#include <QScrollBar>

namespace {

constexpr int kProjectCategory = 0;
constexpr int kCompanyCategory = 5;
// Record kinds whose object is a company named by "ext1".
constexpr int kCompanyJoined = 101110001;
constexpr int kCompanyLeft = 101110002;
// A project that an administrator deleted: nothing to open.
constexpr int kProjectDeleted = 101100102;
// Review states of a decided document review.
constexpr int kReviewApproved = 2;
constexpr int kReviewRejected = 3;

bool isCompanyKind(int kind)
{
    return kind == kCompanyJoined || kind == kCompanyLeft;
}

QDateTime recordTime(const BehSummaryBean &record)
{
    return record.endTime.isValid() ? record.endTime : record.createTime;
}

} // namespace

CProjectNotifyWidget::CProjectNotifyWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CProjectNotifyWidget>())
{
    ui->setupUi(this);
    ui->listWidget->setLoadMoreEnabled(true);
    ui->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every row is one height: the view lays them out without asking each.
    ui->listWidget->setUniformItemSizes(true);
    ui->stackedWidget->setCurrentIndex(1);
    connect(CMessageDB::instance(), &CMessageDB::signal_getprojectmessage, this,
        &CProjectNotifyWidget::onResponseGetProjectMessage);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_updatedocstatus, this,
        &CProjectNotifyWidget::onResponseUpdateDocStatus);
    connect(CWebService::instance(), &CWebService::signal_isGoIntoTask, this,
        &CProjectNotifyWidget::onResponseIsGoIntoItem);
    connect(ui->listWidget, &CListWidget::reachedBottom, this, &CProjectNotifyWidget::onReachedBottom);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &CProjectNotifyWidget::onListWidgetItemClicked);
    connect(ui->listWidget->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &CProjectNotifyWidget::scheduleRowWidgets);
    ui->listWidget->viewport()->installEventFilter(this);
}

CProjectNotifyWidget::~CProjectNotifyWidget()
{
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
    return m_widgetItems.size();
}

CNewsItemWidget *CProjectNotifyWidget::rowWidget(qint64 recordId) const
{
    QListWidgetItem *item = m_shownRows.value(recordId);
    return item ? qobject_cast<CNewsItemWidget *>(ui->listWidget->itemWidget(item)) : nullptr;
}

// ---------------------------------------------------------------- the rows

void CProjectNotifyWidget::onResponseGetProjectMessage()
{
    m_reloadPending = true;
    update();
}

void CProjectNotifyWidget::paintEvent(QPaintEvent *event)
{
    if (m_reloadPending) {
        m_reloadPending = false;
        ui->listWidget->hideLoadingRow();
        reloadPage(0, 0);
    }
    QWidget::paintEvent(event);
}

void CProjectNotifyWidget::reloadPage(int, int)
{
    ui->stackedWidget->setCurrentIndex(0);
    const QMap<qint64, BehSummaryBean> records = CMessageDB::instance()->projectBehaviours();
    QList<QListWidgetItem *> fresh;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        if (m_shownRows.contains(it.key()))
            continue;
        const BehSummaryBean &record = it.value();
        auto *item
            = new QListWidgetItem(QStringLiteral("     %1").arg(recordTime(record).toMSecsSinceEpoch()));
        item->setForeground(QColor(Qt::transparent));
        item->setData(kRecordIdRole, record.id);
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
        m_shownRows.insert(record.id, item);
        m_records.insert(record.id, record);
        if (record.readFlag == 0)
            m_unread.insert(record.id);
        fresh.append(item);
    }
    // The new rows go to their places, newest first, without sorting the
    // rows already shown; with row widgets set every insertion would lay
    // the whole list out, so they go first and come back below.
    if (!fresh.isEmpty()) {
        releaseRowWidgets();
        ui->listWidget->insertDescending(fresh);
    }
    if (ui->listWidget->count() == 0)
        ui->stackedWidget->setCurrentIndex(1);
    // The reviews may have come with this report: the rows already shown
    // follow them.
    for (QListWidgetItem *item : qAsConst(m_widgetItems)) {
        if (auto *row = qobject_cast<CNewsItemWidget *>(ui->listWidget->itemWidget(item)))
            row->setReviewControls(isPendingReview(row->id()));
    }
    updateRowWidgets();
}

bool CProjectNotifyWidget::isPendingReview(qint64 recordId) const
{
    if (m_decided.contains(recordId))
        return false;
    FileAuditRecord review;
    if (!CMessageDB::instance()->messageById(CMessageDB::MessageKind_Project, recordId, review))
        return false;
    return review.arcStatus != kReviewApproved && review.arcStatus != kReviewRejected;
}

CNewsItemWidget *CProjectNotifyWidget::makeRowWidget(const BehSummaryBean &record)
{
    auto *row = new CNewsItemWidget(ui->listWidget);
    row->setId(record.id);
    row->setTime(recordTime(record));
    row->setUserId(record.belongToResId);
    row->setTitleText(record.personName);
    row->setDescriptionText(record.descript);
    row->setReviewControls(isPendingReview(record.id));
    connect(row, &CNewsItemWidget::signal_controlclicked, this, &CProjectNotifyWidget::onItemClicked);
    return row;
}

void CProjectNotifyWidget::updateRowWidgets()
{
    CListWidget *list = ui->listWidget;
    const int count = list->count();
    if (count == 0)
        return;
    // Every row is one height: the first row in view follows from the scroll
    // position alone, whether the view has laid its rows out yet or not.
    const int scrolled = list->verticalScrollBar()->value();
    const int first
        = list->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? scrolled : scrolled / kRowHeight;
    // Before the list is laid out its view has no height yet: a page's worth.
    const int viewHeight = list->viewport()->height() > 1 ? list->viewport()->height() : 600;
    const int last = first + viewHeight / kRowHeight + 1;
    const int from = qMax(0, first - kRowMargin);
    const int to = qMin(count - 1, last + kRowMargin);
    // Only the rows that have widgets and the rows near the view are
    // visited: a long list costs no more than a short one.
    for (auto it = m_widgetItems.begin(); it != m_widgetItems.end();) {
        const int row = list->row(*it);
        if (row >= from && row <= to) {
            ++it;
            continue;
        }
        QWidget *widget = list->itemWidget(*it);
        list->setItemWidget(*it, nullptr);
        delete widget;
        it = m_widgetItems.erase(it);
    }
    for (int row = from; row <= to; ++row) {
        QListWidgetItem *item = list->item(row);
        if (item == list->loadingRow() || m_widgetItems.contains(item))
            continue;
        const auto record = m_records.constFind(item->data(kRecordIdRole).toLongLong());
        if (record == m_records.constEnd())
            continue;
        list->setItemWidget(item, makeRowWidget(*record));
        m_widgetItems.insert(item);
    }
}

void CProjectNotifyWidget::releaseRowWidgets()
{
    CListWidget *list = ui->listWidget;
    for (QListWidgetItem *item : qAsConst(m_widgetItems)) {
        QWidget *widget = list->itemWidget(item);
        list->setItemWidget(item, nullptr);
        delete widget;
    }
    m_widgetItems.clear();
}

void CProjectNotifyWidget::scheduleRowWidgets()
{
    // After the view has moved and laid its rows out (a scroll to the end
    // also adds and takes away the loading row).
    if (m_rowWidgetsScheduled)
        return;
    m_rowWidgetsScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rowWidgetsScheduled = false;
            updateRowWidgets();
        },
        Qt::QueuedConnection);
}

bool CProjectNotifyWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->listWidget->viewport() && event->type() == QEvent::Resize)
        scheduleRowWidgets();
    return QWidget::eventFilter(watched, event);
}

void CProjectNotifyWidget::onReachedBottom()
{
    CMessageDB *store = CMessageDB::instance();
    if (!store->hasMoreProjectMessages(CMessageDB::MessageKind_Project)) {
        ui->listWidget->hideLoadingRow();
        return;
    }
    store->GetMessages(CMessageDB::MessageKind_Project, true);
}

void CProjectNotifyWidget::onResponseUpdateDocStatus(qlonglong id, int status)
{
    Q_UNUSED(status)
    FileAuditRecord audit;
    if (CMessageDB::instance()->messageById(CMessageDB::MessageKind_Project, id, audit))
        CMessageDB::instance()->GetMessages(CMessageDB::MessageKind_Project, false);
}

void CProjectNotifyWidget::onItemClicked(qint64 id, int action)
{
    CMessageManager::instance()->clearMessage(CMessageDB::MessageKind_Project, id);
    if ((action == CNewsItemWidget::kActionApprove || action == CNewsItemWidget::kActionReject)
        && isPendingReview(id))
        openReviewDecision(id, action);
}

void CProjectNotifyWidget::openReviewDecision(qint64 auditId, int mode)
{
    auto *judge = qobject_cast<CJudgeWindow *>(
        ShowWidgetByName<CJudgeWindow>(QStringLiteral("CJudgeWindow"), QStringLiteral("审核")));
    if (!judge)
        return;
    judge->setMode(mode);
    judge->setAuditId(auditId);
    connect(judge, &CJudgeWindow::signal_judgeinfo, this, &CProjectNotifyWidget::onSlotJudge,
        Qt::UniqueConnection);
}

void CProjectNotifyWidget::onSlotJudge(int mode, qint64 auditId, const QString &opinion)
{
    Q_UNUSED(mode)
    Q_UNUSED(opinion)
    m_decided.insert(auditId);
    if (CNewsItemWidget *row = rowWidget(auditId))
        row->setReviewControls(false);
}

// ------------------------------------------------------- the centre's calls

void CProjectNotifyWidget::activatePage(int)
{
    CMessageDB::instance()->GetMessages(CMessageDB::MessageKind_Project, false);
}

int CProjectNotifyWidget::unreadCount()
{
    return m_unread.size();
}

void CProjectNotifyWidget::markAllRead()
{
    CMessageDB::instance()->SetMessagesRead(CMessageDB::MessageKind_Project);
    m_unread.clear();
}

void CProjectNotifyWidget::clearAll()
{
    CMessageDB::instance()->clearMessages(CMessageDB::MessageKind_Project);
    removeAllRows();
    ui->stackedWidget->setCurrentIndex(1);
}

void CProjectNotifyWidget::removeAllRows()
{
    ui->listWidget->clearAll();
    m_widgetItems.clear();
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
    if (!item || item == ui->listWidget->loadingRow())
        return;
    if (m_entryCheckPending && m_currentItem == item)
        return;
    m_entryCheckPending = true;
    m_currentItem = item;
    const QVariantMap tag = CProjectManager::instance()->IsGoIntoXm(
        item->data(kObjectIdRole).toLongLong(), item->data(kCategoryRole).toInt(), true);
    m_entryCheckSerial = tag.value(QStringLiteral("serial"));
}

void CProjectNotifyWidget::onResponseIsGoIntoItem(const QVariant &tag, const QVariantMap &reply)
{
    if (!m_entryCheckPending || !m_currentItem)
        return;
    // Only the answer to this page's own latest check: another page may ask
    // about the same project at the same time.
    if (tag.toMap().value(QStringLiteral("serial")) != m_entryCheckSerial)
        return;
    m_entryCheckPending = false;
    if (!IsResponseOk(reply)) {
        qCDebug(lcContacts) << "获取项目列表接口调用失败!";
        return;
    }
    const QVariant data = reply.value(QStringLiteral("data"));
    if (data.isNull())
        return;
    GoIntoResult result;
    result.fromMap(data.toMap());
    if (result.isGetInto)
        openItem(m_currentItem);
}

bool CProjectNotifyWidget::navigationFor(int category, qint64 objectId, int kind, NavigateParam &param)
{
    param.clear();
    if (kind == kProjectDeleted)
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
    case 101101100:
    case 101101101:
    case 101101102:
        param.payload[1] = category == kProjectCategory ? 6 : 2;
        break;
    case 101105007:
        param.payload[1] = 15;
        param.payload[2] = 1;
        break;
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
    default:
        break;
    }
    return true;
}

void CProjectNotifyWidget::openItem(QListWidgetItem *item)
{
    NavigateParam param;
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
