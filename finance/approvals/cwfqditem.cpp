/*
 * Shows one work-hour record as a row and turns the approver's choice into a request. A click runs
 * through onControlClicked to decide, which locks the row, sends the request and emits
 * signal_decided. The row does not listen for the answer itself: its owner must call showDecision
 * or restore, and until then m_waiting blocks further choices.
 */
#include <finance/approvals/cwfqditem.h>

#include <data/business/capprovalmanager.h>
#include <finance/approvals/decisionbox.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/controls/cpushbuttonbox.h>

#include <QHBoxLayout>
#include <QLabel>

CWFQDItem::CWFQDItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CWFQDItem"));
    setFixedHeight(50);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        QStringLiteral("QWidget#widget{background:#ffffff;border-top:1px solid rgb(219,219,219);}"
                       "QLabel{font:14px \"微软雅黑\";color:#666666;}"));
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(240, 1, 20, 0);
    row->setSpacing(6);
    auto *caption = new QLabel(QStringLiteral("审批编号："), frame);
    caption->setObjectName(QStringLiteral("label"));
    row->addWidget(caption);
    m_code = new QLabel(frame);
    m_code->setObjectName(QStringLiteral("label_2"));
    m_code->setMinimumWidth(150);
    row->addWidget(m_code);
    m_project = new CElidedLabel(frame);
    m_project->setObjectName(QStringLiteral("label_3"));
    m_project->setMinimumWidth(80);
    row->addWidget(m_project, 1);
    m_hours = new QLabel(frame);
    m_hours->setObjectName(QStringLiteral("label_4"));
    m_hours->setStyleSheet(QStringLiteral("color:#409cf2;"));
    m_hours->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_hours);
    auto *unit = new QLabel(QStringLiteral("小时"), frame);
    unit->setObjectName(QStringLiteral("label_5"));
    row->addWidget(unit);
    row->addSpacing(30);
    m_decision = new DecisionBox(frame);
    m_decision->setObjectName(QStringLiteral("widget_2"));
    m_box = m_decision->box();
    m_state = m_decision->stateLabel();
    row->addWidget(m_decision);

    connect(m_box, &CPushButtonBox::signal_checked, this, &CWFQDItem::onControlClicked);
}

// Can be called again on a row in use, so the same row is refilled in place. Hours appear with up
// to six significant digits and no trailing zeros: 7.5 gives "7.5" and 8 gives "8".
void CWFQDItem::setData(const WorkHourRecord &record)
{
    m_record = record;
    m_code->setText(record.recordCode);
    m_project->setElidedText(record.taskTitle);
    m_hours->setText(QString::number(double(record.manHaur), 'g', 6));
    // Refreshed data may still carry the state from before the choice, so a waiting row takes the
    // new texts but leaves its box and state alone.
    if (m_waiting)
        return;
    // Only the first entry counts; with an empty list the row keeps the state it already shows.
    if (!record.recordTypeList.isEmpty())
        m_decision->showState(record.recordTypeList.first());
}

void CWFQDItem::onControlClicked(int choice)
{
    // Choice 1 passes the record (state 2); every other value refuses it (state 3).
    if (choice == 1)
        onPushButtonclicked();
    else
        onRefuseItem();
}

void CWFQDItem::onPushButtonclicked()
{
    decide(2);
}

void CWFQDItem::onRefuseItem()
{
    decide(3);
}

void CWFQDItem::decide(int state)
{
    // Drops a second choice while the first is unanswered, and any choice on a row that setData
    // has not yet given a record id.
    if (m_waiting || m_record.recordId == 0)
        return;
    m_waiting = true;
    m_box->setEnabled(false);
    CApprovalManager::instance()->requestUpdateRecordType({m_record.recordId}, state);
    emit signal_decided(m_record.recordId, state);
}

// Ends the wait, so later setData calls may change the shown state again.
void CWFQDItem::showDecision(int state)
{
    m_waiting = false;
    m_decision->showState(state);
}

void CWFQDItem::restore()
{
    m_waiting = false;
    m_box->setEnabled(true);
    m_box->show();
    m_state->hide();
}
