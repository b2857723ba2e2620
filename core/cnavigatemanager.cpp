#include "cnavigatemanager.h"

CNavigateManager *CNavigateManager::instance()
{
    static CNavigateManager *manager = new CNavigateManager;
    return manager;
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
