// CXsglManager against the loopback service: every request as sent (keys
// present only under their conditions, bodies exact, deal amounts with two
// decimals), the caches its read answers fill, what failed or malformed
// answers leave alone, the checked rows of the sales tables, and the signals
// of the change requests.
#include "businessfixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <data/business/cxsglmanager.h>
#include <support/testregistry.h>

using biztest::keys;
using biztest::RequestCall;
using servicetest::ReplyWatcher;

namespace {

const QString kListCustomer = QStringLiteral("/tc/saleService/listCustomer");
const QString kListTab = QStringLiteral("/tc/saleService/listTab");
const QString kListMember = QStringLiteral("/tc/saleService/listCustomerMember");
const QString kListCreator = QStringLiteral("/tc/saleService/listCustomerCreator");
const QString kListDepartment = QStringLiteral("/tc/saleService/listDepartment");
// The capital "L" at the start of the last part belongs to the path, unlike in its neighbours. The
// creator statistics path is written the same way, so neither may be adjusted to match the others.
const QString kListLabel = QStringLiteral("/tc/saleService/ListCustomerLabel");
const QString kApprovalRecord = QStringLiteral("/tc/saleService/listApprovalRecord");
const QString kCustomerInfo = QStringLiteral("/tc/saleService/getCustomerInfo");
const QString kSaleProcess = QStringLiteral("/tc/saleService/listSaleProcess");
const QString kAddCustomer = QStringLiteral("/tc/saleService/addCustomer");
const QString kInDiscs = QStringLiteral("/tc/saleService/inDiscs");
const QString kCallTag = QStringLiteral("/tc/saleService/editCustomerCallTag");
const QString kReadExcel = QStringLiteral("/tc/saleService/readExcelFile");

// Being odd as well, it cannot be held exactly by a double: a detour through one would give
// 9007199254740996, so any comparison with this id reveals the loss.
constexpr qint64 kCompany = 9007199254740995LL; // above 2^53

// Has to return the same object throughout, because the data functions store the pointer in
// lambdas that run later, after init().
CXsglManager *sales()
{
    return CXsglManager::instance();
}

// The shared item type has a neutral targetId. Here it holds the customer and is expected as
// "customerId" in the body.
SaleAssignItem allot(qint64 id, qint64 customer, qint64 member)
{
    SaleAssignItem item;
    item.id = id;
    item.targetId = customer;
    item.memberId = member;
    return item;
}

// Same type as in allot(), but targetId holds the department and is expected as "departmentId".
// The two requests also treat zeros differently: this one sends an id of 0 and drops a member of
// 0, while the assignment drops an id of 0.
SaleAssignItem manager(qint64 id, qint64 department, qint64 member)
{
    SaleAssignItem entry;
    entry.id = id;
    entry.targetId = department;
    entry.memberId = member;
    return entry;
}

// All fields but the two amounts are fixed, so the rows using it differ only in how amounts are
// written: 12.5 has to become "12.50" and 0 has to become "0.00".
SaleOrderBean order(double amount, double contractAmount)
{
    SaleOrderBean o;
    o.taskId = 7;
    o.customerId = 5;
    o.num = 2;
    o.amount = amount;
    o.contractAmount = contractAmount;
    o.level = QStringLiteral("A");
    o.remark = QStringLiteral("首单");
    return o;
}

SaleCustomerBean row(qint64 id, const QString &name)
{
    SaleCustomerBean customer;
    customer.id = id;
    customer.name = name;
    return customer;
}

// What a statistics page heard: the query, whether it came, the rows'
// names, the total and the failure's text.
struct Heard
{
    // Counts signals instead of noting that one came, so waiting for exactly 1 also shows that the
    // answer to one request was not announced before it was sent or more than once.
    int count = 0;
    QVariantMap query;
    bool ok = false;
    QString rows;
    int total = 0;
    QString message;
};
using Listen = std::function<void(Heard *h, QObject *context)>;

// The four statistics signals carry different row types. Each listener turns its rows into one
// text of names and passes it here, so a single test body can check them all. Everything but the
// count is overwritten by the latest signal.
void hear(Heard *h, const QVariant &query, bool ok, const QString &rows, int total, const QString &message)
{
    ++h->count;
    h->query = query.toMap();
    h->ok = ok;
    h->rows = rows;
    h->total = total;
    h->message = message;
}

// Names are joined as they are, for example "微信,<b>x</b>". An empty list gives an empty text,
// which is what a failed answer is expected to deliver.
QString channelNames(const QList<ChannelStatBean> &rows)
{
    QStringList names;
    for (const ChannelStatBean &row : rows)
        names.append(row.channelName);
    return names.join(QLatin1Char(','));
}

} // namespace

// Lets a Listen be stored in a QVariant, which QtTest needs for a data column. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Listen)

class TestXsglManager : public QObject
{
    Q_OBJECT
private slots:
    // Slots run in this order on one shared manager, with init() before each test and each data
    // row. A slot ending in _data only supplies rows.
    void init();
    void requests_data();
    void requests();
    void tokenOnEveryRequest();
    void customerPageIsOverwritten();
    void readFailuresChangeNothing();
    void malformedDataChangesNothing();
    void pendingApprovalCounts();
    void customerInfoCachedUnderRecordId();
    void roleAndPickerLists();
    void departmentsLabelsAndFollowUps();
    void checkedRows();
    void createAndEditReportServiceErrors();
    void actionSignalsCarryCompany();
    void excelImportAlwaysAnswers();
    void excelUploadProgressAndFailureNameTheSheet();
    void statisticsAnswersCarryTheirQuery_data();
    void statisticsAnswersCarryTheirQuery();

private:
    servicetest::ServiceFixture m_service;
};

void TestXsglManager::init()
{
    // The tests rely on empty caches after this call. malformedDataChangesNothing(), for instance,
    // expects no pending approvals although the test before it loaded 2 for company 7.
    QVERIFY(m_service.start());
}

// The rows pin down when a key is sent and when it is left out. A zero is dropped in some requests
// and sent in others, so the rule has to be read per request and not carried over from a
// neighbouring row.
void TestXsglManager::requests_data()
{
    biztest::addRequestColumns();
    auto *m = sales();
    const QByteArray none;

    // Invalid dates, zeros and empty texts all count as "not given" here, which leaves the company
    // as the only key.
    QTest::newRow("customer list, nothing optional")
        << RequestCall([m] { m->requestListCustomer(7, QDate(), QDate(), 0, 0, QString(), QString(), 0, 0); })
        << kListCustomer << keys({"taskId", "7"}) << none;
    // The start position 0 is sent this time because a page size of 20 comes with it; in the row
    // above both were 0 and both stayed away. Dates go out as midnight with the offset +0800.
    QTest::newRow("customer list, every key")
        << RequestCall([m] {
               m->requestListCustomer(kCompany, QDate(2019, 3, 7), QDate(2019, 12, 31), 0, 20,
                   QStringLiteral("L1"), QStringLiteral("王"), 3, 9007199254740993LL);
           })
        << kListCustomer
        << keys({"taskId", "9007199254740995", "startDate", "2019-03-07T00:00:00.000+0800", "endDate",
               "2019-12-31T00:00:00.000+0800", "start", "0", "pageSize", "20", "labelcode", "L1", "searchStr",
               "王", "state", "3", "memberId", "9007199254740993"})
        << none;
    QTest::newRow("role without code type")
        << RequestCall([m] { m->requestListTab(7, 0); }) << kListTab << keys({"taskId", "7"}) << none;
    QTest::newRow("role with code type") << RequestCall([m] { m->requestListTab(7, 2); }) << kListTab
                                         << keys({"taskId", "7", "codeType", "2"}) << none;
    // State 0 is sent here, whereas the customer list drops it. The empty search name is still
    // left out.
    QTest::newRow("responsible persons, state always")
        << RequestCall([m] { m->requestListCustomerMember(7, 0, QString()); }) << kListMember
        << keys({"taskId", "7", "state", "0"}) << none;
    QTest::newRow("customer creators by type url")
        << RequestCall([m] { m->requestListCustomerCreator(7, QStringLiteral("李")); }) << kListCreator
        << keys({"taskId", "7", "name", "李"}) << none;
    QTest::newRow("departments") << RequestCall([m] { m->requestListDepartment(7, 1); }) << kListDepartment
                                 << keys({"taskId", "7", "isGetMemberList", "1"}) << none;
    QTest::newRow("labels") << RequestCall([m] { m->requestListCustomerLabel(); }) << kListLabel << keys({})
                            << none;
    // Company 0 stands for all companies and is expressed by leaving out the key, not by sending
    // "0".
    QTest::newRow("counts of every company")
        << RequestCall([m] { m->requestListApprovalRecord(0); }) << kApprovalRecord << keys({}) << none;
    QTest::newRow("counts of one company") << RequestCall([m] { m->requestListApprovalRecord(7); })
                                           << kApprovalRecord << keys({"taskId", "7"}) << none;
    // Only the customer's key is spelt with a capital; "taskId" and "state" keep their usual form.
    QTest::newRow("customer record, capital Id")
        << RequestCall([m] { m->requestGetCustomerInfo(7, 8, 2); }) << kCustomerInfo
        << keys({"taskId", "7", "Id", "8", "state", "2"}) << none;
    QTest::newRow("follow-up records") << RequestCall([m] { m->requestListSaleProcess(9007199254740993LL); })
                                       << kSaleProcess << keys({"customerId", "9007199254740993"}) << none;

    // The caller's map becomes the body as it stands, text values staying text, and nothing is
    // added to the keys.
    QTest::newRow("new customer sent unchanged") << RequestCall([m] {
        m->requestAddCustomer({{QStringLiteral("taskId"), QStringLiteral("7")},
            {QStringLiteral("name"), QStringLiteral("客户")}});
    }) << kAddCustomer << keys({}) << QByteArray(R"({"taskId":"7","name":"客户"})");
    // The first item has id 0 and is sent without an id; the second has id 3 and carries it.
    QTest::newRow("assignment, id only when set")
        << RequestCall([m] {
               m->requestAllotCustomer(7, {allot(0, 5, 6), allot(3, 8, 9)});
           })
        << QStringLiteral("/tc/saleService/allotCustomer") << keys({})
        << QByteArray(R"([{"customerId":"5","memberId":"6"},{"customerId":"8","memberId":"9","id":"3"}])");
    // A 0 in the list is sent on as "0" here, while the approval request below filters zeros out.
    QTest::newRow("from the pool, every id") << RequestCall([m] {
        m->requestInDiscs(7, {0, 9007199254740993LL});
    }) << kInDiscs << keys({"taskId", "7"}) << QByteArray(R"(["0","9007199254740993"])");
    QTest::newRow("back to the pool")
        << RequestCall([m] { m->requestPutDiscs(7, {4}); }) << QStringLiteral("/tc/saleService/putDiscs")
        << keys({"taskId", "7"}) << QByteArray(R"(["4"])");
    QTest::newRow("approval leaves zero ids out") << RequestCall([m] {
        m->requestApprovalCustomer(7, 1, {0, 15, 0});
    }) << QStringLiteral("/tc/saleService/approvalCustomer")
                                                  << keys({"taskId", "7", "approvalType", "1"})
                                                  << QByteArray(R"(["15"])");
    // When filtering leaves nothing, an empty list is sent. The request is not held back, so a
    // caller with nothing to approve has to check that beforehand.
    QTest::newRow("approval of only zeros still goes out") << RequestCall([m] {
        m->requestApprovalCustomer(7, 2, {0, 0});
    }) << QStringLiteral("/tc/saleService/approvalCustomer")
                                                           << keys({"taskId", "7", "approvalType", "2"})
                                                           << QByteArray("[]");
    // Qt's default number formatting keeps six significant digits and would turn this amount into
    // 1.23457e+07. The expected text has all digits and two decimals, and a contract amount of 0
    // is sent as "0.00".
    QTest::newRow("deal of 12,345,678.90 keeps every digit")
        << RequestCall([m] { m->requestAddCustomerOrder(order(12345678.90, 0)); })
        << QStringLiteral("/tc/saleService/addCustomerOrder") << keys({})
        << QByteArray(R"({"taskId":"7","customerId":"5","amount":"12345678.90","contractAmount":"0.00",)"
                      R"("num":"2","level":"A","remark":"首单"})");
    QTest::newRow("deal of 12.5")
        << RequestCall([m] { m->requestAddCustomerOrder(order(12.5, 99999999.99)); })
        << QStringLiteral("/tc/saleService/addCustomerOrder") << keys({})
        << QByteArray(R"({"taskId":"7","customerId":"5","amount":"12.50","contractAmount":"99999999.99",)"
                      R"("num":"2","level":"A","remark":"首单"})");
    // The first item has id 0 and no member: the id goes out as "0" and the memberId is dropped.
    // The second has both set, so both are sent.
    QTest::newRow("department managers, memberId only when set")
        << RequestCall([m] {
               m->requestEditDepartmentManager(7, {manager(0, 4, 0), manager(2, 5, 6)});
           })
        << QStringLiteral("/tc/saleService/editDepartmentManager") << keys({"taskId", "7"})
        << QByteArray(R"([{"id":"0","departmentId":"4"},{"id":"2","departmentId":"5","memberId":"6"}])");
    // Tag 0 is a real value and is sent, not treated as missing.
    QTest::newRow("call tags") << RequestCall([m] { m->requestEditCustomerCallTag(7, 0); }) << kCallTag
                               << keys({"taskId", "7", "tag", "0"}) << none;

    // A day of 5 is passed, but without a month it means nothing, so month and day are both left
    // out and only the year remains.
    QTest::newRow("work statistics, year only when month is 0")
        << RequestCall([m] { m->requestListWorkStatistics(7, 0, 0, 0, 2019, 0, 5); })
        << QStringLiteral("/tc/saleService/listWorkStatistics") << keys({"taskId", "7", "year", "2019"})
        << none;
    // The month 3 is dropped because the year is 0: each finer part of the period depends on the
    // coarser one. Paging is independent of that, and start 0 goes out together with the page size
    // 10.
    QTest::newRow("channel statistics, no period without a year")
        << RequestCall([m] { m->requestListChannelStatistics(7, 0, 10, 0, 3, 0); })
        << QStringLiteral("/tc/saleService/listChannelStatistics")
        << keys({"taskId", "7", "start", "0", "pageSize", "10"}) << none;
    QTest::newRow("channel outline, whole period, no paging")
        << RequestCall([m] { m->requestGetChannelStatisticsOutLine(7, 2019, 3, 5); })
        << QStringLiteral("/tc/saleService/getChannelStatisticsOutLine")
        << keys({"taskId", "7", "year", "2019", "month", "3", "day", "5"}) << none;
    // January without a day gives a year and a month only. The page size is 0, so neither paging
    // key is sent.
    QTest::newRow("creator statistics by type url")
        << RequestCall([m] { m->requestListCreatorStatistics(7, 12, 0, 0, 2020, 1, 0); })
        << QStringLiteral("/tc/saleService/ListCreatorStatistics")
        << keys({"taskId", "7", "creator", "12", "year", "2020", "month", "1"}) << none;
    QTest::newRow("customers of a channel cell, empty label left out") << RequestCall([m] {
        m->requestListStatisticsCustomer(7, QStringLiteral("微信"), QString(), 0, 0, 0, 0, 0);
    }) << QStringLiteral("/tc/saleService/listStatisticsCustomer") << keys({"taskId", "7", "channel", "微信"})
                                                                       << none;
    // A member of 0 is sent as "0" here, so it is not a sign to leave the key out. The period
    // stops at the year because the month is 0.
    QTest::newRow("customers of a work cell")
        << RequestCall([m] {
               m->requestListWorkStatisticsCustomer(
                   7, 0, QStringLiteral("网络"), QStringLiteral("L2"), 20, 10, 2021, 0, 0);
           })
        << QStringLiteral("/tc/saleService/listWorkStatisticsCustomer")
        << keys({"taskId", "7", "channel", "网络", "memberId", "0", "labelcode", "L2", "start", "20",
               "pageSize", "10", "year", "2021"})
        << none;
    // The creator 0 is likewise sent as "0", while the empty label and the zero paging and period
    // values are dropped.
    QTest::newRow("customers of a source cell by type url") << RequestCall([m] {
        m->requestListStatisticsCreatorCustomer(7, 0, QStringLiteral("电话"), QString(), 0, 0, 0, 0, 0);
    }) << QStringLiteral("/tc/saleService/listStatisticsCreatorCustomer")
                                                            << keys({"taskId", "7", "channel", "电话",
                                                                   "creator", "0"})
                                                            << none;
}

// The shared helper reads the call and the expected values from the current row, so new cases need
// only a row above.
void TestXsglManager::requests()
{
    biztest::checkRequestRow(m_service);
}

// One request without a body and one with a body are sent, so that the token and the equipment
// header are checked on both forms.
void TestXsglManager::tokenOnEveryRequest()
{
    sales()->requestListCustomerLabel();
    sales()->requestAddCustomer({{QStringLiteral("taskId"), 7}});
    for (const QString &path : {kListLabel, kAddCustomer}) {
        const auto requests = m_service.requestsTo(path);
        // Checked before first() is used, which must not be called on an empty list.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(servicetest::headerText(requests.first(), "proxyUserToken"), servicetest::kToken);
        QCOMPARE(requests.first().header("Equipment-Type"), QByteArray("1"));
    }
}

// The manager keeps a single customer page, not one per company. The signal names the company and
// the state of the request, by which a listener can tell whose page is now stored.
void TestXsglManager::customerPageIsOverwritten()
{
    m_service.server.route("POST", kListCustomer,
        {orvtest::Answer::envelopeRaw(200,
             R"({"count":41,"list":[{"id":"9007199254740993","name":"甲","orderAmount":12345678.90},{"id":2}]})"),
            orvtest::Answer::envelopeRaw(200, R"({"count":1,"list":[{"id":3,"name":"丙"}]})")});
    QSignalSpy spy(sales(), &CXsglManager::signal_getxszykhxxlist);
    sales()->requestListCustomer(kCompany, QDate(), QDate(), 0, 20, QString(), QString(), 1, 0);
    QVERIFY(spy.wait());
    QCOMPARE(spy.first(), (QVariantList {kCompany, 1}));
    // The count is the total reported by the service and not the number of rows received: 41
    // customers here, of which this page holds 2.
    QCOMPARE(sales()->customerPage().count, 41);
    QCOMPARE(sales()->customerPage().list.size(), 2);
    QCOMPARE(sales()->customerPage().list.first().id, 9007199254740993LL);
    QCOMPARE(sales()->customerPage().list.first().orderAmount, 12345678.90);

    // Another table's answer replaces the one page; its signal names its own request.
    sales()->requestListCustomer(8, QDate(), QDate(), 0, 20, QString(), QString(), 0, 0);
    QVERIFY(spy.wait());
    QCOMPARE(spy.at(1), (QVariantList {qint64(8), 0}));
    QCOMPARE(sales()->customerPage().count, 1);
    QCOMPARE(sales()->customerPage().list.first().name, QStringLiteral("丙"));
}

// Two caches are filled first so that there is something to lose. Then nine read requests fail,
// and neither the stored values nor the number of signals may change.
void TestXsglManager::readFailuresChangeNothing()
{
    m_service.answer(kListDepartment, R"([{"id":1,"departmentName":"销售一部"}])");
    m_service.answer(kApprovalRecord, R"([{"taskId":7,"count":2}])");
    QSignalSpy departments(sales(), &CXsglManager::signal_departments);
    QSignalSpy counts(sales(), &CXsglManager::signal_getxsgldspcountlist);
    sales()->requestListDepartment(7, 0);
    sales()->requestListApprovalRecord(0);
    // Both good answers must have arrived before the routes are switched to errors below;
    // otherwise a late request could meet the failing route.
    QTRY_COMPARE(departments.count() + counts.count(), 2);

    // Despite its name this spy watches the role signal alone.
    QSignalSpy any(sales(), &CXsglManager::signal_getxsglrole);
    for (const QString &path : {kListCustomer, kListTab, kListMember, kListCreator, kListDepartment,
             kListLabel, kApprovalRecord, kCustomerInfo, kSaleProcess})
        m_service.answer(path, "null", 500, QStringLiteral("服务器错误"));
    ReplyWatcher pages(&CWebService::signal_response_getxszykhxxlist);
    ReplyWatcher roles(&CWebService::signal_response_getxsglrole);
    ReplyWatcher persons(&CWebService::signal_response_getxsglzrrlist);
    ReplyWatcher creators(&CWebService::signal_response_getxsglkhcjrlist);
    ReplyWatcher departmentReplies(&CWebService::signal_response_listDepartment);
    ReplyWatcher labels(&CWebService::signal_response_listCustomerLabel);
    ReplyWatcher countReplies(&CWebService::signal_response_getxsgldspcountlist);
    ReplyWatcher infos(&CWebService::signal_response_getCustomerInfo);
    ReplyWatcher processes(&CWebService::signal_response_listSaleProcess);
    sales()->requestListCustomer(7, QDate(), QDate(), 0, 0, QString(), QString(), 0, 0);
    sales()->requestListTab(7, 0);
    sales()->requestListCustomerMember(7, 0, QString());
    sales()->requestListCustomerCreator(7, QString());
    sales()->requestListDepartment(7, 0);
    sales()->requestListCustomerLabel();
    sales()->requestListApprovalRecord(0);
    sales()->requestGetCustomerInfo(7, 8, 0);
    sales()->requestListSaleProcess(8);
    // One watcher per request, and only when all nine replies are in do the unchanged counts below
    // prove anything.
    QTRY_COMPARE(pages.count + roles.count + persons.count + creators.count + departmentReplies.count
            + labels.count + countReplies.count + infos.count + processes.count,
        9);

    // The 1 comes from the loading step above; a signal from the failed request would make it 2.
    QCOMPARE(departments.count(), 1);
    QCOMPARE(counts.count(), 1);
    QCOMPARE(any.count(), 0);
    QCOMPARE(sales()->departments(7).size(), 1);
    QCOMPARE(sales()->pendingApprovalCount(7), 2);
    // 2 is the value held before any role answer was taken in; roleAndPickerLists() starts from
    // the same value.
    QCOMPARE(sales()->saleRole().memberAuth, 2);
    QVERIFY(sales()->customerPage().list.isEmpty());
}

// These answers carry no error code, so only the shape of their data can make the manager refuse
// them.
void TestXsglManager::malformedDataChangesNothing()
{
    // A list where the page and the role need an object, an object where the
    // persons, creators and counts need a list.
    m_service.answer(kListCustomer, R"([{"id":1}])");
    m_service.answer(kListTab, R"([{"memberAuth":1}])");
    m_service.answer(kListMember, R"({"memberId":1})");
    m_service.answer(kListCreator, R"({"id":1})");
    m_service.answer(kApprovalRecord, R"({"taskId":7,"count":2})");
    QSignalSpy page(sales(), &CXsglManager::signal_getxszykhxxlist);
    QSignalSpy role(sales(), &CXsglManager::signal_getxsglrole);
    QSignalSpy persons(sales(), &CXsglManager::signal_getxsglzrrlist);
    QSignalSpy creators(sales(), &CXsglManager::signal_getxsglkhcjrlist);
    QSignalSpy counts(sales(), &CXsglManager::signal_getxsgldspcountlist);
    ReplyWatcher pageReplies(&CWebService::signal_response_getxszykhxxlist);
    ReplyWatcher roleReplies(&CWebService::signal_response_getxsglrole);
    ReplyWatcher personReplies(&CWebService::signal_response_getxsglzrrlist);
    ReplyWatcher creatorReplies(&CWebService::signal_response_getxsglkhcjrlist);
    ReplyWatcher countReplies(&CWebService::signal_response_getxsgldspcountlist);
    sales()->requestListCustomer(7, QDate(), QDate(), 0, 0, QString(), QString(), 0, 0);
    sales()->requestListTab(7, 0);
    sales()->requestListCustomerMember(7, 0, QString());
    sales()->requestListCustomerCreator(7, QString());
    sales()->requestListApprovalRecord(7);
    // The manager is expected to stay silent, so the replies of the service are counted instead of
    // its signals.
    QTRY_COMPARE(pageReplies.count + roleReplies.count + personReplies.count + creatorReplies.count
            + countReplies.count,
        5);
    QCOMPARE(page.count() + role.count() + persons.count() + creators.count() + counts.count(), 0);
    // The object held a count of 2 for company 7. A total of 0 shows that it was not read as if it
    // were a list of one entry.
    QCOMPARE(sales()->pendingApprovalCount(0), 0);
}

// Asking for company 0 gives the sum over all companies. What an answer replaces depends on the
// request: one company's request touches that company and those named in the answer, and a request
// for all replaces everything.
void TestXsglManager::pendingApprovalCounts()
{
    QSignalSpy spy(sales(), &CXsglManager::signal_getxsgldspcountlist);
    m_service.server.route("POST", kApprovalRecord,
        {orvtest::Answer::envelopeRaw(200,
             R"([{"taskId":7,"count":2},{"taskId":"9007199254740995","count":3},{"taskId":8,"count":1}])"),
            orvtest::Answer::envelopeRaw(200, R"([{"taskId":8,"count":4}])"),
            orvtest::Answer::envelopeRaw(200, R"([{"taskId":8,"count":6}])")});
    sales()->requestListApprovalRecord(0);
    QVERIFY(spy.wait());
    QCOMPARE(spy.last().first().toLongLong(), qint64(0));
    // 2 for company 7, 3 for kCompany, whose id came as text, and 1 for company 8.
    QCOMPARE(sales()->pendingApprovalCount(0), 6);
    QCOMPARE(sales()->pendingApprovalCount(kCompany), 3);
    QCOMPARE(sales()->pendingApprovalCount(99), 0);
    QCOMPARE(sales()->pendingApprovalCount(0), 6); // asking for 99 added nothing

    // Company 7's answer no longer names 7: it drops to 0, the others stay.
    sales()->requestListApprovalRecord(7);
    QVERIFY(spy.wait());
    QCOMPARE(spy.last().first().toLongLong(), qint64(7));
    QCOMPARE(sales()->pendingApprovalCount(7), 0);
    // The answer to company 7's request names only company 8. Its count is taken over all the
    // same, from 1 to 4.
    QCOMPARE(sales()->pendingApprovalCount(8), 4);
    QCOMPARE(sales()->pendingApprovalCount(kCompany), 3);

    // An answer for all companies removes every company it does not name.
    sales()->requestListApprovalRecord(0);
    QVERIFY(spy.wait());
    QCOMPARE(sales()->pendingApprovalCount(kCompany), 0);
    // The same total as at the start but made up differently: it now comes from company 8 alone.
    QCOMPARE(sales()->pendingApprovalCount(0), 6);
}

// Customer 8 is requested, but the record in the answer has id 9. The signal repeats the requested
// id while the cache uses the record's own, so the lookup for 8 fails and the one for 9 succeeds.
void TestXsglManager::customerInfoCachedUnderRecordId()
{
    m_service.answer(kCustomerInfo, biztest::dataJson(QStringLiteral("sale_customer.json")));
    QSignalSpy spy(sales(), &CXsglManager::signal_customerInfo);
    sales()->requestGetCustomerInfo(kCompany, 8, 1);
    QVERIFY(spy.wait());
    QCOMPARE(spy.first(), (QVariantList {kCompany, qint64(8)}));
    // Filled beforehand so that a write during the failed lookup would show: customerInfo() may
    // touch the object only when it returns true.
    SaleCustomerBean out = row(1, QStringLiteral("unchanged"));
    QVERIFY(!sales()->customerInfo(8, out));
    QCOMPARE(out.name, QStringLiteral("unchanged"));
    QVERIFY(sales()->customerInfo(9, out));
    QCOMPARE(out.taskId, kCompany);
    QCOMPARE(out.orderAmount, 12345678.90);
}

// Three independent lists are requested together, so the test waits for the sum of their signals
// and does not depend on the order of the answers.
void TestXsglManager::roleAndPickerLists()
{
    QCOMPARE(sales()->saleRole().memberAuth, 2);
    // The 5 in the middle is not an object and is skipped, which leaves two entries. The last
    // entry has no code and is still kept.
    m_service.answer(kListTab,
        R"({"memberAuth":1,"departmanager":true,"dictionaryList":[{"id":1,"code":"T1","name":"全部"},5,{"id":2,"name":"我的"}]})");
    m_service.answer(kListMember, R"([{"memberId":"9007199254740993","memberName":"张三"},{"memberId":4}])");
    m_service.answer(kListCreator, R"([{"id":5,"name":"李四"}])");
    QSignalSpy role(sales(), &CXsglManager::signal_getxsglrole);
    QSignalSpy persons(sales(), &CXsglManager::signal_getxsglzrrlist);
    QSignalSpy creators(sales(), &CXsglManager::signal_getxsglkhcjrlist);
    sales()->requestListTab(7, 0);
    sales()->requestListCustomerMember(7, 2, QStringLiteral("张"));
    sales()->requestListCustomerCreator(7, QString());
    QTRY_COMPARE(role.count() + persons.count() + creators.count(), 3);

    QCOMPARE(role.first(), (QVariantList {qint64(7), QString()}));
    QCOMPARE(sales()->saleRole().memberAuth, 1);
    QVERIFY(sales()->saleRole().departmanager);
    QCOMPARE(sales()->saleRole().dictionaryList.size(), 2);
    // The signal returns the search text with the company, so a picker can recognise the answer to
    // its latest input.
    QCOMPARE(persons.first(), (QVariantList {qint64(7), QStringLiteral("张")}));
    QCOMPARE(sales()->responsiblePersons().size(), 2);
    // The service calls these fields memberId and memberName; they arrive in the general id and
    // name. The second person has no name but still counts.
    QCOMPARE(sales()->responsiblePersons().first().id, 9007199254740993LL);
    QCOMPARE(sales()->responsiblePersons().first().name, QStringLiteral("张三"));
    QCOMPARE(creators.first(), (QVariantList {qint64(7)}));
    QCOMPARE(sales()->customerCreators().size(), 1);
    QCOMPARE(sales()->customerCreators().first().name, QStringLiteral("李四"));
}

void TestXsglManager::departmentsLabelsAndFollowUps()
{
    // The second answer is an object where a list belongs. It is kept for the last step, after the
    // good list has been stored.
    m_service.server.route("POST", kListDepartment,
        {orvtest::Answer::envelopeRaw(200,
             R"([{"id":1,"departmentId":"9007199254740993","departmentName":"销售一部","memberId":3,"personList":[{"id":4,"pname":"甲"}]}])"),
            orvtest::Answer::envelopeRaw(200, R"({"not":"a list"})")});
    m_service.answer(kListLabel,
        R"([{"dictionaryBean":{"id":1,"code":"L1","name":"意向"},"subDictionaryList":[{"id":2,"code":"L11","name":"高"}]}])");
    // Follow-up records come inside an object under "list", unlike departments and labels, whose
    // data is the list itself.
    m_service.answer(kSaleProcess, R"({"list":[{"id":"9007199254741001","descript":"电话回访"},{"id":2}]})");
    QSignalSpy departments(sales(), &CXsglManager::signal_departments);
    QSignalSpy labels(sales(), &CXsglManager::signal_listCustomerLabel);
    QSignalSpy processes(sales(), &CXsglManager::signal_listSaleProcess);
    sales()->requestListDepartment(kCompany, 1);
    sales()->requestListCustomerLabel();
    sales()->requestListSaleProcess(9007199254740993LL);
    QTRY_COMPARE(departments.count() + labels.count() + processes.count(), 3);

    QCOMPARE(departments.first(), (QVariantList {kCompany}));
    QCOMPARE(sales()->departments(kCompany).size(), 1);
    QCOMPARE(sales()->departments(kCompany).first().departmentId, 9007199254740993LL);
    QCOMPARE(sales()->departments(kCompany).first().personList.size(), 1);
    // Departments are stored by company. The 1 is the id of the department entry received above,
    // and looking it up as a company finds nothing.
    QVERIFY(sales()->departments(1).isEmpty());
    QCOMPARE(sales()->customerLabels().size(), 1);
    QCOMPARE(sales()->customerLabels().first().dictionaryBean.code, QStringLiteral("L1"));
    QCOMPARE(sales()->customerLabels().first().subDictionaryList.first().name, QStringLiteral("高"));
    QCOMPARE(processes.first(), (QVariantList {9007199254740993LL}));
    // The answer does not name the customer, so the records are stored under the customer id that
    // was asked for.
    QCOMPARE(sales()->saleProcesses(9007199254740993LL).size(), 2);
    QCOMPARE(sales()->saleProcesses(9007199254740993LL).first().id, 9007199254741001LL);

    // Departments are not type-tested: a data object empties the company's list, and the signal still comes.
    sales()->requestListDepartment(kCompany, 1);
    QVERIFY(departments.wait());
    QVERIFY(sales()->departments(kCompany).isEmpty());
}

// Checked rows are kept per table number and, within a table, per customer id. No request is
// involved, so the results can be read straight after each call.
void TestXsglManager::checkedRows()
{
    // Reading or clearing a table that was never used must give an empty result and do no harm.
    QVERIFY(sales()->checkedCustomers(5).isEmpty());
    sales()->clearCheckedCustomers(5);
    QVERIFY(sales()->checkedCustomers(5).isEmpty());

    sales()->setCustomerChecked(1, row(10, QStringLiteral("第一份")));
    // Checking customer 10 again replaces the stored copy, so table 1 still has one row, now with
    // the later name.
    sales()->setCustomerChecked(1, row(10, QStringLiteral("第二份")));
    // A negative table number is an ordinary key with rows of its own.
    sales()->setCustomerChecked(-1, row(11, QStringLiteral("公海")));
    QCOMPARE(sales()->checkedCustomers(1).size(), 1);
    QCOMPARE(sales()->checkedCustomers(1).value(10).name, QStringLiteral("第二份"));
    QCOMPARE(sales()->checkedCustomers(-1).size(), 1);

    // Neither call finds anything: customer 99 is not checked in table 1, and customer 10 is
    // checked in table 1 but not in table 7. The row of customer 10 must survive both.
    sales()->setCustomerUnchecked(1, 99);
    sales()->setCustomerUnchecked(7, 10);
    QCOMPARE(sales()->checkedCustomers(1).size(), 1);
    sales()->setCustomerUnchecked(1, 10);
    QVERIFY(sales()->checkedCustomers(1).isEmpty());

    sales()->clearCheckedCustomers(-1);
    QVERIFY(sales()->checkedCustomers(-1).isEmpty());
}

// A refused creation must pass the service's message to signal_errorRequest and must not announce
// a new customer. The accepted update does the opposite.
void TestXsglManager::createAndEditReportServiceErrors()
{
    QSignalSpy created(sales(), &CXsglManager::signal_creatCustomer);
    QSignalSpy updated(sales(), &CXsglManager::signal_updateCustomer);
    QSignalSpy errors(sales(), &CXsglManager::signal_errorRequest);
    m_service.answer(kAddCustomer, "null", 500, QStringLiteral("客户电话已存在"));
    m_service.answer(QStringLiteral("/tc/saleService/updateCustomer"), "null");
    sales()->requestAddCustomer({{QStringLiteral("taskId"), QStringLiteral("9007199254740995")}});
    QVERIFY(errors.wait());
    QCOMPARE(errors.first(), (QVariantList {QStringLiteral("客户电话已存在")}));
    QCOMPARE(created.count(), 0);

    sales()->requestUpdateCustomer({{QStringLiteral("taskId"), QStringLiteral("9007199254740995")}});
    QVERIFY(updated.wait());
    // The answer holds no data, so the company can only come from the "taskId" text in the map
    // that was sent, converted back to a number.
    QCOMPARE(updated.first(), (QVariantList {kCompany}));
    // Still the one error from the creation; the successful update added none.
    QCOMPARE(errors.count(), 1);
}

// The answers are "null", so the company in each signal has to come from the request. The refused
// approval must give no signal at all.
void TestXsglManager::actionSignalsCarryCompany()
{
    m_service.answer(kInDiscs, "null");
    m_service.answer(kCallTag, "null");
    m_service.answer(QStringLiteral("/tc/saleService/approvalCustomer"), "null", 500);
    QSignalSpy inDiscs(sales(), &CXsglManager::signal_customerInDiscs);
    QSignalSpy callTags(sales(), &CXsglManager::signal_response_bjqxkhgjjl);
    QSignalSpy approved(sales(), &CXsglManager::signal_approvalCustomer);
    // Since no manager signal follows a refused approval, the reply itself is watched to know when
    // it has been handled.
    ReplyWatcher approvalReply(&CWebService::signal_response_approvalCustomer);
    sales()->requestInDiscs(kCompany, {1});
    sales()->requestEditCustomerCallTag(kCompany, 0);
    sales()->requestApprovalCustomer(kCompany, 1, {2});
    QTRY_COMPARE(inDiscs.count() + callTags.count() + approvalReply.count, 3);
    QCOMPARE(inDiscs.first(), (QVariantList {kCompany}));
    QCOMPARE(callTags.first(), (QVariantList {kCompany}));
    QCOMPARE(approved.count(), 0);
}

// Unlike the other requests, the import passes a refusal on through its normal signal, with code
// and message in the reply, so whoever listens has to look at the code to know the result.
void TestXsglManager::excelImportAlwaysAnswers()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("客户.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PK-sheet");
    // Closing writes the buffered bytes to disk; the manager opens the sheet by its path and could
    // otherwise read an empty file.
    file.close();

    m_service.answer(kReadExcel, R"({"repeat":3})", 500, QStringLiteral("表格格式错误"));
    QSignalSpy spy(sales(), &CXsglManager::signal_uploadExcel);
    sales()->requestReadExcelFile(kCompany, path, QStringLiteral("import-1"), 0, 1);
    QVERIFY(spy.wait());
    QCOMPARE(spy.first().at(0).toLongLong(), kCompany);
    const QVariantMap reply = spy.first().at(1).toMap();
    QCOMPARE(reply.value(QStringLiteral("code")).toInt(), 500);
    QCOMPARE(reply.value(QStringLiteral("message")).toString(), QStringLiteral("表格格式错误"));

    const auto requests = m_service.requestsTo(kReadExcel);
    QCOMPARE(requests.size(), 1);
    // The import sends its parameters as request headers, because the body is taken up by the
    // sheet.
    QCOMPARE(servicetest::headerText(requests.first(), "taskId"), QStringLiteral("9007199254740995"));
    QCOMPARE(servicetest::headerText(requests.first(), "isCover"), QStringLiteral("1"));
    // The flag passed as 0 leaves its header out altogether, while the one passed as 1 is sent as
    // "1".
    QVERIFY(!requests.first().hasHeader("isContinue"));
    const auto parts = requests.first().multipartParts();
    // The sheet travels as a single part named "xls" with its bytes unchanged; the manager does
    // not check that they form a real workbook.
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().name, QByteArray("xls"));
    QCOMPARE(parts.first().data, QByteArray("PK-sheet"));
}

// The guid given with the request is the first value of both the progress and the failure signal.
// It allows several uploads to be told apart.
void TestXsglManager::excelUploadProgressAndFailureNameTheSheet()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("客户.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 262144 bytes give the upload something to report on; the check below needs at least one
    // progress signal.
    file.write(QByteArray(256 * 1024, 'x'));
    file.close();
    m_service.answer(kReadExcel, "null");
    QSignalSpy progress(sales(), &CXsglManager::signal_excelUploadProgress);
    QSignalSpy failed(sales(), &CXsglManager::signal_excelUploadFailed);
    QSignalSpy answered(sales(), &CXsglManager::signal_uploadExcel);
    sales()->requestReadExcelFile(kCompany, path, QStringLiteral("import-1"), 0, 0);
    QVERIFY(answered.wait());
    QVERIFY(!progress.isEmpty());
    // qAsConst keeps the loop from detaching, and so copying, the list inside the spy.
    for (const QList<QVariant> &report : qAsConst(progress))
        QCOMPARE(report.first().toString(), QStringLiteral("import-1"));
    // The last report must show both of its numbers equal, which means the upload was reported
    // through to its end.
    QCOMPARE(progress.last().at(2).toLongLong(), progress.last().at(1).toLongLong());

    // A sheet that cannot be read ends without an answer, named by its guid.
    sales()->requestReadExcelFile(
        kCompany, dir.filePath(QStringLiteral("gone.xlsx")), QStringLiteral("import-2"), 0, 0);
    // The file does not exist, so nothing can be uploaded and the failure signal takes the place
    // of an answer.
    QVERIFY(failed.wait());
    QCOMPARE(failed.first(), (QVariantList {QStringLiteral("import-2")}));
}

// Each row pairs a request with the listener for its own signal, so one test body can run all six.
// The last two columns are the names expected from a good answer and the text expected when the
// data cannot be read.
void TestXsglManager::statisticsAnswersCarryTheirQuery_data()
{
    QTest::addColumn<RequestCall>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Listen>("listen");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("unreadable");
    auto *m = sales();
    // Connects the work signal to hear(). The context object ends the connection when it is
    // destroyed, which matters because the lambda keeps a bare pointer to the caller's Heard.
    const Listen work = [m](Heard *h, QObject *c) {
        QObject::connect(m, &CXsglManager::signal_workStatistics, c,
            [h](const QVariant &q, bool ok, const QList<ChannelStatBean> &rows, int count,
                const QString &message) { hear(h, q, ok, channelNames(rows), count, message); });
    };
    const Listen channels = [m](Heard *h, QObject *c) {
        QObject::connect(m, &CXsglManager::signal_channelStatistics, c,
            [h](const QVariant &q, bool ok, const QList<ChannelStatBean> &rows, int count,
                const QString &message) { hear(h, q, ok, channelNames(rows), count, message); });
    };
    // These rows hold a name and no channel name, so channelNames() does not fit and the names are
    // gathered here.
    const Listen sources = [m](Heard *h, QObject *c) {
        QObject::connect(m, &CXsglManager::signal_sourceStatistics, c,
            [h](const QVariant &q, bool ok, const QList<CustomerSourceStatBean> &rows, int count,
                const QString &message) {
                QStringList names;
                for (const CustomerSourceStatBean &row : rows)
                    names.append(row.name);
                hear(h, q, ok, names.join(QLatin1Char(',')), count, message);
            });
    };
    // This signal delivers a whole page, so the total is taken from the page and not from a
    // separate argument.
    const Listen customers = [m](Heard *h, QObject *c) {
        QObject::connect(m, &CXsglManager::signal_statisticsCustomers, c,
            [h](const QVariant &q, bool ok, const SaleCustomerPage &page, const QString &message) {
                QStringList names;
                for (const SaleCustomerBean &row : page.list)
                    names.append(row.name);
                hear(h, q, ok, names.join(QLatin1Char(',')), page.count, message);
            });
    };
    // Reading failures have two texts: the three statistics tables use the first and the three
    // customer lists use the second.
    const QString tables = QStringLiteral("统计数据读取失败");
    const QString lists = QStringLiteral("客户列表读取失败");
    // The second expected name contains markup and must come through unchanged; the manager passes
    // on plain text, and showing it is up to the page.
    QTest::newRow("work") << RequestCall([m] {
        m->requestListWorkStatistics(kCompany, 3, 0, 10, 2024, 2, 0);
    }) << QStringLiteral("/tc/saleService/listWorkStatistics")
                          << work << QStringLiteral("微信,<b>x</b>") << tables;
    QTest::newRow("channels") << RequestCall([m] {
        m->requestListChannelStatistics(kCompany, 10, 10, 0, 0, 0);
    }) << QStringLiteral("/tc/saleService/listChannelStatistics")
                              << channels << QStringLiteral("微信,<b>x</b>") << tables;
    QTest::newRow("sources") << RequestCall([m] {
        m->requestListCreatorStatistics(kCompany, 12, 0, 10, 2024, 12, 31);
    }) << QStringLiteral("/tc/saleService/ListCreatorStatistics")
                             << sources << QStringLiteral("张三,<b>x</b>") << tables;
    QTest::newRow("customers of a channel") << RequestCall([m] {
        m->requestListStatisticsCustomer(kCompany, QStringLiteral("微信"), QString(), 0, 10, 0, 0, 0);
    }) << QStringLiteral("/tc/saleService/listStatisticsCustomer")
                                            << customers << QStringLiteral("张三,<b>x</b>") << lists;
    QTest::newRow("customers of a member") << RequestCall([m] {
        m->requestListWorkStatisticsCustomer(kCompany, 5, QStringLiteral("微信"), QString(), 0, 10, 0, 0, 0);
    }) << QStringLiteral("/tc/saleService/listWorkStatisticsCustomer")
                                           << customers << QStringLiteral("张三,<b>x</b>") << lists;
    QTest::newRow("customers of a creator") << RequestCall([m] {
        m->requestListStatisticsCreatorCustomer(
            kCompany, 12, QStringLiteral("电话"), QString(), 0, 10, 0, 0, 0);
    }) << QStringLiteral("/tc/saleService/listStatisticsCreatorCustomer")
                                            << customers << QStringLiteral("张三,<b>x</b>") << lists;
}

void TestXsglManager::statisticsAnswersCarryTheirQuery()
{
    QFETCH(RequestCall, call);
    QFETCH(QString, path);
    QFETCH(Listen, listen);
    QFETCH(QString, rows);
    QFETCH(QString, unreadable);
    // One answer serves all six rows because each entry has both a channelName and a name, and
    // each listener reads the one it needs. The total is given as text and must still be read as
    // 27.
    const QByteArray page
        = R"({"count":"27","list":[)"
          R"({"channelName":"微信","name":"张三"},{"channelName":"<b>x</b>","name":"<b>x</b>"}]})";
    struct Case
    {
        QByteArray data;
        QVariant code;
        QString message;
    };
    // The three ways an answer can end: taken over, refused by the service with its own message,
    // or accepted by code but with data that is not an object.
    const Case cases[] = {
        {page, 200, QString()}, // accepted
        {"null", 500, QStringLiteral("无权查看统计")}, // refused
        {"[1,2]", 200, QString()}, // no data object
    };
    for (const Case &answer : cases) {
        m_service.answer(path, answer.data, answer.code, answer.message);
        // Created anew for each case so that the count starts at 0. It stands before the context,
        // which is therefore destroyed first and cuts the connection while the target still
        // exists.
        Heard h;
        QObject context;
        listen(&h, &context);
        call();
        QTRY_COMPARE(h.count, 1);
        // The query comes back as it went out, so a page tells its latest.
        const QVariantMap query = h.query;
        QCOMPARE(query.value(QStringLiteral("taskId")).toString(), QStringLiteral("9007199254740995"));
        // Checking the code alone would not do: the third case also has code 200, but its data is
        // a bare list.
        const bool accepted = answer.code == 200 && answer.data == page;
        QCOMPARE(h.ok, accepted);
        QCOMPARE(h.rows, accepted ? rows : QString());
        QCOMPARE(h.total, accepted ? 27 : 0);
        // With a good answer the message is empty. The refusal with code 500 shows the service's
        // text, and the unreadable answer with code 200 shows the manager's own text from the row.
        QCOMPARE(h.message, accepted ? QString() : answer.code == 200 ? unreadable : answer.message);
    }
}

// The generated moc code is included after the class because the class is defined in this source
// file and not in a header.
ORV_TEST_CLASS(TestXsglManager, "net");
#include "tst_xsglmanager.moc"
