// The notification navigator over the real message manager: one row per
// (category, id) with a rising count, the user's own id as "我的手机", no
// row for an unknown person or a zero id, friend requests with the
// manager's count and all cleared by one category-2 clear, the list and
// panel heights, the blinking and steady tray icons, emptying through a
// clear and through "忽略全部", the navigation of a row click per category,
// and peer texts shown as plain text.
#include "trayfixture.h"

#include <app/mainwindow/csysnaviitem.h>
#include <app/mainwindow/mainwindowfixture.h>
#include <app/tray/csysnaviwidget.h>
#include <core/cconfigdb.h>
#include <core/records/messagerecords.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace traytest;
using servicetest::kUserId;

namespace {

// init makes kPeer known to the user manager; kStranger is never added, so a message from it has
// no name to show and gets no row.
constexpr qint64 kPeer = 3002;
constexpr qint64 kStranger = 3999;

void friendRequest(qint64 from, int unread, const QString &text)
{
    PushMessageRecord push;
    push.type = 1;
    push.accId = from;
    push.unreadNum = unread;
    push.desc = text;
    CMessageManager::instance()->handlePushMessage(push);
}

QListWidget *listOf(CSysNaviWidget &navigator)
{
    return navigator.findChild<QListWidget *>(QStringLiteral("listWidget"));
}

} // namespace

// Messages enter either through CMessageManager, which then tells the navigator, or straight
// through the navigator's onResponse slots. The second way leaves the manager without the message,
// which matters when a test also checks the manager's own counts.
class TestSysNaviWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<NavigateParam>(); }

    void init()
    {
        QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
        QVERIFY(mwtest::ensureConfigRow());
        // The preference lives in a singleton; blinkingFollowsThePreference turns it off and would
        // leave it so if it failed halfway, so each test sets it afresh.
        CConfigDB::instance()->setNewsFlash(true);
        // The manager keeps its messages between tests. It is emptied before the navigator is
        // built, so that row counts and messageCount start from zero.
        CMessageManager::instance()->resetForTesting();
        CUserManager::instance()->addSearchedPerson(kPeer, QStringLiteral("王建国"), QString());
        m_log = std::make_shared<RecordingTrayIcon::Log>();
        // The navigator owns the icon, while the log is shared with the test, so the test can read
        // what was set without a pointer into the navigator.
        m_navigator = std::make_unique<CSysNaviWidget>(std::make_unique<RecordingTrayIcon>(m_log));
    }

    void cleanup() { m_navigator.reset(); }

    void trayIconStartsNormalWithItsTip()
    {
        QCOMPARE(m_log->icons, QStringList {CSysNaviWidget::kNormalIcon});
        QCOMPARE(m_log->toolTip, QStringLiteral("Lumora协作"));
        QVERIFY(m_log->visible);
        QCOMPARE(m_navigator->entryCount(), 0);
        QCOMPARE(m_navigator->windowTitle(), QStringLiteral("消息提醒"));
    }

    void messagesOfOnePersonShareOneRisingRow()
    {
        for (const char *text : {"在吗", "明天的评审改到十点", "收到请回复"})
            personMessage(kPeer, kUserId, text);
        QCOMPARE(m_navigator->entryCount(), 1);
        CSysNaviItem *row = m_navigator->entryWidget(0, kPeer);
        QVERIFY(row);
        // Three messages from one sender share the key (0, 3002), so the count rises 1, 2, 3 while
        // the content is replaced by the latest text.
        QCOMPARE(row->count(), 3);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("titleLabel"))->toolTip(), QStringLiteral("王建国"));
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("contentLabel"))->toolTip(),
            QStringLiteral("收到请回复"));
        QVERIFY(m_navigator->isBlinking());
        QCOMPARE(m_navigator->latestCategory(), 0);
        QCOMPARE(m_navigator->latestId(), kPeer);
    }

    void ownIdIsMyPhoneAndStrangersAddNothing()
    {
        personMessage(kStranger, kUserId, "你好");
        QCOMPARE(m_navigator->entryCount(), 0);
        QVERIFY(!m_navigator->isBlinking());

        // A zero id is refused whether it is the second argument, as here for category 0, or the
        // third, as below for category 10.
        m_navigator->onResponseComingChatMessage(0, 0, 77);
        m_navigator->onResponseComingChatMessage(10, 77, 0);
        QCOMPARE(m_navigator->entryCount(), 0);

        personMessage(kUserId, kUserId, "<b>从手机发来</b>");
        CSysNaviItem *row = m_navigator->entryWidget(0, kUserId);
        QVERIFY(row);
        QCOMPARE(
            row->findChild<QLabel *>(QStringLiteral("titleLabel"))->toolTip(), QStringLiteral("我的手机"));
        // A peer's text is shown as it is, never as markup.
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("contentLabel"))->textFormat(), Qt::PlainText);
        QString name;
        CSysNaviWidget::categoryPixmap(0, kUserId, &name);
        QCOMPARE(name, QStringLiteral(":/style/blue/systray/equipment.png"));
    }

    void friendRequestsShowTheManagersCountAndClearTogether()
    {
        friendRequest(kPeer, 2, QStringLiteral("王建国请求添加你为好友"));
        friendRequest(3003, 1, QStringLiteral("李娜请求添加你为好友"));
        // The own id, the zero id and category 7 add no row, so two of the five calls count. 3003
        // was never given to the user manager and still gets a row: a friend request does not need
        // a known sender, unlike a chat message.
        friendRequest(kUserId, 1, QStringLiteral("自己"));
        m_navigator->onResponseComingRequestMessage(2, 0, 0, QVariant(0)); // the manager's "read" note
        m_navigator->onResponseComingRequestMessage(7, 3004, 0, QVariant());
        QCOMPARE(m_navigator->entryCount(), 2);
        QCOMPARE(m_navigator->entryWidget(2, kPeer)->count(), 2);
        QVERIFY(m_navigator->entryWidget(2, kPeer)
                    ->findChild<QLabel *>(QStringLiteral("titleLabel"))
                    ->isHidden());

        personMessage(kPeer, kUserId, "在吗");
        // A category-2 clear ignores its ids and removes both request rows; the person's row of
        // category 0 stays. For category 0 the ids do count, as
        // clearingTheLastRowRestoresTheIconAndClosesThePanel shows with 999.
        m_navigator->onResponseClearMessage(2, {123456}); // whatever keys it carries
        QCOMPARE(m_navigator->entryCount(), 1);
        QVERIFY(m_navigator->entryWidget(0, kPeer));
        QCOMPARE(m_navigator->latestCategory(), 0);
    }

    void heightsFollowTheRowCount_data()
    {
        QTest::addColumn<int>("sources");
        QTest::addColumn<int>("listHeight");
        // Rows are 60 px high and the list stops growing at five: 1 gives 60, 5 give 300, and 6
        // stay at 300 and scroll.
        QTest::newRow("one") << 1 << 60;
        QTest::newRow("five") << 5 << 300;
        QTest::newRow("six scroll") << 6 << 300;
    }

    void heightsFollowTheRowCount()
    {
        QFETCH(int, sources);
        QFETCH(int, listHeight);
        for (int i = 1; i <= sources; ++i)
            m_navigator->onResponseComingChatMessage(10, 5000 + i, 9000 + i);
        QCOMPARE(m_navigator->entryCount(), sources);
        QCOMPARE(listOf(*m_navigator)->height(), listHeight);
        // The panel adds a fixed 51 px to the list, so it measures 111 for one row and 351 for
        // both five and six.
        QCOMPARE(m_navigator->height(), listHeight + 51);
    }

    void blinkingFollowsThePreference()
    {
        // The navigator already exists here, so the setting must be read when a message arrives,
        // both now and after it is switched back on below.
        CConfigDB::instance()->setNewsFlash(false);
        personMessage(kPeer, kUserId, "在吗");
        QVERIFY(!m_navigator->isBlinking());
        QCOMPARE(m_log->icons.last(), CSysNaviWidget::kSteadyIcon);

        CConfigDB::instance()->setNewsFlash(true);
        m_navigator->onResponseComingChatMessage(12, 88, 6001);
        QVERIFY(m_navigator->isBlinking());
        // Dropping the earlier names leaves just the two ticks called below: the first shows the
        // picture of the newest source, category 12, the second the blank phase. No event loop
        // runs in between that could let the blink timer add a tick.
        m_log->icons.clear();
        m_navigator->onSysIconTime();
        m_navigator->onSysIconTime();
        QCOMPARE(
            m_log->icons, (QStringList {QStringLiteral(":/style/blue/systray/Team news.png"), QString()}));
    }

    void clearingTheLastRowRestoresTheIconAndClosesThePanel()
    {
        personMessage(kPeer, kUserId, "在吗");
        m_navigator->show();
        // Only a listed id removes a row, so 999 changes nothing. The slot is called directly,
        // which is why the manager still counts its one message at the end.
        m_navigator->onResponseClearMessage(0, {999});
        QCOMPARE(m_navigator->entryCount(), 1);
        m_navigator->onResponseClearMessage(0, {kPeer});
        QCOMPARE(m_navigator->entryCount(), 0);
        QVERIFY(!m_navigator->isVisible());
        QVERIFY(!m_navigator->isBlinking());
        QCOMPARE(m_log->icons.last(), CSysNaviWidget::kNormalIcon);
        QCOMPARE(m_navigator->latestCategory(), -1);

        m_navigator->onResponseComingChatMessage(10, 5001, 9001);
        m_navigator->show();
        m_navigator->findChild<QPushButton *>(QStringLiteral("ingoreButton"))->click();
        QCOMPARE(m_navigator->entryCount(), 0);
        QVERIFY(!m_navigator->isVisible());
        QCOMPARE(m_log->icons.last(), CSysNaviWidget::kNormalIcon);
        // The manager's entries are not touched.
        QCOMPARE(CMessageManager::instance()->messageCount(0), 1);
    }

    void rowClickNavigatesToItsSource_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("navId");
        QTest::addColumn<int>("subId");
        QTest::addColumn<qint64>("objectId");
        QTest::addColumn<int>("idSlot"); // where the row's id goes in the payload, -1 none
        QTest::newRow("person") << 0 << 12 << 0 << kPeer << -1;
        QTest::newRow("assistant") << 6 << 12 << 0 << qint64(1) << -1;
        QTest::newRow("friend request") << 2 << 2 << 2 << kPeer << -1;
        // The message carries 88001 as its session and 9001 as teamTaskId. The click must deliver
        // 9001, in payload slot 4, while objectId stays 0.
        QTest::newRow("project: the resolved id") << 1 << 0 << 1 << qint64(0) << 4;
        QTest::newRow("group") << 10 << 12 << 10 << qint64(9001) << -1;
        QTest::newRow("company") << 12 << 12 << 12 << qint64(9001) << -1;
    }

    void rowClickNavigatesToItsSource()
    {
        QFETCH(int, category);
        QFETCH(int, navId);
        QFETCH(int, subId);
        QFETCH(qint64, objectId);
        QFETCH(int, idSlot);
        switch (category) {
        case 0:
            personMessage(kPeer, kUserId, "在吗");
            break;
        case 6:
            m_navigator->onResponseComingChatMessage(6, 1, 1);
            break;
        case 2:
            friendRequest(kPeer, 1, QStringLiteral("请求添加好友"));
            break;
        case 1: {
            HostChatMessage message;
            message.sessionType = 1;
            message.senderId = "3002";
            message.sessionId = "88001";
            message.content = "王建国: 进度更新";
            message.teamCategory = 1;
            message.teamTaskId = 9001;
            CMessageManager::instance()->onNewMessage(message);
            break;
        }
        // Group and company pass 88001 and 9001 as different ids, so the expected objectId of 9001
        // proves that the third argument is the one navigated to.
        default:
            m_navigator->onResponseComingChatMessage(category, 88001, 9001);
            break;
        }
        QCOMPARE(m_navigator->entryCount(), 1);
        QSignalSpy shown(m_navigator.get(), &CSysNaviWidget::signal_showWindow);
        QSignalSpy navigated(m_navigator.get(), &CSysNaviWidget::signal_navigate);
        m_navigator->openLatestEntry();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(navigated.count(), 1);
        const auto param = navigated.first().first().value<NavigateParam>();
        QCOMPARE(param.navId, navId);
        QCOMPARE(param.subId, subId);
        QCOMPARE(param.objectId, objectId);
        QCOMPARE(param.payload[0], qint64(1));
        if (idSlot >= 0)
            QCOMPARE(param.payload[idSlot], qint64(9001));
        // The row stays until the manager reports it read.
        QCOMPARE(m_navigator->entryCount(), 1);
    }

    void aProjectRowShowsWhetherItIsASubProject_data()
    {
        QTest::addColumn<qint64>("parent"); // -1: a project nobody has details of
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("title");
        QTest::newRow("a sub-project")
            << qint64(9001) << QStringLiteral("Subproject message.png") << QStringLiteral("接口联调");
        QTest::newRow("a project") << qint64(0) << QStringLiteral("Parent project message.png")
                                   << QStringLiteral("接口联调");
        QTest::newRow("unknown") << qint64(-1) << QStringLiteral("Parent project message.png")
                                 << QStringLiteral("未知项目");
    }
    void aProjectRowShowsWhetherItIsASubProject()
    {
        QFETCH(qint64, parent);
        QFETCH(QString, picture);
        QFETCH(QString, title);
        // Each data row needs a project id of its own, because the project manager is a singleton
        // and details fetched for one row would still be there for the next. The sum gives 9002 +
        // 9001 = 18003 for the sub-project and 9002 for the project; 9777 is never requested,
        // which leads to the unknown title and the parent picture.
        const qint64 project = parent < 0 ? 9777 : 9002 + parent;
        if (parent >= 0) {
            m_service.answer(QStringLiteral("/tc/taskService/findTaskBOById"),
                servicetest::ServiceFixture::json(QVariantMap {{QStringLiteral("summaryBean"),
                    QVariantMap {{QStringLiteral("id"), project},
                        {QStringLiteral("title"), QStringLiteral("接口联调")},
                        {QStringLiteral("parentId"), parent}, {QStringLiteral("tcategory"), 0}}}}));
            QSignalSpy detail(
                CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
            CProjectManager::instance()->GetProjectDetail(project);
            QVERIFY(detail.wait());
        }
        // The row stands alone, without a navigator, and is filled only now that the project
        // details have arrived, since setConversation picks the picture and title from them.
        CSysNaviItem row;
        row.setConversation(1, project, 1);
        auto *icon = row.findChild<QLabel *>(QStringLiteral("iconLabel"));
        QVERIFY(icon);
        // The picture is recognised by its file name in the label's style sheet; a failure prints
        // the whole sheet.
        QVERIFY2(icon->styleSheet().contains(picture), qPrintable(icon->styleSheet()));
        auto *name = row.findChild<QLabel *>(QStringLiteral("titleLabel"));
        QVERIFY(name);
        QCOMPARE(name->text(), title);
    }

    void latestEntryOfAnEmptyPanelDoesNothing()
    {
        // With no row latestCategory is -1, so there is nothing to open and even the show-window
        // signal must stay out.
        QSignalSpy shown(m_navigator.get(), &CSysNaviWidget::signal_showWindow);
        m_navigator->openLatestEntry();
        QCOMPARE(shown.count(), 0);
    }

    void screenshot()
    {
        // Two messages from one person share a row, so with the own phone, the group, the company
        // and the friend request the panel shows five rows, the most it can without scrolling.
        personMessage(kPeer, kUserId, "明天上午十点的需求评审改到三楼会议室");
        personMessage(kPeer, kUserId, "记得带上原型");
        personMessage(kUserId, kUserId, "[文件] 季度汇报.pptx");
        m_navigator->onResponseComingChatMessage(10, 5001, 9001);
        m_navigator->onResponseComingChatMessage(12, 5002, 9002);
        friendRequest(3003, 1, QStringLiteral("李娜请求添加你为好友"));
        m_navigator->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_navigator.get()));
        QVERIFY(orvtest::saveWindowShot(m_navigator.get(), QStringLiteral("tray_navigator")));
    }

private:
    servicetest::ServiceFixture m_service;
    std::shared_ptr<RecordingTrayIcon::Log> m_log;
    std::unique_ptr<CSysNaviWidget> m_navigator;
};

ORV_TEST_CLASS(TestSysNaviWidget);

#include "tst_csysnaviwidget.moc"
