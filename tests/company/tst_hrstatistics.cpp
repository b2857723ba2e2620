// The HR analysis tabs against the real managers on the loopback service:
// the hour bar of the project rows, the title click's navigation, the work
// dynamics page (period keys, state counts, order, replies of other pages),
// the work-hour ranking (period and department keys, order, figures of
// another department), the attendance page and table, the project overview
// dialog and the member's project-dynamics dialog.
#include "companyfixture.h"

#include <company/hr/ccyxmitemwidget.h>
#include <company/hr/hourbar.h>
#include <company/organization/orgnavigate.h>
#include <company/statistics/ccyxmdtwidget.h>
#include <company/statistics/cgrxmgsitemwidget.h>
#include <company/statistics/ckqtablewidget.h>
#include <company/statistics/cprojecthourspage.h>
#include <company/statistics/crwwclpage.h>
#include <company/statistics/cteamgstjpage.h>
#include <company/statistics/cteamkqtjpage.h>
#include <company/statistics/cteamxmtjpage.h>
#include <company/statistics/cxmgkwidget.h>
#include <company/statistics/cxmgspage.h>
#include <company/statistics/cxmjditemwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <core/cnavigatemanager.h>
#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <data/documents/cdownloader.h>
#include <data/documents/documenthelpers.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/readability.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace companytest;

namespace {

// The project rows with their hours come from this path and the counts on the state buttons from
// the next, so a page needs both replies to be complete.
const QString kGeneralizePath = QStringLiteral("/tc/taskStctisticsService/findTeamTaskGeneralize");
const QString kOutlinePath = QStringLiteral("/tc/taskStctisticsService/getTaskGeneralizeOutline");
// The ids change places between this path and the next. Here "taskId" carries the company and
// "taskTeamId" the project; the schedule path takes the project as "taskId" and the company as
// "taskTeamId".
const QString kMemberInfoPath = QStringLiteral("/tc/taskStctisticsService/findTaskGeneralizeMemberInfo");
const QString kSchedulePath = QStringLiteral("/tc/taskStctisticsService/findTeamTaskScheduleById");
const QString kRankingPath = QStringLiteral("/tc/taskMemberService/findPageTaskMembershipAttendance");
const QString kAttendancePath = QStringLiteral("/tc/taskMemberService/listTaskAttendanceStatistics");
const QString kAssessPath = QStringLiteral("/tc/taskMemberService/findMemberAssessInfo");
const QString kEntryPath = QStringLiteral("/tc/taskService/isGetIntoTask");

// One project row of the hours answer. State 2 falls under button 1 (under way), 3 under button 2
// (finished) and 4 under button 3 (suspended), always one more than the button's index.
QVariantMap record(qint64 id, const QString &title, double hours, int tstate)
{
    return {{QStringLiteral("taskId"), id}, {QStringLiteral("taskTitle"), title},
        {QStringLiteral("taskManagerName"), QStringLiteral("王强")}, {QStringLiteral("manHaur"), hours},
        {QStringLiteral("tstate"), tstate}};
}

// The schedule answer for one project, nested through "subList". The remaining days are sent as
// text and are negative, which the card turns into "超期5天"; a start date without an end date leaves
// the period open on the right.
QVariantMap project(qint64 id, const QString &title, int doing, int done, const QVariantList &children = {})
{
    return {{QStringLiteral("summaryBean"),
                QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
                    {QStringLiteral("tstate"), 2}, {QStringLiteral("itemDoingNum"), doing},
                    {QStringLiteral("itemDoneNum"), done},
                    {QStringLiteral("daysRemaining"), QStringLiteral("-5")},
                    {QStringLiteral("startDate"), QStringLiteral("2026-11-01")}}},
        {QStringLiteral("subList"), children}};
}

// Reads the list items rather than the row widgets, so it also covers rows that have no widget at
// the moment.
QStringList texts(QListWidget *list, int role)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->data(role).toString();
    return out;
}

} // namespace

// Apart from the scripted service, tests reach the pages by emitting the shared CWebService
// signals themselves. That allows replies that no page asked for, or that belong to another page's
// question.
class TestHrStatistics : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(start(m_service));
        QVERIFY(loadCompanies());
        CTeamPageWidget::setCurrentTeam(kOwned);
        // The tip is reached through static calls and so is shared by the tests. Showing an empty
        // one first means the text read in aPlainMemberMayOpenOnlyTheirOwnHours() was put there by
        // that test.
        CTools::showTip(QString());
    }
    void cleanup()
    {
        // The navigator set by the title test captures a local list by reference. It has to be
        // removed before the next test, or a later click would write to a list that no longer
        // exists.
        orgnavigate::setNavigator(nullptr);
        CTeamPageWidget::setCurrentTeam(0);
    }

    void theHourBarFollowsHoursMaximumAndRowWidth_data()
    {
        // QFETCH needs exactly the type given here, so the hours stay double and the maximum float
        // on both sides.
        QTest::addColumn<double>("hours");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("inside");
        QTest::addColumn<QString>("beside");
        QTest::newRow("maximum 0") << 0.0 << 0.0f << 1000 << 0 << QString() << QString();
        // The bar's room is the row width less 500, here 500 px. Half an hour of 200 takes 0.5 /
        // 200 * 500 = 1.25, cut to 1 px, which cannot hold the text, so the hours stand beside it.
        QTest::newRow("half an hour of 200")
            << 0.5 << 200.0f << 1000 << 1 << QString() << QStringLiteral("0.5小时");
        QTest::newRow("the largest") << 200.0 << 200.0f << 1000 << 500 << QStringLiteral("200.0小时")
                                     << QString();
        // At 480 px there is no room at all: the bar must come out as 0 and not negative, and even
        // the largest hours move beside it.
        QTest::newRow("row under 500 px")
            << 200.0 << 200.0f << 480 << 0 << QString() << QStringLiteral("200.0小时");
        // With zero hours neither label is shown, whatever the maximum is.
        QTest::newRow("no hours") << 0.0 << 200.0f << 1000 << 0 << QString() << QString();
    }
    void theHourBarFollowsHoursMaximumAndRowWidth()
    {
        QFETCH(double, hours);
        QFETCH(float, maximum);
        QFETCH(int, rowWidth);
        QFETCH(int, bar);
        QFETCH(QString, inside);
        QFETCH(QString, beside);
        CXmjdItemWidget row;
        // The bar depends on the row's width, so the size is set before the data and the maximum.
        row.resize(rowWidth, CXmjdItemWidget::kRowHeight);
        WorkHourRecord data;
        data.fromMap(record(7, QStringLiteral("项目"), hours, 2));
        row.setData(data);
        row.setMaxHours(maximum);
        QCOMPARE(row.bar()->width(), bar);
        // A hidden label counts as empty here, so text it may still hold does not matter; only
        // what the user can see is compared.
        QCOMPARE(row.barLabel()->isVisibleTo(&row) ? row.barLabel()->text() : QString(), inside);
        QCOMPARE(row.besideLabel()->isVisibleTo(&row) ? row.besideLabel()->text() : QString(), beside);
    }

    void barsAreColouredByPositionModuloThree()
    {
        CXmjdItemWidget row;
        const QStringList colours {
            QStringLiteral("#45a8cc"), QStringLiteral("#2e64a0"), QStringLiteral("#9fd6cc")};
        // Positions count from 1. Seven of them run through the colours twice and return to the
        // first: (7 - 1) % 3 is 0.
        for (int position = 1; position <= 7; ++position) {
            row.setIndex(position);
            QVERIFY(row.bar()->styleSheet().contains(colours.at((position - 1) % 3)));
        }
    }

    void aTitleClickOpensTheProjectOnlyOnItsOwnYes()
    {
        QList<NavigateParam> posted;
        // Stands in for the real navigation and records each request, so the test can tell
        // "nothing opened" from "opened once".
        orgnavigate::setNavigator([&posted](const NavigateParam &param) { posted << param; });
        CXmjdItemWidget row;
        WorkHourRecord data;
        data.fromMap(record(77, QStringLiteral("项目"), 1, 2));
        row.setData(data);
        // An answer nobody's click waits for (another page asked).
        emit CProjectManager::instance()->signal_response_isgointoxm(77, 0);
        QVERIFY(posted.isEmpty());
        // The press only asks whether the user may enter the project; the row then waits and opens
        // nothing until its answer arrives.
        QTest::mousePress(row.titleBlock(), Qt::LeftButton);
        QVERIFY(row.isTitleClickPending());
        emit CProjectManager::instance()->signal_response_isgointoxm(78, 0);
        emit CProjectManager::instance()->signal_response_isgointoxm(77, 3);
        // The answer for project 78 is not this row's. The one for 77 with code 3 is a refusal:
        // nothing opens and the waiting ends, so the yes further down needs a new press.
        QVERIFY(posted.isEmpty());
        QVERIFY(!row.isTitleClickPending());
        QTest::mousePress(row.titleBlock(), Qt::LeftButton);
        emit CProjectManager::instance()->signal_response_isgointoxm(77, 0);
        // The signals are emitted directly and the result is compared at once, without returning
        // to the event loop.
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().navId, NavigateParam::kProjects);
        QCOMPARE(posted.first().objectId, Q_INT64_C(77));
        QCOMPARE(posted.first().payload[0], Q_INT64_C(1));
        // The navigation history must also begin with the company the project was opened from.
        QCOMPARE(CNavigateManager::instance()->history().first().id, kOwned);
    }

    void workDynamicsSendsThePeriodAsked_data()
    {
        // The period is the index in the filter box: 0 for all time, 1 for a year, 2 for a month.
        // A month is asked for together with its year.
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("year");
        QTest::addColumn<bool>("month");
        QTest::newRow("all") << 0 << false << false;
        QTest::newRow("year") << 1 << true << false;
        QTest::newRow("month") << 2 << true << true;
    }
    void workDynamicsSendsThePeriodAsked()
    {
        QFETCH(int, period);
        QFETCH(bool, year);
        QFETCH(bool, month);
        CTeamGZDTPage page;
        page.setTeamId(kOwned);
        page.filterBox()->setCurrentIndex(period);
        // Index 0 is already current in a fresh box, and a QComboBox does not signal a change to
        // the same index. The question is therefore started by activate(); in the other rows the
        // change itself sends it.
        if (period == 0)
            page.activate();
        const auto sent = m_service.requestsTo(kGeneralizePath);
        QCOMPARE(servicetest::headerText(sent.last(), "taskId"), QStringLiteral("501"));
        // A key that was not sent reads as empty text, so "no period" is checked as the absence of
        // both values.
        QCOMPARE(servicetest::headerText(sent.last(), "year").isEmpty(), !year);
        QCOMPARE(servicetest::headerText(sent.last(), "month").isEmpty(), !month);
        // The selectors follow the period: the year box shows for a year and a month, the month
        // box only for a month.
        QCOMPARE(page.yearBox()->isVisibleTo(&page), year);
        QCOMPARE(page.monthBox()->isVisibleTo(&page), month);
    }

    void workDynamicsCountsFiltersAndOrdersItsProjects()
    {
        // The counts match the five records below: 1, 2 and 5 under way, 3 finished, 4 suspended.
        m_service.answer(kOutlinePath, R"({"count":5,"doingNum":3,"finishedNum":1,"suspendedNum":1})");
        m_service.answer(kGeneralizePath,
            servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"),
                QVariantList {record(1, QStringLiteral("乙项目"), 12.4, 2),
                    record(2, QStringLiteral("甲项目"), 12.2, 2),
                    record(3, QStringLiteral("丙项目"), 12.6, 3), record(4, QStringLiteral("丁项目"), 0, 4),
                    record(5, QStringLiteral("戊项目"), 3, 2)}}}));
        CTeamGZDTPage page;
        page.resize(1100, 700);
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        QTRY_COMPARE(page.list()->count(), 5);
        // Rows and counts come from two replies, so the counts are awaited even after the list is
        // full.
        QTRY_COMPARE(page.stateButton(0)->text(), QStringLiteral("所有项目（5）"));
        QCOMPARE(page.stateButton(1)->text(), QStringLiteral("进行中（3）"));
        QCOMPARE(page.stateButton(3)->text(), QStringLiteral("已中止（1）"));
        // 12.2 and 12.4 share the six-digit key and go by title; 12.6 comes first.
        QCOMPARE(texts(page.list(), CProjectHoursPage::kTitleRole).mid(0, 3),
            QStringList({QStringLiteral("丙项目"), QStringLiteral("乙项目"), QStringLiteral("甲项目")}));
        auto *first = qobject_cast<CXmjdItemWidget *>(page.rowWidget(0));
        QVERIFY(first);
        QVERIFY(first->isDynamicsMode());
        // The first row has the most hours of those shown, so its share is 1 and its bar fills the
        // whole room the row leaves for it.
        QCOMPARE(first->bar()->width(), first->width() - CXmjdItemWidget::kReserved);
        QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("company_hr_work_dynamics")));
        // Button 2 leaves state 3, which only record 3 has.
        page.stateButton(2)->click();
        QCOMPARE(page.list()->count(), 1);
        QVERIFY(page.stateButton(2)->isChecked());
        QVERIFY(!page.stateButton(0)->isChecked());
        // A second click turns the checked button off and keeps its filter.
        page.stateButton(2)->click();
        QCOMPARE(page.list()->count(), 1);
        for (int state = 0; state < 4; ++state)
            QVERIFY2(!page.stateButton(state)->isChecked(), qPrintable(QString::number(state)));
        page.stateButton(3)->click();
        QCOMPARE(page.list()->count(), 1);
        // The maximum is that of the rows shown, not of all projects. The one suspended project
        // has 0 hours, so the bars are drawn with a maximum of 0.
        QCOMPARE(page.maxHours(), 0.0f);
        // A reply to the same question asked by another page is not taken.
        page.stateButton(0)->click();
        // The request names the same company but is not the page's own, so the company alone must
        // not be enough to claim a reply. The empty data would clear the five rows if it were
        // taken.
        emit CWebService::instance()->signal_response_gettdxmgklist(
            QVariantMap {{QStringLiteral("taskId"), QStringLiteral("501")}},
            QVariantMap {{QStringLiteral("code"), 200}, {QStringLiteral("data"), QVariantMap {}}});
        QCoreApplication::processEvents();
        QCOMPARE(page.list()->count(), 5);
    }

    void theProgressTabWaitsUntilShownAndKeepsItsCountsWhenAFilterEmpties()
    {
        // No project is suspended, which gives the test a state button whose filter empties the
        // list.
        m_service.answer(kOutlinePath, R"({"count":3,"doingNum":2,"finishedNum":1,"suspendedNum":0})");
        // The first title contains markup on purpose, for the plain text check further down. It
        // also has the most hours and therefore comes first.
        m_service.answer(kGeneralizePath,
            servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"),
                QVariantList {record(11, QStringLiteral("<b>智慧展厅</b>"), 40, 2),
                    record(12, QStringLiteral("产线改造"), 8.5, 2),
                    record(13, QStringLiteral("官网"), 2, 3)}}}));
        CTeamXMJDPage page;
        page.resize(1100, 700);
        page.setTeamId(kOwned);
        page.activate();
        // The year selector runs down to 2010.
        QCOMPARE(page.yearBox()->itemData(page.yearBox()->count() - 1).toInt(), 2010);
        // Lets outstanding requests reach the service, so that the empty list below is the result
        // of the page being hidden and not of looking too early.
        QVERIFY(servicetest::flushRequests(m_service));
        QCOMPARE(page.list()->count(), 0);
        // Stack page 1 is the one shown when there are no rows, page 0 the list.
        QCOMPARE(page.stack()->currentIndex(), 1);
        // Showing the page is enough to fill it; activate() is not called a second time.
        page.show();
        QTRY_COMPARE(page.list()->count(), 3);
        QTRY_COMPARE(page.stateButton(0)->text(), QStringLiteral("所有项目（3）"));
        QCOMPARE(page.stack()->currentIndex(), 0);
        auto *first = qobject_cast<CXmjdItemWidget *>(page.rowWidget(0));
        QVERIFY(first);
        QVERIFY(!first->isDynamicsMode());
        // A project title is plain text.
        QCOMPARE(first->titleLabel()->textFormat(), Qt::PlainText);
        QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("company_project_progress")));

        page.stateButton(3)->click();
        QCOMPARE(page.stack()->currentIndex(), 1);
        // The counts are those of the outline answer, so a filter that leaves no rows must not
        // change them to 0.
        QCOMPARE(page.stateButton(0)->text(), QStringLiteral("所有项目（3）"));
        // Here a second click leaves the button checked, unlike on the work dynamics page, where
        // it turns the button off.
        page.stateButton(3)->click();
        QVERIFY(page.stateButton(3)->isChecked());
        QCOMPARE(page.stack()->currentIndex(), 1);
        page.stateButton(1)->click();
        QCOMPARE(page.list()->count(), 2);
        QCOMPARE(page.stack()->currentIndex(), 0);

        // "查看详情" of a progress row opens the project overview.
        qobject_cast<CXmjdItemWidget *>(page.rowWidget(0))->detailsButton()->click();
        auto *overview = qobject_cast<CXmgkWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(overview);
        // The popup is looked up through the shared widget manager, so it is closed to keep it
        // from being found by a later test.
        overview->close();
    }

    // The overview a progress row opens asks about the project with the
    // company the row names, whichever company the company page shows by
    // then; a row that names none falls back on the page's company.
    void aProgressRowsOverviewAsksWithTheRowsCompany_data()
    {
        QTest::addColumn<qint64>("rowCompany");
        QTest::addColumn<qint64>("pageCompany");
        QTest::addColumn<qint64>("asked");
        // The row's company and the page's company differ, so the id that is sent shows which of
        // the two was used.
        QTest::newRow("the row's company") << kOwned << kAdministered << kOwned;
        QTest::newRow("no company in the row") << qint64(0) << kAdministered << kAdministered;
    }
    void aProgressRowsOverviewAsksWithTheRowsCompany()
    {
        QFETCH(qint64, rowCompany);
        QFETCH(qint64, pageCompany);
        QFETCH(qint64, asked);
        QVariantMap row = record(11, QStringLiteral("智慧展厅"), 40, 2);
        // In the second case the key is left out altogether, as in an answer that names no
        // company.
        if (rowCompany != 0)
            row.insert(QStringLiteral("taskTeamId"), rowCompany);
        m_service.answer(kOutlinePath, R"({"count":1,"doingNum":1,"finishedNum":0,"suspendedNum":0})");
        m_service.answer(kGeneralizePath,
            servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"), QVariantList {row}}}));
        CTeamXMJDPage page;
        page.resize(1100, 700);
        page.setTeamId(kOwned);
        page.activate();
        page.show();
        QTRY_COMPARE(page.list()->count(), 1);
        // The current company changes after the rows are loaded and before the click. The dialog
        // therefore has to take the company from the row, and look at the page's only when the row
        // has none.
        CTeamPageWidget::setCurrentTeam(pageCompany);
        qobject_cast<CXmjdItemWidget *>(page.rowWidget(0))->detailsButton()->click();
        auto *overview = qobject_cast<CXmgkWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(overview);
        const auto info = m_service.requestsTo(kMemberInfoPath);
        const auto schedule = m_service.requestsTo(kSchedulePath);
        QVERIFY(!info.isEmpty() && !schedule.isEmpty());
        // The project is 11 in both questions, but the two keys swap roles: the member figures
        // take the company as "taskId", the schedule takes it as "taskTeamId".
        QCOMPARE(servicetest::headerText(info.last(), "taskId"), QString::number(asked));
        QCOMPARE(servicetest::headerText(info.last(), "taskTeamId"), QStringLiteral("11"));
        QCOMPARE(servicetest::headerText(schedule.last(), "taskTeamId"), QString::number(asked));
        QCOMPARE(servicetest::headerText(schedule.last(), "taskId"), QStringLiteral("11"));
        overview->close();
    }

    // The project rows that scroll away are refilled for the rows coming into
    // view: each shows its own project, rank and hours, in either page's
    // mode, and a state filter puts the kept rows on its projects.
    void scrolledProjectRowsShowTheirOwnProject_data()
    {
        QTest::addColumn<bool>("dynamics");
        QTest::newRow("work dynamics") << true;
        QTest::newRow("project progress") << false;
    }
    void scrolledProjectRowsShowTheirOwnProject()
    {
        QFETCH(bool, dynamics);
        QVariantList records;
        // Project i has i + 0.5 hours, so each row's id, title and hours can be checked against
        // one another. Even numbers are in state 2 and odd ones in state 3, 150 of each.
        for (int i = 0; i < 300; ++i)
            records << record(9000 + i, QStringLiteral("项目%1").arg(i), i + 0.5, 2 + i % 2);
        m_service.answer(kGeneralizePath, servicetest::ServiceFixture::json(QVariantMap {{"list", records}}));
        // Held by the common base class, so one set of checks serves both pages; only the expected
        // mode differs.
        std::unique_ptr<CProjectHoursPage> page;
        if (dynamics)
            page = std::make_unique<CTeamGZDTPage>();
        else
            page = std::make_unique<CTeamXMJDPage>();
        page->resize(1100, 700);
        page->show();
        page->setTeamId(kOwned);
        page->activate();
        QTRY_COMPARE(page->list()->count(), 300);
        // Most hours first: project 299 with 299.5 hours.
        QCOMPARE(page->list()->item(0)->data(CProjectHoursPage::kIdRole).toLongLong(), Q_INT64_C(9299));
        QScrollBar *bar = page->list()->verticalScrollBar();
        // QCOMPARE returns from the lambda only. A mismatch is recorded as a failure, but the test
        // carries on with the next scroll position.
        const auto checkShownRows = [&page](int expectedCount) {
            QCOMPARE(page->list()->count(), expectedCount);
            int shown = 0;
            for (int row = 0; row < page->list()->count(); ++row) {
                auto *widget = qobject_cast<CXmjdItemWidget *>(page->rowWidget(row));
                if (!widget)
                    continue;
                ++shown;
                const qint64 id = page->list()->item(row)->data(CProjectHoursPage::kIdRole).toLongLong();
                // The widget's own project must be the one of the list item it stands on; title
                // and hours are then derived from the same id, so a half-refilled row is noticed.
                QCOMPARE(widget->projectId(), id);
                QCOMPARE(widget->titleLabel()->toolTip(), QStringLiteral("项目%1").arg(id - 9000));
                QCOMPARE(widget->isDynamicsMode(), page->objectName() == QStringLiteral("CTeamGZDTPage"));
                QVERIFY(widget->isVisible());
                // A short bar cannot hold its text, so the hours are read from whichever label is
                // in use.
                QLabel *hours
                    = widget->barLabel()->isVisibleTo(widget) ? widget->barLabel() : widget->besideLabel();
                QCOMPARE(hours->text(), QStringLiteral("%1.5小时").arg(id - 9000));
            }
            // Rows without a widget are skipped above, so a minimum is required; otherwise the
            // loop would pass with nothing checked.
            QVERIFY(shown >= 5);
        };
        // Jumps forward, to the end, back to the top and forward again, so that rows are refilled
        // in both directions and from far apart.
        for (const int value : {bar->maximum() / 2, bar->maximum(), 0, bar->maximum() / 3}) {
            bar->setValue(value);
            checkShownRows(300);
        }
        // The projects in state 2 are under way: half of them stay.
        page->stateButton(1)->click();
        checkShownRows(150);
        // The range is read again, because with 150 rows the scroll bar ends earlier than with
        // 300.
        bar->setValue(bar->maximum() / 2);
        checkShownRows(150);
    }

    void progressRepliesOfAnotherCompanyOrFailedChangeNothing_data()
    {
        // The first case is a good answer to someone else's question, the second a refused answer
        // to the page's own. Both must leave the one row in place.
        QTest::addColumn<qint64>("company");
        QTest::addColumn<int>("code");
        QTest::newRow("another company") << qint64(kAdministered) << 200;
        QTest::newRow("failed") << qint64(kOwned) << 500;
    }
    void progressRepliesOfAnotherCompanyOrFailedChangeNothing()
    {
        QFETCH(qint64, company);
        QFETCH(int, code);
        m_service.answer(kGeneralizePath,
            servicetest::ServiceFixture::json(QVariantMap {
                {QStringLiteral("list"), QVariantList {record(11, QStringLiteral("智慧展厅"), 40, 2)}}}));
        CTeamXMJDPage page;
        page.resize(1100, 700);
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        QTRY_COMPARE(page.list()->count(), 1);
        // The page's next question, answered for another company or refused.
        // An empty list for another company is only that company's: the
        // page's own question is held then, so that no answer of its own
        // can come before the check, whatever the order of arrival.
        const QString own = QString::number(kOwned);
        const bool otherCompany = company != kOwned;
        // Replaces the canned answer from here on; the first question has already been answered.
        m_service.server.route(
            "POST", kGeneralizePath, [own, otherCompany, code](const orvtest::RecordedRequest &request) {
                if (otherCompany && servicetest::headerText(request, "taskId") == own)
                    return orvtest::Answer::never();
                // For code 200 the list is empty, so a page that wrongly took the answer would
                // lose its row and switch to the empty view.
                return orvtest::Answer::envelope(code,
                    code == 200 ? QVariant(QVariantMap {{QStringLiteral("list"), QVariantList()}})
                                : QVariant());
            });
        servicetest::ReplyWatcher replies(&CWebService::signal_response_gettdxmgklist);
        // This page is never shown, yet it asks as well. Three requests are therefore expected
        // below: the page's first, this one's, and the page's next after the period change.
        CTeamXMJDPage other;
        other.setTeamId(company);
        other.activate();
        page.filterBox()->setCurrentIndex(1);
        QVERIFY(m_service.requestsTo(kGeneralizePath, 3).size() >= 3);
        // The other company's answer (and, refused, the page's own too).
        QTRY_COMPARE(replies.count, otherCompany ? 1 : 2);
        QCoreApplication::processEvents();
        QCOMPARE(page.list()->count(), 1);
        QCOMPARE(page.stack()->currentIndex(), 0);
    }

    void theRankingAsksByPeriodAndDepartment()
    {
        // The departments are loaded first: the test later looks up department 12 in the page's
        // box.
        QVERIFY(loadDepartments(kOwned));
        // The figures are sent out of order. By hours the members go 1003 (10.6), 1002 (10.4),
        // 1001 (10).
        m_service.answer(kRankingPath,
            servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"),
                QVariantList {
                    QVariantMap {{QStringLiteral("resourceId"), 1002}, {QStringLiteral("sumHaur"), 10.4}},
                    QVariantMap {{QStringLiteral("resourceId"), 1001}, {QStringLiteral("sumHaur"), 10}},
                    QVariantMap {
                        {QStringLiteral("resourceId"), 1003}, {QStringLiteral("sumHaur"), 10.6}}}}}));
        CTeamGSTJPage page;
        page.resize(1000, 600);
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        auto sent = m_service.requestsTo(kRankingPath);
        QCOMPARE(servicetest::headerText(sent.last(), "pageSize"), QStringLiteral("50"));
        // No department key is sent while the whole company is shown.
        QVERIFY(servicetest::headerText(sent.last(), "dpmId").isEmpty());
        QTRY_COMPARE(page.list()->count(), 3);
        QTRY_COMPARE(page.list()->item(0)->data(CTeamGSTJPage::kIdRole).toLongLong(), Q_INT64_C(1003));
        auto *top = qobject_cast<CGstjItemWidget *>(page.rowWidget(0));
        QVERIFY(top);
        QTRY_COMPARE(top->barLabel()->text(), QStringLiteral("10.6小时"));
        QVERIFY(top->barLabel()->isVisibleTo(top));
        // The most hours fill the bars' room, the others in proportion.
        const QMap<qint64, float> hours {{1003, 10.6f}, {1002, 10.4f}, {1001, 10.0f}};
        for (int row = 0; row < 3; ++row) {
            auto *widget = qobject_cast<CGstjItemWidget *>(page.rowWidget(row));
            QVERIFY(widget);
            // The rows get their width from the layout. Until a row is wider than the reserved
            // part, the room for its bar would be zero or less and the comparison below
            // meaningless.
            QTRY_VERIFY(widget->width() > CGstjItemWidget::kReserved);
            const float own = hours.value(page.list()->item(row)->data(CTeamGSTJPage::kIdRole).toLongLong());
            QTRY_COMPARE(widget->bar()->width(),
                HourBar::width(own, 10.6f, widget->width() - CGstjItemWidget::kReserved));
        }
        // The loop compares with HourBar's own calculation; this line states the result for the
        // largest value without it.
        QCOMPARE(top->bar()->width(), top->width() - CGstjItemWidget::kReserved);
        QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("company_hr_ranking")));

        // Index 1 is the year: the question carries a year and no month.
        page.filterBox()->setCurrentIndex(1);
        sent = m_service.requestsTo(kRankingPath, 2);
        QVERIFY(!servicetest::headerText(sent.last(), "year").isEmpty());
        QVERIFY(servicetest::headerText(sent.last(), "month").isEmpty());
        // A department change asks again for that department; the figures
        // of the whole company answered late are not applied to it.
        const QVariantMap wholeCompany = CDepartmentManager::instance()->FindPageTaskMembershipAttendance(
            kOwned, 0, serviceToday().year(), 0);
        page.departmentBox()->setCurrentIndex(page.departmentBox()->findData(12));
        sent = m_service.requestsTo(kRankingPath, 4);
        QCOMPARE(servicetest::headerText(sent.last(), "dpmId"), QStringLiteral("12"));
        // The canned answer still names three members, but the list comes down to two, so it does
        // not simply follow the answer.
        QTRY_COMPARE(page.list()->count(), 2);
        // The request belongs to the company-wide question, so its 99 hours must not reach member
        // 1002 in the department's list.
        emit CWebService::instance()->signal_response_gettdgstjlist(wholeCompany,
            QVariantMap {{QStringLiteral("code"), 200},
                {QStringLiteral("data"),
                    QVariantMap {{QStringLiteral("list"),
                        QVariantList {QVariantMap {
                            {QStringLiteral("resourceId"), 1002}, {QStringLiteral("sumHaur"), 99}}}}}}});
        QCoreApplication::processEvents();
        for (int row = 0; row < page.list()->count(); ++row) {
            if (auto *widget = qobject_cast<CGstjItemWidget *>(page.rowWidget(row)))
                QVERIFY(widget->barLabel()->text() != QStringLiteral("99.0小时"));
        }
    }

    // The period box is white on blue; the list it opens is not.
    void theRankingsPeriodListCanBeRead()
    {
        CTeamGSTJPage page;
        page.resize(1000, 600);
        page.show();
        // The window has to be on screen before its list can be opened as a popup.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QComboBox *box = page.filterBox();
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        const QString unreadable = orvtest::unreadableRows(box->view());
        // The popup is closed before the check, since a failing QVERIFY2 leaves the function at
        // once and would leave the list open.
        box->hidePopup();
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
    }

    // Rows refilled as the ranking scrolls show their own member's name and
    // hours.
    void scrolledRankingRowsShowTheirOwnMemberAndHours()
    {
        QVariantList members;
        QVariantList ranking;
        // Member i has id 7000 + i and i + 0.5 hours, so name and hours can both be worked out
        // from the id on the list item.
        for (int i = 0; i < 300; ++i) {
            members << QVariantMap {{"id", 7000 + i}, {"pname", QStringLiteral("成员%1").arg(i)}};
            ranking << QVariantMap {{"resourceId", 7000 + i}, {"sumHaur", i + 0.5}};
        }
        // The scripted departments must be in place before loadDepartments() asks for them; the
        // ranking rows take the members' names from there, as the ranking answer holds only ids
        // and hours.
        m_service.answer(companytest::kDepartmentsPath,
            servicetest::ServiceFixture::json(QVariantMap {{"list",
                QVariantList {QVariantMap {
                    {"id", 100}, {"name", "研发中心"}, {"taskId", kOwned}, {"memberList", members}}}}}));
        QVERIFY(loadDepartments(kOwned));
        m_service.answer(kRankingPath, servicetest::ServiceFixture::json(QVariantMap {{"list", ranking}}));
        CTeamGSTJPage page;
        page.resize(1000, 600);
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        QTRY_COMPARE(page.list()->count(), 300);
        // The order is awaited as well as the count, since the scroll checks rely on the ranking
        // being applied: member 299 with 299.5 hours comes first.
        QTRY_COMPARE(page.list()->item(0)->data(CTeamGSTJPage::kIdRole).toLongLong(), Q_INT64_C(7299));
        QScrollBar *bar = page.list()->verticalScrollBar();
        for (const int value : {bar->maximum() / 2, bar->maximum(), 0, bar->maximum() / 3}) {
            bar->setValue(value);
            int shown = 0;
            for (int row = 0; row < page.list()->count(); ++row) {
                auto *widget = qobject_cast<CGstjItemWidget *>(page.rowWidget(row));
                if (!widget)
                    continue;
                ++shown;
                const qint64 id = page.list()->item(row)->data(CTeamGSTJPage::kIdRole).toLongLong();
                QCOMPARE(widget->personId(), id);
                QCOMPARE(widget->nameLabel()->toolTip(), QStringLiteral("成员%1").arg(id - 7000));
                // Inside the bar, or beside a short one.
                QLabel *hours
                    = widget->barLabel()->isVisibleTo(widget) ? widget->barLabel() : widget->besideLabel();
                // The smallest figure is 0.5 hours, so no row may be without a visible label.
                QVERIFY(hours->isVisibleTo(widget));
                QCOMPARE(hours->text(), QStringLiteral("%1.5小时").arg(id - 7000));
            }
            QVERIFY(shown >= 5);
        }
    }

    void aPlainMemberMayOpenOnlyTheirOwnHours()
    {
        // The current company is one where the user is no administrator, and 1007 is another
        // member, so the press on the avatar must end in the tip and not in that member's hours.
        CTeamPageWidget::setCurrentTeam(kMember);
        CGstjItemWidget row;
        PersonBean other;
        other.id = 1007;
        row.setPerson(other);
        QTest::mousePress(row.avatar(), Qt::LeftButton);
        QVERIFY(CTools::currentTip());
        QCOMPARE(CTools::currentTip()->text(), QStringLiteral("非管理员不能查看其他成员的工时！"));
    }

    void attendanceRowsWriteTheirTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The time carries its own offset of eight hours and is expected as its own clock reads
        // it, 09:05.
        QTest::newRow("valid time") << CKqItemWidget::clockText(
            QDateTime(QDate(2026, 12, 1), QTime(9, 5), Qt::OffsetFromUTC, 8 * 3600))
                                    << QStringLiteral("09:05");
        // An invalid time means that the member did not check in, and is written as a missed one.
        QTest::newRow("missed check-in") << CKqItemWidget::clockText(QDateTime()) << QStringLiteral("缺卡");
        QTest::newRow("no absence") << CKqItemWidget::redCountText(0) << QStringLiteral("-");
        QTest::newRow("two absences") << CKqItemWidget::redCountText(2) << QStringLiteral("2");
        QTest::newRow("empty duration") << CKqItemWidget::textOrDash(QString()) << QStringLiteral("-");
    }
    void attendanceRowsWriteTheirTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Some of the texts are HTML and some plain. Passing them through a text document leaves
        // just what the user reads, so one column of expected texts serves both.
        QTextDocument document;
        document.setHtml(text);
        QCOMPARE(document.toPlainText().trimmed(), expected);
        // Only the texts written as HTML have to carry the red; the dashes and the valid time are
        // exempt.
        if (text.contains(QStringLiteral("<html>")))
            QVERIFY(text.contains(QStringLiteral("#FC4C45")));
    }

    void attendanceAsksOnceForEachQueryAndShowsTheAdministratorsTable()
    {
        QVERIFY(loadDetail(kOwned));
        // The last entry is not a row of fields and must be dropped. The three members and the row
        // of column titles make up the four rows expected below.
        m_service.answer(kAttendancePath,
            servicetest::ServiceFixture::json(
                QVariantList {QVariantMap {{QStringLiteral("personName"), QStringLiteral("Alice")},
                                  {QStringLiteral("deparName"), QStringLiteral("研发中心")},
                                  {QStringLiteral("describe"), QStringLiteral("8小时")}},
                    QVariantMap {{QStringLiteral("personName"), QStringLiteral("Carol")}},
                    QVariantMap {{QStringLiteral("personName"), QStringLiteral("Bob")}},
                    QStringLiteral("not a row")}));
        CTeamKqtjPage page;
        page.resize(1000, 600);
        page.setTeamId(kOwned);
        // Hidden: a date change sends nothing.
        emit page.dateSelector()->signal_dateChanged();
        QVERIFY(servicetest::flushRequests(m_service));
        QVERIFY(!servicetest::sentPaths(m_service).contains(kAttendancePath));
        page.show();
        page.activate();
        auto sent = m_service.requestsTo(kAttendancePath);
        QCOMPARE(servicetest::headerText(sent.last(), "type"), QStringLiteral("0"));
        // Neither a member nor a department is named, so the question is about the whole company,
        // which is the administrator's view.
        QVERIFY(servicetest::headerText(sent.last(), "memberId").isEmpty());
        QVERIFY(servicetest::headerText(sent.last(), "departmentId").isEmpty());
        QVERIFY(page.exportButton()->isVisibleTo(&page));
        QCOMPARE(page.descriptionLabel()->text(), QStringLiteral("可查每位成员的每日签到出勤情况"));
        QTRY_COMPARE(page.table()->list()->count(), 4);
        // The item texts are sort keys, "0_" and the name, in descending order. Row 0 holds the
        // column titles and is left out.
        QStringList names;
        for (int row = 1; row < 4; ++row)
            names << page.table()->list()->item(row)->text().trimmed();
        QCOMPARE(names,
            QStringList({QStringLiteral("0_Carol"), QStringLiteral("0_Bob"), QStringLiteral("0_Alice")}));
        auto *alice = qobject_cast<CKqItemWidget *>(page.table()->rowWidget(3));
        QVERIFY(alice);
        QCOMPARE(alice->value(2)->text(), QStringLiteral("8小时"));
        // Alice's entry has a duration but no check-in time, so the first column reads as missed.
        QVERIFY(alice->value(0)->text().contains(QStringLiteral("缺卡")));
        QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("company_hr_attendance_admin")));
        // The same query again sends nothing; the month view does.
        emit page.dateSelector()->signal_dateChanged();
        page.monthButton()->click();
        sent = m_service.requestsTo(kAttendancePath, 2);
        // The first query and the month make two. Had the repeated date change sent its question,
        // there would be three.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(servicetest::headerText(sent.last(), "type"), QStringLiteral("1"));
        // A new company forgets the last query.
        page.setTeamId(kAdministered);
        page.setTeamId(kOwned);
        // This is the very query sent first, for the same company and day. It goes out again only
        // because the change of company cleared the remembered one.
        page.onBtnDayClicked();
        QCOMPARE(m_service.requestsTo(kAttendancePath, 3).size(), 3);
    }

    // The export asks for the day or the month the page shows, of every
    // department.
    void attendanceExportAsksForTheShownPeriod_data()
    {
        QTest::addColumn<bool>("month");
        QTest::newRow("the day") << false;
        QTest::newRow("the month") << true;
    }
    void attendanceExportAsksForTheShownPeriod()
    {
        QFETCH(bool, month);
        QVERIFY(loadDetail(kOwned));
        // The table may stay empty, since only the export matters here.
        m_service.answer(kAttendancePath, "[]");
        const QString exportPath = QStringLiteral("/tc/taskMemberService/downTaskAttendanceStatisticsExcel");
        m_service.server.route("GET", exportPath, orvtest::Answer::raw("PK", "application/octet-stream"));
        QTemporaryDir dir;
        QString proposed;
        DocumentHelperHooks hooks;
        // Answers in place of the file dialog: it records the proposed name and puts the file into
        // the temporary directory, so nothing waits for a user.
        hooks.saveFileDialog = [&](const QString &, const QString &name, const QString &) {
            proposed = name;
            return dir.filePath(name);
        };
        DocumentHelperHooks::install(hooks);
        CTeamKqtjPage page;
        page.resize(1000, 600);
        page.setTeamId(kOwned);
        page.show();
        page.activate();
        if (month)
            page.monthButton()->click();
        // The result is not used; the call is there to wait for the table's own questions, one for
        // the day and a second after the switch to the month.
        m_service.requestsTo(kAttendancePath, month ? 2 : 1);
        int ended = 0;
        // The downloader outlives the test, so the connection is tied to this object. It is
        // destroyed before the counter the lambda refers to, which ends the connection in time.
        QObject context;
        connect(CDownLoader::instance(), &CDownLoader::signal_itemfinished, &context, [&ended] { ++ended; });
        page.exportButton()->click();
        const QDate day = page.dateSelector()->currentDate();
        // The name follows the view: year, month and day for the daily list, year and month alone
        // for the monthly one.
        QCOMPARE(proposed,
            month ? QStringLiteral("%1 月度考勤.xls").arg(day.toString(QStringLiteral("yyyyMM")))
                  : QStringLiteral("%1 每日出勤.xls").arg(day.toString(QStringLiteral("yyyyMMdd"))));
        const orvtest::RecordedRequest sent = m_service.requestsTo(exportPath).first();
        // The keys are compared as a complete set, so a department or member key sent along would
        // fail the test.
        QCOMPARE(servicetest::requestKeys(sent),
            (QSet<QString> {QStringLiteral("taskId"), QStringLiteral("type"), QStringLiteral("queryDate")}));
        QCOMPARE(servicetest::headerText(sent, "taskId"), QString::number(kOwned));
        QCOMPARE(servicetest::headerText(sent, "type"), month ? QStringLiteral("1") : QStringLiteral("0"));
        // The full date is sent for the month as well; only "type" tells the service which of the
        // two is meant.
        QCOMPARE(servicetest::headerText(sent, "queryDate"), day.toString(QStringLiteral("yyyy-MM-dd")));
        // The download must have ended before the function returns, because the temporary
        // directory is removed with its object.
        QTRY_COMPARE(ended, 1);
    }

    // The attendance rows that scroll away are refilled for the rows coming
    // into view: the column titles at the top, every member's own name, and
    // the month view's titles once the table is rebuilt for it.
    void scrolledAttendanceRowsShowTheirOwnMember()
    {
        QVERIFY(loadDetail(kOwned));
        QVariantList rows;
        // The numbers are padded to three digits so that sorting the names as text gives their
        // numeric order; unpadded, 10 would sort before 9.
        for (int i = 0; i < 300; ++i)
            rows << QVariantMap {{"personName", QStringLiteral("成员%1").arg(i, 3, 10, QLatin1Char('0'))},
                {"deparName", "研发中心"}, {"describe", QStringLiteral("%1小时").arg(i)}};
        m_service.answer(kAttendancePath, servicetest::ServiceFixture::json(rows));
        CTeamKqtjPage page;
        page.resize(1000, 600);
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        QListWidget *list = page.table()->list();
        // 300 members and the row of column titles.
        QTRY_COMPARE(list->count(), 301);
        QScrollBar *bar = list->verticalScrollBar();
        const auto checkShownRows = [&page, list](const QString &firstTitle) {
            int shown = 0;
            for (int row = 0; row < list->count(); ++row) {
                auto *widget = qobject_cast<CKqItemWidget *>(page.table()->rowWidget(row));
                if (!widget)
                    continue;
                ++shown;
                QVERIFY(widget->isVisible());
                // The table form is expected here; the card is what a plain member sees of their
                // own entry.
                QVERIFY(!widget->isCard());
                // The titles are an ordinary row of the list and can be refilled too, so they are
                // checked whenever row 0 has a widget.
                if (row == 0) {
                    QCOMPARE(widget->value(0)->text(), firstTitle);
                    QCOMPARE(widget->nameLabel()->text(), QStringLiteral("姓名"));
                    continue;
                }
                // Names in descending order under the titles.
                const int member = 300 - row;
                // Row 1 shows member 299 and row 300 member 000.
                QCOMPARE(widget->nameLabel()->toolTip(),
                    QStringLiteral("成员%1").arg(member, 3, 10, QLatin1Char('0')));
                // A widget that served as the title row must not keep a title in its first column.
                QVERIFY(widget->value(0)->text() != firstTitle);
            }
            QVERIFY(shown >= 5);
        };
        for (const int value : {bar->maximum() / 2, bar->maximum(), 0, bar->maximum() / 3}) {
            bar->setValue(value);
            checkShownRows(QStringLiteral("上班打卡"));
        }
        // Row 0 has to be in view, as the month's titles are read from its widget.
        bar->setValue(0);
        page.monthButton()->click();
        // The table is rebuilt when the month's answer arrives. Until then row 0 may have no
        // widget, so that is tested first in the same condition.
        QTRY_VERIFY(qobject_cast<CKqItemWidget *>(page.table()->rowWidget(0))
            && qobject_cast<CKqItemWidget *>(page.table()->rowWidget(0))->value(0)->text()
                == QStringLiteral("实际出勤（天）"));
        checkShownRows(QStringLiteral("实际出勤（天）"));
    }

    void aPlainMemberAsksForTheirOwnEntryOnly()
    {
        QVERIFY(loadDetail(kMember));
        m_service.answer(kAttendancePath,
            servicetest::ServiceFixture::json(
                QVariantList {QVariantMap {{QStringLiteral("personName"), QStringLiteral("我自己")},
                    {QStringLiteral("actualDay"), 0}, {QStringLiteral("minerDay"), 2}}}));
        CTeamKqtjPage page;
        page.resize(1000, 500);
        page.show();
        page.setTeamId(kMember);
        page.activate();
        const auto sent = m_service.requestsTo(kAttendancePath);
        // A plain member's question names their own entry in the company; leaving the key out
        // would ask for everyone.
        QCOMPARE(servicetest::headerText(sent.last(), "memberId"), QStringLiteral("7"));
        QVERIFY(!page.exportButton()->isVisibleTo(&page));
        // A single item without a title row, shown as a card with its own height.
        QTRY_COMPARE(page.table()->list()->count(), 1);
        QCOMPARE(page.table()->list()->item(0)->sizeHint().height(), CKqTableWidget::kCardHeight);
        auto *card = qobject_cast<CKqItemWidget *>(page.table()->rowWidget(0));
        QVERIFY(card && card->isCard());
        QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("company_hr_attendance_member")));

        // Without the member's own entry nothing is asked: the question
        // would be about the whole company.
        CTeamKqtjPage stranger;
        stranger.show();
        // No detail was loaded for this company, so no entry of the user can be found in it.
        stranger.setTeamId(kAdministered + 1000);
        stranger.activate();
        QVERIFY(servicetest::flushRequests(m_service));
        // The one request is that of the first page.
        QCOMPARE(servicetest::sentPaths(m_service).count(kAttendancePath), 1);
    }

    void theOverviewLoadsItsTabsOnceAndFillsThem()
    {
        // The second member has no overtime key, which counts as zero in the overtime total.
        m_service.answer(kMemberInfoPath,
            servicetest::ServiceFixture::json(
                QVariantList {QVariantMap {{QStringLiteral("resourceId"), 1002},
                                  {QStringLiteral("username"), QStringLiteral("林雨桐")},
                                  {QStringLiteral("sumHaur"), 12.5}, {QStringLiteral("overtimeHaur"), 2}},
                    QVariantMap {{QStringLiteral("resourceId"), 1003},
                        {QStringLiteral("username"), QStringLiteral("袁媛")},
                        {QStringLiteral("sumHaur"), 7.5}}}));
        m_service.answer(kSchedulePath,
            servicetest::ServiceFixture::json(project(300, QStringLiteral("客户成功平台"), 1, 3,
                {project(301, QStringLiteral("知识库"), 2, 1), project(302, QStringLiteral("回访"), 0, 0)})));
        CXmgkWidget dialog;
        dialog.show();
        dialog.setProjectId(300);
        auto info = m_service.requestsTo(kMemberInfoPath);
        // Only the project is passed to the dialog, so the company in the request is the current
        // one set in init().
        QCOMPARE(servicetest::headerText(info.last(), "taskId"), QStringLiteral("501"));
        QCOMPARE(servicetest::headerText(info.last(), "taskTeamId"), QStringLiteral("300"));
        auto schedule = m_service.requestsTo(kSchedulePath);
        QCOMPARE(servicetest::headerText(schedule.last(), "taskId"), QStringLiteral("300"));
        QCOMPARE(servicetest::headerText(schedule.last(), "taskTeamId"), QStringLiteral("501"));
        QTRY_COMPARE(dialog.hoursPage()->list()->count(), 2);
        // 12.5 and 7.5 hours add up to 20, an average of 10 for two members.
        QCOMPARE(dialog.hoursPage()->totalLabel()->text(), QStringLiteral("20.0"));
        QCOMPARE(dialog.hoursPage()->averageLabel()->text(), QStringLiteral("10.0"));
        QCOMPARE(dialog.hoursPage()->overtimeLabel()->text(), QStringLiteral("2.0"));
        // The member with the most hours fills the bars' room; the other's
        // bar is in proportion (7.5 of 12.5); each reads its own hours.
        const auto rowAt = [&dialog](int i) {
            CListWidget *list = dialog.hoursPage()->list();
            return qobject_cast<CGrxmgsItemWidget *>(list->itemWidget(list->item(i)));
        };
        QVERIFY(rowAt(0) && rowAt(1));
        // Layout gives the rows their final width some time after they are filled. The margin of
        // 100 px makes sure there is real room for a bar before it is measured.
        QTRY_VERIFY(rowAt(0)->width() > CGrxmgsItemWidget::kReserved + 100);
        const int room = rowAt(0)->width() - CGrxmgsItemWidget::kReserved;
        // The room is measured on the first row and used for the second, so both must have the
        // same width.
        QTRY_COMPARE(rowAt(1)->width(), rowAt(0)->width());
        QCOMPARE(rowAt(0)->bar()->width(), room);
        QCOMPARE(rowAt(0)->barLabel()->text(), QStringLiteral("12.5小时"));
        // 7.5 of 12.5 is 0.6 of the room, cut to whole pixels. The bar is still long enough to
        // carry its text inside.
        QCOMPARE(rowAt(1)->bar()->width(), int(7.5 / 12.5 * room));
        QCOMPARE(rowAt(1)->barLabel()->text(), QStringLiteral("7.5小时"));
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_overview_hours")));
        // A second reply replaces the rows.
        QSignalSpy again(CWebService::instance(), &CWebService::signal_response_gettdxmcygslist);
        // Asks for the same project again; appended instead of replaced rows would make four.
        dialog.hoursPage()->setProjectId(300);
        QVERIFY(again.wait());
        QCoreApplication::processEvents();
        QCOMPARE(dialog.hoursPage()->list()->count(), 2);

        dialog.tabButton(1)->click();
        QVERIFY(dialog.tabButton(1)->isChecked());
        QVERIFY(!dialog.tabButton(0)->isChecked());
        QTRY_VERIFY(dialog.completionPage()->card());
        CXmrwwclItemWidget *card = dialog.completionPage()->card();
        // One task open and three done give 75%, and -5 remaining days read as five days overdue.
        QCOMPARE(card->figures().completion->text(), QStringLiteral("75%"));
        QCOMPARE(card->figures().days->text(), QStringLiteral("超期5天"));
        QCOMPARE(card->figures().period->text(), QStringLiteral("2026-11-01 - "));
        QCOMPARE(dialog.completionPage()->list()->item(0)->sizeHint().height(), 137);
        QTest::mousePress(card->arrow(), Qt::LeftButton);
        // Opening adds 76 for each of the two sub-projects to the folded 137, which makes 289.
        QCOMPARE(dialog.completionPage()->list()->item(0)->sizeHint().height(), 2 * 76 + 137);
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_overview_completion")));
        // Switching tabs asks nothing.
        dialog.tabButton(0)->click();
        // The second click falls on the tab that is already checked and must not uncheck it.
        dialog.tabButton(0)->click();
        QVERIFY(dialog.tabButton(0)->isChecked());
        QVERIFY(servicetest::flushRequests(m_service));
        // The schedule was asked for once, when the project was set, and neither the tab switches
        // nor the hours tab's second question repeat it.
        QCOMPARE(servicetest::sentPaths(m_service).count(kSchedulePath), 1);
    }

    // Two overview dialogs ask at once for two projects: each hours tab
    // shows its own project's members whichever answer comes first, and a
    // refused answer to its next question leaves its rows as they are.
    void theHoursTabTakesOnlyItsOwnAnswer()
    {
        const auto member = [](qint64 id, const QString &name, double hours) {
            return QVariantMap {{QStringLiteral("resourceId"), id}, {QStringLiteral("username"), name},
                {QStringLiteral("sumHaur"), hours}};
        };
        const QByteArray first = servicetest::ServiceFixture::json(QVariantList {
            member(1002, QStringLiteral("林雨桐"), 12.5), member(1003, QStringLiteral("袁媛"), 7.5)});
        const QByteArray second
            = servicetest::ServiceFixture::json(QVariantList {member(1004, QStringLiteral("周琳"), 3)});
        // The second project's answer is sent first: the first one's waits.
        m_service.server.route(
            "POST", kMemberInfoPath, [first, second](const orvtest::RecordedRequest &request) {
                // The two pages use the same path and company, so the project in "taskTeamId" is
                // the only thing that tells their questions apart.
                const bool isFirst = servicetest::headerText(request, "taskTeamId") == QLatin1String("300");
                orvtest::Answer answer = orvtest::Answer::envelopeRaw(200, isFirst ? first : second);
                // The delay turns the order round: the page that asked first is answered last.
                answer.delayMs = isFirst ? 300 : 0;
                return answer;
            });
        CXmgsPage one;
        CXmgsPage other;
        one.resize(900, 500);
        other.resize(900, 500);
        one.show();
        other.show();
        // Both replies pass through this one shared signal, so each page sees the other's answer
        // as well and has to leave it alone.
        QSignalSpy answered(CWebService::instance(), &CWebService::signal_response_gettdxmcygslist);
        one.setProjectId(300, 501);
        other.setProjectId(301, 501);
        QTRY_COMPARE(answered.size(), 2);
        QTRY_COMPARE(one.list()->count(), 2);
        QTRY_COMPARE(other.list()->count(), 1);
        // 12.5 and 7.5 hours against 3: a mixed-up answer would show in the totals as well as in
        // the row counts.
        QCOMPARE(one.totalLabel()->text(), QStringLiteral("20.0"));
        QCOMPARE(other.totalLabel()->text(), QStringLiteral("3.0"));

        m_service.server.route("POST", kMemberInfoPath,
            orvtest::Answer::envelope(500, QVariant(), QStringLiteral("统计服务不可用")));
        one.setProjectId(300, 501);
        // Replies to the first two questions are already in, so this waits for the refused one.
        QVERIFY(answered.wait());
        QCoreApplication::processEvents();
        QCOMPARE(one.list()->count(), 2);
        QCOMPARE(one.totalLabel()->text(), QStringLiteral("20.0"));
        QCOMPARE(other.list()->count(), 1);
    }

    void theProjectDynamicsTakesItsTwoRepliesInEitherOrder()
    {
        m_service.answer(kSchedulePath,
            servicetest::ServiceFixture::json(project(
                300, QStringLiteral("客户成功平台"), 1, 1, {project(301, QStringLiteral("知识库"), 2, 1)})));
        // An "assessState" of 1 marks a given evaluation, and the dialog's evaluation button is
        // enabled by it; the second dialog below is answered with 0.
        m_service.answer(kAssessPath,
            R"({"assessBean":{"id":9,"taskId":300,"assessPersonEdId":1001,"assessState":1,"efficiency":40}})");
        CCyXmdtWidget dialog;
        dialog.show();
        dialog.setProject(300);
        const auto asked = m_service.requestsTo(kAssessPath);
        // No person is passed to the dialog, so it asks about the signed-in user.
        QCOMPARE(servicetest::headerText(asked.last(), "personEdId"), QString::number(servicetest::kUserId));
        // The row comes with the schedule reply and its button is enabled by the evaluation reply.
        // Each is awaited on its own, so either may arrive first.
        QTRY_VERIFY(dialog.projectRow());
        QTRY_VERIFY(dialog.projectRow()->evaluationButton()->isEnabled());
        QCOMPARE(dialog.list()->item(0)->sizeHint().height(), 137);
        QTest::mousePress(dialog.projectRow()->arrow(), Qt::LeftButton);
        // One sub-project adds 72 to the folded card, 209 in all.
        QCOMPARE(dialog.list()->item(0)->sizeHint().height(), 137 + 72);
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_project_dynamics")));

        // Evaluation first, schedule after; another person's evaluation
        // of the same project never fills this dialog.
        m_service.answer(kAssessPath, R"({"assessBean":{"id":9,"assessState":0}})");
        CCyXmdtWidget second;
        second.show();
        second.setProject(300);
        QVERIFY(servicetest::flushRequests(m_service));
        // Same project and a good answer, but for person 1002. Its state of 1 would enable the
        // button if the dialog compared only the project.
        emit CWebService::instance()->signal_response_cxcypj(
            QVariantMap {{QStringLiteral("taskId"), QStringLiteral("300")},
                {QStringLiteral("personEdId"), QStringLiteral("1002")}},
            QVariantMap {{QStringLiteral("code"), 200},
                {QStringLiteral("data"),
                    QVariantMap {
                        {QStringLiteral("assessBean"), QVariantMap {{QStringLiteral("assessState"), 1}}}}}});
        QTRY_VERIFY(second.projectRow());
        QCoreApplication::processEvents();
        // The dialog's own evaluation has state 0, so the button stays disabled once row and
        // replies are in.
        QVERIFY(!second.projectRow()->evaluationButton()->isEnabled());
    }

private:
    // One fixture serves all tests; init() starts it anew, and each test then scripts the answers
    // it needs.
    servicetest::ServiceFixture m_service;
};

ORV_TEST_CLASS(TestHrStatistics, "net");
#include "tst_hrstatistics.moc"
