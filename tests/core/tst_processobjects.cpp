// The owner of the process-wide objects: resets in the order of making, ends
// them in the reverse order, and the web service's thread really stops and
// goes, whichever thread first asked for the service.
#include <core/cwebservice.h>
#include <core/processobjects.h>
#include <support/testregistry.h>

#include <QPointer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// The objects' ends, in order.
QStringList endLog;

// A process-wide object that counts what happens to it.
class Counted
{
public:
    Counted() { ++made; }
    ~Counted()
    {
        ++ended;
        endLog << QStringLiteral("Counted");
    }
    void reset() { ++resets; }

    // Atomic because the many-threads test may run the constructor on any of its worker threads.
    static inline std::atomic<int> made {0};
    static inline std::atomic<int> ended {0};
    static inline int resets = 0;
};

Counted *countedInstance()
{
    // The static holder is made once and stays, while the object inside it can be ended and made
    // again. Callers therefore have to ask get() again after a shutdown instead of keeping the old
    // pointer.
    static processobjects::Owned<Counted> object(
        "Counted", [] { return new Counted; }, &Counted::reset);
    return object.get();
}

// Reaches the counted object while it is made, as a store reaches its database.
class Dependent
{
public:
    // Calling countedInstance() here finishes and joins Counted before Dependent has been made.
    // The joining order is then Counted, Dependent, and the reverse order at the end lets
    // Dependent go first.
    Dependent()
        : counted(countedInstance())
    {
    }
    ~Dependent() { endLog << QStringLiteral("Dependent"); }
    Counted *counted;
};

Dependent *dependentInstance()
{
    static processobjects::Owned<Dependent> object("Dependent", [] { return new Dependent; });
    return object.get();
}

// Hands out the holder, not the object, so that a test can pass its own maker to get() and use
// peek() to look without making anything.
processobjects::Renewed<Counted> &renewedCounted()
{
    static processobjects::Renewed<Counted> object("RenewedCounted");
    return object;
}

// Call this after shutdown(), not before: objects left by an earlier test end during the shutdown
// and would otherwise be counted in the new test.
void resetCounts()
{
    Counted::made = 0;
    Counted::ended = 0;
    Counted::resets = 0;
    endLog.clear();
}

} // namespace

// The list of joined objects is shared by the whole process, so every test calls shutdown() before
// it makes or joins anything. Without that, leftovers from an earlier test would break the exact
// comparisons with names().
class TestProcessObjects : public QObject
{
    Q_OBJECT
private slots:
    void resetInOrderEndInReverse();
    void resetMayMakeAnotherObject();
    void webServiceThreadStopsAndComesBack_data();
    void webServiceThreadStopsAndComesBack();
    void ownedObjectIsMadeOnceAndJoinsOnce();
    void renewedObjectIsDroppedAtResetAndJoinsOnce();
    void ownedObjectEndsAndIsMadeAgain();
    void ownedObjectResetsTheCurrentObject();
    void ownedObjectMadeFromManyThreadsIsOne();
    void ownedObjectReachedWhileMadeEndsAfterItsUser();
    void keptValueIsEmptiedAtResetAndAtTheEnd();
};

void TestProcessObjects::resetInOrderEndInReverse()
{
    processobjects::shutdown();
    QStringList log;
    processobjects::join(
        "first", [&log] { log << "reset first"; }, [&log] { log << "end first"; });
    // A null reset is allowed and skipped, which is why the log below goes from "reset first"
    // straight to "reset third". The entry still takes its place in the ending order.
    processobjects::join("second", nullptr, [&log] { log << "end second"; });
    processobjects::join(
        "third", [&log] { log << "reset third"; }, [&log] { log << "end third"; });
    QCOMPARE(processobjects::names(), (QStringList {"first", "second", "third"}));

    processobjects::resetAll();
    QCOMPARE(log, (QStringList {"reset first", "reset third"}));
    log.clear();
    processobjects::shutdown();
    QCOMPARE(log, (QStringList {"end third", "end second", "end first"}));
    QVERIFY(processobjects::names().isEmpty());
    // Ended objects are forgotten: a second shutdown ends nothing twice.
    log.clear();
    processobjects::shutdown();
    QVERIFY(log.isEmpty());
}

void TestProcessObjects::resetMayMakeAnotherObject()
{
    processobjects::shutdown();
    int lateResets = 0;
    processobjects::join(
        "maker",
        [&lateResets] {
            // Only the first reset sees one name, so "late" joins once. It joins while resetAll()
            // is still running and is reached by that same pass, taking lateResets from 0 to 1.
            if (processobjects::names().size() == 1)
                processobjects::join(
                    "late", [&lateResets] { ++lateResets; }, nullptr);
        },
        nullptr);
    processobjects::resetAll();
    QCOMPARE(processobjects::names(), (QStringList {"maker", "late"}));
    QCOMPARE(lateResets, 1);
    // The joined lambda refers to the local lateResets, so it has to be forgotten before this
    // function returns.
    processobjects::shutdown();
}

void TestProcessObjects::webServiceThreadStopsAndComesBack_data()
{
    QTest::addColumn<bool>("madeElsewhere");
    QTest::newRow("made on the GUI thread") << false;
    // A thread without an event loop could never run a deleteLater of the
    // network thread, which it would own.
    QTest::newRow("made on a thread without an event loop") << true;
}

void TestProcessObjects::webServiceThreadStopsAndComesBack()
{
    QFETCH(bool, madeElsewhere);
    processobjects::shutdown();
    // A QPointer turns null when its object is destroyed, so the checks after the shutdown can
    // tell deleted from merely stopped.
    QPointer<CWebService> service;
    if (madeElsewhere) {
        // The maker thread has finished and is deleted at the end of this block, so the service
        // must be able to end without the thread that first asked for it.
        std::unique_ptr<QThread> maker(QThread::create([&service] { service = CWebService::instance(); }));
        maker->start();
        QVERIFY(maker->wait(10000));
    } else {
        service = CWebService::instance();
    }
    QPointer<QThread> thread = service->thread();
    QVERIFY(thread->isRunning());
    // The spy has to be attached before the shutdown, since the thread is gone afterwards. It
    // keeps its own count, which can still be read then.
    QSignalSpy finished(thread.data(), &QThread::finished);
    QVERIFY(processobjects::names().contains(QStringLiteral("CWebService")));

    processobjects::shutdown();
    // No event loop is run between the shutdown and these checks, so the service and its thread
    // must already be deleted when shutdown() returns.
    QVERIFY(service.isNull());
    QCOMPARE(finished.count(), 1);
    QVERIFY(thread.isNull());

    // The fresh service is left running on purpose of the check; the shutdown() that opens the
    // next row or test ends it.
    CWebService *fresh = CWebService::instance();
    QVERIFY(fresh->thread()->isRunning());
    QVERIFY(fresh->thread() != QThread::currentThread());
}

void TestProcessObjects::ownedObjectIsMadeOnceAndJoinsOnce()
{
    processobjects::shutdown();
    resetCounts();
    Counted *first = countedInstance();
    QCOMPARE(countedInstance(), first);
    QCOMPARE(Counted::made.load(), 1);
    QCOMPARE(processobjects::names(), QStringList {"Counted"});
    processobjects::shutdown();
}

void TestProcessObjects::renewedObjectIsDroppedAtResetAndJoinsOnce()
{
    processobjects::shutdown();
    resetCounts();
    auto make = [] { return new Counted; };
    Counted *first = renewedCounted().get(make);
    // The maker is passed again but not run while an object exists, so made stays at 1.
    QCOMPARE(renewedCounted().get(make), first);
    QCOMPARE(Counted::made.load(), 1);
    // A reset drops it: nothing of it is found, the next use makes a fresh one.
    processobjects::resetAll();
    QCOMPARE(Counted::ended.load(), 1);
    // peek() must come before the next get(), which would fill the holder again.
    QCOMPARE(renewedCounted().peek(), nullptr);
    renewedCounted().get(make);
    QCOMPARE(Counted::made.load(), 2);
    // The holder deletes its object at a reset instead of calling reset() on it, so this count
    // stays 0 although resetAll() ran.
    QCOMPARE(Counted::resets, 0);
    // Joined once, whatever it was made again since.
    QCOMPARE(processobjects::names(), QStringList {"RenewedCounted"});
    processobjects::shutdown();
    QCOMPARE(Counted::ended.load(), 2);
    QVERIFY(processobjects::names().isEmpty());
    // After the end it joins again with its next making.
    renewedCounted().get(make);
    QCOMPARE(processobjects::names(), QStringList {"RenewedCounted"});
    processobjects::shutdown();
    QCOMPARE(Counted::ended.load(), 3);
    QCOMPARE(renewedCounted().peek(), nullptr);
}

void TestProcessObjects::ownedObjectEndsAndIsMadeAgain()
{
    processobjects::shutdown();
    resetCounts();
    countedInstance();
    processobjects::shutdown();
    QCOMPARE(Counted::ended.load(), 1);
    QVERIFY(processobjects::names().isEmpty());

    // The next use makes a fresh one, which joins again and ends again.
    countedInstance();
    QCOMPARE(Counted::made.load(), 2);
    QCOMPARE(processobjects::names(), QStringList {"Counted"});
    processobjects::shutdown();
    QCOMPARE(Counted::ended.load(), 2);
    // Ended objects are not ended twice.
    processobjects::shutdown();
    QCOMPARE(Counted::ended.load(), 2);
}

void TestProcessObjects::ownedObjectResetsTheCurrentObject()
{
    processobjects::shutdown();
    resetCounts();
    countedInstance();
    // Resetting works on the living object and keeps it: two passes give two resets, with one
    // object made and none ended.
    processobjects::resetAll();
    processobjects::resetAll();
    QCOMPARE(Counted::resets, 2);
    QCOMPARE(Counted::made.load(), 1);
    QCOMPARE(Counted::ended.load(), 0);
    processobjects::shutdown();
    // After the shutdown nothing is joined, so this pass has no object to reset and the count
    // stays at 2.
    processobjects::resetAll();
    QCOMPARE(Counted::resets, 2);
}

void TestProcessObjects::ownedObjectMadeFromManyThreadsIsOne()
{
    processobjects::shutdown();
    resetCounts();
    constexpr int kThreads = 8;
    // Sized in advance, so each thread writes only its own element and the vector never
    // reallocates under them.
    std::vector<Counted *> seen(kThreads, nullptr);
    std::vector<QThread *> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.push_back(QThread::create([&seen, i] { seen[size_t(i)] = countedInstance(); }));
    // Starting the threads in a loop of their own, once all have been created, brings their first
    // calls close together.
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        // Waiting for each thread also makes its write to seen visible here before the
        // comparisons.
        QVERIFY(thread->wait(10000));
        delete thread;
    }
    // Equal pointers alone would not reveal a second object that was made and then thrown away;
    // the count does.
    QCOMPARE(Counted::made.load(), 1);
    for (Counted *object : seen)
        QCOMPARE(object, seen.front());
    QCOMPARE(processobjects::names(), QStringList {"Counted"});
    processobjects::shutdown();
}

void TestProcessObjects::ownedObjectReachedWhileMadeEndsAfterItsUser()
{
    processobjects::shutdown();
    resetCounts();
    Dependent *dependent = dependentInstance();
    // Asking again returns the object Dependent already holds, so it adds no second "Counted"
    // entry to the names.
    QCOMPARE(dependent->counted, countedInstance());
    QCOMPARE(processobjects::names(), (QStringList {"Counted", "Dependent"}));

    // The user ends while what it holds still stands.
    processobjects::shutdown();
    QCOMPARE(endLog, (QStringList {"Dependent", "Counted"}));
}

void TestProcessObjects::keptValueIsEmptiedAtResetAndAtTheEnd()
{
    processobjects::shutdown();
    // Static, so the same holder is used before and after the shutdown; only its value is emptied.
    static processobjects::Kept<QStringList> kept("KeptList");
    kept.get() << QStringLiteral("kept");
    kept.get() << QStringLiteral("twice");
    QCOMPARE(processobjects::names(), QStringList {"KeptList"});
    processobjects::resetAll();
    QVERIFY(kept.get().isEmpty());
    kept.get() << QStringLiteral("again");
    processobjects::shutdown();
    QVERIFY(processobjects::names().isEmpty());
    // Used after the end, it joins again, once, and starts empty.
    QVERIFY(kept.get().isEmpty());
    // The isEmpty() check above was already the first use after the end and joined the list again.
    // This further get() must not add a second entry.
    kept.get() << QStringLiteral("after the end");
    QCOMPARE(processobjects::names(), QStringList {"KeptList"});
    processobjects::resetAll();
    QVERIFY(kept.get().isEmpty());
    processobjects::shutdown();
}

ORV_TEST_CLASS(TestProcessObjects);
#include "tst_processobjects.moc"
