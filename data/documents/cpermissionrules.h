// The permission rules of the twelve document lists: each class rebuilds the
// full ordered list of its kind and removes what the selection or the scope
// forbids (see CPermissionBase). GUI thread only.
#pragma once

#include <data/documents/cpermissionbase.h>

// Project documents (kind 0, scope: the project id).
class CProjectPermission : public CPermissionBase
{
    Q_OBJECT
public:
    using CPermissionBase::CPermissionBase;
    QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId) override;
    void resetOperations() override;

    // The user administers the project (company) of the scope, or owns every
    // selected document; false when the scope is not cached.
    bool isAdminOrOwner(const QList<qint64> &selection, qint64 scopeId) const;
    bool noFolderSelected(const QList<qint64> &selection) const;
    // Empties the list when a selected file (not a folder) is view-only.
    void clearIfViewOnly(const QList<qint64> &selection);

protected:
    virtual bool scopeRecord(qint64 scopeId, TaskBo &out) const;
};

// Company documents (kind 11, scope: the company id): the project rules over
// the companies manager.
class CTeamPermission : public CProjectPermission
{
    Q_OBJECT
public:
    using CProjectPermission::CProjectPermission;

protected:
    bool scopeRecord(qint64 scopeId, TaskBo &out) const override;
};

// My cloud drive (kind 1).
class CMyPermission : public CPermissionBase
{
    Q_OBJECT
public:
    using CPermissionBase::CPermissionBase;
    QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId) override;
    void resetOperations() override;
};

// Shared documents (kind 2).
class CSharePermission : public CPermissionBase
{
    Q_OBJECT
public:
    using CPermissionBase::CPermissionBase;
    QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId) override;
    void resetOperations() override;
};

// Document templates (kind 3).
class CTemplatePermission : public CPermissionBase
{
    Q_OBJECT
public:
    using CPermissionBase::CPermissionBase;
    QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId) override;
    void resetOperations() override;
};

// Merge records (kind 6): never any operation.
class CCombineAreaPermission : public CPermissionBase
{
    Q_OBJECT
public:
    using CPermissionBase::CPermissionBase;
    QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId) override;
    void resetOperations() override;
};

// Recycle bin of my cloud drive (kind 12).
class CRecycleBinYpPermission : public CPermissionBase
{
    Q_OBJECT
public:
    using CPermissionBase::CPermissionBase;
    QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId) override;
    void resetOperations() override;
};

// Recycle bin of a project (kind 13, scope: the project id).
class CRecycleBinXmPermission : public CProjectPermission
{
    Q_OBJECT
public:
    using CProjectPermission::CProjectPermission;
    QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId) override;
    void resetOperations() override;
};

// Recycle bin of a company (kind 14, scope: the company id).
class CRecycleBinGsPermission : public CRecycleBinXmPermission
{
    Q_OBJECT
public:
    using CRecycleBinXmPermission::CRecycleBinXmPermission;

protected:
    bool scopeRecord(qint64 scopeId, TaskBo &out) const override;
};

// Received files (kind 8; scope 0 or 1 at the top level, else the folder id).
class CRecivedPermission : public CPermissionBase
{
    Q_OBJECT
public:
    using CPermissionBase::CPermissionBase;
    QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId) override;
    void resetOperations() override;

protected:
    bool lookup(qint64 scopeId, qint64 id, ReceivedFileRecord &out) const;
    // The steps after the list was rebuilt; `sent` selects the sent list's rules.
    void applyRules(const QList<qint64> &selection, qint64 scopeId, bool sent);
};

// Sent files (kind 9).
class CSendPermission : public CRecivedPermission
{
    Q_OBJECT
public:
    using CRecivedPermission::CRecivedPermission;
    QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId) override;
    void resetOperations() override;
};

// Share links (kind 10; scope: the link whose folder is browsed).
class CShareLinkPermission : public CPermissionBase
{
    Q_OBJECT
public:
    using CPermissionBase::CPermissionBase;
    QList<FileOperationEntry> allowedOperations(const QList<qint64> &selection, qint64 scopeId) override;
    void resetOperations() override;

    bool anyReadOnlyLink(const QList<qint64> &selection) const;
};
