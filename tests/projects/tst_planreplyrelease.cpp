// A full plan reply is read into the task cache and then let go of away
// from the GUI thread: at 100,000 tasks freeing the decoded reply and the
// plan it replaces cost the GUI thread more than the reading. The reading
// itself stays where the reply arrives, so the cache holds the plan when
// the signal comes.
#include <core/cwebservice.h>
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

QVariantMap planReply(const FreedOnHandle &probe)
{
    const QVariantMap group {
        {QStringLiteral("summaryBean"),
            QVariantMap {{QStringLiteral("id"), kGroup}, {QStringLiteral("title"), "第一阶段"},
                {QStringLiteral("resourceId"), kProject}}},
        {QStringLiteral("itemList"),
            QVariantList {QVariantMap {{QStringLiteral("id"), kTask}, {QStringLiteral("title"), "联调"},
                {QStringLiteral("resourceId"), kGroup}}}},
        {QStringLiteral("memberList"), QVariantList {}}};
    return {{QStringLiteral("code"), 200}, {QStringLiteral("data"), QVariantList {group}},
        {QStringLiteral("probe"), QVariant::fromValue(probe)}};
}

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
};

ORV_TEST_CLASS(TestPlanReplyRelease);
#include "tst_planreplyrelease.moc"
