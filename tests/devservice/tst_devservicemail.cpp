// The mail the local service sends for the mail settings' binding code: an
// address it would not deliver to is refused with its reason, whatever the
// client checked before.
#include "devservicefixture.h"

#include <support/testregistry.h>

#include <QTest>

namespace {

const QString kSend = QStringLiteral("/mailService/sendMailByDefaultAccount");

} // namespace

class TestDevServiceMail : public QObject
{
    Q_OBJECT
    devtest::ServiceFixture fixture;
    // Taken once for the whole class; a row changes nothing that would call for a new login.
    QString token;

private slots:
    // The service is started and reset once, as sending to one address has no bearing on the next
    // row.
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        token = fixture.login();
        QVERIFY(!token.isEmpty());
    }

    void cleanupTestCase() { fixture.stop(); }

    void addressesAreCheckedBeforeSending_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("code");
        QTest::newRow("an address") << "lin.xiao@example.org" << 200;
        // "@example.org" has 12 characters, so 18 before it make 30, the longest address accepted,
        // and 19 make 31, which is refused.
        QTest::newRow("thirty characters")
            << QString(18, QLatin1Char('a')) + QStringLiteral("@example.org") << 200;
        QTest::newRow("thirty-one characters")
            << QString(19, QLatin1Char('a')) + QStringLiteral("@example.org") << 400;
        QTest::newRow("no domain") << "lin.xiao@" << 400;
        QTest::newRow("a blank inside") << "lin xiao@example.org" << 400;
    }

    // The request is complete in every row and only the address varies, so a refusal can have no
    // other cause.
    void addressesAreCheckedBeforeSending()
    {
        QFETCH(QString, address);
        const devtest::HttpResult sent = fixture.post(kSend,
            {{QStringLiteral("proxyUserToken"), token}, {QStringLiteral("toAddr"), address},
                {QStringLiteral("title"), QStringLiteral("邮箱验证码")},
                {QStringLiteral("content"), QStringLiteral("1234")}});
        // QTEST compares with the "code" column of the current row, which is why that column is
        // not fetched above.
        QTEST(sent.envelope.value(QStringLiteral("code")).toInt(), "code");
        // Too long, no domain or a blank inside: each refusal carries the same message.
        if (sent.envelope.value(QStringLiteral("code")).toInt() != 200)
            QCOMPARE(sent.envelope.value(QStringLiteral("message")).toString(),
                QStringLiteral("请输入正确的邮箱"));
    }
};

ORV_TEST_CLASS(TestDevServiceMail, "net");
#include "tst_devservicemail.moc"
