// Whether text drawn on the screen can be read: the contrast between a
// region's background (its most frequent colour) and the pixel that stands
// out most from it, as a ratio of relative luminances (1 for none, 21 for
// black on white). Text a person reads well stays at 3 or more; white on
// white or on a pale grey stays near 1. For the tests of looks.
#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QtMath>

namespace orvtest {

inline qreal relativeLuminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const qreal c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : qPow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

inline qreal textContrast(const QImage &image, const QRect &region)
{
    const QRect area = region & image.rect();
    if (area.isEmpty())
        return 1;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const qreal base = relativeLuminance(background);
    qreal best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const qreal other = relativeLuminance(it.key());
        best = qMax(best, (qMax(base, other) + 0.05) / (qMin(base, other) + 0.05));
    }
    return best;
}

// Empty when every row of the view shows readable text (contrast 3 or more
// over its own background); else which row does not, and its contrast.
inline QString unreadableRows(QAbstractItemView *view)
{
    const QImage shown = view->viewport()->grab().toImage();
    QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        const qreal ratio = shown.devicePixelRatio();
        const QRect visual = view->visualRect(index);
        const QRect rect(visual.topLeft() * ratio, visual.size() * ratio);
        if (rect.isEmpty())
            continue;
        const qreal contrast = textContrast(shown, rect);
        if (contrast < 3)
            return QStringLiteral("row %1 (%2): contrast %3")
                .arg(row)
                .arg(index.data().toString())
                .arg(contrast, 0, 'f', 2);
    }
    return QString();
}

} // namespace orvtest
