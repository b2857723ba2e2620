// Where a dropped task card lands and what the order request names, as plain
// functions of the list's state at the drop.
#pragma once

#include <QtGlobal>

namespace dropmaths {

// The row the new card is inserted at: rowUnder is the row under the
// cursor (-1 for none, e.g. below the last card); lowerHalf says the cursor
// lies in the lower half of that row's card. Without a row the card is
// appended.
int insertRow(int rowUnder, bool lowerHalf, int rowCount);

// The group the order request names: 0 when the card stays in its list (a
// reorder), else the group of the list it was dropped into.
qint64 targetGroup(bool sameList, qint64 listGroupId);

} // namespace dropmaths
