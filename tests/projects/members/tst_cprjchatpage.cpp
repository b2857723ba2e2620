// The chat tab against a recording double of the chat side: a window opens
// only for a cached project with a chat team, it stands over the tab 1 px in
// and 5 px smaller (also after a resize and a main-window move), switching
// tabs hides it and coming back shows it without reopening, a closed floating
// panel brings it back only while the tab shows, and a destroyed tab leaves
// no frame behind.
#include "membersfixture.h"

#include <projects/members/cprjchatpage.h>

#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainpages/imovewidget.h>
#include <support/testregistry.h>
#include <widgets/cflowwindowmanager.h>

#include <QPointer>
#include <QVBoxLayout>

using namespace memberstest;
using dvz_comp::CSessionWindowHelper;
using dvz_comp::ISessionBox;
using dvz_comp::SessionWindowHooks;

namespace {

// Records what the bridge asks of the chat side; its window is a plain
// top-level widget.
class RecordingBox : public ISessionBox
{
public:
    explicit RecordingBox(const std::string &id)
        : m_id(id)
    {
        window.setWindowFlags(Qt::FramelessWindowHint);
    }
    QWidget *GetWidget() override { return &window; }
    std::string GetSessionId() const override { return m_id; }
    int GetSessionType() const override { return 1; }
    void ShowBox(bool show) override { window.setVisible(show); }
    void SendText(const std::string &) override { }
    void SetInputText(const std::string &) override { }
    void SetPeerName(const std::string &) override { }
    void SendCloudFile(const std::string &, const std::string &, int64_t, int64_t, int64_t) override { }
    void SendUploadedFile(const std::string &, const std::string &) override { }
    void ForwardMsgTo(const std::list<std::string> &, const std::list<std::string> &,
        const std::list<std::string> &) override
    {
    }
    QWidget window;

private:
    std::string m_id;
};

struct Recorder
{
    Recorder()
    {
        SessionWindowHooks::Get().openSessionBox = [this](QWidget *parent, int type, const std::string &id) {
            opened.append({parent, type, id});
            auto &box = boxes[id];
            if (!box)
                box = std::make_unique<RecordingBox>(id);
            return box.get();
        };
    }
    ~Recorder()
    {
        SessionWindowHooks::Get().openSessionBox = nullptr;
        CSessionWindowHelper::Reset();
    }
    struct Open
    {
        QWidget *parent;
        int type;
        std::string id;
    };
    QList<Open> opened;
    std::map<std::string, std::unique_ptr<RecordingBox>> boxes;
};

// A main-window stand-in: the tab sits 40 px down and 215 px in, beside a
// second page that stands for another tab.
struct Host
{
    Host()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(215, 40, 0, 0);
        tab = new CPrjChatPage;
        layout->addWidget(tab);
        window.resize(900, 640);
        window.move(100, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    CPrjChatPage *tab = nullptr;
};

QRect expectedRect(const CPrjChatPage *tab)
{
    const QPoint origin = tab->mapToGlobal(QPoint(0, 0));
    return QRect(origin.x() + 1, origin.y() + 1, tab->width() - 5, tab->height() - 5);
}

} // namespace

class TestPrjChatPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnlyForACachedProjectWithATeam_data();
    void opensOnlyForACachedProjectWithATeam();
    void windowStandsOverTheTabAndFollowsIt();
    void switchingTabsHidesAndShowsWithoutReopening();
    void destroyedTabLeavesNoFrame();

private:
    servicetest::ServiceFixture m_service;
    std::unique_ptr<Recorder> m_recorder;
};

void TestPrjChatPage::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    m_recorder = std::make_unique<Recorder>();
}

void TestPrjChatPage::cleanup()
{
    m_recorder.reset();
    g_currentMoveWidget.clear();
}

void TestPrjChatPage::opensOnlyForACachedProjectWithATeam_data()
{
    QTest::addColumn<bool>("cached");
    QTest::addColumn<QString>("team");
    QTest::addColumn<bool>("opens");

    QTest::newRow("cached with a team") << true << "88001" << true;
    QTest::newRow("cached without a team") << true << "" << false;
    QTest::newRow("not cached") << false << "88001" << false;
}

void TestPrjChatPage::opensOnlyForACachedProjectWithATeam()
{
    QFETCH(bool, cached);
    QFETCH(QString, team);
    QFETCH(bool, opens);
    if (cached)
        QVERIFY(cacheProject(m_service, projectMap(7001, servicetest::kUserId, {}, {}, team)));
    Host host;
    host.tab->setProjectId(7001);
    QCOMPARE(m_recorder->opened.size(), opens ? 1 : 0);
    QCOMPARE(host.tab->hasChat(), opens);
    QCOMPARE(g_currentMoveWidget.get(), opens ? static_cast<IMoveWidget *>(host.tab) : nullptr);
    if (opens) {
        QCOMPARE(m_recorder->opened.first().parent, host.tab);
        QCOMPARE(m_recorder->opened.first().type, 1);
        QCOMPARE(m_recorder->opened.first().id, team.toStdString());
        QVERIFY(m_recorder->boxes.at(team.toStdString())->window.isVisible());
    }
}

void TestPrjChatPage::windowStandsOverTheTabAndFollowsIt()
{
    QVERIFY(cacheProject(m_service, projectMap(7001, servicetest::kUserId, {}, {}, "88001")));
    Host host;
    host.tab->setProjectId(7001);
    QWidget &chat = m_recorder->boxes.at("88001")->window;
    QCOMPARE(chat.geometry(), expectedRect(host.tab));
    QCOMPARE(chat.geometry().size(), host.tab->size() - QSize(5, 5));

    host.window.resize(1100, 760);
    QTRY_COMPARE(chat.geometry(), expectedRect(host.tab));

    // The main window moves and asks the current frame to place the chat.
    host.window.move(300, 200);
    g_currentMoveWidget.get()->moveSessionWindow();
    QCOMPARE(chat.geometry(), expectedRect(host.tab));
}

void TestPrjChatPage::switchingTabsHidesAndShowsWithoutReopening()
{
    QVERIFY(cacheProject(m_service, projectMap(7001, servicetest::kUserId, {}, {}, "88001")));
    Host host;
    host.tab->setProjectId(7001);
    QWidget &chat = m_recorder->boxes.at("88001")->window;
    host.tab->setTabActive(false);
    QVERIFY(!chat.isVisible());
    // A floating panel closes over another tab: the chat stays hidden.
    host.tab->hide();
    emit CFlowWindowManager::instance()->signal_closeflowwindow();
    QVERIFY(!chat.isVisible());
    host.tab->show();
    host.tab->setTabActive(true);
    QVERIFY(chat.isVisible());
    QCOMPARE(m_recorder->opened.size(), 1);
    QTRY_COMPARE(chat.geometry(), expectedRect(host.tab));
    // Covered by a panel that closes while the tab shows: the chat comes back.
    CSessionWindowHelper::ShowSessionWindow(false);
    emit CFlowWindowManager::instance()->signal_closeflowwindow();
    QVERIFY(chat.isVisible());
}

void TestPrjChatPage::destroyedTabLeavesNoFrame()
{
    QVERIFY(cacheProject(m_service, projectMap(7001, servicetest::kUserId, {}, {}, "88001")));
    auto host = std::make_unique<Host>();
    host->tab->setProjectId(7001);
    QCOMPARE(g_currentMoveWidget.get(), static_cast<IMoveWidget *>(host->tab));
    QWidget &chat = m_recorder->boxes.at("88001")->window;
    host.reset();
    QCOMPARE(g_currentMoveWidget.get(), nullptr);
    QVERIFY(!chat.isVisible());
    QCOMPARE(CSessionWindowHelper::CurrentSessionBox(), nullptr);
}

ORV_TEST_CLASS(TestPrjChatPage, "gui");

#include "tst_cprjchatpage.moc"
