// The process's threads of the messaging kit: MainThread on the first thread
// (IM thread 0, the GUI thread; its Run step is the Qt client), MiscThread
// ("Global Misc Thread", id 2) and DBThread ("Database Thread", id 1), which
// MainThread starts in Init and stops in Cleanup.
//
// QuitIM is the quit path of the Qt side: called on the GUI thread right after
// the caller asked the application to exit with code 0; it closes every
// messaging window and ends the messaging side (a log-out, which for a restart
// stores "Restart", "Account" and "ExitWhy" in the switch table).
//
// Threads: MainThread lives on the first thread; each worker serves its own
// loop. MainThread's fields are touched on the first thread only.
#pragma once

#include <platform/kitbase/frameworkthread.h>

#include <QString>

#include <memory>
#include <utility>

// A worker of the messaging kit: registers itself under its thread id while
// it runs and writes "<log name> Cleanup" when it ends.
class ImWorkerThread : public kitbase::FrameworkThread
{
public:
    ImWorkerThread(int threadId, const char *name, const char *logName);
    ~ImWorkerThread() override;
    int threadId() const { return m_threadId; }

protected:
    void Init() override;
    void Cleanup() override;

private:
    int m_threadId;
    const char *m_logName;
};

class MiscThread : public ImWorkerThread
{
public:
    MiscThread(int threadId, const char *name)
        : ImWorkerThread(threadId, name, "MiscThread")
    {
    }
};

class DBThread : public ImWorkerThread
{
public:
    DBThread(int threadId, const char *name)
        : ImWorkerThread(threadId, name, "DBThread")
    {
    }
};

// The window-icon number the messaging windows load (101 once Init ran).
extern int g_imWindowIconId;

class MainThread : public kitbase::FrameworkThread
{
public:
    static MainThread &instance();

    // Ends the messaging side: a log-out (type 4 for a restart, else 3), then
    // marks the thread as quitting. Returns at once.
    void QuitApp(bool restart);
    bool isQuitting() const { return m_quitting; }

    // The text composed at a start after a crash ("程序异常退出：" and the dump
    // path); empty otherwise.
    QString crashNotice() const { return m_crashNotice; }
    // The notice for showing: handed out once, empty afterwards.
    QString takeCrashNotice() { return std::exchange(m_crashNotice, QString()); }

    // Whether Run starts the Qt client (false while a test drives the loop).
    void setRunsQtClient(bool runs) { m_runsQtClient = runs; }

protected:
    void Init() override;
    int Run() override;
    void Cleanup() override;

private:
    MainThread();
    ~MainThread() override;
    void CreateWorkerThreads();

    std::unique_ptr<MiscThread> m_miscThread;
    std::unique_ptr<DBThread> m_dbThread;
    bool m_quitting = false;
    bool m_runsQtClient = true;
    QString m_crashNotice;
};

void QuitIM(bool restart);
