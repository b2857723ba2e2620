// The frame both Gantt charts share: a grey area with thin scroll bars that
// holds the KGantt::View "ganttView", and the style sheets of the left tree.
#pragma once

#include <QString>

class QWidget;

namespace KGantt {
class View;
}

namespace ganttstyle {

// Lays out "widget_gantt" with the view in `chart` and names the chart.
KGantt::View *buildForm(QWidget *chart, const QString &name, const QString &background);
// The project plan's tree: a grey header, no hover or selection colour.
QString planTreeStyle();
// The company chart's tree: the header's text does not show.
QString projectTreeStyle();

} // namespace ganttstyle
