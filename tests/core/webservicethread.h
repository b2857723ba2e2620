// A CWebService on a network thread of its own, as the program runs it; used
// by the web-service tests and by the benchmark programs.
#pragma once

#include <core/cwebservice.h>

#include <QThread>

namespace orvtest {

// A CWebService living on its own thread; deleted there when the owner ends.
class ServiceThread
{
public:
    ServiceThread()
    {
        m_thread.setObjectName(QStringLiteral("TestWebService"));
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
    ServiceThread(const ServiceThread &) = delete;
    ServiceThread &operator=(const ServiceThread &) = delete;

    QThread *thread() { return &m_thread; }

    CWebService *service = nullptr;

private:
    QThread m_thread;
};

} // namespace orvtest
