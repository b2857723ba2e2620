// The recent chats: the row's badge and its hover swap, loads of at most 31
// new rows, the badge categories of the two one-to-one kinds, a message for
// the open conversation, one row per conversation whatever asks for it,
// removing the open conversation's row, the retitling of the open chat, the
// list destroyed while a load lets the event loop run, loads that go on where
// the last one stopped with their rows in their sorted places, and the
// loading row as high as the rows.
#include "contactsfixture.h"

#include <contacts/page/cnewmessageitem.h>
#include <contacts/page/cnewmessagewidget.h>
#include <core/serviceurls.h>
#include <data/im/cmessagemanager.h>
#include <im/gui/session/session_form.h>
#include <im/module/session/session_manager.h>
#include <support/testregistry.h>
#include <widgets/dialogs/ctipmessage.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QPointer>
#include <QScrollBar>

using namespace contactstest;

namespace {

void chatMessage(qint64 from, const std::string &text = "今天下午三点开会")
{
    HostChatMessage message;
    message.senderId = std::to_string(from);
    message.sessionId = std::to_string(kUserId);
    message.content = text;
    CMessageManager::instance()->onNewMessage(message);
}

RecentSessionRecordList people(qint64 first, int count)
{
    RecentSessionRecordList list;
    for (int i = 0; i < count; ++i)
        list.push_back(personSession(first + i, 1765843200000 + i * 60000, "好的"));
    return list;
}

struct ShownList
{
    ShownList()
    {
        list = new CNewMessageWidget;
        list->resize(220, 640);
        list->show();
    }
    ~ShownList() { delete list.data(); }
    QPointer<CNewMessageWidget> list;
};

} // namespace

class TestNewMessageWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void badgeShowsTheCountUpTo99_data();
    void badgeShowsTheCountUpTo99();
    void hoverOffersDeleteAndGivesTheBadgeBack();
    void eachLoadAddsAtMost31NewRows();
    void accountOneShowsCategorySixAndOthersCategoryZero();
    void aMessageForTheOpenConversationClearsInsteadOfBadging();
    void aConversationHasOneRowWhateverAsksForIt();
    void removingTheOpenConversationsRowHidesItsChat();
    void aGroupThatIsGoneTakesItsRowAndItsChat();
    void aGroupThatVanishesTakesItsRowAndItsChat_data();
    void aGroupThatVanishesTakesItsRowAndItsChat();
    void aTeamChatShownElsewhereIsChosenAndRead();
    void aPersonReplyRetitlesTheChatOnlyWhenItIsThatConversation();
    void navigationOpensOrTipsForAGroupThatIsGone_data();
    void navigationOpensOrTipsForAGroupThatIsGone();
    void destroyingTheListDuringALoadStopsTheLoad();
    void loadsKeepTheNewestFirstWhateverOrderTheSessionsComeIn();
    void aSessionAddedBehindTheLoadsGetsItsRowAtTheNextLoad();
    void aPushedListMovesShownRowsToTheirNewTimes();
    void loadsMoveNoLoadedRowAndKeepTheChosenOne();
    void aSessionChangeMovesOnlyItsRowToItsTime();
    void manyNewTimesGiveTheOrderOfAWholeSort();
    void theLoadingRowIsAsHighAsTheRows();
    void rowsScrolledAwayAndBackShowTheirOwnBadgesAndNames();
    void screenshot();

private:
    ServiceData m_data;
};

void TestNewMessageWidget::init()
{
    QVERIFY(m_data.start());
}

void TestNewMessageWidget::badgeShowsTheCountUpTo99_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("none") << 0 << QString() << 0;
    QTest::newRow("one") << 1 << "1" << 16;
    QTest::newRow("99") << 99 << "99" << 16;
    QTest::newRow("100") << 100 << "99+" << 30;
    QTest::newRow("5000") << 5000 << "99+" << 30;
}

void TestNewMessageWidget::badgeShowsTheCountUpTo99()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(int, width);
    CNewMessageItem row;
    row.setUnreadCount(7);
    row.setUnreadCount(count);
    QCOMPARE(row.badgeShown(), count > 0);
    QCOMPARE(row.badgeText(), text);
    if (width)
        QCOMPARE(row.badgeWidth(), width);
}

void TestNewMessageWidget::hoverOffersDeleteAndGivesTheBadgeBack()
{
    CNewMessageItem row;
    row.show();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &enter);
    QVERIFY(row.badgeShown());
    QCOMPARE(row.badgeText(), QString());
    QApplication::sendEvent(&row, &leave);
    QVERIFY(!row.badgeShown());

    row.setUnreadCount(120);
    QApplication::sendEvent(&row, &enter);
    QVERIFY(row.badgeShown());
    QCOMPARE(row.badgeText(), QString());
    QApplication::sendEvent(&row, &leave);
    QCOMPARE(row.badgeText(), QStringLiteral("99+"));
    QVERIFY(row.badgeShown());
}

void TestNewMessageWidget::eachLoadAddsAtMost31NewRows()
{
    ShownList shown;
    QVERIFY(shown.list->isLoading());
    CSessionManager::instance()->setRecentSessions(people(3001, 100), {});
    QTRY_COMPARE(shown.list->rowCount(), 31);
    QCOMPARE(shown.list->stackPage(), 1);
    // The newest first.
    QCOMPARE(
        shown.list->listWidget()->shownItem(0)->data(CNewMessageWidget::kKeyRole).toLongLong(), qint64(3031));
    emit shown.list->listWidget()->reachedBottom();
    QTRY_COMPARE(shown.list->rowCount(), 62);
    emit shown.list->listWidget()->reachedBottom();
    QTRY_COMPARE(shown.list->rowCount(), 93);
    emit shown.list->listWidget()->reachedBottom();
    QTRY_COMPARE(shown.list->rowCount(), 100);
    QCOMPARE(shown.list->listWidget()->count(), 100);
}

void TestNewMessageWidget::accountOneShowsCategorySixAndOthersCategoryZero()
{
    QVERIFY(m_data.loadContacts());
    for (int i = 0; i < 3; ++i)
        chatMessage(1);
    for (int i = 0; i < 2; ++i)
        chatMessage(2001);
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(
        {personSession(1, 1000, "系统通知"), personSession(2001, 2000, "好")}, {});
    QTRY_COMPARE(shown.list->rowCount(), 2);
    QTRY_VERIFY(shown.list->rowWidget(2001)->badgeShown());
    QCOMPARE(shown.list->rowWidget(1)->badgeText(), QStringLiteral("3"));
    QCOMPARE(shown.list->rowWidget(2001)->badgeText(), QStringLiteral("2"));
    QCOMPARE(shown.list->rowWidget(2001)->name(), QStringLiteral("王磊"));

    // Choosing the row of account 1 clears its category-6 entries.
    shown.list->on_listWidget_itemClicked(shown.list->listWidget()->shownItem(1));
    QCOMPARE(shown.list->selectedKey(), qint64(1));
    QCOMPARE(CMessageManager::instance()->messageCount(6), 0);
    QCOMPARE(CMessageManager::instance()->messageCount(0), 2);
}

void TestNewMessageWidget::aMessageForTheOpenConversationClearsInsteadOfBadging()
{
    ImSide im;
    QVERIFY(im.loggedIn());
    QVERIFY(m_data.loadContacts());
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(
        {personSession(2001, 1000, "好"), personSession(2002, 900, "嗯")}, {});
    QTRY_COMPARE(shown.list->rowCount(), 2);
    QSignalSpy chosen(shown.list.data(), &CNewMessageWidget::signal_itemclicked);
    shown.list->openSession(0, 2001);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toLongLong(), qint64(2001));
    QCOMPARE(chosen.at(0).at(1).toBool(), false);
    QWidget host;
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(&host, false, "2001", "");

    chatMessage(2001);
    QCOMPARE(CMessageManager::instance()->message(0, 2001).count, 0);
    QVERIFY(!shown.list->rowWidget(2001)->badgeShown());
    chatMessage(2002);
    QCOMPARE(shown.list->rowWidget(2002)->badgeText(), QStringLiteral("1"));
    // A new person's message adds a row without a sort key yet.
    chatMessage(2003);
    QCOMPARE(shown.list->rowCount(), 3);
    QCOMPARE(shown.list->rowWidget(2003)->badgeText(), QStringLiteral("1"));
    // With its chat hidden (another page shows) the conversation counts again.
    dvz_comp::CSessionWindowHelper::ShowSessionWindow(false);
    chatMessage(2001);
    QCOMPARE(shown.list->rowWidget(2001)->badgeText(), QStringLiteral("1"));
}

void TestNewMessageWidget::aConversationHasOneRowWhateverAsksForIt()
{
    QVERIFY(
        m_data.loadChatGroups({chatGroup(30, QStringLiteral("技术分享会"), 7030, QStringLiteral("王磊"))}));
    ShownList shown;
    shown.list->openSession(10, 30);
    QCOMPARE(shown.list->rowCount(), 1);
    shown.list->addForwardedChats({}, {7030});
    shown.list->onResponseComingChatMessage(10, 2001, 30);
    QCOMPARE(shown.list->rowCount(), 1);
    QListWidgetItem *row = shown.list->listWidget()->shownItem(0);
    QCOMPARE(row->data(CNewMessageWidget::kKeyRole).toLongLong(), qint64(30));
    QCOMPARE(row->data(CNewMessageWidget::kKindRole).toInt(), 10);
    QCOMPARE(row->data(CNewMessageWidget::kTeamIdRole).toLongLong(), qint64(7030));
    // Nothing to add changes nothing.
    shown.list->addForwardedChats({}, {});
    QCOMPARE(shown.list->rowCount(), 1);
}

void TestNewMessageWidget::removingTheOpenConversationsRowHidesItsChat()
{
    ImSide im;
    QVERIFY(im.loggedIn());
    QVERIFY(m_data.loadContacts());
    ShownList shown;
    CSessionManager::instance()->setRecentSessions({personSession(2001, 1000, "好")}, {});
    QTRY_COMPARE(shown.list->rowCount(), 1);
    shown.list->openSession(0, 2001);
    QWidget host;
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(&host, false, "2001", "");
    QWidget *chat = dvz_comp::CSessionWindowHelper::CurrentSessionBox()->GetWidget();
    QVERIFY(chat->isVisible());

    shown.list->rowWidget(2001)->signal_delete(0, 2001);
    QVERIFY(!chat->isVisible());
    QCOMPARE(dvz_comp::CSessionWindowHelper::CurrentSessionBox(), nullptr);
    QCOMPARE(shown.list->selectedKey(), qint64(-1));
    QCOMPARE(shown.list->rowCount(), 0);
    QCOMPARE(shown.list->stackPage(), 0);
    QVERIFY(!shown.list->isLoading());
}

void TestNewMessageWidget::aGroupThatIsGoneTakesItsRowAndItsChat()
{
    ImSide im;
    QVERIFY(im.loggedIn());
    QVERIFY(
        m_data.loadChatGroups({chatGroup(30, QStringLiteral("技术分享会"), 9001, QStringLiteral("王磊"))}));
    ShownList shown;
    shown.list->openSession(10, 30);
    QCOMPARE(shown.list->rowCount(), 1);
    // The row shows the discussion groups' picture.
    QTRY_VERIFY(shown.list->rowWidget(30));
    auto *head = shown.list->rowWidget(30)->findChild<QLabel *>(QStringLiteral("labelHead"));
    QVERIFY(head);
    QCOMPARE(head->pixmap(Qt::ReturnByValue).toImage(),
        QPixmap(QStringLiteral(":/style/blue/contacts/tongxunl_data_icon_head.png"))
            .scaled(head->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .toImage());
    // The group's chat is open, shown or not.
    QWidget host;
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(&host, true, "9001", "");
    QPointer<QWidget> chat = dvz_comp::CSessionWindowHelper::CurrentSessionBox()->GetWidget();
    dvz_comp::CSessionWindowHelper::ShowSessionWindow(false);
    // The user left the group (or it was dissolved): its row and its chat go.
    shown.list->onResponseQuitTeam(30, QString());
    QCOMPARE(shown.list->rowCount(), 0);
    QTRY_VERIFY(!chat);
    QVERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("9001"));
    QCOMPARE(dvz_comp::CSessionWindowHelper::CurrentSessionBox(), nullptr);
}

void TestNewMessageWidget::aGroupThatVanishesTakesItsRowAndItsChat_data()
{
    QTest::addColumn<bool>("byNotice"); // else: a re-read finds the group no more
    QTest::newRow("the chat side says the user lost the team") << true;
    QTest::newRow("the group's re-read list no longer has it") << false;
}

// The group goes through the groups manager as it does at run time: its row
// and its chat go, the other group's stay.
void TestNewMessageWidget::aGroupThatVanishesTakesItsRowAndItsChat()
{
    QFETCH(bool, byNotice);
    ImSide im;
    QVERIFY(im.loggedIn());
    const QVariantMap kept = chatGroup(31, QStringLiteral("周报小组"), 9002, QStringLiteral("李娜"));
    QVERIFY(m_data.loadChatGroups(
        {chatGroup(30, QStringLiteral("技术分享会"), 9001, QStringLiteral("王磊")), kept}));
    ShownList shown;
    shown.list->openSession(10, 31);
    shown.list->openSession(10, 30);
    QCOMPARE(shown.list->rowCount(), 2);
    QWidget host;
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(&host, true, "9002", "");
    QPointer<QWidget> keptChat = dvz_comp::CSessionWindowHelper::CurrentSessionBox()->GetWidget();
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(&host, true, "9001", "");
    QPointer<QWidget> chat = dvz_comp::CSessionWindowHelper::CurrentSessionBox()->GetWidget();
    QVERIFY(chat && keptChat && chat != keptChat);

    CChatGroupManager *groups = CChatGroupManager::instance();
    if (byNotice) {
        groups->onTeamNotice(1, 9001);
    } else {
        // A member change re-reads the group; the list read after it no
        // longer holds it and its details are refused.
        m_data.service.answerEnvelope(QUrl(g_url_taskService_findTaskBOById).path(),
            R"({"code":500,"message":"群组不存在","data":null})");
        m_data.service.answer(kChatGroupsPath,
            servicetest::ServiceFixture::json(
                QVariantMap {{QStringLiteral("count"), 1}, {QStringLiteral("list"), QVariantList {kept}}}));
        groups->refreshGroupMembers(QVariantMap {{QStringLiteral("taskId"), 30}});
        groups->reloadChatGroups();
    }
    QTRY_COMPARE(shown.list->rowCount(), 1);
    QVERIFY(shown.list->rowWidget(31));
    QVERIFY(!shown.list->rowWidget(30));
    QTRY_VERIFY(!chat);
    QVERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("9001"));
    QVERIFY(keptChat);
    QVERIFY(dvz_comp::SessionManager::GetInstance()->FindSessionBox("9002"));
}

void TestNewMessageWidget::aTeamChatShownElsewhereIsChosenAndRead()
{
    QVERIFY(
        m_data.loadChatGroups({chatGroup(30, QStringLiteral("技术分享会"), 7030, QStringLiteral("王磊"))}));
    ShownList shown;
    shown.list->openSession(10, 31);
    // Two messages in the group's chat, counted under the group.
    for (int i = 0; i < 2; ++i) {
        HostChatMessage message;
        message.sessionType = 1;
        message.senderId = "2001";
        message.sessionId = "7030";
        message.content = "分享会改到周四";
        message.teamCategory = 4;
        message.teamTaskId = 30;
        CMessageManager::instance()->onNewMessage(message);
    }
    QCOMPARE(CMessageManager::instance()->message(10, 30).count, 2);
    // The chat opened by its chat-side team id (the address book's way).
    shown.list->noteChatShown(7030, true);
    QCOMPARE(shown.list->selectedKey(), qint64(30));
    QCOMPARE(CMessageManager::instance()->message(10, 30).count, 0);
    // A team no group or company has is nobody's row.
    shown.list->noteChatShown(7999, true);
    QCOMPARE(shown.list->selectedKey(), qint64(-1));
}

void TestNewMessageWidget::aPersonReplyRetitlesTheChatOnlyWhenItIsThatConversation()
{
    ImSide im;
    QVERIFY(im.loggedIn());
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(
        {personSession(2001, 1000, "你好"), personSession(1002, 900, "嗯")}, {});
    QTRY_COMPARE(shown.list->rowCount(), 2);
    QCOMPARE(shown.list->rowWidget(2001)->name(), QStringLiteral("陌生人"));

    QWidget host;
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(&host, false, "1002", "");
    auto *form = dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    const std::u16string before = form->GetTitleText();
    PersonBean newcomer = PersonBean();
    newcomer.id = 2001;
    newcomer.pname = QStringLiteral("新同事");
    CUserManager::instance()->mergePersons({{2001, newcomer}}, false);
    emit CUserManager::instance()->signal_response_getpersoninfo(2001);
    QCOMPARE(shown.list->rowWidget(2001)->name(), QStringLiteral("新同事"));
    QCOMPARE(form->GetTitleText(), before);

    newcomer.id = 1002;
    newcomer.pname = QStringLiteral("李娜（市场）");
    CUserManager::instance()->mergePersons({{1002, newcomer}}, false);
    emit CUserManager::instance()->signal_response_getpersoninfo(1002);
    QCOMPARE(QString::fromStdU16String(form->GetTitleText()), QStringLiteral("李娜（市场）"));
}

void TestNewMessageWidget::navigationOpensOrTipsForAGroupThatIsGone_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("word0");
    QTest::addColumn<qint64>("word1");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("tip");

    QTest::newRow("no open request") << 0 << qint64(2001) << qint64(0) << qint64(0) << 0 << QString();
    QTest::newRow("a person") << 0 << qint64(2001) << qint64(1) << qint64(0) << 1 << QString();
    QTest::newRow("a group") << 10 << qint64(30) << qint64(1) << qint64(30) << 1 << QString();
    QTest::newRow("a group that is gone")
        << 10 << qint64(30) << qint64(1) << qint64(0) << 0 << QStringLiteral("该群组已被删除！");
    QTest::newRow("a company that is gone")
        << 12 << qint64(501) << qint64(1) << qint64(0) << 0 << QStringLiteral("该公司已被删除！");
    QTest::newRow("a group nobody knows") << 10 << qint64(99) << qint64(1) << qint64(99) << 0
                                          << QStringLiteral("该群组已被删除或者您已经不在该群组！");
}

void TestNewMessageWidget::navigationOpensOrTipsForAGroupThatIsGone()
{
    QFETCH(int, kind);
    QFETCH(qint64, id);
    QFETCH(qint64, word0);
    QFETCH(qint64, word1);
    QFETCH(int, rows);
    QFETCH(QString, tip);

    QVERIFY(
        m_data.loadChatGroups({chatGroup(30, QStringLiteral("技术分享会"), 7030, QStringLiteral("王磊"))}));
    if (CTools::currentTipMessage())
        CTools::currentTipMessage()->close();
    ShownList shown;
    NavigateParam param;
    param.navId = NavigateParam::kChat;
    param.subId = kind;
    param.objectId = id;
    param.payload[0] = word0;
    param.payload[1] = word1;
    shown.list->openFromNavigation(param);
    QCOMPARE(shown.list->rowCount(), rows);
    const bool tipped = CTools::currentTipMessage() && CTools::currentTipMessage()->isVisible();
    QCOMPARE(tipped, !tip.isEmpty());
}

void TestNewMessageWidget::destroyingTheListDuringALoadStopsTheLoad()
{
    auto *list = new CNewMessageWidget;
    list->resize(220, 640);
    list->show();
    CSessionManager::instance()->setRecentSessions(people(3001, 100), {});
    QPointer<CNewMessageWidget> guard(list);
    // The first yield of the load runs this and destroys the list.
    QTimer::singleShot(0, [list] { delete list; });
    list->onTimer();
    QVERIFY(!guard);
    QCOMPARE(CNewMessageWidget::current(), nullptr);
}

namespace {

// The row keys from the top, and whether their times never rise.
QList<qint64> shownKeys(CNewMessageWidget *list, bool *newestFirst)
{
    QList<qint64> keys;
    *newestFirst = true;
    UniformRowList *rows = list->listWidget();
    for (int row = 0; row < rows->count(); ++row) {
        keys << rows->shownItem(row)->data(CNewMessageWidget::kKeyRole).toLongLong();
        if (row > 0
            && rows->shownItem(row)->text().toLongLong() > rows->shownItem(row - 1)->text().toLongLong())
            *newestFirst = false;
    }
    return keys;
}

} // namespace

void TestNewMessageWidget::loadsKeepTheNewestFirstWhateverOrderTheSessionsComeIn()
{
    // Session i (ids in the walk's order) is newer the larger (i * 37) % 100.
    RecentSessionRecordList sessions;
    for (int i = 0; i < 100; ++i)
        sessions.push_back(personSession(3001 + i, 1765843200000 + ((i * 37) % 100) * 60000, "好的"));
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(sessions, {});
    bool newestFirst = false;
    for (const int expected : {31, 62, 93, 100}) {
        if (expected > 31)
            emit shown.list->listWidget()->reachedBottom();
        QTRY_COMPARE(shown.list->rowCount(), expected);
        const QList<qint64> keys = shownKeys(shown.list, &newestFirst);
        QVERIFY(newestFirst);
        // The walk's first `expected` sessions, each once.
        QCOMPARE(keys.size(), expected);
        QCOMPARE(QSet<qint64>(keys.cbegin(), keys.cend()).size(), expected);
        for (qint64 key : keys)
            QVERIFY(key < 3001 + expected);
    }
    // The newest of all: i = 27 (27 * 37 % 100 = 99).
    QCOMPARE(shownKeys(shown.list, &newestFirst).first(), qint64(3001 + 27));
    // Each row in view has its widget, in its place.
    QTRY_VERIFY(shown.list->rowWidget(3001 + 27));
}

void TestNewMessageWidget::aSessionAddedBehindTheLoadsGetsItsRowAtTheNextLoad()
{
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(people(3001, 100), {});
    QTRY_COMPARE(shown.list->rowCount(), 31);
    emit shown.list->listWidget()->reachedBottom();
    QTRY_COMPARE(shown.list->rowCount(), 62);
    // A chat that sorts before those walked comes from the chat side; a
    // change makes no row, the next load does.
    CSessionManager::instance()->updateSession(personSession(2999, 1765843200000 + 500 * 60000, "新的"));
    QCoreApplication::processEvents();
    QCOMPARE(shown.list->rowCount(), 62);
    emit shown.list->listWidget()->reachedBottom();
    QTRY_COMPARE(shown.list->rowCount(), 93);
    bool newestFirst = false;
    const QList<qint64> keys = shownKeys(shown.list, &newestFirst);
    QVERIFY(newestFirst);
    QCOMPARE(keys.first(), qint64(2999));
    QVERIFY(keys.contains(3001 + 91));
    QVERIFY(!keys.contains(3001 + 92));
}

void TestNewMessageWidget::aPushedListMovesShownRowsToTheirNewTimes()
{
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(people(3001, 40), {});
    QTRY_COMPARE(shown.list->rowCount(), 31);
    emit shown.list->listWidget()->reachedBottom();
    QTRY_COMPARE(shown.list->rowCount(), 40);
    // The oldest chat has a new message in the next list.
    RecentSessionRecordList sessions = people(3001, 40);
    sessions.front().time = 1765843200000 + 1000 * 60000;
    CSessionManager::instance()->setRecentSessions(sessions, {});
    bool newestFirst = false;
    QTRY_COMPARE(shownKeys(shown.list, &newestFirst).first(), qint64(3001));
    QVERIFY(newestFirst);
    QCOMPARE(shown.list->rowCount(), 40);
}

// A load's rows go to their places by time while the rows already loaded
// keep theirs among the list's items (appended, never moved); the chosen
// row stays chosen and current however many rows come above it, and the
// keyboard goes on from it to the next row by time.
void TestNewMessageWidget::loadsMoveNoLoadedRowAndKeepTheChosenOne()
{
    RecentSessionRecordList sessions;
    for (int i = 0; i < 100; ++i)
        sessions.push_back(personSession(3001 + i, 1765843200000 + ((i * 37) % 100) * 60000, "好的"));
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(sessions, {});
    QTRY_COMPARE(shown.list->rowCount(), 31);
    UniformRowList *rows = shown.list->listWidget();
    QList<QListWidgetItem *> came;
    for (int i = 0; i < rows->count(); ++i)
        came << rows->item(i);
    QListWidgetItem *chosen = rows->shownItem(15);
    const qint64 key = chosen->data(CNewMessageWidget::kKeyRole).toLongLong();
    QSignalSpy announced(shown.list.data(), &CNewMessageWidget::signal_itemclicked);
    rows->scrollToItem(chosen);
    QTest::mouseClick(
        rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(chosen).center());
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toLongLong(), key);
    for (const int expected : {62, 93, 100}) {
        emit rows->reachedBottom();
        QTRY_COMPARE(shown.list->rowCount(), expected);
        for (int i = 0; i < came.size(); ++i)
            QCOMPARE(rows->item(i), came.at(i));
        QCOMPARE(rows->currentItem(), chosen);
        QCOMPARE(shown.list->selectedKey(), key);
    }
    // Rows newer than the chosen one came above it.
    const int at = rows->shownPosition(chosen);
    QVERIFY(at > 15);
    QVERIFY(at < 99);
    QVERIFY(rows->visualItemRect(chosen).isValid());
    QTRY_VERIFY(shown.list->rowWidget(key));
    QVERIFY(shown.list->rowWidget(key)->isSelected());
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Down);
    QCOMPARE(rows->currentItem(), rows->shownItem(at + 1));
    QTest::keyClick(rows, Qt::Key_Home);
    QCOMPARE(rows->currentItem(), rows->shownItem(0));
    const qint64 newest = rows->shownItem(0)->data(CNewMessageWidget::kKeyRole).toLongLong();
    QCOMPARE(newest, qint64(3001 + 27));
    // Choosing the top row moves the selection there; the row chosen
    // before, scrolled away and back, shows it no more.
    QTest::mouseClick(
        rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(rows->shownItem(0)).center());
    QCOMPARE(shown.list->selectedKey(), newest);
    QTRY_VERIFY(shown.list->rowWidget(newest));
    QVERIFY(shown.list->rowWidget(newest)->isSelected());
    for (QListWidgetItem *item : {rows->item(0), rows->shownItem(1), rows->shownItem(2)}) {
        if (CNewMessageItem *other
            = shown.list->rowWidget(item->data(CNewMessageWidget::kKeyRole).toLongLong()))
            QVERIFY(!other->isSelected());
    }
    rows->scrollToItem(chosen);
    QTRY_VERIFY(shown.list->rowWidget(key));
    QVERIFY(!shown.list->rowWidget(key)->isSelected());
}

// A session change puts its row at the place of its new time and leaves
// every other row where it was: a shown row to the top, a row in the
// middle, and a new person's row, added at the end without a time by a
// message, to the top once its session change comes.
void TestNewMessageWidget::aSessionChangeMovesOnlyItsRowToItsTime()
{
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(people(3001, 40), {});
    QTRY_COMPARE(shown.list->rowCount(), 31);
    emit shown.list->listWidget()->reachedBottom();
    QTRY_COMPARE(shown.list->rowCount(), 40);
    bool newestFirst = false;
    QList<qint64> expected = shownKeys(shown.list, &newestFirst);
    const auto change = [&](qint64 key, qint64 minute) {
        CSessionManager::instance()->updateSession(
            personSession(key, 1765843200000 + minute * 60000, "新消息"));
        expected.removeOne(key);
    };
    change(3001, 1000);
    expected.prepend(3001);
    QCOMPARE(shownKeys(shown.list, &newestFirst), expected);
    QVERIFY(newestFirst);
    // The time of key 3021 (minute 20): after that row, before 3020's.
    change(3040, 20);
    expected.insert(expected.indexOf(3021) + 1, 3040);
    QCOMPARE(shownKeys(shown.list, &newestFirst), expected);
    QVERIFY(newestFirst);
    QTRY_VERIFY(shown.list->rowWidget(3001));
    QCOMPARE(shown.list->rowWidget(3001)->id(), qint64(3001));

    chatMessage(2003);
    QCOMPARE(shown.list->rowCount(), 41);
    QCOMPARE(shown.list->listWidget()->shownItem(40)->data(CNewMessageWidget::kKeyRole).toLongLong(),
        qint64(2003));
    QVERIFY(shown.list->listWidget()->shownItem(40)->text().isEmpty());
    change(2003, 2000);
    expected.prepend(2003);
    QCOMPARE(shownKeys(shown.list, &newestFirst), expected);
    QVERIFY(newestFirst);
}

// A pushed list that gives ten of 200 shown rows new times (the times of
// other rows and of each other) and brings ten new chats, and a forward to
// ten chats (eight shown, a person and a group without a row yet) put the
// rows where a stable sort of the whole list by time puts them, rows of one
// time in the order they had and new rows after them; no row moves among
// the list's items, and the chosen row stays chosen, current and marked.
void TestNewMessageWidget::manyNewTimesGiveTheOrderOfAWholeSort()
{
    constexpr qint64 kBase = 1765843200000;
    // Two sessions of each minute: rows of one time from the start.
    RecentSessionRecordList sessions = people(3001, 200);
    for (int i = 0; i < 200; ++i)
        sessions[size_t(i)].time = kBase + (i / 2) * 60000;
    QVERIFY(
        m_data.loadChatGroups({chatGroup(30, QStringLiteral("技术分享会"), 7030, QStringLiteral("王磊"))}));
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(sessions, {});
    QTRY_COMPARE(shown.list->rowCount(), 31);
    UniformRowList *rows = shown.list->listWidget();
    for (const int expected : {62, 93, 124, 155, 186, 200}) {
        emit rows->reachedBottom();
        QTRY_COMPARE(shown.list->rowCount(), expected);
    }
    QListWidgetItem *chosen = rows->shownItem(40);
    const qint64 key = chosen->data(CNewMessageWidget::kKeyRole).toLongLong();
    rows->scrollToItem(chosen);
    QTest::mouseClick(
        rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(chosen).center());
    QCOMPARE(shown.list->selectedKey(), key);
    QList<QListWidgetItem *> came;
    for (int i = 0; i < rows->count(); ++i)
        came << rows->item(i);
    // No item moved in the list, and the chosen row is still current and chosen.
    const auto chosenStays = [&] {
        for (int i = 0; i < came.size(); ++i) {
            if (rows->item(i) != came.at(i))
                return false;
        }
        if (rows->currentItem() != chosen || shown.list->selectedKey() != key)
            return false;
        // Its row widget, made or refilled once in view, shows it chosen.
        rows->scrollToItem(chosen);
        return QTest::qWaitFor([&] { return shown.list->rowWidget(key) != nullptr; })
            && shown.list->rowWidget(key)->isSelected();
    };
    bool newestFirst = false;
    QList<qint64> expected = shownKeys(shown.list, &newestFirst);
    QMap<qint64, QString> timeOf;
    for (int i = 0; i < rows->count(); ++i)
        timeOf.insert(rows->item(i)->data(CNewMessageWidget::kKeyRole).toLongLong(), rows->item(i)->text());
    const auto sortWhole = [&] {
        std::stable_sort(expected.begin(), expected.end(),
            [&](qint64 a, qint64 b) { return timeOf.value(b) < timeOf.value(a); });
    };

    for (int i = 0; i < 10; ++i) {
        RecentSessionRecord &session = sessions[size_t((i * 37 + 5) % 200)];
        session.time = kBase + ((i * 13) % 60) * 60000;
        timeOf.insert(session.id, QString::number(session.time));
    }
    // Ten new chats come with it, at times among those shown: the load adds
    // them after the rows of their times.
    for (int i = 0; i < 10; ++i) {
        sessions.push_back(personSession(2901 + i, kBase + ((i * 17 + 2) % 55) * 60000, "新的"));
        timeOf.insert(2901 + i, QString::number(sessions.back().time));
        expected << 2901 + i;
    }
    sortWhole();
    CSessionManager::instance()->setRecentSessions(sessions, {});
    QTRY_COMPARE(shownKeys(shown.list, &newestFirst), expected);
    QVERIFY(newestFirst);
    QVERIFY(chosenStays());

    QList<qint64> forwarded;
    for (const int at : {3, 25, 47, 69, 91, 113, 135, 199})
        forwarded << expected.at(at);
    forwarded << 2001;
    shown.list->addForwardedChats(forwarded, {7030});
    QCOMPARE(shown.list->rowCount(), 212);
    // The new rows were added last (the person's, then the group's): among
    // the rows of the forward's time, last.
    expected << 2001 << 30;
    // The people's rows take one time of now, the group's its own (the same
    // or a moment later).
    const QString now = rows->item(210)->text();
    QVERIFY(now > timeOf.value(expected.first()));
    QVERIFY(!(rows->item(211)->text() < now));
    for (qint64 chat : forwarded)
        timeOf.insert(chat, now);
    timeOf.insert(30, rows->item(211)->text());
    sortWhole();
    QCOMPARE(shownKeys(shown.list, &newestFirst), expected);
    QVERIFY(newestFirst);
    QVERIFY(chosenStays());
}

void TestNewMessageWidget::rowsScrolledAwayAndBackShowTheirOwnBadgesAndNames()
{
    // Account one and a person with unread messages among 93 others: the
    // row widgets are refilled for other rows as the list scrolls.
    QVERIFY(m_data.loadContacts());
    for (int i = 0; i < 3; ++i)
        chatMessage(1);
    for (int i = 0; i < 2; ++i)
        chatMessage(2001);
    RecentSessionRecordList sessions = people(3001, 91);
    sessions.push_back(personSession(1, 1765843200000 + 900 * 60000, "系统通知"));
    sessions.push_back(personSession(2001, 1765843200000 + 901 * 60000, "好"));
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(sessions, {});
    CListWidget *rows = shown.list->listWidget();
    while (shown.list->rowCount() < 93) {
        const int before = shown.list->rowCount();
        emit rows->reachedBottom();
        QTRY_VERIFY(shown.list->rowCount() > before);
    }
    QScrollBar *bar = rows->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    for (const int value : {bar->maximum(), bar->maximum() / 2, 0}) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        for (int row = 0; row < rows->count(); ++row) {
            const qint64 key = rows->item(row)->data(CNewMessageWidget::kKeyRole).toLongLong();
            CNewMessageItem *widget = shown.list->rowWidget(key);
            if (!widget)
                continue;
            QCOMPARE(widget->id(), key);
            QCOMPARE(widget->badgeShown(), key == 1 || key == 2001);
            if (key == 1)
                QCOMPARE(widget->badgeText(), QStringLiteral("3"));
            else if (key == 2001)
                QCOMPARE(widget->badgeText(), QStringLiteral("2"));
            else
                QCOMPARE(widget->name(), QStringLiteral("陌生人"));
        }
    }
    QTRY_VERIFY(shown.list->rowWidget(2001));
    QCOMPARE(shown.list->rowWidget(2001)->name(), QStringLiteral("王磊"));
}

void TestNewMessageWidget::theLoadingRowIsAsHighAsTheRows()
{
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(people(3001, 100), {});
    QTRY_COMPARE(shown.list->rowCount(), 31);
    CListWidget *rows = shown.list->listWidget();
    QScrollBar *bar = rows->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QVERIFY(rows->loadingRow());
    rows->doItemsLayout();
    // Every row of the list is laid out at the size of its last one.
    QCOMPARE(rows->visualItemRect(rows->item(0)).height(), 60);
    QCOMPARE(rows->visualItemRect(rows->loadingRow()).height(), 60);
    QTRY_COMPARE(shown.list->rowCount(), 62);
    QVERIFY(!rows->loadingRow());
    QCOMPARE(rows->visualItemRect(rows->item(61)).height(), 60);
}

void TestNewMessageWidget::screenshot()
{
    QVERIFY(m_data.loadContacts());
    QVERIFY(
        m_data.loadChatGroups({chatGroup(30, QStringLiteral("技术分享会"), 7030, QStringLiteral("王磊"))}));
    QVERIFY(m_data.loadCompanies(
        {company(501, QStringLiteral("星河智造科技有限公司"), 6000001, QStringLiteral("陈思远"))}));
    chatMessage(2002);
    for (int i = 0; i < 120; ++i)
        chatMessage(2003);
    ShownList shown;
    CSessionManager::instance()->setRecentSessions(
        {personSession(2001, 5000, "下午的评审改到四点"), personSession(2002, 4000, "收到，马上处理"),
            personSession(2003, 3000, "合同已经发到你邮箱了\n请查收"),
            personSession(kUserId, 2000, "[文件]")},
        {teamSession(7030, 30, 4, "技术分享会", 4500),
            teamSession(6000001, 501, 5, "星河智造科技有限公司", 1000)});
    QTRY_COMPARE(shown.list->rowCount(), 6);
    QCOMPARE(shown.list->rowWidget(kUserId)->name(), QStringLiteral("我的手机"));
    shown.list->openSession(0, 2001);
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(shown.list, QStringLiteral("contacts_recent_chats")));
}

ORV_TEST_CLASS(TestNewMessageWidget, "net");
#include "tst_cnewmessagewidget.moc"
