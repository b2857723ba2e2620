/*
 * Builds attachment rows and answers their clicks, and decides who may change a task and who can
 * be picked for it. A row carries its attachment's id; the handlers receive that id from the row's
 * signals, look the document up in the task manager where they need its type or title, and pass
 * the work to the document helpers or the manager. m_task and m_ownerKind are filled by the
 * derived pages, and canEditTask depends on both being set.
 */
#include "ctaskbase.h"

#include <projects/csummarymanager.h>
#include <projects/tasklooks.h>

#include <core/cuserdata.h>
#include <core/formathelpers.h>
#include <core/records/taskbo.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/documenthelpers.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>
#include <widgets/transfers/cuploadfileitem.h>

#include <QCursor>
#include <QSet>

#include <QFileInfo>
#include <QListWidget>
#include <algorithm>

namespace {

// The state given to the rows built here. The delete and download handlers ignore rows reporting
// another state.
constexpr int kAttached = 100;

bool findAttachment(qint64 id, DocumentNode &node)
{
    return CSummaryManager::instance()->findFile(id, node, false);
}

} // namespace

QString askAttachmentSavePath(const QList<qint64> &ids, QWidget *parent)
{
    Q_UNUSED(parent)
    QString name;
    // Stays true only while each attachment found is of type 0, so one file is enough to clear it.
    // Ids not found are skipped.
    bool folder = true;
    for (qint64 id : ids) {
        DocumentNode node;
        if (!findAttachment(id, node))
            continue;
        folder = folder && node.record.atype == 0;
        name = node.record.title;
    }
    // A single "plan.docx" keeps its name, a single folder "Plans" becomes "Plans.zip", and two or
    // more ids get the common archive name whatever they are. A single id that is not found has no
    // title and is offered as "附件.zip".
    if (ids.size() >= 2)
        name = QStringLiteral("打包下载.zip");
    else if (folder)
        name = QStringLiteral("%1.zip").arg(name.isEmpty() ? QStringLiteral("附件") : name);
    // The title comes from the service: it names a file in the chosen
    // folder only, never a path.
    return chooseSaveFilePath(safeFileName(name));
}

CTaskBase::CTaskBase(QWidget *parent)
    : QWidget(parent)
{
}

// Creates a row, puts it at the end of the list and connects its signals to this page. With
// viewOnly the action button is hidden and the hover behaviour is switched on.
void CTaskBase::addAttachmentRow(const DocumentNode &node, QListWidget *list, bool viewOnly)
{
    const DocumentRecord &record = node.record;
    auto *row = new CUpLoadFileItem(list->count());
    row->setFileIcon(fileTypeOfSuffix(QFileInfo(record.title).suffix()));
    row->setFileName(record.title);
    row->setFileSize(record.asize);
    row->setState(kAttached);
    row->setFileId(record.id);
    row->setAddedTime(record.createDate);
    if (viewOnly) {
        row->setActionButtonVisible(false);
        row->setHoverDelete(true);
    }
    auto *item = new QListWidgetItem;
    item->setData(kArcIdRole, record.id);
    item->setSizeHint(QSize(0, kRowHeight));
    // An emptied list may have been hidden by the page, so adding a row shows it again.
    list->show();
    list->addItem(item);
    list->setItemWidget(item, row);
    // The list is kept exactly as tall as its rows, plus 2: three rows give 3 * 60 + 2 = 182.
    list->setFixedHeight(list->count() * kRowHeight + 2);
    connect(row, &CUpLoadFileItem::signal_clickFileItem, this, &CTaskBase::onClickFileItem);
    connect(row, &CUpLoadFileItem::signal_controlclickeditem, this, &CTaskBase::onControlClickedItem);
    connect(row, &CUpLoadFileItem::signal_downLoadItem, this, &CTaskBase::onDownLoadItem);
}

// Empties the list but leaves its height and visibility as they were; the next added row sets
// both.
void CTaskBase::clearAttachmentList(QListWidget *list)
{
    while (list->count() > 0) {
        QListWidgetItem *item = list->item(0);
        QWidget *row = list->itemWidget(item);
        list->removeItemWidget(item);
        delete list->takeItem(0);
        // Deferred deletion lets a row be removed while one of its own signals is still being
        // handled.
        if (row)
            row->deleteLater();
    }
}

void CTaskBase::onClickFileItem(qlonglong id)
{
    DocumentNode node;
    // An attachment that is not found gets type -1 and so ends in the default branch with its tip.
    const int type = findAttachment(id, node) ? node.record.atype : -1;
    switch (type) {
    case 2:
    case 3:
    case 4:
        openOfficeEdit(id);
        return;
    case 5:
    case 6:
        openPdfPreview(id);
        return;
    case 7:
        // Only a picture already downloaded is shown; the viewer has nothing
        // to load it from otherwise.
        if (CUserData::hasCache(id) && DocumentHelperHooks::installed().viewLocalPicture)
            DocumentHelperHooks::installed().viewLocalPicture(CUserData::cachePath(id));
        return;
    case 9:
    case 12:
        // A nonzero isTranscoding lets the video play; zero brings up the tip that it is still
        // being converted. Without an installed player hook the click has no effect.
        if (node.record.isTranscoding != 0) {
            if (DocumentHelperHooks::installed().playVideo)
                DocumentHelperHooks::installed().playVideo(id, node.record.title);
        } else {
            CTools::showTip(QStringLiteral("视频转码中，请稍后..."));
        }
        return;
    default:
        CTools::showTip(QStringLiteral("该格式暂不支持预览"));
    }
}

void CTaskBase::onControlClickedItem(const QVariantMap &dataMap)
{
    if (dataMap.value(QStringLiteral("state")).toInt() != kAttached)
        return;
    // Only the request is made here; the row stays until the list is filled again.
    CSummaryManager::instance()->deleteItemArc(dataMap.value(QStringLiteral("arcId")).toLongLong());
}

void CTaskBase::onDownLoadItem(const QVariantMap &dataMap)
{
    if (dataMap.value(QStringLiteral("state")).toInt() != kAttached)
        return;
    const QList<qint64> ids {dataMap.value(QStringLiteral("arcId")).toLongLong()};
    const QString path = askAttachmentSavePath(ids, nullptr);
    // An empty path means the user cancelled the save dialog.
    if (path.isEmpty())
        return;
    downloadDocuments(ids, path, QCursor::pos(), CSummaryManager::instance());
}

bool CTaskBase::canEditTask(bool joinedOnly) const
{
    // For owner kinds other than project and company there is nobody to administer the task, so
    // only its manager may change it.
    if (m_ownerKind != CSummaryManager::kProjectOwner && m_ownerKind != CSummaryManager::kCompanyOwner)
        return CUserManager::instance()->isCurrentUser(m_task.manager);
    return tasklooks::currentUserMayChange(m_task, m_ownerKind, m_task.taskId, joinedOnly);
}

QList<PersonBean> CTaskBase::memberCandidates(qint64 ownerId, bool withGroupMembers, bool &found)
{
    // A set, because one person can belong to several departments and should be offered once.
    QSet<qint64> ids;
    TaskBo project;
    ScheduleSummaryBo group;
    found = true;
    // The id is tried as a project first and as a task group second. `found` tells an unknown
    // owner from a known one without members: both return an empty list.
    if (CProjectManager::instance()->projectById(project, ownerId, false)) {
        for (const TaskMemberBean &member : qAsConst(project.memberBeans))
            ids.insert(member.resourceId);
    } else if (CSummaryManager::instance()->findItem(ownerId, group)) {
        QList<MemberGroupBean> departments;
        // A known department list takes precedence, even if it is empty; the group's own members
        // are used only when there is none and the caller allows it.
        if (CDepartmentManager::instance()->departmentList(group.summaryBean.resourceId, departments)) {
            for (const MemberGroupBean &department : qAsConst(departments)) {
                for (qint64 id : department.memberList)
                    ids.insert(id);
            }
        } else if (withGroupMembers) {
            for (const ItemMemberBean &member : qAsConst(group.members))
                ids.insert(member.personId);
        }
    } else {
        found = false;
    }
    // The order of a set is unspecified; sorting by id gives the pickers the same order on each
    // call.
    QList<qint64> ordered = ids.values();
    std::sort(ordered.begin(), ordered.end());
    QList<PersonBean> people;
    for (qint64 id : qAsConst(ordered)) {
        PersonBean person;
        if (CUserManager::instance()->personById(id, person, true))
            people << person;
    }
    return people;
}
