/*
 * Checks the stores for download records, for the ids that belong to a download and for file
 * paths, against a real SQLite file in a temporary folder. The record store and the id store share
 * one CSqlDB, and what one call writes is read back through another. Signals are watched with
 * QSignalSpy to see which changes are announced. Failures are produced by triggers that refuse a
 * statement, so the error path runs through the real database.
 */
#include <core/cdownloadfiledb.h>
#include <core/cdownloadparamdb.h>
#include <core/cfiledb.h>
#include <core/csqldb.h>
#include <support/testregistry.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// A record with a distinct value in each field, including non-ASCII names. It starts as waiting,
// so a later change of state is visible.
DownloadFileInfo sample(const QString &key)
{
    DownloadFileInfo info;
    info.strKey = key;
    info.strFileName = QStringLiteral("报告.docx");
    info.strFilePath = QStringLiteral("/home/u/下载/报告.docx");
    info.lFileSize = 5000000000LL; // past 32 bits
    info.iFileType = 2;
    info.iFileState = DownloadState_Waiting;
    info.strDateTime = QStringLiteral("2024-05-06 07:08:09");
    info.isArcId = true;
    return info;
}

// Compares field by field so that a failure names the field. QCOMPARE returns only from this
// helper; the calling test is marked failed and goes on.
void compareInfo(const DownloadFileInfo &a, const DownloadFileInfo &b)
{
    QCOMPARE(a.strKey, b.strKey);
    QCOMPARE(a.strFileName, b.strFileName);
    QCOMPARE(a.strFilePath, b.strFilePath);
    QCOMPARE(a.lFileSize, b.lFileSize);
    QCOMPARE(a.iFileType, b.iFileType);
    QCOMPARE(a.iFileState, b.iFileState);
    QCOMPARE(a.strDateTime, b.strDateTime);
    QCOMPARE(a.isArcId, b.isArcId);
}

} // namespace

class TestDownloadStores : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveInsertsThenReplaces();
    void hostileTextsRoundTrip();
    void failedSaveIsNotReported_data();
    void failedSaveIsNotReported();
    void itemOfMissingKey();
    void loadAllAppends();
    void updateState();
    void failedStateUpdateIsNotReported();
    void stateFromWorkerThreadArrivesQueued();
    void removeItemTakesItsIds();
    void paramsAsTexts();
    void failedParamInsertIsReported();
    void rowOfOldFileIsNotArchive();
    void fileBindings_data();
    void fileBindings();

private:
    // Runs a raw statement on the database the stores use. The tests install their triggers
    // through it.
    bool exec(const QString &statement);

    QTemporaryDir *m_dir = nullptr;
    CSqlDB *m_db = nullptr;
    CDownLoadParamDB *m_params = nullptr;
    CDownLoadFileDB *m_files = nullptr;
};

void TestDownloadStores::init()
{
    m_dir = new QTemporaryDir;
    m_db = new CSqlDB(m_dir->filePath(QStringLiteral("filesdb.db")));
    QVERIFY(!m_db->open().isValid());
    m_params = new CDownLoadParamDB(m_db);
    // The record store is given the id store as well, because removing a record also removes its
    // ids. That fixes the order here and the reverse order in cleanup().
    m_files = new CDownLoadFileDB(m_db, m_params);
}

void TestDownloadStores::cleanup()
{
    delete m_files;
    delete m_params;
    delete m_db;
    delete m_dir;
}

bool TestDownloadStores::exec(const QString &statement)
{
    QSqlQuery query(m_db->database());
    return query.exec(statement);
}

void TestDownloadStores::saveInsertsThenReplaces()
{
    QSignalSpy added(m_files, &CDownLoadFileDB::signal_adddownloaditem);
    const DownloadFileInfo first = sample(QStringLiteral("{k1}"));
    QVERIFY(!m_files->saveItem(first).isValid());
    QCOMPARE(added.count(), 1);
    // The signal carries the whole record, not just its key.
    compareInfo(added.at(0).at(0).value<DownloadFileInfo>(), first);

    DownloadFileInfo stored;
    QVERIFY(m_files->item(first.strKey, stored));
    compareInfo(stored, first);

    // Keeps the key and changes every other field, so a column left out of the update shows up in
    // the comparison.
    DownloadFileInfo second = first;
    second.strFileName = QStringLiteral("b.xlsx");
    second.strFilePath = QStringLiteral("/tmp/b.xlsx");
    second.lFileSize = 7;
    second.iFileType = 3;
    second.iFileState = DownloadState_Done;
    second.strDateTime = QStringLiteral("2024-06-01 00:00:00");
    second.isArcId = false;
    QVERIFY(!m_files->saveItem(second).isValid());
    // Replacing a row is announced just like inserting one.
    QCOMPARE(added.count(), 2);

    QVERIFY(m_files->item(first.strKey, stored));
    DownloadFileInfo expected = second;
    expected.isArcId = true; // an existing row keeps its kind of ids
    compareInfo(stored, expected);
    QList<DownloadFileInfo> all;
    m_files->loadAll(all);
    // One row after two saves: the second replaced the first and didn't add to it.
    QCOMPARE(all.size(), 1);
}

// The texts contain quotes, semicolons and comment marks that would break or extend a statement
// put together from strings. With bound values they come back unchanged.
void TestDownloadStores::hostileTextsRoundTrip()
{
    DownloadFileInfo info = sample(QStringLiteral("{k'; drop table download_table; --}"));
    info.strFileName = QStringLiteral("it's \"quoted\"; delete from files; --.txt");
    info.strFilePath = QStringLiteral("/tmp/it's \"quoted\"; x.txt");
    QVERIFY(!m_files->saveItem(info).isValid());
    QVERIFY(!m_files->saveItem(info).isValid()); // the update path binds too
    DownloadFileInfo stored;
    QVERIFY(m_files->item(info.strKey, stored));
    compareInfo(stored, info);

    QVERIFY(!m_params->addParam(info.strKey, {QStringLiteral("1'); drop table files; --")}).isValid());
    QVariantList ids;
    QVERIFY(m_params->params(info.strKey, ids));
    QCOMPARE(ids, QVariantList({QStringLiteral("1'); drop table files; --")}));
    // The dropped table named in the id text must still exist.
    QVERIFY(m_db->database().tables().contains(QStringLiteral("files")));
}

void TestDownloadStores::failedSaveIsNotReported_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("existing");
    QTest::newRow("update of an existing key fails") << "before update" << true;
    QTest::newRow("insert fails, no row to replace") << "before insert" << false;
}

void TestDownloadStores::failedSaveIsNotReported()
{
    QFETCH(QString, trigger);
    QFETCH(bool, existing);
    const DownloadFileInfo info = sample(QStringLiteral("{k}"));
    // Has to be saved before the trigger exists, or the trigger could refuse this row too.
    if (existing)
        QVERIFY(!m_files->saveItem(info).isValid());
    // raise(abort) makes SQLite undo the statement and return the given text as its error. The
    // row's trigger column fills %1, giving for example "before update on download_table".
    QVERIFY(exec(QStringLiteral("create trigger refuse %1 on download_table begin "
                                "select raise(abort, 'refused'); end")
                     .arg(trigger)));
    QSignalSpy added(m_files, &CDownLoadFileDB::signal_adddownloaditem);
    DownloadFileInfo changed = info;
    changed.strFileName = QStringLiteral("changed");
    const QSqlError error = m_files->saveItem(changed);
    QVERIFY(error.isValid());
    // Looks for the trigger's own text, so that an unrelated error, such as a mistyped statement,
    // doesn't pass for the expected one.
    QVERIFY2(error.text().contains(QLatin1String("refused")), qPrintable(error.text()));
    QCOMPARE(added.count(), 0);
    DownloadFileInfo stored;
    // The old row is still there in the first case, and no row appeared in the second.
    QCOMPARE(m_files->item(info.strKey, stored), existing);
    if (existing)
        QCOMPARE(stored.strFileName, info.strFileName);
}

// A lookup that finds nothing returns false and leaves the caller's record as it was.
void TestDownloadStores::itemOfMissingKey()
{
    DownloadFileInfo untouched;
    untouched.strFileName = QStringLiteral("keep");
    QVERIFY(!m_files->item(QStringLiteral("{nope}"), untouched));
    QCOMPARE(untouched.strFileName, QStringLiteral("keep"));
}

void TestDownloadStores::loadAllAppends()
{
    for (const char *key : {"{a}", "{b}", "{c}"})
        QVERIFY(!m_files->saveItem(sample(QLatin1String(key))).isValid());
    // One entry is already in the list, so three stored rows make four. The loop below starts at 1
    // to skip it.
    QList<DownloadFileInfo> list {DownloadFileInfo()};
    m_files->loadAll(list);
    QCOMPARE(list.size(), 4);
    QStringList keys;
    for (int i = 1; i < list.size(); ++i)
        keys << list.at(i).strKey;
    // Sorted because the test doesn't depend on the order in which rows are loaded.
    keys.sort();
    QCOMPARE(keys, QStringList({"{a}", "{b}", "{c}"}));
}

void TestDownloadStores::updateState()
{
    QVERIFY(!m_files->saveItem(sample(QStringLiteral("{k}"))).isValid());
    QSignalSpy updated(m_files, &CDownLoadFileDB::signal_stateupdated);
    QVERIFY(!m_files->updateState(QStringLiteral("{k}"), DownloadState_Downloading).isValid());
    DownloadFileInfo stored;
    QVERIFY(m_files->item(QStringLiteral("{k}"), stored));
    QCOMPARE(stored.iFileState, int(DownloadState_Downloading));

    // A key without a row changes nothing but is still announced.
    QVERIFY(!m_files->updateState(QStringLiteral("{gone}"), DownloadState_Failed).isValid());
    QCOMPARE(updated.count(), 2);
    QCOMPARE(updated.at(1).at(0).toString(), QStringLiteral("{gone}"));
    QCOMPARE(updated.at(1).at(1).toInt(), int(DownloadState_Failed));
    QList<DownloadFileInfo> all;
    m_files->loadAll(all);
    QCOMPARE(all.size(), 1);
}

void TestDownloadStores::failedStateUpdateIsNotReported()
{
    QVERIFY(!m_files->saveItem(sample(QStringLiteral("{k}"))).isValid());
    QVERIFY(exec(
        "create trigger refuse before update on download_table begin select raise(abort, 'refused'); end"));
    QSignalSpy updated(m_files, &CDownLoadFileDB::signal_stateupdated);
    // The caller learns of the failure from the returned error alone; no signal may claim a state
    // that wasn't stored.
    QVERIFY(m_files->updateState(QStringLiteral("{k}"), DownloadState_Done).isValid());
    QCOMPARE(updated.count(), 0);
}

void TestDownloadStores::stateFromWorkerThreadArrivesQueued()
{
    QVERIFY(!m_files->saveItem(sample(QStringLiteral("{k}"))).isValid());
    // Belongs to the test's thread. Because the signal is emitted in another thread, the automatic
    // connection becomes a queued one and the slot runs here, in the receiver's thread.
    QObject receiver;
    QStringList seen;
    QThread *seenOn = nullptr;
    connect(m_files, &CDownLoadFileDB::signal_stateupdated, &receiver, [&](const QString &key, int state) {
        seen << QStringLiteral("%1=%2").arg(key).arg(state);
        seenOn = QThread::currentThread();
    });
    // Carries the worker's result out, so that it is checked on the test's own thread.
    bool ok = false;
    QThread *worker = QThread::create(
        [&] { ok = !m_files->updateState(QStringLiteral("{k}"), DownloadState_Done).isValid(); });
    worker->start();
    // Keeps the event loop running until the queued call arrives; a plain comparison would find
    // the list still empty. The 2 is the value of DownloadState_Done.
    QTRY_COMPARE(seen, QStringList({QStringLiteral("{k}=2")}));
    // Must precede the reading of ok, which the worker writes, and the deletion of the thread
    // object.
    worker->wait();
    delete worker;
    QVERIFY(ok);
    QCOMPARE(seenOn, QThread::currentThread());
    DownloadFileInfo stored;
    QVERIFY(m_files->item(QStringLiteral("{k}"), stored));
    QCOMPARE(stored.iFileState, int(DownloadState_Done));
}

void TestDownloadStores::removeItemTakesItsIds()
{
    QVERIFY(!m_files->saveItem(sample(QStringLiteral("{k}"))).isValid());
    QVERIFY(!m_params->addParam(QStringLiteral("{k}"), {1, 2}).isValid());
    QVERIFY(!m_params->addParam(QStringLiteral("{other}"), {3}).isValid());
    QVERIFY(m_files->removeItem(QStringLiteral("{k}")));
    DownloadFileInfo stored;
    QVERIFY(!m_files->item(QStringLiteral("{k}"), stored));
    QVariantList ids;
    QVERIFY(m_params->params(QStringLiteral("{k}"), ids));
    QVERIFY(ids.isEmpty());
    // params() appends, so reusing the list works only because it was just found empty.
    QVERIFY(m_params->params(QStringLiteral("{other}"), ids));
    QCOMPARE(ids, QVariantList({QStringLiteral("3")}));
    // Removing a key that has no row counts as success.
    QVERIFY(m_files->removeItem(QStringLiteral("{never}")));
}

void TestDownloadStores::paramsAsTexts()
{
    QVERIFY(!m_params
                 ->addParam(QStringLiteral("{k}"),
                     {QVariant(qint64(1234567890123456789LL)), QVariant(7), QVariant(QStringLiteral("42"))})
                 .isValid());
    // Starts with one entry to show that the ids are added behind what the list already holds.
    QVariantList ids {QStringLiteral("kept")};
    QVERIFY(m_params->params(QStringLiteral("{k}"), ids));
    QCOMPARE(ids,
        QVariantList({QStringLiteral("kept"), QStringLiteral("1234567890123456789"), QStringLiteral("7"),
            QStringLiteral("42")}));
    // Numbers went in, texts come out: the long id would lose digits if it passed through a
    // double.
    for (const QVariant &id : ids)
        QCOMPARE(id.userType(), int(QMetaType::QString));

    QVariantList none;
    // A key without ids is no error: the call returns true and adds nothing.
    QVERIFY(m_params->params(QStringLiteral("{empty}"), none));
    QVERIFY(none.isEmpty());
    QVERIFY(m_params->removeParams(QStringLiteral("{k}")));
    QVERIFY(m_params->params(QStringLiteral("{k}"), none));
    QVERIFY(none.isEmpty());
}

void TestDownloadStores::failedParamInsertIsReported()
{
    QVERIFY(exec("create trigger refuse before insert on downloadparam_table when new.id = '2' "
                 "begin select raise(abort, 'refused'); end"));
    // The trigger refuses only the id 2. Of 1, 2 and 3 the first stays stored, the second fails
    // and the third isn't there either, so an error from addParam() doesn't mean that nothing was
    // written.
    QVERIFY(m_params->addParam(QStringLiteral("{k}"), {1, 2, 3}).isValid());
    QVariantList ids;
    QVERIFY(m_params->params(QStringLiteral("{k}"), ids));
    QCOMPARE(ids, QVariantList({QStringLiteral("1")}));
}

void TestDownloadStores::rowOfOldFileIsNotArchive()
{
    const QString path = m_dir->filePath(QStringLiteral("old.db"));
    {
        // The inner block ends the life of the database handle and the query before
        // removeDatabase() below; Qt warns about a connection still in use otherwise.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery query(raw);
        // The table as it was without a column for the kind of ids. Opening the file through
        // CSqlDB must still give readable rows, with isArcId false.
        QVERIFY(query.exec(
            "create table download_table(strKey varchar(50) primary key, strFileName varchar(255), "
            "strFilePath varchar(255), lFileSize long, iFileType int, iFileState int, "
            "strDateTime varchar(20))"));
        QVERIFY(query.exec("insert into download_table values('{old}', 'a', '/a', 1, 1, 2, '')"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    CSqlDB db(path);
    QVERIFY(!db.open().isValid());
    CDownLoadParamDB params(&db);
    CDownLoadFileDB files(&db, &params);
    DownloadFileInfo stored;
    QVERIFY(files.item(QStringLiteral("{old}"), stored));
    QCOMPARE(stored.isArcId, false);
    QCOMPARE(stored.iFileState, int(DownloadState_Done));
}

void TestDownloadStores::fileBindings_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("idText");
    QTest::newRow("small") << qint64(42) << "42";
    QTest::newRow("64-bit") << std::numeric_limits<qint64>::max() << "9223372036854775807";
    QTest::newRow("negative") << qint64(-3) << "-3";
}

void TestDownloadStores::fileBindings()
{
    QFETCH(qint64, id);
    QFETCH(QString, idText);
    CFileDB files(m_db);
    QSqlQuery query(m_db->database());
    // The row is written by hand, with the id bound as text, while the store is asked with a
    // number. Both forms have to meet for the largest 64-bit value and for a negative one.
    QVERIFY(query.prepare("insert into files(id, path) values(?, ?)"));
    query.addBindValue(idText);
    query.addBindValue(QStringLiteral("/tmp/o'brien; x.doc"));
    QVERIFY(query.exec());

    QString path = QStringLiteral("untouched");
    // 99 is none of the ids in the table of rows, so nothing is found and the path keeps its old
    // text.
    QVERIFY(!files.path(99, path));
    QCOMPARE(path, QStringLiteral("untouched"));
    QVERIFY(files.path(id, path));
    QCOMPARE(path, QStringLiteral("/tmp/o'brien; x.doc"));
    QVERIFY(files.removePath(id));
    QVERIFY(!files.path(id, path));
    QVERIFY(files.removePath(id)); // nothing left: still ran
}

ORV_TEST_CLASS(TestDownloadStores);
#include "tst_cdownloadfiledb.moc"
