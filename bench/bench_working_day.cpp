// A working day at the client, against the local service (a process from
// its seed) after a log-in through the real login window: three rounds of
// what a person does in an hour, and the process's resident memory after
// each. A round is every step of the offscreen walk (every page of the
// navigation bar and the company workbench, the project's tabs with the
// Gantt, the task dialog, the address book, the notification centre, the
// chats with pictures and files, the documents with uploads and downloads,
// the file assistant, search, the approvals), then 20 task dialogs opened,
// their edit page (the web editor) opened and left, and closed.
//
// Memory that grows from round to round is held by something that was let
// go: a leak. The baseline of the rounds' figures is the memory after the
// log-in; beside it, bench_working_day_bare makes and closes as many web
// views as the day made, in a bare Qt program: what the web engine keeps
// in any program once its views are gone. ORV_BENCH_SMAPS=PREFIX writes the
// process's mappings after each round to PREFIX<round>.smaps.
//
// Run at an X server (bench/run does when DISPLAY is set) or offscreen:
//   DISPLAY=:18 build-rel/bin/bench_working_day
#include "benchclient.h"
#include "benchsupport.h"

#include <app/mainwindow/cmainwindow.h>
#include <e2e/walk.h>
#include <im/gui/session/session_form.h>
#include <im/module/session/session_manager.h>
#include <platform/ui/window.h>
#include <projects/csummarymanager.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>
#include <widgets/showwidgetbyname.h>

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <malloc.h>
#include <typeinfo>

namespace {

// ORV_BENCH_ROUNDS: fewer or more rounds (a look with a heap profiler).
const int kRounds = qEnvironmentVariableIntValue("ORV_BENCH_ROUNDS") > 0
    ? qEnvironmentVariableIntValue("ORV_BENCH_ROUNDS")
    : 3;
constexpr int kTaskDialogs = 20;

// Counts the web views the client shows (each is polished once, when it is
// first shown), so that the bare program makes as many.
class WebViewCounter : public QObject
{
public:
    WebViewCounter() { qApp->installEventFilter(this); }
    ~WebViewCounter() override { qApp->removeEventFilter(this); }
    int count() const { return m_count; }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && object->inherits("QWebEngineView"))
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Lets the event loop run for a while without spinning.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The resident memory of the process's web engine helpers (its children
// named QtWebEngineProcess), in MiB.
double helpersMiB()
{
    double total = 0;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = status.readAll();
        if (!text.contains("QtWebEngineProc"))
            continue;
        // Its parent, or its parent's parent (the zygote), is this process.
        const auto parentOf = [](const QByteArray &lines) {
            const int at = lines.indexOf("PPid:");
            return at < 0 ? QByteArray() : lines.mid(at + 5, lines.indexOf('\n', at) - at - 5).trimmed();
        };
        QByteArray parent = parentOf(text);
        if (parent != self.toLatin1()) {
            QFile up(QStringLiteral("/proc/%1/status").arg(QString::fromLatin1(parent)));
            if (!up.open(QIODevice::ReadOnly) || parentOf(up.readAll()) != self.toLatin1())
                continue;
        }
        total += orvbench::residentMiB(pid.toLongLong());
    }
    return total;
}

// The heap of every arena: what is in use, and what was freed but is still
// held (resident until the allocator gives it back), in MiB.
struct HeapUse
{
    double inUse = 0;
    double heldFree = 0;
};

HeapUse heapUse()
{
    const struct mallinfo2 info = mallinfo2();
    return {double(info.uordblks + info.hblkhd) / (1024 * 1024), double(info.fordblks) / (1024 * 1024)};
}

// The windows that hold a native window (and so a backing store in the X
// server's shared memory) while hidden, by class: "CFoo 2, CBar 1".
QString hiddenWindows()
{
    QMap<QString, int> counts;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() && window->testAttribute(Qt::WA_WState_Created)) {
            QString name = QString::fromLatin1(window->metaObject()->className());
            // A window of the IM kit is named by its own class; a plain
            // widget says what it holds.
            if (ui::Window *kit = ui::Window::FromWidget(window)) {
                name = QStringLiteral("ui window %1").arg(QString::fromLatin1(typeid(*kit).name()));
                // A chat says which, and whether the session manager still knows it.
                if (auto *chat = dynamic_cast<dvz_comp::SessionForm *>(kit)) {
                    const bool known
                        = dvz_comp::SessionManager::GetInstance()->FindSessionBox(chat->GetSessionId())
                        == chat;
                    name += QStringLiteral(" (%1%2)").arg(QString::fromStdString(chat->GetSessionId()),
                        known ? QString() : QStringLiteral(", let go"));
                }
            } else if (name == QLatin1String("QWidget")) {
                QStringList inner;
                for (const QWidget *child : window->findChildren<QWidget *>()) {
                    const QString kind = QString::fromLatin1(child->metaObject()->className());
                    if (!inner.contains(kind) && inner.size() < 6)
                        inner << kind;
                }
                name += QStringLiteral(" (\"%1\" %2x%3: %4)")
                            .arg(window->objectName())
                            .arg(window->width())
                            .arg(window->height())
                            .arg(inner.join(QLatin1Char(' ')));
            }
            ++counts[name];
        }
    }
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

// What the hidden windows' images (their backing stores, shared with the X
// server) hold, in MiB at four bytes a pixel.
double hiddenImagesMiB()
{
    double bytes = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (const QBackingStore *store = window->isVisible() ? nullptr : window->backingStore())
            bytes += 4.0 * store->size().width() * store->size().height();
    }
    return bytes / (1024 * 1024);
}

void writeMappings(int round)
{
    if (!qEnvironmentVariableIsSet("ORV_BENCH_SMAPS"))
        return;
    QFile maps(QStringLiteral("/proc/self/smaps"));
    QFile copy(qEnvironmentVariable("ORV_BENCH_SMAPS") + QString::number(round) + QStringLiteral(".smaps"));
    if (maps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(maps.readAll());
}

// One task dialog as the pages open it: the seeded task's details, its edit
// page with the description's web editor, back, and the dialog closed.
bool taskDialog()
{
    auto *dialog = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), QStringLiteral("任务详情")));
    if (!dialog)
        return false;
    dialog->showTaskInfo(CSummaryManager::kProjectOwner, 4000001, 4200002, 4110101);
    const bool shown = QTest::qWaitFor(
        [dialog] { return dialog->detailsPage()->task().title == QStringLiteral("网关远程配置界面"); },
        e2etest::kReplyWaitMs);
    if (shown) {
        dialog->detailsPage()->on_Btn_edit_clicked();
        idle(300);
        dialog->editPage()->on_btnClose_clicked();
    }
    QPointer<CTaskInfoWidget> alive(dialog);
    dialog->close();
    return QTest::qWaitFor([&alive] { return !alive; }, e2etest::kReplyWaitMs) && shown;
}

// Closes what a round left open but the main window, as a person closes the
// dialogs of the hour before the next (a step of a later round may stop
// half-way, where the first round's data has changed); returns how many.
int closeLeftWindows(QWidget *main)
{
    int closed = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == main || !window->isVisible() || window->windowType() == Qt::ToolTip)
            continue;
        window->close();
        ++closed;
    }
    return closed;
}

// The bare program's memory after it made and closed `views` web views:
// "before after" in MiB, or an empty pair when it could not run.
QPair<double, double> bareWebViews(int views)
{
    QProcess bare;
    bare.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_working_day_bare"),
        {QString::number(views)});
    if (!bare.waitForFinished(600000) || bare.exitCode() != 0)
        return {-1, -1};
    const QList<QByteArray> words = bare.readAllStandardOutput().trimmed().split(' ');
    return {words.value(0).toDouble(), words.value(1).toDouble()};
}

class WorkingDayBench : public QObject
{
    Q_OBJECT
public:
    // Every round and the bare program measured.
    bool completed() const { return m_completed; }

private slots:
    void run();

private:
    bool m_completed = false;
};

void WorkingDayBench::run()
{
    e2etest::WalkEnvironment environment;
    environment.setUp();
    WebViewCounter views;
    orvbench::runLoggedIn(environment, [&](CMainWindow *main) {
        // The home page's first answers and the messaging log-in settle.
        idle(4000);
        const double loginMiB = orvbench::residentMiB();
        std::printf("working day: %.1f MiB after the log-in\n", loginMiB);
        double previous = loginMiB;
        for (int round = 1; round <= kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            e2etest::OffscreenWalk walk;
            walk.main = main;
            walk.workFolder = environment.workFolder();
            e2etest::Steps<e2etest::OffscreenWalk>::run(walk, false);
            const int left = closeLeftWindows(main);
            int dialogs = 0;
            for (int i = 0; i < kTaskDialogs; ++i)
                dialogs += taskDialog() ? 1 : 0;
            // What the round let go is deleted, the last answers read.
            idle(3000);
            orvbench::settle();
            const double mib = orvbench::residentMiB();
            writeMappings(round);
            const HeapUse heap = heapUse();
            std::printf(
                "working day: round %d in %.0f s, %d windows left open closed, %d of %d task dialogs, "
                "%d web views so far: %.1f MiB (%+.1f), the heap %.1f MiB in use and %.1f freed but "
                "held; web engine helpers %.1f MiB\n",
                round, orvbench::elapsedMs(timer) / 1000, left, dialogs, kTaskDialogs, views.count(), mib,
                mib - previous, heap.inUse, heap.heldFree, helpersMiB());
            std::printf("working day: hidden windows kept after round %d (their images %.1f MiB): %s\n",
                round, hiddenImagesMiB(), qPrintable(hiddenWindows()));
            const QByteArray figure = "working day: resident memory after round " + QByteArray::number(round)
                + ", MiB, " + QGuiApplication::platformName().toLatin1() + " (baseline: after the log-in)";
            orvbench::report(figure.constData(), 0, mib, loginMiB);
            previous = mib;
        }
        // What the heap would give back if asked: the freed blocks it holds.
        malloc_trim(0);
        std::printf(
            "working day: %.1f MiB once the heap gave back what it held freed\n", orvbench::residentMiB());
        const QPair<double, double> bare = bareWebViews(views.count());
        std::printf("working day: a bare Qt program, %d web views made and closed: %.1f MiB before, %.1f "
                    "after\n",
            views.count(), bare.first, bare.second);
        const QByteArray figure = "working day: a bare Qt program's resident memory after "
            + QByteArray::number(views.count()) + " web views made and closed, MiB (baseline: before them)";
        orvbench::report(figure.constData(), 0, bare.second, bare.first);
        m_completed = bare.second > 0;
    });
    environment.tearDown();
}

} // namespace

int main(int argc, char **argv)
{
    // A day takes longer than the five minutes QtTest gives a test function.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "7200000");
    WorkingDayBench bench;
    // A check of the walk that fails on a later round (a step that finds
    // what the first round left) is printed and the day goes on: the program
    // fails only when a figure is missing.
    orvbench::execDesktopBench(&bench, argc, argv);
    return bench.completed() ? 0 : 1;
}

#include "bench_working_day.moc"
