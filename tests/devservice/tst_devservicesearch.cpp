// The global search against the local service and its seed, as the search
// pages ask: a keyword finds the projects and companies the user belongs to
// (never a discussion group or someone else's project), files of the
// user's projects, companies and own drive, each with the place it is in,
// and people the user only knows as a friend.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QTest>

namespace {

const QString kProjects = QStringLiteral("/tc/taskMemberService/searchMyTask");
const QString kFiles = QStringLiteral("/tc/taskMemberService/searchMyArc");
const QString kContacts = QStringLiteral("/tc/taskMemberService/searchMyContacts");

} // namespace

class TestDevServiceSearch : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    QString token;

    // The hits' ids (under `idKey`) and each hit's `key` value.
    QMap<QString, QString> hits(const QString &path, const char *key,
        const QString &keyword = QStringLiteral("项目"), const char *idKey = "id")
    {
        const devtest::HttpResult result = fixture.post(path,
            {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("searchStr"), keyword},
                {QStringLiteral("start"), QStringLiteral("0")},
                {QStringLiteral("pageSize"), QStringLiteral("100")}});
        QMap<QString, QString> out;
        const QVariantMap page = result.envelope.value(QStringLiteral("data")).toMap();
        for (const QVariant &hit : page.value(QStringLiteral("list")).toList()) {
            const QVariantMap row = hit.toMap();
            out.insert(row.value(QLatin1String(idKey)).toString(), row.value(QLatin1String(key)).toString());
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }

    void cleanupTestCase() { fixture.stop(); }

    void projectsAndCompaniesTheUserBelongsTo()
    {
        const QMap<QString, QString> found = hits(kProjects, "tcategory");
        // 项目管理平台建设 and its sub-project 项目看板改版; two companies.
        QVERIFY2(found.contains(QStringLiteral("4000031")), qPrintable(found.keys().join(',')));
        QVERIFY(found.contains(QStringLiteral("4000032")));
        QVERIFY(found.contains(QStringLiteral("3000301")));
        QVERIFY(found.contains(QStringLiteral("3000302")));
        QVERIFY(found.value(QStringLiteral("3000301")) != found.value(QStringLiteral("4000031")));
        // 项目例会群 is a discussion group: the contacts page finds it, not this one.
        QVERIFY(!found.contains(QStringLiteral("5000004")));
    }

    void filesSayWhereTheyAre_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("dateType"); // 1 own drive, 2 a project, 3 a company
        QTest::newRow("a project's plan") << "8310002"
                                          << "2";
        QTest::newRow("the company's rules") << "8310011"
                                             << "3";
        QTest::newRow("the user's own review notes") << "8310021"
                                                     << "1";
    }

    void filesSayWhereTheyAre()
    {
        QFETCH(QString, id);
        QFETCH(QString, dateType);
        const QMap<QString, QString> found = hits(kFiles, "dateType");
        QVERIFY2(found.contains(id), qPrintable(found.keys().join(',')));
        QCOMPARE(found.value(id), dateType);
    }

    // 冯立国 shares no project or company with the user, only a friend link.
    void aFriendOutsideEveryProjectIsFound()
    {
        const QMap<QString, QString> found = hits(kContacts, "name", QStringLiteral("冯立国"), "personId");
        QCOMPARE(found.value(QStringLiteral("1000341")), QStringLiteral("冯立国"));
    }
};

ORV_TEST_CLASS(TestDevServiceSearch, "net");
#include "tst_devservicesearch.moc"
