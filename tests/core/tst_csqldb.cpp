/*
 * Tests CSqlDB, which opens an SQLite file and completes its schema, and CConfigDB, which reads
 * and writes preferences through it. TestSqlDB prepares files with RawDb or plain file writes, has
 * CSqlDB open them, and mostly checks the outcome through RawDb again, so a mistake in the tested
 * code cannot hide itself. TestConfigDB starts from a new database for each run and calls getters
 * and setters through member pointers kept in data rows. CSqlDB::open() returns a QSqlError, so an
 * error that is not valid means success.
 */
#include <core/cconfigdb.h>
#include <core/csqldb.h>
#include <support/testregistry.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Runs statements on a file through a connection of the test's own, so
// fixtures are written and checked independently of the code under test.
class RawDb
{
public:
    // Qt keeps connections in a process-wide registry, and adding a name a second time replaces
    // the first. Putting the object's address in the name keeps RawDb objects that live at the
    // same time apart.
    explicit RawDb(const QString &path)
        : m_name(QStringLiteral("raw-%1").arg(quintptr(this)))
    {
        // This handle ends with the constructor and only the name is kept. removeDatabase() in the
        // destructor needs that: a handle or query still alive at that point would be left without
        // a working connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // SQLite creates a missing file, which is how the fixtures come into being. If opening
        // fails, the later statements fail and exec() returns false.
        db.open();
    }
    ~RawDb() { QSqlDatabase::removeDatabase(m_name); }

    bool exec(const QString &statement)
    {
        // The connection is looked up by name on every call, so the query and its handle are gone
        // before the destructor removes the connection.
        QSqlQuery query(QSqlDatabase::database(m_name));
        const bool ok = query.exec(statement);
        if (!ok)
            qWarning() << statement << query.lastError().text();
        return ok;
    }
    // Gives the first row only, and an empty list when the statement fails or finds no row.
    // Callers pick cells with value(i), which yields an invalid QVariant past the end where at(i)
    // would assert.
    QVariantList row(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        QVariantList values;
        if (query.exec(statement) && query.next()) {
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i);
        }
        return values;
    }
    QStringList tables() { return QSqlDatabase::database(m_name).tables(QSql::Tables); }
    // Names come in the table's own column order, so comparing the list also checks the positions.
    // An unknown table gives an empty list.
    QStringList columns(const QString &table)
    {
        QStringList names;
        const QSqlRecord record = QSqlDatabase::database(m_name).record(table);
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        return names;
    }

private:
    QString m_name;
};

QVariantList ints(std::initializer_list<int> values)
{
    QVariantList list;
    for (int v : values)
        list << v;
    return list;
}

// Brings the cells to int, the type ints() produces, because the SQLite driver can return integers
// as 64-bit values. A NULL or non-numeric cell becomes 0.
QVariantList asInts(const QVariantList &values)
{
    QVariantList list;
    for (const QVariant &v : values)
        list << v.toInt();
    return list;
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for its namesake. Except for processWideInstance(), the tests work in a temporary folder of
// their own and do not depend on order.
class TestSqlDB : public QObject
{
    Q_OBJECT
private slots:
    void freshFileGetsSchemaAndDefaultRow();
    void oldFileGetsBothColumns();
    void completeFileIsLeftAlone();
    void tableNamesInAnotherCase();
    void unopenableFileReportsError();
    void damagedFileIsMovedAsideAndReplaced_data();
    void damagedFileIsMovedAsideAndReplaced();
    void healthyFileIsNotMovedAside();
    void secondThreadHasItsOwnConnection();
    void processWideInstance();
};

void TestSqlDB::freshFileGetsSchemaAndDefaultRow()
{
    QTemporaryDir dir;
    // None of the three folders exists, so the path has to be created along with the file.
    const QString path = dir.filePath(QStringLiteral("not/yet/there/filesdb.db"));
    CSqlDB db(path);
    const QSqlError error = db.open();
    QVERIFY2(!error.isValid(), qPrintable(error.text()));
    QVERIFY(QFile::exists(path));
    // The user's settings and downloads are the user's alone.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);

    RawDb raw(path);
    // The order in which the driver lists tables is not part of the check, so the names are sorted
    // first.
    QStringList tables = raw.tables();
    tables.sort();
    QCOMPARE(tables, QStringList({"config_table", "download_table", "downloadparam_table", "files"}));
    QCOMPARE(raw.columns("download_table"),
        QStringList({"strKey", "strFileName", "strFilePath", "lFileSize", "iFileType", "iFileState",
            "strDateTime", "isArcId"}));
    QCOMPARE(raw.columns("files"), QStringList({"id", "path"}));
    QCOMPARE(raw.columns("downloadparam_table"), QStringList({"guid", "id"}));
    // The default row has id 0 and turns on everything except exit and saveExit.
    QCOMPARE(
        asInts(raw.row("select id, tone, lookTip, exit, saveExit, newsflash, balloontip from config_table")),
        ints({0, 1, 1, 0, 0, 1, 1}));
}

// The old file lacks isArcId in download_table and balloontip in config_table, and has no
// downloadparam_table at all. Opening must add these while keeping the rows already there.
void TestSqlDB::oldFileGetsBothColumns()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filesdb.db"));
    {
        // The inner scope closes this connection before CSqlDB opens the same file.
        RawDb raw(path);
        QVERIFY(raw.exec("create table files(id varchar(30) primary key, path varchar(255))"));
        QVERIFY(
            raw.exec("create table download_table(strKey varchar(50) primary key, strFileName varchar(255), "
                     "strFilePath varchar(255), lFileSize long, iFileType int, iFileState int, "
                     "strDateTime varchar(20))"));
        QVERIFY(raw.exec("insert into download_table values('{k}', 'a.doc', '/tmp/a.doc', 12, 2, 2, "
                         "'2020-01-02 03:04:05')"));
        QVERIFY(raw.exec("create table config_table(id INTEGER primary key, tone INTEGER, lookTip INTEGER, "
                         "exit INTEGER, saveExit INTEGER, newsflash INTEGER)"));
        // Apart from lookTip, these preferences are the opposite of the defaults for a new file,
        // so a row overwritten with defaults would show up below.
        QVERIFY(raw.exec("insert into config_table values(0, 0, 1, 1, 1, 0)"));
    }
    CSqlDB db(path);
    const QSqlError error = db.open();
    QVERIFY2(!error.isValid(), qPrintable(error.text()));

    RawDb raw(path);
    QVERIFY(raw.columns("download_table").contains("isArcId"));
    const QVariantList row
        = raw.row("select strKey, strFileName, lFileSize, iFileState, isArcId from download_table");
    QCOMPARE(row.value(0).toString(), QStringLiteral("{k}"));
    QCOMPARE(row.value(1).toString(), QStringLiteral("a.doc"));
    QCOMPARE(row.value(2).toLongLong(), 12);
    QCOMPARE(row.value(3).toInt(), 2);
    // A row from before the column existed reads as 0. toInt() also turns NULL into 0, so either
    // stored form passes.
    QCOMPARE(row.value(4).toInt(), 0);
    // The first six numbers are the ones inserted above; the seventh is the added balloontip,
    // which starts as on.
    QCOMPARE(
        asInts(raw.row("select id, tone, lookTip, exit, saveExit, newsflash, balloontip from config_table")),
        ints({0, 0, 1, 1, 1, 0, 1}));
    QVERIFY(raw.tables().contains("downloadparam_table"));
}

// Opening a file a second time must neither insert another default row nor put back default
// values.
void TestSqlDB::completeFileIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filesdb.db"));
    {
        CSqlDB first(path);
        QVERIFY(!first.open().isValid());
    }
    {
        RawDb raw(path);
        // A new file has tone at 1, so finding 0 after the second open shows that the row was not
        // rewritten.
        QVERIFY(raw.exec("update config_table set tone=0"));
    }
    // A file an earlier version left readable to others is narrowed.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    CSqlDB second(path);
    QVERIFY(!second.open().isValid());
    // The User flags describe the access of the current user and are reported next to the Owner
    // flags, so they are masked out. What remains must be exactly read and write for the owner.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
    RawDb raw(path);
    QCOMPARE(raw.row("select count(*) from config_table").value(0).toInt(), 1);
    QCOMPARE(raw.row("select tone from config_table").value(0).toInt(), 0);
}

// SQLite treats FILES and files as the same table, so creating the lower-case name here would
// fail. Opening therefore has to recognise existing tables whatever their case.
void TestSqlDB::tableNamesInAnotherCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filesdb.db"));
    {
        RawDb raw(path);
        QVERIFY(raw.exec("CREATE TABLE FILES(id varchar(30) primary key, path varchar(255))"));
        QVERIFY(
            raw.exec("CREATE TABLE DOWNLOAD_TABLE(strKey varchar(50) primary key, strFileName varchar(255), "
                     "strFilePath varchar(255), lFileSize long, iFileType int, iFileState int, "
                     "strDateTime varchar(20), isArcId int)"));
        // Present without row 0: it must not gain one.
        QVERIFY(raw.exec("CREATE TABLE CONFIG_TABLE(id INTEGER primary key, tone INTEGER, lookTip INTEGER, "
                         "exit INTEGER, saveExit INTEGER, newsflash INTEGER, balloontip INTEGER)"));
        QVERIFY(raw.exec("CREATE TABLE DOWNLOADPARAM_TABLE(guid varchar(50), id varchar(50))"));
    }
    CSqlDB db(path);
    const QSqlError error = db.open();
    QVERIFY2(!error.isValid(), qPrintable(error.text()));
    RawDb raw(path);
    // The same four tables as before: nothing was added under a second spelling.
    QCOMPARE(raw.tables().size(), 4);
    QCOMPARE(raw.row("select count(*) from config_table").value(0).toInt(), 0);

    // A table without row 0 reads every preference as on; setters change nothing.
    CConfigDB prefs(&db);
    // exit is off in a new file, so true can only come from the missing row and not from a default
    // value.
    QVERIFY(prefs.exitOnClose());
    prefs.setTone(false);
    QVERIFY(prefs.tone());
    QCOMPARE(raw.row("select count(*) from config_table").value(0).toInt(), 0);
}

void TestSqlDB::unopenableFileReportsError()
{
    QTemporaryDir dir;
    // A folder where the file should be cannot be opened as a database.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("filesdb.db")));
    CSqlDB db(dir.filePath(QStringLiteral("filesdb.db")));
    QVERIFY(db.open().isValid());

    // The store is used although opening failed. Its getters fall back to on, even for
    // exitOnClose, and a setter leaves that answer unchanged.
    CConfigDB prefs(&db);
    QVERIFY(prefs.tone());
    QVERIFY(prefs.exitOnClose());
    prefs.setExitOnClose(false);
    QVERIFY(prefs.exitOnClose());
}

namespace {

// A file with enough rows to spread over several pages, written by the
// test's own connection.
void writeFilledDatabase(const QString &path)
{
    RawDb raw(path);
    // A failing QVERIFY leaves only this function, not the test that called it. A caller that has
    // to stop as well asks QTest::currentTestFailed().
    QVERIFY(raw.exec("create table files(id varchar(30) primary key, path varchar(255))"));
    // One transaction covers the 400 inserts; without it SQLite would commit and sync to disk for
    // each row.
    QVERIFY(raw.exec("begin"));
    for (int i = 0; i < 400; ++i)
        QVERIFY(raw.exec(
            QStringLiteral("insert into files values('%1', '/home/user/documents/%1.docx')").arg(i)));
    QVERIFY(raw.exec("commit"));
}

} // namespace

void TestSqlDB::damagedFileIsMovedAsideAndReplaced_data()
{
    // The text selects how the file is spoiled. Whatever the damage, the test expects the same
    // outcome: the old file set aside and an empty, working one in its place.
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a database") << "text";
    QTest::newRow("pages overwritten") << "pages";
    QTest::newRow("cut short") << "truncated";
}

void TestSqlDB::damagedFileIsMovedAsideAndReplaced()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filesdb.db"));
    if (damage == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 27 characters repeated 400 times give 10800 bytes that do not begin with SQLite's file
        // header.
        file.write(QByteArray("this was never a database, ").repeated(400));
    } else {
        writeFilledDatabase(path);
        if (QTest::currentTestFailed())
            return;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // A size above 16384 puts the middle beyond byte 8192. The first page thus stays whole,
        // and the 8192 bytes of garbage end before the end of the file, leaving its length
        // unchanged.
        QVERIFY(file.size() > 4 * 4096);
        if (damage == QLatin1String("pages")) {
            // Garbage over the b-tree pages after the first, header intact.
            QVERIFY(file.seek(file.size() / 2));
            file.write(QByteArray(2 * 4096, '\xa5'));
        } else {
            // The first page survives and still describes a file of the full length, while the
            // later pages are gone.
            QVERIFY(file.resize(file.size() / 2));
        }
    }
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Read before CSqlDB touches the file, so the later comparison shows that the contents were
    // kept and not rewritten.
    const QByteArray damagedBytes = original.readAll();
    original.close();

    // This has to be set up before open(). Qt Test then swallows the matching warning, and fails
    // the test if it never comes.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("filesdb\\.db is damaged.*moved to .*filesdb\\.db\\.damaged-")));
    CSqlDB db(path);
    const QSqlError error = db.open();
    // Replacing a damaged file counts as success, so the caller gets no error and learns of it
    // only from the warning.
    QVERIFY2(!error.isValid(), qPrintable(error.text()));

    // The damaged file is kept, byte for byte, next to the new one.
    const QStringList kept
        = QDir(dir.path()).entryList({QStringLiteral("filesdb.db.damaged-*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QFile keptFile(dir.filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), damagedBytes);

    // The new file has the whole schema and the client's stores work on it.
    RawDb raw(path);
    QCOMPARE(raw.tables().size(), 4);
    // Rows are not carried over: even where the fixture held 400, the new table starts empty.
    QCOMPARE(raw.row("select count(*) from files").value(0).toInt(), 0);
    CConfigDB prefs(&db);
    // Off is the stored default. A missing row or a failed read would give on, so this also shows
    // that the new file has its row 0.
    QVERIFY(!prefs.exitOnClose());
    prefs.setExitOnClose(true);
    QVERIFY(prefs.exitOnClose());
}

void TestSqlDB::healthyFileIsNotMovedAside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filesdb.db"));
    writeFilledDatabase(path);
    CSqlDB db(path);
    QVERIFY(!db.open().isValid());
    // The folder may hold the database and nothing else, which rules out a damaged copy. The
    // connection is still open here, so a leftover side file would fail the check too.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"filesdb.db"}));
    QSqlQuery query(db.database());
    QVERIFY(query.exec("select count(*) from files"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 400);
}

// Qt allows a database connection to be used only in the thread that created it, so database()
// must give the worker a connection under a different name.
void TestSqlDB::secondThreadHasItsOwnConnection()
{
    QTemporaryDir dir;
    CSqlDB db(dir.filePath(QStringLiteral("filesdb.db")));
    QVERIFY(!db.open().isValid());
    const QString mainName = db.database().connectionName();

    QString workerName;
    bool workerInserted = false;
    bool workerOpen = false;
    // The results go into locals that are checked after the thread has ended, because a QVERIFY in
    // here would leave only the lambda. The handle and the query end with the lambda, before the
    // thread's connection goes away.
    QThread *worker = QThread::create([&] {
        QSqlDatabase conn = db.database();
        workerName = conn.connectionName();
        workerOpen = conn.isOpen();
        QSqlQuery query(conn);
        workerInserted = query.prepare("insert into files(id, path) values(?, ?)");
        query.addBindValue(QStringLiteral("7"));
        query.addBindValue(QStringLiteral("/tmp/seven"));
        workerInserted = workerInserted && query.exec();
    });
    QSignalSpy finished(worker, &QThread::finished);
    worker->start();
    QVERIFY(finished.wait(10000));
    // finished is emitted while the thread is still winding down. Destroying a QThread that is
    // still running aborts the program, so the test waits for the real end first.
    worker->wait();
    delete worker;

    QVERIFY(workerOpen);
    QVERIFY(workerInserted);
    QVERIFY(!workerName.isEmpty());
    QVERIFY(workerName != mainName);
    // The ended thread's connection is gone; the GUI thread's stays.
    QVERIFY(!QSqlDatabase::connectionNames().contains(workerName));
    QVERIFY(QSqlDatabase::connectionNames().contains(mainName));

    // Both connections lead to the same file, so the main thread sees the row the worker
    // committed.
    QSqlQuery query(db.database());
    QVERIFY(query.exec("select path from files where id='7'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("/tmp/seven"));
}

void TestSqlDB::processWideInstance()
{
    // In test mode the application-data folder is a private test location.
    QVERIFY(QStandardPaths::isTestModeEnabled());
    CSqlDB *db = CSqlDB::instance();
    QCOMPARE(db, CSqlDB::instance());
    QCOMPARE(db->filePath(), CSqlDB::defaultFilePath());
    // No open() is called here: instance() itself must deliver a database whose file and tables
    // exist.
    QVERIFY(QFile::exists(db->filePath()));
    QVERIFY(db->database().tables().contains(QStringLiteral("config_table")));
}

// init() and cleanup() surround each data row as well as each test function, so a value set by one
// row is not seen by the next.
class TestConfigDB : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaultsOfNewDatabase_data();
    void defaultsOfNewDatabase();
    void settersRoundTrip_data();
    void settersRoundTrip();
    void anyNonZeroIsOn();

private:
    QTemporaryDir *m_dir = nullptr;
    CSqlDB *m_db = nullptr;
};

using Getter = bool (CConfigDB::*)() const;
using Setter = void (CConfigDB::*)(bool);
// Qt Test stores data columns as meta types, so the member pointer types must be declared before
// addColumn() and QFETCH can carry them.
Q_DECLARE_METATYPE(Getter)
Q_DECLARE_METATYPE(Setter)

void TestConfigDB::init()
{
    m_dir = new QTemporaryDir;
    m_db = new CSqlDB(m_dir->filePath(QStringLiteral("filesdb.db")));
    // When init() fails, Qt Test skips the test function that would follow, so the tests can rely
    // on an open database.
    QVERIFY(!m_db->open().isValid());
}

void TestConfigDB::cleanup()
{
    // The database goes first, so that the folder is not removed beneath it.
    delete m_db;
    delete m_dir;
}

void TestConfigDB::defaultsOfNewDatabase_data()
{
    QTest::addColumn<Getter>("getter");
    QTest::addColumn<bool>("expected");
    QTest::newRow("tone") << &CConfigDB::tone << true;
    QTest::newRow("lookTip") << &CConfigDB::lookTip << true;
    QTest::newRow("exit") << &CConfigDB::exitOnClose << false;
    QTest::newRow("newsflash") << &CConfigDB::newsFlash << true;
    QTest::newRow("balloontip") << &CConfigDB::balloonTip << true;
}

void TestConfigDB::defaultsOfNewDatabase()
{
    QFETCH(Getter, getter);
    QFETCH(bool, expected);
    CConfigDB prefs(m_db);
    // The call binds tighter than the member pointer operator, hence the parentheses around
    // prefs.*getter.
    QCOMPARE((prefs.*getter)(), expected);
}

void TestConfigDB::settersRoundTrip_data()
{
    QTest::addColumn<Getter>("getter");
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<QString>("column");
    QTest::newRow("tone") << &CConfigDB::tone << &CConfigDB::setTone << "tone";
    QTest::newRow("lookTip") << &CConfigDB::lookTip << &CConfigDB::setLookTip << "lookTip";
    QTest::newRow("exit") << &CConfigDB::exitOnClose << &CConfigDB::setExitOnClose << "exit";
    // A null getter marks a setter that is checked through its column alone.
    QTest::newRow("saveExit") << Getter() << &CConfigDB::setSaveExit << "saveExit";
    QTest::newRow("newsflash") << &CConfigDB::newsFlash << &CConfigDB::setNewsFlash << "newsflash";
    QTest::newRow("balloontip") << &CConfigDB::balloonTip << &CConfigDB::setBalloonTip << "balloontip";
}

void TestConfigDB::settersRoundTrip()
{
    QFETCH(Getter, getter);
    QFETCH(Setter, setter);
    QFETCH(QString, column);
    CConfigDB prefs(m_db);
    CConfigDB other(m_db); // no cache: a second store sees the change at once
    // Starting from a default of 1, the first true changes nothing, and false and the second true
    // each flip the value. From a default of 0 all three do. Both directions are covered either
    // way.
    for (bool value : {true, false, true}) {
        (prefs.*setter)(value);
        if (getter)
            QCOMPARE((other.*getter)(), value);
        QSqlQuery query(m_db->database());
        // A column name cannot be bound as a parameter, so it is put into the statement text. The
        // names come from the rows above.
        QVERIFY(query.exec(QStringLiteral("select %1 from config_table where id=0").arg(column)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), value ? 1 : 0);
    }
}

void TestConfigDB::anyNonZeroIsOn()
{
    QSqlQuery query(m_db->database());
    // Only 0 means off. The 2 and the -1 must both read as on, so a comparison with 1 would not
    // do.
    QVERIFY(query.exec("update config_table set exit=2, tone=-1, newsflash=0"));
    CConfigDB prefs(m_db);
    QVERIFY(prefs.exitOnClose());
    QVERIFY(prefs.tone());
    QVERIFY(!prefs.newsFlash());
}

ORV_TEST_CLASS(TestSqlDB);
ORV_TEST_CLASS(TestConfigDB);
#include "tst_csqldb.moc"
