/*
 * Builds the nested frame of a Gantt chart and supplies two fixed style sheets for tree views.
 * buildForm puts a padded area into the caller's widget, the KGantt view into that area, and hands
 * the view back; the widgets it makes are children of the chart and die with it. The tree sheets
 * are plain constants that share no state with the form.
 */
#include "ganttstyle.h"

#include <KGantt/KGanttView>

#include <QVBoxLayout>
#include <QWidget>

namespace ganttstyle {

KGantt::View *buildForm(QWidget *chart, const QString &name, const QString &background)
{
    // An object name the chart already has is kept, so selectors and lookups by that name go on
    // working; the window title is replaced either way.
    if (chart->objectName().isEmpty())
        chart->setObjectName(name);
    chart->setWindowTitle(name);
    chart->resize(684, 355);
    chart->setStyleSheet(QStringLiteral(
        "QWidget#widget_gantt{background:%1;}"
        "QScrollBar:vertical{width:10px;background:transparent;}"
        "QScrollBar:horizontal{height:10px;background:transparent;}"
        "QScrollBar::handle{background:#d4d6dc;border:2px solid transparent;border-radius:5px;}"
        "QScrollBar::add-line,QScrollBar::sub-line{background:transparent;border:none;}"
        "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}"
        // Where the two bars meet, the chart's grey as under the bars, not
        // the style's framed box.
        "QAbstractScrollArea::corner{background:transparent;border:none;}")
                             .arg(background));
    // A layout built on the chart installs itself, so the chart must come without one.
    auto *layout = new QVBoxLayout(chart);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *area = new QWidget(chart);
    area->setObjectName(QStringLiteral("widget_gantt"));
    // Lets the #widget_gantt rule above paint this area with the caller's colour.
    area->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(area);
    auto *inner = new QVBoxLayout(area);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    // No right margin: the view, with its vertical scroll bar, reaches the chart's right edge.
    inner->setContentsMargins(20, 20, 0, 10);
    inner->setSpacing(0);
    auto *view = new KGantt::View(area);
    view->setObjectName(QStringLiteral("ganttView"));
    inner->addWidget(view);
    return view;
}

QString planTreeStyle()
{
    return QStringLiteral(
        "QHeaderView{color: rgb(255, 255, 255);font: 14px \"微软雅黑\";}QHeaderView::section {padding: "
        "4px;height:24px;border: 0px solid #567dbc;border-left:0px;border-right:0px;background-color: "
        "#9099a2;}QTreeView::item:hover {background-color: rgb(255, 255, 255);}QTreeView::item:selected "
        "{background-color: rgb(255, 255, 255);}QTreeView {border:1px solid rgba(144, 153, 162, 0); "
        "border-radius: 3px;}; ");
}

QString projectTreeStyle()
{
    // White header text on white sections hides the titles, while the header keeps its height
    // above the rows.
    return QStringLiteral(
        "QHeaderView{color: rgb(255, 255, 255);font: 14px \"微软雅黑\";}QHeaderView::section {padding: "
        "4px;height:24px;border: 0px;background-color: #ffffff;}QTreeView::item:hover {background-color: "
        "rgb(255, 255, 255);}QTreeView::item:selected {background-color: rgb(255, 255, 255);}QTreeView "
        "{border:0px;}");
}

} // namespace ganttstyle
