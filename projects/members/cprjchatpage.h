// CPrjChatPage: the chat tab of the project page. The project's team chat
// is a window of the chat side, not a Qt child: the tab gives it a native
// parent, keeps it over the tab's area (1 px in, 5 px smaller), shows it
// while the tab is the active tab and hides it otherwise. All of it goes
// through the bridge, which keeps one current chat window per process.
//
// The window is placed again once the layout has settled: a queued call
// after the tab is shown or resized and after a project is opened, and the
// main window asks the current frame (g_currentMoveWidget) on every move.
// A project that is not cached or has no chat team opens nothing; the tab
// then shows its empty picture.
//
// GUI thread only.
#pragma once

#include <app/mainpages/imovewidget.h>
#include <widgets/containers/itabwidget.h>

#include <QRect>
#include <QWidget>

class CPrjChatPage : public QWidget, public ITabWidget, public IMoveWidget
{
    Q_OBJECT
public:
    explicit CPrjChatPage(QWidget *parent = nullptr);
    ~CPrjChatPage() override;

    void setProjectId(qint64 projectId) override;
    void setTabActive(bool active) override;
    void moveSessionWindow() override;

    qint64 projectId() const { return m_projectId; }
    // The screen rectangle the chat window is given.
    QRect sessionWindowRect() const;
    // Whether a chat window was opened for the last project.
    bool hasChat() const { return m_opened; }

public slots:
    void onResponseCloseFlowWindow();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void scheduleMove();

    qint64 m_projectId = 0;
    bool m_opened = false;
    bool m_movePending = false;
    QWidget *m_area;
    QWidget *m_empty;
};
