// The task manager and the work-hour requests against the local service and
// its seed: every request kind the manager sends finds a handler, the seeded
// plans arrive as the pages will show them (three groups of thirty tasks,
// attachments, evaluations), the board's member and due-time filters keep
// the tasks they name, changes are kept, the open check refuses a task
// of the finished project, and a day's work hours can be read and filed.
#include "devservicefixture.h"

#include <core/cwebservice.h>
#include <core/formathelpers.h>
#include <core/serviceurls.h>
#include <data/business/capprovalmanager.h>
#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <support/testregistry.h>

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace devtest;

namespace {

// Drives the client's own managers against the local service and checks the signals they emit and
// the caches they fill. Most tests follow one pattern: set a QSignalSpy, send the request, wait up
// to ten seconds for the signal, then read the result back from the manager. The service and the
// manager singletons are set up once in initTestCase and shared by all the tests, so edits made by
// one test are still there for the next, and the order of the tests matters. Where the raw reply
// is of interest, the spy listens to CWebService instead.
constexpr qint64 kCompany = 3000001;
constexpr qint64 kGateway = 4000001;
constexpr qint64 kDevelopment = 4200002;
constexpr qint64 kFinishedTask = 4110031;

CSummaryManager *tasks()
{
    return CSummaryManager::instance();
}

} // namespace

class TestDevServicePlans : public QObject
{
    Q_OBJECT

private:
    ServiceFixture fixture;

private slots:
    // The order counts: the base URL is read from the running service, and the user with the token
    // has to be in CUserManager before a manager sends its first request.
    void initTestCase()
    {
        QVERIFY(fixture.start(true));
        ServiceUrls::build(fixture.service().baseUrl());
        // The managers are singletons that outlive a test class, so state from earlier use is
        // cleared here and again in cleanupTestCase.
        CUserManager::instance()->resetForTesting();
        UserInfo info;
        info.proxyUserToken = fixture.login();
        info.curUser.id = 1000001;
        QVERIFY(!info.proxyUserToken.isEmpty());
        CUserManager::instance()->setUserInfo(info);
        tasks()->resetForTesting();
        // The project page shows the gateway project: reorders reload it.
        setCurrentProjectId(kGateway);
    }

    // Reads the service's log once all tests have run. A request that found no handler is caught
    // here even if the test that sent it looked at nothing but a signal.
    void cleanupTestCase()
    {
        QFile log(fixture.dataDir() + QStringLiteral("/devservice.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY2(!log.readAll().contains("no handler"), "a task request found no handler");
        tasks()->resetForTesting();
        CUserManager::instance()->resetForTesting();
    }

    void seededPlanArrives()
    {
        // The spy has to exist before the request is sent, or a quick answer could be missed.
        QSignalSpy groups(tasks(), &CSummaryManager::signal_response_getrwjhlist);
        tasks()->findSummaryList(kGateway, CSummaryManager::kProjectOwner);
        QVERIFY(groups.wait(10000));
        const QList<ScheduleSummaryBean> plan = tasks()->summariesOfProject(kGateway);
        QCOMPARE(plan.size(), 4); // the fourth stage holds the board's cards
        int count = 0;
        for (const ScheduleSummaryBean &group : plan) {
            ScheduleSummaryBean summary;
            // summaryItems returns the group's tasks and fills summary with the group itself; only
            // the number of tasks matters here.
            count += tasks()->summaryItems(group.id, summary).size();
        }
        QCOMPARE(count, 38 + 61); // with the task dialog's seeded task

        QSignalSpy page(tasks(), &CSummaryManager::signal_response_getrwjhlist);
        // Asks for the first two groups only, which leaves the cache with part of the plan.
        // changesAreKept loads the whole plan again for that reason.
        tasks()->findBoListByTask(CSummaryManager::kProjectOwner, kGateway, SummaryListFilter(), 0, 2);
        QVERIFY(page.wait(10000));
        QCOMPARE(tasks()->listState(), 4);

        QSignalSpy list(tasks(), &CSummaryManager::signal_response_getrwlist);
        tasks()->findItemListBySummary(
            CSummaryManager::kProjectOwner, kDevelopment, SummaryListFilter(), 0, 0);
        QVERIFY(list.wait(10000));
        ScheduleSummaryBean summary;
        const QList<ScheduleItemBean> development = tasks()->summaryItems(kDevelopment, summary);
        QCOMPARE(development.size(), 18);
        // The group's own total must agree with the 18 tasks listed, 3 of which are done.
        QCOMPARE(summary.total, 18);
        QCOMPARE(summary.done, 3);
    }

    // timeType -1 leaves the due time out of the filter, while 0 is a real choice, due after this
    // week. The rows cover each due-time choice, the member filter alone, and the two together.
    void boardFiltersKeepTheTasksTheyName_data()
    {
        QTest::addColumn<int>("timeType");
        QTest::addColumn<bool>("byMember");
        QTest::addColumn<bool>("fromMonday"); // today two days after a task due on a Monday
        QTest::newRow("due today") << 1 << false << false;
        QTest::newRow("due tomorrow") << 2 << false << false;
        QTest::newRow("due this week") << 3 << false << false;
        QTest::newRow("due this week, its Monday too") << 3 << false << true;
        QTest::newRow("due after this week") << 0 << false << false;
        QTest::newRow("carried out by one person") << -1 << true << false;
        QTest::newRow("that person's, due this week") << 3 << true << false;
    }

    // The board asks with what its three filter fields hold; the columns
    // show what comes back.
    void boardFiltersKeepTheTasksTheyName()
    {
        QFETCH(int, timeType);
        QFETCH(bool, byMember);
        QFETCH(bool, fromMonday);
        // Loads the board with the given filter and collects its tasks by id from the manager's
        // cache. It returns false when no answer comes, because QVERIFY returns without a value
        // and cannot be used in a lambda that returns a bool.
        const auto shown = [](const SummaryListFilter &filter, QMap<qint64, ScheduleItemBean> &items) {
            QSignalSpy groups(tasks(), &CSummaryManager::signal_response_getrwjhlist);
            tasks()->findAllBoListByResource(CSummaryManager::kProjectOwner, kGateway, filter);
            if (!groups.wait(10000))
                return false;
            items.clear();
            for (const ScheduleSummaryBean &group : tasks()->summariesOfProject(kGateway)) {
                ScheduleSummaryBean summary;
                for (const ScheduleItemBean &item : tasks()->summaryItems(group.id, summary))
                    items.insert(item.id, item);
            }
            return true;
        };
        QMap<qint64, ScheduleItemBean> all;
        // The unfiltered board is the base from which the expected result of each filter is worked
        // out below.
        QVERIFY(shown(SummaryListFilter(), all));

        // Today is the due day of a task of the board; a person is chosen
        // who takes part in a task someone else carries out.
        QDate today;
        qint64 person = 0;
        // Takes the first due day and the first fitting person in the order of the task ids. Tasks
        // without an end date are passed over for the day but still looked at for a person.
        for (const ScheduleItemBean &item : qAsConst(all)) {
            const QDate due = item.endDate.isValid() ? serviceDay(item.endDate) : QDate();
            // For the Monday row a task due on Monday 2026-12-14 would make today Wednesday the
            // 16th. The task then lies before today but in the same week, and has to be kept.
            if (!today.isValid() && due.isValid() && (!fromMonday || due.dayOfWeek() == Qt::Monday))
                today = fromMonday ? due.addDays(2) : due;
            for (qint64 id : item.participant) {
                if (person == 0 && id != item.manager)
                    person = id;
            }
        }
        QVERIFY(today.isValid());
        QVERIFY(person != 0);
        // Noon at UTC+8 is far from midnight on both sides, so the service's day is the one
        // chosen.
        const qint64 noon = QDateTime(today, QTime(12, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
        // The service calls this function later, so noon is captured by value.
        fixture.service().setClock([noon] { return noon; });
        // Whatever happens, the cases after this one find the real clock and
        // the whole board in the cache.
        const auto restore = qScopeGuard([this, &shown] {
            fixture.service().setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
            QMap<qint64, ScheduleItemBean> whole;
            shown(SummaryListFilter(), whole);
        });

        // The Sunday that ends today's week, as dayOfWeek counts Monday as 1 and Sunday as 7.
        // Wednesday the 16th is 3, so 4 days are added and the week ends on the 20th; on a Sunday
        // nothing is added.
        const QDate sunday = today.addDays(7 - today.dayOfWeek());
        // The test's own statement of the due-time rules, kept apart from the service's. Without a
        // due-time filter undated tasks are kept; every other choice drops them.
        const auto dueFits = [&](const ScheduleItemBean &item) {
            if (timeType == -1)
                return true;
            if (!item.endDate.isValid())
                return false;
            const QDate due = serviceDay(item.endDate);
            if (timeType == 1)
                return due == today;
            if (timeType == 2)
                return due == today.addDays(1);
            // The whole week counts, from Monday to Sunday, including days already past: with the
            // 20th as Sunday, the 14th to the 20th.
            if (timeType == 3)
                return due >= sunday.addDays(-6) && due <= sunday;
            return due > sunday;
        };
        // The map is walked in the order of its keys, so the ids come out ascending and can be
        // compared directly with filtered.keys() below.
        QList<qint64> expected;
        for (const ScheduleItemBean &item : qAsConst(all)) {
            // Only the person who carries a task out counts. Since person also takes part in
            // someone else's task, a filter that matched participants too would return a task too
            // many.
            if (dueFits(item) && (!byMember || item.manager == person))
                expected << item.id;
        }
        // If each task fitted, a service that ignored the filter would pass as well.
        QVERIFY2(expected.size() < all.size(), "the seed gives this filter nothing to leave out");

        SummaryListFilter filter;
        filter.timeType = timeType;
        if (byMember) {
            filter.memberId = person;
            filter.memberRelType = 1;
        }
        QMap<qint64, ScheduleItemBean> filtered;
        QVERIFY(shown(filter, filtered));
        QCOMPARE(filtered.keys(), expected);
    }

    void oneTaskWithAttachmentsAndEvaluations()
    {
        // One spy serves both requests below, as a task and its attachments are announced by the
        // same signal; each wait() needs a new emission.
        QSignalSpy updated(tasks(), &CSummaryManager::signal_response_updaterwitem);
        tasks()->findItemBo(4110001);
        QVERIFY(updated.wait(10000));
        ScheduleItemBean task;
        // containsItem copies the cached task into its second argument and tells whether it was
        // there.
        QVERIFY(tasks()->containsItem(4110001, task));
        QCOMPARE(task.arcList.size(), 2);
        QCOMPARE(task.actionList.size(), 2);
        QCOMPARE(task.scheduleSummaryBean.id, kDevelopment);

        tasks()->findArcSummarys(4110001);
        QVERIFY(updated.wait(10000));
        QCOMPARE(tasks()->itemArcs(4110001).size(), 2);

        QSignalSpy evaluations(tasks(), &CSummaryManager::signal_response_findEstimate);
        tasks()->findActionList(4110001);
        QVERIFY(evaluations.wait(10000));
        QCOMPARE(tasks()->actionsOfItem(4110001).size(), 2);
    }

    // Walks through the edits one after another, waiting for each answer before the next request,
    // since later steps use ids or cached data from the earlier ones.
    void changesAreKept()
    {
        QSignalSpy added(tasks(), &CSummaryManager::signal_response_estimateTask);
        tasks()->estimateItem(4110003, QStringLiteral("压测通过，可以合入。"), {});
        QVERIFY(added.wait(10000));
        // The signal's second argument is the new evaluation's id, with which it is edited and
        // then deleted again, so this test leaves none behind.
        const qint64 actionId = added.first().at(1).toLongLong();
        QSignalSpy edited(tasks(), &CSummaryManager::signal_response_updateEstimateTask);
        tasks()->updateActionItem(actionId, QStringLiteral("压测通过。"), {});
        QVERIFY(edited.wait(10000));
        QSignalSpy removed(tasks(), &CSummaryManager::signal_response_deleteEstimateTask);
        tasks()->deleteActionItem(actionId);
        QVERIFY(removed.wait(10000));

        QSignalSpy status(tasks(), &CSummaryManager::signal_response_updaterwitem);
        tasks()->updateItemStatus(kDevelopment, 4110006, 1);
        QVERIFY(status.wait(10000));
        QCOMPARE(status.first().at(2).toBool(), true);

        ScheduleItemBean task;
        QVERIFY(tasks()->containsItem(4110006, task));
        task.title = QStringLiteral("管理后台接口联调（二期）");
        // A null date clears the due date. The check below makes sure that it is stored as cleared
        // and not taken as "unchanged".
        task.endDate = QDateTime();
        tasks()->updateItem(task);
        QVERIFY(status.wait(10000));
        // Overwrites the local copy with the cached one, so the comparisons look at what the
        // manager holds and not at the values set above.
        QVERIFY(tasks()->containsItem(4110006, task));
        QCOMPARE(task.title, QStringLiteral("管理后台接口联调（二期）"));
        QVERIFY(task.endDate.isNull());

        // The page above cached two groups only: all three again.
        QSignalSpy groups(tasks(), &CSummaryManager::signal_response_getrwjhlist);
        tasks()->findSummaryList(kGateway, CSummaryManager::kProjectOwner);
        QVERIFY(groups.wait(10000));
        QSignalSpy copied(tasks(), &CSummaryManager::signal_response_addrwitem);
        tasks()->copyItem(4110006, 4200003);
        QVERIFY(copied.wait(10000));
        // The id of the copy, needed to delete it again so that the target group ends with the
        // tasks it had.
        const qint64 copy = copied.first().at(1).toLongLong();
        QSignalSpy deleted(tasks(), &CSummaryManager::signal_response_deleterwitem);
        tasks()->deleteItem(copy);
        QVERIFY(deleted.wait(10000));

        QSignalSpy reloaded(tasks(), &CSummaryManager::signal_response_getrwjhlist);
        tasks()->changeItemOrder(4110010, 4110001, kDevelopment);
        QVERIFY(reloaded.wait(10000));
        tasks()->changeSummaryOrder(4200003, 4200002);
        QVERIFY(reloaded.wait(10000));

        QSignalSpy group(tasks(), &CSummaryManager::signal_response_updaterwjh);
        ScheduleSummaryBo cached;
        QVERIFY(tasks()->findItem(4200003, cached));
        cached.summaryBean.title = QStringLiteral("第三阶段：测试、试产与量产");
        tasks()->updateSummary(cached.summaryBean);
        QVERIFY(group.wait(10000));
        tasks()->findSummaryBo(4200003);
        QVERIFY(group.wait(10000));

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("联调记录.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("联调记录");
        // Closing writes the buffered text to disk before the upload reads the file.
        file.close();
        QSignalSpy uploaded(tasks(), &CSummaryManager::signal_response_addrwfjs);
        LocalArcUpload upload;
        upload.ownerId = 4110003;
        upload.guid = QStringLiteral("u1");
        upload.paths = QStringList {file.fileName()};
        tasks()->uploadLocalArc(upload);
        QVERIFY(uploaded.wait(10000));
        tasks()->uploadOnlineArc(4110003, {8000003});
        QVERIFY(uploaded.wait(10000));
        // One file from disk and one document already on the service, attached by its id.
        QCOMPARE(tasks()->itemArcs(4110003).size(), 2);
        QSignalSpy arcDeleted(tasks(), &CSummaryManager::signal_response_deleteArcItem);
        tasks()->deleteItemArc(4120003);
        QVERIFY(arcDeleted.wait(10000));

        // Not a member of the stopped project: refused.
        QSignalSpy removedGroup(CWebService::instance(), &CWebService::signal_response_deleterwjh);
        tasks()->deleteSummary(4200021);
        QVERIFY(removedGroup.wait(10000));
        QCOMPARE(removedGroup.first().at(1).toMap().value(QStringLiteral("code")).toInt(), 403);
    }

    // The task dialog's save sends the urgency and no status; a status click
    // and a bar moved on the chart send the status and no urgency. Each
    // keeps what it does not send.
    void aTaskSaveKeepsWhatItDoesNotSend_data()
    {
        QTest::addColumn<int>("grade");
        QTest::addColumn<int>("status");
        QTest::newRow("idle, finished") << 0 << 1;
        QTest::newRow("normal, finished as 2") << 1 << 2;
        QTest::newRow("urgent, open") << 2 << 0;
    }

    // Saves the same task three times, switching between the two kinds of save. In the row with
    // grade 1 and status 2, the dialog's save sets grade 1, the status change sets 2 and must
    // leave grade 1, and the dialog's save again must leave status 2.
    void aTaskSaveKeepsWhatItDoesNotSend()
    {
        QFETCH(int, grade);
        QFETCH(int, status);
        constexpr qint64 kTask = 4110004;
        QSignalSpy updated(tasks(), &CSummaryManager::signal_response_updaterwitem);
        // The draft has no status set, so the last save can keep it only if the service does.
        TaskDraft draft;
        draft.groupId = kDevelopment;
        draft.title = QStringLiteral("设备影子与配置下发");
        draft.emergencyGrade = grade;
        draft.startDate = QDate(2026, 12, 1);
        draft.executor = 1000001;
        draft.participants = {1000001};
        tasks()->saveItem(kTask, draft, QVariant(kTask));
        // The one spy counts all three saves, so the expected size grows from 1 to 2 to 3.
        QTRY_COMPARE_WITH_TIMEOUT(updated.size(), 1, 10000);
        ScheduleItemBean task;
        QVERIFY(tasks()->containsItem(kTask, task));
        QCOMPARE(task.emergencyGrade, grade);

        task.status = status;
        tasks()->updateItem(task);
        QTRY_COMPARE_WITH_TIMEOUT(updated.size(), 2, 10000);
        QVERIFY(tasks()->containsItem(kTask, task));
        QCOMPARE(task.emergencyGrade, grade);
        QCOMPARE(task.status, status);

        tasks()->saveItem(kTask, draft, QVariant(kTask));
        QTRY_COMPARE_WITH_TIMEOUT(updated.size(), 3, 10000);
        QVERIFY(tasks()->containsItem(kTask, task));
        QCOMPARE(task.status, status);
        QCOMPARE(task.emergencyGrade, grade);
    }

    // A comment is the writer's evaluation: its text, the persons it
    // mentions, the writer; an edit changes text and mentions.
    void commentComesBackAsTheWritersEvaluation()
    {
        QSignalSpy added(tasks(), &CSummaryManager::signal_response_estimateTask);
        tasks()->estimateItem(4110003, QStringLiteral("请复核压测数据"), {1000002, 1000003});
        QVERIFY(added.wait(10000));
        const qint64 actionId = added.first().at(1).toLongLong();
        ActionBean action;
        QVERIFY(tasks()->findAction(actionId, action));
        QCOMPARE(action.behCategory, 10002);
        QCOMPARE(action.descript, QStringLiteral("请复核压测数据"));
        // The mentioned persons come back as one string, their ids joined by commas in the order
        // given.
        QCOMPARE(action.postResourceId, QStringLiteral("1000002,1000003"));
        QCOMPARE(action.belongToResId, 1000001);
        QCOMPARE(action.personName, QStringLiteral("陈思远"));

        QSignalSpy edited(tasks(), &CSummaryManager::signal_response_updateEstimateTask);
        tasks()->updateActionItem(actionId, QStringLiteral("数据已复核"), {1000002});
        QVERIFY(edited.wait(10000));
        QSignalSpy listed(tasks(), &CSummaryManager::signal_response_findEstimate);
        // Fetches the evaluations from the service again, so the checks below see the stored edit.
        tasks()->findActionList(4110003);
        QVERIFY(listed.wait(10000));
        QVERIFY(tasks()->findAction(actionId, action));
        QCOMPARE(action.descript, QStringLiteral("数据已复核"));
        // The edit's list replaces the old one: 1000003 was left out and is no longer mentioned.
        QCOMPARE(action.postResourceId, QStringLiteral("1000002"));
        QCOMPARE(action.behCategory, 10002);
    }

    void openCheck()
    {
        QSignalSpy checked(tasks(), &CSummaryManager::signal_response_isgointorw);
        tasks()->isGetIntoItem(kFinishedTask, true);
        QVERIFY(checked.wait(10000));
        // takeFirst empties the spy, so the second check reads its own answer. The result is the
        // second argument: 5 for the finished project's task, 0 for one that may be opened.
        QCOMPARE(checked.takeFirst().at(1).toInt(), 5);
        tasks()->isGetIntoItem(4110003, false);
        QVERIFY(checked.wait(10000));
        QCOMPARE(checked.takeFirst().at(1).toInt(), 0);
    }

    void myTasksAndCounters()
    {
        QSignalSpy lists(tasks(), &CSummaryManager::signal_response_wdrwlist);
        MyItemQuery query;
        query.pageSize = 30;
        query.taskTeamId = kCompany;
        tasks()->findMyManageItemList(query);
        QVERIFY(lists.wait(10000));
        QVERIFY(!tasks()->myTasks(CSummaryManager::kMyManagedTasks).isEmpty());
    }

    void workHoursOfADay()
    {
        CApprovalManager *hours = CApprovalManager::instance();
        QSignalSpy dates(hours, &CApprovalManager::signal_getTaskRecordDates);
        hours->requestGetTaskRecordDates(kCompany, 2026, 12);
        QVERIFY(dates.wait(10000));
        // Twelve fixed days of the month, and the days of the hours the seed
        // files on the service's today and the day before, when they fall in
        // it (the page of this week's hours has rows on any day).
        QSet<QDate> days;
        for (const QDate &day : hours->taskRecordDates(kCompany))
            days.insert(day);
        // Takes the seed's moving days out so that the fixed ones can be counted on any date.
        // remove() is true only for a day that was in the set, so this also checks that the hours
        // were filed. On 2026-12-01 just that day is looked for, as the day before is in November;
        // in other months nothing is removed.
        for (const QDate &day : {serviceToday(), serviceToday().addDays(-1)}) {
            if (day.year() == 2026 && day.month() == 12)
                QVERIFY2(days.remove(day), qPrintable(day.toString(Qt::ISODate)));
        }
        QCOMPARE(days.size(), 12);

        QSignalSpy day(CWebService::instance(), &CWebService::signal_response_gettdxmrgslist);
        hours->requestFindPageTaskRecord(kCompany, QStringLiteral("2026-12-14T00:00:00.000+0800"), 0);
        QVERIFY(day.wait(10000));
        const QVariantMap reply = day.first().at(1).toMap();
        // The raw reply is parsed here with the client's own WorkHourPage, so the test covers its
        // reading of the fields too.
        WorkHourPage page;
        page.fromMap(reply.value(QStringLiteral("data")).toMap());
        QCOMPARE(page.records.size(), 9); // one per project of the company, sub-projects too
        QCOMPARE(page.totalManHaur, 8.0f);

        WorkHourEntry entry;
        entry.taskId = kGateway;
        entry.manHaur = 7.5f;
        entry.creatorId = entry.updateId = 1000001;
        // A valid date with a null time gives midnight in QDateTime.
        entry.createDate = entry.updateDate = entry.recordDate = QDateTime(QDate(2026, 12, 17), QTime());
        QSignalSpy filed(CWebService::instance(), &CWebService::signal_response_edittdxmrgslist);
        // The returned bool is only the manager's immediate answer; whether the service accepted
        // the hours comes with the signal.
        QVERIFY(
            hours->requestEditTaskRecord(kCompany, QStringLiteral("2026-12-17T00:00:00.000+0800"), {entry}));
        QVERIFY(filed.wait(10000));
        QCOMPARE(filed.first().at(1).toMap().value(QStringLiteral("code")).toInt(), 200);
        // More hours than a day has: the request still goes out, and it is the service that must
        // refuse it.
        entry.manHaur = 25;
        QVERIFY(
            hours->requestEditTaskRecord(kCompany, QStringLiteral("2026-12-17T00:00:00.000+0800"), {entry}));
        QVERIFY(filed.wait(10000));
        // The spy now holds both replies, so last() is the refusal and first() would still be the
        // accepted entry.
        QCOMPARE(filed.last().at(1).toMap().value(QStringLiteral("code")).toInt(), 400);
    }
};

ORV_TEST_CLASS(TestDevServicePlans, "net");

#include "tst_devserviceplans.moc"
