// Helpers of the Gantt tests: a bare chart over the base view, the graphics
// item of a row's bar, and synthetic mouse events on the chart's viewport
// (events carry their buttons, as a real drag does).
#pragma once

#include <core/formathelpers.h>
#include <projects/gantt/cganttbase.h>
#include <projects/gantt/ganttmodel.h>

#include <KGantt/KGanttGraphicsItem>
#include <KGantt/KGanttGraphicsView>
#include <KGantt/KGanttView>

#include <QApplication>
#include <QGraphicsScene>
#include <QMouseEvent>

namespace gantttest {

// The base view with a plain left tree: what every chart shares.
class BareChart : public CGanttBase
{
public:
    BareChart()
    {
        auto *chartView = new KGantt::View(this);
        chartView->setObjectName(QStringLiteral("ganttView"));
        attachView(chartView, QString());
        resize(900, 400);
        chartView->resize(900, 400);
    }
};

// Appends a top-level task row [item, type, start, end, completion]. The
// record's days are kept as the service keeps a picked day: its midnight at
// UTC+8, whatever this machine's zone.
inline QStandardItem *addRow(QStandardItemModel *model, qint64 id, const QDate &start, const QDate &end,
    bool goInto, int type = KGantt::TypeTask)
{
    ScheduleSummaryBo group;
    group.summaryBean.id = id;
    group.summaryBean.title = QStringLiteral("任务组%1").arg(id);
    group.summaryBean.startDate = serviceDayStart(start);
    group.summaryBean.endDate = serviceDayStart(end);
    QList<QStandardItem *> row = gantt::makeGroupRow(group);
    row.at(0)->setData(goInto, gantt::GoIntoRole);
    row.at(1)->setData(type, Qt::DisplayRole);
    gantt::setRowMovable(row, goInto);
    model->appendRow(row);
    return row.first();
}

inline KGantt::GraphicsItem *barOf(KGantt::View *view, qint64 id)
{
    for (QGraphicsItem *item : view->graphicsView()->scene()->items()) {
        auto *bar = dynamic_cast<KGantt::GraphicsItem *>(item);
        if (bar && bar->index().data(gantt::IdRole).toLongLong() == id)
            return bar;
    }
    return nullptr;
}

// Viewport position of a point of a bar: fraction 0 left edge, 1 right edge.
inline QPoint barPoint(KGantt::View *view, KGantt::GraphicsItem *bar, qreal fraction)
{
    const QRectF rect = bar->mapRectToScene(bar->rect());
    const QPointF scenePoint(rect.left() + rect.width() * fraction, rect.center().y());
    return view->graphicsView()->mapFromScene(scenePoint);
}

inline void mouse(QWidget *viewport, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Press at `from`, move in steps to `to`, release there.
inline void drag(KGantt::View *view, const QPoint &from, const QPoint &to)
{
    QWidget *viewport = view->graphicsView()->viewport();
    mouse(viewport, QEvent::MouseMove, from, Qt::NoButton);
    mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    const QPoint step = (to - from) / 4;
    for (int i = 1; i <= 4; ++i)
        mouse(viewport, QEvent::MouseMove, from + step * i, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace gantttest

#include <data/projects/cprojectmanager.h>
#include <support/service/servicefixture.h>

#include <QSignalSpy>

namespace gantttest {

// Projects 801 (the test user manages it) and 802 (someone else does).
inline bool loadProjects(servicetest::ServiceFixture &service)
{
    service.answer(QStringLiteral("/tc/taskService/findTaskBos"),
        R"({"count":2,"list":[
            {"summaryBean":{"id":801,"title":"新品研发","tcategory":1,"manager":1001,"participant":[1001,2001]}},
            {"summaryBean":{"id":802,"title":"市场推广","tcategory":1,"manager":2004,"participant":[1001,2004]}}]})");
    QSignalSpy loaded(CProjectManager::instance(), &CProjectManager::signal_response_getprojects);
    CProjectManager::instance()->GetProjects(0, 0, 0, 0, 999);
    return loaded.wait();
}

inline ScheduleItemBean task(qint64 id, qint64 groupId, qint64 projectId, const QDate &start,
    const QDate &end, int status = 0, qint64 manager = 2004)
{
    ScheduleItemBean t;
    t.id = id;
    t.title = QStringLiteral("任务%1").arg(id);
    t.resourceId = groupId;
    t.taskId = projectId;
    t.startDate = serviceDayStart(start);
    t.endDate = serviceDayStart(end);
    t.status = status;
    t.manager = manager;
    return t;
}

} // namespace gantttest
