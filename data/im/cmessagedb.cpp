/*
 * Keeps the user's friend requests, project audits and notices, shares and task dynamics in maps
 * by message id, filled by replies of the web service. GetMessages() posts a page request tagged
 * with its start; the reply slot checks the answer's shape, clears the list when the tag says
 * start 0, merges the records and emits a signal. Audits and shares fetch their further pages by
 * themselves through continuePaging(), while project notices and task dynamics wait for a call
 * with nextPage. Deletions share one request type, so their tags tell the replies apart. Network
 * failures are turned into the same result signals that refusals use for clearing and marking as
 * read.
 */
#include <data/im/cmessagedb.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cachecopy.h>
#include <data/datarequest.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>

#include <QDebug>
#include <QMutexLocker>

namespace {

// The tag of the deletion of all friend requests (a single one is tagged 0).
const QString kClearAllTag = QStringLiteral("all");
// The tags of the deletions of all project notices and all task dynamics:
// their answers come on the friend requests' reply signal too.
const QString kClearProjectTag = QStringLiteral("all-3");
const QString kClearTaskTag = QStringLiteral("all-11");

// The kind whose deletion of all messages a tag names; 0 for none.
int kindOfClearTag(const QVariant &tag)
{
    // Friend request tags belong to neither kind: "all" and the 0 of a single deletion (read as
    // the text "0") both give 0, so callers have to test for "all" themselves.
    const QString text = tag.toString();
    if (text == kClearProjectTag)
        return CMessageDB::MessageKind_Project;
    if (text == kClearTaskTag)
        return CMessageDB::MessageKind_TaskDynamic;
    return 0;
}

const QString kListKey = QStringLiteral("list");
const QString kCountKey = QStringLiteral("count");
// The service's own texts, the same for all four lists.
const char kFormatError[] = "获取项目消息数据格式错误!";
const char kCallFailed[] = "获取项目消息接口调用失败!";

// The list kind a page request type belongs to; 0 for none.
int kindOfPageType(int type)
{
    // Friend requests are missing on purpose of the paging: they are fetched in one piece, so
    // their type gives 0 and requestPage() sends nothing for it.
    switch (type) {
    case MethodType_GetProjectMessage:
        return CMessageDB::MessageKind_Project;
    case MethodType_GetShareMessage:
        return CMessageDB::MessageKind_Share;
    case MethodType_GetTaskDynamicMessage:
        return CMessageDB::MessageKind_TaskDynamic;
    default:
        return 0;
    }
}

// The default branch stands for task dynamics. requestPage() has already turned away types without
// a list kind, so no other type reaches it.
const QString &pageUrl(int type)
{
    switch (type) {
    case MethodType_GetProjectMessage:
        return g_url_systemMessageService_findTaskMessage;
    case MethodType_GetShareMessage:
        return g_url_systemMessageService_findShareMessage;
    default:
        return g_url_systemMessageService_findScheduleActionMessage;
    }
}

} // namespace

CMessageDB *CMessageDB::instance()
{
    static CMessageDB *store = nullptr;
    if (!store) {
        // The pointer is set before init() runs, so an instance() call made during init() would
        // get this object and not build a second one.
        store = new CMessageDB;
        store->init();
        processobjects::join(
            "CMessageDB", [] { store->resetForTesting(); },
            [] {
                delete store;
                store = nullptr;
            });
    }
    return store;
}

void CMessageDB::init()
{
    CWebService *service = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Messages));
    connect(service, &CWebService::signal_response_getprojectmessage, this,
        &CMessageDB::onResponseGetProjectMessage);
    connect(
        service, &CWebService::signal_response_getsharemessage, this, &CMessageDB::onResponseGetShareMessage);
    connect(service, &CWebService::signal_response_getfriendrequestmessage, this,
        &CMessageDB::onResponseGetFriendRequestMessage);
    connect(service, &CWebService::signal_response_gettaskdynamicmessage, this,
        &CMessageDB::onResponseGetTaskDynamicMessage);
    connect(service, &CWebService::signal_response_removefriendrequest, this,
        &CMessageDB::onResponseRemoveFriendRequest);
    connect(
        service, &CWebService::signal_response_readpromessage, this, &CMessageDB::onResponseReadProMessage);
    connect(
        service, &CWebService::signal_response_readpanmessage, this, &CMessageDB::onResponseReadPanMessage);
    // Connected to the object's own signal: forwarded network failures arrive there, and
    // onRequestFailed() turns some of them into the result signals a waiting page listens for. The
    // error code is dropped.
    connect(this, &CMessageDB::signal_request_failed, this,
        [this](int type, const QVariant &tag, int) { onRequestFailed(type, tag); });
}

void CMessageDB::onRequestFailed(int type, const QVariant &tag)
{
    // Gives clearing and marking as read a negative result even when no reply came; the text is
    // empty because the service said nothing. A failed single deletion, tagged 0, matches neither
    // test and emits no result. Page requests fall to the default, since signal_request_failed
    // already reports them.
    switch (type) {
    case MethodType_RemoveFriendRequestMessage:
        if (tag == QVariant(kClearAllTag))
            emit signal_friendrequestscleared(false, QString());
        else if (const int kind = kindOfClearTag(tag))
            emit signal_messagescleared(kind, false, QString());
        break;
    case MethodType_ReadProMessage:
        emit signal_messagesread(MessageKind_Project, false, QString());
        break;
    case MethodType_ReadPanMessage:
        emit signal_messagesread(MessageKind_TaskDynamic, false, QString());
        break;
    default:
        break;
    }
}

void CMessageDB::onResponseReadProMessage(const QVariant &, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    emit signal_messagesread(MessageKind_Project, ok, ok ? QString() : ResponseMessage(dataMap));
}

// The read-mark request named "Pan" is the one SetMessagesRead() posts for task dynamics, hence
// the kind reported here.
void CMessageDB::onResponseReadPanMessage(const QVariant &, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    emit signal_messagesread(MessageKind_TaskDynamic, ok, ok ? QString() : ResponseMessage(dataMap));
}

void CMessageDB::onResponseRemoveFriendRequest(const QVariant &tag, const QVariantMap &dataMap)
{
    // These two lists were already emptied when clearMessages() posted the request, so the reply
    // just reports the outcome.
    if (const int kind = kindOfClearTag(tag)) {
        const bool ok = IsResponseOk(dataMap);
        emit signal_messagescleared(kind, ok, ok ? QString() : ResponseMessage(dataMap));
        return;
    }
    // What remains besides "all" is the deletion of a single request, whose record removeMessage()
    // has already dropped.
    if (tag != QVariant(kClearAllTag))
        return;
    if (!IsResponseOk(dataMap)) {
        emit signal_friendrequestscleared(false, ResponseMessage(dataMap));
        return;
    }
    {
        // The inner block releases the lock before the signal, so slots run without it being held.
        QMutexLocker locker(&m_lock);
        m_friendRequests.clear();
    }
    emit signal_friendrequestscleared(true, QString());
}

void CMessageDB::resetForTesting()
{
    QMutexLocker locker(&m_lock);
    // The signal connections made in init() stay; just the cached data and the paging state go
    // back to their starting values.
    m_lastPageRequested.fill(false);
    m_friendRequests.clear();
    m_projectAudits.clear();
    m_projectBehaviours.clear();
    m_shareMessages.clear();
    m_taskDynamics.clear();
    m_projectBehaviourTotal = 0;
    m_behavioursExhausted = false;
}

bool CMessageDB::isKnownKind(int kind)
{
    return kind == MessageKind_FriendRequest || kind == MessageKind_Project || kind == MessageKind_Share
        || kind == MessageKind_TaskDynamic;
}

bool CMessageDB::lastPageRequested(int kind) const
{
    // The range test comes first because the kind indexes the array directly; a kind outside it
    // gives false instead of an access past the end.
    return kind >= 0 && kind < kKindCount && m_lastPageRequested[size_t(kind)];
}

bool CMessageDB::isReload(const QVariant &tag)
{
    // The validity test matters because an invalid variant also converts to 0. Tag 0 is a reload,
    // tag 20 a further page, and a missing tag is no reload, so it clears nothing.
    return tag.isValid() && tag.toInt() == 0;
}

// ------------------------------------------------------------------ requests

void CMessageDB::GetMessages(int kind, bool nextPage)
{
    switch (kind) {
    case MessageKind_FriendRequest:
        datarequest::post(MethodType_GetFriendRequestMessage, 0, g_url_userContactService_findContactApply,
            datarequest::tokenHeaders());
        break;
    case MessageKind_Project:
        // The next page starts after the notices held: with 40 in the map the start is 40. Audits
        // do not count here, although the same reply carries both lists.
        requestPage(MethodType_GetProjectMessage, nextPage ? m_projectBehaviours.size() : 0, kPageRange);
        break;
    case MessageKind_Share:
        // Ignores nextPage, because the reply handler asks for the remaining share pages itself.
        requestPage(MethodType_GetShareMessage, 0, kPageRange);
        break;
    case MessageKind_TaskDynamic:
        requestPage(MethodType_GetTaskDynamicMessage, nextPage ? m_taskDynamics.size() : 0, kPageRange);
        break;
    default:
        break;
    }
}

void CMessageDB::requestPage(int type, int start, int range)
{
    const int kind = kindOfPageType(type);
    if (kind == 0)
        return;
    // Each new request takes back the "last page" mark. continuePaging() relies on this and sets
    // the mark after calling this method.
    m_lastPageRequested[size_t(kind)] = false;
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("range"), datarequest::number(range));
    // Tagged with its start, so that a page waiting for a further page
    // knows the failure of that page from the failure of a reload.
    datarequest::post(type, start, pageUrl(type), headers);
}

void CMessageDB::SetMessagesRead(int kind)
{
    // Shares have no such request, so their kind falls through to the default and nothing is sent.
    // The cached records are not changed in either case.
    switch (kind) {
    case MessageKind_FriendRequest:
        datarequest::post(MethodType_ReadFriMessage, 0, g_url_systemMessageService_updateReadedMyContactApps,
            datarequest::tokenHeaders());
        break;
    case MessageKind_Project:
        datarequest::post(MethodType_ReadProMessage, 0,
            g_url_systemMessageService_updateReadedMyTaskBehavoirs, datarequest::tokenHeaders());
        break;
    case MessageKind_TaskDynamic:
        datarequest::post(MethodType_ReadPanMessage, 0,
            g_url_systemMessageService_updateReadedMyScheduleActions, datarequest::tokenHeaders());
        break;
    default:
        break;
    }
}

bool CMessageDB::clearMessages(int kind)
{
    // Project notices and task dynamics are emptied at once, without waiting for the answer; a
    // refusal is reported by signal_messagescleared, and the records come back with the next
    // reload. The return value is true for every kind, unknown ones included, so it says nothing
    // about success.
    switch (kind) {
    case MessageKind_FriendRequest:
        // Emptied by the confirmation: a refused deletion keeps the requests.
        deleteAllMessages(kind);
        break;
    case MessageKind_Project:
        // The service deletes the activity messages; the audits stay.
        m_projectBehaviourTotal = 0;
        deleteAllMessages(kind);
        m_projectBehaviours.clear();
        break;
    case MessageKind_TaskDynamic:
        deleteAllMessages(kind);
        m_taskDynamics.clear();
        break;
    default:
        break;
    }
    return true;
}

void CMessageDB::deleteAllMessages(int kind)
{
    // The pointer doubles as the test for a supported kind: shares and unknown kinds leave it null
    // and nothing is sent.
    const QString *url = nullptr;
    if (kind == MessageKind_FriendRequest)
        url = &g_url_systemMessageService_deleteMyContactApps;
    else if (kind == MessageKind_Project)
        url = &g_url_systemMessageService_deleteMyTaskBehavoirs;
    else if (kind == MessageKind_TaskDynamic)
        url = &g_url_systemMessageService_deleteMyScheduleActions;
    if (!url)
        return;
    // All three deletions use the same request type, so the tag is what lets
    // onResponseRemoveFriendRequest() and onRequestFailed() tell them apart.
    const QString tag = kind == MessageKind_FriendRequest ? kClearAllTag
        : kind == MessageKind_Project                     ? kClearProjectTag
                                                          : kClearTaskTag;
    datarequest::post(MethodType_RemoveFriendRequestMessage, tag, *url, datarequest::tokenHeaders());
}

void CMessageDB::removeMessage(int kind, qint64 id)
{
    // Unknown kinds must be turned away here, because the last else below takes whatever is left
    // for a task dynamic.
    if (!isKnownKind(kind))
        return;
    {
        QMutexLocker locker(&m_lock);
        if (kind == MessageKind_FriendRequest)
            m_friendRequests.remove(id);
        else if (kind == MessageKind_Project)
            m_projectAudits.remove(id);
        else if (kind == MessageKind_Share)
            m_shareMessages.remove(id);
        else
            m_taskDynamics.remove(id);
    }
    // Sent after the lock is released. Only friend requests are deleted at the service too; for
    // the other kinds the call returns at once and the removal is local.
    deleteContactApply(kind, id);
}

void CMessageDB::deleteContactApply(int kind, qint64 id)
{
    if (kind != MessageKind_FriendRequest)
        return;
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("applyId"), datarequest::number(id));
    // The tag 0 marks a single deletion, so its reply is not mistaken for the one that empties the
    // whole list.
    datarequest::post(
        MethodType_RemoveFriendRequestMessage, 0, g_url_userContactService_deleteContactApply, headers);
}

void CMessageDB::answerFriendRequest(int kind, qint64 requestId, int agree, qint64 teamId)
{
    if (kind != MessageKind_FriendRequest)
        return;
    // The sender's id is needed beyond the locked block, as the tag of the answer. A request that
    // is not cached is not answered at all, and an answered one stays in the cache.
    qint64 fromId = 0;
    {
        // The record is read under the lock; the request is sent after it
        // was released, so no other lock is taken while it is held.
        QMutexLocker locker(&m_lock);
        auto it = m_friendRequests.constFind(requestId);
        if (it == m_friendRequests.constEnd())
            return;
        fromId = it->fromId;
    }
    addPersonToTeam(requestId, fromId, agree, teamId);
}

void CMessageDB::addPersonToTeam(qint64 requestId, qint64 fromId, int agree, qint64 teamId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("applyId"), datarequest::number(requestId));
    headers.insert(QStringLiteral("agree"), qlonglong(agree));
    // A team id of -1 stands for "no group chosen" and is replaced by the user's default group
    // before sending.
    headers.insert(QStringLiteral("teamId"),
        qlonglong(teamId == -1 ? CUserManager::instance()->defaultGroupId() : teamId));
    // Both answers go to the same address with the agree value unchanged; the request type decides
    // which reply is expected. An agree value of 1 gives the agree type, 0 or a negative value the
    // refuse type.
    const int type = agree > 0 ? MethodType_AgreeFriendRequestMessage : MethodType_RefuseFriendRequestMessage;
    datarequest::post(type, qlonglong(fromId), g_url_userContactService_addPersonToTeam, headers);
}

bool CMessageDB::hasMoreProjectMessages(int kind) const
{
    // Kinds other than projects have no total to compare with, so the answer is true and the next
    // reply has to show whether more came.
    if (kind != MessageKind_Project)
        return true;
    // With a total of 45 and 20 notices held there is more; at 45 there is not. The exhausted flag
    // covers a total that is never reached, for example when repeated ids keep the map at 44:
    // without it the page would offer more without end.
    return !m_behavioursExhausted && m_projectBehaviours.size() < m_projectBehaviourTotal;
}

// --------------------------------------------------------------- lookups

bool CMessageDB::friendRequestById(int kind, qint64 id, FriendRequestRecord &out) const
{
    if (kind != MessageKind_FriendRequest)
        return false;
    return cachecopy::copyOut(m_friendRequests, id, out);
}

bool CMessageDB::messageById(int kind, qint64 id, FileAuditRecord &out) const
{
    // Finds audits, not project notices, although both belong to the project kind.
    if (kind != MessageKind_Project)
        return false;
    return cachecopy::copyOut(m_projectAudits, id, out);
}

bool CMessageDB::shareMessageById(int kind, qint64 id, DocumentRecord &out) const
{
    if (kind != MessageKind_Share)
        return false;
    return cachecopy::copyOut(m_shareMessages, id, out);
}

// --------------------------------------------------------------- paging

void CMessageDB::continuePaging(int kind, int type, int before, int now, int count)
{
    // Takes the map size before and after the merge and the total named by the service. Suppose
    // kPageRange is 20 and the total 45: with 20 held the page from 20 is requested and the mark
    // stays false; with 40 held the page from 40 is requested and, as 60 reaches 45, marked as the
    // last. The reply to that one stops here.
    if (now >= count || m_lastPageRequested[size_t(kind)])
        return;
    if (now <= before) {
        // The page brought only messages we hold already: asking for the
        // page after them would bring the same page again, for ever.
        qCDebug(lcDataMessages, "CMessageDB: list %d stops at %d of %d messages", kind, now, count);
        return;
    }
    // The start is above 0, since now exceeds before, so the reply counts as a further page and
    // does not clear the list.
    requestPage(type, now, now + kPageRange);
    // Has to follow requestPage(), which resets this mark for the kind.
    if (now + kPageRange >= count)
        m_lastPageRequested[size_t(kind)] = true;
}

bool CMessageDB::parseProjectAudits(const QVariantMap &dataMap, bool reload)
{
    // True means that audits were merged. An empty list gives false as well, so the caller also
    // looks at the notices before it reports a refusal.
    const QVariantMap data = readerutil::toObject(dataMap.value(kDataKey));
    if (!data.contains(QStringLiteral("arcAuditBeanListObj"))) {
        qCDebug(lcDataMessages) << kFormatError;
        return false;
    }
    const QVariant audits = data.value(QStringLiteral("arcAuditBeanListObj"));
    if (!readerutil::isObject(audits))
        return false;
    const QVariantMap auditObject = audits.toMap();
    const QVariant list = auditObject.value(kListKey);
    if (list.type() != QVariant::List)
        return false;
    // Cleared after the shape checks and before the test for emptiness: a malformed reply keeps
    // the old audits, while a well-formed empty reload removes them.
    if (reload)
        m_projectAudits.clear();
    if (list.toList().isEmpty())
        return false;
    const int count = readerutil::toInt32(auditObject.value(kCountKey));
    // Taken after the clearing, so a reload counts from 0 and its first page registers as progress
    // in continuePaging().
    const int before = m_projectAudits.size();
    readerutil::forEachObject(list, [this](const QVariantMap &element) {
        FileAuditRecord audit;
        audit.fromMap(element);
        m_projectAudits.insert(audit.id, audit);
    });
    continuePaging(MessageKind_Project, MethodType_GetProjectMessage, before, m_projectAudits.size(), count);
    return true;
}

CMessageDB::ListRead CMessageDB::parseProjectBehaviours(const QVariantMap &dataMap, bool reload)
{
    const QVariantMap data = readerutil::toObject(dataMap.value(kDataKey));
    const QVariant behaviours = data.value(QStringLiteral("taskBehListObj"));
    const QVariant list = readerutil::toObject(behaviours).value(kListKey);
    // Checked before anything is cleared, so a malformed answer leaves both the notices and the
    // exhausted flag as they were.
    if (!readerutil::isObject(behaviours) || list.type() != QVariant::List) {
        qCDebug(lcDataMessages) << kFormatError;
        return ListRead::Malformed;
    }
    if (reload) {
        m_projectBehaviours.clear();
        m_behavioursExhausted = false;
    }
    const int before = m_projectBehaviours.size();
    if (list.toList().isEmpty()) {
        // An empty page while notices are held means the end was reached. Right after a reload
        // nothing is held, and the flag stays false.
        if (before > 0)
            m_behavioursExhausted = true;
        return ListRead::Empty;
    }
    m_projectBehaviourTotal = readerutil::toInt32(readerutil::toObject(behaviours).value(kCountKey));
    readerutil::forEachObject(list, [this](const QVariantMap &element) {
        BehSummaryBean behaviour;
        behaviour.fromMap(element);
        m_projectBehaviours.insert(behaviour.id, behaviour);
    });
    // Records with a known id replace their older copy, so the size stays the same when a page
    // brings nothing new. Such a page ends the paging just like an empty one; otherwise the next
    // request would have the same start again.
    if (m_projectBehaviours.size() == before)
        m_behavioursExhausted = true;
    return ListRead::Read;
}

// ------------------------------------------------------------------ replies

void CMessageDB::onResponseGetFriendRequestMessage(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataMessages) << kCallFailed;
        emit signal_request_refused(MethodType_GetFriendRequestMessage, tag, ResponseMessage(dataMap));
        return;
    }
    // Here the data value is the list itself, without the object with a count that the paged lists
    // come in.
    const QVariant list = dataMap.value(kDataKey);
    if (list.type() != QVariant::List) {
        qCDebug(lcDataMessages) << kFormatError;
        emit signal_request_refused(MethodType_GetFriendRequestMessage, tag, QString());
        return;
    }
    readerutil::forEachObject(list, [this](const QVariantMap &element) {
        FriendRequestRecord request;
        request.fromMap(element);
        // Records are merged by id: a request already cached is replaced, and one missing from the
        // reply stays.
        m_friendRequests.insert(request.id, request);
    });
    emit signal_getfriendrequestmessage();
}

void CMessageDB::onResponseGetProjectMessage(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataMessages) << kCallFailed;
        emit signal_request_refused(MethodType_GetProjectMessage, tag, ResponseMessage(dataMap));
        return;
    }
    if (!readerutil::isObject(dataMap.value(kDataKey))) {
        qCDebug(lcDataMessages) << kFormatError;
        emit signal_request_refused(MethodType_GetProjectMessage, tag, QString());
        return;
    }
    // Both lists are read: a page that brings review requests still brings
    // the page's notices, and the next page is asked for after the notices
    // held, so notices skipped here would be lost until the next reload.
    const bool audits = parseProjectAudits(dataMap, isReload(tag));
    // Runs whatever the audits gave. Its three-way result is needed because an empty list is a
    // valid answer here and must not be reported as a refusal.
    const ListRead behaviours = parseProjectBehaviours(dataMap, isReload(tag));
    // A well-formed notice list that is empty is an answer too: the page
    // then says there are no notices (or that the last page was reached).
    if (audits || behaviours != ListRead::Malformed) {
        // Goes out first and carries the start of the answered page with the number of notices now
        // held, so a listener can tell a further page from a reload before it redraws.
        emit signal_messagepage(MessageKind_Project, tag.toInt(), m_projectBehaviours.size());
        emit signal_getprojectmessage();
    } else
        emit signal_request_refused(MethodType_GetProjectMessage, tag, QString());
}

void CMessageDB::onResponseGetShareMessage(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataMessages) << kCallFailed;
        return;
    }
    const QVariant data = dataMap.value(kDataKey);
    const QVariant shares = readerutil::toObject(data).value(QStringLiteral("sharListObj"));
    const QVariant list = readerutil::toObject(shares).value(kListKey);
    // All levels are checked before the clearing below, so a malformed answer leaves the cached
    // shares in place.
    if (!readerutil::isObject(data) || !readerutil::isObject(shares) || list.type() != QVariant::List) {
        qCDebug(lcDataMessages) << kFormatError;
        return;
    }
    if (isReload(tag))
        m_shareMessages.clear();
    if (list.toList().isEmpty())
        return;
    const int count = readerutil::toInt32(shares.toMap().value(kCountKey));
    const int before = m_shareMessages.size();
    readerutil::forEachObject(list, [this](const QVariantMap &element) {
        DocumentRecord share;
        share.fromMap(element);
        m_shareMessages.insert(share.id, share);
    });
    // The next page is requested before the signal, so the list is shown page by page while the
    // rest is on its way.
    continuePaging(MessageKind_Share, MethodType_GetShareMessage, before, m_shareMessages.size(), count);
    emit signal_getsharemessage();
}

void CMessageDB::onResponseGetTaskDynamicMessage(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataMessages) << kCallFailed;
        emit signal_request_refused(MethodType_GetTaskDynamicMessage, tag, ResponseMessage(dataMap));
        return;
    }
    const QVariant data = dataMap.value(kDataKey);
    const QVariant list = readerutil::toObject(data).value(kListKey);
    if (!readerutil::isObject(data) || list.type() != QVariant::List) {
        qCDebug(lcDataMessages) << kFormatError;
        emit signal_request_refused(MethodType_GetTaskDynamicMessage, tag, QString());
        return;
    }
    if (isReload(tag))
        m_taskDynamics.clear();
    // No continuePaging() follows: further task dynamics are loaded when GetMessages() is called
    // with nextPage, which starts at the size this loop leaves behind.
    readerutil::forEachObject(list, [this](const QVariantMap &element) {
        ActionBean action;
        action.fromMap(element);
        m_taskDynamics.insert(action.id, action);
    });
    // Sent for an empty page too, so that a listener waiting for a further page learns that its
    // request was answered.
    emit signal_messagepage(MessageKind_TaskDynamic, tag.toInt(), m_taskDynamics.size());
    // A page that brought nothing leaves the list as it was.
    if (!list.toList().isEmpty())
        emit signal_gettaskdynamicmessage();
}
