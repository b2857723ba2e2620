// The answers of CExpenseManager that a dialog waits on: each is decoded
// here and handed on, with the key the dialog asked with, through the
// manager's typed signals.
#include "cexpensemanager.h"

#include <core/cwebservice.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <data/business/businessrequest.h>
#include <data/business/expensereply.h>

using bizrequest::tagId;
using expensereply::logFailure;
using expensereply::replyData;

namespace {

// The service's text of a refusal; none for an accepted answer.
QString refusal(const QVariantMap &dataMap)
{
    // An accepted answer whose payload cannot be used also gives an empty text here, so receivers
    // must go by the ok flag and never by the text.
    return IsResponseOk(dataMap) ? QString() : ResponseMessage(dataMap);
}

// The records of an answer's "data" list; false when it is no list. With
// `results`, also what the upload dialog is told of each stored file.
bool readAttachments(const QVariantMap &dataMap, QList<DocumentRecord> &out, QVariantList *results)
{
    // The type is tested because toList() would turn a missing "data" into an empty list. An empty
    // list passes and returns true with nothing appended; only another type returns false.
    const QVariant data = replyData(dataMap);
    if (data.userType() != QMetaType::QVariantList)
        return false;
    readerutil::forEachObject(data, [&](const QVariantMap &map) {
        DocumentRecord record;
        record.fromMap(map);
        out.append(record);
        // Leaves the lambda for this record only; the walk goes on with the next object.
        if (!results)
            return;
        QVariantMap result;
        // Two keys change name on the way: {"title": "a", "id": 7, "resource": 12} becomes
        // {"title": "a", "arcId": 7, "spaceFileId": 12}. The keys copied below keep theirs, and
        // one the service left out is still inserted, with an invalid value.
        result.insert(QStringLiteral("title"), map.value(QStringLiteral("title")));
        result.insert(QStringLiteral("arcId"), map.value(QStringLiteral("id")));
        result.insert(QStringLiteral("spaceFileId"), map.value(QStringLiteral("resource")));
        for (const char *key : {"exists", "asize", "atype", "privType", "oldId"})
            result.insert(QString::fromLatin1(key), map.value(QString::fromLatin1(key)));
        // Appended in step with `out`, so the same index in both lists means the same file.
        results->append(result);
    });
    return true;
}

// The objects of the answer's "data" object's "list", read as T.
template <typename T>
QList<T> readList(const QVariantMap &dataMap)
{
    // There is no failure flag: callers test the answer first and report ok from that alone. A
    // record is kept whatever its fromMap returns, whereas readClaims drops those that return
    // false.
    QList<T> out;
    readerutil::forEachObject(readerutil::toObject(replyData(dataMap)).value(QStringLiteral("list")),
        [&out](const QVariantMap &map) {
            T record;
            record.fromMap(map);
            out.append(record);
        });
    return out;
}

} // namespace

// To be run once per manager: these are plain connections, so a second run would deliver each
// answer twice.
void CExpenseManager::connectAnswers()
{
    CWebService *s = CWebService::instance();
    connect(s, &CWebService::signal_response_getxmzmzjetj, this, &CExpenseManager::onResponseProjectTotals);
    connect(s, &CWebService::signal_response_createtmpzm, this, &CExpenseManager::onResponseDraftCreated);
    connect(s, &CWebService::signal_response_uploadzmlocalfile, this,
        &CExpenseManager::onResponseLocalAttachments);
    connect(s, &CWebService::signal_response_uploadzmonlinefile, this,
        &CExpenseManager::onResponseOnlineAttachments);
    connect(
        s, &CWebService::signal_response_deletezmfile, this, &CExpenseManager::onResponseAttachmentRemoved);
    connect(s, &CWebService::signal_response_getxmbxjlList, this, &CExpenseManager::onResponseClaimRecords);
    connect(
        s, &CWebService::signal_response_getxmwbxzmList, this, &CExpenseManager::onResponseUnclaimedEntries);
}

void CExpenseManager::onResponseProjectTotals(const QVariant &tag, const QVariantMap &dataMap)
{
    // Stays default-built on a refusal. The signal goes out on both outcomes, so the waiting
    // dialog is released either way and must test ok before it reads the totals.
    AccountOutlineBean totals;
    const bool ok = IsResponseOk(dataMap);
    if (ok)
        totals.fromMap(readerutil::toObject(replyData(dataMap)));
    else
        logFailure("onResponseProjectTotals", dataMap);
    emit signal_projectTotals(bizrequest::toId(tag), ok, totals, refusal(dataMap));
}

void CExpenseManager::onResponseDraftCreated(const QVariant &tag, const QVariantMap &dataMap)
{
    TaskAccountBO draft;
    const bool ok = IsResponseOk(dataMap);
    if (ok)
        draft.fromMap(readerutil::toObject(replyData(dataMap)));
    else
        logFailure("onResponseDraftCreated", dataMap);
    emit signal_draftCreated(bizrequest::toId(tag), ok, draft, refusal(dataMap));
}

void CExpenseManager::onResponseLocalAttachments(const QVariant &tag, const QVariantMap &dataMap)
{
    // Both lists stay empty on a refusal, because && then skips readAttachments. An accepted
    // answer without a list ends as ok false with an empty message.
    QList<DocumentRecord> records;
    QVariantList results;
    const bool ok = IsResponseOk(dataMap) && readAttachments(dataMap, records, &results);
    if (!ok)
        logFailure("onResponseLocalAttachments", dataMap);
    // The guid is handed back as the untouched QVariant from the request's tag, for the dialog to
    // match the answer to its upload.
    emit signal_localAttachmentsAdded(
        tagId(tag, "id"), tag.toMap().value(QStringLiteral("guid")), ok, records, results, refusal(dataMap));
}

void CExpenseManager::onResponseOnlineAttachments(const QVariant &tag, const QVariantMap &dataMap)
{
    // The service took the files even when its answer lists none.
    QList<DocumentRecord> records;
    // Taken from the answer's verdict alone, unlike the local upload: an accepted answer without a
    // list gives ok true, no records and a log entry.
    const bool ok = IsResponseOk(dataMap);
    // The condition also does the reading: for an accepted answer its second half fills `records`,
    // so it cannot be dropped along with the logging.
    if (!ok || !readAttachments(dataMap, records, nullptr))
        logFailure("onResponseOnlineAttachments", dataMap);
    emit signal_onlineAttachmentsAdded(bizrequest::toId(tag), ok, records, refusal(dataMap));
}

void CExpenseManager::onResponseAttachmentRemoved(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    if (!ok)
        logFailure("onResponseAttachmentRemoved", dataMap);
    // Both ids come from the tag, since nothing but the verdict and the message is read from the
    // answer.
    emit signal_attachmentRemoved(tagId(tag, "id"), tagId(tag, "wjid"), ok, refusal(dataMap));
}

void CExpenseManager::onResponseClaimRecords(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    if (!ok)
        logFailure("onResponseClaimRecords", dataMap);
    // "data" is read only after acceptance; a refusal hands on an empty list. Nothing is cached,
    // so the receiver has to keep the records.
    emit signal_claimRecords(bizrequest::toId(tag), ok,
        ok ? readList<ApprovalSheetBean>(dataMap) : QList<ApprovalSheetBean>(), refusal(dataMap));
}

void CExpenseManager::onResponseUnclaimedEntries(const QVariant &tag, const QVariantMap &dataMap)
{
    const bool ok = IsResponseOk(dataMap);
    if (!ok)
        logFailure("onResponseUnclaimedEntries", dataMap);
    emit signal_unclaimedEntries(bizrequest::toId(tag), ok,
        ok ? readList<AccountRecordBean>(dataMap) : QList<AccountRecordBean>(), refusal(dataMap));
}
