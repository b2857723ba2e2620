// CApprovalManager against the loopback service: the work-hour requests as
// sent (hours in their short form, days at midnight +0800, entries without a
// day refused), the four caches by key, and what failed answers leave.
#include "businessfixture.h"

#include <QSignalSpy>
#include <QtTest>
#include <core/formathelpers.h>
#include <data/business/capprovalmanager.h>
#include <support/testregistry.h>

using biztest::dataJson;
using biztest::keys;
using biztest::RequestCall;
using servicetest::ReplyWatcher;

namespace {

// Sets the company alone and leaves the other filters at their defaults. Such filters are not
// sent: companyQuery(55) yields only taskId, start and pageSize.
ApprovalQuery companyQuery(qint64 companyId)
{
    ApprovalQuery query;
    query.companyId = companyId;
    return query;
}

const QString kEditRecord = QStringLiteral("/tc/taskMemberService/editTaskRecord");
const QString kRecordDates = QStringLiteral("/tc/taskMemberService/getTaskRecordDates");
const QString kMyApproval = QStringLiteral("/tc/taskMemberService/findPageMyApproval");
const QString kMyInitiate = QStringLiteral("/tc/taskMemberService/findPageMyInitiateApproval");
const QString kMonth = QStringLiteral("/tc/taskMemberService/getMyApprovalDates");
const QString kUpdate = QStringLiteral("/tc/taskMemberService/updateRecordType");

CApprovalManager *approvals()
{
    return CApprovalManager::instance();
}

// The id is odd and above 2^53 (9007199254740992), so a detour through a double would change it
// and the comparison with entryJson() would fail.
WorkHourEntry entry(float hours)
{
    WorkHourEntry e;
    e.id = 9007199254741025LL;
    e.recordCode = QStringLiteral("GS-1");
    e.taskId = 55;
    e.manHaur = hours;
    e.creatorId = 7;
    e.updateId = 8;
    // Instants at the service's UTC+8: their days there are sent.
    e.createDate = QDateTime(QDate(2024, 3, 4), QTime(23, 59), Qt::OffsetFromUTC, 8 * 3600);
    e.updateDate = QDateTime(QDate(2024, 3, 5), QTime(12, 30), Qt::OffsetFromUTC, 8 * 3600);
    // None of the three times is midnight, so the tests see the time of day being dropped: 23:59
    // on 4 March has to be sent as 2024-03-04T00:00:00.000+0800.
    e.recordDate = QDateTime(QDate(2024, 3, 5), QTime(8, 0), Qt::OffsetFromUTC, 8 * 3600);
    return e;
}

// The JSON expected for entry() with the same hours. The hours are passed as text because their
// spelling is under test: 24.0f must be sent as "24" and 0.5f as "0.5". Ids and hours are quoted
// strings, not JSON numbers.
QByteArray entryJson(const char *hours)
{
    return QByteArray(R"({"id":"9007199254741025","taskId":"55","creatorId":"7","updateId":"8","manHaur":")")
        + hours
        + R"(","recordCode":"GS-1","createDate":"2024-03-04T00:00:00.000+0800",)"
          R"("updateDate":"2024-03-05T00:00:00.000+0800","recordDate":"2024-03-05T00:00:00.000+0800"})";
}

} // namespace

// Qt Test runs init() before each test function and each data row, so the service is started anew
// for every case.
class TestApprovalManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void requests_data();
    void requests();
    void entryWithoutDayRefused();
    void pagesKeptPerKey();
    void aLateAnswerToAnEarlierRequestLeavesTheLatestPage();
    void initiatedApprovals();
    void monthAndDatesHoldOneKey();
    void decisions();
    void dayRecordsAndFilingReachTheDialog_data();
    void dayRecordsAndFilingReachTheDialog();

private:
    servicetest::ServiceFixture m_service;
};

void TestApprovalManager::init()
{
    QVERIFY(m_service.start());
}

// Each row holds a call, the path it must reach, the header keys with their values in turn, and
// the expected body, where `none` means an empty one. The lambdas capture by value because they
// run after this function has returned, when a reference to `day` would dangle.
void TestApprovalManager::requests_data()
{
    biztest::addRequestColumns();
    auto *m = approvals();
    const QByteArray none;
    const QString day = QStringLiteral("2024-03-05T00:00:00.000+0800");
    QTest::newRow("filing, half an hour and a full day")
        << RequestCall([m, day] {
               m->requestEditTaskRecord(55, day, {entry(0.5f), entry(24.0f)});
           })
        << kEditRecord << keys({"taskId", "55", "attendanceStr", "2024-03-05T00:00:00.000+0800"})
        << QByteArray("[" + entryJson("0.5") + "," + entryJson("24") + "]");
    QTest::newRow("filing of 7.5 hours")
        << RequestCall([m, day] { m->requestEditTaskRecord(55, day, {entry(7.5f)}); }) << kEditRecord
        << keys({"taskId", "55", "attendanceStr", "2024-03-05T00:00:00.000+0800"})
        << QByteArray("[" + entryJson("7.5") + "]");
    // The dates of a record read from the service are instants in the
    // machine's zone: their days are those at UTC+8 (in New York the start
    // of 5 March at UTC+8 is still 4 March).
    QTest::newRow("filing of a record read back, in any zone") << RequestCall([m, day] {
        // The three instants are moved to the machine's zone, as a record read back would have
        // them. The update time is 23:59 on 5 March at UTC+8, the last minute of that day, and the
        // record time is its first instant. Both must still be sent as 5 March, which fails if the
        // day is taken from the local date in a zone far enough east or west.
        WorkHourEntry read = entry(7.5f);
        read.createDate = serviceDayStart(QDate(2024, 3, 4)).toLocalTime();
        read.updateDate = serviceDayStart(QDate(2024, 3, 5)).addSecs(23 * 3600 + 59 * 60).toLocalTime();
        read.recordDate = serviceDayStart(QDate(2024, 3, 5)).toLocalTime();
        m->requestEditTaskRecord(55, day, {read});
    }) << kEditRecord << keys({"taskId", "55", "attendanceStr", "2024-03-05T00:00:00.000+0800"})
                                                               << QByteArray("[" + entryJson("7.5") + "]");
    QTest::newRow("days with records")
        << RequestCall([m] { m->requestGetTaskRecordDates(55, 2024, 3); }) << kRecordDates
        << keys({"taskId", "55", "year", "2024", "month", "3"}) << none;
    QTest::newRow("records of a day")
        << RequestCall([m, day] { m->requestFindPageTaskRecord(55, day, 0); })
        << QStringLiteral("/tc/taskMemberService/findPageTaskRecord")
        << keys({"taskId", "55", "attendanceStr", "2024-03-05T00:00:00.000+0800", "isApproval", "0"}) << none;
    QTest::newRow("to approve, the page's filters sent along")
        << RequestCall([m] {
               // The company goes out as taskId, the day as attendanceStr and the member as
               // memberPid. Both ids are odd and above 2^53, so they also show that no digits are
               // lost.
               ApprovalQuery query = companyQuery(9007199254740995LL);
               query.day = QDate(2024, 3, 5);
               query.recordType = 1;
               query.memberId = 9007199254740997LL;
               m->requestFindPageMyApproval(query, 0, 20);
           })
        << kMyApproval
        << keys({"taskId", "9007199254740995", "attendanceStr", "2024-03-05T00:00:00.000+0800", "recordType",
               "1", "memberPid", "9007199254740997", "start", "0", "pageSize", "20"})
        << none;
    QTest::newRow("to approve, unset filters not sent")
        << RequestCall([m] { m->requestFindPageMyApproval(companyQuery(55), 0, 9999); }) << kMyApproval
        << keys({"taskId", "55", "start", "0", "pageSize", "9999"}) << none;
    QTest::newRow("submitted") << RequestCall([m] {
        m->requestFindPageMyInitiateApproval(companyQuery(7), 20, 10);
    }) << kMyInitiate << keys({"taskId", "7", "start", "20", "pageSize", "10"})
                               << none;
    QTest::newRow("submitted in a week of one state")
        << RequestCall([m] {
               // A span is sent as startTime and endTime in place of attendanceStr. Both ends are
               // the midnight that begins their day, so the end reads 10 March 00:00 and not the
               // last moment of that day.
               ApprovalQuery query = companyQuery(7);
               query.from = QDate(2024, 3, 4);
               query.to = QDate(2024, 3, 10);
               query.recordType = 3;
               m->requestFindPageMyInitiateApproval(query, 0, 9999);
           })
        << kMyInitiate
        << keys({"taskId", "7", "startTime", "2024-03-04T00:00:00.000+0800", "endTime",
               "2024-03-10T00:00:00.000+0800", "recordType", "3", "start", "0", "pageSize", "9999"})
        << none;
    QTest::newRow("month to approve")
        << RequestCall([m] { m->requestGetMyApprovalDates(7, 2024, 12); }) << kMonth
        << keys({"taskId", "7", "year", "2024", "month", "12"}) << none;
    QTest::newRow("approve records") << RequestCall([m] {
        // The state travels as a header key, while the record ids form the body as an array of
        // strings.
        m->requestUpdateRecordType({5, 9007199254741025LL}, 2);
    }) << kUpdate << keys({"recordType", "2"})
                                     << QByteArray(R"(["5","9007199254741025"])");
}

void TestApprovalManager::requests()
{
    biztest::checkRequestRow(m_service);
}

// One entry without a day refuses the whole filing, even though the entry beside it is complete.
// The valid call that follows gives the server something to receive, so the count of one proves
// that the refused call sent nothing.
void TestApprovalManager::entryWithoutDayRefused()
{
    WorkHourEntry undated = entry(2);
    undated.recordDate = QDateTime();
    const QString day = QStringLiteral("2024-03-05T00:00:00.000+0800");
    QVERIFY(!approvals()->requestEditTaskRecord(55, day, {entry(1), undated}));
    QVERIFY(approvals()->requestEditTaskRecord(55, day, {entry(1)}));
    const auto requests = m_service.requestsTo(kEditRecord);
    QCOMPARE(requests.size(), 1);
    QVERIFY(!requests.first().body.contains("0000-00-00"));
    // Every reply in, every request has arrived: the one that went out is all.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service).size(), 1);
}

// The route hands out its four answers in order: the company's page, the page under key 0, an
// empty page for the company, and a refusal for key 0. Changing the order of the requests below
// would pair them with the wrong answers.
void TestApprovalManager::pagesKeptPerKey()
{
    m_service.server.route("POST", kMyApproval,
        {orvtest::Answer::envelopeRaw(200, dataJson(QStringLiteral("workhour_page.json"))),
            orvtest::Answer::envelopeRaw(200, R"({"recordObj":{"list":[{"taskTitle":"丙","manHaur":3}]}})"),
            orvtest::Answer::envelopeRaw(200, R"({"recordObj":{"list":[]}})"),
            orvtest::Answer::envelopeRaw(500, "null")});
    QSignalSpy spy(approvals(), &CApprovalManager::signal_findMyApproval);
    const ApprovalQuery company = companyQuery(9007199254740995LL);
    approvals()->requestFindPageMyApproval(company, 0, 20);
    QVERIFY(spy.wait());
    QCOMPARE(spy.last(), (QVariantList {9007199254740995LL}));
    // A query without a company is answered under 0.
    approvals()->requestFindPageMyApproval(ApprovalQuery(), 0, 20);
    QVERIFY(spy.wait());
    QCOMPARE(spy.last(), (QVariantList {qint64(0)}));

    WorkHourPage page;
    QVERIFY(approvals()->approvalPage(9007199254740995LL, page));
    QCOMPARE(page.records.size(), 2);
    QCOMPARE(page.attendanceBean.haurNum, 8.0f);
    QVERIFY(approvals()->approvalPage(0, page));
    QCOMPARE(page.records.first().taskTitle, QStringLiteral("丙"));

    WorkHourPage untouched;
    // 42 is a marker: a lookup that finds no page must return false and leave the caller's object
    // as it was.
    untouched.totalManHaur = 42;
    QVERIFY(!approvals()->approvalPage(5, untouched));
    QCOMPARE(untouched.totalManHaur, 42.0f);

    // The same key is replaced; a refused answer keeps the page.
    approvals()->requestFindPageMyApproval(company, 0, 20);
    QVERIFY(spy.wait());
    QVERIFY(approvals()->approvalPage(9007199254740995LL, page));
    QVERIFY(page.records.isEmpty());
    // A refused answer emits no manager signal, so waiting on `spy` would only time out. The web
    // service's own reply signal shows that the answer has passed through the manager, and only
    // then does an unchanged count of 3 mean anything.
    ReplyWatcher replies(&CWebService::signal_response_findMyApproval);
    approvals()->requestFindPageMyApproval(companyQuery(0), 0, 20);
    QTRY_COMPARE(replies.count, 1);
    QCOMPARE(spy.count(), 3);
    QVERIFY(approvals()->approvalPage(0, page));
    // The single record is the one from the second answer, so the refusal neither emptied nor
    // replaced the page under key 0.
    QCOMPARE(page.records.size(), 1);
}

// Only the latest request for a company may fill its page. Both requests use company 55 and are
// told apart by recordType, which the second leaves unset and so does not send. Without the check
// on lateness, the older answer, arriving last, would overwrite the newer page.
void TestApprovalManager::aLateAnswerToAnEarlierRequestLeavesTheLatestPage()
{
    // The first request (another day, other filters) is held until the
    // second is answered.
    m_service.server.route("POST", kMyApproval, [](const orvtest::RecordedRequest &request) {
        if (servicetest::headerText(request, "recordType") == QLatin1String("1"))
            return orvtest::Answer::envelopeRaw(
                200, R"({"recordObj":{"list":[{"taskTitle":"旧","manHaur":1}]}})")
                .heldUntil("first");
        return orvtest::Answer::envelopeRaw(
            200, R"({"recordObj":{"list":[{"taskTitle":"新","manHaur":2}]}})");
    });
    QSignalSpy spy(approvals(), &CApprovalManager::signal_findMyApproval);
    ReplyWatcher replies(&CWebService::signal_response_findMyApproval);
    ApprovalQuery filtered = companyQuery(55);
    filtered.recordType = 1;
    approvals()->requestFindPageMyApproval(filtered, 0, 20);
    approvals()->requestFindPageMyApproval(companyQuery(55), 0, 20);
    // Waiting for the second request's reply before the release fixes the order of arrival;
    // releasing earlier would let either answer come first.
    QTRY_COMPARE(replies.count, 1);
    m_service.server.release("first");
    QTRY_COMPARE(replies.count, 2);
    // Two replies came in but only one signal went out: the late answer is dropped silently, and
    // listeners are not told to reload.
    QCOMPARE(spy.count(), 1);
    WorkHourPage page;
    QVERIFY(approvals()->approvalPage(55, page));
    QCOMPARE(page.records.size(), 1);
    QCOMPARE(page.records.first().taskTitle, QStringLiteral("新"));

    // Another company's request does not make this one's answer stale.
    approvals()->requestFindPageMyApproval(companyQuery(55), 0, 20);
    approvals()->requestFindPageMyApproval(companyQuery(56), 0, 20);
    QTRY_COMPARE(replies.count, 4);
    // The signals add up to one from before plus one for each of companies 55 and 56. A single
    // request counter shared by all companies would have dropped the answer for 55 and left the
    // count at 2.
    QCOMPARE(spy.count(), 3);
    QVERIFY(approvals()->approvalPage(56, page));
}

void TestApprovalManager::initiatedApprovals()
{
    // Here the list stands directly in the data, not under recordObj as in the answers for
    // approvals to handle. The second element is a plain string, to show that a bad element does
    // not cost the good one its place.
    m_service.answer(
        kMyInitiate, R"({"list":[{"taskTitle":"甲","recordId":"9007199254741025","recordType":3},"bad"]})");
    QSignalSpy spy(approvals(), &CApprovalManager::signal_findMyInitiateApproval);
    approvals()->requestFindPageMyInitiateApproval(companyQuery(7), 0, 20);
    QVERIFY(spy.wait());
    QCOMPARE(spy.first(), (QVariantList {qint64(7)}));
    const auto records = approvals()->initiatedApprovals(7);
    QCOMPARE(records.size(), 2); // the malformed element reads as an empty record
    QCOMPARE(records.first().recordId, 9007199254741025LL);
    QCOMPARE(records.first().recordType, 3);
    QVERIFY(approvals()->initiatedApprovals(8).isEmpty());
}

// Unlike the approval pages, these two caches hold the result of one key at a time. An answer for
// company 2 makes company 1 read as empty, and the dates of task 56 push out those of task 55, so
// a caller can't go back to an earlier key without asking again.
void TestApprovalManager::monthAndDatesHoldOneKey()
{
    m_service.server.route("POST", kMonth,
        {orvtest::Answer::envelopeRaw(200, R"([{"taskTitle":"甲","manHaur":1.5}])"),
            orvtest::Answer::envelopeRaw(200, R"([{"taskTitle":"乙"},{"taskTitle":"丙"}])"),
            orvtest::Answer::envelopeRaw(500, "null")});
    QSignalSpy month(approvals(), &CApprovalManager::signal_getMonthApproval);
    approvals()->requestGetMyApprovalDates(1, 2024, 3);
    QVERIFY(month.wait());
    QCOMPARE(approvals()->monthApprovals(1).size(), 1);
    approvals()->requestGetMyApprovalDates(2, 2024, 3);
    QVERIFY(month.wait());
    QVERIFY(approvals()->monthApprovals(1).isEmpty());
    QCOMPARE(approvals()->monthApprovals(2).size(), 2);
    // Made after the first two replies, so it counts from zero and the refused third answer brings
    // it to 1. The `month` spy stays at 2 because a refusal is not announced.
    ReplyWatcher monthReplies(&CWebService::signal_response_getMonthApproval);
    approvals()->requestGetMyApprovalDates(2, 2024, 4);
    QTRY_COMPARE(monthReplies.count, 1);
    QCOMPARE(month.count(), 2);
    QVERIFY(approvals()->monthApprovals(2).isEmpty()); // emptied before the answer was tested

    // The third text is not in year-month-day order. It still takes a place in the list, so
    // callers must test each date with isValid() before using it.
    m_service.server.route("POST", kRecordDates,
        {orvtest::Answer::envelopeRaw(200, R"(["2024-03-05","2024-03-31","05/03/2024"])"),
            orvtest::Answer::envelopeRaw(200, R"(["2024-04-01"])")});
    QSignalSpy dates(approvals(), &CApprovalManager::signal_getTaskRecordDates);
    approvals()->requestGetTaskRecordDates(55, 2024, 3);
    QVERIFY(dates.wait());
    const auto days = approvals()->taskRecordDates(55);
    QCOMPARE(days.size(), 3);
    QCOMPARE(days.first(), QDate(2024, 3, 5));
    QVERIFY(!days.at(2).isValid()); // kept, as an invalid date
    approvals()->requestGetTaskRecordDates(56, 2024, 4);
    QVERIFY(dates.wait());
    // The answer for task 56 replaced the whole cache, not just an entry in it.
    QVERIFY(approvals()->taskRecordDates(55).isEmpty());
    QCOMPARE(approvals()->taskRecordDates(56), (QList<QDate> {QDate(2024, 4, 1)}));
}

// signal_updateRecord stands for an accepted decision only. The first answer is a refusal and must
// produce no signal, and the same call repeated gets the 200 and does.
void TestApprovalManager::decisions()
{
    m_service.server.route("POST", kUpdate,
        {orvtest::Answer::envelopeRaw(500, "null"), orvtest::Answer::envelopeRaw(200, "null")});
    QSignalSpy spy(approvals(), &CApprovalManager::signal_updateRecord);
    ReplyWatcher replies(&CWebService::signal_response_updateRecord);
    approvals()->requestUpdateRecordType({1}, 3);
    // The reply has to be in before the count of 0 is checked, or the test would pass simply by
    // looking too early.
    QTRY_COMPARE(replies.count, 1);
    QCOMPARE(spy.count(), 0);
    approvals()->requestUpdateRecordType({1}, 3);
    QVERIFY(spy.wait());
}

void TestApprovalManager::dayRecordsAndFilingReachTheDialog_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("accepted") << false;
    QTest::newRow("refused") << true;
}

// Both signals are emitted for refusals too, with ok false and the service's message, so the
// dialog can show why nothing was loaded or filed. They carry back the id that was asked for, here
// 2^53 + 1, the smallest positive whole number a double can't hold.
void TestApprovalManager::dayRecordsAndFilingReachTheDialog()
{
    QFETCH(bool, refused);
    const QString refusal = QStringLiteral("工时已锁定");
    const QString day = QStringLiteral("2024-03-05T00:00:00.000+0800");
    const QString findPage = QStringLiteral("/tc/taskMemberService/findPageTaskRecord");
    if (refused) {
        m_service.answer(findPage, "null", 500, refusal);
        m_service.answer(kEditRecord, "null", 500, refusal);
    } else {
        // The answer holds no total, yet 8.5 is expected below: it is the sum of the records, 2.5
        // + 6. The record of task 56 is counted although another task was asked for.
        m_service.answer(findPage,
            R"({"recordObj":{"list":[{"id":"9007199254741025","taskId":"55","manHaur":"2.5"},)"
            R"({"id":"2","taskId":"56","manHaur":"6"}]}})");
        m_service.answer(kEditRecord, "null");
    }
    // The lambdas refer to locals of this function. Tying the connections to `context` ends them
    // when the test returns, so the next row's signals can't reach variables that are gone.
    QObject context;
    int pages = 0;
    connect(approvals(), &CApprovalManager::signal_dayRecords, &context,
        [&](qint64 owner, const QString &asked, bool ok, const WorkHourPage &page, const QString &message) {
            // Counted before the comparisons, because a failing QCOMPARE returns from the lambda
            // alone; the wait below still ends and the failure is reported at the right place.
            ++pages;
            QCOMPARE(owner, qint64(9007199254740993LL));
            QCOMPARE(asked, day);
            QCOMPARE(ok, !refused);
            QCOMPARE(message, refused ? refusal : QString());
            QCOMPARE(page.records.size(), refused ? 0 : 2);
            QCOMPARE(page.totalManHaur, refused ? 0.f : 8.5f);
        });
    int filed = 0;
    connect(approvals(), &CApprovalManager::signal_taskRecordEdited, &context,
        [&](qint64 owner, bool ok, const QString &message) {
            ++filed;
            QCOMPARE(owner, qint64(9007199254740993LL));
            QCOMPARE(ok, !refused);
            QCOMPARE(message, refused ? refusal : QString());
        });
    approvals()->requestFindPageTaskRecord(9007199254740993LL, day, 0);
    QTRY_COMPARE(pages, 1);
    QVERIFY(approvals()->requestEditTaskRecord(9007199254740993LL, day, {entry(2.5f)}));
    QTRY_COMPARE(filed, 1);
}

ORV_TEST_CLASS(TestApprovalManager, "net");
#include "tst_approvalmanager.moc"
