// CMessageDB, the share list's replies: shapes that store nothing and tell
// nobody, a later page replacing known ids, non-object rows skipped.
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <data/im/cmessagedb.h>

#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

const QString kSharePath = QStringLiteral("/tc/systemMessageService/findShareMessage");

} // namespace

class TestMessageDBLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void shareShapes_data();
    void shareShapes();
    void sharesReplacedById();

private:
    CMessageDB *store() { return CMessageDB::instance(); }
    ServiceFixture m_service;
};

void TestMessageDBLists::init()
{
    QVERIFY(m_service.start());
    store()->resetForTesting();
}

void TestMessageDBLists::shareShapes_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty list") << QVariant(200) << QByteArray(R"({"sharListObj":{"count":5,"list":[]}})");
    QTest::newRow("no share object") << QVariant(200) << QByteArray(R"({"list":[{"id":1}]})");
    QTest::newRow("share object not a map") << QVariant(200) << QByteArray(R"({"sharListObj":[{"id":1}]})");
    QTest::newRow("list not an array") << QVariant(200) << QByteArray(R"({"sharListObj":{"list":{"id":1}}})");
    QTest::newRow("data an array") << QVariant(200) << QByteArray(R"([{"id":1}])");
    QTest::newRow("failed") << QVariant(QStringLiteral("500"))
                            << QByteArray(R"({"sharListObj":{"count":1,"list":[{"id":1}]}})");
}

void TestMessageDBLists::shareShapes()
{
    QFETCH(QVariant, code);
    QFETCH(QByteArray, data);
    m_service.server.route("POST", kSharePath, orvtest::Answer::envelopeRaw(code, data));
    QSignalSpy shares(store(), &CMessageDB::signal_getsharemessage);
    ReplyWatcher reply(&CWebService::signal_response_getsharemessage);
    store()->GetMessages(CMessageDB::MessageKind_Share, false);
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(shares.size(), 0);
    QVERIFY(store()->shareMessages().isEmpty());
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kSharePath).size(), 1);
}

void TestMessageDBLists::sharesReplacedById()
{
    m_service.answer(
        kSharePath, R"({"sharListObj":{"count":2,"list":[{"id":1,"title":"旧"},"x",{"id":2}]}})");
    QSignalSpy shares(store(), &CMessageDB::signal_getsharemessage);
    store()->GetMessages(CMessageDB::MessageKind_Share, false);
    QVERIFY(shares.wait());
    QCOMPARE(store()->shareMessages().keys(), (QList<qint64> {1, 2}));
    QCOMPARE(store()->shareMessages().value(1).title, QStringLiteral("旧"));
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kSharePath).size(), 1); // complete: no next page
}

ORV_TEST_CLASS(TestMessageDBLists, "net");
#include "tst_messagedblists.moc"
