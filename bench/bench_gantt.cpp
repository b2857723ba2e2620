// The Gantt charts with ORV_BENCH_ROWS rows (default 2,000) against a plain
// QListView of the same titles: the project plan (groups of a title row and
// 19 tasks) from the task manager's reply to the chart shown, and the company
// chart of as many projects from the departments manager's reply to the
// chart shown; then one scroll from top to bottom, and the left-tree editors
// and the rows with bars alive at the end (both exist only near the view).
#include <core/serviceurls.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <projects/gantt/cgantt.h>
#include <projects/gantt/cprostatisticsnav.h>
#include <projects/gantt/ctgantt.h>
#include <support/loopbackserver.h>

#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTreeView>

#include <cstdio>

namespace {

constexpr int kTasksPerGroup = 19;
constexpr qint64 kProject = 4000001;
constexpr qint64 kCompany = 3000001;

QByteArray planReply(int groups, QStringList &titles)
{
    QByteArray json = R"({"code":200,"message":"success","data":[)";
    qint64 taskId = 4500000;
    for (int g = 0; g < groups; ++g) {
        json += (g ? "," : "") + QByteArray(R"({"summaryBean":{"id":)") + QByteArray::number(4200001 + g)
            + R"(,"title":"第)" + QByteArray::number(g + 1)
            + R"(阶段","resourceType":10010001,"resourceId":4000001,"creatorId":1000001,)"
            + R"("startDate":"1767225600000","endDate":"1775001600000"},"itemList":[)";
        titles << QStringLiteral("第%1阶段").arg(g + 1);
        for (int t = 0; t < kTasksPerGroup; ++t, ++taskId) {
            const QByteArray id = QByteArray::number(taskId);
            json += (t ? "," : "") + QByteArray(R"({"id":)") + id + R"(,"title":"任务 )" + id
                + R"( 接口联调","status":)" + QByteArray::number(t % 3) + R"(,"resourceId":)"
                + QByteArray::number(4200001 + g)
                + R"(,"startDate":"1767225600000","endDate":"1769904000000","manager":1000001,"taskId":4000001,)"
                + R"("emergencyGrade":1})";
            titles << QStringLiteral("任务 %1 接口联调").arg(taskId);
        }
        json += R"(],"memberList":[]})";
    }
    return json + "]}";
}

QByteArray projectsReply(int projects)
{
    QByteArray json = R"({"code":200,"message":"success","data":{"list":[)";
    for (int p = 0; p < projects; ++p) {
        json += (p ? "," : "") + QByteArray(R"({"summaryBean":{"id":)") + QByteArray::number(5000001 + p)
            + R"(,"title":"公司项目 )" + QByteArray::number(p) + R"(","tcategory":1,"tstate":)"
            + QByteArray::number(2 + p % 3) + R"(,"startDate":"2026-01-05","endDate":"2026-06-30",)"
            + R"("createDate":")" + QByteArray::number(1767225600000LL + p * 60000LL)
            + R"(","manager":1000001}})";
    }
    return json + "]}}";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = orvbench::rows(2000);
    const int groups = qMax(1, rows / (kTasksPerGroup + 1));
    orvtest::LoopbackServer server;
    const QString base = server.listen(orvtest::LoopbackServer::Threading::OwnThread);
    if (base.isEmpty())
        return 2;
    QStringList titles;
    server.route("POST", QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource"),
        orvtest::Answer::raw(planReply(groups, titles), "application/json"));
    server.route("POST", QStringLiteral("/tc/taskStctisticsService/findTeamTaskSchedule"),
        orvtest::Answer::raw(projectsReply(rows), "application/json"));
    ServiceUrls::build(base);
    UserInfo user;
    user.proxyUserToken = QStringLiteral("bench");
    user.curUser.id = 1000001;
    CUserManager::instance()->setUserInfo(user);
    const QSize size(1200, 800);

    // The project plan.
    // The charts are shown inside the timed part: shown before the reply
    // came, they could rebuild at any paint while it is read.
    CGantt plan;
    plan.resize(size);
    bool loaded = false;
    QObject::connect(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist,
        [&loaded] { loaded = true; });
    plan.setProjectId(kProject, 10010001);
    plan.refreshData();
    if (!orvbench::waitUntil([&] { return loaded; }, 30000))
        return 1;
    // Shown as soon as the answer was handled, while the task cache still
    // lets go of the decoded reply and of the plan it replaced: a person
    // scrolls a plan that has just come in.
    orvbench::showBeside(QStringLiteral("Gantt plan"), titles, size, [&plan] {
        plan.show();
        plan.rebuildIfDirty();
        return plan.treeView();
    });
    std::printf("Gantt plan: %d of %d row editors, bars of %d rows at the end\n", plan.openEditorCount(),
        int(titles.size()), plan.chartRowCount());

    // The company's projects.
    CTGantt company;
    company.resize(size);
    company.setScope(kCompany);
    bool listed = false;
    QObject::connect(CDepartmentManager::instance(), &CDepartmentManager::signal_response_gettdxmlist,
        [&listed] { listed = true; });
    CDepartmentManager::instance()->FindTeamTaskSchedule(kCompany);
    if (!orvbench::waitUntil([&] { return listed; }, 30000))
        return 1;
    // The chart reloads at its first paint.
    const orvbench::ListTiming plain
        = orvbench::showBeside(QStringLiteral("Gantt company projects"), titles, size, [&company] {
              company.show();
              return company.treeView();
          });
    std::printf("Gantt company projects: %d of %d row editors, bars of %d rows at the end\n",
        company.openEditorCount(), company.model()->rowCount(), company.chartRowCount());

    // A state button: the projects of one state (a third of them) made into
    // the rows it shows, up to the first paint; against the QListView of
    // all the rows shown.
    QElapsedTimer timer;
    timer.start();
    company.stateBar()->button(1)->click();
    company.window()->repaint();
    orvbench::settle();
    orvbench::report("Gantt company projects: a state button", company.model()->rowCount(),
        orvbench::elapsedMs(timer), plain.shownMs);
    std::printf("Gantt company projects: %d rows of one state\n", company.shownModel()->rowCount());
    return 0;
}
