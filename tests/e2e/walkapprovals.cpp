// The workbench's "我审批的" with its batch dialogs and approver settings.
#include "walk.h"

#include <company/workspace/cteamworktablepage.h>
#include <finance/approvals/cplczwidget.h>
#include <finance/approvals/cplspjzwidget.h>
#include <finance/approvals/csetapprover.h>
#include <finance/approvals/csetapproverwidget.h>
#include <finance/approvals/cspjzpage.h>
#include <finance/approvals/ctbgswidget.h>
#include <finance/approvals/cteamwfqdpage.h>
#include <finance/approvals/cteamwspdpage.h>
#include <finance/approvals/cwfqdpage.h>
#include <finance/bookkeeping/financeclock.h>
#include <support/screenshots.h>
#include <widgets/cwidgetmanager.h>

#include <QPushButton>
#include <QtTest>

namespace {

using namespace e2etest;

// "我审批的" of the seeded company (the seeded user approves six members'
// hours and thirty claims): both tabs with their batch dialogs, the
// approver settings with the picker, and from "我发起的" the filing of
// today's hours.
void walkApprovals(CTeamWorkTablePage *bench, QWidget *window)
{
    // Asks the widget manager at each call and keeps no pointer, so the same lambda yields the
    // batch dialog, the settings and then the picker opened from them. Each caller casts the
    // result, and a missing or different popup becomes null and fails the QVERIFY that follows.
    auto popup = [] { return CWidgetManager::instance()->currentPopup(); };
    auto closePopup = [&popup] {
        if (QWidget *open = popup())
            open->close();
        // A widget that deletes itself with deleteLater only posts the deletion. Sending those
        // events here finishes it before the next step looks for a popup, so a dialog pointer must
        // not be used after closePopup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    bench->selectWorkType(7, 0);
    auto *page = bench->findChild<CTeamWSPDPage *>();
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    // walk.h redefines this macro with a lower bound: the 10000 here becomes qMax(10000,
    // kWalkWaitMs), which is 30000 unless the build sets ORV_WALK_WAIT_MS.
    QTRY_VERIFY_WITH_TIMEOUT(!page->workHoursPage()->groups().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_60_approvals_hours")));
    page->workHoursPage()->batchButton()->click();
    auto *hoursBatch = qobject_cast<CPLCZWidget *>(popup());
    QVERIFY(hoursBatch);
    // Yesterday holds waiting hours (unless the week starts today).
    const int weekday = financeclock::today().dayOfWeek();
    // dayOfWeek counts Monday as 1 and the buttons count from 0, so yesterday is weekday - 2: on
    // Wednesday 3 - 2 = 1, Tuesday's button. Monday would give -1, which qMax turns into 0,
    // today's own button.
    hoursBatch->dayButtons().at(qMax(0, weekday - 2))->click();
    // On Monday the day chosen is today, which need not hold waiting hours, so the dialog is shot
    // as it stands.
    if (weekday > 1)
        QTRY_VERIFY_WITH_TIMEOUT(!hoursBatch->blocks().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(hoursBatch, QStringLiteral("e2e_60_approvals_hours_batch")));
    closePopup();
    QTRY_VERIFY(page->workHoursPage()->followsManager());

    page->tabButton(CTeamWSPDPage::kClaimsTab)->click();
    QTRY_VERIFY_WITH_TIMEOUT(page->claimsPage()->claims()->count() > 0, 10000);
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_60_approvals_claims")));
    page->claimsPage()->batchButton()->click();
    auto *claimsBatch = qobject_cast<CPLSPJZWidget *>(popup());
    QVERIFY(claimsBatch);
    QTRY_VERIFY_WITH_TIMEOUT(!claimsBatch->rows().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(claimsBatch, QStringLiteral("e2e_60_approvals_claims_batch")));
    closePopup();

    QVERIFY(page->approverButton()->isVisible());
    page->approverButton()->click();
    auto *settings = qobject_cast<CSetApprover *>(popup());
    QVERIFY(settings);
    QTRY_VERIFY_WITH_TIMEOUT(!settings->chipTexts(CSetApprover::kWorkHoursPage).isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(settings, QStringLiteral("e2e_60_approver_settings")));
    settings->changeButton(CSetApprover::kWorkHoursPage)->click();
    // The picker opens over the settings and takes their place as current popup, while the
    // settings stay open beneath it.
    auto *picker = qobject_cast<CSetApproverWidget *>(popup());
    QVERIFY(picker);
    QVERIFY(!picker->rows().isEmpty());
    QVERIFY(orvtest::saveWindowShot(picker, QStringLiteral("e2e_60_approver_picker")));
    // The first call closes the picker, the second the settings, which are the current popup again
    // by then.
    closePopup();
    closePopup();

    bench->selectWorkType(6, 0);
    auto *initiated = bench->findChild<CTeamWFQDPage *>();
    QVERIFY(initiated);
    QTRY_VERIFY(initiated->isVisible());
    // The button is found by its object name, so a rename in the form shows only when this step
    // runs, not when it compiles.
    initiated->findChild<QPushButton *>(QStringLiteral("btn_Bgs"))->click();
    auto *filing = qobject_cast<CTBGSWidget *>(popup());
    QVERIFY(filing);
    QTRY_VERIFY_WITH_TIMEOUT(!filing->rows().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(filing, QStringLiteral("e2e_60_filing_hours")));
    closePopup();
}

} // namespace

ORV_WORKBENCH_STEP(80, "approvals", [](e2etest::WorkbenchVisit &visit) {
    // The step runs for each company visited, but the waits above need the seeded hours and
    // claims; for another company it passes without doing anything.
    if (visit.teamId == kSeededCompany)
        walkApprovals(visit.bench, visit.window);
});
