// Posting work to the GUI thread (IM thread 0) from any thread.
//
// Posts through the kit's thread manager when thread 0 is registered, else
// to a queue of its own served by the application's thread (a UiMessageLoop,
// so the hand-over is a standard lock either way), so that an answer never
// gets lost because the kit's threads are not (yet) set up. A task posted
// after the GUI loop has ended never runs.
#pragma once

#include <platform/kitbase/weakcallback.h>

namespace dvz_comp {

void PostTaskToUi(kitbase::Closure task);

} // namespace dvz_comp
