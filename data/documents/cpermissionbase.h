// File-operation permissions: which operation buttons a document list offers
// for the documents selected in it. CPermissionBase holds the current list of
// one list kind and the tests its rules share; the twelve kinds (one subclass
// each, cpermissionrules.h) rebuild the full list and remove what the
// selection or the scope forbids. CPermissionManager holds one per kind.
//
// The rules read documents, projects, companies, received and sent files and
// share links through PermissionLookups, which by default ask the document
// hub and the managers; tests install their own.
//
// GUI thread only; nothing is locked (the hub's lookups guard themselves).
#pragma once

#include <core/records/documentrecords.h>
#include <core/records/messagerecords.h>
#include <core/records/taskbo.h>

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// One operation a list offers: its id (0-26, 25 a separator), the shared
// file-menu text of the id and the button's icons (empty when none).
struct FileOperationEntry
{
    int id = 0;
    QString text;
    QString normalIcon;
    QString hoverIcon;

    bool operator==(const FileOperationEntry &other) const
    {
        return id == other.id && text == other.text && normalIcon == other.normalIcon
            && hoverIcon == other.hoverIcon;
    }
    bool operator!=(const FileOperationEntry &other) const { return !(*this == other); }
};

// Where the rules find what they read. Each function answers true and fills
// `out` when it holds the record; an empty function holds nothing.
struct PermissionLookups
{
    std::function<bool(qint64 id, DocumentRecord &out)> document;
    std::function<bool(qint64 projectId, TaskBo &out)> project;
    std::function<bool(qint64 companyId, TaskBo &out)> company;
    // (folder id or 0, entry id): the file assistant's received or sent entry.
    std::function<bool(qint64 a, qint64 b, ReceivedFileRecord &out)> receivedOrSent;
    std::function<bool(qint64 linkId, ShareLinkNode &out)> shareLink;
    std::function<bool(qint64 personId)> isCurrentUser;

    // Lookups over the document hub, the projects, companies and users
    // managers, the sent-and-received model and the share centre.
    static PermissionLookups standard();
};

namespace fileop {
enum Id {
    Download = 0,
    Delete = 1,
    Rename = 2,
    Edit = 3,
    Version = 4,
    Share = 5,
    SendToParent = 6,
    Merge = 7,
    Move = 8,
    Lock = 9,
    Audit = 10,
    CopyTo = 11,
    Send = 12,
    CopyTo2 = 13,
    Permission = 14,
    CopyPasswordLink = 15,
    CopyPublicLink = 16,
    RemovePassword = 17,
    CancelShare = 18,
    Preview = 19,
    Open = 20,
    SaveToDrive = 21,
    Reject = 22,
    Revoke = 23,
    Compare = 24,
    Separator = 25,
    DeleteForever = 26,
};
// The entry of an id with its caption; `icons` adds the icons of 0, 5, 11 and 12.
FileOperationEntry entry(int id, bool icons);
// The file-type codes whose documents can be previewed.
bool isMarkedDocumentId(int fileType);
} // namespace fileop

class CPermissionBase : public QObject
{
    Q_OBJECT
public:
    explicit CPermissionBase(QObject *parent = nullptr);

    virtual QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId);
    virtual void resetOperations();

    void removeOperation(int id);
    bool canEdit(const QList<qint64> &selection) const;
    bool noneAuditedOrLocked(const QList<qint64> &selection) const;
    bool hasVersions(const QList<qint64> &selection) const;
    void compactSeparators();

    const QList<FileOperationEntry> &operations() const { return m_operations; }
    void setLookups(const PermissionLookups &lookups) { m_lookups = lookups; }

protected:
    // The record of a selected id; an id nobody holds reads as a new record.
    DocumentRecord documentOf(qint64 id) const;
    void setOperations(const QList<int> &ids, bool icons);

    QList<FileOperationEntry> m_operations;
    PermissionLookups m_lookups;
};
