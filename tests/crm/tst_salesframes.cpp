// The three sales frames of the workbench against the real managers on the
// loopback service: the pending badge, who sees which tab, the search text
// and the one-time settings guide.
#include "salesfixture.h"

#include <app/guide/cbubguidmanager.h>
#include <crm/sales/cteamgpglpage.h>
#include <crm/sales/cteamkhglpage.h>
#include <crm/sales/cteamkhtjpage.h>
#include <crm/sales/lists/csalespages.h>
#include <crm/sales/lists/cxsgltablewidget.h>
#include <data/business/cxsglmanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/inputs/csearchlineedit.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace salestest;

// Drives the three sales pages through their public calls and compares what they show with what
// the loopback service was asked. Each test starts from the customers that init() sets up, loads a
// company with loadCompany() and only then hands the same id to a page with setTeamId();
// activate() follows where the lists or the role's tabs are under test. Results that depend on a
// reply are awaited with a signal spy, QTRY_COMPARE or settleReplies(), because replies arrive
// through the event loop.
class TestSalesFrames : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The groups differ in size so that a count alone tells which list a tab loaded: 40 for
        // the pool, 12 for the second tab of CTeamKHGLPage and 3 for the pending list.
        QVERIFY(start(m_service, customers(40, 0, 1) + customers(12, 1, 100) + customers(3, 3, 200)));
        // The guide's state outlives a test in this file. plainMemberLosesThePoolAndTheSettings()
        // sets it to false before settingsGuideShowsOnceEver() runs, and the latter needs it
        // unset.
        QFile::remove(CBubGuidManager::filePath());
    }

    void pendingBadgeShowsTheCachedCount_data()
    {
        // 9 and 10 cover the change of width, 99 and 100 the two sides of the cap. For 0 the text
        // stays empty and is not compared, since the badge is hidden then.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one digit") << 9 << QStringLiteral("9");
        QTest::newRow("two digits") << 10 << QStringLiteral("10");
        QTest::newRow("largest shown") << 99 << QStringLiteral("99");
        QTest::newRow("capped") << 100 << QStringLiteral("99+");
    }
    void pendingBadgeShowsTheCachedCount()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        // The record names the company in taskId, the same id that the page and the request below
        // use.
        m_service.answer(kApprovalPath,
            servicetest::ServiceFixture::json(
                QVariantList {QVariantMap {{"taskId", kOwned}, {"count", count}}}));
        QVERIFY(loadCompany(kOwned));
        CTeamGPGLPage page;
        page.resize(1000, 700);
        page.show();
        page.setTeamId(kOwned);
        // The spy must exist before the request. wait() looks for an emission after its own call,
        // which holds here because the reply needs the event loop that wait() runs.
        QSignalSpy counts(CXsglManager::instance(), &CXsglManager::signal_getxsgldspcountlist);
        CXsglManager::instance()->requestListApprovalRecord(kOwned);
        QVERIFY(counts.wait());
        // isVisible() also depends on the parents being shown, so without page.show() above the
        // badge would count as hidden for every row.
        QCOMPARE(page.badge()->isVisible(), count != 0);
        if (count != 0)
            QCOMPARE(page.badge()->text(), text);
    }

    void pendingCountReloadsThePendingListOnlyWhileShown()
    {
        QVERIFY(loadCompany(kOwned));
        CTeamGPGLPage page;
        page.resize(1000, 700);
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        auto *pending = static_cast<CSalesCustomerPage *>(page.tabPage(1));
        // The activation's own questions are all answered before counting.
        QVERIFY(servicetest::settleReplies(m_service));
        // Baseline for the negative check: with tab 0 in front, a new pending count must leave
        // this number unchanged.
        const int before = m_service.requestsTo(kListCustomerPath).size();

        QSignalSpy counts(CXsglManager::instance(), &CXsglManager::signal_getxsgldspcountlist);
        CXsglManager::instance()->requestListApprovalRecord(kOwned);
        QVERIFY(counts.wait());
        // Settling again gives a wrongly started list request time to reach the service, otherwise
        // the comparison below could pass too early.
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.requestsTo(kListCustomerPath).size(), before);

        page.selectTab(1);
        QTRY_COMPARE(pending->table()->rowCount(), 3);
        // Taken after the 3 rows are in, so the request made by selecting the tab is already part
        // of the number and cannot pass for the reload.
        const int shown = m_service.requestsTo(kListCustomerPath).size();
        CXsglManager::instance()->requestListApprovalRecord(kOwned);
        QVERIFY(counts.wait());
        // Asking for shown + 1 requests gives the reload time to arrive; the count signal alone
        // only proves that the first reply came.
        QVERIFY(m_service.requestsTo(kListCustomerPath, shown + 1).size() > shown);
        // State 3 is the pending group of init(), so the reload asked for the pending list and not
        // for the pool.
        QCOMPARE(servicetest::headerText(m_service.server.lastRequestTo(kListCustomerPath), "state"),
            QStringLiteral("3"));
    }

    void plainMemberLosesThePoolAndTheSettings_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<bool>("administrator");
        QTest::newRow("owner") << kOwned << true;
        QTest::newRow("administrator") << kAdministered << true;
        QTest::newRow("member") << kMember << false;
    }
    void plainMemberLosesThePoolAndTheSettings()
    {
        QFETCH(qint64, company);
        QFETCH(bool, administrator);
        // Keeps the settings guide from opening over the page in the owner and administrator rows.
        CBubGuidManager::instance()->setTeamXsszGuide(false);
        QVERIFY(loadCompany(company));
        CTeamKHGLPage customers;
        customers.resize(1000, 700);
        customers.show();
        customers.setTeamId(company);
        customers.activate();
        QCOMPARE(customers.settingsButton()->isVisible(), administrator);
        QCOMPARE(customers.tabButton(0)->isVisible(), administrator);
        // A member has no tab 0 on this page, so the page must move on to tab 1 instead of staying
        // on a hidden tab.
        QCOMPARE(customers.currentTab(), administrator ? 0 : 1);
        QVERIFY(customers.tabButton(customers.currentTab())->isChecked());

        CTeamGPGLPage pool;
        pool.resize(1000, 700);
        pool.show();
        pool.setTeamId(company);
        // This page makes no difference by role: both tabs stay visible for a plain member too.
        QVERIFY(pool.tabButton(0)->isVisible());
        QVERIFY(pool.tabButton(1)->isVisible());

        CTeamKHTJPage statistics;
        statistics.resize(1000, 700);
        statistics.show();
        statistics.setTeamId(company);
        statistics.activate();
        // For a member the whole tab bar goes, not just one button, yet the current tab must still
        // be 1. The button's text is compared as well, to tie the index to the right statistics.
        QCOMPARE(statistics.tabBar()->isVisible(), administrator);
        QCOMPARE(statistics.currentTab(), administrator ? 0 : 1);
        QCOMPARE(statistics.tabButton(statistics.currentTab())->text(),
            administrator ? QStringLiteral("渠道资源统计") : QStringLiteral("工作统计"));
    }

    void settingsGuideShowsOnceEver()
    {
        QVERIFY(CBubGuidManager::instance()->needsTeamXsszGuide());
        QVERIFY(loadCompany(kOwned));
        {
            // The inner scope destroys the first page before the second is built, so the second
            // can learn of the guide only from the stored state.
            CTeamKHGLPage page;
            page.resize(1000, 700);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            page.setTeamId(kOwned);
            QVERIFY(page.guide());
            page.activate();
            // By the time activate() returns the guide counts as seen, although it is still open
            // and nobody has closed it.
            QVERIFY(!CBubGuidManager::instance()->needsTeamXsszGuide());
            delete page.guide();
        }
        CTeamKHGLPage again;
        again.resize(1000, 700);
        again.show();
        again.setTeamId(kOwned);
        QVERIFY(!again.guide());
    }

    void sameCompanyAgainAndATabSwitchTreatTheSearchRight()
    {
        CBubGuidManager::instance()->setTeamXsszGuide(false);
        QVERIFY(loadCompany(kOwned));
        CTeamKHGLPage page;
        page.resize(1000, 700);
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        auto *pool = static_cast<CSalesCustomerPage *>(page.tabPage(0));
        // One page of rows is loaded while totalCount() reports the whole pool, 40. Searches are
        // therefore judged by the total, not by the rows.
        QTRY_COMPARE(pool->table()->rowCount(), CXsglTableWidget::kPageSize);
        QCOMPARE(pool->table()->totalCount(), 40);

        page.searchBox()->setText(QStringLiteral("有限公司3"));
        // setText() only fills the box. The search starts with this signal, emitted here by hand
        // with the box's own text.
        emit page.searchBox()->signal_search(page.searchBox()->text());
        QTRY_COMPARE(pool->table()->totalCount(), 11);
        QCOMPARE(servicetest::headerText(m_service.server.lastRequestTo(kListCustomerPath), "searchStr"),
            QStringLiteral("有限公司3"));

        // The same company keeps the search; clicking the shown tab reloads with it.
        page.setTeamId(kOwned);
        QCOMPARE(g_khglSearchText, QStringLiteral("有限公司3"));
        page.onBtttonClicked(0);
        QTRY_COMPARE(pool->table()->totalCount(), 11);
        QCOMPARE(page.searchBox()->text(), QStringLiteral("有限公司3"));

        // Another tab starts unfiltered.
        page.onBtttonClicked(1);
        // Checked without waiting: the switch clears the shared text and the box at once, before
        // the new tab's reply.
        QVERIFY(g_khglSearchText.isEmpty());
        QVERIFY(page.searchBox()->text().isEmpty());
        auto *open = static_cast<CSalesCustomerPage *>(page.tabPage(1));
        QTRY_COMPARE(open->table()->totalCount(), 12);
        // An unfiltered request leaves the key out altogether instead of sending it empty.
        QVERIFY(!servicetest::requestKeys(m_service.server.lastRequestTo(kListCustomerPath))
                     .contains(QStringLiteral("searchStr")));
    }

    void framesShowTheirCompanyWithData()
    {
        CBubGuidManager::instance()->setTeamXsszGuide(false);
        QVERIFY(loadCompany(kOwned));
        CTeamKHGLPage customers;
        customers.resize(1100, 700);
        customers.show();
        customers.setTeamId(kOwned);
        customers.activate();
        // 30 is the page size; the remaining 10 of the 40 pool customers are not loaded yet.
        QTRY_COMPARE(static_cast<CSalesCustomerPage *>(customers.tabPage(0))->table()->rowCount(), 30);
        QCOMPARE(customers.nameLabel()->text(), QStringLiteral("星河智造科技有限公司"));
        QVERIFY(orvtest::saveWindowShot(&customers, QStringLiteral("crm_khgl_pool")));
        customers.onBtttonClicked(1);
        QTRY_COMPARE(static_cast<CSalesCustomerPage *>(customers.tabPage(1))->table()->rowCount(), 12);
        // The pager's counts are laid out at the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(orvtest::saveWindowShot(&customers, QStringLiteral("crm_khgl_open")));
    }

private:
    servicetest::ServiceFixture m_service;
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included below; without
// it the meta object would be missing at link time.
ORV_TEST_CLASS(TestSalesFrames, "net");
#include "tst_salesframes.moc"
