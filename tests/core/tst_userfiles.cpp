// The move of the files an earlier version kept in the user's shared data
// and configuration folders into the client's own: what moves, what stays,
// that nothing newer is overwritten, that a database takes its journal
// along, and the owner-only modes.
#include <core/userfiles.h>
#include <support/testregistry.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QFile::Permissions modeOf(const QString &path)
{
    // The "user" bits repeat the owner's for the running user.
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

const QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;

void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(QFile::setPermissions(path, kOwnerFile | QFile::ReadGroup | QFile::ReadOther));
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

} // namespace

class TestUserFiles : public QObject
{
    Q_OBJECT
private slots:
    void earlierFilesMoveOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("presentAge"); // seconds the present file is older; -1: none, < -1 newer
        QTest::addColumn<bool>("moves");
        QTest::newRow("the data file, nothing there yet") << "userdata.data" << -1 << true;
        QTest::newRow("the guides, nothing there yet") << "bubGuid.ini" << -1 << true;
        QTest::newRow("an older one there is replaced") << "userdata.data" << 3600 << true;
        QTest::newRow("a newer one there stays") << "userdata.data" << -3600 << false;
        QTest::newRow("one as new there stays") << "userdata.data" << 0 << false;
    }
    void earlierFilesMoveOnce()
    {
        QFETCH(QString, name);
        QFETCH(int, presentAge);
        QFETCH(bool, moves);
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("share"));
        const QString own = dir.filePath(QStringLiteral("share/Lumora/OrvClient"));
        const QDateTime then = QDateTime::currentDateTimeUtc().addDays(-1);
        writeFile(shared + QLatin1Char('/') + name, "earlier", then);
        if (presentAge != -1)
            writeFile(own + QLatin1Char('/') + name, "present", then.addSecs(-presentAge));

        const QStringList moved = userfiles::moveFiles(shared, own, {name, QStringLiteral("absent.ini")});
        QCOMPARE(moved, moves ? QStringList {name} : QStringList());
        QCOMPARE(contentOf(own + QLatin1Char('/') + name), QByteArray(moves ? "earlier" : "present"));
        QCOMPARE(QFile::exists(shared + QLatin1Char('/') + name), !moves);
        if (moves) {
            QCOMPARE(modeOf(own + QLatin1Char('/') + name), kOwnerFile);
            QCOMPARE(modeOf(own), kOwnerFile | QFile::ExeOwner);
        } else {
            QCOMPARE(modeOf(shared + QLatin1Char('/') + name), kOwnerFile);
        }
        // Once moved, a second start finds nothing to move.
        QVERIFY(userfiles::moveFiles(shared, own, {name}).isEmpty());
    }

    // A database moves with the journal SQLite would play into it; a journal
    // of the older file it replaces is not left to be played into it.
    void aDatabaseTakesItsJournalAlong()
    {
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("share"));
        const QString own = dir.filePath(QStringLiteral("own"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        writeFile(shared + QStringLiteral("/filesdb.db"), "db", now);
        writeFile(shared + QStringLiteral("/filesdb.db-journal"), "journal", now);
        writeFile(own + QStringLiteral("/filesdb.db"), "old db", now.addDays(-2));
        writeFile(own + QStringLiteral("/filesdb.db-wal"), "old wal", now.addDays(-2));

        QCOMPARE(userfiles::moveFiles(shared, own, {QStringLiteral("filesdb.db")}),
            QStringList {QStringLiteral("filesdb.db")});
        QCOMPARE(contentOf(own + QStringLiteral("/filesdb.db")), QByteArray("db"));
        QCOMPARE(contentOf(own + QStringLiteral("/filesdb.db-journal")), QByteArray("journal"));
        QVERIFY(!QFile::exists(own + QStringLiteral("/filesdb.db-wal")));
        QVERIFY(!QFile::exists(shared + QStringLiteral("/filesdb.db-journal")));
        QCOMPARE(modeOf(own + QStringLiteral("/filesdb.db-journal")), kOwnerFile);
    }

    // The same folder (no names set) moves nothing onto itself.
    void theSameFolderMovesNothing()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("userdata.data")), "kept", QDateTime::currentDateTimeUtc());
        QVERIFY(
            userfiles::moveFiles(dir.path(), dir.path() + QStringLiteral("/."), userfiles::dataFileNames())
                .isEmpty());
        QCOMPARE(contentOf(dir.filePath(QStringLiteral("userdata.data"))), QByteArray("kept"));
    }
};

ORV_TEST_CLASS(TestUserFiles);
#include "tst_userfiles.moc"
