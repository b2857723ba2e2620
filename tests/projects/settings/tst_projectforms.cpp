// The project's settings dialogs filled as a person fills them, against the
// live local service, each opened from the project's settings panel as the
// project page opens it: the project information (name, description, days,
// level, owner), a copy, a template made of the project, and finishing,
// stopping and restarting it. Each dialog, or what the change made, opened
// again shows every field as it was entered.
#include <projects/currentproject.h>
#include <projects/liveforms.h>
#include <projects/settings/cfzxmwidget.h>
#include <projects/settings/cprojectmemberswidget.h>
#include <projects/settings/cprojectsettingwidget.h>
#include <projects/settings/cxmgdczwidget.h>
#include <projects/settings/cxmsettingwidget.h>
#include <projects/settings/cxmtoxmmbwidget.h>

#include <core/records/templaterecords.h>
#include <data/projects/cprojectmanager.h>
#include <data/projects/cxmmbmanager.h>
#include <projects/csummarymanager.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/inputs/climittextedit.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QtTest>

using namespace liveforms;

namespace {

// The tests share this one project on the live service, so what one of them saves in it is what
// the next one finds when it opens a dialog.
constexpr qint64 kProject = 4000021; // 个人学习计划: the seeded user's own, he is in charge
constexpr qint64 kCompany = livetest::kSeededCompanyId; // 星河智造科技有限公司
// Made a member in initTestCase. The copy's member list, the read-only dialog and the transfer all
// need him to be one.
constexpr qint64 kColleague = 1000003; // 王建国

// Reads the ids from a stored task row. They are sorted so that two lists can be compared with
// QCOMPARE whatever order the members were added in; a row without the key gives an empty list.
QList<qint64> membersOf(const QVariantMap &project)
{
    QList<qint64> ids;
    for (const QVariant &id : project.value(QStringLiteral("_members")).toList())
        ids << id.toLongLong();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Gives the titles in the manager's own order and waits for no reply, so loadPlan has to have
// succeeded for the same project first. The comparisons made with the result depend on that order
// too.
QStringList groupTitles(qint64 projectId)
{
    QStringList titles;
    for (const ScheduleSummaryBean &group : CSummaryManager::instance()->summariesOfProject(projectId))
        titles << group.title;
    return titles;
}

} // namespace

class TestProjectForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // One panel serves all the tests: made after the current project is set, hidden after each
    // data row, pointed at a project again by openFromPanel and deleted while the service still
    // runs.
    CXmSettingWidget *m_panel = nullptr;

    // The panel opened under the settings button for the project, the row
    // clicked; the dialog it opened.
    template <typename Dialog>
    Dialog *openFromPanel(qint64 projectId, const QString &row);
    // False when no reply came in time; callers wrap it in QVERIFY because groupTitles would
    // otherwise compare an old or empty plan.
    bool loadPlan(qint64 projectId);

private slots:
    // Qt Test runs the slots in the order they are declared, and the order counts here: the
    // transfer takes the project out of the user's charge, so a test that saves as its manager has
    // to stand before it.
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void theProjectInformationComesBack_data();
    void theProjectInformationComesBack();
    void aCopyComesBackWithWhatItTook_data();
    void aCopyComesBackWithWhatItTook();
    void aTemplateMadeOfTheProjectHoldsItsPlan();
    void finishingStoppingAndRestartingComeBack_data();
    void finishingStoppingAndRestartingComeBack();
    void aMemberReadsTheInformation_data();
    void aMemberReadsTheInformation();
    void aTransferredProjectComesBackInTheOthersCharge();
};

void TestProjectForms::initTestCase()
{
    QVERIFY(m_live.start());
    // The project page shows the project: its operations act on it.
    setCurrentProjectId(kProject);
    m_panel = new CXmSettingWidget;
    // A plan to copy and to make a template of: two groups, as the group
    // dialog saves them.
    for (const QString &title : {QStringLiteral("第一阶段：选课"), QStringLiteral("第二阶段：结业考试")}) {
        // Each group is saved and settled before the next one is sent, so the service receives
        // them one at a time in the order of the titles. Owner kind and owner id together tie the
        // group to the project.
        TaskGroupDraft group;
        group.title = title;
        group.ownerKind = CSummaryManager::kProjectOwner;
        group.ownerId = kProject;
        group.startDate = QDate(2026, 12, 1);
        group.manager = livetest::kSeededUserId;
        CSummaryManager::instance()->saveGroup(group);
        QVERIFY(m_live.settle());
    }
    QVERIFY(loadPlan(kProject));
    // At least two, not exactly two: the project may already hold groups of its own, and the later
    // tests compare with whatever plan it has.
    QVERIFY(groupTitles(kProject).size() >= 2);
    // And a member besides him, as the member management dialog adds one.
    CProjectManager::instance()->UpdateProjectMember(0, kProject, {kColleague}, {});
    // The new member has to be in the store before a test starts; the copy test checks that he is
    // there before it compares members.
    QVERIFY(m_live.settle());
}

// Popups and panel go first and the service last, so that no widget is left alive that could still
// ask a stopped service for something.
void TestProjectForms::cleanupTestCase()
{
    closePopups();
    delete m_panel;
    setCurrentProjectId(0);
    m_live.stop();
}

// Runs after each data row, also after one whose check failed and returned early with its dialog
// open. Closing what is left keeps the next openFromPanel from meeting an old popup as the current
// one, and settling keeps late replies out of the next row.
void TestProjectForms::cleanup()
{
    closePopups();
    m_panel->hide();
    QVERIFY(m_live.settle());
}

// Drives the panel as a user does and takes the dialog from the widget manager, since a click
// returns nothing. Any failed step gives null: unsettled requests, a row that is missing or
// hidden, or a popup of another type, which qobject_cast turns into null. Callers therefore check
// the result with QVERIFY before using it. A dialog that will be submitted is kept in a QPointer,
// because it is gone after saving.
template <typename Dialog>
Dialog *TestProjectForms::openFromPanel(qint64 projectId, const QString &row)
{
    m_panel->setProject(projectId);
    m_panel->show();
    if (!m_live.settle())
        return nullptr;
    // Looked up only after the panel's requests have settled. A hidden row counts as not offered,
    // so the test fails here and not on a click that reaches nothing.
    QWidget *rowWidget = m_panel->row(row);
    if (!rowWidget || !rowWidget->isVisible())
        return nullptr;
    QTest::mouseClick(rowWidget, Qt::LeftButton);
    // Read straight after the click with no waiting, so the row has to open its dialog within the
    // press and release themselves.
    auto *dialog = qobject_cast<Dialog *>(CWidgetManager::instance()->currentPopup());
    if (!dialog)
        return nullptr;
    dialog->show();
    // The second settle is for what the dialog itself asked for on opening. Callers still use QTRY
    // for the fields that are filled in from those replies.
    return m_live.settle() ? dialog : nullptr;
}

bool TestProjectForms::loadPlan(qint64 projectId)
{
    // The spy is connected before the request goes out. wait() counts only signals that arrive
    // while it runs, and gives up after 5000 ms with false.
    QSignalSpy plan(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    CSummaryManager::instance()->findSummaryList(projectId, CSummaryManager::kProjectOwner);
    return plan.wait(5000);
}

void TestProjectForms::theProjectInformationComesBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("company");
    // In order: the owner a row finds is the one the row before chose.
    QTest::newRow("Chinese, very important, the ends of a year, to the company")
        << chinese() << QStringLiteral("每周三晚上线上课") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << 2
        << true;
    // This row meets the notice: the row before left the project with the company, so wasCompany
    // is true while company is false. The invalid QDate stands for an end date left empty.
    QTest::newRow("an emoji, important, no end date, back to personal (the notice is confirmed)")
        << emoji() << QStringLiteral("结业🎓") << QDate(2026, 2, 28) << QDate() << 1 << false;
    // Start and end on the same day is the shortest span the fields have to accept.
    QTest::newRow("markup stays text, ordinary, one day")
        << markup() << markup() << QDate(2027, 3, 1) << QDate(2027, 3, 1) << 0 << false;
    QTest::newRow("60 characters, important")
        << longName(60) << longName(500) << QDate(2026, 12, 19) << QDate(2027, 1, 1) << 1 << false;
}

void TestProjectForms::theProjectInformationComesBack()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, level);
    QFETCH(bool, company);
    // The dialog is destroyed once it has saved, which sets the QPointer to null; waiting for
    // !dialog below is how the test knows that it closed.
    QPointer<CProjectSettingWidget> dialog = openFromPanel<CProjectSettingWidget>(kProject, "xmxxWidget");
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isEditable() && dialog->companyButton(kCompany));
    // Read before the owner is clicked, since the click changes it. It decides whether the notice
    // is expected after the OK button.
    const bool wasCompany = dialog->companyButton(kCompany)->isChecked();

    typeInto(dialog->nameEdit()->lineEdit(), name);
    typeInto(dialog->descriptionEdit()->textEdit(), description);
    // The end first: it may not be before the start the field holds.
    QVERIFY(setDay(dialog->endDate(), QDate()));
    QVERIFY(setDay(dialog->startDate(), start));
    // Set last, when the field already holds the new start. In the final row the dialog opens with
    // the start 2027-03-01 left by the row before; the end 2027-01-01 would lie before that, but
    // not before the new start 2026-12-19.
    QVERIFY(setDay(dialog->endDate(), end));
    QVERIFY(clickShown(dialog->levelButton(level)));
    QVERIFY(clickShown(company ? dialog->companyButton(kCompany) : dialog->personalButton()));
    // Checked after the owner was clicked: level and owner are both radio buttons, and choosing in
    // one group must not clear the choice in the other.
    QVERIFY(dialog->levelButton(level)->isChecked());
    qWarning() << "DEBUG radio" << dialog->companyButton(kCompany)->geometry()
               << dialog->companyButton(kCompany)->isEnabled() << dialog->companyButton(kCompany)->text()
               << dialog->companyButton(kCompany)->parentWidget() << dialog->personalButton()->parentWidget()
               << dialog->companyButton(kCompany)->isChecked()
               << dialog->companyButton(kCompany)->autoExclusive();
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    if (wasCompany && !company) {
        // Leaving the company asks first; "知道了" saves.
        auto *notice = qobject_cast<CGoIntoWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(notice);
        QTest::mouseClick(child<QPushButton>(notice, "Btn_Create"), Qt::LeftButton);
    }
    QTRY_VERIFY(!dialog);
    // The save has to be answered before the dialog is opened again, or the second dialog could
    // show the values from before it.
    QVERIFY(m_live.settle());
    closePopups();

    CProjectSettingWidget *again = openFromPanel<CProjectSettingWidget>(kProject, "xmxxWidget");
    QVERIFY(again);
    // The fields are filled after the dialog opens, so the test waits for the name to arrive and
    // then compares the others directly.
    QTRY_VERIFY(again->isEditable() && again->nameEdit()->text() == name);
    QCOMPARE(again->descriptionEdit()->textEdit()->toPlainText(), description);
    QCOMPARE(again->startDate()->date(), start);
    QCOMPARE(again->endDate()->date(), end);
    // The empty state is checked besides the date, so that a cleared end is also shown as cleared.
    QCOMPARE(again->endDate()->isEmpty(), !end.isValid());
    // Goes through the three levels so that exactly the chosen one is checked, not merely that one
    // among others.
    for (int shown = 0; shown < 3; ++shown)
        QCOMPARE(again->levelButton(shown)->isChecked(), shown == level);
    QTRY_VERIFY(again->companyButton(kCompany));
    QCOMPARE(again->companyButton(kCompany)->isChecked(), company);
    QCOMPARE(again->personalButton()->isChecked(), !company);
}

void TestProjectForms::aCopyComesBackWithWhatItTook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("company");
    QTest::addColumn<bool>("groups");
    QTest::addColumn<bool>("members");
    QTest::newRow("Chinese, personal, with its plan and members")
        << QStringLiteral("个人学习计划（下学期）") << false << true << true;
    QTest::newRow("an emoji, the company's, without its plan") << emoji() << true << false << true;
    // The two characters of the prefix and the 58 generated ones make the 60 of the row's name.
    QTest::newRow("60 characters, personal, nothing but itself")
        << QStringLiteral("副本") + longName(58) << false << false << false;
}

void TestProjectForms::aCopyComesBackWithWhatItTook()
{
    QFETCH(QString, name);
    QFETCH(bool, company);
    QFETCH(bool, groups);
    QFETCH(bool, members);
    QVERIFY(loadPlan(kProject));
    // Taken before the copy is made, as the list the copy's groups are compared with.
    const QStringList plan = groupTitles(kProject);
    QPointer<CFzxmWidget> dialog = openFromPanel<CFzxmWidget>(kProject, "fzxmWidget");
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->companyButton(kCompany));
    // The project has a plan and no files: what it has is offered.
    QVERIFY(dialog->groupsBox()->isEnabled());
    QVERIFY(!dialog->filesBox()->isEnabled());
    typeInto(dialog->nameEdit(), name);
    QVERIFY(clickShown(company ? dialog->companyButton(kCompany) : dialog->personalButton()));
    QCOMPARE(dialog->companyButton(kCompany)->isChecked(), company);
    // A click toggles the box, so it is clicked only when it differs from what the row wants. The
    // test thus does not depend on how the dialog presets its boxes; both are checked again below,
    // before OK.
    if (dialog->groupsBox()->isChecked() != groups)
        QVERIFY(clickShown(dialog->groupsBox()));
    if (dialog->membersBox()->isChecked() != members)
        QVERIFY(clickShown(dialog->membersBox()));
    QCOMPARE(dialog->groupsBox()->isChecked(), groups);
    QCOMPARE(dialog->membersBox()->isChecked(), members);
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_live.settle());
    closePopups();

    // The dialog hands back no id, so the copy is found in the store by its title. Exactly one row
    // may match: none means that nothing was saved, two that the name does not identify the copy.
    const QList<QVariantMap> made = m_live.store().rowsWhere(QStringLiteral("task"),
        [&name](const QVariantMap &row) { return row.value(QStringLiteral("title")).toString() == name; });
    QCOMPARE(made.size(), 1);
    const qint64 copyId = made.first().value(QStringLiteral("id")).toLongLong();
    CProjectSettingWidget *info = openFromPanel<CProjectSettingWidget>(copyId, "xmxxWidget");
    QVERIFY(info);
    QTRY_VERIFY(info->isEditable() && info->nameEdit()->text() == name);
    QTRY_VERIFY(info->companyButton(kCompany));
    QCOMPARE(info->companyButton(kCompany)->isChecked(), company);
    QCOMPARE(info->personalButton()->isChecked(), !company);
    QVERIFY(loadPlan(copyId));
    // Without the groups the copy's plan has to be empty; with them it has to hold the same titles
    // in the same order.
    QCOMPARE(groupTitles(copyId), groups ? plan : QStringList());
    const QList<qint64> sourceMembers = membersOf(m_live.store().row(QStringLiteral("task"), kProject));
    // Makes the next comparison mean something: if the source had only the user as member, a copy
    // with members and one without would look alike.
    QVERIFY(sourceMembers.contains(kColleague));
    QCOMPARE(membersOf(made.first()), members ? sourceMembers : QList<qint64> {livetest::kSeededUserId});
}

// The template takes the project's task groups; the user's own category he
// picked lists it under the name typed.
void TestProjectForms::aTemplateMadeOfTheProjectHoldsItsPlan()
{
    const QString name = QStringLiteral("学习计划模板📘");
    CXmmbManager *templates = CXmmbManager::instance();
    QPointer<CXmToXmmbWidget> dialog = openFromPanel<CXmToXmmbWidget>(kProject, "scmbWidget");
    QVERIFY(dialog);
    // His own categories, as the template page lists them.
    const QList<TemplateCategoryInfo> own = templates->templateCategories().personal;
    // With more than one category the last one differs from the first, so a dialog that ignored
    // the choice and saved under the first entry would be noticed.
    QVERIFY(own.size() > 1);
    QTRY_COMPARE(dialog->categories()->count(), own.size());
    const int picked = own.size() - 1;
    // The picked index is used both for the combo box and for the list of categories, so the two
    // have to agree entry by entry.
    for (int i = 0; i < own.size(); ++i)
        QCOMPARE(dialog->categories()->itemText(i), own.at(i).name);
    typeInto(dialog->nameEdit(), name);
    dialog->categories()->setCurrentIndex(picked);
    QTest::mouseClick(child<QPushButton>(dialog, "okBtn"), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_live.settle());

    QSignalSpy listed(templates, &CXmmbManager::signal_getxmmblist);
    templates->requestGetXmmbGrmbList(own.at(picked).id);
    QVERIFY(listed.wait(5000));
    // Zero means not found. The template is looked for only in the picked category, so one saved
    // under another category fails the check below.
    qint64 templateId = 0;
    for (const TemplateInfo &info : templates->templatesOfCategory(false, own.at(picked).id)) {
        if (info.name == name)
            templateId = info.id;
    }
    QVERIFY(templateId != 0);
    QSignalSpy detail(templates, &CXmmbManager::signal_getxmmbinfo);
    // The category's list served to find the id; the groups are read from the detail, which is a
    // request of its own.
    templates->requestGetXmmbInfo(templateId);
    QVERIFY(detail.wait(5000));
    TemplateDetail shown;
    QVERIFY(templates->templateDetail(shown, templateId));
    QCOMPARE(shown.name, name);
    QStringList groups;
    for (const TemplateGroup &group : qAsConst(shown.summaryList))
        groups << group.name;
    // The plan is loaded again so that the template is compared with the project's groups as the
    // service has them now.
    QVERIFY(loadPlan(kProject));
    QCOMPARE(groups, groupTitles(kProject));
}

void TestProjectForms::finishingStoppingAndRestartingComeBack_data()
{
    QTest::addColumn<bool>("stop"); // else finish
    QTest::newRow("finished, then restarted") << false;
    QTest::newRow("stopped, then restarted") << true;
}

void TestProjectForms::finishingStoppingAndRestartingComeBack()
{
    QFETCH(bool, stop);
    // The state stored in the task row: 3 after finishing, 4 after stopping. A restart brings it
    // back to 2 from either.
    const int state = stop ? 4 : 3;
    QPointer<CXmGdczWidget> dialog = openFromPanel<CXmGdczWidget>(kProject, "gdczWidget");
    QVERIFY(dialog);
    QPushButton *button = stop ? dialog->stopButton() : dialog->finishButton();
    QCOMPARE(button->text(), stop ? QStringLiteral("中止项目") : QStringLiteral("完结项目"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The confirmation has taken the dialog's place as the current popup; nothing is sent to the
    // service until its own OK is clicked.
    auto *confirm = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(confirm);
    QTest::mouseClick(child<QPushButton>(confirm, "btnOk"), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_live.settle());
    closePopups();
    QCOMPARE(
        m_live.store().row(QStringLiteral("task"), kProject).value(QStringLiteral("tstate")).toInt(), state);

    // Opened afresh so that the buttons show the state read back. The button that was used now
    // offers the restart, and the other one is disabled until then.
    dialog = openFromPanel<CXmGdczWidget>(kProject, "gdczWidget");
    QVERIFY(dialog);
    button = stop ? dialog->stopButton() : dialog->finishButton();
    QPushButton *other = stop ? dialog->finishButton() : dialog->stopButton();
    QCOMPARE(button->text(), QStringLiteral("重启项目"));
    QVERIFY(!other->isEnabled());
    // Restarting asks nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_live.settle());
    closePopups();
    // Besides proving the restart, this leaves the project running again for the next row and the
    // tests after it.
    QCOMPARE(m_live.store().row(QStringLiteral("task"), kProject).value(QStringLiteral("tstate")).toInt(), 2);

    dialog = openFromPanel<CXmGdczWidget>(kProject, "gdczWidget");
    QVERIFY(dialog);
    QCOMPARE(dialog->finishButton()->text(), QStringLiteral("完结项目"));
    QCOMPARE(dialog->stopButton()->text(), QStringLiteral("中止项目"));
    QVERIFY(dialog->finishButton()->isEnabled() && dialog->stopButton()->isEnabled());
}

void TestProjectForms::aMemberReadsTheInformation_data()
{
    QTest::addColumn<bool>("company");
    QTest::newRow("a personal project") << false;
    QTest::newRow("the company's project") << true;
}

// A member who is not in charge reads what the person in charge entered:
// the same dialog, read-only.
void TestProjectForms::aMemberReadsTheInformation()
{
    QFETCH(bool, company);
    QPointer<CProjectSettingWidget> dialog = openFromPanel<CProjectSettingWidget>(kProject, "xmxxWidget");
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isEditable() && dialog->companyButton(kCompany));
    QVERIFY(clickShown(company ? dialog->companyButton(kCompany) : dialog->personalButton()));
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    // The notice appears only when the project leaves the company, which depends on what ran
    // before; it is confirmed if it is there and its absence is no failure.
    if (auto *notice = qobject_cast<CGoIntoWidget *>(CWidgetManager::instance()->currentPopup()))
        QTest::mouseClick(child<QPushButton>(notice, "Btn_Create"), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_live.settle());
    closePopups();
    // The expected texts come from the stored row and not from constants, because the name, days
    // and level are those an earlier test left.
    const QVariantMap stored = m_live.store().row(QStringLiteral("task"), kProject);

    QVERIFY(m_live.loginAs(QStringLiteral("13800000003"))); // 王建国, a member
    // Logs the usual user in again however the function ends, also when a check below returns
    // early; the transfer test needs him in charge. The QVERIFY inside leaves only the lambda.
    const auto back = qScopeGuard([this] { QVERIFY(m_live.login()); });
    CProjectSettingWidget *shown = openFromPanel<CProjectSettingWidget>(kProject, "xmxxWidget");
    QVERIFY(shown);
    QTRY_COMPARE(
        shown->readOnlyText(QStringLiteral("namelabel")), stored.value(QStringLiteral("title")).toString());
    QVERIFY(!shown->isEditable());
    const QString end = stored.value(QStringLiteral("endDate")).toString();
    // The label joins start and end with the dashes. Without an end date the text stops after the
    // separator.
    QCOMPARE(shown->readOnlyText(QStringLiteral("timelabel")),
        stored.value(QStringLiteral("startDate")).toString() + QStringLiteral(" -- ") + end);
    // The position in the list is the stored level: 0, 1 and 2. With a stored 1 the label has to
    // read 重要; a number outside the list would give an empty text.
    const QStringList levels {QStringLiteral("普通"), QStringLiteral("重要"), QStringLiteral("非常重要")};
    QCOMPARE(
        shown->readOnlyText(QStringLiteral("levellabel")), levels.value(stored.value("important").toInt()));
    QTRY_COMPARE(shown->readOnlyText(QStringLiteral("xmsslabel")),
        company ? QStringLiteral("星河智造科技有限公司") : QStringLiteral("个人项目"));
    QCOMPARE(shown->readOnlyText(QStringLiteral("mslabel")),
        stored.value(QStringLiteral("description")).toString());
}

// 转让项目 of the more-operations dialog, the colleague picked, 确定: the
// service has him in charge and the former manager still a member; the
// project read again names him, and the dialog no longer lets the former
// manager transfer. Last: the project is no longer the user's to change.
void TestProjectForms::aTransferredProjectComesBackInTheOthersCharge()
{
    QPointer<CXmGdczWidget> operations = openFromPanel<CXmGdczWidget>(kProject, "gdczWidget");
    QVERIFY(operations);
    QVERIFY(operations->transferButton()->isVisible() && operations->transferButton()->isEnabled());
    QTest::mouseClick(operations->transferButton(), Qt::LeftButton);
    QPointer<CProjectMembersWidget> transfer
        = qobject_cast<CProjectMembersWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(transfer);
    // Found by the id kept as the entry's data, not by the name shown. findData gives -1 when he
    // is not offered, which the next check catches.
    const int index = transfer->candidates()->findData(qlonglong(kColleague));
    QVERIFY(index >= 0);
    transfer->candidates()->setCurrentIndex(index);
    QTest::mouseClick(child<QPushButton>(transfer, "okBtn"), Qt::LeftButton);
    QTRY_VERIFY(!transfer);
    QVERIFY(m_live.settle());
    closePopups();
    const QVariantMap stored = m_live.store().row(QStringLiteral("task"), kProject);
    QCOMPARE(stored.value(QStringLiteral("manager")).toLongLong(), kColleague);
    QVERIFY(membersOf(stored).contains(livetest::kSeededUserId));

    // The store was checked above; this asks for the project's detail again to see that the
    // client's own record follows it.
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kProject);
    QVERIFY(detail.wait(10000));
    TaskBo project;
    QVERIFY(CProjectManager::instance()->projectById(project, kProject, false));
    // Collected as a list so that the comparison also fails when two members are marked as in
    // charge, as would happen if the former manager kept his mark. A relationType of 1 marks the
    // person in charge.
    QList<qint64> inCharge;
    QList<qint64> members;
    for (const TaskMemberBean &member : qAsConst(project.memberBeans)) {
        members << member.resourceId;
        if (member.relationType == 1)
            inCharge << member.resourceId;
    }
    QCOMPARE(inCharge, QList<qint64> {kColleague});
    QVERIFY(members.contains(livetest::kSeededUserId));
    operations = openFromPanel<CXmGdczWidget>(kProject, "gdczWidget");
    QVERIFY(operations);
    QVERIFY(!operations->transferButton()->isVisible());
}

ORV_TEST_CLASS(TestProjectForms, "net,form");
#include "tst_projectforms.moc"
