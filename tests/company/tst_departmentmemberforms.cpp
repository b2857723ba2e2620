// Members added to a department as a person adds them, through the live
// local service: the workbench's "组织架构" page, the department's
// "添加部门成员" (or the page's "添加公司成员" with the department picked),
// people picked in the invitation dialog's tree and "添加"; the department
// shown again lists exactly its members and those added, every other
// department is unchanged, and a member of the company cannot be picked
// again (the old department keeps them).
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <company/organization/cdepartmentiteamwidget.h>
#include <company/organization/cdepartmentsettingwidget.h>
#include <company/organization/cdepartmentwidget.h>
#include <company/organization/cdptselectwidget.h>
#include <company/organization/ctditemselectwidget.h>
#include <company/organization/cteamaddmemberwidget.h>
#include <company/organization/cteamzzjgpage.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamworkitem.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/teams/cbmitemwidget.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace formsteps;

namespace {

constexpr qint64 kCompany = livetest::kSeededCompanyId;
constexpr int kOrganisationType = 4;
constexpr int kAddMembers = 2; // the department menu's "添加部门成员"
// The store's table of departments. Rows of other companies can share it, so a reader filters on
// taskId.
const QString kDepartments = QStringLiteral("department");
// A department of the class's own, with no members yet.
constexpr qint64 kNamedDepartment = 2000901;
// The markup is part of the name: the dialog's box and the header's tooltip are both expected to
// give it back character for character, tags included.
const QString kNamedTitle = QStringLiteral("🚀增长小组<b>x</b>");
constexpr qint64 kShortLivedDepartment = 2000902;
const QString kShortLivedTitle = QStringLiteral("临时项目组🧪");
const QString kDefaultDepartment = QStringLiteral("未分配成员");

// Keeps the order of the stored list, which the append check relies on. A missing or invalid value
// gives an empty list, and an entry that is no number becomes 0.
QList<qint64> idsOf(const QVariant &list)
{
    QList<qint64> ids;
    for (const QVariant &id : list.toList())
        ids << id.toLongLong();
    return ids;
}

// With no tip up this gives an empty string, so a comparison with the expected words fails
// normally instead of reaching through a null pointer.
QString tipText()
{
    return CTools::currentTip() ? CTools::currentTip()->text() : QString();
}

} // namespace

// The tests share one service and one bench and run in declaration order, so each sees what the
// earlier ones stored. Expectations are therefore built from a snapshot taken at the start of a
// test, not from fixed totals. Anyone added becomes a company member for the rest of the run, so
// an id can be picked successfully only once across all rows and tests.
class TestDepartmentMemberForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // Declared after the service, so even without the explicit reset the widgets are destroyed
    // before it.
    std::unique_ptr<CTeamWorkTablePage> m_bench;

    // Looked up afresh on each call, in whatever page the stack shows. It is null until the
    // organisation work type is selected; the helpers below use it unchecked, so initTestCase
    // verifies it first.
    CTeamZZJGPage *page() const
    {
        QWidget *current = m_bench->pageStack()->currentWidget();
        return current ? current->findChild<CTeamZZJGPage *>() : nullptr;
    }
    CDepartmentWidget *view() const { return page()->departmentView(); }
    QString organisationRow() const { return m_bench->workTypeList()->workItem(kOrganisationType)->text(); }

    // Matches by the id the row's widget carries, not by its text. Null means the list has no such
    // row, which is also how a deletion is recognised.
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
    bool showDepartment(qint64 id)
    {
        CBmItemWidget *row = departmentRow(id);
        if (!row)
            return false;
        QTest::mousePress(row->findChild<QWidget *>(QStringLiteral("widget")), Qt::LeftButton);
        // If the view already shows this department, the condition holds at once and proves
        // nothing about a reload. A test that wants fresh data must show another department first.
        return QTest::qWaitFor([this, id] { return view()->departmentId() == id; }, 5000) && m_live.settle();
    }
    // The people the view lists, in id order (the view orders them its own way).
    QList<qint64> listed() const
    {
        QList<qint64> ids;
        for (int row = 0; row < view()->memberList()->count(); ++row)
            ids << view()->memberList()->item(row)->data(CDepartmentWidget::kIdRole).toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Takes its list by value, so the caller's own order is left alone.
    static QList<qint64> sorted(QList<qint64> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Settles on both sides of the refresh timer: the first pass lets answers come in that may
    // start the timer, the second covers what the timer's own refresh asks for. Dropping either
    // could let a test read the old list.
    bool listShown()
    {
        return m_live.settle()
            && QTest::qWaitFor([this] { return !page()->refreshTimer()->isActive(); }, 5000)
            && m_live.settle();
    }
    // Reads the service's store rather than the widgets: department id to member ids in stored
    // order. As a QMap it is ordered by id, so two snapshots can be compared whole or by their
    // keys.
    QMap<qint64, QList<qint64>> storedMembers()
    {
        QMap<qint64, QList<qint64>> members;
        for (const QVariantMap &row : m_live.store().rows(kDepartments)) {
            if (row.value(QStringLiteral("taskId")).toLongLong() == kCompany)
                members.insert(row.value(QStringLiteral("id")).toLongLong(), idsOf(row.value("_members")));
        }
        return members;
    }
    // The invitation dialog, as the department's menu or the page's button
    // opens it, once its tree lists the people it offers.
    CTeamAddMemberWidget *openDialog(qint64 department, bool fromMenu)
    {
        // The department matters only on this path. Through the page's button it is ignored here,
        // and the caller has to choose it in the dialog's box.
        if (fromMenu) {
            if (!showDepartment(department))
                return nullptr;
            view()->header()->operationButton()->click();
            CDepartmentSettingWidget *menu = page()->settingMenu();
            if (!menu || !menu->isVisible() || !menu->button(kAddMembers)->isVisible())
                return nullptr;
            menu->button(kAddMembers)->click();
        } else {
            QTest::mouseClick(page()->findChild<QPushButton *>(QStringLiteral("btnAdd")), Qt::LeftButton);
        }
        auto *dialog = waitForPopup<CTeamAddMemberWidget>();
        if (!dialog || !m_live.settle())
            return nullptr;
        CSelectTreeWidget *tree = dialog->picker()->treeWidget();
        // An empty tree would make every later pick fail, so a dialog whose tree stays empty for
        // five seconds counts as not opened.
        return QTest::qWaitFor([tree] { return tree->topLevelItemCount() > 0; }, 5000) ? dialog : nullptr;
    }
    // A click on the person's first row in the tree, its groups opened.
    bool pick(CTeamAddMemberWidget *dialog, qint64 id)
    {
        CSelectTreeWidget *tree = dialog->picker()->treeWidget();
        // One person can have several rows, one under each group that lists them; the first is
        // enough for a click.
        const QList<QTreeWidgetItem *> rows = tree->memberRows(id);
        if (rows.isEmpty())
            return false;
        QTreeWidgetItem *row = rows.first();
        // Every ancestor up to the top is opened, since a row under a collapsed group has no place
        // on screen to scroll to or click.
        for (QTreeWidgetItem *group = row->parent(); group; group = group->parent())
            group->setExpanded(true);
        tree->scrollToItem(row, QAbstractItemView::PositionAtCenter);
        // The rows' widgets are made as they come into view.
        if (!QTest::qWaitFor([tree, row] {
                return tree->rowWidget(row) && tree->rowWidget(row)->isVisible()
                    && tree->viewport()->rect().contains(tree->visualItemRect(row));
            }))
            return false;
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the tree. True means only that the click was delivered; whether the person was accepted
        // is for the caller to check.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        // Both departments are stored before the bench exists, so the first list it loads already
        // has them.
        QVERIFY(m_live.store().putRow(kDepartments,
            QVariantMap {{"id", kNamedDepartment}, {"name", kNamedTitle}, {"taskId", kCompany},
                {"defaultType", 0}, {"creatorId", livetest::kSeededUserId}, {"createDate", "1763337600000"},
                {"updateDate", "1763337600000"}, {"counter", 0}, {"managerId", 0}, {"managerName", ""},
                {"isSetSeeAuthority", 0}, {"_sort", 8}, {"_members", QVariantList()}}));
        // A copy of the row just stored, so it shares the company and the empty member list; only
        // id, name and sort place differ.
        QVariantMap shortLived = m_live.store().row(kDepartments, kNamedDepartment);
        shortLived.insert(QStringLiteral("id"), kShortLivedDepartment);
        shortLived.insert(QStringLiteral("name"), kShortLivedTitle);
        shortLived.insert(QStringLiteral("_sort"), 9);
        QVERIFY(m_live.store().putRow(kDepartments, shortLived));
        m_bench = std::make_unique<CTeamWorkTablePage>();
        m_bench->resize(1200, 760);
        m_bench->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_bench.get()));
        // The spy is in place before the team is set, so an early answer is not missed.
        QSignalSpy detail(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail);
        CTeamPageWidget::setCurrentTeam(kCompany);
        m_bench->setTeam(kCompany);
        QVERIFY(detail.wait(10000));
        m_bench->selectWorkType(kOrganisationType, 0);
        QVERIFY(page());
        QVERIFY(listShown());
        // The two departments added above are empty and leave the total at 40.
        QTRY_COMPARE(organisationRow(), QStringLiteral("组织架构(40人)"));
        QTRY_VERIFY(departmentRow(kNamedDepartment));
        QTRY_VERIFY(departmentRow(kShortLivedDepartment));
    }
    // Qt Test calls this after each data row, failed ones too, so a dialog or menu left open by a
    // failed check does not stand in the way of the next row.
    void cleanup() { closePopups(); }
    void cleanupTestCase() { m_bench.reset(); }

    // People of the user's other companies, added to one department.
    void addedPeopleComeBackInTheirDepartmentAlone_data()
    {
        // The picked ids must not repeat between rows, nor appear in the deletion test below,
        // because each row makes its people company members.
        QTest::addColumn<qint64>("department");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<QList<qint64>>("picked");
        QTest::newRow("one, from the department's menu")
            << qint64(2000002) << QStringLiteral("研发中心") << true << QList<qint64> {1000041};
        QTest::newRow("several, to a department named with an emoji and markup")
            << kNamedDepartment << kNamedTitle << true << QList<qint64> {1000042, 1000301, 1000302};
        QTest::newRow("two, from the page's button, the department picked in the list")
            << qint64(2000004) << QStringLiteral("市场部") << false << QList<qint64> {1000303, 1000304};
    }
    void addedPeopleComeBackInTheirDepartmentAlone()
    {
        QFETCH(qint64, department);
        QFETCH(QString, name);
        QFETCH(bool, fromMenu);
        QFETCH(QList<qint64>, picked);
        const QMap<qint64, QList<qint64>> before = storedMembers();
        const QList<qint64> companyBefore
            = idsOf(m_live.store().row(QStringLiteral("task"), kCompany).value(QStringLiteral("_members")));
        // Guards the data: someone already in the company would be refused by the tree, and the
        // failure would then show up far from its cause.
        for (qint64 id : picked)
            QVERIFY(!companyBefore.contains(id));

        CTeamAddMemberWidget *dialog = openDialog(department, fromMenu);
        QVERIFY(dialog);
        QComboBox *box = dialog->departmentBox();
        // Opened from a department's menu the dialog is bound to that department and its box is
        // locked; opened from the page's button the box is free and is set by the id it holds as
        // data.
        if (fromMenu) {
            QVERIFY(!box->isEnabled());
        } else {
            QVERIFY(box->isEnabled());
            const int index = box->findData(department);
            QVERIFY(index >= 0);
            box->setCurrentIndex(index);
        }
        QCOMPARE(box->currentText(), name);
        for (qint64 id : picked)
            QVERIFY2(pick(dialog, id), qPrintable(QString::number(id)));
        QCOMPARE(dialog->picker()->listWidget()->count(), picked.size());
        QCOMPARE(dialog->picker()->countText(), QStringLiteral("添加：%1 个").arg(picked.size()));
        QSignalSpy answered(CDepartmentManager::instance(), &CDepartmentManager::signal_response_xgbmcy);
        dialog->addButton()->click();
        QVERIFY(waitClosed(dialog));
        QVERIFY(listShown());
        // However many people were picked, one press gives one answer, not one for each person.
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.first().value(2).toInt(), 200);

        // The service: the department gained exactly them, after those it
        // had (in the picker's order, which is its id set's), the others are
        // as they were, the company has them as members.
        const QMap<qint64, QList<qint64>> after = storedMembers();
        // Only the target's entry changes. For the emoji department an empty list becomes 1000042,
        // 1000301, 1000302.
        QMap<qint64, QList<qint64>> expected = before;
        expected[department] += picked;
        QCOMPARE(after.keys(), expected.keys());
        for (qint64 id : expected.keys()) {
            if (id != department)
                QCOMPARE(after.value(id), expected.value(id));
        }
        const QList<qint64> grown = after.value(department);
        // Split at the old size: the front part must equal the old members in their old order,
        // while the rest is compared sorted because its order is not fixed. With no earlier
        // members the front is empty and the whole list is the new part.
        QCOMPARE(grown.mid(0, before.value(department).size()), before.value(department));
        QCOMPARE(sorted(grown.mid(before.value(department).size())), sorted(picked));
        const QList<qint64> company
            = idsOf(m_live.store().row(QStringLiteral("task"), kCompany).value(QStringLiteral("_members")));
        for (qint64 id : picked)
            QVERIFY(company.contains(id));
        // Counted from the snapshot, so it holds whichever rows ran before. Starting from 40
        // people, the three rows lead to 41, 44 and 46.
        QTRY_COMPARE(
            organisationRow(), QStringLiteral("组织架构(%1人)").arg(companyBefore.size() + picked.size()));

        // Shown again from the list the service answers: another department,
        // then this one, and every other department too.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            if (it.key() == department)
                continue;
            QVERIFY(showDepartment(it.key()));
            QCOMPARE(listed(), sorted(it.value()));
        }
        // Comes last on purpose: the loop has moved the view elsewhere, so this press really
        // changes the department shown.
        QVERIFY(showDepartment(department));
        QCOMPARE(listed(), sorted(expected.value(department)));
        // For the emoji department the tooltip ends in "(3)". The second arg would fill a place
        // marker inside the name, so names used here must hold none.
        QCOMPARE(view()->header()->nameLabel()->toolTip(),
            QStringLiteral("%1(%2)").arg(name).arg(expected.value(department).size()));
    }

    // A member of the company, whatever their department, is refused by the
    // tree with its tip and stays checked; with no one picked "添加" sends
    // nothing and the dialog stays; their department keeps them.
    void aMemberOfAnotherDepartmentStaysWhereTheyAre_data()
    {
        QTest::addColumn<qint64>("department");
        QTest::addColumn<qint64>("member");
        QTest::newRow("研发中心's head, to 市场部") << qint64(2000004) << qint64(1000003);
        QTest::newRow("a member of 销售部, to the emoji department") << kNamedDepartment << qint64(1000020);
    }
    void aMemberOfAnotherDepartmentStaysWhereTheyAre()
    {
        QFETCH(qint64, department);
        QFETCH(qint64, member);
        const QMap<qint64, QList<qint64>> before = storedMembers();
        // The home department is found from the store rather than written in the data. It stays 0
        // when no department has the member, and the check below then stops the test.
        qint64 home = 0;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.value().contains(member))
                home = it.key();
        }
        QVERIFY(home != 0 && home != department);

        CTeamAddMemberWidget *dialog = openDialog(department, true);
        QVERIFY(dialog);
        QVERIFY(pick(dialog, member));
        // Read straight after the click, before the press on "添加" brings up a different tip.
        QCOMPARE(tipText(), QStringLiteral("该成员已加入公司中，无需重复选择！"));
        QCOMPARE(dialog->picker()->listWidget()->count(), 0);
        CSelectTreeWidget *tree = dialog->picker()->treeWidget();
        for (QTreeWidgetItem *row : tree->memberRows(member)) {
            auto *shown = qobject_cast<CSelectListItemWidget *>(tree->rowWidget(row));
            // A row not yet scrolled into view may have no widget, which is accepted; each one
            // that does exist must show the person as checked.
            QVERIFY(!shown || shown->isChecked());
        }
        dialog->addButton()->click();
        QCOMPARE(tipText(), QStringLiteral("请选择要添加的好友"));
        QVERIFY(dialog->isVisible());
        QVERIFY(m_live.settle());
        // Compared only after settling, so a request wrongly sent by the press would have had time
        // to alter the store.
        QCOMPARE(storedMembers(), before);
        closePopups();

        QVERIFY(showDepartment(home));
        QVERIFY(listed().contains(member));
        QVERIFY(showDepartment(department));
        QVERIFY(!listed().contains(member));
    }

    // People added to a department stay in the company when the department
    // is then deleted with "仅删除部门": the organisation lists them in its
    // default department.
    void peopleAddedStayWhenTheirDepartmentAloneIsDeleted()
    {
        // Listed in ascending order, because the stored members are sorted and then compared with
        // this list as it stands. The department starts empty, so the two must match exactly.
        const QList<qint64> picked {1000305, 1000306};
        CTeamAddMemberWidget *dialog = openDialog(kShortLivedDepartment, true);
        QVERIFY(dialog);
        for (qint64 id : picked)
            QVERIFY(pick(dialog, id));
        dialog->addButton()->click();
        QVERIFY(waitClosed(dialog));
        QVERIFY(listShown());
        QCOMPARE(sorted(storedMembers().value(kShortLivedDepartment)), picked);
        // Kept for the check after the deletion: removing the department alone must leave the
        // number of people as it was.
        const QString people = organisationRow();

        QVERIFY(showDepartment(kShortLivedDepartment));
        view()->header()->operationButton()->click();
        CDepartmentSettingWidget *menu = page()->settingMenu();
        QVERIFY(menu && menu->isVisible() && menu->button(1)->isVisible());
        menu->button(1)->click();
        auto *warn = waitForPopup<CWarnWidget>();
        QVERIFY(warn);
        QPushButton *alone = warn->findChild<QPushButton *>(QStringLiteral("btnMiddle"));
        // The button is found by an object name that says nothing of its effect, so its text is
        // checked before the press.
        QCOMPARE(alone->text(), QStringLiteral("仅删除部门"));
        alone->click();
        QVERIFY(waitClosed(warn));
        QVERIFY(listShown());

        QTRY_VERIFY(!departmentRow(kShortLivedDepartment));
        QVERIFY(!m_live.store().hasRow(kDepartments, kShortLivedDepartment));
        QTRY_COMPARE(organisationRow(), people);
        const QList<qint64> company
            = idsOf(m_live.store().row(QStringLiteral("task"), kCompany).value(QStringLiteral("_members")));
        // The default department is recognised by its name among this company's departments; 0
        // remains if none has it.
        qint64 fallback = 0;
        for (qint64 id : storedMembers().keys()) {
            if (m_live.store().row(kDepartments, id).value(QStringLiteral("name")).toString()
                == kDefaultDepartment)
                fallback = id;
        }
        QVERIFY(fallback != 0);
        QVERIFY(showDepartment(fallback));
        // Two separate facts for each person: the store still has them in the company, and the
        // view lists them under the default department.
        for (qint64 id : picked) {
            QVERIFY(company.contains(id));
            QVERIFY(listed().contains(id));
        }
    }
};

ORV_TEST_CLASS(TestDepartmentMemberForms, "net,form");

#include "tst_departmentmemberforms.moc"
