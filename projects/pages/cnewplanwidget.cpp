/*
 * Collects a task group's name and dates, sends them as a draft to the summary manager and waits
 * for the matching answer. One dialog serves creating and editing: m_editing selects the request
 * type, the id, the manager and the tips. m_waiting spans the time from sending to the answer; it
 * blocks a second save and makes onResponseSaved ignore answers that arrive when nothing was sent.
 */
#include "cnewplanwidget.h"
#include "ui_cnewplanwidget.h"

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <data/business/businessrequest.h>
#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <widgets/ctools.h>
#include <widgets/inputs/wholecharacters.h>

CNewPlanWidget::CNewPlanWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CNewPlanWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
    ui->lineName->setMaxLength(kNameLimit);
    keepWholeCharacters(ui->lineName);
    for (CDateEdit *edit : {ui->lineEditStartDate, ui->lineEditEndDate}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        edit->setupCalendarPopup();
        // Lets either date stay empty, which the null end date set below relies on.
        edit->setNullable(true);
    }
    ui->lineEditEndDate->setDate(QDate());
    ui->lineEditStartDate->setDate(serviceToday());
    // Called directly so that the end date's minimum is set even if setting the start date raised
    // no change signal.
    on_lineEditStartDate_dateChanged(ui->lineEditStartDate->date());

    connect(CSummaryManager::instance(), &CSummaryManager::signal_taskAnswer, this,
        &CNewPlanWidget::onResponseSaved);
}

CNewPlanWidget::~CNewPlanWidget()
{
    delete ui;
}

// Sets only the owner and the mode; the dates keep the constructor's defaults, today as start and
// no end.
void CNewPlanWidget::prepareNew(qint64 ownerId, int ownerKind)
{
    m_ownerId = ownerId;
    m_ownerKind = ownerKind;
    m_editing = false;
}

void CNewPlanWidget::prepareEdit(const ScheduleSummaryBo &group, qint64 ownerId)
{
    m_ownerId = ownerId;
    m_ownerKind = group.summaryBean.resourceType;
    m_group = group;
    m_editing = true;
    ui->label_2->setText(QStringLiteral("编辑任务组"));
    ui->lineName->setText(group.summaryBean.title);
    // The start goes first so that the end's minimum, which the constructor put at today, can
    // follow the group's own start before the end date is set.
    ui->lineEditStartDate->setDate(serviceDay(group.summaryBean.startDate));
    ui->lineEditEndDate->setDate(serviceDay(group.summaryBean.endDate));
    on_lineEditStartDate_dateChanged(ui->lineEditStartDate->date());
}

int CNewPlanWidget::requestType() const
{
    return m_editing ? MethodType_UpdateSummary : MethodType_CreateSummary;
}

void CNewPlanWidget::on_apply_clicked()
{
    if (m_waiting)
        return;
    const QString name = ui->lineName->text();
    // Trimming serves the check only: a name of blanks is refused, while other names are sent with
    // their outer spaces.
    if (name.trimmed().isEmpty()) {
        CTools::showTip(QStringLiteral("任务组名称不能为空"));
        return;
    }
    TaskGroupDraft group;
    // Id 0 stands for a group that does not exist yet.
    group.id = m_editing ? m_group.summaryBean.id : 0;
    group.title = name;
    group.ownerKind = m_ownerKind;
    group.ownerId = m_ownerId;
    group.startDate = ui->lineEditStartDate->date();
    group.endDate = ui->lineEditEndDate->date();
    // A new group is managed by its maker; an edited one keeps its manager.
    group.manager = m_editing && m_group.summaryBean.manager != 0 ? m_group.summaryBean.manager
                                                                  : CUserManager::instance()->currentUserId();
    CSummaryManager::instance()->saveGroup(group);
    m_waiting = true;
    ui->apply->setEnabled(false);
}

void CNewPlanWidget::onResponseSaved(const TaskAnswer &answer)
{
    // The manager's signal reaches this dialog for other changes too, so the kind must match the
    // request that this mode sends.
    if (!m_waiting || answer.kind != requestType())
        return;
    if (!answer.answered) {
        // The web service has already reported why; the input stays.
        finishWaiting();
        return;
    }
    // The update's reply also answers the group reloads of the boards: only
    // the one tagged with this group is ours.
    if (m_editing && bizrequest::toId(answer.tag) != m_group.summaryBean.id)
        return;
    // Ends the wait before the result is examined, so after a refusal the user can correct the
    // input and apply again.
    finishWaiting();
    if (!answer.ok) {
        CTools::showTip(answer.message.isEmpty()
                ? (m_editing ? QStringLiteral("修改任务组失败") : QStringLiteral("新建任务组失败"))
                : answer.message);
        return;
    }
    CTools::showTip(m_editing ? QStringLiteral("修改任务组成功") : QStringLiteral("新建任务组成功"));
    close();
}

void CNewPlanWidget::finishWaiting()
{
    m_waiting = false;
    ui->apply->setEnabled(true);
}

void CNewPlanWidget::on_cancel_clicked()
{
    close();
}

void CNewPlanWidget::on_btnClose_clicked()
{
    close();
}

// Keeps the end from preceding the start; without a start date the end has no lower limit.
void CNewPlanWidget::on_lineEditStartDate_dateChanged(const QDate &date)
{
    if (date.isValid())
        ui->lineEditEndDate->setMinimumDate(date);
    else
        ui->lineEditEndDate->clearMinimumDate();
}
