/*
 * Maps a request's path to the handler that serves it and gives that handler typed access to the
 * request. add() and addPrefix() bring registered paths to one normalised form, while find()
 * compares its argument as it stands, so callers must pass a path already normalised.
 * HandlerContext keeps references to the request and the service, so both must outlive it.
 */
#include <devservice/server/devservice.h>
#include <devservice/server/devtext.h>
#include <devservice/server/handlertable.h>

#include <algorithm>

HandlerContext::HandlerContext(const DevRequest &request, DevService &service, qint64 personId)
    : m_request(request)
    , m_service(service)
    , m_personId(personId)
{
}

DevStore &HandlerContext::store()
{
    return m_service.store();
}

qint64 HandlerContext::nowMs() const
{
    return m_service.nowMs();
}

// A header wins over a query item of the same name, even when the header is empty.
QString HandlerContext::param(const QString &name) const
{
    if (m_request.hasHeader(name))
        return m_request.header(name);
    return m_request.queryItem(name);
}

bool HandlerContext::hasParam(const QString &name) const
{
    return m_request.hasHeader(name) || !m_request.queryItem(name).isNull();
}

qint64 HandlerContext::paramInt(const QString &name, bool *ok) const
{
    bool converted = false;
    const qint64 value = param(name).trimmed().toLongLong(&converted);
    if (ok)
        *ok = converted;
    return converted ? value : 0;
}

qint64 HandlerContext::paramIntOr(const QString &name, qint64 fallback) const
{
    bool ok = false;
    const qint64 value = paramInt(name, &ok);
    return ok ? value : fallback;
}

// Reads headers only, not the query. A single "3,,5" becomes "3" and "5"; several header values
// are kept as they came, commas included.
QStringList HandlerContext::paramList(const QString &name) const
{
    QStringList values = m_request.headerValues(name);
    // A list may also come as one comma-separated value.
    if (values.size() == 1 && values.first().contains(QLatin1Char(',')))
        values = values.first().split(QLatin1Char(','), Qt::SkipEmptyParts);
    return values;
}

QVariant HandlerContext::jsonBody() const
{
    if (m_request.body.trimmed().isEmpty())
        return QVariant();
    return devtext::readJson(m_request.body);
}

void HandlerContext::log(const QString &line)
{
    m_service.log(line);
}

QString HandlerTable::tablePath(const QString &clientPath)
{
    QString path = clientPath;
    if (path.startsWith(QLatin1String("%1")))
        path.remove(0, 2);
    return DevRequest::normalisePath(path.toUtf8());
}

void HandlerTable::add(const QString &path, DevHandler handler, Access access)
{
    // Adding a path again replaces its earlier entry.
    m_exact.insert(tablePath(path), Entry {std::move(handler), access});
}

void HandlerTable::addPrefix(const QString &path, DevHandler handler, Access access)
{
    m_prefixes.append(qMakePair(tablePath(path), Entry {std::move(handler), access}));
    // Longest first lets find() stop at the first match: with "/a" and "/a/b" registered, "/a/b/7"
    // goes to "/a/b".
    std::stable_sort(m_prefixes.begin(), m_prefixes.end(),
        [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
}

const HandlerTable::Entry *HandlerTable::find(const QString &path) const
{
    const auto it = m_exact.constFind(path);
    if (it != m_exact.constEnd())
        return &it.value();
    for (const auto &prefix : m_prefixes) {
        // The added slash keeps the match on whole segments: "/a/b" serves "/a/b/7", but neither
        // "/a/bc" nor "/a/b" itself.
        if (path.startsWith(prefix.first + QLatin1Char('/')))
            return &prefix.second;
    }
    return nullptr;
}

QStringList HandlerTable::paths() const
{
    QStringList out = m_exact.keys();
    for (const auto &prefix : m_prefixes)
        out << prefix.first;
    out.sort();
    return out;
}

DevReply badRequest(const QString &what)
{
    return DevReply::error(devcode::kBadRequest, QStringLiteral("请求参数有误：%1").arg(what));
}
