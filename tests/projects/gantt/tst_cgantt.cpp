// The project Gantt over the task manager's cache: rows in ascending ids on
// a full rebuild and a new task appended last on an update, replies of other
// projects and of a hidden chart rebuild nothing, a deleted group goes at
// once, a click scrolls a bar to 10 px from the left, every group is
// expanded after a rebuild, editors and bars only for the rows in view (a
// bar scrolled away and back, or after an answer that moved another one,
// lies where a freshly built chart puts it), the empty-chart notice, where
// a plan first opens, and the corner where the scroll bars meet.
#include "../summaryfixture.h"
#include "ganttfixture.h"

#include <core/formathelpers.h>
#include <projects/gantt/cgantt.h>
#include <projects/gantt/cgantttask.h>
#include <projects/gantt/cgantttaskitem.h>
#include <projects/gantt/ctaskglobal.h>
#include <projects/gantt/ganttrowcontroller.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/lists/treerowplaces.h>

#include <KGantt/KGanttGraphicsItem>
#include <KGantt/KGanttGraphicsView>
#include <KGantt/KGanttTreeViewRowController>
#include <KGantt/KGanttView>

#include <QGraphicsScene>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>

using namespace gantttest;

namespace {

const qint64 kProject = 801;

// A day as the service sends it: the instant (ms) of its midnight at UTC+8,
// whatever this machine's zone.
QString dayMs(const QString &day)
{
    return QString::number(serviceDayStart(QDate::fromString(day, Qt::ISODate)).toMSecsSinceEpoch());
}

// A task from start to end (days of the form 2026-03-20).
QByteArray taskJsonFrom(qint64 id, qint64 group, const QString &start, const QString &end, int status = 0)
{
    return QStringLiteral(
        R"({"id":%1,"title":"任务%1 接口联调与验收","resourceId":%2,"taskId":801,"manager":1001,)"
        R"("status":%3,"emergencyGrade":%4,"startDate":"%5","endDate":"%6"})")
        .arg(id)
        .arg(group)
        .arg(status)
        .arg(id % 3)
        .arg(dayMs(start), dayMs(end))
        .toUtf8();
}

// A task from the day of March to the same day of April.
QByteArray taskJson(qint64 id, qint64 group, int day, int status = 0)
{
    const QString dd = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
    return taskJsonFrom(id, group, QStringLiteral("2026-03-") + dd, QStringLiteral("2026-04-") + dd, status);
}

QByteArray groupJson(qint64 id, qint64 project, const QList<QByteArray> &tasks, int day = 2,
    const QString &end = QStringLiteral("2026-04-20"))
{
    QByteArray list;
    for (const QByteArray &task : tasks)
        list += (list.isEmpty() ? "" : ",") + task;
    return QStringLiteral(R"({"summaryBean":{"id":%1,"title":"第%1阶段","resourceId":%2,"creatorId":1001,)"
                          R"("startDate":"%3","endDate":"%5"},)"
                          R"("itemList":[%4],"memberList":[]})")
        .arg(id)
        .arg(project)
        .arg(dayMs(QStringLiteral("2026-03-%1").arg(day, 2, 10, QLatin1Char('0'))))
        .arg(QString::fromUtf8(list))
        .arg(dayMs(end))
        .toUtf8();
}

// 20 groups of 9 tasks (ids 4200001... and 1000 + 10 g + t), a task a day;
// the last group's tasks and the group itself end in `lastEndMonth` (of the
// form 2026-04) on their days.
QList<QByteArray> twentyGroupsOfNine(const QString &lastEndMonth = QStringLiteral("2026-04"))
{
    QList<QByteArray> groups;
    for (int g = 0; g < 20; ++g) {
        const QString endMonth = g == 19 ? lastEndMonth : QStringLiteral("2026-04");
        QList<QByteArray> tasks;
        for (int t = 0; t < 9; ++t) {
            const QString dd = QStringLiteral("%1").arg(2 + t, 2, 10, QLatin1Char('0'));
            tasks << taskJsonFrom(1000 + g * 10 + t, 4200001 + g, QStringLiteral("2026-03-") + dd,
                endMonth + QLatin1Char('-') + dd);
        }
        groups << groupJson(4200001 + g, kProject, tasks, 2, endMonth + QStringLiteral("-20"));
    }
    return groups;
}

QList<qint64> ids(QStandardItem *parent, QStandardItemModel *model)
{
    QList<qint64> out;
    const int rows = parent ? parent->rowCount() : model->rowCount();
    for (int row = 0; row < rows; ++row)
        out << (parent ? parent->child(row, 0) : model->item(row, 0))->data(gantt::IdRole).toLongLong();
    return out;
}

} // namespace

class TestGantt : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullRebuildListsAscendingIds();
    void newTaskOfKnownGroupGoesLast();
    void otherProjectOrHiddenChartRebuildsNothing();
    void deletedGroupGoesAtOnce();
    void clickScrollsBarTo10PxFromLeft_data();
    void clickScrollsBarTo10PxFromLeft();
    void aPlanOpensWhereItsTasksAre_data();
    void aPlanOpensWhereItsTasksAre();
    void everyGroupExpandedAfterRebuild();
    void editorsOnlyForRowsInView();
    void rowPlacesAreTheTreesAfterEveryChange();
    void barsOnlyForRowsNearTheView();
    void emptyProjectShowsNotice();
    void theScrollBarsMeetOnTheirOwnTrough();

private:
    bool load(qint64 project, const QList<QByteArray> &groups);
    servicetest::ServiceFixture m_service;
    CGantt *m_gantt = nullptr;
};

void TestGantt::init()
{
    QVERIFY(m_service.start());
    gantt::setTodayForTesting(QDate(2026, 3, 20));
    m_gantt = new CGantt;
    m_gantt->resize(1000, 600);
    m_gantt->setCommitDelay(20);
    m_gantt->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_gantt));
    m_gantt->setProjectId(kProject, gantt::kProjectOwner);
}

void TestGantt::cleanup()
{
    delete m_gantt;
    m_gantt = nullptr;
    gantt::setTodayForTesting(QDate());
}

bool TestGantt::load(qint64 project, const QList<QByteArray> &groups)
{
    QByteArray list;
    for (const QByteArray &group : groups)
        list += (list.isEmpty() ? "" : ",") + group;
    m_service.answer(summarytest::groupPath("findAllBoListByResource"), "[" + list + "]");
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    CSummaryManager::instance()->findSummaryList(project, gantt::kProjectOwner);
    if (!lists.wait(5000))
        return false;
    m_gantt->rebuildIfDirty();
    return true;
}

void TestGantt::fullRebuildListsAscendingIds()
{
    QVERIFY(load(kProject,
        {groupJson(4200002, kProject, {taskJson(12, 4200002, 6), taskJson(11, 4200002, 5)}),
            groupJson(4200001, kProject, {taskJson(3, 4200001, 3, 1), taskJson(1, 4200001, 2)})}));
    QStandardItemModel *model = m_gantt->model();
    QCOMPARE(ids(nullptr, model), (QList<qint64> {4200001, 4200002}));
    QCOMPARE(ids(model->item(0, 0), model), (QList<qint64> {1, 3}));
    QCOMPARE(model->item(0, 0)->data(gantt::DoneCountRole).toInt(), 1);
    QVERIFY(m_gantt->noDataWidget()->isHidden());
    QVERIFY(orvtest::saveWindowShot(m_gantt, QStringLiteral("projects_gantt")));
}

void TestGantt::newTaskOfKnownGroupGoesLast()
{
    QVERIFY(
        load(kProject, {groupJson(4200001, kProject, {taskJson(5, 4200001, 3), taskJson(7, 4200001, 4)})}));
    QVERIFY(load(kProject,
        {groupJson(4200001, kProject,
            {taskJson(2, 4200001, 2), taskJson(5, 4200001, 3), taskJson(7, 4200001, 4)})}));
    QStandardItemModel *model = m_gantt->model();
    QCOMPARE(ids(model->item(0, 0), model), (QList<qint64> {5, 7, 2}));
    // A switch to another project and back lists them in order again.
    m_gantt->setProjectId(802, gantt::kProjectOwner);
    m_gantt->setProjectId(kProject, gantt::kProjectOwner);
    QVERIFY(load(kProject,
        {groupJson(4200001, kProject,
            {taskJson(2, 4200001, 2), taskJson(5, 4200001, 3), taskJson(7, 4200001, 4)})}));
    QCOMPARE(ids(m_gantt->model()->item(0, 0), m_gantt->model()), (QList<qint64> {2, 5, 7}));
}

void TestGantt::otherProjectOrHiddenChartRebuildsNothing()
{
    QVERIFY(load(kProject, {groupJson(4200001, kProject, {taskJson(1, 4200001, 2)})}));
    const int rebuilds = m_gantt->rebuildCount();
    QVERIFY(load(802, {groupJson(4200009, 802, {taskJson(9, 4200009, 2)})}));
    QCOMPARE(m_gantt->rebuildCount(), rebuilds);
    QVERIFY(!m_gantt->isDirty());
    m_gantt->hide();
    QVERIFY(
        load(kProject, {groupJson(4200001, kProject, {taskJson(1, 4200001, 2), taskJson(4, 4200001, 2)})}));
    QVERIFY(!m_gantt->isDirty());
    QCOMPARE(m_gantt->model()->item(0, 0)->rowCount(), 1);
}

void TestGantt::deletedGroupGoesAtOnce()
{
    QVERIFY(load(kProject,
        {groupJson(4200001, kProject, {taskJson(1, 4200001, 2)}), groupJson(4200002, kProject, {})}));
    m_service.answer(summarytest::groupPath("delete"), "true");
    QSignalSpy deleted(CSummaryManager::instance(), &CSummaryManager::signal_response_deleterwjh);
    CSummaryManager::instance()->deleteSummary(4200001);
    QVERIFY(deleted.wait(5000));
    QVERIFY(m_gantt->isDirty());
    m_gantt->rebuildIfDirty();
    QCOMPARE(ids(nullptr, m_gantt->model()), QList<qint64> {4200002});
}

void TestGantt::clickScrollsBarTo10PxFromLeft_data()
{
    QTest::addColumn<bool>("taskRow");
    QTest::newRow("task row") << true;
    QTest::newRow("group row") << false;
}

void TestGantt::clickScrollsBarTo10PxFromLeft()
{
    QFETCH(bool, taskRow);
    // The task starts before its group, so the group's bar is not the
    // chart's first and has room to its left.
    QVERIFY(load(
        kProject, {groupJson(4200001, kProject, {taskJson(1, 4200001, 2), taskJson(2, 4200001, 25)}, 10)}));
    QStandardItem *group = m_gantt->model()->item(0, 0);
    const QModelIndex index = taskRow ? group->child(1, 0)->index() : group->index();
    m_gantt->onClicked(index);
    const QDateTime start(QDate(2026, 3, taskRow ? 25 : 10), QTime(0, 0));
    const qreal barX = m_gantt->grid()->mapFromDateTime(start);
    const int scroll = m_gantt->view()->graphicsView()->horizontalScrollBar()->value();
    QVERIFY2(qAbs(barX - 10 - scroll) <= 1.0, qPrintable(QStringLiteral("%1 %2").arg(barX).arg(scroll)));
}

void TestGantt::aPlanOpensWhereItsTasksAre_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QByteArrayList>("tasks");
    QTest::addColumn<QDate>("opensAt");
    // The group begins on 1 March, its tasks on the 20th, 15th, 25th and
    // 22nd (each a month long): neither the first task nor the last is the
    // earliest or the last to end.
    const QByteArrayList month {taskJson(1, 4200001, 20), taskJson(2, 4200001, 15), taskJson(3, 4200001, 25),
        taskJson(4, 4200001, 22)};
    QTest::newRow("today among the tasks") << QDate(2026, 3, 20) << month << QDate(2026, 3, 20);
    QTest::newRow("today on the last task's last day") << QDate(2026, 4, 25) << month << QDate(2026, 4, 25);
    QTest::newRow("today before the tasks") << QDate(2026, 1, 5) << month << QDate(2026, 3, 15);
    QTest::newRow("today between the group's start and its tasks")
        << QDate(2026, 3, 5) << month << QDate(2026, 3, 15);
    QTest::newRow("today after the tasks") << QDate(2026, 6, 1) << month << QDate(2026, 3, 15);
    QTest::newRow("a plan without tasks") << QDate(2026, 3, 20) << QByteArrayList() << QDate(2026, 3, 1);
    // No task runs today, but today lies within the tasks' days: the plan
    // still opens at today.
    QTest::newRow("today between two tasks")
        << QDate(2026, 4, 1)
        << QByteArrayList {taskJsonFrom(
                               1, 4200001, QStringLiteral("2026-04-20"), QStringLiteral("2026-04-30")),
               taskJsonFrom(2, 4200001, QStringLiteral("2026-03-05"), QStringLiteral("2026-03-10"))}
        << QDate(2026, 4, 1);
}

void TestGantt::aPlanOpensWhereItsTasksAre()
{
    QFETCH(QDate, today);
    QFETCH(QByteArrayList, tasks);
    QFETCH(QDate, opensAt);
    gantt::setTodayForTesting(today);
    QVERIFY(load(kProject, {groupJson(4200001, kProject, tasks, 1)}));
    // The day 10 px from the left edge, as far as the chart's ends let it.
    const QScrollBar *bar = m_gantt->view()->graphicsView()->horizontalScrollBar();
    const qreal dayX = m_gantt->grid()->mapFromDateTime(QDateTime(opensAt, QTime(0, 0)));
    const qreal wanted = qBound(qreal(bar->minimum()), dayX - 10, qreal(bar->maximum()));
    QVERIFY2(qAbs(wanted - bar->value()) <= 1.0,
        qPrintable(QStringLiteral("%1 %2").arg(wanted).arg(bar->value())));
}

void TestGantt::everyGroupExpandedAfterRebuild()
{
    QVERIFY(load(kProject, {groupJson(4200001, kProject, {taskJson(1, 4200001, 2)})}));
    QTreeView *tree = m_gantt->treeView();
    m_gantt->onExpand(true, 4200001);
    QVERIFY(!tree->isExpanded(m_gantt->model()->item(0, 0)->index()));
    QVERIFY(load(kProject, {groupJson(4200001, kProject, {taskJson(1, 4200001, 3)})}));
    QVERIFY(tree->isExpanded(m_gantt->model()->item(0, 0)->index()));
}

void TestGantt::editorsOnlyForRowsInView()
{
    QList<QByteArray> groups = twentyGroupsOfNine();
    QVERIFY(load(kProject, groups));
    QCOMPARE(m_gantt->model()->rowCount(), 20);
    // About 600 px of 50 and 72 px rows, and the margin around them.
    QVERIFY2(m_gantt->openEditorCount() < 30, qPrintable(QString::number(m_gantt->openEditorCount())));
    QVERIFY(m_gantt->taskGlobal()->ganttTaskWidget(4200001));
    QTreeView *tree = m_gantt->treeView();
    // Editors of the margin above the view were made with the chart: jumps
    // refill kept editors and make none.
    const auto editorsMade = [tree] {
        return tree->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size();
    };
    const int made = editorsMade();
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum() / 2);
    QVERIFY(!m_gantt->taskGlobal()->ganttTaskWidget(4200001));
    QCOMPARE(editorsMade(), made);
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    QVERIFY(m_gantt->taskGlobal()->ganttTaskItemWidget(1198));
    QTRY_VERIFY(!m_gantt->taskGlobal()->ganttTaskWidget(4200001));
    QVERIFY(m_gantt->openEditorCount() < 30);
    QCOMPARE(editorsMade(), made);
    // The same plan again: the rebuild keeps the editors it has.
    const int rebuilds = m_gantt->rebuildCount();
    QVERIFY(load(kProject, groups));
    QCOMPARE(m_gantt->rebuildCount(), rebuilds + 1);
    QCOMPARE(editorsMade(), made);
}

void TestGantt::rowPlacesAreTheTreesAfterEveryChange()
{
    QList<QByteArray> groups;
    for (int g = 0; g < 8; ++g) {
        QList<QByteArray> tasks;
        for (int t = 0; t < 4; ++t)
            tasks << taskJson(2000 + g * 10 + t, 4300001 + g, 2 + t);
        groups << groupJson(4300001 + g, kProject, tasks);
    }
    QVERIFY(load(kProject, groups));
    KGantt::View *view = m_gantt->view();
    QTreeView *tree = m_gantt->treeView();
    // What the tree itself says of every row, as KGantt's own controller
    // reads it.
    KGantt::TreeViewRowController measured(tree, view->ganttProxyModel());
    const auto sameAsTheTree = [&](const char *when) {
        KGantt::AbstractRowController *rows = view->rowController();
        // The chart's own controller, which keeps the places.
        if (!dynamic_cast<GanttRowController *>(rows))
            return QStringLiteral("%1: not the chart's controller").arg(QLatin1String(when));
        // Every row of the plan, shown or in a closed group.
        QAbstractItemModel *proxy = view->ganttProxyModel();
        for (int group = 0; group < proxy->rowCount(); ++group) {
            const QModelIndex groupIndex = proxy->index(group, 0);
            for (int task = -1; task < proxy->rowCount(groupIndex); ++task) {
                const QModelIndex row = task < 0 ? groupIndex : proxy->index(task, 0, groupIndex);
                if (rows->isRowVisible(row) != measured.isRowVisible(row))
                    return QStringLiteral("%1, group %2 task %3: shown or not")
                        .arg(QLatin1String(when))
                        .arg(group)
                        .arg(task);
            }
        }
        QModelIndex index = view->ganttProxyModel()->index(0, 0);
        int count = 0;
        for (; index.isValid(); index = measured.indexBelow(index), ++count) {
            const KGantt::Span kept = rows->rowGeometry(index);
            const KGantt::Span own = measured.rowGeometry(index);
            if (kept.start() != own.start() || kept.length() != own.length())
                return QStringLiteral("%1, row %2: %3+%4 against %5+%6")
                    .arg(QLatin1String(when))
                    .arg(count)
                    .arg(kept.start())
                    .arg(kept.length())
                    .arg(own.start())
                    .arg(own.length());
            // The rows beside it, and the row at its top and at its bottom
            // (the chart paints a part from the row there down).
            const int top = int(own.start());
            const int bottom = int(own.start() + own.length()) - 1;
            if (rows->indexBelow(index) != measured.indexBelow(index)
                || rows->indexAbove(index) != measured.indexAbove(index) || rows->indexAt(top) != index
                || rows->indexAt(bottom) != index)
                return QStringLiteral("%1, row %2: other rows beside or at it")
                    .arg(QLatin1String(when))
                    .arg(count);
        }
        return count > 0 ? QString() : QStringLiteral("%1: no rows").arg(QLatin1String(when));
    };
    QCOMPARE(sameAsTheTree("built"), QString());
    // A group closed and opened again by its button.
    emit m_gantt->taskGlobal()->signal_expand(true, 4300003);
    QVERIFY(!tree->isExpanded(m_gantt->model()->index(2, 0)));
    QCOMPARE(sameAsTheTree("closed"), QString());
    // Its editor, made again after a scroll away and back, shows it closed.
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    QTRY_VERIFY(!m_gantt->taskGlobal()->ganttTaskWidget(4300003));
    tree->verticalScrollBar()->setValue(0);
    QTRY_VERIFY(m_gantt->taskGlobal()->ganttTaskWidget(4300003));
    QVERIFY(m_gantt->taskGlobal()->ganttTaskWidget(4300003)->expandButton()->isChecked());
    QVERIFY(!m_gantt->taskGlobal()->ganttTaskWidget(4300001)->expandButton()->isChecked());
    emit m_gantt->taskGlobal()->signal_expand(false, 4300003);
    QCOMPARE(sameAsTheTree("opened"), QString());
    // Scrolled down, and the plan answered again with a task more.
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum() / 2);
    QCOMPARE(sameAsTheTree("scrolled"), QString());
    groups[1] = groupJson(4300002, kProject,
        {taskJson(2010, 4300002, 2), taskJson(2011, 4300002, 3), taskJson(2012, 4300002, 4),
            taskJson(2013, 4300002, 5), taskJson(2014, 4300002, 6)});
    QVERIFY(load(kProject, groups));
    QCOMPARE(sameAsTheTree("answered again"), QString());
}

namespace {

// Where each row with a bar has it, by id: the moments of its ends on the
// chart's time grid (whose origin is the moment the chart was made) and its
// top and height.
QMap<qint64, QString> barPlaces(CGanttBase *chart)
{
    QMap<qint64, QString> places;
    for (QGraphicsItem *item : chart->view()->graphicsView()->scene()->items()) {
        auto *bar = dynamic_cast<KGantt::GraphicsItem *>(item);
        if (!bar)
            continue;
        const QRectF rect = bar->mapRectToScene(bar->rect());
        const auto at = [chart](qreal x) {
            return chart->grid()->mapToDateTime(x).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        };
        places.insert(bar->index().data(gantt::IdRole).toLongLong(),
            QStringLiteral("%1 to %2, %3+%4")
                .arg(at(rect.left()), at(rect.right()))
                .arg(rect.top())
                .arg(rect.height()));
    }
    return places;
}

} // namespace

void TestGantt::barsOnlyForRowsNearTheView()
{
    // 20 groups of 9 tasks: 200 rows of 50 and 72 px, about 14,000 px.
    // The last group ends a year and a half later.
    QList<QByteArray> groups = twentyGroupsOfNine(QStringLiteral("2027-09"));
    QVERIFY(load(kProject, groups));
    KGantt::View *view = m_gantt->view();
    QTreeView *tree = m_gantt->treeView();
    // The chart scrolls across to the last bar, far below and to the right,
    // as when every row had its bar.
    const qreal lastEnd = m_gantt->grid()->mapFromDateTime(QDateTime(QDate(2027, 9, 20), QTime(0, 0)));
    const qreal firstStart = m_gantt->grid()->mapFromDateTime(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    QVERIFY(view->graphicsView()->sceneRect().right() >= lastEnd);
    QVERIFY(view->graphicsView()->sceneRect().left() <= firstStart);
    // The rows of 600 px, a margin of ten rows on each side, and the rows
    // whose bars start first and end last.
    const int most = 2 * GanttRowController::kAround + 14;
    QVERIFY2(m_gantt->chartRowCount() > 5 && m_gantt->chartRowCount() <= most,
        qPrintable(QString::number(m_gantt->chartRowCount())));
    const QMap<qint64, QString> atTop = barPlaces(m_gantt);
    QVERIFY(atTop.contains(4200001) && atTop.contains(1000));
    QVERIFY(!barOf(view, 1198));
    // The bar that ends last keeps its place in the chart's extent.
    QVERIFY(atTop.contains(4200020));

    // A taller chart: the rows it shows now have bars too.
    const int below = m_gantt->rowController()->places()->firstBelow(1500);
    const qint64 belowId = m_gantt->rowController()->places()->row(below).data(gantt::IdRole).toLongLong();
    QVERIFY(!barOf(view, belowId));
    m_gantt->resize(1000, 1700);
    QTRY_VERIFY(barOf(view, belowId));
    m_gantt->resize(1000, 600);
    QTRY_VERIFY(!barOf(view, belowId));
    QCOMPARE(barPlaces(m_gantt), atTop);

    // Scrolled to the end: the last rows have bars, the first none.
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    QVERIFY(barOf(view, 1198));
    QVERIFY(barOf(view, 4200020));
    QVERIFY(!barOf(view, 1000));
    QVERIFY(!barOf(view, 4200002));
    // The bar that starts first keeps its place in the chart's extent.
    QVERIFY(barOf(view, 4200001));
    QVERIFY(m_gantt->chartRowCount() <= most);
    QVERIFY(view->graphicsView()->sceneRect().left() <= firstStart);
    // Half-way into a group: the group's own bar stays for its rows in view.
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum() / 2);
    const int first
        = m_gantt->rowController()->places()->firstBelow(m_gantt->rowController()->places()->scrollOffset());
    const QModelIndex inView = m_gantt->rowController()->places()->row(first);
    QVERIFY(inView.isValid());
    if (inView.parent().isValid())
        QVERIFY(barOf(view, inView.parent().data(gantt::IdRole).toLongLong()));
    // The margin moves down onto a group's last row: the group keeps its
    // bar, and so does that row (letting the group's bars go would take the
    // row's along).
    TreeRowPlaces *places = m_gantt->rowController()->places();
    const auto marginAt = [&](int shown) {
        const int first = shown + GanttRowController::kAround;
        tree->verticalScrollBar()->setValue(
            tree->verticalScrollMode() == QAbstractItemView::ScrollPerPixel ? places->top(first) : first);
        return m_gantt->rowController()->window().first == shown;
    };
    const QModelIndex sixth = m_gantt->model()->index(5, 0);
    QVERIFY(marginAt(places->shownNumber(sixth)));
    QVERIFY(barOf(view, 4200006));
    QVERIFY(marginAt(places->shownNumber(m_gantt->model()->index(8, 0, sixth))));
    QVERIFY(barOf(view, 1058));
    QVERIFY(barOf(view, 4200006));

    // Back at the top: the same bars at the same places.
    tree->verticalScrollBar()->setValue(0);
    QCOMPARE(barPlaces(m_gantt), atTop);
    QVERIFY(!barOf(view, 1198));

    // An answer moving one task two days on: its bar follows, no other bar
    // moves, and the rows far away still have none.
    groups[0] = groupJson(4200001, kProject,
        {taskJson(1000, 4200001, 4), taskJson(1001, 4200001, 3), taskJson(1002, 4200001, 4),
            taskJson(1003, 4200001, 5), taskJson(1004, 4200001, 6), taskJson(1005, 4200001, 7),
            taskJson(1006, 4200001, 8), taskJson(1007, 4200001, 9), taskJson(1008, 4200001, 10)});
    QVERIFY(load(kProject, groups));
    QTRY_VERIFY(m_gantt->chartRowCount() <= most);
    const QMap<qint64, QString> moved = barPlaces(m_gantt);
    QCOMPARE(moved.keys(), atTop.keys());
    for (auto it = atTop.cbegin(); it != atTop.cend(); ++it) {
        if (it.key() == 1000)
            QCOMPARE(moved.value(it.key()), QStringLiteral("2026-03-04 00:00 to 2026-04-04 23:59, 75.5+21"));
        else
            QCOMPARE(moved.value(it.key()), it.value());
    }

    // A chart built afresh from the same answer puts every bar there too.
    CGantt fresh;
    fresh.resize(m_gantt->size());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.setProjectId(kProject, gantt::kProjectOwner);
    fresh.refreshData();
    QTRY_COMPARE(fresh.model()->rowCount(), 20);
    QTRY_COMPARE(barPlaces(&fresh), moved);
}

void TestGantt::emptyProjectShowsNotice()
{
    QVERIFY(load(kProject, {groupJson(4200001, kProject, {})}));
    QVERIFY(m_gantt->noDataWidget()->isHidden());
    m_gantt->setProjectId(803, gantt::kProjectOwner);
    QVERIFY(m_gantt->noDataWidget()->isVisible());
    QCOMPARE(m_gantt->noDataWidget()->pos(), QPoint(20, 60));
    QCOMPARE(m_gantt->model()->rowCount(), 0);
}

// Where the chart's two scroll bars meet, the corner is what lies around
// the bars (their transparent trough), not a box of its own.
void TestGantt::theScrollBarsMeetOnTheirOwnTrough()
{
    QVERIFY(load(kProject, twentyGroupsOfNine()));
    QGraphicsView *view = m_gantt->view()->graphicsView();
    QScrollBar *across = view->horizontalScrollBar();
    QScrollBar *down = view->verticalScrollBar();
    QTRY_VERIFY(across->isVisible() && down->isVisible());
    across->setValue(across->minimum());
    down->setValue(down->minimum());
    const QImage shot = m_gantt->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const auto pixel = [&shot, ratio](const QPoint &at) { return shot.pixelColor(at * ratio); };
    const QRect vertical(down->mapTo(m_gantt, QPoint(0, 0)), down->size());
    const QRect horizontal(across->mapTo(m_gantt, QPoint(0, 0)), across->size());
    const QRect corner(vertical.left(), horizontal.top(), vertical.width(), horizontal.height());
    QVERIFY(!corner.isEmpty());
    // Each bar's far end, away from its handle (both at their start).
    const QColor trough = pixel(QPoint(horizontal.right() - 1, horizontal.center().y()));
    QCOMPARE(pixel(QPoint(vertical.center().x(), vertical.bottom() - 1)), trough);
    for (int y = corner.top(); y <= corner.bottom(); ++y) {
        for (int x = corner.left(); x <= corner.right(); ++x) {
            const QColor at = pixel(QPoint(x, y));
            QVERIFY2(at == trough,
                qPrintable(
                    QStringLiteral("%1,%2 %3, trough %4").arg(x).arg(y).arg(at.name(), trough.name())));
        }
    }
}

ORV_TEST_CLASS(TestGantt, "net");
#include "tst_cgantt.moc"
