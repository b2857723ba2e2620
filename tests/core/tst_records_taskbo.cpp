/*
 * Tests the project tree record: its plain read, its read through a shared cache, its progress
 * read, and the questions it answers about members, admins and the manager's name. fromMap()
 * builds a nested tree, fromMapCached() also fills a map by id and completes sparse replies from
 * it, and readProgress() collects number pairs by id. Answers about the current user depend on a
 * global IUserDirectory, so tests that need one register a fake for their own duration. Input
 * comes from one stored reply, parsed again for each fixture() call.
 */
#include <core/cjsonhelper.h>
#include <core/records/iuserdirectory.h>
#include <core/records/taskbo.h>
#include <support/testregistry.h>

#include <QFile>
#include <QtTest>

namespace {

// An unreadable file, an unknown key or a value that is no object gives an empty map, which then
// fails in the test's comparisons.
QVariantMap fixture(const char *key)
{
    QFile file(orvtest::dataPath(QStringLiteral("records/taskbo.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVariantMap reply;
    CJsonHelper::parseJson(reply, file.readAll());
    return reply.value(QStringLiteral("data")).toMap().value(QLatin1String(key)).toMap();
}

QString idText(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// QSet has no defined order, so the ids are sorted first; otherwise the same set could give
// different texts from run to run.
QString setText(const QSet<qint64> &ids)
{
    QList<qint64> sorted = ids.values();
    std::sort(sorted.begin(), sorted.end());
    return idText(sorted);
}

// These odd ids above 2^53 can't pass through a double unchanged. 9007199254740995 and
// 9007199254740997 would even both become 9007199254740996, making the manager's id equal to the
// child's.
const qint64 kRoot = Q_INT64_C(9007199254740993);
const qint64 kChild = Q_INT64_C(9007199254740997);
const qint64 kGrandChild = Q_INT64_C(9007199254740999);
const qint64 kManager = Q_INT64_C(9007199254740995);

// A logged-in user and the persons the client knows.
class FakeDirectory : public IUserDirectory
{
public:
    // 0 stands for nobody logged in. Note that isCurrentUser(0) is then true, which the "nobody
    // logged in" row relies on.
    qint64 uid = 0;
    QMap<qint64, PersonBean> persons;

    qint64 currentUserId() const override { return uid; }
    bool isCurrentUser(qint64 personId) const override { return personId == uid; }
    // On a miss it returns false and leaves out untouched, so the caller must check the result
    // before using it. The unnamed flag has no effect here.
    bool personById(qint64 personId, PersonBean &out, bool) const override
    {
        if (!persons.contains(personId))
            return false;
        out = persons.value(personId);
        return true;
    }
};

// Registers a directory for the lifetime of one test.
class DirectoryScope
{
public:
    // Stores a plain pointer and takes no ownership. Declare the directory before the scope:
    // locals are destroyed in reverse order, so it is unregistered before it dies.
    explicit DirectoryScope(const IUserDirectory *directory) { IUserDirectory::setCurrent(directory); }
    // Resets to no directory and doesn't restore an earlier one, so scopes must not be nested. It
    // also runs when a failed check returns early from the test.
    ~DirectoryScope() { IUserDirectory::setCurrent(nullptr); }
};

} // namespace

class TestTaskBoRecord : public QObject
{
    Q_OBJECT
private slots:
    void readsTree();
    void summaryNotObject_data();
    void summaryNotObject();
    void cachedTree();
    void cachedCompletion_data();
    void cachedCompletion();
    void progress();
    void membership();
    void admins_data();
    void admins();
    void managerName();
};

// Reads a whole tree without a cache and checks each kind of nested part, down to the grandchild.
void TestTaskBoRecord::readsTree()
{
    TaskBo bo;
    bo.fromMap(fixture("tree"));
    QCOMPARE(bo.summaryBean.id, kRoot);
    QCOMPARE(bo.memberBeans.size(), 3);
    QCOMPARE(bo.arcSummaryBeans.size(), 1);
    QCOMPARE(bo.arcSummaryBeans.at(0).asize, Q_INT64_C(3221225472));
    QCOMPARE(bo.scheduleSummaryBoList.size(), 1);
    QCOMPARE(bo.scheduleSummaryBoList.at(0).items.value(602).title, QStringLiteral("任务"));
    // Non-objects are skipped; a child whose summary is no object stays empty.
    QCOMPARE(bo.subList.size(), 3);
    QCOMPARE(bo.subList.at(0).summaryBean.id, kChild);
    QCOMPARE(bo.subList.at(0).subList.size(), 1);
    QCOMPARE(bo.subList.at(0).subList.at(0).summaryBean.id, kGrandChild);
    QCOMPARE(bo.subList.at(1).summaryBean.id, Q_INT64_C(703));
    QCOMPARE(bo.subList.at(2).summaryBean.id, Q_INT64_C(0));
    // The reply does have children, but the plain read puts them into subList alone. childIds is
    // filled by the cached read, as cachedTree() shows.
    QVERIFY(bo.childIds.isEmpty());

    // Copies carry the whole tree.
    const TaskBo copy = bo;
    // Changing the original after the copy shows that the two share no children: the copy still
    // has its grandchild.
    bo.subList[0].subList.clear();
    QCOMPARE(copy.subList.at(0).subList.size(), 1);
}

void TestTaskBoRecord::summaryNotObject_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("missing") << QByteArray("noSummary");
    QTest::newRow("array") << QByteArray("arraySummary");
}

// A map without a summary object is rejected as a whole by the three readers: nothing is read into
// the record, the cache or the progress map.
void TestTaskBoRecord::summaryNotObject()
{
    QFETCH(QByteArray, key);
    const QVariantMap map = fixture(key.constData());
    TaskBo bo;
    // A title set beforehand shows the difference between leaving the summary alone and resetting
    // it.
    bo.summaryBean.title = QStringLiteral("before");
    bo.fromMap(map);
    QCOMPARE(bo.summaryBean.title, QStringLiteral("before"));
    QVERIFY(bo.memberBeans.isEmpty());
    QVERIFY(bo.subList.isEmpty());

    QMap<qint64, TaskBo> cache;
    TaskBo cached;
    cached.fromMapCached(map, cache);
    // Without a summary there is no id to store under; an entry with key 0 would mix up unrelated
    // records.
    QVERIFY(cache.isEmpty());
    QCOMPARE(cached.summaryBean.id, Q_INT64_C(0));

    QMap<qint64, QPair<int, int>> progress;
    TaskBo node;
    node.readProgress(map, progress);
    QVERIFY(progress.isEmpty());
}

// The cached read returns the tree in root and also stores each node that has a summary under its
// own id, so a descendant can be looked up directly.
void TestTaskBoRecord::cachedTree()
{
    QMap<qint64, TaskBo> cache;
    TaskBo root;
    root.fromMapCached(fixture("tree"), cache);
    // The root and every descendant. A child whose summary is no object stays
    // an empty entry of its parent and is not cached.
    QCOMPARE(idText(cache.keys()), idText({703, kRoot, kChild, kGrandChild}));
    // The 0 belongs to the child without a summary object: it counts as a child of the root
    // although the cache has no entry for it.
    QCOMPARE(setText(root.childIds), idText({0, 703, kChild}));
    QCOMPARE(setText(cache.value(kChild).childIds), idText({kGrandChild}));
    QVERIFY(cache.value(kGrandChild).childIds.isEmpty());
    // The cached entry is complete, with children and members, and not just a summary.
    QCOMPARE(cache.value(kRoot).subList.size(), 3);
    QCOMPARE(cache.value(kRoot).memberBeans.size(), 3);
    // Plans are not part of the cached read.
    QVERIFY(root.scheduleSummaryBoList.isEmpty());

    // Reading the same reply again gives the same tree, not a doubled one.
    root.fromMapCached(fixture("tree"), cache);
    QCOMPARE(root.subList.size(), 3);
    QCOMPARE(root.childIds.size(), 3);
    QCOMPARE(root.memberBeans.size(), 3);
}

// The first three rows use id 100, which the "detail" reply has put in the cache before; 200 is
// unknown there. The three texts are the ids expected after completion.
void TestTaskBoRecord::cachedCompletion_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("participant");
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("documents");
    QTest::newRow("list entry keeps cached parts") << QByteArray("listEntry") << Q_INT64_C(100) << "1,2"
                                                   << "11,12"
                                                   << "13";
    QTest::newRow("empty members taken from cache")
        << QByteArray("listEntryEmptyMembers") << Q_INT64_C(100) << "1,2"
        << "11,12"
        << "13";
    QTest::newRow("new parts replace cached ones")
        << QByteArray("listEntryNewMembers") << Q_INT64_C(100) << "3"
        << "14"
        << "15";
    QTest::newRow("not cached stays empty") << QByteArray("uncachedEmptyMembers") << Q_INT64_C(200) << ""
                                            << ""
                                            << "";
}

// Order matters: the detail is read first to fill the cache, then a sparser entry for the same
// project is read against it. Participants, members and documents absent from the entry are taken
// from the cache, while those it brings replace the cached ones.
void TestTaskBoRecord::cachedCompletion()
{
    QFETCH(QByteArray, key);
    QFETCH(qint64, id);
    QFETCH(QString, participant);
    QFETCH(QString, members);
    QFETCH(QString, documents);

    // A new cache for each row keeps the replaced parts of one row from leaking into the next.
    QMap<qint64, TaskBo> cache;
    TaskBo detail;
    detail.fromMapCached(fixture("detail"), cache);

    TaskBo entry;
    entry.fromMapCached(fixture(key.constData()), cache);
    QCOMPARE(entry.summaryBean.id, id);
    QList<qint64> memberIds, documentIds;
    for (const TaskMemberBean &m : entry.memberBeans)
        memberIds << m.id;
    for (const DocumentRecord &d : entry.arcSummaryBeans)
        documentIds << d.id;
    QCOMPARE(idText(entry.summaryBean.participant), participant);
    QCOMPARE(idText(memberIds), members);
    QCOMPARE(idText(documentIds), documents);
    // The cache holds the completed record; only those three parts come from it.
    QCOMPARE(cache.value(id).memberBeans.size(), entry.memberBeans.size());
    QCOMPARE(cache.value(id).summaryBean.title, entry.summaryBean.title);
}

// Collects a pair of numbers for each project of the tree into one flat map by id, without
// building the tree itself.
void TestTaskBoRecord::progress()
{
    QMap<qint64, QPair<int, int>> progress;
    // A zero pair for project 1 is there beforehand, so the result (2, 3) shows that existing
    // entries are overwritten.
    progress.insert(1, qMakePair(0, 0));
    TaskBo root;
    root.readProgress(fixture("progress"), progress);
    QCOMPARE(progress.size(), 3);
    QCOMPARE(progress.value(1), qMakePair(2, 3));
    QCOMPARE(progress.value(4), qMakePair(5, 6));
    QCOMPARE(progress.value(7), qMakePair(8, 9));
    // Projects 4 and 7 did land in the map, yet root keeps no children; just its own summary is
    // filled.
    QVERIFY(root.subList.isEmpty());
    QCOMPARE(root.summaryBean.id, Q_INT64_C(1));
}

// Checks the lookups in both directions: from person to entry (41 gives 1002) and from entry to
// person (1003 gives 42), with 0 for no match.
void TestTaskBoRecord::membership()
{
    TaskBo bo;
    bo.fromMap(fixture("tree"));
    QCOMPARE(bo.managerId(), kManager);
    QVERIFY(bo.isTeamManager(21));
    QVERIFY(!bo.isTeamManager(22));
    QVERIFY(bo.isMember(41));
    QVERIFY(bo.isMember(kManager));
    QVERIFY(!bo.isMember(99));
    QCOMPARE(bo.memberEntryValue(41), Q_INT64_C(1002));
    QCOMPARE(bo.memberEntryValue(99), Q_INT64_C(0));
    QCOMPARE(bo.memberPersonId(1003), Q_INT64_C(42));
    QCOMPARE(bo.memberPersonId(99), Q_INT64_C(0));

    TaskBo empty;
    // On an empty record the manager is 0, and person 0 then passes as a member but neither as a
    // team manager nor as an admin.
    QVERIFY(!empty.isTeamManager(0));
    // The manager counts as a member even without an entry; 0 when unset.
    QVERIFY(empty.isMember(0));
    QVERIFY(!empty.isAdmin(0));
    empty.summaryBean.manager = 5;
    QVERIFY(empty.isMember(5));
    QVERIFY(!empty.isMember(0));
}

// hasAdminAmong() leaves out the current user: user 31 is an admin, but {31} gives false, while
// {31, 32} gives true because of 32. The same goes for the manager, whose id counts only when
// someone else is logged in.
void TestTaskBoRecord::admins_data()
{
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<bool>("hasAdminAmong");
    QTest::addColumn<bool>("currentAdmin");
    QTest::addColumn<bool>("currentManager");
    QTest::newRow("only self, an admin") << Q_INT64_C(31) << QList<qint64> {31} << false << true << false;
    QTest::newRow("empty list") << Q_INT64_C(31) << QList<qint64> {} << false << true << false;
    QTest::newRow("another admin") << Q_INT64_C(31) << QList<qint64> {31, 32} << true << true << false;
    QTest::newRow("team manager among others")
        << Q_INT64_C(5) << QList<qint64> {6, 21} << true << false << false;
    QTest::newRow("manager logged in") << kManager << QList<qint64> {kManager, 7} << false << true << true;
    QTest::newRow("manager listed by someone else")
        << Q_INT64_C(5) << QList<qint64> {kManager} << true << false << false;
    // With uid 0 the entry 0 is skipped as the current user, and 31 makes the result true. The
    // current user is then neither admin nor manager.
    QTest::newRow("nobody logged in") << Q_INT64_C(0) << QList<qint64> {0, 31} << true << false << false;
}

void TestTaskBoRecord::admins()
{
    QFETCH(qint64, uid);
    QFETCH(QList<qint64>, ids);
    QFETCH(bool, hasAdminAmong);
    QFETCH(bool, currentAdmin);
    QFETCH(bool, currentManager);

    TaskBo bo;
    bo.fromMap(fixture("tree"));
    FakeDirectory users;
    users.uid = uid;
    // Must come after users, and before the calls below that ask for the current user.
    const DirectoryScope scope(&users);
    QCOMPARE(bo.hasAdminAmong(ids), hasAdminAmong);
    QCOMPARE(bo.isCurrentUserAdmin(), currentAdmin);
    QCOMPARE(bo.isCurrentUserManager(), currentManager);
    // isAdmin() takes the person as an argument, so these four results are the same in every row,
    // whoever is logged in. An ordinary member such as 41 is no admin.
    QVERIFY(bo.isAdmin(31));
    QVERIFY(bo.isAdmin(21));
    QVERIFY(bo.isAdmin(kManager));
    QVERIFY(!bo.isAdmin(41));
}

// Walks through the sources of the name: the directory comes first, the member entry is the
// fallback, and an empty text is left if neither has one.
void TestTaskBoRecord::managerName()
{
    TaskBo bo;
    bo.fromMap(fixture("tree"));
    // No directory: the first member entry of relation type 1.
    QCOMPARE(bo.managerName(), QStringLiteral("乙"));

    FakeDirectory users;
    users.uid = 5;
    const DirectoryScope scope(&users);
    // A directory is registered now but doesn't know the manager, so the name still comes from the
    // member entry.
    QCOMPARE(bo.managerName(), QStringLiteral("乙"));
    PersonBean manager;
    manager.id = kManager;
    manager.pname = QStringLiteral("经理");
    manager.setRemarkName(QStringLiteral("老板"));
    // The scope holds a pointer to users, so a person added after registration is found at once.
    users.persons.insert(kManager, manager);
    // The remark name wins over pname when the directory knows the person and both are set.
    QCOMPARE(bo.managerName(), QStringLiteral("老板"));

    // The directory is still registered here, but a record without manager or members finds no
    // name in either place.
    TaskBo nobody;
    QCOMPARE(nobody.managerName(), QString());
}

// The .moc include after this line is required for the Q_OBJECT class, since it is defined in a
// .cpp file and not in a header.
ORV_TEST_CLASS(TestTaskBoRecord);
#include "tst_records_taskbo.moc"
