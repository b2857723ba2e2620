// Where the organisation pages send the main window (the requests of
// navigate::): one function they all call, which tests replace.
//
// GUI thread only.
#pragma once

#include <core/cnavigatemanager.h>

#include <functional>

namespace orgnavigate {

using Navigator = std::function<void(const NavigateParam &param)>;

// The main window's navigation unless a navigator is set; null restores it.
void setNavigator(Navigator navigator);
void post(const NavigateParam &param);

} // namespace orgnavigate
