// The "数据统计" work type against the real managers on the loopback service:
// the page's tabs by role and its return to "项目统计", the statistics tab's
// week and month requests and its replies, and the Gantt tab's hand-over to
// a registered chart (a recording fake stands in for the chart library).
#include "companyfixture.h"

#include <company/statistics/cteamsjtjpage.h>
#include <company/statistics/cteamxmlbpage.h>
#include <company/statistics/cteamxmtjpage.h>
#include <company/teampages/teamcharts.h>
#include <company/workspace/cteampagewidget.h>
#include <core/cwebservice.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/calendar/cdateselectwidget.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using namespace companytest;

namespace {

// The tests count requests to this path to learn when the statistics tab asks, and read the newest
// one's headers to learn what it asked for.
const QString kDatePath = QStringLiteral("/tc/taskStctisticsService/findDateList");

// What the pages hand the chart views registered by the test.
struct ChartLog
{
    // The company ids given to the Gantt fake, in order, so a repeated hand-over would show as a
    // second equal entry.
    QList<qint64> scopes;
    int reloads = 0;
    // The text given to the statistics chart at each hand-over; the last entry is what the chart
    // would now be showing.
    QStringList data;
};

// At file scope because the fakes' lambdas capture nothing and can reach it only this way. init()
// empties it, so counts start from zero in each test.
ChartLog g_log;

void registerFakes()
{
    // The three functions create the widget, take the company id and reload. The widget is a plain
    // QWidget, so the log is the only trace of a call.
    teamcharts::setProjectsGantt({[](QWidget *parent) { return new QWidget(parent); },
        [](QWidget *, qint64 id) { g_log.scopes << id; }, [](QWidget *) { ++g_log.reloads; }});
    CTeamSJTJPage::registerChartView({[](QWidget *parent) { return new QWidget(parent); },
        [](QWidget *, const QString &json) { g_log.data << json; }});
}

const char kFigures[] = R"({"count":9,"doingNum":5,"finishedNum":3,"suspendedNum":1,
    "outlineList":[{"date1":"2026-12-14","count":8},{"date1":"2026-12-15","count":9}]})";

} // namespace

// Each test builds a fresh page, drives it through its public accessors and checks two records:
// the requests the service received and what g_log collected from the fake charts. The
// registrations, the calendar's day and the current company outlive a page, so init() sets up what
// the tests rely on and cleanup() takes it back.
class TestProjectStatistics : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(start(m_service));
        QVERIFY(loadCompanies());
        g_log = ChartLog();
        registerFakes();
        // The expected dates depend on a fixed day. 2026-12-16 is a Wednesday, so its week runs
        // from Monday the 14th to Sunday the 20th.
        calendar::setToday(QDate(2026, 12, 16));
    }
    // Qt Test runs this after a failed test too, so a check that returns early leaves neither
    // fakes nor a fixed day behind for the next test.
    void cleanup()
    {
        teamcharts::setProjectsGantt({});
        CTeamSJTJPage::registerChartView({});
        calendar::setToday(QDate());
        CTeamPageWidget::setCurrentTeam(0);
    }

    void onlyAdministratorsGetTheTabsAndEveryActivationReturnsToTheFirst_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<bool>("tabs");
        QTest::newRow("owner") << kOwned << true;
        QTest::newRow("administrator") << kAdministered << true;
        QTest::newRow("member") << kMember << false;
    }
    void onlyAdministratorsGetTheTabsAndEveryActivationReturnsToTheFirst()
    {
        QFETCH(qint64, company);
        QFETCH(bool, tabs);
        // The company's details are loaded before the page exists, so the role is known when the
        // tabs are checked straight after activate().
        QVERIFY(loadDetail(company));
        CTeamXMTJPage page;
        page.resize(1100, 700);
        page.show();
        page.setTeamId(company);
        page.activate();
        QCOMPARE(page.navBar()->isVisibleTo(&page), tabs);
        QVERIFY(page.nameLabel()->text() != QStringLiteral("公司名称"));
        QVERIFY(page.managerLabel()->text().startsWith(QStringLiteral("负责人：")));
        // Calling the slot directly moves the stack in the member row too, where the hidden bar
        // offers nothing to click.
        page.onBtttonClicked(2);
        QCOMPARE(page.stack()->currentIndex(), 2);
        QVERIFY(!page.tabButton(0)->isChecked());
        page.activate();
        QCOMPARE(page.stack()->currentIndex(), 0);
        QVERIFY(page.tabButton(0)->isChecked());
        QVERIFY(!page.tabButton(2)->isChecked());
    }

    void theSameCompanyTwiceReachesTheTabsOnce()
    {
        CTeamXMTJPage page;
        page.setTeamId(kOwned);
        page.setTeamId(kOwned);
        QCOMPARE(m_service.requestsTo(kDatePath).size(), 1);
        QVERIFY(servicetest::settleReplies(m_service));
        // Counted again once the replies have settled, so that a second request sent late would be
        // caught as well.
        QCOMPARE(m_service.requestsTo(kDatePath).size(), 1);
        QCOMPARE(g_log.scopes, QList<qint64>({kOwned}));
        page.setTeamId(kAdministered);
        QCOMPARE(g_log.scopes, QList<qint64>({kOwned, kAdministered}));
        QCOMPARE(m_service.requestsTo(kDatePath, 2).size(), 2);
    }

    void theGanttTabReloadsOnEveryActivationAndShowsTheEmptyStateWithoutAChart()
    {
        {
            CTeamXMTJPage page;
            page.setTeamId(kOwned);
            page.onBtttonClicked(2);
            page.onBtttonClicked(2);
            // Each call for tab 2 counts as an activation, even when that tab is already the
            // current one: two calls, two reloads.
            QCOMPARE(g_log.reloads, 2);
            auto *gantt = qobject_cast<CTeamXMLBPage *>(page.stack()->widget(2));
            QVERIFY(gantt && gantt->chart());
            // The fake returns a widget without a name, so this name was given to it after its
            // creation.
            QCOMPARE(gantt->chart()->objectName(), QStringLiteral("tGantt"));
        }
        // The inner block has ended, so the page using the chart is gone before its functions are
        // replaced. The bare page then finds no chart, and the reload count stays at 2.
        teamcharts::setProjectsGantt({});
        CTeamXMLBPage bare;
        bare.setTeamId(kOwned);
        bare.activate();
        QVERIFY(!bare.chart());
        QCOMPARE(g_log.reloads, 2);
    }

    void theStatisticsTabAsksForTheWeekOrTheMonth()
    {
        CTeamSJTJPage page;
        page.setTeamId(kOwned);
        auto sent = m_service.requestsTo(kDatePath);
        QCOMPARE(servicetest::headerText(sent.last(), "taskId"), QStringLiteral("501"));
        // The week goes out as screenType 2 with both ends of the range; the month, below, as
        // screenType 0 with a start date alone.
        QCOMPARE(servicetest::headerText(sent.last(), "screenType"), QStringLiteral("2"));
        QCOMPARE(servicetest::headerText(sent.last(), "startDate"), QStringLiteral("2026-12-14"));
        QCOMPARE(servicetest::headerText(sent.last(), "endDate"), QStringLiteral("2026-12-20"));
        page.monthButton()->click();
        sent = m_service.requestsTo(kDatePath, 2);
        QCOMPARE(servicetest::headerText(sent.last(), "screenType"), QStringLiteral("0"));
        QCOMPARE(servicetest::headerText(sent.last(), "startDate"), QStringLiteral("2026-12-16"));
        QVERIFY(!servicetest::requestKeys(sent.last()).contains(QStringLiteral("endDate")));
        QVERIFY(page.monthButton()->isChecked());
        QVERIFY(!page.weekButton()->isChecked());
        // Picking a day asks nothing; "查看" does.
        page.dateSelector()->setDate(QDate(2026, 11, 3));
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.requestsTo(kDatePath).size(), 2);
        page.viewButton()->click();
        sent = m_service.requestsTo(kDatePath, 3);
        QCOMPARE(servicetest::headerText(sent.last(), "startDate"), QStringLiteral("2026-11-03"));
    }

    void theStatisticsTabShowsItsCompanysFiguresAndKeepsThemOnAFailure()
    {
        // Four different numbers, so that two swapped counters would show: count 9, doingNum 5,
        // finishedNum 3 and suspendedNum 1 go to counters 0 to 3.
        m_service.answer(kDatePath, kFigures);
        CTeamSJTJPage page;
        page.resize(1100, 700);
        page.show();
        page.setTeamId(kOwned);
        QTRY_COMPARE(page.counter(0)->text(), QStringLiteral("9"));
        QCOMPARE(page.counter(1)->text(), QStringLiteral("5"));
        QCOMPARE(page.counter(2)->text(), QStringLiteral("3"));
        QCOMPARE(page.counter(3)->text(), QStringLiteral("1"));
        // The chart gets the whole reply.
        const QJsonObject sent = QJsonDocument::fromJson(g_log.data.last().toUtf8()).object();
        QCOMPARE(sent.value(QStringLiteral("code")).toInt(), 200);
        QCOMPARE(sent.value(QStringLiteral("data"))
                     .toObject()
                     .value(QStringLiteral("outlineList"))
                     .toArray()
                     .size(),
            2);
        QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("company_project_statistics")));

        // Another company's answer, and a failed one, change nothing.
        const QVariantMap other {{QStringLiteral("code"), 200},
            {QStringLiteral("data"), QVariantMap {{QStringLiteral("count"), 77}}}};
        // Emitted straight from the web service object, past the server: first a good code with
        // the wrong company, then the right company with code 500. Had either been taken, counter
        // 0 would read 77.
        emit CWebService::instance()->signal_response_getzdzqtdxmtjlist(qint64(kAdministered), other);
        emit CWebService::instance()->signal_response_getzdzqtdxmtjlist(qint64(kOwned),
            QVariantMap {{QStringLiteral("code"), 500}, {QStringLiteral("data"), other.value("data")}});
        QCoreApplication::processEvents();
        const int handed = g_log.data.size();
        // Activation hands the chart one more text. It must equal the last one from before, which
        // shows that the two answers did not replace the kept data.
        page.activate();
        QTRY_COMPARE(g_log.data.size(), handed + 1);
        QCOMPARE(g_log.data.last(), g_log.data.at(handed - 1));
        QCOMPARE(page.counter(0)->text(), QStringLiteral("9"));

        // Another company shows none of the previous one's figures, even
        // when its own are refused.
        m_service.answer(kDatePath, "{}", 500);
        page.setTeamId(kAdministered);
        QTRY_COMPARE(page.counter(0)->text(), QStringLiteral("0"));
        QCOMPARE(page.counter(1)->text(), QStringLiteral("0"));
        QCOMPARE(g_log.data.last(), QString());
    }

private:
    servicetest::ServiceFixture m_service;
};

// The class has Q_OBJECT inside a .cpp file, so the moc output included below must stay after the
// class definition.
ORV_TEST_CLASS(TestProjectStatistics, "net");
#include "tst_projectstatistics.moc"
