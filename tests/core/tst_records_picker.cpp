// Member-picker and may-I-enter records read from replies as the service
// sends them, decoded through the same JSON helper as every reply.
#include <core/records/pickerrecords.h>
#include <tests/core/recordfixture.h>

#include <QtTest>

#include <functional>

// The picker reply is read whole; its probes look into the filled record.
using PickerProbe = std::function<QVariant(const SelectableMembersData &)>;
// Lets the probe type travel through a test table column and QFETCH. The macro has to stand
// outside any namespace, which is why the alias above is global too.
Q_DECLARE_METATYPE(PickerProbe)

namespace {

// Returns the reply's data object, or an empty map if that value is not an object.
QVariantMap pickerReplyData(const QString &file)
{
    return orvtest::recordFixtureAt(file, QStringLiteral("data")).toMap();
}

} // namespace

// Covers one large picker reply, field by field, then what a second reply does to a record already
// filled, and last the flat go-into answer. The second reply's effect turns on the companys key:
// without it the record stays as it was, with an empty one the old content is dropped and the
// other parts are read.
class TestPickerRecords : public QObject
{
    Q_OBJECT
private slots:
    void membersData_data();
    void membersData();
    void replyWithoutCompanysKeepsData();
    void emptyCompanysClearsAndReadsTheRest();
    void goInto_data();
    void goInto();
};

// Each row holds a function instead of a value. The record is filled later, in membersData(), and
// the probe then picks out what the row compares.
void TestPickerRecords::membersData_data()
{
    QTest::addColumn<PickerProbe>("probe");
    QTest::addColumn<QVariant>("expected");

    const qint64 lisi = 9007199254740993LL; // above 2^53: a double would lose it
    // Builds a probe for one person in memberMap. The id and the inner function are captured by
    // value, since the probe runs after this function has returned. An id that is not in the map
    // yields a default person.
    auto member = [](qint64 id, std::function<QVariant(const SelectableMemberBean &)> f) {
        return PickerProbe([=](const SelectableMembersData &d) { return f(d.memberMap.value(id)); });
    };

    QTest::newRow("two companies, the broken one skipped")
        << PickerProbe([](const SelectableMembersData &d) { return QVariant(d.companies.size()); })
        << QVariant(1);
    QTest::newRow("company id exact")
        << PickerProbe([](const SelectableMembersData &d) { return QVariant(d.companies.value(0).id); })
        << QVariant(qint64(1234567890123LL));
    // Puts texts and a number into one list, with teamId as digits, so that a single row compares
    // all three.
    QTest::newRow("company texts") << PickerProbe([](const SelectableMembersData &d) {
        const DepartmentMembersBean c = d.companies.value(0);
        return QVariant(QStringList {c.name, c.pname, QString::number(c.teamId)});
    }) << QVariant(QStringList {QStringLiteral("北辰科技"), QStringLiteral("张三"), QStringLiteral("8801")});
    // Ids are compared as lists of QVariant, so their order counts as well as their values.
    QTest::newRow("misspelt depatmentList read, number skipped") << PickerProbe(
        [](const SelectableMembersData &d) {
            QVariantList ids;
            for (const SelectableDepartmentBean &dep : d.companies.value(0).departments)
                ids << QVariant(dep.id);
            return QVariant(ids);
        }) << QVariant(orvtest::idVariants({9007199254740995LL, 9007199254740997LL}));
    QTest::newRow("department members, string element skipped") << PickerProbe(
        [](const SelectableMembersData &d) {
            return QVariant(orvtest::idVariants(d.companies.value(0).departments.value(0).memberIds));
        }) << QVariant(orvtest::idVariants({lisi, 77}));
    // The departments hold ids only. The person's own record sits once in memberMap, however many
    // lists name the id.
    QTest::newRow("person of two departments listed in both") << PickerProbe(
        [](const SelectableMembersData &d) {
            return QVariant(orvtest::idVariants(d.companies.value(0).departments.value(1).memberIds));
        }) << QVariant(orvtest::idVariants({lisi}));
    QTest::newRow("memlist skips a number, keeps duplicates") << PickerProbe(
        [](const SelectableMembersData &d) {
            return QVariant(orvtest::idVariants(d.companies.value(0).memberIds));
        }) << QVariant(orvtest::idVariants({88, 88}));
    QTest::newRow("current members") << PickerProbe([](const SelectableMembersData &d) {
        return QVariant(orvtest::idVariants(d.currentMemberIds));
    }) << QVariant(orvtest::idVariants({lisi}));
    // The people come from different places in the reply: 77 from a department, 88 from the
    // company's own list, 99 from a contact team. The expected ids are ascending, so the test also
    // needs the map to give its keys in that order.
    QTest::newRow("each person once in the map") << PickerProbe([](const SelectableMembersData &d) {
        return QVariant(orvtest::idVariants(d.memberMap.keys()));
    }) << QVariant(orvtest::idVariants({77, 88, 99, lisi}));
    QTest::newRow("last occurrence wins: name")
        << member(lisi, [](const SelectableMemberBean &m) { return QVariant(m.name); })
        << QVariant(QStringLiteral("李四"));
    // Both fields are joined into one text, "主管/9", so they have to come from the same occurrence
    // of the person.
    QTest::newRow("last occurrence wins: occupation and type") << member(
        lisi, [](const SelectableMemberBean &m) {
            return QVariant(m.occupationName + QLatin1Char('/') + QString::number(m.type));
        }) << QVariant(QStringLiteral("主管/9"));
    QTest::newRow("picon long number exact")
        << member(lisi, [](const SelectableMemberBean &m) { return QVariant(m.picon); })
        << QVariant(qint64(1234567890123LL));
    QTest::newRow("picon digit text read as number")
        << member(88, [](const SelectableMemberBean &m) { return QVariant(m.picon); })
        << QVariant(qint64(314159));
    // picon is a number in the record, so a text that is not made of digits leaves 0.
    QTest::newRow("picon address gives 0")
        << member(77, [](const SelectableMemberBean &m) { return QVariant(m.picon); }) << QVariant(qint64(0));
    // Asks for a null text, which is stricter than an empty one.
    QTest::newRow("missing occupation is empty")
        << member(77, [](const SelectableMemberBean &m) { return QVariant(m.occupationName.isNull()); })
        << QVariant(true);
    QTest::newRow("contact teams: array element skipped")
        << PickerProbe([](const SelectableMembersData &d) { return QVariant(d.contactTeams.size()); })
        << QVariant(1);
    // The member count is not the length of memberIds: it is 3 here, while the next row finds the
    // single id 99.
    QTest::newRow("contact team header") << PickerProbe([](const SelectableMembersData &d) {
        const SelectableTeamBean t = d.contactTeams.value(0);
        return QVariantList {QVariant(t.teamId), t.teamName, t.ttype, t.members};
    }) << QVariant(QVariantList {QVariant(qint64(5000000000001LL)), QStringLiteral("常用联系人"), 2, 3});
    QTest::newRow("contact team persons, null skipped") << PickerProbe([](const SelectableMembersData &d) {
        return QVariant(orvtest::idVariants(d.contactTeams.value(0).memberIds));
    }) << QVariant(orvtest::idVariants({99}));
}

void TestPickerRecords::membersData()
{
    QFETCH(PickerProbe, probe);
    QFETCH(QVariant, expected);
    const QVariantMap data = pickerReplyData(QStringLiteral("picker.json"));
    // Stops a missing or unreadable fixture here, before the probes look into an empty record.
    QVERIFY(!data.isEmpty());
    SelectableMembersData record;
    record.fromMap(data);
    QCOMPARE(probe(record), expected);
}

void TestPickerRecords::replyWithoutCompanysKeepsData()
{
    SelectableMembersData record;
    record.fromMap(pickerReplyData(QStringLiteral("picker.json")));
    const int people = record.memberMap.size();
    // Without people from the first reply the later size check would compare 0 with 0 and prove
    // nothing.
    QVERIFY(people > 0);

    record.fromMap(pickerReplyData(QStringLiteral("picker_without_companys.json")));
    QCOMPARE(record.memberMap.size(), people);
    QCOMPARE(record.companies.size(), 1);
    // The ids are neither dropped nor added a second time by the second read.
    QCOMPARE(record.currentMemberIds, QList<qint64> {9007199254740993LL});
    QCOMPARE(record.contactTeams.value(0).teamName, QStringLiteral("常用联系人"));
}

// Counterpart of the test above: the key is present but its list is empty, so the record starts
// afresh.
void TestPickerRecords::emptyCompanysClearsAndReadsTheRest()
{
    SelectableMembersData record;
    record.fromMap(pickerReplyData(QStringLiteral("picker.json")));
    record.fromMap(pickerReplyData(QStringLiteral("picker_empty_companys.json")));
    QVERIFY(record.companies.isEmpty());
    QVERIFY(record.contactTeams.isEmpty());
    // Person 5 replaces the earlier current member and is not appended to that list.
    QCOMPARE(record.currentMemberIds, QList<qint64> {5});
    // The people of the first reply are gone from the map as well; only the one named by the
    // second reply remains.
    QCOMPARE(record.memberMap.keys(), QList<qint64> {5});
    QCOMPARE(record.memberMap.value(5).name, QStringLiteral("周八"));
}

void TestPickerRecords::goInto_data()
{
    QTest::addColumn<QString>("file");
    // The values follow the order of the list built in goInto(): taskId, state, parentId, ownerId,
    // ownerType, taskManager, teamManager, isGetInto, role. Change both together.
    QTest::addColumn<QVariantList>("expected");
    // The owner id 4000000000000000001 would end in 000 after a trip through a double, whose steps
    // are 512 wide at that size.
    QTest::newRow("full answer") << QStringLiteral("gointo.json")
                                 << QVariantList {qint64(9007199254740993LL), 1, qint64(1234567890123LL),
                                        qint64(4000000000000000001LL), 2, qint64(9007199254740999LL),
                                        qint64(12), 1, 3};
    // An empty file name stands for an empty map, so this row pins the zero that each field falls
    // back to.
    QTest::newRow("empty answer") << QString()
                                  << QVariantList {
                                         qint64(0), 0, qint64(0), qint64(0), 0, qint64(0), qint64(0), 0, 0};
}

void TestPickerRecords::goInto()
{
    QFETCH(QString, file);
    QFETCH(QVariantList, expected);
    GoIntoResult r;
    r.fromMap(file.isEmpty() ? QVariantMap() : pickerReplyData(file));
    const QVariantList actual {r.taskId, r.state, r.parentId, r.ownerId, r.ownerType, r.taskManager,
        r.teamManager, r.isGetInto, r.role};
    QCOMPARE(actual, expected);
}

ORV_TEST_CLASS(TestPickerRecords);
#include "tst_records_picker.moc"
