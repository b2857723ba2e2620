// The company Gantt over the departments manager's cache of company
// projects: rows newest first with their dates and colours, the state bar's
// filter (tstate = button + 1) kept across reloads, several replies before a
// paint giving one reload, the project rows of the left tree, and the
// company progress page that hosts a plan chart.
#include "ganttfixture.h"

#include <KGantt/KGanttGraphicsView>
#include <company/teampages/cteampagefactory.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <projects/csummarymanager.h>
#include <projects/gantt/cgantt.h>
#include <projects/gantt/cproitemdelegate.h>
#include <projects/gantt/cprostatisticsnav.h>
#include <projects/gantt/cteamjdpage.h>
#include <projects/gantt/cteamtdgzpage.h>
#include <projects/gantt/ctgantt.h>
#include <projects/gantt/datetimegrid.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>

#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>

#include <algorithm>

using namespace gantttest;

namespace {

// init() gives this id to the chart as its scope and loadProjects() asks for the same company. The
// plan replies further down spell it out as 3000001 in their JSON, so a change here has to be made
// there too.
const qint64 kCompany = 3000001;
// The service fixture's answer is filed under this path, so its spelling, "Stctistics" included,
// has to match the path that FindTeamTaskSchedule() requests.
const QString kSchedule = QStringLiteral("/tc/taskStctisticsService/findTeamTaskSchedule");

// Five projects: created on 1 to 5 March, states 2, 3, 4, 2, 3; the fourth
// without an end date, the fifth archived.
const QByteArray kProjects = R"({"list":[
    {"summaryBean":{"id":501,"title":"智能网关 V3.0 研发","tcategory":1,"tstate":2,"archived":0,
     "startDate":"2026-02-28","endDate":"2026-04-09","createDate":"2026-03-01 09:00:00","manager":1001}},
    {"summaryBean":{"id":502,"title":"年度财务审计","tcategory":1,"tstate":3,"archived":0,
     "startDate":"2026-01-01","endDate":"2026-02-01","createDate":"2026-03-02 09:00:00"}},
    {"summaryBean":{"id":503,"title":"办公室搬迁","tcategory":1,"tstate":4,"archived":0,
     "startDate":"2026-02-01","endDate":"2026-05-01","createDate":"2026-03-03 09:00:00"}},
    {"summaryBean":{"id":504,"title":"仓储系统选型","tcategory":1,"tstate":2,"archived":0,
     "startDate":"2026-03-08","createDate":"2026-03-04 09:00:00"}},
    {"summaryBean":{"id":505,"title":"官网改版","tcategory":1,"tstate":3,"archived":1,
     "startDate":"2026-02-10","endDate":"2026-03-01","createDate":"2026-03-05 09:00:00"}}]})";

// Sixty projects of states 1 to 5, a month each, created a minute apart.
QByteArray sixtyProjects()
{
    // The list is put together as text: the head here, one object per pass, and the closing
    // brackets at the return.
    QByteArray list = "{\"list\":[";
    for (int i = 0; i < 60; ++i) {
        // Each arg() fills the lowest marker left, so the calls follow the numbers and not the
        // places in the text, where %5 stands before %4. For i = 7 this gives id 7007, state 1 + 7
        // % 5 = 3 and a creation time of 09:07. The first object gets no leading comma. The index
        // doubles as the minute, so 60 projects are as many as this scheme can date.
        list += QStringLiteral("%1{\"summaryBean\":{\"id\":%2,\"title\":\"项目%3\",\"tcategory\":1,"
                               "\"tstate\":%5,\"archived\":0,\"startDate\":\"2026-03-01\","
                               "\"endDate\":\"2026-04-01\",\"createDate\":\"2026-01-01 09:%4:00\"}}")
                    .arg(i ? QStringLiteral(",") : QString())
                    .arg(7000 + i)
                    .arg(i)
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(1 + i % 5)
                    .toUtf8();
    }
    return list + "]}";
}

// Reads column 0 of the top-level rows from top to bottom, so comparing the result with a list
// checks the order of the rows as well as which rows there are.
QList<qint64> rowIds(QAbstractItemModel *model)
{
    QList<qint64> ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->index(row, 0).data(gantt::IdRole).toLongLong();
    return ids;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test and each of its data rows, so a chart
// is never shared between them. A slot ending in _data supplies the rows for the slot of the same
// name. The managers, by contrast, are reached through instance() and do not belong to this class.
class TestCompanyGantt : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsNewestFirstWithDatesAndColours();
    void opensAtTodayWhereAProjectRunsElseAtTheEarliestStart_data();
    void opensAtTodayWhereAProjectRunsElseAtTheEarliestStart();
    void stateButtonsFilterByTstate_data();
    void stateButtonsFilterByTstate();
    void choiceSurvivesReload();
    void severalRepliesGiveOneReload();
    void everyRowInViewShowsItsProjectAfterAnotherReply();
    void stateBarClicks();
    void projectRowShowsCacheOrModelTitle();
    void projectRowDrawsItsStateAsItsSheetDid_data();
    void projectRowDrawsItsStateAsItsSheetDid();
    void theTiledGridLooksAsTheGridDrawnDirectly_data();
    void theTiledGridLooksAsTheGridDrawnDirectly();
    void progressPageHostsTheCompanyPlan();
    void teamPageHandsTheCompanyToItsTabsAndRefreshesTheChosenOne();

private:
    // Fills the department manager's cache only; the chart takes the projects over at its next
    // reloadData() or paint.
    bool loadProjects(const QByteArray &projects = kProjects);
    servicetest::ServiceFixture m_service;
    // Owned here without a parent: made in init(), deleted in cleanup().
    CTGantt *m_chart = nullptr;
};

// The day is fixed at 10 March 2026 before the chart exists, because completion and the opening
// position depend on today. Tests that need another day set it again before they load projects.
void TestCompanyGantt::init()
{
    QVERIFY(m_service.start());
    gantt::setTodayForTesting(QDate(2026, 3, 10));
    m_chart = new CTGantt;
    m_chart->resize(1000, 500);
    m_chart->setScope(kCompany);
}

// The pointer is null if init() stopped before making the chart, and deleting null does nothing.
// The null date at the end takes the fixed day away, so it does not carry over into other tests.
void TestCompanyGantt::cleanup()
{
    delete m_chart;
    m_chart = nullptr;
    gantt::setTodayForTesting(QDate());
}

// The spy is connected before the request goes out, so the reply's signal cannot be missed. The
// result is false when no list arrives within five seconds, which is why callers wrap the call in
// QVERIFY.
bool TestCompanyGantt::loadProjects(const QByteArray &projects)
{
    m_service.answer(kSchedule, projects);
    QSignalSpy listed(CDepartmentManager::instance(), &CDepartmentManager::signal_response_gettdxmlist);
    CDepartmentManager::instance()->FindTeamTaskSchedule(kCompany);
    return listed.wait(5000);
}

// The first reload runs before any project was requested and must bring up the no-data widget.
// isHidden() is asked because the chart is not shown yet, and isVisible() would be false for any
// child of it. With today at 10 March, 501 has used the 10 days since 28 February out of the 40 up
// to 9 April: 25 percent.
void TestCompanyGantt::rowsNewestFirstWithDatesAndColours()
{
    m_chart->reloadData();
    QVERIFY(!m_chart->noDataWidget()->isHidden());
    QVERIFY(loadProjects());
    m_chart->reloadData();
    QVERIFY(m_chart->noDataWidget()->isHidden());
    QStandardItemModel *model = m_chart->model();
    QCOMPARE(rowIds(model), (QList<qint64> {505, 504, 503, 502, 501}));
    // 504 has no end: start + 5 days, type 1002.
    QCOMPARE(model->item(1, 1)->data(Qt::DisplayRole).toInt(), gantt::TypeUserTask);
    // 504 starts on 8 March; five days on is 13 March, taken to the last second of that day.
    QCOMPARE(model->item(1, 3)->data(KGantt::EndTimeRole).toDateTime(),
        QDateTime(QDate(2026, 3, 13), QTime(23, 59, 59)));
    // 501: 10 of 40 days passed; 502 ended: 100.
    QCOMPARE(model->item(4, 4)->data(Qt::DisplayRole).toDouble(), 25.0);
    QCOMPARE(model->item(3, 4)->data(Qt::DisplayRole).toDouble(), 100.0);
    // Row 0 is 505, archived and past its end; row 4 is 501, which is under way. The red part
    // alone is enough to tell their two colours apart.
    QCOMPARE(model->item(0, 0)->data(gantt::BarRedRole).toInt(), 255);
    QCOMPARE(model->item(4, 0)->data(gantt::BarRedRole).toInt(), 249);
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart));
    QVERIFY(orvtest::saveWindowShot(m_chart, QStringLiteral("projects_company_gantt")));
}

void TestCompanyGantt::opensAtTodayWhereAProjectRunsElseAtTheEarliestStart_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QByteArray>("projects");
    QTest::addColumn<QDate>("opensAt");
    // 501 runs from 28 February to 9 April; the earliest start is 502's,
    // 1 January.
    QTest::newRow("a project runs today") << QDate(2026, 3, 10) << kProjects << QDate(2026, 3, 10);
    QTest::newRow("the first day of one") << QDate(2026, 2, 28) << kProjects << QDate(2026, 2, 28);
    // No project contains this day, not even 504, whose assumed end is 13 March 2026, so the view
    // falls back to 502's start.
    QTest::newRow("all ended") << QDate(2027, 6, 1) << kProjects << QDate(2026, 1, 1);
    QTest::newRow("none begun") << QDate(2025, 6, 1) << kProjects << QDate(2026, 1, 1);
    // Today lies between the projects' days but in none of them: the
    // earliest start, which is not the top row's (the newest project).
    QTest::newRow("today between two projects") << QDate(2026, 2, 10) << QByteArray(R"({"list":[
        {"summaryBean":{"id":511,"title":"春季招聘","tcategory":1,"tstate":2,"archived":0,
         "startDate":"2026-03-01","endDate":"2026-03-31","createDate":"2026-03-01 09:00:00"}},
        {"summaryBean":{"id":512,"title":"年会筹备","tcategory":1,"tstate":2,"archived":0,
         "startDate":"2026-01-05","endDate":"2026-01-20","createDate":"2026-01-02 09:00:00"}}]})")
                                                << QDate(2026, 1, 5);
}

// Today is replaced after init() has built the chart but before the projects arrive, so the day
// set here is the one that decides the opening position.
void TestCompanyGantt::opensAtTodayWhereAProjectRunsElseAtTheEarliestStart()
{
    QFETCH(QDate, today);
    QFETCH(QByteArray, projects);
    QFETCH(QDate, opensAt);
    gantt::setTodayForTesting(today);
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart));
    QVERIFY(loadProjects(projects));
    m_chart->reloadData();
    // The left edge of the chart's view stands at that day (10 px before
    // it, or the chart's first moment).
    QScrollBar *across = m_chart->view()->graphicsView()->horizontalScrollBar();
    // The scroll value is read as a grid coordinate and turned into a moment. That moment may lie
    // a little before the wanted midnight, so the check adds twelve hours before taking the date:
    // 9 March 16:00 becomes 10 March 04:00, and an exact midnight becomes noon of the same day. As
    // a lambda it is read afresh on each retry of QTRY_COMPARE.
    const auto left = [&] { return m_chart->grid()->mapToDateTime(across->value()); };
    QTRY_COMPARE(left().addSecs(12 * 3600).date(), opensAt);
}

// The expected ids keep the newest-first order of the full list. 505 is archived and still appears
// under state 3, so being archived does not take a project out of a filter.
void TestCompanyGantt::stateButtonsFilterByTstate_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("进行中: state 2") << 1 << QList<qint64> {504, 501};
    QTest::newRow("已完成: state 3") << 2 << QList<qint64> {505, 502};
    QTest::newRow("已中止: state 4") << 3 << QList<qint64> {503};
    QTest::newRow("所有项目") << 0 << QList<qint64> {505, 504, 503, 502, 501};
}

// Clicks one state button and compares the shown rows with the expected ids. For the three filters
// it then checks each shown row against its row in the full model, so a role that is lost, added
// or altered on the way makes the test fail.
void TestCompanyGantt::stateButtonsFilterByTstate()
{
    QFETCH(int, button);
    QFETCH(QList<qint64>, ids);
    QVERIFY(loadProjects());
    m_chart->reloadData();
    m_chart->stateBar()->button(button)->click();
    QCOMPARE(rowIds(m_chart->shownModel()), ids);
    if (button != 0) {
        // Filtered rows: red, a plain task bar, a whole-number completion.
        QAbstractItemModel *shown = m_chart->shownModel();
        QCOMPARE(shown->index(0, 0).data(gantt::BarRedRole).toInt(), 255);
        QCOMPARE(shown->index(0, 0).data(gantt::BarGreenRole).toInt(), 0);
        QCOMPARE(shown->index(0, 1).data().toInt(), int(KGantt::TypeTask));
        // The type is checked as well as the value, since the full model keeps a fractional number
        // in this column.
        QCOMPARE(shown->index(0, 4).data().userType(), int(QMetaType::Int));
        // Every other role and flag is the project row's own, row by row.
        const QStandardItemModel *all = m_chart->model();
        // Filtering changes the row numbers, so the source row is looked up by project id. Under
        // button 1, shown row 1 is project 501, which is row 4 of the full model.
        for (int row = 0; row < shown->rowCount(); ++row) {
            const qint64 id = shown->index(row, 0).data(gantt::IdRole).toLongLong();
            int source = -1;
            for (int r = 0; r < all->rowCount(); ++r) {
                if (all->item(r, 0)->data(gantt::IdRole).toLongLong() == id)
                    source = r;
            }
            // -1 means that no project in the full model has this id; the index built from it
            // below would be invalid.
            QVERIFY(source >= 0);
            // Starts from all roles of the source cell and overwrites just the three colour parts,
            // so the comparison covers every other role without naming it.
            QMap<int, QVariant> first = all->itemData(all->index(source, 0));
            first.insert(gantt::BarRedRole, 255);
            first.insert(gantt::BarGreenRole, 0);
            first.insert(gantt::BarBlueRole, 0);
            QCOMPARE(shown->itemData(shown->index(row, 0)), first);
            QCOMPARE(shown->itemData(shown->index(row, 1)),
                (QMap<int, QVariant> {{Qt::DisplayRole, int(KGantt::TypeTask)}}));
            // These two columns pass through the filter unchanged, with all their roles.
            for (int column : {2, 3})
                QCOMPARE(
                    shown->itemData(shown->index(row, column)), all->itemData(all->index(source, column)));
            // lround() rounds to the nearest whole number, halves away from zero. For 501 the 25.0
            // of the full model becomes the int 25.
            const double completion = all->index(source, 4).data().toDouble();
            QCOMPARE(shown->itemData(shown->index(row, 4)),
                (QMap<int, QVariant> {{Qt::DisplayRole, int(std::lround(completion))}}));
            for (int column = 0; column < gantt::kColumnCount; ++column)
                QCOMPARE(shown->flags(shown->index(row, column)), all->flags(all->index(source, column)));
        }
    }
}

// A reload builds the rows anew, yet the chart must go on showing the filtered model with the same
// choice applied.
void TestCompanyGantt::choiceSurvivesReload()
{
    QVERIFY(loadProjects());
    m_chart->reloadData();
    m_chart->stateBar()->button(3)->click();
    QCOMPARE(rowIds(m_chart->shownModel()), QList<qint64> {503});
    m_chart->reloadData();
    // The cast gives both sides one pointer type, which QCOMPARE needs.
    QCOMPARE(m_chart->shownModel(), static_cast<QAbstractItemModel *>(m_chart->filteredModel()));
    QCOMPARE(rowIds(m_chart->shownModel()), QList<qint64> {503});
}

// A reply does not reload the chart by itself. The counter stays put through both replies and goes
// up by one when the shown chart first paints, which covers the two together.
void TestCompanyGantt::severalRepliesGiveOneReload()
{
    // Both replies come before the chart's next paint (it is not shown yet).
    const int before = m_chart->reloadCount();
    QVERIFY(loadProjects());
    QVERIFY(loadProjects());
    QCOMPARE(m_chart->reloadCount(), before);
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart));
    QTRY_COMPARE(m_chart->reloadCount(), before + 1);
    QCOMPARE(m_chart->model()->rowCount(), 5);
    // Gives a second reload that might still be queued the chance to run before the count is
    // checked again.
    QCoreApplication::processEvents();
    QCOMPARE(m_chart->reloadCount(), before + 1);
}

// Rows in view whose project row widget is missing, hidden, elsewhere than
// the row or of another project.
QStringList rowsWithoutTheirProject(CTGantt *chart)
{
    QTreeView *tree = chart->treeView();
    QAbstractItemModel *shown = tree->model();
    // The row widgets are children of the tree's viewport, so their geometry and visualRect() use
    // the same coordinates and can be compared directly.
    const QList<CProItemWidget *> widgets = tree->viewport()->findChildren<CProItemWidget *>();
    QStringList wrong;
    for (int row = 0; row < shown->rowCount(); ++row) {
        const QModelIndex index = shown->index(row, 0);
        const QRect rect = tree->visualRect(index);
        // Rows scrolled out of view are not required to have a widget.
        if (!rect.intersects(tree->viewport()->rect()))
            continue;
        // One fitting widget is enough. Others that are hidden or belong to other rows may exist
        // beside it and are not counted against the row.
        const bool found = std::any_of(widgets.cbegin(), widgets.cend(), [&](CProItemWidget *widget) {
            return !widget->isHidden() && widget->geometry().top() == rect.top()
                && widget->projectId() == index.data(gantt::IdRole).toLongLong();
        });
        if (!found)
            wrong << index.data(gantt::TitleRole).toString();
    }
    return wrong;
}

// Sixty projects, shown, then the list answered again: the chart reloads
// while it paints, and every row in view still shows its project.
void TestCompanyGantt::everyRowInViewShowsItsProjectAfterAnotherReply()
{
    // Both requests share one spy, and each wait() looks for a new signal. The test never calls
    // reloadData(): the chart has to pick up both replies on its own while it is shown.
    const QByteArray list = sixtyProjects();
    m_service.answer(kSchedule, list);
    QSignalSpy listed(CDepartmentManager::instance(), &CDepartmentManager::signal_response_gettdxmlist);
    CDepartmentManager::instance()->FindTeamTaskSchedule(kCompany);
    QVERIFY(listed.wait(5000));
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart));
    QTRY_COMPARE(m_chart->shownModel()->rowCount(), 60);
    QTRY_COMPARE(rowsWithoutTheirProject(m_chart), QStringList());
    // Taken once the first load has settled, so the one reload expected below belongs to the
    // second reply alone.
    const int before = m_chart->reloadCount();
    CDepartmentManager::instance()->FindTeamTaskSchedule(kCompany);
    QVERIFY(listed.wait(5000));
    QTRY_COMPARE(m_chart->reloadCount(), before + 1);
    QCOMPARE(m_chart->shownModel()->rowCount(), 60);
    QTRY_COMPARE(rowsWithoutTheirProject(m_chart), QStringList());
}

// Uses a bar on its own, without chart or service. Clicking the checked button again unchecks it
// and leaves none of the four checked, yet the signal is sent with the same index 1. The argument
// is the button's index, not the tstate, which would be 2.
void TestCompanyGantt::stateBarClicks()
{
    CProStatisticsNav bar;
    QSignalSpy chosen(&bar, &CProStatisticsNav::signal_allProject);
    QVERIFY(bar.button(0)->isChecked());
    bar.button(1)->click();
    QVERIFY(!bar.button(0)->isChecked());
    QVERIFY(bar.button(1)->isChecked());
    bar.button(1)->click();
    for (int i = 0; i < 4; ++i)
        QVERIFY(!bar.button(i)->isChecked());
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(0).first().toInt(), 1);
    QCOMPARE(chosen.at(1).first().toInt(), 1);
}

// The row looks its project up in the manager's cache, so loading the projects is enough and the
// chart is not involved. The title set beforehand gives way to the cached one for 501 and stays
// for 999, which the cache does not hold; the manager label then has its caption and no name.
void TestCompanyGantt::projectRowShowsCacheOrModelTitle()
{
    QVERIFY(loadProjects());
    CProItemWidget known;
    known.setTitle(QStringLiteral("模型里的标题"));
    known.setProject(501);
    QCOMPARE(known.titleLabel()->toolTip(), QStringLiteral("智能网关 V3.0 研发"));
    CProItemWidget unknown;
    unknown.setTitle(QStringLiteral("模型里的标题"));
    unknown.setProject(999);
    QCOMPARE(unknown.titleLabel()->toolTip(), QStringLiteral("模型里的标题"));
    QCOMPARE(unknown.managerLabel()->text(), QStringLiteral("负责人："));
}

void TestCompanyGantt::projectRowDrawsItsStateAsItsSheetDid_data()
{
    // The state picture is drawn from a picture made once per state; it
    // looks as the label's "image:" sheet drew it (a 20 x 20 icon fitted
    // into 16 x 16, the 16 x 16 ones as they are).
    QTest::addColumn<qint64>("project");
    QTest::addColumn<QString>("picture");
    // The picture names do not follow the states closely: project_Finished_n belongs to a project
    // under way (state 2) and project_Completed_n to one that is done (state 3).
    QTest::newRow("under way") << qint64(501) << QStringLiteral("/style/blue/xiangmu/project_Finished_n.png");
    QTest::newRow("done") << qint64(502) << QStringLiteral("/style/blue/xiangmu/project_Completed_n.png");
    QTest::newRow("stopped") << qint64(503) << QStringLiteral("/style/blue/xiangmu/project_stop_n.png");
    QTest::newRow("not in the cache")
        << qint64(999) << QStringLiteral("/style/blue/team/team_organizational_list_head_refresh_h.png");
}

void TestCompanyGantt::projectRowDrawsItsStateAsItsSheetDid()
{
    QFETCH(qint64, project);
    QFETCH(QString, picture);
    QVERIFY(loadProjects());
    // A kept row refilled for another project, as the tree refills rows.
    CProItemWidget row;
    // The first project always differs from the one under test, 502 when that is 503 and 503
    // otherwise, so a picture left over from the first fill would show up.
    row.setProject(project == 503 ? 502 : 503);
    row.setProject(project);
    QCOMPARE(row.stateIcon(), picture);
    // Both labels inside a window, neither filling its background.
    QWidget holder;
    // The reference label is declared after its parent and so is destroyed first. In the opposite
    // order the parent would try to delete an object that lives on the stack.
    QLabel sheet(&holder);
    sheet.setFixedSize(row.stateLabel()->size());
    // The colon in front turns the picture's path into a Qt resource path. The label has the same
    // size as the row's, so the two images can be compared pixel by pixel.
    sheet.setStyleSheet(QStringLiteral("QLabel{image: url(:%1);}").arg(picture));
    QCOMPARE(row.stateLabel()->grab().toImage(), sheet.grab().toImage());
}

void TestCompanyGantt::theTiledGridLooksAsTheGridDrawnDirectly_data()
{
    // The grid is drawn from tiles made once per zoom; after each change the
    // chart must look as the grid drawn directly makes it look.
    QTest::addColumn<QString>("change");
    // Each text selects a branch of the test below. The last branch, for "clock", takes any text
    // the others do not match, so a new row here needs a branch of its own there.
    QTest::newRow("scrolled down in steps") << QStringLiteral("scroll");
    QTest::newRow("scrolled across the days") << QStringLiteral("across");
    QTest::newRow("zoomed out to months") << QStringLiteral("zoom");
    QTest::newRow("a state button") << QStringLiteral("state");
    QTest::newRow("the projects answered again") << QStringLiteral("reload");
    QTest::newRow("resized") << QStringLiteral("resize");
    QTest::newRow("the present moment moved on") << QStringLiteral("clock");
}

// Takes three pictures after the change: one with the tiles kept through it, one with tiles
// switched off, and one with tiles switched on again. The first and third must be identical; the
// second may differ only in the dashes of the day lines.
void TestCompanyGantt::theTiledGridLooksAsTheGridDrawnDirectly()
{
    QFETCH(QString, change);
    QDateTime moment(QDate(2026, 3, 10), QTime(9, 0));
    // The lambda refers to the variable, so assigning to moment later moves the grid's present
    // without another call. A fixed clock also keeps the real time from altering one picture
    // against the next.
    m_chart->grid()->setClock([&moment] { return moment; });
    QVERIFY(loadProjects(sixtyProjects()));
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart));
    QTRY_COMPARE(m_chart->shownModel()->rowCount(), 60);
    QGraphicsView *chart = m_chart->view()->graphicsView();
    QScrollBar *rows = m_chart->treeView()->verticalScrollBar();
    // Leaves room for an end position of at least one whole tile: the maximum holds two tiles or
    // more, and half of that is at least one.
    QVERIFY(rows->maximum() > 2 * DateTimeGrid::kTileHeight);
    // Processing events between update() and grab() lets pending paints, and a reload that waits
    // for one, happen before the picture is taken.
    const auto shot = [chart] {
        chart->viewport()->update();
        QCoreApplication::processEvents();
        return chart->viewport()->grab().toImage();
    };
    shot();
    // The first picture must have left tiles behind, otherwise the changes below would have
    // nothing to outlive.
    QVERIFY(m_chart->grid()->keptTileCount() > 0);
    const int tile = DateTimeGrid::kTileHeight;
    // Integer division rounds down to a whole number of tiles near the middle of the range. With a
    // tile of 256 and a maximum of 1400 it is 1400 / 256 = 5, 5 / 2 = 2, so 512. Stopping on a
    // tile's top keeps the dashes of the kept and the new tiles in step with the view.
    int end = tile * (rows->maximum() / tile / 2);
    if (change == QLatin1String("scroll")) {
        // The added 1 keeps the step above zero whatever the maximum. For a maximum of 1400 the
        // step is 201 and the stops are 0, 201 and so on up to 1206.
        for (int value = 0; value <= rows->maximum(); value += rows->maximum() / 7 + 1) {
            rows->setValue(value);
            shot();
        }
    } else if (change == QLatin1String("across")) {
        QScrollBar *days = chart->horizontalScrollBar();
        // Goes a little to the right, then down, then back past the starting point, with a picture
        // after the first two moves, so tiles made at one position are used at others.
        days->setValue(days->value() + 37);
        shot();
        rows->setValue(end);
        shot();
        days->setValue(days->value() - 311);
    } else if (change == QLatin1String("zoom")) {
        rows->setValue(end);
        shot();
        // Another day width moves every day line, so tiles made for the earlier zoom cannot be
        // used any more.
        m_chart->grid()->setDayWidth(m_chart->narrowDayWidth() / 2);
    } else if (change == QLatin1String("state")) {
        rows->setValue(end);
        shot();
        m_chart->stateBar()->button(2)->click();
        QTRY_VERIFY(m_chart->shownModel()->rowCount() < 60);
        // Button 2 leaves the 12 projects of state 3 out of 60. So short a list may not scroll as
        // far as the earlier end, and a clamped position might not lie on a tile's top, so the
        // comparison is made at 0.
        end = 0;
    } else if (change == QLatin1String("reload")) {
        rows->setValue(end);
        shot();
        const int before = m_chart->reloadCount();
        // The later end dates make the bars longer, so the second list really looks different. The
        // counter then shows that the chart has taken it over.
        QVERIFY(loadProjects(sixtyProjects().replace("2026-04-01", "2026-05-15")));
        QTRY_COMPARE(m_chart->reloadCount(), before + 1);
    } else if (change == QLatin1String("resize")) {
        rows->setValue(end);
        shot();
        m_chart->resize(1200, 650);
    } else {
        rows->setValue(end);
        shot();
        // Moves the present from 09:00 to 15:00 on the same day; nothing else about the chart
        // changes.
        moment = moment.addSecs(6 * 3600);
    }
    // Set again for every case, since a change may have moved the rows. The tree's scroll bar is
    // the one set and the chart's is the one checked, so this also relies on the two moving
    // together.
    rows->setValue(end);
    QCOMPARE(chart->verticalScrollBar()->value() % tile, 0);
    const QImage kept = shot();
    // The order matters: the picture with the kept tiles has to be taken before they are switched
    // off, because the tiles drawn after switching on again are new ones.
    m_chart->grid()->setTilesEnabled(false);
    const QImage direct = shot();
    m_chart->grid()->setTilesEnabled(true);
    // The tiles kept through the change are those made anew after it.
    QCOMPARE(kept, shot());
    // And the grid drawn directly differs only where a dashed day line has a
    // dash or a gap: within a tile its dashes start at the tile's top.
    QCOMPARE(kept.size(), direct.size());
    // The colour of the dashed day lines. Where the two pictures differ, one of them must show
    // this colour, the dash, while the other shows whatever lies in the gap.
    const QRgb line = qRgb(0x9f, 0x9f, 0x9f);
    int dashes = 0;
    for (int y = 0; y < kept.height(); ++y) {
        for (int x = 0; x < kept.width(); ++x) {
            const QRgb a = kept.pixel(x, y);
            const QRgb b = direct.pixel(x, y);
            if (a == b)
                continue;
            QVERIFY2(a == line || b == line, qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
            ++dashes;
        }
    }
    // Keeps the tolerated differences below one pixel in fifty, so 6400 for a view of 800 x 400.
    QVERIFY(dashes < kept.width() * kept.height() / 50);
}

// Setting the company alone does not load its plan: the no-data widget is up until activate()
// sends the request. The page is already shown here, so isVisible() can be used.
void TestCompanyGantt::progressPageHostsTheCompanyPlan()
{
    m_service.answer(QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource"),
        R"([{"summaryBean":{"id":4209001,"title":"年度经营计划","resourceId":3000001,"creatorId":1001,)"
        R"("startDate":"2026-03-02 00:00:00+08:00","endDate":"2026-03-31 00:00:00+08:00"},"itemList":[)"
        R"({"id":4309001,"title":"一季度复盘","resourceId":4209001,"taskId":3000001,"manager":1001,)"
        R"("startDate":"2026-03-05 00:00:00+08:00","endDate":"2026-03-12 00:00:00+08:00"}],"memberList":[]}])");
    CTeamJDPage page;
    page.resize(1000, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.setTeamId(kCompany);
    QVERIFY(page.chart()->noDataWidget()->isVisible());
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    page.activate();
    QVERIFY(lists.wait(5000));
    // Builds the rows at once instead of waiting for the next paint, so the model can be read on
    // the next line.
    page.chart()->rebuildIfDirty();
    // The plan's summaryBean becomes the top-level row, and the entry of its itemList becomes that
    // row's child.
    QStandardItem *task = page.chart()->model()->item(0, 0)->child(0, 0);
    QCOMPARE(task->data(gantt::OwnerKindRole).toInt(), gantt::kCompanyOwner);
    // Setting the same company again must not empty the chart; the plan's one group stays.
    page.setTeamId(kCompany);
    QCOMPARE(page.chart()->model()->rowCount(), 1);
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("projects_company_progress")));
}

void TestCompanyGantt::teamPageHandsTheCompanyToItsTabsAndRefreshesTheChosenOne()
{
    const QString groupsPath = QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource");
    m_service.answer(groupsPath,
        R"([{"summaryBean":{"id":4209001,"title":"年度经营计划","resourceId":3000001,"creatorId":1001,)"
        R"("startDate":"2026-03-02 00:00:00+08:00","endDate":"2026-03-31 00:00:00+08:00"},"itemList":[)"
        R"({"id":4309001,"title":"一季度复盘","resourceId":4209001,"taskId":3000001,"manager":1001,)"
        R"("startDate":"2026-03-05 00:00:00+08:00","endDate":"2026-03-12 00:00:00+08:00"}],"memberList":[]}])");
    // Created without a parent, so the unique_ptr is the page's sole owner. The cast below gives
    // null if the factory builds another kind of page.
    std::unique_ptr<QWidget> made(CTeamPageFactory::createPage(CTeamPageFactory::workTypeKey(18), nullptr));
    auto *page = qobject_cast<CTeamTDGZPage *>(made.get());
    QVERIFY2(page, "the workbench's 公司任务 builds the company team page");
    page->resize(1000, 600);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    page->setTeamId(kCompany);
    QCOMPARE(page->progressPage()->teamId, kCompany);
    // The header names the company once its details are in, and only its own.
    for (const qint64 id : {Q_INT64_C(3000002), kCompany}) {
        // One arg() call replaces both %1 markers, so the id and the title carry the same number,
        // and the company's title comes out as the 公司3000001 expected in the label. The spy is
        // made anew on each pass and so waits for that pass's reply.
        m_service.answer(QStringLiteral("/tc/taskTeamService/findTaskTeamBo"),
            QStringLiteral(R"({"summaryBean":{"id":"%1","title":"公司%1","manager":"1001"}})")
                .arg(id)
                .toUtf8());
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        CTeamManager::instance()->GetGsDetail(id);
        QVERIFY(detail.wait());
    }
    QCOMPARE(page->nameLabel()->text(), QStringLiteral("公司3000001 · 公司任务"));
    // Shown by the workbench: the shown tab asks for the company's plan.
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    page->activate();
    QVERIFY(lists.wait(5000));
    // The company's id travels in the request's headers, so this shows that the page handed it on
    // to the tab that asks.
    QCOMPARE(servicetest::headerText(m_service.requestsTo(groupsPath).at(0), "resourceId"),
        QString::number(kCompany));
    // The user picks the tab again: it asks again.
    page->findChild<QPushButton *>(QStringLiteral("btnJd"))->click();
    QVERIFY(lists.wait(5000));
    // One request from activate() and one from the click. The tab was already the chosen one, and
    // clicking it must leave it checked.
    QCOMPARE(m_service.requestsTo(groupsPath, 2).size(), 2);
    QVERIFY(page->findChild<QPushButton *>(QStringLiteral("btnJd"))->isChecked());
    page->progressPage()->chart()->rebuildIfDirty();
    QCOMPARE(page->progressPage()->chart()->model()->rowCount(), 1);
    QVERIFY(orvtest::saveWindowShot(page, QStringLiteral("projects_company_team_page")));
}

ORV_TEST_CLASS(TestCompanyGantt, "net");
#include "tst_ctgantt.moc"
