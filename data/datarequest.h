// How the data managers hand a request to CWebService: the call tag
// {"type", "tag"}, the headers map that starts with the user's token, and
// numbers as decimal texts (the web service sends only strings, 64-bit
// integers and lists of strings as headers).
//
// Callable from any thread: the token is read through
// CUserManager::currentUserInfo, which takes the user lock; CWebService
// queues the call to its network thread.
#pragma once

#include <core/cwebservice.h>
#include <data/managerchange.h>
#include <data/requestended.h>

#include <QLoggingCategory>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace datarequest {

// {"proxyUserToken": the logged-in user's token}.
QVariantMap tokenHeaders();

// The token headers with one more entry, or with the entries of `more`
// (the token wins over an entry of its name).
QVariantMap tokenHeadersWith(const QString &key, const QVariant &value);
QVariantMap tokenHeadersWith(const QVariantMap &more);

// Decimal text of a number, for headers.
inline QString number(qint64 value)
{
    return QString::number(value);
}

// POST of kind `type` with the caller's tag.
void post(int type, const QVariant &tag, const QString &url, const QVariantMap &headers,
    const QVariant &body = QVariant());

// POST of kind `type` to the address the configuration gives that kind
// (CConfigManager::urlForType).
void postToKindUrl(
    int type, const QVariant &tag, const QVariantMap &headers, const QVariant &body = QVariant());

// POST whose call tag holds only "type".
void postUntagged(
    int type, const QString &url, const QVariantMap &headers, const QVariant &body = QVariant());

// Sends the hand-over of a project or company as the headers "taskId", "managerId" (decimal texts) and
// "quitTask" ("true" or "false"); the same keys and texts are the call tag.
void postManagerChange(int type, const ManagerChange &change);

// Writes the debug line of a reply that the service refused, naming the call:
// "<call>接口调用失败!", the call being the request kind's name
// ("MethodType_GetDepartmentList") or the words given. A reply slot that
// serves one call of its own words writes those instead.
void logRefused(const QLoggingCategory &category, int type);
void logRefused(const QLoggingCategory &category, const QString &call);

// Passes the failures of requests of `kinds` that got no answer (network
// failure, time-out: CWebService::signal_request_failed) on to `manager`'s own
// signal_request_failed(int type, const QVariant &tag, int code), on the
// manager's thread, so that the page waiting on the manager can end its wait.
template <typename Manager>
void forwardFailures(Manager *manager, const QSet<int> &kinds)
{
    QObject::connect(CWebService::instance(), &CWebService::signal_request_failed, manager,
        [manager, kinds](int type, const QVariant &tag, int code) {
            if (kinds.contains(type))
                emit manager->signal_request_failed(type, tag, code);
        });
}

} // namespace datarequest
