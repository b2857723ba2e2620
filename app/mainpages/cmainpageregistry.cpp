/*
 * Maps navigation ids to slots of one shared table and builds pages from it. Registering and
 * unregistering take a navigation id and go through slotForNavId, while hasPage and createPage
 * take the slot number itself. The table holds factories, not widgets, so each successful
 * createPage call builds a new page and keeping it is up to the caller.
 */
#include <app/mainpages/cmainpageregistry.h>

#include <app/mainpages/cemptymainpage.h>

#include <QDebug>

#include <array>

namespace {

std::array<CMainPageRegistry::Factory, CMainPageRegistry::kSlotCount> &factories()
{
    // Built on first use: registrations run during static initialisation.
    static std::array<CMainPageRegistry::Factory, CMainPageRegistry::kSlotCount> table;
    return table;
}

} // namespace

int CMainPageRegistry::slotForNavId(int navId)
{
    switch (navId) {
    case NavigateParam::kProjects:
        return 0;
    case NavigateParam::kCloudDrive:
        return 1;
    // Both ids lead to slot 2: once one has a page, registering the other is refused as taken, and
    // unregistering either empties the slot for both.
    case NavigateParam::kContacts:
    case NavigateParam::kChat:
        return 2;
    case NavigateParam::kCompany:
        return 3;
    case NavigateParam::kMessages:
        return 4;
    case NavigateParam::kHome:
        return 5;
    case NavigateParam::kApps:
        return 6;
    case NavigateParam::kShop:
        return 7;
    case NavigateParam::kBackOffice:
        return 8;
    default:
        return -1;
    }
}

bool CMainPageRegistry::registerPage(int navId, Factory factory)
{
    const int slot = slotForNavId(navId);
    if (slot < 0 || !factory) {
        qWarning("main page for navigation id %d refused: no such page slot", navId);
        return false;
    }
    if (factories()[slot]) {
        qWarning("main page for navigation id %d refused: slot %d is taken", navId, slot);
        return false;
    }
    factories()[slot] = std::move(factory);
    return true;
}

void CMainPageRegistry::unregisterPage(int navId)
{
    const int slot = slotForNavId(navId);
    if (slot >= 0)
        factories()[slot] = nullptr;
}

bool CMainPageRegistry::hasPage(int slot)
{
    // The range test must come first, because operator[] of std::array checks nothing; it also
    // lets callers pass the -1 of slotForNavId.
    return slot >= 0 && slot < kSlotCount && factories()[slot];
}

QWidget *CMainPageRegistry::createPage(int slot, QWidget *parent)
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    // A slot never filled, or emptied by unregisterPage, holds an empty std::function, which tests
    // false and leads to the empty page.
    if (const Factory &factory = factories()[slot])
        return factory(parent);
    return new CEmptyMainPage(parent);
}
