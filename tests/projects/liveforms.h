// What the form cases of the project pages do as a person would, against the
// live local service (tests/support/live/liveservice.h): type into a field,
// pick a day in a date field's calendar, pick a person in a people picker
// by typing the name and choosing the suggestion, and close what is left
// open between cases. The values a person types, one list for every form.
#pragma once

#include <widgets/calendar/cdateedit.h>
#include <widgets/cwidgetmanager.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace liveforms {

// Types as a person does: ASCII on the keys, anything else (Chinese, an
// emoji, a byte-order mark) committed by the input method, one character
// (a surrogate pair kept whole) at a time.
inline void typeText(QWidget *field, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(field, c.toLatin1());
            continue;
        }
        const int length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QInputMethodEvent commit;
        commit.setCommitString(text.mid(i, length));
        QCoreApplication::sendEvent(field, &commit);
        i += length - 1;
    }
}

// Replaces a field's text as a person does: select all, delete, type.
inline void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    typeText(field, text);
}

// Opens the date field's calendar as a person does (a click on its text,
// or on its drop-down button where the text takes keys), goes to the day
// and takes it with Return. An invalid day empties the field: the
// calendar's "清空" where it has one, else Backspace in the text. False
// when the calendar did not open or close, or the field shows another day.
inline bool pickDay(CDateEdit *edit, const QDate &day)
{
    auto *text = edit->findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit"));
    QCalendarWidget *calendar = edit->calendarWidget();
    if (!text || !calendar)
        return false;
    if (text->isReadOnly())
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(10, text->height() / 2));
    else
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    if (!QTest::qWaitFor([calendar] { return calendar->isVisible(); }, 5000))
        return false;
    auto *clear = calendar->findChild<QAbstractButton *>(QStringLiteral("clearButton"));
    if (!day.isValid() && clear) {
        QTest::mouseClick(clear, Qt::LeftButton);
    } else {
        if (day.isValid())
            calendar->setSelectedDate(day);
        auto *days = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
        if (!days)
            return false;
        QTest::keyClick(days, Qt::Key_Return);
    }
    if (!QTest::qWaitFor([calendar] { return !calendar->isVisible(); }, 5000))
        return false;
    if (!day.isValid() && !clear) {
        text->setFocus();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    return day.isValid() ? edit->date() == day : edit->isEmpty();
}

// Types the name into the picker's search field and chooses the
// suggestion that reads exactly so. False when none does.
inline bool pickPerson(QCompleter *completer, const QString &name)
{
    auto *field = qobject_cast<QLineEdit *>(completer->widget());
    if (!field)
        return false;
    field->setFocus();
    typeText(field, name);
    QAbstractItemView *popup = completer->popup();
    if (!QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000))
        return false;
    const QAbstractItemModel *shown = popup->model();
    for (int row = 0; row < shown->rowCount(); ++row) {
        const QModelIndex index = shown->index(row, 0);
        if (index.data().toString() != name)
            continue;
        popup->setCurrentIndex(index);
        QTest::keyClick(popup, Qt::Key_Return);
        return true;
    }
    return false;
}

// Clicks a button once its window has laid it out, as a person clicks what
// is on the screen (a button added as an answer arrives has no size yet).
inline bool clickShown(QAbstractButton *button)
{
    if (!button
        || !QTest::qWaitFor([button] { return button->isVisible() && !button->rect().isEmpty(); }, 5000))
        return false;
    // A radio button or check box takes clicks on its mark and its text, not
    // on the rest of a wide row: aim at the mark.
    const bool marked = qobject_cast<QRadioButton *>(button) || qobject_cast<QCheckBox *>(button);
    QTest::mouseClick(button, Qt::LeftButton, {},
        marked ? QPoint(qMin(8, button->width() / 2), button->height() / 2) : button->rect().center());
    return true;
}

// Closes the dialogs the window registry shows, last first, and lets their
// deferred deletions run.
inline void closePopups()
{
    while (QWidget *popup = CWidgetManager::instance()->currentPopup()) {
        popup->close();
        QCoreApplication::processEvents();
        if (popup == CWidgetManager::instance()->currentPopup())
            break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename T>
T *child(const QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// Names a person would type: Chinese, an emoji, markup that must stay text,
// a leading byte-order mark.
inline QString chinese()
{
    return QStringLiteral("网关固件联调与验收");
}
inline QString emoji()
{
    return QStringLiteral("发布会🎉筹备");
}
inline QString markup()
{
    return QStringLiteral("<b>x</b>");
}
inline QString leadingMark()
{
    return QString(QChar(0xFEFF)) + QStringLiteral("验收报告");
}
// n characters, Chinese and ASCII mixed.
inline QString longName(int n)
{
    QString name;
    const QString pattern = QStringLiteral("项目名称Ab1");
    while (name.size() < n)
        name += pattern;
    return name.left(n);
}

} // namespace liveforms
