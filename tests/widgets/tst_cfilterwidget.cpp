/*
 * Exercises the filter bar and its drop-downs by sending mouse, key and window events to real
 * widgets and reading back caption, id, signal and open state. A Page puts a bar, its drop-down
 * and an unrelated button in a shown window; the tests of captions, heights and searching use a
 * bare bar or drop-down. A click on the bar opens the drop-down, and the row picked there travels
 * back to the bar, which emits signal_currentselectedchanged with the filter type and the id. Each
 * bar must get its drop-down through setSelectWidget first, and the drop-downs of a page are
 * registered with the shared CCapturerManager until destroyed.
 */
#include "widgetsfixture.h"

#include <core/records/taskbo.h>
#include <support/testregistry.h>
#include <widgets/ccapturermanager.h>
#include <widgets/filters/cfilterwidget.h>
#include <widgets/filters/cfliteritemwidget.h>
#include <widgets/filters/cfliterjzlxselectwidget.h>
#include <widgets/filters/cfliterrwselectwidget.h>
#include <widgets/filters/cflitersjselectwidget.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

// A data-backed drop-down over a record list the test holds, as the project
// and company drop-downs are over their managers' caches.
class RecordDropDown : public CFliterSelectWidget
{
public:
    explicit RecordDropDown(bool search = true)
    {
        initFilter(1, 0, QStringLiteral("所有项目"), QStringLiteral("所有项目"), search);
    }
    // Runs on each change of the search text as well as on direct calls from the tests. Rows are
    // synced before the height is refreshed, because the height follows from the number of rows.
    void loadItems() override
    {
        ++loads;
        syncItems(records);
        refreshHeight();
    }
    // The tests edit this list in place; an edit shows in the rows after the next loadItems().
    QList<TaskBo> records;
    // Tells a real reload apart from a Show() that merely empties the search field.
    int loads = 0;
};

// The day of January 2026 decides the order of rows that are loaded together, newest first. It
// must lie in 1 to 31, as QDate turns another day into an invalid date.
TaskBo record(qint64 id, const QString &title, int day)
{
    TaskBo bo;
    bo.summaryBean.id = id;
    bo.summaryBean.title = title;
    bo.summaryBean.createDate = QDateTime(QDate(2026, 1, day), QTime(9, 0));
    return bo;
}

QListWidget *listOf(CFliterSelectWidget *dropDown)
{
    return dropDown->findChild<QListWidget *>(QStringLiteral("listWidget"));
}

// Reads the text held by the row widget, not that of its label, which may be shortened with an
// ellipsis. The cast relies on every list item carrying a CFliterItemWidget.
QStringList rowTexts(CFliterSelectWidget *dropDown)
{
    QStringList texts;
    QListWidget *list = listOf(dropDown);
    for (int i = 0; i < list->count(); ++i)
        texts << static_cast<CFliterItemWidget *>(list->itemWidget(list->item(i)))->itemText();
    return texts;
}

// Emits the list's signal directly instead of sending a mouse event, so it works on a drop-down
// that is not shown and needs no row geometry. The row must exist, or the slots receive a null
// item.
void clickRow(CFliterSelectWidget *dropDown, int row)
{
    QListWidget *list = listOf(dropDown);
    emit list->itemClicked(list->item(row));
}

// The child of the bar that takes the opening click in these tests.
QWidget *face(CFilterWidget *bar)
{
    return bar->findChild<QWidget *>(QStringLiteral("fliterwidget"));
}

// A page with a filter bar and a button elsewhere on it.
struct Page
{
    // The drop-down gets no parent here; it is handed to the bar and dies with it. The window is
    // exposed before a test goes on, so positions on the screen and activation can be relied on.
    Page()
    {
        window.reset(new QWidget);
        window->resize(400, 300);
        window->move(100, 100);
        auto *layout = new QVBoxLayout(window.get());
        bar = new CFilterWidget(window.get());
        bar->setFixedSize(140, 30);
        other = new QPushButton(QStringLiteral("别处"), window.get());
        layout->addWidget(bar);
        layout->addWidget(other);
        layout->addStretch();
        dropDown = new CFliterRwSelectWidget;
        dropDown->setOwnerFilter(bar);
        bar->setSelectWidget(dropDown);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Owns the bar and the button as child widgets, so the two raw pointers below are valid just
    // as long as this window lives.
    std::unique_ptr<QWidget> window;
    CFilterWidget *bar = nullptr;
    QPushButton *other = nullptr;
    // Becomes null by itself when the bar's destruction takes the drop-down along.
    QPointer<CFliterSelectWidget> dropDown;
};

} // namespace

// QtTest runs a slot once per row of the slot with the same name plus _data. A Q_OBJECT class
// inside a .cpp file also needs the .moc include at the end.
class TestFilterWidget : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this after each test function and after each data row. The bars and pages local
    // to the slot are already destroyed by then.
    void cleanup() { widgetstest::resetRegistry(); }

    void fixedDropDowns_data();
    void fixedDropDowns();
    void captionPickAndReset();
    void barClickOpensUnderBarAndToggles();
    void keysMarkPickAndClose_data();
    void keysMarkPickAndClose();
    void dropDownStaysAboveItsBarsWindow();
    void clickOutsideCloses();
    void deactivationCloses();
    void destroyingPageUnregisters();
    void heights_data();
    void heights();
    void searchReloadsAndKeepsPlaces();
    void rowTextElided();
};

// The type is both the bar's filterType() and the first signal argument. An id has meaning only
// together with its type: "all" is -1 for rw and sj but 0 for jzlx, while 0 means 未完成任务 for rw.
// Picking row 0 of rw puts 任务状态 on the bar, not the row's own text 所有任务.
void TestFilterWidget::fixedDropDowns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("barText");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::newRow("finished tasks") << "rw" << 2 << 0 << qint64(1) << "已完成任务" << 136 << 150;
    QTest::newRow("all tasks") << "rw" << 0 << 0 << qint64(-1) << "任务状态" << 136 << 150;
    QTest::newRow("after this week") << "sj" << 4 << 4 << qint64(0) << "本周以后" << 220 << 150;
    QTest::newRow("all times") << "sj" << 0 << 4 << qint64(-1) << "截止时间" << 220 << 150;
    QTest::newRow("contract amount") << "jzlx" << 3 << 5 << qint64(3) << "合同金额" << 178 << 180;
    QTest::newRow("all types") << "jzlx" << 0 << 5 << qint64(0) << "全部类型" << 178 << 180;
}

void TestFilterWidget::fixedDropDowns()
{
    QFETCH(QString, kind);
    QFETCH(int, row);
    QFETCH(int, type);
    QFETCH(qint64, id);
    QFETCH(QString, barText);
    QFETCH(int, height);
    QFETCH(int, width);
    CFilterWidget bar;
    CFliterSelectWidget *dropDown = nullptr;
    if (kind == "rw")
        dropDown = new CFliterRwSelectWidget;
    else if (kind == "sj")
        dropDown = new CFliterSjSelectWidget;
    else
        dropDown = new CFliterJzlxSelectWidget;
    dropDown->setOwnerFilter(&bar);
    bar.setSelectWidget(dropDown);
    // Size and type are checked before Show(), so they have to be right without the drop-down ever
    // having been on the screen.
    QCOMPARE(dropDown->height(), height);
    QCOMPARE(dropDown->width(), width);
    // isVisibleTo() asks whether the search area would appear if the drop-down were shown;
    // isVisible() would be false here in either case.
    QVERIFY(!dropDown->findChild<QWidget *>(QStringLiteral("searchwidget"))->isVisibleTo(dropDown));
    QCOMPARE(bar.filterType(), type);

    // The chosen row is reported even when it was already current.
    QSignalSpy changed(&bar, &CFilterWidget::signal_currentselectedchanged);
    // Without this the last check, that a pick hides the drop-down, would hold from the start.
    dropDown->Show();
    clickRow(dropDown, row);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), type);
    QCOMPARE(changed.at(0).at(1).toLongLong(), id);
    QCOMPARE(bar.currentId(), id);
    QCOMPARE(bar.currentText(), barText);
    QVERIFY(!dropDown->isVisible());
}

void TestFilterWidget::captionPickAndReset()
{
    CFilterWidget bar;
    auto *dropDown = new CFliterRwSelectWidget;
    bar.setSelectWidget(dropDown);
    // Before a pick the bar shows the name of the filter, while row 0 reads 所有任务.
    QCOMPARE(bar.currentText(), QStringLiteral("任务状态"));
    QCOMPARE(rowTexts(dropDown), (QStringList {"所有任务", "未完成任务", "已完成任务"}));

    clickRow(dropDown, 1);
    QCOMPARE(bar.currentText(), QStringLiteral("未完成任务"));
    QCOMPARE(bar.currentId(), qint64(0));

    // The spy starts after the pick, so its count covers the reset alone. The reset goes from id 0
    // back to row 0 with id -1.
    QSignalSpy changed(&bar, &CFilterWidget::signal_currentselectedchanged);
    bar.refreshSelectWidget();
    QCOMPARE(changed.count(), 0); // reset from the code: no report to the page
    QCOMPARE(bar.currentText(), QStringLiteral("任务状态"));
    QCOMPARE(bar.currentId(), qint64(-1));

    // A bar without drop-down ignores clicks; an empty drop-down resets nothing.
    CFilterWidget lonely;
    QTest::mouseClick(face(&lonely), Qt::LeftButton);
    QVERIFY(!lonely.selectWidget());
}

void TestFilterWidget::barClickOpensUnderBarAndToggles()
{
    Page page;
    QVERIFY(!page.dropDown->isVisible());
    QTest::mouseClick(face(page.bar), Qt::LeftButton);
    QVERIFY(page.dropDown->isVisible());
    // The bar is 30 pixels high, so the expected corner is (-5, 33) in bar coordinates: five
    // pixels to the left of the bar and three below it.
    QCOMPARE(page.dropDown->pos(), page.bar->mapToGlobal(QPoint(-5, page.bar->height() + 3)));
    // The press on the bar reaches the capture registry; it leaves the
    // drop-down open, and the release on the bar closes it.
    QTest::mouseClick(page.bar->findChild<QLabel *>(QStringLiteral("labelText")), Qt::LeftButton);
    QVERIFY(!page.dropDown->isVisible());
    QTest::mouseClick(page.bar->findChild<QLabel *>(QStringLiteral("labelIcon")), Qt::LeftButton);
    QVERIFY(page.dropDown->isVisible());
}

void TestFilterWidget::keysMarkPickAndClose_data()
{
    // The drop-down of the task states: 所有任务 (-1), 未完成任务 (0), 已完成任务 (1).
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("atTheList"); // else at the drop-down (keys its search field leaves)
    QTest::addColumn<int>("marked"); // the row marked before the last key; -1: none
    QTest::addColumn<QVariant>("picked"); // the id reported; null: no pick
    QTest::addColumn<bool>("open");
    // An invalid QVariant is null, but QVariant(qint64(0)) is not. This keeps "no pick" apart from
    // a pick of 未完成任务, whose id is 0.
    const QVariant none;
    // The first Down marks row 0 and the second row 1, so Return reports the id of row 1, which is
    // 0.
    QTest::newRow("Down, Down, Return") << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << true
                                        << 1 << QVariant(qint64(0)) << false;
    QTest::newRow("Up from no mark, Enter: the last row")
        << QList<int> {Qt::Key_Up, Qt::Key_Enter} << false << 2 << QVariant(qint64(1)) << false;
    // The mark moves 0, 1, 2 and then stays at 2; it does not wrap round to the top.
    QTest::newRow("Down past the end stays on the last")
        << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << true << 2
        << QVariant(qint64(1)) << false;
    QTest::newRow("Return before an arrow picks nothing")
        << QList<int> {Qt::Key_Return} << true << -1 << none << true;
    QTest::newRow("Escape closes without a pick")
        << QList<int> {Qt::Key_Down, Qt::Key_Escape} << true << 0 << none << false;
    QTest::newRow("Escape at the drop-down") << QList<int> {Qt::Key_Escape} << false << -1 << none << false;
}

void TestFilterWidget::keysMarkPickAndClose()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, atTheList);
    QFETCH(int, marked);
    QFETCH(QVariant, picked);
    QFETCH(bool, open);
    Page page;
    QSignalSpy chosen(page.bar, &CFilterWidget::signal_currentselectedchanged);
    QTest::mouseClick(face(page.bar), Qt::LeftButton);
    QVERIFY(page.dropDown->isVisible());
    QListWidget *list = listOf(page.dropDown);
    QWidget *target = atTheList ? static_cast<QWidget *>(list) : page.dropDown.data();
    // The last key is held back because it may close the drop-down, and the mark has to be
    // inspected before that. With a single key the loop sends nothing and no row may be marked.
    for (int i = 0; i + 1 < keys.size(); ++i)
        QTest::keyClick(target, Qt::Key(keys.at(i)));
    // The marked row looks as the row under the pointer; the others do not.
    for (int row = 0; row < list->count(); ++row) {
        QWidget *face
            = list->itemWidget(list->item(row))->findChild<QWidget *>(QStringLiteral("fliteritemwidget"));
        // With marked at -1 no row number matches, so every row has to be unmarked.
        QCOMPARE(face->property("current").toBool(), row == marked);
    }
    QTest::keyClick(target, Qt::Key(keys.last()));
    QCOMPARE(chosen.count(), picked.isNull() ? 0 : 1);
    // Guards first(), which must not be called on an empty spy.
    if (!picked.isNull())
        QCOMPARE(chosen.first().at(1).toLongLong(), picked.toLongLong());
    QCOMPARE(page.dropDown->isVisible(), open);
}

// A parentless tool window would be owned by a hidden window of the program
// and mapped under a main window that fills the screen: it opens transient
// for the window of its bar, so the window manager keeps it above.
void TestFilterWidget::dropDownStaysAboveItsBarsWindow()
{
    Page page;
    QTest::mouseClick(face(page.bar), Qt::LeftButton);
    QVERIFY(page.dropDown->isVisible());
    // A widget has no QWindow until its native window is created, so the handle is checked before
    // the next line follows it.
    QVERIFY(page.dropDown->windowHandle());
    QCOMPARE(page.dropDown->windowHandle()->transientParent(), page.window->windowHandle());
}

void TestFilterWidget::clickOutsideCloses()
{
    Page page;
    auto *second = new CFilterWidget(page.window.get());
    QPointer<CFliterSelectWidget> secondDrop = new CFliterSjSelectWidget;
    secondDrop->setOwnerFilter(second);
    second->setSelectWidget(secondDrop);

    QTest::mouseClick(face(page.bar), Qt::LeftButton);
    QVERIFY(page.dropDown->isVisible());
    // A click inside the drop-down's own window leaves it open.
    QTest::mouseClick(
        page.dropDown->findChild<QLineEdit *>(QStringLiteral("fliterKeyLineEdit")), Qt::LeftButton);
    // y = 200 lies beyond the 136 pixels of this three-row drop-down, so no row is hit. A hit
    // would be a pick, and a pick closes the drop-down.
    QTest::mouseClick(listOf(page.dropDown)->viewport(), Qt::LeftButton, {}, QPoint(5, 200));
    QVERIFY(page.dropDown->isVisible());

    // A click elsewhere in the page closes it.
    QTest::mouseClick(page.other, Qt::LeftButton);
    QVERIFY(!page.dropDown->isVisible());

    // A click in another window of the program closes every open drop-down.
    QTest::mouseClick(face(page.bar), Qt::LeftButton);
    // Opened from code, so no mouse press on the second bar takes part and both drop-downs are
    // meant to be open when the other window is clicked.
    secondDrop->Show();
    QWidget elsewhere;
    elsewhere.resize(100, 100);
    elsewhere.show();
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    QVERIFY(!page.dropDown->isVisible());
    QVERIFY(!secondDrop->isVisible());
}

void TestFilterWidget::deactivationCloses()
{
    Page page;
    QTest::mouseClick(face(page.bar), Qt::LeftButton);
    QVERIFY(page.dropDown->isVisible());
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent() delivers before it returns, so the result can be checked at once.
    QCoreApplication::sendEvent(page.dropDown, &deactivate);
    QVERIFY(!page.dropDown->isVisible());

    // The program losing activation to another program closes it too.
    QTest::mouseClick(face(page.bar), Qt::LeftButton);
    QVERIFY(page.dropDown->isVisible());
    CCapturerManager::instance()->dispatchCaptureChanged(nullptr);
    QVERIFY(!page.dropDown->isVisible());

    // Another window becoming active closes it.
    QTest::mouseClick(face(page.bar), Qt::LeftButton);
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    // Activation comes from the window system through the event loop, so the check is repeated
    // until it holds or times out.
    QTRY_VERIFY(!page.dropDown->isVisible());
}

void TestFilterWidget::destroyingPageUnregisters()
{
    auto *page = new Page;
    QPointer<CFliterSelectWidget> dropDown = page->dropDown;
    // Taken while the drop-down lives, since the QPointer is null after the delete. The cast may
    // shift the address to the ICaptureHandler base, and that address is what the registry is
    // asked about.
    auto *handler = static_cast<ICaptureHandler *>(dropDown.data());
    QVERIFY(CCapturerManager::instance()->hasHandler(handler));
    delete page;
    QVERIFY(dropDown.isNull());
    QVERIFY(!CCapturerManager::instance()->hasHandler(handler));
    CCapturerManager::instance()->dispatchCaptureChanged(nullptr); // reaches nobody dead
}

// The heights fit 42 pixels per row for at most five rows, plus 10, plus 50 with search. The fixed
// first row counts too: 5 records make 6 rows, capped to 5, so 210 + 10 + 50 = 270. One record
// without search gives 84 + 10 = 94.
void TestFilterWidget::heights_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("search");
    QTest::addColumn<int>("height");
    QTest::newRow("six rows with search") << 5 << true << 270;
    QTest::newRow("two rows without search") << 1 << false << 94;
    QTest::newRow("first row alone with search") << 0 << true << 102;
    QTest::newRow("many rows scroll") << 9 << false << 220;
}

void TestFilterWidget::heights()
{
    QFETCH(int, records);
    QFETCH(bool, search);
    QFETCH(int, height);
    RecordDropDown dropDown(search);
    // Counting from i + 1 keeps the ids distinct and the days valid, as day 0 is no date.
    for (int i = 0; i < records; ++i)
        dropDown.records << record(i + 1, QStringLiteral("项目%1").arg(i), i + 1);
    dropDown.loadItems();
    QCOMPARE(dropDown.height(), height);
}

// The order of the rows depends on what was shown before: rows that survive a reload stay put, and
// those that are added go below them, newest first among themselves. Each expected list therefore
// builds on the step before it.
void TestFilterWidget::searchReloadsAndKeepsPlaces()
{
    CFilterWidget bar;
    auto *owned = new RecordDropDown;
    bar.setSelectWidget(owned);
    RecordDropDown &dropDown = *owned;
    dropDown.records << record(1, QStringLiteral("Alpha plan"), 1) << record(2, QStringLiteral("beta"), 3)
                     << record(3, QStringLiteral("Gamma plan"), 2);
    dropDown.Show();
    dropDown.loadItems();
    // The days are 1, 3 and 2, so the newest-first order is beta, Gamma plan, Alpha plan, under
    // the fixed first row.
    QCOMPARE(rowTexts(&dropDown), (QStringList {"所有项目", "beta", "Gamma plan", "Alpha plan"}));

    auto *edit = dropDown.findChild<QLineEdit *>(QStringLiteral("fliterKeyLineEdit"));
    const int loadsBefore = dropDown.loads;
    QTest::keyClicks(edit, QStringLiteral("p"));
    QCOMPARE(dropDown.loads, loadsBefore + 1); // at once, per letter
    QCOMPARE(rowTexts(&dropDown), (QStringList {"所有项目", "Gamma plan", "Alpha plan"}));
    edit->setText(QStringLiteral("P"));
    QCOMPARE(rowTexts(&dropDown), (QStringList {"所有项目"})); // case-sensitive
    // The space belongs to the searched text: "a p" occurs across the word gap in both "Gamma
    // plan" and "Alpha plan".
    edit->setText(QStringLiteral("a p"));
    QCOMPARE(rowTexts(&dropDown), (QStringList {"所有项目", "Gamma plan", "Alpha plan"}));
    edit->clear();
    // The rows that stayed keep their places; the others come back below.
    QCOMPARE(rowTexts(&dropDown), (QStringList {"所有项目", "Gamma plan", "Alpha plan", "beta"}));

    // A new record arriving later is appended below the rows already shown.
    dropDown.records << record(4, QStringLiteral("Delta"), 9);
    // The record keeps id 1 and its row keeps its place; only the text changes.
    dropDown.records[0].summaryBean.title = QStringLiteral("Alpha renamed");
    dropDown.loadItems();
    QCOMPARE(rowTexts(&dropDown), (QStringList {"所有项目", "Gamma plan", "Alpha renamed", "beta", "Delta"}));

    // Show empties the search without reloading.
    edit->setText(QStringLiteral("zzz"));
    // Read after setText(), which has itself caused a reload, so the comparison below measures
    // Show() alone.
    const int loads = dropDown.loads;
    dropDown.Show();
    QCOMPARE(edit->text(), QString());
    QCOMPARE(dropDown.searchText(), QString());
    QCOMPARE(dropDown.loads, loads);
    dropDown.loadItems(); // the data-backed drop-downs rebuild in their Show

    // Picking a data row reports its id and shows its text on the bar.
    QSignalSpy changed(&bar, &CFilterWidget::signal_currentselectedchanged);
    // "zzz" had removed all data rows, so there were no places to keep and the days 9, 3, 2 and 1
    // decide the order afresh.
    QCOMPARE(rowTexts(&dropDown), (QStringList {"所有项目", "Delta", "beta", "Gamma plan", "Alpha renamed"}));
    clickRow(&dropDown, 1);
    QCOMPARE(changed.at(0).at(1).toLongLong(), qint64(4));
    QCOMPARE(bar.currentText(), QStringLiteral("Delta"));
    // The id is also stored on the list item, under Qt::UserRole + 1.
    QCOMPARE(listOf(&dropDown)->item(1)->data(Qt::UserRole + 1).toLongLong(), qint64(4));
}

// The label holds the shortened text, ending in the ellipsis U+2026, while itemText() returns the
// full one. The second argument of setItemText() selects the text colour.
void TestFilterWidget::rowTextElided()
{
    CFliterItemWidget row;
    const QString longText(40, QChar(0x9879));
    row.setItemText(longText, true);
    auto *label = row.findChild<QLabel *>(QStringLiteral("fliteritemTextLabel"));
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QCOMPARE(row.itemText(), longText);
    QVERIFY(label->styleSheet().contains(QStringLiteral("#409cf2")));
    row.setItemText(QStringLiteral("短"), false);
    QCOMPARE(label->text(), QStringLiteral("短"));
    QVERIFY(label->styleSheet().contains(QStringLiteral("#666666")));
}

ORV_TEST_CLASS(TestFilterWidget);
#include "tst_cfilterwidget.moc"
