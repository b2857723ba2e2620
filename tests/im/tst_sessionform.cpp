// The chat window against the IM stand-in: history pages, sending with its
// push payload and acknowledgements, incoming messages, receipts and the
// read mark, recalls, typing, time labels, repeats and posting from threads.
#include "bubblehost.h"

#include <im/callback/session/talk_callback.h>
#include <im/gui/session/emoji_catalogue.h>
#include <im/gui/session/msg_bubble_item.h>
#include <im/gui/session/msg_bubble_writing.h>
#include <im/gui/session/session_form.h>
#include <im/module/msglog/msg_attach.h>
#include <im/module/service/im_services.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/richedit.h>
#include <platform/ui/scrollablebox.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QJsonArray>
#include <QtTest>

#include <thread>

using namespace imtest;
using dvz_comp::SessionForm;

namespace {

const qint64 kStart = 1797400000000; // the first seeded message

// count messages between the user (1001) and 1002, one minute apart, every
// third one the user's own, delivered by the simulated service.
void seedChat(int count)
{
    QJsonArray msgs;
    for (int i = 0; i < count; ++i) {
        // h2, h5, h8 and so on are the user's own; the last of 45, h44, is one of them.
        const bool mine = i % 3 == 2;
        msgs.append(QJsonObject {{"to_type", 0}, {"from_id", mine ? "1001" : "1002"},
            {"to_accid", mine ? "1002" : "1001"}, {"time", kStart + i * 60000LL}, {"msg_type", 0},
            {"msg_body", QStringLiteral("第%1条消息，下午开会讨论项目进度[微笑]").arg(i)},
            {"client_msg_id", QStringLiteral("h%1").arg(i)}, {"log_status", mine ? 6 : 2}});
    }
    // A failed QVERIFY returns only from this helper: the test that called it is marked failed but
    // runs on.
    QVERIFY(dvz::Test::Inject("receive_msgs", QJsonObject {{"msgs", msgs}}));
}

// Ids of the rows without the load-more cell. The typing cell is not filtered out, so it would be
// listed while shown.
QStringList messageIds(const SessionForm *form)
{
    QStringList ids;
    for (const std::string &id : form->GetRowIds()) {
        if (id != SessionForm::kLoadMoreCell)
            ids << QString::fromStdString(id);
    }
    return ids;
}

// The end is not included: historyIds(25, 45) gives h25 to h44, 20 ids.
QStringList historyIds(int from, int to)
{
    QStringList ids;
    for (int i = from; i < to; ++i)
        ids << QStringLiteral("h%1").arg(i);
    return ids;
}

dvz::IMMessage peerText(const std::string &id, qint64 time, int type = dvz::kDVZMsgTypeText)
{
    dvz::IMMessage msg = chatMessage(id, type, false, "你好");
    msg.timetag = time;
    return msg;
}

// The arguments of the latest send as the simulated service recorded them, or an empty object when
// nothing was sent. Call it right after SendText, before another send takes its place.
QJsonObject lastSent()
{
    const QJsonArray calls = dvz::Test::Calls("dvz_talk_send_msg");
    return calls.isEmpty() ? QJsonObject() : calls.last().toObject();
}

} // namespace

// Each test starts with a new fixture and the user 1001 logged in, and opens the window of 1002 or
// of team 9001. SetTime moves the service clock, SetNextResult chooses an answer, and settle lets
// the answers arrive before the window is checked.
class TestSessionForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void historyPagesOf20KeepTheViewInPlace();
    void sentMessagesCarryTheirPushPayloadAndMentions_data();
    void sentMessagesCarryTheirPushPayloadAndMentions();
    void acknowledgementSetsTheSendState_data();
    void acknowledgementSetsTheSendState();
    void incomingMessageJoinsTheOpenWindowAndTheReceiptFollows();
    void peerReceiptsMoveTheSingleReadMark();
    void recallsLeaveANoticeWhereTheMessageWas();
    void timeLabelsAndRepeats_data();
    void timeLabelsAndRepeats();
    void typingCellGoesAfterTheLastNotice();
    void receivedMessageParsesItsAttachmentOnce_data();
    void receivedMessageParsesItsAttachmentOnce();
    void postedMessagesKeepTheirOrderAndStopWithTheWindow();
    void chatScreenshot();

private:
    SessionForm *open(const std::string &session = "1002", int type = 0);
    std::unique_ptr<ImFixture> m_im;
};

void TestSessionForm::initTestCase()
{
    dvz_comp::InstallImServices();
    dvz_comp::LoadEmojiCatalogue();
}

void TestSessionForm::init()
{
    m_im = std::make_unique<ImFixture>();
    dvz_comp::TalkCallback::Install();
    QVERIFY(m_im->login("1001"));
    // The peer answers only where a test asks for it.
    dvz::Test::Seed(
        QJsonObject {{"peers", QJsonArray {QJsonObject {{"accid", "1002"}, {"replies", false}}}}});
    // The delay is shared by all windows and one test changes it, so it is set back to 7 seconds
    // here before each test.
    SessionForm::TypingDelayMicros() = 7000000;
}

void TestSessionForm::cleanup()
{
    // The sessions that the tests open. A test that opens another one has to add it, or its window
    // is not closed before the fixture goes.
    for (const char *id : {"1002", "9001"}) {
        if (SessionForm *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox(id))
            form->Close(1);
    }
    // Closing may finish later, in the event loop. The window has to be gone before the fixture it
    // works on is reset.
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    m_im.reset();
}

// Opens a window and brings it to the front, since a receipt goes at once when the window is
// there; settle then lets the first history page arrive. Gives null when no window was opened,
// which the caller has to check.
SessionForm *TestSessionForm::open(const std::string &session, int type)
{
    SessionForm *form = dvz_comp::SessionManager::GetInstance()->OpenSessionBox(session, type);
    if (form) {
        form->GetHWND()->activateWindow();
        m_im->sdk().settle();
    }
    return form;
}

void TestSessionForm::historyPagesOf20KeepTheViewInPlace()
{
    seedChat(45);
    QVERIFY(m_im->sdk().settle());
    SessionForm *form = open();
    QVERIFY(form);
    QCOMPARE(messageIds(form), historyIds(25, 45));
    QCOMPARE(form->GetRowIds().front(), std::string(SessionForm::kLoadMoreCell));
    ui::ListBox *list = form->GetMsgList();
    QVERIFY(list->IsAtEnd());
    QVERIFY(form->GetLoadMoreButton()->IsEnabled());
    QCOMPARE(form->GetEarliestTime(), kStart + 25 * 60000LL);
    // The first page receipts the newest peer message at once.
    QTRY_COMPARE(dvz::Test::Calls("dvz_msglog_send_receipt_async").size(), 1);
    // h43, not h44: the newest message is the user's own (44 % 3 is 2), and the receipt is for one
    // of the peer's.
    QCOMPARE(
        dvz::Test::Calls("dvz_msglog_send_receipt_async").at(0).toObject().value("client_msg_id").toString(),
        QStringLiteral("h43"));

    // Reading the middle: an older page goes above, what is in view stays.
    list->SetScrollPos(list->GetScrollRange() / 2);
    // Row 0 is the load-more cell and row 1 is h25, the oldest of the first page.
    const int watched = 1 + 10; // row of h35
    ui::Control *row = list->GetItemIfMade(watched);
    QVERIFY(row);
    QCOMPARE(row->GetQName(), QStringLiteral("h35"));
    const int top = row->geometry().top();
    form->QueryHistoryMsgs(false);
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(messageIds(form), historyIds(5, 45));
    // Twenty rows came in above, so h35 moved from row 11 to row 31 and is looked up again.
    row = list->GetItemIfMade(1 + 30);
    QVERIFY(row);
    QCOMPARE(row->GetQName(), QStringLiteral("h35"));
    // h35 stands 50 lower than before, not lower by the height of twenty rows: the scroll position
    // has to follow the rows put in above.
    QCOMPARE(row->geometry().top(), top + 50);
    QVERIFY(form->GetLoadMoreButton()->IsEnabled());

    // The last 5, and the button says everything is shown.
    form->QueryHistoryMsgs(false);
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(messageIds(form), historyIds(0, 45));
    // The load-more cell is the top row; the list goes there before its button is asked for again.
    list->ScrollHome();
    ui::Control *button = form->GetLoadMoreButton();
    QVERIFY(button);
    QVERIFY(!button->IsEnabled());
    QCOMPARE(QString::fromStdU16String(button->GetText()), QStringLiteral("已显示全部历史消息"));
    // The oldest message of each page has its time.
    QVERIFY(form->FindMsg("h0")->showTime);
    // h5 was the top of the second page and keeps its label after h4 arrived one minute before it.
    // h6 follows h5 by a minute, below the five minutes that bring a label.
    QVERIFY(form->FindMsg("h5")->showTime);
    QVERIFY(!form->FindMsg("h6")->showTime);
}

void TestSessionForm::sentMessagesCarryTheirPushPayloadAndMentions_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QStringList>("forced");
    // The id is a number in the payload while the type is text, and the comparison is strict about
    // it: 1001 is not "1001".
    const auto payload = [](const QJsonValue &id, const char *type) {
        return QJsonObject {{"msg", QJsonObject {{"accId", id}, {"type", type}}}};
    };
    // One-to-one, the payload names the sender, 1001; in a team it names the team, 9001.
    QTest::newRow("one-to-one") << "1002" << 0 << "下午三点开会" << payload(1001, "101") << QStringList();
    // A mention counts when a blank follows the name: 李娜 is then found in the list given to
    // SetAtMembers, which leads to 1002.
    QTest::newRow("team, mention followed by a blank")
        << "9001" << 1 << "@李娜 请看一下" << payload(9001, "102") << QStringList {"1002"};
    // Nothing follows the name here, so it stays plain text and nobody is forced.
    QTest::newRow("team, mention at the very end")
        << "9001" << 1 << "请看一下 @李娜" << payload(9001, "102") << QStringList();
}

void TestSessionForm::sentMessagesCarryTheirPushPayloadAndMentions()
{
    QFETCH(QString, session);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QJsonObject, payload);
    QFETCH(QStringList, forced);
    SessionForm *form = open(session.toStdString(), type);
    QVERIFY(form);
    form->SetAtMembers({{"李娜", "1002"}});
    form->SendText(text.toStdString());
    const QJsonObject sent = lastSent();
    QCOMPARE(sent.value("msg_body").toString(), text);
    QCOMPARE(sent.value("to_accid").toString(), session);
    QCOMPARE(sent.value("from_id").toString(), QStringLiteral("1001"));
    QCOMPARE(sent.value("push_payload").toObject(), payload);
    QStringList pushed;
    for (const QJsonValue &id : sent.value("force_push_list").toArray())
        pushed << id.toString();
    QCOMPARE(pushed, forced);
    QCOMPARE(sent.value("is_force_push").toBool(), !forced.isEmpty());
    // Shown at once, sending, on the right.
    const std::string id = sent.value("client_msg_id").toString().toStdString();
    QVERIFY(form->FindMsg(id));
    // Has to be read before settle, which lets the acknowledgement in and turns the state to sent.
    QCOMPARE(form->FindMsg(id)->msg.status, int(dvz::kDVZMsgLogStatusSending));
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(form->FindMsg(id)->msg.status, int(dvz::kDVZMsgLogStatusSent));
}

void TestSessionForm::acknowledgementSetsTheSendState_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("status");
    QTest::newRow("200 sent") << 200 << int(dvz::kDVZMsgLogStatusSent);
    QTest::newRow("10404 failed") << 10404 << int(dvz::kDVZMsgLogStatusSendFailed);
    QTest::newRow("10200 cancelled") << 10200 << int(dvz::kDVZMsgLogStatusSendCancel);
    // Stands for the codes with no state of their own; they count as failed, like 10404.
    QTest::newRow("other failed") << 500 << int(dvz::kDVZMsgLogStatusSendFailed);
}

void TestSessionForm::acknowledgementSetsTheSendState()
{
    QFETCH(int, code);
    QFETCH(int, status);
    SessionForm *form = open();
    QVERIFY(form);
    dvz::Test::SetTime(kStart + 123456);
    dvz::Test::SetNextResult("dvz_talk_send_msg", code);
    form->SendText("晚上见");
    const std::string id = lastSent().value("client_msg_id").toString().toStdString();
    QVERIFY(m_im->sdk().settle());
    const dvz_comp::MsgRowData *row = form->FindMsg(id);
    QVERIFY(row);
    QCOMPARE(row->msg.status, status);
    // The bubble shows the state of its row.
    auto *bubble = dynamic_cast<dvz_comp::MsgBubbleItem *>(
        form->GetMsgList()->GetItemAt(int(form->GetRowIds().size()) - 1));
    // The sent message is the newest, so its bubble is the last row; the index comes from
    // GetRowIds, which counts the load-more cell too.
    QVERIFY(bubble);
    QCOMPARE(bubble->GetMessage().status, status);
    // On success the row takes the time of the service, here 123456 ms after kStart.
    if (code == 200)
        QCOMPARE(row->msg.timetag, kStart + 123456);
}

void TestSessionForm::incomingMessageJoinsTheOpenWindowAndTheReceiptFollows()
{
    SessionForm *form = open();
    QVERIFY(form);
    // The receipt below goes at once only for a window in front, and activation comes from the
    // window system with a delay.
    QTRY_VERIFY(form->GetHWND()->isActiveWindow());
    QVERIFY(dvz::Test::Inject("receive_msg",
        QJsonObject {{"to_type", 0}, {"from_id", "1002"}, {"time", kStart}, {"msg_type", 0},
            {"msg_body", "在吗？"}, {"client_msg_id", "in1"}}));
    QVERIFY(m_im->sdk().settle());
    QTRY_VERIFY(form->FindMsg("in1"));
    QVERIFY(form->FindMsg("in1")->showTime);
    // In front and at the end: the receipt goes at once.
    QTRY_COMPARE(dvz::Test::Calls("dvz_msglog_send_receipt_async").size(), 1);
    QVERIFY(!form->IsReceiptPending());
    // A message of another session opens nothing and stays out of this window.
    QVERIFY(dvz::Test::Inject("receive_msg",
        QJsonObject {{"to_type", 0}, {"from_id", "1003"}, {"time", kStart + 1000}, {"msg_type", 0},
            {"msg_body", "别的会话"}, {"client_msg_id", "other1"}}));
    QVERIFY(m_im->sdk().settle());
    // Gives a message shown by mistake the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(!form->FindMsg("other1"));
    QVERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1003"));
    // Scrolled away from the end: the receipt waits.
    for (int i = 0; i < 30; ++i)
        form->ShowMsg(peerText("more" + std::to_string(i), kStart + 2000 + i), false);
    form->GetMsgList()->ScrollHome();
    form->ShowMsg(peerText("late", kStart + 90000), false);
    // The message is in the list, but the end is out of view, so the window only notes that a
    // receipt is owed.
    QVERIFY(form->IsReceiptPending());
    form->GetMsgList()->EndDown();
    form->SendReceipt(false);
    QVERIFY(!form->IsReceiptPending());
    QVERIFY(m_im->sdk().settle());
    // The receipt names the newest peer message, late, not the first one that waited.
    QCOMPARE(
        dvz::Test::Calls("dvz_msglog_send_receipt_async").last().toObject().value("client_msg_id").toString(),
        QStringLiteral("late"));
}

void TestSessionForm::peerReceiptsMoveTheSingleReadMark()
{
    SessionForm *form = open();
    QVERIFY(form);
    dvz::Test::SetTime(kStart);
    form->SendText("第一条");
    const QString first = lastSent().value("client_msg_id").toString();
    // The service stamps a message when it takes it: let it take the first
    // one before its clock moves on.
    QVERIFY(m_im->sdk().settle());
    dvz::Test::SetTime(kStart + 60000);
    form->SendText("第二条");
    const QString second = lastSent().value("client_msg_id").toString();
    QVERIFY(m_im->sdk().settle());
    QVERIFY(form->GetReadMarkId().empty());
    QVERIFY(dvz::Test::Inject("receipt", QJsonObject {{"session_id", "1002"}, {"time", kStart}}));
    QVERIFY(m_im->sdk().settle());
    // A receipt covers own messages up to and including its time. kStart equals the time of the
    // first, and the second is a minute later, so the first gets the mark.
    QCOMPARE(QString::fromStdString(form->GetReadMarkId()), first);
    QVERIFY(form->FindMsg(first.toStdString())->readMark);
    QVERIFY(dvz::Test::Inject("receipt", QJsonObject {{"session_id", "1002"}, {"time", kStart + 60000}}));
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(QString::fromStdString(form->GetReadMarkId()), second);
    // Only the newest message that was read carries the mark, so it leaves the first as the second
    // takes it.
    QVERIFY(!form->FindMsg(first.toStdString())->readMark);
    QVERIFY(form->FindMsg(second.toStdString())->readMark);
    // Removing the marked message gives the mark to the older own one.
    QVERIFY(form->RemoveMsgItem(second.toStdString()) >= 0);
    QCOMPARE(QString::fromStdString(form->GetReadMarkId()), first);
    QVERIFY(form->FindMsg(first.toStdString())->readMark);
}

void TestSessionForm::recallsLeaveANoticeWhereTheMessageWas()
{
    SessionForm *form = open();
    QVERIFY(form);
    form->ShowMsg(peerText("p1", kStart), false);
    form->ShowMsg(peerText("p2", kStart + 60000), false);
    form->ShowMsg(peerText("p3", kStart + 120000), false);
    // The peer recalls p2 (the service knows it from the window's own log).
    dvz::RecallMsgNotify notify;
    notify.from_id = "1002";
    notify.to_id = "1001";
    notify.msg_id = "p2";
    notify.msglog_timetag = kStart + 60000;
    dvz_comp::TalkCallback::OnRecallMsgs(200, {notify});
    QVERIFY(m_im->sdk().settle());
    // p2 goes and the notice comes, so the count stays 3, and the notice takes the place between
    // p1 and p3, not the end.
    QTRY_COMPARE(messageIds(form).size(), 3);
    const QStringList ids = messageIds(form);
    QCOMPARE(ids.at(0), QStringLiteral("p1"));
    QCOMPARE(ids.at(2), QStringLiteral("p3"));
    const dvz_comp::MsgRowData *notice = form->FindMsg(ids.at(1).toStdString());
    QVERIFY(notice);
    QCOMPARE(QString::fromStdString(notice->msg.content), QStringLiteral("对方撤回了一条消息"));
    // Reported twice (the call and the handler): one notice only.
    dvz_comp::TalkCallback::OnRecallMsgs(200, {notify});
    QVERIFY(m_im->sdk().settle());
    QCOMPARE(messageIds(form).size(), 3);
    // The user's own recall, through the bubble's menu command.
    dvz::Test::SetTime(kStart + 180000);
    form->SendText("说错了");
    const std::string own = lastSent().value("client_msg_id").toString().toStdString();
    QVERIFY(m_im->sdk().settle());
    auto *bubble = dynamic_cast<dvz_comp::MsgBubbleItem *>(
        form->GetMsgList()->GetItemAt(int(form->GetRowIds().size()) - 1));
    QVERIFY(bubble);
    bubble->RaiseAction(dvz_comp::kBubbleRecall);
    QVERIFY(m_im->sdk().settle());
    QTRY_VERIFY(!form->FindMsg(own));
    QCOMPARE(dvz::Test::Calls("dvz_talk_recall_msg").size(), 1);
    QCOMPARE(dvz::Test::Calls("dvz_talk_recall_msg").at(0).toObject().value("notify").toString(), QString());
    // The notice is the last row, as the message was. The wording depends on who recalled: 我 for
    // the user, 对方 for the peer.
    QTRY_COMPARE(QString::fromStdString(form->FindMsg(form->GetRowIds().back())->msg.content),
        QStringLiteral("我撤回了一条消息"));
    QCOMPARE(form->GetRecallNotifyText("1001", ""), std::u16string(u"我撤回了一条消息"));
}

void TestSessionForm::timeLabelsAndRepeats_data()
{
    QTest::addColumn<qint64>("gap");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("label");
    // A new label needs a gap of five minutes, 300000 ms, counted inclusively: one millisecond
    // less gives none.
    QTest::newRow("299999 ms later") << qint64(299999) << int(dvz::kDVZMsgTypeText) << false;
    QTest::newRow("300000 ms later") << qint64(300000) << int(dvz::kDVZMsgTypeText) << true;
    QTest::newRow("picture 300000 ms later") << qint64(300000) << int(dvz::kDVZMsgTypeImage) << true;
}

void TestSessionForm::timeLabelsAndRepeats()
{
    QFETCH(qint64, gap);
    QFETCH(int, type);
    QFETCH(bool, label);
    SessionForm *form = open();
    QVERIFY(form);
    form->ShowMsg(peerText("a", kStart), false);
    QVERIFY(form->FindMsg("a")->showTime);
    // A tip in between moves nothing.
    form->ShowMsg(peerText("tip", kStart + gap - 1, dvz::kDVZMsgTypeTips), false);
    form->ShowMsg(peerText("b", kStart + gap, type), false);
    QCOMPARE(form->FindMsg("b")->showTime, label);
    // Repeats are refused, also of a tip; the list keeps one row each.
    QVERIFY(!form->AddMsgBubble(peerText("b", kStart + gap), false, false));
    form->ShowMsg(peerText("tip", kStart + gap), false);
    QCOMPARE(messageIds(form), (QStringList {"a", "tip", "b"}));
}

void TestSessionForm::typingCellGoesAfterTheLastNotice()
{
    SessionForm *form = open();
    QVERIFY(form);
    // 50 ms instead of 7 s, so that the test can see the cell go by itself.
    SessionForm::TypingDelayMicros() = 50000;
    dvz::IMMessage typing = peerText("t", kStart, dvz::kDVZMsgTypeCustom);
    typing.attach = R"({"id":"1"})";
    form->ShowMsg(peerText("n", kStart, dvz::kDVZMsgTypeTips), false);
    form->OnCustomNotification(typing);
    form->OnCustomNotification(typing);
    QVERIFY(form->IsTypingShown());
    // One typing cell, a writing bubble, last in the list.
    const std::vector<std::string> shown = form->GetRowIds();
    QCOMPARE(shown.back(), std::string(SessionForm::kWritingCell));
    QCOMPARE(std::count(shown.begin(), shown.end(), std::string(SessionForm::kWritingCell)), 1);
    auto *cell
        = dynamic_cast<dvz_comp::MsgBubbleWriting *>(form->GetMsgList()->GetItemAt(int(shown.size()) - 1));
    QVERIFY(cell);
    QCOMPARE(cell->objectName(), QStringLiteral("CELL_WRITING"));
    QTRY_VERIFY(!form->IsTypingShown());
    QCOMPARE(messageIds(form), QStringList {"n"});
    // The list and the row ids have to lose the cell together, or row numbers would no longer
    // match.
    QCOMPARE(form->GetMsgList()->GetCount(), int(form->GetRowIds().size()));
    // A shown message takes it away at once.
    SessionForm::TypingDelayMicros() = 60000000;
    form->OnCustomNotification(typing);
    QVERIFY(form->IsTypingShown());
    form->ShowMsg(peerText("m", kStart), false);
    QVERIFY(!form->IsTypingShown());
    QCOMPARE(messageIds(form), (QStringList {"n", "m"}));
    // The id as a number, not as the text "1", is not a typing notice.
    typing.attach = R"({"id":1})";
    form->OnCustomNotification(typing);
    QVERIFY(!form->IsTypingShown());
}

void TestSessionForm::receivedMessageParsesItsAttachmentOnce_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("attach");
    QTest::addColumn<bool>("shownAsNotice");
    // A text message by type: its attachment is what makes it a notice.
    QTest::newRow("recall notice") << int(dvz::kDVZMsgTypeText)
                                   << R"({"comment":"is_recall_notification","notify_from":"1002"})" << true;
    QTest::newRow("call notification")
        << int(dvz::kDVZMsgTypeNotification) << R"({"id":101,"data":{"calltype":1,"time":30}})" << false;
    QTest::newRow("whiteboard notice")
        << int(dvz::kDVZMsgTypeCustom) << R"({"type":4,"data":{"flag":1}})" << true;
    // Same type as the row above; only flag, 0 instead of 1, keeps it from being a notice.
    QTest::newRow("whiteboard text") << int(dvz::kDVZMsgTypeCustom) << R"({"type":4,"data":{"flag":0}})"
                                     << false;
    QTest::newRow("picture") << int(dvz::kDVZMsgTypeImage)
                             << R"({"name":"a.png","md5":"0cc175b9c0f1b6a831c399e269772661","w":20,"h":10})"
                             << false;
}

// The cell kind, the notice and call tests, the time test and the file
// fields of one received message read its attachment from one parse.
void TestSessionForm::receivedMessageParsesItsAttachmentOnce()
{
    QFETCH(int, type);
    QFETCH(QString, attach);
    QFETCH(bool, shownAsNotice);
    SessionForm *form = open();
    QVERIFY(form);
    dvz::IMMessage msg = peerText("p", kStart, type);
    msg.attach = attach.toStdString();
    // The counter runs on from test to test, so only the difference says what this message cost.
    const uint64_t before = dvz_comp::AttachParseCount();
    form->ShowMsg(msg, false);
    // Checked before ShowsNoticeCell is called below, so that whatever that call parses is not
    // counted.
    QCOMPARE(dvz_comp::AttachParseCount() - before, uint64_t(1));
    QCOMPARE(messageIds(form), QStringList {"p"});
    QCOMPARE(dvz_comp::ShowsNoticeCell(msg), shownAsNotice);
}

void TestSessionForm::postedMessagesKeepTheirOrderAndStopWithTheWindow()
{
    SessionForm *form = open();
    QVERIFY(form);
    // Four threads post ten each; every thread's messages keep their order.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The threads use only PostShowMsg, and they are joined before the window is closed, so
        // the pointer stays valid for them.
        threads.emplace_back([form, t] {
            for (int i = 0; i < 10; ++i)
                form->PostShowMsg(
                    peerText("t" + std::to_string(t) + "_" + std::to_string(i), kStart + i), false);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QTRY_COMPARE(messageIds(form).size(), 40);
    const QStringList ids = messageIds(form);
    for (int t = 0; t < 4; ++t) {
        // Messages of different threads may mix; within one thread the numbers must rise.
        int last = -1;
        for (int i = 0; i < ids.size(); ++i) {
            if (!ids[i].startsWith(QStringLiteral("t%1_").arg(t)))
                continue;
            const int n = ids[i].section('_', 1).toInt();
            QVERIFY(n > last);
            last = n;
        }
        // Rising numbers that end at 9 allow at most ten rows a thread; with 40 in all, none is
        // missing.
        QCOMPARE(last, 9);
    }
    // Posted, then the window goes: nothing runs.
    form->PostShowMsg(peerText("after", kStart), false);
    // QPointer turns null when the window is destroyed; form must not be used after that.
    QPointer<QWidget> window(form->GetHWND());
    form->Close(1);
    QTRY_VERIFY(!window);
    // A message still posted would run now, against a window that is gone.
    QCoreApplication::processEvents();
    QVERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
}

void TestSessionForm::chatScreenshot()
{
    seedChat(45);
    QVERIFY(m_im->sdk().settle());
    SessionForm *form = open();
    QVERIFY(form);
    // Two minutes after h44, so it is the last row.
    form->ShowMsg(peerText("shot", kStart + 46 * 60000LL), false);
    form->GetMsgList()->EndDown();
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_session_form")));
}

ORV_TEST_CLASS(TestSessionForm);
#include "tst_sessionform.moc"
