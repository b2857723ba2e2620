// CExpenseManager: project bookkeeping and reimbursement claims.
//
// It builds every request of the service's bookkeeping paths: expense
// categories, entries (expenditure, income and contract amounts) booked on a
// project or company with their participants and attachments, the totals,
// the company statistics, the claims built from entries and the approvers of
// those claims. Answers it needs again are cached under the caller's key (a
// project, company or category id); its signals carry that key and the pages
// then read the accessors. It is also the IFileProvider of the attachments
// of the entry whose details were read last.
//
// Kinds: 1 expenditure ("T00003"), 2 income ("T00004"), 3 contract amounts
// ("T00005"); 0 means all kinds or no type filter.
//
// An edited entry reaches the caches only when the service accepted the
// edit; a refused edit leaves the cached entry as it was.
//
// GUI thread only: created on first use there (no lock) and never destroyed;
// requests are issued there and the web service's answers arrive there as
// queued signals. No member is locked. Accessors hand out copies. The code is
// split by concern: cexpensemanager.cpp (categories, entries, statistics,
// attachments), cexpenseclaims.cpp (claims and approvers), cexpenseanswers.cpp
// (the decoded answers the dialogs wait on).
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <data/attachmentupload.h>
#include <data/documents/ifileprovider.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The category ids of one project or company, one set per kind (1, 2, 3).
struct CategoryIdSets
{
    QSet<qint64> kinds[3];
};

class CExpenseManager : public QObject, public IFileProvider
{
    Q_OBJECT
public:
    static CExpenseManager *instance();

    // --- categories, entries, statistics, attachments

    void requestListConsumptionType(qint64 taskId, int kind);
    void requestSaveConsumptionType(qint64 taskId, const QString &name, int kind);
    void requestUpdateConsumptionTypeName(qint64 xmid, qint64 id, const QString &name);
    void requestDeleteConsumptionType(qint64 xmid, qint64 id);
    // Answered to the new-entry dialog through the web service's signal.
    void requestSaveTempAccountRecord(qint64 taskId, int kind);
    // Invalid dates, kind 0 and consumptionId 0 leave their filter out.
    void requestListAccountRecord(
        qint64 taskId, int kind, qint64 consumptionId, const QDate &start, const QDate &end);
    void requestGetAccountRecord(qint64 id);
    // The amount travels with two decimals; the caches take the entry once
    // the service has accepted it (signal_updatezminfo).
    void requestUpdateAccountRecord(const AccountRecordBean &entry);
    void requestDeleteAccountRecord(qint64 xmid, qint64 zmid);
    // Answered to the bookkeeping tab through the web service's signal.
    void requestGetAccountRecordOutline(qint64 taskId);
    void requestListAccountRecordOutline(qint64 taskId);
    void requestAccountOutline(qint64 taskId);
    // The answer's tag is {"id": the entry, "guid"}; nothing is sent without
    // a path.
    void requestUploadLocalArc(const LocalArcUpload &upload);
    // Nothing is sent for an empty id list.
    void requestUploadOnlineArc(qint64 id, const QList<qint64> &arcIds);
    void requestDeleteItemArc(qint64 id, qint64 wjid);

    bool consumptionTypes(qint64 taskId, QList<ConsumptionTypeBean> &out, int kind) const;
    bool consumptionType(qint64 id, ConsumptionTypeBean &out) const;
    // Also makes taskId known to the category cache, so that a category
    // created afterwards is stored and signalled.
    bool hasConsumptionTypeName(qint64 taskId, const QString &name, int kind);
    QString dictionaryCode(int kind) const { return m_typeCodes.value(kind); }
    bool accountRecord(qint64 id, AccountRecordBean &out) const;
    bool projectAccountRecords(qint64 taskId, QList<AccountRecordBean> &out) const;
    QList<AccountRecordBean> companyAccountList(qint64 id) const { return m_companyEntryCache.value(id); }
    bool companyAccountOutline(AccountOutlineBean &out, qint64 id) const;
    // IFileProvider over the attachments of the entry read last.
    bool findFile(qint64 id, DocumentNode &out, bool fromMyFolders) override;
    // Attachments added to the shown entry join that file cache.
    void cacheAttachments(const QList<DocumentRecord> &records);
    // The entry-attachment assistant hands its upload answer on to the
    // upload dialog through this.
    void notifyLocalArcUploaded(const QVariant &tag, const QVariant &reply);

    // --- claims and approvers (cexpenseclaims.cpp)

    // Both dates are required: false, with nothing sent, when either is
    // invalid. The claims to approve leave "tstate" out for state 0 (all).
    bool requestListMyLaunchTrialRecord(qint64 taskId, const QDate &start, const QDate &end, int tstate);
    // asker: 0 keeps the one list of every caller (signal_gettdmysprecord);
    // another number keeps a list of that caller's own, answered through
    // signal_trialRecordsFor, so that two views of the claims to approve
    // (a page and its batch dialog) never show each other's answer.
    bool requestListMyTrialRecord(
        qint64 taskId, const QDate &start, const QDate &end, int tstate, int asker = 0);
    // Answered to the claim records page through the web service's signal;
    // invalid dates are left out.
    void requestListTrialRecord(qint64 taskId, int tstate, const QDate &start, const QDate &end);
    // Answered to the claim dialog through the web service's signal.
    void requestListRecordByExpenditure(qint64 taskId);
    // A claim of the project's entries; the body is their ids as decimal texts.
    void requestSaveTrialRecord(qint64 taskId, const QList<qint64> &entryIds);
    void requestListTrialDetailed(qint64 approvalId);
    void requestUpdateApprovalState(qint64 approvalId);
    // tstate 2 approves, 3 rejects.
    void requestUpdateApprovalTrialState(qint64 taskId, const QList<qint64> &ids, int tstate);
    // trialType 0 work-hour approval, 1 expense-claim approval.
    void requestListTaskTrialMember(qint64 taskId, int trialType);
    void requestEditTaskTrial(qint64 taskId, int trialType, const QList<qint64> &approverIds);

    QList<ApprovalSheetBean> launchedClaims(qint64 taskId) const
    {
        return m_launchedClaimCache.value(taskId);
    }
    bool findLaunchedClaim(ApprovalSheetBean &out, qint64 taskId, qint64 approvalId) const;
    QList<ApprovalSheetBean> claimsToApprove(qint64 taskId) const
    {
        return m_pendingClaimCache.value(taskId);
    }
    // The last list a caller other than 0 asked for, when of that company.
    QList<ApprovalSheetBean> claimsToApprove(qint64 taskId, int asker) const;
    bool trialMembers(TrialMembersBean &out, qint64 taskId) const;

    // Drops every cache: the state right after creation. The program never
    // calls it; tests start each case from it.
    void resetForTesting();

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    void signal_getTaskTrialMember(qlonglong id);
    // The approvers of the company did not come (refused, no answer, no
    // approvers object in the answer); the cached ones stay. The service's
    // text of a refusal, else none.
    void signal_getTaskTrialMemberFailed(qlonglong id, const QString &message);
    void signal_gettdfylxlist(qlonglong tdid);
    void signal_deletetdfylx(qlonglong tdid);
    void signal_getxmzmlist(qlonglong xmid);
    void signal_gettdmyrecord(qlonglong tdid);
    void signal_trialDetailed(const TaskTrialDetailedBo &detail);
    void signal_response_uploadzmlocalfile(const QVariant &tag, const QVariant &reply);
    void signal_updatezminfo(qlonglong xmid, qlonglong zmid);
    void signal_deletezmjl(qlonglong xmid, qlonglong zmid);
    void singal_getzminfo(const TaskAccountBO &entry);
    // An entry's details did not come (refused, no answer, no record in
    // the answer): the entry asked for and the text to show.
    void signal_getzminfoFailed(qlonglong accountId, const QString &message);
    void signal_gettdmysprecord(qlonglong tdid);
    void signal_trialRecordsFor(qlonglong tdid, int asker);
    void signal_sqbxxmzm(qlonglong id);
    // A refused claim: the project, the service's code and its text.
    void signal_sqbxxmzm_failed(qlonglong id, int code, const QString &message);
    void signal_accountlist(qlonglong xmid);
    void signal_accountOutline(qlonglong xmid);
    void signal_updateApproval();
    void signal_editTask(qlonglong tdid);
    // The service refused to replace the approvers: its message.
    void signal_editTaskFailed(qlonglong tdid, const QString &message);
    void signal_plspzm(qlonglong tdid);
    // Every answer to requestUpdateApprovalTrialState: the company, the ids
    // and the state asked for, whether the service took it and, when not,
    // its message.
    void signal_trialStateResult(
        qlonglong tdid, const QList<qint64> &ids, int tstate, bool ok, const QString &message);

    // Answers a dialog waits on, decoded, each with the key the dialog asked
    // with (cexpenseanswers.cpp). ok is false when the service refused; the
    // message is then its text (empty when it gave none) and no record comes.
    // The four of categories and entries also end so, with no text, when
    // their request got no answer at all.
    void signal_categoryAdded(qlonglong projectId, bool ok, const QString &message);
    void signal_categoryRenamed(qlonglong categoryId, bool ok, const QString &message);
    void signal_entrySaved(qlonglong entryId, bool ok, const QString &message);
    void signal_entryDeleted(qlonglong entryId, bool ok, const QString &message);
    // The totals of a project's entries (requestGetAccountRecordOutline).
    void signal_projectTotals(
        qlonglong projectId, bool ok, const AccountOutlineBean &totals, const QString &message);
    // A draft entry for the new-entry dialog (requestSaveTempAccountRecord).
    void signal_draftCreated(
        qlonglong projectId, bool ok, const TaskAccountBO &draft, const QString &message);
    // Local files uploaded to an entry: the upload's guid, the stored files
    // and, per file, what the upload dialog is told (notifyLocalArcUploaded).
    // ok is false too for an answer whose "data" is no list.
    void signal_localAttachmentsAdded(qlonglong entryId, const QVariant &guid, bool ok,
        const QList<DocumentRecord> &records, const QVariantList &results, const QString &message);
    // Drive files attached to an entry (requestUploadOnlineArc); ok when the
    // service took them, whether or not its answer lists them.
    void signal_onlineAttachmentsAdded(
        qlonglong entryId, bool ok, const QList<DocumentRecord> &records, const QString &message);
    void signal_attachmentRemoved(qlonglong entryId, qlonglong fileId, bool ok, const QString &message);
    // Every claim of a project, those without approvers too
    // (requestListTrialRecord).
    void signal_claimRecords(
        qlonglong projectId, bool ok, const QList<ApprovalSheetBean> &claims, const QString &message);
    // The project's expenditure entries not yet claimed
    // (requestListRecordByExpenditure).
    void signal_unclaimedEntries(
        qlonglong projectId, bool ok, const QList<AccountRecordBean> &entries, const QString &message);
    void signal_approvalResubmitted(qlonglong approvalId, bool ok, const QString &message);

protected slots:
    void onResponseGetTaskTrialMember(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditTaskTrialMember(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetTdFylxList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAddTdFylx(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseEditTdFylx(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteTdFylx(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetZmInfo(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateZmInfo(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDeleteZmjl(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetXmZmList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseMyTrialRecord(const QVariant &tag, const QVariantMap &dataMap);
    void onResponsePlspzm(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseTrialDetailed(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseMyLaunchTrialRecord(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseSqbxXmzm(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAccountOutline(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAccountList(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUpdateApproval(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseProjectTotals(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseDraftCreated(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseLocalAttachments(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseOnlineAttachments(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseAttachmentRemoved(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseClaimRecords(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseUnclaimedEntries(const QVariant &tag, const QVariantMap &dataMap);

private:
    CExpenseManager();
    void connectSignals();
    void connectAnswers();
    // The kind (1 to 3) whose type code the category carries; 0 for none.
    int kindOf(const ConsumptionTypeBean &category) const;
    // The claims of a list answer whose three lists are all filled.
    static QList<ApprovalSheetBean> readClaims(const QVariantMap &dataMap);

    QMap<qint64, TrialMembersBean> m_approverCache;
    QMap<qint64, CategoryIdSets> m_categoryIdCache;
    QMap<qint64, ConsumptionTypeBean> m_categoryCache;
    QMap<int, QString> m_typeCodes;
    QMap<qint64, QSet<qint64>> m_projectEntryIdCache;
    QMap<qint64, AccountRecordBean> m_entryCache;
    QMap<qint64, QList<ApprovalSheetBean>> m_launchedClaimCache;
    QMap<qint64, QList<ApprovalSheetBean>> m_pendingClaimCache;
    // asker -> (company, claims) of the callers with a list of their own.
    QMap<int, QPair<qint64, QList<ApprovalSheetBean>>> m_askerClaimCache;
    QMap<qint64, QList<AccountRecordBean>> m_companyEntryCache;
    QMap<qint64, AccountOutlineBean> m_companyOutlineCache;
    QMap<qint64, DocumentNode> m_attachmentCache;
};
