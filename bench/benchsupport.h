// What every benchmark program shares: the number of rows to measure
// (ORV_BENCH_ROWS), the result line that bench/run reads, and the loop of
// the list benchmarks: show the project's list, then scroll through it, and
// the same for a plain QListView over the same texts beside it.
//
// A result line is "BENCH<tab>figure<tab>rows<tab>project ms<tab>baseline
// ms": the baseline is the plain QListView for a list, or what the figure
// names (a bare program, Qt's own call). Programs print other lines as they
// like; bench/run keeps only these.
#pragma once

#include <core/localzone.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ORV_BENCH_CALLGRIND 1
#endif

namespace orvbench {

// A benchmark's process is set up as the client's: the machine's zone is
// read once, before main (OrvClient's start does the same).
inline const bool kZoneReadOnce = (readLocalZoneOnce(), true);

// The rows a list benchmark measures: ORV_BENCH_ROWS, else `fallback`.
inline int rows(int fallback = 10000)
{
    const int asked = qEnvironmentVariableIntValue("ORV_BENCH_ROWS");
    return asked > 0 ? asked : fallback;
}

// One result for bench/run's table (rows 0: a figure not about rows).
inline void report(const char *figure, int rows, double projectMs, double baselineMs)
{
    const QByteArray count = rows > 0 ? QByteArray::number(rows) : QByteArrayLiteral("-");
    std::printf("BENCH\t%s\t%s\t%.2f\t%.2f\n", figure, count.constData(), projectMs, baselineMs);
    std::fflush(stdout);
}

// The resident memory (VmRSS) of a process (0: this one) in MiB, -1 when
// it cannot be read.
inline double residentMiB(qint64 pid = 0)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// The CPU time this thread has used, in ms: a step's own work, apart from
// the other programs of a busy machine (the wall clock counts their turns).
inline double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

inline double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The milliseconds since the timer's start; starts it again.
inline double lapMs(QElapsedTimer &timer)
{
    const double ms = elapsedMs(timer);
    timer.restart();
    return ms;
}

// Runs the event loop until `done` holds; false after `timeoutMs`.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The middle value (the mean of the two middle ones for an even count).
inline double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// What the program's event loop does after a change: lay out, paint, and
// delete what was let go (no loop runs in a benchmark).
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One timed part's own work, apart from the program's set-up, for telling
// a total that grows with its instructions from one that grows with the
// machine's memory. Under `valgrind --tool=callgrind --instr-atstart=no`
// only the parts are counted, each dumped under its figure's name (the
// dump's "Trigger" line); with ORV_BENCH_CPU=1 each part prints its thread
// CPU time to stderr ("cpu<tab>figure<tab>ms"). Outside valgrind and
// without the variable a part costs a few instructions.
class CountedPart
{
public:
    explicit CountedPart(QByteArray figure)
        : m_figure(std::move(figure))
        , m_cpuStart(threadCpuMs())
    {
#ifdef ORV_BENCH_CALLGRIND
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
#endif
    }
    CountedPart(const CountedPart &) = delete;
    CountedPart &operator=(const CountedPart &) = delete;
    ~CountedPart()
    {
        finish();
    }

    // Ends the part before its scope does; later calls do nothing.
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
#ifdef ORV_BENCH_CALLGRIND
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(m_figure.constData());
#endif
        if (qEnvironmentVariableIsSet("ORV_BENCH_CPU"))
            std::fprintf(stderr, "cpu\t%s\t%.3f\n", m_figure.constData(), threadCpuMs() - m_cpuStart);
    }

private:
    QByteArray m_figure;
    double m_cpuStart = 0;
    bool m_done = false;
};

struct ScrollTiming
{
    double totalMs = 0;
    double worstStepMs = 0;
    int steps = 0;
};

// Moves the view from top to bottom in about 50 jumps, letting it lay out
// and paint after each. The whole scroll is one counted part (`figure`), so
// its instructions can be told from the machine's load as a total's can.
inline ScrollTiming scrollThrough(
    QAbstractScrollArea *view, const QByteArray &figure = QByteArrayLiteral("scroll"))
{
    ScrollTiming timing;
    QScrollBar *bar = view->verticalScrollBar();
    QElapsedTimer total;
    total.start();
    CountedPart counted(figure);
    for (int value = 0; value <= bar->maximum(); value += qMax(1, bar->maximum() / 50)) {
        QElapsedTimer step;
        step.start();
        bar->setValue(value);
        view->viewport()->repaint();
        settle();
        timing.worstStepMs = std::max(timing.worstStepMs, elapsedMs(step));
        // ORV_BENCH_STEPS=1: every step's time, to tell the first jump from the rest.
        if (qEnvironmentVariableIsSet("ORV_BENCH_STEPS"))
            std::fprintf(stderr, "step %d: %.2f ms\n", timing.steps, elapsedMs(step));
        ++timing.steps;
        if (bar->maximum() == 0)
            break;
    }
    counted.finish();
    timing.totalMs = elapsedMs(total);
    return timing;
}

struct ListTiming
{
    double shownMs = 0;
    ScrollTiming scroll;
};

// The plain list every list benchmark compares with: a QListView over the
// texts, its time to shown and one scroll through.
inline ListTiming plainList(const QStringList &texts, const QSize &size)
{
    ListTiming timing;
    QListView plain;
    plain.resize(size);
    plain.show();
    settle();
    QElapsedTimer timer;
    timer.start();
    CountedPart counted("QListView: shown");
    QStringListModel model(texts);
    plain.setModel(&model);
    plain.repaint();
    settle();
    counted.finish();
    timing.shownMs = elapsedMs(timer);
    timing.scroll = scrollThrough(&plain, QByteArrayLiteral("QListView: scroll"));
    return timing;
}

// The scroll area of a list: the widget itself, or the first one inside it.
inline QAbstractScrollArea *scrollAreaOf(QWidget *list)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(list))
        return area;
    return list ? list->findChild<QAbstractScrollArea *>() : nullptr;
}

// The clock and the counted part of a figure, started when its work
// starts. A list whose rows are made as an answer comes in starts one from
// the answer's signal (connected before the list's own slot), before the
// rows are made; a figure started after that wait would time nothing.
struct StartedFigure
{
    QElapsedTimer clock;
    std::unique_ptr<CountedPart> counted;

    void start(const QByteArray &figure)
    {
        clock.start();
        counted = std::make_unique<CountedPart>(figure);
    }
    bool isStarted() const { return clock.isValid(); }
};

// Starts a figure at the first emission of a signal after arm(), ahead of
// every slot connected to it after this was made (slots run in the order
// they were connected): for a list that makes its rows in its own slot of an
// answer's signal, made after this. A clock started after waiting for that
// signal would find the rows made and time nothing.
class StartAtSignal
{
public:
    template <typename Sender, typename Signal>
    StartAtSignal(Sender *sender, Signal signal)
    {
        m_connection = QObject::connect(sender, signal, [this] {
            if (m_figure.isEmpty())
                return;
            m_started.start(m_figure);
            m_figure.clear();
        });
    }
    StartAtSignal(const StartAtSignal &) = delete;
    StartAtSignal &operator=(const StartAtSignal &) = delete;
    ~StartAtSignal() { QObject::disconnect(m_connection); }

    void arm(const QByteArray &figure)
    {
        m_figure = figure;
        m_started = StartedFigure();
    }
    // The figure started at the signal (not started when it did not come).
    StartedFigure take() { return std::move(m_started); }

private:
    QMetaObject::Connection m_connection;
    QByteArray m_figure;
    StartedFigure m_started;
};

// The loop of a list benchmark. `show` fills the project's list and shows
// it, and returns the list to scroll; it is timed up to the first paint
// after it returns, from `started` when the work began before the call
// (started with the figure "<name>: shown"). Then the list is scrolled
// through, and a QListView over `texts` at `size` is measured the same way.
// Reports "<name>: shown" and "<name>: worst scroll step" against the
// QListView; returns the QListView's timing for the caller's further
// figures.
inline ListTiming showBeside(const QString &name, const QStringList &texts, const QSize &size,
    const std::function<QWidget *()> &show, StartedFigure started)
{
    if (!started.isStarted())
        started.start((name + QStringLiteral(": shown")).toUtf8());
    QWidget *list = show();
    if (list)
        list->window()->repaint();
    settle();
    started.counted->finish();
    const double shownMs = elapsedMs(started.clock);
    QAbstractScrollArea *area = scrollAreaOf(list);
    const ScrollTiming scroll
        = area ? scrollThrough(area, (name + QStringLiteral(": scroll")).toUtf8()) : ScrollTiming();
    const ListTiming plain = plainList(texts, size);
    const int count = texts.size();
    report(qPrintable(name + QStringLiteral(": shown")), count, shownMs, plain.shownMs);
    report(qPrintable(name + QStringLiteral(": worst scroll step")), count, scroll.worstStepMs,
        plain.scroll.worstStepMs);
    return plain;
}

inline ListTiming showBeside(
    const QString &name, const QStringList &texts, const QSize &size, const std::function<QWidget *()> &show)
{
    return showBeside(name, texts, size, show, StartedFigure());
}

} // namespace orvbench
