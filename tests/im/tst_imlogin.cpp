// The IM login's neighbours: the version file read at login, the login
// facade's link reports, the notify centre that carries the link state, the
// @-me test of team messages and the reconnect window that follows the link.
#include "imservicefixture.h"

#include <app/imhost/callback/login/app_version.h>
#include <app/imhost/callback/login/login_controller.h>
#include <app/imhost/callback/login/login_manager.h>
#include <im/gui/main/link_form.h>
#include <im/module/session/notify_center.h>
#include <platform/ui/control.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using dvz_comp::LinkForm;
using dvz_comp::NotifyCenter;
using imtest::ImServiceFixture;

namespace {
// Clicks the middle of a named control with real mouse events. A QVERIFY that fails in here marks
// the test as failed but returns from this helper alone, so the calling test goes on.
void click(ui::Window *window, const char16_t *name)
{
    ui::Control *control = window->FindControl(name);
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

// Looks the window up without creating one. The result is null when no reconnect window is open,
// which the tests use as their check that it is absent.
LinkForm *openLinkForm()
{
    ui::Window *window
        = dvz_comp::WindowsManager::GetInstance()->GetWindow(LinkForm::kClassName, LinkForm::kClassName);
    return dynamic_cast<LinkForm *>(window);
}
} // namespace

// There is no shared fixture: the tests that need the service create an ImServiceFixture on their
// own stack, so it ends with the test.
class TestImLogin : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void versionFile_data();
    void versionFile();
    void loginFacadeReportsTheLink();
    void notifyCentreRegistrations();
    void atMe_data();
    void atMe();
    void lostLinkOpensTheReconnectWindow();
    void reconnectWindowFollowsTheLink();
    void linkUpTwiceClosesOnce();
    void reconnectButtonLogsInAgain();
};

void TestImLogin::cleanup()
{
    // The delay is static and would carry over into the next test. Restoring it here, to two
    // seconds, also works when a test stops at a failed check.
    LinkForm::SetCloseDelayForTesting(2000000);
}

// In the failing rows -1 and "keep" are the values the test presets, so they state that a failed
// read leaves both outputs alone.
void TestImLogin::versionFile_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("flag");
    QTest::newRow("plain") << QByteArray(R"(<app><ver version="3" version_flag="正式版"/></app>)") << true
                           << 3 << "正式版";
    // The number is taken from the leading digits: "12abc" gives 12. Leading blanks and a plus
    // sign are accepted as well, and an empty attribute counts as 0 and still as a successful
    // read.
    QTest::newRow("digits then letters")
        << QByteArray(R"(<a><b version="12abc" version_flag=""/></a>)") << true << 12 << "";
    // No version_flag is given here. The expected flag is empty and not "keep", so a successful
    // read overwrites the flag even if the attribute is missing.
    QTest::newRow("blanks and sign") << QByteArray(R"(<a><b version="  +7"/></a>)") << true << 7 << "";
    QTest::newRow("empty version") << QByteArray(R"(<a><b version=""/></a>)") << true << 0 << "";
    // Neither the element names nor the order of the attributes matter; the version sits on a
    // child of the root.
    QTest::newRow("names are free") << QByteArray(R"(<x><y version_flag="beta" version="41"/><z/></x>)")
                                    << true << 41 << "beta";
    // The root element itself is not searched, so a version there counts as not found.
    QTest::newRow("version on the root only") << QByteArray(R"(<a version="5"/>)") << false << -1 << "keep";
    QTest::newRow("not XML") << QByteArray("MZ\x90\x00binary") << false << -1 << "keep";
    // The version comes before the fault in the document. It must still be dropped: values are
    // handed out once the whole file has parsed.
    QTest::newRow("broken after the element")
        << QByteArray(R"(<a><b version="5"/><c></a>)") << false << -1 << "keep";
    QTest::newRow("missing file") << QByteArray() << false << -1 << "keep";
}

void TestImLogin::versionFile()
{
    QFETCH(QByteArray, xml);
    QTemporaryDir dir;
    const QString path = dir.filePath("app_ver.dll");
    // The null array of the last row means that no file is created at all, which differs from an
    // empty file.
    if (!xml.isNull()) {
        // The file object ends with this block, which closes it and flushes the bytes before the
        // reader opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }
    // Preset values that no successful row expects, so an untouched output can be told from a
    // written one.
    int32_t version = -1;
    std::u16string flag = u"keep";
    QTEST(dvz_comp::ReadAppVersionFile(path, version, flag), "read");
    QTEST(int(version), "version");
    QTEST(QString::fromStdU16String(flag), "flag");
}

void TestImLogin::loginFacadeReportsTheLink()
{
    ImServiceFixture im;
    QList<int> links;
    // A lost link before the host listens is not remembered.
    QVERIFY(dvz::Test::Inject("disconnect", QJsonObject()));
    // Delivers the first disconnect while no callback is set. Without this the event would still
    // be queued and reach the callback registered next.
    QVERIFY(im.settle());
    dvz_ui::LoginController::GetInstance()->SetLinkStateCallback([&links](int code) { links << code; });
    QVERIFY(links.isEmpty());
    QVERIFY(dvz::Test::Inject("disconnect", QJsonObject()));
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 200}}));
    QVERIFY(im.settle());
    // A lost link is reported as 0, a re-login with the code it returned, here 200, in the order
    // of the events.
    QCOMPARE(links, QList<int>({0, 200}));
    // A kick-out ends in a log-out that reports 1, not 0.
    links.clear();
    QVERIFY(dvz::Test::Inject("kickout", QJsonObject {{"client_type", 4}, {"reason", 2}}));
    QVERIFY(im.settle());
    // Exactly one report is expected: the kick-out must not add a 0 for the lost link next to the
    // 1 of the log-out.
    QCOMPARE(links, QList<int>({1}));
}

// Follows two listeners of the same notice through unregistering and through the end of the centre
// itself. Each listener writes to a list of its own, so a call too many or too few shows up.
void TestImLogin::notifyCentreRegistrations()
{
    NotifyCenter *centre = NotifyCenter::GetInstance();
    QList<bool> first;
    QList<bool> second;
    // Registering returns a function that takes this one listener off again. The caller keeps it
    // and may run it more than once.
    auto unregisterFirst = centre->RegNotify(
        dvz_comp::kNotifyLink, [&first](const Json::Value &data) { first << data["link"].asBool(); });
    auto unregisterSecond = centre->RegNotify(
        dvz_comp::kNotifyLink, [&second](const Json::Value &data) { second << data["link"].asBool(); });
    centre->Notify(7, Json::Value(Json::objectValue)); // nobody listens: nothing happens
    centre->NotifyLink(false);
    unregisterFirst();
    unregisterFirst(); // a second run does nothing
    // The first listener is gone by now, so just the second list grows.
    centre->NotifyLink(true);
    QCOMPARE(first, QList<bool>({false}));
    QCOMPARE(second, QList<bool>({false, true}));
    NotifyCenter::DestroyInstance();
    unregisterSecond(); // the centre is gone: nothing to do, no crash
    // GetInstance() builds a new centre after the old one was destroyed. The registrations went
    // with the old one, so the second list must not change.
    NotifyCenter::GetInstance()->NotifyLink(true);
    QCOMPARE(second, QList<bool>({false, true}));
    NotifyCenter::DestroyInstance();
}

// Account 1001 is the user's own. An empty list together with a forced push addresses the whole
// team; a filled list has to contain 1001. Messages sent by 1001 and messages of type 1 do not
// count.
void TestImLogin::atMe_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("forcePush");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("atMe");
    QTest::newRow("whole team") << 0 << "1002" << true << QStringList() << true;
    QTest::newRow("whole team, sent by me elsewhere") << 0 << "1001" << true << QStringList() << false;
    QTest::newRow("named among others") << 0 << "1002" << true << QStringList({"1003", "1001"}) << true;
    QTest::newRow("others only") << 0 << "1002" << true << QStringList({"1003"}) << false;
    // Being named is not enough: without the forced push the list is ignored.
    QTest::newRow("no forced push") << 0 << "1002" << false << QStringList({"1001"}) << false;
    QTest::newRow("picture") << 1 << "1002" << true << QStringList() << false;
}

void TestImLogin::atMe()
{
    QFETCH(int, type);
    QFETCH(QString, from);
    QFETCH(bool, forcePush);
    QFETCH(QStringList, list);
    // The message does not say which account is the user's own, so the fixture has to exist before
    // IsAtMe is asked.
    ImServiceFixture im;
    dvz::IMMessage msg;
    msg.session_type = dvz::kDVZSessionTypeTeam;
    msg.receiver_accid = "9001";
    msg.type = type;
    msg.sender_accid = from.toStdString();
    msg.msg_setting.is_force_push = forcePush;
    for (const QString &account : list)
        msg.msg_setting.force_push_ids_list.push_back(account.toStdString());
    QTEST(dvz_comp::IsAtMe(msg), "atMe");
}

void TestImLogin::lostLinkOpensTheReconnectWindow()
{
    ImServiceFixture im;
    QVERIFY(dvz::Test::Inject("disconnect", QJsonObject()));
    QVERIFY(im.settle());
    QVERIFY(!openLinkForm()); // the SDK tries to log in again first
    // The failed re-login is what opens the window, not the lost link before it.
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 415}}));
    QVERIFY(im.settle());
    LinkForm *form = openLinkForm();
    QVERIFY(form);
    QCOMPARE(form->GetShownPage(), int(LinkForm::kTipPage));
    QVERIFY(!dvz_comp::LoginManager::GetInstance()->IsLinkActive());
    // Bottom right of the work area; a second call raises the same window.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame geometry includes the title bar and borders, so the whole window, not just its
    // content, has to end at the corner.
    QCOMPARE(form->GetHWND()->frameGeometry().bottomRight(), area.bottomRight());
    // Moving the window to the opposite corner first makes the next check meaningful:
    // ShowLinkForm() must return the same form and also put it back in its place.
    form->GetHWND()->move(area.topLeft());
    QCOMPARE(dvz_comp::ShowLinkForm(), form);
    QCOMPARE(form->GetHWND()->frameGeometry().bottomRight(), area.bottomRight());
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_link_form")));
}

void TestImLogin::reconnectWindowFollowsTheLink()
{
    ImServiceFixture im;
    LinkForm *form = dvz_comp::ShowLinkForm();
    QVERIFY(form);
    // The form closes itself later in this test. The QPointer turns null when the widget is
    // deleted, so the end can be seen without touching a dead form.
    QPointer<QWidget> window = form->GetHWND();
    // Up, then down again before the close (2 s) ran: the window stays on page 0.
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 200}}));
    // Both results are queued before settle(), so the link goes down again while the close from
    // the first one is still waiting for its two seconds.
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 408}}));
    QVERIFY(im.settle());
    QVERIFY(window);
    QCOMPARE(form->GetShownPage(), int(LinkForm::kTipPage));
    // Up for good: page 2, then the window closes itself.
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 200}}));
    QVERIFY(im.settle());
    QCOMPARE(form->GetShownPage(), int(LinkForm::kSuccessPage));
    // The close already waiting was set up with the longer delay. The new delay takes effect
    // through the next NotifyLink(true), which requests a close without waiting.
    LinkForm::SetCloseDelayForTesting(0);
    dvz_comp::NotifyCenter::GetInstance()->NotifyLink(true);
    QTRY_VERIFY(!window);
    QVERIFY(!openLinkForm());
}

void TestImLogin::linkUpTwiceClosesOnce()
{
    ImServiceFixture im;
    LinkForm::SetCloseDelayForTesting(0);
    QPointer<QWidget> window = dvz_comp::ShowLinkForm()->GetHWND();
    // Both notices arrive before the event loop runs, so two closes are pending for a single
    // window.
    dvz_comp::NotifyCenter::GetInstance()->NotifyLink(true);
    dvz_comp::NotifyCenter::GetInstance()->NotifyLink(true);
    // The first close deletes the widget, and the second must then cope with a window that no
    // longer exists.
    QTRY_VERIFY(!window);
    QVERIFY(im.settle()); // the second close finds nothing
}

void TestImLogin::reconnectButtonLogsInAgain()
{
    ImServiceFixture im;
    LinkForm *form = dvz_comp::ShowLinkForm();
    QVERIFY(form);
    // The call log may already hold re-logins, so the test compares against the count from before
    // the click.
    const int relogins = dvz::Test::Calls("dvz_client_relogin").size();
    click(form, u"btn_relink");
    // Read before settle(): the click itself switches the page and sends the request, without
    // waiting for an answer.
    QCOMPARE(form->GetShownPage(), int(LinkForm::kConnectingPage));
    QCOMPARE(dvz::Test::Calls("dvz_client_relogin").size(), relogins + 1);
    QVERIFY(im.settle());
    // The stand-in's re-login succeeds: the window confirms it.
    QCOMPARE(form->GetShownPage(), int(LinkForm::kSuccessPage));
}

ORV_TEST_CLASS(TestImLogin);
#include "tst_imlogin.moc"
