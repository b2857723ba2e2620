/*
 * Opens LoginDB on a database file in a temporary folder and checks its one setting per account. A
 * read reports whether the account's row existed and, if not, creates it from the value passed in;
 * a write only updates an existing row. LoadFrom must succeed first, otherwise reads and writes
 * fail. The reopening test looks at the same file through kitdb to compare its tables and indexes.
 */
#include <app/imhost/callback/login/login_db.h>
#include <platform/kitdb/sqlitedb.h>
#include <support/testregistry.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using dvz_comp::LoginDB;

namespace {
const std::string kPasswordKey = "e9d12650a733e14026c0c97d4a20b86b";
// The second constructor argument; it alone opens the file in the raw kitdb check.
const std::string kKey = "3f8a1e6c9b2d7f4a0e5c8b1d6a3f9e27";
} // namespace

class TestLoginDb : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a folder of its own, so no row or file carries over.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void firstReadCreatesRowWithDefault();
    void writtenValueReadsBack_data();
    void writtenValueReadsBack();
    void writeWithoutRowChangesNothing();
    void reopeningKeepsEveryObjectAndRow();
    void otherKeyReportsFailureInsteadOfGarbage();
    void missingFolderIsCreatedAndNoPathFails();

private:
    // Two folder levels below the temporary folder, neither of which exists yet, so LoadFrom has
    // to create them.
    std::string path() const { return m_dir->filePath("Darivaz/DVZ/app_login_data.db").toStdString(); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLoginDb::firstReadCreatesRowWithDefault()
{
    LoginDB db(kPasswordKey, kKey);
    QVERIFY(db.LoadFrom(path()));
    bool hideclip = false;
    // False means that there was no row, not that the read failed; the row exists from here on.
    QVERIFY(!db.GetSessionFormSetting("1001", hideclip));
    QCOMPARE(hideclip, false);
    // Set to the opposite of the stored value, to show that the second read overwrites it.
    hideclip = true;
    QVERIFY(db.GetSessionFormSetting("1001", hideclip));
    QCOMPARE(hideclip, false);
}

void TestLoginDb::writtenValueReadsBack_data()
{
    QTest::addColumn<QString>("uid");
    QTest::newRow("digits") << "1001";
    QTest::newRow("quote") << "o'brien";
    // The account must be handled as plain data: pasted into the SQL text, this one would end the
    // statement and drop the table.
    QTest::newRow("sql text") << "x'); DROP TABLE sessionformsettingdata; --";
}

void TestLoginDb::writtenValueReadsBack()
{
    QFETCH(QString, uid);
    LoginDB db(kPasswordKey, kKey);
    QVERIFY(db.LoadFrom(path()));
    bool hideclip = false;
    // Creates the row; without it the write below would succeed and change nothing.
    db.GetSessionFormSetting(uid.toStdString(), hideclip);
    QVERIFY(db.SetSessionFormSetting(uid.toStdString(), true));
    hideclip = false;
    QVERIFY(db.GetSessionFormSetting(uid.toStdString(), hideclip));
    QCOMPARE(hideclip, true);
    // Other accounts are untouched.
    hideclip = false;
    QVERIFY(!db.GetSessionFormSetting("other", hideclip));
}

void TestLoginDb::writeWithoutRowChangesNothing()
{
    LoginDB db(kPasswordKey, kKey);
    QVERIFY(db.LoadFrom(path()));
    // True although no row matched: the return value tells that the statement ran, not that
    // something was stored. The next read still finds no row.
    QVERIFY(db.SetSessionFormSetting("1002", true));
    bool hideclip = false;
    QVERIFY(!db.GetSessionFormSetting("1002", hideclip));
    QVERIFY(db.GetSessionFormSetting("1002", hideclip));
    QCOMPARE(hideclip, false);
}

void TestLoginDb::reopeningKeepsEveryObjectAndRow()
{
    {
        LoginDB db(kPasswordKey, kKey);
        QVERIFY(db.LoadFrom(path()));
        // True is stored as the new row's value, so reading true after reopening proves that the
        // row survived.
        bool hideclip = true;
        db.GetSessionFormSetting("1001", hideclip);
    }
    LoginDB db(kPasswordKey, kKey);
    QVERIFY(db.LoadFrom(path()));
    bool hideclip = false;
    QVERIFY(db.GetSessionFormSetting("1001", hideclip));
    QCOMPARE(hideclip, true);

    kitdb::SQLiteDB raw;
    QVERIFY(raw.Open(path(), kKey));
    kitdb::SQLiteStatement stmt;
    // Query returns 0 on success. SQLite's own objects are left out, and sorting by name gives a
    // fixed order to compare.
    QCOMPARE(
        raw.Query(stmt, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"), 0);
    QStringList names;
    while (stmt.NextRow() == kitdb::kResultRow)
        names << QString::fromStdString(stmt.GetTextField(0));
    QCOMPARE(names,
        QStringList({"foreignarea", "logindata", "logindatauidindex", "loginforeigncode", "proxydataindex",
            "proxysettingdata", "sessionformsettingdata"}));
}

void TestLoginDb::otherKeyReportsFailureInsteadOfGarbage()
{
    {
        LoginDB db(kPasswordKey, kKey);
        QVERIFY(db.LoadFrom(path()));
        bool hideclip = true;
        db.GetSessionFormSetting("1001", hideclip);
    }
    LoginDB db(kPasswordKey, "00000000000000000000000000000000");
    // The wrong key already shows when loading, and the object stays unusable afterwards.
    QVERIFY(!db.LoadFrom(path()));
    bool hideclip = true;
    QVERIFY(!db.GetSessionFormSetting("1001", hideclip));
    QCOMPARE(hideclip, true); // the value passed in stays
    QVERIFY(!db.SetSessionFormSetting("1001", false));
}

void TestLoginDb::missingFolderIsCreatedAndNoPathFails()
{
    LoginDB db(kPasswordKey, kKey);
    QVERIFY(!QDir(m_dir->filePath("Darivaz")).exists());
    QVERIFY(db.LoadFrom(path()));
    LoginDB none(kPasswordKey, kKey);
    QVERIFY(!none.LoadFrom(std::string()));
    bool hideclip = false;
    QVERIFY(!none.GetSessionFormSetting("1001", hideclip));
    QVERIFY(!none.SetSessionFormSetting("1001", true));
}

ORV_TEST_CLASS(TestLoginDb);
#include "tst_logindb.moc"
