// The HR analysis lists against a plain QListView over the same rows: the
// member dynamics page with 10,000 members (ORV_BENCH_ROWS) in 20
// departments (shown, the first card opened and scrolled through), and a
// member's as many projects in the work dynamics dialog's project page
// (shown and scrolled through).
#include <company/hr/ccydtdptwidget.h>
#include <company/hr/ccyxmpagewidget.h>
#include <company/hr/cteamcydtpage.h>
#include <company/workspace/cteampagewidget.h>
#include <core/serviceurls.h>
#include <data/organisation/cdepartmentmanager.h>
#include <support/loopbackserver.h>

#include "benchsupport.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {

constexpr int kDepartments = 20;
// Rounded down to a multiple of kDepartments so that each department gets the same number of
// members, and never below one each: 10,010 rows give 10,000 members, 5 rows give 20.
const int kMembers = qMax(kDepartments, orvbench::rows()) / kDepartments * kDepartments;
const int kProjects = orvbench::rows();
constexpr qint64 kCompany = 501;
// The first member's id, from which the others count up; also the person whose projects are asked
// for.
constexpr qint64 kPerson = 3000001;

} // namespace

// Builds both answers, has the manager fetch them over loopback, and only then creates the pages,
// so that the trip is in none of the figures. Returns 1 if the server does not listen or an answer
// does not come within its 30 s wait.
int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QVariantList departments;
    QStringList names;
    for (int d = 0; d < kDepartments; ++d) {
        QVariantList members;
        for (int i = 0; i < kMembers / kDepartments; ++i) {
            // Counts on across departments: with 500 members in each, d = 1 and i = 0 give n =
            // 500, so id 3000501.
            const int n = d * (kMembers / kDepartments) + i;
            const QString name = QStringLiteral("成员%1").arg(n + 1);
            names << name;
            members << QVariantMap {{"id", kPerson + n}, {"pname", name}, {"occupationName", "工程师"},
                {"taskSummartCount", n % 7}};
        }
        // The creator is the department's own first member (i = 0), so the id is also found in
        // memberList.
        departments << QVariantMap {{"id", 100 + d}, {"name", QStringLiteral("部门%1").arg(d + 1)},
            {"taskId", kCompany}, {"creatorId", kPerson + d * (kMembers / kDepartments)},
            {"memberList", members}};
    }
    QVariantList projects;
    QStringList titles;
    for (int i = 0; i < kProjects; ++i) {
        const QString title = QStringLiteral("项目%1").arg(i + 1);
        titles << title;
        QVariantList children;
        // Every fifth project gets one subproject. Its title is not added to titles, so the
        // QListView has the top-level projects only.
        if (i % 5 == 0)
            children << QVariantMap {
                {"summaryBean", QVariantMap {{"id", 900000 + i}, {"title", "子项目"}, {"tstate", 2}}}};
        projects << QVariantMap {{"summaryBean",
                                     QVariantMap {{"id", 500000 + i}, {"title", title}, {"tstate", 2 + i % 3},
                                         {"createDate", QString::number(1700000000000LL + i * 3600000LL)},
                                         {"itemDoingNum", i % 9}, {"itemDoneNum", i % 4}}},
            {"subList", children}};
    }
    orvtest::LoopbackServer server;
    const QString base = server.listen();
    if (base.isEmpty())
        return 1;
    ServiceUrls::build(base);
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    server.route("POST", QStringLiteral("/tc/taskDepartmentService/findDepartmentList"),
        orvtest::Answer::envelope(200, QVariantMap {{"list", departments}}));
    server.route("POST", QStringLiteral("/tc/taskMemberService/findWorkTrends"),
        orvtest::Answer::envelope(200, QVariantMap {{"list", projects}}));
    CDepartmentManager *manager = CDepartmentManager::instance();
    // Both spies exist before the requests go out, so neither signal can be missed.
    QSignalSpy listed(manager, &CDepartmentManager::signal_response_getdepartmentlist);
    QSignalSpy trends(manager, &CDepartmentManager::signal_response_getgzdtcyxmlist);
    manager->GetDepartmentList(kCompany);
    manager->FindWorkTrends(kCompany, kPerson);
    // QSignalSpy::wait() returns true only for a signal that arrives while it waits. The trends
    // may have come in during the wait for the departments, so that spy is looked at first;
    // otherwise the wait would run its full 30 s and fail.
    if (!listed.wait(30000) || (trends.isEmpty() && !trends.wait(30000)))
        return 1;
    CTeamPageWidget::setCurrentTeam(kCompany);

    QElapsedTimer timer;
    timer.start();
    CTeamCYDTPage page;
    page.resize(1000, 800);
    page.show();
    page.setTeamId(kCompany);
    // The answer came before this page existed, so its handler is called directly.
    page.onResponseGetDepartmentList(kCompany);
    while (page.cards().size() < kDepartments)
        QCoreApplication::processEvents();
    orvbench::settle();
    // Read before the first card is opened, but reported only after showBeside has given the
    // QListView's time to compare with.
    const double pageMs = orvbench::elapsedMs(timer);
    const orvbench::ListTiming plain = orvbench::showBeside(
        QStringLiteral("member dynamics, first department opened"), names, QSize(1000, 800), [&page] {
            CCydtDptWidget *first = page.cards().first();
            first->setExpanded(true);
            return first->tree();
        });
    orvbench::report("member dynamics: departments shown", kMembers, pageMs, plain.shownMs);
    // Summed over all cards after the scroll, so it can be compared with kMembers.
    int made = 0;
    for (CCydtDptWidget *card : page.cards())
        made += card->madeRowCount();
    std::printf("member dynamics: %d row widgets\n", made);

    // Shown and settled empty first, so that the timed part is setting the member and reloading,
    // not the window's first appearance.
    CCyxmPageWidget projectPage;
    projectPage.resize(700, 600);
    projectPage.show();
    orvbench::settle();
    orvbench::showBeside(QStringLiteral("a member's projects"), titles, QSize(700, 600), [&projectPage] {
        projectPage.setMember(kCompany, kPerson);
        projectPage.reload();
        return projectPage.list();
    });
    return 0;
}
