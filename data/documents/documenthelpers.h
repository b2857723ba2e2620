// Free helpers of the document and project pages: the check of local files
// and folders before an upload, queuing document downloads, choosing where to
// save, the may-I-enter checks of a project, opening a document's preview by
// its file-type code, and two operations on id lists.
//
// The data library includes no widget: the save dialog, the download
// animation, the video player and the picture viewer are reached through
// DocumentHelperHooks, which the program installs at start-up (until then
// they only log); tips and the project notice go through datahooks.
//
// File names that come from the service (document titles) are made safe
// (safeFileName) before they are joined to a folder the user picked.
//
// GUI thread only.
#pragma once

#include <core/records/pickerrecords.h>
#include <core/records/taskbo.h>

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class IFileProvider;

struct DocumentHelperHooks
{
    // The save dialog: (title, proposed path, filter) -> chosen path or empty.
    std::function<QString(const QString &title, const QString &proposed, const QString &filter)>
        saveFileDialog;
    // The icon of a file type flying from `from` to the download list.
    std::function<void(const QPoint &from, int fileType)> flyToDownloadList;
    std::function<void(qint64 id, const QString &name)> playVideo;
    // The image viewer with a local picture (a cached one, or the loading picture).
    std::function<void(const QString &path)> viewLocalPicture;

    static void install(const DocumentHelperHooks &hooks);
    static const DocumentHelperHooks &installed();
};

constexpr qint64 kMaxUploadBytes = 524288000; // 500 MiB
constexpr int kMaxUploadFiles = 50;

// 0 accepted, 1 empty folder, 3 refused, 4 neither a file nor a folder.
int checkUploadFileType(const QString &path);
bool scanUploadFolder(const QString &folder, qint64 &totalSize, int &fileCount);
bool isFolderEmpty(const QString &folder);

// A name from the service made safe to join to a folder, by the rule of
// every saved name (kitbase::SafeFileName: no folder separators, no "." or
// "..", no control or direction characters, at most 200 bytes keeping the
// extension), with the characters Windows refuses also replaced; empty
// input gives "未命名".
QString safeFileName(const QString &title);

// Queues the documents' download. `target` is the file to write, or a folder
// the user picked, in which case the file is named after the document
// ("打包下载.zip" for several, "<title>.zip" for a folder).
void downloadDocuments(
    const QList<qint64> &ids, const QString &target, const QPoint &from, IFileProvider *provider);

// The save dialog ("另存为"); adds the default name's suffix to a name
// without one. A file at the chosen path is left in place (the download
// replaces it only once complete); one that cannot be written gives the tip
// "覆盖失败，请确保文件没有打开！" and an empty path.
QString chooseSaveFilePath(const QString &defaultName);
// The save dialog for sent or received documents: one keeps its file name, a
// folder becomes "<name>.zip", several "打包下载.zip".
QString chooseDownloadSavePath(const QList<qint64> &ids);

bool checkProjectAccess(const TaskBo &project, bool showRefusal);
bool checkProjectAccessByFlag(const TaskBo &project, bool showRefusal);
bool checkProjectStateAccess(const GoIntoResult &answer, bool showRefusal);

void openDocumentPreview(qint64 id, int fileType, const QString &name);
bool isPreviewableFileType(int fileType);

void diffIdSets(
    const QList<qint64> &list, const QSet<qint64> &set, QList<qint64> &onlyInSet, QList<qint64> &onlyInList);
void buildPrefixedIdList(const QList<qint64> &ids, const QString &prefix, QVariant &out);
