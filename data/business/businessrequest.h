// Helpers shared by the business data managers (sales, customer profiles,
// bookkeeping, work-hour approvals, project templates): the texts they send
// for days and id lists, and how they read ids back from the tag that returns
// with an answer. Pure functions, safe on any thread.
#pragma once

#include <data/logcategories.h>

#include <QDate>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Failure lines of the business managers' reply slots.

namespace bizrequest {

// "%4d-%02d-%02dT00:00:00.000+0800": midnight of the day, offset always
// +0800, the form the service expects for day-based requests. An invalid date
// gives an empty text; callers refuse to send such a request.
QString dayText(const QDate &date);

// The ids as decimal texts, in list order, for JSON array bodies.
QVariantList idTexts(const QList<qint64> &ids);

// A 64-bit id from a tag or a tag map's value: a number, or its decimal text.
qint64 toId(const QVariant &value);

// The value of `key` in a map tag read as a 64-bit id.
qint64 tagId(const QVariant &tag, const char *key);

// The value of `key` in a map tag as text.
QString tagText(const QVariant &tag, const char *key);

} // namespace bizrequest
