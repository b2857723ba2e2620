// Files on the local service: an upload sent by the client's own multipart
// code is kept in the data folder and served back, whole or by range, to its
// owner only; it survives a restart and --reset removes it.
#include "devservicefixture.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <support/testregistry.h>

#include <QFile>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace devtest;

namespace {

const QString kUpload = QStringLiteral("/tc/spaceService/uploadFile");
const QString kDownload = QStringLiteral("/tc/spaceService/downloadFile");

// Reads the service's own code from the reply envelope, which is separate from the HTTP status. An
// envelope without a code gives 0, so a missing code fails the comparisons with 200, 400 and 403
// below.
int code(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

} // namespace

// The service is restarted with a reset before each test and each data row, so no upload of one
// test is seen by the next. The tests share the upload() helper, which hands back an empty record
// on failure instead of failing itself; the caller's first comparison on the record is what
// reports it.
class TestDevServiceFiles : public QObject
{
    Q_OBJECT

private:
    ServiceFixture fixture;
    // Holds the files the client reads its uploads from, apart from the service's data folder. It
    // lives as long as the test object, so a name used twice is overwritten, and the folder is
    // removed with the object.
    QTemporaryDir local;

    // Uploads a file through the client's web service; the record the service made.
    QVariantMap upload(const QString &token, const QString &name, const QByteArray &bytes)
    {
        // The name given here ends up as the title of the record, so it has to be a plain file
        // name that the local disk accepts.
        const QString path = local.filePath(name);
        QFile file(path);
        // A short write counts as a failure too: uploading a partial file would make the size
        // check blame the service.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QVariantMap();
        // Closing flushes the buffered bytes. The upload is given only the path, so without this
        // it could read a file that is still short.
        file.close();
        CWebService web;
        // The spy is connected before the request goes out, so that the response cannot be missed.
        QSignalSpy replied(&web, &CWebService::signal_response_tempuploadminedoc);
        web.callUploadFile(QVariantMap {{QStringLiteral("type"), int(MethodType_TempULDocument)},
                               {QStringLiteral("tag"), QStringLiteral("up-1")}},
            fixture.url(kUpload), QVariantMap {{QStringLiteral("proxyUserToken"), token}},
            QVariantList {path});
        // The wait runs the event loop that the upload needs, for ten seconds at most. A timeout
        // gives an empty record.
        if (!replied.wait(10000))
            return QVariantMap();
        // The second argument of the signal is the reply map. Its "data" is a list with one record
        // per uploaded file, and value(0) turns an empty list into an empty map instead of an
        // out-of-range access.
        const QVariantMap reply = replied.first().at(1).toMap();
        return reply.value(QStringLiteral("data")).toList().value(0).toMap();
    }

private slots:
    void init() { QVERIFY(fixture.start(true)); }
    void cleanup() { fixture.stop(); }

    void anUploadIsServedBackToItsOwnerOnly()
    {
        const QString token = fixture.login();
        QByteArray bytes;
        // The content imitates the framing of a multipart body: line ends followed by a row of
        // dashes and a word. A parser that cut the part at anything resembling a delimiter would
        // lose bytes here. The character outside ASCII makes the byte count differ from the
        // character count.
        for (int i = 0; i < 5000; ++i)
            bytes += QByteArray::number(i) + " 行\r\n--------httppost\r\n";
        const QVariantMap record = upload(token, QStringLiteral("季度总结 v2.txt"), bytes);
        QCOMPARE(record.value(QStringLiteral("title")).toString(), QStringLiteral("季度总结 v2.txt"));
        // The size is counted in bytes of the file, not in characters.
        QCOMPARE(record.value(QStringLiteral("asize")).toLongLong(), qint64(bytes.size()));
        const QString fileId = record.value(QStringLiteral("resource")).toString();
        QVERIFY(!fileId.isEmpty());

        const HttpResult whole = fixture.post(
            kDownload, {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("fileId"), fileId}});
        QCOMPARE(whole.status, 200);
        QCOMPARE(whole.body, bytes);

        // By range, with the token in the address as the video player sends it.
        const QString arcId = record.value(QStringLiteral("id")).toString();
        QNetworkAccessManager network;
        QNetworkRequest ranged(QUrl(fixture.url(
            QStringLiteral("/tc/spaceService/downloadLatestDoc/%1/%2/title.mp4").arg(token, arcId))));
        // Both ends of a byte range are inclusive, so 10-19 asks for ten bytes, which is what
        // mid(10, 10) cuts from the original.
        ranged.setRawHeader("Range", "bytes=10-19");
        QNetworkReply *reply = network.get(ranged);
        // Connecting after get() is early enough: the reply finishes through the event loop, which
        // first runs again in the wait below.
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        // 206 is the HTTP status for partial content; a 200 would mean that the range was ignored
        // and the whole file sent.
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
        QCOMPARE(reply->readAll(), bytes.mid(10, 10));
        delete reply;

        // A second valid login, so the refusal is about ownership and not about a missing session.
        const QString stranger = fixture.login(QStringLiteral("13800000007"), kPassword);
        const HttpResult refused = fixture.post(
            kDownload, {{QStringLiteral("proxyUserToken"), stranger}, {QStringLiteral("fileId"), fileId}});
        QCOMPARE(code(refused), 403);
        // The code alone would not show that the file's bytes stayed out of the refusal.
        QVERIFY(!refused.body.contains("httppost"));

        // It stays after a restart and is gone after a reset.
        QVERIFY(fixture.start(false));
        // The token from before the restart is used again without a new login, so the session has
        // to survive along with the file.
        QCOMPARE(fixture
                     .post(kDownload,
                         {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("fileId"), fileId}})
                     .body,
            bytes);
        QVERIFY(fixture.start(true));
        // The reset calls for a new login. With it the same user asks for the old id and gets 403,
        // the same answer a stranger got while the file still existed.
        const QString again = fixture.login();
        QCOMPARE(code(fixture.post(kDownload,
                     {{QStringLiteral("proxyUserToken"), again}, {QStringLiteral("fileId"), fileId}})),
            403);
    }

    // A body beyond what a connection keeps in memory goes through a file
    // on its way, and arrives as whole as a small one.
    void uploadsArriveWholeWhateverTheirSize_data()
    {
        // The sizes lie on both sides of one megabyte, 1048576 bytes: 921600 stays below it,
        // 1048577 is one byte above, and 6291463 is well past it and no round multiple of a block.
        QTest::addColumn<int>("size");
        QTest::newRow("kept in memory") << 900 * 1024;
        QTest::newRow("just past memory") << 1024 * 1024 + 1;
        QTest::newRow("several megabytes") << 6 * 1024 * 1024 + 7;
    }
    void uploadsArriveWholeWhateverTheirSize()
    {
        QFETCH(int, size);
        const QString token = fixture.login();
        QByteArray bytes;
        bytes.reserve(size);
        // The running number makes each line different, so a block that was lost, repeated or
        // swapped would change the content even if the size came out right. The loop overshoots by
        // part of a line, and truncate() then cuts to the exact size.
        for (int i = 0; bytes.size() < size; ++i)
            bytes += QByteArray::number(i) + " --------httppost\r\n";
        bytes.truncate(size);
        const QVariantMap record = upload(token, QStringLiteral("大文件.bin"), bytes);
        // A failed upload shows up here, since an empty record has the size 0.
        QCOMPARE(record.value(QStringLiteral("asize")).toLongLong(), qint64(size));
        const HttpResult whole = fixture.post(kDownload,
            {{QStringLiteral("proxyUserToken"), token},
                {QStringLiteral("fileId"), record.value(QStringLiteral("resource")).toString()}});
        QCOMPARE(whole.status, 200);
        QVERIFY(whole.body == bytes);
    }

    void seededDocumentsHaveTheirRealFiles()
    {
        const QString token = fixture.login();
        const HttpResult listing = fixture.post(QStringLiteral("/tc/knowledgeService/findArcSummarys"),
            {{QStringLiteral("proxyUserToken"), token},
                {QStringLiteral("ownerType"), QStringLiteral("10000003")},
                {QStringLiteral("ownerId"), QStringLiteral("1000001")},
                {QStringLiteral("folderId"), QStringLiteral("0")},
                {QStringLiteral("start"), QStringLiteral("0")},
                {QStringLiteral("pageSize"), QStringLiteral("30")}});
        QCOMPARE(code(listing), 200);
        QString fileId;
        // The rows are under data.list. The file's id is taken from the row with the wanted title
        // and stays empty if no row has it.
        for (const QVariant &row :
            listing.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("list")).toList()) {
            if (row.toMap().value(QStringLiteral("title")).toString() == QStringLiteral("公司标志.svg"))
                fileId = row.toMap().value(QStringLiteral("resource")).toString();
        }
        QVERIFY(!fileId.isEmpty());
        const HttpResult file = fixture.post(
            kDownload, {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("fileId"), fileId}});
        // Looks at the content and not just at the code, so an error envelope in place of the file
        // would fail here.
        QVERIFY(file.body.startsWith("<svg"));
        QVERIFY(QString::fromUtf8(file.body).contains(QStringLiteral("星河智造")));
    }

    void aFolderPageAskedWithoutTokenIsRefusedNotLoggedOut()
    {
        // A drive's folder page without a token names nobody the drive may be
        // shown to: refused, but not as a lost session (402 would end it).
        const HttpResult page = fixture.post(QStringLiteral("/tc/knowledgeService/findArcSummarys"),
            {{QStringLiteral("ownerType"), QStringLiteral("10000003")},
                {QStringLiteral("ownerId"), QStringLiteral("1000001")},
                {QStringLiteral("folderId"), QStringLiteral("0")},
                {QStringLiteral("start"), QStringLiteral("0")},
                {QStringLiteral("pageSize"), QStringLiteral("20")}});
        // The code in the envelope tells the cases apart: 403 refuses this one request.
        QCOMPARE(code(page), 403);
        QVERIFY(!page.envelope.contains(QStringLiteral("data"))
            || page.envelope.value(QStringLiteral("data")).toMap().isEmpty());
    }

    void aBodyThatIsNoMultipartIsRefused()
    {
        // The token is valid, so the 400 below can only be about the body, which has no multipart
        // framing at all.
        const QString token = fixture.login();
        const HttpResult reply
            = fixture.post(kUpload, {{QStringLiteral("proxyUserToken"), token}}, QByteArray("plain bytes"));
        QCOMPARE(code(reply), 400);
    }
};

ORV_TEST_CLASS(TestDevServiceFiles);
#include "tst_devservicefiles.moc"
