// The task-group menu against the real task manager and the loopback
// service: details and edit wait for the group's record (both may wait for
// one answer; a deleted group tells so), the deletion is told only once the
// service answered, the popup's place near the bottom of the window, and
// when it hides.
#include "boardfixture.h"

#include <projects/board/ctaskcontrolwidget.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/pages/cnewplanwidget.h>
#include <projects/pages/cplanstatistics.h>
#include <projects/summaryfixture.h>

#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctipmessage.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace boardtest;
using servicetest::ServiceFixture;

namespace {

// Gives an empty string when no tip is open, so callers can compare texts without a null check.
QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// The notice of a group that is gone (a message tip of its own).
QString currentNotice()
{
    return CTools::currentTipMessage() ? CTools::currentTipMessage()->text() : QString();
}

// The record the menu holds before it asks. Its title differs from the one the service sends,
// which lets a test tell whether the answer replaced it.
ScheduleSummaryBo groupRecord(qint64 id)
{
    ScheduleSummaryBo group;
    group.summaryBean.id = id;
    group.summaryBean.title = QStringLiteral("第二阶段：开发与联调");
    group.summaryBean.resourceId = kProject;
    return group;
}

// A deleted group is answered with an empty summaryBean, not with an error code, and the menu has
// to recognise it by that.
QByteArray goneReply()
{
    return ServiceFixture::json(QVariantMap {
        {"summaryBean", QVariantMap()}, {"itemList", QVariantList()}, {"memberList", QVariantList()}});
}

} // namespace

class TestTaskControlWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void askedDialogsOpenOnTheAnswer_data();
    void askedDialogsOpenOnTheAnswer();
    void answerForAnotherGroupIsNotOurs();
    void deletionIsToldAfterTheAnswer_data();
    void deletionIsToldAfterTheAnswer();
    void staysInsideTheWindowNearItsBottom();
    void hidesWhenTheUserTurnsElsewhere();
    void screenshot();

private:
    void closePopups();
    ServiceFixture m_service;
    // Created in init() and deleted in cleanup(). The icons are its children and go with it; the
    // menus are locals of the test functions, so they are destroyed, and leave their parent,
    // before the window is.
    QWidget *m_window = nullptr;
};

void TestTaskControlWidget::init()
{
    QVERIFY(m_service.start());
    setCurrentProjectId(kProject);
    // A tip left over from an earlier row could carry the very text a later row waits for, so it
    // is closed first.
    if (CTools::currentTip())
        CTools::currentTip()->close();
    m_window = new QWidget;
    m_window->resize(900, 600);
    m_window->show();
}

void TestTaskControlWidget::cleanup()
{
    closePopups();
    delete m_window;
    setCurrentProjectId(0);
}

// Closes the current popup again and again until none is left, so that dialogs opened on top of
// each other all go.
void TestTaskControlWidget::closePopups()
{
    while (QWidget *popup = CWidgetManager::instance()->currentPopup()) {
        // A popup may delete itself on closing. The guarded pointer then turns null, and the wait
        // below does not touch a dead object.
        QPointer<QWidget> guard(popup);
        popup->close();
        QTRY_VERIFY(!guard || !guard->isVisible() || CWidgetManager::instance()->currentPopup() != popup);
        // If the popup is hidden but still counts as the current one, closing it again would
        // change nothing and the loop would never end.
        if (CWidgetManager::instance()->currentPopup() == popup)
            break;
    }
}

// The first two columns say what the user asks for, the third which reply the service gives.
void TestTaskControlWidget::askedDialogsOpenOnTheAnswer_data()
{
    QTest::addColumn<bool>("details");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("gone");
    QTest::newRow("details") << true << false << false;
    QTest::newRow("edit") << false << true << false;
    QTest::newRow("both on one answer") << true << true << false;
    QTest::newRow("details of a deleted group") << true << false << true;
    QTest::newRow("both of a deleted group") << true << true << true;
}

void TestTaskControlWidget::askedDialogsOpenOnTheAnswer()
{
    QFETCH(bool, details);
    QFETCH(bool, edit);
    QFETCH(bool, gone);
    m_service.answer(summarytest::groupPath("findBo"),
        gone ? goneReply() : summarytest::groupEntry(kGroup, kProject, {4110001}));
    CTaskControlWidget menu(m_window);
    menu.copySummaryRecord(groupRecord(kGroup));
    menu.show();
    // The spy is set up before the clicks so that no answer can slip past the count.
    QSignalSpy answers(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhinfo);
    if (details)
        menu.findChild<QPushButton *>("btnCkxq")->click();
    if (edit)
        menu.onBtnBjjhClicked();
    // The menu hides as soon as something is asked, without waiting for the service.
    QVERIFY(!menu.isVisible());
    // Each ask brings an answer signal of its own, so the rows that ask for both wait for 1 + 1 =
    // 2.
    QTRY_COMPARE(answers.count(), int(details) + int(edit));
    // Once the answers are in, neither ask may stay pending, for a deleted group as well; a flag
    // left set could let a later answer act on an old ask.
    QVERIFY(!menu.editPending());
    QVERIFY(!menu.detailPending());
    if (gone) {
        QCOMPARE(currentNotice(), QStringLiteral("无法访问，因为当前任务组已被删除！"));
        QVERIFY(!CWidgetManager::instance()->currentPopup());
        return;
    }
    // This title comes from the service's entry, not from groupRecord(), so the menu has taken
    // over the fresh record.
    QCOMPARE(menu.summaryRecord().summaryBean.title, QStringLiteral("任务组%1").arg(kGroup));
    QList<QWidget *> opened;
    // The dialogs are looked for among the application's top-level windows and gathered in a list
    // first, since closing them during the search could change what is being searched.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && (qobject_cast<CPlanStatistics *>(top) || qobject_cast<CNewPlanWidget *>(top)))
            opened << top;
    }
    const bool statistics = std::any_of(opened.begin(), opened.end(),
        [](QWidget *w) { return qobject_cast<CPlanStatistics *>(w) != nullptr; });
    const bool editor = std::any_of(opened.begin(), opened.end(),
        [](QWidget *w) { return qobject_cast<CNewPlanWidget *>(w) != nullptr; });
    // Compared in both directions: the dialog asked for is open, and the one not asked for is not.
    QCOMPARE(statistics, details);
    QCOMPARE(editor, edit);
    // The group's own edit, not a new group.
    for (QWidget *w : opened) {
        if (qobject_cast<CNewPlanWidget *>(w))
            QCOMPARE(w->findChild<QLabel *>(QStringLiteral("label_2"))->text(), QStringLiteral("编辑任务组"));
    }
    // Dialogs left open would be found by the next row's search and counted as its own.
    for (QWidget *w : opened)
        w->close();
}

void TestTaskControlWidget::answerForAnotherGroupIsNotOurs()
{
    // The service is made to answer with kOtherGroup's record although kGroup is asked for, so the
    // ids in request and answer differ.
    m_service.answer(summarytest::groupPath("findBo"), summarytest::groupEntry(kOtherGroup, kProject));
    CTaskControlWidget asked(m_window);
    CTaskControlWidget other(m_window);
    asked.copySummaryRecord(groupRecord(kGroup));
    other.copySummaryRecord(groupRecord(kOtherGroup));
    asked.onBtnCkxqClicked();
    // Group A's record answers the other popup's group, which asked nothing.
    QSignalSpy answers(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhinfo);
    // The spy is created after the ask. That works because the reply is handled in the event loop,
    // which this wait runs.
    QVERIFY(answers.wait(5000));
    QCOMPARE(answers.at(0).at(0).toLongLong(), kOtherGroup);
    // The ask stays pending, since the answer did not name this menu's group, and no dialog opens
    // for either menu.
    QVERIFY(asked.detailPending());
    QVERIFY(!CWidgetManager::instance()->currentPopup());
}

void TestTaskControlWidget::deletionIsToldAfterTheAnswer_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("tip");
    QTest::newRow("accepted") << 200 << QString() << QStringLiteral("删除任务组成功");
    // On a refusal the service's own message becomes the tip, in place of the success text.
    QTest::newRow("refused with a reason")
        << 500 << QStringLiteral("任务组下还有进行中的任务") << QStringLiteral("任务组下还有进行中的任务");
}

void TestTaskControlWidget::deletionIsToldAfterTheAnswer()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, tip);
    m_service.answer(summarytest::groupPath("delete"), code == 200 ? "true" : "null", code, message);
    CTaskControlWidget menu(m_window);
    menu.copySummaryRecord(groupRecord(kGroup));
    menu.show();
    // This only opens the question; the request waits until the question is confirmed.
    menu.onBtnDeleteClicked();
    auto *question = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(question);
    QVERIFY(question->findChildren<QLabel *>().size() > 0);
    bool named = false;
    // The text may sit in any of the question's labels, so all are searched. It must contain the
    // group's title, so the user sees what is about to be deleted.
    for (QLabel *label : question->findChildren<QLabel *>())
        named = named || label->text().contains(QStringLiteral("确定要删除任务组第二阶段：开发与联调？"));
    QVERIFY(named);
    // Confirms the question through its signal, as its OK button would.
    emit question->signal_okclicked();
    QVERIFY(currentTip() != tip); // not before the answer
    QTRY_COMPARE(currentTip(), tip);
    QCOMPARE(m_service.server.requestsTo(summarytest::groupPath("delete")).size(), 1);
}

void TestTaskControlWidget::staysInsideTheWindowNearItsBottom()
{
    auto *icon = new QLabel(m_window);
    icon->setGeometry(400, 100, 20, 20);
    CTaskControlWidget menu(m_window);
    // Under the icon: centred, the top 10 px above the icon's bottom edge.
    QCOMPARE(menu.placeUnder(icon, true), QPoint(400 + 10 - 73, 100 + 20 - 10));
    icon->move(400, 560);
    // The icon now ends at 580, so 10 px above that is 570. With false the menu stays there; with
    // true it is held at 600 - 170 = 430, because 570 + 170 = 740 would run past the window's 600.
    QCOMPARE(menu.placeUnder(icon, false).y(), 570);
    QCOMPARE(menu.placeUnder(icon, true).y(), 600 - 170);
    menu.toggleUnder(icon, groupRecord(kGroup), true);
    QVERIFY(menu.isVisible());
    QCOMPARE(menu.pos(), QPoint(337, 430));
    // A second call hides the menu even though it names another group: what counts is that the
    // menu is visible, not whose it is.
    menu.toggleUnder(icon, groupRecord(kOtherGroup), true);
    QVERIFY(!menu.isVisible());
}

void TestTaskControlWidget::hidesWhenTheUserTurnsElsewhere()
{
    auto *icon = new QLabel(m_window);
    icon->setGeometry(400, 100, 20, 20);
    auto *elsewhere = new QLabel(m_window);
    CTaskControlWidget menu(m_window);
    menu.toggleUnder(icon, groupRecord(kGroup), false);
    // A press on the icon that opened it leaves it to the icon's click.
    CCapturerManager::instance()->dispatchCaptureChanged(icon);
    // If the press hid the menu, the click that follows would find it hidden and toggle it open
    // again.
    QVERIFY(menu.isVisible());
    // The button lies inside the menu, so a press on it must not hide the menu before the click
    // arrives.
    CCapturerManager::instance()->dispatchCaptureChanged(menu.findChild<QPushButton *>("btnBjJh"));
    QVERIFY(menu.isVisible());
    CCapturerManager::instance()->dispatchCaptureChanged(elsewhere);
    QVERIFY(!menu.isVisible());
    menu.show();
    // The application lost activation to another program.
    CCapturerManager::instance()->dispatchCaptureChanged(nullptr);
    QVERIFY(!menu.isVisible());
    menu.show();
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent delivers the event before it returns, so the result can be checked at once.
    QCoreApplication::sendEvent(&menu, &deactivate);
    QVERIFY(!menu.isVisible());
    // Escape puts it away too; another key does not.
    menu.show();
    QTest::keyClick(&menu, Qt::Key_A);
    QVERIFY(menu.isVisible());
    QTest::keyClick(&menu, Qt::Key_Escape);
    QVERIFY(!menu.isVisible());
}

void TestTaskControlWidget::screenshot()
{
    auto *icon = new QLabel(m_window);
    icon->setGeometry(400, 60, 20, 20);
    CTaskControlWidget menu(m_window);
    // Here the menu fits under the icon: its top is at 60 + 20 - 10 = 70 and its end at 70 + 170 =
    // 240, well within 600.
    menu.toggleUnder(icon, groupRecord(kGroup), true);
    QVERIFY(orvtest::saveWindowShot(m_window, QStringLiteral("board_group_menu")));
}

ORV_TEST_CLASS(TestTaskControlWidget, "net");

#include "tst_ctaskcontrolwidget.moc"
