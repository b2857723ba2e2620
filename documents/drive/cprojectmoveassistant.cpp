/*
 * Browses a tree whose root comes from an owner's record. A fresh assistant attaches with root 0
 * and shows no usable target; setOwner() then finds the record, takes its first summary as root,
 * requests that folder's listing and redraws. The team class changes only where the record is
 * looked up.
 */
#include "cprojectmoveassistant.h"

#include <data/dataconstants.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/controls/cdirnavigatewidget.h>

namespace {

const QString kRootName = QStringLiteral("文件");

} // namespace

CProjectMoveAssistant::CProjectMoveAssistant(QObject *parent)
    : CMoveAssistantBase(parent)
{
}

void CProjectMoveAssistant::attach(QListWidget *current, QListWidget *other, CDirNavigateWidget *pathBar)
{
    CMoveAssistantBase::attach(current, other, pathBar);
    pathBar->setRootName(kRootName);
    pathBar->setPath({{kRootName, m_rootId}});
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getprojectdoc, this,
        &CProjectMoveAssistant::onResponseGetProjectDoc);
    showFolder(m_rootId);
}

bool CProjectMoveAssistant::ownerRecord(qint64 ownerId, TaskBo &out) const
{
    return CProjectManager::instance()->projectById(out, ownerId, false);
}

void CProjectMoveAssistant::setOwner(qint64 ownerId)
{
    m_ownerId = ownerId;
    // Forgets the previous folder first, so a failed lookup leaves no move target and the
    // listeners of signal_rootchanged hear of it.
    setCurrentFolder(0);
    TaskBo owner;
    if (!ownerRecord(ownerId, owner))
        return;
    if (!owner.arcSummaryBeans.isEmpty()) {
        setCurrentFolder(owner.arcSummaryBeans.first().id);
        CDocumentCenter::instance()->requestProjectFolderDocuments(
            0, ownerId, m_currentFolderId, 0, CDocumentCenter::kPageSize);
    }
    // Takes the summary's id, say 42, or 0 when the record has no summaries; in that case nothing
    // was requested and moving stays impossible.
    m_rootId = m_currentFolderId;
    if (m_pathBar) {
        m_pathBar->setRootId(m_rootId);
        m_pathBar->setPath({{kRootName, m_rootId}});
    }
    showFolder(m_currentFolderId);
}

void CProjectMoveAssistant::enteredFolder(qint64 folderId, const QString &title)
{
    // Appending is enough because a click goes down one level from the folder shown.
    m_pathBar->appendFolder({title, folderId});
    CDocumentCenter::instance()->requestProjectFolderDocuments(
        0, m_ownerId, folderId, 0, CDocumentCenter::kPageSize);
}

void CProjectMoveAssistant::addMoveKeys(MoveRequest &request) const
{
    request.taskId = m_ownerId;
}

void CProjectMoveAssistant::onResponseGetProjectDoc(qlonglong folderId)
{
    onFolderListed(folderId);
}

// Everything else is inherited, so a company's id also travels as the request's taskId and in the
// listing requests.
bool CTeamMoveAssistant::ownerRecord(qint64 ownerId, TaskBo &out) const
{
    return CTeamManager::instance()->teamById(out, ownerId);
}
