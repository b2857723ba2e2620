// What the shared records need to know about the logged-in user.
//
// The administrator, manager and display-name questions on TaskSummaryBean,
// TaskBo and PersonBean depend on who is logged in and on the persons the
// client knows. The users-and-contacts manager answers them; it implements
// this interface and registers itself with setCurrent() when it is created.
// Without a registered directory nobody is the logged-in user and no person
// is known, so those questions answer false or an empty text.
//
// GUI thread only: the directory is registered, replaced and asked there;
// there is no lock.
#pragma once

#include <QtGlobal>

struct PersonBean;

class IUserDirectory
{
public:
    virtual ~IUserDirectory();

    // The logged-in user's person id; 0 before the user information arrived.
    virtual qint64 currentUserId() const = 0;

    // True when the person id is the logged-in user's.
    virtual bool isCurrentUser(qint64 personId) const = 0;

    // Copies the person of that id into `out` and returns true. With
    // includeSelf set the logged-in user is answered from the user's own
    // record. False, and `out` untouched, when the person is unknown.
    virtual bool personById(qint64 personId, PersonBean &out, bool includeSelf) const = 0;

    // The registered directory, or null.
    static const IUserDirectory *current();

    // Registers the directory (null unregisters). The caller keeps ownership
    // and unregisters before destroying it.
    static void setCurrent(const IUserDirectory *directory);
};
