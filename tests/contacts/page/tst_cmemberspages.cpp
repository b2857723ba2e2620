// The address book's chat-groups, group-members and my-device pages and
// their cards: titles and empty states, order and in-place updates, 31 new
// member cards per pass without duplicates, renaming in the title, and what
// a card press or its buttons open or ask for.
#include "contactsfixture.h"

#include <app/createdialogs/caddfriendwidget.h>
#include <contacts/ccontactinfowidget.h>
#include <contacts/cteaminfowidget.h>
#include <contacts/page/cmembercards.h>
#include <contacts/page/cmemberspages.h>
#include <support/testregistry.h>
#include <widgets/cards/ccardgridview.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/lists/ckeylistmodel.h>

#include <core/cwebservice.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

using namespace contactstest;

namespace {

// Searches all widgets and not just the top-level ones, so a card or dialog that was given a
// parent is found too. Returns nullptr if no visible one exists.
template <class T>
T *shownWindow()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Closes just the three kinds of window that the cards in these tests can open. The events that
// closing posts are then handled before the next test starts.
void closeShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<CTeamInfoWidget *>(widget) || qobject_cast<CContactInfoWidget *>(widget)
            || qobject_cast<CAddFriendWidget *>(widget))
            widget->close();
    }
    QCoreApplication::processEvents();
}

// A group record with a creation date and one member. The chat id is the record id plus 8000, so
// group 601 has chat 8601 and the two cannot be mixed up.
QVariantMap discussion(qint64 id, const QString &title, const QString &created)
{
    QVariantMap record = chatGroup(id, title, id + 8000, QStringLiteral("王磊"));
    // toMap() gives a copy, so the changed summary has to be put back into the record below, or
    // the date would be lost.
    QVariantMap summary = record.value("summaryBean").toMap();
    summary.insert("createDate", created);
    record.insert("summaryBean", summary);
    record.insert("memberBeans",
        QVariantList {
            QVariantMap {{"resourceId", 2001}, {"personName", QStringLiteral("王磊")}, {"relationType", 1}}});
    return record;
}

// Friend number i has the id 3000 + i, so 100 friends run from 3000 to 3099. The paging tests work
// out from this which member stands at which position.
QVariantList manyFriends(int count)
{
    QVariantList persons;
    for (int i = 0; i < count; ++i)
        persons << person(3000 + i, QStringLiteral("好友%1").arg(i));
    return persons;
}

const QString kGroupMembersPath = QStringLiteral("/tc/userContactService/findPersonalByTeamidPage");

// The group's members as the service pages them.
QByteArray membersAnswer(const QVariantList &persons)
{
    // The count equals the length of the list, so one answer holds the whole group and no further
    // page is due.
    return servicetest::ServiceFixture::json(QVariantMap {{"count", persons.size()}, {"list", persons}});
}

// The ways a list may not come: refused with a text, the connection dropped,
// no answer within the time-out, unreadable, accepted without its data, an
// HTTP failure.
orvtest::Answer failedAnswer(int kind)
{
    // Kinds 0 to 5 are the failures named in failedAnswerRows. Other values, such as the 6 used
    // for a group the address book lacks, give a successful answer with an empty list.
    switch (kind) {
    case 0:
        return orvtest::Answer::envelope(500, QVariant(), QStringLiteral("服务繁忙"));
    case 1:
        return orvtest::Answer::drop();
    case 2:
        return orvtest::Answer::never();
    case 3:
        return orvtest::Answer::raw("{\"code\":200,", "application/json");
    case 4:
        return orvtest::Answer::envelope(200);
    case 5:
        return orvtest::Answer::httpStatus(500, "{\"code\":500}");
    default:
        return orvtest::Answer::envelope(200, QVariantMap {{"count", 0}, {"list", QVariantList()}});
    }
}

// Columns and rows shared by the chat-groups and the members tests. Only the refusal carries a
// text from the service; elsewhere the page must show its own, passed in as failed. Rows with
// known cards have no reason, because the tests return before comparing it.
void failedAnswerRows(const QString &failed)
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << 0 << false << QStringLiteral("服务繁忙");
    QTest::newRow("dropped") << 1 << false << failed;
    QTest::newRow("never answered") << 2 << false << failed;
    QTest::newRow("unreadable") << 3 << false << failed;
    QTest::newRow("accepted without data") << 4 << false << failed;
    QTest::newRow("http 500") << 5 << false << failed;
    QTest::newRow("refused, cards known") << 0 << true << QString();
    QTest::newRow("never answered, cards known") << 2 << true << QString();
    QTest::newRow("accepted without data, cards known") << 4 << true << QString();
}

// Presses near the top left corner, away from the middle of the card, and sends no release: the
// cards act on the press itself.
void pressOn(QWidget *card)
{
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(8, 8));
}

} // namespace

// The pages are locals and go at the end of each test, but CUserManager, CChatGroupManager,
// CTeamManager and CWebService are singletons. What a test loads into them can outlast it, which
// is why one test below resets two of them.
class TestMembersPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void chatGroupsEmptyState();
    void chatGroupsOrderAndPlaces();
    void chatGroupCardsOpenOnlyDiscussions();
    void membersComeThirtyOnePerPass();
    void aChangedMemberListKeepsShownCardsAndAddsThirtyOneNew();
    void strangerCardsOfferAFriendshipOnlyInTheStrangersGroup();
    void membersEmptyStates_data();
    void membersEmptyStates();
    void renamingInTheTitle();
    void personCard_data();
    void personCard();
    void myDeviceIsOneCardOfTheUser();
    void chatGroupsThatDoNotComeEndTheWait_data();
    void chatGroupsThatDoNotComeEndTheWait();
    void membersThatDoNotComeEndTheWait_data();
    void membersThatDoNotComeEndTheWait();
    void screenshots();

private:
    ServiceData m_data;
};

void TestMembersPages::init()
{
    QVERIFY(m_data.start());
}

void TestMembersPages::cleanup()
{
    closeShown();
}

void TestMembersPages::chatGroupsEmptyState()
{
    QVERIFY(m_data.loadChatGroups({}));
    QVERIFY(m_data.loadCompanies({}));
    CCharGroupsPage page;
    page.resize(760, 600);
    page.show();
    QVERIFY(page.isLoading());
    // The empty lists were answered before this page existed, so the slot for the answer is called
    // by hand to end the loading state.
    page.onResponseGetChatGroups();
    QTRY_COMPARE(page.titleLabel()->text(), QStringLiteral("我的群组(0)"));
    // Index 1 of the stack is the page with the message and button, index 0 the one with the
    // cards.
    QCOMPARE(page.stackedWidget()->currentIndex(), 1);
    QVERIFY(page.findChild<QLabel *>(QStringLiteral("labelnodata"))->isVisible());
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("labelinfo"))->text(),
        QStringLiteral("没有多人小组可以讨论，快去新建群组吧"));
    QCOMPARE(page.findChild<QPushButton *>(QStringLiteral("pushButton"))->text(), QStringLiteral("新建群组"));
    QVERIFY(page.findChild<QPushButton *>(QStringLiteral("pushButton"))->isVisible());
}

void TestMembersPages::chatGroupsOrderAndPlaces()
{
    CCharGroupsPage page;
    page.resize(760, 600);
    // Answers while hidden change nothing.
    QVERIFY(m_data.loadChatGroups({discussion(601, QStringLiteral("羽毛球"), "2026-11-03 10:00:00")}));
    QCOMPARE(page.itemsWidget()->itemCount(), 0);

    page.show();
    QVERIFY(m_data.loadChatGroups({discussion(601, QStringLiteral("羽毛球"), "2026-11-03 10:00:00"),
        discussion(602, QStringLiteral("读书会"), "2026-11-05 10:00:00")}));
    QVERIFY(m_data.loadCompanies({company(701, QStringLiteral("橙子科技"), 8701, QStringLiteral("王磊"))}));
    // Two discussions and one company make three cards. They may be placed after the answers have
    // come, so the count is polled.
    QTRY_COMPARE(page.itemsWidget()->itemCount(), 3);
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("我的群组(3)"));
    QCOMPARE(page.stackedWidget()->currentIndex(), 0);
    // Reads the order from where the cards stand on screen, not from the model. Ids without a card
    // are skipped, so the same list serves before and after 602 leaves.
    const auto order = [&page] {
        QList<qint64> ids;
        QList<QPair<QPoint, qint64>> placed;
        for (qint64 id : {qint64(601), qint64(602), qint64(603), qint64(701)}) {
            if (CGroupScrollItemWidget *card = page.card(id))
                placed.append({card->pos(), id});
        }
        // Row first, then column: a card at x 300, y 10 comes before one at x 0, y 120.
        std::sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) {
            return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
        });
        for (const auto &entry : placed)
            ids << entry.second;
        return ids;
    };
    // The company first, then the newer discussion.
    QTRY_COMPARE(order(), (QList<qint64> {701, 602, 601}));
    QCOMPARE(page.card(601)->findChild<QLabel *>(QStringLiteral("labelManager"))->text(),
        QStringLiteral("负责人：王磊"));

    // 602 leaves; a newer group comes: it takes its sorted place, the others keep theirs.
    QVERIFY(m_data.loadChatGroups({discussion(601, QStringLiteral("羽毛球"), "2026-11-03 10:00:00"),
        discussion(603, QStringLiteral("新群"), "2026-12-01 10:00:00")}));
    QTRY_VERIFY(!page.card(602));
    QTRY_COMPARE(page.itemsWidget()->itemCount(), 3);
    // 603 was created on 1 December and 601 on 3 November, so the new group goes between the
    // company and 601.
    QTRY_COMPARE(order(), (QList<qint64> {701, 603, 601}));
    // A shown group renamed: its card shows the new name in its place.
    QVERIFY(m_data.loadChatGroups({discussion(601, QStringLiteral("羽毛球俱乐部"), "2026-11-03 10:00:00"),
        discussion(603, QStringLiteral("新群"), "2026-12-01 10:00:00")}));
    QTRY_COMPARE(page.card(601)->findChild<QLabel *>(QStringLiteral("labelName"))->toolTip(),
        QStringLiteral("羽毛球俱乐部"));
    // Only the title changed, so the renamed group must not move.
    QCOMPARE(order(), (QList<qint64> {701, 603, 601}));
}

// The same record serves both cards, with only its id and category changed in between. Category 5
// (the company) opens nothing when pressed and asks for a chat of kind 12; category 4 (the
// discussion) opens its dialog and asks for kind 10.
void TestMembersPages::chatGroupCardsOpenOnlyDiscussions()
{
    CGroupScrollItemWidget company;
    TaskBo record;
    record.summaryBean.id = 701;
    record.summaryBean.tcategory = 5;
    record.summaryBean.title = QStringLiteral("橙子科技");
    company.setGroup(record);
    QSignalSpy chats(&company, &CGroupScrollItemWidget::signal_chatclicked);
    company.show();
    pressOn(&company);
    // This has to be checked before the second card is pressed, since that one does open the
    // dialog.
    QVERIFY(!shownWindow<CTeamInfoWidget>());
    QTest::mouseClick(company.chatButton(), Qt::LeftButton);
    QCOMPARE(chats.last(), (QList<QVariant> {12, qint64(701)}));

    CGroupScrollItemWidget group;
    record.summaryBean.id = 601;
    record.summaryBean.tcategory = 4;
    group.setGroup(record);
    QSignalSpy groupChats(&group, &CGroupScrollItemWidget::signal_chatclicked);
    group.show();
    pressOn(&group);
    QVERIFY(shownWindow<CTeamInfoWidget>());
    group.onBtnChatClicked();
    QCOMPARE(groupChats.last(), (QList<QVariant> {10, qint64(601)}));
}

void TestMembersPages::membersComeThirtyOnePerPass()
{
    const QVariantList friends = manyFriends(100);
    QVERIFY(m_data.loadContacts({group(21, QStringLiteral("同学"), 1, friends)}));
    m_data.service.answer(kGroupMembersPath, membersAnswer(friends));
    CGroupMembersPage page;
    page.resize(700, 640);
    page.show();
    page.refreshPage(21);
    QVERIFY(page.isLoading());
    // The answer marks the page; one pass follows after the short pause.
    QSignalSpy passes(page.refreshTimer(), &QTimer::timeout);
    // Here the pass is left to the page's own timer, to show that an answer alone leads to cards.
    // Later passes are called directly to save the wait.
    QVERIFY(passes.wait());
    QCOMPARE(page.cardCount(), CGroupMembersPage::kCardsPerPass);
    // The title counts all 100 members although only 31 cards are there yet.
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("同学(100)"));
    QVERIFY(page.findChild<QPushButton *>(QStringLiteral("deleteButton"))->isVisible());

    // Reaching the bottom asks for more.
    emit page.itemsWidget()->reachedBottom();
    QVERIFY(passes.wait());
    // Two passes of 31 give 62 cards.
    QCOMPARE(page.cardCount(), 2 * CGroupMembersPage::kCardsPerPass);
    // 62 grows to 93 and then to 100: the last pass has only seven members left to add.
    page.onRefreshMembersTimer();
    page.onRefreshMembersTimer();
    QCOMPARE(page.cardCount(), 100);
    QCOMPARE(page.itemsWidget()->itemCount(), 100);
    // A pass with nothing left must add no card a second time.
    page.onRefreshMembersTimer();
    QCOMPARE(page.itemsWidget()->itemCount(), 100);
}

void TestMembersPages::aChangedMemberListKeepsShownCardsAndAddsThirtyOneNew()
{
    const QVariantList friends = manyFriends(100);
    QVERIFY(m_data.loadContacts({group(21, QStringLiteral("同学"), 1, friends)}));
    m_data.service.answer(kGroupMembersPath, membersAnswer(friends));
    CGroupMembersPage page;
    page.resize(700, 640);
    page.show();
    QSignalSpy answered(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
    page.refreshPage(21);
    QVERIFY(answered.wait());
    // After these two passes the cards are the members 3000 to 3061.
    page.onRefreshMembersTimer();
    page.onRefreshMembersTimer();
    QCOMPARE(page.cardCount(), 2 * CGroupMembersPage::kCardsPerPass);
    // The group comes again without its first ten and with two newcomers
    // in front: the cards of those who left go, the others stay in their
    // order, and the next pass adds 31 cards of members not shown yet.
    QVariantList changed
        = QVariantList {person(2901, QStringLiteral("新同学甲")), person(2902, QStringLiteral("新同学乙"))}
        + friends.mid(10);
    m_data.service.answer(kGroupMembersPath, membersAnswer(changed));
    // The manager is asked directly, not the page, as when the list changes while the page is
    // open. The page must still pick up the new answer.
    CUserManager::instance()->GetGroupMembers(21);
    QVERIFY(answered.wait());
    page.onRefreshMembersTimer();
    // 100 members less the ten who left plus two newcomers make 92.
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("同学(92)"));
    const QVector<qint64> keys = page.cardModel()->keys();
    // Of the 62 cards shown, 3000 to 3009 go, which leaves 52; one pass adds 31, which makes 83.
    QCOMPARE(keys.size(), 2 * CGroupMembersPage::kCardsPerPass - 10 + CGroupMembersPage::kCardsPerPass);
    QCOMPARE(keys.first(), qint64(3010));
    // The 52 cards kept fill positions 0 to 51, so the last of them is 3010 + 51 = 3061.
    QCOMPARE(keys.at(51), qint64(3061));
    // The newcomers first, then the members after the last shown one.
    QCOMPARE(keys.at(52), qint64(2901));
    QCOMPARE(keys.at(53), qint64(2902));
    QCOMPARE(keys.at(54), qint64(3062));
    // A set drops duplicates, so equal sizes mean that each member has one card.
    QCOMPARE(QSet<qint64>(keys.cbegin(), keys.cend()).size(), keys.size());
    // The first of these passes adds the nine members left after 83; the second finds none.
    page.onRefreshMembersTimer();
    page.onRefreshMembersTimer();
    QCOMPARE(page.cardCount(), 92);
}

void TestMembersPages::strangerCardsOfferAFriendshipOnlyInTheStrangersGroup()
{
    const QVariantList strangers = manyFriends(3);
    QVERIFY(m_data.loadContacts({group(13, QStringLiteral("陌生人"), 3, strangers)}));
    m_data.service.answer(kGroupMembersPath, membersAnswer(strangers));
    CGroupMembersPage page;
    page.resize(760, 560);
    page.show();
    QSignalSpy answered(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
    page.refreshPage(13);
    QVERIFY(answered.wait());
    page.onRefreshMembersTimer();
    QTRY_VERIFY(page.card(3001));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(page.card(3001), &enter);
    // The add button shows on hovering, and only because group 13 is of type 3, the strangers.
    QVERIFY(page.card(3001)->addButton()->isVisible());
    // The same people become friends: the cards shown stop offering it.
    QVERIFY(m_data.loadContacts({group(13, QStringLiteral("好友"), 1, strangers)}));
    // Group 13 comes back as type 1 with the same people, so their cards are kept. This pass has
    // to pass the new group type on to cards that already exist.
    page.onRefreshMembersTimer();
    QEvent leave(QEvent::Leave);
    // The buttons are chosen when the pointer enters, so it has to leave and enter again for the
    // change to show.
    QApplication::sendEvent(page.card(3001), &leave);
    QApplication::sendEvent(page.card(3001), &enter);
    QVERIFY(!page.card(3001)->addButton()->isVisible());
}

// The type decides what an empty group offers: only type 2 has the button under the message, and
// only type 1, the user's own group, has the edit button.
void TestMembersPages::membersEmptyStates_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("invite");
    QTest::newRow("default friends") << 2 << QStringLiteral("哇，你是好友中第一个玩Lumora协作的呢！") << true;
    QTest::newRow("own group") << 1 << QStringLiteral("该分组下没有任何好友") << false;
    QTest::newRow("strangers") << 3 << QStringLiteral("该分组下没有任何好友") << false;
}

void TestMembersPages::membersEmptyStates()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, invite);
    QVERIFY(m_data.loadContacts({group(31, QStringLiteral("空组"), type, {})}));
    CGroupMembersPage page;
    page.show();
    page.refreshPage(31);
    // The pass is run at once, without waiting for an answer about the members: the address book
    // already says that the group is empty.
    page.onRefreshMembersTimer();
    QCOMPARE(page.stackedWidget()->currentIndex(), 1);
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("labelinfo"))->text(), text);
    QCOMPARE(page.findChild<QPushButton *>(QStringLiteral("pushButton"))->isVisible(), invite);
    QCOMPARE(page.findChild<QPushButton *>(QStringLiteral("editButton"))->isVisible(), type == 1);
}

void TestMembersPages::renamingInTheTitle()
{
    QVERIFY(m_data.loadContacts());
    m_data.service.answer(kGroupMembersPath,
        membersAnswer({person(2004, QStringLiteral("陈思远"), QStringLiteral("13800000014"))}));
    CGroupMembersPage page;
    page.show();
    page.refreshPage(12);
    // The spy may be connected after the request because the answer is delivered only once wait()
    // runs the event loop.
    QSignalSpy answered(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
    QVERIFY(answered.wait());
    page.onRefreshMembersTimer();
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("同事(1)"));
    page.setEditing(true);
    // The editor holds the bare name. The count "(1)" belongs to the title only and must not end
    // up in the new name.
    QCOMPARE(page.nameEditor()->text(), QStringLiteral("同事"));
    // A release anywhere commits like Enter; the same name sends nothing.
    QTest::mouseRelease(&page, Qt::LeftButton, {}, QPoint(400, 300));
    QVERIFY(!page.nameEditor()->isVisible());
    // Replies are settled first, so that a rename still on its way could not escape the check that
    // none was sent.
    QVERIFY(servicetest::settleReplies(m_data.service));
    QVERIFY(!servicetest::sentPaths(m_data.service).contains(kRenamePath));

    page.setEditing(true);
    page.nameEditor()->setText(QStringLiteral("老同事"));
    // Stands for Enter in the editor. The title must take the new name at once and keep its count,
    // with no wait for the service's answer.
    emit page.nameEditor()->editingFinished();
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("老同事(1)"));
    QCOMPARE(m_data.service.requestsTo(kRenamePath).size(), 1);
}

void TestMembersPages::chatGroupsThatDoNotComeEndTheWait_data()
{
    failedAnswerRows(QStringLiteral("群组获取失败"));
}

void TestMembersPages::chatGroupsThatDoNotComeEndTheWait()
{
    QFETCH(int, answer);
    QFETCH(bool, known);
    QFETCH(QString, reason);
    QVERIFY(m_data.loadCompanies({}));
    QVERIFY(m_data.loadChatGroups(known
            ? QVariantList {discussion(601, QStringLiteral("羽毛球"), "2026-11-03 10:00:00")}
            : QVariantList()));
    // An empty list may have been answered by an earlier case's reload with
    // its groups or companies: none are known here.
    if (!known) {
        // Settling comes before the resets: an answer arriving after them would fill the managers
        // again.
        QVERIFY(servicetest::settleReplies(m_data.service));
        CChatGroupManager::instance()->resetForTesting();
        CTeamManager::instance()->resetForTesting();
    }
    // The default time-out is shortened so that the "never answered" rows end within the time that
    // QTRY_VERIFY allows.
    CWebService::instance()->setRequestTimeout(500);
    // CWebService is shared and a failed check returns at once, so the guard puts the default back
    // on each way out.
    const auto restore = qScopeGuard(
        [] { CWebService::instance()->setRequestTimeout(CWebService::kDefaultRequestTimeoutMs); });
    // Set after the loads above, which put good answers on these same paths. The companies succeed
    // on purpose, so that only the discussion groups fail.
    m_data.service.server.route("POST", kChatGroupsPath, failedAnswer(answer));
    m_data.service.answer(kCompaniesPath, servicetest::ServiceFixture::json(QVariantList()));
    CCharGroupsPage page;
    page.resize(760, 600);
    page.show();
    QSignalSpy companies(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    page.refreshPage(0);
    QVERIFY(page.isLoading());
    QTRY_VERIFY(!page.isLoading());
    // The companies' answer may come after the failure: the page stays on it.
    QTRY_VERIFY(!companies.isEmpty());
    QCoreApplication::processEvents();
    // The companies may answer first (an empty page for a moment): the
    // discussion groups' end decides.
    QTRY_COMPARE(page.failureShown(), !known);
    // A known group is worth more than a failure message: its card stays and the stack remains on
    // the cards.
    if (known) {
        QTRY_COMPARE(page.itemsWidget()->itemCount(), 1);
        QCOMPARE(page.stackedWidget()->currentIndex(), 0);
        return;
    }
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("labelinfo"))->text(), reason);
    QVERIFY(page.retryButton()->isVisible());
    QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("pushButton"))->isVisible());
    // 重新加载 asks again and shows the groups once they come.
    m_data.service.answer(kChatGroupsPath,
        servicetest::ServiceFixture::json(QVariantMap {{"count", 1},
            {"list", QVariantList {discussion(602, QStringLiteral("读书会"), "2026-11-05 10:00:00")}}}));
    // The good answer has to be in place before the click, because retrying sends the request
    // straight away.
    page.retryButton()->click();
    QVERIFY(page.isLoading());
    QTRY_COMPARE(page.itemsWidget()->itemCount(), 1);
    QCOMPARE(page.stackedWidget()->currentIndex(), 0);
    QVERIFY(!page.failureShown());
}

void TestMembersPages::membersThatDoNotComeEndTheWait_data()
{
    failedAnswerRows(QStringLiteral("分组成员获取失败"));
    // Answered, for a group the address book does not hold (its list failed).
    QTest::newRow("a group the address book lacks") << 6 << false << QStringLiteral("分组成员获取失败");
}

void TestMembersPages::membersThatDoNotComeEndTheWait()
{
    QFETCH(int, answer);
    QFETCH(bool, known);
    QFETCH(QString, reason);
    // 同事 has one member the address book knows; 合作伙伴 none.
    QVERIFY(m_data.loadContacts());
    // Row 6 takes group 99, which is not in the address book. Otherwise a known row takes 12 and
    // the rest take 14: "never answered" uses group 14, "never answered, cards known" group 12.
    const qint64 groupId = answer == 6 ? 99 : known ? 12 : 14;
    CWebService::instance()->setRequestTimeout(500);
    const auto restore = qScopeGuard(
        [] { CWebService::instance()->setRequestTimeout(CWebService::kDefaultRequestTimeoutMs); });
    m_data.service.server.route("POST", kGroupMembersPath, failedAnswer(answer));
    CGroupMembersPage page;
    page.resize(760, 600);
    page.show();
    page.refreshPage(groupId);
    QVERIFY(page.isLoading());
    QTRY_VERIFY(!page.isLoading());
    QCOMPARE(page.failureShown(), !known);
    if (known) {
        // The request failed, so the card of 2004 can only come from the address book loaded at
        // the start.
        QTRY_COMPARE(page.cardCount(), 1);
        QVERIFY(page.card(2004));
        QCOMPARE(page.stackedWidget()->currentIndex(), 0);
        return;
    }
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("labelinfo"))->text(), reason);
    QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("pushButton"))->isVisible());
    // Trying again is tested with group 14 only; the row with group 99 ends here.
    if (answer == 6)
        return;
    // 重新加载 asks again for the same group and shows its members.
    m_data.service.answer(kGroupMembersPath,
        membersAnswer({person(2006, QStringLiteral("赵敏"), QStringLiteral("13800000016"))}));
    page.retryButton()->click();
    QVERIFY(page.isLoading());
    QTRY_COMPARE(page.cardCount(), 1);
    QVERIFY(page.card(2006));
    QVERIFY(!page.failureShown());
    // The retry was given no group, so teamId "14" shows that the page kept the id from
    // refreshPage.
    QCOMPARE(m_data.service.server.lastRequestTo(kGroupMembersPath).header("teamId"), QByteArray("14"));
}

// "searched" is what the add button looks the person up by: the phone number if there is one,
// otherwise the account name. A person without a name is shown as "无".
void TestMembersPages::personCard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("searched");
    QTest::newRow("phone") << QStringLiteral("路人甲") << QStringLiteral("13800000015")
                           << QStringLiteral("路人甲") << QStringLiteral("13800000015");
    QTest::newRow("no name, account only")
        << QString() << QString() << QStringLiteral("无") << QStringLiteral("13900000099");
}

void TestMembersPages::personCard()
{
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, shownName);
    QFETCH(QString, searched);
    QVariantMap stranger = person(2005, name, phone);
    // The account name is added only to the row without a phone, where it is the one thing left to
    // search by.
    if (phone.isEmpty())
        stranger.insert("username", QStringLiteral("13900000099"));
    QVERIFY(m_data.loadContacts({group(13, QStringLiteral("陌生人"), 3, {stranger})}));
    PersonBean bean;
    QVERIFY(CUserManager::instance()->personById(2005, bean, true));
    CPersonScrollItemWidget card;
    card.setPerson(bean);
    card.show();
    // A label that has cut its text keeps the full name in the tooltip; without a tooltip the text
    // is already complete.
    QCOMPARE(card.findChild<CElidedLabel *>(QStringLiteral("labelName"))->toolTip().isEmpty()
            ? card.findChild<CElidedLabel *>(QStringLiteral("labelName"))->text()
            : card.findChild<CElidedLabel *>(QStringLiteral("labelName"))->toolTip(),
        shownName);
    QCOMPARE(card.findChild<CElidedLabel *>(QStringLiteral("labelPosition"))->text(), QStringLiteral("无"));

    // Hovering a friend's card shows the chat button only; a stranger's both.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&card, &enter);
    QVERIFY(card.chatButton()->isVisible());
    QVERIFY(!card.addButton()->isVisible());
    card.setCanAddFriend(true);
    // The pointer enters again because the card decides on entering which buttons to show.
    QApplication::sendEvent(&card, &enter);
    QVERIFY(card.addButton()->isVisible());

    // Set before the click, since adding a person starts a search at once. The text searched for
    // travels in the uName header.
    m_data.service.answer(kSearchPath, "null");
    card.onBtnAddClicked();
    QVERIFY(shownWindow<CAddFriendWidget>());
    QCOMPARE(servicetest::headerText(m_data.service.requestsTo(kSearchPath).at(0), "uName"), searched);

    QSignalSpy chats(&card, &CPersonScrollItemWidget::signal_chatclicked);
    QTest::mouseClick(card.chatButton(), Qt::LeftButton);
    QCOMPARE(chats.last(), (QList<QVariant> {0, qint64(2005)}));
}

void TestMembersPages::myDeviceIsOneCardOfTheUser()
{
    CMyDevicePage page;
    page.show();
    page.refreshPage(0);
    // Two calls before the rebuild has run, with different arguments, must still give a single
    // card.
    page.refreshPage(7);
    QTRY_VERIFY(!page.isRebuildPending());
    QCOMPARE(page.itemsWidget()->itemCount(), 1);
    // Another refresh, this time after the rebuild, must replace the card and not add a second
    // one.
    page.refreshPage(0);
    QTRY_VERIFY(!page.isRebuildPending());
    QCOMPARE(page.itemsWidget()->itemCount(), 1);
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("我的设备(1)"));
    auto *card = qobject_cast<CDeviceScrollItemWidget *>(page.itemsWidget()->cardWidget(0));
    QVERIFY(card);
    QSignalSpy chats(&page, &CMyDevicePage::signal_chatclicked);
    card->onBtnChatClicked();
    // The device's chat is the user's chat with himself, so the signal carries the user's own id.
    QCOMPARE(chats.last(), (QList<QVariant> {0, qint64(kUserId)}));
}

void TestMembersPages::screenshots()
{
    QVERIFY(m_data.loadContacts());
    QVERIFY(m_data.loadChatGroups({discussion(601, QStringLiteral("周末羽毛球"), "2026-11-03 10:00:00"),
        discussion(602, QStringLiteral("读书会·每月一本"), "2026-11-05 10:00:00")}));
    QVERIFY(m_data.loadCompanies(
        {company(701, QStringLiteral("橙子科技有限公司"), 8701, QStringLiteral("王磊"))}));
    CCharGroupsPage groups;
    groups.resize(760, 560);
    groups.show();
    groups.onResponseGetChatGroups();
    QTRY_COMPARE(groups.itemsWidget()->itemCount(), 3);
    QVERIFY(orvtest::saveWindowShot(&groups, QStringLiteral("contacts_chat_groups_page")));

    CGroupMembersPage members;
    members.resize(760, 560);
    members.show();
    // The members served are those of the address book's first group, so the answer and the loaded
    // contacts agree and three cards result.
    m_data.service.answer(
        kGroupMembersPath, membersAnswer(addressBook().first().toMap().value("personList").toList()));
    members.refreshPage(11);
    QSignalSpy answered(CUserManager::instance(), &CUserManager::signal_response_getcontacts);
    QVERIFY(answered.wait());
    members.onRefreshMembersTimer();
    QCOMPARE(members.cardCount(), 3);
    QVERIFY(orvtest::saveWindowShot(&members, QStringLiteral("contacts_group_members_page")));
}

ORV_TEST_CLASS(TestMembersPages, "net");
#include "tst_cmemberspages.moc"
