// The program's notice and tip for the data managers (datahooks): the
// cannot-open dialog over the main window and the transient tip. Installed
// when the program starts (this library is linked whole into it); tests
// install them again after resetting the hooks.
#pragma once

namespace projectshooks {

void install();

} // namespace projectshooks
