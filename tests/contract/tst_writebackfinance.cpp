// Bookkeeping and approvals: expense categories, entries with their days,
// sums, remarks, participants and attachments, claims and their approver's
// decision, the approvers of a company, and work hours filed and decided,
// written through the expense and approval managers as the finance pages do
// and read back through the records those pages show.
#include "personvalues.h"
#include "writeback.h"
#include "writebackfixture.h"

#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <data/business/capprovalmanager.h>
#include <data/business/cexpensemanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/testregistry.h>

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace writeback;
using namespace personvalues;

namespace {

// The manager is one shared instance, so state from one request is still there for the next;
// helpers that read its stored lists reset it first.
CExpenseManager *expenses()
{
    return CExpenseManager::instance();
}

// 林雨桐, an approver of the company's claims and hours.
const QString kApprover = QStringLiteral("13800000002");

// Passed both when making an entry and when saving or listing categories, so a category is looked
// up under the same type it was saved with.
constexpr int kExpenditure = 1;

} // namespace

// Each test writes through a manager, then reads the result back with a separate request, so a
// check compares what the service returned and not the object that was sent. The helpers return
// bool, 0 or an empty list on failure because QVERIFY only returns from the function it stands in;
// the test slot has to do the check itself. The tests share one fixture and one log-in, which the
// approver tests switch and switch back.
class TestWriteBackFinance : public QObject
{
    Q_OBJECT
    Fixture m_fixture;

    // As the company's pages do after a log-in: the company's record first.
    bool loginAs(const QString &account)
    {
        // The && keeps the order: the company's record is requested only after the log-in
        // succeeded, and a failure of either step is reported as false.
        return m_fixture.live().loginAs(account)
            && m_fixture.run([] { CTeamManager::instance()->GetGsDetail(kCompany); });
    }

    // Makes a temporary expenditure entry in the showroom project and returns its id, or 0 when
    // the request failed or no reply was seen. Tests then fill the entry in with an update.
    qint64 newEntry()
    {
        // The spy has to exist before the request runs, since it records only signals emitted
        // during its lifetime. It listens to the web service itself because the new id is taken
        // from the raw reply.
        QSignalSpy made(CWebService::instance(), &CWebService::signal_response_createtmpzm);
        if (!m_fixture.run([] { expenses()->requestSaveTempAccountRecord(kShowroomProject, kExpenditure); })
            || made.isEmpty())
            return 0;
        // The id sits at data, accountRecordBean, id within the reply map, which is the signal's
        // second argument. The last emission is the one belonging to this request.
        const QVariantMap data
            = readerutil::toObject(made.last().at(1).toMap().value(QStringLiteral("data")));
        return readerutil::toInt64(readerutil::toObject(data.value(QStringLiteral("accountRecordBean")))
                                       .value(QStringLiteral("id")));
    }

    // Fetches one entry by id from the service. On false, out is left as it was, so callers must
    // check the result before using it.
    bool readEntry(qint64 id, TaskAccountBO &out)
    {
        QSignalSpy read(expenses(), &CExpenseManager::singal_getzminfo);
        if (!m_fixture.run([id] { expenses()->requestGetAccountRecord(id); }) || read.isEmpty())
            return false;
        out = read.last().first().value<TaskAccountBO>();
        return true;
    }

    // Fills out with the approvers of one kind, 1 for claims and 0 for hours. The reply holds both
    // the candidates, used by setApprovers, and the members already chosen, used by the read-back
    // test.
    bool listApprovers(int trialType, TrialMembersBean &out)
    {
        // Reset before the request, so that the members read below come from this reply and not
        // from an earlier one.
        expenses()->resetForTesting();
        return m_fixture.run([&] { expenses()->requestListTaskTrialMember(kCompany, trialType); })
            && expenses()->trialMembers(out, kCompany);
    }

    // The approver dialog picks among the candidates, each by its member entry.
    bool setApprovers(int trialType, const QList<qint64> &people)
    {
        TrialMembersBean members;
        if (!listApprovers(trialType, members))
            return false;
        // Callers name people by person id, but the edit request takes member entries, which each
        // candidate carries as text in spareVal.
        QList<qint64> entries;
        for (const PersonBean &person : qAsConst(members.personBeanList)) {
            if (people.contains(person.id))
                entries << person.spareVal.toLongLong();
        }
        // Nothing is sent unless every person asked for was found: with two people asked and one
        // candidate matching, 1 differs from 2 and the result is false. A person listed twice
        // would fail the same way.
        return entries.size() == people.size()
            && m_fixture.run([&] { expenses()->requestEditTaskTrial(kCompany, trialType, entries); });
    }

    // The member entries of people in the showroom project.
    QList<qint64> memberEntries(const QList<qint64> &people)
    {
        // The project is reset and fetched again, so the member entries reflect the service's
        // present state.
        CProjectManager::instance()->resetForTesting();
        TaskBo project;
        QList<qint64> out;
        if (!m_fixture.run([] { CProjectManager::instance()->GetProjectDetail(kShowroomProject); })
            || !CProjectManager::instance()->projectById(project, kShowroomProject, false))
            return out;
        // The result follows the order of the project's members, not of the argument, and people
        // who are not members are left out without an error. Callers therefore check the size.
        for (const TaskMemberBean &member : qAsConst(project.memberBeans)) {
            if (people.contains(member.resourceId))
                out << member.id;
        }
        return out;
    }

    // Finds a category's id by its exact name in a freshly fetched list. It returns 0 both when
    // the request fails and when no category has the name, so 0 must never be taken for an id.
    qint64 categoryNamed(const QString &name)
    {
        expenses()->resetForTesting();
        QList<ConsumptionTypeBean> list;
        if (!m_fixture.run([] { expenses()->requestListConsumptionType(kShowroomProject, kExpenditure); })
            || !expenses()->consumptionTypes(kShowroomProject, list, kExpenditure))
            return 0;
        for (const ConsumptionTypeBean &category : qAsConst(list)) {
            if (category.name == name)
                return category.id;
        }
        return 0;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // Runs after every data row, including a failed one. A check that fails while the approver is
    // logged in leaves the test at once, and without this the next row would run under the wrong
    // account.
    void cleanup()
    {
        if (CUserManager::instance()->currentUserId() != kMe)
            QVERIFY(m_fixture.live().login());
    }

    // The category dialog takes 10 characters.
    void categoriesReadBackAsSent_data() { addTextRows(QStringLiteral("类"), 10); }
    void categoriesReadBackAsSent()
    {
        QFETCH(QString, text);
        QVERIFY(m_fixture.run(
            [&] { expenses()->requestSaveConsumptionType(kShowroomProject, text, kExpenditure); }));
        // The id comes from a new listing, which also proves that the name was stored unchanged.
        const qint64 id = categoryNamed(text);
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        const QString renamed = edited(text, 10);
        QVERIFY(m_fixture.run(
            [&] { expenses()->requestUpdateConsumptionTypeName(kShowroomProject, id, renamed); }));
        // Getting the same id under the new name shows that the category was renamed in place; a
        // second category would have another id, and a lost name would give 0.
        QCOMPARE(categoryNamed(renamed), id);
    }

    void entriesReadBackAsSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("recordType");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("money");
        // Every kind of entry, days at both ends of the year, sums of cents.
        QTest::newRow("expenditure, chinese")
            << QStringLiteral("出差打车费用") << "T00003" << firstDay() << 0.01;
        // The emoji lies outside the basic plane and takes two UTF-16 units, so this row fails if
        // a text is cut or converted unit by unit.
        QTest::newRow("income, emoji")
            << QString::fromUcs4(U"回款\U0001F4B0") << "T00004" << lastDay() << 99999.99;
        QTest::newRow("contract, 100 characters, the remarks' limit")
            << longText(QStringLiteral("合同"), 100) << "T00005" << firstDay() << 1234.5;
        QTest::newRow("markup") << QStringLiteral("<b>x</b>") << "T00003" << lastDay() << 8.0;
        // U+FEFF at the start of a text is easily swallowed as a byte order mark; the row demands
        // that it survives. It is written by its code because it is invisible in source.
        QTest::newRow("leading mark")
            << QChar(0xFEFF) + QStringLiteral("备注") << "T00004" << firstDay() << 100.0;
    }
    void entriesReadBackAsSent()
    {
        QFETCH(QString, text);
        QFETCH(QString, recordType);
        QFETCH(QDate, day);
        QFETCH(double, money);
        const qint64 id = newEntry();
        QVERIFY2(id != 0, qPrintable(m_fixture.refusals()));
        TaskAccountBO made;
        QVERIFY(readEntry(id, made));
        // The update starts from the entry as the service returned it, so it keeps the fields that
        // the test does not set.
        AccountRecordBean entry = made;
        entry.recordType = recordType;
        entry.accountDate = serviceDayStart(day);
        entry.accountMoney = money;
        entry.remarks = text;
        // The participants are picked among the project's members, each by
        // its member entry.
        entry.participants = memberEntries({kMe, kColleague});
        // Stops here if either person is not a member of the project, before an update with too
        // few participants is sent.
        QCOMPARE(entry.participants.size(), 2);
        entry.updateId = kMe;
        QVERIFY(m_fixture.run([&] { expenses()->requestUpdateAccountRecord(entry); }));
        TaskAccountBO read;
        QVERIFY(readEntry(id, read));
        QCOMPARE(read.recordType, entry.recordType);
        // Days are compared, not instants: serviceDayStart turned the day into a time for sending,
        // and serviceDay turns the returned time back.
        QCOMPARE(serviceDay(read.accountDate), day);
        // Sums are compared as text with two decimals, so a rounding difference far below a cent
        // does not fail the test while a wrong cent does.
        QCOMPARE(formatDouble(read.accountMoney, 2), formatDouble(money, 2));
        QCOMPARE(read.remarks, entry.remarks);
        QList<qint64> people;
        for (const AccountMemberBean &member : qAsConst(read.accountMemberList))
            people << member.personId;
        // The service's order of participants does not matter. Sorting makes the comparison with
        // the ascending expected list depend only on who is in it. Member entries were sent, but
        // person ids are read back.
        std::sort(people.begin(), people.end());
        QCOMPARE(people, QList<qint64>({kMe, kColleague}));
    }

    // A drive document attached to an entry is listed with it.
    void anAttachedDocumentReadsBackWithItsEntry()
    {
        const qint64 id = newEntry();
        QVERIFY(id != 0);
        constexpr qint64 kDriveDocument = 8200006; // 产品需求说明书.docx
        QVERIFY(m_fixture.run([&] { expenses()->requestUploadOnlineArc(id, {kDriveDocument}); }));
        TaskAccountBO read;
        QVERIFY(readEntry(id, read));
        QStringList titles;
        for (const DocumentRecord &each : qAsConst(read.arcSummaryList))
            titles << each.title;
        // Only the presence of the title is required; on failure the titles found and any refusals
        // are printed together.
        QVERIFY2(titles.contains(QStringLiteral("产品需求说明书.docx")),
            qPrintable(titles.join(", ") + m_fixture.refusals()));
    }

    // The approvers of the company's claims (1) and hours (0), picked anew.
    void approversReadBackAsSent_data()
    {
        QTest::addColumn<int>("trialType");
        QTest::newRow("claims") << 1;
        QTest::newRow("hours") << 0;
    }
    void approversReadBackAsSent()
    {
        QFETCH(int, trialType);
        // Kept in ascending order, because the list read back is sorted before the two are
        // compared. The comparison is exact, so approvers chosen earlier must have been replaced
        // and not merely added to.
        const QList<qint64> picked {kColleague, 1000003};
        QVERIFY(setApprovers(trialType, picked));
        TrialMembersBean members;
        QVERIFY(listApprovers(trialType, members));
        QList<qint64> read;
        for (const TrialMemberBean &member : qAsConst(members.trialMemberList)) {
            if (member.trialType == trialType)
                read << member.personId;
        }
        std::sort(read.begin(), read.end());
        QCOMPARE(read, picked);
    }

    // A claim of two entries, passed or refused by its approver: the user's
    // "我发起的" shows her decision; a refused one sent again waits for the
    // approver once more, with its sum.
    void claimsReadBackDecided_data()
    {
        QTest::addColumn<int>("decision");
        QTest::addColumn<bool>("sentAgain");
        // The decisions as the service counts them: 2 passes a claim and 3 refuses it. A claim
        // that still waits has state 1, which the row sent again expects at its end.
        QTest::newRow("passed") << 2 << false;
        QTest::newRow("refused") << 3 << false;
        QTest::newRow("refused, sent again") << 3 << true;
    }
    void claimsReadBackDecided()
    {
        QFETCH(int, decision);
        QFETCH(bool, sentAgain);
        QList<qint64> entries;
        for (int i = 0; i < 2; ++i) {
            const qint64 id = newEntry();
            QVERIFY(id != 0);
            TaskAccountBO made;
            QVERIFY(readEntry(id, made));
            AccountRecordBean entry = made;
            entry.recordType = QStringLiteral("T00003");
            entry.accountDate = serviceDayStart(lastDay());
            // The two entries come to 10.5 and 11.5, which gives the claim's expected sum of 22.0.
            entry.accountMoney = 10.5 + i;
            entry.remarks = QStringLiteral("报销%1").arg(i);
            QVERIFY(m_fixture.run([&] { expenses()->requestUpdateAccountRecord(entry); }));
            entries << id;
        }
        // Fetches the claims launched by whoever is logged in, anew at each call. It must
        // therefore be called under the submitter's account, not the approver's.
        auto launched = [this] {
            expenses()->resetForTesting();
            // Up to the service's today, the day a claim made now is on.
            m_fixture.run([] {
                expenses()->requestListMyLaunchTrialRecord(
                    kCompany, firstDay().addYears(-1), serviceToday(), 0);
            });
            return expenses()->launchedClaims(kCompany);
        };
        // Taken before the claim is saved; the new claim can only be told apart by an id missing
        // from this set.
        QSet<qint64> before;
        for (const ApprovalSheetBean &each : launched())
            before.insert(each.approvalId);
        QSignalSpy claimed(expenses(), &CExpenseManager::signal_sqbxxmzm);
        QVERIFY(m_fixture.run([&] { expenses()->requestSaveTrialRecord(kShowroomProject, entries); }));
        QVERIFY2(!claimed.isEmpty(), qPrintable(m_fixture.refusals()));

        // The claim just made: the one the list did not hold before (the
        // list's order follows the claims' days, not their making).
        ApprovalSheetBean claim;
        for (const ApprovalSheetBean &each : launched()) {
            if (!before.contains(each.approvalId))
                claim = each;
        }
        // If no new claim appeared, the claim is still the empty one and the test ends here,
        // before anything is decided.
        QVERIFY(claim.approvalId != 0);
        QCOMPARE(formatDouble(claim.accountMoney, 2), formatDouble(22.0, 2));

        QVERIFY(loginAs(kApprover));
        QSignalSpy decided(expenses(), &CExpenseManager::signal_trialStateResult);
        // The decision is addressed by the claim's relationId, whereas the list is searched and
        // the claim sent again by its approvalId. The two must not be swapped.
        QVERIFY(m_fixture.run(
            [&] { expenses()->requestUpdateApprovalTrialState(kCompany, {claim.relationId}, decision); }));
        QVERIFY(!decided.isEmpty());
        // A signal alone does not mean success: its fourth argument tells whether the decision was
        // accepted, and the fifth is printed when it was not.
        QVERIFY2(decided.last().at(3).toBool(), qPrintable(decided.last().at(4).toString()));
        QVERIFY(loginAs(devtest::kAccount));
        // Looks the same claim up in a fresh list. On false, out keeps its former value, so each
        // call is checked before read is used.
        auto readAgain = [&](ApprovalSheetBean &out) {
            for (const ApprovalSheetBean &each : launched()) {
                if (each.approvalId == claim.approvalId) {
                    out = each;
                    return true;
                }
            }
            return false;
        };
        ApprovalSheetBean read;
        QVERIFY(readAgain(read));
        // The claim holds a list of states, so the decision only has to be among them.
        QVERIFY2(read.tstateList.contains(decision), qPrintable(QString::number(read.tstateList.value(0))));
        if (!sentAgain)
            return;
        QSignalSpy again(expenses(), &CExpenseManager::signal_updateApproval);
        QVERIFY(m_fixture.run([&] { expenses()->requestUpdateApprovalState(claim.approvalId); }));
        QVERIFY2(!again.isEmpty(), qPrintable(m_fixture.refusals()));
        QVERIFY(readAgain(read));
        // Checked first because the loop below would pass on an empty list without comparing
        // anything.
        QVERIFY(!read.tstateList.isEmpty());
        // After being sent again no state may still be 3: each one has to be back at 1, waiting.
        for (int state : qAsConst(read.tstateList))
            QCOMPARE(state, 1);
        QCOMPARE(formatDouble(read.accountMoney, 2), formatDouble(22.0, 2));
    }

    // Hours filed on a day at either end of the year, then passed or refused
    // by the approver: the submitter's list shows the hours on that day with
    // the decision.
    void workHoursReadBackDecided_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("hours");
        QTest::addColumn<int>("decision");
        QTest::newRow("first day, half an hour, passed") << firstDay() << 0.5 << 2;
        QTest::newRow("last day, a full day, refused") << lastDay() << 8.0 << 3;
    }
    void workHoursReadBackDecided()
    {
        QFETCH(QDate, day);
        QFETCH(double, hours);
        QFETCH(int, decision);
        CApprovalManager *approvals = CApprovalManager::instance();
        // The company's work-hour approvers, as its settings pick them.
        QVERIFY(setApprovers(0, {kColleague, 1000003}));
        WorkHourEntry entry;
        entry.taskId = kShowroomProject;
        // The record stores hours as float, so the checks compare with float(hours) too. Both 0.5
        // and 8.0 are exact in that type.
        entry.manHaur = float(hours);
        entry.creatorId = kMe;
        entry.updateId = kMe;
        // The making and updating times are now, while recordDate is the day the hours are for.
        // The read-back checks the latter, so mixing them up would show on the rows for the year's
        // ends.
        entry.createDate = QDateTime::currentDateTime();
        entry.updateDate = entry.createDate;
        entry.recordDate = serviceDayStart(day);
        const QString dayText = toServiceDateTime(serviceDayStart(day));
        QVERIFY(m_fixture.run([&] { approvals->requestEditTaskRecord(kCompany, dayText, {entry}); }));

        // Reads the hours filed on the day from the raw reply, under data, recordObj, list, and
        // takes the first record of the showroom project. It gives false when the request fails,
        // no reply came or no such record is listed.
        auto filed = [&](WorkHourRecord &out) {
            QSignalSpy page(CWebService::instance(), &CWebService::signal_response_gettdxmrgslist);
            if (!m_fixture.run([&] { approvals->requestFindPageTaskRecord(kCompany, dayText, 0); })
                || page.isEmpty())
                return false;
            const QVariantList list = readerutil::toObject(
                readerutil::toObject(page.last().at(1).toMap().value(QStringLiteral("data")))
                    .value(QStringLiteral("recordObj")))
                                          .value(QStringLiteral("list"))
                                          .toList();
            for (const QVariant &row : list) {
                WorkHourRecord record;
                record.fromMap(row.toMap());
                if (record.taskId == kShowroomProject) {
                    out = record;
                    return true;
                }
            }
            return false;
        };
        WorkHourRecord record;
        QVERIFY2(filed(record), qPrintable(m_fixture.refusals()));
        QCOMPARE(record.manHaur, float(hours));
        QCOMPARE(serviceDay(record.recordDate), day);

        QVERIFY(loginAs(kApprover));
        QVERIFY(m_fixture.run([&] { approvals->requestUpdateRecordType({record.recordId}, decision); }));
        // No result signal is watched for this decision, so an empty list of refusals is what
        // shows that the service accepted it.
        QVERIFY2(m_fixture.refusals().isEmpty(), qPrintable(m_fixture.refusals()));
        QVERIFY(loginAs(devtest::kAccount));
        ApprovalQuery query;
        query.companyId = kCompany;
        query.from = day; // "我发起的" asks for a range of days
        // Both ends of the range are the same day, so the record is found only if the range
        // includes its ends and the hours were kept on exactly that day.
        query.to = day;
        approvals->resetForTesting();
        QVERIFY(m_fixture.run([&] { approvals->requestFindPageMyInitiateApproval(query, 0, 50); }));
        // The checks in the loop run only for the matching record; without this flag a missing
        // record would let the test pass.
        bool found = false;
        for (const WorkHourRecord &each : approvals->initiatedApprovals(kCompany)) {
            if (each.recordId == record.recordId) {
                found = true;
                // Her own decision among the approvers'; one refusal refuses
                // the record, a pass waits for the other approver.
                QVERIFY2(each.recordTypeList.contains(decision),
                    qPrintable(QString::number(each.recordTypeList.value(0))));
                // With decision 2 the approvers' list contains 2 but the record itself stays at 1;
                // with decision 3 both show 3.
                QCOMPARE(each.recordType, decision == 3 ? 3 : 1);
                QCOMPARE(each.manHaur, float(hours));
            }
        }
        QVERIFY2(found, qPrintable(m_fixture.refusals()));
    }
};

// The class is declared in a source file with Q_OBJECT, so its generated moc code is included
// below, after the full declaration.
ORV_TEST_CLASS(TestWriteBackFinance, "net");
#include "tst_writebackfinance.moc"
