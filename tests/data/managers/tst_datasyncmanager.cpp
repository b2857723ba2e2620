// CDataSyncManager: notices taken from the push hub, the page signals, and
// the requests and cache drops of the projects and companies managers, with
// malformed notices dropped.
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <data/cdatasyncmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>

#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

// A Qt message handler is a plain function that gets no context argument, so the lines it collects
// have to sit at file scope. malformedLoggedOnce() empties the list before it installs
// captureLog().
QStringList g_logLines;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_logLines.append(text);
}

const QString kCompaniesPath = QStringLiteral("/tc/taskService/getMyCompanyList");
const QString kCompanyDetailPath = QStringLiteral("/tc/taskTeamService/findTaskTeamBo");
const QString kProjectsPath = QStringLiteral("/tc/taskService/findTaskBos");
const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");

// Joins the notice text from raw pieces: resId goes in without quotes and so becomes a JSON
// number, while ext1 goes between quotes and becomes a string. Nothing is escaped, so both must
// already be valid at their place. notice(2, 3, 5, 101100101, "42") ends in
// "data":{"tCategory":5,"behType":101100101,"resId":42,"ext1":""}}}.
QByteArray notice(int type, int businessType, int tCategory, int behType, const QByteArray &resId,
    const QByteArray &ext1 = QByteArray())
{
    return QByteArray(R"({"msg":{"type":)") + QByteArray::number(type) + R"(,"businessType":)"
        + QByteArray::number(businessType) + R"(,"unreadNum":1,"desc":"d","data":{"tCategory":)"
        + QByteArray::number(tCategory) + R"(,"behType":)" + QByteArray::number(behType) + R"(,"resId":)"
        + resId + R"(,"ext1":")" + ext1 + R"("}}})";
}

} // namespace

// The notices() table feeds one text at a time to the manager and checks signals and requests; the
// other cases cover what needs a filled cache, the way in through the message hub, and the log.
class TestDataSyncManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void notices_data();
    void notices();
    void companyDroppedForMe();
    void heldProjectRefreshed();
    void fromIncomingMessage();
    void malformedLoggedOnce();

private:
    CDataSyncManager *sync() { return CDataSyncManager::instance(); }
    // init() starts it before each case, so the requests a case counts are those made since that
    // start.
    ServiceFixture m_service;
};

void TestDataSyncManager::init()
{
    QVERIFY(m_service.start());
    // The message manager outlives a single case. Without the reset, messages from an earlier case
    // could count in the messageCount() check of malformedLoggedOnce().
    CMessageManager::instance()->resetForTesting();
}

// Each row gives a notice, the number of project and task signals it must raise, and the exact
// list of request paths that must follow. A signal and a request are separate results: many rows
// expect the signal with no request at all.
void TestDataSyncManager::notices_data()
{
    // ext1 carries a person's id as text, so the user's own id is turned into text to build the
    // rows that are about the user.
    const QByteArray me = QByteArray::number(kUserId);
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("projectSignals");
    QTest::addColumn<int>("taskSignals");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("header"); // name=value checked on the last request
    const QStringList none;
    QTest::newRow("company changed") << notice(2, 3, 5, 101100101, "42") << 1 << 0
                                     << QStringList {kCompanyDetailPath} << QStringLiteral("taskId=42");
    // Differs from the row above only in the business type, 4 instead of 3, and that alone
    // silences both the signal and the request.
    QTest::newRow("business type 4") << notice(2, 4, 5, 101100101, "42") << 0 << 0 << none << QString();
    QTest::newRow("company made") << notice(2, 5, 5, 101100100, "42") << 1 << 0
                                  << QStringList {kCompaniesPath} << QStringLiteral("pageSize=999");
    QTest::newRow("company deleted") << notice(2, 3, 5, 101100102, "42") << 1 << 0
                                     << QStringList {kCompaniesPath} << QString();
    // The list is fetched only when ext1 is the user's own id. With 2001 in ext1, as in the next
    // row, the signal still comes but nothing is requested.
    QTest::newRow("company projects for me")
        << notice(2, 3, 5, 101100103, "42", me) << 1 << 0 << QStringList {kProjectsPath} << QString();
    QTest::newRow("company projects for another")
        << notice(2, 3, 5, 101100103, "42", "2001") << 1 << 0 << none << QString();
    QTest::newRow("member removed, another")
        << notice(2, 3, 5, 101101101, "42", "2001") << 1 << 0 << none << QString();
    // An empty ext1 must not be taken for the user's id, so no company list is asked for.
    QTest::newRow("member, empty ext1")
        << notice(2, 3, 5, 101101100, "42", "") << 1 << 0 << none << QString();
    QTest::newRow("member added, me")
        << notice(2, 3, 5, 101101100, "42", me) << 1 << 0 << QStringList {kCompaniesPath} << QString();
    // The id is 2^53 + 1, which a double cannot hold: read through one it would become
    // 9007199254740992, and the taskId header would name another project.
    QTest::newRow("project made") << notice(2, 3, 0, 101100100, "9007199254740993") << 1 << 0
                                  << QStringList {kDetailPath} << QStringLiteral("taskId=9007199254740993");
    QTest::newRow("project code 107101") << notice(2, 3, 0, 101107101, "77") << 1 << 0
                                         << QStringList {kDetailPath} << QStringLiteral("taskId=77");
    // The same code as the row above, but in category 5 instead of 0. The category decides what a
    // code means, so here no detail is fetched.
    QTest::newRow("company code 107101") << notice(2, 3, 5, 101107101, "77") << 1 << 0 << none << QString();
    // The counterpart in the other direction: this code with the user's own id makes a request in
    // category 5 and none in category 0.
    QTest::newRow("project code 100103")
        << notice(2, 3, 0, 101100103, "77", me) << 1 << 0 << none << QString();
    // A change to a project that is not in the cache needs no refresh. heldProjectRefreshed()
    // sends the same code for a cached project and does expect a request.
    QTest::newRow("project not held") << notice(2, 3, 0, 101100101, "77") << 1 << 0 << none << QString();
    QTest::newRow("project member, me")
        << notice(2, 3, 0, 101101100, "77", me) << 1 << 0 << QStringList {kDetailPath} << QString();
    QTest::newRow("other category") << notice(2, 3, 4, 101100100, "77") << 1 << 0 << none << QString();
    QTest::newRow("task notice") << notice(7, 5, 0, 101100100, "77") << 0 << 1 << none << QString();
    QTest::newRow("task notice, type 4") << notice(7, 4, 0, 101100100, "77") << 0 << 0 << none << QString();
    QTest::newRow("other type") << notice(3, 3, 0, 101100100, "77") << 0 << 0 << none << QString();
    QTest::newRow("not json") << QByteArray("{\"msg\":{\"type\":2,") << 0 << 0 << none << QString();
    QTest::newRow("no msg") << QByteArray(R"({"ext":"png","url":"u"})") << 0 << 0 << none << QString();
    QTest::newRow("msg not an object") << QByteArray(R"({"msg":"text"})") << 0 << 0 << none << QString();
    // A notice without its data object still raises the project signal; with nothing to act on, it
    // leads to no request.
    QTest::newRow("data missing") << QByteArray(R"({"msg":{"type":2,"businessType":3}})") << 1 << 0 << none
                                  << QString();
    QTest::newRow("empty") << QByteArray() << 0 << 0 << none << QString();
}

void TestDataSyncManager::notices()
{
    QFETCH(QByteArray, text);
    QFETCH(int, projectSignals);
    QFETCH(int, taskSignals);
    QFETCH(QStringList, paths);
    QFETCH(QString, header);
    QSignalSpy project(sync(), &CDataSyncManager::signal_syncProject);
    QSignalSpy task(sync(), &CDataSyncManager::signal_syncTask);
    sync()->onSrcDataMassage(text);
    // The counts are read right after the call with no wait, so both signals have to be emitted
    // inside onSrcDataMassage().
    QCOMPARE(project.size(), projectSignals);
    QCOMPARE(task.size(), taskSignals);
    QVERIFY(servicetest::settleReplies(m_service));
    // The whole list is compared, so an extra, repeated or reordered request fails the row as well
    // as a missing one.
    QCOMPARE(servicetest::sentPaths(m_service), paths);
    if (!header.isEmpty()) {
        // "taskId=42" splits into the header name "taskId" and the value "42". A row that sets a
        // header must also list at least one path, because paths.last() needs a non-empty list.
        const QStringList pair = header.split(QLatin1Char('='));
        const auto requests = m_service.server.requestsTo(paths.last());
        QCOMPARE(headerText(requests.last(), pair.at(0).toLatin1().constData()), pair.at(1));
        QCOMPARE(headerText(requests.last(), "proxyUserToken"), kToken);
    }
    if (projectSignals) {
        const BehSummaryBean bean = project.at(0).at(0).value<BehSummaryBean>();
        // Zero stands for the row without a data object. The last id would match nothing here if
        // it had been rounded to 9007199254740992 on its way into the bean.
        QVERIFY(bean.resId == 0 || bean.resId == 42 || bean.resId == 77
            || bean.resId == Q_INT64_C(9007199254740993));
    }
}

// Fills the company cache first, because the drop can only be seen on a company that is held.
void TestDataSyncManager::companyDroppedForMe()
{
    m_service.answerFile(kCompaniesPath, QStringLiteral("managers/team_list.json"));
    QSignalSpy loaded(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    CTeamManager::instance()->GetProjects(0, 999);
    QVERIFY(loaded.wait());
    QVERIFY(CTeamManager::instance()->hasTeam(501));

    QSignalSpy removed(CTeamManager::instance(), &CTeamManager::signal_response_removeproject);
    // The next company list has to be in place before the notice, which makes the manager ask for
    // the list again.
    m_service.answer(kCompaniesPath, "[]");
    sync()->onSrcDataMassage(notice(2, 3, 5, 101101101, "501", QByteArray::number(kUserId)));
    // There is no wait here: the company leaves the cache while the notice is handled, before the
    // new list has arrived.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(0).toLongLong(), Q_INT64_C(501));
    QVERIFY(!CTeamManager::instance()->hasTeam(501));
    // One request is the load at the start of the case, the other follows from the notice.
    QCOMPARE(m_service.requestsTo(kCompaniesPath, 2).size(), 2);
}

// Project 801 is put into the cache, then one notice must fetch its detail again and a second one
// must drop it. The drop is checked without waiting for any reply.
void TestDataSyncManager::heldProjectRefreshed()
{
    m_service.answer(kProjectsPath, servicetest::fixtureBytes(QStringLiteral("messaging/own_projects.json")));
    QSignalSpy loaded(CProjectManager::instance(), &CProjectManager::signal_response_getprojects);
    CProjectManager::instance()->GetProjects(0, 0, 0, 0, 999);
    QVERIFY(loaded.wait());
    sync()->onSrcDataMassage(notice(2, 3, 0, 101100101, "801"));
    const auto requests = m_service.requestsTo(kDetailPath, 1);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(headerText(requests.at(0), "taskId"), QStringLiteral("801"));

    QSignalSpy removed(CProjectManager::instance(), &CProjectManager::signal_response_removeproject);
    sync()->onSrcDataMassage(notice(2, 3, 0, 101100102, "801"));
    QCOMPARE(removed.size(), 1);
    TaskBo gone;
    QVERIFY(!CProjectManager::instance()->projectById(gone, 801, true));
}

void TestDataSyncManager::fromIncomingMessage()
{
    sync(); // connected to the hub on creation
    QSignalSpy project(sync(), &CDataSyncManager::signal_syncProject);
    HostChatMessage message;
    message.senderId = "2001";
    message.sessionId = "1001";
    message.attachment = notice(2, 3, 0, 101100113, "77").toStdString();
    // Takes the path of a real incoming message: the hub hands the attachment on and the project
    // signal is out before onNewMessage() returns.
    CMessageManager::instance()->onNewMessage(message);
    QCOMPARE(project.size(), 1);
    QCOMPARE(project.at(0).at(0).value<BehSummaryBean>().behType, 101100113);
}

void TestDataSyncManager::malformedLoggedOnce()
{
    sync();
    g_logLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    HostChatMessage message;
    message.senderId = "2001";
    message.sessionId = "1001";
    // The text breaks off after "resId":, so it is no complete JSON document although its type and
    // business type look like a project notice.
    message.attachment = R"({"msg":{"type":2,"businessType":3,"data":{"resId":)";
    CMessageManager::instance()->onNewMessage(message);
    m_service.answer(kCompaniesPath, "[]");
    // A well-formed notice makes a request that carries the token while the log is being captured;
    // without it the check for the token below would have little to look at.
    sync()->onSrcDataMassage(notice(2, 3, 5, 101100100, "1"));
    QVERIFY(servicetest::flushRequests(m_service));
    qInstallMessageHandler(previous);
    // One broken notice gives exactly one line, neither silence nor a repeat.
    QCOMPARE(g_logLines.filter(QStringLiteral("not JSON")).size(), 1);
    QVERIFY(g_logLines.filter(kToken).isEmpty());
    QCOMPARE(CMessageManager::instance()->messageCount(0), 0);
}

ORV_TEST_CLASS(TestDataSyncManager, "net");
#include "tst_datasyncmanager.moc"
