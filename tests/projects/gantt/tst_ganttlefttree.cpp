// The left tree of the project Gantt: the editor kind by row kind, the kept
// editor of the same looks filled first (and one of other looks restyled),
// the relay forgetting destroyed editors, a group's expand button, a task
// row's due box and elided texts, the state icon of a user who may not
// change the task, and the state tip shown only once the service accepted
// the change.
#include "../summaryfixture.h"
#include "ganttfixture.h"

#include <app/mainpages/windowopeners.h>
#include <projects/gantt/cgantttask.h>
#include <projects/gantt/cgantttaskitem.h>
#include <projects/gantt/ctaskglobal.h>
#include <projects/gantt/ctaskitemdelegate.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace gantttest;

namespace {

// The day that due dates are measured against: a task due 9 March is overdue, one due 10 March is
// not.
const QDate kToday(2026, 3, 10);
// Long enough to be cut at both the 140 pixel limit of a task title and the 240 pixel limit of a
// group title.
const QString kLongTitle
    = QStringLiteral("第一阶段：需求调研、原型设计、接口定义与评审，以及全部文档的整理归档");

// Gives an empty string both when no tip exists and when the tip has no text, so callers cannot
// tell the two apart.
QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

} // namespace

// Checks the row widgets, the delegate that creates and reuses them, and the relay that finds them
// by id. Tests that need task data first set a canned answer on m_service, request the list
// through the shared CSummaryManager and wait for its signal; a widget given just an id then shows
// the loaded task or group. The widgets are mostly never shown on screen, so visibility is judged
// by isHidden(). State is read from the labels' "status" property, tooltips and texts.
class TestGanttLeftTree : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void editorKindByRowKind_data();
    void editorKindByRowKind();
    void registryForgetsDestroyedEditors();
    void keptEditorOfTheSameLooksIsFilledFirst_data();
    void keptEditorOfTheSameLooksIsFilledFirst();
    void groupButtonAsksToCollapseThenExpand();
    void groupTitleOpensItsStatistics();
    void dueBox_data();
    void dueBox();
    void longTextsAreElided();
    void strangerPressesStateIconToNoEffect();
    void stateTipWaitsForTheService_data();
    void stateTipWaitsForTheService();

private:
    // Group 4200001 with task 4300001 (due `end`, status, manager) and an
    // empty group 4200002.
    void loadTask(
        const QString &end, int status, qint64 manager, const QString &title = QStringLiteral("原型"));
    servicetest::ServiceFixture m_service;
};

void TestGanttLeftTree::init()
{
    QVERIFY(m_service.start());
    gantt::setTodayForTesting(kToday);
}

void TestGanttLeftTree::cleanup()
{
    gantt::setTodayForTesting(QDate());
}

// Must run before a widget is given one of these ids. A failed check in here leaves this helper
// but not the calling test, which runs on although it is already marked as failed.
void TestGanttLeftTree::loadTask(const QString &end, int status, qint64 manager, const QString &title)
{
    // An empty end leaves the whole key out instead of sending a blank date. The leading comma is
    // part of the piece, so the JSON stays valid either way.
    const QString endKey
        = end.isEmpty() ? QString() : QStringLiteral(R"(,"endDate":"%1 00:00:00+08:00")").arg(end);
    // The arguments fill the lowest remaining number, not the first place in the text: status goes
    // to %1, manager to %2, then endKey to %3 and title to %4, although %4 stands earlier. The
    // last two are filled in one pass, so a percent sign in one is not taken as a placeholder for
    // the other.
    m_service.answer(summarytest::groupPath("findAllBoListByResource"),
        QStringLiteral(
            R"([{"summaryBean":{"id":4200001,"title":"第一阶段","resourceId":802},)"
            R"("itemList":[{"id":4300001,"title":"%4","resourceId":4200001,"taskId":802,)"
            R"("status":%1,"manager":%2,"startDate":"2026-03-01 00:00:00+08:00"%3}],"memberList":[]},)"
            R"({"summaryBean":{"id":4200002,"title":"空组","resourceId":802},"itemList":[],"memberList":[]}])")
            .arg(status)
            .arg(manager)
            .arg(endKey, title)
            .toUtf8());
    // The spy is set up before the request, so the answer cannot slip by unseen.
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    CSummaryManager::instance()->findSummaryList(802, gantt::kProjectOwner);
    QVERIFY(lists.wait(5000));
}

// Just the text "0" makes a group; an empty or unknown kind falls back to a task.
void TestGanttLeftTree::editorKindByRowKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("group");
    QTest::newRow("\"0\": group") << "0" << true;
    QTest::newRow("\"1\": task") << "1" << false;
    QTest::newRow("empty: task") << "" << false;
    QTest::newRow("other text: task") << "x" << false;
}

void TestGanttLeftTree::editorKindByRowKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, group);
    QStandardItemModel model;
    auto *item = new gantt::MyStandardItem(kind, gantt::RowKindRole);
    item->setData(qint64(77), gantt::IdRole);
    item->setData(QStringLiteral("标题"), gantt::TitleRole);
    model.appendRow(item);
    // Locals are destroyed in reverse order, so parent goes first, with any editors that are its
    // children, while the delegate and the relay still exist.
    CTaskGlobal global;
    CTaskItemDelegate delegate;
    delegate.setTaskGlobal(&global);
    QWidget parent;
    // The row's height: 50 for a group, 72 for a task.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 340, group ? gantt::kGroupRowHeight : gantt::kTaskRowHeight);
    QWidget *editor = delegate.createEditor(&parent, option, model.index(0, 0));
    QCOMPARE(qobject_cast<CGanttTask *>(editor) != nullptr, group);
    // The two lookups are separate: an editor is found under its id by the lookup of its own kind
    // and the other one returns null.
    QCOMPARE(global.ganttTaskWidget(77) != nullptr, group);
    QCOMPARE(global.ganttTaskItemWidget(77) != nullptr, !group);
    QCOMPARE(editor->size(), option.rect.size());
    // The editor writes nothing back.
    delegate.setModelData(editor, &model, model.index(0, 0));
    QCOMPARE(model.index(0, 0).data(gantt::RowKindRole).toString(), kind);
}

// Registering a second editor under the same id replaces the first. When the second is destroyed
// the lookup gives null; it does not fall back to the first, although that one is still alive. An
// id that was never registered gives null as well.
void TestGanttLeftTree::registryForgetsDestroyedEditors()
{
    CTaskGlobal global;
    auto *first = new CGanttTaskItem;
    auto *second = new CGanttTaskItem;
    global.registerTask(5, first);
    global.registerTask(5, second);
    QCOMPARE(global.ganttTaskItemWidget(5), second);
    delete second;
    QCOMPARE(global.ganttTaskItemWidget(5), nullptr);
    QCOMPARE(global.ganttTaskItemWidget(6), nullptr);
    delete first;
}

void TestGanttLeftTree::keptEditorOfTheSameLooksIsFilledFirst_data()
{
    // Two kept editors show tasks of other looks; the one let go last would
    // be taken by default. A new row whose task looks like the first one's
    // gets that one, and shows its task.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("stateLook");
    // The two tasks of a data row differ in one field only (status, end date or grade), so picking
    // the right editor hangs on that single look. A finished task has the "finished" look on its
    // due label too, even with an end date still ahead.
    QTest::addColumn<QString>("dueLook");
    QTest::addColumn<QString>("gradeLook");
    // A task's status, end date and emergency grade.
    QTest::newRow("finished, not open")
        << R"("status":1,"endDate":"2026-03-20 00:00:00+08:00","emergencyGrade":0)"
        << R"("status":0,"endDate":"2026-03-20 00:00:00+08:00","emergencyGrade":0)"
        << "finished"
        << "finished"
        << "normal";
    // Against 10 March, an end on 1 March gives "outTime" and one on 20 March gives "normal",
    // while the state look is "open" for both.
    QTest::newRow("overdue, not due later")
        << R"("status":0,"endDate":"2026-03-01 00:00:00+08:00","emergencyGrade":0)"
        << R"("status":0,"endDate":"2026-03-20 00:00:00+08:00","emergencyGrade":0)"
        << "open"
        << "outTime"
        << "normal";
    QTest::newRow("urgent, not normal")
        << R"("status":0,"endDate":"2026-03-20 00:00:00+08:00","emergencyGrade":2)"
        << R"("status":0,"endDate":"2026-03-20 00:00:00+08:00","emergencyGrade":0)"
        << "open"
        << "normal"
        << "exigence";
}

// Lets two editors go, then asks for a third row and compares pointers to see which one came back.
// After that it swaps the roles, so that the one editor left does not match and has to be
// restyled.
void TestGanttLeftTree::keptEditorOfTheSameLooksIsFilledFirst()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, stateLook);
    QFETCH(QString, dueLook);
    QFETCH(QString, gradeLook);
    // %1 occurs twice and both are replaced, so id 4300001 gets the title 任务4300001. The fields go
    // in as raw JSON and must not start or end with a comma.
    const auto task = [](qint64 id, const QString &fields) {
        return QStringLiteral(R"({"id":%1,"title":"任务%1","resourceId":4200001,"taskId":802,"manager":1001,)"
                              R"("startDate":"2026-03-01 00:00:00+08:00",%2})")
            .arg(id)
            .arg(fields);
    };
    // The third task repeats the fields of the first, so its looks match the first editor and not
    // the second.
    m_service.answer(summarytest::groupPath("findAllBoListByResource"),
        QStringLiteral(R"([{"summaryBean":{"id":4200001,"title":"第一阶段","resourceId":802},)"
                       R"("itemList":[%1,%2,%3],"memberList":[]}])")
            .arg(task(4300001, first), task(4300002, last), task(4300003, first))
            .toUtf8());
    QSignalSpy lists(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    CSummaryManager::instance()->findSummaryList(802, gantt::kProjectOwner);
    QVERIFY(lists.wait(5000));
    QStandardItemModel model;
    // The rows carry just a kind and an id; the looks have to come from the list loaded above.
    for (qint64 id : {4300001, 4300002, 4300003}) {
        auto *item = new gantt::MyStandardItem(QStringLiteral("1"), gantt::RowKindRole);
        item->setData(id, gantt::IdRole);
        model.appendRow(item);
    }
    CTaskGlobal global;
    CTaskItemDelegate delegate;
    delegate.setTaskGlobal(&global);
    QWidget parent;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 340, gantt::kTaskRowHeight);
    QWidget *firstEditor = delegate.createEditor(&parent, option, model.index(0, 0));
    QWidget *lastEditor = delegate.createEditor(&parent, option, model.index(1, 0));
    delegate.destroyEditor(firstEditor, model.index(0, 0));
    // Let go last, this is the editor that would be reused if looks were ignored, which makes the
    // pointer check below meaningful.
    delegate.destroyEditor(lastEditor, model.index(1, 0));
    auto *filled = qobject_cast<CGanttTaskItem *>(delegate.createEditor(&parent, option, model.index(2, 0)));
    QVERIFY(filled);
    QCOMPARE(static_cast<QWidget *>(filled), firstEditor);
    QCOMPARE(filled->taskId(), qint64(4300003));
    QCOMPARE(global.ganttTaskItemWidget(4300003), filled);
    // The reused editor now shows 4300003, so its old id must no longer lead to it.
    QCOMPARE(global.ganttTaskItemWidget(4300001), nullptr);
    QCOMPARE(filled->stateLabel()->property("status").toString(), stateLook);
    QCOMPARE(filled->dueLabel()->property("status").toString(), dueLook);
    QCOMPARE(filled->priorityLabel()->property("status").toString(), gradeLook);
    // The other kept editor serves the next row.
    QCOMPARE(delegate.createEditor(&parent, option, model.index(1, 0)), lastEditor);
    // A kept editor of other looks, the only one, shows the next row's.
    delegate.destroyEditor(filled, model.index(2, 0));
    // lastEditor is in use again from the line above, so filled is the only one to hand out
    // although its looks differ.
    QCOMPARE(delegate.createEditor(&parent, option, model.index(1, 0)), static_cast<QWidget *>(filled));
    QCOMPARE(filled->taskId(), qint64(4300002));
    // Both editors now show task 4300002. lastEditor already had these looks, so it serves as the
    // reference for the restyled one and no expected values need spelling out.
    const auto *shown = qobject_cast<CGanttTaskItem *>(lastEditor);
    const auto look = [](const QLabel *label) { return label->property("status").toString(); };
    QCOMPARE(look(filled->stateLabel()), look(shown->stateLabel()));
    QCOMPARE(look(filled->dueLabel()), look(shown->dueLabel()));
    QCOMPARE(look(filled->priorityLabel()), look(shown->priorityLabel()));
}

void TestGanttLeftTree::groupButtonAsksToCollapseThenExpand()
{
    loadTask(QStringLiteral("2026-03-12"), 0, 1001);
    CGanttTask withTasks;
    withTasks.setSummary(4200001);
    CGanttTask empty;
    empty.setSummary(4200002);
    // isHidden() tells whether the button was hidden explicitly; isVisible() would be false for
    // both, as neither widget is shown.
    QVERIFY(!withTasks.expandButton()->isHidden());
    QVERIFY(empty.expandButton()->isHidden());
    QVERIFY(!withTasks.expandButton()->isChecked());
    QSignalSpy expand(&withTasks, &CGanttTask::signal_expand);
    withTasks.expandButton()->click();
    withTasks.expandButton()->click();
    QCOMPARE(expand.count(), 2);
    // The flag follows the button's checked state: it starts unchecked, so the first click sends
    // true and the second false, each with the group's id.
    QCOMPARE(expand.at(0), (QVariantList {true, qint64(4200001)}));
    QCOMPARE(expand.at(1), (QVariantList {false, qint64(4200001)}));
}

void TestGanttLeftTree::groupTitleOpensItsStatistics()
{
    // The statistics window belongs to the plan pages' library, which
    // installs its opener in the program; here a fake opener stands in.
    QList<qint64> opened;
    // The opener holds a reference to the local list, so it must be taken out again before this
    // function returns. Returning null means that no window is made.
    windowopeners::setPlanStatistics([&opened](qint64 summaryId) {
        opened << summaryId;
        return nullptr;
    });
    CGanttTask group;
    // This id is 2^53 + 1, which a double cannot hold: passing through one would turn it into
    // 9007199254740992 and fail the comparison.
    group.setSummary(Q_INT64_C(9007199254740993));
    // The press opens it, once; the release that follows does not again.
    QTest::mousePress(group.titleLabel(), Qt::LeftButton);
    // A copy taken between press and release, so the checks can tell which of the two opened the
    // window.
    const QList<qint64> afterPress = opened;
    QTest::mouseRelease(group.titleLabel(), Qt::LeftButton);
    // Done before the comparisons, because a failing QCOMPARE returns at once and would leave the
    // opener pointing at a dead list.
    windowopeners::setPlanStatistics({});
    QCOMPARE(afterPress, (QList<qint64> {Q_INT64_C(9007199254740993)}));
    QCOMPARE(opened, afterPress);
}

void TestGanttLeftTree::dueBox_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("look");
    QTest::addColumn<QString>("tip");
    // The last day still counts as in time; the next data row, one day earlier, is the first to be
    // overdue.
    QTest::newRow("due today") << "2026-03-10" << 0 << "normal"
                               << "3月10日截止";
    QTest::newRow("due yesterday, open") << "2026-03-09" << 0 << "outTime"
                                         << "当前任务已超出截止时间";
    // The finished state outranks the date: nine days late, the label still has the finished look
    // and the plain deadline as its tip.
    QTest::newRow("finished, overdue") << "2026-03-01" << 1 << "finished"
                                       << "3月1日截止";
    QTest::newRow("no end date") << "" << 0 << ""
                                 << "";
}

void TestGanttLeftTree::dueBox()
{
    QFETCH(QString, end);
    QFETCH(int, status);
    QFETCH(QString, look);
    QFETCH(QString, tip);
    loadTask(end, status, 1001);
    CGanttTaskItem row;
    row.setTask(4300001, gantt::kProjectOwner);
    // Without an end date the box is hidden, and the label inside it is left unchecked.
    QCOMPARE(row.dueBox()->isHidden(), end.isEmpty());
    if (end.isEmpty())
        return;
    QCOMPARE(row.dueLabel()->property("status").toString(), look);
    QCOMPARE(row.dueLabel()->toolTip(), tip);
}

void TestGanttLeftTree::longTextsAreElided()
{
    loadTask(QStringLiteral("2026-03-12"), 0, 1001, kLongTitle);
    CGanttTaskItem row;
    row.setTask(4300001, gantt::kProjectOwner);
    QCOMPARE(row.titleLabel()->toolTip(), kLongTitle);
    // U+2026 is the ellipsis character; the title itself does not contain it, so finding it at the
    // end proves that the text was cut.
    QVERIFY(row.titleLabel()->text().endsWith(QChar(0x2026)));
    QVERIFY(row.titleLabel()->fontMetrics().horizontalAdvance(row.titleLabel()->text()) <= 140);
    CGanttTask group;
    group.setTitle(kLongTitle);
    QVERIFY(group.titleLabel()->fontMetrics().horizontalAdvance(group.titleLabel()->text()) <= 240);
    // Wider than a task title may be, so the group title is shown to have its own larger limit and
    // not the 140 pixels.
    QVERIFY(group.titleLabel()->fontMetrics().horizontalAdvance(group.titleLabel()->text()) > 140);
    QCOMPARE(group.titleLabel()->toolTip(), kLongTitle);
}

void TestGanttLeftTree::strangerPressesStateIconToNoEffect()
{
    // Project 802 is managed by 2004; the task too.
    QVERIFY(loadProjects(m_service));
    // Manager 2004 takes the place of the 1001 used in the other tests, where the state may be
    // changed.
    loadTask(QStringLiteral("2026-03-12"), 0, 2004);
    CGanttTaskItem row;
    row.setTask(4300001, gantt::kProjectOwner);
    QVERIFY(!row.canChangeState());
    QTest::mouseClick(row.stateLabel(), Qt::LeftButton);
    // Outstanding replies are settled first; otherwise an update still on its way could be missing
    // from the sent paths and the check would pass too early.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(!servicetest::sentPaths(m_service).contains(summarytest::itemPath("update")));
    QCOMPARE(row.task().status, 0);
    QCOMPARE(currentTip(), QString());
}

void TestGanttLeftTree::stateTipWaitsForTheService_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("statusAfter");
    // A refused change shows no tip of its own: the tip stays what it was.
    QTest::newRow("refused: the stored state returns") << 500 << "" << 0;
    QTest::newRow("accepted") << 200 << "任务状态更新为：已完成" << 1;
}

// The status goes from 0 to 1 on the click itself. Code 200 leaves it at 1 and brings the tip;
// code 500 puts it back to 0 and leaves the tip alone.
void TestGanttLeftTree::stateTipWaitsForTheService()
{
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(int, statusAfter);
    loadTask(QStringLiteral("2026-03-12"), 0, 1001);
    // The body says status 1 for both codes, so the outcome rests on the code alone and a refusal
    // must not take its status from the body.
    m_service.answer(summarytest::itemPath("update"),
        R"({"itemBean":{"id":4300001,"title":"原型","resourceId":4200001,"taskId":802,"status":1,"manager":1001}})",
        code);
    CGanttTaskItem row;
    row.setTask(4300001, gantt::kProjectOwner);
    QSignalSpy answered(CSummaryManager::instance(), &CSummaryManager::signal_response_updaterwitem);
    // A tip from an earlier test may still be there, so the later checks compare with this text
    // and not with an empty one.
    const QString before = currentTip();
    QTest::mouseClick(row.stateLabel(), Qt::LeftButton);
    // Switched on screen at once, but not announced before the answer.
    QCOMPARE(row.task().status, 1);
    QCOMPARE(currentTip(), before);
    // The signal is expected for a refusal as well as a success, and by the time it arrives both
    // the tip and the status must be settled.
    QVERIFY(answered.wait(5000));
    QCOMPARE(currentTip(), tip.isEmpty() ? before : tip);
    QCOMPARE(row.task().status, statusAfter);
}

ORV_TEST_CLASS(TestGanttLeftTree, "net");
#include "tst_ganttlefttree.moc"
