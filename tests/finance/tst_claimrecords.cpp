// A project's claim records with the real CExpenseManager on the loopback
// service: what the records page asks and when, the replies it takes, the
// window's way down to a claim and an entry and back, and the claim details
// (resubmission offered for a rejected claim, its outcome shown after the
// service's answer, only its own claim's answer taken, rows kept in place).
#include "financeworld.h"

#include <core/formathelpers.h>
#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/claims/cbxjlpage.h>
#include <finance/claims/cbxjlwidget.h>
#include <finance/claims/cbxmxwidget.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/cfqmxwidget.h>
#include <finance/claims/claimdaylist.h>
#include <finance/claims/claimdays.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/controls/cdirnavigatewidget.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace financetest;

namespace {

const QString kRecordsPath = QStringLiteral("/tc/taskAccountService/listTrialRecord");
const QString kDetailsPath = QStringLiteral("/tc/taskAccountService/listTrialDetailed");
const QString kResubmitPath = QStringLiteral("/tc/taskAccountService/updateApprovalState");

// Builds one claim as the records reply carries it. The approver ids, names and states stay
// parallel, one of each per state: {2, 3} gives ids 1000002 and 1000003 with the two known names.
// A third state would get an empty name, as value(i) returns a default past the end. Empty states
// make a claim without approvers.
QVariantMap claimMap(qint64 id, const QDate &day, double money, const QList<int> &states)
{
    QVariantList people;
    QVariantList names;
    const QStringList known {QStringLiteral("林雨桐"), QStringLiteral("曾雨萱")};
    for (int i = 0; i < states.size(); ++i) {
        people << QString::number(1000002 + i);
        names << known.value(i);
    }
    QVariantList stateList;
    for (int state : states)
        stateList << state;
    return {{"approvalId", QString::number(id)}, {"title", QStringLiteral("智慧展厅建设")},
        {"accountMoney", money}, {"createDate", day.toString(Qt::ISODate)}, {"personIdList", people},
        {"createNameList", names}, {"tstateList", stateList}};
}

// An empty list makes a valid reply with no claims, which would clear a page that took it.
QByteArray records(const QVariantList &claims)
{
    return servicetest::ServiceFixture::json(QVariantMap {{"list", claims}});
}

// One tstate goes to the claim sheet and to its entries alike. The sheet's amount is summed from
// the entries, so 1200 and 34.5 give 1234.5, the amount init() lists for claim 10.
QByteArray detailsAnswer(qint64 id, int tstate, const QList<QPair<qint64, double>> &entries)
{
    QVariantList list;
    double sum = 0;
    for (const auto &entry : entries) {
        list << QVariantMap {{"id", entry.first}, {"taskId", kProject}, {"recordType", "T00003"},
            {"accountMoney", entry.second}, {"accountDate", "1796832000000"}, {"createName", "陈思远"},
            {"consumptionName", "交通"}, {"tstate", tstate}};
        sum += entry.second;
    }
    return servicetest::ServiceFixture::json(
        QVariantMap {{"accountRecordBeanList", QVariantMap {{"list", list}}},
            {"approvalSheetBean",
                QVariantMap {{"id", QString::number(id)}, {"recordCode", QStringLiteral("BX%1").arg(id)},
                    {"accountMoney", sum}, {"tstate", tstate}, {"createDate", "2026-12-10"}}}});
}

} // namespace

// The pages under test send and hear through the shared CWebService and CExpenseManager instances,
// so an answer is announced to whatever page is listening. The tests therefore wait on spies at
// those instances and then look at the page, and two of them send a foreign request on purpose to
// see that it is left alone.
class TestClaimRecords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void projectSetAsksAndListsByDay();
    void filterSendsOnlyWhenChanged();
    void repliesOfOtherProjectsAndRefusalsChangeNothing();
    void windowGoesDownToAnEntryAndBack();
    void resubmissionOffered_data();
    void resubmissionOffered();
    void resubmissionOutcomeFollowsTheService_data();
    void resubmissionOutcomeFollowsTheService();
    void resubmittedFromTheCompanyPageSaysWhereToFindIt();
    void detailsTakeOnlyTheirClaimAndKeepRows();

private:
    bool loadPage(CBxjlPage &page);
    bool loadClaim(CBxmxWidget &details, qint64 id);

    // The world is started on this service, so the service is declared first and destroyed last.
    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
};

// A fresh world per test keeps entries added by one test out of the next. The four claims come out
// of order on purpose: today's before those of three days ago, and 11 before 9. Claim 12 has no
// approvers. A test that needs another answer replaces this one by calling answer() for the same
// path.
void TestClaimRecords::init()
{
    m_world = FinanceWorld();
    m_world.addProject(kProject, kCompany, {});
    QVERIFY(m_world.start(m_service));
    const QDate today = serviceToday();
    m_service.answer(kRecordsPath,
        records({claimMap(11, today, 12.5, {1, 1}), claimMap(9, today, 7, {2, 2}),
            claimMap(10, today.addDays(-3), 1234.5, {2, 3}), claimMap(12, today.addDays(-3), 80, {})}));
}

// A notice left open would be found by the next test as the current popup. The loop ends because a
// deleted popup is no longer the current one, so it depends on the manager forgetting popups as
// they are destroyed.
void TestClaimRecords::cleanup()
{
    while (QWidget *popup = CWidgetManager::instance()->currentPopup())
        delete popup;
}

// Returns whether an answer came within five seconds, not whether the page took it. The spy has to
// exist before the project is set, and wait() counts just the signals that arrive while it runs,
// so this works because the request is answered later, from the event loop.
bool TestClaimRecords::loadPage(CBxjlPage &page)
{
    QSignalSpy reply(CWebService::instance(), &CWebService::signal_response_getxmbxjlList);
    page.setProjectId(kProject);
    return reply.wait(5000);
}

// Waits for the manager's signal, which is also sent for claims other than `id`; use it when no
// other details request is under way.
bool TestClaimRecords::loadClaim(CBxmxWidget &details, qint64 id)
{
    QSignalSpy reply(CExpenseManager::instance(), &CExpenseManager::signal_trialDetailed);
    details.loadClaim(id);
    return reply.wait(5000);
}

void TestClaimRecords::projectSetAsksAndListsByDay()
{
    CBxjlPage page;
    page.resize(720, 690);
    page.show();
    // Without a project there is nothing to ask for, so the empty page shows until the reply
    // brings claims.
    QVERIFY(page.emptyPageShown());
    QVERIFY(loadPage(page));
    const auto request = m_service.server.requestsTo(kRecordsPath).first();
    QCOMPARE(servicetest::headerText(request, "taskId").toLongLong(), kProject);
    // The first request leaves the start open and ends today, so it reaches back to the oldest
    // claim. The end is compared by its beginning because a time of day may follow the date.
    QVERIFY(servicetest::headerText(request, "startDate").isEmpty());
    QVERIFY(servicetest::headerText(request, "endDate").startsWith(serviceToday().toString(Qt::ISODate)));
    QVERIFY(!page.emptyPageShown());
    const QDate today = serviceToday();
    // A claim without approvers is listed too.
    QCOMPARE(page.claims()->itemOrder(),
        (QStringList {
            claimdays::dayText(today.addDays(-3)), "10", "12", claimdays::dayText(today), "9", "11"}));
    // The empty start took the oldest claim's day.
    QCOMPARE(page.filter().start->date(), today.addDays(-3));
}

void TestClaimRecords::filterSendsOnlyWhenChanged()
{
    CBxjlPage page;
    QVERIFY(loadPage(page));
    // The first reply moved the start from empty to the oldest claim's day. That does not count as
    // a change by the user, so pressing the button now sends nothing and the count stays at 1.
    page.filter().view->click();
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kRecordsPath).size(), 1);

    QSignalSpy reply(CWebService::instance(), &CWebService::signal_response_getxmbxjlList);
    // Choosing a state sends at once, without the button, and the index itself goes out as the
    // state: index 3 becomes "3".
    page.filter().state->setCurrentIndex(3);
    QVERIFY(reply.wait(5000));
    QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kRecordsPath).last(), "tstate"),
        QStringLiteral("3"));
    // A date alone waits for "查看".
    page.filter().start->setDate(serviceToday().addDays(-1));
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kRecordsPath).size(), 2);
    // The start date changed since the last request, so this time the button does send: the third
    // request.
    page.filter().view->click();
    QVERIFY(reply.wait(5000));
    QCOMPARE(m_service.server.requestsTo(kRecordsPath).size(), 3);
    // The range never turns round: the end stops at the start.
    page.filter().end->setDate(serviceToday().addDays(-5));
    // The start is at yesterday, so an end of five days ago is pulled up to yesterday.
    QCOMPARE(page.filter().end->date(), serviceToday().addDays(-1));
}

void TestClaimRecords::repliesOfOtherProjectsAndRefusalsChangeNothing()
{
    CBxjlPage page;
    QVERIFY(loadPage(page));
    const QStringList shown = page.claims()->itemOrder();
    QSignalSpy reply(CWebService::instance(), &CWebService::signal_response_getxmbxjlList);
    // The foreign reply is empty so that taking it by mistake would be seen: the page would lose
    // its rows.
    m_service.answer(kRecordsPath, records({}));
    CExpenseManager::instance()->requestListTrialRecord(kOtherProject, 0, QDate(), QDate());
    QVERIFY(reply.wait(5000));
    QCOMPARE(page.claims()->itemOrder(), shown);
    m_service.answer(kRecordsPath, QByteArray("null"), 500, QStringLiteral("服务拒绝"));
    // reload() sends even though the filter is unchanged, unlike the view button. The refusal is
    // still announced by the web service's signal, which is why the wait succeeds although no list
    // came.
    page.reload();
    QVERIFY(reply.wait(5000));
    QCOMPARE(page.claims()->itemOrder(), shown);
    QVERIFY(!page.emptyPageShown());
}

// Walks the window's three views by number: 0 the records, 1 a claim, 2 an entry. Going down asks
// for what is opened, and going back up asks again for the view returned to.
void TestClaimRecords::windowGoesDownToAnEntryAndBack()
{
    m_service.answer(kDetailsPath, detailsAnswer(10, 3, {{901, 1200}, {902, 34.5}}));
    QPointer<CBxjlWidget> window = new CBxjlWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(loadPage(*window->recordsPage()));
    // row() gives null until the row has its widget, which need not be there when the reply
    // arrives. The click below dereferences it, so wait for it here.
    QTRY_VERIFY(window->recordsPage()->claims()->row(10));
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("finance_claim_records")));

    QSignalSpy claim(CExpenseManager::instance(), &CExpenseManager::signal_trialDetailed);
    // The press lands on the row's own frame, not on a button; it is the row that opens the claim.
    QTest::mouseClick(
        window->recordsPage()->claims()->row(10)->innerFrame(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(claim.wait(5000));
    QCOMPARE(window->currentView(), 1);
    QCOMPARE(window->pathBar()->storedPath().last().name, QStringLiteral("报销明细"));
    QCOMPARE(window->detailsPage()->rowIds(), (QList<qint64> {901, 902}));
    QVERIFY(window->detailsPage()->resubmitOffered());
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("finance_claim_details")));

    // The entry view asks the service for the entry itself instead of using the claim's row, so
    // the world must hold 902 before the row's signal goes out.
    m_world.addEntry(902, QDate(2026, 12, 10), 34.5);
    QSignalSpy entry(CExpenseManager::instance(), &CExpenseManager::singal_getzminfo);
    // Emitting the row's signal checks the way from the row to the entry view without depending on
    // where the row can be clicked.
    emit window->detailsPage()->row(902)->signal_zmxqclicked(902);
    QVERIFY(entry.wait(5000));
    QCOMPARE(window->currentView(), 2);
    QCOMPARE(window->entryPage()->accountRecord().id, qint64(902));
    QCOMPARE(window->entryPage()->editState(), 0);

    // Back to the claim (read again), then to the records (read again).
    const int before = m_service.server.requestsTo(kDetailsPath).size();
    window->onDirShowPage(1);
    QVERIFY(claim.wait(5000));
    QCOMPARE(window->currentView(), 1);
    QCOMPARE(m_service.server.requestsTo(kDetailsPath).size(), before + 1);
    QSignalSpy list(CWebService::instance(), &CWebService::signal_response_getxmbxjlList);
    window->onDirShowPage(0);
    QVERIFY(list.wait(5000));
    QCOMPARE(window->currentView(), 0);
}

void TestClaimRecords::resubmissionOffered_data()
{
    QTest::addColumn<int>("tstate");
    QTest::addColumn<bool>("offered");
    QTest::newRow("rejected") << 3 << true;
    QTest::newRow("in approval") << 1 << false;
    QTest::newRow("approved") << 2 << false;
}

// The answer gives the sheet and its entry the same state and the same amount, so the checks hold
// whichever of the two the widget reads. The total is written with two decimals: 1234.5 becomes
// 1234.50.
void TestClaimRecords::resubmissionOffered()
{
    QFETCH(int, tstate);
    QFETCH(bool, offered);
    m_service.answer(kDetailsPath, detailsAnswer(10, tstate, {{901, 1234.5}}));
    CBxmxWidget details;
    QVERIFY(loadClaim(details, 10));
    QCOMPARE(details.resubmitOffered(), offered);
    QCOMPARE(details.totalText(), QStringLiteral("1234.50"));
    QCOMPARE(details.codeText(), QStringLiteral("BX10"));
}

// Each tip equals the message the service sends for that code further down, so the user reads the
// service's own wording on both outcomes.
void TestClaimRecords::resubmissionOutcomeFollowsTheService_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("stillOffered");
    QTest::newRow("accepted") << 200 << "重新提交成功" << false;
    QTest::newRow("refused") << 500 << "只有已驳回的报销申请可以重新提交" << true;
}

void TestClaimRecords::resubmissionOutcomeFollowsTheService()
{
    QFETCH(int, code);
    QFETCH(QString, tip);
    QFETCH(bool, stillOffered);
    // The claim is answered as rejected for the whole test, also after an accepted resubmission.
    // The offer can therefore go away only through the answer to the resubmission, not through
    // reading the claim again.
    m_service.answer(kDetailsPath, detailsAnswer(10, 3, {{901, 20}}));
    m_service.answer(kResubmitPath, QByteArray("null"), code,
        code == 200 ? QStringLiteral("重新提交成功") : QStringLiteral("只有已驳回的报销申请可以重新提交"));
    CBxmxWidget details;
    details.show();
    QVERIFY(loadClaim(details, 10));
    QSignalSpy reply(CWebService::instance(), &CWebService::signal_response_updateApproval);
    // click() runs the handler before it returns, while the answer needs the event loop. The check
    // that follows thus sees the widget between request and answer.
    details.resubmitButton()->click();
    // Nothing is claimed before the service answered.
    QVERIFY(details.resubmitOffered());
    QVERIFY(reply.wait(5000));
    QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kResubmitPath).first(), "approvalId"),
        QStringLiteral("10"));
    // The tip may come a little after the web service's signal, so it is retried; the offer is
    // looked at once the tip is there.
    QTRY_COMPARE(currentTip(), tip);
    QCOMPARE(details.resubmitOffered(), stillOffered);
}

// The details of a claim the user made, opened from the company page: once
// the service took the claim again the window closes and a notice says where
// the claim is listed.
void TestClaimRecords::resubmittedFromTheCompanyPageSaysWhereToFindIt()
{
    m_service.answer(kDetailsPath, detailsAnswer(10, 3, {{901, 20}}));
    m_service.answer(kResubmitPath, QByteArray("null"), 200, QStringLiteral("重新提交成功"));
    // The widget may delete itself when it closes. The pointer then turns null, which the
    // visibility check accepts and which makes the final delete do nothing.
    QPointer<CFQMXWidget> details = new CFQMXWidget;
    details->show();
    QSignalSpy detail(CExpenseManager::instance(), &CExpenseManager::signal_trialDetailed);
    details->loadClaim(10);
    QVERIFY(detail.wait(5000));
    QSignalSpy reply(CWebService::instance(), &CWebService::signal_response_updateApproval);
    details->resubmitButton()->click();
    QVERIFY(reply.wait(5000));
    CWarnWidget *notice = nullptr;
    // Retried until the current popup is a notice; the cast gives null for no popup and for a
    // popup of another class.
    QTRY_VERIFY(
        (notice = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup())) != nullptr);
    QVERIFY2(shownTexts(notice).contains(QStringLiteral("你报销的申请已重新提交成功")),
        qPrintable(shownTexts(notice)));
    QTRY_VERIFY(!details || !details->isVisible());
    delete notice;
    delete details;
}

void TestClaimRecords::detailsTakeOnlyTheirClaimAndKeepRows()
{
    CBxmxWidget details;
    // Nothing to reload before a claim was loaded.
    details.loadClaim(0);
    details.reload();
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kDetailsPath).size(), 0);

    m_service.answer(kDetailsPath, detailsAnswer(10, 1, {{901, 1}, {902, 2}}));
    QVERIFY(loadClaim(details, 10));
    // Remembered to tell a refilled row from a new one with the same id.
    CZmInfoItem *kept = details.row(902);

    // Another window's claim.
    m_service.answer(kDetailsPath, detailsAnswer(11, 3, {{950, 5}}));
    QSignalSpy reply(CExpenseManager::instance(), &CExpenseManager::signal_trialDetailed);
    CExpenseManager::instance()->requestListTrialDetailed(11);
    QVERIFY(reply.wait(5000));
    QCOMPARE(details.rowIds(), (QList<qint64> {901, 902}));
    QVERIFY(!details.resubmitOffered());

    // One entry goes, one stays and one is new. The row of 902 must be the same widget as before,
    // not an equal one made afresh.
    m_service.answer(kDetailsPath, detailsAnswer(10, 1, {{902, 2}, {903, 3}}));
    details.reload();
    QVERIFY(reply.wait(5000));
    QCOMPARE(details.rowIds(), (QList<qint64> {902, 903}));
    QCOMPARE(details.row(902), kept);

    // A claim without entries is a valid answer: the rows go and the empty page takes their place.
    m_service.answer(kDetailsPath, detailsAnswer(10, 1, {}));
    details.reload();
    QVERIFY(reply.wait(5000));
    QVERIFY(details.emptyPageShown());
}

ORV_TEST_CLASS(TestClaimRecords, "net");

#include "tst_claimrecords.moc"
