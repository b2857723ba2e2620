// The approver's claims with the real expense manager on the loopback
// service: the page's day groups and row order (ids as numbers), its
// request keys ("tstate" left out for every state, dates only on "查看", no
// request without an end date), single decisions taken or refused by the
// service, the details in approver mode, and the batch dialog: its ticks,
// what it sends, and its list kept apart from the page's.
#include "financeworld.h"

#include <core/formathelpers.h>
#include <data/business/cexpensemanager.h>
#include <finance/approvals/cplspjzitem.h>
#include <finance/approvals/cplspjzwidget.h>
#include <finance/approvals/cspjzitem.h>
#include <finance/approvals/cspjzpage.h>
#include <finance/approvals/decisionbox.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/claims/cfqmxwidget.h>
#include <finance/claims/claimdaylist.h>
#include <finance/claims/claimdays.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/controls/cpushbuttonbox.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace financetest;

namespace {

// The page and the batch dialog both ask for their claims on this path, so one canned answer
// serves whichever of them asks next. A test that needs different lists for the two has to change
// the answer between their requests.
const QString kToApprovePath = QStringLiteral("/tc/taskAccountService/listMyTrialRecord");
const QString kDecidePath = QStringLiteral("/tc/taskAccountService/updateApprovalTrialState");
const QString kDetailsPath = QStringLiteral("/tc/taskAccountService/listTrialDetailed");

// The relation id is the claim id plus 5000, so a decision sent with the wrong kind of id shows up
// at once: claim 123 has to arrive as 5123. The first of the two people is the claim's maker.
QVariantMap claimMap(qint64 id, const QDate &day, int state, const QString &name = QStringLiteral("王建国"))
{
    // The claim id travels as text. Sorted as text, "123" would come before "99", which is what
    // lets the order test tell number order from text order.
    return {{"approvalId", QString::number(id)}, {"relationId", QString::number(id + 5000)},
        {"title", QStringLiteral("客户现场调试差旅")}, {"accountMoney", 1280.5},
        {"createDate", day.toString(Qt::ISODate)}, {"personIdList", QVariantList {"1000003", "1001"}},
        {"createNameList", QVariantList {name, QStringLiteral("陈思远")}},
        {"tstateList", QVariantList {state}}};
}

// The count is taken from the rows, so the two cannot disagree, and an empty list gives a
// well-formed answer with count 0.
QByteArray list(const QVariantList &rows)
{
    return servicetest::ServiceFixture::json(QVariantMap {{"count", rows.size()}, {"list", rows}});
}

} // namespace

// Each case gets a fresh world and its own page, but the expense manager is one shared instance
// whose signals serve the page and the dialogs alike. A spy on it therefore sees every list that
// arrives, whoever asked for it.
class TestClaimApprovals : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void daysAndRowsInOrder();
    void requestKeys_data();
    void requestKeys();
    void noEndDateAsksTheUserInstead();
    void decisionShownOnceTheServiceTookIt_data();
    void decisionShownOnceTheServiceTookIt();
    void decisionColoursFollowARefill();
    void rowOpensDetailsAsApprover();
    void batchTicks();
    void batchSendsTickedRelations_data();
    void batchSendsTickedRelations();
    void batchListNeverShowsOnThePage();

private:
    CSPJZPage *showPage();
    // Members are destroyed in reverse order, so the page, declared last, goes before the world
    // and the service it talks to.
    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
    std::unique_ptr<CSPJZPage> m_page;
};

void TestClaimApprovals::init()
{
    m_world = FinanceWorld();
    QVERIFY(m_world.start(m_service));
    // The manager outlives every case in the process, so it has to be reset here, or what one case
    // left in it would reach the next.
    CExpenseManager::instance()->resetForTesting();
    const QDate today = serviceToday();
    // Newest ids come first and the older day last, so the order the page shows has to be its own
    // work. The three states cover a waiting, a passed and a refused claim.
    m_service.answer(kToApprovePath,
        list({claimMap(123, today, 1), claimMap(99, today, 2), claimMap(7, today.addDays(-1), 3)}));
    // Decisions are accepted unless a case sets another answer for this path.
    m_service.answer(kDecidePath, "null");
}

void TestClaimApprovals::cleanup()
{
    // Answers still travelling belong to this case, not to the next one.
    QVERIFY(servicetest::settleReplies(m_service));
    // Popups go before the page that may have opened them. The loop ends because a deleted popup
    // is no longer the manager's current one, which uncovers the next until none is left.
    while (QWidget *popup = CWidgetManager::instance()->currentPopup())
        delete popup;
    m_page.reset();
}

// Shows a page that has not asked for anything yet: the first request comes with activate(), so a
// case can change filters or answers before it. The page stays owned by m_page and the returned
// pointer is good until cleanup().
CSPJZPage *TestClaimApprovals::showPage()
{
    m_page = std::make_unique<CSPJZPage>();
    m_page->resize(1000, 560);
    m_page->setTeamId(kCompany);
    m_page->show();
    return m_page.get();
}

void TestClaimApprovals::daysAndRowsInOrder()
{
    CSPJZPage *page = showPage();
    QVERIFY(page->emptyPageShown());
    // The spy has to exist before activate(), or an early answer could go unseen and the wait
    // would run out.
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_trialRecordsFor);
    page->activate();
    QVERIFY(listed.wait(5000));
    QTRY_VERIFY(!page->emptyPageShown());
    const QDate today = serviceToday();
    // Ids compare as numbers: 99 before 123.
    QCOMPARE(page->claims()->itemOrder(),
        (QStringList {claimdays::dayText(today.addDays(-1)), "7", claimdays::dayText(today), "99", "123"}));
    QTRY_VERIFY(page->row(7) && page->row(123));
    // The last claim of a day joins the next header; the list is closed.
    QVERIFY(!page->row(7)->hasSeparator());
    // Claim 99 is followed by 123 of the same day, so it keeps its line, while 7 is followed by a
    // header.
    QVERIFY(page->row(99)->hasSeparator());
    QVERIFY(page->row(123)->isLast());
    QVERIFY(page->row(123)->buttonBox()->isVisibleTo(page->row(123)));
    QCOMPARE(page->row(99)->stateLabel()->text(), QStringLiteral("已通过"));
    QCOMPARE(page->row(7)->stateLabel()->text(), QStringLiteral("已驳回"));
    // Each claim shows the picture of the person who made it.
    for (qint64 id : {7, 99, 123})
        QCOMPARE(page->row(id)->findChild<CLabel *>()->userId(), Q_INT64_C(1000003));
    QVERIFY(orvtest::saveWindowShot(page, QStringLiteral("finance_claims_to_approve")));

    // An answer without claims: the empty page.
    m_service.answer(kToApprovePath, list({}));
    // The second wait() needs a new signal, so the first list cannot satisfy it.
    page->filter().view->click();
    QVERIFY(listed.wait(5000));
    QTRY_VERIFY(page->emptyPageShown());
}

void TestClaimApprovals::requestKeys_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("tstate");
    // The state number doubles as the index in the page's state box, and an empty text stands for
    // a request without the key.
    QTest::newRow("every state sends no state") << 0 << "";
    QTest::newRow("waiting") << 1 << "1";
    QTest::newRow("refused") << 3 << "3";
}

void TestClaimApprovals::requestKeys()
{
    QFETCH(int, state);
    QFETCH(QString, tstate);
    CSPJZPage *page = showPage();
    page->activate();
    // The first request has to be in before the filters change; otherwise the counts below could
    // not tell which action caused which request.
    QCOMPARE(m_service.requestsTo(kToApprovePath).size(), 1);
    // A date alone asks for nothing; "查看" does.
    page->filter().start->setDate(serviceToday().addDays(-7));
    QVERIFY(servicetest::settleReplies(m_service));
    // This count reads the server's own log after the replies have settled, so a request wrongly
    // sent by the date change would be in it.
    QCOMPARE(m_service.server.requestsTo(kToApprovePath).size(), 1);
    // The box already stands on "every state", so setting index 0 would change nothing and ask for
    // nothing; the click sends that case. For the others the change of index is itself the
    // trigger.
    if (state == 0)
        page->filter().view->click();
    else
        page->filter().state->setCurrentIndex(state);
    const auto request = m_service.requestsTo(kToApprovePath, 2).last();
    // Checked apart from the text, because a missing header and an empty one both read as an empty
    // string.
    QCOMPARE(request.hasHeader("tstate"), !tstate.isEmpty());
    QCOMPARE(servicetest::headerText(request, "tstate"), tstate);
    // The start date goes out as midnight with a fixed +0800 offset: with 2024-05-08 as today, the
    // header reads 2024-05-01T00:00:00.000+0800.
    QCOMPARE(servicetest::headerText(request, "startDate"),
        serviceToday().addDays(-7).toString(Qt::ISODate) + QStringLiteral("T00:00:00.000+0800"));
    QCOMPARE(servicetest::headerText(request, "taskId").toLongLong(), kCompany);
}

void TestClaimApprovals::noEndDateAsksTheUserInstead()
{
    CSPJZPage *page = showPage();
    // A null QDate is what an emptied date field holds. The page was never activated, so the
    // expected number of requests at the end is 0 and not 1.
    page->filter().end->setDate(QDate());
    // reload() reports by its result that it sent nothing; the click after it takes the user's way
    // to the same refusal and checks the tip.
    QVERIFY(!page->reload());
    page->filter().view->click();
    QCOMPARE(currentTip(), QStringLiteral("请选择结束日期"));
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kToApprovePath).size(), 0);
}

void TestClaimApprovals::decisionShownOnceTheServiceTookIt_data()
{
    // The choice is the button box's number, 1 for pass and 2 for refuse, which differs from the
    // state number sent to the service. An empty state marks the rows where nothing may be shown
    // as decided.
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("tip");
    QTest::newRow("pass taken") << 1 << 200 << "已通过" << QStringLiteral("（王建国）的账目报销已通过");
    QTest::newRow("refusal taken") << 2 << 200 << "已驳回" << QStringLiteral("（王建国）的账目报销已驳回");
    QTest::newRow("service refuses: the choice comes back")
        << 1 << 500 << "" << QStringLiteral("该报销申请已审批，不能重复审批");
    // Code 0: the connection breaks, no answer at all.
    QTest::newRow("no answer: the choice comes back")
        << 1 << 0 << "" << QStringLiteral("网络异常，请稍后重试");
}

void TestClaimApprovals::decisionShownOnceTheServiceTookIt()
{
    QFETCH(int, choice);
    QFETCH(int, code);
    QFETCH(QString, state);
    QFETCH(QString, tip);
    // With a code of 500 the expected tip is also the message the service sends, so the case
    // proves that the user reads the service's own words. With a dropped connection there is no
    // message and the client has to supply one.
    if (code == 0)
        m_service.server.route("POST", kDecidePath, orvtest::Answer::drop());
    else
        m_service.answer(kDecidePath, "null", code, code == 200 ? QString() : tip);
    CSPJZPage *page = showPage();
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_trialRecordsFor);
    page->activate();
    QVERIFY(listed.wait(5000));
    QTRY_VERIFY(page->row(123));
    CSPJZItem *row = page->row(123);
    QSignalSpy result(CExpenseManager::instance(), &CExpenseManager::signal_trialStateResult);
    // The signal is emitted directly, so the case starts from the decision itself and does not
    // depend on how the buttons are clicked.
    emit row->buttonBox()->signal_checked(choice);
    // Until the answer arrives the row only remembers the choice. Showing the state label now
    // would announce a decision the service may still refuse.
    QVERIFY(row->waitingState() != 0);
    QVERIFY(!row->stateLabel()->isVisibleTo(row));
    QVERIFY(result.wait(5000));
    const auto request = m_service.requestsTo(kDecidePath).last();
    // Choice 1 becomes state 2 and choice 2 becomes state 3. The body carries the relation id, 123
    // + 5000 = 5123, and not the claim id.
    QCOMPARE(servicetest::headerText(request, "tstate"), QString::number(choice == 1 ? 2 : 3));
    QCOMPARE(idsOf(QJsonDocument::fromJson(request.body).toVariant()), (QList<qint64> {5123}));
    QCOMPARE(currentTip(), tip);
    if (code == 200) {
        // Read before waiting for the second list request: the canned list still has claim 123 as
        // waiting, so a refilled row would no longer show the decision.
        QCOMPARE(row->stateLabel()->text(), state);
        // The page asks for its list again.
        QCOMPARE(m_service.requestsTo(kToApprovePath, 2).size(), 2);
    } else {
        // After a failure the row has to be usable again: no choice pending, and the buttons both
        // visible and enabled for another try.
        QCOMPARE(row->waitingState(), 0);
        QVERIFY(row->buttonBox()->isEnabled());
        QVERIFY(row->buttonBox()->isVisibleTo(row));
    }
}

void TestClaimApprovals::decisionColoursFollowARefill()
{
    // A pooled row shows one claim's decision after another's: the colour
    // follows the decision each time, the box comes back for a waiting one.
    DecisionBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QColor passed("#409cf2");
    const QColor refused("#fc4c45");
    // The steps go from refused to passed, to waiting, back to refused, through the same state
    // twice, and to passed again, so a colour left over from the step before would be caught.
    const struct
    {
        int state;
        QString text;
        QColor colour;
    } steps[] = {{3, QStringLiteral("已驳回"), refused}, {2, QStringLiteral("已通过"), passed},
        {1, QString(), QColor()}, {3, QStringLiteral("已驳回"), refused},
        {3, QStringLiteral("已驳回"), refused}, {2, QStringLiteral("已通过"), passed}};
    for (const auto &step : steps) {
        box.showState(step.state);
        // An invalid colour marks the waiting step, which shows the buttons and has no text or
        // colour to compare.
        if (!step.colour.isValid()) {
            QVERIFY(box.box()->isVisibleTo(&box));
            QVERIFY(!box.stateLabel()->isVisibleTo(&box));
            continue;
        }
        QVERIFY(!box.box()->isVisibleTo(&box));
        QCOMPARE(box.stateLabel()->text(), step.text);
        QCOMPARE(box.stateLabel()->palette().color(QPalette::WindowText), step.colour);
        QCOMPARE(box.stateLabel()->font().pixelSize(), 14);
    }
}

void TestClaimApprovals::rowOpensDetailsAsApprover()
{
    CSPJZPage *page = showPage();
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_trialRecordsFor);
    page->activate();
    QVERIFY(listed.wait(5000));
    QTRY_VERIFY(page->row(7));
    // Set before the click, because opening the dialog sends the details request. The claim is in
    // state 3, the one for which a resubmit could come into question.
    m_service.answer(kDetailsPath,
        servicetest::ServiceFixture::json(
            QVariantMap {{"accountRecordBeanList",
                             QVariantMap {{"list",
                                 QVariantList {QVariantMap {{"id", 901}, {"taskId", kProject},
                                     {"accountMoney", 20}, {"recordType", "T00003"}}}}}},
                {"approvalSheetBean",
                    QVariantMap {{"id", "7"}, {"recordCode", "BX7"}, {"accountMoney", 20}, {"tstate", 3}}}}));
    QSignalSpy detail(CExpenseManager::instance(), &CExpenseManager::signal_trialDetailed);
    // A header opens nothing.
    page->on_listWidget_itemClicked(page->listWidget()->item(0));
    QVERIFY(!CWidgetManager::instance()->currentPopup());
    page->on_listWidget_itemClicked(page->listWidget()->item(1));
    auto *dialog = qobject_cast<CFQMXWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QVERIFY(detail.wait(5000));
    // Refused, yet never offered again to the approver.
    QVERIFY(!dialog->resubmitOffered());
    QCOMPARE(dialog->rowIds(), (QList<qint64> {901}));
}

void TestClaimApprovals::batchTicks()
{
    const QDate today = serviceToday();
    // The canned answer ignores the requested state, so the dialog has to sort out the rows
    // itself: states 1, 0 and 1 stay and the passed claim 14 is dropped, which leaves three.
    m_service.answer(kToApprovePath,
        list({claimMap(11, today, 1), claimMap(12, today, 0), claimMap(13, today, 1),
            claimMap(14, today, 2)}));
    CPLSPJZWidget dialog;
    dialog.show();
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_trialRecordsFor);
    dialog.setDates(today.addDays(-3), today);
    dialog.loadPending(kCompany);
    QVERIFY(listed.wait(5000));
    const auto request = m_service.requestsTo(kToApprovePath).last();
    QCOMPARE(servicetest::headerText(request, "tstate"), QStringLiteral("1"));
    // The pending ones, all ticked on the first list.
    QTRY_COMPARE(dialog.rows().size(), 3);
    const auto rows = dialog.rows();
    for (CPLSPJZItem *row : rows)
        QVERIFY(row->isChecked());
    QCOMPARE(dialog.counter()->text(), QStringLiteral("已选 3 个"));
    QVERIFY(dialog.sendButton()->isEnabled());
    // Unticking one row has to clear "select all" without that change being passed on to the other
    // rows, so both directions are checked.
    rows.at(1)->setChecked(false);
    QVERIFY(!dialog.selectAll()->isChecked());
    QVERIFY(rows.at(0)->isChecked() && rows.at(2)->isChecked());
    QCOMPARE(dialog.counter()->text(), QStringLiteral("已选 2 个"));
    // "Select all" is already clear here, and setChecked(false) on a clear box emits nothing.
    // Ticking it first makes the second call a real change that reaches the rows.
    dialog.selectAll()->setChecked(true);
    dialog.selectAll()->setChecked(false);
    for (CPLSPJZItem *row : rows)
        QVERIFY(!row->isChecked());
    QCOMPARE(dialog.counter()->text(), QString());
    QVERIFY(!dialog.sendButton()->isEnabled());
    QVERIFY(!dialog.cancelButton()->isEnabled());
    // An emptied end date asks for nothing.
    const int asked = m_service.server.requestsTo(kToApprovePath).size();
    dialog.endDate()->setDate(QDate());
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kToApprovePath).size(), asked);
}

void TestClaimApprovals::batchSendsTickedRelations_data()
{
    QTest::addColumn<bool>("pass");
    QTest::addColumn<int>("code");
    QTest::newRow("pass taken: tip, closed") << true << 200;
    QTest::newRow("refusal taken: tip, closed") << false << 200;
    QTest::newRow("service refuses: message, dialog stays") << true << 500;
}

void TestClaimApprovals::batchSendsTickedRelations()
{
    QFETCH(bool, pass);
    QFETCH(int, code);
    m_service.answer(
        kDecidePath, "null", code, code == 200 ? QString() : QStringLiteral("您不是该报销申请的审批人"));
    const QDate today = serviceToday();
    m_service.answer(
        kToApprovePath, list({claimMap(11, today, 1), claimMap(12, today, 1), claimMap(13, today, 1)}));
    // Opened by name through the window manager, as the application does, instead of on the stack
    // as in batchTicks(): this dialog closes itself after a success.
    auto *dialog
        = qobject_cast<CPLSPJZWidget *>(ShowWidgetByName<CPLSPJZWidget>(QStringLiteral("CPLSPJZWidget")));
    QVERIFY(dialog);
    // The dialog may be deleted when it closes, so after the decision it is only reached through
    // this guarded pointer.
    QPointer<CPLSPJZWidget> guarded(dialog);
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_trialRecordsFor);
    dialog->loadPending(kCompany);
    QVERIFY(listed.wait(5000));
    QTRY_COMPARE(dialog->rows().size(), 3);
    // The middle row is left out, so the ids expected in the body are 5011 and 5013, with a gap
    // that a "send everything" mistake would fill.
    dialog->rows().at(1)->setChecked(false);
    if (code == 500)
        QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("finance_claims_batch")));
    QSignalSpy result(CExpenseManager::instance(), &CExpenseManager::signal_trialStateResult);
    (pass ? dialog->sendButton() : dialog->cancelButton())->click();
    QVERIFY(result.wait(5000));
    const auto request = m_service.requestsTo(kDecidePath).last();
    QCOMPARE(servicetest::headerText(request, "tstate"), QString::number(pass ? 2 : 3));
    QCOMPARE(idsOf(QJsonDocument::fromJson(request.body).toVariant()), (QList<qint64> {5011, 5013}));
    if (code == 200) {
        QCOMPARE(currentTip(), QStringLiteral("批量审批账目成功"));
        // Deleted and merely hidden both count as closed.
        QTRY_VERIFY(guarded.isNull() || !guarded->isVisible());
    } else {
        QCOMPARE(currentTip(), QStringLiteral("您不是该报销申请的审批人"));
        QVERIFY(guarded && guarded->isVisible());
    }
}

void TestClaimApprovals::batchListNeverShowsOnThePage()
{
    CSPJZPage *page = showPage();
    QSignalSpy listed(CExpenseManager::instance(), &CExpenseManager::signal_trialRecordsFor);
    page->activate();
    QVERIFY(listed.wait(5000));
    // Two day headers and three claims make five items.
    QTRY_COMPARE(page->claims()->count(), 5);
    const QDate today = serviceToday();
    m_service.answer(kToApprovePath, list({claimMap(123, today, 1)}));
    page->batchButton()->click();
    auto *dialog = qobject_cast<CPLSPJZWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QVERIFY(listed.wait(5000));
    QTRY_COMPARE(dialog->rows().size(), 1);
    // Gives the page a chance to react to the dialog's list before the count is read. Had it taken
    // that list, it would show two items: one header and claim 123.
    QCoreApplication::processEvents();
    // The page still shows its own three claims.
    QCOMPARE(page->claims()->count(), 5);
    // Closing the dialog asks for the page's own list again.
    m_service.answer(kToApprovePath, list({claimMap(99, today, 2)}));
    // The count is taken before the dialog goes, so request number asked + 1 can only come from
    // closing it.
    const int asked = m_service.server.requestsTo(kToApprovePath).size();
    delete dialog;
    const auto request = m_service.requestsTo(kToApprovePath, asked + 1).last();
    // The dialog asks with state 1 and the page, on "every state", without the key, so its absence
    // shows whose query this is. The new answer then gives one header and one claim.
    QVERIFY(!request.hasHeader("tstate"));
    QTRY_COMPARE(page->claims()->count(), 2);
}

ORV_TEST_CLASS(TestClaimApprovals, "net");

#include "tst_claimapprovals.moc"
