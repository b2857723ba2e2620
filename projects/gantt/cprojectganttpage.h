// CProjectGanttPage: the Gantt tab ("进度") of the project page. It holds one
// CGantt; when the tab is shown it points the chart at the open project,
// asks for its plan and shows the one-time guide of the bars.
#pragma once

#include <widgets/containers/itabwidget.h>

#include <QWidget>

class CGantt;

class CProjectGanttPage : public QWidget, public ITabWidget
{
    Q_OBJECT
public:
    explicit CProjectGanttPage(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId) override;
    void setTabActive(bool active) override;

    CGantt *chart() const { return m_gantt; }

private:
    CGantt *m_gantt = nullptr;
    qint64 m_projectId = 0;
};
