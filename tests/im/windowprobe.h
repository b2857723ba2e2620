// Reading and clicking the named controls of an IM window in tests.
#pragma once

#include <platform/ui/control.h>
#include <platform/ui/window.h>

#include <QString>
#include <QtTest>

namespace imtest {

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
    return control ? QString::fromStdU16String(control->GetText()) : QString();
}

inline void click(ui::Window *window, const char16_t *name)
{
    ui::Control *control = window->FindControl(name);
    QVERIFY(control);
    control->FireEvent(ui::kEventClick);
}

} // namespace imtest
