/*
 * Makes the folder records that the document tests answer with, and records what comes back from
 * the document hub. The log subscribes to the hub's signals when it is built and appends each
 * emission to one list under a short name; its queries merely scan that list. It keeps growing
 * until it is cleared, so counts run on from step to step within a test. Requests are looked at
 * from the other side, by dropping the header lines that all of them share.
 */
#include "documentfixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace doctest {

// Ids run upward from firstId. Callers splice the array into an object with "count" and "list"; a
// count of 0 gives an empty array.
QByteArray recordList(qint64 firstId, int count, qint64 parentId, int ownerType)
{
    QJsonArray list;
    const QDateTime base(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        QJsonObject record;
        record.insert(QStringLiteral("id"), firstId + i);
        record.insert(QStringLiteral("title"), QStringLiteral("文档%1").arg(firstId + i));
        record.insert(QStringLiteral("parentId"), parentId);
        record.insert(QStringLiteral("ownerType"), ownerType);
        record.insert(QStringLiteral("atype"), 2);
        // One minute per id, so a higher id is always the newer record: id 100 is 6000 seconds
        // after 08:00, which is 09:40. Milliseconds since the epoch fit a double exactly.
        record.insert(
            QStringLiteral("createDate"), double(base.addSecs(60 * (firstId + i)).toMSecsSinceEpoch()));
        list.append(record);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// The names are what the tests pass to count() and last(). A signal that is not listed here, or a
// misspelt name, simply counts as 0; such signals need a spy of their own.
HubLog::HubLog()
{
    watch("getdocumentcenter", &CDocumentCenter::signal_response_getdocumentcenter);
    watch("getdocument", &CDocumentCenter::signal_response_getdocument);
    watch("deletedocument", &CDocumentCenter::signal_response_deletedocument);
    watch("getprojectdoc", &CDocumentCenter::signal_response_getprojectdoc);
    watch("getprojectcombinedoc", &CDocumentCenter::signal_response_getprojectcombinedoc);
    watch("getsharedoc", &CDocumentCenter::signal_response_getsharedoc);
    watch("getdocversion", &CDocumentCenter::signal_response_getdocversion);
    watch("updatedocperm", &CDocumentCenter::signal_response_updatedocperm);
    watch("updatedocstatus", &CDocumentCenter::signal_response_updatedocstatus);
    watch("updateLockStatus", &CDocumentCenter::signal_response_updateLockStatus);
    watch("updatefilecolortag", &CDocumentCenter::signal_response_updatefilecolortag);
    watch("uploaddoc", &CDocumentCenter::signal_response_uploaddoc);
    watch("copyto", &CDocumentCenter::signal_response_copyto);
    watch("getprojecttemplate", &CDocumentCenter::signal_response_getprojecttemplate);
    watch("getmydirsdocument", &CDocumentCenter::signal_response_getmydirsdocument);
    watch("querydocument", &CDocumentCenter::signal_response_querydocument);
    watch("queryTeamdocument", &CDocumentCenter::signal_response_queryTeamdocument);
    watch("sendToFriend", &CDocumentCenter::signal_response_sendToFriend);
    watch("ShareToFriend", &CDocumentCenter::signal_response_ShareToFriend);
    watch("moveDocment", &CDocumentCenter::signal_response_moveDocment);
    watch("upLoadCopy", &CDocumentCenter::signal_response_upLoadCopy);
    watch("errorMessage", &CDocumentCenter::signal_errorMessage);
    watch("getfolderpath", &CDocumentCenter::signal_response_getfolderpath);
    watch("getrecyclebinfilelist", &CDocumentCenter::signal_response_getrecyclebinfilelist);
    watch("deleterecyclebinfiles", &CDocumentCenter::signal_response_deleterecyclebinfiles);
    watch("clearrecyclebinrefused", &CDocumentCenter::signal_response_clearrecyclebinrefused);
}

int HubLog::count(const QString &name) const
{
    return int(std::count_if(
        emissions.cbegin(), emissions.cend(), [&name](const Emission &e) { return e.name == name; }));
}

// Searches from the newest emission back. The empty list also stands for an emission without
// arguments, and value(0) on it converts to 0 or an empty string, so check count() first.
QVariantList HubLog::last(const QString &name) const
{
    for (auto it = emissions.crbegin(); it != emissions.crend(); ++it) {
        if (it->name == name)
            return it->args;
    }
    return QVariantList();
}

// Repeats are kept, so a comparison checks the order and the number of signals at once.
QStringList HubLog::names() const
{
    QStringList result;
    for (const Emission &e : emissions)
        result.append(e.name);
    return result;
}

QList<QPair<QByteArray, QByteArray>> ownHeaders(const orvtest::RecordedRequest &request)
{
    // Written in lower case, because names are lowered before the lookup; an entry with a capital
    // would match nothing.
    static const QList<QByteArray> common = {"host", "content-type", "content-length", "equipment-type",
        "connection", "accept-encoding", "accept-language", "user-agent", "mime-version"};
    QList<QPair<QByteArray, QByteArray>> own;
    for (const auto &line : request.headerLines) {
        if (!common.contains(line.first.toLower()))
            own.append(line);
    }
    // Sorted by name, then value, so that tests do not depend on the order of sending.
    std::sort(own.begin(), own.end());
    return own;
}

} // namespace doctest
