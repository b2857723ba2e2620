// A member's work hours against the real managers on the loopback service:
// the label texts, the day asked and its badges, replies taken only for the
// latest request of the page's company and member, the hours per project
// (keys of the period, order, colours and bars) and the work-hour dialog.
#include "companyfixture.h"

#include <company/hr/cgrgstjwidget.h>
#include <company/hr/cgrxmgstjpage.h>
#include <company/hr/cgstjwidget.h>
#include <company/hr/cteamwdgspage.h>
#include <company/hr/cxmgstjitemwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cusermanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cnewcalender.h>
#include <widgets/lists/clistwidget.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using namespace companytest;

namespace {

// The same path strings select the canned answer and look up the recorded requests, so they must
// match exactly what the managers send.
const QString kCountPath = QStringLiteral("/tc/taskMemberService/findTaskMembershipAttendanceCount");
const QString kRecordsPath = QStringLiteral("/tc/taskMemberService/findTaskMembershipRecordList");

// Builds the tag that travels with a day reply. The ids go in as strings, and the keys are the
// names of the request headers read back below, so a test can emit a reply for any company, member
// and day without a request.
QVariantMap tagOf(qint64 company, qint64 person, const QString &day)
{
    return {{QStringLiteral("taskId"), QString::number(company)},
        {QStringLiteral("personId"), QString::number(person)}, {QStringLiteral("attendanceTime"), day}};
}

// Only sumDay varies between replies, so the figure in the day label tells which reply was taken.
QVariantMap reply(double sumDay)
{
    return {{QStringLiteral("code"), 200},
        {QStringLiteral("data"),
            QVariantMap {{QStringLiteral("sumDay"), sumDay}, {QStringLiteral("sumHaur"), 100}}}};
}

// The manager's name is the same for every entry, which leaves id, title and hours as the only
// differences between rows.
QVariantMap project(qint64 id, const QString &title, double hours)
{
    return {{QStringLiteral("taskId"), id}, {QStringLiteral("taskTitle"), title},
        {QStringLiteral("taskManagerName"), QStringLiteral("王强")}, {QStringLiteral("manHaur"), hours}};
}

} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the _data slots, which
// supply the rows for the test of the same name. All of them share one object and therefore one
// service fixture.
class TestHrWorkHours : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and again before every data row. The service has to be
    // started first because loading the companies already talks to it.
    void init()
    {
        QVERIFY(start(m_service));
        QVERIFY(loadCompanies());
    }
    // The current team is static state that outlives the widgets, so it is reset after each test
    // to keep one test's company from reaching the next.
    void cleanup() { CTeamPageWidget::setCurrentTeam(0); }

    void theLabelsWriteHoursAndTheChange_data()
    {
        // QFETCH needs exactly the column's type, so the values below carry the f suffix; a plain
        // double literal would not fit a float column.
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("ratio");
        // Zero is the special case: the plain text still writes 0.0, the day text says that
        // nothing was filed, and the ratio takes the down arrow because only values above zero
        // point up.
        QTest::newRow("nothing filed")
            << 0.0f << QStringLiteral("0.0小时") << QStringLiteral("未填写") << QStringLiteral("↓0.00%");
        QTest::newRow("up") << 2.2f << QStringLiteral("2.2小时") << QStringLiteral("2.2小时")
                            << QStringLiteral("↑2.20%");
        // Hours keep their sign and round to one decimal, so -3.456 gives -3.5. The ratio rounds
        // to two decimals and drops the sign, which the arrow expresses instead, giving ↓3.46%.
        QTest::newRow("down") << -3.456f << QStringLiteral("-3.5小时") << QStringLiteral("-3.5小时")
                              << QStringLiteral("↓3.46%");
        QTest::newRow("whole") << 124.0f << QStringLiteral("124.0小时") << QStringLiteral("124.0小时")
                               << QStringLiteral("↑124.00%");
    }
    void theLabelsWriteHoursAndTheChange()
    {
        QFETCH(float, value);
        QFETCH(QString, hours);
        QFETCH(QString, day);
        QFETCH(QString, ratio);
        QCOMPARE(CWorkHourStatBase::hoursText(value), hours);
        QCOMPARE(CWorkHourStatBase::dayHoursText(value), day);
        QCOMPARE(CWorkHourStatBase::ratioText(value), ratio);
    }

    void theStatisticsRequestsAreTaggedWithoutTheToken()
    {
        CWebService *service = CWebService::instance();
        // The spies are attached before any request goes out, so no reply can slip by unseen.
        QSignalSpy outline(service, &CWebService::signal_response_getgzdtxmtj);
        QSignalSpy trends(service, &CWebService::signal_response_getgzdtcyxmlist);
        QSignalSpy assess(service, &CWebService::signal_response_getgzdtgzpjlist);
        QSignalSpy day(service, &CWebService::signal_response_gettdcygstj);
        QSignalSpy records(service, &CWebService::signal_response_gettdcyxmgstj);
        CDepartmentManager *departments = CDepartmentManager::instance();
        departments->GetTaskOutline(kOwned, 1002);
        departments->FindWorkTrends(kOwned, 1002);
        departments->FindTaskAssess(kOwned, 1002);
        departments->GetAttendanceCount(kOwned, 1002, CWorkHourStatBase::dayText(QDate(2019, 3, 5)));
        departments->FindTaskMembershipRecordList(kOwned, 1002, 2019, 0);
        // Each signal must fire exactly once. QTRY_COMPARE keeps the event loop running while it
        // waits, which the replies need in order to arrive. The first signal argument is the tag
        // that later decides whether a page accepts the reply.
        for (QSignalSpy *spy : {&outline, &trends, &assess, &day, &records}) {
            QTRY_COMPARE(spy->count(), 1);
            const QVariantMap tag = spy->first().at(0).toMap();
            QCOMPARE(tag.value(QStringLiteral("taskId")).toString(), QStringLiteral("501"));
            QVERIFY(!tag.contains(QStringLiteral("proxyUserToken")));
        }
    }

    void aDayAsksItsStatisticsAndSetsTheBadges()
    {
        // The company detail must be in the cache before setTeamId, which ignores a company it
        // does not know, as the end of this test shows.
        QVERIFY(loadDetail(kOwned));
        CTeamWDGSPage page;
        page.setTeamId(kOwned);
        page.show();
        page.onSelectDate(QDate(2019, 3, 5));
        const auto sent = m_service.requestsTo(kCountPath);
        // A day is sent as its midnight with milliseconds and the fixed offset +0800, the form
        // that dayText produces.
        QCOMPARE(servicetest::headerText(sent.last(), "attendanceTime"),
            QStringLiteral("2019-03-05T00:00:00.000+0800"));
        QCOMPARE(servicetest::headerText(sent.last(), "personId"), QString::number(servicetest::kUserId));
        QCOMPARE(servicetest::headerText(sent.last(), "taskId"), QStringLiteral("501"));
        QCOMPARE(page.dayBadge()->text(), QStringLiteral("5日"));
        QCOMPARE(page.monthBadge()->text(), QStringLiteral("3月"));
        // A month change counts as choosing the date it passes, so the day badge moves from 5 to 1
        // and that day's statistics are requested too.
        page.onMonthChanged(QDate(2019, 4, 1));
        QCOMPARE(page.dayBadge()->text(), QStringLiteral("1日"));
        QStringList days;
        // Waits for two requests. The list is compared whole, so a further request caused by
        // setTeamId or show would fail the test.
        for (const auto &request : m_service.requestsTo(kCountPath, 2))
            days << servicetest::headerText(request, "attendanceTime");
        // The two requests may be recorded in either order. Sorting this text form puts the dates
        // in calendar order.
        days.sort();
        QCOMPARE(days,
            QStringList({QStringLiteral("2019-03-05T00:00:00.000+0800"),
                QStringLiteral("2019-04-01T00:00:00.000+0800")}));
        // A company the cache does not know leaves the page on its company.
        page.setTeamId(999);
        QCOMPARE(page.teamId, kOwned);
    }

    // Coming back to the page shows this month again and asks for today,
    // whatever month the calendar was left on.
    void anActivationShowsTheCurrentMonthAndAsksToday()
    {
        QVERIFY(loadDetail(kOwned));
        CTeamWDGSPage page;
        page.setTeamId(kOwned);
        page.show();
        const QDate today = serviceToday();
        // The button is found by its object name, so renaming it in the form would leave a null
        // pointer here.
        for (int i = 0; i < 3; ++i)
            page.calendar()->findChild<QPushButton *>(QStringLiteral("lastMouth"))->click();
        // addMonths clamps the day when the target month is shorter: 31 May becomes 28 or 29
        // February. Only the month is used, so the clamping does no harm.
        const QDate shown = today.addMonths(-3);
        QCOMPARE(page.calendar()->shownMonth(), shown.month());
        QCOMPARE(page.monthBadge()->text(), QStringLiteral("%1月").arg(shown.month()));
        // The three month changes send requests of their own. They must all be recorded before the
        // count is taken, or a late one would pass for the request made by activate.
        QVERIFY(servicetest::settleReplies(m_service));
        const int before = m_service.server.requestsTo(kCountPath).size();
        page.activate();
        QCOMPARE(page.calendar()->shownYear(), today.year());
        QCOMPARE(page.calendar()->shownMonth(), today.month());
        QCOMPARE(page.dayBadge()->text(), QStringLiteral("%1日").arg(today.day()));
        QCOMPARE(page.monthBadge()->text(), QStringLiteral("%1月").arg(today.month()));
        // Waits for one request more than before, so the last one comes from the activation and
        // must ask for today.
        const auto sent = m_service.requestsTo(kCountPath, before + 1);
        QCOMPARE(servicetest::headerText(sent.last(), "attendanceTime"), CWorkHourStatBase::dayText(today));
    }

    void onlyTheReplyToTheLatestDayOfThisMemberIsShown()
    {
        QVERIFY(loadDetail(kOwned));
        CTeamWDGSPage page;
        page.setTeamId(kOwned);
        page.show();
        // The tags carry the day as text, so both are built with dayText, the helper whose form
        // the requests use.
        const QString fifth = CWorkHourStatBase::dayText(QDate(2019, 3, 5));
        const QString sixth = CWorkHourStatBase::dayText(QDate(2019, 3, 6));
        page.onSelectDate(QDate(2019, 3, 5));
        page.onSelectDate(QDate(2019, 3, 6));
        QCOMPARE(page.dayBadge()->text(), QStringLiteral("6日"));
        // The two answers come back the wrong way round, with one for
        // another member and one for another company in between.
        CWebService *service = CWebService::instance();
        // This reply matches company, member and latest day, so its 6 is the one to show. Each of
        // the three that follow differs from it in a single field: the member (7), the company (8)
        // or the day (5). A wrong figure in the label therefore names the check that let it
        // through.
        emit service->signal_response_gettdcygstj(tagOf(kOwned, servicetest::kUserId, sixth), reply(6));
        emit service->signal_response_gettdcygstj(tagOf(kOwned, 1002, sixth), reply(7));
        emit service->signal_response_gettdcygstj(
            tagOf(kAdministered, servicetest::kUserId, sixth), reply(8));
        emit service->signal_response_gettdcygstj(tagOf(kOwned, servicetest::kUserId, fifth), reply(5));
        QTRY_COMPARE(page.valueLabel(CWorkHourStatBase::Day)->text(), QStringLiteral("6.0小时"));
        // Gives anything still queued a chance to overwrite the label before it is read again; a
        // single check could pass too early.
        QCoreApplication::processEvents();
        QCOMPARE(page.valueLabel(CWorkHourStatBase::Day)->text(), QStringLiteral("6.0小时"));
    }

    void theMemberPanelTakesOnlyItsMembersReplies()
    {
        // The answer is set before setMember, which sends the request. A sumDay of 0 must read as
        // not filed while an overtimeDay of 0 reads as 0.0 hours, since only the day's own hours
        // use the day text.
        m_service.answer(kCountPath, R"({"sumHaur":320.5,"sumDay":0,"overtimeDay":0,"ratio":-3.456})");
        CGrGstjWidget panel;
        panel.show();
        panel.setMember(kOwned, 1002);
        const auto sent = m_service.requestsTo(kCountPath);
        QCOMPARE(servicetest::headerText(sent.last(), "personId"), QStringLiteral("1002"));
        QCOMPARE(servicetest::headerText(sent.last(), "attendanceTime"),
            CWorkHourStatBase::dayText(serviceToday()));
        // Waiting for the total is enough: all the figures come from the same reply, so the other
        // labels can be read at once.
        QTRY_COMPARE(panel.valueLabel(CWorkHourStatBase::Total)->text(), QStringLiteral("320.5小时"));
        QCOMPARE(panel.valueLabel(CWorkHourStatBase::Day)->text(), QStringLiteral("未填写"));
        QCOMPARE(panel.valueLabel(CWorkHourStatBase::DayOvertime)->text(), QStringLiteral("0.0小时"));
        QCOMPARE(panel.valueLabel(CWorkHourStatBase::Ratio)->text(), QStringLiteral("↓3.46%"));
        // The user's own statistics of today (the page's request) stay out.
        emit CWebService::instance()->signal_response_gettdcygstj(
            tagOf(kOwned, servicetest::kUserId, CWorkHourStatBase::dayText(serviceToday())), reply(9));
        QCoreApplication::processEvents();
        QCOMPARE(panel.valueLabel(CWorkHourStatBase::Day)->text(), QStringLiteral("未填写"));
    }

    // A member's hours in the dialog stand whole, however long the figures
    // (the dialog has a fixed size beside its calendar).
    void theMemberDialogShowsLongFiguresWhole()
    {
        m_service.answer(kCountPath,
            R"({"sumHaur":12345.5,"overtimeHaur":1234.5,"sumDay":12.5,"overtimeDay":10.5,)"
            R"("sumMonth":345.5,"overtimeMonth":123.5,"ratio":-12.345})");
        CGstjWidget dialog;
        dialog.show();
        dialog.setMember(kOwned, 1002);
        CGrGstjWidget *panel = dialog.hoursPanel();
        // The labels can only be measured once the long figures have arrived, hence the wait for
        // the total.
        QTRY_COMPARE(panel->valueLabel(CWorkHourStatBase::Total)->text(), QStringLiteral("12345.5小时"));
        // The loop relies on the Value enumerators running from 0 without gaps and on ValueCount
        // standing last; a value added before it is then measured as well.
        for (int value = 0; value < CWorkHourStatBase::ValueCount; ++value) {
            QLabel *label = panel->valueLabel(CWorkHourStatBase::Value(value));
            // A plain QLabel clips text that is too wide without any sign of it, so the room
            // inside its margins is compared with the width of the text in its own font.
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                qPrintable(QStringLiteral("%1 is cut to %2 px").arg(label->text()).arg(label->width())));
        }
        QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_member_hours_dialog")));
    }

    // The filter index widens the request step by step: 0 sends neither key, 1 the year, and 2 the
    // year and the month, as a month means nothing without its year.
    void thePeriodChoosesTheKeysSent_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("year");
        QTest::addColumn<bool>("month");
        QTest::newRow("all") << 0 << false << false;
        QTest::newRow("year") << 1 << true << false;
        QTest::newRow("month") << 2 << true << true;
    }
    void thePeriodChoosesTheKeysSent()
    {
        QFETCH(int, filter);
        QFETCH(bool, year);
        QFETCH(bool, month);
        CGrXmGstjPage page;
        // The page has to be shown, because isVisible at the end of the test is false for every
        // child of a hidden window.
        page.show();
        page.setMember(kOwned, 1002);
        // Choices made while another filter is active still count.
        page.yearBox()->setCurrentIndex(1);
        page.monthBox()->setCurrentIndex(2);
        // Setting a combo box to the index it already has emits no change. For the filter 0 row
        // the box is first moved to 2, so that the later step to 0 really sends a request.
        if (filter == 0)
            page.filterBox()->setCurrentIndex(2);
        QVERIFY(servicetest::settleReplies(m_service));
        // Requests made by setMember and the choices above are finished and then forgotten, so the
        // one counted below belongs to the final filter change alone.
        m_service.server.clearRequests();
        page.filterBox()->setCurrentIndex(filter);
        const auto requests = m_service.requestsTo(kRecordsPath);
        QCOMPARE(requests.size(), 1);
        const orvtest::RecordedRequest sent = requests.first();
        // The keys themselves are checked because a key that was not sent and one sent with an
        // empty value would read alike.
        const QSet<QString> keys = servicetest::requestKeys(sent);
        QCOMPARE(keys.contains(QStringLiteral("year")), year);
        QCOMPARE(keys.contains(QStringLiteral("month")), month);
        // Year index 1 stands for last year, and month index 2 for March, since the index counts
        // from 0 and the month from 1.
        if (year)
            QCOMPARE(servicetest::headerText(sent, "year"), QString::number(serviceToday().year() - 1));
        if (month)
            QCOMPARE(servicetest::headerText(sent, "month"), QStringLiteral("3"));
        QCOMPARE(page.yearBox()->isVisible(), year);
        QCOMPARE(page.monthBox()->isVisible(), month);
    }

    void projectsComeLargestFirstWithTiesByTitle()
    {
        // The entries arrive out of order on purpose. A and B tie at 12 hours. E with 8.4 and D
        // with 8.2 also count as a tie, so the title decides and D comes first although its hours
        // are fewer.
        m_service.answer(kRecordsPath,
            servicetest::ServiceFixture::json(QVariantList {project(1, QStringLiteral("B"), 12.0),
                project(2, QStringLiteral("C"), 3.5), project(3, QStringLiteral("A"), 12.0),
                project(4, QStringLiteral("E"), 8.4), project(5, QStringLiteral("D"), 8.2)}));
        CGrXmGstjPage page;
        page.resize(760, 600);
        page.show();
        page.setMember(kOwned, 1002);
        QTRY_COMPARE(page.list()->count(), 5);
        QStringList titles;
        for (int row = 0; row < page.list()->count(); ++row)
            titles << page.list()->item(row)->data(CGrXmGstjPage::kTitleRole).toString();
        QCOMPARE(titles,
            QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("E"),
                QStringLiteral("C")}));
        auto *first = qobject_cast<CXmGstjItemWidget *>(page.rowWidget(0));
        auto *third = qobject_cast<CXmGstjItemWidget *>(page.rowWidget(2));
        QVERIFY(first && third);
        // A and B have equal hours but different bar colours, so the hours alone do not choose the
        // colour.
        QVERIFY(first->bar()->styleSheet().contains(QStringLiteral("#45a8cc")));
        QVERIFY(qobject_cast<CXmGstjItemWidget *>(page.rowWidget(1))
                    ->bar()
                    ->styleSheet()
                    .contains(QStringLiteral("#2e64a0")));
        QVERIFY(third->bar()->styleSheet().contains(QStringLiteral("#9fd6cc")));
        QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("company_hr_project_hours")));
        // A second reply without B keeps the other rows and drops B's.
        QListWidgetItem *a = page.list()->item(0);
        // The new answer holds only A and must be set before the filter change that requests it.
        // The list then shrinks from five rows to one.
        m_service.answer(kRecordsPath,
            servicetest::ServiceFixture::json(QVariantList {project(3, QStringLiteral("A"), 12.0)}));
        page.filterBox()->setCurrentIndex(1);
        QTRY_COMPARE(page.list()->count(), 1);
        // Compares the item's address, not its text: the row for A has to be the same item as
        // before, not a new one with equal content.
        QCOMPARE(page.list()->item(0), a);
    }

    void theBarFollowsTheHoursAndTheRowWidth_data()
    {
        QTest::addColumn<float>("hours");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bar");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("outside");
        // In a row 760 wide the longest bar is 400, so 5 of 10 hours give 200 and 1 of 10 gives
        // 40. The text sits inside a long bar and beside a short one.
        QTest::newRow("half of the maximum") << 5.0f << 10.0f << 760 << 200 << true << false;
        QTest::newRow("short bar, text beside") << 1.0f << 10.0f << 760 << 40 << false << true;
        QTest::newRow("no hours") << 0.0f << 10.0f << 760 << 0 << false << false;
        // A maximum of 0 must not be divided by. It gives no bar and no text, even with 3 hours
        // recorded.
        QTest::newRow("maximum 0") << 3.0f << 0.0f << 760 << 0 << false << false;
        QTest::newRow("full width") << 10.0f << 10.0f << 760 << 400 << true << false;
        // At 340 there is no room left for a bar even at the full maximum, but the hours are still
        // written beside it.
        QTest::newRow("narrow row") << 10.0f << 10.0f << 340 << 0 << false << true;
    }
    void theBarFollowsTheHoursAndTheRowWidth()
    {
        QFETCH(float, hours);
        QFETCH(float, maximum);
        QFETCH(int, width);
        QFETCH(int, bar);
        QFETCH(bool, inside);
        QFETCH(bool, outside);
        QCOMPARE(CXmGstjItemWidget::barWidth(hours, maximum, width), bar);
        CXmGstjItemWidget row;
        WorkHourRecord record;
        record.manHaur = hours;
        row.setRecord(record);
        // Lifts any minimum width of the row, which would otherwise keep resize from reaching the
        // narrow 340.
        row.setMinimumWidth(0);
        row.resize(width, CXmGstjItemWidget::kRowHeight);
        row.setMaximum(maximum);
        // The row is never shown, so its layout cannot be relied on to have placed the bar; the
        // minimum width holds the computed length directly.
        QCOMPARE(row.bar()->minimumWidth(), bar);
        // isVisible would be false for every child of a row that is not shown. isHidden reports
        // only whether the label itself was hidden, which is what matters here.
        QCOMPARE(!row.innerLabel()->isHidden(), inside);
        QCOMPARE(!row.outerLabel()->isHidden(), outside);
    }

    void theDialogOffersProjectHoursToAdministratorsOnly_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<bool>("projects");
        QTest::newRow("administrator") << kOwned << true;
        QTest::newRow("member") << kMember << false;
    }
    void theDialogOffersProjectHoursToAdministratorsOnly()
    {
        QFETCH(qint64, company);
        QFETCH(bool, projects);
        QVERIFY(loadDetail(company));
        // The contacts of kOwned are loaded in both rows, even when the dialog is opened for
        // kMember, and both rows expect the name of 1002 in the title.
        QVERIFY(loadDepartments(kOwned));
        CTeamPageWidget::setCurrentTeam(company);
        m_service.answer(
            kCountPath, R"({"sumHaur":1264,"overtimeHaur":86.5,"sumDay":8,"sumMonth":126,"ratio":-1.5})");
        m_service.answer(kRecordsPath,
            servicetest::ServiceFixture::json(
                QVariantList {project(1, QStringLiteral("智能网关 V3.0 研发"), 126),
                    project(2, QStringLiteral("设备管理平台升级"), 64.5),
                    project(3, QStringLiteral("年度财务审计"), 12)}));
        CGstjWidget dialog;
        dialog.show();
        dialog.setMember(company, 1002);
        QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("工时统计-林雨桐"));
        // Only the tab button depends on the role. The dialog was shown first, so a false here
        // means that the button itself is hidden.
        QCOMPARE(dialog.tabButton(1)->isVisible(), projects);
        QTRY_COMPARE(
            dialog.hoursPanel()->valueLabel(CWorkHourStatBase::Total)->text(), QStringLiteral("1264.0小时"));
        // Only the administrator row saves a picture, as the member row would save under the same
        // name.
        if (projects)
            QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_member_hours_dialog")));
        dialog.onBtttonClicked(0);
        QVERIFY(dialog.tabButton(0)->isChecked());
        QCOMPARE(dialog.stack()->currentIndex(), 0);
        // The slot is called directly and not through the button, so the member row, whose second
        // button is hidden, runs the same switch. Selecting one tab has to uncheck the other.
        dialog.onBtttonClicked(1);
        QCOMPARE(dialog.stack()->currentIndex(), 1);
        QVERIFY(!dialog.tabButton(0)->isChecked());
        QTRY_COMPARE(dialog.projectPage()->list()->count(), 3);
        if (projects)
            QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("company_hr_member_projects_dialog")));
        // A person the contacts do not know keeps the form's title.
        CGstjWidget unknown;
        // The title is settled within setMember, so this dialog needs neither showing nor waiting.
        unknown.setMember(company, 4242);
        QCOMPARE(unknown.titleLabel()->text(), QStringLiteral("工时统计-成员昵称"));
    }

private:
    servicetest::ServiceFixture m_service;
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included below
// it, under a name that matches this file's.
ORV_TEST_CLASS(TestHrWorkHours, "net");
#include "tst_hrworkhours.moc"
