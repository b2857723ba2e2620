// CApprovalManager: filing work hours against a project or company, and
// approving them.
//
// It sends the seven work-hour requests of the service's member paths. Four
// answers are cached under the caller's key (the request's tag, a project or
// company id): the records the user submitted, the page of records awaiting
// the user's approval, the records of a month to approve and the days of a
// month that hold records. A page connects to the manager's signal, sends
// with its key and, on the signal carrying that key, reads the accessor.
// Approving or rejecting only signals completion; the filing and the records
// of a day are answered, decoded, to the dialog that asked
// (signal_taskRecordEdited, signal_dayRecords).
//
// GUI thread only: created on first use there (no lock) and never destroyed;
// requests are issued there and the web service's answers arrive there as
// queued signals. No member is locked. Accessors hand out copies.
#pragma once

#include <core/records/workhourrecords.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The filters of a list of work-hour approvals: the company, and what the
// page narrows it to. Unset filters are not sent.
struct ApprovalQuery
{
    qint64 companyId = 0; // "taskId"; the key of the answer
    QDate day; // "attendanceStr": the records of one day
    QDate from; // "startTime" and "endTime": the records of a range of days
    QDate to;
    int recordType = 0; // a state; 0 for every state
    qint64 memberId = 0; // "memberPid": one member's records; 0 for all
};

class CApprovalManager : public QObject
{
    Q_OBJECT
public:
    static CApprovalManager *instance();

    // attendanceStr: the day as "yyyy-MM-ddT00:00:00.000+0800". Each entry
    // goes out with its hours and the days of its three dates; false, with
    // nothing sent, when an entry's date is missing (the service cannot file
    // hours on no day).
    bool requestEditTaskRecord(
        qint64 taskId, const QString &attendanceStr, const QList<WorkHourEntry> &entries);
    void requestGetTaskRecordDates(qint64 taskId, int year, int month);
    // The records of one day, answered by signal_dayRecords with the owner
    // and the day (its tag names them too: pageTagOwner, pageTagDay), so that
    // a page of another day is told apart.
    void requestFindPageTaskRecord(qint64 taskId, const QString &attendanceStr, int isApproval);
    static qint64 pageTagOwner(const QVariant &tag);
    static QString pageTagDay(const QVariant &tag);
    // The query's filters go as headers with "start" and "pageSize"; the
    // answer is kept under the query's company.
    void requestFindPageMyApproval(const ApprovalQuery &query, int start, int pageSize);
    void requestFindPageMyInitiateApproval(const ApprovalQuery &query, int start, int pageSize);
    void requestGetMyApprovalDates(qint64 taskId, int year, int month);
    // recordType 2 approves, 3 rejects every listed record.
    void requestUpdateRecordType(const QList<qint64> &recordIds, int recordType);

    bool approvalPage(qint64 key, WorkHourPage &out) const;
    QList<WorkHourRecord> initiatedApprovals(qint64 key) const { return m_initiatedApprovals.value(key); }
    QList<WorkHourRecord> monthApprovals(qint64 key) const { return m_monthApprovals.value(key); }
    QList<QDate> taskRecordDates(qint64 key) const { return m_taskRecordDates.value(key); }

    // Drops every cache: the state right after creation. The program never
    // calls it; tests start each case from it.
    void resetForTesting();

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    void signal_findMyInitiateApproval(qint64 id);
    // The approvals page of a company came, the answer to the latest request
    // for it (an earlier request's late answer is dropped).
    void signal_findMyApproval(qint64 id);
    void signal_getMonthApproval(qint64 id);
    void signal_getTaskRecordDates(qint64 id);
    void signal_updateRecord();
    // The records of a day (requestFindPageTaskRecord): the owner and the
    // day's text asked for; ok false with the service's text (empty when it
    // gave none) for a refusal.
    void signal_dayRecords(
        qint64 ownerId, const QString &day, bool ok, const WorkHourPage &page, const QString &message);
    // Every answer to requestEditTaskRecord, likewise.
    void signal_taskRecordEdited(qint64 ownerId, bool ok, const QString &message);
    // Every answer to requestUpdateRecordType: the records and the state
    // asked for, whether the service took it and, when not, its message.
    void signal_updateRecordResult(
        const QList<qint64> &recordIds, int recordType, bool ok, const QString &message);

protected slots:
    void onResponseFindMyInitiateApproval(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseFindMyApproval(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetMonthApproval(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetTaskRecordDates(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateRecord(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDayRecords(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditTaskRecord(const QVariant &tag, const QVariantMap &dataMap);

private:
    CApprovalManager() = default;
    void connectSignals();

    QMap<qint64, QList<WorkHourRecord>> m_initiatedApprovals;
    QMap<qint64, WorkHourPage> m_approvalPages;
    // The number of the latest approvals request of each company: the
    // answers of earlier ones (another day, other filters) may arrive after
    // it and are not that company's page any more.
    QMap<qint64, quint64> m_latestApprovalRequest;
    quint64 m_approvalRequests = 0;
    QMap<qint64, QList<WorkHourRecord>> m_monthApprovals; // at most one key
    QMap<qint64, QList<QDate>> m_taskRecordDates; // at most one key
};
