// The local service's HTTP layer reads what a client sent exactly: header
// values and JSON bodies keep every character (a leading U+FEFF too), a NUL
// in a header is refused rather than cut at, what is stored comes back as
// stored, and empty lines before a request are skipped at once, a few at most.
#include "devservicefixture.h"

#include <core/cjsonhelper.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlertable.h>
#include <support/testregistry.h>

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

using namespace devtest;

namespace {

const QString kAddGroup = QStringLiteral("/tc/userContactService/addTeam");
const QString kAddIndustry = QStringLiteral("/tc/taskCRMService/addIndustry");
const QString kCompany = QStringLiteral("3000001");

const QChar kMark(0xFEFF);

// The answer as the client's reader reads it (Qt's parser drops a leading
// mark of a text, so the fixture's own envelope cannot show one).
QVariantMap clientData(const HttpResult &result)
{
    QVariantMap envelope;
    CJsonHelper::parseJson(envelope, result.body);
    return envelope.value(QStringLiteral("data")).toMap();
}

int clientCode(const HttpResult &result)
{
    QVariantMap envelope;
    CJsonHelper::parseJson(envelope, result.body);
    return envelope.value(QStringLiteral("code")).toInt();
}

void addTexts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("leading mark") << QString(kMark) + QStringLiteral("合同");
    QTest::newRow("mark alone") << QString(kMark);
    QTest::newRow("two marks") << QString(kMark) + kMark + QLatin1Char('x');
    QTest::newRow("mark inside") << QStringLiteral("a") + kMark + QStringLiteral("b");
    QTest::newRow("emoji") << QString::fromUcs4(U"组\U0001F600");
    QTest::newRow("markup") << QStringLiteral("<b>x</b>");
    QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c");
}

// Sends raw bytes on a connection of its own; the answer that came before
// the service closed the connection or once it is whole.
QByteArray exchange(const QByteArray &request, quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return QByteArray();
    socket.write(request);
    QByteArray answer;
    const bool whole = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            if (socket.state() != QAbstractSocket::ConnectedState)
                return true;
            const int head = answer.indexOf("\r\n\r\n");
            if (head < 0)
                return false;
            const int at = answer.indexOf("Content-Length: ");
            const int length = at < 0 ? 0 : answer.mid(at + 16, answer.indexOf("\r\n", at) - at - 16).toInt();
            return answer.size() >= head + 4 + length;
        },
        10000);
    if (!whole)
        qWarning("no whole answer within the time");
    return answer;
}

} // namespace

class TestDevServiceWire : public QObject
{
    Q_OBJECT
    ServiceFixture fixture;
    QString token;

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }
    void cleanupTestCase() { fixture.stop(); }

    void headerValuesArriveAsSent_data() { addTexts(); }
    void headerValuesArriveAsSent()
    {
        QFETCH(QString, text);
        DevRequest request;
        request.headerLines.append({"name", QUrl::toPercentEncoding(text)});
        request.headerLines.append({"list", QUrl::toPercentEncoding(text)});
        request.headerLines.append({"list", QUrl::toPercentEncoding(text + text)});
        QCOMPARE(request.header(QStringLiteral("name")), text);
        QCOMPARE(request.headerValues(QStringLiteral("list")), QStringList({text, text + text}));

        // Through a handler into the store, and back in its answer.
        const HttpResult added = fixture.post(kAddGroup, {{"proxyUserToken", token}, {"teamName", text}});
        QCOMPARE(clientCode(added), 200);
        const QVariantMap group = clientData(added).value(QStringLiteral("team")).toMap();
        QCOMPARE(group.value(QStringLiteral("tname")).toString(), text);
        const QVariantMap stored
            = fixture.service().store().row(QStringLiteral("contactGroup"), group.value("id").toLongLong());
        QCOMPARE(stored.value(QStringLiteral("tname")).toString(), text);
    }

    void jsonBodiesArriveAsSent_data() { addTexts(); }
    void jsonBodiesArriveAsSent()
    {
        QFETCH(QString, text);
        // The client writes a mark as its UTF-8 bytes, not as an escape.
        const QByteArray body = CJsonHelper::mapToJson({{"resourceId", kCompany}, {"name", text}});
        if (text.contains(kMark))
            QVERIFY(body.contains("\xEF\xBB\xBF"));
        DevRequest request;
        request.body = body;
        HandlerContext context(request, fixture.service(), 0);
        QCOMPARE(context.jsonBody().toMap().value(QStringLiteral("name")).toString(), text);

        const HttpResult added = fixture.post(kAddIndustry, {{"proxyUserToken", token}}, body);
        QCOMPARE(clientCode(added), 200);
        const QVariantMap industry = clientData(added);
        QCOMPARE(industry.value(QStringLiteral("name")).toString(), text);
        const QVariantMap stored
            = fixture.service().store().row(QStringLiteral("crmIndustry"), industry.value("id").toLongLong());
        QCOMPARE(stored.value(QStringLiteral("name")).toString(), text);
    }

    // A document's own leading mark is no text's; Qt's parser skips it.
    void aBodyMayStartWithItsByteOrderMark()
    {
        DevRequest request;
        request.body = QByteArray("\xEF\xBB\xBF{\"name\":\"\xEF\xBB\xBFx\"}");
        HandlerContext context(request, fixture.service(), 0);
        QCOMPARE(
            context.jsonBody().toMap().value(QStringLiteral("name")).toString(), kMark + QStringLiteral("x"));
    }

    void aNulInAHeaderIsRefused_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("encoded") << QByteArray("a%00b");
        QTest::newRow("encoded at the start") << QByteArray("%00ab");
    }
    void aNulInAHeaderIsRefused()
    {
        QFETCH(QByteArray, value);
        const int groupsBefore = fixture.service().store().rows(QStringLiteral("contactGroup")).size();
        const QByteArray answer
            = exchange("POST " + kAddGroup.toLatin1() + " HTTP/1.1\r\nHost: x\r\nproxyUserToken: "
                    + token.toLatin1() + "\r\nteamName: " + value + "\r\nContent-Length: 0\r\n\r\n",
                fixture.service().port());
        const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
        QVariantMap envelope;
        QVERIFY2(CJsonHelper::parseJson(envelope, body), answer.constData());
        QCOMPARE(envelope.value(QStringLiteral("code")).toInt(), 400);
        QVERIFY2(envelope.value(QStringLiteral("message")).toString().contains(QStringLiteral("teamName")),
            qPrintable(envelope.value(QStringLiteral("message")).toString()));
        QCOMPARE(fixture.service().store().rows(QStringLiteral("contactGroup")).size(), groupsBefore);
    }

    void emptyLinesBeforeARequestAreSkippedAFewAtMost_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("one") << 1 << QByteArray("200");
        QTest::newRow("eight") << 8 << QByteArray("200");
        QTest::newRow("nine") << 9 << QByteArray("400");
        // 800 KB: removed a pair at a time, they held every client for seconds.
        QTest::newRow("400,000") << 400000 << QByteArray("400");
    }
    void emptyLinesBeforeARequestAreSkippedAFewAtMost()
    {
        QFETCH(int, lines);
        QFETCH(QByteArray, status);
        const QByteArray login = "POST /tw/userService/login HTTP/1.1\r\nHost: x\r\nuserName: "
            + kAccount.toLatin1() + "\r\npassWord: " + digest(kPassword).toLatin1()
            + "\r\nversionNo: 1.0.0\r\nContent-Length: 0\r\n\r\n";
        const QByteArray answer
            = exchange(QByteArray("\r\n").repeated(lines) + login, fixture.service().port());
        // Refused with input still unread, the connection may be reset
        // before the refusal is read.
        const bool lost = status != "200" && answer.isEmpty();
        QVERIFY2(lost || answer.startsWith("HTTP/1.1 " + status), answer.left(200).constData());
        QVERIFY(!fixture.login().isEmpty());
    }
};

ORV_TEST_CLASS(TestDevServiceWire, "net");
#include "tst_devservicewire.moc"
