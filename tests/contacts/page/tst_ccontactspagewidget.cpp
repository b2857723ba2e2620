// The contacts page: navigation 2 (the address book, "新朋友" on request,
// also before the tree has its rows), navigation 12 (the conversation opened
// in the chat area), the tabs and what they re-announce, and the red dots.
#include "contactsfixture.h"

#include <contacts/page/cchatwidget.h>
#include <contacts/page/ccontactspagewidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/cfriendrequestwidget.h>
#include <contacts/page/clxrfzitemwidget.h>
#include <contacts/page/cnewmessagewidget.h>
#include <contacts/page/ctxlmemberspage.h>
#include <core/records/messagerecords.h>
#include <data/im/cmessagemanager.h>
#include <support/testregistry.h>

#include <QPainter>
#include <QStackedWidget>

using namespace contactstest;
using dvz_comp::CSessionWindowHelper;

namespace {

// Only the first two payload words are set here. With the defaults the sub id is -1 and the object
// id and both words are 0, which is the zero payload of the first test; navigation(kContacts, -1,
// 0, 1) puts the 1 into payload[0].
NavigateParam navigation(int navId, int subId = -1, qint64 objectId = 0, qint64 word0 = 0, qint64 word1 = 0)
{
    NavigateParam param;
    param.navId = navId;
    param.subId = subId;
    param.objectId = objectId;
    param.payload[0] = word0;
    param.payload[1] = word1;
    return param;
}

int rightPage(const CContactsPageWidget &page)
{
    return page.membersPage()->stackedWidget()->currentIndex();
}

// Hands the push straight to the message manager, with no server involved. The effect on the dots
// can therefore be checked right after the call, and the push can also be given before a page
// exists.
void friendRequestPush(qint64 from)
{
    PushMessageRecord push;
    push.type = 1;
    push.accId = from;
    push.unreadNum = 1;
    push.desc = QStringLiteral("申请添加你为好友");
    CMessageManager::instance()->handlePushMessage(push);
}

// The page with the chat window drawn where it stands on the screen.
bool shotWithChat(QWidget *page, const QString &name)
{
    // grab() renders the page's own widgets only. The chat is a window of its own, so it has to be
    // painted into the picture separately.
    QImage image = page->grab().toImage();
    if (dvz_comp::ISessionBox *box = CSessionWindowHelper::CurrentSessionBox()) {
        QWidget *chat = box->GetWidget();
        if (chat->isVisible()) {
            QPainter painter(&image);
            // The chat's position is in screen coordinates and the picture starts at the page's
            // corner, so the page's origin is subtracted: a chat at (400, 120) over a page at
            // (100, 50) is drawn at (300, 70).
            painter.drawPixmap(chat->geometry().topLeft() - page->mapToGlobal(QPoint(0, 0)), chat->grab());
        }
    }
    return image.save(orvtest::screenshotPath(name));
}

} // namespace

class TestContactsPageWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstDisplayShowsTheAddressBookAndAZeroPayloadChangesNothing();
    void navigationTwoWithWordOneSelectsNewFriendsOnceItsRowExists();
    void navigationTwelveOpensTheConversationInTheChatArea();
    void theTabsReannounceTheirChoice();
    void chatOpenedFromTheAddressBookIsReadWhileItShows();
    void redDotsFollowTheirCategories_data();
    void redDotsFollowTheirCategories();

private:
    ServiceData m_data;
};

void TestContactsPageWidget::init()
{
    // Qt Test calls init() before every test function and data row, and skips that function when
    // this check fails, so no test runs against a service that did not start.
    QVERIFY(m_data.start());
}

void TestContactsPageWidget::firstDisplayShowsTheAddressBookAndAZeroPayloadChangesNothing()
{
    QVERIFY(m_data.loadContacts());
    QVERIFY(
        m_data.loadChatGroups({chatGroup(30, QStringLiteral("技术分享会"), 7030, QStringLiteral("王磊"))}));
    CContactsPageWidget page;
    page.resize(1000, 700);
    page.show();
    QCOMPARE(page.currentTab(), int(CContactsPageWidget::kAddressBookTab));
    QCOMPARE(rightPage(page), int(CTxlMembersPage::EmptyPage));
    // Same target as in the next test, but payload[0] is 0 instead of 1, so the right side must
    // stay on the empty page instead of turning to the friend requests.
    NavigateParam param = navigation(NavigateParam::kContacts);
    page.navigate(param);
    QCOMPARE(page.currentTab(), int(CContactsPageWidget::kAddressBookTab));
    QCOMPARE(rightPage(page), int(CTxlMembersPage::EmptyPage));
    // The rows are built after show(), not during it, hence the retrying checks from here on.
    QTRY_VERIFY(page.contactsTree()->groupRow(CContactsTreeWidget::kChatGroupsKey));
    QTRY_COMPARE(page.contactsTree()->groupWidget(11)->memberRowCount(), 3);
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("contacts_page_address_book")));
}

void TestContactsPageWidget::navigationTwoWithWordOneSelectsNewFriendsOnceItsRowExists()
{
    m_data.service.answer(kRequestsPath,
        servicetest::ServiceFixture::json(QVariantList {QVariantMap {{QStringLiteral("id"), 9001},
            {QStringLiteral("fromId"), 2006}, {QStringLiteral("toId"), kUserId},
            {QStringLiteral("message"), QStringLiteral("杜晓燕申请添加你为好友")},
            {QStringLiteral("content"), QStringLiteral("我是客服部的杜晓燕")},
            {QStringLiteral("sendTime"), QStringLiteral("1765843200000")},
            {QStringLiteral("operation"), 0}}}));
    // The push arrives before the page is constructed, so the dot checked below has to come from
    // the unread state the message manager keeps, not from a signal the page received.
    friendRequestPush(2006);
    CContactsPageWidget page;
    page.resize(1000, 700);
    QVERIFY(page.requestDotShown());
    NavigateParam param = navigation(NavigateParam::kContacts, -1, 0, 1);
    // Before the tree has rows: selected as soon as the row is there.
    page.navigate(param);
    QCOMPARE(rightPage(page), int(CTxlMembersPage::EmptyPage));
    // Until here the tree had neither contacts nor a visible window. Loading and showing give it
    // the row that the earlier navigation is still waiting for.
    QVERIFY(m_data.loadContacts());
    page.show();
    QTRY_COMPARE(rightPage(page), int(CTxlMembersPage::FriendRequestPage));
    QVERIFY(!page.requestDotShown());
    // 9001 is the id of the request in the answer set up at the top. Its card depends on that
    // reply, so it may come later than the page switch.
    QTRY_VERIFY(page.membersPage()->xpypage()->card(9001));
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("contacts_page_new_friends")));
}

void TestContactsPageWidget::navigationTwelveOpensTheConversationInTheChatArea()
{
    ImSide im;
    QVERIFY(im.loggedIn());
    QVERIFY(m_data.loadContacts());
    CContactsPageWidget page;
    page.resize(1000, 700);
    page.show();
    // The recent list holds 2002 only, while the navigation asks for 2001. The row count of 2
    // checked below is this session plus the one the navigation opened.
    CSessionManager::instance()->setRecentSessions({personSession(2002, 1000, "收到")}, {});
    NavigateParam param = navigation(NavigateParam::kChat, 0, 2001, 1);
    page.navigate(param);
    QCOMPARE(page.currentTab(), int(CContactsPageWidget::kSessionTab));
    QCOMPARE(rightPage(page), int(CTxlMembersPage::ChatPage));
    dvz_comp::ISessionBox *box = CSessionWindowHelper::CurrentSessionBox();
    QVERIFY(box);
    QCOMPARE(box->GetSessionId(), std::string("2001"));
    QVERIFY(box->GetWidget()->isVisible());
    QCOMPARE(g_currentMoveWidget.get(), static_cast<IMoveWidget *>(page.membersPage()->chatpage()));
    QTRY_COMPARE(page.sessionPage()->rowCount(), 2);
    QVERIFY(shotWithChat(&page, QStringLiteral("contacts_page_chat")));

    // The friend-request page asks for a chat: the recent list opens it.
    emit page.membersPage()->xpypage()->signal_switchtochatwindow(0, 2002, true);
    // The current box is fetched again because the variable above was taken while 2001 was the
    // open conversation.
    QTRY_COMPARE(CSessionWindowHelper::CurrentSessionBox()->GetSessionId(), std::string("2002"));
    // A request without anybody opens nothing.
    emit page.membersPage()->xpypage()->signal_switchtochatwindow(0, 0, false);
    // Running the slot by hand lets a request that was wrongly kept act before the check. Without
    // it the check could pass merely because the timer had not fired yet.
    page.onChatTimer();
    QCOMPARE(CSessionWindowHelper::CurrentSessionBox()->GetSessionId(), std::string("2002"));
}

void TestContactsPageWidget::theTabsReannounceTheirChoice()
{
    QVERIFY(m_data.loadContacts());
    CContactsPageWidget page;
    page.resize(1000, 700);
    page.show();
    // selectRow() on a key without a row only starts a wait, and the page check after the
    // selection does not retry, so the row must exist first.
    QTRY_VERIFY(page.contactsTree()->groupRow(CContactsTreeWidget::kNewFriendsKey));
    // Clicking the tab that shows changes nothing.
    page.onButtonClicked(CContactsPageWidget::kAddressBookTab);
    QCOMPARE(rightPage(page), int(CTxlMembersPage::EmptyPage));
    page.contactsTree()->selectRow(CContactsTreeWidget::kNewFriendsKey);
    QCOMPARE(rightPage(page), int(CTxlMembersPage::FriendRequestPage));
    page.onButtonClicked(CContactsPageWidget::kSessionTab);
    QCOMPARE(page.currentTab(), int(CContactsPageWidget::kSessionTab));
    // Coming back from the other tab must bring the friend-request page again with no new click in
    // the tree: the tree remembers its choice and the tab announces it once more.
    page.onButtonClicked(CContactsPageWidget::kAddressBookTab);
    QCOMPARE(rightPage(page), int(CTxlMembersPage::FriendRequestPage));
    // A group or company of the tree is a team chat, everything else a person.
    page.contactsTree()->onResponseChatClicked(4, 7030);
    QCOMPARE(rightPage(page), int(CTxlMembersPage::ChatPage));
}

void TestContactsPageWidget::chatOpenedFromTheAddressBookIsReadWhileItShows()
{
    ImSide im;
    QVERIFY(im.loggedIn());
    QVERIFY(m_data.loadContacts());
    CContactsPageWidget page;
    page.resize(1000, 700);
    page.show();
    CSessionManager::instance()->setRecentSessions({personSession(2001, 1000, "收到")}, {});
    // A message from friend 2001 to the user: the session id is the receiver's own id, yet the
    // unread count is kept under the sender, as message(0, 2001) below shows.
    const auto messageFrom2001 = [] {
        HostChatMessage message;
        message.senderId = "2001";
        message.sessionId = std::to_string(kUserId);
        message.content = "在吗";
        CMessageManager::instance()->onNewMessage(message);
    };
    messageFrom2001();
    QVERIFY(page.sessionDotShown());
    QCOMPARE(CMessageManager::instance()->message(0, 2001).count, 1);
    // The address book opens the conversation, not the recent list.
    page.onButtonClicked(CContactsPageWidget::kAddressBookTab);
    page.contactsTree()->onResponseChatClicked(0, 2001);
    QVERIFY(CSessionWindowHelper::CurrentSessionBox()->GetWidget()->isVisible());
    // Checked without retrying: opening the chat has to clear the count from 1 to 0 before the
    // call returns, and the session dot goes with it.
    QCOMPARE(CMessageManager::instance()->message(0, 2001).count, 0);
    QVERIFY(!page.sessionDotShown());
    QCOMPARE(page.sessionPage()->selectedKey(), qint64(2001));
    // What arrives while the chat shows in front is read.
    messageFrom2001();
    QCOMPARE(CMessageManager::instance()->message(0, 2001).count, 0);
    QVERIFY(!page.sessionDotShown());
}

void TestContactsPageWidget::redDotsFollowTheirCategories_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("sessionDot");
    QTest::addColumn<bool>("requestDot");
    QTest::newRow("a chat message") << 0 << true << false;
    // The kind only picks a branch in the test and is not the push type: the friend request is
    // kind 2 here but is pushed with type 1.
    QTest::newRow("a friend request") << 2 << false << true;
    QTest::newRow("a project notice") << 3 << false << false;
}

void TestContactsPageWidget::redDotsFollowTheirCategories()
{
    QFETCH(int, kind);
    QFETCH(bool, sessionDot);
    QFETCH(bool, requestDot);
    CContactsPageWidget page;
    // The message manager is one instance for the whole program, so these checks also make sure
    // that no unread message of an earlier row is left to light a dot.
    QVERIFY(!page.sessionDotShown());
    QVERIFY(!page.requestDotShown());
    if (kind == 0) {
        HostChatMessage message;
        message.senderId = "2001";
        message.sessionId = std::to_string(kUserId);
        message.content = "在吗";
        CMessageManager::instance()->onNewMessage(message);
    } else if (kind == 2) {
        friendRequestPush(2006);
    } else {
        PushMessageRecord push;
        push.type = 3;
        // Two unread notices, so a page that lit a dot for any unread count, whatever its
        // category, would fail this row.
        push.unreadNum = 2;
        CMessageManager::instance()->handlePushMessage(push);
    }
    QCOMPARE(page.sessionDotShown(), sessionDot);
    QCOMPARE(page.requestDotShown(), requestDot);
}

// The .moc file is included after the class because a Q_OBJECT class declared in a .cpp file needs
// its generated code in the same translation unit.
ORV_TEST_CLASS(TestContactsPageWidget, "net");
#include "tst_ccontactspagewidget.moc"
