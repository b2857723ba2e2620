// The task dialog at the desktop, opened from a task of the home page; its
// description is a web page, whose engine the client loads at that moment
// (also as root, where the engine's sandbox cannot start).
#include "deskwalk.h"

#include <app/home/chomepagewidget.h>
#include <app/home/cwdrwitemwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <projects/task/ctaskinfowidget.h>
#include <webwidgets/ctexteditor.h>
#include <webwidgets/iwebengine.h>
#include <widgets/lists/clistwidget.h>

#include <QImage>

#include <QLabel>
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
    QWidget *row = nullptr;
    QVERIFY(d.waitFor([&] {
        for (int i = 0; i < home->taskList()->count(); ++i) {
            QWidget *candidate = home->rowWidget(home->taskList()->item(i));
            for (QLabel *label : candidate ? candidate->findChildren<QLabel *>() : QList<QLabel *>()) {
                if (label->text().startsWith(QStringLiteral("网关远程配置")))
                    row = candidate;
            }
        }
        return row && row->isVisible();
    }));
    QWidget *body = row->findChild<QWidget *>(QStringLiteral("widget_2"));
    QVERIFY(body);
    QVERIFY2(d.click(body, QPoint(body->width() / 4, body->height() / 2)), d.why());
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
    QVERIFY(desk::shoot(d, QStringLiteral("task_dialog")));
    QVERIFY(closeWindow(d, dialog));
}

} // namespace

ORV_DESK_STEP(2100, "task dialog", walkTaskDialog);
