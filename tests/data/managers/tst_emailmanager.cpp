// CEmailManager: the setting as made, read (GET, cleared first), bound and
// unbound, switches patched from what was sent, the code mail, tips and
// failures.
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <data/datahooks.h>
#include <data/organisation/cemailmanager.h>

#include <QSignalSpy>
#include <QtTest>

using namespace servicetest;

namespace {

// Drives the CEmailManager singleton against the fixture's server and checks the setting it holds,
// the signals it emits, the headers it sends and the tips it shows. QtTest calls init and cleanup
// around each test slot, and around each data row of bind, so every case starts from a reset
// manager and an empty tip list. A typical case sets the server's answer, creates a spy or
// watcher, calls the manager, lets the event loop run until the reply arrives, then compares
// state. Spies must exist before the call whose signal they count.
const QString kGetPath = QStringLiteral("/tw/itOrgManagerService/getEmailAndRecvTypeById");
const QString kBindPath = QStringLiteral("/tw/itOrgManagerService/updateEmailById");
const QString kNoticePath = QStringLiteral("/tw/itOrgManagerService/updateRecvMailNoticeById");
const QString kSendPath = QStringLiteral("/mailService/sendMailByDefaultAccount");

} // namespace

class TestEmailManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void asMade();
    void read();
    void failedReadKeepsWhatWasKnown();
    void bind_data();
    void bind();
    void switches();
    void sendMail();

private:
    CEmailManager *mail() { return CEmailManager::instance(); }
    ServiceFixture m_service;
    // Filled by the hook set in init, in the order the tips are raised.
    QStringList m_tips;
};

void TestEmailManager::init()
{
    QVERIFY(m_service.start());
    // The manager is one instance shared by all slots, so without this reset a setting read in one
    // test would be seen by the next.
    mail()->resetForTesting();
    m_tips.clear();
    datahooks::setTipFunction([this](const QString &text) { m_tips.append(text); });
}

void TestEmailManager::cleanup()
{
    // The hook's lambda captures this object, so it is removed before the object can go away.
    datahooks::setTipFunction(nullptr);
}

void TestEmailManager::asMade()
{
    const EmailSetting *setting = mail()->emailSetting();
    QCOMPARE(setting->id, Q_INT64_C(0));
    QVERIFY(setting->email.isEmpty());
    QCOMPARE(setting->receiveComMail, 1);
    QCOMPARE(setting->receiveWorkMail, 1);
}

void TestEmailManager::read()
{
    // The id is 2^53 + 1, the first whole number a double cannot hold. Parsed through a double it
    // would become 9007199254740992 and the id check below would fail.
    m_service.server.route("GET", kGetPath,
        orvtest::Answer::envelopeRaw(
            200, R"({"id":9007199254740993,"email":"a@b.cn","receiveComMail":0,"receiveWorkMail":1})"));
    QSignalSpy changed(mail(), &CEmailManager::signal_getemailsetting);
    mail()->GetEmailSetting();
    // The event loop has not run since the call, so the reset values must still stand. Only
    // receiveComMail differs from the answer (1 now, 0 after the reply).
    QCOMPARE(mail()->emailSetting()->receiveComMail, 1); // what was known, while waiting
    QCOMPARE(mail()->emailSetting()->receiveWorkMail, 1);
    QVERIFY(changed.wait());
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    const EmailSetting *setting = mail()->emailSetting();
    QCOMPARE(setting->id, Q_INT64_C(9007199254740993));
    QCOMPARE(setting->email, QStringLiteral("a@b.cn"));
    QCOMPARE(setting->receiveComMail, 0);
    QCOMPARE(setting->receiveWorkMail, 1);
    const auto request = m_service.server.requestsTo(kGetPath).at(0);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(headerText(request, "proxyUserToken"), kToken);
}

void TestEmailManager::failedReadKeepsWhatWasKnown()
{
    m_service.server.route("GET", kGetPath,
        orvtest::Answer::envelopeRaw(
            200, R"({"id":7,"email":"a@b.cn","receiveComMail":0,"receiveWorkMail":1})"));
    QSignalSpy changed(mail(), &CEmailManager::signal_getemailsetting);
    mail()->GetEmailSetting();
    QVERIFY(changed.wait());
    m_service.server.route("GET", kGetPath, orvtest::Answer::envelope(500, QVariant(), QStringLiteral("错")));
    // Created after the first read has finished, so it counts the failing reply alone. A failed
    // read emits no change signal, so this reply is what the test can wait for.
    ReplyWatcher reply(&CWebService::signal_response_getemailsetting);
    mail()->GetEmailSetting();
    QTRY_COMPARE(reply.count, 1);
    // The one signal is from the first, successful read.
    QCOMPARE(changed.size(), 1);
    // The binding dialog still opens with the bound address.
    QCOMPARE(mail()->emailSetting()->email, QStringLiteral("a@b.cn"));
    QCOMPARE(mail()->emailSetting()->receiveComMail, 0);
    QCOMPARE(mail()->emailSetting()->receiveWorkMail, 1);
}

void TestEmailManager::bind_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("tips");
    QTest::newRow("bind") << QStringLiteral("me@example.cn") << QStringList {QStringLiteral("绑定邮箱成功")};
    // An empty address unbinds, and success then raises no tip.
    QTest::newRow("unbind") << QString() << QStringList();
}

void TestEmailManager::bind()
{
    QFETCH(QString, address);
    QFETCH(QStringList, tips);
    // The reply carries no data, so the address held afterwards can only come from the argument of
    // UpdateEmail.
    m_service.answer(kBindPath, "null");
    QSignalSpy changed(mail(), &CEmailManager::signal_getemailsetting);
    mail()->UpdateEmail(address);
    QVERIFY(changed.wait());
    QCOMPARE(mail()->emailSetting()->email, address);
    QCOMPARE(m_tips, tips);
    QCOMPARE(headerText(m_service.server.requestsTo(kBindPath).at(0), "email"), address);

    // A failed change keeps the address held.
    m_service.answer(kBindPath, "null", 500);
    ReplyWatcher reply(&CWebService::signal_response_changeemailaddr);
    mail()->UpdateEmail(QStringLiteral("other@example.cn"));
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(mail()->emailSetting()->email, address);
    // Still the one signal from the successful change; the failed one adds none.
    QCOMPARE(changed.size(), 1);
}

void TestEmailManager::switches()
{
    // The service answers with other values: what was sent is held.
    m_service.answer(kNoticePath, R"({"receiveComMail":1,"receiveWorkMail":1})");
    QSignalSpy changed(mail(), &CEmailManager::signal_getemailsetting);
    // Sends 0 and 1 against an answer of 1 and 1, so receiveComMail is the value that shows which
    // side was kept.
    mail()->UpdateRecvMailNotice(0, 1);
    QVERIFY(changed.wait());
    QCOMPARE(mail()->emailSetting()->receiveComMail, 0);
    QCOMPARE(mail()->emailSetting()->receiveWorkMail, 1);
    const auto request = m_service.server.requestsTo(kNoticePath).at(0);
    QCOMPARE(headerText(request, "receiveComMail"), QStringLiteral("0"));
    QCOMPARE(headerText(request, "receiveWorkMail"), QStringLiteral("1"));
    QCOMPARE(headerText(request, "proxyUserToken"), kToken);
}

void TestEmailManager::sendMail()
{
    m_service.answer(kSendPath, "null");
    ReplyWatcher reply(&CWebService::signal_response_sendemail);
    mail()->SendEmail({QStringLiteral("a@b.cn"), QStringLiteral("c@d.cn")}, QStringLiteral("验证码"),
        QStringLiteral("您的验证码是 1234"));
    QTRY_COMPARE(reply.count, 1);
    QCOMPARE(m_tips, QStringList {QStringLiteral("发送邮件成功，请注意查收")});
    const auto request = m_service.server.requestsTo(kSendPath).at(0);
    QList<QString> to;
    // Each recipient travels in its own toAddr header, percent-encoded, and the order given to
    // SendEmail must survive.
    for (const QByteArray &value : request.headerValues("toAddr"))
        to.append(QUrl::fromPercentEncoding(value));
    QCOMPARE(to, (QList<QString> {QStringLiteral("a@b.cn"), QStringLiteral("c@d.cn")}));
    QCOMPARE(headerText(request, "title"), QStringLiteral("验证码"));
    QCOMPARE(headerText(request, "content"), QStringLiteral("您的验证码是 1234"));

    m_service.answer(kSendPath, "null", 500);
    mail()->SendEmail({QStringLiteral("a@b.cn")}, QStringLiteral("t"), QStringLiteral("c"));
    // The same watcher is still counting, so the failed send brings it to 2, while the tip count
    // stays at 1.
    QTRY_COMPARE(reply.count, 2);
    QCOMPARE(m_tips.size(), 1);
}

// The moc include below is needed because the Q_OBJECT class is declared in a source file, not a
// header.
ORV_TEST_CLASS(TestEmailManager, "net");
#include "tst_emailmanager.moc"
