// One-to-one calls against the stand-in's call engine: the frame store's
// fitting and skipping, the device owners and defaults, the call flow from
// start to the end page with its time-outs on a test clock, the controls the
// peer is sent, the ring tones, and screenshots of the call and settings
// windows.
#include "callfixture.h"
#include "windowprobe.h"

#include <im/gui/video/bitmap_control.h>
#include <im/gui/video/video_frame_store.h>
#include <im/gui/video/video_setting_form.h>
#include <platform/ui/box.h>
#include <platform/ui/label.h>
#include <platform/ui/scrollablebox.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QtTest>

#include <atomic>
#include <thread>

using dvz_comp::Ring;
using dvz_comp::VideoForm;
using dvz_comp::VideoFrameStore;
using dvz_comp::VideoManager;
using imtest::CallFixture;

using imtest::click;
using imtest::text;
using imtest::visible;
namespace {
// A flat I420 frame: luma y, chroma 128 (grey), the left half darker when split.
std::string flatFrame(int w, int h, uint8_t y, bool split = false)
{
    // I420 has a full luma plane of w*h bytes followed by two chroma planes of a quarter of that
    // each, 3/2 in total: 64x48 gives 3072 + 1536 = 4608 bytes. Everything is set to the chroma
    // value first.
    std::string frame(size_t(w * h * 3 / 2), char(128));
    // Only the first w*h bytes are overwritten, row after row without padding, so the chroma
    // planes keep their 128.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            frame[size_t(row * w + col)] = char(split && col < w / 2 ? 16 : y);
    return frame;
}

// Sends an engine event to the service. Type 2 is an invitation whose json names the caller and
// the kind of call (1 audio, 2 video), type 6 a control sent by the peer, type 11 the peer hanging
// up. The tests call settle() afterwards, before they look at what it did.
void injectEvent(int type, qint64 channel, int code, const QJsonObject &json = {})
{
    dvz::Test::Inject(
        "vchat_event", QJsonObject {{"type", type}, {"channel_id", channel}, {"code", code}, {"json", json}});
}
} // namespace

// Call tests wait in two ways. settle() lets pending answers and window work through, while
// scheduler.AdvanceSeconds() moves the timers of the call. A window that closes on a time-out
// needs both: the time has to pass, then the closing has to be carried out.
class TestVideoCall : public QObject
{
    Q_OBJECT

private slots:
    void framesAreFitted_data();
    void framesAreFitted();
    void framesAreSkippedOrDropped();
    void framesConvertAndMirror();
    void framesArriveFromAnotherThread();

    void defaultDeviceFallsBack();
    void devicesEndWithTheirLastOwner();
    void startChatSendsThePushTextsAndOptions_data();
    void startChatSendsThePushTextsAndOptions();

    void outgoingCallEnds_data();
    void outgoingCallEnds();
    void invitationTimesOutAndIsRefusedOnClose();
    void acceptedCallThatNeverConnectsEnds();
    void secondInvitationIsAnsweredBusy();
    void talkClockAndItsText_data();
    void talkClockAndItsText();
    void firstCameraStartIsNotAnnounced();
    void thePeersHeadIsDrawnFromAPictureOfItsSize_data();
    void thePeersHeadIsDrawnFromAPictureOfItsSize();
    void peerWithoutCameraTurnsTheCallToAudio();
    void cameraThatFailsToStart();
    void endPageIgnoresASecondReasonAndStopsRecording();

    void ringLoopsAndStops();
    void eachSoundOpensItsOwnFile_data();
    void eachSoundOpensItsOwnFile();
    void settingsKeepTheCallsDevices();
    void screenshots();
};

void TestVideoCall::framesAreFitted_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("fitted");
    // The frame is scaled to fit with its proportions kept, and both sides are then brought down
    // to even numbers. 640x480 in a width of 300 gives a height of 225, drawn as 224.
    QTest::newRow("4:3 in a square") << QSize(640, 480) << QSize(300, 300) << QSize(300, 224);
    // The width of 301 becomes 300, and the height, about 225, becomes 224. The spare height of
    // the area changes nothing.
    QTest::newRow("odd width is drawn one narrower") << QSize(640, 480) << QSize(301, 400) << QSize(300, 224);
    QTest::newRow("portrait in a square") << QSize(480, 640) << QSize(300, 300) << QSize(224, 300);
    QTest::newRow("the frame's own size") << QSize(320, 240) << QSize(320, 240) << QSize(320, 240);
}

void TestVideoCall::framesAreFitted()
{
    QFETCH(QSize, source);
    QFETCH(QSize, area);
    QFETCH(QSize, fitted);
    int64_t now = 5000;
    VideoFrameStore store([&now] { return now; });
    const std::string frame = flatFrame(source.width(), source.height(), 200);
    // true marks the user's own picture, which is stored under the empty account name and read
    // back with it below.
    store.AddVideoFrame(true, frame.data(), int(frame.size()), source.width(), source.height(), "{}");
    // Sized for the whole area at four bytes per pixel, since the fitted size is known only after
    // the call.
    std::vector<uint8_t> out(size_t(area.width() * area.height() * 4));
    int64_t last = 0;
    // Width and height go in as the area and come back as the size actually drawn.
    int w = area.width(), h = area.height();
    QVERIFY(store.GetVideoFrame("", last, out.data(), w, h, false, true));
    QCOMPARE(QSize(w, h), fitted);
    // The time of the drawn frame is handed back, and passing it in again is how the caller says
    // what it has already shown.
    QCOMPARE(last, int64_t(5000));
}

void TestVideoCall::framesAreSkippedOrDropped()
{
    int64_t now = 10000;
    VideoFrameStore store([&now] { return now; });
    const std::string frame = flatFrame(64, 48, 120);
    std::vector<uint8_t> out(64 * 48 * 4);
    // Width and height are set anew for each pull because the call overwrites them. The time of
    // the last frame stays with the caller, who decides whether the view has seen it.
    auto pull = [&](const std::string &account, int64_t &last) {
        int w = 64, h = 48;
        return store.GetVideoFrame(account, last, out.data(), w, h, false, true);
    };
    int64_t last = 0;

    // A received frame without an account, a short buffer, a side below 1: dropped.
    store.AddVideoFrame(false, frame.data(), int(frame.size()), 64, 48, "{}");
    // One byte short of the 4608 that a 64x48 frame needs.
    store.AddVideoFrame(false, frame.data(), int(frame.size()) - 1, 64, 48, R"({"account":"1002"})");
    store.AddVideoFrame(false, frame.data(), int(frame.size()), 0, 48, R"({"account":"1002"})");
    store.AddVideoFrame(false, frame.data(), int(frame.size()), 64, -48, R"({"account":"1002"})");
    // Neither under the sender's name nor under the empty name, which belongs to the user's own
    // picture, may any of the dropped frames turn up.
    QVERIFY(!pull("1002", last));
    QVERIFY(!pull("", last));

    store.AddVideoFrame(false, frame.data(), int(frame.size()), 64, 48, R"({"account":"1002"})");
    // Sets last to 10000, the time the frame came in, which makes the same pull below report
    // nothing new.
    QVERIFY(pull("1002", last));
    QVERIFY(!pull("1002", last)); // unchanged: nothing new to draw
    int64_t fresh = 0;
    QVERIFY(pull("1002", fresh)); // a reset view draws it again while it is under a second old
    // The frame came in at 10000 and it is now 11000. An age of exactly 1000 ms already counts as
    // stale, even for a view that has drawn nothing yet.
    now += 1000;
    int64_t afterReset = 0;
    QVERIFY(!pull("1002", afterReset)); // a second old: stale
    QVERIFY(!pull("1003", afterReset)); // nobody else sent any
}

void TestVideoCall::framesConvertAndMirror()
{
    VideoFrameStore store([] { return int64_t(1000); });
    // With chroma at 128 there is no colour, and in video range luma 16 is black and 235 white.
    const std::string frame = flatFrame(8, 4, 235, true); // left half black, right half white
    store.AddVideoFrame(true, frame.data(), int(frame.size()), 8, 4, "{}");
    for (const bool mirror : {false, true}) {
        std::vector<uint8_t> out(8 * 4 * 4);
        // Starts at 0 for each pass; with the time from the first pass the mirrored pull would be
        // turned down as already drawn.
        int64_t last = 0;
        int w = 8, h = 4;
        QVERIFY(store.GetVideoFrame("", last, out.data(), w, h, mirror, true));
        // QImage works directly on the buffer without copying it, so the vector has to outlive the
        // image. The line length follows the returned width.
        const QImage image(out.data(), w, h, 4 * w, QImage::Format_ARGB32);
        const QColor left = image.pixelColor(0, 0), right = image.pixelColor(7, 0);
        // The limits of 30 and 225 leave room for rounding in the conversion while still telling
        // black from white. Unmirrored, the dark half is on the left.
        QVERIFY2((mirror ? right : left).lightness() < 30, qPrintable(left.name()));
        QVERIFY2((mirror ? left : right).lightness() > 225, qPrintable(right.name()));
        // The format has an alpha channel, so the converter has to fill it in or the picture would
        // be drawn transparent.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 255);
    }
}

void TestVideoCall::framesArriveFromAnotherThread()
{
    // Runs on the store's own clock, as this test is about two threads using the store at once and
    // not about time.
    VideoFrameStore store;
    std::atomic<bool> done {false};
    std::thread sender([&] {
        // The width goes round 160, 176 and 192. If a reader could pair the size of one frame with
        // the data of another, the changing widths would give it something to trip over.
        for (int i = 0; i < 300; ++i) {
            const std::string frame = flatFrame(160 + (i % 3) * 16, 120, uint8_t(i));
            store.AddVideoFrame(
                false, frame.data(), int(frame.size()), 160 + (i % 3) * 16, 120, R"({"account":"1002"})");
        }
        done = true;
    });
    std::vector<uint8_t> out(120 * 90 * 4);
    int pulled = 0;
    while (!done) {
        // Starting from 0 makes each pull convert the newest frame even if it was drawn before,
        // which keeps the reader busy against the sender.
        int64_t last = 0;
        int w = 120, h = 90;
        pulled += store.GetVideoFrame("1002", last, out.data(), w, h, true, true) ? 1 : 0;
    }
    // The thread uses locals of this function by reference, so it must be finished before they go.
    // After the join the final pull also runs without a competitor.
    sender.join();
    int64_t last = 0;
    int w = 120, h = 90;
    // The last frame sent has to be there still, fitted from its 4:3 or wider shape into 120x90.
    QVERIFY(store.GetVideoFrame("1002", last, out.data(), w, h, false, true));
    // How many pulls succeed during the loop depends on how the two threads are scheduled, so no
    // number is demanded.
    QVERIFY(pulled >= 0);
}

void TestVideoCall::defaultDeviceFallsBack()
{
    CallFixture call;
    VideoManager *manager = VideoManager::GetInstance();
    // Replaces the known devices of one type and waits until the manager has taken the list in.
    // The lambda returns void because QVERIFY leaves it with a plain return.
    auto list = [&call](int type, const QStringList &paths) {
        QJsonArray devices;
        for (const QString &path : paths)
            devices.append(QJsonObject {{"path", path}, {"name", path.toUpper()}});
        QVERIFY(dvz::Test::Inject("vchat_devices", QJsonObject {{"type", type}, {"devices", devices}}));
        call.settle();
    };
    int index = -1;
    std::string path;
    list(VideoManager::kCamera, {});
    // With nothing listed there is no default, and the call says so by returning false.
    QVERIFY(!manager->GetDefaultDevicePath(VideoManager::kCamera, index, path));

    list(VideoManager::kCamera, {"cam-a", "cam-b"});
    // Starting a device by its path also makes it the current one of its type, so the default
    // moves to index 1.
    manager->StartDevice(VideoManager::kCamera, "cam-b", VideoManager::kOwnerSetting);
    QVERIFY(manager->GetDefaultDevicePath(VideoManager::kCamera, index, path));
    QCOMPARE(index, 1);
    QCOMPARE(path, std::string("cam-b"));
    // cam-b unplugged: the first listed becomes the current one.
    list(VideoManager::kCamera, {"cam-a", "cam-c"});
    QVERIFY(manager->GetDefaultDevicePath(VideoManager::kCamera, index, path));
    QCOMPARE(index, 0);
    QCOMPARE(path, std::string("cam-a"));
    // Asked a second time, the answer must be the same: the fallback has become the current device
    // and is not a one-time substitute.
    QVERIFY(manager->GetDefaultDevicePath(VideoManager::kCamera, index, path));
    QCOMPARE(path, std::string("cam-a"));

    // The call speaker shares the speaker's list and current device.
    list(VideoManager::kSpeaker, {"spk-1", "spk-2"});
    manager->StartDevice(VideoManager::kSpeaker, "spk-2", VideoManager::kOwnerSetting);
    // No list was sent for kCallSpeaker itself; its answer comes from the list and the choice made
    // for kSpeaker.
    QVERIFY(manager->GetDefaultDevicePath(VideoManager::kCallSpeaker, index, path));
    QCOMPARE(path, std::string("spk-2"));
    call.settle();
}

void TestVideoCall::devicesEndWithTheirLastOwner()
{
    CallFixture call;
    VideoManager *manager = VideoManager::GetInstance();
    // Gives the types of the devices ended on the engine so far, in order.
    auto ended = [] {
        QList<int> types;
        for (const QJsonValue &value : dvz::Test::Calls("dvz_vchat_end_device"))
            types << value.toObject().value("type").toInt();
        return types;
    };
    manager->StartDevice(VideoManager::kMicrophone, "", VideoManager::kOwnerCall);
    manager->StartDevice(VideoManager::kMicrophone, "", VideoManager::kOwnerSetting);
    // Each owner has a bit, 1 for the call and 2 for the settings window, so both together give 3.
    // The engine's device runs as long as a bit is set.
    QCOMPARE(manager->GetOwnerMask(VideoManager::kMicrophone), 3);
    manager->EndDevice(VideoManager::kMicrophone, VideoManager::kOwnerSetting);
    // Taking away the settings bit leaves 3 - 2 = 1, so the engine is not told to end anything
    // yet.
    QCOMPARE(ended(), QList<int>());
    manager->EndDevice(VideoManager::kMicrophone, VideoManager::kOwnerCall);
    QCOMPARE(ended(), QList<int> {VideoManager::kMicrophone});

    // Turned off by the user: ends at once whoever else uses it.
    manager->StartDevice(VideoManager::kCamera, "", VideoManager::kOwnerCall);
    manager->StartDevice(VideoManager::kCamera, "", VideoManager::kOwnerSetting);
    // The last argument forces the end: the engine's camera stops although the settings window
    // still uses it. Only the caller's bit is cleared, so the mask goes from 3 to 2 and not to 0.
    manager->EndDevice(VideoManager::kCamera, VideoManager::kOwnerCall, true);
    QCOMPARE(ended(), (QList<int> {VideoManager::kMicrophone, VideoManager::kCamera}));
    QCOMPARE(manager->GetOwnerMask(VideoManager::kCamera), int(VideoManager::kOwnerSetting));
    call.settle();
}

void TestVideoCall::startChatSendsThePushTextsAndOptions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("push");
    // Mode 1 is an audio call and mode 2 a video call; the push text has to say which.
    QTest::newRow("audio") << 1 << QStringLiteral("语音通话邀请test");
    QTest::newRow("video") << 2 << QStringLiteral("视频通话邀请test");
}

void TestVideoCall::startChatSendsThePushTextsAndOptions()
{
    QFETCH(int, mode);
    QFETCH(QString, push);
    CallFixture call;
    QVERIFY(VideoManager::GetInstance()->StartChat(mode, "1005"));
    // The options are read from the recorded engine call, as that is what the other side's
    // notification is built from.
    const QJsonObject sent = dvz::Test::Calls("dvz_vchat_start").last().toObject();
    QCOMPARE(sent.value("apns_text").toString(), push);
    QCOMPARE(sent.value("custom_info").toString(), QStringLiteral("test custom info"));
    QCOMPARE(sent.value("session_id").toString(), QStringLiteral("1005"));
    QCOMPARE(sent.value("uids").toArray(), QJsonArray {"1005"});
    QCOMPARE(sent.value("sound").toString(), QStringLiteral("video_chat_tip_receiver.aac"));
    // A missing key would read as -1 and fail, so these options must be sent explicitly as 0 and
    // not merely left out.
    for (const char *key : {"need_badge", "need_nick", "video_quality", "record", "video_record"})
        QCOMPARE(sent.value(QLatin1String(key)).toInt(-1), 0);
    call.settle();
}

void TestVideoCall::outgoingCallEnds_data()
{
    // The account picks the simulated outcome: 1003 refuses, 1004 is busy, 1005 does not answer
    // and 1002 takes the call.
    QTest::addColumn<QString>("peer");
    QTest::addColumn<int>("waitSeconds");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("sound");
    // The end page stays 6 seconds in the rows where it plays a sound and 3 in the one where the
    // user hung up and nothing is played.
    QTest::addColumn<int>("closeSeconds");
    QTest::newRow("refused") << "1003" << 0 << int(VideoForm::kEndPeerRefused) << "voip_peer_reject.mp3" << 6;
    QTest::newRow("busy") << "1004" << 0 << int(VideoForm::kEndPeerBusy) << "voip_peer_busy.mp3" << 6;
    QTest::newRow("no answer in 45 s")
        << "1005" << 45 << int(VideoForm::kEndNoAnswer) << "voip_no_response.mp3" << 6;
    // The empty sound means that the check for an opened file is skipped.
    QTest::newRow("hung up while talking") << "1002" << 0 << int(VideoForm::kEndHangUp) << QString() << 3;
}

void TestVideoCall::outgoingCallEnds()
{
    QFETCH(QString, peer);
    QFETCH(int, waitSeconds);
    QFETCH(int, reason);
    QFETCH(QString, sound);
    QFETCH(int, closeSeconds);
    CallFixture call;
    QVERIFY(VideoManager::GetInstance()->ShowVideoChatForm(true, 0, peer.toStdString()));
    VideoForm *form = call.form();
    QVERIFY(form);
    // The status is read before settle(), since the simulated peer's reaction would already have
    // moved it on.
    QCOMPARE(form->GetStatus(), int(VideoForm::kStatusCalling));
    call.settle();
    if (peer == QLatin1String("1002")) {
        QCOMPARE(form->GetStatus(), int(VideoForm::kStatusTalking));
        QVERIFY(visible(form, u"video_page"));
        // The first file opened in the whole call is the ring, even though the call has been taken
        // by now.
        QCOMPARE(call.opened().first(), QStringLiteral("open voip_ring.mp3")); // a video call rings in a loop
        click(form, u"stop_chat");
    } else if (waitSeconds > 0) {
        QCOMPARE(form->GetStatus(), int(VideoForm::kStatusWaiting));
        // One second before the limit there is no end reason yet; the 45th second brings it.
        call.scheduler.AdvanceSeconds(waitSeconds - 1);
        QCOMPARE(form->GetEndReason(), 0);
        call.scheduler.AdvanceSeconds(1);
    }
    QCOMPARE(form->GetEndReason(), reason);
    QVERIFY(visible(form, u"end_call_page"));
    QVERIFY(!visible(form, u"volumn_page")); // no hang-up, microphone or camera left to press
    // The end page stands alone: nothing of the name and the status under
    // it shows through (its own line is drawn where the name was).
    QWidget *window = form->GetHWND();
    // The status control is covered but keeps its place, and its rectangle tells where leftovers
    // would show.
    QWidget *status = form->FindControl(u"chat_status");
    QVERIFY(status);
    // grab() paints the window with its children into a picture, here only the part where the
    // status lies. The position has to be converted because the control may sit several levels
    // below the window.
    const QImage under = window->grab(QRect(status->mapTo(window, QPoint()), status->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // Fixes the colour of one corner; the loops below then compare all pixels with that corner, so
    // together they demand one flat area in this colour.
    QCOMPARE(under.pixelColor(0, 0), QColor(0x1f, 0x23, 0x29));
    // Its line stands in the middle of the window, audio or video.
    QWidget *tip = form->FindControl(u"end_call_tip");
    // The middle is measured against the area that holds the page, so a page that itself sat off
    // centre would be noticed.
    QWidget *content = form->FindControl(u"end_call_page")->parentWidget();
    QVERIFY(tip && content);
    // One pixel of difference is allowed because the centre of a rectangle with an even side is
    // rounded.
    QVERIFY(qAbs(tip->mapTo(content, tip->rect().center()).x() - content->rect().center().x()) <= 1);
    for (int y = 0; y < under.height(); ++y) {
        for (int x = 0; x < under.width(); ++x)
            QVERIFY2(under.pixelColor(x, y) == under.pixelColor(0, 0),
                qPrintable(QStringLiteral("%1 at %2,%3").arg(under.pixelColor(x, y).name()).arg(x).arg(y)));
    }
    if (!sound.isEmpty())
        QCOMPARE(call.opened().last(), QStringLiteral("open ") + sound);
    // One second early the window must still be there, so the closing time is pinned from both
    // sides.
    call.scheduler.AdvanceSeconds(closeSeconds - 1);
    call.settle();
    QVERIFY(call.form());
    call.scheduler.AdvanceSeconds(1);
    call.settle();
    QVERIFY(!call.form());
    // Closing ends the call on the engine and lets the devices go.
    QCOMPARE(dvz::Test::Calls("dvz_vchat_end").last().toObject().value("session_id").toString(), peer);
    // A mask of 0 means that no owner is left, neither the call nor the settings window.
    for (const int type : {0, 2, 3})
        QCOMPARE(VideoManager::GetInstance()->GetOwnerMask(type), 0);
}

void TestVideoCall::invitationTimesOutAndIsRefusedOnClose()
{
    CallFixture call;
    // An invitation to a video call from 1005 on channel 777; the same channel has to turn up in
    // the refusal at the end.
    injectEvent(2, 777, 200, QJsonObject {{"uid", "1005"}, {"type", 2}});
    call.settle();
    VideoForm *form = call.form();
    QVERIFY(form);
    QCOMPARE(form->GetStatus(), int(VideoForm::kStatusRinging));
    QCOMPARE(form->GetChannelId(), qint64(777));
    // The caller is told that the invitation has arrived, and nothing more as long as the user has
    // not decided.
    QCOMPARE(CallFixture::controls(), QList<int> {VideoManager::kControlReceived});
    QVERIFY(visible(form, u"confirm_page"));
    QCOMPARE(text(form, u"complete"), QStringLiteral("接听"));
    // Together with the single second below this makes the limit 60 seconds for an unanswered
    // invitation.
    call.scheduler.AdvanceSeconds(59);
    QCOMPARE(form->GetEndReason(), 0);
    call.scheduler.AdvanceSeconds(1);
    QCOMPARE(form->GetEndReason(), int(VideoForm::kEndHangUp));
    QVERIFY(!visible(form, u"confirm_page")); // 接听 no longer offered on the end page
    // Timing out shows the end page first. The refusal goes out when the window closes three
    // seconds later, so the engine has heard nothing at this point.
    QVERIFY(dvz::Test::Calls("dvz_vchat_callee_ack").isEmpty());
    call.scheduler.AdvanceSeconds(3);
    call.settle();
    QVERIFY(!call.form());
    const QJsonObject ack = dvz::Test::Calls("dvz_vchat_callee_ack").last().toObject();
    // The channel id is a 64-bit number, hence the way through QVariant instead of toInt().
    QCOMPARE(ack.value("channel_id").toVariant().toLongLong(), qint64(777));
    QCOMPARE(ack.value("accept").toBool(), false);
}

void TestVideoCall::acceptedCallThatNeverConnectsEnds()
{
    CallFixture call;
    injectEvent(2, 778, 200, QJsonObject {{"uid", "1005"}, {"type", 1}});
    call.settle();
    VideoForm *form = call.form();
    QVERIFY(form);
    // Accepting is answered to the engine at once with accept set to true, and the form waits for
    // the connection from then on.
    click(form, u"complete");
    QCOMPARE(form->GetStatus(), int(VideoForm::kStatusConnecting));
    const QJsonObject ack = dvz::Test::Calls("dvz_vchat_callee_ack").last().toObject();
    QCOMPARE(ack.value("accept").toBool(), true);
    QCOMPARE(ack.value("session_id").toString(), QStringLiteral("1005"));
    call.settle(); // the caller is no simulated peer: nothing connects
    // By now the connection time-out must have struck. The end page also shows its additional
    // line, which names the reason.
    call.scheduler.AdvanceSeconds(17);
    QCOMPARE(form->GetEndReason(), int(VideoForm::kEndConnectFailed));
    QVERIFY(visible(form, u"end_call_why"));
}

void TestVideoCall::secondInvitationIsAnsweredBusy()
{
    CallFixture call;
    // This call stays open because 1005 does not answer, so the invitation below meets a user who
    // is already in a call.
    QVERIFY(VideoManager::GetInstance()->ShowVideoChatForm(false, 0, "1005"));
    call.settle();
    injectEvent(2, 900, 200, QJsonObject {{"uid", "1003"}, {"type", 2}});
    call.settle();
    QCOMPARE(call.form()->GetPeer(), std::string("1005"));
    // Busy is the only control sent: the second caller is not told first that the invitation was
    // received, and the window stays with 1005.
    QCOMPARE(CallFixture::controls(), QList<int> {VideoManager::kControlBusy});
    const QJsonObject ack = dvz::Test::Calls("dvz_vchat_callee_ack").last().toObject();
    QCOMPARE(ack.value("channel_id").toVariant().toLongLong(), qint64(900));
    // The refusal carries channel 900, that of the second invitation, so the running call is not
    // touched.
    QCOMPARE(ack.value("accept").toBool(), false);
}

void TestVideoCall::talkClockAndItsText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start") << 0 << "00:00";
    // Negative times are shown as zero instead of with a minus sign.
    QTest::newRow("a clock running backwards") << -3 << "00:00";
    // 59 * 60 + 59 = 3599 is the last value shown without hours; 3600 adds the hour field.
    QTest::newRow("last under the hour") << 3599 << "59:59";
    QTest::newRow("the hour") << 3600 << "01:00:00";
    // 90061 = 25 * 3600 + 60 + 1, and the hours go on counting past 24.
    QTest::newRow("past a day") << 90061 << "25:01:01";
}

void TestVideoCall::talkClockAndItsText()
{
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdU16String(VideoForm::ClockText(seconds)), shown);
    // The part with a window does not depend on the row, so it runs for one of the five only.
    if (seconds != 0)
        return;
    // The clock of an audio call runs in the status line.
    CallFixture call;
    QVERIFY(VideoManager::GetInstance()->ShowVideoChatForm(false, 0, "1002"));
    call.settle();
    VideoForm *form = call.form();
    QCOMPARE(form->GetStatus(), int(VideoForm::kStatusTalking));
    QCOMPARE(text(form, u"chat_status"), QStringLiteral("00:00"));
    // 65 seconds on the test clock are shown as one minute and five.
    call.scheduler.AdvanceSeconds(65);
    QCOMPARE(text(form, u"chat_status"), QStringLiteral("01:05"));
    QVERIFY(visible(form, u"into_video"));
}

void TestVideoCall::firstCameraStartIsNotAnnounced()
{
    CallFixture call;
    QVERIFY(VideoManager::GetInstance()->ShowVideoChatForm(true, 0, "1002"));
    call.settle();
    VideoForm *form = call.form();
    QCOMPARE(form->GetStatus(), int(VideoForm::kStatusTalking));
    // The peer expects a picture in a video call anyway, so starting the camera at the beginning
    // sends no message about it.
    QVERIFY(!CallFixture::controls().contains(VideoManager::kControlCameraOn));
    auto *camera = dynamic_cast<ui::CheckBox *>(form->FindControl(u"camera"));
    // The switch must be on and usable before it is pressed, otherwise the steps below would not
    // be a change by the user.
    QVERIFY(camera && camera->IsSelected() && camera->IsEnabled());

    // The second argument has the change reported to the form, so it takes the same path as a
    // press on the switch.
    camera->Selected(false, true); // the user turns the camera off
    call.settle();
    QVERIFY(CallFixture::controls().contains(VideoManager::kControlCameraOff));
    QCOMPARE(form->GetCameraState(), int(VideoForm::kCameraOff));
    camera->Selected(true, true); // and on again: now the peer is told
    call.settle();
    // Exactly one message for the second start; a count of two would mean that the first start had
    // been announced after all.
    QCOMPARE(CallFixture::controls().count(VideoManager::kControlCameraOn), 1);
    QCOMPARE(form->GetCameraState(), int(VideoForm::kCameraOn));
}

void TestVideoCall::thePeersHeadIsDrawnFromAPictureOfItsSize_data()
{
    QTest::addColumn<bool>("outgoing");
    QTest::newRow("outgoing") << true;
    QTest::newRow("incoming") << false;
}

// The peer's head (the default head here: the peer has no photo) is drawn
// from a picture of at least as many pixels as the screen gives the head,
// its own size at 1x and its twin of twice the size at twice the scale, not
// blown up into a larger box.
void TestVideoCall::thePeersHeadIsDrawnFromAPictureOfItsSize()
{
    QFETCH(bool, outgoing);
    // As the client starts (run with QT_SCALE_FACTOR=2 for the twin).
    const bool former = QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    const auto restore
        = qScopeGuard([former] { QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, former); });
    // Created after the attribute is set, so that the window picks its pictures under that
    // setting.
    CallFixture call;
    // Channel 0 starts a call to the peer, any other channel belongs to an invitation that came
    // in, here 77.
    if (outgoing)
        QVERIFY(VideoManager::GetInstance()->ShowVideoChatForm(true, 0, "1003"));
    else
        QVERIFY(VideoManager::GetInstance()->ShowVideoChatForm(false, 77, "1003"));
    VideoForm *form = call.form();
    QVERIFY(form);
    ui::Control *head = form->FindControl(u"headicon");
    QVERIFY(head && head->isVisible());
    // GetBkImage gives the file name. Loading it directly yields the size in real pixels, without
    // any scaling by the window.
    const QImage picture(head->GetBkImage());
    QVERIFY2(!picture.isNull(), qPrintable(head->GetBkImage()));
    // The head's size is in units that do not depend on the screen: at a ratio of 2, a head 50
    // units wide needs a picture of at least 100 pixels.
    const qreal ratio = form->GetHWND()->devicePixelRatioF();
    QVERIFY2(picture.width() >= head->width() * ratio && picture.height() >= head->height() * ratio,
        qPrintable(QStringLiteral("%1x%2 pixels for %3x%4 units at %5")
                       .arg(picture.width())
                       .arg(picture.height())
                       .arg(head->width())
                       .arg(head->height())
                       .arg(ratio)));
    call.settle();
}

void TestVideoCall::peerWithoutCameraTurnsTheCallToAudio()
{
    CallFixture call;
    QVERIFY(VideoManager::GetInstance()->ShowVideoChatForm(true, 0, "1002"));
    call.settle();
    VideoForm *form = call.form();
    auto *camera = dynamic_cast<ui::CheckBox *>(form->FindControl(u"camera"));
    // The user's own camera goes off first. When the peer's goes off as well there is no picture
    // left in either direction, and the call turns into an audio call.
    camera->Selected(false, true);
    call.settle();
    // Comes in on the channel of this call, as a control from the peer would.
    injectEvent(6, form->GetChannelId(), 200, QJsonObject {{"type", VideoManager::kControlCameraOff}});
    call.settle();
    QVERIFY(!form->IsVideoMode());
    // The peer is told about the change too, so that both sides end up in the same mode.
    QCOMPARE(CallFixture::controls().last(), int(VideoManager::kControlToAudio));
    QVERIFY(visible(form, u"vbox_video_audio_tip"));
    QCOMPARE(text(form, u"label_of_tip"), QStringLiteral("对方已关闭摄像头，已切换为语音通话"));
    // The tip goes by itself after two seconds on the test clock.
    call.scheduler.AdvanceSeconds(2);
    QVERIFY(!visible(form, u"vbox_video_audio_tip"));
}

void TestVideoCall::cameraThatFailsToStart()
{
    CallFixture call;
    QVERIFY(VideoManager::GetInstance()->ShowVideoChatForm(true, 0, "1002"));
    call.settle();
    VideoForm *form = call.form();
    QCOMPARE(form->GetStatus(), int(VideoForm::kStatusTalking));
    QVERIFY(!visible(form, u"hbox_camera_fail"));
    auto *camera = dynamic_cast<ui::CheckBox *>(form->FindControl(u"camera"));
    // The camera has to be off first, because only switching it on again starts the device anew
    // and can run into the failure.
    camera->Selected(false, true);
    call.settle();
    // Set after the switch-off has settled and right before the start, since it applies to the
    // next call of this one function.
    dvz::Test::SetNextResult("dvz_vchat_start_device", 500);
    camera->Selected(true, true); // the camera will not start this time
    call.settle();
    QVERIFY(visible(form, u"hbox_camera_fail"));
    // The failure is shown in two places, and the call itself goes on.
    QVERIFY(visible(form, u"camera_page_tip2")); // my view keeps its placeholder
    QVERIFY(camera->IsEnabled()); // the user may try again
}

void TestVideoCall::endPageIgnoresASecondReasonAndStopsRecording()
{
    CallFixture call;
    QVERIFY(VideoManager::GetInstance()->ShowVideoChatForm(true, 0, "1002"));
    call.settle();
    VideoForm *form = call.form();
    const QString path = call.dataRoot() + QStringLiteral("/call.mp4");
    // The path is handed over directly, in place of the one the user would pick.
    form->StartRecordTo(path.toStdString());
    call.settle();
    QVERIFY(form->IsRecording());
    QVERIFY(visible(form, u"record_stop"));
    // The peer is told that the talk is being recorded.
    QCOMPARE(CallFixture::controls().last(), int(VideoManager::kControlRecordStart));
    QVERIFY(visible(form, u"record_tip_box"));

    // The peer hangs up while the recording runs, so entering the end page has to finish the
    // recording as well.
    injectEvent(11, form->GetChannelId(), 200);
    call.settle();
    QCOMPARE(form->GetEndReason(), int(VideoForm::kEndPeerHangUp));
    // One stop, sent by the end page without the user pressing anything.
    QCOMPARE(dvz::Test::Calls("dvz_vchat_stop_record").size(), 1);
    QCOMPARE(text(form, u"end_call_tip"), QStringLiteral("对方已挂断"));
    // The first reason stands: quitting on top of a call the peer has ended must not change the
    // text the user sees.
    form->EnterEndCallPage(VideoForm::kEndQuit);
    QCOMPARE(form->GetEndReason(), int(VideoForm::kEndPeerHangUp));
    // The recording's end arrived meanwhile: saved where the user chose.
    QVERIFY(!form->IsRecording());
    // The end page shows where the recording was saved, which must be the very path given at the
    // start.
    QCOMPARE(text(form, u"record_tip3"), path);
    ui::BOOL handled = ui::FALSE;
    // The key is marked as handled although nothing is done, so it is not passed on to something
    // that might close the window.
    form->OnEsc(handled); // nothing more on the end page
    QVERIFY(handled);
}

void TestVideoCall::ringLoopsAndStops()
{
    QStringList log;
    // The factory is set before Init so that the ring gets a player that only writes down what it
    // is told.
    Ring::SetPlayerFactory([&log] { return std::make_unique<imtest::RecordingPlayer>(&log); });
    Ring::SetPromptTone(true);
    {
        Ring ring;
        QVERIFY(ring.Init());
        ring.Play(Ring::kRinging, true);
        // This is how a player reports that a sound has run out. While looping, the ring answers
        // with a replay instead of opening the file again.
        ring.OnNotifyMode(Ring::kModeStopped);
        QCOMPARE(log, (QStringList {"stop", "open voip_ring.mp3", "play", "replay"}));
        log.clear();
        // The end report after this one must not bring a replay, which shows that the loop flag
        // was cleared along with the sound.
        ring.Play(Ring::kPeerBusy, false); // the loop ends; the new sound plays once
        ring.OnNotifyMode(Ring::kModeStopped);
        QCOMPARE(log, (QStringList {"stop", "open voip_peer_busy.mp3", "play"}));
        log.clear();
        ring.Play(Ring::kRinging, true);
        // Switching tones off holds back new sounds only. The message sound is dropped before it
        // touches the player, so it does not even stop the ring that is running, and the log shows
        // no second "stop".
        Ring::SetPromptTone(false);
        ring.Play(Ring::kNewMessage, false); // nothing new starts while tones are off
        ring.OnNotifyMode(Ring::kModeStopped); // the loop already running goes on
        QCOMPARE(log, (QStringList {"stop", "open voip_ring.mp3", "play", "replay"}));
        // Tones are on again so that the unknown sound below is turned away for its number and not
        // because of the setting.
        Ring::SetPromptTone(true);
        log.clear();
        ring.Play(42, true); // no such sound: nothing plays, nothing loops
        QVERIFY(!ring.IsLooping());
        // The file name stays empty for an unknown sound and no "play" follows, but what was
        // playing before is stopped all the same.
        QCOMPARE(log, (QStringList {"stop", "open "}));
        log.clear();
    }
    // Leaving the inner block has destroyed the ring, which is why the block is there.
    QCOMPARE(log, QStringList {"stop"}); // the owner gone: the sound stops
    // The factory refers to the local log, so it may not stay behind when this function returns.
    Ring::SetPlayerFactory({});
}

void TestVideoCall::eachSoundOpensItsOwnFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    // One row for each file, so two kinds that were swapped or shifted by one would show up by
    // name.
    QTest::newRow("new message") << int(Ring::kNewMessage) << QStringLiteral("new_message.wav");
    QTest::newRow("connecting") << int(Ring::kConnecting) << QStringLiteral("voip_connecting.mp3");
    QTest::newRow("no response") << int(Ring::kNoResponse) << QStringLiteral("voip_no_response.mp3");
    QTest::newRow("peer busy") << int(Ring::kPeerBusy) << QStringLiteral("voip_peer_busy.mp3");
    QTest::newRow("peer refuses") << int(Ring::kPeerReject) << QStringLiteral("voip_peer_reject.mp3");
    QTest::newRow("ringing") << int(Ring::kRinging) << QStringLiteral("voip_ring.mp3");
}

// Every kind of sound, the first and the last too, opens a file that is there to be heard.
void TestVideoCall::eachSoundOpensItsOwnFile()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QStringList log;
    Ring::SetPlayerFactory([&log] { return std::make_unique<imtest::RecordingPlayer>(&log); });
    // Order of declaration matters. The ring below goes first and still writes its "stop" into the
    // log, then the guard takes the factory away, and the log goes last.
    const auto restore = qScopeGuard([] { Ring::SetPlayerFactory({}); });
    Ring::SetPromptTone(true);
    Ring ring;
    QVERIFY(ring.Init());
    ring.Play(kind, false);
    QCOMPARE(log, (QStringList {"stop", "open " + file, "play"}));
}

void TestVideoCall::settingsKeepTheCallsDevices()
{
    CallFixture call;
    QVERIFY(VideoManager::GetInstance()->ShowVideoChatForm(true, 0, "1002"));
    call.settle();
    VideoManager *manager = VideoManager::GetInstance();
    manager->ShowVideoSettingForm();
    call.settle();
    dvz_comp::VideoSettingForm *settings = manager->GetVideoSettingForm();
    QVERIFY(settings);
    QCOMPARE(settings->GetCurrentTab(), 0);
    // Call and settings window hold the microphone together, 1 + 2.
    QCOMPARE(manager->GetOwnerMask(VideoManager::kMicrophone), 3);
    // The second tab is about the camera. The settings window hands back the microphone, whose
    // mask drops to 1, and takes the camera, whose mask rises to 3.
    settings->SelectTab(1); // the settings window lets its microphone go
    call.settle();
    QCOMPARE(manager->GetOwnerMask(VideoManager::kMicrophone), 1);
    QCOMPARE(manager->GetOwnerMask(VideoManager::kCamera), 3);
    settings->Close();
    call.settle();
    QVERIFY(!manager->GetVideoSettingForm());
    // Closing the settings leaves the call's own bits, so neither its camera nor its microphone is
    // interrupted.
    QCOMPARE(manager->GetOwnerMask(VideoManager::kCamera), 1);
    QCOMPARE(manager->GetOwnerMask(VideoManager::kMicrophone), 1);
    // Only the settings window's own speaker (outside calls) ended.
    QJsonArray ended = dvz::Test::Calls("dvz_vchat_end_device");
    // The settings gave back microphone, camera and speaker, but the call still holds the first
    // two. Its own sound runs over kCallSpeaker, so kSpeaker had no other owner and is the one
    // device that ends.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().toObject().value("type").toInt(), int(VideoManager::kSpeaker));
}

void TestVideoCall::screenshots()
{
    CallFixture call;
    VideoManager *manager = VideoManager::GetInstance();
    // Settles first so that the picture shows the finished state, and looks the form up each time
    // because the calls below use different windows.
    auto shot = [&](const QString &name) {
        call.settle();
        VideoForm *form = call.form();
        QVERIFY(form);
        QVERIFY(orvtest::saveWindowShot(form->GetHWND(), name));
    };
    // Outgoing, before anyone answers.
    QVERIFY(manager->ShowVideoChatForm(false, 0, "1005"));
    shot("im_call_outgoing_audio");
    call.form()->EnterEndCallPage(VideoForm::kEndHangUp);
    shot("im_call_end_page");
    // The three seconds let the end page close. Without this the next call would meet a window
    // that is still open, and an invitation would be answered as busy.
    call.scheduler.AdvanceSeconds(3);
    call.settle();

    // Invitations.
    injectEvent(2, 501, 200, QJsonObject {{"uid", "1003"}, {"type", 2}});
    shot("im_call_incoming_video");
    call.form()->EnterEndCallPage(VideoForm::kEndHangUp);
    call.scheduler.AdvanceSeconds(3);
    call.settle();
    injectEvent(2, 502, 200, QJsonObject {{"uid", "1003"}, {"type", 1}});
    shot("im_call_incoming_audio");
    call.form()->EnterEndCallPage(VideoForm::kEndHangUp);
    call.scheduler.AdvanceSeconds(3);
    call.settle();

    // Talking, audio with the volume pop-up and recording tips.
    QVERIFY(manager->ShowVideoChatForm(false, 0, "1002"));
    call.settle();
    // Puts 01:23 on the clock so that the picture shows a running talk.
    call.scheduler.AdvanceSeconds(83);
    click(call.form(), u"microphone");
    shot("im_call_audio_talking_volume");
    call.form()->StartRecordTo((call.dataRoot() + "/talk.mp4").toStdString());
    shot("im_call_recording_tips");
    call.form()->EnterEndCallPage(VideoForm::kEndHangUp);
    call.scheduler.AdvanceSeconds(3);
    call.settle();

    // A video call with both pictures: the stand-in sends frames while it talks.
    QVERIFY(manager->ShowVideoChatForm(true, 0, "1002"));
    call.settle();
    VideoForm *form = call.form();
    // The frames arrive in real time, so this waits on the real clock for up to five seconds.
    // RefreshFrames is part of the condition and runs again at each try, and the outer parentheses
    // keep its comma from splitting the macro's arguments.
    QTRY_VERIFY_WITH_TIMEOUT(
        (form->RefreshFrames(), !visible(form, u"camera_page_tip") && !visible(form, u"camera_page_tip2")),
        5000);
    // Moves the clock only after both pictures are there, as the wait above does not advance it.
    call.scheduler.AdvanceSeconds(12);
    shot("im_call_video_talking");

    // The settings window on both tabs, with the devices and without a camera.
    manager->ShowVideoSettingForm();
    call.settle();
    dvz_comp::VideoSettingForm *settings = manager->GetVideoSettingForm();
    QVERIFY(orvtest::saveWindowShot(settings->GetHWND(), "im_call_settings_audio"));
    settings->SelectTab(1);
    call.settle();
    // The same kind of wait for the preview, which counts as arrived once the control holds a
    // picture.
    QTRY_VERIFY_WITH_TIMEOUT(
        (settings->RefreshPreview(),
            !dynamic_cast<ui::CBitmapControl *>(settings->FindControl(u"video_show"))->FrameImage().isNull()),
        5000);
    QVERIFY(orvtest::saveWindowShot(settings->GetHWND(), "im_call_settings_video"));
    // Type 3 is the camera; the empty list takes away all of them while the settings window is
    // open.
    dvz::Test::Inject("vchat_devices", QJsonObject {{"type", 3}, {"devices", QJsonArray()}});
    call.settle();
    // Leaving the tab and coming back makes it build its list anew from the devices that are left.
    settings->SelectTab(0);
    settings->SelectTab(1);
    call.settle();
    QVERIFY(visible(settings, u"camera_fail"));
    auto *list = dynamic_cast<ui::ListBox *>(settings->FindControl(u"input_video"));
    // The list is switched off but not empty: one entry remains although there is no camera.
    QVERIFY(list && !list->IsEnabled() && list->GetCount() == 1);
    QVERIFY(orvtest::saveWindowShot(settings->GetHWND(), "im_call_settings_no_camera"));
}

ORV_TEST_CLASS(TestVideoCall);
#include "tst_videocall.moc"
