// The page contract of the main window: every page it shows implements
// IMainPage, and every switch between pages is one NavigateParam
// (core/cnavigatemanager.h) that any part of the client posts with
// navigate::to and the main window carries out.
#pragma once

#include <core/cnavigatemanager.h>

// The second base of every main-window page.
class IMainPage
{
public:
    virtual ~IMainPage() = default;

    // The page shows what the request asks for; a page that has nothing to
    // open keeps this empty body.
    virtual void navigate(NavigateParam &param) { Q_UNUSED(param) }
};
