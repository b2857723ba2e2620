/*
 * Reads record types from the replies in documents.json and compares what they hold with fixed
 * values, mainly where a number, date or text could be damaged on the way. Each lookup parses the
 * JSON again and hands one entry under "data" to a record's fromMap(). Single values go through a
 * table: fields_data() reads the records and stores actual and expected values as rows, and
 * fields() compares one row at a time. The other tests cover behaviour that spans several calls,
 * such as sorting after a second read, ids kept once, and a person map shared by contact groups.
 */
#include <core/cjsonhelper.h>
#include <core/records/activityrecords.h>
#include <core/records/documentrecords.h>
#include <core/records/recordmetatypes.h>
#include <support/testregistry.h>

#include <QFile>
#include <QtTest>

namespace {

// The file is opened and parsed on each call, so tests share no state and can change what they
// get. If it cannot be opened the result is an empty map, and the trouble shows up as failed
// comparisons.
QVariantMap data()
{
    QFile file(orvtest::dataPath(QStringLiteral("records/documents.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVariantMap reply;
    CJsonHelper::parseJson(reply, file.readAll());
    return reply.value(QStringLiteral("data")).toMap();
}

// A key that is absent or does not hold an object gives an empty map, because toMap() on such a
// QVariant returns one.
QVariantMap fixture(const char *key)
{
    return data().value(QLatin1String(key)).toMap();
}

// T cannot be deduced from the argument, so callers name it. It needs a default constructor and a
// fromMap() callable with the map alone; TeamRelationData, which also takes the person map, cannot
// be read this way.
template <typename T>
T read(const char *key)
{
    T record;
    record.fromMap(fixture(key));
    return record;
}

// The result is in local time, but QDateTime compares instants, so the rows that use it hold in
// any time zone.
QDateTime fromMillis(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms);
}

// This is the first whole number a double cannot hold. Passing through a double would turn it into
// 9007199254740992, and the comparison would fail.
const qint64 kBig = Q_INT64_C(9007199254740993); // 2^53 + 1
// Above the signed 32-bit limit of 2147483647: cut to an int it would become -1073741824.
const qint64 kThreeGiB = Q_INT64_C(3221225472);

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name, so each such pair must be renamed together.
class TestDocumentRecords : public QObject
{
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void folderReadsChildrenFlat();
    void statusLists();
    void privilegeItemsByPid();
    void childIds_data();
    void childIds();
    void behaviourListKeepsIdsOnce();
    void contactGroups();
    void metaTypes();
};

// The records are read while the table is built, so each row holds finished values. Columns of
// type QVariant let ids, dates, texts and flags share one table.
void TestDocumentRecords::fields_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");

    const auto d = read<DocumentRecord>("document");
    QTest::newRow("document id above 2^53") << QVariant(d.id) << QVariant(kBig);
    QTest::newRow("document size 3 GiB") << QVariant(d.asize) << QVariant(kThreeGiB);
    QTest::newRow("document createDate ms")
        << QVariant(d.createDate) << QVariant(fromMillis(Q_INT64_C(1557477000000)));
    // 08:30 at +08:00 is 00:30 UTC, while 1557477000000 in the createDate row is 08:30 UTC. The
    // two dates are eight hours apart, so mixing them up is noticed.
    QTest::newRow("document shareDate ISO") << QVariant(
        d.shareDate) << QVariant(QDateTime(QDate(2019, 5, 10), QTime(8, 30), Qt::OffsetFromUTC, 8 * 3600));
    // 9007199254740991 is 2^53 - 1 and would survive a double; the taskId in the next row is 2^53
    // + 5 and would not.
    QTest::newRow("document parentId") << QVariant(d.parentId) << QVariant(Q_INT64_C(9007199254740991));
    QTest::newRow("document taskId") << QVariant(d.taskId) << QVariant(Q_INT64_C(9007199254740997));
    QTest::newRow("document orgCorporationId narrowed") << QVariant(d.orgCorporationId) << QVariant(2);
    QTest::newRow("document swfSpaceId narrowed") << QVariant(d.swfSpaceId) << QVariant(-1);
    // Here description is a number and unreadable text ends as 0. FileAuditRecord has a field of
    // the same name that is compared as text, so the two cannot be handled alike.
    QTest::newRow("document description not a number") << QVariant(d.description) << QVariant(0);
    QTest::newRow("document exists missing") << QVariant(d.exists) << QVariant(false);
    QTest::newRow("document definedPriv missing") << QVariant(d.definedPriv) << QVariant(false);
    // Belongs with the "ownerName kept" row below: the substitute "A" has to appear here, while
    // "B" in documentOwned must not be overwritten by a fallback.
    QTest::newRow("document ownerName falls back") << QVariant(d.ownerName) << QVariant(QStringLiteral("A"));
    QTest::newRow("document authorityType") << QVariant(d.authorityType) << QVariant(1);

    const auto o = read<DocumentRecord>("documentOwned");
    QTest::newRow("document ownerName kept") << QVariant(o.ownerName) << QVariant(QStringLiteral("B"));
    QTest::newRow("document exists") << QVariant(o.exists) << QVariant(true);
    QTest::newRow("document description number") << QVariant(o.description) << QVariant(7);
    QTest::newRow("document small size") << QVariant(o.asize) << QVariant(Q_INT64_C(1024));
    // A missing date has to be a null QDateTime. Converting a missing number as 0 milliseconds
    // would give a valid date in 1970 instead.
    QTest::newRow("document missing date") << QVariant(o.createDate.isNull()) << QVariant(true);

    const auto a = read<FileAuditRecord>("audit");
    QTest::newRow("audit taskId") << QVariant(a.taskId) << QVariant(kBig);
    QTest::newRow("audit fileSize 3 GiB") << QVariant(a.fileSize) << QVariant(kThreeGiB);
    QTest::newRow("audit createDate")
        << QVariant(a.createDate) << QVariant(fromMillis(Q_INT64_C(1557477000000)));
    QTest::newRow("audit auditDate") << QVariant(
        a.auditDate) << QVariant(QDateTime(QDate(2019, 5, 11), QTime(10, 0), Qt::OffsetFromUTC, 8 * 3600));
    QTest::newRow("audit description") << QVariant(a.description) << QVariant(QStringLiteral("ok"));

    const auto l = read<ShareLinkRecord>("shareLink");
    // These are the digits of kBig, but a share link holds arcId as text, whereas
    // DocumentVersionRecord holds it as a number.
    QTest::newRow("share arcId as text") << QVariant(l.arcId) << QVariant(QStringLiteral("9007199254740993"));
    QTest::newRow("share resource as text") << QVariant(l.resource) << QVariant(QStringLiteral("12"));
    QTest::newRow("share size 3 GiB") << QVariant(l.size) << QVariant(kThreeGiB);
    QTest::newRow("share pas") << QVariant(l.pas) << QVariant(QStringLiteral("ab12"));
    QTest::newRow("share isPas") << QVariant(l.isPas) << QVariant(1);

    const auto v = read<DocumentVersionRecord>("version");
    QTest::newRow("version arcId") << QVariant(v.arcId) << QVariant(kBig);
    QTest::newRow("version fileSize 3 GiB") << QVariant(v.fileSize) << QVariant(kThreeGiB);
    QTest::newRow("version number") << QVariant(v.version) << QVariant(2);

    const auto b = read<BehSummaryBean>("behaviour");
    QTest::newRow("activity id") << QVariant(b.id) << QVariant(kBig);
    QTest::newRow("activity misspelt acrId") << QVariant(b.acrId) << QVariant(Q_INT64_C(9007199254740997));
    // This row and the next expect the same milliseconds in two forms, once as the untouched
    // digits and once as a date.
    QTest::newRow("activity createTimeText")
        << QVariant(b.createTimeText) << QVariant(QStringLiteral("1557477000000"));
    QTest::newRow("activity createTime")
        << QVariant(b.createTime) << QVariant(fromMillis(Q_INT64_C(1557477000000)));
    QTest::newRow("activity postResourceId text")
        << QVariant(b.postResourceId) << QVariant(QStringLiteral("123"));
    QTest::newRow("activity tCategory") << QVariant(b.tCategory) << QVariant(5);
    // The rows below use value(), which returns a default entry past the end of the list. A list
    // that is too short therefore fails as a comparison and does not stop the program while the
    // table is being built.
    QTest::newRow("activity resources with non-object") << QVariant(b.postResourceList.size()) << QVariant(3);
    QTest::newRow("activity resource ten-digit key text")
        << QVariant(b.postResourceList.value(0).id) << QVariant(Q_INT64_C(1234567890));
    QTest::newRow("activity resource long key")
        << QVariant(b.postResourceList.value(1).id) << QVariant(Q_INT64_C(9007199254740999));
    QTest::newRow("activity resource without value")
        << QVariant(b.postResourceList.value(1).name) << QVariant(QString());
    // An id of 0 could also come from a default entry, so this row relies on the size of 3 checked
    // above to show that the third entry exists.
    QTest::newRow("activity resource from number id")
        << QVariant(b.postResourceList.value(2).id) << QVariant(Q_INT64_C(0));

    const auto f = read<FriendRequestRecord>("friendRequest");
    QTest::newRow("friend fromId") << QVariant(f.fromId) << QVariant(kBig);
    QTest::newRow("friend fromPicon") << QVariant(f.fromPicon) << QVariant(QStringLiteral("http://p/a.png"));
    QTest::newRow("friend sendTime text")
        << QVariant(f.sendTime) << QVariant(QStringLiteral("2019-05-10 08:30"));

    const auto c = read<MyTaskCountBean>("taskCount");
    QTest::newRow("task counts") << QVariant(QList<QVariant> {c.totalNum, c.manageNum, c.participantNum})
                                 << QVariant(QList<QVariant> {9, 4, 5});

    // The same two fields can be filled from "memberId" and "memberName" or from "id" and "name",
    // each by its own reader. The member id arrives as text and needs 64 bits: 12345678901 is
    // beyond 2^32.
    IdNameItem member;
    member.fromMemberMap({{QStringLiteral("memberId"), QStringLiteral("12345678901")},
        {QStringLiteral("memberName"), QStringLiteral("甲")}});
    QTest::newRow("member item id") << QVariant(member.id) << QVariant(Q_INT64_C(12345678901));
    IdNameItem plain;
    plain.fromMap({{QStringLiteral("id"), 5}, {QStringLiteral("name"), QStringLiteral("乙")}});
    QTest::newRow("plain item name") << QVariant(plain.name) << QVariant(QStringLiteral("乙"));
}

// Runs once per row, so one wrong field fails under its own row name and the remaining rows are
// still checked.
void TestDocumentRecords::fields()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

void TestDocumentRecords::folderReadsChildrenFlat()
{
    const auto folder = read<DocumentFolderRecord>("folder");
    QCOMPARE(folder.record.id, Q_INT64_C(10));
    QCOMPARE(folder.subList.size(), 2);
    QCOMPARE(folder.subList.at(0).id, Q_INT64_C(11));
    QCOMPARE(folder.subList.at(1).id, Q_INT64_C(13));
    // 4294967296 is exactly 2^32, so a child size cut to 32 bits would read as 0.
    QCOMPARE(folder.subList.at(1).asize, Q_INT64_C(4294967296));

    // A plain document map is also valid folder input and has to leave subList empty.
    DocumentFolderRecord bare;
    bare.fromMap(fixture("documentOwned"));
    QVERIFY(bare.subList.isEmpty());
}

void TestDocumentRecords::statusLists()
{
    DocumentStatusData status;
    status.fromMap(fixture("status"));
    QCOMPARE(status.allPersonSize, 12);
    QCOMPARE(status.onlineSize, 3);
    // The service's total, not the number of rows.
    QCOMPARE(status.taskFiles.count, 10);
    // createDate is text here and compares character by character: "2019-10-01" comes before
    // "2019-10-1" because '0' is below '1', and "2019-5-9" goes last because '5' is above both '0'
    // and '1'.
    QStringList dates;
    for (const FileSourceRecord &file : status.taskFiles.list)
        dates << file.createDate;
    // Text order, not date order.
    QCOMPARE(dates, (QStringList {"2019-05-02", "2019-05-10", "2019-10-01", "2019-10-1", "2019-5-9"}));
    // Index 1 is the row dated 2019-05-10 after sorting, so the checks on it depend on the order
    // confirmed just above.
    const FileSourceRecord first = status.taskFiles.list.at(1);
    QCOMPARE(first.fileId, kBig);
    QCOMPARE(first.arcType, QStringLiteral("doc"));
    QCOMPARE(first.sourceId, 1);
    QCOMPARE(status.sharList.count, 1);
    QCOMPARE(status.sharList.list.size(), 1);
    QCOMPARE(status.sharList.list.at(0).ownerName, QStringLiteral("P"));
    QCOMPARE(status.behaviorList.size(), 2);
    QCOMPARE(status.behaviorList.at(1).id, Q_INT64_C(31));

    // The owner clears before reading again.
    status.clear();
    // The first read left a count of 10 and several rows, so the zero and the empty lists below
    // show that nothing survives clear().
    status.fromMap(fixture("statusBare"));
    QCOMPARE(status.allPersonSize, 1);
    QCOMPARE(status.taskFiles.count, 0);
    QVERIFY(status.taskFiles.list.isEmpty());
    QVERIFY(status.sharList.list.isEmpty());
    QVERIFY(status.behaviorList.isEmpty());
    status.clear();
    status.fromMap(fixture("statusEmptyBehaviour"));
    QVERIFY(status.behaviorList.isEmpty());

    // A later read sorts the records of earlier reads too.
    FileSourcePage page;
    page.fromMap(fixture("status").value(QStringLiteral("taskFiles")).toMap());
    // A page adds to its list but overwrites its count: five rows plus this one make 6, while
    // count becomes 1. "2000" lands first because its third character, '0', is below the '1' in
    // "2019".
    page.fromMap({{QStringLiteral("count"), 1},
        {QStringLiteral("list"),
            QVariantList {QVariantMap {{QStringLiteral("createDate"), QStringLiteral("2000")}}}}});
    QCOMPARE(page.count, 1);
    QCOMPARE(page.list.size(), 6);
    QCOMPARE(page.list.first().createDate, QStringLiteral("2000"));
}

void TestDocumentRecords::privilegeItemsByPid()
{
    auto p = read<ArcPrivilegeBean>("privilege");
    QCOMPARE(p.arcId, kBig);
    QCOMPARE(p.creatorId, QStringLiteral("12345678901"));
    QCOMPARE(p.privilegeItems.size(), 2);
    // The map is keyed by the 64-bit id. 9007199254740995 would become 9007199254740996 in a
    // double, and the lookup would then return a default item without this name.
    const ArcPrivilegeItem later = p.privilegeItems.value(Q_INT64_C(9007199254740995));
    QCOMPARE(later.pname, QStringLiteral("甲2"));
    QCOMPARE(later.canSee, false);
    QCOMPARE(later.readOnly, true);
    QCOMPARE(p.privilegeItems.value(52).readOnly, true);

    // Without "privilegeList" the items stay as they were.
    p.fromMap(fixture("privilegeBare"));
    // Reading into a used bean mixes old and new: id is replaced, creatorId falls back to empty,
    // but the two items of the earlier read remain.
    QCOMPARE(p.id, Q_INT64_C(51));
    QCOMPARE(p.creatorId, QString());
    QCOMPARE(p.privilegeItems.size(), 2);
}

// "ids" and "counted" are parallel lists and need equal lengths, since the test indexes both with
// the same i. "children" is the expected order of first insertion, not sorted order.
void TestDocumentRecords::childIds_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QList<bool>>("counted");
    QTest::addColumn<QList<qint64>>("children");
    QTest::addColumn<int>("childCount");
    QTest::newRow("new ids counted") << QList<qint64> {kBig, 2} << QList<bool> {true, true}
                                     << QList<qint64> {kBig, 2} << 2;
    // Only the first add of 3 has an effect. A repeat neither raises childCount, even when flagged
    // as counted, nor lowers it when not.
    QTest::newRow("repeat changes nothing")
        << QList<qint64> {3, 3, 3} << QList<bool> {true, true, false} << QList<qint64> {3} << 1;
    // Both ids become children, but only 4 is counted, so childCount may be smaller than the
    // children list.
    QTest::newRow("not counted") << QList<qint64> {5, 4} << QList<bool> {false, true} << QList<qint64> {5, 4}
                                 << 1;
}

// DocumentNode and ShareLinkNode go through the same calls and must give the same results, so a
// change to the child handling of one has to be made in the other.
void TestDocumentRecords::childIds()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QList<bool>, counted);
    QFETCH(QList<qint64>, children);
    QFETCH(int, childCount);

    DocumentNode node;
    node.record.id = 77;
    ShareLinkNode link;
    link.record.id = 78;
    for (int i = 0; i < ids.size(); ++i) {
        node.addChildId(ids.at(i), counted.at(i));
        link.addChildId(ids.at(i), counted.at(i));
    }
    QCOMPARE(node.children, children);
    QCOMPARE(node.childIdSet.size(), children.size());
    QCOMPARE(node.childCount, childCount);
    QCOMPARE(link.children, children);
    QCOMPARE(link.childIdSet.size(), children.size());
    QCOMPARE(link.childCount, childCount);

    // Set by hand first, so that the false checked below has to come from clearChildren().
    node.childrenLoaded = true;
    node.clearChildren();
    QCOMPARE(node.childrenLoaded, false);
    QCOMPARE(node.childCount, 0);
    QVERIFY(node.children.isEmpty());
    QVERIFY(node.childIdSet.isEmpty());
    QCOMPARE(node.record.id, Q_INT64_C(77));
    // On a ShareLinkNode clear() empties the child data but leaves the record, so id 78 is still
    // there afterwards.
    link.clear();
    QCOMPARE(link.childCount, 0);
    QVERIFY(link.children.isEmpty());
    QVERIFY(link.childIdSet.isEmpty());
    QCOMPARE(link.record.id, Q_INT64_C(78));
}

void TestDocumentRecords::behaviourListKeepsIdsOnce()
{
    BehSummaryList list;
    BehSummaryBean a, b, a2;
    a.id = 1;
    a.descript = QStringLiteral("old");
    b.id = 2;
    a2.id = 1;
    a2.descript = QStringLiteral("new");
    list.addOrReplace(a);
    list.addOrReplace(b);
    // The bean shares id 1 with the first one, so it takes over that place at index 0 and is not
    // appended after id 2.
    list.addOrReplace(a2);
    QCOMPARE(list.list.size(), 2);
    QCOMPARE(list.list.at(0).id, Q_INT64_C(1));
    QCOMPARE(list.list.at(0).descript, QStringLiteral("new"));
    QCOMPARE(list.list.at(1).id, Q_INT64_C(2));
    list.clear();
    QVERIFY(list.list.isEmpty());
    // The id set has to be emptied together with the list, or it would name ids that have no entry
    // any more.
    QVERIFY(list.idSet.isEmpty());
}

// The blocks run on one shared persons map and build on each other, so their order matters and the
// last size check counts what all four groups left behind.
void TestDocumentRecords::contactGroups()
{
    const QVariantList groups = data().value(QStringLiteral("contactGroups")).toList();
    // Also guards the at() calls below, which must not go past the end of the list.
    QCOMPARE(groups.size(), 4);
    QMap<qint64, PersonBean> persons;

    TeamRelationData colleagues;
    QVERIFY(colleagues.fromMap(groups.at(0).toMap(), persons));
    QCOMPARE(colleagues.teamId, kBig);
    QCOMPARE(colleagues.tname, QStringLiteral("同事"));
    QCOMPARE(colleagues.ttype, 2);
    QCOMPARE(colleagues.memberIds, (QList<qint64> {101, 102}));
    QCOMPARE(persons.size(), 2);
    // First occurrence kept, the later relation of the same person wins.
    QCOMPARE(persons.value(101).pname, QStringLiteral("李四"));
    QCOMPARE(persons.value(101).remarkName(), QStringLiteral("老李"));
    QCOMPARE(persons.value(101).displayName(), QStringLiteral("老李"));
    QCOMPARE(persons.value(101).contactGroupId, kBig);
    QCOMPARE(persons.value(102).remarkName(), QString());

    // "team" that is not an object: nothing read, the map untouched.
    TeamRelationData notObject;
    QVERIFY(!notObject.fromMap(groups.at(1).toMap(), persons));
    QVERIFY(notObject.memberIds.isEmpty());
    QVERIFY(!persons.contains(201));

    // A header without "ttype": persons still read with the previous group id.
    TeamRelationData incomplete;
    // Preset so that the fallback is visible: the header is refused and teamId stays 55, which the
    // persons then receive as their group.
    incomplete.teamId = 55;
    // A false result does not mean that nothing was stored. Here person 301 still enters the map,
    // unlike the case above where "team" is no object.
    QVERIFY(!incomplete.fromMap(groups.at(2).toMap(), persons));
    QCOMPARE(incomplete.teamId, Q_INT64_C(55));
    QCOMPARE(incomplete.tname, QString());
    QCOMPARE(persons.value(301).contactGroupId, Q_INT64_C(55));

    // A person already known from another group is replaced.
    TeamRelationData friends;
    QVERIFY(friends.fromMap(groups.at(3).toMap(), persons));
    QCOMPARE(persons.value(102).pname, QStringLiteral("王五新"));
    QCOMPARE(persons.value(102).contactGroupId, Q_INT64_C(8));
    // The three are 101, 102 and 301. Replacing 102 adds no entry, and 201 was never taken in.
    QCOMPARE(persons.size(), 3);
}

void TestDocumentRecords::metaTypes()
{
    // Called twice on purpose, since repeated registration has to do no harm.
    registerRecordMetaTypes();
    registerRecordMetaTypes();
    // Looks the types up by name, as Qt does for the arguments of queued connections; a name that
    // is not registered gives UnknownType.
    QVERIFY(QMetaType::type("BehSummaryBean") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("DocumentNode") != QMetaType::UnknownType);

    // Copies carry the whole value, as a queued signal would.
    auto bean = read<BehSummaryBean>("behaviour");
    const QVariant carried = QVariant::fromValue(bean);
    // The original is emptied after the QVariant was made, so the three resources found below must
    // belong to the carried copy.
    bean.postResourceList.clear();
    QCOMPARE(carried.value<BehSummaryBean>().postResourceList.size(), 3);
}

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc file has to be included after
// the class definition.
ORV_TEST_CLASS(TestDocumentRecords);
#include "tst_records_documents.moc"
