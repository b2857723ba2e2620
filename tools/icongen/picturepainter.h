// Pictures drawn at build time beside the flat icons: the four speech
// bubbles of the bubble guides ("bubble-left" ... "bubble-bottom") and the
// eleven pages of the beginner tutorial ("tutorial-1" ... "tutorial-11"),
// each page drawn at the size its table line asks for (873 x 546 or
// 1200 x 800), with its buttons where the tutorial window puts its hotspots;
// and a waste-bin icon ("trash") drawn as a picture.
#pragma once

#include <QColor>
#include <QMap>
#include <QRectF>
#include <QString>

class QPainter;

using PicturePaintFn = void (*)(QPainter &, const QRectF &picture, const QColor &);

const QMap<QString, PicturePaintFn> &pictureGlyphs();
