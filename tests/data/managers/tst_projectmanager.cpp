// CProjectManager's caches end to end: own-project pages, company blocks and
// pages, recent projects, moves between the sets, removal rules, lookups and
// the project rows, against the loopback service.
#include <support/service/servicefixture.h>

#include <core/iconhelpers.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

// A test scripts a reply under one of these paths and later reads the recorded requests back by
// the same string, so a path that no longer matches what the manager calls shows up as a failed
// wait or a wrong request count.
const QString kOwnPath = QStringLiteral("/tc/taskService/findTaskBos");
const QString kBlocksPath = QStringLiteral("/tc/taskTeamService/listMyTeamTask");
const QString kCompanyPagePath = QStringLiteral("/tc/taskTeamService/listMyTeamTaskByTaskPage");
const QString kRecentPath = QStringLiteral("/tc/taskService/listTaskHistory");
const QString kChatGroupsPath = QStringLiteral("/tc/taskService/findMyTaskList");
const QString kDeletePath = QStringLiteral("/tc/taskService/deleteTask");
const QString kExitPath = QStringLiteral("/tc/taskService/quitTask");
const QString kTeamListPath = QStringLiteral("/tc/taskService/getMyCompanyList");

// Takes its argument by value, so the sort works on a copy and the caller's list keeps its order.
// The comparisons that go through here check which ids are present, not where they stand.
QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// QSet iterates in an unspecified order that can change from run to run, so comparing values()
// directly with a literal list would fail at random.
QList<qint64> sorted(const QSet<qint64> &ids)
{
    return sorted(ids.values());
}

// Keeps the order and any duplicates of the records. recentProjects compares the result as it is
// and depends on that; callers that care just about membership wrap it in sorted().
QList<qint64> idsOf(const QList<TaskBo> &records)
{
    QList<qint64> ids;
    for (const TaskBo &r : records)
        ids.append(r.summaryBean.id);
    return ids;
}

} // namespace

// QtTest runs init() before each test function and each data row, while the manager under test is
// reached through instance(). Several tests compare whole sets: companyTitleFromTeams expects
// exactly 820, 821 and 822, so it needs the company groups of earlier tests to be gone when it
// starts.
class TestProjectManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ownProjectPage();
    void ownPagesJoin();
    void listRequestHeaders();
    void companyBlocksAndMoves();
    void companyPages();
    void companyTitleFromTeams();
    void recentProjects();
    void removal_data();
    void removal();
    void projectRows();
    void failedListKeepsCaches();

private:
    void loadOwn(int start = 0);
    void loadBlocks();
    CProjectManager *projects() { return CProjectManager::instance(); }
    ServiceFixture m_service;
};

// A failure here makes QtTest skip the test function that would follow, so no test runs against a
// service that did not start.
void TestProjectManager::init()
{
    QVERIFY(m_service.start());
}

// Asks for a page of own projects and returns once the manager has announced it, so the caches can
// be read right after the call. The answer for kOwnPath has to be scripted before. A start of 0
// replaces the own set and a later start adds to it. A failed QVERIFY leaves just this helper: the
// calling test goes on and fails at its own checks.
void TestProjectManager::loadOwn(int start)
{
    // The spy has to exist before the request goes out, because wait() sees signals emitted after
    // the connection was made.
    QSignalSpy spy(projects(), &CProjectManager::signal_response_getprojects);
    projects()->GetProjects(0, 0, 0, start, 999);
    QVERIFY(spy.wait());
}

// Scripts and loads the company blocks in one step, replacing whatever answer kBlocksPath had.
// Calling it again therefore restores the groups of 501 and 502 after a test has changed them.
void TestProjectManager::loadBlocks()
{
    m_service.answerFile(kBlocksPath, QStringLiteral("managers/company_blocks.json"));
    QSignalSpy spy(projects(), &CProjectManager::signal_response_getgsxms);
    projects()->GetGsXms(0, 0, 0, 0, 999);
    QVERIFY(spy.wait());
    // The signal carries the company id that was asked for. It is 0 here because the blocks cover
    // several companies; a request for company 501 reports 501, as listRequestHeaders shows.
    QCOMPARE(spy.at(0).at(0).toLongLong(), Q_INT64_C(0));
}

void TestProjectManager::ownProjectPage()
{
    m_service.answerFile(kOwnPath, QStringLiteral("managers/own_projects.json"));
    loadOwn();

    QCOMPARE(sorted(projects()->ownProjectIdSet()), (QList<qint64> {801, 802, 803, 804}));
    // The argument 1 stands for the own projects, whereas a company's id, such as 501, gives that
    // company's count.
    QCOMPARE(projects()->projectCount(1), 4); // "count" 0: the number held
    QCOMPARE(sorted(idsOf(projects()->projectList())), (QList<qint64> {801, 802, 803, 804}));
    // The discussion group is not a project; the groups are reloaded once.
    QVERIFY(!projects()->ownProjectIdSet().contains(901));
    const auto reload = m_service.requestsTo(kChatGroupsPath);
    QCOMPARE(reload.size(), 1);
    QCOMPARE(headerText(reload.at(0), "pageSize"), QStringLiteral("999"));

    TaskBo record;
    QVERIFY(projects()->projectById(record, 801, true));
    QCOMPARE(record.memberBeans.size(), 1);
    QVERIFY(record.childIds.contains(811));
    // With true, projectById finds a record when its id is in a project set. Sub-project 811 is
    // known through its parent 801 and is in no set, so this lookup fails while cachedProjectById
    // and hasProject still find it.
    QVERIFY(!projects()->projectById(record, 811, true));
    QVERIFY(projects()->cachedProjectById(record, 811));
    QCOMPARE(record.summaryBean.parentId, Q_INT64_C(801));
    QVERIFY(projects()->hasProject(811));
    QVERIFY(!projects()->hasProject(0));
    // The key here is the im team id, which differs from the project id: 5802 leads to project
    // 802, and 1 matches no record.
    QVERIFY(projects()->projectByImTeamId(record, 5802));
    QCOMPARE(record.summaryBean.id, Q_INT64_C(802));
    QVERIFY(!projects()->projectByImTeamId(record, 1));

    // An empty first page empties the own set, not the cache.
    m_service.answer(kOwnPath, R"({"count":0,"list":[]})");
    loadOwn();
    QVERIFY(projects()->ownProjectIdSet().isEmpty());
    QCOMPARE(projects()->projectCount(1), 0);
    // The list follows the own set rather than the cache, so it is empty although the record of
    // 801 can still be looked up.
    QVERIFY(projects()->projectList().isEmpty());
    QVERIFY(projects()->cachedProjectById(record, 801));
}

void TestProjectManager::ownPagesJoin()
{
    // The route hands out its answers in order, one per request: the fixture page first, then a
    // page with the single project 807 and a "count" of 7.
    m_service.server.route("POST", kOwnPath,
        {orvtest::Answer::envelopeRaw(200, fixtureBytes(QStringLiteral("managers/own_projects.json"))),
            orvtest::Answer::envelopeRaw(
                200, R"({"count":7,"list":[{"summaryBean":{"id":807,"title":"第二页"}}]})")});
    loadOwn(0);
    // Start 4 is the number of projects already held, so this page continues the list. With start
    // 0 it would replace 801 to 804 instead of joining them.
    loadOwn(4);
    QCOMPARE(sorted(projects()->ownProjectIdSet()), (QList<qint64> {801, 802, 803, 804, 807}));
    // Five projects are held by now, 4 from the first page and 1 from the second, but a "count"
    // above 0 wins over the number held, so the result is the service's 7.
    QCOMPARE(projects()->projectCount(1), 7);
    const auto requests = m_service.requestsTo(kOwnPath, 2);
    QCOMPARE(headerText(requests.at(1), "start"), QStringLiteral("4"));
}

// Checks how call arguments turn into request headers, above all which zeros are sent and which
// are left out.
void TestProjectManager::listRequestHeaders()
{
    m_service.answer(kOwnPath, R"({"count":0,"list":[]})");
    QSignalSpy companies(projects(), &CProjectManager::signal_response_getgsxms);
    loadOwn();
    QCOMPARE(companies.count(), 0);
    // This goes to the same path as the own list, but the owner type makes it a company request.
    // It is announced by signal_response_getgsxms with the company's id, so loadOwn(), which waits
    // for the other signal, cannot be used for it.
    projects()->GetProjects(CProjectManager::kOwnerTypeCompany, 501, 2, 0, 999);
    QVERIFY(companies.wait());
    QCOMPARE(companies.at(0).at(0).toLongLong(), Q_INT64_C(501));

    const auto requests = m_service.requestsTo(kOwnPath, 2);
    const orvtest::RecordedRequest &plain = requests.at(0);
    QCOMPARE(headerText(plain, "proxyUserToken"), kToken);
    QCOMPARE(headerText(plain, "start"), QStringLiteral("0"));
    QCOMPARE(headerText(plain, "pageSize"), QStringLiteral("999"));
    // A zero owner type, owner id or state means no filter and its header is dropped, not sent as
    // "0". The start is different: its 0 is a real position and goes out as text.
    QVERIFY(!plain.hasHeader("ownerType"));
    QVERIFY(!plain.hasHeader("ownerId"));
    QVERIFY(!plain.hasHeader("states"));
    const orvtest::RecordedRequest &company = requests.at(1);
    // The value of kOwnerTypeCompany on the wire. The records in companyTitleFromTeams carry the
    // same number in "ownerType", which is what marks them as company projects.
    QCOMPARE(headerText(company, "ownerType"), QStringLiteral("40010001"));
    QCOMPARE(headerText(company, "ownerId"), QStringLiteral("501"));
    QCOMPARE(headerText(company, "states"), QStringLiteral("2"));

    m_service.answer(kRecentPath, R"({"list":[]})");
    QSignalSpy recent(projects(), &CProjectManager::signal_response_getzjxms);
    projects()->GetZjxms(0);
    QVERIFY(recent.wait());
    // A count of 0 leaves the header out as well; recentProjects covers the other case, where 5 is
    // sent as "5".
    QVERIFY(!m_service.requestsTo(kRecentPath).at(0).hasHeader("recentCount"));
}

// A project belongs either to the own set or to a company group, and the latest reply decides. The
// test moves 802 from own to company, empties the groups, fills them again and moves 802 back, so
// the order of the loads is what is being tested.
void TestProjectManager::companyBlocksAndMoves()
{
    m_service.answerFile(kOwnPath, QStringLiteral("managers/own_projects.json"));
    loadOwn();
    QVERIFY(projects()->ownProjectIdSet().contains(802));

    loadBlocks();
    // 802 now comes as a company project of 501 and leaves the own set.
    QVERIFY(!projects()->ownProjectIdSet().contains(802));
    QCOMPARE(sorted(idsOf(projects()->companyProjectList())), (QList<qint64> {802, 805, 806}));
    QMap<qint64, CompanyProjectSet> groups;
    // An id of 0 collects the groups of all companies held, while a company's id collects just
    // that one.
    projects()->companyGroupsOf(0, groups);
    QCOMPARE(groups.keys(), (QList<qint64> {501, 502}));
    QCOMPARE(sorted(groups.value(501).ids), (QList<qint64> {802, 805}));
    // The count is the service's figure for the company, not the number of ids held: 501 has two
    // ids here, 802 and 805, but reports 5. A company that is not held, such as 999, reports 0.
    QCOMPARE(projects()->projectCount(501), 5);
    QCOMPARE(projects()->projectCount(502), 1);
    QCOMPARE(projects()->projectCount(999), 0);
    QCOMPARE(projects()->managerNameById(805), QStringLiteral("李四"));
    QCOMPARE(projects()->managerNameById(999), QString());
    QMap<qint64, CompanyProjectSet> one;
    projects()->companyGroupsOf(502, one);
    QCOMPARE(one.keys(), (QList<qint64> {502}));
    // An unknown company adds nothing and does not clear the map, so the 502 entry of the call
    // before is still there. That is why the map is cleared by hand further down before it is
    // filled again.
    projects()->companyGroupsOf(999, one);
    QCOMPARE(one.keys(), (QList<qint64> {502}));

    // The stored record keeps what the reply said; the company entry holds
    // only the company's summary.
    TaskBo record;
    QVERIFY(projects()->cachedProjectById(record, 802));
    // Since the record still says 0 after the move, ownerType cannot tell whether a cached project
    // belongs to a company; the sets have to be asked.
    QCOMPARE(record.summaryBean.ownerType, 0);
    // Companies sit in the same cache as projects, under their own id, so the entry of 502 is read
    // with the project lookup.
    QVERIFY(projects()->cachedProjectById(record, 502));
    QCOMPARE(record.summaryBean.title, QStringLiteral("柚子贸易"));
    QCOMPARE(record.summaryBean.teamManager, Q_INT64_C(2001));

    // A block without a manager keeps the one held; the reverse move takes
    // 802 out of its company group again.
    m_service.answer(kBlocksPath,
        R"([{"summaryBean":{"id":502,"title":"柚子贸易","teamManager":0},"taskBo":{"count":0,"list":[]}}])");
    QSignalSpy spy(projects(), &CProjectManager::signal_response_getgsxms);
    projects()->GetGsXms(0, 0, 0, 0, 999);
    QVERIFY(spy.wait());
    QVERIFY(projects()->cachedProjectById(record, 502));
    QCOMPARE(record.summaryBean.teamManager, Q_INT64_C(2001));
    // The reply named 502 alone, with no projects, yet the projects of 501 are gone too: a blocks
    // reply replaces the groups as a whole instead of merging company by company.
    QVERIFY(projects()->companyProjectList().isEmpty());

    // Brings 802 back into the group of 501 first, because the own page that follows can show the
    // reverse move only if there is a group to take it from.
    loadBlocks();
    m_service.answerFile(kOwnPath, QStringLiteral("managers/own_projects.json"));
    loadOwn();
    QVERIFY(projects()->ownProjectIdSet().contains(802));
    groups.clear();
    projects()->companyGroupsOf(501, groups);
    QCOMPARE(sorted(groups.value(501).ids), (QList<qint64> {805}));
    QCOMPARE(sorted(idsOf(projects()->companyProjectList())), (QList<qint64> {805, 806}));
}

// Pages of a single company: three answers served in turn to requests with start 0, 1 and 0 again.
// The first two add up and the third begins anew.
void TestProjectManager::companyPages()
{
    m_service.server.route("POST", kCompanyPagePath,
        {orvtest::Answer::envelopeRaw(200, R"({"count":7,"list":[{"summaryBean":{"id":807,"title":"甲"}}]})"),
            orvtest::Answer::envelopeRaw(
                200, R"({"count":7,"list":[{"summaryBean":{"id":808,"title":"乙"}}]})"),
            orvtest::Answer::envelopeRaw(
                200, R"({"count":7,"list":[{"summaryBean":{"id":809,"title":"丙"}}]})")});
    QSignalSpy spy(projects(), &CProjectManager::signal_response_getgsxms);
    projects()->GetZdGsXms(501, 0, 1, 0, 10);
    // wait() waits for a further emission, so one spy serves the three requests in a row.
    QVERIFY(spy.wait());
    projects()->GetZdGsXms(501, 0, 1, 1, 10);
    QVERIFY(spy.wait());
    QMap<qint64, CompanyProjectSet> groups;
    projects()->companyGroupsOf(501, groups);
    QCOMPARE(sorted(groups.value(501).ids), (QList<qint64> {807, 808}));
    // The total comes from "count" in the reply, 7, although two projects have been fetched so
    // far.
    QCOMPARE(groups.value(501).total, 7);
    TaskBo record;
    // Being in a company's set is enough for the lookup with true; 808 was not part of any own
    // page.
    QVERIFY(projects()->projectById(record, 808, true));

    // A first page starts the company's set again.
    projects()->GetZdGsXms(501, 3, 1, 0, 10);
    QVERIFY(spy.wait());
    groups.clear();
    projects()->companyGroupsOf(501, groups);
    // Start 0 drops 807 and 808 and leaves 809 alone. Without that, results of the old filter
    // would mix with those for state 3.
    QCOMPARE(sorted(groups.value(501).ids), (QList<qint64> {809}));

    const auto requests = m_service.requestsTo(kCompanyPagePath, 3);
    QCOMPARE(headerText(requests.at(0), "taskId"), QStringLiteral("501"));
    QCOMPARE(headerText(requests.at(0), "dateType"), QStringLiteral("1"));
    QVERIFY(!requests.at(0).hasHeader("state"));
    QCOMPARE(headerText(requests.at(2), "state"), QStringLiteral("3"));
}

// Covers company projects that arrive through the own list. They go to the company side, and an
// entry is made for the owning company whose title comes from the team list when the reply has no
// owner name.
void TestProjectManager::companyTitleFromTeams()
{
    m_service.answerFile(kTeamListPath, QStringLiteral("managers/team_list.json"));
    QSignalSpy teams(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    CTeamManager::instance()->GetProjects(0, 999);
    // The team list has to be in before the own page is read, as it is the source of the title
    // expected for 502.
    QVERIFY(teams.wait());

    // Three cases in one page: 820 has an owner found in the team list, 821 has the owner 777 that
    // is not in it, and 822 has owner id 0.
    m_service.answer(kOwnPath,
        R"({"count":2,"list":[{"summaryBean":{"id":820,"ownerType":40010001,"ownerId":502,"ownerName":""}},
                              {"summaryBean":{"id":821,"ownerType":40010001,"ownerId":777,"ownerName":""}},
                              {"summaryBean":{"id":822,"ownerType":40010001,"ownerId":0}}]})");
    loadOwn();
    TaskBo company;
    QVERIFY(projects()->cachedProjectById(company, 502));
    QCOMPARE(company.summaryBean.title, QStringLiteral("柚子贸易"));
    QVERIFY(projects()->cachedProjectById(company, 777));
    // A company missing from the team list still gets its entry, with an empty title, so the
    // lookup succeeds and a caller has to expect a blank name.
    QVERIFY(company.summaryBean.title.isEmpty());
    // A missing title or even a missing owner id does not keep a project out of the company list:
    // 822 is there although no company entry exists for it.
    QCOMPARE(sorted(idsOf(projects()->companyProjectList())), (QList<qint64> {820, 821, 822}));
    // Without an owner id there is no company entry to make.
    QVERIFY(!projects()->cachedProjectById(company, 0));
}

void TestProjectManager::recentProjects()
{
    m_service.answerFile(kOwnPath, QStringLiteral("managers/own_projects.json"));
    loadOwn();
    // Mixes a cached project under a new title, one that is not cached, an entry that is not an
    // object and a repeat of the first.
    m_service.answer(kRecentPath,
        R"({"list":[{"summaryBean":{"id":802,"title":"换了名"}},{"summaryBean":{"id":890,"title":"新的"}},"x",{"summaryBean":{"id":802}}]})");
    QSignalSpy spy(projects(), &CProjectManager::signal_response_getzjxms);
    projects()->GetZjxms(5);
    QVERIFY(spy.wait());
    QCOMPARE(headerText(m_service.requestsTo(kRecentPath).at(0), "recentCount"), QStringLiteral("5"));
    const QList<TaskBo> recent = projects()->recentProjectList();
    // The order of the reply is kept, because for recent projects it carries meaning. The string
    // entry is skipped and the second 802 stays, so four entries give three records.
    QCOMPARE(idsOf(recent), (QList<qint64> {802, 890, 802}));
    // For a project already in the cache the held record wins, so 802 shows the title from the own
    // page and not the one in this reply. 890 was unknown and takes its title from here.
    QCOMPARE(recent.at(0).summaryBean.title, QStringLiteral("项目二"));
    QCOMPARE(recent.at(1).summaryBean.title, QStringLiteral("新的"));
}

void TestProjectManager::removal_data()
{
    // "deleted" chooses between deleting and leaving. The other flags are the expected outcome:
    // whether the removal signal is emitted, whether the record stays in the cache, and whether
    // the id is still in a project set.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<bool>("cached");
    QTest::addColumn<bool>("joined");
    QTest::newRow("own project deleted") << qint64(802) << true << true << false << false;
    QTest::newRow("own project left") << qint64(801) << false << true << false << false;
    // Project 804 is the case where the two operations differ. Leaving it keeps record and
    // membership because of its sub-projects, although the removal is still announced; deleting it
    // takes both away.
    QTest::newRow("left, sub-projects of another manager") << qint64(804) << false << true << true << true;
    QTest::newRow("deleted, sub-projects of another manager")
        << qint64(804) << true << true << false << false;
    QTest::newRow("sub-project") << qint64(811) << true << true << true << false;
    // 901 is the discussion group from the own page: it has a record but is in no project set, so
    // the record goes without a signal.
    QTest::newRow("held only in the cache") << qint64(901) << true << false << false << false;
    QTest::newRow("not held") << qint64(999) << true << false << false << false;
}

void TestProjectManager::removal()
{
    QFETCH(qint64, id);
    QFETCH(bool, deleted);
    QFETCH(bool, announced);
    QFETCH(bool, cached);
    QFETCH(bool, joined);
    m_service.answerFile(kOwnPath, QStringLiteral("managers/own_projects.json"));
    loadOwn();
    const QString path = deleted ? kDeletePath : kExitPath;
    // A successful reply without data, which leaves the manager to work out what to remove from
    // the id it was called with.
    m_service.answer(path, "null");
    QSignalSpy removed(projects(), &CProjectManager::signal_response_removeproject);
    // Watches the web service's reply, since the rows that expect no removal signal would give a
    // spy on the manager nothing to wait for. Once the reply has been counted, a count of 0 on
    // that spy means something.
    ReplyWatcher reply(
        deleted ? &CWebService::signal_response_deleteproject : &CWebService::signal_response_exitproject);
    if (deleted)
        projects()->DeleteProject(id);
    else
        projects()->ExitProject(id);
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(headerText(m_service.requestsTo(path).at(0), "taskId"), QString::number(id));

    QCOMPARE(removed.count(), announced ? 1 : 0);
    TaskBo record;
    QCOMPARE(projects()->cachedProjectById(record, id), cached);
    QCOMPARE(projects()->projectById(record, id, true), joined);
    // Having left 804 is recorded in the kept record: isGetInto turns 0 while the project itself
    // stays listed.
    if (id == 804 && !deleted)
        QCOMPARE(record.summaryBean.isGetInto, 0);
    if (id == 811) {
        // Only the parent's child set loses it: the row is gone.
        TaskBo parent;
        QVERIFY(projects()->cachedProjectById(parent, 801));
        QVERIFY(!parent.childIds.contains(811));
        // The parent's subList still has its one entry after the removal, so the two are not in
        // step: childIds is the one to ask whether a sub-project is still there.
        QCOMPARE(parent.subList.size(), 1);
        QCOMPARE(removed.at(0).at(1).toString(), QStringLiteral("子项目"));
    }
}

// Compares the two ways of building rows: fillItem completes a map for one id, and appendItems
// builds the list with its nested sub-projects. They use different ids and types for the same
// project, so a change in one must not be copied blindly to the other.
void TestProjectManager::projectRows()
{
    m_service.answerFile(kOwnPath, QStringLiteral("managers/own_projects.json"));
    loadOwn();

    // The extra key shows that fillItem adds to the caller's map and leaves foreign keys alone.
    QVariantMap top {{QStringLiteral("keep"), 1}};
    projects()->fillItem(801, top);
    // This id is the im team id, 5801, whereas the rows from appendItems carry the project id,
    // 801.
    QCOMPARE(top.value(QStringLiteral("id")).toString(), QStringLiteral("5801"));
    QCOMPARE(top.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(top.value(QStringLiteral("icon")).toString(), QStringLiteral(":") + fileItemIcon(true, 1));
    QVERIFY(top.contains(QStringLiteral("disredraw")));
    QCOMPARE(top.value(QStringLiteral("keep")).toInt(), 1);
    QVariantMap child;
    projects()->fillItem(811, child);
    // A sub-project has type 0 here, but type 1 when it appears as a nested row of appendItems.
    QCOMPARE(child.value(QStringLiteral("type")).toInt(), 0);
    QCOMPARE(child.value(QStringLiteral("icon")).toString(), QStringLiteral(":") + projectChildIcon(true));
    QVariantMap unknown;
    projects()->fillItem(999, unknown);
    QVERIFY(unknown.isEmpty());

    QVariantList rows;
    projects()->appendItems(rows);
    // Oldest first; the archived project is left out.
    QList<qint64> ids;
    for (const QVariant &row : rows)
        ids.append(row.toMap().value(QStringLiteral("id")).toLongLong());
    // The own page held four projects; 803 is the one missing from the rows.
    QCOMPARE(ids, (QList<qint64> {802, 801, 804}));

    const QVariantMap first = rows.at(1).toMap();
    // The text's time is the service's wall time (UTC+8).
    const QDateTime created = QDateTime::fromString(QStringLiteral("2019-03-01T09:00:00+08:00"), Qt::ISODate);
    // The middle part is the creation time in milliseconds: 09:00 at UTC+8 is 01:00 UTC, which
    // gives "1_1551402000000_1". The sub-project's index below has the same first two parts and
    // ends in 0. Reading the time as local time would pass or fail depending on the machine's
    // zone.
    QCOMPARE(first.value(QStringLiteral("index")).toString(),
        QStringLiteral("1_%1_1").arg(created.toMSecsSinceEpoch()));
    QCOMPARE(first.value(QStringLiteral("height")).toInt(), 58);
    QCOMPARE(first.value(QStringLiteral("selectable")).toInt(), 1);
    QCOMPARE(first.value(QStringLiteral("info")).toString(), QStringLiteral("负责人:我自己"));
    const QVariantList children = first.value(QStringLiteral("items")).toList();
    QCOMPARE(children.size(), 1);
    const QVariantMap sub = children.at(0).toMap();
    QCOMPARE(sub.value(QStringLiteral("id")).toLongLong(), Q_INT64_C(811));
    QCOMPARE(sub.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(sub.value(QStringLiteral("selectable")).toInt(), 1);
    QCOMPARE(sub.value(QStringLiteral("icon")).toString(),
        QStringLiteral(":/style/blue/yunpan/yunpan_icon_son-item_notclickable.png"));
    QCOMPARE(sub.value(QStringLiteral("index")).toString(),
        QStringLiteral("1_%1_0").arg(created.toMSecsSinceEpoch()));

    const QVariantMap finished = rows.at(0).toMap();
    // The leading part is 0 for a finished project, where 801 has 1. Without sub-projects the
    // "items" key is absent rather than an empty list.
    QVERIFY(finished.value(QStringLiteral("index")).toString().startsWith(QStringLiteral("0_")));
    QVERIFY(!finished.contains(QStringLiteral("items")));
    // A sub-project the user is in has no "selectable" key.
    const QVariantMap other = rows.at(2).toMap().value(QStringLiteral("items")).toList().at(0).toMap();
    QVERIFY(!other.contains(QStringLiteral("selectable")));
    QCOMPARE(other.value(QStringLiteral("icon")).toString(),
        QStringLiteral(":/style/blue/yunpan/yunpan_icon_son-item_n.png"));
}

// Sends two replies that must not be applied, one with an error status and one with the wrong JSON
// shape, and checks that neither changes the own set nor announces a new list.
void TestProjectManager::failedListKeepsCaches()
{
    m_service.answerFile(kOwnPath, QStringLiteral("managers/own_projects.json"));
    loadOwn();
    // The body is a valid empty page, which would clear the own set if it were applied, as
    // ownProjectPage shows. Four projects at the end therefore prove that the status was looked at
    // first.
    m_service.answer(kOwnPath, R"({"count":0,"list":[]})", 500, QStringLiteral("失败"));
    QSignalSpy spy(projects(), &CProjectManager::signal_response_getprojects);
    // The manager is expected to stay silent, so the test waits on the web service's own signal,
    // which comes for failed replies too.
    ReplyWatcher reply(&CWebService::signal_response_getprojects);
    projects()->GetProjects(0, 0, 0, 0, 999);
    QTRY_COMPARE(reply.count, 1);
    // This one succeeds at the service level but holds an array where an object with "count" and
    // "list" is expected.
    m_service.answer(kOwnPath, R"([1,2])");
    projects()->GetProjects(0, 0, 0, 0, 999);
    QTRY_COMPARE(reply.count, 2);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(projects()->ownProjectIdSet().size(), 4);
}

ORV_TEST_CLASS(TestProjectManager, "net");
#include "tst_projectmanager.moc"
