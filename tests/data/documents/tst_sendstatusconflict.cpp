// The small document requests: sending documents to the send-and-receive
// store, the project status summary (the later reply wins) and the edit-mark
// query, against the loopback service.
#include "documentfixture.h"

#include <data/documents/cconflictmanager.h>
#include <data/documents/cdocumentstatusmanager.h>
#include <data/documents/csendmanager.h>
#include <support/queuedspy.h>
#include <support/testregistry.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace doctest;
using namespace servicetest;
using orvtest::Answer;

class TestSendStatusConflict : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_fixture.start(Unscripted::FailedEnvelope)); }

    void sendingDocuments()
    {
        const QString path = QStringLiteral("/tc/sendReceiveService/sendOnlineArc");
        m_fixture.answer(path, "[]");
        orvtest::QueuedSpy replies(CWebService::instance(), &CWebService::signal_response_sendonlinefile);
        // An empty list must send nothing; the single request counted below is the proof.
        CSendManager::instance()->sendDocuments({});
        // The last id is 2^53 + 1, which a double cannot hold; it survives because ids travel as
        // JSON strings, not numbers.
        CSendManager::instance()->sendDocuments({1, 2, 9007199254740993});
        QVERIFY(replies.wait(5000));
        QCOMPARE(replies.first().first().toInt(), 0);
        const auto requests = m_fixture.requestsTo(path);
        QCOMPARE(requests.size(), 1);
        // White space is taken out, so the check does not depend on how the JSON was laid out.
        QCOMPARE(requests.first().body.simplified().replace(" ", ""),
            QByteArray(R"(["1","2","9007199254740993"])"));
        QCOMPARE(requests.first().header("proxyUserToken"), kToken.toUtf8());
    }

    void laterStatusReplyWins()
    {
        const QString path = QStringLiteral("/tc/knowledgeService/getArchiveDynaic");
        // Answers are used up in the order of the requests: the first is held back, the second
        // goes out at once.
        m_fixture.server.route("POST", path,
            {Answer::envelopeRaw(200, R"({"allPersonSize": 5, "onlineSize": 1})").heldUntil("first"),
                Answer::envelopeRaw(200, R"({"allPersonSize": 9, "onlineSize": 2})")});
        QSignalSpy updated(
            CDocumentStatusManager::instance(), &CDocumentStatusManager::signal_response_getprojectsstatus);
        CDocumentStatusManager::instance()->GetProjectStatus(0, 50);
        // The first request must have arrived before the second is sent, or the held answer could
        // go to the wrong one.
        QVERIFY(m_fixture.server.waitForRequestsTo(path));
        CDocumentStatusManager::instance()->GetProjectStatus(0, 50);
        // The first request's reply comes last.
        QTRY_COMPARE(updated.size(), 1);
        m_fixture.server.release("first");
        QTRY_COMPARE(updated.size(), 2);
        // The order of arrival decides, not that of the requests: the older request's 5 replaces
        // the 9 that came before it.
        QCOMPARE(CDocumentStatusManager::instance()->statusData().allPersonSize, 5);
        // Neither reply has a behaviorList, so the record's list stays empty and the reply is
        // still accepted.
        QVERIFY(CDocumentStatusManager::instance()->statusData().behaviorList.isEmpty());
        QCOMPARE(m_fixture.requestsTo(path).first().header("pageSize"), QByteArray("50"));

        // A failure keeps the record.
        m_fixture.server.route("POST", path, Answer::envelope("500", QVariant(), "x"));
        // The manager gives no signal for a failed reply, so the test waits for the service's own
        // signal; without it the unchanged count would prove nothing.
        orvtest::QueuedSpy replies(CWebService::instance(), &CWebService::signal_response_getprojectsstatus);
        CDocumentStatusManager::instance()->GetProjectStatus(0, 50);
        QVERIFY(replies.wait(5000));
        QCOMPARE(updated.size(), 2);
        QCOMPARE(CDocumentStatusManager::instance()->statusData().allPersonSize, 5);
    }

    void conflictQuery()
    {
        const QString path = QStringLiteral("/tc/SystemService/findConflict");
        m_fixture.answer(
            path, R"([{"id": 3, "urlType": 1, "urlResourcesId": 42, "userPid": 7, "equipment": "pc"}])");
        orvtest::QueuedSpy replies(CWebService::instance(), &CWebService::signal_checkconflict);
        CConflictManager::instance()->findConflict(1, 42);
        QVERIFY(replies.wait(5000));
        // The first argument hands back the tag of the request with the values it was sent with;
        // the second is the answer, whose data list holds the marks.
        const QVariantMap tag = replies.first().first().toMap();
        QCOMPARE(tag.value("urlType").toString(), QStringLiteral("1"));
        QCOMPARE(tag.value("resourcesId").toString(), QStringLiteral("42"));
        QCOMPARE(tag.value("proxyUserToken").toString(), kToken);
        const auto request = m_fixture.requestsTo(path).first();
        QCOMPARE(request.header("urlType"), QByteArray("1"));
        QCOMPARE(request.header("resourcesId"), QByteArray("42"));
        ConflictRecord mark;
        QVERIFY(mark.fromMap(replies.first().at(1).toMap().value("data").toList().first().toMap()));
        // The answer has its own name for the document: urlResourcesId is the 42 that went out as
        // resourcesId.
        QCOMPARE(mark.urlResourcesId, 42);
        QCOMPARE(mark.userPid, 7);
        QCOMPARE(mark.equipment, QStringLiteral("pc"));
    }

private:
    ServiceFixture m_fixture;
};

ORV_TEST_CLASS(TestSendStatusConflict, "net");
#include "tst_sendstatusconflict.moc"
