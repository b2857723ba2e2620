#include <data/documents/csendmanager.h>

#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>

#include <QThread>

CSendManager *CSendManager::instance()
{
    static CSendManager *manager = [] {
        auto *m = new CSendManager;
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("SendManager"));
        m->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start(QThread::InheritPriority);
        return m;
    }();
    return manager;
}

void CSendManager::sendDocuments(const QList<qint64> &ids, const QVariant &tag)
{
    if (ids.isEmpty())
        return;
    QVariant list;
    toIdVariantList(ids, list);
    QVariantMap params;
    params.insert(QStringLiteral("arcIds"), list);
    sendOnlineArc(params, tag);
}

void CSendManager::sendOnlineArc(const QVariant &params, const QVariant &callerTag)
{
    QVariantMap headers;
    headers.insert(
        QStringLiteral("proxyUserToken"), CUserManager::instance()->currentUserInfo().proxyUserToken);
    QVariantMap tag;
    tag.insert(QStringLiteral("type"), int(MethodType_SendOnLineFile));
    tag.insert(QStringLiteral("tag"), callerTag);
    CWebService::instance()->callService(
        tag, g_url_sendReceiveService_sendOnlineArc, headers, params.toMap().value(QStringLiteral("arcIds")));
}
