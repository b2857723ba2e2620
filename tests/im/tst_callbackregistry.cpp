// The listener registry of the IM services: listeners may end their own or
// another registration while an event is being told, ids never collide, and
// unregister closures are safe to run twice or after the owner is gone.
#include <im/module/service/callback_registry.h>
#include <support/testregistry.h>

#include <QtTest>

using dvz_comp::CallbackRegistry;
using dvz_comp::UnregisterCallback;

namespace {
struct Owner : kitbase::SupportWeakCallback
{
    CallbackRegistry<int> registry;
};
} // namespace

class TestCallbackRegistry : public QObject
{
    Q_OBJECT
private slots:
    void listenerEndsRegistrationsDuringRun_data();
    void listenerEndsRegistrationsDuringRun();
    void listenerAddedDuringRunWaitsForNextEvent();
    void unregisterIsIdempotentAndWeak();
};

void TestCallbackRegistry::listenerEndsRegistrationsDuringRun_data()
{
    QTest::addColumn<int>("victim"); // which registration listener 1 ends
    QTest::addColumn<QList<int>>("calledFirstRun");
    QTest::addColumn<QList<int>>("calledSecondRun");
    QTest::newRow("itself") << 1 << QList<int> {0, 1, 2} << QList<int> {0, 2};
    QTest::newRow("a later one") << 2 << QList<int> {0, 1} << QList<int> {0, 1};
    QTest::newRow("an earlier one") << 0 << QList<int> {0, 1, 2} << QList<int> {1, 2};
}

void TestCallbackRegistry::listenerEndsRegistrationsDuringRun()
{
    QFETCH(int, victim);
    QFETCH(QList<int>, calledFirstRun);
    QFETCH(QList<int>, calledSecondRun);
    auto owner = std::make_unique<Owner>();
    QList<int> called;
    std::vector<UnregisterCallback> unregister(3);
    for (int i = 0; i < 3; ++i) {
        unregister[size_t(i)] = dvz_comp::MakeUnregister(
            *owner, owner->registry, owner->registry.Add([&called, &unregister, i, victim](int) {
                called << i;
                if (i == 1 && unregister[size_t(victim)]) {
                    // Ending a registration while the registry runs: the
                    // running callable (perhaps this one) must stay alive.
                    const UnregisterCallback end = unregister[size_t(victim)];
                    unregister[size_t(victim)] = nullptr;
                    end();
                }
            }));
    }
    owner->registry.Run(7);
    QCOMPARE(called, calledFirstRun);
    called.clear();
    owner->registry.Run(8);
    QCOMPARE(called, calledSecondRun);
}

void TestCallbackRegistry::listenerAddedDuringRunWaitsForNextEvent()
{
    Owner owner;
    QList<int> seen;
    owner.registry.Add([&](int value) {
        seen << value;
        if (value == 1)
            owner.registry.Add([&](int later) { seen << later * 10; });
    });
    owner.registry.Run(1);
    QCOMPARE(seen, QList<int>({1}));
    owner.registry.Run(2);
    QCOMPARE(seen, QList<int>({1, 2, 20}));
}

void TestCallbackRegistry::unregisterIsIdempotentAndWeak()
{
    auto owner = std::make_unique<Owner>();
    int calls = 0;
    const UnregisterCallback first
        = dvz_comp::MakeUnregister(*owner, owner->registry, owner->registry.Add([&](int) { ++calls; }));
    const int secondId = owner->registry.Add([&](int) { ++calls; });
    first();
    first(); // the id stays retired: the second registration is untouched
    QCOMPARE(owner->registry.Size(), size_t(1));
    const int thirdId = owner->registry.Add([&](int) { ++calls; });
    QVERIFY(thirdId != secondId);
    owner->registry.Run(0);
    QCOMPARE(calls, 2);
    const UnregisterCallback late = dvz_comp::MakeUnregister(*owner, owner->registry, secondId);
    owner.reset();
    late(); // the owner is gone: nothing to touch
}

ORV_TEST_CLASS(TestCallbackRegistry);
#include "tst_callbackregistry.moc"
