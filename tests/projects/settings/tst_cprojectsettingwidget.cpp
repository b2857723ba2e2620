// The project information dialog against the loopback service: what a save
// sends (trimmed name, day texts, level, owner keys, a sub-project's stored
// fields), the checks that keep the dialog open with its edits, the
// read-only page for everybody but the person in charge, and the notice
// before a company project changes owner.
#include "settingsfixture.h"

#include <projects/settings/cprojectsettingwidget.h>

#include <projects/currentproject.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/inputs/climittextedit.h>

#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace settingstest;

namespace {

// The dialog under test edits this project. Its id differs from 7300, which the sub-project rows
// use as the parent.
constexpr qint64 kProject = 7301;
// These two ids are the companies init() loads for the user. A row that needs an owner outside
// that list uses 99.
constexpr qint64 kCompanyA = 31;
constexpr qint64 kCompanyB = 32;

// Text that is not a JSON object gives an empty map, so a malformed request fails the comparisons
// that follow instead of stopping the test here.
QVariantMap bodyOf(const orvtest::RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).toVariant().toMap();
}

} // namespace

// Each test shapes a project record, has openFor() script it as the detail answer and open the
// dialog, then edits through the dialog's accessors and presses btnOk. The outcome is read from
// two places: the requests the service recorded and the dialog's lifetime. The dialog deletes
// itself on close, so the tests hold it in a QPointer, and a null pointer means it has closed.
class TestProjectSettingWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveSends_data();
    void saveSends();
    void badInputKeepsTheDialogAndSendsNothing_data();
    void badInputKeepsTheDialogAndSendsNothing();
    void readOnlyForEverybodyElse_data();
    void readOnlyForEverybodyElse();
    void ownerChangeAsksFirstAndItsCloseBringsTheEditsBack();

private:
    CProjectSettingWidget *openFor(const Shape &shape);
    servicetest::ServiceFixture m_service;
};

// Qt Test runs this before every data row, not just once per test, so each row starts with the
// people, current project and companies set anew.
void TestProjectSettingWidget::init()
{
    QVERIFY(m_service.start(servicetest::Unscripted::FailedEnvelope));
    addPeople({{kMe, "周建国"}, {2001, "李晓梅"}, {2002, "王大力"}});
    setCurrentProjectId(kProject);
    QVERIFY(loadCompanies(m_service,
        {{kCompanyA, QStringLiteral("远景建设集团")}, {kCompanyB, QStringLiteral("九洲文化传媒")}}));
}

// Runs after failed rows too. A popup left open would otherwise be what the next test finds as
// currentPopup(), and the current project id would outlast its test.
void TestProjectSettingWidget::cleanup()
{
    closePopups();
    setCurrentProjectId(0);
}

// Returns null if the record does not arrive or does not show within the time limits, so callers
// check the pointer first. A dialog that is returned belongs to the caller, who either gets it to
// close or deletes it.
CProjectSettingWidget *TestProjectSettingWidget::openFor(const Shape &shape)
{
    m_service.answer(kDetailPath, servicetest::ServiceFixture::json(shapedProject(kProject, shape)));
    auto *dialog = new CProjectSettingWidget;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Both spies exist before the project is set, so an answer that follows from setProjectId() or
    // show() cannot be missed.
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    QSignalSpy companies(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    dialog->setProjectId(kProject);
    dialog->show();
    // The pages fill at the next paint; the companies come after.
    const QString title = shape.extra.value("title", QStringLiteral("城南仓库改造")).toString();
    // The cached detail alone is not enough, since the widgets fill later. An editable dialog is
    // ready once its name box holds the title, a read-only one once page 1 is current.
    if (!detail.wait(5000)
        || !QTest::qWaitFor(
            [&] { return dialog->nameEdit()->text() == title || dialog->currentPage() == 1; }, 5000)) {
        dialog->close();
        return nullptr;
    }
    // Only these shapes wait for the company list: a top-level project that is company-owned or
    // managed by the user. A sub-project does not wait. The result is ignored, so a missing answer
    // costs up to five seconds but does not fail the opening.
    if (shape.parentId == 0 && (shape.ownerType != 10000003 || shape.manager == kMe))
        companies.wait(5000);
    return dialog;
}

// An empty pick leaves the owner alone, and "company" presses the button of the second company.
// The sent columns hold what the request body must then carry.
void TestProjectSettingWidget::saveSends_data()
{
    QTest::addColumn<qint64>("parentId");
    QTest::addColumn<int>("ownerType");
    QTest::addColumn<qint64>("ownerId");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("sentOwnerType");
    QTest::addColumn<QString>("sentOwnerId");
    QTest::addColumn<QString>("sentDescription");
    QTest::addColumn<int>("sentLevel");

    QTest::newRow("personal stays personal") << qint64(0) << 10000003 << kMe << ""
                                             << "10000003" << QString::number(kMe) << "新的描述" << 2;
    QTest::newRow("personal to a company") << qint64(0) << 10000003 << kMe << "company"
                                           << "40010001" << QString::number(kCompanyB) << "新的描述" << 2;
    QTest::newRow("company project kept") << qint64(0) << 40010001 << kCompanyA << ""
                                          << "40010001" << QString::number(kCompanyA) << "新的描述" << 2;
    // Owner 99 is neither 31 nor 32, so no loaded company matches it. The save must still send 99
    // and not drop or replace the owner.
    QTest::newRow("company not among the user's keeps its owner") << qint64(0) << 40010001 << qint64(99) << ""
                                                                  << "40010001"
                                                                  << "99"
                                                                  << "新的描述" << 2;
    // For a sub-project the test leaves description and level untouched, so the stored text and
    // level 1 are expected where the other rows expect the new text and level 2.
    QTest::newRow("sub-project keeps its stored fields")
        << qint64(7300) << 40010001 << kCompanyA << ""
        << "40010001" << QString::number(kCompanyA) << "原来的描述" << 1;
}

void TestProjectSettingWidget::saveSends()
{
    QFETCH(qint64, parentId);
    QFETCH(int, ownerType);
    QFETCH(qint64, ownerId);
    QFETCH(QString, pick);
    QFETCH(QString, sentOwnerType);
    QFETCH(QString, sentOwnerId);
    QFETCH(QString, sentDescription);
    QFETCH(int, sentLevel);
    Shape shape;
    shape.parentId = parentId;
    shape.ownerType = ownerType;
    shape.ownerId = ownerId;
    // Nothing in the dialog is used to change this value. It is set so the body check can show
    // that a save carries the stored team manager along.
    shape.teamManager = 2002;
    shape.extra = {{"description", QStringLiteral("原来的描述")}, {"important", 1},
        {"startDate", "2026-12-01"}, {"endDate", "2027-01-31"}};
    QPointer<CProjectSettingWidget> dialog = openFor(shape);
    QVERIFY(dialog);
    QVERIFY(dialog->isEditable());
    // Compares two truth values, so it fails both when a sub-project lacks the special height and
    // when a top-level project has it.
    QCOMPARE(dialog->height() == CProjectSettingWidget::kSubProjectHeight, parentId != 0);
    dialog->nameEdit()->setText(QStringLiteral("  城南仓库改造二期  "));
    if (parentId == 0) {
        dialog->descriptionEdit()->setText(QStringLiteral("新的描述"));
        dialog->levelButton(2)->setChecked(true);
    }
    if (pick == QLatin1String("company")) {
        QVERIFY(dialog->companyButton(kCompanyB));
        dialog->companyButton(kCompanyB)->click();
    }
    // In this order the range is valid at each step: the new start, 5 December, is still before
    // the stored end, 31 January, and the end then moves on to 9 March.
    dialog->startDate()->setDate(QDate(2026, 12, 5));
    dialog->endDate()->setDate(QDate(2027, 3, 9));
    // The spy keeps its count after the dialog is deleted, which is why it can be read below.
    QSignalSpy renamed(dialog.data(), &CProjectSettingWidget::signalUpdateCurrentProject);
    dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    QTRY_VERIFY(!dialog);
    QCOMPARE(renamed.count(), 1);
    const auto requests = m_service.requestsTo(kUpdatePath);
    QCOMPARE(requests.size(), 1);
    const QVariantMap body = bodyOf(requests.first());
    QCOMPARE(body.value("id").toString(), QString::number(kProject));
    QCOMPARE(body.value("title").toString(), QStringLiteral("城南仓库改造二期"));
    // A picked day goes out as midnight with a fixed +0800 offset, so the expected text does not
    // depend on the machine's zone.
    QCOMPARE(body.value("startDate").toString(), QStringLiteral("2026-12-05T00:00:00.000+0800"));
    QCOMPARE(body.value("endDate").toString(), QStringLiteral("2027-03-09T00:00:00.000+0800"));
    QCOMPARE(body.value("description").toString(), sentDescription);
    QCOMPARE(body.value("important").toInt(), sentLevel);
    QCOMPARE(body.value("ownerType").toString(), sentOwnerType);
    QCOMPARE(body.value("ownerId").toString(), sentOwnerId);
    QCOMPARE(body.value("manager").toString(), QString::number(kMe));
    QCOMPARE(body.value("teamManager").toLongLong(), qint64(2002));
    // The header names the fields being updated, and the comparison includes their order. The list
    // is the same for every row, even for a sub-project whose description was not edited. The
    // manager and teamManager values are in the body but not in this list.
    QCOMPARE(servicetest::headerTexts(requests.first(), "updateFields"),
        (QStringList {"title", "description", "endDate", "startDate", "important", "tcategory", "ownerType",
            "ownerId"}));
}

void TestProjectSettingWidget::badInputKeepsTheDialogAndSendsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("tip");
    // Three spaces are not an empty string, so this row passes only if the check looks at the
    // trimmed name.
    QTest::newRow("blank name") << "   " << QDate(2027, 1, 1) << "项目名称不能为空";
    QTest::newRow("end before start") << "仓库改造" << QDate(2026, 11, 30) << "结束时间不能早于开始时间";
}

void TestProjectSettingWidget::badInputKeepsTheDialogAndSendsNothing()
{
    QFETCH(QString, name);
    QFETCH(QDate, end);
    QFETCH(QString, tip);
    Shape shape;
    shape.extra = {{"startDate", "2026-12-01"}, {"endDate", "2027-01-31"}};
    QPointer<CProjectSettingWidget> dialog = openFor(shape);
    QVERIFY(dialog);
    dialog->nameEdit()->setText(name);
    // The lower limit is moved back first so that the date box itself does not stand in the way of
    // 30 November, one day before the start. The check made on saving is then what the row meets.
    dialog->endDate()->setMinimumDate(QDate(2000, 1, 1));
    dialog->endDate()->setDate(end);
    dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    // The pointer is tested before use because a dialog that had saved and closed would be gone.
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(tipText(), tip);
    QCOMPARE(dialog->nameEdit()->text(), name);
    // Replies are settled first. Without this, an update still on its way would not be in the
    // list, and the next check would pass too early.
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(!servicetest::sentPaths(m_service).contains(kUpdatePath));
    if (QByteArray(QTest::currentDataTag()) == "end before start")
        QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("projects_settings_dialog_edit")));
    // The refused save left the dialog open, so deletion on close has not happened and the test
    // removes it itself.
    delete dialog;
}

void TestProjectSettingWidget::readOnlyForEverybodyElse_data()
{
    QTest::addColumn<qint64>("parentId");
    QTest::addColumn<qint64>("teamManager");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("time");
    QTest::newRow("member") << qint64(0) << qint64(0) << 450 << "2026-12-01 -- 2027-01-31";
    // Here the user is the team manager while 2001 is the manager, which must still give the
    // read-only page.
    QTest::newRow("team manager is a member here") << qint64(0) << kMe << 450 << "2026-12-01 -- 2027-01-31";
    QTest::newRow("sub-project") << qint64(7300) << qint64(0) << 300 << "2026-12-01 -- 2027-01-31";
}

void TestProjectSettingWidget::readOnlyForEverybodyElse()
{
    QFETCH(qint64, parentId);
    QFETCH(qint64, teamManager);
    QFETCH(int, height);
    QFETCH(QString, time);
    Shape shape;
    // Somebody other than the logged-in user is in charge, and this alone separates these rows
    // from the editable ones.
    shape.manager = 2001;
    shape.teamManager = teamManager;
    shape.parentId = parentId;
    shape.ownerType = 40010001;
    shape.ownerId = kCompanyA;
    shape.extra = {{"startDate", "2026-12-01"}, {"endDate", "2027-01-31"}, {"important", 2},
        {"description", QStringLiteral("仓储中心货架、分拣线与消防系统的整体改造。")}};
    QPointer<CProjectSettingWidget> dialog = openFor(shape);
    QVERIFY(dialog);
    QVERIFY(!dialog->isEditable());
    QCOMPARE(dialog->currentPage(), 1);
    QTRY_COMPARE(dialog->height(), height);
    QCOMPARE(dialog->readOnlyText("timelabel"), time);
    // The level and owner labels are checked for top-level projects only. The owner label is
    // polled because the company's name comes from the separately loaded list, where id 31 gives
    // the expected title.
    if (parentId == 0) {
        QCOMPARE(dialog->readOnlyText("levellabel"), QStringLiteral("非常重要"));
        QTRY_COMPARE(dialog->readOnlyText("xmsslabel"), QStringLiteral("远景建设集团"));
    }
    if (QByteArray(QTest::currentDataTag()) == "member")
        QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("projects_settings_dialog_readonly")));
    delete dialog;
}

void TestProjectSettingWidget::ownerChangeAsksFirstAndItsCloseBringsTheEditsBack()
{
    Shape shape;
    shape.ownerType = 40010001;
    shape.ownerId = kCompanyA;
    QPointer<CProjectSettingWidget> dialog = openFor(shape);
    QVERIFY(dialog);
    // The edits wait until the stored owner's button exists and is checked, so the later press on
    // the personal button is a real change of owner.
    QTRY_VERIFY(dialog->companyButton(kCompanyA) && dialog->companyButton(kCompanyA)->isChecked());
    dialog->nameEdit()->setText(QStringLiteral("改过的名字"));
    dialog->personalButton()->click();
    dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    auto *notice = qobject_cast<CGoIntoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(notice);
    // The dialog is hidden, not closed. Closing would delete it and lose the edits that are
    // checked after the notice goes away.
    QVERIFY(!dialog->isVisible());
    QVERIFY(notice->message().startsWith(QStringLiteral("变更项目所属后")));
    QVERIFY(orvtest::saveWindowShot(notice, QStringLiteral("projects_settings_owner_notice")));
    // The test emits the notice's signal itself in place of a press on its close button. That must
    // bring the dialog back without an update being sent.
    emit notice->signal_close();
    notice->close();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->nameEdit()->text(), QStringLiteral("改过的名字"));
    QVERIFY(servicetest::settleReplies(m_service));
    QVERIFY(!servicetest::sentPaths(m_service).contains(kUpdatePath));
    // Asked again, "知道了" saves with the personal owner.
    dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    // The pointer is fetched again because the first notice has been closed. A new one must
    // appear, since dismissing the first did not count as consent.
    notice = qobject_cast<CGoIntoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(notice);
    emit notice->signal_clicked();
    QTRY_VERIFY(!dialog);
    const QVariantMap body = bodyOf(m_service.requestsTo(kUpdatePath).first());
    QCOMPARE(body.value("ownerType").toString(), QStringLiteral("10000003"));
    QCOMPARE(body.value("ownerId").toString(), QString::number(kMe));
}

ORV_TEST_CLASS(TestProjectSettingWidget, "net");

#include "tst_cprojectsettingwidget.moc"
