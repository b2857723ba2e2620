// CSearchManager: the six requests as sent (optional list keys), the replies
// read into their results in reply order, the search text handed back, the
// outline of an empty text answered at once, failures keeping the previous
// result; and the work-hour page and record readers.
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <core/cjsonhelper.h>
#include <core/records/workhourrecords.h>
#include <data/csearchmanager.h>

#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

// A test uses the same constant to install an answer and to look up the recorded request, so the
// two cannot drift apart.
const QString kQuickPath = QStringLiteral("/tc/taskMemberService/searchEngines");
const QString kOutlinePath = QStringLiteral("/tc/taskMemberService/searchEnginesOutline");
const QString kProjectsPath = QStringLiteral("/tc/taskMemberService/searchMyTask");
const QString kTasksPath = QStringLiteral("/tc/taskMemberService/searchMyScheduleItem");
const QString kDocumentsPath = QStringLiteral("/tc/taskMemberService/searchMyArc");
const QString kContactsPath = QStringLiteral("/tc/taskMemberService/searchMyContacts");

// Collects a header that is sent once per value, percent-decoding each one in sending order. A
// header that was not sent gives an empty list, which is what requests() compares with for an
// optional key left out. A header sent once with an empty value would give a list of one empty
// string and fail that comparison.
QStringList headerValues(const orvtest::RecordedRequest &request, const char *name)
{
    QStringList values;
    for (const QByteArray &value : request.headerValues(name))
        values.append(QUrl::fromPercentEncoding(value));
    return values;
}

} // namespace

// The tests share one pattern: install the answer, attach the spies, send the request, then run
// the event loop until the reply is in. Spies on CSearchManager see what the manager accepted,
// while a ReplyWatcher on CWebService sees each reply. Comparing the two counts is how the tests
// show that a reply came and was ignored.
class TestSearchManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void requests_data();
    void requests();
    void quickSearch();
    void emptyOutline();
    void outlineCounts();
    void perKindResults();
    void anAnswerToAnOlderTextIsDropped_data();
    void anAnswerToAnOlderTextIsDropped();
    void countsOfAnOlderTextDoNotOverwrite();
    void anEmptiedKindDropsTheAnswerStillOut();
    void failureKeepsResult();
    void clearResults();
    void workHourPage();

private:
    // The manager is a process-wide instance, so its results last from one test function to the
    // next unless init() resets them.
    CSearchManager *search() { return CSearchManager::instance(); }
    ServiceFixture m_service;
};

void TestSearchManager::init()
{
    // QVERIFY returns from init() when the service does not start, and Qt Test then skips the test
    // function, so no test runs without its loopback service.
    QVERIFY(m_service.start());
    search()->resetForTesting();
}

// The number in "which" picks the case in the switch of requests(), so a row added here needs a
// case there with matching arguments. An empty listKey means that no list header is looked at. A
// listKey with an empty listValues means that the header must be absent.
void TestSearchManager::requests_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("listKey");
    QTest::addColumn<QStringList>("listValues"); // empty: the key is not sent
    QTest::newRow("quick") << 0 << kQuickPath << QString() << QStringList();
    QTest::newRow("outline") << 1 << kOutlinePath << QString() << QStringList();
    QTest::newRow("projects") << 2 << kProjectsPath << QString() << QStringList();
    // Case 3 passes the statuses {1, 3}, and the request must then carry two status headers, "1"
    // and "3", rather than one joined value.
    QTest::newRow("tasks with status") << 3 << kTasksPath << QStringLiteral("status")
                                       << QStringList {QStringLiteral("1"), QStringLiteral("3")};
    QTest::newRow("tasks without status") << 4 << kTasksPath << QStringLiteral("status") << QStringList();
    QTest::newRow("documents of type 3")
        << 5 << kDocumentsPath << QStringLiteral("arcType") << QStringList {QStringLiteral("3")};
    // Case 6 passes the type 0, which means no filter: arcType must be left out, not sent as "0".
    // Row 5 passes 3 and expects it.
    QTest::newRow("documents of any type")
        << 6 << kDocumentsPath << QStringLiteral("arcType") << QStringList();
    QTest::newRow("contacts with types")
        << 7 << kContactsPath << QStringLiteral("dateType") << QStringList {QStringLiteral("2")};
    QTest::newRow("contacts without types")
        << 8 << kContactsPath << QStringLiteral("dateType") << QStringList();
}

// Checks only what goes out, so no answer is installed and no manager signal is awaited. Each row
// sends one request and reads it back from the path expected for it.
void TestSearchManager::requests()
{
    QFETCH(int, which);
    QFETCH(QString, path);
    QFETCH(QString, listKey);
    QFETCH(QStringList, listValues);
    // The text mixes non-ASCII characters, spaces, an ampersand and a bare percent sign. It comes
    // back equal from the header only if the percent sign itself was escaped on sending, since
    // decoding would otherwise take it for the start of an escape.
    const QString text = QStringLiteral("报告 & 50%");
    switch (which) {
    case 0:
        search()->SearchEngines(text, 0, 4);
        break;
    case 1:
        search()->SearchEnginesOutline(text, 0, 4);
        break;
    case 2:
        search()->SearchMyTask(text, 0, 4);
        break;
    case 3:
        search()->SearchMyScheduleItem(text, {1, 3}, 0, 4);
        break;
    case 4:
        search()->SearchMyScheduleItem(text, {}, 0, 4);
        break;
    case 5:
        search()->SearchMyArc(text, 3, 0, 4);
        break;
    case 6:
        search()->SearchMyArc(text, 0, 0, 4);
        break;
    case 7:
        search()->SearchMyContacts(text, {2}, 0, 4);
        break;
    case 8:
        search()->SearchMyContacts(text, {}, 0, 4);
        break;
    }
    const auto requests = m_service.requestsTo(path, 1);
    QCOMPARE(requests.size(), 1);
    const orvtest::RecordedRequest request = requests.at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(headerText(request, "proxyUserToken"), kToken);
    QCOMPARE(headerText(request, "searchStr"), text);
    QCOMPARE(headerText(request, "start"), QStringLiteral("0"));
    QCOMPARE(headerText(request, "pageSize"), QStringLiteral("4"));
    // The parameters travel as headers, so the body of each search stays empty.
    QVERIFY(request.body.isEmpty());
    // The comparison also runs when listValues is empty, and that is what proves an unused key is
    // not sent. The Latin-1 temporary lives until the end of the whole expression, so the pointer
    // from constData() stays valid during the call.
    if (!listKey.isEmpty())
        QCOMPARE(headerValues(request, listKey.toLatin1().constData()), listValues);
}

void TestSearchManager::quickSearch()
{
    m_service.answer(kQuickPath, servicetest::fixtureBytes(QStringLiteral("messaging/search_quick.json")));
    // Attached before the request goes out, so the signal cannot be missed.
    QSignalSpy done(search(), &CSearchManager::signal_searchyss);
    search()->SearchEngines(QStringLiteral("王"), 0, 4);
    QVERIFY(done.wait());
    QCOMPARE(done.at(0).at(0).toString(), QStringLiteral("王"));
    const QuickSearchResult &result = search()->quickResult();
    QCOMPARE(result.projects.size(), 2);
    // This id is 2^53 + 1, which a double cannot hold. A reader that took the number through a
    // double would give 9007199254740992 and fail here.
    QCOMPARE(result.projects.at(0).id, Q_INT64_C(9007199254740993));
    QCOMPARE(result.projects.at(1).title, QStringLiteral("公司乙"));
    QCOMPARE(result.tasks.size(), 2);
    QCOMPARE(result.tasks.at(0).itemBean.id, Q_INT64_C(301));
    QCOMPARE(result.tasks.at(1).itemBean.id, Q_INT64_C(0)); // no itemBean: an empty task
    QVERIFY(result.tasks.at(0).entries.isEmpty());
    QCOMPARE(result.documents.size(), 1);
    QCOMPARE(result.documents.at(0).title, QStringLiteral("方案.docx"));
    QCOMPARE(result.contacts.size(), 1);
    const SearchContactBean &contact = result.contacts.at(0);
    QCOMPARE(contact.personId, Q_INT64_C(2001));
    QCOMPARE(contact.teamId, QStringLiteral("7700"));
    QCOMPARE(contact.name, QStringLiteral("王五"));
    QCOMPARE(contact.texts, QStringLiteral("13900000001"));
    QCOMPARE(contact.occupationName, QStringLiteral("工程师"));
    QCOMPARE(contact.teamName, QStringLiteral("研发"));
    QCOMPARE(contact.dateType, 2);
    QCOMPARE(contact.taskId, Q_INT64_C(501));

    // A reply without the keys empties the lists and still signals.
    m_service.answer(kQuickPath, "{}");
    search()->SearchEngines(QStringLiteral("无"), 0, 4);
    // wait() returns true only for a new emission, so the one already recorded from the first
    // search does not satisfy it. The empty lists below therefore belong to the second reply.
    QVERIFY(done.wait());
    QVERIFY(search()->quickResult().projects.isEmpty());
    QVERIFY(search()->quickResult().contacts.isEmpty());
}

// An empty text is answered inside the call itself. The spy is checked straight away, without
// running the event loop, so a manager that signalled later would fail.
void TestSearchManager::emptyOutline()
{
    QSignalSpy done(search(), &CSearchManager::signal_searchqjppsl);
    search()->SearchEnginesOutline(QString(), 0, 30);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toString(), QString());
    QCOMPARE(search()->outlineCounts(), (QList<int> {0, 0, 0, 0}));
    // Pending traffic is given time to finish first. Without that, the empty list of sent paths
    // could just mean that a request had not arrived yet.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(servicetest::sentPaths(m_service).isEmpty());
}

void TestSearchManager::outlineCounts()
{
    // The counts come as a bare array in which a number may be given as text: "12" must be read as
    // 12. The zero has to keep its place, or the 7 would move to the kind before it.
    m_service.answer(kOutlinePath, R"([3,"12",0,7])");
    QSignalSpy done(search(), &CSearchManager::signal_searchqjppsl);
    search()->SearchEnginesOutline(QStringLiteral("甲"), 0, 30);
    QVERIFY(done.wait());
    QCOMPARE(search()->outlineCounts(), (QList<int> {3, 12, 0, 7}));
}

// Has the four kinds in flight at once. Each has its own path, signal and result list, so the
// replies may come in any order without one kind touching another.
void TestSearchManager::perKindResults()
{
    m_service.answer(kTasksPath, servicetest::fixtureBytes(QStringLiteral("messaging/search_tasks.json")));
    // The second element is a number, not an object. It must be skipped rather than read as an
    // empty project, hence the single result expected below.
    m_service.answer(kProjectsPath, R"({"list":[{"id":801,"title":"项目一"},1]})");
    m_service.answer(kDocumentsPath, R"({"list":[{"id":401,"title":"a.pdf"},{"id":402,"title":"b.xls"}]})");
    // The person id comes as text here, and it must still arrive as the full 64-bit number, beyond
    // what a double can hold.
    m_service.answer(kContactsPath, R"({"list":[{"personId":"9007199254740993","name":"长号"}]})");
    QSignalSpy tasks(search(), &CSearchManager::signal_searchqjrw);
    QSignalSpy projects(search(), &CSearchManager::signal_searchqjxmtd);
    QSignalSpy documents(search(), &CSearchManager::signal_searchqjwd);
    QSignalSpy contacts(search(), &CSearchManager::signal_searchqjlxr);
    search()->SearchMyScheduleItem(QStringLiteral("t"), {}, 0, 30);
    search()->SearchMyTask(QStringLiteral("p"), 0, 30);
    search()->SearchMyArc(QStringLiteral("d"), 0, 0, 30);
    search()->SearchMyContacts(QStringLiteral("c"), {}, 0, 30);
    // The order of the four replies is not fixed, so the wait is on the sum of the signals, not on
    // one of them.
    QTRY_COMPARE(tasks.size() + projects.size() + documents.size() + contacts.size(), 4);
    QCOMPARE(tasks.at(0).at(0).toString(), QStringLiteral("t"));
    QCOMPARE(search()->taskResults().size(), 2);
    const SearchTaskRecord &first = search()->taskResults().at(0);
    QCOMPARE(first.itemBean.title, QStringLiteral("写报告"));
    QCOMPARE(first.taskBean.id, Q_INT64_C(801));
    QCOMPARE(first.scheduleSummaryBean.title, QStringLiteral("第一阶段"));
    QCOMPARE(search()->taskResults().at(1).scheduleSummaryBean.id, Q_INT64_C(0));
    QCOMPARE(search()->projectResults().size(), 1);
    QCOMPARE(search()->documentResults().size(), 2);
    QCOMPARE(search()->documentResults().at(1).id, Q_INT64_C(402));
    QCOMPARE(search()->contactResults().at(0).personId, Q_INT64_C(9007199254740993));
}

void TestSearchManager::anAnswerToAnOlderTextIsDropped_data()
{
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("newer");
    QTest::newRow("another text") << QStringLiteral("旧") << QStringLiteral("新");
    // The kind must compare the texts exactly. If it ignored case, the late answer to "abc" would
    // pass for an answer to "ABC" and overwrite it.
    QTest::newRow("only the letter case differs") << QStringLiteral("abc") << QStringLiteral("ABC");
}

void TestSearchManager::anAnswerToAnOlderTextIsDropped()
{
    // The answer to the older text is held until the newer one is in; the
    // kind keeps the answer to the newer one and signals it once.
    QFETCH(QString, older);
    QFETCH(QString, newer);
    m_service.server.route("POST", kDocumentsPath,
        {orvtest::Answer::envelopeRaw(200, R"({"list":[{"id":1}]})").heldUntil("older"),
            orvtest::Answer::envelopeRaw(200, R"({"list":[{"id":2},{"id":3}]})")});
    QSignalSpy done(search(), &CSearchManager::signal_searchqjwd);
    // Counts replies at the web service, before the manager judges them, so it also counts the
    // dropped one. The manager's own signal could not show when that one has arrived.
    ReplyWatcher replies(&CWebService::signal_response_searchqjwd);
    search()->SearchMyArc(older, 0, 0, 30);
    // The server hands out its answers in the order of the requests. The older request must
    // therefore have reached it before the newer one is sent, or the newer one could get the held
    // answer.
    QVERIFY(m_service.requestsTo(kDocumentsPath, 1).size() == 1);
    search()->SearchMyArc(newer, 0, 0, 30);
    QTRY_COMPARE(replies.count, 1);
    m_service.server.release("older");
    QTRY_COMPARE(replies.count, 2);
    // Two replies but one signal: the older answer did come in and was dropped. Had it been taken,
    // the list would hold the single document 1 instead of 2 and 3.
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toString(), newer);
    QCOMPARE(search()->documentResults().size(), 2);
    QCOMPARE(search()->documentResults().at(0).id, Q_INT64_C(2));
}

// The same race for the counts. The older text is the beginning of the newer one, as when a user
// types on, so a match on the beginning of the text would not be enough to tell the answers apart.
void TestSearchManager::countsOfAnOlderTextDoNotOverwrite()
{
    m_service.server.route("POST", kOutlinePath,
        {orvtest::Answer::envelopeRaw(200, "[1,2,3,4]").heldUntil("older"),
            orvtest::Answer::envelopeRaw(200, "[5,6,7,8]")});
    QSignalSpy done(search(), &CSearchManager::signal_searchqjppsl);
    ReplyWatcher replies(&CWebService::signal_response_searchqjppsl);
    search()->SearchEnginesOutline(QStringLiteral("项"), 0, 30);
    // Makes sure that the held answer goes to the older text before the second request is sent.
    QVERIFY(m_service.requestsTo(kOutlinePath, 1).size() == 1);
    search()->SearchEnginesOutline(QStringLiteral("项目"), 0, 30);
    QTRY_COMPARE(replies.count, 1);
    m_service.server.release("older");
    QTRY_COMPARE(replies.count, 2);
    QCOMPARE(done.size(), 1);
    QCOMPARE(search()->outlineCounts(), (QList<int> {5, 6, 7, 8}));
}

void TestSearchManager::failureKeepsResult()
{
    m_service.answer(kProjectsPath, R"({"list":[{"id":801}]})");
    QSignalSpy done(search(), &CSearchManager::signal_searchqjxmtd);
    search()->SearchMyTask(QStringLiteral("a"), 0, 30);
    QVERIFY(done.wait());
    m_service.answer(kProjectsPath, "null", 500, QStringLiteral("错"));
    // The failed search gives no signal of the manager to wait for, so the reply itself is
    // watched. Once it is in, the count of 1 is still the one from the first search.
    ReplyWatcher reply(&CWebService::signal_response_searchqjxmtd);
    search()->SearchMyTask(QStringLiteral("b"), 0, 30);
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(done.size(), 1);
    // The one project is that of the search for "a". The failure neither empties the list nor
    // replaces it.
    QCOMPARE(search()->projectResults().size(), 1);
}

void TestSearchManager::clearResults()
{
    m_service.answer(kQuickPath, servicetest::fixtureBytes(QStringLiteral("messaging/search_quick.json")));
    QSignalSpy done(search(), &CSearchManager::signal_searchyss);
    search()->SearchEngines(QStringLiteral("王"), 0, 4);
    QVERIFY(done.wait());
    // The kinds run from 0 to 3, so 4 and -1 lie just outside on either side. Both must leave the
    // four lists as they were.
    search()->clearResults(4);
    search()->clearResults(-1);
    QCOMPARE(search()->quickResult().projects.size(), 2);
    QCOMPARE(search()->quickResult().tasks.size(), 2);
    QCOMPARE(search()->quickResult().documents.size(), 1);
    QCOMPARE(search()->quickResult().contacts.size(), 1);
    // Kind 1 stands for the tasks and kind 3 for the contacts. Each call empties its own list, and
    // the neighbour checked after it keeps its size.
    search()->clearResults(1);
    QVERIFY(search()->quickResult().tasks.isEmpty());
    QCOMPARE(search()->quickResult().projects.size(), 2);
    search()->clearResults(3);
    QVERIFY(search()->quickResult().contacts.isEmpty());
    QCOMPARE(search()->quickResult().documents.size(), 1);
}

void TestSearchManager::anEmptiedKindDropsTheAnswerStillOut()
{
    // A page emptied by an empty text must not fill again from the answer to
    // the text it had before, nor keep the full list of that text.
    m_service.answer(kProjectsPath, R"({"list":[{"id":801}]})");
    QSignalSpy done(search(), &CSearchManager::signal_searchqjxmtd);
    search()->SearchMyTask(QStringLiteral("a"), 0, 30);
    QVERIFY(done.wait());
    QCOMPARE(search()->projectResults().size(), 1);
    // Clearing a kind also empties the full list of its own page, here the projects, not just its
    // part of the quick result.
    search()->clearResults(0);
    QVERIFY(search()->projectResults().isEmpty());

    m_service.server.route(
        "POST", kProjectsPath, orvtest::Answer::envelopeRaw(200, R"({"list":[{"id":802}]})").withDelay(100));
    ReplyWatcher replies(&CWebService::signal_response_searchqjxmtd);
    search()->SearchMyTask(QStringLiteral("b"), 0, 30);
    // The recorded requests add up over the test, so the search for "b" is the second. Its answer
    // is delayed, which leaves the clearing below to happen while it is still out.
    QVERIFY(m_service.requestsTo(kProjectsPath, 2).size() == 2);
    search()->clearResults(0);
    QTRY_COMPARE(replies.count, 1);
    // The reply has come in, but the clearing has made its text outdated. The only signal is still
    // the one from "a", and the list stays empty.
    QCOMPARE(done.size(), 1);
    QVERIFY(search()->projectResults().isEmpty());
}

void TestSearchManager::workHourPage()
{
    QVariantMap map;
    QVERIFY(CJsonHelper::parseJson(
        map, servicetest::fixtureBytes(QStringLiteral("messaging/workhour_page.json"))));
    WorkHourPage page;
    page.fromMap(map);
    QCOMPARE(page.records.size(), 2);
    QCOMPARE(page.totalManHaur, 3.75f);
    QCOMPARE(page.attendanceBean.workCount, 8);
    const WorkHourRecord &first = page.records.at(0);
    QCOMPARE(first.approverNameList, (QStringList {QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(first.approverPIDList, (QList<qint64> {2001, Q_INT64_C(9007199254740993)}));
    QCOMPARE(first.recordTypeList, (QList<int> {1, 2}));
    QCOMPARE(first.recordInfoList.size(), 2);
    QCOMPARE(first.recordInfoList.at(0).taskTitle, QStringLiteral("子一"));
    // Each nested record has its own type list: {3} here against {1, 2} in the record around it.
    // The inner lists must not be filled from the outer ones.
    QCOMPARE(first.recordInfoList.at(0).recordTypeList, QList<int> {3});
    QCOMPARE(first.recordInfoList.at(1).approverNameList, QStringList {QStringLiteral("丙")});
    QVERIFY(first.createDate.isNull());
    QVERIFY(first.updateDate.isNull());
}

ORV_TEST_CLASS(TestSearchManager, "net");
#include "tst_searchmanager.moc"
