// Reading and clicking the named controls of an IM window in tests.
#pragma once

#include <app/imhost/imframe/msgbox/msgbox.h>
#include <platform/ui/control.h>
#include <platform/ui/window.h>

#include <QApplication>

#include <QString>
#include <QtTest>

namespace imtest {

// A name the window does not know counts as not visible, so a false result alone does not tell a
// hidden control from an absent one.
inline bool visible(ui::Window *window, const char16_t *name)
{
    ui::Control *control = window->FindControl(name);
    return control && control->IsVisible();
}

inline bool enabled(ui::Window *window, const char16_t *name)
{
    ui::Control *control = window->FindControl(name);
    return control && control->IsEnabled();
}

inline QString text(ui::Window *window, const char16_t *name)
{
    ui::Control *control = window->FindControl(name);
    // An absent control gives a null QString, which compares equal to an empty one.
    return control ? QString::fromStdU16String(control->GetText()) : QString();
}

inline void click(ui::Window *window, const char16_t *name)
{
    ui::Control *control = window->FindControl(name);
    // On failure QVERIFY leaves only this helper: the test is marked failed, but the caller runs
    // on.
    QVERIFY(control);
    control->FireEvent(ui::kEventClick);
}

// The message boxes open now, top to bottom of the window list.
inline QList<MsgBox *> openBoxList()
{
    QList<MsgBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = dynamic_cast<MsgBox *>(ui::Window::FromWidget(w)); box && box->IsWindow())
            boxes << box;
    return boxes;
}

inline int openBoxes()
{
    return openBoxList().size();
}

inline void closeBoxes()
{
    // The loop walks a finished list, so destroying a box cannot disturb the iteration.
    for (MsgBox *box : openBoxList())
        box->DestroyWindow();
    // Carries out pending deferred deletions now instead of waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace imtest
