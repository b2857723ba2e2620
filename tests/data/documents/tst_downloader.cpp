// The download queue against the loopback service: queued items run one
// after the other into a temporary folder with their states in the download
// list, a failed download (refused, cut short, timed out, HTTP error, an error
// envelope instead of the file, a target that cannot be written) ends as
// failed and leaves an existing target untouched, and each kind of export
// sends its own method, headers and body.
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
#include <QtTest>

using namespace doctest;
using namespace servicetest;
using orvtest::Answer;

namespace {

const QString kFilePath = QStringLiteral("/tc/spaceService/downloadFile");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

int stateOf(const QString &path)
{
    QList<DownloadFileInfo> rows;
    CDownLoadFileDB::instance()->loadAll(rows);
    for (const DownloadFileInfo &row : rows) {
        if (row.strFilePath == path)
            return row.iFileState;
    }
    return -1;
}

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

QVariantMap fileParams(const QString &fileId, const QString &path)
{
    return {{QStringLiteral("fileId"), fileId}, {QStringLiteral("path"), path}};
}

QVariantMap info(int type, qint64 size)
{
    return {{QStringLiteral("filetype"), type}, {QStringLiteral("filesize"), size}};
}

} // namespace

class TestDownLoader : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_fixture.start(Unscripted::FailedEnvelope));
        CDownLoader::instance();
        CWebService::instance()->setTransferTimeout(CWebService::kDefaultTransferTimeoutMs);
        QVERIFY(m_dir.isValid());
    }

    void cleanup()
    {
        QTRY_COMPARE(CDownLoader::instance()->pendingCount(), 0);
        CWebService::instance()->setTransferTimeout(CWebService::kDefaultTransferTimeoutMs);
    }

    void queuedItemsFinishInOrder()
    {
        // The first answer comes in slow pieces so the others are seen waiting.
        m_fixture.server.route("POST", kFilePath, [](const orvtest::RecordedRequest &request) {
            const QByteArray id = request.header("fileId");
            if (id == "1")
                return Answer::chunks({"first-", "piece-", "end"}, 150);
            return Answer::raw("body of " + id);
        });
        const QString a = m_dir.filePath(QStringLiteral("a.txt"));
        const QString b = m_dir.filePath(QStringLiteral("b.txt"));
        const QString c = m_dir.filePath(QStringLiteral("文档 c.txt"));
        writeFile(a, QByteArray(5000, 'x')); // longer than the new body
        orvtest::QueuedSpy done(CDownLoader::instance(), &CDownLoader::signal_response_downloaddoc);
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);

        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("1"), a), info(6, 15), false);
        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("2"), b), info(6, 9), false);
        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("3"), c), QVariantMap(), false);
        QCOMPARE(stateOf(a), int(DownloadState_Downloading));
        QCOMPARE(stateOf(b), int(DownloadState_Waiting));
        QCOMPARE(stateOf(c), int(DownloadState_Waiting));
        QCOMPARE(rowOf(c).iFileType, 1);
        QCOMPARE(rowOf(c).lFileSize, 0);
        QCOMPARE(rowOf(a).lFileSize, 15);
        QCOMPARE(rowOf(c).strFileName, QStringLiteral("文档 c.txt"));
        QVariantList ids;
        QVERIFY(CDownLoadParamDB::instance()->params(rowOf(b).strKey, ids));
        QCOMPARE(ids, QVariantList {QStringLiteral("2")});

        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.size(), 1);
        QCOMPARE(complete.first().first().toBool(), true);
        QCOMPARE(done.size(), 3);
        QCOMPARE(readAll(a), QByteArray("first-piece-end"));
        QCOMPARE(readAll(b), QByteArray("body of 2"));
        QCOMPARE(readAll(c), QByteArray("body of 3"));
        for (const QString &path : {a, b, c})
            QCOMPARE(stateOf(path), int(DownloadState_Done));
        const auto requests = m_fixture.server.requestsTo(kFilePath);
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(0).header("fileId"), QByteArray("1"));
        QCOMPARE(requests.at(1).header("fileId"), QByteArray("2"));
        QCOMPARE(requests.at(2).header("fileId"), QByteArray("3"));
        QCOMPARE(requests.at(0).header("proxyUserToken"), kToken.toUtf8());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 3); // no temporary left
    }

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
        if (failure == QLatin1String("refused"))
            ServiceUrls::build(orvtest::LoopbackServer::refusedUrl());
        else if (failure == QLatin1String("cut"))
            m_fixture.server.route("POST", kFilePath, Answer::cutShort(QByteArray(40000, 'n'), 1000));
        else if (failure == QLatin1String("timeout")) {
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
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        orvtest::QueuedSpy done(CDownLoader::instance(), &CDownLoader::signal_response_downloaddoc);
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);

        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("9"), target), info(2, 40000), false);
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), false);
        QCOMPARE(done.size(), 0);
        QCOMPARE(stateOf(target), int(DownloadState_Failed));
        QCOMPARE(readAll(target), QByteArray("OLD CONTENT"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    }

    void failureThenSuccessKeepsGoing()
    {
        m_fixture.server.route("POST", kFilePath, [](const orvtest::RecordedRequest &request) {
            if (request.header("fileId") == "bad")
                return Answer::httpStatus(404);
            return Answer::raw("good");
        });
        const QString bad = m_dir.filePath(QStringLiteral("bad.bin"));
        const QString good = m_dir.filePath(QStringLiteral("good.bin"));
        orvtest::QueuedSpy done(CDownLoader::instance(), &CDownLoader::signal_response_downloaddoc);
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("bad"), bad), info(1, 1), false);
        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("ok"), good), info(1, 1), false);
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.size(), 1);
        QCOMPARE(complete.first().first().toBool(), true);
        QCOMPARE(done.size(), 1);
        QVERIFY(!QFile::exists(bad));
        QCOMPARE(readAll(good), QByteArray("good"));
        QCOMPARE(stateOf(bad), int(DownloadState_Failed));

        // The failed row is started again behind a running item, under its key.
        const QString key = rowOf(bad).strKey;
        m_fixture.server.route("POST", kFilePath, [](const orvtest::RecordedRequest &request) {
            if (request.header("fileId") == "slow")
                return Answer::chunks({"s", "low"}, 100);
            return Answer::raw("fixed");
        });
        const QString slow = m_dir.filePath(QStringLiteral("slow.bin"));
        const QString other = m_dir.filePath(QStringLiteral("other.bin"));
        complete.clear();
        m_fixture.server.clearRequests();
        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("slow"), slow), info(1, 1), false);
        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("other"), other), info(1, 1), false);
        CDownLoader::instance()->reloadFile(key, fileParams(QStringLiteral("again"), bad), info(1, 1), false);
        QVERIFY(complete.wait(10000));
        const auto requests = m_fixture.server.requestsTo(kFilePath);
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(1).header("fileId"), QByteArray("again"));
        QCOMPARE(readAll(bad), QByteArray("fixed"));
        QCOMPARE(rowOf(bad).strKey, key);
        QCOMPARE(stateOf(bad), int(DownloadState_Done));
    }

    // JSON that is not the service's error envelope is a document like any
    // other, and so is a document of the size asked for, whatever its shape.
    void jsonDocumentIsSaved_data()
    {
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
        CDownLoader::instance()->downloadFile(
            fileParams(QStringLiteral("7"), target), info(1, body.size()), false);
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), true);
        QCOMPARE(readAll(target), body);
        QCOMPARE(stateOf(target), int(DownloadState_Done));
    }

    // A name longer than the file system takes is shortened before the body
    // comes, keeping its extension; direction controls are dropped.
    void savedNamesAreCleaned_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("saved");
        const QString longBase = QString(120, QChar(0x6587)); // 360 bytes in UTF-8
        QTest::newRow("long chinese title")
            << longBase + QStringLiteral(".docx") << QString(81, QChar(0x6587)) + QStringLiteral(".docx");
        QTest::newRow("long name without extension")
            << QString(300, QLatin1Char('a')) << QString(248, QLatin1Char('a'));
        QTest::newRow("right-to-left override")
            << QStringLiteral("report\u202Excod.exe") << QStringLiteral("reportxcod.exe");
        QTest::newRow("isolates and marks")
            << QStringLiteral("\u2067a\u2069b\u200F.txt") << QStringLiteral("ab.txt");
    }

    void savedNamesAreCleaned()
    {
        QFETCH(QString, title);
        QFETCH(QString, saved);
        m_fixture.server.route("POST", kFilePath, Answer::raw("content"));
        const QString target = m_dir.filePath(title);
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("8"), target), info(1, 7), false);
        const QString expected = m_dir.filePath(saved);
        QCOMPARE(rowOf(expected).strFileName, saved);
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), true);
        QCOMPARE(readAll(expected), QByteArray("content"));
        QCOMPARE(stateOf(expected), int(DownloadState_Done));
    }

    void unwritableTargetFails()
    {
        m_fixture.server.route("POST", kFilePath, Answer::raw("never written"));
        const QString target = m_dir.filePath(QStringLiteral("no-such-folder/x.bin"));
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("1"), target), info(1, 1), false);
        QTRY_COMPARE(complete.size(), 1);
        QCOMPARE(complete.first().first().toBool(), false);
        QCOMPARE(stateOf(target), int(DownloadState_Failed));
        QVERIFY(!QFile::exists(target));
    }

    void notAMapQueuesNothing()
    {
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        CDownLoader::instance()->downloadFile(QStringLiteral("path"), info(1, 1), false);
        CDownLoader::instance()->downloadFile(fileParams(QStringLiteral("1"), m_dir.filePath("n")), 5, false);
        QCOMPARE(CDownLoader::instance()->pendingCount(), 0);
        QCOMPARE(stateOf(m_dir.filePath("n")), -1);
    }

    void exportsSendTheirOwnRequest()
    {
        m_fixture.server.setDefaultAnswer(Answer::raw("sheet"));
        const QString t = m_dir.filePath(QStringLiteral("template.xls"));
        const QString s = m_dir.filePath(QStringLiteral("stats.xls"));
        const QString o = m_dir.filePath(QStringLiteral("orders.xls"));
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        CDownLoader::instance()->downloadExcelTemplate(QVariantMap {{"path", t}}, info(3, 0), false);
        CDownLoader::instance()->downStatisticsCustomerExcel(
            QVariantMap {{"path", s}, {"type", 2}, {"year", QStringLiteral("2026")}}, info(3, 0), false);
        CDownLoader::instance()->downCustomerOrderExcel(
            QVariantMap {{"path", o}, {"ids", QVariantList {5, 6}}}, info(3, 0), false);
        QVERIFY(complete.wait(10000));
        QCOMPARE(complete.first().first().toBool(), true);

        const auto tmpl
            = m_fixture.server.requestsTo(QStringLiteral("/tc/saleService/downloadExcelTemplate"));
        QCOMPARE(tmpl.size(), 1);
        QCOMPARE(tmpl.first().method, QByteArray("GET"));
        QVERIFY(!tmpl.first().hasHeader("proxyUserToken"));
        QVERIFY(tmpl.first().body.isEmpty());

        const auto stats
            = m_fixture.server.requestsTo(QStringLiteral("/tc/saleService/downCreatorCustomerExcel"));
        QCOMPARE(stats.size(), 1);
        QCOMPARE(stats.first().header("year"), QByteArray("2026"));
        QVERIFY(!stats.first().hasHeader("path"));
        QVERIFY(!stats.first().hasHeader("type"));

        const auto orders
            = m_fixture.server.requestsTo(QStringLiteral("/tc/saleService/downCustomerOrderExcel"));
        QCOMPARE(orders.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(orders.first().body).toVariant(), QVariant(QVariantList {5, 6}));
        QCOMPARE(readAll(s), QByteArray("sheet"));
    }

private:
    ServiceFixture m_fixture;
    QTemporaryDir m_dir;
};

ORV_TEST_CLASS(TestDownLoader, "net");
#include "tst_downloader.moc"
