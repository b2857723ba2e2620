/*
 * Builds paths inside the walk's work folder and clicks named controls by simulated mouse.
 */
#include "walk.h"

#include <platform/ui/control.h>
#include <platform/ui/window.h>

#include <QDir>
#include <QtTest>

namespace e2etest {

QString OffscreenWalk::workFile(const QString &name) const
{
    return QDir(workFolder).filePath(name);
}

void click(ui::Window *window, const char16_t *name)
{
    ui::Control *button = window->FindControl(name);
    // A missing control fails the test but returns only from this helper; the caller runs on.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

} // namespace e2etest
