// Customers: the profile groups, a customer profile with every field of its
// dialog, who may see it, and the sales customers with their follow-up,
// written through the customer-profile and sales managers as the CRM pages
// do and read back through the records those pages show.
#include "personvalues.h"
#include "writeback.h"
#include "writebackfixture.h"

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <data/business/ccrmmanager.h>
#include <data/business/cxsglmanager.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QTest>

using namespace writeback;
using namespace personvalues;

namespace {

// Shorthand for the manager singleton, so each request and each read in this file goes through the
// same instance and its state.
CCrmManager *crm()
{
    return CCrmManager::instance();
}

CXsglManager *sales()
{
    return CXsglManager::instance();
}

constexpr qint64 kSeededGroup = 9570001; // a customer group of the company

// A contact or shareholder entry as the profile dialog writes it.
QString party(const QString &name, const QString &key, const QString &value)
{
    // The key of the third field varies: party("x", "phone", "1") gives
    // {'id':'','name':'x','phone':'1'}, and a shareholder takes "proportion" instead. The id stays
    // empty in each entry, also when the profile is saved again. The three-argument arg() fills
    // all places in one pass, so a name holding "%2" would not be expanded a second time. Name and
    // value go in unescaped and therefore must not hold a single quote.
    return QStringLiteral("{'id':'','name':'%1','%2':'%3'}").arg(name, key, value);
}

} // namespace

// Each case writes through a manager inside m_fixture.run(), asks for the record again and
// compares it with what was sent. The helpers turn a failed request into 0, false or {-1}, so a
// case stops at its own check instead of comparing stale values. Ids the client is not told
// directly come from a lookup by name or from a signal. The fixture is shared by all cases and
// started once, so records made by one case can still be there for the next.
class TestWriteBackCustomers : public QObject
{
    Q_OBJECT
    Fixture m_fixture;

    // Finds a group's id by its exact name in a list requested anew. 0 stands both for a failed
    // request and for no match, so callers must check it before using the id. The first match wins
    // if names repeat.
    qint64 industryNamed(const QString &name)
    {
        crm()->resetForTesting();
        if (!m_fixture.run([] { crm()->requestFindIndustryOutLine(kCompany); }))
            return 0;
        for (const TaskIndustryBean &industry : crm()->industryList(kCompany)) {
            if (industry.name == name)
                return industry.id;
        }
        return 0;
    }

    // The profile arrives as the first argument of a signal, not as a return value. On false, out
    // is left as it was; this covers both a failed run and one that ended without the signal.
    bool readProfile(qint64 id, TaskCustomerBean &out)
    {
        // The spy must exist before the request is sent, since it records only what is emitted
        // after its construction.
        QSignalSpy read(crm(), &CCrmManager::signal_findCustomerInfo);
        if (!m_fixture.run([id] { crm()->requestFindCustomerInfo(kCompany, id); }) || read.isEmpty())
            return false;
        out = read.last().first().value<TaskCustomerBean>();
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    // The group dialog takes 20 characters.
    void customerGroupsReadBackAsSent_data() { addTextRows(QStringLiteral("客户组"), 20); }
    // The group is looked up by name twice, and the new name must lead to the old id. A rename
    // that made a second group instead would give another id and fail here.
    void customerGroupsReadBackAsSent()
    {
        QFETCH(QString, text);
        QVERIFY(m_fixture.run([&] { crm()->requestAddIndustry(kCompany, text); }));
        const qint64 id = industryNamed(text);
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        const QString renamed = edited(text, 20);
        QVERIFY(m_fixture.run([&] { crm()->requestUpdateIndustryName(kCompany, id, renamed); }));
        QCOMPARE(industryNamed(renamed), id);
    }

    void customerProfilesReadBackAsSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("listed");
        // Every answer of "是否上市": listed, not listed, unanswered.
        QTest::newRow("chinese, listed") << QStringLiteral("星河智造客户") << "1";
        QTest::newRow("emoji, not listed") << QString::fromUcs4(U"客户\U0001F3E2") << "0";
        QTest::newRow("markup, unanswered") << QStringLiteral("<b>x</b>") << "2";
        QTest::newRow("leading mark") << QChar(0xFEFF) + QStringLiteral("客户") << "1";
    }
    // The form map serves as both the request and the expected result. Whatever is inserted into
    // it later is therefore also what the next read is compared with.
    void customerProfilesReadBackAsSent()
    {
        QFETCH(QString, text);
        QFETCH(QString, listed);
        // Every value is text, numbers and ids included, and is converted back for the comparison
        // where the record holds a number. The fields sent empty, such as countryId and currency,
        // are not compared below.
        QVariantMap form {{QStringLiteral("taskId"), QString::number(kCompany)},
            {QStringLiteral("enterpriseName"), text},
            {QStringLiteral("industryId"), QString::number(kSeededGroup)},
            {QStringLiteral("beListed"), listed},
            {QStringLiteral("jsonContacts"),
                QLatin1Char('[') + party(text + QStringLiteral("经理"), "phone", "13912345678")
                    + QLatin1Char(']')},
            {QStringLiteral("legalPerson"), text + QStringLiteral("法人")},
            {QStringLiteral("socialCode"), QStringLiteral("91440300MA5F0XXX1A")},
            {QStringLiteral("capital"), QStringLiteral("5000万")}, {QStringLiteral("countryId"), QString()},
            {QStringLiteral("asset"), QStringLiteral("12.5")}, {QStringLiteral("currency"), QString()},
            {QStringLiteral("jsonShareholder"),
                QLatin1Char('[') + party(text, "proportion", "30%") + QLatin1Char(']')},
            {QStringLiteral("registerPro"), QStringLiteral("{'province':'','city':''}")},
            {QStringLiteral("workPro"), QStringLiteral("{'province':'','city':''}")},
            {QStringLiteral("workAddress"), text + QStringLiteral("路1号")},
            {QStringLiteral("companySeat"), QStringLiteral("0755-88886666")},
            {QStringLiteral("parentCompany"), text + QStringLiteral("集团")},
            {QStringLiteral("companyLevel"), QStringLiteral("二级")},
            {QStringLiteral("dictionaryId"), QString()},
            {QStringLiteral("stockCode"), QStringLiteral("600001")},
            {QStringLiteral("businessScope"), longText(text, 200)}};
        // The new profile's id is known only from this signal, whose second argument carries the
        // saved record.
        QSignalSpy saved(crm(), &CCrmManager::signal_customerSaved);
        QVERIFY(m_fixture.run([&] { crm()->requestAddCustomer(form); }));
        QVERIFY2(!saved.isEmpty(), qPrintable(m_fixture.refusals()));
        const qint64 id = saved.last().at(1).value<TaskCustomerBean>().id;
        QVERIFY(id != 0);

        // Round 0 checks the profile as added, then changes the form and sends the update; round 1
        // reads the same id and checks the changed values. The expected contact and shareholder
        // values depend on the round because they sit inside JSON text and cannot be taken from
        // the form directly.
        for (int round = 0; round < 2; ++round) {
            TaskCustomerBean read;
            QVERIFY(readProfile(id, read));
            QCOMPARE(read.enterpriseName, form.value("enterpriseName").toString());
            QCOMPARE(read.industryId, form.value("industryId").toLongLong());
            // The record holds a number and the form a string, so the number is turned into text:
            // 2 must equal "2".
            QCOMPARE(QString::number(read.beListed), form.value("beListed").toString());
            QCOMPARE(read.legalPerson, form.value("legalPerson").toString());
            QCOMPARE(read.socialCode, form.value("socialCode").toString());
            QCOMPARE(read.capital, form.value("capital").toString());
            QCOMPARE(read.asset, form.value("asset").toDouble());
            QCOMPARE(read.workAddress, form.value("workAddress").toString());
            QCOMPARE(read.companySeat, form.value("companySeat").toString());
            QCOMPARE(read.parentCompany, form.value("parentCompany").toString());
            QCOMPARE(read.companyLevel, form.value("companyLevel").toString());
            QCOMPARE(read.stockCode, form.value("stockCode").toString());
            QCOMPARE(read.businessScope, form.value("businessScope").toString());
            // Still one entry in round 1: the update sends its contact with an empty id, and that
            // entry has to replace the earlier one rather than be added to it.
            QCOMPARE(read.contactsList.size(), 1);
            QCOMPARE(read.contactsList.first().name,
                text + (round == 0 ? QStringLiteral("经理") : QStringLiteral("总监")));
            // The entry's third field comes back in tex1: the phone for a contact, the proportion
            // for a shareholder.
            QCOMPARE(read.contactsList.first().tex1,
                round == 0 ? QStringLiteral("13912345678") : QStringLiteral("13700000000"));
            QCOMPARE(read.shareholderList.size(), 1);
            QCOMPARE(read.shareholderList.first().tex1,
                round == 0 ? QStringLiteral("30%") : QStringLiteral("45%"));

            // Saved again from the dialog with its fields changed.
            form.insert(QStringLiteral("id"), QString::number(id));
            form.insert(QStringLiteral("enterpriseName"), edited(text, 60));
            // The answer differs from the first one in each row: "1" becomes "0", while "0" and
            // "2" become "1".
            form.insert(QStringLiteral("beListed"), listed == "1" ? "0" : "1");
            form.insert(QStringLiteral("jsonContacts"),
                QLatin1Char('[') + party(text + QStringLiteral("总监"), "phone", "13700000000")
                    + QLatin1Char(']'));
            form.insert(QStringLiteral("jsonShareholder"),
                QLatin1Char('[') + party(text, "proportion", "45%") + QLatin1Char(']'));
            form.insert(QStringLiteral("businessScope"), QStringLiteral("<b>经营范围</b>"));
            form.insert(QStringLiteral("asset"), QStringLiteral("0.5"));
            // The form is changed in both rounds but sent only in the first, as no further read
            // would check a second update.
            if (round == 0)
                QVERIFY(m_fixture.run([&] { crm()->requestUpdateCustomer(form); }));
        }
    }

    // The departments unticked in the visibility dialog no longer see a
    // customer profile; ticked again, they do.
    void whoMaySeeAProfileReadsBackAsSent()
    {
        constexpr qint64 kProfile = 9580001;
        constexpr qint64 kDepartment = 2000001;
        // Lists the departments that may not see the profile. A failed read gives {-1}, which
        // matches neither list expected below; an empty list would pass for "nobody is hidden".
        auto hidden = [&] {
            // The rows are taken from the web service's raw response, in the second signal
            // argument under data, then list, and not from the manager.
            QSignalSpy listed(CWebService::instance(), &CWebService::signal_response_getdepartmentkjxlist);
            QList<qint64> ids;
            if (!m_fixture.run([&] { crm()->requestFindDepartmentList(kCompany, kProfile); })
                || listed.isEmpty())
                return QList<qint64>({-1});
            const QVariantMap data
                = readerutil::toObject(listed.last().at(1).toMap().value(QStringLiteral("data")));
            readerutil::forEachObject(data.value(QStringLiteral("list")), [&](const QVariantMap &row) {
                // A row lacking this field counts as hidden too, because an invalid QVariant
                // converts to 0.
                if (row.value(QStringLiteral("isSetSeeAuthority")).toInt() == 0)
                    ids << readerutil::toInt64(row.value(QStringLiteral("id")));
            });
            return ids;
        };
        // The request takes the departments to hide, not those allowed: {kDepartment} hides that
        // one, and the empty list further down hides none. Comparing whole lists also shows that
        // no other department was affected.
        QVERIFY(m_fixture.run([&] { crm()->requestEditCustomerSeeArthrityBean(kProfile, {kDepartment}); }));
        QCOMPARE(hidden(), QList<qint64>({kDepartment}));
        QVERIFY(m_fixture.run([&] { crm()->requestEditCustomerSeeArthrityBean(kProfile, {}); }));
        QCOMPARE(hidden(), QList<qint64>());
    }

    // The newest sales customer of that name, as the service keeps it (to
    // know its id; what it holds is read through the client below).
    qint64 saleCustomerNamed(const QString &name)
    {
        // Names need not be unique, so the highest id wins: rows 5 and 9 with the same name give
        // 9. It stays 0 when no row matches.
        qint64 id = 0;
        for (const QVariantMap &row : m_fixture.live().store().rows(QStringLiteral("saleCustomer"))) {
            if (row.value(QStringLiteral("name")).toString() == name)
                id = qMax(id, row.value(QStringLiteral("id")).toLongLong());
        }
        return id;
    }

    // The manager is reset first, then asked for this one customer. The state goes along with the
    // request, and callers pass the one they expect the customer to be in: 0 when new, 1 assigned,
    // 2 dealt, 3 awaiting approval, -1 in the pool. The lookup runs only if the request succeeded.
    bool readSaleCustomer(qint64 id, int state, SaleCustomerBean &out)
    {
        sales()->resetForTesting();
        return m_fixture.run([&] { sales()->requestGetCustomerInfo(kCompany, id, state); })
            && sales()->customerInfo(id, out);
    }

    void salesCustomersReadBackAsSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("chinese") << QStringLiteral("销售客户张先生");
        QTest::newRow("emoji") << QString::fromUcs4(U"客户📞");
        QTest::newRow("markup") << QStringLiteral("<b>x</b>");
        QTest::newRow("leading mark") << QChar(0xFEFF) + QStringLiteral("客户");
    }
    // Adds a customer, finds its id in the store and reads it back in state 0, then sends a
    // follow-up built on the record just read. Channel and leaving message are sent but not
    // compared.
    void salesCustomersReadBackAsSent()
    {
        QFETCH(QString, text);
        const QVariantMap sent {{QStringLiteral("taskId"), QString::number(kCompany)},
            {QStringLiteral("name"), text}, {QStringLiteral("phone"), QStringLiteral("13912340000")},
            {QStringLiteral("otherPhone"), QStringLiteral("0755-1234567")},
            {QStringLiteral("weChat"), text + QStringLiteral("微信")},
            {QStringLiteral("email"), QStringLiteral("kh@example.com")},
            {QStringLiteral("address"), text + QStringLiteral("大道88号")},
            {QStringLiteral("channel"), text + QStringLiteral("展会")},
            {QStringLiteral("leavingDate"), QStringLiteral("2026-12-31")},
            {QStringLiteral("leavingMes"), longText(text, 200)}};
        QVERIFY(m_fixture.run([&] { sales()->requestAddCustomer(sent); }));
        const qint64 id = saleCustomerNamed(text);
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        SaleCustomerBean read;
        QVERIFY(readSaleCustomer(id, 0, read));
        QCOMPARE(read.name, text);
        QCOMPARE(read.phone, sent.value("phone").toString());
        QCOMPARE(read.otherPhone, sent.value("otherPhone").toString());
        QCOMPARE(read.weChat, sent.value("weChat").toString());
        QCOMPARE(read.email, sent.value("email").toString());
        QCOMPARE(read.address, sent.value("address").toString());

        // Followed up in its dialog: the follow-up text comes back.
        QVariantMap edited = read.rowMap();
        // This map starts as the whole record just read, so the update carries the customer's
        // other fields along with the follow-up text. Its name hides the edited() helper for the
        // rest of the method.
        edited.insert(QStringLiteral("taskId"), QString::number(kCompany));
        edited.insert(QStringLiteral("labelContent"), QChar(0xFEFF) + text + QStringLiteral("已电话沟通"));
        QVERIFY(m_fixture.run([&] { sales()->requestUpdateCustomer(edited); }));
        // The state is passed by value before the call fills the same object, so read can be both
        // source and target.
        QVERIFY(readSaleCustomer(id, read.state, read));
        QCOMPARE(read.labelContent, edited.value("labelContent").toString());
        QCOMPARE(read.name, text);
    }

    // A sales customer's way: assigned to the user, closed as a deal; another
    // thrown into the public pool, asked out of it again and approved back
    // to the user, whose call tag is then set. Each step read back.
    void aSalesCustomersWayReadsBackStepByStep_data()
    {
        QTest::addColumn<int>("approval");
        QTest::newRow("approved") << 1;
        QTest::newRow("sent back to the pool") << 2;
    }
    // Two customers are needed, since the first ends as a closed deal and the second goes through
    // the pool. After each request the customer is read again with the state that step should have
    // led to.
    void aSalesCustomersWayReadsBackStepByStep()
    {
        QFETCH(int, approval);
        // The row's tag ends each customer name, so the lookup by name cannot pick up a customer
        // made by the other row.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Gives the new customer's id, or 0 if the request failed or the store holds no such name.
        auto newCustomer = [&](const QString &name) {
            const QVariantMap sent {{QStringLiteral("taskId"), QString::number(kCompany)},
                {QStringLiteral("name"), name}, {QStringLiteral("phone"), QStringLiteral("13900002222")},
                {QStringLiteral("channel"), QStringLiteral("网络")}};
            return m_fixture.run([&] { sales()->requestAddCustomer(sent); }) ? saleCustomerNamed(name) : 0;
        };
        // The assignment dialog picks the user among the sales departments' people.
        sales()->resetForTesting();
        QVERIFY(m_fixture.run([] { sales()->requestListDepartment(kCompany, 1); }));
        // Assignments take the member id found in the person's spareVal, not the person id. The
        // first department that yields a nonzero id for the user decides.
        qint64 myMember = 0;
        for (const SaleDepartmentBean &department : sales()->departments(kCompany)) {
            PersonBean me;
            if (myMember == 0 && department.findPerson(kMe, me))
                myMember = me.spareVal.toLongLong();
        }
        QVERIFY(myMember != 0);

        const qint64 dealt = newCustomer(QStringLiteral("成交客户") + tag);
        QVERIFY2(dealt != 0, qPrintable(m_fixture.refusals()));
        // The item names the customer second and the member third. What comes back as
        // responsibilityId is the person id, hence the comparison with kMe and not with myMember.
        QVERIFY(m_fixture.run([&] {
            sales()->requestAllotCustomer(kCompany, {SaleAssignItem {0, dealt, myMember}});
        }));
        SaleCustomerBean read;
        QVERIFY(readSaleCustomer(dealt, 1, read));
        QCOMPARE(read.responsibilityId, kMe);
        QCOMPARE(read.state, 1);
        SaleOrderBean deal;
        deal.taskId = kCompany;
        deal.customerId = dealt;
        deal.amount = 12345.67;
        deal.contractAmount = 0.01;
        deal.num = 3;
        deal.level = QStringLiteral("A");
        deal.remark = QChar(0xFEFF) + QString::fromUcs4(U"首单🎉<b>x</b>");
        QVERIFY(m_fixture.run([&] { sales()->requestAddCustomerOrder(deal); }));
        // The order's amounts, level and remark are read from the customer record itself, once it
        // is in state 2.
        QVERIFY2(readSaleCustomer(dealt, 2, read), qPrintable(m_fixture.refusals()));
        QCOMPARE(read.orderAmount, deal.amount);
        QCOMPARE(read.contractAmount, deal.contractAmount);
        QCOMPARE(read.num, deal.num);
        QCOMPARE(read.level, deal.level);
        QCOMPARE(read.orderRemark, deal.remark);

        const qint64 pooled = newCustomer(QStringLiteral("公盘客户") + tag);
        QVERIFY(pooled != 0);
        QVERIFY(m_fixture.run([&] {
            sales()->requestAllotCustomer(kCompany, {SaleAssignItem {0, pooled, myMember}});
        }));
        // Each step moves the state on: this request takes the assigned customer from 1 to -1,
        // requestPutDiscs takes it from -1 to 3, and the approval ends in 1 for approval 1 or back
        // in -1 for approval 2.
        QVERIFY(m_fixture.run([&] { sales()->requestInDiscs(kCompany, {pooled}); }));
        QVERIFY(readSaleCustomer(pooled, -1, read));
        QVERIFY2(read.state == -1, qPrintable(QString::number(read.state) + m_fixture.refusals()));
        QVERIFY(m_fixture.run([&] { sales()->requestPutDiscs(kCompany, {pooled}); }));
        QVERIFY(readSaleCustomer(pooled, 3, read));
        QVERIFY2(read.state == 3, qPrintable(QString::number(read.state) + m_fixture.refusals()));
        QVERIFY(m_fixture.run([&] { sales()->requestApprovalCustomer(kCompany, approval, {pooled}); }));
        QVERIFY(readSaleCustomer(pooled, approval == 1 ? 1 : -1, read));
        QVERIFY2(read.state == (approval == 1 ? 1 : -1),
            qPrintable(QString::number(read.state) + m_fixture.refusals()));
        // A customer sent back to the pool is not checked for a responsible person.
        if (approval == 1)
            QCOMPARE(read.responsibilityId, kMe);
    }

    // The "标记为已联系" of the user's customers.
    void callTagsReadBackAsSent()
    {
        // The tag request names no customer, only the company and the tag. Any customer of this
        // company in state 1 with the user responsible can therefore show its effect; the last
        // such row in the store is taken.
        qint64 mine = 0;
        for (const QVariantMap &row : m_fixture.live().store().rows(QStringLiteral("saleCustomer"))) {
            if (row.value(QStringLiteral("taskId")).toLongLong() == kCompany
                && row.value(QStringLiteral("state")).toInt() == 1
                && row.value(QStringLiteral("responsibilityId")).toLongLong() == kMe)
                mine = row.value(QStringLiteral("id")).toLongLong();
        }
        QVERIFY(mine != 0);
        // Setting 1 before 0 makes the second pass meaningful: the tag has just been read as 1, so
        // reading 0 proves that clearing it was written.
        for (const int callTag : {1, 0}) {
            QVERIFY(m_fixture.run([&] { sales()->requestEditCustomerCallTag(kCompany, callTag); }));
            SaleCustomerBean read;
            QVERIFY(readSaleCustomer(mine, 1, read));
            QVERIFY2(
                read.callTag == callTag, qPrintable(QString::number(read.callTag) + m_fixture.refusals()));
        }
    }

    // A sales department's manager set in the sales settings.
    void salesDepartmentManagersReadBackAsSent()
    {
        sales()->resetForTesting();
        QVERIFY(m_fixture.run([] { sales()->requestListDepartment(kCompany, 1); }));
        const QList<SaleDepartmentBean> list = sales()->departments(kCompany);
        QVERIFY(!list.isEmpty());
        // A copy, so its ids remain usable for the comparison after the manager is reset below.
        const SaleDepartmentBean department = list.first();
        QVERIFY(!department.personList.isEmpty());
        const qint64 member = department.personList.last().spareVal.toLongLong();
        QVERIFY(m_fixture.run([&] {
            // Here the item holds the department's row id, its department id and the member id,
            // whereas a customer assignment puts 0 and the customer id in the first two places.
            sales()->requestEditDepartmentManager(
                kCompany, {SaleAssignItem {department.id, department.departmentId, member}});
        }));
        sales()->resetForTesting();
        QVERIFY(m_fixture.run([] { sales()->requestListDepartment(kCompany, 1); }));
        for (const SaleDepartmentBean &each : sales()->departments(kCompany)) {
            if (each.departmentId == department.departmentId)
                QVERIFY2(each.memberId == member, qPrintable(m_fixture.refusals()));
        }
    }
};

ORV_TEST_CLASS(TestWriteBackCustomers, "net");
#include "tst_writebackcustomers.moc"
