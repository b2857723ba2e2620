#include "cnavigatemanager.h"

#include <core/processobjects.h>

CNavigateManager *CNavigateManager::instance()
{
    static processobjects::Owned<CNavigateManager> manager(
        "CNavigateManager", [] { return new CNavigateManager; }, &CNavigateManager::clear);
    return manager.get();
}

CNavigateManager::CNavigateManager(QObject *parent)
    : QObject(parent)
{
}

void CNavigateManager::push(const NavigateEntry &entry)
{
    if (!m_history.isEmpty() && m_history.first().kind == entry.kind)
        m_history.removeFirst();
    m_history.prepend(entry);
}

void CNavigateManager::clear()
{
    m_history.clear();
}

QList<NavigateEntry> &CNavigateManager::history()
{
    return m_history;
}
