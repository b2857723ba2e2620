/*
 * Drives the calendar widgets from outside, through their public setters, synthetic clicks, wheel
 * turns and keys, and reads the result back from child widgets, style sheets and signals. The
 * helpers find children by object name and number the day grid's 42 cells from 1, Monday first,
 * six rows of seven. Most expected figures are for May 2019, whose 1st is a Wednesday, so that day
 * d sits in cell d + 2. The shared state is the day taken as today: it is fixed before a test and
 * released after it, and a test that needs another day sets it before building its calendar.
 */
#include "widgetsfixture.h"

#include <support/machinezone.h>
#include <support/testregistry.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/calendar/ccalendar.h>
#include <widgets/calendar/ccalitem.h>
#include <widgets/calendar/ccallabel.h>
#include <widgets/calendar/cnewcalender.h>
#include <widgets/calendar/cnycalendar.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// Passed to addNavItem as the colour of a kind that fills days, then looked for in the day label's
// style sheet.
const QColor filledColor(245, 108, 108);
// Passed to addNavItem as the colour of a kind that puts a dot on days, then looked for in the
// cell's tag label.
const QColor dotColor(250, 173, 20);
const QColor selectColor(64, 156, 242);

// The day grid's page: the month picker on the other page reuses some names.
QWidget *dayPage(QWidget *cal)
{
    auto *page = cal->findChild<QWidget *>(QStringLiteral("page"));
    Q_ASSERT(page);
    return page;
}

// Valid for k from 1 to 42. The weekday headings are labels too, named label_43 to label_49, so a
// larger k would name a heading, which is no CCalItem, and end in the assertion.
CCalItem *cell(QWidget *cal, int k)
{
    auto *grid = dayPage(cal)->findChild<QWidget *>(QStringLiteral("widget_3"));
    auto *item = grid->findChild<CCalItem *>(QStringLiteral("label_%1").arg(k));
    Q_ASSERT(item);
    return item;
}

QPushButton *button(QWidget *cal, const char *name)
{
    auto *b = dayPage(cal)->findChild<QPushButton *>(QLatin1String(name));
    Q_ASSERT(b);
    return b;
}

// Follows the month the day grid shows. In month mode it does not follow the picker, so it can
// tell whether the grid was left alone.
QString title(QWidget *cal)
{
    return dayPage(cal)->findChild<QLabel *>(QStringLiteral("label_time"))->text();
}

// Writes a colour as the style sheets are expected to spell it: QColor(245, 108, 108) becomes
// "rgb(245, 108, 108)". The blanks after the commas count, because the callers compare plain text.
QString rgb(const QColor &c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Matches the property and the colour as one piece of text, so the same colour used for a border
// or for the text would not pass as a fill.
bool dayFilledWith(CCalItem *item, const QColor &color)
{
    return item->dayLabel()->styleSheet().contains(QStringLiteral("background-color:") + rgb(color));
}

// Looks at the style sheet alone and not at whether the tag is visible; compact cells hide the
// tag, and tests check that separately.
bool tagShows(CCalItem *item, const QColor &color)
{
    return item->findChild<QLabel *>(QStringLiteral("label_tag"))->styleSheet().contains(rgb(color));
}

// The press goes to the inner day label, the widget a person would hit, not to the cell around it.
void clickDay(CCalItem *item)
{
    QTest::mouseClick(item->dayLabel(), Qt::LeftButton);
}

// A delta of 120 is one notch. Positive turns to the earlier month and negative to the later one:
// from May, 120 shows April.
void wheel(QWidget *cal, int delta)
{
    QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so callers can check signal counts on the next line
    // without running the event loop.
    QCoreApplication::sendEvent(cal, &event);
}

// Cell k of a month: the Monday on or before the 1st, plus k - 1 days.
QDate cellDate(int year, int month, int k)
{
    // For May 2019 the 1st has dayOfWeek 3, so cell 1 is 1 - 3 + 1 - 1 = 2 days earlier, April 29,
    // and cell 3 is the 1st itself.
    const QDate first(year, month, 1);
    return first.addDays(1 - first.dayOfWeek() + k - 1);
}

// Counts over the whole grid, greyed days of the neighbouring months included, so a selection left
// behind on one of them is noticed.
int selectedCount(QWidget *cal)
{
    int n = 0;
    for (int k = 1; k <= 42; ++k)
        n += cell(cal, k)->isSelected() ? 1 : 0;
    return n;
}

} // namespace

// Each test builds its own calendar, so no selection, mark or kind passes from one to the next. Qt
// Test pairs a function with its table by the _data suffix, so the two names must be changed
// together.
class TestCalendar : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and again before every data row, so a row that sets another
    // day does not affect the next one.
    void init() { calendar::setToday(QDate(2019, 5, 20)); }
    void cleanup() { calendar::setToday(QDate()); }

    void form();
    void monthGrid_data();
    void monthGrid();
    void maximumDateOnDaysAndArrows();
    void arrowsTurnOneMonth();
    void pickKeepsOneSelected();
    void markedDays();
    void markingAnotherMonthIsSilent();
    void unknownKindChangesNothing();
    void weekBand_data();
    void weekBand();
    void todayAfterMarking_data();
    void todayAfterMarking();
    void theTodayMarkIsTheServicesDay_data();
    void theTodayMarkIsTheServicesDay();
    void monthModeReportsFirstOfMonth();
    void aPopUpCalendarGoesOnEscapeOrElsewhere_data();
    void aPopUpCalendarGoesOnEscapeOrElsewhere();
    void screenshot();
};

void TestCalendar::form()
{
    // Never shown, so visibility is asked with isVisibleTo(&cal), which tells whether a child
    // would appear if the calendar did.
    CCalendar cal;
    QCOMPARE(cal.objectName(), QStringLiteral("CCalendar"));
    QVERIFY(cal.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(cal.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(cal.testAttribute(Qt::WA_TranslucentBackground));
    // No date has been set yet: the month comes from the day that init fixed.
    QCOMPARE(title(&cal), QStringLiteral("2019年5月"));
    QVERIFY(!cal.findChild<QWidget *>(QStringLiteral("widget_5"))->isVisibleTo(&cal));
    QCOMPARE(cell(&cal, 1)->size(), QSize(30, 30)); // compact cells
    QVERIFY(!cell(&cal, 1)->findChild<QLabel *>(QStringLiteral("label_tag"))->isVisibleTo(&cal));
    // Listed from Monday to Sunday; the label numbers do not follow that order, Sunday's being
    // label_43.
    const QStringList weekdays = {QStringLiteral("label_44"), QStringLiteral("label_49"),
        QStringLiteral("label_45"), QStringLiteral("label_46"), QStringLiteral("label_47"),
        QStringLiteral("label_48"), QStringLiteral("label_43")};
    QString texts;
    for (const QString &name : weekdays)
        texts += cal.findChild<QLabel *>(name)->text();
    QCOMPARE(texts, QStringLiteral("一二三四五六日"));
}

void TestCalendar::monthGrid_data()
{
    // firstCell is the weekday number of the 1st, Monday being 1, and length is the number of days
    // in the month. Together the rows cover a start on each weekday.
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("length");
    QTest::newRow("2021-02 starts Monday") << QDate(2021, 2, 10) << 1 << 28;
    QTest::newRow("2019-10 starts Tuesday") << QDate(2019, 10, 1) << 2 << 31;
    QTest::newRow("2019-05 starts Wednesday") << QDate(2019, 5, 1) << 3 << 31;
    QTest::newRow("2019-08 starts Thursday") << QDate(2019, 8, 31) << 4 << 31;
    QTest::newRow("2019-02 starts Friday") << QDate(2019, 2, 2) << 5 << 28;
    QTest::newRow("2019-06 starts Saturday") << QDate(2019, 6, 6) << 6 << 30;
    // The longest reach: 6 greyed days and 31 days of the month end in cell 37, so the sixth row
    // is needed.
    QTest::newRow("2020-03 starts Sunday") << QDate(2020, 3, 3) << 7 << 31;
    QTest::newRow("2020-02 leap") << QDate(2020, 2, 29) << 6 << 29;
    // The century years test the leap rule: 1900 and 2100 have 28 days in February, while 2000,
    // divisible by 400, has 29.
    QTest::newRow("1900-02") << QDate(1900, 2, 1) << 4 << 28;
    QTest::newRow("2000-02") << QDate(2000, 2, 1) << 2 << 29;
    QTest::newRow("2100-02") << QDate(2100, 2, 1) << 1 << 28;
    QTest::newRow("2022-01") << QDate(2022, 1, 15) << 6 << 31;
    QTest::newRow("2024-12") << QDate(2024, 12, 15) << 7 << 31;
}

void TestCalendar::monthGrid()
{
    QFETCH(QDate, shown);
    QFETCH(int, firstCell);
    QFETCH(int, length);
    CCalendar cal;
    cal.setSelectedDate(shown);
    // The month is written without a leading zero, as in "2019年5月".
    QCOMPARE(title(&cal), QStringLiteral("%1年%2月").arg(shown.year()).arg(shown.month()));
    int enabled = 0;
    for (int k = 1; k <= 42; ++k) {
        const QDate date = cellDate(shown.year(), shown.month(), k);
        CCalItem *item = cell(&cal, k);
        QCOMPARE(item->dayNumber(), date.day());
        QCOMPARE(item->date(), date);
        // Comparing the month alone is enough, since 42 days cannot reach the same month of
        // another year.
        QCOMPARE(item->isEnabled(), date.month() == shown.month());
        QCOMPARE(item->isSelected(), date == shown);
        enabled += item->isEnabled() ? 1 : 0;
    }
    // The enabled cells must be exactly the days of the month, neither more nor fewer.
    QCOMPARE(enabled, length);
    QCOMPARE(cell(&cal, firstCell)->date(), QDate(shown.year(), shown.month(), 1));
}

void TestCalendar::maximumDateOnDaysAndArrows()
{
    CCalendar cal;
    cal.show();
    cal.setMaximumDate(QDate(2019, 5, 15));
    // The month already shown is not refilled.
    QVERIFY(cell(&cal, 18)->isEnabled()); // the 16th
    // The arrow follows the new limit at once, though the days do not: June would begin after May
    // 15.
    QVERIFY(!button(&cal, "nextMouth")->isEnabled());

    // Setting a date fills the month again, and this time the limit applies to its days.
    cal.setSelectedDate(QDate(2019, 5, 10));
    for (int day = 1; day <= 31; ++day) {
        CCalItem *item = cell(&cal, day + 2);
        QCOMPARE(item->isEnabled(), day <= 15);
        // A day past the limit is not just greyed: its cell holds a null date, whereas greyed days
        // of a neighbouring month keep theirs.
        QCOMPARE(item->date(), day <= 15 ? QDate(2019, 5, day) : QDate());
    }
    QSignalSpy turned(&cal, &CCalendar::signal_monthChanged);
    // The wheel keeps the same limit as the arrow: no turn and no signal.
    wheel(&cal, -120);
    QCOMPARE(turned.count(), 0);
    QCOMPARE(cal.shownMonth(), 5);
    wheel(&cal, 120);
    QCOMPARE(turned.count(), 1);
    QCOMPARE(cal.shownMonth(), 4);
    // From April the next month is May, which begins before the limit, so the way forward is open
    // again.
    QVERIFY(button(&cal, "nextMouth")->isEnabled());
    QTest::mouseClick(button(&cal, "lastMouth"), Qt::LeftButton);
    QCOMPARE(turned.last().at(0).toDate(), QDate(2019, 3, 1));
    wheel(&cal, -120);
    QCOMPARE(turned.last().at(0).toDate(), QDate(2019, 4, 1));
}

void TestCalendar::arrowsTurnOneMonth()
{
    CCalendar cal;
    cal.show();
    // December makes the first step cross into 2020 and the steps back cross the year again. The
    // signal carries the 1st of the new month, not the 5th that was selected.
    cal.setSelectedDate(QDate(2019, 12, 5));
    QSignalSpy turned(&cal, &CCalendar::signal_monthChanged);
    QTest::mouseClick(button(&cal, "nextMouth"), Qt::LeftButton);
    QCOMPARE(turned.count(), 1);
    QCOMPARE(turned.last().at(0).toDate(), QDate(2020, 1, 1));
    QCOMPARE(title(&cal), QStringLiteral("2020年1月"));
    QTest::mouseClick(button(&cal, "lastMouth"), Qt::LeftButton);
    QTest::mouseClick(button(&cal, "lastMouth"), Qt::LeftButton);
    QCOMPARE(turned.count(), 3);
    QCOMPARE(turned.last().at(0).toDate(), QDate(2019, 11, 1));
    QCOMPARE(title(&cal), QStringLiteral("2019年11月"));
}

void TestCalendar::pickKeepsOneSelected()
{
    CCalendar cal;
    cal.show();
    cal.setSelectedDate(QDate(2019, 5, 20));
    QSignalSpy picked(&cal, &CCalendar::signal_selectDate);
    // Cell 10 is May 8, since 10 - 2 = 8.
    clickDay(cell(&cal, 10));
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.last().at(0).toDate(), QDate(2019, 5, 8));
    QCOMPARE(selectedCount(&cal), 1);
    QVERIFY(cell(&cal, 10)->isSelected());
    // A second click on the same day reports it again and does not toggle the selection off.
    clickDay(cell(&cal, 10));
    QCOMPARE(picked.count(), 2);
    QCOMPARE(picked.last().at(0).toDate(), QDate(2019, 5, 8));
    QVERIFY(cell(&cal, 10)->isSelected());
    QCOMPARE(selectedCount(&cal), 1);
    clickDay(cell(&cal, 1)); // April 29, greyed
    QCOMPARE(picked.count(), 2);
}

void TestCalendar::markedDays()
{
    CCalendar cal;
    cal.show();
    cal.setCompactCells(false);
    // The arguments are colour, caption, kind and type. The kinds 7 and 8 differ from the types 1
    // (fill) and 2 (dot), so mixing up the two numbers would show here.
    cal.addNavItem(filledColor, QStringLiteral("已填报"), 7, 1);
    cal.addNavItem(dotColor, QStringLiteral("待审批"), 8, 2);
    QVERIFY(cal.findChild<QWidget *>(QStringLiteral("widget_5"))->isVisibleTo(&cal));
    cal.setMarkedDates({QDate(2019, 5, 7)}, 8); // cell 9
    CCalItem *dotted = cell(&cal, 9);
    QVERIFY(tagShows(dotted, dotColor));
    // A dot leaves the day unselected, whereas the fill further down selects its day.
    QVERIFY(!dotted->isSelected());

    // From here on a new marking adds to the earlier ones; the dot on May 7 has to survive the
    // marking of May 6.
    cal.setClearDayMarks(false);
    cal.setMarkedDates({QDate(2019, 5, 6)}, 7); // cell 8
    CCalItem *filled = cell(&cal, 8);
    QVERIFY(dayFilledWith(filled, filledColor));
    QVERIFY(filled->isSelected());
    QVERIFY(filled->isMarkedOrLocked());
    QVERIFY(tagShows(dotted, dotColor)); // kept without clearing

    // Another day, then the filled day itself: the fill stays.
    clickDay(cell(&cal, 20));
    QVERIFY(dayFilledWith(filled, filledColor));
    QVERIFY(tagShows(dotted, dotColor));
    clickDay(filled);
    QVERIFY(dayFilledWith(filled, filledColor));
    // The dotted day loses its dot when it is selected.
    clickDay(dotted);
    QVERIFY(!tagShows(dotted, dotColor));
    QVERIFY(dotted->isSelected());

    // Compact cells have no room for a tag, so it goes from view even though the calendar had been
    // showing it.
    cal.setCompactCells(true);
    QVERIFY(!dotted->findChild<QLabel *>(QStringLiteral("label_tag"))->isVisibleTo(&cal));
}

void TestCalendar::markingAnotherMonthIsSilent()
{
    CCalendar cal;
    cal.addNavItem(filledColor, QStringLiteral("已填报"), 1, 1);
    QSignalSpy turned(&cal, &CCalendar::signal_monthChanged);
    // The shown month turns from May 2019 to the dates' own month, but signal_monthChanged stays
    // silent: here the program turns the page, not the person.
    cal.setMarkedDates({QDate(2020, 2, 29), QDate(2020, 2, 3)}, 1);
    QCOMPARE(turned.count(), 0);
    QCOMPARE(title(&cal), QStringLiteral("2020年2月"));
    QCOMPARE(cal.shownMonth(), 2);
    QVERIFY(dayFilledWith(cell(&cal, 34), filledColor)); // Feb 29, 2020 starts Saturday
    // February 1, 2020 is in cell 6, so day d is in cell d + 5 and the 3rd is in cell 8.
    QVERIFY(dayFilledWith(cell(&cal, 8), filledColor));
}

void TestCalendar::unknownKindChangesNothing()
{
    CCalendar cal;
    cal.addNavItem(filledColor, QStringLiteral("已填报"), 1, 1);
    // Kind 99 was never added. Its date lies in July 2021, so the title would show it if the month
    // were turned before the kind is looked up.
    cal.setMarkedDates({QDate(2021, 7, 1)}, 99);
    QCOMPARE(title(&cal), QStringLiteral("2019年5月"));
    // A known kind with no dates gives no month to turn to, so the page stays as well.
    cal.setMarkedDates({}, 1);
    QCOMPARE(title(&cal), QStringLiteral("2019年5月"));
}

void TestCalendar::weekBand_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("row");
    // Rows count from 0: cell 24 is in row (24 - 1) / 7 = 3, which holds cells 22 to 28.
    QTest::newRow("Wednesday May 22") << 24 << 3;
    QTest::newRow("first row") << 4 << 0;
}

void TestCalendar::weekBand()
{
    QFETCH(int, clicked);
    QFETCH(int, row);
    CCalendar cal;
    cal.show();
    // Today, May 20, is cell 22, the first end of row 3; with its highlight off, that cell shows
    // only the band's style.
    cal.setHighlightToday(false);
    cal.setSelectedDate(QDate(2019, 5, 20));
    cal.setWeekMode(true);
    clickDay(cell(&cal, clicked));
    for (int r = 0; r < 6; ++r) {
        // The six row backgrounds are widget_6 to widget_11, so row 3 is widget_9. Only the
        // clicked week's row may carry the band colour.
        const QString name = QStringLiteral("widget_%1").arg(r + 6);
        const QString style = cal.findChild<QWidget *>(name)->styleSheet();
        QCOMPARE(style.contains(QStringLiteral("rgb(116, 186, 255)")), r == row);
    }
    // All seven days are checked, even greyed ones: in row 0 the first two are April 29 and 30.
    // The two ends take the stronger colour and the five days between them the band's.
    for (int k = 7 * row + 1; k <= 7 * row + 7; ++k) {
        const QString style = cell(&cal, k)->dayLabel()->styleSheet();
        const bool end = k == 7 * row + 1 || k == 7 * row + 7;
        QVERIFY2(style.contains(end ? QStringLiteral("#409cf2") : QStringLiteral("rgb(116, 186, 255)")),
            qPrintable(style));
    }
}

void TestCalendar::todayAfterMarking_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("todayCell");
    QTest::addColumn<bool>("todaySelected");
    QTest::newRow("dots, today in month") << QDate(2019, 5, 20) << 2 << 22 << true;
    // June 2 seen from May's grid: day 31 is in cell 33, so June 2 is in cell 35, greyed yet still
    // selected.
    QTest::newRow("dots, today greyed") << QDate(2019, 6, 2) << 2 << 35 << true;
    // With a fill, today is left unselected, unlike with dots.
    QTest::newRow("fill, today in month") << QDate(2019, 5, 20) << 1 << 22 << false;
}

void TestCalendar::todayAfterMarking()
{
    QFETCH(QDate, today);
    QFETCH(int, type);
    QFETCH(int, todayCell);
    QFETCH(bool, todaySelected);
    // Replaces init's day before the calendar is built.
    calendar::setToday(today);
    CCalendar cal;
    cal.clearSelection();
    cal.addNavItem(dotColor, QStringLiteral("已审批"), 3, type);
    cal.setMarkedDates({QDate(2019, 5, 2), QDate(2019, 5, 3)}, 3);
    QCOMPARE(cell(&cal, todayCell)->date(), today);
    QCOMPARE(cell(&cal, todayCell)->isSelected(), todaySelected);
}

void TestCalendar::theTodayMarkIsTheServicesDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("a machine a day behind") << QByteArray(orvtest::kDayBehindZone);
    QTest::newRow("New York") << QByteArray("America/New_York");
    QTest::newRow("the service's zone") << QByteArray("Asia/Shanghai");
}

void TestCalendar::theTodayMarkIsTheServicesDay()
{
    QFETCH(QByteArray, zone);
    // Drops the day fixed by init, so that the real clock decides and the machine's zone can
    // matter.
    calendar::setToday(QDate());
    const orvtest::MachineZone machine(zone);
    // Taken before and after the calendar does its work, because midnight may pass in between;
    // either day is then accepted.
    const QDate before = orvtest::dayAtUtc8Now();
    CCalendar cal;
    cal.clearSelection();
    cal.addNavItem(dotColor, QStringLiteral("已审批"), 3, 2);
    // Another day of today's month is marked, so that the month shown is
    // today's and today is marked as the day selected.
    cal.setMarkedDates({before.day() == 1 ? before.addDays(1) : before.addDays(-1)}, 3);
    const QDate after = orvtest::dayAtUtc8Now();
    QList<QDate> marked;
    for (int k = 1; k <= 42; ++k) {
        if (cell(&cal, k)->isSelected())
            marked << cell(&cal, k)->date();
    }
    // Just one selected day is allowed, which also shows that the dotted day itself was not
    // selected.
    QCOMPARE(marked.size(), 1);
    QVERIFY2(marked.first() == before || marked.first() == after, qPrintable(marked.first().toString()));
}

void TestCalendar::monthModeReportsFirstOfMonth()
{
    CCalendar cal;
    cal.show();
    cal.setMonthMode(true);
    QVERIFY(cal.isMonthMode());
    // In month mode the date goes to the picker, which turns to 2018.
    cal.setSelectedDate(QDate(2018, 7, 9));
    QCOMPARE(title(&cal), QStringLiteral("2019年5月")); // the day grid is untouched
    auto *picker = cal.findChild<CNYCalendar *>(QStringLiteral("widget_ny"));
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->shownYear(), 2018);
    QSignalSpy picked(&cal, &CCalendar::signal_selectDate);
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("Btn_3")), Qt::LeftButton);
    QCOMPARE(picked.count(), 1);
    // A month is reported as its first day, in the picker's year: button 3 under 2018 gives March
    // 1, 2018.
    QCOMPARE(picked.last().at(0).toDate(), QDate(2018, 3, 1));
    // The picker's year arrows share the day grid's arrow names; they turn
    // only the picker's year.
    QSignalSpy turned(&cal, &CCalendar::signal_monthChanged);
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("nextMouth")), Qt::LeftButton);
    QCOMPARE(picker->shownYear(), 2019);
    QCOMPARE(turned.count(), 0);
    QCOMPARE(cal.shownMonth(), 5);
    cal.setMonthMode(false);
    QVERIFY(!picker->isVisible());
}

// Both calendars, shown as a pop-up (hiding when the person turns elsewhere)
// or laid into a page: the pop-up goes on Escape or deactivation, never on
// another key; the one in a page stays for all of them.
void TestCalendar::aPopUpCalendarGoesOnEscapeOrElsewhere_data()
{
    QTest::addColumn<bool>("newCalendar");
    QTest::addColumn<bool>("popUp");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("hidden");
    // Every case runs for both classes, which must behave alike; the kind is part of the row name
    // to keep the names distinct.
    for (const bool newCalendar : {false, true}) {
        const char *kind = newCalendar ? "day calendar" : "calendar";
        QTest::addRow("%s pop-up, Escape", kind) << newCalendar << true << "escape" << true;
        QTest::addRow("%s pop-up, deactivated", kind) << newCalendar << true << "deactivate" << true;
        QTest::addRow("%s pop-up, another key", kind) << newCalendar << true << "key" << false;
        // Shown again without the activation, it hears of the person turning
        // elsewhere only from the other window's press or key.
        QTest::addRow("%s pop-up, a press in another window", kind)
            << newCalendar << true << "press elsewhere" << true;
        QTest::addRow("%s pop-up, Escape in another window", kind)
            << newCalendar << true << "escape elsewhere" << true;
        QTest::addRow("%s pop-up, a press on itself", kind) << newCalendar << true << "press inside" << false;
        QTest::addRow("%s in a page, Escape", kind) << newCalendar << false << "escape" << false;
        QTest::addRow("%s in a page, deactivated", kind) << newCalendar << false << "deactivate" << false;
        QTest::addRow("%s in a page, a press in another window", kind)
            << newCalendar << false << "press elsewhere" << false;
        QTest::addRow("%s in a page, Escape in another window", kind)
            << newCalendar << false << "escape elsewhere" << false;
    }
}

void TestCalendar::aPopUpCalendarGoesOnEscapeOrElsewhere()
{
    QFETCH(bool, newCalendar);
    QFETCH(bool, popUp);
    QFETCH(QString, how);
    QFETCH(bool, hidden);
    // Held as a plain QWidget so that one body serves both classes. setHideOnDeactivate is no
    // QWidget method, so it is called through the concrete pointer first.
    std::unique_ptr<QWidget> calendar;
    if (newCalendar) {
        auto *made = new CNewCalender;
        made->setHideOnDeactivate(popUp);
        calendar.reset(made);
    } else {
        auto *made = new CCalendar;
        made->setHideOnDeactivate(popUp);
        calendar.reset(made);
    }
    // A second top-level window to press or type into, shown before the calendar so that the
    // calendar is the last to open.
    QLineEdit elsewhere;
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
    calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(calendar.get()));
    // The event is sent straight to the calendar, so this case needs no real change of the active
    // window.
    if (how == QLatin1String("deactivate")) {
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(calendar.get(), &deactivate);
    } else if (how == QLatin1String("press elsewhere")) {
        QTest::mouseClick(&elsewhere, Qt::LeftButton);
    } else if (how == QLatin1String("escape elsewhere")) {
        QTest::keyClick(&elsewhere, Qt::Key_Escape);
    } else if (how == QLatin1String("press inside")) {
        // QTest delivers a click to the very widget it is given, so the child under the centre is
        // looked up, as a real press would land on it.
        QWidget *part = calendar->childAt(calendar->rect().center());
        QVERIFY(part);
        QTest::mouseClick(part, Qt::LeftButton);
    } else {
        // Takes both remaining cases: "escape" sends Escape and "key" sends the Down key, which
        // must not close the calendar.
        QTest::keyClick(calendar.get(), how == QLatin1String("escape") ? Qt::Key_Escape : Qt::Key_Down);
    }
    QCOMPARE(calendar->isHidden(), hidden);
}

void TestCalendar::screenshot()
{
    CCalendar cal;
    cal.setCompactCells(false);
    cal.addNavItem(QColor(82, 196, 26), QStringLiteral("已填报"), 1, 1);
    cal.addNavItem(dotColor, QStringLiteral("待审批"), 2, 2);
    cal.setSelectedDate(QDate(2019, 5, 20));
    cal.setMarkedDates({QDate(2019, 5, 6), QDate(2019, 5, 7), QDate(2019, 5, 8)}, 1);
    // Without this the second marking would wipe the three filled days, and the picture would not
    // show both kinds of mark together.
    cal.setClearDayMarks(false);
    cal.setMarkedDates({QDate(2019, 5, 13), QDate(2019, 5, 14)}, 2);
    cal.show();
    // Delivers events still queued after show, such as layout requests, before the picture is
    // taken.
    QCoreApplication::sendPostedEvents();
    const QImage image = cal.grab().toImage();
    QVERIFY(image.save(widgetstest::screenshotPath(QStringLiteral("ccalendar"))));
    // The centre must be fully opaque and the corner not, which shows that the window's
    // translucent background reaches the image.
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2).alpha(), 255);
    QCOMPARE(image.pixelColor(0, 0).alpha() < 255, true); // the translucent shadow edge
}

ORV_TEST_CLASS(TestCalendar);
#include "tst_ccalendar.moc"
