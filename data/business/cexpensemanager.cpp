/*
 * Sends the bookkeeping requests for expense categories, entries, statistics and attachments, and
 * turns their answers into cached records and signals. Each request posts with a tag that holds
 * the caller's key, and the matching onResponse slot reads that tag back to know which project,
 * category or entry the answer concerns. Successful answers update the maps first and emit
 * afterwards, so a page that reacts to a signal can read the accessors straight away. Projects map
 * to sets of ids while the records sit in separate maps keyed by their own id, so list accessors
 * join the two.
 */
#include "cexpensemanager.h"

#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/business/businessrequest.h>
#include <data/business/expensereply.h>
#include <data/cachecopy.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>

using bizrequest::tagId;
using datarequest::number;
using expensereply::logFailure;
using expensereply::replyData;

namespace {

// Header name for the type code; the request builders leave it out when the kind is 0.
const QString kStrTypeKey = QStringLiteral("strType");
// These two keys appear in request tags, and the slots read them back as the literals "xmid" and
// "zmid", so both spellings must change together.
const QString kXmidKey = QStringLiteral("xmid");
const QString kZmidKey = QStringLiteral("zmid");
// The edited entry travels with its answer, to be cached once accepted.
const QString kEntryKey = QStringLiteral("entry");

} // namespace

// Creates the manager on the first call and returns the same object afterwards. The two callbacks
// handed to join need no capture because the pointer is static.
CExpenseManager *CExpenseManager::instance()
{
    static CExpenseManager *manager = nullptr;
    if (!manager) {
        manager = new CExpenseManager;
        // Connected only after the pointer is set, so anything that calls instance() during the
        // wiring gets this object instead of starting a second one.
        manager->connectSignals();
        processobjects::join(
            "CExpenseManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                // Without this reset the next instance() call would return a deleted object; with
                // it, that call builds a new manager.
                manager = nullptr;
            });
    }
    return manager;
}

// Registers the record types under their names, which Qt needs to carry them as arguments of
// queued signals, and fills the kind table.
CExpenseManager::CExpenseManager()
{
    qRegisterMetaType<TaskAccountBO>("TaskAccountBO");
    qRegisterMetaType<TaskTrialDetailedBo>("TaskTrialDetailedBo");
    qRegisterMetaType<AccountRecordBean>("AccountRecordBean");
    // The table is read both ways: dictionaryCode turns a kind into its code for requests, and
    // kindOf searches it for the code an answer carries. A new kind also needs the 1 to 3 loops
    // and the size of CategoryIdSets::kinds changed.
    m_typeCodes.insert(1, QStringLiteral("T00003"));
    m_typeCodes.insert(2, QStringLiteral("T00004"));
    m_typeCodes.insert(3, QStringLiteral("T00005"));
}

// Must run once per manager, as instance() does: Qt does not merge repeated connections, so a
// second run would handle each answer twice.
void CExpenseManager::connectSignals()
{
    CWebService *s = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Expenses));
    // Requests that got no answer at all end the waits of those who asked.
    connect(this, &CExpenseManager::signal_request_failed, this, [this](int type, const QVariant &tag, int) {
        // Only the entry details and the approval result carry this text; the other branches pass
        // an empty message.
        const QString lost = QStringLiteral("网络异常，请稍后重试");
        // Each branch must unpack the tag in the form its request posted: a plain id for entry
        // details, a map with "id" or "zmid" for edits and deletions. A kind without a branch,
        // such as deleteTdFylx, gets no signal of its own here.
        if (type == MethodType_getZmInfo) {
            emit signal_getzminfoFailed(readerutil::toInt64(tag), lost);
        } else if (type == MethodType_addTdFylx) {
            emit signal_categoryAdded(bizrequest::toId(tag), false, QString());
        } else if (type == MethodType_editTdFylx) {
            emit signal_categoryRenamed(tagId(tag, "id"), false, QString());
        } else if (type == MethodType_updateZmInfo) {
            emit signal_entrySaved(tagId(tag, "zmid"), false, QString());
        } else if (type == MethodType_deleteZmjl) {
            emit signal_entryDeleted(tagId(tag, "zmid"), false, QString());
        } else if (type == MethodType_TaskTrialMember) {
            emit signal_getTaskTrialMemberFailed(readerutil::toInt64(tag), QString());
        } else if (type == MethodType_UpdateTrialState) {
            // The tag holds the whole question, so the result can name the company, the ids and
            // the state asked for although no answer came.
            const QVariantMap asked = tag.toMap();
            QList<qint64> ids;
            for (const QVariant &id : asked.value(QStringLiteral("ids")).toList())
                ids.append(readerutil::toInt64(id));
            emit signal_trialStateResult(readerutil::toInt64(asked.value(kTaskIdKey)), ids,
                asked.value(QStringLiteral("tstate")).toInt(), false, lost);
        }
    });
    connect(s, &CWebService::signal_response_tasktrialmember, this,
        &CExpenseManager::onResponseGetTaskTrialMember);
    connect(s, &CWebService::signal_response_edittrialmember, this,
        &CExpenseManager::onResponseEditTaskTrialMember);
    connect(s, &CWebService::signal_response_gettdfylxlist, this, &CExpenseManager::onResponseGetTdFylxList);
    connect(s, &CWebService::signal_response_addtdfylx, this, &CExpenseManager::onResponseAddTdFylx);
    connect(s, &CWebService::signal_response_edittdfylx, this, &CExpenseManager::onResponseEditTdFylx);
    connect(s, &CWebService::signal_response_deletetdfylx, this, &CExpenseManager::onResponseDeleteTdFylx);
    connect(s, &CWebService::signal_response_updatezminfo, this, &CExpenseManager::onResponseUpdateZmInfo);
    connect(s, &CWebService::signal_response_deletezmjl, this, &CExpenseManager::onResponseDeleteZmjl);
    connect(s, &CWebService::signal_response_getzminfo, this, &CExpenseManager::onResponseGetZmInfo);
    connect(s, &CWebService::signal_response_getxmzmlist, this, &CExpenseManager::onResponseGetXmZmList);
    connect(s, &CWebService::signal_response_mylaunchtrialrecord, this,
        &CExpenseManager::onResponseMyLaunchTrialRecord);
    connect(s, &CWebService::signal_response_mytrialrecord, this, &CExpenseManager::onResponseMyTrialRecord);
    connect(s, &CWebService::signal_response_plspzm, this, &CExpenseManager::onResponsePlspzm);
    connect(s, &CWebService::signal_response_trialdetailed, this, &CExpenseManager::onResponseTrialDetailed);
    connect(s, &CWebService::signal_response_sqbxxmzm, this, &CExpenseManager::onResponseSqbxXmzm);
    connect(
        s, &CWebService::signal_response_accountOutline, this, &CExpenseManager::onResponseAccountOutline);
    connect(s, &CWebService::signal_response_accountList, this, &CExpenseManager::onResponseAccountList);
    connect(
        s, &CWebService::signal_response_updateApproval, this, &CExpenseManager::onResponseUpdateApproval);
    connectAnswers();
}

// Empties the record caches but leaves m_typeCodes alone: only the constructor fills it, and
// without it kindOf and dictionaryCode would stop working.
void CExpenseManager::resetForTesting()
{
    m_approverCache.clear();
    m_categoryIdCache.clear();
    m_categoryCache.clear();
    m_projectEntryIdCache.clear();
    m_entryCache.clear();
    m_launchedClaimCache.clear();
    m_pendingClaimCache.clear();
    m_askerClaimCache.clear();
    m_companyEntryCache.clear();
    m_companyOutlineCache.clear();
    m_attachmentCache.clear();
}

// Compares the category's code with the table entry of each kind. For example, "T00004" matches at
// kind 2, which callers store in kinds[1]. Callers must test for 0 before indexing, since kind - 1
// would then be -1.
int CExpenseManager::kindOf(const ConsumptionTypeBean &category) const
{
    for (int kind = 1; kind <= 3; ++kind) {
        if (category.strType == m_typeCodes.value(kind))
            return kind;
    }
    return 0;
}

// --- categories

void CExpenseManager::requestListConsumptionType(qint64 taskId, int kind)
{
    // The plain taskId is the tag, and onResponseGetTdFylxList uses it as the cache key. The kind
    // is not in the tag.
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    if (kind != 0)
        headers.insert(kStrTypeKey, dictionaryCode(kind));
    datarequest::post(
        MethodType_getTdFylxList, taskId, g_url_taskAccountService_listConsumptionType, headers);
}

void CExpenseManager::requestSaveConsumptionType(qint64 taskId, const QString &name, int kind)
{
    // Tagged with the project alone; the new category's id and type code are read from the answer.
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    headers.insert(QStringLiteral("name"), name);
    if (kind != 0)
        headers.insert(kStrTypeKey, dictionaryCode(kind));
    datarequest::post(MethodType_addTdFylx, taskId, g_url_taskAccountService_saveConsumptionType, headers);
}

void CExpenseManager::requestUpdateConsumptionTypeName(qint64 xmid, qint64 id, const QString &name)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("id"), number(id));
    headers.insert(QStringLiteral("name"), name);
    // Copied after id and name are set, so both come back with the answer. The project id is added
    // to the tag only and is not sent as a header.
    QVariantMap tag = headers;
    tag.insert(kXmidKey, xmid);
    datarequest::post(
        MethodType_editTdFylx, tag, g_url_taskAccountService_updateConsumptionTypeName, headers);
}

void CExpenseManager::requestDeleteConsumptionType(qint64 xmid, qint64 id)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("id"), number(id));
    // The tag needs both ids: "xmid" finds the project's sets and "id" is the member to take out
    // of them.
    QVariantMap tag = headers;
    tag.insert(kXmidKey, xmid);
    datarequest::post(MethodType_deleteTdFylx, tag, g_url_taskAccountService_deleteConsumptionType, headers);
}

// Builds fresh id sets from the answer and swaps them in whole, so ids the answer no longer lists
// drop out. A refusal is only logged and the earlier sets stay.
void CExpenseManager::onResponseGetTdFylxList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetTdFylxList", dataMap);
        return;
    }
    const qint64 key = bizrequest::toId(tag);
    CategoryIdSets sets;
    readerutil::forEachObject(replyData(dataMap), [this, &sets](const QVariantMap &element) {
        ConsumptionTypeBean category;
        category.fromMap(element);
        // Stored whatever its type code is. A category of kind 0 can therefore be read by id
        // through consumptionType, but joins no set and does not show up in consumptionTypes.
        m_categoryCache.insert(category.id, category);
        const int kind = kindOf(category);
        if (kind != 0)
            sets.kinds[kind - 1].insert(category.id);
    });
    m_categoryIdCache.insert(key, sets);
    emit signal_gettdfylxlist(key);
}

// The asker gets signal_categoryAdded for a refusal and for a success, while the cache is touched
// only on success.
void CExpenseManager::onResponseAddTdFylx(const QVariant &tag, const QVariantMap &dataMap)
{
    const qint64 key = bizrequest::toId(tag);
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseAddTdFylx", dataMap);
        emit signal_categoryAdded(key, false, ResponseMessage(dataMap));
        return;
    }
    // Uses find, so a project whose categories were not asked for gets no partial set that would
    // look like a loaded list. Its pages load the full list later; a prior hasConsumptionTypeName
    // call makes the project known.
    const auto sets = m_categoryIdCache.find(key);
    if (sets != m_categoryIdCache.end()) {
        ConsumptionTypeBean category;
        category.fromMap(readerutil::toObject(replyData(dataMap)));
        m_categoryCache.insert(category.id, category);
        const int kind = kindOf(category);
        if (kind != 0)
            sets->kinds[kind - 1].insert(category.id);
        // Emitted before signal_categoryAdded, so directly connected lists have refreshed by the
        // time the waiting dialog is told.
        emit signal_gettdfylxlist(key);
    }
    emit signal_categoryAdded(key, true, QString());
}

// The new name comes from the tag, not from the answer. Changing the one cached record is enough,
// because the project sets hold ids only.
void CExpenseManager::onResponseEditTdFylx(const QVariant &tag, const QVariantMap &dataMap)
{
    const qint64 id = tagId(tag, "id");
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseEditTdFylx", dataMap);
        emit signal_categoryRenamed(id, false, ResponseMessage(dataMap));
        return;
    }
    const auto category = m_categoryCache.find(id);
    // A category that is not cached has nothing to refresh, so the list signal is skipped; the
    // dialog still gets its success below.
    if (category != m_categoryCache.end()) {
        category->name = bizrequest::tagText(tag, "name");
        emit signal_gettdfylxlist(tagId(tag, "xmid"));
    }
    emit signal_categoryRenamed(id, true, QString());
}

// A refusal is logged without a signal, and so is nothing emitted when the project's categories
// are not cached.
void CExpenseManager::onResponseDeleteTdFylx(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseDeleteTdFylx", dataMap);
        return;
    }
    const qint64 xmid = tagId(tag, "xmid");
    const auto sets = m_categoryIdCache.find(xmid);
    if (sets == m_categoryIdCache.end())
        return;
    const qint64 id = tagId(tag, "id");
    // The tag does not say which kind the category had, so the id is taken out of all three sets;
    // removing an absent id does nothing. The record itself stays in m_categoryCache, where
    // consumptionType still finds it.
    for (QSet<qint64> &set : sets->kinds)
        set.remove(id);
    emit signal_deletetdfylx(xmid);
    emit signal_gettdfylxlist(xmid);
}

// False means the project's categories are not known yet, while true with nothing added means
// there are none. Matches are appended, so the caller passes an empty list if it wants only these.
// They come kind by kind, but in no fixed order within a kind, since QSet has none.
bool CExpenseManager::consumptionTypes(qint64 taskId, QList<ConsumptionTypeBean> &out, int kind) const
{
    const auto sets = m_categoryIdCache.constFind(taskId);
    if (sets == m_categoryIdCache.constEnd())
        return false;
    for (int k = 1; k <= 3; ++k) {
        // With kind 2, for example, only k = 2 gets past this line and only kinds[1] is read; kind
        // 0 lets all three through.
        if (kind != 0 && kind != k)
            continue;
        for (qint64 id : sets->kinds[k - 1]) {
            const auto category = m_categoryCache.constFind(id);
            if (category != m_categoryCache.constEnd())
                out.append(*category);
        }
    }
    return true;
}

bool CExpenseManager::consumptionType(qint64 id, ConsumptionTypeBean &out) const
{
    return cachecopy::copyOut(m_categoryCache, id, out);
}

// Checks the cached names only, with an exact, case-sensitive match, and sends no request.
bool CExpenseManager::hasConsumptionTypeName(qint64 taskId, const QString &name, int kind)
{
    // The [] operator inserts empty sets for an unknown project, which is why this method cannot
    // be const. From then on consumptionTypes returns true for that project, with an empty list
    // until categories arrive.
    const CategoryIdSets &sets = m_categoryIdCache[taskId];
    for (int k = 1; k <= 3; ++k) {
        if (kind != 0 && kind != k)
            continue;
        for (qint64 id : sets.kinds[k - 1]) {
            const auto category = m_categoryCache.constFind(id);
            if (category != m_categoryCache.constEnd() && category->name == name)
                return true;
        }
    }
    return false;
}

// --- entries

void CExpenseManager::requestSaveTempAccountRecord(qint64 taskId, int kind)
{
    // This request updates no cache in this manager's update and list slots; the tag gives the
    // project the draft belongs to.
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    if (kind != 0)
        headers.insert(kStrTypeKey, dictionaryCode(kind));
    datarequest::post(
        MethodType_createTmpZm, taskId, g_url_taskAccountService_saveTempAccountRecord, headers);
}

void CExpenseManager::requestListAccountRecord(
    qint64 taskId, int kind, qint64 consumptionId, const QDate &start, const QDate &end)
{
    // Each filter is sent only when set, so a call with invalid dates and zeros asks for the
    // project's entries unfiltered.
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    if (start.isValid())
        headers.insert(QStringLiteral("startDate"), start.toString(QStringLiteral("yyyy-MM-dd")));
    if (end.isValid())
        headers.insert(QStringLiteral("endDate"), end.toString(QStringLiteral("yyyy-MM-dd")));
    if (kind != 0)
        headers.insert(QStringLiteral("recordType"), dictionaryCode(kind));
    if (consumptionId != 0)
        headers.insert(QStringLiteral("consumptionId"), number(consumptionId));
    // The filters do not travel in the tag, so each answer, filtered or not, refills the same id
    // set of the project.
    datarequest::post(MethodType_getXmZmList, taskId, g_url_taskAccountService_listAccountRecord, headers);
}

void CExpenseManager::requestGetAccountRecord(qint64 id)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("id"), number(id));
    // The entry id is the tag, so a failure can still name the entry that was asked for.
    datarequest::post(MethodType_getZmInfo, id, g_url_taskAccountService_getAccountRecord, headers);
}

void CExpenseManager::requestUpdateAccountRecord(const AccountRecordBean &entry)
{
    // Sends the whole record rather than the changed fields, so the caller must pass an entry with
    // every field filled in.
    QVariantMap body;
    body.insert(QStringLiteral("id"), number(entry.id));
    body.insert(kTaskIdKey, number(entry.taskId));
    body.insert(QStringLiteral("creatorId"), number(entry.creatorId));
    body.insert(QStringLiteral("updateId"), number(entry.updateId));
    body.insert(QStringLiteral("consumptionId"), number(entry.consumptionId));
    body.insert(QStringLiteral("accountMoney"), formatDouble(entry.accountMoney, 2));
    body.insert(QStringLiteral("recordType"), entry.recordType);
    body.insert(QStringLiteral("remarks"), entry.remarks);
    body.insert(QStringLiteral("consumptionName"), entry.consumptionName);
    body.insert(QStringLiteral("createName"), entry.createName);
    body.insert(QStringLiteral("accountDate"), toServiceDateTime(entry.accountDate));
    body.insert(QStringLiteral("createDate"), toServiceDateTime(entry.createDate));
    body.insert(QStringLiteral("updateDate"), toServiceDateTime(entry.updateDate));
    body.insert(QStringLiteral("participants"), bizrequest::idTexts(entry.participants));

    QVariantMap tag;
    tag.insert(kZmidKey, number(entry.id));
    tag.insert(kXmidKey, number(entry.taskId));
    // Holds a copy of the entry as it was sent, so later changes in the dialog cannot reach the
    // cache through it.
    tag.insert(kEntryKey, QVariant::fromValue(entry));
    datarequest::post(MethodType_updateZmInfo, tag, g_url_taskAccountService_updateAccountRecord,
        datarequest::tokenHeaders(), body);
}

// On success the entry taken from the tag goes into the caches, as the answer's own data is not
// read. Both success signals follow once the caches are up to date.
void CExpenseManager::onResponseUpdateZmInfo(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        // The cached entry stays as the service still has it.
        logFailure("onResponseUpdateZmInfo", dataMap);
        emit signal_entrySaved(tagId(tag, "zmid"), false, ResponseMessage(dataMap));
        return;
    }
    const QVariant edited = tag.toMap().value(kEntryKey);
    // A tag without a usable entry skips the caches, but the signals below are still emitted so
    // that the waiting dialog ends.
    if (edited.canConvert<AccountRecordBean>()) {
        const AccountRecordBean entry = edited.value<AccountRecordBean>();
        // Only an entry with tstate 0 is added to the project's set; one in another state just has
        // its record replaced. The [] operator also creates the set when the project had none,
        // after which projectAccountRecords returns true for it.
        if (entry.tstate == 0)
            m_projectEntryIdCache[entry.taskId].insert(entry.id);
        m_entryCache.insert(entry.id, entry);
    }
    emit signal_updatezminfo(tagId(tag, "xmid"), tagId(tag, "zmid"));
    emit signal_entrySaved(tagId(tag, "zmid"), true, QString());
}

void CExpenseManager::requestDeleteAccountRecord(qint64 xmid, qint64 zmid)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("id"), number(zmid));
    // The service needs only the entry id; the project id rides in the tag so the answer can find
    // the set to shrink.
    QVariantMap tag;
    tag.insert(kZmidKey, number(zmid));
    tag.insert(kXmidKey, number(xmid));
    datarequest::post(MethodType_deleteZmjl, tag, g_url_taskAccountService_deleteAccountRecord, headers);
}

// Removes the entry from the project's set, if that set exists, and from the record map. A refusal
// changes neither and reports only through signal_entryDeleted.
void CExpenseManager::onResponseDeleteZmjl(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseDeleteZmjl", dataMap);
        emit signal_entryDeleted(tagId(tag, "zmid"), false, ResponseMessage(dataMap));
        return;
    }
    const qint64 xmid = tagId(tag, "xmid");
    const qint64 zmid = tagId(tag, "zmid");
    const auto ids = m_projectEntryIdCache.find(xmid);
    if (ids != m_projectEntryIdCache.end())
        ids->remove(zmid);
    m_entryCache.remove(zmid);
    emit signal_deletezmjl(xmid, zmid);
    emit signal_entryDeleted(zmid, true, QString());
}

// Replaces the project's id set with the ids in the answer and refreshes the record of each listed
// entry.
void CExpenseManager::onResponseGetXmZmList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetXmZmList", dataMap);
        return;
    }
    const qint64 key = bizrequest::toId(tag);
    // Creating the set here marks the project as loaded even when the answer lists nothing. The
    // reference stays valid during the loop because only m_entryCache is inserted into there.
    QSet<qint64> &ids = m_projectEntryIdCache[key];
    // Clears ids only. Records that drop out of the list remain in m_entryCache and can still be
    // read by id.
    ids.clear();
    readerutil::forEachObject(readerutil::toObject(replyData(dataMap)).value(QStringLiteral("list")),
        [this, &ids](const QVariantMap &element) {
            AccountRecordBean entry;
            entry.fromMap(element);
            m_entryCache.insert(entry.id, entry);
            ids.insert(entry.id);
        });
    emit signal_getxmzmlist(key);
}

// Hands the decoded details to the pages through the signal and caches only the attachments;
// m_entryCache is not updated from here.
void CExpenseManager::onResponseGetZmInfo(const QVariant &tag, const QVariantMap &dataMap)
{
    const qint64 asked = readerutil::toInt64(tag);
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseGetZmInfo", dataMap);
        emit signal_getzminfoFailed(asked, ResponseMessage(dataMap, QStringLiteral("账目加载失败")));
        return;
    }
    // An answer without the entry is no entry.
    if (!readerutil::isObject(replyData(dataMap))) {
        emit signal_getzminfoFailed(asked, QStringLiteral("账目加载失败"));
        return;
    }
    TaskAccountBO entry;
    entry.fromMap(readerutil::toObject(replyData(dataMap)));
    // Emptied only once a usable entry has arrived, so a failed load keeps the previous files.
    // Filled again before the signal, so receivers can already call findFile.
    m_attachmentCache.clear();
    cacheAttachments(entry.arcSummaryList);
    emit singal_getzminfo(entry);
}

bool CExpenseManager::accountRecord(qint64 id, AccountRecordBean &out) const
{
    return cachecopy::copyOut(m_entryCache, id, out);
}

// Works like consumptionTypes: false for a project not loaded, true with nothing appended for one
// without entries. Results are appended in no fixed order.
bool CExpenseManager::projectAccountRecords(qint64 taskId, QList<AccountRecordBean> &out) const
{
    const auto ids = m_projectEntryIdCache.constFind(taskId);
    if (ids == m_projectEntryIdCache.constEnd())
        return false;
    for (qint64 id : *ids) {
        // An id without a cached record is skipped, not returned as an empty entry.
        const auto entry = m_entryCache.constFind(id);
        if (entry != m_entryCache.constEnd())
            out.append(*entry);
    }
    return true;
}

// --- totals and company statistics

void CExpenseManager::requestGetAccountRecordOutline(qint64 taskId)
{
    // Differs from requestAccountOutline in URL and method type, so its answer does not reach
    // onResponseAccountOutline or the company outline cache.
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    datarequest::post(
        MethodType_getXmZmZjetj, taskId, g_url_taskAccountService_getAccountRecordOutline, headers);
}

void CExpenseManager::requestListAccountRecordOutline(qint64 taskId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    // The tag becomes the key of m_companyEntryCache, which companyAccountList reads.
    datarequest::post(MethodType_AccountList, taskId, g_url_taskStctisticsService_listAccountRecord, headers);
}

void CExpenseManager::requestAccountOutline(qint64 taskId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kTaskIdKey, number(taskId));
    datarequest::post(
        MethodType_AccountOutline, taskId, g_url_taskStctisticsService_getAccountRecordOutline, headers);
}

// Keeps the entries as a list in the order of the answer, apart from m_entryCache. Edits and
// deletions of single entries therefore do not show here until the list is requested again.
void CExpenseManager::onResponseAccountList(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseAccountList", dataMap);
        return;
    }
    const qint64 key = bizrequest::toId(tag);
    QList<AccountRecordBean> entries;
    const QVariantList list = readerutil::toObject(replyData(dataMap)).value(QStringLiteral("list")).toList();
    for (const QVariant &element : list) {
        AccountRecordBean entry;
        entry.fromMap(readerutil::toObject(element));
        entries.append(entry);
    }
    m_companyEntryCache.insert(key, entries);
    emit signal_accountlist(key);
}

// Replaces the cached outline for this key. A refusal is only logged, so the earlier figures stay
// readable.
void CExpenseManager::onResponseAccountOutline(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        logFailure("onResponseAccountOutline", dataMap);
        return;
    }
    const qint64 key = bizrequest::toId(tag);
    AccountOutlineBean outline;
    outline.fromMap(readerutil::toObject(replyData(dataMap)));
    m_companyOutlineCache.insert(key, outline);
    emit signal_accountOutline(key);
}

bool CExpenseManager::companyAccountOutline(AccountOutlineBean &out, qint64 id) const
{
    return cachecopy::copyOut(m_companyOutlineCache, id, out);
}

// --- attachments

void CExpenseManager::requestUploadLocalArc(const LocalArcUpload &upload)
{
    if (upload.paths.isEmpty())
        return;
    // This inner tag identifies the upload to the receiver: the owner's id and the caller's guid.
    QVariantMap tag;
    tag.insert(QStringLiteral("id"), qlonglong(upload.ownerId));
    tag.insert(QStringLiteral("guid"), upload.guid);
    // The upload calls the web service directly instead of going through datarequest::post, so the
    // method type and the tag are wrapped here by hand.
    QVariantMap callTag;
    callTag.insert(QStringLiteral("type"), static_cast<int>(MethodType_uploadZmLocalFile));
    callTag.insert(QStringLiteral("tag"), tag);
    CWebService::instance()->callUploadFile(callTag, g_url_taskAccountService_uploadLocalArc,
        datarequest::localArcUploadHeaders(upload), upload.paths);
}

// The entry id goes out as a header and the ids of the files to attach form the body.
void CExpenseManager::requestUploadOnlineArc(qint64 id, const QList<qint64> &arcIds)
{
    if (arcIds.isEmpty())
        return;
    // No parentId header: the service files entry attachments in the entry's
    // own folder.
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("id"), id);
    headers.insert(QStringLiteral("allowSameTitle"), QStringLiteral("true"));
    headers.insert(QStringLiteral("autoRename"), QStringLiteral("true"));
    QVariant body;
    toIdVariantList(arcIds, body);
    datarequest::post(
        MethodType_uploadZmOnlineFile, id, g_url_taskAccountService_uploadOnlineArc, headers, body);
}

void CExpenseManager::requestDeleteItemArc(qint64 id, qint64 wjid)
{
    // Both ids return with the answer, although only the file id is sent, in the body as a list of
    // one. The attachment cache is not changed at this point.
    QVariantMap tag;
    tag.insert(QStringLiteral("id"), id);
    tag.insert(QStringLiteral("wjid"), wjid);
    datarequest::post(MethodType_deleteZmFile, tag, g_url_taskAccountService_deleteItemArc,
        datarequest::tokenHeaders(), QVariantList {number(wjid)});
}

// The folder flag of the interface is ignored, as there is just one map to search.
bool CExpenseManager::findFile(qint64 id, DocumentNode &out, bool)
{
    return cachecopy::copyOut(m_attachmentCache, id, out);
}

// Adds to the files already cached and replaces a record with the same id. It does not clear
// first, so a caller that switches to another entry must do that, as onResponseGetZmInfo does.
void CExpenseManager::cacheAttachments(const QList<DocumentRecord> &records)
{
    for (const DocumentRecord &record : records) {
        DocumentNode node;
        node.record = record;
        m_attachmentCache.insert(record.id, node);
    }
}

// Only passes the two values on as a signal; new files enter the cache through cacheAttachments.
void CExpenseManager::notifyLocalArcUploaded(const QVariant &tag, const QVariant &reply)
{
    emit signal_response_uploadzmlocalfile(tag, reply);
}
