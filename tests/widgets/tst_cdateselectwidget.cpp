/*
 * Checks the date selector with its popup calendar, and the period selector made of two date
 * edits. The selector has a day, a week and a month mode; a step or a pick changes its date, which
 * then shows in the label and goes out as a signal. The tests find buttons, labels and calendar
 * cells by object name and click them as a user would. Since "today" decides the starting date,
 * the highlight and the default limit, it is pinned to a fixed day around the selector tests.
 */
#include "widgetsfixture.h"

#include <support/testregistry.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/calendar/ccalendar.h>
#include <widgets/calendar/ccalitem.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/calendar/cdateselectwidget.h>
#include <widgets/calendar/cperiodselectwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Stops at once in a debug build if the name is not found, so a renamed button does not turn up
// later as a click on null.
QPushButton *button(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(QLatin1String(name));
    Q_ASSERT(b);
    return b;
}

QString shown(QWidget *w)
{
    return w->findChild<QLabel *>(QStringLiteral("labelDate"))->text();
}

// The highlight exists just as a colour in the button's style sheet, so this looks for that exact
// text. Changing the colour or its spacing there means changing it here.
bool todayLooksCurrent(QWidget *w)
{
    return button(w, "btnToday")->styleSheet().contains(QStringLiteral("color: #409cf2"));
}

} // namespace

class TestDateSelectWidget : public QObject
{
    Q_OBJECT
private slots:
    // Monday, May 20, 2019. It has to be set before a selector is built, because a fresh one
    // starts on this day.
    void init() { calendar::setToday(QDate(2019, 5, 20)); }
    // The pinned day is shared state outside the widgets. Qt Test runs cleanup() after a failed
    // test as well, so it does not leak into the next one.
    void cleanup() { calendar::setToday(QDate()); }

    void freshSelectorSteps();
    void dayModeLabel_data();
    void dayModeLabel();
    void weekMode();
    void monthModeStepsBack();
    void nextStopsAtLimit_data();
    void nextStopsAtLimit();
    void calendarButtonWithoutHighlight();
    void calendarOpensUnderDateBoxAndPicks();
    void markedDatesReachCalendar();
    void screenshot();
};

void TestDateSelectWidget::freshSelectorSteps()
{
    CDateSelectWidget selector;
    selector.show();
    QCOMPARE(selector.size(), QSize(366, 38));
    QCOMPARE(selector.currentDate(), QDate(2019, 5, 20));
    QSignalSpy changed(&selector, &CDateSelectWidget::signal_dateChanged);
    // A fresh selector is already at its limit, today, so this click neither moves the date nor
    // emits a signal.
    QTest::mouseClick(button(&selector, "btnNext"), Qt::LeftButton);
    QCOMPARE(selector.currentDate(), QDate(2019, 5, 20));
    QCOMPARE(changed.count(), 0);
    QTest::mouseClick(button(&selector, "btnFront"), Qt::LeftButton);
    QTest::mouseClick(button(&selector, "btnFront"), Qt::LeftButton);
    // Two steps back from the 20th, with one signal for each.
    QCOMPARE(selector.currentDate(), QDate(2019, 5, 18));
    QCOMPARE(changed.count(), 2);
    QVERIFY(!todayLooksCurrent(&selector));
    QTest::mouseClick(button(&selector, "btnToday"), Qt::LeftButton);
    QCOMPARE(selector.currentDate(), QDate(2019, 5, 20));
    QVERIFY(todayLooksCurrent(&selector));
}

void TestDateSelectWidget::dayModeLabel_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("current");
    QTest::newRow("Monday, today") << QDate(2019, 5, 20) << QStringLiteral("5月20日 周一") << true;
    QTest::newRow("Sunday") << QDate(2019, 5, 26) << QStringLiteral("5月26日 周日") << false;
    QTest::newRow("Saturday") << QDate(2020, 2, 29) << QStringLiteral("2月29日 周六") << false;
}

void TestDateSelectWidget::dayModeLabel()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QFETCH(bool, current);
    CDateSelectWidget selector;
    // Moves away from the starting date first. Without it the "Monday, today" row would set the
    // date the selector already has, and the label would not have to change.
    selector.setDate(QDate(2001, 1, 1));
    selector.setDate(date);
    QCOMPARE(shown(&selector), text);
    QCOMPARE(todayLooksCurrent(&selector), current);
}

void TestDateSelectWidget::weekMode()
{
    // Replaces the day from init() with a Wednesday, so that the start of the week and today
    // differ.
    calendar::setToday(QDate(2019, 5, 22));
    CDateSelectWidget selector;
    selector.show();
    // This call also puts the selector in week mode, which hides the Today button and shows a
    // range from Monday to Sunday.
    selector.resetToToday();
    QVERIFY(!button(&selector, "btnToday")->isVisible());
    QCOMPARE(shown(&selector), QStringLiteral("5月20日-5月26日"));
    QCOMPARE(selector.weekStart(), QDate(2019, 5, 20));
    QCOMPARE(selector.weekEnd(), QDate(2019, 5, 26));
    // One step is seven days: from the 22nd to the 15th, whose week runs from the 13th to the
    // 19th.
    QTest::mouseClick(button(&selector, "btnFront"), Qt::LeftButton);
    QCOMPARE(shown(&selector), QStringLiteral("5月13日-5月19日"));
    // A Tuesday whose week crosses the year: Monday, December 30 to Sunday, January 5. The label
    // carries no year.
    selector.setDate(QDate(2019, 12, 31));
    QCOMPARE(shown(&selector), QStringLiteral("12月30日-1月5日"));
}

void TestDateSelectWidget::monthModeStepsBack()
{
    // The last day of a long month, chosen because February has no 31st.
    calendar::setToday(QDate(2019, 3, 31));
    CDateSelectWidget selector;
    selector.show();
    selector.setSelectType(true);
    QCOMPARE(shown(&selector), QStringLiteral("2019年3月"));
    QVERIFY(selector.calendarPopup()->isMonthMode());
    QTest::mouseClick(button(&selector, "btnFront"), Qt::LeftButton);
    // The day is cut to the end of the shorter month, so March 31 goes to February 28 and does not
    // spill over into March.
    QCOMPARE(selector.currentDate(), QDate(2019, 2, 28));
    QCOMPARE(shown(&selector), QStringLiteral("2019年2月"));
}

void TestDateSelectWidget::nextStopsAtLimit_data()
{
    QTest::addColumn<bool>("week");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("afterOne");
    // The limit is compared with the date before the step, not after it. The 21st is below the
    // 22nd, so a full week is added and the date lands on the 28th, past the limit; the next click
    // then does nothing.
    QTest::newRow("week before the limit") << true << QDate(2019, 5, 21) << QDate(2019, 5, 28);
    QTest::newRow("week on the limit") << true << QDate(2019, 5, 22) << QDate(2019, 5, 22);
    QTest::newRow("day before the limit") << false << QDate(2019, 5, 21) << QDate(2019, 5, 22);
    QTest::newRow("day on the limit") << false << QDate(2019, 5, 22) << QDate(2019, 5, 22);
}

void TestDateSelectWidget::nextStopsAtLimit()
{
    QFETCH(bool, week);
    QFETCH(QDate, start);
    QFETCH(QDate, afterOne);
    CDateSelectWidget selector;
    selector.show();
    // Week mode is switched on first, because resetToToday() also moves the date, which is set
    // again below.
    if (week)
        selector.resetToToday();
    // Sets the last day from which Next stops working. It replaces today, the 20th here, as the
    // limit; otherwise a start on the 21st could not move at all.
    selector.setCalendarSelectedDate(QDate(2019, 5, 22));
    selector.setDate(start);
    QTest::mouseClick(button(&selector, "btnNext"), Qt::LeftButton);
    QCOMPARE(selector.currentDate(), afterOne);
    QTest::mouseClick(button(&selector, "btnNext"), Qt::LeftButton);
    QCOMPARE(selector.currentDate(), afterOne);
}

// With the highlight off, opening the calendar still reports the selector's date, September 3,
// 2018, but leaves the calendar on the month of today, May 2019. The owner learns the month from
// the signal.
void TestDateSelectWidget::calendarButtonWithoutHighlight()
{
    CDateSelectWidget selector;
    selector.show();
    selector.setHighlightToday(false);
    selector.setDate(QDate(2018, 9, 3));
    QSignalSpy month(&selector, &CDateSelectWidget::signal_monthChanged);
    QTest::mouseClick(button(&selector, "btnDate"), Qt::LeftButton);
    QCOMPARE(month.count(), 1);
    QCOMPARE(month.last().at(0).toDate(), QDate(2018, 9, 3));
    QVERIFY(selector.calendarPopup()->isVisible());
    QCOMPARE(selector.calendarPopup()->shownMonth(), 5); // not turned
    QCOMPARE(selector.calendarPopup()->shownYear(), 2019);
}

void TestDateSelectWidget::calendarOpensUnderDateBoxAndPicks()
{
    CDateSelectWidget selector;
    selector.move(100, 100);
    selector.show();
    selector.setDate(QDate(2019, 4, 10));
    CCalendar *cal = selector.calendarPopup();
    QVERIFY(!cal->isVisible());
    // A press on the label of the date box opens it as well.
    QTest::mousePress(selector.findChild<QLabel *>(QStringLiteral("labelDate")), Qt::LeftButton);
    QVERIFY(cal->isVisible());
    // The popup is placed in screen coordinates. The 80 pixels to the right are the room taken by
    // what stands before the date box, and 35 down puts it below the box.
    QCOMPARE(cal->pos(), selector.mapToGlobal(QPoint(80, 35)));
    QCOMPARE(cal->shownMonth(), 4);

    QSignalSpy changed(&selector, &CDateSelectWidget::signal_dateChanged);
    // The search starts at the named page, so that the grid found is the one on that page.
    auto *grid
        = cal->findChild<QWidget *>(QStringLiteral("page"))->findChild<QWidget *>(QStringLiteral("widget_3"));
    // April 2019 begins on a Monday, as does July 2019 in the test of marked dates. Check the cell
    // number again when using another month.
    auto *day = grid->findChild<CCalItem *>(QStringLiteral("label_15")); // April 15, 2019
    QTest::mouseClick(day->findChild<QWidget *>(QStringLiteral("label")), Qt::LeftButton);
    QCOMPARE(selector.currentDate(), QDate(2019, 4, 15));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(shown(&selector), QStringLiteral("4月15日 周一"));

    // The user turning the calendar's month reaches the selector's owner.
    QSignalSpy month(&selector, &CDateSelectWidget::signal_monthChanged);
    QTest::mouseClick(cal->findChild<QWidget *>(QStringLiteral("page"))
                          ->findChild<QPushButton *>(QStringLiteral("lastMouth")),
        Qt::LeftButton);
    QCOMPARE(month.count(), 1);
    // Turning the month reports its first day, here March 1, not the selected day carried over.
    QCOMPARE(month.last().at(0).toDate(), QDate(2019, 3, 1));

    selector.setStepButtonsVisible(false);
    // Closed first, so that the next click opens it afresh and works out the position again.
    selector.calendarPopup()->hide();
    QTest::mouseClick(button(&selector, "btnDate"), Qt::LeftButton);
    // With the step buttons hidden the date box moves to the left edge, so the horizontal offset
    // falls from 80 to 0.
    QCOMPARE(cal->pos(), selector.mapToGlobal(QPoint(0, 35)));
}

void TestDateSelectWidget::markedDatesReachCalendar()
{
    CDateSelectWidget selector;
    // The last argument, 4, ties this legend entry to the marks set with the same number below.
    selector.addCalendarEntry(QColor(82, 196, 26), QStringLiteral("已填报"), 4);
    selector.setMarkedDates({QDate(2019, 7, 2)}, 4);
    CCalendar *cal = selector.calendarPopup();
    // Setting marks also turns the calendar to their month: July, though today is in May.
    QCOMPARE(cal->shownMonth(), 7);
    auto *grid
        = cal->findChild<QWidget *>(QStringLiteral("page"))->findChild<QWidget *>(QStringLiteral("widget_3"));
    auto *day = grid->findChild<CCalItem *>(QStringLiteral("label_2")); // July 2, 2019
    QVERIFY(day->isSelected());
    QVERIFY(day->isMarkedOrLocked());
    selector.clearCalendarMarks();
    // The cell found before is checked again, since clearing resets the mark on the existing cell.
    QVERIFY(!day->isSelected());
}

void TestDateSelectWidget::screenshot()
{
    CDateSelectWidget selector;
    selector.setDate(QDate(2019, 5, 22));
    selector.show();
    // Delivers pending layout and style events first, so the picture shows the finished widget.
    QCoreApplication::sendPostedEvents();
    const QImage image = selector.grab().toImage();
    // Checks that the picture can be written; it is not compared with a reference.
    QVERIFY(image.save(widgetstest::screenshotPath(QStringLiteral("cdateselectwidget"))));
}

ORV_TEST_CLASS(TestDateSelectWidget);

class TestPeriodSelectWidget : public QObject
{
    Q_OBJECT
private slots:
    void formAndEdits();
    void styleFollowsWidth();
};

void TestPeriodSelectWidget::formAndEdits()
{
    CPeriodSelectWidget period;
    QCOMPARE(period.minimumWidth(), 202);
    QCOMPARE(period.maximumWidth(), 300);
    CDateEdit *start = period.startDateEdit();
    CDateEdit *end = period.endDateEdit();
    QVERIFY(start && end && start != end);
    QCOMPARE(start->objectName(), QStringLiteral("startDateEdit"));
    QCOMPARE(end->objectName(), QStringLiteral("endDateEdit"));
    QVERIFY(start->calendarPopup());
    QCOMPARE(end->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    // The compact style applies from construction, before a width is known.
    QCOMPARE(start->styleSheet(), CPeriodSelectWidget::compactStyle());
}

void TestPeriodSelectWidget::styleFollowsWidth()
{
    CPeriodSelectWidget period;
    CDateEdit *start = period.startDateEdit();
    period.resize(276, 38);
    period.show();
    // The layout splits the width evenly after 18 pixels for the rest: (276 - 18) / 2 = 129, and
    // 278 gives 130. The style changes between these two widths.
    QTRY_COMPARE(start->width(), 129);
    // Grabbing renders the widget and so forces the paint in which the style is chosen.
    period.grab();
    QCOMPARE(start->styleSheet(), CPeriodSelectWidget::compactStyle());
    QCOMPARE(period.endDateEdit()->styleSheet(), CPeriodSelectWidget::compactStyle());

    period.resize(278, 38);
    QTRY_COMPARE(start->width(), 130);
    // The style changes at the next paint, not at the resize itself.
    QCOMPARE(start->styleSheet(), CPeriodSelectWidget::compactStyle());
    period.grab();
    QCOMPARE(start->styleSheet(), CPeriodSelectWidget::fullStyle());
    QCOMPARE(period.endDateEdit()->styleSheet(), CPeriodSelectWidget::fullStyle());
}

ORV_TEST_CLASS(TestPeriodSelectWidget);
#include "tst_cdateselectwidget.moc"
