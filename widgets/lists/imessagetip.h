// A widget that shows an unread dot.
#pragma once

class IMessageTip
{
public:
    virtual ~IMessageTip() = default;

    // Shows the dot for a non-zero count, hides it for zero.
    virtual void setTip(int count) = 0;
    // Whether the widget, or an item below it, shows a dot.
    virtual bool hasTip() { return false; }
};
