// IYingyongPage: the pages of the apps page's stack. The apps page tells a
// page through it that it is being shown, with the entry's sub index: -1 a
// heading entry or a navigation, 0 "我的模板", 1 "系统模板". GUI thread only.
#pragma once

#include <QtGlobal>

class IYingyongPage
{
public:
    virtual ~IYingyongPage() = default;

    virtual void showPage(int subIndex) { Q_UNUSED(subIndex) }
};
