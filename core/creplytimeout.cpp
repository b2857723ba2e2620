#include "creplytimeout.h"

CReplyTimeout::CReplyTimeout(int ms, QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(ms);
    // Coarse timers may run out up to 5% early; a time-out must never be shorter than asked.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CReplyTimeout::expire);
}

void CReplyTimeout::restart()
{
    m_timer.start();
}

void CReplyTimeout::expire()
{
    m_timer.stop();
    emit expired();
}
