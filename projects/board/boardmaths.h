// The board's column placement as plain functions: where the other columns
// stand while one is dragged, where a released column lands and what the
// order request names, and the sort key of a card row.
#pragma once

#include <QList>
#include <QString>

namespace boardmaths {

// One column and its gap.
constexpr int kSlotWidth = 350;

// The slot under a dragged column whose left edge is at x (may be negative).
int dragSlot(int x);

// Where column j stands while column `dragged` hovers over slot `target`:
// the columns between make room, the others keep their slot.
int slotWhileDragging(int j, int dragged, int target);

// The index a column of `width` released at x lands at, x clamped to the
// container's width, at most the last index.
int releaseIndex(int x, int width, int containerWidth, int count);

// The group the order request names for a column moved from `from` to `to`
// among `ids` (the order before the move): the group that held `to`, or 0
// when the column goes last. Empty (-1) when nothing moved.
qint64 orderTarget(const QList<qint64> &ids, int from, int to);

// The text that sorts card rows by order number.
QString orderKey(int orderNo);

} // namespace boardmaths
