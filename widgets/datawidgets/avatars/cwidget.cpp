/*
 * Paints the manager's picture for one id and falls back to the plain widget while there is none.
 * A notice for that id puts the picture into the palette and schedules a repaint, and paintEvent
 * then fetches it again and draws it.
 */
#include "cwidget.h"

#include <data/cbitmapmanager.h>

#include <QPainter>

namespace {
// The size asked of the manager; paintEvent stretches the result over the widget's rectangle,
// whatever its proportions.
constexpr int kPictureWidth = 188;
constexpr int kPictureHeight = 146;
} // namespace

CWidget::CWidget(QWidget *parent)
    : QWidget(parent)
{
    connect(CBitMapManager::instance(), &CBitMapManager::signal_updatebitmap, this, &CWidget::onUpdateBitMap);
}

void CWidget::setBitMapId(qint64 id)
{
    // Id 0 or the same id leaves the flag as it was. No repaint is requested here.
    if (id != 0 && id != m_bitMapId)
        m_changed = true;
    m_bitMapId = id;
}

void CWidget::mousePressEvent(QMouseEvent *)
{
    emit signal_clicked();
}

void CWidget::onUpdateBitMap(qint64 id)
{
    if (m_bitMapId != 0 && m_bitMapId == id)
        applyPictureBackground();
}

void CWidget::applyPictureBackground()
{
    QPixmap picture;
    if (!CBitMapManager::instance()->getPixmap(m_bitMapId, picture, kPictureWidth, kPictureHeight))
        return;
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(picture));
    setPalette(pal);
    update();
}

void CWidget::paintEvent(QPaintEvent *event)
{
    if (m_bitMapId != 0 && isVisible()) {
        QPixmap picture;
        const bool cached
            = CBitMapManager::instance()->getPixmap(m_bitMapId, picture, kPictureWidth, kPictureHeight);
        // Cleared by the first visible paint with an id, even if the picture has not arrived.
        m_changed = false;
        if (cached) {
            QPainter painter(this);
            painter.drawPixmap(rect(), picture);
            return;
        }
    }
    QWidget::paintEvent(event);
}
