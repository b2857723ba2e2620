/*
 * Tests the thread layer: named threads with a task loop, a registry that posts tasks to them by
 * id, weak callbacks, a plain thread and the worker pool. WorkerThread and GuiThread register
 * their id in Init and give it up in Cleanup, both on the thread itself, so posting by id works
 * only between the two. Tasks for the GUI thread run on the test's own thread, either inside a
 * real exec or while a QTRY macro processes events. Delays and intervals are given in
 * microseconds. Results come back through atomics, promises or containers behind a mutex.
 */
#include <platform/kitbase/frameworkthread.h>
#include <platform/kitbase/logger.h>
#include <platform/kitbase/messageloop.h>
#include <platform/kitbase/threadmanager.h>
#include <platform/kitbase/workerpool.h>
#include <support/testregistry.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

using kitbase::FrameworkThread;
using kitbase::ThreadManager;

namespace {

// A worker registered under its IM thread id, as the kit's database and misc threads are.
class WorkerThread : public FrameworkThread
{
public:
    WorkerThread(int id, const std::string &name)
        : FrameworkThread(name)
        , m_id(id)
    {
    }
    // Stops here and not in the base class, because the thread still calls Cleanup and writes
    // these members until it ends; they must exist until then.
    ~WorkerThread() override { Stop(); }

    // Both flags are written on the worker and read by the test thread, hence atomic.
    std::atomic<bool> registered {false};
    std::atomic<bool> cleanedUp {false};

protected:
    // Init runs on the new thread, which is the one that gets the id. If the id is taken,
    // registered stays false but the thread runs on without one.
    void Init() override { registered = ThreadManager::RegisterThread(m_id); }
    void Cleanup() override
    {
        // The id is given up before the flag is set, so whoever sees cleanedUp also finds the id
        // free.
        ThreadManager::UnregisterThread();
        cleanedUp = true;
    }

private:
    int m_id;
};

// The GUI thread registered as thread 0; Run is the Qt event loop.
class GuiThread : public FrameworkThread
{
public:
    GuiThread()
        : FrameworkThread("MainThread")
    {
    }
    // Undoes AttachCurrentThreadWithLoop at the end of a test, so the next test can register the
    // GUI thread again.
    ~GuiThread() override { DetachCurrentThread(); }

    // Called on the GUI thread after registration and before Run, so it can already post to
    // kThreadUI although no event loop is running yet.
    std::function<void()> onInit;
    bool registered = false;
    // True only while exec is running, which lets a task check that it was called from within the
    // event loop.
    static std::atomic<bool> inExec;

protected:
    void Init() override
    {
        registered = ThreadManager::RegisterThread(kitbase::kThreadUI);
        if (onInit)
            onInit();
    }
    int Run() override
    {
        inExec = true;
        const int result = QCoreApplication::exec();
        inExec = false;
        return result;
    }
    void Cleanup() override { ThreadManager::UnregisterThread(); }
};
std::atomic<bool> GuiThread::inExec {false};

// Holds a thread's loop in one task until released.
struct Gate
{
    std::promise<void> open;
    // Initialized from open, so it must be declared after it.
    std::shared_future<void> opened = open.get_future().share();
    kitbase::Closure task()
    {
        // The task holds its own copy of the future and does not refer to the Gate, which may be
        // destroyed first.
        auto f = opened;
        return [f] { f.wait(); };
    }
};

// Has no content of its own; it only gives the weak callbacks a lifetime to depend on.
class Owner : public kitbase::SupportWeakCallback
{
};

} // namespace

class TestKitThreads : public QObject
{
    Q_OBJECT
private slots:
    void workersStartAndStop();
    void guiTasksRunInsideExecInPostingOrder();
    void delayedTasksNeverEarly_data();
    void delayedTasksNeverEarly();
    void delayedTasksKeepDueOrder_data();
    void delayedTasksKeepDueOrder();
    void repeatedTaskEnds_data();
    void repeatedTaskEnds();
    void weakTaskOfDestroyedOwnerNeverRuns_data();
    void weakTaskOfDestroyedOwnerNeverRuns();
    void tasksForGoneThreadsAreDropped();
    void stopGivesUpOnHangingTask();
    void plainThreadRunsAndJoins();
    void workerPoolRunsEachTaskOnceOffTheGuiThread();
};

void TestKitThreads::workersStartAndStop()
{
    WorkerThread misc(kitbase::kThreadGlobalMisc, "Global Misc Thread");
    WorkerThread db(kitbase::kThreadDatabase, "Database Thread");
    QVERIFY(misc.Start());
    QVERIFY(db.Start());
    // Start returns once Init has run and the loop serves tasks.
    QVERIFY(misc.registered);
    QVERIFY(db.registered);
    QVERIFY(ThreadManager::IsRegistered(kitbase::kThreadDatabase));
    QVERIFY(ThreadManager::IsRegistered(kitbase::kThreadGlobalMisc));
    // A second Start is refused while the thread runs and does not disturb it.
    QVERIFY(!misc.Start()); // already running

    // Carries the answer back from the worker; get() below waits until the task has run.
    std::promise<std::pair<int, FrameworkThread *>> where;
    QVERIFY(ThreadManager::PostTask(kitbase::kThreadDatabase, [&where] {
        where.set_value({ThreadManager::CurrentThreadId(), FrameworkThread::current()});
    }));
    const auto seen = where.get_future().get();
    QCOMPARE(seen.first, int(kitbase::kThreadDatabase));
    QCOMPARE(seen.second, &db);
    QVERIFY(db.thread_id() != 0);
    QVERIFY(db.thread_id() != kitbase::Thread::CurrentId());

    // A second thread cannot take an id that a running thread holds.
    WorkerThread intruder(kitbase::kThreadDatabase, "intruder");
    // Start succeeds even though registration in Init fails, so a caller has to check registered
    // to learn whether the id was obtained.
    QVERIFY(intruder.Start());
    QVERIFY(!intruder.registered);
    QVERIFY(intruder.Stop());

    QElapsedTimer timer;
    timer.start();
    QVERIFY(misc.Stop());
    QVERIFY(db.Stop());
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(misc.cleanedUp);
    QVERIFY(db.cleanedUp);
    QVERIFY(!ThreadManager::IsRegistered(kitbase::kThreadDatabase));
    QVERIFY(!ThreadManager::IsRegistered(kitbase::kThreadGlobalMisc));
    QVERIFY(!ThreadManager::PostTask(kitbase::kThreadDatabase, [] {}));
}

void TestKitThreads::guiTasksRunInsideExecInPostingOrder()
{
    constexpr int kPerPoster = 500;
    struct Record
    {
        int poster;
        int sequence;
        bool onGuiThread;
        bool inExec;
    };
    std::mutex mutex;
    std::vector<Record> records;
    QThread *const guiThread = QCoreApplication::instance()->thread();
    // Poster and sequence are copied into the task, as these parameters are gone by the time it
    // runs.
    auto record = [&](int poster, int sequence) {
        return [&, poster, sequence] {
            std::lock_guard<std::mutex> lock(mutex);
            records.push_back({poster, sequence, QThread::currentThread() == guiThread, GuiThread::inExec});
            // Three posters with 500 tasks each and the single early one make 1501; the last of
            // them ends the event loop.
            if (records.size() == 3 * kPerPoster + 1)
                QCoreApplication::quit();
        };
    };

    WorkerThread misc(kitbase::kThreadGlobalMisc, "Global Misc Thread");
    WorkerThread db(kitbase::kThreadDatabase, "Database Thread");
    std::thread plain;
    GuiThread gui;
    // A failing QVERIFY in here leaves only this lambda, not the test function.
    gui.onInit = [&] {
        QVERIFY(misc.Start());
        QVERIFY(db.Start());
        // Posted before the Qt loop runs: waits for it.
        QVERIFY(ThreadManager::PostTask(kitbase::kThreadUI, record(0, 0)));
        for (int poster = 1; poster <= 2; ++poster) {
            ThreadManager::PostTask(
                poster == 1 ? kitbase::kThreadDatabase : kitbase::kThreadGlobalMisc, [&, poster] {
                    for (int i = 0; i < kPerPoster; ++i)
                        ThreadManager::PostTask(kitbase::kThreadUI, record(poster, i));
                });
        }
        // A thread without an id or a loop can post tasks as well.
        plain = std::thread([&] {
            for (int i = 0; i < kPerPoster; ++i)
                ThreadManager::PostTask(kitbase::kThreadUI, record(3, i));
        });
        // A safety net, so that a lost task fails the test instead of hanging it.
        QTimer::singleShot(20000, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
    };
    // Blocks until the last record calls quit or the timer calls exit, and returns after Cleanup
    // has given up the id.
    gui.RunOnCurrentThreadWithLoop(FrameworkThread::LoopType::UI);
    // Joined before the checks, since the thread uses locals of this function by reference.
    plain.join();
    QVERIFY(gui.registered);
    QVERIFY(!ThreadManager::IsRegistered(kitbase::kThreadUI));
    QVERIFY(misc.Stop());
    QVERIFY(db.Stop());

    QCOMPARE(int(records.size()), 3 * kPerPoster + 1);
    // Next sequence number expected from each poster, starting at 0. Tasks of different posters
    // may mix, but those of one poster must keep their order.
    std::map<int, int> next;
    for (const Record &r : records) {
        QVERIFY(r.onGuiThread);
        QVERIFY(r.inExec);
        QCOMPARE(r.sequence, next[r.poster]);
        ++next[r.poster];
    }
    // Poster 0 posted from onInit before the other posters were set going, so its task must come
    // first.
    QCOMPARE(records.front().poster, 0);
}

void TestKitThreads::delayedTasksNeverEarly_data()
{
    QTest::addColumn<int>("threadId");
    QTest::addColumn<qint64>("delayMicros");
    for (int id : {int(kitbase::kThreadUI), int(kitbase::kThreadDatabase)}) {
        const QByteArray name = id == 0 ? "gui " : "worker ";
        QTest::newRow(name + "no delay") << id << qint64(0);
        // Not a whole number of milliseconds: rounding down to 1 ms would run the task 500 us too
        // early.
        QTest::newRow(name + "1500 us") << id << qint64(1500);
        QTest::newRow(name + "30 ms") << id << qint64(30000);
        QTest::newRow(name + "120 ms") << id << qint64(120000);
    }
}

void TestKitThreads::delayedTasksNeverEarly()
{
    QFETCH(int, threadId);
    QFETCH(qint64, delayMicros);
    GuiThread gui;
    // Unlike RunOnCurrentThreadWithLoop this returns at once; the GUI tasks then run while the
    // QTRY macro below processes events.
    gui.AttachCurrentThreadWithLoop(FrameworkThread::LoopType::UI);
    WorkerThread db(kitbase::kThreadDatabase, "Database Thread");
    QVERIFY(db.Start());

    // Stays at -1 until the task has run, as 0 would already be a valid time.
    std::atomic<qint64> elapsedNs {-1};
    std::atomic<bool> onGui {false};
    QElapsedTimer timer;
    // Started before posting, so the measured time includes the posting itself and cannot come out
    // below a delay that was kept.
    timer.start();
    QVERIFY(ThreadManager::PostDelayedTask(
        threadId,
        [&] {
            // Set before elapsedNs, on which the wait below depends, so it is valid once the wait
            // ends.
            onGui = QThread::currentThread() == QCoreApplication::instance()->thread();
            elapsedNs = timer.nsecsElapsed();
        },
        delayMicros));
    QTRY_VERIFY_WITH_TIMEOUT(elapsedNs >= 0, 5000);
    QVERIFY2(elapsedNs >= delayMicros * 1000, qPrintable(QString::number(elapsedNs)));
    QCOMPARE(bool(onGui), threadId == kitbase::kThreadUI);
}

void TestKitThreads::delayedTasksKeepDueOrder_data()
{
    QTest::addColumn<int>("threadId");
    QTest::newRow("gui") << int(kitbase::kThreadUI);
    QTest::newRow("worker") << int(kitbase::kThreadGlobalMisc);
}

void TestKitThreads::delayedTasksKeepDueOrder()
{
    QFETCH(int, threadId);
    GuiThread gui;
    gui.AttachCurrentThreadWithLoop(FrameworkThread::LoopType::UI);
    WorkerThread misc(kitbase::kThreadGlobalMisc, "Global Misc Thread");
    QVERIFY(misc.Start());

    std::mutex mutex;
    QStringList order;
    auto note = [&](const QString &name) {
        return [&, name] {
            std::lock_guard<std::mutex> lock(mutex);
            order << name;
        };
    };
    // Nothing to run is refused, and the loop goes on with the tasks it has.
    QVERIFY(!ThreadManager::PostDelayedTask(threadId, kitbase::Closure(), 20000));
    // Posted on purpose out of due order: 60 ms, twice 20 ms, then at once. Tasks must run by due
    // time, and the two with equal delay in the order they were posted.
    ThreadManager::PostDelayedTask(threadId, note("late"), 60000);
    ThreadManager::PostDelayedTask(threadId, note("early-1"), 20000);
    ThreadManager::PostDelayedTask(threadId, note("early-2"), 20000);
    ThreadManager::PostTask(threadId, note("now"));
    // The size is read under the lock because the worker may be appending while the macro polls.
    QTRY_COMPARE_WITH_TIMEOUT(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return order.size();
        }(),
        4, 5000);
    // All four tasks have added their name by now, so the list is read without the lock.
    QCOMPARE(order, QStringList({"now", "early-1", "early-2", "late"}));
}

void TestKitThreads::repeatedTaskEnds_data()
{
    QTest::addColumn<int>("threadId");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("cancelAfter");
    QTest::addColumn<int>("expectedRuns");
    // A count of -1 repeats without limit, so only the flag ends the task. A cancelAfter of 0
    // never matches, because runs is already 1 at the first comparison, so those rows end by their
    // count.
    QTest::newRow("gui, cancelled by its flag") << int(kitbase::kThreadUI) << -1 << 3 << 3;
    QTest::newRow("worker, cancelled by its flag") << int(kitbase::kThreadGlobalMisc) << -1 << 3 << 3;
    QTest::newRow("gui, four times") << int(kitbase::kThreadUI) << 4 << 0 << 4;
    QTest::newRow("worker, four times") << int(kitbase::kThreadGlobalMisc) << 4 << 0 << 4;
}

void TestKitThreads::repeatedTaskEnds()
{
    QFETCH(int, threadId);
    QFETCH(int, times);
    QFETCH(int, cancelAfter);
    QFETCH(int, expectedRuns);
    constexpr int64_t kInterval = 5000;
    GuiThread gui;
    gui.AttachCurrentThreadWithLoop(FrameworkThread::LoopType::UI);
    WorkerThread misc(kitbase::kThreadGlobalMisc, "Global Misc Thread");
    QVERIFY(misc.Start());

    // The flag is used on the thread the task runs on, as IM windows use theirs.
    kitbase::WeakCallbackFlag flag;
    std::atomic<int> runs {0};
    QVERIFY(ThreadManager::PostRepeatedTask(threadId, flag.ToWeakCallback([&] {
        // With cancelAfter at 3 the flag is cancelled from inside the third run, so a task must be
        // able to cancel its own repetition.
        if (++runs == cancelAfter)
            flag.Cancel();
    }),
        kInterval, times));
    QTRY_COMPARE_WITH_TIMEOUT(int(runs), expectedRuns, 5000);
    // Any repetition still due would come before this marker.
    std::atomic<bool> marker {false};
    ThreadManager::PostDelayedTask(
        threadId, [&] { marker = true; }, 10 * kInterval);
    QTRY_VERIFY_WITH_TIMEOUT(marker, 5000);
    QCOMPARE(int(runs), expectedRuns);
}

void TestKitThreads::weakTaskOfDestroyedOwnerNeverRuns_data()
{
    QTest::addColumn<int>("threadId");
    QTest::newRow("gui") << int(kitbase::kThreadUI);
    QTest::newRow("worker") << int(kitbase::kThreadDatabase);
}

void TestKitThreads::weakTaskOfDestroyedOwnerNeverRuns()
{
    QFETCH(int, threadId);
    GuiThread gui;
    gui.AttachCurrentThreadWithLoop(FrameworkThread::LoopType::UI);
    WorkerThread db(kitbase::kThreadDatabase, "Database Thread");
    QVERIFY(db.Start());

    Gate gate;
    // A worker could run the tasks before the owner is destroyed, so the gate holds it. The GUI
    // thread needs no gate: its tasks wait until this function processes events, and blocking it
    // would hang the test.
    if (threadId != kitbase::kThreadUI)
        ThreadManager::PostTask(threadId, gate.task());
    // On the heap so that it can be destroyed while its tasks are still queued.
    auto gone = std::make_unique<Owner>();
    Owner kept;
    std::atomic<bool> goneRan {false};
    std::atomic<bool> keptRan {false};
    QVERIFY(ThreadManager::PostTask(threadId, gone->ToWeakCallback([&] { goneRan = true; })));
    QVERIFY(ThreadManager::PostDelayedTask(threadId, gone->ToWeakCallback([&] { goneRan = true; }), 1000));
    // The control case: a task whose owner still lives must run, which shows that the loop did
    // serve the queue.
    QVERIFY(ThreadManager::PostTask(threadId, kept.ToWeakCallback([&] { keptRan = true; })));
    gone.reset(); // between posting and running
    gate.open.set_value();

    std::atomic<bool> marker {false};
    // Due after 20 ms, well behind the delayed task of the destroyed owner at 1 ms, so that one
    // has had its turn when the marker is set.
    ThreadManager::PostDelayedTask(
        threadId, [&] { marker = true; }, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(marker, 5000);
    QVERIFY(keptRan);
    QVERIFY(!goneRan);
}

void TestKitThreads::tasksForGoneThreadsAreDropped()
{
    QVERIFY(!ThreadManager::PostTask(7, [] {}));
    QVERIFY(!ThreadManager::PostDelayedTask(
        7, [] {}, 1000));

    WorkerThread db(kitbase::kThreadDatabase, "Database Thread");
    QVERIFY(db.Start());
    Gate gate;
    std::atomic<bool> before {false};
    std::atomic<bool> after {false};
    // Keeps the worker busy, so the next task is surely still waiting when the quit is posted.
    ThreadManager::PostTask(kitbase::kThreadDatabase, gate.task());
    ThreadManager::PostTask(kitbase::kThreadDatabase, [&] { before = true; });
    ThreadManager::PostDelayedTask(
        kitbase::kThreadDatabase, [&] { after = true; }, 60 * 1000 * 1000);
    // The quit does not discard tasks queued before it: once the gate opens, the second task still
    // runs and sets before, while the delayed one is dropped.
    db.message_loop()->Quit();
    // Once the quit is posted the thread is going: new tasks are refused.
    QVERIFY(!ThreadManager::PostTask(kitbase::kThreadDatabase, [&] { after = true; }));
    // Must come before Stop, since the thread cannot reach its quit while it waits at the gate.
    gate.open.set_value();
    QVERIFY(db.Stop()); // does not wait for the 60 s task
    QVERIFY(before);
    QVERIFY(!after);
    QVERIFY(!ThreadManager::PostTask(kitbase::kThreadDatabase, [] {}));
}

void TestKitThreads::stopGivesUpOnHangingTask()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString logPath = dir.filePath("log.txt");
    kitbase::Logger::GetInstance()->SetLogFile(logPath.toStdString());

    // Shared because the hanging thread outlives the WorkerThread. Its task captures only copies
    // of the future and the pointer, nothing from the inner block by reference.
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::promise<void>>();
    {
        WorkerThread misc(kitbase::kThreadGlobalMisc, "Global Misc Thread");
        // Shortens the wait, so Stop gives up after 100 ms; the warning checked at the end names
        // the same number.
        misc.set_stop_timeout_ms(100);
        QVERIFY(misc.Start());
        std::shared_future<void> opened = gate->opened;
        ThreadManager::PostTask(kitbase::kThreadGlobalMisc, [opened, finished] {
            opened.wait();
            finished->set_value();
        });
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!misc.Stop());
        QVERIFY(timer.elapsed() < 3000);
        QVERIFY(!misc.cleanedUp);
        // Cleanup has not run, as the thread is still inside its task, so giving up must itself
        // free the id for a later thread.
        QVERIFY(!ThreadManager::IsRegistered(kitbase::kThreadGlobalMisc));
    } // the object is gone while its thread still hangs
    // Lets the abandoned thread finish its task; the wait that follows keeps the test from moving
    // on before that.
    gate->open.set_value();
    finished->get_future().wait();

    // Takes the logger off the file before it is read and before the folder is deleted.
    kitbase::Logger::GetInstance()->SetLogFile(std::string());
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(
        text.contains("LV_WAR] thread \"Global Misc Thread\" did not end within 100 ms"), qPrintable(text));
}

namespace {
// Publishes its id and then blocks until released, so the test decides how long it counts as
// running.
class CountingThread : public kitbase::Thread
{
public:
    CountingThread()
        : Thread("counting")
    {
    }
    // Must be set before Start, because waiting on a future without shared state is undefined.
    std::shared_future<void> release;
    std::atomic<int64_t> seenId {0};

protected:
    void ThreadMain() override
    {
        seenId = CurrentId();
        release.wait();
    }
};
} // namespace

void TestKitThreads::plainThreadRunsAndJoins()
{
    Gate gate;
    CountingThread thread;
    thread.release = gate.opened;
    thread.set_thread_priority(kitbase::kThreadPriorityHigh);
    QVERIFY(thread.Start());
    QVERIFY(!thread.Start());
    // Start may return before ThreadMain has stored its id, so the test polls for it.
    QTRY_VERIFY(thread.seenId != 0);
    QVERIFY(thread.IsRunning());
    QCOMPARE(thread.thread_id(), int64_t(thread.seenId));
    QCOMPARE(thread.thread_priority(), kitbase::kThreadPriorityHigh);
    // The gate is still closed, so the wait runs out after 20 ms; the thread stays joinable for
    // the second attempt.
    QVERIFY(!thread.TryJoin(20));
    gate.open.set_value();
    QVERIFY(thread.TryJoin(5000));
    QVERIFY(!thread.IsRunning());
    // The id goes back to 0 once the thread has been joined.
    QCOMPARE(thread.thread_id(), int64_t(0));
    // The gate is open by now, so the second run passes straight through and Join returns soon.
    QVERIFY(thread.Start()); // a thread that ended can run again
    thread.Join();
}

void TestKitThreads::workerPoolRunsEachTaskOnceOffTheGuiThread()
{
    constexpr int kTasks = 200;
    std::mutex mutex;
    std::map<int, int> runs;
    int onGuiThread = 0;
    QThread *const guiThread = QCoreApplication::instance()->thread();
    // An empty closure is refused rather than queued.
    QVERIFY(!kitbase::RunInWorkerPool(kitbase::Closure()));
    for (int i = 0; i < kTasks; ++i) {
        // The index is copied, while runs, mutex and the counter are used by reference, so all
        // tasks must be finished before this function returns.
        QVERIFY(kitbase::RunInWorkerPool([&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            ++runs[i];
            if (QThread::currentThread() == guiThread)
                ++onGuiThread;
        }));
    }
    // The tasks run on Qt's global pool, so waiting for that pool waits for every one of them.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    std::lock_guard<std::mutex> lock(mutex);
    // 200 different indexes show that no task was lost; the loop below shows that none ran twice.
    QCOMPARE(int(runs.size()), kTasks);
    for (const auto &entry : runs)
        QCOMPARE(entry.second, 1);
    QCOMPARE(onGuiThread, 0);
}

ORV_TEST_CLASS(TestKitThreads);
#include "tst_kitthreads.moc"
