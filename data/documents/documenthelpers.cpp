/*
 * Checks local paths before an upload and project access before entry, and turns document ids into
 * save paths, queued downloads and previews. Dialogs, animations and viewers are reached through
 * one shared set of hooks, replaced as a whole by install; a hook left empty is passed over, and
 * just the missing save dialog is logged. An empty path from the save helpers means that nothing
 * was chosen, and downloadDocuments does nothing when given one. The access checks return their
 * verdict and show a notice only when asked to.
 */
#include <data/documents/documenthelpers.h>

#include <core/cuserdata.h>
#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/serviceurls.h>
#include <data/datahooks.h>
#include <data/documents/cdownloader.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/crecandsenddocument.h>
#include <data/documents/filetables.h>
#include <data/documents/ifileprovider.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>
#include <platform/kitbase/fileutil.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// The function-local static is built on first use, so installing hooks does not depend on the
// order in which static objects are initialised.
DocumentHelperHooks &hooks()
{
    static DocumentHelperHooks installed;
    return installed;
}

bool isRefusedSuffix(const QString &suffix)
{
    const QString s = suffix.toLower();
    return s == QLatin1String("exe") || s == QLatin1String("bat") || s == QLatin1String("msi")
        || s == QLatin1String("sh");
}

const QString kStateStyle
    = QStringLiteral("image: url(:/style/blue/xiangmu/project_tishi_yiwancheng_n.png);");
const QString kNotMemberText = QStringLiteral("无法访问，因为您还不是该项目成员！");

bool isStoppedState(int state)
{
    return state == 3 || state == 4 || state == 5;
}

// Callers pass only states that isStoppedState accepts, so the second text serves both 4 and 5.
QString stateText(int state)
{
    return state == 3 ? QStringLiteral("当前项目已经完结，如需操作请联系负责人重启项目！")
                      : QStringLiteral("当前项目已经中止，如需操作请联系负责人重启项目！");
}

void refuseByState(int state, qint64 manager)
{
    datahooks::showProjectNotice(stateText(state), kStateStyle, manager);
}

void refuseNotMember()
{
    datahooks::showProjectNotice(kNotMemberText, QString(), 0);
}

} // namespace

void DocumentHelperHooks::install(const DocumentHelperHooks &h)
{
    hooks() = h;
}

const DocumentHelperHooks &DocumentHelperHooks::installed()
{
    return hooks();
}

// The cheap tests on the path itself come first; a folder is then walked by scanUploadFolder, and
// only one that passes is tested for emptiness. A folder holding nothing but an empty subfolder
// gives 0, since the subfolder counts as an entry.
int checkUploadFileType(const QString &path)
{
    QFileInfo info(path);
    if (!info.isFile() && !info.isDir())
        return 4;
    // QFileInfo follows links for isFile and isDir, so a broken link has already given 4.
    // Switching to the target makes the suffix test see the real name: a link "notes" to
    // "setup.exe" is refused.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    if (isRefusedSuffix(info.suffix()) || (info.isFile() && info.size() >= kMaxUploadBytes))
        return 3;
    if (info.isFile())
        return 0;
    qint64 total = 0;
    // Starting at 1 matches the limit of kMaxUploadFiles + 1 in the scan: the 50th file brings the
    // count to 51 and passes, the 51st brings it to 52 and is refused.
    int count = 1;
    if (!scanUploadFolder(info.absoluteFilePath(), total, count))
        return 3;
    return isFolderEmpty(info.absoluteFilePath()) ? 1 : 0;
}

// Adds to the caller's totals through the whole recursion, so both limits hold for the tree and
// not for each folder. The caller must set the starting values. The walk stops at the first
// refusal, leaving partial totals that mean nothing when the result is false.
bool scanUploadFolder(const QString &folder, qint64 &totalSize, int &fileCount)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    // Hidden entries are left out: they are neither counted nor checked, as
    // the user does not see them in the folder either.
    const QFileInfoList entries
        = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        // A link whose target is gone is listed but does not exist; it is skipped without being
        // counted.
        if (!entry.exists())
            continue;
        if (entry.isDir()) {
            if (!scanUploadFolder(entry.absoluteFilePath(), totalSize, fileCount))
                return false;
        } else if (entry.isFile()) {
            if (++fileCount > kMaxUploadFiles + 1)
                return false;
            totalSize += entry.size();
            if (isRefusedSuffix(entry.suffix()))
                return false;
            // The limit itself is refused: files adding up to exactly 524288000 bytes fail, one
            // byte less passes.
            if (totalSize >= kMaxUploadBytes)
                return false;
        }
    }
    return true;
}

bool isFolderEmpty(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    // A folder holding only hidden entries counts as empty.
    return dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System).isEmpty();
}

QString safeFileName(const QString &title)
{
    // Windows takes none of these in a name: a title saved here opens there too.
    QString name = title;
    // Each character is replaced one for one, so "a:b?.docx" becomes "a_b_.docx" before the
    // general cleaning below.
    for (QChar &c : name) {
        if (c == QLatin1Char(':') || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"')
            || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|'))
            c = QLatin1Char('_');
    }
    return kitbase::SafeFileName(name, QStringLiteral("未命名"));
}

void downloadDocuments(
    const QList<qint64> &ids, const QString &target, const QPoint &from, IFileProvider *provider)
{
    if (!provider || target.isEmpty() || ids.isEmpty())
        return;
    FileDownload request;
    request.sizeFromRecords = true;
    DocumentRecord first;
    for (qint64 id : ids) {
        DocumentNode node;
        // Ids the provider does not know are dropped, so the name, type and size below follow the
        // documents found, not the ids asked for. With three ids and one found, the download is
        // treated as a single document.
        if (!provider->findFile(id, node, false))
            continue;
        if (request.arcIds.isEmpty())
            first = node.record;
        request.arcIds.append(id);
        request.fileSize += node.record.asize;
        request.fileType = node.record.atype;
    }
    const QList<qint64> &found = request.arcIds;
    if (found.isEmpty())
        return;
    // Inside the loop the type is that of the last document found; several travel as one zip, so
    // the zip's code replaces it.
    if (found.size() > 1)
        request.fileType = 11;

    QString path = target;
    // Only an existing folder gets a generated name; any other target is taken as the complete
    // file path.
    if (QFileInfo(target).isDir()) {
        QString name;
        if (found.size() > 1)
            name = QStringLiteral("打包下载.zip");
        else if (first.atype == 0)
            name = safeFileName(first.title) + QStringLiteral(".zip");
        else
            name = safeFileName(first.title);
        path = QDir(target).filePath(name);
    }
    request.path = path;
    // The point (-1, -1) stands for no starting position and leaves the animation out; the
    // download is queued either way.
    if (from != QPoint(-1, -1) && hooks().flyToDownloadList)
        hooks().flyToDownloadList(from, request.fileType);
    CDownLoader::instance()->downloadFile(request);
}

QString chooseSaveFilePath(const QString &defaultName)
{
    const QString suffix = QFileInfo(defaultName).suffix();
    const QString filter = QStringLiteral("*.") + suffix;
    if (!hooks().saveFileDialog) {
        qCDebug(lcDocumentCenter) << "save dialog not installed";
        return QString();
    }
    QString path = hooks().saveFileDialog(QStringLiteral("另存为"), defaultName, filter);
    if (path.isEmpty())
        return QString();
    // A name typed without a suffix takes the default's: "report" with the default "plan.docx"
    // becomes "report.docx". This precedes the check of the existing file, so that the final path
    // is the one tested.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    // The old file stays until the new one is complete; it only has to be
    // replaceable.
    const QFileInfo chosen(path);
    if (chosen.exists() && (!chosen.isFile() || !chosen.isWritable())) {
        datahooks::showTip(QStringLiteral("覆盖失败，请确保文件没有打开！"));
        return QString();
    }
    return path;
}

QString chooseDownloadSavePath(const QList<qint64> &ids)
{
    QString name;
    bool folder = false;
    for (qint64 id : ids) {
        ReceivedFileRecord record;
        if (!CRecAndSendDocument::instance()->findRecord(id, 0, record))
            continue;
        name = record.fileName;
        folder = folder || record.fileType == 0;
    }
    // The number of ids asked for decides here, even if some have no record. For a single id the
    // loop has left its own name and folder flag.
    if (ids.size() > 1)
        name = QStringLiteral("打包下载.zip");
    else if (folder)
        name = safeFileName(name) + QStringLiteral(".zip");
    else if (!name.isEmpty())
        name = safeFileName(name);
    return chooseSaveFilePath(name);
}

// Membership is tested first, so a non-member is refused whatever the state. An administrator then
// passes even in a stopped project, while other members pass only if it is not in state 3, 4 or 5.
bool checkProjectAccess(const TaskBo &project, bool showRefusal)
{
    if (!project.isMember(CUserManager::instance()->currentUserId())) {
        if (showRefusal)
            refuseNotMember();
        return false;
    }
    if (project.isCurrentUserAdmin())
        return true;
    const int state = project.summaryBean.tstate;
    if (!isStoppedState(state))
        return true;
    if (showRefusal)
        refuseByState(state, project.summaryBean.manager);
    return false;
}

// The isGetInto flag alone decides; role and state only choose the notice. An administrator who is
// refused therefore gets the membership text, even in a stopped project.
bool checkProjectAccessByFlag(const TaskBo &project, bool showRefusal)
{
    if (project.summaryBean.isGetInto)
        return true;
    if (showRefusal) {
        const int state = project.summaryBean.tstate;
        if (!project.isCurrentUserAdmin() && isStoppedState(state))
            refuseByState(state, project.summaryBean.manager);
        else
            refuseNotMember();
    }
    return false;
}

// A refusal in a state other than 3, 4 or 5 shows no notice, even with showRefusal set, so the
// caller has only the return value to go by.
bool checkProjectStateAccess(const GoIntoResult &answer, bool showRefusal)
{
    if (answer.isGetInto)
        return true;
    if (showRefusal && isStoppedState(answer.state))
        refuseByState(answer.state, answer.taskManager);
    return false;
}

void openDocumentPreview(qint64 id, int fileType, const QString &name)
{
    switch (fileType) {
    case 2:
    case 3:
    case 4:
    case 5:
        openOfficeRead(id);
        return;
    case 6:
        openPdfPreview(id);
        return;
    case 7:
        if (CUserData::hasCache(id)) {
            if (hooks().viewLocalPicture)
                hooks().viewLocalPicture(CUserData::cachePath(id));
            return;
        }
        // Without a cached copy the viewer opens at once on the loading picture, and the real one
        // is then requested from the service.
        if (hooks().viewLocalPicture)
            hooks().viewLocalPicture(g_loadingGifPath);
        CUserData::setCurrentId(id);
        // For id 42 the address ends in "/42/0/0". All three values go into one arg call, so a
        // percent sign in the token is not taken for a place marker.
        CWebService::instance()->requestLookPicture(
            QStringLiteral("%1/%2/%3/0/0")
                .arg(g_url_spaceService_showImg, CUserManager::instance()->currentUserInfo().proxyUserToken,
                    QString::number(id)));
        return;
    case 9:
    case 12:
        if (hooks().playVideo)
            hooks().playVideo(id, name);
        return;
    default:
        datahooks::showTip(QStringLiteral("该格式暂不支持预览"));
        return;
    }
}

bool isPreviewableFileType(int fileType)
{
    return filetables::isPreviewableFileType(fileType);
}

// Both results are appended to, not cleared, and ids already in them are not added again. The list
// 1, 2, 2, 3 against the set 3, 4 adds 1, 2 to onlyInList and 4 to onlyInSet. The first keeps the
// list's order; the second has the set's, which is unspecified.
void diffIdSets(
    const QList<qint64> &list, const QSet<qint64> &set, QList<qint64> &onlyInSet, QList<qint64> &onlyInList)
{
    for (qint64 id : list) {
        if (!set.contains(id) && !onlyInList.contains(id))
            onlyInList.append(id);
    }
    for (qint64 id : set) {
        if (!list.contains(id) && !onlyInSet.contains(id))
            onlyInSet.append(id);
    }
}

// Replaces whatever out held with a list of texts in the order of the ids: prefix "10000003_" and
// id 7 give "10000003_7". No ids give an empty list, not an invalid variant.
void buildPrefixedIdList(const QList<qint64> &ids, const QString &prefix, QVariant &out)
{
    QVariantList texts;
    for (qint64 id : ids)
        texts.append(prefix + QString::number(id));
    out = texts;
}
