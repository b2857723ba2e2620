// The main window's pages, first opened and opened again, against the local
// service (a process from its seed) after a log-in through the real login
// window. Per page: the time from the click on its navigation entry to the
// page's first paint, and the GUI thread's work in the two seconds after
// the click (event handling, layout, painting, replies read), beside the
// same window's work while it stands still for two seconds (the baseline).
// A page opened again should show at once what it holds and refresh behind
// it: little work, and a first paint in a frame.
//
// Run offscreen or on an X server:
//   QT_QPA_PLATFORM=offscreen build-bench/bin/bench_main_pages
#include "benchsupport.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <app/startup/appentry.h>
#include <app/startup/loginhandover.h>
#include <app/startup/mainthread.h>
#include <app/startup/qtclient.h>
#include <e2e/harness/clientparts.h>
#include <e2e/harness/walkenvironment.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <ctime>

namespace {

// The GUI thread's own processor time while the event loop runs for a
// while: event handling, layout, painting and replies read, without the
// time it waits.
double guiWorkDuring(int ms)
{
    timespec before {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    // A loop that sleeps while nothing happens (processEvents with a time
    // would spin and count its own spinning).
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    timespec after {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    return (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
}

// The first paint of the page the main window shows, or of a widget inside
// it, after a click.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(CMainWindow *main)
        : m_main(main)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || painted.isValid() || !object->isWidgetType())
            return false;
        QWidget *page = m_main->shownPage();
        auto *widget = static_cast<QWidget *>(object);
        if (page && page->isVisible() && (widget == page || page->isAncestorOf(widget))) {
            painted.start();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
        return false;
    }
    QElapsedTimer painted;
    QEventLoop loop;

private:
    CMainWindow *m_main;
};

struct Page
{
    int navId;
    const char *name;
};

const Page kPages[] = {
    {NavigateParam::kCompany, "公司"},
    {NavigateParam::kProjects, "项目"},
    {NavigateParam::kContacts, "通讯"},
    {NavigateParam::kCloudDrive, "云盘"},
    {NavigateParam::kApps, "应用"},
    {NavigateParam::kShop, "商城"},
    {NavigateParam::kBackOffice, "后管"},
    {NavigateParam::kHome, "我的"},
};

class MainPagesBench : public QObject
{
    Q_OBJECT
private slots:
    void run();

private:
    void measure(CMainWindow *main, double idleMs, bool again);
};

void MainPagesBench::measure(CMainWindow *main, double idleMs, bool again)
{
    for (const Page &page : kPages) {
        QWidget *item = main->navigateBar()->item(page.navId);
        QVERIFY(item);
        PaintWatch watch(main);
        QElapsedTimer clicked;
        clicked.start();
        QTest::mousePress(item, Qt::LeftButton);
        if (!watch.painted.isValid()) {
            QTimer::singleShot(3000, &watch.loop, &QEventLoop::quit);
            watch.loop.exec();
        }
        const double toPaint
            = watch.painted.isValid() ? (clicked.nsecsElapsed() - watch.painted.nsecsElapsed()) / 1e6 : -1;
        const double work = guiWorkDuring(2000);
        QByteArray figure
            = QByteArray("main page ") + page.name + (again ? ", opened again" : ", first opened");
        std::printf("%s: first paint %.1f ms, GUI work %.1f ms in 2 s (still window: %.1f ms)\n",
            figure.constData(), toPaint, work, idleMs);
        orvbench::report((figure + ": click to first paint").constData(), 0, toPaint, 16.7);
        orvbench::report((figure + ": GUI work in 2 s").constData(), 0, work, idleMs);
    }
}

void MainPagesBench::run()
{
    e2etest::WalkEnvironment environment;
    environment.setUp();
    ProcessOptions options;
    options.installCrashHandler = false;
    beginProcess({}, options);
    MainThread &mainThread = MainThread::instance();
    mainThread.setRunsQtClient(false);
    mainThread.AttachCurrentThreadWithLoop(kitbase::FrameworkThread::LoopType::UI);
    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    {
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
        // The home page's first answers and the messaging log-in settle.
        guiWorkDuring(4000);
        const double idle = guiWorkDuring(2000);
        measure(main, idle, false);
        measure(main, idle, true);

        QCoreApplication::exit(0);
        QuitIM(false);
        delete main;
    }
    mainThread.DetachCurrentThread();
    endProcess();
    environment.tearDown();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MainPagesBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_main_pages.moc"
