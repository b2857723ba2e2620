#include "clabel.h"

#include <data/cbitmapmanager.h>

#include <QPainter>
#include <QPainterPath>

CLabel::CLabel(QWidget *parent)
    : QLabel(parent)
{
    connect(CBitMapManager::instance(), &CBitMapManager::signal_updatebitmap, this, &CLabel::onUpdateBitMap,
        Qt::QueuedConnection);
}

void CLabel::setUserId(qint64 id)
{
    if (m_userId != 0 && id != m_userId)
        m_avatarFetched = false;
    m_userId = id;
}

void CLabel::disableRoundClip()
{
    m_roundClip = false;
    update();
}

void CLabel::onUpdateBitMap(qint64 id)
{
    if (m_userId == 0 || id != m_userId)
        return;
    setPixmap(CBitMapManager::instance()->pixmap(m_userId, false));
    setScaledContents(true);
    update();
}

void CLabel::mousePressEvent(QMouseEvent *event)
{
    emit clicked();
    QLabel::mousePressEvent(event);
}

void CLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
}

void CLabel::paintEvent(QPaintEvent *event)
{
    if (m_userId != 0 && !m_avatarFetched && isVisible()) {
        m_avatarFetched = true;
        setPixmap(CBitMapManager::instance()->pixmap(m_userId, false));
        setScaledContents(true);
        update();
    }
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    if (!m_roundClip || picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int side = qMin(width(), height());
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    painter.drawPixmap(QRect(-2, -2, width() + 4, height() + 4), picture);
}
