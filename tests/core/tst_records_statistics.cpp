// Statistics and member records read from replies as the service sends them,
// decoded through the same JSON helper as every reply.
#include <core/records/organisationrecords.h>
#include <core/records/statisticsrecords.h>
#include <tests/core/recordfixture.h>

#include <QtTest>

namespace {

// A time text without a zone: the service's wall time (UTC+8).
QDateTime serviceWallTime(int y, int mo, int d, int h, int mi)
{
    // A fixed offset keeps the result independent of the machine's zone. For example, 2019-05-10
    // 08:30 here is 00:30 UTC on the same day.
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::OffsetFromUTC, 8 * 3600);
}

} // namespace

// Most checks are table rows: readers_data() names a fixture file, a path into it, a probe that
// reads a record and picks values, and the expected result, and readers() runs one row at a time.
// Reading twice into the same object doesn't fit that pattern and has its own test.
class TestStatisticsRecords : public QObject
{
    Q_OBJECT
private slots:
    void readers_data();
    void readers();
    void outlineReadTwiceKeepsOnlySecondList();
};

// Each row gives four values in a fixed order: file name, slash path such as data/0 or
// data/list/0, probe, expected value. Inside RECORD_FIELD the record that was read is called r.
void TestStatisticsRecords::readers_data()
{
    // Qt Test needs the columns before the first row is added, so this call has to come first.
    orvtest::addRecordProbeColumns();

    const qint64 big = 9007199254740993LL; // above 2^53: a double would lose it

    // Evaluations.
    const QString assess = QStringLiteral("assess_list.json");
    QTest::newRow("assess id exact") << assess << "data/0" << RECORD_FIELD(MemberAssessBean, r.id)
                                     << QVariant(big);
    // The extra parentheses around the list are required: braces don't protect commas from the
    // preprocessor, which would otherwise split the list into several macro arguments.
    QTest::newRow("assess persons exact")
        << assess << "data/0"
        << RECORD_FIELD(MemberAssessBean, (QVariantList {r.assessPersonEdId, r.assessPersonId, r.taskId}))
        << QVariant(QVariantList {qint64(9007199254740995LL), qint64(55), qint64(1234567890123LL)});
    QTest::newRow("assess scores") << assess << "data/0"
                                   << RECORD_FIELD(MemberAssessBean,
                                          (QVariantList {
                                              r.efficiency, r.ability, r.performance, r.assessState}))
                                   << QVariant(QVariantList {4, 5, 3, 1});
    // 3000000000 is above 2147483647, so a signed 32-bit field could not hold it.
    QTest::newRow("assess company id beyond 32 bits")
        << assess << "data/0" << RECORD_FIELD(MemberAssessBean, r.orgCorporationId)
        << QVariant(qint64(3000000000LL));
    // Milliseconds since the epoch name an instant by themselves, so no zone is applied. This one
    // is 2019-05-10 08:30 UTC.
    QTest::newRow("assess time from milliseconds")
        << assess << "data/0" << RECORD_FIELD(MemberAssessBean, r.createTime)
        << QVariant(QDateTime::fromMSecsSinceEpoch(1557477000000LL));
    QTest::newRow("assess texts") << assess << "data/0"
                                  << RECORD_FIELD(MemberAssessBean,
                                         (QStringList {r.assessContent, r.assessLable, r.taskTitle, r.pName}))
                                  << QVariant(QStringList {QStringLiteral("按时完成，质量好"),
                                         QStringLiteral("靠谱"), QStringLiteral("官网改版"),
                                         QStringLiteral("李四")});
    // A text time depends on the assumed zone: 08:30 at UTC+8 is 00:30 UTC, eight hours before the
    // instant in the row above for data/0.
    QTest::newRow("assess time from text")
        << assess << "data/2" << RECORD_FIELD(MemberAssessBean, r.createTime)
        << QVariant(serviceWallTime(2019, 5, 10, 8, 30));
    // isNull() is stricter than isEmpty(): an empty but non-null string would fail here, so the
    // row shows that no text at all was assigned.
    QTest::newRow("assessLable only under its wire spelling")
        << assess << "data/2" << RECORD_FIELD(MemberAssessBean, r.assessLable.isNull()) << QVariant(true);
    // Absent numbers must end up as 0 and not as leftover or random values, so callers can read
    // the fields without checking for the key.
    QTest::newRow("assess missing keys give zero")
        << assess << "data/2"
        << RECORD_FIELD(MemberAssessBean, (QVariantList {r.taskId, r.efficiency, r.orgCorporationId}))
        << QVariant(QVariantList {qint64(0), 0, qint64(0)});

    // Work-hour statistics: amounts keep the precision the service sent.
    const QString hours = QStringLiteral("workhour_stat.json");
    QTest::newRow("work hours ids exact")
        << hours << "data/0" << RECORD_FIELD(WorkHourStatBean, (QVariantList {r.resourceId, r.taskId}))
        << QVariant(QVariantList {big, qint64(1234567890123LL)});
    // The value is a sum of powers of two and therefore exact as a double. Passing it through text
    // with six significant digits would give 1.23457e+06 and fail.
    QTest::newRow("long hour sum exact")
        << hours << "data/0" << RECORD_FIELD(WorkHourStatBean, r.sumHaur) << QVariant(1234567.25);
    // The day sum fits the hour sum above at eight hours a day: 1234567.25 / 8 = 154320.90625.
    QTest::newRow("long day sum exact")
        << hours << "data/0" << RECORD_FIELD(WorkHourStatBean, r.sumDay) << QVariant(154320.90625);
    // Squeezed through a float, this would come back as about 0.33333334, so the row fails if
    // single precision is used anywhere on the way.
    QTest::newRow("ratio in double precision")
        << hours << "data/0" << RECORD_FIELD(WorkHourStatBean, r.ratio) << QVariant(0.3333333333333333);
    // 12.5 hours / 8 = 1.5625 days. 0.1 has no exact binary form, but the same decimal gives the
    // same double on both sides, so equality still holds.
    QTest::newRow("overtime") << hours << "data/0"
                              << RECORD_FIELD(WorkHourStatBean,
                                     (QVariantList {r.overtimeHaur, r.overtimeDay, r.overtimeMonth}))
                              << QVariant(QVariantList {12.5, 1.5625, 0.1});
    // The amount may also arrive as a string and must convert to the same number as a JSON number
    // would.
    QTest::newRow("hours given as text")
        << hours << "data/1" << RECORD_FIELD(WorkHourStatBean, r.sumHaur) << QVariant(7.5);
    // Both zeros come from the same object that yields 7.5 for sumHaur above, so the record was
    // read and just these amounts were not found.
    QTest::newRow("misspelt key read as spelt, missing amounts zero")
        << hours << "data/1" << RECORD_FIELD(WorkHourStatBean, (QVariantList {r.sumDay, r.ratio}))
        << QVariant(QVariantList {0.0, 0.0});

    // Invitation links.
    const QString link = QStringLiteral("invitation_link.json");
    QTest::newRow("invitation ids exact")
        << link << "data"
        << RECORD_FIELD(InvitationLinkBean, (QVariantList {r.id, r.initiator, r.departmentId, r.creatorId}))
        << QVariant(QVariantList {big, qint64(9007199254740995LL), qint64(1234567890123LL), qint64(77)});
    // Mixes strings, a time and an int in one QVariantList, so a single row covers fields of
    // different types.
    QTest::newRow("invitation texts and date")
        << link << "data"
        << RECORD_FIELD(InvitationLinkBean,
               (QVariantList {r.url, r.initiatorName, r.teamName, r.createDate, r.isExpire}))
        << QVariant(QVariantList {QStringLiteral("https://orv.example.com/invite?code=a1b2c3"),
               QStringLiteral("张三"), QStringLiteral("北辰科技"), serviceWallTime(2019, 5, 10, 8, 30), 0});
    // An empty object must leave a usable record: id 0, empty url and a null date that callers can
    // test with isNull().
    QTest::newRow("invitation from empty object")
        << link << "none"
        << RECORD_FIELD(InvitationLinkBean, (QVariantList {r.id, r.url, r.createDate.isNull()}))
        << QVariant(QVariantList {qint64(0), QString(), true});

    // Attendance.
    const QString att = QStringLiteral("attendance_stat.json");
    QTest::newRow("attendance row") << att << "data/list/0"
                                    << RECORD_FIELD(AttendanceStatBean,
                                           (QVariantList {r.personName, r.deparName, r.describe, r.actualDay,
                                               r.minerDay, r.minerNum}))
                                    << QVariant(QVariantList {QStringLiteral("李四"),
                                           QStringLiteral("研发部"), QStringLiteral("迟到"), 21, 1, 2});
    // Both forms of time in one row. 1557478800000 is 09:00 UTC, or 17:00 at UTC+8, so this shift
    // runs from 9:00 to 17:00 on the service's clock.
    QTest::newRow("attendance times from text and milliseconds")
        << att << "data/list/0"
        << RECORD_FIELD(AttendanceStatBean, (QVariantList {r.workShift, r.closingTime}))
        << QVariant(QVariantList {
               serviceWallTime(2019, 5, 10, 9, 0), QDateTime::fromMSecsSinceEpoch(1557478800000LL)});
    // QString() compares equal to an empty string too, so this row accepts either; the null check
    // is made for workShift alone.
    QTest::newRow("deparName only under its wire spelling")
        << att << "data/list/1"
        << RECORD_FIELD(AttendanceStatBean, (QVariantList {r.deparName, r.workShift.isNull()}))
        << QVariant(QVariantList {QString(), true});

    // Departments (member groups) with their people.
    const QString dep = QStringLiteral("department_list.json");
    // RECORD_FIELD hands over just the record, but this reader also fills a map of persons owned
    // by the caller. The helper builds a probe that passes both to f. It captures f by value
    // because the probe runs later, when the parameter is long gone.
    auto group = [](std::function<QVariant(const MemberGroupBean &, const QMap<qint64, PersonBean> &)> f) {
        return RecordProbe([f](const QVariantMap &m) {
            MemberGroupBean g;
            QMap<qint64, PersonBean> persons;
            // With this entry in place, the rows below can tell adding to the map from replacing
            // it.
            persons.insert(1, PersonBean()); // the caller's people stay
            g.fromMap(m, persons);
            return f(g, persons);
        });
    };
    QTest::newRow("department ids exact")
        << dep << "data/0" << group([](const MemberGroupBean &g, const QMap<qint64, PersonBean> &) {
               return QVariantList {g.id, g.taskId, g.defaultType, g.creatorId, g.managerId};
           })
        << QVariant(QVariantList {big, qint64(1234567890123LL), qint64(1), qint64(9007199254740995LL),
               qint64(9007199254740997LL)});
    // The two dates catch a zone mix-up: the text 08:30 is service time, or 1557448200000 ms. Read
    // as UTC it would become 1557477000000, the same instant as createDate.
    QTest::newRow("department scalars")
        << dep << "data/0" << group([](const MemberGroupBean &g, const QMap<qint64, PersonBean> &) {
               return QVariantList {
                   g.name, g.managerName, g.counter, g.isSetSeeAuthority, g.createDate, g.updateDate};
           })
        << QVariant(QVariantList {QStringLiteral("研发部"), QStringLiteral("张三"), 3, 1,
               QDateTime::fromMSecsSinceEpoch(1557477000000LL), serviceWallTime(2019, 5, 10, 8, 30)});
    // The list mirrors the reply, so the person ending in 999 appears twice, and an entry that is
    // no object adds nothing.
    QTest::newRow("member list keeps a repeated person, skips a number")
        << dep << "data/0" << group([](const MemberGroupBean &g, const QMap<qint64, PersonBean> &) {
               return orvtest::idVariants(g.memberList);
           })
        << QVariant(orvtest::idVariants({9007199254740997LL, 9007199254740999LL, 9007199254740999LL}));
    // The map has one entry per id, so three list entries give two persons plus the one put in
    // beforehand. The name shows that the last occurrence overwrote the first.
    QTest::newRow("repeated person once in the caller's map, last read")
        << dep << "data/0" << group([](const MemberGroupBean &, const QMap<qint64, PersonBean> &p) {
               return QVariantList {orvtest::idVariants(p.keys()), p.value(9007199254740999LL).pname};
           })
        << QVariant(QVariantList {
               orvtest::idVariants({1, 9007199254740997LL, 9007199254740999LL}), QStringLiteral("李四")});
    // The map size of 1 is the person inserted by the helper: a department without members neither
    // adds to the caller's map nor empties it.
    QTest::newRow("department without members")
        << dep << "data/1" << group([](const MemberGroupBean &g, const QMap<qint64, PersonBean> &p) {
               return QVariantList {g.memberList.size(), p.size(), g.managerId, g.createDate.isNull()};
           })
        << QVariant(QVariantList {0, 1, qint64(0), true});

    // Project overview counters, nested.
    const QString outline = QStringLiteral("project_outline.json");
    QTest::newRow("outline counters")
        << outline << "data"
        << RECORD_FIELD(TaskOutlineBO,
               (QVariantList {r.count, r.doingNum, r.finishedNum, r.suspendedNum, r.taskNum, r.taskTeamNum,
                   r.date1, r.date2, r.content}))
        << QVariant(QVariantList {12, 5, 6, 1, 40, 3, QStringLiteral("2019-05-01"),
               QStringLiteral("2019-05-31"), QStringLiteral("全部")});
    // The size is turned into text so that it fits the same QStringList. value() returns an empty
    // record past the end, so a short list fails the comparison instead of asserting.
    QTest::newRow("outline children, non-objects skipped")
        << outline << "data"
        << RECORD_FIELD(TaskOutlineBO,
               (QStringList {r.outlineList.value(0).content, r.outlineList.value(1).content,
                   QString::number(r.outlineList.size())}))
        << QVariant(QStringList {QStringLiteral("研发部"), QStringLiteral("市场部"), QStringLiteral("2")});
    // Goes one level deeper to show that the reader calls itself for nested lists. The second
    // grandchild has a count of 3 but no children, which is where the nesting ends.
    QTest::newRow("outline grandchildren")
        << outline << "data"
        << RECORD_FIELD(TaskOutlineBO,
               (QVariantList {r.outlineList.value(0).outlineList.size(),
                   r.outlineList.value(0).outlineList.value(0).content,
                   r.outlineList.value(0).outlineList.value(1).count,
                   r.outlineList.value(0).outlineList.value(1).outlineList.size()}))
        << QVariant(QVariantList {2, QStringLiteral("前端组"), 3, 0});
}

// Qt Test calls this once per row of readers_data(); the shared helper fetches the current row and
// compares it.
void TestStatisticsRecords::readers()
{
    orvtest::checkRecordProbeRow();
}

// Reads two replies into the same object. A reader that appended to the list, or skipped absent
// keys, would leave data of the first reply mixed into the second.
void TestStatisticsRecords::outlineReadTwiceKeepsOnlySecondList()
{
    TaskOutlineBO outline;
    outline.fromMap(
        orvtest::recordFixtureAt(QStringLiteral("project_outline.json"), QStringLiteral("data")).toMap());
    QCOMPARE(outline.outlineList.size(), 2);
    outline.fromMap(
        orvtest::recordFixtureAt(QStringLiteral("project_outline_second.json"), QStringLiteral("data"))
            .toMap());
    // The count would be 3 if the second read were added to the two children already there.
    QCOMPARE(outline.outlineList.size(), 1);
    QCOMPARE(outline.outlineList.at(0).content, QStringLiteral("仅此一项"));
    // The first reply set doingNum to 5 and date1 to 2019-05-01, so 0 and empty show that the
    // second read resets them.
    QCOMPARE(outline.doingNum, 0);
    QVERIFY(outline.date1.isEmpty());

    // The page gets a count and ids first, so clear() has something to remove; count and list must
    // go together or a cleared page would still report entries.
    TaskBoPage page;
    page.count = 3;
    page.ids = {1, 2, 3};
    page.clear();
    QCOMPARE(page.count, 0);
    QVERIFY(page.ids.isEmpty());
}

// The .moc include that follows supplies the meta-object code for the Q_OBJECT class defined in
// this .cpp file.
ORV_TEST_CLASS(TestStatisticsRecords);
#include "tst_records_statistics.moc"
