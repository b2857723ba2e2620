// The company page against the real managers and the loopback service:
// which of its two pages shows, which company the workbench gets from a
// navigation request, and which request a pushed company change sends.
#include "companyfixture.h"

#include <company/workspace/cteamhomepage.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <data/cdatasyncmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/currentcompany.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctipmessage.h>

#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using namespace companytest;

namespace {

// Feeds the company page navigation requests and emitted change signals, then checks which page is
// current (0 is the list, 1 the workbench), which company is set, and which paths the service
// received. A request carries the deferred flag in payload slot 0, the work type in slot 1 and a
// chat team key in slot 5. A deferred request takes effect when the delay timer fires, so tests
// look at the state both before and after that. Tests that count requests first let earlier ones
// arrive or clear the record, as traffic from opening the page would blur the result.
NavigateParam companyRequest(
    qint64 id, qint64 deferred = 0, int index = 0, qint64 imTeamId = 0, int subId = -1)
{
    NavigateParam request;
    request.navId = NavigateParam::kCompany;
    request.subId = subId;
    request.objectId = id;
    request.payload[0] = deferred;
    request.payload[1] = index;
    request.payload[5] = imTeamId;
    return request;
}

} // namespace

class TestTeamPageWidget : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(start(m_service));
        m_page.reset(new CTeamPageWidget);
        m_page->resize(1000, 640);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QVERIFY(loadCompanies());
        // The page's own request for the list and the one above.
        QTRY_COMPARE(m_service.server.requestsTo(kListPath).size(), 2);
    }
    void cleanup() { m_page.reset(); }

    void aClickOnTheNavigationItemAlwaysShowsTheList()
    {
        // Starts on the workbench, so that index 0 after the click proves a switch and not just
        // the starting state.
        m_page->showTeam(kOwned);
        QCOMPARE(m_page->currentIndex(), 1);
        QCOMPARE(currentCompanyId(), kOwned);
        NavigateParam click = companyRequest(0);
        m_page->navigate(click);
        QCOMPARE(m_page->currentIndex(), 0);
        // Nothing deferred may be left running, or it could take the user back to the workbench
        // after the click.
        QVERIFY(!m_page->delayTimer()->isActive());
    }

    void ofTwoDeferredRequestsOnlyTheLastReachesTheWorkbench()
    {
        QSignalSpy fired(m_page->delayTimer(), &QTimer::timeout);
        // The two requests differ in company and in work type (4 and 3), so a mix of the two would
        // be noticed as well.
        NavigateParam first = companyRequest(kOwned, 1, 4);
        NavigateParam second = companyRequest(kMember, 1, 3);
        m_page->navigate(first);
        m_page->navigate(second);
        QVERIFY(m_page->delayTimer()->isActive());
        // Still 0 although two requests are in: a deferred request does not touch the current
        // company until the timer fires.
        QCOMPARE(CTeamPageWidget::currentTeamId, Q_INT64_C(0));
        QVERIFY(fired.wait());
        // One timeout for two requests: the second takes the place of the first, so kOwned is
        // never opened on the way to kMember.
        QCOMPARE(fired.count(), 1);
        QCOMPARE(CTeamPageWidget::currentTeamId, kMember);
        QCOMPARE(CTeamWorkTablePage::workTeamId, kMember);
        CTeamWorkTablePage *bench = m_page->workPage()->workTablePage();
        QCOMPARE(bench->workTypeList()->selectedType(), 3);
        // The position in the stack is looked up through stackIndexOfWorkType(), so the test does
        // not assume that it equals the work type.
        QCOMPARE(bench->pageStack()->currentIndex(), CTeamWorkTablePage::stackIndexOfWorkType(3));
    }

    void anUnknownCompanyIsRefused_data()
    {
        QTest::addColumn<qint64>("deferred");
        QTest::newRow("open at once") << Q_INT64_C(0);
        QTest::newRow("deferred") << Q_INT64_C(1);
    }
    void anUnknownCompanyIsRefused()
    {
        QFETCH(qint64, deferred);
        QSignalSpy cleared(CMessageManager::instance(), &CMessageManager::signal_clearmessage);
        // No loaded company has the id 999. The 77 is the chat team key, which must come back in
        // the clearing signal below.
        NavigateParam request = companyRequest(999, deferred, 1, 77);
        m_page->navigate(request);
        // The deferred variant is refused within navigate() as well, so it does not start the
        // timer and fail later.
        QVERIFY(!m_page->delayTimer()->isActive());
        QCOMPARE(m_page->currentIndex(), 0);
        QCOMPARE(CTeamPageWidget::currentTeamId, Q_INT64_C(0));
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(cleared.at(0).at(0).toInt(), 12);
        // The message is cleared by the chat team key from slot 5, so the list holds 77 and not
        // the company id 999.
        QCOMPARE(cleared.at(0).at(1).value<QList<qint64>>(), QList<qint64>({77}));
        QVERIFY(CTools::currentTipMessage());
        QCOMPARE(CTools::currentTipMessage()->text(), QStringLiteral("该公司已被删除或者您已经不在该公司！"));
    }

    void aChatTeamKeyIsLookedUpOnceTheListArrives_data()
    {
        QTest::addColumn<qint64>("imTeamId");
        QTest::addColumn<qint64>("opened");
        QTest::addColumn<int>("refusals");
        // Key 1503 leads to kMember and is opened without a refusal; 4242 matches no company, so
        // it opens nothing and is refused once.
        QTest::newRow("known key") << Q_INT64_C(1503) << kMember << 0;
        QTest::newRow("unknown key") << Q_INT64_C(4242) << Q_INT64_C(0) << 1;
    }
    void aChatTeamKeyIsLookedUpOnceTheListArrives()
    {
        QFETCH(qint64, imTeamId);
        QFETCH(qint64, opened);
        QFETCH(int, refusals);
        QSignalSpy cleared(CMessageManager::instance(), &CMessageManager::signal_clearmessage);
        QSignalSpy fired(m_page->delayTimer(), &QTimer::timeout);
        // Taken as a baseline, since init() has already caused list requests; the navigation must
        // add exactly one.
        const int listsBefore = m_service.server.requestsTo(kListPath).size();
        // The company id is 0, so the page has only the key in slot 5 to find the company by, and
        // needs a fresh list for that.
        NavigateParam request = companyRequest(0, 1, 2, imTeamId, 12);
        m_page->navigate(request);
        QCOMPARE(CTeamPageWidget::currentTeamId, Q_INT64_C(0));
        QTRY_COMPARE(m_service.server.requestsTo(kListPath).size(), listsBefore + 1);
        if (opened != 0) {
            // A key that is found still goes through the delay timer, because the request was
            // deferred; the company is set only after it fires.
            QVERIFY(fired.wait());
            QCOMPARE(CTeamPageWidget::currentTeamId, opened);
        } else {
            // The refusal depends on the list reply, so it is polled here, unlike an unknown
            // company id, which is refused inside navigate().
            QTRY_COMPARE(cleared.count(), refusals);
            QVERIFY(!m_page->delayTimer()->isActive());
            QCOMPARE(m_page->currentIndex(), 0);
        }
        // A second list reply replays nothing.
        QVERIFY(loadCompanies());
        // Delivers calls that the second reply may have queued; a replayed key would raise the
        // refusal count above the expected value.
        QCoreApplication::processEvents();
        QCOMPARE(cleared.count(), refusals);
    }

    void removingTheShownCompanyReturnsToTheList_data()
    {
        QTest::addColumn<qint64>("removed");
        QTest::addColumn<int>("index");
        QTest::newRow("the shown company") << kOwned << 0;
        QTest::newRow("another company") << kMember << 1;
    }
    void removingTheShownCompanyReturnsToTheList()
    {
        QFETCH(qint64, removed);
        QFETCH(int, index);
        m_page->showTeam(kOwned);
        CTeamManager::instance()->removeTeam(removed);
        // Read with no waiting, so the page must react before removeTeam() returns. Removing
        // kOwned gives index 0, while removing kMember leaves the workbench at 1.
        QCOMPARE(m_page->currentIndex(), index);
    }

    void pushedCompanyChangesAskForWhatChanged_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("behType");
        QTest::addColumn<qint64>("resId");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<qint64>("owner");
        QTest::addColumn<QStringList>("paths");
        const QStringList detail {kDetailPath, kApprovalsPath};
        const QStringList departments {kDepartmentsPath};
        const QString me = QStringLiteral("1001");
        const QString other = QStringLiteral("1003");
        // The workbench shows 503, where the user is a plain member (its
        // record brings no further requests).
        QTest::newRow("company changed") << 5 << 101100103 << kMember << other << Q_INT64_C(0) << detail;
        // Compared with the next row, only the actor differs: the user's own change about 1001
        // still asks for the detail and the approvals, while the same change by 1003 asks for
        // nothing.
        QTest::newRow("company changed, my own change about me")
            << 5 << 101100103 << kMember << me << Q_INT64_C(1001) << detail;
        QTest::newRow("company changed about me by another")
            << 5 << 101100103 << kMember << other << Q_INT64_C(1001) << QStringList();
        // Same code and actor as the first row, but for kOwned while the workbench shows kMember,
        // so nothing is asked.
        QTest::newRow("company changed, not on the workbench")
            << 5 << 101100103 << kOwned << other << Q_INT64_C(0) << QStringList();
        QTest::newRow("departments by another")
            << 5 << 101101100 << kMember << other << Q_INT64_C(0) << departments;
        // Here the user's own change is skipped, whereas the same code from 1003 in the row above
        // loads the departments.
        QTest::newRow("departments by me")
            << 5 << 101101100 << kMember << me << Q_INT64_C(0) << QStringList();
        QTest::newRow("members by another")
            << 5 << 101101101 << kMember << other << Q_INT64_C(0) << departments;
        QTest::newRow("members about me")
            << 5 << 101101102 << kMember << other << Q_INT64_C(1001) << QStringList();
        // This code asks for the detail alone, without the approvals, and does so even when the
        // user is the actor.
        QTest::newRow("any company renamed")
            << 5 << 101109001 << kMember << me << Q_INT64_C(0) << QStringList {kDetailPath};
        // The same code as the row above with category 1 instead of 5: the category decides before
        // the code does.
        QTest::newRow("a project, not a company")
            << 1 << 101109001 << kMember << other << Q_INT64_C(0) << QStringList();
        QTest::newRow("unknown code") << 5 << 101100999 << kMember << other << Q_INT64_C(0) << QStringList();
    }
    void pushedCompanyChangesAskForWhatChanged()
    {
        QFETCH(int, category);
        QFETCH(int, behType);
        QFETCH(qint64, resId);
        QFETCH(QString, actor);
        QFETCH(qint64, owner);
        QFETCH(QStringList, paths);
        // Connected before showTeam(), so that the detail reply of the opening cannot slip by
        // unseen.
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        m_page->showTeam(kMember);
        QVERIFY(detail.wait());
        // Requests travel on several connections: wait until those of the
        // opening (and the page's own first ones) have all arrived.
        QTRY_VERIFY(m_service.server.requestsTo(kDepartmentsPath).size() == 1
            && m_service.server.requestsTo(kApprovalsPath).size() == 2);
        // From here on, the record holds only what the emitted change causes.
        m_service.server.clearRequests();

        BehSummaryBean bean;
        bean.tCategory = category;
        bean.behType = behType;
        bean.resId = resId;
        // The actor is passed as text and the owner below as a number, so "1001" and 1001 mean the
        // same user.
        bean.ext1 = actor;
        bean.belongToResId = owner;
        emit CDataSyncManager::instance()->signal_syncProject(bean);
        // Rows that expect no request would match an empty record at once, so the traffic gets
        // time to settle before the comparison.
        QVERIFY(servicetest::settleReplies(m_service));
        auto asked = [this] {
            QStringList sent;
            for (const QString &path : servicetest::sentPaths(m_service)) {
                // Other paths are ignored, but repeats are kept, so asking twice for the same
                // thing fails the comparison.
                if (path == kDetailPath || path == kApprovalsPath || path == kDepartmentsPath)
                    sent << path;
            }
            sent.sort();
            return sent;
        };
        // Both sides are sorted because requests on several connections may arrive in either
        // order.
        paths.sort();
        QTRY_COMPARE(asked(), paths);
    }

    void pushedTaskChangesOfTheShownCompanyReload_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<qint64>("itemId");
        QTest::addColumn<int>("behType");
        QTest::addColumn<QString>("path");
        const QString groups = QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource");
        const QString task = QStringLiteral("/tc/schedule/itemService/findBo");
        const QString group = QStringLiteral("/tc/schedule/summaryService/findBo");
        // The company id travels in the bean's taskId, not in resId as for company changes. An
        // itemId of 88 means a task, and the rows about groups use 0.
        QTest::newRow("task added") << kMember << Q_INT64_C(88) << 10002001 << groups;
        QTest::newRow("task edited") << kMember << Q_INT64_C(88) << 10002003 << task;
        QTest::newRow("task commented") << kMember << Q_INT64_C(88) << 10002011 << task;
        // An empty path stands for no reload at all: the code belongs to a task of the shown
        // company, yet nothing may be asked.
        QTest::newRow("task code without reload") << kMember << Q_INT64_C(88) << 10002007 << QString();
        QTest::newRow("group added") << kMember << Q_INT64_C(0) << 20001002 << groups;
        QTest::newRow("group renamed") << kMember << Q_INT64_C(0) << 20001004 << group;
        // Repeats the code of the first row for kOwned; only the company differs, and that alone
        // must stop the reload.
        QTest::newRow("another company") << kOwned << Q_INT64_C(88) << 10002001 << QString();
    }
    void pushedTaskChangesOfTheShownCompanyReload()
    {
        QFETCH(qint64, company);
        QFETCH(qint64, itemId);
        QFETCH(int, behType);
        QFETCH(QString, path);
        // Sets the current company directly instead of opening it with showTeam(), as the filter
        // on pushed tasks is what is tested here.
        CTeamPageWidget::setCurrentTeam(kMember);
        m_service.server.clearRequests();
        BehSummaryBean bean;
        bean.tCategory = 5;
        bean.taskId = company;
        bean.itemId = itemId;
        bean.summaryId = 66;
        bean.behType = behType;
        emit CDataSyncManager::instance()->signal_syncTask(bean);
        QVERIFY(servicetest::settleReplies(m_service));
        const QStringList reloads {QStringLiteral("/tc/schedule/summaryService/findAllBoListByResource"),
            QStringLiteral("/tc/schedule/itemService/findBo"),
            QStringLiteral("/tc/schedule/summaryService/findBo")};
        // Keeps arrival order and repeats, so the single expected path also proves that the change
        // was not answered by two reloads.
        auto asked = [&] {
            QStringList sent;
            for (const QString &sentPath : servicetest::sentPaths(m_service)) {
                if (reloads.contains(sentPath))
                    sent << sentPath;
            }
            return sent;
        };
        QTRY_COMPARE(asked(), path.isEmpty() ? QStringList() : QStringList {path});
    }

private:
    // Members are destroyed in reverse order, so the page would go before the service it sends its
    // requests to.
    servicetest::ServiceFixture m_service;
    std::unique_ptr<CTeamPageWidget> m_page;
};

ORV_TEST_CLASS(TestTeamPageWidget, "net");
#include "tst_cteampagewidget.moc"
