// CTeamManager end to end: the company list and details, chat-team keys,
// create, rename, hand-over, delete and leave (and a list answered after
// them), the shared dynamics replies and the company rows, against the
// loopback service.
#include <support/service/servicefixture.h>

#include <core/methodtype.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/failedanswers.h>
#include <support/testregistry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

const QString kListPath = QStringLiteral("/tc/taskService/getMyCompanyList");
const QString kDetailPath = QStringLiteral("/tc/taskTeamService/findTaskTeamBo");
const QString kCreatePath = QStringLiteral("/tc/taskTeamService/addTaskTeam");
const QString kModifyPath = QStringLiteral("/tc/taskTeamService/updateTaskTeam");
const QString kDeedPath = QStringLiteral("/tc/taskService/updateTaskManager");
const QString kDeletePath = QStringLiteral("/tc/taskTeamService/deleteTaskTeam");
const QString kQuitPath = QStringLiteral("/tc/taskMemberService/quitTask");
const QString kProcessPath = QStringLiteral("/tc/taskService/findTaskProcess");
const QString kChatGroupsPath = QStringLiteral("/tc/taskService/findMyTaskList");
const QString kDepartmentsPath = QStringLiteral("/tc/taskDepartmentService/findDepartmentList");
const QString kStatePath = QStringLiteral("/tc/taskService/updateTaskTState");

// Keeps the order of the page, so comparing the ids also checks the order of the entries.
QList<qint64> entryIds(const BehSummaryPage &page)
{
    QList<qint64> ids;
    for (const BehSummaryBean &bean : page.entries.list)
        ids.append(bean.id);
    return ids;
}

} // namespace

// The manager keeps companies under their own id and also finds them by their chat-team id. The
// tests fill it through loadList() and loadDetail(), change one thing through the service, and
// then check the signals, the requests sent and both ways of looking a company up.
class TestTeamManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void companyList();
    void listShapes_data();
    void listShapes();
    void detailSurvivesNextList();
    void detailsThatDoNotComeAreTheirCompanysAndChangeNothing_data();
    void detailsThatDoNotComeAreTheirCompanysAndChangeNothing();
    void wideChatTeamKey();
    void create_data();
    void create();
    void leaveAndDelete_data();
    void leaveAndDelete();
    void finishReplyOfProject();
    void handOver_data();
    void handOver();
    void rename();
    void aListAnsweredLateKeepsWhatChangedSince_data();
    void aListAnsweredLateKeepsWhatChangedSince();
    void dynamicsPages();

private:
    void loadList();
    void loadDetail(const QByteArray &json);
    CTeamManager *teams() { return CTeamManager::instance(); }
    ServiceFixture m_service;
};

void TestTeamManager::init()
{
    QVERIFY(m_service.start());
}

// Loads the three companies of the fixture, 501 to 503, and returns once the manager has announced
// them, so a caller can go on with a filled cache.
void TestTeamManager::loadList()
{
    m_service.answerFile(kListPath, QStringLiteral("managers/team_list.json"));
    QSignalSpy spy(teams(), &CTeamManager::signal_response_getprojects);
    teams()->GetProjects(0, 999);
    QVERIFY(spy.wait());
}

// The request is always for 501, but the manager files the answer under the id inside the record.
// That is how callers bring in the details of 502 or 504 through the same helper.
void TestTeamManager::loadDetail(const QByteArray &json)
{
    m_service.answer(kDetailPath, json);
    QSignalSpy spy(teams(), &CTeamManager::signal_response_getgsdetail);
    // The server keeps the requests of earlier calls, so the check is for one more than before,
    // not for one in all.
    const qint64 before = m_service.server.requestsTo(kDetailPath).size();
    teams()->GetGsDetail(501);
    QVERIFY(spy.wait());
    QCOMPARE(m_service.requestsTo(kDetailPath, before + 1).size(), before + 1);
}

void TestTeamManager::companyList()
{
    loadList();
    const auto request = m_service.requestsTo(kListPath).at(0);
    QCOMPARE(headerText(request, "start"), QStringLiteral("0"));
    QCOMPARE(headerText(request, "pageSize"), QStringLiteral("999"));
    QCOMPARE(headerText(request, "proxyUserToken"), kToken);

    QCOMPARE(teams()->teamList().size(), 3);
    TaskBo company;
    QVERIFY(teams()->teamById(company, 501));
    QCOMPARE(company.summaryBean.title, QStringLiteral("橙子科技"));
    QCOMPARE(company.summaryBean.managerName, QStringLiteral("老板甲"));
    QCOMPARE(company.summaryBean.teamId, QStringLiteral("1200"));
    QCOMPARE(company.summaryBean.tcategory, 5);
    QVERIFY(!teams()->teamById(company, 504));
    QVERIFY(teams()->hasTeam(502));
    QVERIFY(!teams()->hasTeam(0));

    // The two lookups go in opposite directions: chat team 1300 leads to company 502, and company
    // 501 leads to chat team 1200.
    QCOMPARE(teams()->companyIdByImTeamId(1300), Q_INT64_C(502));
    QCOMPARE(teams()->imTeamIdByCompanyId(501), Q_INT64_C(1200));
    QVERIFY(teams()->teamByImTeamId(company, 1300));
    QCOMPARE(company.summaryBean.id, Q_INT64_C(502));
    QVERIFY(!teams()->teamByImTeamId(company, 9999));

    QVariantMap row {{QStringLiteral("keep"), true}};
    // The row is added to, not replaced, so "keep" survives. Its id is the chat-team id 1200 as
    // text, not the company id 501.
    teams()->fillItem(501, row);
    QCOMPARE(row.value(QStringLiteral("id")).toString(), QStringLiteral("1200"));
    QCOMPARE(row.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(row.value(QStringLiteral("icon")).toString(), QStringLiteral(":/style/blue/team/team32x32.png"));
    QVERIFY(row.value(QStringLiteral("keep")).toBool());
    QVariantMap unknown;
    // An id that is not held leaves the row untouched, without even an empty id in it.
    teams()->fillItem(404, unknown);
    QVERIFY(unknown.isEmpty());

    QVariantList rows;
    // Unlike fillItem(), these rows carry the company id: 501, not 1200.
    teams()->appendItems(rows);
    QCOMPARE(rows.size(), 3);
    QList<qint64> ids;
    for (const QVariant &r : rows) {
        ids.append(r.toMap().value(QStringLiteral("id")).toLongLong());
        QCOMPARE(r.toMap().value(QStringLiteral("selectable")).toInt(), 1);
    }
    // The order of the rows is not part of what is checked, so the ids are sorted before they are
    // compared.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<qint64> {501, 502, 503}));
}

// Each row starts from the three companies of loadList(). A valid empty list is the service's word
// and empties the cache, while a malformed or failed reply leaves the three in place and gives no
// list signal.
void TestTeamManager::listShapes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<int>("companies");
    QTest::newRow("empty list empties the cache") << QByteArray("[]") << QVariant(200) << true << 0;
    QTest::newRow("a map is malformed") << QByteArray(R"({"list":[]})") << QVariant(200) << false << 3;
    QTest::newRow("failed reply") << QByteArray("[]") << QVariant("500") << false << 3;
}

void TestTeamManager::listShapes()
{
    QFETCH(QByteArray, data);
    QFETCH(QVariant, code);
    QFETCH(bool, emitted);
    QFETCH(int, companies);
    loadList();
    m_service.answer(kListPath, data, code);
    QSignalSpy spy(teams(), &CTeamManager::signal_response_getprojects);
    ReplyWatcher reply(&CWebService::signal_response_getteams);
    teams()->GetProjects(0, 999);
    // Two of the rows give no signal of the manager, so the wait is for the reply at the web
    // service. The signal count is read only after that.
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(spy.count(), emitted ? 1 : 0);
    QCOMPARE(teams()->teamList().size(), companies);
    // A company gone from the list takes its chat team with it.
    QCOMPARE(teams()->companyIdByImTeamId(1200), companies ? Q_INT64_C(501) : Q_INT64_C(0));
}

// Runs through the two sources of a company. The list brings short rows and the details bring
// members and documents, so a newer list must update the row without wiping what only the details
// know.
void TestTeamManager::detailSurvivesNextList()
{
    loadList();
    loadDetail(fixtureBytes(QStringLiteral("managers/gs_detail.json")));
    TaskBo company;
    QVERIFY(teams()->teamById(company, 501));
    QCOMPARE(company.memberBeans.size(), 2);
    QVERIFY(company.detailed);
    QVERIFY(teams()->isTeamOwner(501));
    QVERIFY(teams()->myTeamRole(501));
    QVERIFY(teams()->isTeamAdmin(501, 2002));
    QVERIFY(!teams()->isTeamAdmin(501, 2001));
    QVERIFY(!teams()->isTeamOwner(502));

    // The same list again, without members. Company 501 must keep its two members and its
    // document, while 502, whose details were never loaded, still has none.
    loadList();
    QVERIFY(teams()->teamById(company, 501));
    QCOMPARE(company.memberBeans.size(), 2);
    QCOMPARE(company.arcSummaryBeans.size(), 1);
    QCOMPARE(company.summaryBean.managerName, QStringLiteral("老板甲"));
    QVERIFY(teams()->teamById(company, 502));
    QVERIFY(company.memberBeans.isEmpty());

    // A detail without members keeps the held ones.
    loadDetail(R"({"summaryBean":{"id":501,"title":"橙子科技二","teamId":"1200","tcategory":5}})");
    // The title is taken from the new details, but the members stay, as the record does not
    // mention them.
    QVERIFY(teams()->teamById(company, 501));
    QCOMPARE(company.summaryBean.title, QStringLiteral("橙子科技二"));
    QCOMPARE(company.memberBeans.size(), 2);

    // A second company's detail, then the list: the first keeps its detail
    // too, not only the one merged last.
    loadDetail(R"({"summaryBean":{"id":502,"title":"青松建材","teamId":"1201","tcategory":5}})");
    loadList();
    QVERIFY(teams()->teamById(company, 501));
    QVERIFY(company.detailed);
    QCOMPARE(company.memberBeans.size(), 2);
    QVERIFY(teams()->teamById(company, 502));
    // These details brought no members, so "detailed" says that details were received, not that
    // there are members.
    QVERIFY(company.detailed);
}

// The column holds a kind of failed answer as a number. -1 is none of those: it stands for a
// successful reply whose record has no summaryBean, and so no company id. Only the refusal brings
// a message of the service; the others report an empty one.
void TestTeamManager::detailsThatDoNotComeAreTheirCompanysAndChangeNothing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << int(orvtest::RefusedAnswer) << orvtest::refusalText();
    QTest::newRow("malformed") << int(orvtest::MalformedAnswer) << QString();
    QTest::newRow("without data") << int(orvtest::DatalessAnswer) << QString();
    QTest::newRow("a record without its company") << -1 << QString();
}

// A refused details answer, or one without the company, is reported for
// the company asked for and neither caches an empty company of id 0 nor
// touches the one held.
void TestTeamManager::detailsThatDoNotComeAreTheirCompanysAndChangeNothing()
{
    QFETCH(int, answer);
    QFETCH(QString, message);
    // The company and its details are loaded first, so the test can show that the bad answer
    // changes nothing that is held.
    loadList();
    loadDetail(fixtureBytes(QStringLiteral("managers/gs_detail.json")));
    m_service.server.route("POST", kDetailPath,
        answer < 0 ? orvtest::Answer::envelope(200, QVariantMap {{"memberBeans", QVariantList()}})
                   : orvtest::failedAnswer(answer));
    QSignalSpy refused(teams(), &CTeamManager::signal_request_refused);
    QSignalSpy details(teams(), &CTeamManager::signal_response_getgsdetail);
    teams()->GetGsDetail(501);
    QVERIFY(refused.wait());
    // The signal names the request, the company asked for and the message. The company has to come
    // from the request, since none of these answers holds a usable id.
    QCOMPARE(refused.first().at(0).toInt(), int(MethodType_GetGsDetail));
    QCOMPARE(refused.first().at(1).toLongLong(), Q_INT64_C(501));
    QCOMPARE(refused.first().at(2).toString(), message);
    QCOMPARE(details.count(), 0);
    // A record without its company would read as id 0. Finding such an entry would mean that the
    // answer had been cached all the same.
    QVERIFY(!teams()->hasTeam(0));
    QCOMPARE(teams()->teamList().size(), 3);
    TaskBo company;
    QVERIFY(teams()->teamById(company, 501));
    QCOMPARE(company.memberBeans.size(), 2);
}

// A chat-team id counts only if it fits a signed 32-bit number; anything else gives the key 0.
// 3000000000 is above 2147483647, so company 504 is found under 0 and not under its own number.
// The lower limit -2147483648 is still kept, while 2147483648, one past the upper limit, and text
// that is no number both give 0.
void TestTeamManager::wideChatTeamKey()
{
    loadDetail(R"({"summaryBean":{"id":504,"title":"宽号公司","teamId":"3000000000","tcategory":5}})");
    TaskBo company;
    QVERIFY(teams()->teamById(company, 504));
    QVERIFY(!teams()->teamByImTeamId(company, Q_INT64_C(3000000000)));
    QCOMPARE(teams()->companyIdByImTeamId(0), Q_INT64_C(504));
    QCOMPARE(CTeamManager::imTeamKey(QStringLiteral("-2147483648")), Q_INT64_C(-2147483648));
    QCOMPARE(CTeamManager::imTeamKey(QStringLiteral("2147483648")), Q_INT64_C(0));
    QCOMPARE(CTeamManager::imTeamKey(QStringLiteral("abc")), Q_INT64_C(0));
}

// The request is the same for both rows. The tcategory in the reply decides what the manager does
// with what was made: 5 is a company it keeps, 4 a discussion group it does not.
void TestTeamManager::create_data()
{
    QTest::addColumn<int>("tcategory");
    QTest::newRow("company") << 5;
    QTest::newRow("discussion group") << 4;
}

void TestTeamManager::create()
{
    QFETCH(int, tcategory);
    m_service.answer(kCreatePath,
        QStringLiteral(R"({"id":601,"title":"新公司","teamId":"1600","tcategory":%1})")
            .arg(tcategory)
            .toUtf8());
    m_service.answer(kListPath, "[]");
    QSignalSpy added(teams(), &CTeamManager::signal_response_addproject);
    QSignalSpy created(teams(), &CTeamManager::signal_response_createproject);
    ReplyWatcher reply(&CWebService::signal_response_createteam);
    // Filled in while the signal is being delivered. Listeners look the company up as soon as they
    // hear of it, so it must be in the cache before the announcement and not merely by the end of
    // the test.
    bool heldWhenAnnounced = false;
    connect(teams(), &CTeamManager::signal_response_createproject, this,
        [&heldWhenAnnounced](qlonglong id) { heldWhenAnnounced = CTeamManager::instance()->hasTeam(id); });
    teams()->CreateTeam(
        QStringLiteral("新公司"), QStringLiteral("浙江"), QStringLiteral("杭州"), QStringLiteral("I01"));
    QTRY_COMPARE(reply.count, 1);
    // The lambda refers to a local variable, so the connection must end before the function does.
    disconnect(teams(), &CTeamManager::signal_response_createproject, this, nullptr);

    const auto request = m_service.requestsTo(kCreatePath).at(0);
    QCOMPARE(headerText(request, "title"), QStringLiteral("新公司"));
    // Checks the raw header as well: the title goes out as percent-encoded UTF-8, so 新 is sent as
    // %E6%96%B0.
    QCOMPARE(request.header("title"), QByteArray("%E6%96%B0%E5%85%AC%E5%8F%B8"));
    QCOMPARE(headerText(request, "locationCity"), QStringLiteral("杭州"));
    QCOMPARE(headerText(request, "industryCode"), QStringLiteral("I01"));
    if (tcategory == 5) {
        QCOMPARE(added.count(), 1);
        QCOMPARE(created.count(), 1);
        QCOMPARE(created.at(0).at(0).toLongLong(), Q_INT64_C(601));
        QVERIFY(heldWhenAnnounced);
        // A new company makes the manager ask for the company list again by itself.
        QCOMPARE(m_service.requestsTo(kListPath).size(), 1);
    } else {
        QCOMPARE(added.count(), 0);
        QCOMPARE(created.count(), 0);
        // A discussion group is neither held nor announced by this manager. Instead the list of
        // chat groups is asked for again, with the category in the body as the JSON array ["4"].
        QVERIFY(!teams()->hasTeam(601));
        const auto reload = m_service.requestsTo(kChatGroupsPath);
        QCOMPARE(reload.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(reload.at(0).body).array(), QJsonArray {QStringLiteral("4")});
        QCOMPARE(headerText(reload.at(0), "pageSize"), QStringLiteral("999"));
    }
}

void TestTeamManager::leaveAndDelete_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("leave") << true;
    QTest::newRow("delete") << false;
}

// Leaving and deleting go to different paths but share one reply signal and one outcome: the
// company disappears under both of its ids and is announced once.
void TestTeamManager::leaveAndDelete()
{
    QFETCH(bool, quit);
    loadList();
    const QString path = quit ? kQuitPath : kDeletePath;
    m_service.answer(path, "null");
    QSignalSpy removed(teams(), &CTeamManager::signal_response_removeproject);
    ReplyWatcher reply(&CWebService::signal_response_deleteteam);
    if (quit)
        teams()->QuitTeam(501);
    else
        teams()->DeleteTeam(501);
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(headerText(m_service.requestsTo(path).at(0), "taskId"), QStringLiteral("501"));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toLongLong(), Q_INT64_C(501));
    // The signal hands over the title too, as the company can no longer be looked up once it has
    // been removed.
    QCOMPARE(removed.at(0).at(1).toString(), QStringLiteral("橙子科技"));
    TaskBo gone;
    QVERIFY(!teams()->teamById(gone, 501));
    QCOMPARE(teams()->companyIdByImTeamId(1200), Q_INT64_C(0));

    // A company no longer held changes nothing.
    if (quit)
        teams()->QuitTeam(501);
    else
        teams()->DeleteTeam(501);
    // The watcher counts on from the first reply, so 2 means that the second one is in. It
    // succeeded too, but there was nothing left to remove, so no second signal follows.
    QTRY_COMPARE(reply.count, 2);
    QCOMPARE(removed.count(), 1);
}

// The request comes from the projects manager and concerns 777, which is not a company held here.
// The team manager still hears the reply: it signals that all projects should be updated but
// removes none of its three companies.
void TestTeamManager::finishReplyOfProject()
{
    loadList();
    m_service.answer(kStatePath, "null");
    QSignalSpy all(teams(), &CTeamManager::signal_updateAllProject);
    QSignalSpy removed(teams(), &CTeamManager::signal_response_removeproject);
    CProjectManager::instance()->UpdateTaskTState(777, 3);
    QVERIFY(all.wait());
    QCOMPARE(removed.count(), 0);
    QCOMPARE(teams()->teamList().size(), 3);
}

// The first column is the header text expected, and handOver() derives the flag of the change from
// it. Whether the user leaves decides which of the two signals must come.
void TestTeamManager::handOver_data()
{
    QTest::addColumn<QString>("quitTask");
    QTest::addColumn<bool>("removed");
    QTest::newRow("hand over and leave") << QStringLiteral("true") << true;
    QTest::newRow("hand over and stay") << QStringLiteral("false") << false;
}

void TestTeamManager::handOver()
{
    QFETCH(QString, quitTask);
    QFETCH(bool, removed);
    loadList();
    m_service.answer(kDeedPath, "null");
    m_service.answerFile(kDetailPath, QStringLiteral("managers/gs_detail.json"));
    QSignalSpy removedSpy(teams(), &CTeamManager::signal_response_removeproject);
    QSignalSpy deed(teams(), &CTeamManager::signal_response_deedgs);
    ReplyWatcher reply(&CWebService::signal_response_deedteam);
    ManagerChange change;
    change.taskId = 501;
    change.managerId = 2001;
    change.quitTask = quitTask == QLatin1String("true");
    teams()->DeedTeam(change);
    QTRY_COMPARE(reply.count, 1);
    const auto request = m_service.requestsTo(kDeedPath).at(0);
    QCOMPARE(headerText(request, "managerId"), QStringLiteral("2001"));
    QCOMPARE(headerText(request, "quitTask"), quitTask);
    // Exactly one of the two signals comes. Leaving removes the company as quitting does; staying
    // announces the hand-over instead.
    QCOMPARE(removedSpy.count(), removed ? 1 : 0);
    QCOMPARE(deed.count(), removed ? 0 : 1);
    if (!removed) {
        QCOMPARE(deed.at(0).at(0).toLongLong(), Q_INT64_C(501));
        // After a hand-over without leaving, the company's details are asked for again, as its
        // manager has changed.
        QCOMPARE(headerText(m_service.requestsTo(kDetailPath).at(0), "taskId"), QStringLiteral("501"));
    }
}

// One call sets off a chain: the reply to the rename makes the manager ask for the details and for
// the departments. The test waits for the details signal and then checks what was sent on the way.
void TestTeamManager::rename()
{
    loadList();
    m_service.answer(kModifyPath, R"({"id":501,"title":"橙子集团","teamId":"1200","tcategory":5})");
    m_service.answerFile(kDetailPath, QStringLiteral("managers/gs_detail.json"));
    QSignalSpy detail(teams(), &CTeamManager::signal_response_getgsdetail);
    teams()->ModifyTeam(501, QStringLiteral("橙子集团"));
    QVERIFY(detail.wait());
    QCOMPARE(headerText(m_service.requestsTo(kModifyPath).at(0), "title"), QStringLiteral("橙子集团"));
    // The departments are asked for once, for the same company, with both the members and the task
    // numbers requested.
    const auto departments = m_service.requestsTo(kDepartmentsPath);
    QCOMPARE(departments.size(), 1);
    QCOMPARE(headerText(departments.at(0), "taskId"), QStringLiteral("501"));
    QCOMPARE(headerText(departments.at(0), "isGetMemberList"), QStringLiteral("true"));
    QCOMPARE(headerText(departments.at(0), "isShowTaskNum"), QStringLiteral("true"));
}

// Each row names a change made while a list is still out and the titles that must be held once
// that list has arrived. The late list still has the old title, the company that was left, or no
// trace of the new one.
void TestTeamManager::aListAnsweredLateKeepsWhatChangedSince_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("titles"); // once the late list is in
    QTest::newRow("renamed") << "rename" << QStringList {"橙子集团", "柚子贸易", "空号公司"};
    QTest::newRow("left") << "leave" << QStringList {"柚子贸易", "空号公司"};
    QTest::newRow("made") << "make" << QStringList {"橙子科技", "柚子贸易", "空号公司", "新公司"};
}

// A list asked before a company was renamed, left or made and answered
// after it does not undo the change; one asked afterwards is the service's
// word again.
void TestTeamManager::aListAnsweredLateKeepsWhatChangedSince()
{
    QFETCH(QString, change);
    QFETCH(QStringList, titles);
    loadList();
    const QByteArray list = fixtureBytes(QStringLiteral("managers/team_list.json"));
    QByteArray withNew = list;
    // Puts the new company in front of the closing bracket of the array. This becomes the answer
    // to the list that the manager asks for by itself after making a company.
    withNew.insert(withNew.lastIndexOf(']'), R"(,{"id":601,"name":"新公司","teamId":1400,"pname":"我自己"})");
    // The list asked now is held until the change is in; the one the made
    // company's answer asks for lists it.
    m_service.server.route("POST", kListPath,
        {orvtest::Answer::envelopeRaw(200, list).heldUntil("list"),
            orvtest::Answer::envelopeRaw(200, withNew)});
    teams()->GetProjects(0, 999);
    // The request of loadList() is the first, so the held one is the second. It has to be at the
    // server before the change starts, or the list asked for by the new company could take the
    // held answer.
    QVERIFY(m_service.server.waitForRequestsTo(kListPath, 2));
    if (change == QLatin1String("rename")) {
        m_service.answer(kModifyPath, R"({"id":501,"title":"橙子集团","teamId":"1200","tcategory":5})");
        ReplyWatcher renamed(&CWebService::signal_response_uploadteaminfo);
        teams()->ModifyTeam(501, QStringLiteral("橙子集团"));
        QTRY_COMPARE(renamed.count, 1);
    } else if (change == QLatin1String("leave")) {
        m_service.answer(kQuitPath, "null");
        ReplyWatcher left(&CWebService::signal_response_deleteteam);
        teams()->QuitTeam(501);
        QTRY_COMPARE(left.count, 1);
    } else {
        m_service.answer(kCreatePath, R"({"id":601,"title":"新公司","teamId":"1400","tcategory":5})");
        // The earlier list is still held, so the first list signal to arrive is that of the
        // reload. Waiting for it makes sure the late answer really comes last.
        QSignalSpy lists(teams(), &CTeamManager::signal_response_getprojects);
        teams()->CreateTeam(QStringLiteral("新公司"), QString(), QString(), QString());
        QVERIFY(lists.wait());
    }
    m_service.server.release("list");
    // Lets the released list be received and handled before the titles are read. Reading at once
    // would pass simply because the late answer had not come in yet.
    QVERIFY(settleReplies(m_service));
    // Reads the titles in the order of teamList(), so the comparison covers the order as well as
    // the set.
    auto held = [this] {
        QStringList names;
        for (const TaskBo &company : teams()->teamList())
            names << company.summaryBean.title;
        return names;
    };
    QCOMPARE(held(), titles);

    // This list is asked for after the change, so it is taken as it stands: the old title and the
    // company that was left come back, and 601 goes. What was changed is protected only from lists
    // asked for before it.
    m_service.answer(kListPath, list);
    QSignalSpy again(teams(), &CTeamManager::signal_response_getprojects);
    teams()->GetProjects(0, 999);
    QVERIFY(again.wait());
    QCOMPARE(held(), (QStringList {"橙子科技", "柚子贸易", "空号公司"}));
}

void TestTeamManager::dynamicsPages()
{
    QSignalSpy sent(CWebService::instance(), &CWebService::signal_callservice);
    // With no page loaded there is nothing to continue from, so the call returns false and sends
    // nothing. hasMoreProcess() is still true, because nothing yet says that the end has been
    // reached.
    QVERIFY(!teams()->loadMoreProcess(501));
    QVERIFY(teams()->hasMoreProcess(501));
    QCOMPARE(sent.count(), 0);

    m_service.server.route("POST", kProcessPath,
        {orvtest::Answer::envelopeRaw(200, fixtureBytes(QStringLiteral("managers/process_page1.json"))),
            orvtest::Answer::envelopeRaw(200, fixtureBytes(QStringLiteral("managers/process_page2.json")))});
    QSignalSpy stored(teams(), &CTeamManager::signal_response_getprojectprocess);
    teams()->GetProjectProcess(501, 0, 999);
    QVERIFY(stored.wait());
    QCOMPARE(stored.at(0).at(0).toLongLong(), Q_INT64_C(501));
    BehSummaryPage page;
    QVERIFY(teams()->processPage(501, page));
    QCOMPARE(entryIds(page), (QList<qint64> {1, 2}));
    QVERIFY(teams()->hasMoreProcess(501));

    QVERIFY(teams()->loadMoreProcess(501));
    QVERIFY(stored.wait());
    const auto requests = m_service.requestsTo(kProcessPath, 2);
    // The next page starts at the number of entries held, 2, and reuses the page size of the first
    // request.
    QCOMPARE(headerText(requests.at(1), "start"), QStringLiteral("2"));
    QCOMPARE(headerText(requests.at(1), "pageSize"), QStringLiteral("999"));
    QVERIFY(teams()->processPage(501, page));
    // The pages are merged by id. Entry 2 keeps its place with its changed text, as the next check
    // shows, and only entry 3 is added at the end.
    QCOMPARE(entryIds(page), (QList<qint64> {1, 2, 3}));
    QCOMPARE(page.entries.list.at(1).descript, QStringLiteral("加入了公司（改）"));
    QCOMPARE(page.count, 3);
    // The three entries held now match the count of 3, so there is nothing more to load.
    QVERIFY(!teams()->hasMoreProcess(501));

    // The projects manager's dynamics of the same id are not this manager's.
    ReplyWatcher reply(&CWebService::signal_response_getprojectprocess);
    // Both managers get their dynamics through the same reply signal. This reply belongs to the
    // projects manager's request for 777, so the team manager must neither store it nor signal:
    // its count stays at the 2 of its own pages.
    CProjectManager::instance()->GetProjectProcess(777, 0, 999);
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(stored.count(), 2);
    QVERIFY(!teams()->processPage(777, page));
}

ORV_TEST_CLASS(TestTeamManager, "net");
#include "tst_teammanager.moc"
