// Shared helpers of the web-service tests: a CWebService on a network thread
// of its own (as the program runs it), call tags, and a recorder of the
// response signals it emits.
#pragma once

#include "webservicethread.h"
#include <core/cwebservice.h>

#include <QMetaMethod>
#include <QMutex>
#include <QVector>

namespace orvtest {

inline QVariantMap callTag(int type, const QVariant &tag, const QVariant &attach = QVariant())
{
    QVariantMap map;
    map.insert(QStringLiteral("type"), type);
    map.insert(QStringLiteral("tag"), tag);
    if (attach.isValid())
        map.insert(QStringLiteral("attach"), attach);
    return map;
}

// Records every signal of a CWebService that carries a reply or a bare
// notice, in the order emitted. `type` picks queued connections (the service
// on a thread of its own) or direct ones, for a service that lives on the
// recorder's own thread: the recorder reads sender(), which a direct call
// from another thread does not set.
class ResponseRecorder : public QObject
{
    Q_OBJECT
public:
    struct Emission
    {
        QString name;
        QVariantList args;
    };

    explicit ResponseRecorder(CWebService *service, Qt::ConnectionType type = Qt::QueuedConnection)
    {
        const QMetaObject *meta = service->metaObject();
        const QMetaObject *own = metaObject();
        const QMetaMethod onResponse = own->method(own->indexOfSlot("onResponse(QVariant,QVariantMap)"));
        const QMetaMethod onBitmap = own->method(own->indexOfSlot("onBitmap(qlonglong,QVariantMap)"));
        const QMetaMethod onBare = own->method(own->indexOfSlot("onBare()"));
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            const QByteArray signature = method.methodSignature();
            const QByteArray params = signature.mid(signature.indexOf('('));
            if (params == "(QVariant,QVariantMap)")
                connect(service, method, this, onResponse, type);
            else if (params == "(qlonglong,QVariantMap)")
                connect(service, method, this, onBitmap, type);
            else if (params == "()")
                connect(service, method, this, onBare, type);
            else
                continue;
            ++connectedCount;
        }
    }

    QVector<Emission> emissions() const
    {
        QMutexLocker locker(&m_lock);
        return m_emissions;
    }
    int count() const
    {
        QMutexLocker locker(&m_lock);
        return m_emissions.size();
    }
    int count(const QString &name) const
    {
        QMutexLocker locker(&m_lock);
        int n = 0;
        for (const Emission &e : m_emissions)
            n += e.name == name ? 1 : 0;
        return n;
    }
    QStringList names() const
    {
        QMutexLocker locker(&m_lock);
        QStringList result;
        for (const Emission &e : m_emissions)
            result << e.name;
        return result;
    }
    void clear()
    {
        QMutexLocker locker(&m_lock);
        m_emissions.clear();
    }

    int connectedCount = 0;

public slots:
    void onResponse(const QVariant &tag, const QVariantMap &dataMap) { record({tag, dataMap}); }
    void onBitmap(qlonglong id, const QVariantMap &dataMap) { record({id, dataMap}); }
    void onBare() { record({}); }

private:
    void record(const QVariantList &args)
    {
        const QString name = QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
        QMutexLocker locker(&m_lock);
        m_emissions.append({name, args});
    }

    mutable QMutex m_lock;
    QVector<Emission> m_emissions;
};

} // namespace orvtest
