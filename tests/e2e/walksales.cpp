// The workbench's sales pages and customer profiles.
#include "walk.h"

#include <app/guide/cbubguidwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <core/formathelpers.h>
#include <crm/profiles/chypanel.h>
#include <crm/profiles/ckhzlbgjlwidget.h>
#include <crm/profiles/ckhzltablewidget.h>
#include <crm/profiles/ckjfwwidget.h>
#include <crm/profiles/cteamckhzlwidget.h>
#include <crm/profiles/cteamkhinfoitem.h>
#include <crm/profiles/cteamkhzlpage.h>
#include <crm/sales/bgjlwidget.h>
#include <crm/sales/ccjxxwidget.h>
#include <crm/sales/ckhsjcfwidget.h>
#include <crm/sales/cqdzylistwidget.h>
#include <crm/sales/csalesmembertree.h>
#include <crm/sales/cteamgpglpage.h>
#include <crm/sales/cteamkhglpage.h>
#include <crm/sales/cteamkhtjpage.h>
#include <crm/sales/khcjwidget.h>
#include <crm/sales/khdrwidget.h>
#include <crm/sales/khfpwidget.h>
#include <crm/sales/lists/csalespages.h>
#include <crm/sales/lists/csalesrowwidget.h>
#include <crm/sales/lists/cxsgltables.h>
#include <crm/sales/lists/tcgpwidget.h>
#include <crm/sales/statistics/cstatisticspages.h>
#include <crm/sales/statistics/cstatisticsrows.h>
#include <crm/sales/statistics/cstatisticstables.h>
#include <crm/sales/xjkhwidget.h>
#include <crm/sales/xsszwidget.h>
#include <data/documents/documenthelpers.h>
#include <support/screenshots.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/inputs/ccombobox.h>
#include <widgets/lists/clistwidget.h>

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

using namespace e2etest;

// The sales pages of the first company: customer management with the
// import (of the service's own template), assignment, deal and a closed
// customer's form; the public pool with its badge; the statistics with a
// row's customers and their export.
void walkSalesPages(CTeamWorkTablePage *bench, QWidget *window)
{
    auto closePopup = [] {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        // A popup that deletes itself with deleteLater would otherwise stay alive until control
        // returns to the event loop. Flushing the deferred deletes here means later lookups don't
        // meet the old popup, and also that pointers to it must not be used after closePopup().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The result is handed back so that the caller's QVERIFY ends the whole walk when a shot can't
    // be saved.
    auto shot = [window](const char *name) {
        return orvtest::saveWindowShot(window, QStringLiteral("e2e_09_sales_") + QString::fromLatin1(name));
    };
    // The popup is looked up at each call, so the shot shows whichever one is current at that
    // moment.
    auto popupShot = [](const char *name) {
        return orvtest::saveWindowShot(CWidgetManager::instance()->currentPopup(),
            QStringLiteral("e2e_09_sales_") + QString::fromLatin1(name));
    };
    // Saved files go to the walk's own folder.
    QString savePath;
    // Starts from the hooks already installed, so only the save dialog is replaced and the other
    // hooks stay as they were.
    DocumentHelperHooks hooks = DocumentHelperHooks::installed();
    hooks.saveFileDialog = [&savePath](const QString &, const QString &proposed, const QString &) {
        // Only the file name of the proposal is kept: a proposal of "some/dir/a.xlsx" becomes
        // "a.xlsx" in the current directory. The path is both the dialog's answer and, through
        // savePath, what the walk checks afterwards.
        savePath = QDir(QDir::currentPath()).filePath(QFileInfo(proposed).fileName());
        return savePath;
    };
    DocumentHelperHooks::install(hooks);

    // Checks the newest customer of a list.
    auto checkFirst = [](CSalesCustomerPage *page) {
        CXsglTableWidget *table = page->table();
        // While the order is still empty, value(0) yields a default id instead of reading out of
        // range, so the condition can be polled until the first row has its widget.
        QTRY_VERIFY(table->isSettled() && table->rowWidget(table->rowOrder().value(0)));
        CSalesRowWidget *row = table->rowWidget(table->rowOrder().value(0));
        row->checkBox()->setChecked(true);
        // setChecked() emits toggled but not clicked, so clicked is emitted by hand to reach
        // handlers connected to a user's click.
        emit row->checkBox()->clicked(true);
    };

    bench->selectWorkType(14, 0);
    auto *customers = bench->findChild<CTeamKHGLPage *>();
    QVERIFY(customers);
    // The guide of an earlier visit ended when the walk left the page.
    CBubGuidWidget *guide = customers->guide();
    if (guide && !guide->hasEnded()) {
        QVERIFY(shot("khgl_guide"));
        guide->next();
    }
    // The static_cast isn't checked at run time: the tab index and the page class must be changed
    // together.
    auto *pool = static_cast<CTeamKhglKplbPage *>(customers->tabPage(0));
    QTRY_VERIFY(pool->table()->rowCount() > 0);
    // The baseline for the import check below. The template must add exactly one customer, so a
    // pool of 57 has to reach 58, whatever the seed holds.
    const int before = pool->table()->totalCount();
    QVERIFY(shot("khgl_pool"));

    pool->onBtnImportClicked();
    auto *import = qobject_cast<khdrWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(import);
    import->on_btn_download_clicked();
    // Read straight after the click, so the download must ask for its path synchronously. The copy
    // keeps the template's path when a later save overwrites savePath.
    const QString sheet = savePath;
    // The path is known before the content has arrived. A new QFileInfo is built on each poll, so
    // no cached size is compared.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(sheet).size() > 0, 20000);
    QVERIFY(import->chooseFile(sheet));
    QTRY_VERIFY(import->fileNameLabel()->width() > 40);
    QVERIFY(popupShot("import"));
    QSignalSpy imported(import, &khdrWidget::signal_uploadFinished);
    import->sendButton()->click();
    // wait() is satisfied only by a signal that arrives while it runs, so the upload has to finish
    // after the click has returned to the walk.
    QVERIFY(imported.wait(20000));
    // Polled, since the table may get its new total later than the upload's signal.
    QTRY_COMPARE(pool->table()->totalCount(), before + 1);

    // The seed's sample of customers the company already has: the import
    // check lists them; cancelling ends the attempt.
    pool->onBtnImportClicked();
    import = qobject_cast<khdrWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(import);
    // The seed directory is joined to the path at compile time, so the macro has to expand to a
    // string literal.
    QVERIFY(import->chooseFile(QStringLiteral(ORV_DEVSERVICE_SEED_DIR "/files/客户导入样例-重复客户.xlsx")));
    import->sendButton()->click();
    // The check replaces the import as current popup only after the service has answered, hence
    // the wait before the pointer is fetched.
    QTRY_VERIFY(qobject_cast<CKhsjcfWidget *>(CWidgetManager::instance()->currentPopup()));
    auto *check = qobject_cast<CKhsjcfWidget *>(CWidgetManager::instance()->currentPopup());
    QCOMPARE(check->customers().size(), 4);
    QCOMPARE(check->list()->count(), 4);
    QVERIFY(popupShot("import_check"));
    // The check is closed through its own handler. closePopup() then closes whatever popup is
    // still current and does no harm if there is none.
    check->onBtnCloseClicked();
    closePopup();

    customers->settingsButton()->click();
    auto *settings = qobject_cast<xsszWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(settings);
    QTRY_VERIFY(settings->departmentList()->count() > 0);
    QVERIFY(popupShot("settings"));
    closePopup();

    checkFirst(pool);
    pool->onBtnKhfpClicked();
    auto *assign = qobject_cast<khfpWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(assign);
    QTRY_COMPARE(assign->tree()->topLevelItemCount(), 3);
    assign->tree()->expandAll();
    // A member picked: ticked in the tree, listed on the right.
    assign->onAddItems(
        {assign->tree()->topLevelItem(0)->child(0)->data(0, CSalesMemberTree::IdRole).toLongLong()});
    // "TextLabel" is Qt Designer's default text, so any other text shows that the picked member's
    // name has been filled in.
    QTRY_VERIFY(assign->picked()->findChild<QLabel *>(QStringLiteral("labelName"))->text()
        != QStringLiteral("TextLabel"));
    QVERIFY(popupShot("assign"));
    closePopup();

    customers->onBtttonClicked(1);
    auto *open = static_cast<CTeamKhglWcjkhPage *>(customers->tabPage(1));
    QTRY_VERIFY(open->table()->rowCount() > 0);
    QVERIFY(shot("khgl_open"));
    open->onBtnXjClicked();
    QVERIFY(qobject_cast<xjkhWidget *>(CWidgetManager::instance()->currentPopup()));
    QVERIFY(popupShot("form_new"));
    closePopup();
    open->table()->onKhzyClicked(open->table()->rowOrder().value(0), 2);
    QVERIFY(qobject_cast<xjkhWidget *>(CWidgetManager::instance()->currentPopup()));
    QVERIFY(popupShot("form_edit"));
    closePopup();
    checkFirst(open);
    open->onBtnKhcjClicked();
    auto *deal = qobject_cast<khcjWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(deal);
    // The label starts out with this caption, so the shot waits until a person has replaced it.
    QTRY_VERIFY(deal->personLabel()->text() != QStringLiteral("成交人"));
    QVERIFY(popupShot("deal"));
    closePopup();

    customers->onBtttonClicked(2);
    auto *closed = static_cast<CTeamKhglYcjkhPage *>(customers->tabPage(2));
    QTRY_VERIFY(closed->table()->rowCount() > 0);
    QVERIFY(shot("khgl_closed"));
    closed->table()->onKhzyClicked(closed->table()->rowOrder().value(0), 1);
    auto *form = qobject_cast<xjkhWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(form);
    // The form opens before the customer's data is in it; an amount above zero shows that the deal
    // has been loaded.
    QTRY_VERIFY(form->dealTab()->amountBox()->value() > 0);
    QVERIFY(popupShot("closed_deal"));
    form->showTab(2);
    QTRY_VERIFY(!form->recordTab()->rows().isEmpty());
    QVERIFY(popupShot("closed_records"));
    closePopup();

    bench->selectWorkType(15, 0);
    auto *publicPool = bench->findChild<CTeamGPGLPage *>();
    QVERIFY(publicPool);
    auto *gplb = static_cast<CTeamGpglGplbPage *>(publicPool->tabPage(0));
    QTRY_VERIFY(gplb->table()->rowCount() > 0);
    QTRY_VERIFY(publicPool->badge()->isVisible());
    QVERIFY(shot("gpgl_pool"));
    checkFirst(gplb);
    gplb->onBtnTcgpClicked();
    auto *takeOut = qobject_cast<tcgpWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(takeOut);
    // One customer was ticked, so rowCount() must be 1, while the table holds one row widget more
    // than that, hence 2.
    QTRY_VERIFY(takeOut->table()->rowCount() == 1 && takeOut->table()->rowWidgetCount() == 2);
    QVERIFY(popupShot("takeout"));
    closePopup();
    publicPool->selectTab(1);
    QTRY_VERIFY(static_cast<CSalesCustomerPage *>(publicPool->tabPage(1))->table()->rowCount() > 0);
    QVERIFY(shot("gpgl_pending"));

    bench->selectWorkType(16, 0);
    auto *statistics = bench->findChild<CTeamKHTJPage *>();
    QVERIFY(statistics);
    // Indexed by tab number, so the order must match the pages of the statistics tabs.
    const char *tabs[] = {"khtj_channels", "khtj_work", "khtj_creators"};
    // Counting down leaves tab 0 shown at the end, which the click on a channel row below depends
    // on.
    for (int tab = 2; tab >= 0; --tab) {
        statistics->onBtttonClicked(tab);
        auto *page = static_cast<CSalesStatisticsPage *>(statistics->tabPage(tab));
        // "全部数据", then "月度统计" (this month).
        for (int kind : {0, 2}) {
            page->filter()->kindBox()->setCurrentRow(kind);
            if (kind == 2) {
                // June 2025, a month the seed's customers fill.
                page->filter()->yearBox()->setCurrentRow(serviceToday().year() - 2025);
                // Rows count from zero, so row 5 is the sixth month.
                page->filter()->monthBox()->setCurrentRow(5);
            }
            QTRY_VERIFY(page->table()->isSettled() && page->table()->isHeaderRow(0));
            // The temporary QByteArray lives until the full expression ends, so the pointer stays
            // valid during the shot. Tab 0 with kind 2 gives "khtj_channels_month".
            QVERIFY(shot(QByteArray(tabs[tab]).append(kind == 0 ? "_all" : "_month").constData()));
        }
        // Back to all data, so the page is left with records whatever the chosen month held.
        page->filter()->kindBox()->setCurrentRow(0);
        QTRY_VERIFY(page->table()->isSettled() && page->table()->recordCount() > 0);
    }
    auto *channels = static_cast<CSalesStatisticsPage *>(statistics->tabPage(0));
    CListWidget *channelRows = channels->table()->list();
    QTRY_VERIFY(channelRows->count() > 1);
    // Item views take mouse input on their viewport, and visualItemRect() uses its coordinates.
    // Row 0 is the header, so item 1 is the first row with data; the press alone must open the
    // popup.
    QTest::mousePress(channelRows->viewport(), Qt::LeftButton, {},
        channelRows->visualItemRect(channelRows->item(1)).center());
    auto *detail = qobject_cast<CQdzyListWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(detail);
    QTRY_VERIFY(detail->table()->isSettled() && detail->table()->rowCount() > 0);
    QVERIFY(popupShot("khtj_detail"));
    // savePath still holds the template's path from the import. Without clearing it, the check
    // after the export would pass even if no save had been asked for.
    savePath.clear();
    detail->onBtnExportExcelClicked();
    QVERIFY(!savePath.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(savePath).size() > 0, 20000);
    closePopup();
}

// The customer profiles of the seeded company (300 in six groups): the
// page, the profile dialog new and existing, a row's change log and
// visibility scope.
void walkCustomerProfiles(CTeamWorkTablePage *bench, QWidget *window)
{
    auto popup = [] { return CWidgetManager::instance()->currentPopup(); };
    auto closePopup = [&popup] {
        if (QWidget *open = popup())
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto shot = [](QWidget *widget, const char *name) {
        return orvtest::saveWindowShot(
            widget, QStringLiteral("e2e_10_customers_") + QString::fromLatin1(name));
    };
    bench->selectWorkType(9, 0);
    auto *page = bench->findChild<CTeamKHZLPage *>();
    QVERIFY(page);
    QTRY_COMPARE(page->table()->shownIds().size(), 300);
    // The six groups and one further item of the panel make seven.
    QTRY_COMPARE(page->groupPanel()->items().size(), 7);
    QVERIFY(page->exportButton()->isVisible());
    QVERIFY(shot(window, "page"));

    page->newButton()->click();
    QVERIFY(qobject_cast<CTeamCKHZLWidget *>(popup()));
    QVERIFY(shot(popup(), "new"));
    closePopup();

    const qint64 first = page->table()->shownIds().first();
    // The id is known before its row widget need exist, so the lookup is repeated until it returns
    // one. That row then serves all three dialogs below.
    QTRY_VERIFY(page->table()->rowOf(first));
    CTeamKHInfoItem *row = page->table()->rowOf(first);
    QTest::mouseClick(row->nameLabel(), Qt::LeftButton);
    auto *dialog = qobject_cast<CTeamCKHZLWidget *>(popup());
    QVERIFY(dialog);
    // The dialog opens empty and is filled later; text in this field shows that the profile has
    // arrived.
    QTRY_VERIFY(!dialog->edit("lineEdit")->text().isEmpty());
    QVERIFY(shot(dialog, "existing"));
    closePopup();

    row->recordButton()->click();
    auto *log = qobject_cast<CkhzlBgjlWidget *>(popup());
    QVERIFY(log);
    QTRY_VERIFY(!log->rows().isEmpty());
    QVERIFY(shot(log, "change_log"));
    closePopup();

    row->scopeButton()->click();
    auto *scope = qobject_cast<CKJFWWidget *>(popup());
    QVERIFY(scope);
    QTRY_VERIFY(!scope->rows().isEmpty());
    QVERIFY(shot(scope, "scope"));
    closePopup();
}

} // namespace

ORV_WORKBENCH_STEP(10, "sales pages", [](e2etest::WorkbenchVisit &visit) {
    // The sales walk changes data by importing a customer, so it is limited to the first row's
    // visit.
    if (visit.row == 0)
        walkSalesPages(visit.bench, visit.window);
});
ORV_WORKBENCH_STEP(50, "customer profiles", [](e2etest::WorkbenchVisit &visit) {
    // Chosen by company id and not by row, because the expected counts of 300 profiles and seven
    // panel items hold for the seeded company's data.
    if (visit.teamId == kSeededCompany)
        walkCustomerProfiles(visit.bench, visit.window);
});
