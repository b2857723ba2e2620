// The HR analysis page against the real managers on the loopback service:
// its tabs and export button by role, taking a company whose details come
// later, the dynamics base choosing its page, and the member dynamics cards:
// kept in step with the department list, rows and buttons by role, batch
// selection, heights, and the one-time guide.
#include "companyfixture.h"

#include <app/guide/cbubguidmanager.h>
#include <company/hr/ccydtdptitemwidget.h>
#include <company/hr/ccydtdptmemberitemwidget.h>
#include <company/hr/ccydtdptwidget.h>
#include <company/hr/cteamcydtpage.h>
#include <company/hr/cteamdtbasepage.h>
#include <company/hr/cteamrlfxpage.h>
#include <company/hr/cteamwdgspage.h>
#include <company/workspace/cteampagewidget.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/cstatebutton.h>
#include <widgets/cwidgetmanager.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace companytest;

namespace {

// One entry of a department's memberList as the service would send it. With the defaults a person
// has an empty job and no ongoing tasks; the role test reads both values back from the row, as the
// job tooltip and the ongoing number.
QVariantMap person(qint64 id, const QString &name, const QString &job = QString(), int ongoing = 0)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("pname"), name},
        {QStringLiteral("occupationName"), job}, {QStringLiteral("taskSummartCount"), ongoing}};
}

// A creator of 0 matches nobody built here, which suits the tests that only care about names and
// order of departments.
QVariantMap department(qint64 id, const QString &name, qint64 creator, const QVariantList &members)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("creatorId"), creator}, {QStringLiteral("memberList"), members}};
}

// The first department of every list: Wang (the creator), Li, Zhao, the
// test user (1001) and the company's other administrator (1002).
QVariantMap research()
{
    // The members are listed in a different order from the one a card shows (1005, 1001, 1006,
    // 1002, 1008), so a card that simply kept the order of the answer would fail the order checks.
    return department(21, QStringLiteral("研发中心"), 1005,
        {person(1006, QStringLiteral("李娜"), QStringLiteral("测试工程师"), 2),
            person(1005, QStringLiteral("王强"), QStringLiteral("研发总监"), 5),
            person(1008, QStringLiteral("赵敏")),
            person(1001, QStringLiteral("我自己"), QStringLiteral("总经理"), 3),
            person(1002, QStringLiteral("林雨桐"), QStringLiteral("技术总监"), 1)});
}

// Closes popups until the manager reports none. Deferred deletes are delivered by hand because the
// loop does not return to the event loop between rounds. If the same popup is still current after
// its close, the loop gives up instead of spinning forever.
void closePopups()
{
    while (QWidget *open = CWidgetManager::instance()->currentPopup()) {
        open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (CWidgetManager::instance()->currentPopup() == open)
            break;
    }
}

} // namespace

// Each test puts answers on the loopback service, loads details or departments into the shared
// managers, and then drives a page or a single card. Role checks depend on the details being
// loaded first. Since replies arrive through the event loop, checks that need one wait with the
// QTRY macros, or call settleReplies when the point is that no further request was made.
class TestHrAnalysis : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, so every row
    // gets a newly started service and the default department list.
    void init()
    {
        QVERIFY(start(m_service));
        // The route handler holds its own copy of the shared pointer. A test that assigns to
        // *m_departments therefore changes the next answer without setting the route again, while
        // a fresh list here keeps one test's departments out of the next.
        m_departments = std::make_shared<QVariantList>(QVariantList {research()});
        auto lists = m_departments;
        m_service.server.route("POST", kDepartmentsPath, [lists](const orvtest::RecordedRequest &) {
            return orvtest::Answer::envelope(200, QVariantMap {{QStringLiteral("list"), *lists}});
        });
        QVERIFY(loadCompanies());
        // The guide is switched off for every test, so that activating a page opens no guide over
        // it. The guide test switches it back on itself.
        CBubGuidManager::instance()->setTeamZpxmGuide(false);
    }
    // Runs after failed tests too. Popups and the current company live outside the test object, so
    // what one test leaves behind would otherwise reach the next.
    void cleanup()
    {
        closePopups();
        CTeamPageWidget::setCurrentTeam(0);
    }

    // ---------------------------------------------------------- HR page

    void theTabsAndTheExportFollowTheRole_data()
    {
        QTest::addColumn<qint64>("company");
        // The texts are in tab order, 0 to 3, and include the hidden tab: an administrator's tab 1
        // still has its text compared although the button is not visible.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator")
            << kOwned
            << QStringList {QStringLiteral("成员动态"), QStringLiteral("项目工时统计"),
                   QStringLiteral("项目工时统计"), QStringLiteral("考勤统计")}
            << true;
        QTest::newRow("member") << kMember
                                << QStringList {QStringLiteral("工作动态"), QStringLiteral("项目工时统计"),
                                       QStringLiteral("项目工时排行"), QStringLiteral("考勤统计")}
                                << false;
    }
    void theTabsAndTheExportFollowTheRole()
    {
        QFETCH(qint64, company);
        QFETCH(QStringList, texts);
        QFETCH(bool, admin);
        // The role comes from the company's details, so they are loaded before the page is given
        // the company.
        QVERIFY(loadDetail(company));
        CTeamPageWidget::setCurrentTeam(company);
        CTeamRLFXPage page;
        page.resize(1100, 700);
        page.show();
        page.setTeamId(company);
        page.activate();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(page.tabButton(i)->text(), texts.at(i));
        // Tab 1 and the export button exclude each other by role: a plain member gets the tab for
        // their own hours, an administrator gets the export.
        QCOMPARE(page.tabButton(1)->isVisible(), !admin);
        QCOMPARE(page.exportButton()->isVisible(), admin);
        QCOMPARE(page.nameLabel()->text(),
            company == kOwned ? QStringLiteral("星河智造科技有限公司")
                              : QStringLiteral("青禾餐饮管理有限公司"));
        // Page 0 of the outer stack holds a stack of its own, found by object name. Its index 0 is
        // the member dynamics for administrators, and index 1 is what other members see.
        auto *dynamics
            = page.stack()->widget(0)->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QCOMPARE(dynamics->currentIndex(), admin ? 0 : 1);
        // The tabs that come with another page table entry show the empty state.
        page.onBtttonClicked(3);
        // Tab 3 hides the export for administrators as well, so the button depends on the tab and
        // not on the role alone.
        QCOMPARE(page.stack()->currentIndex(), 3);
        QVERIFY(!page.exportButton()->isVisible());
        QVERIFY(!page.tabButton(0)->isChecked());
        page.onBtttonClicked(2);
        // Leaving tab 3 must bring the export back, but only for an administrator.
        QCOMPARE(page.exportButton()->isVisible(), admin);
        // A details reply while tab 3 shows keeps the export hidden.
        page.onBtttonClicked(3);
        // A details reply makes the page look at the role again. For an administrator that alone
        // would show the export, so the current tab has to be taken into account too.
        QVERIFY(loadDetail(company));
        QVERIFY(!page.exportButton()->isVisible());
        // Every activation comes back to tab 0.
        page.activate();
        QCOMPARE(page.stack()->currentIndex(), 0);
        QVERIFY(page.tabButton(0)->isChecked());
        // Only a plain member has tab 1, so the hours page is checked for that data row alone.
        if (!admin) {
            // The answer has to be in place before the click on tab 1. The total 1264 is shown
            // with one decimal as 1264.0, and the ratio 2.2 with two decimals and an upward arrow.
            m_service.answer(QStringLiteral("/tc/taskMemberService/findTaskMembershipAttendanceCount"),
                R"({"sumHaur":1264,"overtimeHaur":86.5,"sumDay":8.5,"overtimeDay":0.5,"sumMonth":126,)"
                R"("overtimeMonth":9,"ratio":2.2})");
            page.onBtttonClicked(1);
            auto *hours = qobject_cast<CTeamWDGSPage *>(page.stack()->currentWidget());
            QVERIFY(hours);
            // Only the first label is waited for. The ratio comes in the same answer, so it can be
            // compared directly afterwards.
            QTRY_COMPARE(hours->valueLabel(CWorkHourStatBase::Total)->text(), QStringLiteral("1264.0小时"));
            QCOMPARE(hours->valueLabel(CWorkHourStatBase::Ratio)->text(), QStringLiteral("↑2.20%"));
            QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("company_hr_member_hours")));
        }
    }

    // A company without details must not replace the shown one at once: the page keeps its old
    // teamId, remembers the new one and switches when the details reply comes.
    void aCompanyNotYetCachedIsTakenWhenItsDetailsArrive()
    {
        QVERIFY(loadDetail(kOwned));
        CTeamRLFXPage page;
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        // 504 is in no list the user has seen: kept, not dropped, and taken
        // over once its details arrive.
        QVariantMap details
            = QJsonDocument::fromJson(servicetest::fixtureBytes(QStringLiteral("company/details.json")))
                  .toVariant()
                  .toMap();
        // Company 502's details serve as the template for 504. The maps taken out of a QVariant
        // are copies, so the changed summary has to be inserted back into its parent before it is
        // sent.
        QVariantMap joined = details.value(QStringLiteral("502")).toMap();
        QVariantMap summary = joined.value(QStringLiteral("summaryBean")).toMap();
        summary.insert(QStringLiteral("id"), 504);
        summary.insert(QStringLiteral("title"), QStringLiteral("新加入的公司"));
        joined.insert(QStringLiteral("summaryBean"), summary);
        m_service.server.route("POST", kDetailPath, orvtest::Answer::envelope(200, joined));
        page.setTeamId(504);
        // Still the old company, because nothing is known about 504 yet. A page that switched here
        // would have no name to show.
        QCOMPARE(page.teamId, kOwned);
        QVERIFY(loadDetail(504));
        QCOMPARE(page.teamId, Q_INT64_C(504));
        QCOMPARE(page.nameLabel()->text(), QStringLiteral("新加入的公司"));
    }

    // The page is chosen again on each details reply of the base's own company, so a user who
    // loses the administrator role moves from index 0 to index 1 without the company being set
    // again.
    void theDynamicsBaseChoosesItsPageOnEveryDetailsReply()
    {
        QVERIFY(loadDetail(kOwned));
        CTeamDTBasePage base;
        base.setTeamId(kOwned);
        QCOMPARE(base.stack()->currentIndex(), 0);
        QCOMPARE(base.memberPage()->teamId, kOwned);
        // The pages' own first questions are answered before the service
        // changes its answer: the reply awaited below is the changed one,
        // whatever order the answers would come in.
        QVERIFY(servicetest::settleReplies(m_service));
        // The service now answers that the user no longer administers 501.
        QVariantMap details
            = QJsonDocument::fromJson(servicetest::fixtureBytes(QStringLiteral("company/details.json")))
                  .toVariant()
                  .toMap();
        QVariantMap owned = details.value(QStringLiteral("501")).toMap();
        QVariantMap summary = owned.value(QStringLiteral("summaryBean")).toMap();
        // The user has to disappear from all three fields, manager, teamManager and adminGroups,
        // so that no remaining one can still make them an administrator.
        summary.insert(QStringLiteral("manager"), 1009);
        summary.insert(QStringLiteral("teamManager"), 1009);
        summary.insert(QStringLiteral("adminGroups"), QStringList {QStringLiteral("1009")});
        owned.insert(QStringLiteral("summaryBean"), summary);
        m_service.server.route("POST", kDetailPath, orvtest::Answer::envelope(200, owned));
        QVERIFY(loadDetail(kOwned));
        QCOMPARE(base.stack()->currentIndex(), 1);
        // Another company's reply changes nothing; the same company twice neither.
        m_service.server.route("POST", kDetailPath,
            orvtest::Answer::envelope(200, details.value(QStringLiteral("503")).toMap()));
        QVERIFY(loadDetail(kMember));
        QCOMPARE(base.stack()->currentIndex(), 1);
        // Setting the company it already has must not put the base back on the administrators'
        // page.
        base.setTeamId(kOwned);
        QCOMPARE(base.stack()->currentIndex(), 1);
    }

    // A details answer that makes the user an administrator while the page
    // is shown brings the member dynamics into view, and they load.
    void aRoleThatBringsTheMemberPageIntoViewLoadsIt()
    {
        QVariantMap details
            = QJsonDocument::fromJson(servicetest::fixtureBytes(QStringLiteral("company/details.json")))
                  .toVariant()
                  .toMap();
        // The untouched details are kept beside the changed copy: the service first answers
        // without the user's role, later with it.
        const QVariantMap owned = details.value(QStringLiteral("501")).toMap();
        QVariantMap notMine = owned;
        QVariantMap summary = notMine.value(QStringLiteral("summaryBean")).toMap();
        summary.insert(QStringLiteral("manager"), 1009);
        summary.insert(QStringLiteral("teamManager"), 1009);
        summary.insert(QStringLiteral("adminGroups"), QStringList {QStringLiteral("1009")});
        notMine.insert(QStringLiteral("summaryBean"), summary);
        m_service.server.route("POST", kDetailPath, orvtest::Answer::envelope(200, notMine));
        QVERIFY(loadDetail(kOwned));
        CTeamPageWidget::setCurrentTeam(kOwned);
        CTeamDTBasePage base;
        base.resize(900, 600);
        base.show();
        base.setTeamId(kOwned);
        base.activate();
        QCOMPARE(base.stack()->currentIndex(), 1);
        QVERIFY(servicetest::settleReplies(m_service));
        // Counted only after the replies have settled, so that requests from the first activation
        // are not taken for ones caused by the change of role.
        const int asked = m_service.server.requestsTo(kDepartmentsPath).size();
        m_service.server.route("POST", kDetailPath, orvtest::Answer::envelope(200, owned));
        QVERIFY(loadDetail(kOwned));
        QCOMPARE(base.stack()->currentIndex(), 0);
        QTRY_COMPARE(base.memberPage()->cards().size(), 1);
        QVERIFY(servicetest::settleReplies(m_service));
        // Settling first gives a surplus request time to arrive. Exactly one more is expected: the
        // page loads when it comes into view, and only once.
        QCOMPARE(m_service.server.requestsTo(kDepartmentsPath).size(), asked + 1);
    }

    // ----------------------------------------------------- member cards

    void theCardsFollowTheDepartmentListInPlace()
    {
        // The second list drops B, renames A, moves C to the front and adds D. The cards for A and
        // C must be the same widgets as before, which keeps whatever state they hold.
        QVERIFY(loadDetail(kOwned));
        CTeamPageWidget::setCurrentTeam(kOwned);
        *m_departments = {department(31, QStringLiteral("A"), 0, {}),
            department(32, QStringLiteral("B"), 0, {}), department(33, QStringLiteral("C"), 0, {})};
        CTeamCYDTPage page;
        page.resize(900, 600);
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        QTRY_COMPARE(page.cards().size(), 3);
        CCydtDptWidget *a = page.card(31);
        CCydtDptWidget *c = page.card(33);
        *m_departments = {department(33, QStringLiteral("C"), 0, {}),
            department(31, QStringLiteral("A2"), 0, {}), department(34, QStringLiteral("D"), 0, {})};
        page.activate();
        // Both lists have three departments, so the number of cards cannot show that the new list
        // has arrived. The wait is for D, 34, in third place; value() with a null default keeps
        // the check valid if there are fewer cards for a moment.
        QTRY_COMPARE(page.cards().value(2, nullptr) ? page.cards().at(2)->departmentId() : 0, Q_INT64_C(34));
        const QList<CCydtDptWidget *> cards = page.cards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards.at(0), c);
        QCOMPARE(cards.at(1), a);
        QVERIFY(!page.card(32));
        // The kept widget has to take the new name. The number in brackets is the member count,
        // here 0.
        QCOMPARE(a->header()->nameLabel()->text(), QStringLiteral("A2(0)"));
        // The same company again keeps the cards.
        page.setTeamId(kOwned);
        QCOMPARE(page.cards().size(), 3);
    }

    // Details answers of the company (a workbench visit brings several)
    // ask nothing of the member dynamics: they carry nothing it shows. Its
    // departments are asked for when it is activated.
    void detailsAnswersAskNoDepartments()
    {
        QVERIFY(loadDetail(kOwned));
        CTeamPageWidget::setCurrentTeam(kOwned);
        CTeamCYDTPage page;
        page.resize(900, 600);
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        QTRY_COMPARE(page.cards().size(), 1);
        QVERIFY(servicetest::settleReplies(m_service));
        // The starting count is taken once the activation's own request is answered. Three details
        // replies while the page is shown and one while it is hidden must leave it unchanged.
        const int asked = m_service.server.requestsTo(kDepartmentsPath).size();
        for (int i = 0; i < 3; ++i)
            QVERIFY(loadDetail(kOwned));
        page.hide();
        QVERIFY(loadDetail(kOwned));
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(kDepartmentsPath).size(), asked);
        page.show();
        page.activate();
        QVERIFY(servicetest::settleReplies(m_service));
        // Showing the page and activating it together cost one request, not one each.
        QCOMPARE(m_service.server.requestsTo(kDepartmentsPath).size(), asked + 1);
        QCOMPARE(page.cards().size(), 1);
    }

    void rowsPutTheCreatorFirstAndShowButtonsByTheViewersRole_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << kOwned << true;
        QTest::newRow("member") << kMember << false;
    }
    void rowsPutTheCreatorFirstAndShowButtonsByTheViewersRole()
    {
        QFETCH(qint64, company);
        QFETCH(bool, admin);
        QVERIFY(loadDetail(company));
        CTeamPageWidget::setCurrentTeam(company);
        // The card is used without its page here, so the departments are loaded into the manager
        // by hand and read from its cache.
        QVERIFY(loadDepartments(company));
        QList<MemberGroupBean> departments;
        QVERIFY(CDepartmentManager::instance()->departmentList(company, departments));
        CCydtDptWidget card;
        card.resize(900, 400);
        card.setDepartment(departments.first());
        card.show();
        card.setExpanded(true);
        // The creator first, the others by their names as plain text.
        QCOMPARE(card.shownOrder(), QList<qint64>({1005, 1001, 1006, 1002, 1008}));
        // 66 is the closed header and 310 the open part. The card has five members but opens to
        // the height of four rows; the fifth is reached by scrolling.
        QCOMPARE(card.height(), 66 + 310);
        QCOMPARE(card.header()->selectButton()->isVisible(), admin);
        for (qint64 id : card.shownOrder()) {
            CCydtDptMemberItemWidget *row = card.memberRow(id);
            QVERIFY2(row, qPrintable(QString::number(id)));
            // A plain member may see hours and dynamics for themselves only, an administrator for
            // everybody. Assigning is left to administrators, so a member does not get that button
            // even on their own row.
            const bool own = id == servicetest::kUserId;
            QCOMPARE(row->hoursButton()->isVisible(), admin || own);
            QCOMPARE(row->dynamicsButton()->isVisible(), admin || own);
            QCOMPARE(row->assignButton()->isVisible(), admin);
            // An administrator (the user, 1002 in 501) cannot be assigned.
            if (admin)
                QCOMPARE(row->assignButton()->isEnabled(), id != 1001 && id != 1002);
            // Without the assign button no timer keeps polling for it.
            if (!admin)
                QVERIFY(!row->positionTimer()->isActive());
        }
        QCOMPARE(card.memberRow(1005)->findChild<QLabel *>(QStringLiteral("labelPro"))->toolTip(),
            QStringLiteral("职位：研发总监"));
        // Member 1008 was built without a job, and an empty job is shown as 无 instead of a blank.
        QCOMPARE(card.memberRow(1008)->findChild<QLabel *>(QStringLiteral("labelPro"))->toolTip(),
            QStringLiteral("职位：无"));
        QCOMPARE(card.memberRow(1005)->findChild<QLabel *>(QStringLiteral("jxznumlabel"))->text(),
            QStringLiteral("5"));
    }

    // Works through batch mode from entering to leaving: the header's count, its select-all box
    // and the rows' boxes have to agree after every click.
    void batchSelectionCountsAndAssignsInAscendingOrder()
    {
        QVERIFY(loadDetail(kOwned));
        CTeamPageWidget::setCurrentTeam(kOwned);
        QVERIFY(loadDepartments(kOwned));
        QList<MemberGroupBean> departments;
        QVERIFY(CDepartmentManager::instance()->departmentList(kOwned, departments));
        CCydtDptWidget card;
        card.resize(900, 400);
        card.setDepartment(departments.first());
        card.show();
        card.setExpanded(true);
        CCydtDptItemWidget *header = card.header();
        QTest::mouseClick(header->selectButton(), Qt::LeftButton);
        QCOMPARE(header->selectButton()->toolTip(), QStringLiteral("取消批量"));
        QTRY_VERIFY(card.memberRow(1008)->checkBox()->isVisible());
        // 1008 is clicked before 1005, yet the selection must come back as 1005, 1008: the order
        // is by id, not by click.
        card.memberRow(1008)->checkBox()->click();
        card.memberRow(1005)->checkBox()->click();
        QCOMPARE(header->checkBox()->text(), QStringLiteral("已选择2个"));
        QVERIFY(header->assignButton()->isVisible());
        QCOMPARE(card.selectedMemberIds(), QList<qint64>({1005, 1008}));
        // The header's box selects the whole department, so the count goes from 2 to 5. Unticking
        // a single row then clears the header's box but keeps the other four selected.
        header->checkBox()->click();
        QCOMPARE(header->checkBox()->text(), QStringLiteral("已选择5个"));
        card.memberRow(1006)->checkBox()->click();
        QVERIFY(!header->checkBox()->isChecked());
        QCOMPARE(header->checkBox()->text(), QStringLiteral("已选择4个"));
        QTest::mouseClick(header->selectButton(), Qt::LeftButton);
        QCOMPARE(header->selectButton()->toolTip(), QStringLiteral("批量操作"));
        QVERIFY(!card.memberRow(1008)->checkBox()->isVisible());
        // Leaving batch mode hides the rows' boxes, but the header's assign button stays.
        QVERIFY(header->assignButton()->isVisible());
    }

    // Row widgets are reused for other members while scrolling, so the selection must belong to
    // the member and not to the widget. Otherwise a refilled row would show the tick of whoever it
    // held before.
    void rowsScrolledThroughShowTheirMembersAndSelections()
    {
        // Forty known people; every third chosen in batch mode.
        QMap<qint64, PersonBean> people;
        MemberGroupBean group;
        group.id = 41;
        group.name = QStringLiteral("大部门");
        for (int i = 0; i < 40; ++i) {
            PersonBean person;
            person.id = 2100 + i;
            // The number is padded to two digits so that sorting by name as text gives the order
            // of the ids; unpadded, 10 would come before 2.
            person.pname = QStringLiteral("成员%1").arg(i, 2, 10, QLatin1Char('0'));
            person.occupationName = QStringLiteral("岗位%1").arg(i);
            people.insert(person.id, person);
            group.memberList << person.id;
        }
        // The group holds ids only. The names and jobs must be in the user manager before the card
        // builds its rows from them.
        CUserManager::instance()->mergePersons(people, false);
        CCydtDptWidget card;
        card.resize(900, 400);
        card.setDepartment(group);
        card.show();
        card.setExpanded(true);
        QTest::mouseClick(card.header()->selectButton(), Qt::LeftButton);
        QTRY_VERIFY(card.memberRow(2100));
        card.memberRow(2100)->checkBox()->click();
        QSet<qint64> chosen {2100};
        QScrollBar *bar = card.tree()->verticalScrollBar();
        for (const int value : {bar->maximum() / 3, bar->maximum(), bar->maximum() / 2, 0}) {
            bar->setValue(value);
            for (qint64 id : card.shownOrder()) {
                CCydtDptMemberItemWidget *row = card.memberRow(id);
                // A click toggles the box, so a row met again at a later stop must be skipped or
                // it would be deselected. That also covers 2100, which is divisible by 3 and
                // already chosen.
                if (row && id % 3 == 0 && !row->isSelected()) {
                    row->checkBox()->click();
                    chosen.insert(id);
                }
            }
        }
        // Fewer than half of the forty members may have a widget, even after scrolling through the
        // whole list.
        QVERIFY(card.madeRowCount() < 20);
        for (const int value : {bar->maximum(), 0, bar->maximum() / 2}) {
            bar->setValue(value);
            int shown = 0;
            for (qint64 id : card.shownOrder()) {
                CCydtDptMemberItemWidget *row = card.memberRow(id);
                // Members away from the visible part may have no widget, and memberRow() then
                // gives null.
                if (!row)
                    continue;
                ++shown;
                QCOMPARE(row->personId(), id);
                QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelPro"))->toolTip(),
                    QStringLiteral("职位：岗位%1").arg(id - 2100));
                QCOMPARE(row->isSelected(), chosen.contains(id));
                // Asked relative to the row, so the answer does not depend on whether the row
                // itself is scrolled into view.
                QVERIFY(row->checkBox()->isVisibleTo(row));
                // The position is waited for, since a refilled row may be moved after the scroll.
                // A member's place in shownOrder() is also the index of their item under the
                // tree's single top item.
                QTRY_COMPARE(row->geometry(),
                    card.tree()->visualItemRect(
                        card.tree()->topLevelItem(0)->child(card.shownOrder().indexOf(id))));
            }
            // Without this the loop would pass even if no row had a widget at all.
            QVERIFY(shown > 0);
        }
        // A QSet has no fixed order, so the expected ids are sorted before they are compared with
        // the card's ascending list.
        QList<qint64> ascending(chosen.cbegin(), chosen.cend());
        std::sort(ascending.begin(), ascending.end());
        QVERIFY(ascending.size() > 5);
        QCOMPARE(card.selectedMemberIds(), ascending);
    }

    // A jump anywhere in a long department refills the row widgets made at
    // the top (none is made while the jump shows), and the bottom holds as
    // many rows as the top; every row in view has its member's widget.
    void aJumpRefillsTheRowsMadeAtEitherEnd()
    {
        QMap<qint64, PersonBean> people;
        MemberGroupBean group;
        group.id = 42;
        group.name = QStringLiteral("长名单部门");
        for (int i = 0; i < 300; ++i) {
            PersonBean person;
            person.id = 2300 + i;
            person.pname = QStringLiteral("同事%1").arg(i, 3, 10, QLatin1Char('0'));
            people.insert(person.id, person);
            group.memberList << person.id;
        }
        CUserManager::instance()->mergePersons(people, false);
        CCydtDptWidget card;
        card.resize(900, 400);
        card.setDepartment(group);
        card.show();
        card.setExpanded(true);
        QTRY_VERIFY(card.memberRow(2300));
        QTreeWidget *tree = card.tree();
        // Counts the row widgets that exist under the viewport, hidden ones included, whereas
        // madeRowCount() is the card's own figure. Comparing the first at every stop shows that a
        // jump creates none.
        const auto widgets = [tree] {
            return tree->viewport()
                ->findChildren<CCydtDptMemberItemWidget *>(QString(), Qt::FindDirectChildrenOnly)
                .size();
        };
        const int made = widgets();
        const int atTop = card.madeRowCount();
        const QList<qint64> order = card.shownOrder();
        QScrollBar *bar = tree->verticalScrollBar();
        for (const int value :
            {bar->maximum() / 2, bar->maximum() / 3 + 7, bar->maximum(), 0, bar->maximum() / 5}) {
            bar->setValue(value);
            // Checked directly after the jump, without waiting, so a widget made or deleted in
            // response to it would show.
            QCOMPARE(widgets(), made);
            if (value == bar->maximum())
                QCOMPARE(card.madeRowCount(), atTop);
            for (int i = 0; i < order.size(); ++i) {
                const QRect place = tree->visualItemRect(tree->topLevelItem(0)->child(i));
                // Rows only partly in view count as shown and need their widget too.
                if (!place.intersects(tree->viewport()->rect()))
                    continue;
                CCydtDptMemberItemWidget *row = card.memberRow(order.at(i));
                QVERIFY(row && row->isVisible());
                QCOMPARE(row->personId(), order.at(i));
                QCOMPARE(row->geometry(), place);
            }
        }
    }

    void aMemberWhoLeftTheDepartmentLosesTheirRow()
    {
        QVERIFY(loadDetail(kOwned));
        CTeamPageWidget::setCurrentTeam(kOwned);
        QVERIFY(loadDepartments(kOwned));
        QList<MemberGroupBean> departments;
        QVERIFY(CDepartmentManager::instance()->departmentList(kOwned, departments));
        CCydtDptWidget card;
        card.resize(900, 400);
        card.setDepartment(departments.first());
        card.show();
        card.setExpanded(true);
        QCOMPARE(card.shownOrder(), QList<qint64>({1005, 1001, 1006, 1002, 1008}));
        QTRY_VERIFY(card.memberRow(1006));
        // Works on a copy, so the manager's cached department keeps its five members and only the
        // card learns of the change.
        MemberGroupBean changed = departments.first();
        changed.memberList.removeAll(1006);
        card.updateDepartment(changed);
        QCOMPARE(card.shownOrder(), QList<qint64>({1005, 1001, 1002, 1008}));
        QCOMPARE(card.memberCount(), 4);
        // The row must be gone at once, while the widgets of the remaining members may take a
        // moment and are waited for.
        QVERIFY(!card.memberRow(1006));
        // The rows left show their own members.
        for (qint64 id : card.shownOrder()) {
            QTRY_VERIFY(card.memberRow(id));
            QCOMPARE(card.memberRow(id)->personId(), id);
        }
    }

    void aCardOpensToItsRowsUpToFour_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("height");
        // Both heights fit 66 for the header plus 76 per row and 6 more: two rows give 66 + 152 +
        // 6 = 224, and six members are capped at four rows, 66 + 304 + 6 = 376.
        QTest::newRow("two") << 2 << 224;
        QTest::newRow("six") << 6 << 376;
    }
    void aCardOpensToItsRowsUpToFour()
    {
        QFETCH(int, members);
        QFETCH(int, height);
        MemberGroupBean group;
        group.id = 40;
        group.name = QStringLiteral("市场部");
        for (int i = 0; i < members; ++i)
            group.memberList << 2000 + i;
        CCydtDptWidget card;
        card.setDepartment(group);
        card.show();
        QCOMPARE(card.height(), 66);
        // The same slot opens and closes the card, so the second call has to bring it back to
        // exactly 66.
        card.header()->onExpandClicked();
        QCOMPARE(card.height(), height);
        card.header()->onExpandClicked();
        QCOMPARE(card.height(), 66);
    }

    void theGuideNeedsAMemberRowAndIsShownOnce()
    {
        QVERIFY(loadDetail(kOwned));
        CTeamPageWidget::setCurrentTeam(kOwned);
        // Undoes what init() set, and does so before the page exists, so the page finds the guide
        // still due.
        CBubGuidManager::instance()->setTeamZpxmGuide(true);
        *m_departments = {department(51, QStringLiteral("空部门"), 0, {})};
        CTeamCYDTPage page;
        page.resize(1000, 700);
        page.show();
        page.setTeamId(kOwned);
        page.activate();
        QTRY_COMPARE(page.cards().size(), 1);
        // A first card without members gives no step: nothing shown, still pending.
        page.onLoadFinished(true);
        QVERIFY(!page.guide());
        QVERIFY(page.guidePending());
        *m_departments = {research()};
        page.activate();
        QTRY_VERIFY(page.card(21));
        QTRY_VERIFY(!page.guidePending());
        // The manager's flag is cleared along with the page's own, so a page made later would not
        // show the guide again.
        QVERIFY(!CBubGuidManager::instance()->needsTeamZpxmGuide());
        // Nothing in this test opens the card. A height above the closed 66 means the guide opened
        // it to have a member row to point at.
        QVERIFY(page.card(21)->height() > 66);
        QVERIFY(orvtest::saveWindowShot(&page, QStringLiteral("company_hr_member_dynamics")));
    }

private:
    servicetest::ServiceFixture m_service;
    // Shared with the departments route, which reads it at each request; assign to the list it
    // points to and do not replace the pointer, or the route keeps answering with the old list.
    std::shared_ptr<QVariantList> m_departments;
};

ORV_TEST_CLASS(TestHrAnalysis, "net");
#include "tst_hranalysis.moc"
