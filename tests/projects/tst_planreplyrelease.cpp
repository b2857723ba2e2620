// A full plan reply is read into the task cache and then let go of away
// from the GUI thread: at 100,000 tasks freeing the decoded reply and the
// plan it replaces cost the GUI thread more than the reading. A large plan
// is read on a worker too; either way the cache holds the plan when the
// signal comes, and only the newest answer's plan is kept.
#include <core/cwebservice.h>
#include <data/offthreadreader.h>
#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <support/testregistry.h>

#include <QSharedPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Notes the thread it is destroyed on.
struct FreedOn
{
    std::atomic<QThread *> *where;
    ~FreedOn() { where->store(QThread::currentThread()); }
};
using FreedOnHandle = QSharedPointer<FreedOn>;

constexpr qint64 kProject = 4000001;
constexpr qint64 kGroup = 4270001;
constexpr qint64 kTask = 4570001;

constexpr qint64 kMember = 1000777;

// One group of `tasks` tasks titled `title` and a number (the first is
// kTask), with one member; the probe goes with the reply.
QVariantMap planReply(
    const FreedOnHandle &probe, int tasks = 1, const QString &title = QStringLiteral("联调"))
{
    QVariantList items;
    for (int i = 0; i < tasks; ++i) {
        items << QVariantMap {{QStringLiteral("id"), kTask + i},
            {QStringLiteral("title"), i == 0 ? title : QStringLiteral("%1 %2").arg(title).arg(i)},
            {QStringLiteral("resourceId"), kGroup}};
    }
    const QVariantMap group {
        {QStringLiteral("summaryBean"),
            QVariantMap {{QStringLiteral("id"), kGroup}, {QStringLiteral("title"), "第一阶段"},
                {QStringLiteral("resourceId"), kProject}}},
        {QStringLiteral("itemList"), items},
        {QStringLiteral("memberList"),
            QVariantList {QVariantMap {{QStringLiteral("id"), 1}, {QStringLiteral("personId"), kMember},
                {QStringLiteral("personName"), QStringLiteral("林雨桐")}}}}};
    return {{QStringLiteral("code"), 200}, {QStringLiteral("data"), QVariantList {group}},
        {QStringLiteral("probe"), QVariant::fromValue(probe)}};
}

void answerPlan(const QVariantMap &reply)
{
    emit CWebService::instance()->signal_response_getrwjhlistex(
        QVariantMap {{QStringLiteral("resourceId"), kProject}}, reply);
}

constexpr int kLarge = OffThreadReader::kLargeRows;

} // namespace

Q_DECLARE_METATYPE(FreedOnHandle)

class TestPlanReplyRelease : public QObject
{
    Q_OBJECT

private slots:
    void theReadReplyIsFreedOnAWorker()
    {
        CSummaryManager *manager = CSummaryManager::instance();
        manager->resetForTesting();
        std::atomic<QThread *> where {nullptr};
        QSignalSpy listed(manager, &CSummaryManager::signal_response_getrwjhlist);
        {
            const QVariantMap reply = planReply(FreedOnHandle(new FreedOn {&where}));
            emit CWebService::instance()->signal_response_getrwjhlistex(
                QVariantMap {{QStringLiteral("resourceId"), kProject}}, reply);
        }
        QCOMPARE(listed.count(), 1);
        const ScheduleItemBean *task = manager->cachedItem(kTask);
        QVERIFY(task);
        QCOMPARE(task->title, QStringLiteral("联调"));
        QVERIFY(manager->cachedGroup(kGroup));
        QTRY_VERIFY(where.load() != nullptr);
        QVERIFY(where.load() != QThread::currentThread());
    }

    // A plan of many tasks is read on a worker: the GUI thread goes back to
    // its events at once, and the signal comes once every task and member
    // is cached.
    void aLargePlanIsReadOnAWorkerAndCachedWhenTheSignalComes()
    {
        CSummaryManager *manager = CSummaryManager::instance();
        manager->resetForTesting();
        std::atomic<QThread *> where {nullptr};
        QSignalSpy listed(manager, &CSummaryManager::signal_response_getrwjhlist);
        answerPlan(planReply(FreedOnHandle(new FreedOn {&where}), kLarge, QStringLiteral("评审")));
        QCOMPARE(listed.count(), 0);
        QVERIFY(listed.wait());
        QCOMPARE(listed.count(), 1);
        QCOMPARE(listed.first().first().toLongLong(), kProject);
        const ScheduleSummaryBo *group = manager->cachedGroup(kGroup);
        QVERIFY(group);
        QCOMPARE(group->items.size(), kLarge);
        QVERIFY(group->members.contains(1));
        QCOMPARE(manager->cachedItem(kTask)->title, QStringLiteral("评审"));
        QCOMPARE(manager->cachedItem(kTask + kLarge - 1)->orderNo, kLarge - 1);
        PersonBean member;
        QVERIFY(CUserManager::instance()->personById(kMember, member, true));
        QCOMPARE(member.pname, QStringLiteral("林雨桐"));
        QTRY_VERIFY(where.load() != nullptr);
        QVERIFY(where.load() != QThread::currentThread());
    }

    void aNewerAnswerReplacesALargePlanStillBeingRead_data()
    {
        QTest::addColumn<int>("newerTasks");
        QTest::newRow("a small answer, read where it arrives") << 1;
        QTest::newRow("a large answer, read after it") << kLarge + 1;
    }

    // The plan being read when a newer answer came is dropped (and let go
    // of on a worker): the cache holds the newer plan, told once.
    void aNewerAnswerReplacesALargePlanStillBeingRead()
    {
        QFETCH(int, newerTasks);
        CSummaryManager *manager = CSummaryManager::instance();
        manager->resetForTesting();
        std::atomic<QThread *> olderWhere {nullptr};
        std::atomic<QThread *> newerWhere {nullptr};
        QSignalSpy listed(manager, &CSummaryManager::signal_response_getrwjhlist);
        answerPlan(planReply(FreedOnHandle(new FreedOn {&olderWhere}), kLarge, QStringLiteral("旧计划")));
        answerPlan(planReply(FreedOnHandle(new FreedOn {&newerWhere}), newerTasks, QStringLiteral("新计划")));
        QTRY_VERIFY(olderWhere.load() != nullptr);
        QVERIFY(olderWhere.load() != QThread::currentThread());
        QTRY_VERIFY(newerWhere.load() != nullptr);
        QCOMPARE(listed.count(), 1);
        QCOMPARE(manager->cachedGroup(kGroup)->items.size(), newerTasks);
        QCOMPARE(manager->cachedItem(kTask)->title, QStringLiteral("新计划"));
    }
};

ORV_TEST_CLASS(TestPlanReplyRelease);
#include "tst_planreplyrelease.moc"
