// The web-service benchmarks' setup: CWebService on its own thread as the
// tests run it, a bare QNetworkAccessManager on a thread of its own, and
// rounds that alternate which of the two goes first.
#pragma once

#include <core/cwebservice.h>
#include <tests/core/webservicethread.h>

#include "benchsupport.h"

#include <QNetworkAccessManager>
#include <QThread>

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
