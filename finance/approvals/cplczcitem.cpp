/*
 * Shows one record as a line and decides whether that record can still be acted on. setRecord()
 * fills the labels and keeps a copy of the record, from which approvableRecordId() answers; the
 * rule itself sits in the static approvableId(), so that CPLCZItem can apply it to records that
 * have no line widget.
 */
#include <finance/approvals/cplczcitem.h>

#include <finance/approvals/approvalstates.h>
#include <widgets/controls/celidedlabel.h>

#include <QHBoxLayout>
#include <QLabel>

CPLCZCItem::CPLCZCItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CPLCZCItem"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(40, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget_11"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        QStringLiteral("QWidget#widget_11{background:#ffffff;border-top:1px solid rgb(219,219,219);}"
                       "QLabel{font:14px \"微软雅黑\";color:#666666;}"));
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 1, 40, 1);
    row->setSpacing(6);
    auto *caption = new QLabel(QStringLiteral("审批编号："), frame);
    caption->setObjectName(QStringLiteral("label"));
    row->addWidget(caption);
    m_code = new QLabel(frame);
    m_code->setObjectName(QStringLiteral("label_2"));
    row->addWidget(m_code, 1);
    row->addSpacing(50);
    // A project's name is typed by people: shown as written, cut to the
    // column with the whole name as tool tip.
    m_project = new CElidedLabel(frame);
    m_project->setObjectName(QStringLiteral("label_5"));
    m_project->setFixedWidth(80);
    row->addWidget(m_project);
    m_hours = new QLabel(frame);
    m_hours->setObjectName(QStringLiteral("label_6"));
    m_hours->setAlignment(Qt::AlignCenter);
    m_hours->setStyleSheet(QStringLiteral("color:#409cf2;"));
    row->addWidget(m_hours);
    auto *unit = new QLabel(QStringLiteral("小时"), frame);
    unit->setObjectName(QStringLiteral("label_7"));
    row->addWidget(unit);
}

void CPLCZCItem::setRecord(const WorkHourRecord &record)
{
    m_record = record;
    m_code->setText(record.recordCode);
    // Six significant digits without trailing zeros: 7.5 shows as "7.5" and 8.0 as "8".
    m_hours->setText(QString::number(double(record.manHaur), 'g', 6));
    m_project->setElidedText(record.taskTitle);
}

qint64 CPLCZCItem::approvableRecordId() const
{
    return approvableId(m_record);
}

// Only the first entry of the state list counts. An empty list is treated like a decided record:
// both give 0, which callers take as "nothing to send", so 0 can't serve as a real record id here.
qint64 CPLCZCItem::approvableId(const WorkHourRecord &record)
{
    if (record.recordTypeList.isEmpty() || !approvalstates::isPending(record.recordTypeList.first()))
        return 0;
    return record.recordId;
}
