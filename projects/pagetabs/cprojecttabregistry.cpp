#include <projects/pagetabs/cprojecttabregistry.h>

#include <QMap>

namespace {

// Built on first use: registrations run during static initialisation.
QMap<int, CProjectTabRegistry::TabFactory> &tabFactories()
{
    static QMap<int, CProjectTabRegistry::TabFactory> factories;
    return factories;
}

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
    return tabFactories().value(tab);
}
