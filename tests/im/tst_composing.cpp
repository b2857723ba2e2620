// Composing in a chat window against the IM stand-in: the voice panel
// (devices, start results, the clock, stray and cancelled stops, a finished
// recording sent), the send button's order, the file picker with the host's
// check, the emoji picker's place, and screen capture with the per-account
// choice to minimise the main window.
#include "imfixture.h"
#include "windowprobe.h"

#include <app/imhost/callback/login/login_db.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <im/callback/audio/audio_manager.h>
#include <im/callback/session/talk_callback.h>
#include <im/capture/capture_launcher.h>
#include <im/capture/capture_window.h>
#include <im/gui/emoji/emoji_form.h>
#include <im/gui/session/audio_capture_view.h>
#include <im/gui/session/rich_content.h>
#include <im/gui/session/session_form.h>
#include <im/module/service/im_services.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <support/screenshots.h>
#include <support/selvanescript.h>
#include <support/testregistry.h>

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace imtest;
using dvz_comp::AudioCaptureView;
using dvz_comp::SessionForm;

namespace {

// Tries the composing tools of a chat in two settings: a bare AudioCaptureView from panel(), whose
// callback fills m_results, and a whole SessionForm from open(), whose sent messages are read back
// from the recorded SDK calls. A test acts, calls settle() so that pending SDK results arrive, and
// then checks. A result set with AudioSetNextResult() must be in place before the call it answers.
// Audio ids, host callbacks and the file dialog hook outlive a single test, so init() and
// cleanup() put them back around each run.
struct Result
{
    // Just a default: the callback in panel() fills all six fields for each result it records.
    int code = -1;
    std::string sid, path, ext;
    int size = 0, duration = 0;
};

// Reads the record anew at each call. Tests take its size before they act and compare with that,
// so earlier sends do not matter.
QJsonArray sends()
{
    return dvz::Test::Calls("dvz_talk_send_msg");
}

} // namespace

// A slot with a _data partner runs once per row, with init() and cleanup() around each row, so
// m_results and m_hostWindow start empty there too.
class TestComposing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void voicePanelTellsDevicesAndStartResults_data();
    void voicePanelTellsDevicesAndStartResults();
    void clockCountsMinutesBeyondAnHour_data();
    void clockCountsMinutesBeyondAnHour();
    void onlyThisCapturesStopCounts_data();
    void onlyThisCapturesStopCounts();
    void cancelWithoutRecordingReportsAtOnce();
    void startWhileAVoicePlaysStartsNothing();
    void shownPanelIsNotResetAgain();
    void finishedRecordingIsSentAndTheToggleLetsGo();
    void sendTakesTheBoxInOrder();
    void pickedPathsMeetTheHostsCheck_data();
    void pickedPathsMeetTheHostsCheck();
    void emojiPickerOpensAboveTheFaceButton();
    void captureStepsTheMainWindowAsideByChoice_data();
    void captureStepsTheMainWindowAsideByChoice();
    void endedCaptureHandsTheKeyboardBackToTheInput_data();
    void endedCaptureHandsTheKeyboardBackToTheInput();
    void clipMenuOffersTheOtherChoice();
    void voicePanelScreenshot();

private:
    // cleanup() closes only the chat with 1002, so a test that opens another session has to close
    // it itself.
    SessionForm *open(const std::string &session = "1002", int type = 0);
    // A panel on its own, its results recorded.
    std::unique_ptr<AudioCaptureView> panel(const std::string &sid = "1002");
    // On failure QVERIFY marks the test as failed but returns only from this helper; the caller
    // goes on to its next line.
    void settle() { QVERIFY(m_im->sdk().settle()); }
    std::unique_ptr<ImFixture> m_im;
    // Filled by the callback of a view from panel(). A chat window's own panel does not write
    // here.
    QList<Result> m_results;
    // The arguments of the restoreMainWindow calls in their order: 0 when the main window steps
    // aside, 1 when it comes back.
    QList<int> m_hostWindow;
};

void TestComposing::initTestCase()
{
    dvz_comp::InstallImServices();
}

void TestComposing::init()
{
    m_im = std::make_unique<ImFixture>();
    dvz_comp::TalkCallback::Install();
    QVERIFY(m_im->login("1001"));
    dvz::Test::Seed(
        QJsonObject {{"peers", QJsonArray {QJsonObject {{"accid", "1002"}, {"replies", false}}}}});
    // The audio manager is one object for the whole process, so ids of captures and plays left by
    // an earlier test are dropped here.
    dvz_comp::AudioManager::GetInstance()->ClearCaptureIds();
    dvz_comp::AudioManager::GetInstance()->ClearPlayIds();
    m_results.clear();
    m_hostWindow.clear();
    // The capture choice lives in the login database, here one of the test's own.
    QVERIFY(
        dvz_comp::LoginDB::GetInstance()->LoadFrom((m_im->dataRoot() + "/app_login_data.db").toStdString()));
    // The lambda holds this object, and cleanup() takes it out again by resetting the callbacks.
    dvz_ui::HostCallbacks::Get().restoreMainWindow = [this](int restore) { m_hostWindow << restore; };
}

void TestComposing::cleanup()
{
    // The hook goes first, so that a dialog opened from here on is not answered by an old script.
    SelvaneSetDialogHook(nullptr);
    closeBoxes();
    // Drops all host callbacks at once. The file check of pickedPathsMeetTheHostsCheck() refers to
    // a local list of that test, which is gone by now, so it must not stay installed while the
    // window closes.
    dvz_ui::HostCallbacks::Get() = dvz_ui::HostCallbacks();
    if (SessionForm *form = dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"))
        form->Close(1);
    // The window has to be gone before the session helper and the fixture are reset below.
    QTRY_VERIFY(!dvz_comp::SessionManager::GetInstance()->FindSessionBox("1002"));
    dvz_comp::CSessionWindowHelper::Reset();
    m_im.reset();
}

SessionForm *TestComposing::open(const std::string &session, int type)
{
    // May return null, which callers check themselves: QVERIFY cannot be used in a function that
    // returns a value.
    SessionForm *form = dvz_comp::SessionManager::GetInstance()->OpenSessionBox(session, type);
    if (form)
        m_im->sdk().settle();
    return form;
}

std::unique_ptr<AudioCaptureView> TestComposing::panel(const std::string &sid)
{
    // The caller owns the view, which dies at the end of the test and so before cleanup() resets
    // the fixture.
    auto view = std::make_unique<AudioCaptureView>();
    view->InitControl(sid,
        [this](int code, const std::string &s, const std::string &path, const std::string &ext, int size,
            int duration) {
            m_results << Result {code, s, path, ext, size, duration};
        });
    return view;
}

void TestComposing::voicePanelTellsDevicesAndStartResults_data()
{
    // "devices" is the answer to the device search and "start" the answer to the start of a
    // capture. A start of 0 means that the button is not clicked at all, so the row describes the
    // panel as it was shown.
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("clockShown");
    QTest::newRow("a microphone") << 200 << 0 << "单击录制按钮即可录音" << true << true;
    QTest::newRow("no device") << 404 << 0 << "未发现录音设备！" << false << false;
    QTest::newRow("101") << 200 << 101 << "录制设备初始化失败！" << false << true;
    QTest::newRow("102") << 200 << 102 << "正在播放中，无法录制！" << false << true;
    QTest::newRow("103") << 200 << 103 << "设备正在录制中！" << false << true;
    QTest::newRow("104") << 200 << 104 << "采集设备初始化失败！" << false << true;
    // A code without a text of its own leaves the hint as it is, but the buttons are disabled as
    // for the known codes.
    QTest::newRow("other code keeps the hint") << 200 << 500 << "单击录制按钮即可录音" << false << true;
}

void TestComposing::voicePanelTellsDevicesAndStartResults()
{
    QFETCH(int, devices);
    QFETCH(int, start);
    QFETCH(QString, tip);
    QFETCH(bool, ready);
    QFETCH(bool, clockShown);
    auto view = panel();
    // Has to come before ShowControl(), which makes the panel look for devices.
    dvz::Test::AudioSetNextResult("dvz_audio_enum_capture_device", devices);
    view->ShowControl();
    settle();
    if (start) {
        // Set after the device search and before the click, so that it answers this start.
        dvz::Test::AudioSetNextResult("dvz_audio_start_capture", start);
        view->GetStartButton()->FireEvent(ui::kEventClick);
        settle();
        QCOMPARE(QString::fromStdU16String(view->GetTimeText()), QStringLiteral("[00:00]"));
        // A failed start must leave the manager free, or it would count as capturing for later
        // starts.
        QVERIFY(!dvz_comp::AudioManager::GetInstance()->IsCapturing());
    }
    QCOMPARE(QString::fromStdU16String(view->GetTipText()), tip);
    QCOMPARE(view->GetStartButton()->IsEnabled(), ready);
    QCOMPARE(view->GetSendButton()->IsEnabled(), ready);
    QCOMPARE(view->GetTimeLabel()->IsVisible(), clockShown);
    // A failed start neither runs the clock nor calls the result callback; the user is told by the
    // tip alone.
    QVERIFY(!view->IsTicking());
    QVERIFY(m_results.isEmpty());
}

void TestComposing::clockCountsMinutesBeyondAnHour_data()
{
    // Minutes are not carried into hours: 3599 is 59 * 60 + 59 and gives [59:59], while 6000 / 60
    // = 100 gives three digits of minutes.
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("clock");
    QTest::newRow("one second") << 1 << "[00:01]";
    QTest::newRow("a minute and a second") << 61 << "[01:01]";
    QTest::newRow("just under an hour") << 3599 << "[59:59]";
    QTest::newRow("a hundred minutes") << 6000 << "[100:00]";
}

void TestComposing::clockCountsMinutesBeyondAnHour()
{
    QFETCH(int, seconds);
    QFETCH(QString, clock);
    auto view = panel();
    view->ShowControl();
    settle();
    view->GetStartButton()->FireEvent(ui::kEventClick);
    settle();
    // The clock runs only once the start has succeeded, which is why the click is settled first.
    QVERIFY(view->IsTicking());
    QCOMPARE(QString::fromStdU16String(view->GetTipText()), QStringLiteral("正在录音，单击发送即可发出语音"));
    QVERIFY(!view->GetStartButton()->IsVisible());
    QVERIFY(view->GetSendButton()->IsVisible());
    // One Tick() is one second on the clock. Calling it directly covers 6000 seconds without
    // waiting for them.
    for (int i = 0; i < seconds; ++i)
        view->Tick();
    QCOMPARE(QString::fromStdU16String(view->GetTimeText()), clock);
    // Ends the real capture, so that the manager is not left recording when the view goes.
    QVERIFY(dvz_comp::AudioManager::GetInstance()->StopCapture("1002"));
    settle();
}

void TestComposing::onlyThisCapturesStopCounts_data()
{
    // An expected -1 means that the stop is ignored. Both the chat and the file have to match the
    // running capture; the second and third rows each break one of them.
    QTest::addColumn<QString>("sid");
    QTest::addColumn<bool>("currentFile");
    QTest::addColumn<int>("expected");
    QTest::newRow("this capture") << "1002" << true << 200;
    QTest::newRow("another chat") << "9001" << true << -1;
    QTest::newRow("an older capture") << "1002" << false << -1;
}

void TestComposing::onlyThisCapturesStopCounts()
{
    QFETCH(QString, sid);
    QFETCH(bool, currentFile);
    QFETCH(int, expected);
    auto view = panel();
    view->ShowControl();
    settle();
    view->GetStartButton()->FireEvent(ui::kEventClick);
    settle();
    const std::string file = currentFile ? view->GetFileId() : std::string("older-file");
    // Hands the view a stop result directly, as if the SDK had reported it, with the chat and file
    // of the row.
    view->OnStopCaptureResult(200, sid.toStdString(), file, "/tmp/x.amr", ".amr", 1600, 1000);
    // An ignored stop records nothing and leaves the panel open and ticking. A matching one is
    // passed on once with its code, hides the panel and stops the clock.
    QCOMPARE(m_results.size(), expected < 0 ? 0 : 1);
    QCOMPARE(view->IsVisible(), expected < 0);
    QCOMPARE(view->IsTicking(), expected < 0);
    if (expected >= 0)
        QCOMPARE(m_results.first().code, expected);
    // The result above was made up, so the real capture still runs. It is stopped and settled
    // here, while the view is still alive.
    dvz_comp::AudioManager::GetInstance()->StopCapture("1002");
    settle();
}

void TestComposing::cancelWithoutRecordingReportsAtOnce()
{
    auto view = panel();
    view->ShowControl();
    settle();
    // No settle() follows: with no capture to stop, the report has to come within the click
    // itself, with no path, no size and no duration.
    view->FindSubControl(u"btn_calcel_capture")->FireEvent(ui::kEventClick);
    QCOMPARE(m_results.size(), 1);
    QCOMPARE(m_results.first().code, AudioCaptureView::kCancelled);
    QCOMPARE(m_results.first().sid, std::string("1002"));
    QVERIFY(m_results.first().path.empty() && m_results.first().ext.empty());
    QCOMPARE(m_results.first().size + m_results.first().duration, 0);
    QVERIFY(!view->IsVisible());
    // A cancel while recording ends through the stop: the file comes, marked cancelled.
    m_results.clear();
    view->ShowControl();
    settle();
    view->GetStartButton()->FireEvent(ui::kEventClick);
    settle();
    view->FindSubControl(u"btn_calcel_capture")->FireEvent(ui::kEventClick);
    // Here the report waits for the stop to come back, so it must be settled before it is read.
    settle();
    QCOMPARE(m_results.size(), 1);
    QCOMPARE(m_results.first().code, AudioCaptureView::kCancelled);
    QVERIFY(!m_results.first().path.empty());
    QVERIFY(!view->IsTicking());
}

void TestComposing::startWhileAVoicePlaysStartsNothing()
{
    QTemporaryDir dir;
    QFile voice(dir.filePath("v.amr"));
    QVERIFY(voice.open(QIODevice::WriteOnly));
    // Starts with the AMR file header so that the file is taken for a voice; the rest is filler.
    voice.write(QByteArray("#!AMR\n") + QByteArray(3200, '<'));
    voice.close();
    auto view = panel();
    view->ShowControl();
    settle();
    // With a play time of 0 the voice ends by itself in the settle() at the end of the test. Until
    // then it counts as playing.
    dvz::Test::AudioSetPlayMs(0);
    auto *audio = dvz_comp::AudioManager::GetInstance();
    QVERIFY(audio->PlayAudio(voice.fileName().toStdString(), "1002", "v1", 1));
    QVERIFY(audio->IsPlaying());
    view->GetStartButton()->FireEvent(ui::kEventClick);
    // Read without settle(): the panel refuses at once. The text also differs from the one for
    // start result 102, which comes back from the SDK.
    QCOMPARE(QString::fromStdU16String(view->GetTipText()), QStringLiteral("设备正在播放语音中！"));
    QVERIFY(!view->GetStartButton()->IsEnabled());
    QVERIFY(!audio->IsCapturing());
    settle();
    QVERIFY(!audio->IsPlaying());
}

void TestComposing::shownPanelIsNotResetAgain()
{
    auto view = panel();
    view->ShowControl();
    settle();
    // A failed start leaves traces that a reset would wipe: the buttons are disabled and the tip
    // names the failure.
    dvz::Test::AudioSetNextResult("dvz_audio_start_capture", 101);
    view->GetStartButton()->FireEvent(ui::kEventClick);
    settle();
    QVERIFY(!view->GetStartButton()->IsEnabled());
    // The panel is still visible, so showing it again must not search for devices or bring back
    // the first hint.
    view->ShowControl();
    settle();
    QVERIFY(!view->GetStartButton()->IsEnabled());
    QCOMPARE(QString::fromStdU16String(view->GetTipText()), QStringLiteral("录制设备初始化失败！"));
}

void TestComposing::finishedRecordingIsSentAndTheToggleLetsGo()
{
    SessionForm *form = open();
    QVERIFY(form);
    auto *toggle = dynamic_cast<ui::CheckBox *>(form->FindControl(u"btn_capture_audio"));
    QVERIFY(toggle);
    // Selecting the toggle is what opens the panel inside the chat window; the panel is visible
    // before any SDK result arrives.
    toggle->Selected(true);
    AudioCaptureView *view = form->GetAudioCaptureView();
    QVERIFY(view && view->IsVisible());
    settle();
    click(form, u"btn_start_capture");
    settle();
    QVERIFY(view->IsTicking());
    // Taken just before the send, so that both later counts refer to the same start.
    const int before = sends().size();
    click(form, u"btn_send_audio");
    settle();
    // Polls, because the message can go out only after the recording has stopped and its file is
    // known.
    QTRY_COMPARE(sends().size(), before + 1);
    const QJsonObject sent = sends().last().toObject();
    QCOMPARE(sent.value("msg_type").toInt(), 2);
    // The message names a recording that is really on disk, not just a path.
    QVERIFY(QFileInfo::exists(sent.value("local_res_path").toString()));
    QVERIFY(!toggle->IsSelected());
    QVERIFY(!view->IsVisible());
    // A cancelled recording is not sent; the toggle still lets go.
    toggle->Selected(true);
    settle();
    click(form, u"btn_start_capture");
    settle();
    click(form, u"btn_calcel_capture");
    settle();
    // Still one more than at the start: the cancelled recording added nothing.
    QCOMPARE(sends().size(), before + 1);
    QVERIFY(!toggle->IsSelected());
}

void TestComposing::sendTakesTheBoxInOrder()
{
    SessionForm *form = open();
    QVERIFY(form);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QVERIFY(input);
    const int before = sends().size();
    // An empty box sends nothing and stays empty.
    form->DoBtnSend();
    settle();
    QCOMPARE(sends().size(), before);
    QVERIFY(input->IsEmpty());
    const QString picture = m_im->seedPicture("http://127.0.0.1:9/p.png", QSize(40, 30));
    input->SetText(u"先看这张图");
    input->SetSel(-1, -1);
    QVERIFY(dvz_comp::InsertImageObject(input, picture.toStdU16String(), false, -1, kitbase::Closure()));
    // The caret is set to the end again after the picture went in, so that the next text lands
    // behind it.
    input->SetSel(-1, -1);
    input->ReplaceSel(u"再说结论", true);
    form->DoBtnSend();
    settle();
    // Text, picture and text in one box leave as three messages, because a message carries one
    // kind of content.
    QTRY_COMPARE(sends().size(), before + 3);
    QList<int> types;
    for (int i = before; i < before + 3; ++i)
        types << sends().at(i).toObject().value("msg_type").toInt();
    // Type 0 is text and 1 a picture, so the order 0, 1, 0 is the order in the box.
    QCOMPARE(types, (QList<int> {0, 1, 0}));
    QCOMPARE(sends().at(before).toObject().value("msg_body").toString(), QStringLiteral("先看这张图"));
    QVERIFY(input->IsEmpty());
}

void TestComposing::pickedPathsMeetTheHostsCheck_data()
{
    QTest::addColumn<int>("check"); // -1 none, else the host's answer
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("notices");
    // All three rows pick the same three files, so 3 inserted means all of them. A refusal gives
    // one notice for the whole pick, not one per file, and a missing host check counts as a
    // refusal.
    QTest::newRow("host accepts") << 0 << 3 << 0;
    QTest::newRow("host refuses: one notice for all") << 1 << 0 << 1;
    QTest::newRow("no host check: refused") << -1 << 0 << 1;
}

void TestComposing::pickedPathsMeetTheHostsCheck()
{
    QFETCH(int, check);
    QFETCH(int, inserted);
    QFETCH(int, notices);
    QTemporaryDir dir;
    // A path well past 260 characters comes whole.
    QString deep = dir.path();
    // Each level adds 31 characters with its slash, so ten levels add 310 to the length of the
    // temporary path.
    for (int i = 0; i < 10; ++i)
        deep += QStringLiteral("/很长的文件夹名称用于测试路径长度超过二百六十个字符的情况_%1").arg(i);
    QVERIFY(QDir().mkpath(deep));
    QVERIFY(deep.size() > 300);
    QStringList names {"方案.docx", "预算.xlsx", "进度.txt"};
    for (const QString &name : names) {
        QFile file(deep + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("内容");
    }
    QStringList checked;
    // For -1 nothing is installed, since init() and cleanup() leave this callback unset.
    if (check >= 0)
        dvz_ui::HostCallbacks::Get().checkUploadFile = [&checked, check](const std::string &path) {
            checked << QString::fromStdString(path);
            return check;
        };
    SessionForm *form = open();
    QVERIFY(form);
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    orvtest::UserScript script;
    script.folder = deep;
    script.names = names;
    // Installed before the click, because the dialog opens and is answered while the click is
    // still being handled. The script is copied into the hook, which outlives this function until
    // cleanup().
    SelvaneSetDialogHook([script](QFileDialog *dialog) { orvtest::runScript(dialog, script); });
    click(form, u"btn_file");
    QCOMPARE(static_cast<int>(input->GetObjects().size()), inserted);
    QCOMPARE(openBoxes(), notices);
    if (check >= 0) {
        // The host is asked about each of the three files even when it refuses them.
        QCOMPARE(checked.size(), 3);
        for (const QString &path : checked)
            QVERIFY(path.startsWith(deep));
    }
}

void TestComposing::emojiPickerOpensAboveTheFaceButton()
{
    SessionForm *form = open();
    QVERIFY(form);
    form->ShowWindow(true, true);
    auto *face = dynamic_cast<ui::CheckBox *>(form->FindControl(u"btn_face"));
    QVERIFY(face);
    face->Selected(true);
    // The picker is registered with its class name as its id too, hence the same name twice.
    auto *picker = dynamic_cast<dvz_comp::EmojiForm *>(dvz_comp::WindowsManager::GetInstance()->GetWindow(
        dvz_comp::EmojiForm::kClassName, dvz_comp::EmojiForm::kClassName));
    QVERIFY(picker);
    // The picker's corner lies 150 to the left of the button's and 350 above it: a button at (500,
    // 600) gives a picker at (350, 250).
    QCOMPARE(picker->GetPos().topLeft(), face->mapToGlobal(QPoint(0, 0)) - QPoint(150, 350));
    // The face button stays pressed while its picker is open.
    QVERIFY(face->IsSelected());
    picker->Close();
    // The button is let go when the closing has gone through, so this polls.
    QTRY_VERIFY(!face->IsSelected());
}

void TestComposing::captureStepsTheMainWindowAsideByChoice_data()
{
    QTest::addColumn<bool>("hide");
    QTest::addColumn<bool>("busy");
    // The list is the exact sequence of host calls. The final 1 comes in all four rows; the 0
    // before it depends on the choice alone, not on whether another capture is open.
    QTest::addColumn<QList<int>>("calls");
    QTest::newRow("choice set") << true << false << QList<int> {0, 1};
    QTest::newRow("choice clear") << false << false << QList<int> {1};
    QTest::newRow("choice set, capture already open") << true << true << QList<int> {0, 1};
    QTest::newRow("choice clear, capture already open") << false << true << QList<int> {1};
}

void TestComposing::captureStepsTheMainWindowAsideByChoice()
{
    QFETCH(bool, hide);
    QFETCH(bool, busy);
    QFETCH(QList<int>, calls);
    SessionForm *form = open();
    QVERIFY(form);
    form->SetHideWindowOnClip(hide);
    QCOMPARE(form->IsHideWindowOnClip(), hide);
    auto *launcher = dvz_comp::CaptureLauncher::GetInstance();
    bool otherDone = false;
    // Starts another capture first, with a callback of its own, so that the chat's request meets a
    // launcher that is in use.
    if (busy)
        QVERIFY(launcher->StartCapture(
            u"/tmp/", std::u16string(), [&](bool, const std::u16string &) { otherDone = true; }));
    const bool clicked = form->OnClipClicked();
    // The click reports whether the chat could start its capture, so it is false while the other
    // one is open.
    QCOMPARE(clicked, !busy);
    // The refused click leaves the clip still to be done, so DoClip() is called directly. In the
    // free case the test waits until the capture is really up, or there would be no window to
    // close.
    if (busy)
        form->DoClip();
    else
        QTRY_VERIFY(launcher->IsCapturing());
    // The capture ends (the user leaves it).
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *capture = dynamic_cast<dvz_comp::CaptureWindow *>(ui::Window::FromWidget(w));
            capture && capture->IsWindow())
            capture->Close();
    // Also keeps otherDone valid: the other capture's callback refers to this local and must have
    // run before the test returns.
    QTRY_VERIFY(!launcher->IsCapturing());
    QCOMPARE(m_hostWindow, calls);
    // The callback of the first capture is still called when the chat asked for one in between.
    QCOMPARE(otherDone, busy);
}

// A capture finished (完成) or left hands the keyboard back to the input, the
// picture in it when there is one: Enter then sends it.
void TestComposing::endedCaptureHandsTheKeyboardBackToTheInput_data()
{
    // The two flags vary apart, because the picture must depend on success and not on whether a
    // path is given.
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("withPath");
    QTest::newRow("finished with a picture") << true << true;
    QTest::newRow("left without one") << false << false;
    // A capture that failed puts in nothing, whatever path it names.
    QTest::newRow("failed, a path named") << false << true;
}

void TestComposing::endedCaptureHandsTheKeyboardBackToTheInput()
{
    QFETCH(bool, finished);
    QFETCH(bool, withPath);
    SessionForm *form = open();
    QVERIFY(form);
    form->ShowWindow(true, true);
    QVERIFY(QTest::qWaitForWindowActive(form->GetHWND()));
    auto *input = dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"));
    QVERIFY(input);
    // The capture window had the keyboard; in its stead a control of the
    // chat holds it here.
    ui::Control *elsewhere = form->FindControl(u"btn_clip");
    QVERIFY(elsewhere);
    // The control is made focusable first; under its own focus policy it might not take the
    // keyboard.
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    elsewhere->SetFocus();
    // The main window comes back active as the capture ends.
    QWidget mainWindow;
    mainWindow.resize(300, 200);
    mainWindow.show();
    mainWindow.activateWindow();
    // A second real window has to be active, or the last check would pass without the chat window
    // being brought forward.
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    // Makes sure that the input does not have the keyboard beforehand, so that having it later is
    // the work of the callback.
    QTRY_VERIFY(!input->HasEditFocus());
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("capture.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The file is real, so the failed case cannot pass merely because there was no picture to
    // load.
    QVERIFY(image.save(picture));
    const size_t objects = input->GetObjects().size();
    // Called directly with the result a capture would hand over, so no capture window is needed.
    form->OnClipCallback(finished, withPath ? picture.toStdU16String() : std::u16string());
    // One object more after a finished capture and none otherwise, even when a path is named.
    QCOMPARE(input->GetObjects().size(), objects + (finished ? 1 : 0));
    QTRY_VERIFY2(input->HasEditFocus(), "the input did not get the keyboard back");
    // Focus inside the chat is not enough: its window has to be the active one for Enter to reach
    // it.
    QCOMPARE(QApplication::activeWindow(), form->GetHWND()->window());
}

void TestComposing::clipMenuOffersTheOtherChoice()
{
    SessionForm *form = open();
    QVERIFY(form);
    // Sets the choice afresh in each pass, since the click in the first pass has already turned it
    // over.
    for (const bool hide : {false, true}) {
        form->SetHideWindowOnClip(hide);
        ui::CMenuWnd *menu = form->PopupClipMenu();
        QVERIFY(menu);
        // The menu shows just the entry that would change something: with the choice clear that is
        // hide_window, with it set display_window.
        QCOMPARE(menu->FindControl(u"hide_window")->IsVisible(), !hide);
        QCOMPARE(menu->FindControl(u"display_window")->IsVisible(), hide);
        ui::Control *item = menu->FindControl(hide ? u"display_window" : u"hide_window");
        item->FireEvent(ui::kEventClick);
        // The click takes effect at once and flips the choice, with no settle() needed.
        QCOMPARE(form->IsHideWindowOnClip(), !hide);
        menu->Close();
    }
}

void TestComposing::voicePanelScreenshot()
{
    SessionForm *form = open();
    QVERIFY(form);
    form->ShowWindow(true, false);
    dynamic_cast<ui::CheckBox *>(form->FindControl(u"btn_capture_audio"))->Selected(true);
    settle();
    click(form, u"btn_start_capture");
    settle();
    AudioCaptureView *view = form->GetAudioCaptureView();
    // 75 ticks move the clock on by one minute and 15 seconds, so the picture shows both parts in
    // use.
    for (int i = 0; i < 75; ++i)
        view->Tick();
    dynamic_cast<ui::RichEdit *>(form->FindControl(u"input_edit"))->SetText(u"稍等，我录一段语音说明");
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("im_voice_panel")));
    // The capture is still running after the shot and is ended here, so that cleanup() closes a
    // chat that no longer records.
    dvz_comp::AudioManager::GetInstance()->StopCapture("1002");
    settle();
}

// As the class is declared in this .cpp, moc's output has to be included below it.
ORV_TEST_CLASS(TestComposing);

#include "tst_composing.moc"
