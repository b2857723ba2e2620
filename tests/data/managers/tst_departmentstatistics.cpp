// CDepartmentManager's statistics side end to end against the loopback
// service: the request keys of every statistics and attendance request, the
// caches the replies fill (replaced, merged or emptied as each list needs),
// the attendance rule, and failed replies that change nothing.
#include <data/organisation/cdepartmentmanager.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <core/cjsonhelper.h>
#include <core/formathelpers.h>
#include <data/organisation/cusermanager.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <vector>

using namespace servicetest;

namespace {

// These strings are matched whole, both when a test routes an answer and when it looks up what the
// server recorded, so they have to agree with the manager's requests character for character.
const QString kOutlinePath = QStringLiteral("/tc/taskMemberService/getTaskOutline");
const QString kTrendsPath = QStringLiteral("/tc/taskMemberService/findWorkTrends");
const QString kAssessPath = QStringLiteral("/tc/taskMemberService/findTaskAssess");
const QString kProjectDepartmentsPath = QStringLiteral("/tc/taskDepartmentService/findProjectDepartmentList");
const QString kDepartmentProjectsPath = QStringLiteral("/tc/taskService/findProjectBoByDpmId");
// Two requests share this path: FindTeamTaskSchedule and FindTeamTaskProgress. The answer is the
// same kind of project list for both, and the signal that follows, gettdxmlist or getxmjdlist,
// tells which of the two caches was filled.
const QString kSchedulePath = QStringLiteral("/tc/taskStctisticsService/findTeamTaskSchedule");
const QString kCompletionPath = QStringLiteral("/tc/taskStctisticsService/getTaskStctisticsOutline");
const QString kAttendancePath = QStringLiteral("/tc/taskMemberService/findTaskMembershipAttendanceBean");
const QString kEditAttendancePath = QStringLiteral("/tc/taskMemberService/editMembershipAttendance");
const QString kAddTaskMemberPath = QStringLiteral("/tc/taskMemberService/addTaskMember");
const QString kListPath = QStringLiteral("/tc/taskDepartmentService/findDepartmentList");
// The two ids differ so that a mix-up shows: memberOutline looks its cache up with company and
// person swapped and expects to find nothing.
constexpr qint64 kCompany = 88;
constexpr qint64 kPerson = 2001;

using Headers = QMap<QString, QStringList>;

CDepartmentManager *departments()
{
    return CDepartmentManager::instance();
}

// Each request as the pages make it, by row name of requestsAsSent_data.
const std::vector<std::pair<const char *, std::function<void()>>> &requestTable()
{
    // Built once, on first use. The rows of requestsAsSent_data find their entry by name and carry
    // its index, so the order here is free, but a name has to be unique and spelled the same in
    // both places.
    static const std::vector<std::pair<const char *, std::function<void()>>> table {
        {"outline", [] { departments()->GetTaskOutline(kCompany, kPerson); }},
        {"work trends", [] { departments()->FindWorkTrends(kCompany, kPerson); }},
        {"assessments", [] { departments()->FindTaskAssess(kCompany, kPerson); }},
        {"project departments, no paging", [] { departments()->FindProjectDepartmentList(kCompany, 0, 0); }},
        {"project departments, first page",
            [] { departments()->FindProjectDepartmentList(kCompany, 0, 10); }},
        {"schedule", [] { departments()->FindTeamTaskSchedule(kCompany); }},
        {"progress", [] { departments()->FindTeamTaskProgress(kCompany); }},
        {"completion", [] { departments()->GetTaskStctisticsOutline(kCompany); }},
        {"attendance today", [] { departments()->FindTaskMembershipAttendanceBean(kCompany); }},
        {"generalize, no date", [] { departments()->FindTeamTaskGeneralize(kCompany, 0, 0); }},
        {"generalize, year", [] { departments()->FindTeamTaskGeneralize(kCompany, 2021, 0); }},
        {"generalize outline", [] { departments()->GetTaskGeneralizeOutline(kCompany); }},
        {"member info", [] { departments()->FindTaskGeneralizeMemberInfo(kCompany, 300, 0, 4); }},
        {"schedule by id", [] { departments()->GetTeamTaskSchedule(kCompany, 300, false); }},
        {"schedule by id with children", [] { departments()->GetTeamTaskSchedule(kCompany, 300, true); }},
        {"date list, screen type only",
            [] {
                // Neither date is set, and the request then carries no startDate or endDate key at
                // all.
                DateListQuery query;
                query.screenType = 2;
                departments()->FindDateList(kCompany, query);
            }},
        {"date list, a day",
            [] {
                DateListQuery query;
                // Zero is a real screen type and is sent as "0". The range query below leaves the
                // field alone, and its request has no screenType key, so unset and zero must stay
                // distinguishable.
                query.screenType = 0;
                query.startDate = QDate(2021, 3, 5);
                departments()->FindDateList(kCompany, query);
            }},
        {"date list, range",
            [] {
                DateListQuery query;
                query.startDate = QDate(2021, 3, 1);
                query.endDate = QDate(2021, 3, 31);
                departments()->FindDateList(kCompany, query);
            }},
        {"attendance page, bare", [] { departments()->FindPageTaskMembershipAttendance(kCompany, 0, 0, 0); }},
        {"attendance page, full",
            [] { departments()->FindPageTaskMembershipAttendance(kCompany, 5, 2021, 3); }},
        {"attendance count, no time",
            [] { departments()->GetAttendanceCount(kCompany, kPerson, QString()); }},
        {"attendance count",
            [] { departments()->GetAttendanceCount(kCompany, kPerson, QStringLiteral("2021-03-05")); }},
        {"record list", [] { departments()->FindTaskMembershipRecordList(kCompany, kPerson, 2021, 0); }},
        {"attendance statistics, no date",
            [] { departments()->ListTaskAttendanceStatistics(kCompany, QDate(), 2, 0, 0); }},
        {"attendance statistics",
            [] { departments()->ListTaskAttendanceStatistics(kCompany, QDate(2021, 3, 5), 1, 6, 7); }},
        {"department projects, bare",
            [] { departments()->FindProjectBoByDpmId(kCompany, 5, QString(), QString(), -1, -1, {}, 0, 0); }},
        {"department projects, all filters",
            [] {
                // Zero for important and state is a filter value and is sent, while the bare row
                // passes -1 to leave both out. The id 9007199254740993 is 2^53 + 1, the first
                // whole number a double cannot hold: a detour through double would send
                // 9007199254740992.
                departments()->FindProjectBoByDpmId(kCompany, 5, QStringLiteral("名称"),
                    QStringLiteral("createDate"), 0, 0, {Q_INT64_C(9007199254740993), 2}, 0, 20);
            }},
        {"default company", [] { departments()->FindDefaultTaskTeam(); }},
        {"add task member", [] { departments()->AddTaskMember(kCompany, {65}, {2001}); }},
    };
    return table;
}

// What a statistics page heard: the tag, whether it came, the records' names
// (or the one record's figure) and the failure's text.
struct Heard
{
    // Goes up with each answer heard, while the other fields hold the latest answer. Zero means
    // nothing has arrived yet, which is what the test waits on.
    int count = 0;
    // The tag that came back with the answer, to be compared with the one the request method
    // returned.
    QVariantMap asked;
    bool ok = false;
    // The records flattened to one text, so that rows with quite different record types can share
    // a single comparison. It is empty when the request was refused.
    QString decoded;
    QString message;
};
using Listen = std::function<void(Heard *h, QObject *context)>;
using Ask = std::function<QVariantMap()>;

// The common end of the listeners: each row's lambda reduces its own record type to a text and
// passes the rest through unchanged, so the test body needs no knowledge of the signal's
// signature.
void hear(Heard *h, const QVariantMap &asked, bool ok, const QString &decoded, const QString &message)
{
    ++h->count;
    h->asked = asked;
    h->ok = ok;
    h->decoded = decoded;
    h->message = message;
}

// Joins one text per record in list order, so order and number are checked along with the content:
// two records give "张三,李四". An empty list gives an empty text, which is what a refused answer is
// expected to yield.
template <typename T, typename Name>
QString names(const QList<T> &records, Name name)
{
    QStringList out;
    for (const T &record : records)
        out.append(name(record));
    return out.join(QLatin1Char(','));
}

} // namespace

// Test columns travel through QVariant, which needs both function types known to the meta-type
// system. The macro specialises a Qt template and therefore has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Listen)
Q_DECLARE_METATYPE(Ask)

class TestDepartmentStatistics : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row.
    void init();
    void requestsAsSent_data();
    void requestsAsSent();
    void attendanceDayText();
    void memberOutline();
    void workTrendsReplaceThePair();
    void assessmentsMerge();
    void projectDepartments();
    void departmentProjects();
    void progressOfSubProjects();
    void teamProjectsMerge();
    void aDepartmentsListKeepsTheMembersOfAFullerAnswer();
    void attendanceRule_data();
    void attendanceRule();
    void currentTeamAsksForAttendance();
    void editAttendanceRule_data();
    void editAttendanceRule();
    void addTaskMemberRefetches();
    void anAssignmentTaggedApartReadsItsOwnCompanyAgain();
    void failuresChangeNothing();
    void statisticsAnswersCarryTheirTag_data();
    void statisticsAnswersCarryTheirTag();

private:
    // One fixture serves the whole class, and init() starts it anew for each row. The tests that
    // count requests or look at the first one recorded depend on that fresh start.
    ServiceFixture m_service;
};

void TestDepartmentStatistics::init()
{
    // When this check fails, Qt Test skips the test function it was preparing, so no test runs
    // against a service that did not start.
    QVERIFY(m_service.start());
}

void TestDepartmentStatistics::requestsAsSent_data()
{
    // The row carries the position in requestTable() instead of the function itself, so the column
    // needs only a plain int.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Headers>("headers");
    const QString company = QString::number(kCompany);
    const QString person = QString::number(kPerson);
    // Today of the service (at UTC+8), whatever this machine's zone.
    const QString today = CDepartmentManager::attendanceDayText(serviceDay(QDateTime::currentDateTime()));
    const QString schedule = kSchedulePath;
    const QString stats = QStringLiteral("/tc/taskStctisticsService/");
    const QString members = QStringLiteral("/tc/taskMemberService/");
    // Ties an expectation to its request by name. A name that requestTable() lacks runs off the
    // end, where at() throws, so a misspelled row cannot pass unnoticed. The reverse is silent: a
    // table entry without a row here is not sent by this test.
    auto row = [](const char *name, const QString &path, const Headers &headers) {
        int index = 0;
        // Compares the characters, because two equal literals need not share an address.
        while (qstrcmp(requestTable().at(size_t(index)).first, name) != 0)
            ++index;
        QTest::newRow(name) << index << path << headers;
    };
    // A key can be sent several times in one request, so expectations are lists even where a
    // single value is meant.
    auto one = [](const QString &value) { return QStringList {value}; };
    row("outline", kOutlinePath, {{"taskId", one(company)}, {"personId", one(person)}});
    row("work trends", kTrendsPath, {{"taskId", one(company)}, {"personId", one(person)}});
    // Here the person goes under personEdId, whereas the outline and the work trends send the same
    // id as personId.
    row("assessments", kAssessPath, {{"taskId", one(company)}, {"personEdId", one(person)}});
    row("project departments, no paging", kProjectDepartmentsPath, {{"taskId", one(company)}});
    // The page size decides whether paging is sent. With a size of 10 the start of 0 goes along as
    // "0"; with a size of 0, as in the row above, both keys are missing.
    row("project departments, first page", kProjectDepartmentsPath,
        {{"taskId", one(company)}, {"start", one("0")}, {"pageSize", one("10")}});
    row("schedule", schedule, {{"taskId", one(company)}});
    // The same path and key as the schedule row. The two requests differ in which of the manager's
    // replies they lead to, not in what is sent.
    row("progress", schedule, {{"taskId", one(company)}});
    row("completion", kCompletionPath, {{"taskId", one(company)}});
    row("attendance today", kAttendancePath, {{"taskId", one(company)}, {"attendanceTime", one(today)}});
    // A year or month of 0 means no limit and leaves its key out, so this request names the
    // company alone.
    row("generalize, no date", stats + "findTeamTaskGeneralize", {{"taskId", one(company)}});
    row("generalize, year", stats + "findTeamTaskGeneralize",
        {{"taskId", one(company)}, {"year", one("2021")}});
    row("generalize outline", stats + "getTaskGeneralizeOutline", {{"taskId", one(company)}});
    // Year and month are dropped independently: the year of 0 is missing while the month of 4 is
    // still sent.
    row("member info", stats + "findTaskGeneralizeMemberInfo",
        {{"taskId", one(company)}, {"taskTeamId", one("300")}, {"month", one("4")}});
    // The keys trade places compared with the member info row: here the company is taskTeamId and
    // the project 300 is taskId, while there the company is taskId and 300 is taskTeamId. Making
    // the two alike would ask for the wrong project.
    row("schedule by id", stats + "findTeamTaskScheduleById",
        {{"taskTeamId", one(company)}, {"taskId", one("300")}, {"showChildTask", one("false")}});
    row("schedule by id with children", stats + "findTeamTaskScheduleById",
        {{"taskTeamId", one(company)}, {"taskId", one("300")}, {"showChildTask", one("true")}});
    row("date list, screen type only", stats + "findDateList",
        {{"taskId", one(company)}, {"screenType", one("2")}});
    // Shows a screen type of 0 being sent, and a start date without an end date adding just the
    // one key. Dates go as plain yyyy-MM-dd here.
    row("date list, a day", stats + "findDateList",
        {{"taskId", one(company)}, {"screenType", one("0")}, {"startDate", one("2021-03-05")}});
    row("date list, range", stats + "findDateList",
        {{"taskId", one(company)}, {"startDate", one("2021-03-01")}, {"endDate", one("2021-03-31")}});
    // The caller gives no page size, yet 50 is sent. Department, year and month are 0 and are left
    // out.
    row("attendance page, bare", members + "findPageTaskMembershipAttendance",
        {{"taskId", one(company)}, {"pageSize", one("50")}});
    row("attendance page, full", members + "findPageTaskMembershipAttendance",
        {{"taskId", one(company)}, {"dpmId", one("5")}, {"year", one("2021")}, {"month", one("3")},
            {"pageSize", one("50")}});
    // An empty time text drops the attendanceTime key instead of sending it with an empty value.
    row("attendance count, no time", members + "findTaskMembershipAttendanceCount",
        {{"taskId", one(company)}, {"personId", one(person)}});
    row("attendance count", members + "findTaskMembershipAttendanceCount",
        {{"taskId", one(company)}, {"personId", one(person)}, {"attendanceTime", one("2021-03-05")}});
    row("record list", members + "findTaskMembershipRecordList",
        {{"taskId", one(company)}, {"personId", one(person)}, {"year", one("2021")}});
    // An invalid QDate and ids of 0 leave out queryDate, departmentId and memberId. The type is
    // sent.
    row("attendance statistics, no date", members + "listTaskAttendanceStatistics",
        {{"taskId", one(company)}, {"type", one("2")}});
    // The day goes as "2021-03-05" here, unlike the attendance rule request, which sends a full
    // time with its offset.
    row("attendance statistics", members + "listTaskAttendanceStatistics",
        {{"taskId", one(company)}, {"type", one("1")}, {"queryDate", one("2021-03-05")},
            {"departmentId", one("6")}, {"memberId", one("7")}});
    row("department projects, bare", kDepartmentProjectsPath,
        {{"taskId", one(company)}, {"dpmId", one("5")}});
    // The member ids are two values under one key, in the order the caller gave them. They are not
    // joined into one text.
    row("department projects, all filters", kDepartmentProjectsPath,
        {{"taskId", one(company)}, {"dpmId", one("5")}, {"taskName", one("名称")},
            {"sort", one("createDate")}, {"important", one("0")}, {"state", one("0")},
            {"memberIds", {"9007199254740993", "2"}}, {"start", one("0")}, {"pageSize", one("20")}});
    // Expects no keys although the token is checked on this request too, so requestKeys leaves the
    // token out of its answer.
    row("default company", QStringLiteral("/tc/taskTeamService/findDefaultTaskTeam"), {});
    // The ids of an assignment travel in the body, which is why no keys are expected here.
    // addTaskMemberRefetches checks that body.
    row("add task member", kAddTaskMemberPath, {});
}

void TestDepartmentStatistics::requestsAsSent()
{
    QFETCH(int, index);
    QFETCH(QString, path);
    QFETCH(Headers, headers);
    // Every request is refused, so a row looks at the sending alone. Were the assignment to
    // succeed, the manager would go on to fetch the department and project lists again.
    m_service.server.setDefaultAnswer(orvtest::Answer::envelope(500));
    requestTable().at(size_t(index)).second();
    const auto requests = m_service.requestsTo(path);
    // Exactly one: a request sent twice fails the row just as a missing one does.
    QCOMPARE(requests.size(), 1);
    const orvtest::RecordedRequest &request = requests.at(0);
    QCOMPARE(headerText(request, "proxyUserToken"), kToken);
    // Kept in a variable because the set below is built from a begin and an end iterator, and both
    // have to come from the same list. Two calls of keys() would give iterators of two different
    // temporaries.
    const QList<QString> expectedKeys = headers.keys();
    // Comparing whole sets also catches a key that should have been left out, which the value
    // check below would miss, since it looks at expected keys only.
    QCOMPARE(requestKeys(request), QSet<QString>(expectedKeys.begin(), expectedKeys.end()));
    // Compares the full list of values per key, so the order and number of repeated memberIds
    // count.
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        QCOMPARE(headerTexts(request, it.key().toLatin1().constData()), it.value());
}

void TestDepartmentStatistics::attendanceDayText()
{
    // The day becomes its midnight with a fixed +0800 offset, with month and day padded to two
    // digits: 5 March gives 03-05. The result must not depend on the zone of the machine running
    // the test.
    QCOMPARE(CDepartmentManager::attendanceDayText(QDate(2021, 3, 5)),
        QStringLiteral("2021-03-05T00:00:00.000+0800"));
    QCOMPARE(CDepartmentManager::attendanceDayText(QDate(2020, 12, 31)),
        QStringLiteral("2020-12-31T00:00:00.000+0800"));
}

void TestDepartmentStatistics::memberOutline()
{
    // The answer has to be in place before the request goes out.
    m_service.answer(kOutlinePath, fixtureBytes(QStringLiteral("organisation/member_outline.json")));
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getgzdtxmtj);
    departments()->GetTaskOutline(kCompany, kPerson);
    QVERIFY(spy.wait());
    // The signal names company and person, in that order, so a page can tell whether the answer
    // concerns what it shows.
    QCOMPARE(spy.at(0).at(0).toLongLong(), kCompany);
    QCOMPARE(spy.at(0).at(1).toLongLong(), kPerson);
    TaskOutlineBO outline;
    // The getter returns whether the pair is cached and fills its last argument. The return value
    // matters, since an outline of zeros is also a valid cached answer, as the end of this test
    // shows.
    QVERIFY(departments()->gzdtXmtj(kCompany, kPerson, outline));
    QCOMPARE(outline.count, 7);
    QCOMPARE(outline.outlineList.size(), 1);
    // The cache key is the ordered pair: the same two ids the other way round find nothing.
    QVERIFY(!departments()->gzdtXmtj(kPerson, kCompany, outline));

    // A reply without a data object stores an all-zero outline.
    m_service.answer(kOutlinePath, "[]");
    // The earlier outline with its count of 7 is still cached at this point, so the 0 read below
    // can only come from the new reply having overwritten it.
    departments()->GetTaskOutline(kCompany, kPerson);
    QVERIFY(spy.wait());
    QVERIFY(departments()->gzdtXmtj(kCompany, kPerson, outline));
    QCOMPARE(outline.count, 0);
}

void TestDepartmentStatistics::workTrendsReplaceThePair()
{
    // The answers are handed out in order, one per request: first the fixture with projects 301,
    // 302 and 303, then a list with 302 alone.
    m_service.server.route("POST", kTrendsPath,
        {orvtest::Answer::envelopeRaw(200, fixtureBytes(QStringLiteral("organisation/work_trends.json"))),
            orvtest::Answer::envelopeRaw(
                200, R"({"list":[{"summaryBean":{"id":302,"title":"乙项目新"}}]})")});
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getgzdtcyxmlist);
    departments()->FindWorkTrends(kCompany, kPerson);
    QVERIFY(spy.wait());
    QMap<qint64, TaskBo> projects;
    QVERIFY(departments()->gzdtCyxmList(kCompany, kPerson, projects));
    // keys() of a QMap is sorted by id, so the comparison does not depend on the order of the
    // reply.
    QCOMPARE(projects.keys(), (QList<qint64> {301, 302, 303}));

    departments()->FindWorkTrends(kCompany, kPerson);
    QVERIFY(spy.wait());
    QVERIFY(departments()->gzdtCyxmList(kCompany, kPerson, projects));
    // Projects 301 and 303 are gone, because a new answer replaces what was stored for this
    // company and person. The assessments behave differently and merge.
    QCOMPARE(projects.keys(), QList<qint64> {302});
    QCOMPARE(projects.value(302).summaryBean.title, QStringLiteral("乙项目新"));
    // Person 9 was not asked about, so there is no entry, which is not the same as an empty list.
    QVERIFY(!departments()->gzdtCyxmList(kCompany, 9, projects));
}

void TestDepartmentStatistics::assessmentsMerge()
{
    // The first answer holds assessments 1 and 2 and an element that is no object, and the second
    // repeats 2 with new text. The stray "x" must neither spoil its neighbours nor become an
    // entry.
    m_service.server.route("POST", kAssessPath,
        {orvtest::Answer::envelopeRaw(
             200, R"({"list":[{"id":1,"assessContent":"好"},{"id":2,"assessContent":"旧"},"x"]})"),
            orvtest::Answer::envelopeRaw(200, R"({"list":[{"id":2,"assessContent":"新"}]})")});
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getgzdtgzpjlist);
    departments()->FindTaskAssess(kCompany, kPerson);
    QVERIFY(spy.wait());
    departments()->FindTaskAssess(kCompany, kPerson);
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(1).at(1).toLongLong(), kPerson);
    QMap<qint64, MemberAssessBean> assessments;
    QVERIFY(departments()->gzdtGzpjList(kCompany, kPerson, assessments));
    // Assessment 1 survives although the second answer lacks it, while 2 now reads 新 instead of 旧:
    // entries are merged by id and the later one wins.
    QCOMPARE(assessments.keys(), (QList<qint64> {1, 2}));
    QCOMPARE(assessments.value(2).assessContent, QStringLiteral("新"));
}

void TestDepartmentStatistics::projectDepartments()
{
    m_service.answer(
        kProjectDepartmentsPath, fixtureBytes(QStringLiteral("organisation/project_departments.json")));
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getgsxmbmlist);
    // Empties the manager, so that the failed lookup just below shows a company whose departments
    // have not been asked for.
    departments()->resetForTesting();
    QList<MemberGroupBean> list;
    QVERIFY(!departments()->projectDepartmentList(kCompany, list));
    departments()->FindProjectDepartmentList(kCompany, 0, 0);
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(0).at(0).toLongLong(), kCompany);
    QVERIFY(departments()->projectDepartmentList(kCompany, list));
    QCOMPARE(list.size(), 2);
    MemberGroupBean department;
    // Looks a single department up by company and id together. 702 is in the answer and 703 is
    // not.
    QVERIFY(departments()->projectDepartmentById(kCompany, 702, department));
    QCOMPARE(department.name, QStringLiteral("二部"));
    QVERIFY(!departments()->projectDepartmentById(kCompany, 703, department));
    // Another company's departments are its own.
    QVERIFY(!departments()->projectDepartmentList(kCompany + 1, list));
    // The same department id under the next company finds nothing, so the lookup must not fall
    // back to an id match across companies.
    QVERIFY(!departments()->projectDepartmentById(kCompany + 1, 702, department));
    PersonBean person;
    // The person is read from the user manager, although this test asked for departments only: the
    // people in a department answer are passed on to that cache.
    QVERIFY(CUserManager::instance()->personById(2101, person, true));

    // A request keeps the last answer while it runs, and a failed reply
    // keeps it too: the page shows what it had, not an empty list.
    m_service.answer(kProjectDepartmentsPath, "null", 500);
    // Counts replies at the web service. A failed reply makes the manager emit nothing, so waiting
    // on the manager's signal would just time out.
    ReplyWatcher reply(&CWebService::signal_response_getgsxmbmlist);
    departments()->FindProjectDepartmentList(kCompany, 0, 10);
    // Checked before the event loop runs again, so this is the state while the request is still
    // under way.
    QVERIFY(departments()->projectDepartmentList(kCompany, list));
    QCOMPARE(list.size(), 2);
    QTRY_COMPARE(reply.count, 1);
    // Still the one signal of the first answer: the failed reply has arrived by now and was not
    // announced.
    QCOMPARE(spy.count(), 1);
    QVERIFY(departments()->projectDepartmentList(kCompany, list));
    QCOMPARE(list.size(), 2);

    // An empty list replaces it and still tells the page.
    m_service.answer(kProjectDepartmentsPath, R"({"list":[]})");
    departments()->FindProjectDepartmentList(kCompany, 0, 0);
    QVERIFY(spy.wait());
    // Returns true with an empty list. The company is known to have no departments, which a page
    // can tell apart from the false it got before the first request.
    QVERIFY(departments()->projectDepartmentList(kCompany, list));
    QVERIFY(list.isEmpty());
}

void TestDepartmentStatistics::departmentProjects()
{
    m_service.answer(
        kDepartmentProjectsPath, fixtureBytes(QStringLiteral("organisation/department_projects.json")));
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getgsxmbmxmlist);
    // Passes -1 for important and state, which means no filter; 0 would be sent as a value.
    departments()->FindProjectBoByDpmId(kCompany, 5, QString(), QString(), -1, -1, {}, 0, 20);
    QVERIFY(spy.wait());
    TaskBoPage page;
    QVERIFY(departments()->projectPage(0, page));
    // The count is what the service reports for the whole list, 12, and not the length of this
    // page, which holds two ids.
    QCOMPARE(page.count, 12);
    // The second id is 2^53 + 1, so it also checks that ids are read from the JSON without passing
    // through a double, which would end in 992.
    QCOMPARE(page.ids, (QList<qint64> {401, Q_INT64_C(9007199254740993)}));
    TaskBo project;
    QVERIFY(departments()->companyProjectById(401, project));
    // The element is the summary itself, not an object with "summaryBean".
    QCOMPARE(project.summaryBean.title, QStringLiteral("项目一"));
    QCOMPARE(project.subList.size(), 2);
    // Sub-projects stay inside their parent in the order of the answer.
    QCOMPARE(project.subList.at(1).summaryBean.id, Q_INT64_C(412));
    QCOMPARE(project.subList.at(0).summaryBean.manager, Q_INT64_C(2001));
    QVERIFY(project.subList.at(0).subList.isEmpty());
    // A sub-project is not entered in the project cache under its own id, so 411 is not found even
    // though its parent 401 is cached.
    QVERIFY(!departments()->companyProjectById(411, project));
    // Read in place, the same project; none for one not cached.
    const TaskBo *inPlace = departments()->companyProject(401);
    QVERIFY(inPlace);
    QCOMPARE(inPlace->summaryBean.title, QStringLiteral("项目一"));
    QCOMPARE(inPlace->subList.size(), 2);
    QVERIFY(!departments()->companyProject(411));

    // A new request empties the page at once.
    m_service.answer(kDepartmentProjectsPath, "null", 500);
    ReplyWatcher reply(&CWebService::signal_response_getgsxmbmxmlist);
    // Asks for the next page, from 20 on. The checks that follow run before any reply can be
    // handled, so the empty page is the work of the request itself.
    departments()->FindProjectBoByDpmId(kCompany, 5, QString(), QString(), -1, -1, {}, 20, 20);
    QVERIFY(departments()->projectPage(0, page));
    QCOMPARE(page.count, 0);
    QVERIFY(page.ids.isEmpty());
    QTRY_COMPARE(reply.count, 1);
    // Only the page was emptied. The projects it listed live in a separate cache, which neither
    // the new request nor its failed reply touches.
    QVERIFY(departments()->companyProjectById(401, project));
}

void TestDepartmentStatistics::progressOfSubProjects()
{
    // The schedule path again; FindTeamTaskProgress reads its answer for progress figures.
    m_service.answer(kSchedulePath, fixtureBytes(QStringLiteral("organisation/progress.json")));
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_getxmjdlist);
    departments()->FindTeamTaskProgress(kCompany);
    QVERIFY(spy.wait());
    QPair<int, int> progress;
    // Progress is kept flat, one pair of numbers per project id: 501 has 3 and 4, 511 has 1 and 0,
    // 512 has 0 and 2. A zero in either half is still a stored pair, so the return value has to
    // tell found from not found, as 513 shows.
    QVERIFY(departments()->projectProgress(501, progress));
    QCOMPARE(progress, qMakePair(3, 4));
    QVERIFY(departments()->projectProgress(511, progress));
    QCOMPARE(progress, qMakePair(1, 0));
    QVERIFY(departments()->projectProgress(512, progress));
    QCOMPARE(progress, qMakePair(0, 2));
    QVERIFY(!departments()->projectProgress(513, progress));
}

void TestDepartmentStatistics::teamProjectsMerge()
{
    // The first answer brings projects 601 and 602, the second 603 alone.
    m_service.server.route("POST", kSchedulePath,
        {orvtest::Answer::envelopeRaw(200, fixtureBytes(QStringLiteral("organisation/team_projects.json"))),
            orvtest::Answer::envelopeRaw(200, R"({"list":[{"summaryBean":{"id":603,"title":"丙"}}]})")});
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_gettdxmlist);
    QSet<qint64> ids;
    // A company without a stored answer returns false. This also makes sure that the ids found
    // later come from the two requests below.
    QVERIFY(!departments()->cachedIdSet(kCompany, ids));
    departments()->FindTeamTaskSchedule(kCompany);
    QVERIFY(spy.wait());
    departments()->FindTeamTaskSchedule(kCompany);
    QVERIFY(spy.wait());
    QVERIFY(departments()->cachedIdSet(kCompany, ids));
    // The union of both answers: a later list adds to the company's ids and does not remove those
    // it lacks.
    QCOMPARE(ids, (QSet<qint64> {601, 602, 603}));
    TaskBo project;
    // The project itself is kept too, not just its id: 602 still has its title after an answer
    // that did not mention it.
    QVERIFY(departments()->companyProjectById(602, project));
    QCOMPARE(project.summaryBean.title, QStringLiteral("乙"));

    // The completion request reads the same kind of outline as a member's, so the fixture is
    // reused. What matters here is the signal and the company it names.
    m_service.answer(kCompletionPath, fixtureBytes(QStringLiteral("organisation/member_outline.json")));
    QSignalSpy completion(departments(), &CDepartmentManager::signal_response_gettdxmwcd);
    departments()->GetTaskStctisticsOutline(kCompany);
    QVERIFY(completion.wait());
    QCOMPARE(completion.at(0).at(0).toLongLong(), kCompany);
}

void TestDepartmentStatistics::aDepartmentsListKeepsTheMembersOfAFullerAnswer()
{
    // The company's projects with their members, then a department's list of
    // the same project carrying its summary only, answered later.
    m_service.answer(kSchedulePath,
        R"({"list":[{"summaryBean":{"id":401,"title":"旧名"},"memberBeans":[{"id":7,"resourceId":2002}]}]})");
    // The fuller answer has to be stored before the second request is made. The other way round,
    // the members would simply arrive last and nothing would be shown about keeping them.
    QSignalSpy full(departments(), &CDepartmentManager::signal_response_gettdxmlist);
    departments()->FindTeamTaskSchedule(kCompany);
    QVERIFY(full.wait());
    m_service.answer(
        kDepartmentProjectsPath, fixtureBytes(QStringLiteral("organisation/department_projects.json")));
    QSignalSpy summaries(departments(), &CDepartmentManager::signal_response_getgsxmbmxmlist);
    departments()->FindProjectBoByDpmId(kCompany, 5, QString(), QString(), -1, -1, {}, 0, 20);
    QVERIFY(summaries.wait());
    // Project 401 is now a blend: the title and the two sub-projects come from the department's
    // list, replacing 旧名, and the members remain from the company's answer.
    const TaskBo *project = departments()->companyProject(401);
    QVERIFY(project);
    QCOMPARE(project->summaryBean.title, QStringLiteral("项目一"));
    QCOMPARE(project->subList.size(), 2);
    // Membership goes by the resourceId 2002, not by the member entry's own id 7. The check for
    // 2003 makes sure that isMember does not simply agree to everything.
    QVERIFY(project->isMember(2002));
    QVERIFY(!project->isMember(2003));
}

void TestDepartmentStatistics::attendanceRule_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("company");
    // The company the rule is expected under, which is not always the one asked for.
    QTest::addColumn<qint64>("cachedUnder");
    QTest::addColumn<qint64>("ruleId");
    // No rule is still an answer: a rule with id 0 is stored under the company, so a page can tell
    // "none set" from "not yet asked".
    QTest::newRow("no rule") << QByteArray("{}") << qint64(7) << qint64(7) << qint64(0);
    QTest::newRow("no data object") << QByteArray("null") << qint64(7) << qint64(7) << qint64(0);
    // Company 7 is asked for, but the rule in the answer names company 9 and is stored there.
    QTest::newRow("rule of its own company")
        << fixtureBytes(QStringLiteral("organisation/attendance_rule.json")) << qint64(7) << qint64(9)
        << qint64(5);
    // The rule names no company, so the one asked for, 7, takes its place.
    QTest::newRow("rule without company")
        << QByteArray(R"({"id":6,"type":2})") << qint64(7) << qint64(7) << qint64(6);
}

void TestDepartmentStatistics::attendanceRule()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, company);
    QFETCH(qint64, cachedUnder);
    QFETCH(qint64, ruleId);
    m_service.answer(kAttendancePath, data);
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_findtddk);
    departments()->FindTaskMembershipAttendanceBean(company);
    QVERIFY(spy.wait());
    WorkShiftBean rule;
    // The rule to fill comes first and the company second, the reverse of the other getters here.
    QVERIFY(departments()->workShift(rule, cachedUnder));
    QCOMPARE(rule.id, ruleId);
    // Holds for the rows without a taskId in the answer as well, so the manager writes the company
    // into the rule before storing it.
    QCOMPARE(rule.taskId, cachedUnder);
    // For the rule that names its own company, nothing may be left under the company that was
    // asked for.
    if (cachedUnder != company)
        QVERIFY(!departments()->workShift(rule, company));
}

void TestDepartmentStatistics::currentTeamAsksForAttendance()
{
    // Zero stands for no team chosen yet.
    QCOMPARE(departments()->currentTeamId(), Q_INT64_C(0));
    m_service.answer(kAttendancePath, "{}");
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_findtddk);
    // The setter sends the attendance request on its own; the test makes no such call itself. The
    // id is changed at once, before the reply arrives.
    departments()->setCurrentTeamId(42);
    QCOMPARE(departments()->currentTeamId(), Q_INT64_C(42));
    QVERIFY(spy.wait());
    QCOMPARE(headerText(m_service.requestsTo(kAttendancePath).at(0), "taskId"), QStringLiteral("42"));
    WorkShiftBean rule;
    QVERIFY(departments()->workShift(rule, 42));
}

void TestDepartmentStatistics::editAttendanceRule_data()
{
    QTest::addColumn<qint64>("ruleId");
    QTest::addColumn<QVariantMap>("body");
    // A rule with id 0 is new, and its body has no id key at all. The numbers are sent as JSON
    // strings.
    QTest::newRow("new rule") << qint64(0)
                              << QVariantMap {{QStringLiteral("type"), QStringLiteral("2")},
                                     {QStringLiteral("taskId"), QStringLiteral("9")}};
    // A known rule adds its id to the body; otherwise the two bodies are the same.
    QTest::newRow("known rule") << qint64(5)
                                << QVariantMap {{QStringLiteral("type"), QStringLiteral("2")},
                                       {QStringLiteral("taskId"), QStringLiteral("9")},
                                       {QStringLiteral("id"), QStringLiteral("5")}};
}

void TestDepartmentStatistics::editAttendanceRule()
{
    QFETCH(qint64, ruleId);
    QFETCH(QVariantMap, body);
    m_service.answer(kEditAttendancePath, fixtureBytes(QStringLiteral("organisation/attendance_rule.json")));
    WorkShiftBean rule;
    rule.id = ruleId;
    rule.taskId = 9;
    rule.type = 2;
    // Set on purpose although neither expected body contains it: the hours must not be sent.
    rule.haurNum = 7.5;
    // An edit is announced by the same signal as a fetched rule, so a page needs one handler for
    // both.
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_findtddk);
    departments()->EditMembershipAttendance(rule);
    QVERIFY(spy.wait());
    const auto requests = m_service.requestsTo(kEditAttendancePath);
    // Compares the whole object, so an additional key fails as well as a missing one.
    QCOMPARE(QJsonDocument::fromJson(requests.at(0).body).object().toVariantMap(), body);
    QVERIFY(requestKeys(requests.at(0)).isEmpty());
    // The rule the service answered with is cached under its company.
    WorkShiftBean cached;
    // What is stored is the answer, not the rule that was sent: type 2 went out and type 1 is
    // cached, and even the new rule, sent with id 0, is found with id 5.
    QVERIFY(departments()->workShift(cached, 9));
    QCOMPARE(cached.id, Q_INT64_C(5));
    QCOMPARE(cached.type, 1);
}

void TestDepartmentStatistics::addTaskMemberRefetches()
{
    m_service.answer(kAddTaskMemberPath, "true");
    m_service.answer(kListPath, R"({"list":[]})");
    m_service.answer(kSchedulePath, R"({"list":[]})");
    // This signal belongs to the last link of the chain, so once it has come, the assignment and
    // both lists have been answered.
    QSignalSpy spy(departments(), &CDepartmentManager::signal_response_gettdxmlist);
    departments()->AddTaskMember(7, {65, 9007199254740993LL}, {2001});
    QVERIFY(spy.wait());
    // Ids go as strings inside arrays, which keeps 9007199254740993 exact for a reader that takes
    // JSON numbers as doubles.
    const QVariantMap body {
        {QStringLiteral("taskIds"), QVariantList {QStringLiteral("65"), QStringLiteral("9007199254740993")}},
        {QStringLiteral("members"), QVariantList {QStringLiteral("2001")}}};
    QCOMPARE(
        QJsonDocument::fromJson(m_service.requestsTo(kAddTaskMemberPath).at(0).body).object().toVariantMap(),
        body);
    const auto list = m_service.requestsTo(kListPath);
    const auto schedule = m_service.requestsTo(kSchedulePath);
    QCOMPARE(headerText(list.at(0), "taskId"), QStringLiteral("7"));
    QCOMPARE(headerText(schedule.at(0), "taskId"), QStringLiteral("7"));
    // Departments first, then the project list.
    QVERIFY(list.at(0).sequence < schedule.at(0).sequence);
}

// A caller that tags assignments by its own request number names the
// company to read again; an assignment that fails forgets its company, so a
// later request of the same tag reads the company it names.
void TestDepartmentStatistics::anAssignmentTaggedApartReadsItsOwnCompanyAgain()
{
    // One answer per step, in order: a failure at the HTTP level, a refusal inside a well-formed
    // envelope, then three successes. Both kinds of failure are tried because each has to forget
    // the company on its own.
    m_service.server.route("POST", kAddTaskMemberPath,
        {orvtest::Answer::httpStatus(502), orvtest::Answer::envelope(500, QVariant(), QStringLiteral("拒绝")),
            orvtest::Answer::envelope(200, true), orvtest::Answer::envelope(200, true),
            orvtest::Answer::envelope(200, true)});
    m_service.answer(kListPath, R"({"list":[]})");
    m_service.answer(kSchedulePath, R"({"list":[]})");
    struct Step
    {
        qint64 tag;
        // Zero names no company, and the tag itself is then taken as the company to read again.
        qint64 company;
        qint64 readAgain; // 0: nothing is read again
    };
    // Step one ties company 7 to tag 501 and fails. Step three uses 501 again without a company
    // and must read 501; a remembered 7 would show here. Steps two and four do the same with 502
    // and 8 after a refusal. In step five the named company 9 wins over the tag 503.
    const QList<Step> steps {{501, 7, 0}, {502, 8, 0}, {501, 0, 501}, {502, 0, 502}, {503, 9, 9}};
    for (const Step &step : steps) {
        QSignalSpy answered(departments(), &CDepartmentManager::signal_response_orgaction);
        QSignalSpy failed(departments(), &CDepartmentManager::signal_request_failed);
        // The server's record grows through all steps, so each step is measured against the number
        // of list requests before it.
        const int lists = m_service.server.requestsTo(kListPath).size();
        departments()->AddTaskMember(step.tag, {65}, {2001}, step.company);
        // Success and failure are announced by different signals, and either of them ends the
        // wait.
        QTRY_VERIFY(!answered.isEmpty() || !failed.isEmpty());
        // A second reading would start only after the assignment was answered, so the step has to
        // wait on before it may conclude that none was made.
        QVERIFY(settleUntilQuiet(m_service));
        const auto list = m_service.server.requestsTo(kListPath);
        if (step.readAgain == 0) {
            QCOMPARE(list.size(), lists);
            continue;
        }
        QCOMPARE(list.size(), lists + 1);
        QCOMPARE(headerText(list.last(), "taskId"), QString::number(step.readAgain));
        // Both lists have to be read for the same company, not just the departments.
        QCOMPARE(headerText(m_service.requestsTo(kSchedulePath).last(), "taskId"),
            QString::number(step.readAgain));
    }
}

void TestDepartmentStatistics::failuresChangeNothing()
{
    // Fill two caches, then let every statistics reply fail.
    m_service.answer(kOutlinePath, fixtureBytes(QStringLiteral("organisation/member_outline.json")));
    m_service.answer(kSchedulePath, fixtureBytes(QStringLiteral("organisation/team_projects.json")));
    QSignalSpy outline(departments(), &CDepartmentManager::signal_response_getgzdtxmtj);
    QSignalSpy schedule(departments(), &CDepartmentManager::signal_response_gettdxmlist);
    departments()->GetTaskOutline(kCompany, kPerson);
    departments()->FindTeamTaskSchedule(kCompany);
    QVERIFY(outline.wait());
    // Waits for a count and not for a new signal: the schedule's answer may already have come in
    // while the test waited for the outline, and wait() would then hold out for a second one.
    QTRY_COMPARE(schedule.count(), 1);

    // The routes hold good answers for two of the paths. Without them every path falls to the
    // default refusal set next.
    m_service.server.clearRoutes();
    // The code is given as the text "500" here, where other tests use a number, so a textual code
    // has to count as a refusal too.
    m_service.server.setDefaultAnswer(
        orvtest::Answer::envelope(QStringLiteral("500"), QVariant(), QStringLiteral("忙")));
    // Has to exist before the requests are made, since it is read at the end to show that the
    // refusal text 忙 was not put up as a tip.
    TipRecorder tips;
    QSignalSpy any(departments(), &CDepartmentManager::signal_response_findtddk);
    // Each watcher counts after the manager's slot has run.
    ReplyWatcher replies[] = {ReplyWatcher(&CWebService::signal_response_getgzdtxmtj),
        ReplyWatcher(&CWebService::signal_response_gettdxmlist),
        ReplyWatcher(&CWebService::signal_response_getgzdtcyxmlist),
        ReplyWatcher(&CWebService::signal_response_getgzdtgzpjlist),
        ReplyWatcher(&CWebService::signal_response_getxmjdlist),
        ReplyWatcher(&CWebService::signal_response_tdzpxm),
        ReplyWatcher(&CWebService::signal_response_findTeamAttendance)};
    departments()->GetTaskOutline(kCompany, kPerson);
    departments()->FindTeamTaskSchedule(kCompany);
    departments()->FindWorkTrends(kCompany, kPerson);
    departments()->FindTaskAssess(kCompany, kPerson);
    departments()->FindTeamTaskProgress(kCompany);
    // Empty lists do not stop the request; a reply to it is expected like the others.
    departments()->AddTaskMember(kCompany, {}, {});
    departments()->FindTaskMembershipAttendanceBean(kCompany);
    for (const ReplyWatcher &reply : replies)
        QTRY_COMPARE(reply.count, 1);

    // The one signal dates from the good answer at the start, so the refused reply added none. The
    // same goes for the schedule.
    QCOMPARE(outline.count(), 1);
    QCOMPARE(schedule.count(), 1);
    QCOMPARE(any.count(), 0);
    QVERIFY(tips.tips.isEmpty());
    TaskOutlineBO cached;
    QVERIFY(departments()->gzdtXmtj(kCompany, kPerson, cached));
    // The figure from the good answer, so the refusal did not replace the outline with zeros as a
    // reply without data would.
    QCOMPARE(cached.count, 7);
    QMap<qint64, TaskBo> projects;
    // The caches that had not been filled stay absent. A failure must not leave an empty entry,
    // which would look like a real answer without content.
    QVERIFY(!departments()->gzdtCyxmList(kCompany, kPerson, projects));
    QMap<qint64, MemberAssessBean> assessments;
    QVERIFY(!departments()->gzdtGzpjList(kCompany, kPerson, assessments));
    QPair<int, int> progress;
    QVERIFY(!departments()->projectProgress(501, progress));
    WorkShiftBean rule;
    QVERIFY(!departments()->workShift(rule, kCompany));
    // The failed task-member addition fetched nothing again.
    QVERIFY(m_service.server.requestsTo(kListPath).isEmpty());
}

// Each row pairs a request with the signal that answers it. Ask sends and returns the tag, Listen
// connects the signal and turns its records into a text, and the decoded column is that text for a
// good answer.
void TestDepartmentStatistics::statisticsAnswersCarryTheirTag_data()
{
    QTest::addColumn<Ask>("ask");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Listen>("listen");
    QTest::addColumn<QString>("decoded");
    auto *m = departments();
    using M = CDepartmentManager;
    const QString stats = QStringLiteral("/tc/taskStctisticsService/");
    const QString members = QStringLiteral("/tc/taskMemberService/");
    // Two projections for the lists: the same JSON serves records read by project title and
    // records read by user name.
    const auto title = [](const WorkHourRecord &r) { return r.taskTitle; };
    const auto user = [](const WorkHourStatBean &r) { return r.username; };
    // Elements that are no object are left out.
    const QByteArray hours
        = R"([{"taskTitle":"项目一","username":"张三"},"x",{"taskTitle":"<b>x</b>","username":"😀"}])";
    // Some requests are answered with a bare array and some with an object holding it under
    // "list"; each row gives the form its request reads.
    const QByteArray hourPage = "{\"list\":" + hours + "}";
    QTest::newRow("member's project hours")
        << Ask([m] { return m->FindTaskMembershipRecordList(kCompany, kPerson, 2021, 3); })
        << members + "findTaskMembershipRecordList" << hours << Listen([m, title](Heard *h, QObject *c) {
               QObject::connect(m, &M::signal_memberProjectHours, c,
                   [h, title](const QVariantMap &a, bool ok, const QList<WorkHourRecord> &r,
                       const QString &t) { hear(h, a, ok, names(r, title), t); });
           })
        << QStringLiteral("项目一,<b>x</b>");
    // The name is passed on without asking for ok, so this row also requires the record of a
    // refused answer to be an empty one.
    QTest::newRow("member's hour totals")
        << Ask([m] { return m->GetAttendanceCount(kCompany, kPerson, QStringLiteral("2021-03-05")); })
        << members + "findTaskMembershipAttendanceCount" << QByteArray(R"({"username":"张三"})")
        << Listen([m](Heard *h, QObject *c) {
               QObject::connect(m, &M::signal_memberHourTotals, c,
                   [h](const QVariantMap &a, bool ok, const WorkHourStatBean &r, const QString &t) {
                       hear(h, a, ok, r.username, t);
                   });
           })
        << QStringLiteral("张三");
    // The id arrives as a JSON string and must be read without loss. The listener checks ok first,
    // because the id of an empty record would print as a number and not as the empty text expected
    // after a refusal.
    QTest::newRow("project schedule")
        << Ask([m] { return m->GetTeamTaskSchedule(kCompany, 300, true); })
        << stats + "findTeamTaskScheduleById" << QByteArray(R"({"summaryBean":{"id":"9007199254740993"}})")
        << Listen([m](Heard *h, QObject *c) {
               QObject::connect(m, &M::signal_projectSchedule, c,
                   [h](const QVariantMap &a, bool ok, const TaskBo &r, const QString &t) {
                       hear(h, a, ok, ok ? QString::number(r.summaryBean.id) : QString(), t);
                   });
           })
        << QStringLiteral("9007199254740993");
    QTest::newRow("attendance statistics")
        << Ask([m] { return m->ListTaskAttendanceStatistics(kCompany, QDate(2021, 3, 5), 1, 6, 7); })
        << members + "listTaskAttendanceStatistics"
        << QByteArray(R"([{"personName":"张三"},{"personName":"李四"}])")
        << Listen([m](Heard *h, QObject *c) {
               QObject::connect(m, &M::signal_attendanceStatistics, c,
                   [h](const QVariantMap &a, bool ok, const QList<AttendanceStatBean> &r, const QString &t) {
                       hear(h, a, ok, names(r, [](const AttendanceStatBean &b) { return b.personName; }), t);
                   });
           })
        << QStringLiteral("张三,李四");
    QTest::newRow("projects' hours") << Ask([m] { return m->FindTeamTaskGeneralize(kCompany, 2021, 3); })
                                     << stats + "findTeamTaskGeneralize" << hourPage
                                     << Listen([m, title](Heard *h, QObject *c) {
                                            QObject::connect(m, &M::signal_projectHours, c,
                                                [h, title](const QVariantMap &a, bool ok,
                                                    const QList<WorkHourRecord> &r, const QString &t) {
                                                    hear(h, a, ok, names(r, title), t);
                                                });
                                        })
                                     << QStringLiteral("项目一,<b>x</b>");
    // The count is given as the text "7" and has to be read as a number. On a refusal the listener
    // passes an empty text instead of printing a count.
    QTest::newRow("projects' hours outline")
        << Ask([m] { return m->GetTaskGeneralizeOutline(kCompany); }) << stats + "getTaskGeneralizeOutline"
        << QByteArray(R"({"count":"7"})") << Listen([m](Heard *h, QObject *c) {
               QObject::connect(m, &M::signal_projectHoursOutline, c,
                   [h](const QVariantMap &a, bool ok, const TaskOutlineBO &r, const QString &t) {
                       hear(h, a, ok, ok ? QString::number(r.count) : QString(), t);
                   });
           })
        << QStringLiteral("7");
    QTest::newRow("department's member hours")
        << Ask([m] { return m->FindPageTaskMembershipAttendance(kCompany, 5, 2021, 3); })
        << members + "findPageTaskMembershipAttendance" << hourPage
        << Listen([m, user](Heard *h, QObject *c) {
               QObject::connect(m, &M::signal_departmentMemberHours, c,
                   [h, user](const QVariantMap &a, bool ok, const QList<WorkHourStatBean> &r,
                       const QString &t) { hear(h, a, ok, names(r, user), t); });
           })
        << QStringLiteral("张三,😀");
    QTest::newRow("project's member hours")
        << Ask([m] { return m->FindTaskGeneralizeMemberInfo(kCompany, 300, 0, 0); })
        << stats + "findTaskGeneralizeMemberInfo" << hours << Listen([m, user](Heard *h, QObject *c) {
               QObject::connect(m, &M::signal_projectMemberHours, c,
                   [h, user](const QVariantMap &a, bool ok, const QList<WorkHourStatBean> &r,
                       const QString &t) { hear(h, a, ok, names(r, user), t); });
           })
        << QStringLiteral("张三,😀");
    // This signal names the company and not a whole tag. Ask and the listener therefore each build
    // the same one-key map around it, which lets the shared comparison work.
    QTest::newRow("period figures")
        << Ask([m] {
               DateListQuery query;
               query.screenType = 2;
               m->FindDateList(kCompany, query);
               return QVariantMap {{QStringLiteral("company"), kCompany}};
           })
        << stats + "findDateList" << QByteArray(R"({"count":"7"})") << Listen([m](Heard *h, QObject *c) {
               QObject::connect(m, &M::signal_periodFigures, c,
                   [h](qint64 company, bool ok, const TaskOutlineBO &r, const QByteArray &json,
                       const QString &t) {
                       // The chart is handed the whole answer.
                       const QVariantMap answer = QJsonDocument::fromJson(json).object().toVariantMap();
                       // The text joins the count from the decoded outline and the count found
                       // under "data" in the raw JSON, hence "7 7": the page gets both, and they
                       // agree. On a refusal the raw JSON itself is passed on, so the comparison
                       // with an empty text requires it to be empty.
                       hear(h, QVariantMap {{QStringLiteral("company"), company}}, ok,
                           ok ? QStringLiteral("%1 %2").arg(r.count).arg(answer.value(QStringLiteral("data"))
                                                                             .toMap()
                                                                             .value(QStringLiteral("count"))
                                                                             .toString())
                              : QString(json),
                           t);
                   });
           })
        << QStringLiteral("7 7");
}

void TestDepartmentStatistics::statisticsAnswersCarryTheirTag()
{
    QFETCH(Ask, ask);
    QFETCH(QString, path);
    QFETCH(QByteArray, data);
    QFETCH(Listen, listen);
    QFETCH(QString, decoded);
    // Each row runs twice, first with a good answer and then with a refusal. Both must reach the
    // page, unlike the cached lists, whose failures are silent.
    for (const bool refused : {false, true}) {
        const QString refusal = QStringLiteral("统计暂不可用");
        if (refused)
            m_service.answer(path, "null", 500, refusal);
        else
            m_service.answer(path, data);
        // Declared before the context, and so destroyed after it: the connections end with the
        // context while the Heard they write to still exists.
        Heard h;
        QObject context;
        listen(&h, &context);
        // The tag is returned as soon as the request is made, before its answer, so a page can
        // store it and recognise its own answer later.
        const QVariantMap asked = ask();
        QTRY_COMPARE(h.count, 1);
        QCOMPARE(h.asked, asked);
        // The tag describes the question alone. The token goes out with the request but must not
        // be handed around in signals.
        QVERIFY(!h.asked.contains(QStringLiteral("proxyUserToken")));
        QCOMPARE(h.ok, !refused);
        QCOMPARE(h.decoded, refused ? QString() : decoded);
        // The service's own words reach the page with the refusal, and a good answer carries no
        // message.
        QCOMPARE(h.message, refused ? refusal : QString());
    }
}

ORV_TEST_CLASS(TestDepartmentStatistics, "net");
#include "tst_departmentstatistics.moc"
