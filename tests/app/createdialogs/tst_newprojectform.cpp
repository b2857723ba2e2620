// The new-project dialog filled as a person fills it, against the live
// local service: the name typed, a description, the days picked in the
// calendars, each level, the owner and a template; the project's
// information dialog opened afterwards shows every one of them, and a
// project made from a template holds the template's task groups.
#include <app/createdialogs/ccreateprojectwidget.h>
#include <app/createdialogs/cxmmbswidget.h>

#include <core/records/templaterecords.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/csummarymanager.h>
#include <projects/liveforms.h>
#include <projects/settings/cprojectsettingwidget.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/showwidgetbyname.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>

using namespace liveforms;

namespace {

// Drives the new-project dialog with mouse and key events, then checks the outcome in the
// service's store, in the information dialog and, for a top-level project, in the plan that
// CSummaryManager loads. One live service is started before the first test and runs until the
// last, with popups closed and the service settled after each. Projects are found again by title
// and exactly one match is expected, so every project made here needs a title no other row uses.
// The last test makes nothing and only compares the positions of the owner buttons.
constexpr qint64 kCompany = livetest::kSeededCompanyId; // 星河智造科技有限公司

// The program hands the chooser the apps library's template cards at its
// start; plain buttons stand in for them here.
QWidget *templateButton(const TemplateInfo &info, qint64, bool, CXmmbZuWidget *group)
{
    auto *button = new QPushButton(info.name);
    button->setObjectName(QStringLiteral("templateCard"));
    // The group is the connection's context object, so the connection ends with the group and the
    // lambda can't run on a deleted one. The template info is captured by copy because the
    // reference parameter is only good during this call.
    QObject::connect(button, &QPushButton::clicked, group,
        [group, info] { emit group->signal_xmmbselected(info.id, info.name); });
    return button;
}

// As the projects page's new-project button opens it.
CCreateProjectWidget *openNewProjectDialog()
{
    // The cast gives null if the widget shown under that name is of another class, so callers
    // check the result before they use it.
    return qobject_cast<CCreateProjectWidget *>(ShowWidgetByName<CCreateProjectWidget>(
        QStringLiteral("CCreateProjectWidget"), QStringLiteral("新建项目")));
}

} // namespace

// Qt Test runs only the private slots as tests, and each slot ending in _data feeds the slot of
// the same name. The template picker is therefore declared outside the slots.
class TestNewProjectForm : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    // Picks the first template of the chooser's first category; its id, or 0.
    qint64 pickTemplate(CCreateProjectWidget *dialog, QString *name);

private slots:
    void initTestCase()
    {
        // The maker is set on the class, not on one chooser, so it serves every chooser opened
        // later. The template picker relies on it, as it casts the cards to QPushButton.
        CXmmbZuWidget::setCardMaker(templateButton);
        QVERIFY(m_live.start());
    }
    void cleanupTestCase()
    {
        // Set on the class, the maker would otherwise outlast this test object.
        CXmmbZuWidget::setCardMaker(nullptr);
        m_live.stop();
    }
    void cleanup()
    {
        // Qt Test calls this after each data row, also after one that a failed check ended early,
        // so popups left open by that row are closed before the next begins.
        closePopups();
        QVERIFY(m_live.settle());
    }
    void aNewProjectComesBackAsEntered_data();
    void aNewProjectComesBackAsEntered();
    void aSubProjectComesBackAsEntered();
    void theCompaniesStandInTheSameOrderEverySession();
};

// QVERIFY can't be used here because it returns without a value, so each step that fails returns 0
// and the caller checks for that. The name is written as soon as a card is found, even if no
// stored template matches it and the result is 0.
qint64 TestNewProjectForm::pickTemplate(CCreateProjectWidget *dialog, QString *name)
{
    // The press hands nothing back, so the chooser it opens is fetched as the window manager's
    // current popup. Another kind of popup, or none, casts to null.
    QTest::mousePress(dialog->formPart(QStringLiteral("label_xmmbmc")), Qt::LeftButton);
    auto *chooser = qobject_cast<CXmmbsWidget *>(CWidgetManager::instance()->currentPopup());
    if (!chooser || !m_live.settle())
        return 0;
    // The two tabs act as one choice: the one shown is the one checked.
    auto *standard = chooser->findChild<QPushButton *>(QStringLiteral("bzmbButton"));
    auto *own = chooser->findChild<QPushButton *>(QStringLiteral("wdmbButton"));
    // True only if the given tab is checked and the other one is not, so two checked tabs fail as
    // surely as none. It reads both pointers and may be called only once they are known not to be
    // null.
    const auto shows = [standard, own](QPushButton *tab) {
        return tab->isChecked() && (tab == standard ? !own->isChecked() : !standard->isChecked());
    };
    // The null checks stand first so that the lambda is not reached with a missing button.
    if (!standard || !own || !shows(standard))
        return 0;
    // Going to the other tab and back shows that the choice moves both ways, and leaves the
    // chooser on the standard templates, from which the card is taken.
    QTest::mouseClick(own, Qt::LeftButton);
    if (!shows(own))
        return 0;
    QTest::mouseClick(standard, Qt::LeftButton);
    if (!shows(standard) || !m_live.settle())
        return 0;
    // The groups may be filled after the service has settled, so they are polled for up to 5
    // seconds. This also makes the call to first() below valid.
    if (!QTest::qWaitFor([chooser] { return !chooser->groups().isEmpty(); }, 5000))
        return 0;
    // value(0) gives null for a category without cards, where first() would need a non-empty list.
    auto *card = qobject_cast<QPushButton *>(chooser->groups().first()->cards().value(0));
    if (!card)
        return 0;
    *name = card->text();
    // Name and id are both taken before the click, so nothing reads the card once the choice is
    // made. If two templates share the name, the first row found gives the id.
    const QList<QVariantMap> templates = m_live.store().rowsWhere(QStringLiteral("projectTemplate"),
        [name](const QVariantMap &row) { return row.value(QStringLiteral("name")).toString() == *name; });
    QTest::mouseClick(card, Qt::LeftButton);
    return templates.isEmpty() ? 0 : templates.first().value(QStringLiteral("id")).toLongLong();
}

void TestNewProjectForm::aNewProjectComesBackAsEntered_data()
{
    QTest::addColumn<QString>("typed");
    // The title expected in the store and in the information dialog. It differs from the typed one
    // only in the last row, where 200 characters come down to 60.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("level"); // 0 普通, 1 重要, 2 非常重要
    QTest::addColumn<QDate>("start");
    // An invalid date stands for a project without an end.
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("company");
    QTest::addColumn<bool>("fromTemplate");
    QTest::newRow("Chinese, ordinary, personal, the ends of a year")
        << chinese() << chinese() << QStringLiteral("第一期覆盖华东区全部网关") << 0 << QDate(2026, 1, 1)
        << QDate(2026, 12, 31) << false << false;
    QTest::newRow("an emoji, important, the company's, no end date")
        << emoji() << emoji() << QStringLiteral("场地、嘉宾与直播🎥") << 1 << QDate(2026, 6, 30) << QDate()
        << true << false;
    // 2027 is not a leap year, so these are two consecutive days across the end of a month.
    QTest::newRow("markup stays text, very important, from a template")
        << markup() << markup() << markup() << 2 << QDate(2027, 2, 28) << QDate(2027, 3, 1) << false << true;
    QTest::newRow("a leading byte-order mark, very important, the company's")
        << leadingMark() << leadingMark() << leadingMark() << 2 << QDate(2026, 12, 19) << QDate(2026, 12, 20)
        << true << false;
    // The name is cut but the description of 120 characters has to come back whole, which shows
    // that the name's limit doesn't apply to it.
    QTest::newRow("200 characters typed, 60 kept, important")
        << longName(200) << longName(60) << longName(120) << 1 << QDate(2026, 3, 31) << QDate(2026, 4, 1)
        << false << false;
}

void TestNewProjectForm::aNewProjectComesBackAsEntered()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, description);
    QFETCH(int, level);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, company);
    QFETCH(bool, fromTemplate);

    // The guarded pointer turns null when the dialog is destroyed, which is how the test later
    // sees that the project was accepted.
    QPointer<CCreateProjectWidget> dialog = openNewProjectDialog();
    QVERIFY(dialog);
    dialog->show();
    QVERIFY(m_live.settle());
    // The company's button may appear only after the dialog is shown, and both the click and the
    // check below need it.
    QTRY_VERIFY(dialog->companyButton(kCompany));

    typeInto(dialog->nameEdit()->lineEdit(), typed);
    QTest::mousePress(dialog->formPart(QStringLiteral("labeldiscript")), Qt::LeftButton);
    typeInto(dialog->descriptionEdit()->textEdit(), description);
    QTest::mousePress(dialog->formPart(QStringLiteral("labelsetdate")), Qt::LeftButton);
    QVERIFY(setDay(dialog->startDateEdit(), start));
    QVERIFY(setDay(dialog->endDateEdit(), end));
    // The data row's level is the index here, so level 2 clicks hzyRadioButton.
    const char *levels[] = {"ptRadioButton", "zyRadioButton", "hzyRadioButton"};
    QVERIFY(clickShown(child<QRadioButton>(dialog, levels[level])));
    QVERIFY(clickShown(company ? dialog->companyButton(kCompany) : dialog->personalButton()));
    // Checked again after the owner was clicked: level and owner are both radio buttons, and
    // choosing one must not clear the other.
    QVERIFY(child<QRadioButton>(dialog, levels[level])->isChecked());
    QCOMPARE(dialog->companyButton(kCompany)->isChecked(), company);
    qint64 templateId = 0;
    QString templateName;
    if (fromTemplate) {
        templateId = pickTemplate(dialog, &templateName);
        QVERIFY(templateId != 0);
        QCOMPARE(
            qobject_cast<QLabel *>(dialog->formPart(QStringLiteral("label_xmmbmc")))->text(), templateName);
    }
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    // The dialog has to be gone, not just hidden, within 10 seconds. Only then is the store
    // searched.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, 10000);
    QVERIFY(m_live.settle());

    // Searched by the kept title, since the typed one would find nothing in the row that is cut to
    // 60 characters.
    const QList<QVariantMap> made = m_live.store().rowsWhere(QStringLiteral("task"),
        [&kept](const QVariantMap &row) { return row.value(QStringLiteral("title")).toString() == kept; });
    // A second match would mean that the click made two projects or that another row used the same
    // title.
    QCOMPARE(made.size(), 1);
    const qint64 projectId = made.first().value(QStringLiteral("id")).toLongLong();

    // The project's information, as its settings panel opens it.
    auto *info = qobject_cast<CProjectSettingWidget *>(ShowWidgetByName<CProjectSettingWidget>(
        QStringLiteral("CProjectSettingWidget"), QStringLiteral("项目管理")));
    QVERIFY(info);
    info->setProjectId(projectId);
    info->show();
    QVERIFY(m_live.settle());
    // The other fields are compared only when the form is editable and shows the right name, so
    // that values not yet loaded aren't taken for wrong ones.
    QTRY_VERIFY(info->isEditable() && info->nameEdit()->text() == kept);
    QCOMPARE(info->descriptionEdit()->textEdit()->toPlainText(), description);
    QCOMPARE(info->startDate()->date(), start);
    QCOMPARE(info->endDate()->date(), end);
    // For the row without an end date both sides are true: the field has to be empty, not filled
    // with some default day.
    QCOMPARE(info->endDate()->isEmpty(), !end.isValid());
    // All three buttons are compared, so level 1 expects false, true, false.
    for (int shown = 0; shown < 3; ++shown)
        QCOMPARE(info->levelButton(shown)->isChecked(), shown == level);
    QTRY_VERIFY(info->companyButton(kCompany));
    QCOMPARE(info->companyButton(kCompany)->isChecked(), company);
    QCOMPARE(info->personalButton()->isChecked(), !company);

    // The plan starts as the template's.
    QStringList groups;
    if (fromTemplate) {
        for (const QVariant &group : m_live.store()
                                         .row(QStringLiteral("projectTemplate"), templateId)
                                         .value(QStringLiteral("_groups"))
                                         .toList())
            groups << group.toMap().value(QStringLiteral("title")).toString();
        // Without this check an empty template would match an empty plan below and prove nothing.
        QVERIFY(!groups.isEmpty());
    }
    // wait() counts only signals that arrive while it is waiting, so this relies on the answer
    // coming after the request call has returned.
    QSignalSpy plan(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    CSummaryManager::instance()->findSummaryList(projectId, CSummaryManager::kProjectOwner);
    QVERIFY(plan.wait(5000));
    QStringList shown;
    for (const ScheduleSummaryBean &group : CSummaryManager::instance()->summariesOfProject(projectId))
        shown << group.title;
    // Compares titles and order. Without a template the expected list is empty, so the new project
    // must have no task groups at all.
    QCOMPARE(shown, groups);
}

// The project page opens the dialog for a sub-project of the project it
// shows: name and days only; the information dialog shows those again.
void TestNewProjectForm::aSubProjectComesBackAsEntered()
{
    constexpr qint64 kParent = 4000021; // 个人学习计划, the seeded user's own
    // The parent's details are loaded before the dialog is opened for it, as they would be on a
    // project page that already shows the parent.
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kParent);
    QVERIFY(detail.wait(5000));
    QPointer<CCreateProjectWidget> dialog = openNewProjectDialog();
    QVERIFY(dialog);
    // Set before the dialog is shown, so that the title and the hidden parts can be checked right
    // after show().
    dialog->setParentProject(kParent);
    dialog->show();
    QCOMPARE(child<QLabel>(dialog, "titleLabel")->text(), QStringLiteral("新建子项目"));
    // The part's name is passed as the message, so a failure tells which of the four was visible.
    for (const char *hidden : {"widget_6", "widget_xmmb", "widget_7", "widget_9"})
        QVERIFY2(!dialog->formPart(QLatin1String(hidden))->isVisible(), hidden);
    const QString name = QStringLiteral("第一单元：基础课🎒");
    typeInto(dialog->nameEdit()->lineEdit(), name);
    QVERIFY(setDay(dialog->startDateEdit(), QDate(2026, 12, 31)));
    QVERIFY(setDay(dialog->endDateEdit(), QDate(2027, 1, 31)));
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, 10000);
    QVERIFY(m_live.settle());

    const QList<QVariantMap> made = m_live.store().rowsWhere(QStringLiteral("task"),
        [&name](const QVariantMap &row) { return row.value(QStringLiteral("title")).toString() == name; });
    QCOMPARE(made.size(), 1);
    // The title alone would also match a top-level project; the parent id shows that it was made
    // under the right one.
    QCOMPARE(made.first().value(QStringLiteral("parentId")).toLongLong(), kParent);
    auto *info = qobject_cast<CProjectSettingWidget *>(ShowWidgetByName<CProjectSettingWidget>(
        QStringLiteral("CProjectSettingWidget"), QStringLiteral("项目管理")));
    QVERIFY(info);
    info->setProjectId(made.first().value(QStringLiteral("id")).toLongLong());
    info->show();
    QVERIFY(m_live.settle());
    QTRY_VERIFY(info->isEditable() && info->nameEdit()->text() == name);
    QCOMPARE(info->startDate()->date(), QDate(2026, 12, 31));
    QCOMPARE(info->endDate()->date(), QDate(2027, 1, 31));
    QVERIFY(!info->descriptionEdit()->isVisible());
}

// The owners' list is the same in every session: under "个人项目" the
// companies in the reverse of the company manager's list, which is in
// ascending id order (it came in the order of a set, which changes from one
// session to the next).
void TestNewProjectForm::theCompaniesStandInTheSameOrderEverySession()
{
    QPointer<CCreateProjectWidget> dialog = openNewProjectDialog();
    QVERIFY(dialog);
    dialog->show();
    QVERIFY(m_live.settle());
    const QList<qint64> ids = CTeamManager::instance()->teamMap().keys();
    // With four or more companies a chance order is unlikely to pass: four can stand in 24 orders
    // and only one is right.
    QVERIFY(ids.size() >= 4);
    QTRY_COMPARE(dialog->companyButtons().size(), ids.size());
    QList<qint64> shown = ids;
    // Positions are mapped to the dialog, so they can be compared even if the buttons sit in
    // different containers.
    const auto top = [dialog](qint64 id) { return dialog->companyButton(id)->mapTo(dialog, QPoint()).y(); };
    // Sorts the ids by where their buttons stand, top to bottom. The same ids sorted from high to
    // low must give the same list, so ids 1, 2, 3 have to appear as 3, 2, 1.
    std::sort(shown.begin(), shown.end(), [&top](qint64 a, qint64 b) { return top(a) < top(b); });
    QList<qint64> descending = shown;
    std::sort(descending.begin(), descending.end(), std::greater<qint64>());
    QCOMPARE(shown, descending);
    QVERIFY(dialog->personalButton()->mapTo(dialog, QPoint()).y() < top(shown.first()));
    dialog->close();
}

ORV_TEST_CLASS(TestNewProjectForm, "net,form");
#include "tst_newprojectform.moc"
