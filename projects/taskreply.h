// Waiting for the service's answer to one change a task page asked for, so
// that the page tells the user "done" only once the service accepted, and
// shows the service's own message when it refused.
//
// GUI thread only; the answer is the task manager's signal_taskAnswer, which
// it emits after its own handling of the reply, so its caches are already up
// to date when the page hears it.
#pragma once

#include <projects/taskanswer.h>

#include <QObject>
#include <QVariant>

#include <functional>

namespace taskreply {

using Done = std::function<void(const TaskAnswer &answer)>;

// Calls `done` once, with the first answer of request kind `kind` whose tag
// equals `tag`, while `context` lives. A request of that kind and tag that
// gets no answer at all (network, time-out) ends the wait too: `done` then
// gets an answer that is not answered.
void await(QObject *context, int kind, const QVariant &tag, Done done);

// The text to show for a change that was not done: the service's message,
// a general one when it sent none, and the network's when no answer came.
QString refusalText(const TaskAnswer &answer);

} // namespace taskreply
