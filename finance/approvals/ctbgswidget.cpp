/*
 * Lets a member fill in and submit the work hours of one day, a row per project. setDate fixes
 * owner and day and asks CApprovalManager for the month's filed dates and the day's records; the
 * answers come back as signals and are matched against the owner, the records against the day too.
 * An accepted page waits in m_page until the next paint, when rebuildRows turns it into rows. An
 * edited row leads to a new shared day total, which the rows use for their limit. A submission
 * holds m_submitting from the request until its answer or failure.
 */
#include "ctbgswidget.h"
#include "ui_ctbgswidget.h"

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/business/businessrequest.h>
#include <data/business/capprovalmanager.h>
#include <data/organisation/cusermanager.h>
#include <finance/approvals/ctbgsitemwidget.h>
#include <finance/logcategories.h>
#include <widgets/ctools.h>

#include <QListWidgetItem>

namespace {

// Ties the calendar's legend entry to the dates marked in onResponseGetMonthApproval; both must
// use the same key.
constexpr int kFiledKey = 1;

} // namespace

CTBGSWidget::CTBGSWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CTBGSWidget)
{
    // Also connects the on_..._clicked slots by object name, so renaming a button in the form
    // without its slot cuts the connection.
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
    ui->listWidget->setSelectionMode(QAbstractItemView::NoSelection);
    ui->listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->listWidget->setFocusPolicy(Qt::NoFocus);

    ui->datewidget->setHighlightToday(false);
    ui->datewidget->setClearDayMarks(false);
    ui->datewidget->setCalendarSelectedDate(serviceToday());
    ui->datewidget->addCalendarEntry(QColor(63, 156, 243), QStringLiteral("已填写"), kFiledKey);

    connect(ui->datewidget, &CDateSelectWidget::signal_dateChanged, this, &CTBGSWidget::onDateChanged);
    connect(ui->datewidget, &CDateSelectWidget::signal_monthChanged, this, &CTBGSWidget::onMonthChanged);
    connect(CApprovalManager::instance(), &CApprovalManager::signal_getTaskRecordDates, this,
        &CTBGSWidget::onResponseGetMonthApproval);
    // The manager is a shared instance whose signals also carry answers to requests made
    // elsewhere, which is why the handlers compare the owner id.
    CApprovalManager *approvals = CApprovalManager::instance();
    connect(approvals, &CApprovalManager::signal_dayRecords, this, &CTBGSWidget::onResponseGetTdxmRgsList);
    connect(
        approvals, &CApprovalManager::signal_taskRecordEdited, this, &CTBGSWidget::onResponseEditTdxmRgsList);
    connect(approvals, &CApprovalManager::signal_request_failed, this, &CTBGSWidget::onRequestFailed);
}

CTBGSWidget::~CTBGSWidget()
{
    delete ui;
}

void CTBGSWidget::setDate(qint64 ownerId, const QDate &date)
{
    m_ownerId = ownerId;
    if (!date.isValid()) {
        m_date = serviceToday();
    } else {
        // Stored first: the selector's change signal then loads nothing twice.
        m_date = date;
        ui->datewidget->setDate(date, true);
    }
    // Drops the total left by the day shown before, so it does not count against the limit while
    // the new page is on its way.
    setWorkHourDayTotal(0);
    CApprovalManager::instance()->requestGetTaskRecordDates(m_ownerId, m_date.year(), m_date.month());
    loadDay();
}

// The mode does not change the request. It is applied in rebuildRows, which skips records without
// a code.
void CTBGSWidget::setDateAndMode(qint64 ownerId, bool onlyFiled, const QDate &date)
{
    m_onlyFiled = onlyFiled;
    setDate(ownerId, date);
}

// The day is sent in the same text form that the answer is later compared with.
void CTBGSWidget::loadDay()
{
    CApprovalManager::instance()->requestFindPageTaskRecord(m_ownerId, bizrequest::dayText(m_date), 0);
}

// Ordered by project id, not by the order on screen. The widgets belong to the list and may be
// deleted by the next rebuildRows, so the pointers should not be kept.
QMap<qint64, CTbgsItemWidget *> CTBGSWidget::rows() const
{
    QMap<qint64, CTbgsItemWidget *> out;
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it)
        out.insert(it.key(), qobject_cast<CTbgsItemWidget *>(ui->listWidget->itemWidget(it.value())));
    return out;
}

QString CTBGSWidget::totalText() const
{
    return ui->labelLjtm->text();
}

void CTBGSWidget::onDateChanged()
{
    const QDate date = ui->datewidget->currentDate();
    if (date == m_date)
        return;
    m_date = date;
    loadDay();
}

void CTBGSWidget::onMonthChanged(const QDate &month)
{
    CApprovalManager::instance()->requestGetTaskRecordDates(m_ownerId, month.year(), month.month());
}

void CTBGSWidget::onResponseGetMonthApproval(qint64 id)
{
    if (id != m_ownerId)
        return;
    // The signal brings just the owner id; the dates are fetched from the manager. An empty list
    // leaves the calendar's marks untouched.
    const QList<QDate> dates = CApprovalManager::instance()->taskRecordDates(id);
    if (!dates.isEmpty())
        ui->datewidget->setMarkedDates(dates, kFiledKey);
}

void CTBGSWidget::onResponseGetTdxmRgsList(
    qint64 ownerId, const QString &day, bool ok, const WorkHourPage &page)
{
    if (!ok) {
        qCDebug(lcFinance) << "获取项目文档接口调用失败!";
        return;
    }
    // Drops late answers: if the user moves from the 3rd to the 4th before the 3rd has arrived,
    // that page no longer fits m_date.
    if (ownerId != m_ownerId || day != bizrequest::dayText(m_date))
        return;
    m_page = page;
    // Taken from the page, so it also covers records that the filed-only mode hides.
    setWorkHourDayTotal(m_page.totalManHaur);
    // Until the paint, m_page and the total are new while m_rows still shows the old page. Several
    // pages arriving before one paint cost a single rebuild, with the last one.
    m_rebuildPending = true;
    update();
}

void CTBGSWidget::paintEvent(QPaintEvent *event)
{
    if (m_rebuildPending) {
        // Cleared before the rebuild, so a paint triggered by the rebuild does not start another.
        m_rebuildPending = false;
        rebuildRows();
    }
    CUserDialog::paintEvent(event);
}

// Brings the rows in line with m_page while keeping the widgets of projects that remain. Kept rows
// get setData too, which overwrites hours entered but not submitted.
void CTBGSWidget::rebuildRows()
{
    // One row per project: a later record of the same project wins.
    QMap<qint64, WorkHourRecord> visible;
    QList<qint64> order;
    for (const WorkHourRecord &record : qAsConst(m_page.records)) {
        if (m_onlyFiled && record.recordCode.isEmpty())
            continue;
        // A project keeps its first place in the order while its record is replaced: A1, B1, A2
        // gives A, B with A2's data.
        if (!visible.contains(record.taskId))
            order.append(record.taskId);
        visible.insert(record.taskId, record);
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (visible.contains(it.key())) {
            ++it;
            continue;
        }
        // The widget goes first, as it can be looked up only while its item exists. Deleting the
        // item also takes it out of the list.
        delete ui->listWidget->itemWidget(it.value());
        delete it.value();
        it = m_rows.erase(it);
    }
    for (qint64 projectId : qAsConst(order)) {
        const WorkHourRecord &record = visible[projectId];
        const int height = record.recordCode.isEmpty() ? kRowHeight : kFiledRowHeight;
        QListWidgetItem *item = m_rows.value(projectId);
        if (!item) {
            auto *row = new CTbgsItemWidget(this);
            item = new QListWidgetItem;
            item->setForeground(Qt::transparent);
            ui->listWidget->addItem(item);
            ui->listWidget->setItemWidget(item, row);
            m_rows.insert(projectId, item);
            // Connected on creation only; connecting a reused row again would run the slot twice
            // per change.
            connect(row, &CTbgsItemWidget::signal_updatexmrgs, this, &CTBGSWidget::onXmrgsUpdated);
        }
        // The hidden text sorts the latest record days first.
        const qint64 day = record.recordDate.isValid() ? record.recordDate.toMSecsSinceEpoch() : 0;
        // Items sort as text, so the number is padded to 15 digits: unpadded, 999 would sort above
        // 1000. A record without a date counts as 0 and ends up last.
        item->setText(QStringLiteral("     %1").arg(day, 15, 10, QLatin1Char('0')));
        item->setSizeHint(QSize(ui->listWidget->width() - 20, height));
        qobject_cast<CTbgsItemWidget *>(ui->listWidget->itemWidget(item))->setData(record);
    }
    ui->listWidget->sortItems(Qt::DescendingOrder);
    refreshTotal();
}

// Hours above 8 are overtime: 9.5 shows 1.5, and 8 or less shows 0.
void CTBGSWidget::refreshTotal()
{
    const float total = workHourDayTotal();
    const float overtime = total > 8 ? total - 8 : 0;
    ui->labelLjtm->setText(
        QStringLiteral("<span style=\"font-size:11pt;\">全天累计工作<span style=\"color:#55aaff;\">%1</span>"
                       "小时，加班<span style=\"color:#55aaff;\">%2</span>小时</span>")
            .arg(total, 0, 'f', 1)
            .arg(overtime, 0, 'f', 1));
}

// After an edit the total is the sum of the rows in the list, read-only ones included, in place of
// the page's figure. It must be stored before refreshTotal, which reads it back, and before
// another row checks its limit.
void CTBGSWidget::onXmrgsUpdated()
{
    float total = 0;
    for (CTbgsItemWidget *row : rows())
        total += row->hours();
    setWorkHourDayTotal(total);
    refreshTotal();
}

void CTBGSWidget::on_btnTj_clicked()
{
    if (m_submitting)
        return;
    if (m_rows.isEmpty()) {
        CTools::showTip(QStringLiteral("暂无可提交数据！"));
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 me = CUserManager::instance()->currentUserId();
    bool anyApprover = false;
    QList<WorkHourEntry> entries;
    for (CTbgsItemWidget *row : rows()) {
        // Counted before the row can be skipped, so the tip about missing approvers appears when
        // no row has one. A row with an approver but 0 hours leads to the "nothing to submit" tip
        // instead.
        anyApprover = anyApprover || row->hasApprover();
        if (!row->canSubmit())
            continue;
        const WorkHourRecord record = row->recordForSubmit();
        WorkHourEntry entry;
        entry.id = record.recordId;
        entry.recordCode = record.recordCode;
        entry.taskId = record.taskId;
        entry.manHaur = record.manHaur;
        entry.creatorId = me;
        entry.updateId = me;
        entry.createDate = record.recordDate.isValid() ? record.recordDate : now;
        entry.updateDate = now;
        // The hours are those of the day on screen.
        entry.recordDate = serviceDayStart(m_date);
        entries.append(entry);
    }
    if (!anyApprover) {
        CTools::showTip(QStringLiteral("暂未设置审批人，请联系公司负责人或管理员设置审批人"));
        return;
    }
    if (entries.isEmpty()) {
        CTools::showTip(QStringLiteral("暂无可提交数据！"));
        return;
    }
    // On false the dialog stays unlocked and the user can press the button again.
    if (!CApprovalManager::instance()->requestEditTaskRecord(m_ownerId, bizrequest::dayText(m_date), entries))
        return;
    // Set after the request was taken. The answer handlers ignore what arrives while this is
    // false, so they count on the answer coming after the call has returned.
    m_submitting = true;
    ui->btnTj->setEnabled(false);
}

void CTBGSWidget::onResponseEditTdxmRgsList(qint64 ownerId, bool ok, const QString &message)
{
    if (!m_submitting || ownerId != m_ownerId)
        return;
    // Unlocks on success and refusal alike. A refusal leaves the dialog open with the entered
    // hours for another try.
    finishSubmitting();
    if (!ok) {
        CTools::showTip(message.isEmpty() ? QStringLiteral("工时提交失败") : message);
        return;
    }
    CTools::showTip(QStringLiteral("工时提交成功"));
    close();
}

void CTBGSWidget::onRequestFailed(int type, const QVariant &tag, int code)
{
    Q_UNUSED(code)
    // The web service has reported why; the entered hours stay.
    if (m_submitting && type == MethodType_EditTdxmRgsList && bizrequest::toId(tag) == m_ownerId)
        finishSubmitting();
}

void CTBGSWidget::finishSubmitting()
{
    m_submitting = false;
    ui->btnTj->setEnabled(true);
}

void CTBGSWidget::on_btnCancel_clicked()
{
    close();
}

void CTBGSWidget::on_btnClose_clicked()
{
    close();
}
