// The task manager with a plan of ORV_BENCH_ROWS tasks (default 10,000): the
// full group list reply (5 groups of a fifth of them, full task objects)
// served by the loopback server is read into the manager's cache, then every
// group's tasks are listed in the cache itself (cachedGroup) and every task
// is found by id (cachedItem), as the pages that walk every task read them,
// beside the same walk and look-ups in a plain hash of the records. The reading
// (from the decoded reply on the GUI thread to the cached plan) is printed
// against decoding the same reply alone (CJsonHelper::parseJson), with the
// web service's own time for information; goal: reading and lookups each
// well under a second for every 10,000 tasks.
// Usage: bench_summary_cache [rounds]
#include "benchservice.h"

#include <core/cjsonhelper.h>
#include <core/serviceurls.h>
#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <support/loopbackserver.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <atomic>
#include <cstdio>

namespace {

constexpr int kGroups = 5;
constexpr qint64 kProject = 4000001;

QByteArray planReply(int tasksPerGroup)
{
    QByteArray json = R"({"code":200,"message":"success","data":[)";
    qint64 taskId = 4500000000000000000LL;
    for (int g = 0; g < kGroups; ++g) {
        if (g)
            json += ',';
        json += R"({"summaryBean":{"id":)" + QByteArray::number(4200001 + g) + R"(,"title":"第)"
            + QByteArray::number(g + 1) + R"(阶段","resourceType":10010001,"resourceId":4000001,)"
            + R"("startDate":"1767225600000","endDate":"1775001600000","manager":1000003,"participant":["1000003","1000001"]},"itemList":[)";
        for (int t = 0; t < tasksPerGroup; ++t, ++taskId) {
            if (t)
                json += ',';
            const QByteArray id = QByteArray::number(taskId);
            json += R"({"id":)" + id + R"(,"title":"任务 )" + id + R"( 接口联调与验证","status":)"
                + QByteArray::number(t % 3) + R"(,"resourceType":10010001,"resourceId":)"
                + QByteArray::number(4200001 + g)
                + R"(,"startDate":"1767225600000","endDate":"1769904000000","orderNo":)"
                + QByteArray::number(t)
                + R"(,"description":"<p>按计划完成模块联调，记录问题并跟踪关闭。</p>","manager":1000010,)"
                + R"("participant":["1000010","1000001","1000004"],"taskId":4000001,"emergencyGrade":1,"managerName":"孙志强"})";
        }
        json += R"(],"memberList":[{"id":1,"personId":1000003,"personName":"王建国"}]})";
    }
    json += "]}";
    return json;
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 5;

    orvtest::LoopbackServer server;
    const QString base = server.listen(orvtest::LoopbackServer::Threading::OwnThread);
    if (base.isEmpty())
        return 2;
    // ORV_BENCH_ROWS tasks (default 10,000) in five groups.
    const int tasksPerGroup = qMax(1, orvbench::rows() / kGroups);
    const QByteArray reply = planReply(tasksPerGroup);
    server.route("POST", QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource"),
        orvtest::Answer::raw(reply, "application/json"));
    ServiceUrls::build(base);
    UserInfo user;
    user.proxyUserToken = QStringLiteral("bench");
    user.curUser.id = 1000001;
    CUserManager::instance()->setUserInfo(user);
    CSummaryManager *manager = CSummaryManager::instance();
    std::printf("plan reply: %d groups, %d tasks, %.1f MB\n", kGroups, kGroups * tasksPerGroup,
        reply.size() / 1048576.0);

    int loaded = 0;
    QObject::connect(manager, &CSummaryManager::signal_response_getrwjhlist, [&loaded] { ++loaded; });
    // When the web service hands the decoded reply over (on its own thread),
    // before the manager reads it.
    QElapsedTimer arrival;
    std::atomic<qint64> handedOverNs {0};
    QObject::connect(
        CWebService::instance(), &CWebService::signal_response_getrwjhlistex, manager,
        [&arrival, &handedOverNs] { handedOverNs = arrival.nsecsElapsed(); }, Qt::DirectConnection);
    QVector<double> arrivals;
    QVector<double> lookups;
    QVector<double> plainLookups;
    // The GUI thread's longest time away from its event loop while the plan
    // loads: a timer due at every pass notes the gaps between its ticks.
    QVector<double> stalls;
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer everyPass;
    everyPass.setInterval(0);
    QObject::connect(&everyPass, &QTimer::timeout, [&sinceTick, &longestGap] {
        longestGap = qMax(longestGap, msSince(sinceTick));
        sinceTick.restart();
    });
    bool met = true;
    const orvbench::RoundRates times = orvbench::alternateRounds(
        rounds,
        [&] {
            const int before = loaded;
            QElapsedTimer timer;
            timer.start();
            arrival.start();
            longestGap = 0;
            sinceTick.start();
            everyPass.start();
            manager->findSummaryList(kProject, CSummaryManager::kProjectOwner);
            // 30 s for every 10,000 tasks: enough under an instruction counter too.
            if (!orvbench::waitUntil(
                    [&] { return loaded > before; }, 3 * qMax(10000, kGroups * tasksPerGroup)))
                return 1e9;
            everyPass.stop();
            stalls << qMax(longestGap, msSince(sinceTick));
            // The manager's part: from the decoded reply on the GUI thread to
            // the cached plan and its signal.
            arrivals << handedOverNs / 1e6;
            const double road = msSince(timer) - arrivals.last();

            // Every group's tasks walked in the cache, then every task
            // found by id through `find`: the number of tasks seen.
            const qint64 firstId = 4500000000000000000LL;
            const auto walkAndFind = [&](const char *figure, QVector<double> &times, const auto &find) {
                QElapsedTimer timer;
                timer.start();
                orvbench::CountedPart counted(figure);
                int seen = 0;
                for (int g = 0; g < kGroups; ++g) {
                    if (const ScheduleSummaryBo *group = manager->cachedGroup(4200001 + g)) {
                        for (const ScheduleItemBean &task : group->items)
                            seen += task.id != 0 ? 1 : 0;
                    }
                }
                for (qint64 id = firstId; id < firstId + kGroups * tasksPerGroup; ++id)
                    seen += find(id) ? 1 : 0;
                counted.finish();
                times << msSince(timer);
                return seen;
            };
            const int found = walkAndFind("every group's tasks and every task by id", lookups,
                [manager](qint64 id) { return manager->cachedItem(id); });
            met = met && found == 2 * kGroups * tasksPerGroup;

            // The baseline: the same walk over the cached groups and the
            // same look-ups in a plain hash of the same records, made
            // beforehand (both pay the same cold cache at 100,000 tasks).
            QHash<qint64, const ScheduleItemBean *> byId;
            byId.reserve(kGroups * tasksPerGroup);
            for (int g = 0; g < kGroups; ++g) {
                if (const ScheduleSummaryBo *group = manager->cachedGroup(4200001 + g)) {
                    for (const ScheduleItemBean &task : group->items)
                        byId.insert(task.id, &task);
                }
            }
            const int plainFound = walkAndFind("every group's tasks and every task by id: a plain hash",
                plainLookups, [&byId](qint64 id) { return byId.value(id); });
            met = met && plainFound == found;
            return road;
        },
        [&] {
            QElapsedTimer timer;
            timer.start();
            QVariantMap out;
            CJsonHelper::parseJson(out, reply);
            return msSince(timer);
        },
        "  round %d: reply read into the cache %.1f ms, decoding alone %.1f ms\n");
    const double road = orvbench::median(times.service);
    const double lookup = orvbench::median(lookups);
    std::printf("median: reply read into the cache %.1f ms (the web service handed it over after %.1f ms), "
                "decoding alone %.1f ms (ratio %.2f); every group's tasks and every task by id %.1f ms\n",
        road, orvbench::median(arrivals), orvbench::median(times.bare), orvbench::median(times.ratios),
        lookup);
    orvbench::report("plan reply read into the task cache (baseline: decoding alone)",
        kGroups * tasksPerGroup, road, orvbench::median(times.bare));
    orvbench::report("every group's tasks and every task by id (baseline: a plain hash)",
        kGroups * tasksPerGroup, lookup, orvbench::median(plainLookups));
    std::printf(
        "the GUI thread's longest stall while the plan loads: median %.1f ms\n", orvbench::median(stalls));
    orvbench::report("plan reply: the GUI thread's longest stall while it loads", kGroups * tasksPerGroup,
        orvbench::median(stalls), 0);
    // Each under a second for every 10,000 tasks (both grow with the plan).
    const double limit = 1000.0 * qMax(1, kGroups * tasksPerGroup) / 10000;
    met = met && road < limit && lookup < limit;
    std::printf("goal (each under %.0f ms): %s\n", limit, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
