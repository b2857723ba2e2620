// The page interface of the notification centre (CMessagePageWidget). The
// centre asks a page for its unread count, tells it when it becomes the
// current page, when it closes, and asks it to clear its list or to mark
// everything read. The slot order is part of the contract.
#pragma once

class IMessagePage
{
public:
    virtual ~IMessagePage() = default;

    // Rebuilds the page's list from the notices cached for it; the pages
    // call it themselves, the centre never does.
    virtual void reloadPage(int, int) { }
    // The page became the current page (the centre passes 1).
    virtual void activatePage(int) { }
    virtual int unreadCount() = 0;
    virtual void clearAll() { }
    virtual void onCentreClosed() { }
    virtual void markAllRead() { }
};
