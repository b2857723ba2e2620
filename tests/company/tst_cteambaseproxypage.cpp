// The workbench's proxy pages build their real page through the page table,
// once, only when shown, and hand the company over before activating it.
#include <company/teampages/cteampagefactory.h>
#include <company/workspace/cteambaseproxypage.h>
#include <company/workspace/cteamemptypage.h>
#include <company/workspace/cteamproxypages.h>
#include <support/testregistry.h>

#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Puts a recording page in the page table under one work type before each test and takes it out
// afterwards, so the proxies build a page whose calls can be read back. The proxy creates that
// page itself, so the record lives in static members that the tests read without holding the page.
// These statics outlive every page, which is why init() clears them before anything else. The
// tests then compare the build count and the exact order of the recorded calls.
constexpr int kTestWorkType = 90;

// A page that records what its host tells it.
class RecordingPage : public QWidget, public ITeamPage
{
public:
    explicit RecordingPage(QWidget *parent)
        : QWidget(parent)
    {
        ++built;
        // The hook runs after the count is raised and before the constructor returns, so a second
        // build started from inside it would show up as built == 2.
        if (onConstruct)
            onConstruct();
    }
    // Writes down the company held at this moment: "activate 7" can only appear if setTeamId(7)
    // came first.
    void activate() override { calls << QStringLiteral("activate %1").arg(teamId); }
    void selectTab(int index) override { calls << QStringLiteral("tab %1").arg(index); }
    void setTeamId(qint64 id) override
    {
        teamId = id;
        calls << QStringLiteral("team %1").arg(id);
    }

    static int built;
    static QStringList calls;
    static std::function<void()> onConstruct;
};

int RecordingPage::built = 0;
QStringList RecordingPage::calls;
std::function<void()> RecordingPage::onConstruct;

} // namespace

class TestTeamBaseProxyPage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RecordingPage::built = 0;
        RecordingPage::calls.clear();
        RecordingPage::onConstruct = nullptr;
        // A failed check here makes QtTest skip the test function, so no test runs without its
        // page registered.
        QVERIFY(CTeamPageFactory::registerPage<RecordingPage>(CTeamPageFactory::workTypeKey(kTestWorkType)));
    }
    // Frees the key again, because registerPage() refuses a taken one and the next init() would
    // fail.
    void cleanup() { CTeamPageFactory::unregisterPage(CTeamPageFactory::workTypeKey(kTestWorkType)); }

    void hiddenProxyOnlyRemembersTheCompany()
    {
        CTeamBaseProxyPage proxy(kTestWorkType, QStringLiteral("proxyPage"));
        proxy.setTeamId(7);
        proxy.selectTab(1);
        QCOMPARE(RecordingPage::built, 0);
        // The company waits in pendingTeamId() while teamId stays 0, as no page has received it
        // yet.
        QCOMPARE(proxy.pendingTeamId(), Q_INT64_C(7));
        QCOMPARE(proxy.teamId, Q_INT64_C(0));
    }

    void activateBuildsOnceAndHandsOverTheCompanyFirst()
    {
        CTeamBaseProxyPage proxy(kTestWorkType, QStringLiteral("proxyPage"));
        proxy.setTeamId(7);
        proxy.activate();
        proxy.activate();
        QCOMPARE(RecordingPage::built, 1);
        // The second activate() reaches the page again but does not repeat "team 7", since the
        // company has not changed.
        QCOMPARE(RecordingPage::calls,
            QStringList(
                {QStringLiteral("team 7"), QStringLiteral("activate 7"), QStringLiteral("activate 7")}));
        QCOMPARE(proxy.realWidget()->objectName(), QStringLiteral("proxyPage"));
        QCOMPARE(proxy.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(), 1);
    }

    void visibleProxyPassesANewCompanyOnOnce()
    {
        CTeamBaseProxyPage proxy(kTestWorkType, QStringLiteral("proxyPage"));
        // Visibility is what makes setTeamId() build the page at once; the hidden proxy above only
        // stores the value.
        proxy.show();
        proxy.setTeamId(7);
        proxy.setTeamId(7);
        proxy.setTeamId(8);
        QCOMPARE(RecordingPage::calls, QStringList({QStringLiteral("team 7"), QStringLiteral("team 8")}));
        proxy.selectTab(2);
        QCOMPARE(RecordingPage::calls.last(), QStringLiteral("tab 2"));
    }

    void activationFromInsideThePagesConstructionBuildsOnePage()
    {
        CTeamBaseProxyPage proxy(kTestWorkType, QStringLiteral("proxyPage"));
        proxy.setTeamId(7);
        // A queued call delivered while the page is built re-enters the proxy.
        RecordingPage::onConstruct = [&proxy] { proxy.activate(); };
        proxy.activate();
        QCOMPARE(RecordingPage::built, 1);
        // The nested activate() leaves no entry of its own: the outer call alone hands over 7 and
        // activates, so there is one "activate 7", not two.
        QCOMPARE(RecordingPage::calls, QStringList({QStringLiteral("team 7"), QStringLiteral("activate 7")}));
    }

    void aWorkTypeWithoutItsPageShowsTheEmptyState()
    {
        // The approvals a member decides have no page in the client yet.
        CTeamWspdProxyPage proxy;
        proxy.setTeamId(7);
        proxy.activate();
        // The cast gives null for any other page class, so the check below also proves which page
        // was built.
        auto *empty = qobject_cast<CTeamEmptyPage *>(proxy.realWidget());
        QVERIFY(empty);
        QCOMPARE(empty->objectName(), QStringLiteral("proxyPage"));
        QCOMPARE(empty->teamId, Q_INT64_C(7));
        bool shown = false;
        for (QLabel *label : empty->findChildren<QLabel *>())
            shown = shown || label->text() == QStringLiteral("暂无数据噢");
        QVERIFY(shown);
    }

    void aTakenKeyIsRefused()
    {
        // init() already holds this key, so a second registration must return false even for the
        // same class.
        QVERIFY(!CTeamPageFactory::registerPage<RecordingPage>(CTeamPageFactory::workTypeKey(kTestWorkType)));
        QVERIFY(
            !CTeamPageFactory::registerPage(QString(), [](QWidget *parent) { return new QWidget(parent); }));
    }
};

ORV_TEST_CLASS(TestTeamBaseProxyPage);
#include "tst_cteambaseproxypage.moc"
