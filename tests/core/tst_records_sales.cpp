// Sales, CRM and dictionary records read from replies as the sales interface
// sends them, decoded through the same JSON helper as every reply.
#include <core/records/salesrecords.h>
#include <tests/core/recordfixture.h>

#include <QtTest>

namespace {

// Lays out an entry in a fixed order: id, code, name, alias, sort, parentid, type, dstate. The
// expected lists for roles and labels follow that order, so a change here moves them all.
QVariantList dictionaryFields(const DictionaryBean &d)
{
    return {d.id, d.code, d.name, d.alias, d.sort, d.parentid, d.type, d.dstate};
}

// Keeps the order and the repeats of the list, because the department rows check both.
QVariantList personIds(const QList<PersonBean> &persons)
{
    QVariantList out;
    for (const PersonBean &p : persons)
        out << QVariant(p.id);
    return out;
}

} // namespace

// Most of the reading is checked through one table whose rows name a fixture file, a path inside
// it, a probe and the expected value. The separate tests cover what such a row cannot show: a
// second read into the same record, the copy of the whole customer row, and the search through
// several departments.
class TestSalesRecords : public QObject
{
    Q_OBJECT
private slots:
    void readers_data();
    void readers();
    void customerRowKeepsEveryKey();
    void roleReadTwiceKeepsSecondDictionary();
    void placePersonAmongDepartments_data();
    void placePersonAmongDepartments();
};

// Each row stands alone: its probe gets the object found at the path and reads a record from it.
// The paths mix keys and list positions, so "data/list/0" is the first element of list inside
// data. In RECORD_FIELD the filled record is called r, and braced lists need their own parentheses
// so that the macro does not split them at the commas.
void TestSalesRecords::readers_data()
{
    orvtest::addRecordProbeColumns();

    const qint64 big = 9007199254740993LL; // above 2^53: a double would lose it

    // Customers.
    const QString cust = QStringLiteral("customer_list.json");
    const QString row = QStringLiteral("data/list/0");
    // labelRecordId is 3000000000, just past the int limit of 2147483647; read as 32 bits it would
    // be -1294967296. The other large ids are past 2^32.
    QTest::newRow("customer ids exact")
        << cust << row
        << RECORD_FIELD(SaleCustomerBean,
               (QVariantList {r.id, r.taskId, r.creatorId, r.responsibilityId, r.departmentId, r.personId,
                   r.labelRecordId, r.num, r.updateId}))
        << QVariant(QVariantList {big, qint64(1234567890123LL), qint64(9007199254740995LL),
               qint64(9007199254740997LL), qint64(4000000000000000001LL), qint64(88), qint64(3000000000LL),
               qint64(9007199254741001LL), qint64(77)});
    // The fields carry the service's spelling on purpose of matching the reply. Correcting the
    // keys in the reader would leave these four values empty.
    QTest::newRow("misspelt wire keys read as spelt")
        << cust << row
        << RECORD_FIELD(SaleCustomerBean,
               (QVariantList {r.ersonLiable, r.memeberId, r.ersonLiableTemp, r.memeberIdTemp}))
        << QVariant(QVariantList {QStringLiteral("张三"), qint64(9007199254740999LL), QStringLiteral("王五"),
               qint64(1234567890127LL)});
    // Here the four fields must keep their defaults, so the reader may not fall back to the
    // corrected spelling.
    QTest::newRow("correctly spelt keys are not the wire keys")
        << cust << "data/list/2"
        << RECORD_FIELD(SaleCustomerBean,
               (QVariantList {r.ersonLiable, r.memeberId, r.ersonLiableTemp, r.memeberIdTemp}))
        << QVariant(QVariantList {QString(), qint64(0), QString(), qint64(0)});
    // leavingDate stays a text and is not turned into a date, and labelCustomerStr keeps its comma
    // instead of being split.
    QTest::newRow("customer texts")
        << cust << row
        << RECORD_FIELD(SaleCustomerBean,
               (QStringList {r.name, r.phone, r.otherPhone, r.weChat, r.email, r.provinceCode, r.provinceName,
                   r.address, r.channel, r.leavingDate, r.leavingMes, r.departmentName, r.memberName,
                   r.labelCustomerStr, r.labelParentCode, r.labelSubCode, r.labelContent, r.level,
                   r.orderRemark, r.departmentNameTemp, r.memberNameTemp}))
        << QVariant(QStringList {QStringLiteral("上海明远贸易有限公司"), QStringLiteral("13800138000"),
               QStringLiteral("021-55556666"), QStringLiteral("mingyuan_sh"),
               QStringLiteral("contact@mingyuan.example.com"), QStringLiteral("310000"),
               QStringLiteral("上海市"), QStringLiteral("浦东新区世纪大道100号"), QStringLiteral("展会"),
               QStringLiteral("2019-05-09"), QStringLiteral("想了解报价"), QStringLiteral("销售一部"),
               QStringLiteral("李四"), QStringLiteral("重点,回访"), QStringLiteral("L01"),
               QStringLiteral("L0102"), QStringLiteral("重点客户"), QStringLiteral("A"),
               QStringLiteral("首付30%"), QStringLiteral("销售二部"), QStringLiteral("赵六")});
    QTest::newRow("customer state and temp department")
        << cust << row
        << RECORD_FIELD(SaleCustomerBean, (QVariantList {r.state, r.callTag, r.departmentIdTemp}))
        << QVariant(QVariantList {2, 1, qint64(1234567890125LL)});
    // Mixes both forms of time. Two dates are expected as instants in milliseconds, exactly one
    // day apart, and two as wall time at UTC+8, so that 08:30 there means 00:30 UTC.
    QTest::newRow("customer dates")
        << cust << row
        << RECORD_FIELD(
               SaleCustomerBean, (QVariantList {r.createDate, r.distributionDate, r.orderDate, r.updateDate}))
        << QVariant(QVariantList {QDateTime::fromMSecsSinceEpoch(1557477000000LL),
               QDateTime(QDate(2019, 5, 10), QTime(8, 30), Qt::OffsetFromUTC, 8 * 3600),
               QDateTime(QDate(2019, 5, 20), QTime(14, 0), Qt::OffsetFromUTC, 8 * 3600),
               QDateTime::fromMSecsSinceEpoch(1557563400000LL)});
    // The record's own field is a number; the next row shows that the kept copy of the row holds
    // the same amount as a text.
    QTest::newRow("long amount in double precision")
        << cust << row << RECORD_FIELD(SaleCustomerBean, r.orderAmount) << QVariant(12345678.90);
    // Long values are quoted before parsing, so the row keeps the amount as
    // the exact text the service wrote (it writes compact JSON, as here).
    QTest::newRow("long amount kept as the service wrote it")
        << cust << row << RECORD_FIELD(SaleCustomerBean, r.rowMap().value(QStringLiteral("orderAmount")))
        << QVariant(QStringLiteral("12345678.90"));
    QTest::newRow("short amount") << cust << row << RECORD_FIELD(SaleCustomerBean, r.contractAmount)
                                  << QVariant(12.5);
    // A missing date is a null QDateTime, which is why the probe asks isNull() instead of
    // comparing dates.
    QTest::newRow("missing amounts and dates give zero")
        << cust << "data/list/2"
        << RECORD_FIELD(SaleCustomerBean,
               (QVariantList {r.orderAmount, r.contractAmount, r.orderDate.isNull(), r.num}))
        << QVariant(QVariantList {0.0, 0.0, true, qint64(0)});

    // Statistics rows.
    const QString stat = QStringLiteral("sales_statistics.json");
    // The figures agree with each other: 90 valid and 30 invalid make 120, which is 75 and 25
    // percent. The percentages are whole numbers.
    QTest::newRow("customer source row")
        << stat << "data/sourceList/0"
        << RECORD_FIELD(CustomerSourceStatBean,
               (QVariantList {r.id, r.name, r.depart, r.channel, r.total, r.valid, r.validPercent, r.invalid,
                   r.invalidPercent, r.recordTotal, r.orderTotal}))
        << QVariant(QVariantList {big, QStringLiteral("李四"), QStringLiteral("销售一部"),
               QStringLiteral("展会"), 120, 90, 75, 30, 25, 300, 12});
    QTest::newRow("customer source row with missing keys")
        << stat << "data/sourceList/1"
        << RECORD_FIELD(
               CustomerSourceStatBean, (QVariantList {r.id, r.name, r.depart, r.total, r.orderTotal}))
        << QVariant(QVariantList {qint64(0), QStringLiteral("空行"), QString(), 0, 0});
    // The counters run from 1 to 13 in the order of the probe, so two fields read from each
    // other's keys would show up as swapped numbers.
    QTest::newRow("channel row")
        << stat << "data/channelList/0"
        << RECORD_FIELD(ChannelStatBean,
               (QVariantList {r.channelName, r.memberId, r.invalidNum, r.effectiveNum, r.totalNum,
                   r.notProjectNum, r.rejectionNum, r.noAnswerNum, r.shutDownNum, r.downtimeNum,
                   r.vacantNumberNum, r.directGuestNum, r.departmentName, r.ersonLiable, r.recordNum,
                   r.diskNum, r.orderNum}))
        << QVariant(QVariantList {QStringLiteral("网络推广"), qint64(9007199254740995LL), 1, 2, 3, 4, 5, 6, 7,
               8, 9, 10, QStringLiteral("销售二部"), QStringLiteral("王五"), 11, 12, 13});
    QTest::newRow("channel row: ersonLiable only under its wire spelling")
        << stat << "data/channelList/1"
        << RECORD_FIELD(ChannelStatBean, (QVariantList {r.ersonLiable, r.totalNum}))
        << QVariant(QVariantList {QString(), 0});

    // Sales departments.
    const QString dep = QStringLiteral("sale_departments.json");
    QTest::newRow("department scalars")
        << dep << "data/0"
        << RECORD_FIELD(SaleDepartmentBean,
               (QVariantList {r.id, r.departmentId, r.departmentName, r.memberId, r.memberName}))
        << QVariant(QVariantList {
               big, qint64(1234567890123LL), QStringLiteral("销售一部"), qint64(17), QStringLiteral("张三")});
    // Unlike the sub-labels further down, an element that is not an object leaves no gap here. The
    // person listed twice stays twice.
    QTest::newRow("department persons, number skipped, repeats kept")
        << dep << "data/0" << RECORD_FIELD(SaleDepartmentBean, personIds(r.personList))
        << QVariant(QVariantList {
               qint64(9007199254740995LL), qint64(9007199254740997LL), qint64(9007199254740997LL)});
    // memberId is 17, and the row above shows no person with that id in the list. The manager is
    // therefore not matched on PersonBean's id.
    QTest::newRow("manager person by member id text")
        << dep << "data/0" << RECORD_FIELD(SaleDepartmentBean, r.memberPerson().pname)
        << QVariant(QStringLiteral("张三"));
    QTest::newRow("manager person by a long member id")
        << dep << "data/1" << RECORD_FIELD(SaleDepartmentBean, r.memberPerson().id)
        << QVariant(qint64(9007199254741001LL));
    // memberPerson() has no separate sign for a failed search; an id of 0 is what tells the caller
    // that nobody was found.
    QTest::newRow("no manager among the people gives an empty person")
        << dep << "data/2"
        << RECORD_FIELD(SaleDepartmentBean, (QVariantList {r.memberPerson().id, r.memberPerson().pname}))
        << QVariant(QVariantList {qint64(0), QString()});
    // Written as a plain RecordProbe, because findPerson() needs an output variable next to its
    // result. The id occurs twice in the list, and the name shows which of the two was returned.
    QTest::newRow("find person: first of a repeated id")
        << dep << "data/0" << RecordProbe([](const QVariantMap &m) {
               SaleDepartmentBean d;
               d.fromMap(m);
               PersonBean p;
               const bool found = d.findPerson(9007199254740997LL, p);
               return QVariant(QVariantList {found, p.pname});
           })
        << QVariant(QVariantList {true, QStringLiteral("张三")});
    // The id is one less than that of a person in the list, so a near match must not count. The
    // name set beforehand shows that a failed search writes nothing to the output.
    QTest::newRow("find person: unknown id leaves the output")
        << dep << "data/0" << RecordProbe([](const QVariantMap &m) {
               SaleDepartmentBean d;
               d.fromMap(m);
               PersonBean p;
               p.pname = QStringLiteral("untouched");
               const bool found = d.findPerson(9007199254740994LL, p);
               return QVariant(QVariantList {found, p.pname});
           })
        << QVariant(QVariantList {false, QStringLiteral("untouched")});

    // Role and dictionaries.
    const QString role = QStringLiteral("sale_role.json");
    // departmanager is a bool in the record, while memberAuth is a number.
    QTest::newRow("role") << role << "data"
                          << RECORD_FIELD(SaleRoleBean,
                                 (QVariantList {r.memberAuth, r.departmanager, r.dictionaryList.size()}))
                          << QVariant(QVariantList {2, true, 2});
    QTest::newRow("role dictionary entry, every field")
        << role << "data" << RECORD_FIELD(SaleRoleBean, dictionaryFields(r.dictionaryList.value(0)))
        << QVariant(QVariantList {big, QStringLiteral("xsgl_wcjkh"), QStringLiteral("未成交客户"),
               QStringLiteral("未成交"), 1, qint64(1234567890123LL), QStringLiteral("tab"), 1});
    // The missing alias, parentid, type and dstate come back as empty text or 0, at their places
    // in the order of dictionaryFields().
    QTest::newRow("role dictionary entry with missing keys")
        << role << "data" << RECORD_FIELD(SaleRoleBean, dictionaryFields(r.dictionaryList.value(1)))
        << QVariant(QVariantList {qint64(2), QStringLiteral("xsgl_ycjkh"), QStringLiteral("已成交客户"),
               QString(), 2, qint64(0), QString(), 0});
    QTest::newRow("role without departmanager")
        << QStringLiteral("sale_role_second.json") << "data" << RECORD_FIELD(SaleRoleBean, r.departmanager)
        << QVariant(false);

    const QString labels = QStringLiteral("customer_labels.json");
    QTest::newRow("label entry") << labels << "data/0"
                                 << RECORD_FIELD(DictionaryGroupBean, dictionaryFields(r.dictionaryBean))
                                 << QVariant(QVariantList {big, QStringLiteral("L01"),
                                        QStringLiteral("客户等级"), QStringLiteral("等级"), 1, qint64(0),
                                        QStringLiteral("label"), 1});
    // Position 1 is the number in the reply. It becomes an entry with id 0, so the third element
    // is still found at position 2. Code that walks this list has to expect such empty entries.
    QTest::newRow("sub-labels keep positions: a number gives an empty entry")
        << labels << "data/0"
        << RECORD_FIELD(DictionaryGroupBean,
               (QVariantList {r.subDictionaryList.size(), r.subDictionaryList.value(0).parentid,
                   r.subDictionaryList.value(1).id, r.subDictionaryList.value(1).name,
                   r.subDictionaryList.value(2).code}))
        << QVariant(QVariantList {3, big, qint64(0), QString(), QStringLiteral("L0102")});
    // An entry that cannot be read still gives a usable group, with a default entry and no
    // sub-labels.
    QTest::newRow("label whose entry is not an object")
        << labels << "data/1"
        << RECORD_FIELD(DictionaryGroupBean,
               (QVariantList {r.dictionaryBean.id, r.dictionaryBean.name, r.subDictionaryList.size()}))
        << QVariant(QVariantList {qint64(0), QString(), 0});
}

void TestSalesRecords::readers()
{
    // Runs the shared check for the current row of readers_data(), so this function needs no
    // change when rows are added.
    orvtest::checkRecordProbeRow();
}

// Besides its typed fields a customer keeps the whole object it was read from, available through
// rowMap(). That includes keys for which the test uses no typed field, such as industryName and
// followCount.
void TestSalesRecords::customerRowKeepsEveryKey()
{
    const QVariantMap object
        = orvtest::recordFixtureAt(QStringLiteral("customer_list.json"), QStringLiteral("data/list/0"))
              .toMap();
    SaleCustomerBean customer;
    QVERIFY(customer.fromMap(object));
    const QVariantMap row = customer.rowMap();
    QCOMPARE(row, object);
    QCOMPARE(row.value(QStringLiteral("industryName")).toString(), QStringLiteral("批发零售"));
    QCOMPARE(row.value(QStringLiteral("followCount")).toInt(), 4);

    // A second read replaces the row: no key of the first row stays behind.
    QVERIFY(customer.fromMap(QVariantMap {{QStringLiteral("id"), 3}}));
    QCOMPARE(customer.rowMap().keys(), QStringList {QStringLiteral("id")});
    // The typed fields are reset along with the row: the first read had set the amount to
    // 12345678.90.
    QCOMPARE(customer.orderAmount, 0.0);
    QVERIFY(customer.name.isEmpty());
}

// The second read must replace the dictionary. Appending would give 2 + 1 = 3 entries and leave
// the old ones in front.
void TestSalesRecords::roleReadTwiceKeepsSecondDictionary()
{
    SaleRoleBean role;
    role.fromMap(orvtest::recordFixtureAt(QStringLiteral("sale_role.json"), QStringLiteral("data")).toMap());
    QCOMPARE(role.dictionaryList.size(), 2);
    role.fromMap(
        orvtest::recordFixtureAt(QStringLiteral("sale_role_second.json"), QStringLiteral("data")).toMap());
    QCOMPARE(role.dictionaryList.size(), 1);
    QCOMPARE(role.dictionaryList.at(0).name, QStringLiteral("公海客户"));
    QCOMPARE(role.memberAuth, 1);
    // The second reply has no departmanager, so the true from the first one must not survive.
    QCOMPARE(role.departmanager, false);
}

void TestSalesRecords::placePersonAmongDepartments_data()
{
    QTest::addColumn<qint64>("personId");
    // Position of the expected department in the list, or -1 if the person is in none of them.
    QTest::addColumn<int>("department");
    QTest::newRow("manager of the first") << qint64(9007199254740997LL) << 0;
    QTest::newRow("member of the first") << qint64(9007199254740995LL) << 0;
    QTest::newRow("manager of the second") << qint64(9007199254741001LL) << 1;
    QTest::newRow("member of the third") << qint64(31) << 2;
    QTest::newRow("nowhere") << qint64(4) << -1;
}

// The sales pages place a person among the departments: per department, the
// manager first, then its people.
void TestSalesRecords::placePersonAmongDepartments()
{
    QFETCH(qint64, personId);
    QFETCH(int, department);
    QList<SaleDepartmentBean> departments;
    const QVariantList list
        = orvtest::recordFixtureAt(QStringLiteral("sale_departments.json"), QStringLiteral("data")).toList();
    // The departments keep the order of the reply, so the index found below is the position in the
    // fixture's data list.
    for (const QVariant &element : list) {
        SaleDepartmentBean d;
        d.fromMap(element.toMap());
        departments << d;
    }
    QCOMPARE(departments.size(), 3);
    int found = -1;
    // Stops at the first department that matches, so someone who belongs to several is placed in
    // the earliest.
    for (int i = 0; i < departments.size() && found < 0; ++i) {
        PersonBean p;
        // A department without a known manager gives an empty person with id 0, so this search
        // only makes sense for a personId other than 0. For 31 the first two departments fail both
        // tests; the third has no manager, but findPerson() finds 31 among its people and the
        // result is 2.
        if (departments.at(i).memberPerson().id == personId || departments.at(i).findPerson(personId, p))
            found = i;
    }
    QCOMPARE(found, department);
}

ORV_TEST_CLASS(TestSalesRecords);
#include "tst_records_sales.moc"
