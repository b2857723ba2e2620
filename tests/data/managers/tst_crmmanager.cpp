// CCrmManager against the loopback service: requests as sent, the industry,
// customer, country, region and dictionary caches, what the add, change and
// delete answers patch, the reloads a saved customer triggers, that a
// list request that fails (or is still under way) leaves every company's
// cached list in place, and that one answered after a customer was saved or
// deleted does not undo it.
#include "businessfixture.h"

#include <QSignalSpy>
#include <QtTest>
#include <core/methodtype.h>
#include <data/business/ccrmmanager.h>
#include <support/failedanswers.h>
#include <support/testregistry.h>

using biztest::dataJson;
using biztest::keys;
using biztest::RequestCall;
using servicetest::ReplyWatcher;

namespace {

// One constant both routes the canned answer and picks out the recorded requests, so a path
// changed here changes on both sides of a test at once. The request rows also compare against it,
// which is where a path that differs from what the manager sends shows up.
const QString kAddIndustry = QStringLiteral("/tc/taskCRMService/addIndustry");
const QString kDelIndustry = QStringLiteral("/tc/taskCRMService/delIndustryById");
const QString kRenameIndustry = QStringLiteral("/tc/taskCRMService/updateIndustryName");
const QString kAddCustomer = QStringLiteral("/tc/taskCRMService/addCustomer");
const QString kDelCustomer = QStringLiteral("/tc/taskCRMService/delCustomer");
const QString kCustomers = QStringLiteral("/tc/taskCRMService/findPageTaskCustomer");
const QString kCustomerInfo = QStringLiteral("/tc/taskCRMService/findCustomerInfo");
const QString kIndustries = QStringLiteral("/tc/taskCRMService/findIndustryOutLine");
const QString kCountries = QStringLiteral("/tc/SystemService/getCountriesList");
const QString kDictionary = QStringLiteral("/tc/SystemService/findDictionaryListByType");
const QString kCities = QStringLiteral("/tc/SystemService/getAllCitys");

// This is 2^53 + 3, which a double cannot hold: a trip through one would round it to
// 9007199254740996. An id read or written as a JSON number in double form would therefore fail the
// comparisons. The customer id 9007199254740993 works the same way and would become
// 9007199254740992.
constexpr qint64 kCompany = 9007199254740995LL; // the company of customer_profiles.json
// A second company, small and distinct, used to show that an answer for one company leaves the
// list cached for the other alone.
constexpr qint64 kOther = 42;

// The manager is a single shared instance, so what one request caches is still there for the next
// call within a test.
CCrmManager *crm()
{
    return CCrmManager::instance();
}

// The ids come out in the order of the list, so comparing the result checks order and duplicates
// as well as membership: {301, 302, 304} fails if 304 was appended twice.
QList<qint64> industryIds(const QList<TaskIndustryBean> &industries)
{
    QList<qint64> ids;
    for (const auto &industry : industries)
        ids.append(industry.id);
    return ids;
}

QList<qint64> customerIds(const QList<TaskCustomerBean> &customers)
{
    QList<qint64> ids;
    for (const auto &customer : customers)
        ids.append(customer.id);
    return ids;
}

} // namespace

// Qt Test runs the private slots as tests, calling init() before each test function and each data
// row, and takes the rows of a test from the slot of the same name ending in _data. The usual
// shape of a test is to route an answer, set up a spy, send a request through the manager, wait
// for the signal, then read the cache. The routes and the recorded requests live in m_service, the
// caches in the shared manager.
class TestCrmManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void requests_data();
    void requests();
    void customerPageOfNoCompanySendsNothing();
    void failedListsKeepEveryCompany();
    void listsReplaceOnlyTheCompanyAsked();
    void customersWithoutCompanyLeftOut();
    void industryAddRenameDelete();
    void renameOfUncachedIndustry();
    void savedCustomerReloads();
    void deletedCustomer();
    void aPageAnsweredLateKeepsWhatChangedSince_data();
    void aPageAnsweredLateKeepsWhatChangedSince();
    void countriesAndDictionaries();
    void regionsOnlyGrow();
    void readsThatDoNotComeAreReportedAndKeepWhatWasRead_data();
    void readsThatDoNotComeAreReportedAndKeepWhatWasRead();
    void customerInfoNotCached();
    void changeLogAndVisibilityReachTheDialog_data();
    void changeLogAndVisibilityReachTheDialog();

private:
    // The loaders are declared outside the slots section, since Qt Test would otherwise try to
    // treat them as tests.
    void loadIndustries(qint64 taskId);
    void loadCustomers(qint64 taskId);
    servicetest::ServiceFixture m_service;
};

// Tests such as renameOfUncachedIndustry and customerInfoNotCached count on finding nothing cached
// when they begin, although others load the same ids, so they depend on what is set up here. When
// this check fails, Qt Test does not run the test function.
void TestCrmManager::init()
{
    QVERIFY(m_service.start());
}

// Fills the industry cache of one company through a real request, giving the ids 301 and 302 in
// that order. The answer is the same whichever company is asked for. A failed check returns from
// this helper only, and the calling test goes on.
void TestCrmManager::loadIndustries(qint64 taskId)
{
    m_service.answer(kIndustries, dataJson(QStringLiteral("industries.json")));
    // The spy has to exist before the request is sent, since it records only what is emitted after
    // its construction.
    QSignalSpy spy(crm(), &CCrmManager::signal_findIndustryList);
    crm()->requestFindIndustryOutLine(taskId);
    QVERIFY(spy.wait());
    // The signal carries just the company that was asked for, which is how a listener knows whose
    // list has changed.
    QCOMPARE(spy.last(), (QVariantList {taskId}));
}

// Fills the customer cache of one company, leaving customers 9007199254740993 and 702. It replaces
// the route for customer pages, so a test that needs other answers must set its route after this
// call.
void TestCrmManager::loadCustomers(qint64 taskId)
{
    m_service.answer(kCustomers, dataJson(QStringLiteral("customer_profiles.json")));
    QSignalSpy spy(crm(), &CCrmManager::signal_findTaskCustomer);
    crm()->requestFindPageTaskCustomer(taskId, 0, 999);
    QVERIFY(spy.wait());
    QCOMPARE(spy.last(), (QVariantList {taskId}));
}

// Each row holds the call to make, the path it must reach, the keys it must send and the expected
// body. The calls are only stored here and run later from requests().
void TestCrmManager::requests_data()
{
    biztest::addRequestColumns();
    // The lambdas copy this pointer. They run after this function has returned, so a capture by
    // reference to the local would dangle.
    auto *m = crm();
    const QByteArray none;
    const QByteArray emptyObject("{}");
    QTest::newRow("new industry") << RequestCall([m] {
        // The company goes in as the number 999 and is expected in the body as the string "999".
        // Quoted ids keep their digits even above 2^53.
        m->requestAddIndustry(999, QStringLiteral("软件业"));
    }) << kAddIndustry << keys({}) << QByteArray(R"({"resourceId":"999","name":"软件业"})");
    QTest::newRow("deleted industry") << RequestCall([m] { m->requestDelIndustryById(999, 301); })
                                      << kDelIndustry << keys({"industryId", "301"}) << emptyObject;
    QTest::newRow("renamed industry")
        << RequestCall([m] { m->requestUpdateIndustryName(999, 301, QStringLiteral("软件")); })
        << kRenameIndustry << keys({"industryId", "301", "name", "软件"}) << emptyObject;
    QTest::newRow("new customer")
        << RequestCall([m] {
               // The contacts are one string that happens to contain a list. The expected body has
               // it unchanged inside quotes, so the manager must not parse it or nest it as a JSON
               // array.
               m->requestAddCustomer({{QStringLiteral("taskId"), QStringLiteral("999")},
                   {QStringLiteral("jsonContacts"), QStringLiteral("[{'id':'1','name':'A','phone':'1'}]")}});
           })
        << kAddCustomer << keys({})
        << QByteArray(R"({"taskId":"999","jsonContacts":"[{'id':'1','name':'A','phone':'1'}]"})");
    QTest::newRow("edited customer") << RequestCall([m] {
        m->requestUpdateCustomer({{QStringLiteral("taskId"), QStringLiteral("999")},
            {QStringLiteral("id"), QStringLiteral("9007199254740993")}});
    }) << QStringLiteral("/tc/taskCRMService/updateCustomer")
                                     << keys({}) << QByteArray(R"({"taskId":"999","id":"9007199254740993"})");
    // Here both ids travel as keys and the expected body is empty, whereas deleting an industry
    // sends an empty object as its body and only the industry's id as a key.
    QTest::newRow("deleted customer")
        << RequestCall([m] { m->requestDelCustomer(999, 9007199254740993LL); }) << kDelCustomer
        << keys({"taskId", "999", "customerId", "9007199254740993"}) << none;
    QTest::newRow("customer page") << RequestCall([m] { m->requestFindPageTaskCustomer(999, 0, 999); })
                                   << kCustomers << keys({"taskId", "999", "start", "0", "pageSize", "999"})
                                   << none;
    QTest::newRow("customer profile") << RequestCall([m] { m->requestFindCustomerInfo(999, 5); })
                                      << kCustomerInfo << keys({"taskId", "999", "customerId", "5"}) << none;
    QTest::newRow("change log") << RequestCall([m] { m->requestFindTaskCustomerProcess(5); })
                                << QStringLiteral("/tc/taskCRMService/findTaskCustomerProcess")
                                << keys({"customerId", "5"}) << none;
    QTest::newRow("industries") << RequestCall([m] { m->requestFindIndustryOutLine(999); }) << kIndustries
                                << keys({"taskId", "999"}) << emptyObject;
    QTest::newRow("countries") << RequestCall([m] { m->requestGetCountriesList(); }) << kCountries << keys({})
                               << emptyObject;
    QTest::newRow("dictionary") << RequestCall(
        [m] { m->requestFindDictionaryListByType(QStringLiteral("T00009")); })
                                << kDictionary << keys({"typeStr", "T00009"}) << emptyObject;
    QTest::newRow("regions") << RequestCall([m] { m->requestGetAllCitys(); }) << kCities << keys({})
                             << emptyObject;
    QTest::newRow("visibility departments") << RequestCall([m] { m->requestFindDepartmentList(999, 5); })
                                            << QStringLiteral("/tc/taskDepartmentService/findDepartmentList")
                                            << keys({"taskId", "999", "customerId", "5"}) << none;
    // The customer is a key while the department ids form the body, again as strings: 1 becomes
    // "1", and 9007199254741001 keeps its last digit.
    QTest::newRow("visibility set") << RequestCall([m] {
        m->requestEditCustomerSeeArthrityBean(5, {1, 9007199254741001LL});
    }) << QStringLiteral("/tc/taskCRMService/editCustomerSeeArthrityBean")
                                    << keys({"customerId", "5"}) << QByteArray(R"(["1","9007199254741001"])");
}

void TestCrmManager::requests()
{
    biztest::checkRequestRow(m_service);
}

// A request for company 0 must be dropped before it reaches the network. Nothing signals that a
// request was not sent, so a second request follows it as a marker, and the total is counted once
// that one has been dealt with.
void TestCrmManager::customerPageOfNoCompanySendsNothing()
{
    loadCustomers(kCompany);
    // Forgets the page request made by loadCustomers, which would otherwise be counted below as a
    // second path.
    m_service.server.clearRequests();
    crm()->requestFindPageTaskCustomer(0, 0, 999);
    crm()->requestFindIndustryOutLine(1); // goes out after the refused one
    QCOMPARE(m_service.requestsTo(kIndustries).size(), 1);
    // Every reply in, every request has arrived: the one that went out is all.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service).size(), 1);
    // The refused call must not touch the cache either: the two customers loaded at the start are
    // still there.
    QCOMPARE(crm()->customerList(kCompany).size(), 2);
}

void TestCrmManager::failedListsKeepEveryCompany()
{
    loadIndustries(kCompany);
    loadCustomers(kCompany);

    // A request under way does not empty what the pages show.
    m_service.server.route("POST", kIndustries, orvtest::Answer::never());
    // With an answer that never comes, the request stays open while the cache is read. This
    // catches a manager that clears its lists on sending instead of on a good answer.
    m_service.server.route("POST", kCustomers, orvtest::Answer::never());
    crm()->requestFindIndustryOutLine(kOther);
    crm()->requestFindPageTaskCustomer(kOther, 0, 999);
    // Both are at the server before the routes change below.
    QCOMPARE(m_service.requestsTo(kIndustries, 2).size(), 2);
    // Two page requests are expected: one from loadCustomers and the one just sent for the other
    // company.
    QCOMPARE(m_service.requestsTo(kCustomers, 2).size(), 2);
    QCOMPARE(crm()->industryList(kCompany).size(), 2);
    QCOMPARE(crm()->customerList(kCompany).size(), 2);

    // Nor does a refused one, for this company or another.
    m_service.answer(kIndustries, "null", 500, QStringLiteral("服务器错误"));
    m_service.answer(kCustomers, "null", 500, QStringLiteral("服务器错误"));
    QSignalSpy industries(crm(), &CCrmManager::signal_findIndustryList);
    QSignalSpy customers(crm(), &CCrmManager::signal_findTaskCustomer);
    // A failed list gives no signal from the manager, so a spy on it could not tell "not yet
    // answered" from "answered and ignored". These watchers count the replies one level lower, at
    // the web service, and show when both failures are in.
    ReplyWatcher industryReplies(&CWebService::signal_findIndustryList);
    ReplyWatcher customerReplies(&CWebService::signal_findTaskCustomer);
    crm()->requestFindIndustryOutLine(kCompany);
    // The industries fail for the company whose list is cached, the customers for a different one,
    // so the two calls cover both cases named above.
    crm()->requestFindPageTaskCustomer(kOther, 0, 999);
    // One reply is expected from each watcher, and they may come in either order, hence the sum.
    // The two requests that are never answered add nothing to it.
    QTRY_COMPARE(industryReplies.count + customerReplies.count, 2);
    QCOMPARE(industries.count() + customers.count(), 0);
    QCOMPARE(industryIds(crm()->industryList(kCompany)), (QList<qint64> {301, 302}));
    QCOMPARE(crm()->customerList(kCompany).size(), 2);
}

void TestCrmManager::listsReplaceOnlyTheCompanyAsked()
{
    loadIndustries(kCompany);
    loadIndustries(kOther);
    QCOMPARE(crm()->industryList(kCompany).size(), 2);
    QCOMPARE(crm()->industryList(kOther).size(), 2);
    // The answer's resourceId gives way to the company asked for.
    QCOMPARE(crm()->industryList(kOther).first().resourceId, kOther);

    // A shorter list with a new id tells replacing from merging: company 42 must go from {301,
    // 302} to {303}, not to {301, 302, 303}.
    m_service.answer(kIndustries, R"([{"id":303,"name":"零售"}])");
    QSignalSpy spy(crm(), &CCrmManager::signal_findIndustryList);
    crm()->requestFindIndustryOutLine(kOther);
    QVERIFY(spy.wait());
    QCOMPARE(industryIds(crm()->industryList(kOther)), (QList<qint64> {303}));
    QCOMPARE(industryIds(crm()->industryList(kCompany)), (QList<qint64> {301, 302}));

    loadCustomers(kCompany);
    // The same answer is loaded for both companies, and each ends up with two customers of its
    // own: the second load neither moves them away from the first company nor adds to its list.
    loadCustomers(kOther);
    QCOMPARE(crm()->customerList(kCompany).size(), 2);
    QCOMPARE(crm()->customerList(kOther).size(), 2);
}

// Customer 701 is in the answer but must not reach the cache, while 702 from the same answer must.
void TestCrmManager::customersWithoutCompanyLeftOut()
{
    loadCustomers(kCompany);
    const auto customers = crm()->customerList(kCompany);
    QCOMPARE(customerIds(customers), (QList<qint64> {9007199254740993LL, 702}));
    QCOMPARE(customers.first().contactsList.size(), 2);
    TaskCustomerBean found;
    QVERIFY(crm()->findCustomer(702, &found));
    QCOMPARE(found.industryName, QStringLiteral("制造业"));
    // The name set here is a marker. The lookup of 701 below has to fail without writing to its
    // output, so the marker must still be there afterwards.
    found.enterpriseName = QStringLiteral("unchanged");
    QVERIFY(!crm()->findCustomer(701, &found));
    QCOMPARE(found.enterpriseName, QStringLiteral("unchanged"));
}

// Runs one industry through its life on top of loaded lists, since a rename or a deletion has to
// patch the cached customers as well as the cached industries.
void TestCrmManager::industryAddRenameDelete()
{
    loadIndustries(kCompany);
    loadCustomers(kCompany);

    // The two answers are served in turn, one per request. Both carry id 304 but different names,
    // so the second add must update the entry already cached instead of appending another.
    m_service.server.route("POST", kAddIndustry,
        {orvtest::Answer::envelopeRaw(200, R"({"id":304,"name":"金融","resourceId":"9007199254740995"})"),
            orvtest::Answer::envelopeRaw(
                200, R"({"id":304,"name":"金融业","resourceId":"9007199254740995"})")});
    QSignalSpy added(crm(), &CCrmManager::signal_addindustry);
    crm()->requestAddIndustry(9007199254740995LL, QStringLiteral("金融"));
    // Waiting here keeps the requests apart, so the first one takes the first answer and the next
    // one the second.
    QVERIFY(added.wait());
    crm()->requestAddIndustry(9007199254740995LL, QStringLiteral("金融"));
    QVERIFY(added.wait());
    QCOMPARE(added.last().first().value<TaskIndustryBean>().name, QStringLiteral("金融业"));
    QCOMPARE(industryIds(crm()->industryList(kCompany)), (QList<qint64> {301, 302, 304}));

    // A rename keeps the cached customer count and renames the customers' industry.
    m_service.answer(kRenameIndustry, R"({"id":301,"name":"信息技术","customerNum":99})");
    // The answer claims 99 customers where the cached industry has 2. Only the name may be taken
    // over, so the count is still 2 at the end of this step.
    QSignalSpy renamed(crm(), &CCrmManager::signal_updateIndustry);
    QSignalSpy customers(crm(), &CCrmManager::signal_findTaskCustomer);
    crm()->requestUpdateIndustryName(9007199254740995LL, 301, QStringLiteral("信息技术"));
    QVERIFY(customers.wait());
    // The test waited only for the customers' signal, so this also checks that the industry's
    // signal is out by the time the customers' signal arrives.
    QCOMPARE(renamed.count(), 1);
    TaskIndustryBean industry;
    QVERIFY(crm()->findIndustry(301, &industry));
    QCOMPARE(industry.name, QStringLiteral("信息技术"));
    QCOMPARE(industry.customerNum, 2);
    QCOMPARE(crm()->customerList(kCompany).first().industryName, QStringLiteral("信息技术"));

    // Deleting the industry drops its customers without a new request.
    m_service.answer(kDelIndustry, "null");
    // Two spies would give counts but not which signal came first. Both lambdas append to this one
    // list, so the order can be compared: industries before customers.
    QStringList order;
    QObject listener; // the connections end with this test
    connect(crm(), &CCrmManager::signal_findIndustryList, &listener,
        [&order] { order << QStringLiteral("industries"); });
    connect(crm(), &CCrmManager::signal_findTaskCustomer, &listener,
        [&order] { order << QStringLiteral("customers"); });
    // From here on only the deletion itself may be recorded. A reload of either list would make
    // the number of paths at the end larger than one.
    m_service.server.clearRequests();
    crm()->requestDelIndustryById(kCompany, 301);
    QTRY_COMPARE(order, (QStringList {QStringLiteral("industries"), QStringLiteral("customers")}));
    QCOMPARE(industryIds(crm()->industryList(kCompany)), (QList<qint64> {302, 304}));
    // Customer 9007199254740993 belonged to industry 301, whose rename it followed above, and goes
    // with it. Customer 702 is of another industry and stays.
    QCOMPARE(customerIds(crm()->customerList(kCompany)), (QList<qint64> {702}));
    // Every reply in, every request has arrived: the one that went out is all.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service).size(), 1);
}

// Only the customers are loaded, so the manager has no industry 301 to rename. The customers must
// still take the new name, but no industry signal may come, and the answer must not be cached as a
// new industry.
void TestCrmManager::renameOfUncachedIndustry()
{
    loadCustomers(kCompany);
    m_service.answer(kRenameIndustry, R"({"id":301,"name":"新名字"})");
    QSignalSpy renamed(crm(), &CCrmManager::signal_updateIndustry);
    QSignalSpy customers(crm(), &CCrmManager::signal_findTaskCustomer);
    crm()->requestUpdateIndustryName(9007199254740995LL, 301, QStringLiteral("新名字"));
    QVERIFY(customers.wait());
    QCOMPARE(renamed.count(), 0);
    QCOMPARE(crm()->customerList(kCompany).first().industryName, QStringLiteral("新名字"));
    TaskIndustryBean industry;
    QVERIFY(!crm()->findIndustry(301, &industry));
}

// Saving a customer updates the caches by asking the service again: the answer to the save names
// the company, and the manager requests that company's customer page and industries. Its own
// signal for an added customer stays silent.
void TestCrmManager::savedCustomerReloads()
{
    QSignalSpy neverEmitted(crm(), &CCrmManager::signal_addCustomer);
    // The first answer names a company and the second does not, which selects between the two
    // kinds of reload checked below.
    m_service.server.route("POST", kAddCustomer,
        {orvtest::Answer::envelopeRaw(200, R"({"id":5,"taskId":"9007199254740995"})"),
            orvtest::Answer::envelopeRaw(200, R"({"id":6})")});
    crm()->requestAddCustomer({{QStringLiteral("taskId"), QStringLiteral("9007199254740995")}});
    // Nothing else waits between the save and this line. The reload is sent only after the save's
    // answer is in, so this call has to wait for the request to arrive.
    const auto pages = m_service.requestsTo(kCustomers);
    const auto outlines = m_service.requestsTo(kIndustries);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(biztest::requestKeys(pages.first()),
        keys({"taskId", "9007199254740995", "start", "0", "pageSize", "999"}));
    QCOMPARE(outlines.size(), 1);
    QCOMPARE(servicetest::headerText(outlines.first(), "taskId"), QStringLiteral("9007199254740995"));

    // A saved customer without a company reloads only the industries, of company 0.
    m_service.server.clearRequests();
    // The request names the company just as the first one did. That the reload goes to company 0
    // shows that the manager takes the company from the answer, not from what was sent.
    crm()->requestAddCustomer({{QStringLiteral("taskId"), QStringLiteral("9007199254740995")}});
    const auto second = m_service.requestsTo(kIndustries);
    QCOMPARE(second.size(), 1);
    QCOMPARE(servicetest::headerText(second.first(), "taskId"), QStringLiteral("0"));
    // No page is asked for, in line with the rule that a customer page for company 0 is not sent.
    QCOMPARE(m_service.server.requestsTo(kCustomers).size(), 0);
    QCOMPARE(neverEmitted.count(), 0);
}

// The answer to a deletion is null, so the manager has to remember which company and customer it
// asked about. It removes the customer from its cached list, signals that company, and asks for
// the company's industries again.
void TestCrmManager::deletedCustomer()
{
    loadCustomers(kCompany);
    m_service.answer(kDelCustomer, "null");
    m_service.server.clearRequests();
    QSignalSpy customers(crm(), &CCrmManager::signal_findTaskCustomer);
    crm()->requestDelCustomer(kCompany, 9007199254740993LL);
    QVERIFY(customers.wait());
    QCOMPARE(customers.first(), (QVariantList {kCompany}));
    QCOMPARE(customerIds(crm()->customerList(kCompany)), (QList<qint64> {702}));
    const auto outlines = m_service.requestsTo(kIndustries);
    QCOMPARE(outlines.size(), 1);
    QCOMPARE(servicetest::headerText(outlines.first(), "taskId"), QStringLiteral("9007199254740995"));
}

// Each row names the change made while an old page is held back, and the customer names that must
// be shown once that page has arrived. The old page has the names of the "saved" row before the
// save, and lacks the third name of the "made" row.
void TestCrmManager::aPageAnsweredLateKeepsWhatChangedSince_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("names"); // once the late page is in
    QTest::newRow("saved") << "save" << QStringList {"星河集团", "第二家"};
    QTest::newRow("deleted") << "delete" << QStringList {"第二家"};
    QTest::newRow("made") << "make" << QStringList {"星河科技", "第二家", "新客户"};
}

// A customer page asked before a customer was saved, deleted or made and
// answered after the page that change asked for (or after the deletion)
// leaves that customer as it then was; a page asked afterwards is the
// service's word again.
void TestCrmManager::aPageAnsweredLateKeepsWhatChangedSince()
{
    QFETCH(QString, change);
    QFETCH(QStringList, names);
    loadCustomers(kCompany);
    const QByteArray page = dataJson(QStringLiteral("customer_profiles.json"));
    QByteArray fresh = page;
    if (change == QLatin1String("save"))
        fresh.replace("星河科技", "星河集团");
    else if (change == QLatin1String("make"))
        fresh.insert(
            fresh.lastIndexOf(']'), R"(,{"id":"703","taskId":"9007199254740995","enterpriseName":"新客户"})");
    // The first request gets the old page, but only once "page" is released. The next one, sent by
    // the manager after a save, gets the fresh page at once and so overtakes it. A deletion leaves
    // the fresh answer unused.
    m_service.server.route("POST", kCustomers,
        {orvtest::Answer::envelopeRaw(200, page).heldUntil("page"),
            orvtest::Answer::envelopeRaw(200, fresh)});
    crm()->requestFindPageTaskCustomer(kCompany, 0, 999);
    // Two counts the page from loadCustomers and the one now held. The held request must have
    // reached the server before the change is made, or the reload could take the first answer
    // instead.
    QVERIFY(m_service.server.waitForRequestsTo(kCustomers, 2));
    QSignalSpy customers(crm(), &CCrmManager::signal_findTaskCustomer);
    if (change == QLatin1String("delete")) {
        m_service.answer(kDelCustomer, "null");
        crm()->requestDelCustomer(kCompany, 9007199254740993LL);
    } else {
        // Both cases send the same request. Only the id in the answer tells them apart:
        // 9007199254740993 is already cached, 703 is new.
        const QByteArray id = change == QLatin1String("save") ? "9007199254740993" : "703";
        m_service.answer(kAddCustomer, R"({"id":")" + id + R"(","taskId":"9007199254740995"})");
        crm()->requestAddCustomer({{QStringLiteral("taskId"), QStringLiteral("9007199254740995")}});
    }
    // The change must have reached the cache before the old page is let go, otherwise that page
    // would not be late and the test would prove nothing.
    QVERIFY(customers.wait());
    m_service.server.release("page");
    QVERIFY(servicetest::settleReplies(m_service));
    // Reads the cache anew at each call, so one helper serves both before and after the last page.
    auto held = [] {
        QStringList shown;
        for (const TaskCustomerBean &customer : crm()->customerList(kCompany))
            shown << customer.enterpriseName;
        return shown;
    };
    QCOMPARE(held(), names);

    // This page has the old content but is asked for after the change, so it wins in full: the old
    // name returns, the deleted customer is back and 703 is gone. Protection against late pages
    // must not outlast the requests that were open at the time.
    m_service.answer(kCustomers, page);
    crm()->requestFindPageTaskCustomer(kCompany, 0, 999);
    QVERIFY(customers.wait());
    QCOMPARE(held(), (QStringList {"星河科技", "第二家"}));
}

void TestCrmManager::countriesAndDictionaries()
{
    // Three answers in turn: two countries, a refusal, then one country. Waiting for the reply
    // count to rise after each request ties every size below to its own answer.
    m_service.server.route("POST", kCountries,
        {orvtest::Answer::envelopeRaw(200, dataJson(QStringLiteral("countries.json"))),
            orvtest::Answer::envelopeRaw(500, "null"),
            orvtest::Answer::envelopeRaw(200, R"([{"id":44,"zhName":"英国"}])")});
    ReplyWatcher countryReplies(&CWebService::signal_getCountry);
    crm()->requestGetCountriesList();
    QTRY_COMPARE(countryReplies.count, 1);
    QCOMPARE(crm()->countryList().size(), 2);
    QCOMPARE(crm()->countryList().first().zhName, QStringLiteral("中国"));
    crm()->requestGetCountriesList();
    QTRY_COMPARE(countryReplies.count, 2);
    QCOMPARE(crm()->countryList().size(), 2); // a refused reload keeps the list
    crm()->requestGetCountriesList();
    QTRY_COMPARE(countryReplies.count, 3);
    QCOMPARE(crm()->countryList().size(), 1); // a new list replaces it

    m_service.server.route("POST", kDictionary,
        {orvtest::Answer::envelopeRaw(200, dataJson(QStringLiteral("dictionary.json"))),
            orvtest::Answer::envelopeRaw(500, "null"),
            orvtest::Answer::envelopeRaw(200, R"([{"id":3,"type":"T00009"},{"id":4,"type":"T00010"}])"),
            orvtest::Answer::envelopeRaw(200, "[]")});
    QSignalSpy industry(crm(), &CCrmManager::signal_industry);
    ReplyWatcher dictionaryReplies(&CWebService::signal_getDictioncry);
    const QString type = QStringLiteral("T00009");
    crm()->requestFindDictionaryListByType(type);
    QVERIFY(industry.wait());
    QCOMPARE(crm()->dictionaryByType(type).size(), 2);
    QCOMPARE(crm()->dictionaryByType(type).first().id, 9007199254741015LL);
    crm()->requestFindDictionaryListByType(type);
    QTRY_COMPARE(dictionaryReplies.count, 2);
    QCOMPARE(crm()->dictionaryByType(type).size(), 2);
    // The last entry is of another type: no signal, but both types are cached.
    crm()->requestFindDictionaryListByType(type);
    QTRY_COMPARE(dictionaryReplies.count, 3);
    // The count is still 1 from the first answer. Neither the refused, the mixed nor, further
    // down, the empty answer may add to it.
    QCOMPARE(industry.count(), 1);
    QCOMPARE(crm()->dictionaryByType(type).size(), 1);
    QCOMPARE(crm()->dictionaryByType(QStringLiteral("T00010")).size(), 1);
    crm()->requestFindDictionaryListByType(type);
    QTRY_COMPARE(dictionaryReplies.count, 4);
    QCOMPARE(industry.count(), 1);
    // An empty list is an answer and not a failure, so it clears the type that was asked for. The
    // refusal above left both entries in place.
    QVERIFY(crm()->dictionaryByType(type).isEmpty());
}

// Regions are merged, unlike countries, where a new list replaces the old: after the second answer
// there are three provinces instead of two, and those known before keep their first data.
void TestCrmManager::regionsOnlyGrow()
{
    m_service.server.route("POST", kCities,
        {orvtest::Answer::envelopeRaw(200, dataJson(QStringLiteral("regions.json"))),
            orvtest::Answer::envelopeRaw(200, dataJson(QStringLiteral("regions_second.json")))});
    QSignalSpy spy(crm(), &CCrmManager::signal_getCity);
    crm()->requestGetAllCitys();
    QVERIFY(spy.wait());
    QCOMPARE(crm()->provinceCities().size(), 2);
    QCOMPARE(crm()->cityList(QStringLiteral("31")).size(), 2);
    // An unknown province code gives an empty list.
    QVERIFY(crm()->cityList(QStringLiteral("99")).isEmpty());

    crm()->requestGetAllCitys();
    QVERIFY(spy.wait());
    const auto provinces = crm()->provinceCities();
    QCOMPARE(provinces.size(), 3);
    QCOMPARE(provinces.first().name, QStringLiteral("上海")); // a known code keeps its first name
    QCOMPARE(provinces.first().id, 9007199254741013LL);
    QCOMPARE(crm()->cityList(QStringLiteral("11")).first().name, QStringLiteral("东城"));
}

void TestCrmManager::readsThatDoNotComeAreReportedAndKeepWhatWasRead_data()
{
    // The kind of answer is stored as an int, which Qt Test can hold in a column without any
    // registration of the enum as a metatype.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << int(orvtest::RefusedAnswer) << orvtest::refusalText();
    // Only a refusal brings a text of its own. The other two are reported with an empty message.
    QTest::newRow("malformed") << int(orvtest::MalformedAnswer) << QString();
    QTest::newRow("without data") << int(orvtest::DatalessAnswer) << QString();
}

// A dictionary or regions read that is refused or comes without its list
// is reported (the dialogs waiting for it say so) and keeps what was read.
void TestCrmManager::readsThatDoNotComeAreReportedAndKeepWhatWasRead()
{
    QFETCH(int, answer);
    QFETCH(QString, message);
    const QString type = QStringLiteral("T00009");
    // The good answer comes first so that there is something to lose when the second request
    // fails.
    m_service.server.route("POST", kDictionary,
        {orvtest::Answer::envelopeRaw(200, dataJson(QStringLiteral("dictionary.json"))),
            orvtest::failedAnswer(answer)});
    m_service.server.route("POST", kCities,
        {orvtest::Answer::envelopeRaw(200, dataJson(QStringLiteral("regions.json"))),
            orvtest::failedAnswer(answer)});
    QSignalSpy industry(crm(), &CCrmManager::signal_industry);
    QSignalSpy cities(crm(), &CCrmManager::signal_getCity);
    crm()->requestFindDictionaryListByType(type);
    crm()->requestGetAllCitys();
    QVERIFY(industry.wait());
    // Both requests are open together and may be answered in either order. If the regions came
    // while the dictionary was awaited, the spy already holds the signal, and wait() alone would
    // time out looking for another.
    QVERIFY(!cities.isEmpty() || cities.wait());
    QCOMPARE(crm()->dictionaryByType(type).size(), 2);
    QCOMPARE(crm()->provinceCities().size(), 2);

    QSignalSpy refused(crm(), &CCrmManager::signal_request_refused);
    // The failing reads go one after the other, each with its own wait, so that last() is sure to
    // belong to the request just made.
    crm()->requestFindDictionaryListByType(type);
    QVERIFY(refused.wait());
    QCOMPARE(refused.last().at(0).toInt(), int(MethodType_GetDictioncry));
    // The report carries the method, then the type that was asked for, then the message. With the
    // type, a listener can tell which dictionary did not come.
    QCOMPARE(refused.last().at(1).toString(), type);
    QCOMPARE(refused.last().at(2).toString(), message);
    crm()->requestGetAllCitys();
    QVERIFY(refused.wait());
    QCOMPARE(refused.last().at(0).toInt(), int(MethodType_GetCity));
    QCOMPARE(refused.last().at(2).toString(), message);
    QCOMPARE(crm()->dictionaryByType(type).size(), 2);
    QCOMPARE(crm()->provinceCities().size(), 2);
    // The counts are those of the good reads, so a failed read is reported only as refused and not
    // also as a finished one.
    QCOMPARE(industry.count(), 1);
    QCOMPARE(cities.count(), 1);
}

// A profile is handed over by its signal alone. The lookup at the end must fail for the very id
// just received, and since only its result matters, no output is passed.
void TestCrmManager::customerInfoNotCached()
{
    m_service.answer(kCustomerInfo, R"({"id":"9007199254740993","enterpriseName":"星河科技","taskId":7})");
    QSignalSpy spy(crm(), &CCrmManager::signal_findCustomerInfo);
    crm()->requestFindCustomerInfo(7, 9007199254740993LL);
    QVERIFY(spy.wait());
    QCOMPARE(spy.first().first().value<TaskCustomerBean>().id, 9007199254740993LL);
    QVERIFY(!crm()->findCustomer(9007199254740993LL, nullptr));
}

void TestCrmManager::changeLogAndVisibilityReachTheDialog_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("accepted") << false;
    QTest::newRow("refused") << true;
}

void TestCrmManager::changeLogAndVisibilityReachTheDialog()
{
    QFETCH(bool, refused);
    const QString log = QStringLiteral("/tc/taskCRMService/findTaskCustomerProcess");
    const QString scope = QStringLiteral("/tc/taskDepartmentService/findDepartmentList");
    const QString refusal = QStringLiteral("客户已删除");
    if (refused) {
        m_service.answer(log, "null", 500, refusal);
        m_service.answer(scope, "null", 500, refusal);
    } else {
        // The list mixes in a plain string, which must be skipped, and an entry with no behType,
        // which must read as 0. Three elements thus give two entries.
        m_service.answer(log, R"({"list":[{"id":"9007199254740997","behType":101108003},"x",{"id":"2"}]})");
        m_service.answer(scope,
            R"({"list":[{"id":"11","name":"财务部","isSetSeeAuthority":1},)"
            R"({"id":"12","name":"<b>x</b>"}]})");
    }
    // The connections hang on this object and end with it, so no lambda can be called with
    // references to locals of a finished test.
    QObject context;
    QStringList entries;
    int logs = 0;
    connect(crm(), &CCrmManager::signal_customerProcess, &context,
        [&](qint64 customer, bool ok, const QList<BehSummaryBean> &list, const QString &message) {
            // Counted before the checks, because a failed QCOMPARE returns from the lambda. The
            // wait further down then still ends, and the failure reported is the real one.
            ++logs;
            QCOMPARE(customer, kCompany);
            QCOMPARE(ok, !refused);
            QCOMPARE(message, refused ? refusal : QString());
            for (const BehSummaryBean &entry : list)
                entries.append(QStringLiteral("%1/%2").arg(entry.id).arg(entry.behType));
        });
    QStringList departments;
    int scopes = 0;
    connect(crm(), &CCrmManager::signal_departmentVisibility, &context,
        [&](qint64 customer, bool ok, const QList<MemberGroupBean> &list, const QString &message) {
            ++scopes;
            // The signal names the customer, 77, and not the company, 42, that was passed along
            // with it.
            QCOMPARE(customer, qint64(77));
            QCOMPARE(ok, !refused);
            QCOMPARE(message, refused ? refusal : QString());
            for (const MemberGroupBean &department : list)
                departments.append(
                    QStringLiteral("%1/%2").arg(department.name).arg(department.isSetSeeAuthority));
        });
    crm()->requestFindTaskCustomerProcess(kCompany);
    crm()->requestFindDepartmentList(kOther, 77);
    QTRY_COMPARE(logs, 1);
    QTRY_COMPARE(scopes, 1);
    // A refusal must still reach the listener once, with ok false, the service's text and an empty
    // list.
    QCOMPARE(entries,
        refused ? QStringList()
                : (QStringList {QStringLiteral("9007199254740997/101108003"), QStringLiteral("2/0")}));
    // The second department has no isSetSeeAuthority and so counts as 0. Its name contains markup
    // and must come through unchanged, neither escaped nor stripped.
    QCOMPARE(departments,
        refused ? QStringList() : (QStringList {QStringLiteral("财务部/1"), QStringLiteral("<b>x</b>/0")}));
}

// The moc include that follows has to stay, since the class with Q_OBJECT is defined in this
// source and not in a header.
ORV_TEST_CLASS(TestCrmManager, "net");
#include "tst_crmmanager.moc"
