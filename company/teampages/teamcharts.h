// The charts that pages of the company workspace show but other libraries
// draw: the company's Gantt chart of the project statistics page ("甘特图",
// CTeamXMLBPage), which the Gantt library registers when the program starts
// (the company library does not link it). A host reads the chart as it is
// made; an empty Chart (no `create`) leaves the host's empty state.
//
// GUI thread (and static initialisation) only; no lock.
#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace teamcharts {

// What a host needs of a chart: making it (a child of `parent`), scoping it
// to a company, reloading its data.
struct Chart
{
    std::function<QWidget *(QWidget *parent)> create;
    std::function<void(QWidget *chart, qint64 companyId)> setScope;
    std::function<void(QWidget *chart)> reloadData;
};

// The company Gantt chart of every statistics tab made from now on.
void setProjectsGantt(const Chart &chart);
const Chart &projectsGantt();

} // namespace teamcharts
