// The local service's organisation requests over real HTTP, as the seeded
// user (person 1000001) sends them: owner of 3000001, administrator of
// 3000101, plain member of 3000201. Department changes are an
// administrator's; the service refuses them from plain members.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QDateTime>
#include <QTest>

using namespace devtest;

namespace {

// Posts department, invitation and picker requests to a locally started service and checks the
// answers. init starts the service and logs in before each test, and the token travels with each
// request as the parameter proxyUserToken. The verdict is the code inside the reply's envelope,
// which code() and data() unpack. Tests that change something read the department list again
// afterwards, so they check what the service stored and not just its answer. The expected ids and
// counts are those of the seed, so a change to the seed has to be followed here.
const QString kBase = QStringLiteral("/tc/taskDepartmentService/");
const QString kList = kBase + QStringLiteral("findDepartmentList");
const QString kLink = kBase + QStringLiteral("addMemberInvitation");
const QString kReset = kBase + QStringLiteral("resetMemberInvitation");
const QString kMove = kBase + QStringLiteral("updateMember");
const QString kPicker = QStringLiteral("/tc/taskService/taskMemberManager2");

// A reply with no code reads as 0, which no test expects, so a broken envelope fails the
// comparison instead of passing.
int code(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

// When data is missing or not a map this gives an empty map, and loops over its lists then run
// zero times. Tests that loop therefore also check something that an empty reply cannot satisfy.
QVariantMap data(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("data")).toMap();
}

} // namespace

class TestDevServiceOrganisation : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each row of a table, so the
    // service is restarted between rows. A failed check here keeps the test body from running
    // without a token.
    void init()
    {
        // The service has to be up before login can ask it for a token.
        QVERIFY(fixture.start(true));
        m_token = fixture.login();
        QVERIFY(!m_token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

    void changesAreCheckedAsATable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        // The values must be streamed in the order of the addColumn calls above, because Qt Test
        // matches them to the columns by position.
        auto row = [](const char *name, const char *path, const QVariantMap &params, const QByteArray &body,
                       int expected) {
            QTest::newRow(name) << kBase + QLatin1String(path) << params << body << expected;
        };
        row("administrator adds a department", "addDepartment", {{"taskId", "3000101"}, {"name", " 直播组 "}},
            {}, 200);
        row("member adds a department", "addDepartment", {{"taskId", "3000201"}, {"name", "直播组"}}, {},
            403);
        // The sender owns 3000001, so this refusal is about the name and not about rights. It
        // answers 500 where a missing right answers 403.
        row("a blank name", "addDepartment", {{"taskId", "3000001"}, {"name", "   "}}, {}, 500);
        row("administrator renames", "reName", {{"dpmId", "2000103"}, {"name", "内容中心"}}, {}, 200);
        row("member renames", "reName", {{"dpmId", "2000201"}, {"name", "运营部"}}, {}, 403);
        row("member deletes", "delDepartment", {{"dpmId", "2000201"}}, {}, 403);
        row("member deletes keeping the members", "delDepartmentKeepMembers", {{"dpmId", "2000202"}}, {},
            403);
        row("member moves", "updateMember", {{"oldDpmId", "2000201"}, {"newDpmId", "2000202"}},
            R"(["1000021"])", 403);
        row("member adds members", "addDepartmentMember", {{"dpmId", "2000201"}}, R"(["1000341"])", 403);
        row("member removes members", "delMemberByDpmId", {{"dpmId", "2000201"}}, R"(["1000021"])", 403);
        row("member sets a manager", "updateDepartmentManager", {{"id", "2000201"}, {"managerId", "1000021"}},
            {}, 403);
        row("member asks for the link", "addMemberInvitation", {{"taskId", "3000201"}, {"urlType", "0"}}, {},
            403);
        // Here the sender does have the administrator's rights, so the 403 comes from who is being
        // removed. This row and the two after it differ only in the person named.
        row("administrator removes the person in charge", "delMemberByDpmId", {{"dpmId", "2000101"}},
            R"(["1000005"])", 403);
        row("administrator removes another administrator", "delMemberByDpmId", {{"dpmId", "2000101"}},
            R"(["1000013"])", 403);
        row("administrator removes a member", "delMemberByDpmId", {{"dpmId", "2000101"}}, R"(["1000011"])",
            200);
        // Again a 500: the sender may set a manager, but the person chosen does not fit.
        row("a manager from outside the department", "updateDepartmentManager",
            {{"id", "2000103"}, {"managerId", "1000341"}}, {}, 500);
        row("administrator adds a partner", "addDepartmentMember", {{"dpmId", "2000104"}}, R"(["1000341"])",
            200);
    }
    void changesAreCheckedAsATable()
    {
        QFETCH(QString, path);
        QFETCH(QVariantMap, params);
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        // Qt Test builds the table before init runs, so the rows cannot hold the token and it is
        // added here. params is this row's own copy.
        params.insert(QStringLiteral("proxyUserToken"), m_token);
        const HttpResult result = fixture.post(path, params, body);
        // Refusals travel over HTTP as 200 too. The status only shows that the service answered,
        // and the envelope's code carries the decision.
        QCOMPARE(result.status, 200);
        QCOMPARE(code(result), expected);
        // A refusal must also bring a text, so that there is something to show the user.
        if (expected != 200)
            QVERIFY(!result.envelope.value(QStringLiteral("message")).toString().isEmpty());
    }

    // The same move is sent twice. The first answer is 411 and asks for a decision; the repeat
    // differs only by isContinue and is accepted. The list read afterwards shows that 1000020 went
    // to 2000004 while 1000019 stayed in 2000005.
    void aSalesHeadStaysUnlessTheOthersAreMovedOn()
    {
        const QVariantMap move {{QStringLiteral("proxyUserToken"), m_token},
            {QStringLiteral("oldDpmId"), QStringLiteral("2000005")},
            {QStringLiteral("newDpmId"), QStringLiteral("2000004")}};
        const QByteArray people = R"(["1000019", "1000020"])";
        QCOMPARE(code(fixture.post(kMove, move, people)), 411);
        QVariantMap again = move;
        again.insert(QStringLiteral("isContinue"), QStringLiteral("true"));
        QCOMPARE(code(fixture.post(kMove, again, people)), 200);
        // Member ids by department id, gathered from the list. A department that is missing from
        // the reply reads as an empty list.
        QMap<qint64, QList<qint64>> members;
        const HttpResult list = fixture.post(kList,
            {{QStringLiteral("proxyUserToken"), m_token},
                {QStringLiteral("taskId"), QStringLiteral("3000001")},
                {QStringLiteral("isGetMemberList"), QStringLiteral("true")}});
        for (const QVariant &entry : data(list).value(QStringLiteral("list")).toList()) {
            const QVariantMap department = entry.toMap();
            for (const QVariant &person : department.value(QStringLiteral("memberList")).toList())
                members[department.value(QStringLiteral("id")).toLongLong()]
                    << person.toMap().value(QStringLiteral("id")).toLongLong();
        }
        // This check gives the next one its worth: on an empty reply "does not contain 1000020"
        // would hold by itself.
        QVERIFY(members.value(2000005).contains(1000019));
        QVERIFY(!members.value(2000005).contains(1000020));
        QVERIFY(members.value(2000004).contains(1000020));
    }

    // The HR members' rows show each member's running projects: the list
    // carries them when asked, and only then.
    void membersCarryTheirRunningProjectsWhenAsked()
    {
        for (const bool asked : {true, false}) {
            QVariantMap ask {{QStringLiteral("proxyUserToken"), m_token},
                {QStringLiteral("taskId"), QStringLiteral("3000001")},
                {QStringLiteral("isGetMemberList"), QStringLiteral("true")}};
            if (asked)
                ask.insert(QStringLiteral("isShowTaskNum"), QStringLiteral("true"));
            // members counts the rows seen, counted those that carry the key at all, and running
            // those whose number is above zero. A member without running projects still has to
            // carry the key when it was asked for.
            int members = 0;
            int counted = 0;
            int running = 0;
            for (const QVariant &entry :
                data(fixture.post(kList, ask)).value(QStringLiteral("list")).toList()) {
                for (const QVariant &person : entry.toMap().value(QStringLiteral("memberList")).toList()) {
                    ++members;
                    const QVariantMap row = person.toMap();
                    counted += row.contains(QStringLiteral("taskSummartCount")) ? 1 : 0;
                    running += row.value(QStringLiteral("taskSummartCount")).toInt() > 0 ? 1 : 0;
                }
            }
            // With an empty list the next comparison would be 0 against 0 and prove nothing.
            QVERIFY(members > 0);
            QCOMPARE(counted, asked ? members : 0);
            // A missing key reads as 0, so without the request no row may count as running; with
            // it, at least one must.
            QCOMPARE(running > 0, asked);
        }
    }

    void theSeededLinkIsThirtyHoursOldAndARenewalReplacesIt()
    {
        const QVariantMap ask {{QStringLiteral("proxyUserToken"), m_token},
            {QStringLiteral("taskId"), QStringLiteral("3000101")},
            {QStringLiteral("urlType"), QStringLiteral("0")}};
        const QVariantMap link = data(fixture.post(kLink, ask));
        QCOMPARE(link.value(QStringLiteral("id")).toLongLong(), Q_INT64_C(7900001));
        QCOMPARE(link.value(QStringLiteral("isExpire")).toInt(), 0);
        // createDate is in milliseconds since the epoch. Thirty hours are 30 * 3600 * 1000 =
        // 108,000,000 ms, and the check allows a minute either way for the time between seeding
        // and asking.
        const qint64 age
            = QDateTime::currentMSecsSinceEpoch() - link.value(QStringLiteral("createDate")).toLongLong();
        QVERIFY(qAbs(age - 30LL * 3600 * 1000) < 60 * 1000);
        // Asked again, it is the same link with the same date.
        QCOMPARE(data(fixture.post(kLink, ask)).value(QStringLiteral("createDate")),
            link.value(QStringLiteral("createDate")));

        // The reset names the link by its own id, not by the company, which is why the same
        // request can be sent again below as one for a link already replaced.
        const QVariantMap reset {
            {QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("Id"), "7900001"}};
        const QVariantMap renewed = data(fixture.post(kReset, reset));
        QVERIFY(renewed.value(QStringLiteral("id")).toLongLong() != 7900001);
        QVERIFY(renewed.value(QStringLiteral("url")) != link.value(QStringLiteral("url")));
        QCOMPARE(renewed.value(QStringLiteral("isExpire")).toInt(), 0);
        // The old id was used up by the first reset, so the repeat is refused instead of making a
        // third link.
        QCOMPARE(code(fixture.post(kReset, reset)), 500);
    }

    void deletingADepartmentTakesOrKeepsItsMembers()
    {
        // Maps each department's name to its counter, asked anew on each call, so a call after a
        // change shows the stored state. A name that is not there reads as 0.
        auto members = [this](const QString &company) {
            QMap<QString, int> counts;
            const HttpResult list = fixture.post(
                kList, {{QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("taskId"), company}});
            for (const QVariant &entry : data(list).value(QStringLiteral("list")).toList())
                counts.insert(entry.toMap().value(QStringLiteral("name")).toString(),
                    entry.toMap().value(QStringLiteral("counter")).toInt());
            return counts;
        };
        QCOMPARE(members(QStringLiteral("3000101")).value(QStringLiteral("内容运营部")), 45);
        QCOMPARE(code(fixture.post(kBase + QStringLiteral("delDepartmentKeepMembers"),
                     {{QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("dpmId"), "2000101"}})),
            200);
        // 1000005 was in no other department.
        QCOMPARE(members(QStringLiteral("3000101")).value(QStringLiteral("未分配成员")), 2);
        // A default department stays.
        QCOMPARE(code(fixture.post(kBase + QStringLiteral("delDepartment"),
                     {{QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("dpmId"), "2000104"}})),
            500);

        // A company without a default department gets one for the people
        // kept: nobody leaves its organisation.
        auto total = [&members](const QString &company) {
            int sum = 0;
            for (int count : members(company))
                sum += count;
            return sum;
        };
        // The total of 40 is the yardstick for the two deletions that follow: the counters may
        // shift between departments, but their sum must not.
        QCOMPARE(total(QStringLiteral("3000001")), 40);
        QVERIFY(!members(QStringLiteral("3000001")).contains(QStringLiteral("未分配成员")));
        QCOMPARE(code(fixture.post(kBase + QStringLiteral("delDepartmentKeepMembers"),
                     {{QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("dpmId"), "2000008"}})),
            200);
        // The new department starts with the 4 people kept from 2000008. With the total still at
        // 40, they were moved and neither lost nor counted twice.
        QCOMPARE(members(QStringLiteral("3000001")).value(QStringLiteral("未分配成员")), 4);
        QCOMPARE(total(QStringLiteral("3000001")), 40);
        // The next one kept joins it.
        QCOMPARE(code(fixture.post(kBase + QStringLiteral("delDepartmentKeepMembers"),
                     {{QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("dpmId"), "2000006"}})),
            200);
        // 4 from before plus 3 from 2000006 make 7.
        QCOMPARE(members(QStringLiteral("3000001")).value(QStringLiteral("未分配成员")), 7);
        QCOMPARE(total(QStringLiteral("3000001")), 40);
        // Two departments went and one was made for the people kept, so 7 names are left of the 8
        // there were at first.
        QCOMPARE(members(QStringLiteral("3000001")).size(), 7);
    }

    void thePickerOffersTheCompaniesAndTheContacts()
    {
        const QVariantMap picker = data(fixture.post(kPicker,
            {{QStringLiteral("proxyUserToken"), m_token},
                {QStringLiteral("taskId"), QStringLiteral("3000101")}}));
        const QVariantList companies = picker.value(QStringLiteral("companys")).toList();
        QCOMPARE(companies.size(), 5);
        int largest = 0;
        for (const QVariant &company : companies) {
            for (const QVariant &department : company.toMap().value(QStringLiteral("depatmentList")).toList())
                largest
                    = qMax(largest, department.toMap().value(QStringLiteral("memberList")).toList().size());
        }
        // The largest department over all the companies has the same 45 members that the
        // department list counts for 内容运营部.
        QCOMPARE(largest, 45);
        QCOMPARE(picker.value(QStringLiteral("currentMembers")).toList().size(), 47);
        // Stays false unless the team is found by name and holds exactly 5 people, so a missing
        // team fails the test too.
        bool partners = false;
        for (const QVariant &team : picker.value(QStringLiteral("contactTeamList")).toList()) {
            if (team.toMap().value(QStringLiteral("teamName")) == QStringLiteral("合作伙伴"))
                partners = team.toMap().value(QStringLiteral("personList")).toList().size() == 5;
        }
        QVERIFY(partners);
    }

private:
    ServiceFixture fixture;
    QString m_token;
};

// The class is defined in a .cpp file, so its moc output has to be included at the end for the
// Q_OBJECT code to be built.
ORV_TEST_CLASS(TestDevServiceOrganisation, "net");
#include "tst_devserviceorganisation.moc"
