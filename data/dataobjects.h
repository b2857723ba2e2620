// The declared order in which a program makes its process-wide objects at
// start-up: the local stores first, then the web service with its network
// thread, then the data managers, each after those it reaches while it is
// made. Each joins the owner (core/processobjects.h) as it is made;
// processobjects::shutdown() ends them in the reverse order at quit. GUI
// thread only.
#pragma once

#include <QStringList>

namespace dataobjects {

// The objects' names in the order createAll makes them.
QStringList declaredOrder();

// Makes every object of declaredOrder() that is not made yet, in that order.
void createAll();

} // namespace dataobjects
