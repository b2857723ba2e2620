// The customer table, its rows and the group panel's placement: the keyword
// filter, rows kept by id with their checks (the header following them),
// row widgets only around the view, the export's row order, the column
// widths of a row and where the group buttons and the "+" stand.
#include <crm/profiles/chypanel.h>
#include <crm/profiles/ckhzltablewidget.h>
#include <crm/profiles/cteamkhinfoitem.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Builds a customer from the fields the tests look at. The group name is derived from the group
// id, and each contact gets the same phone number.
TaskCustomerBean customer(qint64 id, const QString &name, qint64 group = 1, const QString &own = QString(),
    const QStringList &contacts = {})
{
    TaskCustomerBean c;
    c.id = id;
    c.taskId = 3000001;
    c.enterpriseName = name;
    c.industryId = group;
    c.industryName = QStringLiteral("分组%1").arg(group);
    c.pname = own;
    for (const QString &contact : contacts) {
        CustomerPartyBean p;
        p.name = contact;
        p.tex1 = QStringLiteral("13800000000");
        c.contactsList.append(p);
    }
    return c;
}

// The spellings are chosen for the filter: "Alpha" stands in the name of 1, "ALPHA" in the name of
// 3 and "alpha" among the contacts of 3, so a search that ignored case would return too many.
// Customer 2 is alone in group 2 and has an own contact and one customer contact.
QList<TaskCustomerBean> fixture()
{
    return {customer(1, QStringLiteral("Alpha 精工"), 1, QStringLiteral("陈思远")),
        customer(2, QStringLiteral("beta 物流"), 2, QStringLiteral("林雨桐"), {QStringLiteral("周建平")}),
        customer(3, QStringLiteral("宏图 ALPHA"), 1, QString(),
            {QStringLiteral("王伟"), QStringLiteral("alpha")})};
}

// Keeps the order of the list, so comparisons check the order as well as the content.
QList<qint64> idsOf(const QList<TaskCustomerBean> &list)
{
    QList<qint64> ids;
    for (const TaskCustomerBean &c : list)
        ids << c.id;
    return ids;
}

} // namespace

// The filter and placement tests call static functions and need no window. The table tests show a
// real one of fixed size, because rows get widgets only around the visible part; rowOf() returns
// null for a row without one, which the tests must allow for.
class TestCustomerTable : public QObject
{
    Q_OBJECT
private slots:
    // Group 0 means all groups. An empty keyword keeps whatever the group filter left.
    void keywordFilterIsCaseSensitiveOverNameOwnContactAndContacts_data()
    {
        QTest::addColumn<qint64>("group");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("all, no keyword") << qint64(0) << QString() << QList<qint64> {1, 2, 3};
        QTest::newRow("group 1") << qint64(1) << QString() << QList<qint64> {1, 3};
        QTest::newRow("group without customers") << qint64(9) << QString() << QList<qint64> {};
        QTest::newRow("upper case name only") << qint64(0) << QStringLiteral("Alpha") << QList<qint64> {1};
        QTest::newRow("lower case matches a contact")
            << qint64(0) << QStringLiteral("alpha") << QList<qint64> {3};
        QTest::newRow("our contact") << qint64(0) << QStringLiteral("林雨") << QList<qint64> {2};
        QTest::newRow("second contact") << qint64(0) << QStringLiteral("王伟") << QList<qint64> {3};
        // Group 2 leaves customer 2, which has no "Alpha" anywhere; customer 1 would match but is
        // already gone, so the result is empty.
        QTest::newRow("keyword within the group") << qint64(2) << QStringLiteral("Alpha") << QList<qint64> {};
    }
    void keywordFilterIsCaseSensitiveOverNameOwnContactAndContacts()
    {
        QFETCH(qint64, group);
        QFETCH(QString, keyword);
        QFETCH(QList<qint64>, expected);
        const auto kept
            = CKhzlTableWidget::filterByKeyword(CKhzlTableWidget::filterByGroup(fixture(), group), keyword);
        QCOMPARE(idsOf(kept), expected);
    }

    // Follows one table through filling, checking, a rebuild, a click on the header and emptying.
    // Each step starts from the checks the last one left, so the order matters.
    void rowsKeptByIdKeepTheirChecksAndTheHeaderFollows()
    {
        CKhzlTableWidget table;
        table.resize(1000, 600);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Page 1 is the empty page and page 0 the list; syncRows() switches between them.
        QCOMPARE(table.pages()->currentIndex(), 1);
        table.syncRows(fixture());
        QCOMPARE(table.pages()->currentIndex(), 0);
        QCOMPARE(table.shownIds(), (QList<qint64> {1, 2, 3}));

        // Checking every row one by one checks the header.
        for (qint64 id : {1, 2, 3}) {
            // Three rows fit well within the window, so each must have its widget before it is
            // clicked.
            QVERIFY(table.rowOf(id));
            table.rowOf(id)->checkBox()->click();
        }
        QVERIFY(table.headerRow()->isSelected());
        QCOMPARE(table.checkedCustomerIds(), (QList<qint64> {1, 2, 3}));

        // A rebuild that drops 2 and brings 4: kept rows stay where they
        // were with their checks, the new one comes last, unchecked, and the
        // header follows.
        QList<TaskCustomerBean> next = fixture();
        // Dropping 2 and putting 4 in front gives the order 4, 1, 3, which makes next[1] customer
        // 1. The table must still show 1, 3, 4, since the new list's order doesn't move rows that
        // are kept.
        next.removeAt(1);
        next.prepend(customer(4, QStringLiteral("新客户")));
        next[1].enterpriseName = QStringLiteral("Alpha 精工（改名）");
        table.syncRows(next);
        QCOMPARE(table.shownIds(), (QList<qint64> {1, 3, 4}));
        QCOMPARE(table.checkedCustomerIds(), (QList<qint64> {1, 3}));
        // The header was checked while all three rows were; the unchecked newcomer has to clear
        // it.
        QVERIFY(!table.headerRow()->isSelected());
        QVERIFY(table.rowOf(1)->isSelected());
        // A row is matched by id alone, so the kept row takes over the changed name and keeps its
        // check.
        QCOMPARE(table.rowOf(1)->customer().enterpriseName, QStringLiteral("Alpha 精工（改名）"));
        QVERIFY(!table.rowOf(4)->isSelected());

        // The header checks all rows without a row announcing it; an empty list returns to the empty page.
        QSignalSpy rowSignal(table.rowOf(4), &CTeamKHInfoItem::signal_checkstatechanged);
        table.headerRow()->checkBox()->click();
        QCOMPARE(table.checkedCustomerIds(), (QList<qint64> {1, 3, 4}));
        QVERIFY(table.rowOf(4)->isSelected());
        // The check box changed, yet the row stayed silent: the signal is for a change made on the
        // row itself, not for one set by the header.
        QCOMPARE(rowSignal.count(), 0);
        table.syncRows({});
        QCOMPARE(table.pages()->currentIndex(), 1);
        // The checks leave with their rows, so no id of a removed customer is still reported as
        // checked.
        QVERIFY(table.checkedCustomerIds().isEmpty());
    }

    // Checks all 2000 rows while fewer than 60 have widgets, then scrolls to one that had none.
    // The state must therefore be held by the table and given to a widget when it is made or
    // refilled.
    void checksOfRowsOutOfViewSurviveTheirWidgets()
    {
        CKhzlTableWidget table;
        table.resize(1000, 600);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QList<TaskCustomerBean> many;
        for (int i = 1; i <= 2000; ++i)
            many << customer(i, QStringLiteral("客户%1").arg(i));
        table.syncRows(many);
        QVERIFY(table.rowWidgets()->madeCount() < 60);
        table.headerRow()->checkBox()->click();
        QCOMPARE(table.checkedCustomerIds().size(), 2000);
        // Far rows get their widget (checked) when they come into view.
        table.listWidget()->scrollToBottom();
        // Polls, as the widget for the last row may appear only once the event loop has run.
        QTRY_VERIFY(table.rowOf(2000));
        QVERIFY(table.rowOf(2000)->isSelected());
        // Going to the far end may need a second window's worth of widgets at most, hence twice
        // the first limit.
        QVERIFY(table.rowWidgets()->madeCount() < 120);
    }

    // Jumps of a screen or so through the table refill the widgets that left
    // the window: no more are made than a window holds.
    void jumpsThroughTheTableMakeNoMoreRows()
    {
        CKhzlTableWidget table;
        table.resize(1000, 600);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QList<TaskCustomerBean> many;
        for (int i = 1; i <= 1000; ++i)
            many << customer(i, QStringLiteral("客户%1").arg(i));
        table.syncRows(many);
        const LazyRowWidgets *rows = table.rowWidgets();
        // The first widgets must exist before they are counted, otherwise the limit below would
        // start from zero.
        QTRY_VERIFY(rows->madeCount() > 0);
        // Widgets in use and spares waiting for a refill count together, since a widget that
        // leaves the view moves from one number to the other.
        const int window = rows->madeCount() + rows->spareCount();
        QScrollBar *bar = table.listWidget()->verticalScrollBar();
        // Each step moves by 20 row heights, so much of the visible part changes every time.
        for (int value = 0; value <= bar->maximum(); value += 20 * CTeamKHInfoItem::kRowHeight) {
            bar->setValue(value);
            // Compared with the count at the start, not with the last step, so a slow growth over
            // many jumps is caught as well. Two extra widgets are tolerated.
            QVERIFY2(rows->madeCount() + rows->spareCount() <= window + 2,
                qPrintable(QStringLiteral("%1 widgets at %2")
                               .arg(rows->madeCount() + rows->spareCount())
                               .arg(value)));
        }
    }

    // A row refilled for another customer as the table scrolls shows that
    // customer with its check, and its check box checks that customer.
    void refilledRowsShowAndCheckTheirOwnCustomer()
    {
        CKhzlTableWidget table;
        table.resize(1000, 600);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QList<TaskCustomerBean> many;
        for (int i = 1; i <= 2000; ++i)
            many << customer(i, QStringLiteral("客户%1").arg(i));
        table.syncRows(many);
        // Row 1 has to have its widget before its check box can be clicked.
        QTRY_VERIFY(table.rowOf(1));
        table.rowOf(1)->checkBox()->click();
        QCOMPARE(table.checkedCustomerIds(), QList<qint64>({1}));
        QScrollBar *bar = table.listWidget()->verticalScrollBar();
        // The jumps go to the middle, the end, back to the top and to a third of the way. They are
        // far enough apart to force refills, and the return to the top shows customer 1 with its
        // check again.
        for (const int value : {bar->maximum() / 2, bar->maximum(), 0, bar->maximum() / 3}) {
            bar->setValue(value);
            int shown = 0;
            for (int i = 1; i <= 2000; ++i) {
                CTeamKHInfoItem *row = table.rowOf(i);
                // Most of the 2000 customers have no widget at a given position; those are passed
                // over.
                if (!row)
                    continue;
                ++shown;
                QCOMPARE(row->customer().id, qint64(i));
                QCOMPARE(row->nameLabel()->toolTip(), QStringLiteral("客户%1").arg(i));
                // Customer 1 alone is checked, so a widget that once showed it must lose the check
                // when it is refilled for someone else.
                QCOMPARE(row->isSelected(), i == 1);
            }
            // Without this the loop would pass even if no row had a widget.
            QVERIFY(shown >= 5);
        }
        CTeamKHInfoItem *far = nullptr;
        // The last jump stopped a third of the way down, near row 660, so a search from 600 finds
        // a row in or around the view. It is very likely a refilled one, and its click must reach
        // the customer it shows now.
        for (int i = 600; i <= 2000 && !far; ++i)
            far = table.rowOf(i);
        QVERIFY(far);
        const qint64 farId = far->customer().id;
        far->checkBox()->click();
        QCOMPARE(table.checkedCustomerIds(), QList<qint64>({1, farId}));
    }

    // 358 lies just under the limit of 359 and gives a column width of 0, not a negative one.
    void rowShowsTheFirstContactAndFitsItsColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("column");
        QTest::newRow("900 wide") << 900 << 109;
        QTest::newRow("narrower than 359") << 358 << 0;
    }
    void rowShowsTheFirstContactAndFitsItsColumns()
    {
        QFETCH(int, width);
        QFETCH(int, column);
        QCOMPARE(CTeamKHInfoItem::columnWidth(width), column);

        CTeamKHInfoItem row;
        row.setData(customer(
            3, QStringLiteral("宏图"), 1, QString(), {QStringLiteral("王伟"), QStringLiteral("李娜")}));
        QCOMPARE(
            row.findChild<QLabel *>(QStringLiteral("label_lxrdh"))->text(), QStringLiteral("13800000000"));
        // The same widget is filled again with a customer without contacts: the old phone number
        // must be cleared, as happens when a row is refilled while scrolling.
        row.setData(customer(3, QStringLiteral("宏图")));
        QVERIFY(row.findChild<QLabel *>(QStringLiteral("label_lxrdh"))->text().isEmpty());
        row.setManageButtonsVisible(false);
        // A child isn't visible until its parent is shown; without this the two checks for hidden
        // buttons would prove nothing and the one for the record button would fail.
        row.show();
        QVERIFY(!row.deleteButton()->isVisible());
        QVERIFY(!row.scopeButton()->isVisible());
        QVERIFY(row.recordButton()->isVisible());
    }

    // A button goes 20 to the right of the last one, or to a new row if it would pass the edge.
    // The plus follows by the same rule but needs 180 of room, and stands 10 below its row's top.
    // In the first case the buttons cover 0 to 100 and 120 to 220, so the plus is at 240, 13 + 10
    // = 23.
    void groupButtonsFlowIntoRowsAndThePlusFollows_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("available");
        QTest::addColumn<QList<QPoint>>("positions");
        QTest::addColumn<QPoint>("plus");
        // Rows start at 13 and lie 39 apart; buttons 20 apart.
        QTest::newRow("one row, room for the field")
            << QList<int> {100, 100} << 600 << QList<QPoint> {{0, 13}, {120, 13}} << QPoint(240, 23);
        // The second button would end at 300 + 20 + 300 = 620, past 500, so it starts a row at 13
        // + 39 = 52. The plus at 320 has exactly 180 left and stays beside it.
        QTest::newRow("wraps when the next passes the edge")
            << QList<int> {300, 300} << 500 << QList<QPoint> {{0, 13}, {0, 52}} << QPoint(320, 62);
        // The plus would stand at 420 with 590 - 420 = 170 left, which is too little, so it moves
        // to the start of the next row, at 52 + 10 = 62.
        QTest::newRow("less than 180 left: plus on the next row")
            << QList<int> {400} << 590 << QList<QPoint> {{0, 13}} << QPoint(0, 62);
        QTest::newRow("exactly 180 left keeps the plus in the row")
            << QList<int> {400} << 600 << QList<QPoint> {{0, 13}} << QPoint(420, 23);
        // The button of 900 is cut to 500 and fills the second row, which pushes the last one to
        // 13 + 2 * 39 = 91. The plus follows that one at 50 + 20 = 70.
        QTest::newRow("an over-wide button is cut and stands alone") << QList<int> {50, 900,
            50} << 500 << QList<QPoint> {{0, 13}, {0, 52}, {0, 91}} << QPoint(70, 101);
    }
    void groupButtonsFlowIntoRowsAndThePlusFollows()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, available);
        QFETCH(QList<QPoint>, positions);
        QFETCH(QPoint, plus);
        // The last argument is the top margin, which is why the first row lies at 13.
        const StripPlacement p = StripPlacement::place(
            widths, available, CHyPanel::kHSpacing, CHyPanel::kVSpacing, CHyPanel::kItemHeight, 13);
        QCOMPARE(p.positions, positions);
        for (int w : p.widths)
            QVERIFY(w <= available);
        // The plus is worked out from the finished placement, so it must be asked with the same
        // available width.
        QCOMPARE(CHyPanel::addPosition(p, available), plus);
    }
};

ORV_TEST_CLASS(TestCustomerTable, "gui");
#include "tst_customertable.moc"
