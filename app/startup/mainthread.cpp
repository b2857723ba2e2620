/*
 * Runs the first thread and its two workers. Init registers the thread and starts the workers, Run
 * hands control to the Qt client until its loop ends, and Cleanup stops the toolkit and then the
 * workers. Quitting goes another way: QuitIM closes the messaging windows and logs out while the
 * loop still runs.
 */
#include "mainthread.h"

#include "messagingside.h"
#include "qtclient.h"
#include "switchtable.h"

#include <platform/kitbase/logger.h>
#include <platform/kitbase/threadmanager.h>

int g_imWindowIconId = 0;

namespace {
constexpr int kWindowIconId = 101;
} // namespace

// Only the pointer of logName is kept, so the text must outlive the thread; the subclasses pass
// string literals.
ImWorkerThread::ImWorkerThread(int threadId, const char *name, const char *logName)
    : FrameworkThread(name)
    , m_threadId(threadId)
    , m_logName(logName)
{
}

ImWorkerThread::~ImWorkerThread()
{
    // Stopped here because, once the base destructor runs, this class's Cleanup can no longer be
    // reached through the virtual call.
    Stop();
}

void ImWorkerThread::Init()
{
    kitbase::ThreadManager::RegisterThread(m_threadId);
}

void ImWorkerThread::Cleanup()
{
    kitbase::ThreadManager::UnregisterThread();
    KITLOG_APP("{0} Cleanup") << m_logName;
}

MainThread::MainThread()
    : FrameworkThread("MainThread")
{
}

MainThread::~MainThread()
{
    m_dbThread.reset();
    m_miscThread.reset();
}

MainThread &MainThread::instance()
{
    // Never deleted, so no destructor runs at static destruction; the workers end in Cleanup.
    static MainThread *thread = new MainThread;
    return *thread;
}

void MainThread::CreateWorkerThreads()
{
    m_miscThread = std::make_unique<MiscThread>(kitbase::kThreadGlobalMisc, "Global Misc Thread");
    m_miscThread->Start();
    m_dbThread = std::make_unique<DBThread>(kitbase::kThreadDatabase, "Database Thread");
    m_dbThread->Start();
}

void MainThread::Init()
{
    kitbase::ThreadManager::RegisterThread(kitbase::kThreadUI);
    m_quitting = false;
    CreateWorkerThreads();
    g_imWindowIconId = kWindowIconId;
    // Read once, so the switch table must be loaded before Init. With "/AppCrash" and "/tmp/a.dmp"
    // the notice ends in "/tmp/a.dmp"; without the switch it is empty.
    const QString dump = SwitchTable::instance().get(kSwitchAppCrash);
    m_crashNotice = dump.isEmpty() ? QString() : QStringLiteral("程序异常退出：") + dump;
}

int MainThread::Run()
{
    return m_runsQtClient ? runQtClient() : 0;
}

void MainThread::Cleanup()
{
    messagingside::stopWindowToolkit();
    if (m_miscThread) {
        m_miscThread->Stop();
        m_miscThread.reset();
    }
    if (m_dbThread) {
        m_dbThread->Stop();
        m_dbThread.reset();
    }
    kitbase::ThreadManager::UnregisterThread();
}

void MainThread::QuitApp(bool restart)
{
    messagingside::logout(restart);
    m_quitting = true;
}

void QuitIM(bool restart)
{
    messagingside::destroyWindows();
    // Comes before the check below, so a restart value that the log-out has stored by then is
    // kept.
    MainThread::instance().QuitApp(restart);
    // A log-out or restart the person asked for ends in the login window also
    // when the IM side was not logged in (never, or no longer): its log-out
    // writes the restart only after a login.
    if (restart && SwitchTable::instance().get(kSwitchRestart).isEmpty())
        SwitchTable::instance().set(kSwitchRestart, QStringLiteral("true"));
}
