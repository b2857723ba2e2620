// The apps page: project templates, mail notices, the file templates page.
#include "walk.h"

#include <app/createdialogs/ccreateprojectwidget.h>
#include <app/createdialogs/cxmmbswidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <apps/mail/ctjyxwidget.h>
#include <apps/mail/cyjtzpage.h>
#include <apps/page/cyingyongitem.h>
#include <apps/page/cyingyongpagewidget.h>
#include <apps/page/cyingyongtreewidget.h>
#include <apps/templates/cxjmbtypewidget.h>
#include <apps/templates/cxmmbinfowidget.h>
#include <apps/templates/cxmmbitem.h>
#include <apps/templates/cxmmbitemswidget.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <apps/templates/cydxmmbwidget.h>
#include <data/documents/cofficehelper.h>
#include <documents/templates/ctemplatedocexplorerwidget.h>
#include <documents/templates/ctemplatedocpage.h>
#include <documents/templates/ctemplatedoctreeview.h>
#include <support/screenshots.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStandardItem>
#include <QtTest>

namespace {

using namespace e2etest;

// The apps page from the navigation bar: every entry, the seeded personal
// categories with their template cards (the pictures arrive), the system
// categories and the category dialog.
void walkAppsPage(CMainWindow *main)
{
    // The wait for the navigation id comes before shownPage is read; read too early, it could
    // still give the page left behind, and the cast would yield null.
    QTest::mousePress(main->navigateBar()->item(NavigateParam::kApps), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kApps);
    auto *apps = qobject_cast<CYingyongPageWidget *>(main->shownPage());
    QVERIFY(apps);
    QWidget *window = main->window();
    // Entries 1 and 2 share one template page, so the pointers to it, its category list and its
    // grid taken here also serve the system categories and the later return to entry 1.
    QTest::mouseClick(apps->tree()->entry(1), Qt::LeftButton);
    auto *templates = qobject_cast<CXmmbPage *>(apps->stack()->currentWidget());
    QVERIFY(templates);
    CXmmbTypeListWidget *categories = templates->categoryList();
    QTRY_VERIFY_WITH_TIMEOUT(categories->count() >= 4, 30000);
    QVERIFY(categories->rowItem(7100004));
    // The category is found by its record id, so the step does not depend on the order in which
    // the list shows its rows. Making the row current is what fills the grid with that category's
    // cards.
    for (int row = 0; row < categories->count(); ++row) {
        if (categories->item(row)->data(CListWidget::RecordIdRole).toLongLong() == 7100004)
            categories->setCurrentRow(row);
    }
    CXmmbItemsWidget *grid = templates->grid();
    QTRY_COMPARE_WITH_TIMEOUT(grid->cards().size(), 4, 30000);
    // The card is looked up anew at each poll and tested before use, because the grid may not hold
    // it yet. Its picture is waited for separately, so that the screenshot does not show an empty
    // card.
    QTRY_VERIFY_WITH_TIMEOUT(grid->card(7200006) && grid->card(7200006)->hasPicture(), 30000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_13_apps_my_templates")));

    // The popup is read straight after the click with no wait between, so the button has to open
    // its dialog within the click itself. The other dialogs of this walk are fetched in the same
    // way.
    templates->addButton()->click();
    auto *category = qobject_cast<CXjmbTypeWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(category);
    QVERIFY(orvtest::saveWindowShot(category, QStringLiteral("e2e_13_apps_category_dialog")));
    category->close();

    QTest::mouseClick(apps->tree()->entry(2), Qt::LeftButton);
    // The kind is compared without a wait: the switch from personal (0) to system (1) happens
    // within the click, while the categories themselves arrive later.
    QCOMPARE(templates->kind(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(categories->count() >= 3, 30000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_13_apps_system_templates")));
    // Since entries 1 and 2 share a page, the stack's index lags the entry's number by two: entry
    // 3 shows index 1 and entry 4 index 2. A page put between them in the stack would break this
    // sum.
    for (int row : {3, 4}) {
        QTest::mouseClick(apps->tree()->entry(row), Qt::LeftButton);
        QCOMPARE(apps->stack()->currentIndex(), row - 2);
        QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_13_apps_entry_%1").arg(row)));
    }

    // The mail notices with the seeded address, the binding dialog, a
    // template's editor and the move dialog from its card, and the template
    // chooser from the new-project dialog.
    auto *mail = qobject_cast<CYjtzPage *>(apps->stack()->currentWidget());
    // The loop above ended on entry 4, so the stack's current widget is the mail page. Changing
    // the loop's order or its last entry would make this cast null.
    QVERIFY(mail);
    QTRY_COMPARE_WITH_TIMEOUT(mail->emailLabel()->text(), QStringLiteral("user01@xinghe.example"), 30000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_13_apps_mail")));
    mail->bindButton()->click();
    auto *binding = qobject_cast<CTjyxWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(binding);
    // Compared at once, with no wait: the dialog has to open with the address already filled in.
    // That is why the page's own label is waited for before the binding button is pressed.
    QCOMPARE(binding->emailEdit()->text(), QStringLiteral("user01@xinghe.example"));
    QVERIFY(orvtest::saveWindowShot(binding, QStringLiteral("e2e_13_apps_mail_binding")));
    binding->close();

    QTest::mouseClick(apps->tree()->entry(1), Qt::LeftButton);
    // The list last held the system categories, so this waits for the personal one to be back
    // before the loop searches for its row.
    QTRY_VERIFY_WITH_TIMEOUT(categories->rowItem(7100004), 30000);
    // A list reports only a change of its current row. With no current item, the setCurrentRow
    // below is a change even if this row was already current, so the grid is sure to be told of
    // the category.
    categories->setCurrentItem(nullptr);
    for (int row = 0; row < categories->count(); ++row) {
        if (categories->item(row)->data(CListWidget::RecordIdRole).toLongLong() == 7100004)
            categories->setCurrentRow(row);
    }
    QTRY_VERIFY_WITH_TIMEOUT(grid->card(7200006), 30000);
    // The press goes to a named child of the card, not to the card's centre, since the card also
    // carries other controls such as the move button used further down.
    QTest::mousePress(
        grid->card(7200006)->findChild<QWidget *>(QStringLiteral("widget_zxm_bak")), Qt::LeftButton);
    auto *editor = qobject_cast<CXmmbInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(editor);
    QVERIFY(editor->isEditable());
    // The editor opens first and its groups follow, so the count is waited for; row 0 can be
    // chosen only once they are there.
    QTRY_COMPARE_WITH_TIMEOUT(editor->groupList()->count(), 2, 30000);
    editor->groupList()->setCurrentRow(0);
    QVERIFY(orvtest::saveWindowShot(editor, QStringLiteral("e2e_13_apps_template_editor")));
    editor->close();
    grid->card(7200006)->moveButton()->click();
    auto *move = qobject_cast<CYdxmmbWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(move);
    QTRY_VERIFY_WITH_TIMEOUT(move->categoryBox()->count() >= 3, 30000);
    QVERIFY(orvtest::saveWindowShot(move, QStringLiteral("e2e_13_apps_move_dialog")));
    move->close();

    // The new-project dialog is opened by its class name, without going through a button. The
    // chooser then opens on top of it, so the chooser is closed first and the project dialog last.
    auto *project = qobject_cast<CCreateProjectWidget *>(
        ShowWidgetByName<CCreateProjectWidget>(QStringLiteral("CCreateProjectWidget")));
    QVERIFY(project);
    QTest::mousePress(project->formPart(QStringLiteral("label_xmmbmc")), Qt::LeftButton);
    auto *chooser = qobject_cast<CXmmbsWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(chooser);
    QTRY_VERIFY_WITH_TIMEOUT(chooser->groups().size() >= 2, 30000);
    QVERIFY(orvtest::saveWindowShot(chooser, QStringLiteral("e2e_13_apps_template_chooser")));
    chooser->close();
    project->close();
}

// The apps page's "文件模板": the library's folder tree, a nested folder
// chosen in it with its templates listed, and the path back to the top.
void walkTemplatesPage(CMainWindow *main)
{
    // The step goes through the navigation bar again, so it works whatever page the step before it
    // left on show. If the apps page is already current, the wait ends at once.
    QTest::mousePress(main->navigateBar()->item(NavigateParam::kApps), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kApps);
    auto *apps = qobject_cast<CYingyongPageWidget *>(main->shownPage());
    QVERIFY(apps);
    QTest::mouseClick(apps->tree()->entry(3), Qt::LeftButton);
    auto *page = qobject_cast<CTemplateDocPage *>(apps->stack()->currentWidget());
    QVERIFY(page);
    // The rows are searched just once below, so the tree must be complete first; a folder arriving
    // later would be missed.
    QTRY_VERIFY_WITH_TIMEOUT(page->tree()->isBuilt(), 10000);
    QCOMPARE(page->stack()->currentIndex(), int(CTemplateDocPage::kIntroductionPage));
    QVERIFY(orvtest::saveWindowShot(main->window(), QStringLiteral("e2e_31_templates_intro")));
    QStandardItem *office = nullptr;
    // Only top-level folders are compared, by title. Without a match office stays null, which the
    // check after the loop catches before child(0) is used; the same check makes sure that the
    // folder has a child at all.
    for (int row = 0; row < page->tree()->treeModel()->rowCount(); ++row) {
        if (page->tree()->treeModel()->item(row)->text() == QStringLiteral("行政模板"))
            office = page->tree()->treeModel()->item(row);
    }
    QVERIFY(office && office->rowCount() > 0);
    // Setting the current index stands for a click on the nested folder. The stack turns from the
    // introduction to the list at once, so that is compared directly, while the documents are
    // waited for.
    page->tree()->setCurrentIndex(office->child(0)->index());
    QCOMPARE(page->stack()->currentIndex(), int(CTemplateDocPage::kListPage));
    QTRY_VERIFY_WITH_TIMEOUT(page->list()->documentCount() >= 3, 10000);
    QVERIFY(orvtest::saveWindowShot(main->window(), QStringLiteral("e2e_31_templates_page")));
}

} // namespace

// Key 2700 runs this step before the templates page at 3000. Both begin from the navigation bar,
// so neither needs the other's result.
ORV_WALK_STEP(2700, "apps page", [](e2etest::OffscreenWalk &walk) { walkAppsPage(walk.main); });
ORV_WALK_STEP(3000, "templates page", [](e2etest::OffscreenWalk &walk) { walkTemplatesPage(walk.main); });
