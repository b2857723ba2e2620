/*
 * Maps a drop to numbers: over row 2, the lower half gives 3, the upper 2.
 */
#include "dropmaths.h"

namespace dropmaths {

int insertRow(int rowUnder, bool lowerHalf, int rowCount)
{
    if (rowUnder < 0)
        return rowCount;
    return lowerHalf ? rowUnder + 1 : rowUnder;
}

qint64 targetGroup(bool sameList, qint64 listGroupId)
{
    return sameList ? 0 : listGroupId;
}

} // namespace dropmaths
