// The friend requests: each state's button, the refuse button under
// "接受", the chooser without the stranger group, an accept that the
// service confirmed, and the clearing that follows the service's answer.
#include "contactsfixture.h"

#include <contacts/page/caddfriendto.h>
#include <contacts/page/cfriendrequestitemwidget.h>
#include <contacts/page/cfriendrequestwidget.h>
#include <data/im/cmessagedb.h>
#include <support/testregistry.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>

using namespace contactstest;

namespace {

// Builds one request record as the service would list it. The "content" field is "我是" plus the
// first three characters of the text, so an empty text still leaves "我是" there. No nicknames are
// set; tests that need them insert fromNick and toNick themselves.
QVariantMap request(
    qint64 id, qint64 from, qint64 to, int operation, const QString &time, const QString &text)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("fromId"), from}, {QStringLiteral("toId"), to},
        {QStringLiteral("message"), text}, {QStringLiteral("content"), QStringLiteral("我是") + text.left(3)},
        {QStringLiteral("sendTime"), time}, {QStringLiteral("operation"), operation}};
}

// Two requests sent to the user (operations 0 and 1) and one of the user's own (operation 4). The
// send times are one day apart and do not follow the ids: 9003 is the newest, then 9001, then
// 9002, which lets a test tell sorting by time from sorting by id.
QVariantList threeRequests()
{
    return {request(9001, 2006, kUserId, 0, QStringLiteral("1765843200000"),
                QStringLiteral("杜晓燕申请添加你为好友")),
        request(9002, 2007, kUserId, 1, QStringLiteral("1765756800000"),
            QStringLiteral("沈若曦申请添加你为好友")),
        request(
            9003, kUserId, 2008, 4, QStringLiteral("1765929600000"), QStringLiteral("等待吴静怡通过验证"))};
}

// Returns the first visible top-level widget of type T, or nullptr. Hidden ones are passed over,
// so a dialog that was closed but still exists does not count. It looks only once; a caller that
// expects the dialog later must poll.
template <class T>
T *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs its namesake once per row, with init
// and cleanup around each row. CMessageDB is a singleton, so the requests loaded in a row are seen
// by every page built in that row.
class TestFriendRequestWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theButtonFollowsTheRequestState_data();
    void theButtonFollowsTheRequestState();
    void refuseShowsBelowAcceptAndActsAtOnce();
    void cardsNameThePersonAboveWhatHeAsks_data();
    void cardsNameThePersonAboveWhatHeAsks();
    void theChooserDropsOnlyTheStrangerGroup_data();
    void theChooserDropsOnlyTheStrangerGroup();
    void aConfirmedAcceptTurnsTheCardToChat();
    void anAcceptElsewhereLeavesThePageAlone();
    void clearingFollowsTheServicesAnswer_data();
    void clearingFollowsTheServicesAnswer();
    void noRequestsShowTheEmptyPageAndClearSendsNothing();
    void aListThatDoesNotComeEndsTheWait_data();
    void aListThatDoesNotComeEndsTheWait();

private:
    bool loadRequests(const QVariantList &requests = threeRequests());
    ServiceData m_data;
};

void TestFriendRequestWidget::init()
{
    QVERIFY(m_data.start());
}

// Runs after a failed check too, when the test has returned early with a dialog still open.
// Without it openDialog could find the dialog of an earlier row.
void TestFriendRequestWidget::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(widget) && widget->isVisible())
            widget->close();
    }
}

// Puts the list into CMessageDB through the same request the client makes. The answer must be set
// before GetMessages asks for it. Returns false if the signal does not come within the spy's
// default time.
bool TestFriendRequestWidget::loadRequests(const QVariantList &requests)
{
    m_data.service.answer(kRequestsPath, servicetest::ServiceFixture::json(requests));
    QSignalSpy spy(CMessageDB::instance(), &CMessageDB::signal_getfriendrequestmessage);
    CMessageDB::instance()->GetMessages(2, false);
    // wait() counts only a signal that arrives while it runs, so this relies on the answer being
    // delivered from the event loop and not inside GetMessages.
    return spy.wait();
}

// States 1 and 5, and likewise 2 and 6, differ in which side answered but must look the same on
// the card. Only 0, 1 and 5 leave the button usable.
void TestFriendRequestWidget::theButtonFollowsTheRequestState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("waiting for the user") << 0 << QStringLiteral("接受") << true;
    QTest::newRow("accepted") << 1 << QStringLiteral("会话") << true;
    QTest::newRow("accepted by the other side") << 5 << QStringLiteral("会话") << true;
    QTest::newRow("refused") << 2 << QStringLiteral("已拒绝") << false;
    QTest::newRow("refused by the other side") << 6 << QStringLiteral("已拒绝") << false;
    QTest::newRow("the user's own") << 4 << QStringLiteral("等待通过") << false;
}

void TestFriendRequestWidget::theButtonFollowsTheRequestState()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    CFriendRequestItemWidget card;
    // The card is tested alone, with its id and state set directly, so no request has to be loaded
    // and no page is involved.
    card.setRequestId(77);
    card.setRequestState(state);
    // A child of a window that is not shown reports isVisible() as false, so the refuse button
    // could not be checked without this.
    card.show();
    QCOMPARE(card.applyButton()->text(), text);
    QCOMPARE(card.applyButton()->isEnabled(), enabled);
    // The refuse button appears on hovering. The event is sent directly, which works without a
    // real cursor and is handled before sendEvent returns.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(card.applyButton(), &enter);
    QCOMPARE(card.refuseButton()->isVisible(), state == 0);
    QSignalSpy clicked(&card, &CFriendRequestItemWidget::signal_controlclicked);
    // click() does nothing on a disabled button, so the signal is expected only for the enabled
    // states. Its second argument must carry the state, by which a receiver can tell an accept (0)
    // from a chat (1 or 5).
    if (enabled) {
        card.applyButton()->click();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(1).toInt(), state);
    }
}

// The name is the other person's: fromNick for a request to the user, toNick for the user's own.
// The words are the message, not the content: in the first row the content would read "我是你好，"
// while the full message is expected.
void TestFriendRequestWidget::cardsNameThePersonAboveWhatHeAsks_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("words");
    QVariantMap incoming = request(
        9101, 2006, kUserId, 0, QStringLiteral("1765843200000"), QStringLiteral("你好，我是市场部的杜晓燕"));
    incoming.insert(QStringLiteral("fromNick"), QStringLiteral("杜晓燕"));
    QTest::newRow("asked by someone")
        << incoming << QStringLiteral("杜晓燕") << QStringLiteral("申请添加你为好友")
        << QStringLiteral("你好，我是市场部的杜晓燕");
    QVariantMap own
        = request(9102, kUserId, 2008, 4, QStringLiteral("1765929600000"), QStringLiteral("我是陈思远"));
    own.insert(QStringLiteral("fromNick"), QStringLiteral("陈思远"));
    // Both nicknames are present, and fromNick is the user's own name. A card that took fromNick
    // regardless of direction would show "陈思远" and fail here.
    own.insert(QStringLiteral("toNick"), QStringLiteral("吴静怡"));
    QTest::newRow("the user's own") << own << QStringLiteral("吴静怡") << QStringLiteral("请求添加对方为好友")
                                    << QStringLiteral("我是陈思远");
    // The user's own, answered since: still the other person.
    QVariantMap answered
        = request(9104, kUserId, 2008, 5, QStringLiteral("1765929600000"), QStringLiteral("我是陈思远"));
    answered.insert(QStringLiteral("fromNick"), QStringLiteral("陈思远"));
    answered.insert(QStringLiteral("toNick"), QStringLiteral("吴静怡"));
    QTest::newRow("the user's own, accepted")
        << answered << QStringLiteral("吴静怡") << QStringLiteral("请求添加对方为好友")
        << QStringLiteral("我是陈思远");
    // With no nickname the name falls back to the sender's id, 2099. With an empty message the
    // words fall back to the content, which is "我是" alone because left(3) of an empty text adds
    // nothing.
    QVariantMap unnamed = request(9103, 2099, kUserId, 0, QStringLiteral("1765843200000"), QString());
    QTest::newRow("nobody known, no words")
        << unnamed << QStringLiteral("2099") << QStringLiteral("申请添加你为好友") << QStringLiteral("我是");
}

void TestFriendRequestWidget::cardsNameThePersonAboveWhatHeAsks()
{
    QFETCH(QVariantMap, record);
    QVERIFY(loadRequests({record}));
    CFriendRequestWidget page;
    page.resize(700, 600);
    page.show();
    CFriendRequestItemWidget *card = page.card(record.value(QStringLiteral("id")).toLongLong());
    QVERIFY(card);
    // Reads a label as the user could: a missing or hidden label gives an empty string, and a
    // tooltip is preferred to the text because a label that cuts its text keeps the full one in
    // the tooltip. The comparison therefore does not depend on the font or the card's width.
    const auto shown = [card](const char *object) {
        auto *label = card->findChild<QLabel *>(QLatin1String(object));
        return !label || label->isHidden() ? QString()
            : label->toolTip().isEmpty()   ? label->text()
                                           : label->toolTip();
    };
    QTEST(shown("labelName"), "name");
    QTEST(shown("labelMessage"), "line");
    QTEST(shown("tipMessage"), "words");
}

void TestFriendRequestWidget::refuseShowsBelowAcceptAndActsAtOnce()
{
    QVERIFY(loadRequests());
    CFriendRequestWidget page;
    page.resize(700, 600);
    page.show();
    CFriendRequestItemWidget *card = page.card(9001);
    QVERIFY(card);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(card->applyButton(), &enter);
    QVERIFY(card->refuseButton()->isVisible());
    // The two buttons may have different parents, so the accept button's corner is mapped into the
    // card's coordinates first. The refuse button must share its left edge and start where it
    // ends: with a top at 20 and a height of 30, y must be 50.
    QCOMPARE(card->refuseButton()->x(), card->applyButton()->mapTo(card, QPoint(0, 0)).x());
    QCOMPARE(card->refuseButton()->y(),
        card->applyButton()->mapTo(card, QPoint(0, 0)).y() + card->applyButton()->height());
    card->refuseButton()->click();
    // No events are processed between the click and these checks, so the card must change at once,
    // before the service has answered.
    QCOMPARE(card->applyButton()->text(), QStringLiteral("已拒绝"));
    QVERIFY(!card->applyButton()->isEnabled());
    QVERIFY(!card->refuseButton()->isVisible());
    // The answer leaves at the page's next paint.
    const auto answers = m_data.service.requestsTo(kAnswerPath);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(servicetest::headerText(answers.at(0), "applyId"), QStringLiteral("9001"));
    // A refusal is sent as agree "0"; the accept test below expects "1" under the same path.
    QCOMPARE(servicetest::headerText(answers.at(0), "agree"), QStringLiteral("0"));
}

// "chosen" is the group that the OK button reports when no row was clicked. In each case it is the
// first row shown: 11, 12 and 13.
void TestFriendRequestWidget::theChooserDropsOnlyTheStrangerGroup_data()
{
    QTest::addColumn<QVariantList>("groups");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<qint64>("chosen");
    QTest::newRow("with a stranger group")
        << addressBook()
        << QStringList {QStringLiteral("我的好友"), QStringLiteral("同事"), QStringLiteral("合作伙伴")}
        << qint64(11);
    QTest::newRow("without 我的好友 nor strangers")
        << QVariantList {group(12, QStringLiteral("同事"), 1, {}),
               group(14, QStringLiteral("合作伙伴"), 1, {})}
        << QStringList {QStringLiteral("同事"), QStringLiteral("合作伙伴")} << qint64(12);
    // The only group is of the stranger type (3), yet it has to stay; dropping it would leave the
    // chooser with nothing to pick.
    QTest::newRow("one group only") << QVariantList {group(13, QStringLiteral("陌生人"), 3, {})}
                                    << QStringList {QStringLiteral("陌生人")} << qint64(13);
}

void TestFriendRequestWidget::theChooserDropsOnlyTheStrangerGroup()
{
    QFETCH(QVariantList, groups);
    QFETCH(QStringList, rows);
    QFETCH(qint64, chosen);
    QVERIFY(m_data.loadContacts(groups));
    CAddFriendTo chooser;
    chooser.setLastRowShown(false);
    QStringList shown;
    // The row texts are trimmed because only the group names and their order matter here, not
    // padding around them.
    for (int i = 0; i < chooser.model()->rowCount(); ++i)
        shown << chooser.model()->item(i)->text().trimmed();
    QCOMPARE(shown, rows);
    QSignalSpy ok(&chooser, &CAddFriendTo::signal_okclicked);
    // No row is clicked before this, so the signal carries the chooser's own default choice.
    chooser.on_btnOk_clicked();
    QCOMPARE(ok.at(0).at(0).toLongLong(), chosen);
}

void TestFriendRequestWidget::aConfirmedAcceptTurnsTheCardToChat()
{
    QVERIFY(m_data.loadContacts());
    QVERIFY(loadRequests());
    CFriendRequestWidget page;
    page.resize(700, 600);
    page.show();
    // Newest first by send time: 1765929600000 (9003), 1765843200000 (9001), 1765756800000 (9002).
    QCOMPARE(page.cardOrder(), (QList<qint64> {9003, 9001, 9002}));
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("contacts_friend_requests")));
    page.card(9001)->applyButton()->click();
    CAddFriendTo *chooser = nullptr;
    // The click on the card returns while the chooser is still open, and the chooser may appear a
    // little later, so it is polled for and then driven from here.
    QTRY_VERIFY((chooser = openDialog<CAddFriendTo>()));
    // The service files the new friend into the chosen group.
    m_data.service.answer(kAnswerPath,
        servicetest::ServiceFixture::json(group(12, QStringLiteral("同事"), 1,
            {person(2004, QStringLiteral("陈思远")), person(2006, QStringLiteral("杜晓燕"))})));
    // Connected before OK is pressed, since the page emits this signal once the service has
    // confirmed the accept.
    QSignalSpy chat(&page, &CFriendRequestWidget::signal_switchtochatwindow);
    // Row 1 is "同事", group 12, in the list without strangers. A row other than the default is
    // taken on purpose: teamId "12" below then proves that the click counted.
    chooser->itemClicked(chooser->model()->index(1, 0));
    chooser->on_btnOk_clicked();
    QVERIFY(chat.wait());
    QCOMPARE(chat.at(0).at(0).toInt(), 0);
    // The chat is opened with the person who asked, 2006, and not with the request's id 9001.
    QCOMPARE(chat.at(0).at(1).toLongLong(), qint64(2006));
    QCOMPARE(chat.at(0).at(2).toBool(), true);
    const auto answers = m_data.service.requestsTo(kAnswerPath);
    QCOMPARE(servicetest::headerText(answers.at(0), "agree"), QStringLiteral("1"));
    QCOMPARE(servicetest::headerText(answers.at(0), "teamId"), QStringLiteral("12"));
    QCOMPARE(page.card(9001)->applyButton()->text(), QStringLiteral("会话"));
}

void TestFriendRequestWidget::anAcceptElsewhereLeavesThePageAlone()
{
    QVERIFY(m_data.loadContacts());
    QVERIFY(loadRequests());
    CFriendRequestWidget page;
    page.show();
    QSignalSpy chat(&page, &CFriendRequestWidget::signal_switchtochatwindow);
    // Another window's accept: its answers reach every page.
    m_data.service.answer(
        kAnswerPath, servicetest::ServiceFixture::json(group(11, QStringLiteral("我的好友"), 2, {})));
    // Connected before the request goes out. Waiting for its count to reach 1 matters: only after
    // the answer has been passed round does a chat count of 0 say anything about this page.
    servicetest::ReplyWatcher jump(&CWebService::signal_response_jumpToFriend);
    // The request is answered through the database directly and the page's own button is not
    // touched, so this page has no accept of its own under way.
    CMessageDB::instance()->answerFriendRequest(2, 9001, 1, 11);
    QTRY_COMPARE(jump.count, 1);
    QCOMPARE(chat.count(), 0);
    // The card of the same request keeps its "接受" button, because this page reacts only to an
    // accept it started itself.
    QCOMPARE(page.card(9001)->applyButton()->text(), QStringLiteral("接受"));
}

// The last column is the number of requests left, both as cards and in the database: none after a
// success, all three after a refusal.
void TestFriendRequestWidget::clearingFollowsTheServicesAnswer_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("cards");
    QTest::newRow("cleared") << 200 << QStringLiteral("操作成功！") << 0;
    QTest::newRow("refused") << 500 << QStringLiteral("服务繁忙，请稍后再试") << 3;
}

void TestFriendRequestWidget::clearingFollowsTheServicesAnswer()
{
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(int, cards);
    QVERIFY(loadRequests());
    CFriendRequestWidget page;
    page.show();
    // The service sends a text only with the refusal, and that text must be shown as it is. On 200
    // the message is empty, so the expected success tip has to come from the client.
    m_data.service.answer(kClearPath, "null", code, code == 200 ? QString() : tip);
    page.onBtnClearClicked();
    // Looked up without polling: the question has to be open by the time the slot returns.
    CWarnWidget *warn = openDialog<CWarnWidget>();
    QVERIFY(warn);
    // Stands for pressing OK in the question. The check right after it finds no tip yet, so the
    // tip must follow the answer and not the press.
    page.onClearSelectOk();
    QCOMPARE(currentTip(), QString());
    QTRY_COMPARE(currentTip(), tip);
    QCOMPARE(page.cardOrder().size(), cards);
    QCOMPARE(CMessageDB::instance()->friendRequests().size(), cards);
}

void TestFriendRequestWidget::noRequestsShowTheEmptyPageAndClearSendsNothing()
{
    // Nothing is loaded in this test, so it depends on CMessageDB holding no requests after init.
    CFriendRequestWidget page;
    page.show();
    QVERIFY(page.cardOrder().isEmpty());
    QVERIFY(!page.loadingWidget()->listWidget()->isVisible());
    page.onBtnClearClicked();
    QCOMPARE(currentTip(), QStringLiteral("消息为空！"));
    QVERIFY(!openDialog<CWarnWidget>());
    // Lets outstanding replies finish first; otherwise a clear request still on its way would be
    // missed by the check below.
    QVERIFY(servicetest::settleReplies(m_data.service));
    QVERIFY(m_data.service.server.requestsTo(kClearPath).isEmpty());
}

// "answer" is an index into the list of answers in the test, so the two orders must match. A
// refusal shows the service's own text, the other failures the client's. The reason is left empty
// where cards are known, as no failure page is expected then.
void TestFriendRequestWidget::aListThatDoesNotComeEndsTheWait_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("reason");
    const QString failed = QStringLiteral("新朋友消息获取失败");
    QTest::newRow("refused") << 0 << false << QStringLiteral("服务繁忙");
    QTest::newRow("no answer") << 1 << false << failed;
    QTest::newRow("unreadable") << 2 << false << failed;
    QTest::newRow("accepted without the list") << 3 << false << failed;
    QTest::newRow("refused, cards known") << 0 << true << QString();
    QTest::newRow("no answer, cards known") << 1 << true << QString();
}

void TestFriendRequestWidget::aListThatDoesNotComeEndsTheWait()
{
    QFETCH(int, answer);
    QFETCH(bool, known);
    QFETCH(QString, reason);
    // Has to come before the failing route is set: loadRequests puts a good answer on the same
    // path and would replace the failure.
    if (known)
        QVERIFY(loadRequests());
    const QList<orvtest::Answer> answers {
        orvtest::Answer::envelope(500, QVariant(), QStringLiteral("服务繁忙")), orvtest::Answer::drop(),
        orvtest::Answer::raw("{\"code\":200,", "application/json"),
        orvtest::Answer::envelope(200, QVariantMap())};
    m_data.service.server.route("POST", kRequestsPath, answers.at(answer));
    CFriendRequestWidget page;
    page.show();
    page.requestMessages();
    CLoadingBaseWidget *loading = page.loadingWidget();
    // Checked before any event is processed, so the loading page must appear as the request is
    // made, even when cards are already known.
    QVERIFY(loading->loadingPageShown());
    QTRY_VERIFY(!loading->loadingPageShown());
    // The failure page is only for a page with nothing to show. Where three cards are known, the
    // failed request leaves them in place.
    QCOMPARE(loading->failurePageShown(), !known);
    QCOMPARE(page.cardOrder().size(), known ? 3 : 0);
    if (known)
        return;
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("labelinfo"))->text(), reason);
    // Its retry asks again and shows the cards once they come.
    m_data.service.answer(kRequestsPath, servicetest::ServiceFixture::json(threeRequests()));
    page.findChild<QPushButton *>(QStringLiteral("loadingRetryButton"))->click();
    QTRY_COMPARE(page.cardOrder().size(), 3);
    QVERIFY(!loading->failurePageShown());
}

ORV_TEST_CLASS(TestFriendRequestWidget, "net");
#include "tst_cfriendrequestwidget.moc"
