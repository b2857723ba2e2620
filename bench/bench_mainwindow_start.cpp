// What the main window adds to a log-in: the time from the login reply to
// the main window shown with its navigation bar and start page, beside the
// time to show a bare window of the same size (what any first window costs),
// and the process's resident memory with the main window shown beside the
// same process with only the bare window (a bare Qt widgets program).
//
// The main window asks for its first data at construction; a loopback
// service answers every path with an empty success. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bin/bench_mainwindow_start
#include "benchsupport.h"

#include <app/mainwindow/cmainwindow.h>
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>
#include <support/loopbackserver.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    server.routePrefix("", QStringLiteral("/"), orvtest::Answer::envelope(200, QVariantList()));
    ServiceUrls::build(base);

    // A bare window: what showing any first window costs.
    QElapsedTimer timer;
    timer.start();
    auto *bare = new QWidget;
    bare->resize(CMainWindow::kNormalWidth, CMainWindow::kNormalHeight);
    bare->show();
    orvbench::waitUntil([bare] { return bare->isVisible(); }, 5000);
    app.processEvents();
    const double bareMs = timer.nsecsElapsed() / 1e6;
    const double bareMiB = orvbench::residentMiB();

    // The login reply has arrived: the user record is known.
    UserInfo user;
    user.proxyUserToken = QStringLiteral("bench-token");
    user.curUser.id = 2001;
    user.curUser.pname = QStringLiteral("林晓");
    CUserManager::instance()->setUserInfo(user);

    timer.restart();
    auto *window = new CMainWindow;
    window->show();
    const bool shown = orvbench::waitUntil(
        [window] { return window->currentNavId() == NavigateParam::kHome && window->shownPage(); }, 10000);
    const double mainMs = timer.nsecsElapsed() / 1e6;
    // Let the first data requests come back before reading the memory.
    orvbench::waitUntil([&server] { return server.requestCount() >= 10; }, 5000);
    app.processEvents();
    const double mainMiB = orvbench::residentMiB();

    std::printf(
        "main window shown with its navigation bar: %.1f ms (bare window: %.1f ms; added %.1f ms)%s\n",
        mainMs, bareMs, mainMs - bareMs, shown ? "" : " [NOT SHOWN]");
    std::printf(
        "resident memory: %.1f MiB with the main window (bare Qt widgets window: %.1f MiB; added %.1f MiB)\n",
        mainMiB, bareMiB, mainMiB - bareMiB);
    orvbench::report("main window shown after the login reply (baseline: a bare window)", 0, mainMs, bareMs);
    delete window;
    delete bare;
    return shown ? 0 : 1;
}
