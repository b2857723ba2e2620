// The claim row and the day-grouped claim list: approvers shown, states and
// amounts, the press versus the details button, the approvers' share of a
// widened row, the lines a row draws as it is told, and the list's order,
// in-place refills, dropped days and rows refilled as it scrolls.
#include <finance/approvals/cspjzitem.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/cfqjzwidget.h>
#include <finance/claims/claimdaylist.h>
#include <finance/claims/claimdays.h>
#include <finance/claims/dayheaderdelegate.h>
#include <support/testregistry.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

// Lets the look be a column of a data table and be read back with QFETCH. It has to stand at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(DayHeaderLook)

namespace {

// The names follow `people`, numbered from 1, while the states are taken as given. The two lists
// may thus differ in length, and the caller has to keep them matched. By default there are two
// approvers, both with state 1.
ApprovalSheetBean claim(qint64 id, const QDate &day, double money = 100,
    const QList<qint64> &people = {11, 12}, const QList<int> &states = {1, 1})
{
    ApprovalSheetBean sheet;
    sheet.approvalId = id;
    sheet.createDate = day;
    sheet.accountMoney = money;
    sheet.title = QStringLiteral("智慧展厅建设");
    sheet.personIdList = people;
    for (int i = 0; i < people.size(); ++i)
        sheet.createNameList << QStringLiteral("审批人%1").arg(i + 1);
    sheet.tstateList = states;
    return sheet;
}

// The grey expected of both lines a row can draw, the one at its own bottom and the one inside its
// panel.
const QColor kLine(219, 219, 219);

// The colour of a pixel of a row's inner panel ("widget"), at `fromBottom`
// pixels above its bottom edge, 70 px in from the row's left.
QColor innerPixel(QWidget *row, const QImage &image, int fromBottom)
{
    // The image shows the whole row, so the point is mapped from the panel to the row first. In a
    // panel 60 px high, `fromBottom` 0 is y 59 and 2 is y 57.
    auto *inner = row->findChild<QWidget *>(QStringLiteral("widget"));
    const QPoint bottom = inner->mapTo(row, QPoint(40, inner->height() - 1 - fromBottom));
    return image.pixelColor(bottom);
}

// Null when the named part is not a label. The callers use the result unchecked, so a part renamed
// in the row has to be renamed here too.
QLabel *label(CFQJZItem *row, const char *name)
{
    return qobject_cast<QLabel *>(row->part(QLatin1String(name)));
}

} // namespace

// Claims are handed straight to the rows and lists, with no service in between, and the tests
// share no members. Single rows come first; then the list that decides each row's place, its lines
// and which rows have a widget at all.
class TestClaimRows : public QObject
{
    Q_OBJECT
private slots:
    void approversShown_data();
    void approversShown();
    void amountAndLongProjectName();
    void pressVersusDetailsButton_data();
    void pressVersusDetailsButton();
    void widenedRowGivesApproversTheirShare_data();
    void widenedRowGivesApproversTheirShare();
    void daysOrderedAndIdsComparedAsNumbers();
    void reloadRefillsInPlaceAndDropsEmptyDays();
    void refillLaysOutAgainOnlyWhenARowMoves();
    void linesDrawnAsTold_data();
    void linesDrawnAsTold();
    void paintedDayHeaderLooksLikeTheHeaderWidget_data();
    void paintedDayHeaderLooksLikeTheHeaderWidget();
    void scrolledRowsShowTheirOwnClaimsAndLines();
};

// A row has room for two approvers. With three, the second place goes to the last one: states 2,
// 1, 3 show as passed and refused, and the middle one is not shown. With fewer approvers an unused
// place keeps the text of the form, so a hidden second state still reads 审批中. State 4 is unknown
// and shows nothing.
void TestClaimRows::approversShown_data()
{
    QTest::addColumn<QList<qint64>>("people");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<bool>("secondShown");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("firstState");
    QTest::addColumn<QString>("secondState");
    QTest::newRow("one approver") << QList<qint64> {11} << QList<int> {2} << false << "审批人1"
                                  << "已通过"
                                  << "审批中";
    QTest::newRow("three show first and last")
        << QList<qint64> {11, 12, 13} << QList<int> {2, 1, 3} << true << "审批人1"
        << "已通过"
        << "已驳回";
    QTest::newRow("no approvers keep the form texts")
        << QList<qint64> {} << QList<int> {} << false << "审批人"
        << "审批中"
        << "审批中";
    QTest::newRow("unknown state is empty")
        << QList<qint64> {11, 12} << QList<int> {4, 1} << true << "审批人1"
        << ""
        << "审批中";
}

void TestClaimRows::approversShown()
{
    QFETCH(QList<qint64>, people);
    QFETCH(QList<int>, states);
    QFETCH(bool, secondShown);
    QFETCH(QString, firstName);
    QFETCH(QString, firstState);
    QFETCH(QString, secondState);
    CFQJZItem row;
    row.resize(900, 60);
    row.setApprovalSheet(claim(1, QDate(2026, 12, 1), 1, people, states));
    // The row is never shown, so isVisible() would be false for both cases. isHidden() tells
    // whether the label itself was hidden.
    QCOMPARE(!label(&row, "label_two_name")->isHidden(), secondShown);
    QCOMPARE(!label(&row, "label_two_status")->isHidden(), secondShown);
    QCOMPARE(label(&row, "label_one_name")->text(), firstName);
    QCOMPARE(label(&row, "label_one_status")->text(), firstState);
    QCOMPARE(label(&row, "label_two_status")->text(), secondState);
    // An unknown state must also drop the style, or the label would keep the look of some other
    // state.
    if (QTest::currentDataTag() == QLatin1String("unknown state is empty"))
        QCOMPARE(label(&row, "label_one_status")->styleSheet(), QString());
}

// The title is too long for a row of 900 px. It is cut and ends in an ellipsis (U+2026), and the
// tool tip keeps the full text. The amount has two decimals: 12.5 becomes 12.50.
void TestClaimRows::amountAndLongProjectName()
{
    CFQJZItem row;
    row.setNarrowApprovers(true);
    row.resize(900, 60);
    ApprovalSheetBean sheet = claim(1, QDate(2026, 12, 1), 12.5);
    sheet.title = QStringLiteral("公司总部智慧展厅的设计、施工与布展以及全部配套设施的长期维护项目");
    row.setApprovalSheet(sheet);
    QCOMPARE(label(&row, "label_money")->text(), QStringLiteral("12.50"));
    QLabel *project = label(&row, "label_project");
    QVERIFY(project->text().endsWith(QChar(0x2026)));
    QCOMPARE(project->toolTip(), sheet.title);
}

void TestClaimRows::pressVersusDetailsButton_data()
{
    QTest::addColumn<bool>("buttonShown");
    QTest::newRow("button hidden: the row opens") << false;
    QTest::newRow("button shown: only the button opens") << true;
}

void TestClaimRows::pressVersusDetailsButton()
{
    QFETCH(bool, buttonShown);
    CFQJZItem row;
    // Column 4 holds the details button. Whether it is visible decides what a press on the rest of
    // the row does.
    row.setColumnVisible(4, buttonShown);
    row.resize(760, 60);
    row.setApprovalSheet(claim(77, QDate(2026, 12, 1)));
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QSignalSpy opened(&row, &CFQJZItem::signal_ckmxclicked);
    QTest::mouseClick(row.innerFrame(), Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(opened.count(), buttonShown ? 0 : 1);
    // With the button shown the press on the frame was ignored, so the button's click is the first
    // signal. Both cases end with exactly one.
    if (buttonShown) {
        row.findChild<QPushButton *>(QStringLiteral("detailsBtn"))->click();
        QCOMPARE(opened.count(), 1);
    }
    // The signal's argument is the claim's id, the same whether the row or the button sent it.
    QCOMPARE(opened.last().first().toLongLong(), qint64(77));
}

// The part of any added width, in sevenths, that goes to the approvers; the rest goes to the row's
// other columns.
void TestClaimRows::widenedRowGivesApproversTheirShare_data()
{
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("sevenths");
    QTest::newRow("narrow") << true << 3;
    QTest::newRow("wide") << false << 5;
}

void TestClaimRows::widenedRowGivesApproversTheirShare()
{
    QFETCH(bool, narrow);
    QFETCH(int, sevenths);
    CFQJZItem row;
    row.setNarrowApprovers(narrow);
    row.setApprovalSheet(claim(1, QDate(2026, 12, 1)));
    row.resize(1100, 60);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    const int before = row.approverArea()->width();
    row.resize(1100 + 700, 60);
    // Of 700 px more, narrow approvers get 100 * 3 = 300 and wide ones 100 * 5 = 500. The added
    // width is a multiple of 7, so nothing is lost to rounding, and comparing the growth leaves
    // fixed widths out. The layout may follow the resize later, hence the retry.
    QTRY_COMPARE(row.approverArea()->width() - before, 700 / 7 * sevenths);
}

void TestClaimRows::daysOrderedAndIdsComparedAsNumbers()
{
    CListWidget list;
    list.resize(700, 600);
    ClaimDayList days(&list, {});
    const QDate monday(2026, 12, 14);
    // Given with the later day first and ids that sort differently as text: "10", "11", "9" and
    // "123", "99". The expected order has the earlier day first, then 99 before 123 and 9 before
    // 10.
    days.setClaims({claim(11, monday), claim(9, monday), claim(10, monday), claim(123, monday.addDays(-1)),
        claim(99, monday.addDays(-1))});
    QCOMPARE(
        days.itemOrder(), (QStringList {"2026-12-13 周日", "99", "123", "2026-12-14 周一", "9", "10", "11"}));
    // Month and day are padded to two digits, so a day's text has a fixed width up to the weekday.
    QCOMPARE(claimdays::dayText(QDate(2018, 1, 2)), QStringLiteral("2018-01-02 周二"));
}

void TestClaimRows::reloadRefillsInPlaceAndDropsEmptyDays()
{
    CListWidget list;
    list.resize(1000, 600);
    // The list has to be on screen: a row's widget exists only while the row is in or near view,
    // and row() is used below.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    ClaimDayList::Look look;
    look.joinedBorders = true;
    ClaimDayList days(&list, look);
    const QDate day(2026, 12, 14);
    days.setClaims({claim(1, day, 10), claim(2, day, 20), claim(3, day.addDays(1), 30)});
    CFQJZItem *kept = days.row(1);
    QVERIFY(kept);
    // With joined borders a claim draws the inner line when another of the same day follows, and
    // the bottom line when it ends the list. Claim 1 is followed by 2; claim 2 ends its day but
    // not the list, so it draws neither; claim 3 ends the list.
    QVERIFY(!days.row(1)->bottomBorder() && days.row(1)->innerBorder());
    QVERIFY(!days.row(2)->innerBorder());
    QVERIFY(days.row(3)->bottomBorder() && !days.row(3)->innerBorder());

    // Claim 3 was alone on its day, so the day's header goes with it. Claim 2 is now the last of
    // the list and has to gain the bottom line although its own data did not change.
    days.setClaims({claim(1, day, 15), claim(2, day, 20)});
    QCOMPARE(days.itemOrder(), (QStringList {"2026-12-14 周一", "1", "2"}));
    // The same widget with the new amount: a refill must not replace the rows that stay.
    QCOMPARE(days.row(1), kept);
    QCOMPARE(label(kept, "label_money")->text(), QStringLiteral("15.00"));
    QVERIFY(days.row(2)->bottomBorder());

    days.setClaims({});
    QCOMPARE(days.count(), 0);
}

// A refill that leaves every claim on its day keeps the list's layout (no
// sort, which lays out every row again); one that moves a claim to another
// day, or brings one of an earlier day, puts it in its place.
void TestClaimRows::refillLaysOutAgainOnlyWhenARowMoves()
{
    CListWidget list;
    list.resize(1000, 600);
    ClaimDayList days(&list, {});
    const QDate day(2026, 12, 14);
    days.setClaims({claim(1, day), claim(2, day), claim(3, day.addDays(1))});
    // Connected after the first fill, whose sorting is not to be counted. The list is not shown in
    // this test; order and claim data do not need row widgets.
    QSignalSpy laidOut(list.model(), &QAbstractItemModel::layoutChanged);

    days.setClaims({claim(1, day, 15), claim(2, day, 25), claim(3, day.addDays(1), 35)});
    QCOMPARE(laidOut.count(), 0);
    QCOMPARE(days.claim(2).accountMoney, 25.0);

    // Claim 1 changes from the 14th to the 15th, which needs one sort. It then stands before claim
    // 3, by id.
    days.setClaims({claim(1, day.addDays(1)), claim(2, day), claim(3, day.addDays(1))});
    QCOMPARE(laidOut.count(), 1);
    QCOMPARE(days.itemOrder(), (QStringList {"2026-12-14 周一", "2", "2026-12-15 周二", "1", "3"}));

    // The new claim brings a header and a row, and both must get to the top with a single further
    // sort: the count goes from 1 to 2, not to 3.
    days.setClaims(
        {claim(1, day.addDays(1)), claim(2, day), claim(3, day.addDays(1)), claim(4, day.addDays(-1))});
    QCOMPARE(laidOut.count(), 2);
    QCOMPARE(days.itemOrder(),
        (QStringList {"2026-12-13 周日", "4", "2026-12-14 周一", "2", "2026-12-15 周二", "1", "3"}));
}

void TestClaimRows::linesDrawnAsTold_data()
{
    QTest::addColumn<bool>("approverRow");
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<bool>("inner");
    // Two kinds of row with four settings each make eight cases. A list with joined borders does
    // not ask for both lines on one row, but the case shows that they are independent.
    for (const bool approver : {false, true}) {
        const char *kind = approver ? "approver row" : "claim row";
        QTest::addRow("%s: a claim another follows", kind) << approver << false << true;
        QTest::addRow("%s: the last claim of a day", kind) << approver << false << false;
        QTest::addRow("%s: the last claim of the list", kind) << approver << true << false;
        QTest::addRow("%s: both lines", kind) << approver << true << true;
    }
}

void TestClaimRows::linesDrawnAsTold()
{
    QFETCH(bool, approverRow);
    QFETCH(bool, bottom);
    QFETCH(bool, inner);
    std::unique_ptr<QWidget> widget;
    if (approverRow)
        widget.reset(new CSPJZItem);
    else
        widget.reset(new CFQJZItem);
    // The looks a claim list gives its rows.
    widget->setStyleSheet(approverRow ? CSPJZItem::listStyleSheet() : CFQJZItem::listStyleSheet());
    // The two row classes share IClaimRow beside their QWidget base, so the interface is reached
    // by a dynamic cast across the bases.
    auto *row = dynamic_cast<IClaimRow *>(widget.get());
    row->showClaim(claim(1, QDate(2026, 12, 1)));
    widget->resize(900, 60);
    // Told the opposite first, as a refilled row may be.
    row->setBottomBorder(!bottom);
    row->setInnerBorder(!inner);
    // Painted once in the opposite state, so that a line left over from an earlier look would show
    // in the second picture.
    widget->grab();
    row->setBottomBorder(bottom);
    row->setInnerBorder(inner);
    const QImage image = widget->grab().toImage();
    // The list's closing line runs under the row's side margins too.
    QCOMPARE(image.pixelColor(10, 59), bottom ? kLine : QColor(Qt::white));
    // The panel's last pixel row carries the inner line, and two pixels higher it must be white
    // again, so the line stays thin. With the bottom line on and the inner one off this pixel is
    // white while the row's own last one is grey, which tells the two lines apart.
    QCOMPARE(innerPixel(widget.get(), image, 0), inner ? kLine : QColor(Qt::white));
    QCOMPARE(innerPixel(widget.get(), image, 2), QColor(Qt::white));
}

void TestClaimRows::paintedDayHeaderLooksLikeTheHeaderWidget_data()
{
    QTest::addColumn<DayHeaderLook>("look");
    QTest::addColumn<bool>("white");
    QTest::addColumn<int>("height");
    QTest::newRow("grey, company page") << DayHeaderLook::cfqjzWidget() << false << 60;
    QTest::newRow("white, project records") << DayHeaderLook::cfqjzWidgetWhite() << true << 54;
    // The approvals page's header form looks as the grey one.
    QTest::newRow("approvals page") << DayHeaderLook::cspjzWidget() << false << 60;
}

// The lists paint their day headers; pixel for pixel they are the header
// widget's.
void TestClaimRows::paintedDayHeaderLooksLikeTheHeaderWidget()
{
    QFETCH(DayHeaderLook, look);
    QFETCH(bool, white);
    QFETCH(int, height);
    const QString day = claimdays::dayText(QDate(2026, 12, 14));
    CFQJZWidget header;
    if (white)
        header.setWhiteBackground();
    header.setText(day);
    header.resize(900, height);
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    // Both pictures use the same format, since images of different formats do not compare as
    // equal.
    const QImage expected = header.grab().toImage().convertToFormat(QImage::Format_RGB32);

    QListWidget list;
    list.addItem(QStringLiteral("key"));
    // The day's text sits in its own role, apart from the item's text "key". The delegate has to
    // read the role; painting the item's text would fail the comparison.
    list.item(0)->setData(ClaimDayList::kDayRole, day);
    DayHeaderDelegate delegate(ClaimDayList::kDayRole, look, nullptr);
    QImage painted(expected.size(), QImage::Format_RGB32);
    // Starts black so that a pixel the delegate leaves unpainted differs from the widget's
    // picture.
    painted.fill(Qt::black);
    QPainter painter(&painted);
    QStyleOptionViewItem option;
    option.rect = painted.rect();
    delegate.paint(&painter, option, list.model()->index(0, 0));
    // The painter must be finished before its image is read.
    painter.end();
    QCOMPARE(painted, expected);
}

void TestClaimRows::scrolledRowsShowTheirOwnClaimsAndLines()
{
    CListWidget list;
    list.resize(1000, 600);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    ClaimDayList::Look look;
    look.joinedBorders = true;
    ClaimDayList days(&list, look);
    QList<ApprovalSheetBean> claims;
    const QDate first(2026, 1, 1);
    // 400 claims over 37 days, 10 or 11 on each: i % 37 is 0 for 37, 74 and so on up to 370. The
    // amount equals the id, so a row still showing another claim's data is noticed.
    for (int i = 1; i <= 400; ++i)
        claims << claim(i, first.addDays(i % 37), i);
    days.setClaims(claims);
    QScrollBar *bar = list.verticalScrollBar();
    const QStringList order = days.itemOrder();
    // Jumps refill the widgets that left the window: no more are made than
    // a window holds.
    const int window = days.lazy()->madeCount() + days.lazy()->spareCount();
    for (int value = 0; value <= bar->maximum(); value += 25 * ClaimDayList::kRowHeight) {
        bar->setValue(value);
        QVERIFY(days.lazy()->madeCount() + days.lazy()->spareCount() <= window + 2);
    }
    int headers = 0;
    // The middle, the end, back to the start, then a third of the way down. The last step moves
    // just 45 px, so rows that stay in view must be right beside those that come in.
    for (const int value :
        {bar->maximum() / 2, bar->maximum(), 0, bar->maximum() / 3, bar->maximum() / 3 + 45}) {
        bar->setValue(value);
        int rows = 0;
        for (int i = 0; i < list.count(); ++i) {
            QWidget *widget = days.lazy()->widget(list.item(i));
            // Day texts contain hyphens and claim ids do not, so the key alone tells a header from
            // a claim.
            const bool header = order.at(i).contains(QLatin1Char('-'));
            const QModelIndex index = list.model()->index(i, 0);
            if (header) {
                // Painted: no widget, the day's text.
                QVERIFY(!widget);
                QVERIFY(days.headerDelegate()->isHeader(index));
                QCOMPARE(days.headerDelegate()->headerText(index), order.at(i));
                headers += list.visualItemRect(list.item(i)).intersects(list.viewport()->rect()) ? 1 : 0;
                continue;
            }
            QVERIFY(!days.headerDelegate()->isHeader(index));
            // A claim out of view has no widget, which is right; the rows found are counted so
            // that the loop cannot pass by finding none.
            if (!widget)
                continue;
            QVERIFY(widget->isVisible());
            QCOMPARE(widget->geometry().top(), list.visualItemRect(list.item(i)).top());
            ++rows;
            auto *row = qobject_cast<CFQJZItem *>(widget);
            QVERIFY(row);
            QCOMPARE(QString::number(row->approvalSheet().approvalId), order.at(i));
            QCOMPARE(label(row, "label_money")->text(), QStringLiteral("%1.00").arg(order.at(i)));
            // The lines depend on the neighbour, not on the claim: a refilled widget has to drop
            // those of its former place. The last item draws the bottom line, a claim before a
            // header draws none, and the others draw the inner one.
            const bool last = i + 1 == order.size();
            const bool beforeHeader = !last && order.at(i + 1).contains(QLatin1Char('-'));
            QCOMPARE(row->bottomBorder(), last);
            QCOMPARE(row->innerBorder(), !last && !beforeHeader);
        }
        QVERIFY(rows >= 5);
    }
    QVERIFY(headers >= 1);
    // Kept and refilled, not a screen of new rows per jump.
    QVERIFY(list.viewport()->findChildren<CFQJZItem *>().size() < 100);
}

ORV_TEST_CLASS(TestClaimRows);

#include "tst_claimrows.moc"
