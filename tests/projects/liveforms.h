// What the form cases of the project pages add to the shared form steps
// (tests/support/live/formsteps.h): a day field set or emptied as a person
// does it, a click on a button once it is on the screen, and the names a
// person types, one list for every form of these pages.
#pragma once

#include <support/live/formsteps.h>
#include <widgets/calendar/cdateedit.h>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCompleter>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace liveforms {

using formsteps::closePopups;
using formsteps::typeInto;

// Picks the day in the field's calendar; an invalid day empties the field
// as a person does: the calendar's "清空" where it has one, else Backspace
// in the text. False when the field does not show what was asked.
inline bool setDay(CDateEdit *edit, const QDate &day)
{
    if (day.isValid())
        return formsteps::pickDay(edit, day);
    QCalendarWidget *calendar = edit->calendarWidget();
    auto *clear = calendar ? calendar->findChild<QAbstractButton *>(QStringLiteral("clearButton")) : nullptr;
    if (clear) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 10, edit->height() / 2));
        if (!QTest::qWaitFor([calendar] { return calendar->isVisible(); }, 3000))
            return false;
        QTest::mouseClick(clear, Qt::LeftButton);
    } else {
        if (auto *text = edit->findChild<QLineEdit *>(QStringLiteral("qt_spinbox_lineedit")))
            text->setFocus();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    return edit->isEmpty();
}

// The first candidate the picker's completer offers for the whole name.
inline bool pickPerson(QCompleter *completer, const QString &name)
{
    auto *field = qobject_cast<QLineEdit *>(completer->widget());
    return field && formsteps::pick(field, name);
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
