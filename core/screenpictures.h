// Pictures of the resources as the screen draws them: on a screen at twice
// the scale, the "@2x" twin painted beside each icon (twice the pixels, a
// device pixel ratio of 2) instead of the 1x picture blown up and blurred.
// QIcon and style sheets find the twin themselves; a label's pixmap does not.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace screenpictures {

// "a/b.png" -> "a/b@2x.png".
QString twinAtTwiceTheScale(const QString &resource);

// The picture of `resource` (":/..."), of the same size in the widget's
// units, from its twin where the application draws at more than 1x and the
// twin exists; else the picture itself (null when there is none). The image
// may be read on any thread; the pixmap on the GUI thread only.
QImage loadImage(const QString &resource);
QPixmap load(const QString &resource);

// The file to draw for `file` (a picture of the resources or on disk), for
// drawers that take a file and fit it to its box: its twin where the
// application draws at more than 1x and the twin exists, else the file.
QString fileAtScreenScale(const QString &file);

} // namespace screenpictures
