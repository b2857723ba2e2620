// The company the user works in: the one the company page opened last, 0
// until one is opened. One value for the whole client, widget-free, so that
// data code and pages of any library read the same company the company page
// shows. GUI thread only.
#pragma once

#include <QtGlobal>

qint64 currentCompanyId();
void setCurrentCompanyId(qint64 id);
