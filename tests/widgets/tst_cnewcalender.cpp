/*
 * Tests a month calendar widget and the day label it is built from, along with the leap-year and
 * month-length helpers. The widget tests pin "today", build a calendar, then drive it through its
 * methods or simulated clicks and read the result back from child widgets found by object name.
 * Expected grid dates come from separate QDate arithmetic, so the widget's own layout code is not
 * used to check itself. The pinned date outlives each calendar and has to be reset between tests.
 */
#include <support/testregistry.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/calendar/ccallabel.h>
#include <widgets/calendar/cnewcalender.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Cells are numbered from 1 to 42, row by row from Monday, and the number is part of the object
// name. Renaming the labels in the widget breaks every grid test.
CCalLabel *dayCell(QWidget *calendar, int k)
{
    auto *label = calendar->findChild<CCalLabel *>(QStringLiteral("label_%1").arg(k));
    Q_ASSERT(label);
    return label;
}

// The name must match the button's object name exactly, including the spelling "Mouth".
QPushButton *arrow(QWidget *calendar, const char *name)
{
    auto *button = calendar->findChild<QPushButton *>(QLatin1String(name));
    Q_ASSERT(button);
    return button;
}

QString title(QWidget *calendar)
{
    return calendar->findChild<QLabel *>(QStringLiteral("label_time"))->text();
}

int selectedCount(QWidget *calendar)
{
    int n = 0;
    for (int k = 1; k <= 42; ++k)
        n += dayCell(calendar, k)->isSelected() ? 1 : 0;
    return n;
}

// The Monday on or before the 1st, then 42 days on: what every cell stands for.
QDate cellDate(int year, int month, int k)
{
    // For May 2019 the 1st is a Wednesday (day 3), so cell 1 is the 1st plus 1 - 3 + 1 - 1 = -2
    // days, April 29, and cell 3 is the 1st itself.
    const QDate first(year, month, 1);
    return first.addDays(1 - first.dayOfWeek() + k - 1);
}

// Compares text, not rendered colour: the style sheet must have no space after the colon and one
// space after each comma, as in "background-color:rgb(68, 199, 242)".
bool hasBackground(const QLabel *label, const QColor &color)
{
    return label->styleSheet().contains(QStringLiteral("background-color:rgb(%1, %2, %3)")
                                            .arg(color.red())
                                            .arg(color.green())
                                            .arg(color.blue()));
}

} // namespace

// Qt Test runs the private slots in declaration order, and a slot ending in _data supplies the
// rows for the slot it is named after. Because Q_OBJECT sits in a .cpp, the generated moc file has
// to be included at the end.
class TestNewCalender : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, even failed ones, so a
    // pinned date can't leak into the next one.
    void cleanup() { calendar::setToday(QDate()); }

    void leapYears_data();
    void leapYears();
    void monthGrid_data();
    void monthGrid();
    void titleAndStartMonth();
    void pickSelectsExactlyOne();
    void noHighlightSelectsNothing();
    void previousFromJanuary();
    void maximumDate();
    void labelPressLooks();
    void lockedLabelKeepsLook();
    void hidesOnDeactivateOnlyWhenAsked();
};

void TestNewCalender::leapYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("february");
    // Century years are the edge case: 1900 and 2100 are common years, while 2000 is divisible by
    // 400 and so is a leap year.
    QTest::newRow("1900") << 1900 << 28;
    QTest::newRow("2000") << 2000 << 29;
    QTest::newRow("2019") << 2019 << 28;
    QTest::newRow("2020") << 2020 << 29;
    QTest::newRow("2024") << 2024 << 29;
    QTest::newRow("2100") << 2100 << 28;
}

void TestNewCalender::leapYears()
{
    QFETCH(int, year);
    QFETCH(int, february);
    QCOMPARE(calendar::monthLengths(year).at(2), february);
    // Thirteen entries let the month number serve as the index, with February at 2 and index 0 not
    // standing for a month.
    QCOMPARE(calendar::monthLengths(year).size(), 13);
    QCOMPARE(calendar::isLeapYear(year), february == 29);
}

void TestNewCalender::monthGrid_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    // Number of cells before the 1st, from 0 for a Monday start to 6 for a Sunday start. At most 6
    // + 31 = 37 cells are used up to the month's end, so a trailing day always exists within the
    // 42.
    QTest::addColumn<int>("leading");
    QTest::addColumn<int>("length");
    // One month starting on each weekday, February of leap and common years,
    // and the year ends.
    QTest::newRow("2019-04 starts Monday") << 2019 << 4 << 0 << 30;
    QTest::newRow("2019-10 starts Tuesday") << 2019 << 10 << 1 << 31;
    QTest::newRow("2019-05 starts Wednesday") << 2019 << 5 << 2 << 31;
    QTest::newRow("2019-08 starts Thursday") << 2019 << 8 << 3 << 31;
    QTest::newRow("2019-02 starts Friday") << 2019 << 2 << 4 << 28;
    QTest::newRow("2019-06 starts Saturday") << 2019 << 6 << 5 << 30;
    QTest::newRow("2019-09 starts Sunday") << 2019 << 9 << 6 << 30;
    QTest::newRow("2020-02 leap") << 2020 << 2 << 5 << 29;
    QTest::newRow("2100-02 common") << 2100 << 2 << 0 << 28;
    QTest::newRow("2022-01") << 2022 << 1 << 5 << 31;
    QTest::newRow("2024-12") << 2024 << 12 << 6 << 31;
}

void TestNewCalender::monthGrid()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, leading);
    QFETCH(int, length);
    // Lies outside every month in the table, so no cell is today and none may be selected.
    calendar::setToday(QDate(1990, 1, 1));
    CNewCalender cal;
    cal.fillMonth(year, month);
    int enabled = 0;
    for (int k = 1; k <= 42; ++k) {
        const QDate date = cellDate(year, month, k);
        CCalLabel *label = dayCell(&cal, k);
        QCOMPARE(label->text(), QString::number(date.day()));
        // Comparing the month alone is enough, since 42 days can't reach the same month of another
        // year.
        QCOMPARE(label->isEnabled(), date.month() == month);
        QVERIFY(!label->isSelected());
        enabled += label->isEnabled() ? 1 : 0;
    }
    QCOMPARE(enabled, length);
    QCOMPARE(dayCell(&cal, leading + 1)->text(), QStringLiteral("1"));
    QVERIFY(dayCell(&cal, leading + 1)->isEnabled());
    // The trailing days start again at 1.
    QCOMPARE(dayCell(&cal, leading + length + 1)->text(), QStringLiteral("1"));
}

void TestNewCalender::titleAndStartMonth()
{
    calendar::setToday(QDate(2019, 5, 20));
    CNewCalender cal;
    QCOMPARE(title(&cal), QStringLiteral("2019年5月"));
    QCOMPARE(cal.shownMonth(), 5);
    // 2019-05-01 is a Wednesday: the 20th is cell 22, selected as today.
    QVERIFY(dayCell(&cal, 22)->isSelected());
    QCOMPARE(selectedCount(&cal), 1);
    QCOMPARE(cal.size(), QSize(485, 529));
}

void TestNewCalender::pickSelectsExactlyOne()
{
    calendar::setToday(QDate(2019, 5, 20));
    CNewCalender cal;
    cal.show();
    QSignalSpy picked(&cal, &CNewCalender::signal_selectDate);
    QTest::mouseClick(dayCell(&cal, 10), Qt::LeftButton);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.last().at(0).toDate(), QDate(2019, 5, 8));
    QVERIFY(dayCell(&cal, 10)->isSelected());
    QVERIFY(!dayCell(&cal, 22)->isSelected()); // today lost its highlight
    QCOMPARE(selectedCount(&cal), 1);

    // A label on its own toggles off at a second press, but inside the calendar the picked day
    // stays selected and the date is announced again.
    QTest::mouseClick(dayCell(&cal, 10), Qt::LeftButton);
    QCOMPARE(picked.count(), 2);
    QCOMPARE(picked.last().at(0).toDate(), QDate(2019, 5, 8));
    QVERIFY(dayCell(&cal, 10)->isSelected());
    QCOMPARE(selectedCount(&cal), 1);

    // A greyed day of the previous month takes no press.
    QTest::mouseClick(dayCell(&cal, 1), Qt::LeftButton);
    QCOMPARE(picked.count(), 2);
}

void TestNewCalender::noHighlightSelectsNothing()
{
    calendar::setToday(QDate(2019, 5, 20));
    CNewCalender cal;
    QSignalSpy turned(&cal, &CNewCalender::signal_monthChanged);
    cal.resetToCurrentMonth(false);
    QCOMPARE(selectedCount(&cal), 0);
    // The displayed month was already the current one, so resetting to it must not announce a
    // change.
    QCOMPARE(turned.count(), 0);
    cal.resetToCurrentMonth(true);
    QCOMPARE(selectedCount(&cal), 1);
}

void TestNewCalender::previousFromJanuary()
{
    calendar::setToday(QDate(2019, 1, 10));
    CNewCalender cal;
    QSignalSpy turned(&cal, &CNewCalender::signal_monthChanged);
    QTest::mouseClick(arrow(&cal, "lastMouth"), Qt::LeftButton);
    QCOMPARE(turned.count(), 1);
    // The signal carries the first day of the new month; here the year must roll back too.
    QCOMPARE(turned.last().at(0).toDate(), QDate(2018, 12, 1));
    QCOMPARE(title(&cal), QStringLiteral("2018年12月"));
    QTest::mouseClick(arrow(&cal, "nextMouth"), Qt::LeftButton);
    QTest::mouseClick(arrow(&cal, "nextMouth"), Qt::LeftButton);
    QCOMPARE(turned.count(), 3);
    QCOMPARE(turned.last().at(0).toDate(), QDate(2019, 2, 1));
}

void TestNewCalender::maximumDate()
{
    calendar::setToday(QDate(2019, 5, 20));
    CNewCalender cal;
    cal.setMaximumDate(QDate(2019, 8, 15));
    QVERIFY(arrow(&cal, "nextMouth")->isEnabled());
    // Three steps lead from May to August, the month holding the maximum, where the forward arrow
    // must stop.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(arrow(&cal, "nextMouth"), Qt::LeftButton);
    QCOMPARE(title(&cal), QStringLiteral("2019年8月"));
    QVERIFY(!arrow(&cal, "nextMouth")->isEnabled());
    // August 2019 starts on a Thursday: the 1st is cell 4.
    for (int day = 1; day <= 31; ++day)
        QCOMPARE(dayCell(&cal, day + 3)->isEnabled(), day <= 15);
    // Cells 1 to 3 are July 29 to 31: before the maximum, yet disabled because they belong to
    // another month. August ends at cell 3 + 31 = 34, so the rest are September.
    for (int k : {1, 2, 3, 35, 36, 37, 38, 39, 40, 41, 42})
        QVERIFY(!dayCell(&cal, k)->isEnabled());
    QTest::mouseClick(arrow(&cal, "lastMouth"), Qt::LeftButton);
    QVERIFY(arrow(&cal, "nextMouth")->isEnabled());
    // The limit is inclusive.
    QCOMPARE(cal.isNotAfterMaximumDate(QDate(2019, 8, 15)), true);
    QCOMPARE(cal.isNotAfterMaximumDate(QDate(2019, 8, 16)), false);
}

void TestNewCalender::labelPressLooks()
{
    CCalLabel label;
    label.setText(QStringLiteral("7"));
    QCOMPARE(label.dayNumber(), 7);
    // A new label carries no style sheet until its state is changed.
    QVERIFY(label.styleSheet().isEmpty());
    QSignalSpy pressed(&label, &CCalLabel::signal_select);
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    // The signal reports the state after the press: true when it selects, false when it deselects.
    QCOMPARE(pressed.last().at(0).toBool(), true);
    QVERIFY(hasBackground(&label, QColor(68, 199, 242)));
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(pressed.last().at(0).toBool(), false);
    QVERIFY(label.styleSheet().contains(QStringLiteral("background-color:#ffffff")));

    label.setMarked(true, QColor(255, 0, 0), 2); // only kind 1 restyles
    QVERIFY(label.isMarkedOrLocked());
    QVERIFY(!label.isSelected());
    label.setMarked(true, QColor(255, 0, 0), 1);
    QVERIFY(label.isSelected());
    QVERIFY(hasBackground(&label, QColor(255, 0, 0)));
    // Deselecting also clears the mark.
    label.setSelected(false);
    QVERIFY(!label.isMarkedOrLocked());
}

void TestNewCalender::lockedLabelKeepsLook()
{
    CCalLabel label;
    label.setSelected(false);
    // Taken before locking, as the look that must survive the presses and calls below.
    const QString plain = label.styleSheet();
    label.setLocked(true);
    QVERIFY(label.isMarkedOrLocked());
    QSignalSpy pressed(&label, &CCalLabel::signal_select);
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    // Locking freezes only the style sheet: the press is still signalled and the selected state
    // still changes.
    QVERIFY(label.isSelected());
    QCOMPARE(label.styleSheet(), plain);
    label.setSelected(true); // locked: the selected look is not applied
    QCOMPARE(label.styleSheet(), plain);
}

void TestNewCalender::hidesOnDeactivateOnlyWhenAsked()
{
    CNewCalender cal;
    cal.show();
    QEvent deactivate(QEvent::WindowDeactivate);
    cal.setHideOnDeactivate(false);
    // sendEvent delivers synchronously and leaves ownership with the caller, so visibility can be
    // checked at once and the same stack event sent again.
    QCoreApplication::sendEvent(&cal, &deactivate);
    QVERIFY(cal.isVisible());
    cal.setHideOnDeactivate(true);
    QCoreApplication::sendEvent(&cal, &deactivate);
    QVERIFY(!cal.isVisible());
}

ORV_TEST_CLASS(TestNewCalender);
#include "tst_cnewcalender.moc"
