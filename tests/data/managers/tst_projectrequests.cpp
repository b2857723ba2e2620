// CProjectManager's single-project requests end to end: details, the create,
// modify and copy replies, hand-over, may-I-enter, dynamics, outline,
// document tree, pinning, template import and state notices, and the answers
// the member, copy and activity pages hear by key.
#include <support/queuedspy.h>
#include <support/service/servicefixture.h>

#include <core/methodtype.h>
#include <data/datahooks.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

const QString kOwnPath = QStringLiteral("/tc/taskService/findTaskBos");
const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");
const QString kCopyPath = QStringLiteral("/tc/taskService/copyTask");
const QString kDeedPath = QStringLiteral("/tc/taskService/updateTaskManager");
const QString kGoIntoPath = QStringLiteral("/tc/taskService/isGetIntoTask");
const QString kProcessPath = QStringLiteral("/tc/taskService/findTaskProcess");
const QString kOutlinePath = QStringLiteral("/tc/taskService/getTaskOutline");
const QString kRootDocPath = QStringLiteral("/tc/knowledgeService/showArcTaskTree");
const QString kTopPath = QStringLiteral("/tc/taskService/updateTaskTopState");
const QString kImportPath = QStringLiteral("/tc/taskService/importTaskArc");
const QString kChatGroupsPath = QStringLiteral("/tc/taskService/findMyTaskList");
// No manager method in these tests asks for this path or the next. sendKind uses them, and the
// reply is told apart by the type in the call tag, so the path only has to match the one given to
// m_service.answer.
const QString kCreatePath = QStringLiteral("/test/createProject");
const QString kModifyPath = QStringLiteral("/test/modifyProject");

} // namespace

// The slots drive the one shared CProjectManager against a server run by m_service. Most cases
// follow the same order: set the answer for a path, attach a spy, send the request, wait, then
// look at the signal arguments, the cached records and the headers that were sent. Because the
// manager outlives a case, a connection that captures locals has to be cut before the case ends,
// either by disconnect or by a context object on the stack.
class TestProjectRequests : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void detailReply();
    void createReply_data();
    void createReply();
    void modifyReply();
    void copyReply_data();
    void copyReply();
    void handOver_data();
    void handOver();
    void mayEnter_data();
    void mayEnter();
    void dynamicsShared();
    void outlineAndDocumentTree();
    void pinning_data();
    void pinning();
    void aDetailAnsweredLateKeepsThePin();
    void templateImport();
    void templateImportOutcome_data();
    void templateImportOutcome();
    void stateNotices();
    void settingsRecord();
    void assessmentRequests();
    void assessmentAnswerNamesItsMember_data();
    void assessmentAnswerNamesItsMember();
    void answersOfTheMemberAndCopyDialogsCarryTheirKey_data();
    void answersOfTheMemberAndCopyDialogsCarryTheirKey();

private:
    // Fills the manager's own list from a fixture file. The cases that call it count on projects
    // 801 and 802 being held afterwards.
    void loadOwn();
    // Sends a request of a kind that the project dialogs send themselves.
    void sendKind(int type, const QString &path);
    CProjectManager *projects() { return CProjectManager::instance(); }
    ServiceFixture m_service;
};

// QtTest calls this before each test function and again before each data row, so every row gets a
// freshly started service. When the check fails, QtTest does not run the test function for that
// row.
void TestProjectRequests::init()
{
    QVERIFY(m_service.start());
}

// QVERIFY returns from this helper only, so a failed load marks the case as failed while the
// calling test still runs on. Spies for signal_response_getprojects that a test creates after this
// call do not count the load itself.
void TestProjectRequests::loadOwn()
{
    m_service.answerFile(kOwnPath, QStringLiteral("managers/own_projects.json"));
    QSignalSpy spy(projects(), &CProjectManager::signal_response_getprojects);
    projects()->GetProjects(0, 0, 0, 0, 999);
    QVERIFY(spy.wait());
}

// Goes to CWebService directly with a hand-made call tag. The type in that tag decides which reply
// signal CWebService emits, so createReply and modifyReply can reach the manager's reply handling
// without calling a manager method.
void TestProjectRequests::sendKind(int type, const QString &path)
{
    const QVariantMap callTag {{QStringLiteral("type"), type}, {QStringLiteral("tag"), 0}};
    CWebService::instance()->callService(callTag, m_service.server.url(path).toString(), QVariantMap());
}

void TestProjectRequests::detailReply()
{
    loadOwn();
    // Person 2001 is made known before the detail arrives. The checks further down want 2050 to be
    // found afterwards as a new person, while 2001 still shows the name given here, so a detail
    // must not overwrite the name of a person already held.
    PersonBean known;
    known.id = 2001;
    known.pname = QStringLiteral("王五");
    CUserManager::instance()->mergePersons({{2001, known}}, false);

    m_service.answerFile(kDetailPath, QStringLiteral("managers/project_detail.json"));
    QSignalSpy detail(projects(), &CProjectManager::signal_response_getprojectdetail);
    QSignalSpy lists(projects(), &CProjectManager::signal_response_getprojects);
    projects()->GetProjectDetail(801);
    QVERIFY(detail.wait());
    QCOMPARE(detail.at(0).at(0).toLongLong(), Q_INT64_C(801));
    QCOMPARE(lists.count(), 0); // a project the user already had
    QCOMPARE(headerText(m_service.requestsTo(kDetailPath).at(0), "taskId"), QStringLiteral("801"));

    TaskBo record;
    QVERIFY(projects()->projectById(record, 801, true));
    QCOMPARE(record.summaryBean.title, QStringLiteral("项目一（详情）"));
    QCOMPARE(record.memberBeans.size(), 3);
    QCOMPARE(record.arcSummaryBeans.size(), 1);
    QVERIFY(record.detailed);
    QVERIFY(record.childIds.contains(811));

    PersonBean person;
    QVERIFY(CUserManager::instance()->personById(2050, person, false));
    QCOMPARE(person.displayName(), QStringLiteral("新成员"));
    QVERIFY(CUserManager::instance()->personById(2001, person, false));
    QCOMPARE(person.displayName(), QStringLiteral("王五"));

    // A new top-level project also changes the lists.
    m_service.answer(kDetailPath, R"({"summaryBean":{"id":830,"title":"新来的"}})");
    // The second request reuses both spies: detail.wait() waits for one more emission, and the
    // count of lists goes from 0 to 1. Project 830 was not held before and its answer names no
    // parent, which is what makes it a change of the lists, unlike 801 above.
    projects()->GetProjectDetail(830);
    QVERIFY(detail.wait());
    QCOMPARE(lists.count(), 1);
    QVERIFY(projects()->ownProjectIdSet().contains(830));
}

// The expected column holds the signals in the order they must come, each written as its short
// name and, where there is one, its id argument. A row with parent 801, which is held, wants
// "showzxm 801" and then "getprojects"; parent 888 is not held, so "needrefresh" takes the first
// place.
void TestProjectRequests::createReply_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("sub-project of a held parent")
        << QByteArray(R"({"id":840,"title":"新子项目","parentId":801})")
        << QStringList {QStringLiteral("showzxm 801"), QStringLiteral("getprojects")};
    QTest::newRow("sub-project of an unknown parent")
        << QByteArray(R"({"id":841,"title":"孤儿","parentId":888})")
        << QStringList {QStringLiteral("needrefresh"), QStringLiteral("getprojects")};
    // The id in "addgsxm 501" is the ownerId of the answer, not the new project's id 842, and the
    // signal comes after getprojects.
    QTest::newRow("company project") << QByteArray(
        R"({"id":842,"title":"公司项目","ownerType":40010001,"ownerId":501})")
                                     << QStringList {
                                            QStringLiteral("getprojects"), QStringLiteral("addgsxm 501")};
    // An empty list means that none of the four recorded signals may come. The test body also
    // takes it as the sign to check the group list instead.
    QTest::newRow("discussion group")
        << QByteArray(R"({"id":843,"title":"群","tcategory":4})") << QStringList();
}

void TestProjectRequests::createReply()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, expected);
    loadOwn();
    // The own list holds discussion groups, so it asks for one reload of the
    // group list: wait for that request before counting.
    const int reloadsBefore = m_service.requestsTo(kChatGroupsPath, 1).size();
    // Four signals write into one list, because separate spies would show how often each came but
    // not their order. The connections are made after loadOwn, so the getprojects of that load is
    // not recorded.
    QStringList seen;
    auto *p = projects();
    connect(p, &CProjectManager::signal_response_showzxm, this,
        [&seen](qlonglong id) { seen << QStringLiteral("showzxm %1").arg(id); });
    connect(p, &CProjectManager::signal_response_needrefresh, this,
        [&seen] { seen << QStringLiteral("needrefresh"); });
    connect(p, &CProjectManager::signal_response_getprojects, this,
        [&seen] { seen << QStringLiteral("getprojects"); });
    connect(p, &CProjectManager::signal_response_addgsxm, this,
        [&seen](qlonglong id) { seen << QStringLiteral("addgsxm %1").arg(id); });
    m_service.answer(kCreatePath, data);
    // Waiting for the reply itself works for every row, also for the discussion group, where none
    // of the four signals comes and there would be nothing else to wait for.
    ReplyWatcher reply(&CWebService::signal_response_createproject);
    sendKind(MethodType_CreateProject, kCreatePath);
    QTRY_COMPARE(reply.count, 1);
    // The lambdas hold a reference to the local list, but their context is the test object, which
    // lives on. Without this call a signal in a later row would write to a list that is gone. It
    // stands before the compare because a failed QCOMPARE leaves the function at once.
    disconnect(p, nullptr, this, nullptr);
    QCOMPARE(seen, expected);

    TaskBo parent;
    QVERIFY(projects()->cachedProjectById(parent, 801));
    // Only this row changes the cached parent: 840 must be among the child ids of 801 and also be
    // the last entry of its subList, so both views of the children have to be updated together.
    if (QTest::currentDataTag() == QLatin1String("sub-project of a held parent")) {
        QVERIFY(parent.childIds.contains(840));
        QCOMPARE(parent.subList.last().summaryBean.id, Q_INT64_C(840));
    }
    // A discussion group is not kept as a project. The manager asks for the group list once more
    // instead, hence the number of requests noted earlier plus one.
    if (expected.isEmpty()) {
        QVERIFY(!projects()->hasProject(843));
        QCOMPARE(m_service.requestsTo(kChatGroupsPath, reloadsBefore + 1).size(), reloadsBefore + 1);
    }
}

void TestProjectRequests::modifyReply()
{
    loadOwn();
    m_service.answer(kModifyPath, R"({"id":801,"title":"改了名"})");
    // The test does not ask for a detail itself: the manager does so when the modify reply
    // arrives. The answer therefore has to be in place before the request is sent.
    m_service.answerFile(kDetailPath, QStringLiteral("managers/project_detail.json"));
    QSignalSpy changed(projects(), &CProjectManager::signal_response_TeamProject);
    QSignalSpy detail(projects(), &CProjectManager::signal_response_getprojectdetail);
    sendKind(MethodType_ModifyProject, kModifyPath);
    QVERIFY(changed.wait());
    QCOMPARE(changed.at(0).at(0).toLongLong(), Q_INT64_C(801));
    QVERIFY(detail.wait());

    // The discussion-group manager hands over update replies the same way.
    projects()->handleModifyReply(
        {{QStringLiteral("code"), 200}, {QStringLiteral("data"), QVariantMap {{QStringLiteral("id"), 802}}}});
    // Read without waiting, so handleModifyReply has to emit before it returns. The id 802 comes
    // from the data of the map handed over.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toLongLong(), Q_INT64_C(802));
    // One detail request follows the reply for 801 and one the map for 802, so both ways in lead
    // to a fresh detail.
    QCOMPARE(m_service.requestsTo(kDetailPath, 2).size(), 2);
}

// The two flags are opposites here. Copy 850 has no parent and must be among the own ids but not
// among the children of 801; copy 851 names parent 801 and must be a child but not an own id.
void TestProjectRequests::copyReply_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("child");
    QTest::newRow("top-level copy") << QByteArray(R"({"id":850,"title":"副本"})") << true << false;
    QTest::newRow("copy into a parent")
        << QByteArray(R"({"id":851,"title":"子副本","parentId":801})") << false << true;
}

void TestProjectRequests::copyReply()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, own);
    QFETCH(bool, child);
    loadOwn();
    m_service.answer(kCopyPath, data);
    QSignalSpy copied(projects(), &CProjectManager::signal_response_copyxm);
    ProjectCopy copy;
    copy.projectId = 801;
    copy.title = QStringLiteral("副本");
    copy.copyFiles = true;
    projects()->CopyXm(copy);
    QVERIFY(copied.wait());
    const auto request = m_service.requestsTo(kCopyPath).at(0);
    QCOMPARE(headerText(request, "title"), QStringLiteral("副本"));
    QCOMPARE(headerText(request, "copyArc"), QStringLiteral("true"));
    QCOMPARE(headerText(request, "proxyUserToken"), kToken);
    // The id is taken from the signal, 850 or 851, and not from the row. That way the checks below
    // also prove that the signal names the copy and not its source 801, and that the copy is
    // already held at this point.
    const qint64 id = copied.at(0).at(0).toLongLong();
    QVERIFY(projects()->hasProject(id));
    QCOMPARE(projects()->ownProjectIdSet().contains(id), own);
    TaskBo parent;
    QVERIFY(projects()->cachedProjectById(parent, 801));
    QCOMPARE(parent.childIds.contains(id), child);
}

void TestProjectRequests::handOver_data()
{
    // Kept as text because the same value is compared with the quitTask header; the test turns it
    // into a bool for ManagerChange.
    QTest::addColumn<QString>("quitTask");
    QTest::newRow("hand over and leave") << QStringLiteral("true");
    QTest::newRow("hand over and stay") << QStringLiteral("false");
}

void TestProjectRequests::handOver()
{
    QFETCH(QString, quitTask);
    loadOwn();
    m_service.answer(kDeedPath, "null");
    // Needed for the row that stays: the manager then asks for the project's detail on its own,
    // since the project has a new manager.
    m_service.answerFile(kDetailPath, QStringLiteral("managers/project_detail.json"));
    QSignalSpy removed(projects(), &CProjectManager::signal_response_removeproject);
    ReplyWatcher reply(&CWebService::signal_response_deedproject);
    ManagerChange change;
    change.taskId = 802;
    change.managerId = 2001;
    change.quitTask = quitTask == QLatin1String("true");
    projects()->DeedProject(change);
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(headerText(m_service.requestsTo(kDeedPath).at(0), "managerId"), QStringLiteral("2001"));
    QCOMPARE(headerText(m_service.requestsTo(kDeedPath).at(0), "quitTask"), quitTask);
    // Leaving drops 802 from the cache and emits the removal once. Staying emits no removal and
    // asks for the detail of 802 instead.
    if (quitTask == QLatin1String("true")) {
        QCOMPARE(removed.count(), 1);
        QVERIFY(!projects()->hasProject(802));
    } else {
        QCOMPARE(removed.count(), 0);
        QCOMPARE(headerText(m_service.requestsTo(kDetailPath).at(0), "taskId"), QStringLiteral("802"));
    }
}

// The answers checked here are 0 for may enter, 1 for deleted or failed, 3 for not a member, 5 for
// finished and 6 for stopped. The notice column is empty where no text may be shown, and reload
// says whether the own project list has to be fetched again.
void TestProjectRequests::mayEnter_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("tcategory");
    QTest::addColumn<bool>("showmsg");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("reload");
    // Used by two rows that differ only in showmsg. The answer is 5 in both, so showmsg silences
    // the notice and does not change the decision.
    const QByteArray finished = R"({"taskId":801,"state":3,"isGetInto":0,"taskManager":2001})";
    QTest::newRow("may enter") << QVariant(200) << QByteArray(R"({"taskId":801,"state":2,"isGetInto":1})")
                               << 0 << true << 0 << QString() << false;
    QTest::newRow("finished") << QVariant(200) << finished << 0 << true << 5
                              << QStringLiteral("当前项目已经完结，如需操作请联系负责人重启项目！") << false;
    QTest::newRow("finished, quiet") << QVariant(200) << finished << 0 << false << 5 << QString() << false;
    QTest::newRow("stopped") << QVariant(200) << QByteArray(R"({"state":5,"isGetInto":0})") << 0 << true << 6
                             << QStringLiteral("当前项目已经中止，如需操作请联系负责人重启项目！") << false;
    // State 2 is neither the finished 3 nor the stopped 5 of the rows above, so isGetInto 0 is put
    // down to membership and gives 3. The next row has the same data with tcategory 5, which
    // changes only the wording from project to company.
    QTest::newRow("not a project member")
        << QVariant(200) << QByteArray(R"({"state":2,"isGetInto":0})") << 0 << true << 3
        << QStringLiteral("无法访问，因为你还不是该项目成员！") << false;
    QTest::newRow("not a company member")
        << QVariant(200) << QByteArray(R"({"state":2,"isGetInto":0})") << 5 << true << 3
        << QStringLiteral("无法访问，因为你还不是该公司成员！") << false;
    // A successful reply without data counts as a deleted project: answer 1, and the own list is
    // fetched again. The company row below gets the same answer from an empty object, but without
    // the reload.
    QTest::newRow("project deleted") << QVariant(200) << QByteArray("null") << 0 << true << 1
                                     << QStringLiteral("无法访问，因为当前项目已被删除！") << true;
    QTest::newRow("company deleted") << QVariant(200) << QByteArray("{}") << 5 << true << 1
                                     << QStringLiteral("无法访问，因为当前公司已被删除！") << false;
    // The data alone would let the user in, as isGetInto is 1. The code 500 has to win, giving
    // answer 1 and a reload; there is no notice because showmsg is false.
    QTest::newRow("failed reply") << QVariant(500) << QByteArray(R"({"state":2,"isGetInto":1})") << 0 << false
                                  << 1 << QString() << true;
}

void TestProjectRequests::mayEnter()
{
    QFETCH(QVariant, code);
    QFETCH(QByteArray, data);
    QFETCH(int, tcategory);
    QFETCH(bool, showmsg);
    QFETCH(int, answer);
    QFETCH(QString, notice);
    QFETCH(bool, reload);
    QStringList notices;
    // The hook is set for the whole process and captures a local list by reference. It is
    // therefore cleared straight after the wait, ahead of the compares, which leave the function
    // when they fail.
    datahooks::setProjectNoticeFunction(
        [&notices](const QString &text, const QString &, qint64) { notices.append(text); });
    m_service.answer(kGoIntoPath, data, code);
    m_service.answer(kOwnPath, R"({"count":0,"list":[]})");
    QSignalSpy spy(projects(), &CProjectManager::signal_response_isgointoxm);
    QSignalSpy decided(projects(), &CProjectManager::signal_entryDecided);
    // The returned tag is what signal_entryDecided must carry along with the answer, so that an
    // asker can tell its own decision from that of another request for the same project.
    const QVariantMap asked = projects()->IsGoIntoXm(801, tcategory, showmsg);
    QVERIFY(spy.wait());
    datahooks::setProjectNoticeFunction(nullptr);
    QCOMPARE(spy.at(0).at(0).toLongLong(), Q_INT64_C(801));
    QCOMPARE(spy.at(0).at(1).toInt(), answer);
    // The same decision with the tag the asker holds.
    QCOMPARE(decided.size(), 1);
    QCOMPARE(decided.at(0), (QVariantList {asked, answer}));
    QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList {notice});
    QCOMPARE(headerText(m_service.requestsTo(kGoIntoPath).at(0), "taskId"), QStringLiteral("801"));
    // A row with a reload waits for the request through the fixture. The other rows read the
    // server's own record, so that they do not wait for a request that must not come.
    if (reload)
        QCOMPARE(m_service.requestsTo(kOwnPath).size(), 1);
    else
        QCOMPARE(m_service.server.requestsTo(kOwnPath).size(), 0);
}

void TestProjectRequests::dynamicsShared()
{
    QSignalSpy sent(CWebService::instance(), &CWebService::signal_callservice);
    // With no page stored yet there is nothing to continue from: loadMoreProcess returns false and
    // sends nothing. hasMoreProcess is still true, because an unread project may well have
    // entries.
    QVERIFY(!projects()->loadMoreProcess(801));
    QVERIFY(projects()->hasMoreProcess(801));
    QCOMPARE(sent.count(), 0);

    m_service.answerFile(kProcessPath, QStringLiteral("managers/process_page1.json"));
    QSignalSpy stored(projects(), &CProjectManager::signal_response_getprojectprocess);
    projects()->GetProjectProcess(801, 0, 999);
    QVERIFY(stored.wait());
    BehSummaryPage page;
    QVERIFY(projects()->processPage(801, page));
    QCOMPARE(page.entries.list.size(), 2);
    QVERIFY(projects()->loadMoreProcess(801));
    QVERIFY(stored.wait());
    // The first page held two entries, so the next request starts at 2. It is the second request
    // to this path, hence at(1).
    QCOMPARE(headerText(m_service.requestsTo(kProcessPath, 2).at(1), "start"), QStringLiteral("2"));

    // The companies manager's replies, also failed ones, are not this one's.
    m_service.answer(kProcessPath, "{}", 500);
    ReplyWatcher reply(&CWebService::signal_response_getprojectprocess);
    {
        // The tag uses the number 801 again, the same as the project read above, but marks it with
        // istd. A manager that went by the id alone would take this reply for its own, so the
        // count of stored pages must stay at two: the first page and the one loaded after it.
        const QVariantMap tag {{QStringLiteral("istd"), true}, {QStringLiteral("tdid"), 801}};
        const QVariantMap callTag {
            {QStringLiteral("type"), int(MethodType_GetProjectProcess)}, {QStringLiteral("tag"), tag}};
        CWebService::instance()->callService(
            callTag, m_service.server.url(kProcessPath).toString(), QVariantMap());
    }
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(stored.count(), 2);
}

void TestProjectRequests::outlineAndDocumentTree()
{
    m_service.answer(kOutlinePath,
        R"({"count":4,"doingNum":2,"finishedNum":1,"content":"概况","outlineList":[{"count":1}]})");
    TaskOutlineBO outline;
    int outlines = 0;
    // The lambda writes to locals of this function under the context of the test object, so it is
    // disconnected as soon as the one answer is in.
    connect(projects(), &CProjectManager::signal_response_gettaskoutline, this, [&](const TaskOutlineBO &bo) {
        outline = bo;
        ++outlines;
    });
    projects()->GetTaskOutLine();
    QTRY_COMPARE(outlines, 1);
    disconnect(projects(), &CProjectManager::signal_response_gettaskoutline, this, nullptr);
    QCOMPARE(outline.count, 4);
    QCOMPARE(outline.doingNum, 2);
    QCOMPARE(outline.outlineList.size(), 1);
    const auto request = m_service.requestsTo(kOutlinePath).at(0);
    QCOMPARE(headerText(request, "proxyUserToken"), kToken);

    // The two answers are served in turn. The first is a JSON array, which is no document tree and
    // must not raise the tree signal; the second is an object and must.
    m_service.server.route("POST", kRootDocPath,
        {orvtest::Answer::envelopeRaw(200, "[1]"), orvtest::Answer::envelopeRaw(200, R"({"id":0})")});
    QSignalSpy tree(projects(), &CProjectManager::signal_response_getprojectrootdoc);
    // For the array answer no signal of the manager can be waited for, so the watcher shows that
    // the reply has come before the tree spy is checked to be empty.
    ReplyWatcher reply(&CWebService::signal_response_getprojectrootdoc);
    projects()->GetProjectRootDoc();
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(tree.count(), 0);
    projects()->GetProjectRootDoc();
    QVERIFY(tree.wait());
    QCOMPARE(headerText(m_service.requestsTo(kRootDocPath).at(0), "arcId"), QStringLiteral("0"));
}

// The refused row also carries a text, set in the test body, which has to reach
// signal_projectOperationDone unchanged.
void TestProjectRequests::pinning_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("held");
    QTest::newRow("accepted") << 200 << true;
    QTest::newRow("refused") << 403 << false;
}

void TestProjectRequests::pinning()
{
    QFETCH(int, code);
    QFETCH(bool, held);
    loadOwn();
    m_service.answer(kTopPath, "null", code, code == 200 ? QString() : QStringLiteral("没有权限"));
    QSignalSpy done(projects(), &CProjectManager::signal_projectOperationDone);
    // The second argument goes out as the topState header, where 0 pins and 1 takes the pin away.
    // It is easy to read the wrong way round.
    projects()->SetProjectTop(801, 0);
    // Nothing changes before the service answers.
    TaskBo record;
    QVERIFY(projects()->cachedProjectById(record, 801));
    QCOMPARE(record.summaryBean.topId, Q_INT64_C(0));
    QVERIFY(done.wait());
    // The signal carries the kind of operation, the project id, whether it was accepted, and the
    // service's text, which is empty on success.
    QCOMPARE(done.at(0).at(0).toInt(), int(MethodType_UpdateZdxm));
    QCOMPARE(done.at(0).at(1).toLongLong(), Q_INT64_C(801));
    QCOMPARE(done.at(0).at(2).toBool(), held);
    QCOMPARE(done.at(0).at(3).toString(), held ? QString() : QStringLiteral("没有权限"));
    QVERIFY(projects()->cachedProjectById(record, 801));
    // A pin is stored as the id of the user who set it together with a date. On refusal both stay
    // as they were: topId 0 and an invalid date.
    QCOMPARE(record.summaryBean.topId, held ? kUserId : Q_INT64_C(0));
    QCOMPARE(record.summaryBean.topCreateDate.isValid(), held);
    // Both rows end at topId 0, the accepted one because the pin is taken away again and the
    // refused one because none was ever set.
    projects()->SetProjectTop(801, 1);
    QVERIFY(done.wait());
    QVERIFY(projects()->cachedProjectById(record, 801));
    QCOMPARE(record.summaryBean.topId, Q_INT64_C(0));
    const auto requests = m_service.requestsTo(kTopPath, 2);
    QCOMPARE(headerText(requests.at(0), "resourcesId"), QStringLiteral("801"));
    QCOMPARE(headerText(requests.at(0), "topState"), QStringLiteral("0"));
    QCOMPARE(headerText(requests.at(1), "topState"), QStringLiteral("1"));
}

// A detail asked before a pin was answered keeps the pin (which asks for
// no detail after it); a detail asked afterwards is the service's word.
void TestProjectRequests::aDetailAnsweredLateKeepsThePin()
{
    loadOwn();
    const QByteArray unpinned = fixtureBytes(QStringLiteral("managers/project_detail.json"));
    // The replacement works on the raw text of the fixture and changes nothing if the file's
    // spacing or first keys differ. The check below reports that here, not later as a puzzling
    // topId.
    QByteArray pinnedByAnother = unpinned;
    pinnedByAnother.replace(R"({"id":801,)", R"({"id":801,"topId":2001,)");
    QVERIFY(pinnedByAnother != unpinned);
    // The first detail answer is kept back until "late" is released, and the second is sent at
    // once. This is how the test puts the pin between a detail's request and its answer.
    m_service.server.route("POST", kDetailPath,
        {orvtest::Answer::envelopeRaw(200, unpinned).heldUntil("late"),
            orvtest::Answer::envelopeRaw(200, pinnedByAnother)});
    QSignalSpy detail(projects(), &CProjectManager::signal_response_getprojectdetail);
    projects()->GetProjectDetail(801);
    // The detail request must have reached the server before the pin is sent. Without this wait
    // the order of the two requests, on which the whole case rests, would be left to chance.
    QVERIFY(m_service.server.waitForRequestsTo(kDetailPath));
    m_service.answer(kTopPath, "null");
    QSignalSpy done(projects(), &CProjectManager::signal_projectOperationDone);
    projects()->SetProjectTop(801, 0);
    QVERIFY(done.wait());
    m_service.server.release("late");
    QVERIFY(detail.wait());
    TaskBo record;
    QVERIFY(projects()->cachedProjectById(record, 801));
    // The late detail is not thrown away: its title is taken over, and only the pin, which is
    // newer than the request, is kept.
    QCOMPARE(record.summaryBean.topId, kUserId);
    QCOMPARE(record.summaryBean.title, QStringLiteral("项目一（详情）"));

    // This detail is asked after the pin was answered, so its topId 2001 replaces the user's own
    // id.
    projects()->GetProjectDetail(801);
    QVERIFY(detail.wait());
    QVERIFY(projects()->cachedProjectById(record, 801));
    QCOMPARE(record.summaryBean.topId, Q_INT64_C(2001));
}

void TestProjectRequests::templateImport()
{
    QSignalSpy sent(CWebService::instance(), &CWebService::signal_callservice);
    // With no templates chosen there is nothing to import: the tag comes back empty and no request
    // goes out.
    QVERIFY(projects()->ImportTemplate(801, 0, {}).isEmpty());
    QCOMPARE(sent.count(), 0);

    m_service.answer(kImportPath, "{}");
    // The second id is odd and lies above 2^53 (9007199254740992), so a JSON number read as a
    // double could not hold it exactly. The ids therefore have to go out as strings, as the body
    // check below demands.
    projects()->ImportTemplate(801, 0, {9, 12345678901234567LL});
    const auto request = m_service.requestsTo(kImportPath).at(0);
    QCOMPARE(headerText(request, "taskId"), QStringLiteral("801"));
    QCOMPARE(headerText(request, "parentId"), QStringLiteral("0"));
    QCOMPARE(QJsonDocument::fromJson(request.body).array(),
        (QJsonArray {QStringLiteral("9"), QStringLiteral("12345678901234567")}));
}

// The import's answer comes back on the outcome signal with the tag of its
// own request, never as a listing of the project's documents; a refusal carries the service's text
// and a request without an answer reports failure too.
void TestProjectRequests::templateImportOutcome_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::newRow("accepted") << 200 << true << true << QString();
    QTest::newRow("refused") << 500 << true << false << QStringLiteral("只有项目管理员可以导入模板");
    // With answered false the test sets no answer for the import path, and the 0 in the code
    // column is never used.
    QTest::newRow("no answer") << 0 << false << false << QString();
}

void TestProjectRequests::templateImportOutcome()
{
    QFETCH(int, code);
    QFETCH(bool, answered);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    if (answered)
        m_service.answer(kImportPath, "null", code, message);
    QSignalSpy outcome(projects(), &CProjectManager::signal_response_importtemplate);
    orvtest::QueuedSpy listed(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectdoc);
    // Two imports into the same project and the same parent differ only in the template. Their
    // tags must still differ, or the two outcomes could not be told apart.
    const QVariantMap first = projects()->ImportTemplate(801, 7700, {9});
    const QVariantMap second = projects()->ImportTemplate(801, 7700, {10});
    QVERIFY(first != second);
    // Two answers in either order, each with its own request's tag (an
    // import of an earlier case may still be answered meanwhile).
    const auto answersTo = [&outcome](const QVariantMap &tag) {
        QList<QVariantList> answers;
        for (const QVariantList &answer : qAsConst(outcome)) {
            if (answer.at(0).toMap() == tag)
                answers.append(answer);
        }
        return answers;
    };
    QTRY_VERIFY(answersTo(first).size() == 1 && answersTo(second).size() == 1);
    QCOMPARE(first.value(QStringLiteral("taskId")).toLongLong(), Q_INT64_C(801));
    QCOMPARE(first.value(QStringLiteral("parentId")).toLongLong(), Q_INT64_C(7700));
    for (const QVariantList &answer : answersTo(first) + answersTo(second)) {
        QCOMPARE(answer.at(1).toBool(), ok);
        QCOMPARE(answer.at(2).toString(), message);
    }
    // The document centre must not have emitted a listing for either import, whether it was
    // accepted, refused or left without an answer.
    QCOMPARE(listed.count(), 0);
}

void TestProjectRequests::stateNotices()
{
    loadOwn();
    QSignalSpy detail(projects(), &CProjectManager::signal_response_getprojectdetail);
    // Each pair is a notice code and the state the cached record must have afterwards. Code 42 is
    // none of the three before it and has to end at state 2.
    const QList<QPair<int, int>> codes {{101100107, 3}, {101100108, 4}, {101100106, 2}, {42, 2}};
    for (const auto &code : codes) {
        projects()->applyProjectStateCode(801, code.first);
        TaskBo record;
        QVERIFY(projects()->cachedProjectById(record, 801));
        QCOMPARE(record.summaryBean.tstate, code.second);
    }
    // One detail signal for each of the four notices, counted without any wait, so
    // applyProjectStateCode has to emit before it returns. The notice for 999 below adds none.
    QCOMPARE(detail.count(), 4);
    projects()->applyProjectStateCode(999, 101100107);
    QCOMPARE(detail.count(), 4);
}

void TestProjectRequests::settingsRecord()
{
    m_service.answer(kDetailPath,
        R"({"summaryBean":{"id":860,"title":"设置页的项目"},"memberBeans":[{"id":1,"resourceId":2001}]})");
    QSignalSpy temp(projects(), &CProjectManager::signal_response_getprojectdetailtemp);
    projects()->GetProjectDetailTemp(860);
    QVERIFY(temp.wait());
    QCOMPARE(temp.at(0).at(0).toLongLong(), Q_INT64_C(860));
    TaskBo record;
    // The settings record is kept in a place of its own, looked up by its id: 860 is found and 861
    // is not. The record can also be read from the cache, yet projectById with true must not
    // return it.
    QVERIFY(projects()->tempProjectById(record, 860));
    QCOMPARE(record.memberBeans.size(), 1);
    QVERIFY(projects()->cachedProjectById(record, 860));
    QVERIFY(!projects()->projectById(record, 860, true));
    QVERIFY(!projects()->tempProjectById(record, 861));
}

void TestProjectRequests::assessmentRequests()
{
    const QString assess = QStringLiteral("/tc/taskMemberService/findMemberAssessInfo");
    const QString edit = QStringLiteral("/tc/taskMemberService/editAssess");
    const QString stats = QStringLiteral("/tc/taskMemberService/findPersonalItemStatictics");
    for (const QString &path : {assess, edit, stats})
        m_service.answer(path, "{}");
    projects()->GetMemberAssessInfo(801, 2001);
    MemberAssessment assessment;
    // The names change on the way out: quality 5 is sent as the efficiency header and attitude 4
    // as performance. Different numbers are used so that a swap of the two would show.
    assessment.quality = 5;
    assessment.attitude = 4;
    assessment.content = QStringLiteral("很好");
    projects()->EditAssess(801, 2001, assessment);
    projects()->GetPersonalItemStatistics(801, 2001);
    QCOMPARE(headerText(m_service.requestsTo(assess).at(0), "personEdId"), QStringLiteral("2001"));
    const auto edited = m_service.requestsTo(edit).at(0);
    QCOMPARE(headerText(edited, "content"), QStringLiteral("很好"));
    QCOMPARE(headerText(edited, "efficiency"), QStringLiteral("5"));
    QCOMPARE(headerText(edited, "performance"), QStringLiteral("4"));
    QCOMPARE(headerText(m_service.requestsTo(stats).at(0), "personId"), QStringLiteral("2001"));
}

void TestProjectRequests::assessmentAnswerNamesItsMember_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("content");
    QTest::addColumn<qint64>("person");
    QTest::addColumn<qint64>("project");
    // The ids arrive as JSON strings and are read as numbers. The test asks about member 2002, but
    // this answer names 2001, so the signal must report the ids found in the answer and not the
    // ones asked for. An id that is absent is reported as 0, as in the next row.
    QTest::newRow("names member and project")
        << QByteArray(
               R"({"personBean":{"id":"2001"},"assessBean":{"taskId":"802","assessContent":"<b>x</b>"}})")
        << 200 << QStringLiteral("<b>x</b>") << qint64(2001) << qint64(802);
    QTest::newRow("names neither") << QByteArray(R"({"assessBean":{"assessContent":"很好"}})") << 200
                                   << QStringLiteral("很好") << qint64(0) << qint64(0);
    QTest::newRow("refused") << QByteArray("null") << 500 << QString() << qint64(0) << qint64(0);
}

void TestProjectRequests::assessmentAnswerNamesItsMember()
{
    QFETCH(QByteArray, data);
    QFETCH(int, code);
    QFETCH(QString, content);
    QFETCH(qint64, person);
    QFETCH(qint64, project);
    m_service.answer(QStringLiteral("/tc/taskMemberService/findMemberAssessInfo"), data, code,
        code == 200 ? QString() : QStringLiteral("无权查看"));
    // The connection ends with this object, so the lambda, which captures locals by reference,
    // cannot be called after the case.
    QObject context;
    int heard = 0;
    // Only the answer to this question: an earlier case's may still come.
    const QVariantMap mine {{QStringLiteral("taskId"), QStringLiteral("802")},
        {QStringLiteral("personEdId"), QStringLiteral("2002")}};
    connect(projects(), &CProjectManager::signal_memberAssessment, &context,
        [&](const QVariantMap &tag, bool ok, const MemberAssessBean &assessment, qint64 personId,
            qint64 projectId, const QString &message) {
            if (tag != mine)
                return;
            // Counted before the compares, because a QCOMPARE that fails in here returns from the
            // lambda only. The wait at the end of the test then still finishes.
            ++heard;
            QCOMPARE(ok, code == 200);
            QCOMPARE(message, code == 200 ? QString() : QStringLiteral("无权查看"));
            QCOMPARE(assessment.assessContent, content);
            QCOMPARE(personId, person);
            QCOMPARE(projectId, project);
        });
    // The returned tag must equal the one the lambda filters by, with both ids as strings;
    // otherwise every answer would be passed over and the wait would run out.
    QCOMPARE(projects()->GetMemberAssessInfo(802, 2002), mine);
    QTRY_COMPARE(heard, 1);
}

namespace {

enum Ask { SaveAssessment, PersonalStatistics, CopyContents, Activities, Delete };

// Every request but the deletion is about project 802 and, where there is one, member 2002; the
// deletion takes 801. The expected arguments in the data rows have to follow these numbers.
void ask(CProjectManager *projects, Ask what)
{
    switch (what) {
    case SaveAssessment:
        projects->EditAssess(802, 2002, MemberAssessment {60, 40, QStringLiteral("按时交付 😀")});
        break;
    case PersonalStatistics:
        projects->GetPersonalItemStatistics(802, 2002);
        break;
    case CopyContents:
        projects->QueryCopyProject(802);
        break;
    case Activities:
        projects->GetProjectProcess(802, 0, 999);
        break;
    case Delete:
        projects->DeleteProject(801);
        break;
    }
}

} // namespace

void TestProjectRequests::answersOfTheMemberAndCopyDialogsCarryTheirKey_data()
{
    // The signal to listen to is a column too, given as the text made by SIGNAL(), so one test
    // body serves five signals with different arguments.
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code"); // 0: the connection is refused
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("signal");
    // The signal's arguments; empty: it is not emitted.
    QTest::addColumn<QVariantList>("heard");

    const QString refusal = QStringLiteral("您没有权限 <b>x</b>");
    // The two flags tell three outcomes apart: true, true is saved; true, false is an answer that
    // refused, with its text; false, false is no answer at all, with an empty text.
    const QByteArray saved = SIGNAL(signal_assessmentSaved(qlonglong, bool, bool, QString));
    const QString assessPath = QStringLiteral("/tc/taskMemberService/editAssess");
    QTest::newRow("evaluation saved") << int(SaveAssessment) << assessPath << 200 << QByteArray("true")
                                      << saved << QVariantList {qlonglong(2002), true, true, QString()};
    QTest::newRow("evaluation refused") << int(SaveAssessment) << assessPath << 403 << QByteArray("null")
                                        << saved << QVariantList {qlonglong(2002), true, false, refusal};
    QTest::newRow("evaluation without an answer")
        << int(SaveAssessment) << assessPath << 0 << QByteArray() << saved
        << QVariantList {qlonglong(2002), false, false, QString()};

    const QByteArray counts
        = SIGNAL(signal_personalStatistics(qlonglong, bool, int, int, qlonglong, qlonglong, QString));
    const QString countsPath = QStringLiteral("/tc/taskMemberService/findPersonalItemStatictics");
    // doneNum is given as a string and must still be read as 3. The last two ids come from the
    // answer: person 2002 is named, while the project is not and stays 0.
    QTest::newRow("counts read") << int(PersonalStatistics) << countsPath << 200
                                 << QByteArray(R"({"totalNum":5,"doneNum":"3","personBean":{"id":"2002"}})")
                                 << counts
                                 << QVariantList {qlonglong(2002), true, 5, 3, qlonglong(2002), qlonglong(0),
                                        QString()};
    // Here the answer names only project 803, so the missing doneNum and person both become 0. The
    // first argument is still 2002, as it is the member that was asked about.
    QTest::newRow("counts naming a project")
        << int(PersonalStatistics) << countsPath << 200
        << QByteArray(R"({"totalNum":1,"assessBean":{"taskId":"803"}})") << counts
        << QVariantList {qlonglong(2002), true, 1, 0, qlonglong(0), qlonglong(803), QString()};
    QTest::newRow("counts refused") << int(PersonalStatistics) << countsPath << 500 << QByteArray("null")
                                    << counts
                                    << QVariantList {
                                           qlonglong(2002), false, 0, 0, qlonglong(0), qlonglong(0), refusal};

    const QByteArray contents = SIGNAL(signal_copyContents(qlonglong, bool, int, int, QString));
    const QString copyPath = QStringLiteral("/tc/taskService/findTaskCopyBo");
    // The numbers passed on are arcSummaryCount 4 and then scheduleSummaryCount 0, the reverse of
    // their order in the answer. memberCount 3 is not part of the signal.
    QTest::newRow("copy contents read")
        << int(CopyContents) << copyPath << 200
        << QByteArray(R"({"memberCount":3,"scheduleSummaryCount":0,"arcSummaryCount":4})") << contents
        << QVariantList {qlonglong(802), true, 4, 0, QString()};
    QTest::newRow("copy contents refused") << int(CopyContents) << copyPath << 500 << QByteArray("null")
                                           << contents << QVariantList {qlonglong(802), false, 0, 0, refusal};

    // The signal names only the project, so a refusal and a missing answer look the same to the
    // listener. Activities that were read, even an empty list, must not raise it.
    const QByteArray failed = SIGNAL(signal_projectProcessFailed(qlonglong));
    QTest::newRow("activities refused") << int(Activities) << kProcessPath << 500 << QByteArray("null")
                                        << failed << QVariantList {qlonglong(802)};
    QTest::newRow("activities without an answer")
        << int(Activities) << kProcessPath << 0 << QByteArray() << failed << QVariantList {qlonglong(802)};
    QTest::newRow("activities read") << int(Activities) << kProcessPath << 200
                                     << QByteArray(R"({"list":[],"count":0})") << failed << QVariantList();

    const QByteArray deleted = SIGNAL(signal_projectDeleted(qlonglong));
    const QString deletePath = QStringLiteral("/tc/taskService/deleteTask");
    QTest::newRow("project deleted") << int(Delete) << deletePath << 200 << QByteArray("true") << deleted
                                     << QVariantList {qlonglong(801)};
    QTest::newRow("deletion refused")
        << int(Delete) << deletePath << 403 << QByteArray("null") << deleted << QVariantList();
}

// Each answer names what was asked (the member, the project), so that a
// dialog takes only its own; a deleted project is out of the caches by the
// time the project page hears of it.
void TestProjectRequests::answersOfTheMemberAndCopyDialogsCarryTheirKey()
{
    QFETCH(int, what);
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, heard);
    // Has to come first, since the load itself needs a server that still accepts connections.
    loadOwn();
    if (code == 0)
        QVERIFY(m_service.refuseConnections());
    else
        m_service.answer(path, data, code, code == 200 ? QString() : QStringLiteral("您没有权限 <b>x</b>"));
    QSignalSpy told(projects(), signal.constData());
    // A signal looked up by text is checked only at run time. This catches a misspelt name or a
    // changed argument list before the wait would fail for no visible reason.
    QVERIFY(told.isValid());
    // Starts as true, so the check at the end also fails if the lambda never ran. The lookup is
    // made while the signal is being emitted, because a look after the wait could not tell whether
    // the project left the cache before or after the signal.
    bool cachedWhenDeleted = true;
    QObject context; // the look at the cache ends with the case
    connect(projects(), &CProjectManager::signal_projectDeleted, &context, [&](qlonglong id) {
        TaskBo record;
        cachedWhenDeleted = projects()->projectById(record, id, false);
    });
    // What else the request ends with, for the cases that are told nothing.
    QSignalSpy operation(projects(), &CProjectManager::signal_projectOperationDone);
    QSignalSpy activities(projects(), &CProjectManager::signal_response_getprojectprocess);
    ask(projects(), Ask(what));
    // That a signal did not come can only be judged once the request is over. A refused deletion
    // ends with signal_projectOperationDone and activities that were read end with
    // signal_response_getprojectprocess, so one of these is waited for before told is checked to
    // be empty.
    if (heard.isEmpty()) {
        QVERIFY((what == Delete ? operation : activities).wait(5000));
        QCOMPARE(told.size(), 0);
        return;
    }
    QVERIFY(told.wait(5000));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first(), heard);
    if (what == Delete)
        QVERIFY(!cachedWhenDeleted);
}

ORV_TEST_CLASS(TestProjectRequests, "net");
#include "tst_projectrequests.moc"
