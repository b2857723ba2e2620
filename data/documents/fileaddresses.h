// The addresses of the service's file transfers that are no JSON request:
// a document streamed by a player, and the bases the chat kit adds a
// person's icon or a file's id to. Built from the configured URL table;
// empty while that has no entry (before the configuration is read). Also
// the local picture shown while a picture loads.
#pragma once

#include <QString>

namespace fileaddresses {

// The latest version of document `documentId`, streamed under `fileName`;
// the token is percent-encoded so that it stays one path segment.
QString documentStream(const QString &token, qint64 documentId, const QString &fileName);

// The base a person's icon path is appended to ("…/showPIcon/").
QString personIconBase();

// The batch download the chat kit adds "?arcIds=…" to.
QString batchDownload();

// The animated "loading" picture of the program's folder.
QString loadingPicture();

} // namespace fileaddresses
