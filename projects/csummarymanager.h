// CSummaryManager: the one data manager of task groups (summaries) and tasks
// (items). Pages call its request operations; each reply reaches a slot of
// the manager, which updates the caches and emits one of its signals; the
// pages then read the caches through the lookups.
//
// Caches: the cached groups with their tasks and member relations (by group
// id), the attachments of tasks (by document id; a task id also keys the
// task's root node), the evaluations (by action id and by task), the user's
// own task lists and counters, the ids whose open check answers by tip, and
// the draft of the task editor.
//
// Requests carry their keys as HTTP headers in decimal text, the user's
// token as "proxyUserToken" and a tag that tells the reply what it answers.
// A failed reply writes a debug line and changes nothing; task updates and
// status changes report a failure by signal, the list requests announce it
// with signal_response_listfailed, and the open check of a task answers every
// request with signal_response_isgointorw.
//
// No widget: tips and the cannot-open notice go through datahooks, which the
// program fills.
//
// Threads: the manager is made on first use on the GUI thread and lives
// there; the web service's replies reach its slots queued. The caches are
// GUI-thread only and take no lock.
#pragma once

#include <core/records/activityrecords.h>
#include <core/records/documentrecords.h>
#include <core/records/schedulerecords.h>
#include <core/records/taskbo.h>
#include <data/attachmentupload.h>
#include <data/changeorder.h>
#include <data/documents/ifileprovider.h>
#include <data/idataprovider.h>
#include <data/offthreadreader.h>
#include <projects/logcategories.h>
#include <projects/taskanswer.h>
#include <projects/taskdrafts.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QVariantMap>

#include <vector>

class CSummaryManager : public QObject, public IDataProvider, public IFileProvider
{
    Q_OBJECT
    Q_INTERFACES(IDataProvider)
public:
    static constexpr int kMyTasks = 0;
    static constexpr int kMyManagedTasks = 1;

    // Owner kinds of task groups, and the resource type tasks are sent with.
    static constexpr int kProjectOwner = 10010001;
    static constexpr int kCompanyOwner = 40010001;
    static constexpr int kTaskResourceType = 40020001;

    // Codes of signal_response_isgointorw: 0 allowed; 1 and 2 the task is
    // gone; 3 the user left the project; 4 the user left the task; 5 the
    // project is finished; 6 it is stopped; kCheckFailed the check itself
    // failed (an error answer or no answer at all).
    static constexpr int kCheckFailed = -1;

    // The picture of the notices that name a person to contact.
    static const QString &contactNoticeStyle();

    static CSummaryManager *instance();

    // --- task groups
    void findAllBoListByResource(int resourceType, qint64 resourceId, const SummaryListFilter &filter);
    void findSummaryList(qint64 projectId, int resourceType);
    // A new group (answered by the web service's signal_response_createSummary,
    // tag 0) or an edited one (signal_response_updaterwjh, tag the group's
    // id); summarychanges.cpp.
    void saveGroup(const TaskGroupDraft &group);
    // The filter is not sent; start and pageSize only when one is not 0.
    void findBoListByTask(
        int resourceType, qint64 projectId, const SummaryListFilter &filter, int start, int pageSize);
    void findSummaryBo(qint64 summaryId);
    void updateSummary(const ScheduleSummaryBean &summary);
    void deleteSummary(qint64 summaryId);
    void changeSummaryOrder(qint64 sourceId, qint64 targetId);

    // --- tasks
    void findItemListBySummary(
        int resourceType, qint64 summaryId, const SummaryListFilter &filter, int start, int pageSize);
    void findItemBo(qint64 itemId);
    // tag: what the reply carries; the task id when null. A page that waits
    // for this very answer gives a tag of its own ({"id": task id, ...}), as
    // a task's fetch answers with the same kind and the task id.
    void updateItem(const ScheduleItemBean &item, const QVariant &tag = QVariant());
    // The task dialog's saves (summarychanges.cpp): an empty task made as the
    // dialog opens, answered with the tag it returns ({"resourceId", "serial"},
    // its own for every empty task), a new task, answered with the group's id
    // as tag, and a task's fields, answered with `tag`.
    QVariant addEmptyItem(qint64 groupId);
    void createItem(const TaskDraft &task);
    void saveItem(qint64 taskId, const TaskDraft &task, const QVariant &tag);
    void updateItemStatus(qint64 summaryId, qint64 itemId, int status);
    void changeItemOrder(qint64 sourceId, qint64 targetId, qint64 targetSummaryId);
    void copyItem(qint64 itemId, qint64 targetSummaryId);
    void deleteItem(qint64 itemId);
    // With showTip a refusal is told by a tip instead of the notice.
    void isGetIntoItem(qint64 itemId, bool showTip);

    // --- my tasks; answered by signal_response_wdrwlist(kind) and
    // signal_response_getwdrwstjxx.
    void findMyItemList(const MyItemQuery &query);
    void findMyManageItemList(const MyItemQuery &query);
    void findMyItemStatistics(qint64 taskId, qint64 taskTeamId, int status, int timeType);

    // --- attachments and evaluations
    // The answer's tag is the upload's guid; nothing is sent without a path.
    void uploadLocalArc(const LocalArcUpload &upload);
    void uploadOnlineArc(qint64 itemId, const QList<qint64> &documentIds);
    void findArcSummarys(qint64 itemId);
    void deleteItemArc(qint64 documentId);
    void estimateItem(qint64 itemId, const QString &text, const QList<qint64> &personIds);
    void findActionList(qint64 itemId);
    void updateActionItem(qint64 actionId, const QString &text, const QList<qint64> &personIds);
    void deleteActionItem(qint64 actionId);

    // --- lookups, on cached data only
    bool findItem(qint64 summaryId, ScheduleSummaryBo &out) const;
    bool containsItem(qint64 itemId, ScheduleItemBean &out) const;
    QList<ScheduleSummaryBean> summariesOfProject(qint64 projectId) const;
    QList<ScheduleItemBean> summaryItems(qint64 summaryId, ScheduleSummaryBean &summary) const;
    // The cached group and task themselves, without a copy, for callers that
    // walk every task (a plan may hold 100,000): null when not cached. The
    // pointer holds until the next reply or change reaches the manager, so
    // read it at once and never keep it. A group's tasks are in id order,
    // the order summaryItems gives.
    const ScheduleSummaryBo *cachedGroup(qint64 summaryId) const;
    const ScheduleItemBean *cachedItem(qint64 itemId) const;
    QList<ScheduleItemBean> myTasks(int kind) const;
    const MyTaskCountBean &myTaskStatistics() const { return m_myItemStatistics; }
    bool findAction(qint64 actionId, ActionBean &out) const;
    QList<ActionBean> actionsOfItem(qint64 itemId) const;
    QList<DocumentNode> itemArcs(qint64 itemId) const;
    QList<DocumentNode> itemOnlineArcs(qint64 itemId) const { return itemArcs(itemId); }
    int listState() const { return m_summaryTotal; }
    ScheduleItemBean *draftItem() { return &m_draftTask; }
    void setDraftItem(const ScheduleItemBean &item) { m_draftTask = item; }
    // IFileProvider: the attachment node of a document id; the bool is not
    // consulted.
    bool findFile(qint64 documentId, DocumentNode &out, bool unused) override;
    // IDataProvider: no tree is fed from this manager.
    void fillItem(qint64 id, QVariantMap &item) override;
    void appendItems(QVariantList &items) override;
    QList<qint64> tipItemIds() const { return m_tipItemIds; }

    // Empties every cache: the state right after creation (tests).
    void resetForTesting();

signals:
    void signal_response_addrwjh(qlonglong summaryId);
    void signal_response_getrwjhlist(qlonglong resourceId);
    void signal_response_getrwlist(qlonglong summaryId);
    void signal_response_wdrwlist(int kind);
    void signal_response_getwdrwstjxx();
    void signal_response_addrwitem(qlonglong summaryId, qlonglong itemId);
    void signal_response_deleterwjh(qlonglong summaryId);
    void signal_response_updaterwjh(qlonglong summaryId);
    void signal_response_deleterwitem(qlonglong itemId);
    void signal_response_updaterwitem(qlonglong summaryId, qlonglong itemId, bool ok);
    void signal_response_estimateTask(qlonglong itemId, qlonglong actionId);
    void signal_response_updateEstimateTask(qlonglong itemId, qlonglong actionId);
    void signal_response_findEstimate(qlonglong itemId);
    void signal_response_deleteEstimateTask(qlonglong actionId);
    void signal_response_uploaddoc(const QVariant &tag, const QVariant &files);
    void signal_response_deleteArcItem(qlonglong documentId);
    void signal_response_addrwfjs(qlonglong itemId);
    // Every answer to uploadOnlineArc: whether the service took the files
    // and, when not, its text (empty when it gave none).
    void signal_onlineArcResult(qlonglong itemId, bool ok, const QString &message);
    void signal_response_isgointorw(qlonglong itemId, int code);
    void signal_response_getrwjhinfo(qlonglong summaryId, int code);
    // A list request failed (or its answer held no list): the operation's
    // name ("findAllBoListByResource", "findBoListByTask",
    // "findItemListBySummary", "findMyItemList", "findMyManageItemList") and
    // its key (the resource, project or group id; the kind for my tasks).
    void signal_response_listfailed(const QString &request, qlonglong key);
    // Every answer to a change a page waits on (a group made, saved or
    // deleted; a task made, saved, copied or deleted; a comment given),
    // emitted after the manager's own handling of it, and the end of such a
    // request that got no answer at all.
    void signal_taskAnswer(const TaskAnswer &answer);

private slots:
    void onResponseCreateSummary(const QVariant &tag, const QVariantMap &reply);
    void onResponseGetRwjhListEx(const QVariant &tag, const QVariantMap &reply);
    void onResponseGetRwjhList(const QVariant &tag, const QVariantMap &reply);
    void onResponseUpdateSummary(const QVariant &tag, const QVariantMap &reply);
    void onResponseDeleteSummary(const QVariant &tag, const QVariantMap &reply);
    void onResponseChangeOrder(const QVariant &tag, const QVariantMap &reply);

    void onResponseGetRwList(const QVariant &tag, const QVariantMap &reply);
    void onResponseCreateSummaryItem(const QVariant &tag, const QVariantMap &reply);
    void onResponseUpdateSummaryItem(const QVariant &tag, const QVariantMap &reply);
    void onResponseUpdateRwZt(const QVariant &tag, const QVariantMap &reply);
    void onResponseCopySummaryItem(const QVariant &tag, const QVariantMap &reply);
    void onResponseDeleteSummaryItem(const QVariant &tag, const QVariantMap &reply);
    void onResponseIsGoIntoRw(const QVariant &tag, const QVariantMap &reply);

    void onResponseGetMySummary(const QVariant &tag, const QVariantMap &reply);
    void onResponseGetMyZXSummary(const QVariant &tag, const QVariantMap &reply);
    void onResponseGetWdrwsTjxx(const QVariant &tag, const QVariantMap &reply);

    void onResponseUploadDoc(const QVariant &tag, const QVariantMap &reply);
    void onResponseSendOnLineFile(const QVariant &tag, const QVariantMap &reply);
    void onResponseGetDocument(const QVariant &tag, const QVariantMap &reply);
    void onResponseDeleteArcItem(const QVariant &tag, const QVariantMap &reply);
    void onResponseEstimateTask(const QVariant &tag, const QVariantMap &reply);
    void onResponseFindEstimate(const QVariant &tag, const QVariantMap &reply);
    void onResponseUpdateEstimateTask(const QVariant &tag, const QVariantMap &reply);
    void onResponseDeleteEstimateTask(const QVariant &tag, const QVariantMap &reply);
    // A request that got no answer at all (network failure, time-out).
    void onRequestFailed(int type, const QVariant &tag, int code);

private:
    CSummaryManager();
    void connectSignals();
    // The answer of a change a page may wait on (see signal_taskAnswer).
    static bool isAwaitedChange(int kind);
    void answerChange(int kind, const QVariant &tag, const QVariantMap &reply);

    // A group with its tasks and members ({"summaryBean", "itemList",
    // "memberList"}); numbered sets each task's orderNo to its place. The
    // members listed are added to `members`. Pure: runs on the reader's worker.
    static ScheduleSummaryBo readSummaryBo(
        const QVariantMap &entry, bool numbered, QList<ItemMemberBean> &members);
    // A plan's groups as its reply lists them, read away from the caches.
    struct ReadPlan
    {
        QList<ScheduleSummaryBo> groups;
        QList<ItemMemberBean> members;
        QVariantMap reply; // the reply read, when it was read on the worker
    };
    static ReadPlan readPlan(const QVariant &data);
    static int planTaskCount(const QVariant &data);
    // The plan read replaces the cached groups (keeping what was written
    // after it was asked), and the groups replaced, the plan's leftovers
    // and the reply are let go of on a worker.
    void takePlan(qint64 resourceId, quint64 asked, ReadPlan &plan);
    static void releaseReply(QVariantMap reply);
    void cacheMembers(const QList<ItemMemberBean> &members);
    // The group id whose task map holds the task (ascending group id), or -1.
    qint64 summaryOfItem(qint64 itemId) const;
    void storeAttachment(const QVariantMap &entry);
    void refuseOpen(
        qint64 itemId, int code, const QString &text, const QString &tipText, const TaskSummaryBean &project);
    void readMyItemPage(const QVariant &tag, const QVariantMap &reply, QList<ScheduleItemBean> &list,
        QSet<qint64> &ids, const char *repeatText, int kind);
    // The answer of a list request that failed or held no list.
    void announceListFailure(int type, const QVariant &tag);
    void answerFailedCheck(qint64 itemId);

    // A list asked for before an update or a removal was answered may
    // arrive after it and still carry the group or task from before (a bar
    // moved on the chart while its plan was reloading, a deleted task back).
    // Each list request carries the moment it was asked (m_changes); a list
    // then keeps the cached copy of what was written after it was asked, and
    // leaves out what was removed since (false: leave the listed one out).
    bool keepNewerGroup(ScheduleSummaryBean &listed, const QMap<qint64, ScheduleSummaryBo> &before,
        quint64 askedAtSequence) const;
    bool keepNewerItem(
        ScheduleItemBean &listed, const ScheduleSummaryBo *cachedGroup, quint64 askedAtSequence) const;
    // The kinds of records whose changes m_changes keeps apart.
    static constexpr int kGroupChange = 0;
    static constexpr int kItemChange = 1;

    // The group that holds a task (the end when none): looked up where the
    // task was last written or found and checked there, else searched for in
    // every group. After a list replaced the groups, every cached task is
    // noted once (a task listed twice, as after a move whose old group still
    // lists it, is found where it was written last).
    // The task itself comes with it (null when none): one search of the
    // group's tasks finds both.
    QMap<qint64, ScheduleSummaryBo>::const_iterator groupHolding(
        qint64 itemId, const ScheduleItemBean **item = nullptr) const;
    void noteGroupOfItem(qint64 itemId, qint64 groupId);

    // The groups, read freely; every change goes through writeGroups(),
    // which drops the index of tasks by id (it points into these maps, and
    // a change may copy a group's tasks to new places).
    QMap<qint64, ScheduleSummaryBo> &writeGroups();
    // Indexes every cached task by id as groupHolding finds it (noting the
    // group of each task again first when the notes are stale).
    void indexItems() const;

    QMap<qint64, ScheduleSummaryBo> m_summaryMap;
    // Where each task was last found (a hint: groupHolding checks it).
    mutable QHash<qint64, qint64> m_groupOfItem;
    mutable bool m_groupOfItemStale = true;
    // Every cached task by id, while no change came since it was made: a
    // look-up of a task is then one binary search, whatever the plan's size.
    // After a change the tasks are searched in their groups until as many
    // look-ups as an eighth of the tasks came, then indexed again: a page
    // that reads one task after each change does not index the plan each
    // time, a page that walks every task does once. One array sorted by id
    // rather than a hash: made with one allocation and freed with one, not
    // one node per task (at 100,000 tasks the nodes' allocation and freeing,
    // cold in the cache, cost most of a walk over every task).
    struct IndexedItem
    {
        qint64 id;
        const ScheduleItemBean *item;
    };
    mutable std::vector<IndexedItem> m_itemAt;
    mutable bool m_itemAtValid = false;
    mutable int m_lookupsUnindexed = 0;
    int m_summaryTotal = 0;
    QMap<qint64, DocumentNode> m_arcMap;
    QMap<qint64, ActionBean> m_actionMap;
    QMap<qint64, QList<ActionBean>> m_itemActionMap;
    QList<ScheduleItemBean> m_myItemList;
    QSet<qint64> m_myItemIds;
    QList<ScheduleItemBean> m_myManageItemList;
    QSet<qint64> m_myManageItemIds;
    QList<qint64> m_tipItemIds;
    MyTaskCountBean m_myItemStatistics;
    ScheduleItemBean m_draftTask;
    // Never reset: an empty task asked for in an earlier session must not
    // answer one asked for now.
    quint64 m_emptyItemSerial = 0;
    ChangeOrder m_changes;
    static constexpr qint64 kPlanKey = 0;
    OffThreadReader m_planReader {this};
};
