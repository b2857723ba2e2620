// The template details and editor on the real template manager and the
// loopback service: the three uses, the save checks and their order, the
// tasks written back into their group on a change of group and before
// saving, a removed group taking its tasks with it, new groups and tasks
// sent without "id", inline renaming, a delete that asks first, save and
// delete closing only when the service accepts, and only the detail this
// dialog asked for filling its lists.
#include "templatefixture.h"

#include <apps/templates/crwzrwlistitem.h>
#include <apps/templates/cxmmbinfowidget.h>
#include <data/projects/cxmmbmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/lists/clistwidget.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using namespace templatetest;

namespace {

// Empty both when no tip exists and when one exists but is hidden, so comparing the result with an
// expected text also proves that the tip is on screen.
QString tipText()
{
    CTipPopWidget *tip = CTools::currentTip();
    return tip && tip->isVisible() ? tip->text() : QString();
}

// The current tip is reached through CTools, not through the dialog, so deleting the dialog does
// not by itself settle what tipText() finds. init() and cleanup() both call this to keep one
// test's tip from answering for the next.
void closeTip()
{
    if (CTipPopWidget *tip = CTools::currentTip())
        tip->close();
}

// Row names from top to bottom, so a comparison checks order as well as content. A row whose
// widget is not a CRwzRwListItem is skipped, which can make the result shorter than count().
QStringList names(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row) {
        if (auto *widget = qobject_cast<CRwzRwListItem *>(list->itemWidget(list->item(row))))
            out << widget->name();
    }
    return out;
}

// Calls the slot directly instead of pressing a key or button. The text has to be set first, since
// the slot takes the name from the input.
void addGroup(CXmmbInfoWidget *dialog, const QString &name)
{
    dialog->groupInput()->setText(name);
    dialog->onBtnCjrwzClicked();
}

// The task goes to whichever group is current, so callers choose the group first. With none
// current the dialog answers with a tip and adds nothing.
void addTask(CXmmbInfoWidget *dialog, const QString &name)
{
    dialog->taskInput()->setText(name);
    dialog->onBtnCjrwClicked();
}

// No id is used twice across groups and tasks, so an id found in a sent body or a row points to
// one entry: 501 and 502 are groups, 601 to 603 tasks.
const Group kPlanning {
    501, QStringLiteral("规划"), {{601, QStringLiteral("版本目标")}, {602, QStringLiteral("排期")}}};
const Group kBuilding {502, QStringLiteral("开发"), {{603, QStringLiteral("编码")}}};

} // namespace

class TestTemplateEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void uses_data();
    void uses();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void taskNeedsACurrentGroup();
    void tasksFollowTheirGroup();
    void removedCurrentGroupTakesItsTasks();
    void inlineRename();
    void onlyTheAskedDetailFillsTheLists();
    void useModeHandsTheTemplateOn();
    void deleteAsksFirst();
    void answerDecidesClosing_data();
    void answerDecidesClosing();
    void screenshots();

private:
    // An open dialog of template 21 in category 11 with its detail shown.
    bool openLoaded(bool editable, const QList<Group> &groups = {kPlanning, kBuilding});
    // Groups in the body of the latest save; the template's own name and id travel as headers
    // instead. No request, or a body that is not a JSON array, gives an empty array, so a caller's
    // size check fails before its entries are trusted.
    QJsonArray sentGroups();

    servicetest::ServiceFixture m_service;
    // Turns null when the dialog is destroyed, so cleanup() can delete it without checking, even
    // if init() stopped before creating one.
    QPointer<CXmmbInfoWidget> m_dialog;
};

// Qt Test runs this before every test function and again for each data row, so no row sees
// another's dialog or requests. The dialog is left without a template; each test gives it one.
void TestTemplateEditor::init()
{
    QVERIFY(m_service.start());
    closeTip();
    m_dialog = new CXmmbInfoWidget;
}

// Runs after failed tests too. A check that fails while the delete question is open leaves that
// popup behind, and the next test would find it through currentPopup(), so it is closed here.
void TestTemplateEditor::cleanup()
{
    delete m_dialog.data();
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
    closeTip();
}

// The answer is set before the dialog gets its template and is shown, so the detail request finds
// it ready. True means the expected number of groups arrived within five seconds. With an empty
// group list the condition holds at once and proves nothing about loading.
bool TestTemplateEditor::openLoaded(bool editable, const QList<Group> &groups)
{
    m_service.answer(kDetail, detail(21, QStringLiteral("版本迭代计划"), groups));
    m_dialog->setTemplate(21, 11, editable);
    m_dialog->setTemplateName(QStringLiteral("版本迭代计划"));
    m_dialog->show();
    return QTest::qWaitFor([&] { return m_dialog->groupList()->count() == groups.size(); }, 5000);
}

QJsonArray TestTemplateEditor::sentGroups()
{
    const auto requests = m_service.requestsTo(kEdit);
    return requests.isEmpty() ? QJsonArray() : QJsonDocument::fromJson(requests.last().body).array();
}

void TestTemplateEditor::uses_data()
{
    QTest::addColumn<qint64>("templateId");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("useMode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("left"); // empty: hidden
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("inputs");
    QTest::newRow("new template") << qint64(0) << true << false << QStringLiteral("新建项目模板")
                                  << QStringLiteral("取消") << QStringLiteral("确认") << true;
    QTest::newRow("own template") << qint64(21) << true << false << QStringLiteral("模板详情")
                                  << QStringLiteral("删除") << QStringLiteral("确认") << true;
    // Not editable, so there is nothing to delete and the left button is hidden, while the right
    // one keeps its confirm text.
    QTest::newRow("system template") << qint64(21) << false << false << QStringLiteral("模板详情")
                                     << QString() << QStringLiteral("确认") << false;
    // In use mode the buttons change roles: the left one hands the template on and the right one
    // only closes.
    QTest::newRow("chooser") << qint64(21) << false << true << QStringLiteral("模板详情")
                             << QStringLiteral("使用该模板") << QStringLiteral("关闭") << false;
}

// The detail answer is set for the new template as well, although that row must not ask for it;
// the request count at the end tells the difference.
void TestTemplateEditor::uses()
{
    QFETCH(qint64, templateId);
    QFETCH(bool, editable);
    QFETCH(bool, useMode);
    m_service.answer(kDetail, detail(21, QStringLiteral("版本迭代计划"), {kPlanning}));
    m_dialog->setTemplate(templateId, 11, editable);
    if (useMode)
        m_dialog->setUseMode(true);
    // isVisible() is false for any child of a hidden window, so the button and input checks below
    // mean something only after this.
    m_dialog->show();
    QTEST(m_dialog->title(), "title");
    QFETCH(QString, left);
    QCOMPARE(m_dialog->leftButton()->isVisible(), !left.isEmpty());
    if (!left.isEmpty())
        QCOMPARE(m_dialog->leftButton()->text(), left);
    QTEST(m_dialog->rightButton()->text(), "right");
    QTEST(m_dialog->groupInput()->isVisible(), "inputs");
    QCOMPARE(m_dialog->nameEdit()->lineEdit()->isReadOnly(), !editable);
    // Let outstanding traffic finish before counting, so a late or doubled detail request is
    // caught: id 0 must give none, id 21 exactly one.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kDetail).size(), templateId != 0 ? 1 : 0);
}

void TestTemplateEditor::saveChecksInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withGroup");
    QTest::addColumn<QString>("tip");
    // Both the name and the groups are missing here, so getting the name's tip shows that the name
    // is checked first. The other two rows each fail one check alone.
    QTest::newRow("nothing") << QString() << false << QStringLiteral("请输入模板名称");
    QTest::newRow("blank name, a group") << QStringLiteral("   ") << true << QStringLiteral("请输入模板名称");
    QTest::newRow("a name, no group") << QStringLiteral("周报") << false << QStringLiteral("不能上传空模板");
}

// The first failed check shows its tip and ends the save: the dialog stays open and no edit
// request leaves.
void TestTemplateEditor::saveChecksInOrder()
{
    QFETCH(QString, name);
    QFETCH(bool, withGroup);
    m_dialog->setTemplate(0, 11, true);
    m_dialog->show();
    m_dialog->nameEdit()->setText(name);
    if (withGroup)
        addGroup(m_dialog, QStringLiteral("准备"));
    m_dialog->onBtnOkClicked();
    QTEST(tipText(), "tip");
    QVERIFY(m_dialog->isVisible());
    // Without this wait a request still on its way would be missed and the emptiness check would
    // pass wrongly.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(kEdit).isEmpty());
}

void TestTemplateEditor::taskNeedsACurrentGroup()
{
    m_dialog->setTemplate(0, 11, true);
    m_dialog->show();
    addGroup(m_dialog, QStringLiteral("准备"));
    // Clears whatever adding the group made current, so the task is refused for lack of a current
    // group and not for lack of groups.
    m_dialog->groupList()->setCurrentItem(nullptr);
    addTask(m_dialog, QStringLiteral("任务"));
    QCOMPARE(tipText(), QStringLiteral("请先选择任务组"));
    QCOMPARE(m_dialog->taskList()->count(), 0);
}

// One task list serves all groups, so each change of row must store the shown tasks in the group
// being left and load those of the group entered. The test goes from row 0 to 1 and back, then
// saves while row 0 is still current.
void TestTemplateEditor::tasksFollowTheirGroup()
{
    m_dialog->setTemplate(0, 11, true);
    m_dialog->show();
    m_dialog->nameEdit()->setText(QStringLiteral("  发布流程 "));
    addGroup(m_dialog, QStringLiteral("准备"));
    addGroup(m_dialog, QStringLiteral("  上线 "));
    // Names are trimmed and a blank one is dropped, so three additions leave two rows.
    addGroup(m_dialog, QStringLiteral("   "));
    QCOMPARE(names(m_dialog->groupList()), (QStringList {QStringLiteral("准备"), QStringLiteral("上线")}));
    CListWidget *groups = m_dialog->groupList();
    groups->setCurrentRow(0);
    QCOMPARE(m_dialog->taskPages()->currentIndex(), 1);
    addTask(m_dialog, QStringLiteral("检查清单"));
    addTask(m_dialog, QStringLiteral("通知用户"));
    // The two tasks typed so far belong to the first group; the second starts with an empty list.
    groups->setCurrentRow(1);
    QCOMPARE(m_dialog->taskList()->count(), 0);
    addTask(m_dialog, QStringLiteral("部署"));
    groups->setCurrentRow(0);
    QCOMPARE(
        names(m_dialog->taskList()), (QStringList {QStringLiteral("检查清单"), QStringLiteral("通知用户")}));
    // Saved without a change of group: the shown tasks go too.
    addTask(m_dialog, QStringLiteral("回滚预案"));
    m_service.answer(kEdit, "{}");
    m_dialog->onBtnOkClicked();
    const auto request = m_service.requestsTo(kEdit).last();
    QCOMPARE(servicetest::headerText(request, "newName"), QStringLiteral("发布流程"));
    QCOMPARE(servicetest::headerText(request, "classId"), QStringLiteral("11"));
    QCOMPARE(servicetest::headerText(request, "scheduleEdited"), QStringLiteral("true"));
    // A new template has no id yet, so the header is left out, just as the "id" key is for its
    // groups and tasks below.
    QVERIFY(!request.hasHeader("id"));
    const QJsonArray sent = sentGroups();
    QCOMPARE(sent.size(), 2);
    const QJsonObject first = sent.at(0).toObject();
    QVERIFY(!first.contains(QStringLiteral("id")));
    QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("准备"));
    const QJsonArray firstTasks = first.value(QStringLiteral("itemList")).toArray();
    // Two tasks stored by the earlier change of row plus the one typed just before saving. A save
    // that skipped the shown list would send two.
    QCOMPARE(firstTasks.size(), 3);
    QCOMPARE(
        firstTasks.at(2).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("回滚预案"));
    QVERIFY(!firstTasks.at(0).toObject().contains(QStringLiteral("id")));
    QCOMPARE(sent.at(1).toObject().value(QStringLiteral("itemList")).toArray().size(), 1);
}

// Removing the current row moves the current row to a neighbour while the list still shows the
// removed group's tasks. Were those written back then, 开发 would receive 版本目标, 排期 and 风险评估 in place
// of its own 编码.
void TestTemplateEditor::removedCurrentGroupTakesItsTasks()
{
    QVERIFY(openLoaded(true));
    CListWidget *groups = m_dialog->groupList();
    groups->setCurrentRow(0);
    QCOMPARE(names(m_dialog->taskList()), (QStringList {QStringLiteral("版本目标"), QStringLiteral("排期")}));
    addTask(m_dialog, QStringLiteral("风险评估"));
    m_dialog->groupRow(0)->removeButton()->click();
    QCOMPARE(names(groups), QStringList {QStringLiteral("开发")});
    // The neighbour is current now and shows its own tasks.
    QCOMPARE(names(m_dialog->taskList()), QStringList {QStringLiteral("编码")});
    addTask(m_dialog, QStringLiteral("代码评审"));
    m_service.answer(kEdit, "{}");
    m_dialog->onBtnOkClicked();
    const auto request = m_service.requestsTo(kEdit).last();
    QCOMPARE(servicetest::headerText(request, "id"), QStringLiteral("21"));
    const QJsonArray sent = sentGroups();
    QCOMPARE(sent.size(), 1);
    const QJsonObject kept = sent.at(0).toObject();
    // toString() gives an empty string for a JSON number, so this also checks that ids are sent as
    // strings.
    QCOMPARE(kept.value(QStringLiteral("id")).toString(), QStringLiteral("502"));
    const QJsonArray tasks = kept.value(QStringLiteral("itemList")).toArray();
    QCOMPARE(tasks.size(), 2);
    QCOMPARE(tasks.at(0).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("603"));
    // Known and new tasks mix in one group: 603 keeps its id, the one typed here goes without.
    QVERIFY(!tasks.at(1).toObject().contains(QStringLiteral("id")));
}

void TestTemplateEditor::inlineRename()
{
    QVERIFY(openLoaded(true));
    m_dialog->groupList()->setCurrentRow(0);
    CRwzRwListItem *task = m_dialog->taskRow(1);
    task->startEditing();
    QVERIFY(task->inlineEditor()->isVisible());
    task->inlineEditor()->setText(QStringLiteral("  "));
    // setText() does not end an edit, so the signal is emitted by hand. A blank text ends the edit
    // with the old name kept.
    emit task->inlineEditor()->editingFinished();
    QCOMPARE(task->name(), QStringLiteral("排期"));
    task->startEditing();
    task->inlineEditor()->setText(QStringLiteral("详细排期"));
    emit task->inlineEditor()->editingFinished();
    QCOMPARE(task->task().name, QStringLiteral("详细排期"));
    // Only the name changes. The id must survive the rename, or the service could not match the
    // task to the one it holds.
    QCOMPARE(task->task().id, qint64(602));
    QCOMPARE(m_dialog->taskRow(0)->task().name, QStringLiteral("版本目标"));
    QCOMPARE(m_dialog->groupRow(0)->name(), QStringLiteral("规划"));
    // Collected with no change of group since the rename, so the tasks still on show have to be
    // included.
    const QList<TemplateGroup> groups = m_dialog->collectGroups();
    QCOMPARE(groups.first().itemList.at(1).name, QStringLiteral("详细排期"));
}

void TestTemplateEditor::onlyTheAskedDetailFillsTheLists()
{
    QVERIFY(openLoaded(true));
    addGroup(m_dialog, QStringLiteral("验收"));
    // Another window asks for the same template; its answer keeps what the
    // member changed here.
    QSignalSpy answered(CXmmbManager::instance(), &CXmmbManager::signal_getxmmbinfo);
    // The service still answers with two groups. If the dialog took this reply for its own, 验收
    // would disappear from the list.
    CXmmbManager::instance()->requestGetXmmbInfo(21);
    QVERIFY(answered.wait(5000));
    // The repaint, the flush and the event pass give a refill that waits for painting or for the
    // event loop its chance to happen before the names are compared.
    m_dialog->repaint();
    QVERIFY(servicetest::flushRequests(m_service));
    QCoreApplication::processEvents();
    QCOMPARE(names(m_dialog->groupList()),
        (QStringList {QStringLiteral("规划"), QStringLiteral("开发"), QStringLiteral("验收")}));
}

void TestTemplateEditor::useModeHandsTheTemplateOn()
{
    QVERIFY(openLoaded(false));
    m_dialog->setUseMode(true);
    QSignalSpy chosen(m_dialog.data(), &CXmmbInfoWidget::signal_xmmbselected);
    m_dialog->rightButton()->click();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(chosen.size(), 0);
    // The right button closed the dialog without a signal; it is shown again with the same
    // template to try the left one.
    m_dialog->show();
    m_dialog->leftButton()->click();
    QCOMPARE(chosen.size(), 1);
    QVERIFY(!m_dialog->isVisible());
}

// Goes through the question twice, first cancelled and then confirmed. The single request counted
// at the end therefore belongs to the confirmation.
void TestTemplateEditor::deleteAsksFirst()
{
    QVERIFY(openLoaded(true));
    m_service.answer(kDelete, "true");
    m_dialog->leftButton()->click();
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(kDelete).isEmpty());
    emit warn->signal_cancel();
    // Closed explicitly because the signal is emitted by hand, not by a click; the next
    // currentPopup() must find the new question, not this one.
    warn->close();
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_service.server.requestsTo(kDelete).isEmpty());

    m_dialog->leftButton()->click();
    warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    emit warn->signal_okclicked();
    const auto requests = m_service.requestsTo(kDelete);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(servicetest::headerText(requests.first(), "id"), QStringLiteral("21"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->isVisible(), 5000);
}

void TestTemplateEditor::answerDecidesClosing_data()
{
    QTest::addColumn<bool>("remove");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("save accepted") << false << 200 << QString();
    QTest::newRow("save refused") << false << 403 << QStringLiteral("没有此类目");
    QTest::newRow("delete accepted") << true << 200 << QString();
    QTest::newRow("delete refused") << true << 403 << QStringLiteral("只能删除自己的模板");
}

// Both signals are watched because either may end the wait, and exactly one must come. Which
// outcome it was is then read from the dialog itself: closed on 200, otherwise open with its
// buttons usable again.
void TestTemplateEditor::answerDecidesClosing()
{
    QFETCH(bool, remove);
    QFETCH(int, code);
    QFETCH(QString, message);
    QVERIFY(openLoaded(true));
    m_service.answer(remove ? kDelete : kEdit, "true", code, message);
    QSignalSpy edited(CXmmbManager::instance(), &CXmmbManager::signal_editxmmb);
    QSignalSpy refused(CXmmbManager::instance(), &CXmmbManager::signal_xmmbrefused);
    if (remove) {
        m_dialog->leftButton()->click();
        auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(warn);
        emit warn->signal_okclicked();
        warn->close();
    } else {
        m_dialog->rightButton()->click();
    }
    // Sent, not answered: the dialog waits with its buttons off.
    QVERIFY(m_dialog->isVisible());
    // Has to be checked before the wait below, which runs the event loop and lets the answer in.
    QVERIFY(!m_dialog->rightButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(edited.size() + refused.size() == 1, 5000);
    if (code == 200) {
        QVERIFY(!m_dialog->isVisible());
        return;
    }
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_dialog->rightButton()->isEnabled());
    // The tip is the service's own message, and both groups are still listed, so a refusal loses
    // nothing the user had entered.
    QCOMPARE(tipText(), message);
    QCOMPARE(m_dialog->groupList()->count(), 2);
}

void TestTemplateEditor::screenshots()
{
    QVERIFY(openLoaded(true,
        {kPlanning, kBuilding,
            {503, QStringLiteral("测试与发布"),
                {{604, QStringLiteral("集成测试")}, {605, QStringLiteral("发布上线")},
                    {606, QStringLiteral("一个名字很长很长很长很长的迭代复盘任务")}}}}));
    // The third group holds the overlong task name, so the shot shows how a long row is drawn.
    m_dialog->groupList()->setCurrentRow(2);
    QVERIFY(orvtest::saveWindowShot(m_dialog, QStringLiteral("apps_template_editor")));

    // The first dialog is loaded as editable; a new one starts the read-only shot without its
    // lists or state. The pointer is refilled so openLoaded() and cleanup() work on the new
    // dialog.
    delete m_dialog.data();
    m_dialog = new CXmmbInfoWidget;
    QVERIFY(openLoaded(false));
    m_dialog->setUseMode(true);
    m_dialog->groupList()->setCurrentRow(0);
    QVERIFY(orvtest::saveWindowShot(m_dialog, QStringLiteral("apps_template_details")));
}

// Registers the class under the "net" label. The moc include that follows is needed because a
// Q_OBJECT class is defined in this source file and not in a header.
ORV_TEST_CLASS(TestTemplateEditor, "net");
#include "tst_templateeditor.moc"
