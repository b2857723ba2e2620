/*
 * Decides which operations each document list offers for a selection. Most kinds work by
 * subtraction: allowedOperations rebuilds the full list with resetOperations, returns nothing for
 * an empty selection, removes what the selection or scope forbids and returns the rest. The
 * removals act on the member m_operations, so without the rebuild an operation struck out for one
 * selection would stay missing for the next. Project and company kinds share their tests and
 * differ in scopeRecord, which reads the scope from the projects or the companies.
 */
#include <data/documents/cpermissionrules.h>

using namespace fileop;

// Project and company documents ---------------------------------------------

void CProjectPermission::resetOperations()
{
    // The order here is the order offered. The two separators make three groups, and
    // compactSeparators tidies up when a group ends up empty.
    setOperations({Download, Share, Send, CopyTo, Separator, Permission, Edit, Version, Separator, Move,
                      Rename, Delete},
        true);
}

bool CProjectPermission::scopeRecord(qint64 scopeId, TaskBo &out) const
{
    return m_lookups.project && m_lookups.project(scopeId, out);
}

bool CProjectPermission::isAdminOrOwner(const QList<qint64> &selection, qint64 scopeId) const
{
    TaskBo scope;
    // An unknown scope grants nothing, not even to the owner of the documents.
    if (!scopeRecord(scopeId, scope))
        return false;
    if (scope.isCurrentUserAdmin())
        return true;
    // Without admin rights the user must own every selected document; one document of somebody
    // else gives false. An empty selection would pass, so callers return before asking.
    for (qint64 id : selection) {
        if (!m_lookups.isCurrentUser || !m_lookups.isCurrentUser(documentOf(id).ownerId))
            return false;
    }
    return true;
}

bool CProjectPermission::noFolderSelected(const QList<qint64> &selection) const
{
    for (qint64 id : selection) {
        if (documentOf(id).atype == 0)
            return false;
    }
    return true;
}

// A single view-only file empties the list for the whole selection, even Download. Entries of type
// 0 are skipped, whatever their privType.
void CProjectPermission::clearIfViewOnly(const QList<qint64> &selection)
{
    for (qint64 id : selection) {
        const DocumentRecord record = documentOf(id);
        if (record.atype != 0 && record.privType == 1) {
            m_operations.clear();
            return;
        }
    }
}

QList<FileOperationEntry> CProjectPermission::allowedOperations(
    const QList<qint64> &selection, qint64 scopeId)
{
    resetOperations();
    // The answer is empty, but m_operations keeps the full list, which operations() then shows.
    if (selection.isEmpty())
        return {};
    const bool several = selection.size() > 1;
    const bool adminOrOwner = isAdminOrOwner(selection, scopeId);
    const bool free = noneAuditedOrLocked(selection);
    // Permission needs one single file and an admin or its owner.
    if (several || !adminOrOwner || !noFolderSelected(selection))
        removeOperation(Permission);
    // Editing does not ask for admin or owner rights, only for one editable document that is
    // neither audited nor locked.
    if (several || !free || !canEdit(selection))
        removeOperation(Edit);
    if (several || !hasVersions(selection))
        removeOperation(Version);
    // Move is allowed for several documents and for audited or locked ones, unlike Delete below.
    if (!adminOrOwner)
        removeOperation(Move);
    if (several || !adminOrOwner || !free)
        removeOperation(Rename);
    // An owner with one locked file of type 2 and version 1 that is not view-only is left with the
    // first four operations, Permission and Move.
    if (!adminOrOwner || !free)
        removeOperation(Delete);
    clearIfViewOnly(selection);
    // Has to come after the last removal. For two files and a user who is neither admin nor owner,
    // both later groups are gone; the two separators left behind CopyTo vanish here.
    compactSeparators();
    return m_operations;
}

bool CTeamPermission::scopeRecord(qint64 scopeId, TaskBo &out) const
{
    // Here scopeId is a company id, so admin rights come from the company record.
    return m_lookups.company && m_lookups.company(scopeId, out);
}

// My cloud drive, shared documents, templates, merge records ----------------

// The drive offers a file's versions too, as the project lists do: a file
// saved again keeps its earlier versions, and the drive page has no other
// way to them.
void CMyPermission::resetOperations()
{
    setOperations(
        {Download, Share, Send, CopyTo, Separator, Edit, Version, Separator, Move, Rename, Delete}, true);
}

QList<FileOperationEntry> CMyPermission::allowedOperations(const QList<qint64> &selection, qint64 scopeId)
{
    Q_UNUSED(scopeId)
    resetOperations();
    if (selection.isEmpty())
        return {};
    // The drive tests no owner, audit or lock; Move and Delete remain for any selection that is
    // not empty.
    if (selection.size() > 1)
        removeOperation(Rename);
    if (selection.size() > 1 || !canEdit(selection))
        removeOperation(Edit);
    // hasVersions refuses several documents itself, so the size needs no test here.
    if (!hasVersions(selection))
        removeOperation(Version);
    compactSeparators();
    return m_operations;
}

void CSharePermission::resetOperations()
{
    setOperations({Download, Version}, false);
}

QList<FileOperationEntry> CSharePermission::allowedOperations(const QList<qint64> &selection, qint64 scopeId)
{
    Q_UNUSED(scopeId)
    resetOperations();
    if (selection.isEmpty())
        return {};
    if (selection.size() > 1 || !hasVersions(selection))
        removeOperation(Version);
    return m_operations;
}

void CTemplatePermission::resetOperations()
{
    setOperations({Download, CopyTo}, false);
}

QList<FileOperationEntry> CTemplatePermission::allowedOperations(
    const QList<qint64> &selection, qint64 scopeId)
{
    Q_UNUSED(scopeId)
    resetOperations();
    if (selection.isEmpty())
        return {};
    // The documents themselves are not looked at; any selection gets both operations.
    return m_operations;
}

void CCombineAreaPermission::resetOperations()
{
    // Merge records offer no operation, whatever is selected.
    m_operations.clear();
}

QList<FileOperationEntry> CCombineAreaPermission::allowedOperations(
    const QList<qint64> &selection, qint64 scopeId)
{
    Q_UNUSED(selection)
    Q_UNUSED(scopeId)
    resetOperations();
    return m_operations;
}

// Recycle bins -----------------------------------------------------------------

void CRecycleBinYpPermission::resetOperations()
{
    setOperations({Download, CopyTo}, true);
    // Appended separately as the last entry, without icons.
    m_operations.append(entry(DeleteForever, false));
}

QList<FileOperationEntry> CRecycleBinYpPermission::allowedOperations(
    const QList<qint64> &selection, qint64 scopeId)
{
    Q_UNUSED(scopeId)
    resetOperations();
    if (selection.isEmpty())
        return {};
    return m_operations;
}

void CRecycleBinXmPermission::resetOperations()
{
    setOperations({Download, CopyTo}, true);
    m_operations.append(entry(DeleteForever, false));
}

QList<FileOperationEntry> CRecycleBinXmPermission::allowedOperations(
    const QList<qint64> &selection, qint64 scopeId)
{
    resetOperations();
    if (selection.isEmpty())
        return {};
    // Deleting for good needs an admin or the owner of all selected documents, and none audited or
    // locked. Others keep Download and CopyTo, unless the view-only test below clears these too.
    if (!isAdminOrOwner(selection, scopeId) || !noneAuditedOrLocked(selection))
        removeOperation(DeleteForever);
    clearIfViewOnly(selection);
    return m_operations;
}

bool CRecycleBinGsPermission::scopeRecord(qint64 scopeId, TaskBo &out) const
{
    return m_lookups.company && m_lookups.company(scopeId, out);
}

// Received and sent files ------------------------------------------------------

void CRecivedPermission::resetOperations()
{
    setOperations({Preview, Open, SaveToDrive, Download, Reject}, false);
}

bool CRecivedPermission::lookup(qint64 scopeId, qint64 id, ReceivedFileRecord &out) const
{
    if (!m_lookups.receivedOrSent)
        return false;
    // Scopes 0 and 1 are the top level, where the entry's own id goes first with 0 behind it. Id
    // 42 is looked up as (42, 0) in scope 0 and as (7, 42) in scope 7.
    const bool topLevel = scopeId == 0 || scopeId == 1;
    return topLevel ? m_lookups.receivedOrSent(id, 0, out) : m_lookups.receivedOrSent(scopeId, id, out);
}

// Shared by the received and sent lists; `sent` picks the removals that differ. The list must be
// freshly reset and the selection not empty, because first() is read at once.
void CRecivedPermission::applyRules(const QList<qint64> &selection, qint64 scopeId, bool sent)
{
    ReceivedFileRecord first;
    if (!lookup(scopeId, selection.first(), first)) {
        m_operations.clear();
        return;
    }
    // Below the top level only Preview and Open can remain, in both lists.
    if (scopeId != 0 && scopeId != 1) {
        if (sent) {
            removeOperation(Download);
            removeOperation(Revoke);
        } else {
            removeOperation(SaveToDrive);
            removeOperation(Download);
            removeOperation(Reject);
        }
    }
    // Several entries at the top level leave Revoke in the sent list, and SaveToDrive, Download
    // and Reject in the received list.
    if (selection.size() >= 2) {
        removeOperation(Preview);
        removeOperation(Open);
        if (sent)
            removeOperation(Download);
    } else {
        // A single entry keeps one of the two: Open for fileType 0, Preview for other types, if
        // the test below allows it.
        removeOperation(first.fileType == 0 ? Preview : Open);
    }
    for (qint64 id : selection) {
        ReceivedFileRecord record;
        if (!lookup(scopeId, id, record))
            continue;
        // One entry with no time left replaces the whole list by Delete, even when the other
        // entries still have time. The return keeps later entries from changing that.
        if (record.leftTime < 1) {
            m_operations = {entry(Delete, false)};
            return;
        }
        // A single received entry of type 8 at the top level has already lost Open and loses
        // Preview here, leaving SaveToDrive, Download and Reject.
        if (!isMarkedDocumentId(record.fileType))
            removeOperation(Preview);
    }
}

QList<FileOperationEntry> CRecivedPermission::allowedOperations(
    const QList<qint64> &selection, qint64 scopeId)
{
    resetOperations();
    if (selection.isEmpty())
        return {};
    applyRules(selection, scopeId, false);
    return m_operations;
}

void CSendPermission::resetOperations()
{
    setOperations({Preview, Open, Download, Revoke}, false);
}

QList<FileOperationEntry> CSendPermission::allowedOperations(const QList<qint64> &selection, qint64 scopeId)
{
    resetOperations();
    if (selection.isEmpty())
        return {};
    applyRules(selection, scopeId, true);
    return m_operations;
}

// Share links --------------------------------------------------------------------

void CShareLinkPermission::resetOperations()
{
    setOperations({Download, CopyPasswordLink, CopyPublicLink, RemovePassword, CancelShare}, false);
}

bool CShareLinkPermission::anyReadOnlyLink(const QList<qint64> &selection) const
{
    for (qint64 id : selection) {
        // A fresh node for each id, so nothing from the previous link carries over.
        ShareLinkNode node;
        if (m_lookups.shareLink && m_lookups.shareLink(id, node) && node.record.shareType == 2)
            return true;
    }
    return false;
}

QList<FileOperationEntry> CShareLinkPermission::allowedOperations(
    const QList<qint64> &selection, qint64 scopeId)
{
    if (selection.isEmpty())
        return {};
    ShareLinkNode first;
    // The first id decides the case: if it is a known link, the selection is treated as links;
    // otherwise scopeId is looked up as the link further down.
    if (m_lookups.shareLink && m_lookups.shareLink(selection.first(), first)) {
        resetOperations();
        if (selection.size() == 1) {
            // A link without password keeps CopyPublicLink; one with a password keeps
            // CopyPasswordLink and RemovePassword instead.
            if (first.record.isPas == 0) {
                removeOperation(CopyPasswordLink);
                removeOperation(RemovePassword);
            } else {
                removeOperation(CopyPublicLink);
            }
        } else {
            // Several links keep only CancelShare and, if none of them has shareType 2, Download.
            removeOperation(CopyPasswordLink);
            removeOperation(CopyPublicLink);
            removeOperation(RemovePassword);
        }
        if (anyReadOnlyLink(selection))
            removeOperation(Download);
        return m_operations;
    }
    // No resetOperations on this path: the list is built up from nothing and can hold Download at
    // most, which a scope link of shareType 2 takes away.
    m_operations.clear();
    ShareLinkNode scope;
    const bool readOnly
        = m_lookups.shareLink && m_lookups.shareLink(scopeId, scope) && scope.record.shareType == 2;
    if (!readOnly)
        m_operations.append(entry(Download, false));
    return m_operations;
}
