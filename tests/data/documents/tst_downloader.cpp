// The download queue against the loopback service: queued items run one
// after the other into a temporary folder with their states in the download
// list, a failed download (refused, cut short, timed out, HTTP error, an error
// envelope instead of the file, a target that cannot be written) ends as
// failed and leaves an existing target untouched, and each kind of download
// and export sends its own method, headers and body from its typed request.
#include "documentfixture.h"

#include <core/cdownloadfiledb.h>
#include <core/cdownloadparamdb.h>
#include <core/cwebservice.h>
#include <core/serviceurls.h>
#include <data/documents/cdownloader.h>
#include <support/queuedspy.h>
#include <support/testregistry.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <functional>

using namespace doctest;
using namespace servicetest;
using orvtest::Answer;

namespace {

// The address for downloads by file id. Downloads by document id go to downloadFileBatch instead,
// so a test of those has to route that address.
const QString kFilePath = QStringLiteral("/tc/spaceService/downloadFile");

// A file that is absent or can't be opened reads as "<missing>" rather than as no bytes. The
// empty-document test relies on this: a compare with an empty QByteArray passes only when the file
// exists and is empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates, so the file holds exactly these bytes, and the QFile's destructor flushes
// and closes it before the caller goes on. A failed QVERIFY leaves only this helper: the failure
// is recorded, but the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Reads the whole list anew on each call, so it sees the state at that moment. The first row with
// the path wins, which is why tests and data rows use target names of their own.
int stateOf(const QString &path)
{
    QList<DownloadFileInfo> rows;
    CDownLoadFileDB::instance()->loadAll(rows);
    for (const DownloadFileInfo &row : rows) {
        if (row.strFilePath == path)
            return row.iFileState;
    }
    // Stands for "no row has this path"; aRequestNamingNoFileQueuesNothing() compares with it
    // directly.
    return -1;
}

// Finds the row as stateOf() does. For an unknown path it gives a default row, so a missing row
// shows up as a failed compare of its fields.
DownloadFileInfo rowOf(const QString &path)
{
    QList<DownloadFileInfo> rows;
    CDownLoadFileDB::instance()->loadAll(rows);
    for (const DownloadFileInfo &row : rows) {
        if (row.strFilePath == path)
            return row;
    }
    return {};
}

// A stored file (one version of a document) saved to path.
FileDownload storedFile(qint64 fileId, const QString &path, int type = 1, qint64 size = 0)
{
    FileDownload request;
    request.fileId = fileId;
    request.path = path;
    request.fileType = type;
    // A size of 0 announces none, and the body is then judged by its form alone. With a size above
    // 0 a shorter body fails: 39999 bytes for an announced 40000 are refused.
    request.fileSize = size;
    return request;
}

// What a request sent of its own, "name: value" (decoded), sorted; the
// token is told apart.
QStringList sentHeaders(const orvtest::RecordedRequest &request, bool *token)
{
    // A header sent twice gives two lines, as with "arcIds: 7" and "arcIds: 9007199254740993" for
    // two documents, so nothing is merged or lost before the compare.
    QStringList lines;
    *token = false;
    for (const auto &line : doctest::ownHeaders(request)) {
        // Header values travel percent-encoded. Decoding them lets the tables hold plain text such
        // as "channel: 线上推广".
        const QString value = QUrl::fromPercentEncoding(line.second);
        // The token never enters the lines. The flag stays false both when the header is absent
        // and when it carries another value, so a row that expects the token fails in either case.
        if (line.first == "proxyUserToken") {
            *token = value == kToken;
            continue;
        }
        lines.append(QString::fromLatin1(line.first) + QStringLiteral(": ") + value);
    }
    // Sorting takes the sending order out of the compare. The expected list has to be sorted as
    // well, which the caller does.
    lines.sort();
    return lines;
}

using QueueCall = std::function<void(const QString &target)>;

} // namespace

// QTest::addColumn and QFETCH keep values by metatype, so the std::function needs this declaration
// before it can be a column. It has to stand outside the unnamed namespace because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(QueueCall)

class TestDownLoader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so every row
    // starts from a newly started fixture and the default time-out.
    void init()
    {
        QVERIFY(m_fixture.start(Unscripted::FailedEnvelope));
        CDownLoader::instance();
        CWebService::instance()->setTransferTimeout(CWebService::kDefaultTransferTimeoutMs);
        // The folder belongs to the test object and isn't emptied between rows. Files of earlier
        // rows are still there, so a target name used twice would meet old content.
        QVERIFY(m_dir.isValid());
    }

    // Runs after each row, also after a failed one. Waiting for an empty queue keeps an item left
    // by one row from being sent to the answers of the next, as the loader is shared by all rows.
    void cleanup()
    {
        QTRY_COMPARE(CDownLoader::instance()->pendingCount(), 0);
        // Undoes the 300 ms of the time-out row. If the wait above fails, this line is skipped,
        // and the same call in init() does the work.
        CWebService::instance()->setTransferTimeout(CWebService::kDefaultTransferTimeoutMs);
    }

    // Checks the queue as a whole: one item runs while the others wait, requests arrive in the
    // order of the calls, and the closing signal comes once for all three items.
    void queuedItemsFinishInOrder()
    {
        // The first answer comes in slow pieces so the others are seen waiting.
        m_fixture.server.route("POST", kFilePath, [](const orvtest::RecordedRequest &request) {
            const QByteArray id = request.header("fileId");
            if (id == "1")
                return Answer::chunks({"first-", "piece-", "end"}, 150);
            // The id in the body ties each saved file to its request, so mixed-up targets would
            // show in the content compares.
            return Answer::raw("body of " + id);
        });
        const QString a = m_dir.filePath(QStringLiteral("a.txt"));
        const QString b = m_dir.filePath(QStringLiteral("b.txt"));
        const QString c = m_dir.filePath(QStringLiteral("文档 c.txt"));
        writeFile(a, QByteArray(5000, 'x')); // longer than the new body
        // The spies are set up before the first item is queued, so no signal of this run can be
        // missed.
        orvtest::QueuedSpy done(CDownLoader::instance(), &CDownLoader::signal_response_downloaddoc);
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);

        // The announced sizes are those of the answers: "first-", "piece-" and "end" make 6 + 6 +
        // 3 = 15 bytes, and "body of 2" has 9. The third item announces no size.
        CDownLoader::instance()->downloadFile(storedFile(1, a, 6, 15));
        CDownLoader::instance()->downloadFile(storedFile(2, b, 6, 9));
        CDownLoader::instance()->downloadFile(storedFile(3, c));
        // These states are read before control goes back to the event loop. The first item is
        // marked as downloading within its own downloadFile() call, while the two behind it are
        // only listed as waiting.
        QCOMPARE(stateOf(a), int(DownloadState_Downloading));
        QCOMPARE(stateOf(b), int(DownloadState_Waiting));
        QCOMPARE(stateOf(c), int(DownloadState_Waiting));
        QCOMPARE(rowOf(c).iFileType, 1);
        QCOMPARE(rowOf(c).lFileSize, 0);
        QCOMPARE(rowOf(a).lFileSize, 15);
        // The row's file name is the last part of the target path, with its space and Chinese
        // letters unchanged.
        QCOMPARE(rowOf(c).strFileName, QStringLiteral("文档 c.txt"));
        QVariantList ids;
        // What is needed to repeat the request is kept apart from the row and found by the row's
        // key. The id was given as the number 2 and comes back as the text "2".
        QVERIFY(CDownLoadParamDB::instance()->params(rowOf(b).strKey, ids));
        QCOMPARE(ids, QVariantList {QStringLiteral("2")});

        QVERIFY(complete.wait(10000));
        // One closing signal for three items: it marks the end of the queue, whereas the signal
        // counted by done comes once for each saved file.
        QCOMPARE(complete.size(), 1);
        QCOMPARE(complete.first().first().toBool(), true);
        QCOMPARE(done.size(), 3);
        QCOMPARE(readAll(a), QByteArray("first-piece-end"));
        QCOMPARE(readAll(b), QByteArray("body of 2"));
        QCOMPARE(readAll(c), QByteArray("body of 3"));
        for (const QString &path : {a, b, c})
            QCOMPARE(stateOf(path), int(DownloadState_Done));
        const auto requests = m_fixture.server.requestsTo(kFilePath);
        // The server records requests in order of arrival, so the positions 0, 1 and 2 prove the
        // order of the queue and not just that all three were sent.
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(0).header("fileId"), QByteArray("1"));
        QCOMPARE(requests.at(1).header("fileId"), QByteArray("2"));
        QCOMPARE(requests.at(2).header("fileId"), QByteArray("3"));
        QCOMPARE(requests.at(0).header("proxyUserToken"), kToken.toUtf8());
        // The count of 3 holds because Qt Test runs functions in the order they are declared and
        // this one is the first to write into the shared folder. A test placed before it that
        // leaves files would break it.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 3); // no temporary left
    }

    // The text in the column picks the branch in the test and also becomes part of the target's
    // name, so it must be valid in a file name and differ from row to row.
    void failedDownloadKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << "refused";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("time-out") << "timeout";
        QTest::newRow("HTTP error") << "http";
        QTest::newRow("error envelope") << "envelope";
        QTest::newRow("numeric error envelope") << "envelope-number";
        QTest::newRow("empty body") << "empty";
        QTest::newRow("shorter than the document") << "short";
    }

    void failedDownloadKeepsTheOldFile()
    {
        QFETCH(QString, failure);
        // This row changes the service's address instead of scripting an answer, so the request
        // never reaches the fixture's server. The other rows keep the address and differ only in
        // what the route answers.
        if (failure == QLatin1String("refused"))
            ServiceUrls::build(orvtest::LoopbackServer::refusedUrl());
        else if (failure == QLatin1String("cut"))
            m_fixture.server.route("POST", kFilePath, Answer::cutShort(QByteArray(40000, 'n'), 1000));
        else if (failure == QLatin1String("timeout")) {
            // The time-out must stay well below the 10000 ms that the test waits for the closing
            // signal, since the server gives no answer that would end the request earlier.
            CWebService::instance()->setTransferTimeout(300);
            m_fixture.server.route("POST", kFilePath, Answer::never());
        } else if (failure == QLatin1String("http"))
            m_fixture.server.route("POST", kFilePath, Answer::httpStatus(500, "server trouble"));
        else if (failure == QLatin1String("empty"))
            m_fixture.server.route("POST", kFilePath, Answer::raw(QByteArray()));
        else if (failure == QLatin1String("short"))
            m_fixture.server.route("POST", kFilePath, Answer::raw(QByteArray(39999, 'n')));
        else if (failure == QLatin1String("envelope"))
            m_fixture.server.route("POST", kFilePath, Answer::envelope("500", QVariant(), "文件不存在"));
        else
            m_fixture.server.route("POST", kFilePath, Answer::envelope(417, QVariant(), "no right"));

        const QString target = m_dir.filePath(QStringLiteral("keep-%1.doc").arg(failure));
        writeFile(target, "OLD CONTENT");
        // The listing holds the files of earlier rows and the old target. Comparing it again at
        // the end shows both a temporary file left behind and a file that has gone.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        orvtest::QueuedSpy done(CDownLoader::instance(), &CDownLoader::signal_response_downloaddoc);
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);

        orvtest::QueuedSpy finished(CDownLoader::instance(), &CDownLoader::signal_itemfinished);

        // The same 40000 bytes are announced in every row, so the empty body and the one of 39999
        // bytes both fall short of it.
        CDownLoader::instance()->downloadFile(storedFile(9, target, 2, 40000));
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), false);
        // A failed item gives no signal_response_downloaddoc. Its end is told by
        // signal_itemfinished, whose second argument is the outcome.
        QCOMPARE(done.size(), 0);
        // This signal may come after the closing one, so the count is polled instead of being
        // compared once.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(1).toBool(), false);
        QCOMPARE(stateOf(target), int(DownloadState_Failed));
        QCOMPARE(readAll(target), QByteArray("OLD CONTENT"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    }

    // A document asked for by id comes as itself: a body of no bytes is the
    // document only when its own record says it is empty.
    void anEmptyBodyIsAnEmptyDocumentOnlyByItsRecord_data()
    {
        // An empty file is saved only when four things hold together: one id, a type other than 0,
        // a size of 0, and that size taken from the records. Each row after the first changes one
        // of them and must fail.
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("fromRecords");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a document of 0 bytes") << QList<qint64> {7} << 2 << qint64(0) << true << true;
        QTest::newRow("a document of 5 bytes") << QList<qint64> {7} << 2 << qint64(5) << true << false;
        // Without sizeFromRecords a size of 0 only means that no size is known, so the empty body
        // can't be told from a failed answer and is refused.
        QTest::newRow("size not read from records") << QList<qint64> {7} << 2 << qint64(0) << false << false;
        QTest::newRow("a folder") << QList<qint64> {7} << 0 << qint64(0) << true << false;
        // Several documents come as one zip, and a body of no bytes is no zip, even if each
        // document is empty by itself.
        QTest::newRow("two empty documents") << QList<qint64> {7, 8} << 11 << qint64(0) << true << false;
    }

    void anEmptyBodyIsAnEmptyDocumentOnlyByItsRecord()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(int, type);
        QFETCH(qint64, size);
        QFETCH(bool, fromRecords);
        QFETCH(bool, saved);
        // A request by document id uses the batch address even for a single id, so kFilePath would
        // not be asked here.
        m_fixture.server.route(
            "POST", QStringLiteral("/tc/spaceService/downloadFileBatch"), Answer::raw(QByteArray()));
        const QString target = m_dir.filePath(QStringLiteral("byid-%1.txt").arg(QTest::currentDataTag()));
        // The old content makes both outcomes visible: a saved empty document has to replace it
        // with nothing, and a refused one has to leave it as it is.
        writeFile(target, "OLD CONTENT");
        FileDownload request;
        request.arcIds = ids;
        request.path = target;
        request.fileType = type;
        request.fileSize = size;
        request.sizeFromRecords = fromRecords;
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        CDownLoader::instance()->downloadFile(request);
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), saved);
        QCOMPARE(readAll(target), saved ? QByteArray() : QByteArray("OLD CONTENT"));
    }

    // The first half shows that a failed item doesn't stop the queue. The second half starts that
    // failed row again while another item runs and one waits.
    void failureThenSuccessKeepsGoing()
    {
        m_fixture.server.route("POST", kFilePath, [](const orvtest::RecordedRequest &request) {
            if (request.header("fileId") == "404")
                return Answer::httpStatus(404);
            return Answer::raw("good");
        });
        const QString bad = m_dir.filePath(QStringLiteral("bad.bin"));
        const QString good = m_dir.filePath(QStringLiteral("good.bin"));
        orvtest::QueuedSpy done(CDownLoader::instance(), &CDownLoader::signal_response_downloaddoc);
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        CDownLoader::instance()->downloadFile(storedFile(404, bad, 1, 1));
        // The announced size is 1 but "good" has 4 bytes, and it is saved: a body longer than
        // announced is accepted, unlike a shorter one.
        CDownLoader::instance()->downloadFile(storedFile(200, good, 1, 1));
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.size(), 1);
        // The queue reports true although one of its two items failed, so the argument doesn't
        // mean that every item was saved.
        QCOMPARE(complete.first().first().toBool(), true);
        QCOMPARE(done.size(), 1);
        // There was no file at this target before, and the failure must not leave an empty or
        // partial one.
        QVERIFY(!QFile::exists(bad));
        QCOMPARE(readAll(good), QByteArray("good"));
        QCOMPARE(stateOf(bad), int(DownloadState_Failed));

        // The failed row is started again behind a running item, under its key.
        const QString key = rowOf(bad).strKey;
        // Answers id 901 in slow pieces so that it is still running when the next two calls are
        // made, and so that the place of the reloaded item can be seen.
        m_fixture.server.route("POST", kFilePath, [](const orvtest::RecordedRequest &request) {
            if (request.header("fileId") == "901")
                return Answer::chunks({"s", "low"}, 100);
            return Answer::raw("fixed");
        });
        const QString slow = m_dir.filePath(QStringLiteral("slow.bin"));
        const QString other = m_dir.filePath(QStringLiteral("other.bin"));
        // Drops the signal of the first half; otherwise the later check of the outcome would read
        // the old entry.
        complete.clear();
        // Makes the request positions below count from id 901 again.
        m_fixture.server.clearRequests();
        CDownLoader::instance()->downloadFile(storedFile(901, slow, 1, 1));
        CDownLoader::instance()->downloadFile(storedFile(902, other, 1, 1));
        // The reloaded item goes in front of those already waiting. The calls are made in the
        // order 901, 902, 903, but the requests arrive as 901, 903, 902.
        CDownLoader::instance()->reloadFile(key, storedFile(903, bad, 1, 1));
        QVERIFY(complete.wait(10000));
        const auto requests = m_fixture.server.requestsTo(kFilePath);
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(1).header("fileId"), QByteArray("903"));
        QCOMPARE(readAll(bad), QByteArray("fixed"));
        // Reloading uses the existing row again: the key is unchanged and the state goes from
        // failed to done.
        QCOMPARE(rowOf(bad).strKey, key);
        QCOMPARE(stateOf(bad), int(DownloadState_Done));
    }

    // JSON that is not the service's error envelope is a document like any
    // other, and so is a document of the size asked for, whatever its shape.
    void jsonDocumentIsSaved_data()
    {
        // The first two bodies have the envelope's shape and are saved only because their length
        // is the announced one. The others differ from the envelope in a key or in the type of a
        // value.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("the envelope's shape, as large as the document")
            << QByteArray(R"({"code":"500","message":"文件不存在"})");
        QTest::newRow("numeric code and data, as large as the document")
            << QByteArray(R"({"code":417,"message":"no right","data":null})");
        QTest::newRow("code and data") << QByteArray(R"({"code":1,"data":[1,2,3]})");
        QTest::newRow("more keys than the envelope")
            << QByteArray(R"({"code":"500","message":"m","rows":[]})");
        QTest::newRow("message that is no text") << QByteArray(R"({"code":"500","message":{"a":1}})");
        QTest::newRow("array") << QByteArray(R"([{"code":"500","message":"m"}])");
    }

    void jsonDocumentIsSaved()
    {
        QFETCH(QByteArray, body);
        m_fixture.server.route("POST", kFilePath, Answer::raw(body, "application/json"));
        // A target of its own per row: the list is looked up by path.
        const QString target
            = m_dir.filePath(QStringLiteral("data-%1.json").arg(QString::fromLatin1(body.toHex())));
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        // QByteArray::size() counts bytes, not characters, so the announced size is exact for the
        // Chinese text too.
        CDownLoader::instance()->downloadFile(storedFile(7, target, 1, body.size()));
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), true);
        QCOMPARE(readAll(target), body);
        QCOMPARE(stateOf(target), int(DownloadState_Done));
    }

    // A body of no announced size is the service's refusal only in the
    // envelope's own form; a file that looks like JSON with a code and a
    // message is saved.
    void bodiesOfNoAnnouncedSizeAreJudgedByTheEnvelopesForm_data()
    {
        // Here the form alone decides. A code that reads as a number other than success, with a
        // text message, is a refusal, whether it is written "500" or 403. "A-17" is no number and
        // 200 is success, so both bodies are saved as files.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a code that is no number")
            << QByteArray(R"({"code":"A-17","message":"hello"})") << true;
        QTest::newRow("success") << QByteArray(R"({"code":200,"message":"ok"})") << true;
        QTest::newRow("refusal, code as text")
            << QByteArray(R"({"code":"500","message":"文件不存在"})") << false;
        QTest::newRow("refusal, code as number")
            << QByteArray(R"({"code":403,"message":"没有权限"})") << false;
    }

    void bodiesOfNoAnnouncedSizeAreJudgedByTheEnvelopesForm()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, saved);
        m_fixture.server.route("POST", kFilePath, Answer::raw(body, "application/json"));
        const QString target
            = m_dir.filePath(QStringLiteral("unsized-%1.json").arg(QString::fromLatin1(body.toHex())));
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        // The size of 0 is what separates this test from jsonDocumentIsSaved(): with its own
        // length announced, the refusal with code "500" would be saved.
        CDownLoader::instance()->downloadFile(storedFile(7, target, 1, 0));
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), saved);
        // Nothing was written to the target beforehand, so the file may exist only if the body was
        // accepted.
        QCOMPARE(QFile::exists(target), saved);
        if (saved)
            QCOMPARE(readAll(target), body);
        QCOMPARE(stateOf(target), int(saved ? DownloadState_Done : DownloadState_Failed));
    }

    // A name longer than the file system takes is shortened before the body
    // comes, keeping its extension; direction controls are dropped.
    void savedNamesAreCleaned_data()
    {
        // The long rows all follow from a limit of 248 bytes in UTF-8, extension included. For the
        // Chinese title ".docx" takes 5 bytes, which leaves 243, and 243 / 3 gives 81 characters.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("saved");
        const QString longBase = QString(120, QChar(0x6587)); // 360 bytes in UTF-8
        QTest::newRow("long chinese title")
            << longBase + QStringLiteral(".docx") << QString(81, QChar(0x6587)) + QStringLiteral(".docx");
        QTest::newRow("long name without extension")
            << QString(300, QLatin1Char('a')) << QString(248, QLatin1Char('a'));
        // The dot and its sixteen letters take 17 bytes, so 248 - 17 = 231 letters of the base
        // remain.
        QTest::newRow("an extension of sixteen letters is kept")
            << QString(300, QLatin1Char('a')) + QStringLiteral(".abcdefghijklmnop")
            << QString(231, QLatin1Char('a')) + QStringLiteral(".abcdefghijklmnop");
        // Four UTF-8 bytes and two UTF-16 units each, and room for 60 and
        // three bytes: a face is never cut in half.
        const QString face = QString::fromUcs4(U"\U0001F600");
        // The extension leaves 243 bytes. Sixty faces take 240 of them, and a further one would
        // need 4 where only 3 are left, so the name ends up at 245 bytes.
        QTest::newRow("long name of faces")
            << face.repeated(100) + QStringLiteral(".text") << face.repeated(60) + QStringLiteral(".text");
        QTest::newRow("right-to-left override")
            << QStringLiteral("report\u202Excod.exe") << QStringLiteral("reportxcod.exe");
        QTest::newRow("isolates and marks")
            << QStringLiteral("\u2067a\u2069b\u200F.txt") << QStringLiteral("ab.txt");
        // The first and last of each run of controls, and the Arabic mark.
        QTest::newRow("embeddings, isolates and marks at their ends")
            << QStringLiteral("\u202Aa\u202Cb\u2066c\u2069\u061C\u200E.txt") << QStringLiteral("abc.txt");
    }

    void savedNamesAreCleaned()
    {
        QFETCH(QString, title);
        QFETCH(QString, saved);
        m_fixture.server.route("POST", kFilePath, Answer::raw("content"));
        // filePath() only joins folder and name. No file is created here, so a title too long for
        // the file system does no harm yet.
        const QString target = m_dir.filePath(title);
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        orvtest::QueuedSpy finished(CDownLoader::instance(), &CDownLoader::signal_itemfinished);
        CDownLoader::instance()->downloadFile(storedFile(8, target, 1, 7));
        const QString expected = m_dir.filePath(saved);
        // Checked before the wait: the row is listed under the cleaned path as soon as
        // downloadFile() returns. A caller that looks for the path it passed in would not find a
        // changed name.
        QCOMPARE(rowOf(expected).strFileName, saved);
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), true);
        // The item's own end, which the export pages wait for.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(1).toBool(), true);
        QCOMPARE(readAll(expected), QByteArray("content"));
        QCOMPARE(stateOf(expected), int(DownloadState_Done));
    }

    void unwritableTargetFails()
    {
        m_fixture.server.route("POST", kFilePath, Answer::raw("never written"));
        // The folder in this path is not created by the test, and the check that no file exists
        // afterwards holds only if the loader doesn't create it either.
        const QString target = m_dir.filePath(QStringLiteral("no-such-folder/x.bin"));
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        CDownLoader::instance()->downloadFile(storedFile(1, target, 1, 1));
        // The failure may be reported very early. Polling the count accepts a signal that is
        // already there as well as one still to come.
        QTRY_COMPARE(complete.size(), 1);
        QCOMPARE(complete.first().first().toBool(), false);
        QCOMPARE(stateOf(target), int(DownloadState_Failed));
        QVERIFY(!QFile::exists(target));
    }

    // A file id of 0 with no document ids names nothing to fetch. Both ways into the queue have to
    // turn such a request away before a row is listed or an item is counted.
    void aRequestNamingNoFileQueuesNothing()
    {
        const QString target = m_dir.filePath(QStringLiteral("n"));
        CDownLoader::instance()->downloadFile(storedFile(0, target, 1, 1));
        CDownLoader::instance()->reloadFile(QStringLiteral("{row}"), storedFile(0, target, 1, 1));
        QCOMPARE(CDownLoader::instance()->pendingCount(), 0);
        QCOMPARE(stateOf(target), -1);
    }

    // Each kind of download and export: its method, address, own headers,
    // the token (but for the template) and body, from the typed request.
    void eachKindSendsItsOwnRequest_data()
    {
        QTest::addColumn<QueueCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<bool>("token");
        QTest::addColumn<QByteArray>("body");
        // The calls in the table keep this pointer and run later, one in each row, so the loader
        // has to outlive the building of the table.
        CDownLoader *loader = CDownLoader::instance();
        // Builds a call for a list of document ids. The ids are captured by value because the list
        // passed in is gone by the time the row runs. Type and size stay at their defaults.
        const auto documents = [loader](const QList<qint64> &ids) {
            return [loader, ids](const QString &target) {
                FileDownload request;
                request.arcIds = ids;
                request.path = target;
                loader->downloadFile(request);
            };
        };
        const QString batch = QStringLiteral("/tc/spaceService/downloadFileBatch");
        // The id is 2^53 + 1, which a double can't hold: as a JSON number it could come out as
        // 9007199254740992. The body therefore carries ids as text.
        QTest::newRow("one document")
            << QueueCall(documents({9007199254740993LL})) << QByteArray("POST") << batch
            << QStringList {"arcIds: 9007199254740993"} << true << QByteArray(R"(["9007199254740993"])");
        QTest::newRow("several documents, one zip")
            << QueueCall(documents({7, 9007199254740993LL})) << QByteArray("POST") << batch
            << QStringList {"arcIds: 7", "arcIds: 9007199254740993"} << true
            << QByteArray(R"(["7","9007199254740993"])");
        // The request names both a file id and a document id. The document id wins, and the file
        // id isn't sent at all, not even as a header.
        QTest::newRow("documents go before a stored file") << QueueCall([loader](const QString &target) {
            FileDownload request = storedFile(6, target);
            request.arcIds = {5};
            loader->downloadFile(request);
        }) << QByteArray("POST") << batch << QStringList {"arcIds: 5"}
                                                           << true << QByteArray(R"(["5"])");
        // The id travels only in the header and the body stays empty. It is 2^53 + 3, so a detour
        // through a double would change it here too.
        QTest::newRow("a stored file") << QueueCall([loader](const QString &target) {
            loader->downloadFile(storedFile(9007199254740995LL, target));
        }) << QByteArray("POST") << kFilePath
                                       << QStringList {"fileId: 9007199254740995"} << true << QByteArray();
        QTest::newRow("checked rows sent back as they came") << QueueCall([loader](const QString &target) {
            loader->downCustomerDuplicationDataExcel(
                {QVariantMap {{"name", QStringLiteral("张三")}, {"phone", QStringLiteral("138")}}}, target);
        }) << QByteArray("POST") << QStringLiteral("/tc/saleService/downCustomerDuplicationDataExcel")
                                                             << QStringList() << true
                                                             << QByteArray(
                                                                    R"([{"name":"张三","phone":"138"}])");
        QTest::newRow("closed customers") << QueueCall([loader](const QString &target) {
            loader->downCustomerOrderExcel({30, 32}, target);
        }) << QByteArray("POST") << QStringLiteral("/tc/saleService/downCustomerOrderExcel")
                                          << QStringList() << true << QByteArray(R"(["30","32"])");
        // The call passes only the company and the ids. The header "type: 1" is added by the
        // loader itself, and the company's id goes out as taskId.
        QTest::newRow("public pool of a company") << QueueCall([loader](const QString &target) {
            loader->downCustomerDiskExcel(501, {1, 9007199254740993LL}, target);
        }) << QByteArray("POST") << QStringLiteral("/tc/saleService/downCustomerDiskExcel")
                                                  << QStringList {"taskId: 501", "type: 1"} << true
                                                  << QByteArray(R"(["1","9007199254740993"])");
        // The ids are given as 62, 61 and expected in that order, so sorting them on the way would
        // fail this row.
        QTest::newRow("customer profiles") << QueueCall([loader](const QString &target) {
            loader->downloadCustomerExcel(501, {62, 61}, target);
        }) << QByteArray("POST") << QStringLiteral("/tc/taskCRMService/downloadCustomerExcel")
                                           << QStringList {"taskId: 501"} << true
                                           << QByteArray(R"(["62","61"])");
        QTest::newRow("import template, without the token")
            << QueueCall([loader](const QString &target) { loader->downloadExcelTemplate(target); })
            << QByteArray("GET") << QStringLiteral("/tc/saleService/downloadExcelTemplate") << QStringList()
            << false << QByteArray();
        const QString hours = QStringLiteral("/tc/taskMemberService/downloadMemberDynamicExcel");
        // The department goes out under the name dpmId here, whereas the attendance export below
        // sends it as departmentId.
        QTest::newRow("work hours of a department's month") << QueueCall([loader](const QString &target) {
            MemberDynamicExport request;
            request.companyId = 501;
            request.departmentId = 11;
            request.year = 2026;
            request.month = 3;
            loader->downloadMemberDynamicExcel(request, target);
        }) << QByteArray("GET") << hours << QStringList {"dpmId: 11", "month: 3", "taskId: 501", "year: 2026"}
                                                            << true << QByteArray();
        // Department and month are left unset and must be missing from the headers, not sent as 0.
        QTest::newRow("work hours of everybody's year") << QueueCall([loader](const QString &target) {
            MemberDynamicExport request;
            request.companyId = 501;
            request.year = 2026;
            loader->downloadMemberDynamicExcel(request, target);
        }) << QByteArray("GET") << hours << QStringList {"taskId: 501", "year: 2026"}
                                                        << true << QByteArray();
        const QString attendance = QStringLiteral("/tc/taskMemberService/downTaskAttendanceStatisticsExcel");
        QTest::newRow("attendance of a department's day")
            << QueueCall([loader](const QString &target) {
                   // With wholeMonth left at its default the request is for a day: type is 0 and
                   // the date is written as year-month-day with leading zeros.
                   AttendanceExport request;
                   request.companyId = 501;
                   request.departmentId = 21;
                   request.day = QDate(2026, 3, 5);
                   loader->downTaskAttendanceStatisticsExcel(request, target);
               })
            << QByteArray("GET") << attendance
            << QStringList {"departmentId: 21", "queryDate: 2026-03-05", "taskId: 501", "type: 0"} << true
            << QByteArray();
        QTest::newRow("attendance of a month, no day") << QueueCall([loader](const QString &target) {
            AttendanceExport request;
            request.companyId = 501;
            // Turns type to 1. No day is set, and queryDate is then left out instead of being sent
            // empty.
            request.wholeMonth = true;
            loader->downTaskAttendanceStatisticsExcel(request, target);
        }) << QByteArray("GET") << attendance << QStringList {"taskId: 501", "type: 1"}
                                                       << true << QByteArray();
        // A statistics window's export: every key but the kind, which picks
        // the address; the period only as far as it is set. An empty channel
        // is no header (the network layer sends no empty value).
        const auto statistics
            = [loader](int kind, const QString &channel, const QString &label, int year, int month, int day) {
                  // Everything is captured by value, as the arguments of the outer call no longer
                  // exist when the row runs.
                  return [=](const QString &target) {
                      CustomerStatisticsExport request;
                      request.kind = kind;
                      request.companyId = 501;
                      request.channel = channel;
                      request.labelCode = label;
                      request.year = year;
                      request.month = month;
                      request.day = day;
                      request.start = 40;
                      request.pageSize = 20;
                      loader->downStatisticsCustomerExcel(request, target);
                  };
              };
        // The headers common to every statistics export. start and pageSize are the 40 and 20 set
        // in the call above, and rows append their own headers to this list.
        const QStringList always {"pageSize: 20", "start: 40", "taskId: 501"};
        QTest::newRow("channels, all time")
            << QueueCall(statistics(0, QString(), QString(), 0, 0, 0)) << QByteArray("POST")
            << QStringLiteral("/tc/saleService/downStatisticsCustomerExcel") << always << true
            << QByteArray();
        // The day of 0 leaves only year and month in the headers. memberId is sent as 0 although
        // the request doesn't set it, and kind 0 sends no such header.
        QTest::newRow("work, one month")
            << QueueCall(statistics(1, QStringLiteral("线上推广"), QStringLiteral("A1"), 2020, 1, 0))
            << QByteArray("POST") << QStringLiteral("/tc/saleService/downWorkStatisticsCustomerExcel")
            << always
                + QStringList {"channel: 线上推广", "labelcode: A1", "memberId: 0", "month: 1", "year: 2020"}
            << true << QByteArray();
        QTest::newRow("creators, a day, the creator also when 0")
            << QueueCall(statistics(2, QString(), QString(), 2020, 1, 31)) << QByteArray("POST")
            << QStringLiteral("/tc/saleService/downCreatorCustomerExcel")
            << always + QStringList {"creator: 0", "day: 31", "month: 1", "year: 2020"} << true
            << QByteArray();
        // A period is cut at its first unset part: with month 0, the day 5 is dropped as well and
        // only the year is sent.
        QTest::newRow("a day without a month")
            << QueueCall(statistics(0, QString(), QString(), 2020, 0, 5)) << QByteArray("POST")
            << QStringLiteral("/tc/saleService/downStatisticsCustomerExcel")
            << always + QStringList {"year: 2020"} << true << QByteArray();
    }

    void eachKindSendsItsOwnRequest()
    {
        QFETCH(QueueCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QStringList, headers);
        QFETCH(bool, token);
        QFETCH(QByteArray, body);
        // Answers whatever address is asked, so a download sent to a wrong address still completes
        // and the mistake shows in the count of requests to the expected path.
        m_fixture.server.setDefaultAnswer(Answer::raw("sheet"));
        const QString target = m_dir.filePath(QStringLiteral("%1.xls").arg(QTest::currentDataTag()));
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        call(target);
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), true);
        QCOMPARE(readAll(target), QByteArray("sheet"));

        const auto sent = m_fixture.server.requestsTo(path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, method);
        bool sentToken = false;
        // The rows that append to the common headers aren't in sorted order, while sentHeaders()
        // returns sorted lines.
        headers.sort();
        QCOMPARE(sentHeaders(sent.first(), &sentToken), headers);
        QCOMPARE(sentToken, token);
        // Both bodies are parsed and written again in compact form, so spacing and the order of
        // keys don't matter. Types still do: ["5"] and [5] stay different. An empty body is kept
        // apart so that it is compared as empty and not parsed.
        const QByteArray sentBody = sent.first().body.isEmpty()
            ? QByteArray()
            : QJsonDocument::fromJson(sent.first().body).toJson(QJsonDocument::Compact);
        QCOMPARE(sentBody,
            body.isEmpty() ? QByteArray() : QJsonDocument::fromJson(body).toJson(QJsonDocument::Compact));
    }

private:
    // One fixture serves the whole class and is started again by init(), so routes are set inside
    // each test after that.
    ServiceFixture m_fixture;
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

ORV_TEST_CLASS(TestDownLoader, "net");
#include "tst_downloader.moc"
