// The pages of the apps page's stack that other libraries build: a page's
// own library fills the entry of its stack index with one line in the
// page's .cpp,
//
//   ORV_YINGYONG_PAGE(CYingyongPageWidget::kFileTemplatesPage, CTemplateDocPage);
//
// and the apps page builds the registered page for that index (an index
// nobody filled shows the empty state). The registration is a static
// object: the library that holds it is linked whole into the program
// (orv_link_main_pages in its CMakeLists). GUI thread (and static
// initialisation) only; no lock.
#pragma once

#include <QWidget>

#include <functional>
#include <type_traits>

namespace yingyongpages {

using Factory = std::function<QWidget *()>;

// False (nothing changed) for an empty factory or an index that is taken.
bool registerPage(int index, Factory factory);
template <class Page>
bool registerPage(int index)
{
    static_assert(std::is_base_of_v<QWidget, Page>, "an apps page is a QWidget");
    return registerPage(index, []() -> QWidget * { return new Page; });
}
// A new page of the index, made without parent; null when none registered.
QWidget *createPage(int index);

} // namespace yingyongpages

#define ORV_YINGYONG_PAGE_JOIN2(a, b) a##b
#define ORV_YINGYONG_PAGE_JOIN(a, b) ORV_YINGYONG_PAGE_JOIN2(a, b)
#define ORV_YINGYONG_PAGE(index, PageClass)                                                                  \
    static const bool ORV_YINGYONG_PAGE_JOIN(orvYingyongPageRegistered_, __LINE__)                           \
        = yingyongpages::registerPage<PageClass>(index)
