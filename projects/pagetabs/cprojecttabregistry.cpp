/*
 * Keeps the factories and actions that libraries register for the project page, and the pointer to
 * the live page. Registering an entry again replaces the earlier one, and the getters return
 * copies, so a caller's copy is unaffected by later registrations.
 */
#include <projects/pagetabs/cprojecttabregistry.h>

#include <QMap>

namespace {

// Built on first use: registrations run during static initialisation.
QMap<int, CProjectTabRegistry::TabFactory> &tabFactories()
{
    static QMap<int, CProjectTabRegistry::TabFactory> factories;
    return factories;
}

// Kept apart from the tab table because both use small ints as keys: SettingButton and DocTab are
// both 0.
QMap<int, CProjectTabRegistry::HeaderAction> &headerActions()
{
    static QMap<int, CProjectTabRegistry::HeaderAction> actions;
    return actions;
}

CProjectTabRegistry::EmptyPageFactory &emptyPage()
{
    static CProjectTabRegistry::EmptyPageFactory factory;
    return factory;
}

IProjectPageHost *g_host = nullptr;

} // namespace

void CProjectTabRegistry::registerTabPage(int tab, TabFactory factory)
{
    if (factory)
        tabFactories().insert(tab, std::move(factory));
    else
        tabFactories().remove(tab);
}

CProjectTabRegistry::TabFactory CProjectTabRegistry::tabFactory(int tab)
{
    // value() yields an empty function for an unknown tab and adds no entry; callers must test it
    // before calling.
    return tabFactories().value(tab);
}

void CProjectTabRegistry::registerHeaderAction(HeaderButton button, HeaderAction action)
{
    if (action)
        headerActions().insert(button, std::move(action));
    else
        headerActions().remove(button);
}

CProjectTabRegistry::HeaderAction CProjectTabRegistry::headerAction(HeaderButton button)
{
    return headerActions().value(button);
}

void CProjectTabRegistry::registerEmptyPage(EmptyPageFactory factory)
{
    emptyPage() = std::move(factory);
}

CProjectTabRegistry::EmptyPageFactory CProjectTabRegistry::emptyPageFactory()
{
    return emptyPage();
}

IProjectPageHost *CProjectTabRegistry::host()
{
    return g_host;
}

void CProjectTabRegistry::setHost(IProjectPageHost *host)
{
    // Not owned: nothing here notices when the page is destroyed, so the page must pass null then.
    g_host = host;
}
