#include "drivepath.h"

#include <data/cdocumentcenter.h>

namespace drivepath {

QString rootName()
{
    return QStringLiteral("我的云盘");
}

bool pathOf(qint64 folderId, QList<DirPathNode> &out)
{
    QList<QPair<qint64, QString>> entries;
    if (!CDocumentCenter::instance()->folderPathEntries(folderId, entries))
        return false;
    // A folder known only as some document's parent has no title: it is not
    // part of the path. The root is shown as "我的云盘" whatever its title.
    QList<DirPathNode> path;
    bool rootCached = false;
    for (const auto &entry : qAsConst(entries)) {
        if (entry.second.isEmpty())
            continue;
        if (entry.first == kRootId)
            rootCached = true;
        else
            path.append({entry.second, entry.first});
    }
    if (path.size() + (rootCached ? 1 : 0) > 1 || path.isEmpty())
        path.prepend({rootName(), kRootId});
    out = path;
    return true;
}

} // namespace drivepath
