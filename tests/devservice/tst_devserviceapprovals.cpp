// The approvals of the local service over real HTTP with its seed: the
// hours and claims waiting for the seeded approver (lists starting with the
// filing member), decisions taken once and refused to others and a second
// time, an approver reading a claim's entries, and the approver settings
// (candidates with their member entries, at most two, administrators only).
#include "devservicefixture.h"

#include <core/formathelpers.h>
#include <support/testregistry.h>

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QtTest>

using namespace devtest;

namespace {

// Walks through approvals as two people see them, a seeded approver and a plain account, by
// posting to the service and reading the lists it returns. initTestCase() starts the service from
// the seed once and logs both in, and ask() adds the token and the company to each request. There
// is no restart between tests, so a decision taken in one is still there in the next. For that
// reason the tests look up what is waiting at the time they run and do not rely on fixed record
// ids.
const QString kMembers = QStringLiteral("/tc/taskMemberService/");
const QString kAccounts = QStringLiteral("/tc/taskAccountService/");
const QString kTeams = QStringLiteral("/tc/taskTeamService/");
const QString kCompany = QStringLiteral("3000001");
const qint64 kApprover = 1000001;
const QString kPlainAccount = QStringLiteral("13800000004");

// A reply without an envelope reads as 0. That fails a check for 200, but it also counts as "not
// 200", so refusals with a known wording are checked by their message too.
int codeOf(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

// Returned as a plain variant because the shape differs: the approval dates are a list, the other
// replies an object.
QVariant dataOf(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("data"));
}

// Writes midnight in the service's zone, UTC+8. 5 March 2025 becomes 2025-03-05T00:00:00.000+0800.
QString dayText(const QDate &day)
{
    return day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000+0800");
}

// The ids go out as a JSON array of strings, not numbers: 12 and 7 become ["12","7"].
QByteArray ids(const QList<qint64> &list)
{
    QVariantList texts;
    for (qint64 id : list)
        texts << QString::number(id);
    return QJsonDocument::fromVariant(texts).toJson(QJsonDocument::Compact);
}

} // namespace

class TestDevServiceApprovals : public QObject
{
    Q_OBJECT

private:
    ServiceFixture fixture;
    QString token;
    QString plainToken;

    // The parameters are taken by value, so the additions do not reach the caller's map and one
    // range can be used for several requests. Without a token in the last argument the approver
    // asks.
    HttpResult ask(const QString &path, QVariantMap params, const QByteArray &body = QByteArray(),
        const QString &as = QString())
    {
        params.insert(QStringLiteral("proxyUserToken"), as.isEmpty() ? token : as);
        // A taskId given by the caller is kept, and the company is filled in only when there is
        // none.
        params.insert(QStringLiteral("taskId"), params.value(QStringLiteral("taskId"), kCompany));
        return fixture.post(path, params, body);
    }

    // A day of the last weeks with hours still waiting for the approver.
    QDate waitingDay()
    {
        const QDate today = serviceToday();
        // Early in a month the waiting days may all lie in the month before, so that one is asked
        // for as well. Only year and month are sent, so the day addMonths() lands on does not
        // matter.
        for (const QDate &month : {today, today.addMonths(-1)}) {
            const QVariantList days = dataOf(
                ask(kMembers + QStringLiteral("getMyApprovalDates"),
                    {{"year", QString::number(month.year())}, {"month", QString::number(month.month())}}))
                                          .toList();
            for (const QVariant &day : days) {
                // The date comes as milliseconds since 1970 in UTC. Midnight at UTC+8 is 16:00 of
                // the previous day in UTC, so the offset must be applied before the date is taken.
                if (day.toMap().value(QStringLiteral("recordType")).toInt() == 1)
                    return QDateTime::fromMSecsSinceEpoch(
                        day.toMap().value(QStringLiteral("recordDate")).toLongLong())
                        .toOffsetFromUtc(8 * 3600)
                        .date();
            }
        }
        // An invalid date tells the caller that neither month has anything waiting.
        return QDate();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        plainToken = fixture.login(kPlainAccount);
        QVERIFY(!token.isEmpty() && !plainToken.isEmpty());
    }

    void hoursWaitingListTheFilingMemberFirst_data()
    {
        QTest::addColumn<QString>("recordType");
        QTest::newRow("everything") << QString();
        QTest::newRow("waiting only") << QStringLiteral("1");
    }

    void hoursWaitingListTheFilingMemberFirst()
    {
        QFETCH(QString, recordType);
        const QDate day = waitingDay();
        QVERIFY(day.isValid());
        QVariantMap params {{"attendanceStr", dayText(day)}, {"start", "0"}, {"pageSize", "9999"}};
        // For the row "everything" the parameter is left out, not sent empty.
        if (!recordType.isEmpty())
            params.insert(QStringLiteral("recordType"), recordType);
        const HttpResult result = ask(kMembers + QStringLiteral("findPageMyApproval"), params);
        QCOMPARE(codeOf(result), 200);
        const QVariantList members = dataOf(result)
                                         .toMap()
                                         .value(QStringLiteral("recordObj"))
                                         .toMap()
                                         .value(QStringLiteral("list"))
                                         .toList();
        QVERIFY(!members.isEmpty());
        for (const QVariant &entry : members) {
            const QVariantMap member = entry.toMap();
            const QVariantList people = member.value(QStringLiteral("approverPIDList")).toList();
            QVERIFY(!people.isEmpty());
            // The list of people begins with the member who filed the hours. Finding the approver
            // in first place would mean that the order is wrong.
            QVERIFY(people.first().toLongLong() != kApprover);
            const QVariantList records = member.value(QStringLiteral("recordInfoList")).toList();
            QVERIFY(!records.isEmpty());
            double sum = 0;
            for (const QVariant &record : records) {
                sum += record.toMap().value(QStringLiteral("manHaur")).toDouble();
                if (!recordType.isEmpty())
                    QVERIFY(
                        record.toMap().value(QStringLiteral("recordTypeList")).toList().first().toInt() <= 1);
            }
            // The member's total must equal the sum of the records listed under him, so a filter
            // by type has to apply to both. QCOMPARE allows for small rounding differences between
            // doubles.
            QCOMPARE(member.value(QStringLiteral("manHaur")).toDouble(), sum);
        }
    }

    void hourDecisionsOnceAndOnlyByApprovers()
    {
        const QDate day = waitingDay();
        const QVariantList members = dataOf(ask(kMembers + QStringLiteral("findPageMyApproval"),
                                                {{"attendanceStr", dayText(day)}, {"recordType", "1"}}))
                                         .toMap()
                                         .value(QStringLiteral("recordObj"))
                                         .toMap()
                                         .value(QStringLiteral("list"))
                                         .toList();
        QVERIFY(!members.isEmpty());
        const qint64 record = members.first()
                                  .toMap()
                                  .value(QStringLiteral("recordInfoList"))
                                  .toList()
                                  .first()
                                  .toMap()
                                  .value(QStringLiteral("recordId"))
                                  .toLongLong();
        const QString path = kMembers + QStringLiteral("updateRecordType");
        // The order matters. The plain account and the unknown type 5 are tried first and must
        // leave the record undecided, or the approver's decision after them would be refused.
        QVERIFY(codeOf(ask(path, {{"recordType", "2"}}, ids({record}), plainToken)) != 200);
        QVERIFY(codeOf(ask(path, {{"recordType", "5"}}, ids({record}))) != 200);
        QCOMPARE(codeOf(ask(path, {{"recordType", "2"}}, ids({record}))), 200);
        // The second decision asks for a different type, so the refusal shows that a decided
        // record cannot be changed, not merely that a repeat is ignored.
        const HttpResult again = ask(path, {{"recordType", "3"}}, ids({record}));
        QVERIFY(codeOf(again) != 200);
        QCOMPARE(again.envelope.value(QStringLiteral("message")).toString(),
            QStringLiteral("该工时已审批，不能重复审批"));
    }

    void claimsToApproveAndDecisions()
    {
        const QDate today = serviceToday();
        const QVariantMap range {{"startDate", dayText(today.addDays(-14))}, {"endDate", dayText(today)}};
        const QString listPath = kAccounts + QStringLiteral("listMyTrialRecord");
        const QVariantList all = dataOf(ask(listPath, range)).toMap().value(QStringLiteral("list")).toList();
        QVERIFY(all.size() >= 30);
        QSet<int> states;
        for (const QVariant &claim : all) {
            const QVariantMap map = claim.toMap();
            states.insert(map.value(QStringLiteral("tstateList")).toList().first().toInt());
            QVERIFY(map.value(QStringLiteral("personIdList")).toList().first().toLongLong() != kApprover);
        }
        // Comparing the whole set demands that all three states occur in the range and that no
        // other does. This also gives the waiting filter below something to leave out.
        QCOMPARE(states, (QSet<int> {1, 2, 3}));
        QVariantMap waitingRange = range;
        waitingRange.insert(QStringLiteral("tstate"), QStringLiteral("1"));
        const QVariantList waiting
            = dataOf(ask(listPath, waitingRange)).toMap().value(QStringLiteral("list")).toList();
        // The filtered list must be shorter than the full one but not empty, otherwise the filter
        // did nothing or there is no claim to decide.
        QVERIFY(!waiting.isEmpty() && waiting.size() < all.size());
        const QVariantMap claim = waiting.first().toMap();
        // A claim carries two ids: relationId is the one sent with the decision, approvalId the
        // one used to read its entries.
        const qint64 relation = claim.value(QStringLiteral("relationId")).toLongLong();

        // The approver reads the claim and its entries.
        const QVariantList entries = dataOf(ask(kAccounts + QStringLiteral("listTrialDetailed"),
                                                {{"approvalId", claim.value(QStringLiteral("approvalId"))}}))
                                         .toMap()
                                         .value(QStringLiteral("accountRecordBeanList"))
                                         .toMap()
                                         .value(QStringLiteral("list"))
                                         .toList();
        QVERIFY(!entries.isEmpty());
        QCOMPARE(codeOf(ask(kAccounts + QStringLiteral("getAccountRecord"),
                     {{"id", entries.first().toMap().value(QStringLiteral("id"))}})),
            200);

        const QString decide = kAccounts + QStringLiteral("updateApprovalTrialState");
        // The plain account's attempt comes first and must change nothing, since the approver's
        // decision on the same claim has to succeed next.
        QVERIFY(codeOf(ask(decide, {{"tstate", "2"}}, ids({relation}), plainToken)) != 200);
        QCOMPARE(codeOf(ask(decide, {{"tstate", "2"}}, ids({relation}))), 200);
        QVERIFY(codeOf(ask(decide, {{"tstate", "3"}}, ids({relation}))) != 200);
        const QVariantList after
            = dataOf(ask(listPath, waitingRange)).toMap().value(QStringLiteral("list")).toList();
        // Exactly one claim has left the waiting list. The refused attempts before and after the
        // decision must not have moved any other.
        QCOMPARE(after.size(), waiting.size() - 1);
    }

    void approverSettings()
    {
        const QString listPath = kTeams + QStringLiteral("listTaskTrialMember");
        const QVariantMap hours = dataOf(ask(listPath, {{"trialType", "0"}})).toMap();
        QVariantList approverIds;
        // The hours are asked for with trialType 0, the claims with 1. The approvers are compared
        // by person here, while the edit below works with member ids.
        for (const QVariant &approver : hours.value(QStringLiteral("trialMemberList")).toList())
            approverIds << approver.toMap().value(QStringLiteral("personId")).toLongLong();
        QVERIFY(approverIds.contains(kApprover));
        const QVariantList people = hours.value(QStringLiteral("personBeanList")).toList();
        QVERIFY(people.size() >= 30);
        QList<qint64> members;
        for (const QVariant &person : people) {
            QVERIFY(!person.toMap().value(QStringLiteral("spareVal")).toString().isEmpty());
            // spareVal holds the member id that editTaskTrial expects, so it must be filled for
            // each candidate.
            members << person.toMap().value(QStringLiteral("spareVal")).toLongLong();
        }
        const QString editPath = kTeams + QStringLiteral("editTaskTrial");
        const HttpResult three = ask(editPath, {{"trialType", "1"}}, ids(members.mid(0, 3)));
        QCOMPARE(three.envelope.value(QStringLiteral("message")).toString(),
            QStringLiteral("最多能选择两个审批人!"));
        // Two approvers are an allowed number, so this refusal can only be due to who asks.
        QVERIFY(codeOf(ask(editPath, {{"trialType", "1"}}, ids(members.mid(0, 2)), plainToken)) != 200);
        // The pair is members 1 and 2, while the refused requests began with member 0. If one of
        // those had been stored, the check of the first approver below would fail.
        QCOMPARE(codeOf(ask(editPath, {{"trialType", "1"}}, ids(members.mid(1, 2)))), 200);
        const QVariantList claims = dataOf(ask(listPath, {{"trialType", "1"}}))
                                        .toMap()
                                        .value(QStringLiteral("trialMemberList"))
                                        .toList();
        QCOMPARE(claims.size(), 2);
        QCOMPARE(claims.first().toMap().value(QStringLiteral("memberId")).toLongLong(), members.at(1));
    }
};

ORV_TEST_CLASS(TestDevServiceApprovals, "net");

#include "tst_devserviceapprovals.moc"
