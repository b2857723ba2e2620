// The stack pages of the main window's "应用" page (CYingyongPageWidget)
// that other libraries provide: the file templates page comes from the
// documents side, which fills its slot at static initialisation with one
// line in the page's .cpp:
//
//   ORV_APPS_PAGE(CYingyongPageRegistry::kFileTemplatesPage, CTemplateDocPage);
//
// (the class takes its parent widget; its library is linked as the main
// pages are, orv_link_main_pages). The apps page asks the registry as it is
// made; a slot nobody filled shows the empty state. The apps library links
// this contract library, and so does the library that registers; neither
// links the other.
//
// GUI thread (and static initialisation) only; no lock.
#pragma once

#include <QWidget>

#include <functional>

class CYingyongPageRegistry
{
public:
    // The stack pages of the apps page, in stack order.
    static constexpr int kTemplatesPage = 0;
    static constexpr int kFileTemplatesPage = 1;
    static constexpr int kMailPage = 2;

    using PageFactory = std::function<QWidget *(QWidget *parent)>;

    // Fills the stack page `index` of every apps page made later. False
    // (nothing changed) for an index the page builds itself, an empty
    // factory or an index already filled.
    static bool registerStackPage(int index, PageFactory factory);
    template <class Page>
    static bool registerStackPage(int index)
    {
        return registerStackPage(index, [](QWidget *parent) -> QWidget * { return new Page(parent); });
    }
    // Empties a registered index again (tests).
    static void unregisterStackPage(int index);

    // A new page of the index with the given parent; null when nobody filled it.
    static QWidget *createStackPage(int index, QWidget *parent);
};

#define ORV_APPS_PAGE_JOIN2(a, b) a##b
#define ORV_APPS_PAGE_JOIN(a, b) ORV_APPS_PAGE_JOIN2(a, b)
#define ORV_APPS_PAGE(index, PageClass)                                                                      \
    static const bool ORV_APPS_PAGE_JOIN(orvAppsPageRegistered_, __LINE__)                                   \
        = CYingyongPageRegistry::registerStackPage<PageClass>(index)
