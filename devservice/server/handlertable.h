// The local service's handler table: request path -> a small function.
//
// Paths are registered as the client's URL table writes them ("%1/tw/...");
// the "%1" base is dropped. A handler is either open to anyone (login,
// registration, codes) or needs a session: the table then resolves the
// "proxyUserToken" header to the person before the handler runs, and answers
// a missing or unknown token with the logged-out envelope (402) itself.
// Prefix entries serve paths that carry values after a fixed part.
//
// Handlers are grouped by service name in files of their own under handlers/;
// each group adds its rows in one function that registers itself
// (ORV_HANDLER_GROUP in handlers/handlers.h).
#pragma once

#include <devservice/server/devhttp.h>

#include <QHash>
#include <QVariantMap>
#include <functional>

class DevStore;
class DevService;

// What a handler sees of one request.
class HandlerContext
{
public:
    HandlerContext(const DevRequest &request, DevService &service, qint64 personId);

    const DevRequest &request() const { return m_request; }
    DevService &service() { return m_service; }
    DevStore &store();
    // The logged-in person; 0 for open handlers without a valid token.
    qint64 personId() const { return m_personId; }
    qint64 nowMs() const;

    // Request parameters: headers first, then query items.
    QString param(const QString &name) const;
    bool hasParam(const QString &name) const;
    // A decimal parameter; `ok` false when missing or not a number.
    qint64 paramInt(const QString &name, bool *ok = nullptr) const;
    qint64 paramIntOr(const QString &name, qint64 fallback) const;
    QStringList paramList(const QString &name) const;
    // The JSON body (object or array) as a variant; null when absent or not JSON.
    QVariant jsonBody() const;

    void log(const QString &line);

private:
    const DevRequest &m_request;
    DevService &m_service;
    qint64 m_personId;
};

using DevHandler = std::function<DevReply(HandlerContext &)>;

class HandlerTable
{
public:
    enum class Access { Public, Session };

    // `path` with or without the client's "%1" base placeholder.
    void add(const QString &path, DevHandler handler, Access access = Access::Session);
    void addPrefix(const QString &path, DevHandler handler, Access access = Access::Session);

    struct Entry
    {
        DevHandler handler;
        Access access = Access::Session;
    };
    // The entry of a normalised request path; null when none serves it.
    const Entry *find(const QString &path) const;
    QStringList paths() const;

    // "%1/tw/userService/login" -> "/tw/userService/login".
    static QString tablePath(const QString &clientPath);

private:
    QHash<QString, Entry> m_exact;
    QList<QPair<QString, Entry>> m_prefixes; // longest first
};

// Missing or malformed parameters.
DevReply badRequest(const QString &what);
