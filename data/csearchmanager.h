// CSearchManager: the global search of the title bar and the search page.
//
// One request returns a few hits of every kind (projects and companies,
// tasks, documents, contacts), one the number of hits per kind, and one per
// kind a fuller list. The manager keeps the last result of each request and
// tells the pages by one signal per request, carrying the search text of that
// request. Each kind keeps only the answer to the text it was asked last: a
// reply to an older text (it may come after a newer one) is dropped without
// signal, so a page never shows the hits of a text the user has left. A
// failed reply (refused, unreadable, or an OK without its data) writes one
// debug line and keeps the previous result; for the text asked last it is
// told by signal_request_refused, and a request that got no answer by
// signal_request_failed, so that a page waiting for that text stops waiting.
//
// GUI thread only: made on first use there (no lock); replies are queued
// there from the web service's thread. Nothing is stored on disk.
#pragma once

#include <core/records/documentrecords.h>
#include <core/records/organisationrecords.h>
#include <core/records/schedulerecords.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A contact hit.
struct SearchContactBean
{
    qint64 personId = 0;
    QString teamId; // read as text
    QString name;
    QString texts;
    QString occupationName;
    QString teamName;
    int dateType = 0;
    qint64 taskId = 0;

    void fromMap(const QVariantMap &map);
};

// A task hit of the quick search; the further entries stay empty.
struct SearchScheduleHit
{
    ScheduleItemBean itemBean;
    QList<ScheduleItemBean> entries;
};

// A task hit of the task search, with its project and plan.
struct SearchTaskRecord
{
    ScheduleItemBean itemBean;
    TaskSummaryBean taskBean;
    ScheduleSummaryBean scheduleSummaryBean;
};

// The quick search; kinds 0 to 3 follow the member order.
struct QuickSearchResult
{
    QList<TaskSummaryBean> projects;
    QList<SearchScheduleHit> tasks;
    QList<DocumentRecord> documents;
    QList<SearchContactBean> contacts;
};

class CSearchManager : public QObject
{
    Q_OBJECT
public:
    static CSearchManager *instance();

    void SearchEngines(const QString &searchStr, int start, int pageSize);
    // An empty text sends nothing: the counts become four zeros at once.
    void SearchEnginesOutline(const QString &searchStr, int start, int pageSize);
    void SearchMyTask(const QString &searchStr, int start, int pageSize);
    void SearchMyScheduleItem(const QString &searchStr, const QList<int> &statuses, int start, int pageSize);
    void SearchMyArc(const QString &searchStr, int arcType, int start, int pageSize);
    void SearchMyContacts(const QString &searchStr, const QList<int> &dateTypes, int start, int pageSize);

    // Empties both lists of one kind, the quick result's and the full
    // search's: 0 projects, 1 tasks, 2 documents, 3 contacts; other kinds do
    // nothing. An answer still out for the kind is dropped when it arrives.
    void clearResults(int kind);

    const QuickSearchResult &quickResult() const { return m_quick; }
    const QList<int> &outlineCounts() const { return m_counts; } // projects, tasks, documents, contacts
    const QList<TaskSummaryBean> &projectResults() const { return m_projects; }
    const QList<SearchTaskRecord> &taskResults() const { return m_tasks; }
    const QList<DocumentRecord> &documentResults() const { return m_documents; }
    const QList<SearchContactBean> &contactResults() const { return m_contacts; }

    // Drops every result: the state right after creation. The program never
    // calls it; tests start each case from it.
    void resetForTesting();

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    // A reply to the text asked last that is not the answer asked for: the
    // service's text where it refused, empty for a reply without its data.
    void signal_request_refused(int type, const QVariant &tag, const QString &message);
    void signal_searchyss(const QVariant &tag);
    void signal_searchqjppsl(const QVariant &tag);
    void signal_searchqjxmtd(const QVariant &tag);
    void signal_searchqjrw(const QVariant &tag);
    void signal_searchqjwd(const QVariant &tag);
    void signal_searchqjlxr(const QVariant &tag);

private slots:
    void onResponseSearchYss(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseSearchQjPpsl(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseSearchQjXmtd(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseSearchQjRw(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseSearchQjWd(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseSearchQjLxr(const QVariant &tag, const QVariantMap &dataMap);

private:
    // The requests, each with the text it was asked last.
    enum Request { Quick, Outline, Projects, Tasks, Documents, Contacts, RequestCount };

    CSearchManager();
    void post(
        Request request, int type, const QString &url, const QString &searchStr, const QVariantMap &headers);
    // False (and the debug line) for a failed reply or one to an older text;
    // a failed reply to the text asked last is told as refused.
    bool accepts(Request request, int type, const QVariant &tag, const QVariantMap &dataMap);

    QuickSearchResult m_quick;
    QList<int> m_counts;
    QList<TaskSummaryBean> m_projects;
    QList<SearchTaskRecord> m_tasks;
    QList<DocumentRecord> m_documents;
    QList<SearchContactBean> m_contacts;
    QString m_asked[RequestCount];
};
