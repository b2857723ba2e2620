/*
 * Drives a picker that shows one year with twelve month buttons and reports the month clicked.
 * Today is set to 12 March 2024 before each picker is built, so the expected years do not depend
 * on the machine's clock. The cases reach the buttons by object name and compare the state of all
 * twelve at once through the string of monthsLook.
 */
#include <support/testregistry.h>
#include <widgets/calendar/calendarhelpers.h>
#include <widgets/calendar/cnycalendar.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

QPushButton *child(QWidget *picker, const QString &name)
{
    auto *button = picker->findChild<QPushButton *>(name);
    Q_ASSERT(button);
    return button;
}

QPushButton *month(QWidget *picker, int m)
{
    return child(picker, QStringLiteral("Btn_%1").arg(m));
}

QString title(QWidget *picker)
{
    return picker->findChild<QLabel *>(QStringLiteral("label_time"))->text();
}

// "1" for each checked month, "-" for each disabled one, "." otherwise.
QString monthsLook(QWidget *picker)
{
    // Checked is asked first, so a month that is both checked and disabled reads "1". The place in
    // the string is the month: "....1......." is May.
    QString look;
    for (int m = 1; m <= 12; ++m)
        look += month(picker, m)->isChecked()
            ? QLatin1Char('1')
            : (month(picker, m)->isEnabled() ? QLatin1Char('.') : QLatin1Char('-'));
    return look;
}

} // namespace

class TestNYCalendar : public QObject
{
    Q_OBJECT
private slots:
    // The cases build their pickers in their own bodies, after this has run, so each one opens on
    // 2024.
    void init() { calendar::setToday(QDate(2024, 3, 12)); }
    void cleanup() { calendar::setToday(QDate()); }

    void startsOnCurrentYearWithNothingChecked();
    void clickChecksAndReports();
    void maximumDateByYear();
    void noMaximumNeverDisablesNext();
    void setDateAfterMaximumYear();
    void checkedMonthFollowsItsYear();
};

void TestNYCalendar::startsOnCurrentYearWithNothingChecked()
{
    CNYCalendar picker;
    QCOMPARE(title(&picker), QStringLiteral("2024"));
    QCOMPARE(monthsLook(&picker), QStringLiteral("............"));
    QCOMPARE(picker.size(), QSize(300, 290));
    QCOMPARE(month(&picker, 10)->text(), QStringLiteral("10月"));
}

void TestNYCalendar::clickChecksAndReports()
{
    CNYCalendar picker;
    picker.show();
    QSignalSpy checked(&picker, &CNYCalendar::signal_checked);
    QTest::mouseClick(month(&picker, 5), Qt::LeftButton);
    QCOMPARE(checked.count(), 1);
    // A month is reported as its first day.
    QCOMPARE(checked.last().at(0).toDate(), QDate(2024, 5, 1));
    QCOMPARE(monthsLook(&picker), QStringLiteral("....1......."));
    // The checked month again: it stays checked and reports again.
    QTest::mouseClick(month(&picker, 5), Qt::LeftButton);
    QCOMPARE(checked.count(), 2);
    QCOMPARE(checked.last().at(0).toDate(), QDate(2024, 5, 1));
    QCOMPARE(monthsLook(&picker), QStringLiteral("....1......."));
    // setDate checks without a signal.
    picker.setDate(QDate(2022, 11, 17));
    // The day of the date plays no part: 17 November 2022 turns the page to 2022 and checks the
    // eleventh button, and the count of signals stays at 2.
    QCOMPARE(checked.count(), 2);
    QCOMPARE(title(&picker), QStringLiteral("2022"));
    QCOMPARE(monthsLook(&picker), QStringLiteral("..........1."));
}

void TestNYCalendar::maximumDateByYear()
{
    CNYCalendar picker;
    picker.show();
    picker.setMaximumDate(QDate(2024, 3, 31));
    // The month of the maximum itself can still be chosen: January to March stay enabled, the
    // other nine do not. 2024 is the last year with such a month, so there is no way forward.
    QCOMPARE(monthsLook(&picker), QStringLiteral("...---------"));
    QVERIFY(!child(&picker, QStringLiteral("nextMouth"))->isEnabled());
    QTest::mouseClick(child(&picker, QStringLiteral("lastMouth")), Qt::LeftButton);
    QCOMPARE(title(&picker), QStringLiteral("2023"));
    // All of 2023 lies before the maximum. Going back must therefore enable every month and the
    // next button again, and returning to 2024 must restore the limits.
    QCOMPARE(monthsLook(&picker), QStringLiteral("............"));
    QVERIFY(child(&picker, QStringLiteral("nextMouth"))->isEnabled());
    QTest::mouseClick(child(&picker, QStringLiteral("nextMouth")), Qt::LeftButton);
    QCOMPARE(title(&picker), QStringLiteral("2024"));
    QCOMPARE(monthsLook(&picker), QStringLiteral("...---------"));
    QVERIFY(!child(&picker, QStringLiteral("nextMouth"))->isEnabled());
}

void TestNYCalendar::noMaximumNeverDisablesNext()
{
    CNYCalendar picker;
    picker.show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(child(&picker, QStringLiteral("nextMouth")), Qt::LeftButton);
    // Three steps on from 2024, with no maximum set.
    QCOMPARE(title(&picker), QStringLiteral("2027"));
    QVERIFY(child(&picker, QStringLiteral("nextMouth"))->isEnabled());
}

void TestNYCalendar::setDateAfterMaximumYear()
{
    CNYCalendar picker;
    picker.setMaximumDate(QDate(2024, 3, 31));
    // setDate is not held back by the maximum. In a year after it no month is disabled and the
    // next button works; the limits show in the maximum's own year.
    picker.setDate(QDate(2026, 8, 1));
    QCOMPARE(monthsLook(&picker), QStringLiteral(".......1...."));
    QVERIFY(child(&picker, QStringLiteral("nextMouth"))->isEnabled());
}

void TestNYCalendar::checkedMonthFollowsItsYear()
{
    CNYCalendar picker;
    picker.show();
    QTest::mouseClick(month(&picker, 2), Qt::LeftButton);
    QTest::mouseClick(child(&picker, QStringLiteral("lastMouth")), Qt::LeftButton);
    // The check belongs to February 2024, not to the second button: it is gone while 2023 is shown
    // and back when the year returns.
    QCOMPARE(monthsLook(&picker), QStringLiteral("............"));
    QTest::mouseClick(child(&picker, QStringLiteral("nextMouth")), Qt::LeftButton);
    QCOMPARE(monthsLook(&picker), QStringLiteral(".1.........."));
}

ORV_TEST_CLASS(TestNYCalendar);
#include "tst_cnycalendar.moc"
