// A ringing call while the person works elsewhere. Over 另存为 (the save
// dialog of every export), opened before or after the call rang, the call
// comes above, takes the click on 拒绝 and goes, while the keys the person types stay the dialog's and the
// dialog keeps working after; Escape meant for the dialog closes the dialog, not the call. A call that rang
// while the person was in another program and was buried under the main window comes back above it when the
// person presses the main window, by the X server's own stacking order. A call declined while a question
// waits for its answer leaves the question.
#include "deskwalk.h"

#include <app/imhost/imframe/msgbox/msgbox.h>
#include <app/mainwindow/cmainwindow.h>
#include <core/cconfigdb.h>
#include <data/documents/documenthelpers.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_manager.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/control.h>
#include <widgets/dialogs/ctipwidget.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using namespace e2etest;
using dvz_comp::VideoForm;
using dvz_comp::VideoManager;

VideoForm *callForm()
{
    return VideoManager::GetInstance()->GetVideoForm();
}

// An invitation from 1000003 (who neither answers nor hangs up), and its
// window once the X server shows it.
QWidget *ring(desk::Driver &d, qint64 channel)
{
    dvz::Test::Inject("vchat_event",
        QJsonObject {{"type", 2}, {"channel_id", channel}, {"code", 200},
            {"json", QJsonObject {{"uid", "1000003"}, {"type", 2}}}});
    return d.waitForWindow([](QWidget *w) { return dynamic_cast<VideoForm *>(ui::Window::FromWidget(w)); });
}

// 拒绝 on the call, clicked through the X server: true once the call took it.
bool refuseCall(desk::Driver &d)
{
    VideoForm *form = callForm();
    return form && d.click(form->FindControl(u"refuse"))
        && d.waitFor([] { return !callForm() || callForm()->GetEndReason() != 0; }, 3000);
}

bool callGone(desk::Driver &d)
{
    return d.waitFor([] { return !callForm(); }, 15000);
}

bool anyMessageBox()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && dynamic_cast<MsgBox *>(ui::Window::FromWidget(w)))
            return true;
    }
    return false;
}

// Runs `inside` while 另存为 (the exports' save dialog) is open, then
// closes the dialog if `inside` left it open; the chosen path.
QString whileSaveDialogOpen(const std::function<void(QFileDialog *)> &inside, desk::Driver &d)
{
    QTimer::singleShot(0, [&] {
        auto *dialog = waitForShown<QFileDialog>(d);
        QVERIFY2(dialog, "另存为 did not open");
        QPointer<QFileDialog> open(dialog);
        inside(dialog);
        if (open && open->isVisible())
            open->reject();
    });
    return chooseSaveFilePath(QStringLiteral("考勤统计.xls"));
}

int stackIndex(desk::Driver &d, QWidget *window)
{
    return d.x().rootStacking().indexOf(d.x().frameOf(desk::XConnection::windowOf(window)));
}

void walkCallsOverTheSaveDialog(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    d.activate(walk.main);
    QVERIFY(d.waitFor([&] { return walk.main->isActiveWindow(); }));

    // A call rings, then the person opens 另存为: the call stays usable.
    QWidget *call = ring(d, 9500);
    QVERIFY2(call, "the call did not show");
    bool refusedOver = false;
    QString chosen = whileSaveDialogOpen(
        [&](QFileDialog *dialog) {
            DESK_VERIFY(desk::isShown(d, dialog));
            DESK_VERIFY(desk::isAbove(d, call, dialog));
            QVERIFY2(refuseCall(d), "拒绝 on the call did not reach it once 另存为 opened over it");
            refusedOver = true;
            QVERIFY(callGone(d));
            QPointer<QFileDialog> open(dialog);
            QVERIFY2(
                d.click(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)), d.why());
            QVERIFY2(d.waitFor([&] { return !open || !open->isVisible(); }),
                "另存为 took no click after the call");
        },
        d);
    QVERIFY(refusedOver);
    QVERIFY(chosen.isEmpty());

    // 拒绝 while 另存为 is open; the dialog takes keys and clicks after.
    bool refused = false;
    bool usableAfter = false;
    chosen = whileSaveDialogOpen(
        [&](QFileDialog *dialog) {
            DESK_VERIFY(desk::isShown(d, dialog));
            QVERIFY(d.waitFor([&] { return dialog->isActiveWindow(); }));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            d.pressKey(Qt::Key_A, Qt::ControlModifier);
            d.typeText(QStringLiteral("kq"));
            QVERIFY(d.waitFor([&] { return name->text() == QLatin1String("kq"); }));
            call = ring(d, 9501);
            QVERIFY2(call, "the call did not show over 另存为");
            DESK_VERIFY(desk::isAbove(d, call, dialog));
            // The keyboard stays with the dialog.
            d.typeText(QStringLiteral("01"));
            QVERIFY2(d.waitFor([&] { return name->text() == QLatin1String("kq01"); }),
                "what was typed while the call rang did not reach 另存为");
            QVERIFY2(dialog->isActiveWindow(), "the ringing call took the keyboard from 另存为");
            QVERIFY(desk::shoot(d, QStringLiteral("call_over_save_dialog")));
            QVERIFY2(refuseCall(d), "拒绝 on the ringing call did not reach it while 另存为 was open");
            refused = true;
            QVERIFY(callGone(d));
            DESK_VERIFY(desk::isShown(d, dialog));
            QVERIFY2(d.click(name), d.why());
            d.pressKey(Qt::Key_End);
            d.typeText(QStringLiteral("x"));
            QVERIFY2(d.waitFor([&] { return name->text() == QLatin1String("kq01x"); }),
                "另存为 took no keys after the call");
            QPointer<QFileDialog> open(dialog);
            QVERIFY2(
                d.click(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)), d.why());
            QVERIFY2(d.waitFor([&] { return !open || !open->isVisible(); }),
                "另存为 took no click after the call");
            usableAfter = true;
        },
        d);
    QVERIFY(refused);
    QVERIFY(usableAfter);
    QVERIFY(chosen.isEmpty());

    // Escape while the call rings is the dialog's: it closes, and nothing
    // asks whether to leave the call.
    bool escaped = false;
    chosen = whileSaveDialogOpen(
        [&](QFileDialog *dialog) {
            QVERIFY(d.waitFor([&] { return dialog->isActiveWindow(); }));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            call = ring(d, 9502);
            QVERIFY2(call, "the call did not show over 另存为");
            DESK_VERIFY(desk::isAbove(d, call, dialog));
            d.pressKey(Qt::Key_A, Qt::ControlModifier);
            d.typeText(QStringLiteral("yz"));
            QVERIFY2(d.waitFor([&] { return name->text() == QLatin1String("yz"); }),
                "what was typed while the call rang did not reach 另存为");
            QPointer<QFileDialog> open(dialog);
            d.pressKey(Qt::Key_Escape);
            QVERIFY2(d.waitFor([&] { return !open || !open->isVisible(); }), "Escape did not close 另存为");
            QVERIFY2(!anyMessageBox(), "Escape meant for 另存为 went to the call");
            QVERIFY2(callForm() && callForm()->GetStatus() == int(VideoForm::kStatusRinging),
                "Escape meant for 另存为 ended the call");
            escaped = true;
        },
        d);
    QVERIFY(escaped);
    QVERIFY(chosen.isEmpty());
    QVERIFY2(refuseCall(d), "拒绝 on the ringing call did not reach it");
    QVERIFY(callGone(d));
}

// The person is in another program when the call rings: the call is no
// window of the main window's then, and a window manager may lower it
// under the main window. A press on the main window brings it back above,
// and the main window keeps the keyboard.
void walkBuriedCallComesBackAbove(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    desk::XConnection &x = d.x();
    d.activate(walk.main);
    QVERIFY(d.waitFor([&] { return walk.main->isActiveWindow(); }));
    const QRect screen = x.screen();
    const unsigned long other = x.createWindow(
        QRect(screen.topLeft() + QPoint(40, 40), QSize(320, 200)), QStringLiteral("another program"));
    struct Destroy
    {
        desk::XConnection &x;
        unsigned long window;
        ~Destroy() { x.destroyWindow(window); }
    } destroy {x, other};
    QVERIFY(d.waitFor([&] { return x.isViewable(other); }));
    x.activate(other);
    QVERIFY2(d.waitFor([] { return !QApplication::activeWindow(); }),
        "the other program did not take the keyboard");

    QWidget *call = ring(d, 9503);
    QVERIFY2(call, "the call did not show");
    x.lower(desk::XConnection::windowOf(call));
    QVERIFY2(d.waitFor([&] { return stackIndex(d, call) < stackIndex(d, walk.main); }, 3000),
        "the window manager did not lower the call under the main window");
    QVERIFY(desk::shoot(d, QStringLiteral("call_buried")));

    // The main window's own corner, clear of the call and the other program.
    const QRect callArea(call->mapToGlobal(QPoint()), call->size());
    const QPoint spot = walk.main->mapToGlobal(QPoint(walk.main->width() - 8, walk.main->height() - 8));
    QVERIFY2(!callArea.contains(spot), "the call covers the main window's corner");
    d.clickAt(spot);
    QVERIFY2(
        d.waitFor([&] { return walk.main->isActiveWindow(); }), "the press did not activate the main window");
    QVERIFY2(d.waitFor([&] { return stackIndex(d, call) > stackIndex(d, walk.main); }, 3000),
        "the ringing call stayed under the main window after a press on it");
    QVERIFY2(walk.main->isActiveWindow(), "the ringing call took the keyboard");
    QVERIFY(desk::shoot(d, QStringLiteral("call_back_above")));
    QVERIFY2(refuseCall(d), "拒绝 on the ringing call did not reach it");
    QVERIFY(callGone(d));
}

// A question the person has not answered stays through a call: with the
// window's close asking whether to quit (no tray here), a call is declined,
// rung before the question or after it; the question is still there, above
// the main window, and its answer still acts.
void walkDeclinedCallLeavesTheQuestion(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    CConfigDB::instance()->setExitOnClose(false);
    for (const bool ringsFirst : {false, true}) {
        d.activate(main);
        QVERIFY(d.waitFor([&] { return main->isActiveWindow(); }));
        QWidget *call = ringsFirst ? ring(d, 9505) : nullptr;
        if (ringsFirst)
            QVERIFY2(call, "the call did not show");
        QVERIFY2(d.click(main->findChild<QPushButton *>(QStringLiteral("btnClose"))), d.why());
        auto *question = waitForShown<CTipWidget>(d, 5000);
        QVERIFY2(question, "closing without a tray asked nothing");
        QPointer<QWidget> asked(question);
        if (!ringsFirst)
            call = ring(d, 9504);
        QVERIFY2(call, "the call did not show");
        DESK_VERIFY(desk::isAbove(d, call, main));
        QVERIFY2(refuseCall(d), "拒绝 on the ringing call did not reach it");
        QVERIFY(callGone(d));
        QVERIFY2(asked && asked->isVisible(), "declining the call took the unanswered question away");
        DESK_VERIFY(desk::isShown(d, question));
        DESK_VERIFY(desk::isAbove(d, question, main));
        QVERIFY(desk::shoot(
            d, QStringLiteral("question_after_a_declined_call%1").arg(ringsFirst ? "_rung_first" : "")));
        // Its × is still its own: the question goes, the window stays.
        QVERIFY2(d.click(question->findChild<QPushButton *>(QStringLiteral("btnClose"))), d.why());
        QVERIFY(d.waitFor([&] { return !asked || !asked->isVisible(); }));
        QVERIFY(main->isVisible() && !main->isMinimized());
    }
}

} // namespace

ORV_DESK_STEP(8950, "a declined call leaves the unanswered question", walkDeclinedCallLeavesTheQuestion);
ORV_DESK_STEP(2760, "calls over the save dialog, its keys and Escape", walkCallsOverTheSaveDialog);
ORV_DESK_STEP(2770, "a buried call comes back above the main window", walkBuriedCallComesBackAbove);
