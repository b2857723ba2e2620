// The pictograms of the icon tables: flat one-colour pictures of things and
// actions (an eye, a pencil, a calendar, a building, a switch...), drawn as
// shapes so that no icon is a character standing in for a picture. Most are
// drawn in the centred design square; the switches, the list/board switch
// and the logo use the whole icon. They take no label.
#pragma once

#include <QColor>
#include <QMap>
#include <QRectF>
#include <QString>

class QPainter;

using PictogramPaintFn = void (*)(QPainter &, const QRectF &icon, const QColor &);

const QMap<QString, PictogramPaintFn> &pictogramGlyphs();
