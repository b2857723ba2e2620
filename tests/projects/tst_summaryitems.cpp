// The task manager's task replies through the loopback service: an update
// keeps the cached project and group of a task when the reply leaves them
// out, failures of updates and status changes are reported, copy and delete,
// and the open check over every answer the service gives, told by tip or by
// the cannot-open notice, and by a code whatever happens.
#include "summaryfixture.h"

#include <data/datahooks.h>
#include <data/organisation/cusermanager.h>

#include <QtTest>
#include <support/testregistry.h>

using summarytest::groupEntry;
using summarytest::itemPath;
using summarytest::loadGroups;
using summarytest::manager;

namespace {

// Notices the manager raised: "text|style given|person".
struct NoticeRecorder
{
    NoticeRecorder()
    {
        datahooks::setProjectNoticeFunction([this](const QString &text, const QString &style, qint64 person) {
            notices << QStringLiteral("%1|%2|%3").arg(text).arg(style.isEmpty() ? 0 : 1).arg(person);
        });
    }
    ~NoticeRecorder() { datahooks::setProjectNoticeFunction(nullptr); }
    QStringList notices;
};

// An open-check answer: the user (1001) is or is not in the project and in
// the task; the project's state, manager and go-into flag.
QByteArray checkData(bool inProject, bool inTask, int tstate, int isGetInto, bool managed = false)
{
    return QStringLiteral(R"({"itemBean":{"id":31,"title":"联调"},)"
                          R"("memberList":[{"id":1,"personId":%1}],)"
                          R"("taskBean":{"id":2,"tstate":%2,"isGetInto":%3,"manager":%4,)"
                          R"("participant":[%5]}})")
        .arg(inTask ? 1001 : 1002)
        .arg(tstate)
        .arg(isGetInto)
        .arg(managed ? 1001 : 1500)
        .arg(inProject ? QStringLiteral("1001,1002") : QStringLiteral("1002"))
        .toUtf8();
}

} // namespace

class TestSummaryItems : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void updateKeepsCachedBeans();
    void updateFailureIsReported();
    void statusChange();
    void copyAndDelete();
    void aMovedTaskIsFoundInItsNewGroup_data();
    void aMovedTaskIsFoundInItsNewGroup();
    void lookUpsFollowAddsEditsAndDeletes();
    void everyTaskIsFoundByIdWhateverItsGroupsIdsAre_data();
    void everyTaskIsFoundByIdWhateverItsGroupsIdsAre();
    void openCheck_data();
    void openCheck();
    void tipOnlyOncePerFlag();
    void failedCheckStillAnswers_data();
    void failedCheckStillAnswers();

private:
    servicetest::ServiceFixture m_service;
};

void TestSummaryItems::init()
{
    QVERIFY(m_service.start());
}

void TestSummaryItems::updateKeepsCachedBeans()
{
    m_service.answer(itemPath("findBo"),
        R"({"itemBean":{"id":31,"title":"联调","resourceId":20,"orderNo":4},)"
        R"("taskBean":{"id":2,"title":"网关"},"scheduleSummaryBean":{"id":20,"title":"第一阶段"},)"
        R"("memberList":[{"id":9,"personId":1700,"personName":"周七"}],"arcList":[],"actionList":[]})");
    QSignalSpy updated(manager(), &CSummaryManager::signal_response_updaterwitem);
    manager()->findItemBo(31);
    QVERIFY(updated.wait(5000));
    QCOMPARE(updated.first(), (QList<QVariant> {qlonglong(20), qlonglong(31), true}));
    PersonBean person;
    QVERIFY(CUserManager::instance()->personById(1700, person, false));
    QCOMPARE(person.pname, QStringLiteral("周七"));

    // The same task again without project and group: the cached ones stay.
    m_service.answer(itemPath("update"), R"({"itemBean":{"id":31,"title":"联调二","resourceId":20}})");
    ScheduleItemBean task;
    QVERIFY(manager()->containsItem(31, task));
    manager()->updateItem(task);
    QVERIFY(updated.wait(5000));
    QVERIFY(manager()->containsItem(31, task));
    QCOMPARE(task.title, QStringLiteral("联调二"));
    QCOMPARE(task.taskBean.title, QStringLiteral("网关"));
    QCOMPARE(task.scheduleSummaryBean.title, QStringLiteral("第一阶段"));
}

void TestSummaryItems::updateFailureIsReported()
{
    m_service.answer(itemPath("update"), "null", 500, QStringLiteral("保存失败"));
    QSignalSpy updated(manager(), &CSummaryManager::signal_response_updaterwitem);
    ScheduleItemBean task;
    task.id = 31;
    manager()->updateItem(task);
    QVERIFY(updated.wait(5000));
    QCOMPARE(updated.first(), (QList<QVariant> {qlonglong(0), qlonglong(31), false}));
}

void TestSummaryItems::statusChange()
{
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2, {31})));
    QSignalSpy updated(manager(), &CSummaryManager::signal_response_updaterwitem);
    m_service.answer(itemPath("updateItemStatus"), "true");
    manager()->updateItemStatus(20, 31, 1);
    QVERIFY(updated.wait(5000));
    QCOMPARE(updated.takeFirst(), (QList<QVariant> {qlonglong(20), qlonglong(31), true}));
    ScheduleItemBean task;
    QVERIFY(manager()->containsItem(31, task));
    QCOMPARE(task.status, 1);

    m_service.answer(itemPath("updateItemStatus"), "null", 500);
    manager()->updateItemStatus(20, 31, 0);
    QVERIFY(updated.wait(5000));
    QCOMPARE(updated.takeFirst(), (QList<QVariant> {qlonglong(20), qlonglong(31), false}));
    QVERIFY(manager()->containsItem(31, task));
    QCOMPARE(task.status, 1);
}

void TestSummaryItems::copyAndDelete()
{
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2, {31}) + "," + groupEntry(21, 2)));
    m_service.answer(
        itemPath("copy"), R"({"itemBean":{"id":40,"title":"联调副本","resourceId":21},"memberList":[]})");
    QSignalSpy added(manager(), &CSummaryManager::signal_response_addrwitem);
    manager()->copyItem(31, 21);
    QVERIFY(added.wait(5000));
    QCOMPARE(added.first(), (QList<QVariant> {qlonglong(21), qlonglong(40)}));
    ScheduleSummaryBean summary;
    QCOMPARE(summarytest::idsOf(manager()->summaryItems(21, summary)), (QList<qint64> {40}));

    m_service.answer(itemPath("delete"), "true");
    QSignalSpy deleted(manager(), &CSummaryManager::signal_response_deleterwitem);
    manager()->deleteItem(31);
    QVERIFY(deleted.wait(5000));
    ScheduleItemBean task;
    QVERIFY(!manager()->containsItem(31, task));
}

void TestSummaryItems::aMovedTaskIsFoundInItsNewGroup_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::newRow("to a later group") << qint64(20) << qint64(21);
    QTest::newRow("to an earlier group") << qint64(21) << qint64(20);
}

// An update that puts a task into another group leaves it listed in the old
// one too: the task is found as last written, in its new group, whichever
// group comes first.
void TestSummaryItems::aMovedTaskIsFoundInItsNewGroup()
{
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QVERIFY(loadGroups(m_service, 2,
        groupEntry(20, 2, from == 20 ? QList<qint64> {31} : QList<qint64> {}) + ","
            + groupEntry(21, 2, from == 21 ? QList<qint64> {31} : QList<qint64> {})));
    ScheduleItemBean task;
    QVERIFY(manager()->containsItem(31, task));
    QCOMPARE(task.resourceId, from);
    m_service.answer(itemPath("update"),
        QStringLiteral(R"({"itemBean":{"id":31,"title":"搬到别组","resourceId":%1},)"
                       R"("taskBean":{"id":2},"scheduleSummaryBean":{"id":%1}})")
            .arg(to)
            .toUtf8());
    QSignalSpy updated(manager(), &CSummaryManager::signal_response_updaterwitem);
    manager()->updateItem(task);
    QVERIFY(updated.wait(5000));
    QVERIFY(manager()->containsItem(31, task));
    QCOMPARE(task.resourceId, to);
    QCOMPARE(task.title, QStringLiteral("搬到别组"));
}

// Tasks by id after every kind of change: each task is found with what was
// last written to it, in the group it was last written to or else the first
// group listing it, and a task taken away is not found. Every check asks
// often enough that the tasks are searched in their groups first and read
// from the index after.
void TestSummaryItems::lookUpsFollowAddsEditsAndDeletes()
{
    // 33 is listed by two groups: the first lists it.
    QVERIFY(loadGroups(m_service, 2,
        groupEntry(20, 2, {31, 32, 33}) + "," + groupEntry(21, 2, {34, 33}) + "," + groupEntry(22, 2)));
    // id -> "group|title|status"; ids not in it must not be found.
    QMap<qint64, QString> expected {{31, QStringLiteral("20|任务31|0")}, {32, QStringLiteral("20|任务32|0")},
        {33, QStringLiteral("20|任务33|0")}, {34, QStringLiteral("21|任务34|0")}};
    const QList<qint64> ids {31, 32, 33, 34, 40, 41, 50};
    // indexFirst: other tasks are read often enough first that the changed
    // ones are met in the index before they were ever searched for.
    const auto check = [&](const char *step, bool indexFirst = false) {
        for (int i = 0; indexFirst && i < 40; ++i)
            manager()->cachedItem(31);
        for (int round = 0; round < 6; ++round) {
            for (qint64 id : ids) {
                const ScheduleItemBean *task = manager()->cachedItem(id);
                const QString seen = task
                    ? QStringLiteral("%1|%2|%3").arg(task->resourceId).arg(task->title).arg(task->status)
                    : QString();
                if (seen != expected.value(id))
                    return QStringLiteral("%1: task %2 is \"%3\", not \"%4\" (round %5)")
                        .arg(QLatin1String(step))
                        .arg(id)
                        .arg(seen, expected.value(id))
                        .arg(round);
                ScheduleItemBean copy;
                if (manager()->containsItem(id, copy) != bool(task) || (task && copy.title != task->title))
                    return QStringLiteral("%1: task %2 copied unlike it is read")
                        .arg(QLatin1String(step))
                        .arg(id);
            }
        }
        return QString();
    };
    QString fault = check("listed");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QSignalSpy updated(manager(), &CSummaryManager::signal_response_updaterwitem);
    const auto update = [&](qint64 id, qint64 group, const char *title) {
        m_service.answer(itemPath("update"),
            QStringLiteral(R"({"itemBean":{"id":%1,"title":"%3","resourceId":%2},)"
                           R"("taskBean":{"id":2},"scheduleSummaryBean":{"id":%2}})")
                .arg(id)
                .arg(group)
                .arg(QString::fromUtf8(title))
                .toUtf8());
        ScheduleItemBean task;
        task.id = id;
        manager()->updateItem(task);
        return updated.wait(5000);
    };
    QVERIFY(update(34, 21, "改名"));
    expected[34] = QStringLiteral("21|改名|0");
    fault = check("edited");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Written to the second group it is listed in: found there from now on.
    QVERIFY(update(33, 21, "搬到别组"));
    expected[33] = QStringLiteral("21|搬到别组|0");
    fault = check("moved");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    m_service.answer(itemPath("updateItemStatus"), "true");
    manager()->updateItemStatus(20, 31, 2);
    QVERIFY(updated.wait(5000));
    expected[31] = QStringLiteral("20|任务31|2");
    fault = check("status changed");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QSignalSpy added(manager(), &CSummaryManager::signal_response_addrwitem);
    m_service.answer(
        itemPath("copy"), R"({"itemBean":{"id":40,"title":"副本","resourceId":22},"memberList":[]})");
    manager()->copyItem(31, 22);
    QVERIFY(added.wait(5000));
    QVERIFY(update(41, 22, "新任务"));
    expected[40] = QStringLiteral("22|副本|0");
    expected[41] = QStringLiteral("22|新任务|0");
    fault = check("added");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // A new group that comes with a task of its own.
    QSignalSpy groupAdded(manager(), &CSummaryManager::signal_response_addrwjh);
    m_service.answer(summarytest::groupPath("add"),
        R"({"summaryBean":{"id":23,"title":"新组","resourceId":2},)"
        R"("itemList":[{"id":50,"title":"组里带来的","resourceId":23}],"memberList":[]})");
    TaskGroupDraft group;
    group.title = QStringLiteral("新组");
    manager()->saveGroup(group);
    QVERIFY(groupAdded.wait(5000));
    expected[50] = QStringLiteral("23|组里带来的|0");
    fault = check("a group added", true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QSignalSpy deleted(manager(), &CSummaryManager::signal_response_deleterwitem);
    m_service.answer(itemPath("delete"), "true");
    manager()->deleteItem(32);
    QVERIFY(deleted.wait(5000));
    expected.remove(32);
    fault = check("deleted");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // A new list replaces everything noted before.
    QVERIFY(loadGroups(m_service, 2, groupEntry(20, 2, {31}) + "," + groupEntry(21, 2, {31, 34})));
    expected = {{31, QStringLiteral("20|任务31|0")}, {34, QStringLiteral("21|任务34|0")}};
    fault = check("listed again");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Tasks by id in a plan whose groups list ids in any mix (each group's in
// order, the groups' between them in none): every task is found in the
// first group listing it, once searched in the groups and once indexed.
void TestSummaryItems::everyTaskIsFoundByIdWhateverItsGroupsIdsAre_data()
{
    QTest::addColumn<QList<QList<qint64>>>("groups");
    QTest::newRow("interleaved over three groups")
        << QList<QList<qint64>> {{10, 30, 50, 70}, {20, 40, 60}, {5, 80}};
    QTest::newRow("later groups below the first, an empty one")
        << QList<QList<qint64>> {{90, 91}, {1, 2, 3}, {50}, {}, {45, 95}};
    QTest::newRow("one task in three groups") << QList<QList<qint64>> {{7, 9}, {3, 9}, {9, 1}};
    QTest::newRow("one group") << QList<QList<qint64>> {{4, 8, 15, 16, 23, 42}};
}

void TestSummaryItems::everyTaskIsFoundByIdWhateverItsGroupsIdsAre()
{
    QFETCH(QList<QList<qint64>>, groups);
    QByteArray entries;
    QMap<qint64, qint64> groupOf;
    for (int g = 0; g < groups.size(); ++g) {
        if (g)
            entries += ',';
        entries += groupEntry(20 + g, 2, groups.at(g));
        for (qint64 id : groups.at(g)) {
            if (!groupOf.contains(id))
                groupOf.insert(id, 20 + g);
        }
    }
    QVERIFY(loadGroups(m_service, 2, entries));
    QList<qint64> asked = groupOf.keys();
    asked << 0 << 6 << 100;
    // Enough rounds that the later ones read the index.
    for (int round = 0; round < 8; ++round) {
        for (qint64 id : qAsConst(asked)) {
            const ScheduleItemBean *task = manager()->cachedItem(id);
            QVERIFY2(bool(task) == groupOf.contains(id), qPrintable(QString::number(id)));
            if (task) {
                QCOMPARE(task->id, id);
                QCOMPARE(task->resourceId, groupOf.value(id));
            }
        }
    }
}

void TestSummaryItems::openCheck_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("tipFlag");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("notice");

    const QString deleted = QStringLiteral("无法访问，因为当前任务已被删除！");
    const QString leftProject = QStringLiteral("无法访问，因为您已被移出当前项目！");
    const QString leftTask = QStringLiteral("无法访问，因为您已被移出当前任务！");
    QTest::newRow("0 allowed") << checkData(true, true, 2, 0) << false << 0 << QString() << QString();
    QTest::newRow("0 go-into flag outweighs leaving")
        << checkData(false, false, 3, 1) << false << 0 << QString() << QString();
    QTest::newRow("0 managed finished project")
        << checkData(true, true, 3, 0, true) << false << 0 << QString() << QString();
    QTest::newRow("1 no data, notice") << QByteArray("{}") << false << 1 << QString() << deleted + "|0|0";
    QTest::newRow("1 no data, tip") << QByteArray("{}") << true << 1 << deleted << QString();
    QTest::newRow("2 no task, notice") << QByteArray(R"({"itemBean":{},"taskBean":{"id":2}})") << false << 2
                                       << QString() << deleted + "|0|0";
    QTest::newRow("3 left the project, notice")
        << checkData(false, true, 2, 0) << false << 3 << QString() << leftProject + "|0|0";
    QTest::newRow("3 left the project, tip")
        << checkData(false, true, 2, 0) << true << 3 << leftProject << QString();
    QTest::newRow("4 left the task, notice")
        << checkData(true, false, 2, 0) << false << 4 << QString() << leftTask + "|0|0";
    QTest::newRow("5 finished, contact the manager")
        << checkData(true, true, 3, 0) << false << 5 << QString()
        << QStringLiteral("当前项目已经完结，如需操作请联系负责人重启项目！|1|1500");
    QTest::newRow("5 finished, tip") << checkData(true, true, 3, 0) << true << 5
                                     << QStringLiteral("无法访问，当前项目已经完结！") << QString();
    QTest::newRow("6 stopped (4), contact the manager")
        << checkData(true, true, 4, 0) << false << 6 << QString()
        << QStringLiteral("当前项目已经中止，如需操作请联系负责人重启项目！|1|1500");
    QTest::newRow("6 stopped (5), tip") << checkData(true, true, 5, 0) << true << 6
                                        << QStringLiteral("无法访问，当前项目已经中止！") << QString();
}

void TestSummaryItems::openCheck()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, tipFlag);
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(QString, notice);
    servicetest::TipRecorder tips;
    NoticeRecorder notices;
    m_service.answer(itemPath("isGetIntoItem"), data);
    QSignalSpy checked(manager(), &CSummaryManager::signal_response_isgointorw);
    manager()->isGetIntoItem(31, tipFlag);
    QVERIFY(checked.wait(5000));
    QCOMPARE(checked.first(), (QList<QVariant> {qlonglong(31), code}));
    QCOMPARE(tips.tips, tip.isEmpty() ? QStringList() : QStringList {tip});
    QCOMPARE(notices.notices, notice.isEmpty() ? QStringList() : QStringList {notice});
    // A refusal by tip uses up the flag; an allowed open keeps it.
    QCOMPARE(manager()->tipItemIds().contains(31), tipFlag && code == 0);
}

void TestSummaryItems::tipOnlyOncePerFlag()
{
    servicetest::TipRecorder tips;
    NoticeRecorder notices;
    m_service.answer(itemPath("isGetIntoItem"), checkData(true, false, 2, 0));
    QSignalSpy checked(manager(), &CSummaryManager::signal_response_isgointorw);
    manager()->isGetIntoItem(31, true);
    QVERIFY(checked.wait(5000));
    manager()->isGetIntoItem(31, false);
    QVERIFY(checked.wait(5000));
    QCOMPARE(tips.tips.size(), 1);
    QCOMPARE(notices.notices.size(), 1);
}

void TestSummaryItems::failedCheckStillAnswers_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("error envelope") << false;
    QTest::newRow("connection refused") << true;
}

void TestSummaryItems::failedCheckStillAnswers()
{
    QFETCH(bool, refused);
    servicetest::TipRecorder tips;
    NoticeRecorder notices;
    QSignalSpy reports(CWebService::instance(), &CWebService::signal_network_errormsg);
    if (refused)
        QVERIFY(m_service.refuseConnections());
    else
        m_service.answer(itemPath("isGetIntoItem"), "null", 500, QStringLiteral("服务繁忙，请稍后再试"));
    QSignalSpy checked(manager(), &CSummaryManager::signal_response_isgointorw);
    manager()->isGetIntoItem(31, true);
    QVERIFY(checked.wait(5000));
    QCOMPARE(checked.first(), (QList<QVariant> {qlonglong(31), int(CSummaryManager::kCheckFailed)}));
    // Nothing claims the task is gone; the web service's report stands.
    QVERIFY(tips.tips.isEmpty());
    QVERIFY(notices.notices.isEmpty());
    QTRY_VERIFY(!reports.isEmpty());
    const QString report = reports.first().at(1).toString();
    QCOMPARE(report, refused ? QStringLiteral("链接被拒绝") : QStringLiteral("服务繁忙，请稍后再试"));
    QVERIFY(!manager()->tipItemIds().contains(31));
}

ORV_TEST_CLASS(TestSummaryItems, "net");

#include "tst_summaryitems.moc"
