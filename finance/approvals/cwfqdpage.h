// CWFQDPage: the approver's work-hour tab ("工时审批" of "我审批的"): for one
// day of the company, the hours members filed for the user's approval, one
// group per member (CWFQDWidget) with the member's records in it, filtered
// by member and state, with the day's totals, month marks on the day
// selector's calendar (days still waiting, days done) and "批量操作", the
// batch dialog of a day (CPLCZWidget).
//
// Nothing is asked while the page is hidden or has no company. Answers are
// shown from the manager's cache once per burst, while the page is shown;
// groups and rows are kept by member and record and refilled in place. A
// pass or refusal shows its decision and tip once the service took it; a
// refused decision brings the row's choice back with the service's message.
// While the batch dialog is open the page does not follow the manager (the
// dialog's day replaces the company's cached day) and asks again when the
// dialog is gone.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <core/records/workhourrecords.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

class CComboBox;
class CDateSelectWidget;
class CListWidget;
class CWFQDItem;
class CWFQDWidget;
class DeferredWork;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

class CWFQDPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CWFQDPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    // The parts tests look at.
    CDateSelectWidget *dateSelector() const { return m_date; }
    CComboBox *memberFilter() const { return m_members; }
    CComboBox *stateFilter() const { return m_states; }
    QPushButton *batchButton() const { return m_batch; }
    CListWidget *listWidget() const { return m_list; }
    QList<CWFQDWidget *> groups() const;
    CWFQDWidget *group(qint64 memberId) const;
    CWFQDItem *row(qint64 recordId) const;
    bool emptyPageShown() const;
    QString dayText() const;
    QString totalText() const;
    QString averageText() const;
    int rebuildCount() const { return m_rebuilds; }
    bool followsManager() const { return m_following; }

public slots:
    void onWFQDWidgetOpen(bool open);
    void on_pushButton_4_clicked();
    void onResponseFindMyApproval(qint64 companyId);
    void onResponseGetMonthApproval(qint64 companyId);
    void onDateChanged();
    void onMonthChanged(const QDate &date);
    void onComboBoxCurrentIndexChanged(int index);
    void on_comboBox_2_currentIndexChanged(int index);
    void onInitApproval();
    void onResponseUpdateRecord();
    void onUpdateRecordResult(
        const QList<qint64> &recordIds, int recordType, bool ok, const QString &message);
    void onRequestFailed(int type, const QVariant &tag, int code);
    void onRowDecided(qint64 recordId, int state);

private:
    void followManager(bool on);
    void queryApprovals();
    void requestMonth(const QDate &month);
    void rebuildList();
    void addMemberGroup(qint64 memberId, const WorkHourRecord &record);
    void updateTotals();
    void settleDecision(const QList<qint64> &recordIds, int recordType, bool ok, const QString &message);

    CDateSelectWidget *m_date;
    QPushButton *m_batch;
    CComboBox *m_members;
    CComboBox *m_states;
    QStackedWidget *m_stack;
    QLabel *m_day;
    QLabel *m_total;
    QLabel *m_average;
    CListWidget *m_list;
    DeferredWork *m_rebuild;
    QMap<qint64, QListWidgetItem *> m_groups;
    QList<qint64> m_offeredMembers;
    // Decisions sent and not yet answered: record id -> the member's name.
    QMap<qint64, QString> m_waiting;
    bool m_following = false;
    int m_rebuilds = 0;
};
