/*
 * Plays videos through the one CVideoPlayer instance against a loopback server, and checks the
 * stream address, the title shown and the request that reaches the server. initTestCase() points
 * the service addresses at that server, sets a user whose token goes into the stream path, and has
 * the document hub learn document 7. The cases lean on that setup and on the player window, which
 * lives on from one case to the next. For that reason init() renews the start guard before each of
 * them.
 */
#include <core/serviceurls.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cusermanager.h>
#include <support/loopbackserver.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/media/cplayerwidget.h>
#include <widgets/datawidgets/media/cvideoplayer.h>

#include <QDateTime>
#include <QLabel>
#include <QtTest>

namespace {

// One document, id 7, in folder 55 of the user's drive, as the service lists it.
const QByteArray kFolderListing
    = "{\"count\":1,\"list\":[{\"id\":7,\"title\":\"季度总结.mp4\",\"parentId\":55,"
      "\"ownerType\":10000003,\"atype\":6,\"createDate\":1772352000000}]}";

} // namespace

class TestVideoPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void streamAddress_data();
    void streamAddress();
    void playFileStreamsWithToken();
    void playDocumentLooksTitleUp();
    void unknownDocumentPlaysNothing();

private:
    orvtest::LoopbackServer m_server;
    QString m_base;
};

// The order matters: the base address is known only after listen(), and the listing route must
// stand before the hub asks for the folder.
void TestVideoPlayer::initTestCase()
{
    m_base = m_server.listen();
    QVERIFY(!m_base.isEmpty());
    // Stream requests get a 404: the cases check that the request arrives, not that a picture
    // plays.
    m_server.routePrefix("GET", "/tc/spaceService/downloadLatestDoc/", orvtest::Answer::httpStatus(404));
    ServiceUrls::build(m_base);
    UserInfo user;
    user.proxyUserToken = QStringLiteral("user-token-9");
    user.curUser.id = 1001;
    CUserManager::instance()->setUserInfo(user);
    // The document hub learns the document from a folder listing.
    m_server.route(
        "POST", "/tc/knowledgeService/findArcSummarys", orvtest::Answer::envelopeRaw(200, kFolderListing));
    CDocumentCenter *hub = CDocumentCenter::instance();
    hub->resetForTesting();
    // The folder 55 and owner type 10000003 asked for are those in kFolderListing, and 1001 is the
    // user id set above.
    hub->requestSortedFolderDocuments(1, 10000003, 1001, 55, 0, CDocumentCenter::kPageSize);
    DocumentNode node;
    // The listing arrives asynchronously, so the hub is polled until it knows document 7. Without
    // it playDocument(7) would have no title to show.
    QTRY_VERIFY_WITH_TIMEOUT(hub->findFile(7, node, false), 10000);
}

void TestVideoPlayer::cleanupTestCase()
{
    CDocumentCenter::instance()->resetForTesting();
    CVideoPlayer::instance()->playerWidget()->hide();
}

void TestVideoPlayer::init()
{
    // Each case starts a new video: let the 3 s start guard pass.
    CVideoPlayer::instance()->playerWidget()->startGuard().start(QDateTime::currentMSecsSinceEpoch() - 3001);
}

void TestVideoPlayer::streamAddress_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "abc123" << qint64(42)
                           << "/tc/spaceService/downloadLatestDoc/abc123/42/title.mp4";
    // The slash must be escaped as %2F, or the token a/b would read as two path segments and shift
    // the id.
    QTest::newRow("slash in token") << "a/b" << qint64(1)
                                    << "/tc/spaceService/downloadLatestDoc/a%2Fb/1/title.mp4";
    // An empty token keeps its place in the path, which leaves two slashes before the id.
    QTest::newRow("no token") << "" << qint64(5) << "/tc/spaceService/downloadLatestDoc//5/title.mp4";
}

void TestVideoPlayer::streamAddress()
{
    QFETCH(QString, token);
    QFETCH(qint64, id);
    QFETCH(QString, path);
    QCOMPARE(CVideoPlayer::streamAddress(token, id), m_base + path);
}

void TestVideoPlayer::playFileStreamsWithToken()
{
    CVideoPlayer *player = CVideoPlayer::instance();
    CPlayerWidget *window = player->playerWidget();
    QVERIFY(!window->parentWidget());
    QCOMPARE(window->windowTitle(), QStringLiteral("播放窗口"));
    const QString stream = QStringLiteral("/tc/spaceService/downloadLatestDoc/user-token-9/42/title.mp4");
    // Counted first, so that only a request caused by this playFile() satisfies the wait at the
    // end.
    const int before = m_server.requestsTo(stream).size();
    player->playFile(42, QStringLiteral("会议录像"));
    QVERIFY(window->isVisible());
    QCOMPARE(window->currentAddress(),
        m_base + QStringLiteral("/tc/spaceService/downloadLatestDoc/user-token-9/42/title.mp4"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("会议录像"));
    // The media back end asks the service for the stream.
    QVERIFY(m_server.waitForRequestsTo(stream, before + 1, 20000));
}

// Only the id is passed: the title has to come from the listing the hub loaded in initTestCase().
void TestVideoPlayer::playDocumentLooksTitleUp()
{
    CVideoPlayer *player = CVideoPlayer::instance();
    player->playDocument(7);
    CPlayerWidget *window = player->playerWidget();
    QCOMPARE(window->currentAddress(), CVideoPlayer::streamAddress(QStringLiteral("user-token-9"), 7));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("季度总结.mp4"));
}

// The listing has no document 8. The window still comes up, but its address stays what it was;
// hiding it first shows that this call made it visible.
void TestVideoPlayer::unknownDocumentPlaysNothing()
{
    CVideoPlayer *player = CVideoPlayer::instance();
    CPlayerWidget *window = player->playerWidget();
    window->hide();
    const QString before = window->currentAddress();
    player->playDocument(8);
    QVERIFY(window->isVisible());
    QCOMPARE(window->currentAddress(), before);
}

ORV_TEST_CLASS(TestVideoPlayer, "net");
#include "tst_cvideoplayer.moc"
