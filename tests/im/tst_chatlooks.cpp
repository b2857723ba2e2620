// How the chat window's message list looks after the user acts: a sent
// picture ends in view, a deleted message closes up, a long word wraps
// into whole lines.
#include "bubblehost.h"

#include <im/callback/session/talk_callback.h>
#include <im/gui/session/emoji_catalogue.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_item.h>
#include <im/gui/session/msg_bubble_text.h>
#include <im/gui/session/rich_content.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/im_services.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QJsonArray>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

#include <cmath>

using namespace imtest;
using dvz_comp::SessionForm;

namespace {

// Drives a chat window with account 1002 as a user would, then measures the rows of its message
// list. Before each run init() logs in a fresh ImFixture, and cleanup() closes the window before
// that fixture goes. A test gets its window from open(), fills it with peerText() messages through
// ShowMsg(), acts on it, and lets the SDK and the event loop run before it reads geometry, since
// earlier reads could meet rows that are not laid out yet. The picture and deletion tests compare
// rows with the rectangle from viewOf().
const qint64 kStart = 1797400000000;

// The time is set by hand so that a test can hand out rising times, and the id doubles as the name
// under which FindSubControl() later finds the bubble.
dvz::IMMessage peerText(const std::string &id, qint64 time, const std::string &body = "你好，下午三点开会")
{
    dvz::IMMessage msg = chatMessage(id, dvz::kDVZMsgTypeText, false, body);
    msg.timetag = time;
    return msg;
}

// The list's inner rectangle, where rows are seen.
QRect viewOf(ui::ListBox *list)
{
    // The tests compare this rectangle directly with row->geometry(), so both have to stay in the
    // list's own coordinates.
    return list->rect().marginsRemoved(list->GetPadding());
}

} // namespace

class TestChatLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sentPictureEndsWholeInView_data();
    void sentPictureEndsWholeInView();
    void deletedMessageLeavesNoGap_data();
    void deletedMessageLeavesNoGap();
    void longWordWrapsIntoWholeLines();
    void textHeightHoldsTheShownText_data();
    void textHeightHoldsTheShownText();

private:
    // Not a slot, so Qt Test does not run it as a test.
    SessionForm *open();
    // Made anew in init() and dropped at the end of cleanup(), so no messages carry over from one
    // data row to the next.
    std::unique_ptr<ImFixture> m_im;
};

void TestChatLooks::initTestCase()
{
    // Done once for the whole class. The catalogue has to be loaded before bubbles are built from
    // texts with codes such as [微笑].
    dvz_comp::InstallImServices();
    dvz_comp::LoadEmojiCatalogue();
}

void TestChatLooks::init()
{
    m_im = std::make_unique<ImFixture>();
    dvz_comp::TalkCallback::Install();
    QVERIFY(m_im->login("1001"));
    // The peer is told not to answer: an answer would add a row behind the one a test has just
    // measured. The "answered" case below seeds this again with replies on.
    dvz::Test::Seed(
        QJsonObject {{"peers", QJsonArray {QJsonObject {{"accid", "1002"}, {"replies", false}}}}});
}

void TestChatLooks::cleanup()
{
    // The form may be missing here, when a test failed before it opened one.
    if (SessionForm *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"))
        form->Close(1);
    // Closing may finish only in the event loop, so this polls until the manager has forgotten the
    // window. The fixture is reset after that, because the window still works with it.
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    m_im.reset();
}

SessionForm *TestChatLooks::open()
{
    // Session type 0 is the one-to-one chat. A null result is passed on for the caller to check,
    // since QVERIFY returns without a value and cannot stand in a function that returns a pointer.
    SessionForm *form = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1002", 0);
    if (form) {
        form->GetHWND()->activateWindow();
        m_im->sdk().settle();
    }
    return form;
}

void TestChatLooks::sentPictureEndsWholeInView_data()
{
    // A positive "before" is the number of messages shown one by one in the open window. A
    // negative one is the size of a history that arrives before the window opens, so -45 means 45
    // stored messages.
    QTest::addColumn<int>("before");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("answered");
    QTest::newRow("a long chat, a large picture") << 20 << QSize(1600, 800) << false << false;
    QTest::newRow("a chat that starts to scroll") << 5 << QSize(1600, 800) << false << false;
    QTest::newRow("a short chat, a tall picture") << 3 << QSize(300, 900) << false << false;
    QTest::newRow("an empty chat, a small picture") << 0 << QSize(60, 40) << false << false;
    QTest::newRow("from the input box, after a text") << 20 << QSize(1600, 800) << true << false;
    QTest::newRow("from the input box, a small one") << 20 << QSize(80, 60) << true << false;
    QTest::newRow("after a page of history") << -45 << QSize(1600, 800) << false << false;
    QTest::newRow("after a page of history, from the input box") << -45 << QSize(640, 480) << true << false;
    QTest::newRow("the peer reads it and answers") << 20 << QSize(1600, 800) << false << true;
}

void TestChatLooks::sentPictureEndsWholeInView()
{
    QFETCH(int, before);
    QFETCH(QSize, size);
    QFETCH(bool, typed);
    QFETCH(bool, answered);
    // Replaces the seed from init(), so that the peer's answer lands under the picture and the
    // list has to keep both in view.
    if (answered)
        dvz::Test::Seed(
            QJsonObject {{"peers", QJsonArray {QJsonObject {{"accid", "1002"}, {"replies", true}}}}});
    if (before < 0) {
        QJsonArray msgs;
        for (int i = 0; i < -before; ++i) {
            // Every third message is the user's own: for 45 messages these are i = 2, 5, ... 44,
            // which makes 15 of them, and sender and receiver swap places.
            const bool mine = i % 3 == 2;
            msgs.append(QJsonObject {{"to_type", 0}, {"from_id", mine ? "1001" : "1002"},
                {"to_accid", mine ? "1002" : "1001"}, {"time", kStart + i * 60000LL}, {"msg_type", 0},
                {"msg_body", QStringLiteral("第%1条消息，下午开会讨论项目进度[微笑]").arg(i)},
                {"client_msg_id", QStringLiteral("h%1").arg(i)}, {"log_status", mine ? 6 : 2}});
        }
        // Injected and settled before open(), so the window finds these messages as history
        // instead of getting them through ShowMsg().
        QVERIFY(dvz::Test::Inject("receive_msgs", QJsonObject {{"msgs", msgs}}));
        QVERIFY(m_im->sdk().settle());
    }
    SessionForm *form = open();
    QVERIFY(form);
    // Does nothing for a negative count, so the two ways of filling the chat exclude each other.
    for (int i = 0; i < before; ++i)
        form->ShowMsg(peerText("p" + std::to_string(i), kStart + i * 1000), false);
    ui::ListBox *list = form->GetMsgList();
    // The list must already rest at its end, also when it is empty; the checks after the send then
    // tell whether it followed the new row.
    QVERIFY(list->IsAtEnd());
    const QString picture = m_im->seedPicture("https://nos.example/unused", size, "PNG");
    if (typed) {
        auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
        QVERIFY(input);
        input->SetText(u"看这张图");
        // Moves the caret behind the text so that the picture goes in after it. The picture is
        // then the later of the two messages sent.
        input->SetSel(-1, -1);
        QVERIFY(dvz_comp::InsertImageObject(input, picture.toStdU16String(), false, -1, kitbase::Closure()));
        form->DoBtnSend();
    } else {
        form->SendImage(picture.toStdU16String());
    }
    QVERIFY(m_im->sdk().settle());
    // Waits until the last row is the answer's text bubble. A row that is not made yet gives null,
    // the cast of null is null, and the check is tried again.
    if (answered)
        QTRY_VERIFY(dynamic_cast<dvz_comp::MsgBubbleText *>(list->GetItemIfMade(list->GetCount() - 1)));
    // Searches upwards from the end, because the answer may stand below the picture. The search
    // stops at row 0 at the latest.
    int last = list->GetCount() - 1;
    while (last > 0 && !dynamic_cast<dvz_comp::MsgBubbleImage *>(list->GetItemIfMade(last)))
        --last;
    ui::Control *row = list->GetItemIfMade(last);
    QVERIFY(row);
    QVERIFY(dynamic_cast<dvz_comp::MsgBubbleItem *>(row));
    // Its picture, and the whole row with it, is seen at the list's foot.
    QTRY_VERIFY(list->IsAtEnd());
    // QRect::contains() wants all four edges inside, so a row cut off by a single pixel fails. The
    // 300x900 picture can pass only when its whole row is no taller than the view. Both checks
    // poll, as scrolling may come after settle().
    QTRY_VERIFY2(viewOf(list).contains(row->geometry()),
        qPrintable(QStringLiteral("row %1,%2 %3x%4 in a view of height %5")
                       .arg(row->geometry().x())
                       .arg(row->geometry().y())
                       .arg(row->geometry().width())
                       .arg(row->geometry().height())
                       .arg(viewOf(list).height())));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_chat_sent_picture"));
}

void TestChatLooks::deletedMessageLeavesNoGap_data()
{
    // "removed" is both the index of the message and the number in its id. Messages whose index
    // leaves 1 when divided by 4 are tall, so 57 and 1 delete a tall one, while 18, 23 and 3
    // delete a short one.
    QTest::addColumn<int>("removed");
    QTest::addColumn<bool>("scrolledHome");
    QTest::addColumn<int>("count");
    QTest::newRow("in the middle, at the end of the list") << 18 << false << 24;
    QTest::newRow("the newest") << 23 << false << 24;
    QTest::newRow("in view after scrolling home") << 3 << true << 24;
    QTest::newRow("a tall one at the end of a long chat") << 57 << false << 60;
    QTest::newRow("a tall one in a chat that fits") << 1 << false << 3;
}

void TestChatLooks::deletedMessageLeavesNoGap()
{
    QFETCH(int, removed);
    QFETCH(bool, scrolledHome);
    QFETCH(int, count);
    SessionForm *form = open();
    QVERIFY(form);
    for (int i = 0; i < count; ++i) {
        // Some tall, so that rows differ from their kind's average.
        const std::string body = i % 4 == 1 ? std::string(600, 'x') : "第" + std::to_string(i) + "条";
        form->ShowMsg(peerText("p" + std::to_string(i), kStart + i * 1000, body), false);
    }
    ui::ListBox *list = form->GetMsgList();
    if (scrolledHome)
        list->ScrollHome();
    // Lets the list lay out and scroll first, so that the bubble looked up next is one the list
    // has made.
    QCoreApplication::processEvents();
    const std::string id = "p" + std::to_string(removed);
    auto *bubble = dynamic_cast<dvz_comp::MsgBubbleItem *>(list->FindSubControl(QString::fromStdString(id)));
    QVERIFY(bubble);
    bubble->RaiseAction(dvz_comp::kBubbleDelete);
    QVERIFY(m_im->sdk().settle());
    QVERIFY(!form->FindMsg(id));
    // The rows move up in the event loop; geometry read before this could still show the old
    // places.
    QCoreApplication::processEvents();
    // Every two neighbours seen are apart by the list's margin only.
    const QRect view = viewOf(list);
    // Counts the pairs really compared, so that a loop that skipped them all cannot pass.
    int seen = 0;
    for (int i = 1; i < list->GetCount(); ++i) {
        ui::Control *above = list->GetItemIfMade(i - 1);
        ui::Control *below = list->GetItemIfMade(i);
        if (!above || !below || !above->isVisible() || !below->isVisible())
            continue;
        // A pair counts as soon as one of its rows touches the view, which includes the pairs at
        // the upper and lower edge.
        if (!view.intersects(above->geometry()) && !view.intersects(below->geometry()))
            continue;
        // QRect::bottom() is top + height - 1, hence the extra 1. With a row at top 0 and height
        // 40, bottom is 39; a next row at top 50 leaves 50 - 39 - 1 = 10, and margins of 3 and 2
        // bring that to 5, which must equal the child margin.
        const int gap = below->geometry().top() - above->geometry().bottom() - 1 - above->GetMargin().bottom()
            - below->GetMargin().top();
        QVERIFY2(gap == list->GetChildMargin(),
            qPrintable(QStringLiteral("%1 px between %2 and %3")
                           .arg(gap)
                           .arg(above->GetQName(), below->GetQName())));
        ++seen;
    }
    // With 3 messages one deletion leaves two rows, so one pair: min(3, 1) = 1. With 24 or 60
    // messages at least 3 pairs are asked for.
    QVERIFY(seen >= std::min(3, count - 2));
    // A chat that fits its window has no scroll range, and its newest row need not touch the foot.
    if (!scrolledHome && list->GetScrollRange() > 0) {
        // The newest row stays on the list's foot, with nothing under it.
        QVERIFY(list->IsAtEnd());
        ui::Control *newest = list->GetItemIfMade(list->GetCount() - 1);
        QVERIFY(newest);
        QCOMPARE(newest->geometry().bottom() + newest->GetMargin().bottom(), view.bottom());
    }
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_chat_deleted_%1").arg(removed)));
}

void TestChatLooks::longWordWrapsIntoWholeLines()
{
    SessionForm *form = open();
    QVERIFY(form);
    // The word has no spaces, so a line can break only inside it, and its equal letters make full
    // lines hold equal counts.
    const QString word(320, QLatin1Char('w'));
    form->ShowMsg(peerText("long", kStart, word.toStdString()), false);
    ui::ListBox *list = form->GetMsgList();
    auto *bubble = dynamic_cast<dvz_comp::MsgBubbleText *>(list->FindSubControl(QStringLiteral("long")));
    QVERIFY(bubble);
    QCoreApplication::processEvents();
    ui::RichEdit *edit = bubble->GetTextEdit();
    QVERIFY(edit);
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_chat_long_word"));
    // The word fills its lines: every line but the last as long as the
    // first, and the last holds only what did not fit on them.
    auto *view = edit->findChild<QTextEdit *>();
    QVERIFY(view);
    QList<int> lengths;
    // Collects the characters of each line as shown, over all blocks of the document, whatever the
    // window's width makes of them.
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i)
            lengths << layout->lineAt(i).textLength();
    }
    // With more than two lines there is at least one middle line for the loop below to compare.
    QVERIFY2(lengths.size() > 2, qPrintable(QString::number(lengths.size())));
    for (int i = 1; i + 1 < lengths.size(); ++i)
        QVERIFY2(lengths.at(i) == lengths.first(),
            qPrintable(QStringLiteral("line %1 of %2 holds %3, the first %4")
                           .arg(i)
                           .arg(lengths.size())
                           .arg(lengths.at(i))
                           .arg(lengths.first())));
    QVERIFY(lengths.last() <= lengths.first());
    // The division rounds up. With 50 letters on the first line it is (320 + 49) / 50 = 7: six
    // full lines and a last one of 20.
    QCOMPARE(lengths.size(), (word.size() + lengths.first() - 1) / lengths.first());
}

void TestChatLooks::textHeightHoldsTheShownText_data()
{
    QTest::addColumn<QString>("text");
    QString faces;
    // Gives 60 face codes among 60 single characters, so that the faces take part in the wrapping
    // of many lines.
    for (int i = 0; i < 30; ++i)
        faces += QStringLiteral("好[微笑]的[OK]");
    QTest::newRow("a 320-character word") << QString(320, QLatin1Char('w'));
    QTest::newRow("wrapped text with many faces") << faces;
    QTest::newRow("mixed Chinese and Latin")
        << QStringLiteral("明天上午十点 review the design 评审会记得带上样机 and the prototype，")
               .repeated(6);
    QTest::newRow("a link") << QStringLiteral("下午的评审请看 https://docs.example.com/r/")
            + QString(120, QLatin1Char('a')) + QStringLiteral(" 谢谢");
    QTest::newRow("a quote")
        << QStringLiteral("「张三：这一条比较长，需要在气泡里折行显示」\n———\n收到[OK]，").repeated(4);
}

// The height a text bubble measures for its text is the height the text
// takes where the bubble shows it (same font, width and margins), in the
// chat window and again after the window is made narrower: no last line is
// cut off, nothing scrolls inside the bubble.
void TestChatLooks::textHeightHoldsTheShownText()
{
    QFETCH(QString, text);
    SessionForm *form = open();
    QVERIFY(form);
    form->ShowMsg(peerText("m", kStart, text.toStdString()), false);
    ui::ListBox *list = form->GetMsgList();
    // The first pass measures the window as it opened, the second after it lost 230 pixels of
    // width and the text had to wrap anew.
    for (int narrower : {0, 230}) {
        if (narrower) {
            QWidget *window = form->GetHWND();
            window->resize(window->width() - narrower, window->height());
        }
        QCoreApplication::processEvents();
        // The resize is laid out first, then the list goes to its end, and the second
        // processEvents() lays out what this brought into view.
        list->EndDown();
        QCoreApplication::processEvents();
        // Looked up again in each pass, so that no pointer from before the resize is used.
        auto *bubble = dynamic_cast<dvz_comp::MsgBubbleText *>(list->FindSubControl(QStringLiteral("m")));
        QVERIFY(bubble);
        ui::RichEdit *edit = bubble->GetTextEdit();
        auto *view = edit->findChild<QTextEdit *>();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        // The document must be wrapped at the width it is shown in; otherwise the heights compared
        // next would belong to different line breaks.
        QCOMPARE(view->document()->textWidth(), qreal(view->viewport()->width()));
        // The document's height can be a fraction while the viewport has whole pixels: 57.2 needs
        // 58, and 57 would cut the last line.
        QCOMPARE(view->viewport()->height(), int(std::ceil(view->document()->size().height())));
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        // The height the layout gave the box is the one the box measured for itself.
        QCOMPARE(edit->GetPos().height(), edit->GetFixedHeight());
        // The bubble holds the whole text box, and its row the whole bubble.
        QVERIFY(bubble->rect().contains(QRect(edit->mapTo(bubble, QPoint(0, 0)), edit->size())));
        // The list keeps its own height for the row, and that has to follow the bubble when the
        // text wraps anew.
        QCOMPARE(list->GetRowRect(list->GetItemIndex(bubble)).height(), bubble->height());
    }
}

// The class has Q_OBJECT inside a .cpp, so moc's output is included below, after the class is
// fully declared.
ORV_TEST_CLASS(TestChatLooks);
#include "tst_chatlooks.moc"
