// The company's organisation: departments, their members and managers, the
// administrators, members sent into projects, the day's attendance, the
// company itself and the user's mail settings, written through the
// department, company and mail managers as the organisation pages do and
// read back through the lists and records those pages show.
#include "personvalues.h"
#include "writeback.h"
#include "writebackfixture.h"

#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cemailmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace writeback;
using namespace personvalues;

namespace {

CDepartmentManager *departments()
{
    return CDepartmentManager::instance();
}

// Made an administrator in one case and sent into a project in another; both only add this person,
// so neither case depends on the other.
constexpr qint64 kOther = 1000003;
// Two colleagues who change departments (taken out of the last, they leave
// the company): no other case uses them.
constexpr qint64 kMover = 1000005;
// The larger of the two ids, so a sorted list of both reads {kMover, kStayer}, the order the join
// check expects.
constexpr qint64 kStayer = 1000006;

} // namespace

class TestWriteBackOrganisation : public QObject
{
    Q_OBJECT
    Fixture m_fixture;

    // The company's departments as the organisation page lists them.
    QList<MemberGroupBean> departmentList()
    {
        // The reset stands before the request, so that the list read below comes from this request
        // and not from an earlier one.
        departments()->resetForTesting();
        QList<MemberGroupBean> out;
        // A request that fails leaves the list empty; callers then see it as a name not found.
        if (m_fixture.run([] { departments()->GetDepartmentList(kCompany); }))
            departments()->departmentList(kCompany, out);
        return out;
    }

    // Fetches the list anew on each call, so it can be used straight after a write. The match is
    // on the exact name and the first one wins; with no match, out keeps what it held.
    bool departmentNamed(const QString &name, MemberGroupBean &out)
    {
        for (const MemberGroupBean &each : departmentList()) {
            if (each.name == name) {
                out = each;
                return true;
            }
        }
        return false;
    }

    // A department's members as its member list shows them.
    QList<qint64> membersOf(qint64 departmentId)
    {
        // One reset covers both requests. The conditions short-circuit: the member list is asked
        // for only once the department list has come, and the getter runs only after both.
        departments()->resetForTesting();
        MemberGroupBean department;
        if (!m_fixture.run([] { departments()->GetDepartmentList(kCompany); })
            || !m_fixture.run([departmentId] { departments()->GetBmcyList(kCompany, departmentId); })
            || !departments()->departmentMembers(kCompany, departmentId, department))
            return {};
        QList<qint64> ids = department.memberList;
        // Sorted so that the checks compare who is in the department, not the order in which the
        // members were answered.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // False when the request fails or the manager has no record under this id afterwards. Works
    // for companies made by a case as well as for kCompany.
    bool readCompany(qint64 id, TaskBo &out)
    {
        CTeamManager::instance()->resetForTesting();
        return m_fixture.run([id] { CTeamManager::instance()->GetGsDetail(id); })
            && CTeamManager::instance()->teamById(out, id);
    }

private slots:
    // QTest runs this once before the cases and runs none of them if it fails, so they may take a
    // started fixture for granted.
    void initTestCase() { QVERIFY(m_fixture.start()); }

    // The department dialogs take 30 characters.
    void departmentsReadBackAsSent_data() { addTextRows(QStringLiteral("部"), 30); }
    void departmentsReadBackAsSent()
    {
        QFETCH(QString, text);
        // Nothing here yields the new department's id; it is found below by looking the name up in
        // the list.
        QVERIFY(m_fixture.run([&] { departments()->AddDepartment(kCompany, text); }));
        MemberGroupBean read;
        QVERIFY2(departmentNamed(text, read), qPrintable(m_fixture.refusals()));
        const QString renamed = edited(text, 30);
        // The rename is sent under the id just read, which is why the lookup has to come first.
        QVERIFY(m_fixture.run([&] { departments()->RenameDepartment(read.id, read.id, renamed); }));
        MemberGroupBean again;
        QVERIFY2(departmentNamed(renamed, again), qPrintable(m_fixture.refusals()));
        // The same id under the new name shows that the department was renamed and not added a
        // second time.
        QCOMPARE(again.id, read.id);
    }

    // People join a department, move to another, get a manager and leave.
    void departmentMembersReadBackAsSent()
    {
        const QString first = QStringLiteral("成员部一");
        const QString second = QStringLiteral("成员部二");
        // Both are added in a single run; the lookups below fetch the list twice to learn the two
        // ids, which the later steps need.
        QVERIFY(m_fixture.run([&] {
            departments()->AddDepartment(kCompany, first);
            departments()->AddDepartment(kCompany, second);
        }));
        MemberGroupBean one;
        MemberGroupBean two;
        QVERIFY(departmentNamed(first, one) && departmentNamed(second, two));

        QVERIFY(m_fixture.run([&] {
            // Sent as {kStayer, kMover} but expected as {kMover, kStayer}, since membersOf sorts:
            // 1000005 comes before 1000006.
            departments()->AddDepartmentMember(one.id, one.id, {kStayer, kMover});
        }));
        QCOMPARE(membersOf(one.id), QList<qint64>({kMover, kStayer}));
        // The arguments name the department left, then the one joined. From {1000005, 1000006} the
        // first keeps {1000006} and the second holds {1000005}, so both ends of the move are
        // checked.
        QVERIFY(m_fixture.run([&] { departments()->UpdateMember(one.id, one.id, two.id, {kMover}, false); }));
        QCOMPARE(membersOf(one.id), QList<qint64>({kStayer}));
        QCOMPARE(membersOf(two.id), QList<qint64>({kMover}));

        // kStayer is still a member of the first department at this point; the manager is picked
        // from the people who remain there.
        QVERIFY(m_fixture.run([&] { departments()->UpdateDepartmentManager(kCompany, one.id, kStayer); }));
        MemberGroupBean read;
        QVERIFY(departmentNamed(first, read));
        QCOMPARE(read.managerId, kStayer);
        // 0 stands for no manager: sent as the id it takes the manager away, and it is also what
        // the record then reads.
        QVERIFY(m_fixture.run([&] { departments()->UpdateDepartmentManager(kCompany, one.id, 0); }));
        QVERIFY(departmentNamed(first, read));
        QCOMPARE(read.managerId, qint64(0));

        // Only the second department is touched, where the move above left kMover as the sole
        // member.
        QVERIFY(m_fixture.run([&] { departments()->DelMemberByDpmId(two.id, two.id, {kMover}); }));
        QCOMPARE(membersOf(two.id), QList<qint64>());
    }

    // The administrators picked for the company.
    void administratorsReadBackAsSent()
    {
        TaskBo company;
        QVERIFY(readCompany(kCompany, company));
        // The call below is given the complete list, not just the addition, so it starts from the
        // administrators the company has now.
        QList<qint64> admins = company.summaryBean.adminGroups;
        // Removing before appending leaves kOther in the list exactly once, whether or not this
        // person was an administrator already.
        admins.removeAll(kOther);
        admins << kOther;
        QVERIFY(m_fixture.run([&] { departments()->EditAdminGroup(kCompany, admins); }));
        QVERIFY(readCompany(kCompany, company));
        QList<qint64> read = company.summaryBean.adminGroups;
        // Both lists are sorted because the picked order is not what this case checks.
        std::sort(read.begin(), read.end());
        std::sort(admins.begin(), admins.end());
        QCOMPARE(read, admins);
    }

    // Members the HR page sends into one of the company's projects.
    void membersSentIntoAProjectAreAmongItsMembers()
    {
        // Takes lists on both sides, projects first and people second; here one of each.
        QVERIFY(m_fixture.run([&] { departments()->AddTaskMember(0, {kShowroomProject}, {kOther}); }));
        // The write went through the department manager and the reading goes through the project
        // manager, so it is the latter that is reset.
        CProjectManager::instance()->resetForTesting();
        TaskBo project;
        QVERIFY(m_fixture.run([] { CProjectManager::instance()->GetProjectDetail(kShowroomProject); }));
        QVERIFY(CProjectManager::instance()->projectById(project, kShowroomProject, false));
        QList<qint64> ids;
        for (const TaskMemberBean &member : qAsConst(project.memberBeans))
            ids << member.resourceId;
        // Asks only whether kOther is among the members, because the project has others this case
        // does not know.
        QVERIFY2(ids.contains(kOther), qPrintable(m_fixture.refusals()));
    }

    // The home page's clock-in and clock-out: the day's record holds both,
    // at the moment they were made. (The seed may have clocked in already.)
    void attendanceReadsBackAsClocked()
    {
        // Fetches the day's record again at each use; it is called before clocking in, after it
        // and after clocking out.
        auto today = [this](WorkShiftBean &out) {
            departments()->resetForTesting();
            return m_fixture.run([] { departments()->FindTaskMembershipAttendanceBean(kCompany); })
                && departments()->workShift(out, kCompany);
        };
        WorkShiftBean record;
        QVERIFY(today(record));
        // Today's record may come clocked in already (the seed's, at a time
        // of its own): clocking in keeps that time, else it is now.
        const QDateTime seededIn = record.workShift;
        // The second of slack at each end allows for a time kept in whole seconds: a clock-in at
        // 10:00:05.7 read back as 10:00:05 would fall before an exact bound, but not before
        // 10:00:04.7.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // Type 0 is the clock-in, seen in workShift; type 1 further down is the clock-out, seen in
        // closingTime.
        record.type = 0;
        QVERIFY(m_fixture.run([&] { departments()->EditMembershipAttendance(record); }));
        const QDateTime clockedIn = QDateTime::currentDateTime().addSecs(1);
        QVERIFY(today(record));
        QVERIFY2(record.workShift.isValid(), qPrintable(m_fixture.refusals()));
        // Decided by the state read before the clock-in; after it workShift is valid either way
        // and would no longer tell the two situations apart.
        if (seededIn.isValid())
            QCOMPARE(record.workShift, seededIn);
        else
            QVERIFY2(record.workShift >= before && record.workShift <= clockedIn,
                qPrintable(record.workShift.toString(Qt::ISODate)));
        // The record sent is the one just read back, with only the type changed, so it carries the
        // clock-in time along.
        record.type = 1;
        QVERIFY(m_fixture.run([&] { departments()->EditMembershipAttendance(record); }));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QVERIFY(today(record));
        // The lower bound is still the moment before the clock-in, so the window spans both
        // clockings.
        QVERIFY2(record.closingTime >= before && record.closingTime <= after,
            qPrintable(record.closingTime.toString(Qt::ISODate) + QLatin1Char(' ') + m_fixture.refusals()));
    }

    // The new-company dialog takes 30 characters.
    void companiesReadBackAsSent_data() { addTextRows(QStringLiteral("公司"), 30); }
    void companiesReadBackAsSent()
    {
        QFETCH(QString, text);
        CTeamManager *teams = CTeamManager::instance();
        // The spy is set up before the request, as it records only signals emitted during its
        // lifetime; the new company's id comes from this answer.
        QSignalSpy created(CWebService::instance(), &CWebService::signal_response_createteam);
        QVERIFY(m_fixture.run([&] {
            teams->CreateTeam(
                text, QStringLiteral("广东省"), QStringLiteral("深圳市"), QStringLiteral("I64"));
        }));
        QVERIFY2(!created.isEmpty(), qPrintable(m_fixture.refusals()));
        const QVariantMap data
            = readerutil::toObject(created.last().at(1).toMap().value(QStringLiteral("data")));
        // The id may stand directly in "data" or inside its "summaryBean". The outer one is tried
        // first, and 0 means that it was not there.
        qint64 id = readerutil::toInt64(data.value(QStringLiteral("id")));
        if (id == 0)
            id = readerutil::toInt64(
                readerutil::toObject(data.value(QStringLiteral("summaryBean"))).value(QStringLiteral("id")));
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        TaskBo company;
        QVERIFY(readCompany(id, company));
        QCOMPARE(company.summaryBean.title, text);

        // What the company's record does not read is answered too.
        QSignalSpy detail(CWebService::instance(), &CWebService::signal_response_getgsdetail);
        // Asked once more, now with a spy listening, because the checks below need the raw answer
        // and not the TaskBo built from it.
        QVERIFY(m_fixture.run([&] { teams->GetGsDetail(id); }));
        QVERIFY(!detail.isEmpty());
        const QVariantMap summary = readerutil::toObject(
            readerutil::toObject(detail.last().at(1).toMap().value(QStringLiteral("data")))
                .value(QStringLiteral("summaryBean")));
        QCOMPARE(summary.value(QStringLiteral("locationProvince")).toString(), QStringLiteral("广东省"));
        QCOMPARE(summary.value(QStringLiteral("locationCity")).toString(), QStringLiteral("深圳市"));
        QCOMPARE(summary.value(QStringLiteral("industryCode")).toString(), QStringLiteral("I64"));

        const QString renamed = edited(text, 30);
        // Renamed under the id from the create answer; the record read next must show the new
        // title under that same id.
        QVERIFY(m_fixture.run([&] { teams->ModifyTeam(id, renamed); }));
        QVERIFY(readCompany(id, company));
        QCOMPARE(company.summaryBean.title, renamed);
    }

    // A company handed to a colleague.
    void aCompanyHandedOverReadsBackWithItsNewManager()
    {
        CTeamManager *teams = CTeamManager::instance();
        QSignalSpy created(CWebService::instance(), &CWebService::signal_response_createteam);
        QVERIFY(m_fixture.run(
            [&] { teams->CreateTeam(QStringLiteral("移交公司"), QString(), QString(), QString()); }));
        QVERIFY(!created.isEmpty());
        const QVariantMap data
            = readerutil::toObject(created.last().at(1).toMap().value(QStringLiteral("data")));
        qint64 id = readerutil::toInt64(data.value(QStringLiteral("id")));
        if (id == 0)
            id = readerutil::toInt64(
                readerutil::toObject(data.value(QStringLiteral("summaryBean"))).value(QStringLiteral("id")));
        QVERIFY(id != 0);
        // Asked for directly, because departmentList() is tied to kCompany and this company is a
        // new one.
        QVERIFY(m_fixture.run([&] { departments()->GetDepartmentList(id); }));
        QList<MemberGroupBean> list;
        departments()->departmentList(id, list);
        // Guards the call to first() below, which must not be made on an empty list.
        QVERIFY(!list.isEmpty());
        // The colleague joins the new company before it is handed over, so the new manager is one
        // of its members by then.
        QVERIFY(m_fixture.run([&] { departments()->AddDepartmentMember(0, list.first().id, {kColleague}); }));
        ManagerChange change;
        change.taskId = id;
        change.managerId = kColleague;
        QVERIFY(m_fixture.run([&] { teams->DeedTeam(change); }));
        TaskBo company;
        QVERIFY(readCompany(id, company));
        QVERIFY2(company.summaryBean.manager == kColleague, qPrintable(m_fixture.refusals()));
    }

    // The switches are whole numbers, as UpdateRecvMailNotice takes them and EmailSetting returns
    // them, so they are compared without conversion.
    void mailSettingsReadBackAsSent_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("work");
        // Both switches each way.
        QTest::newRow("both on") << QStringLiteral("chen.siyuan@example.com") << 1 << 1;
        // Also tries an address with a dot, a plus sign and Chinese characters before the @.
        QTest::newRow("company only") << QStringLiteral("c.s+合同@example.cn") << 1 << 0;
        QTest::newRow("work only") << QStringLiteral("a@b.co") << 0 << 1;
        QTest::newRow("both off") << QStringLiteral("chen@example.com") << 0 << 0;
    }
    void mailSettingsReadBackAsSent()
    {
        QFETCH(QString, address);
        QFETCH(int, company);
        QFETCH(int, work);
        CEmailManager *mail = CEmailManager::instance();
        // The binding dialog mails the address its code first.
        QVERIFY(m_fixture.run(
            [&] { mail->SendEmail({address}, QStringLiteral("邮箱验证"), QStringLiteral("验证码 1234")); }));
        QVERIFY(m_fixture.run([&] {
            mail->UpdateEmail(address);
            mail->UpdateRecvMailNotice(company, work);
        }));
        // Drops to a reset manager before asking, so the comparison is not made against what the
        // two updates may have left in it.
        mail->resetForTesting();
        QVERIFY(m_fixture.run([&] { mail->GetEmailSetting(); }));
        const EmailSetting *read = mail->emailSetting();
        QCOMPARE(read->email, address);
        QCOMPARE(read->receiveComMail, company);
        QCOMPARE(read->receiveWorkMail, work);
    }
};

// The name and the slot names are also looked up by the write-back table's test, which finds
// classes starting with "TestWriteBack" and cases written as "Class::case". Renaming a case here
// means changing its row there too.
ORV_TEST_CLASS(TestWriteBackOrganisation, "net");
#include "tst_writebackorganisation.moc"
