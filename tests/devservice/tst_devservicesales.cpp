// The local service's sales paths over real HTTP as the seeded user (owner
// of 3000001, administrator of 3000101, plain member of 3000201): what a
// plain member is refused, deals and assignments changing the lists, and
// the Excel import through the sales manager's real multipart upload, with
// the template the service hands out.
#include "devservicefixture.h"

#include <core/serviceurls.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cusermanager.h>
#include <devservice/server/handlers/salesexcel.h>
#include <support/testregistry.h>

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace devtest;

namespace {

const QString kList = QStringLiteral("/tc/saleService/listCustomer");
const QString kAllot = QStringLiteral("/tc/saleService/allotCustomer");
const QString kOrder = QStringLiteral("/tc/saleService/addCustomerOrder");
const QString kHeads = QStringLiteral("/tc/saleService/editDepartmentManager");
const QString kWork = QStringLiteral("/tc/saleService/listWorkStatistics");
const QString kChannels = QStringLiteral("/tc/saleService/listChannelStatistics");
const QString kWorkCustomers = QStringLiteral("/tc/saleService/listWorkStatisticsCustomer");
const QString kTemplate = QStringLiteral("/tc/saleService/downloadExcelTemplate");

// This is the service's own code inside the JSON envelope, not the HTTP status, which stays 200
// even for a refusal. A missing code reads as 0.
int code(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

// One sheet line of ten cells. The position decides the meaning: name and phone come first, the
// province is sixth and the channel eighth, so the order has to follow the header from
// salesexcel::templateColumns() that the tests write above it.
QStringList sheetRow(const QString &name, const QString &phone, const QString &channel)
{
    return {name, phone, QString(), QString(), QString(), QStringLiteral("江苏省"), QString(), channel,
        QString(), QString()};
}

} // namespace

// Most tests post straight to the service with m_token. The import tests go through CXsglManager
// instead, which is handed no token and so depends on the user set in CUserManager and on the
// addresses from ServiceUrls::build().
class TestDevServiceSales : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(fixture.start(true));
        m_token = fixture.login();
        QVERIFY(!m_token.isEmpty());
    }
    // Both managers are single instances shared by the whole process, so the user set by an import
    // test would otherwise still be there for the next one. They are reset while the service is
    // still running.
    void cleanup()
    {
        CUserManager::instance()->resetForTesting();
        CXsglManager::instance()->resetForTesting();
        fixture.stop();
    }

    // Each row is one request by the same user. The company decides the role: 3000001 is owned,
    // 3000101 administered, and in 3000201 the user is a plain member.
    void plainMembersAreRefusedWhatThePagesHide_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        const QVariantMap pool {{QStringLiteral("state"), QStringLiteral("0")}};
        const QByteArray allot = R"([{"customerId": "%1", "memberId": "6000024"}])";
        QTest::newRow("owner lists the pool") << kList << "3000001" << QVariantMap() << QByteArray() << 200;
        QTest::newRow("member lists the pool") << kList << "3000201" << QVariantMap() << QByteArray() << 403;
        // The public pool, state -1, is the one customer list in this table that a plain member
        // may open. The next test checks what is hidden in it.
        QTest::newRow("member lists the public pool")
            << kList << "3000201" << QVariantMap {{QStringLiteral("state"), QStringLiteral("-1")}}
            << QByteArray() << 200;
        // The list of heads is empty, and still the answer has to be 403: a complaint about the
        // content that came before the check of the role would fail this row.
        QTest::newRow("member sets heads") << kHeads << "3000201" << QVariantMap() << QByteArray("[]") << 403;
        QTest::newRow("member sees channels")
            << kChannels << "3000201" << QVariantMap() << QByteArray() << 403;
        QTest::newRow("member sees own work") << kWork << "3000201" << QVariantMap() << QByteArray() << 200;
        // 6000024 is another member's id and 6000001 the user's own. The two rows differ in
        // nothing else, so the refusal rests on whose customers are asked for.
        QTest::newRow("member sees another's customers")
            << kWorkCustomers << "3000201"
            << QVariantMap {{QStringLiteral("memberId"), QStringLiteral("6000024")}} << QByteArray() << 403;
        QTest::newRow("member sees own customers")
            << kWorkCustomers << "3000201"
            << QVariantMap {{QStringLiteral("memberId"), QStringLiteral("6000001")}} << QByteArray() << 200;
        QTest::newRow("administrator sees channels")
            << kChannels << "3000101" << QVariantMap() << QByteArray() << 200;
        QTest::newRow("stranger company") << kList << "3999999" << QVariantMap() << QByteArray() << 403;
        // Heading a project makes nobody a sales administrator of it.
        QTest::newRow("project named as the company")
            << kChannels << "4960001" << QVariantMap() << QByteArray() << 403;
        // Being allowed to list the public pool does not include exporting it.
        QTest::newRow("member exports the public pool")
            << QStringLiteral("/tc/saleService/downCustomerDiskExcel") << "3000201"
            << QVariantMap {{QStringLiteral("type"), QStringLiteral("1")}} << QByteArray(R"(["9410331"])")
            << 403;
        QTest::newRow("member exports closed customers")
            << QStringLiteral("/tc/saleService/downCustomerOrderExcel") << "3000201" << QVariantMap()
            << QByteArray(R"(["9410344"])") << 403;
        QTest::newRow("member approves")
            << QStringLiteral("/tc/saleService/approvalCustomer") << "3000201"
            << QVariantMap {{QStringLiteral("approvalType"), QStringLiteral("1")}} << QByteArray("[]") << 403;
        QTest::newRow("member throws another's customer into the pool")
            << QStringLiteral("/tc/saleService/inDiscs") << "3000201" << QVariantMap()
            << QByteArray(R"(["9410336"])") << 403;
        // Differs from the row before only in the customer, 9410335 instead of 9410336: a member
        // may give up an own customer but not somebody else's.
        QTest::newRow("member throws an own customer into the pool")
            << QStringLiteral("/tc/saleService/inDiscs") << "3000201" << QVariantMap()
            << QByteArray(R"(["9410335"])") << 200;
    }
    void plainMembersAreRefusedWhatThePagesHide()
    {
        QFETCH(QString, path);
        QFETCH(QString, company);
        QFETCH(QVariantMap, params);
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        QVariantMap headers = params;
        // Token and company are added after the row's own parameters, so they win over entries of
        // the same name.
        headers.insert(QStringLiteral("proxyUserToken"), m_token);
        headers.insert(QStringLiteral("taskId"), company);
        const HttpResult result = fixture.post(path, headers, body);
        // A refusal is still a successful HTTP exchange. It shows only in the envelope's code,
        // which is checked next with the body as the failure text.
        QCOMPARE(result.status, 200);
        QVERIFY2(code(result) == expected, result.body.constData());
    }

    // The same list is fetched as owner and as plain member, and only the expected masking
    // differs.
    void publicPoolHidesContactsFromPlainMembers_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("masked");
        QTest::newRow("owner") << "3000001" << false;
        QTest::newRow("member") << "3000201" << true;
    }
    void publicPoolHidesContactsFromPlainMembers()
    {
        QFETCH(QString, company);
        QFETCH(bool, masked);
        QVariantMap headers {{QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("taskId"), company},
            {QStringLiteral("state"), QStringLiteral("-1")}};
        const HttpResult result = fixture.post(kList, headers, QByteArray());
        const QVariantList list
            = result.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("list")).toList();
        // Without this an empty list would pass, as the loop would have nothing to compare.
        QVERIFY(!list.isEmpty());
        for (const QVariant &row : list) {
            const QString phone = row.toMap().value(QStringLiteral("phone")).toString();
            // A customer without a phone has nothing to mask and is skipped. Otherwise the owner
            // must never see "****" and the member must see nothing else.
            if (!phone.isEmpty())
                QCOMPARE(phone == QLatin1String("****"), masked);
        }
    }

    // Follows one customer from state 0 through an assignment to state 1 and through a deal to
    // state 2. Each step needs the one before it, so the order of the requests matters.
    void assignmentAndDealMoveACustomerThroughTheLists()
    {
        // firstOf() gives 0 for an empty list, so the check after it stops the test before
        // requests are sent for a customer that does not exist.
        const qint64 customer = firstOf(3000001, 0);
        QVERIFY(customer != 0);
        // A person outside the sales departments is no member to assign to.
        QCOMPARE(
            code(fixture.post(kAllot, token(),
                QStringLiteral(R"([{"customerId": "%1", "memberId": "6000003"}])").arg(customer).toUtf8())),
            500);
        // Nor is a person of another company's sales department only.
        QCOMPARE(
            code(fixture.post(kAllot, token(),
                QStringLiteral(R"([{"customerId": "%1", "memberId": "6000014"}])").arg(customer).toUtf8())),
            500);
        // An empty list of assignments is a bad request, not a success with nothing to do.
        QCOMPARE(code(fixture.post(kAllot, token(), "[]")), 400);
        // The same customer as in the refused attempts, so this also shows that those left it free
        // to be assigned.
        const HttpResult allotted = fixture.post(kAllot, token(),
            QStringLiteral(R"([{"customerId": "%1", "memberId": "6000001"}])").arg(customer).toUtf8());
        QVERIFY2(code(allotted) == 200, allotted.body.constData());
        QVERIFY(idsOf(3000001, 1).contains(customer));

        // Numbers are sent as text. The line break inside the raw string falls between two fields,
        // where JSON allows white space.
        const QByteArray deal
            = QStringLiteral(R"({"taskId": "3000001", "customerId": "%1", "amount": "12345678.90",
            "contractAmount": "20000000.00", "num": "3", "level": "2", "remark": "首批"})")
                  .arg(customer)
                  .toUtf8();
        QCOMPARE(code(fixture.post(kOrder, token(), deal)), 200);
        // The lists are told apart by state alone, so finding the customer under 2 shows that the
        // deal changed its state.
        QVERIFY(idsOf(3000001, 2).contains(customer));
        // A closed customer cannot be closed again.
        QCOMPARE(code(fixture.post(kOrder, token(), deal)), 500);

        QVariantMap headers = token();
        headers.insert(QStringLiteral("taskId"), QStringLiteral("3000001"));
        headers.insert(QStringLiteral("Id"), QString::number(customer));
        headers.insert(QStringLiteral("state"), QStringLiteral("2"));
        const QVariantMap info = fixture.post(QStringLiteral("/tc/saleService/getCustomerInfo"), headers)
                                     .envelope.value(QStringLiteral("data"))
                                     .toMap();
        // The amount of the deal must come back, not the contract amount of 20000000. QCOMPARE
        // compares doubles with a small relative tolerance, which at this size is far below 0.01.
        QCOMPARE(info.value(QStringLiteral("orderAmount")).toDouble(), 12345678.90);
        // The level was sent as the number 2 and comes back as its display text.
        QCOMPARE(info.value(QStringLiteral("level")).toString(), QStringLiteral("市级代理"));
        QCOMPARE(info.value(QStringLiteral("memberName")).toString(), QStringLiteral("陈思远"));
    }

    void customersShowTheirFollowUpLabel_data()
    {
        QTest::addColumn<qint64>("customer");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("label"); // the list's label column
        // Label and sub-label are expected in one string joined by a hyphen. A label without
        // sub-labels stands alone, with no hyphen after it.
        QTest::newRow("a label and its sub-label")
            << qint64(9410114) << 1 << QStringLiteral("有意向-样品试用");
        QTest::newRow("another label's sub-label") << qint64(9410118) << 1 << QStringLiteral("考虑中-比价中");
        QTest::newRow("a label without sub-labels") << qint64(9410101) << 1 << QStringLiteral("无人接听");
        // This customer is looked up in the public pool, state -1, while the others are in state
        // 1. The expected label is empty.
        QTest::newRow("never followed up") << qint64(9410001) << -1 << QString();
    }
    void customersShowTheirFollowUpLabel()
    {
        QFETCH(qint64, customer);
        QFETCH(int, state);
        QFETCH(QString, label);
        QVariantMap headers = token();
        headers.insert(QStringLiteral("taskId"), QStringLiteral("3000001"));
        headers.insert(QStringLiteral("state"), QString::number(state));
        // A large page, so that the wanted customer is not missed for being on a later one.
        headers.insert(QStringLiteral("pageSize"), QStringLiteral("1000"));
        const QVariantMap data = fixture.post(kList, headers).envelope.value(QStringLiteral("data")).toMap();
        QVariantMap row;
        // Searches by id instead of by position, so the order of the list does not matter. The row
        // stays empty if the customer is not there, which the next check reports.
        for (const QVariant &each : data.value(QStringLiteral("list")).toList()) {
            if (each.toMap().value(QStringLiteral("id")).toLongLong() == customer)
                row = each.toMap();
        }
        QVERIFY2(!row.isEmpty(), "the customer is listed");
        QCOMPARE(row.value(QStringLiteral("labelCustomerStr")).toString(), label);
    }

    // A customer created at 07:30 of a day at UTC+8 (the evening before in
    // UTC and New York) belongs to that day for the day a person picks.
    void daysAreTheServicesWhateverTheMachinesZone()
    {
        // The offset is fixed at 8 * 3600 = 28800 seconds, so the instant is the same on every
        // machine: 23:30 on 3 March in UTC and 18:30 on 3 March in New York. Taking the day in
        // either of those zones would put the customer on the wrong date.
        const qint64 created
            = QDateTime(QDate(2025, 3, 4), QTime(7, 30), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
        // The row goes straight into the store, which lets the test choose the creation time.
        // createDate is kept as text holding the milliseconds since the epoch.
        QVERIFY(fixture.service().store().putRow(QStringLiteral("saleCustomer"),
            {{QStringLiteral("id"), 9419901}, {QStringLiteral("taskId"), 3000001},
                {QStringLiteral("state"), 1}, {QStringLiteral("name"), QStringLiteral("清晨建档的客户")},
                {QStringLiteral("channel"), QStringLiteral("清晨渠道")},
                {QStringLiteral("responsibilityId"), 1000019},
                {QStringLiteral("createDate"), QString::number(created)}}));
        QVariantMap headers = token();
        headers.insert(QStringLiteral("taskId"), QStringLiteral("3000001"));
        headers.insert(QStringLiteral("state"), QStringLiteral("1"));
        headers.insert(QStringLiteral("startDate"), QStringLiteral("2025-03-04T00:00:00.000+0800"));
        // Start and end are the same midnight. The end has to count as a whole day, because read
        // as two instants the range would leave out 07:30.
        headers.insert(QStringLiteral("endDate"), QStringLiteral("2025-03-04T00:00:00.000+0800"));
        QList<qint64> listed;
        for (const QVariant &row : fixture.post(kList, headers)
                                       .envelope.value(QStringLiteral("data"))
                                       .toMap()
                                       .value(QStringLiteral("list"))
                                       .toList())
            listed << row.toMap().value(QStringLiteral("id")).toLongLong();
        QVERIFY(listed.contains(9419901));

        // The statistics take the same day in three parts, with months counted from 1, so this is
        // a second reading of the date to be checked against the same customer.
        QVariantMap day = token();
        day.insert(QStringLiteral("taskId"), QStringLiteral("3000001"));
        day.insert(QStringLiteral("year"), QStringLiteral("2025"));
        day.insert(QStringLiteral("month"), QStringLiteral("3"));
        day.insert(QStringLiteral("day"), QStringLiteral("4"));
        // These rows carry a channel name and are not looked up by customer id, which is why the
        // customer was given a channel name of its own.
        QStringList channels;
        for (const QVariant &row : fixture.post(kWork, day)
                                       .envelope.value(QStringLiteral("data"))
                                       .toMap()
                                       .value(QStringLiteral("list"))
                                       .toList())
            channels << row.toMap().value(QStringLiteral("channelName")).toString();
        // On failure the message lists the channels that did come back.
        QVERIFY2(channels.contains(QStringLiteral("清晨渠道")), qPrintable(channels.join(QLatin1Char(','))));
    }

    // The imports build on each other: what one upload stores decides the code of a later one, so
    // they cannot be reordered or dropped singly.
    void importReadsTheUploadedSheet()
    {
        // The manager needs the service's address and the user before its first upload, as
        // import() passes neither.
        ServiceUrls::build(fixture.service().baseUrl());
        UserInfo user;
        user.proxyUserToken = m_token;
        CUserManager::instance()->setUserInfo(user);
        QVERIFY(m_folder.isValid());

        // The template the service hands out is a sheet it reads back.
        const HttpResult blank = fixture.get(kTemplate);
        QCOMPARE(blank.status, 200);
        QList<QStringList> rows;
        QVERIFY(salesexcel::readSheet(blank.body, &rows));
        QCOMPARE(rows.first(), salesexcel::templateColumns());
        QCOMPARE(import(blank.body, 0, 0), 200);
        // The same bytes and flags as the line before, now 417 instead of 200, because the first
        // upload has already been taken in.
        QCOMPARE(import(blank.body, 0, 0), 417);

        const QStringList fresh = sheetRow(QStringLiteral("常州新航精密机械有限公司"),
            QStringLiteral("13700000001"), QStringLiteral("展会"));
        // The channel, the eighth cell, is left empty. This is the row that makes the next import
        // answer 414.
        const QStringList missing
            = sheetRow(QStringLiteral("缺渠道的客户"), QStringLiteral("13700000002"), QString());
        QCOMPARE(import(salesexcel::writeSheet({salesexcel::templateColumns(), fresh, missing}), 0, 0), 414);
        // The same customer stands twice in one sheet. With isCover at 0 that gives 411, and the
        // next line sends the same rows with isCover at 1 and gets 200.
        QCOMPARE(import(salesexcel::writeSheet({salesexcel::templateColumns(), fresh, fresh}), 1, 0), 411);
        QCOMPARE(import(salesexcel::writeSheet({salesexcel::templateColumns(), fresh, fresh}), 1, 1), 200);
        // This customer was stored by the import before. Sending it again gives 417 with isCover
        // at 1, and 200 once isCover is 2.
        QCOMPARE(import(salesexcel::writeSheet({salesexcel::templateColumns(), fresh}), 1, 1), 417);
        QCOMPARE(import(salesexcel::writeSheet({salesexcel::templateColumns(), fresh}), 1, 2), 200);
        QCOMPARE(import(QByteArray("not a workbook"), 0, 0), 500);
        // This one is a real workbook, but its header has a single column instead of the
        // template's. It gets the same 500 as bytes that are no workbook at all.
        QCOMPARE(import(salesexcel::writeSheet({{QStringLiteral("姓名")}, fresh}), 0, 0), 500);
    }

    // The pool an import fills is listed to administrators only; a plain
    // member of the company is refused with the text the import dialog
    // shows, and the pool keeps what it had.
    void importIntoThePoolIsForAdministrators()
    {
        ServiceUrls::build(fixture.service().baseUrl());
        QVERIFY(m_folder.isValid());
        // A second login beside the one in init(). m_token still belongs to the company's owner,
        // and both are needed below.
        const QString member = fixture.login(QStringLiteral("13800000020"), kPassword);
        QVERIFY(!member.isEmpty());
        QVariantMap headers {{QStringLiteral("proxyUserToken"), member},
            {QStringLiteral("taskId"), QStringLiteral("3000001")},
            {QStringLiteral("state"), QStringLiteral("0")}};
        QCOMPARE(fixture.post(kList, headers).envelope.value(QStringLiteral("code")).toInt(), 403);
        // idsOf() asks with the owner's token. With the member's the list would be refused and
        // come back empty both times, and the comparison at the end would prove nothing.
        const QList<qint64> before = idsOf(3000001, 0);

        UserInfo user;
        user.proxyUserToken = member;
        // From here the sales manager uploads as the plain member, while direct requests through
        // token() still go out as the owner.
        CUserManager::instance()->setUserInfo(user);
        const QStringList fresh = sheetRow(
            QStringLiteral("无锡新成员导入的客户"), QStringLiteral("13700000031"), QStringLiteral("展会"));
        QVariantMap reply;
        // The row is filled in the same way as the one the other import test gets accepted, so the
        // 403 has to come from who is asking and not from the sheet.
        QCOMPARE(import(salesexcel::writeSheet({salesexcel::templateColumns(), fresh}), 0, 0, &reply), 403);
        QCOMPARE(reply.value(QStringLiteral("message")).toString(),
            QStringLiteral("只有公司管理员可以进行此操作"));
        // Compares ids and their order, so a customer added, removed or moved in the pool fails
        // it.
        QCOMPARE(idsOf(3000001, 0), before);
    }

private:
    // Builds a new map on each call, so callers can add their own headers to it without affecting
    // other requests.
    QVariantMap token() const { return {{QStringLiteral("proxyUserToken"), m_token}}; }

    // Asks as the user of m_token and does not look at the code: a refused request gives an empty
    // list, just like an empty state.
    QList<qint64> idsOf(qint64 company, int state)
    {
        QVariantMap headers = token();
        headers.insert(QStringLiteral("taskId"), QString::number(company));
        headers.insert(QStringLiteral("state"), QString::number(state));
        QList<qint64> ids;
        const QVariantMap data = fixture.post(kList, headers).envelope.value(QStringLiteral("data")).toMap();
        for (const QVariant &row : data.value(QStringLiteral("list")).toList())
            ids << row.toMap().value(QStringLiteral("id")).toLongLong();
        return ids;
    }
    // value(0) returns 0 for an empty list, where first() would need at least one element.
    qint64 firstOf(qint64 company, int state) { return idsOf(company, state).value(0); }

    // Uploads a sheet through the sales manager and returns the reply's code.
    int import(const QByteArray &sheet, int isContinue, int isCover, QVariantMap *reply = nullptr)
    {
        // Counts up for each upload, giving sheet1.xlsx, sheet2.xlsx and so on, so no upload
        // overwrites the file of an earlier one in the shared folder.
        const QString path = m_folder.filePath(QStringLiteral("sheet%1.xlsx").arg(++m_sheets));
        QFile file(path);
        // A file that cannot be opened or is only partly written gives -1, which is none of the
        // codes the tests expect, so it cannot pass for a reply.
        if (!file.open(QIODevice::WriteOnly) || file.write(sheet) != sheet.size())
            return -1;
        // Closing writes out what is still buffered. The manager opens the file by its path and
        // could otherwise read a cut-off sheet.
        file.close();
        // The spy has to be connected before the request is made, or it could miss the reply.
        QSignalSpy replies(CXsglManager::instance(), &CXsglManager::signal_uploadExcel);
        CXsglManager::instance()->requestReadExcelFile(3000001, path, path, isContinue, isCover);
        // Runs the event loop until the reply arrives, for at most 30 seconds. It waits for a
        // signal emitted after this call begins, so the request must answer asynchronously.
        if (!replies.wait(30000))
            return -1;
        // The signal's second argument is the whole reply. Callers that need more than the code,
        // such as the message, get it through this pointer, which stays untouched on failure.
        if (reply)
            *reply = replies.first().at(1).toMap();
        return replies.first().at(1).toMap().value(QStringLiteral("code")).toInt();
    }

    ServiceFixture fixture;
    QString m_token;
    // Shared by all import tests. QTemporaryDir deletes the folder with its sheets when the test
    // object is destroyed.
    QTemporaryDir m_folder;
    int m_sheets = 0;
};

ORV_TEST_CLASS(TestDevServiceSales, "net");
#include "tst_devservicesales.moc"
