// The entry row and the entry table with the real CExpenseManager on the
// loopback service: column widths and texts, amount colours, presses and
// checks, the painted rows against the row widget, the table's order, rows
// kept by id across rebuilds, the empty page, and rebuilds that coalesce and
// wait while the table is hidden.
#include "financeworld.h"

#include <core/formathelpers.h>
#include <data/business/cexpensemanager.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/bookkeeping/czmtablewidget.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/entryrowdelegate.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/clistwidget.h>

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace financetest;

namespace {

// An entry with a fixed id of 42, day and amount. The callers vary just what changes a row's look:
// the kind code, the category and the participants.
AccountRecordBean entryOf(const QString &code, const QString &category, const QStringList &names)
{
    AccountRecordBean entry;
    entry.id = 42;
    entry.recordType = code;
    entry.createName = QStringLiteral("周建国");
    entry.accountDate = serviceDayStart(QDate(2026, 11, 3));
    entry.consumptionName = category;
    entry.accountMoney = 1234.5;
    entry.participantNameList = names;
    return entry;
}

// The texts a table's row of the entry paints, column by column.
QStringList paintedTexts(const CZmTableWidget &table, qint64 id)
{
    QStringList texts;
    QListWidgetItem *item = table.rowItem(id);
    // An unknown id gives an empty list. Callers read it with value(), which then yields an empty
    // string, so a missing row fails a comparison and does not crash the test.
    if (!item)
        return texts;
    // The model index is worked out from the item at the time of the call, because a rebuild can
    // move the item to another row.
    const QModelIndex index = table.listWidget()->model()->index(table.listWidget()->row(item), 0);
    for (const EntryRowDelegate::Cell &cell : table.rowDelegate()->cellsIn(table.listWidget(), index))
        texts << cell.text;
    return texts;
}

} // namespace

// The first tests check the row widget alone and then compare the painted row with it; the later
// ones drive the whole table. Those add entries to the world, create a table, and call loadList().
// The table rebuilds some time after the manager's signal, so its rows are awaited with QTRY
// checks.
class TestZmTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void columnWidths_data();
    void columnWidths();
    void textsAndAmountColours_data();
    void textsAndAmountColours();
    void onlyTheKindColumnCanBeHidden();
    void pressesReportTheEntryAndChecksOnlyWhenClicked();
    void paintedRowLooksLikeTheRowWidget_data();
    void paintedRowLooksLikeTheRowWidget();
    void rowsAreOrderedByDayThenCreationNewestFirst();
    void namesFromTheServiceShowAsWritten();
    void editedDateMovesTheRowAndShowsTheNewDate();
    void pressOnARowOpensItsEntry();
    void deletingTheLastEntryShowsTheEmptyPage();
    void rebuildsCoalesceAndWaitWhileHidden();
    void listForAnotherProjectIsIgnored();
    void rowsArePaintedWithoutWidgets();
    void screenshot();

private:
    bool loadList(qint64 project = kProject);

    servicetest::ServiceFixture m_service;
    FinanceWorld m_world;
};

void TestZmTable::init()
{
    m_world = FinanceWorld();
    // The project starts without entries; each test adds its own before it loads the list.
    m_world.addProject(kProject, kCompany, {});
    QVERIFY(m_world.start(m_service));
}

// Asks the manager for a project's entries and waits for the list signal. True means that the
// manager has answered, not that a table has rebuilt yet.
bool TestZmTable::loadList(qint64 project)
{
    QSignalSpy list(CExpenseManager::instance(), &CExpenseManager::signal_getxmzmlist);
    CExpenseManager::instance()->requestListAccountRecord(project, 0, 0, QDate(), QDate());
    return list.wait(5000);
}

void TestZmTable::columnWidths_data()
{
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<bool>("kindColumn");
    // The participants' column takes two units and the others one. Six visible columns therefore
    // share 7 units, and five share 6 once the kind column is hidden.
    QTest::addColumn<int>("unit");
    // 1000 px less the 30 px margin (and 30 for the check box), in visible
    // labels + 1 units.
    QTest::newRow("plain") << false << true << (1000 - 30) / 7;
    // With the check box 940 / 7 gives 134 px, against 970 / 7 = 138 px without it. The division
    // drops the remainder, so a few pixels stay unused.
    QTest::newRow("check box") << true << true << (1000 - 60) / 7;
    QTest::newRow("no kind") << false << false << (1000 - 30) / 6;
    QTest::newRow("check box, no kind") << true << false << (1000 - 60) / 6;
}

void TestZmTable::columnWidths()
{
    QFETCH(bool, checkBox);
    QFETCH(bool, kindColumn);
    QFETCH(int, unit);
    CZmInfoItem row;
    row.setData(entryOf(QStringLiteral("T00003"), QStringLiteral("交通"), {QStringLiteral("李娜")}));
    row.setCheckBoxVisible(checkBox);
    row.setColumnVisible(1, kindColumn);
    row.resize(1000, 50);
    // The row is never shown, and Qt holds back the resize event of a hidden widget, so the layout
    // is asked for directly.
    row.relayoutColumns();
    for (int column = 2; column <= 5; ++column)
        QCOMPARE(row.column(column)->width(), unit);
    QCOMPARE(row.column(6)->width(), 2 * unit);
    // isHidden() tells whether the label itself was hidden. isVisible() would be false for each
    // label here, because the row is not on screen.
    QCOMPARE(row.column(1)->isHidden(), !kindColumn);
    if (kindColumn)
        QCOMPARE(row.column(1)->width(), unit);
}

void TestZmTable::textsAndAmountColours_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("kindText");
    QTest::addColumn<QString>("colour");
    QTest::newRow("expenditure") << "T00003"
                                 << "支出"
                                 << "#fc4b45";
    QTest::newRow("income") << "T00004"
                            << "收入"
                            << "#36c060";
    QTest::newRow("contract") << "T00005"
                              << "合同金额"
                              << "#409cf2";
    // A code the row does not know leaves the kind empty and gets the same colour as a contract.
    QTest::newRow("unknown code") << "T00009"
                                  << ""
                                  << "#409cf2";
}

void TestZmTable::textsAndAmountColours()
{
    QFETCH(QString, code);
    QFETCH(QString, kindText);
    QFETCH(QString, colour);
    CZmInfoItem row;
    // Wide enough that no text is cut, so the labels can be compared with the full texts.
    row.resize(1400, 50);
    row.setData(entryOf(code, QString(), {QStringLiteral("李娜"), QStringLiteral("王强")}));
    QCOMPARE(row.column(1)->toolTip(), kindText);
    QCOMPARE(row.column(3)->text(), QStringLiteral("2026-11-03"));
    // The entry has no category, and an empty one shows as two dashes.
    QCOMPARE(row.column(4)->text(), QStringLiteral("--"));
    QCOMPARE(row.column(5)->text(), QStringLiteral("1234.50"));
    row.show();
    // Qt polishes a widget no later than when it is first shown, so the palette is read after
    // that, when the colour is final.
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QCOMPARE(row.column(5)->palette().color(QPalette::WindowText), QColor(colour));
    // A space follows each name, the last one too, so the expected text ends with a space.
    QCOMPARE(row.column(6)->toolTip(), QStringLiteral("李娜 王强 "));

    // Too narrow: the participants are cut, the tooltip keeps them whole.
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << QStringLiteral("参与人%1").arg(i);
    row.setData(entryOf(code, QStringLiteral("住宿"), many));
    row.resize(500, 50);
    // At 500 px a unit is 470 / 7 = 67 px, which leaves 134 px for twelve names. The cut text ends
    // with the single ellipsis character, not with three dots.
    QVERIFY(row.column(6)->text().endsWith(QChar(0x2026)));
    QCOMPARE(row.column(6)->toolTip(), many.join(QLatin1Char(' ')) + QLatin1Char(' '));
}

void TestZmTable::onlyTheKindColumnCanBeHidden()
{
    CZmInfoItem row;
    row.resize(1000, 50);
    row.setData(entryOf(QStringLiteral("T00003"), QString(), {}));
    const int before = row.column(2)->width();
    // Columns 2 and 6 exist but must stay visible; 0 and 7 lie just outside the range of 1 to 6
    // and must be ignored without harm.
    for (int column : {0, 2, 6, 7})
        row.setColumnVisible(column, false);
    for (int column = 1; column <= 6; ++column)
        QVERIFY(!row.column(column)->isHidden());
    // A refused request must not change the layout either: the column keeps its share of seven
    // units.
    QCOMPARE(row.column(2)->width(), before);
}

void TestZmTable::pressesReportTheEntryAndChecksOnlyWhenClicked()
{
    CZmInfoItem row;
    row.resize(1000, 50);
    row.setData(entryOf(QStringLiteral("T00003"), QString(), {}));
    row.setCheckBoxVisible(true);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QSignalSpy pressed(&row, &CZmInfoItem::signal_zmxqclicked);
    QSignalSpy checked(&row, &CZmInfoItem::signal_checkstatechanged);

    // A tick set from code changes the row but sends no signal, so code that ticks rows does not
    // look like a person doing it.
    row.setSelected(true, true);
    QVERIFY(row.isSelected());
    QCOMPARE(checked.count(), 0);

    // A press on a label counts as a press on the row and reports the id of the entry.
    QTest::mouseClick(row.column(3), Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).toLongLong(), 42);

    // The box was ticked above, so this click unticks it and the signal carries false. The count
    // of presses stays at 1, because a click on the box must not open the entry as well.
    QTest::mouseClick(row.checkBox(), Qt::LeftButton, {}, QPoint(7, 10));
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.at(0).at(0).toBool(), false);
    QCOMPARE(pressed.count(), 1);

    CZmInfoItem header;
    header.setHeaderMode();
    // The header is the same widget in another mode, with column titles in place of an entry's
    // texts.
    QCOMPARE(header.height(), 54);
    QCOMPARE(header.column(6)->text(), QStringLiteral("参与人"));
}

void TestZmTable::paintedRowLooksLikeTheRowWidget_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("width");
    QTest::newRow("expenditure") << "T00003"
                                 << "交通" << 2 << 1000;
    QTest::newRow("income, no category") << "T00004" << QString() << 1 << 1000;
    // At 520 px a unit is 490 / 7 = 70 px, so the long category gets 70 px and the nine names 140
    // px. This row compares how both ways of drawing cut their texts.
    QTest::newRow("contract, narrow, cut") << "T00005"
                                           << "一个很长很长很长的分类名称" << 9 << 520;
}

// The table paints its rows; pixel for pixel they are the row widget's.
void TestZmTable::paintedRowLooksLikeTheRowWidget()
{
    QFETCH(QString, code);
    QFETCH(QString, category);
    QFETCH(int, names);
    QFETCH(int, width);
    QStringList people;
    for (int i = 0; i < names; ++i)
        people << QStringLiteral("参与人%1").arg(i);
    const AccountRecordBean entry = entryOf(code, category, people);

    CZmInfoItem row;
    row.resize(width, 50);
    row.setData(entry);
    // The widget is rendered without being shown. Fonts and styles are therefore settled by hand
    // before the columns are laid out, since the cutting of the texts depends on them.
    row.ensurePolished();
    for (QLabel *label : row.findChildren<QLabel *>())
        label->ensurePolished();
    row.relayoutColumns();
    QImage widget(width, 50, QImage::Format_ARGB32);
    // Both images have the same size, format and white ground, so a difference can come only from
    // the drawing itself.
    widget.fill(Qt::white);
    row.render(&widget);

    // The delegate's lookup refers to this hash and hands out pointers into it, so the hash must
    // outlive the delegate and must not change while it paints.
    QHash<qint64, AccountRecordBean> entries {{entry.id, entry}};
    QListWidget list;
    list.addItem(QStringLiteral("row"));
    // The list item carries just the id. The delegate fetches the entry through the lookup, which
    // answers null for an id it does not know.
    list.item(0)->setData(CListWidget::RecordIdRole, entry.id);
    EntryRowDelegate delegate(
        CListWidget::RecordIdRole,
        [&entries](
            qint64 id) -> const AccountRecordBean * { return entries.contains(id) ? &entries[id] : nullptr; },
        nullptr);
    QImage painted(width, 50, QImage::Format_ARGB32);
    painted.fill(Qt::white);
    QPainter painter(&painted);
    // Just the rectangle is set; the option has no state flags, so the row is painted neither
    // selected nor under the mouse.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width, 50);
    delegate.paint(&painter, option, list.model()->index(0, 0));
    // Painting has to be ended before the image is compared.
    painter.end();
    QCOMPARE(painted, widget);

    // The cells hold no entry for the check box, so cell 0 belongs to column 1. Comparing texts
    // and positions one by one also tells which column is off when the images differ.
    const QVector<EntryRowDelegate::Cell> cells = EntryRowDelegate::cells(entry, QRect(0, 0, width, 50));
    QCOMPARE(cells.size(), 6);
    for (int column = 1; column <= 6; ++column) {
        QCOMPARE(cells.at(column - 1).text, row.column(column)->text());
        QCOMPARE(cells.at(column - 1).fullText, row.column(column)->toolTip());
        QCOMPARE(cells.at(column - 1).rect.x(), row.column(column)->x());
        QCOMPARE(cells.at(column - 1).rect.width(), row.column(column)->width());
    }
}

void TestZmTable::rowsAreOrderedByDayThenCreationNewestFirst()
{
    // Entries 2 and 3 share a day, and 3 goes first because it was created later (40 against 5).
    // Entry 1 is two days older and entry 4 is from October, which gives 3, 2, 1, 4.
    m_world.addEntry(1, QDate(2026, 11, 1), 10);
    m_world.addEntry(2, QDate(2026, 11, 3), 20, QStringLiteral("T00004"), 5);
    m_world.addEntry(3, QDate(2026, 11, 3), 30, QStringLiteral("T00005"), 40);
    m_world.addEntry(4, QDate(2026, 10, 20), 40);
    CZmTableWidget table;
    table.setProjectId(kProject);
    table.resize(1000, 600);
    table.show();
    QVERIFY(loadList());
    QTRY_COMPARE(table.rowOrder(), (QList<qint64> {3, 2, 1, 4}));
    QVERIFY(!table.emptyPageShown());
    QCOMPARE(table.rowEntry(3).accountMoney, 30.0);
    // Cells count from 0, so cell 4 is the amount, column 5 of the row widget.
    QCOMPARE(paintedTexts(table, 3).value(4), QStringLiteral("30.00"));
}

// Category and person names are what people wrote: markup in them shows as
// written, never as bold text or a picture.
void TestZmTable::namesFromTheServiceShowAsWritten()
{
    const QString category = QStringLiteral("<b>餐费</b><img src=\"http://127.0.0.1:9/x.png\">");
    const QString person = QStringLiteral("<i>周建国</i>");
    // addEntry() returns a reference to the entry in the world, so the names set through it are
    // part of what the service answers.
    Entry &entry = m_world.addEntry(1, QDate(2026, 11, 1), 10);
    entry.categoryName = category;
    entry.createName = person;
    entry.participantNames = QStringList {QStringLiteral("<u>李娜</u>")};
    CZmTableWidget table;
    table.setProjectId(kProject);
    table.resize(1400, 600);
    table.show();
    QVERIFY(loadList());
    QTRY_VERIFY(table.rowItem(1));
    // Painted as plain text: the markup itself shows.
    const QStringList texts = paintedTexts(table, 1);
    QCOMPARE(texts.value(1), person);
    // The category can be too long for its column and cut at the end, so only its beginning is
    // compared.
    QVERIFY2(texts.value(3).startsWith(QStringLiteral("<b>餐费</b>")), qPrintable(texts.value(3)));
    QCOMPARE(texts.value(5), QStringLiteral("<u>李娜</u> "));

    // The tool tip too shows it as written, not as bold text or a picture.
    QListWidgetItem *item = table.rowItem(1);
    const QVector<EntryRowDelegate::Cell> cells = table.rowDelegate()->cellsIn(
        table.listWidget(), table.listWidget()->model()->index(table.listWidget()->row(item), 0));
    QWidget *viewport = table.listWidget()->viewport();
    const QPoint at = cells.at(3).rect.center();
    // An item view handles tool tips on its viewport, so the event goes there, with the position
    // given both in the viewport and on the screen.
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // QToolTip draws text that looks like markup as rich text. The category must therefore reach
    // it escaped to be shown as written.
    QVERIFY2(QToolTip::text().contains(category.toHtmlEscaped()), qPrintable(QToolTip::text()));
    // The tool tip belongs to the application and not to this table, so it is put away before the
    // next test.
    QToolTip::hideText();
}

void TestZmTable::editedDateMovesTheRowAndShowsTheNewDate()
{
    m_world.addEntry(1, QDate(2026, 11, 1), 10);
    m_world.addEntry(2, QDate(2026, 11, 5), 20);
    m_world.addEntry(3, QDate(2026, 11, 9), 30);
    CZmTableWidget table;
    table.setProjectId(kProject);
    table.resize(1000, 600);
    table.show();
    QVERIFY(loadList());
    QTRY_COMPARE(table.rowOrder(), (QList<qint64> {3, 2, 1}));
    // The item is remembered so that the check after the edit can tell a moved row from one
    // created anew.
    QListWidgetItem *item = table.rowItem(1);
    QVERIFY(item);

    AccountRecordBean entry;
    // The manager knows the entry from the load above; without loadList() there would be no record
    // to edit.
    QVERIFY(CExpenseManager::instance()->accountRecord(1, entry));
    entry.accountDate = serviceDayStart(QDate(2026, 11, 7));
    QSignalSpy saved(CExpenseManager::instance(), &CExpenseManager::signal_updatezminfo);
    CExpenseManager::instance()->requestUpdateAccountRecord(entry);
    QVERIFY(saved.wait(5000));
    // The new day, 7 November, falls between the 9th and the 5th, so entry 1 moves from the last
    // place to the middle.
    QTRY_COMPARE(table.rowOrder(), (QList<qint64> {3, 1, 2}));
    // The same item must still stand for the entry, as rows are kept by id and not built again.
    QCOMPARE(table.rowItem(1), item);
    QCOMPARE(paintedTexts(table, 1).value(2), QStringLiteral("2026-11-07"));
    // The totals follow a saved entry.
    QCOMPARE(m_service.requestsTo(kOutlinePath).size(), 1);
}

void TestZmTable::pressOnARowOpensItsEntry()
{
    m_world.addEntry(1, QDate(2026, 11, 1), 10);
    m_world.addEntry(2, QDate(2026, 11, 5), 20);
    CZmTableWidget table;
    table.setProjectId(kProject);
    table.resize(1000, 600);
    table.show();
    // The position of a row and the mouse events below need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QVERIFY(loadList());
    QTRY_COMPARE(table.rowOrder(), (QList<qint64> {2, 1}));
    QWidget *viewport = table.listWidget()->viewport();
    const QRect second = table.listWidget()->visualItemRect(table.rowItem(1));
    // The entry opens on the press, not on the release, so the popup is looked for in between.
    QTest::mousePress(viewport, Qt::LeftButton, {}, second.center());
    auto *details = qobject_cast<CZmxqWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(details);
    QCOMPARE(details->accountId(), qint64(1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, second.center());
    // The details are closed before the mouse moves on, so that they do not stand between the
    // mouse and the table.
    details->close();
    // The hand shows over the rows, not below them.
    QTest::mouseMove(viewport, second.center());
    QTRY_COMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
    // Two rows fill only the top of the table, so a point just above the bottom edge has no row
    // under it.
    QTest::mouseMove(viewport, QPoint(second.center().x(), viewport->height() - 5));
    QTRY_COMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(viewport, QPoint(second.center().x(), viewport->height() - 10));
    QTRY_COMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
}

void TestZmTable::deletingTheLastEntryShowsTheEmptyPage()
{
    m_world.addEntry(1, QDate(2026, 11, 1), 10);
    CZmTableWidget table;
    table.setProjectId(kProject);
    table.resize(1000, 600);
    table.show();
    QVERIFY(loadList());
    QTRY_COMPARE(table.rowOrder(), (QList<qint64> {1}));
    QSignalSpy deleted(CExpenseManager::instance(), &CExpenseManager::signal_deletezmjl);
    CExpenseManager::instance()->requestDeleteAccountRecord(kProject, 1);
    QVERIFY(deleted.wait(5000));
    // The table has to follow the deletion by itself; the test does not load the list again.
    QTRY_VERIFY(table.emptyPageShown());
    QCOMPARE(table.listWidget()->count(), 0);
    QCOMPARE(m_service.requestsTo(kOutlinePath).size(), 1);
}

void TestZmTable::rebuildsCoalesceAndWaitWhileHidden()
{
    m_world.addEntry(1, QDate(2026, 11, 1), 10);
    CZmTableWidget table;
    table.setProjectId(kProject);
    table.resize(1000, 600);
    // The table has not been shown yet. This load and the two signals below make three reasons to
    // rebuild, which must leave one pending rebuild and no work done.
    QVERIFY(loadList());
    CExpenseManager *manager = CExpenseManager::instance();
    emit manager->signal_getxmzmlist(kProject);
    emit manager->signal_getxmzmlist(kProject);
    QCoreApplication::processEvents();
    QCOMPARE(table.rebuildCount(), 0);
    QVERIFY(table.rebuildPending());

    table.show();
    // Showing the table makes up for the three signals with a single rebuild.
    QTRY_COMPARE(table.rebuildCount(), 1);
    QCOMPARE(table.rowOrder(), (QList<qint64> {1}));

    // Five signals in a row while the table is visible must add one rebuild, for a count of 2.
    for (int i = 0; i < 5; ++i)
        emit manager->signal_getxmzmlist(kProject);
    QTRY_VERIFY(!table.rebuildPending());
    // A further rebuild still waiting in the event loop would run here and spoil the count.
    QCoreApplication::processEvents();
    QCOMPARE(table.rebuildCount(), 2);
}

void TestZmTable::listForAnotherProjectIsIgnored()
{
    m_world.addProject(kOtherProject, kCompany, {});
    // The entry is moved to the other project, so the answer for that project is not empty and a
    // table that took it would show a row.
    m_world.addEntry(7, QDate(2026, 11, 1), 10).projectId = kOtherProject;
    CZmTableWidget table;
    table.setProjectId(kProject);
    table.show();
    QVERIFY(loadList(kOtherProject));
    // Gives a rebuild that was queued by mistake the chance to run before the checks.
    QCoreApplication::processEvents();
    QVERIFY(!table.rebuildPending());
    QCOMPARE(table.rebuildCount(), 0);
    QCOMPARE(table.listWidget()->count(), 0);
}

void TestZmTable::rowsArePaintedWithoutWidgets()
{
    // The 600 entries fall on 300 days, two on each: i = 0 and i = 300 both land on 1 January. The
    // ids run from 1000 to 1599.
    for (int i = 0; i < 600; ++i)
        m_world.addEntry(1000 + i, QDate(2026, 1, 1).addDays(i % 300), 1 + i, QStringLiteral("T00003"), i);
    CZmTableWidget table;
    table.setProjectId(kProject);
    table.resize(1000, 600);
    table.show();
    QVERIFY(loadList());
    QTRY_COMPARE(table.listWidget()->count(), 600);
    // Row widgets would be children of the viewport, so finding none shows that even a long list
    // is painted by the delegate alone.
    QVERIFY(table.listWidget()->viewport()->findChildren<CZmInfoItem *>().isEmpty());
    QCOMPARE(paintedTexts(table, 1599).value(0), QStringLiteral("支出"));
}

void TestZmTable::screenshot()
{
    // Names, codes and categories are taken in turn by i % 3, so the picture shows each kind three
    // times, with one, two and three participants.
    const QStringList names[] = {{QStringLiteral("李娜"), QStringLiteral("王强")}, {QStringLiteral("张伟")},
        {QStringLiteral("周建国"), QStringLiteral("陈晓"), QStringLiteral("刘洋")}};
    const char *codes[] = {"T00003", "T00004", "T00005"};
    // The third category is empty, so the contract rows show the dashes.
    const char *categories[] = {"交通费", "项目回款", ""};
    for (int i = 0; i < 9; ++i) {
        // The entries go back three days at a time from 20 November, the last by 24 days to 27
        // October, and the amounts grow from 860.50 to 7744.50.
        Entry &entry = m_world.addEntry(i + 1, QDate(2026, 11, 20).addDays(-i * 3), 860.5 * (i + 1),
            QString::fromLatin1(codes[i % 3]), i);
        entry.categoryName = QString::fromUtf8(categories[i % 3]);
        entry.participantNames = names[i % 3];
    }
    CZmTableWidget table;
    table.setProjectId(kProject);
    table.resize(1100, 560);
    table.show();
    QVERIFY(loadList());
    QTRY_COMPARE(table.listWidget()->count(), 9);
    QVERIFY(orvtest::saveWindowShot(&table, QStringLiteral("finance_entry_table")));
}

ORV_TEST_CLASS(TestZmTable, "net");
#include "tst_zmtable.moc"
