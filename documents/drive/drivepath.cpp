#include "drivepath.h"

#include <data/documents/cdocumentcenter.h>

namespace drivepath {

QString rootName()
{
    return QStringLiteral("我的云盘");
}

namespace {

    // The titled folders of the hub's path without the top; `topCached` tells
    // whether the top was among them.
    bool titledBelow(qint64 folderId, qint64 rootId, QList<DirPathNode> &path, bool &topCached)
    {
        QList<QPair<qint64, QString>> entries;
        if (!CDocumentCenter::instance()->folderPathEntries(folderId, entries))
            return false;
        // A folder known only as some document's parent has no title: it is not
        // part of the path.
        topCached = false;
        for (const auto &entry : qAsConst(entries)) {
            if (entry.second.isEmpty())
                continue;
            if (entry.first == rootId)
                topCached = true;
            else
                path.append({entry.second, entry.first});
        }
        return true;
    }

} // namespace

bool pathOf(qint64 folderId, QList<DirPathNode> &out)
{
    QList<DirPathNode> path;
    bool rootCached = false;
    if (!titledBelow(folderId, kRootId, path, rootCached))
        return false;
    // The root is shown as "我的云盘" whatever its title.
    if (path.size() + (rootCached ? 1 : 0) > 1 || path.isEmpty())
        path.prepend({rootName(), kRootId});
    out = path;
    return true;
}

bool pathBelowRoot(qint64 folderId, qint64 rootId, const QString &rootName, QList<DirPathNode> &out)
{
    QList<DirPathNode> path;
    bool rootCached = false;
    if (folderId != rootId && !titledBelow(folderId, rootId, path, rootCached))
        return false;
    path.prepend({rootName, rootId});
    out = path;
    return true;
}

} // namespace drivepath
