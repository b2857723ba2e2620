// A project's bookkeeping tab and its dialogs.
#include "walk.h"

#include <app/mainwindow/cmainwindow.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/cfytypeitem.h>
#include <finance/bookkeeping/cfytypewidget.h>
#include <finance/bookkeeping/cglflwidget.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/bookkeeping/cxjzmwidget.h>
#include <finance/bookkeeping/cxzflwidget.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/bookkeeping/czmtablewidget.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/claims/cbxjlpage.h>
#include <finance/claims/cbxjlwidget.h>
#include <finance/claims/cbxmxwidget.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/claimdaylist.h>
#include <finance/claims/csqbxwidget.h>
#include <projects/currentproject.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <support/screenshots.h>
#include <widgets/containers/ctabwidget.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QtTest>

namespace {

using namespace e2etest;

// The bookkeeping tab of the seeded project with 68 entries (eight in claims): its totals
// and rows, then the category dialog from the category filter.
void walkBookkeepingTab(CMainWindow *main)
{
    QWidget *window = main->window();
    // There is no navigation here: the project home must already be the shown page when this step
    // starts, or the cast gives null and the step fails at once.
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    // The tree's signal is emitted directly with the project's id, so the project's row need not
    // be expanded or scrolled into view.
    emit home->projectList()->tree()->signal_projectClicked(4000041);
    QTRY_COMPARE(currentProjectId(), qint64(4000041));
    CProjectPageWidget *page = home->projectPage();
    // The current id can change before the page has loaded the project, so the title is waited for
    // too; otherwise the tab could be opened while the page still holds the previous project.
    QTRY_VERIFY(page->project().summaryBean.title == QStringLiteral("智慧展厅建设"));
    page->tabButton(CProjectPageWidget::JzTab)->click();
    auto *tab = qobject_cast<CProjectJzPage *>(page->tabPage(CProjectPageWidget::JzTab));
    QVERIFY(tab);
    // The count is exact, so a step with a smaller key that adds or removes an entry in this
    // project would make this one fail.
    QTRY_COMPARE_WITH_TIMEOUT(tab->table()->listWidget()->count(), 68, 10000);
    // The total is waited for apart from the rows, so the screenshot does not catch its zero text.
    QTRY_VERIFY(tab->totalLabel(1)->text() != QStringLiteral("¥ 0.00"));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_project_bookkeeping")));

    // "申请报销": the company has approvers; every unclaimed expense ticked.
    QTRY_VERIFY(tab->approversExist());
    tab->button(QStringLiteral("sqbxButton"))->click();
    auto *application = qobject_cast<CSqbxWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(application);
    QTRY_VERIFY_WITH_TIMEOUT(!application->rowIds().isEmpty(), 10000);
    // Approvers are awaited separately from the expense rows, so that both are in the screenshot.
    QTRY_COMPARE(application->approverNames().size(), 2);
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(application, QStringLiteral("e2e_08_bookkeeping_claim_application")));
    application->close();

    // The slot is called directly in place of choosing the entry in the category filter; the
    // dialog must be the current popup as soon as it returns.
    tab->onGlflClicked();
    auto *categories = qobject_cast<CGlflWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(categories);
    QTRY_VERIFY(categories->list(1)->count() > 0);
    QVERIFY(orvtest::saveWindowShot(categories, QStringLiteral("e2e_08_bookkeeping_categories")));
    categories->close();

    // "新建账目": three drafts, then the expense page's "更多分类".
    tab->button(QStringLiteral("xjzmButton"))->click();
    auto *newEntry = qobject_cast<CXjzmWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(newEntry);
    // The drafts come after the dialog opens, and page(0) is used only once all three are there.
    QTRY_VERIFY_WITH_TIMEOUT(newEntry->draftCount() == 3, 10000);
    QTRY_VERIFY(!newEntry->page(0)->categoryPicker()->shownIds().isEmpty());
    QVERIFY(orvtest::saveWindowShot(newEntry, QStringLiteral("e2e_08_bookkeeping_new_entry")));
    CFyTypeWidget *picker = newEntry->page(0)->categoryPicker();
    QTest::mouseClick(picker->moreButton()->typeButton(), Qt::LeftButton);
    QTRY_VERIFY(picker->popup()->isVisible());
    QTRY_VERIFY(picker->popup()->listWidget()->count() > 0);
    QVERIFY(orvtest::saveWindowShot(picker->popup(), QStringLiteral("e2e_08_bookkeeping_more_categories")));
    // This popup is reached through the picker and not the widget manager; it is hidden before the
    // dialog that holds the picker closes.
    picker->popup()->hide();
    newEntry->close();

    // A press on the newest row: its details.
    CListWidget *rows = tab->table()->listWidget();
    // The id is read before the press, so the details can be checked against the row that was
    // pressed.
    const qint64 first = rows->item(0)->data(CListWidget::RecordIdRole).toLongLong();
    // visualItemRect gives viewport coordinates, hence the click goes to the viewport and not to
    // the list itself.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
    auto *details = qobject_cast<CZmxqWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(details);
    // The record is compared only after loading ends, as the editor need not hold it before then.
    QTRY_VERIFY_WITH_TIMEOUT(!details->loadingShown(), 10000);
    QCOMPARE(details->editor()->accountRecord().id, first);
    QVERIFY(orvtest::saveWindowShot(details, QStringLiteral("e2e_08_bookkeeping_details")));
    details->close();

    // "报销记录": the project's claims by day, the rejected one's details, one of its entries.
    tab->button(QStringLiteral("bxjlButton"))->click();
    auto *records = qobject_cast<CBxjlWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(records);
    QTRY_VERIFY_WITH_TIMEOUT(records->recordsPage()->claims()->row(9570003), 10000);
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(records, QStringLiteral("e2e_08_bookkeeping_claim_records")));
    // The row's own signal is emitted in place of a click, with the same id as the row. The
    // details open inside the records dialog, so no new popup is fetched.
    emit records->recordsPage()->claims()->row(9570003)->signal_ckmxclicked(9570003);
    QTRY_VERIFY_WITH_TIMEOUT(records->detailsPage()->rowIds().size() == 2, 10000);
    // This claim was rejected, and so it can be handed in again.
    QVERIFY(records->detailsPage()->resubmitOffered());
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(records, QStringLiteral("e2e_08_bookkeeping_claim_details")));
    // Whichever entry comes first will do: the same id opens the entry and is then expected on the
    // entry page.
    const qint64 claimed = records->detailsPage()->rowIds().first();
    emit records->detailsPage()->row(claimed)->signal_zmxqclicked(claimed);
    QTRY_COMPARE_WITH_TIMEOUT(records->entryPage()->accountRecord().id, claimed, 10000);
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(records, QStringLiteral("e2e_08_bookkeeping_claim_entry")));
    // Records, details and entry are pages of this one dialog, so a single close ends all three.
    records->close();
}

} // namespace

// Key 600 puts this step well before the apps steps at 2700 and 3000, which leave the project home
// for another page.
ORV_WALK_STEP(600, "bookkeeping tab", [](e2etest::OffscreenWalk &walk) { walkBookkeepingTab(walk.main); });
