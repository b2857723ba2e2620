// Reading the icon tables resources/icons/*.tsv.
//
// UTF-8, one icon per line, TAB-separated; empty lines and lines starting
// with '#' are skipped:
//   path<TAB>size<TAB>glyph<TAB>colour[<TAB>label]
//   filetype/word.png<TAB>32x32<TAB>file<TAB>#2b579a<TAB>W
// path is relative to the resource prefix ":/style/blue/" and ends in .png
// (not in "@2x.png": the tool paints that twin of every icon itself);
// size is WxH; colour is #rrggbb; glyph is one of knownGlyphs(). A label of
// one character is refused except on a "file" (its type badge): an icon is a
// picture, not a character standing in for one.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QVector>

struct IconEntry
{
    QString path;
    QSize size;
    QString glyph;
    QColor colour;
    QString label;
    QString origin; // "file:line", for messages

    bool sameLook(const IconEntry &other) const
    {
        return size == other.size && glyph == other.glyph && colour == other.colour && label == other.label;
    }
};

// Appends the entries of one table. On a malformed line returns false with
// "file:line: reason" in `error`; nothing of that table is appended then.
bool readIconTable(const QString &fileName, QVector<IconEntry> &out, QString &error);
