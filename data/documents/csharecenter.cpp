/*
 * Sends the share-link requests and keeps what their answers bring: links in m_links, documents
 * and folders in m_docs. A public call posts a request, mostly with a tag; the reply reaches its
 * onResponse slot on the centre's thread, which updates the caches under m_lock and emits its
 * signals after releasing the lock, so that a receiver may call the readers at once. The loadMore
 * calls ask for a page starting at the number of entries already held. Cancels are counted in
 * m_pendingCancels from request to answer, and a link leaves the cache only by a confirmed cancel
 * or a full clear.
 */
#include <data/documents/csharecenter.h>

#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>

#include <QDebug>
#include <QMutexLocker>

namespace {

// Used for the first page of links and for every loadMore call; the ByRange calls take the
// caller's own size.
constexpr int kPageSize = 25;

// Plain decimal text without group separators, for headers and for the cancel body: 1234567
// becomes "1234567".
QString num(qint64 value)
{
    return QStringLiteral("%1").arg(value);
}

// The service's text of a refusal; none for a successful envelope whose
// payload had another form.
QString refusalText(const QVariantMap &reply)
{
    return IsResponseOk(reply) ? QString() : ResponseMessage(reply);
}

} // namespace

// The static pointer has no lock of its own, so the calls belong on one thread. Being static, it
// can be used by the two lambdas below without a capture.
CShareCenter *CShareCenter::instance()
{
    static CShareCenter *centre = nullptr;
    if (!centre) {
        centre = new CShareCenter;
        processobjects::startOwnThread(centre, "ShareCenter");
        centre->init();
        // Back to an empty cache for a new login (and between tests); ended
        // with its thread at quit.
        processobjects::join(
            "CShareCenter", [] { centre->clearCaches(); },
            [] {
                processobjects::deleteWithThread(centre);
                // Back to null, so that a later call makes a new centre instead of returning the
                // deleted one.
                centre = nullptr;
            });
    }
    return centre;
}

// Takes the lock because a reply may be changing the caches on the centre's thread. Total and
// links are reset together: hasMoreShareLinks then compares 0 < 0 and stays false until a new list
// has arrived.
void CShareCenter::clearCaches()
{
    QMutexLocker locker(&m_lock);
    m_links.clear();
    m_linkTotal = 0;
    m_docs.clear();
    m_pendingCancels.clear();
}

void CShareCenter::init()
{
    // The cancel answer carries its ids to the pages on the GUI thread.
    qRegisterMetaType<QList<qint64>>("QList<qint64>");
    CWebService *service = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Shares));
    // A cancel that got no answer at all is a refused one: its links come back.
    connect(this, &CShareCenter::signal_request_failed, this, [this](int type, const QVariant &tag, int) {
        if (type == MethodType_DeleteShareLink)
            onResponseDeleteShareLink(tag, QVariantMap {{QStringLiteral("code"), 0}});
    });
    connect(service, &CWebService::signal_response_createsharelink, this,
        &CShareCenter::onResponseCreateShareLink);
    connect(service, &CWebService::signal_response_getsharelinklist, this,
        &CShareCenter::onResponseGetShareLinkList);
    connect(service, &CWebService::signal_response_getsharedocbyrange, this,
        &CShareCenter::onResponseGetShareDocByRange);
    connect(service, &CWebService::signal_response_getsharelinkfilesbyrange, this,
        &CShareCenter::onResponseGetShareLinkFilesDocByRange);
    connect(service, &CWebService::signal_response_deletesharelink, this,
        &CShareCenter::onResponseDeleteShareLink);
    connect(service, &CWebService::signal_response_updatesharelink, this,
        &CShareCenter::onResponseUpdateShareLink);
}

// Only the requestId goes into the tag, since the answer itself brings the new link;
// signal_response_createsharelinkAnswered hands the tag back. The ids travel in the body, the two
// options as headers.
void CShareCenter::createShareLink(const ShareLinkRequest &request)
{
    QVariantMap headers;
    headers.insert(QStringLiteral("isPas"), request.withPassword ? QStringLiteral("1") : QStringLiteral("0"));
    headers.insert(QStringLiteral("shareType"), num(request.shareType));
    QVariant body;
    toIdVariantList(request.arcIds, body);
    const QVariantMap tag {{QStringLiteral("requestId"), request.requestId}};
    datarequest::post(MethodType_CreateShareLink, tag, g_url_KnowledgeShareService_linkShare,
        datarequest::tokenHeadersWith(headers), body);
}

// start is an offset in entries, not a page number: with 25 links held the next page starts at 25.
// The tag is empty because the answer goes into the one link cache, whatever range was asked for.
void CShareCenter::getShareLinkListByRange(int start, int pageSize)
{
    datarequest::post(MethodType_GetShareLinkList, QVariant(), g_url_KnowledgeShareService_getShareManagePage,
        datarequest::tokenHeadersWith(QVariantMap {
            {QStringLiteral("start"), num(start)}, {QStringLiteral("pageSize"), num(pageSize)}}));
}

// The headers double as the tag: the reply slot reads arcId back from it to name the folder in its
// signal.
void CShareCenter::getShareDocByRange(qint64 arcId, int start, int pageSize)
{
    const QVariantMap headers {{QStringLiteral("arcId"), num(arcId)}, {QStringLiteral("start"), num(start)},
        {QStringLiteral("pageSize"), num(pageSize)}};
    datarequest::post(MethodType_GetShareDocByRange, headers,
        g_url_KnowledgeShareService_findShareArcTreeByParent, datarequest::tokenHeadersWith(headers));
}

// The tag has to keep shareId, as the reply slot files the documents under the link it names
// there.
void CShareCenter::getShareLinkFilesByRange(qint64 shareId, int start, int pageSize)
{
    const QVariantMap headers {{QStringLiteral("shareId"), num(shareId)},
        {QStringLiteral("start"), num(start)}, {QStringLiteral("pageSize"), num(pageSize)}};
    datarequest::post(MethodType_GetShareLinkFilesByRange, headers,
        g_url_KnowledgeShareService_findLinkShareById, datarequest::tokenHeadersWith(headers));
}

// Both outcomes are reported with the shareId from the tag. The cached record changes only when
// the answer arrives.
void CShareCenter::updateShareLinkState(qint64 shareId, bool isPas)
{
    const QVariantMap headers {{QStringLiteral("shareId"), num(shareId)},
        {QStringLiteral("IsPas"), isPas ? QStringLiteral("1") : QStringLiteral("0")}};
    datarequest::post(MethodType_UpdateShareLinkState, headers, g_url_KnowledgeShareService_upShareIsPas,
        datarequest::tokenHeadersWith(headers));
}

void CShareCenter::cancelShareList(const QList<qint64> &ids)
{
    QVariantList body;
    QVariantList tagIds;
    {
        QMutexLocker locker(&m_lock);
        for (qint64 id : ids) {
            body.append(num(id));
            tagIds.append(id);
            // Counted before the request is posted, so that the answer cannot arrive ahead of its
            // count. It is a counter and not a flag because cancels may overlap: two for one link
            // make 2, the first answer leaves 1, and the link stays pending until the second.
            ++m_pendingCancels[id];
        }
    }
    // The links stay until the service has confirmed the cancel.
    const QVariantMap tag {{QStringLiteral("cancelIds"), tagIds}};
    datarequest::post(MethodType_DeleteShareLink, tag, g_url_KnowledgeShareService_cancelShareList,
        datarequest::tokenHeaders(), body);
}

void CShareCenter::getShareLinkList()
{
    getShareLinkListByRange(0, kPageSize);
}

// The lock covers only the reading of the count and is released before the request is made. Until
// the answer is in, a second call reads the same count and asks for the same page.
void CShareCenter::loadMoreShareLinks()
{
    int held = 0;
    {
        QMutexLocker locker(&m_lock);
        held = m_links.size();
    }
    getShareLinkListByRange(held, kPageSize);
}

// A link that is not in the cache gets no request. Otherwise the number of files held is the next
// start: 50 loaded files ask for the entries from 50 on.
void CShareCenter::loadMoreShareLinkFiles(qint64 shareId)
{
    int held = 0;
    {
        QMutexLocker locker(&m_lock);
        if (!m_links.contains(shareId))
            return;
        held = m_links.value(shareId).children.size();
    }
    getShareLinkFilesByRange(shareId, held, kPageSize);
}

void CShareCenter::loadMoreShareDocs(qint64 arcId)
{
    int held = 0;
    {
        QMutexLocker locker(&m_lock);
        if (!m_docs.contains(arcId))
            return;
        held = m_docs.value(arcId).children.size();
    }
    getShareDocByRange(arcId, held, kPageSize);
}

// Compares with the total of the last list answer: 25 links held of 60 give true. Before the first
// list both sides are 0, which gives false.
bool CShareCenter::hasMoreShareLinks() const
{
    QMutexLocker locker(&m_lock);
    return m_links.size() < m_linkTotal;
}

// childCount is the service's total and children what has been loaded so far: 25 of 40 gives true,
// 40 of 40 false. An unknown link has nothing more to load.
bool CShareCenter::hasMoreShareLinkFiles(qint64 shareId) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_links.constFind(shareId);
    return it != m_links.constEnd() && it->children.size() < it->childCount;
}

bool CShareCenter::hasMoreShareDocs(qint64 arcId) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_docs.constFind(arcId);
    return it != m_docs.constEnd() && it->children.size() < it->childCount;
}

// Copies the whole node, so the caller holds no reference into the map after the lock is gone.
// When the id is unknown, out is left as it was.
bool CShareCenter::findShareLink(qint64 id, ShareLinkNode &out) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_links.constFind(id);
    if (it == m_links.constEnd())
        return false;
    out = *it;
    return true;
}

bool CShareCenter::findShareDoc(qint64 id, DocumentNode &out) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_docs.constFind(id);
    if (it == m_docs.constEnd())
        return false;
    out = *it;
    return true;
}

// QMap shares its data until one side writes, so this copy is cheap, and the caller can walk it
// without the lock while replies go on changing m_links.
QMap<qint64, ShareLinkNode> CShareCenter::shareLinks() const
{
    QMutexLocker locker(&m_lock);
    return m_links;
}

// Looks the id up among the links first, then among the documents; false means it is in neither.
// The children are appended to out, which is not emptied first, and come in no fixed order because
// the ids are held in a QSet. A child id without an entry in m_docs is left out, so true with
// nothing appended is possible.
bool CShareCenter::childrenOf(qint64 id, QList<DocumentNode> &out) const
{
    QMutexLocker locker(&m_lock);
    QSet<qint64> ids;
    if (m_links.contains(id))
        ids = m_links.value(id).childIdSet;
    else if (m_docs.contains(id))
        ids = m_docs.value(id).childIdSet;
    else
        return false;
    for (qint64 child : qAsConst(ids)) {
        const auto it = m_docs.constFind(child);
        if (it != m_docs.constEnd())
            out.append(*it);
    }
    return true;
}

bool CShareCenter::isCancelPending(qint64 id) const
{
    QMutexLocker locker(&m_lock);
    // value() gives 0 for an id without a count and, unlike operator[], adds no entry.
    return m_pendingCancels.value(id) > 0;
}

void CShareCenter::onResponseCreateShareLink(const QVariant &tag, const QVariantMap &data)
{
    if (!IsResponseOk(data)) {
        QString message = ResponseMessage(data);
        const int at = message.indexOf(QStringLiteral("最多"));
        // Breaks the line after the two characters searched for, hence the 2: found at index 2,
        // the break goes in at index 4. Texts without them stay as they are.
        if (at >= 0)
            message.insert(at + 2, QStringLiteral("\r\n"));
        emit signal_response_createsharelinkErr(message);
        emit signal_response_createsharelinkAnswered(tag, false, 0, message);
        emit signal_request_refused(MethodType_CreateShareLink, tag, message);
        return;
    }
    const QVariant value = data.value(QStringLiteral("data"));
    // A successful reply without a map holds no link to cache. The caller still gets its tagged
    // answer, with an empty text, but signal_response_createsharelinkErr is left out.
    if (value.type() != QVariant::Map) {
        qCDebug(lcDataShares) << "创建分享链接数据格式错误!";
        emit signal_response_createsharelinkAnswered(tag, false, 0, QString());
        emit signal_request_refused(MethodType_CreateShareLink, tag, QString());
        return;
    }
    ShareLinkNode node;
    node.record.fromMap(value.toMap());
    {
        QMutexLocker locker(&m_lock);
        m_links.insert(node.record.id, node);
    }
    emit signal_response_createsharelink(node.record.id);
    emit signal_response_createsharelinkAnswered(tag, true, node.record.id, QString());
}

void CShareCenter::onResponseGetShareLinkList(const QVariant &tag, const QVariantMap &data)
{
    const QVariant value = data.value(QStringLiteral("data"));
    if (!IsResponseOk(data) || value.type() != QVariant::Map) {
        qCDebug(lcDataShares) << "获取分享链接列表失败!";
        emit signal_request_refused(MethodType_GetShareLinkList, tag, refusalText(data));
        return;
    }
    const QVariantMap map = value.toMap();
    {
        QMutexLocker locker(&m_lock);
        // The total is that of the whole list, not of this page. The page itself is merged: links
        // of the same id are replaced, the others stay, so successive pages add up in the cache.
        m_linkTotal = map.value(QStringLiteral("count")).toLongLong();
        for (const QVariant &item : map.value(QStringLiteral("list")).toList()) {
            if (item.type() != QVariant::Map)
                continue;
            ShareLinkNode node;
            node.record.fromMap(item.toMap());
            m_links.insert(node.record.id, node);
        }
    }
    emit signal_response_getsharelinklist();
}

void CShareCenter::onResponseGetShareLinkFilesDocByRange(const QVariant &tag, const QVariantMap &data)
{
    if (!IsResponseOk(data)) {
        qCDebug(lcDataShares) << "获取分享链接一级目录子文件接口调用失败!";
        emit signal_request_refused(MethodType_GetShareLinkFilesByRange, tag, refusalText(data));
        return;
    }
    const QVariant value = data.value(QStringLiteral("data"));
    if (value.type() != QVariant::Map) {
        qCDebug(lcDataShares) << "获取分享链接一级目录子文件数据格式错误!";
        emit signal_request_refused(MethodType_GetShareLinkFilesByRange, tag, QString());
        return;
    }
    const qint64 shareId = tag.toMap().value(QStringLiteral("shareId")).toLongLong();
    const QVariantMap map = value.toMap();
    {
        QMutexLocker locker(&m_lock);
        // The documents go into m_docs and the link keeps only their ids, which childrenOf later
        // resolves. With 25 items and a count of 40, hasMoreShareLinkFiles knows from childCount
        // that more can be loaded.
        ShareLinkNode &link = m_links[shareId];
        for (const QVariant &item : map.value(QStringLiteral("list")).toList()) {
            if (item.type() != QVariant::Map)
                continue;
            DocumentNode node;
            node.record.fromMap(item.toMap());
            m_docs.insert(node.record.id, node);
            link.addChildId(node.record.id, false);
        }
        link.childCount = map.value(QStringLiteral("count")).toInt();
    }
    emit signal_response_getsharedoc(shareId);
}

void CShareCenter::onResponseGetShareDocByRange(const QVariant &tag, const QVariantMap &data)
{
    const QVariant value = data.value(QStringLiteral("data"));
    if (!IsResponseOk(data) || value.type() != QVariant::Map) {
        qCDebug(lcDataShares) << "获取分享文件夹子文件失败!";
        emit signal_request_refused(MethodType_GetShareDocByRange, tag, refusalText(data));
        return;
    }
    const qint64 folderId = tag.toMap().value(QStringLiteral("arcId")).toLongLong();
    const QVariantMap map = value.toMap();
    const int count = map.value(QStringLiteral("count")).toInt();
    {
        QMutexLocker locker(&m_lock);
        for (const QVariant &item : map.value(QStringLiteral("list")).toList()) {
            if (item.type() != QVariant::Map)
                continue;
            DocumentNode node;
            node.record.fromMap(item.toMap());
            const qint64 id = node.record.id;
            const qint64 parent = node.record.parentId;
            if (m_docs.contains(id)) {
                // Keep the children already loaded into a folder.
                m_docs[id].record = node.record;
            } else {
                m_docs.insert(id, node);
            }
            // The parent comes from each record and not from the tag. If it is not cached yet,
            // operator[] makes an entry with a default record to hold the child ids; should the
            // folder be listed later, the branch above fills in the record and keeps those
            // children.
            DocumentNode &parentNode = m_docs[parent];
            parentNode.addChildId(id, false);
            parentNode.childCount = count;
        }
    }
    emit signal_response_getsharedoc(folderId);
}

void CShareCenter::onResponseDeleteShareLink(const QVariant &tag, const QVariantMap &data)
{
    QList<qint64> ids;
    for (const QVariant &id : tag.toMap().value(QStringLiteral("cancelIds")).toList())
        ids.append(id.toLongLong());
    const bool ok = IsResponseOk(data);
    {
        QMutexLocker locker(&m_lock);
        for (qint64 id : qAsConst(ids)) {
            // Also copes with a count that clearCaches has dropped in between: operator[] makes 0,
            // the decrement gives -1, and the entry is removed again. An id sent twice in one list
            // was counted twice and is in the tag twice, so it comes out even.
            if (--m_pendingCancels[id] <= 0)
                m_pendingCancels.remove(id);
            if (ok)
                m_links.remove(id);
        }
    }
    if (!ok)
        qCDebug(lcDataShares) << "删除分享链接接口调用失败!";
    emit signal_response_cancelsharelist(ids, ok);
}

void CShareCenter::onResponseUpdateShareLink(const QVariant &tag, const QVariantMap &data)
{
    if (!IsResponseOk(data)) {
        qCDebug(lcDataShares) << "修改分享链接密码状态失败!";
        emit signal_response_updatesharelinkRefused(
            tag.toMap().value(QStringLiteral("shareId")).toLongLong());
        return;
    }
    ShareLinkRecord record;
    record.fromMap(data.value(QStringLiteral("data")).toMap());
    {
        QMutexLocker locker(&m_lock);
        auto it = m_links.find(record.id);
        // For a known link only the record is replaced, so the loaded children and their total
        // survive a password switch. An unknown link is added without children.
        if (it != m_links.end()) {
            it->record = record;
        } else {
            ShareLinkNode node;
            node.record = record;
            m_links.insert(record.id, node);
        }
    }
    emit signal_response_updatesharelink(tag.toMap().value(QStringLiteral("shareId")).toLongLong());
}
