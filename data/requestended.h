// The one line a page needs to hear that a request it waits on ended
// without its answer. Pages include this, never the request-posting header
// (datarequest.h): they ask a manager, the manager posts.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace datarequest {

// The one line a page needs to end its wait: calls `ended(type, tag,
// message)` on `context`'s thread whenever a request sent through `manager`
// ends without the answer it asked for, whether no answer came at all
// (network failure, time-out: the manager's signal_request_failed, message
// empty) or the service refused it or answered in another form (the
// manager's signal_request_refused, with the service's text where it gave
// one). The page compares the kind and the tag with what it waits for.
template <typename Manager, typename Handler>
void onRequestEnded(Manager *manager, QObject *context, Handler ended)
{
    QObject::connect(manager, &Manager::signal_request_failed, context,
        [ended](int type, const QVariant &tag, int) { ended(type, tag, QString()); });
    QObject::connect(manager, &Manager::signal_request_refused, context,
        [ended](int type, const QVariant &tag, const QString &message) { ended(type, tag, message); });
}

} // namespace datarequest
