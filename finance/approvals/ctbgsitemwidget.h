// CTbgsItemWidget: one filing row of the work-hour dialog: a project's
// record of the day with its manager, the hours the member books on it, its
// approvers (at most two shown) with each one's state, and the approval
// number once filed. The hours change in steps of 0.5 (the two buttons) or
// by typing; a value that is no multiple of 0.5 or that would lift the
// day's total (workHourDayTotal, kept by the dialog) above 24 hours is
// refused with a tip and the last accepted hours come back. Every check is
// counted in half hours, so no float rounding decides. Each accepted change
// raises signal_updatexmrgs. A record all of whose approvers have yet to
// see it, or that one of them refused, is editable; one in approval or
// passed shows its hours as text.
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>

#include <QWidget>

class CElidedLabel;
class CLabel;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTimer;

// The hours filed on the day the work-hour dialog shows, kept by the dialog
// and read by its rows for the 24-hour limit.
float workHourDayTotal();
void setWorkHourDayTotal(float hours);

class CTbgsItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr float kDayLimit = 24.0f;

    explicit CTbgsItemWidget(QWidget *parent = nullptr);

    void setData(const WorkHourRecord &record);
    const WorkHourRecord &record() const { return m_record; }
    float hours() const;
    bool hasApprover() const;
    bool isEditable() const { return m_editable; }
    // Has an approver, is editable and holds hours.
    bool canSubmit() const;
    // The record with the row's hours.
    WorkHourRecord recordForSubmit() const;
    // Whether a list of approver states leaves the record editable: all
    // unseen (0), or one refused (3); an empty list too.
    static bool editableFor(const QList<int> &states);

    // Enters hours as the user would type them; false, with the tip shown
    // and the field back at the last accepted hours, when refused.
    bool enterHours(double hours);

    // The parts tests look at.
    QDoubleSpinBox *hoursBox() const { return m_box; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *subButton() const { return m_sub; }
    QLabel *approverState(int index) const;
    QWidget *approverBlock(int index) const;

signals:
    void signal_updatexmrgs();

public slots:
    void onBtnAddClicked();
    void onBtnSubClicked();
    void onEditingFinished();
    void onTimer();

private:
    void showApprovers();
    void applyRecordTypes();
    void applyEditable(const QList<int> &states);
    void showApproverStates(const QList<int> &states);
    void showApproverState(QLabel *label, int state);
    void showHours(int halfHours);
    // Accepts a value in half hours, or refuses it; `checkDay` tests the
    // day's total.
    bool acceptHalfHours(int halfHours, bool checkDay);

    WorkHourRecord m_record;
    int m_halfHours = 0;
    bool m_editable = true;
    QTimer *m_timer;
    QWidget *m_codeBar;
    QLabel *m_code;
    CElidedLabel *m_project;
    QLabel *m_manager;
    QPushButton *m_sub;
    QDoubleSpinBox *m_box;
    QPushButton *m_add;
    QWidget *m_readOnly;
    QLabel *m_hoursText;
    QWidget *m_approver[2];
    CLabel *m_approverAvatar[2];
    CElidedLabel *m_approverName[2];
    QLabel *m_approverState[2];
    QLabel *m_noApprover;
};
