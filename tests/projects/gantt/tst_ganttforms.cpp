// The project chart against the live local service: a bar dragged with the
// mouse two days along (moved, or stretched at either end) is stored two
// days along, whatever zone the machine is in; the chart updated in place
// by the answer, and a chart opened again, show every bar at its stored
// days, the dragged one and every other.
#include "ganttfixture.h"

#include <core/formathelpers.h>
#include <projects/csummarymanager.h>
#include <projects/gantt/cgantt.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace gantttest;

namespace {

constexpr qint64 kProject = 4000001; // 智能网关 V3.0 研发
constexpr qint64 kGroup = 4200002; // 第二阶段：开发与联调, the seeded user manages it
constexpr qint64 kTask = 4110003; // MQTT 上云通道, the seeded user executes it
constexpr int kDayWidth = 30; // the chart's own

enum Grip { Middle, LeftEnd, RightEnd };

QDate storedDay(const QVariantMap &row, const char *key)
{
    const qint64 ms = row.value(QLatin1String(key)).toString().toLongLong();
    return ms == 0 ? QDate() : serviceDay(QDateTime::fromMSecsSinceEpoch(ms));
}

} // namespace

class TestGanttForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    std::unique_ptr<CGantt> openChart();
    // Every bar of the chart at the days the service keeps.
    void compareBars(CGantt *chart);
    static QList<qint64> taskRows(CGantt *chart, qint64 groupId);
    void dragBar(CGantt *chart, QStandardItem *row, Grip grip, int days);

private slots:
    void initTestCase() { QVERIFY(m_live.start()); }
    void cleanupTestCase() { m_live.stop(); }
    void cleanup() { QVERIFY(m_live.settle()); }
    void aDraggedBarIsStoredAsManyDaysAlong_data();
    void aDraggedBarIsStoredAsManyDaysAlong();
    void aTaskDeletedElsewhereTakesOnlyItsOwnRow();
    void aGroupWithoutAnEndChangedElsewhereIsRedrawnInPlace();
    void onlyTheUsersOwnBarsMove_data();
    void onlyTheUsersOwnBarsMove();
};

std::unique_ptr<CGantt> TestGanttForms::openChart()
{
    auto chart = std::make_unique<CGantt>();
    chart->resize(1400, 900);
    chart->setCommitDelay(20);
    chart->show();
    if (!QTest::qWaitForWindowExposed(chart.get()))
        return nullptr;
    chart->setProjectId(kProject, gantt::kProjectOwner);
    chart->refreshData();
    CGantt *shown = chart.get();
    if (!m_live.settle() || !QTest::qWaitFor([shown] { return shown->model()->rowCount() > 0; }, 5000))
        return nullptr;
    return chart;
}

void TestGanttForms::compareBars(CGantt *chart)
{
    // One row's bar: its type (an open end has its own), days and share done.
    auto compareRow = [this](QStandardItem *type, QStandardItem *start, QStandardItem *end,
                          QStandardItem *done, const QString &kind, qint64 id) {
        const QVariantMap stored = m_live.store().row(kind, id);
        const gantt::RowSpan span
            = gantt::rowSpan(storedDay(stored, "startDate"), storedDay(stored, "endDate"), gantt::today());
        const QByteArray what = QByteArray::number(id);
        QVERIFY2(start->data(KGantt::StartTimeRole).toDateTime() == span.start, what);
        QVERIFY2(end->data(KGantt::EndTimeRole).toDateTime() == span.end, what);
        QVERIFY2(type->data(Qt::DisplayRole).toInt() == span.type, what);
        QVERIFY2(qFuzzyCompare(1.0 + done->data(Qt::DisplayRole).toDouble(), 1.0 + span.completion), what);
    };
    QStandardItemModel *model = chart->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem *group = model->item(row, 0);
        compareRow(model->item(row, 1), model->item(row, 2), model->item(row, 3), model->item(row, 4),
            QStringLiteral("summary"), group->data(gantt::IdRole).toLongLong());
        for (int child = 0; child < group->rowCount(); ++child) {
            compareRow(group->child(child, 1), group->child(child, 2), group->child(child, 3),
                group->child(child, 4), QStringLiteral("schedule"),
                group->child(child, 0)->data(gantt::IdRole).toLongLong());
        }
    }
}

QList<qint64> TestGanttForms::taskRows(CGantt *chart, qint64 groupId)
{
    QList<qint64> ids;
    for (int row = 0; row < chart->model()->rowCount(); ++row) {
        QStandardItem *group = chart->model()->item(row, 0);
        if (group->data(gantt::IdRole).toLongLong() != groupId)
            continue;
        for (int child = 0; child < group->rowCount(); ++child)
            ids << group->child(child, 0)->data(gantt::IdRole).toLongLong();
    }
    return ids;
}

void TestGanttForms::dragBar(CGantt *chart, QStandardItem *row, Grip grip, int days)
{
    // A click on the row in the tree brings its bar into view.
    QTreeView *tree = qobject_cast<QTreeView *>(chart->view()->leftView());
    tree->scrollTo(row->index());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row->index()).center());
    KGantt::View *view = chart->view();
    const qint64 id = row->data(gantt::IdRole).toLongLong();
    QTRY_VERIFY(barOf(view, id));
    KGantt::GraphicsItem *bar = barOf(view, id);
    const qreal inset = 1.5 / bar->rect().width();
    const qreal at = grip == Middle ? 0.5 : (grip == LeftEnd ? inset : 1.0 - inset);
    const QPoint grab = barPoint(view, bar, at);
    drag(view, grab, grab + QPoint(days * kDayWidth, 0));
}

void TestGanttForms::aDraggedBarIsStoredAsManyDaysAlong_data()
{
    QTest::addColumn<qint64>("id"); // a task, or a group
    QTest::addColumn<int>("grip");
    QTest::addColumn<int>("days");
    QTest::newRow("a task moved two days on") << kTask << int(Middle) << 2;
    QTest::newRow("a task's start stretched two days back") << kTask << int(LeftEnd) << -2;
    QTest::newRow("a task's end stretched three days on") << kTask << int(RightEnd) << 3;
    QTest::newRow("a task group moved two days back") << kGroup << int(Middle) << -2;
}

void TestGanttForms::aDraggedBarIsStoredAsManyDaysAlong()
{
    QFETCH(qint64, id);
    QFETCH(int, grip);
    QFETCH(int, days);
    const QString kind = id == kGroup ? QStringLiteral("summary") : QStringLiteral("schedule");
    const QVariantMap before = m_live.store().row(kind, id);
    const std::unique_ptr<CGantt> chart = openChart();
    QVERIFY(chart);
    compareBars(chart.get());
    // A second chart of the project, open beside: the answer updates it in
    // place, its bars never dragged.
    const std::unique_ptr<CGantt> beside = openChart();
    QVERIFY(beside);
    const int besideRebuilds = beside->rebuildCount();
    QStandardItem *row = nullptr;
    for (int group = 0; group < chart->model()->rowCount(); ++group) {
        if (chart->model()->item(group, 0)->data(gantt::IdRole).toLongLong() == kGroup)
            row = chart->model()->item(group, 0);
    }
    QVERIFY(row);
    if (id != kGroup) {
        for (int child = 0; child < row->rowCount(); ++child) {
            if (row->child(child, 0)->data(gantt::IdRole).toLongLong() == id)
                row = row->child(child, 0);
        }
    }
    QCOMPARE(row->data(gantt::IdRole).toLongLong(), id);
    QSignalSpy committed(chart.get(), &CGanttBase::datesCommitted);
    const int rebuilds = chart->rebuildCount();
    dragBar(chart.get(), row, Grip(grip), days);
    QVERIFY(committed.wait(5000));
    QVERIFY(m_live.settle());

    const QVariantMap after = m_live.store().row(kind, id);
    QCOMPARE(
        storedDay(after, "startDate"), storedDay(before, "startDate").addDays(grip == RightEnd ? 0 : days));
    QCOMPARE(storedDay(after, "endDate"), storedDay(before, "endDate").addDays(grip == LeftEnd ? 0 : days));
    // The answer updates the chart in place: every bar where it is kept.
    QTRY_VERIFY(chart->rebuildCount() > rebuilds);
    compareBars(chart.get());
    QTRY_VERIFY(beside->rebuildCount() > besideRebuilds);
    compareBars(beside.get());

    const std::unique_ptr<CGantt> again = openChart();
    QVERIFY(again);
    compareBars(again.get());
}

// The task dialog deletes a task; the chart asked again (as its tab does
// when shown) drops that row and keeps every other.
void TestGanttForms::aTaskDeletedElsewhereTakesOnlyItsOwnRow()
{
    constexpr qint64 kDeleted = 4110010; // 联调问题清单跟踪, the seeded user executes it
    const std::unique_ptr<CGantt> chart = openChart();
    QVERIFY(chart);
    QList<qint64> expected = taskRows(chart.get(), kGroup);
    QVERIFY(expected.removeOne(kDeleted));
    QSignalSpy deleted(CSummaryManager::instance(), &CSummaryManager::signal_response_deleterwitem);
    CSummaryManager::instance()->deleteItem(kDeleted);
    QVERIFY(deleted.wait(5000));
    const int rebuilds = chart->rebuildCount();
    chart->refreshData();
    QVERIFY(m_live.settle());
    QTRY_VERIFY(chart->rebuildCount() > rebuilds);
    QCOMPARE(taskRows(chart.get(), kGroup), expected);
    compareBars(chart.get());
}

// A group without an end shows five days from its start; the group dialog
// moves its start while the chart is open: the chart redraws the bar where
// it is, still open-ended, its share done measured anew.
void TestGanttForms::aGroupWithoutAnEndChangedElsewhereIsRedrawnInPlace()
{
    TaskGroupDraft draft;
    draft.title = QStringLiteral("第五阶段：持续运维");
    draft.ownerKind = CSummaryManager::kProjectOwner;
    draft.ownerId = kProject;
    draft.startDate = gantt::today().addDays(-2);
    draft.manager = livetest::kSeededUserId;
    QSignalSpy added(CSummaryManager::instance(), &CSummaryManager::signal_response_addrwjh);
    CSummaryManager::instance()->saveGroup(draft);
    QVERIFY(added.wait(5000));
    draft.id = added.first().first().toLongLong();
    const std::unique_ptr<CGantt> chart = openChart();
    QVERIFY(chart);
    compareBars(chart.get());

    const int rebuilds = chart->rebuildCount();
    draft.startDate = gantt::today().addDays(-1);
    CSummaryManager::instance()->saveGroup(draft);
    QVERIFY(m_live.settle());
    QTRY_VERIFY(chart->rebuildCount() > rebuilds);
    compareBars(chart.get());
    for (int row = 0; row < chart->model()->rowCount(); ++row) {
        if (chart->model()->item(row, 0)->data(gantt::IdRole).toLongLong() == draft.id)
            QCOMPARE(chart->model()->item(row, 1)->data(Qt::DisplayRole).toInt(), gantt::TypeUserTask);
    }
}

void TestGanttForms::onlyTheUsersOwnBarsMove_data()
{
    QTest::addColumn<qint64>("group");
    QTest::addColumn<qint64>("task"); // 0: the group's own bar
    QTest::addColumn<bool>("moves");
    QTest::newRow("a group he manages") << kGroup << qint64(0) << true;
    QTest::newRow("a group someone else made and manages") << qint64(4200001) << qint64(0) << false;
    QTest::newRow("a task he executes") << kGroup << kTask << true;
    QTest::newRow("a task someone else executes") << kGroup << qint64(4110002) << false;
}

// A bar moves for whoever may change its row: the group's maker or person
// in charge, the task's executor (or the project's administrators). Any
// other bar stays where it is and nothing is sent.
void TestGanttForms::onlyTheUsersOwnBarsMove()
{
    QFETCH(qint64, group);
    QFETCH(qint64, task);
    QFETCH(bool, moves);
    const std::unique_ptr<CGantt> chart = openChart();
    QVERIFY(chart);
    QStandardItem *row = nullptr;
    for (int at = 0; at < chart->model()->rowCount(); ++at) {
        QStandardItem *item = chart->model()->item(at, 0);
        if (item->data(gantt::IdRole).toLongLong() != group)
            continue;
        row = item;
        for (int child = 0; task != 0 && child < item->rowCount(); ++child) {
            if (item->child(child, 0)->data(gantt::IdRole).toLongLong() == task)
                row = item->child(child, 0);
        }
    }
    QVERIFY(row);
    const qint64 id = task != 0 ? task : group;
    QCOMPARE(row->data(gantt::IdRole).toLongLong(), id);
    QCOMPARE(row->data(gantt::GoIntoRole).toBool(), moves);
    const QString kind = task != 0 ? QStringLiteral("schedule") : QStringLiteral("summary");
    const QVariantMap before = m_live.store().row(kind, id);
    QSignalSpy committed(chart.get(), &CGanttBase::datesCommitted);
    dragBar(chart.get(), row, Middle, 1);
    if (moves)
        QVERIFY(committed.wait(5000));
    QVERIFY(m_live.settle());
    QCOMPARE(committed.isEmpty(), !moves);
    const QVariantMap after = m_live.store().row(kind, id);
    QCOMPARE(storedDay(after, "startDate") != storedDay(before, "startDate"), moves);
}

ORV_TEST_CLASS(TestGanttForms, "net,form");
#include "tst_ganttforms.moc"
