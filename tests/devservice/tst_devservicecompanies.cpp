// The local service's company requests over real HTTP, as the seeded user
// (person 1000001) sends them: owner of 3000001, administrator of 3000101,
// plain member of 3000201. Owner-only changes are refused to anybody else.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QJsonDocument>
#include <QTest>

using namespace devtest;

namespace {

const QString kList = QStringLiteral("/tc/taskService/getMyCompanyList");
const QString kRename = QStringLiteral("/tc/taskTeamService/updateTaskTeam");
const QString kDelete = QStringLiteral("/tc/taskTeamService/deleteTaskTeam");
const QString kCreate = QStringLiteral("/tc/taskTeamService/addTaskTeam");
const QString kAdmins = QStringLiteral("/tc/taskTeamService/editAdminGroup");
const QString kTransfer = QStringLiteral("/tc/taskService/updateTaskManager");
const QString kQuit = QStringLiteral("/tc/taskMemberService/quitTask");
const QString kDetail = QStringLiteral("/tc/taskTeamService/findTaskTeamBo");

// The service's own result code, which is separate from the HTTP status: a refused change still
// arrives with status 200.
int code(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

} // namespace

// A table checks single changes against the user's role, and one longer test follows the company
// list through several changes. Qt Test runs init() and cleanup() around each row of the table
// too, so every row has its own service start and login.
class TestDevServiceCompanies : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(fixture.start(true));
        m_token = fixture.login();
        QVERIFY(!m_token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

    // The company column selects the role: 3000001 as owner, 3000101 as administrator, 3000201 as
    // plain member. The expected code tells two refusals apart: 403 when the role does not allow
    // the change, 500 when the owner asks for something that cannot be done or the company is
    // unknown. "params" and "body" are separate because the administrator list travels as JSON
    // while the other values are request parameters.
    void changesAreCheckedAsATable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        const QVariantMap title {{QStringLiteral("title"), QStringLiteral("星河智造")}};
        // Person 1000002 is a member of the owner's company, so this transfer and the
        // administrator list below can succeed there. The rows that use the same values on another
        // company fail on the role alone.
        const QVariantMap toMember {{QStringLiteral("managerId"), QStringLiteral("1000002")},
            {QStringLiteral("quitTask"), QStringLiteral("false")}};
        const QByteArray admins = R"({"memberIds": ["1000002"]})";
        QTest::newRow("owner renames") << kRename << "3000001" << title << QByteArray() << 200;
        // Sent by the owner, so the 500 comes from the title of three blanks and not from a lack
        // of rights.
        QTest::newRow("owner renames to blanks")
            << kRename << "3000001" << QVariantMap {{QStringLiteral("title"), QStringLiteral("   ")}}
            << QByteArray() << 500;
        QTest::newRow("administrator renames") << kRename << "3000101" << title << QByteArray() << 403;
        QTest::newRow("member renames") << kRename << "3000201" << title << QByteArray() << 403;
        QTest::newRow("administrator deletes")
            << kDelete << "3000101" << QVariantMap() << QByteArray() << 403;
        QTest::newRow("member sets administrators") << kAdmins << "3000201" << QVariantMap() << admins << 403;
        // This row and the next differ only in the person named: 1000002 is accepted, while
        // 1000099, who does not belong to the company, gives 500.
        QTest::newRow("owner sets administrators") << kAdmins << "3000001" << QVariantMap() << admins << 200;
        QTest::newRow("owner names a stranger administrator")
            << kAdmins << "3000001" << QVariantMap() << QByteArray(R"({"memberIds": ["1000099"]})") << 500;
        QTest::newRow("administrator transfers") << kTransfer << "3000101" << toMember << QByteArray() << 403;
        QTest::newRow("owner transfers to a member")
            << kTransfer << "3000001" << toMember << QByteArray() << 200;
        QTest::newRow("owner transfers to himself")
            << kTransfer << "3000001"
            << QVariantMap {{QStringLiteral("managerId"), QStringLiteral("1000001")}} << QByteArray() << 500;
        // The same request gets 500 from the owner and 200 from a plain member in the next row, so
        // a company is not left without its owner this way.
        QTest::newRow("owner leaves") << kQuit << "3000001" << QVariantMap() << QByteArray() << 500;
        QTest::newRow("member leaves") << kQuit << "3000201" << QVariantMap() << QByteArray() << 200;
        QTest::newRow("unknown company") << kRename << "3999999" << title << QByteArray() << 500;
    }
    void changesAreCheckedAsATable()
    {
        QFETCH(QString, path);
        QFETCH(QString, company);
        QFETCH(QVariantMap, params);
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        // The token and the company go in after the row's own parameters and replace entries of
        // the same name.
        QVariantMap headers = params;
        headers.insert(QStringLiteral("proxyUserToken"), m_token);
        headers.insert(QStringLiteral("taskId"), company);
        const HttpResult result = fixture.post(path, headers, body);
        // Holds for the refused rows as well: the refusal is in the envelope, and it has to come
        // with a message text.
        QCOMPARE(result.status, 200);
        QCOMPARE(code(result), expected);
        if (expected != 200)
            QVERIFY(!result.envelope.value(QStringLiteral("message")).toString().isEmpty());
    }

    void theListFollowsCreationLeavingAndDeletion()
    {
        // Asks the service on every call and keeps the order of its answer, on which the last
        // comparison depends. The list gives a company's title under "name", although it is sent
        // as "title" on creation.
        auto companies = [this] {
            QStringList titles;
            const HttpResult list = fixture.post(kList, {{QStringLiteral("proxyUserToken"), m_token}});
            for (const QVariant &entry : list.envelope.value(QStringLiteral("data")).toList())
                titles << entry.toMap().value(QStringLiteral("name")).toString();
            return titles;
        };
        // The starting point for the count: five companies, one more after the creation, then one
        // less for the deletion and one less for leaving, which gives the four at the end.
        QCOMPARE(companies().size(), 5);
        // The title has two blanks on either side, and the list must show it without them.
        const HttpResult created = fixture.post(kCreate,
            {{QStringLiteral("proxyUserToken"), m_token},
                {QStringLiteral("title"), QStringLiteral("  新公司  ")},
                {QStringLiteral("locationProvince"), QStringLiteral("320000")},
                {QStringLiteral("locationCity"), QStringLiteral("320100")},
                {QStringLiteral("industryCode"), QStringLiteral("I")}});
        QCOMPARE(code(created), 200);
        // The id stays a string because the following requests send it on as "taskId".
        const QString id
            = created.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("id")).toString();
        QVERIFY(companies().contains(QStringLiteral("新公司")));
        // Its creator is its first member, in its default department.
        const QVariantList departments
            = fixture
                  .post(QStringLiteral("/tc/taskDepartmentService/findDepartmentList"),
                      {{QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("taskId"), id},
                          {QStringLiteral("isGetMemberList"), QStringLiteral("true")}})
                  .envelope.value(QStringLiteral("data"))
                  .toMap()
                  .value(QStringLiteral("list"))
                  .toList();
        // Exactly one department exists right after the creation. Its counter and its member list
        // are checked separately and have to agree on one person, the creator.
        QCOMPARE(departments.size(), 1);
        const QVariantMap home = departments.first().toMap();
        QCOMPARE(home.value(QStringLiteral("defaultType")).toInt(), 1);
        QCOMPARE(home.value(QStringLiteral("counter")).toInt(), 1);
        const QVariantList people = home.value(QStringLiteral("memberList")).toList();
        QCOMPARE(people.size(), 1);
        QCOMPARE(people.first().toMap().value(QStringLiteral("id")).toLongLong(), Q_INT64_C(1000001));

        // The new company's owner may rename and delete it.
        const HttpResult detail = fixture.post(
            kDetail, {{QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("taskId"), id}});
        // The company can be read before it is deleted, so the deletion that follows acts on an
        // existing one.
        QCOMPARE(code(detail), 200);
        QCOMPARE(
            fixture
                .post(kDelete, {{QStringLiteral("proxyUserToken"), m_token}, {QStringLiteral("taskId"), id}})
                .envelope.value(QStringLiteral("code"))
                .toInt(),
            200);
        QCOMPARE(fixture
                     .post(kQuit,
                         {{QStringLiteral("proxyUserToken"), m_token},
                             {QStringLiteral("taskId"), QStringLiteral("3000201")}})
                     .envelope.value(QStringLiteral("code"))
                     .toInt(),
            200);
        // Compares names, number and order at once: the created company and 3000201 are gone, and
        // the other four are as before.
        QCOMPARE(companies(),
            QStringList({QStringLiteral("星河智造科技有限公司"), QStringLiteral("云帆数字营销有限公司"),
                QStringLiteral("远景项目咨询有限公司"), QStringLiteral("鼎信项目监理有限公司")}));
    }

private:
    ServiceFixture fixture;
    // Set by init() and sent with every request, so a request made before the login would carry an
    // empty token.
    QString m_token;
};

ORV_TEST_CLASS(TestDevServiceCompanies, "net");
#include "tst_devservicecompanies.moc"
