// UiImageView: the drawing surface of the picture viewer ("ImageView" in
// layouts). It shows one still picture, upright by its EXIF orientation,
// at a scale (fitted to the control when first painted), turned by
// quarter turns, and panned when it is larger than the control.
//
// Zoom steps are 0.1 between 0.1 and 5.0; a step that passes 100 % stops
// there, and a step that reaches 100 % or a limit marks the scale as
// "snapped", so that the label rounds it to tens. The scaled and turned
// picture is cached until the scale or the angle changes, as long as it is
// no larger than kMaxCachePixels; beyond that only the part in view is
// scaled, at each paint.
//
// Pictures come from outside: the file's header is read first, a picture
// beyond the limits of boundedpicture is never decoded (the control says
// "图片过大，无法显示"), and one of more than kFullDecodePixels is decoded only
// to fit twice the screen. Scales count against the picture's own size.
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/control.h>

#include <QImage>

#include <functional>
#include <vector>

namespace dvz_comp {

class UiImageView : public ui::Control
{
public:
    static constexpr float kZoomStep = 0.1f;
    static constexpr float kMinScale = 0.1f;
    static constexpr float kMaxScale = 5.0f;
    enum ZoomDirection { kZoomIn = 0, kZoomOut = 1 };

    explicit UiImageView(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("ImageView"); }

    // Pictures up to this many pixels (a 6000 x 4000 photo) are decoded whole.
    static constexpr qint64 kFullDecodePixels = 24LL * 1000 * 1000;
    static constexpr qint64 kMaxCachePixels = 16LL * 1000 * 1000;

    // The number of frames of the file (more than 1: animated); 0 when it
    // cannot be read or is too large (then nothing is shown).
    int Load(const QString &path);
    // The size a picture of `natural` pixels is decoded at on a screen of that size.
    static QSize DecodeBox(const QSize &natural, const QSize &screen);
    // The screen's size, which bounds the decoding of large pictures.
    void SetScreenSizeForDecoding(const QSize &size);
    bool IsTooLarge() const { return m_tooLarge; }
    // The size the picture was decoded at (at most its own).
    QSize GetDecodedSize() const { return m_image.size(); }
    void Zoom(int direction);
    void Rotate();
    void ResetScale();
    // 1.0 when the picture fits the box, else the scale at which its
    // tighter side fits (at least 0.1).
    static float CalcFitScale(int boxWidth, int boxHeight, int imageWidth, int imageHeight);

    // Drags by the difference of two cursor positions (pixels).
    void PanBy(int dx, int dy);

    float GetScale() const { return m_scale; }
    void SetScale(float scale);
    int GetAngle() const { return m_angle; }
    bool IsSnapped() const { return m_snapped; }
    bool IsDraggable() const { return m_draggable; }
    QPoint GetPan() const { return QPoint(m_panX, m_panY); }
    QRect GetImageRect() const { return m_imageRect; }
    // The picture's own size, upright.
    QSize GetImageSize() const { return m_natural; }
    QString GetPath() const { return m_path; }
    // Runs after every paint that drew the picture (the window's first-paint label).
    void SetPaintedCallback(std::function<void()> callback) { m_painted = std::move(callback); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_angle = 0;
    float m_scale = 0;
    QString m_path;
    QSize m_natural;
    QSize m_screen;
    bool m_tooLarge = false;
    QImage m_image;
    std::vector<QImage> m_reduced;
    QImage m_cache;
    QRect m_imageRect;
    bool m_draggable = false;
    int m_panX = 0;
    int m_panY = 0;
    bool m_snapped = false;
    std::function<void()> m_painted;
};

} // namespace dvz_comp
