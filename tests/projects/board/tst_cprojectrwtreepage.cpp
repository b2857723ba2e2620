// The task tree page and its task table against the real task manager and
// the loopback service: group rows rebuilt once per burst of answers and
// paged 20 at a time, the task table's pager (30 a page), its empty and
// error pages with the retry, what deleting the shown group does, and a task
// saved into the shown group bringing its page again.
#include "boardfixture.h"

#include <data/cdatasyncmanager.h>
#include <projects/board/cprojectrwtreepage.h>
#include <projects/board/crwjhitemwidget.h>
#include <projects/board/crwtablewidget.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/pages/cnewplanwidget.h>
#include <projects/summaryfixture.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>

#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace boardtest;
using servicetest::ServiceFixture;

namespace {

QString currentTip()
{
    // Without a tip the result is an empty string, so a comparison with an expected text fails
    // instead of dereferencing null.
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// One page of the project's groups ({"count", "list"}).
QByteArray groupPage(qint64 firstId, int n, int count)
{
    // n is the number of rows in this page and count the total the service claims, so they may
    // differ: groupPage(4200001, 20, 45) is the first 20 of 45 groups, with the ids 4200001 to
    // 4200020.
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list << QVariantMap {{"id", firstId + i},
            {"title", QStringLiteral("第%1阶段：开发与联调").arg(i + 1)}, {"resourceId", kProject},
            {"resourceType", 10010001}, {"creatorId", servicetest::kUserId}};
    return ServiceFixture::json(QVariantMap {{"count", count}, {"list", list}});
}

// One page of a group's tasks ({"total", "done", "itemList": {"list"}}).
QByteArray taskPage(int n, int total, int done)
{
    // Task ids start at 4400000 and the first done rows get status 1. total and done go out as
    // given, without being checked against n: taskPage(30, 61, 5) has 30 rows, five of them with
    // status 1, and claims 61 tasks in all.
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list << QVariantMap {{"id", 4400000 + i}, {"title", QStringLiteral("联调网关接口 %1").arg(i)},
            {"status", i < done ? 1 : 0}, {"managerId", 2001}, {"managerName", QStringLiteral("王芳")},
            {"emergencyGrade", i % 3}, {"endDate", i % 2 ? "1796918400000" : "1700000000000"}};
    return ServiceFixture::json(
        QVariantMap {{"total", total}, {"done", done}, {"itemList", QVariantMap {{"list", list}}}});
}

QLabel *labelWithText(QWidget *parent, const QString &prefix)
{
    // Matches by prefix, so a label may carry more text after it. isVisibleTo() leaves out labels
    // hidden inside parent but does not need parent itself to be on screen. Null means no match
    // and fails the caller's QVERIFY.
    for (QLabel *label : parent->findChildren<QLabel *>()) {
        if (label->isVisibleTo(parent) && label->text().startsWith(prefix))
            return label;
    }
    return nullptr;
}

} // namespace

// Each test builds its own page, but the task manager, the popup manager, the current tip and the
// current project are shared by the whole process. init() and cleanup() therefore reset what one
// test could leave for the next, and both run around each data row as well.
class TestProjectRwTreePage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void burstOfAnswersRebuildsOnce();
    void groupsArePagedTwentyAtATime();
    void aFullyLoadedGroupListAsksForNoFurtherPage();
    void newTaskNeedsAGroup();
    void aClickOnAGroupRowShowsItsTasks_data();
    void aClickOnAGroupRowShowsItsTasks();
    void pagerOfTheShownGroup();
    void emptyGroupAndDeletedGroup();
    void failedListOffersARetry();
    void aTaskSavedIntoTheShownGroupBringsItsPageAgain();
    void aTaskGoneFromTheAnswerLosesItsRow();
    void noticesAskForWhatTheyChanged_data();
    void noticesAskForWhatTheyChanged();
    void screenshot();

private:
    bool showPage(CProjectRwTreePage &page, int groups, int count);
    bool pickGroup(CProjectRwTreePage &page, int row);
    ServiceFixture m_service;
};

void TestProjectRwTreePage::init()
{
    QVERIFY(m_service.start());
    setCurrentProjectId(kProject);
    // A tip left from an earlier test would otherwise be read by currentTip() as the answer to
    // this test's click.
    if (CTools::currentTip())
        CTools::currentTip()->close();
}

void TestProjectRwTreePage::cleanup()
{
    setCurrentProjectId(0);
    // A failed check returns from the test at once and skips its own close(), so a dialog still
    // open is closed here before the next test looks at currentPopup().
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
}

bool TestProjectRwTreePage::showPage(CProjectRwTreePage &page, int groups, int count)
{
    // The answer must be in place before setProject(), which makes the page ask for its groups.
    // Ids count up from 4200001, so row 1 is group 4200002, the id several tests below rely on.
    m_service.answer(summarytest::groupPath("findBoListByTask"), groupPage(4200001, groups, count));
    page.resize(1200, 760);
    page.show();
    page.setProject(kProject, CSummaryManager::kProjectOwner);
    // False after five seconds without the expected number of rows. Callers wrap the call in
    // QVERIFY, since the rest of each test needs those rows.
    return QTest::qWaitFor([&page, groups] { return page.groupList()->count() == groups; }, 5000);
}

bool TestProjectRwTreePage::pickGroup(CProjectRwTreePage &page, int row)
{
    // The row is made current first because currentGroupId() is read from it for the request. The
    // tests set the task answer before they call this.
    page.groupList()->setCurrentRow(row);
    // The spy exists before the request goes out, so the reply cannot be missed. The wait ends
    // with the manager's signal, not with the table's rows, which is why callers still wait for
    // the row count with QTRY_COMPARE.
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwlist);
    page.loadTasks(page.currentGroupId(), 0);
    return lists.wait(5000);
}

void TestProjectRwTreePage::burstOfAnswersRebuildsOnce()
{
    CProjectRwTreePage page;
    QVERIFY(showPage(page, 3, 3));
    // Counted from here because showPage() has already caused rebuilds of its own.
    const int rebuilds = page.rebuildCount();
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    page.loadGroups(false, 0);
    page.loadGroups(false, 0);
    QTRY_COMPARE(lists.count(), 2);
    // This spy is created after both answers have come in and sees later timeouts alone, so the
    // wait passes if the rebuild is still pending at that point. Both answers must share that one
    // timeout, hence rebuilds + 1 and not + 2.
    QVERIFY(QSignalSpy(page.rebuildTimer(), &QTimer::timeout).wait(5000));
    QCOMPARE(page.rebuildCount(), rebuilds + 1);
    QCOMPARE(page.groupList()->count(), 3);

    // Hidden, the page rebuilds nothing; its rows follow at the next show.
    page.hide();
    m_service.answer(summarytest::groupPath("findBoListByTask"), groupPage(4200001, 2, 2));
    page.loadGroups(true, 0);
    // Waits for the third answer, so the unchanged count of 3 below shows that the hidden page got
    // the new list of two and held it back.
    QVERIFY(lists.wait(5000));
    QCOMPARE(page.groupList()->count(), 3);
    page.show();
    QTRY_COMPARE(page.groupList()->count(), 2);
}

void TestProjectRwTreePage::groupsArePagedTwentyAtATime()
{
    CProjectRwTreePage page;
    // 20 of 45 groups are loaded, which leaves 25 to ask for. The next answer starts at 4200021,
    // right after the last id of the first page, 4200020.
    QVERIFY(showPage(page, 20, 45));
    m_service.answer(summarytest::groupPath("findBoListByTask"), groupPage(4200021, 20, 45));
    // The signal is emitted by hand, so the test does not depend on the list's height or on real
    // scrolling.
    emit page.groupList()->reachedBottom();
    const auto sent = m_service.requestsTo(summarytest::groupPath("findBoListByTask"), 2);
    // Request 0 is the first load from showPage(); request 1 is the next page, which starts at the
    // 20 rows already held.
    QCOMPARE(servicetest::headerText(sent.value(1), "start"), QStringLiteral("20"));
    QCOMPARE(servicetest::headerText(sent.value(1), "pageSize"), QStringLiteral("20"));
    QTRY_COMPARE(page.groupList()->count(), 40);
    // The new rows come after the old ones.
    QCOMPARE(page.groupList()->item(20)->data(Qt::UserRole + 1).toLongLong(), 4200021);
}

// Every group of the total is shown: the bottom of the list asks for no
// further page and takes its loading row away.
void TestProjectRwTreePage::aFullyLoadedGroupListAsksForNoFurtherPage()
{
    CProjectRwTreePage page;
    QVERIFY(showPage(page, 3, 3));
    // All replies are settled before counting, so a request still under way cannot be taken for
    // one caused by reaching the bottom.
    QVERIFY(servicetest::settleReplies(m_service));
    const int asked = m_service.server.requestsTo(summarytest::groupPath("findBoListByTask")).size();
    // The loading row is put in by hand. Had it stayed after reachedBottom(), the final count
    // would be 4 instead of 3.
    page.groupList()->showLoadingRow();
    emit page.groupList()->reachedBottom();
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(summarytest::groupPath("findBoListByTask")).size(), asked);
    QCOMPARE(page.groupList()->count(), 3);
}

void TestProjectRwTreePage::newTaskNeedsAGroup()
{
    CProjectRwTreePage page;
    // showPage() chooses no row, so the click below meets a page with groups but no current one:
    // it must give a tip and open no dialog.
    QVERIFY(showPage(page, 2, 2));
    page.findChild<QPushButton *>(QStringLiteral("btnXjrw"))->click();
    QCOMPARE(currentTip(), QStringLiteral("请选择任务组"));
    QVERIFY(!CWidgetManager::instance()->currentPopup());

    // With a group chosen, the task dialog opens on a new task of that group.
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(2, 2, 0));
    // Row 1 becomes the current group, and the same button now has a group to hand to the dialog.
    QVERIFY(pickGroup(page, 1));
    page.findChild<QPushButton *>(QStringLiteral("btnXjrw"))->click();
    auto *dialog = qobject_cast<CTaskInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->editPage()->groupId(), page.currentGroupId());
    QVERIFY(dialog->editPage()->isVisibleTo(dialog));
    // Closed before the next button is tried, so that the popup read afterwards is the one that
    // button opened.
    dialog->close();

    // 新建任务组 opens the group dialog on a new group.
    page.findChild<QPushButton *>(QStringLiteral("btnXjjh"))->click();
    auto *plan = qobject_cast<CNewPlanWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(plan);
    QCOMPARE(plan->findChild<QLabel *>(QStringLiteral("label_2"))->text(), QStringLiteral("新建任务组"));
    plan->close();
}

// A press where a person clicks a group row (its name, or the row beside
// the name) makes it the current group and shows its tasks.
void TestProjectRwTreePage::aClickOnAGroupRowShowsItsTasks_data()
{
    QTest::addColumn<bool>("onName");
    QTest::newRow("the group's name") << true;
    QTest::newRow("the row beside the name") << false;
}

void TestProjectRwTreePage::aClickOnAGroupRowShowsItsTasks()
{
    QFETCH(bool, onName);
    CProjectRwTreePage page;
    QVERIFY(showPage(page, 3, 3));
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(4, 4, 1));
    QListWidgetItem *item = page.groupList()->item(1);
    auto *row = qobject_cast<CRwjhItemWidget *>(page.groupList()->itemWidget(item));
    QVERIFY(row);
    // The press position below is worked out from widget sizes, so the row must be shown and laid
    // out first.
    QTRY_VERIFY(row->isVisible() && row->width() > 0);
    QWidget *target = onName ? static_cast<QWidget *>(row->nameLabel())
                             : row->findChild<QWidget *>(QStringLiteral("widget"));
    QVERIFY(target);
    // On the name the press lands 4 px from its left edge. Beside it, the press keeps the more
    // button's width plus 20 px away from the right edge: a target 300 px wide with a 24 px button
    // gives x = 256.
    const QPoint at = onName
        ? QPoint(4, target->height() / 2)
        : QPoint(target->width() - row->moreButton()->width() - 20, target->height() / 2);
    // The press goes straight to the target widget, and the row has to turn it into a choice in
    // the list. The test calls neither setCurrentRow() nor loadTasks() itself.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    const auto sent = m_service.requestsTo(summarytest::itemPath("findItemListBySummary"));
    QCOMPARE(servicetest::headerText(sent.value(0), "resourceId"), QString::number(row->group().id));
    QCOMPARE(page.currentGroupId(), row->group().id);
    QTRY_COMPARE(page.table()->list()->count(), 4);
    QCOMPARE(page.table()->groupId(), row->group().id);
}

void TestProjectRwTreePage::pagerOfTheShownGroup()
{
    CProjectRwTreePage page;
    QVERIFY(showPage(page, 2, 2));
    // 61 tasks at 30 a page make pages of 30, 30 and 1, so three pages. With 5 done, the pager has
    // to show 61 - 5 = 56 unfinished.
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(30, 61, 5));
    QVERIFY(pickGroup(page, 1));
    CRwTableWidget *table = page.table();
    QTRY_COMPARE(table->list()->count(), 30);
    QVERIFY(table->pager()->isVisible());
    QCOMPARE(table->pager()->pageCount(), 3);
    QVERIFY(labelWithText(table->pager(), QStringLiteral("总任务 61")));
    QVERIFY(labelWithText(table->pager(), QStringLiteral("未完成 56")));
    table->pager()->setCurrentPage(3, true);
    const auto sent = m_service.requestsTo(summarytest::itemPath("findItemListBySummary"), 2);
    // Page numbers count from 1 while start counts rows from 0: page 3 begins at (3 - 1) * 30 =
    // 60.
    QCOMPARE(servicetest::headerText(sent.value(1), "start"), QStringLiteral("60"));
    QCOMPARE(servicetest::headerText(sent.value(1), "pageSize"), QStringLiteral("30"));
    QCOMPARE(servicetest::headerText(sent.value(1), "resourceId"), QStringLiteral("4200002"));
}

void TestProjectRwTreePage::emptyGroupAndDeletedGroup()
{
    CProjectRwTreePage page;
    QVERIFY(showPage(page, 2, 2));
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(0, 0, 0));
    QVERIFY(pickGroup(page, 0));
    CRwTableWidget *table = page.table();
    QTRY_VERIFY(labelWithText(table->loadingWidget(), QStringLiteral("暂无任务噢")));
    QVERIFY(!table->pager()->isVisible());

    // Replaces the empty answer for the same path, so the second group comes up with rows that the
    // delete below has to clear.
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(3, 3, 0));
    QVERIFY(pickGroup(page, 1));
    QTRY_COMPARE(table->list()->count(), 3);
    m_service.answer(summarytest::groupPath("delete"), "true");
    QSignalSpy deleted(CSummaryManager::instance(), &CSummaryManager::signal_response_deleterwjh);
    // 4200002 is row 1, the group whose tasks the table is showing; the delete goes through the
    // manager, not through the page.
    CSummaryManager::instance()->deleteSummary(4200002);
    QVERIFY(deleted.wait(5000));
    // The table must be empty, with group id 0 and its pager hidden, by the time the wait returns.
    // The group list is allowed more time below, since its rows are rebuilt by a timer.
    QCOMPARE(table->list()->count(), 0);
    QCOMPARE(table->groupId(), 0);
    QVERIFY(!table->pager()->isVisible());
    QTRY_COMPARE(page.groupList()->count(), 1);
}

void TestProjectRwTreePage::failedListOffersARetry()
{
    CProjectRwTreePage page;
    QVERIFY(showPage(page, 2, 2));
    m_service.answer(summarytest::itemPath("findItemListBySummary"), "null", 500, QStringLiteral("服务繁忙"));
    // pickGroup() is not used because it waits for the signal of a list that arrived; this load is
    // meant to fail and is awaited through signal_response_listfailed.
    page.groupList()->setCurrentRow(0);
    QSignalSpy failed(CSummaryManager::instance(), &CSummaryManager::signal_response_listfailed);
    page.loadTasks(page.currentGroupId(), 0);
    QVERIFY(failed.wait(5000));
    QVERIFY(page.table()->showsError());
    // The good answer replaces the failing one before the click, so the retry gets two tasks for
    // the same group.
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(2, 2, 0));
    page.table()->findChild<QPushButton *>(QStringLiteral("btnRetry"))->click();
    // Checked without waiting: the error page has to go as soon as the retry is clicked, not when
    // the new rows arrive.
    QVERIFY(!page.table()->showsError());
    QTRY_COMPARE(page.table()->list()->count(), 2);
}

void TestProjectRwTreePage::aTaskSavedIntoTheShownGroupBringsItsPageAgain()
{
    CProjectRwTreePage page;
    QVERIFY(showPage(page, 2, 2));
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(3, 3, 0));
    QVERIFY(pickGroup(page, 1));
    CRwTableWidget *table = page.table();
    QTRY_COMPARE(table->list()->count(), 3);

    // A status change of a shown task asks for nothing more.
    CSummaryManager *tasks = CSummaryManager::instance();
    m_service.answer(summarytest::itemPath("updateItemStatus"), "true");
    QSignalSpy stored(tasks, &CSummaryManager::signal_response_updaterwitem);
    tasks->updateItemStatus(4200002, 4400001, 1);
    // The status reply is awaited and everything settled before counting, so a reload triggered by
    // it would be seen. The one request counted below is the load made by pickGroup().
    QVERIFY(stored.wait(5000));
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.requestsTo(summarytest::itemPath("findItemListBySummary")).size(), 1);

    // The task dialog's save of a new task of the shown group.
    ScheduleItemBean made = task(4400009);
    // The new task's id, 4400009, is not among the rows shown (4400000 to 4400002); its resourceId
    // is what ties it to the group on screen.
    made.resourceId = 4200002;
    // Both answers are set before updateItem(), because the stored task makes the table ask for
    // its page again and that request must already find the list of four.
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(4, 4, 0));
    m_service.answer(itemPath("update"), taskReply(made));
    tasks->updateItem(made);
    const auto sent = m_service.requestsTo(summarytest::itemPath("findItemListBySummary"), 2);
    QCOMPARE(servicetest::headerText(sent.value(1), "resourceId"), QStringLiteral("4200002"));
    // The page asked again is the one being shown, the first, so start is 0.
    QCOMPARE(servicetest::headerText(sent.value(1), "start"), QStringLiteral("0"));
    QTRY_COMPARE(table->list()->count(), 4);
}

// A page asked again without a task (deleted or moved elsewhere) takes that
// task's row away and keeps the others.
void TestProjectRwTreePage::aTaskGoneFromTheAnswerLosesItsRow()
{
    CProjectRwTreePage page;
    QVERIFY(showPage(page, 2, 2));
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(3, 3, 0));
    QVERIFY(pickGroup(page, 1));
    CRwTableWidget *table = page.table();
    QTRY_COMPARE(table->list()->count(), 3);
    // 4400002 is the last of the three rows and the one the next answer leaves out.
    QVERIFY(table->rowOf(4400002));

    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(2, 2, 0));
    // The retry slot is called directly, with no error page up, as a plain way to ask for the
    // shown page again.
    table->onRetry();
    QTRY_VERIFY(!table->rowOf(4400002));
    QCOMPARE(table->list()->count(), 2);
    QVERIFY(table->rowOf(4400000));
    QVERIFY(table->rowOf(4400001));
}

void TestProjectRwTreePage::noticesAskForWhatTheyChanged_data()
{
    QTest::addColumn<qint64>("itemId");
    QTest::addColumn<qint64>("groupId");
    QTest::addColumn<int>("behType");
    QTest::addColumn<QString>("asked");
    // The asked column holds the one path a notice may lead to; an empty string means that the
    // notice must cause no request. Group notices carry item id 0, task notices a task id.
    const QString groups = summarytest::groupPath("findBoListByTask");
    const QString tasks = summarytest::itemPath("findItemListBySummary");
    const QString task = summarytest::itemPath("findBo");
    // The group in row 1, which the test picks before it sends the notice.
    const qint64 shown = 4200002;
    QTest::newRow("group made") << qint64(0) << shown << 20001001 << groups;
    QTest::newRow("group changed") << qint64(0) << shown << 20001004 << groups;
    QTest::newRow("group code beyond the range") << qint64(0) << shown << 20001006 << QString();
    QTest::newRow("task made") << qint64(4400001) << shown << 10002001 << tasks;
    QTest::newRow("task finished") << qint64(4400001) << shown << 10002010 << tasks;
    QTest::newRow("task restarted") << qint64(4400001) << shown << 10002009 << tasks;
    // A change in place asks for that single task, while the three task codes above bring the
    // whole page again.
    QTest::newRow("task changed in place") << qint64(4400001) << shown << 10002003 << task;
    QTest::newRow("task code no page knows") << qint64(4400001) << shown << 10002006 << QString();
    // Same code as "task made" but for group 4200001, which is in the list and not in the table,
    // so the group alone decides that nothing is asked.
    QTest::newRow("task of another group") << qint64(4400001) << qint64(4200001) << 10002001 << QString();
}

void TestProjectRwTreePage::noticesAskForWhatTheyChanged()
{
    QFETCH(qint64, itemId);
    QFETCH(qint64, groupId);
    QFETCH(int, behType);
    QFETCH(QString, asked);
    CProjectRwTreePage page;
    QVERIFY(showPage(page, 2, 2));
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(3, 3, 0));
    QVERIFY(pickGroup(page, 1));
    QTRY_COMPARE(page.table()->list()->count(), 3);
    QVERIFY(servicetest::settleReplies(m_service));
    // The requests for groups and tasks made while setting up are dropped once settled, so the
    // list compared at the end holds just what the notice caused.
    m_service.server.clearRequests();

    BehSummaryBean push;
    // In a notice taskId carries the project's id and summaryId the group's; the task itself is in
    // itemId.
    push.taskId = kProject;
    push.summaryId = groupId;
    push.itemId = itemId;
    push.behType = behType;
    // Emitting the manager's signal stands in for a pushed notice, so the page's reaction is
    // tested without a push connection.
    emit CDataSyncManager::instance()->signal_syncTask(push);
    // The rows that expect no request have nothing to wait for, so the test lets traffic settle
    // and then compares the full list. A second request or another path fails as well.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(servicetest::sentPaths(m_service), asked.isEmpty() ? QStringList() : QStringList {asked});
}

void TestProjectRwTreePage::screenshot()
{
    CProjectRwTreePage page;
    QVERIFY(showPage(page, 4, 4));
    m_service.answer(summarytest::itemPath("findItemListBySummary"), taskPage(8, 8, 2));
    QVERIFY(pickGroup(page, 1));
    QTRY_COMPARE(page.table()->list()->count(), 8);
    // The names are cut to their width once laid out.
    auto *groupName
        = page.groupList()->itemWidget(page.groupList()->item(0))->findChild<QLabel *>("label_name");
    // 0x2026 is the ellipsis character. The picture is taken once the name fits without it, not
    // while the label still has a narrow width from before layout.
    QTRY_VERIFY(!groupName->text().contains(QChar(0x2026)));
    CRwItemWidget *task = page.table()->rowOf(4400003);
    // The title is cut according to the row's size, so the row needs a real width before the check
    // below means anything.
    QTRY_VERIFY(task->width() > 0);
    // The row's title is not read from a label: titleText() is asked what a table row of this size
    // would show for it.
    QTRY_VERIFY(!taskrow::titleText(taskrow::Shape::TableRow, task->size(), task->shown().title)
                     .contains(QChar(0x2026)));
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("board_task_tree")));
}

ORV_TEST_CLASS(TestProjectRwTreePage, "net");

#include "tst_cprojectrwtreepage.moc"
