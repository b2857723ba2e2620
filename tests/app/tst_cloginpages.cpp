/*
 * Drives the registration and password reset pages of CLoginWidget through their own controls,
 * against the test server held by LoginFixture. A test gives the server's routes their answers,
 * makes a window, wraps it in LoginControls to reach fields and buttons, acts, and then reads back
 * labels, buttons and recorded requests. Replies come in through the event loop, so what a click
 * changes at once is checked directly, while the effect of a reply needs a QTRY macro, a server
 * wait or a QSignalSpy. CUserManager and CLoginHandOver are reached through instance(), so their
 * state is shared between windows and tests.
 */
#include "loginfixture.h"

#include <app/login/cloginwidget.h>
#include <app/startup/loginhandover.h>
#include <core/cwebservice.h>
#include <data/organisation/cusermanager.h>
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

// Qt Test pairs a slot ending in _data with the slot of the same name without the suffix and runs
// the latter once per row, so the two names have to change together.
class TestLoginPages : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every data row, not just once per function, so the fixture is
    // restarted for each row. When start() fails, the test function is not run.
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
    void aCorrectedFieldLosesItsWarning_data();
    void aCorrectedFieldLosesItsWarning();
    void registrationSendsAndLogsIn();
    void registrationRefusedByItsResultLogsNobodyIn_data();
    void registrationRefusedByItsResultLogsNobodyIn();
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
    // Only ten digits stand between the blanks, so the number is one short whether or not the
    // blanks are trimmed.
    QTest::newRow("blanks around, trimmed") << " 1380000000 " << false;
    // This row and the three with a blank, a letter or a full-width digit have eleven characters,
    // so a length check alone would let them through.
    QTest::newRow("starts with 2") << "23800000001" << false;
    QTest::newRow("10 digits") << "1380000000" << false;
    QTest::newRow("blank inside") << "138 0000001" << false;
    QTest::newRow("letter") << "1380000000a" << false;
    // The last character is a Unicode decimal digit, which QChar::isDigit() accepts; the rule has
    // to ask for ASCII 0 to 9.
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
    // Gives the label a known start, so a valid number must leave it hidden and an invalid one
    // must show it.
    c.labelWarnPhoneReg->hide();
    QCOMPARE(window->checkPhone(c.lineAccount_3, c.labelWarnPhoneReg), valid);
    // isHidden() looks at the label's own flag. isVisible() would also be false whenever the
    // registration page is not the current one, and could not tell the two cases apart.
    QCOMPARE(c.labelWarnPhoneReg->isHidden(), valid);
}

void TestLoginPages::passwordRule_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("valid");
    // Exactly six characters, the shortest length accepted; the row with "a1b2c" is one below it.
    QTest::newRow("six printable") << "a1b2c!" << true;
    QTest::newRow("with a blank") << "ab cd12" << true;
    QTest::newRow("five") << "a1b2c" << false;
    // Eight characters here and seven in the tab row: both are long enough, so it is the kind of
    // character that gets them refused.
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
    // Number and code are good, so the password alone decides what checkResetInput() returns.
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
    // Number and password pass their checks, which leaves the code as the one reason for the
    // refusal.
    c.lineAccount_3->setText(QStringLiteral("13800000001"));
    c.linePwd_3->setText(QStringLiteral("orv12345"));
    // With a maximum length of 4 the field cuts this to " 123", still four characters long. The
    // refusal therefore depends on counting the code without its blank: three digits, one too few.
    c.lineVerifCode_2->setText(QStringLiteral(" 123 "));
    QVERIFY(!window->checkRegisterInput());
    // The check has already returned while its box is still open, so the box must not be run with
    // a blocking exec(): nothing here would close it and the test would hang.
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
    // The page opens with the button enabled, so the first click on the check box takes the
    // agreement away and the second gives it back.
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
    // The request is left without an answer, so neither a success nor a refusal can touch the
    // button while the ticks are counted.
    m_fixture.server.route("POST", apptest::kSendCodePath, orvtest::Answer::never());
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    QLineEdit *phone = registration ? c.lineAccount_3 : c.lineAccount_2;
    QPushButton *button = registration ? c.btnGetRegVerifCode : c.btnGetUpdateVerifCode;
    // Calls the timer's slot directly, so sixty ticks take no real minute.
    const auto tick = [&] { registration ? window->onRegTimeOut() : window->onUpdateTimeOut(); };

    phone->setText(QStringLiteral("13800000001"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_fixture.server.waitForRequestsTo(QString::fromLatin1(apptest::kSendCodePath)));
    const orvtest::RecordedRequest request
        = m_fixture.server.lastRequestTo(QString::fromLatin1(apptest::kSendCodePath));
    QCOMPARE(LoginFixture::header(request, "mobile"), QStringLiteral("13800000001"));
    // Both pages post to the same path; this header is what tells their requests apart.
    QCOMPARE(LoginFixture::header(request, "typeFlag"),
        registration ? QStringLiteral("100") : QStringLiteral("200"));
    QCOMPARE(button->text(), QStringLiteral("发送成功(60s)"));
    QVERIFY(!button->isEnabled());

    tick();
    QCOMPARE(button->text(), QStringLiteral("发送成功(59s)"));
    // One tick has brought 60 down to 59, and 58 more bring it to 1. The tick after the loop is
    // the sixtieth and restores the button, so the text never reads 0s.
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
    QTest::addColumn<orvtest::Answer>("answer");
    // Two different ways to fail: a well-formed reply whose envelope carries code 102, and a plain
    // HTTP error. Each is tried on both pages, because either has to end the countdown.
    const orvtest::Answer refused
        = orvtest::Answer::envelopeRaw(102, "null", QStringLiteral("该手机号未注册"));
    const orvtest::Answer failed = orvtest::Answer::httpStatus(500);
    QTest::newRow("registration code refused: usable again") << true << refused;
    QTest::newRow("reset code for an unknown number refused: usable again") << false << refused;
    QTest::newRow("registration code request failed: usable again") << true << failed;
    QTest::newRow("reset code request failed: usable again") << false << failed;
}

void TestLoginPages::refusedCodeRequestByTag()
{
    QFETCH(bool, registration);
    QFETCH(orvtest::Answer, answer);
    m_fixture.server.route("POST", apptest::kSendCodePath, answer);
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    QLineEdit *phone = registration ? c.lineAccount_3 : c.lineAccount_2;
    QPushButton *button = registration ? c.btnGetRegVerifCode : c.btnGetUpdateVerifCode;
    phone->setText(QStringLiteral("13800000001"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The click locks the button at once. The refusal can be handled only when the wait below runs
    // the event loop, so the countdown text is still there to be seen.
    QCOMPARE(button->text(), QStringLiteral("发送成功(60s)"));
    // No code is on its way: the button is usable again, without waiting a minute.
    QTRY_VERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("获取验证码"));
    // The other page's button was never locked.
    QPushButton *other = registration ? c.btnGetUpdateVerifCode : c.btnGetRegVerifCode;
    QVERIFY(other->isEnabled());
}

void TestLoginPages::aCorrectedFieldLosesItsWarning_data()
{
    QTest::addColumn<bool>("registration");
    QTest::addColumn<bool>("phoneField"); // else the password field
    QTest::addColumn<bool>("byTyping"); // else corrected and checked again
    // Two pages, two fields and two ways of correcting give eight rows, with names such as "reset
    // page, password, typed into".
    for (const bool registration : {true, false}) {
        for (const bool phoneField : {true, false}) {
            for (const bool byTyping : {true, false}) {
                QTest::addRow("%s page, %s, %s", registration ? "registration" : "reset",
                    phoneField ? "number" : "password", byTyping ? "typed into" : "checked again")
                    << registration << phoneField << byTyping;
            }
        }
    }
}

void TestLoginPages::aCorrectedFieldLosesItsWarning()
{
    QFETCH(bool, registration);
    QFETCH(bool, phoneField);
    QFETCH(bool, byTyping);
    CLoginWidget *window = makeWindow();
    window->show();
    LoginControls c(window);
    QLineEdit *phone = registration ? c.lineAccount_3 : c.lineAccount_2;
    QLineEdit *password = registration ? c.linePwd_3 : c.linePwd_2;
    QLineEdit *code = registration ? c.lineVerifCode_2 : c.lineVerifCode;
    QLabel *warning = registration ? (phoneField ? c.labelWarnPhoneReg : c.labelWarnPwd1Reg)
                                   : (phoneField ? c.labelWarnPhoneUpdate : c.labelWarnPwdUpdate);
    const auto check
        = [&] { return registration ? window->checkRegisterInput() : window->checkResetInput(); };
    // Just the field under test is wrong; the other one and the code are good, so the warning that
    // appears belongs to that field.
    phone->setText(phoneField ? QStringLiteral("2380000000") : QStringLiteral("13800000001"));
    password->setText(phoneField ? QStringLiteral("orv12345") : QStringLiteral("abc"));
    code->setText(QStringLiteral("1234"));
    QVERIFY(!check());
    QVERIFY(!warning->isHidden());

    QLineEdit *field = phoneField ? phone : password;
    if (byTyping) {
        // One more character does not make the text valid: the number becomes 23800000001, which
        // still starts with 2, and the password becomes abc1, still shorter than six. The warning
        // must go because the field was edited, not because a check passed.
        QTest::keyClicks(field, QStringLiteral("1"));
        QVERIFY(warning->isHidden());
    } else {
        // The warning is looked at only after a passed check, so it may disappear on setText() or
        // during the check, but must not outlast it.
        field->setText(phoneField ? QStringLiteral("13800000001") : QStringLiteral("orv12345"));
        QVERIFY(check());
        QVERIFY(warning->isHidden());
    }
}

void TestLoginPages::registrationSendsAndLogsIn()
{
    m_fixture.server.route("POST", apptest::kRegisterPath,
        orvtest::Answer::envelopeRaw(200, R"({"result":200,"proxyUserToken":"tok-new"})"));
    // Registration alone does not hand over: the user information is requested after the token
    // arrives, so this route needs an answer too.
    m_fixture.server.route("POST", apptest::kUserInfoPath,
        orvtest::Answer::envelopeRaw(200, R"({"result":200,"curUser":{"id":"7000099","pname":"新用户"}})"));
    // Connected before the click, so the signal cannot be missed. wait() below needs an emission
    // that happens while it is waiting.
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
    // The password travels as the lower-case hex MD5 digest of its bytes, not as typed.
    QCOMPARE(LoginFixture::header(sent.first(), "passWord"),
        QString::fromLatin1(QCryptographicHash::hash("newpass1", QCryptographicHash::Md5).toHex()));
    QCOMPARE(CUserManager::instance()->currentUserInfo().proxyUserToken, QStringLiteral("tok-new"));
}

void TestLoginPages::registrationRefusedByItsResultLogsNobodyIn_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("result 101 inside a good envelope") << QByteArray(R"({"result":101})");
    // The token must be ignored here: the result decides, not the presence of a token.
    QTest::newRow("a token but result 104") << QByteArray(R"({"result":104,"proxyUserToken":"tok-x"})");
    // Here the data is a bare number instead of an object, so there is no "result" member to look
    // up.
    QTest::newRow("the result as the data") << QByteArray("102");
}

// A good envelope whose result is not 200 logs nobody in and shows nothing;
// the person stays on the registration page.
void TestLoginPages::registrationRefusedByItsResultLogsNobodyIn()
{
    QFETCH(QByteArray, data);
    m_fixture.server.route("POST", apptest::kRegisterPath, orvtest::Answer::envelopeRaw(200, data));
    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    window->on_btnRegPage_clicked(true);
    // Remembered so that the end of the test can show the page did not change.
    const int page = c.stackedWidget->currentIndex();
    c.lineAccount_3->setText(QStringLiteral("13900000009"));
    c.linePwd_3->setText(QStringLiteral("newpass1"));
    c.lineVerifCode_2->setText(QStringLiteral("4821"));
    // Nothing visible is expected from this reply, so the manager's signal is what tells the test
    // that it has been handled.
    QSignalSpy answered(CUserManager::instance(), &CUserManager::signal_response_register);
    QTest::mouseClick(c.btnRegister, Qt::LeftButton);
    QVERIFY(answered.wait());
    // Lets work queued by the answer run first; otherwise the checks for "nothing happened" could
    // pass too early.
    QCoreApplication::processEvents();
    QVERIFY(handOver.isEmpty());
    QVERIFY(!openMessageBox(window));
    QCOMPARE(c.stackedWidget->currentIndex(), page);
    // tok-x occurs only in the row with result 104, so that is the row this line guards.
    QVERIFY(CUserManager::instance()->currentUserInfo().proxyUserToken != QStringLiteral("tok-x"));
}

void TestLoginPages::successfulResetReturnsToLoginPage()
{
    // With the code request left open, the countdown is still running when the reset succeeds, so
    // the button checks below show that the success ended it.
    m_fixture.server.route("POST", apptest::kSendCodePath, orvtest::Answer::never());
    m_fixture.server.route("POST", apptest::kResetPath, orvtest::Answer::envelopeRaw(200, "true"));
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    // The link empties the reset page's fields, so it has to be clicked before they are filled.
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
    // The reset page stays in place behind the box. The change to page 0 comes with the click on
    // the box's button.
    QCOMPARE(c.stackedWidget->currentIndex(), 1);
    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    QCOMPARE(c.stackedWidget->currentIndex(), 0);
    QVERIFY(c.btnLogPage->isChecked());
}

// The include below is needed because a class with Q_OBJECT is defined in this source file and not
// in a header; without it the class's meta-object code would not be linked.
ORV_TEST_CLASS(TestLoginPages);
#include "tst_cloginpages.moc"
