/*
 * Integer arithmetic on the fixed slot width turns pixel positions into column indexes; nothing
 * here keeps state.
 */
#include "boardmaths.h"

#include <QtGlobal>

namespace boardmaths {

int dragSlot(int x)
{
    return (x + 170) / kSlotWidth;
}

int slotWhileDragging(int j, int dragged, int target)
{
    if (dragged < j && j <= target)
        return j - 1;
    if (target <= j && j < dragged)
        return j + 1;
    return j;
}

int releaseIndex(int x, int width, int containerWidth, int count)
{
    const int clamped = qBound(0, x, qMax(0, containerWidth));
    // Half the width is added so the column's centre decides: x 200 and width 340 give 370 / 350 =
    // 1.
    return qMin((clamped + width / 2) / kSlotWidth, qMax(0, count - 1));
}

qint64 orderTarget(const QList<qint64> &ids, int from, int to)
{
    if (from == to || to < 0 || to >= ids.size())
        return -1;
    return to == ids.size() - 1 ? 0 : ids.at(to);
}

QString orderKey(int orderNo)
{
    return QString::asprintf("%05d", orderNo);
}

} // namespace boardmaths
