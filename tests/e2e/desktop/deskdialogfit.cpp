// Dialogs whose form grows as a person opens its blocks: quick create's
// 新建项目 with its dates and description opened stays one page without a
// scroll bar while the screen has room for it, its last row and buttons on
// the screen, and the task bar lists it under its header's words.
#include "deskwalk.h"

#include <app/createdialogs/ccreateprojectwidget.h>
#include <app/dialogs/cfastnewwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/inputs/climittextedit.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

using namespace e2etest;

void walkNewProjectGrowsWithItsForm(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.click(main->navigateBar()->findChild<QPushButton *>(QStringLiteral("btnMore"))), d.why());
    CFastNewWidget *quick = CFastNewWidget::instance();
    QVERIFY2(d.waitFor([quick] { return quick->isVisible(); }, 5000), "quick create did not open");
    // Clicked once the popup stands above the main window: on a loaded machine the main window,
    // raised by the step before, may still be stacked over it for a moment.
    QVERIFY2(d.waitFor([&d, quick, main] { return desk::isAbove(d, quick, main).ok; }, 5000),
        desk::isAbove(d, quick, main).why.constData());
    QVERIFY2(d.click(quick->findChild<QWidget *>(QStringLiteral("addProjectBtn"))), d.why());
    auto *dialog = waitForShown<CCreateProjectWidget>(d);
    QVERIFY2(dialog, "quick create's 项目 opened no dialog");
    DESK_VERIFY(desk::isShown(d, dialog));
    // Every company of the seeded user has come.
    QVERIFY2(d.waitFor([dialog] { return dialog->companyButtons().size() >= 2; }),
        "the dialog shows no company to own the project");
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("titleLabel"));
    QVERIFY(title);
    QCOMPARE(d.x().title(desk::XConnection::windowOf(dialog)), title->text());

    QVERIFY2(d.click(dialog->formPart(QStringLiteral("labelsetdate"))), d.why());
    QVERIFY2(d.click(dialog->formPart(QStringLiteral("labeldiscript"))), d.why());
    QWidget *dates = dialog->formPart(QStringLiteral("datewidget"));
    QVERIFY(
        d.waitFor([dialog, dates] { return dates->isVisible() && dialog->descriptionEdit()->isVisible(); }));
    auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("scrollArea_2"));
    QVERIFY(scroll);
    const QRect work = dialog->screen()->availableGeometry();
    QWidget *form = dialog->formPart(QStringLiteral("formPage"));
    const int wanted = form->sizeHint().height() + (dialog->height() - scroll->viewport()->height());
    QVERIFY2(wanted <= work.height(), "the test's screen is too small for the whole form");
    // The whole form in view, once the dialog has laid it out again (the
    // form's own hint already counts the opened blocks).
    QVERIFY2(
        d.waitFor([scroll, form] { return scroll->viewport()->height() >= form->sizeHint().height(); }, 3000),
        qPrintable(QStringLiteral("a %1 px form scrolls in a %2 px view of a %3 px dialog on a %4 px screen")
                       .arg(form->sizeHint().height())
                       .arg(scroll->viewport()->height())
                       .arg(dialog->height())
                       .arg(work.height())));
    QCoreApplication::processEvents();
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    DESK_VERIFY(desk::isInsideScreen(d, dialog));
    // The last company and the buttons are whole on the screen.
    QRadioButton *last = dialog->personalButton();
    for (QRadioButton *company : dialog->companyButtons()) {
        if (company->mapTo(dialog, QPoint()).y() > last->mapTo(dialog, QPoint()).y())
            last = company;
    }
    const QRect lastRow(last->mapToGlobal(QPoint()), last->size());
    QVERIFY2(
        scroll->viewport()->rect().contains(QRect(last->mapTo(scroll->viewport(), QPoint()), last->size())),
        "the last company row is cut by the form's edge");
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOk"));
    QVERIFY(ok && work.contains(QRect(ok->mapToGlobal(QPoint()), ok->size())) && work.contains(lastRow));
    QVERIFY(desk::shoot(d, QStringLiteral("new_project_dates_open")));
    QVERIFY(closeWindow(d, dialog));
    QVERIFY2(d.waitFor([] { return !CWidgetManager::instance()->shadeWidget(); }, 3000),
        "closing 新建项目 left the shade");
}

} // namespace

ORV_DESK_STEP(2530, "new project grows with its form", walkNewProjectGrowsWithItsForm);
