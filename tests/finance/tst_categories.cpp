// Expense categories with the real CExpenseManager on the loopback service:
// the management dialog (lists filled from the list answer, kept in place,
// adding with its checks and the tip after the service's answer, renaming in
// place with the old name back when refused, deleting after confirmation),
// the row and button pictures by alias, and the editor's picker with its
// popup (shown buttons, picks, the popup hiding when the user turns away).
#include "financeworld.h"

#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/categoryicons.h>
#include <finance/bookkeeping/cfylxlistitem.h>
#include <finance/bookkeeping/cfytypeitem.h>
#include <finance/bookkeeping/cfytypewidget.h>
#include <finance/bookkeeping/cglflwidget.h>
#include <finance/bookkeeping/cxzflwidget.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/ccapturermanager.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

using namespace financetest;

namespace {

// The names live in the row widgets set on the items, not in the items' own text. Each item must
// carry a CFylxListItem, since the cast is used without a null check.
QStringList rowNames(QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << qobject_cast<CFylxListItem *>(list->itemWidget(list->item(i)))->name();
    return names;
}

// The index is the row's place in the list, not a category id. The pointer belongs to the list and
// is good only as long as that row exists.
CFylxListItem *rowOf(QListWidget *list, int index)
{
    return qobject_cast<CFylxListItem *>(list->itemWidget(list->item(index)));
}

} // namespace

// Each test starts from a new world set up in init, while CExpenseManager and CWebService are
// single instances that outlive the tests. Checks on requests therefore go to the service's log,
// and checks on answers to spies made inside the test.
class TestCategories : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogListsWaitForTheListAnswer();
    void adding_data();
    void adding();
    void addingWaitsForTheServiceBeforeItsTip();
    void aRefusedNameComesBackUnlessANewOneWasTyped_data();
    void aRefusedNameComesBackUnlessANewOneWasTyped();
    void renaming_data();
    void renaming();
    void refusedRenameBringsTheOldNameBack();
    void deletingAsksFirst();
    void rowIcons_data();
    void rowIcons();
    void buttonImages_data();
    void buttonImages();
    void pickerShownButtons_data();
    void pickerShownButtons();
    void pickerClicksAndListAnswers();
    void popupHidesWhenTheUserTurnsAway_data();
    void popupHidesWhenTheUserTurnsAway();
    void screenshots();

private:
    bool loadCategories();
    bool openDialog(CGlflWidget &dialog);

    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
};

void TestCategories::init()
{
    // Assigned anew so that categories changed, or paths refused, by the test before do not carry
    // over. Codes decide where a category appears: T00003 is expenditure and fills list 1 of the
    // dialog, T00004 is income and fills list 2.
    m_world = FinanceWorld();
    m_world.addProject(kProject, kCompany, {});
    m_world.addCategory(11, QStringLiteral("交通"), QStringLiteral("T00003"), QStringLiteral("TE"));
    m_world.addCategory(12, QStringLiteral("住宿"), QStringLiteral("T00003"), QStringLiteral("HE"));
    m_world.addCategory(13, QStringLiteral("Meals"), QStringLiteral("T00003"), QStringLiteral("FAB"));
    m_world.addCategory(21, QStringLiteral("回款"), QStringLiteral("T00004"), QStringLiteral("AC"));
    QVERIFY(m_world.start(m_service));
}

void TestCategories::cleanup()
{
    // The loop ends because deleting a popup makes the manager name another one, or none. It
    // clears what a test leaves open, also after a failed check.
    while (QWidget *popup = CWidgetManager::instance()->currentPopup())
        delete popup;
}

// Asks through the shared manager and waits for its signal. Dialogs and pickers that are open at
// the time hear the same answer, which the tests use to refresh them without touching them.
bool TestCategories::loadCategories()
{
    QSignalSpy list(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
    CExpenseManager::instance()->requestListConsumptionType(kProject, 0);
    return list.wait(5000);
}

// The caller owns the dialog. Setting the project is what sends the list request, so the spy is
// made before it; on true, the lists have had their answer.
bool TestCategories::openDialog(CGlflWidget &dialog)
{
    QSignalSpy list(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
    dialog.show();
    dialog.setTaskId(kProject);
    return list.wait(5000);
}

void TestCategories::dialogListsWaitForTheListAnswer()
{
    // The manager has already received the categories once before the dialog exists, so the empty
    // list checked below shows that the dialog waits for its own answer and does not fill itself
    // from what was loaded earlier.
    QVERIFY(loadCategories());
    CGlflWidget dialog;
    dialog.show();
    QSignalSpy list(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
    dialog.setTaskId(kProject);
    QCOMPARE(dialog.list(1)->count(), 0);
    QVERIFY(list.wait(5000));
    QCOMPARE(rowNames(dialog.list(1)), (QStringList {"交通", "住宿", "Meals"}));
    QCOMPARE(rowNames(dialog.list(2)), (QStringList {"回款"}));
    // Remembered to prove below that a new answer keeps the row widget of 住宿 and does not build
    // another with the same name.
    CFylxListItem *kept = rowOf(dialog.list(1), 1);

    // Two categories gone on the service: the others keep rows and order.
    m_world.state().categories.remove(11);
    // 交通 and Meals go, 办公 comes. The expected result has the surviving row first and the new one
    // after it, although the new category has the smaller id 5.
    m_world.state().categories.remove(13);
    m_world.addCategory(5, QStringLiteral("办公"));
    QVERIFY(loadCategories());
    QCOMPARE(rowNames(dialog.list(1)), (QStringList {"住宿", "办公"}));
    QCOMPARE(rowOf(dialog.list(1), 0), kept);
}

void TestCategories::adding_data()
{
    // Page 0 adds to expenditure and page 1 to income, which the expected code column follows.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // empty: nothing sent
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("boxAfter");
    QTest::newRow("trimmed") << 0 << "  办公  "
                             << "办公"
                             << "T00003"
                             << "添加费用类型成功"
                             << "";
    QTest::newRow("income page") << 1 << "利息"
                                 << "利息"
                                 << "T00004"
                                 << "添加费用类型成功"
                                 << "";
    // The spaces are trimmed before the name is compared, so " 交通 " counts as the existing 交通: a
    // tip, an emptied box and no request.
    QTest::newRow("duplicate") << 0 << " 交通 "
                               << ""
                               << ""
                               << "分类名称重复"
                               << "";
    // The comparison respects case: Meals exists, yet meals is sent and added.
    QTest::newRow("other case") << 0 << "meals"
                                << "meals"
                                << "T00003"
                                << "添加费用类型成功"
                                << "";
    // Names need to be unique only within their kind. 交通 exists as expenditure and may still be
    // added as income.
    QTest::newRow("other kind's name") << 1 << "交通"
                                       << "交通"
                                       << "T00004"
                                       << "添加费用类型成功"
                                       << "";
    // Nothing is left after trimming, so nothing is sent, no tip appears, and the box keeps its
    // three spaces, unlike in the duplicate case.
    QTest::newRow("spaces only") << 0 << "   "
                                 << ""
                                 << ""
                                 << ""
                                 << "   ";
}

void TestCategories::adding()
{
    QFETCH(int, page);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QFETCH(QString, code);
    QFETCH(QString, tip);
    QFETCH(QString, boxAfter);
    CGlflWidget dialog;
    QVERIFY(openDialog(dialog));
    dialog.pageButton(page)->click();
    QCOMPARE(dialog.currentPage(), page);
    QSignalSpy added(CWebService::instance(), &CWebService::signal_response_addtdfylx);
    dialog.nameBox()->setText(typed);
    dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    // Checked straight after the click, before any answer can be handled: the box is emptied when
    // the name is sent off, not when it is accepted.
    QCOMPARE(dialog.nameBox()->text(), boxAfter);
    if (sent.isEmpty()) {
        // Without settling first, a request sent by mistake could still be on its way, and the
        // count of 0 would prove nothing.
        QVERIFY(servicetest::settleReplies(m_service));
        QCOMPARE(m_service.server.requestsTo(kAddCategoryPath).size(), 0);
        QCOMPARE(currentTip(), tip);
        return;
    }
    QVERIFY(added.wait(5000));
    const auto request = m_service.server.requestsTo(kAddCategoryPath).first();
    QCOMPARE(servicetest::headerText(request, "name"), sent);
    // The code tells the service which kind the new category belongs to; it has to follow the page
    // chosen in the dialog.
    QCOMPARE(servicetest::headerText(request, "strType"), code);
    // The tip and the refreshed list may come after the response signal, hence the retrying
    // checks. Page 0 corresponds to list 1 and page 1 to list 2.
    QTRY_COMPARE(currentTip(), tip);
    QTRY_VERIFY(rowNames(dialog.list(page + 1)).contains(sent));
}

void TestCategories::addingWaitsForTheServiceBeforeItsTip()
{
    CGlflWidget dialog;
    QVERIFY(openDialog(dialog));
    // From here on the service refuses this path, while the list request already answered in
    // openDialog is unaffected.
    m_world.state().refused.insert(kAddCategoryPath);
    QSignalSpy added(CWebService::instance(), &CWebService::signal_response_addtdfylx);
    dialog.nameBox()->setText(QStringLiteral("办公"));
    dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    // No event has been processed since the click, so a success tip at this point would have been
    // shown without knowing the answer.
    QVERIFY(currentTip() != QStringLiteral("添加费用类型成功"));
    QVERIFY(added.wait(5000));
    QCOMPARE(currentTip(), QStringLiteral("服务拒绝"));
    QCOMPARE(rowNames(dialog.list(1)), (QStringList {"交通", "住宿", "Meals"}));
}

void TestCategories::aRefusedNameComesBackUnlessANewOneWasTyped_data()
{
    QTest::addColumn<QString>("typedMeanwhile"); // empty: nothing
    QTest::addColumn<QString>("boxAfter");
    // What comes back is the text as it was typed, with its spaces, and not the trimmed name that
    // was sent.
    QTest::newRow("nothing typed meanwhile") << ""
                                             << "  办公 ";
    QTest::newRow("a new name typed meanwhile") << "利息"
                                                << "利息";
}

void TestCategories::aRefusedNameComesBackUnlessANewOneWasTyped()
{
    QFETCH(QString, typedMeanwhile);
    QFETCH(QString, boxAfter);
    CGlflWidget dialog;
    QVERIFY(openDialog(dialog));
    // Lets requests still under way finish, so that listsBefore is a stable base for the count at
    // the end.
    QVERIFY(servicetest::settleReplies(m_service));
    const int listsBefore = m_service.server.requestsTo(kCategoriesPath).size();
    m_world.state().refused.insert(kAddCategoryPath);
    QSignalSpy added(CExpenseManager::instance(), &CExpenseManager::signal_categoryAdded);
    dialog.nameBox()->setText(QStringLiteral("  办公 "));
    dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    QCOMPARE(dialog.nameBox()->text(), QString());
    // Stands in for the user typing between the click and the answer. In the first data row this
    // sets an empty text, which leaves the box as the click left it.
    dialog.nameBox()->setText(typedMeanwhile);
    QVERIFY(added.wait(5000));
    QCOMPARE(dialog.nameBox()->text(), boxAfter);
    // Asked again: the service may have made it before its reply was lost.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kCategoriesPath).size(), listsBefore + 1);
}

void TestCategories::renaming_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("tip");
    // Row 0 of the list is 交通, and each case types over it. A name equal to the old one or empty
    // after trimming ends the editing quietly; one used by another category of the same kind gives
    // a tip. In those three cases nothing is sent and 交通 stays.
    QTest::newRow("new name") << " 差旅 " << true << "差旅"
                              << "";
    QTest::newRow("same name") << "交通" << false << "交通"
                               << "";
    QTest::newRow("emptied") << "  " << false << "交通"
                             << "";
    QTest::newRow("same kind's name") << "住宿" << false << "交通"
                                      << "分类名称重复";
    // As with adding, only names of the same kind clash, so 回款 of the income list is accepted
    // here.
    QTest::newRow("other kind's name") << "回款" << true << "回款"
                                       << "";
}

void TestCategories::renaming()
{
    QFETCH(QString, typed);
    QFETCH(bool, sent);
    QFETCH(QString, shown);
    QFETCH(QString, tip);
    CGlflWidget dialog;
    QVERIFY(openDialog(dialog));
    CFylxListItem *row = rowOf(dialog.list(1), 0);
    row->onBtnEditClicked();
    CLineEdit *box = row->nameEditor();
    QVERIFY(!box->isHidden());
    QVERIFY(box->width() >= 150);
    QCOMPARE(box->maxLength(), 10);
    box->setText(typed);
    // A line edit emits this signal on Return and may emit it again when the focus leaves as the
    // box hides. The second one must not send another request, which the count of at most one
    // below confirms.
    emit box->editingFinished();
    emit box->editingFinished(); // Return, then the focus leaving
    QVERIFY(box->isHidden());
    // Read before any answer is handled, so an accepted name shows in the row at once.
    QCOMPARE(row->name(), shown);
    QCOMPARE(currentTip(), tip);
    QVERIFY(servicetest::settleReplies(m_service));
    const auto requests = m_service.server.requestsTo(kRenameCategoryPath);
    QCOMPARE(requests.size(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(servicetest::headerText(requests.first(), "name"), shown);
}

void TestCategories::refusedRenameBringsTheOldNameBack()
{
    CGlflWidget dialog;
    QVERIFY(openDialog(dialog));
    m_world.state().refused.insert(kRenameCategoryPath);
    CFylxListItem *row = rowOf(dialog.list(1), 0);
    row->onBtnEditClicked();
    row->nameEditor()->setText(QStringLiteral("差旅"));
    QSignalSpy renamed(CWebService::instance(), &CWebService::signal_response_edittdfylx);
    emit row->nameEditor()->editingFinished();
    // The row shows the new name while the answer is awaited; the refusal below then has to
    // restore 交通, both in name() and in the label the user sees.
    QCOMPARE(row->name(), QStringLiteral("差旅"));
    QVERIFY(renamed.wait(5000));
    QCOMPARE(row->name(), QStringLiteral("交通"));
    QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelName"))->text(), QStringLiteral("交通"));
    QCOMPARE(currentTip(), QStringLiteral("服务拒绝"));

    // Two rows renamed before either answer: each refusal brings back only its own row's name.
    CFylxListItem *second = rowOf(dialog.list(1), 1);
    // Both renames are sent before the event loop runs again, so two refusals are open at the same
    // time. A single remembered old name would give one row the other's name; the final check
    // expects 交通 and 住宿 each back in place.
    for (auto [item, typed] :
        {std::pair {row, QStringLiteral("差旅")}, std::pair {second, QStringLiteral("酒店")}}) {
        item->onBtnEditClicked();
        item->nameEditor()->setText(typed);
        emit item->nameEditor()->editingFinished();
    }
    QCOMPARE(rowNames(dialog.list(1)), (QStringList {"差旅", "酒店", "Meals"}));
    // Made after the requests but before any answer can be handled, so it still counts both.
    QSignalSpy answered(CExpenseManager::instance(), &CExpenseManager::signal_categoryRenamed);
    QTRY_COMPARE(answered.count(), 2);
    QCOMPARE(rowNames(dialog.list(1)), (QStringList {"交通", "住宿", "Meals"}));
}

void TestCategories::deletingAsksFirst()
{
    CGlflWidget dialog;
    QVERIFY(openDialog(dialog));
    CFylxListItem *row = rowOf(dialog.list(1), 0);
    row->onBtnDeleteClicked();
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(warn);
    // Time for a request to arrive if one had been sent; the count of 0 shows that the question
    // alone deletes nothing.
    QVERIFY(servicetest::settleReplies(m_service));
    QCOMPARE(m_service.server.requestsTo(kDeleteCategoryPath).size(), 0);
    QSignalSpy deleted(CExpenseManager::instance(), &CExpenseManager::signal_deletetdfylx);
    // The dialog's confirming signal is emitted directly in place of a click on its button.
    emit warn->signal_okclicked();
    QVERIFY(deleted.wait(5000));
    // 交通, the row asked about, has id 11 in the world set up by init.
    QCOMPARE(servicetest::headerText(m_service.server.requestsTo(kDeleteCategoryPath).first(), "id"),
        QStringLiteral("11"));
    QTRY_COMPARE(rowNames(dialog.list(1)), (QStringList {"住宿", "Meals"}));
}

void TestCategories::rowIcons_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("image");
    // An empty alias and an unknown one share the same fallback picture, so a category the user
    // made without an alias still has an icon.
    QTest::newRow("none") << ""
                          << "style/blue/jizhang/new.png";
    QTest::newRow("unknown") << "XX"
                             << "style/blue/jizhang/new.png";
    QTest::newRow("TE") << "TE"
                        << "style/blue/jizhang/car.png";
    QTest::newRow("HE") << "HE"
                        << "style/blue/jizhang/build.png";
    QTest::newRow("EF") << "EF"
                        << "style/blue/jizhang/happy.png";
    QTest::newRow("FAB") << "FAB"
                         << "style/blue/jizhang/drink.png";
    QTest::newRow("AC") << "AC"
                        << "style/blue/jizhang/money.png";
}

void TestCategories::rowIcons()
{
    QFETCH(QString, alias);
    QFETCH(QString, image);
    CFylxListItem row;
    ConsumptionTypeBean category;
    category.alias = alias;
    row.setConsumptionType(category);
    QCOMPARE(row.iconStyle(), QStringLiteral("image: url(:%1);").arg(image));
    // A style sheet with a wrong path merely draws nothing, so the picture is also looked up in
    // the application's resources, where paths begin with a colon.
    QVERIFY(QFile::exists(QLatin1Char(':') + image));
}

void TestCategories::buttonImages_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("checked");
    QTest::newRow("unknown") << "ZZ"
                             << "classify_n.png"
                             << "classify_a.png";
    QTest::newRow("TE") << "TE"
                        << "traffic_n.png"
                        << "traffic_a.png";
    QTest::newRow("HE") << "HE"
                        << "Accommodation_n.png"
                        << "Accommodation_a.png";
    QTest::newRow("EF") << "EF"
                        << "entertainment_n.png"
                        << "entertainment_a.png";
    // File names are compared exactly; this one has a hyphen where the others have an underscore.
    QTest::newRow("FAB") << "FAB"
                         << "catering-n.png"
                         << "catering_a.png";
    QTest::newRow("AC") << "AC"
                        << "Receivables_n.png"
                        << "Receivables_a.png";
}

void TestCategories::buttonImages()
{
    QFETCH(QString, alias);
    QFETCH(QString, plain);
    QFETCH(QString, checked);
    CFyTypeItem button;
    ConsumptionTypeBean category;
    category.id = 5;
    category.alias = alias;
    // Long enough to need shortening in the label: the shown text has to end with the ellipsis
    // U+2026 while the tooltip keeps the full name.
    category.name = QStringLiteral("一个很长很长很长很长的分类名称");
    button.setConsumptionType(category);
    const QString style = button.typeButton()->styleSheet();
    const QString prefix = QStringLiteral("style/blue/jizhang/");
    // Both pictures stand in one style sheet, for the plain and the checked state, so both are
    // looked for in the same text.
    QVERIFY(style.contains(QStringLiteral("url(:%1%2)").arg(prefix, plain)));
    QVERIFY(style.contains(QStringLiteral("url(:%1%2)").arg(prefix, checked)));
    QVERIFY(QFile::exists(QStringLiteral(":") + prefix + plain));
    QVERIFY(QFile::exists(QStringLiteral(":") + prefix + checked));
    QCOMPARE(button.nameLabel()->toolTip(), category.name);
    QVERIFY(button.nameLabel()->text().endsWith(QChar(0x2026)));
}

void TestCategories::pickerShownButtons_data()
{
    QTest::addColumn<qint64>("selected");
    QTest::addColumn<qint64>("picked"); // in the popup; 0 for none
    QTest::addColumn<QList<qint64>>("shown");
    QTest::addColumn<qint64>("checked");
    QTest::addColumn<qint64>("selectedAfter");
    // Six categories exist and four buttons are shown. With nothing selected the first becomes
    // both the checked and the selected one.
    QTest::newRow("no selection") << qint64(0) << qint64(0) << QList<qint64> {1, 2, 3, 4} << qint64(1)
                                  << qint64(1);
    // Category 5 would not be among the first four, so it is put in front and the first three
    // follow: 5, 1, 2, 3.
    QTest::newRow("a later one selected")
        << qint64(5) << qint64(0) << QList<qint64> {5, 1, 2, 3} << qint64(5) << qint64(5);
    // A pick from the popup works differently from a selection set by code: the first three stay
    // where they are and 6 takes the last place.
    QTest::newRow("6 picked in the popup")
        << qint64(0) << qint64(6) << QList<qint64> {1, 2, 3, 6} << qint64(6) << qint64(6);
    // An id that no category has checks no button, yet selectedId() keeps 77; it is not replaced
    // by the first category.
    QTest::newRow("unknown id kept") << qint64(77) << qint64(0) << QList<qint64> {1, 2, 3, 4} << qint64(0)
                                     << qint64(77);
}

void TestCategories::pickerShownButtons()
{
    QFETCH(qint64, selected);
    QFETCH(qint64, picked);
    QFETCH(QList<qint64>, shown);
    QFETCH(qint64, checked);
    QFETCH(qint64, selectedAfter);
    m_world.state().categories.clear();
    // Added from 6 down to 1, so the expected order 1, 2, 3, 4 cannot simply come from the order
    // of adding.
    for (int id = 6; id >= 1; --id)
        m_world.addCategory(id, QStringLiteral("分类%1").arg(id));
    // Loaded before the picker is made. Nothing is awaited afterwards, so the picker has to fill
    // itself from what the manager already holds.
    QVERIFY(loadCategories());
    CFyTypeWidget picker;
    picker.setTaskId(kProject);
    picker.setKind(0);
    picker.setSelectedId(selected);
    // Emitted after the selection is set, as a pick in the open popup would be; 0 stands for no
    // pick.
    if (picked != 0)
        emit picker.popup()->signal_itemselected(picked);
    QCOMPARE(picker.shownIds(), shown);
    QCOMPARE(picker.checkedId(), checked);
    QCOMPARE(picker.selectedId(), selectedAfter);
}

void TestCategories::pickerClicksAndListAnswers()
{
    QVERIFY(loadCategories());
    CFyTypeWidget picker;
    picker.setTaskId(kProject);
    picker.setKind(0);
    picker.setSelectedId(0);
    picker.resize(649, 110);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Only the three expenditure categories; 21 is income and belongs to another kind.
    QCOMPARE(picker.shownIds(), (QList<qint64> {11, 12, 13}));

    // A shown button: only the selection and the checks change.
    QTest::mouseClick(picker.button(13)->typeButton(), Qt::LeftButton);
    // Clicking a visible button leaves the order alone, while a pick in the popup can change which
    // buttons are shown.
    QCOMPARE(picker.selectedId(), 13);
    QCOMPARE(picker.checkedId(), 13);
    QCOMPARE(picker.shownIds(), (QList<qint64> {11, 12, 13}));

    // "更多分类" stays unchecked and toggles the popup beside itself.
    QTest::mouseClick(picker.moreButton()->typeButton(), Qt::LeftButton);
    QVERIFY(!picker.moreButton()->isChecked());
    QVERIFY(picker.popup()->isVisible());
    // The popup's corner sits 36 pixels right of and below the button's own corner, in screen
    // coordinates.
    QCOMPARE(picker.popup()->pos(), picker.moreButton()->mapToGlobal(QPoint(36, 36)));
    QCOMPARE(picker.popup()->listWidget()->count(), 3);
    // Above the window it opens from (the new entry's modal dialog), not
    // under the main window where no click reaches it.
    QVERIFY(picker.popup()->windowHandle());
    QCOMPARE(picker.popup()->windowHandle()->transientParent(), picker.windowHandle());
    QTest::mouseClick(picker.moreButton()->typeButton(), Qt::LeftButton);
    QVERIFY(picker.popup()->isHidden());

    // List answers of another project, or while the kind is the contract
    // amount, change nothing.
    m_world.addCategory(14, QStringLiteral("新分类"));
    // Category 14 joins this project and 15 the other one. An answer for the other project must
    // bring in neither, though 14 already exists on the service by then.
    m_world.addCategory(15, QStringLiteral("别的项目"), QStringLiteral("T00003"), QString(), kOtherProject);
    QSignalSpy list(CExpenseManager::instance(), &CExpenseManager::signal_gettdfylxlist);
    CExpenseManager::instance()->requestListConsumptionType(kOtherProject, 0);
    QVERIFY(list.wait(5000));
    QCOMPARE(picker.shownIds(), (QList<qint64> {11, 12, 13}));
    // With the contract amount chosen, even an answer for the picker's own project is ignored.
    // Only the load after switching back to kind 0 makes 14 appear, now as the fourth button.
    picker.setKind(2);
    QVERIFY(loadCategories());
    QCOMPARE(picker.shownIds(), (QList<qint64> {11, 12, 13}));
    picker.setKind(0);
    QVERIFY(loadCategories());
    QCOMPARE(picker.shownIds(), (QList<qint64> {11, 12, 13, 14}));
}

void TestCategories::popupHidesWhenTheUserTurnsAway_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click elsewhere in the window") << "here";
    QTest::newRow("click in another window") << "other";
    QTest::newRow("window deactivated") << "deactivate";
    QTest::newRow("application deactivated") << "application";
    QTest::newRow("click inside the popup") << "inside";
    QTest::newRow("Escape in its name box") << "escape";
    QTest::newRow("typing in its name box") << "typing";
}

void TestCategories::popupHidesWhenTheUserTurnsAway()
{
    QFETCH(QString, how);
    QVERIFY(loadCategories());
    QWidget window;
    window.resize(800, 300);
    // Declared after the window, so it is destroyed first and leaves its parent before the window
    // deletes its children. The push button below is left to the window to delete.
    CFyTypeWidget picker(&window);
    auto *elsewhere = new QPushButton(QStringLiteral("别处"), &window);
    elsewhere->move(700, 200);
    picker.setTaskId(kProject);
    picker.setKind(0);
    picker.setSelectedId(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A second top-level window, shown before the popup opens so that showing it cannot be what
    // hides the popup.
    QWidget other;
    other.resize(200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    QTest::mouseClick(picker.moreButton()->typeButton(), Qt::LeftButton);
    CXzflWidget *popup = picker.popup();
    QVERIFY(popup->isVisible());
    // Each branch performs one way of turning away or staying. The two deactivations are delivered
    // by hand, as a real change of the active window depends on the desktop the test runs on; both
    // calls return after the event was handled.
    if (how == QLatin1String("here"))
        QTest::mouseClick(elsewhere, Qt::LeftButton);
    else if (how == QLatin1String("other"))
        QTest::mouseClick(&other, Qt::LeftButton);
    else if (how == QLatin1String("deactivate")) {
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(popup, &deactivate);
    } else if (how == QLatin1String("application"))
        CCapturerManager::instance()->dispatchCaptureChanged(nullptr);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(popup->nameBox(), Qt::Key_Escape);
    else if (how == QLatin1String("typing"))
        QTest::keyClicks(popup->nameBox(), QStringLiteral("ab"));
    else
        QTest::mouseClick(popup->nameBox(), Qt::LeftButton);
    // Using the name box, by click or by typing, keeps the popup open. The other five cases,
    // Escape in that box among them, have to hide it without further waiting.
    const bool stays = how == QLatin1String("inside") || how == QLatin1String("typing");
    QCOMPARE(popup->isHidden(), !stays);
}

void TestCategories::screenshots()
{
    CGlflWidget dialog;
    QVERIFY(openDialog(dialog));
    QVERIFY(orvtest::saveWindowShot(&dialog, QStringLiteral("finance_category_dialog")));

    CFyTypeWidget picker;
    picker.setTaskId(kProject);
    picker.setKind(0);
    // 住宿 is selected, so the picture shows a checked button that is not the first category.
    picker.setSelectedId(12);
    picker.resize(649, 110);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QVERIFY(orvtest::saveWindowShot(&picker, QStringLiteral("finance_category_picker")));
    QTest::mouseClick(picker.moreButton()->typeButton(), Qt::LeftButton);
    // The popup is a window of its own and has to be on screen before it is captured.
    QVERIFY(QTest::qWaitForWindowExposed(picker.popup()));
    QVERIFY(orvtest::saveWindowShot(picker.popup(), QStringLiteral("finance_category_popup")));
}

ORV_TEST_CLASS(TestCategories, "net");
#include "tst_categories.moc"
