// CChatGroupManager end to end against the loopback service: the group list
// and its team keys, details with their members, leaving a group, team
// notices with the 500 ms reload, team changes, lookups by team key, search
// hits and the picker rows.
#include <data/im/cchatgroupmanager.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <core/methodtype.h>
#include <data/datarequest.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace servicetest;

namespace {

const QString kListPath = QStringLiteral("/tc/taskService/findMyTaskList");
const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");
const QString kQuitPath = QStringLiteral("/tc/taskService/quitIMTeam");
const QString kCompanyPath = QStringLiteral("/tc/taskTeamService/findTaskTeamBo");
const QString kModifyPath = QStringLiteral("/tc/taskService/updateTask");
// 2^53 + 1, the team key of group 20 in the fixture list. A key that passed through a double would
// become ...992 and the lookup would miss.
constexpr qint64 kLongTeamKey = Q_INT64_C(9007199254740993);

// The manager is one object for the whole process. Tests such as leaveNotice and itemRows start by
// expecting an empty cache, so groups left over from an earlier test would break them.
CChatGroupManager *groups()
{
    return CChatGroupManager::instance();
}

// Keeps the order of the rows, since the order is part of what itemRows checks. It suits rows from
// appendItems, whose "id" is the group's id; fillItem puts the team key under the same name.
QList<qint64> rowIds(const QVariantList &rows)
{
    QList<qint64> ids;
    for (const QVariant &row : rows)
        ids.append(row.toMap().value(QStringLiteral("id")).toLongLong());
    return ids;
}

} // namespace

// Most tests follow one pattern: set the service's answer, create the spies, start the request,
// then wait. An answer has to be set before the request that needs it, and a spy before the signal
// it counts.
class TestChatGroupManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listReplacesCache();
    void listFailures_data();
    void listFailures();
    void groupDetails();
    void quitGroup_data();
    void quitGroup();
    void quitKeepsAnotherGroupsTeamKey();
    void noticesWithinHalfASecondReloadOnce();
    void leaveNotice();
    void teamChangeOfGroupIsAnnouncedAfterList();
    void teamChangeToProject();
    void aGroupWithoutATeamStaysWhenAChangeNamesNoTeam();
    void lookupByTeamKey();
    void searchHit();
    void itemRows();

private:
    void loadGroups();
    void loadCompany();
    // A team change as other parts of the client send it.
    void sendTeamChange(const QByteArray &summaryJson);
    // Holds the prepared answers and the log of requests. It is shared by the class and started
    // again by init.
    ServiceFixture m_service;
};

// Qt Test runs this before each test function and again before each data row; if the check fails,
// the test itself is not run.
void TestChatGroupManager::init()
{
    QVERIFY(m_service.start());
}

// Fills the cache with the fixture's groups 10, 20 and 30 and the child 31. A failed check in a
// helper ends only the helper, so the calling test runs on and reports its own failures after this
// one.
void TestChatGroupManager::loadGroups()
{
    m_service.answer(kListPath, fixtureBytes(QStringLiteral("organisation/chat_groups.json")));
    QSignalSpy spy(groups(), &CChatGroupManager::signal_response_getchatgroups);
    groups()->reloadChatGroups();
    QVERIFY(spy.wait());
}

// Companies come through the team manager and not through the group list. Company 88 with team key
// 5088 is what the lookup and row tests expect to find afterwards.
void TestChatGroupManager::loadCompany()
{
    m_service.answer(kCompanyPath,
        R"({"summaryBean":{"id":88,"title":"橙子公司","tcategory":5,"teamId":"5088","manager":2001}})");
    QSignalSpy spy(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
    CTeamManager::instance()->GetGsDetail(88);
    QVERIFY(spy.wait());
}

// The summary is the service's answer to the change, not something this call posts. It returns
// without waiting, so the caller has to wait for the signal it expects and must set up its spies
// first.
void TestChatGroupManager::sendTeamChange(const QByteArray &summaryJson)
{
    m_service.answer(kModifyPath, summaryJson);
    datarequest::post(
        MethodType_ModifyTeam, 0, m_service.server.url(kModifyPath).toString(), datarequest::tokenHeaders());
}

void TestChatGroupManager::listReplacesCache()
{
    // Puts in an entry that the fixture list does not contain, so that replacing the cache can be
    // told from adding to it.
    groups()->addChatGroupFromSearch(99, QStringLiteral("旧的"));
    m_service.answer(kListPath, fixtureBytes(QStringLiteral("organisation/chat_groups.json")));
    QSignalSpy spy(groups(), &CChatGroupManager::signal_response_getchatgroups);
    QSignalSpy added(groups(), &CChatGroupManager::signal_response_addchatgroup);
    // The first two arguments travel as the headers "start" and "pageSize", the third as a text
    // inside a JSON array in the body: 0, 999 and 4 become "0", "999" and ["4"].
    groups()->GetChatGroups(0, 999, 4);
    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 1);
    // No group is pending here, so the list must not announce one.
    QCOMPARE(added.count(), 0);

    const auto requests = m_service.requestsTo(kListPath);
    QCOMPARE(headerText(requests.at(0), "proxyUserToken"), kToken);
    QCOMPARE(
        requestKeys(requests.at(0)), (QSet<QString> {QStringLiteral("start"), QStringLiteral("pageSize")}));
    QCOMPARE(headerText(requests.at(0), "start"), QStringLiteral("0"));
    QCOMPARE(headerText(requests.at(0), "pageSize"), QStringLiteral("999"));
    QCOMPARE(QJsonDocument::fromJson(requests.at(0).body).array().toVariantList(),
        QVariantList {QStringLiteral("4")});

    // The three groups, each by its team key; the child is cached too but is
    // no discussion group; the entry cached before the list is gone.
    QCOMPARE(groups()->chatGroupMap().keys(), (QList<qint64> {10, 20, 30}));
    TaskBo group;
    QVERIFY(groups()->chatGroupById(31, group));
    QVERIFY(!groups()->chatGroupById(99, group));
    QVERIFY(groups()->groupByImTeamId(7010, group));
    QCOMPARE(group.summaryBean.id, Q_INT64_C(10));
    QVERIFY(groups()->groupByImTeamId(kLongTeamKey, group));
    QCOMPARE(group.summaryBean.id, Q_INT64_C(20));
    // The child can be found by its id but not by its team key: only the discussion groups are
    // entered under their keys.
    QVERIFY(!groups()->groupByImTeamId(7031, group));

    // A second list replaces the first whole.
    m_service.answer(
        kListPath, R"({"list":[{"summaryBean":{"id":40,"title":"新","tcategory":4,"teamId":"7040"}}]})");
    groups()->reloadChatGroups();
    // The same spy waits for a new emission, not for the one already counted, so the checks below
    // see the second list.
    QVERIFY(spy.wait());
    QCOMPARE(groups()->chatGroupMap().keys(), QList<qint64> {40});
    QVERIFY(!groups()->chatGroupById(31, group));
    QVERIFY(!groups()->groupByImTeamId(7010, group));
}

void TestChatGroupManager::listFailures_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("error code") << QVariant(500) << QByteArray(R"({"list":[]})");
    // The code reports success and the group inside is well formed, so only the array in place of
    // an object can make the manager turn the reply down.
    QTest::newRow("data is an array")
        << QVariant(200) << QByteArray(R"([{"summaryBean":{"id":1,"tcategory":4}}])");
}

void TestChatGroupManager::listFailures()
{
    QFETCH(QVariant, code);
    QFETCH(QByteArray, data);
    loadGroups();
    // The detail request is answered with an error so that it does not touch the cache. It is made
    // only to set the pending group, which a failed list must leave waiting.
    m_service.answer(kDetailPath, "null", 500);
    groups()->refreshGroupMembers(QVariantMap {{QStringLiteral("taskId"), QStringLiteral("77")}});
    QCOMPARE(groups()->pendingGroupId(), Q_INT64_C(77));

    m_service.answer(kListPath, data, code);
    QSignalSpy spy(groups(), &CChatGroupManager::signal_response_getchatgroups);
    QSignalSpy added(groups(), &CChatGroupManager::signal_response_addchatgroup);
    // The manager is expected to stay silent, so there is no signal of its own to wait for.
    // Watching the web service's reply shows that the answer has arrived before the zero counts
    // are read; otherwise they would pass simply for being read too early.
    ReplyWatcher reply(&CWebService::signal_response_getchatgroups);
    groups()->reloadChatGroups();
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(added.count(), 0);
    QCOMPARE(groups()->chatGroupMap().size(), 3);
    QCOMPARE(groups()->pendingGroupId(), Q_INT64_C(77));
}

void TestChatGroupManager::groupDetails()
{
    loadGroups();
    // Person 2001 is known under this name before the details arrive, so the test can tell whether
    // the member entry overwrites it.
    PersonBean known;
    known.id = 2001;
    known.pname = QStringLiteral("王五");
    CUserManager::instance()->mergePersons({{2001, known}}, true);

    m_service.answer(kDetailPath, fixtureBytes(QStringLiteral("organisation/chat_group_detail.json")));
    QSignalSpy detail(groups(), &CChatGroupManager::signal_response_gettlzdetail);
    QSignalSpy changed(groups(), &CChatGroupManager::signal_response_getchatgroups);
    groups()->refreshGroupMembers(QVariantMap {{QStringLiteral("taskId"), QStringLiteral("10")}});
    // The pending group is set as soon as the request is made, before any reply; "10" arrives as
    // text and is held as a number.
    QCOMPARE(groups()->pendingGroupId(), Q_INT64_C(10));
    QVERIFY(detail.wait());
    QCOMPARE(detail.at(0).at(0).toLongLong(), Q_INT64_C(10));
    // Details change the cached group, so the list signal follows as well. It may come after the
    // detail signal, hence the repeated check.
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(headerText(m_service.requestsTo(kDetailPath).at(0), "taskId"), QStringLiteral("10"));
    // The pending group waits for the next list.
    QCOMPARE(groups()->pendingGroupId(), Q_INT64_C(10));

    TaskBo group;
    QVERIFY(groups()->chatGroupById(10, group));
    QCOMPARE(group.memberBeans.size(), 2);
    // A known person keeps the record; a new one is known by the group's name.
    PersonBean person;
    QVERIFY(CUserManager::instance()->personById(2001, person, true));
    QCOMPARE(person.displayName(), QStringLiteral("王五"));
    QVERIFY(CUserManager::instance()->personById(2009, person, true));
    QCOMPARE(person.displayName(), QStringLiteral("新来的"));
    QCOMPARE(person.phone1, QStringLiteral("新来的"));

    // The next list announces the pending group after the list signal.
    QStringList order;
    connect(groups(), &CChatGroupManager::signal_response_getchatgroups, this,
        [&order] { order.append(QStringLiteral("list")); });
    connect(groups(), &CChatGroupManager::signal_response_addchatgroup, this,
        [&order](qint64 id) { order.append(QString::number(id)); });
    // Loading the list again uses up the pending group 10. The order has to be list first, so that
    // a listener told of the group can already find it in the new cache.
    loadGroups();
    QTRY_COMPARE(order, (QStringList {QStringLiteral("list"), QStringLiteral("10")}));
    QCOMPARE(groups()->pendingGroupId(), Q_INT64_C(0));
    // The lambdas write to the local order by reference, and the connections are bound to the test
    // object, which outlives this function. Left connected, the next signal would write to a list
    // that no longer exists.
    disconnect(groups(), nullptr, this, nullptr);

    m_service.answer(kDetailPath, "null", 500);
    ReplyWatcher failed(&CWebService::signal_response_gettlzdetail);
    groups()->FindTaskBOById(10);
    QTRY_COMPARE(failed.count, 1);
    // Still the one from the successful reply: a failed request announces no details.
    QCOMPARE(detail.count(), 1);
}

void TestChatGroupManager::quitGroup_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("left");
    QTest::newRow("left") << QByteArray("true") << 200 << true;
    // A refusal comes with a success code and false as its data, so the code alone does not decide
    // whether the group was left.
    QTest::newRow("refused") << QByteArray("false") << 200 << false;
    QTest::newRow("error") << QByteArray("true") << 500 << false;
}

// Only a success code together with true removes the group. In the other two rows group 30 must
// stay reachable both by its id and by its team key, and neither signal may be sent.
void TestChatGroupManager::quitGroup()
{
    QFETCH(QByteArray, data);
    QFETCH(int, code);
    QFETCH(bool, left);
    loadGroups();
    m_service.answer(kQuitPath, data, code);
    QSignalSpy removed(groups(), &CChatGroupManager::signal_response_removechatgroup);
    QSignalSpy changed(groups(), &CChatGroupManager::signal_response_getchatgroups);
    ReplyWatcher reply(&CWebService::signal_response_quitchatgroups);
    groups()->QuitChatGroup(30);
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(headerText(m_service.requestsTo(kQuitPath).at(0), "taskId"), QStringLiteral("30"));
    QCOMPARE(removed.count(), left ? 1 : 0);
    QCOMPARE(changed.count(), left ? 1 : 0);
    TaskBo group;
    QCOMPARE(groups()->chatGroupById(30, group), !left);
    QCOMPARE(groups()->groupByImTeamId(7030, group), !left);
    if (left) {
        QCOMPARE(removed.at(0).at(0).toLongLong(), Q_INT64_C(30));
        // When the user leaves a group, the signal's second argument is empty.
        QCOMPARE(removed.at(0).at(1).toString(), QString());
    }
}

void TestChatGroupManager::quitKeepsAnotherGroupsTeamKey()
{
    // Two groups under one team key: the key names the one listed last.
    m_service.answer(kListPath,
        R"({"list":[{"summaryBean":{"id":10,"tcategory":4,"teamId":"7010"}},)"
        R"({"summaryBean":{"id":11,"tcategory":4,"teamId":"7010"}}]})");
    QSignalSpy changed(groups(), &CChatGroupManager::signal_response_getchatgroups);
    groups()->reloadChatGroups();
    QVERIFY(changed.wait());
    m_service.answer(kQuitPath, "true");
    // Group 10 goes, but key 7010 belongs to group 11 by now. Dropping the key without checking
    // whose it is would make group 11 unreachable by its team.
    groups()->QuitChatGroup(10);
    QVERIFY(changed.wait());
    TaskBo group;
    QVERIFY(groups()->groupByImTeamId(7010, group));
    QCOMPARE(group.summaryBean.id, Q_INT64_C(11));
}

void TestChatGroupManager::noticesWithinHalfASecondReloadOnce()
{
    m_service.answer(kListPath, fixtureBytes(QStringLiteral("organisation/chat_groups.json")));
    QSignalSpy spy(groups(), &CChatGroupManager::signal_response_getchatgroups);
    QElapsedTimer sinceLast;
    // The first notice starts the wait and the one 200 ms later starts it again, so the reload is
    // due about 700 ms from here. Without the restart it would come at 500 ms, only 300 ms after
    // the second notice, and fail the limit of 450.
    groups()->onTeamNotice(0, 1);
    QVERIFY(groups()->isReloadPending());
    QTimer::singleShot(200, this, [&sinceLast] {
        groups()->onTeamNotice(0, 2);
        sinceLast.start();
    });
    QVERIFY(spy.wait(3000));
    // The second notice restarted the wait (coarse timers may fire a little
    // early).
    QVERIFY2(sinceLast.elapsed() >= 450, qPrintable(QString::number(sinceLast.elapsed())));
    // Two notices, but one request: they are gathered into a single reload.
    QCOMPARE(m_service.server.requestsTo(kListPath).size(), 1);
    QVERIFY(!groups()->isReloadPending());

    // Other kinds do nothing.
    groups()->onTeamNotice(7, 1);
    QVERIFY(!groups()->isReloadPending());
}

void TestChatGroupManager::leaveNotice()
{
    QSignalSpy removed(groups(), &CChatGroupManager::signal_response_removechatgroup);
    // No group has this key yet, so the notice has nothing to remove and does not even plan a
    // reload.
    groups()->onTeamNotice(1, 7030);
    QCOMPARE(removed.count(), 0);
    QVERIFY(!groups()->isReloadPending());

    loadGroups();
    QSignalSpy reloaded(groups(), &CChatGroupManager::signal_response_getchatgroups);
    // The notice names the team key 7030, while the signal must carry the group's own id, 30. The
    // removal is announced at once, without waiting for the reload that follows.
    groups()->onTeamNotice(1, 7030);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toLongLong(), Q_INT64_C(30));
    QVERIFY(groups()->isReloadPending());
    QVERIFY(reloaded.wait(3000));
    // One request is from loadGroups, the other is the delayed reload.
    QCOMPARE(m_service.server.requestsTo(kListPath).size(), 2);
}

// Group 77 is not cached when the change arrives. The manager therefore fetches the list first and
// announces the group only once it is there.
void TestChatGroupManager::teamChangeOfGroupIsAnnouncedAfterList()
{
    m_service.answer(
        kListPath, R"({"list":[{"summaryBean":{"id":77,"title":"新组","tcategory":4,"teamId":"7077"}}]})");
    QStringList order;
    connect(groups(), &CChatGroupManager::signal_response_getchatgroups, this,
        [&order] { order.append(QStringLiteral("list")); });
    connect(groups(), &CChatGroupManager::signal_response_addchatgroup, this,
        [&order](qint64 id) { order.append(QString::number(id)); });
    sendTeamChange(R"({"id":77,"title":"新组","tcategory":4,"teamId":"7077"})");
    QTRY_COMPARE(order, (QStringList {QStringLiteral("list"), QStringLiteral("77")}));
    QCOMPARE(m_service.server.requestsTo(kListPath).size(), 1);

    // A further list adds only "list" to the order: the announcement was used up by the first one
    // and must not be repeated.
    groups()->reloadChatGroups();
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order.last(), QStringLiteral("list"));
    // As in groupDetails, the lambdas refer to a local list and have to be disconnected before it
    // goes out of scope.
    disconnect(groups(), nullptr, this, nullptr);
}

// Group 10 comes back from a change with category 0 and so stops being a discussion group. It must
// vanish from the map, from the lookup by id and from the team keys together; the add signal still
// carries its id.
void TestChatGroupManager::teamChangeToProject()
{
    loadGroups();
    QSignalSpy added(groups(), &CChatGroupManager::signal_response_addchatgroup);
    QSignalSpy project(CProjectManager::instance(), &CProjectManager::signal_response_TeamProject);
    sendTeamChange(R"({"id":10,"title":"变成项目","tcategory":0,"teamId":"7010"})");
    QVERIFY(added.wait());
    QCOMPARE(added.at(0).at(0).toLongLong(), Q_INT64_C(10));
    // The projects manager took the item over.
    QCOMPARE(project.count(), 1);
    // The project signal is checked without a wait of its own, so it must have been sent by the
    // time the add signal is seen.
    QCOMPARE(project.at(0).at(0).toLongLong(), Q_INT64_C(10));
    TaskBo group;
    QVERIFY(!groups()->chatGroupById(10, group));
    QVERIFY(!groups()->groupByImTeamId(7010, group));
    QCOMPARE(groups()->chatGroupMap().keys(), (QList<qint64> {20, 30}));
    // No list request: the change was applied at once.
    QCOMPARE(m_service.server.requestsTo(kListPath).size(), 1);
}

// A group whose chat team is not known yet is keyed by no team: a team change
// that names none (a project without a chat) does not take it away.
void TestChatGroupManager::aGroupWithoutATeamStaysWhenAChangeNamesNoTeam()
{
    // Group 40 has an empty team key and group 41 a real one, so the test covers a group that must
    // not be found by key beside one that must.
    m_service.answer(kListPath,
        R"({"list":[{"summaryBean":{"id":40,"title":"还没有群聊","tcategory":4,"teamId":""}},)"
        R"({"summaryBean":{"id":41,"title":"有群聊","tcategory":4,"teamId":"7041"}}]})");
    QSignalSpy listed(groups(), &CChatGroupManager::signal_response_getchatgroups);
    groups()->reloadChatGroups();
    QVERIFY(listed.wait());
    TaskBo group;
    // An absent team reads as 0. If group 40 were entered under 0, this lookup would find it, and
    // so would each change that names no team.
    QVERIFY(!groups()->groupByImTeamId(0, group));
    QSignalSpy added(groups(), &CChatGroupManager::signal_response_addchatgroup);
    // The change has no "teamId" at all. Once its signal has come, both groups must still be
    // listed.
    sendTeamChange(R"({"id":55,"title":"项目","tcategory":0})");
    QVERIFY(added.wait());
    QCOMPARE(groups()->chatGroupMap().keys(), (QList<qint64> {40, 41}));
    QVERIFY(groups()->groupByImTeamId(7041, group));
}

void TestChatGroupManager::lookupByTeamKey()
{
    TaskBo group;
    // Before the company is loaded its key leads nowhere, so the hit further down can only come
    // from the loaded company.
    QVERIFY(!groups()->groupByImTeamId(5088, group));
    loadCompany();
    loadGroups();
    // A key no group has is a company's team.
    QVERIFY(groups()->groupByImTeamId(5088, group));
    QCOMPARE(group.summaryBean.id, Q_INT64_C(88));
    QCOMPARE(groups()->companyMap().keys(), QList<qint64> {88});
    // With a company loaded as well, a key that belongs to a group still gives the group.
    QVERIFY(groups()->groupByImTeamId(7010, group));
    QCOMPARE(group.summaryBean.title, QStringLiteral("讨论组甲"));
}

void TestChatGroupManager::searchHit()
{
    loadGroups();
    // Group 10 is already cached, so the hit must change nothing: the other name is ignored, and
    // the title and the member from the list stay.
    groups()->addChatGroupFromSearch(10, QStringLiteral("别的名字"));
    TaskBo group;
    QVERIFY(groups()->chatGroupById(10, group));
    QCOMPARE(group.summaryBean.title, QStringLiteral("讨论组甲"));
    QCOMPARE(group.memberBeans.size(), 1);

    QSignalSpy added(groups(), &CChatGroupManager::signal_response_addchatgroup);
    // An unknown group is cached with just its id and title. It has no team key, so key 0 must not
    // find it, and it is added without a signal.
    groups()->addChatGroupFromSearch(55, QStringLiteral("搜到的组"));
    QVERIFY(groups()->chatGroupById(55, group));
    QCOMPARE(group.summaryBean.title, QStringLiteral("搜到的组"));
    QVERIFY(!groups()->groupByImTeamId(0, group));
    QCOMPARE(added.count(), 0);
}

void TestChatGroupManager::itemRows()
{
    QVariantList rows;
    groups()->appendItems(rows);
    QVERIFY(rows.isEmpty());
    loadCompany();
    // The rows are appended to what the list already holds, so it is emptied before each call.
    rows.clear();
    groups()->appendItems(rows);
    QCOMPARE(rowIds(rows), QList<qint64> {88});

    loadGroups();
    rows.clear();
    groups()->appendItems(rows);
    // Groups in ascending id order, the child skipped, then the companies.
    QCOMPARE(rowIds(rows), (QList<qint64> {10, 20, 30, 88}));
    // Row 0 is group 10, whose manager has a member entry to take the name from; row 1 is group
    // 20, where only the label is left.
    const QVariantMap first = rows.at(0).toMap();
    QCOMPARE(first.value(QStringLiteral("type")).toInt(), 0);
    QCOMPARE(first.value(QStringLiteral("title")).toString(), QStringLiteral("讨论组甲"));
    QCOMPARE(first.value(QStringLiteral("icon")).toString(),
        QStringLiteral(":/style/blue/contacts/chatgroup.png"));
    QCOMPARE(first.value(QStringLiteral("selectable")).toInt(), 1);
    // The manager's name from the member entry; an unknown manager leaves the
    // text bare.
    QCOMPARE(first.value(QStringLiteral("info")).toString(), QStringLiteral("负责人:赵六"));
    QCOMPARE(rows.at(1).toMap().value(QStringLiteral("info")).toString(), QStringLiteral("负责人:"));
    QVERIFY(!first.contains(QStringLiteral("items")));
    QVERIFY(!first.contains(QStringLiteral("disredraw")));

    // The map starts with a foreign key and an old title, to show that fillItem works on the given
    // map: it overwrites its own keys and leaves "keep" alone.
    QVariantMap item {
        {QStringLiteral("keep"), QStringLiteral("x")}, {QStringLiteral("title"), QStringLiteral("旧")}};
    groups()->fillItem(20, item);
    // Asked for by group id 20, the item carries the team key as its "id", here as text with all
    // its digits. Its type is 1, where the rows from appendItems have 0.
    QCOMPARE(item.value(QStringLiteral("id")).toString(), QStringLiteral("9007199254740993"));
    QCOMPARE(item.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(item.value(QStringLiteral("title")).toString(), QStringLiteral("讨论组乙"));
    QCOMPARE(
        item.value(QStringLiteral("icon")).toString(), QStringLiteral(":/style/blue/contacts/chatgroup.png"));
    QCOMPARE(item.value(QStringLiteral("keep")).toString(), QStringLiteral("x"));

    // A company's id is accepted by the same call; it too gets its team key, 5088 and not 88, and
    // an icon of its own.
    QVariantMap company;
    groups()->fillItem(88, company);
    QCOMPARE(company.value(QStringLiteral("id")).toString(), QStringLiteral("5088"));
    QCOMPARE(
        company.value(QStringLiteral("icon")).toString(), QStringLiteral(":/style/blue/team/team32x32.png"));
    // An id that belongs to neither a group nor a company leaves the map untouched, so a caller
    // can tell a miss by an empty map.
    QVariantMap unknown;
    groups()->fillItem(12345, unknown);
    QVERIFY(unknown.isEmpty());

    // The pickers reach the rows through the interface.
    IDataProvider *provider = qobject_cast<IDataProvider *>(groups());
    // The cast gives null unless the manager's class declares the interface to Qt's meta-object
    // system; inheriting from it alone is not enough.
    QVERIFY(provider);
    QVariantList viaInterface;
    provider->appendItems(viaInterface);
    // The three groups and the one company, the same number as by the direct call.
    QCOMPARE(viaInterface.size(), 4);
}

ORV_TEST_CLASS(TestChatGroupManager, "net");
#include "tst_chatgroupmanager.moc"
