// Screenshots of the offscreen tests: build/screenshots/<name>.png beside
// the test binaries' bin folder.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace orvtest {

inline QString screenshotPath(const QString &name)
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    dir.mkpath(QStringLiteral("screenshots"));
    return dir.filePath(QStringLiteral("screenshots/%1.png").arg(name));
}

// Saves a top-level widget over a light background (frameless windows paint
// their shadow on a transparent margin).
inline bool saveWindowShot(QWidget *window, const QString &name)
{
    const QPixmap grab = window->grab();
    QImage canvas(grab.size() + QSize(40, 40), QImage::Format_ARGB32);
    canvas.fill(QColor(0xe9, 0xec, 0xf1));
    QPainter painter(&canvas);
    painter.drawPixmap(20, 20, grab);
    painter.end();
    return canvas.save(screenshotPath(name));
}

} // namespace orvtest
