/*
 * Plays the sales part of the service from fixed data, on top of the server that the company
 * fixture starts. start() lays the routes; the load functions then send real manager requests and
 * let the event loop run until the answers are in. Route handlers hold their own copy of the rows
 * given, so the caller's list may go away.
 */
#include "salesfixture.h"

#include <data/business/ccrmmanager.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cteammanager.h>
#include <support/loopbackserver.h>

#include <QSignalSpy>
#include <QTest>

namespace salestest {

namespace {

    QVariantMap person(qint64 id, const QString &name, qint64 memberId)
    {
        return {{QStringLiteral("id"), id}, {QStringLiteral("pname"), name},
            {QStringLiteral("spareVal"), QString::number(memberId)}};
    }

    // A label wraps its code and name in dictionaryBean, while its sub-labels, made by entry(),
    // are plain maps of code and name.
    QVariantMap label(const QString &code, const QString &name, const QVariantList &children = {})
    {
        return {{QStringLiteral("dictionaryBean"),
                    QVariantMap {{QStringLiteral("code"), code}, {QStringLiteral("name"), name}}},
            {QStringLiteral("subDictionaryList"), children}};
    }

    QVariantMap entry(const QString &code, const QString &name)
    {
        return {{QStringLiteral("code"), code}, {QStringLiteral("name"), name}};
    }

} // namespace

QVariantMap customer(qint64 id, const QString &name, int state, qint64 responsibilityId)
{
    // The phone ends in the last four digits of the id, padded with zeros: id 7 gives 0007, id
    // 12345 gives 2345. Ids 10000 apart share a number.
    return {{QStringLiteral("id"), id}, {QStringLiteral("taskId"), kOwned}, {QStringLiteral("name"), name},
        {QStringLiteral("phone"), QStringLiteral("1391234%1").arg(id % 10000, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("channel"), QStringLiteral("展会")},
        {QStringLiteral("provinceName"), QStringLiteral("江苏省")}, {QStringLiteral("state"), state},
        {QStringLiteral("responsibilityId"), responsibilityId},
        {QStringLiteral("ersonLiable"), QStringLiteral("林雨桐")},
        {QStringLiteral("memberName"), QStringLiteral("林雨桐")},
        {QStringLiteral("createDate"), QStringLiteral("1752969600000")}};
}

QVariantList customers(int n, int state, qint64 firstId)
{
    QVariantList rows;
    // customers(2, 1, 5) gives ids 5 and 6, names ending in 1 and 2, and responsibilityId 7000 and
    // 7001.
    for (int i = 0; i < n; ++i)
        rows << customer(firstId + i, QStringLiteral("苏州恒通机电有限公司%1").arg(i + 1), state, 7000 + i);
    return rows;
}

QVariantList departments()
{
    // id (81) and departmentId (801) are different numbers and can't stand in for each other. A
    // department's memberId equals the spareVal of its head. One name appears in both departments,
    // under ids 1003 and 1013, so a name doesn't identify a person.
    return {QVariantMap {{QStringLiteral("id"), 81}, {QStringLiteral("departmentId"), 801},
                {QStringLiteral("departmentName"), QStringLiteral("销售一部")},
                {QStringLiteral("memberId"), 9002},
                {QStringLiteral("personList"),
                    QVariantList {person(1003, QStringLiteral("袁媛"), 9003),
                        person(1004, QStringLiteral("周杰"), 9004),
                        person(1002, QStringLiteral("林雨桐"), 9002)}}},
        QVariantMap {{QStringLiteral("id"), 82}, {QStringLiteral("departmentId"), 802},
            {QStringLiteral("departmentName"), QStringLiteral("销售二部")},
            {QStringLiteral("memberId"), 9013},
            {QStringLiteral("personList"),
                QVariantList {person(1013, QStringLiteral("袁媛"), 9013),
                    person(1014, QStringLiteral("钱多多"), 9014)}}}};
}

void routeCustomers(servicetest::ServiceFixture &service, const QVariantList &rows)
{
    service.server.route("POST", kListCustomerPath, [rows](const orvtest::RecordedRequest &request) {
        // Filters and paging come from request headers. A state that is no number reads as 0 and
        // matches rows of state 0; an empty search matches every name.
        const int state = servicetest::headerText(request, "state").toInt();
        const QString search = servicetest::headerText(request, "searchStr");
        QVariantList matching;
        for (const QVariant &row : rows) {
            const QVariantMap map = row.toMap();
            if (map.value(QStringLiteral("state")).toInt() == state
                && (search.isEmpty() || map.value(QStringLiteral("name")).toString().contains(search)))
                matching << map;
        }
        // count is taken before paging: 25 matches with start 20 and pageSize 10 give count 25 and
        // a list of 5. Without a pageSize the list runs from start to the end.
        const int start = servicetest::headerText(request, "start").toInt();
        const QString sizeText = servicetest::headerText(request, "pageSize");
        const int size = sizeText.isEmpty() ? matching.size() : sizeText.toInt();
        return orvtest::Answer::envelope(200,
            QVariantMap {{QStringLiteral("count"), matching.size()},
                {QStringLiteral("list"), matching.mid(start, size)}});
    });
}

bool start(servicetest::ServiceFixture &service, const QVariantList &rows)
{
    // The company service must be up first, since the sales routes are added to its server.
    if (!companytest::start(service))
        return false;
    orvtest::LoopbackServer &server = service.server;
    routeCustomers(service, rows);
    // Finds a customer in whatever state it is. The rows are those passed to start(); a later
    // routeCustomers() changes the list but not the records answered here.
    server.route("POST", kCustomerInfoPath, [rows](const orvtest::RecordedRequest &request) {
        const qint64 id = servicetest::headerText(request, "Id").toLongLong();
        for (const QVariant &row : rows) {
            if (row.toMap().value(QStringLiteral("id")).toLongLong() == id)
                return orvtest::Answer::envelope(200, row);
        }
        return orvtest::Answer::envelope(500, QVariant(), QStringLiteral("客户不存在"));
    });
    server.route("POST", kDepartmentPath, orvtest::Answer::envelope(200, departments()));
    server.route("POST", kLabelPath,
        orvtest::Answer::envelope(200,
            QVariantList {label(QStringLiteral("A"), QStringLiteral("有意向"),
                              {entry(QStringLiteral("A1"), QStringLiteral("近期签约")),
                                  entry(QStringLiteral("A2"), QStringLiteral("需要报价"))}),
                label(QStringLiteral("B"), QStringLiteral("无意向")),
                label(QStringLiteral("C"), QStringLiteral("空号"))}));
    // The levels are sent as L3, L1, L2, so if they show up in order, something on the receiving
    // side has sorted them. The answer is the same whatever type is asked for.
    server.route("POST", kDictionaryPath,
        orvtest::Answer::envelope(200,
            QVariantList {
                QVariantMap {{QStringLiteral("id"), 30}, {QStringLiteral("code"), QStringLiteral("L3")},
                    {QStringLiteral("name"), QStringLiteral("区县代理")},
                    {QStringLiteral("type"), QStringLiteral("T00010")}},
                QVariantMap {{QStringLiteral("id"), 10}, {QStringLiteral("code"), QStringLiteral("L1")},
                    {QStringLiteral("name"), QStringLiteral("省级代理")},
                    {QStringLiteral("type"), QStringLiteral("T00010")}},
                QVariantMap {{QStringLiteral("id"), 20}, {QStringLiteral("code"), QStringLiteral("L2")},
                    {QStringLiteral("name"), QStringLiteral("市级代理")},
                    {QStringLiteral("type"), QStringLiteral("T00010")}}}));
    return true;
}

bool loadCompany(qint64 companyId)
{
    // The detail is asked for only once the company list has loaded.
    return companytest::loadCompanies() && companytest::loadDetail(companyId);
}

bool loadLabels()
{
    // Made before the request so that the answer can't slip past; wait() gives up after five
    // seconds.
    QSignalSpy spy(CXsglManager::instance(), &CXsglManager::signal_listCustomerLabel);
    CXsglManager::instance()->requestListCustomerLabel();
    return spy.wait();
}

bool loadLevels()
{
    CCrmManager *crm = CCrmManager::instance();
    crm->requestFindDictionaryListByType(QStringLiteral("T00010"));
    // Watches the cache instead of a signal, so levels already cached give true at once.
    return QTest::qWaitFor(
        [crm] { return !crm->dictionaryByType(QStringLiteral("T00010")).isEmpty(); }, 5000);
}

} // namespace salestest
