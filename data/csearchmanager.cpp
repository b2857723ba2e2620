/*
 * Sends the searches for projects, tasks, documents and contacts, the quick search over all four
 * kinds and the request for their counts, and keeps the latest hits of each. Each request passes
 * through post(), which notes the searched text under its request kind and sends the same text as
 * the call tag. Each reply passes through accepts(), which compares the two, so a slow answer to
 * an earlier text cannot replace newer hits. Only then does a reply slot refill its list and emit
 * its signal, so listeners read the new hits.
 */
#include <data/csearchmanager.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>
#include <data/logcategories.h>

#include <QDebug>

using readerutil::MapReader;

namespace {

const char *const kSearchFailed = "获取项目列表接口调用失败!";

QVariantMap searchHeaders(const QString &searchStr, int start, int pageSize)
{
    // Shared by all the searches; those with a filter add their own header to the map returned
    // here.
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("searchStr"), searchStr);
    headers.insert(QStringLiteral("start"), datarequest::number(start));
    headers.insert(QStringLiteral("pageSize"), datarequest::number(pageSize));
    return headers;
}

// The objects of data."list".
QVariant dataList(const QVariantMap &reply)
{
    return readerutil::toObject(reply.value(kDataKey)).value(QStringLiteral("list"));
}

} // namespace

void SearchContactBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    personId = r.int64("personId");
    teamId = r.text("teamId");
    name = r.text("name");
    texts = r.text("texts");
    occupationName = r.text("occupationName");
    teamName = r.text("teamName");
    dateType = r.int32("dateType");
    taskId = r.int64("taskId");
}

CSearchManager *CSearchManager::instance()
{
    static CSearchManager *manager = nullptr;
    if (!manager) {
        manager = new CSearchManager;
        // Registers one function that resets the manager and one that deletes it. They need no
        // capture because the pointer is static, and setting it to null after the delete lets the
        // next instance() call make and register a new manager.
        processobjects::join(
            "CSearchManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

CSearchManager::CSearchManager()
{
    CWebService *service = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Search));
    // Each request kind has a reply signal and slot of its own, so a slot knows its kind without
    // reading the tag.
    connect(service, &CWebService::signal_response_searchyss, this, &CSearchManager::onResponseSearchYss);
    connect(
        service, &CWebService::signal_response_searchqjppsl, this, &CSearchManager::onResponseSearchQjPpsl);
    connect(
        service, &CWebService::signal_response_searchqjxmtd, this, &CSearchManager::onResponseSearchQjXmtd);
    connect(service, &CWebService::signal_response_searchqjrw, this, &CSearchManager::onResponseSearchQjRw);
    connect(service, &CWebService::signal_response_searchqjwd, this, &CSearchManager::onResponseSearchQjWd);
    connect(service, &CWebService::signal_response_searchqjlxr, this, &CSearchManager::onResponseSearchQjLxr);
}

void CSearchManager::resetForTesting()
{
    m_quick = QuickSearchResult();
    m_counts.clear();
    m_projects.clear();
    m_tasks.clear();
    m_documents.clear();
    m_contacts.clear();
    // With the asked texts gone, a reply still on its way for a non-empty text no longer counts as
    // current and cannot fill the lists just emptied.
    for (QString &asked : m_asked)
        asked.clear();
}

// ------------------------------------------------------------------ requests

void CSearchManager::post(
    Request request, int type, const QString &url, const QString &searchStr, const QVariantMap &headers)
{
    // Noted before sending, so that the reply finds the text to compare with. Each kind has its
    // own slot: a new task search does not make a running document search out of date.
    m_asked[request] = searchStr;
    datarequest::post(type, searchStr, url, headers);
}

// Decides whether a reply slot may store its hits. False means the held hits stay as they are; the
// refusal signal is sent only when the failed reply belongs to the text asked last.
bool CSearchManager::accepts(Request request, int type, const QVariant &tag, const QVariantMap &dataMap)
{
    // Compared as sent: a change of letter case is another text.
    const bool current = tag.toString() == m_asked[request];
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataSearch) << kSearchFailed;
        // A failure for an older text is logged but not announced, because the page has moved on
        // to another text.
        if (current)
            emit signal_request_refused(type, tag, ResponseMessage(dataMap));
        return false;
    }
    // What the request asks for: the quick answer's object, the counts'
    // list, or the list of a kind's hits (empty when none).
    const QVariant hits
        = request == Quick || request == Outline ? dataMap.value(kDataKey) : dataList(dataMap);
    // An empty list has the right form and passes, so a search without hits clears the previous
    // ones. A reply that lacks the list gives an invalid variant and is refused.
    const int form = request == Quick ? QMetaType::QVariantMap : QMetaType::QVariantList;
    if (hits.userType() != form) {
        // An OK without the hits: the previous ones stay, and the page that
        // waits for this text hears that none came.
        qCDebug(lcDataSearch) << kSearchFailed;
        if (current)
            emit signal_request_refused(type, tag, QString());
        return false;
    }
    // A good reply to an older text ends here without a signal: after asking "ab" and then "abc",
    // the reply tagged "ab" gives false and the one tagged "abc" gives true.
    return current;
}

void CSearchManager::SearchEngines(const QString &searchStr, int start, int pageSize)
{
    post(Quick, MethodType_SearchYss, g_url_taskMemberService_searchEngines, searchStr,
        searchHeaders(searchStr, start, pageSize));
}

void CSearchManager::SearchEnginesOutline(const QString &searchStr, int start, int pageSize)
{
    // An empty text is answered on the spot with four zero counts and no request. Clearing the
    // asked text first keeps a late reply to the previous text from overwriting the zeros. The
    // signal is emitted before this call returns, so a caller must be ready for it.
    if (searchStr.isEmpty()) {
        m_asked[Outline].clear();
        m_counts = QList<int> {0, 0, 0, 0};
        emit signal_searchqjppsl(searchStr);
        return;
    }
    post(Outline, MethodType_SearchQjPpsl, g_url_taskMemberService_searchEnginesOutline, searchStr,
        searchHeaders(searchStr, start, pageSize));
}

void CSearchManager::SearchMyTask(const QString &searchStr, int start, int pageSize)
{
    post(Projects, MethodType_SearchQjXmtd, g_url_taskMemberService_searchMyTask, searchStr,
        searchHeaders(searchStr, start, pageSize));
}

void CSearchManager::SearchMyScheduleItem(
    const QString &searchStr, const QList<int> &statuses, int start, int pageSize)
{
    QVariantMap headers = searchHeaders(searchStr, start, pageSize);
    // Without statuses the header is left out altogether, not sent as an empty list.
    if (!statuses.isEmpty()) {
        QVariant list;
        toIntVariantList(statuses, list);
        headers.insert(QStringLiteral("status"), list);
    }
    post(Tasks, MethodType_SearchQjRw, g_url_taskMemberService_searchMyScheduleItem, searchStr, headers);
}

void CSearchManager::SearchMyArc(const QString &searchStr, int arcType, int start, int pageSize)
{
    QVariantMap headers = searchHeaders(searchStr, start, pageSize);
    // Type 0 stands for no filter, and then the header is not sent.
    if (arcType != 0)
        headers.insert(QStringLiteral("arcType"), datarequest::number(arcType));
    post(Documents, MethodType_SearchQjWd, g_url_taskMemberService_searchMyArc, searchStr, headers);
}

void CSearchManager::SearchMyContacts(
    const QString &searchStr, const QList<int> &dateTypes, int start, int pageSize)
{
    QVariantMap headers = searchHeaders(searchStr, start, pageSize);
    // Handled like the statuses of the task search: no types, no header.
    if (!dateTypes.isEmpty()) {
        QVariant list;
        toIntVariantList(dateTypes, list);
        headers.insert(QStringLiteral("dateType"), list);
    }
    post(Contacts, MethodType_SearchQjLxr, g_url_taskMemberService_searchMyContacts, searchStr, headers);
}

// Empties one kind in both places it is held, the quick answer and the full search. Clearing the
// asked text as well keeps a full-search reply for a non-empty text, still on its way, from
// bringing the hits back. No signal is emitted, the counts stay, and a number outside 0 to 3 does
// nothing.
void CSearchManager::clearResults(int kind)
{
    switch (kind) {
    case 0:
        m_quick.projects.clear();
        m_projects.clear();
        m_asked[Projects].clear();
        break;
    case 1:
        m_quick.tasks.clear();
        m_tasks.clear();
        m_asked[Tasks].clear();
        break;
    case 2:
        m_quick.documents.clear();
        m_documents.clear();
        m_asked[Documents].clear();
        break;
    case 3:
        m_quick.contacts.clear();
        m_contacts.clear();
        m_asked[Contacts].clear();
        break;
    default:
        break;
    }
}

// -------------------------------------------------------------------- replies

void CSearchManager::onResponseSearchYss(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepts(Quick, MethodType_SearchYss, tag, dataMap))
        return;
    // The whole quick answer is replaced, so hits of the previous text do not remain for a kind
    // that has none this time.
    m_quick = QuickSearchResult();
    const MapReader data(readerutil::toObject(dataMap.value(kDataKey)));
    // In the quick answer each kind is an object of its own with a "list" inside, one level deeper
    // than in the replies of the single searches.
    auto listOf = [&data](const char *key) {
        return readerutil::toObject(data.value(key)).value(QStringLiteral("list"));
    };
    readerutil::forEachObject(listOf("taskSummaryObj"), [this](const QVariantMap &element) {
        TaskSummaryBean project;
        project.fromMap(element);
        m_quick.projects.append(project);
    });
    readerutil::forEachObject(listOf("scheduleItemObj"), [this](const QVariantMap &element) {
        SearchScheduleHit hit;
        // Only the item itself is read here; the full task search also reads the task and the
        // schedule summary.
        hit.itemBean.fromMap(readerutil::toObject(element.value(QStringLiteral("itemBean"))));
        m_quick.tasks.append(hit);
    });
    readerutil::forEachObject(listOf("arcSummaryObj"), [this](const QVariantMap &element) {
        DocumentRecord document;
        document.fromMap(element);
        m_quick.documents.append(document);
    });
    readerutil::forEachObject(listOf("searchContactsObj"), [this](const QVariantMap &element) {
        SearchContactBean contact;
        contact.fromMap(element);
        m_quick.contacts.append(contact);
    });
    emit signal_searchyss(tag);
}

void CSearchManager::onResponseSearchQjPpsl(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepts(Outline, MethodType_SearchQjPpsl, tag, dataMap))
        return;
    // The counts are kept in the order and number the service sends, so an empty list leaves none,
    // unlike the four zeros set for an empty text.
    m_counts.clear();
    const QVariantList counts = dataMap.value(kDataKey).toList();
    for (const QVariant &count : counts)
        m_counts.append(readerutil::toInt32(count));
    emit signal_searchqjppsl(tag);
}

void CSearchManager::onResponseSearchQjXmtd(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepts(Projects, MethodType_SearchQjXmtd, tag, dataMap))
        return;
    // Cleared only after the reply was accepted, so a refused one leaves the earlier projects in
    // place. The reply replaces the list and is not appended to it, whatever start was asked.
    m_projects.clear();
    readerutil::forEachObject(dataList(dataMap), [this](const QVariantMap &element) {
        TaskSummaryBean project;
        project.fromMap(element);
        m_projects.append(project);
    });
    emit signal_searchqjxmtd(tag);
}

void CSearchManager::onResponseSearchQjRw(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepts(Tasks, MethodType_SearchQjRw, tag, dataMap))
        return;
    m_tasks.clear();
    readerutil::forEachObject(dataList(dataMap), [this](const QVariantMap &element) {
        const MapReader r(element);
        // One hit joins three objects of the same element: the item, its task and its schedule
        // summary.
        SearchTaskRecord record;
        record.itemBean.fromMap(r.object("itemBean"));
        record.taskBean.fromMap(r.object("taskBean"));
        record.scheduleSummaryBean.fromMap(r.object("scheduleSummaryBean"));
        m_tasks.append(record);
    });
    emit signal_searchqjrw(tag);
}

void CSearchManager::onResponseSearchQjWd(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepts(Documents, MethodType_SearchQjWd, tag, dataMap))
        return;
    // Like the other lists, this one holds the hits of the last accepted reply only.
    m_documents.clear();
    readerutil::forEachObject(dataList(dataMap), [this](const QVariantMap &element) {
        DocumentRecord document;
        document.fromMap(element);
        m_documents.append(document);
    });
    emit signal_searchqjwd(tag);
}

void CSearchManager::onResponseSearchQjLxr(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!accepts(Contacts, MethodType_SearchQjLxr, tag, dataMap))
        return;
    m_contacts.clear();
    readerutil::forEachObject(dataList(dataMap), [this](const QVariantMap &element) {
        SearchContactBean contact;
        contact.fromMap(element);
        m_contacts.append(contact);
    });
    // The tag is passed on unchanged, so a listener can see which text these contacts answer.
    emit signal_searchqjlxr(tag);
}
