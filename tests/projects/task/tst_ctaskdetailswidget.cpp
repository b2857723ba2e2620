// The task details page: who may toggle the status (and nothing is sent
// otherwise), the status tip only once the service accepted, the title cut
// at 25 characters, the path without a project, the deletion question and
// its tip, comments, and the open check's answer taken only for the task on
// show.
#include <projects/task/ctaskdetailswidget.h>

#include "taskfixture.h"

#include <projects/projectnavigate.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/textedit.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tasktest;

namespace {

// Finds a widget at any depth by object name and type, and gives null when either doesn't match. A
// renamed widget therefore shows up only when the test runs.
template <typename T>
T *child(QWidget *page, const char *name)
{
    return page->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// Each case loads a task from the loopback service into the shared manager, shows it on a page and
// acts on the page's widgets by object name. Results are read from the current tip, the requests
// the service recorded, the page's close signal and m_navigations. Tips given without asking the
// service are compared at once; those that depend on an answer are waited for.
class TestTaskDetailsWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void statusToggle_data();
    void statusToggle();
    void refusedStatusKeepsTheLook();
    void titleCutAndPath_data();
    void titleCutAndPath();
    void deletionAsksAndWaits();
    void commentTipFollowsTheAnswer();
    void openCheckOnlyForTheTaskShown();

private:
    void showTask(CTaskDetailsWidget &page, const QVariantMap &changes = {});
    servicetest::ServiceFixture m_service;
    QList<NavigateParam> m_navigations;
};

void TestTaskDetailsWidget::init()
{
    QVERIFY(m_service.start());
    knownPeople();
    // Empty answers for the task's attachments and action list, in place before a case creates its
    // page.
    m_service.answer(QStringLiteral("/tc/knowledgeService/findArcSummarys"), "[]");
    m_service.answer(itemPath("findActionList"), R"({"list":[]})");
    m_navigations.clear();
    // The navigator outlives the case and captures this object, so cleanup() has to reset it.
    projectnavigate::setNavigator([this](const NavigateParam &param) { m_navigations << param; });
}

void TestTaskDetailsWidget::cleanup()
{
    projectnavigate::setNavigator({});
    // A case that stops halfway can leave its question open, and the next case would find that
    // popup as the current one.
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
}

// The order matters: the task must be in the manager before cachedTask() can return it, and the
// page is told which task it is on before it gets the contents.
void TestTaskDetailsWidget::showTask(CTaskDetailsWidget &page, const QVariantMap &changes)
{
    QVERIFY(loadTask(m_service, changes));
    page.openTask(CSummaryManager::kProjectOwner, kProject, kGroup, kTask);
    page.showTask(cachedTask(), true);
}

void TestTaskDetailsWidget::statusToggle_data()
{
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("sentStatus"); // -1: nothing sent
    QTest::newRow("executor finishes") << qint64(1001) << 0 << QStringLiteral("任务状态更新为：已完成") << 1;
    QTest::newRow("executor reopens") << qint64(1001) << 1 << QStringLiteral("任务状态更新为：未完成") << 0;
    // Of the three statuses tried, only 1 goes back to 0; a click at 2 sends 1, just as a click at
    // 0 does.
    QTest::newRow("status 2 counts as finished")
        << qint64(1001) << 2 << QStringLiteral("任务状态更新为：已完成") << 1;
    // Only the manager differs from the first row, so it alone decides between the update and the
    // refusing tip.
    QTest::newRow("someone else") << qint64(2001) << 0 << QStringLiteral("你没有编辑此任务的权限！") << -1;
}

void TestTaskDetailsWidget::statusToggle()
{
    QFETCH(qint64, manager);
    QFETCH(int, status);
    QFETCH(QString, tip);
    QFETCH(int, sentStatus);
    CTaskDetailsWidget page;
    showTask(page, {{"manager", manager}, {"status", status}});
    // Set for the refused row too: an update sent by mistake would be answered and recorded, and
    // the check for no requests would catch it.
    m_service.answer(itemPath("update"), taskReply({{"manager", manager}, {"status", sentStatus}}));
    QTest::mousePress(child<QLabel>(&page, "label"), Qt::LeftButton);
    if (sentStatus < 0) {
        QCOMPARE(currentTip(), tip);
        // Without this pause, a request still on its way would not be recorded yet, and the empty
        // list would prove nothing.
        QVERIFY(servicetest::settleReplies(m_service));
        QVERIFY(m_service.server.requestsTo(itemPath("update")).isEmpty());
        return;
    }
    const auto sent = m_service.requestsTo(itemPath("update"));
    // The status travels as JSON text, not as a number: toString() gives an empty string for a
    // number. If nothing was sent, value(0) is an empty request and the comparison fails instead
    // of crashing.
    QCOMPARE(QJsonDocument::fromJson(sent.value(0).body).object().value("status").toString(),
        QString::number(sentStatus));
    QTRY_COMPARE(currentTip(), tip);
    // Finishing (1) strikes the title through, and reopening (0) must take the line away again.
    QCOMPARE(
        child<QLineEdit>(&page, "label_taskName")->styleSheet().contains("line-through"), sentStatus != 0);
}

void TestTaskDetailsWidget::refusedStatusKeepsTheLook()
{
    CTaskDetailsWidget page;
    showTask(page);
    m_service.answer(itemPath("update"), "null", 500, QStringLiteral("任务已被锁定"));
    QTest::mousePress(child<QLabel>(&page, "label"), Qt::LeftButton);
    // Waiting for the service's own message also marks the moment the refusal was handled; the
    // look and the status are checked only after it.
    QTRY_COMPARE(currentTip(), QStringLiteral("任务已被锁定"));
    QVERIFY(!child<QLineEdit>(&page, "label_taskName")->styleSheet().contains("line-through"));
    QCOMPARE(page.task().status, 0);
}

void TestTaskDetailsWidget::titleCutAndPath_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("withPath");
    QTest::addColumn<QString>("shown");
    // 28 characters go in and the first 25 come out, with no dots added at the cut.
    QTest::newRow("long title") << QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八")
                                << true
                                << QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五");
    QTest::newRow("no path") << QStringLiteral("短标题") << false << QStringLiteral("短标题");
}

void TestTaskDetailsWidget::titleCutAndPath()
{
    QFETCH(QString, title);
    QFETCH(bool, withPath);
    QFETCH(QString, shown);
    CTaskDetailsWidget page;
    QVERIFY(loadTask(m_service, {{"title", title}}));
    // A local copy, so clearing the project's title below leaves the manager's task alone. It is
    // also why this case opens the page itself instead of calling showTask().
    ScheduleItemBean task = cachedTask();
    if (!withPath)
        task.taskBean.title.clear();
    page.openTask(CSummaryManager::kProjectOwner, kProject, kGroup, kTask);
    page.showTask(task, true);
    QCOMPARE(child<QLineEdit>(&page, "label_taskName")->text(), shown);
    QCOMPARE(child<QLabel>(&page, "label_3")->text(),
        withPath ? QStringLiteral("智能网关 V3.0 研发") : QStringLiteral("任务详情"));
    // This is the widget that starts the open check, so without a project it can't be pressed.
    QCOMPARE(child<QWidget>(&page, "widget_16")->isEnabled(), withPath);
}

void TestTaskDetailsWidget::deletionAsksAndWaits()
{
    CTaskDetailsWidget page;
    showTask(page);
    // The page itself is never shown, so isVisible() would be false in any case; isHidden() tells
    // only whether the button was hidden explicitly.
    QVERIFY(!child<QPushButton>(&page, "Btn_delete")->isHidden());
    page.on_Btn_delete_clicked();
    auto *question = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(question);
    bool asked = false;
    // The question may be broken over several lines, so line breaks are removed before comparing,
    // and any of its labels may hold the text.
    for (QLabel *label : question->findChildren<QLabel *>())
        asked = asked
            || label->text().remove(QLatin1Char('\n')) == QStringLiteral("确定要删除任务网关远程配置界面？");
    QVERIFY(asked);
    m_service.answer(itemPath("delete"), "true");
    QSignalSpy closed(&page, &CTaskDetailsWidget::signal_close);
    // Stands in for a click on OK. No events run between this and the next line, so a close
    // counted there could not have waited for the service.
    emit question->signal_okclicked();
    QCOMPARE(closed.count(), 0); // not before the service answered
    QVERIFY(closed.wait(5000));
    QCOMPARE(currentTip(), QStringLiteral("删除任务成功"));
}

// Goes through four outcomes on one page: empty, refused, unanswered and accepted. Each expects a
// different tip, so a tip left by the step before can't satisfy the next wait. The typed text may
// vanish only in the last.
void TestTaskDetailsWidget::commentTipFollowsTheAnswer()
{
    CTaskDetailsWidget page;
    showTask(page);
    auto *input = child<TextEdit>(&page, "textEdit");
    page.on_apply_2_clicked();
    QCOMPARE(currentTip(), QStringLiteral("评论内容不能为空"));
    m_service.answer(itemPath("estimateItem"), "null", 500, QStringLiteral("评论过于频繁"));
    input->setPlainText(QStringLiteral("联调没问题"));
    page.on_apply_2_clicked();
    QTRY_COMPARE(currentTip(), QStringLiteral("评论过于频繁"));
    QCOMPARE(input->toPlainText(), QStringLiteral("联调没问题"));
    // No answer at all: said, and the text stays.
    m_service.server.route("POST", itemPath("estimateItem"), orvtest::Answer::drop());
    page.on_apply_2_clicked();
    QTRY_COMPARE(currentTip(), QStringLiteral("网络异常，请稍后重试"));
    QCOMPARE(input->toPlainText(), QStringLiteral("联调没问题"));
    m_service.answer(itemPath("estimateItem"),
        R"({"id":4130201,"resourceId":4110101,"behCategory":10002,"descript":"联调没问题","personName":"测试用户"})");
    page.on_apply_2_clicked();
    QTRY_COMPARE(currentTip(), QStringLiteral("评论成功"));
    QVERIFY(input->toPlainText().isEmpty());
}

void TestTaskDetailsWidget::openCheckOnlyForTheTaskShown()
{
    CTaskDetailsWidget page;
    showTask(page);
    m_service.answer(itemPath("isGetIntoItem"), R"({"state":0})");
    QSignalSpy closed(&page, &CTaskDetailsWidget::signal_close);
    // Starts the check. The event loop doesn't run again in this case, so the service's own answer
    // can't interfere: only the two signals emitted below reach the page.
    QTest::mousePress(child<QWidget>(&page, "widget_16"), Qt::LeftButton);
    // An answer about another task changes nothing.
    emit CSummaryManager::instance()->signal_response_isgointorw(kTask + 5, 0);
    QCOMPARE(closed.count(), 0);
    QVERIFY(m_navigations.isEmpty());
    emit CSummaryManager::instance()->signal_response_isgointorw(kTask, 0);
    // The right task's answer closes the page once and navigates once, to the project and not to
    // the task itself.
    QCOMPARE(closed.count(), 1);
    QCOMPARE(m_navigations.size(), 1);
    QCOMPARE(m_navigations.first().navId, NavigateParam::kProjects);
    QCOMPARE(m_navigations.first().objectId, kProject);
}

ORV_TEST_CLASS(TestTaskDetailsWidget, "net");

#include "tst_ctaskdetailswidget.moc"
