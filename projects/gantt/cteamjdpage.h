// CTeamJDPage: the progress page of the company workspace: the company's task
// groups and tasks as a project Gantt (owner kind 40010001) in a scroll
// area. It forwards the workspace's calls to the chart.
#pragma once

#include <company/teampages/iteampage.h>

#include <QWidget>

class CGantt;

class CTeamJDPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamJDPage(QWidget *parent = nullptr);

    void activate() override;
    void setTeamId(qint64 id) override;

    CGantt *chart() const { return m_gantt; }

private:
    CGantt *m_gantt = nullptr;
};
