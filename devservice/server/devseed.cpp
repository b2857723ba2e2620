/*
 * Fills the store from the seed folder's JSON files, all inside one transaction. Each array row
 * has its relative dates settled and its file copied first, so that putRow() receives the final
 * instants and file id. People are gathered on the way and get their accounts after the last file,
 * because the password may stand in a later file than they do. File ids come from the store's own
 * counter, which at the end is raised above the seeded ids too.
 */
#include <devservice/server/devseed.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlerutil.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace devseed {

// The digest, not the typed password, is the secret the store salts and hashes. load() passes the
// seed's password through here so that a seeded account accepts what the client sends at login.
QString clientDigest(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex());
}

namespace {

    // Copies a seeded document's file into the files folder; its file id, or 0.
    qint64 storeSeedFile(DevStore &store, const QDir &seed, const QString &relative, const QString &filesDir,
        qint64 nowMs, QString *error)
    {
        // The path is folded before the prefix test, so that ".." cannot lead out unseen. The
        // added slash matters too: for a seed in /data/seed, "../seed2/a.png" becomes
        // /data/seed2/a.png, which begins with /data/seed but not with /data/seed/.
        const QString source = QDir::cleanPath(seed.absoluteFilePath(relative));
        if (!source.startsWith(seed.absolutePath() + QLatin1Char('/')) || !QFileInfo(source).isFile()) {
            *error = QStringLiteral("seed file %1 is missing or outside the seed folder").arg(relative);
            return 0;
        }
        const qint64 fileId = store.addFile(QFileInfo(source).fileName(), QFileInfo(source).size(), nowMs);
        // The copy is named by the id alone, while the original name lives in the files table.
        // QFile::copy() overwrites nothing, so a leftover file of that number makes the seed fail.
        if (fileId == 0 || !QFile::copy(source, filesDir + QLatin1Char('/') + QString::number(fileId))) {
            *error = QStringLiteral("cannot copy seed file %1").arg(relative);
            return 0;
        }
        return fileId;
    }

    // "_relative": {"field": [days, hour, minute]} sets the field to that wall
    // time in the service's zone, days after the service's day the data set is
    // made, in ms as decimal text: a seed that says "due yesterday" or
    // "clocked in today at 08:52" stays true whenever it is loaded, and holds
    // the instants the service's own people would have made, whatever zone
    // this machine is in.
    void applyRelativeDates(QVariantMap &row, qint64 nowMs)
    {
        // take() also removes the key, so the rule is not stored along with the row.
        const QVariantMap relative = row.take(QStringLiteral("_relative")).toMap();
        const QDate today = handlerutil::serviceDay(nowMs);
        for (auto it = relative.constBegin(); it != relative.constEnd(); ++it) {
            const QVariantList parts = it.value().toList();
            // A missing part counts as 0: [-1, 18, 30] is yesterday at 18:30, and [-1] is
            // yesterday at 00:00.
            const qint64 at = handlerutil::serviceInstant(
                today.addDays(parts.value(0).toInt()), QTime(parts.value(1).toInt(), parts.value(2).toInt()));
            row.insert(it.key(), QString::number(at));
        }
    }

} // namespace

bool load(DevStore &store, const QString &seedDir, const QString &filesDir, qint64 nowMs, QString *error)
{
    const QDir seed(seedDir);
    const QStringList files = seed.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        *error = QStringLiteral("no seed files in %1").arg(seedDir);
        return false;
    }
    // prepareState() takes a store with any record as complete, so the rows must appear in the
    // file together or not at all.
    store.transaction();
    qint64 maxId = 0;
    QList<QVariantMap> people;
    QString accountPassword;
    for (const QString &name : files) {
        QFile file(seed.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
            return false;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (!document.isObject()) {
            *error = QStringLiteral("%1: %2").arg(name, parseError.errorString());
            return false;
        }
        const QJsonObject object = document.object();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it.key() == QLatin1String("accountPassword")) {
                // Only its salted hashes are kept.
                accountPassword = it.value().toString();
                continue;
            }
            if (it.value().isString()) {
                store.setSetting(it.key(), it.value().toString());
                continue;
            }
            if (!it.value().isArray())
                continue;
            const QVariantList rows = it.value().toVariant().toList();
            for (const QVariant &value : rows) {
                QVariantMap row = value.toMap();
                bool ok = false;
                // A text such as "12" passes as well. Zero is refused because the store's lookups
                // return 0 for nobody.
                const qint64 id = row.value(QStringLiteral("id")).toLongLong(&ok);
                if (!ok || id <= 0) {
                    *error = QStringLiteral("%1: a %2 row without a numeric id").arg(name, it.key());
                    return false;
                }
                maxId = qMax(maxId, id);
                applyRelativeDates(row, nowMs);
                const QString relative = row.value(QStringLiteral("_file")).toString();
                if (!relative.isEmpty()) {
                    const qint64 fileId = storeSeedFile(store, seed, relative, filesDir, nowMs, error);
                    if (fileId == 0)
                        return false;
                    row.insert(QStringLiteral("_fileId"), fileId);
                }
                store.putRow(it.key(), row);
                if (it.key() == QLatin1String("person"))
                    people.append(row);
            }
        }
    }
    if (accountPassword.isEmpty() && !people.isEmpty()) {
        *error = QStringLiteral("the seed gives people but no accountPassword");
        return false;
    }
    QList<QPair<QString, qint64>> accounts;
    QSet<QString> mobiles;
    for (const QVariantMap &person : people) {
        const QString mobile = person.value(QStringLiteral("phone1")).toString();
        // The number is the accounts table's primary key and a second insert would fail, so the
        // first person listed with a shared number gets the account.
        if (!mobile.isEmpty() && !mobiles.contains(mobile)) {
            mobiles.insert(mobile);
            accounts.append(qMakePair(mobile, person.value(QStringLiteral("id")).toLongLong()));
        }
    }
    if (!store.addAccountsWithSharedSecret(accounts, clientDigest(accountPassword))) {
        *error = QStringLiteral("cannot create the seeded accounts: %1").arg(store.errorString());
        return false;
    }
    // Ids handed out later stay above every seeded one and every file id.
    const qint64 next = qMax(store.setting(QStringLiteral("nextId")).toLongLong(), maxId + 1);
    // With two seeded files and a largest row id of 500, the counter already stands at 90000003
    // and stays there; with no files and no such setting it becomes 501, which newId() lifts to
    // 90000001.
    store.setSetting(QStringLiteral("nextId"), QString::number(next));
    return store.commit();
}

} // namespace devseed
