/*
 * Browses a tree whose root is a constant, so a move target exists from construction on and no
 * owner is needed. Entering a folder sets the path bar and requests the listing; the hub's reply
 * comes back through onFolderListed(), which redraws only the folder still on display.
 */
#include "ccloudmoveassistant.h"

#include "drivepath.h"

#include <data/documents/cdocumentbase.h>
#include <data/documents/cdocumentcenter.h>
#include <data/organisation/cusermanager.h>
#include <widgets/controls/cdirnavigatewidget.h>

CCloudMoveAssistant::CCloudMoveAssistant(QObject *parent)
    : CMoveAssistantBase(parent)
{
    m_rootId = drivepath::kRootId;
    m_currentFolderId = drivepath::kRootId;
}

void CCloudMoveAssistant::attach(QListWidget *current, QListWidget *other, CDirNavigateWidget *pathBar)
{
    // Must come first: it stores the lists and the path bar that the lines below use.
    CMoveAssistantBase::attach(current, other, pathBar);
    pathBar->setRootId(m_rootId);
    pathBar->setRootName(drivepath::rootName());
    pathBar->setPath({{drivepath::rootName(), m_rootId}});
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_getdocument, this,
        &CCloudMoveAssistant::onResponseGetDocument);
    showFolder(m_rootId);
}

void CCloudMoveAssistant::enteredFolder(qint64 folderId, const QString &title)
{
    Q_UNUSED(title)
    QList<DirPathNode> path;
    // If no path is found the bar keeps its old one, and the listing is requested all the same.
    if (drivepath::pathOf(folderId, path))
        m_pathBar->setPath(path);
    CDocumentCenter::instance()->requestFolderDocuments(
        1, CDocumentBase::kMyDriveOwnerType, CUserManager::instance()->currentUserId(), folderId);
}

void CCloudMoveAssistant::onResponseGetDocument(qlonglong folderId)
{
    onFolderListed(folderId);
}
