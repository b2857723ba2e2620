// What another person's change does to her open client: the real local
// service in this process, her client's main window over it (林雨桐
// logged in), the messaging stand-in in this process with the kit's own
// handlers, and the service's pushes for her put into the stand-in as the
// system messages they are. Another person (陈思远) changes things through
// the service; her pages update as a push tells them: her open tasks reload,
// the notice dot shows and the notification centre lists the notice, her
// task board shows the new status, her open project closes once finished.
#include "pushchecks.h"

#include <app/home/chomepagewidget.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/host_callbacks.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <contacts/cmessagepagewidget.h>
#include <contacts/mainwindowfixture.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>
#include <im/module/service/im_services.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/globalmanager.h>
#include <support/dvzsdkfixture.h>
#include <support/live/liveservice.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kLin = QStringLiteral("13800000002");
const QString kChen = QStringLiteral("13800000001");
constexpr qint64 kWarehouse = 4960001; // 陈思远's project, she is a member
constexpr qint64 kWarehouseGroup = 4960101;
constexpr qint64 kShowroom = 4000041; // 陈思远's project, she is a plain member
constexpr qint64 kLearning = 4000021; // 陈思远's own project, without her
constexpr int kWaitMs = 30000;

} // namespace

// One kind of page update: the page she has open, the other person's change,
// and what her page then shows (polled).
struct PushedPage
{
    std::function<bool()> open;
    std::function<bool()> change;
    std::function<bool()> shows;
};
Q_DECLARE_METATYPE(PushedPage)

class TestPushedPages : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    std::unique_ptr<orvtest::DvzSdkFixture> m_sdk;
    std::unique_ptr<CMainWindow> m_main;
    QString m_chen;
    // Pushes the stand-in would not take.
    int m_refused = 0;
    // What a case made and opened.
    qint64 m_task = 0;
    CHomePageWidget *m_home = nullptr;
    CMessagePageWidget *m_centre = nullptr;
    CTaskDragWidget *m_board = nullptr;
    CXmTreeWidget *m_tree = nullptr;
    CWdqzItemWidget *m_groups = nullptr;
    qint64 m_made = 0; // the record a change made (its "id")

    // 陈思远's request to the service, as his own client sends it.
    bool asChen(const QString &path, QVariantMap headers, const QByteArray &body = QByteArray())
    {
        headers.insert(QStringLiteral("proxyUserToken"), m_chen);
        const devtest::HttpResult result = m_live.fixture().post(path, headers, body);
        const QVariantMap data = result.envelope.value(QStringLiteral("data")).toMap();
        if (const qint64 task
            = data.value(QStringLiteral("itemBean")).toMap().value(QStringLiteral("id")).toLongLong())
            m_task = task;
        m_made = data.value(QStringLiteral("id")).toLongLong();
        return result.envelope.value(QStringLiteral("code")).toInt() == 200;
    }

    bool giveLinATask(const QString &title)
    {
        const QByteArray body
            = QJsonDocument(QJsonObject {{"title", title}, {"resourceType", "10010001"},
                                {"resourceId", QString::number(kWarehouseGroup)}, {"manager", "1000002"},
                                {"participant", QJsonArray {"1000002"}}})
                  .toJson(QJsonDocument::Compact);
        return asChen(QStringLiteral("/tc/schedule/itemService/add"), {}, body);
    }

    // The centre's list once the dot told of the notice: the dot first,
    // since opening the centre on the notice's page clears it.
    bool centreShows(int type, const QString &text)
    {
        if (!m_centre) {
            if (!pushchecks::noticeDotShown(m_main.get()))
                return false;
            m_centre = pushchecks::openNoticeCentre(m_main.get(), type);
        }
        return m_centre && pushchecks::centreLists(m_centre, type, QStringLiteral("陈思远"), text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        QVERIFY(m_live.loginAs(kLin));
        m_chen = m_live.fixture().login(kChen);
        QVERIFY(!m_chen.isEmpty());

        // The messaging side in this process with the kit's own handlers, as
        // the program starts it; no calls of the seeded people.
        m_sdk = std::make_unique<orvtest::DvzSdkFixture>();
        dvz::Test::SetDelay("vchat_call_in", -1);
        if (!ui::GlobalManager::IsStarted())
            ui::GlobalManager::Startup();
        dvz_comp::InstallImServices();
        dvz_comp::StartImSdk();
        // What the service pushes to her reaches her client as the system
        // message it is; the others' are not hers to receive.
        m_live.service().setPushSink([this](const QString &account, const QJsonObject &sysmsg) {
            if (account == QString::number(CUserManager::instance()->currentUserId()))
                m_refused += dvz::Test::Inject("sysmsg", sysmsg) ? 0 : 1;
        });

        // Her main window; the tutorial seen, the messaging login left out.
        m_main = mainwindowtest::shownMainWindow();
        QVERIFY(m_main);
        QVERIFY(m_live.settle());
    }

    void cleanupTestCase()
    {
        pushchecks::closeNoticeCentre();
        mainwindowtest::closeWindows();
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_live.service().setPushSink(nullptr);
        dvz_comp::WindowsManager::GetInstance()->DestroyWindows();
        dvz_comp::ImSdkHooks::Get() = dvz_comp::ImSdkHooks();
        dvz_comp::SessionWindowHooks::Get() = dvz_comp::SessionWindowHooks();
        dvz_ui::HostCallbacks::Get() = dvz_ui::HostCallbacks();
        m_sdk.reset();
        m_live.stop();
    }

    void init()
    {
        m_task = 0;
        m_home = nullptr;
        m_centre = nullptr;
        m_board = nullptr;
        m_tree = nullptr;
        m_groups = nullptr;
        m_made = 0;
        // No unread notice from an earlier case: the dot starts hidden.
        CMessageManager::instance()->clearMessage(11, 0);
        CMessageManager::instance()->clearMessage(3, 0);
        m_main->update();
        QTRY_VERIFY(!pushchecks::noticeDotShown(m_main.get()));
    }

    void cleanup() { pushchecks::closeNoticeCentre(); }

    void pagesFollowAnotherPersonsChange_data()
    {
        QTest::addColumn<PushedPage>("page");
        QTest::newRow("her open tasks list a task given to her")
            << PushedPage {[this] { return (m_home = pushchecks::openOpenTasks(m_main.get())) != nullptr; },
                   [this] { return giveLinATask(QStringLiteral("清点一号库货架")); },
                   [this] { return pushchecks::listsTask(m_home, m_task); }};
        QTest::newRow("the notice centre lists the task given to her") << PushedPage {[] { return true; },
            [this] { return giveLinATask(QStringLiteral("复核二号库台账")); },
            [this] {
                return centreShows(
                    CMessagePageWidget::kTaskType, QStringLiteral("给你新建了任务「复核二号库台账」"));
            }};
        QTest::newRow("her open notice centre lists a task given to her meanwhile") << PushedPage {
            [this] {
                return (m_centre = pushchecks::openNoticeCentre(m_main.get(), CMessagePageWidget::kTaskType))
                    != nullptr;
            },
            [this] { return giveLinATask(QStringLiteral("盘点三号库叉车")); },
            [this] {
                return centreShows(
                    CMessagePageWidget::kTaskType, QStringLiteral("给你新建了任务「盘点三号库叉车」"));
            }};
        QTest::newRow("the notice centre lists her joining a project") << PushedPage {[] { return true; },
            [this] {
                return asChen(QStringLiteral("/tc/taskMemberService/updateTaskMember"),
                    {{QStringLiteral("taskId"), QStringLiteral("4970011")}}, R"({"add":["1000002"]})");
            },
            [this] {
                return centreShows(
                    CMessagePageWidget::kProjectType, QStringLiteral("把你加入了项目「B区货架安装」"));
            }};
        QTest::newRow("her project tree lists a project she was added to") << PushedPage {
            [this] {
                return (m_tree = pushchecks::openProjectTree(m_main.get()))
                    && !pushchecks::treeLists(m_tree, kLearning);
            },
            [this] {
                return asChen(QStringLiteral("/tc/taskMemberService/updateTaskMember"),
                    {{QStringLiteral("taskId"), QString::number(kLearning)}}, R"({"add":["1000002"]})");
            },
            [this] { return pushchecks::treeLists(m_tree, kLearning); }};
        QTest::newRow("her groups list a discussion group made with her") << PushedPage {
            [this] { return (m_groups = pushchecks::openGroups(m_main.get())) != nullptr; },
            [this] {
                return asChen(QStringLiteral("/tc/taskService/addTaskByTemplate"), {},
                    R"({"summaryBean":{"title":"仓储夜班群","tcategory":4,"participant":["1000002"]}})");
            },
            [this] { return m_made != 0 && pushchecks::groupListed(m_groups, m_made); }};
        QTest::newRow("her board shows her task finished by another") << PushedPage {
            [this] { return (m_board = pushchecks::openBoard(m_main.get(), kWarehouse)) != nullptr; },
            [this] {
                return giveLinATask(QStringLiteral("拆除旧货架"))
                    && asChen(QStringLiteral("/tc/schedule/itemService/updateItemStatus"),
                        {{QStringLiteral("id"), QString::number(m_task)},
                            {QStringLiteral("status"), QStringLiteral("1")}});
            },
            [this] { return pushchecks::boardShowsTask(m_board, kWarehouseGroup, m_task, true); }};
        QTest::newRow("her open project closes once its manager finished it")
            << PushedPage {[this] { return pushchecks::openProject(m_main.get(), kShowroom) != nullptr; },
                   [this] {
                       return asChen(QStringLiteral("/tc/taskService/updateTaskTState"),
                           {{QStringLiteral("taskId"), QString::number(kShowroom)},
                               {QStringLiteral("tstate"), QStringLiteral("3")}});
                   },
                   [this] { return !pushchecks::projectShown(m_main.get(), kShowroom); }};
    }

    void pagesFollowAnotherPersonsChange()
    {
        QFETCH(PushedPage, page);
        QVERIFY(page.open());
        QVERIFY(m_live.settle());
        QVERIFY(page.change());
        QTRY_VERIFY_WITH_TIMEOUT(page.shows(), kWaitMs);
        QCOMPARE(m_refused, 0);
        // The centre is a window of its own over the main window.
        QWidget *shown = CMessagePageWidget::openInstance();
        QVERIFY(orvtest::saveWindowShot(shown ? shown : m_main.get(),
            QStringLiteral("e2e_pushed_%1")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'))));
    }
};

ORV_TEST_CLASS(TestPushedPages);

#include "tst_pushedpages.moc"
