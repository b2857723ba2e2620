// The operations on a whole project against the loopback service: the
// more-operations rows by state and role, what finish, stop, restart,
// delete, transfer, copy, template and pin send, and their tips shown only
// when the service accepts (the service's message when it refuses).
#include "settingsfixture.h"

#include <contacts/cteaminfowidget.h>
#include <core/formathelpers.h>
#include <projects/settings/cfzxmwidget.h>
#include <projects/settings/cprojectmemberswidget.h>
#include <projects/settings/cteamtoproject.h>
#include <projects/settings/cxmgdczwidget.h>
#include <projects/settings/cxmsettingwidget.h>
#include <projects/settings/cxmtoxmmbwidget.h>

#include <core/methodtype.h>
#include <data/im/cchatgroupmanager.h>
#include <data/projects/cxmmbmanager.h>
#include <projects/currentproject.h>
#include <support/screenshots.h>
#include <support/showntips.h>
#include <support/testregistry.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <widgets/calendar/cdateedit.h>
#include <widgets/datawidgets/pickers/cpersonshowwidget.h>
#include <widgets/inputs/climitlineedit.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace settingstest;

namespace {

// Project id that init makes current and that the project cases cache their shape under. It
// differs from 7400, the parent id, and from 7499, the id the scripted copy answers with.
constexpr qint64 kProject = 7401;
// Most of these paths serve twice: to script the answer and to look up the request afterwards. If
// one no longer matched what the program posts to, requestsTo() would be empty and the first()
// taken from it invalid.
const QString kStatePath = QStringLiteral("/tc/taskService/updateTaskTState");
// Used only to check that nothing was sent, so a wrong path here would not make a case fail.
// Change it together with the program's own path.
const QString kDeletePath = QStringLiteral("/tc/taskService/deleteTask");
const QString kDeedPath = QStringLiteral("/tc/taskService/updateTaskManager");
const QString kCopyPath = QStringLiteral("/tc/taskService/copyTask");
const QString kCopyQueryPath = QStringLiteral("/tc/taskService/findTaskCopyBo");
const QString kPinPath = QStringLiteral("/tc/taskService/updateTaskTopState");
const QString kTemplatePath = QStringLiteral("/tc/taskService/projectToTemplate");
const QString kClassesPath = QStringLiteral("/tc/templateClassService/getPersonalTemplateClass");
const QString kAddClassPath = QStringLiteral("/tc/templateClassService/addTemplateClass");

// Flushes before looking, so that a request still on its way is counted. Without that, the
// negative checks could pass just by looking too early.
bool sent(servicetest::ServiceFixture &service, const QString &path)
{
    return servicetest::flushRequests(service) && servicetest::sentPaths(service).contains(path);
}

} // namespace

// QtTest runs each private slot as a case, once per row of its _data slot, with init and cleanup
// around every row. Rows share m_service and the program's singletons, so whatever a case changes
// there has to be set again in init or undone in cleanup.
class TestProjectOperations : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void moreOperationsRowsFollowStateAndRole_data();
    void moreOperationsRowsFollowStateAndRole();
    void stateChangeTipsOnlyWhatTheServiceAccepts_data();
    void stateChangeTipsOnlyWhatTheServiceAccepts();
    void cancelledDeleteKeepsTheDialog();
    void transfer_data();
    void transfer();
    void copySendsOnlyTheCheckedOptions_data();
    void copySendsOnlyTheCheckedOptions();
    void copyQueryGreysAndCompaniesShowOnceInReverse();
    void templateMakesADefaultCategoryAndChecksTheNameFirst();
    void pinTipsTheOutcome_data();
    void pinTipsTheOutcome();
    void twoPinsInARowTipEachAnswer();
    void aPinWithoutAnAnswerSaysSo();
    void teamToProject_data();
    void teamToProject();
    void groupInformationOpensTeamToProject();

private:
    // One fixture for the whole class, started again by each init. The checks that take
    // requestsTo(...).first() rely on the record holding only the current row's requests.
    servicetest::ServiceFixture m_service;
};

void TestProjectOperations::init()
{
    // A check that fails here keeps QtTest from running the case itself, so no case has to test
    // whether the service is up.
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    // The names matter to the transfer case, which expects 2001 and 2002 to be offered as 李晓梅 and
    // 王大力.
    addPeople({{kMe, "周建国"}, {2001, "李晓梅"}, {2002, "王大力"}});
    setCurrentProjectId(kProject);
    // The category manager is a singleton that outlives a case. The template case counts on
    // finding no categories, so that exactly one default is added; a list left from an earlier run
    // would break it.
    CXmmbManager::instance()->resetForTesting();
    // A known tip on screen, so that a tip left by the case before is not
    // taken for this case's.
    CTools::showTip(QStringLiteral("开始"));
}

// QtTest calls this after a failed check too, when the case has returned early and may have left
// its dialogs open.
void TestProjectOperations::cleanup()
{
    closePopups();
    setCurrentProjectId(0);
}

// As the tags say, state 2 is in progress, 3 finished and 4 stopped. A finished project turns the
// finish button into restart and disables stop; a stopped one does the reverse, so exactly one of
// the two buttons offers the restart.
void TestProjectOperations::moreOperationsRowsFollowStateAndRole_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<qint64>("manager");
    QTest::addColumn<qint64>("parentId");
    QTest::addColumn<QString>("finishText");
    QTest::addColumn<bool>("finishEnabled");
    QTest::addColumn<QString>("stopText");
    QTest::addColumn<bool>("stopEnabled");
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<int>("height");

    QTest::newRow("in progress") << 2 << kMe << qint64(0) << "完结项目" << true << "中止项目" << true << true
                                 << 430;
    QTest::newRow("finished") << 3 << kMe << qint64(0) << "重启项目" << true << "中止项目" << false << true
                              << 430;
    QTest::newRow("stopped") << 4 << kMe << qint64(0) << "完结项目" << false << "重启项目" << true << true
                             << 430;
    // The user manages the team but not the project, since 2001 is the manager. Both state changes
    // stay open to them and only the transfer row goes.
    QTest::newRow("team manager") << 2 << qint64(2001) << qint64(0) << "完结项目" << true << "中止项目"
                                  << true << false << 430;
    // A parent id other than 0 makes it a sub-project: the widgetwjxm row is hidden and the dialog
    // is 150 lower, 280 instead of 430.
    QTest::newRow("sub-project") << 2 << kMe << qint64(7400) << "完结项目" << true << "中止项目" << true
                                 << true << 280;
}

void TestProjectOperations::moreOperationsRowsFollowStateAndRole()
{
    QFETCH(int, state);
    QFETCH(qint64, manager);
    QFETCH(qint64, parentId);
    QFETCH(QString, finishText);
    QFETCH(bool, finishEnabled);
    QFETCH(QString, stopText);
    QFETCH(bool, stopEnabled);
    QFETCH(bool, transfer);
    QFETCH(int, height);
    Shape shape;
    shape.tstate = state;
    shape.manager = manager;
    // The same in every row, so the role under test varies through the project's manager alone.
    shape.teamManager = kMe;
    shape.parentId = parentId;
    QVERIFY(cacheShaped(m_service, kProject, shape));
    CXmGdczWidget dialog;
    dialog.setProjectId(kProject);
    QCOMPARE(dialog.finishButton()->text(), finishText);
    QCOMPARE(dialog.finishButton()->isEnabled(), finishEnabled);
    QCOMPARE(dialog.stopButton()->text(), stopText);
    QCOMPARE(dialog.stopButton()->isEnabled(), stopEnabled);
    // isHidden and not isVisible, because the dialog has not been shown yet and isVisible would be
    // false for every child whatever the role.
    QCOMPARE(!dialog.row("widget_zrxm")->isHidden(), transfer);
    QCOMPARE(dialog.row("widgetwjxm")->isHidden(), parentId != 0);
    QCOMPARE(dialog.height(), height);
    const QByteArray tag = QTest::currentDataTag();
    if (tag == "in progress" || tag == "finished") {
        dialog.show();
        QVERIFY(orvtest::saveWindowShot(&dialog,
            tag == "finished" ? QStringLiteral("projects_more_operations_finished")
                              : QStringLiteral("projects_more_operations")));
    }
}

// "asks" marks the changes that first open a confirmation: finishing and stopping do, restarting
// does not. sentState is the target state, so both restarts send 2, whichever button carries them.
void TestProjectOperations::stateChangeTipsOnlyWhatTheServiceAccepts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sentState");
    QTest::addColumn<QString>("tip");
    QTest::newRow("finish") << 2 << "wjxmButton" << true << 200 << "3"
                            << "完结项目成功";
    QTest::newRow("stop") << 2 << "zzxmButton" << true << 200 << "4"
                          << "中止项目成功";
    QTest::newRow("restart a finished one") << 3 << "wjxmButton" << false << 200 << "2"
                                            << "重启项目成功";
    QTest::newRow("restart a stopped one") << 4 << "zzxmButton" << false << 200 << "2"
                                           << "重启项目成功";
    // The tip is at once the message the service is told to refuse with and the text expected on
    // screen. State 3 is still expected in the request, as the refusal comes only after sending.
    QTest::newRow("refused") << 2 << "wjxmButton" << true << 403 << "3"
                             << "只有项目负责人可以变更项目状态";
}

void TestProjectOperations::stateChangeTipsOnlyWhatTheServiceAccepts()
{
    QFETCH(int, state);
    QFETCH(QString, button);
    QFETCH(bool, asks);
    QFETCH(int, code);
    QFETCH(QString, sentState);
    QFETCH(QString, tip);
    Shape shape;
    shape.tstate = state;
    QVERIFY(cacheShaped(m_service, kProject, shape));
    // On 200 the message is empty, so the success tip has to come from the program. On 403 the
    // service supplies the text itself.
    m_service.answer(kStatePath, "null", code, code == 200 ? QString() : tip);
    // On the heap with WA_DeleteOnClose, so that the guarded pointer turning null shows that the
    // dialog closed itself.
    auto *dialog = new CXmGdczWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CXmGdczWidget> alive(dialog);
    dialog->setProjectId(kProject);
    dialog->show();
    QSignalSpy done(CProjectManager::instance(), &CProjectManager::signal_projectOperationDone);
    dialog->findChild<QPushButton *>(button)->click();
    // While the question is open the dialog must still be there and nothing may have been sent.
    // Emitting the signal stands for pressing OK; the warning is then closed by hand.
    if (asks) {
        auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(warn);
        QVERIFY(alive);
        QVERIFY(!sent(m_service, kStatePath));
        emit warn->signal_okclicked();
        warn->close();
    }
    // No tip before the answer.
    QVERIFY(tipText() != tip);
    QTRY_VERIFY(!alive);
    // The answer may already have come while the line above ran the event loop. wait() only
    // returns for a further emission, so without the count it would time out on a signal already
    // recorded.
    QVERIFY(done.count() > 0 || done.wait(5000));
    QTRY_COMPARE(tipText(), tip);
    QCOMPARE(servicetest::headerText(m_service.requestsTo(kStatePath).first(), "tstate"), sentState);
}

void TestProjectOperations::cancelledDeleteKeepsTheDialog()
{
    QVERIFY(cacheShaped(m_service, kProject, Shape()));
    // On the stack, since this dialog is expected to survive; the cases that expect it to close
    // create it with new and WA_DeleteOnClose.
    CXmGdczWidget dialog;
    dialog.setProjectId(kProject);
    dialog.show();
    dialog.deleteButton()->click();
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    // Stands for pressing cancel. Afterwards the dialog has to be visible still and no delete
    // request sent, even after the flush inside sent().
    emit warn->signal_cancel();
    warn->close();
    QVERIFY(dialog.isVisible());
    QVERIFY(!sent(m_service, kDeletePath));
}

// The relations go to the shape's members in order. Type 1 keeps a member out of the list and type
// 2 lets them in: {1, 2, 2} offers the second and third, {1, 1, 1} offers nobody.
void TestProjectOperations::transfer_data()
{
    QTest::addColumn<QList<int>>("relations");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tip");
    QTest::newRow("accepted") << QList<int> {1, 2, 2} << QStringList {"李晓梅", "王大力"} << 200
                              << "你已转让项目给（李晓梅）！";
    QTest::newRow("refused") << QList<int> {1, 2, 2} << QStringList {"李晓梅", "王大力"} << 403
                             << "只有项目负责人可以转让项目";
    QTest::newRow("nobody to hand over to")
        << QList<int> {1, 1, 1} << QStringList() << 200 << "请选择要转让的项目成员";
}

void TestProjectOperations::transfer()
{
    QFETCH(QList<int>, relations);
    QFETCH(QStringList, offered);
    QFETCH(int, code);
    QFETCH(QString, tip);
    Shape shape;
    // Each row needs at least as many relations as the default shape has members, because at()
    // does not allow an index past the end.
    for (int i = 0; i < shape.members.size(); ++i)
        shape.members[i].relationType = relations.at(i);
    QVERIFY(cacheShaped(m_service, kProject, shape));
    m_service.answer(kDeedPath, "null", code, code == 200 ? QString() : tip);
    auto *dialog = new CProjectMembersWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CProjectMembersWidget> alive(dialog);
    dialog->setProject(kProject);
    QStringList names;
    for (int i = 0; i < dialog->candidates()->count(); ++i)
        names << dialog->candidates()->itemText(i);
    // Compares order as well as content, which matters further down: the first name offered is the
    // one the request is expected to carry.
    QCOMPARE(names, offered);
    dialog->show();
    if (QByteArray(QTest::currentDataTag()) == "accepted")
        QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("projects_transfer")));
    QSignalSpy chosen(dialog, &CProjectMembersWidget::signal_selectok);
    dialog->onBtnOkClicked();
    // With nobody to choose, the refusal comes from the dialog itself: it stays open and sends
    // nothing. It never closes, so WA_DeleteOnClose does not apply and the case deletes it.
    if (offered.isEmpty()) {
        QVERIFY(alive);
        QCOMPARE(tipText(), tip);
        QVERIFY(!sent(m_service, kDeedPath));
        delete dialog;
        return;
    }
    QCOMPARE(chosen.count(), 1);
    // The signal's first argument and the quitTask field are expected to agree: the user hands the
    // project over without leaving it.
    QCOMPARE(chosen.at(0).at(0).toBool(), false);
    QTRY_VERIFY(!alive);
    const auto request = m_service.requestsTo(kDeedPath).first();
    // The case picks no one, so the box's first candidate is sent: 李晓梅, id 2001.
    QCOMPARE(servicetest::headerText(request, "managerId"), QStringLiteral("2001"));
    QCOMPARE(servicetest::headerText(request, "quitTask"), QStringLiteral("false"));
    QTRY_COMPARE(tipText(), tip);
}

// The keys are the exact set expected, in alphabetical order, so an option sent needlessly fails
// as surely as a missing one. Without files copyArc is absent; for a sub-project ownerId and
// ownerType are, which is why its ownerId is expected to be empty.
void TestProjectOperations::copySendsOnlyTheCheckedOptions_data()
{
    QTest::addColumn<qint64>("parentId");
    QTest::addColumn<bool>("company");
    QTest::addColumn<bool>("files");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("ownerId");
    QTest::newRow("personal with everything") << qint64(0) << false << true
                                              << QStringList {"copyArc", "copyMember", "copyScheduleSummary",
                                                     "ownerId", "ownerType", "taskId", "title"}
                                              << QString::number(kMe);
    QTest::newRow("to a company without files")
        << qint64(0) << true << false
        << QStringList {"copyMember", "copyScheduleSummary", "ownerId", "ownerType", "taskId", "title"}
        << "32";
    QTest::newRow("sub-project has no owner keys")
        << qint64(7400) << false << true
        << QStringList {"copyArc", "copyMember", "copyScheduleSummary", "taskId", "title"} << QString();
}

void TestProjectOperations::copySendsOnlyTheCheckedOptions()
{
    QFETCH(qint64, parentId);
    QFETCH(bool, company);
    QFETCH(bool, files);
    QFETCH(QStringList, keys);
    QFETCH(QString, ownerId);
    QVERIFY(loadCompanies(
        m_service, {{31, QStringLiteral("远景建设集团")}, {32, QStringLiteral("九洲文化传媒")}}));
    Shape parent;
    // The parent is cached in every row, though only the sub-project row refers to it and shows
    // the parent label.
    QVERIFY(cacheShaped(m_service, 7400, parent));
    Shape shape;
    shape.parentId = parentId;
    QVERIFY(cacheShaped(m_service, kProject, shape));
    // All three counts are above zero on purpose. A zero would grey its option, as the next case
    // shows, and change the keys that are sent.
    m_service.answer(kCopyQueryPath, "{\"memberCount\":3,\"scheduleSummaryCount\":2,\"arcSummaryCount\":4}");
    m_service.answer(
        kCopyPath, servicetest::ServiceFixture::json(QVariantMap {{"id", 7499}, {"title", "复制"}}));
    auto *dialog = new CFzxmWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CFzxmWidget> alive(dialog);
    // Created before setProjectId, so that the answer to the copy query cannot slip past it.
    QSignalSpy query(CWebService::instance(), &CWebService::signal_response_querycopyproject);
    dialog->setProjectId(kProject);
    dialog->show();
    // The boxes are touched only after the counts have arrived, because that answer may itself
    // change their state.
    QVERIFY(query.wait(5000));
    QCOMPARE(dialog->parentLabel()->isVisible(), parentId != 0);
    if (company) {
        QTRY_VERIFY(dialog->companyButton(32));
        dialog->companyButton(32)->click();
    }
    if (!files)
        dialog->filesBox()->setChecked(false);
    // The spaces around the name are part of the test: the title sent must be trimmed.
    dialog->nameEdit()->setText(QStringLiteral("  仓库改造副本 "));
    dialog->onBtnOkClicked();
    QTRY_VERIFY(!alive);
    const auto request = m_service.requestsTo(kCopyPath).first();
    QStringList sentKeys = servicetest::requestKeys(request).values();
    // This key is not one of the copy options, so it is taken out before the exact comparison. The
    // sort then gives the keys the order used in the data rows.
    sentKeys.removeAll(QStringLiteral("proxyUserToken"));
    sentKeys.sort();
    QCOMPARE(sentKeys, keys);
    QCOMPARE(servicetest::headerText(request, "title"), QStringLiteral("仓库改造副本"));
    QCOMPARE(servicetest::headerText(request, "ownerId"), ownerId);
    QTRY_COMPARE(tipText(), QStringLiteral("已成功复制项目"));
}

void TestProjectOperations::copyQueryGreysAndCompaniesShowOnceInReverse()
{
    QVERIFY(loadCompanies(m_service,
        {{31, QStringLiteral("远景建设集团")}, {32, QStringLiteral("九洲文化传媒")},
            {33, QStringLiteral("云帆数字")}}));
    QVERIFY(cacheShaped(m_service, kProject, Shape()));
    // Members 3, the other two 0: the groups and files boxes must be greyed while the members box
    // stays enabled and checked.
    m_service.answer(kCopyQueryPath, "{\"memberCount\":3,\"scheduleSummaryCount\":0,\"arcSummaryCount\":0}");
    CFzxmWidget dialog;
    QSignalSpy query(CWebService::instance(), &CWebService::signal_response_querycopyproject);
    // A late answer about another project leaves the options alone.
    emit CWebService::instance()->signal_response_querycopyproject(qlonglong(kProject + 1),
        QVariantMap {
            {"code", 200}, {"data", QVariantMap {{"scheduleSummaryCount", 0}, {"arcSummaryCount", 0}}}});
    dialog.setProjectId(kProject);
    // Checked before waiting for the real answer, so a greyed box here could only come from the
    // answer for the other project, 7402, emitted above.
    QVERIFY(dialog.groupsBox()->isEnabled());
    // The spy already holds the emission made by hand, so its count would prove nothing. wait()
    // needs a new one, which is the service's answer.
    QVERIFY(query.wait(5000));
    QTRY_VERIFY(!dialog.groupsBox()->isEnabled());
    QVERIFY(!dialog.groupsBox()->isChecked());
    QVERIFY(!dialog.filesBox()->isEnabled());
    QVERIFY(dialog.membersBox()->isEnabled() && dialog.membersBox()->isChecked());
    QTRY_COMPARE(dialog.companyButtons().size(), 3);
    // Loading the same three companies again must not double the buttons; the comparison below
    // would then find six titles against three.
    QVERIFY(loadCompanies(m_service,
        {{31, QStringLiteral("远景建设集团")}, {32, QStringLiteral("九洲文化传媒")},
            {33, QStringLiteral("云帆数字")}}));
    // Under "个人项目" in the reverse of the list's order.
    QStringList titles;
    // Prepending turns the order round. If the list is 31, 32, 33, the buttons have to stand as
    // 33, 32, 31 for the two lists to match.
    for (QRadioButton *radio : dialog.companyButtons())
        titles.prepend(radio->text());
    QStringList listed;
    for (const TaskBo &company : CTeamManager::instance()->teamList())
        listed << company.summaryBean.title;
    QCOMPARE(titles, listed);
    // Three spaces count as an empty name: the dialog stays open and asks for one.
    dialog.nameEdit()->setText(QStringLiteral("   "));
    dialog.show();
    dialog.onBtnOkClicked();
    QVERIFY(dialog.isVisible());
    QCOMPARE(tipText(), QStringLiteral("项目名称不能为空"));
    QCOMPARE(dialog.nameEdit()->maxLength(), 60);
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("projects_copy")));
}

void TestProjectOperations::templateMakesADefaultCategoryAndChecksTheNameFirst()
{
    QVERIFY(cacheShaped(m_service, kProject, Shape()));
    // The user has no category, so the program is expected to add one by itself. The id in the
    // scripted reply, 7601, is the one the template request has to carry at the end.
    m_service.answer(kClassesPath, "[]");
    m_service.answer(kAddClassPath, "{\"id\":7601,\"name\":\"我的模板\"}");
    m_service.answer(kTemplatePath, "{\"id\":7701}");
    auto *dialog = new CXmToXmmbWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CXmToXmmbWidget> alive(dialog);
    dialog->show();
    // Before any category: the name is asked for first, then the category.
    dialog->onOkBtnClicked();
    QCOMPARE(tipText(), QStringLiteral("请输入模板名称"));
    dialog->nameEdit()->setText(QStringLiteral("  仓储改造模板 "));
    dialog->onOkBtnClicked();
    QCOMPARE(tipText(), QStringLiteral("请选择类目"));
    // The project is set only now, since this is what brings the categories in; earlier, the
    // missing category could not have been tested.
    dialog->setProjectId(kProject);
    QTRY_COMPARE(dialog->categories()->count(), 1);
    QCOMPARE(dialog->categories()->itemText(0), QStringLiteral("我的模板"));
    // Just one request to add a category: the default must not be created twice.
    QCOMPARE(m_service.requestsTo(kAddClassPath).size(), 1);
    // The list announced again adds nothing.
    emit CXmmbManager::instance()->signal_getxmmblmlist();
    QCOMPARE(dialog->categories()->count(), 1);
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("projects_to_template")));
    dialog->onOkBtnClicked();
    // Only the third press gets through, with name and category both present, and closes the
    // dialog.
    QTRY_VERIFY(!alive);
    const auto request = m_service.requestsTo(kTemplatePath).first();
    QCOMPARE(servicetest::headerText(request, "id"), QString::number(kProject));
    QCOMPARE(servicetest::headerText(request, "name"), QStringLiteral("仓储改造模板"));
    QCOMPARE(servicetest::headerText(request, "classId"), QStringLiteral("7601"));
}

// topState runs against what one might expect: "0" pins and "1" unpins. A topId of 0 stands for a
// project not yet pinned, so running the row pins it; with the user's own id there, the same row
// unpins it.
void TestProjectOperations::pinTipsTheOutcome_data()
{
    QTest::addColumn<qint64>("topId");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sentState");
    QTest::addColumn<QString>("tip");
    QTest::newRow("pin") << qint64(0) << 200 << "0"
                         << "置顶成功";
    QTest::newRow("unpin") << kMe << 200 << "1"
                           << "取消置顶成功";
    QTest::newRow("refused") << qint64(0) << 403 << "0"
                             << "您不是该项目的成员";
}

void TestProjectOperations::pinTipsTheOutcome()
{
    QFETCH(qint64, topId);
    QFETCH(int, code);
    QFETCH(QString, sentState);
    QFETCH(QString, tip);
    Shape shape;
    shape.extra = {{"topId", topId}};
    QVERIFY(cacheShaped(m_service, kProject, shape));
    m_service.answer(kPinPath, "null", code, code == 200 ? QString() : tip);
    CXmSettingWidget panel;
    panel.setProject(kProject);
    QSignalSpy done(CProjectManager::instance(), &CProjectManager::signal_projectOperationDone);
    panel.runRow(QStringLiteral("zdxmWidget"));
    // The row has only just been run, so a tip already on screen here would have been shown
    // without waiting for the service.
    QVERIFY(tipText() != tip);
    QVERIFY(done.wait(5000));
    QTRY_COMPARE(tipText(), tip);
    QCOMPARE(servicetest::headerText(m_service.requestsTo(kPinPath).first(), "topState"), sentState);
}

// The same change twice before the first answer: one tip per answer.
void TestProjectOperations::twoPinsInARowTipEachAnswer()
{
    // The default shape is not pinned. Neither answer has arrived when the row runs the second
    // time, so both requests are pins and both tips say 置顶成功.
    QVERIFY(cacheShaped(m_service, kProject, Shape()));
    // The answers are held back until release("pins"). Without the hold the first could arrive
    // before the second request went out, and the case would no longer test two changes under way
    // at once.
    m_service.server.route("POST", kPinPath, orvtest::Answer::envelope(200).heldUntil("pins"));
    // Collects the tips as a list. tipText() gives a single text, in which two equal tips could
    // not be told from one.
    orvtest::ShownTips tips;
    CXmSettingWidget panel;
    panel.setProject(kProject);
    QSignalSpy done(CProjectManager::instance(), &CProjectManager::signal_projectOperationDone);
    panel.runRow(QStringLiteral("zdxmWidget"));
    panel.runRow(QStringLiteral("zdxmWidget"));
    QVERIFY(m_service.server.waitForRequestsTo(kPinPath, 2));
    m_service.server.release("pins");
    QTRY_COMPARE(done.count(), 2);
    QTRY_COMPARE(tips.texts, (QStringList {QStringLiteral("置顶成功"), QStringLiteral("置顶成功")}));
}

void TestProjectOperations::aPinWithoutAnAnswerSaysSo()
{
    QVERIFY(cacheShaped(m_service, kProject, Shape()));
    // The connection is dropped without an envelope, so there is no message from the service to
    // show and the program has to use its own.
    m_service.server.route("POST", kPinPath, orvtest::Answer::drop());
    orvtest::ShownTips tips;
    CXmSettingWidget panel;
    panel.setProject(kProject);
    panel.runRow(QStringLiteral("zdxmWidget"));
    QTRY_VERIFY(tips.texts.contains(QStringLiteral("网络异常，请稍后重试")));
    // The wait above is content with one or more, so this makes sure that the failure is reported
    // once and not repeated.
    QCOMPARE(tips.texts.count(QStringLiteral("网络异常，请稍后重试")), 1);
}

// An invalid end date means that the dates are left alone. An empty tip means that the dialog
// should send; the rows with a tip stop before any request, so their ownerId is never compared.
void TestProjectOperations::teamToProject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("company");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("ownerId");
    QTest::newRow("dates untouched, personal")
        << "  仓储群项目 " << qint64(0) << QDate() << "" << QString::number(kMe);
    QTest::newRow("a company, same-day end") << "仓储群项目" << qint64(32) << serviceToday() << ""
                                             << "32";
    QTest::newRow("blank name") << "   " << qint64(0) << QDate() << "项目名称为必填项！"
                                << "";
    // The start is today, so an end of yesterday is refused, while the row with today as the end
    // goes through: the two dates may be equal.
    QTest::newRow("end before start")
        << "仓储群项目" << qint64(0) << serviceToday().addDays(-1) << "结束时间不能早于开始时间"
        << "";
}

void TestProjectOperations::teamToProject()
{
    QFETCH(QString, name);
    QFETCH(qint64, company);
    QFETCH(QDate, end);
    QFETCH(QString, tip);
    QFETCH(QString, ownerId);
    QVERIFY(loadCompanies(
        m_service, {{31, QStringLiteral("远景建设集团")}, {32, QStringLiteral("九洲文化传媒")}}));
    auto *dialog = new CTeamToProject;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CTeamToProject> alive(dialog);
    // Despite the setter's name, 5301 is not one of the companies 31 and 32. It is the id of the
    // group being turned into a project and comes back as "id" in the request body.
    dialog->setCompanyId(5301);
    dialog->setTeamName(QStringLiteral("仓储群"));
    dialog->setTeamData(QVariantList {"1001", "2001"});
    dialog->show();
    QTRY_COMPARE(dialog->companyButtons().size(), 2);
    // The companies announced again add no second button.
    emit CTeamManager::instance()->signal_response_getprojects();
    QCOMPARE(dialog->companyButtons().size(), 2);
    dialog->nameEdit()->setText(name);
    if (company != 0)
        dialog->companyButton(company)->click();
    if (end.isValid()) {
        // A date editor does not take a date below its minimum. Lowering the minimum lets
        // yesterday in, so that the dialog's own check is what refuses it.
        dialog->endDate()->setMinimumDate(QDate(2000, 1, 1));
        dialog->endDate()->setDate(end);
    }
    if (QByteArray(QTest::currentDataTag()) == "a company, same-day end") {
        dialog->on_Btn_time_clicked();
        // Shot once the unfolded dates are laid out whole.
        QTRY_VERIFY(dialog->endDate()->visibleRegion().boundingRect() == dialog->endDate()->rect());
        QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("projects_team_to_project")));
    }
    QSignalSpy closing(dialog, &CTeamToProject::signal_close);
    dialog->on_sendBtn_clicked();
    // A refused dialog stays open with its tip and sends nothing, so the case has to delete it
    // itself.
    if (!tip.isEmpty()) {
        QVERIFY(alive && dialog->isVisible());
        QCOMPARE(tipText(), tip);
        QVERIFY(!sent(m_service, kUpdatePath));
        delete dialog;
        return;
    }
    QCOMPARE(closing.count(), 1);
    QTRY_VERIFY(!alive);
    const auto request = m_service.requestsTo(kUpdatePath).first();
    // The values are read from the JSON body, while updateFields, compared at the end, is read
    // through headerTexts.
    const QVariantMap body = QJsonDocument::fromJson(request.body).toVariant().toMap();
    QCOMPARE(body.value("id").toString(), QStringLiteral("5301"));
    QCOMPARE(body.value("title").toString(), QStringLiteral("仓储群项目"));
    QCOMPARE(body.value("description").toString(), QString());
    const QDate today = serviceToday();
    // Midnight of the service's day with a fixed offset: 3 November 2026 would read
    // 2026-11-03T00:00:00.000+0800. The start date is sent even when the dates were never touched.
    QCOMPARE(body.value("startDate").toString(),
        QString::asprintf("%4d-%02d-%02dT00:00:00.000+0800", today.year(), today.month(), today.day()));
    // The only row that sets an end date and gets this far uses today, so the start's text serves
    // as the expected end. Untouched, the end is sent empty.
    QCOMPARE(
        body.value("endDate").toString(), end.isValid() ? body.value("startDate").toString() : QString());
    QCOMPARE(body.value("participant").toStringList(), (QStringList {"1001", "2001"}));
    QCOMPARE(body.value("ownerId").toString(), ownerId);
    // Compared in order. endDate and description are listed even when their values are empty.
    QCOMPARE(servicetest::headerTexts(request, "updateFields"),
        (QStringList {"title", "description", "endDate", "startDate", "participant", "important", "tcategory",
            "ownerType", "ownerId"}));
}

// The program registers the dialog as the group information dialog's
// opener: the group's manager sees "转为项目", which opens the dialog with
// the group's record, name and members, and sending closes both.
void TestProjectOperations::groupInformationOpensTeamToProject()
{
    // The user has to be the manager here for the button to appear. The id, 5301, is what the
    // request must carry, not the teamId 9301, and tcategory 4 matches the last argument of
    // GetChatGroups below.
    const QVariantMap summary {{"id", 5301}, {"title", QStringLiteral("仓储群")}, {"teamId", "9301"},
        {"tcategory", 4}, {"manager", kMe}, {"createDate", "2026-11-03 14:25:00"},
        {"participant", QVariantList {kMe, 2001, 2002}}};
    const QVariantMap group {{"summaryBean", summary},
        {"memberBeans",
            QVariantList {QVariantMap {{"resourceId", kMe}, {"personName", "周建国"}, {"relationType", 1}},
                QVariantMap {{"resourceId", 2001}, {"personName", "李晓梅"}, {"relationType", 2}},
                QVariantMap {{"resourceId", 2002}, {"personName", "王大力"}, {"relationType", 2}}}}};
    m_service.answer(QStringLiteral("/tc/taskService/findMyTaskList"),
        servicetest::ServiceFixture::json(QVariantMap {{"count", 1}, {"list", QVariantList {group}}}));
    QSignalSpy groups(CChatGroupManager::instance(), &CChatGroupManager::signal_response_getchatgroups);
    CChatGroupManager::instance()->GetChatGroups(0, 999, 4);
    QVERIFY(groups.wait());
    // A request for the group's detail gets the same record as the list did, so the two cannot
    // disagree about manager or members.
    m_service.answer(kDetailPath, servicetest::ServiceFixture::json(group));

    auto *team = new CTeamInfoWidget;
    team->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CTeamInfoWidget> teamAlive(team);
    team->show();
    team->showGroup(5301, CTeamInfoWidget::ChatGroupKind);
    auto *toProject = team->findChild<QPushButton *>(QStringLiteral("Btn_toProject"));
    QVERIFY(toProject);
    // Waited for, since the button may be shown only once the group's data has arrived.
    QTRY_VERIFY(toProject->isVisible());
    toProject->click();
    auto *dialog = qobject_cast<CTeamToProject *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QPointer<CTeamToProject> dialogAlive(dialog);
    QCOMPARE(dialog->nameEdit()->text(), QStringLiteral("仓储群"));
    // Read before sending, because sending closes the group dialog and may delete it. The check
    // that the list is not empty keeps the later comparison from passing with nothing on both
    // sides.
    const QStringList members = team->membersWidget()->data().toStringList();
    QVERIFY(!members.isEmpty());

    dialog->on_sendBtn_clicked();
    QTRY_VERIFY(!dialogAlive);
    // The group dialog may be deleted or just hidden; either counts as closed. The guarded pointer
    // is tested first so that a deleted dialog is not touched.
    QTRY_VERIFY(!teamAlive || !team->isVisible());
    // Flushed so that a second update, if one were sent, would be in the record before the count
    // is compared with 1.
    QVERIFY(servicetest::flushRequests(m_service));
    const auto requests = m_service.requestsTo(kUpdatePath);
    QCOMPARE(requests.size(), 1);
    const QVariantMap body = QJsonDocument::fromJson(requests.first().body).toVariant().toMap();
    QCOMPARE(body.value("id").toString(), QStringLiteral("5301"));
    QCOMPARE(body.value("title").toString(), QStringLiteral("仓储群"));
    QCOMPARE(body.value("participant").toStringList(), members);
    // Does nothing if the dialog has already deleted itself, since the guarded pointer is then
    // null; otherwise it frees the hidden one.
    delete teamAlive;
}

// The moc file has to be included after the class because a Q_OBJECT class defined in a .cpp has
// no header from which moc's output could be built separately.
ORV_TEST_CLASS(TestProjectOperations, "net");

#include "tst_projectoperations.moc"
