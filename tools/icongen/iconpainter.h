// Painting of one icon of the tables: a flat glyph in one colour, with an
// optional label centred on it. Glyphs are drawn in a 100 x 100 design square
// scaled to the icon, so the same glyph looks the same at every size; box,
// round and text fill the whole icon, so they also suit wide badges.
#pragma once

#include <QImage>
#include <QStringList>

struct IconEntry;

QStringList knownGlyphs();

// The icon as a transparent ARGB image of the entry's size times `scale`
// (its device pixel ratio), painted afresh at that size, so a screen at twice
// the scale gets sharp edges instead of a 1x picture blown up. Needs a
// QGuiApplication (fonts).
QImage paintIcon(const IconEntry &entry, int scale = 1);
