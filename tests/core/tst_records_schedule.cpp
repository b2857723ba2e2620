/*
 * Checks how schedule plans, their tasks and work shifts are read from a stored JSON reply, and
 * how a task is partly refilled or cleared. fields_data() reads the "plan" and "workShift" objects
 * and turns the values under test into rows of an actual and an expected QVariant, so fields()
 * needs just one comparison. The other two tests start from a task that already holds values,
 * because what must stay untouched matters there as much as what changes. Input comes through
 * fixture(), which parses the file anew on each call, so the tests share no state.
 */
#include <core/cjsonhelper.h>
#include <core/records/schedulerecords.h>
#include <support/testregistry.h>

#include <QFile>
#include <QtTest>

namespace {

// Returns the object stored under data.<key>. A file that can't be opened, a missing key or a
// value that is no object gives an empty map instead of an error, so such a problem shows up later
// as failed comparisons in the tests.
QVariantMap fixture(const char *key)
{
    QFile file(orvtest::dataPath(QStringLiteral("records/schedule.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVariantMap reply;
    CJsonHelper::parseJson(reply, file.readAll());
    return reply.value(QStringLiteral("data")).toMap().value(QLatin1String(key)).toMap();
}

// Joins the ids in list order without sorting or dropping repeats, so one text comparison checks
// order, duplicates and count together.
QString idText(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

QDateTime fromMillis(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms);
}

// A double can't hold this number and would round it to 9007199254740992, so a reader that goes
// through floating point fails the comparison.
const qint64 kBig = Q_INT64_C(9007199254740993); // 2^53 + 1
// Also odd and above 2^53: as a double it would become 9007199254741000, and the lookup of the
// task under this key would miss.
const qint64 kTaskId = Q_INT64_C(9007199254741001);

} // namespace

class TestScheduleRecords : public QObject
{
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void listRowReadsOnlyItsKeys();
    void clearEditable();
};

// The beans are read here, once, while the table is built. The rows keep QVariant copies of the
// values, so the local beans may go away before fields() runs.
void TestScheduleRecords::fields_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");

    ScheduleSummaryBo plan;
    plan.fromMap(fixture("plan"));
    // A reference into plan, so plan has to stay alive while the rows below are filled.
    const ScheduleSummaryBean &s = plan.summaryBean;
    QTest::newRow("plan id") << QVariant(s.id) << QVariant(kBig);
    QTest::newRow("plan startDate ms")
        << QVariant(s.startDate) << QVariant(fromMillis(Q_INT64_C(1557477000000)));
    // The expected time has a fixed offset instead of the machine's zone, so the row gives the
    // same result on any machine: 18:00 at UTC+8 is 10:00 UTC.
    QTest::newRow("plan endDate ISO") << QVariant(
        s.endDate) << QVariant(QDateTime(QDate(2019, 6, 30), QTime(18, 0), Qt::OffsetFromUTC, 8 * 3600));
    QTest::newRow("plan participant keeps repeats")
        << QVariant(idText(s.participant)) << QVariant(QStringLiteral("7,7,9007199254740997"));
    QTest::newRow("plan total and done not read") << QVariant(s.total + s.done) << QVariant(0);
    // Tasks are keyed by id, so a repeated id leaves one entry. The expected text has the keys in
    // ascending order, 3 before the large one.
    QTest::newRow("plan tasks: same id once, non-object skipped")
        << QVariant(idText(plan.items.keys())) << QVariant(QStringLiteral("3,9007199254741001"));
    QTest::newRow("plan members by id")
        << QVariant(idText(plan.members.keys())) << QVariant(QStringLiteral("21,22"));
    // The id 21 occurs more than once in the reply. The map keeps one entry for it, and personId 2
    // shows that the last one read replaced the earlier.
    QTest::newRow("plan later member wins")
        << QVariant(plan.members.value(21).personId) << QVariant(Q_INT64_C(2));

    // value() gives a default task if the id is absent, so a reader that loses the task makes the
    // rows below fail instead of crashing the table.
    const ScheduleItemBean t = plan.items.value(kTaskId);
    QTest::newRow("task later one wins") << QVariant(t.title) << QVariant(QStringLiteral("设计评审"));
    QTest::newRow("task resourceId") << QVariant(t.resourceId) << QVariant(kBig);
    QTest::newRow("task endDate blank ISO") << QVariant(
        t.endDate) << QVariant(QDateTime(QDate(2019, 5, 20), QTime(18, 0), Qt::OffsetFromUTC, 8 * 3600));
    QTest::newRow("task updateDate ms")
        << QVariant(t.updateDate) << QVariant(fromMillis(Q_INT64_C(1557477000000)));
    // Unlike the plan's list, which keeps 7 twice, a task's list holds each person once. The order
    // is not sorted: 42 comes before 8.
    QTest::newRow("task participant once, quotes removed")
        << QVariant(idText(t.participant)) << QVariant(QStringLiteral("9007199254740997,42,8"));
    // Every field a task shows or sends back, each from its own key (the
    // fixture gives each of them a value no other field has).
    QTest::newRow("task description") << QVariant(t.description) << QVariant(QStringLiteral("评审"));
    QTest::newRow("task status") << QVariant(t.status) << QVariant(2);
    QTest::newRow("task resourceType") << QVariant(t.resourceType) << QVariant(7);
    QTest::newRow("task orderNo") << QVariant(t.orderNo) << QVariant(4);
    QTest::newRow("task visibilityType") << QVariant(t.visibilityType) << QVariant(1);
    QTest::newRow("task tCategory") << QVariant(t.tCategory) << QVariant(6);
    QTest::newRow("task creatorId") << QVariant(t.creatorId) << QVariant(Q_INT64_C(5));
    QTest::newRow("task manager") << QVariant(t.manager) << QVariant(Q_INT64_C(9007199254740995));
    QTest::newRow("task managerName") << QVariant(t.managerName) << QVariant(QStringLiteral("王五"));
    QTest::newRow("task taskId") << QVariant(t.taskId) << QVariant(Q_INT64_C(9007199254740999));
    QTest::newRow("task startDate ms")
        << QVariant(t.startDate) << QVariant(fromMillis(Q_INT64_C(1557390600000)));
    QTest::newRow("task createDate ms")
        << QVariant(t.createDate) << QVariant(fromMillis(Q_INT64_C(1557304200000)));
    // 12345678902 is above 4294967295, the largest unsigned 32-bit number, so a team id cut to 32
    // bits would not match.
    QTest::newRow("task teamId 64-bit") << QVariant(t.teamId) << QVariant(Q_INT64_C(12345678902));
    QTest::newRow("task emergencyGrade") << QVariant(t.emergencyGrade) << QVariant(3);
    QTest::newRow("task members") << QVariant(t.memberList.size()) << QVariant(1);
    QTest::newRow("task member personId")
        << QVariant(t.memberList.value(0).personId) << QVariant(Q_INT64_C(9007199254740997));
    // The member's createDate is compared as a plain day, while the action's createDate further
    // down is a full point in time.
    QTest::newRow("task member createDate")
        << QVariant(t.memberList.value(0).createDate) << QVariant(QDate(2019, 5, 10));
    QTest::newRow("task actions") << QVariant(t.actionList.size()) << QVariant(1);
    const ActionBean a = t.actionList.value(0);
    QTest::newRow("action id") << QVariant(a.id) << QVariant(Q_INT64_C(1000000000002));
    QTest::newRow("action summaryId") << QVariant(a.summaryId) << QVariant(kBig);
    QTest::newRow("action itemId") << QVariant(a.itemId) << QVariant(kTaskId);
    QTest::newRow("action postResourceId text")
        << QVariant(a.postResourceId) << QVariant(QStringLiteral("77"));
    QTest::newRow("action createDate")
        << QVariant(a.createDate) << QVariant(fromMillis(Q_INT64_C(1557477000000)));
    QTest::newRow("task documents") << QVariant(t.arcList.size()) << QVariant(1);
    // 3 * 1024^3 = 3221225472 exceeds the signed 32-bit limit of 2147483647, so the size needs a
    // 64-bit field.
    QTest::newRow("task document size 3 GiB")
        << QVariant(t.arcList.value(0).asize) << QVariant(Q_INT64_C(3221225472));
    QTest::newRow("task project summary") << QVariant(t.taskBean.id) << QVariant(Q_INT64_C(9007199254740999));
    QTest::newRow("task plan") << QVariant(t.scheduleSummaryBean.title)
                               << QVariant(QStringLiteral("第一阶段"));

    // The key row above already proves that task 3 exists, so the zeros below come from a task
    // that was read without nested objects and not from a failed lookup.
    const ScheduleItemBean bare = plan.items.value(3);
    QTest::newRow("task without taskBean") << QVariant(bare.taskBean.id) << QVariant(Q_INT64_C(0));
    QTest::newRow("task without plan") << QVariant(bare.scheduleSummaryBean.id) << QVariant(Q_INT64_C(0));

    WorkShiftBean w;
    w.fromMap(fixture("workShift"));
    QTest::newRow("shift id") << QVariant(w.id) << QVariant(kBig);
    // 7.5 has an exact binary form, so plain equality works without a tolerance.
    QTest::newRow("shift haurNum") << QVariant(w.haurNum) << QVariant(7.5f);
    QTest::newRow("shift createDate") << QVariant(w.createDate) << QVariant(QDate(2019, 5, 10));
    QTest::newRow("shift updateDate ms")
        // 1557477000000 is 16:30 on that day at UTC+8: the service's day, which a
        // machine far behind UTC+8 still has as the day before.
        << QVariant(w.updateDate) << QVariant(QDate(2019, 5, 10));
    QTest::newRow("shift closingTime") << QVariant(
        w.closingTime) << QVariant(QDateTime(QDate(2019, 5, 10), QTime(18, 0), Qt::OffsetFromUTC, 8 * 3600));
    QTest::newRow("shift closingType") << QVariant(w.closingType) << QVariant(2);
}

// Runs once per row of fields_data(). The names given to QFETCH must match the column names there.
void TestScheduleRecords::fields()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

// A list row carries only part of a task. The fields set beforehand must survive fromListRow(),
// otherwise refreshing a row would wipe details loaded earlier.
void TestScheduleRecords::listRowReadsOnlyItsKeys()
{
    ScheduleItemBean t;
    t.description = QStringLiteral("kept");
    t.taskId = 99;
    // One member is enough to tell the outcomes apart: a cleared list would have size 0, an
    // appended one more than 1.
    t.memberList.append(ItemMemberBean());
    t.fromListRow(fixture("listRow"));
    QCOMPARE(t.id, Q_INT64_C(9007199254741003));
    QCOMPARE(t.creatorId, Q_INT64_C(42));
    QCOMPARE(t.manager, Q_INT64_C(42));
    QCOMPARE(t.managerName, QStringLiteral("甲"));
    QCOMPARE(t.startDate, QDateTime(QDate(2019, 5, 10), QTime(9, 0), Qt::OffsetFromUTC, 8 * 3600));
    QCOMPARE(t.endDate, fromMillis(Q_INT64_C(1557477000000)));
    QCOMPARE(t.orderNo, 4);
    QCOMPARE(t.status, 2);
    QCOMPARE(t.emergencyGrade, 2);
    QCOMPARE(t.title, QStringLiteral("行"));
    QCOMPARE(t.description, QStringLiteral("kept"));
    QCOMPARE(t.taskId, Q_INT64_C(99));
    QCOMPARE(t.memberList.size(), 1);
}

// Clears a filled task and checks both sides: the editable fields go back to their start values,
// while identity, manager and participants stay.
void TestScheduleRecords::clearEditable()
{
    ScheduleSummaryBo plan;
    plan.fromMap(fixture("plan"));
    // This is a copy, so clearing it leaves the task inside plan as it was.
    ScheduleItemBean t = plan.items.value(kTaskId);
    t.clearEditable();
    QCOMPARE(t.title, QString());
    QCOMPARE(t.description, QString());
    QVERIFY(t.startDate.isNull());
    QVERIFY(t.endDate.isNull());
    QCOMPARE(t.status, 0);
    // The grade goes back to 1 and not to 0 like status and visibilityType. The fixture gives 3, 2
    // and 1 for these three, so each assertion sees a real change.
    QCOMPARE(t.emergencyGrade, 1);
    QCOMPARE(t.visibilityType, 0);
    QCOMPARE(t.id, kTaskId);
    QCOMPARE(t.taskId, Q_INT64_C(9007199254740999));
    QCOMPARE(t.manager, Q_INT64_C(9007199254740995));
    // The three are 9007199254740997, 42 and 8, the same list that the participant row in
    // fields_data() expects.
    QCOMPARE(t.participant.size(), 3);
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the meta-object code would not be linked in.
ORV_TEST_CLASS(TestScheduleRecords);
#include "tst_records_schedule.moc"
