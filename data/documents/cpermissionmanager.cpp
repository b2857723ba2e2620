/*
 * Keeps one permission object per list kind in a map and passes each question to the object of
 * that kind. The map owns the objects, and the destructor deletes them. All of them work with the
 * same lookups, handed out by setLookups.
 */
#include <core/processobjects.h>
#include <data/documents/cpermissionmanager.h>

#include <data/documents/cpermissionrules.h>

CPermissionManager *CPermissionManager::instance()
{
    static processobjects::Owned<CPermissionManager> manager(
        "CPermissionManager", [] { return new CPermissionManager; });
    return manager.get();
}

CPermissionManager::CPermissionManager()
{
    // The keys are the kind numbers callers pass to allowedOperations; 4, 5 and 7 have no object.
    m_permissions.insert(0, new CProjectPermission);
    m_permissions.insert(1, new CMyPermission);
    m_permissions.insert(2, new CSharePermission);
    m_permissions.insert(3, new CTemplatePermission);
    m_permissions.insert(6, new CCombineAreaPermission);
    m_permissions.insert(8, new CRecivedPermission);
    m_permissions.insert(9, new CSendPermission);
    m_permissions.insert(10, new CShareLinkPermission);
    m_permissions.insert(11, new CTeamPermission);
    m_permissions.insert(12, new CRecycleBinYpPermission);
    m_permissions.insert(13, new CRecycleBinXmPermission);
    m_permissions.insert(14, new CRecycleBinGsPermission);
    // Must follow the inserts, because setLookups reaches only the objects already in the map.
    setLookups(PermissionLookups::standard());
}

CPermissionManager::~CPermissionManager()
{
    qDeleteAll(m_permissions);
}

void CPermissionManager::setLookups(const PermissionLookups &lookups)
{
    m_lookups = lookups;
    for (CPermissionBase *permission : qAsConst(m_permissions))
        permission->setLookups(lookups);
}

QList<FileOperationEntry> CPermissionManager::allowedOperations(
    int kind, const QList<qint64> &selection, qint64 scopeId) const
{
    // value() gives a null pointer for an unknown kind, which becomes an empty list below.
    CPermissionBase *permission = m_permissions.value(kind);
    return permission ? permission->allowedOperations(selection, scopeId) : QList<FileOperationEntry>();
}
