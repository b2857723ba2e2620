#include "imfixture.h"

#include <im/capture/zoom_image.h>
#include <im/gui/session/session_util.h>
#include <platform/kitbase/stringutil.h>
#include <support/machinezone.h>
#include <support/testregistry.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QImageReader>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using imtest::ImFixture;

namespace {

// Receives the URLs the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url)
    {
        urls << url;
        emit opened();
    }
signals:
    void opened();
};

// A time as the service's clock reads it.
qint64 at(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, "yyyy-MM-dd HH:mm");
    time.setOffsetFromUtc(8 * 3600);
    return time.toMSecsSinceEpoch();
}

dvz::IMMessage message(const char *from, const char *to, int clientType = 4, int sessionType = 0)
{
    dvz::IMMessage msg;
    msg.sender_accid = from;
    msg.receiver_accid = to;
    msg.readonly_sender_client_type = clientType;
    msg.session_type = sessionType;
    return msg;
}

} // namespace

class TestSessionUtil : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void timeTextByDay_data();
    void timeTextByDay();
    void sideAndSessionOfMessages_data();
    void sideAndSessionOfMessages();
    void pictureDisplaySizes_data();
    void pictureDisplaySizes();
    void pictureForSendingKeepsGifAndMakesJpeg();
    void localPictureFileStaysInTheImageFolder_data();
    void localPictureFileStaysInTheImageFolder();
    void mapPageEscapesAndOpensOnTheGuiThread();
    void mapPageSplitsTheTitleOnlyAfterItsFirstWord_data();
    void mapPageSplitsTheTitleOnlyAfterItsFirstWord();

private:
    std::unique_ptr<ImFixture> m_im;
    QByteArray m_oldTz;
};

void TestSessionUtil::initTestCase()
{
    // Every time text is read in one fixed zone.
    m_oldTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
}

void TestSessionUtil::init()
{
    m_im = std::make_unique<ImFixture>();
    QVERIFY(m_im->login("1001"));
}

void TestSessionUtil::cleanup()
{
    QDesktopServices::unsetUrlHandler("file");
    m_im.reset();
}

void TestSessionUtil::timeTextByDay_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("expected");
    QTest::newRow("today") << "2026-12-16 10:00"
                           << "2026-12-16 08:05"
                           << "今天 08:05";
    QTest::newRow("yesterday") << "2026-12-16 10:00"
                               << "2026-12-15 23:59"
                               << "昨天 23:59";
    QTest::newRow("the day before") << "2026-12-16 10:00"
                                    << "2026-12-14 07:00"
                                    << "前天 07:00";
    QTest::newRow("sunday seen on wednesday") << "2026-12-16 10:00"
                                              << "2026-12-13 09:00"
                                              << "12-13 09:00";
    QTest::newRow("monday seen on thursday") << "2026-12-17 10:00"
                                             << "2026-12-14 08:30"
                                             << "星期一 08:30";
    QTest::newRow("tuesday of last week") << "2026-12-17 10:00"
                                          << "2026-12-08 08:30"
                                          << "12-08 08:30";
    QTest::newRow("earlier this year") << "2026-12-16 10:00"
                                       << "2026-03-07 12:00"
                                       << "03-07 12:00";
    QTest::newRow("across the new year") << "2027-01-04 10:00"
                                         << "2026-12-31 18:00"
                                         << "2026-12-31 18:00";
    QTest::newRow("last year") << "2027-01-04 10:00"
                               << "2026-12-20 06:45"
                               << "2026-12-20 06:45";
}

void TestSessionUtil::timeTextByDay()
{
    QFETCH(QString, now);
    QFETCH(QString, sent);
    QFETCH(QString, expected);
    const std::time_t seen = at(now) / 1000;
    // The same text on a machine in any zone: the chat reads the service's
    // clock, as the pages do.
    for (const char *zone : {"America/New_York", "Asia/Shanghai", "UTC", orvtest::kDayBehindZone}) {
        const orvtest::MachineZone machine(zone);
        QCOMPARE(QString::fromStdU16String(dvz_comp::GetMessageTimeText(at(sent), seen)), expected);
    }
    QVERIFY(dvz_comp::GetMessageTimeText(0, seen).empty());
}

void TestSessionUtil::sideAndSessionOfMessages_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("clientType");
    QTest::addColumn<int>("sessionType");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("session");
    QTest::newRow("received") << "1002"
                              << "1001" << 4 << 0 << false << "1002";
    QTest::newRow("sent, account in capitals") << "1001"
                                               << "1002" << 1 << 0 << true << "1002";
    QTest::newRow("to myself from this pc") << "1001"
                                            << "1001" << 4 << 0 << true << "1001";
    QTest::newRow("to myself, unknown device") << "1001"
                                               << "1001" << 0 << 0 << true << "1001";
    QTest::newRow("to myself from the phone") << "1001"
                                              << "1001" << 1 << 0 << false << "1001";
    QTest::newRow("team, from a member") << "1003"
                                         << "9001" << 4 << 1 << false << "9001";
    QTest::newRow("team, mine") << "1001"
                                << "9001" << 4 << 1 << true << "9001";
}

void TestSessionUtil::sideAndSessionOfMessages()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, clientType);
    QFETCH(int, sessionType);
    const dvz::IMMessage msg = message(from.toUtf8(), to.toUtf8(), clientType, sessionType);
    QTEST(dvz_comp::IsShownOnRight(msg), "right");
    QTEST(QString::fromStdString(dvz_comp::SessionIdOfMessage(msg)), "session");
}

void TestSessionUtil::pictureDisplaySizes_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("scaled");
    QTest::newRow("100x50 as it is") << QSize(100, 50) << QByteArray("PNG") << QSize(100, 50) << false;
    QTest::newRow("60x40 as it is") << QSize(60, 40) << QByteArray("PNG") << QSize(60, 40) << false;
    QTest::newRow("1000x1000") << QSize(1000, 1000) << QByteArray("JPEG") << QSize(180, 180) << true;
    QTest::newRow("1000x100") << QSize(1000, 100) << QByteArray("PNG") << QSize(270, 27) << true;
    QTest::newRow("540x200") << QSize(540, 200) << QByteArray("BMP") << QSize(270, 100) << true;
    QTest::newRow("large gif") << QSize(600, 450) << QByteArray("GIF") << QSize(240, 180) << true;
}

void TestSessionUtil::pictureDisplaySizes()
{
    QFETCH(QSize, picture);
    QFETCH(QByteArray, format);
    const QString path = m_im->seedPicture("https://nos.example/p", picture, format.constData());
    QSize size;
    QTEST(dvz_comp::GetThumbnailSize(path, &size), "scaled");
    QTEST(size, "shown");
    // A thumbnail is made only for large still pictures, and fits the box with the picture's aspect.
    const QString thumb = m_im->dataRoot() + "/thumb";
    QFile::remove(thumb);
    const bool made = dvz_comp::MakeThumbnail(path, thumb);
    QCOMPARE(made, size != picture && format != "GIF");
    if (made) {
        QImageReader reader(thumb);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), size);
    }
}

void TestSessionUtil::pictureForSendingKeepsGifAndMakesJpeg()
{
    const QString gif = m_im->seedPicture("u1", QSize(2000, 50), "GIF");
    const QString bmp = m_im->seedPicture("u2", QSize(2000, 1000), "BMP");
    const QString png = m_im->seedPicture("u3", QSize(300, 200), "PNG");
    const QString text = m_im->seedBytes("u4", "no picture");
    const QString out = m_im->dataRoot() + "/out_";
    auto prepare = [&](const QString &source, const QString &name) {
        dvz_comp::PrepareImageForSend(source.toStdU16String(), (out + name).toStdU16String());
        return QImageReader(out + name);
    };
    QFile gifFile(gif);
    QVERIFY(gifFile.open(QIODevice::ReadOnly));
    QImageReader sentGif = prepare(gif, "gif");
    QCOMPARE(sentGif.format(), QByteArray("gif"));
    QFile copied(out + "gif");
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), gifFile.readAll());
    QImageReader sentBmp = prepare(bmp, "bmp");
    QCOMPARE(sentBmp.format(), QByteArray("jpeg"));
    QCOMPARE(sentBmp.size(), QSize(1280, 640));
    QImageReader sentPng = prepare(png, "png");
    QCOMPARE(sentPng.format(), QByteArray("png"));
    QCOMPARE(sentPng.size(), QSize(300, 200));
    prepare(text, "text");
    QVERIFY(!QFile::exists(out + "text"));
}

void TestSessionUtil::localPictureFileStaysInTheImageFolder_data()
{
    QTest::addColumn<QString>("md5");
    QTest::addColumn<bool>("found");
    QTest::newRow("plain name of a stored picture") << "a1b2c3" << true;
    QTest::newRow("plain name, nothing stored") << "ffff00" << false;
    QTest::newRow("climbing out of the folder") << "../../x" << false;
    QTest::newRow("backslash path") << "..\\..\\x" << false;
}

void TestSessionUtil::localPictureFileStaysInTheImageFolder()
{
    QFETCH(QString, md5);
    const QString images = QString::fromStdU16String(dvz_comp::UserImageFolder());
    QVERIFY(images.startsWith(m_im->dataRoot()));
    QFile stored(images + "a1b2c3");
    QVERIFY(stored.open(QIODevice::WriteOnly));
    stored.close();
    // The file a climbing name would reach does exist.
    QFile outside(QDir(images + "../../").absoluteFilePath("x"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    dvz::IMMessage msg = message("1002", "1001");
    msg.type = dvz::kDVZMsgTypeImage;
    msg.attach = QJsonDocument(QJsonObject {{"md5", md5}}).toJson().toStdString();
    QTEST(dvz_comp::HasLocalImageFile(msg), "found");
}

void TestSessionUtil::mapPageEscapesAndOpensOnTheGuiThread()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    QSignalSpy opened(&catcher, &UrlCatcher::opened);
    QVERIFY(dvz_comp::OpenMapMarkerPage(
        "天府<广场> & \"{{description}}\"", "成都 '站'", "30.500000,104.000000,15"));
    QVERIFY(catcher.urls.isEmpty()); // opened later, by the GUI loop
    QVERIFY(opened.wait());
    const QString path = QString::fromStdU16String(dvz_comp::UserDataFolder()) + "map_marker.html";
    QCOMPARE(catcher.urls, QList<QUrl>({QUrl::fromLocalFile(path)}));
    QFile page(path);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QVERIFY(html.contains("天府&lt;广场&gt; &amp; &quot;{{description}}&quot;"));
    QVERIFY(html.contains("成都 &#39;站&#39;"));
    QVERIFY(html.contains("30.500000,104.000000,15"));
    QVERIFY(!html.contains("<广场>"));
}

void TestSessionUtil::mapPageSplitsTheTitleOnlyAfterItsFirstWord_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("description");
    QTest::newRow("word and more words") << "春熙路 成都市 锦江区"
                                         << "春熙路"
                                         << "成都市 锦江区";
    QTest::newRow("leading blank") << " 春熙路 锦江区"
                                   << " 春熙路 锦江区"
                                   << "";
    QTest::newRow("one word") << "春熙路"
                              << "春熙路"
                              << "";
}

void TestSessionUtil::mapPageSplitsTheTitleOnlyAfterItsFirstWord()
{
    QFETCH(QString, title);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    QSignalSpy opened(&catcher, &UrlCatcher::opened);
    QVERIFY(dvz_comp::OpenMapMarkerPage(title.toStdString(), "", "1.000000,2.000000,15"));
    QVERIFY(opened.wait());
    QFile page(QString::fromStdU16String(dvz_comp::UserDataFolder()) + "map_marker.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QFETCH(QString, heading);
    QFETCH(QString, description);
    QVERIFY2(html.contains("<h1>" + heading + "</h1>"), qPrintable(html));
    QVERIFY(html.contains("<p>" + description + "</p>"));
}

ORV_TEST_CLASS(TestSessionUtil);

#include "tst_sessionutil.moc"
