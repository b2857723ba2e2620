// What a person does to a form, for the tests that fill one and save it
// against the live service (liveservice.h): type into a field as keys, take
// a candidate from a completer, pick a day in a date field's calendar, wait
// for the dialog a click opens. Every wait ends and says whether it got there.
#pragma once

#include <widgets/controls/cpushbuttonbox.h>
#include <widgets/cwidgetmanager.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCompleter>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace formsteps {

// Types the text at the cursor as a person does: one key press per
// character with its text, so that Chinese, emoji (a surrogate pair goes as
// one key) and marks such as a leading U+FEFF reach a line edit's key
// handling, its length limit and its validator as typed (QTest::keyClicks
// takes only Latin-1 letters).
inline void typeText(QWidget *field, const QString &text)
{
    for (int at = 0; at < text.size(); ++at) {
        const int length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(at, length), Qt::NoModifier);
        at += length - 1;
    }
}

// Replaces the field's text by typing: select all, delete, then the keys.
inline void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    typeText(field, text);
}

// A spin box's number typed, then the focus leaves it as a person's Tab does.
inline void typeInto(QAbstractSpinBox *field, const QString &text)
{
    typeInto(static_cast<QWidget *>(field), text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// Takes the first candidate the field's completer offers for the typed
// prefix, with a click on it; false when nothing is offered.
inline bool pick(QLineEdit *field, const QString &prefix)
{
    QCompleter *completer = field->completer();
    if (!completer)
        return false;
    field->setFocus();
    typeText(field, prefix);
    completer->setCompletionPrefix(prefix);
    completer->complete();
    if (completer->completionCount() == 0)
        return false;
    QAbstractItemView *popup = completer->popup();
    const QModelIndex first = completer->completionModel()->index(0, 0);
    popup->setCurrentIndex(first);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(first).center());
    return true;
}

// Picks the day in the field's calendar pop-up: opens it, moves the
// selection there and confirms with Enter, as the keyboard does. False when
// the field has no calendar or the day did not take.
inline bool pickDay(QDateEdit *field, const QDate &day)
{
    QCalendarWidget *calendar = field->calendarWidget();
    if (!calendar || !field->calendarPopup())
        return false;
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 10, field->height() / 2));
    if (!QTest::qWaitFor([calendar] { return calendar->isVisible(); }, 3000))
        return false;
    calendar->setSelectedDate(day);
    calendar->setFocus();
    QWidget *table = calendar->findChild<QAbstractItemView *>();
    QTest::keyClick(table ? table : static_cast<QWidget *>(calendar), Qt::Key_Return);
    return QTest::qWaitFor(
        [field, calendar, day] { return !calendar->isVisible() && field->date() == day; }, 3000);
}

// Takes the choice ("通过", "驳回") of an approver's decision box: a press
// opens its menu, a click takes the button. False when it is not offered.
inline bool decide(CPushButtonBox *box, const QString &choice)
{
    QTest::mousePress(box, Qt::LeftButton);
    if (!QTest::qWaitFor([box] { return box->menu()->isVisible(); }, 3000))
        return false;
    for (QPushButton *button : box->menu()->findChildren<QPushButton *>()) {
        if (button->text() == choice) {
            button->click();
            return true;
        }
    }
    return false;
}

// The pop-up dialog of class T a click opened (CWidgetManager's current
// one), once it is there; null after the wait.
template <class T>
T *waitForPopup(int timeoutMs = 5000)
{
    T *found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&found] {
            found = qobject_cast<T *>(CWidgetManager::instance()->currentPopup());
            return found && found->isVisible();
        },
        timeoutMs);
    return shown ? found : nullptr;
}

// Waits until the window is closed (hidden or deleted). It must still exist
// when this is called: across a click that may close and delete it, keep a
// QPointer and wait on that.
inline bool waitClosed(QWidget *window, int timeoutMs = 5000)
{
    QPointer<QWidget> watched(window);
    return QTest::qWaitFor([watched] { return !watched || !watched->isVisible(); }, timeoutMs);
}

// Closes every pop-up the case left open, and lets them go.
inline void closePopups()
{
    for (int guard = 0; guard < 20; ++guard) {
        QWidget *open = CWidgetManager::instance()->currentPopup();
        if (!open)
            break;
        open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (CWidgetManager::instance()->currentPopup() == open)
            delete open;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace formsteps
