// The HR analysis tabs against a plain QListView over the same rows (10,000,
// or ORV_BENCH_ROWS): 10,000 projects in the work dynamics page, 10,000
// members in the work-hour ranking and in the attendance table (shown, then
// scrolled through); and 10,000 projects in the project statistics'
// progress tab, shown, scrolled and filtered by state. Each page has its
// answers before it shows (as the other list benchmarks): "shown" is the
// page's own work from the answers to the rows shown, not the loopback
// server's (which answers in this thread) nor the trip.
#include <company/statistics/ckqtablewidget.h>
#include <company/statistics/cprojecthourspage.h>
#include <company/statistics/cteamgstjpage.h>
#include <company/statistics/cteamkqtjpage.h>
#include <company/statistics/cteamxmtjpage.h>
#include <company/workspace/cteampagewidget.h>
#include <core/cwebservice.h>
#include <core/serviceurls.h>
#include <data/organisation/cdepartmentmanager.h>
#include <support/loopbackserver.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>
#include <QSignalSpy>

namespace {

const int kRows = orvbench::rows();
constexpr qint64 kCompany = 501;
constexpr qint64 kPerson = 3000001;

// Shows the page until `ready` holds, then scrolls through its list, beside
// a QListView of the names.
template <class Ready>
orvbench::ListTiming measure(
    const QString &name, const QStringList &names, QWidget *page, QAbstractScrollArea *list, Ready ready)
{
    return orvbench::showBeside(name, names, QSize(1100, 800), [=] {
        page->show();
        while (!ready())
            QCoreApplication::processEvents();
        return list;
    });
}

// Runs the event loop until each spy saw its signal; false after 30 s.
bool answered(std::initializer_list<QSignalSpy *> spies)
{
    for (QSignalSpy *spy : spies) {
        if (spy->isEmpty() && !spy->wait(30000))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QVariantList projects;
    QVariantList members;
    QVariantList attendance;
    QVariantList ranking;
    QStringList names;
    for (int i = 0; i < kRows; ++i) {
        const QString name = QStringLiteral("成员%1").arg(i + 1);
        names << name;
        projects << QVariantMap {{"taskId", 500000 + i}, {"taskTitle", QStringLiteral("项目%1").arg(i + 1)},
            {"taskManagerName", name}, {"manHaur", double(i % 300) + 0.5}, {"tstate", 2 + i % 3}};
        members << QVariantMap {{"id", kPerson + i}, {"pname", name}, {"occupationName", "工程师"}};
        attendance << QVariantMap {{"personName", name}, {"deparName", "研发中心"}, {"describe", "8小时"}};
        ranking << QVariantMap {{"resourceId", kPerson + i}, {"sumHaur", double(i % 500)}};
    }
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    ServiceUrls::build(base);
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    server.route("POST", QStringLiteral("/tc/taskStctisticsService/findTeamTaskGeneralize"),
        orvtest::Answer::envelope(200, QVariantMap {{"list", projects}}));
    server.route("POST", QStringLiteral("/tc/taskDepartmentService/findDepartmentList"),
        orvtest::Answer::envelope(200,
            QVariantMap {{"list",
                QVariantList {QVariantMap {
                    {"id", 100}, {"name", "研发中心"}, {"taskId", kCompany}, {"memberList", members}}}}}));
    server.route("POST", QStringLiteral("/tc/taskMemberService/findPageTaskMembershipAttendance"),
        orvtest::Answer::envelope(200, QVariantMap {{"list", ranking}}));
    server.route("POST", QStringLiteral("/tc/taskMemberService/listTaskAttendanceStatistics"),
        orvtest::Answer::envelope(200, attendance));
    CTeamPageWidget::setCurrentTeam(kCompany);
    CDepartmentManager *manager = CDepartmentManager::instance();
    QSignalSpy departments(manager, &CDepartmentManager::signal_response_getdepartmentlist);
    manager->GetDepartmentList(kCompany);
    if (!departments.wait(30000))
        return 1;

    CTeamGZDTPage dynamics;
    dynamics.resize(1100, 800);
    dynamics.setTeamId(kCompany);
    QSignalSpy dynamicsRows(CWebService::instance(), &CWebService::signal_response_gettdxmgklist);
    dynamics.activate();
    if (!answered({&dynamicsRows}))
        return 1;
    measure(QStringLiteral("work dynamics"), names, &dynamics, dynamics.list(),
        [&dynamics] { return dynamics.list()->count() == kRows; });

    CTeamGSTJPage rankingPage;
    rankingPage.resize(1100, 800);
    // The page asks for the departments (the members) again, and for the
    // figures.
    QSignalSpy rankingMembers(manager, &CDepartmentManager::signal_response_getdepartmentlist);
    rankingPage.setTeamId(kCompany);
    QSignalSpy rankingRows(CWebService::instance(), &CWebService::signal_response_gettdgstjlist);
    rankingPage.activate();
    if (!answered({&rankingMembers, &rankingRows}))
        return 1;
    measure(QStringLiteral("work-hour ranking"), names, &rankingPage, rankingPage.list(), [&rankingPage] {
        return rankingPage.list()->count() == kRows && rankingPage.rowWidget(0)
            && rankingPage.list()->item(0)->text() != QStringLiteral("0");
    });

    CTeamKqtjPage attendancePage;
    attendancePage.resize(1100, 800);
    attendancePage.setTeamId(kCompany);
    // The bench's user administers nothing: the table asks as a member
    // would, so the rows are asked for straight from the table.
    QSignalSpy attendanceRows(CWebService::instance(), &CWebService::signal_response_getkqtjlist);
    attendancePage.table()->expectReply(
        manager->ListTaskAttendanceStatistics(kCompany, QDate::currentDate(), 0, 0, 0));
    if (!answered({&attendanceRows}))
        return 1;
    measure(QStringLiteral("attendance table"), names, &attendancePage, attendancePage.table()->list(),
        [&attendancePage] { return attendancePage.table()->list()->count() == kRows; });

    CTeamXMJDPage progress;
    progress.resize(1100, 800);
    progress.setTeamId(kCompany);
    QSignalSpy progressRows(CWebService::instance(), &CWebService::signal_response_gettdxmgklist);
    progress.activate();
    if (!answered({&progressRows}))
        return 1;
    const orvbench::ListTiming plain = measure(QStringLiteral("project progress"), names, &progress,
        progress.list(), [&progress] { return progress.list()->count() == kRows; });
    // Each state button makes the rows of its state (a third of them, then
    // all) from the order the page keeps since the answer; each counts its
    // own instructions and thread CPU time.
    QElapsedTimer filtered;
    filtered.start();
    for (int state : {1, 2, 3, 0}) {
        orvbench::CountedPart counted(
            QByteArrayLiteral("project progress: state filter ") + QByteArray::number(state));
        progress.onBtttonClicked(state);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    orvbench::report(
        "project progress: four state filters", kRows, orvbench::elapsedMs(filtered), 4 * plain.shownMs);
    return 0;
}
