/*
 * Copies video frames from the store into m_argb and paints them centred in the control. Refresh
 * records the frame's size once the store has delivered one. paintEvent and FrameImage interpret
 * the buffer by that size, and Clear sets it to 0 so that only the box itself is painted.
 */
#include <im/gui/video/bitmap_control.h>

#include <im/gui/video/video_frame_store.h>

#include <QPaintEvent>
#include <QPainter>

namespace ui {

CBitmapControl::CBitmapControl(dvz_comp::VideoFrameStore *store, QWidget *parent)
    : Box(parent)
    , m_store(store)
{
}

bool CBitmapControl::Refresh(bool captured, bool mirror)
{
    int width = m_fitToFrame ? GetFixedWidth() : this->width();
    int height = m_fitToFrame ? GetFixedHeight() : this->height();
    if (width < 1 || height < 1 || !m_store)
        return false;
    m_argb.resize(size_t(width) * size_t(height) * 4);
    const bool ok = m_store->GetVideoFrame(
        captured ? std::string() : m_account, m_lastTime, m_argb.data(), width, height, mirror, true);
    if (!ok)
        return false;
    m_frameWidth = width;
    m_frameHeight = height;
    if (m_fitToFrame) {
        if (GetFixedWidth() != width)
            SetFixedWidth(width);
        SetFixedHeight(height);
    }
    Invalidate();
    return true;
}

void CBitmapControl::Clear()
{
    m_lastTime = 0;
    m_frameWidth = 0;
    m_frameHeight = 0;
    Invalidate();
}

QImage CBitmapControl::FrameImage() const
{
    if (m_frameWidth < 1 || m_frameHeight < 1)
        return QImage();
    // libyuv's ARGB is B, G, R, A in memory: QImage's ARGB32 on this byte order.
    return QImage(m_argb.data(), m_frameWidth, m_frameHeight, 4 * m_frameWidth, QImage::Format_ARGB32).copy();
}

void CBitmapControl::paintEvent(QPaintEvent *event)
{
    Box::paintEvent(event);
    if (m_frameWidth < 1 || m_frameHeight < 1)
        return;
    const QImage frame(m_argb.data(), m_frameWidth, m_frameHeight, 4 * m_frameWidth, QImage::Format_ARGB32);
    QRect target(QPoint(0, 0), frame.size());
    // A 160x120 frame in a 320x240 control lands at (80, 60); a frame larger than the control gets
    // a negative offset and is cropped on both sides.
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setClipRect(event->rect() & rect());
    painter.drawImage(target.topLeft(), frame);
}

} // namespace ui
