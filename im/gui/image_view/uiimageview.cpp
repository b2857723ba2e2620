#include <im/gui/image_view/uiimageview.h>

#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace dvz_comp {

UiImageView::UiImageView(QWidget *parent)
    : ui::Control(parent)
{
}

int UiImageView::Load(const QString &path)
{
    m_snapped = false;
    m_path = path;
    m_angle = 0;
    m_scale = 0;
    m_cache = QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const int frames = reader.canRead() ? std::max(1, reader.imageCount()) : 0;
    m_image = frames > 0 ? reader.read() : QImage();
    // Halved copies, so that a zoom step on a large photo scales from the
    // nearest one instead of the whole picture.
    m_reduced.clear();
    for (QImage level = m_image; level.width() > 1600 || level.height() > 1600;) {
        level = level.scaled(level.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_reduced.push_back(level);
    }
    Invalidate();
    return m_image.isNull() ? 0 : frames;
}

float UiImageView::CalcFitScale(int boxWidth, int boxHeight, int imageWidth, int imageHeight)
{
    if (imageWidth <= boxWidth && imageHeight <= boxHeight)
        return 1.0f;
    if (imageWidth <= 0 || imageHeight <= 0)
        return 1.0f;
    const int slackX = boxWidth - imageWidth;
    const int slackY = boxHeight - imageHeight;
    float r = slackX < slackY ? float(double(boxWidth) * 10 / imageWidth)
                              : float(double(boxHeight) * 10 / imageHeight);
    if (r < 1)
        r = 1;
    return r / 10.0f;
}

void UiImageView::Zoom(int direction)
{
    float s = m_scale;
    if (direction == kZoomOut) {
        if (m_scale <= kMinScale) {
            m_snapped = true;
            return;
        }
        s = std::max(m_scale - kZoomStep, kMinScale);
    } else if (direction == kZoomIn) {
        if (m_scale >= kMaxScale)
            return;
        s = m_scale + kZoomStep;
        // Compared in double precision: 0.95 + 0.1 stops at exactly 100 %.
        if (double(s) > 1.0 && double(s) < 1.1) {
            s = 1.0f;
            m_snapped = true;
        } else if (s > kMaxScale) {
            s = kMaxScale;
            m_snapped = true;
        } else if (s >= 1.0f) {
            m_snapped = true;
        }
    } else {
        return;
    }
    m_cache = QImage();
    m_scale = s;
    Invalidate();
}

void UiImageView::SetScale(float scale)
{
    m_scale = scale;
    m_cache = QImage();
    Invalidate();
}

void UiImageView::Rotate()
{
    m_angle = (m_angle + 90) % 360;
    m_panX = 0;
    m_panY = 0;
    m_cache = QImage();
    Invalidate();
}

void UiImageView::ResetScale()
{
    SetScale(1.0f);
}

void UiImageView::PanBy(int dx, int dy)
{
    m_panX += dx;
    m_panY += dy;
    Invalidate();
}

void UiImageView::paintEvent(QPaintEvent *event)
{
    ui::Control::paintEvent(event);
    if (m_image.isNull() || m_image.width() == 0 || m_image.height() == 0)
        return;
    if (m_scale <= 0) {
        m_scale = CalcFitScale(width(), height(), m_image.width(), m_image.height());
        m_cache = QImage();
    }
    if (m_cache.isNull()) {
        const QSize scaled(
            std::max(1, int(m_image.width() * m_scale)), std::max(1, int(m_image.height() * m_scale)));
        const QImage *source = &m_image;
        for (const QImage &level : m_reduced)
            if (level.width() >= scaled.width() && level.height() >= scaled.height())
                source = &level;
        m_cache = source->scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (m_angle != 0)
            m_cache = m_cache.transformed(QTransform().rotate(m_angle));
    }
    const int cw = m_cache.width(), ch = m_cache.height();
    const int cwl = width(), chl = height();
    // Half of the overflow on each side is as far as the picture can be dragged.
    if (cwl < cw) {
        const int f = (cwl - cw) / 2;
        m_panX = std::clamp(m_panX, f, -f);
    } else {
        m_panX = 0;
    }
    if (chl < ch) {
        const int f = (chl - ch) / 2;
        m_panY = std::clamp(m_panY, f, -f);
    } else {
        m_panY = 0;
    }
    const int ox = (cwl - cw) / 2, oy = (chl - ch) / 2;
    const int left = std::max(0, ox + m_panX), top = std::max(0, oy + m_panY);
    m_imageRect = QRect(QPoint(left, top), QPoint(std::min(left + cw, cwl) - 1, std::min(top + ch, chl) - 1));
    m_draggable = cwl < cw || chl < ch;
    const QRect target = m_imageRect & event->rect();
    if (!target.isEmpty()) {
        QPainter painter(this);
        painter.drawImage(target, m_cache, target.translated(-ox + m_panX, -oy + m_panY));
    }
    if (m_painted)
        m_painted();
}

} // namespace dvz_comp
