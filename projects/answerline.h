// The line of changes waiting for their answers under one key (a request
// kind and the thing it changes). A page that sends a change and then
// closes leaves a watcher for the answer; the service's answers name only
// the kind and the thing, so two changes sent in a row would both take the
// first answer (two tips) and leave the second unheard. Each watcher joins
// the line and handles an answer only when it is the oldest one waiting:
// one answer, one tip, for each change.
//
// GUI thread only.
#pragma once

#include <QString>

namespace answerline {

// A ticket for the next change under `key`.
qint64 join(const QString &key);

// True, and the ticket leaves the line, when it is the oldest one waiting
// under `key`; false for any other ticket.
bool takeIfFirst(const QString &key, qint64 ticket);

} // namespace answerline
