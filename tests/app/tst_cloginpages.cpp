#include "loginfixture.h"

#include <app/login/cloginwidget.h>
#include <app/startup/loginhandover.h>
#include <core/cwebservice.h>
#include <data/cusermanager.h>
#include <support/testregistry.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using apptest::LoginControls;
using apptest::LoginFixture;
using apptest::openMessageBox;

class TestLoginPages : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.finish(); }

    void phoneCheck_data();
    void phoneCheck();
    void passwordRule_data();
    void passwordRule();
    void shortCodeShowsMessageBox();
    void agreementEnablesRegistration();
    void codeCountdownRunsSixtyTicks_data();
    void codeCountdownRunsSixtyTicks();
    void refusedCodeRequestByTag_data();
    void refusedCodeRequestByTag();
    void registrationSendsAndLogsIn();
    void successfulResetReturnsToLoginPage();

private:
    CLoginWidget *makeWindow() { return m_fixture.makeWindow(); }
    LoginFixture m_fixture;
};

void TestLoginPages::phoneCheck_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("valid");
    QTest::newRow("11 digits from 1") << "13800000001" << true;
    QTest::newRow("blanks around, trimmed") << " 1380000000 " << false;
    QTest::newRow("starts with 2") << "23800000001" << false;
    QTest::newRow("10 digits") << "1380000000" << false;
    QTest::newRow("blank inside") << "138 0000001" << false;
    QTest::newRow("letter") << "1380000000a" << false;
    QTest::newRow("full-width digit") << QStringLiteral("1380000000１") << false;
    QTest::newRow("empty") << "" << false;
}

void TestLoginPages::phoneCheck()
{
    QFETCH(QString, phone);
    QFETCH(bool, valid);
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    c.lineAccount_3->setText(phone);
    c.labelWarnPhoneReg->hide();
    QCOMPARE(window->checkPhone(c.lineAccount_3, c.labelWarnPhoneReg), valid);
    QCOMPARE(c.labelWarnPhoneReg->isHidden(), valid);
}

void TestLoginPages::passwordRule_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("valid");
    QTest::newRow("six printable") << "a1b2c!" << true;
    QTest::newRow("with a blank") << "ab cd12" << true;
    QTest::newRow("five") << "a1b2c" << false;
    QTest::newRow("chinese") << QStringLiteral("密码abcdef") << false;
    QTest::newRow("tab") << "abc\tdef" << false;
}

void TestLoginPages::passwordRule()
{
    QFETCH(QString, password);
    QFETCH(bool, valid);
    QCOMPARE(CLoginWidget::isAcceptablePassword(password), valid);
    // Both pages apply it and name the failure under the field.
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    c.lineAccount_2->setText(QStringLiteral("13800000001"));
    c.linePwd_2->setText(password);
    c.lineVerifCode->setText(QStringLiteral("1234"));
    QCOMPARE(window->checkResetInput(), valid);
    QCOMPARE(c.labelWarnPwdUpdate->isHidden(), valid);
}

void TestLoginPages::shortCodeShowsMessageBox()
{
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    QCOMPARE(c.lineVerifCode_2->maxLength(), 4);
    c.lineAccount_3->setText(QStringLiteral("13800000001"));
    c.linePwd_3->setText(QStringLiteral("orv12345"));
    c.lineVerifCode_2->setText(QStringLiteral(" 123 "));
    QVERIFY(!window->checkRegisterInput());
    QMessageBox *box = openMessageBox(window);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("提示框"));
    QCOMPARE(box->text(), QStringLiteral("请输入正确的验证码！"));
}

void TestLoginPages::agreementEnablesRegistration()
{
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    window->on_btnRegPage_clicked(true);
    QVERIFY(c.btnRegister->isEnabled());
    QTest::mouseClick(c.checkBox_3, Qt::LeftButton);
    QVERIFY(!c.btnRegister->isEnabled());
    QTest::mouseClick(c.checkBox_3, Qt::LeftButton);
    QVERIFY(c.btnRegister->isEnabled());
}

void TestLoginPages::codeCountdownRunsSixtyTicks_data()
{
    QTest::addColumn<bool>("registration");
    QTest::newRow("registration page") << true;
    QTest::newRow("reset page") << false;
}

void TestLoginPages::codeCountdownRunsSixtyTicks()
{
    QFETCH(bool, registration);
    m_fixture.server.route("POST", apptest::kSendCodePath, orvtest::Answer::never());
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    QLineEdit *phone = registration ? c.lineAccount_3 : c.lineAccount_2;
    QPushButton *button = registration ? c.btnGetRegVerifCode : c.btnGetUpdateVerifCode;
    const auto tick = [&] { registration ? window->onRegTimeOut() : window->onUpdateTimeOut(); };

    phone->setText(QStringLiteral("13800000001"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_fixture.server.waitForRequests(1));
    const orvtest::RecordedRequest request = m_fixture.server.lastRequest();
    QCOMPARE(LoginFixture::header(request, "mobile"), QStringLiteral("13800000001"));
    QCOMPARE(LoginFixture::header(request, "typeFlag"),
        registration ? QStringLiteral("100") : QStringLiteral("200"));
    QCOMPARE(button->text(), QStringLiteral("发送成功(60s)"));
    QVERIFY(!button->isEnabled());

    tick();
    QCOMPARE(button->text(), QStringLiteral("发送成功(59s)"));
    for (int i = 0; i < 58; ++i)
        tick();
    QCOMPARE(button->text(), QStringLiteral("发送成功(1s)"));
    QVERIFY(!button->isEnabled());
    tick();
    QCOMPARE(button->text(), QStringLiteral("获取验证码"));
    QVERIFY(button->isEnabled());

    // The next countdown starts at 60 again.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("发送成功(60s)"));
    tick();
    QCOMPARE(button->text(), QStringLiteral("发送成功(59s)"));
}

void TestLoginPages::refusedCodeRequestByTag_data()
{
    QTest::addColumn<bool>("registration");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("registration code refused: usable again") << true << true;
    QTest::newRow("reset code refused: countdown runs on") << false << false;
}

void TestLoginPages::refusedCodeRequestByTag()
{
    QFETCH(bool, registration);
    QFETCH(bool, stopped);
    m_fixture.server.route("POST", apptest::kSendCodePath,
        orvtest::Answer::envelopeRaw(500, "null", QStringLiteral("发送过于频繁")));
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    QLineEdit *phone = registration ? c.lineAccount_3 : c.lineAccount_2;
    QPushButton *button = registration ? c.btnGetRegVerifCode : c.btnGetUpdateVerifCode;
    phone->setText(QStringLiteral("13800000001"));
    QSignalSpy replies(CWebService::instance(), &CWebService::signal_response_getverificode);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(replies.wait());
    QCOMPARE(button->isEnabled(), stopped);
    QCOMPARE(button->text(), stopped ? QStringLiteral("获取验证码") : QStringLiteral("发送成功(60s)"));
}

void TestLoginPages::registrationSendsAndLogsIn()
{
    m_fixture.server.route("POST", apptest::kRegisterPath,
        orvtest::Answer::envelopeRaw(200, R"({"result":200,"proxyUserToken":"tok-new"})"));
    m_fixture.server.route("POST", apptest::kUserInfoPath,
        orvtest::Answer::envelopeRaw(200, R"({"result":200,"curUser":{"id":"7000099","pname":"新用户"}})"));
    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    window->on_btnRegPage_clicked(true);
    c.lineAccount_3->setText(QStringLiteral("13900000009"));
    c.linePwd_3->setText(QStringLiteral("newpass1"));
    c.lineVerifCode_2->setText(QStringLiteral("4821"));
    QTest::mouseClick(c.btnRegister, Qt::LeftButton);
    QVERIFY(handOver.wait());
    const QList<orvtest::RecordedRequest> sent = m_fixture.server.requestsTo(apptest::kRegisterPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(LoginFixture::header(sent.first(), "userName"), QStringLiteral("13900000009"));
    QCOMPARE(LoginFixture::header(sent.first(), "valiCode"), QStringLiteral("4821"));
    QCOMPARE(LoginFixture::header(sent.first(), "passWord"),
        QString::fromLatin1(QCryptographicHash::hash("newpass1", QCryptographicHash::Md5).toHex()));
    QCOMPARE(CUserManager::instance()->currentUserInfo().proxyUserToken, QStringLiteral("tok-new"));
}

void TestLoginPages::successfulResetReturnsToLoginPage()
{
    m_fixture.server.route("POST", apptest::kSendCodePath, orvtest::Answer::never());
    m_fixture.server.route("POST", apptest::kResetPath, orvtest::Answer::envelopeRaw(200, "true"));
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    QTest::mouseClick(c.btnForgotPwd, Qt::LeftButton);
    c.lineAccount_2->setText(QStringLiteral("13800000001"));
    QTest::mouseClick(c.btnGetUpdateVerifCode, Qt::LeftButton);
    c.linePwd_2->setText(QStringLiteral("another9"));
    c.lineVerifCode->setText(QStringLiteral("5555"));
    QTest::mouseClick(c.btnUpdate, Qt::LeftButton);
    QTRY_VERIFY(openMessageBox(window));
    QMessageBox *box = openMessageBox(window);
    QCOMPARE(box->text(), QStringLiteral("密码修改成功！返回登录"));
    // The countdown was stopped by the success.
    QVERIFY(c.btnGetUpdateVerifCode->isEnabled());
    QCOMPARE(c.btnGetUpdateVerifCode->text(), QStringLiteral("获取验证码"));
    const orvtest::RecordedRequest request = m_fixture.server.requestsTo(apptest::kResetPath).first();
    QCOMPARE(LoginFixture::header(request, "code"), QStringLiteral("5555"));
    QCOMPARE(LoginFixture::header(request, "pwd"),
        QString::fromLatin1(QCryptographicHash::hash("another9", QCryptographicHash::Md5).toHex()));
    QCOMPARE(c.stackedWidget->currentIndex(), 1);
    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    QCOMPARE(c.stackedWidget->currentIndex(), 0);
    QVERIFY(c.btnLogPage->isChecked());
}

ORV_TEST_CLASS(TestLoginPages);
#include "tst_cloginpages.moc"
