// Share links against the loopback service: requests carry their headers,
// replies fill the link and shared-document caches, a create error gets its
// line break, and a cancel keeps the link until the service confirms it.
#include "documentfixture.h"

#include <data/csharecenter.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace doctest;
using namespace servicetest;
using orvtest::Answer;

namespace {

const QString kList = QStringLiteral("/tc/KnowledgeShareService/getShareManagePage");
const QString kFiles = QStringLiteral("/tc/KnowledgeShareService/findLinkShareById");
const QString kCancel = QStringLiteral("/tc/KnowledgeShareService/cancelShareList");
const QString kCreate = QStringLiteral("/tc/KnowledgeShareService/linkShare");

} // namespace

class TestShareCenter : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_fixture.start(Unscripted::FailedEnvelope)); }

    void listAndFilesFillTheCaches()
    {
        CShareCenter *centre = CShareCenter::instance();
        QVERIFY(!centre->hasMoreShareLinks());
        m_fixture.answer(kList,
            R"({"count": 3, "list": [{"id": 501, "title": "a", "isPas": 1, "shareType": 1}, "bad row",
                {"id": 502, "title": "b", "shareType": 2}]})");
        QSignalSpy listed(centre, &CShareCenter::signal_response_getsharelinklist);
        centre->getShareLinkList();
        QVERIFY(listed.wait(5000));
        const auto request = m_fixture.requestsTo(kList).first();
        QCOMPARE(request.header("start"), QByteArray("0"));
        QCOMPARE(request.header("pageSize"), QByteArray("25"));
        QCOMPARE(request.header("proxyUserToken"), kToken.toUtf8());
        ShareLinkNode node;
        QVERIFY(centre->findShareLink(501, node));
        QCOMPARE(node.record.isPas, 1);
        QVERIFY(centre->hasMoreShareLinks());

        // Files of a link not held yet: stored, and the link node made for them.
        m_fixture.answer(kFiles, R"({"count": 2, "list": [{"id": 71, "title": "x.doc", "atype": 2}]})");
        QSignalSpy docs(centre, &CShareCenter::signal_response_getsharedoc);
        centre->getShareLinkFilesByRange(777, 0, 25);
        QVERIFY(docs.wait(5000));
        QCOMPARE(docs.first().first().toLongLong(), 777);
        QVERIFY(centre->findShareLink(777, node));
        QCOMPARE(node.children, QList<qint64> {71});
        QVERIFY(centre->hasMoreShareLinkFiles(777));
        QList<DocumentNode> children;
        QVERIFY(centre->childrenOf(777, children));
        QCOMPARE(children.size(), 1);
        children.clear();
        QVERIFY(!centre->childrenOf(123456, children));
        QVERIFY(children.isEmpty());

        // Storing the link list again forgets a link's loaded files.
        m_fixture.answer(kList, R"({"count": 1, "list": [{"id": 777, "title": "again"}]})");
        centre->getShareLinkList();
        QVERIFY(listed.wait(5000));
        QVERIFY(centre->findShareLink(777, node));
        QVERIFY(node.children.isEmpty());
    }

    void createErrorBreaksTheLine_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("limit") << "每人最多创建20个分享"
                               << "每人最多\r\n创建20个分享";
        QTest::newRow("other") << "参数错误"
                               << "参数错误";
    }

    void createErrorBreaksTheLine()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        m_fixture.answer(kCreate, "null", 500, message);
        QSignalSpy failed(CShareCenter::instance(), &CShareCenter::signal_response_createsharelinkErr);
        CShareCenter::instance()->createShareLink(
            QVariantMap {{"isPas", true}, {"shareType", 1}, {"arcIds", QVariantList {"5"}}});
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().first().toString(), shown);
        const auto request = m_fixture.requestsTo(kCreate).first();
        QCOMPARE(request.header("isPas"), QByteArray("1"));
        QCOMPARE(request.header("shareType"), QByteArray("1"));
    }

    void cancelWaitsForTheService()
    {
        CShareCenter *centre = CShareCenter::instance();
        m_fixture.answer(kList, R"({"count": 2, "list": [{"id": 601}, {"id": 602}]})");
        QSignalSpy listed(centre, &CShareCenter::signal_response_getsharelinklist);
        centre->getShareLinkList();
        QVERIFY(listed.wait(5000));

        // Refused: the links stay.
        m_fixture.server.route("POST", kCancel, Answer::envelope("500", QVariant(), "no").withDelay(100));
        QSignalSpy answered(centre, &CShareCenter::signal_response_cancelsharelist);
        centre->cancelShareList({601, 602});
        QVERIFY(centre->shareLinks().contains(601));
        QVERIFY(centre->isCancelPending(601));
        QVERIFY(answered.wait(5000));
        QCOMPARE(answered.first().at(1).toBool(), false);
        QVERIFY(centre->shareLinks().contains(601));
        QVERIFY(centre->shareLinks().contains(602));
        QVERIFY(!centre->isCancelPending(601));
        QCOMPARE(QJsonDocument::fromJson(m_fixture.requestsTo(kCancel).first().body).toVariant(),
            QVariant(QVariantList {"601", "602"}));

        // Confirmed: the links go.
        m_fixture.answer(kCancel, "null");
        centre->cancelShareList({601});
        QVERIFY(answered.wait(5000));
        QCOMPARE(answered.last().at(1).toBool(), true);
        QVERIFY(!centre->shareLinks().contains(601));
        QVERIFY(centre->shareLinks().contains(602));
    }

private:
    ServiceFixture m_fixture;
};

ORV_TEST_CLASS(TestShareCenter, "net");
#include "tst_sharecenter.moc"
