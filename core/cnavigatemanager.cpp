/*
 * Holds two independent pieces of shared state, the history list and one request callback; the
 * builders at the end only fill in a request, which takes effect once passed to `to`.
 */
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
    // Only the front is compared, so kinds 1, 2 become 1, 2, 1 after pushing 1.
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
    // This is the live list: edits through it bypass the check in push.
    return m_history;
}

namespace navigate {

namespace {
    Target &target()
    {
        // Built on first use, so it exists however early setTarget is called.
        static Target current;
        return current;
    }
} // namespace

void setTarget(Target value)
{
    target() = std::move(value);
}

void to(const NavigateParam &param)
{
    // Calling an empty std::function would throw.
    if (target())
        target()(param);
}

NavigateParam chatWith(qint64 personId)
{
    NavigateParam param;
    param.navId = NavigateParam::kChat;
    param.subId = 0;
    param.objectId = personId;
    param.payload[0] = 1;
    return param;
}

NavigateParam openProject(qint64 projectId)
{
    NavigateParam param;
    param.navId = NavigateParam::kProjects;
    // subId stays -1, which names no tab.
    param.objectId = projectId;
    param.payload[0] = 1;
    return param;
}

NavigateParam companyWorkspace(qint64 companyId)
{
    NavigateParam param;
    param.navId = NavigateParam::kCompany;
    param.subId = 12;
    param.objectId = companyId;
    param.payload[0] = 1;
    return param;
}

} // namespace navigate
