// The interface of every page shown in the company workspace: the company
// list, the workbench's work-type pages and the tab pages inside them. A host
// tells the page which company it shows, that it became visible or was left,
// and which inner tab to select. Hosts find it with a dynamic_cast from the
// page's QWidget; a widget without it is told nothing.
//
// Constructing a page processes no events: a queued call delivered during a
// construction could otherwise build a second page in the same host.
#pragma once

#include <QtGlobal>

class ITeamPage
{
public:
    virtual ~ITeamPage() = default;

    // The page became the visible page of its stack; it refreshes.
    virtual void activate() { }
    // The page's host switched to another of its tabs.
    virtual void deactivate() { }
    // Selects an inner tab; pages without tabs keep this.
    virtual void selectTab(int index) { Q_UNUSED(index) }
    // The company the page shows; pages that load override it.
    virtual void setTeamId(qint64 id) { teamId = id; }

    qint64 teamId = 0;
};
