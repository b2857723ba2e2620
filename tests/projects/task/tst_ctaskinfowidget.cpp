// The task dialog: a second entry call reuses the open dialog for the other
// task, pushed changes that close it (deleted task, the user taken off it)
// and those that do not, the update reply while the edit page is shown, and
// its place over the main window.
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>
#include <widgets/datawidgets/pickers/ctaskparticipant.h>

#include "taskfixture.h"

#include <data/cdatasyncmanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

using namespace tasktest;

// Opens the dialog on canned service replies and checks what it shows, whether it stays open and
// what its window is called. A case that loads a task sets the findBo answer first, opens the
// dialog and then waits with a QTRY macro, because the reply comes in through the event loop. Only
// after that does it click on to the edit page (page 1, the details being page 0) or emit
// signal_syncTask, so the dialog reacts with the task already loaded. CWidgetManager,
// CDataSyncManager and CProjectManager are process-wide and outlive a case, so what a case leaves
// in them has to be undone.
class TestTaskInfoWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondEntryShowsTheOtherTask();
    void pushesAboutTheTask_data();
    void pushesAboutTheTask();
    void updateWhileEditingKeepsThePages();
    void aRemovalPushByTheProjectsRights_data();
    void aRemovalPushByTheProjectsRights();
    void editPageShowsTheExecutorAtOnce_data();
    void editPageShowsTheExecutorAtOnce();
    void centredLeftOfTheMiddle();
    void windowIsNamedAfterItsPage();

private:
    servicetest::ServiceFixture m_service;
};

// Qt Test runs this before each case and again before each data row. The answers given here are
// empty lists that no case looks at; findBo is left to the cases, as each needs its own task.
void TestTaskInfoWidget::init()
{
    QVERIFY(m_service.start());
    knownPeople();
    m_service.answer(QStringLiteral("/tc/knowledgeService/findArcSummarys"), "[]");
    m_service.answer(itemPath("findActionList"), R"({"list":[]})");
}

void TestTaskInfoWidget::cleanup()
{
    // An open dialog is reused by the next open call, so one left behind would carry its page and
    // task over into the following case.
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
}

void TestTaskInfoWidget::secondEntryShowsTheOtherTask()
{
    m_service.answer(itemPath("findBo"), taskReply());
    QPointer<CTaskInfoWidget> first = CTaskInfoWidget::open(
        QStringLiteral("任务详情"), CSummaryManager::kProjectOwner, kProject, kGroup, kTask);
    QVERIFY(first);
    QTRY_COMPARE(first->detailsPage()->task().title, QStringLiteral("网关远程配置界面"));
    // The answer has to change before the second open call, which asks for the task again; with
    // the old one in place the title would never become the new one.
    m_service.answer(
        itemPath("findBo"), taskReply({{"id", kTask + 1}, {"title", QStringLiteral("固件升级")}}));
    CTaskInfoWidget *second = CTaskInfoWidget::open(
        QStringLiteral("任务详情"), CSummaryManager::kProjectOwner, kProject, kGroup, kTask + 1);
    // The same pointer shows that no second dialog was made. The task id and the page switch
    // within the call and are compared at once, while the title has to wait for the reply.
    QCOMPARE(second, first.data());
    QCOMPARE(second->taskId(), kTask + 1);
    QCOMPARE(second->currentPage(), 0);
    QTRY_COMPARE(second->detailsPage()->task().title, QStringLiteral("固件升级"));
    QVERIFY(orvtest::saveWindowShot(second, QStringLiteral("projects_taskinfo_details")));
}

// The signed-in user is 1001. The rows where the dialog stays each change one value of "user
// removed": the manager becomes 1001, the creator becomes 1001, the removed person becomes 2003,
// or the kind becomes 10002015. Whichever of these checks were dropped, its row would fail.
void TestTaskInfoWidget::pushesAboutTheTask_data()
{
    QTest::addColumn<int>("behType");
    QTest::addColumn<qint64>("removed");
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<qint64>("creator");
    QTest::addColumn<bool>("onEditPage");
    QTest::addColumn<QString>("tip"); // empty: the dialog stays
    QTest::newRow("task deleted") << 10002002 << qint64(0) << qint64(2001) << qint64(2002) << false
                                  << QStringLiteral("当前任务已被删除！");
    QTest::newRow("task deleted, on the edit page") << 10002002 << qint64(0) << qint64(2001) << qint64(2002)
                                                    << true << QStringLiteral("当前任务已被删除！");
    QTest::newRow("user removed") << 10002005 << qint64(1001) << qint64(2001) << qint64(2002) << false
                                  << QStringLiteral("你已被移除当前任务！");
    QTest::newRow("user removed, on the edit page")
        << 10002005 << qint64(1001) << qint64(2001) << qint64(2002) << true
        << QStringLiteral("你已被移除当前任务！");
    QTest::newRow("user removed but manages the task")
        << 10002005 << qint64(1001) << qint64(1001) << qint64(2002) << false << QString();
    QTest::newRow("the creator removed")
        << 10002005 << qint64(1001) << qint64(2001) << qint64(1001) << false << QString();
    QTest::newRow("another person removed")
        << 10002005 << qint64(2003) << qint64(2001) << qint64(2002) << false << QString();
    QTest::newRow("another kind of push")
        << 10002015 << qint64(1001) << qint64(2001) << qint64(2002) << false << QString();
}

void TestTaskInfoWidget::pushesAboutTheTask()
{
    QFETCH(int, behType);
    QFETCH(qint64, removed);
    QFETCH(qint64, manager);
    QFETCH(qint64, creator);
    QFETCH(bool, onEditPage);
    QFETCH(QString, tip);
    // The manager and creator come from the reply and not from the push, so the push can only be
    // judged against the loaded task.
    m_service.answer(itemPath("findBo"), taskReply({{"manager", manager}, {"creatorId", creator}}));
    m_service.answer(itemPath("add"), taskReply());
    QPointer<CTaskInfoWidget> dialog = CTaskInfoWidget::open(
        QStringLiteral("任务详情"), CSummaryManager::kProjectOwner, kProject, kGroup, kTask);
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->detailsPage()->task().id, kTask);
    // Both the id and the manager must be in before the push goes out, or the outcome would depend
    // on timing.
    QTRY_COMPARE(dialog->detailsPage()->task().manager, manager);
    // With the details page hidden the push must still be heard and must still close the whole
    // dialog, edit page included.
    if (onEditPage) {
        dialog->detailsPage()->on_Btn_edit_clicked();
        QCOMPARE(dialog->currentPage(), 1);
    }
    BehSummaryBean push;
    push.itemId = kTask;
    push.behType = behType;
    // The removed person travels as text in ext1: 1001 becomes "1001". Rows about a deleted task
    // send "0" there.
    push.ext1 = QString::number(removed);
    // A push about another task changes nothing.
    BehSummaryBean other = push;
    other.itemId = kTask + 7;
    emit CDataSyncManager::instance()->signal_syncTask(other);
    // The QPointer is tested before isVisible because a dialog that wrongly went may already be
    // destroyed.
    QVERIFY(dialog && dialog->isVisible());
    emit CDataSyncManager::instance()->signal_syncTask(push);
    if (tip.isEmpty()) {
        QVERIFY(dialog && dialog->isVisible());
        return;
    }
    // The tip is read right after the emit, without waiting, so it has to be put up within the
    // signal. The dialog itself may go later: the QPointer turns null once the object is
    // destroyed.
    QCOMPARE(currentTip(), tip);
    QTRY_VERIFY(!dialog);
}

void TestTaskInfoWidget::aRemovalPushByTheProjectsRights_data()
{
    QTest::addColumn<QVariantList>("admins");
    QTest::addColumn<bool>("closes");
    QTest::newRow("a plain member of the project: the dialog goes") << QVariantList {} << true;
    QTest::newRow("an administrator of the project: it stays") << QVariantList {"1001"} << false;
}

// The user taken off a task he does not execute: whether the dialog goes
// follows his rights on the task's project, as the project manager holds it.
void TestTaskInfoWidget::aRemovalPushByTheProjectsRights()
{
    QFETCH(QVariantList, admins);
    QFETCH(bool, closes);
    // The other cases know no project.
    const auto forget = qScopeGuard([] { CProjectManager::instance()->resetForTesting(); });
    // The user 1001 is a participant in both rows and the project's manager is 2001, so
    // adminGroups is the only thing that can change the outcome.
    const QVariantMap project {{"summaryBean",
        QVariantMap {{"id", kProject}, {"title", QStringLiteral("智能网关 V3.0 研发")}, {"tcategory", 1},
            {"manager", 2001}, {"adminGroups", admins}, {"participant", QVariantList {1001, 2001}}}}};
    m_service.answer(QStringLiteral("/tc/taskService/findTaskBos"),
        servicetest::ServiceFixture::json(QVariantMap {{"count", 1}, {"list", QVariantList {project}}}));
    // The spy is set up before the request so that the answering signal cannot slip by unseen.
    QSignalSpy projects(CProjectManager::instance(), &CProjectManager::signal_response_getprojects);
    // Fills the shared project manager, which the guard above empties again on every way out,
    // including the early return of a failed check.
    CProjectManager::instance()->GetProjects(0, 0, 0, 0, 999);
    QVERIFY(projects.wait(5000));
    // Neither the task's manager nor its creator is the user, so the task alone gives no reason to
    // stay and the project's rights decide.
    m_service.answer(itemPath("findBo"), taskReply({{"manager", 2001}, {"creatorId", 2002}}));
    QPointer<CTaskInfoWidget> dialog = CTaskInfoWidget::open(
        QStringLiteral("任务详情"), CSummaryManager::kProjectOwner, kProject, kGroup, kTask);
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->detailsPage()->task().manager, qint64(2001));
    BehSummaryBean push;
    push.itemId = kTask;
    push.behType = 10002005;
    push.ext1 = QStringLiteral("1001");
    emit CDataSyncManager::instance()->signal_syncTask(push);
    if (!closes) {
        QVERIFY(dialog && dialog->isVisible());
        return;
    }
    QCOMPARE(currentTip(), QStringLiteral("你已被移除当前任务！"));
    QTRY_VERIFY(!dialog);
}

void TestTaskInfoWidget::updateWhileEditingKeepsThePages()
{
    m_service.answer(itemPath("findBo"), taskReply());
    CTaskInfoWidget *dialog = CTaskInfoWidget::open(
        QStringLiteral("任务详情"), CSummaryManager::kProjectOwner, kProject, kGroup, kTask);
    QTRY_COMPARE(dialog->detailsPage()->task().title, QStringLiteral("网关远程配置界面"));
    dialog->detailsPage()->on_Btn_edit_clicked();
    QCOMPARE(dialog->currentPage(), 1);
    auto *title = dialog->editPage()->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    QCOMPARE(title->text(), QStringLiteral("网关远程配置界面"));
    title->setText(QStringLiteral("正在改的标题"));
    // Three different titles are in play: the loaded one, the typed one and the one in this reply.
    // The checks below can therefore tell which of them each page kept: the field keeps the typed
    // text and the details page the loaded title.
    QVERIFY(loadTask(m_service, {{"title", QStringLiteral("别人改过的标题")}}));
    QCOMPARE(dialog->currentPage(), 1);
    QCOMPARE(title->text(), QStringLiteral("正在改的标题"));
    QCOMPARE(dialog->detailsPage()->task().title, QStringLiteral("网关远程配置界面"));
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("projects_taskinfo_edit")));
}

// The second row shows that the chip follows the task's manager and does not simply fall back to
// the user.
void TestTaskInfoWidget::editPageShowsTheExecutorAtOnce_data()
{
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<QString>("name");
    QTest::newRow("the user") << qint64(1001) << QStringLiteral("我自己");
    QTest::newRow("a known colleague") << qint64(2001) << QStringLiteral("王芳");
}

// The edit page is shown and filled in one go (the pages that take a
// picture or a look right after the click see it so): the executor's chip
// must be on screen then, not only after the event loop ran.
void TestTaskInfoWidget::editPageShowsTheExecutorAtOnce()
{
    QFETCH(qint64, manager);
    QFETCH(QString, name);
    m_service.answer(itemPath("findBo"), taskReply({{"manager", manager}}));
    CTaskInfoWidget *dialog = CTaskInfoWidget::open(
        QStringLiteral("任务详情"), CSummaryManager::kProjectOwner, kProject, kGroup, kTask);
    QTRY_COMPARE(dialog->detailsPage()->task().manager, manager);
    dialog->detailsPage()->on_Btn_edit_clicked();
    // Plain comparisons from here on: a QTRY macro would run the event loop and let a chip that
    // appears late pass.
    QCOMPARE(dialog->currentPage(), 1);
    auto *executor = dialog->editPage()->findChild<CTaskParticipant *>(QStringLiteral("zxrWidget"));
    QCOMPARE(executor->memberIds(), QList<qint64> {manager});
    const QList<CParticipantItem *> chips = executor->chips();
    QCOMPARE(chips.size(), 1);
    // isVisible is true only when the parents up to the window are shown too, so a chip created
    // but still hidden fails here.
    QVERIFY(chips.first()->isVisible());
    QCOMPARE(chips.first()->findChild<QLabel *>(QStringLiteral("label"))->text(), name);
}

void TestTaskInfoWidget::centredLeftOfTheMiddle()
{
    QWidget mainWindow;
    // A fixed parent size makes the expected position an exact pair of numbers, whatever screen
    // the test runs on.
    mainWindow.resize(1920, 1040);
    auto *dialog = new CTaskInfoWidget(&mainWindow);
    dialog->centerOnParent();
    QCOMPARE(dialog->pos(), QPoint(360, 170));
}

// The window lists and the task bar show the product's own title, never the
// class name.
void TestTaskInfoWidget::windowIsNamedAfterItsPage()
{
    m_service.answer(itemPath("findBo"), taskReply());
    // The add request is answered with an error, so the titles checked below cannot come from a
    // successful reply to it.
    m_service.answer(itemPath("add"), "null", 500, QStringLiteral("不可用"));
    CTaskInfoWidget *dialog = CTaskInfoWidget::open(
        QStringLiteral("成员管理"), CSummaryManager::kProjectOwner, kProject, kGroup, kTask);
    // The caption handed to open is a different one, which shows that it does not become the
    // window's title.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("任务详情"));
    QTRY_COMPARE(dialog->detailsPage()->task().title, QStringLiteral("网关远程配置界面"));
    // Once the task came the window is listed under what its header shows,
    // no longer the header's placeholder.
    auto *path = dialog->detailsPage()->findChild<QLabel *>(QStringLiteral("label_3"));
    QVERIFY(path);
    // Without this check the comparison below would also pass while both still read the
    // placeholder.
    QVERIFY(path->text() != QLatin1String("新建任务"));
    QCOMPARE(dialog->windowTitle(), path->text());
    dialog->detailsPage()->on_Btn_edit_clicked();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("编辑任务"));
    // The same dialog is switched from editing to creating, so the title has to follow the
    // editor's mode and not stay at the one set by the click.
    dialog->showTaskEditor(kGroup, CSummaryManager::kProjectOwner, true);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("新建任务"));
    CTaskInfoWidget fresh;
    QCOMPARE(fresh.windowTitle(), QStringLiteral("任务详情"));
}

ORV_TEST_CLASS(TestTaskInfoWidget, "net");

#include "tst_ctaskinfowidget.moc"
