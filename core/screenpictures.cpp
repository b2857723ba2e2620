/*
 * Picks between a picture and its "@2x" twin, falling back to the plain picture when the
 * application draws at 1x or the twin is missing.
 */
#include "screenpictures.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace screenpictures {

QString twinAtTwiceTheScale(const QString &resource)
{
    const int dot = resource.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "a.b/c" gives "a.b/c@2x". With neither dot
    // nor slash both are -1 and the suffix is appended too.
    if (dot <= resource.lastIndexOf(QLatin1Char('/')))
        return resource + QStringLiteral("@2x");
    return resource.left(dot) + QStringLiteral("@2x") + resource.mid(dot);
}

namespace {

    bool drawsAboveOnePixelAUnit()
    {
        return qGuiApp && QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps)
            && qGuiApp->devicePixelRatio() > 1.0;
    }

} // namespace

QImage loadImage(const QString &resource)
{
    if (drawsAboveOnePixelAUnit()) {
        QImage twin(twinAtTwiceTheScale(resource));
        if (!twin.isNull()) {
            // With this ratio a twin of 32 pixels takes 16 units, the size of the 1x picture.
            twin.setDevicePixelRatio(2.0);
            return twin;
        }
    }
    return QImage(resource);
}

QPixmap load(const QString &resource)
{
    return QPixmap::fromImage(loadImage(resource));
}

QString fileAtScreenScale(const QString &file)
{
    if (file.isEmpty() || !drawsAboveOnePixelAUnit())
        return file;
    const QString twin = twinAtTwiceTheScale(file);
    return QFileInfo::exists(twin) ? twin : file;
}

} // namespace screenpictures
