// The bookkeeping tab with the real CExpenseManager on the loopback service:
// what an activation asks for and for whom, reloads that send nothing when
// the filters did not change, the kind filter hiding the category filter,
// the date limits, totals of another project, the approver gate of
// "申请报销" (the approvers of the shown project's own company), and the
// start date taken from the oldest entry.
#include "financeworld.h"

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/bookkeeping/czmtablewidget.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/claims/csqbxwidget.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/filters/cfilterwidget.h>
#include <widgets/filters/cfliterselectwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace financetest;

namespace {

// A fixed day in place of the real one. The end date, the upper date limits and the entries' dates
// are all chosen against it.
const QDate kToday(2026, 12, 17);

// Picks a row of a filter's drop-down as the user does.
void pick(CFilterWidget *filter, qint64 id)
{
    // The choice is made through the drop-down's own signal, so the filter reacts as it does to a
    // user's choice. The id is that of a row: 1 to 3 for the kinds used here, 11 for the category
    // added in init().
    filter->selectWidget()->Show();
    emit filter->selectWidget()->signal_currentselectedchanged(id, true);
}

} // namespace

// Each test builds its own page on a fresh world, and most count the list requests to tell a
// reload that was sent from one that was held back.
class TestProjectJzPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void activationAsksForTotalsEntriesAndApprovers();
    void activationByANonAdministratorAsksNothing();
    void unforcedReloadWithUnchangedFiltersSendsNothing();
    void contractKindHidesAndResetsTheCategoryFilter();
    void dateLimits();
    void startDateFollowsTheOldestEntry();
    void totalsOfAnotherProjectAreIgnored();
    void approverGate();
    void aNewProjectReadsItsOwnCompanysApprovers();
    void screenshot();

private:
    // Shows the tab for a project and activates it; waits for the list.
    bool activate(CProjectJzPage &page, qint64 project = kProject);
    // Flushes first, so that requests still on their way are counted too. If that fails the result
    // is -1, which no expected count can equal, so the comparison fails instead of passing by
    // chance.
    int listRequests()
    {
        return servicetest::flushRequests(m_service) ? m_service.server.requestsTo(kListPath).size() : -1;
    }

    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
};

void TestProjectJzPage::init()
{
    // Set before any page is built, as a page takes its end date and limits from this day.
    financeclock::setTodayForTesting([] { return kToday; });
    m_world = FinanceWorld();
    m_world.addProject(kProject, kCompany, {});
    m_world.addProject(kOtherProject, kOtherCompany, {});
    // One entry for each of the three totals: 100.25, 300 and 5000. Their dates differ, so the
    // table's order is unambiguous and the entry of 2 October is the oldest.
    m_world.addEntry(1, QDate(2026, 10, 2), 100.25);
    m_world.addEntry(2, QDate(2026, 11, 12), 300, QStringLiteral("T00004"));
    m_world.addEntry(3, QDate(2026, 12, 1), 5000, QStringLiteral("T00005"));
    m_world.addCategory(11, QStringLiteral("交通"));
    QVERIFY(m_world.start(m_service));
    QVERIFY(m_world.cacheProject(kProject));
    QVERIFY(m_world.cacheProject(kOtherProject));
}

void TestProjectJzPage::cleanup()
{
    // The replaced clock outlives this class, so it is taken away again for the tests that follow.
    financeclock::setTodayForTesting(nullptr);
}

// Returns false when no list arrives within five seconds, so it suits only tests in which a list
// is expected. The spy exists before the project is set, and no answer can slip by.
bool TestProjectJzPage::activate(CProjectJzPage &page, qint64 project)
{
    page.resize(1200, 760);
    page.show();
    QSignalSpy list(CExpenseManager::instance(), &CExpenseManager::signal_getxmzmlist);
    page.setProjectId(project);
    page.setTabActive(true);
    return list.wait(5000);
}

void TestProjectJzPage::activationAsksForTotalsEntriesAndApprovers()
{
    CProjectJzPage page;
    QVERIFY(activate(page));
    const auto approvers = m_service.requestsTo(kApproversPath);
    // Approvers are asked for with the company's id, although the key is taskId and the page shows
    // a project.
    QCOMPARE(servicetest::headerText(approvers.first(), "taskId").toLongLong(), kCompany);
    QCOMPARE(servicetest::headerText(approvers.first(), "trialType"), QStringLiteral("1"));
    const auto lists = m_service.requestsTo(kListPath);
    // With an empty start date the key is left out altogether instead of being sent blank. The end
    // is always given, here as the fixed today.
    QVERIFY(!servicetest::requestKeys(lists.first()).contains(QStringLiteral("startDate")));
    QCOMPARE(servicetest::headerText(lists.first(), "endDate"), QStringLiteral("2026-12-17"));
    // activate() waits for the list alone. The totals come with an answer of their own, hence the
    // retry.
    QTRY_COMPARE(page.totalLabel(1)->text(), QStringLiteral("¥ 100.25"));
    QCOMPARE(page.totalLabel(2)->text(), QStringLiteral("¥ 300.00"));
    QCOMPARE(page.totalLabel(3)->text(), QStringLiteral("¥ 5000.00"));
    // Newest first: 1 December, 12 November, 2 October.
    QTRY_COMPARE(page.table()->rowOrder(), (QList<qint64> {3, 2, 1}));

    // A second activation forces the list again.
    page.setTabActive(false);
    page.setTabActive(true);
    QCOMPARE(m_service.requestsTo(kListPath, 2).size(), 2);
}

void TestProjectJzPage::activationByANonAdministratorAsksNothing()
{
    m_world.state().admins = {};
    // init() cached the project with its administrators, so it has to be cached again once they
    // are removed.
    QVERIFY(m_world.cacheProject(kProject));
    CProjectJzPage page;
    page.show();
    page.setProjectId(kProject);
    page.setTabActive(true);
    // Nothing is expected to be sent, so there is no answer to wait for; the traffic must settle
    // before the missing paths prove anything.
    QVERIFY(servicetest::settleReplies(m_service));
    const QStringList paths = servicetest::sentPaths(m_service);
    QVERIFY(!paths.contains(kListPath));
    QVERIFY(!paths.contains(kOutlinePath));
    QVERIFY(!paths.contains(kApproversPath));
    QCOMPARE(page.totalLabel(1)->text(), QStringLiteral("¥ 0.00"));
}

void TestProjectJzPage::unforcedReloadWithUnchangedFiltersSendsNothing()
{
    CProjectJzPage page;
    QVERIFY(activate(page));
    QCOMPARE(listRequests(), 1);
    // By now the list's answer may have filled in the start date from the oldest entry. That does
    // not count as a changed filter, and neither click sends anything.
    page.button(QStringLiteral("ckButton"))->click();
    page.button(QStringLiteral("ckButton"))->click();
    QCOMPARE(listRequests(), 1);

    // Dates alone wait for "查看", which then sends once.
    page.startDateEdit()->setDate(QDate(2026, 11, 1));
    QCOMPARE(listRequests(), 1);
    // The first click sends the new dates, the second finds them already sent: the count goes from
    // 1 to 2, not to 3.
    page.button(QStringLiteral("ckButton"))->click();
    page.button(QStringLiteral("ckButton"))->click();
    QCOMPARE(listRequests(), 2);
    QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kListPath).last(), "startDate"),
        QStringLiteral("2026-11-01"));

    // A filter change reloads at once; the same choice again does not.
    pick(page.kindFilter(), 1);
    // The count so far: one for the activation, one for the dates, one for the kind.
    QCOMPARE(listRequests(), 3);
    QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kListPath).last(), "recordType"),
        QStringLiteral("T00003"));
    pick(page.kindFilter(), 1);
    QCOMPARE(listRequests(), 3);

    // Forced: a submitted claim and a deleted category reload even so.
    emit CExpenseManager::instance()->signal_sqbxxmzm(kProject);
    QCOMPARE(listRequests(), 4);
    emit CExpenseManager::instance()->signal_deletetdfylx(kProject);
    QCOMPARE(listRequests(), 5);
    // The deletion concerns a project that is not shown, so even a forcing signal leaves the count
    // at 5.
    emit CExpenseManager::instance()->signal_deletetdfylx(kOtherProject);
    QCOMPARE(listRequests(), 5);
}

void TestProjectJzPage::contractKindHidesAndResetsTheCategoryFilter()
{
    CProjectJzPage page;
    QVERIFY(activate(page));
    pick(page.kindFilter(), 1);
    QSignalSpy categories(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
    pick(page.categoryFilter(), 11);
    QCOMPARE(page.categoryFilter()->currentId(), 11);
    // Activation, kind and category make three.
    QCOMPARE(listRequests(), 3);

    pick(page.kindFilter(), 3);
    QVERIFY(page.categoryFilter()->isHidden());
    QCOMPARE(page.categoryFilter()->currentId(), 0);
    // Changing the kind also resets the category, yet only one request goes out: 3 becomes 4, not
    // 5.
    QCOMPARE(listRequests(), 4);
    const auto last = m_service.server.requestsTo(kListPath).last();
    QCOMPARE(servicetest::headerText(last, "recordType"), QStringLiteral("T00005"));
    QVERIFY(!servicetest::requestKeys(last).contains(QStringLiteral("consumptionId")));

    // Kind 2 has categories, so leaving kind 3 brings the filter back.
    pick(page.kindFilter(), 2);
    QVERIFY(!page.categoryFilter()->isHidden());
}

// The page is never activated here, so no entry can fill in the start date and the limits come
// only from today and from the two boxes themselves.
void TestProjectJzPage::dateLimits()
{
    CProjectJzPage page;
    page.show();
    page.setProjectId(kProject);
    CDateEdit *start = page.startDateEdit();
    CDateEdit *end = page.endDateEdit();
    QVERIFY(start->isEmpty());
    QCOMPARE(end->date(), kToday);
    QCOMPARE(start->maximumDate(), kToday);
    QCOMPARE(end->maximumDate(), kToday);

    start->setDate(QDate(2026, 11, 10));
    // Each box bounds the other: the start becomes the end's minimum, and the end the start's
    // maximum.
    QCOMPARE(end->minimumDate(), QDate(2026, 11, 10));
    // 1 November lies before the start, so the box moves it to its minimum, 10 November, instead
    // of refusing it. The start is held in the same way below: 5 December becomes 30 November.
    end->setDate(QDate(2026, 11, 1));
    QCOMPARE(end->date(), QDate(2026, 11, 10));
    end->setDate(QDate(2026, 11, 30));
    QCOMPARE(start->maximumDate(), QDate(2026, 11, 30));
    start->setDate(QDate(2026, 12, 5));
    QCOMPARE(start->date(), QDate(2026, 11, 30));
    // The end is never later than today: 3 January 2027 becomes 17 December 2026.
    end->setDate(QDate(2027, 1, 3));
    QCOMPARE(end->date(), kToday);
}

void TestProjectJzPage::startDateFollowsTheOldestEntry()
{
    CProjectJzPage page;
    QVERIFY(activate(page));
    QTRY_COMPARE(page.startDateEdit()->date(), QDate(2026, 10, 2));
    // The date filled in by the page limits the end date just as one chosen by the user does.
    QCOMPARE(page.endDateEdit()->minimumDate(), QDate(2026, 10, 2));

    // A project without entries keeps the start empty.
    m_world.state().entries.clear();
    CProjectJzPage empty;
    QVERIFY(activate(empty, kOtherProject));
    // Waiting for the empty page shows that the answer has arrived; an empty start date before
    // that would prove nothing.
    QTRY_VERIFY(empty.table()->emptyPageShown());
    QVERIFY(empty.startDateEdit()->isEmpty());
}

void TestProjectJzPage::totalsOfAnotherProjectAreIgnored()
{
    CProjectJzPage page;
    QVERIFY(activate(page));
    QTRY_COMPARE(page.totalLabel(1)->text(), QStringLiteral("¥ 100.25"));
    // Listens below the manager, at the web service, where a refused answer is reported as well.
    // The last wait in this test depends on that.
    QSignalSpy totals(CWebService::instance(), &CWebService::signal_response_getxmzmzjetj);
    CExpenseManager::instance()->requestGetAccountRecordOutline(kOtherProject);
    QVERIFY(totals.wait(5000));
    QCOMPARE(page.totalLabel(1)->text(), QStringLiteral("¥ 100.25"));

    // A refused request for the shown project must leave the known total standing and not turn it
    // into zero.
    m_world.state().refused.insert(kOutlinePath);
    CExpenseManager::instance()->requestGetAccountRecordOutline(kProject);
    QVERIFY(totals.wait(5000));
    QCOMPARE(page.totalLabel(1)->text(), QStringLiteral("¥ 100.25"));
}

void TestProjectJzPage::approverGate()
{
    CProjectJzPage page;
    QSignalSpy approvers(CExpenseManager::instance(), &CExpenseManager::signal_getTaskTrialMember);
    QVERIFY(activate(page));
    // The approvers and the list are answered separately, in either order, so the signal may
    // already have come while activate() waited for the list.
    QVERIFY(approvers.count() > 0 || approvers.wait(5000));
    QVERIFY(!page.approversExist());
    // The grey only marks the button. It can still be clicked, and the click then explains what is
    // missing and opens nothing.
    QVERIFY(page.button(QStringLiteral("sqbxButton"))->styleSheet().contains(QStringLiteral("#c7c7c7")));
    page.button(QStringLiteral("sqbxButton"))->click();
    QCOMPARE(currentTip(), QStringLiteral("请先联系公司负责人或管理员设置报销审批人"));
    QVERIFY(!CWidgetManager::instance()->currentPopup());

    m_world.addApprover(kCompany, {70001, 1000002, QStringLiteral("李娜")});
    // The test asks the manager itself. The page follows the manager's answer for its company,
    // whoever asked, so the gate opens without a new activation.
    CExpenseManager::instance()->requestListTaskTrialMember(kCompany, 1);
    QVERIFY(approvers.wait(5000));
    QVERIFY(page.approversExist());
    QVERIFY(!page.button(QStringLiteral("sqbxButton"))->styleSheet().contains(QStringLiteral("#c7c7c7")));
    page.button(QStringLiteral("sqbxButton"))->click();
    auto *application = qobject_cast<CSqbxWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(application);
    // cleanup() closes no popups in this class, so the dialog is removed here.
    delete application;
}

void TestProjectJzPage::aNewProjectReadsItsOwnCompanysApprovers()
{
    m_world.addApprover(kCompany, {70001, 1000002, QStringLiteral("李娜")});
    CProjectJzPage page;
    QSignalSpy approvers(CExpenseManager::instance(), &CExpenseManager::signal_getTaskTrialMember);
    QVERIFY(activate(page));
    QTRY_VERIFY(page.approversExist());

    // The other project's company has no approvers: switching must not keep
    // the first company's.
    page.setProjectId(kOtherProject);
    // Checked without waiting: the first company's approvers must be forgotten as soon as the
    // project changes, not only when the new answer comes.
    QVERIFY(!page.approversExist());
    page.button(QStringLiteral("sqbxButton"))->click();
    QCOMPARE(currentTip(), QStringLiteral("请先联系公司负责人或管理员设置报销审批人"));
}

void TestProjectJzPage::screenshot()
{
    // Twelve entries six days apart, from 15 December back to 10 October. Every fourth one (i = 3,
    // 7, 11) is of the second kind, so the picture shows both.
    for (int i = 0; i < 12; ++i) {
        Entry &entry = m_world.addEntry(100 + i, QDate(2026, 12, 15).addDays(-i * 6), 320.5 * (i + 1),
            i % 4 == 3 ? QStringLiteral("T00004") : QStringLiteral("T00003"), i);
        entry.categoryName = i % 4 == 3 ? QStringLiteral("项目回款") : QStringLiteral("交通费");
        entry.participantNames = QStringList {QStringLiteral("李娜"), QStringLiteral("王强")};
    }
    CProjectJzPage page;
    QVERIFY(activate(page));
    // The twelve added here and the three from init().
    QTRY_COMPARE(page.table()->listWidget()->count(), 15);
    // The totals have their own answer; without this wait the picture could show zeros above a
    // filled table.
    QTRY_VERIFY(page.totalLabel(1)->text() != QStringLiteral("¥ 0.00"));
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("finance_bookkeeping_tab")));
}

ORV_TEST_CLASS(TestProjectJzPage, "net");
#include "tst_projectjzpage.moc"
