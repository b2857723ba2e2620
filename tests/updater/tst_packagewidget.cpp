// The update window: version text and package name, download into the
// download folder, failures that never leave a partial package, and the
// install step, which runs nothing that has not passed its checks.
#include "updaterfixture.h"

#include <support/loopbackserver.h>
#include <support/testregistry.h>

#include <platform/windowlooks/translucency.h>
#include <updater/cpackagewidget.h>
#include <updater/cwebservice.h>
#include <updater/startprogram.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace updater;
using namespace updatertest;
using orvtest::Answer;

namespace {

// The stack must exist under this object name, because the result is dereferenced at once. Both
// stacks are asked for by name, since the top and bottom halves of the window change pages
// separately.
QWidget *page(CPackageWidget &window, const char *stack)
{
    return window.findChild<QStackedWidget *>(QLatin1String(stack))->currentWidget();
}

// Lets a test compare the page by the object name given in the form, which stays the same if pages
// are reordered.
QString pageName(CPackageWidget &window, const char *stack)
{
    return page(window, stack)->objectName();
}

// Sends a real press and release, so the button must be visible and the window already shown. A
// failed QVERIFY marks the test as failed but returns from this helper only, so the calling test
// goes on with its next line.
void click(CPackageWidget &window, const char *button)
{
    auto *target = window.findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(target);
    QVERIFY(target->isVisible());
    QTest::mouseClick(target, Qt::LeftButton);
}

} // namespace

// One loopback server and one key pair serve the whole class, while each test that needs a window
// builds its own with its own temporary download folder. The usual path is setPackageInfo, show, a
// click on the download button, a wait for the state, then a click on the install button. Tests
// that reach the point of starting programs hold a FakeLauncher. It is never handed to the window:
// constructing it is enough for it to record the starts.
class TestPackageWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // An empty base address means that the server could not listen. Every package address
        // below is built on this one, so nothing after it could work.
        m_base = m_server.listen();
        QVERIFY(!m_base.isEmpty());
        QVERIFY(m_keyDir.isValid());
        // The key file takes the name that CPackageCheck itself gives. Only the public half of
        // m_key is written, so signatures made with m_otherKey have no matching key here.
        m_keyPath = m_keyDir.filePath(CPackageCheck::publicKeyFileName());
        QVERIFY(m_key.writePublicKey(m_keyPath));
    }

    // Qt Test runs this before each data row as well as before each plain test, so a row never
    // sees the routes, requests or overrides left by the row before it.
    void init()
    {
        // Withdraws the answer forced by the shadow test, so later windows are not built on it.
        translucency::overrideForTesting(std::nullopt);
        resetProgramStart();
        m_server.clearRoutes();
        m_server.clearRequests();
        // The web service is one shared instance. The stalled download test shortens its timeout
        // to 150 ms, and this puts it back even when that test stopped early.
        CWebService::instance()->setTimeoutMs(30000);
    }

    // init does not run after the last test, so the shared timeout is put back here once more for
    // whatever uses the service next.
    void cleanupTestCase() { CWebService::instance()->setTimeoutMs(30000); }

    // In all rows the first six characters go, which fits both "setup_" and "client". The two long
    // names also lose their last four, ".run" or ".rar". With nine characters the rest is kept
    // whole, so "setup_abc" gives "abc", and with six or fewer nothing is left.
    void versionTextIsSlicedFromTheFileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("version");
        QTest::newRow("installer") << "setup_2.4.0.run"
                                   << "2.4.0";
        QTest::newRow("archive") << "client2.3.10.rar"
                                 << "2.3.10";
        QTest::newRow("nine characters") << "setup_abc"
                                         << "abc";
        QTest::newRow("six characters") << "setup_"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void versionTextIsSlicedFromTheFileName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, version);
        QCOMPARE(CPackageWidget::versionText(fileName), version);
    }

    // Only the part after the last slash or backslash counts. "../../.bashrc.run" therefore
    // becomes ".bashrc.run", and "a/.." leaves "..", which is refused like "." and gives an empty
    // name.
    void packageNameStaysInsideTheDownloadFolder_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "setup_2.4.0.run"
                               << "setup_2.4.0.run";
        QTest::newRow("parent folder") << "../../.bashrc.run"
                                       << ".bashrc.run";
        QTest::newRow("absolute") << "/usr/bin/OrvClient"
                                  << "OrvClient";
        QTest::newRow("backslashes") << "..\\..\\setup.run"
                                     << "setup.run";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("dot dot") << "a/.."
                                 << "";
        QTest::newRow("trailing slash") << "setup/"
                                        << "";
    }

    // Checks the rule twice: in the static function, and in the path a window derives from the
    // same reply.
    void packageNameStaysInsideTheDownloadFolder()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, saved);
        QCOMPARE(CPackageWidget::packageFileName(fileName), saved);
        QTemporaryDir downloads;
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        ClientVersionBean bean;
        bean.fileName = fileName;
        window.setPackageInfo(bean);
        // A refused name must give an empty path. Joining an empty name to the folder would name
        // the download folder itself, hence the separate case.
        QCOMPARE(window.packagePath(), saved.isEmpty() ? QString() : downloads.filePath(saved));
    }

    // A name that cannot be saved fails on the click itself, before any request goes out, which is
    // why the state is compared without waiting.
    void refusedNameOffersTheInstalledClient()
    {
        FakeLauncher launcher;
        QTemporaryDir downloads;
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        ClientVersionBean bean = packageBean(installerBytes(), "..", m_base + "/pkg/x.run", m_key);
        window.setPackageInfo(bean);
        window.show();
        click(window, "btnDownLoad");
        QCOMPARE(window.state(), CPackageWidget::State::Failed);
        // Retry stays hidden because a second attempt would meet the same unusable name. Starting
        // the installed client is the way on.
        QVERIFY(!window.findChild<QPushButton *>("btnRetry")->isVisible());
        QCOMPARE(m_server.requestCount(), 0);
        click(window, "btnStartClient");
        QCOMPARE(launcher.started, QStringList {clientProgramPath()});
    }

    void offerShowsTheVersion()
    {
        QTemporaryDir downloads;
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        window.setPackageInfo(packageBean(installerBytes(), "setup_2.4.0.run", m_base + "/pkg/x.run", m_key));
        window.show();
        // Title and label both show 2.4.0, the part that versionText cuts out of setup_2.4.0.run.
        QCOMPARE(
            window.findChild<QLabel *>("label_title")->text(), QStringLiteral("Lumora协作客户端2.4.0版"));
        QCOMPARE(window.findChild<QLabel *>("label_version")->text(), QStringLiteral("2.4.0"));
        QCOMPARE(window.windowTitle(), QStringLiteral("plovix"));
        QCOMPARE(pageName(window, "stackedWidget_top"), QStringLiteral("page1"));
        QCOMPARE(pageName(window, "stackedWidget_bottom"), QStringLiteral("page_dl"));
        // A picture that cannot be saved fails the test, here and wherever a screenshot is taken.
        QVERIFY(window.grab().save(orvtest::screenshotPath("updater_offer")));
    }

    // Where no compositing manager runs the window is opaque and leaves its
    // soft shadow out (it would come out as a black band).
    void shadowOnlyWhereWindowsAreComposed_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::newRow("compositor") << true;
        QTest::newRow("plain X server") << false;
    }

    void shadowOnlyWhereWindowsAreComposed()
    {
        QFETCH(bool, composited);
        // Set before the window is built, so that its construction and its first showing see the
        // same answer.
        translucency::overrideForTesting(composited);
        QTemporaryDir downloads;
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.testAttribute(Qt::WA_TranslucentBackground), composited);
        // Samples a point three pixels in from the left edge, half-way down, which lies in the
        // shadow's band. With a compositor it must be at least partly transparent; without one it
        // must be plain opaque white.
        const QColor inShadowBand = window.grab().toImage().pixelColor(3, window.height() / 2);
        if (composited)
            QVERIFY2(inShadowBand.alpha() < 255, qPrintable(inShadowBand.name(QColor::HexArgb)));
        else
            QCOMPARE(inShadowBand, QColor(Qt::white));
    }

    // Follows one download from the click to the install page, checking state, pages, bar and
    // saved bytes on the way.
    void downloadFillsThePackageAndOffersTheInstall()
    {
        const QByteArray bytes = installerBytes().repeated(200);
        // Pieces of 1000 bytes with 30 ms between them keep the download going long enough for the
        // bar to be seen moving.
        m_server.route("GET", "/pkg/setup_2.4.0.run", Answer::raw(bytes).withPauses(1000, 30));
        QTemporaryDir downloads;
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        window.setPackageInfo(packageBean(bytes, "setup_2.4.0.run", m_base + "/pkg/setup_2.4.0.run", m_key));
        window.show();
        click(window, "btnDownLoad");
        // The state changes within the click, before any byte has arrived, so no waiting is needed
        // here.
        QCOMPARE(window.state(), CPackageWidget::State::Downloading);
        QCOMPARE(pageName(window, "stackedWidget_bottom"), QStringLiteral("page_progress"));
        auto *bar = window.findChild<QProgressBar *>("xz_progressbar");
        QTRY_VERIFY(bar->value() > 0);
        // The download may have finished while the bar was being polled. The picture is taken only
        // if the progress page is still current, so a fast run does not fail.
        if (window.state() == CPackageWidget::State::Downloading)
            QVERIFY(window.grab().save(orvtest::screenshotPath("updater_progress")));
        QTRY_COMPARE(window.state(), CPackageWidget::State::Ready);
        QCOMPARE(bar->value(), 100);
        QCOMPARE(pageName(window, "stackedWidget_top"), QStringLiteral("page2"));
        QCOMPARE(pageName(window, "stackedWidget_bottom"), QStringLiteral("page_install"));
        QCOMPARE(readFile(downloads.filePath("setup_2.4.0.run")), bytes);
        QVERIFY(window.grab().save(orvtest::screenshotPath("updater_install")));
    }

    // Saves under the same picture name as the test above. Test functions run in the order they
    // are declared, so this steadier picture is the one that remains.
    void progressScreenshotWhileBytesFlow()
    {
        // A download held half-way, for the progress page's picture.
        const QByteArray bytes(10000, 'p');
        // The first piece is 4000 of 10000 bytes and the next would come a minute later, so the
        // bar rests at exactly 40. The test ends without waiting for the remainder.
        m_server.route("GET", "/pkg/held.run", Answer::raw(bytes).withPauses(4000, 60 * 1000));
        QTemporaryDir downloads;
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        window.setPackageInfo(packageBean(bytes, "setup_2.4.0.run", m_base + "/pkg/held.run", m_key));
        window.show();
        click(window, "btnDownLoad");
        QTRY_COMPARE(window.findChild<QProgressBar *>("xz_progressbar")->value(), 40);
        QVERIFY(window.grab().save(orvtest::screenshotPath("updater_progress")));
    }

    // A file of the announced size already in the folder takes the click straight to the install
    // page. The state is compared without waiting and no route is set, since no request may be
    // made.
    void completePackageIsNotDownloadedAgain()
    {
        const QByteArray bytes = installerBytes();
        QTemporaryDir downloads;
        QVERIFY(writeFile(downloads.filePath("setup_2.4.0.run"), bytes));
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        window.setPackageInfo(packageBean(bytes, "setup_2.4.0.run", m_base + "/pkg/setup_2.4.0.run", m_key));
        window.show();
        click(window, "btnDownLoad");
        QCOMPARE(window.state(), CPackageWidget::State::Ready);
        QCOMPARE(pageName(window, "stackedWidget_bottom"), QStringLiteral("page_install"));
        QCOMPARE(m_server.requestCount(), 0);
    }

    // The file on disk is five bytes longer than announced. It is gone without any button being
    // clicked, so stale bytes cannot be taken for the package or mixed with a new download.
    void wrongSizedPackageIsDeletedBeforeTheDownload()
    {
        const QByteArray bytes = installerBytes();
        m_server.route("GET", "/pkg/setup_2.4.0.run", Answer::never());
        QTemporaryDir downloads;
        const QString path = downloads.filePath("setup_2.4.0.run");
        QVERIFY(writeFile(path, bytes + "stale"));
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        window.setPackageInfo(packageBean(bytes, "setup_2.4.0.run", m_base + "/pkg/setup_2.4.0.run", m_key));
        QVERIFY(!window.isPackageComplete());
        QVERIFY(!QFile::exists(path));
    }

    // The first request gets half of the body and then a cut connection, the second the whole
    // body. One window thus goes through failure and successful retry.
    void networkFailureShowsRetryAndKeepsNoPartialFile()
    {
        FakeLauncher launcher;
        const QByteArray bytes = installerBytes().repeated(500);
        m_server.route(
            "GET", "/pkg/setup_2.4.0.run", {Answer::cutShort(bytes, bytes.size() / 2), Answer::raw(bytes)});
        QTemporaryDir downloads;
        const QString path = downloads.filePath("setup_2.4.0.run");
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        window.setPackageInfo(packageBean(bytes, "setup_2.4.0.run", m_base + "/pkg/setup_2.4.0.run", m_key));
        window.show();
        click(window, "btnDownLoad");
        QTRY_COMPARE(window.state(), CPackageWidget::State::Failed);
        QCOMPARE(pageName(window, "stackedWidget_bottom"), QStringLiteral("page_failed"));
        // The partial file must be gone as soon as the state is Failed, not only once the retry
        // starts.
        QVERIFY(!QFile::exists(path));
        QVERIFY(window.grab().save(orvtest::screenshotPath("updater_failure")));

        click(window, "btnRetry");
        QTRY_COMPARE(window.state(), CPackageWidget::State::Ready);
        QCOMPARE(readFile(path), bytes);
        // Neither the failure nor the finished retry starts the client by itself; that takes a
        // click.
        QVERIFY(launcher.started.isEmpty());
    }

    void stalledDownloadFails()
    {
        // QTRY_COMPARE gives up after five seconds by default. With the usual 30 seconds the test
        // would end before the service's own timeout could report the stall.
        CWebService::instance()->setTimeoutMs(150);
        m_server.route("GET", "/pkg/setup_2.4.0.run", Answer::never());
        QTemporaryDir downloads;
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        window.setPackageInfo(
            packageBean(installerBytes(), "setup_2.4.0.run", m_base + "/pkg/setup_2.4.0.run", m_key));
        window.show();
        click(window, "btnDownLoad");
        QTRY_COMPARE(window.state(), CPackageWidget::State::Failed);
        QVERIFY(!QFile::exists(downloads.filePath("setup_2.4.0.run")));
    }

    // The end of the transfer is no proof of a whole package: the size is compared too, and a
    // mismatch both fails the download and removes the file.
    void shortPackageIsNeverOfferedForInstall()
    {
        // The server ends cleanly but with fewer bytes than announced.
        const QByteArray bytes = installerBytes();
        m_server.route("GET", "/pkg/setup_2.4.0.run", Answer::raw(bytes.left(10)));
        QTemporaryDir downloads;
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        window.setPackageInfo(packageBean(bytes, "setup_2.4.0.run", m_base + "/pkg/setup_2.4.0.run", m_key));
        window.show();
        click(window, "btnDownLoad");
        QTRY_COMPARE(window.state(), CPackageWidget::State::Failed);
        QVERIFY(!QFile::exists(downloads.filePath("setup_2.4.0.run")));
    }

    // A server that sends more than the version reply announced is cut off
    // at its first surplus byte; the rest of its answer is never waited for.
    void oversizedDownloadStopsAtOnce_data()
    {
        // In both rows the first piece already exceeds the 25 bytes of the package, and the next
        // piece is a minute away. A failure within the few seconds of QTRY_COMPARE shows that the
        // rest was not waited for.
        QTest::addColumn<Answer>("answer");
        // After the first piece the server would pause for a minute.
        QTest::newRow("announced beyond the package")
            << Answer::pattern(8 * 1024 * 1024).withPauses(4000, 60 * 1000);
        // Chunked encoding carries no total length, so the surplus can only be noticed by
        // counting: the first chunk brings 30 bytes where 25 were expected.
        QTest::newRow("unannounced, beyond the package")
            << Answer::chunks({QByteArray(30, 'x'), QByteArray(8 * 1024 * 1024, 'y')}, 60 * 1000)
                   .withChunkedEncoding();
    }
    void oversizedDownloadStopsAtOnce()
    {
        QFETCH(Answer, answer);
        const QByteArray bytes(25, 'p');
        m_server.route("GET", "/pkg/setup_2.4.0.run", answer);
        // Connected before the click so that no report is missed. The last report carrying an
        // empty map is what marks the download's end further down.
        QSignalSpy reports(CWebService::instance(), &CWebService::signal_response_downloaddocment);
        QTemporaryDir downloads;
        const QString path = downloads.filePath("setup_2.4.0.run");
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        window.setPackageInfo(packageBean(bytes, "setup_2.4.0.run", m_base + "/pkg/setup_2.4.0.run", m_key));
        window.show();
        click(window, "btnDownLoad");
        QTRY_COMPARE(window.state(), CPackageWidget::State::Failed);
        QCOMPARE(pageName(window, "stackedWidget_bottom"), QStringLiteral("page_failed"));
        QVERIFY(!QFile::exists(path));
        // The download itself has ended: its end is reported now, not when the
        // server's minute is up.
        QTRY_VERIFY(!reports.isEmpty() && reports.last().at(0).toMap().isEmpty());
        // The retry starts afresh.
        QVERIFY(window.findChild<QWidget *>("btnRetry")->isVisibleTo(&window));
    }

    // The present column says whether the file still exists when install is clicked. A missing
    // file leads to the client whatever its extension.
    void installFollowsExtensionPresenceAndCheck_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("signedRight");
        QTest::addColumn<QString>("expected"); // installer, client, nothing, refused

        QTest::newRow("run, checked") << "setup_2.4.0.run" << true << true << "installer";
        // Extensions are matched without regard to case, here and in the RAR row.
        QTest::newRow("RUN, checked") << "SETUP_2.4.0.RUN" << true << true << "installer";
        QTest::newRow("run, bad signature") << "setup_2.4.0.run" << true << false << "refused";
        QTest::newRow("run, missing") << "setup_2.4.0.run" << false << true << "client";
        // A rar is never run, so its bad signature does not matter: the client is started and the
        // archive stays where it is.
        QTest::newRow("rar") << "client2.4.0.rar" << true << false << "client";
        QTest::newRow("RAR") << "client2.4.0.RAR" << true << false << "client";
        QTest::newRow("rar, missing") << "client2.4.0.rar" << false << false << "client";
        // With other extensions the click has no effect at all, and the window stays on the
        // install page, even though the signature is right.
        QTest::newRow("zip") << "client2.4.0.zip" << true << true << "nothing";
        QTest::newRow("exe") << "setup_2.4.0.exe" << true << true << "nothing";
        QTest::newRow("zip, missing") << "client2.4.0.zip" << false << true << "client";
    }

    void installFollowsExtensionPresenceAndCheck()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, present);
        QFETCH(bool, signedRight);
        QFETCH(QString, expected);

        FakeLauncher launcher;
        const QByteArray bytes = installerBytes();
        QTemporaryDir downloads;
        const QString path = downloads.filePath(fileName);
        // Putting the package in place first makes the download click go straight to Ready, so no
        // row needs a route.
        QVERIFY(writeFile(path, bytes));
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        ClientVersionBean bean = packageBean(bytes, fileName, m_base + "/pkg/" + fileName, m_key);
        // Size and digest still fit the bytes here; the signature alone is wrong.
        if (!signedRight)
            bean.signature = m_otherKey.sign(bytes);
        window.setPackageInfo(bean);
        window.show();
        click(window, "btnDownLoad");
        QCOMPARE(window.state(), CPackageWidget::State::Ready);
        // Removed only after Ready is reached. Were it missing earlier, the click on the download
        // button would start a real download instead.
        if (!present)
            QVERIFY(QFile::remove(path));
        click(window, "install_tmp");

        if (expected == "installer") {
            QCOMPARE(launcher.installers, QStringList {path});
            QVERIFY(launcher.executableWhenRun);
            // The client follows once the installer has ended.
            QCOMPARE(launcher.started, QStringList {clientProgramPath()});
            // Exactly one request to quit, with code 0, after the hand-over to the client.
            QCOMPARE(launcher.quitCodes, QList<int> {0});
        } else if (expected == "client") {
            QVERIFY(launcher.installers.isEmpty());
            QCOMPARE(launcher.started, QStringList {clientProgramPath()});
            QCOMPARE(launcher.quitCodes, QList<int> {0});
            // A package that is not run is not deleted either, so the file exists exactly when the
            // row left it there.
            QCOMPARE(QFile::exists(path), present);
        } else if (expected == "nothing") {
            QVERIFY(launcher.installers.isEmpty());
            QVERIFY(launcher.started.isEmpty());
            QVERIFY(launcher.quitCodes.isEmpty());
            QCOMPARE(window.state(), CPackageWidget::State::Ready);
        } else {
            // A failed check does not fall back to the client by itself; the window shows the
            // failure and the file is removed.
            QVERIFY(launcher.installers.isEmpty());
            QVERIFY(launcher.started.isEmpty());
            QCOMPARE(window.state(), CPackageWidget::State::Failed);
            QVERIFY(!QFile::exists(path));
        }
    }

    void tamperedPackageIsNeverStarted_data()
    {
        QTest::addColumn<int>("tamper");
        QTest::newRow("one byte changed") << 0;
        QTest::newRow("signed by another key") << 1;
        QTest::newRow("wrong digest") << 2;
        QTest::newRow("no signature") << 3;
        QTest::newRow("no public key installed") << 4;
    }

    // Each case spoils one thing and keeps the size right. Only the size is judged after the
    // download, so every case reaches Ready and is refused at the install click.
    void tamperedPackageIsNeverStarted()
    {
        QFETCH(int, tamper);
        FakeLauncher launcher;
        QByteArray bytes = installerBytes().repeated(3);
        // Signed over the unaltered bytes, so the change made in case 0 leaves this signature
        // behind.
        const ClientVersionBean honest
            = packageBean(bytes, "setup_2.4.0.run", m_base + "/pkg/setup_2.4.0.run", m_key);
        ClientVersionBean bean = honest;
        QString keyPath = m_keyPath;
        switch (tamper) {
        case 0:
            // Flips the lowest bit of the sixth byte. The length stays the same and the digest is
            // renewed, which leaves the signature as the only thing that can catch it.
            bytes[5] = bytes.at(5) ^ 0x01;
            bean.sha256 = sha256Hex(bytes); // a digest that matches the altered bytes
            break;
        case 1:
            bean.signature = m_otherKey.sign(bytes);
            break;
        case 2:
            // The reverse of case 0: the signature fits the bytes and the digest does not, so both
            // have to be checked.
            bean.sha256 = sha256Hex("other");
            break;
        case 3:
            bean.signature.clear();
            break;
        case 4:
            // No such file was written to the key folder. A missing key must refuse the package,
            // not skip the check.
            keyPath = m_keyDir.filePath("absent.pem");
            break;
        }
        // Served through the real download path.
        m_server.route("GET", "/pkg/setup_2.4.0.run", Answer::raw(bytes));
        QTemporaryDir downloads;
        const QString path = downloads.filePath("setup_2.4.0.run");
        CPackageWidget window(nullptr, downloads.path(), keyPath);
        window.setPackageInfo(bean);
        window.show();
        click(window, "btnDownLoad");
        QTRY_COMPARE(window.state(), CPackageWidget::State::Ready);
        click(window, "install_tmp");
        // Compared without waiting, because the check runs and fails within the click.
        QCOMPARE(window.state(), CPackageWidget::State::Failed);
        QVERIFY(launcher.installers.isEmpty());
        QVERIFY(launcher.started.isEmpty());
        QVERIFY(!QFile::exists(path));
        if (tamper == 1)
            QVERIFY(window.grab().save(orvtest::screenshotPath("updater_check_failed")));

        // The window offers the installed client.
        click(window, "btnStartClient");
        QCOMPARE(launcher.started, QStringList {clientProgramPath()});
    }

    // The isForce value of the reply must make no difference to closing, and the window's own
    // close must end the updater just as the button does.
    void closingEndsTheUpdaterWithoutStartingAnything_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<int>("isForce");
        QTest::newRow("button, isForce 0") << true << 0;
        QTest::newRow("button, isForce 1") << true << 1;
        QTest::newRow("window closed, isForce 1") << false << 1;
    }

    void closingEndsTheUpdaterWithoutStartingAnything()
    {
        QFETCH(bool, byButton);
        QFETCH(int, isForce);
        FakeLauncher launcher;
        QTemporaryDir downloads;
        CPackageWidget window(nullptr, downloads.path(), m_keyPath);
        ClientVersionBean bean
            = packageBean(installerBytes(), "setup_2.4.0.run", m_base + "/pkg/x.run", m_key);
        bean.isForce = isForce;
        window.setPackageInfo(bean);
        window.show();
        if (byButton)
            click(window, "btnClose");
        else
            window.close();
        // The default of -1 makes an empty list fail the comparison, so a close that never asks to
        // quit is noticed.
        QCOMPARE(launcher.quitCodes.value(0, -1), 0);
        QVERIFY(launcher.started.isEmpty());
        QVERIFY(launcher.installers.isEmpty());
    }

private:
    orvtest::LoopbackServer m_server;
    QString m_base;
    QTemporaryDir m_keyDir;
    QString m_keyPath;
    SigningKey m_key;
    // Signs packages that must be refused. Its public half is never written to the key folder.
    SigningKey m_otherKey;
};

ORV_TEST_CLASS(TestPackageWidget);
#include "tst_packagewidget.moc"
