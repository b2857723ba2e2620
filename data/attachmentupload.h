// The typed request of local files uploaded as attachments of a record: of a
// task (CSummaryManager::uploadLocalArc) or of a bookkeeping entry
// (CExpenseManager::requestUploadLocalArc). The upload dialog fills the
// fields; the manager writes the service's keys from them ("id" as a decimal
// text, each flag that is set as "true" or "false") and sends each file as a
// multipart upload. Value type, copied freely; readable from any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>

struct LocalArcUpload
{
    QString guid; // the upload row's key, handed back with the answer
    qint64 ownerId = 0; // "id": the task or the entry
    QStringList paths; // the local files, one upload each; none: nothing is sent
    // Sent only when set.
    std::optional<bool> isFolder; // a packed folder the service unpacks
    std::optional<bool> allowSameTitle;
    std::optional<bool> autoRename; // a same-named file is renamed, not refused
};

namespace datarequest {

// The upload's headers: the token, "id" and the flags that are set.
QVariantMap localArcUploadHeaders(const LocalArcUpload &upload);

} // namespace datarequest
