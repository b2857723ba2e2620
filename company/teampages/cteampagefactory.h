// One table from page key to page factory for every host of the company
// workspace: the workbench's proxies ask it for the page of a work type
// (key workTypeKey(type)), hosts with inner tabs for the page of a tab (the
// page's class name, e.g. "CTeamGZDTPage"). Each page's own library fills
// its entry with one line in the page's .cpp:
//
//   ORV_TEAM_PAGE(CTeamPageFactory::workTypeKey(3), CTeamFilesWidget);
//
// A key nobody filled has no page; the hosts then show the empty state
// "暂无数据噢" (CTeamEmptyPage). The registration is a static object: the
// library that holds it is linked whole into the program
// (orv_link_main_pages in its CMakeLists).
//
// GUI thread (and static initialisation) only; no lock.
#pragma once

#include <company/teampages/iteampage.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <type_traits>

class CTeamPageFactory
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    static QString workTypeKey(int workType);

    // False (nothing changed) for an empty key or factory or a key that is taken.
    static bool registerPage(const QString &key, Factory factory);
    template <class Page>
    static bool registerPage(const QString &key)
    {
        static_assert(std::is_base_of_v<QWidget, Page> && std::is_base_of_v<ITeamPage, Page>,
            "a company workspace page is a QWidget and an ITeamPage");
        return registerPage(key, [](QWidget *parent) -> QWidget * { return new Page(parent); });
    }
    // Empties an entry again (tests).
    static void unregisterPage(const QString &key);
    static bool hasPage(const QString &key);

    // A new page of the key with the given parent; null when nobody registered one.
    static QWidget *createPage(const QString &key, QWidget *parent);
};

#define ORV_TEAM_PAGE_JOIN2(a, b) a##b
#define ORV_TEAM_PAGE_JOIN(a, b) ORV_TEAM_PAGE_JOIN2(a, b)
#define ORV_TEAM_PAGE(key, PageClass)                                                                        \
    static const bool ORV_TEAM_PAGE_JOIN(orvTeamPageRegistered_, __LINE__)                                   \
        = CTeamPageFactory::registerPage<PageClass>(key)
