// The row widget of a day-grouped claim list (ClaimDayList): it shows a
// claim, and draws the closing line of the list and the line between the
// claims of a day as it is told.
#pragma once

#include <core/records/bookkeepingrecords.h>

class IClaimRow
{
public:
    virtual ~IClaimRow() = default;

    virtual void showClaim(const ApprovalSheetBean &claim) = 0;
    // The line closing the whole list (the last row).
    virtual void setBottomBorder(bool on) = 0;
    // The line under a claim that another claim of its day follows.
    virtual void setInnerBorder(bool on) = 0;
};
