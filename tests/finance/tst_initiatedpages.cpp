// The company pages of what the user initiated, with the real managers on
// the loopback service: the request guard (a trigger while a request waits
// is sent when the answer or the time-out comes, never dropped), the claims
// page's list and its details dialog, and the work-hour submissions page's
// request keys, day groups and their heights, in the service's days
// wherever the client runs; and the claim lists' date boxes at the narrowest
// page.
#include "financeworld.h"

#include <core/formathelpers.h>
#include <data/business/capprovalmanager.h>
#include <data/business/cexpensemanager.h>
#include <finance/approvals/cgssitem.h>
#include <finance/approvals/cgsspage.h>
#include <finance/approvals/cgsswidget.h>
#include <finance/approvals/cspjzpage.h>
#include <finance/approvals/cteamwfqdpage.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/cfqjzpage.h>
#include <finance/claims/cfqmxwidget.h>
#include <finance/claims/claimdaylist.h>
#include <finance/claims/claimdays.h>
#include <finance/claims/requestguard.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/cwidgetmanager.h>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace financetest;

namespace {

// These paths serve twice: to register the service's canned answers and to pick out the requests
// the pages sent.
const QString kLaunchedPath = QStringLiteral("/tc/taskAccountService/listMyLaunchTrialRecord");
const QString kDetailsPath = QStringLiteral("/tc/taskAccountService/listTrialDetailed");
const QString kHoursPath = QStringLiteral("/tc/taskMemberService/findPageMyInitiateApproval");

// One row of the claims list in the service's shape. The three approver lists are parallel, so
// position i in each speaks of the same person: states {2, 3} give people 1000002 with state 2 and
// 1000003 with state 3. The id travels as text here, and the day as an ISO date without a time.
QVariantMap claimMap(qint64 id, const QDate &day, const QList<int> &states)
{
    QVariantList people;
    QVariantList names;
    QVariantList stateList;
    for (int i = 0; i < states.size(); ++i) {
        people << QString::number(1000002 + i);
        names << QStringLiteral("审批人%1").arg(i + 1);
        stateList << states.at(i);
    }
    return {{"approvalId", QString::number(id)}, {"title", QStringLiteral("智慧展厅建设")},
        {"accountMoney", 20}, {"createDate", day.toString(Qt::ISODate)}, {"personIdList", people},
        {"createNameList", names}, {"tstateList", stateList}};
}

// One work-hour record. Unlike a claim's id, the record id is sent as a number, and the date
// carries its own offset so that a test can tell the service's day from the client's.
QVariantMap hourMap(qint64 id, const QString &recordDate, double hours, const QList<int> &states)
{
    QVariantList people;
    QVariantList stateList;
    for (int i = 0; i < states.size(); ++i) {
        people << QString::number(1000002 + i);
        stateList << states.at(i);
    }
    // Only two names exist, so a record takes at most two states; with a third the name list would
    // be shorter than the lists of people and states. One state takes the first name alone.
    const QStringList names {QStringLiteral("林雨桐"), QStringLiteral("曾雨萱")};
    return {{"recordId", id}, {"taskTitle", QString::fromUtf8("智能网关 V3.0 研发")}, {"manHaur", hours},
        {"recordDate", recordDate}, {"approverPIDList", people},
        {"approverNameList", QVariant(names.mid(0, states.size()))}, {"recordTypeList", stateList}};
}

// The service wraps its rows in an object under "list". No rows still make a well-formed answer,
// which is enough for a test that looks only at the request.
QByteArray list(const QVariantList &rows)
{
    return servicetest::ServiceFixture::json(QVariantMap {{"list", rows}});
}

} // namespace

// Every test drives the real singleton managers against answers registered on m_service, then
// reads both the page's widgets and the requests the service received. A function ending in _data
// feeds the test of the same name, which runs once for each row.
class TestInitiatedPages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void guardSendsTheLatestTrigger_data();
    void guardSendsTheLatestTrigger();
    void claimsPageListsAndAsksAgainWhenTold();
    void claimDetailsFollowTheirEntries();
    void dateBoxesKeepTheirTextAtTheNarrowestPage_data();
    void filterRowControlsStandApartAtEveryWidth_data();
    void filterRowControlsStandApartAtEveryWidth();
    void dateBoxesKeepTheirTextAtTheNarrowestPage();
    void hoursRequestKeys_data();
    void hoursRequestKeys();
    void hoursGroupedByServiceDay_data();
    void hoursGroupedByServiceDay();
    void workspacePageTabs();

private:
    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
    // The request guard's clock, in milliseconds, moved by hand. It is not set back by init(), so
    // a test may rely on differences from its current value but not on the value itself.
    qint64 m_now = 1000000;
};

// Runs before each test and again before each data row. The managers live as long as the process,
// so they are reset here lest one test's replies or waiting requests reach the next.
void TestInitiatedPages::init()
{
    m_world = FinanceWorld();
    m_world.addProject(kProject, kCompany, {});
    QVERIFY(m_world.start(m_service));
    CExpenseManager::instance()->resetForTesting();
    CApprovalManager::instance()->resetForTesting();
    const QDate today = serviceToday();
    // The rows are out of order on purpose: 11 and 9 of today come before 10 of yesterday. A page
    // that merely kept the service's order would fail the order check. Claim 9 has a second
    // approver in state 3, which the details test needs.
    m_service.answer(kLaunchedPath,
        list({claimMap(11, today, {1, 1}), claimMap(9, today, {2, 3}),
            claimMap(10, today.addDays(-1), {2, 2})}));
}

void TestInitiatedPages::cleanup()
{
    // A failed check leaves its test at once, so popups are removed here and not at the end of
    // each test. The loop relies on a deleted popup no longer being the current one.
    while (QWidget *popup = CWidgetManager::instance()->currentPopup())
        delete popup;
}

// A wait can end in two ways, and both must release the trigger that was held back.
void TestInitiatedPages::guardSendsTheLatestTrigger_data()
{
    QTest::addColumn<bool>("byAnswer");
    QTest::newRow("answer ends the wait") << true;
    QTest::newRow("time-out ends the wait") << false;
}

void TestInitiatedPages::guardSendsTheLatestTrigger()
{
    QFETCH(bool, byAnswer);
    int sent = 0;
    RequestGuard guard([&sent] { ++sent; }, nullptr);
    // With the clock replaced, the time-out can be reached without really waiting for it.
    guard.setClock([this] { return m_now; });
    guard.trigger();
    guard.trigger();
    guard.trigger();
    // The first trigger goes out at once. The other two find a request under way and are only
    // remembered.
    QCOMPARE(sent, 1);
    QVERIFY(guard.hasPending());
    if (byAnswer) {
        guard.answered();
    } else {
        // One millisecond short of the limit the time-out handler must send nothing. Two more put
        // the clock at kWaitMs + 1, just past the limit, and the held trigger goes out.
        m_now += RequestGuard::kWaitMs - 1;
        guard.onTimeout();
        QCOMPARE(sent, 1);
        m_now += 2;
        guard.onTimeout();
    }
    // Two triggers were held back but one request follows: 1 + 1 = 2, not 3. Waiting triggers
    // merge, because a request sent later covers them all.
    QCOMPARE(sent, 2);
    QVERIFY(!guard.hasPending());
    // Nothing waits: the next trigger goes at once.
    guard.answered();
    // The call above closed the second request, so this trigger has nothing to wait for and takes
    // the count from 2 to 3 without another answer.
    guard.trigger();
    QCOMPARE(sent, 3);
}

void TestInitiatedPages::claimsPageListsAndAsksAgainWhenTold()
{
    CFQJZPage page;
    page.resize(1000, 600);
    page.show();
    // Until a company is set and its claims have arrived, the page shows its empty page.
    QVERIFY(page.emptyPageShown());
    page.setTeamId(kCompany);
    // m_now stands still throughout this test, so by the guard's clock the wait never runs out:
    // the second request has to come from the first answer.
    page.guard()->setClock([this] { return m_now; });
    // The spy is set up before activate() so that an early answer cannot be missed.
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_gettdmyrecord);
    page.activate();
    // Asked again before the answer, with another state: the state shown wins.
    page.filter().state->setCurrentIndex(3);
    QVERIFY(listed.wait(5000));
    // The first request is the activation's, the second the state change that was held back until
    // the answer came. Had the change been dropped, the count would stay at 1.
    QTRY_COMPARE(m_service.server.requestsTo(kLaunchedPath).size(), 2);
    QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kLaunchedPath).last(), "tstate"),
        QStringLiteral("3"));
    QTRY_VERIFY(!page.emptyPageShown());
    const QDate today = serviceToday();
    // Day headings and claim ids stand in one list, oldest day first and ids rising within a day.
    // The answer's 11, 9, 10 thus becomes yesterday, 10, today, 9, 11.
    QCOMPARE(page.claims()->itemOrder(),
        (QStringList {claimdays::dayText(today.addDays(-1)), "10", claimdays::dayText(today), "9", "11"}));
    // The second answer has to be in before going on. Otherwise the wait after the click below
    // could be ended by it, and the click itself would be held by the guard.
    QTRY_VERIFY(listed.count() >= 2 || listed.wait(5000));
    QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("finance_claims_i_initiated")));

    // An emptied end date asks up to today, never with a broken date.
    page.filter().end->setDate(QDate());
    page.filter().view->click();
    QVERIFY(listed.wait(5000));
    // Only the leading year, month and day are compared; whatever follows the day in the header is
    // left open.
    QVERIFY(servicetest::headerText(m_service.server.requestsTo(kLaunchedPath).last(), "endDate")
                .startsWith(today.toString(Qt::ISODate)));

    // The manager's signal, emitted by hand, must make the page ask again, and exactly once.
    const int before = m_service.server.requestsTo(kLaunchedPath).size();
    emit CExpenseManager::instance()->signal_sqbxxmzm(kProject);
    QVERIFY(listed.wait(5000));
    QCOMPARE(m_service.server.requestsTo(kLaunchedPath).size(), before + 1);
}

void TestInitiatedPages::claimDetailsFollowTheirEntries()
{
    CFQJZPage page;
    page.setTeamId(kCompany);
    page.show();
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_gettdmyrecord);
    page.activate();
    QVERIFY(listed.wait(5000));
    // The details are opened from the row of claim 9, so the row must exist before its button is
    // looked up.
    QTRY_VERIFY(page.claims()->row(9));
    // Registered before the click, since opening the dialog sends the request. The two entries add
    // up to the sheet's amount, 20 + 5 = 25, and the sheet's state 3 is the rejection that
    // resubmitOffered() is checked against.
    m_service.answer(kDetailsPath,
        servicetest::ServiceFixture::json(
            QVariantMap {{"accountRecordBeanList",
                             QVariantMap {{"list",
                                 QVariantList {QVariantMap {{"id", 901}, {"taskId", kProject},
                                                   {"accountMoney", 20}, {"recordType", "T00003"}},
                                     QVariantMap {{"id", 902}, {"taskId", kProject}, {"accountMoney", 5},
                                         {"recordType", "T00003"}}}}}},
                {"approvalSheetBean",
                    QVariantMap {{"id", "9"}, {"recordCode", "BX9"}, {"accountMoney", 25}, {"tstate", 3}}}}));
    QSignalSpy detail(CExpenseManager::instance(), &CExpenseManager::signal_trialDetailed);
    page.claims()->row(9)->findChild<QPushButton *>(QStringLiteral("detailsBtn"))->click();
    // The page hands out no pointer to its dialog; it is found as the widget manager's current
    // popup. The cast also proves that the popup is of the right kind.
    auto *dialog = qobject_cast<CFQMXWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QVERIFY(detail.wait(5000));
    QCOMPARE(dialog->rowIds(), (QList<qint64> {901, 902}));
    // An approver rejected it: offered again, not in approver mode.
    QVERIFY(dialog->resubmitOffered());
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("报销明细-智慧展厅建设"));
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("finance_claim_details_company")));

    // Another claim's entry changes nothing here.
    const int asked = m_service.server.requestsTo(kDetailsPath).size();
    // Entry 950 is not among the dialog's rows 901 and 902, although it belongs to the same
    // project, so comparing the project alone would not be enough.
    emit CExpenseManager::instance()->signal_deletezmjl(kProject, 950);
    emit CExpenseManager::instance()->signal_updatezminfo(kProject, 950);
    // A request sent by mistake needs time to arrive. Only after the replies have settled does an
    // unchanged count prove that none was sent.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kDetailsPath).size(), asked);

    // Counts how often the dialog tells its opener to refresh: not while entries remain, once when
    // the last one is gone.
    QSignalSpy update(dialog, &CFQMXWidget::signal_update);
    // The dialog asks the service again after a deletion, so the new answer must be in place
    // first. It holds entry 902 alone, and the amount falls from 25 to 5.
    m_service.answer(kDetailsPath,
        servicetest::ServiceFixture::json(
            QVariantMap {{"accountRecordBeanList",
                             QVariantMap {{"list",
                                 QVariantList {QVariantMap {{"id", 902}, {"taskId", kProject},
                                     {"accountMoney", 5}, {"recordType", "T00003"}}}}}},
                {"approvalSheetBean",
                    QVariantMap {{"id", "9"}, {"recordCode", "BX9"}, {"accountMoney", 5}, {"tstate", 3}}}}));
    emit CExpenseManager::instance()->signal_deletezmjl(kProject, 901);
    QVERIFY(detail.wait(5000));
    QCOMPARE(dialog->rowIds(), (QList<qint64> {902}));
    QCOMPARE(update.count(), 0);
    // Closing may delete the dialog, which would leave a plain pointer dangling. The guarded
    // pointer turns null then, and the last check accepts either a deleted or a hidden dialog.
    QPointer<CFQMXWidget> guarded(dialog);
    // 902 is the last row. The count is read straight after the emit, so signal_update has to be
    // sent from within the handler and not after another answer.
    emit CExpenseManager::instance()->signal_deletezmjl(kProject, 902);
    QCOMPARE(update.count(), 1);
    QTRY_VERIFY(guarded.isNull() || !guarded->isVisible());
}

void TestInitiatedPages::dateBoxesKeepTheirTextAtTheNarrowestPage_data()
{
    QTest::addColumn<bool>("approver");
    QTest::addColumn<QString>("shot");
    QTest::newRow("claims initiated") << false << "finance_claims_i_initiated_narrowest";
    QTest::newRow("claims to approve") << true << "finance_claims_to_approve_narrowest";
}

void TestInitiatedPages::dateBoxesKeepTheirTextAtTheNarrowestPage()
{
    QFETCH(bool, approver);
    QFETCH(QString, shot);
    // Both claim lists share the base ClaimListPage and with it the filter row, so one test body
    // measures either.
    std::unique_ptr<ClaimListPage> page;
    if (approver)
        page = std::make_unique<CSPJZPage>();
    else
        page = std::make_unique<CFQJZPage>();
    page->setTeamId(kCompany);
    page->show();
    // Only the initiated page is activated and filled. The other one is measured without
    // activate(), as the filter row is there before any list.
    if (!approver) {
        QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_gettdmyrecord);
        page->activate();
        QVERIFY(listed.wait(5000));
        QTRY_VERIFY(!page->emptyPageShown());
    }
    // The narrowest the page's layout allows.
    page->resize(1, 560);
    // A width of 1 is below what the layout permits, so Qt raises it to the minimum. The
    // comparison is retried because the layout may need a few events to settle.
    QTRY_COMPARE(page->width(), page->minimumSizeHint().width());
    for (CDateEdit *box : {page->filter().start, page->filter().end}) {
        QVERIFY(box->date().isValid());
        QVERIFY(box->width() >= box->sizeHint().width());
        // The box's own size hint leaves out its calendar arrow: what counts
        // is that its text field holds the date (2 px margins and a cursor).
        const auto *field = box->findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit"));
        QVERIFY(field);
        // The 5 px are two margins of 2 px and 1 px for the cursor: a date 70 px wide needs a
        // field of at least 75 px.
        const int needed = box->fontMetrics().horizontalAdvance(box->text()) + 5;
        QVERIFY2(field->width() >= needed,
            qPrintable(
                QStringLiteral("%1: %2 px for %3").arg(box->objectName()).arg(field->width()).arg(needed)));
    }
    QVERIFY(orvtest::saveWindowShot(page.get(), shot));
}

// Each of the two pages is tried at eight widths, which makes 16 rows.
void TestInitiatedPages::filterRowControlsStandApartAtEveryWidth_data()
{
    QTest::addColumn<bool>("approver");
    QTest::addColumn<int>("width");
    // The page's widths in a main window of 1200 to 1600 px and around the
    // width where the boxes widen.
    for (const bool approver : {false, true}) {
        for (const int width : {700, 780, 820, 850, 880, 920, 1000, 1180}) {
            QTest::addRow("%s, %d px", approver ? "to approve" : "initiated", width) << approver << width;
        }
    }
}

void TestInitiatedPages::filterRowControlsStandApartAtEveryWidth()
{
    QFETCH(bool, approver);
    QFETCH(int, width);
    // Inside the company page's stack the page gets the width left to it,
    // whatever its row would like.
    QWidget host;
    host.resize(width, 560);
    // The page is a child of host and is deleted with it, so it needs no owner of its own.
    ClaimListPage *page = nullptr;
    if (approver)
        page = new CSPJZPage(&host);
    else
        page = new CFQJZPage(&host);
    page->setTeamId(kCompany);
    page->setGeometry(0, 0, width, 560);
    host.show();
    // Only children that are really shown are collected below, so the window must be up first.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Resized once laid out, as the main window is restored or maximised.
    page->setGeometry(0, 0, width - 1, 560);
    // Events are handled between the two changes so that the layout also runs at the smaller
    // width. Setting the same geometry twice would cause no resize, hence the step of one pixel
    // down and back.
    QCoreApplication::processEvents();
    page->setGeometry(0, 0, width, 560);
    QCOMPARE(page->width(), width);
    // The bar has no accessor of its own and is reached as the parent of the state box.
    QWidget *bar = page->filter().state->parentWidget();
    QTRY_VERIFY(bar->width() > 0 && bar->layout() && !bar->layout()->geometry().isEmpty());
    QCoreApplication::processEvents();
    QList<QWidget *> controls;
    // Direct children only, or the text fields inside the date boxes would count as controls lying
    // on their neighbours. Children that are windows, such as opened popups, take no room in the
    // bar and are left out.
    for (QWidget *child : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow())
            controls << child;
    }
    // Without a lower limit the loop below would pass on an empty list.
    QVERIFY(controls.size() >= 5);
    // Left to right, each apart from the next: run together, 批量操作 reads
    // as a part of the state box and 查看 covers the end date's arrow.
    std::sort(
        controls.begin(), controls.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
    for (int i = 0; i < controls.size(); ++i) {
        // A child's geometry is in its parent's coordinates, so it can be held against the bar's
        // own rectangle without mapping.
        QVERIFY2(bar->rect().contains(controls[i]->geometry()),
            qPrintable(QStringLiteral("%1 leaves the bar").arg(controls[i]->objectName())));
        if (i == 0)
            continue;
        const QRect left = controls[i - 1]->geometry();
        const QRect right = controls[i]->geometry();
        // QRect::right() is the last pixel inside, left + width - 1, hence the extra 1. A control
        // at 10 with a width of 100 ends at 109; a neighbour at 118 leaves 118 - 109 - 1 = 8 px,
        // just enough. An overlap gives a negative gap.
        const int gap = right.left() - left.right() - 1;
        QVERIFY2(gap >= 8,
            qPrintable(QStringLiteral("%1 and %2 %3 px apart in a %4 px bar")
                           .arg(controls[i - 1]->objectName(), controls[i]->objectName())
                           .arg(gap)
                           .arg(bar->width())));
    }
}

// The state column is an index in the page's state filter; for the filtered row the same number is
// expected in the request.
void TestInitiatedPages::hoursRequestKeys_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("recordType");
    QTest::newRow("all sends no state") << 0 << "";
    QTest::newRow("rejected") << 3 << "3";
}

void TestInitiatedPages::hoursRequestKeys()
{
    QFETCH(int, state);
    QFETCH(QString, recordType);
    m_service.answer(kHoursPath, list({}));
    CGSSPage page;
    // 3 January 2018 is a Wednesday. The page asks for the whole week around the chosen day, so
    // the bounds below are Monday the 1st and Sunday the 7th.
    page.dateSelector()->setDate(QDate(2018, 1, 3));
    page.stateFilter()->setCurrentIndex(state);
    page.setTeamId(kCompany);
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyInitiateApproval);
    page.activate();
    QVERIFY(answered.wait(5000));
    const auto request = m_service.server.requestsTo(kHoursPath).last();
    // Both bounds are midnights written with the service's offset, and the end is the midnight at
    // which Sunday begins.
    QCOMPARE(servicetest::headerText(request, "startTime"), QStringLiteral("2018-01-01T00:00:00.000+0800"));
    QCOMPARE(servicetest::headerText(request, "endTime"), QStringLiteral("2018-01-07T00:00:00.000+0800"));
    QCOMPARE(servicetest::headerText(request, "recordType"), recordType);
    QCOMPARE(servicetest::headerText(request, "pageSize"), QStringLiteral("9999"));
    // The key is called taskId, but on this page it carries the company's id.
    QCOMPARE(servicetest::headerText(request, "taskId").toLongLong(), kCompany);
}

// Midnight of 3 January at +0800 is 08:00 on 2 January in Los Angeles. Grouping by the client's
// local day would therefore put each record one day too early there, while the Shanghai row would
// not notice.
void TestInitiatedPages::hoursGroupedByServiceDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("service zone") << QByteArray("Asia/Shanghai");
    QTest::newRow("far west") << QByteArray("America/Los_Angeles");
}

void TestInitiatedPages::hoursGroupedByServiceDay()
{
    QFETCH(QByteArray, zone);
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", zone);
    // The C library keeps the zone it read earlier; tzset() makes it read TZ again.
    tzset();
    // Days arrive newest first; the groups read oldest first.
    m_service.answer(kHoursPath,
        list({hourMap(3, "2018-01-03T00:00:00.000+0800", 7.5, {1}),
            hourMap(1, "2018-01-02T00:00:00.000+0800", 8, {0, 3}),
            hourMap(2, "2018-01-02T00:00:00.000+0800", 2, {2, 5})}));
    CGSSPage page;
    page.resize(900, 560);
    page.show();
    // Selects the week of 1 to 7 January, which holds both days of the answer.
    page.dateSelector()->setDate(QDate(2018, 1, 3));
    page.setTeamId(kCompany);
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyInitiateApproval);
    page.activate();
    QVERIFY(answered.wait(5000));
    QTRY_COMPARE(page.groups().size(), 2);
    CGSSWidget *first = page.groups().first();
    QCOMPARE(first->title(), QStringLiteral("2018-01-02 周二"));
    // Records 1 and 2 share 2 January and so one group; three records make two groups.
    QCOMPARE(first->rowIds(), (QList<qint64> {1, 2}));
    QCOMPARE(page.groups().last()->title(), QStringLiteral("2018-01-03 周三"));
    // A group takes 60 px for each row and 73 px besides, here 60 * 2 + 73 = 193, but no more than
    // the height around the list less 10 px. The smaller of the two is expected, as the window
    // decides which one applies.
    QCOMPARE(page.listWidget()->item(0)->sizeHint().height(),
        qMin(page.listWidget()->parentWidget()->height() - 10, 60 * 2 + 73));
    // Record 1 has the states {0, 3}; its first approver's state 0 reads as still being approved.
    auto *status = qobject_cast<QLabel *>(first->row(1)->part(QStringLiteral("label_one_status")));
    QCOMPARE(status->text(), QStringLiteral("审批中"));
    // Record 2 has the states {2, 5}; state 5 has no wording, so the second label stays blank.
    auto *last = qobject_cast<QLabel *>(first->row(2)->part(QStringLiteral("label_two_status")));
    QCOMPARE(last->text(), QString());
    QCOMPARE(qobject_cast<QLabel *>(page.groups().last()->row(3)->part(QStringLiteral("label_6")))->text(),
        QStringLiteral("7.5"));
    // Both rows would write a picture of the same name, so only one of them saves it.
    if (zone == "Asia/Shanghai")
        QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("finance_hours_i_submitted")));
    // The zone belongs to the whole process, and later tests must find the one they started with.
    qputenv("TZ", oldZone);
    tzset();
}

void TestInitiatedPages::workspacePageTabs()
{
    CTeamWFQDPage page;
    // The page itself is never shown, so isVisible() would be false for all its tabs. isHidden()
    // tells a tab hidden on purpose from one whose window is not up.
    QVERIFY(page.tabButton(CTeamWFQDPage::kTasksTab)->isHidden());
    QCOMPARE(page.currentTab(), CTeamWFQDPage::kWorkHoursTab);
    // Choosing the hidden tab by its index must change nothing: work hours stays current.
    page.onBtttonClicked(CTeamWFQDPage::kTasksTab);
    QCOMPARE(page.currentTab(), CTeamWFQDPage::kWorkHoursTab);
    page.onBtttonClicked(CTeamWFQDPage::kClaimsTab);
    QCOMPARE(page.currentTab(), CTeamWFQDPage::kClaimsTab);
    QVERIFY(page.tabButton(CTeamWFQDPage::kClaimsTab)->isChecked());
    // The buttons exclude each other, so choosing claims has to release work hours.
    QVERIFY(!page.tabButton(CTeamWFQDPage::kWorkHoursTab)->isChecked());
}

// The class is declared in a .cpp file, so its meta-object code comes in through the .moc include
// below; without that the program would not link.
ORV_TEST_CLASS(TestInitiatedPages, "net");

#include "tst_initiatedpages.moc"
