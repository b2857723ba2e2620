// Large values let go of on a worker, containers a slice at a time between
// the GUI thread's events.
#include <data/releaseelsewhere.h>
#include <support/testregistry.h>

#include <QElapsedTimer>
#include <QSharedPointer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>

namespace {

// Notes the thread it is destroyed on.
struct FreedOn
{
    std::atomic<QThread *> *where;
    ~FreedOn() { where->store(QThread::currentThread()); }
};
using FreedOnHandle = QSharedPointer<FreedOn>;

// Takes a tenth of a millisecond to go, and counts where it went.
struct SlowToFree
{
    std::atomic<int> *freed;
    std::atomic<int> *onGuiThread;
    QThread *gui;
    ~SlowToFree()
    {
        QElapsedTimer spent;
        spent.start();
        while (spent.nsecsElapsed() < 100000) { }
        if (QThread::currentThread() == gui)
            ++*onGuiThread;
        ++*freed;
    }
};
using SlowHandle = QSharedPointer<SlowToFree>;
using Handles = std::vector<SlowHandle>;

// Each kind of container the client lets go of, made the only holder of the
// handles before it goes.
template <typename Sequence>
void releaseAsSequence(Handles handles, FreedOnHandle rest)
{
    Sequence sequence;
    for (SlowHandle &handle : handles)
        sequence.push_back(std::move(handle));
    // A QList copies what it is given: its handles must be its own before
    // it goes, or the worker's removals free nothing.
    handles.clear();
    releaseElsewhere(std::move(sequence), std::move(rest));
}

template <typename Keyed>
void releaseAsKeyed(Handles handles, FreedOnHandle rest)
{
    Keyed keyed;
    for (size_t i = 0; i < handles.size(); ++i)
        keyed[qint64(i) * 7919] = std::move(handles[i]);
    releaseElsewhere(std::move(keyed), std::move(rest));
}

using Release = std::function<void(Handles, FreedOnHandle)>;

} // namespace

Q_DECLARE_METATYPE(Release)

class TestReleaseElsewhere : public QObject
{
    Q_OBJECT

private slots:
    void aValueIsFreedOnAWorker()
    {
        std::atomic<QThread *> where {nullptr};
        releaseElsewhere(FreedOnHandle(new FreedOn {&where}));
        QTRY_VERIFY(where.load() != nullptr);
        QVERIFY(where.load() != QThread::currentThread());
    }

    void aLargeContainerGoesInSlicesBetweenTheGuiThreadsEvents_data()
    {
        QTest::addColumn<Release>("release");
        QTest::newRow("QList") << Release(releaseAsSequence<QList<SlowHandle>>);
        QTest::newRow("QVector") << Release(releaseAsSequence<QVector<SlowHandle>>);
        QTest::newRow("std::vector") << Release(releaseAsSequence<std::vector<SlowHandle>>);
        QTest::newRow("QMap") << Release(releaseAsKeyed<QMap<qint64, SlowHandle>>);
        QTest::newRow("QHash") << Release(releaseAsKeyed<QHash<qint64, SlowHandle>>);
        QTest::newRow("std::map") << Release(releaseAsKeyed<std::map<qint64, SlowHandle>>);
        QTest::newRow("std::unordered_map")
            << Release(releaseAsKeyed<std::unordered_map<qint64, SlowHandle>>);
    }

    // A container that takes several slices to free goes on a worker, with
    // the GUI thread's events handled between the slices, and what went
    // with it after the last one.
    void aLargeContainerGoesInSlicesBetweenTheGuiThreadsEvents()
    {
        QFETCH(Release, release);
        std::atomic<int> freed {0};
        std::atomic<int> onGuiThread {0};
        std::atomic<QThread *> restWhere {nullptr};
        constexpr int kCount = 200;
        {
            Handles handles;
            for (int i = 0; i < kCount; ++i)
                handles.push_back(
                    SlowHandle(new SlowToFree {&freed, &onGuiThread, QThread::currentThread()}));
            release(std::move(handles), FreedOnHandle(new FreedOn {&restWhere}));
        }
        // The GUI thread busy, away from its event loop, for longer than the
        // whole container takes to free: the worker stops after its slice.
        QElapsedTimer busy;
        busy.start();
        while (freed.load() == 0 && busy.elapsed() < 5000) { }
        busy.restart();
        while (busy.elapsed() < 2 * kCount / 10) { }
        const int freedWhileBusy = freed.load();
        QVERIFY(restWhere.load() == nullptr);
        QTRY_COMPARE(freed.load(), kCount);
        QTRY_VERIFY(restWhere.load() != nullptr);
        QVERIFY(restWhere.load() != QThread::currentThread());
        QCOMPARE(onGuiThread.load(), 0);
        QVERIFY2(freedWhileBusy < kCount / 2, qPrintable(QString::number(freedWhileBusy)));
    }
};

ORV_TEST_CLASS(TestReleaseElsewhere);
#include "tst_releaseelsewhere.moc"
