/*
 * Keeps the rows of one owner folder in step with the document hub's cache. Loading records the
 * folder and asks for a deferred fill; the fill merges the cached children into the existing items
 * and mirrors each record in m_records. Row widgets are dressed from that mirror and not from the
 * hub, so a change has to reach the mirror as well as the row on screen. The lock, permission and
 * administrator setters follow this pattern without a full refill.
 */
#include "cownerdocexplorer.h"

#include <data/documents/cdocumentcenter.h>
#include <data/documents/documentsort.h>
#include <data/organisation/cusermanager.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/explorerroles.h>
#include <widgets/lists/clistwidget.h>

namespace {

// The size cell is as wide whatever the size.
constexpr int kSizeCellWidth = 90;
// Values of a record's privType that this list tells apart.
constexpr int kViewOnly = 1;
constexpr int kVersioned = 4;

} // namespace

COwnerDocExplorer::COwnerDocExplorer(QWidget *parent)
    : CDeferredFillExplorer(parent)
{
    setLoadMoreEnabled(true);
}

COwnerDocExplorer::~COwnerDocExplorer()
{
    // Done here because m_records no longer exists when the base destructor runs.
    clearItems();
}

void COwnerDocExplorer::loadItems(qint64 folderId)
{
    // Loading the same folder again skips this block, so checks and items survive a refresh. For
    // another folder the items, the check-all state and the records go together, as they all
    // describe the old folder.
    if (folderId != m_folderId) {
        clearItems();
        clearCheckAll();
        m_records.clear();
    }
    m_folderId = folderId;
    // Nothing is filled yet: fillNow does that later and reads m_folderId, which therefore has to
    // be set first.
    requestFill();
}

void COwnerDocExplorer::setAdmin(bool admin)
{
    if (m_admin == admin)
        return;
    m_admin = admin;
    // Just the rows that have a widget need repainting; the others read m_admin when their widget
    // is made.
    for (auto it = idMap().cbegin(); it != idMap().cend(); ++it) {
        if (CFileInfoItemWidget *row = rowWidget(it.value()))
            showMarks(row, m_records.value(it.key()));
    }
}

void COwnerDocExplorer::fillNow()
{
    // No folder has been loaded yet: m_folderId starts at -1.
    if (m_folderId <= 0)
        return;
    // The callback runs for each child record, and its flag tells a new item from one that was
    // already listed. A new one needs its record stored for the later fillRow; a known one is
    // updated in place.
    showFolderChildren(
        m_folderId,
        [this](QListWidgetItem *item, const DocumentRecord &record, bool added) {
            if (added) {
                m_records.insert(record.id, record);
                writeExtraRoles(item, record);
            } else {
                updateItem(item, record);
            }
        },
        1);
    // The records of the documents that vanished go with their items.
    for (auto it = m_records.begin(); it != m_records.end();) {
        // erase returns the next iterator, so the loop steps forward by hand only when it keeps an
        // entry.
        if (itemOf(it.key()))
            ++it;
        else
            it = m_records.erase(it);
    }
}

void COwnerDocExplorer::updateItem(QListWidgetItem *item, const DocumentRecord &record)
{
    // Stored first, because fillRow at the end reads the record back from m_records.
    m_records.insert(record.id, record);
    writeRecordRoles(item, record);
    writeExtraRoles(item, record);
    if (CFileInfoItemWidget *row = rowWidget(item))
        fillRow(row, item);
}

void COwnerDocExplorer::writeExtraRoles(QListWidgetItem *item, const DocumentRecord &record)
{
    // Puts the owner's name on the item itself, so it is available even while the row has no
    // widget.
    item->setData(documentsort::TextRole, record.ownerName);
}

void COwnerDocExplorer::fillExtra(CFileInfoItemWidget *, const DocumentRecord &) { }

void COwnerDocExplorer::fillRow(CFileInfoItemWidget *row, QListWidgetItem *item)
{
    const DocumentRecord record = m_records.value(item->data(explorerrole::Id).toLongLong());
    row->setFileId(record.id);
    row->setFileIcon(record.atype);
    row->setFileName(record.title);
    // The real version number shows for privType 4 alone. With version 3, a record of privType 4
    // shows 3 and one of privType 1 shows 1.
    row->setVersion(record.privType == kVersioned ? record.version : 1);
    row->setNameText(record.ownerName);
    if (record.atype == 0)
        row->setColumnText(CFileInfoItemWidget::ThirdColumn, QStringLiteral("-"));
    else
        row->setSizeText(record.asize);
    row->setTime(record.operateDate);
    row->setColumnMinimumWidth(CFileInfoItemWidget::ThirdColumn, kSizeCellWidth);
    row->setColumnMaximumWidth(CFileInfoItemWidget::ThirdColumn, kSizeCellWidth);
    showMarks(row, record);
    fillExtra(row, record);
    row->applyColumns(rowColumns());
}

// Folders carry neither mark: a lock and a permission belong to a file.
void COwnerDocExplorer::showMarks(CFileInfoItemWidget *row, const DocumentRecord &record) const
{
    const bool file = record.atype != 0;
    CUserManager *users = CUserManager::instance();
    // A nonzero lockPerId is the user who holds the lock; the mark differs when that is the
    // current user.
    if (file && record.lockPerId != 0)
        row->setEditingState(true, users->isCurrentUser(record.lockPerId), record.lockPerId, false);
    else
        row->setEditingState(false, false, 0, true);
    if (!file) {
        row->setPermissionEditable(false);
        return;
    }
    // Administrators and the document's owner see whether permissions are set, from authorityType.
    // Everyone else sees what they themselves may do, from privType.
    if (m_admin || users->isCurrentUser(record.ownerId))
        row->setPermissionEditable(record.authorityType != 0);
    else
        row->setPermission(record.privType == kViewOnly ? kViewOnly : 0);
}

void COwnerDocExplorer::bindRow(CFileInfoItemWidget *row)
{
    // The base connections come first; this adds the forwarding of the permission click to the
    // page.
    CDeferredFillExplorer::bindRow(row);
    connect(row, &CFileInfoItemWidget::signal_showGroupSetting, this,
        &COwnerDocExplorer::signal_showGroupSetting);
}

void COwnerDocExplorer::updateLockState(qint64 id, int lock)
{
    QListWidgetItem *item = itemOf(id);
    if (!isVisible() || !item || !m_records.contains(id))
        return;
    const qint64 me = CUserManager::instance()->currentUserId();
    // The stored record changes too, so a row made again after scrolling keeps the mark. If user
    // 42 locks the document, lockPerId becomes 42; unlocking sets it to 0.
    m_records[id].lockPerId = lock != 0 ? me : 0;
    if (CFileInfoItemWidget *row = rowWidget(item))
        row->setEditingState(lock != 0, true, me, true);
}

void COwnerDocExplorer::updatePermissionIcon(qint64 id)
{
    DocumentNode node;
    QListWidgetItem *item = itemOf(id);
    // The cached document must still lie in the folder shown; one that has moved elsewhere leaves
    // the row alone.
    if (!isVisible() || !item || !CDocumentCenter::instance()->findFile(id, node, false)
        || node.record.parentId != m_folderId)
        return;
    m_records[id].authorityType = node.record.authorityType;
    if (CFileInfoItemWidget *row = rowWidget(item))
        row->setPermissionEditable(node.record.authorityType != 0);
}

bool COwnerDocExplorer::shownRecord(qint64 id, DocumentRecord &out) const
{
    // For an unknown id the caller's record stays untouched.
    if (!m_records.contains(id))
        return false;
    out = m_records.value(id);
    return true;
}
