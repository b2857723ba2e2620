// The new-project dialog against the loopback service: the request of each
// form (personal, a chosen company, a fixed company, a sub-project), the
// company buttons as answers arrive, the keys, the ownership guide, the
// template chooser, and what the dialog does with the service's answer.
#include "projectworld.h"

#include <app/createdialogs/ccreateprojectwidget.h>
#include <app/createdialogs/cxmmbswidget.h>
#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <apps/templates/cxmmbinfowidget.h>
#include <apps/templates/cxmmbitem.h>
#include <core/formathelpers.h>

#include <data/organisation/cteammanager.h>
#include <support/loopbackserver.h>
#include <support/machinezone.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/inputs/climitlineedit.h>

#include <QDate>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

using namespace projecthometest;

namespace {

const QString kCompaniesPath = QStringLiteral("/tc/taskService/getMyCompanyList");
const QString kTemplatesPath = QStringLiteral("/tc/templateClassService/getTemplate");
constexpr qint64 kParent = 501;

// Ids run from 9, so two companies are 9 and 10 and a third is 11. There are three names, so n
// must not exceed 3.
QVariantList companies(int n)
{
    QVariantList list;
    const QStringList names {
        QStringLiteral("九洲建设集团"), QStringLiteral("十方文化传媒"), QStringLiteral("云帆数字营销")};
    for (int i = 0; i < n; ++i)
        list << QVariantMap {{"id", 9 + i}, {"name", names.at(i)}, {"title", names.at(i)}};
    return list;
}

// A missing tip and a hidden one both read as an empty text, so an expected "" means that no tip
// is showing.
QString currentTip()
{
    return CTools::currentTip() && CTools::currentTip()->isVisible() ? CTools::currentTip()->text()
                                                                     : QString();
}

// Reads the last create request: the summary from its JSON body, the template id from its headers.
// With no request the map is empty and *templateId keeps its old value.
QVariantMap sentSummary(servicetest::ServiceFixture &service, QString *templateId = nullptr)
{
    const auto requests = service.requestsTo(kCreatePath);
    if (requests.isEmpty())
        return {};
    if (templateId)
        *templateId = servicetest::headerText(requests.last(), "templateId");
    return QJsonDocument::fromJson(requests.last().body).toVariant().toMap().value("summaryBean").toMap();
}

} // namespace

// Each test runs the real dialog against the service, with the project manager and the team
// manager filled beforehand by init(). Tests build their own dialog, act on it, and then read
// either the recorded create request through sentSummary() or the state of the widgets. A test
// that needs other companies or another create answer replaces the route that init() installed.
class TestCreateProject : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void request_data();
    void request();
    void blankNameSendsNothing();
    void companiesArrivingTwiceAreShownOnce();
    void returnSubmitsAndEscapeDoesNothing();
    void answer_data();
    void answer();
    void ownershipGuideShowsOnce();
    void templateChooserMarksTheChosenTemplate();
    void screenshots();

private:
    // Makes the service offer the first n companies and has the team manager fetch them; false
    // when its signal does not come in time.
    bool loadCompanies(int n);

    servicetest::ServiceFixture m_service;
    ProjectWorld m_world;
};

void TestCreateProject::init()
{
    // A fresh world for each test, so nothing added by an earlier one remains.
    m_world = ProjectWorld();
    m_world.addCompany(9, QStringLiteral("九洲建设集团"));
    m_world.addProject(kParent, QStringLiteral("滨江新城二期"), 9);
    // The order matters: start() resets the service and installs the world's routes, the loads
    // need those routes, and the create answer set at the end would be lost if it came before the
    // start.
    QVERIFY(m_world.start(m_service));
    QVERIFY(loadAll());
    // The dialog's company buttons follow this list, not the world's companies: two are offered
    // here, while the world holds one.
    QVERIFY(loadCompanies(2));
    m_service.server.route("POST", kCreatePath,
        orvtest::Answer::envelope(200, QVariantMap {{"id", 9901}, {"title", QStringLiteral("新项目")}}));
}

void TestCreateProject::cleanup()
{
    // A popup left open would still be the current popup when the next test looks for its own.
    if (QWidget *popup = CWidgetManager::instance()->currentPopup())
        popup->close();
}

bool TestCreateProject::loadCompanies(int n)
{
    m_service.server.route("POST", kCompaniesPath, orvtest::Answer::envelope(200, companies(n)));
    // The spy is attached before the request so that the answer's signal cannot be missed.
    QSignalSpy spy(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    CTeamManager::instance()->GetProjects(0, 999);
    return spy.wait();
}

void TestCreateProject::request_data()
{
    // Selects how request() sets up the dialog; the next three columns are the owner and parent
    // expected in the sent summary, as text.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("ownerType");
    QTest::addColumn<QString>("ownerId");
    QTest::addColumn<QString>("parentId");
    // The machine's zone for the case; empty keeps this machine's.
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("personal") << "personal"
                              << "10000003"
                              << "1001"
                              << "0" << QByteArray();
    // Company 10 is the second of the two that init() loads.
    QTest::newRow("a chosen company") << "chosen"
                                      << "40010001"
                                      << "10"
                                      << "0" << QByteArray();
    // No button is touched for this row; the owner is given through setCompany(9).
    QTest::newRow("a fixed company, whatever is checked") << "fixed"
                                                          << "40010001"
                                                          << "9"
                                                          << "0" << QByteArray();
    // The parent belongs to company 9, yet the expected owner is the user: setParentProject() is
    // expected to set the parent id and leave the ownership at personal.
    QTest::newRow("a sub-project") << "sub"
                                   << "10000003"
                                   << "1001"
                                   << "501" << QByteArray();
    // The start is the service's today also where the machine's day is
    // still the one before.
    QTest::newRow("personal, on a machine a day behind") << "personal"
                                                         << "10000003"
                                                         << "1001"
                                                         << "0" << QByteArray(orvtest::kDayBehindZone);
}

void TestCreateProject::request()
{
    QFETCH(QString, form);
    QFETCH(QByteArray, zone);
    // Declared before the dialog, so the changed zone is in place when the dialog is built and
    // lasts until after it is destroyed.
    std::optional<orvtest::MachineZone> machine;
    if (!zone.isEmpty())
        machine.emplace(zone);
    CCreateProjectWidget dialog;
    // The buttons must be there before one of them can be checked.
    QTRY_COMPARE(dialog.companyButtons().size(), 2);
    if (form == QLatin1String("chosen"))
        dialog.companyButton(10)->setChecked(true);
    if (form == QLatin1String("fixed"))
        dialog.setCompany(9);
    if (form == QLatin1String("sub"))
        dialog.setParentProject(kParent);
    // The blanks around the name must be gone from the title that is sent.
    dialog.nameEdit()->setText(QStringLiteral("  城市更新调研  "));
    QVERIFY(dialog.createProject());
    // A starting value that cannot pass for a result: the empty id compared below must have been
    // read from a request.
    QString templateId = QStringLiteral("unset");
    const QVariantMap summary = sentSummary(m_service, &templateId);
    QCOMPARE(summary.value("title").toString(), QStringLiteral("城市更新调研"));
    QTEST(summary.value("ownerType").toString(), "ownerType");
    QTEST(summary.value("ownerId").toString(), "ownerId");
    QTEST(summary.value("parentId").toString(), "parentId");
    QCOMPARE(summary.value("important").toInt(), 0);
    // The expected start is midnight of the service's day with a fixed +0800 offset, whatever the
    // machine's zone. For 5 January 2026 the text is 2026-01-05T00:00:00.000+0800.
    const QDate today = serviceToday();
    QCOMPARE(summary.value("startDate").toString(),
        QString::asprintf("%4d-%02d-%02dT00:00:00.000+0800", today.year(), today.month(), today.day()));
    // No end date was chosen; a missing key and an empty text both satisfy this.
    QCOMPARE(summary.value("endDate").toString(), QString());
    QCOMPARE(summary.value("manager").toString(), QStringLiteral("1001"));
    QCOMPARE(templateId, QString());
    if (form == QLatin1String("sub"))
        QCOMPARE(
            dialog.findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), QStringLiteral("新建子项目"));
}

void TestCreateProject::blankNameSendsNothing()
{
    CCreateProjectWidget dialog;
    dialog.nameEdit()->setText(QStringLiteral("   "));
    QVERIFY(!dialog.createProject());
    // The dialog is not shown in this test, so isVisible() would be false for any part of it.
    // isVisibleTo() asks whether the part would show along with the dialog.
    QVERIFY(dialog.formPart(QStringLiteral("label_5"))->isVisibleTo(&dialog));
    // Lets outstanding traffic finish first, so that a request sent late would also be found.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(!servicetest::sentPaths(m_service).contains(kCreatePath));
    // One typed character is enough to take the hint away.
    dialog.nameEdit()->setText(QStringLiteral("a"));
    QVERIFY(!dialog.formPart(QStringLiteral("label_5"))->isVisibleTo(&dialog));
}

void TestCreateProject::companiesArrivingTwiceAreShownOnce()
{
    CCreateProjectWidget dialog;
    QTRY_COMPARE(dialog.companyButtons().size(), 2);
    // The list is loaded again while the dialog is open. Three buttons, and not five, show that
    // the new answer replaced the first one instead of being added to it.
    QVERIFY(loadCompanies(3));
    QCOMPARE(dialog.companyButtons().size(), 3);
    auto *box = dialog.formPart(QStringLiteral("widget_10"));
    QCOMPARE(box->layout()->itemAt(0)->widget(), dialog.personalButton());
    // The company that came last stands right after "个人项目".
    QCOMPARE(box->layout()->itemAt(1)->widget(), dialog.companyButton(11));
}

void TestCreateProject::returnSubmitsAndEscapeDoesNothing()
{
    // On the heap because WA_DeleteOnClose deletes the dialog once it closes; the guard turns null
    // at that moment instead of dangling.
    auto *dialog = new CCreateProjectWidget;
    QPointer<CCreateProjectWidget> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->nameEdit()->setText(QStringLiteral("展会筹备"));
    // The name is already valid here, so Escape is tried on a dialog that is ready to submit.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Return);
    QCOMPARE(sentSummary(m_service).value("title").toString(), QStringLiteral("展会筹备"));
    // The dialog closes after the answer has come back, so this waits; hidden and already deleted
    // both count as closed.
    QTRY_VERIFY(guard.isNull() || !guard->isVisible());
}

// A code of 200 must close the dialog with a success tip that depends on the kind of project. The
// 500 row must leave it open and show the service's own message.
void TestCreateProject::answer_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("sub");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("open");
    QTest::newRow("accepted") << 200 << false << QStringLiteral("新建项目成功") << false;
    QTest::newRow("sub-project accepted") << 200 << true << QStringLiteral("新建子项目成功") << false;
    QTest::newRow("refused: the service's reason, input kept")
        << 500 << false << QStringLiteral("项目名称已存在") << true;
}

void TestCreateProject::answer()
{
    QFETCH(int, code);
    QFETCH(bool, sub);
    // The same message goes out with every code, so the accepted rows also prove that a success
    // does not display it.
    m_service.server.route("POST", kCreatePath,
        orvtest::Answer::envelope(code, code == 200 ? QVariant(QVariantMap {{"id", 9901}}) : QVariant(),
            QStringLiteral("项目名称已存在")));
    CCreateProjectWidget dialog;
    dialog.show();
    if (sub)
        dialog.setParentProject(kParent);
    dialog.nameEdit()->setText(QStringLiteral("城市更新调研"));
    QVERIFY(dialog.createProject());
    // Checked before the event loop can deliver the answer: while one request is under way, the
    // disabled button keeps a second from being sent.
    QVERIFY(dialog.isWaiting());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->isEnabled());
    QTRY_VERIFY(!dialog.isWaiting());
    QTEST(currentTip(), "tip");
    QTEST(dialog.isVisible(), "open");
    // The name stays in the field after a success as well as after a refusal, and the button can
    // be used again.
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("城市更新调研"));
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->isEnabled());
}

void TestCreateProject::ownershipGuideShowsOnce()
{
    // Marks the guide as still due, whatever earlier tests left in the shared manager.
    CBubGuidManager::instance()->setProjectBelongGuide(true);
    CCreateProjectWidget first;
    first.show();
    // Showing the first dialog must use the guide up.
    QTRY_VERIFY(!CBubGuidManager::instance()->needsProjectBelongGuide());
    CCreateProjectWidget second;
    second.show();
    // Waiting for the company buttons gives the second dialog time to bring up a guide before its
    // absence is checked.
    QTRY_COMPARE(second.companyButtons().size(), 2);
    QVERIFY(second.findChildren<CBubGuidWidget *>().isEmpty());
}

void TestCreateProject::templateChooserMarksTheChosenTemplate()
{
    // One group on each tab: two templates in the system group and one in the user's own, so the
    // tabs can be told apart by title and by card count.
    const QVariantMap categories {
        {"sysTemplateClass",
            QVariantList {QVariantMap {{"id", 71}, {"name", QStringLiteral("研发管理")},
                {"templateList",
                    QVariantList {QVariantMap {{"id", 7201}, {"name", QStringLiteral("敏捷迭代开发")}},
                        QVariantMap {{"id", 7202}, {"name", QStringLiteral("硬件产品研发")}}}}}}},
        {"personalTemplateClass",
            QVariantList {QVariantMap {{"id", 73}, {"name", QStringLiteral("我的常用")},
                {"templateList",
                    QVariantList {QVariantMap {{"id", 7205}, {"name", QStringLiteral("周报与复盘")}}}}}}}};
    m_service.server.route("POST", kTemplatesPath, orvtest::Answer::envelope(200, categories));
    auto *dialog = new CCreateProjectWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    // Chosen before the chooser opens, so that the chooser has a template to mark: 7202, the
    // second card of the system group.
    dialog->onXmmbSelected(7202, QStringLiteral("硬件产品研发"));
    QTest::mousePress(dialog->formPart(QStringLiteral("label_xmmbmc")), Qt::LeftButton);
    // The cast gives null when there is no popup or one of another type, and the next check stops
    // the test.
    auto *chooser = qobject_cast<CXmmbsWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(chooser);
    QCOMPARE(chooser->currentTemplateId(), qint64(7202));
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    // The standard tab first: its group marks the template the dialog holds.
    QTRY_COMPARE(chooser->groups().size(), 1);
    QList<QWidget *> cards = chooser->groups().first()->cards();
    QCOMPARE(cards.size(), 2);
    QVERIFY(!qobject_cast<CXmmbItem *>(cards.at(0))->isCurrentTemplate());
    QVERIFY(qobject_cast<CXmmbItem *>(cards.at(1))->isCurrentTemplate());
    QVERIFY(orvtest::saveWindowShot(chooser, QStringLiteral("projects_home_templatechooser")));
    // Both tabs hold exactly one group, so the count alone would already be true before the
    // switch; the title shows that the other tab's content has arrived.
    chooser->ownTab()->click();
    QTRY_VERIFY(
        chooser->groups().size() == 1 && chooser->groups().first()->title() == QStringLiteral("我的常用"));
    // value(0) gives null for an empty list, where at(0) would assert, so a missing card fails the
    // check below.
    auto *weekly = qobject_cast<CXmmbItem *>(chooser->groups().first()->cards().value(0));
    QVERIFY(weekly);
    // Connected before the click so that a signal sent during it is counted.
    QSignalSpy chosen(chooser, &CXmmbsWidget::signal_xmmbselected);
    // Used from its details, as "使用该模板" does.
    CXmmbInfoWidget *details = weekly->openDetails();
    QVERIFY(details);
    details->leftButton()->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(qobject_cast<QLabel *>(dialog->formPart(QStringLiteral("label_xmmbmc")))->text(),
        QStringLiteral("周报与复盘"));
    dialog->nameEdit()->setText(QStringLiteral("模板项目"));
    // The template picked last must win: 7205 is sent, not the 7202 set at the beginning.
    QVERIFY(dialog->createProject());
    QString templateId;
    sentSummary(m_service, &templateId);
    QCOMPARE(templateId, QStringLiteral("7205"));
    // Closing also frees the dialog, because of WA_DeleteOnClose.
    dialog->close();
}

void TestCreateProject::screenshots()
{
    CCreateProjectWidget dialog;
    dialog.show();
    QTRY_COMPARE(dialog.companyButtons().size(), 2);
    dialog.nameEdit()->setText(QStringLiteral("城市更新调研"));
    // Both labels are pressed before the picture is taken, so whatever they change in the form is
    // part of it.
    QTest::mousePress(dialog.formPart(QStringLiteral("labeldiscript")), Qt::LeftButton);
    QTest::mousePress(dialog.formPart(QStringLiteral("labelsetdate")), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("projects_home_newproject")));
    CCreateProjectWidget sub;
    // The parent is set before showing, so the dialog appears in its sub-project form from the
    // start.
    sub.setParentProject(kParent);
    sub.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sub));
    QVERIFY(orvtest::saveWindowShot(&sub, QStringLiteral("projects_home_newsubproject")));
}

ORV_TEST_CLASS(TestCreateProject, "net");

#include "tst_ccreateprojectwidget.moc"
