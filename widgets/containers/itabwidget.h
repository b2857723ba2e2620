// The interface of the project page's tab pages: CTabWidget tells each page
// that implements it the project id and whether it is the active tab. Pages
// are recognised by a dynamic cast.
#pragma once

#include <QtGlobal>

class ITabWidget
{
public:
    virtual ~ITabWidget() = default;

    // The page loads its content for that project.
    virtual void setProjectId(qint64 projectId) = 0;
    // The page became the active tab, or stopped being it.
    virtual void setTabActive(bool active) { Q_UNUSED(active) }
    // Shows the page's one-time guide bubbles (callers pass true).
    virtual void showTabGuide(bool show) { Q_UNUSED(show) }
};
