// UiAnimatedImage: plays an animated picture (GIF) at its natural size, in
// the picture viewer's "gif_image" place ("AnimatedImage" in layouts).
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/control.h>

#include <QMovie>

namespace dvz_comp {

class UiAnimatedImage : public ui::Control
{
public:
    explicit UiAnimatedImage(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("AnimatedImage"); }

    // Starts playing the file; an empty path stops and clears.
    void SetFile(const QString &path);
    QString GetFile() const { return m_movie.fileName(); }
    int FrameCount() const { return m_movie.frameCount(); }
    QImage CurrentFrame() const { return m_movie.currentImage(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMovie m_movie;
};

} // namespace dvz_comp
