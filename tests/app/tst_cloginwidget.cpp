/*
 * Checks the login page of CLoginWidget: restoring a saved login, logging in by itself, saving,
 * the click guard, the login request and its replies, and the handover to the main window. Tests
 * put saved data in place and set server routes before they make a window, because the window may
 * log in as soon as it exists. What was saved is read back with CUserData::read(), and what was
 * sent is read from the test server's recorded requests. The instance marker, the translucency
 * override and the manager singletons are process-wide, so they carry over from window to window
 * unless reset.
 */
#include "loginfixture.h"

#include <app/login/cloginwidget.h>
#include <app/startup/loginhandover.h>
#include <core/cuserdata.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cusermanager.h>
#include <platform/os/singleinstance.h>
#include <platform/windowlooks/translucency.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using apptest::LoginControls;
using apptest::LoginFixture;
using apptest::openMessageBox;

namespace {

// Holds non-ASCII text, so it is turned into UTF-8 where it is used as a reply body.
const QString kUserInfoJson
    = QStringLiteral(R"({"result":200,"curUser":{"id":"7000001","pname":"李雷","phone1":"13800000001"}})");

// Builds a saved login whose flags are the strings "0" and "1". The password is filled in whatever
// the flags say, which is what lets a row with auto login but without remember still log in.
UserData savedLogin(const QString &remember, const QString &autoLogin)
{
    UserData data;
    data.account = QStringLiteral("13800000001");
    data.password = QStringLiteral("orv12345");
    data.rememberFlag = remember;
    data.autoLoginFlag = autoLogin;
    return data;
}

} // namespace

class TestLoginWidget : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_fixture.start()); }
    // Runs after a failed test as well. A failing QVERIFY leaves the test function early, so the
    // override is lifted here and not at the end of the test that sets it.
    void cleanup()
    {
        m_fixture.finish();
        translucency::overrideForTesting(std::nullopt);
    }

    void restoresSavedLoginAndAutoLogin_data();
    void restoresSavedLoginAndAutoLogin();
    void secondCopyNeverLogsInByItself();
    void checkBoxesFollowEachOtherAndSave();
    void passwordIsStoredProtectedAlsoWithoutRemember();
    void emptyFieldsSendNothing();
    void clickGuardIgnoresClicksWithin500Ms();
    void loginRequestCarriesTrimmedAccountDigestAndVersion();
    void loginReplies_data();
    void loginReplies();
    void successfulLoginHandsOverAfterUserInformation();
    void returnKeyLogsInFromAnyPage();
    void pagesSwitchByTabsAndForgotLink();
    void shadowOnlyWhereWindowsAreComposed_data();
    void shadowOnlyWhereWindowsAreComposed();
    void screenshots();

private:
    CLoginWidget *makeWindow() { return m_fixture.makeWindow(); }
    LoginFixture m_fixture;
};

void TestLoginWidget::restoresSavedLoginAndAutoLogin_data()
{
    QTest::addColumn<QString>("remember");
    QTest::addColumn<QString>("autoLogin");
    QTest::addColumn<bool>("passwordFilled");
    QTest::addColumn<bool>("logsIn");
    QTest::newRow("neither") << "0"
                             << "0" << false << false;
    QTest::newRow("remember") << "1"
                              << "0" << true << false;
    // The settings page's auto-login switch leaves "remember" as it was: the
    // stored password still logs in.
    QTest::newRow("auto login without remember") << "0"
                                                 << "1" << true << true;
    QTest::newRow("remember and auto login") << "1"
                                             << "1" << true << true;
}

void TestLoginWidget::restoresSavedLoginAndAutoLogin()
{
    QFETCH(QString, remember);
    QFETCH(QString, autoLogin);
    QFETCH(bool, passwordFilled);
    QFETCH(bool, logsIn);
    // Written before the window is made, because the saved login is already restored when
    // makeWindow() returns.
    m_fixture.writeUserData(savedLogin(remember, autoLogin));
    m_fixture.server.route("POST", apptest::kLoginPath, orvtest::Answer::envelopeRaw(500, "null", "维护中"));

    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    LoginControls *ui = &c;
    QCOMPARE(ui->lineAccount->text(), QStringLiteral("13800000001"));
    QCOMPARE(ui->linePwd->text(), passwordFilled ? QStringLiteral("orv12345") : QString());
    // Auto login brings "remember" with it: with the saved flags "0" and "1" both boxes end up
    // ticked, although the file says not to remember.
    QCOMPARE(ui->btnSavePwdIcon->isChecked(), passwordFilled || logsIn);
    QCOMPARE(ui->btnAutoLoginIcon->isChecked(), logsIn);
    QCOMPARE(ui->btnLogin->text(), logsIn ? QStringLiteral("登录中...") : QStringLiteral("登 录"));
    if (logsIn) {
        QVERIFY(m_fixture.server.waitForRequestsTo(QString::fromLatin1(apptest::kLoginPath)));
    }
    // Restoring writes nothing; only the login action saves.
    UserData stored;
    CUserData::read(stored);
    // An automatic login goes through the saving login action with the box already ticked, so a
    // stored "0" becomes "1". Without a login the stored flag stays as it was written.
    QCOMPARE(stored.rememberFlag, logsIn ? QStringLiteral("1") : remember);
}

void TestLoginWidget::secondCopyNeverLogsInByItself()
{
    m_fixture.writeUserData(savedLogin("1", "1"));
    // Another running copy holds the marker.
    QVERIFY(os::acquireInstanceLock("plovix"));
    CLoginWidget *window = makeWindow();
    // The password is still filled in; a second copy loses only the automatic login, although the
    // saved flag is "1".
    QCOMPARE(LoginControls(window).linePwd->text(), QStringLiteral("orv12345"));
    QVERIFY(!LoginControls(window).btnAutoLoginIcon->isChecked());
    QCOMPARE(LoginControls(window).btnLogin->text(), QStringLiteral("登 录"));

    // A second login window of the same copy does not log in by itself either.
    os::releaseInstanceLocks();
    // With the marker free, the same saved flags do start a login. The window made after this one
    // finds those flags too and must stay idle.
    CLoginWidget *first = makeWindow();
    QCOMPARE(LoginControls(first).btnLogin->text(), QStringLiteral("登录中..."));
    CLoginWidget *second = makeWindow();
    QCOMPARE(LoginControls(second).btnLogin->text(), QStringLiteral("登 录"));
}

void TestLoginWidget::checkBoxesFollowEachOtherAndSave()
{
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    LoginControls *ui = &c;
    // The leading blank is there to be trimmed: the stored account is read back below without it.
    ui->lineAccount->setText(QStringLiteral(" 1380000001"));
    ui->linePwd->setText(QStringLiteral("orv12345"));

    // Ticking the box saves straight away, with no click on the login button. Auto login needs a
    // remembered password, so this box ticks the other one too.
    ui->btnAutoLoginIcon->setChecked(true);
    QVERIFY(ui->btnSavePwdIcon->isChecked());
    UserData stored;
    CUserData::read(stored);
    QCOMPARE(stored.autoLoginFlag, QStringLiteral("1"));
    QCOMPARE(stored.rememberFlag, QStringLiteral("1"));
    QCOMPARE(stored.account, QStringLiteral("1380000001"));

    // The dependency works in reverse here: giving up "remember" has to switch off auto login, and
    // both flags are saved as "0".
    ui->btnSavePwdIcon->setChecked(false);
    QVERIFY(!ui->btnAutoLoginIcon->isChecked());
    CUserData::read(stored);
    QCOMPARE(stored.autoLoginFlag, QStringLiteral("0"));
    QCOMPARE(stored.rememberFlag, QStringLiteral("0"));
}

void TestLoginWidget::passwordIsStoredProtectedAlsoWithoutRemember()
{
    m_fixture.server.route("POST", apptest::kLoginPath, orvtest::Answer::envelopeRaw(500, "null"));
    CLoginWidget *window = makeWindow();
    LoginControls(window).lineAccount->setText(QStringLiteral("13800000001"));
    LoginControls(window).linePwd->setText(QStringLiteral("secret-密码1"));
    // The login data is written during the click itself, so the file can be read next without
    // waiting for the server's reply.
    window->onLoginBtnClicked();

    QFile file(CUserData::dataFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    // The raw bytes are searched for the ASCII part of the password, first as plain text and then
    // in hex, so a file that merely hex-encodes it fails as well.
    QVERIFY(!raw.contains("secret"));
    QVERIFY(!raw.contains(QStringLiteral("secret").toUtf8().toHex()));
    UserData stored;
    CUserData::read(stored);
    // Reading gives back the whole password, including its non-ASCII characters, so the stored
    // form has to be reversible and not a digest.
    QCOMPARE(stored.password, QStringLiteral("secret-密码1"));
    // The password is stored even though it is not to be remembered; this flag is what keeps it
    // out of the password field at the next start.
    QCOMPARE(stored.rememberFlag, QStringLiteral("0"));
}

void TestLoginWidget::emptyFieldsSendNothing()
{
    CLoginWidget *window = makeWindow();
    // The password is left empty, and one empty field is enough to stop the login.
    LoginControls(window).lineAccount->setText(QStringLiteral("13800000001"));
    window->onLoginBtnClicked();
    QCOMPARE(LoginControls(window).btnLogin->text(), QStringLiteral("登 录"));
    // The click ends before anything is saved, so no data file comes into being.
    QVERIFY(!QFile::exists(CUserData::dataFilePath()));
}

void TestLoginWidget::clickGuardIgnoresClicksWithin500Ms()
{
    m_fixture.server.route("POST", apptest::kLoginPath, orvtest::Answer::never());
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    LoginControls *ui = &c;
    ui->linePwd->setText(QStringLiteral("orv12345"));
    // Clicks at a given time with an account of its own and returns the account now in the file. A
    // click that is let through replaces the stored account; an ignored one leaves the earlier
    // account there.
    const auto clickAs = [&](qint64 at, const QString &account) {
        m_fixture.now = at;
        ui->lineAccount->setText(account);
        window->onLoginBtnClicked();
        UserData stored;
        CUserData::read(stored);
        return stored.account;
    };
    // The first click is let through and starts the guard at 10000. The next two come 500 and 499
    // ms after it and are ignored, so the limit itself still counts as too early.
    QCOMPARE(clickAs(10000, "13800000001"), QStringLiteral("13800000001"));
    QCOMPARE(clickAs(10500, "13800000002"), QStringLiteral("13800000001")); // ignored
    QCOMPARE(clickAs(10499, "13800000003"), QStringLiteral("13800000001")); // clock went back: ignored
    // 501 ms after the accepted click at 10000, though only 1 ms after the ignored one at 10500.
    // Ignored clicks must not restart the guard, or steady clicking would lock the button for
    // good.
    QCOMPARE(clickAs(10501, "13800000004"), QStringLiteral("13800000004"));
    // Four clicks, two of them let through, hence two requests. The first is still unanswered when
    // the second goes out.
    QVERIFY(m_fixture.server.waitForRequestsTo(QString::fromLatin1(apptest::kLoginPath), 2));
}

void TestLoginWidget::loginRequestCarriesTrimmedAccountDigestAndVersion()
{
    m_fixture.server.route("POST", apptest::kLoginPath, orvtest::Answer::never());
    CLoginWidget *window = makeWindow();
    // Both fields get a leading blank, but they are treated differently: the account is trimmed
    // before sending, while the password keeps its blank.
    LoginControls(window).lineAccount->setText(QStringLiteral(" 138000001 "));
    LoginControls(window).linePwd->setText(QStringLiteral(" 密码orv12345"));
    window->onLoginBtnClicked();
    QVERIFY(m_fixture.server.waitForRequestsTo(QString::fromLatin1(apptest::kLoginPath)));
    const orvtest::RecordedRequest request
        = m_fixture.server.lastRequestTo(QString::fromLatin1(apptest::kLoginPath));
    QCOMPARE(LoginFixture::header(request, "userName"), QStringLiteral("138000001"));
    // The digest of exactly what was typed, over its UTF-8 bytes.
    QCOMPARE(LoginFixture::header(request, "passWord"),
        QString::fromLatin1(
            QCryptographicHash::hash(QStringLiteral(" 密码orv12345").toUtf8(), QCryptographicHash::Md5)
                .toHex()));
    QCOMPARE(LoginFixture::header(request, "versionNo"), QStringLiteral("2.3.1"));
    QCOMPARE(LoginControls(window).btnLogin->text(), QStringLiteral("登录中..."));
}

void TestLoginWidget::loginReplies_data()
{
    // Text and not a number, because it is pasted as it stands into the JSON body.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("dataJson");
    QTest::addColumn<QString>("boxText"); // "-" for no message box
    QTest::addColumn<bool>("accepted");
    // A refusal by the envelope opens no box, unlike a bad result inside a good envelope: there
    // the button is freed and a box appears.
    QTest::newRow("envelope refused") << "500"
                                      << "null"
                                      << "-" << false;
    QTest::newRow("wrong password") << "200"
                                    << R"({"result":101})"
                                    << "登录失败-用户名或密码错误" << false;
    QTest::newRow("302 is a wrong password too") << "200"
                                                 << R"({"result":302})"
                                                 << "登录失败-用户名或密码错误" << false;
    QTest::newRow("maintenance") << "200"
                                 << R"({"result":102})"
                                 << "登录失败-系统维护" << false;
    // A result without a text of its own still opens a box, and that box is empty. Since "" is a
    // real expected text, the absence of a box needs the separate mark "-".
    QTest::newRow("unknown result, empty text") << "200"
                                                << R"({"result":105})"
                                                << "" << false;
    // A token without a result does not count as a login. It is handled like an unknown result,
    // and the token is dropped.
    QTest::newRow("no result at all") << "200"
                                      << R"({"proxyUserToken":"t"})"
                                      << "" << false;
    QTest::newRow("accepted")
        << "200"
        << R"({"result":200,"proxyUserToken":"tok-1","sysClerk":{"id":"7000001"},"inviteFriendCode":"ABC"})"
        << "-" << true;
}

void TestLoginWidget::loginReplies()
{
    QFETCH(QString, code);
    QFETCH(QString, dataJson);
    QFETCH(QString, boxText);
    QFETCH(bool, accepted);
    // The envelope is written out here because defaultTaskTeam stands beside "data", not inside
    // it. Code 200 with {"result":101} gives
    // {"code":200,"message":"","defaultTaskTeam":"9001","data":{"result":101}}. The two-argument
    // arg() fills both places in one pass, so a percent sign in the data would not be replaced.
    const QByteArray body = QStringLiteral(R"({"code":%1,"message":"","defaultTaskTeam":"9001","data":%2})")
                                .arg(code, dataJson)
                                .toUtf8();
    m_fixture.server.route("POST", apptest::kLoginPath, orvtest::Answer::raw(body));
    // Left unanswered so that the accepted row stops halfway: the token is kept, but the window
    // has not handed over and still shows that it is logging in.
    m_fixture.server.route("POST", apptest::kUserInfoPath, orvtest::Answer::never());
    CLoginWidget *window = makeWindow();
    LoginControls(window).lineAccount->setText(QStringLiteral("13800000001"));
    LoginControls(window).linePwd->setText(QStringLiteral("orv12345"));
    window->onLoginBtnClicked();

    if (accepted) {
        // The token is kept and the user information asked for with it.
        QVERIFY(m_fixture.server.waitForRequestsTo(QString::fromLatin1(apptest::kUserInfoPath)));
        QCOMPARE(
            LoginFixture::header(m_fixture.server.lastRequestTo(QString::fromLatin1(apptest::kUserInfoPath)),
                "proxyUserToken"),
            QStringLiteral("tok-1"));
        QCOMPARE(CUserManager::instance()->currentUserInfo().proxyUserToken, QStringLiteral("tok-1"));
        // The team arrives as the string "9001" in the envelope and is kept as a number.
        QCOMPARE(CDepartmentManager::instance()->currentTeamId(), 9001);
        QCOMPARE(CUserManager::instance()->inviteFriendCode(), QStringLiteral("ABC"));
        QCOMPARE(LoginControls(window).btnLogin->text(), QStringLiteral("登录中..."));
        return;
    }
    // Waits for the reply to be handled. The box is then looked up once without waiting, so it has
    // to be open by the time the button has its text back.
    QTRY_COMPARE(LoginControls(window).btnLogin->text(), QStringLiteral("登 录"));
    QMessageBox *box = openMessageBox(window);
    if (boxText == QLatin1String("-")) {
        QVERIFY(!box);
    } else {
        QVERIFY(box);
        QCOMPARE(box->text(), boxText);
        QCOMPARE(box->windowTitle(), QStringLiteral("提示"));
    }
    // Matters most for the row without a result, whose reply does carry a token.
    QVERIFY(CUserManager::instance()->currentUserInfo().proxyUserToken.isEmpty());
}

void TestLoginWidget::successfulLoginHandsOverAfterUserInformation()
{
    m_fixture.server.route("POST", apptest::kLoginPath,
        orvtest::Answer::envelopeRaw(200, R"({"result":200,"proxyUserToken":"tok-2"})"));
    m_fixture.server.route(
        "POST", apptest::kUserInfoPath, orvtest::Answer::envelopeRaw(200, kUserInfoJson.toUtf8()));
    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    CLoginWidget *window = makeWindow();
    LoginControls(window).lineAccount->setText(QStringLiteral("13800000001"));
    LoginControls(window).linePwd->setText(QStringLiteral("orv12345"));
    window->onLoginBtnClicked();
    QVERIFY(handOver.wait());
    QCOMPARE(handOver.count(), 1);
    // The first argument of the first emission is the main window. value(0) gives a null pointer
    // if the fixture recorded none, so the comparison fails instead of the program stopping.
    QCOMPARE(handOver.first().first().value<QWidget *>(), m_fixture.mainWindows.value(0));
    // The name comes from the second reply, so the user information was already stored when the
    // handover took place.
    QCOMPARE(CUserManager::instance()->currentUserInfo().curUser.pname, QStringLiteral("李雷"));
    // The login window closes once the main window is there.
    QVERIFY(!window->isVisible());
}

void TestLoginWidget::returnKeyLogsInFromAnyPage()
{
    m_fixture.server.route("POST", apptest::kLoginPath, orvtest::Answer::never());
    CLoginWidget *window = makeWindow();
    LoginControls(window).lineAccount->setText(QStringLiteral("13800000001"));
    LoginControls(window).linePwd->setText(QStringLiteral("orv12345"));
    // The registration page is in front, yet Return must send the login request with the login
    // page's account, not a registration. The key goes to the window itself, not to a field.
    window->on_btnRegPage_clicked(true);
    QCOMPARE(LoginControls(window).stackedWidget->currentIndex(), 2);
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(m_fixture.server.waitForRequestsTo(QString::fromLatin1(apptest::kLoginPath)));
    QCOMPARE(LoginFixture::header(
                 m_fixture.server.lastRequestTo(QString::fromLatin1(apptest::kLoginPath)), "userName"),
        QStringLiteral("13800000001"));
}

void TestLoginWidget::pagesSwitchByTabsAndForgotLink()
{
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    LoginControls *ui = &c;
    QTest::mouseClick(ui->btnRegPage, Qt::LeftButton);
    QCOMPARE(ui->stackedWidget->currentIndex(), 2);
    QVERIFY(!ui->btnLogPage->isChecked());
    // A checkable button would normally untick on a second click, which would leave no tab marked.
    QTest::mouseClick(ui->btnRegPage, Qt::LeftButton); // the checked tab stays checked
    QVERIFY(ui->btnRegPage->isChecked());
    QTest::mouseClick(ui->btnLogPage, Qt::LeftButton);
    QCOMPARE(ui->stackedWidget->currentIndex(), 0);
    QVERIFY(!ui->btnRegPage->isChecked());

    // Leaves an old number and a visible warning on the reset page, so that the link has something
    // to clear.
    ui->lineAccount_2->setText(QStringLiteral("123"));
    ui->labelWarnPhoneUpdate->show();
    QTest::mouseClick(ui->btnForgotPwd, Qt::LeftButton);
    QCOMPARE(ui->stackedWidget->currentIndex(), 1);
    QVERIFY(ui->lineAccount_2->text().isEmpty());
    QVERIFY(ui->labelWarnPhoneUpdate->isHidden());
    // The reset page has no tab of its own; the login tab stays marked while page 1 is shown.
    QVERIFY(ui->btnLogPage->isChecked());

    // Press and release are sent separately, because the password is readable only while the
    // button is held down.
    QTest::mousePress(ui->pushButton_3, Qt::LeftButton);
    QCOMPARE(ui->linePwd->echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(ui->pushButton_3, Qt::LeftButton);
    QCOMPARE(ui->linePwd->echoMode(), QLineEdit::Password);
}

void TestLoginWidget::shadowOnlyWhereWindowsAreComposed_data()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("compositor") << true;
    QTest::newRow("plain X server") << false;
}

// Where no compositing manager runs the window is opaque and leaves its soft
// shadow out (it would come out as a black band).
void TestLoginWidget::shadowOnlyWhereWindowsAreComposed()
{
    QFETCH(bool, composited);
    // Set before the window is made, so that the window is built for the chosen case.
    translucency::overrideForTesting(composited);
    CLoginWidget *window = makeWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->testAttribute(Qt::WA_TranslucentBackground), composited);
    // Three pixels from the left edge and halfway down: inside the 7-pixel margin when there is a
    // shadow, well away from the corners. Without the margin the same point lies within the panel,
    // which is why it must be plain white there.
    const QColor inShadowBand = window->grab().toImage().pixelColor(3, window->height() / 2);
    if (composited)
        QVERIFY2(inShadowBand.alpha() < 255, qPrintable(inShadowBand.name(QColor::HexArgb)));
    else
        QCOMPARE(inShadowBand, QColor(Qt::white));
    // Without the shadow its margin goes too: the bordered panel fills the window.
    auto *panel = window->findChild<QWidget *>(QStringLiteral("widget"));
    QVERIFY(panel);
    QCOMPARE(panel->geometry().topLeft(), composited ? QPoint(7, 7) : QPoint(0, 0));
}

void TestLoginWidget::screenshots()
{
    // Remember without auto login: the picture shows a filled page, and no login starts that would
    // change the button.
    m_fixture.writeUserData(savedLogin("1", "0"));
    CLoginWidget *window = makeWindow();
    LoginControls c(window);
    LoginControls *ui = &c;
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("login_page")));

    QTest::mouseClick(ui->btnForgotPwd, Qt::LeftButton);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("login_reset_page")));
    // Filled after the link was clicked, since the link empties these fields, and after the
    // picture of the empty page was taken.
    ui->lineAccount_2->setText(QStringLiteral("2380000000"));
    ui->linePwd_2->setText(QStringLiteral("abc"));
    ui->lineVerifCode->setText(QStringLiteral("1234"));
    QVERIFY(!window->checkResetInput());
    // Shown by hand, so the picture has the password warning whether or not the check got as far
    // as the password.
    ui->labelWarnPwdUpdate->show();
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("login_reset_page_error")));

    QTest::mouseClick(ui->btnRegPage, Qt::LeftButton);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("login_register_page")));
    ui->lineAccount_3->setText(QStringLiteral("1380000000a"));
    ui->linePwd_3->setText(QStringLiteral("密码123456"));
    ui->lineVerifCode_2->setText(QStringLiteral("12"));
    QVERIFY(!window->checkRegisterInput());
    ui->labelWarnPwd1Reg->show();
    // Puts the button into a running countdown by hand. No request is sent and no timer runs, so
    // the seconds in the picture do not change from run to run.
    ui->btnGetRegVerifCode->setEnabled(false);
    ui->btnGetRegVerifCode->setText(QStringLiteral("发送成功(42s)"));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("login_register_page_error")));
}

ORV_TEST_CLASS(TestLoginWidget);
#include "tst_cloginwidget.moc"
