// Interface of a page whose list loads more rows when scrolled to the end.
#pragma once

#include <QtPlugin>

class IRollLoadWidget
{
public:
    virtual ~IRollLoadWidget() = default;

    virtual void setRollLoadEnabled(bool enabled) = 0;
    virtual void showRollLoading() = 0;
    virtual void hideRollLoading() = 0;
};

Q_DECLARE_INTERFACE(IRollLoadWidget, "IRollLoadWidget")
