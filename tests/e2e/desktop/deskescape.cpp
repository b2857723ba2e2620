// Escape at the desktop: the file assistant, drawn over the main window's
// shade where no compositing manager runs, takes the keyboard from the page
// and goes on Escape with its shade; the main menu ··· and quick create, which
// go at a click outside, go on Escape as well. Each is brought to the front
// first, as the walk's other Escape steps do: earlier steps may have left the
// window system's focus on another window of the client.
#include "deskwalk.h"

#include <app/dialogs/cfastnewwidget.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cmoretipwidget.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <documents/assistant/cfileassistantwindow.h>
#include <widgets/cwidgetmanager.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

using namespace e2etest;

void walkEscapeClosesWhatIsOpen(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;

    // The chat an earlier step opened stands over the contacts page and takes
    // the keyboard whenever the main window is activated: start on 我的.
    QVERIFY2(d.click(main->navigateBar()->item(NavigateParam::kHome)), d.why());
    QVERIFY2(d.waitFor([] {
        dvz_comp::ISessionBox *chat = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
        return !chat || !chat->GetWidget()->isVisible();
    }),
        "the chat over the contacts page stayed when 我的 was shown");

    QVERIFY2(d.click(main->findChild<QPushButton *>(QStringLiteral("btnWjzs"))), d.why());
    QPointer<CFileAssistantWindow> assistant;
    QVERIFY2(d.waitFor(
                 [&] {
                     for (QWidget *widget : QApplication::allWidgets()) {
                         auto *candidate = qobject_cast<CFileAssistantWindow *>(widget);
                         if (candidate && candidate->isVisible())
                             assistant = candidate;
                     }
                     return !assistant.isNull();
                 },
                 5000),
        "no file assistant");
    QVERIFY(desk::shoot(d, QStringLiteral("escape_file_assistant")));
    // The keyboard is the client's, in the main window or in the assistant,
    // which takes it from the page under the shade (on a busy machine it can
    // take it only after the main window's activation: either will do).
    const auto keyboardIsOurs = [&] {
        QWidget *active = QApplication::activeWindow();
        return active == main || (active && active == assistant.data());
    };
    bool ours = false;
    for (int attempt = 0; attempt < 5 && !ours; ++attempt) {
        d.activate(main);
        ours = d.waitFor(keyboardIsOurs, 2000);
        // As a person would: a click on the assistant's own title strip.
        if (!ours && assistant && d.click(assistant, QPoint(assistant->width() / 2, 6)))
            ours = d.waitFor(keyboardIsOurs, 2000);
    }
    QWidget *active = QApplication::activeWindow();
    QVERIFY2(ours,
        qPrintable(
            QStringLiteral("neither the main window nor the file assistant took the keyboard (active: %1 %2)")
                .arg(active ? QString::fromLatin1(active->metaObject()->className()) : QStringLiteral("none"),
                    active ? active->windowTitle() : QString())));
    d.pressKey(Qt::Key_Escape);
    QVERIFY2(d.waitFor([&] { return assistant.isNull() || !assistant->isVisible(); }, 5000),
        "Escape left the file assistant open");
    QVERIFY2(d.waitFor([] { return !CWidgetManager::instance()->shadeWidget(); }, 3000),
        "Escape left the shade over the main window");

    QVERIFY2(d.click(mainMenuButton(main)), d.why());
    QWidget *menu = d.waitForWindow([](QWidget *w) { return qobject_cast<CMoreTipWidget *>(w); });
    QVERIFY2(menu, "the main menu did not open");
    QVERIFY2(d.waitFor([menu] { return menu->isActiveWindow(); }), "the main menu did not take the keyboard");
    d.pressKey(Qt::Key_Escape);
    QVERIFY2(d.waitFor([menu] { return !menu->isVisible(); }, 5000), "Escape left the main menu open");

    QVERIFY2(d.click(main->navigateBar()->findChild<QPushButton *>(QStringLiteral("btnMore"))), d.why());
    CFastNewWidget *quick = CFastNewWidget::instance();
    QVERIFY2(d.waitFor([quick] { return quick->isVisible(); }, 5000), "quick create did not open");
    QVERIFY(desk::shoot(d, QStringLiteral("escape_quick_create")));
    QVERIFY2(
        d.waitFor([quick] { return quick->isActiveWindow(); }), "quick create did not take the keyboard");
    d.pressKey(Qt::Key_Escape);
    QVERIFY2(d.waitFor([quick] { return !quick->isVisible(); }, 5000), "Escape left quick create open");
}

} // namespace

ORV_DESK_STEP(
    650, "Escape closes the file assistant, the main menu and quick create", walkEscapeClosesWhatIsOpen);
