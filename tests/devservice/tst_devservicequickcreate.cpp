// What the quick-create dialogs ask of the local service: a person found by
// the account, a friend request that reaches that person's notices, and a
// new project, company project or discussion group that the user manages.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QJsonDocument>
#include <QTest>

namespace {

const QString kFindPerson = QStringLiteral("/tc/userContactService/findPersonByUName");
const QString kApply = QStringLiteral("/tc/userContactService/addPersonToTeamApply");
const QString kFindApply = QStringLiteral("/tc/userContactService/findContactApply");
const QString kNewTask = QStringLiteral("/tc/taskService/addTaskByTemplate");
const QString kTaskById = QStringLiteral("/tc/taskService/findTaskBOById");
const QString kGroups = QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource");
const QString kCompanyCopyTree = QStringLiteral("/tc/taskService/findTaskTeamArcTree4Copy");
// The id behind account 13800000002: the search must return it, and the friend request addressed
// to it is later looked for after logging in with that account.
constexpr qint64 kSecondPerson = 1000002;
constexpr qint64 kCompany = 3000001;

// A reply without a code reads as 0, which matches none of the codes expected here, so a broken
// envelope fails the comparison.
int code(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

// Callers turn this into a list or map themselves. A value of another shape converts to an empty
// one, so a loop over it runs zero times instead of failing.
QVariant data(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("data"));
}

// The value has to be a map or a list. For a plain string or number QJsonDocument gives an invalid
// document, and the body would go out empty.
QByteArray json(const QVariant &value)
{
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

} // namespace

// Each data row gets a service started in init() and stopped in cleanup(), so what one row creates
// is made again by any test that needs it. Requests take their user from token through headers(),
// and the helpers above unpack the reply.
class TestDevServiceQuickCreate : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    // Whoever this token belongs to is the user of the next request. A test may replace it to go
    // on as another person, since init() logs in afresh before the next row.
    QString token;

    // Call parameters travel as headers beside the token. The token is inserted last, so it
    // replaces an entry of the same name in the argument.
    QVariantMap headers(const QVariantMap &more = QVariantMap()) const
    {
        QVariantMap all = more;
        all.insert(QStringLiteral("proxyUserToken"), token);
        return all;
    }

private slots:
    void init()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

    void personFoundByAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("found");
        QTest::newRow("seeded colleague") << "13800000002" << 200 << kSecondPerson;
        // A well-formed number that belongs to nobody is a success with an empty list, which the 0
        // stands for. The shorter number in the next row is an error instead.
        QTest::newRow("nobody") << "13999999999" << 200 << qint64(0);
        QTest::newRow("not a mobile number") << "1380000" << 400 << qint64(0);
    }
    void personFoundByAccount()
    {
        QFETCH(QString, account);
        QFETCH(qint64, found);
        const devtest::HttpResult result
            = fixture.post(kFindPerson, headers({{QStringLiteral("uName"), account}}));
        // QTEST reads the column by name. Fetching it with QFETCH would declare a local variable
        // called code and hide the helper function.
        QTEST(code(result), "code");
        if (code(result) != 200)
            return;
        const QVariantList list = data(result).toList();
        // With found at 1000002 the list must hold one person, with 0 none, so a second match for
        // the same account fails too.
        QCOMPARE(list.size(), found ? 1 : 0);
        if (!found)
            return;
        // What the add-friend dialog shows of a stranger, and nothing more of
        // the record (age, e-mail, job, company, address stay with the person).
        const QVariantMap person = list.first().toMap();
        QCOMPARE(person.value(QStringLiteral("id")).toLongLong(), found);
        QCOMPARE(person.value(QStringLiteral("username")).toString(), account.trimmed());
        QVERIFY(!person.value(QStringLiteral("pname")).toString().isEmpty());
        // QVariantMap returns its keys in ascending order, so the expected names have to be listed
        // alphabetically. One extra field in the reply breaks the equality.
        QCOMPARE(person.keys(), QStringList({"id", "pname", "username"}));
    }

    // Plays both sides in turn: the first user sends, then the test logs in as the addressee and
    // looks for the request among that person's notices.
    void friendRequestReachesThePerson()
    {
        const devtest::HttpResult sent = fixture.post(kApply,
            headers({{QStringLiteral("teamId"), QStringLiteral("-1")},
                {QStringLiteral("msg"), QStringLiteral("你好，我是陈思远")}}),
            json(QVariantList {QString::number(kSecondPerson)}));
        QCOMPARE(code(sent), 200);
        // Being refused for the id 42 (403) is kept apart from sending no list of people at all
        // (400).
        QCOMPARE(code(fixture.post(kApply, headers(), json(QVariantList {QStringLiteral("42")}))), 403);
        QCOMPARE(code(fixture.post(kApply, headers())), 400);

        // From here on headers() speaks for the addressee, so the notices fetched below are that
        // person's and not the sender's.
        token = fixture.login(QStringLiteral("13800000002"));
        QVERIFY(!token.isEmpty());
        bool seen = false;
        for (const QVariant &apply : data(fixture.post(kFindApply, headers())).toList()) {
            const QVariantMap row = apply.toMap();
            // Sender and text must match in the same row, since other requests may be in the list.
            // Once true, seen stays true for the rows that follow.
            seen = seen
                || (row.value(QStringLiteral("fromId")).toLongLong() == 1000001
                    && row.value(QStringLiteral("message")).toString() == QStringLiteral("你好，我是陈思远"));
        }
        QVERIFY(seen);
    }

    void newProjectsAndGroupsAreManagedByTheirCreator_data()
    {
        // The bean is posted as it stands. Category and owner matter only where the code is 200,
        // because the test returns before comparing them for a refused row.
        QTest::addColumn<QVariantMap>("bean");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("category");
        QTest::addColumn<qint64>("owner");
        // The title has a space at each end and has to come back without them. No tcategory is
        // sent, yet 1 is expected.
        QTest::newRow("personal project") << QVariantMap {{"title", QStringLiteral(" 新品发布会筹备 ")},
            {"ownerType", "10000003"}, {"ownerId", "1000001"}, {"important", 1}}
                                          << 200 << 1 << qint64(1000001);
        QTest::newRow("company project") << QVariantMap {{"title", QStringLiteral("渠道拓展")},
            {"ownerType", "40010001"}, {"ownerId", "3000001"}}
                                         << 200 << 1 << kCompany;
        // No ownerType or ownerId is given here, so the expected owner is the user, 1000001, while
        // the tcategory of 4 has to be kept.
        QTest::newRow("discussion group") << QVariantMap {{"title", QStringLiteral("周末羽毛球")},
            {"tcategory", 4}, {"description", "chat group"}}
                                          << 200 << 4 << qint64(1000001);
        QTest::newRow("a company the user is not in") << QVariantMap {{"title", QStringLiteral("越权")},
            {"ownerType", "40010001"}, {"ownerId", "4000001"}}
                                                      << 403 << 0 << qint64(0);
        // Three spaces count as no title, because the title is judged after trimming.
        QTest::newRow("no title") << QVariantMap {{"title", "   "}} << 400 << 0 << qint64(0);
    }
    void newProjectsAndGroupsAreManagedByTheirCreator()
    {
        QFETCH(QVariantMap, bean);
        QFETCH(int, category);
        QFETCH(qint64, owner);
        const devtest::HttpResult result = fixture.post(kNewTask,
            headers({{QStringLiteral("templateId"), QString()}}), json(QVariantMap {{"summaryBean", bean}}));
        QTEST(code(result), "code");
        if (code(result) != 200)
            return;
        // The answer is the new project's summary itself, as the projects manager reads it.
        const QVariantMap summary = data(result).toMap();
        QCOMPARE(summary.value(QStringLiteral("title")).toString(), bean.value("title").toString().trimmed());
        QCOMPARE(summary.value(QStringLiteral("tcategory")).toInt(), category);
        QCOMPARE(summary.value(QStringLiteral("ownerId")).toLongLong(), owner);
        // The manager is the user in every accepted row, also for the company project, whose owner
        // is 3000001.
        QCOMPARE(summary.value(QStringLiteral("manager")).toLongLong(), qint64(1000001));
        // The user may open it at once.
        const devtest::HttpResult again = fixture.post(
            kTaskById, headers({{QStringLiteral("taskId"), summary.value(QStringLiteral("id")).toString()}}));
        QCOMPARE(code(again), 200);
        // A company's new project is offered among the company's places to
        // copy documents to.
        if (bean.value("ownerType") == QLatin1String("40010001")) {
            // Only the company project gets here: the personal one has ownerType 10000003 and the
            // discussion group has none.
            bool offered = false;
            // Looks at the entries directly under "list" and not at anything nested in them. Both
            // ids are compared as text, so a number and a string with the same digits match.
            for (const QVariant &entry :
                data(fixture.post(kCompanyCopyTree, headers())).toMap().value("list").toList())
                offered = offered || entry.toMap().value("id").toString() == summary.value("id").toString();
            QVERIFY(offered);
        }
    }

    void aProjectFromATemplateStartsWithItsTaskGroups_data()
    {
        QTest::addColumn<QString>("templateId");
        // Titles in the order the service must list them, not just the set of them.
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("tasks");
        QTest::newRow("agile template") << QStringLiteral("7200001")
                                        << QStringList {QStringLiteral("需求梳理"),
                                               QStringLiteral("迭代开发"), QStringLiteral("测试与发布")}
                                        << 9;
        QTest::newRow("no template") << QString() << QStringList() << 0;
        // An unknown template does not stop the creation: the project is made with code 200 and
        // stays as empty as one made without a template.
        QTest::newRow("a template that is gone") << QStringLiteral("7299999") << QStringList() << 0;
    }
    void aProjectFromATemplateStartsWithItsTaskGroups()
    {
        QFETCH(QString, templateId);
        QFETCH(QStringList, groups);
        const devtest::HttpResult made
            = fixture.post(kNewTask, headers({{QStringLiteral("templateId"), templateId}}),
                json(QVariantMap {{"summaryBean", QVariantMap {{"title", QStringLiteral("官网改版")}}}}));
        QCOMPARE(code(made), 200);
        // The id in the creation reply is the resourceId under which the project's groups are
        // listed.
        const QString projectId = data(made).toMap().value(QStringLiteral("id")).toString();
        const devtest::HttpResult listed
            = fixture.post(kGroups, headers({{QStringLiteral("resourceId"), projectId}}));
        QCOMPARE(code(listed), 200);
        QStringList titles;
        int tasks = 0;
        for (const QVariant &group : data(listed).toList()) {
            const QVariantMap bo = group.toMap();
            titles
                << bo.value(QStringLiteral("summaryBean")).toMap().value(QStringLiteral("title")).toString();
            // Adds up the tasks of all groups, so the agile template's 9 is the total over its
            // three groups and says nothing of how they are divided.
            tasks += bo.value(QStringLiteral("itemList")).toList().size();
        }
        QCOMPARE(titles, groups);
        QTEST(tasks, "tasks");
    }
};

ORV_TEST_CLASS(TestDevServiceQuickCreate);

#include "tst_devservicequickcreate.moc"
