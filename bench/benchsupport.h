// Helpers shared by the benchmark programs: a CWebService on its own thread
// and a wait that runs the caller's event loop.
#pragma once

#include <core/cwebservice.h>
#include <tests/core/webservicethread.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QThread>

#include <QVector>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace orvbench {

// The tests' CWebService on its own thread, so that both measure the same setup.
using ServiceThread = orvtest::ServiceThread;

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

// The middle value (the mean of the two middle ones for an even count).
inline double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// The rates of each round and their ratios.
struct RoundRates
{
    QVector<double> service;
    QVector<double> bare;
    QVector<double> ratios;
};

// The machine may be busy with other work: rounds alternate which path goes
// first, each round is printed with roundFormat (round number, service rate,
// bare rate), and the caller sums up with the medians.
inline RoundRates alternateRounds(int rounds, const std::function<double()> &runService,
    const std::function<double()> &runBare, const char *roundFormat)
{
    RoundRates rates;
    for (int round = 0; round < rounds; ++round) {
        // Each path goes first in every other round.
        double service = 0;
        double bareRate = 0;
        if (round % 2 == 0) {
            service = runService();
            bareRate = runBare();
        } else {
            bareRate = runBare();
            service = runService();
        }
        std::printf(roundFormat, round + 1, service, bareRate);
        rates.service << service;
        rates.bare << bareRate;
        rates.ratios << service / bareRate;
    }
    return rates;
}

} // namespace orvbench
