// The task card against the real task manager and the loopback service: the
// due badge and priority bar, the status icon (one request per 500 ms, the
// user's right, the tip only on the card that asked and only after the
// answer) and who may drag it.
#include "boardfixture.h"

#include <projects/board/crwtablewidget.h>
#include <projects/board/ctaskitem.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/summaryfixture.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskinfowidget.h>

#include <core/formathelpers.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace boardtest;
using servicetest::ServiceFixture;

namespace {

const QDate kToday(2026, 3, 10);
constexpr qint64 kTask = 4110101;

QString currentTip()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

// A press on the card's status icon, as a person's.
void pressStatus(CTaskItem &card)
{
    QTest::mousePress(&card, Qt::LeftButton, {}, card.places().statusIcon.center());
}

} // namespace

class TestTaskItem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void badgeAndBar_data();
    void badgeAndBar();
    void statusIconAsksOncePerWindowAndTipsOnlyTheAsker();
    void refusedStatusChangesNothing();
    void someoneElsesTaskIsNeitherToggledNorDragged();
    void aRefilledCardShowsNothingOfItsLastPerson();
    void aClickOpensTheTaskForItsBoardsOwner_data();
    void aClickOpensTheTaskForItsBoardsOwner();
    void toolTipsOfTheParts_data();
    void toolTipsOfTheParts();
    void hoverKeepsTheFinishedLook_data();
    void hoverKeepsTheFinishedLook();
    void screenshot();

private:
    bool loadGroup();
    ServiceFixture m_service;
};

void TestTaskItem::init()
{
    QVERIFY(m_service.start());
    calendar::setToday(kToday);
    setCurrentProjectId(kProject);
    if (CTools::currentTip())
        CTools::currentTip()->close();
}

void TestTaskItem::cleanup()
{
    calendar::setToday(QDate());
    setCurrentProjectId(0);
}

bool TestTaskItem::loadGroup()
{
    return summarytest::loadGroups(m_service, kProject, summarytest::groupEntry(kGroup, kProject, {kTask}));
}

void TestTaskItem::badgeAndBar_data()
{
    QTest::addColumn<int>("days"); // end date from today; 99: none
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("badge"); // empty: hidden
    QTest::addColumn<QString>("bar");
    QTest::newRow("due today, urgent") << 0 << 0 << 2 << "normal"
                                       << "exigence";
    QTest::newRow("overdue, normal") << -1 << 0 << 1 << "outTime"
                                     << "general";
    QTest::newRow("overdue but finished, idle") << -1 << 1 << 0 << "finished"
                                                << "normal";
    QTest::newRow("no end date") << 99 << 0 << 0 << ""
                                 << "normal";
    // A card draws only status 1 struck through; its badge greys at any
    // other status but 0.
    QTest::newRow("status 2: a grey badge, the title open") << 3 << 2 << 1 << "finished"
                                                            << "general";
}

void TestTaskItem::badgeAndBar()
{
    QFETCH(int, days);
    QFETCH(int, status);
    QFETCH(int, grade);
    QFETCH(QString, badge);
    QFETCH(QString, bar);
    CTaskItem card;
    ScheduleItemBean bean = task(kTask, 2001, status);
    bean.emergencyGrade = grade;
    if (days != 99)
        bean.endDate = serviceDayStart(kToday.addDays(days));
    card.setTask(bean);
    QCOMPARE(card.shown().stripe, bar);
    QCOMPARE(card.shown().badgeShown, !badge.isEmpty());
    if (!badge.isEmpty())
        QCOMPARE(card.shown().badgeStatus, badge);
    QCOMPARE(card.priorityGuideSteps().isEmpty(), grade == 0);
    QCOMPARE(card.shown().struck, status == 1);
}

void TestTaskItem::statusIconAsksOncePerWindowAndTipsOnlyTheAsker()
{
    QVERIFY(loadGroup());
    CTaskItem asker;
    CTaskItem other;
    asker.setGroup(kGroup, CSummaryManager::kProjectOwner);
    other.setGroup(kGroup, CSummaryManager::kProjectOwner);
    asker.setTask(task(kTask));
    other.setTask(task(kTask));
    m_service.answer(itemPath("updateItemStatus"), "null");
    // A click on the icon (press and release) only asks: it opens nothing.
    QTest::mouseClick(&asker, Qt::LeftButton, {}, asker.places().statusIcon.center());
    QVERIFY(!qobject_cast<CTaskInfoWidget *>(CWidgetManager::instance()->currentPopup()));
    pressStatus(asker);
    QCOMPARE(currentTip(), QString()); // not before the answer
    QVERIFY(servicetest::settleReplies(m_service));
    const auto sent = m_service.server.requestsTo(itemPath("updateItemStatus"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(servicetest::headerText(sent.first(), "status"), QStringLiteral("1"));
    QTRY_COMPARE(asker.task().status, 1);
    QCOMPARE(currentTip(), QStringLiteral("任务状态更新为：已完成"));
    QCOMPARE(other.task().status, 1);

    // A change asked elsewhere refreshes the card without a tip.
    CTools::currentTip()->close();
    QTRY_VERIFY(!CTools::currentTip() || !CTools::currentTip()->isVisible());
    CSummaryManager::instance()->updateItemStatus(kGroup, kTask, 0);
    QTRY_COMPARE(asker.task().status, 0);
    QVERIFY(!CTools::currentTip() || !CTools::currentTip()->isVisible());
}

void TestTaskItem::refusedStatusChangesNothing()
{
    QVERIFY(loadGroup());
    CTaskItem card;
    card.setGroup(kGroup, CSummaryManager::kProjectOwner);
    card.setTask(task(kTask));
    m_service.answer(itemPath("updateItemStatus"), "null", 500, QStringLiteral("任务已被锁定"));
    QSignalSpy answered(CSummaryManager::instance(), &CSummaryManager::signal_response_updaterwitem);
    pressStatus(card);
    QVERIFY(answered.wait());
    QCOMPARE(card.task().status, 0);
    QVERIFY(!card.shown().struck);
}

void TestTaskItem::someoneElsesTaskIsNeitherToggledNorDragged()
{
    CTaskItem mine;
    mine.setGroup(kGroup, CSummaryManager::kProjectOwner);
    mine.setTask(task(kTask));
    QVERIFY(mine.mayDrag());

    CTaskItem card;
    card.setGroup(kGroup, CSummaryManager::kProjectOwner);
    card.setTask(task(kTask, 2001)); // of a project the user does not administer
    QVERIFY(!card.mayDrag());
    pressStatus(card);
    QCOMPARE(currentTip(), QStringLiteral("你没有编辑此任务的权限！"));
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(m_service.server.requestsTo(itemPath("updateItemStatus")).isEmpty());
}

// Cards are kept and filled again as a column scrolls: a card showing
// another task whose executor nobody knows yet shows the placeholder.
void TestTaskItem::aRefilledCardShowsNothingOfItsLastPerson()
{
    CTaskItem card;
    // The executor's record has not come yet: the task's own name shows.
    ScheduleItemBean first = task(kTask, 808080);
    first.managerName = QStringLiteral("王芳");
    card.setTask(first);
    QCOMPARE(card.shown().nameToolTip, QStringLiteral("王芳"));
    card.setTask(task(kTask + 1, 909090));
    QCOMPARE(card.shown().name, QStringLiteral("执行人姓名"));
    QVERIFY(card.shown().nameToolTip.isEmpty());
}

void TestTaskItem::aClickOpensTheTaskForItsBoardsOwner_data()
{
    QTest::addColumn<int>("owner");
    QTest::newRow("a project's board") << CSummaryManager::kProjectOwner;
    QTest::newRow("a company's board") << CSummaryManager::kCompanyOwner;
}

void TestTaskItem::aClickOpensTheTaskForItsBoardsOwner()
{
    QFETCH(int, owner);
    CTaskItem card;
    card.setGroup(kGroup, owner);
    card.setTask(task(kTask));
    card.resize(340, CTaskItem::kHeight);
    card.show();
    // A press and release on the card's body away from the status icon.
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.places().title.center());
    auto *dialog = qobject_cast<CTaskInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->detailsPage()->ownerKind(), owner);
    QCOMPARE(dialog->taskId(), kTask);
    dialog->close();
    QVERIFY(servicetest::settleReplies(m_service));
}

void TestTaskItem::toolTipsOfTheParts_data()
{
    QTest::addColumn<bool>("row"); // a task list's row, else a board card
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("tip"); // empty: none
    for (const bool row : {false, true}) {
        const char *kind = row ? "row" : "card";
        QTest::addRow("%s, title", kind) << row << "title" << QStringLiteral("<b>x</b> 网关远程配置界面");
        QTest::addRow("%s, overdue badge", kind)
            << row << "badge" << QStringLiteral("当前任务已超出截止时间");
        QTest::addRow("%s, executor", kind) << row << "name" << QStringLiteral("王芳");
        QTest::addRow("%s, status icon", kind) << row << "icon" << QString();
        QTest::addRow("%s, urgency bar", kind) << row << "bar" << QString();
    }
}

// The pointer resting on a part shows that part's tool tip as a person
// reads it: the whole title (markup as text), the badge's warning, the name.
void TestTaskItem::toolTipsOfTheParts()
{
    QFETCH(bool, row);
    QFETCH(QString, part);
    QFETCH(QString, tip);
    std::unique_ptr<CTaskItem> item(row ? new CRwItemWidget : new CTaskItem);
    ScheduleItemBean bean = task(kTask, 808080);
    bean.title = QStringLiteral("<b>x</b> 网关远程配置界面");
    bean.managerName = QStringLiteral("王芳");
    bean.endDate = serviceDayStart(kToday.addDays(-1));
    item->setTask(bean);
    item->resize(600, CTaskItem::kHeight);
    item->show();
    QVERIFY(QTest::qWaitForWindowExposed(item.get()));
    const taskrow::Places places = item->places();
    const QMap<QString, QRect> parts {{"title", places.title}, {"badge", places.badge}, {"name", places.name},
        {"icon", places.statusIcon}, {"bar", places.stripe}};
    const QPoint at = parts.value(part).center();
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, item->mapToGlobal(at));
    QCoreApplication::sendEvent(item.get(), &help);
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
    QToolTip::hideText();
}

void TestTaskItem::hoverKeepsTheFinishedLook_data()
{
    QTest::addColumn<bool>("row"); // a task list's row, else a board card
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("finished");
    QTest::newRow("card, open") << false << 0 << false;
    QTest::newRow("card, status 1") << false << 1 << true;
    QTest::newRow("card, status 2 is drawn open") << false << 2 << false;
    QTest::newRow("row, open") << true << 0 << false;
    QTest::newRow("row, status 2 is finished") << true << 2 << true;
}

// The pointer over a finished task leaves its title struck through; over an
// open one the title takes the hover colour, and leaves it again.
void TestTaskItem::hoverKeepsTheFinishedLook()
{
    QFETCH(bool, row);
    QFETCH(int, status);
    QFETCH(bool, finished);
    std::unique_ptr<CTaskItem> item(row ? new CRwItemWidget : new CTaskItem);
    item->setTask(task(kTask, servicetest::kUserId, status));
    const taskrow::Shape shape = row ? taskrow::Shape::TableRow : taskrow::Shape::Card;
    const QColor hoverColour(0x73, 0xbb, 0xff);
    const auto titleColour = [&] { return taskrow::titleColour(shape, item->shown().struck, item->hover()); };
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(item.get(), &enter);
    QCOMPARE(item->shown().struck, finished);
    QCOMPARE(titleColour() == hoverColour, !finished);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(item.get(), &leave);
    QCOMPARE(item->shown().struck, finished);
    QVERIFY(titleColour() != hoverColour);
}

void TestTaskItem::screenshot()
{
    QWidget column;
    column.setObjectName(QStringLiteral("column"));
    column.setStyleSheet(QStringLiteral("QWidget#column{background: rgb(237, 239, 245);}"));
    column.resize(340, 4 * (CTaskItem::kHeight + 8));
    const QStringList titles {QStringLiteral("网关远程配置界面"), QStringLiteral("整理需求文档并提交评审"),
        QStringLiteral("编写接口测试用例，覆盖全部异常分支与超时重试"), QStringLiteral("准备季度汇报材料")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *card = new CTaskItem(&column);
        ScheduleItemBean bean = task(kTask + i, servicetest::kUserId, i == 2 ? 1 : 0);
        bean.title = titles.at(i);
        bean.emergencyGrade = i % 3;
        if (i != 3)
            bean.endDate = serviceDayStart(kToday.addDays(i - 1));
        card->setTask(bean);
        card->setGeometry(0, i * (CTaskItem::kHeight + 8), 340, CTaskItem::kHeight);
    }
    column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&column));
    // A long title is cut to the card's width, a short one shows whole.
    for (const CTaskItem *card : column.findChildren<CTaskItem *>()) {
        const QString drawn = taskrow::titleText(taskrow::Shape::Card, card->size(), card->shown().title);
        const bool long_ = card->shown().title.size() > 12;
        QCOMPARE(drawn == card->shown().title, !long_);
        if (long_)
            QVERIFY(drawn.endsWith(QChar(0x2026)));
    }
    QVERIFY(orvtest::saveWindowShot(&column, QStringLiteral("projects_board_cards")));
}

ORV_TEST_CLASS(TestTaskItem, "net");

#include "tst_ctaskitem.moc"
