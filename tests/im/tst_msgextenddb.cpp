// msg_extend.db on a real SQLCipher file: local file paths and custom
// notifications round-trip, pages of notifications lose no row that shares
// a time tag, the key is not the bare account digest (an older file under
// that key is re-keyed without loss) and a file under a foreign key fails
// every statement without a crash.
#include "imservicefixture.h"

#include <core/cusersecret.h>
#include <im/module/msglog/msg_extend_db.h>
#include <platform/kitdb/sqlitedb.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <support/testregistry.h>

#include <QFile>
#include <QtTest>

using dvz_comp::MsgExDB;
using imtest::ImServiceFixture;

namespace {
// The id is derived from the time, so notifications built with one time share their id too: time
// 1000 gives id 10000 for each. Tests that need to tell such rows apart use the body.
dvz::SysMessage notification(int64_t time, int saveFlag, const std::string &body)
{
    dvz::SysMessage msg;
    msg.timetag = time;
    msg.type = 100;
    msg.receiver_accid = "1001";
    msg.sender_accid = "1002";
    msg.content = body;
    msg.attach = R"({"id":"7"})";
    msg.id = time * 10;
    msg.status = 3;
    msg.custom_save_flag = saveFlag;
    msg.custom_apns_text = "推送";
    return msg;
}

// The file name is appended without a separator, so userFolder() has to end with one.
QString dbPath(const ImServiceFixture &im)
{
    return im.userFolder() + QStringLiteral("msg_extend.db");
}

// The first statement's result on the file opened with key.
int probe(const QString &path, const std::string &key)
{
    kitdb::SQLiteDB db;
    // -1 marks a failed open and keeps it apart from the statement's own result code.
    if (!db.Open(path.toStdString(), key))
        return -1;
    // SQLCipher does not check a key when it is set, only when a page is first read. Counting
    // sqlite_master forces that read, so a wrong key shows up here and not in Open.
    return db.Execute("SELECT count(*) FROM sqlite_master;");
}
} // namespace

class TestMsgExtendDb : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void localFilesRoundTrip();
    void saveFlagReadsBackAsZeroOrOne_data();
    void saveFlagReadsBackAsZeroOrOne();
    void pagesKeepRowsThatShareATimeTag();
    void keyIsNotTheAccountDigest();
    void olderFileUnderTheDigestIsRekeyed();
    void foreignKeyFailsEveryStatement();
};

// QtTest runs this after each test function and each data row, also when a check has failed and
// returned early. The shared instance therefore never carries one test's database over to the
// next.
void TestMsgExtendDb::cleanup()
{
    MsgExDB::DestroyInstance();
}

void TestMsgExtendDb::localFilesRoundTrip()
{
    ImServiceFixture im;
    MsgExDB *db = MsgExDB::GetInstance();
    // Sentinel text: a lookup that finds nothing must return false and leave path as the caller
    // set it.
    std::string path = "untouched";
    std::string extend = "untouched";
    QVERIFY(!db->QueryDataWithMsgId("m1", path, extend));
    QCOMPARE(path, std::string("untouched"));
    QVERIFY(db->InsertLocalFile("m1", "/tmp/第一.txt", ""));
    QVERIFY(db->InsertLocalFile("m1", "/home/u/下载/第一.txt", "")); // the later path wins
    QVERIFY(db->InsertLocalFile("m2", "/tmp/b.txt", "x"));
    QVERIFY(db->QueryDataWithMsgId("m1", path, extend));
    QCOMPARE(QString::fromStdString(path), QStringLiteral("/home/u/下载/第一.txt"));
    // extend still held the sentinel before this lookup, so an empty value here proves that the
    // stored empty text was written out.
    QCOMPARE(extend, std::string());
    QVERIFY(db->QueryDataWithMsgId("m2", path, extend));
    QCOMPARE(extend, std::string("x"));
    // Kept across a new start of the database.
    MsgExDB::DestroyInstance();
    QVERIFY(MsgExDB::GetInstance()->QueryDataWithMsgId("m1", path, extend));
    QCOMPARE(QString::fromStdString(path), QStringLiteral("/home/u/下载/第一.txt"));
}

void TestMsgExtendDb::saveFlagReadsBackAsZeroOrOne_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("read");
    // The four rows together rule out simpler mappings: -1 would read back as 1 under a plain
    // non-zero test, and 5 would stay 5 if the value were copied.
    QTest::newRow("unset") << -1 << 0;
    QTest::newRow("online only") << 0 << 0;
    QTest::newRow("kept") << 1 << 1;
    QTest::newRow("larger") << 5 << 1;
}

void TestMsgExtendDb::saveFlagReadsBackAsZeroOrOne()
{
    QFETCH(int, stored);
    ImServiceFixture im;
    QVERIFY(MsgExDB::GetInstance()->InsertMsgData(notification(100, stored, "加入了项目")));
    const auto rows = MsgExDB::GetInstance()->QueryMsgData(0);
    QCOMPARE(rows.size(), size_t(1));
    const dvz::SysMessage &msg = rows.front().msg;
    QTEST(msg.custom_save_flag, "read");
    QCOMPARE(QString::fromStdString(msg.content), QStringLiteral("加入了项目"));
    QCOMPARE(msg.attach, std::string(R"({"id":"7"})"));
    QCOMPARE(QString::fromStdString(msg.custom_apns_text), QStringLiteral("推送"));
    QCOMPARE(msg.id, int64_t(1000));
    QCOMPARE(msg.status, 3);
    QCOMPARE(msg.sender_accid, std::string("1002"));
    // msg_param is the empty text, never NULL.
    kitdb::SQLiteDB raw;
    // A second connection reads the table directly, while the shared instance still exists,
    // because the rows returned by QueryMsgData do not show whether a column was NULL or empty.
    QVERIFY(raw.Open(dbPath(im).toStdString(), MsgExDB::KeyFor("1001")));
    kitdb::SQLiteStatement stmt;
    // In SQL a comparison with NULL gives NULL, so the IS NOT NULL part makes the expression a
    // definite 0 for a NULL column. Only an empty, non-NULL text gives 1.
    QCOMPARE(raw.Query(stmt, "SELECT msg_param IS NOT NULL AND msg_param = '' FROM custom_msglog;"),
        int(kitdb::kResultOk));
    QCOMPARE(stmt.NextRow(), int(kitdb::kResultRow));
    QCOMPARE(stmt.GetIntField(0), 1);
}

void TestMsgExtendDb::pagesKeepRowsThatShareATimeTag()
{
    ImServiceFixture im;
    MsgExDB *db = MsgExDB::GetInstance();
    // 25 notifications, five of them per time tag: a page edge falls inside a tag.
    for (int i = 0; i < 25; ++i)
        QVERIFY(db->InsertMsgData(notification(1000 + i / 5, 1, std::to_string(i))));
    QStringList seen;
    int64_t lastTime = 0;
    // Time and serial form the cursor for the next page. The time alone could not say which of the
    // rows sharing it were already read. Both at 0 ask for the newest page.
    int64_t lastSerial = 0;
    QList<int> pageSizes;
    // The limit of five pages ends the loop even if the cursor fails to advance; normally the
    // short third page ends it.
    for (int page = 0; page < 5; ++page) {
        const auto rows = db->QueryMsgData(lastTime, lastSerial);
        pageSizes << int(rows.size());
        for (const MsgExDB::CustomRow &row : rows) {
            // The very first row is compared with itself, as there is no earlier one. Each later
            // row is compared with the row before it, across page edges as well, so times may
            // repeat but never rise.
            QVERIFY(row.msg.timetag <= (lastTime > 0 ? lastTime : row.msg.timetag));
            seen << QString::fromStdString(row.msg.content);
            lastTime = row.msg.timetag;
            lastSerial = row.serial;
        }
        if (rows.size() < size_t(MsgExDB::kPageSize))
            break;
    }
    QCOMPARE(pageSizes, QList<int>({10, 10, 5}));
    QCOMPARE(seen.size(), 25);
    // The list's size alone would miss a lost row made up for by a repeated one; 25 distinct
    // bodies among 25 rows exclude both.
    QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 25);
    QCOMPARE(seen.first(), QStringLiteral("24")); // newest first
}

void TestMsgExtendDb::keyIsNotTheAccountDigest()
{
    ImServiceFixture im;
    QVERIFY(MsgExDB::GetInstance()->InsertLocalFile("m1", "/tmp/a", ""));
    // The instance is let go first, so that the probes below judge the file as it was left behind.
    MsgExDB::DestroyInstance();
    const std::string digest = dvz::Tool::GetMd5("1001");
    QVERIFY(MsgExDB::KeyFor("1001") != digest);
    QCOMPARE(probe(dbPath(im), digest), int(kitdb::kResultNotADb));
    QCOMPARE(probe(dbPath(im), MsgExDB::KeyFor("1001")), int(kitdb::kResultOk));
    // Another account of the same user gets another key.
    QVERIFY(MsgExDB::KeyFor("1002") != MsgExDB::KeyFor("1001"));
    // The secret's file is the user's alone.
    QFile secret(CUserSecret::defaultKeyFilePath());
    QVERIFY(secret.exists());
    QCOMPARE(secret.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
}

void TestMsgExtendDb::olderFileUnderTheDigestIsRekeyed()
{
    ImServiceFixture im;
    {
        // The inner scope ends this connection before GetInstance() below works on the same file.
        kitdb::SQLiteDB old;
        QVERIFY(old.Open(dbPath(im).toStdString(), dvz::Tool::GetMd5("1001")));
        QCOMPARE(old.Execute("CREATE TABLE msg_local_file(msg_id TEXT PRIMARY KEY, path TEXT, extend TEXT);"
                             "INSERT INTO msg_local_file VALUES ('old', '/home/u/旧.txt', '');"),
            int(kitdb::kResultOk));
    }
    std::string path;
    std::string extend;
    QVERIFY(MsgExDB::GetInstance()->QueryDataWithMsgId("old", path, extend));
    QCOMPARE(QString::fromStdString(path), QStringLiteral("/home/u/旧.txt"));
    MsgExDB::DestroyInstance();
    // Finding the old row is not enough: the digest must no longer open the file, and the new key
    // must.
    QCOMPARE(probe(dbPath(im), dvz::Tool::GetMd5("1001")), int(kitdb::kResultNotADb));
    QCOMPARE(probe(dbPath(im), MsgExDB::KeyFor("1001")), int(kitdb::kResultOk));
}

void TestMsgExtendDb::foreignKeyFailsEveryStatement()
{
    ImServiceFixture im;
    {
        kitdb::SQLiteDB other;
        QVERIFY(other.Open(dbPath(im).toStdString(), "someone else's key"));
        // SQLite writes nothing to a new file until the first change. Without this table the file
        // would stay empty and would not be bound to the foreign key.
        QCOMPARE(other.Execute("CREATE TABLE t(x);"), int(kitdb::kResultOk));
    }
    // An instance is still returned for a file it cannot read; the failure reaches callers as
    // false from inserts and lookups and as empty lists from queries.
    MsgExDB *db = MsgExDB::GetInstance();
    std::string path;
    std::string extend;
    QVERIFY(!db->InsertLocalFile("m1", "/tmp/a", ""));
    QVERIFY(!db->QueryDataWithMsgId("m1", path, extend));
    QVERIFY(!db->InsertMsgData(notification(5, 1, "x")));
    QVERIFY(db->QueryMsgData(0).empty());
    QVERIFY(db->QueryAllCustomMsgs().empty());
}

ORV_TEST_CLASS(TestMsgExtendDb);
#include "tst_msgextenddb.moc"
