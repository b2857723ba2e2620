// The local service's share links: the seeded user's forty links newest
// first in pages of 25 (three cancelled on the service), a new private link
// of a readable document with its access code, a document the user may not
// read refused, switching the code off and on, and cancelling only the
// user's own links.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QJsonDocument>
#include <QTest>

namespace {

const QString kCreate = QStringLiteral("/tc/KnowledgeShareService/linkShare");
const QString kPage = QStringLiteral("/tc/KnowledgeShareService/getShareManagePage");
const QString kCancel = QStringLiteral("/tc/KnowledgeShareService/cancelShareList");
const QString kPassword = QStringLiteral("/tc/KnowledgeShareService/upShareIsPas");

// A reply without "data" gives an empty map here, so later reads yield 0 or an empty string and
// the comparison in the test fails instead of the helper.
QVariantMap dataOf(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("data")).toMap();
}

// Reads the code inside the reply's envelope, which is apart from the HTTP status. A missing code
// becomes 0, and no test here expects 0, so a lost reply can't pass as a refusal.
int codeOf(const devtest::HttpResult &result)
{
    return result.envelope.value(QStringLiteral("code")).toInt();
}

// The two ids of the private link become ["8200006","8200008"]; an empty list becomes [], which is
// still a valid body and lets the service itself refuse it.
QByteArray ids(const QStringList &list)
{
    return QJsonDocument::fromVariant(QVariant(list)).toJson(QJsonDocument::Compact);
}

} // namespace

class TestDevServiceShareLinks : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    QString token;

    // The request's parameters travel in the same map as the login token. The token goes in last,
    // so it replaces an entry of that name given by the caller.
    QVariantMap headers(const QVariantMap &more = QVariantMap()) const
    {
        QVariantMap all = more;
        all.insert(QStringLiteral("proxyUserToken"), token);
        return all;
    }

private slots:
    // Runs before each test, with cleanup() after it. The counts depend on this: one test adds a
    // link and another expects exactly 38 after cancelling two, so each has to begin from the
    // seeded forty.
    void init()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    void cleanup() { fixture.stop(); }

    void seededLinksComeNewestFirstInPages()
    {
        const QVariantMap first = dataOf(fixture.post(kPage, headers({{"start", "0"}, {"pageSize", "25"}})));
        QCOMPARE(first.value(QStringLiteral("count")).toInt(), 40);
        const QVariantList rows = first.value(QStringLiteral("list")).toList();
        QCOMPARE(rows.size(), 25);
        // Starting at the largest value lets the first row pass whatever its date. The comparison
        // below accepts equal dates, as links made in the same millisecond have no order to check.
        qint64 previous = std::numeric_limits<qint64>::max();
        QSet<int> types;
        for (const QVariant &row : rows) {
            const qint64 created = row.toMap().value(QStringLiteral("createDate")).toLongLong();
            QVERIFY(created <= previous);
            previous = created;
            types.insert(row.toMap().value(QStringLiteral("shareType")).toInt());
        }
        QCOMPARE(types, (QSet<int> {0, 1, 2}));
        const QVariantList rest = dataOf(fixture.post(kPage, headers({{"start", "25"}, {"pageSize", "25"}})))
                                      .value("list")
                                      .toList();
        // 40 links less the 25 of the first page leave 15, so the second page is short and not
        // padded.
        QCOMPARE(rest.size(), 15);
        int cancelled = 0;
        // Both pages are joined because the cancelled links may lie on either. They are still
        // listed, and so are part of the 40.
        for (const QVariant &row : rows + rest)
            cancelled += row.toMap().value(QStringLiteral("deleteShare")).toInt() != 0 ? 1 : 0;
        QCOMPARE(cancelled, 3);
    }

    void privateLinkOfAReadableDocument()
    {
        const devtest::HttpResult created = fixture.post(
            kCreate, headers({{"isPas", "1"}, {"shareType", "1"}}), ids({"8200006", "8200008"}));
        QCOMPARE(codeOf(created), 200);
        const QVariantMap link = dataOf(created);
        QCOMPARE(link.value(QStringLiteral("isPas")).toInt(), 1);
        QCOMPARE(link.value(QStringLiteral("pas")).toString().size(), 4);
        // The record keeps the documents as one comma-separated string, in the order they were
        // sent.
        QCOMPARE(link.value(QStringLiteral("arcId")).toString(), QStringLiteral("8200006,8200008"));
        QVERIFY(link.value(QStringLiteral("url")).toString().startsWith(QStringLiteral("share/")));
        const QVariantList rows
            = dataOf(fixture.post(kPage, headers())).value(QStringLiteral("list")).toList();
        // The list is newest first, so the link just made has to head it, ahead of the forty
        // seeded ones.
        QCOMPARE(rows.first().toMap().value(QStringLiteral("id")), link.value(QStringLiteral("id")));

        // Nothing to share, an unknown type or a document of nobody the user knows.
        QCOMPARE(codeOf(fixture.post(kCreate, headers({{"shareType", "0"}}), ids({}))), 400);
        // A malformed request is told apart from a forbidden one: type 7 gives 400 though the
        // document is readable, while a valid type with an unreadable document gives 403.
        QCOMPARE(codeOf(fixture.post(kCreate, headers({{"shareType", "7"}}), ids({"8200006"}))), 400);
        QCOMPARE(codeOf(fixture.post(kCreate, headers({{"shareType", "0"}}), ids({"99999999"}))), 403);
    }

    void passwordSwitchAndCancel()
    {
        // The request spells the parameter "IsPas" while the record answers with "isPas"; the two
        // are not interchangeable here.
        const QVariantMap off
            = dataOf(fixture.post(kPassword, headers({{"shareId", "8700002"}, {"IsPas", "0"}})));
        QCOMPARE(off.value(QStringLiteral("isPas")).toInt(), 0);
        const QVariantMap on
            = dataOf(fixture.post(kPassword, headers({{"shareId", "8700002"}, {"IsPas", "1"}})));
        QCOMPARE(on.value(QStringLiteral("isPas")).toInt(), 1);
        QVERIFY(!on.value(QStringLiteral("pas")).toString().isEmpty());

        // Links cancelled by their user leave the count, 40 - 2 = 38, unlike the three cancelled
        // on the service, which stay listed with deleteShare set.
        QCOMPARE(codeOf(fixture.post(kCancel, headers(), ids({"8700001", "8700002"}))), 200);
        QCOMPARE(dataOf(fixture.post(kPage, headers())).value(QStringLiteral("count")).toInt(), 38);
        // A link that is not there (or not the user's) refuses the whole request.
        QCOMPARE(codeOf(fixture.post(kCancel, headers(), ids({"8700003", "8700001"}))), 403);
        QCOMPARE(dataOf(fixture.post(kPage, headers())).value(QStringLiteral("count")).toInt(), 38);
    }
};

ORV_TEST_CLASS(TestDevServiceShareLinks, "net");

#include "tst_devservicesharelinks.moc"
