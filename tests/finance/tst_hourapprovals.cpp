// The approver's work hours with the real approval manager on the loopback
// service: the day's member groups and their totals, the query keys, what
// is never asked (company 0, a hidden page), the coalesced rebuilds, single
// decisions taken or refused by the service, and the batch dialog: its week,
// its blocks, its ticks and the ids it sends.
#include "financeworld.h"

#include <data/business/capprovalmanager.h>
#include <finance/approvals/cplczcitem.h>
#include <finance/approvals/cplczitem.h>
#include <finance/approvals/cplczwidget.h>
#include <finance/approvals/cwfqditem.h>
#include <finance/approvals/cwfqdpage.h>
#include <finance/approvals/cwfqdwidget.h>
#include <finance/bookkeeping/financeclock.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/controls/cpushbuttonbox.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/inputs/ccombobox.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QCheckBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace financetest;

namespace {

// Drives the approval page CWFQDPage and the batch dialog CPLCZWidget against a local server whose
// answers each case sets beforehand. The path is mostly the same: a widget asks through the shared
// CApprovalManager, the JSON answer reaches the manager, signal_findMyApproval makes the widget
// rebuild, and the case reads the widgets or the requests the server recorded. The manager is one
// instance shared by all cases, so init() resets it and cleanup() lets open replies finish first.
// An answer has to be set before the call that asks for it, and a rebuild has to be waited for.
const QString kFindPath = QStringLiteral("/tc/taskMemberService/findPageMyApproval");
const QString kMonthPath = QStringLiteral("/tc/taskMemberService/getMyApprovalDates");
const QString kRecordTypePath = QStringLiteral("/tc/taskMemberService/updateRecordType");

// One work hour record inside a member's record. In state, 1 is waiting, 2 passed and 3 refused;
// the batch dialog treats 0 as waiting too. Cases fill it by position, so {31, 4, 1} is record 31
// with 4 hours, waiting, and the field order must stay.
struct Line
{
    qint64 id;
    double hours;
    int state;
};

// A member record as the approver's list carries it: the lists start with
// the filing member.
QVariantMap memberMap(
    qint64 member, const QString &name, int state, double hours, const QList<Line> &lines = {})
{
    // The member's own hours are passed apart from the lines and never summed here, so a case has
    // to keep them in step itself: 8 goes with lines of 4, 2 and 2.
    QVariantList records;
    for (const Line &line : lines)
        records << QVariantMap {{"recordId", QString::number(line.id)},
            {"recordCode", QStringLiteral("GS-%1").arg(line.id)},
            {"taskTitle", QStringLiteral("智能网关 V3.0 研发")}, {"manHaur", line.hours},
            {"approverPIDList", QVariantList {QString::number(member)}},
            {"approverNameList", QVariantList {name}}, {"recordTypeList", QVariantList {line.state}}};
    // Two people stand in the lists but only one state: the filing member comes first and 1000001,
    // the approver, second. Code that took the last id would put every record under the approver.
    return {{"manHaur", hours}, {"approverPIDList", QVariantList {QString::number(member), "1000001"}},
        {"approverNameList", QVariantList {name, QStringLiteral("陈思远")}},
        {"recordTypeList", QVariantList {state}}, {"recordInfoList", records}};
}

// The count follows the list, so an empty list gives a well-formed answer with count 0, which is
// what brings up the empty page.
QByteArray dayAnswer(const QVariantList &members)
{
    return servicetest::ServiceFixture::json(
        QVariantMap {{"recordObj", QVariantMap {{"count", members.size()}, {"list", members}}},
            {"attendanceBean", QVariantMap {{"haurNum", 0}}}});
}

// Keeps the order of the ids in the body, so comparing with {31, 41} checks the order as well as
// the set.
QList<qint64> bodyIds(const orvtest::RecordedRequest &request)
{
    return idsOf(QJsonDocument::fromJson(request.body).toVariant());
}

} // namespace

class TestHourApprovals : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void groupsAndTotals_data();
    void groupsAndTotals();
    void queryKeys_data();
    void queryKeys();
    void nothingAskedWithoutCompanyOrWhileHidden();
    void groupsKeptAndMembersStayOffered();
    void burstOfAnswersRebuildsOnceAndNotWhileHidden();
    void expandedGroupNeverExceedsTheList();
    void decisionShownOnceTheServiceTookIt_data();
    void decisionShownOnceTheServiceTookIt();
    void batchDialogLeavesOneConnectionPerSignal();
    void batchWeekLabelsAndFutureDays();
    void batchListsWaitingMembersOnly();
    void batchTicks();
    void aLinesProjectShowsAsWrittenCutToItsColumn_data();
    void aLinesProjectShowsAsWrittenCutToItsColumn();
    void batchSendsWaitingRecordsReadFromRecords_data();
    void batchSendsWaitingRecordsReadFromRecords();

private:
    CWFQDPage *showPage(const QDate &day = QDate());
    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
    // Held by the class and not by the case: a failing QVERIFY leaves the case at once, and
    // cleanup() still destroys the page.
    std::unique_ptr<CWFQDPage> m_page;
};

void TestHourApprovals::init()
{
    m_world = FinanceWorld();
    QVERIFY(m_world.start(m_service));
    CApprovalManager::instance()->resetForTesting();
    // Defaults for the two paths most cases do not care about: no approval dates, and every
    // decision taken. The day's list has no default, so each case that needs one sets it. A case
    // that wants a refusal sets the second path again.
    m_service.answer(kMonthPath, "[]");
    m_service.answer(kRecordTypePath, "true");
}

void TestHourApprovals::cleanup()
{
    // Answers still travelling belong to this case, not to the next one.
    QVERIFY(servicetest::settleReplies(m_service));
    // Deleting a popup has to take it off the manager, as the loop ends only when no current popup
    // is left. A case that stopped halfway leaves its dialog to this loop.
    while (QWidget *popup = CWidgetManager::instance()->currentPopup())
        delete popup;
    m_page.reset();
    // The replaced clock applies beyond the case that set it, so it is dropped here, where an
    // early return from that case cannot skip it.
    financeclock::setTodayForTesting(nullptr);
}

// Builds the page but does not call activate(): the case does that once its signal spy listens, so
// the first answer cannot be missed. Without a day the page keeps the one it starts with.
CWFQDPage *TestHourApprovals::showPage(const QDate &day)
{
    m_page = std::make_unique<CWFQDPage>();
    m_page->resize(1000, 620);
    // The day before the page shows: a shown page asks for a new day.
    if (day.isValid())
        m_page->dateSelector()->setDate(day);
    m_page->setTeamId(kCompany);
    m_page->show();
    return m_page.get();
}

void TestHourApprovals::groupsAndTotals_data()
{
    QTest::addColumn<QVariantList>("members");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("average");
    // With no groups there is nothing to divide by, and the average still has to read 0.0.
    QTest::newRow("no records: the empty page") << QVariantList() << 0 << "0"
                                                << "0.0";
    // The total is 8 + 2.5 = 10.5, without the 4 refused hours. The average is 10.5 / 3 = 3.5, so
    // the refused member still counts as a head; dividing by the two others would give 5.25.
    QTest::newRow("refused hours left out of the totals")
        << QVariantList {memberMap(1000003, QStringLiteral("王建国"), 1, 8),
               memberMap(1000004, QStringLiteral("张晓峰"), 3, 4),
               memberMap(1000005, QStringLiteral("李梦瑶"), 2, 2.5)}
        << 3 << "10.5"
        << "3.5";
    // The 6 hours are refused and the other member filed 0, so 0 is divided by 2 members. The
    // total shows no decimals, the average one.
    QTest::newRow("no hours at all: average 0.0")
        << QVariantList {memberMap(1000003, QStringLiteral("王建国"), 3, 6),
               memberMap(1000004, QStringLiteral("张晓峰"), 1, 0)}
        << 2 << "0"
        << "0.0";
    // The second map has hours but no id list. It adds neither its 5 hours nor a head: 7.5 / 1 =
    // 7.5, where counting it would give 12.5 in total.
    QTest::newRow("a record without a member is ignored")
        << QVariantList {memberMap(1000003, QStringLiteral("王建国"), 1, 7.5),
               QVariantMap {{"manHaur", 5}, {"recordTypeList", QVariantList {1}}}}
        << 1 << "7.5"
        << "7.5";
}

void TestHourApprovals::groupsAndTotals()
{
    QFETCH(QVariantList, members);
    QFETCH(int, groups);
    QFETCH(QString, total);
    QFETCH(QString, average);
    m_service.answer(kFindPath, dayAnswer(members));
    CWFQDPage *page = showPage(QDate(2026, 12, 9));
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
    page->activate();
    QVERIFY(answered.wait(5000));
    // The rebuild comes some time after the manager's signal, so its count has to be polled;
    // reading the groups right after the wait could still find the old list.
    QTRY_COMPARE(page->rebuildCount(), 1);
    QCOMPARE(page->groups().size(), groups);
    QCOMPARE(page->emptyPageShown(), groups == 0);
    QCOMPARE(page->dayText(), QStringLiteral("12月9日"));
    QCOMPARE(page->totalText(), total);
    QCOMPARE(page->averageText(), average);
    if (groups == 3) {
        // State 1 reads as waiting. A refused member, state 3, reads as finished, since the group
        // tells whether a decision is due and not which one was taken.
        QCOMPARE(page->group(1000003)->stateLabel()->text(), QStringLiteral("待审批"));
        QCOMPARE(page->group(1000004)->stateLabel()->text(), QStringLiteral("审批完成"));
    }
    // A later answer with records brings the list back.
    if (groups == 0) {
        m_service.answer(kFindPath, dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 1, 8)}));
        // The day is the same as before, yet the call asks again and so fetches the new answer.
        page->onDateChanged();
        QVERIFY(answered.wait(5000));
        QTRY_VERIFY(!page->emptyPageShown());
    }
}

void TestHourApprovals::queryKeys_data()
{
    // The state column is the index in the state filter, which also gives the value sent: 1 sends
    // "1", 2 sends "2", and 0 sends no recordType. One member means index 1 of the member filter,
    // the first person after the entry for everyone.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("oneMember");
    QTest::addColumn<QString>("recordType");
    QTest::addColumn<QString>("memberPid");
    QTest::newRow("everything: no state, no member") << 0 << false << ""
                                                     << "";
    QTest::newRow("waiting") << 1 << false << "1"
                             << "";
    QTest::newRow("done, one member") << 2 << true << "2"
                                      << "1000003";
}

void TestHourApprovals::queryKeys()
{
    QFETCH(int, state);
    QFETCH(bool, oneMember);
    QFETCH(QString, recordType);
    QFETCH(QString, memberPid);
    m_service.answer(kFindPath, dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 1, 8)}));
    CWFQDPage *page = showPage(QDate(2018, 1, 2));
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
    page->activate();
    QVERIFY(answered.wait(5000));
    QTRY_COMPARE(page->rebuildCount(), 1);
    // Lets the requests of the first load finish, so that the count taken next covers all of them
    // and later ones can be told apart.
    QVERIFY(servicetest::settleReplies(m_service));
    const int before = m_service.server.requestsTo(kFindPath).size();
    if (oneMember)
        page->memberFilter()->setCurrentIndex(1);
    page->stateFilter()->setCurrentIndex(state);
    // In the row without filters neither box changes its index, and a combo box signals nothing
    // then. The question has to be put by hand, or the wait below would find no request.
    if (!oneMember && state == 0)
        page->onDateChanged();
    // Two filters changed at once send two requests, which may arrive in
    // either order: the one that carries both filters is the page's query.
    const auto request = m_service.server.waitForRequestTo(
        kFindPath, [&, seen = 0](const orvtest::RecordedRequest &sent) mutable {
            // The counter stands first in the condition so that it moves for each request,
            // matching or not. With one earlier request, the first is passed over and the second
            // is the first that can match. Without this the row with no filters would accept the
            // opening request, which has the same keys.
            return ++seen > before && servicetest::headerText(sent, "recordType") == recordType
                && servicetest::headerText(sent, "memberPid") == memberPid;
        });
    // An empty method means that no matching request came before the wait ran out.
    QVERIFY(!request.method.isEmpty());
    QCOMPARE(servicetest::headerText(request, "taskId").toLongLong(), kCompany);
    // The chosen day travels as its midnight with the offset +0800, not as a bare date.
    QCOMPARE(
        servicetest::headerText(request, "attendanceStr"), QStringLiteral("2018-01-02T00:00:00.000+0800"));
    QCOMPARE(servicetest::headerText(request, "recordType"), recordType);
    // With no state chosen the key has to be left out altogether; sending it empty would not do.
    QCOMPARE(request.hasHeader("recordType"), !recordType.isEmpty());
    QCOMPARE(servicetest::headerText(request, "memberPid"), memberPid);
    QCOMPARE(servicetest::headerText(request, "start"), QStringLiteral("0"));
    QCOMPARE(servicetest::headerText(request, "pageSize"), QStringLiteral("9999"));
}

void TestHourApprovals::nothingAskedWithoutCompanyOrWhileHidden()
{
    // No company is set on this page, so its id is still 0 and each of the three calls below has
    // to stay silent.
    CWFQDPage page;
    page.resize(900, 600);
    page.show();
    page.activate();
    page.onDateChanged();
    page.onMonthChanged(QDate(2026, 11, 1));
    // Settling comes before the counting: a count of 0 read at once would also pass for a request
    // still on its way.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kFindPath).size(), 0);
    QCOMPARE(m_service.server.requestsTo(kMonthPath).size(), 0);

    // From here the company is known, so only the hidden page can be the reason for silence.
    page.setTeamId(kCompany);
    page.hide();
    page.onDateChanged();
    page.stateFilter()->setCurrentIndex(1);
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kFindPath).size(), 0);

    page.show();
    page.activate();
    const auto month = m_service.requestsTo(kMonthPath);
    // The month asked for is the current one. The November 2026 passed earlier, while there was no
    // company, must not come back now.
    QCOMPARE(servicetest::headerText(month.last(), "year").toInt(), financeclock::today().year());
    QCOMPARE(servicetest::headerText(month.last(), "month").toInt(), financeclock::today().month());
    // One request, not three: the date and filter changes made while hidden are not sent late on
    // top of the one from activate().
    QCOMPARE(m_service.requestsTo(kFindPath).size(), 1);
}

void TestHourApprovals::groupsKeptAndMembersStayOffered()
{
    m_service.answer(kFindPath,
        dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 1, 8, {{11, 8, 1}}),
            memberMap(1000004, QStringLiteral("张晓峰"), 1, 4, {{12, 4, 1}})}));
    CWFQDPage *page = showPage();
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
    page->activate();
    QVERIFY(answered.wait(5000));
    QTRY_COMPARE(page->groups().size(), 2);
    // Guarded pointers turn null when their widget is deleted, so the comparisons after the second
    // answer fail if the rebuild made new widgets instead of reusing these.
    QPointer<CWFQDWidget> kept = page->group(1000003);
    QPointer<CWFQDItem> keptRow = kept->row(11);
    // The filing members and the approver beside them are offered once each.
    QCOMPARE(page->memberFilter()->count(), 4);

    m_service.answer(
        kFindPath, dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 2, 8, {{11, 8, 2}})}));
    // Choosing the member sends a new query, and the answer set just above holds only that member,
    // as a filtered list would.
    page->memberFilter()->setCurrentIndex(1);
    QVERIFY(answered.wait(5000));
    QTRY_COMPARE(page->groups().size(), 1);
    QCOMPARE(page->group(1000003), kept.data());
    QCOMPARE(kept->row(11), keptRow.data());
    // The kept row took over the new state, from 1 to 2, so reuse does not mean stale text.
    QCOMPARE(keptRow->stateLabel()->text(), QStringLiteral("已通过"));
    QVERIFY(!page->group(1000004));
    // The narrowed answer names only two people. The choices must not shrink with it, or the
    // approver could not switch from one member straight to another.
    QCOMPARE(page->memberFilter()->count(), 4);
}

void TestHourApprovals::burstOfAnswersRebuildsOnceAndNotWhileHidden()
{
    m_service.answer(kFindPath, dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 1, 8)}));
    CWFQDPage *page = showPage();
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
    page->activate();
    QVERIFY(answered.wait(5000));
    QTRY_COMPARE(page->rebuildCount(), 1);
    // Three answers in a row: one rebuild, none inside a paint.
    for (int i = 0; i < 3; ++i)
        emit CApprovalManager::instance()->signal_findMyApproval(kCompany);
    QTRY_COMPARE(page->rebuildCount(), 2);
    // The poll above ends as soon as the count reaches 2. Running the events once more gives a
    // surplus rebuild the chance to show itself.
    QCoreApplication::processEvents();
    QCOMPARE(page->rebuildCount(), 2);
    // Another company's answer is not this page's.
    emit CApprovalManager::instance()->signal_findMyApproval(kOtherCompany);
    QCoreApplication::processEvents();
    QCOMPARE(page->rebuildCount(), 2);

    page->hide();
    emit CApprovalManager::instance()->signal_findMyApproval(kCompany);
    QCoreApplication::processEvents();
    QCOMPARE(page->rebuildCount(), 2);
    // The answer that came while the page was hidden is not lost: showing the page makes up for it
    // with one rebuild, from 2 to 3.
    page->show();
    QTRY_COMPARE(page->rebuildCount(), 3);
}

void TestHourApprovals::expandedGroupNeverExceedsTheList()
{
    // Twenty lines of 0.5 hours match the member's 10 hours and make a group too tall for the list
    // below.
    QList<Line> lines;
    for (int i = 0; i < 20; ++i)
        lines << Line {100 + i, 0.5, 1};
    m_service.answer(kFindPath, dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 1, 10, lines)}));
    CWFQDPage *page = showPage();
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
    page->activate();
    QVERIFY(answered.wait(5000));
    QTRY_COMPARE(page->groups().size(), 1);
    // The height has to be fixed before the group is opened, since the open group is sized against
    // it.
    page->listWidget()->setFixedHeight(500);
    page->group(1000003)->toggle()->click();
    QCOMPARE(page->group(1000003)->toggle()->text(), QStringLiteral("收起"));
    // The open group stops 10 px short of the list: 500 - 10 = 490.
    QCOMPARE(page->listWidget()->item(0)->sizeHint().height(), 490);
    page->group(1000003)->toggle()->click();
    QCOMPARE(page->group(1000003)->toggle()->text(), QStringLiteral("查看更多"));
    // Closed, the row is back at 60 px, however many lines the group holds.
    QCOMPARE(page->listWidget()->item(0)->sizeHint().height(), 60);
}

void TestHourApprovals::decisionShownOnceTheServiceTookIt_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("tip");
    QTest::newRow("pass taken") << 1 << 200 << "已通过" << QStringLiteral("（王建国）的工时已通过");
    QTest::newRow("refusal taken") << 2 << 200 << "已驳回" << QStringLiteral("（王建国）的工时已驳回");
    // The state column stays empty here because the refused branch never reads it; that branch
    // checks that no state label is visible.
    QTest::newRow("service refuses: the choice comes back")
        << 1 << 500 << "" << QStringLiteral("该工时已审批，不能重复审批");
}

void TestHourApprovals::decisionShownOnceTheServiceTookIt()
{
    QFETCH(int, choice);
    QFETCH(int, code);
    QFETCH(QString, state);
    QFETCH(QString, tip);
    m_service.answer(
        kFindPath, dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 1, 8, {{21, 8, 1}})}));
    // A refusal is a code other than 200 with a null result and a message, and that message is
    // what the user has to see as the tip.
    m_service.answer(kRecordTypePath, code == 200 ? "true" : "null", code,
        code == 200 ? QString() : QStringLiteral("该工时已审批，不能重复审批"));
    CWFQDPage *page = showPage();
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
    page->activate();
    QVERIFY(answered.wait(5000));
    QTRY_VERIFY(page->row(21));
    CWFQDItem *row = page->row(21);
    QSignalSpy result(CApprovalManager::instance(), &CApprovalManager::signal_updateRecordResult);
    // Emits the button box's own signal with the choice, 1 for pass and 2 for refuse, which skips
    // the mouse but takes the same way through the row.
    emit row->buttonBox()->signal_checked(choice);
    // Nothing is shown as decided before the service answers.
    QVERIFY(row->isWaiting());
    QVERIFY(!row->stateLabel()->isVisibleTo(row));
    QVERIFY(result.wait(5000));
    const auto request = m_service.requestsTo(kRecordTypePath).last();
    // The choice is not the state sent: choice 1 becomes state 2, passed, and choice 2 becomes
    // state 3, refused.
    QCOMPARE(servicetest::headerText(request, "recordType"), QString::number(choice == 1 ? 2 : 3));
    QCOMPARE(bodyIds(request), (QList<qint64> {21}));
    QCOMPARE(currentTip(), tip);
    if (code == 200) {
        // The server still answers state 1 for record 21, so the label is read before the repeated
        // query is waited for; its answer could set the row back to waiting.
        QCOMPARE(row->stateLabel()->text(), state);
        QVERIFY(!row->buttonBox()->isVisibleTo(row));
        // Asked again once the service took it.
        QCOMPARE(m_service.requestsTo(kFindPath, 2).size(), 2);
    } else {
        // Here isWaiting() means waiting for the service and not for the approver: it was true
        // right after the choice and has to be false again, so that the record can be decided once
        // more.
        QVERIFY(!row->isWaiting());
        QVERIFY(row->buttonBox()->isVisibleTo(row));
        QVERIFY(row->buttonBox()->isEnabled());
        QVERIFY(!row->stateLabel()->isVisibleTo(row));
    }
}

void TestHourApprovals::batchDialogLeavesOneConnectionPerSignal()
{
    m_service.answer(kFindPath, dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 1, 8)}));
    CWFQDPage *page = showPage();
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
    page->activate();
    QVERIFY(answered.wait(5000));
    // Repeated because a leftover connection adds up: a page that connected again each time
    // without letting go would hold four after three rounds, and one signal would then send four
    // requests.
    for (int i = 0; i < 3; ++i) {
        page->batchButton()->click();
        auto *dialog = qobject_cast<CPLCZWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(dialog);
        // While the dialog is open it is the one that follows the manager, and the page steps back
        // so that the same signals are not handled twice.
        QVERIFY(!page->followsManager());
        QCOMPARE(dialog->teamId(), kCompany);
        // Deleted directly instead of closed, so the page has to take up the manager's signals
        // again from the dialog's destruction alone, and at once, as the next line checks without
        // waiting.
        delete dialog;
        QVERIFY(page->followsManager());
    }
    QVERIFY(servicetest::settleReplies(m_service));
    const int before = m_service.server.requestsTo(kFindPath).size();
    emit CApprovalManager::instance()->signal_updateRecord();
    // Settled: every request sent by then has been answered, so has arrived
    // (a flush alone may overtake it on another connection).
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kFindPath).size(), before + 1);
    // One answer, one rebuild.
    QVERIFY(servicetest::settleReplies(m_service));
    // Read only after the answer to the request above has been dealt with. Its rebuild would
    // otherwise fall into the count below and look like a second one.
    const int rebuilds = page->rebuildCount();
    emit CApprovalManager::instance()->signal_findMyApproval(kCompany);
    QTRY_COMPARE(page->rebuildCount(), rebuilds + 1);
    QCoreApplication::processEvents();
    QCOMPARE(page->rebuildCount(), rebuilds + 1);
}

void TestHourApprovals::batchWeekLabelsAndFutureDays()
{
    // A Wednesday: Thursday to Sunday of its week are hidden.
    financeclock::setTodayForTesting([] { return QDate(2018, 1, 31); });
    // The dialog is never shown in this case, so the buttons are asked with isVisibleTo(), which
    // tells whether they would show once the dialog did.
    CPLCZWidget dialog;
    dialog.dateSelector()->setDate(QDate(2018, 1, 31));
    dialog.onDateChanged();
    const QStringList expected {QStringLiteral("29日 星期一"), QStringLiteral("30日 星期二"),
        QStringLiteral("31日 星期三"), QStringLiteral("01日 星期四"), QStringLiteral("02日 星期五"),
        QStringLiteral("03日 星期六"), QStringLiteral("04日 星期日")};
    // The week runs from Monday, 29 January, to Sunday, 4 February, so the labels cross the end of
    // the month. Indexes 0 to 2 are the days up to today, and today itself still counts as
    // visible.
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(dialog.dayButtons().at(i)->text(), expected.at(i));
        QCOMPARE(dialog.dayButtons().at(i)->isVisibleTo(&dialog), i <= 2);
    }
    // On the Sunday the whole week shows; Thursday asks for 2018-02-01.
    financeclock::setTodayForTesting([] { return QDate(2018, 2, 4); });
    // The chosen date stays as it was and only the clock has moved, so the hidden days have to be
    // worked out from today on each call.
    dialog.onDateChanged();
    QVERIFY(dialog.dayButtons().at(6)->isVisibleTo(&dialog));
    m_service.answer(kFindPath, dayAnswer({}));
    dialog.setTeamId(kCompany);
    // Index 3 is Thursday, 1 February: the date asked for has to be counted on from Monday into
    // the next month, not put together from the day number and January.
    dialog.dayButtons().at(3)->click();
    QVERIFY(dialog.dayButtons().at(3)->isChecked());
    QVERIFY(!dialog.dayButtons().at(0)->isChecked());
    // The request the click sent, whichever of the two arrived last.
    QVERIFY(!m_service.server
                 .waitForRequestTo(kFindPath,
                     [](const orvtest::RecordedRequest &sent) {
                         return servicetest::headerText(sent, "attendanceStr")
                             == QLatin1String("2018-02-01T00:00:00.000+0800");
                     })
                 .method.isEmpty());
    // One request comes from setting the company and one from the click.
    QCOMPARE(m_service.requestsTo(kFindPath, 2).size(), 2);
    // Clicking the checked day again keeps it and asks again.
    dialog.dayButtons().at(3)->click();
    QVERIFY(dialog.dayButtons().at(3)->isChecked());
    QCOMPARE(m_service.requestsTo(kFindPath, 3).size(), 3);
}

void TestHourApprovals::batchListsWaitingMembersOnly()
{
    m_service.answer(kFindPath,
        dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 2, 8),
            memberMap(1000004, QStringLiteral("张晓峰"), 0, 4),
            memberMap(1000005, QStringLiteral("李梦瑶"), 1, 2.5),
            memberMap(1000006, QStringLiteral("赵子轩"), 3, 6)}));
    CPLCZWidget dialog;
    dialog.show();
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
    dialog.setTeamId(kCompany);
    QVERIFY(answered.wait(5000));
    // States 2 and 3 are decided and drop out. States 0 and 1 both count as waiting, which leaves
    // two of the four members.
    QTRY_COMPARE(dialog.blocks().size(), 2);
    QVERIFY(dialog.block(1000004));
    QVERIFY(dialog.block(1000005));
    // Listing blocks ticks none of them, and with nothing ticked there is nothing to send.
    QVERIFY(!dialog.sendButton()->isEnabled());
}

void TestHourApprovals::batchTicks()
{
    m_service.answer(kFindPath,
        dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 1, 8),
            memberMap(1000004, QStringLiteral("张晓峰"), 1, 4),
            memberMap(1000005, QStringLiteral("李梦瑶"), 1, 2.5)}));
    CPLCZWidget dialog;
    dialog.show();
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
    dialog.setTeamId(kCompany);
    QVERIFY(answered.wait(5000));
    QTRY_COMPARE(dialog.blocks().size(), 3);
    const auto blocks = dialog.blocks();
    // Each block is headed by the person whose hours it holds, their name
    // and their picture.
    for (const auto &[member, name] : {std::pair<qint64, QString> {1000003, QStringLiteral("王建国")},
             {1000004, QStringLiteral("张晓峰")}, {1000005, QStringLiteral("李梦瑶")}}) {
        CPLCZItem *block = dialog.block(member);
        QVERIFY(block);
        QCOMPARE(block->findChild<QLabel *>(QStringLiteral("label_3"))->toolTip(), name);
        QCOMPARE(block->findChild<CLabel *>()->userId(), member);
    }
    blocks.at(0)->setChecked(true);
    blocks.at(1)->setChecked(true);
    QCOMPARE(dialog.selectAll()->text(), QStringLiteral("已选 2 个"));
    // The box carries the count but stays unticked until every block is ticked: 2 of 3 is not all.
    QVERIFY(!dialog.selectAll()->isChecked());
    QVERIFY(dialog.sendButton()->isEnabled());
    blocks.at(2)->setChecked(true);
    QCOMPARE(dialog.selectAll()->text(), QStringLiteral("已选 3 个"));
    QVERIFY(dialog.selectAll()->isChecked());
    // One block unticked: the others keep their ticks.
    blocks.at(1)->setChecked(false);
    // Clearing this box from code fires its signal as well, and unticking it by hand clears every
    // block, as shown further down. The dialog has to tell the two apart, or one unticked block
    // would clear the rest.
    QVERIFY(!dialog.selectAll()->isChecked());
    QVERIFY(blocks.at(0)->isChecked() && blocks.at(2)->isChecked());
    QCOMPARE(dialog.selectAll()->text(), QStringLiteral("已选 2 个"));
    // Select all, then untick it: every block unticked.
    dialog.selectAll()->setChecked(true);
    QVERIFY(blocks.at(1)->isChecked());
    QCOMPARE(dialog.selectAll()->text(), QStringLiteral("已选 3 个"));
    dialog.selectAll()->setChecked(false);
    for (CPLCZItem *block : blocks)
        QVERIFY(!block->isChecked());
    // With nothing ticked the text returns to the plain wording for select all; it does not count
    // 0.
    QCOMPARE(dialog.selectAll()->text(), QStringLiteral("全选"));
    QVERIFY(!dialog.sendButton()->isEnabled());
    // The cancel button refuses the ticked records and does not close the dialog, so it too needs
    // at least one tick.
    QVERIFY(!dialog.cancelButton()->isEnabled());
    // Open and close a block: 60 px plus 50 per line.
    blocks.at(0)->toggle()->click();
    QCOMPARE(blocks.at(0)->toggle()->text(), QStringLiteral("收起"));
    blocks.at(0)->toggle()->click();
    // These members were built without lines, so the height is 60 + 0 * 50 = 60.
    QCOMPARE(blocks.at(0)->expandedHeight(), 60);
}

void TestHourApprovals::aLinesProjectShowsAsWrittenCutToItsColumn_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << QStringLiteral("官网") << false;
    // Must neither be drawn as bold text nor lose its tags: the eight characters are shown as they
    // are and fit the column.
    QTest::newRow("markup") << QStringLiteral("<b>x</b>") << false;
    QTest::newRow("long") << QStringLiteral("智能网关 V3.0 研发") << true;
    QTest::newRow("200 characters") << QString(200, QChar(0x6d4b)) << true;
    // Each of these takes two QChars, so ten of them make a string of length 20; characters and
    // length differ here.
    QTest::newRow("emoji") << QStringLiteral("🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀") << true;
}

void TestHourApprovals::aLinesProjectShowsAsWrittenCutToItsColumn()
{
    QFETCH(QString, project);
    QFETCH(bool, cut);
    // The line is tested alone, filled straight from a record, without the dialog, the manager or
    // the server.
    CPLCZCItem line;
    line.resize(427, 41);
    line.show();
    // Layout gives the label its final width only once the window is up, and the cut depends on
    // that width.
    QVERIFY(QTest::qWaitForWindowExposed(&line));
    WorkHourRecord record;
    record.taskTitle = project;
    line.setRecord(record);
    CElidedLabel *label = line.projectLabel();
    QCOMPARE(label->width(), 80);
    // The whole name is the tool tip; the label draws the name as written
    // (never as markup), cut with an ellipsis where it is wider than 80 px
    // in the font it is drawn in.
    QCOMPARE(label->toolTip(), project);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // (The label lets a cut run 3 px into its margin.)
    QTRY_VERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width() + 3);
    if (cut) {
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        // Taking off the last QChar, the ellipsis, has to leave the beginning of the name: the cut
        // is at the end, not in the middle.
        QVERIFY(project.startsWith(label->text().chopped(1)));
    } else {
        QCOMPARE(label->text(), project);
    }
}

void TestHourApprovals::batchSendsWaitingRecordsReadFromRecords_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("service takes it: tip, dialog closed") << 200;
    QTest::newRow("service refuses: message, dialog stays") << 500;
}

void TestHourApprovals::batchSendsWaitingRecordsReadFromRecords()
{
    QFETCH(int, code);
    // Both members are waiting as a whole, but their records differ: 31 (state 1) and 41 (state 0)
    // are still open, while 32 has passed and 33 is refused.
    m_service.answer(kFindPath,
        dayAnswer({memberMap(1000003, QStringLiteral("王建国"), 1, 8, {{31, 4, 1}, {32, 2, 2}, {33, 2, 3}}),
            memberMap(1000004, QStringLiteral("张晓峰"), 1, 4, {{41, 4, 0}})}));
    m_service.answer(kRecordTypePath, code == 200 ? "true" : "null", code,
        code == 200 ? QString() : QStringLiteral("您不是该工时的审批人"));
    auto *dialog = qobject_cast<CPLCZWidget *>(ShowWidgetByName<CPLCZWidget>(QStringLiteral("CPLCZWidget")));
    QVERIFY(dialog);
    // A decision that is taken may delete the dialog, so after the send it is reached only through
    // this guarded pointer.
    QPointer<CPLCZWidget> guarded(dialog);
    QSignalSpy answered(CApprovalManager::instance(), &CApprovalManager::signal_findMyApproval);
    dialog->setTeamId(kCompany);
    QVERIFY(answered.wait(5000));
    QTRY_COMPARE(dialog->blocks().size(), 2);
    dialog->selectAll()->setChecked(true);
    QSignalSpy result(CApprovalManager::instance(), &CApprovalManager::signal_updateRecordResult);
    // Sends the refusal for all ticked blocks, which is why state 3 is expected below.
    dialog->cancelButton()->click();
    QVERIFY(result.wait(5000));
    const auto request = m_service.requestsTo(kRecordTypePath).last();
    QCOMPARE(servicetest::headerText(request, "recordType"), QStringLiteral("3"));
    // Decided records are not sent, and no zeros stand in for them.
    QCOMPARE(bodyIds(request), (QList<qint64> {31, 41}));
    if (code == 200) {
        QCOMPARE(currentTip(), QStringLiteral("批量审批工时成功"));
        // Deleted or merely hidden both count as closed. It is polled because the dialog may go a
        // little after the result has come in.
        QTRY_VERIFY(guarded.isNull() || !guarded->isVisible());
    } else {
        QCOMPARE(currentTip(), QStringLiteral("您不是该工时的审批人"));
        QVERIFY(guarded && guarded->isVisible());
        // The ticks survive the refusal, so the approver can send again without choosing anew.
        QVERIFY(guarded->sendButton()->isEnabled());
        QVERIFY(orvtest::saveWindowShot(guarded, QStringLiteral("finance_hours_batch")));
    }
}

ORV_TEST_CLASS(TestHourApprovals, "net");

#include "tst_hourapprovals.moc"
