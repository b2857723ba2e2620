// Message, file-assistant, office-check and document-tree records read from
// replies as the service sends them, decoded through the same JSON helper as
// every reply.
#include <core/records/documentrecords.h>
#include <core/records/messagerecords.h>
#include <tests/core/recordfixture.h>

#include <QtTest>

namespace {

// The path is relative to "data/". With the default empty path the callers get the whole data
// object. A value that is not an object becomes an empty map.
QVariantMap messageData(const QString &file, const QString &path = QString())
{
    return orvtest::recordFixtureAt(file, QStringLiteral("data/") + path).toMap();
}

// Follows list order, so comparing the result checks the order of the entries as well as their
// ids. The ids are wrapped as QVariant to match orvtest::idVariants().
QVariantList pageIds(const BehSummaryPage &page)
{
    QVariantList out;
    for (const BehSummaryBean &bean : page.entries.list)
        out << QVariant(bean.id);
    return out;
}

const qint64 kRoot = 9007199254740993LL; // above 2^53: a double would lose it
// As doubles, this id and kHome would both round to 9007199254740996, so the two nodes would
// collapse into one index entry.
const qint64 kDesign = 9007199254740995LL;
const qint64 kHome = 9007199254740997LL;
const qint64 kDetail = 9007199254740999LL;
// Fits a double but not 32 bits. It is also the smallest of these ids and therefore comes first in
// the sorted keys of a QMap.
const qint64 kNeeds = 1234567890123LL;

} // namespace

// The readers pair checks values after one read through a table. The remaining tests look at
// state: what merging, reading again, indexing or clearing does to records that already hold data.
class TestMessageRecords : public QObject
{
    Q_OBJECT
private slots:
    void readers_data();
    void readers();
    void pageMergeKeepsOrderAndReplaces();
    void emptyPageKeepsEntries();
    void documentTree();
    void documentTreeReadAgain();
    void documentTreeTwoIndexes();
    void clearIdsKeepsTextsAndTimes();
};

// Each row gives a fixture file, a path in it, an expression and the expected value. Inside
// RECORD_FIELD, r stands for the record of the named type. A braced list needs the extra
// parentheses around it, because the preprocessor would otherwise split it at its commas.
void TestMessageRecords::readers_data()
{
    orvtest::addRecordProbeColumns();

    // Pushed system messages.
    const QString push = QStringLiteral("push_messages.json");
    QTest::newRow("push scalars")
        << push << "data/sysMessageList/0"
        << RECORD_FIELD(PushMessageRecord,
               (QVariantList {r.type, r.desc, r.unreadNum, r.fromId, r.accId, r.businessType}))
        << QVariant(QVariantList {12, QStringLiteral("张三邀请你加入项目“官网改版”"), 3,
               qint64(9007199254740995LL), qint64(1234567890123LL), 2});
    // The same entry yields a non-zero accId in the row above, so the 0 shows that imAccountId is
    // not filled from it.
    QTest::newRow("push account id is never read from the wire")
        << push << "data/sysMessageList/0" << RECORD_FIELD(PushMessageRecord, r.imAccountId)
        << QVariant(qint64(0));
    QTest::newRow("push object data kept unchanged")
        << push << "data/sysMessageList/0" << RECORD_FIELD(PushMessageRecord, r.data)
        << orvtest::recordFixtureAt(push, QStringLiteral("data/sysMessageList/0/data"));
    // The row above takes its expected value from the same parsed fixture, so digits lost in
    // parsing would be lost on both sides and go unnoticed. Comparing with fixed text closes that
    // gap.
    QTest::newRow("push object data keeps a long id exact")
        << push << "data/sysMessageList/0"
        << RECORD_FIELD(PushMessageRecord, r.data.toMap().value(QStringLiteral("taskId")).toString())
        << QVariant(QStringLiteral("9007199254740993"));
    // "data" has no fixed shape: the entries used here hold an object, a list and plain text, and
    // the record has to pass each on as it came.
    QTest::newRow("push list data kept")
        << push << "data/sysMessageList/2" << RECORD_FIELD(PushMessageRecord, r.data.toList().size())
        << QVariant(2);
    QTest::newRow("push text data kept")
        << push << "data/sysMessageList/3" << RECORD_FIELD(PushMessageRecord, r.data)
        << QVariant(QStringLiteral("纯文本"));
    QTest::newRow("push missing keys give zero")
        << push << "data/sysMessageList/3"
        << RECORD_FIELD(
               PushMessageRecord, (QVariantList {r.desc, r.unreadNum, r.fromId, r.accId, r.businessType}))
        << QVariant(QVariantList {QString(), 0, qint64(0), qint64(0), 0});

    // Activity pages.
    const QString page = QStringLiteral("beh_summary_page.json");
    QTest::newRow("page: a repeated id keeps the first place, number skipped")
        << page << "data" << RECORD_FIELD(BehSummaryPage, pageIds(r))
        << QVariant(orvtest::idVariants({kRoot, 2}));
    // The merged entry sits where the id first appeared, but its text, resId and time come from
    // the later occurrence.
    QTest::newRow("page: a repeated id takes the later content")
        << page << "data"
        << RECORD_FIELD(BehSummaryPage,
               (QVariantList {r.entries.list.value(0).descript, r.entries.list.value(0).resId,
                   r.entries.list.value(0).createTime}))
        << QVariant(QVariantList {QStringLiteral("修改了任务"), qint64(9007199254740997LL),
               QDateTime::fromMSecsSinceEpoch(1557478800000LL)});
    // The count of 40 is far above the two entries kept, so it is read from the reply and not
    // derived from the list.
    QTest::newRow("page: resId of the last entry read, and count")
        << page << "data" << RECORD_FIELD(BehSummaryPage, (QVariantList {r.resId, r.count}))
        << QVariant(QVariantList {qint64(9007199254740997LL), 40});
    QTest::newRow("page without its list object")
        << page << "none"
        << RECORD_FIELD(BehSummaryPage, (QVariantList {r.count, r.entries.list.size(), r.resId}))
        << QVariant(QVariantList {0, 0, qint64(0)});

    // Received files: sizes beyond 32 bits stay exact.
    const QString files = QStringLiteral("received_files.json");
    // All five expected ids differ, so a field filled from the wrong key cannot pass.
    QTest::newRow("received file ids exact")
        << files << "data/list/0"
        << RECORD_FIELD(
               ReceivedFileRecord, (QVariantList {r.id, r.creatorId, r.arcId, r.receiveId, r.fileId}))
        << QVariant(QVariantList {kRoot, qint64(9007199254740995LL), kHome, kNeeds, kDetail});
    // One byte more than 5 GiB. Cut to 32 bits it would read as 1073741825.
    QTest::newRow("received file of 5 GiB")
        << files << "data/list/0" << RECORD_FIELD(ReceivedFileRecord, r.fileSize)
        << QVariant(qint64(5368709121LL));
    // The largest unsigned 32-bit value, which a signed int would turn into -1.
    QTest::newRow("received file of 4 GiB - 1")
        << files << "data/list/2" << RECORD_FIELD(ReceivedFileRecord, r.fileSize)
        << QVariant(qint64(4294967295LL));
    // The two dates are different instants: the first is 08:30 UTC in milliseconds, the second is
    // 08:30 at +08:00, which is 00:30 UTC.
    QTest::newRow("received file scalars and dates")
        << files << "data/list/0"
        << RECORD_FIELD(ReceivedFileRecord,
               (QVariantList {r.createDate, r.deleteFlag, r.readFlag, r.receiveDate, r.fileName, r.fileType,
                   r.leftTime, r.creatorName, r.receiverName}))
        << QVariant(QVariantList {QDateTime::fromMSecsSinceEpoch(1557477000000LL), 0, 1,
               QDateTime(QDate(2019, 5, 10), QTime(8, 30), Qt::OffsetFromUTC, 8 * 3600),
               QStringLiteral("设计稿-终版.psd"), 7, 6, QStringLiteral("张三"), QStringLiteral("李四")});
    // createDate is checked with isNull(), because a missing date must not turn into a valid one
    // at 0 milliseconds.
    QTest::newRow("received file missing keys")
        << files << "data/list/2"
        << RECORD_FIELD(ReceivedFileRecord,
               (QVariantList {r.creatorId, r.createDate.isNull(), r.fileType, r.creatorName}))
        << QVariant(QVariantList {qint64(0), true, 0, QString()});

    // Office check.
    QTest::newRow("office check")
        << QStringLiteral("office_check.json") << "data"
        << RECORD_FIELD(OfficeCheckResult,
               (QVariantList {r.fileId, r.fileName, r.oosUrl, r.description, r.operationType, r.outOfBounds}))
        << QVariant(QVariantList {kRoot, QStringLiteral("季度报告.docx"),
               QStringLiteral("https://office.example.com/wv/wordviewerframe.aspx?WOPISrc=abc"),
               QStringLiteral("可在线编辑"), QStringLiteral("edit"), true});
    // outOfBounds falls back to false when its key is absent; the row above expects true, so both
    // outcomes are covered.
    QTest::newRow("office check with missing keys")
        << QStringLiteral("office_check_empty.json") << "data"
        << RECORD_FIELD(OfficeCheckResult, (QVariantList {r.fileId, r.fileName, r.oosUrl, r.outOfBounds}))
        << QVariant(QVariantList {qint64(0), QStringLiteral("大文件.xlsx"), QString(), false});
}

// Works on the current table row and therefore needs the columns that readers_data() sets up
// through orvtest::addRecordProbeColumns().
void TestMessageRecords::readers()
{
    orvtest::checkRecordProbeRow();
}

void TestMessageRecords::pageMergeKeepsOrderAndReplaces()
{
    const QString file = QStringLiteral("beh_summary_pages_merge.json");
    BehSummaryPage page;
    page.fromMap(messageData(file, QStringLiteral("first")));
    BehSummaryPage other;
    other.fromMap(messageData(file, QStringLiteral("second")));
    // Checked before and after the merge: the page keeps its own resId of 30 when another page is
    // merged in.
    QCOMPARE(page.resId, qint64(30));

    page.merge(other);
    QCOMPARE(pageIds(page), orvtest::idVariants({2, 3, 1}));
    QCOMPARE(page.entries.list.at(0).descript, QStringLiteral("新"));
    // Three entries but a count of 5, so merging does not recompute count from the list.
    QCOMPARE(page.count, 5);
    QCOMPARE(page.resId, qint64(30));
    // The set has to match the three entries of the list; a replaced entry must not leave a second
    // id behind.
    QCOMPARE(page.entries.idSet.size(), 3);
}

// Reads twice into one page. The second reply replaces count, but with no entries to read it
// leaves the list and the resId of the earlier read. Whoever wants only the new reply has to start
// with a fresh page.
void TestMessageRecords::emptyPageKeepsEntries()
{
    BehSummaryPage page;
    page.fromMap(messageData(QStringLiteral("beh_summary_page.json")));
    page.fromMap(messageData(QStringLiteral("beh_summary_page_empty.json")));
    QCOMPARE(page.count, 7);
    QCOMPARE(pageIds(page), orvtest::idVariants({kRoot, 2}));
    QCOMPARE(page.resId, qint64(9007199254740997LL));
}

// A node holds the ids of its children, not the nodes themselves. Those are stored in the index
// passed to fromMap(), so a subtree is followed by looking up each id there.
void TestMessageRecords::documentTree()
{
    QMap<qint64, DocumentNode> index;
    DocumentNode root;
    root.fromMap(messageData(QStringLiteral("document_tree.json")), index);

    QCOMPARE(root.record.id, kRoot);
    QCOMPARE(root.record.title, QStringLiteral("项目文档"));
    // The list keeps the order of the reply: kDesign comes before kNeeds although its value is
    // larger.
    QCOMPARE(root.children, (QList<qint64> {kDesign, kNeeds}));
    QCOMPARE(root.childIdSet, (QSet<qint64> {kDesign, kNeeds}));
    // Two children were read, yet childCount is 0 and childrenLoaded is false. Reading a tree
    // fills children and childIdSet without touching these two.
    QCOMPARE(root.childCount, 0);
    QVERIFY(!root.childrenLoaded);

    // Every node but the root is in the index, to any depth.
    QCOMPARE(index.keys(), (QList<qint64> {kNeeds, kDesign, kHome, kDetail}));
    const DocumentNode design = index.value(kDesign);
    QCOMPARE(design.children, (QList<qint64> {kHome, kDetail}));
    QCOMPARE(design.record.parentId, kRoot);
    QCOMPARE(index.value(kHome).record.asize, qint64(5368709121LL));
    // 2147483648 is 2^31, the first size that no longer fits a signed 32-bit int.
    QCOMPARE(index.value(kDetail).record.asize, qint64(2147483648LL));
    QVERIFY(index.value(kDetail).children.isEmpty());
    QVERIFY(index.value(kNeeds).children.isEmpty());
    QCOMPARE(index.value(kNeeds).record.atype, 2);
}

void TestMessageRecords::documentTreeReadAgain()
{
    QMap<qint64, DocumentNode> index;
    DocumentNode root;
    root.fromMap(messageData(QStringLiteral("document_tree.json")), index);

    // Without "subList" the children stay.
    DocumentNode same = root;
    same.fromMap(QVariantMap {{QStringLiteral("id"), QStringLiteral("9007199254740993")}}, index);
    QCOMPARE(same.children, root.children);
    // The record part is read afresh, so a title missing from the map becomes empty, although the
    // children are kept.
    QCOMPARE(same.record.title, QString());

    // An empty "subList" empties the children but not the id set.
    DocumentNode emptied = root;
    emptied.fromMap(QVariantMap {{QStringLiteral("subList"), QVariantList()}}, index);
    QVERIFY(emptied.children.isEmpty());
    QCOMPARE(emptied.childIdSet, root.childIdSet);

    // A new reply replaces the children list; the id set only grows; an index
    // entry of a known id is replaced.
    root.fromMap(messageData(QStringLiteral("document_tree_second.json")), index);
    QCOMPARE(root.children, (QList<qint64> {kNeeds, 1234567890125LL}));
    // kDesign is no longer a child but stays in the set, which now has three ids for two children.
    // The set therefore cannot serve as the list of current children.
    QCOMPARE(root.childIdSet, (QSet<qint64> {kDesign, kNeeds, 1234567890125LL}));
    QCOMPARE(root.record.title, QStringLiteral("项目文档（改名）"));
    QCOMPARE(index.value(kNeeds).record.title, QStringLiteral("需求-v2.docx"));
    // The four nodes of the first reply plus 1234567890125. Nothing is removed, so kDesign and the
    // nodes below it can still be looked up after leaving the root.
    QCOMPARE(index.size(), 5);
}

void TestMessageRecords::documentTreeTwoIndexes()
{
    QMap<qint64, DocumentNode> first;
    QMap<qint64, DocumentNode> second;
    DocumentNode known;
    // The same node goes into both indexes beforehand, so the different titles found later come
    // from how fromMapIndexed() treats each index.
    known.record.id = kNeeds;
    known.record.title = QStringLiteral("已缓存");
    first.insert(kNeeds, known);
    second.insert(kNeeds, known);

    DocumentNode root;
    root.fromMapIndexed(messageData(QStringLiteral("document_tree.json")), first, second);

    // QMap returns its keys in ascending order, so kNeeds stands first whatever its place in the
    // reply.
    QCOMPARE(first.keys(), (QList<qint64> {kNeeds, kDesign, kHome, kDetail}));
    QCOMPARE(second.keys(), first.keys());
    QCOMPARE(first.value(kNeeds).record.title, QStringLiteral("需求.docx"));
    // An entry already in the second index is kept, while in the first it is replaced. Ids new to
    // the second index are still added, as the checks on kHome and kDesign show.
    QCOMPARE(second.value(kNeeds).record.title, QStringLiteral("已缓存"));
    QCOMPARE(second.value(kHome).record.asize, qint64(5368709121LL));
    QCOMPARE(second.value(kDesign).children, (QList<qint64> {kHome, kDetail}));
}

// The values are checked before clearing as well, so the zeros afterwards are known to come from
// clearIds(). 3000000000 also shows that orgCorporationId is wider than a signed 32-bit int in
// this record.
void TestMessageRecords::clearIdsKeepsTextsAndTimes()
{
    BehSummaryBean bean;
    bean.fromMap(messageData(QStringLiteral("beh_summary_entry.json")));
    QCOMPARE(bean.id, kRoot);
    QCOMPARE(bean.orgCorporationId, qint64(3000000000LL));
    QCOMPARE(bean.actionId, qint64(11));

    bean.clearIds();
    // clearIds() goes further than ids: types, categories and the read and delete flags are set to
    // 0 as well. A new numeric field of this kind belongs in this list too.
    const QVariantList numbers {bean.id, bean.belongToResId, bean.belongToResType, bean.resId, bean.resType,
        bean.orgCorporationId, bean.behType, bean.behCategory, bean.readFlag, bean.deleteFlag, bean.tCategory,
        bean.taskId, bean.childTaskId, bean.acrId, bean.summaryId, bean.itemId, bean.actionId};
    for (const QVariant &n : numbers)
        QCOMPARE(n.toLongLong(), qint64(0));
    QCOMPARE(bean.personName, QStringLiteral("张三"));
    QCOMPARE(bean.descript, QStringLiteral("指派了任务"));
    QCOMPARE(bean.createTime, QDateTime::fromMSecsSinceEpoch(1557477000000LL));
    QCOMPARE(bean.endTime, QDateTime::fromMSecsSinceEpoch(1557478800000LL));
    QCOMPARE(bean.ext1 + bean.ext2 + bean.ext3, QStringLiteral("e1e2e3"));
    // This id is text and survives, as do the number in equipmentType and the ids inside
    // postResourceList.
    QCOMPARE(bean.postResourceId, QStringLiteral("88"));
    QCOMPARE(bean.equipmentType, 2);
    QCOMPARE(bean.postResourceList.size(), 1);
    QCOMPARE(bean.postResourceList.at(0).id, kHome);
}

ORV_TEST_CLASS(TestMessageRecords);
#include "tst_records_message.moc"
