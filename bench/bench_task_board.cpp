// The task board with ten groups of ORV_BENCH_ROWS / 10 tasks each (default
// 10,000 cards), and the task tree page over the same groups, against a plain QListView over
// the same titles: time from the cached answer to the board shown, to one
// scroll through a column, and the cards alive at the end (cards exist only
// near the view).
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>
#include <projects/board/cdroplistwidget.h>
#include <projects/board/cprojectrwtreepage.h>
#include <projects/board/ctaskdragwidget.h>
#include <projects/board/ctaskitem.h>
#include <projects/board/ctaskwidget.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <support/loopbackserver.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>

namespace {

// Both the tasks per group and the final check on columns and rows depend on this number.
// groupPageReply() also writes a literal "count":10 into its reply, so a change here has to be
// made there too.
constexpr int kGroups = 10;
constexpr qint64 kProject = 4000001;

// Writes the reply as raw JSON and appends each task's title to titles in the same order, so the
// plain list shows the same texts as the cards. titles is only complete once this has returned.
QByteArray boardReply(int tasksPerGroup, QStringList &titles)
{
    QByteArray json = R"({"code":200,"message":"success","data":[)";
    qint64 taskId = 4500000;
    for (int g = 0; g < kGroups; ++g) {
        json += (g ? "," : "") + QByteArray(R"({"summaryBean":{"id":)") + QByteArray::number(4200001 + g)
            + R"(,"title":"第)" + QByteArray::number(g + 1)
            + R"(阶段","resourceType":10010001,"resourceId":4000001,"creatorId":1000001},"itemList":[)";
        // taskId is not reset between groups, which keeps ids unique over the whole board: with
        // 1,000 tasks per group the first group starts at 4500000 and the second at 4501000.
        for (int t = 0; t < tasksPerGroup; ++t, ++taskId) {
            const QByteArray id = QByteArray::number(taskId);
            // The fields vary with t so that the cards are not all alike: t = 0 gives status 1 and
            // grade 0, t = 1 gives 0 and 1, t = 5 gives 1 and 2.
            json += (t ? "," : "") + QByteArray(R"({"id":)") + id + R"(,"title":"任务 )" + id
                + R"( 接口联调","status":)" + QByteArray::number(t % 5 == 0 ? 1 : 0) + R"(,"resourceId":)"
                + QByteArray::number(4200001 + g)
                + R"(,"endDate":"1769904000000","manager":1000001,"taskId":4000001,"emergencyGrade":)"
                + QByteArray::number(t % 3) + "}";
            titles << QStringLiteral("任务 %1 接口联调").arg(taskId);
        }
        json += R"(],"memberList":[]})";
    }
    return json + "]}";
}

// Ids and titles are built from g just as in boardReply(), so the tree page lists the very groups
// the board shows.
QByteArray groupPageReply()
{
    QByteArray json = R"({"code":200,"message":"success","data":{"count":10,"list":[)";
    for (int g = 0; g < kGroups; ++g)
        json += (g ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(4200001 + g) + R"(,"title":"第)"
            + QByteArray::number(g + 1) + R"(阶段","resourceId":4000001,"creatorId":1000001})";
    return json + "]}}";
}

// Counts the card widgets that exist under each column's viewport at this moment, not the tasks
// the columns hold.
int cardCount(const CTaskDragWidget &board)
{
    int cards = 0;
    for (const CTaskWidget *column : board.columns())
        cards += column->list()->viewport()->findChildren<CTaskItem *>().size();
    return cards;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is being
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The division drops a remainder, so 10,005 rows still give 1,000 tasks per group, and qMax
    // keeps one task per group when fewer than ten rows are asked for.
    const int tasksPerGroup = qMax(1, orvbench::rows() / kGroups);
    orvtest::LoopbackServer server;
    const QString base = server.listen(orvtest::LoopbackServer::Threading::OwnThread);
    if (base.isEmpty())
        return 2;
    QStringList titles;
    server.route("POST", QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource"),
        orvtest::Answer::raw(boardReply(tasksPerGroup, titles), "application/json"));
    server.route("POST", QStringLiteral("/tc/schedule/summaryService/findBoListByTask"),
        orvtest::Answer::raw(groupPageReply(), "application/json"));
    ServiceUrls::build(base);
    UserInfo user;
    user.proxyUserToken = QStringLiteral("bench");
    user.curUser.id = 1000001;
    CUserManager::instance()->setUserInfo(user);
    setCurrentProjectId(kProject);
    const QSize size(1600, 800);

    CTaskDragWidget board;
    board.resize(size);
    board.show();
    bool loaded = false;
    // Connected before the project is set, so the answer cannot slip by unnoticed. The connection
    // stays in place and serves the tree page's wait further down as well.
    QObject::connect(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist,
        [&loaded] { loaded = true; });
    board.setProjectId(kProject, CSummaryManager::kProjectOwner);
    // Waiting here keeps the request and its answer out of the board's figure, which starts from
    // data already received.
    if (!orvbench::waitUntil([&] { return loaded; }, 30000))
        return 1;
    // Shown, then the first column scrolled through.
    const orvbench::ListTiming plain
        = orvbench::showBeside(QStringLiteral("task board"), titles, size, [&board]() -> QWidget * {
              // The board already has its answer, so columns and cards are rebuilt explicitly to
              // put that work inside the measured call. The first column's list is returned as the
              // widget to scroll.
              board.rebuildColumns();
              for (CTaskWidget *column : board.columns())
                  column->rebuildCards();
              return board.columns().isEmpty() ? nullptr : board.columns().first()->list();
          });
    // Runs after the scroll, so the count includes cards still alive from it.
    std::printf("task board: %d of %d cards made\n", cardCount(board), kGroups * tasksPerGroup);

    // The task tree over the same groups: the group rows of one rebuild.
    CProjectRwTreePage tree;
    tree.resize(size);
    tree.show();
    // The flag is still true from the board's answer. Without this reset the next wait would end
    // at once.
    loaded = false;
    tree.setProject(kProject, CSummaryManager::kProjectOwner);
    if (!orvbench::waitUntil([&] { return loaded; }, 30000))
        return 1;
    QElapsedTimer timer;
    timer.start();
    // Called directly so that the rebuild falls between the timer's start and the report.
    tree.onTimer();
    orvbench::settle();
    orvbench::report(
        "task tree of 10 groups: shown", kGroups * tasksPerGroup, orvbench::elapsedMs(timer), plain.shownMs);
    // The exit status depends on both views showing every group, not on the times.
    return board.columns().size() == kGroups && tree.groupList()->count() == kGroups ? 0 : 1;
}
