// Waiting for the service's answer to one request a task page sent, so that
// the page tells the user "done" only once the service accepted, and shows
// the service's own message when it refused.
//
// GUI thread only; the answer is delivered after the task manager's own slot
// for that reply has run (the manager connects first), so its caches are
// already up to date.
#pragma once

#include <core/cwebservice.h>
#include <core/responsecheck.h>

#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace taskreply {

using Done = std::function<void(const QVariantMap &reply)>;

// Calls `done` once, with the first reply of that kind whose tag equals
// `tag`, while `context` lives.
template <typename Signal>
void await(QObject *context, Signal signal, const QVariant &tag, Done done)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(CWebService::instance(), signal, context,
        [connection, tag, done = std::move(done)](const QVariant &replyTag, const QVariantMap &reply) {
            if (replyTag != tag)
                return;
            QObject::disconnect(*connection);
            done(reply);
        });
}

// The text to show for a refused request: the service's message, or a
// general one when it sent none.
QString refusalText(const QVariantMap &reply);

} // namespace taskreply
