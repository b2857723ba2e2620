/*
 * Checks how the service's replies are read, from the parsed envelope and the raw body down to the
 * texts shown for a code, and how a time window opens and closes. The reply tests hand maps or
 * JSON bytes straight to free functions, so they need neither a server nor a network. The window
 * tests mostly pass in a fixed time and leave the real clock to the last one. No state is shared
 * between the tests, so they can run in any order or alone.
 */
#include <core/responsecheck.h>
#include <core/timewindow.h>
#include <support/testregistry.h>

#include <QtTest>

// Qt Test finds the private slots by name: a slot with a "_data" twin runs once for each row the
// twin adds. Renaming one of a pair without the other leaves the test without its rows. Columns
// are fetched by name too, and their types must match those given to addColumn.
class TestResponseCheck : public QObject
{
    Q_OBJECT
private slots:
    void isResponseOk_data();
    void isResponseOk();
    void aRefusalEnvelopeIsKnownByItsOwnForm_data();
    void aRefusalEnvelopeIsKnownByItsOwnForm();
    void refusalShowsTheServiceTextElseTheCallersOwn_data();
    void refusalShowsTheServiceTextElseTheCallersOwn();
    void readUserServiceResult_data();
    void readUserServiceResult();
    void namedResultReadersAgree();
    void codeTexts_data();
    void codeTexts();
    void timeWindow_data();
    void timeWindow();
    void timeWindowStaysClosedUntilStarted();
    void timeWindowOnTheClock();
};

void TestResponseCheck::isResponseOk_data()
{
    QTest::addColumn<QVariantMap>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("code as text") << QVariantMap {{"code", "200"}} << true;
    // A JSON number reaches a QVariantMap as a double, so 200.0 has to count the same as the text
    // "200".
    QTest::newRow("code as number") << QVariantMap {{"code", 200.0}} << true;
    QTest::newRow("session ended") << QVariantMap {{"code", "402"}} << false;
    // Only the "code" key decides; a 200 under another key is no success.
    QTest::newRow("no code") << QVariantMap {{"data", "200"}} << false;
    QTest::newRow("empty reply") << QVariantMap() << false;
    QTest::newRow("code not a number") << QVariantMap {{"code", "ok"}} << false;
    // The text must not be cut or rounded to 200: a fraction makes it no whole number at all.
    QTest::newRow("code with decimals") << QVariantMap {{"code", "200.5"}} << false;
    // Compared as int, never narrowed: 65736 is 200 in 16 bits.
    QTest::newRow("code that wraps to 200") << QVariantMap {{"code", "65736"}} << false;
    QTest::newRow("null code") << QVariantMap {{"code", QVariant()}} << false;
}

void TestResponseCheck::isResponseOk()
{
    QFETCH(QVariantMap, reply);
    QFETCH(bool, ok);
    QCOMPARE(IsResponseOk(reply), ok);
    // The same rows hold for the general comparison, so an absent, null or unreadable value equals
    // no expected number there either.
    QCOMPARE(MapIntEquals(reply, QStringLiteral("code"), 200), ok);
}

// A download's body is a file unless it is the service's refusal in the
// envelope's own form: a numeric code, a text message, no other keys.
void TestResponseCheck::aRefusalEnvelopeIsKnownByItsOwnForm_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("refusal");
    QTest::newRow("code as text") << QByteArray(R"({"code":"500","message":"文件不存在"})") << true;
    // A "data" key may stand beside the code and the message, here with a null value; the "more
    // keys" row below shows that another key, such as "rows", makes the body a file.
    QTest::newRow("code as number, with data")
        << QByteArray(R"({"code":417,"message":"no right","data":null})") << true;
    // Success has the same form as a refusal, so the form alone is not enough: the code must also
    // differ from 200, as number or as text.
    QTest::newRow("success") << QByteArray(R"({"code":200,"message":"ok"})") << false;
    QTest::newRow("success as text") << QByteArray(R"({"code":"200","message":"ok"})") << false;
    QTest::newRow("code that is no number") << QByteArray(R"({"code":"A-17","message":"hello"})") << false;
    QTest::newRow("code with a blank") << QByteArray(R"({"code":"5 00","message":"m"})") << false;
    QTest::newRow("fractional code") << QByteArray(R"({"code":500.5,"message":"m"})") << false;
    QTest::newRow("empty code") << QByteArray(R"({"code":"","message":"m"})") << false;
    QTest::newRow("code as object") << QByteArray(R"({"code":{"n":500},"message":"m"})") << false;
    QTest::newRow("no message") << QByteArray(R"({"code":500})") << false;
    QTest::newRow("message that is no text") << QByteArray(R"({"code":500,"message":{"a":1}})") << false;
    QTest::newRow("more keys") << QByteArray(R"({"code":500,"message":"m","rows":[]})") << false;
    // The envelope must be the outermost value; a refusal wrapped in an array is a file's content.
    QTest::newRow("array") << QByteArray(R"([{"code":500,"message":"m"}])") << false;
    QTest::newRow("no json") << QByteArray("PK\x03\x04") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestResponseCheck::aRefusalEnvelopeIsKnownByItsOwnForm()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, refusal);
    QCOMPARE(IsRefusalEnvelope(body), refusal);
}

void TestResponseCheck::refusalShowsTheServiceTextElseTheCallersOwn_data()
{
    QTest::addColumn<QVariantMap>("reply");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("shown");

    const QString own = QStringLiteral("操作失败");
    QTest::newRow("service text") << QVariantMap {{"code", "500"}, {"message", "项目已归档"}} << own
                                  << QStringLiteral("项目已归档");
    QTest::newRow("service text, no fallback")
        << QVariantMap {{"code", 417}, {"message", "无权限"}} << QString() << QStringLiteral("无权限");
    QTest::newRow("empty text") << QVariantMap {{"code", "500"}, {"message", ""}} << own << own;
    QTest::newRow("no text") << QVariantMap {{"code", "500"}} << own << own;
    // This row has no code either: the text is chosen by the message alone, and a null one counts
    // as missing.
    QTest::newRow("null text") << QVariantMap {{"message", QVariant()}} << own << own;
    QTest::newRow("no text, no fallback") << QVariantMap {{"code", "500"}} << QString() << QString();
    // Only the envelope's own text: one inside "data" is the record's, not the refusal's.
    QTest::newRow("text inside data")
        << QVariantMap {{"code", "500"}, {"data", QVariantMap {{"message", "内层"}}}} << own << own;
}

void TestResponseCheck::refusalShowsTheServiceTextElseTheCallersOwn()
{
    QFETCH(QVariantMap, reply);
    QFETCH(QString, fallback);
    QFETCH(QString, shown);
    QCOMPARE(ResponseMessage(reply, fallback), shown);
    // Leaving the fallback out must give the same as passing an empty one.
    if (fallback.isEmpty())
        QCOMPARE(ResponseMessage(reply), shown);
}

void TestResponseCheck::readUserServiceResult_data()
{
    QTest::addColumn<QVariantMap>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("code");

    // The outputs start as "old" and -1; rows that leave them show those.
    QTest::newRow("login with token")
        << QVariantMap {{"code", "200"}, {"data", QVariantMap {{"result", "200"}, {"proxyUserToken", "t-1"}}}}
        << true << "t-1" << 200;
    QTest::newRow("result failure keeps the token")
        << QVariantMap {{"data", QVariantMap {{"result", 101}}}} << false << "old" << 101;
    // The token is handed over whatever the result says, so a caller has to go by the returned
    // bool and not by whether the token changed.
    QTest::newRow("failure still hands over a token")
        << QVariantMap {{"data", QVariantMap {{"result", 104}, {"proxyUserToken", "t-2"}}}} << false << "t-2"
        << 104;
    QTest::newRow("code directly under data") << QVariantMap {{"data", 101}} << false << "old" << 101;
    // Success does not promise a new token: with none in the reply the caller's old one stays.
    QTest::newRow("success directly under data") << QVariantMap {{"data", "200"}} << true << "old" << 200;
    // When "data" is a bare code it has no room for a token, so the token is read from the top
    // level of the reply.
    QTest::newRow("token beside a bare code")
        << QVariantMap {{"data", 200}, {"proxyUserToken", "t-3"}} << true << "t-3" << 200;
    // Without a "result" the reader gives up before it touches either output, so even the token
    // that is present is not taken.
    QTest::newRow("data map without result")
        << QVariantMap {{"data", QVariantMap {{"proxyUserToken", "t-4"}}}} << false << "old" << -1;
    // The envelope's own code 200 does not stand in for the missing "data", and the token beside
    // it is ignored.
    QTest::newRow("no data") << QVariantMap {{"code", "200"}, {"proxyUserToken", "t-5"}} << false << "old"
                             << -1;
    // Unlike missing data, which leaves -1, a value that is present but unreadable is written out
    // as 0.
    QTest::newRow("data not a number") << QVariantMap {{"data", "yes"}} << false << "old" << 0;
}

void TestResponseCheck::readUserServiceResult()
{
    QFETCH(QVariantMap, reply);
    QFETCH(bool, ok);
    QFETCH(QString, token);
    QFETCH(int, code);
    QString outToken = QStringLiteral("old");
    int outCode = -1;
    QCOMPARE(ReadUserServiceResult(reply, outToken, outCode), ok);
    QCOMPARE(outToken, token);
    QCOMPARE(outCode, code);
}

void TestResponseCheck::namedResultReadersAgree()
{
    const QVariantMap reply {{"data", QVariantMap {{"result", "200"}, {"proxyUserToken", "t"}}}};
    // The list deduces a single pointer type, so this compiles only while the three readers share
    // one signature.
    for (auto read : {&ReadGetUserInfoResult, &ReadVerifiCodeResult, &ReadRegisterResult}) {
        QString token;
        int code = 0;
        QVERIFY(read(reply, token, code));
        QCOMPARE(token, QStringLiteral("t"));
        QCOMPARE(code, 200);
    }
}

void TestResponseCheck::codeTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("findPassword");
    // A code without a text gives an empty string, not a general message; 500 at the end does the
    // same.
    QTest::newRow("0") << 0 << ""
                       << "";
    QTest::newRow("100") << 100 << "登录失败"
                         << "找回密码-失败";
    QTest::newRow("101") << 101 << "登录失败-用户名或密码错误"
                         << "";
    // The two tables are independent: 102 is system maintenance for a login, but an unregistered
    // phone number when finding a password.
    QTest::newRow("102") << 102 << "登录失败-系统维护"
                         << "手机号未注册";
    QTest::newRow("103") << 103 << "登录失败-不支持的客户端"
                         << "";
    QTest::newRow("104") << 104 << "登录失败-超过最大并发"
                         << "验证码错误";
    QTest::newRow("200") << 200 << "成功"
                         << "找回密码-成功";
    QTest::newRow("302") << 302 << "登录失败-用户名或密码错误"
                         << "";
    QTest::newRow("500") << 500 << ""
                         << "";
}

void TestResponseCheck::codeTexts()
{
    QFETCH(int, code);
    QFETCH(QString, login);
    QFETCH(QString, findPassword);
    QCOMPARE(LoginCodeText(code), login);
    QCOMPARE(FindPasswordCodeText(code), findPassword);
}

void TestResponseCheck::timeWindow_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<bool>("active");
    QTest::newRow("at the start") << qint64(5000) << qint64(0) << true;
    // The end belongs to the window: with a length of 5000, 5000 ms after the start is still
    // active and 5001 is not.
    QTest::newRow("at the edge") << qint64(5000) << qint64(5000) << true;
    QTest::newRow("past the edge") << qint64(5000) << qint64(5001) << false;
    QTest::newRow("short window, at the edge") << qint64(100) << qint64(100) << true;
    QTest::newRow("short window, past it") << qint64(100) << qint64(101) << false;
    // Comparing only the upper end would pass this row, as -60000 is below 5000; a time before the
    // start must count as outside.
    QTest::newRow("clock set back") << qint64(5000) << qint64(-60000) << false;
}

void TestResponseCheck::timeWindow()
{
    QFETCH(qint64, length);
    QFETCH(qint64, elapsed);
    QFETCH(bool, active);
    const qint64 t = 1707448610700;
    TimeWindow window(t);
    window.length = length;
    // Giving a time to the constructor does not open the window; only start() does.
    QVERIFY(!window.isActive(t));
    window.start(t);
    QCOMPARE(window.isActive(t + elapsed), active);
    window.stop();
    // The start time itself was inside the window, so a refusal here can only come from the window
    // being closed.
    QVERIFY(!window.isActive(t));
}

void TestResponseCheck::timeWindowStaysClosedUntilStarted()
{
    const qint64 t = 1707448610700;
    TimeWindow window(t);
    window.start(t);
    // This query is what closes the window, so it must come before the next one: without it, t +
    // 10 would lie within the default 5000 ms and be active.
    QVERIFY(!window.isActive(t + 5001));
    // Once closed it does not reopen for an earlier time.
    QVERIFY(!window.isActive(t + 10));
    // Starting again opens a closed window from the new time, so t + 6010 is 10 ms into it.
    window.start(t + 6000);
    QVERIFY(window.isActive(t + 6010));
}

void TestResponseCheck::timeWindowOnTheClock()
{
    // A new window starts now, inactive; a started one is active right away.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    TimeWindow window;
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // The exact moment of construction is unknown, so the start time is held between two clock
    // readings; equal values are allowed because all three may fall in one millisecond.
    QVERIFY(window.startTime >= before && window.startTime <= after);
    QCOMPARE(window.length, qint64(5000));
    QVERIFY(!window.isActive());
    window.start();
    QVERIFY(window.isActive());
}

ORV_TEST_CLASS(TestResponseCheck);
#include "tst_responsecheck.moc"
