// The two-person cases of what the service pushes after a web request: the
// second person (林雨桐, on the web) gives the first a task, which his open
// 待我处理 lists and his 通知中心 tells; she finishes one of his tasks and
// his open board shows it done; she adds him to a project she manages and
// his 通知中心 tells. Each push crosses the IM relay to his client as the
// system message it is, as between two desktops.
#include "pushchecks.h"
#include "twopeople.h"

#include <app/mainwindow/cmainwindow.h>
#include <contacts/cmessagepagewidget.h>
#include <data/im/cmessagemanager.h>

#include <QJsonArray>
#include <QtTest>

namespace {

using e2etest::TwoPeople;
constexpr int kWaitMs = 30000;
constexpr qint64 kWarehouse = 4960001; // his project, she is a member
constexpr qint64 kWarehouseGroup = 4960101;
constexpr char kLighting[] = "4970012"; // a区照明改造: hers to manage, he is a member
const QString kHerName = QStringLiteral("林雨桐");

// No unread notice from an earlier case: the dot starts hidden, so a dot
// shown later is the new notice's.
bool noticesCleared(TwoPeople &two)
{
    pushchecks::closeNoticeCentre();
    CMessageManager::instance()->clearMessage(11, 0);
    CMessageManager::instance()->clearMessage(3, 0);
    two.main->update();
    return QTest::qWaitFor([&two] { return !pushchecks::noticeDotShown(two.main); }, kWaitMs);
}

// The task she makes for him in the warehouse project's group; its id.
qint64 herTaskForHim(TwoPeople &two, const QString &title)
{
    const QJsonObject made = two.post(two.secondToken, QStringLiteral("/tc/schedule/itemService/add"), {},
        {{"title", title}, {"resourceType", "10010001"}, {"resourceId", QString::number(kWarehouseGroup)},
            {"manager", TwoPeople::kFirst}, {"participant", QJsonArray {TwoPeople::kFirst}}});
    if (made.value("code").toInt() != 200)
        return 0;
    return made.value("data").toObject().value("itemBean").toObject().value("id").toVariant().toLongLong();
}

// The centre on that page once the dot told of a notice (opening the
// centre on the notice's page clears the dot), listing hers with that text.
bool centreTellsOnce(TwoPeople &two, int type, const QString &text)
{
    if (!QTest::qWaitFor([&two] { return pushchecks::noticeDotShown(two.main); }, kWaitMs))
        return false;
    const QPointer<CMessagePageWidget> centre = pushchecks::openNoticeCentre(two.main, type);
    const bool listed = centre
        && QTest::qWaitFor(
            [&] { return centre && pushchecks::centreLists(centre, type, kHerName, text); }, kWaitMs);
    pushchecks::closeNoticeCentre();
    return listed;
}

void taskForHim(TwoPeople &two)
{
    QVERIFY(noticesCleared(two));
    CHomePageWidget *home = pushchecks::openOpenTasks(two.main);
    QVERIFY(home);
    const qint64 task = herTaskForHim(two, QStringLiteral("核对B区到货清单"));
    QVERIFY(task != 0);
    QTRY_VERIFY_WITH_TIMEOUT(pushchecks::listsTask(home, task), kWaitMs);
    QVERIFY(centreTellsOnce(
        two, CMessagePageWidget::kTaskType, QStringLiteral("给你新建了任务「核对B区到货清单」")));
}
ORV_TWO_PEOPLE_CASE(700, "a task she gives him is in his 待我处理 and his 通知中心", taskForHim);

void statusOnHisBoard(TwoPeople &two)
{
    CTaskDragWidget *board = pushchecks::openBoard(two.main, kWarehouse);
    QVERIFY(board);
    const qint64 task = herTaskForHim(two, QStringLiteral("更换A区破损托盘"));
    QVERIFY(task != 0);
    QTRY_VERIFY_WITH_TIMEOUT(pushchecks::boardShowsTask(board, kWarehouseGroup, task, false), kWaitMs);
    QCOMPARE(two.post(two.secondToken, QStringLiteral("/tc/schedule/itemService/updateItemStatus"),
                    {{QStringLiteral("id"), QString::number(task)},
                        {QStringLiteral("status"), QStringLiteral("1")}})
                 .value("code")
                 .toInt(),
        200);
    QTRY_VERIFY_WITH_TIMEOUT(pushchecks::boardShowsTask(board, kWarehouseGroup, task, true), kWaitMs);
}
ORV_TWO_PEOPLE_CASE(800, "a task she finishes shows finished on his board", statusOnHisBoard);

void addedToHerProject(TwoPeople &two)
{
    const QString path = QStringLiteral("/tc/taskMemberService/updateTaskMember");
    const QVariantMap project {{QStringLiteral("taskId"), QString::fromLatin1(kLighting)}};
    // Out of her project first, so that joining it is news; he ends a member, as seeded.
    QVERIFY(noticesCleared(two));
    QCOMPARE(two.post(two.secondToken, path, project, {{"delete", QJsonArray {TwoPeople::kFirst}}})
                 .value("code")
                 .toInt(),
        200);
    QVERIFY(centreTellsOnce(
        two, CMessagePageWidget::kProjectType, QStringLiteral("把你移出了项目「a区照明改造」")));
    QVERIFY(noticesCleared(two));
    QCOMPARE(two.post(two.secondToken, path, project, {{"add", QJsonArray {TwoPeople::kFirst}}})
                 .value("code")
                 .toInt(),
        200);
    QVERIFY(centreTellsOnce(
        two, CMessagePageWidget::kProjectType, QStringLiteral("把你加入了项目「a区照明改造」")));
}
ORV_TWO_PEOPLE_CASE(900, "a project she adds him to is told in his 通知中心", addedToHerProject);

} // namespace
