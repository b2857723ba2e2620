/*
 * Checks that organisation, member and user records take the right values and types from JSON
 * replies. fixture() picks one object from the data part of a reply, a record's fromMap() reads
 * it, and the tests compare the resulting fields. The table test does all its reading in
 * fields_data() and leaves fields() only the comparison. Other tests read into a record that
 * already holds values, to pin down what a read replaces and what it leaves. The administrator
 * test also depends on the shared current IUserDirectory, which has to be in place before the
 * question is asked.
 */
#include <core/cjsonhelper.h>
#include <core/records/iuserdirectory.h>
#include <core/records/organisationrecords.h>
#include <support/testregistry.h>

#include <QFile>
#include <QtTest>

namespace {

// Returns the object stored under data/key. A file that cannot be opened, a missing key or a value
// that is not an object all come back as an empty map, so the caller's record then shows its
// defaults and the comparisons report the difference.
QVariantMap fixture(const QString &key)
{
    QFile file(orvtest::dataPath(QStringLiteral("records/organisation.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QVariantMap reply;
    CJsonHelper::parseJson(reply, file.readAll());
    return reply.value(QStringLiteral("data")).toMap().value(key).toMap();
}

// Id lists compare as texts: QVariant cannot compare lists of 64-bit ints.
QString idText(const QList<qint64> &ids)
{
    // Order and repeats are part of the text: {5, 5, 6} becomes "5,5,6", so a reader that sorted
    // or merged ids would be noticed. An empty list gives an empty text.
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

QDateTime fromMillis(qint64 ms)
{
    // The result is in the machine's local time, but QDateTime compares instants, so the expected
    // values hold in any time zone.
    return QDateTime::fromMSecsSinceEpoch(ms);
}

// Answers for a fixed logged-in user.
class FakeDirectory : public IUserDirectory
{
public:
    // The id 0 stands for nobody being logged in; the administrator tests rely on that.
    explicit FakeDirectory(qint64 uid)
        : m_uid(uid)
    {
    }
    qint64 currentUserId() const override { return m_uid; }
    bool isCurrentUser(qint64 personId) const override { return personId == m_uid; }
    // Finds nobody and leaves the output bean as it was.
    bool personById(qint64, PersonBean &, bool) const override { return false; }

private:
    qint64 m_uid;
};

} // namespace

// Qt Test runs the private slots and feeds each test from the slot of the same name with _data
// added. The class is declared in a source file, so the moc include at the end is needed for its
// meta-object.
class TestOrganisationRecords : public QObject
{
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void userWithoutBindingKeepsAccountFields();
    void personDefaults();
    void displayName_data();
    void displayName();
    void currentUserAdmin_data();
    void currentUserAdmin();
};

// The records are read once, while the table is built, and each row carries a finished pair of
// values. A new row therefore only needs an expression on one of the records below, wrapped in a
// QVariant.
void TestOrganisationRecords::fields_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");

    TaskSummaryBean s;
    s.fromMap(fixture(QStringLiteral("item")).value(QStringLiteral("summaryBean")).toMap());
    QTest::newRow("summary id above 2^53") << QVariant(s.id) << QVariant(Q_INT64_C(9007199254740993));
    QTest::newRow("summary title") << QVariant(s.title) << QVariant(QStringLiteral("新项目"));
    QTest::newRow("summary createDate from ms")
        << QVariant(s.createDate) << QVariant(fromMillis(Q_INT64_C(1557477000000)));
    QTest::newRow("summary createDateText as sent")
        << QVariant(s.createDateText) << QVariant(QStringLiteral("1557477000000"));
    QTest::newRow("summary startDate") << QVariant(s.startDate) << QVariant(QDate(2019, 5, 10));
    // 2^62 is a power of two, so even a double would hold it exactly. What it tests is the range:
    // its low 32 bits are all zero, so a 32-bit field would read 0.
    QTest::newRow("summary orgCorporationId 2^62")
        << QVariant(s.orgCorporationId) << QVariant(Q_INT64_C(4611686018427387904));
    // Narrowed fields are plain int in the record, so their expected values are int as well.
    QTest::newRow("summary ptop narrowed") << QVariant(s.ptop) << QVariant(2);
    QTest::newRow("summary taskTypeId narrowed") << QVariant(s.taskTypeId) << QVariant(-1);
    // The digits stay a text here, unlike the id fields, so the expected value has to be a text
    // too.
    QTest::newRow("summary teamId as text")
        << QVariant(s.teamId) << QVariant(QStringLiteral("1234567890123"));
    QTest::newRow("summary daysRemaining as text")
        << QVariant(s.daysRemaining) << QVariant(QStringLiteral("12"));
    QTest::newRow("summary participant keeps repeats")
        << QVariant(idText(s.participant)) << QVariant(QStringLiteral("9007199254740993,5,5,6"));
    QTest::newRow("summary follower empty") << QVariant(s.follower.size()) << QVariant(0);
    QTest::newRow("summary adminGroups")
        << QVariant(idText(s.adminGroups)) << QVariant(QStringLiteral("9007199254740999,11"));
    QTest::newRow("summary topCreateDate missing") << QVariant(s.topCreateDate.isNull()) << QVariant(true);
    // The offset is given in seconds: 8 * 3600 is UTC+8, so the expected instant is 01:00 UTC on
    // that day.
    QTest::newRow("summary operateDate ISO") << QVariant(
        s.operateDate) << QVariant(QDateTime(QDate(2019, 5, 11), QTime(9, 0), Qt::OffsetFromUTC, 8 * 3600));

    QList<TaskMemberBean> members;
    for (const QVariant &v : fixture(QStringLiteral("item")).value(QStringLiteral("memberBeans")).toList()) {
        // Elements that are not objects are skipped, so positions in members count objects only
        // and can differ from positions in the reply.
        if (v.type() != QVariant::Map)
            continue;
        TaskMemberBean m;
        m.fromMap(v.toMap());
        members.append(m);
    }
    // value() gives a default member when the list is too short, so a wrong fixture ends in failed
    // rows instead of an access out of range.
    const TaskMemberBean m = members.value(0);
    QTest::newRow("member id") << QVariant(m.id) << QVariant(Q_INT64_C(1000000000001));
    QTest::newRow("member resourceId") << QVariant(m.resourceId) << QVariant(Q_INT64_C(9007199254740997));
    // The number is above 2^32. Cut to 32 bits it would become -539222987, so the field has to
    // stay 64-bit.
    QTest::newRow("member archived 64-bit") << QVariant(m.archived) << QVariant(Q_INT64_C(12345678901));
    QTest::newRow("member readDate") << QVariant(m.readDate)
                                     << QVariant(fromMillis(Q_INT64_C(1557477000000)));
    QTest::newRow("member departmentName") << QVariant(m.departmentName) << QVariant(QStringLiteral("研发"));
    QTest::newRow("second member missing keys") << QVariant(members.value(1).username) << QVariant(QString());

    UserInfo u;
    // Set before the read, so that the token row can show that fromMap() leaves it alone.
    u.proxyUserToken = QStringLiteral("token");
    u.fromMap(fixture(QStringLiteral("user")));
    // Both references point into u and stay valid while the rows are built; the QVariants take
    // copies of the values.
    const PersonBean &p = u.curUser;
    const CorporationBean &c = u.curCorp;
    QTest::newRow("user token untouched") << QVariant(u.proxyUserToken) << QVariant(QStringLiteral("token"));
    QTest::newRow("user admin flag") << QVariant(u.isOrgCorporationAdmin) << QVariant(true);
    QTest::newRow("user cid") << QVariant(u.cid) << QVariant(Q_INT64_C(9007199254741001));
    QTest::newRow("user allPersonSize") << QVariant(u.allPersonSize) << QVariant(35);
    QTest::newRow("user head30") << QVariant(u.head30) << QVariant(QStringLiteral("h30"));
    QTest::newRow("person id") << QVariant(p.id) << QVariant(Q_INT64_C(9007199254740993));
    QTest::newRow("person birthday") << QVariant(p.birthday) << QVariant(QDate(1990, 1, 2));
    QTest::newRow("person createTime as text")
        << QVariant(p.createTime) << QVariant(QStringLiteral("1520000000000"));
    QTest::newRow("person orgCorporationId narrowed") << QVariant(p.orgCorporationId) << QVariant(7);
    QTest::newRow("person fInt1 narrowed") << QVariant(p.fInt1) << QVariant(5);
    QTest::newRow("person fInt2 negative") << QVariant(p.fInt2) << QVariant(-1);
    QTest::newRow("person departureTime null") << QVariant(p.departureTime.isNull()) << QVariant(true);
    QTest::newRow("person misspelt taskSummartCount") << QVariant(p.taskSummartCount) << QVariant(9);
    QTest::newRow("person attendanceType") << QVariant(p.attendanceType) << QVariant(2);
    QTest::newRow("person password kept for the session")
        << QVariant(p.ppassword) << QVariant(QStringLiteral("e14fcd72fc01736928c70c08a0328de5"));
    QTest::newRow("company name") << QVariant(c.cname) << QVariant(QStringLiteral("示例公司"));
    QTest::newRow("company parentId narrowed") << QVariant(c.parentId) << QVariant(1);
    QTest::newRow("company fInt1 narrowed") << QVariant(c.fInt1) << QVariant(1);
    QTest::newRow("company cicon narrowed") << QVariant(c.cicon) << QVariant(7);
    QTest::newRow("company createTime date") << QVariant(c.createTime) << QVariant(QDate(2018, 1, 2));
    QTest::newRow("company updateTime from ms")
        // 1557477000000 is 16:30 on that day at UTC+8: the service's day, which a
        // machine far behind UTC+8 still has as the day before.
        << QVariant(c.updateTime) << QVariant(QDate(2019, 5, 10));
    QTest::newRow("company timeZone") << QVariant(c.timeZone) << QVariant(8);
}

void TestOrganisationRecords::fields()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

// Reads two replies into one record. Account fields follow the second reply, while the binding
// fields keep what the first one gave.
void TestOrganisationRecords::userWithoutBindingKeepsAccountFields()
{
    UserInfo u;
    u.fromMap(fixture(QStringLiteral("user")));
    u.fromMap(fixture(QStringLiteral("userWithoutBinding")));
    // The account fields really change: after the first reply alone cid is 9007199254741001 and
    // the administrator flag is true, as the rows in fields_data() show.
    QCOMPARE(u.status, 2);
    QCOMPARE(u.cid, Q_INT64_C(5));
    QCOMPARE(u.isOrgCorporationAdmin, false);
    // Binding fields untouched.
    QCOMPARE(u.notBindAccount, true);
    QCOMPARE(u.tpid, QStringLiteral("tp"));
    QCOMPARE(u.head100, QStringLiteral("h100"));
    QCOMPARE(u.head50, QStringLiteral("h50"));
    QCOMPARE(u.head30, QStringLiteral("h30"));
    // A non-object person or company reads as an empty one.
    QCOMPARE(u.curUser.id, Q_INT64_C(0));
    QCOMPARE(u.curUser.pname, QString());
    QCOMPARE(u.curUser.ppassword, QString());
    QCOMPARE(u.curCorp.id, Q_INT64_C(0));
    QCOMPARE(u.curCorp.adminPassword, QString());
    // attendanceType is read only when present; taskSummartCount falls to 0.
    QCOMPARE(u.curUser.attendanceType, 2);
    QCOMPARE(u.curUser.taskSummartCount, 0);
}

void TestOrganisationRecords::personDefaults()
{
    const PersonBean fresh;
    // A new person's picon is empty but not null. Both checks are needed, because QString's ==
    // treats a null and an empty text as equal.
    QVERIFY(!fresh.picon.isNull());
    QVERIFY(fresh.picon.isEmpty());
    QCOMPARE(fresh.contactGroupId, Q_INT64_C(0));

    PersonBean p;
    // Both values are set before the read; set afterwards, they would prove nothing about what
    // fromMap() keeps.
    p.contactGroupId = 44;
    p.setRemarkName(QStringLiteral("老张"));
    p.fromMap(fixture(QStringLiteral("personLean")));
    QCOMPARE(p.id, Q_INT64_C(12));
    // The reader leaves what the contact-group reader merged in.
    QCOMPARE(p.contactGroupId, Q_INT64_C(44));
    QCOMPARE(p.remarkName(), QStringLiteral("老张"));
}

void TestOrganisationRecords::displayName_data()
{
    // Qt Test turns the plain literals in the rows into QString as UTF-8, so this source has to
    // stay UTF-8 encoded.
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("pname");
    QTest::addColumn<QString>("phone1");
    QTest::addColumn<QString>("expected");
    // The rows empty one source after another and so fix the order: remark, then name, then phone.
    // With all three empty the result is an empty text.
    QTest::newRow("remark wins") << "老张"
                                 << "张三"
                                 << "138"
                                 << "老张";
    QTest::newRow("name without remark") << ""
                                         << "张三"
                                         << "138"
                                         << "张三";
    QTest::newRow("phone as last resort") << ""
                                          << ""
                                          << "138"
                                          << "138";
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "";
}

void TestOrganisationRecords::displayName()
{
    QFETCH(QString, remark);
    QFETCH(QString, pname);
    QFETCH(QString, phone1);
    QFETCH(QString, expected);
    PersonBean p;
    p.setRemarkName(remark);
    p.pname = pname;
    p.phone1 = phone1;
    QCOMPARE(p.displayName(), expected);
}

void TestOrganisationRecords::currentUserAdmin_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<qint64>("uid");
    QTest::addColumn<bool>("expected");
    // The fixture's summary: adminGroups {9007199254740999, 11}, teamManager 21,
    // manager 9007199254740997.
    QTest::newRow("in adminGroups") << true << Q_INT64_C(9007199254740999) << true;
    QTest::newRow("team manager") << true << Q_INT64_C(21) << true;
    QTest::newRow("manager") << true << Q_INT64_C(9007199254740997) << true;
    // User 5 is in the fixture's participant list, so taking part in the task must not be enough.
    QTest::newRow("participant only") << true << Q_INT64_C(5) << false;
    QTest::newRow("nobody logged in") << true << Q_INT64_C(0) << false;
    // The same id 21 is accepted as team manager two groups up; here only the absent directory can
    // turn the answer to false.
    QTest::newRow("no directory") << false << Q_INT64_C(21) << false;
}

void TestOrganisationRecords::currentUserAdmin()
{
    QFETCH(bool, registered);
    QFETCH(qint64, uid);
    QFETCH(bool, expected);
    TaskSummaryBean s;
    s.fromMap(fixture(QStringLiteral("item")).value(QStringLiteral("summaryBean")).toMap());
    FakeDirectory users(uid);
    // The directory is a local object and only its address is handed over, so it must outlive the
    // question asked below.
    IUserDirectory::setCurrent(registered ? &users : nullptr);
    const bool admin = s.isCurrentUserAdmin();
    // Cleared before the comparison, because a failing QCOMPARE returns from the function at once
    // and would leave the shared pointer aimed at a destroyed object.
    IUserDirectory::setCurrent(nullptr);
    QCOMPARE(admin, expected);

    // A team manager of 0 never makes the logged-out user an administrator.
    s.teamManager = 0;
    // Now the user id and the team manager are both 0, so a bare comparison of the two would
    // answer true.
    FakeDirectory nobody(0);
    IUserDirectory::setCurrent(&nobody);
    QVERIFY(!s.isCurrentUserAdmin());
    IUserDirectory::setCurrent(nullptr);
}

ORV_TEST_CLASS(TestOrganisationRecords);
#include "tst_records_organisation.moc"
