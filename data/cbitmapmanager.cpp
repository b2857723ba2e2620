#include <core/screenpictures.h>
#include <data/cbitmapmanager.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/serviceurls.h>
#include <data/boundedpicture.h>
#include <data/logcategories.h>

#include <QDateTime>
#include <QDebug>

namespace {

constexpr int kPersonPictureSize = 80;
// Heads and covers are drawn far smaller; larger pictures are cached at this.
constexpr int kMaxCachedSide = 512;

} // namespace

CBitMapManager *CBitMapManager::instance()
{
    static CBitMapManager *manager = nullptr;
    if (!manager) {
        manager = new CBitMapManager;
        processobjects::startOwnThread(manager, "BitMap");
        // Queued: the reply reaches the manager on the picture thread.
        connect(CWebService::instance(), &CWebService::signal_response_getbitmap, manager,
            &CBitMapManager::onResponseGetBitMap);
        processobjects::join(
            "CBitMapManager", [] { manager->resetForTesting(); },
            [] {
                processobjects::deleteWithThread(manager);
                manager = nullptr;
            });
    }
    return manager;
}

CBitMapManager::CBitMapManager()
    : m_navigationHead(screenpictures::loadImage(QStringLiteral(":/style/blue/index/index_nav_head.png")))
    , m_contactsHead(
          screenpictures::loadImage(QStringLiteral(":/style/blue/contacts/tongxunlu_icon_head_n.png")))
    , m_navigationHeadPixmap(QPixmap::fromImage(m_navigationHead))
    , m_contactsHeadPixmap(QPixmap::fromImage(m_contactsHead))
{
}

void CBitMapManager::resetForTesting()
{
    std::lock_guard<std::mutex> locker(m_cacheLock);
    m_cache.clear();
    m_token.clear();
    m_pixmaps.clear();
}

bool CBitMapManager::lookupOrInsert(qint64 id, const QImage &placeholder, Entry &out)
{
    std::lock_guard<std::mutex> locker(m_cacheLock);
    const auto it = m_cache.constFind(id);
    if (it != m_cache.constEnd()) {
        out = it.value();
        return true;
    }
    Entry entry;
    entry.image = placeholder;
    entry.generation = ++m_generation;
    m_cache.insert(id, entry);
    return false;
}

QPixmap CBitMapManager::toPixmap(qint64 id, const Entry &entry)
{
    auto it = m_pixmaps.find(id);
    if (it == m_pixmaps.end() || it->first != entry.generation)
        it = m_pixmaps.insert(id, qMakePair(entry.generation, QPixmap::fromImage(entry.image)));
    return it->second;
}

QPixmap CBitMapManager::pixmap(qint64 id, bool navigationDefault)
{
    const QPixmap &fallback = navigationDefault ? m_navigationHeadPixmap : m_contactsHeadPixmap;
    if (id == 0)
        return fallback;
    Entry entry;
    if (lookupOrInsert(id, m_contactsHead, entry))
        return entry.image.isNull() ? fallback : toPixmap(id, entry);
    requestBitMap(id, g_url_spaceService_showPersonIcon, kPersonPictureSize, kPersonPictureSize);
    return fallback;
}

bool CBitMapManager::getPixmap(qint64 id, QPixmap &out, int width, int height)
{
    if (id == 0)
        return false;
    Entry entry;
    if (lookupOrInsert(id, QImage(), entry)) {
        out = toPixmap(id, entry);
        return true;
    }
    requestBitMap(id, g_url_spaceService_showPIcon, width, height);
    return false;
}

void CBitMapManager::requestBitMap(qint64 id, const QString &baseAddress, int width, int height)
{
    QVariantMap headers;
    {
        std::lock_guard<std::mutex> locker(m_cacheLock);
        headers.insert(kTokenKey, m_token);
    }
    headers.insert(kPidKey, QString::number(id));
    headers.insert(QStringLiteral("width"), QString::number(width));
    headers.insert(QStringLiteral("height"), QString::number(height));
    const QString url = QStringLiteral("%1/%2/%3/%4").arg(baseAddress).arg(id).arg(width).arg(height);
    CWebService::instance()->callGetBitMap(int(MethodType_GetBitMap), url, qlonglong(id), headers);
}

void CBitMapManager::setProxyUserToken(const QString &token)
{
    std::lock_guard<std::mutex> locker(m_cacheLock);
    m_token = token;
}

void CBitMapManager::onResponseGetBitMap(qint64 id, const QVariantMap &dataMap)
{
    // Decoded outside the lock: the GUI thread must not wait on a decode.
    // The header first: a picture beyond the limits is no picture here, and
    // a large one is decoded only as large as any widget shows it.
    const QImage image = boundedpicture::readData(
        dataMap.value(kDataKey).toByteArray(), QSize(kMaxCachedSide, kMaxCachedSide));
    {
        std::lock_guard<std::mutex> locker(m_cacheLock);
        Entry &entry = m_cache[id];
        // A reply that is no picture (an error envelope, an empty body) never
        // replaces a picture already read; otherwise it leaves an empty
        // image, for which pixmap() answers the default head.
        if (!image.isNull() || !entry.decoded) {
            entry.image = image;
            entry.decoded = !image.isNull();
            entry.generation = ++m_generation;
        }
    }
    if (image.isNull())
        qCDebug(lcDataPictures) << "GetBitMap: the reply for" << id << "is no picture";
    qCDebug(lcDataPictures) << QStringLiteral("GetBitMap onResponseGetBitMap id:%1 ms:%2")
                                   .arg(id)
                                   .arg(QDateTime::currentMSecsSinceEpoch());
    emit signal_updatebitmap(id);
}
