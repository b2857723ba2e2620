// The project's people filled in as a person does, against the live local
// service, from the project page's members tab: members picked and taken
// away in the member management dialog, the administrators picked in the
// same dialog's administrators mode, and a member's evaluation (two scores
// and a text). The tab, the dialog and the evaluation opened again show
// what was entered.
#include <projects/home/cprojectpagewidget.h>
#include <projects/members/ccypjwidget.h>
#include <projects/members/cmemberitem.h>
#include <projects/members/cpromemberswidget.h>
#include <projects/members/cxmcyglwidget.h>
#include <projects/members/cxmitemselectwidget.h>
#include <projects/pagetabs/cprojecttabregistry.h>

#include <core/cnavigatemanager.h>
#include <projects/liveforms.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <widgets/containers/ctabwidget.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/datawidgets/pickers/cselecttreewidget.h>
#include <widgets/inputs/climittextedit.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace liveforms;

namespace {

constexpr qint64 kProject = 4000021; // 个人学习计划: the seeded user's own, he is in charge
constexpr qint64 kMe = livetest::kSeededUserId;
constexpr qint64 kLeader = 1000003; // 王建国
constexpr qint64 kDesigner = 1000005; // 李梦瑶
constexpr qint64 kEngineer = 1000010; // 孙志强

// Takes its list by value, so the caller's order stays as it was. Two lists sorted this way
// compare equal whatever order the ids arrived in, while an id held twice still shows up as a
// difference.
QList<qint64> sorted(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A missing or empty field yields an empty list, because toList() on an invalid QVariant does, so
// a comparison fails on the ids rather than on a type. Ids stored as numbers or as texts of digits
// read the same through toLongLong().
QList<qint64> idsOf(const QVariant &list)
{
    QList<qint64> ids;
    for (const QVariant &id : list.toList())
        ids << id.toLongLong();
    return sorted(ids);
}

} // namespace

// The tests share one service and one page, and what one saves is the starting point of the next.
// Qt Test runs the slots in the order they are declared: the member rows put kLeader into the
// project, and the administrator and evaluation tests then work on his card. Moving a slot or
// running one alone changes what it starts from.
class TestMemberForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    // Held by pointer so that cleanupTestCase() can destroy the page at a chosen moment, before
    // the service stops, instead of with the test object.
    std::unique_ptr<CProjectPageWidget> m_page;

    CProMembersWidget *membersTab();
    // The member management dialog from the tab's button.
    CXmCyglWidget *openManagement(bool administrators);
    // Ticks a person in the dialog's tree, as a click on the row does, or
    // takes a picked person away with the row's remove button.
    bool pick(CXmCyglWidget *dialog, qint64 id);
    bool unpick(CXmCyglWidget *dialog, qint64 id);
    CCypjWidget *openEvaluation(qint64 member);

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs this after each data row as well as after each plain test, so popups left open
    // by a test are closed here.
    void cleanup();
    void membersPickedAndTakenAwayComeBack_data();
    void membersPickedAndTakenAwayComeBack();
    void administratorsPickedComeBack();
    void anEvaluationComesBackAsEntered_data();
    void anEvaluationComesBackAsEntered();
};

void TestMemberForms::initTestCase()
{
    // The service has to run before the page exists, since the page loads its project from it. A
    // failure here ends the whole class before a test slot runs.
    QVERIFY(m_live.start());
    m_page = std::make_unique<CProjectPageWidget>(nullptr, 1);
    m_page->resize(1300, 860);
    m_page->show();
    NavigateParam opening;
    opening.objectId = kProject;
    opening.payload[0] = 1;
    m_page->setProject(opening);
    // Waits for the opening requests to finish, so the first test doesn't click into a page that
    // is still loading.
    QVERIFY(m_live.settle());
}

void TestMemberForms::cleanupTestCase()
{
    // Popups go first, then the page, and the service last, so widgets that are still alive have a
    // service to talk to until they are destroyed.
    closePopups();
    m_page.reset();
    m_live.stop();
}

void TestMemberForms::cleanup()
{
    closePopups();
    // Requests started by the last row are finished here. Otherwise their answers could arrive in
    // the next row and change the cards or the dialog it has just opened.
    QVERIFY(m_live.settle());
}

// Brings the members tab to the front and returns it once it is usable, or null when a step fails,
// so that callers can check one pointer. It may be called repeatedly within a test: a tab button
// that is already checked isn't clicked again.
CProMembersWidget *TestMemberForms::membersTab()
{
    CPushButton *button = m_page->tabButton(CProjectTabRegistry::MembersTab);
    if (!button)
        return nullptr;
    if (!button->isChecked())
        QTest::mouseClick(button, Qt::LeftButton);
    // Looked up after the click, so a tab widget that comes into being through that click is found
    // too.
    auto *tab = m_page->findChild<CProMembersWidget *>();
    if (!tab || !m_live.settle())
        return nullptr;
    // Being idle isn't enough for the callers, which click a button or a card next. The wait of up
    // to five seconds asks for at least one card and a visible members button.
    return QTest::qWaitFor([tab] { return tab->cardCount() > 0 && tab->membersButton()->isVisible(); }, 5000)
        ? tab
        : nullptr;
}

// Both modes use the same dialog class and differ just in the button that opens it. Null means the
// tab wasn't ready, the popup was missing or of another kind, or the tree didn't fill in time.
CXmCyglWidget *TestMemberForms::openManagement(bool administrators)
{
    CProMembersWidget *tab = membersTab();
    if (!tab)
        return nullptr;
    QTest::mouseClick(administrators ? tab->managersButton() : tab->membersButton(), Qt::LeftButton);
    // qobject_cast gives null both for no popup and for a popup of another class, so one check
    // covers the two cases.
    auto *dialog = qobject_cast<CXmCyglWidget *>(CWidgetManager::instance()->currentPopup());
    if (!dialog || !m_live.settle())
        return nullptr;
    dialog->show();
    CXmItemSelectWidget *picker = dialog->picker();
    // The engineer's row serves as the sign that the people have been loaded into the tree. Both
    // modes wait for it, so he has to be offered in both.
    return QTest::qWaitFor([picker] { return !picker->sourceTree()->memberRows(kEngineer).isEmpty(); }, 5000)
        ? dialog
        : nullptr;
}

// Success is read from the picked list on the other side of the dialog, not from the tree's own
// tick, so it proves that the click reached the selection.
bool TestMemberForms::pick(CXmCyglWidget *dialog, qint64 id)
{
    CSelectTreeWidget *tree = dialog->picker()->sourceTree();
    // One person can have several rows in the tree; the first one is clicked.
    const QList<QTreeWidgetItem *> rows = tree->memberRows(id);
    if (rows.isEmpty())
        return false;
    QTreeWidgetItem *row = rows.first();
    // Its department opened with the arrow first.
    for (QTreeWidgetItem *group = row->parent(); group; group = group->parent())
        group->setExpanded(true);
    tree->scrollToItem(row);
    // Lets the scrolling and layout take effect before the row's rectangle is read. The rectangle
    // is in viewport coordinates, which is why the click goes to the viewport and not to the tree.
    QCoreApplication::processEvents();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    return dialog->picker()->pickedList()->containsId(id);
}

// Finds the person's row by id, presses its remove button and reports whether the id has left the
// list. A person who isn't picked gives false, so a table row that removes someone must start with
// that person picked.
bool TestMemberForms::unpick(CXmCyglWidget *dialog, qint64 id)
{
    CSelectListWidget *list = dialog->picker()->pickedList();
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        // rowIds() is matched to the list by position. value() gives 0 for a position it doesn't
        // have, which equals none of the ids used here.
        if (list->rowIds().value(row) != id)
            continue;
        list->scrollToItem(item);
        QCoreApplication::processEvents();
        QWidget *widget = list->rowWidget(item);
        auto *remove = widget ? widget->findChild<QPushButton *>(QStringLiteral("removeButton")) : nullptr;
        if (!remove)
            return false;
        QTest::mouseClick(remove, Qt::LeftButton);
        // Returns straight after the click: the removal changes the rows, so the item, its widget
        // and the loop's index must not be used again.
        return !list->containsId(id);
    }
    return false;
}

// Opens the evaluation from the member's own card. The person must already be a member, otherwise
// there is no card and the result is null.
CCypjWidget *TestMemberForms::openEvaluation(qint64 member)
{
    CProMembersWidget *tab = membersTab();
    CMemberItem *card = tab ? tab->card(member) : nullptr;
    if (!card)
        return nullptr;
    QTest::mouseClick(child<QPushButton>(card, "btnCypj"), Qt::LeftButton);
    auto *dialog = qobject_cast<CCypjWidget *>(CWidgetManager::instance()->currentPopup());
    if (dialog)
        dialog->show();
    // Settling gives an evaluation saved earlier time to arrive before the caller reads or types.
    // It is skipped when no dialog came up.
    return dialog && m_live.settle() ? dialog : nullptr;
}

void TestMemberForms::membersPickedAndTakenAwayComeBack_data()
{
    QTest::addColumn<QList<qint64>>("added");
    QTest::addColumn<QList<qint64>>("removed");
    QTest::addColumn<QList<qint64>>("members"); // besides the user
    QTest::newRow("two picked") << QList<qint64> {kLeader, kDesigner} << QList<qint64> {}
                                << QList<qint64> {kLeader, kDesigner};
    // Builds on the row above. That one leaves the leader and the designer; adding the engineer
    // and removing the designer gives the leader and the engineer. Without the first row the
    // designer couldn't be unpicked.
    QTest::newRow("one more picked, one taken away")
        << QList<qint64> {kEngineer} << QList<qint64> {kDesigner} << QList<qint64> {kLeader, kEngineer};
}

void TestMemberForms::membersPickedAndTakenAwayComeBack()
{
    QFETCH(QList<qint64>, added);
    QFETCH(QList<qint64>, removed);
    QFETCH(QList<qint64>, members);
    // Guarded because the dialog deletes itself after a successful save, and the pointer turning
    // null is how the test sees that it has closed.
    QPointer<CXmCyglWidget> dialog = openManagement(false);
    QVERIFY(dialog);
    for (qint64 id : added)
        QVERIFY2(pick(dialog, id), qPrintable(QString::number(id)));
    for (qint64 id : removed)
        QVERIFY2(unpick(dialog, id), qPrintable(QString::number(id)));
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_live.settle());

    // The table leaves out the user, who stays a member throughout, so his id is added before
    // sorting.
    const QList<qint64> expected = sorted(members << kMe);
    // The service's own record is checked before the tab and the dialog, which separates a wrong
    // save from a wrong display.
    QCOMPARE(idsOf(m_live.store().row(QStringLiteral("task"), kProject).value(QStringLiteral("_members"))),
        expected);
    // The tab shows one card per member, the dialog opened again has them picked.
    CProMembersWidget *tab = membersTab();
    QVERIFY(tab);
    QTRY_COMPARE(sorted(tab->memberIds()), expected);
    QCOMPARE(tab->cardCount(), expected.size());
    CXmCyglWidget *again = openManagement(false);
    QVERIFY(again);
    for (qint64 id : expected)
        QVERIFY2(again->picker()->pickedList()->containsId(id), qPrintable(QString::number(id)));
    // In the first row nothing was removed, so this loop has nothing to check there.
    for (qint64 id : removed)
        QVERIFY(!again->picker()->pickedList()->containsId(id));
}

void TestMemberForms::administratorsPickedComeBack()
{
    QPointer<CXmCyglWidget> dialog = openManagement(true);
    QVERIFY(dialog);
    QVERIFY(pick(dialog, kLeader));
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_live.settle());
    // Checks that the leader is among the administrators rather than the exact list, so others
    // already recorded there don't matter.
    QVERIFY(idsOf(m_live.store().row(QStringLiteral("task"), kProject).value(QStringLiteral("adminGroups")))
                .contains(kLeader));

    CXmCyglWidget *again = openManagement(true);
    QVERIFY(again);
    QVERIFY(again->picker()->pickedList()->containsId(kLeader));
    // The engineer is a member of the project by now but wasn't picked here, so this tells the
    // administrators' selection from the plain member list.
    QVERIFY(!again->picker()->pickedList()->containsId(kEngineer));
    // The card of an administrator says so.
    closePopups();
    CProMembersWidget *tab = membersTab();
    QVERIFY(tab && tab->card(kLeader));
    // The card is looked up again at each try, so the check still holds if a late answer rebuilds
    // the cards.
    QTRY_COMPARE(child<QLabel>(tab->card(kLeader), "labelRole")->text(), QStringLiteral("管理员"));
}

// The rows evaluate the same person one after another, so each has to replace what the last one
// saved. Two zeros following 60 and 40 show that a 0 is stored as a score and not taken for
// nothing entered. Each pair adds up to at most 100.
void TestMemberForms::anEvaluationComesBackAsEntered_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("attitude");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("Chinese, 60 and 40") << 60 << 40 << chinese() << chinese();
    QTest::newRow("an emoji, both at 0") << 0 << 0 << emoji() << emoji();
    QTest::newRow("markup stays text, 100 and 0") << 100 << 0 << markup() << markup();
    QTest::newRow("300 characters typed, 200 kept, 33 and 67") << 33 << 67 << longName(300) << longName(200);
}

void TestMemberForms::anEvaluationComesBackAsEntered()
{
    QFETCH(int, quality);
    QFETCH(int, attitude);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QPointer<CCypjWidget> dialog = openEvaluation(kLeader);
    QVERIFY(dialog);
    QVERIFY(child<QWidget>(dialog, "gzpfwidget")->isVisible());
    auto *qualityBox = child<QSpinBox>(dialog, "gzzlLineEdit");
    auto *attitudeBox = child<QSpinBox>(dialog, "gztdLineEdit");
    // The second box first to 0: a box takes at most 100 less the other.
    typeInto(attitudeBox, QStringLiteral("0"));
    // With the second box at 0 the first may take any score up to 100, and the second then gets
    // the rest. For 33 and 67, the 33 leaves room for exactly 67. If 60 and 40 were still held,
    // the first box could not go above 60.
    typeInto(qualityBox, QString::number(quality));
    typeInto(attitudeBox, QString::number(attitude));
    // Moving the focus away makes the second spin box commit the text typed into it before its
    // value is read.
    qualityBox->setFocus();
    QCOMPARE(qualityBox->value(), quality);
    QCOMPARE(attitudeBox->value(), attitude);
    // The total follows the boxes while typing, before anything is saved: 60 and 40 show as 100分.
    QCOMPARE(child<QLabel>(dialog, "zflabel")->text(), QStringLiteral("%1分").arg(quality + attitude));
    typeInto(child<CLimitTextEdit>(dialog, "pjnrLineEdit")->textEdit(), typed);
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_live.settle());

    CCypjWidget *again = openEvaluation(kLeader);
    QVERIFY(again);
    QTRY_COMPARE(child<QSpinBox>(again, "gzzlLineEdit")->value(), quality);
    QCOMPARE(child<QSpinBox>(again, "gztdLineEdit")->value(), attitude);
    QCOMPARE(child<QLabel>(again, "zflabel")->text(), QStringLiteral("%1分").arg(quality + attitude));
    // Compared with the kept text, not the typed one: 300 characters go in and the first 200 come
    // back.
    QCOMPARE(child<CLimitTextEdit>(again, "pjnrLineEdit")->toPlainText(), kept);
}

ORV_TEST_CLASS(TestMemberForms, "net,form");
#include "tst_memberforms.moc"
