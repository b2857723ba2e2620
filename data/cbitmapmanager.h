// CBitMapManager: the pictures the service keeps for people (avatars) and the
// cover pictures of other objects, by the 64-bit id of their owner.
//
// Each picture is fetched once through CWebService and kept for the rest of
// the process. Widgets ask while painting: pixmap() and getPixmap() answer at
// once from the cache (a default picture or placeholder until the reply came)
// and, for a new id, post one request. When the picture arrives it is decoded
// and signal_updatebitmap(id) tells every widget to ask again. Id 0 is never
// requested nor cached. Pictures come from other people: one beyond the
// limits of boundedpicture is never decoded (the person keeps the default
// head), and a large one is decoded to fit 512 x 512.
//
// Threads: the manager lives on a thread of its own, the picture thread, where
// onResponseGetBitMap decodes the reply bytes into a QImage (never a QPixmap,
// which belongs to the GUI thread). pixmap() and getPixmap() are called on the
// GUI thread and turn the cached image into a pixmap there; the converted
// pixmaps are kept in a GUI-thread-only map and redone when the image changed.
// cacheLock (a standard mutex, so that ThreadSanitizer sees the hand-over)
// guards the image cache and the token; every access takes it and only
// copies leave the cache. The default pictures are made in the
// constructor (GUI thread) and never change.
#pragma once

#include <QHash>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariantMap>

#include <mutex>

class CBitMapManager : public QObject
{
    Q_OBJECT
public:
    // The manager; the first call (on the GUI thread) makes it and its thread.
    static CBitMapManager *instance();

    // The person's picture when cached; otherwise the default the flag chooses
    // (true: navigation head, false: contacts head), after requesting the
    // person's picture at 80 by 80. A person whose picture could not be read
    // (the service answered something that is no picture) has the default
    // too, never an empty picture.
    QPixmap pixmap(qint64 id, bool navigationDefault);

    // True and the cached picture in `out`; otherwise false (`out` untouched)
    // after requesting the cover picture at that size.
    bool getPixmap(qint64 id, QPixmap &out, int width, int height);

    // Sends one picture request without touching the cache; its reply
    // replaces the cached picture. `baseAddress` is the picture kind's entry
    // of the URL table.
    void requestBitMap(qint64 id, const QString &baseAddress, int width, int height);

    // The token sent with every picture request.
    void setProxyUserToken(const QString &token);

    // Drops the cache and the token; for tests, which start each case from it.
    void resetForTesting();

signals:
    void signal_updatebitmap(qint64 strIconId);

public slots:
    void onResponseGetBitMap(qint64 id, const QVariantMap &dataMap);

private:
    CBitMapManager();

    struct Entry
    {
        QImage image;
        quint64 generation = 0; // changes with every new image
        bool decoded = false; // the image came from the service
    };
    // Returns true and the entry when cached; otherwise caches `placeholder`
    // under the id and returns false.
    bool lookupOrInsert(qint64 id, const QImage &placeholder, Entry &out);
    QPixmap toPixmap(qint64 id, const Entry &entry);

    mutable std::mutex m_cacheLock; // guards m_cache, m_generation and m_token
    QMap<qint64, Entry> m_cache;
    quint64 m_generation = 0;
    QString m_token;

    // GUI thread only.
    QHash<qint64, QPair<quint64, QPixmap>> m_pixmaps;
    QImage m_navigationHead;
    QImage m_contactsHead;
    QPixmap m_navigationHeadPixmap;
    QPixmap m_contactsHeadPixmap;
};
