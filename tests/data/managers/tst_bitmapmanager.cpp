// CBitMapManager end to end: a default picture at once, one request per id
// while it is pending, the decoded picture and one signal when it arrives,
// the default head for a reply that is no picture, id 0 ignored, cover
// pictures and direct requests.
#include <support/service/servicefixture.h>

#include <core/serviceurls.h>
#include <data/cbitmapmanager.h>
#include <support/hostilepicture.h>
#include <support/testregistry.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

const QString kPersonPrefix = QStringLiteral("/tc/spaceService/showPersonIcon/");
const QString kCoverPrefix = QStringLiteral("/tc/spaceService/showPIcon/");

// PNG is lossless, so a test can compare the decoded pixels with the exact colour given here.
QByteArray png(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Brings both sides to one format first. QImage's comparison can fail on the format alone, and the
// format a pixmap converts to depends on the platform.
bool sameImage(const QPixmap &pixmap, const QImage &image)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32)
        == image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestBitMapManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void personPicture();
    void undecodablePicture_data();
    void undecodablePicture();
    void failedReplyKeepsPicture();
    void largePictureIsDecodedOnlyAsLargeAsShown();
    void coverPicture();
    void idZeroIgnored();
    void directRequest();

private:
    CBitMapManager *pictures() { return CBitMapManager::instance(); }
    ServiceFixture m_service;
    QList<qint64> m_updates;
};

// The manager is a singleton that outlives each case. Without the disconnect, every init() would
// add another connection and each update would be recorded several times, breaking the comparisons
// with m_updates.
void TestBitMapManager::init()
{
    QVERIFY(m_service.start());
    m_updates.clear();
    disconnect(pictures(), &CBitMapManager::signal_updatebitmap, this, nullptr);
    // Queued to the GUI thread, as the widgets receive it.
    connect(
        pictures(), &CBitMapManager::signal_updatebitmap, this, [this](qint64 id) { m_updates.append(id); });
}

void TestBitMapManager::personPicture()
{
    const QImage navigationHead(QStringLiteral(":/style/blue/index/index_nav_head.png"));
    const QImage contactsHead(QStringLiteral(":/style/blue/contacts/tongxunlu_icon_head_n.png"));
    QVERIFY(!navigationHead.isNull());
    QVERIFY(!contactsHead.isNull());
    // The answer is held so that the checks on the pending state can't race with the picture's
    // arrival.
    m_service.server.routePrefix("GET", kPersonPrefix,
        orvtest::Answer::raw(png(QSize(4, 3), Qt::red), "image/png").heldUntil("picture"));

    // The flag matters on this first call, which returns the navigation head and sends the
    // request. While that request is pending, the contacts head comes back for either value of the
    // flag.
    QVERIFY(sameImage(pictures()->pixmap(3001, true), navigationHead));
    // Pending: the placeholder, and no second request.
    QVERIFY(sameImage(pictures()->pixmap(3001, true), contactsHead));
    QVERIFY(sameImage(pictures()->pixmap(3001, false), contactsHead));
    m_service.server.release("picture");
    QTRY_COMPARE(m_updates, QList<qint64> {3001});

    const QPixmap picture = pictures()->pixmap(3001, true);
    // The 4 x 3 picture keeps its size although 80 x 80 was asked for; small pictures are not
    // enlarged.
    QCOMPARE(picture.size(), QSize(4, 3));
    QCOMPARE(picture.toImage().pixelColor(0, 0), QColor(Qt::red));

    QCOMPARE(m_service.server.requestCount(), 1);
    // Id, width and height are sent twice, in the path as 3001/80/80 and again as headers, and
    // both are checked.
    const auto requests = m_service.server.requestsTo(kPersonPrefix + QStringLiteral("3001/80/80"));
    QCOMPARE(requests.size(), 1);
    const orvtest::RecordedRequest &request = requests.at(0);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.decodedPath(), kPersonPrefix + QStringLiteral("3001/80/80"));
    QCOMPARE(headerText(request, "proxyUserToken"), kToken);
    QCOMPARE(headerText(request, "pid"), QStringLiteral("3001"));
    QCOMPARE(headerText(request, "width"), QStringLiteral("80"));
    QCOMPARE(headerText(request, "height"), QStringLiteral("80"));
}

void TestBitMapManager::undecodablePicture_data()
{
    QTest::addColumn<orvtest::Answer>("answer");
    QTest::newRow("bytes") << orvtest::Answer::raw("not a picture", "image/png");
    // What a service without the person's picture answers.
    QTest::newRow("error envelope") << orvtest::Answer::envelope(
        "500", QVariant(), QStringLiteral("图片不存在"));
    // A head picture a stranger uploaded: gigabytes once decoded.
    QTest::newRow("30000 x 30000 pixels")
        << orvtest::Answer::raw(orvtest::hugePng(QSize(30000, 30000), false), "image/png");
}

void TestBitMapManager::undecodablePicture()
{
    // Every avatar row shows the default head for such a person, never an
    // empty picture, and the person is not asked for again.
    QFETCH(orvtest::Answer, answer);
    const QImage navigationHead(QStringLiteral(":/style/blue/index/index_nav_head.png"));
    const QImage contactsHead(QStringLiteral(":/style/blue/contacts/tongxunlu_icon_head_n.png"));
    m_service.server.routePrefix("GET", kPersonPrefix, answer);
    pictures()->pixmap(3004, false);
    // A reply that gives no picture still emits one update, so waiting widgets are told that the
    // request is over.
    QTRY_COMPARE(m_updates, QList<qint64> {3004});
    QVERIFY(sameImage(pictures()->pixmap(3004, false), contactsHead));
    // After the failure the flag chooses the default head again, unlike during the pending state.
    // The count of 1 below shows that neither of these calls asked the service anew.
    QVERIFY(sameImage(pictures()->pixmap(3004, true), navigationHead));
    QCOMPARE(m_service.server.requestCount(), 1);
}

void TestBitMapManager::failedReplyKeepsPicture()
{
    m_service.server.routePrefix(
        "GET", kPersonPrefix, orvtest::Answer::raw(png(QSize(20, 20), Qt::green), "image/png"));
    pictures()->pixmap(3005, false);
    QTRY_COMPARE(m_updates, QList<qint64> {3005});
    QCOMPARE(pictures()->pixmap(3005, false).size(), QSize(20, 20));

    // A second request answered with an error envelope leaves the picture.
    m_service.server.routePrefix("GET", kPersonPrefix, orvtest::Answer::envelope("500"));
    // pixmap() would answer from the cache, so only a direct request can bring the failing reply
    // about.
    pictures()->requestBitMap(3005, g_url_spaceService_showPersonIcon, 80, 80);
    // The failed reply is announced as well; an update therefore means that a request ended, not
    // that the picture changed.
    QTRY_COMPARE(m_updates.size(), 2);
    QCOMPARE(pictures()->pixmap(3005, false).size(), QSize(20, 20));
}

void TestBitMapManager::largePictureIsDecodedOnlyAsLargeAsShown()
{
    m_service.server.routePrefix(
        "GET", kPersonPrefix, orvtest::Answer::raw(png(QSize(4000, 1000), Qt::red), "image/png"));
    pictures()->pixmap(3006, false);
    QTRY_COMPARE(m_updates, QList<qint64> {3006});
    const QPixmap picture = pictures()->pixmap(3006, false);
    // The longer side is cut to 512 and the proportions are kept: 4000 / 512 = 7.8125, and 1000 /
    // 7.8125 = 128.
    QCOMPARE(picture.size(), QSize(512, 128));
    QCOMPARE(picture.toImage().pixelColor(10, 10), QColor(Qt::red));
}

void TestBitMapManager::coverPicture()
{
    m_service.server.routePrefix("GET", kCoverPrefix,
        orvtest::Answer::raw(png(QSize(188, 146), Qt::blue), "image/png").heldUntil("picture"));
    // The 1 x 1 pixmap is a marker that shows whether getPixmap() wrote to its output.
    QPixmap out(1, 1);
    // The first call sends the request, returns false and leaves `out` alone. While the request is
    // pending the call returns true but sets `out` to a null pixmap, so a caller must test
    // isNull() as well as the result.
    QVERIFY(!pictures()->getPixmap(3002, out, 188, 146));
    QCOMPARE(out.size(), QSize(1, 1));
    QVERIFY(pictures()->getPixmap(3002, out, 188, 146));
    QVERIFY(out.isNull());
    m_service.server.release("picture");
    QTRY_COMPARE(m_updates, QList<qint64> {3002});
    QVERIFY(pictures()->getPixmap(3002, out, 188, 146));
    QCOMPARE(out.size(), QSize(188, 146));
    QCOMPARE(m_service.server.requestCount(), 1);
    QCOMPARE(m_service.server.requestsTo(kCoverPrefix + QStringLiteral("3002/188/146")).size(), 1);
}

void TestBitMapManager::idZeroIgnored()
{
    // Watches the signal that asks the web service for a picture: id 0 must get its default head
    // without that signal being emitted.
    QSignalSpy sent(CWebService::instance(), &CWebService::signal_callgetbitmap);
    const QImage contactsHead(QStringLiteral(":/style/blue/contacts/tongxunlu_icon_head_n.png"));
    QVERIFY(sameImage(pictures()->pixmap(0, false), contactsHead));
    QPixmap out;
    QVERIFY(!pictures()->getPixmap(0, out, 10, 10));
    QCOMPARE(sent.count(), 0);
}

void TestBitMapManager::directRequest()
{
    m_service.server.routePrefix(
        "GET", kPersonPrefix, orvtest::Answer::raw(png(QSize(100, 100), Qt::green), "image/png"));
    pictures()->requestBitMap(3003, g_url_spaceService_showPersonIcon, 100, 100);
    QTRY_COMPARE(m_updates, QList<qint64> {3003});
    QCOMPARE(m_service.server.requestsTo(kPersonPrefix + QStringLiteral("3003/100/100")).size(), 1);
    QSignalSpy sent(CWebService::instance(), &CWebService::signal_callgetbitmap);
    // The cache goes by id and not by size: pixmap() returns the 100 x 100 picture as it is and
    // does not request its usual 80 x 80.
    QCOMPARE(pictures()->pixmap(3003, false).size(), QSize(100, 100));
    QCOMPARE(sent.count(), 0);

    // A direct request replaces what is cached.
    m_service.server.routePrefix(
        "GET", kPersonPrefix, orvtest::Answer::raw(png(QSize(50, 50), Qt::green), "image/png"));
    pictures()->requestBitMap(3003, g_url_spaceService_showPersonIcon, 50, 50);
    // The old picture may be served until the new one arrives, so the size is compared only after
    // the second update.
    QTRY_COMPARE(m_updates.size(), 2);
    QCOMPARE(pictures()->pixmap(3003, false).size(), QSize(50, 50));
}

ORV_TEST_CLASS(TestBitMapManager, "net");
#include "tst_bitmapmanager.moc"
