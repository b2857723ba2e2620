// The page frame inside the main window: the navigation bar on the left, the
// page area on the right and, laid over the top of both, the window's title
// bar, which the frame keeps as wide as itself.
#pragma once

#include <QPointer>
#include <QWidget>

class CNavigateBarWidget;
class QBoxLayout;

class CMainPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNavigateBarWidth = 168;
    static constexpr int kTitleBarHeight = 70;
    // The page area starts this far below the frame's top.
    static constexpr int kPageTop = 64;
    static constexpr int kMinimumWidth = 1200;
    static constexpr int kMinimumHeight = 500;

    explicit CMainPage(QWidget *parent = nullptr);

    CNavigateBarWidget *navigateBar() const { return m_navigateBar; }
    // The layout that receives the pages (insert at an index, remove).
    QBoxLayout *pageLayout() const { return m_pageLayout; }
    QWidget *pageArea() const { return m_pageArea; }

    void setTitleBar(QWidget *titleBar);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CNavigateBarWidget *m_navigateBar;
    QWidget *m_pageArea;
    QBoxLayout *m_pageLayout;
    QPointer<QWidget> m_titleBar;
};
