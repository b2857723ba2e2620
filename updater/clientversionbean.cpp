/*
 * Turns the loosely typed map of a JSON reply into a typed bean. fromMap looks up one key per
 * member and leaves the conversion to QVariant, so a value that cannot be converted becomes the
 * type's default and nothing is reported; only createDate goes through toDateTime.
 */
#include "clientversionbean.h"

namespace updater {

namespace {

    // Long numbers arrive as digit texts (the JSON reader quotes them), shorter
    // ones as numbers; a time is either milliseconds since the epoch or a text.
    QDateTime toDateTime(const QVariant &value)
    {
        // The flag decides, not the value, since 0 is a valid time. The digit text "1700000000000"
        // is read as milliseconds, while "2023-11-14T22:13:20" fails as a number and is left to
        // QVariant's own conversion.
        bool isNumber = false;
        const qint64 ms = value.toString().toLongLong(&isNumber);
        if (isNumber)
            return QDateTime::fromMSecsSinceEpoch(ms);
        return value.toDateTime();
    }

} // namespace

ClientVersionBean ClientVersionBean::fromMap(const QVariantMap &data)
{
    ClientVersionBean bean;
    bean.id = data.value(QStringLiteral("id")).toLongLong();
    bean.creatorId = data.value(QStringLiteral("creatorId")).toLongLong();
    bean.createDate = toDateTime(data.value(QStringLiteral("createDate")));
    bean.versionTitle = data.value(QStringLiteral("versionTitle")).toString();
    bean.versionContent = data.value(QStringLiteral("versionContent")).toString();
    bean.type = data.value(QStringLiteral("type")).toInt();
    bean.location = data.value(QStringLiteral("location")).toString();
    bean.versionNo = data.value(QStringLiteral("versionNo")).toInt();
    bean.fileName = data.value(QStringLiteral("fileName")).toString();
    bean.fileSize = data.value(QStringLiteral("fileSize")).toLongLong();
    bean.versionName = data.value(QStringLiteral("versionName")).toString();
    bean.isForce = data.value(QStringLiteral("isForce")).toInt();
    bean.sha256 = data.value(QStringLiteral("sha256")).toString();
    bean.signature = data.value(QStringLiteral("signature")).toString();
    return bean;
}

} // namespace updater
