// The local service's company project list over real HTTP, as the seeded
// user sends it: the project departments with their counters and a
// department's projects with the list's filter.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QTest>

#include <limits>

using namespace devtest;

namespace {

const QString kDepartments = QStringLiteral("/tc/taskDepartmentService/findProjectDepartmentList");
const QString kProjects = QStringLiteral("/tc/taskService/findProjectBoByDpmId");
const QString kCompany = QStringLiteral("3000001");

// A missing or refused answer gives an empty map, and so an empty list and a count of 0. The tests
// therefore check that a list has entries before they loop over it.
QVariantMap data(const HttpResult &result)
{
    return result.envelope.value(QStringLiteral("data")).toMap();
}

} // namespace

// The tests compare the service's answers with each other, such as a counter with a list's count
// or a filtered list with the unfiltered one, so they do not depend on exact numbers of seeded
// projects.
class TestDevServiceCompanyProjects : public QObject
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

    void everyDepartmentCountsTheProjectsItLists()
    {
        // Makes one project request for each department listed. The size check keeps the loop from
        // passing with nothing to compare, and the entry with id 0 has to come first.
        const QVariantList departments = data(post(kDepartments, {{"taskId", kCompany}}))["list"].toList();
        QVERIFY(departments.size() > 2);
        QCOMPARE(departments.first().toMap()["id"].toLongLong(), Q_INT64_C(0));
        for (const QVariant &entry : departments) {
            const QVariantMap department = entry.toMap();
            const QVariantMap page
                = data(post(kProjects, {{"taskId", kCompany}, {"dpmId", department["id"].toString()}}));
            QCOMPARE(page["count"].toInt(), department["counter"].toInt());
        }
    }

    void theFilterNarrowsAndOrdersTheList_data()
    {
        // An empty key means that the row only orders the list. Otherwise each project must hold
        // the value under that key: the row "finished" sends state 3 and expects "tstate" 3.
        // Sorting by "create_date" puts the oldest first, while "create_date desc" gives the same
        // order as no sort at all.
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("oldestFirst");
        QTest::newRow("newest first") << QVariantMap {} << QString() << 0 << false;
        QTest::newRow("oldest first") << QVariantMap {{"sort", "create_date"}} << QString() << 0 << true;
        QTest::newRow("very important") << QVariantMap {{"important", "2"}} << "important" << 2 << false;
        QTest::newRow("finished") << QVariantMap {{"state", "3"}, {"sort", "create_date desc"}} << "tstate"
                                  << 3 << false;
    }
    void theFilterNarrowsAndOrdersTheList()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(bool, oldestFirst);
        params.insert(QStringLiteral("taskId"), kCompany);
        params.insert(QStringLiteral("dpmId"), QStringLiteral("0"));
        const QVariantList list = data(post(kProjects, params))["list"].toList();
        // A second request without the filter gives the full count. An unfiltered list must reach
        // it, and a filtered one must stay below it, so a filter that is ignored fails here.
        const int all = data(post(kProjects, {{"taskId", kCompany}, {"dpmId", "0"}}))["count"].toInt();
        QVERIFY(!list.isEmpty());
        QVERIFY(key.isEmpty() ? list.size() == all : list.size() < all);
        // The start value lets the first project pass in either direction. Equal dates are
        // allowed: newest first, 300, 200, 200 passes and 200, 300 fails.
        qint64 before = oldestFirst ? 0 : std::numeric_limits<qint64>::max();
        for (const QVariant &entry : list) {
            const QVariantMap project = entry.toMap();
            if (!key.isEmpty())
                QCOMPARE(project[key].toInt(), value);
            const qint64 created = project["createDate"].toLongLong();
            QVERIFY(oldestFirst ? created >= before : created <= before);
            before = created;
        }
    }

    void aForeignDepartmentOrCompanyIsRefused_data()
    {
        QTest::addColumn<QVariantMap>("params");
        // The first row asks for an unknown department in the user's own company, the second for
        // department 0 in a company that is not his, so each refusal has a single cause.
        QTest::newRow("unknown department") << QVariantMap {{"taskId", kCompany}, {"dpmId", "999"}};
        QTest::newRow("not the user's company") << QVariantMap {{"taskId", "3000301999"}, {"dpmId", "0"}};
    }
    void aForeignDepartmentOrCompanyIsRefused()
    {
        QFETCH(QVariantMap, params);
        const HttpResult result = post(kProjects, params);
        QVERIFY(result.envelope.value(QStringLiteral("code")).toInt() != 200);
        // The list must be absent or null. An empty list would fail, since a QVariant that holds
        // one is not null.
        QVERIFY(result.envelope.value(QStringLiteral("data")).toMap().value(QStringLiteral("list")).isNull());
    }

private:
    // Takes the parameters by value, so the token is added to a copy and the caller's map stays as
    // it was.
    HttpResult post(const QString &path, QVariantMap params)
    {
        params.insert(QStringLiteral("proxyUserToken"), m_token);
        return fixture.post(path, params);
    }

    ServiceFixture fixture;
    QString m_token;
};

ORV_TEST_CLASS(TestDevServiceCompanyProjects, "net");
#include "tst_devservicecompanyprojects.moc"
