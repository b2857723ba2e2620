// Companies as a person makes and changes them, through the live local
// service: "新建公司" from the workbench's switcher (name typed, region and
// industry picked), the new company read back in the workbench with its
// creator in its organisation; its name changed in the settings dialog; and
// the administrators of a company changed through the settings' "修改".
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <company/organization/cdepartmentwidget.h>
#include <company/organization/cdpmemberitemwidget.h>
#include <company/organization/cteamzzjgpage.h>
#include <company/workspace/ccreateteamwidget.h>
#include <company/workspace/cgshypanel.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamsettingwidget.h>
#include <company/workspace/cteamswitchwidget.h>
#include <company/workspace/cteamworkitem.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <core/records/taskbo.h>
#include <data/business/ccrmmanager.h>
#include <data/organisation/cteammanager.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>
#include <widgets/datawidgets/filters/chyitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/datawidgets/pickers/cteamitemselectwidget.h>
#include <widgets/datawidgets/pickers/cteammanagermemberwidget.h>
#include <widgets/inputs/climitlineedit.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

using namespace formsteps;

namespace {

// One number serves twice: it picks the entry of the work type list whose text counts the people,
// and it is passed to selectWorkType to open the page that holds the CTeamZZJGPage.
constexpr int kOrganisationType = 4;

// Reads each chip's tip, not the text of its label. A chip without a child called "label" is
// skipped, so the result can be shorter than the number of chips; the administrators' case checks
// the size for that reason.
QStringList chipNames(QWidget *grid)
{
    QStringList names;
    for (CParticipantItem *chip : grid->findChildren<CParticipantItem *>()) {
        if (auto *name = chip->findChild<QLabel *>(QStringLiteral("label")))
            names << name->toolTip();
    }
    return names;
}

// Sorted, so that callers can compare with ids written in ascending order whatever order
// findChildren gives the chips in.
QList<qint64> chipIds(QWidget *grid)
{
    QList<qint64> ids;
    for (CParticipantItem *chip : grid->findChildren<CParticipantItem *>())
        ids << chip->userId();
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// The cases share one live service and one company page, so what a case stores is still there for
// the next. Creation has to run before renaming, because it leaves its id in m_created. A case
// acts through the widgets, waits for the manager's signal and for the service to settle, then
// compares the service's stored row, the manager's record and a dialog opened afresh.
class TestCompanyForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // Made in initTestCase once the service runs and the first lists are in, and reset in
    // cleanupTestCase, while m_live still exists.
    std::unique_ptr<CTeamPageWidget> m_page;
    // The company of the latest creation row, 0 until one has succeeded. Every creation row
    // overwrites it, so after a full run the renaming rows all work on the company of the last
    // row, one after the other.
    qint64 m_created = 0;

    // Asked from the page at each use, not kept in a member, so no pointer to a workbench is held
    // across a change of company.
    CTeamWorkTablePage *bench() const { return m_page->workPage()->workTablePage(); }
    // A button of the workbench's own header (its pages have buttons of
    // the same names).
    QPushButton *benchButton(const QString &name) const
    {
        // The search goes through the whole workbench, so a button inside the page stack can turn
        // up first; isAncestorOf skips it. Null when the header has no button of that name.
        for (QPushButton *button : bench()->findChildren<QPushButton *>(name)) {
            if (!bench()->pageStack()->isAncestorOf(button))
                return button;
        }
        return nullptr;
    }

    bool openCompany(qint64 id)
    {
        // The spy stands before showTeam, so a detail announced during the call still counts.
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        m_page->showTeam(id);
        // Waits up to 10 seconds for both the current id and at least one detail answer, then for
        // the requests that follow from them. The seeded company is opened again while it may
        // already be current, so the id alone would be true at once and prove nothing.
        return QTest::qWaitFor(
                   [&] { return CTeamPageWidget::currentTeamId == id && !detail.isEmpty(); }, 10000)
            && m_live.settle();
    }

    // The owner's settings dialog of the workbench's company, its details read.
    CTeamSettingWidget *openSettings()
    {
        // Set up before the click, because opening the dialog is what makes the details be read.
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        benchButton(QStringLiteral("settingButton"))->click();
        auto *dialog = waitForPopup<CTeamSettingWidget>();
        // Null stands for three failures: no dialog, no details within 10 seconds, or requests
        // that did not settle. Callers check the pointer before they use the dialog, whose fields
        // are filled from those details.
        if (!dialog || !detail.wait(10000) || !m_live.settle())
            return nullptr;
        return dialog;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        // What the main window reads once after login.
        QSignalSpy cities(CCrmManager::instance(), &CCrmManager::signal_getCity);
        // Both lists are fetched before the page is made, each with its spy set up ahead of the
        // request so that the answer cannot slip past the wait.
        CCrmManager::instance()->requestGetAllCitys();
        QVERIFY(cities.wait(10000));
        QSignalSpy companies(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
        CTeamManager::instance()->GetProjects(0, 999);
        QVERIFY(companies.wait(10000));
        m_page = std::make_unique<CTeamPageWidget>();
        m_page->resize(1200, 760);
        m_page->show();
        // Later checks use isVisible and mouse clicks at positions in a viewport, which need a
        // window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QVERIFY(openCompany(livetest::kSeededCompanyId));
    }
    // A failed check leaves its case at once with dialogs still open. Closing them here keeps the
    // next case's waitForPopup from picking up an old one.
    void cleanup() { closePopups(); }
    void cleanupTestCase() { m_page.reset(); }

    void aNewCompanyComesBackWithItsCreator_data()
    {
        // "typed" goes into the field and "shown" is what must come out of it, the store, the
        // manager and the settings. The three numbers are positions in the dialog's lists;
        // provinces start at 1 because the box opens with a placeholder entry.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("province");
        QTest::addColumn<int>("city");
        QTest::addColumn<int>("industry");
        // The flame lies outside the basic plane: five characters, but six UTF-16 units. A cut or
        // a conversion by single units would break it.
        QTest::newRow("Chinese and emoji")
            << QStringLiteral("星火🔥科技") << QStringLiteral("星火🔥科技") << 1 << 0 << 0;
        // The tags must come back as typed characters. This is also the row that needs a second
        // city, since it picks city 1.
        QTest::newRow("markup") << QStringLiteral("<b>x</b>有限公司") << QStringLiteral("<b>x</b>有限公司")
                                << 2 << 1 << 1;
        // The field takes 30 of the 200 characters typed.
        QTest::newRow("200 characters")
            << QString(200, QChar(0x661f)) << QString(30, QChar(0x661f)) << 3 << 0 << 2;
        // A decoder that takes a leading U+FEFF for a byte order mark drops it, and the name would
        // return with four characters instead of five.
        QTest::newRow("a leading U+FEFF")
            << QStringLiteral("\uFEFF云杉科技") << QStringLiteral("\uFEFF云杉科技") << 4 << 0 << 0;
    }
    void aNewCompanyComesBackWithItsCreator()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, province);
        QFETCH(int, city);
        QFETCH(int, industry);
        // The previous row ended in the company it made, so each row goes back to the seeded one
        // first.
        QVERIFY(openCompany(livetest::kSeededCompanyId));
        benchButton(QStringLiteral("switchButton"))->click();
        // The pointer is tested before the visibility because the switcher may not exist yet when
        // the polling starts.
        QTRY_VERIFY(bench()->switchWidget() && bench()->switchWidget()->isVisible());
        bench()->switchWidget()->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        auto *dialog = waitForPopup<CCreateTeamWidget>();
        QVERIFY(dialog);
        // Provinces and industries may still be loading when the dialog appears. Position n exists
        // once the count is greater than n, so province 4 needs at least five entries.
        QTRY_VERIFY(dialog->provinceBox()->count() > province);
        QTRY_VERIFY(dialog->industryPanel()->items().size() > industry);

        typeInto(dialog->nameEdit()->lineEdit(), typed);
        // The limit is checked in the field itself, before anything is sent: 200 characters typed
        // have become 30 here.
        QCOMPARE(dialog->nameEdit()->text(), shown);
        dialog->provinceBox()->setCurrentIndex(province);
        // The placeholder is gone once a province is picked.
        const QString provinceCode = dialog->provinceBox()->currentData().toString();
        // An empty code would let the comparison with the stored row pass on two blanks, so it is
        // refused here; the same goes for the industry code below.
        QVERIFY(!provinceCode.isEmpty());
        // Checked after the province is picked, since the cities on offer depend on it.
        QVERIFY(dialog->cityBox()->count() > city);
        dialog->cityBox()->setCurrentIndex(city);
        const QString cityCode = dialog->cityBox()->currentData().toString();
        CHyItemWidget *chosen = dialog->industryPanel()->items().at(industry);
        chosen->nameButton()->click();
        const QString industryCode = dialog->industryPanel()->selectedIndustryCode();
        QVERIFY(!industryCode.isEmpty());
        QVERIFY(dialog->okButton()->isEnabled());
        // Listens before the click; the signal's first argument is the new company's id.
        QSignalSpy created(CTeamManager::instance(), &CTeamManager::signal_response_createproject);
        dialog->okButton()->click();
        QVERIFY(created.wait(10000));
        QVERIFY(waitClosed(dialog));
        const qint64 id = created.first().first().toLongLong();
        QVERIFY(id != 0);
        // Kept before the remaining checks, so that a failure further down does not also take the
        // renaming case's company away.
        m_created = id;
        // The company page opens the new company's workbench.
        QTRY_COMPARE(CTeamPageWidget::currentTeamId, id);
        // The new workbench sends requests of its own; they are in before the stored row and the
        // page are read.
        QVERIFY(m_live.settle());

        // Read from the service's own table, past the client's managers, so it shows what was
        // really sent. Companies are rows of "task".
        const QVariantMap stored = m_live.store().row(QStringLiteral("task"), id);
        QCOMPARE(stored.value(QStringLiteral("locationProvince")).toString(), provinceCode);
        QCOMPARE(stored.value(QStringLiteral("locationCity")).toString(), cityCode);
        QCOMPARE(stored.value(QStringLiteral("industryCode")).toString(), industryCode);
        // Its creator is in its organisation, with the badge of the person in charge.
        QTRY_COMPARE(
            bench()->workTypeList()->workItem(kOrganisationType)->text(), QStringLiteral("组织架构(1人)"));
        // The organisation page is looked for in the stack's current widget, so its type has to be
        // selected first.
        bench()->selectWorkType(kOrganisationType, 0);
        auto *chart = bench()->pageStack()->currentWidget()->findChild<CTeamZZJGPage *>();
        QVERIFY(chart);
        QTRY_COMPARE(chart->departmentList()->count(), 1);
        // Waits for the row before taking its pointer; the badge then gets a wait of its own, as
        // it may appear after the row.
        QTRY_VERIFY(chart->departmentView()->rowWidget(livetest::kSeededUserId));
        CDpMemberItemWidget *creator = chart->departmentView()->rowWidget(livetest::kSeededUserId);
        QTRY_VERIFY(creator->roleBadge()->isVisible());
        QCOMPARE(creator->roleBadge()->toolTip(), QStringLiteral("公司负责人"));
        // The administrators' picker lists the company's people by department.
        chart->findChild<QPushButton *>(QStringLiteral("btnSzgly"))->click();
        auto *admins = waitForPopup<CTeamManagerMemberWidget>();
        QVERIFY(admins);
        // The creator alone is picked already: the list holds exactly one id, with no second row
        // for the same person.
        QCOMPARE(admins->picker()->listWidget()->rowIds(), QList<qint64> {livetest::kSeededUserId});
        admins->close();
        QVERIFY(waitClosed(admins));
        closePopups();

        // The name is followed through three places: the stored row, the manager's record, and the
        // settings dialog, which reads the details again.
        QCOMPARE(stored.value(QStringLiteral("title")).toString(), shown);
        TaskBo company;
        QVERIFY(CTeamManager::instance()->teamById(company, id));
        QCOMPARE(company.summaryBean.title, shown);
        CTeamSettingWidget *settings = openSettings();
        QVERIFY(settings);
        QCOMPARE(settings->currentPage(), 0);
        QCOMPARE(settings->findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->text(), shown);
    }

    void aRenamedCompanyComesBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Chinese and emoji") << QStringLiteral("新星🌟智能") << QStringLiteral("新星🌟智能");
        QTest::newRow("markup") << QStringLiteral("<i>y</i>集团") << QStringLiteral("<i>y</i>集团");
        // Forty typed characters are cut to 30, as in the creation dialog, and the cut name is the
        // one that must be stored.
        QTest::newRow("40 characters typed") << QString(40, QChar(0x6cb3)) << QString(30, QChar(0x6cb3));
    }
    void aRenamedCompanyComesBack()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // Run by itself, this case has no company to rename; it stops here with a reason instead
        // of trying to open company 0.
        QVERIFY2(m_created != 0, "the new company's case makes the company renamed here");
        QVERIFY(openCompany(m_created));
        CTeamSettingWidget *settings = openSettings();
        QVERIFY(settings);
        auto *name = settings->findChild<QLineEdit *>(QStringLiteral("nameLineEdit"));
        typeInto(name, typed);
        QCOMPARE(name->text(), shown);
        // Made after openSettings has used up its own detail answer, so what arrives from here on
        // follows the save.
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        settings->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        QVERIFY(detail.wait(10000));
        QVERIFY(m_live.settle());
        // The old dialog must be gone before openSettings runs again, or waitForPopup could return
        // it with the typed text still in its field.
        settings->close();
        QVERIFY(waitClosed(settings));
        closePopups();

        QCOMPARE(
            m_live.store().row(QStringLiteral("task"), m_created).value(QStringLiteral("title")).toString(),
            shown);
        CTeamSettingWidget *again = openSettings();
        QVERIFY(again);
        QCOMPARE(again->findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->text(), shown);
        // The settings show the name a second time in this label, so the markup row also proves
        // that the label keeps the tags as text.
        QCOMPARE(again->findChild<QLabel *>(QStringLiteral("label_10"))->text(), shown);
    }

    // "修改" in the settings: a person taken from the tree, another taken
    // off the picked list; the settings show the new administrators.
    void changedAdministratorsComeBack()
    {
        QVERIFY(openCompany(livetest::kSeededCompanyId));
        CTeamSettingWidget *settings = openSettings();
        QVERIFY(settings);
        QWidget *grid = settings->findChild<QWidget *>(QStringLiteral("widget_10"));
        // The starting point the rest is built on: the seeded company has administrators 1000002
        // and 1000031. The case takes out 1000031 and adds 1000003.
        QTRY_COMPARE(chipIds(grid), (QList<qint64> {1000002, 1000031}));
        settings->findChild<QPushButton *>(QStringLiteral("btnBjgly"))->click();
        auto *dialog = waitForPopup<CTeamManagerMemberWidget>();
        QVERIFY(dialog);
        CSelectTreeWidget *tree = dialog->picker()->treeWidget();
        // A list, because the tree can hold a person in more than one place; the first row is
        // enough to pick them.
        const QList<QTreeWidgetItem *> rows = tree->memberRows(1000003); // 王建国
        QVERIFY(!rows.isEmpty());
        QTreeWidgetItem *row = rows.first();
        // A row under a closed parent, or scrolled out of view, has no usable rectangle to click,
        // so it is opened and scrolled to first.
        row->parent()->setExpanded(true);
        tree->scrollToItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
        QTRY_VERIFY(dialog->picker()->listWidget()->containsId(1000003));
        CSelectListItemWidget *picked = nullptr;
        for (CSelectListItemWidget *candidate :
            dialog->picker()->listWidget()->findChildren<CSelectListItemWidget *>()) {
            if (candidate->id() == 1000031)
                picked = candidate;
        }
        QVERIFY(picked);
        picked->findChild<QPushButton *>(QStringLiteral("removeButton"))->click();
        // Checked without waiting: the row has to leave the picked list within the click.
        QVERIFY(!dialog->picker()->listWidget()->containsId(1000031));
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        QVERIFY(waitClosed(dialog));
        QVERIFY(detail.wait(10000));
        QVERIFY(m_live.settle());
        // The same grid of the settings dialog that stayed open: it must take up the new
        // administrators without being reopened.
        QTRY_COMPARE(chipIds(grid), (QList<qint64> {1000002, 1000003}));
        settings->close();
        QVERIFY(waitClosed(settings));
        closePopups();

        CTeamSettingWidget *again = openSettings();
        QVERIFY(again);
        QWidget *shownGrid = again->findChild<QWidget *>(QStringLiteral("widget_10"));
        // A second dialog reads the details afresh, which tells stored administrators from ones
        // merely left on the first dialog.
        QTRY_COMPARE(chipIds(shownGrid), (QList<qint64> {1000002, 1000003}));
        QCOMPARE(chipNames(shownGrid).size(), 2);
        QVERIFY(chipNames(shownGrid).contains(QStringLiteral("王建国")));
        TaskBo company;
        QVERIFY(CTeamManager::instance()->teamById(company, livetest::kSeededCompanyId));
        QVERIFY(company.summaryBean.adminGroups.contains(1000003));
        QVERIFY(!company.summaryBean.adminGroups.contains(1000031));
    }
};

ORV_TEST_CLASS(TestCompanyForms, "net,form");

#include "tst_companyforms.moc"
