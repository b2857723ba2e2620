// Which page the main window shows for a navigation id.
//
// The page table is fixed: nine slots, each page created on first use and
// kept by the main window. Navigation ids 2 and 12 share the contacts slot;
// ids without a slot (1, 4, 6, 8, 9, 11) have no page and their requests are
// dropped. Each page's own library fills its slot with one line in its .cpp:
//
//   ORV_MAIN_PAGE(NavigateParam::kCloudDrive, CYunpanPageWidget);
//
// The class derives from QWidget and IMainPage and takes its parent widget.
// A slot that nobody filled shows the empty state (CEmptyMainPage, "暂无数据噢").
// The registration is a static object, which the linker drops from a static
// library that nothing else references: the page library's CMakeLists links
// it whole into the program with orv_link_main_pages(<target>) (app/CMakeLists.txt).
//
// GUI thread (and static initialisation) only; no lock.
#pragma once

#include <app/mainpages/imainpage.h>

#include <QWidget>

#include <functional>
#include <type_traits>

class CMainPageRegistry
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    static constexpr int kSlotCount = 9;

    // The slot of a navigation id (the page table), -1 for an id without a page.
    static int slotForNavId(int navId);

    // Fills the slot of navId. False (nothing changed) for an id without a
    // slot, an empty factory or a slot that is already filled.
    static bool registerPage(int navId, Factory factory);
    template <class Page>
    static bool registerPage(int navId)
    {
        static_assert(std::is_base_of_v<QWidget, Page> && std::is_base_of_v<IMainPage, Page>,
            "a main-window page is a QWidget and an IMainPage");
        return registerPage(navId, [](QWidget *parent) -> QWidget * { return new Page(parent); });
    }
    // Empties the slot of navId again (tests).
    static void unregisterPage(int navId);

    static bool hasPage(int slot);

    // A new page for the slot: the registered one, else the empty state.
    // Null for a slot outside the table.
    static QWidget *createPage(int slot, QWidget *parent);
};

#define ORV_MAIN_PAGE_JOIN2(a, b) a##b
#define ORV_MAIN_PAGE_JOIN(a, b) ORV_MAIN_PAGE_JOIN2(a, b)
#define ORV_MAIN_PAGE(navId, PageClass)                                                                      \
    static const bool ORV_MAIN_PAGE_JOIN(orvMainPageRegistered_, __LINE__)                                   \
        = CMainPageRegistry::registerPage<PageClass>(navId)
