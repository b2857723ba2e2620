// Interface of list rows that show a selected (or checked) state.
//
// A row widget adds it as a second base next to QWidget; lists find it with
// a dynamic cast of the row widget and ignore rows without it.
#pragma once

class ISelectAbleItem
{
public:
    virtual ~ISelectAbleItem() = default;

    // Shows or clears the selected state; with notify the row also announces
    // the change through its own signal.
    virtual void setSelected(bool selected, bool notify) = 0;
    virtual bool isSelected() = 0;
    // Read from a table's first row: 1 several rows with check-all, 0 one row
    // at a time, any other value rows cannot be checked.
    virtual int selectMode() { return 1; }
    // The row's check state cannot be changed; check-all skips it.
    virtual bool isSelectLocked() { return false; }
};
