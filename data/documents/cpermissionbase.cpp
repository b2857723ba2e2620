/*
 * Holds the operation list the list kinds work on and the tests their rules apply to a selection.
 * A kind fills the list with setOperations, strikes out entries with removeOperation and, where it
 * uses separators, tidies up with compactSeparators, in that order. The tests read documents
 * through m_lookups, so setLookups has to come first; until then each id reads as a new record.
 */
#include <data/documents/cpermissionbase.h>

#include <core/constants.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/crecandsenddocument.h>
#include <data/documents/csharecenter.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>

namespace fileop {

FileOperationEntry entry(int id, bool icons)
{
    FileOperationEntry e;
    e.id = id;
    // An id outside the text table gets an empty caption instead of reading past its end.
    e.text = (id >= 0 && id < int(kFileOperationTexts.size())) ? kFileOperationTexts[size_t(id)] : QString();
    if (!icons)
        return e;
    const char *name = nullptr;
    switch (id) {
    case Download:
        name = "download";
        break;
    case Share:
        name = "share";
        break;
    case CopyTo:
        name = "copy";
        break;
    case Send:
        name = "send";
        break;
    default:
        break;
    }
    if (name) {
        const QString base = QStringLiteral(":/style/blue/yunpan/yunpan__choice_icon_%1_%2.png");
        // For Download the two paths end in "download_n.png" and "download_h.png"; the resource
        // files must keep this naming.
        e.normalIcon = base.arg(QLatin1String(name), QStringLiteral("n"));
        e.hoverIcon = base.arg(QLatin1String(name), QStringLiteral("h"));
    }
    return e;
}

// Codes 1, 8 and 11, negative codes and those above 12 are not marked.
bool isMarkedDocumentId(int fileType)
{
    switch (fileType) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
        return true;
    default:
        return false;
    }
}

} // namespace fileop

// Each function asks for its manager when it is called, so building the set does not create the
// managers.
PermissionLookups PermissionLookups::standard()
{
    PermissionLookups lookups;
    lookups.document = [](qint64 id, DocumentRecord &out) {
        DocumentNode node;
        if (!CDocumentCenter::instance()->findFile(id, node, false))
            return false;
        out = node.record;
        return true;
    };
    lookups.project
        = [](qint64 id, TaskBo &out) { return CProjectManager::instance()->projectById(out, id, false); };
    lookups.company = [](qint64 id, TaskBo &out) { return CTeamManager::instance()->teamById(out, id); };
    lookups.receivedOrSent = [](qint64 a, qint64 b, ReceivedFileRecord &out) {
        return CRecAndSendDocument::instance()->findTitle(a, b, out);
    };
    lookups.shareLink
        = [](qint64 id, ShareLinkNode &out) { return CShareCenter::instance()->findShareLink(id, out); };
    lookups.isCurrentUser = [](qint64 personId) { return CUserManager::instance()->isCurrentUser(personId); };
    return lookups;
}

CPermissionBase::CPermissionBase(QObject *parent)
    : QObject(parent)
{
}

QList<FileOperationEntry> CPermissionBase::allowedOperations(const QList<qint64> &selection, qint64 scopeId)
{
    // The base applies no rule and returns the list as it stands; the kinds override this.
    Q_UNUSED(selection)
    Q_UNUSED(scopeId)
    return m_operations;
}

void CPermissionBase::resetOperations()
{
    m_operations.clear();
}

void CPermissionBase::setOperations(const QList<int> &ids, bool icons)
{
    m_operations.clear();
    for (int id : ids)
        m_operations.append(fileop::entry(id, icons && id != fileop::Separator));
}

void CPermissionBase::removeOperation(int id)
{
    // Runs backwards so that a removal does not shift entries still to be visited; every entry
    // with the id goes.
    for (int i = m_operations.size() - 1; i >= 0; --i) {
        if (m_operations.at(i).id == id)
            m_operations.removeAt(i);
    }
}

DocumentRecord CPermissionBase::documentOf(qint64 id) const
{
    DocumentRecord record;
    // A failed lookup may have written part of the record, so it is reset to a new one.
    if (m_lookups.document && !m_lookups.document(id, record))
        record = DocumentRecord();
    return record;
}

bool CPermissionBase::canEdit(const QList<qint64> &selection) const
{
    // Editing works on exactly one document, so an empty or multiple selection is refused before
    // any lookup.
    if (selection.size() != 1)
        return false;
    const int type = documentOf(selection.first()).atype;
    return type == 2 || type == 3 || type == 4 || type == 5;
}

// One audited or locked document is enough for false; an empty selection gives true.
bool CPermissionBase::noneAuditedOrLocked(const QList<qint64> &selection) const
{
    for (qint64 id : selection) {
        const DocumentRecord record = documentOf(id);
        if (record.arcStatus != 0 || record.lockPerId != 0)
            return false;
    }
    return true;
}

bool CPermissionBase::hasVersions(const QList<qint64> &selection) const
{
    if (selection.size() != 1)
        return false;
    const DocumentRecord record = documentOf(selection.first());
    // Type 0 has no versions, and version 1 has no earlier one to show: 1 gives false, 2 gives
    // true.
    return record.atype != 0 && record.version >= 2;
}

// Removes one doubled separator, then a trailing one. That is enough for lists with two
// separators, which can form only one adjacent pair: "CopyTo, Separator, Separator" loses one in
// the loop and the other at the end.
void CPermissionBase::compactSeparators()
{
    for (int i = 1; i < m_operations.size(); ++i) {
        if (m_operations.at(i).id == fileop::Separator && m_operations.at(i - 1).id == fileop::Separator) {
            m_operations.removeAt(i);
            break;
        }
    }
    if (!m_operations.isEmpty() && m_operations.last().id == fileop::Separator)
        m_operations.removeLast();
}
