/*
 * Walks the items once with a cursor (x, y) inside the margins, optionally placing each one, and
 * returns the height reached; with no items that is just the vertical margins.
 */
#include "flowrows.h"

#include <QGraphicsLayout>

namespace flowrows {

qreal layOut(const QGraphicsLayout &layout, const QList<QGraphicsLayoutItem *> &items, const QRectF &rect,
    qreal horizontalSpacing, qreal verticalSpacing, bool apply)
{
    qreal left = 0, top = 0, right = 0, bottom = 0;
    layout.getContentsMargins(&left, &top, &right, &bottom);
    if (items.isEmpty())
        return top + bottom;
    const qreal available = qMax<qreal>(rect.width() - left - right, 0);
    qreal x = 0, y = 0, rowHeight = 0;
    for (QGraphicsLayoutItem *item : items) {
        const QSizeF preferred = item->effectiveSizeHint(Qt::PreferredSize);
        const qreal w = qMin(preferred.width(), available);
        const qreal h = preferred.height();
        // The first item of a row stays whatever its width. With 200 available, spacing 6 and
        // items 90 wide, the second ends at 186 and stays, the third would end at 282 and wraps.
        if (x > 0 && x + w > available) {
            x = 0;
            y += rowHeight + verticalSpacing;
            rowHeight = 0;
        }
        rowHeight = qMax(rowHeight, h);
        if (apply)
            item->setGeometry(QRectF(left + x, top + y, w, h));
        x += w + horizontalSpacing;
    }
    return top + y + rowHeight + bottom;
}

} // namespace flowrows
