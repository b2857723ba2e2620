/*
 * Runs the SQLite wrapper against real files in a temporary folder, covering keys, bound values,
 * result codes, closing, transactions and the engine shared with Qt's SQL driver. A test opens a
 * SQLiteDB, runs SQL directly or prepares it into a SQLiteStatement, binds parameters counted from
 * 1, steps with NextRow and reads fields counted from 0. Calls that return a code give 0 for
 * success, while a step reports a row or done instead. Several tests let writeSetting create a
 * file and drop its connection, then look at that file through a new connection or as raw bytes.
 */
#include <platform/kitdb/sqlitedb.h>
#include <support/testregistry.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using kitdb::SQLiteDB;
using kitdb::SQLiteStatement;

namespace {
// The key must keep at least one lower-case letter, because keyedDatabaseNeedsItsKey makes a wrong
// key from it by upper-casing.
const std::string kKey = "3f8a1e6c9b2d7f4a0e5c8b1d6a3f9e27";

// Creates path keyed with key and stores one row (uid, hideclip).
bool writeSetting(const std::string &path, const std::string &key, const std::string &uid, int hideclip)
{
    SQLiteDB db;
    // An empty key is passed on unchanged; unkeyedDatabaseStaysPlain relies on this giving an
    // unencrypted file.
    if (!db.Open(path, key, kitdb::kOpenDefault))
        return false;
    if (db.Execute(
            "CREATE TABLE IF NOT EXISTS sessionformsettingdata(uid TEXT PRIMARY KEY, hideclip INTEGER)")
        != 0)
        return false;
    // Declared after db, so it is destroyed before the connection it was prepared on.
    SQLiteStatement stmt;
    // With REPLACE, a second write for the same uid overwrites the row instead of failing on the
    // primary key.
    if (db.Query(stmt, "INSERT OR REPLACE INTO sessionformsettingdata(uid, hideclip) VALUES (?, ?);") != 0)
        return false;
    stmt.BindText(1, uid);
    stmt.BindInt(2, hideclip);
    // An INSERT yields no rows, so a successful first step reports done; any other code counts as
    // a failed write.
    return stmt.NextRow() == kitdb::kResultDone;
}
} // namespace

class TestKitDb : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void keyedDatabaseNeedsItsKey_data();
    void keyedDatabaseNeedsItsKey();
    void unkeyedDatabaseStaysPlain();
    void boundValuesRoundTrip_data();
    void boundValuesRoundTrip();
    void numbersNullsAndStepCodes();
    void withoutConnectionEverythingIsMisuse();
    void reopenAndDestructorClose();
    void transactions();
    void qtSqliteDriverRunsOnSqlcipher();

private:
    // Valid only after init has run, so path must not be called earlier.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::string path(const char *name) const { return m_dir->filePath(name).toStdString(); }
};

void TestKitDb::init()
{
    // Qt Test calls init before every test function and every data row. Assigning the new folder
    // destroys the previous one and deletes its files, so no row finds a database left by another.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Each row reads a file written with kKey. The empty QString opens it without a key, and the last
// row changes nothing but the case of the letters.
void TestKitDb::keyedDatabaseNeedsItsKey_data()
{
    QTest::addColumn<QString>("readKey");
    QTest::addColumn<bool>("readable");
    QTest::newRow("same key") << QString::fromStdString(kKey) << true;
    QTest::newRow("no key") << QString() << false;
    QTest::newRow("other key") << "e9f1c3a7b5d2086f4e1a9c3b7d5f2e80" << false;
    QTest::newRow("key differing in case") << QString::fromStdString(kKey).toUpper() << false;
}

void TestKitDb::keyedDatabaseNeedsItsKey()
{
    QFETCH(QString, readKey);
    QFETCH(bool, readable);
    const std::string file = path("app_login_data.db");
    // The writing connection is closed when this returns, so the raw read below sees the finished
    // file.
    QVERIFY(writeSetting(file, kKey, "alice", 1));

    // The pages on disk are enciphered: no SQLite header, no stored text.
    QFile raw(QString::fromStdString(file));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // A plain SQLite file begins with these 15 characters followed by a NUL; the comparison stops
    // before the NUL.
    QVERIFY(!bytes.startsWith("SQLite format 3"));
    QVERIFY(!bytes.contains("alice"));
    QVERIFY(!bytes.contains("sessionformsettingdata"));

    SQLiteDB db;
    QVERIFY(
        db.Open(file, readKey.toStdString(), kitdb::kOpenDefault)); // the key is checked by the first read
    SQLiteStatement stmt;
    // Preparing has to look up the table and so reads the schema from the file. That is the first
    // read, which is why a wrong key shows up here and not in Open.
    const int prepared = db.Query(stmt, "SELECT * FROM sessionformsettingdata WHERE uid=?");
    if (!readable) {
        QCOMPARE(prepared, int(kitdb::kResultNotADb));
        QVERIFY(!stmt.IsValid());
        // Creating a table also needs the schema first, so writing with a wrong key fails just as
        // reading does.
        QVERIFY(db.Execute("CREATE TABLE IF NOT EXISTS t(x)") != 0);
        return;
    }
    QCOMPARE(prepared, 0);
    QCOMPARE(stmt.BindText(1, "alice"), 0);
    QCOMPARE(stmt.NextRow(), int(kitdb::kResultRow));
    QCOMPARE(stmt.GetTextField(0), std::string("alice"));
    QCOMPARE(stmt.GetIntField(1), 1);
    // The uid is the primary key, so at most one row matches and the second step must report done.
    QCOMPARE(stmt.NextRow(), int(kitdb::kResultDone));
}

void TestKitDb::unkeyedDatabaseStaysPlain()
{
    const std::string file = path("filesdb.db");
    QVERIFY(writeSetting(file, std::string(), "bob", 0));
    QFile raw(QString::fromStdString(file));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The explicit length of 16 takes in the closing NUL of the header; without it the QByteArray
    // would end after 15 characters.
    QVERIFY(raw.readAll().startsWith(QByteArray("SQLite format 3\0", 16)));
}

// Each value serves as the primary key and, with a suffix, as the path, so it passes through both
// an insert and a WHERE comparison.
void TestKitDb::boundValuesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("single quote") << QByteArray("o'brien");
    QTest::newRow("injection attempt") << QByteArray("x'); DROP TABLE msg_local_file; --");
    QTest::newRow("double quotes") << QByteArray("say \"hi\"");
    QTest::newRow("chinese path") << QByteArray("/home/用户/文件 (1).docx");
    QTest::newRow("empty") << QByteArray("");
    // The length of 3 is needed because a QByteArray built from the bare literal would stop at the
    // NUL and hold only "a".
    QTest::newRow("embedded nul") << QByteArray("a\0b", 3);
    // Question marks inside a bound value must stay text and not count as further parameters.
    QTest::newRow("question mark") << QByteArray("?1 ?");
}

void TestKitDb::boundValuesRoundTrip()
{
    QFETCH(QByteArray, value);
    // Built from pointer and size, so "a\0b" keeps all three characters; building from the pointer
    // alone would cut it to one.
    const std::string text(value.constData(), static_cast<size_t>(value.size()));
    SQLiteDB db;
    // The open mode is left at its default, which has to create the file, since the folder is new
    // for each row.
    QVERIFY(db.Open(path("msg_extend.db"), "d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(
        db.Execute(
            "CREATE TABLE IF NOT EXISTS msg_local_file(msg_id TEXT PRIMARY KEY, path TEXT, extend TEXT)"),
        0);
    SQLiteStatement insert;
    QCOMPARE(
        db.Query(insert, "INSERT OR REPLACE into msg_local_file (msg_id, path, extend) values (?, ?, ?);"),
        0);
    QCOMPARE(insert.BindText(1, text), 0);
    QCOMPARE(insert.BindText(2, text + "|path"), 0);
    QCOMPARE(insert.BindText(3, std::string()), 0);
    // An INSERT ends with done and not with 0, so the step is checked with IsSuccess, which
    // accepts both.
    QVERIFY(SQLiteStatement::IsSuccess(insert.NextRow()));
    QCOMPARE(insert.Finalize(), 0);

    SQLiteStatement select;
    // With SELECT * the fields follow the CREATE TABLE order: msg_id is 0, path is 1 and extend is
    // 2.
    QCOMPARE(db.Query(select, "SELECT * FROM msg_local_file WHERE msg_id=?"), 0);
    select.BindText(1, text);
    QCOMPARE(select.NextRow(), int(kitdb::kResultRow));
    QCOMPARE(select.GetTextField(0), text);
    QCOMPARE(select.GetTextField(1), text + "|path");
    // NULL also reads as an empty string through GetTextField, so this shows the text that callers
    // get, not which of the two is stored.
    QCOMPARE(select.GetTextField(2), std::string());
    QCOMPARE(select.GetColumnCount(), 3);
    select.Finalize();

    SQLiteStatement count;
    QCOMPARE(db.Query(count, "SELECT count(*) FROM msg_local_file"), 0);
    QCOMPARE(count.NextRow(), int(kitdb::kResultRow));
    QCOMPARE(count.GetIntField(0), 1); // the table is still there, with one row
}

void TestKitDb::numbersNullsAndStepCodes()
{
    SQLiteDB db;
    QVERIFY(db.Open(path("n.db"), kKey));
    QCOMPARE(db.Execute("CREATE TABLE custom_msglog(serial INTEGER PRIMARY KEY, msg_type INTEGER, "
                        "msg_time INTEGER, msg_body TEXT, score REAL)"),
        0);
    SQLiteStatement insert;
    // The serial is an INTEGER PRIMARY KEY, so inserting NULL makes SQLite assign the next number:
    // 1, 2 and 3 for the rows below.
    QCOMPARE(db.Query(insert, "INSERT INTO custom_msglog values(NULL, ?, ?, ?, ?);"), 0);
    struct Row
    {
        int32_t type;
        int64_t time;
    };
    // The limits of both integer types show that nothing is narrowed on the way in or out. The
    // times must stay ascending, because the select below expects the rows in exactly the reverse
    // order.
    const Row rows[] = {{INT32_MIN, INT64_MIN}, {101, 1704447012345LL}, {INT32_MAX, INT64_MAX}};
    for (const Row &row : rows) {
        QCOMPARE(insert.BindInt(1, row.type), 0);
        QCOMPARE(insert.BindInt64(2, row.time), 0);
        QCOMPARE(insert.BindNull(3), 0);
        QCOMPARE(insert.BindDouble(4, 0.5), 0);
        QCOMPARE(insert.NextRow(), int(kitdb::kResultDone));
        // SQLite refuses new bindings on a statement that has been stepped but not reset, so
        // without this the second round would fail at BindInt.
        QCOMPARE(insert.Reset(), 0);
    }
    QCOMPARE(db.LastInsertRowId(), int64_t(3));
    QCOMPARE(insert.BindInt(9, 1), 25); // SQLITE_RANGE: no such parameter
    insert.Finalize();

    SQLiteStatement select;
    QCOMPARE(db.Query(select, "SELECT * FROM custom_msglog ORDER BY msg_time DESC LIMIT ? "), 0);
    select.BindInt(1, 10);
    // Sorting by msg_time descending returns the INT64_MAX row first, so the results are matched
    // from rows[2] down to rows[0]. The bound limit of 10 is above the three rows and cuts nothing
    // off.
    for (int i = 2; i >= 0; --i) {
        QCOMPARE(select.NextRow(), int(kitdb::kResultRow));
        QVERIFY(select.IsRow());
        QCOMPARE(select.GetIntField(1), rows[i].type);
        QCOMPARE(select.GetInt64Field(2), rows[i].time);
        QVERIFY(select.IsNullField(3));
        QCOMPARE(select.GetTextField(3), std::string());
        QCOMPARE(select.GetDoubleField(4), 0.5);
    }
    QCOMPARE(select.NextRow(), int(kitdb::kResultDone));
    QCOMPARE(select.LastResult(), int(kitdb::kResultDone));

    // 0 is a plain success, 100 a row and 101 done; 19 is SQLite's code for a constraint failure.
    QVERIFY(SQLiteStatement::IsSuccess(0));
    QVERIFY(SQLiteStatement::IsSuccess(100));
    QVERIFY(SQLiteStatement::IsSuccess(101));
    QVERIFY(!SQLiteStatement::IsSuccess(19));
    SQLiteStatement bad;
    QVERIFY(db.Query(bad, "SELEC nothing") != 0);
    QVERIFY(!bad.IsValid());
    QVERIFY(!db.LastErrorMessage().empty());
    // A constraint failure is a failed step, not a success.
    SQLiteStatement dup;
    // Serial 1 was taken by the first insert above. Preparing still succeeds, since the conflict
    // is only found when the statement runs.
    QCOMPARE(db.Query(dup, "INSERT INTO custom_msglog(serial) VALUES (1)"), 0);
    QCOMPARE(dup.NextRow(), 19);
}

void TestKitDb::withoutConnectionEverythingIsMisuse()
{
    SQLiteDB db;
    QVERIFY(!db.IsValid());
    QCOMPARE(db.Execute("CREATE TABLE t(x)"), int(kitdb::kResultMisuse));
    SQLiteStatement stmt;
    QCOMPARE(db.Query(stmt, "SELECT 1"), int(kitdb::kResultMisuse));
    QCOMPARE(stmt.BindText(1, "x"), int(kitdb::kResultMisuse));
    QCOMPARE(stmt.BindInt64(1, 1), int(kitdb::kResultMisuse));
    QCOMPARE(stmt.NextRow(), int(kitdb::kResultMisuse));
    // Reading a field of a statement that was never prepared gives an empty string or 0, with no
    // error to check.
    QCOMPARE(stmt.GetTextField(0), std::string());
    QCOMPARE(stmt.GetIntField(0), 0);
    // Finalizing a statement that holds nothing counts as success, unlike binding or stepping it.
    QCOMPARE(stmt.Finalize(), 0);
    QCOMPARE(db.BeginTransaction(), int(kitdb::kResultMisuse));
    // A folder that does not exist cannot hold a new file.
    QVERIFY(!db.Open(path("missing/Darivaz/DVZ/app_login_data.db"), kKey));
    // The failed Open leaves the object without a connection, and the same object can be given
    // another Open right after.
    QVERIFY(!db.IsValid());
    QVERIFY(!db.Open(path("plain.db"), kKey, kitdb::kOpenReadOnly)); // read-only open of a missing file
}

void TestKitDb::reopenAndDestructorClose()
{
    const std::string first = path("first.db");
    const std::string second = path("second.db");
    QVERIFY(writeSetting(first, kKey, "first", 0));
    QVERIFY(writeSetting(second, "other", "second", 0));

    {
        SQLiteDB db;
        QVERIFY(db.Open(first, kKey));
        QCOMPARE(db.BeginTransaction(), 0); // holds the write lock of the first file
        // Opening again closes the first connection (its transaction rolls back).
        QVERIFY(db.Open(second, "other"));
        SQLiteStatement stmt;
        QCOMPARE(db.Query(stmt, "SELECT uid FROM sessionformsettingdata"), 0);
        QCOMPARE(stmt.NextRow(), int(kitdb::kResultRow));
        QCOMPARE(stmt.GetTextField(0), std::string("second"));
        // The select stopped on its first row, so finalizing ends that read before the transaction
        // begins.
        stmt.Finalize();
        QCOMPARE(db.BeginTransaction(), 0); // now holds the second file's lock
    } // the destructor closes

    for (const std::string &file : {first, second}) {
        SQLiteDB other;
        // The two files were written with different keys, so the key is chosen by file name.
        QVERIFY(other.Open(file, file == first ? kKey : "other"));
        QCOMPARE(other.BeginTransaction(), 0); // would be 5 (busy) if a lock were left behind
        QCOMPARE(other.Rollback(), 0);
    }
}

void TestKitDb::transactions()
{
    SQLiteDB db;
    QVERIFY(db.Open(path("tx.db"), kKey));
    QCOMPARE(db.Execute("CREATE TABLE t(x TEXT)"), 0);
    // Both helpers keep their statement local, so none is left open when Commit or Rollback runs.
    auto count = [&db] {
        SQLiteStatement stmt;
        db.Query(stmt, "SELECT count(*) FROM t");
        stmt.NextRow();
        return stmt.GetIntField(0);
    };
    auto insert = [&db](const char *value) {
        SQLiteStatement stmt;
        db.Query(stmt, "INSERT INTO t VALUES (?)");
        stmt.BindText(1, value);
        return stmt.NextRow();
    };
    QCOMPARE(db.BeginTransaction(), 0);
    QCOMPARE(insert("a"), int(kitdb::kResultDone));
    QCOMPARE(db.Rollback(), 0);
    // The table was created before the transaction began, so the rollback removes the row but
    // leaves the table to be counted.
    QCOMPARE(count(), 0);
    QCOMPARE(db.BeginTransaction(), 0);
    QCOMPARE(insert("a"), int(kitdb::kResultDone));
    QCOMPARE(insert("b"), int(kitdb::kResultDone));
    // Changes covers only the latest statement: 1 for "b", not 2 for the whole transaction.
    QCOMPARE(db.Changes(), 1);
    QCOMPARE(db.Commit(), 0);
    QCOMPARE(count(), 2);
    QVERIFY(db.Commit() != 0); // no transaction open
}

void TestKitDb::qtSqliteDriverRunsOnSqlcipher()
{
    // One SQLite engine per process: Qt's driver resolves the SQLite API to SQLCipher.
    const std::string cipher = SQLiteDB::CipherVersion();
    QVERIFY2(!cipher.empty(), "the kit's own engine is not SQLCipher");
    const std::string file = path("shared.db");
    QVERIFY(writeSetting(file, kKey, "carol", 1));
    {
        // The block makes qt and query go out of scope before removeDatabase, which Qt requires;
        // otherwise the connection would still count as in use. The connection has its own name so
        // that it does not replace the default one.
        QSqlDatabase qt = QSqlDatabase::addDatabase("QSQLITE", "kitdb-engine-check");
        qt.setDatabaseName(QString::fromStdString(file));
        QVERIFY2(qt.open(), qPrintable(qt.lastError().text()));
        QSqlQuery query(qt);
        QVERIFY(query.exec("PRAGMA cipher_version"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString().toStdString(), cipher);
        QVERIFY(query.exec("SELECT sqlite_version()"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString().toStdString(), SQLiteDB::EngineVersion());
        // The same engine reads the kit's enciphered file once keyed.
        QVERIFY(query.exec(QStringLiteral("PRAGMA key = '%1'").arg(QString::fromStdString(kKey))));
        QVERIFY2(query.exec("SELECT hideclip FROM sessionformsettingdata WHERE uid = 'carol'"),
            qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        qt.close();
    }
    QSqlDatabase::removeDatabase("kitdb-engine-check");
}

ORV_TEST_CLASS(TestKitDb);
#include "tst_kitdb.moc"
