// The path bar's path of a folder of the user's own drive, from the hub's
// cache: the folders from the top down, headed by "我的云盘" when the walk
// found more than one node (a folder whose parents are not cached stands
// alone), never with the root twice. GUI thread; reads the hub's copying
// accessor.
#pragma once

#include <widgets/controls/cdirnavigatewidget.h>

#include <QList>

namespace drivepath {

// The drive's root folder and its name on the path bar.
constexpr qint64 kRootId = 1;
QString rootName();

// False (and `out` untouched) when the hub knows no path for the folder.
bool pathOf(qint64 folderId, QList<DirPathNode> &out);
// The path of a folder below another top: the top once, named `rootName`,
// then the titled folders below it. False when the hub knows no path.
bool pathBelowRoot(qint64 folderId, qint64 rootId, const QString &rootName, QList<DirPathNode> &out);

} // namespace drivepath
