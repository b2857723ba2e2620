/*
 * Checks an avatar upload in two stages: the request built from a picture's path, then the HTTP
 * call that carries the picture. The second stage runs against a loopback server, which answers
 * with a fixed id and records what it received. The service URLs and a user token must be in place
 * before the upload starts, since both go into the call.
 */
#include <core/cwebservice.h>
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>
#include <support/loopbackserver.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/avatars/avataruploadrequest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestAvatarUploadRequest : public QObject
{
    Q_OBJECT
private slots:
    void request_data();
    void request();
    void uploadsThroughDocumentHub();
};

void TestAvatarUploadRequest::request_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/home/me/头像.png";
    // Quotes and blanks have to reach the request unescaped, as the path is compared whole.
    QTest::newRow("blanks and quotes") << "/tmp/my 'pic' \"1\".jpg";
}

void TestAvatarUploadRequest::request()
{
    QFETCH(QString, path);
    const UploadFilesRequest request = avatarUploadRequest(path);
    QCOMPARE(request.paths, QStringList {path});
    QCOMPARE(request.parentId, 0);
    QVERIFY(!request.isFolder);
    QVERIFY(request.guid.isEmpty());
    QCOMPARE(kAvatarUploadDocumentKind, 1);
}

void TestAvatarUploadRequest::uploadsThroughDocumentHub()
{
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    QVERIFY(!base.isEmpty());
    server.route(
        "POST", "/tc/spaceService/uploadFile", orvtest::Answer::envelope(200, QVariantMap {{"id", 321}}));
    ServiceUrls::build(base);
    // The user manager is shared by the process, so a token set earlier is kept; the check below
    // compares with whichever one holds.
    if (CUserManager::instance()->currentUserInfo().proxyUserToken.isEmpty()) {
        UserInfo user;
        user.proxyUserToken = QStringLiteral("avatar-token");
        user.curUser.id = 1002;
        CUserManager::instance()->setUserInfo(user);
    }
    const QString token = CUserManager::instance()->currentUserInfo().proxyUserToken;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("头像.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(picture));

    // Made before the upload so that the reply cannot arrive unseen.
    QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_tempuploadminedoc);
    uploadAvatarFile(picture);
    QVERIFY(answered.wait(20000));
    QCOMPARE(answered.at(0).at(1).toMap().value(QStringLiteral("code")).toInt(), 200);
    QCOMPARE(server.requestsTo(QStringLiteral("/tc/spaceService/uploadFile")).size(), 1);
    const orvtest::RecordedRequest sent = server.lastRequestTo(QStringLiteral("/tc/spaceService/uploadFile"));
    // The header carries the token percent-encoded as UTF-8, so it is decoded before the
    // comparison.
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(sent.header("proxyUserToken"))), token);
    QCOMPARE(sent.multipartParts().size(), 1);
    // Nothing but the token rides along with the picture.
    QVERIFY(!sent.hasHeader("parentId"));
    QVERIFY(!sent.hasHeader("isFolder"));
}

ORV_TEST_CLASS(TestAvatarUploadRequest, "net");
#include "tst_avataruploadrequest.moc"
