// Helpers shared by the handler groups: the records of people and of the
// company in their wire form, paging and the checks of account input.
#pragma once

#include <devservice/server/handlertable.h>

#include <QDate>
#include <QDateTime>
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
// The person's "我的好友" (the contact group of type 2), where a friend is
// filed when no group of his own was chosen. Every account has one, as the
// seeded ones do: it is made here for an account that has none yet.
qint64 ensureDefaultContactGroup(DevStore &store, qint64 personId);

// The service keeps its people's wall times at UTC+8, whatever zone the
// machine it runs on is in: the day a person picked for an instant, the time
// of day a clock-in shows, and "today" are all taken there.
//
// The day of a stored instant (milliseconds since the epoch) in the
// service's zone: the day a person picked for it.
QDate serviceDay(qint64 ms);
// A stored instant as a date-time in the service's zone.
QDateTime serviceTime(qint64 ms);
// The instant (ms) of a wall time in the service's zone on a day; midnight
// when no time is given.
qint64 serviceInstant(const QDate &day, const QTime &time = QTime(0, 0));
// An ISO 8601 date-time text with milliseconds; one that names no offset is
// a wall time in the service's zone. Invalid for any other text.
QDateTime serviceTimeFromText(const QString &text);

// Rows [start, start + size) of a list; size <= 0 means all.
QVariantList page(const QVariantList &rows, qint64 start, qint64 size);

// The handler the table holds for a path so far, for a handler that serves
// part of a path's requests and hands the rest on; one that refuses when
// the path has none.
DevHandler existingHandler(const HandlerTable &table, const QString &path);

} // namespace handlerutil
