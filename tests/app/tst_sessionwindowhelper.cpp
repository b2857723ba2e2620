/*
 * Drives the static CSessionWindowHelper with fake chat windows and checks which chat is current,
 * shown, hidden or written to. init() installs two hooks, one that opens a fake through boxFor()
 * and one that finds it by session id; the tests look at the same fakes through m_boxes. Helper,
 * hooks and login callback are static state, so init() and cleanup() both reset the helper and the
 * callback, and cleanup() empties the hooks. Deletions and posted closures need the event loop,
 * which is why their results are awaited with QTRY checks.
 */
#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <support/dvzsdkfixture.h>
#include <support/testregistry.h>

#include <QThread>
#include <QWidget>
#include <QtTest>

#include <map>
#include <memory>
#include <thread>

using dvz_comp::CSessionWindowHelper;
using orvtest::DvzSdkFixture;

namespace {
// A chat window as the bridge sees it: a plain widget that records what it is asked.
class FakeSessionBox : public QWidget, public dvz_comp::ISessionBox
{
public:
    FakeSessionBox(int type, std::string id)
        : m_type(type)
        , m_id(std::move(id))
    {
        // A closed box is deleted later from the event loop; the QPointer in m_boxes then turns
        // null, which is how the tests see that a chat is gone.
        setAttribute(Qt::WA_DeleteOnClose);
    }
    QWidget *GetWidget() override { return this; }
    std::string GetSessionId() const override { return m_id; }
    int GetSessionType() const override { return m_type; }
    void ShowBox(bool show) override
    {
        if (show)
            showNormal();
        else
            hide();
    }
    void SendText(const std::string &text) override { sent.push_back(text); }
    void SetInputText(const std::string &text) override { input = text; }
    void SetPeerName(const std::string &name) override { peer = name; }
    // This and ForwardMsgTo() are here only to complete the interface; no test looks at them.
    void SendCloudFile(const std::string &, const std::string &, int64_t, int64_t, int64_t) override { }
    void SendUploadedFile(const std::string &name, const std::string &) override { uploaded.push_back(name); }
    void ForwardMsgTo(const std::list<std::string> &, const std::list<std::string> &,
        const std::list<std::string> &) override
    {
    }

    std::vector<std::string> sent;
    std::vector<std::string> uploaded;
    std::string input;
    std::string peer;
    // Times the window went from shown to hidden.
    int hides = 0;

protected:
    // Counts hidings that a check of isVisible() would miss, such as a window hidden and shown
    // again within one call.
    void hideEvent(QHideEvent *event) override
    {
        ++hides;
        QWidget::hideEvent(event);
    }

private:
    int m_type;
    std::string m_id;
};
} // namespace

class TestSessionWindowHelper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondChatHidesFirstAndClosedChatIsLeftAlone();
    void theChatBeingShownIsNeverHiddenOnItsWay();
    void openingWithTextSendsIt_data();
    void openingWithTextSendsIt();
    void placesChatWindowAtGivenRectangle();
    void hideForAccountOnlyHidesThatChat_data();
    void hideForAccountOnlyHidesThatChat();
    void pumpRunsClosuresOfOtherThreadsInOrderOnGuiThread();
    void uploadedFileGoesOnlyToAnOpenChat();
    void loginPassesDecimalIdAndRecentSessionsAreDeletedById();
    void hostCallbacksReachTheirStores();

private:
    // Returns the open box for the id or builds one; the type counts only when a box is built.
    FakeSessionBox *boxFor(int type, const std::string &id);
    std::unique_ptr<DvzSdkFixture> m_sdk;
    std::unique_ptr<QWidget> m_host;
    // An entry stays after its box is deleted, so a key that is present does not mean an open
    // chat: test the pointer.
    std::map<std::string, QPointer<FakeSessionBox>> m_boxes;
    // Counts calls of the open hook, not windows built.
    int m_opened = 0;
};

void TestSessionWindowHelper::init()
{
    m_sdk = std::make_unique<DvzSdkFixture>();
    m_host = std::make_unique<QWidget>();
    m_boxes.clear();
    m_opened = 0;
    CSessionWindowHelper::Reset();
    dvz_comp::LoginCallback::Reset();
    auto &hooks = dvz_comp::SessionWindowHooks::Get();
    // Both hooks capture this test object, so they must not outlive the test.
    hooks.openSessionBox = [this](QWidget *, int type, const std::string &id) -> dvz_comp::ISessionBox * {
        ++m_opened;
        return boxFor(type, id);
    };
    // Uses find() because operator[] would add an entry for each id asked about, and the upload
    // test checks that none appears. A closed chat gives null like an unknown one.
    hooks.findSessionBox = [this](const std::string &id) -> dvz_comp::ISessionBox * {
        auto it = m_boxes.find(id);
        return it != m_boxes.end() ? it->second.data() : nullptr;
    };
}

void TestSessionWindowHelper::cleanup()
{
    // The hooks go first, so nothing can reach the boxes through them while these are deleted.
    dvz_comp::SessionWindowHooks::Get() = dvz_comp::SessionWindowHooks();
    CSessionWindowHelper::Reset();
    dvz_comp::LoginCallback::Reset();
    // A box that closed during the test is null here, and deleting null does nothing.
    for (auto &entry : m_boxes)
        delete entry.second.data();
    m_boxes.clear();
    m_host.reset();
    m_sdk.reset();
}

FakeSessionBox *TestSessionWindowHelper::boxFor(int type, const std::string &id)
{
    // A new id gets a null entry, and the reference lets the box built below land in the map
    // itself.
    QPointer<FakeSessionBox> &box = m_boxes[id];
    if (!box)
        box = new FakeSessionBox(type, id); // an open chat is activated, not rebuilt
    return box;
}

void TestSessionWindowHelper::secondChatHidesFirstAndClosedChatIsLeftAlone()
{
    CSessionWindowHelper::ShowSessionWindow(true); // no chat yet: nothing happens
    QVERIFY(!CSessionWindowHelper::CurrentSessionBox());

    CSessionWindowHelper::OpenSessionWindow(m_host.get(), false, "1002", "");
    FakeSessionBox *first = m_boxes["1002"];
    QVERIFY(first->isVisible());
    CSessionWindowHelper::OpenSessionWindow(m_host.get(), true, "9001", "");
    FakeSessionBox *second = m_boxes["9001"];
    QVERIFY(!first->isVisible());
    QVERIFY(second->isVisible());
    // The team flag given to OpenSessionWindow() arrives at the hook as session type 1.
    QCOMPARE(second->GetSessionType(), 1);

    // Showing the first again hides every other chat of the shown set.
    CSessionWindowHelper::OpenSessionWindow(m_host.get(), false, "1002", "");
    // 1002, 9001 and 1002 again make three calls of the hook, though only two boxes were built.
    QCOMPARE(m_opened, 3);
    QVERIFY(first->isVisible());
    QVERIFY(!second->isVisible());

    // The second chat closes: nothing touches it any more.
    second->close();
    // The deletion has to be over before the next call, or a stale pointer kept by the helper
    // would go unnoticed.
    QTRY_VERIFY(m_boxes["9001"].isNull());
    CSessionWindowHelper::ShowSessionWindow(true);
    QVERIFY(first->isVisible());
    // The current chat closes: it is no longer current.
    first->close();
    QTRY_VERIFY(m_boxes["1002"].isNull());
    QVERIFY(!CSessionWindowHelper::CurrentSessionBox());
    // With no current chat both calls have to return without touching a window.
    CSessionWindowHelper::ShowSessionWindow(true);
    CSessionWindowHelper::SetInputText("nobody hears this");
}

// A window hidden and shown again at once may stay unmapped at a real
// desktop: the chat that opens (or opens again) is shown, never hidden first.
void TestSessionWindowHelper::theChatBeingShownIsNeverHiddenOnItsWay()
{
    CSessionWindowHelper::OpenSessionWindow(m_host.get(), false, "1002", "");
    FakeSessionBox *first = m_boxes["1002"];
    QVERIFY(first->isVisible());
    QCOMPARE(first->hides, 0);
    // Its row clicked again, and the chat area asking it back.
    CSessionWindowHelper::OpenSessionWindow(m_host.get(), false, "1002", "");
    // Asking for a chat that is already visible must not hide it either, so the count stays at 0.
    CSessionWindowHelper::ShowSessionWindow(true);
    QVERIFY(first->isVisible());
    QCOMPARE(first->hides, 0);

    // Another chat: the first goes once, the second is only shown.
    CSessionWindowHelper::OpenSessionWindow(m_host.get(), false, "1003", "");
    FakeSessionBox *second = m_boxes["1003"];
    QCOMPARE(first->hides, 1);
    QVERIFY(second->isVisible());
    QCOMPARE(second->hides, 0);
    // Stepping aside hides it; a chat that does not open leaves none shown.
    CSessionWindowHelper::ShowSessionWindow(false);
    QCOMPARE(second->hides, 1);
    // Stepping aside keeps the chat current, so it can be asked back without opening it again.
    CSessionWindowHelper::ShowSessionWindow(true);
    QVERIFY(second->isVisible());
    // An empty id opens no chat, yet the one shown before is still put away and is no longer
    // current.
    CSessionWindowHelper::OpenSessionWindow(m_host.get(), false, "", "");
    QVERIFY(!second->isVisible());
    QVERIFY(!first->isVisible());
    QVERIFY(!CSessionWindowHelper::CurrentSessionBox());
}

void TestSessionWindowHelper::openingWithTextSendsIt_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("sent");
    QTest::newRow("with text") << "1002"
                               << "请看这个文件" << true << 1;
    QTest::newRow("without text") << "1002"
                                  << "" << true << 0;
    // Without a chat the text has no receiver and must be dropped, not kept for the next one.
    QTest::newRow("empty session id") << ""
                                      << "lost?" << false << 0;
}

void TestSessionWindowHelper::openingWithTextSendsIt()
{
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(bool, opened);
    QFETCH(int, sent);
    CSessionWindowHelper::OpenSessionWindow(m_host.get(), false, id.toStdString(), text.toStdString());
    QCOMPARE(CSessionWindowHelper::CurrentSessionBox() != nullptr, opened);
    int total = 0;
    // Adds up all boxes instead of asking for the row's id, so a text that lands in another chat
    // would count too, and the row without a box needs no special case.
    for (auto &entry : m_boxes)
        total += entry.second ? int(entry.second->sent.size()) : 0;
    QCOMPARE(total, sent);
}

void TestSessionWindowHelper::placesChatWindowAtGivenRectangle()
{
    CSessionWindowHelper::SetSessionWindowPos(1, 2, 3, 4); // no chat: nothing happens
    CSessionWindowHelper::OpenSessionWindow(m_host.get(), false, "1002", "");
    CSessionWindowHelper::SetSessionWindowPos(10, 20, 300, 400);
    const QRect rect = m_boxes["1002"]->geometry();
    QCOMPARE(rect.left(), 10);
    QCOMPARE(rect.top(), 20);
    // Left plus width is used because QRect::right() is one less for historical reasons: 10 + 300
    // gives 310, while right() would give 309.
    QCOMPARE(rect.left() + rect.width(), 310);
    QCOMPARE(rect.top() + rect.height(), 420);
}

void TestSessionWindowHelper::hideForAccountOnlyHidesThatChat_data()
{
    QTest::addColumn<bool>("team");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("that person") << false << "1002" << true;
    QTest::newRow("another person") << false << "1003" << false;
    // Here the open chat is the team 1002. A person's account with the same digits must not hide
    // it, so the id alone does not decide.
    QTest::newRow("a team with that id") << true << "1002" << false;
}

void TestSessionWindowHelper::hideForAccountOnlyHidesThatChat()
{
    QFETCH(bool, team);
    QFETCH(QString, account);
    QFETCH(bool, hidden);
    CSessionWindowHelper::OpenSessionWindow(m_host.get(), team, "1002", "");
    CSessionWindowHelper::HideSessionWindowFor(account.toStdString());
    QCOMPARE(m_boxes["1002"]->isVisible(), !hidden);
    // Hiding for an account also ends the chat's being current, unlike ShowSessionWindow(false),
    // after which it can be shown again.
    QCOMPARE(CSessionWindowHelper::CurrentSessionBox() == nullptr, hidden);
}

void TestSessionWindowHelper::pumpRunsClosuresOfOtherThreadsInOrderOnGuiThread()
{
    // The caller learns from false that the closure was not taken.
    QVERIFY(!CSessionWindowHelper::PostToPump([] {})); // before the pump exists
    CSessionWindowHelper::CreateMessagePump();
    QList<int> order;
    bool allOnGui = true;
    auto record = [&](int n) {
        allOnGui = allOnGui && QThread::currentThread() == QCoreApplication::instance()->thread();
        order << n;
    };
    std::thread worker([&] {
        for (int n = 0; n < 50; ++n)
            CSessionWindowHelper::PostToPump([&, n] {
                record(n);
                if (n == 10) // a closure that posts runs before nothing already taken
                    CSessionWindowHelper::PostToPump([&] { record(1000); });
            });
    });
    // Joining holds the GUI thread, so all 50 closures are queued before the first one runs.
    // Closure 10 then posts behind number 49, and 1000 comes last, as entry 51.
    worker.join();
    QTRY_COMPARE(order.size(), 51);
    QVERIFY(allOnGui);
    QList<int> expected;
    for (int n = 0; n < 50; ++n)
        expected << n;
    expected << 1000;
    QCOMPARE(order, expected);
}

void TestSessionWindowHelper::uploadedFileGoesOnlyToAnOpenChat()
{
    CSessionWindowHelper::SendUploadedFile("1002", "a.txt", "{}");
    // Looked up with find(), since m_boxes["1002"] would itself create the entry. An upload must
    // not open a chat.
    QVERIFY(m_boxes.find("1002") == m_boxes.end());
    CSessionWindowHelper::OpenSessionWindow(m_host.get(), false, "1002", "");
    CSessionWindowHelper::SendUploadedFile("1002", "a.txt", "{}");
    // An empty id must not fall back to the current chat, so b.txt is missing from the list below.
    CSessionWindowHelper::SendUploadedFile("", "b.txt", "{}");
    QCOMPARE(m_boxes["1002"]->uploaded, std::vector<std::string>({"a.txt"}));

    int64_t done = 0;
    CSessionWindowHelper::UpdateUploadProgress(5, 10, [&](int64_t d, int64_t) { done = d; });
    QCOMPARE(done, int64_t(0)); // posted to the GUI thread, not called at once
    // Also keeps done alive until the posted call, which writes to it by reference, has run.
    QTRY_COMPARE(done, int64_t(5));
    // An empty callback is accepted and must not be called.
    CSessionWindowHelper::UpdateUploadProgress(5, 10, {});
}

void TestSessionWindowHelper::loginPassesDecimalIdAndRecentSessionsAreDeletedById()
{
    // The id is beyond 32 bits, so a narrowing on the way would change the digits.
    QCOMPARE(CSessionWindowHelper::ImAccountOf(1234567890123LL), std::string("1234567890123"));
    dvz::Test::Seed(DvzSdkFixture::sampleSeed());
    CSessionWindowHelper::LoginIM(CSessionWindowHelper::ImAccountOf(1001), "zhangwei");
    // A second login with the same account must not reach the SDK again: one call is expected
    // below.
    CSessionWindowHelper::LoginIM(CSessionWindowHelper::ImAccountOf(1001), "zhangwei");
    CSessionWindowHelper::DeleteRecentSession(1, 9001);
    // The recorded calls are read only after the SDK has settled, as the deletion is asynchronous.
    QVERIFY(m_sdk->settle());
    const QJsonArray logins = dvz::Test::Calls("dvz_client_login");
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins.first().toObject().value("account").toString(), QStringLiteral("1001"));
    const QJsonObject deleted
        = dvz::Test::Calls("dvz_session_delete_recent_session_async").first().toObject();
    // The number 9001 reaches the SDK as text, while the session type stays a number.
    QCOMPARE(deleted.value("id").toString(), QStringLiteral("9001"));
    QCOMPARE(deleted.value("to_type").toInt(), 1);
}

void TestSessionWindowHelper::hostCallbacksReachTheirStores()
{
    QList<int> links;
    CSessionWindowHelper::SetLinkStateCallback([&](int state) { links << state; });
    dvz_ui::HostCallbacks::NotifyLinkState(200);
    QCOMPARE(links, QList<int>({200}));
    bool shown = false;
    // The lambda sets the flag and returns true in one expression, so both the call and its result
    // are checked.
    CSessionWindowHelper::SetShowContactCardCallback([&](const std::string &) { return shown = true; });
    QVERIFY(dvz_ui::HostCallbacks::Get().showContactCard("1002"));
    QVERIFY(shown);
    // The slots hold references to links and shown and cleanup() does not empty them, so this has
    // to happen before the locals go.
    dvz_ui::HostCallbacks::Get() = dvz_ui::HostCallbacks();
    dvz_ui::HostCallbacks::NotifyLinkState(0); // an empty slot is skipped
}

ORV_TEST_CLASS(TestSessionWindowHelper);
#include "tst_sessionwindowhelper.moc"
