#include "ctraypos.h"

#include <QCursor>

#include <cstdlib>

CTrayPos::CTrayPos()
{
    m_timer.setInterval(kIntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { sample(); });
}

CTrayPos::~CTrayPos() = default;

void CTrayPos::setCursorSource(std::function<QPoint()> cursor)
{
    m_cursor = std::move(cursor);
}

void CTrayPos::setIconGeometry(std::function<QRect()> geometry)
{
    m_geometry = std::move(geometry);
}

void CTrayPos::start()
{
    m_timer.start();
}

void CTrayPos::stop()
{
    m_timer.stop();
}

QPoint CTrayPos::cursor() const
{
    return m_cursor ? m_cursor() : QCursor::pos();
}

void CTrayPos::onTrayMouseMove()
{
    if (m_inside)
        return;
    m_entry = cursor();
    m_inside = true;
    onMouseHover();
}

void CTrayPos::sample()
{
    const QPoint now = cursor();
    if (!m_inside) {
        const QRect icon = m_geometry ? m_geometry() : QRect();
        if (icon.isValid() && icon.contains(now))
            onTrayMouseMove();
        return;
    }
    // Each axis on its own: the pointer may wander in an 81 x 81 square.
    if (std::abs(now.x() - m_entry.x()) > kLeaveDistance
        || std::abs(now.y() - m_entry.y()) > kLeaveDistance) {
        m_inside = false;
        onMouseLeave();
    }
}

CMsgTrayPos::CMsgTrayPos(QObject *target, Receiver receiver, int wParam, int message)
{
    setTarget(target, std::move(receiver), wParam, message);
}

void CMsgTrayPos::setTarget(QObject *target, Receiver receiver, int wParam, int message)
{
    m_target = target;
    m_receiver = std::move(receiver);
    m_wParam = wParam;
    m_message = message;
}

void CMsgTrayPos::onMouseHover()
{
    post(kMouseHover);
}

void CMsgTrayPos::onMouseLeave()
{
    post(kMouseLeave);
}

void CMsgTrayPos::post(int lParam)
{
    if (!m_target || !m_receiver)
        return;
    // Queued on the target: a target gone before the call drops it.
    QMetaObject::invokeMethod(
        m_target.data(),
        [receiver = m_receiver, wParam = m_wParam, message = m_message, lParam] {
            receiver(wParam, message, lParam);
        },
        Qt::QueuedConnection);
}
