/*
 * Gives the handler groups their common steps: checking account input, reading and creating
 * contact records, answering a login, converting times, cutting pages and saving uploads. The
 * functions keep no state of their own; what lasts goes into the DevStore or the service's files
 * folder. All the time conversions go through serviceZone, so a stored instant and the day or wall
 * time taken from it agree in both directions.
 */
#include <devservice/server/devservice.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlerutil.h>

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

namespace handlerutil {

bool isMobile(const QString &text)
{
    if (text.size() != 11 || !text.startsWith(QLatin1Char('1')))
        return false;
    for (const QChar c : text) {
        // Only the ASCII digits pass; a full-width digit or a separator such as a space or hyphen
        // refuses the whole text.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool isDigest(const QString &text)
{
    if (text.size() != 32)
        return false;
    for (const QChar c : text) {
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    }
    return true;
}

QVariantMap personWire(const DevStore &store, qint64 personId)
{
    return DevStore::wire(store.row(QStringLiteral("person"), personId));
}

QList<QVariantMap> contactGroupsOf(const DevStore &store, qint64 personId)
{
    return store.rowsWhere(QStringLiteral("contactGroup"), [personId](const QVariantMap &row) {
        return row.value(QStringLiteral("_owner")).toLongLong() == personId;
    });
}

QList<QVariantMap> friendsIn(const DevStore &store, qint64 groupId)
{
    return store.rowsWhere(QStringLiteral("friend"), [groupId](const QVariantMap &row) {
        return row.value(QStringLiteral("_group")).toLongLong() == groupId;
    });
}

// Looks for the group before making one, so a second call for the same person finds the stored row
// and returns the same id. It may write to the store, unlike the two lookups above.
qint64 ensureDefaultContactGroup(DevStore &store, qint64 personId)
{
    constexpr int kDefaultGroup = 2;
    for (const QVariantMap &group : contactGroupsOf(store, personId)) {
        if (group.value(QStringLiteral("ttype")).toInt() == kDefaultGroup)
            return group.value(QStringLiteral("id")).toLongLong();
    }
    const qint64 id = store.newId();
    store.putRow(QStringLiteral("contactGroup"),
        {{QStringLiteral("id"), id}, {QStringLiteral("_owner"), personId},
            {QStringLiteral("tname"), QStringLiteral("我的好友")}, {QStringLiteral("ttype"), kDefaultGroup}});
    return id;
}

qint64 companyOf(const DevStore &store, qint64 personId)
{
    const QVariantMap person = store.row(QStringLiteral("person"), personId);
    return person.value(QStringLiteral("_companyId")).toLongLong();
}

DevReply loginReply(HandlerContext &context, qint64 personId)
{
    DevStore &store = context.store();
    // The session is opened first, because without a token there is no login to answer and the
    // records below need not be read.
    const QString token = store.openSession(personId, context.nowMs());
    if (token.isEmpty())
        return DevReply::error(devcode::kFailed, QStringLiteral("登录失败，请稍后重试"));
    const qint64 clerkId = store.setting(QStringLiteral("sysClerkId")).toLongLong();
    QVariantList messages;
    for (const QVariantMap &message : store.rows(QStringLiteral("sysMessage"))) {
        if (message.value(QStringLiteral("_to")).toLongLong() == personId)
            messages.append(DevStore::wire(message));
    }
    const QVariantMap data {
        {QStringLiteral("result"), 200},
        {QStringLiteral("proxyUserToken"), token},
        {QStringLiteral("sysClerk"), personWire(store, clerkId)},
        {QStringLiteral("inviteFriendCode"), QStringLiteral("LM%1").arg(personId)},
        {QStringLiteral("sysMessageList"), messages},
    };
    const QVariantMap extra {{QStringLiteral("defaultTaskTeam"), companyOf(store, personId)}};
    return DevReply::envelope(devcode::kOk, data, QStringLiteral("登录成功"), extra);
}

namespace {

    QTimeZone serviceZone()
    {
        // The offset is given in seconds: 8 * 3600 = 28800. Being fixed, it has no daylight-saving
        // changes, so each wall time stands for exactly one instant.
        return QTimeZone(8 * 3600);
    }

} // namespace

QDate serviceDay(qint64 ms)
{
    return serviceTime(ms).date();
}

QDateTime serviceTime(qint64 ms)
{
    // The service's day starts at 16:00 UTC: 57600000 ms is 16:00 UTC on 1 January 1970, which
    // becomes midnight on 2 January here and so 2 January in serviceDay.
    return QDateTime::fromMSecsSinceEpoch(ms, serviceZone());
}

qint64 serviceInstant(const QDate &day, const QTime &time)
{
    return QDateTime(day, time, serviceZone()).toMSecsSinceEpoch();
}

QDateTime serviceTimeFromText(const QString &text)
{
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A text with "Z" or an offset already fixes its instant and is returned in that offset, not
    // converted to UTC+8. One without either parses as local time and goes on to be read below.
    if (at.isValid() && at.timeSpec() != Qt::LocalTime)
        return at;
    // Read the wall time from the text itself: as a local time of this
    // machine it may fall into a daylight-saving gap and be refused.
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    // The date takes characters 0 to 9 and the time starts at 11, after the separator. A bare date
    // such as "2024-03-05" has size 10 and means midnight.
    const QTime time = text.size() > 11 ? QTime::fromString(text.mid(11), Qt::ISODateWithMs) : QTime(0, 0);
    return day.isValid() && time.isValid() ? QDateTime(day, time, serviceZone()) : QDateTime();
}

QVariantList page(const QVariantList &rows, qint64 start, qint64 size)
{
    if (start < 0)
        start = 0;
    if (start >= rows.size())
        return QVariantList();
    if (size <= 0)
        return rows.mid(int(start));
    // With 25 rows, start 20 and size 10, qMin takes the 5 rows left. Comparing as qint64 before
    // the cast keeps a huge size from overflowing int.
    return rows.mid(int(start), int(qMin<qint64>(size, rows.size() - start)));
}

qint64 storeUpload(HandlerContext &context, const DevRequest::Part &part, QString *name)
{
    // Only the name's last part is kept: it never names a folder here.
    *name = QFileInfo(part.fileName).fileName();
    if (name->isEmpty())
        return 0;
    // The record comes before the bytes because its id is the file's name on disk, so uploads with
    // equal names do not overwrite each other.
    const qint64 fileId = context.store().addFile(*name, part.bytes.size(), context.nowMs());
    QSaveFile file(context.service().filesDir() + QLatin1Char('/') + QString::number(fileId));
    // The id is tested before the file is opened, so nothing is written under the name "0".
    // QSaveFile puts the file in place only at commit, so a short write leaves no partial file
    // there.
    if (fileId == 0 || !file.open(QIODevice::WriteOnly) || file.write(part.bytes) != part.bytes.size()
        || !file.commit())
        return 0;
    return fileId;
}

DevHandler existingHandler(const HandlerTable &table, const QString &path)
{
    // The lookup happens during this call, not when a request arrives. A group that wraps a path
    // must therefore ask before adding its own handler, and run after the group it wraps.
    if (const HandlerTable::Entry *entry = table.find(HandlerTable::tablePath(path)))
        return entry->handler;
    return [](HandlerContext &) { return DevReply::error(devcode::kFailed, QStringLiteral("不支持的请求")); };
}

} // namespace handlerutil
