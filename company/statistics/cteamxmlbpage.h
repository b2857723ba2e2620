// The "甘特图" tab of the project statistics page: the company's Gantt chart
// over the whole page. The chart comes from the Gantt library, which
// registers it in the workspace's chart slot when the program starts
// (teamcharts::setProjectsGantt; this library does not link it); until then
// the tab shows the empty state. The tab rescopes the chart
// only when the company changes and reloads it on every activation.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <company/teampages/teamcharts.h>

#include <QWidget>

class CTeamXMLBPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamXMLBPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    // The chart (object name "tGantt"), null while none is registered.
    QWidget *chart() const { return m_chart; }

private:
    teamcharts::Chart m_hooks;
    QWidget *m_chart = nullptr;
};
