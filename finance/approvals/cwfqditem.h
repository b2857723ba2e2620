// CWFQDItem: one filed work-hour record in a member's group of the
// approver's page: its approval number, project and hours, and either the
// pass/refuse box or the approver's decision. A choice is sent at once; the
// row waits (box disabled) until the page hears the service's answer, then
// shows the decision or, when refused, offers the box again.
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>

#include <QWidget>

class CElidedLabel;
class CPushButtonBox;
class DecisionBox;
class QLabel;

class CWFQDItem : public QWidget
{
    Q_OBJECT
public:
    explicit CWFQDItem(QWidget *parent = nullptr);

    void setData(const WorkHourRecord &record);
    const WorkHourRecord &record() const { return m_record; }
    qint64 recordId() const { return m_record.recordId; }

    // The decision was sent and waits for its answer.
    bool isWaiting() const { return m_waiting; }
    // The service took the decision (2 passed, 3 refused).
    void showDecision(int state);
    // The service refused the decision: the box is offered again.
    void restore();

    // The parts tests look at.
    CPushButtonBox *buttonBox() const { return m_box; }
    QLabel *stateLabel() const { return m_state; }

signals:
    // The user chose 2 (pass) or 3 (refuse) for the record.
    void signal_decided(qint64 recordId, int state);

public slots:
    void onControlClicked(int choice);
    void onPushButtonclicked();
    void onRefuseItem();

private:
    void decide(int state);

    WorkHourRecord m_record;
    bool m_waiting = false;
    QLabel *m_code;
    CElidedLabel *m_project;
    QLabel *m_hours;
    DecisionBox *m_decision;
    CPushButtonBox *m_box;
    QLabel *m_state;
};
