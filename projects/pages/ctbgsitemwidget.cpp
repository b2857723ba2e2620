/*
 * Holds one row's work-hour record and its current hours, and filters each change through
 * enterHours. setRecord loads the row without announcing anything; edits in the field arrive
 * through two connections made in the constructor, and a change that passes both checks is stored
 * before the signal goes out. The day's total is one variable shared by all rows. The row reads it
 * but does not write it, so it must be brought up to date after each accepted change or the next
 * check uses the old sum.
 */
#include "ctbgsitemwidget.h"
#include "ui_ctbgsitemwidget.h"

#include <widgets/ctools.h>

#include <QSignalBlocker>
#include <cmath>

namespace {

float g_workHourDayTotal = 0;

QString stateText(const WorkHourRecord &record)
{
    switch (record.recordType) {
    case 1:
        return QStringLiteral("审批中");
    case 2:
        return QStringLiteral("已通过");
    case 3:
        return QStringLiteral("已驳回");
    default:
        return QStringLiteral("已填写");
    }
}

} // namespace

float workHourDayTotal()
{
    return g_workHourDayTotal;
}

void setWorkHourDayTotal(float hours)
{
    g_workHourDayTotal = hours;
}

CTbgsItemWidget::CTbgsItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CTbgsItemWidget)
{
    ui->setupUi(this);
    ui->spinHours->setRange(0, kDayLimit);
    ui->spinHours->setSingleStep(0.5);
    ui->spinHours->setDecimals(1);
    connect(ui->spinHours, &QDoubleSpinBox::editingFinished, this, &CTbgsItemWidget::onHoursEdited);
    connect(ui->spinHours, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double value) {
        // Arrow steps are whole half hours: take them at once.
        if (!ui->spinHours->hasFocus())
            enterHours(value);
    });
}

CTbgsItemWidget::~CTbgsItemWidget()
{
    delete ui;
}

void CTbgsItemWidget::setRecord(const WorkHourRecord &record)
{
    m_record = record;
    m_hours = record.manHaur;
    {
        // Keeps valueChanged from treating the loaded value as an entry: a stored 1.3 would
        // otherwise go through enterHours and be refused with a tip.
        const QSignalBlocker blocker(ui->spinHours);
        ui->spinHours->setValue(m_hours);
    }
    ui->labelProject->setText(record.taskTitle);
    ui->labelManager->setText(record.taskManagerName.isEmpty()
            ? QString()
            : QStringLiteral("负责人：%1").arg(record.taskManagerName));
    const bool approver = !record.approverPIDList.isEmpty() || !record.approverNameList.isEmpty();
    ui->labelApprovers->setText(
        QStringLiteral("审批人：%1").arg(record.approverNameList.join(QStringLiteral("、"))));
    ui->labelApprovers->setVisible(approver);
    ui->labelNoApprover->setVisible(!approver);
    const bool filed = !record.recordCode.isEmpty();
    ui->widgetFiled->setVisible(filed);
    ui->labelState->setText(QStringLiteral("%1  %2").arg(stateText(record), record.recordCode));
    // An approved day is no longer edited here.
    const bool editable = record.recordType != 2;
    // Only recordType 2 locks the hours; a record in state 1 or 3 keeps its field.
    ui->spinHours->setVisible(editable);
    ui->labelHours->setText(
        editable ? QStringLiteral("小时") : QStringLiteral("%1 小时").arg(m_hours, 0, 'f', 1));
}

float CTbgsItemWidget::hours() const
{
    return float(m_hours);
}

// Puts the current hours into a copy; m_record keeps the hours that were loaded, so record() still
// returns those.
WorkHourRecord CTbgsItemWidget::editedRecord() const
{
    WorkHourRecord record = m_record;
    record.manHaur = float(m_hours);
    return record;
}

bool CTbgsItemWidget::hasApprover() const
{
    // isHidden reads the flag set in setRecord, whereas isVisible would also be false while the
    // parent window is not shown.
    return ui->labelNoApprover->isHidden();
}

bool CTbgsItemWidget::isHoursShown() const
{
    return !ui->spinHours->isHidden();
}

bool CTbgsItemWidget::isSubmittable() const
{
    return hasApprover() && isHoursShown() && m_hours > 0.001;
}

bool CTbgsItemWidget::enterHours(double hours)
{
    QString refusal;
    // Doubling turns half hours into whole numbers: 1.5 gives 3 and passes, 1.3 gives 2.6, which
    // is 0.4 from 3, and is refused.
    if (std::fabs(hours * 2 - std::round(hours * 2)) > 1e-6)
        refusal = QStringLiteral("只能输入0.5的倍数！");
    else if (workHourDayTotal() - m_hours + hours > kDayLimit + 1e-6)
        refusal = QStringLiteral("当日工时数总和不能超过24小时！");
    if (!refusal.isEmpty()) {
        CTools::showTip(refusal);
        const QSignalBlocker blocker(ui->spinHours);
        ui->spinHours->setValue(m_hours);
        return false;
    }
    // Unchanged hours count as accepted but emit nothing, for instance when the field is merely
    // left.
    if (std::fabs(hours - m_hours) < 1e-6)
        return true;
    m_hours = hours;
    {
        const QSignalBlocker blocker(ui->spinHours);
        ui->spinHours->setValue(hours);
    }
    // Sent after m_hours is stored, so a slot that calls hours() gets the new value.
    emit signal_updatexmrgs();
    return true;
}

void CTbgsItemWidget::onHoursEdited()
{
    enterHours(ui->spinHours->value());
}
