/*
 * Fills a chat list with thirteen messages of different kinds and saves a picture of it, once with
 * all of them from the other person and once with all of them the user's own. Each data row gets a
 * new login and replaces the user name lookup with fixed names, which cleanup puts back. Pictures
 * and voice data are prepared locally under made-up addresses, so the bubbles find their files
 * without a network. The checks cover the number of rows and the side each bubble stands on; how
 * the bubbles look is left to the saved picture.
 */
#include "bubblehost.h"

#include <im/gui/session/emoji_catalogue.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/session_util.h>
#include <im/module/msglog/service_lookups.h>
#include <support/testregistry.h>

#include <QLinearGradient>
#include <QPainter>
#include <QtTest>

using namespace imtest;

namespace {

// A photograph-like picture: sky, hills and a caption.
QString paintPhoto(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x6f, 0xb7, 0xf0));
    sky.setColorAt(1, QColor(0xd8, 0xee, 0xff));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4c, 0x9a, 0x5a));
    // The hills are ellipses that run past the edges, so just their tops show. For 960 by 640 this
    // one spans x from -192 to 672 and y from 352 to 928.
    p.drawEllipse(QRectF(-size.width() * 0.2, size.height() * 0.55, size.width() * 0.9, size.height() * 0.9));
    p.setBrush(QColor(0x3a, 0x7d, 0x48));
    p.drawEllipse(QRectF(size.width() * 0.35, size.height() * 0.6, size.width() * 0.9, size.height() * 0.8));
    p.setBrush(QColor(0xff, 0xe0, 0x82));
    // Both radii come from the height, which keeps the sun round in any picture shape: 64 pixels
    // each at a height of 640.
    p.drawEllipse(
        QPointF(size.width() * 0.78, size.height() * 0.22), size.height() * 0.1, size.height() * 0.1);
    // The painter has to let go of the image before it is saved.
    p.end();
    image.save(path, "JPEG");
    return path;
}

} // namespace

class TestBubbleGallery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyKindOnBothSides_data();
    void everyKindOnBothSides();

private:
    std::unique_ptr<ImFixture> m_im;
};

void TestBubbleGallery::initTestCase()
{
    // Fixes the time zone before any time is formatted, so the pictures do not depend on the
    // machine's setting.
    qputenv("TZ", "Asia/Shanghai");
    // The messages below contain emoji codes such as [微笑], which are looked up in this catalogue.
    dvz_comp::LoadEmojiCatalogue();
}

void TestBubbleGallery::init()
{
    m_im = std::make_unique<ImFixture>();
    QVERIFY(m_im->login("1001"));
    // Account 1002 gets one name and every other account the second, so the names in the pictures
    // do not depend on the seeded data.
    dvz_comp::ServiceLookups::Get().userName = [](const std::string &account, bool, bool) {
        return account == "1002" ? std::u16string(u"李娜") : std::u16string(u"张伟");
    };
}

void TestBubbleGallery::cleanup()
{
    // The lookup table is process-wide, so the replaced entry must not stay for later tests.
    dvz_comp::ServiceLookups::Get() = dvz_comp::ServiceLookups();
    m_im.reset();
}

void TestBubbleGallery::everyKindOnBothSides_data()
{
    QTest::addColumn<bool>("mine");
    QTest::newRow("left") << false;
    QTest::newRow("right") << true;
}

void TestBubbleGallery::everyKindOnBothSides()
{
    QFETCH(bool, mine);
    BubbleHost host(QSize(720, 1900));
    const QString side = mine ? "r" : "l";
    // The side letter keeps the ids of the two rows apart, for example "ltext" and "rtext".
    auto id = [&](const char *kind) { return (side + kind).toStdString(); };

    dvz::IMMessage text = chatMessage(id("text"), 0, mine,
        mine
            ? "收到[赞]，我把演示文稿放在 https://docs.example.com/plan/2026 了，明天上午十点前请大家过目[OK]"
            : "下午三点在三楼会议室开项目例会[微笑]，议程见 www.example.com/agenda ，别迟到哦[加油]");
    host.add(text, true);

    const QString photo = paintPhoto(m_im->dataRoot() + "/photo_" + side + ".jpg", QSize(960, 640));
    const std::string imageUrl = ("https://nos.example/photo_" + side).toStdString();
    // The file must be known under its address before the fetch below asks for it.
    ImFixture::seedFile(QString::fromStdString(imageUrl), photo);
    dvz::IMMessage image = chatMessage(id("image"), 1, mine, "",
        {{"md5", "photo" + side}, {"url", QString::fromStdString(imageUrl)}, {"w", 960}, {"h", 640},
            {"ext", "jpg"}});
    auto *picture = host.add<dvz_comp::MsgBubbleImage>(image);
    QVERIFY(picture);
    // Starting the fetch succeeds at once; the picture itself arrives with queued work, so the
    // missing state is polled after settling.
    QVERIFY(picture->FetchResource());
    QVERIFY(m_im->sdk().settle());
    QTRY_VERIFY(!picture->IsResourceMissing());

    dvz::IMMessage voice = chatMessage(id("voice"), 2, mine, "",
        {{"md5", "voice" + side}, {"dur", mine ? 12400 : 5300}, {"ext", "aac"},
            {"url", "https://nos.example/v"}});
    // The voice message is given its local file directly, so unlike the picture it needs no fetch.
    voice.local_res_path = m_im->seedBytes("https://nos.example/v", QByteArray(2000, 'a')).toStdString();
    host.add(voice);

    // Message type 100 is a container: the inner "type" chooses the bubble, 3 here for the
    // sticker, and 1, 2 and 4 further down for finger, burn and whiteboard.
    host.add(chatMessage(id("sticker"), 100, mine, "贴图",
        {{"type", 3},
            {"data",
                QJsonObject {
                    {"catalog", mine ? "rabbit" : "cat"}, {"chartlet", mine ? "rabbit002" : "cat001"}}}}));
    host.add(chatMessage(id("location"), 4, mine, "",
        {{"title", "天府广场 成都市青羊区人民南路一段86号"}, {"lat", 30.657}, {"lng", 104.066}}));
    host.add(chatMessage(
        id("finger"), 100, mine, "", {{"type", 1}, {"data", QJsonObject {{"value", mine ? 3 : 2}}}}));
    host.add(chatMessage(
        id("video"), 3, mine, "", {{"md5", "video"}, {"url", "https://nos.example/mp4"}, {"dur", 8000}}));
    host.add(chatMessage(
        id("burn"), 100, mine, "", {{"type", 2}, {"data", QJsonObject {{"url", "https://nos.example/b"}}}}));
    host.add(chatMessage(
        id("call"), 5, mine, "", {{"id", 102}, {"data", QJsonObject {{"calltype", 1}, {"duration", 65}}}}));
    host.add(
        chatMessage(id("whiteboard"), 100, mine, "", {{"type", 4}, {"data", QJsonObject {{"flag", 0}}}}));
    dvz::IMMessage tip = chatMessage(id("tip"), 10, mine, "李娜已加入“季度规划”项目组，现在可以开始协作了");
    host.add(tip, true);
    dvz::IMMessage recall
        = chatMessage(id("recall"), 0, mine, mine ? "我撤回了一条消息" : "对方撤回了一条消息",
            {{"comment", "is_recall_notification"}, {"notify_from", mine ? "1001" : "1002"},
                {"from_nick", "李娜"}});
    host.add(recall);
    dvz::IMMessage sending
        = chatMessage(id("sending"), 0, mine, mine ? "这条还在发送[流汗]" : "这条的图片加载失败了");
    // The user's own message shows the failed-send state. A received message has no sending to
    // fail, so on the left it is an ordinary read one.
    sending.status = mine ? dvz::kDVZMsgLogStatusSendFailed : dvz::kDVZMsgLogStatusRead;
    host.add(sending);

    QCOMPARE(host.list()->GetCount(), 13);
    for (int i = 0; i < host.list()->GetCount(); ++i) {
        auto *bubble = dynamic_cast<dvz_comp::MsgBubbleItem *>(host.list()->GetItemAt(i));
        // Rows that are no message bubbles give null in the cast and have no side to check.
        if (bubble)
            QCOMPARE(bubble->IsOnRight(), mine);
    }
    // Each row writes its own picture, im_bubbles_left or im_bubbles_right, so the second does not
    // overwrite the first.
    QVERIFY(host.shot(QStringLiteral("im_bubbles_%1").arg(mine ? "right" : "left")));
}

ORV_TEST_CLASS(TestBubbleGallery);

#include "tst_bubblegallery.moc"
