// Documents and folders in the service's wire form.
//
// Every document is an "arc" record: a folder (atype 0) or a file whose
// stored bytes are the file "_fileId". "ownerType" says whose it is:
// 10000003 a person's drive (ownerId the person), 10000001 a template,
// 40010001 a company, 0 with "taskId" a project's documents. The roots of
// the document centre are the "arcCentre" records.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class DevStore;

namespace documentrecords {

constexpr int kOwnerTypeTemplate = 10000001;
constexpr int kOwnerTypePerson = 10000003;

const QString &kind();

// The record as the client reads it, with its creator's name.
QVariantMap wire(const DevStore &store, const QVariantMap &row);
// The wire form with the top of a project's or company's documents named as
// its parent (the owner's id), as the folder pages name it: the client files
// an answered record under the folder it lists.
QVariantMap placedWire(const DevStore &store, const QVariantMap &row);
// A folder node with its sub-folders (and, with files, its files) in "subList".
QVariantMap tree(const DevStore &store, const QVariantMap &row, bool withFiles);
// Children of a folder, folders first, then newest first.
QList<QVariantMap> children(
    const DevStore &store, qint64 parentId, const std::function<bool(const QVariantMap &)> &keep);

} // namespace documentrecords

namespace documentrecords {

// Marks a document of the send-and-receive store: what a chat sent, kept
// outside every folder. The service is never told who received the chat
// message that names it, so every logged-in person may read it; a copy
// saved from it into a folder is no longer marked.
inline const QString kSentMark = QStringLiteral("_sendReceive");

// Whether the person may read the document: their own drive, a template, a
// document shared with them, one of a project or company they belong to, or
// one a chat sent.
bool mayRead(const DevStore &store, qint64 personId, const QVariantMap &row);
// The file-type code of a file name (0 is a folder, so never returned).
int fileType(const QString &fileName);
// Read, and not made read-only for the members.
bool mayChange(const DevStore &store, qint64 personId, const QVariantMap &row);

// Where documents put into `target` go: the drive root 1, a project or
// company top (its task id), or a folder; the keys "ownerType", "ownerId",
// "taskId", "parentId". False when the person may not put anything there.
bool placeOf(const DevStore &store, qint64 personId, qint64 target, QVariantMap &place);
// A live document of that place.
bool samePlace(const QVariantMap &row, const QVariantMap &place);

} // namespace documentrecords
