/*
 * Repaints whenever QMovie reports a new frame and draws that frame unscaled in the middle of the
 * control.
 */
#include <im/gui/image_view/animated_image.h>

#include <QPainter>

namespace dvz_comp {

UiAnimatedImage::UiAnimatedImage(QWidget *parent)
    : ui::Control(parent)
{
    QObject::connect(&m_movie, &QMovie::frameChanged, this, [this] { update(); });
}

void UiAnimatedImage::SetFile(const QString &path)
{
    m_movie.stop();
    m_movie.setFileName(path);
    if (!path.isEmpty())
        m_movie.start();
    update();
}

void UiAnimatedImage::paintEvent(QPaintEvent *event)
{
    ui::Control::paintEvent(event);
    const QImage frame = m_movie.currentImage();
    if (frame.isNull())
        return;
    QPainter painter(this);
    QRect target(QPoint(0, 0), frame.size());
    // A 40x40 frame in a 100x100 control starts at 30,30; a frame larger than the control is cut
    // off at the edges.
    target.moveCenter(rect().center());
    painter.drawImage(target.topLeft(), frame);
}

} // namespace dvz_comp
