/*
 * Loads one still picture and paints it scaled, turned and panned. Load probes the header, decodes
 * within the limits and sets the scale to 0, which the next paint replaces by the fitted one.
 * Zoom, SetScale, Rotate and PanBy change numbers and ask for a repaint; paintEvent does the
 * scaling and limits the pan. A change of scale or angle must empty m_cache, or the old picture
 * would be painted again.
 */
#include <im/gui/image_view/uiimageview.h>

#include <data/boundedpicture.h>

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

QSize UiImageView::DecodeBox(const QSize &natural, const QSize &screen)
{
    // The product is taken in 64 bits because two large sides would overflow int. 8000 x 6000 on a
    // 1920 x 1080 screen is over the limit and is fitted to 3840 x 2160.
    if (qint64(natural.width()) * natural.height() <= kFullDecodePixels)
        return natural;
    return boundedpicture::fitted(natural, screen * 2);
}

void UiImageView::SetScreenSizeForDecoding(const QSize &size)
{
    m_screen = size;
}

int UiImageView::Load(const QString &path)
{
    m_snapped = false;
    m_path = path;
    m_angle = 0;
    // Zero means not fitted yet: paintEvent picks the scale, from the size the control has by
    // then.
    m_scale = 0;
    m_cache = QImage();
    m_image = QImage();
    m_reduced.clear();
    // The header first: a picture beyond the limits is never decoded, and a
    // large one only at the size a screen can show.
    const boundedpicture::Probe probe = boundedpicture::probe(path);
    m_tooLarge = probe.verdict == boundedpicture::Verdict::TooLarge;
    m_natural = probe.verdict == boundedpicture::Verdict::Readable ? probe.size : QSize();
    if (m_natural.isValid()) {
        const QSize screen = m_screen.isValid() ? m_screen : QSize(1920, 1080);
        m_image = boundedpicture::read(path, DecodeBox(m_natural, screen));
    }
    if (m_image.isNull())
        m_natural = QSize();
    const int frames = m_image.isNull() ? 0 : probe.frames;
    // Halved copies, so that a zoom step on a large photo scales from the
    // nearest one instead of the whole picture.
    m_reduced.clear();
    // 6000 x 4000 gives 3000 x 2000 and 1500 x 1000, largest first, an order paintEvent relies on.
    // A null image adds no level.
    for (QImage level = m_image; level.width() > 1600 || level.height() > 1600;) {
        level = level.scaled(level.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_reduced.push_back(level);
    }
    Invalidate();
    return frames;
}

float UiImageView::CalcFitScale(int boxWidth, int boxHeight, int imageWidth, int imageHeight)
{
    if (imageWidth <= boxWidth && imageHeight <= boxHeight)
        return 1.0f;
    if (imageWidth <= 0 || imageHeight <= 0)
        return 1.0f;
    // The side that overflows by more pixels sets the scale, worked out in tenths. A 1600 x 900
    // picture in an 800 x 600 box has slacks -800 and -300, giving 800 * 10 / 1600 = 5, or 0.5.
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
            // From exactly 1.0 the float sum lies just above the double 1.1, so this case does not
            // hold the scale at 100 %.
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
    // Not limited to the zoom range; zero or less makes the next paint fit the picture again.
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
    // The limits are applied at the next paint, where the turned size is known. The cache does not
    // depend on the pan and stays.
    m_panX += dx;
    m_panY += dy;
    Invalidate();
}

void UiImageView::paintEvent(QPaintEvent *event)
{
    ui::Control::paintEvent(event);
    if (m_tooLarge) {
        QPainter painter(this);
        painter.setPen(QColor(0x99, 0x99, 0x99));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("图片过大，无法显示"));
        return;
    }
    if (m_image.isNull() || m_natural.isEmpty())
        return;
    if (m_scale <= 0) {
        m_scale = CalcFitScale(width(), height(), m_natural.width(), m_natural.height());
        m_cache = QImage();
    }
    // The scale counts against the picture's own size, whatever size it
    // was decoded at.
    const QSize scaled(
        std::max(1, int(m_natural.width() * m_scale)), std::max(1, int(m_natural.height() * m_scale)));
    const bool cached = qint64(scaled.width()) * scaled.height() <= kMaxCachePixels;
    if (cached && m_cache.isNull()) {
        const QImage *source = &m_image;
        // Levels run from large to small, so the last match is the smallest that still covers the
        // target: 2400 x 1600 is made from 3000 x 2000.
        for (const QImage &level : m_reduced)
            if (level.width() >= scaled.width() && level.height() >= scaled.height())
                source = &level;
        m_cache = source->scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (m_angle != 0)
            m_cache = m_cache.transformed(QTransform().rotate(m_angle));
    }
    const QSize turned = m_angle % 180 == 0 ? scaled : scaled.transposed();
    const int cw = turned.width(), ch = turned.height();
    const int cwl = width(), chl = height();
    // Half of the overflow on each side is as far as the picture can be dragged.
    if (cwl < cw) {
        // A control 800 wide with a picture 1000 wide gives f = -100 and a pan from -100 to 100. f
        // is never positive here, as std::clamp requires.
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
    if (!target.isEmpty() && cached) {
        QPainter painter(this);
        // A positive pan shows more of the right or lower part: with ox = -100 and a pan of 100,
        // column 0 of the control takes column 200 of the picture.
        painter.drawImage(target, m_cache, target.translated(-ox + m_panX, -oy + m_panY));
    } else if (!target.isEmpty()) {
        // Zoomed far into a large picture: only what the control shows is
        // scaled, straight from the decoded picture, at every paint.
        QPainter painter(this);
        painter.setClipRect(target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // These apply to the picture in reverse: scale, turn about its centre, then move into
        // place. The factors divide by the decoded size, which can be smaller than the picture's
        // own.
        painter.translate(ox - m_panX + cw / 2.0, oy - m_panY + ch / 2.0);
        painter.rotate(m_angle);
        painter.scale(double(scaled.width()) / m_image.width(), double(scaled.height()) / m_image.height());
        painter.drawImage(QPointF(-m_image.width() / 2.0, -m_image.height() / 2.0), m_image);
    }
    if (m_painted)
        m_painted();
}

} // namespace dvz_comp
