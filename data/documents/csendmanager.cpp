/*
 * Sends documents that are already online, by id, and reports each outcome as a signal carrying
 * the caller's tag as text. sendDocuments only posts the request; the two connections made once in
 * instance() turn a reply into signal_documentsSent and a lost request into signal_sendLost.
 */
#include <data/documents/csendmanager.h>

#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>

CSendManager *CSendManager::instance()
{
    static CSendManager *manager = [] {
        // Qt needs the list type registered to carry it as a signal argument over a queued
        // connection, as between threads.
        qRegisterMetaType<QList<DocumentRecord>>("QList<DocumentRecord>");
        auto *m = new CSendManager;
        CWebService *service = CWebService::instance();
        QObject::connect(service, &CWebService::signal_response_sendonlinefile, m,
            [m](const QVariant &tag, const QVariantMap &reply) {
                QList<DocumentRecord> records;
                const bool accepted = IsResponseOk(reply);
                const QVariant list = reply.value(QStringLiteral("data"));
                // Success needs both an accepted reply and a list, which may be empty. An accepted
                // reply without a list gives ok false and an empty message; a refused one gives ok
                // false and the service's text.
                const bool ok = accepted && list.userType() == QMetaType::QVariantList;
                if (ok) {
                    readerutil::forEachObject(list, [&records](const QVariantMap &map) {
                        DocumentRecord record;
                        record.fromMap(map);
                        records.append(record);
                    });
                }
                emit m->signal_documentsSent(
                    tag.toString(), ok, records, accepted ? QString() : ResponseMessage(reply));
            });
        QObject::connect(
            service, &CWebService::signal_request_failed, m, [m](int type, const QVariant &tag, int) {
                if (type == MethodType_SendOnLineFile)
                    emit m->signal_sendLost(tag.toString());
            });
        processobjects::startOwnThread(m, "SendManager");
        return m;
    }();
    return manager;
}

void CSendManager::sendDocuments(const QList<qint64> &ids, const QVariant &tag)
{
    // An empty selection sends nothing, so neither signal follows for its tag.
    if (ids.isEmpty())
        return;
    QVariant body;
    toIdVariantList(ids, body);
    QVariantMap headers;
    headers.insert(
        QStringLiteral("proxyUserToken"), CUserManager::instance()->currentUserInfo().proxyUserToken);
    QVariantMap callTag;
    callTag.insert(QStringLiteral("type"), int(MethodType_SendOnLineFile));
    // Both handlers report the tag through toString(), so it must be a value that converts to text
    // for the caller to recognise it.
    callTag.insert(QStringLiteral("tag"), tag);
    CWebService::instance()->callService(callTag, g_url_sendReceiveService_sendOnlineArc, headers, body);
}
