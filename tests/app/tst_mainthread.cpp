/*
 * Attaches the test thread as the UI thread through MainThread, checks the ids, icon and crash
 * notice this leaves, and separately checks what QuitIM writes into the switch table. MainThread,
 * SwitchTable and the thread registry are shared by the whole process, so each test puts back what
 * it changed.
 */
#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/startup/mainthread.h>
#include <app/startup/switchtable.h>
#include <platform/kitbase/threadmanager.h>
#include <support/testregistry.h>

#include <QThread>
#include <QtTest>

#include <atomic>

class TestMainThread : public QObject
{
    Q_OBJECT
private slots:
    void workersRunUnderTheirIdsUntilCleanup();
    void logOutEndsInTheLoginWindowWhateverTheImSide_data();
    void logOutEndsInTheLoginWindowWhateverTheImSide();
};

void TestMainThread::workersRunUnderTheirIdsUntilCleanup()
{
    // The dump path holds a blank and has to come back whole in crashNotice(); the switches are
    // loaded before the attach.
    SwitchTable::instance().load({QStringLiteral("/AppCrash"), QStringLiteral("/tmp/dumps/a b.dmp")});
    MainThread &mainThread = MainThread::instance();
    // Off for the attach and on again after the detach, since the singleton outlives this test.
    mainThread.setRunsQtClient(false);
    mainThread.AttachCurrentThreadWithLoop(kitbase::FrameworkThread::LoopType::UI);

    QCOMPARE(kitbase::ThreadManager::CurrentThreadId(), int(kitbase::kThreadUI));
    // Written on the workers and polled here, hence atomic; -1 stands until a task has run.
    std::atomic<int> ranOn[2] = {-1, -1};
    QVERIFY(kitbase::ThreadManager::PostTask(
        kitbase::kThreadDatabase, [&] { ranOn[0] = kitbase::ThreadManager::CurrentThreadId(); }));
    QVERIFY(kitbase::ThreadManager::PostTask(
        kitbase::kThreadGlobalMisc, [&] { ranOn[1] = kitbase::ThreadManager::CurrentThreadId(); }));
    QTRY_COMPARE(ranOn[0].load(), int(kitbase::kThreadDatabase));
    QTRY_COMPARE(ranOn[1].load(), int(kitbase::kThreadGlobalMisc));
    QCOMPARE(g_imWindowIconId, 101);
    QCOMPARE(mainThread.crashNotice(), QStringLiteral("程序异常退出：/tmp/dumps/a b.dmp"));

    // Has to take down the two workers' ids as well as this thread's own.
    mainThread.DetachCurrentThread();
    QVERIFY(!kitbase::ThreadManager::IsRegistered(kitbase::kThreadDatabase));
    QVERIFY(!kitbase::ThreadManager::IsRegistered(kitbase::kThreadGlobalMisc));
    QVERIFY(!kitbase::ThreadManager::IsRegistered(kitbase::kThreadUI));
    mainThread.setRunsQtClient(true);
    SwitchTable::instance().clear();
}

// 退出登录 (and the restarts after an idle time-out or a new password) ask
// for the login window; the IM side writes the restart only after its own
// login, so a log-out while it is not logged in would end the program
// without one.
void TestMainThread::logOutEndsInTheLoginWindowWhateverTheImSide_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("log-out, IM side not logged in") << true;
    QTest::newRow("quit") << false;
}

void TestMainThread::logOutEndsInTheLoginWindowWhateverTheImSide()
{
    QFETCH(bool, restart);
    // A restart switch left over from elsewhere would pass for one written by QuitIM.
    SwitchTable::instance().clear();
    QuitIM(restart);
    QCOMPARE(!SwitchTable::instance().get(kSwitchRestart).isEmpty(), restart);
    SwitchTable::instance().clear();
    dvz_comp::LoginCallback::Reset();
    dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
}

ORV_TEST_CLASS(TestMainThread);
#include "tst_mainthread.moc"
