/*
 * Checks callbacks that turn into no-ops once the object they were bound through is destroyed or
 * cancelled, and clean-ups that run when an exit manager goes out of scope. A callback is bound
 * through a Window or through one of its flag members, then called, and a local counter shows
 * whether its body ran. The exit manager is reached through static calls that serve the innermost
 * living manager, so those tests steer it by block scope. A manager still alive when
 * atExitRunsNewestFirst starts would make its first check fail.
 */
#include <platform/kitbase/atexitmanager.h>
#include <platform/kitbase/weakcallback.h>
#include <support/testregistry.h>

#include <QtTest>

#include <functional>
#include <memory>

namespace {
class Window : public kitbase::SupportWeakCallback
{
public:
    int clicks = 0;
    // Adding clicks proves that the living window was read: with clicks at 10, add(1, 2) gives 13
    // rather than 3.
    int Add(int a, int b) { return a + b + clicks; }
    kitbase::WeakCallbackFlag closeFlag;
    kitbase::WeakCallbackFlag clockFlag;
};
} // namespace

class TestKitWeakCallback : public QObject
{
    Q_OBJECT
private slots:
    void runsWhileOwnerLives();
    void droppedAfterOwnerIsGone();
    void cancelDropsOnlyEarlierBindings();
    void flagsOfOneWindowAreIndependent();
    void copiedOwnerHasItsOwnFlag();
    void atExitRunsNewestFirst();
    void atExitShadowManager();
};

void TestKitWeakCallback::runsWhileOwnerLives()
{
    Window window;
    window.clicks = 10;
    auto add = window.ToWeakCallback([&window](int a, int b) { return window.Add(a, b); });
    QCOMPARE(add(1, 2), 13);
    QVERIFY(!add.Expired());
    // The kit's closure types hold a weak callback as they hold any callable.
    std::function<int(int, int)> stored = add;
    QCOMPARE(stored(2, 2), 14);
    kitbase::WeakCallback<kitbase::Closure> closure = window.ToWeakCallback([&window] { ++window.clicks; });
    closure();
    QCOMPARE(window.clicks, 11);
}

void TestKitWeakCallback::droppedAfterOwnerIsGone()
{
    int ran = 0;
    auto window = std::make_unique<Window>();
    // The lambdas capture only ran, which outlives the window, so a callback that ran by mistake
    // would show as a count instead of touching a destroyed object.
    auto add = window->ToWeakCallback([&ran](int a, int b) {
        ++ran;
        return a + b;
    });
    // The argument can't be copied, so the wrapper has to pass it on by moving. A run would add 5.
    auto moveOnly = window->ToWeakCallback([&ran](std::unique_ptr<int> p) { ran += *p; });
    std::function<void(const std::string &)> text
        = window->ToWeakCallback([&ran](const std::string &) { ++ran; });
    window.reset();
    QVERIFY(add.Expired());
    QCOMPARE(add(1, 2), 0); // a default value instead of a run
    moveOnly(std::make_unique<int>(5));
    text("late answer");
    QCOMPARE(ran, 0);
}

void TestKitWeakCallback::cancelDropsOnlyEarlierBindings()
{
    Window window;
    int closes = 0;
    auto pending = window.closeFlag.ToWeakCallback([&closes] { ++closes; });
    window.closeFlag.Cancel();
    // Cancelling leaves the flag usable, so a binding made afterwards runs. The sum tells the two
    // apart: 10 is rearmed alone, 11 would be both.
    auto rearmed = window.closeFlag.ToWeakCallback([&closes] { closes += 10; });
    pending();
    rearmed();
    QCOMPARE(closes, 10);
    QVERIFY(pending.Expired());
    QVERIFY(!rearmed.Expired());
}

void TestKitWeakCallback::flagsOfOneWindowAreIndependent()
{
    auto window = std::make_unique<Window>();
    // The three steps differ so the sum names who ran: 100 + 1000 with the clock's 1 missing.
    int runs = 0;
    auto clock = window->clockFlag.ToWeakCallback([&runs] { runs += 1; });
    auto close = window->closeFlag.ToWeakCallback([&runs] { runs += 100; });
    auto click = window->ToWeakCallback([&runs] { runs += 1000; });
    window->clockFlag.Cancel();
    clock();
    close();
    click();
    QCOMPARE(runs, 1100);
    window.reset(); // the members' flags go with the window
    close();
    click();
    QCOMPARE(runs, 1100);
}

void TestKitWeakCallback::copiedOwnerHasItsOwnFlag()
{
    int runs = 0;
    auto original = std::make_unique<Window>();
    // Copied before either binding is made. If both windows shared one flag, destroying the
    // original would silence the copy as well and runs would stay 0.
    Window copy = *original;
    auto bound = original->ToWeakCallback([&runs] { ++runs; });
    auto boundToCopy = copy.ToWeakCallback([&runs] { runs += 10; });
    original.reset();
    bound();
    boundToCopy();
    QCOMPARE(runs, 10);
}

void TestKitWeakCallback::atExitRunsNewestFirst()
{
    QVERIFY(!kitbase::AtExitManager::RegisterCallback([] {})); // nothing would run it
    QStringList order;
    {
        kitbase::AtExitManager manager;
        QVERIFY(kitbase::AtExitManager::RegisterCallback([&order] { order << "first"; }));
        QVERIFY(kitbase::AtExitManager::RegisterCallback([&order] {
            order << "second";
            // A clean-up that registers another one: it runs in the same pass.
            kitbase::AtExitManager::RegisterCallback([&order] { order << "late"; });
        }));
        QVERIFY(kitbase::AtExitManager::RegisterCallback([&order] { order << "third"; }));
        QVERIFY(order.isEmpty());
    }
    // "second" registers "late" while the pass is under way, which makes it the newest entry left,
    // so it runs ahead of "first".
    QCOMPARE(order, QStringList({"third", "second", "late", "first"}));
    QVERIFY(!kitbase::AtExitManager::RegisterCallback([] {}));
}

void TestKitWeakCallback::atExitShadowManager()
{
    QStringList order;
    kitbase::AtExitManager outer;
    kitbase::AtExitManager::RegisterCallback([&order] { order << "outer"; });
    {
        kitbase::AtExitManager inner;
        kitbase::AtExitManager::RegisterCallback([&order] { order << "inner"; });
    }
    // The inner manager's end runs its own list only; the outer one's entry waits and takes
    // registrations again.
    QCOMPARE(order, QStringList({"inner"}));
    kitbase::AtExitManager::ProcessCallbacksNow();
    QCOMPARE(order, QStringList({"inner", "outer"}));
    kitbase::AtExitManager::ProcessCallbacksNow(); // already forgotten
    QCOMPARE(order.size(), 2);
}

ORV_TEST_CLASS(TestKitWeakCallback);
#include "tst_kitweakcallback.moc"
