// Zip packing for real with QuaZip (nested folders, hidden and Chinese-named
// files come back byte for byte), and the chat upload queue against the
// loopback service: files and packed folders upload one at a time, the zip
// is made in the cache folder and removed afterwards, a failure never touches
// the user's folder, and a cancel removes a waiting record or aborts the
// running one.
#include "documentfixture.h"

#include <core/cuserdata.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <data/documents/ccompresser.h>
#include <data/documents/cuploader.h>
#include <support/queuedspy.h>
#include <support/testregistry.h>

#include <JlCompress.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace doctest;
using namespace servicetest;
using orvtest::Answer;

namespace {

// The tests script the server's route and count its requests under this one path, so both sides
// must use the same constant.
const QString kUploadPath = QStringLiteral("/tc/sendReceiveService/sendLocaleArc");

// Creates the parent folders first, so a nested path can be written in one call. QVERIFY returns
// from this helper alone: a failed open marks the test as failed, but the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Relative path -> bytes of every file under `root`, hidden ones included.
QMap<QString, QByteArray> contents(const QString &root)
{
    QMap<QString, QByteArray> map;
    // Without QDir::Hidden the walk would pass over .hidden/.secret. Only files are listed, so an
    // empty folder leaves no trace in the map.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that can't be opened is left out of the map, so it shows up as a difference when
        // two maps are compared.
        if (file.open(QIODevice::ReadOnly))
            map.insert(QDir(root).relativeFilePath(path), file.readAll());
    }
    return map;
}

// Writes four files, one for each case the packer has to keep: a top-level file, binary data two
// folders down, a Chinese name, and a hidden file in a hidden folder. The zip test counts on
// exactly four.
void makeTree(const QString &root)
{
    writeFile(root + QStringLiteral("/readme.txt"), "top level\n");
    writeFile(root + QStringLiteral("/sub/deeper/data.bin"), Answer::patternBytes(0, 70000));
    writeFile(root + QStringLiteral("/sub/项目计划.docx"), QByteArray("中文内容").repeated(100));
    writeFile(root + QStringLiteral("/.hidden/.secret"), "hidden");
}

struct Handed
{
    std::string session;
    std::string ids;
    std::string key;
};

} // namespace

// The tests share the one CUpLoader instance, so each starts with empty record lists and ends by
// waiting for the queue to drain. The spies are created before the call under test, because a
// QSignalSpy sees only what is emitted after it.
class TestUpLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installed once for the whole class. The lambdas capture this and write to members that
        // init() empties before each test, so no test sees the calls of the one before.
        CUpLoader::setSendUploadedFunction(
            [this](const std::string &s, const std::string &ids, const std::string &k) {
                m_handed.append({s, ids, k});
            });
        CUpLoader::setProgressFunction(
            [this](qint64, qint64, quintptr handle) { m_progressHandles.append(handle); });
    }

    void init()
    {
        QVERIFY(m_fixture.start(Unscripted::FailedEnvelope));
        m_handed.clear();
        m_progressHandles.clear();
        QVERIFY(m_dir.isValid());
    }

    // The queue outlives a test, so a record still pending here would send its request or its
    // signal into the next one.
    void cleanup() { QTRY_COMPARE(CUpLoader::instance()->pendingCount(), 0); }

    void zipPacksAndUnpacksTheSameBytes()
    {
        const QString source = m_dir.filePath(QStringLiteral("源文件夹"));
        makeTree(source);
        const QString zip = m_dir.filePath(QStringLiteral("packed.zip"));
        QVERIFY(CCompresser::compressFolder(zip, source));
        const QString unpacked = m_dir.filePath(QStringLiteral("unpacked"));
        // extractDir returns the list of extracted files, which is empty on failure.
        QVERIFY(!JlCompress::extractDir(zip, unpacked).isEmpty());
        const auto expected = contents(source);
        // Guards the next comparison: two empty maps would be equal too.
        QCOMPARE(expected.size(), 4);
        QCOMPARE(contents(unpacked), expected);
    }

    void packerThreadReportsEachTask()
    {
        const QString a = m_dir.filePath(QStringLiteral("a"));
        const QString b = m_dir.filePath(QStringLiteral("b"));
        writeFile(a + QStringLiteral("/1.txt"), "1");
        writeFile(b + QStringLiteral("/2.txt"), "2");
        auto *packer = new CCompresser;
        orvtest::QueuedSpy finished(packer, &CCompresser::signal_response_finish);
        packer->start();
        // The thread is already running when the tasks arrive, so this covers a packer that has to
        // notice new work. The arguments are the key, the zip to write and the folder to pack.
        packer->addTask(QStringLiteral("ka"), m_dir.filePath(QStringLiteral("a.zip")), a);
        packer->addTask(QStringLiteral("kb"), m_dir.filePath(QStringLiteral("b.zip")), b);
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(finished.at(0).first().toString(), QStringLiteral("ka"));
        QCOMPARE(finished.at(1).first().toString(), QStringLiteral("kb"));
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("b.zip"))));
        // A QThread must not be destroyed while it runs, so the thread is told to stop and waited
        // for before the delete.
        packer->stop();
        QVERIFY(packer->wait(5000));
        delete packer;
    }

    // A task taken back before it started is never packed; taking back one
    // that is not waiting says so.
    void removedTaskIsNeverPacked()
    {
        const QStringList keys {QStringLiteral("ka"), QStringLiteral("kb"), QStringLiteral("kc")};
        auto *packer = new CCompresser;
        orvtest::QueuedSpy finished(packer, &CCompresser::signal_response_finish);
        for (const QString &key : keys) {
            const QString source = m_dir.filePath(key);
            writeFile(source + QStringLiteral("/1.txt"), key.toUtf8());
            // The tasks are queued before start(), so none can have been packed when removeTask()
            // is called and the result doesn't depend on timing.
            packer->addTask(key, m_dir.filePath(key + QStringLiteral(".zip")), source);
        }
        QVERIFY(packer->removeTask(QStringLiteral("kb")));
        // The first call has already taken kb out, and kz was never added, so both answers are
        // false.
        QVERIFY(!packer->removeTask(QStringLiteral("kb")));
        QVERIFY(!packer->removeTask(QStringLiteral("kz")));
        packer->start();
        // Three tasks less the removed one leave two reports, ka and then kc, in the order they
        // were added.
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(finished.at(0).first().toString(), QStringLiteral("ka"));
        QCOMPARE(finished.at(1).first().toString(), QStringLiteral("kc"));
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("kc.zip"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("kb.zip"))));
        packer->stop();
        QVERIFY(packer->wait(5000));
        delete packer;
    }

    void filesAndFoldersUploadInTurn()
    {
        // The id is 2^53 + 1, which a double can't hold: read as one it would become
        // 9007199254740992. The exact digits checked below show that it never went through a
        // double.
        m_fixture.server.route(
            "POST", kUploadPath, Answer::envelopeRaw(200, R"([{"id": 9007199254740993}])"));
        const QString file = m_dir.filePath(QStringLiteral("note.txt"));
        writeFile(file, "a note");
        const QString folder = m_dir.filePath(QStringLiteral("plans"));
        makeTree(folder);
        // Taken over the whole temporary folder once both sources exist, so a zip left beside the
        // user's folder would show up as well as a changed file.
        const auto before = contents(m_dir.path());
        QSignalSpy ended(CUpLoader::instance(), &CUpLoader::signal_uploadended);

        CUpLoader::instance()->uploadFile(QStringLiteral("s1"), QStringLiteral("k-file"), file, 11);
        CUpLoader::instance()->uploadFile(QStringLiteral("s1"), QStringLiteral("k1"), folder, 12);
        // The wait covers packing as well as two uploads, hence 10 seconds in place of the default
        // 5.
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 10000);
        // The signal carries the key as argument 0 and the success flag as argument 1.
        QVERIFY(ended.at(0).at(1).toBool());
        QVERIFY(ended.at(1).at(1).toBool());

        const auto requests = m_fixture.server.requestsTo(kUploadPath);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).header("isFolder"), QByteArray("false"));
        QCOMPARE(requests.at(1).header("isFolder"), QByteArray("true"));
        QCOMPARE(requests.at(0).header("proxyUserToken"), kToken.toUtf8());
        const auto parts = requests.at(1).multipartParts();
        QCOMPARE(parts.size(), 1);
        // The name travels percent-encoded. It joins folder name and key, so folder plans with key
        // k1 is sent as plans-k1.zip.
        QCOMPARE(QUrl::fromPercentEncoding(parts.first().fileName), QStringLiteral("plans-k1.zip"));

        QCOMPARE(m_handed.size(), 2);
        // The ids are handed over as one text with a comma after the id, even when there is just
        // one.
        QCOMPARE(m_handed.at(0).ids, std::string("9007199254740993,"));
        QCOMPARE(m_handed.at(1).key, std::string("k1"));
        QCOMPARE(m_handed.at(1).session, std::string("s1"));

        // The zip went to the cache folder and is gone; the user's files are as they were.
        const QString zip = CUpLoader::zipPathFor(folder, QStringLiteral("k1"));
        QVERIFY(zip.startsWith(QFileInfo(CUserData::cachePath(1)).path()));
        QVERIFY(!QFile::exists(zip));
        QCOMPARE(contents(m_dir.path()), before);
    }

    void failedFolderUploadKeepsTheFolder()
    {
        m_fixture.server.route("POST", kUploadPath, Answer::httpStatus(500));
        const QString folder = m_dir.filePath(QStringLiteral("keepme"));
        makeTree(folder);
        const auto before = contents(folder);
        QSignalSpy ended(CUpLoader::instance(), &CUpLoader::signal_uploadended);
        CUpLoader::instance()->uploadFile(QStringLiteral("s"), QStringLiteral("k2"), folder, 5);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
        QVERIFY(!ended.first().at(1).toBool());
        QCOMPARE(contents(folder), before);
        // The zip has to go after a failure as well, not only after a successful upload.
        QVERIFY(!QFile::exists(CUpLoader::zipPathFor(folder, QStringLiteral("k2"))));
        QVERIFY(m_handed.isEmpty());
    }

    void errorEnvelopeAndMissingFileFail()
    {
        // Here the failure is told inside the reply's envelope, unlike the bare HTTP status 500 of
        // the test before.
        m_fixture.server.route("POST", kUploadPath, Answer::envelope("500", QVariant(), "fail"));
        const QString file = m_dir.filePath(QStringLiteral("x.txt"));
        writeFile(file, "x");
        QSignalSpy ended(CUpLoader::instance(), &CUpLoader::signal_uploadended);
        CUpLoader::instance()->uploadFile(QStringLiteral("s"), QStringLiteral("k3"), file, 5);
        // gone.txt is never written, so this record must fail by itself and still report its end.
        CUpLoader::instance()->uploadFile(
            QStringLiteral("s"), QStringLiteral("k4"), m_dir.filePath("gone.txt"), 5);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 10000);
        QVERIFY(!ended.at(0).at(1).toBool());
        QVERIFY(!ended.at(1).at(1).toBool());
        QVERIFY(m_handed.isEmpty());
        QVERIFY(QFile::exists(file));
    }

    void cancelWaitingAndRunning()
    {
        // The answer depends on the uploaded file's name: slow.txt never gets one, which keeps it
        // running while the other two wait behind it.
        m_fixture.server.route("POST", kUploadPath, [](const orvtest::RecordedRequest &request) {
            const auto parts = request.multipartParts();
            if (!parts.isEmpty() && parts.first().fileName == "slow.txt")
                return Answer::never();
            return Answer::envelopeRaw(200, R"([{"id": 5}])");
        });
        const QString slow = m_dir.filePath(QStringLiteral("slow.txt"));
        const QString waiting = m_dir.filePath(QStringLiteral("waiting.txt"));
        const QString last = m_dir.filePath(QStringLiteral("last.txt"));
        for (const QString &path : {slow, waiting, last})
            writeFile(path, "bytes");
        QSignalSpy ended(CUpLoader::instance(), &CUpLoader::signal_uploadended);
        CUpLoader::instance()->uploadFile(QStringLiteral("s"), QStringLiteral("slow"), slow, 1);
        CUpLoader::instance()->uploadFile(QStringLiteral("s"), QStringLiteral("waiting"), waiting, 2);
        CUpLoader::instance()->uploadFile(QStringLiteral("s"), QStringLiteral("last"), last, 3);
        // Once the request has arrived, slow is surely the running record; cancelling earlier
        // could meet it while it still waits.
        QVERIFY(m_fixture.server.waitForRequestsTo(kUploadPath));

        // An empty path with a key already in the queue is the cancel request.
        CUpLoader::instance()->uploadFile(QStringLiteral("s"), QStringLiteral("waiting"), QString(), 0);
        // Compared without waiting: cancelling a waiting record emits its end before uploadFile()
        // returns.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toString(), QStringLiteral("waiting"));
        // The running record counts as pending too: slow and last remain.
        QCOMPARE(CUpLoader::instance()->pendingCount(), 2);

        CUpLoader::instance()->uploadFile(QStringLiteral("s"), QStringLiteral("slow"), QString(), 0);
        // Three ends in all: waiting from the first cancel, slow from the abort, then last, which
        // can start only after slow has made room.
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 3, 10000);
        QCOMPARE(ended.at(1).first().toString(), QStringLiteral("slow"));
        QVERIFY(!ended.at(1).at(1).toBool());
        QCOMPARE(ended.at(2).first().toString(), QStringLiteral("last"));
        QVERIFY(ended.at(2).at(1).toBool());
        // Only slow and last reached the server; the cancelled waiting record never sent a
        // request.
        QCOMPARE(m_fixture.server.requestsTo(kUploadPath).size(), 2);
        QCOMPARE(m_handed.size(), 1);
        QCOMPARE(m_handed.first().key, std::string("last"));
    }

    // Each text column holds the key its signal must carry; an empty one means that signal must
    // not be emitted at all.
    void everyUploadIsNamedByItsKey_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("missing");
        QTest::newRow("progress") << 0 << QStringLiteral("g-1") << QString() << QString();
        QTest::newRow("file unreadable or changed") << 1 << QString() << QStringLiteral("g-1") << QString();
        QTest::newRow("file missing at the service") << 2 << QString() << QString() << QStringLiteral("g-1");
        QTest::newRow("task attachment without answer")
            << 3 << QString() << QStringLiteral("g-1") << QString();
        QTest::newRow("entry attachment without answer")
            << 4 << QString() << QStringLiteral("g-1") << QString();
        QTest::newRow("document upload without answer, told by its exception")
            << 5 << QString() << QString() << QString();
    }

    // Emits the service's signals by hand, so no upload or server answer is involved. Each row
    // checks all three spies, which also catches an event that is reported through the wrong
    // signal.
    void everyUploadIsNamedByItsKey()
    {
        QFETCH(int, event);
        QFETCH(QString, progress);
        QFETCH(QString, failed);
        QFETCH(QString, missing);
        CUpLoader *uploads = CUpLoader::instance();
        QSignalSpy progressed(uploads, &CUpLoader::signal_uploadProgress);
        QSignalSpy ended(uploads, &CUpLoader::signal_uploadFailed);
        QSignalSpy gone(uploads, &CUpLoader::signal_uploadFileMissing);
        CWebService *service = CWebService::instance();
        const QString key = QStringLiteral("g-1");
        switch (event) {
        case 0:
            emit service->signal_response_uploadprogress(key, 512, 2048);
            break;
        case 1:
            emit service->signal_response_uploadexception(key);
            break;
        case 2:
            emit service->signal_response_uploade_filenotexist_exception(key);
            break;
        case 3:
            emit service->signal_request_failed(MethodType_UpLoadSummaryDocument, key, 99);
            break;
        // This method's request data is a map, so the key has to be found under guid; in the case
        // above the data is the key itself.
        case 4:
            emit service->signal_request_failed(MethodType_uploadZmLocalFile,
                QVariantMap {{QStringLiteral("id"), 7}, {QStringLiteral("guid"), key}}, 99);
            break;
        default:
            // A failed document upload must raise none of the three signals here, since its
            // exception signal, case 1, already reports it and a second report would double the
            // failure.
            emit service->signal_request_failed(MethodType_UpLoadDocument, key, 99);
            break;
        }
        QCOMPARE(progressed.size(), progress.isEmpty() ? 0 : 1);
        if (!progress.isEmpty())
            QCOMPARE(progressed.first(), (QVariantList {progress, qint64(512), qint64(2048)}));
        QCOMPARE(ended.size(), failed.isEmpty() ? 0 : 1);
        if (!failed.isEmpty())
            QCOMPARE(ended.first().first().toString(), failed);
        QCOMPARE(gone.size(), missing.isEmpty() ? 0 : 1);
        if (!missing.isEmpty())
            QCOMPARE(gone.first().first().toString(), missing);
    }

    void abortEndsTheRunningUploadAsFailed()
    {
        m_fixture.server.route(
            "POST", kUploadPath, [](const orvtest::RecordedRequest &) { return Answer::never(); });
        const QString path = m_dir.filePath(QStringLiteral("慢.txt"));
        writeFile(path, "bytes");
        QSignalSpy failed(CUpLoader::instance(), &CUpLoader::signal_uploadFailed);
        QSignalSpy ended(CUpLoader::instance(), &CUpLoader::signal_uploadended);
        CUpLoader::instance()->uploadFile(QStringLiteral("s"), QStringLiteral("k-abort"), path, 1);
        QVERIFY(m_fixture.server.waitForRequestsTo(kUploadPath));
        CUpLoader::instance()->abort(QStringLiteral("k-abort"));
        // An abort is told twice: signal_uploadFailed names the key, and signal_uploadended closes
        // the record with a false flag.
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("k-abort"));
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(!ended.first().at(1).toBool());
        // An unknown key is no running upload: nothing happens.
        CUpLoader::instance()->abort(QStringLiteral("k-unknown"));
        QCOMPARE(failed.size(), 1);
    }

private:
    ServiceFixture m_fixture;
    // Lives as long as the test object, so files written by one test are still there in the next;
    // the tests therefore use different names.
    QTemporaryDir m_dir;
    QList<Handed> m_handed;
    QList<quintptr> m_progressHandles;
};

ORV_TEST_CLASS(TestUpLoader, "net");
#include "tst_uploader.moc"
