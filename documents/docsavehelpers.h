// Where to save documents that are about to be downloaded: the default file
// name is chosen from what is downloaded (one file keeps its title, one
// folder becomes "<title>.zip", several items "打包下载.zip"), then the save
// dialog asks. Titles come from the service, so a title is made safe as a
// file name before it is proposed. And which local files and folders to
// upload, picked in the Selvane dialog. No state; GUI thread only.
#pragma once

#include <core/records/documentrecords.h>

#include <QList>
#include <QString>
#include <QStringList>

class IFileProvider;
class QWidget;

// The proposed name of a download of `ids`, looked up in `provider`.
QString downloadDefaultName(IFileProvider *provider, const QList<qint64> &ids);
// The proposed name of a zip of `ids`; `record` describes a single item.
QString zipDefaultName(const DocumentRecord &record, const QList<qint64> &ids);

// The chosen path, or empty when cancelled or unusable. The parent is kept
// for callers; the save dialog centres itself.
QString askDownloadSavePath(QWidget *parent, const QList<qint64> &ids);
QString askZipSavePath(QWidget *parent, const DocumentRecord &record, const QList<qint64> &ids);

// The local files and folders picked for an upload, in the dialog's order;
// empty on cancel. The parent is kept for callers; the dialog centres itself.
QStringList selectLocalFiles(QWidget *parent);
