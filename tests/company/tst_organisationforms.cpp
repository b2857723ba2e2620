// The organisation chart as a person changes it, through the live local
// service: the workbench's "组织架构" page makes, renames and deletes
// departments (with each choice of the confirmation) and moves a member,
// with clicks on the page's own buttons and menu; each change is read back
// from the department list, the department view and the workbench's
// "组织架构(N人)".
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <company/organization/ccreatedepartmentwidget.h>
#include <company/organization/cdepartmentiteamwidget.h>
#include <company/organization/cdepartmentsettingwidget.h>
#include <company/organization/cdepartmentwidget.h>
#include <company/organization/cdpmemberitemwidget.h>
#include <company/organization/cdptselectwidget.h>
#include <company/organization/cteamzzjgpage.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamworkitem.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/teams/cbmitemwidget.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace formsteps;

namespace {

constexpr qint64 kCompany = livetest::kSeededCompanyId;
constexpr int kOrganisationType = 4;
const QString kDefaultDepartment = QStringLiteral("未分配成员");

// An invalid or empty value gives an empty list, so a caller that loops over the ids must check
// first that there are some, or the loop passes without comparing anything.
QList<qint64> idsOf(const QVariant &list)
{
    QList<qint64> ids;
    for (const QVariant &id : list.toList())
        ids << id.toLongLong();
    return ids;
}

} // namespace

// One service and one workbench serve every slot, and nothing between slots puts the data back. Qt
// Test runs the slots in the order they are declared, so each one starts from the departments and
// headcount the earlier ones left. That is why the creation test can still expect 40 people while
// the deletion test reads its starting number from the screen. A new slot that removes people or
// renames a department has to be placed with this in mind.
class TestOrganisationForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    std::unique_ptr<CTeamWorkTablePage> m_bench;

    // The page is looked up in the stack's current widget on each call, so it is null while
    // another kind of page is in front. The helpers below use the result unchecked and rely on
    // initTestCase having selected the organisation page and verified it.
    CTeamZZJGPage *page() const
    {
        QWidget *current = m_bench->pageStack()->currentWidget();
        return current ? current->findChild<CTeamZZJGPage *>() : nullptr;
    }
    CDepartmentWidget *view() const { return page()->departmentView(); }
    QString organisationRow() const { return m_bench->workTypeList()->workItem(kOrganisationType)->text(); }

    // The row of the department of that name in the page's list.
    CBmItemWidget *departmentRow(const QString &name) const
    {
        // Rows are matched on the name held in the widget's department data, not on the label's
        // text, which may be elided. The first match wins if two departments share a name. An item
        // without a CBmItemWidget is skipped, because qobject_cast passes null through.
        QListWidget *list = page()->departmentList();
        for (int row = 0; row < list->count(); ++row) {
            auto *widget = qobject_cast<CBmItemWidget *>(list->itemWidget(list->item(row)));
            if (widget && widget->departmentInfo().name == name)
                return widget;
        }
        return nullptr;
    }
    // The id finds a department whatever its name is, which a freshly created department needs
    // before its name has been compared.
    CBmItemWidget *departmentRow(qint64 id) const
    {
        QListWidget *list = page()->departmentList();
        for (int row = 0; row < list->count(); ++row) {
            auto *widget = qobject_cast<CBmItemWidget *>(list->itemWidget(list->item(row)));
            if (widget && widget->departmentId() == id)
                return widget;
        }
        return nullptr;
    }
    // A press on the department's row shows it in the view.
    bool showDepartment(const QString &name)
    {
        CBmItemWidget *row = departmentRow(name);
        if (!row)
            return false;
        QTest::mousePress(row->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
        // The wait ends at once if the view already has this department, so a true result alone
        // does not show that the view was filled again. A test that needs a fresh showing goes to
        // another department first.
        return QTest::qWaitFor([this, row] { return view()->departmentId() == row->departmentId(); }, 5000)
            && m_live.settle();
    }
    // The header's "部门操作", then the menu's button of the action.
    bool chooseDepartmentAction(int action)
    {
        // Of the numbers passed here, 0 opens the rename field and 1 asks for deletion. A hidden
        // button gives false instead of a click, so an action the user could not reach fails the
        // test.
        view()->header()->operationButton()->click();
        CDepartmentSettingWidget *menu = page()->settingMenu();
        if (!menu || !menu->isVisible() || !menu->button(action)->isVisible())
            return false;
        menu->button(action)->click();
        return true;
    }
    // Waits until the list the last change asked for has been shown.
    bool listShown()
    {
        // The order matters. A refresh timer that has not been started yet also reads as inactive,
        // so the service is settled before the timer is looked at, and settled again for whatever
        // the timer's firing asks for. The result is false if the timer is still running after 5
        // seconds.
        return m_live.settle()
            && QTest::qWaitFor([this] { return !page()->refreshTimer()->isActive(); }, 5000)
            && m_live.settle();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        m_bench = std::make_unique<CTeamWorkTablePage>();
        m_bench->resize(1200, 760);
        m_bench->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_bench.get()));
        // The spy records only what is emitted after it is made, so it has to exist before
        // setTeam, or a quick answer could be missed and the wait would time out.
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        CTeamPageWidget::setCurrentTeam(kCompany);
        m_bench->setTeam(kCompany);
        QVERIFY(detail.wait(10000));
        // The organisation page must be the stack's current one before page() can find it, so the
        // selection comes ahead of every other helper.
        m_bench->selectWorkType(kOrganisationType, 0);
        QVERIFY(page());
        QVERIFY(listShown());
        QTRY_COMPARE(organisationRow(), QStringLiteral("组织架构(40人)"));
        QTRY_VERIFY(departmentRow(QStringLiteral("研发中心")));
    }
    // This runs after each data row as well as each plain test, also when one fails, so a dialog
    // left open by a failed row is not taken for the next row's dialog.
    void cleanup() { closePopups(); }
    // The workbench goes while the service object is still alive, since the fixture's members are
    // destroyed only later.
    void cleanupTestCase() { m_bench.reset(); }

    void aNewDepartmentComesBackAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Chinese") << QStringLiteral("新媒体运营部") << QStringLiteral("新媒体运营部");
        QTest::newRow("emoji") << QStringLiteral("🚀增长小组") << QStringLiteral("🚀增长小组");
        QTest::newRow("markup") << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
        // The field takes 30 characters of the 200 typed.
        QTest::newRow("200 characters") << QString(200, QChar(0x7ec4)) << QString(30, QChar(0x7ec4));
        // A leading U+FEFF can be taken for a byte order mark and dropped when text is decoded.
        // The row expects it to survive in the field, the store and the list.
        QTest::newRow("a leading U+FEFF") << QStringLiteral("\uFEFF品牌部") << QStringLiteral("\uFEFF品牌部");
    }
    void aNewDepartmentComesBackAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The ids present beforehand are kept so that the new department can be found as the one
        // id not among them. Searching by name would already assume what the test is meant to
        // prove.
        QSet<qint64> known;
        for (const QVariantMap &row : m_live.store().rows(QStringLiteral("department")))
            known.insert(row.value(QStringLiteral("id")).toLongLong());
        page()->findChild<QPushButton *>(QStringLiteral("btnXjbm"))->click();
        auto *dialog = waitForPopup<CCreateDepartmentWidget>();
        QVERIFY(dialog);
        // With no name typed the dialog cannot be confirmed; the button is checked again once the
        // field holds text.
        QVERIFY(!dialog->okButton()->isEnabled());
        typeInto(dialog->nameEdit(), typed);
        QCOMPARE(dialog->nameEdit()->text(), shown);
        QVERIFY(dialog->okButton()->isEnabled());
        dialog->okButton()->click();
        QVERIFY(waitClosed(dialog));
        QVERIFY(listShown());

        // If no row was added, this map stays empty and the id read from it is 0, which the check
        // below reports.
        QVariantMap made;
        for (const QVariantMap &row : m_live.store().rows(QStringLiteral("department"))) {
            if (!known.contains(row.value(QStringLiteral("id")).toLongLong()))
                made = row;
        }
        const qint64 id = made.value(QStringLiteral("id")).toLongLong();
        QVERIFY(id != 0);
        QCOMPARE(made.value(QStringLiteral("taskId")).toLongLong(), kCompany);
        QTRY_VERIFY(departmentRow(id));
        QCOMPARE(made.value(QStringLiteral("name")).toString(), shown);
        QCOMPARE(departmentRow(id)->departmentInfo().name, shown);
        // The tooltip is compared because the label may shorten the text it draws.
        QCOMPARE(departmentRow(id)->findChild<CElidedLabel *>(QStringLiteral("labelName"))->toolTip(), shown);
        QVERIFY(showDepartment(shown));
        // A new department has no members, so the header's count is 0, and the company's headcount
        // stays as it was.
        QCOMPARE(view()->header()->nameLabel()->toolTip(), shown + QStringLiteral("(0)"));
        QCOMPARE(view()->memberList()->count(), 0);
        QCOMPARE(organisationRow(), QStringLiteral("组织架构(40人)"));
    }

    void aRenamedDepartmentComesBackAsTyped_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The rows form a chain: each one renames the department under the name the row before
        // gave it, from 市场部 to 市场与品牌部🎯, then b市场b, then thirty times 市. They cannot be reordered,
        // and a later row run alone finds no department to show.
        QTest::newRow("Chinese and emoji")
            << QStringLiteral("市场部") << QStringLiteral("市场与品牌部🎯") << QStringLiteral("市场与品牌部🎯");
        // The rename field refuses spaces and the characters of paths and markup.
        QTest::newRow("markup typed")
            << QStringLiteral("市场与品牌部🎯") << QStringLiteral("<b>市场</b>") << QStringLiteral("b市场b");
        QTest::newRow("30 characters")
            << QStringLiteral("b市场b") << QString(40, QChar(0x5e02)) << QString(30, QChar(0x5e02));
    }
    void aRenamedDepartmentComesBackAsTyped()
    {
        QFETCH(QString, department);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QVERIFY(showDepartment(department));
        // The id and member count are taken before the change, to show afterwards that the same
        // department was renamed with its members, not replaced by a new one.
        const qint64 id = view()->departmentId();
        const int members = view()->memberList()->count();
        QVERIFY(chooseDepartmentAction(0));
        CLineEdit *edit = view()->header()->renameEdit();
        QVERIFY(edit->isVisible());
        QCOMPARE(edit->text(), department);
        typeInto(edit, typed);
        QCOMPARE(edit->text(), shown);
        // Return commits the name and closes the field; no button is pressed.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!edit->isVisible());
        QVERIFY(listShown());

        QTRY_VERIFY(departmentRow(shown));
        QVERIFY(!departmentRow(department));
        QCOMPARE(departmentRow(shown)->departmentId(), id);
        QVERIFY(showDepartment(shown));
        QCOMPARE(view()->header()->nameLabel()->toolTip(), QStringLiteral("%1(%2)").arg(shown).arg(members));
        QCOMPARE(
            m_live.store().row(QStringLiteral("department"), id).value(QStringLiteral("name")).toString(),
            shown);
    }

    // The confirmation's three buttons: "取消" keeps everything, "删除并移除"
    // takes the members out of the company with the department, "仅删除部门"
    // keeps them in the company, in its default department.
    void aDeletedDepartmentLeavesWhatWasChosen_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("membersStay");
        // The object names do not follow the captions: btnOk carries 取消 and changes nothing, while
        // btnCancel carries 删除并移除 and removes the most. Each row uses a department of its own, so
        // a deletion does not take away what a later row needs.
        QTest::newRow("取消") << QStringLiteral("产品设计部") << QStringLiteral("btnOk") << false << true;
        QTest::newRow("仅删除部门") << QStringLiteral("客户服务部") << QStringLiteral("btnMiddle") << true
                                    << true;
        QTest::newRow("删除并移除") << QStringLiteral("财务部") << QStringLiteral("btnCancel") << true
                                    << false;
    }
    void aDeletedDepartmentLeavesWhatWasChosen()
    {
        QFETCH(QString, department);
        QFETCH(QString, button);
        QFETCH(bool, deleted);
        QFETCH(bool, membersStay);
        QVERIFY(showDepartment(department));
        const qint64 id = view()->departmentId();
        // The members are read now because the department's stored row is gone after a deletion.
        // The list must not be empty, or the loops over it below would check nothing.
        const QList<qint64> members
            = idsOf(m_live.store().row(QStringLiteral("department"), id).value("_members"));
        QVERIFY(!members.isEmpty());
        const QString before = organisationRow();
        // The digits after the bracket are the headcount, so 组织架构(40人) gives 40. A text without
        // them gives 0 and fails the next check.
        const int people = QRegularExpression(QStringLiteral("\\((\\d+)")).match(before).captured(1).toInt();
        QVERIFY(people > 0);

        QVERIFY(chooseDepartmentAction(1));
        auto *warn = waitForPopup<CWarnWidget>();
        QVERIFY(warn);
        // The captions are checked before the press, so that the button chosen by object name is
        // known to be the one the data row describes.
        QCOMPARE(warn->findChild<QPushButton *>(QStringLiteral("btnOk"))->text(), QStringLiteral("取消"));
        QCOMPARE(warn->findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(),
            QStringLiteral("删除并移除"));
        QCOMPARE(warn->findChild<QPushButton *>(QStringLiteral("btnMiddle"))->text(),
            QStringLiteral("仅删除部门"));
        warn->findChild<QPushButton *>(button)->click();
        QVERIFY(waitClosed(warn));
        QVERIFY(listShown());

        QTRY_COMPARE(departmentRow(department) == nullptr, deleted);
        QCOMPARE(m_live.store().hasRow(QStringLiteral("department"), id), !deleted);
        // Only 删除并移除 lowers the headcount, by the size of the department: with 40 people and a
        // department of 3, the row must come to read 37.
        const QString after
            = QStringLiteral("组织架构(%1人)").arg(membersStay ? people : people - members.size());
        QTRY_COMPARE(organisationRow(), after);
        // The company is itself a row of the task table, and its member list tells who is still in
        // the company, whatever department they are in.
        const QList<qint64> companyMembers
            = idsOf(m_live.store().row(QStringLiteral("task"), kCompany).value(QStringLiteral("_members")));
        for (qint64 person : members)
            QCOMPARE(companyMembers.contains(person), membersStay);
        if (!deleted || !membersStay)
            return;
        // Those kept are listed in the default department.
        QVERIFY(departmentRow(kDefaultDepartment));
        QVERIFY(showDepartment(kDefaultDepartment));
        QList<qint64> listed;
        for (int row = 0; row < view()->memberList()->count(); ++row)
            listed << view()->memberList()->item(row)->data(CDepartmentWidget::kIdRole).toLongLong();
        for (qint64 person : members)
            QVERIFY2(listed.contains(person), qPrintable(QString::number(person)));
        // The default department may have had members already, so the header is compared with the
        // number of rows listed, not with the number of people just moved there.
        QCOMPARE(view()->header()->nameLabel()->toolTip(),
            QStringLiteral("%1(%2)").arg(kDefaultDepartment).arg(listed.size()));
    }

    // "移动该员工" from a member's "..." with the chooser's department.
    void aMovedMemberComesBackInTheChosenDepartment()
    {
        QVERIFY(showDepartment(QStringLiteral("研发中心")));
        const qint64 from = view()->departmentId();
        const qint64 to = departmentRow(QStringLiteral("人力行政部"))->departmentId();
        const QList<qint64> before
            = idsOf(m_live.store().row(QStringLiteral("department"), from).value("_members"));
        // A member who is not the department's manager.
        const qint64 manager
            = m_live.store().row(QStringLiteral("department"), from).value("managerId").toLongLong();
        // The last member who qualifies is taken, and the seeded user is left out along with the
        // manager. The 0 that remains when nobody qualifies fails the check after the loop.
        qint64 person = 0;
        for (qint64 id : before) {
            if (id != manager && id != livetest::kSeededUserId)
                person = id;
        }
        QVERIFY(person != 0);
        const QString people = organisationRow();
        QTRY_VERIFY(view()->rowWidget(person));
        QPushButton *more = view()->rowWidget(person)->settingButton();
        QVERIFY(more->isVisibleTo(view()));
        more->click();
        CDepartmentSettingWidget *menu = page()->settingMenu();
        QVERIFY(menu->isVisible());
        QVERIFY(menu->button(4)->isVisible());
        menu->button(4)->click();
        auto *chooser = waitForPopup<CDptSelectWidget>();
        QVERIFY(chooser);
        const int index = chooser->comboBox()->findText(QStringLiteral("人力行政部"));
        QVERIFY(index >= 0);
        chooser->comboBox()->setCurrentIndex(index);
        chooser->okButton()->click();
        QVERIFY(waitClosed(chooser));
        QVERIFY(listShown());

        // The view still shows the department the member left, and its header has to drop by one
        // without the department being pressed again.
        QTRY_COMPARE(
            view()->header()->nameLabel()->toolTip(), QStringLiteral("研发中心(%1)").arg(before.size() - 1));
        QTRY_VERIFY(!view()->rowWidget(person));
        QVERIFY(showDepartment(QStringLiteral("人力行政部")));
        QList<qint64> listed;
        for (int row = 0; row < view()->memberList()->count(); ++row)
            listed << view()->memberList()->item(row)->data(CDepartmentWidget::kIdRole).toLongLong();
        QVERIFY(listed.contains(person));
        // Both stored lists are checked, because a member added to the new department but not
        // taken from the old one would otherwise pass.
        QVERIFY(
            idsOf(m_live.store().row(QStringLiteral("department"), to).value("_members")).contains(person));
        QVERIFY(!idsOf(m_live.store().row(QStringLiteral("department"), from).value("_members"))
                     .contains(person));
        // A move inside the company leaves the headcount unchanged.
        QCOMPARE(organisationRow(), people);
    }

    // 设为部门负责人 from a member's menu, then 解除部门负责人: the
    // department's header names its person in charge (and then none) when it
    // is shown again from the list the service answers.
    void aDepartmentsPersonInChargeComesBackAndGoes()
    {
        const QString name = QStringLiteral("销售部");
        QVERIFY(showDepartment(name));
        const qint64 department = view()->departmentId();
        const QVariantMap stored = m_live.store().row(QStringLiteral("department"), department);
        // A member who is not the department's person in charge yet.
        qint64 person = 0;
        for (qint64 id : idsOf(stored.value("_members"))) {
            if (id != stored.value("managerId").toLongLong() && id != livetest::kSeededUserId)
                person = id;
        }
        QVERIFY(person != 0);
        const QString personName
            = m_live.store().row(QStringLiteral("person"), person).value("pname").toString();
        QWidget *managerBox = nullptr;

        // Action 6 makes the member the person in charge and action 7 undoes it, so the order is
        // fixed: the second pass starts from what the first one stored. The stored managerId must
        // be the person's id after 6 and 0 after 7.
        for (const int action : {6, 7}) {
            // The row widget is asked for again on each pass, since the department has been shown
            // anew in between.
            QTRY_VERIFY(view()->rowWidget(person));
            view()->rowWidget(person)->settingButton()->click();
            CDepartmentSettingWidget *menu = page()->settingMenu();
            QVERIFY(menu->isVisible());
            QVERIFY(menu->button(action)->isVisible());
            menu->button(action)->click();
            QVERIFY(listShown());
            const qint64 expected = action == 6 ? person : 0;
            QCOMPARE(
                m_live.store().row(QStringLiteral("department"), department).value("managerId").toLongLong(),
                expected);
            // Shown again: another department, then this one.
            QVERIFY(showDepartment(QStringLiteral("研发中心")));
            QVERIFY(showDepartment(name));
            managerBox = view()->header()->findChild<QWidget *>(QStringLiteral("widget_fzr"));
            // The header's box is there only while someone is in charge, so it must be shown after
            // action 6 and hidden after action 7.
            QTRY_COMPARE(managerBox->isVisibleTo(view()), action == 6);
            if (action == 6) {
                auto *shown = managerBox->findChild<CElidedLabel *>();
                QVERIFY(shown);
                // The tooltip is preferred as the full name; the drawn text is used only when the
                // label has no tooltip.
                QCOMPARE(shown->toolTip().isEmpty() ? shown->text() : shown->toolTip(), personName);
            }
        }
    }
};

ORV_TEST_CLASS(TestOrganisationForms, "net,form");

#include "tst_organisationforms.moc"
