#pragma once

#include <QIcon>

class QPixmap;

// Pictures the client names by file (a style sheet's image, an icon made
// from a file) are drawn at their own size where their box is larger, at
// any scale: at twice the scale the "@2x" picture is drawn in the room of
// the plain one, not blown up to fill the box.
namespace picturesizes {

// Makes every icon made from a PNG file from now on measure itself by its
// picture's size in units. Called once, before the first window; does
// nothing when no screen asks for more than one pixel a unit, so the
// pictures at 1x are drawn by Qt's own engine as before.
void install();

// An icon of `picture` (a picture of the resources, at whatever pixels a
// unit it was read) that is drawn as an icon made from its file is: at its
// own size where the icon's box is larger. At one pixel a unit, Qt's own
// icon of the picture.
QIcon iconOf(const QPixmap &picture);

} // namespace picturesizes
