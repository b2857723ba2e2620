// CPermissionManager: the registry of the document lists' permission objects,
// one per list kind (0 project, 1 my drive, 2 shared, 3 templates, 6 merge
// records, 8 received, 9 sent, 10 share links, 11 company, 12-14 recycle
// bins). The explorer list asks it which operations to offer for a selection.
//
// GUI thread only; created on first use and ended with the other
// process-wide objects, its permission objects with it.
#pragma once

#include <data/documents/cpermissionbase.h>

#include <QMap>
#include <QObject>

class CPermissionManager : public QObject
{
    Q_OBJECT
public:
    static CPermissionManager *instance();
    ~CPermissionManager() override;

    // The operations of list `kind` for the selection; empty for a kind
    // without permission object.
    QList<FileOperationEntry> allowedOperations(
        int kind, const QList<qint64> &selection, qint64 scopeId) const;
    CPermissionBase *permission(int kind) const { return m_permissions.value(kind); }

    // Where every permission object reads documents, scopes, received and
    // sent files and share links (PermissionLookups::standard by default).
    void setLookups(const PermissionLookups &lookups);
    const PermissionLookups &lookups() const { return m_lookups; }

private:
    CPermissionManager();

    QMap<int, CPermissionBase *> m_permissions;
    PermissionLookups m_lookups;
};
