// CYingyongPageWidget: the main window's "应用" page. A navigation panel on
// the left (heading, description and the entry tree) chooses one of three
// pages on the right: project templates, file templates and mail notices;
// a narrow strip between them hides and shows the panel. The page tells a
// page of the stack through IYingyongPage that it is being shown. The file
// templates page comes from the documents side, which registers it here at
// static initialisation:
//
//   ORV_APPS_PAGE(CYingyongPageWidget::kFileTemplatesPage, CTemplateDocPage);
//
// (the class takes its parent widget; its library is linked as the main
// pages are, orv_link_main_pages). A slot nobody filled shows the empty
// state. GUI thread (and static initialisation) only.
#pragma once

#include <app/mainwindow/imainpage.h>

#include <QWidget>

#include <functional>

class CStateButton;
class CYingyongTreeWidget;
class QStackedWidget;

class CYingyongPageWidget : public QWidget, public IMainPage
{
    Q_OBJECT
public:
    static constexpr int kTemplatesPage = 0;
    static constexpr int kFileTemplatesPage = 1;
    static constexpr int kMailPage = 2;

    using PageFactory = std::function<QWidget *(QWidget *parent)>;

    explicit CYingyongPageWidget(QWidget *parent = nullptr);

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

    // Sub id: the stack page to show (-1 keeps the page shown); object id:
    // a document the file templates page locates.
    void navigate(NavigateParam &param) override;

    QStackedWidget *stack() const { return m_stack; }
    CYingyongTreeWidget *tree() const { return m_tree; }
    QWidget *navigationPanel() const { return m_nav; }
    CStateButton *stretchButton() const { return m_stretch; }

public slots:
    void onItemClicked(int pageIndex, int subIndex);
    void onStretchClicked();

private:
    void showStackPage(int pageIndex, int subIndex);

    QWidget *m_nav = nullptr;
    CYingyongTreeWidget *m_tree = nullptr;
    CStateButton *m_stretch = nullptr;
    QStackedWidget *m_stack = nullptr;
};

#define ORV_APPS_PAGE_JOIN2(a, b) a##b
#define ORV_APPS_PAGE_JOIN(a, b) ORV_APPS_PAGE_JOIN2(a, b)
#define ORV_APPS_PAGE(index, PageClass)                                                                      \
    static const bool ORV_APPS_PAGE_JOIN(orvAppsPageRegistered_, __LINE__)                                   \
        = CYingyongPageWidget::registerStackPage<PageClass>(index)
