// Waiting for the service's answer to one request a task page sent, so that
// the page tells the user "done" only once the service accepted, and shows
// the service's own message when it refused.
//
// GUI thread only; the answer is delivered after the task manager's own slot
// for that reply has run (the manager connects first), so its caches are
// already up to date.
#pragma once

#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>

#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace taskreply {

using Done = std::function<void(const QVariantMap &reply)>;

// The failure handed to a waiter whose request got no answer.
QVariantMap lostAnswer();

// Calls `done` once, with the first reply of that kind (request kind
// `type`) whose tag equals `tag`, while `context` lives. A request of that
// kind and tag that gets no answer at all (network, time-out) ends the wait
// too: `done` then gets a failure whose message says so.
template <typename Signal>
void await(QObject *context, Signal signal, int type, const QVariant &tag, Done done)
{
    struct Wait
    {
        QMetaObject::Connection reply;
        QMetaObject::Connection lost;
        Done done;
        void finish(const QVariantMap &answer)
        {
            QObject::disconnect(reply);
            QObject::disconnect(lost);
            const Done call = std::move(done);
            done = nullptr;
            if (call)
                call(answer);
        }
    };
    auto wait = std::make_shared<Wait>();
    wait->done = std::move(done);
    wait->reply = QObject::connect(CWebService::instance(), signal, context,
        [wait, tag](const QVariant &replyTag, const QVariantMap &reply) {
            if (replyTag == tag)
                wait->finish(reply);
        });
    wait->lost = QObject::connect(CWebService::instance(), &CWebService::signal_request_failed, context,
        [wait, type, tag](int failedType, const QVariant &failedTag, int) {
            if (failedType == type && failedTag == tag)
                wait->finish(lostAnswer());
        });
}

// The text to show for a refused request: the service's message, or a
// general one when it sent none.
QString refusalText(const QVariantMap &reply);

} // namespace taskreply
