// CTGantt: the Gantt chart of all projects of one company, one bar per
// project from the departments manager's cache of company projects (filled
// by the findTeamTaskSchedule request that other pages send), newest first,
// with a bar of state buttons that narrows the list. Every answer to that
// request marks the chart dirty; the next paint reloads it once.
#pragma once

#include <projects/gantt/cganttbase.h>

class CProStatisticsNav;

class CTGantt : public CGanttBase
{
    Q_OBJECT
public:
    explicit CTGantt(QWidget *parent = nullptr);
    ~CTGantt() override;

    void setScope(qint64 companyId);
    void reloadData();

    QStandardItemModel *filteredModel() { return &m_filtered; }
    CProStatisticsNav *stateBar() const { return m_stateBar; }
    // The model the chart shows now.
    QAbstractItemModel *shownModel() const;
    int reloadCount() const { return m_reloadCount; }

public slots:
    void onAllProject(int type);
    void onResponseGetTdxmList(qlonglong companyId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showState(int type);

    QStandardItemModel m_filtered;
    CProStatisticsNav *m_stateBar = nullptr;
    bool m_dirty = false;
    int m_state = 0; // the state bar's last choice
    int m_reloadCount = 0;
};
