/*
 * Drives real CPlayerWidget objects through Qt Test, from a fresh form to playback, token masking,
 * volume, hiding controls and full screen. initTestCase generates a short clip and points the
 * logger at a file beside it, and later tests share both through m_video and m_log. Widget tests
 * build their own player on the stack and reach its inner controls by object name through child().
 * Tests that wait for playback use playedOrReported, which separates a finished clip from a
 * displayed error, so they also work on a machine without a media back end.
 */
#include "widgetsfixture.h"

#include <platform/kitbase/logger.h>
#include <support/loopbackserver.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/media/cplayerwidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/media/cvideoshadewidget.h>

#include <QDateTime>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The search is recursive, so nested controls are found too. Object names are therefore a contract
// with the form: renaming one there means changing it here.
template <class T>
T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

// Distinctive enough that finding it in a log or message can only mean that the streamed address
// leaked through unmasked.
const char kToken[] = "tok3n-5ecret-42";

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase first and cleanup after
// each test function or data row. A slot ending in _data feeds the slot of the same name. Q_OBJECT
// in a .cpp file needs the .moc include at the end.
class TestPlayerWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void form();
    void timeText_data();
    void timeText();
    void loggable_data();
    void loggable();
    void emptyAddressShowsTip();
    void startGuardHoldsSecondVideo();
    void sameAddressOnlyRaises();
    void playsOwnVideoOrReportsError();
    void streamsWithoutLoggingToken();
    void volumeLabelRestoresSavedVolume();
    void controlsHideAndReturn();
    void fullScreenByDoubleClickAndEscape();
    void screenshot();

private:
    // Waits until the player either ends the video or shows an error; true
    // when it played.
    bool playedOrReported(CPlayerWidget &player, QString &error);
    void expireGuard(CPlayerWidget &player);

    // Deletes the directory and its contents on destruction, which covers both the clip and the
    // log.
    QTemporaryDir m_dir;
    QString m_video;
    QString m_log;
};

void TestPlayerWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    QVERIFY2(!gst.isEmpty(), "gst-launch-1.0 is missing: run scripts/setup.sh");
    m_video = m_dir.filePath(QStringLiteral("clip.ogv"));
    // Two seconds of a test picture, Theora in Ogg.
    QProcess make;
    // 30 frames at 15 per second make 2 seconds, the duration playsOwnVideoOrReportsError expects,
    // so change them together. The arguments go straight to the process without a shell, so the
    // exclamation marks need no escaping.
    make.start(gst,
        {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=30"),
            QStringLiteral("!"), QStringLiteral("video/x-raw,width=160,height=120,framerate=15/1"),
            QStringLiteral("!"), QStringLiteral("theoraenc"), QStringLiteral("!"), QStringLiteral("oggmux"),
            QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + m_video});
    // Also false when the process never started, so the exit code is read only after a real
    // finish.
    QVERIFY(make.waitForFinished(60000));
    QCOMPARE(make.exitCode(), 0);
    QVERIFY(QFileInfo(m_video).size() > 1000);

    m_log = m_dir.filePath(QStringLiteral("im.log"));
    kitbase::Logger::GetInstance()->SetLogFile(m_log.toStdString());
}

void TestPlayerWidget::cleanupTestCase()
{
    // The logger outlives this object, while m_log lies in a directory deleted with it, so the
    // path is replaced first.
    kitbase::Logger::GetInstance()->SetLogFile(std::string());
}

void TestPlayerWidget::cleanup()
{
    widgetstest::resetRegistry();
}

void TestPlayerWidget::expireGuard(CPlayerWidget &player)
{
    // Backdates the guard's start by just over three seconds, so the next play() is accepted
    // without a real wait.
    player.startGuard().start(QDateTime::currentMSecsSinceEpoch() - 3001);
}

bool TestPlayerWidget::playedOrReported(CPlayerWidget &player, QString &error)
{
    auto *message = child<QLabel>(player.shade(), "msgLabel");
    // A visible shade is not enough, because it also carries the loading text. An error counts
    // only once the shade is up with gifLabel hidden.
    const auto errorShown = [&] {
        return player.shade()->isVisible() && !child<QLabel>(player.shade(), "gifLabel")->isVisible();
    };
    // Keeps the event loop running, so the player's signals arrive, and stops at the first outcome
    // or after 30 seconds.
    const bool done = QTest::qWaitFor(
        [&] { return player.mediaPlayer()->mediaStatus() == QMediaPlayer::EndOfMedia || errorShown(); },
        30000);
    // On a timeout this returns false and leaves error untouched, so callers that start with an
    // empty string can tell it from a reported error. If the media ended and an error is showing,
    // the error wins.
    if (!done || !errorShown())
        return done;
    error = message->text();
    return false;
}

void TestPlayerWidget::form()
{
    CPlayerWidget player;
    QCOMPARE(player.size(), QSize(610, 466));
    QCOMPARE(player.windowTitle(), QStringLiteral("播放窗口"));
    QVERIFY(player.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(child<QLabel>(&player, "title")->text(), QStringLiteral("视频名称"));
    QVERIFY(child<QPushButton>(&player, "play")->isChecked());
    QCOMPARE(child<QSlider>(&player, "slider")->maximum(), 0);
    // volumeLabelRestoresSavedVolume depends on this starting value.
    QCOMPARE(child<QSlider>(&player, "volumeValue")->value(), 50);
    QCOMPARE(player.shade()->objectName(), QStringLiteral("loadingwidget"));
    QCOMPARE(child<QLabel>(player.shade(), "msgLabel")->text(), QStringLiteral("正在载入，请稍后..."));
    QVERIFY(player.shade()->windowFlags() & Qt::FramelessWindowHint);
}

// Values are in seconds. The duration alone picks the format, so both halves match: position 61
// reads 01:01 against 3600 but 00:01:01 against 3601. The switch comes strictly after an hour,
// which is why 60:00 is expected.
void TestPlayerWidget::timeText_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing yet") << qint64(0) << qint64(0) << "";
    QTest::newRow("short") << qint64(5) << qint64(65) << "00:05 / 01:05";
    QTest::newRow("exactly an hour") << qint64(61) << qint64(3600) << "01:01 / 60:00";
    QTest::newRow("over an hour") << qint64(61) << qint64(3601) << "00:01:01 / 01:00:01";
    QTest::newRow("start of a known video") << qint64(0) << qint64(30) << "00:00 / 00:30";
}

void TestPlayerWidget::timeText()
{
    QFETCH(qint64, position);
    QFETCH(qint64, duration);
    QFETCH(QString, text);
    QCOMPARE(CPlayerWidget::timeText(position, duration), text);
}

// Only the segment after downloadLatestDoc is masked; what follows stays readable. The separator
// may be a plain or an encoded slash, and the mask must stop at the next one: in the encoded row
// abc becomes *** while the final 1 survives.
void TestPlayerWidget::loggable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("stream address") << "http://h/tc/spaceService/downloadLatestDoc/abc-123/42/title.mp4"
                                    << "http://h/tc/spaceService/downloadLatestDoc/***/42/title.mp4";
    QTest::newRow("inside an error") << "Could not open http://h/downloadLatestDoc/abc/1/t.mp4 for reading"
                                     << "Could not open http://h/downloadLatestDoc/***/1/t.mp4 for reading";
    QTest::newRow("encoded slash") << "downloadLatestDoc%2Fabc%2F1"
                                   << "downloadLatestDoc%2F***%2F1";
    QTest::newRow("other text") << "file:///tmp/clip.ogv"
                                << "file:///tmp/clip.ogv";
}

void TestPlayerWidget::loggable()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(CPlayerWidget::loggable(text), masked);
}

void TestPlayerWidget::emptyAddressShowsTip()
{
    CPlayerWidget player;
    player.show();
    player.play(QString(), QStringLiteral("空"));
    QVERIFY(CTools::currentTip());
    QCOMPARE(CTools::currentTip()->text(), QStringLiteral("无效的资源"));
    // A refused call must leave the player as it was, so the title passed in does not replace the
    // default.
    QCOMPARE(player.mediaPlayer()->state(), QMediaPlayer::StoppedState);
    QCOMPARE(player.currentAddress(), QString());
    QCOMPARE(child<QLabel>(&player, "title")->text(), QStringLiteral("视频名称"));
}

void TestPlayerWidget::startGuardHoldsSecondVideo()
{
    CPlayerWidget player;
    player.show();
    const QString first = QUrl::fromLocalFile(m_video).toString();
    // The query makes the address differ as text while still naming the same local file, so no
    // second clip is needed.
    const QString second = first + QStringLiteral("?second");
    player.play(first, QStringLiteral("一"));
    QCOMPARE(player.currentAddress(), first);
    player.play(second, QStringLiteral("二"));
    // While the guard runs, a different video is ignored entirely: neither the address nor the
    // title changes.
    QCOMPARE(player.currentAddress(), first);
    QCOMPARE(child<QLabel>(&player, "title")->text(), QStringLiteral("一"));
    expireGuard(player);
    player.play(second, QStringLiteral("二"));
    QCOMPARE(player.currentAddress(), second);
    QCOMPARE(child<QLabel>(&player, "title")->text(), QStringLiteral("二"));
}

void TestPlayerWidget::sameAddressOnlyRaises()
{
    CPlayerWidget player;
    player.show();
    const QString address = QUrl::fromLocalFile(m_video).toString();
    player.play(address, QStringLiteral("一"));
    child<QPushButton>(&player, "btnClose")->click();
    QVERIFY(!player.isVisible());
    QCOMPARE(player.mediaPlayer()->state(), QMediaPlayer::StoppedState);
    // With the guard expired, only the unchanged address can explain why the player stays stopped
    // below. Closing stopped playback but kept that address.
    expireGuard(player);
    player.show();
    player.play(address, QStringLiteral("一"));
    QCOMPARE(player.mediaPlayer()->state(), QMediaPlayer::StoppedState);
    QCOMPARE(player.currentAddress(), address);
}

void TestPlayerWidget::playsOwnVideoOrReportsError()
{
    // Empties the log so that the searches below match only lines written during this test.
    QFile::resize(m_log, 0);
    CPlayerWidget player;
    player.show();
    player.play(QUrl::fromLocalFile(m_video).toString(), QStringLiteral("测试视频"));
    auto *play = child<QPushButton>(&player, "play");
    QString error;
    if (playedOrReported(player, error)) {
        // Played through: the duration arrived and the play button is off.
        QCOMPARE(player.durationSeconds(), qint64(2));
        QCOMPARE(child<QSlider>(&player, "slider")->maximum(), 2);
        QVERIFY(!play->isChecked());
        // Only the prefix is compared, since the last displayed second may vary.
        QVERIFY(child<QLabel>(&player, "times")->text().startsWith(QStringLiteral("    00:0")));
        // Pressing play after the end plays again from the stopped state.
        play->click();
        // Playback starts asynchronously, so the state is polled.
        QTRY_COMPARE_WITH_TIMEOUT(player.mediaPlayer()->state(), QMediaPlayer::PlayingState, 10000);
        QVERIFY(!player.shade()->isVisible());
    } else {
        // No media back end: the error is on the shade and in the log.
        QVERIFY2(!error.isEmpty(), "neither played nor reported an error");
        QFile log(m_log);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("CPlayerWidget displayErrorMessage"));
        qInfo("no media back end here: %s", qPrintable(error));
    }
    // Holds for both outcomes: status changes are logged whether the clip played or failed.
    QFile log(m_log);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("CPlayerWidget statusChanged"));
}

void TestPlayerWidget::streamsWithoutLoggingToken()
{
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    QVERIFY(!base.isEmpty());
    const QString path
        = QStringLiteral("/tc/spaceService/downloadLatestDoc/%1/42/title.mp4").arg(QLatin1String(kToken));
    server.route("GET", path.toLatin1(), orvtest::Answer::file(m_video, "video/ogg"));
    QFile::resize(m_log, 0);

    // Everything written to the debug output while the player runs,
    // including the media back end's own warnings, as the masking handler
    // hands it on.
    static QStringList lines;
    // Static because the handler is a plain function pointer: its lambda cannot capture, but it
    // can use a static local. The list outlives the call, hence the clear.
    lines.clear();
    CPlayerWidget::installLogMasking();
    const QtMessageHandler next = CPlayerWidget::setLogMaskingNext(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { lines << message; });
    QString error;
    bool played = false;
    {
        // The inner scope destroys the player before the previous handler returns, so messages
        // from its teardown are captured too.
        CPlayerWidget player;
        player.show();
        player.play(base + path, QStringLiteral("流"));
        played = playedOrReported(player, error);
    }
    CPlayerWidget::setLogMaskingNext(next);
    // Proves that the player really requested the stream; otherwise the missing token would mean
    // nothing.
    QVERIFY(server.requestCount() > 0);
    QVERIFY2(played || !error.isEmpty(), "neither played nor reported an error");
    QVERIFY(!error.contains(QLatin1String(kToken)));
    for (const QString &line : qAsConst(lines))
        QVERIFY2(!line.contains(QLatin1String(kToken)), qPrintable(line));
    // The positive counterpart: the address did reach the output, in masked form. Without this, a
    // silent player would pass.
    QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("downloadLatestDoc/***/42")));
    QFile log(m_log);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    QVERIFY(written.contains("CPlayerWidget statusChanged"));
    QVERIFY(!written.contains(kToken));
}

void TestPlayerWidget::volumeLabelRestoresSavedVolume()
{
    CPlayerWidget player;
    player.show();
    auto *volume = child<QSlider>(&player, "volumeValue");
    auto *label = child<QLabel>(&player, "volumeBtn");
    // Drag the volume down to 0.
    volume->setSliderDown(true);
    volume->setSliderPosition(0);
    volume->setSliderDown(false);
    QCOMPARE(player.mediaPlayer()->volume(), 0);
    QVERIFY(label->styleSheet().contains(QStringLiteral("nosounds.png")));
    // A press on the label switches sound on at the saved 50.
    QTest::mousePress(label, Qt::LeftButton);
    // Dragging to 0 did not overwrite the saved volume, so the starting 50 comes back.
    QCOMPARE(player.mediaPlayer()->volume(), 50);
    QCOMPARE(volume->value(), 50);
    QVERIFY(label->styleSheet().contains(QStringLiteral("video/sounds.png")));
    // And off again, remembering the volume it had.
    volume->setSliderDown(true);
    volume->setSliderPosition(30);
    volume->setSliderDown(false);
    // Muting from 30 saves 30, so the presses go 30, 0, 30 and not back to 50.
    QTest::mousePress(label, Qt::LeftButton);
    QCOMPARE(player.mediaPlayer()->volume(), 0);
    QTest::mousePress(label, Qt::LeftButton);
    QCOMPARE(player.mediaPlayer()->volume(), 30);
}

void TestPlayerWidget::controlsHideAndReturn()
{
    CPlayerWidget player;
    player.show();
    auto *titleBar = child<QWidget>(&player, "widget_2");
    auto *controlBar = child<QWidget>(&player, "widget");
    auto *slider = child<QSlider>(&player, "slider");
    QVERIFY(player.controlsShown());
    QCOMPARE(player.controlTimer()->interval(), 5000);
    QVERIFY(player.controlTimer()->isActive());
    // start(20) also changes the interval, so the final check for 5000 shows that the hover
    // restored it.
    player.controlTimer()->start(20); // let the 5 s pass quickly
    QTRY_VERIFY(!player.controlsShown());
    QVERIFY(!titleBar->isVisible());
    QVERIFY(!controlBar->isVisible());
    // The progress slider is thinned to 5 pixels and loses its handle, while the two bars are
    // hidden.
    QCOMPARE(slider->maximumHeight(), 5);
    QVERIFY(!slider->styleSheet().contains(QStringLiteral("QSlider::handle:horizontal{")));
    QVERIFY(!player.controlTimer()->isActive());

    QHoverEvent move(QEvent::HoverMove, QPointF(100, 100), QPointF(90, 90));
    // sendEvent delivers synchronously, so the controls can be checked at once.
    QCoreApplication::sendEvent(&player, &move);
    QVERIFY(player.controlsShown());
    QVERIFY(titleBar->isVisible());
    QCOMPARE(slider->maximumHeight(), 11);
    QVERIFY(slider->styleSheet().contains(QStringLiteral("QSlider::handle:horizontal{")));
    QCOMPARE(player.controlTimer()->interval(), 5000);
}

void TestPlayerWidget::fullScreenByDoubleClickAndEscape()
{
    CPlayerWidget player;
    player.show();
    auto *screen = child<QPushButton>(&player, "screen");
    QTest::mouseDClick(&player, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QVERIFY(player.isFullScreenMode());
    QVERIFY(screen->isChecked());
    // Entering full screen hides the controls immediately, without waiting for the timer.
    QVERIFY(!player.controlsShown());
    QCOMPARE(player.pos(), QPoint(0, 0));
    QVERIFY(CTools::currentTip());
    QCOMPARE(CTools::currentTip()->text(), QStringLiteral("按ESC退出全屏"));

    QTest::keyClick(&player, Qt::Key_Escape);
    QVERIFY(!player.isFullScreenMode());
    QVERIFY(!screen->isChecked());
    QVERIFY(player.controlsShown());
    QCOMPARE(player.size(), QSize(610, 466));

    // The button must toggle the same mode as the double click and Escape.
    screen->click();
    QVERIFY(player.isFullScreenMode());
    screen->click();
    QVERIFY(!player.isFullScreenMode());
}

void TestPlayerWidget::screenshot()
{
    CPlayerWidget player;
    player.show();
    player.play(QUrl::fromLocalFile(m_video).toString(), QStringLiteral("项目介绍视频.mp4"));
    QString error;
    // The result is ignored on purpose: the wait only lets the window settle, and either outcome
    // gives a usable picture.
    playedOrReported(player, error);
    QVERIFY(player.grab().save(widgetstest::screenshotPath(QStringLiteral("cplayerwidget"))));
}

ORV_TEST_CLASS(TestPlayerWidget, "net");
#include "tst_cplayerwidget.moc"
