// Readers of the business records over fixture replies decoded as the
// service's replies are: ids above 2^53 arrive as digit texts and must come
// out exact, amounts as doubles without loss, nested objects (entries of a
// claim, cities of a province, groups of a template) read level by level,
// and elements that are not objects skipped or read as defaults as each
// record's rule says.
#include "businessfixture.h"

#include <core/records/bookkeepingrecords.h>
#include <core/records/customerrecords.h>
#include <core/records/salepagerecords.h>
#include <core/records/templaterecords.h>
#include <core/records/workhourrecords.h>

#include <QtTest>

using biztest::fixtureAt;

namespace {

constexpr qint64 kBig1 = 9007199254740993LL; // 2^53 + 1: a double would lose it
// These are 2^53 + 3 and 2^53 + 5. Between 2^53 and 2^54 a double holds only even integers, so an
// odd id that passed through one would come out changed.
constexpr qint64 kBig3 = 9007199254740995LL;
constexpr qint64 kBig5 = 9007199254740997LL;

// Needs a record type with a default constructor and a fromMap taking a variant map. The result of
// fromMap is dropped, so tests that care about it call fromMap themselves. A path that does not
// lead to an object gives an empty map, and the record is then read from nothing.
template <typename T>
T readAt(const QString &file, const QString &path)
{
    T record;
    record.fromMap(fixtureAt(file, path).toMap());
    return record;
}

// Flattens a customer into one list so that two can be compared in a single step. Contacts and
// shareholders count by number only, not by content. A field added to the record is covered by the
// default test only once it is listed here as well.
QVariantList customerFields(const TaskCustomerBean &c)
{
    return {c.id, c.enterpriseName, c.beListed, c.jsonContacts, c.memberId, c.legalPerson, c.socialCode,
        c.capital, c.countryId, c.asset, c.currency, c.jsonShareholder, c.registerPro, c.workPro,
        c.workAddress, c.companySeat, c.parentCompany, c.companyLevel, c.dictionaryId, c.stockCode,
        c.businessScope, c.creatorId, c.createDate, c.updateDate, c.taskId, c.industryId, c.industryName,
        c.pname, c.userPhone, c.departmentName, c.contactsList.size(), c.shareholderList.size()};
}

} // namespace

// The tests share no state: each reads its own record from a fixture file, addressed by a path
// such as "data/list/0" whose numbers are positions in an array.
class TestBusinessRecords : public QObject
{
    Q_OBJECT
private slots:
    void entryIdsAndAmountsExact();
    void entryDetails();
    void claimRowValidity_data();
    void claimRowValidity();
    void claimDetail();
    void approvers();
    void customerProfile();
    void customerFromEmptyMapIsDefault();
    void contactNameContains_data();
    void contactNameContains();
    void regions();
    void templateDetail();
    void workHourPageTotals();
    void saleOrder();
};

void TestBusinessRecords::entryIdsAndAmountsExact()
{
    const auto first
        = readAt<AccountRecordBean>(QStringLiteral("account_entries.json"), QStringLiteral("data/list/0"));
    QCOMPARE(first.id, kBig1);
    QCOMPARE(first.taskId, kBig3);
    QCOMPARE(first.accountMoney, 12345678.90);
    // A long id and a short one stand in the same list, so both must come through the same
    // conversion unharmed.
    QCOMPARE(first.participants, (QList<qint64> {kBig5, 12}));
    QCOMPARE(first.participantNameList, (QStringList {QStringLiteral("李四"), QStringLiteral("王五")}));
    QCOMPARE(first.recordType, QStringLiteral("T00003"));
    // The offset is 28800 seconds east of UTC. Date-times are compared as moments, so 01:30 UTC on
    // the same day would be equal as well.
    QCOMPARE(first.accountDate, QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::OffsetFromUTC, 8 * 3600));

    // Participants given as numbers read the same as given as texts.
    const auto third
        = readAt<AccountRecordBean>(QStringLiteral("account_entries.json"), QStringLiteral("data/list/2"));
    QCOMPARE(third.id, qint64(502));
    QCOMPARE(third.participants, first.participants);
    QCOMPARE(third.accountMoney, 0.1);
    QCOMPARE(third.tstate, 1);
}

// The entry's own fields sit one level down in the reply, while its participants and attachments
// sit beside it. The record shows them all on one level, which is why the second half can lose the
// entry and keep the lists.
void TestBusinessRecords::entryDetails()
{
    const auto full = readAt<TaskAccountBO>(QStringLiteral("account_details.json"), QStringLiteral("data"));
    QCOMPARE(full.id, kBig1);
    QCOMPARE(full.accountMoney, 99.5);
    QCOMPARE(full.accountMemberList.size(), 1); // the number element is skipped
    // This id and the attachment's below are odd and above 2^53, so exactness is checked inside
    // the nested lists too and not just at the top level.
    QCOMPARE(full.accountMemberList.first().personId, 9007199254740999LL);
    QCOMPARE(full.arcSummaryList.size(), 2);
    QCOMPARE(full.arcSummaryList.first().id, 9007199254741001LL);
    QVERIFY(full.consumptionTypeList.isEmpty());

    // Without "accountRecordBean" the entry is all defaults, its participants
    // and attachments still read.
    const auto bare
        = readAt<TaskAccountBO>(QStringLiteral("account_details_bare.json"), QStringLiteral("data"));
    QCOMPARE(bare.id, qint64(0));
    QCOMPARE(bare.taskId, qint64(0));
    QCOMPARE(bare.accountMoney, 0.0);
    QCOMPARE(bare.accountMemberList.size(), 1);
    QCOMPARE(bare.arcSummaryList.size(), 1);
    QCOMPARE(bare.arcSummaryList.first().id, qint64(31));
}

void TestBusinessRecords::claimRowValidity_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("approvalId");
    QTest::addColumn<double>("money");
    // The qint64 casts are needed: Qt Test checks that each value has exactly its column's type,
    // and a plain 77 would be an int.
    QTest::newRow("all three lists filled")
        << "data/list/0" << true << qint64(9007199254741007LL) << 12345678.90;
    QTest::newRow("empty state list") << "data/list/1" << false << qint64(77) << 10.0;
}

// Calls fromMap directly because its return value is the verdict on the row. The fields are
// compared after a false verdict too, so a reader that stopped at the first empty list would fail
// here.
void TestBusinessRecords::claimRowValidity()
{
    QFETCH(QString, path);
    QFETCH(bool, valid);
    QFETCH(qint64, approvalId);
    QFETCH(double, money);
    ApprovalSheetBean sheet;
    QCOMPARE(sheet.fromMap(fixtureAt(QStringLiteral("claim_lists.json"), path).toMap()), valid);
    // An invalid row is still read in full.
    QCOMPARE(sheet.approvalId, approvalId);
    QCOMPARE(sheet.accountMoney, money);
    QVERIFY(!sheet.title.isEmpty());
    QVERIFY(!sheet.personIdList.isEmpty());
}

void TestBusinessRecords::claimDetail()
{
    const auto detail
        = readAt<TaskTrialDetailedBo>(QStringLiteral("claim_detail.json"), QStringLiteral("data"));
    // Unlike the participants of an entry, where a malformed element is skipped, a claim keeps its
    // place: index 1 holds a default entry with id 0 and the following entry stays at index 2.
    QCOMPARE(detail.accountRecordBeanList.size(), 3); // the malformed element gives a default entry
    QCOMPARE(detail.accountRecordBeanList.at(0).accountMoney, 10.25);
    QCOMPARE(detail.accountRecordBeanList.at(1).id, qint64(0));
    QCOMPARE(detail.accountRecordBeanList.at(2).id, qint64(3));
    QCOMPARE(detail.approvalSheetBean.id, 9007199254741009LL);
    QCOMPARE(detail.approvalSheetBean.accountMoney, 12345678.90);
    QCOMPARE(detail.approvalSheetBean.createDate, QDate(2024, 3, 5));

    // An entry array without the "list" level gives no entries.
    const auto flat
        = readAt<TaskTrialDetailedBo>(QStringLiteral("claim_detail_flat.json"), QStringLiteral("data"));
    QVERIFY(flat.accountRecordBeanList.isEmpty());
    // The sheet is read independently of the entries, so a missing list level costs only the
    // entries.
    QCOMPARE(flat.approvalSheetBean.recordCode, QStringLiteral("BX-002"));
}

// Two separate lists come out of one reply: the approval steps and the people in them. The first
// step's personId equals the first person's id, so both lists have to keep the long id exact for
// the two to be matched.
void TestBusinessRecords::approvers()
{
    const auto members = readAt<TrialMembersBean>(QStringLiteral("approvers.json"), QStringLiteral("data"));
    QCOMPARE(members.trialMemberList.size(), 2);
    QCOMPARE(members.trialMemberList.first().personId, 9007199254741011LL);
    QCOMPARE(members.trialMemberList.first().trialType, 1);
    // A member read with id 0 still counts towards the size of 2 and is not dropped.
    QCOMPARE(members.trialMemberList.at(1).id, qint64(0));
    QCOMPARE(members.personBeanList.size(), 2);
    QCOMPARE(members.personBeanList.first().id, 9007199254741011LL);
}

void TestBusinessRecords::customerProfile()
{
    const auto customer
        = readAt<TaskCustomerBean>(QStringLiteral("customer_profiles.json"), QStringLiteral("data/list/0"));
    QCOMPARE(customer.id, kBig1);
    QCOMPARE(customer.taskId, kBig3);
    QCOMPARE(customer.creatorId, kBig5);
    QCOMPARE(customer.asset, 12345678.90);
    QCOMPARE(customer.beListed, 1);
    // The text is kept as it came, single quotes included; reading the record does not turn it
    // into a map.
    QCOMPARE(customer.registerPro, QStringLiteral("{'province':'31','city':'3101'}"));
    // Map, number, map: two contacts.
    QCOMPARE(customer.contactsList.size(), 2);
    // The skipped number leaves no gap: the third element of the source becomes index 1.
    QCOMPARE(customer.contactsList.at(1).name, QStringLiteral("鲍勃"));
    QCOMPARE(customer.shareholderList.size(), 1);
    QCOMPARE(customer.shareholderList.first().tex1, QStringLiteral("60%"));
}

// An empty map counts as a successful read, and it must leave each compared field at the value a
// fresh record has. This catches a reader that writes a fallback of its own for an absent key.
void TestBusinessRecords::customerFromEmptyMapIsDefault()
{
    TaskCustomerBean read;
    QVERIFY(read.fromMap(QVariantMap()));
    QCOMPARE(customerFields(read), customerFields(TaskCustomerBean()));
}

void TestBusinessRecords::contactNameContains_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("part of a name") << "lic" << true;
    // The search respects letter case: "lic" is found inside a name, but "alice" in small letters
    // is not.
    QTest::newRow("other letter case") << "alice" << false;
    // The empty text is part of any name, so a customer with contacts matches it.
    QTest::newRow("empty text") << "" << true;
    QTest::newRow("no contact") << "卡罗尔" << false;
}

void TestBusinessRecords::contactNameContains()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    const auto customer
        = readAt<TaskCustomerBean>(QStringLiteral("customer_profiles.json"), QStringLiteral("data/list/0"));
    QCOMPARE(customer.contactNameContains(text), found);
    // A match needs a contact: with none in the list even the empty text finds nothing, the
    // opposite of the "empty text" row.
    QVERIFY(!TaskCustomerBean().contactNameContains(QString()));
}

void TestBusinessRecords::regions()
{
    const auto shanghai = readAt<ProvinceCityBean>(QStringLiteral("regions.json"), QStringLiteral("data/0"));
    QCOMPARE(shanghai.id, 9007199254741013LL); // from "province", not the top-level id
    QCOMPARE(shanghai.code, QStringLiteral("31"));
    QCOMPARE(shanghai.citys.size(), 2);
    QCOMPARE(shanghai.citys.at(1).code, QStringLiteral("3102"));
    // Each city carries the code of its province, here "31", the same as the province's own code
    // checked above.
    QCOMPARE(shanghai.citys.at(1).parentCode, QStringLiteral("31"));

    // The second region has no cities; it must still give its id and name, with an empty list.
    const auto plain = readAt<ProvinceCityBean>(QStringLiteral("regions.json"), QStringLiteral("data/1"));
    QCOMPARE(plain.id, qint64(4));
    QCOMPARE(plain.name, QStringLiteral("广东"));
    QVERIFY(plain.citys.isEmpty());
}

// Goes down three levels, from the detail to its groups to their items, and checks a long id at
// the deepest one, where a conversion through double could slip in unseen.
void TestBusinessRecords::templateDetail()
{
    const auto detail
        = readAt<TemplateDetail>(QStringLiteral("template_detail.json"), QStringLiteral("data"));
    QCOMPARE(detail.id, 9007199254741017LL);
    QCOMPARE(detail.summaryList.size(), 2);
    QCOMPARE(detail.summaryList.first().itemList.size(), 2);
    QCOMPARE(detail.summaryList.first().itemList.at(1).id, 9007199254741019LL);

    const auto system = readAt<TemplateCategoryInfo>(
        QStringLiteral("template_classes.json"), QStringLiteral("data/sysTemplateClass/0"));
    QCOMPARE(system.templateList.size(), 1);
    // This field holds a number as long as an id, so it needs the same exact reading.
    QCOMPARE(system.templateList.first().imag, 9007199254741021LL);
}

// The totals come from the rows of the page: the two records together make 8 hours, and both the
// attendance and the page must show that sum.
void TestBusinessRecords::workHourPageTotals()
{
    const auto page = readAt<WorkHourPage>(QStringLiteral("workhour_page.json"), QStringLiteral("data"));
    QCOMPARE(page.records.size(), 2);
    QCOMPARE(page.records.first().recordId, 9007199254741025LL);
    // The approvers' ids need 64 bits, while the record types below fit in plain ints; the two
    // lists are therefore of different types.
    QCOMPARE(page.records.first().approverPIDList, (QList<qint64> {9007199254741023LL}));
    QCOMPARE(page.records.first().recordInfoList.size(), 1);
    QCOMPARE(page.records.first().recordTypeList, (QList<int> {1, 2}));
    // The attendance's hours are the records' total, not what it was sent with.
    QCOMPARE(page.attendanceBean.haurNum, 8.0f);
    QCOMPARE(page.totalManHaur, 8.0f);
    QCOMPARE(page.attendanceBean.taskId, kBig3);
}

void TestBusinessRecords::saleOrder()
{
    const auto order = readAt<SaleOrderBean>(QStringLiteral("sale_orders.json"), QStringLiteral("data/0"));
    QCOMPARE(order.id, 9007199254741027LL);
    QCOMPARE(order.amount, 12345678.90);
    QCOMPARE(order.clinchName, QStringLiteral("张三"));
    // Compared as a QDate: the record keeps the day and no time.
    QCOMPARE(order.createDate, QDate(2024, 3, 5));
}

ORV_TEST_CLASS(TestBusinessRecords, "net");
#include "tst_businessrecords.moc"
