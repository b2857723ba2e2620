// Helpers shared by the handler groups: the records of people and of the
// company in their wire form, paging and the checks of account input.
#pragma once

#include <devservice/server/handlertable.h>

#include <QDate>
#include <QVariantList>
#include <QVariantMap>

class DevStore;

namespace handlerutil {

// An 11-digit mobile number that begins with 1.
bool isMobile(const QString &text);
// A password digest as the client sends it: 32 hex digits.
bool isDigest(const QString &text);

// The person's record in wire form; empty when unknown.
QVariantMap personWire(const DevStore &store, qint64 personId);
// The company the person belongs to (its "task" record id), or 0.
qint64 companyOf(const DevStore &store, qint64 personId);

// The successful login answer for a person, with a new session token.
DevReply loginReply(HandlerContext &context, qint64 personId);

// Stores the bytes of an uploaded file part in the files folder under a new
// file id; the part's name without any folder in `name`. 0 when the part
// names no file or the bytes could not be written.
qint64 storeUpload(HandlerContext &context, const DevRequest::Part &part, QString *name);

// The person's contact groups, and the friend links of one group.
QList<QVariantMap> contactGroupsOf(const DevStore &store, qint64 personId);
QList<QVariantMap> friendsIn(const DevStore &store, qint64 groupId);

// The day of a stored instant (milliseconds since the epoch) in the
// service's zone, UTC+8, whatever zone the machine is in: the day a person
// picked for it.
QDate serviceDay(qint64 ms);

// Rows [start, start + size) of a list; size <= 0 means all.
QVariantList page(const QVariantList &rows, qint64 start, qint64 size);

// The handler the table holds for a path so far, for a handler that serves
// part of a path's requests and hands the rest on; one that refuses when
// the path has none.
DevHandler existingHandler(const HandlerTable &table, const QString &path);

} // namespace handlerutil
