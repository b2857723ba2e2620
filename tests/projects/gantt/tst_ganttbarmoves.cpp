// Bars under the mouse on an offscreen chart: a row the user may change
// moves and stretches, one he may not (GoIntoRole false) shows no resize
// cursor, stays where it is and reports no click, and a read-only chart
// moves nothing at all.
#include "ganttfixture.h"

#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

using namespace gantttest;

// Drives an offscreen chart with synthetic mouse events and reads the resulting dates back from
// its model. Before a test, init() builds a fresh chart with two rows of equal dates, row 1
// movable and row 2 locked, and cleanup() deletes it afterwards. A test notes a bar's dates
// through start() and end(), hovers or drags at a fraction of the bar's width, then compares the
// dates again. The checks ask whether a date changed, not by how much.
class TestGanttBarMoves : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void movableBarMovesAndStretches_data();
    void movableBarMovesAndStretches();
    void lockedBarStaysAndReportsNoClick();
    void readOnlyChartMovesNothing();

private:
    QDateTime start(qint64 id) const;
    QDateTime end(qint64 id) const;
    servicetest::ServiceFixture m_service;
    // Null between tests: init() creates it without a parent, so cleanup() has to delete it.
    BareChart *m_chart = nullptr;
};

void TestGanttBarMoves::init()
{
    QVERIFY(m_service.start());
    gantt::setTodayForTesting(QDate(2026, 3, 10));
    m_chart = new BareChart;
    m_chart->grid()->setStartDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    addRow(m_chart->model(), 1, QDate(2026, 3, 4), QDate(2026, 3, 12), true);
    addRow(m_chart->model(), 2, QDate(2026, 3, 4), QDate(2026, 3, 12), false);
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart));
    // Bars may appear after the window does, so this polls for both. The tests use barOf() without
    // a null check and rely on this wait.
    QTRY_VERIFY(barOf(m_chart->view(), 1) && barOf(m_chart->view(), 2));
}

void TestGanttBarMoves::cleanup()
{
    delete m_chart;
    m_chart = nullptr;
    // A null date is passed so that 10 March does not stay set for tests that run later in the
    // same program.
    gantt::setTodayForTesting(QDate());
}

// Takes id 1 as model row 0 and id 2 as row 1, which holds because init() adds them in that order.
// item() returns null for a row that does not exist, so other ids must not be passed.
QDateTime TestGanttBarMoves::start(qint64 id) const
{
    return m_chart->model()->item(int(id - 1), 2)->data(KGantt::StartTimeRole).toDateTime();
}

QDateTime TestGanttBarMoves::end(qint64 id) const
{
    return m_chart->model()->item(int(id - 1), 3)->data(KGantt::EndTimeRole).toDateTime();
}

void TestGanttBarMoves::movableBarMovesAndStretches_data()
{
    QTest::addColumn<qreal>("grip");
    QTest::addColumn<bool>("startMoves");
    QTest::addColumn<bool>("endMoves");
    QTest::newRow("middle moves the bar") << 0.5 << true << true;
    QTest::newRow("left end stretches the start") << 0.0 << true << false;
    QTest::newRow("right end stretches the end") << 1.0 << false << true;
}

void TestGanttBarMoves::movableBarMovesAndStretches()
{
    QFETCH(qreal, grip);
    QFETCH(bool, startMoves);
    QFETCH(bool, endMoves);
    KGantt::View *view = m_chart->view();
    KGantt::GraphicsItem *bar = barOf(view, 1);
    // Inside the bar by a pixel at either end, where the stretch grips are.
    const qreal inset = 1.5 / bar->rect().width();
    // With a bar 240 pixels wide, inset is 0.00625, so grip 0.0 becomes 0.00625 and 1.0 becomes
    // 0.99375, each 1.5 pixels inside. The middle stays 0.5 as long as the bar is wider than 3
    // pixels.
    const QPoint grab = barPoint(view, bar, qBound(inset, grip, 1.0 - inset));
    const QDateTime start0 = start(1);
    const QDateTime end0 = end(1);

    // The hover comes before the drag because the resize cursor is checked with no button held.
    mouse(view->graphicsView()->viewport(), QEvent::MouseMove, grab, Qt::NoButton);
    if (grip != 0.5)
        QCOMPARE(bar->cursor().shape(), Qt::SizeHorCursor);
    drag(view, grab, grab + QPoint(90, 0));

    QCOMPARE(start(1) != start0, startMoves);
    QCOMPARE(end(1) != end0, endMoves);
    // Dragging the left end to the right shortens the bar, so the start must not pass the end.
    QVERIFY(start(1) < end(1));
}

void TestGanttBarMoves::lockedBarStaysAndReportsNoClick()
{
    KGantt::View *view = m_chart->view();
    KGantt::GraphicsItem *bar = barOf(view, 2);
    QSignalSpy clicks(m_chart, &CGanttBase::barClicked);
    const QDateTime start0 = start(2);
    const QDateTime end0 = end(2);
    const qreal inset = 1.5 / bar->rect().width();
    const QPoint edge = barPoint(view, bar, 1.0 - inset);

    mouse(view->graphicsView()->viewport(), QEvent::MouseMove, edge, Qt::NoButton);
    // An item without a cursor of its own is accepted too; just the resize shape is ruled out.
    QVERIFY(!bar->hasCursor() || bar->cursor().shape() != Qt::SizeHorCursor);
    drag(view, barPoint(view, bar, 0.5), barPoint(view, bar, 0.5) + QPoint(90, 0));
    // edge was worked out before the first drag and still fits if the bar stayed put; had it
    // moved, the date checks below would fail.
    drag(view, edge, edge + QPoint(60, 0));

    QCOMPARE(start(2), start0);
    QCOMPARE(end(2), end0);
    QCOMPARE(clicks.count(), 0);

    // The movable row beside it reports its click.
    const QPoint middle = barPoint(view, barOf(view, 1), 0.5);
    mouse(view->graphicsView()->viewport(), QEvent::MouseButtonPress, middle, Qt::LeftButton);
    mouse(view->graphicsView()->viewport(), QEvent::MouseButtonRelease, middle, Qt::NoButton);
    // Shows that the spy does receive clicks, so the zero above is not due to a signal that never
    // fires.
    QCOMPARE(clicks.count(), 1);
}

void TestGanttBarMoves::readOnlyChartMovesNothing()
{
    KGantt::View *view = m_chart->view();
    view->graphicsView()->setReadOnly(true);
    const QDateTime start0 = start(1);
    const QDateTime end0 = end(1);
    // Row 1 is the one that moves in the other test, so the read-only flag alone accounts for it
    // staying.
    KGantt::GraphicsItem *bar = barOf(view, 1);
    drag(view, barPoint(view, bar, 0.5), barPoint(view, bar, 0.5) + QPoint(90, 0));
    QCOMPARE(start(1), start0);
    QCOMPARE(end(1), end0);
}

ORV_TEST_CLASS(TestGanttBarMoves, "gui");
#include "tst_ganttbarmoves.moc"
