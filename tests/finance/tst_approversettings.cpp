// The approver settings and picker, and the two approval pages of the
// workbench, with the real managers on the loopback service: chips of the
// tab shown (an approver unknown to the users manager still gets one, and
// so do those after it), a refused save bringing the stored approvers back
// with the service's message, the picker's limit of two (also on "确认"
// after a larger preselection) and its order, and the pages' tabs, company
// and "设置审批人".
#include "financeworld.h"

#include <company/teampages/iteampage.h>
#include <data/business/cexpensemanager.h>
#include <data/organisation/cteammanager.h>
#include <finance/approvals/approvalframepage.h>
#include <finance/approvals/csetapprover.h>
#include <finance/approvals/csetapproveritem.h>
#include <finance/approvals/csetapproverwidget.h>
#include <finance/approvals/cteamwfqdpage.h>
#include <finance/approvals/cteamwspdpage.h>
#include <support/failedanswers.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/showwidgetbyname.h>

#include <QCheckBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace financetest;

namespace {

// The same path that financeworld.h names kApproversPath. The cases put their own answers on it
// after the world has started, so each one decides which approvers are stored.
const QString kApproverPath = QStringLiteral("/tc/taskTeamService/listTaskTrialMember");
const QString kEditPath = QStringLiteral("/tc/taskTeamService/editTaskTrial");
const QString kCompanyPath = QStringLiteral("/tc/taskTeamService/findTaskTeamBo");

// A candidate as the service lists one. The spareVal is ten times the person id, so 2002 carries
// "20020": a save or a picker's choice uses this second id, and a mix-up of the two shows at once
// in a comparison.
QVariantMap person(qint64 id, const QString &name)
{
    return {{"id", QString::number(id)}, {"pname", name}, {"spareVal", QString::number(id * 10)}};
}

// One stored approver. Its own id is the person id plus 7 (2001 gives 2008), which keeps it apart
// from the person id that approverIds is compared with. The kind is 0 for work hours and 1 for
// claims.
QVariantMap approver(qint64 personId, const QString &name, int kind)
{
    return {{"id", personId + 7}, {"personId", QString::number(personId)}, {"personName", name},
        {"trialType", kind}};
}

// The stored approvers together with the candidates to pick from. The four candidates are the same
// in each answer, whoever is chosen, so an approver such as 2009 can be stored without being a
// candidate.
QByteArray approvers(const QVariantList &chosen)
{
    return servicetest::ServiceFixture::json(QVariantMap {{"trialMemberList", chosen},
        {"personBeanList",
            QVariantList {person(2001, QStringLiteral("李梦瑶")), person(2002, QStringLiteral("王建国")),
                person(2003, QStringLiteral("张晓峰")), person(2004, QStringLiteral("赵子轩"))}}});
}

// The company: 2002 its head, 2003 an administrator, the user an
// administrator or not.
bool cacheCompany(servicetest::ServiceFixture &service, qint64 id, bool userIsAdmin)
{
    // The user's id goes in only when asked for, so the same company can be cached twice with
    // different rights. 2003 stays an administrator either way.
    QVariantList admins {"2003"};
    if (userIsAdmin)
        admins << QString::number(servicetest::kUserId);
    service.answer(kCompanyPath,
        servicetest::ServiceFixture::json(QVariantMap {{"summaryBean",
            QVariantMap {{"id", QString::number(id)}, {"title", QStringLiteral("星河智造科技有限公司")},
                {"manager", "2002"}, {"managerName", QStringLiteral("王建国")}, {"adminGroups", admins}}}}));
    // The spy has to exist before the request, or an early answer would go unseen. False means
    // that no detail signal came within five seconds, so callers wrap the call in QVERIFY.
    QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
    CTeamManager::instance()->GetGsDetail(id);
    return detail.wait(5000);
}

// Stands in for a real approval page and writes down which calls the frame makes on it. Both pages
// of a frame write into one list, so the order of calls across the two pages can be compared as
// well.
class RecordingPage : public QWidget, public ITeamPage
{
public:
    RecordingPage(QStringList *log, const QString &name)
        : m_log(log)
        , m_name(name)
    {
    }
    void activate() override { *m_log << m_name + QStringLiteral(" shown"); }
    void deactivate() override { *m_log << m_name + QStringLiteral(" left"); }
    void setTeamId(qint64 id) override
    {
        teamId = id;
        *m_log << m_name + QStringLiteral(" company");
    }

private:
    // Not owned: the list belongs to the test case and must outlive the page.
    QStringList *m_log;
    QString m_name;
};

// The real frame around two recording pages: "hours" goes in first and "claims" second, and the
// log texts begin with these names.
class RecordingFrame : public ApprovalFramePage
{
public:
    explicit RecordingFrame(QStringList *log)
        : ApprovalFramePage(new RecordingPage(log, QStringLiteral("hours")),
            new RecordingPage(log, QStringLiteral("claims")), true, nullptr)
    {
    }
};

} // namespace

// Each case sets the service's answers, drives a dialog or page, waits on a manager's signal and
// then compares what is shown. The service and the world are members shared by the cases, and the
// managers are single instances, so init() has to bring them all back to a known start.
class TestApproverSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chipsOfTheTabShown();
    void refusedSaveBringsBackTheStoredApprovers();
    void failedReadSaysWhyAndRetries_data();
    void failedReadSaysWhyAndRetries();
    void pickerOrderAndLimit();
    void pickerRefusesALargerPreselection();
    void framePagesTabsAndCompany();
    void approverButtonForAdministratorsOnly_data();
    void approverButtonForAdministratorsOnly();
    void rightsChangedWhileHiddenApplyAtTheNextShow_data();
    void rightsChangedWhileHiddenApplyAtTheNextShow();

private:
    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
};

void TestApproverSettings::init()
{
    m_world = FinanceWorld();
    // Comes before the answer for the edit path below, because starting resets the service and
    // would drop answers set earlier.
    QVERIFY(m_world.start(m_service));
    // The managers outlive a case; without these resets, approvers or companies cached by one case
    // would be found by the next. framePagesTabsAndCompany, for one, needs a start with no company
    // cached.
    CExpenseManager::instance()->resetForTesting();
    CTeamManager::instance()->resetForTesting();
    m_service.answer(kEditPath, "null");
}

void TestApproverSettings::cleanup()
{
    // Answers still travelling belong to this case, not to the next one.
    QVERIFY(servicetest::settleReplies(m_service));
    // Deleting a popup has to take it out of the widget manager, since the loop ends only when no
    // current popup is reported. The dialog opened by approverButtonForAdministratorsOnly is
    // removed here.
    while (QWidget *popup = CWidgetManager::instance()->currentPopup())
        delete popup;
}

void TestApproverSettings::chipsOfTheTabShown()
{
    // The second approver is known to nobody but the service; the third has
    // no name at all: both still get chips.
    m_service.answer(kApproverPath,
        approvers({approver(servicetest::kUserId, QStringLiteral("陈思远"), 0),
            approver(2009, QStringLiteral("外部审批人"), 0), approver(2010, QString(), 0)}));
    CSetApprover dialog;
    dialog.show();
    // Setting the company is what starts the read, so the spy is made first. The same spy serves
    // the later reads of this case, each wait taking the next signal.
    QSignalSpy read(CExpenseManager::instance(), &CExpenseManager::signal_getTaskTrialMember);
    dialog.setCompanyId(kCompany);
    QVERIFY(read.wait(5000));
    const auto request = m_service.requestsTo(kApproverPath).last();
    QCOMPARE(servicetest::headerText(request, "trialType"), QStringLiteral("0"));
    const QStringList chips = dialog.chipTexts(CSetApprover::kWorkHoursPage);
    QCOMPARE(chips.size(), 3);
    QCOMPARE(chips.at(1), QStringLiteral("外部审批人"));
    // With neither a name in the answer nor a candidate to take one from, the chip falls back to
    // the person id.
    QCOMPARE(chips.at(2), QStringLiteral("2010"));
    QCOMPARE(
        dialog.approverIds(CSetApprover::kWorkHoursPage), (QList<qint64> {servicetest::kUserId, 2009, 2010}));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("finance_approver_settings")));

    // The claims tab reads its own kind; the checked tab clicked again asks nothing.
    m_service.answer(kApproverPath, approvers({approver(2003, QStringLiteral("张晓峰"), 1)}));
    dialog.tabButton(CSetApprover::kClaimsPage)->click();
    QVERIFY(read.wait(5000));
    QCOMPARE(servicetest::headerText(m_service.requestsTo(kApproverPath, 2).last(), "trialType"),
        QStringLiteral("1"));
    QCOMPARE(dialog.chipTexts(CSetApprover::kClaimsPage), (QStringList {QStringLiteral("张晓峰")}));
    QCOMPARE(dialog.chipTexts(CSetApprover::kWorkHoursPage).size(), 3);
    // The count is taken before the second click and compared after the replies have settled, so a
    // request sent late would still be counted.
    const int asked = m_service.server.requestsTo(kApproverPath).size();
    dialog.tabButton(CSetApprover::kClaimsPage)->click();
    QVERIFY(dialog.tabButton(CSetApprover::kClaimsPage)->isChecked());
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kApproverPath).size(), asked);
    // A read of the other kind arriving late changes nothing on this tab.
    m_service.answer(kApproverPath, approvers({approver(2004, QStringLiteral("赵子轩"), 0)}));
    // Asks the manager directly for kind 0 while the claims tab, kind 1, is shown. The answer
    // names 2004, so a dialog that ignored the kind would swap 张晓峰 for 赵子轩.
    CExpenseManager::instance()->requestListTaskTrialMember(kCompany, 0);
    QVERIFY(read.wait(5000));
    QCOMPARE(dialog.chipTexts(CSetApprover::kClaimsPage), (QStringList {QStringLiteral("张晓峰")}));
}

void TestApproverSettings::failedReadSaysWhyAndRetries_data()
{
    // Supplies the rows with the two columns fetched below: which failure the service plays, and
    // the text the dialog has to show for it.
    orvtest::addFailedAnswerRows(QStringLiteral("审批人读取失败"));
}

// A read of the approvers that fails says why under the tab, keeps the
// chips shown, and 重试 reads the tab's kind again.
void TestApproverSettings::failedReadSaysWhyAndRetries()
{
    QFETCH(int, answer);
    QFETCH(QString, reason);
    // Kept as a named object so that it lasts until the case ends; a temporary would be gone
    // before the failing read is sent.
    const orvtest::FailedAnswerTimeout timeout(answer);
    m_service.answer(kApproverPath, approvers({approver(2001, QStringLiteral("李梦瑶"), 0)}));
    CSetApprover dialog;
    dialog.show();
    QSignalSpy read(CExpenseManager::instance(), &CExpenseManager::signal_getTaskTrialMember);
    dialog.setCompanyId(kCompany);
    QVERIFY(read.wait(5000));
    QCOMPARE(dialog.readFailure(), QString());

    // The claims tab's read fails; the work-hour chips stay.
    m_service.server.route("POST", kApproverPath, orvtest::failedAnswer(answer));
    dialog.tabButton(CSetApprover::kClaimsPage)->click();
    // Waits on the shown text itself, with 15 seconds allowed instead of the 5 given to ordinary
    // reads.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.readFailure(), reason, 15000);
    QVERIFY(dialog.retryButton()->isVisible());
    QCOMPARE(dialog.chipTexts(CSetApprover::kWorkHoursPage), (QStringList {QStringLiteral("李梦瑶")}));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("finance_approver_settings_read_failed")));

    // The good answer must be back before the retry is clicked. The request that follows has to
    // carry kind 1, the kind of the tab shown and not that of the first read.
    m_service.answer(kApproverPath, approvers({approver(2003, QStringLiteral("张晓峰"), 1)}));
    QTest::mouseClick(dialog.retryButton(), Qt::LeftButton);
    QVERIFY(read.wait(5000));
    QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kApproverPath).last(), "trialType"),
        QStringLiteral("1"));
    QCOMPARE(dialog.chipTexts(CSetApprover::kClaimsPage), (QStringList {QStringLiteral("张晓峰")}));
    QCOMPARE(dialog.readFailure(), QString());
}

void TestApproverSettings::refusedSaveBringsBackTheStoredApprovers()
{
    m_service.answer(kApproverPath, approvers({approver(2001, QStringLiteral("李梦瑶"), 0)}));
    CSetApprover dialog;
    dialog.show();
    QSignalSpy read(CExpenseManager::instance(), &CExpenseManager::signal_getTaskTrialMember);
    dialog.setCompanyId(kCompany);
    QVERIFY(read.wait(5000));
    // Only the save is refused. The read path still answers with 李梦瑶, which is what the dialog
    // must return to.
    m_service.answer(kEditPath, "null", 500, QStringLiteral("只有公司管理员可以设置审批人"));
    QSignalSpy failed(CExpenseManager::instance(), &CExpenseManager::signal_editTaskFailed);
    // Hands the ids over directly, without a picker. They are the candidates' spareVal ids: 20020
    // is 王建国 and 20030 is 张晓峰.
    dialog.onResponseEditMembers({20020, 20030});
    // The choice shows at once, in the candidates' order.
    QCOMPARE(dialog.chipTexts(CSetApprover::kWorkHoursPage),
        (QStringList {QStringLiteral("王建国"), QStringLiteral("张晓峰")}));
    const auto save = m_service.requestsTo(kEditPath).last();
    // The body is a plain JSON list of ids; idsOf takes them as numbers or as decimal texts.
    QCOMPARE(idsOf(QJsonDocument::fromJson(save.body).toVariant()), (QList<qint64> {20020, 20030}));
    QVERIFY(failed.wait(5000));
    QCOMPARE(currentTip(), QStringLiteral("只有公司管理员可以设置审批人"));
    // After the failure the dialog reads the approvers again by itself. That second read, not a
    // remembered list, brings the earlier chip back.
    QVERIFY(read.wait(5000));
    QCOMPARE(dialog.chipTexts(CSetApprover::kWorkHoursPage), (QStringList {QStringLiteral("李梦瑶")}));

    // A save the service takes is read back.
    m_service.answer(kEditPath, "null");
    // Set before the save, since the read that follows it takes this answer. The save sends 20020,
    // while approverIds then gives the person id 2002.
    m_service.answer(kApproverPath, approvers({approver(2002, QStringLiteral("王建国"), 0)}));
    dialog.onResponseEditMembers({20020});
    QVERIFY(read.wait(5000));
    QCOMPARE(dialog.chipTexts(CSetApprover::kWorkHoursPage), (QStringList {QStringLiteral("王建国")}));
    QCOMPARE(dialog.approverIds(CSetApprover::kWorkHoursPage), (QList<qint64> {2002}));
}

void TestApproverSettings::pickerOrderAndLimit()
{
    // The picker needs the company's head and administrators for its order, so the company is
    // cached before the picker gets its id. The user is an administrator too but no candidate, so
    // the list keeps four rows.
    QVERIFY(cacheCompany(m_service, kCompany, true));
    m_service.answer(kApproverPath, approvers({}));
    QSignalSpy read(CExpenseManager::instance(), &CExpenseManager::signal_getTaskTrialMember);
    CExpenseManager::instance()->requestListTaskTrialMember(kCompany, 0);
    QVERIFY(read.wait(5000));
    CSetApproverWidget picker;
    picker.show();
    // Sending is off until a company is set. Afterwards it is on even with nobody ticked, as the
    // check further down shows.
    QVERIFY(!picker.sendButton()->isEnabled());
    picker.setSelectedIds({});
    picker.setCompanyId(kCompany);
    const auto rows = picker.rows();
    QCOMPARE(rows.size(), 4);
    // The head, then the administrators, then the others.
    QCOMPARE(rows.at(0)->personId(), qint64(2002));
    QCOMPARE(rows.at(1)->personId(), qint64(2003));
    QVERIFY(picker.sendButton()->isEnabled());
    rows.at(0)->checkBox()->click();
    rows.at(2)->checkBox()->click();
    QCOMPARE(picker.countLabel()->text(), QStringLiteral("已选 2 人"));
    // A third tick is taken back at once: the row ends unticked, the tip appears and the count
    // stays at 2.
    rows.at(3)->checkBox()->click();
    QVERIFY(!rows.at(3)->isChecked());
    QCOMPARE(currentTip(), QStringLiteral("最多能选择两个审批人!"));
    QCOMPARE(picker.countLabel()->text(), QStringLiteral("已选 2 人"));
    rows.at(0)->checkBox()->click();
    QCOMPARE(picker.countLabel()->text(), QStringLiteral("已选 1 人"));
    rows.at(1)->checkBox()->click();
    QVERIFY(orvtest::saveWindowShot(&picker, QStringLiteral("finance_approver_picker")));
    QSignalSpy chosen(&picker, &CSetApproverWidget::signal_selects);
    picker.sendButton()->click();
    QCOMPARE(chosen.count(), 1);
    // Approver ids (the candidates' member entries), in the list's order.
    QCOMPARE(chosen.first().first().value<QList<qint64>>(), (QList<qint64> {20030, 20010}));
}

void TestApproverSettings::pickerRefusesALargerPreselection()
{
    // No company is cached in this case, so the picker has no head or administrators to sort by.
    m_service.answer(kApproverPath, approvers({}));
    QSignalSpy read(CExpenseManager::instance(), &CExpenseManager::signal_getTaskTrialMember);
    CExpenseManager::instance()->requestListTaskTrialMember(kCompany, 0);
    QVERIFY(read.wait(5000));
    CSetApproverWidget picker;
    // Preselection goes by person id, unlike the ids sent out. 9999 is no candidate and gets no
    // row, so four ids leave three ticks, still one above the limit.
    picker.setSelectedIds({2001, 2002, 2003, 9999});
    picker.setCompanyId(kCompany);
    int checked = 0;
    for (CSetApproverItem *row : picker.rows())
        checked += row->isChecked() ? 1 : 0;
    QCOMPARE(checked, 3);
    QCOMPARE(currentTip(), QStringLiteral("最多能选择两个审批人!"));
    QSignalSpy chosen(&picker, &CSetApproverWidget::signal_selects);
    picker.sendButton()->click();
    // The picker stays open to correction: nothing is sent while three are ticked.
    QCOMPARE(chosen.count(), 0);
    // Down to two, it goes.
    picker.rows().at(0)->checkBox()->click();
    picker.sendButton()->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().value<QList<qint64>>().size(), 2);
}

void TestApproverSettings::framePagesTabsAndCompany()
{
    // Declared before the frame so that it is destroyed after it; the frame's pages hold a pointer
    // to it.
    QStringList log;
    RecordingFrame frame(&log);
    QVERIFY(frame.tabButton(ApprovalFramePage::kTasksTab)->isHidden());
    // A company the companies manager does not hold is not taken.
    frame.setTeamId(kCompany);
    QCOMPARE(frame.teamId, qint64(0));
    QVERIFY(log.isEmpty());
    QVERIFY(cacheCompany(m_service, kCompany, true));
    frame.setTeamId(kCompany);
    QCOMPARE(log, (QStringList {"hours company", "claims company"}));
    QCOMPARE(frame.nameLabel()->text(), QStringLiteral("星河智造科技有限公司"));
    // The same company again is not passed on to the pages, so the log keeps its two lines.
    frame.setTeamId(kCompany);
    QCOMPARE(log.size(), 2);
    log.clear();
    // The new page is activated before the old one is deactivated, and the comparison fixes that
    // order.
    frame.onBtttonClicked(ApprovalFramePage::kClaimsTab);
    QCOMPARE(log, (QStringList {"claims shown", "hours left"}));
    log.clear();
    // Clicking the current tab activates its page again but deactivates none, so a page must bear
    // activate() twice in a row.
    frame.onBtttonClicked(ApprovalFramePage::kClaimsTab);
    QCOMPARE(log, (QStringList {"claims shown"}));
    log.clear();
    // The tab is hidden in this frame; asking for it anyway must leave both pages and the current
    // tab alone.
    frame.onBtttonClicked(ApprovalFramePage::kTasksTab);
    QVERIFY(log.isEmpty());
    QCOMPARE(frame.currentTab(), int(ApprovalFramePage::kClaimsTab));
}

void TestApproverSettings::approverButtonForAdministratorsOnly_data()
{
    QTest::addColumn<bool>("admin");
    QTest::newRow("administrator") << true;
    QTest::newRow("member") << false;
}

void TestApproverSettings::approverButtonForAdministratorsOnly()
{
    QFETCH(bool, admin);
    QVERIFY(cacheCompany(m_service, kCompany, admin));
    // Answers the read of the dialog that the administrator's click opens further down.
    m_service.answer(kApproverPath, approvers({approver(2002, QStringLiteral("王建国"), 0)}));
    CTeamWSPDPage page;
    page.resize(1100, 700);
    page.show();
    page.setTeamId(kCompany);
    QCOMPARE(page.approverButton()->isVisibleTo(&page), admin);
    CTeamWFQDPage initiated;
    initiated.setTeamId(kCompany);
    // This page is never shown, so isVisible() would be false in both rows. isVisibleTo() tells
    // whether the button would appear along with its page.
    QCOMPARE(initiated.approverButton()->isVisibleTo(&initiated), admin);
    if (!admin)
        return;
    page.approverButton()->click();
    auto *dialog = qobject_cast<CSetApprover *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->companyId(), kCompany);
}

void TestApproverSettings::rightsChangedWhileHiddenApplyAtTheNextShow_data()
{
    // The second column holds the rights at the start; the case then turns them round, so the four
    // rows cover both pages in both directions.
    QTest::addColumn<bool>("initiated");
    QTest::addColumn<bool>("before");
    QTest::newRow("to approve, made administrator") << false << false;
    QTest::newRow("to approve, no longer administrator") << false << true;
    QTest::newRow("initiated, made administrator") << true << false;
    QTest::newRow("initiated, no longer administrator") << true << true;
}

void TestApproverSettings::rightsChangedWhileHiddenApplyAtTheNextShow()
{
    QFETCH(bool, initiated);
    QFETCH(bool, before);
    QVERIFY(cacheCompany(m_service, kCompany, before));
    std::unique_ptr<ApprovalFramePage> page;
    if (initiated)
        page = std::make_unique<CTeamWFQDPage>();
    else
        page = std::make_unique<CTeamWSPDPage>();
    page->resize(1100, 700);
    page->show();
    page->setTeamId(kCompany);
    QCOMPARE(page->approverButton()->isVisible(), before);
    // The user leaves for another work type; the company's details change.
    page->hide();
    QVERIFY(cacheCompany(m_service, kCompany, !before));
    // The new details are already cached, but a hidden page keeps its button as it was. The
    // comparison is made relative to the page because the page itself is hidden.
    QCOMPARE(page->approverButton()->isVisibleTo(page.get()), before);
    page->show();
    // Called by hand, as no surrounding window is there to do it. The button is checked only after
    // both the show and this call.
    page->activate();
    QCOMPARE(page->approverButton()->isVisible(), !before);
}

ORV_TEST_CLASS(TestApproverSettings, "net");

#include "tst_approversettings.moc"
