// The client as its program runs it, for the benchmarks of the desktop:
// the process's frame begun, the Qt start-up of a session, the seeded
// account typed into the real login window against the local service, and
// after the benchmark's work the quit path of the main window, the frame
// ended and the service stopped. The checks are QtTest's: call it from a
// test function.
#pragma once

#include <app/mainwindow/cmainwindow.h>
#include <app/startup/appentry.h>
#include <app/startup/loginhandover.h>
#include <app/startup/mainthread.h>
#include <app/startup/qtclient.h>
#include <app/startup/softwaredrawing.h>
#include <e2e/harness/clientparts.h>
#include <e2e/harness/walkenvironment.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace orvbench {

// Logs in, waits until the main window shows its home page, and runs
// `work` with it.
inline void runLoggedIn(e2etest::WalkEnvironment &environment, const std::function<void(CMainWindow *)> &work)
{
    e2etest::beginClientFrame();
    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    [&] {
        CQtClientSession session;
        QVERIFY(QTest::qWaitForWindowExposed(session.loginWindow()));
        QPushButton *button = e2etest::typeSeededLogin(session.loginWindow());
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(handOver.wait(30000), qPrintable(environment.service().log()));
        auto *main = qobject_cast<CMainWindow *>(handOver.first().first().value<QWidget *>());
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTRY_COMPARE(main->currentNavId(), NavigateParam::kHome);
        work(main);
        QCoreApplication::exit(0);
        QuitIM(false);
        delete main;
    }();
    MainThread::instance().DetachCurrentThread();
    endProcess();
}

// The benchmark's application drawn as the client draws (its start sets the
// same before its application): raster windows, no OpenGL driver loaded.
inline int execDesktopBench(QObject *bench, int argc, char **argv)
{
    startup::drawInSoftwareOnly();
    QApplication app(argc, argv);
    return QTest::qExec(bench, argc, argv);
}

} // namespace orvbench
