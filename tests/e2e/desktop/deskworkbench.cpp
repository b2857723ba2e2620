// The workbench's dialogs at the desktop: 我发起的 → 报项目工时 opens the
// modal 填报工时, whose calendar (a window of its own) stands above it and
// takes the click; an incoming call over the dialog stays in front when the
// person clicks the dialog beside it, so that it can still be answered, and
// above the main window when the person clicks the main window.
#include "deskwalk.h"

#include <app/mainwindow/cmainwindow.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamworkitem.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <finance/approvals/ctbgswidget.h>
#include <finance/approvals/cteamwfqdpage.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_manager.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/control.h>
#include <widgets/calendar/ccalendar.h>
#include <widgets/calendar/ccalitem.h>
#include <widgets/calendar/cdateselectwidget.h>

#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

using namespace e2etest;

CCalendar *shownCalendar()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *calendar = qobject_cast<CCalendar *>(window); calendar && calendar->isVisible())
            return calendar;
    }
    return nullptr;
}

void walkFilingDialog(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    auto *page = qobject_cast<CTeamPageWidget *>(walk.main->shownPage());
    QVERIFY2(page, "the company page is not shown");
    CTeamWorkTablePage *bench = page->workPage()->workTablePage();
    CTeamWorkItem *mine = bench->workTypeList()->workItem(6);
    QVERIFY(mine);
    QVERIFY2(d.click(mine), d.why());
    CTeamWFQDPage *approvals = nullptr;
    QVERIFY(d.waitFor(
        [&] { return (approvals = bench->findChild<CTeamWFQDPage *>()) && approvals->isVisible(); }));
    QVERIFY2(d.click(approvals->findChild<QPushButton *>(QStringLiteral("btn_Bgs"))), d.why());
    auto *dialog = waitForShown<CTBGSWidget>(d);
    QVERIFY2(dialog, "填报工时 did not open");
    QPointer<QWidget> filing(dialog->window());
    DESK_VERIFY(desk::isShown(d, filing));
    DESK_VERIFY(desk::isAbove(d, filing, walk.main));

    // Its calendar: above the dialog, and a click on a day is the calendar's.
    auto *dates = dialog->findChild<CDateSelectWidget *>();
    QVERIFY(dates);
    QVERIFY2(d.click(dates->findChild<QPushButton *>(QStringLiteral("btnDate"))), d.why());
    CCalendar *calendar = nullptr;
    QVERIFY2(d.waitFor([&] { return (calendar = shownCalendar()) != nullptr; }), "the calendar did not open");
    DESK_VERIFY(desk::isShown(d, calendar));
    DESK_VERIFY(desk::isAbove(d, calendar, filing));
    DESK_VERIFY(desk::isInsideScreen(d, calendar));
    QVERIFY(desk::shoot(d, QStringLiteral("workbench_filing_calendar")));
    const QDate before = dialog->filingDate();
    // The day before the one on screen. Hours are filed up to today, and the
    // calendar offers only its own month's days, so on the 1st a person first
    // goes back a month.
    const QDate picked = before.addDays(-1);
    if (picked.month() != before.month()) {
        QPushButton *back = nullptr; // the days page's, not the month picker's
        for (QPushButton *button : calendar->findChildren<QPushButton *>(QStringLiteral("lastMouth"))) {
            if (button->isVisible())
                back = button;
        }
        QVERIFY2(back && d.click(back), d.why());
        QVERIFY(d.waitFor([&] {
            for (CCalItem *day : calendar->findChildren<CCalItem *>()) {
                if (day->isVisible() && day->isEnabled() && day->date() == picked)
                    return true;
            }
            return false;
        }));
    }
    CCalItem *cell = nullptr;
    for (CCalItem *day : calendar->findChildren<CCalItem *>()) {
        if (day->isVisible() && day->date() == picked)
            cell = day;
    }
    QVERIFY2(cell, "the calendar does not show the day before");
    QVERIFY2(d.click(cell), d.why());
    QVERIFY2(
        d.waitFor([&] { return dialog->filingDate() == picked; }), "the click on a day did not choose it");

    // A call while the dialog shows, then a click on the dialog beside it.
    d.activate(filing);
    QVERIFY(d.waitFor([&] { return filing->isActiveWindow(); }));
    QVERIFY(dvz::Test::Inject("vchat_event",
        QJsonObject {{"type", 2}, {"channel_id", 9401}, {"code", 200},
            {"json", QJsonObject {{"uid", "1000003"}, {"type", 2}}}}));
    QWidget *call = d.waitForWindow(
        [](QWidget *w) { return dynamic_cast<dvz_comp::VideoForm *>(ui::Window::FromWidget(w)); });
    QVERIFY2(call, "the call did not show");
    DESK_VERIFY(desk::isAbove(d, call, filing));
    QVERIFY2(d.click(dates->findChild<QPushButton *>(QStringLiteral("btnToday"))), d.why());
    QVERIFY(d.waitFor([&] { return dialog->filingDate() == before; }));
    // The window manager lifts the clicked dialog; the ringing call comes
    // back above it.
    QVERIFY2(d.waitFor([&] { return desk::isAbove(d, call, filing).ok; }, 3000),
        desk::isAbove(d, call, filing).why.constData());
    QVERIFY(desk::shoot(d, QStringLiteral("workbench_call_over_filing")));
    dvz_comp::VideoForm *form = dvz_comp::VideoManager::GetInstance()->GetVideoForm();
    QVERIFY(form);
    QVERIFY2(d.click(form->FindControl(u"refuse")), d.why());
    QVERIFY(d.waitFor([] { return !dvz_comp::VideoManager::GetInstance()->GetVideoForm(); }, 15000));
    QVERIFY(closeWindow(d, filing));

    // A call while the main window is active, then a click on the main
    // window: it activates nothing, yet the window manager lifts the main
    // window; the ringing call comes back above it and leaves the keyboard
    // where the click put it.
    // Maximised, as a person keeps it.
    const bool wasMaximised = walk.main->isMaximized();
    walk.main->showMaximized();
    QVERIFY(d.waitFor([&] { return walk.main->isMaximized(); }));
    d.activate(walk.main);
    QVERIFY(d.waitFor([&] { return walk.main->isActiveWindow(); }));
    QVERIFY(dvz::Test::Inject("vchat_event",
        QJsonObject {{"type", 2}, {"channel_id", 9402}, {"code", 200},
            {"json", QJsonObject {{"uid", "1000003"}, {"type", 2}}}}));
    call = d.waitForWindow(
        [](QWidget *w) { return dynamic_cast<dvz_comp::VideoForm *>(ui::Window::FromWidget(w)); });
    QVERIFY2(call, "the second call did not show");
    DESK_VERIFY(desk::isAbove(d, call, walk.main));
    for (int press = 0; press < 2; ++press) {
        // The main window's own face beside its pages, clear of the call.
        const QRect callArea(call->mapToGlobal(QPoint()), call->size());
        QPoint spot = walk.main->mapToGlobal(QPoint(walk.main->width() - 8, walk.main->height() - 8));
        if (callArea.contains(spot))
            spot = walk.main->mapToGlobal(QPoint(walk.main->width() - 8, 8));
        QVERIFY2(!callArea.contains(spot), "the call covers the main window's corners");
        d.clickAt(spot);
        QVERIFY2(d.waitFor([&] { return walk.main->isActiveWindow(); }),
            "the click did not leave the main window active");
        QVERIFY2(d.waitFor([&] { return desk::isAbove(d, call, walk.main).ok; }, 3000),
            desk::isAbove(d, call, walk.main).why.constData());
        QVERIFY2(walk.main->isActiveWindow(), "the ringing call took the keyboard");
    }
    QVERIFY(desk::shoot(d, QStringLiteral("workbench_call_over_main")));
    form = dvz_comp::VideoManager::GetInstance()->GetVideoForm();
    QVERIFY(form);
    QVERIFY2(d.click(form->FindControl(u"refuse")), d.why());
    QVERIFY(d.waitFor([] { return !dvz_comp::VideoManager::GetInstance()->GetVideoForm(); }, 15000));
    if (!wasMaximised) {
        walk.main->showNormal();
        QVERIFY(d.waitFor([&] { return !walk.main->isMaximized(); }));
    }
}

} // namespace

ORV_DESK_STEP(2750, "work-hour filing: its calendar and calls over it", walkFilingDialog);
