// The HR analysis requests of the local service over real HTTP with its
// seed: a member's project counts, projects, evaluations and hours, the
// refusals a plain member meets for somebody else's figures and for
// assigning projects, the assignment itself and the work-hour and attendance
// workbooks.
#include "devservicefixture.h"

#include <core/formathelpers.h>
#include <devservice/server/handlers/compounddocument.h>
#include <devservice/server/handlers/xlsworkbook.h>
#include <support/testregistry.h>

#include <QTest>

using namespace devtest;

namespace {

const QString kBase = QStringLiteral("/tc/taskMemberService/");
const QString kCompany = QStringLiteral("3000001");
const QString kAdmin = QStringLiteral("1000001");
// The id and the account below belong to the same member: the account is for logging in, the id
// for naming the person in a request.
const QString kPlain = QStringLiteral("1000004");
const QString kPlainAccount = QStringLiteral("13800000004");

// Gives an empty map when the envelope has no data or the data is a list. Requests that answer
// with a bare list have to read the envelope themselves.
QVariantMap dataOf(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("data")).toMap();
}

int codeOf(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

} // namespace

// One service and two logins serve all the tests here. Nothing is reset between them, so the
// project assignment made by one test stays in force for those after it; expected values must not
// depend on that member's projects being untouched.
class TestDevServiceHr : public QObject
{
    Q_OBJECT

private:
    ServiceFixture fixture;
    QString adminToken;
    QString plainToken;

    // Adds the token to its own copy of the parameters, so a caller can use one map for several
    // requests and for different askers.
    HttpResult ask(const QString &token, const QString &name, QVariantMap params)
    {
        params.insert(QStringLiteral("proxyUserToken"), token);
        return fixture.post(kBase + name, params);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        adminToken = fixture.login();
        plainToken = fixture.login(kPlainAccount);
        // A failed check in initTestCase makes Qt Test skip the remaining tests, so none of them
        // runs with an empty token.
        QVERIFY(!adminToken.isEmpty());
        QVERIFY(!plainToken.isEmpty());
    }

    void aMembersFiguresComeBackForThemselvesAndForAnAdministrator_data()
    {
        QTest::addColumn<QString>("asker");
        QTest::addColumn<QString>("person");
        QTest::newRow("own figures") << kPlain << kPlain;
        QTest::newRow("administrator about a member") << kAdmin << kPlain;
    }

    void aMembersFiguresComeBackForThemselvesAndForAnAdministrator()
    {
        QFETCH(QString, asker);
        QFETCH(QString, person);
        // The rows name the asker by person id, because the tokens exist only once the service has
        // been started; here the id is turned into the login.
        const QString token = asker == kAdmin ? adminToken : plainToken;
        // The company's id travels as "taskId", the same key that names a project elsewhere.
        const QVariantMap who {{QStringLiteral("taskId"), kCompany}, {QStringLiteral("personId"), person}};

        const QVariantMap outline = dataOf(ask(token, QStringLiteral("getTaskOutline"), who));
        // Without this check a member with no projects would pass the sum below as 0 = 0.
        QVERIFY(outline.value(QStringLiteral("count")).toInt() > 0);
        // Each project is counted in exactly one of the three states: doing, finished or
        // suspended. A project in none of them or in two would break the sum.
        QCOMPARE(outline.value(QStringLiteral("count")).toInt(),
            outline.value(QStringLiteral("doingNum")).toInt()
                + outline.value(QStringLiteral("finishedNum")).toInt()
                + outline.value(QStringLiteral("suspendedNum")).toInt());

        const QVariantList projects = dataOf(ask(token, QStringLiteral("findWorkTrends"), who))
                                          .value(QStringLiteral("list"))
                                          .toList();
        // The outline and the list come from two requests and have to agree on the number of
        // projects.
        QCOMPARE(projects.size(), outline.value(QStringLiteral("count")).toInt());
        QVERIFY(projects.first().toMap().contains(QStringLiteral("subList")));

        QVariantMap day = who;
        // The time is the service's own day at midnight with a fixed offset of +0800, put together
        // as text. Taking the day from serviceToday() keeps the test on the service's calendar,
        // whatever zone the machine is in.
        day.insert(QStringLiteral("attendanceTime"),
            serviceToday().toString(Qt::ISODate) + QStringLiteral("T00:00:00.000+0800"));
        const QVariantMap hours
            = dataOf(ask(token, QStringLiteral("findTaskMembershipAttendanceCount"), day));
        // The total has to be a substantial number, and the month's hours are part of it, so they
        // can equal the total but not exceed it.
        QVERIFY(hours.value(QStringLiteral("sumHaur")).toDouble() > 100);
        QVERIFY(hours.value(QStringLiteral("sumMonth")).toDouble()
            <= hours.value(QStringLiteral("sumHaur")).toDouble());

        // The year of a day the seed files the member's hours on (nine days
        // back): the year of today has none in its first days.
        QVariantMap year = who;
        // On the fifth of January, nine days back is the 27th of December, so the previous year is
        // asked for; from the tenth of January on it is the current one.
        year.insert(QStringLiteral("year"), QString::number(serviceToday().addDays(-9).year()));
        const HttpResult perProject = ask(token, QStringLiteral("findTaskMembershipRecordList"), year);
        // The data of this request is the list itself, so it is read from the envelope; dataOf()
        // would give an empty map.
        const QVariantList rows = perProject.envelope.value(QStringLiteral("data")).toList();
        QVERIFY(!rows.isEmpty());
        QVERIFY(!rows.first().toMap().value(QStringLiteral("taskTitle")).toString().isEmpty());
    }

    void aPlainMemberIsRefusedAnotherMembersFigures_data()
    {
        // The key for the person differs between requests: the evaluations name the person
        // evaluated as "personEdId", the others use "personId". Under the wrong key the request
        // would not name the other member.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("personKey");
        QTest::newRow("hours") << QStringLiteral("findTaskMembershipAttendanceCount")
                               << QStringLiteral("personId");
        QTest::newRow("hours per project")
            << QStringLiteral("findTaskMembershipRecordList") << QStringLiteral("personId");
        QTest::newRow("projects") << QStringLiteral("findWorkTrends") << QStringLiteral("personId");
        QTest::newRow("evaluations") << QStringLiteral("findTaskAssess") << QStringLiteral("personEdId");
    }

    void aPlainMemberIsRefusedAnotherMembersFigures()
    {
        QFETCH(QString, request);
        QFETCH(QString, personKey);
        // The roles are turned round from the test above: the plain member asks about the
        // administrator.
        const HttpResult result
            = ask(plainToken, request, {{QStringLiteral("taskId"), kCompany}, {personKey, kAdmin}});
        QCOMPARE(codeOf(result), 403);
        // All four requests refuse with the same sentence, which speaks of hours even where
        // projects or evaluations were asked for.
        QCOMPARE(result.envelope.value(QStringLiteral("message")).toString(),
            QStringLiteral("非管理员不能查看其他成员的工时！"));
    }

    void evaluationsAreTheMembersOwnInTheCompanysProjects()
    {
        const QVariantList list
            = dataOf(ask(adminToken, QStringLiteral("findTaskAssess"),
                         {{QStringLiteral("taskId"), kCompany}, {QStringLiteral("personEdId"), kPlain}}))
                  .value(QStringLiteral("list"))
                  .toList();
        // Ensures that the loop below has something to check; over an empty list it would pass
        // without testing anything.
        QVERIFY(!list.isEmpty());
        for (const QVariant &entry : list) {
            QCOMPARE(entry.toMap().value(QStringLiteral("assessPersonEdId")).toString(), kPlain);
            QVERIFY(!entry.toMap().value(QStringLiteral("taskTitle")).toString().isEmpty());
        }
    }

    void assigningNeedsAnAdministratorAndAProjectInProgress()
    {
        // Builds the JSON body for one project and one fixed member: body("4000108") gives
        // {"taskIds":["4000108"],"members":["1000040"]}. The token is not part of it and goes in
        // the parameters.
        const auto body = [](const QString &project) {
            return QByteArray("{\"taskIds\":[\"") + project.toLatin1() + "\"],\"members\":[\"1000040\"]}";
        };
        const QVariantMap token {{QStringLiteral("proxyUserToken"), plainToken}};
        // The same body is accepted from the administrator further down, so this refusal depends
        // on nothing but who is asking.
        QCOMPARE(codeOf(fixture.post(kBase + QStringLiteral("addTaskMember"), token, body("4000108"))), 403);
        const QVariantMap admin {{QStringLiteral("proxyUserToken"), adminToken}};
        // A completed project takes nobody.
        QCOMPARE(codeOf(fixture.post(kBase + QStringLiteral("addTaskMember"), admin, body("4000103"))), 500);
        QCOMPARE(codeOf(fixture.post(kBase + QStringLiteral("addTaskMember"), admin, body("4000108"))), 200);
        // A code of 200 does not prove that anything was stored, so the new member's projects are
        // read back and searched for the one assigned.
        const QVariantList projects
            = dataOf(ask(adminToken, QStringLiteral("findWorkTrends"),
                         {{QStringLiteral("taskId"), kCompany},
                             {QStringLiteral("personId"), QStringLiteral("1000040")}}))
                  .value(QStringLiteral("list"))
                  .toList();
        // The project's id sits inside its "summaryBean". It is compared as a number, so it
        // matches whether the reply carries it as a number or as text.
        bool joined = false;
        for (const QVariant &project : projects)
            joined = joined
                || project.toMap()
                        .value(QStringLiteral("summaryBean"))
                        .toMap()
                        .value(QStringLiteral("id"))
                        .toLongLong()
                    == 4000108;
        QVERIFY(joined);
    }

    // Both workbooks of the HR pages are saved under names ending in .xls,
    // so they are workbooks of that older format, of the members chosen.
    void theHrWorkbooksAreXlsOfTheChosenMembers_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QVariantMap>("params");
        // The count includes the heading row: 41 rows are the heading and forty below it for the
        // company, 11 are the heading and ten for the department.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("lastColumn");
        QTest::addColumn<QString>("sheetName");
        // Year, month and day follow the service's today, so the rows do not go stale as time
        // passes.
        const QString year = QString::number(serviceToday().year());
        const QString today = serviceToday().toString(Qt::ISODate);
        const QString hours = QStringLiteral("downloadMemberDynamicExcel");
        const QString attendance = QStringLiteral("downTaskAttendanceStatisticsExcel");
        QTest::newRow("work hours, company, year")
            << hours << QVariantMap {{QStringLiteral("year"), year}} << 41 << QStringLiteral("填报天数")
            << QStringLiteral("工时统计");
        QTest::newRow("work hours, department, month")
            << hours
            << QVariantMap {{QStringLiteral("year"), year},
                   {QStringLiteral("month"), QString::number(serviceToday().month())},
                   {QStringLiteral("dpmId"), QStringLiteral("2000002")}}
            << 11 << QStringLiteral("填报天数") << QStringLiteral("工时统计");
        // For attendance the type chooses the workbook: "0" gives the daily sheet, "1" the monthly
        // one, and each has a last column and a sheet name of its own.
        QTest::newRow("attendance, a day") << attendance
                                           << QVariantMap {{QStringLiteral("type"), QStringLiteral("0")},
                                                  {QStringLiteral("queryDate"), today}}
                                           << 41 << QStringLiteral("工作时长") << QStringLiteral("每日出勤");
        QTest::newRow("attendance, a department's month")
            << attendance
            << QVariantMap {{QStringLiteral("type"), QStringLiteral("1")},
                   {QStringLiteral("queryDate"), today},
                   {QStringLiteral("departmentId"), QStringLiteral("2000002")}}
            << 11 << QStringLiteral("缺卡（次）") << QStringLiteral("月度考勤");
    }

    void theHrWorkbooksAreXlsOfTheChosenMembers()
    {
        QFETCH(QString, request);
        QFETCH(QVariantMap, params);
        QFETCH(int, rows);
        QFETCH(QString, lastColumn);
        QFETCH(QString, sheetName);
        // The company and the token are the same for all rows, so they are added here and the rows
        // hold only what differs.
        params.insert(QStringLiteral("taskId"), kCompany);
        params.insert(QStringLiteral("proxyUserToken"), adminToken);
        const HttpResult result = fixture.get(kBase + request, params);
        QCOMPARE(result.status, 200);
        // On failure the first forty bytes of the body are printed, which shows an error envelope
        // sent in place of the workbook.
        QVERIFY2(compounddocument::isCompoundDocument(result.body), result.body.left(40).constData());
        QList<QStringList> sheet;
        QVERIFY(xlsworkbook::read(result.body, &sheet));
        // Checked before the headings are read: the test stops here on an empty sheet, so first()
        // below has a row to return.
        QCOMPARE(sheet.size(), rows);
        QCOMPARE(sheet.first().first(), QStringLiteral("姓名"));
        QCOMPARE(sheet.first().last(), lastColumn);
        // Its one sheet is named as the file is (the workbook keeps the name
        // in UTF-16, no cell holds these words).
        QVERIFY(result.body.contains(QByteArray(
            reinterpret_cast<const char *>(sheetName.utf16()), int(sheetName.size() * sizeof(char16_t)))));
        // insert() replaces the administrator's token and leaves the rest, so the request that
        // just worked is refused to a plain member.
        params.insert(QStringLiteral("proxyUserToken"), plainToken);
        QCOMPARE(codeOf(fixture.get(kBase + request, params)), 403);
    }
};

ORV_TEST_CLASS(TestDevServiceHr, "net");
#include "tst_devservicehr.moc"
