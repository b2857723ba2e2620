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
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QLabel>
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

template <typename T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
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
    QCOMPARE(child<QLabel>(&card, "label_Type")->property("status").toString(), bar);
    QCOMPARE(child<QWidget>(&card, "widget_bak4")->isVisibleTo(&card), !badge.isEmpty());
    if (!badge.isEmpty())
        QCOMPARE(child<QLabel>(&card, "label_time")->property("status").toString(), badge);
    QCOMPARE(card.priorityGuideSteps().isEmpty(), grade == 0);
    QCOMPARE(child<QLabel>(&card, "label_rwm")->styleSheet().contains("line-through"), status == 1);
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
    QTest::mousePress(child<QLabel>(&asker, "label_zt"), Qt::LeftButton);
    QTest::mousePress(child<QLabel>(&asker, "label_zt"), Qt::LeftButton);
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
    QTest::mousePress(child<QLabel>(&card, "label_zt"), Qt::LeftButton);
    QVERIFY(answered.wait());
    QCOMPARE(card.task().status, 0);
    QVERIFY(!child<QLabel>(&card, "label_rwm")->styleSheet().contains("line-through"));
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
    QTest::mousePress(child<QLabel>(&card, "label_zt"), Qt::LeftButton);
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
    QCOMPARE(child<CElidedLabel>(&card, "label_name")->toolTip(), QStringLiteral("王芳"));
    card.setTask(task(kTask + 1, 909090));
    QCOMPARE(child<CElidedLabel>(&card, "label_name")->text(), QStringLiteral("执行人姓名"));
    QVERIFY(child<CElidedLabel>(&card, "label_name")->toolTip().isEmpty());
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
    QTest::mouseClick(child<QWidget>(&card, "taskItem"), Qt::LeftButton);
    auto *dialog = qobject_cast<CTaskInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->detailsPage()->ownerKind(), owner);
    QCOMPARE(dialog->taskId(), kTask);
    dialog->close();
    QVERIFY(servicetest::settleReplies(m_service));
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
    auto *title = child<QLabel>(item.get(), "label_rwm");
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(child<QWidget>(item.get(), "taskItem"), &enter);
    QCOMPARE(title->styleSheet().contains(QLatin1String("line-through")), finished);
    QCOMPARE(title->styleSheet().contains(QLatin1String("#73bbff")), !finished);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(child<QWidget>(item.get(), "taskItem"), &leave);
    QCOMPARE(title->styleSheet().contains(QLatin1String("line-through")), finished);
    QVERIFY(!title->styleSheet().contains(QLatin1String("#73bbff")));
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
    // The titles are cut again once the layout settled.
    for (QLabel *title : column.findChildren<QLabel *>(QStringLiteral("label_rwm")))
        QTRY_COMPARE(title->text(),
            QFontMetrics(title->font()).elidedText(title->toolTip(), Qt::ElideRight, title->width() + 3));
    QVERIFY(orvtest::saveWindowShot(&column, QStringLiteral("projects_board_cards")));
}

ORV_TEST_CLASS(TestTaskItem, "net");

#include "tst_ctaskitem.moc"
