// The item-map interface: reachable from each manager that the pickers are
// handed, by cast and by name; the discussion-group rows followed by the
// company rows, end to end against the loopback service.
#include <support/service/servicefixture.h>

#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

// The rows pair two views of one manager: the plain QObject a picker would receive and the address
// of its IDataProvider part. The test has to get from the first to the second by Qt's run-time
// casts.
class TestDataProvider : public QObject
{
    Q_OBJECT

private slots:
    void reachableByCastAndName_data();
    void reachableByCastAndName();
};

void TestDataProvider::reachableByCastAndName_data()
{
    QTest::addColumn<QObject *>("manager");
    QTest::addColumn<void *>("provider");
    // The cast to IDataProvider comes before the cast to void. With several base classes that part
    // can lie at another address than the QObject, and casting the manager straight to void would
    // record the wrong one.
    QTest::newRow("users") << static_cast<QObject *>(CUserManager::instance())
                           << static_cast<void *>(static_cast<IDataProvider *>(CUserManager::instance()));
    QTest::newRow("companies") << static_cast<QObject *>(CTeamManager::instance())
                               << static_cast<void *>(static_cast<IDataProvider *>(CTeamManager::instance()));
    QTest::newRow("discussion groups")
        << static_cast<QObject *>(CChatGroupManager::instance())
        << static_cast<void *>(static_cast<IDataProvider *>(CChatGroupManager::instance()));
    QTest::newRow("projects") << static_cast<QObject *>(CProjectManager::instance())
                              << static_cast<void *>(
                                     static_cast<IDataProvider *>(CProjectManager::instance()));
}

void TestDataProvider::reachableByCastAndName()
{
    QFETCH(QObject *, manager);
    QFETCH(void *, provider);
    // Works for an interface that is not a QObject only if the manager lists it in Q_INTERFACES;
    // otherwise the cast gives null and the row fails.
    QCOMPARE(static_cast<void *>(qobject_cast<IDataProvider *>(manager)), provider);
    // The lookup by name returns an untyped pointer, which must already be adjusted to the
    // interface part, as the next user casts it without further correction.
    QCOMPARE(manager->qt_metacast("IDataProvider"), provider);
    QCOMPARE(qobject_cast<IDataProvider *>(static_cast<QObject *>(nullptr)),
        static_cast<IDataProvider *>(nullptr));
}

ORV_TEST_CLASS(TestDataProvider);

namespace {

const QString kGroupsPath = QStringLiteral("/tc/taskService/findMyTaskList");
const QString kTeamListPath = QStringLiteral("/tc/taskService/getMyCompanyList");
const QString kGroupDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");

} // namespace

// init() loads the companies into CTeamManager and then the groups into CChatGroupManager, so
// every test starts with groups 10, 20 and 30 and companies 501, 502 and 503. The tests then read
// both through the group manager alone.
class TestChatGroupRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rowsOfGroupsThenCompanies();
    void fillItem();
    void lookups();
    void malformedListKeepsCache();
    void memberChangeAnnouncedAfterList();

private:
    void loadGroups();
    CChatGroupManager *groups() { return CChatGroupManager::instance(); }
    servicetest::ServiceFixture m_service;
};

// Both loads are awaited, because the tests read the caches directly. The rows and lookups cover
// companies as well as groups, so neither list may be missing.
void TestChatGroupRows::init()
{
    QVERIFY(m_service.start());
    m_service.answerFile(kTeamListPath, QStringLiteral("managers/team_list.json"));
    QSignalSpy teams(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    CTeamManager::instance()->GetProjects(0, 999);
    QVERIFY(teams.wait());
    loadGroups();
}

// One reload has to announce the list exactly once; the count after the wait catches a doubled
// signal.
void TestChatGroupRows::loadGroups()
{
    m_service.answerFile(kGroupsPath, QStringLiteral("managers/chat_groups.json"));
    QSignalSpy spy(groups(), &CChatGroupManager::signal_response_getchatgroups);
    groups()->reloadChatGroups();
    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 1);
}

void TestChatGroupRows::rowsOfGroupsThenCompanies()
{
    const auto request = m_service.requestsTo(kGroupsPath).at(0);
    QCOMPARE(servicetest::headerText(request, "start"), QStringLiteral("0"));
    QCOMPARE(servicetest::headerText(request, "pageSize"), QStringLiteral("999"));
    // The filter is sent as a JSON array holding the text "4", not the number 4.
    QCOMPARE(QJsonDocument::fromJson(request.body).array(), QJsonArray {QStringLiteral("4")});

    QVariantList rows;
    groups()->appendItems(rows);
    // Three groups and three companies. The list is passed in and appended to.
    QCOMPARE(rows.size(), 6);
    QList<qint64> ids;
    for (const QVariant &row : rows)
        ids.append(row.toMap().value(QStringLiteral("id")).toLongLong());
    QCOMPARE(ids.mid(0, 3), (QList<qint64> {10, 20, 30}));
    // The companies are sorted before the comparison, so their order among themselves is left
    // open; that they follow the groups is not.
    QList<qint64> companies = ids.mid(3);
    std::sort(companies.begin(), companies.end());
    QCOMPARE(companies, (QList<qint64> {501, 502, 503}));

    const QVariantMap first = rows.at(0).toMap();
    QCOMPARE(first.value(QStringLiteral("type")).toInt(), 0);
    QCOMPARE(first.value(QStringLiteral("title")).toString(), QStringLiteral("十群"));
    QCOMPARE(first.value(QStringLiteral("icon")).toString(),
        QStringLiteral(":/style/blue/contacts/chatgroup.png"));
    QCOMPARE(first.value(QStringLiteral("selectable")).toInt(), 1);
    // The line is a fixed label followed by the name of the person in charge. The second row shows
    // that the label stays when there is no name.
    QCOMPARE(first.value(QStringLiteral("info")).toString(), QStringLiteral("负责人:我自己"));
    QCOMPARE(rows.at(1).toMap().value(QStringLiteral("info")).toString(), QStringLiteral("负责人:"));
    QCOMPARE(rows.at(2).toMap().value(QStringLiteral("info")).toString(), QStringLiteral("负责人:王五"));
    // These keys have to be absent altogether, not merely empty.
    for (const char *key : {"items", "height", "iconid", "disredraw"})
        QVERIFY(!first.contains(QLatin1String(key)));
    // Any of the three companies may be in this place; the icon expected is the same for them.
    QCOMPARE(rows.at(3).toMap().value(QStringLiteral("icon")).toString(),
        QStringLiteral(":/style/blue/team/team32x32.png"));
}

// Unlike the rows of appendItems(), which carry the group's own id and type 0, a filled item
// carries the IM team id and type 1: group 20 becomes "7020". Keys that the manager does not set
// survive.
void TestChatGroupRows::fillItem()
{
    QVariantMap item {{QStringLiteral("keep"), 7}, {QStringLiteral("title"), QStringLiteral("旧")}};
    groups()->fillItem(20, item);
    QCOMPARE(item.value(QStringLiteral("id")).toString(), QStringLiteral("7020"));
    QCOMPARE(item.value(QStringLiteral("type")).toInt(), 1);
    QCOMPARE(item.value(QStringLiteral("title")).toString(), QStringLiteral("二十群"));
    QCOMPARE(
        item.value(QStringLiteral("icon")).toString(), QStringLiteral(":/style/blue/contacts/chatgroup.png"));
    QCOMPARE(item.value(QStringLiteral("keep")).toInt(), 7);
    // The map is used again on purpose: the values of group 20 have to be replaced, and "keep"
    // left as it was.
    groups()->fillItem(30, item);
    QCOMPARE(item.value(QStringLiteral("id")).toString(), QStringLiteral("7030"));
    QCOMPARE(item.value(QStringLiteral("keep")).toInt(), 7);

    QVariantMap company;
    // An id that belongs to no group is also looked up among the companies; 502 gives the IM team
    // id 1300.
    groups()->fillItem(502, company);
    QCOMPARE(company.value(QStringLiteral("id")).toString(), QStringLiteral("1300"));
    QCOMPARE(company.value(QStringLiteral("title")).toString(), QStringLiteral("柚子贸易"));
    QCOMPARE(
        company.value(QStringLiteral("icon")).toString(), QStringLiteral(":/style/blue/team/team32x32.png"));
    QVariantMap unknown;
    // An unknown id adds nothing to the map, not even empty values.
    groups()->fillItem(999, unknown);
    QVERIFY(unknown.isEmpty());
}

void TestChatGroupRows::lookups()
{
    QCOMPARE(groups()->chatGroupMap().keys(), (QList<qint64> {10, 20, 30}));
    TaskBo record;
    // 11 is found although it is not a key of chatGroupMap(), so this lookup reaches further than
    // the map does.
    QVERIFY(groups()->chatGroupById(11, record));
    QVERIFY(groups()->groupByImTeamId(7020, record));
    QCOMPARE(record.summaryBean.id, Q_INT64_C(20));
    // The lookup by IM team id covers companies too: 1200 leads to company 501, as 7020 leads to
    // group 20.
    QVERIFY(groups()->groupByImTeamId(1200, record));
    QCOMPARE(record.summaryBean.id, Q_INT64_C(501));
    QVERIFY(!groups()->groupByImTeamId(4242, record));
    QCOMPARE(groups()->companyMap().size(), 3);
}

// The reply is valid JSON but not a usable list. It must neither be announced nor empty the cache
// filled by init().
void TestChatGroupRows::malformedListKeepsCache()
{
    m_service.answer(kGroupsPath, "[]");
    QSignalSpy spy(groups(), &CChatGroupManager::signal_response_getchatgroups);
    // Watches the web service's signal, one step before the manager's. Once it has fired the reply
    // has been delivered, so a silent manager means a rejected list and not a slow one.
    servicetest::ReplyWatcher reply(&CWebService::signal_response_getchatgroups);
    groups()->reloadChatGroups();
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(groups()->chatGroupMap().size(), 3);
}

// A member change is remembered as a pending group id and announced after the next group list. The
// detail reply gives the first "list", the first reload gives "list" and then "add 20" and clears
// the id, and the second reload gives a plain "list".
void TestChatGroupRows::memberChangeAnnouncedAfterList()
{
    m_service.answer(kGroupDetailPath, "{}");
    QStringList seen;
    connect(groups(), &CChatGroupManager::signal_response_getchatgroups, this,
        [&seen] { seen << QStringLiteral("list"); });
    connect(groups(), &CChatGroupManager::signal_response_addchatgroup, this,
        [&seen](qint64 id) { seen << QStringLiteral("add %1").arg(id); });
    groups()->refreshGroupMembers(QVariantMap {{QStringLiteral("taskId"), 20}, {QStringLiteral("type"), 4}});
    QCOMPARE(groups()->pendingGroupId(), Q_INT64_C(20));
    QCOMPARE(servicetest::headerText(m_service.requestsTo(kGroupDetailPath).at(0), "taskId"),
        QStringLiteral("20"));
    // The detail reply announces the changed cache too, but keeps the pending id.
    QSignalSpy detail(groups(), &CChatGroupManager::signal_response_gettlzdetail);
    QVERIFY(detail.wait());
    QCOMPARE(groups()->pendingGroupId(), Q_INT64_C(20));
    QSignalSpy spy(groups(), &CChatGroupManager::signal_response_getchatgroups);
    groups()->reloadChatGroups();
    QVERIFY(spy.wait());
    // The second reload shows that the pending id is used up: "add 20" must not come again.
    groups()->reloadChatGroups();
    QVERIFY(spy.wait());
    // The lambdas hold a reference to the local list, while their connections would last as long
    // as the test object. They have to go before this function returns, or a later signal would
    // write to a dead list.
    disconnect(groups(), nullptr, this, nullptr);
    QCOMPARE(seen,
        (QStringList {QStringLiteral("list"), QStringLiteral("list"), QStringLiteral("add 20"),
            QStringLiteral("list")}));
    QCOMPARE(groups()->pendingGroupId(), Q_INT64_C(0));
}

ORV_TEST_CLASS(TestChatGroupRows, "net");
#include "tst_idataprovider.moc"
