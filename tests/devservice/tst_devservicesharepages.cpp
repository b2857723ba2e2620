// The page a share link opens in the browser: a public link lists its files
// (names escaped, sizes, the sharer), opens its folders and serves the files
// it holds; a private one shows nothing before its access password, which a
// cookie of the link's path then carries; a read-only one lists without
// serving; a cancelled, unknown or malformed code gets a page saying so,
// never the service's "no handler".
#include "devservicefixture.h"

#include <devservice/server/devstore.h>
#include <support/testregistry.h>

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

const QString kCreate = QStringLiteral("/tc/KnowledgeShareService/linkShare");
const QString kCancel = QStringLiteral("/tc/KnowledgeShareService/cancelShareList");
const QString kPages = QStringLiteral("/tc_web/");
// The text is UTF-8 with characters of several bytes, so the sizes checked on the pages are byte
// counts from size(), not numbers of characters.
const QByteArray kFileBytes = QByteArrayLiteral("季度总结：收入增长 12%\n");
// Seeded: a document of the user's drive with its stored file, a folder of
// the drive, and a link cancelled on the service.
const QString kSeededDocument = QStringLiteral("8200006");
const QString kSeededFolder = QStringLiteral("8200001");
const QString kCancelledSeededCode = QStringLiteral("48w86111exr9");
const QByteArray kInnerBytes = QByteArrayLiteral("深处的文件 🗂\n");

// What the browser got.
struct Page
{
    // Stays 0 when no reply came in time, which matches none of the statuses the tests expect.
    int status = 0;
    QString type;
    QByteArray body;
    QByteArray setCookie;
};

QByteArray ids(const QStringList &list)
{
    return QJsonDocument::fromVariant(QVariant(list)).toJson(QJsonDocument::Compact);
}

} // namespace

// One service and one set of uploads serve all the tests of this class, so what a test changes in
// the store is still there for the next one. Tests make their own links, and the one that moves a
// folder puts it back.
class TestDevServiceSharePages : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    // Plays the browser: its cookie jar lives as long as the manager, so a cookie set by one
    // browse() is sent by the next where its path fits. Tests that depend on having no cookie
    // replace the jar first.
    QNetworkAccessManager network;
    QString token;
    QString fileDocument; // an uploaded file, renamed to a hostile name
    QString otherDocument; // an uploaded file that no link holds
    // A folder of the drive holding a sub-folder that holds a file.
    qint64 outerFolder = 0;
    qint64 innerFolder = 0;
    QString innerDocument;
    const QString hostileName = QStringLiteral("<b>x</b>.txt");

    // For calls to the service's own interface. The share pages are fetched through browse()
    // without this token, as a visitor who is not logged in would do.
    QVariantMap tokenHeaders(const QVariantMap &more = QVariantMap()) const
    {
        QVariantMap all = more;
        all.insert(QStringLiteral("proxyUserToken"), token);
        return all;
    }

    // A link made as the client makes it: its record.
    QVariantMap makeLink(int shareType, const QStringList &documents)
    {
        // Only type 1 asks for an access password; types 0 and 2 are sent with isPas "0". A
        // refused request gives an empty map, which shows up as an empty code in codeOf().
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
        // Takes everything after the first slash: "share/abc" gives "abc". An empty url gives an
        // empty string.
        return link.value(QStringLiteral("url")).toString().section(QLatin1Char('/'), 1);
    }

    // The browser's request: GET, or POST of a form body.
    Page browse(const QString &path, const QByteArray &form = QByteArray())
    {
        QNetworkRequest request(QUrl(fixture.url(path)));
        QNetworkReply *reply = nullptr;
        // Null and empty differ here: the default argument is null and means GET, while an empty
        // but non-null form would still be posted.
        if (form.isNull()) {
            reply = network.get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            reply = network.post(request, form);
        }
        // The spy can be attached after the request is sent because the reply signals from the
        // event loop, which runs next in wait(). The isFinished() test below covers a reply that
        // is already done, for which no further signal would come.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        Page result;
        if (reply->isFinished() || finished.wait(10000)) {
            result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result.type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
            result.body = reply->readAll();
            // Read raw, so the tests can check the attributes of the cookie as sent. The jar of
            // the manager stores the same cookie on its own.
            result.setCookie = reply->rawHeader("Set-Cookie");
        }
        reply->deleteLater();
        return result;
    }

    static QString text(const Page &result) { return QString::fromUtf8(result.body); }

    // An uploaded file's document id.
    QString upload(const QString &name, const QByteArray &bytes)
    {
        // Built on the heap because it has to outlive this statement: the manager reads it while
        // the request is being sent.
        QHttpMultiPart *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(name));
        part.setBody(bytes);
        multipart->append(part);
        QNetworkRequest request(QUrl(fixture.url(QStringLiteral("/tc/spaceService/uploadFile"))));
        request.setRawHeader("proxyUserToken", token.toUtf8());
        QNetworkReply *reply = network.post(request, multipart);
        // Hands the multipart to the reply, so both go together when the reply is deleted. It
        // can't be deleted before the reply has finished.
        multipart->setParent(reply);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished() && !finished.wait(10000))
            return QString();
        const QVariantMap envelope = QJsonDocument::fromJson(reply->readAll()).object().toVariantMap();
        reply->deleteLater();
        // The service answers with a list of stored files, and one was sent. value(0) on an empty
        // or missing list gives an invalid value instead of a crash, so a failed upload ends as an
        // empty id, which initTestCase() checks for.
        return envelope.value(QStringLiteral("data"))
            .toList()
            .value(0)
            .toMap()
            .value(QStringLiteral("id"))
            .toString();
    }

    // A folder of the user's drive placed by the service.
    qint64 putFolder(const QString &title, qint64 parentId)
    {
        DevStore &store = fixture.service().store();
        const qint64 id = store.newId();
        // The folder starts as a copy of an uploaded file's row, so it has the same owner and
        // other fields as a real entry of the user's drive. This needs fileDocument to be uploaded
        // before the first call.
        const QVariantMap self = store.row(QStringLiteral("arc"), fileDocument.toLongLong());
        QVariantMap folder = self;
        // The link to the stored bytes must go, or the folder would still point to the content of
        // the file it was copied from.
        folder.remove(QStringLiteral("_fileId"));
        folder.insert(QStringLiteral("id"), id);
        folder.insert(QStringLiteral("title"), title);
        // An atype of 0 is what makes the row a folder; the id is new, so the file's own row is
        // not overwritten.
        folder.insert(QStringLiteral("atype"), 0);
        folder.insert(QStringLiteral("asize"), 0);
        folder.insert(QStringLiteral("parentId"), parentId);
        // 0 stands for failure. The caller doesn't test it, but the folder tests then fail on an
        // address ending in folder/0.
        return store.putRow(QStringLiteral("arc"), folder) ? id : 0;
    }

    // A failed check in here leaves only this helper; Qt Test marks the test as failed, yet the
    // caller goes on with its next line. Error pages are held to the same type and language as the
    // normal ones.
    static void verifyPageNotNoHandler(const Page &result)
    {
        QVERIFY2(result.type == QLatin1String("text/html; charset=utf-8"), result.body.constData());
        QVERIFY(result.body.contains("lang=\"zh-CN\""));
        QVERIFY(!result.body.contains("no handler"));
    }

private slots:
    // The order matters: the login gives the token the uploads need, the first upload gives the
    // row that putFolder() copies, and the outer folder has to exist before the inner one can name
    // it as parent.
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
        // The name is changed in the store after the upload, so the markup reaches the page
        // unaltered by the upload's handling of file names. Escaping is then the page's work
        // alone.
        QVariantMap row = store.row(QStringLiteral("arc"), fileDocument.toLongLong());
        row.insert(QStringLiteral("title"), hostileName);
        QVERIFY(store.putRow(QStringLiteral("arc"), row));

        innerDocument = upload(QStringLiteral("inner.txt"), kInnerBytes);
        QVERIFY(!innerDocument.isEmpty());
        // Parent 1 is the root of the drive, so the chain becomes root, outer folder, inner
        // folder, inner document. The titles hold markup, an emoji and an ampersand to test
        // escaping and encoding at each level.
        outerFolder = putFolder(QStringLiteral("项目<i>资料</i>"), 1);
        innerFolder = putFolder(QStringLiteral("合同📁"), outerFolder);
        QVariantMap inner = store.row(QStringLiteral("arc"), innerDocument.toLongLong());
        // The upload did not put the file in this folder, so the row is re-parented by hand. The
        // link tests later reach it through two levels of folders.
        inner.insert(QStringLiteral("parentId"), innerFolder);
        inner.insert(QStringLiteral("title"), QStringLiteral("合同正本 & 附件.txt"));
        QVERIFY(store.putRow(QStringLiteral("arc"), inner));
    }
    void cleanupTestCase() { fixture.stop(); }

    void publicLinkListsItsFilesEscapedAndServesThem()
    {
        // Mixes an uploaded file, a seeded file and a seeded folder in one link, so the page has
        // to treat the three kinds side by side.
        const QVariantMap link = makeLink(0, {fileDocument, kSeededDocument, kSeededFolder});
        const QString code = codeOf(link);
        QVERIFY(!code.isEmpty());

        const Page page = browse(kPages + link.value(QStringLiteral("url")).toString());
        QCOMPARE(page.status, 200);
        verifyPageNotNoHandler(page);
        const QString html = text(page);
        // Both halves are needed: the escaped name proves the file is listed, the next line proves
        // that the raw markup isn't there as well.
        QVERIFY2(html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;.txt")), qPrintable(html));
        QVERIFY(!html.contains(hostileName));
        QVERIFY(html.contains(QStringLiteral("产品需求说明书.docx")));
        QVERIFY(html.contains(QStringLiteral("陈思远")));
        QVERIFY(html.contains(QStringLiteral(">%1 B<").arg(kFileBytes.size())));
        // The size of the seeded document as listed, which has to agree with the 121 bytes its
        // download returns below.
        QVERIFY(html.contains(QStringLiteral(">121 B<")));
        QVERIFY(html.contains(QStringLiteral("工作资料")));
        QVERIFY(html.contains(QStringLiteral(">文件夹<")));
        // The files offer a download, the folder none; the page's relative
        // address resolves to the file.
        QCOMPARE(html.count(QStringLiteral("/file/")), 2);
        QVERIFY(!html.contains(QStringLiteral("/file/") + kSeededFolder));
        // The page is at /tc_web/share/CODE, so a relative address is resolved against
        // /tc_web/share/. It therefore has to repeat the code: "CODE/file/ID" becomes
        // /tc_web/share/CODE/file/ID.
        const QString href = QStringLiteral("%1/file/%2").arg(code, fileDocument);
        QVERIFY2(html.contains(QStringLiteral("href=\"%1\"").arg(href)), qPrintable(html));
        const Page file = browse(kPages + QStringLiteral("share/") + href);
        QCOMPARE(file.status, 200);
        QCOMPARE(file.body, kFileBytes);
        const Page seeded = browse(kPages + QStringLiteral("share/%1/file/%2").arg(code, kSeededDocument));
        QCOMPARE(seeded.status, 200);
        QCOMPARE(seeded.body.size(), 121);
        // The folder is part of the link but has no bytes to serve, hence 403. A document outside
        // the link gets 404 instead, as goneOrMalformedCodesGetAPage() shows.
        QCOMPARE(browse(kPages + QStringLiteral("share/%1/file/%2").arg(code, kSeededFolder)).status, 403);
    }

    void privateLinkShowsNothingBeforeItsPassword_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<QString>("how"); // "none", "query", "form"
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<int>("status");

        // Without a password the page itself answers 200, since asking for the password is its
        // normal state. A wrong password is an error, 403, and a file has nothing to show before
        // access, so it is 403 even when no password was tried.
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

        // Each row makes a new link. The jar is shared by the rows, but a cookie is bound by name
        // and path to its link's code, so access granted in an earlier row doesn't carry over.
        const QVariantMap link = makeLink(1, {fileDocument});
        const QString pas = link.value(QStringLiteral("pas")).toString();
        QVERIFY(!pas.isEmpty());
        // The wrong password is the right one with an "x" added, so a check that compared just the
        // beginning would let it through and fail the row.
        const QString password = rightPassword ? pas : pas + QStringLiteral("x");
        QString path = kPages + link.value(QStringLiteral("url")).toString();
        if (download)
            path += QStringLiteral("/file/") + fileDocument;
        if (how == QLatin1String("query"))
            path += QStringLiteral("?pwd=") + password;
        // The password goes in the address or in the form, not in both. For the other ways the
        // null array makes browse() send a GET.
        const Page result = browse(
            path, how == QLatin1String("form") ? QByteArray("pwd=") + password.toUtf8() : QByteArray());
        QCOMPARE(result.status, status);

        const bool granted = rightPassword && how != QLatin1String("none");
        // A granted download is the file itself, not a page, so the HTML checks below don't apply
        // to it.
        if (download && granted) {
            QCOMPARE(result.body, kFileBytes);
            return;
        }
        verifyPageNotNoHandler(result);
        const QString html = text(result);
        QCOMPARE(html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;.txt")), granted);
        // The error text belongs to a wrong attempt. A first visit without a password gets the
        // form and no reproach.
        QCOMPARE(
            html.contains(QStringLiteral("访问密码错误")), how != QLatin1String("none") && !rightPassword);
        // The form field is there exactly when access isn't granted, so a visitor who is in isn't
        // asked again and one who is refused can retry.
        QCOMPARE(html.contains(QStringLiteral("name=\"pwd\"")), !granted);
        QVERIFY(!result.body.contains(kFileBytes));
        // Granted, the page's addresses never carry the password: a cookie
        // of the link's own path does, and only then.
        QVERIFY(!html.contains(QStringLiteral("pwd=")));
        if (granted) {
            // The closing quote right after the id matters: it proves that no query follows, even
            // where the page was opened with the password in its address.
            QVERIFY2(html.contains(QStringLiteral("/file/%1\"").arg(fileDocument)), qPrintable(html));
            // Splitting at ';' leaves the space that follows each separator, which is why the
            // expected attributes below begin with one.
            const QList<QByteArray> attributes = result.setCookie.split(';');
            QVERIFY2(attributes.first().startsWith("orv_share_" + codeOf(link).toLatin1() + '='),
                result.setCookie.constData());
            // The cookie has to prove access without disclosing the password to whoever reads it.
            QVERIFY(!result.setCookie.contains(pas.toUtf8()));
            QVERIFY(attributes.contains(" HttpOnly"));
            // The path ends with the code, so the browser sends the cookie to this link's page,
            // folders and files, and not to other links.
            QVERIFY(attributes.contains(" Path=/tc_web/share/" + codeOf(link).toLatin1()));
        } else {
            QVERIFY(result.setCookie.isEmpty());
        }
    }

    // The browser's cookie jar as it is: the right password given once in
    // the form opens the link's page, its folders and its downloads again
    // without it, and no other link.
    void theRightPasswordOnceOpensTheLinkByItsCookie()
    {
        // Begins with no cookies from earlier tests. The manager takes ownership of the jar and
        // drops the one it had.
        network.setCookieJar(new QNetworkCookieJar);
        const QVariantMap link = makeLink(1, {fileDocument, QString::number(outerFolder)});
        const QVariantMap other = makeLink(1, {fileDocument});
        const QString page = kPages + link.value(QStringLiteral("url")).toString();
        const QString pas = link.value(QStringLiteral("pas")).toString();

        // A download's address asks for the password with a form that posts
        // to the link's page, as the browser resolves it; so does a folder's.
        for (const QString &below :
            {QStringLiteral("/file/") + fileDocument, QStringLiteral("/folder/%1").arg(outerFolder)}) {
            const Page asked = browse(page + below);
            QVERIFY(text(asked).contains(QStringLiteral("name=\"pwd\"")));
            // Cuts out the value of the action attribute: the text after the first action=" up to
            // the next quote.
            const QString action = text(asked).section(QStringLiteral("action=\""), 1).section('"', 0, 0);
            // The form sits two levels below the link's page, so its address has to climb back.
            // From /tc_web/share/C/file/5 an action such as "../../C" resolves to /tc_web/share/C,
            // where the cookie's path begins.
            QCOMPARE(QUrl(fixture.url(page + below)).resolved(QUrl(action)).path(), page);
        }
        // Confirms that merely asking for the form gave no access, so what opens after the next
        // line is due to the password.
        QCOMPARE(browse(page + QStringLiteral("/file/") + fileDocument).status, 403);
        QCOMPARE(browse(page, QByteArray("pwd=") + pas.toUtf8()).status, 200);
        // No password from here on: the jar answers with the cookie that the POST received.
        const Page again = browse(page);
        QCOMPARE(again.status, 200);
        QVERIFY(text(again).contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;.txt")));
        QVERIFY(!text(again).contains(QStringLiteral("name=\"pwd\"")));
        QCOMPARE(browse(page + QStringLiteral("/file/") + fileDocument).body, kFileBytes);
        const Page folder = browse(page + QStringLiteral("/folder/%1").arg(outerFolder));
        QCOMPARE(folder.status, 200);
        QVERIFY(text(folder).contains(QStringLiteral("合同📁")));
        // The link names the outer folder only; the inner one opens because it lies inside it,
        // under the same cookie.
        QCOMPARE(browse(page + QStringLiteral("/folder/%1").arg(innerFolder)).status, 200);

        // Another link of the same person asks for its own password.
        const Page elsewhere = browse(kPages + other.value(QStringLiteral("url")).toString());
        QVERIFY(text(elsewhere).contains(QStringLiteral("name=\"pwd\"")));
        QVERIFY(!text(elsewhere).contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;.txt")));

        // Switched off, the link opens for anyone; on again, it keeps its
        // password and the cookie still holds.
        const QString linkId = link.value(QStringLiteral("id")).toString();
        const QString kSwitch = QStringLiteral("/tc/KnowledgeShareService/upShareIsPas");
        fixture.post(kSwitch, tokenHeaders({{"shareId", linkId}, {"IsPas", "0"}}));
        // Dropping the cookie before this download proves that the link is open to anyone, and not
        // just to the visitor who was let in earlier.
        network.setCookieJar(new QNetworkCookieJar);
        QCOMPARE(browse(page + QStringLiteral("/file/") + fileDocument).body, kFileBytes);
        fixture.post(kSwitch, tokenHeaders({{"shareId", linkId}, {"IsPas", "1"}}));
        // The jar has no cookie that opens the link now, so switching the password on takes effect
        // at once. The old password then works on the next line, which shows that it was kept and
        // not made anew.
        QCOMPARE(browse(page + QStringLiteral("/file/") + fileDocument).status, 403);
        QCOMPARE(browse(page + QStringLiteral("?pwd=") + pas).status, 200);
        // This goes through the cookie set by the request before it, since the address has no
        // password.
        QCOMPARE(browse(page + QStringLiteral("/file/") + fileDocument).body, kFileBytes);

        // A cookie made up by the visitor never opens it.
        network.setCookieJar(new QNetworkCookieJar);
        QNetworkRequest forged(QUrl(fixture.url(page + QStringLiteral("/file/") + fileDocument)));
        // The cookie has the right name and even the right password as its value, and is still
        // refused: knowing the name and the password isn't enough to write a valid cookie.
        forged.setRawHeader("Cookie", "orv_share_" + codeOf(link).toLatin1() + '=' + pas.toUtf8());
        QNetworkReply *reply = network.get(forged);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(reply->isFinished() || finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
        QVERIFY(!reply->readAll().contains(kFileBytes));
        reply->deleteLater();
        // Leaves an empty jar for the tests that follow.
        network.setCookieJar(new QNetworkCookieJar);
    }

    // A folder of the link opens on the page, its sub-folders too, and its
    // files download by the page's own relative addresses; nothing outside
    // the link's folders opens, whatever id the address names.
    void aSharedFolderOpensOnlyInsideTheLink()
    {
        const QVariantMap link = makeLink(0, {QString::number(outerFolder), fileDocument});
        const QString code = codeOf(link);
        const QString root = kPages + QStringLiteral("share/") + code;
        const QString top = text(browse(root));
        // The link's page is one level up from its folders, so the address here repeats the code,
        // just as the file addresses of the public link do.
        const QString outerHref = QStringLiteral("%1/folder/%2").arg(code).arg(outerFolder);
        QVERIFY2(top.contains(QStringLiteral("href=\"%1\"").arg(outerHref)), qPrintable(top));
        QVERIFY(top.contains(QStringLiteral("项目&lt;i&gt;资料&lt;/i&gt;")));

        const Page outer = browse(kPages + QStringLiteral("share/") + outerHref);
        QCOMPARE(outer.status, 200);
        const QString outerHtml = text(outer);
        QVERIFY(outerHtml.contains(QStringLiteral("项目&lt;i&gt;资料&lt;/i&gt;")));
        // Inside a folder the base is /tc_web/share/CODE/folder/, so "../folder/ID" leads to a
        // sibling address under the same code, however deep the folder lies in the drive.
        const QString innerHref = QStringLiteral("../folder/%1").arg(innerFolder);
        QVERIFY2(outerHtml.contains(QStringLiteral("href=\"%1\"").arg(innerHref)), qPrintable(outerHtml));
        // The way back: two levels up from the folder's address and then the code gives the link's
        // own page.
        QVERIFY(outerHtml.contains(QStringLiteral("href=\"../../%1\"").arg(code)));
        // Relative addresses resolve as the browser resolves them.
        const QUrl outerUrl(fixture.url(kPages + QStringLiteral("share/") + outerHref));
        // Follows the address that the page offered instead of building one, so a wrong relative
        // address fails here.
        const Page inner = browse(outerUrl.resolved(QUrl(innerHref)).path());
        QCOMPARE(inner.status, 200);
        const QString innerHtml = text(inner);
        QVERIFY(innerHtml.contains(QStringLiteral("合同正本 &amp; 附件.txt")));
        QVERIFY(innerHtml.contains(QStringLiteral(">%1 B<").arg(kInnerBytes.size())));
        const QString fileHref = QStringLiteral("../file/%1").arg(innerDocument);
        QVERIFY2(innerHtml.contains(QStringLiteral("href=\"%1\"").arg(fileHref)), qPrintable(innerHtml));
        const QUrl innerUrl = outerUrl.resolved(QUrl(innerHref));
        // Resolved against the inner folder's address: "../file/ID" from .../CODE/folder/INNER
        // gives .../CODE/file/ID, the same form of address that the link's own files have.
        QCOMPARE(browse(innerUrl.resolved(QUrl(fileHref)).path()).body, kInnerBytes);

        // Read-only: the folder opens, its file does not download.
        const QString readOnly
            = kPages + QStringLiteral("share/") + codeOf(makeLink(2, {QString::number(outerFolder)}));
        QCOMPARE(browse(readOnly + QStringLiteral("/folder/%1").arg(innerFolder)).status, 200);
        // Type 2 hides the download addresses, and the next line checks that typing one by hand is
        // refused as well. It is 403, not 404, because the file is in the link and only its
        // download is barred.
        QVERIFY(!text(browse(readOnly + QStringLiteral("/folder/%1").arg(innerFolder))).contains("/file/"));
        QCOMPARE(browse(readOnly + QStringLiteral("/file/") + innerDocument).status, 403);

        // A link of the file only: its folder, the drive's other folders and
        // files and the drive's root stay shut.
        const QString fileOnly = kPages + QStringLiteral("share/") + codeOf(makeLink(0, {fileDocument}));
        // Besides ids outside the link, the list has the shared file's own id used as a folder and
        // an "x" that is no number. All of them give 404, so the answer doesn't tell whether an id
        // exists in the drive.
        for (const QString &path : {QStringLiteral("/folder/%1").arg(outerFolder),
                 QStringLiteral("/folder/%1").arg(innerFolder), QStringLiteral("/folder/") + kSeededFolder,
                 QStringLiteral("/folder/1"), QStringLiteral("/folder/") + fileDocument,
                 QStringLiteral("/file/") + innerDocument, QStringLiteral("/folder/x")}) {
            const Page shut = browse(fileOnly + path);
            // The path is the message because the loop runs over seven addresses and a bare
            // comparison wouldn't say which one opened.
            QVERIFY2(shut.status == 404, qPrintable(path));
            verifyPageNotNoHandler(shut);
            QVERIFY(!shut.body.contains(kInnerBytes));
            // This word is in the titles of both the inner folder and its document, so finding it
            // would mean that a name leaked into the refusal page.
            QVERIFY(!shut.body.contains("合同"));
        }
        // A folder moved out of the link's folder, or deleted, no longer opens.
        DevStore &store = fixture.service().store();
        QVariantMap moved = store.row(QStringLiteral("arc"), innerFolder);
        // Only the folder's own row changes; the link still names the outer folder. The 404s show
        // that membership is worked out from the current parents at each request, and the file
        // inside is shut out with its folder.
        moved.insert(QStringLiteral("parentId"), 1);
        QVERIFY(store.putRow(QStringLiteral("arc"), moved));
        QCOMPARE(browse(root + QStringLiteral("/folder/%1").arg(innerFolder)).status, 404);
        QCOMPARE(browse(root + QStringLiteral("/file/") + innerDocument).status, 404);
        // Back under the shared folder first, so that the delete mark is the sole reason for the
        // next two 404s.
        moved.insert(QStringLiteral("parentId"), outerFolder);
        moved.insert(QStringLiteral("deleteFlag"), 1);
        QVERIFY(store.putRow(QStringLiteral("arc"), moved));
        QCOMPARE(browse(root + QStringLiteral("/folder/%1").arg(innerFolder)).status, 404);
        QCOMPARE(browse(root + QStringLiteral("/file/") + innerDocument).status, 404);
        // Restores the row, since the store is shared with the other tests.
        moved.insert(QStringLiteral("deleteFlag"), 0);
        QVERIFY(store.putRow(QStringLiteral("arc"), moved));
    }

    void readOnlyLinkListsButServesNothing()
    {
        const QVariantMap link = makeLink(2, {fileDocument});
        const QString page = kPages + link.value(QStringLiteral("url")).toString();
        const Page listed = browse(page);
        QCOMPARE(listed.status, 200);
        QVERIFY(text(listed).contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;.txt")));
        QVERIFY(!text(listed).contains(QStringLiteral("/file/")));
        // The page shows no download address, so this one is put together by hand to check that
        // the service refuses it too, and doesn't merely hide it.
        const Page file = browse(page + QStringLiteral("/file/") + fileDocument);
        QCOMPARE(file.status, 403);
        QVERIFY(!file.body.contains(kFileBytes));
    }

    void goneOrMalformedCodesGetAPage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");

        // One character over the limit of 64 that the row below names.
        const QString tooLong(65, QLatin1Char('a'));
        // Links the store holds under codes the service never makes.
        DevStore &store = fixture.service().store();
        for (const QString &code : {tooLong, QStringLiteral("ABC123"), QStringLiteral("a.b")}) {
            // These links exist and are not cancelled, so the 404 expected for them comes from the
            // form of the code and not from a failed search.
            QVERIFY(store.putRow(QStringLiteral("shareLink"),
                {{QStringLiteral("id"), store.newId()},
                    {QStringLiteral("url"), QStringLiteral("share/") + code},
                    {QStringLiteral("arcId"), fileDocument}, {QStringLiteral("shareType"), 0},
                    {QStringLiteral("isPas"), 0}, {QStringLiteral("creatorId"), 1000001},
                    {QStringLiteral("deleteShare"), 0}}));
        }
        const QVariantMap cancelledHere = makeLink(0, {fileDocument});
        // Checked here because a cancel that failed would leave the link open, and its row would
        // then report a wrong status with a misleading cause.
        QCOMPARE(fixture.post(kCancel, tokenHeaders(), ids({cancelledHere.value("id").toString()}))
                     .envelope.value(QStringLiteral("code"))
                     .toInt(),
            200);
        // A working link, so that the rows built on its code fail for what surrounds the code and
        // not for the code itself.
        const QString open = codeOf(makeLink(0, {fileDocument}));

        // A code that leads nowhere gives 404, while a link that existed and was cancelled gives
        // 410, whether the service or its maker cancelled it.
        QTest::newRow("unknown") << "share/zzzzzzzzzzzz" << 404;
        QTest::newRow("cancelled on the service") << "share/" + kCancelledSeededCode << 410;
        QTest::newRow("cancelled by its maker") << "share/" + codeOf(cancelledHere) << 410;
        QTest::newRow("longer than 64") << "share/" + tooLong << 404;
        QTest::newRow("upper case") << "share/ABC123" << 404;
        QTest::newRow("other characters") << "share/a.b" << 404;
        // Decoded, the part before the code is "../". It has to be taken as part of a malformed
        // code and not as a step up to a valid address.
        QTest::newRow("parent folder") << "share/%2e%2e%2f" + open << 404;
        QTest::newRow("no code") << "share/" << 404;
        QTest::newRow("trailing part") << "share/" + open + "/x" << 404;
        QTest::newRow("a document not in the link")
            << QStringLiteral("share/%1/file/%2").arg(open, otherDocument) << 404;
        // The same trick in the place of the document id: decoded it is "../1", which isn't a
        // number and so no id.
        QTest::newRow("a document id that is not one") << "share/" + open + "/file/..%2f1" << 404;
    }

    void goneOrMalformedCodesGetAPage()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        const Page result = browse(kPages + path);
        QCOMPARE(result.status, status);
        verifyPageNotNoHandler(result);
        // Beyond the status, no page may give away content: neither the bytes of the two uploads
        // nor, in the last check, the escaped start of the shared file's name.
        QVERIFY(!result.body.contains(kFileBytes));
        QVERIFY(!result.body.contains("not shared"));
        QVERIFY(!result.body.contains("&lt;b&gt;"));
    }
};

ORV_TEST_CLASS(TestDevServiceSharePages, "net");

#include "tst_devservicesharepages.moc"
