/*
 * Drives the two date fields with simulated key, mouse and wheel events and checks the text, date
 * and signals that result. CDateEdit cases mostly start from a Form, which puts the edit in a
 * shown window and finds its inner parts by object name. A nullable edit can be empty while its
 * base class still holds a date, so isEmpty(), date() and the text are checked separately. Spies
 * are created after the starting date is set, so that they count just the step under test. The
 * CDateLineEdit cases set up a calendar inside the same window as the field and check how text,
 * date and lower limit move, not always together.
 */
#include <core/formathelpers.h>
#include <support/machinezone.h>
#include <support/testregistry.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/calendar/cdatelineedit.h>

#include <QCalendarWidget>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

// A date edit as the forms set it up.
struct Form
{
    // Parent of the edit, which is therefore deleted with the form; edit needs no delete of its
    // own.
    QWidget window;
    CDateEdit *edit;

    explicit Form(bool nullable)
    {
        edit = new CDateEdit(&window);
        edit->setFixedSize(140, 30);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Comes after setCalendarPopup(true): with the popup off, calendarWidget() gives null and
        // there is no calendar to add the bar to.
        edit->setupCalendarPopup();
        edit->setNullable(nullable);
        window.resize(300, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // This is the name Qt itself gives the line edit inside a spin box or date edit.
    QLineEdit *text() const { return edit->findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit")); }
    QCalendarWidget *calendar() const { return edit->calendarWidget(); }
    QPushButton *clearButton() const
    {
        return calendar()->findChild<QPushButton *>(QStringLiteral("clearButton"));
    }
    // The click goes to the inner line edit, since that child, not the date edit, lies under the
    // pointer. The point (10, 10) is at the left of the 140 pixel wide box, well clear of the
    // drop-down arrow.
    void openByClickOnText() const { QTest::mouseClick(text(), Qt::LeftButton, {}, QPoint(10, 10)); }
};

} // namespace

// The tests share no members and build their own widgets. A slot ending in _data supplies the rows
// for the slot of the same name and does not run as a test itself.
class TestDateEdit : public QObject
{
    Q_OBJECT
private slots:
    void invalidDateEmpties();
    void backspaceEmpties();
    void digitFillsToday();
    void clickOnTextOpensAndFills();
    void todayIsTheServicesDay_data();
    void todayIsTheServicesDay();
    void clearButton_data();
    void clearButton();
    void wheelNeverSteps();
    void setupTwiceOneBar();
    void setupWithoutPopup();
    void validSetterLeavesEmptyState();
    void focusOutWhileEmptyReportsNothing();
    void theDropDownIsFlatUnderTheApplicationsStyle();

    void lineEditCalendar();
    void lineEditPick();
    void lineEditStartDate();
    void lineEditMinimumDate();
    void lineEditOnlyLeftButtonOpens();
};

// An invalid date switches a nullable edit to its empty state, where date(), dateTime() and time()
// are all invalid and the text gives way to the placeholder. A strict edit keeps the date it had.
void TestDateEdit::invalidDateEmpties()
{
    Form form(true);
    form.edit->setDate(QDate(2019, 5, 20));
    QSignalSpy changed(form.edit, &QDateEdit::dateChanged);
    form.edit->setDate(QDate());
    QVERIFY(form.edit->isEmpty());
    QCOMPARE(form.text()->text(), QString());
    QCOMPARE(form.text()->placeholderText(), QStringLiteral("  -- -- --"));
    QVERIFY(!form.edit->date().isValid());
    QVERIFY(!form.edit->dateTime().isValid());
    QVERIFY(!form.edit->time().isValid());
    // Painting must not bring back the text of the date that the base class still holds.
    form.edit->repaint();
    QCOMPARE(form.text()->text(), QString());
    // Emptying through the setter is silent: whoever listens to dateChanged hears nothing of it.
    QCOMPARE(changed.count(), 0);

    // Not nullable: the invalid date is ignored.
    Form strict(false);
    strict.edit->setDate(QDate(2019, 5, 20));
    strict.edit->setDate(QDate());
    QCOMPARE(strict.edit->date(), QDate(2019, 5, 20));
    QCOMPARE(strict.text()->text(), QStringLiteral("2019-05-20"));
}

// One Backspace takes the whole date away, not just a digit or a section.
void TestDateEdit::backspaceEmpties()
{
    Form form(true);
    form.edit->setDate(QDate(2019, 5, 20));
    QTest::keyClick(form.edit, Qt::Key_Backspace);
    QVERIFY(form.edit->isEmpty());
    QVERIFY(!form.edit->date().isValid());
    QCOMPARE(form.text()->text(), QString());
}

void TestDateEdit::digitFillsToday()
{
    Form form(true);
    form.edit->setDate(QDate());
    QSignalSpy changed(form.edit, &QDateEdit::dateChanged);
    QTest::keyClick(form.edit, Qt::Key_2);
    QVERIFY(!form.edit->isEmpty());
    // A lower bound, because the digit may go on to edit the date after today has been filled in.
    // Just the first change is sure to carry today.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.at(0).at(0).toDate(), serviceToday());
    QVERIFY(!form.text()->text().isEmpty());
}

void TestDateEdit::clickOnTextOpensAndFills()
{
    Form form(true);
    form.edit->setDate(QDate());
    QSignalSpy hidden(form.edit, &CDateEdit::signal_calendarwidgethide);
    form.openByClickOnText();
    QTRY_VERIFY(form.calendar()->isVisible());
    QVERIFY(!form.edit->isEmpty());
    QCOMPARE(form.edit->date(), serviceToday());
    QCOMPARE(form.text()->text(), serviceToday().toString(QStringLiteral("yyyy-MM-dd")));

    // Dismissed: the date stays and is reported.
    form.calendar()->parentWidget()->hide();
    // The calendar sits in a popup container, its parent widget. Hiding that container is what
    // closes the popup, and closing is reported once with the date then held.
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(hidden.at(0).at(0).toDate(), serviceToday());
}

void TestDateEdit::clearButton_data()
{
    QTest::addColumn<bool>("nullable");
    // The date set before the popup opens; invalid means the edit starts empty.
    QTest::addColumn<QDate>("held");
    // An invalid maximum leaves the edit's own upper limit alone.
    QTest::addColumn<QDate>("maximum");
    QTest::newRow("nullable") << true << QDate(2019, 5, 20) << QDate();
    QTest::newRow("not nullable") << false << QDate(2019, 5, 20) << QDate();
    // Opening an empty edit fills today; 清空 then takes that date away too,
    // also where today is the last day the edit takes (a filter's start).
    QTest::newRow("nullable, filled by opening") << true << QDate() << QDate();
    QTest::newRow("nullable, filled by opening, up to today") << true << QDate() << serviceToday();
}

void TestDateEdit::clearButton()
{
    QFETCH(bool, nullable);
    QFETCH(QDate, held);
    QFETCH(QDate, maximum);
    Form form(nullable);
    // Set before the date and before opening, so that the fill with today already runs against
    // this limit. In the last row today equals the maximum and must still be accepted, then
    // cleared.
    if (maximum.isValid())
        form.edit->setMaximumDate(maximum);
    form.edit->setDate(held);
    QSignalSpy hidden(form.edit, &CDateEdit::signal_calendarwidgethide);
    form.openByClickOnText();
    QTRY_VERIFY(form.calendar()->isVisible());
    QPushButton *clear = form.clearButton();
    QCOMPARE(clear->text(), QStringLiteral("清空"));
    QTest::mouseClick(clear, Qt::LeftButton);
    // Checked at once, without waiting: the popup closes within the click itself.
    QVERIFY(!form.calendar()->isVisible());
    // Clearing and closing together make one report, not two.
    QCOMPARE(hidden.count(), 1);
    if (nullable) {
        QVERIFY(form.edit->isEmpty());
        QVERIFY(!form.edit->date().isValid());
        QVERIFY(!hidden.at(0).at(0).toDate().isValid());
        QCOMPARE(form.text()->text(), QString());
        // Empty it stays, also once it is painted and shown again.
        form.edit->repaint();
        QVERIFY(form.edit->isEmpty());
        QCOMPARE(form.text()->text(), QString());
    } else {
        // Without the nullable flag the button just closes the popup, and the report carries the
        // unchanged date, here 2019-05-20.
        QCOMPARE(hidden.at(0).at(0).toDate(), held);
        QCOMPARE(form.edit->date(), held);
    }
}

void TestDateEdit::wheelNeverSteps()
{
    Form form(false);
    form.edit->setDate(QDate(2019, 5, 20));
    // An angle delta of 120 is one notch of a common mouse wheel, enough to make a plain date edit
    // step.
    QWheelEvent wheel(QPointF(10, 10), form.edit->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.edit, &wheel);
    QCOMPARE(form.edit->date(), QDate(2019, 5, 20));
    // An ignored wheel event travels on to the parent, so a scroll area around the edit can still
    // scroll.
    QVERIFY(!wheel.isAccepted());
}

// Form has already run the setup once, so this second call must find the bar in place and neither
// add another nor make the calendar taller than 240.
void TestDateEdit::setupTwiceOneBar()
{
    Form form(true);
    form.edit->setupCalendarPopup();
    QCOMPARE(form.calendar()->findChildren<QWidget *>(QStringLiteral("controlWidget")).size(), 1);
    QCOMPARE(form.calendar()->height(), 240);
}

// The read-only text, the focus policy and the cursor do not depend on the popup, so setup applies
// them here too and copes with the missing calendar.
void TestDateEdit::setupWithoutPopup()
{
    CDateEdit edit;
    edit.setupCalendarPopup();
    auto *text = edit.findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit"));
    QVERIFY(text->isReadOnly());
    QCOMPARE(edit.focusPolicy(), Qt::NoFocus);
    QCOMPARE(edit.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!edit.calendarWidget());
}

// The base class sees no change when it gets the date it already holds, so leaving the empty state
// cannot depend on dateChanged. The count of zero at the end confirms that no such signal came.
void TestDateEdit::validSetterLeavesEmptyState()
{
    Form form(true);
    form.edit->setDate(QDate(2019, 5, 20));
    form.edit->setDate(QDate());
    QSignalSpy changed(form.edit, &QDateEdit::dateChanged);
    form.edit->setDate(QDate(2019, 5, 20)); // the date the base class still holds
    QVERIFY(!form.edit->isEmpty());
    QCOMPARE(form.edit->date(), QDate(2019, 5, 20));
    QCOMPARE(form.text()->text(), QStringLiteral("2019-05-20"));
    QCOMPARE(changed.count(), 0);
}

void TestDateEdit::focusOutWhileEmptyReportsNothing()
{
    QWidget window;
    auto *edit = new CDateEdit(&window);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setNullable(true);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    // Waits for an active window, not just an exposed one as in Form, because focus moves between
    // widgets only while their window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setDate(QDate());
    edit->setFocus();
    QSignalSpy changed(edit, &QDateEdit::dateChanged);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(changed.count(), 0);
    QVERIFY(edit->isEmpty());
}

// A form's date edit with a style sheet of its own for the box only (as the task form's) takes
// the application's drop-down: flat, as the combo boxes', without the raised edge of the
// platform's button.
void TestDateEdit::theDropDownIsFlatUnderTheApplicationsStyle()
{
    QFile sheet(QStringLiteral(":/style/blue/blue.css"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    const QString saved = qApp->styleSheet();
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // The application's style sheet outlives this test. The guard puts it back even when a failing
    // check returns early.
    const auto restore = qScopeGuard([&saved] { qApp->setStyleSheet(saved); });
    Form form(false);
    form.edit->setStyleSheet(QStringLiteral("border: 1px solid #dbdbdb; border-radius: 3px; color: #666666; "
                                            "padding-left: 6px; background-color: #ffffff;"));
    form.edit->setDate(QDate(2026, 12, 21));
    const QImage image = form.edit->grab().toImage();
    // The drop-down with the box's light border around it: nothing darker than the shared arrow.
    int dark = 0;
    // Scans the rightmost 28 columns. The border #dbdbdb has a grey value of 219 and the text
    // colour #666666 one of 102, so both stay above the threshold of 100 and are not counted.
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() - 28; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    QCOMPARE(dark, 0);
}

void TestDateEdit::todayIsTheServicesDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("a machine a day behind") << QByteArray(orvtest::kDayBehindZone);
    // New York is 12 or 13 hours behind UTC+8, so its local date differs from the service's for
    // about half of the day.
    QTest::newRow("New York") << QByteArray("America/New_York");
    QTest::newRow("the service's zone") << QByteArray("Asia/Shanghai");
}

void TestDateEdit::todayIsTheServicesDay()
{
    // The day an empty edit fills in and the line edit's default and first
    // day are the service's today, the day a person's "today" is sent as.
    QFETCH(QByteArray, zone);
    // In force before the widgets are made and until the function ends, so that the fill and the
    // calendar setup both run under the changed zone.
    const orvtest::MachineZone machine(zone);
    // Midnight may pass while the test runs. With before as the 20th and after as the 21st, either
    // day is accepted.
    const QDate before = orvtest::dayAtUtc8Now();
    Form form(true);
    form.edit->setDate(QDate());
    QSignalSpy changed(form.edit, &QDateEdit::dateChanged);
    QTest::keyClick(form.edit, Qt::Key_2);
    QVERIFY(!changed.isEmpty());
    const QDate filled = changed.at(0).at(0).toDate();
    QWidget window;
    auto *field = new CDateLineEdit(&window);
    field->setupCalendar(&window);
    const QDate after = orvtest::dayAtUtc8Now();
    for (const QDate &day : {filled, field->date(), field->calendar()->minimumDate()})
        QVERIFY2(day == before || day == after, qPrintable(day.toString(Qt::ISODate)));
}

void TestDateEdit::lineEditCalendar()
{
    QWidget window;
    auto *field = new CDateLineEdit(&window);
    field->move(20, 10);
    field->setupCalendar(&window);
    QCOMPARE(field->text(), serviceToday().toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(field->date(), serviceToday());
    QCOMPARE(field->calendar()->minimumDate(), serviceToday());
    QCOMPARE(field->calendar()->maximumDate(), QDate(3000, 1, 1));
    QVERIFY(field->calendar()->isHidden());
}

void TestDateEdit::lineEditPick()
{
    QWidget window;
    window.resize(400, 400);
    auto *field = new CDateLineEdit(&window);
    field->move(20, 10);
    field->setupCalendar(&window);
    // The default minimum is today, which would put the June 2019 day picked below out of range.
    field->setMinimumDate(QDate(2019, 1, 1));
    window.show();
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(field->calendar()->isVisible());
    // The calendar is placed in the window's coordinates, its top edge directly at the field's
    // lower edge.
    QCOMPARE(field->calendar()->pos(), QPoint(20, 10 + field->height()));
    QSignalSpy clicked(field, &CDateLineEdit::clicked);
    // Selecting the day and emitting the signal by hand stand for a click on a day cell.
    field->calendar()->setSelectedDate(QDate(2019, 6, 3));
    emit field->calendar()->clicked(QDate(2019, 6, 3));
    QCOMPARE(field->text(), QStringLiteral("2019-06-03"));
    QVERIFY(!field->calendar()->isVisible());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toDate(), QDate(2019, 6, 3));
}

void TestDateEdit::lineEditStartDate()
{
    QWidget window;
    auto *field = new CDateLineEdit(&window);
    field->setupCalendar(&window);
    field->setDate(QDate(2019, 5, 1));
    field->onSetStartDate(QDate(2019, 5, 20));
    // The start date itself is excluded: a start on May 20 makes May 21 the first day that can be
    // picked.
    QCOMPARE(field->calendar()->minimumDate(), QDate(2019, 5, 21));
    QCOMPARE(field->text(), QDate(2019, 5, 21).toString(Qt::TextDate));
    // date() still gives what setDate() stored, although the text has moved on to the new minimum.
    QCOMPARE(field->date(), QDate(2019, 5, 1));
}

void TestDateEdit::lineEditMinimumDate()
{
    QWidget window;
    auto *field = new CDateLineEdit(&window);
    field->setupCalendar(&window);
    field->setDate(QDate(2019, 5, 20));
    field->setMinimumDate(QDate(2019, 1, 1));
    // Changing the minimum clears the text but not the stored date, so an empty text does not mean
    // that date() is invalid.
    QCOMPARE(field->text(), QString());
    QCOMPARE(field->date(), QDate(2019, 5, 20));
}

void TestDateEdit::lineEditOnlyLeftButtonOpens()
{
    QWidget window;
    window.resize(400, 400);
    auto *field = new CDateLineEdit(&window);
    field->setupCalendar(&window);
    window.show();
    // Both buttons are tried before the check, so neither may open the calendar.
    QTest::mouseClick(field, Qt::RightButton);
    QTest::mouseClick(field, Qt::MiddleButton);
    QVERIFY(!field->calendar()->isVisible());
}

ORV_TEST_CLASS(TestDateEdit);
#include "tst_cdateedit.moc"
