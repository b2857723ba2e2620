// The task manager's requests as the loopback service receives them: path,
// header keys (filters left out at their defaults, "TaskId" with a capital T,
// "targetId" only when not 0), the token (left out only by the attachment
// list), and the JSON bodies (empty days as empty texts).
#include "summaryfixture.h"

#include <core/formathelpers.h>
#include <support/testregistry.h>

#include <QtTest>

using biztest::keys;
using biztest::RequestCall;
using summarytest::groupPath;
using summarytest::itemPath;
using summarytest::manager;

namespace {

// 2^53 + 1, the smallest positive integer a double cannot hold. An id that went through a double
// on its way to the request would arrive as 9007199254740992, and its row would fail.
const qint64 kBig = 9007199254740993LL; // more than 53 bits

// The task both "update task" rows send; only the dates differ between them. taskBody() spells out
// the same values as JSON, so a field changed here has to change there too. The spaces around the
// title are expected in the body as they stand: the manager does not trim it.
ScheduleItemBean task(const QDateTime &start, const QDateTime &end)
{
    ScheduleItemBean item;
    item.id = 31;
    item.title = QStringLiteral("  接口联调 ");
    item.resourceId = 7;
    item.resourceType = 10010001; // not sent: tasks go as 40020001
    item.description = QStringLiteral("<p>说明</p>");
    item.status = 1;
    item.startDate = start;
    item.endDate = end;
    item.manager = 1001;
    item.participant = {1002, kBig};
    item.visibilityType = 2;
    return item;
}

// The body expected for task(): numbers and ids stand as JSON strings, and the title keeps its
// spaces. "endDate" comes before "startDate" in the text, so end is put in first although start is
// the first parameter.
QByteArray taskBody(const char *start, const char *end)
{
    // The adjacent literals become one before the QByteArray is built from them, and having a
    // QByteArray on the left is what makes the + operators join text. Between bare char pointers
    // they would not compile.
    return QByteArray(R"({"title":"  接口联调 ","resourceType":"40020001","resourceId":"7",)"
                      R"("description":"<p>说明</p>","status":"1","endDate":")")
        + end + R"(","startDate":")" + start
        + R"(","manager":"1001","participant":["1002","9007199254740993"],"visibilityType":"2","id":"31"})";
}

} // namespace

// Runs one table of manager calls against the loopback service. A row holds the call as a lambda,
// the path, header keys and body it must produce, and whether the token goes with it; requests()
// makes the call and checks what was received. A new request usually needs just a new row. The
// class is declared in a .cpp file, so its .moc has to be included at the end.
class TestSummaryRequests : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void requests_data();
    void requests();
    void emptyOnlineListSendsNothing();

private:
    servicetest::ServiceFixture m_service;
};

// QtTest calls this before each row, not once per class, so the service is started anew for each
// request.
void TestSummaryRequests::init()
{
    QVERIFY(m_service.start());
    manager();
}

void TestSummaryRequests::requests_data()
{
    // Adds the columns for the call, path, keys and body. They must come first, because the rows
    // stream their values in that order and end with withToken.
    biztest::addRequestColumns();
    // True in every row below, the attachment list included.
    QTest::addColumn<bool>("withToken");
    // The lambdas keep this pointer and run later, one per row, while this function runs once,
    // before init() of the first row. The manager therefore has to stay the same object for the
    // whole table.
    CSummaryManager *m = manager();
    // Two different empty bodies: no bytes at all here, an empty JSON object below. Which one is
    // right depends on the call: deleteSummary() sends "{}", changeSummaryOrder() sends nothing.
    const QByteArray none;
    const QByteArray empty("{}");

    // A filter with its fields set, so that they show up as header keys. Status 0 is a value to
    // filter by and must be sent; a default filter sends no status key, so 0 cannot stand for "not
    // set".
    SummaryListFilter every;
    every.orderType = QStringLiteral("DESC");
    every.status = 0;
    every.memberId = kBig;
    every.timeType = 2;
    every.memberRelType = 1;

    // findSummaryList() takes the id first and the type second, while findAllBoListByResource() in
    // the next row takes them the other way round. Both end at the same path.
    QTest::newRow("groups, default filter")
        << RequestCall([m] { m->findSummaryList(77, 10010001); }) << groupPath("findAllBoListByResource")
        << keys({"resourceId", "77", "resourceType", "10010001", "orderType", "ASC"}) << empty << true;
    QTest::newRow("groups, every filter")
        << RequestCall([m, every] { m->findAllBoListByResource(40010001, 5, every); })
        << groupPath("findAllBoListByResource")
        << keys({"resourceId", "5", "resourceType", "40010001", "orderType", "DESC", "status", "0",
               "memberId", "9007199254740993", "timeType", "2", "memberRelType", "1"})
        << empty << true;
    // The filter is filled in, yet none of its fields is among the expected keys: this call sends
    // just the id and the type. With 0 and 0 for the page, start and pageSize are left out as
    // well.
    QTest::newRow("group page, no paging")
        << RequestCall([m, every] { m->findBoListByTask(10010001, 77, every, 0, 0); })
        << groupPath("findBoListByTask") << keys({"TaskId", "77", "resourceType", "10010001"}) << empty
        << true;
    QTest::newRow("group page 20") << RequestCall([m] {
        m->findBoListByTask(10010001, 77, SummaryListFilter(), 20, 20);
    }) << groupPath("findBoListByTask")
                                   << keys({"TaskId", "77", "resourceType", "10010001", "start", "20",
                                          "pageSize", "20"})
                                   << empty << true;
    QTest::newRow("one group") << RequestCall([m] { m->findSummaryBo(kBig); }) << groupPath("findBo")
                               << keys({"id", "9007199254740993"}) << empty << true;
    QTest::newRow("delete group") << RequestCall([m] { m->deleteSummary(9); }) << groupPath("delete")
                                  << keys({"id", "9"}) << empty << true;
    QTest::newRow("group order, no target")
        << RequestCall([m] { m->changeSummaryOrder(5, 0); }) << groupPath("changeOrderNo")
        << keys({"sourceId", "5"}) << none << true;
    QTest::newRow("group order, target")
        << RequestCall([m] { m->changeSummaryOrder(5, 6); }) << groupPath("changeOrderNo")
        << keys({"sourceId", "5", "targetId", "6"}) << none << true;
    // endDate is not set, and the body must still carry the key, with an empty text.
    ScheduleSummaryBean group;
    group.id = 12;
    group.title = QStringLiteral("第一阶段");
    group.resourceId = 77;
    // The service's instants: the day sent is the day at UTC+8, whatever
    // this machine's zone and whatever the time of the day.
    group.startDate
        = QDateTime(QDate(2026, 1, 5), QTime(18, 30), Qt::OffsetFromUTC, kServiceUtcOffsetSeconds);
    group.manager = 1001;
    // The same person twice: the list goes out as given, ["3","3"], without dropping the
    // duplicate.
    group.participant = {3, 3};
    // The time of day is cut to midnight at UTC+8: 18:30 on 5 January goes out as
    // 2026-01-05T00:00:00.000+0800.
    QTest::newRow("update group without end")
        << RequestCall([m, group] { m->updateSummary(group); }) << groupPath("update") << keys({})
        << QByteArray(R"({"title":"第一阶段","resourceId":"77","endDate":"",)"
                      R"("startDate":"2026-01-05T00:00:00.000+0800","manager":"1001",)"
                      R"("participant":["3","3"],"id":"12"})")
        << true;

    // The type passed, 10010001, is not among the expected keys; the group's id goes out as
    // resourceId.
    QTest::newRow("tasks of a group, default filter")
        << RequestCall([m] { m->findItemListBySummary(10010001, 12, SummaryListFilter(), 0, 0); })
        << itemPath("findItemListBySummary") << keys({"resourceId", "12", "orderType", "ASC"}) << empty
        << true;
    // The last two arguments are the start and the page size, in that order: 40 and 20 become
    // "start" 40 and "pageSize" 20, after the filter's keys.
    QTest::newRow("tasks of a group, filter and page")
        << RequestCall([m, every] { m->findItemListBySummary(10010001, 12, every, 40, 20); })
        << itemPath("findItemListBySummary")
        << keys({"resourceId", "12", "orderType", "DESC", "status", "0", "memberId", "9007199254740993",
               "timeType", "2", "memberRelType", "1", "start", "40", "pageSize", "20"})
        << empty << true;
    QTest::newRow("one task") << RequestCall([m] { m->findItemBo(31); }) << itemPath("findBo")
                              << keys({"id", "31"}) << empty << true;
    // 09:00 at UTC+8 must go out as midnight of the same day, 1 February.
    const QDateTime start(QDate(2026, 2, 1), QTime(9, 0), Qt::OffsetFromUTC, kServiceUtcOffsetSeconds);
    // 16:00 UTC is midnight at UTC+8: the next day there.
    const QDateTime end(QDate(2026, 2, 27), QTime(16, 0), Qt::UTC);
    QTest::newRow("update task with dates")
        << RequestCall([m, start, end] { m->updateItem(task(start, end)); }) << itemPath("update") << keys({})
        << taskBody("2026-02-01T00:00:00.000+0800", "2026-02-28T00:00:00.000+0800") << true;
    // Invalid dates keep their keys and send empty texts, so the body has the same shape with or
    // without dates.
    QTest::newRow("update task without dates")
        << RequestCall([m] { m->updateItem(task(QDateTime(), QDateTime())); }) << itemPath("update")
        << keys({}) << taskBody("", "") << true;
    // The first argument, 12, is not sent; the request names just the task, 31, and its new
    // status.
    QTest::newRow("task status") << RequestCall([m] { m->updateItemStatus(12, 31, 1); })
                                 << itemPath("updateItemStatus") << keys({"id", "31", "status", "1"}) << none
                                 << true;
    // A zero target and a zero group both leave their keys out; the next row gives both and gets
    // targetId and targetSummaryId.
    QTest::newRow("task order, no target")
        << RequestCall([m] { m->changeItemOrder(31, 0, 0); }) << itemPath("changeOrderNo")
        << keys({"sourceId", "31"}) << none << true;
    QTest::newRow("task order, target and group")
        << RequestCall([m] { m->changeItemOrder(31, 32, 12); }) << itemPath("changeOrderNo")
        << keys({"sourceId", "31", "targetId", "32", "targetSummaryId", "12"}) << none << true;
    QTest::newRow("copy task") << RequestCall([m] { m->copyItem(31, kBig); }) << itemPath("copy")
                               << keys({"id", "31", "summaryId", "9007199254740993"}) << none << true;
    QTest::newRow("delete task") << RequestCall([m] { m->deleteItem(31); }) << itemPath("delete")
                                 << keys({"id", "31"}) << empty << true;
    // The false passed here leaves no trace in the request: the task's id is the single key.
    QTest::newRow("open check") << RequestCall([m] { m->isGetIntoItem(31, false); })
                                << itemPath("isGetIntoItem") << keys({"id", "31"}) << none << true;

    // The path belongs to another service than the other task calls, so it is written out instead
    // of built by itemPath(). The caller gives just the task's id; category, folder and page are
    // fixed by the manager.
    QTest::newRow("attachments, with the token")
        << RequestCall([m] { m->findArcSummarys(31); })
        << QStringLiteral("/tc/knowledgeService/findArcSummarys")
        << keys({"taskId", "31", "category", "14", "folderId", "14", "start", "0", "pageSize", "99"}) << none
        << true;
    // The task's id travels in the header keys and the documents' ids in the body, as a JSON array
    // of texts.
    QTest::newRow("cloud documents") << RequestCall([m] {
        m->uploadOnlineArc(31, {5, kBig});
    }) << itemPath("uploadOnlineArc") << keys({"id", "31", "allowSameTitle", "true", "autoRename", "true"})
                                     << QByteArray(R"(["5","9007199254740993"])") << true;
    // A single id is still wrapped in an array, and no header key carries it.
    QTest::newRow("delete attachment")
        << RequestCall([m] { m->deleteItemArc(kBig); }) << itemPath("deleteItemArc") << keys({})
        << QByteArray(R"(["9007199254740993"])") << true;
    QTest::newRow("evaluate") << RequestCall([m] { m->estimateItem(31, QStringLiteral("按时交付"), {1002}); })
                              << itemPath("estimateItem") << keys({"id", "31", "descript", "按时交付"})
                              << QByteArray(R"(["1002"])") << true;
    QTest::newRow("evaluations") << RequestCall([m] { m->findActionList(31); }) << itemPath("findActionList")
                                 << keys({"id", "31", "start", "0", "pageSize", "99"}) << none << true;
    // An empty list of people is sent as "[]", not as an empty body, and the request still goes
    // out. uploadOnlineArc() treats its empty list differently, see emptyOnlineListSendsNothing().
    QTest::newRow("edit evaluation") << RequestCall([m] {
        m->updateActionItem(8, QStringLiteral("质量好"), {});
    }) << itemPath("updateActionItem")
                                     << keys({"actionId", "8", "descript", "质量好"}) << QByteArray("[]")
                                     << true;
    QTest::newRow("delete evaluation")
        << RequestCall([m] { m->deleteActionItem(8); }) << itemPath("deleteActionItem")
        << keys({"actionId", "8"}) << none << true;
}

// checkRequestRow() makes the row's call and compares the common columns; the token is checked
// here. A failed check inside that helper leaves just the helper, so the lines after it must cope
// with a request that did not arrive.
void TestSummaryRequests::requests()
{
    QFETCH(QString, path);
    QFETCH(bool, withToken);
    biztest::checkRequestRow(m_service);
    // value(0) gives a default request when none was recorded, where at(0) would stop the program.
    const orvtest::RecordedRequest sent = m_service.requestsTo(path).value(0);
    // Presence is compared before the text, so a missing token and a wrong one fail at different
    // lines.
    QCOMPARE(sent.hasHeader("proxyUserToken"), withToken);
    if (withToken)
        QCOMPARE(servicetest::headerText(sent, "proxyUserToken"), servicetest::kToken);
}

// With nothing to attach the manager makes no request at all, rather than one with "[]" as its
// body.
void TestSummaryRequests::emptyOnlineListSendsNothing()
{
    manager()->uploadOnlineArc(31, {});
    // The wait has to come before the look at the service: requests travel asynchronously, so
    // finding none right after the call would prove nothing.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(itemPath("uploadOnlineArc")).isEmpty());
}

ORV_TEST_CLASS(TestSummaryRequests, "net");

#include "tst_summaryrequests.moc"
