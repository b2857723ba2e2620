// The IM people and team services joined to the rest of the client: the
// SDK's team events, system messages and team data syncs go to their
// callbacks, the user service is made when the SDK starts (so that it hears
// the friend list pushed at login), the IM login loads the teams and the
// mute and black lists, the host bridge's data setters (user names, the
// person-icon address) and the host's user-info callback reach the user and
// photo services, and the message texts and bubbles look names, head
// pictures and team types up here.
//
// The program installs this once at start-up (a static object of the im
// library, linked whole into the program); tests install it themselves.
// The services themselves are process-wide objects of the session: a
// reset of processobjects drops them all, in its one order.
//
// Threads: GUI thread only.
#pragma once

namespace dvz_comp {

void InstallImServices();

} // namespace dvz_comp
