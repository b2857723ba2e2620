/*
 * Posts the save request and the two selection questions, turns their replies into signals, and
 * keeps two locked maps of sent and received entries. A question leaves with the asker's ywid and
 * pagetype in its tag, and its handler reads both back from there, so no pending-question state is
 * kept here. Each handler emits either the answer or signal_checkrefused, never both. The maps are
 * independent of the requests: the store calls fill them and findTitle copies out of them, all
 * under m_lock.
 */
#include "crecandsenddocument.h"

#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>
#include <data/logcategories.h>

#include <QDebug>

namespace {

const QString kYwid = QStringLiteral("ywid");
const QString kPagetype = QStringLiteral("pagetype");
const QString kNoAnswerText = QStringLiteral("操作失败，请检查网络后重试");

// Both questions build their tag here and all three reply handlers read it with the same two keys;
// a key that does not match would read as 0 and name the wrong page.
QVariantMap questionTag(int ywid, int pagetype)
{
    return {{kYwid, ywid}, {kPagetype, pagetype}};
}

// The service's text of a failed reply, or a general one.
QString failureText(const QVariantMap &reply)
{
    return ResponseMessage(reply, QStringLiteral("操作失败"));
}

} // namespace

CRecAndSendDocument *CRecAndSendDocument::instance()
{
    // Held as a pointer so that the second callback can delete the model and set it back to null;
    // a later call would then build and register a new one.
    static CRecAndSendDocument *model = nullptr;
    if (!model) {
        model = new CRecAndSendDocument;
        processobjects::join(
            "CRecAndSendDocument", [] { model->resetForTesting(); },
            [] {
                delete model;
                model = nullptr;
            });
    }
    return model;
}

CRecAndSendDocument::CRecAndSendDocument()
{
    CWebService *service = CWebService::instance();
    connect(
        service, &CWebService::signal_checkcontainsother, this, &CRecAndSendDocument::onCheckContainsOther);
    connect(service, &CWebService::signal_checkCopyFiles, this, &CRecAndSendDocument::onCheckCopyFiles);
    connect(service, &CWebService::signal_request_failed, this, &CRecAndSendDocument::onRequestFailed);
}

void CRecAndSendDocument::saveToMyDocument(const QList<qint64> &ids, qint64 parentId)
{
    QVariant texts;
    toIdVariantList(ids, texts);
    const QVariantMap body {
        {QStringLiteral("ids"), texts}, {QStringLiteral("parentId"), datarequest::number(parentId)}};
    datarequest::post(MethodType_SaveToMyDocment, qlonglong(parentId), g_url_sendReceiveService_saveArc,
        datarequest::tokenHeaders(), body);
}

void CRecAndSendDocument::checkContainsOther(const QList<qint64> &ids, int ywid, int pagetype)
{
    QVariant body;
    toIdVariantList(ids, body);
    datarequest::postToKindUrl(
        MethodType_CheckContainsOther, questionTag(ywid, pagetype), datarequest::tokenHeaders(), body);
}

void CRecAndSendDocument::checkCopyFiles(const QList<qint64> &ids, int ywid, int auType, int pagetype)
{
    QVariant body;
    toIdVariantList(ids, body);
    datarequest::post(MethodType_CheckCopyFiles, questionTag(ywid, pagetype),
        g_url_taskAuthorityService_isAuthorityByType,
        datarequest::tokenHeadersWith(QStringLiteral("auType"), datarequest::number(auType)), body);
}

void CRecAndSendDocument::onCheckContainsOther(const QVariant &tag, const QVariantMap &reply)
{
    const QVariantMap asker = tag.toMap();
    const int ywid = asker.value(kYwid).toInt();
    const int pagetype = asker.value(kPagetype).toInt();
    if (!IsResponseOk(reply)) {
        qCDebug(lcDocumentCenter) << "contains-other question failed" << reply.value(QStringLiteral("code"));
        emit signal_checkrefused(ywid, pagetype, failureText(reply));
        return;
    }
    // The answer is under "data" here but under "result" for the copy question; a reply without
    // its key reads as false.
    emit signal_response_checkcontainsother(ywid, pagetype, reply.value(QStringLiteral("data")).toBool());
}

void CRecAndSendDocument::onCheckCopyFiles(const QVariant &tag, const QVariantMap &reply)
{
    const QVariantMap asker = tag.toMap();
    const int ywid = asker.value(kYwid).toInt();
    const int pagetype = asker.value(kPagetype).toInt();
    // A failed reply is not "holds read-only files": confirming that warning
    // would carry the operation out without the authority being known.
    if (!IsResponseOk(reply)) {
        qCDebug(lcDocumentCenter) << "authority question failed" << reply.value(QStringLiteral("code"));
        emit signal_checkrefused(ywid, pagetype, failureText(reply));
        return;
    }
    emit signal_response_checkcopyfiles(ywid, pagetype, reply.value(QStringLiteral("result")).toBool());
}

void CRecAndSendDocument::onRequestFailed(int type, const QVariant &tag, int code)
{
    // The signal carries the request type because other requests fail through it too; without this
    // filter their tags would be read as questions and refuse a page that asked nothing.
    if (type != MethodType_CheckContainsOther && type != MethodType_CheckCopyFiles)
        return;
    qCDebug(lcDocumentCenter) << "selection question got no answer" << type << code;
    const QVariantMap asker = tag.toMap();
    emit signal_checkrefused(asker.value(kYwid).toInt(), asker.value(kPagetype).toInt(), kNoAnswerText);
}

void CRecAndSendDocument::storeTopLevel(const QList<ReceivedFileRecord> &entries)
{
    QMutexLocker locker(&m_lock);
    m_topLevel.clear();
    for (const ReceivedFileRecord &entry : entries)
        m_topLevel.insert(entry.id, entry);
}

void CRecAndSendDocument::storeFolder(qint64 folderId, const QList<ReceivedFileRecord> &entries)
{
    QMutexLocker locker(&m_lock);
    // The key is a folder and entry pair, so the whole map is scanned for the folder's old
    // entries. With (7,3) and (8,1) stored, storing entries 1 and 2 for folder 7 leaves (7,1),
    // (7,2) and (8,1). An empty list just clears the folder.
    for (auto it = m_inFolders.begin(); it != m_inFolders.end();) {
        if (it.key().first == folderId)
            it = m_inFolders.erase(it);
        else
            ++it;
    }
    for (const ReceivedFileRecord &entry : entries)
        m_inFolders.insert(qMakePair(folderId, entry.id), entry);
}

bool CRecAndSendDocument::findTitle(qint64 folderOrEntryId, qint64 entryId, ReceivedFileRecord &out) const
{
    QMutexLocker locker(&m_lock);
    // The second id selects the map: (5, 0) reads top-level entry 5, while (5, 9) reads entry 9
    // inside folder 5. On a miss `out` keeps its former value, so callers must test the result.
    if (entryId == 0) {
        const auto it = m_topLevel.constFind(folderOrEntryId);
        if (it == m_topLevel.constEnd())
            return false;
        out = it.value();
        return true;
    }
    const auto it = m_inFolders.constFind(qMakePair(folderOrEntryId, entryId));
    if (it == m_inFolders.constEnd())
        return false;
    out = it.value();
    return true;
}

void CRecAndSendDocument::resetForTesting()
{
    QMutexLocker locker(&m_lock);
    m_topLevel.clear();
    m_inFolders.clear();
}
