// CYingyongPageWidget: the main window's "应用" page. A navigation panel on
// the left (heading, description and the entry tree) chooses one of three
// pages on the right: project templates, file templates and mail notices;
// a narrow strip between them hides and shows the panel. The page tells a
// page of the stack through IYingyongPage that it is being shown. The file
// templates page comes from the documents side, which fills its slot in the
// stack pages' registry (apps/stackpages/cyingyongpageregistry.h); a slot
// nobody filled shows the empty state. GUI thread only.
#pragma once

#include <app/mainpages/imainpage.h>

#include <QWidget>

class CStateButton;
class CYingyongTreeWidget;
class QStackedWidget;

class CYingyongPageWidget : public QWidget, public IMainPage
{
    Q_OBJECT
public:
    explicit CYingyongPageWidget(QWidget *parent = nullptr);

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
