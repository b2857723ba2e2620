// The page a share link opens in the browser: a public link lists its files
// (names escaped, sizes, the sharer) and serves the files it holds; a
// private one shows nothing before its access password; a read-only one
// lists without serving; a cancelled, unknown or malformed code gets a page
// saying so, never the service's "no handler".
#include "devservicefixture.h"

#include <devservice/server/devstore.h>
#include <support/testregistry.h>

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

const QString kCreate = QStringLiteral("/tc/KnowledgeShareService/linkShare");
const QString kCancel = QStringLiteral("/tc/KnowledgeShareService/cancelShareList");
const QString kPages = QStringLiteral("/tc_web/");
const QByteArray kFileBytes = QByteArrayLiteral("季度总结：收入增长 12%\n");
// Seeded: a document of the user's drive with its stored file, a folder of
// the drive, and a link cancelled on the service.
const QString kSeededDocument = QStringLiteral("8200006");
const QString kSeededFolder = QStringLiteral("8200001");
const QString kCancelledSeededCode = QStringLiteral("48w86111exr9");

// What the browser got.
struct Page
{
    int status = 0;
    QString type;
    QByteArray body;
};

QByteArray ids(const QStringList &list)
{
    return QJsonDocument::fromVariant(QVariant(list)).toJson(QJsonDocument::Compact);
}

} // namespace

class TestDevServiceSharePages : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    QNetworkAccessManager network;
    QString token;
    QString fileDocument; // an uploaded file, renamed to a hostile name
    QString otherDocument; // an uploaded file that no link holds
    const QString hostileName = QStringLiteral("<b>x</b>.txt");

    QVariantMap tokenHeaders(const QVariantMap &more = QVariantMap()) const
    {
        QVariantMap all = more;
        all.insert(QStringLiteral("proxyUserToken"), token);
        return all;
    }

    // A link made as the client makes it: its record.
    QVariantMap makeLink(int shareType, const QStringList &documents)
    {
        return fixture
            .post(kCreate,
                tokenHeaders(
                    {{"isPas", shareType == 1 ? "1" : "0"}, {"shareType", QString::number(shareType)}}),
                ids(documents))
            .envelope.value(QStringLiteral("data"))
            .toMap();
    }

    static QString codeOf(const QVariantMap &link)
    {
        return link.value(QStringLiteral("url")).toString().section(QLatin1Char('/'), 1);
    }

    // The browser's request: GET, or POST of a form body.
    Page browse(const QString &path, const QByteArray &form = QByteArray())
    {
        QNetworkRequest request(QUrl(fixture.url(path)));
        QNetworkReply *reply = nullptr;
        if (form.isNull()) {
            reply = network.get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            reply = network.post(request, form);
        }
        QSignalSpy finished(reply, &QNetworkReply::finished);
        Page result;
        if (reply->isFinished() || finished.wait(10000)) {
            result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result.type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
            result.body = reply->readAll();
        }
        reply->deleteLater();
        return result;
    }

    static QString text(const Page &result) { return QString::fromUtf8(result.body); }

    // An uploaded file's document id.
    QString upload(const QString &name, const QByteArray &bytes)
    {
        QHttpMultiPart *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(name));
        part.setBody(bytes);
        multipart->append(part);
        QNetworkRequest request(QUrl(fixture.url(QStringLiteral("/tc/spaceService/uploadFile"))));
        request.setRawHeader("proxyUserToken", token.toUtf8());
        QNetworkReply *reply = network.post(request, multipart);
        multipart->setParent(reply);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait(10000))
            return QString();
        const QVariantMap envelope = QJsonDocument::fromJson(reply->readAll()).object().toVariantMap();
        reply->deleteLater();
        return envelope.value(QStringLiteral("data"))
            .toList()
            .value(0)
            .toMap()
            .value(QStringLiteral("id"))
            .toString();
    }

    static void verifyPageNotNoHandler(const Page &result)
    {
        QVERIFY2(result.type == QLatin1String("text/html; charset=utf-8"), result.body.constData());
        QVERIFY(result.body.contains("lang=\"zh-CN\""));
        QVERIFY(!result.body.contains("no handler"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
        fileDocument = upload(QStringLiteral("总结.txt"), kFileBytes);
        QVERIFY(!fileDocument.isEmpty());
        otherDocument = upload(QStringLiteral("other.txt"), QByteArrayLiteral("not shared"));
        QVERIFY(!otherDocument.isEmpty());
        // Stored names reach the page as the service holds them.
        DevStore &store = fixture.service().store();
        QVariantMap row = store.row(QStringLiteral("arc"), fileDocument.toLongLong());
        row.insert(QStringLiteral("title"), hostileName);
        QVERIFY(store.putRow(QStringLiteral("arc"), row));
    }
    void cleanupTestCase() { fixture.stop(); }

    void publicLinkListsItsFilesEscapedAndServesThem()
    {
        const QVariantMap link = makeLink(0, {fileDocument, kSeededDocument, kSeededFolder});
        const QString code = codeOf(link);
        QVERIFY(!code.isEmpty());

        const Page page = browse(kPages + link.value(QStringLiteral("url")).toString());
        QCOMPARE(page.status, 200);
        verifyPageNotNoHandler(page);
        const QString html = text(page);
        QVERIFY2(html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;.txt")), qPrintable(html));
        QVERIFY(!html.contains(hostileName));
        QVERIFY(html.contains(QStringLiteral("产品需求说明书.docx")));
        QVERIFY(html.contains(QStringLiteral("陈思远")));
        QVERIFY(html.contains(QStringLiteral(">%1 B<").arg(kFileBytes.size())));
        QVERIFY(html.contains(QStringLiteral(">121 B<")));
        QVERIFY(html.contains(QStringLiteral("工作资料")));
        QVERIFY(html.contains(QStringLiteral(">文件夹<")));
        // The files offer a download, the folder none; the page's relative
        // address resolves to the file.
        QCOMPARE(html.count(QStringLiteral("/file/")), 2);
        QVERIFY(!html.contains(QStringLiteral("/file/") + kSeededFolder));
        const QString href = QStringLiteral("%1/file/%2").arg(code, fileDocument);
        QVERIFY2(html.contains(QStringLiteral("href=\"%1\"").arg(href)), qPrintable(html));
        const Page file = browse(kPages + QStringLiteral("share/") + href);
        QCOMPARE(file.status, 200);
        QCOMPARE(file.body, kFileBytes);
        const Page seeded = browse(kPages + QStringLiteral("share/%1/file/%2").arg(code, kSeededDocument));
        QCOMPARE(seeded.status, 200);
        QCOMPARE(seeded.body.size(), 121);
        QCOMPARE(browse(kPages + QStringLiteral("share/%1/file/%2").arg(code, kSeededFolder)).status, 403);
    }

    void privateLinkShowsNothingBeforeItsPassword_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<QString>("how"); // "none", "query", "form"
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<int>("status");

        QTest::newRow("page, no password") << false << "none" << false << 200;
        QTest::newRow("page, wrong in the address") << false << "query" << false << 403;
        QTest::newRow("page, wrong in the form") << false << "form" << false << 403;
        QTest::newRow("page, right in the address") << false << "query" << true << 200;
        QTest::newRow("page, right in the form") << false << "form" << true << 200;
        QTest::newRow("file, no password") << true << "none" << false << 403;
        QTest::newRow("file, wrong") << true << "query" << false << 403;
        QTest::newRow("file, right") << true << "query" << true << 200;
    }

    void privateLinkShowsNothingBeforeItsPassword()
    {
        QFETCH(bool, download);
        QFETCH(QString, how);
        QFETCH(bool, rightPassword);
        QFETCH(int, status);

        const QVariantMap link = makeLink(1, {fileDocument});
        const QString pas = link.value(QStringLiteral("pas")).toString();
        QVERIFY(!pas.isEmpty());
        const QString password = rightPassword ? pas : pas + QStringLiteral("x");
        QString path = kPages + link.value(QStringLiteral("url")).toString();
        if (download)
            path += QStringLiteral("/file/") + fileDocument;
        if (how == QLatin1String("query"))
            path += QStringLiteral("?pwd=") + password;
        const Page result = browse(
            path, how == QLatin1String("form") ? QByteArray("pwd=") + password.toUtf8() : QByteArray());
        QCOMPARE(result.status, status);

        const bool granted = rightPassword && how != QLatin1String("none");
        if (download && granted) {
            QCOMPARE(result.body, kFileBytes);
            return;
        }
        verifyPageNotNoHandler(result);
        const QString html = text(result);
        QCOMPARE(html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;.txt")), granted);
        QCOMPARE(
            html.contains(QStringLiteral("访问密码错误")), how != QLatin1String("none") && !rightPassword);
        QCOMPARE(html.contains(QStringLiteral("name=\"pwd\"")), !granted);
        QVERIFY(!result.body.contains(kFileBytes));
        if (granted) // the download address carries the password on
            QVERIFY2(
                html.contains(QStringLiteral("/file/%1?pwd=%2\"").arg(fileDocument, pas)), qPrintable(html));
    }

    void readOnlyLinkListsButServesNothing()
    {
        const QVariantMap link = makeLink(2, {fileDocument});
        const QString page = kPages + link.value(QStringLiteral("url")).toString();
        const Page listed = browse(page);
        QCOMPARE(listed.status, 200);
        QVERIFY(text(listed).contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;.txt")));
        QVERIFY(!text(listed).contains(QStringLiteral("/file/")));
        const Page file = browse(page + QStringLiteral("/file/") + fileDocument);
        QCOMPARE(file.status, 403);
        QVERIFY(!file.body.contains(kFileBytes));
    }

    void goneOrMalformedCodesGetAPage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");

        const QString tooLong(65, QLatin1Char('a'));
        // Links the store holds under codes the service never makes.
        DevStore &store = fixture.service().store();
        for (const QString &code : {tooLong, QStringLiteral("ABC123"), QStringLiteral("a.b")}) {
            QVERIFY(store.putRow(QStringLiteral("shareLink"),
                {{QStringLiteral("id"), store.newId()},
                    {QStringLiteral("url"), QStringLiteral("share/") + code},
                    {QStringLiteral("arcId"), fileDocument}, {QStringLiteral("shareType"), 0},
                    {QStringLiteral("isPas"), 0}, {QStringLiteral("creatorId"), 1000001},
                    {QStringLiteral("deleteShare"), 0}}));
        }
        const QVariantMap cancelledHere = makeLink(0, {fileDocument});
        QCOMPARE(fixture.post(kCancel, tokenHeaders(), ids({cancelledHere.value("id").toString()}))
                     .envelope.value(QStringLiteral("code"))
                     .toInt(),
            200);
        const QString open = codeOf(makeLink(0, {fileDocument}));

        QTest::newRow("unknown") << "share/zzzzzzzzzzzz" << 404;
        QTest::newRow("cancelled on the service") << "share/" + kCancelledSeededCode << 410;
        QTest::newRow("cancelled by its maker") << "share/" + codeOf(cancelledHere) << 404;
        QTest::newRow("longer than 64") << "share/" + tooLong << 404;
        QTest::newRow("upper case") << "share/ABC123" << 404;
        QTest::newRow("other characters") << "share/a.b" << 404;
        QTest::newRow("parent folder") << "share/%2e%2e%2f" + open << 404;
        QTest::newRow("no code") << "share/" << 404;
        QTest::newRow("trailing part") << "share/" + open + "/x" << 404;
        QTest::newRow("a document not in the link")
            << QStringLiteral("share/%1/file/%2").arg(open, otherDocument) << 404;
        QTest::newRow("a document id that is not one") << "share/" + open + "/file/..%2f1" << 404;
    }

    void goneOrMalformedCodesGetAPage()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        const Page result = browse(kPages + path);
        QCOMPARE(result.status, status);
        verifyPageNotNoHandler(result);
        QVERIFY(!result.body.contains(kFileBytes));
        QVERIFY(!result.body.contains("not shared"));
        QVERIFY(!result.body.contains("&lt;b&gt;"));
    }
};

ORV_TEST_CLASS(TestDevServiceSharePages, "net");

#include "tst_devservicesharepages.moc"
