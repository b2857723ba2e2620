/*
 * Builds the default file name for a download or zip and hands it to the save dialog; a separate
 * helper returns the local files picked for an upload.
 */
#include "docsavehelpers.h"

#include <data/documents/cdocumentcenter.h>
#include <data/documents/documenthelpers.h>
#include <selvane/cselvane.h>

#include <list>
#include <string>

namespace {

const QString kPackName = QStringLiteral("打包下载.zip");

QString proposedTitle(const QString &title)
{
    // An empty title stays empty instead of going through safeFileName().
    return title.isEmpty() ? title : safeFileName(title);
}

} // namespace

QString downloadDefaultName(IFileProvider *provider, const QList<qint64> &ids)
{
    // After this return the loop sees at most one id. A folder (type 0) titled "Plans" gives
    // "Plans.zip", while a file keeps its title.
    if (ids.size() >= 2)
        return kPackName;
    QString name;
    bool allFolders = true;
    for (qint64 id : ids) {
        DocumentNode node;
        if (!provider || !provider->findFile(id, node, false))
            continue;
        if (node.record.atype != 0)
            allFolders = false;
        name = node.record.title;
    }
    if (allFolders)
        return proposedTitle(name) + QStringLiteral(".zip");
    return proposedTitle(name);
}

// Same naming as downloadDefaultName(), but the type and title come from the given record without
// a lookup.
QString zipDefaultName(const DocumentRecord &record, const QList<qint64> &ids)
{
    if (ids.size() >= 2)
        return kPackName;
    if (record.atype == 0)
        return proposedTitle(record.title) + QStringLiteral(".zip");
    return proposedTitle(record.title);
}

QString askDownloadSavePath(QWidget *parent, const QList<qint64> &ids)
{
    Q_UNUSED(parent)
    return chooseSaveFilePath(downloadDefaultName(CDocumentCenter::instance(), ids));
}

QString askZipSavePath(QWidget *parent, const DocumentRecord &record, const QList<qint64> &ids)
{
    Q_UNUSED(parent)
    return chooseSaveFilePath(zipDefaultName(record, ids));
}

QStringList selectLocalFiles(QWidget *parent)
{
    Q_UNUSED(parent)
    std::list<std::string> picked;
    CSelvane().GetSelectFiles(picked);
    QStringList paths;
    // The dialog's paths are in the local 8-bit encoding; passing the length converts exactly the
    // string's bytes.
    for (const std::string &path : picked)
        paths.append(QString::fromLocal8Bit(path.data(), int(path.size())));
    return paths;
}
