// The process-wide objects: the web service with its network thread and the
// data managers, each made on first use through its instance().
//
// Each object joins once, when it is made, with the two things only it knows:
// how to go back to its first state (tests, a new login) and how to end (an
// object on a thread of its own is deleted there, then its thread is quit
// and waited for). A program makes them in the declared order of
// dataobjects::createAll (data/dataobjects.h) at start-up and ends them with
// shutdown() in the reverse order of making; instance() makes a fresh one
// afterwards (the restart path). Tests put every made object back in one call
// with resetAll(). Whatever is left when the application object is
// destroyed ends then (a post routine of QCoreApplication).
//
// Threads: join, resetAll, shutdown and names may be called from any thread;
// resetAll and shutdown are meant for the GUI thread, where the managers
// live. The actions run without the registry's lock held, so they may make
// or reach other process-wide objects.
#pragma once

#include <QStringList>

class QObject;

#include <functional>

namespace processobjects {

using Action = std::function<void()>;

// Adds an object just made. `reset` may be empty (nothing to reset);
// `teardown` deletes the object and clears the pointer its instance() keeps.
void join(const char *name, Action reset, Action teardown);

// Every joined object back to its first state, in the order they were made.
void resetAll();

// Ends every joined object, the last made first, and forgets them.
void shutdown();

// The joined objects' names in the order they were made.
QStringList names();

// For teardowns: deletes `object` on the thread it lives on (waiting until it
// is gone), then quits that thread and waits for it, unless it is the
// calling thread or the GUI thread.
void deleteWithThread(QObject *object);

} // namespace processobjects
