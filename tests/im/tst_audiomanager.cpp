// Voice messages through the real stand-in audio module: the play and
// capture id table (refusals change nothing, results clear at the stated
// points), the callback tables and their unregistering, and where play
// results go (the history window, a chat window, nowhere).
#include "imservicefixture.h"

#include <app/imhost/imframe/util/window_ex.h>
#include <core/processobjects.h>
#include <im/callback/audio/audio_callback.h>
#include <im/callback/audio/audio_manager.h>
#include <platform/ui/uidefs.h>
#include <support/testregistry.h>

#include <QFile>
#include <QtTest>

using dvz_comp::AudioManager;

namespace {

// Stands in for the history window: registered as "MsgRecordForm".
class RecordWindow : public dvz_comp::WindowEx, public dvz_comp::AudioPlayResultReceiver
{
public:
    // Class name and window id are both the string that the routing test passes as session id; a
    // result carrying it belongs to this window.
    std::u16string WindowClassName() const override { return u"MsgRecordForm"; }
    std::u16string WindowId() const override { return u"MsgRecordForm"; }
    std::u16string SkinFolder() override { return u"uitest"; }
    std::u16string SkinFile() override { return u"uitest.xml"; }
    void OnPlayAudio(const std::string &cid, int code) override
    {
        // Written in the form the windowLog column expects: code 200 for message c1 becomes "play
        // c1 200".
        log << QStringLiteral("play %1 %2").arg(QString::fromStdString(cid)).arg(code);
    }
    void OnStopAudio(const std::string &cid) override
    {
        // A stop reaches the window without its result code, so the entry holds just the message
        // id.
        log << QStringLiteral("stopped %1").arg(QString::fromStdString(cid));
    }
    QStringList log;
};

} // namespace

// Qt Test runs init and cleanup around each test and each data row, so every one starts with a
// fresh login and empty ids even though the manager itself lives as long as the process.
class TestAudioManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stopPlayingOnlyForThePlayingSession();
    void stopResultClearsOnlyMatchingPlayIds();
    void secondCaptureNeverReachesTheModule();
    void failedStartClearsIdsAfterTheCallbacks();
    void resultsEndOnlyTheirOwnPlaybackOrRecording_data();
    void resultsEndOnlyTheirOwnPlaybackOrRecording();
    void stopResultStillReachesCallbacksAfterStopCapture();
    void cancelResultAlwaysClears();
    void playResultsGoToTheirWindow_data();
    void playResultsGoToTheirWindow();
    void deviceListIsCopiedOrNull();
    void unregisterTwiceDoesNothing();
    void aNewSessionFindsNothingPlayingOrRecording();

private:
    QString voiceFile(const QString &name);
    std::unique_ptr<imtest::ImServiceFixture> m_im;
    // Not owned: this is the process-wide instance, fetched again in init.
    AudioManager *m_manager = nullptr;
};

void TestAudioManager::init()
{
    // The fixture comes first, since its login is what loads the audio module. The module and the
    // ids are then cleared so nothing carries over from an earlier test.
    m_im = std::make_unique<imtest::ImServiceFixture>();
    dvz::Test::AudioReset();
    m_manager = AudioManager::GetInstance();
    // The login's hook loaded the module into the manager.
    QVERIFY(m_manager->Init(m_im->userFolder().toStdString()));
    m_manager->ClearPlayIds();
    m_manager->ClearCaptureIds();
    // 600000 ms is ten minutes, so no playback ends by itself while a test is checking the ids.
    dvz::Test::AudioSetPlayMs(600000);
}

void TestAudioManager::cleanup()
{
    // Drops the playbacks still running (they would last ten minutes).
    dvz::Test::AudioReset();
    // Results still queued after the reset are delivered while the fixture exists; the ids are
    // cleared after that, so a late result cannot change them again.
    m_im->settle();
    m_manager->ClearPlayIds();
    m_manager->ClearCaptureIds();
    m_im.reset();
}

QString TestAudioManager::voiceFile(const QString &name)
{
    // Each name gets its own file under the fixture's data root. The path is returned even if the
    // file could not be written.
    const QString path = m_im->dataRoot() + "/" + name + ".amr";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray("#!AMR\n") + QByteArray(1600, '\x3c'));
    return path;
}

void TestAudioManager::stopPlayingOnlyForThePlayingSession()
{
    QVERIFY(m_manager->PlayAudio(voiceFile("a").toStdString(), "1002", "c1", 1));
    // A stop naming another session is refused and must leave both ids as they were.
    QVERIFY(!m_manager->StopPlayAudio("1003"));
    QCOMPARE(m_manager->GetPlaySessionId(), std::string("1002"));
    QCOMPARE(m_manager->GetPlayMessageId(), std::string("c1"));
    // Another message of another session replaces the playback.
    QVERIFY(m_manager->PlayAudio(voiceFile("b").toStdString(), "1003", "c2", 1));
    // No stop came in between: starting c2 took over the ids from c1 directly.
    QCOMPARE(m_manager->GetPlaySessionId(), std::string("1003"));
    // The ids are cleared by the call itself; nothing is settled before the next check.
    QVERIFY(m_manager->StopPlayAudio("1003"));
    QVERIFY(!m_manager->IsPlaying());
}

void TestAudioManager::stopResultClearsOnlyMatchingPlayIds()
{
    QStringList stopped;
    // Registering returns a function that removes the callback again. It is called before the test
    // ends because the callback refers to local variables.
    auto unregister = m_manager->RegPlayStoppedCallback(
        [&](const std::string &, const std::string &cid) { stopped << QString::fromStdString(cid); });
    QVERIFY(m_manager->PlayAudio(voiceFile("a").toStdString(), "1002", "c1", 1));
    // The session matches but the message does not, so the playback of c1 must go on.
    m_manager->OnStopAudioResult(200, "1002", "other");
    QVERIFY(m_manager->IsPlaying());
    m_manager->OnStopAudioResult(200, "1002", "c1");
    QVERIFY(!m_manager->IsPlaying());
    // Listeners hear both results, including the one that cleared nothing: matching decides about
    // the ids, not about who is told.
    QCOMPARE(stopped, QStringList({"other", "c1"}));
    unregister();
}

void TestAudioManager::secondCaptureNeverReachesTheModule()
{
    QList<int> codes;
    auto unregister
        = m_manager->RegStartCaptureCallback([&](const std::string &, int code) { codes << code; });
    QVERIFY(m_manager->StartCapture("1002", "m1"));
    // Refused at the call because a recording is already going on, even though it is for another
    // session.
    QVERIFY(!m_manager->StartCapture("1003", "m2"));
    QVERIFY(dvz::Test::AudioFlush());
    QTRY_COMPARE(codes, QList<int>({200}));
    // A further round after the first 200 gives a second answer time to show up; without it, the
    // comparison below could pass too early.
    m_im->settle();
    // Had the second start reached the module, its refusal would have ended the first.
    QCOMPARE(codes, QList<int>({200}));
    QCOMPARE(m_manager->GetCaptureSessionId(), std::string("1002"));
    QCOMPARE(m_manager->GetCaptureMessageId(), std::string("m1"));
    unregister();
}

void TestAudioManager::failedStartClearsIdsAfterTheCallbacks()
{
    // Arms one failure. StartCapture still returns true, because the request was handed over and
    // the code 102 comes later through the callback.
    dvz::Test::AudioSetNextResult("dvz_audio_start_capture", 102);
    QStringList seen;
    auto unregister = m_manager->RegStartCaptureCallback([&](const std::string &sid, int code) {
        // The state is read inside the callback, which is what makes the order visible:
        // "capturing" means the ids were still set when the listener ran.
        seen << QStringLiteral("%1 %2 %3")
                    .arg(QString::fromStdString(sid))
                    .arg(code)
                    .arg(m_manager->IsCapturing() ? "capturing" : "idle");
    });
    QVERIFY(m_manager->StartCapture("1002", "m1"));
    QTRY_COMPARE(seen, QStringList({"1002 102 capturing"}));
    // Cleared once the listeners are done, so they can still ask the manager which recording
    // failed.
    QVERIFY(!m_manager->IsCapturing());
    QVERIFY(m_manager->GetCaptureMessageId().empty());
    unregister();
}

void TestAudioManager::resultsEndOnlyTheirOwnPlaybackOrRecording_data()
{
    QTest::addColumn<bool>("recording"); // else playing
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cid");
    QTest::addColumn<bool>("goesOn");
    // In the playback rows c1 is playing. Code 102 for c1 ends it, 102 for c9 concerns another
    // message, and 200 for c1 just confirms the start.
    QTest::newRow("playback that could not start") << false << 102 << "c1" << false;
    QTest::newRow("another message's playback could not start") << false << 102 << "c9" << true;
    QTest::newRow("playback started") << false << 200 << "c1" << true;
    QTest::newRow("recording stopped") << true << 200 << "c1" << false;
    QTest::newRow("another message's recording stopped") << true << 200 << "c9" << true;
}

// The module answers for one message of a session: only that message's
// playback or recording ends, so the bubble playing or the recording going
// on keeps its state.
void TestAudioManager::resultsEndOnlyTheirOwnPlaybackOrRecording()
{
    QFETCH(bool, recording);
    QFETCH(int, code);
    QFETCH(QString, cid);
    QFETCH(bool, goesOn);
    if (recording) {
        QVERIFY(m_manager->StartCapture("1002", "c1"));
        // The result is handed to the manager directly, so it can name a message that was never
        // recorded. With c9 the recording of c1 stays; with c1 it ends.
        m_manager->OnStopCaptureResult(code, "1002", cid.toStdString(), std::string(), "aac", 0, 0);
        QCOMPARE(m_manager->IsCapturing(), goesOn);
    } else {
        QVERIFY(m_manager->PlayAudio(voiceFile("a").toStdString(), "1002", "c1", 1));
        m_manager->OnPlayAudioResult(code, "1002", cid.toStdString());
        QCOMPARE(m_manager->IsPlaying(), goesOn);
    }
}

void TestAudioManager::stopResultStillReachesCallbacksAfterStopCapture()
{
    // Holds copies of the arguments, since the callback gets references that are not kept past the
    // call.
    struct Result
    {
        int code = 0;
        std::string sid, cid, path, ext;
        int size = 0;
    };
    QList<Result> results;
    auto unregister = m_manager->RegStopCaptureCallback(
        [&](int code, const std::string &sid, const std::string &cid, const std::string &path,
            const std::string &ext, int size, int) {
            results << Result {code, sid, cid, path, ext, size};
        });
    QVERIFY(!m_manager->StopCapture("1002")); // nothing recording
    QVERIFY(m_manager->StartCapture("1002", "m1"));
    // A stop for the wrong session is refused and the recording continues.
    QVERIFY(!m_manager->StopCapture("1003"));
    QVERIFY(m_manager->IsCapturing());
    QVERIFY(m_manager->StopCapture("1002"));
    QVERIFY(!m_manager->IsCapturing()); // at the call, before the module reports
    // The ids are already empty here, so the report cannot depend on them: session and message id
    // must come with the result itself.
    QTRY_COMPARE(results.size(), 1);
    QCOMPARE(results.at(0).code, 200);
    QCOMPARE(results.at(0).sid, std::string("1002"));
    QCOMPARE(results.at(0).cid, std::string("m1"));
    // The extension is reported with its dot.
    QCOMPARE(results.at(0).ext, std::string(".amr"));
    QVERIFY(QFile::exists(QString::fromStdString(results.at(0).path)));
    // The reported size is the file's length in bytes, compared with what is on disk.
    QCOMPARE(qint64(results.at(0).size), QFileInfo(QString::fromStdString(results.at(0).path)).size());
    unregister();
}

void TestAudioManager::cancelResultAlwaysClears()
{
    QStringList seen;
    auto unregister = m_manager->RegCancelCaptureCallback([&](const std::string &sid, int code) {
        seen << QStringLiteral("%1 %2").arg(sid.c_str()).arg(code);
    });
    // With nothing recording the cancel is refused.
    QVERIFY(!m_manager->CancelCapture("1002", "/tmp/none.amr"));
    QVERIFY(m_manager->StartCapture("1002", "m1"));
    // Lets the answer to the start arrive first, so that it does not mix with the cancel result
    // below.
    m_im->settle();
    // A failed cancel still ends the recording.
    m_manager->OnCancelCaptureResult(404);
    // The cancel result carries a code and no session, yet the listener gets "1002": the manager
    // supplies it from its capture ids, so they must be cleared after the callbacks.
    QCOMPARE(seen, QStringList({"1002 404"}));
    QVERIFY(!m_manager->IsCapturing());
    unregister();
}

void TestAudioManager::playResultsGoToTheirWindow_data()
{
    QTest::addColumn<QString>("sid");
    QTest::addColumn<QString>("cid");
    QTest::addColumn<bool>("windowOpen");
    QTest::addColumn<QStringList>("windowLog");
    QTest::addColumn<int>("listenerCalls");
    // One start and one stop make two listener calls. Listeners are told whether or not a window
    // is there to receive the result.
    QTest::newRow("history window") << "MsgRecordForm"
                                    << "c1" << true << QStringList({"play c1 200", "stopped c1"}) << 2;
    QTest::newRow("history window closed") << "MsgRecordForm"
                                           << "c1" << false << QStringList() << 2;
    // The history window is open here, but the result belongs to session 1002, which has no chat
    // window, so the history log must stay empty.
    QTest::newRow("chat window closed") << "1002"
                                        << "c1" << true << QStringList() << 2;
    // A result without a session id or without a message id is dropped whole: no window entry and
    // no listener call.
    QTest::newRow("empty session id") << ""
                                      << "c1" << true << QStringList() << 0;
    QTest::newRow("empty message id") << "MsgRecordForm"
                                      << "" << true << QStringList() << 0;
}

void TestAudioManager::playResultsGoToTheirWindow()
{
    QFETCH(QString, sid);
    QFETCH(QString, cid);
    QFETCH(bool, windowOpen);
    RecordWindow *window = nullptr;
    if (windowOpen) {
        // Not deleted here; the fixture's destructor destroys the windows. The pointer stays valid
        // for reading the log below.
        window = new RecordWindow;
        QVERIFY(window->Create(nullptr, u"", ui::UI_WNDSTYLE_FRAME, 0));
    }
    int calls = 0;
    auto a
        = m_manager->RegPlayStartedCallback([&](int, const std::string &, const std::string &) { ++calls; });
    auto b = m_manager->RegPlayStoppedCallback([&](const std::string &, const std::string &) { ++calls; });
    // Through the module's C entries, as the module calls them from its thread.
    dvz_comp::OnPlayAudioCallback(200, "/x.amr", sid.toUtf8().constData(), cid.toUtf8().constData());
    dvz_comp::OnStopAudioCallback(200, "/x.amr", sid.toUtf8().constData(), cid.toUtf8().constData());
    // The entries are meant to be called from another thread, so their effects are checked after
    // the queued work has run.
    m_im->settle();
    if (window)
        QTEST(window->log, "windowLog");
    QFETCH(int, listenerCalls);
    QCOMPARE(calls, listenerCalls);
    a();
    b();
}

void TestAudioManager::deviceListIsCopiedOrNull()
{
    QList<QPair<int, QString>> seen;
    auto unregister = m_manager->RegEnumCaptureDeviceCallback([&](int code, const std::string *devices) {
        // The list arrives as a pointer that is null on failure, and its text is copied here
        // because the pointer is not kept past the call.
        seen << qMakePair(code, devices ? QString::fromStdString(*devices) : QStringLiteral("null"));
    });
    QVERIFY(m_manager->EnumCaptureDevice());
    QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0).first, 200);
    QVERIFY(seen.at(0).second.contains("name"));
    // The second request is accepted like the first; the failure shows in the callback as code 500
    // with no list.
    dvz::Test::AudioSetNextResult("dvz_audio_enum_capture_device", 500);
    QVERIFY(m_manager->EnumCaptureDevice());
    QTRY_COMPARE(seen.size(), 2);
    QCOMPARE(seen.at(1), qMakePair(500, QStringLiteral("null")));
    unregister();
}

void TestAudioManager::unregisterTwiceDoesNothing()
{
    int first = 0, second = 0;
    // Two callbacks with the same signature, so a repeated removal that hit the wrong entry would
    // be noticed.
    auto a = m_manager->RegCancelCaptureCallback([&](const std::string &, int) { ++first; });
    auto b = m_manager->RegCancelCaptureCallback([&](const std::string &, int) { ++second; });
    a();
    // The second call must find nothing to remove. If it took out whatever entry came next, the
    // count for b below would be 0 instead of 1.
    a();
    m_manager->OnCancelCaptureResult(200);
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);
    b();
}

ORV_TEST_CLASS(TestAudioManager);
// The process-wide objects put back for a second session in the same
// process: what the first one played or recorded is forgotten, and the
// module stays loaded for the next.
void TestAudioManager::aNewSessionFindsNothingPlayingOrRecording()
{
    // Playing and recording keep separate ids and can go on at once, here for two different
    // sessions.
    QVERIFY(m_manager->PlayAudio(voiceFile("a").toStdString(), "1002", "c1", 1));
    QVERIFY(m_manager->StartCapture("1003", "c2"));
    QVERIFY(m_manager->IsPlaying() && m_manager->IsCapturing());
    // The reset reaches objects through this registry, so the manager has to be listed in it for
    // the checks below to mean anything.
    QVERIFY(processobjects::names().contains(QStringLiteral("AudioManager")));
    processobjects::resetAll();
    // The object is reset in place and not replaced, so pointers taken before the reset remain
    // usable.
    QCOMPARE(AudioManager::GetInstance(), m_manager);
    QVERIFY(!m_manager->IsPlaying());
    QVERIFY(!m_manager->IsCapturing());
    QVERIFY(!m_manager->IsPlayingMessage("1002", "c1"));
    // Playing works without another Init, which shows that the reset forgot the ids but kept the
    // module.
    QVERIFY(m_manager->PlayAudio(voiceFile("b").toStdString(), "1002", "c3", 1));
    QCOMPARE(m_manager->GetPlayMessageId(), std::string("c3"));
}

#include "tst_audiomanager.moc"
