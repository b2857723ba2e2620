/*
 * Drives the login state through LoginCallback against an SDK filled with sample accounts, and
 * watches what comes out at its edges: switches, link states, notices, audio and team loading. An
 * SDK result is delivered by settle() and then posted once more to the event loop, so a test has
 * to run both before it looks at the phase. LoginManager, WindowsManager, the hooks and the host
 * callbacks are process-wide; init and cleanup reset them around each test. Phases move from Idle
 * through LoggingIn to LoggedIn, and to LoggingOut at the end.
 */
#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/callback/login/login_db.h>
#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <app/imhost/imsdk/server_conf.h>
#include <core/processobjects.h>
#include <platform/kitbase/logger.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <support/dvzsdkfixture.h>
#include <support/testregistry.h>

#include <QDir>
#include <QFile>
#include <QtTest>

using dvz_comp::LoginCallback;
using dvz_comp::LoginManager;
using dvz_comp::LoginPhase;
using orvtest::DvzSdkFixture;
using Switches = QMap<QString, QString>;

// QTest columns carry their values in a QVariant, so the phase must be a known metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(LoginPhase)

class TestLoginState : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void successfulLoginSetsUpTheUser();
    void loginLeavesTheFilesToTheUserAlone();
    void secondLoginWhileLoggingInStartsNothing();
    void accountIsFoldedToLowerCase();
    void failedFirstLoginIsReportedAndRetryable();
    void successAtAnEarlierStepChangesNothing();
    void logoutByTypeAndPhase_data();
    void logoutByTypeAndPhase();
    void reloginResults_data();
    void reloginResults();
    void plainQuitAfterFailedReloginDoesNotRestart();
    void disconnectThenAutomaticRelogin();
    void kickoutEndsTheImSide();
    void aSecondSessionFindsNothingOfTheFirst();

private:
    // Runs a login up to its final result, successful or not; callers check the phase themselves.
    void loginAs(const std::string &account);
    std::unique_ptr<DvzSdkFixture> m_sdk;
    // Mirrors the switches as the hook sets and removes them, so it shows the state left at the
    // end and not each single call.
    Switches m_switches;
    // Link states in the order reported to the host: in these tests 200 follows a successful
    // relogin, 0 a lost or ended link, and 1 a kick-out.
    QList<int> m_links;
    QList<bool> m_notices;
    int m_linkForms = 0;
    QStringList m_audioInits;
    int m_teamLoads = 0;
};

void TestLoginState::init()
{
    m_sdk = std::make_unique<DvzSdkFixture>();
    // The accounts must be in place before the first login. The seeding and the hooks come before
    // StartImSdk, so nothing the start triggers can miss them.
    QVERIFY(dvz::Test::Seed(DvzSdkFixture::sampleSeed()));
    LoginCallback::Reset();
    m_switches.clear();
    m_links.clear();
    m_notices.clear();
    m_linkForms = m_teamLoads = 0;
    m_audioInits.clear();
    auto &hooks = LoginCallback::Hooks();
    hooks.setSwitch = [this](const std::wstring &name, const std::wstring &value) {
        // An empty value takes the switch away instead of storing an empty one. That is how a test
        // can see a Restart recorded earlier being withdrawn.
        if (value.empty())
            m_switches.remove(QString::fromStdWString(name));
        else
            m_switches.insert(QString::fromStdWString(name), QString::fromStdWString(value));
    };
    hooks.showLinkForm = [this] { ++m_linkForms; };
    hooks.linkNotice = [this](bool link) { m_notices << link; };
    hooks.loadMyTeams = [this] { ++m_teamLoads; };
    hooks.initAudio = [this](const std::string &folder) {
        m_audioInits << QString::fromStdString(folder);
        return true;
    };
    dvz_ui::HostCallbacks::Get().linkState = [this](int state) { m_links << state; };
    // A logout in an earlier test leaves the window registry closing, and the tests expect
    // IsClosing() to turn true through their own action.
    dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
    dvz_comp::StartImSdk();
}

void TestLoginState::cleanup()
{
    // The hooks and the link state callback capture this test object, so they are replaced by
    // empty ones before the fixture goes.
    LoginCallback::Hooks() = dvz_comp::LoginHooks();
    dvz_ui::HostCallbacks::Get() = dvz_ui::HostCallbacks();
    LoginCallback::Reset();
    dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
    // The login opened a log in the user's folder below the data root; the logger lets go of it
    // before the fixture is released.
    kitbase::Logger::GetInstance()->SetLogFile(std::string());
    m_sdk.reset();
}

void TestLoginState::loginAs(const std::string &account)
{
    LoginCallback::DoLogin(account, "user-name-secret");
    // A failed QVERIFY here leaves only this helper; the calling test goes on with the login
    // unfinished.
    QVERIFY(m_sdk->settle());
    QCoreApplication::processEvents(); // the result is posted once more
}

void TestLoginState::successfulLoginSetsUpTheUser()
{
    loginAs("1001");
    LoginManager *manager = LoginManager::GetInstance();
    QCOMPARE(manager->GetPhase(), LoginPhase::LoggedIn);
    // The manager keeps the MD5 of the password, not the text that was typed in.
    QCOMPARE(manager->GetPassword(), dvz::Tool::GetMd5("user-name-secret"));
    const QString folder = m_sdk->dataRoot() + "/Darivaz/1001/";
    QVERIFY(QDir(folder + "image").exists());
    QVERIFY(QDir(folder + "audio").exists());
    // Audio is set up once, with the user's folder including the trailing slash.
    QCOMPARE(m_audioInits, QStringList({folder}));
    QCOMPARE(m_teamLoads, 1);
    // A first login that succeeds is not reported as a link state; only a failure or a later
    // change is.
    QVERIFY(m_links.isEmpty());
    // The app key of the build goes to the login; the secret never reaches the log.
    QCOMPARE(dvz::Test::Calls("dvz_client_login").first().toObject().value("app_key").toString(),
        QStringLiteral("b7e2f0a9153c8d4e6b0a2f7c9e1d3b58"));
    QFile log(folder + "log.txt");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Shows that the log really covers the login, so the two checks for absent secrets below do
    // not pass on an empty file.
    QVERIFY(text.contains("-----login end 200-----"));
    QVERIFY(!text.contains("user-name-secret"));
    // The hash must stay out of the log as well as the plain password.
    QVERIFY(!text.contains(QByteArray::fromStdString(manager->GetPassword())));
}

// The kit's folders, the chat log, its key and the login database are
// the user's alone after a login, also where an earlier run left them open
// to everybody.
void TestLoginState::loginLeavesTheFilesToTheUserAlone()
{
    const QString kit = m_sdk->dataRoot() + "/Darivaz";
    QVERIFY(QDir().mkpath(kit + "/1001"));
    // Qt's permission bits take one hex digit each for owner, user, group and others. 0x7755
    // therefore lets group and others read and enter the folder, which the login has to take back.
    QFile::setPermissions(kit, QFileDevice::Permissions(0x7755));
    loginAs("1001");
    QCOMPARE(LoginManager::GetInstance()->GetPhase(), LoginPhase::LoggedIn);
    // What constructing the login manager does on a process's first login.
    QVERIFY(dvz_comp::LoginDB::GetInstance()->Load());
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // A folder also needs the execute bit, or its owner could not enter it. In hex the folders
    // must end up as 0x7000 and the files as 0x6000.
    const QFileDevice::Permissions ownerFolder = owner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const struct
    {
        const char *path;
        QFileDevice::Permissions mode;
    } expected[] = {{"", ownerFolder}, {"/1001", ownerFolder}, {"/DVZ", ownerFolder},
        {"/1001/dvz_msglog.db", owner}, {"/dvz_user.key", owner}, {"/DVZ/app_login_data.db", owner}};
    for (const auto &entry : expected) {
        const QString path = kit + QLatin1String(entry.path);
        // A missing file would report no permissions at all, so existence is checked first to give
        // a clear message.
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // The "user" bits are the owner's as the running user sees them.
        const QFileDevice::Permissions mode = QFile::permissions(path)
            & (everyone & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));
        // Compared for equality, so a missing owner bit fails just like an extra one for group or
        // others. The message shows the mode in hex.
        QVERIFY2(mode == entry.mode, qPrintable(QStringLiteral("%1: %2").arg(path).arg(int(mode), 0, 16)));
    }
}

void TestLoginState::secondLoginWhileLoggingInStartsNothing()
{
    LoginCallback::DoLogin("1001", "a");
    // Comes before any result has been delivered, while the first login is still under way. It
    // must neither reach the SDK nor replace the account already noted.
    LoginCallback::DoLogin("1002", "b");
    QVERIFY(m_sdk->settle());
    QCoreApplication::processEvents();
    QCOMPARE(dvz::Test::Calls("dvz_client_login").size(), 1);
    QCOMPARE(LoginManager::GetInstance()->GetAccount(), std::string("1001"));
    LoginCallback::DoLogin("1002", "b"); // logged in: still nothing
    QCOMPARE(dvz::Test::Calls("dvz_client_login").size(), 1);
}

void TestLoginState::accountIsFoldedToLowerCase()
{
    dvz::Test::Seed({{"accounts", QJsonArray {QJsonObject {{"accid", "zhang.wei"}, {"name", "张伟"}}}}});
    loginAs("Zhang.WEI");
    LoginManager *manager = LoginManager::GetInstance();
    QCOMPARE(manager->GetAccount(), std::string("zhang.wei"));
    QCOMPARE(dvz::Test::Calls("dvz_client_login").first().toObject().value("account").toString(),
        QStringLiteral("zhang.wei"));
    // The comparison folds case as well, so a caller need not lower the account first.
    QVERIFY(manager->IsSelf("ZHANG.wei"));
    QVERIFY(!manager->IsSelf("zhang.wen"));
    QCOMPARE(manager->GetPhase(), LoginPhase::LoggedIn);
}

void TestLoginState::failedFirstLoginIsReportedAndRetryable()
{
    // This login fails: the phase falls back to Idle and the host hears link state 0. Idle is what
    // allows the next attempt; in LoggingIn it would be ignored, as
    // secondLoginWhileLoggingInStartsNothing shows.
    loginAs("4242");
    QCOMPARE(LoginManager::GetInstance()->GetPhase(), LoginPhase::Idle);
    QCOMPARE(m_links, QList<int>({0}));
    loginAs("1001");
    QCOMPARE(dvz::Test::Calls("dvz_client_login").size(), 2);
    QCOMPARE(LoginManager::GetInstance()->GetPhase(), LoginPhase::LoggedIn);
}

void TestLoginState::successAtAnEarlierStepChangesNothing()
{
    dvz::Test::SetNextResult("dvz_client_login", 408); // keep the real login from finishing
    LoginCallback::DoLogin("1001", "x");
    // Code 200 with step 2 is success at a step before the login itself, so the phase must stay at
    // LoggingIn. Checking the code alone would count the user as logged in too early.
    LoginCallback::OnLoginCallback({200, 2, {}});
    QCoreApplication::processEvents();
    QCOMPARE(LoginManager::GetInstance()->GetPhase(), LoginPhase::LoggingIn);
    // Lets the real login deliver its 408 while the fixture still exists.
    QVERIFY(m_sdk->settle());
}

void TestLoginState::logoutByTypeAndPhase_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("kickedFirst");
    QTest::addColumn<bool>("over");
    QTest::addColumn<int>("type");
    QTest::addColumn<Switches>("switches");
    QTest::addColumn<int>("serverLogouts");
    QTest::addColumn<QList<int>>("links");
    // ExitWhy carries the logout type as text, here 4, and Account the user to come back as.
    const Switches restart {{"Account", "1001"}, {"Restart", "true"}, {"ExitWhy", "4"}};
    // With nobody logged in no switches are recorded, but the host still hears that the link
    // ended.
    QTest::newRow("restart, never logged in")
        << false << false << true << 4 << Switches() << 0 << QList<int> {0};
    QTest::newRow("restart while logged in") << true << false << true << 4 << restart << 0 << QList<int> {0};
    // The only row that logs out at the server: a quit, type 3, while logged in. Restart and
    // kick-out leave it out.
    QTest::newRow("quit while logged in") << true << false << false << 3 << Switches() << 1 << QList<int> {0};
    QTest::newRow("quit, never logged in")
        << false << false << false << 3 << Switches() << 0 << QList<int> {0};
    // The host hears 1 instead of 0, and ExitWhy is recorded without Restart, so a kicked-out user
    // is not brought back automatically.
    QTest::newRow("kicked out") << true << false << true << 2
                                << Switches {{"Account", "1001"}, {"ExitWhy", "2"}} << 0 << QList<int> {1};
    // Two logouts in a row: the kick-out reports 1, and the restart reports nothing more but still
    // changes the switches, turning ExitWhy from 2 to 4 and adding Restart.
    QTest::newRow("restart after a kick-out") << true << true << true << 4 << restart << 0 << QList<int> {1};
}

void TestLoginState::logoutByTypeAndPhase()
{
    QFETCH(bool, loggedIn);
    QFETCH(bool, kickedFirst);
    QFETCH(bool, over);
    QFETCH(int, type);
    QFETCH(Switches, switches);
    QFETCH(int, serverLogouts);
    QFETCH(QList<int>, links);
    if (loggedIn)
        loginAs("1001");
    // Type 2 is the kick-out, called directly here in place of an SDK event.
    if (kickedFirst)
        LoginCallback::DoLogout(true, 2);
    LoginCallback::DoLogout(over, type);
    QVERIFY(m_sdk->settle());
    QCOMPARE(m_switches, switches);
    const QJsonArray logouts = dvz::Test::Calls("dvz_client_logout");
    QCOMPARE(logouts.size(), serverLogouts);
    if (serverLogouts)
        QCOMPARE(logouts.first().toObject().value("type").toInt(), type);
    QCOMPARE(m_links, links);
    QVERIFY(dvz_comp::WindowsManager::GetInstance()->IsClosing());
    // Each combination ends in LoggingOut, even when nobody was logged in.
    QCOMPARE(LoginManager::GetInstance()->GetPhase(), LoginPhase::LoggingOut);
}

void TestLoginState::reloginResults_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<LoginPhase>("phase");
    QTest::addColumn<bool>("linkActive");
    QTest::addColumn<int>("linkForms");
    QTest::addColumn<QList<int>>("links");
    QTest::addColumn<Switches>("switches");
    QTest::addColumn<int>("serverLogouts");
    QTest::newRow("200") << 200 << LoginPhase::LoggedIn << true << 0 << QList<int> {200} << Switches() << 0;
    // 408 and 415 are treated as a connection that can be tried again: back to Idle, link
    // inactive, link form shown, and no logout or switch.
    QTest::newRow("408") << 408 << LoginPhase::Idle << false << 1 << QList<int>() << Switches() << 0;
    QTest::newRow("415") << 415 << LoginPhase::Idle << false << 1 << QList<int>() << Switches() << 0;
    // A code without a case of its own ends the session and asks for a restart, with the code
    // itself as ExitWhy. The link flag stays true, since only the retry path clears it.
    QTest::newRow("other") << 417 << LoginPhase::LoggingOut << true << 0 << QList<int> {0}
                           << Switches {{"Account", "1001"}, {"Restart", "true"}, {"ExitWhy", "417"}} << 0;
}

void TestLoginState::reloginResults()
{
    QFETCH(int, code);
    QFETCH(LoginPhase, phase);
    QFETCH(bool, linkActive);
    QFETCH(int, linkForms);
    QFETCH(QList<int>, links);
    QFETCH(Switches, switches);
    QFETCH(int, serverLogouts);
    loginAs("1001");
    // Set after the login, so that the first login succeeds and only the relogin gets this code.
    dvz::Test::SetNextResult("dvz_client_relogin", code);
    LoginCallback::StartReLogin();
    // The phase changes within the call, before any result arrives.
    QCOMPARE(LoginManager::GetInstance()->GetPhase(), LoginPhase::LoggingIn);
    QVERIFY(m_sdk->settle());
    QCoreApplication::processEvents();
    // Handling the posted result may call the SDK again, for example to log out. Settling once
    // more makes the count of server logouts final.
    QVERIFY(m_sdk->settle());
    QCOMPARE(LoginManager::GetInstance()->GetPhase(), phase);
    QCOMPARE(LoginManager::GetInstance()->IsLinkActive(), linkActive);
    QCOMPARE(m_linkForms, linkForms);
    QCOMPARE(m_links, links);
    QCOMPARE(m_switches, switches);
    QCOMPARE(dvz::Test::Calls("dvz_client_logout").size(), serverLogouts);
    if (code == 408)
        QCOMPARE(m_notices, QList<bool>({false}));
}

void TestLoginState::plainQuitAfterFailedReloginDoesNotRestart()
{
    loginAs("1001");
    // The result arrives without StartReLogin, as after the SDK's own attempt. Code 500 takes the
    // path of the row "other" in reloginResults, so Restart is recorded.
    dvz::Test::Inject("relogin_result", {{"code", 500}});
    QVERIFY(m_sdk->settle());
    QCoreApplication::processEvents();
    QVERIFY(m_switches.contains("Restart"));
    // The session is already ending at this point, yet the quit must still withdraw the recorded
    // Restart, or the program would come back after the user left it.
    LoginCallback::DoLogout(false, 3);
    QVERIFY(!m_switches.contains("Restart"));
    // A restart the user asks for afterwards is still recorded.
    LoginCallback::DoLogout(true, 4);
    QCOMPARE(m_switches.value("Restart"), QStringLiteral("true"));
    QCOMPARE(m_switches.value("ExitWhy"), QStringLiteral("4"));
}

void TestLoginState::disconnectThenAutomaticRelogin()
{
    loginAs("1001");
    dvz::Test::Inject("disconnect");
    QVERIFY(m_sdk->settle());
    // A disconnect tells the host 0 but leaves the link flag alone, because the SDK may still
    // reconnect by itself.
    QVERIFY(LoginManager::GetInstance()->IsLinkActive());
    dvz::Test::Inject("relogin_result", {{"code", 200}});
    QVERIFY(m_sdk->settle());
    QCoreApplication::processEvents();
    // 0 comes from the disconnect and 200 from the relogin, each reported once.
    QCOMPARE(m_links, QList<int>({0, 200}));
    QVERIFY(LoginManager::GetInstance()->IsLinkActive());
    QCOMPARE(LoginManager::GetInstance()->GetPhase(), LoginPhase::LoggedIn);
}

void TestLoginState::kickoutEndsTheImSide()
{
    loginAs("1001");
    // Through the SDK event the outcome equals the row "kicked out" of logoutByTypeAndPhase: link
    // state 1, a closing window registry, and ExitWhy 2 without Restart.
    dvz::Test::Inject("kickout", {{"client_type", 4}, {"reason", 1}});
    QVERIFY(m_sdk->settle());
    QCOMPARE(m_links, QList<int>({1}));
    QVERIFY(dvz_comp::WindowsManager::GetInstance()->IsClosing());
    QCOMPARE(m_switches, Switches({{"Account", "1001"}, {"ExitWhy", "2"}}));
}

ORV_TEST_CLASS(TestLoginState);
// Two sessions in one process: once the process-wide objects are put back,
// the second finds neither the first one's login nor its closed window
// registry, and logs in as another account.
void TestLoginState::aSecondSessionFindsNothingOfTheFirst()
{
    loginAs("1001");
    LoginManager *manager = LoginManager::GetInstance();
    // Moves the flag away from its initial value; otherwise the check after the reset would pass
    // without any reset.
    manager->SetLinkActive(false);
    dvz_comp::WindowsManager::GetInstance()->DestroyWindows();
    const QStringList joined = processobjects::names();
    // Each of these objects must have joined the registry by now, since resetAll can only put back
    // what it knows.
    for (const char *name : {"LoginManager", "LoginDB", "WindowsManager"})
        QVERIFY2(joined.contains(QLatin1String(name)), name);
    processobjects::resetAll();
    // The object is reset in place and not replaced, so pointers obtained earlier stay valid.
    QCOMPARE(LoginManager::GetInstance(), manager);
    QCOMPARE(manager->GetPhase(), LoginPhase::Idle);
    QVERIFY(manager->GetAccount().empty());
    QVERIFY(manager->GetPassword().empty());
    QVERIFY(manager->IsLinkActive());
    QVERIFY(!dvz_comp::WindowsManager::GetInstance()->IsClosing());
    // The second session follows the order of init: the SDK is shut down, seeded anew and then
    // started, before another account logs in.
    dvz_comp::ShutdownImSdk();
    QVERIFY(dvz::Test::Seed(DvzSdkFixture::sampleSeed()));
    dvz_comp::StartImSdk();
    loginAs("1002");
    QCOMPARE(manager->GetAccount(), std::string("1002"));
    QCOMPARE(manager->GetPhase(), LoginPhase::LoggedIn);
}

#include "tst_loginstate.moc"
