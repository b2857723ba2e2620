// The task board with ten groups of 1,000 tasks each (10,000 cards), and
// the task tree page over the same groups, against a plain QListView over
// the same titles: time from the cached answer to the board shown, to one
// scroll through a column, and the most cards alive at once (cards exist
// only near the view). Offscreen; one line per measure.
#include "benchsupport.h"
#include "benchviews.h"

#include <core/serviceurls.h>
#include <data/cusermanager.h>
#include <projects/board/cdroplistwidget.h>
#include <projects/board/cprojectrwtreepage.h>
#include <projects/board/ctaskdragwidget.h>
#include <projects/board/ctaskitem.h>
#include <projects/board/ctaskwidget.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <support/loopbackserver.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <widgets/clistwidget.h>

#include <cstdio>

namespace {

constexpr int kGroups = 10;
constexpr int kTasksPerGroup = 1000;
constexpr qint64 kProject = 4000001;

QByteArray boardReply(QStringList &titles)
{
    QByteArray json = R"({"code":200,"message":"success","data":[)";
    qint64 taskId = 4500000;
    for (int g = 0; g < kGroups; ++g) {
        json += (g ? "," : "") + QByteArray(R"({"summaryBean":{"id":)") + QByteArray::number(4200001 + g)
            + R"(,"title":"第)" + QByteArray::number(g + 1)
            + R"(阶段","resourceType":10010001,"resourceId":4000001,"creatorId":1000001},"itemList":[)";
        for (int t = 0; t < kTasksPerGroup; ++t, ++taskId) {
            const QByteArray id = QByteArray::number(taskId);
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

QByteArray groupPageReply()
{
    QByteArray json = R"({"code":200,"message":"success","data":{"count":10,"list":[)";
    for (int g = 0; g < kGroups; ++g)
        json += (g ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(4200001 + g) + R"(,"title":"第)"
            + QByteArray::number(g + 1) + R"(阶段","resourceId":4000001,"creatorId":1000001})";
    return json + "]}}";
}

void report(const char *what, qint64 page, qint64 plain)
{
    std::printf("%-34s page %6lld ms   QListView %6lld ms\n", what, static_cast<long long>(page),
        static_cast<long long>(plain));
}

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orvtest::LoopbackServer server;
    const QString base = server.listen(orvtest::LoopbackServer::Threading::OwnThread);
    if (base.isEmpty())
        return 2;
    QStringList titles;
    server.route("POST", QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource"),
        orvtest::Answer::raw(boardReply(titles), "application/json"));
    server.route("POST", QStringLiteral("/tc/schedule/summaryService/findBoListByTask"),
        orvtest::Answer::raw(groupPageReply(), "application/json"));
    ServiceUrls::build(base);
    UserInfo user;
    user.proxyUserToken = QStringLiteral("bench");
    user.curUser.id = 1000001;
    CUserManager::instance()->setUserInfo(user);
    setCurrentProjectId(kProject);
    const QSize size(1600, 800);
    const orvbench::PlainTiming plain = orvbench::plainListTiming(titles, size);

    CTaskDragWidget board;
    board.resize(size);
    board.show();
    bool loaded = false;
    QObject::connect(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist,
        [&loaded] { loaded = true; });
    board.setProjectId(kProject, CSummaryManager::kProjectOwner);
    if (!orvbench::waitUntil([&] { return loaded; }, 30000))
        return 1;
    QElapsedTimer timer;
    timer.start();
    board.rebuildColumns();
    const qint64 columnsMs = timer.elapsed();
    for (CTaskWidget *column : board.columns())
        column->rebuildCards();
    const qint64 cardsMs = timer.elapsed();
    QCoreApplication::processEvents();
    report("board of 10,000 cards shown", timer.elapsed(), plain.shownMs);
    std::printf("%-34s columns %lld ms, rows and cards %lld ms, layout and paint %lld ms\n", "  of which",
        static_cast<long long>(columnsMs), static_cast<long long>(cardsMs - columnsMs),
        static_cast<long long>(timer.elapsed() - cardsMs));
    int mostCards = cardCount(board);
    timer.restart();
    CDropListWidget *list = board.columns().first()->list();
    QScrollBar *bar = list->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += qMax(1, bar->maximum() / 50)) {
        bar->setValue(value);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mostCards = qMax(mostCards, cardCount(board));
    }
    report("a column scrolled top to bottom", timer.elapsed(), plain.scrolledMs);
    std::printf("%-34s %d of %d cards (most at once)\n", "cards", mostCards, kGroups * kTasksPerGroup);

    // The task tree over the same groups: the group rows of one rebuild.
    CProjectRwTreePage tree;
    tree.resize(size);
    tree.show();
    loaded = false;
    tree.setProject(kProject, CSummaryManager::kProjectOwner);
    if (!orvbench::waitUntil([&] { return loaded; }, 30000))
        return 1;
    timer.restart();
    tree.onTimer();
    QCoreApplication::processEvents();
    report("task tree of 10 groups shown", timer.elapsed(), plain.shownMs);
    return board.columns().size() == kGroups && tree.groupList()->count() == kGroups ? 0 : 1;
}
