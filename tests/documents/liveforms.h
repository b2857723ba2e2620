// What the form cases of the document pages do as a person does: type into
// a field (letters as keys, Chinese and emoji as an input method commits
// them), check a row's box, press an operation of the list's bar (through
// "更多" when it sits there), and find the dialog a click opened. Header-only.
#pragma once

#include <documents/ccontrolpushbutton.h>
#include <documents/cexplorerwidget.h>
#include <documents/cfileinfoitemwidget.h>
#include <widgets/cwidgetmanager.h>

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace formtest {

// A leading byte-order mark, as a name pasted from some editors begins.
inline const QString kByteOrderMark = QString(QChar(0xFEFF));

// Types `text` into the focused-to-be `field`: printable ASCII as key
// presses, every other character as the commit of an input method.
inline void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    QString pending;
    const auto commit = [&] {
        if (pending.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(pending);
        QApplication::sendEvent(field, &event);
        pending.clear();
    };
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f) {
            commit();
            QTest::keyClick(field, ch.toLatin1());
        } else {
            pending.append(ch);
        }
    }
    commit();
}

// The dialog the last click opened, once it shows.
template <class Dialog>
Dialog *shownPopup(int timeoutMs = 5000)
{
    Dialog *dialog = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            dialog = qobject_cast<Dialog *>(CWidgetManager::instance()->currentPopup());
            return dialog && dialog->isVisible();
        },
        timeoutMs);
    return shown ? dialog : nullptr;
}

// A top-level window of that class that shows.
template <class Window>
Window *shownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The row of a document, brought into view, or null.
inline CFileInfoItemWidget *rowOf(CExplorerWidget *list, qint64 id)
{
    QListWidgetItem *item = list->itemOf(id);
    return item ? list->ensureRow(item) : nullptr;
}

// Ticks a row's check box as a click on it does.
inline bool checkRow(CExplorerWidget *list, qint64 id)
{
    CFileInfoItemWidget *row = rowOf(list, id);
    if (!row)
        return false;
    QTest::mouseClick(row->findChild<QCheckBox *>(QStringLiteral("checkBox")), Qt::LeftButton);
    return true;
}

// The operation of the bar shown for the checked rows, on the bar or in the
// drop-down of "更多"; null when the bar does not offer it now.
inline QPushButton *operationButton(CExplorerWidget *list, const QString &text, bool inDropdown)
{
    CControlPushButton *more = list->overflowButton();
    QWidget *dropdown = more ? more->dropdownPanel() : nullptr;
    for (QPushButton *button : list->findChildren<QPushButton *>()) {
        if (button->text() == text && button->objectName().startsWith(QLatin1String("button_"))
            && (dropdown && dropdown->isAncestorOf(button)) == inDropdown
            && (inDropdown || button->isVisible()))
            return button;
    }
    return nullptr;
}

inline bool offersOperation(CExplorerWidget *list, const QString &text)
{
    return operationButton(list, text, false) || operationButton(list, text, true);
}

// Presses the operation of the bar shown for the checked rows: on the bar,
// or in the drop-down of "更多". False when the bar does not offer it.
inline bool pressOperation(CExplorerWidget *list, const QString &text)
{
    const auto find = [list, &text](bool inDropdown) { return operationButton(list, text, inDropdown); };
    // The bar follows the checks once laid out.
    QPushButton *onBar = nullptr;
    QPushButton *inMore = nullptr;
    if (!QTest::qWaitFor([&] { return (onBar = find(false)) || (inMore = find(true)); }, 5000))
        return false;
    if (onBar) {
        QTest::mouseClick(onBar, Qt::LeftButton);
        return true;
    }
    // "更多" runs its menu in an event loop of its own: the press inside is
    // made from that loop once the menu shows.
    CControlPushButton *more = list->overflowButton();
    if (!more->isVisible())
        return false;
    bool pressed = false;
    QTimer inMenu;
    inMenu.setInterval(10);
    QObject::connect(&inMenu, &QTimer::timeout, [&] {
        if (!inMore->isVisible())
            return;
        inMenu.stop();
        // The offscreen popup takes no synthetic click: the shown button is
        // pressed as its click would press it.
        inMore->click();
        pressed = true;
    });
    inMenu.start();
    QTest::mouseClick(more, Qt::LeftButton);
    return pressed;
}

// What a row shows: its name and its three cells.
struct RowCells
{
    QString name;
    QString first;
    QString second;
    QString third;
};

// Whether a row's name label shows its text as written, markup included.
inline bool nameShownAsWritten(QWidget *row, const char *label = "labelFileName")
{
    auto *name = row->findChild<QLabel *>(QLatin1String(label));
    return name && name->textFormat() == Qt::PlainText;
}

inline RowCells cellsOf(CFileInfoItemWidget *row)
{
    const auto text = [row](const char *name) {
        auto *label = row->findChild<QLabel *>(QLatin1String(name));
        return label ? label->text() : QString();
    };
    return {row->fileName(), text("labelFirst"), text("labelSecond"), text("labelThird")};
}

} // namespace formtest
