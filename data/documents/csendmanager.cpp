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
    QVariant body;
    toIdVariantList(ids, body);
    QVariantMap headers;
    headers.insert(
        QStringLiteral("proxyUserToken"), CUserManager::instance()->currentUserInfo().proxyUserToken);
    QVariantMap callTag;
    callTag.insert(QStringLiteral("type"), int(MethodType_SendOnLineFile));
    callTag.insert(QStringLiteral("tag"), tag);
    CWebService::instance()->callService(callTag, g_url_sendReceiveService_sendOnlineArc, headers, body);
}
