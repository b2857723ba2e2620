// Helpers shared by the benchmark programs: a CWebService on its own thread
// and a wait that runs the caller's event loop.
#pragma once

#include <core/cwebservice.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QThread>

#include <functional>

namespace orvbench {

class ServiceThread
{
public:
    ServiceThread()
    {
        service = new CWebService;
        service->moveToThread(&m_thread);
        m_thread.start();
    }
    ~ServiceThread()
    {
        CWebService *doomed = service;
        QMetaObject::invokeMethod(
            doomed, [doomed] { delete doomed; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    CWebService *service = nullptr;

private:
    QThread m_thread;
};

// A bare QNetworkAccessManager on a thread of its own, kept for the whole
// run as CWebService keeps its manager and connections.
class BareManagerThread
{
public:
    BareManagerThread()
    {
        manager = new QNetworkAccessManager;
        manager->moveToThread(&m_thread);
        m_thread.start();
    }
    ~BareManagerThread()
    {
        QNetworkAccessManager *doomed = manager;
        QMetaObject::invokeMethod(
            doomed, [doomed] { delete doomed; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QNetworkAccessManager *manager = nullptr;

private:
    QThread m_thread;
};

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

} // namespace orvbench
