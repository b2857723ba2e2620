// The task dialog at the desktop, opened from a task of the home page; its
// description is a web page, whose engine the client loads at that moment
// (also as root, where the engine's sandbox cannot start), drawn in
// software with no OpenGL driver in the process. From it: 复制任务,
// a dialog opened from a dialog; an incoming call while the modal dialog
// shows, as someone types; and Escape, after which no shade is left and the
// next click acts.
#include "deskwalk.h"

#include <app/home/chomepagewidget.h>
#include <app/home/cwdrwitemwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_manager.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/control.h>
#include <projects/task/ccopytaskwidget.h>
#include <projects/task/ctaskinfowidget.h>
#include <webwidgets/ctexteditor.h>
#include <webwidgets/iwebengine.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/clistwidget.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

namespace {

using namespace e2etest;

// A task of the home page: its body opens the task dialog with the task's
// details.
void walkTaskDialog(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.click(main->navigateBar()->item(NavigateParam::kHome)), d.why());
    CHomePageWidget *home = nullptr;
    QVERIFY(d.waitFor([&] {
        home = qobject_cast<CHomePageWidget *>(main->shownPage());
        return home && home->isVisible() && home->taskRowCount() > 0;
    }));
    // 网关远程配置界面, a task of a project that runs (a finished project's
    // task opens a notice instead).
    CWdRwItemWidget *row = nullptr;
    QVERIFY(d.waitFor([&] {
        for (int i = 0; i < home->taskList()->count(); ++i) {
            CWdRwItemWidget *candidate = home->rowWidget(home->taskList()->item(i));
            if (candidate && candidate->shown().title.startsWith(QStringLiteral("网关远程配置")))
                row = candidate;
        }
        return row && row->isVisible();
    }));
    // The row's body, on its title. The list's order follows the tasks' days
    // against today, so the row may stand below the screen's edge: a person
    // turns the wheel over the list until it comes up.
    QScrollBar *bar = home->taskList()->verticalScrollBar();
    bool clicked = d.click(row, row->places().title.center());
    for (int turn = 0; turn < 20 && !clicked && bar->value() < bar->maximum(); ++turn) {
        const int before = bar->value();
        QVERIFY(d.scroll(home->taskList()->viewport(), 1));
        QVERIFY(d.waitFor([&] { return bar->value() != before; }, 2000));
        clicked = d.click(row, row->places().title.center());
    }
    QVERIFY2(clicked, d.why());
    CTaskInfoWidget *dialog = waitForShown<CTaskInfoWidget>(d);
    DESK_VERIFY(desk::isShown(d, dialog));
    DESK_VERIFY(desk::isAbove(d, dialog, main));
    DESK_VERIFY(desk::isInsideScreen(d, dialog));
    DESK_VERIFY(desk::isSizedToContent(dialog));
    DESK_VERIFY(desk::hasOwnTitle(d, dialog));
    DESK_VERIFY(desk::hasNoBlackFrame(d, dialog));
    QVERIFY(d.waitFor([dialog] { return dialog->taskId() != 0; }));
    // The description shows: the page runs and draws its text (dark pixels
    // on the screen where the page is), no error stands in its place.
    auto *description = dialog->findChild<CTextEditor *>(QStringLiteral("textEdit_miaoshu"));
    QVERIFY(description);
    QVERIFY(d.waitFor(
        [&] {
            if (!description->view() || !description->errorText().isEmpty()
                || !description->view()->widget()->isVisible())
                return false;
            QWidget *page = description->view()->widget();
            const QImage shot = d.x().grab(QRect(page->mapToGlobal(QPoint(0, 0)), page->size()));
            int dark = 0;
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    dark += shot.pixelColor(x, y).lightness() < 100 ? 1 : 0;
            return dark > 20;
        },
        30000));
    QVERIFY2(description->errorText().isEmpty(), qPrintable(description->errorText()));
    // Drawn without an OpenGL driver: neither the engine nor its shared
    // context brought one into the process.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt5WebEngineCore"));
    for (const char *driver : {"_dri.so", "libGLX_mesa", "libLLVM"})
        QVERIFY2(!mapped.contains(driver), driver);
    QVERIFY(desk::shoot(d, QStringLiteral("task_dialog")));
}

// Whether none of these windows is minimised (hidden by the window manager).
desk::Verdict noneMinimised(desk::Driver &d, const QList<QWidget *> &windows)
{
    for (QWidget *window : windows) {
        const unsigned long id = desk::XConnection::windowOf(window);
        if (!d.x().isViewable(id)
            || d.x().atomList(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN")))
            return {false, QByteArray(window->metaObject()->className()) + " was minimised"};
    }
    return {};
}

// 复制任务 from the task dialog: a dialog opened from a dialog stands above it,
// takes the keyboard, and its own Escape leaves the task dialog as it was.
void walkCopyFromTaskDialog(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    auto *dialog = waitForShown<CTaskInfoWidget>(d, 3000);
    QVERIFY2(dialog, "the task dialog is not open");
    QVERIFY2(d.click(dialog->findChild<QPushButton *>(QStringLiteral("Btn_copy"))), d.why());
    auto *copy = waitForShown<CCopyTaskWidget>(d);
    DESK_VERIFY(desk::isShown(d, copy));
    DESK_VERIFY(desk::isAbove(d, copy, dialog));
    DESK_VERIFY(desk::isInsideScreen(d, copy));
    DESK_VERIFY(desk::hasOwnTitle(d, copy));
    QVERIFY2(d.waitFor([copy] { return copy->isActiveWindow(); }), "复制任务 did not take the keyboard");
    QVERIFY(desk::shoot(d, QStringLiteral("task_copy_over_task")));
    QPointer<QWidget> open(copy);
    d.pressKey(Qt::Key_Escape);
    QVERIFY2(d.waitFor([&] { return !open || !open->isVisible(); }), "Escape left 复制任务 open");
    QVERIFY(dialog->isVisible());
    QVERIFY(CWidgetManager::instance()->shadeWidget());
}

// A video call comes in while the modal task dialog shows and someone types
// a comment: the call stands above the dialog, usable, and what is typed
// stays the comment's (the call neither takes the keyboard nor is answered
// or ended by it), and no window is minimised. Refused, it goes.
void walkCallOverModalDialog(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    auto *dialog = waitForShown<CTaskInfoWidget>(d, 3000);
    QVERIFY2(dialog, "the task dialog is not open");
    d.activate(dialog);
    QVERIFY(d.waitFor([dialog] { return dialog->isActiveWindow(); }));
    // The comment box under the task, by the hint a person reads in it.
    QTextEdit *comment = nullptr;
    for (auto *edit : dialog->findChildren<QTextEdit *>()) {
        if (edit->isVisible() && edit->placeholderText().startsWith(QStringLiteral("评论任务")))
            comment = edit;
    }
    QVERIFY2(comment, "the task dialog shows no comment box");
    QVERIFY2(d.click(comment), d.why());
    QVERIFY(d.waitFor([comment] { return comment->hasFocus(); }));
    QVERIFY(dvz::Test::Inject("vchat_event",
        QJsonObject {{"type", 2}, {"channel_id", 9301}, {"code", 200},
            {"json", QJsonObject {{"uid", "1000003"}, {"type", 2}}}}));
    QWidget *call = d.waitForWindow(
        [](QWidget *w) { return dynamic_cast<dvz_comp::VideoForm *>(ui::Window::FromWidget(w)); });
    DESK_VERIFY(desk::isShown(d, call));
    DESK_VERIFY(desk::isAbove(d, call, dialog));
    DESK_VERIFY(desk::hasOwnTitle(d, call));
    dvz_comp::VideoForm *form = dvz_comp::VideoManager::GetInstance()->GetVideoForm();
    QVERIFY(form && form->GetStatus() == int(dvz_comp::VideoForm::kStatusRinging));
    // The keys of someone typing a comment, going on as the call rings.
    d.typeText(QStringLiteral("ab c"));
    QVERIFY2(d.waitFor([comment] { return comment->toPlainText() == QLatin1String("ab c"); }),
        "what was typed while the call rang did not reach the comment");
    QVERIFY2(dialog->isActiveWindow(), "the ringing call took the keyboard");
    QVERIFY(desk::shoot(d, QStringLiteral("task_call_over_dialog")));
    DESK_VERIFY(noneMinimised(d, {walk.main, dialog, call}));
    QVERIFY2(dvz_comp::VideoManager::GetInstance()->GetVideoForm() == form
            && form->GetStatus() == int(dvz_comp::VideoForm::kStatusRinging),
        "the typed keys answered or ended the call");
    QVERIFY2(d.click(form->FindControl(u"refuse")), d.why());
    QVERIFY(d.waitFor([] { return !dvz_comp::VideoManager::GetInstance()->GetVideoForm(); }, 15000));
    DESK_VERIFY(noneMinimised(d, {walk.main, dialog}));
    DESK_VERIFY(desk::isShown(d, dialog));
    // The comment is not sent: cleared as a person clears it.
    QVERIFY2(d.click(comment), d.why());
    QVERIFY(d.waitFor([&] { return dialog->isActiveWindow() && comment->hasFocus(); }));
    d.pressKey(Qt::Key_End, Qt::ControlModifier);
    for (int typed = 0; typed < 4; ++typed)
        d.pressKey(Qt::Key_Backspace);
    QVERIFY(d.waitFor([comment] { return comment->toPlainText().isEmpty(); }));
}

// Escape closes the task dialog (QDialog's reject, no Close): the shade goes
// with it, and the next click is the navigation bar's own.
void walkEscapeLeavesNoShade(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    auto *dialog = waitForShown<CTaskInfoWidget>(d, 3000);
    QVERIFY2(dialog, "the task dialog is not open");
    d.activate(dialog);
    QVERIFY(d.waitFor([dialog] { return dialog->isActiveWindow(); }));
    QPointer<QWidget> open(dialog);
    d.pressKey(Qt::Key_Escape);
    QVERIFY2(d.waitFor([&] { return !open || !open->isVisible(); }), "Escape left the task dialog open");
    QVERIFY2(d.waitFor([] { return !CWidgetManager::instance()->shadeWidget(); }, 3000),
        "Escape left the shade over the main window");
    QVERIFY(desk::shoot(d, QStringLiteral("task_escaped")));
    QVERIFY2(d.click(main->navigateBar()->item(NavigateParam::kCloudDrive)), d.why());
    QVERIFY2(d.waitFor([main] { return main->currentNavId() == NavigateParam::kCloudDrive; }, 5000),
        "the first click after Escape did not act");
}

} // namespace

ORV_DESK_STEP(2100, "task dialog", walkTaskDialog);
ORV_DESK_STEP(2110, "copy from the task dialog", walkCopyFromTaskDialog);
ORV_DESK_STEP(2120, "call over a modal dialog", walkCallOverModalDialog);
ORV_DESK_STEP(2130, "escape leaves no shade", walkEscapeLeavesNoShade);
