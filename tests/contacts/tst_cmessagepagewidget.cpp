// The notification centre: opened by the main window's notification button
// as one panel along the right edge of the shade, on the task dynamics;
// closed by a navigation; its entries and dots; clearing and marking read
// with and without notices; its guide once; and the project notices inside
// it with thirty realistic rows (screenshot).
#include "notifyfixture.h"

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubwidget.h>
#include <contacts/cmessagepagewidget.h>
#include <contacts/cmessagetypewidget.h>
#include <contacts/cprojectnotifywidget.h>
#include <contacts/ctaskdynamicwidget.h>
#include <core/records/messagerecords.h>
#include <data/im/cmessagedb.h>
#include <data/im/cmessagemanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace notifytest;

namespace {

// Hands a push record straight to the message manager, the way a delivered push would arrive, so a
// case can set unread numbers without the service. In this file type 2 counts under category 3,
// the project notices, and type 7 under category 11, the task dynamics; messageCount reads them
// back by category, not by type.
void pushUnread(int type, int count)
{
    PushMessageRecord push;
    push.type = type;
    push.unreadNum = count;
    push.data = QVariantMap {{QStringLiteral("behType"), 101101100}};
    CMessageManager::instance()->handlePushMessage(push);
}

// The text of a tip shown since `before` was taken; empty when none.
QString tipSince(const QPointer<CTipPopWidget> &before)
{
    CTipPopWidget *tip = CTools::currentTip();
    // The QPointer turns null if the earlier tip is deleted, so a later tip counts as new even if
    // it is allocated at the same address. With a plain pointer the two could compare equal and
    // the new tip would be missed.
    return tip && tip != before ? tip->text() : QString();
}

// Brings paint-driven work to rest. The first repaint runs what waits for a paint, processEvents
// delivers what was queued meanwhile, and the second repaint takes in what those events changed.
// With one repaint alone a check could read a state that is half updated.
void settle(QWidget *widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
    widget->repaint();
}

} // namespace

// Every case works on a real main window over a scripted service. init builds both afresh and
// openCentre goes through the window's own button, so the cases depend on that button's wiring as
// well as on the centre. The message store and the message manager are singletons shared by all
// cases, which is why init resets them before the window exists.
class TestMessagePageWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void notificationButtonOpensOneCentreAlongTheRightEdge();
    void aNavigationClosesTheCentre();
    void aCentreOnItsWayOutIsNotOpenedAgain();
    void navigationWithoutTheShowFlagChangesNothing();
    void dotsShowOnlyForTheOtherKind();
    void clearAndReadWithNothingToldNoPage();
    void markReadAndClearReachEveryPage();
    void successTipFollowsTheServiceAnswer_data();
    void successTipFollowsTheServiceAnswer();
    void guideShowsOnceOnFirstUse();
    void projectNoticesInTheCentre();
    void taskDynamicsInTheCentre();

private:
    CMessagePageWidget *openCentre();

    servicetest::ServiceFixture m_service;
    std::unique_ptr<CMainWindow> m_window;
};

// The order matters: the service has to run before anything can ask it, the singletons are emptied
// before a window reads them, and the guide is marked as seen before a case opens the centre.
// Otherwise rows and unread numbers of the case before would show up here, and a guide bubble
// would lie over the panel.
void TestMessagePageWidget::init()
{
    // Requests that a case has not scripted are answered with a failure, so a case lists answers
    // only for the paths it cares about.
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    CMessageDB::instance()->resetForTesting();
    CMessageManager::instance()->resetForTesting();
    // The centre's guide was seen already, unless a case says otherwise.
    CBubGuidManager::instance()->setMessageHomeGuide(false);
    m_window = shownMainWindow();
    QVERIFY(m_window);
}

// The main window goes first, then the windows that are left. The last check guards the next case:
// openCentre returns whatever openInstance reports, so a centre left behind would be taken for a
// freshly opened one.
void TestMessagePageWidget::cleanup()
{
    m_window.reset();
    closeWindows();
    QVERIFY(!CMessagePageWidget::openInstance());
}

// Returns null when the button is missing or no centre came up. QVERIFY cannot be used here,
// because it leaves the function with a plain return and this one has a value to give back; each
// caller therefore checks the pointer itself.
CMessagePageWidget *TestMessagePageWidget::openCentre()
{
    auto *button = m_window->findChild<QPushButton *>(QStringLiteral("btnTzzx"));
    if (!button)
        return nullptr;
    button->click();
    return CMessagePageWidget::openInstance();
}

void TestMessagePageWidget::notificationButtonOpensOneCentreAlongTheRightEdge()
{
    CMessagePageWidget *centre = openCentre();
    QVERIFY(centre);
    QCOMPARE(centre->currentType(), CMessagePageWidget::kTaskType);
    QVERIFY(centre->entry(CMessagePageWidget::kTaskType)->isChecked());
    QVERIFY(!centre->entry(CMessagePageWidget::kProjectType)->isChecked());
    QWidget *shade = CWidgetManager::instance()->shadeWidget();
    QVERIFY(shade);
    QCOMPARE(centre->parentWidget(), shade);
    // The panel keeps 2 pixels from the top, right and bottom edges of the shade. In a shade of
    // 1000 by 700 a centre 400 wide is 696 high and has its top left corner at 1000 - 400 - 2 =
    // 598, 2.
    QCOMPARE(centre->height(), shade->height() - 4);
    QCOMPARE(centre->geometry().topLeft(), QPoint(shade->width() - centre->width() - 2, 2));

    // The second click has to give the same object back. Counting the shade's children as well
    // finds a second panel that was created but is not the one openInstance reports.
    QCOMPARE(openCentre(), centre);
    QCOMPARE(shade->findChildren<CMessagePageWidget *>().size(), 1);
}

void TestMessagePageWidget::aNavigationClosesTheCentre()
{
    // The centre is deleted by the navigation, so it is held in a QPointer, which turns null at
    // that moment; a plain pointer would be left dangling and could not be tested.
    QPointer<CMessagePageWidget> centre = openCentre();
    QVERIFY(centre);
    NavigateParam home;
    home.navId = NavigateParam::kHome;
    // The navigation is posted and not carried out in place. The repaint and then the event loop
    // inside QTRY_VERIFY give it its turn, so the centre may still exist directly after this call.
    m_window->postNavigate(home);
    m_window->repaint();
    QTRY_VERIFY(!centre);
    QVERIFY(!CMessagePageWidget::openInstance());
    // A centre closed by a navigation must not block the next one, so the button is tried again.
    QVERIFY(openCentre());
}

// Opened again right after it was closed (a push can open it in the same
// turn), the centre is a new one: the closed one, still waiting to be
// deleted, would never show.
void TestMessagePageWidget::aCentreOnItsWayOutIsNotOpenedAgain()
{
    QPointer<CMessagePageWidget> closed = openCentre();
    QVERIFY(closed);
    closed->onBtnCloseClicked();
    // Closing takes the centre out of openInstance at once, although the object lives on until the
    // event loop deletes it. This gap between closed and deleted is what the case is about.
    QVERIFY(!CMessagePageWidget::openInstance());
    CMessagePageWidget *again = openCentre();
    QVERIFY(again);
    QVERIFY(again != closed.data());
    QVERIFY(again->isVisible());
    QTRY_VERIFY(!closed);
    // Checked again after the old centre is really gone: its late destruction must not wipe the
    // record of the new one.
    QCOMPARE(CMessagePageWidget::openInstance(), again);
}

void TestMessagePageWidget::navigationWithoutTheShowFlagChangesNothing()
{
    CMessagePageWidget *centre = openCentre();
    QVERIFY(centre);
    NavigateParam param;
    // The kind to show is in payload[1], but it counts only when payload[0] is set. The first call
    // leaves that flag at its default and the centre stays on the task dynamics; the same
    // parameter with the flag at 1 then switches it, which proves that the flag alone made the
    // difference.
    param.payload[1] = CMessagePageWidget::kProjectType;
    centre->navigate(param);
    QCOMPARE(centre->currentType(), CMessagePageWidget::kTaskType);
    param.payload[0] = 1;
    centre->navigate(param);
    QCOMPARE(centre->currentType(), CMessagePageWidget::kProjectType);
    QVERIFY(centre->entry(CMessagePageWidget::kProjectType)->isChecked());
}

// Both kinds get an unread number while the task dynamics are open. The number of the open kind is
// taken back to 0 by the centre, and only the entry of the other kind keeps a dot.
void TestMessagePageWidget::dotsShowOnlyForTheOtherKind()
{
    CMessagePageWidget *centre = openCentre();
    QVERIFY(centre);
    pushUnread(2, 3); // project notices, category 3
    pushUnread(7, 2); // task dynamics, category 11: the current kind
    settle(centre);
    // The number of the current kind is cleared some time after the push, so it is waited for. The
    // settle that follows lets the entries repaint with the cleared number before their dots are
    // read.
    QTRY_COMPARE(CMessageManager::instance()->messageCount(11), 0);
    settle(centre);
    QVERIFY(centre->entry(CMessagePageWidget::kProjectType)->isTipShown());
    QVERIFY(!centre->entry(CMessagePageWidget::kTaskType)->isTipShown());

    // Switching to the project notices clears their number and dot.
    centre->onBtnClicked(CMessagePageWidget::kProjectType);
    settle(centre);
    QCOMPARE(CMessageManager::instance()->messageCount(3), 0);
    QVERIFY(!centre->entry(CMessagePageWidget::kProjectType)->isTipShown());
}

void TestMessagePageWidget::clearAndReadWithNothingToldNoPage()
{
    CMessagePageWidget *centre = openCentre();
    QVERIFY(centre);
    centre->onBtnReadClicked();
    centre->onBtnClearClicked();
    // A request that should not have been sent needs time to reach the server. Counting straight
    // after the clicks would find zero even if one were on its way.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kReadPath).size(), 0);
    QCOMPARE(m_service.server.requestsTo(kDeletePath).size(), 0);
    // With nothing to clear, the button must not even ask for confirmation.
    QVERIFY(!qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup()));
}

// Shows that the two buttons act on both pages, whichever is open. The project notices are on
// screen, and the unread number pushed before each click belongs to the task dynamics, yet the
// requests looked for are those of the project notices.
void TestMessagePageWidget::markReadAndClearReachEveryPage()
{
    // Notices listed, none of them unread and no unread number: both act.
    QList<Record> rows = records(1, 4);
    for (Record &r : rows)
        r.readFlag = 1;
    m_service.answer(kFindPath, page(rows));
    CMessagePageWidget *centre = openCentre();
    QVERIFY(centre);
    // The spy has to exist before the click that starts the loading, or an early signal would go
    // unseen and the wait would run out.
    QSignalSpy loaded(CMessageDB::instance(), &CMessageDB::signal_getprojectmessage);
    centre->onBtnClicked(CMessagePageWidget::kProjectType);
    QVERIFY(loaded.wait());
    // Page 1 holds the project notices and page 0 the task dynamics. The cast gives null if that
    // order changes, which the next check reports.
    auto *projects = dynamic_cast<CProjectNotifyWidget *>(centre->page(1));
    QVERIFY(projects);
    QTRY_COMPARE(projects->listWidget()->count(), 4);
    QCOMPARE(centre->unreadCount(), 0);

    pushUnread(7, 1);
    centre->onBtnReadClicked();
    QCOMPARE(m_service.requestsTo(kReadPath).size(), 1);

    pushUnread(7, 1);
    centre->onBtnClearClicked();
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    // Emitting the dialog's signal stands for the user's confirmation, without having to find and
    // click its button.
    emit warn->signal_okclicked();
    QCOMPARE(m_service.requestsTo(kDeletePath).size(), 1);
    QCOMPARE(projects->listWidget()->count(), 0);
    QVERIFY(projects->showsEmptyPage());
}

// The two codes are the answers to the project request and to the task request. Each refusal is
// tried once, for reading on the project side and for clearing on the task side; a single 500 is
// enough to turn the expected tip from success into the service's message.
void TestMessagePageWidget::successTipFollowsTheServiceAnswer_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<int>("projectCode");
    QTest::addColumn<int>("taskCode");
    QTest::addColumn<QString>("tip");
    const QString busy = QStringLiteral("服务繁忙，请稍后再试");
    const QString done = QStringLiteral("操作成功！");
    QTest::newRow("read, both accepted") << false << 200 << 200 << done;
    QTest::newRow("read, project notices refused") << false << 500 << 200 << busy;
    QTest::newRow("clear, both accepted") << true << 200 << 200 << done;
    QTest::newRow("clear, task dynamics refused") << true << 200 << 500 << busy;
}

// "操作成功！" only once the service has accepted both pages' requests; a
// refusal shows the service's message instead and the refused page asks
// for its list again (it had emptied or marked it already).
void TestMessagePageWidget::successTipFollowsTheServiceAnswer()
{
    QFETCH(bool, clear);
    QFETCH(int, projectCode);
    QFETCH(int, taskCode);
    QFETCH(QString, tip);
    const QString taskFind = QStringLiteral("/tc/systemMessageService/findScheduleActionMessage");
    const QString projectPath = clear ? kDeletePath : kReadPath;
    const QString taskPath = clear ? QStringLiteral("/tc/systemMessageService/deleteMyScheduleActions")
                                   : QStringLiteral("/tc/systemMessageService/updateReadedMyScheduleActions");
    // The service sends the text of the tip only along with a refusal. In the accepted rows it
    // sends no message, so the success text seen there has to come from the program itself.
    m_service.answer(projectPath, "true", projectCode, projectCode == 200 ? QString() : tip);
    m_service.answer(taskPath, "true", taskCode, taskCode == 200 ? QString() : tip);
    // The lists load without a tip of their own.
    m_service.answer(kFindPath, page(records(1, 2)));
    m_service.answer(taskFind, R"({"count":0,"list":[]})");
    CMessagePageWidget *centre = openCentre();
    QVERIFY(centre);
    // The loading that opening the centre sets off has to be over before the baselines are taken.
    // A list request arriving later would be mistaken for the reload after a refusal.
    QVERIFY(servicetest::settleReplies(m_service));
    // Baselines for the reload check below: if the list had been asked for once by now, a refusal
    // must bring the count to two.
    const int projectFinds = m_service.server.requestsTo(kFindPath).size();
    const int taskFinds = m_service.server.requestsTo(taskFind).size();
    const QPointer<CTipPopWidget> before = CTools::currentTip();

    // Gives the buttons something to act on; with nothing listed and nothing unread they send no
    // request at all.
    pushUnread(7, 1);
    if (clear) {
        centre->onBtnClearClicked();
        auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(warn);
        emit warn->signal_okclicked();
    } else {
        centre->onBtnReadClicked();
    }
    // No event loop has run between the action and this check, so no answer can have been handled
    // yet. A tip found here would have been shown before the service agreed.
    QCOMPARE(tipSince(before), QString());
    QTRY_COMPARE(tipSince(before), tip);
    QCOMPARE(m_service.requestsTo(projectPath).size(), 1);
    QCOMPARE(m_service.requestsTo(taskPath).size(), 1);
    // Only a refused page is expected to load again. For an accepted page the number of list
    // requests is not checked.
    if (projectCode != 200)
        QCOMPARE(m_service.requestsTo(kFindPath, projectFinds + 1).size(), projectFinds + 1);
    if (taskCode != 200)
        QCOMPARE(m_service.requestsTo(taskFind, taskFinds + 1).size(), taskFinds + 1);
}

void TestMessagePageWidget::guideShowsOnceOnFirstUse()
{
    // init marked the guide as seen; removing the manager's file takes that back. It must happen
    // before the centre opens, since the guide is shown on opening.
    QFile::remove(CBubGuidManager::filePath());
    CMessagePageWidget *centre = openCentre();
    QVERIFY(centre);
    QWidget *shade = CWidgetManager::instance()->shadeWidget();
    QTRY_COMPARE(shade->findChildren<CBubWidget *>().size(), 1);
    QVERIFY(shade->findChildren<CBubWidget *>().first()->isVisible());
    // The guide counts as seen once it is on screen, not only when the user has gone through it.
    QVERIFY(!CBubGuidManager::instance()->needsMessageHomeGuide());
    const QList<BubGuidStep> steps = centre->guideSteps();
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps.at(0).side, 1);
    QVERIFY(steps.at(1).text.startsWith(QStringLiteral("当和你有关的项目、公司")));

    // Switching to the other kind while the guide is open must not put a second bubble on the
    // shade.
    centre->onBtnClicked(CMessagePageWidget::kProjectType);
    QCOMPARE(shade->findChildren<CBubWidget *>().size(), 1);
}

void TestMessagePageWidget::projectNoticesInTheCentre()
{
    QList<Record> rows = records(1, 30, 3);
    // Turns the fifth row into a company notice, with its company id in ext1, so that the picture
    // shows both sorts of notice in one list.
    rows[4].kind = 101110001;
    rows[4].category = 5;
    rows[4].ext1 = QStringLiteral("7001");
    m_service.answer(kFindPath, page(rows));
    CMessagePageWidget *centre = openCentre();
    QVERIFY(centre);
    pushUnread(7, 2);
    QSignalSpy loaded(CMessageDB::instance(), &CMessageDB::signal_getprojectmessage);
    centre->onBtnClicked(CMessagePageWidget::kProjectType);
    QVERIFY(loaded.wait());
    auto *projects = dynamic_cast<CProjectNotifyWidget *>(centre->page(1));
    QTRY_COMPARE(projects->listWidget()->count(), 30);
    // Opening the kind clears its number in the message manager but leaves the rows themselves
    // unread: ten of the thirty still count.
    QCOMPARE(centre->unreadCount(), 10);
    settle(centre);

    // The main window with the shade and the centre over it.
    QWidget *shade = CWidgetManager::instance()->shadeWidget();
    // grab() renders a widget with its own children only. The picture of the window does not take
    // in the shade, so the shade is grabbed separately and painted over it at the same origin.
    QImage shot = m_window->grab().toImage();
    QPainter painter(&shot);
    painter.drawPixmap(QPoint(0, 0), shade->grab());
    // The painter has to let go of the image before it is saved, so that all drawing is finished.
    painter.end();
    QVERIFY(shot.save(orvtest::screenshotPath(QStringLiteral("contacts_notification_centre_projects"))));
}

void TestMessagePageWidget::taskDynamicsInTheCentre()
{
    const QStringList people {QStringLiteral("王磊"), QStringLiteral("刘佳怡"), QStringLiteral("周婷婷"),
        QStringLiteral("陈思远"), QStringLiteral("吴静怡")};
    const QStringList texts {QStringLiteral("完成了任务「整理客户回访清单」"),
        QStringLiteral("把任务「新品发布会场地预订」的截止时间改为12月20日"),
        QStringLiteral("在任务组「第四季度市场活动」中新建了任务「撰写活动总结」"),
        QStringLiteral("评论了任务「年度预算初稿」：数字请再核对一遍，尤其是差旅和市场推广两项"),
        QStringLiteral("把你设为任务「华东区渠道拓展方案」的执行人")};
    QVariantList list;
    // Person and id are both picked by id % 5, so they stay in step: rows 7 and 12 both get the
    // third name and belongToResId 1002. Each row is 37 minutes later than the one before, which
    // puts row 20, 740 minutes after the base time, on top of the list.
    for (int id = 1; id <= 20; ++id)
        list << QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("resourceType"), 40030001},
            {QStringLiteral("belongToResId"), 1000 + id % 5},
            {QStringLiteral("personName"), people.at(id % people.size())},
            {QStringLiteral("descript"), texts.at(id % texts.size())},
            {QStringLiteral("createDate"), kBaseTime + qint64(id) * 37 * 60000},
            {QStringLiteral("itemId"), 700 + id}};
    m_service.answer(QStringLiteral("/tc/systemMessageService/findScheduleActionMessage"),
        servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("list"), list}}));
    // The task dynamics are the kind shown first, so opening the centre already loads them. The
    // spy has to be in place before that.
    QSignalSpy loaded(CMessageDB::instance(), &CMessageDB::signal_gettaskdynamicmessage);
    CMessagePageWidget *centre = openCentre();
    QVERIFY(centre);
    QVERIFY(loaded.wait());
    auto *tasks = dynamic_cast<CTaskDynamicWidget *>(centre->page(0));
    QVERIFY(tasks);
    QTRY_COMPARE(tasks->listWidget()->count(), 20);
    // The service sent the ids in rising order, so id 20 in the first row shows that the list puts
    // the newest first.
    QCOMPARE(tasks->listWidget()->item(0)->data(CTaskDynamicWidget::kMessageIdRole).toInt(), 20);
    settle(centre);

    QWidget *shade = CWidgetManager::instance()->shadeWidget();
    QImage shot = m_window->grab().toImage();
    QPainter painter(&shot);
    painter.drawPixmap(QPoint(0, 0), shade->grab());
    painter.end();
    QVERIFY(shot.save(orvtest::screenshotPath(QStringLiteral("contacts_notification_centre_tasks"))));
}

ORV_TEST_CLASS(TestMessagePageWidget);

#include "tst_cmessagepagewidget.moc"
