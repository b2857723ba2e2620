// The project page's tasks tab: the task tree (groups and the task table)
// and the task board, one at a time in a stacked widget; the switch each
// view carries flips between them. The tree shows first; the user's last
// choice stays for the life of the project page.
//
// CProjectRwStoryMapPage is the thin frame of the board: it hands the
// project to the board, forwards its switch and passes the tab calls on.
//
// GUI thread only.
#pragma once

#include <projects/pagetabs/cprojecttabregistry.h>
#include <widgets/containers/itabwidget.h>

#include <QWidget>

class CProjectRwTreePage;
class CTaskDragWidget;
class QStackedWidget;

class CProjectRwStoryMapPage : public QWidget, public ITabWidget
{
    Q_OBJECT
public:
    explicit CProjectRwStoryMapPage(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId) override;
    void setTabActive(bool active) override;
    void showTabGuide(bool show) override;
    void setProject(qint64 projectId, int resourceType);
    CTaskDragWidget *board() const { return m_board; }

signals:
    void signal_switch_clicked();

private:
    CTaskDragWidget *m_board;
};

class CProjectRwPage : public QWidget, public ITabWidget, public IProjectTaskTab
{
    Q_OBJECT
public:
    explicit CProjectRwPage(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId) override;
    void setProject(qint64 projectId, int resourceType) override;
    qint64 projectId() const override { return m_projectId; }
    // After the project page's own guide: the board's plan guide when the
    // user has not seen it, else the board's card guides.
    void handOverGuide() override;

    QStackedWidget *views() const { return m_stack; }
    CProjectRwTreePage *treePage() const { return m_tree; }
    CProjectRwStoryMapPage *storyMapPage() const { return m_storyMap; }

public slots:
    void onTreeSwitchClicked();
    void onStoryMapSwitchClicked();

private:
    void flip();

    qint64 m_projectId = 0;
    QStackedWidget *m_stack;
    CProjectRwTreePage *m_tree;
    CProjectRwStoryMapPage *m_storyMap;
};
