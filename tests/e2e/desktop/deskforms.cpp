// Forms drawn inside the main window's shade at the desktop: opened by a
// click, they take what a person types next without a click into a field.
// 新建客户资料, from the customer profiles of the workbench the step before
// left open, chooses no field itself; its first field, 企业名称, gets the
// keys. Escape then closes it with its shade and leaves the workbench as it
// was for the next step.
#include "deskwalk.h"

#include <app/mainwindow/cmainwindow.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamworkitem.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <crm/profiles/cteamckhzlwidget.h>
#include <crm/profiles/cteamkhzlpage.h>
#include <widgets/cwidgetmanager.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

using namespace e2etest;

void walkTypingAtOnceInANewCustomerProfile(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    auto *page = qobject_cast<CTeamPageWidget *>(main->shownPage());
    QVERIFY2(page, "the company page is not shown");
    CTeamWorkTablePage *bench = page->workPage()->workTablePage();
    CTeamWorkItem *profiles = bench->workTypeList()->workItem(9);
    QVERIFY(profiles);
    QVERIFY2(d.click(profiles), d.why());
    CTeamKHZLPage *list = nullptr;
    QVERIFY(d.waitFor([&] { return (list = bench->findChild<CTeamKHZLPage *>()) && list->isVisible(); }));
    QVERIFY2(d.click(list->newButton()), d.why());
    QPointer<CTeamCKHZLWidget> form;
    QVERIFY2(d.waitFor([&] {
        form = qobject_cast<CTeamCKHZLWidget *>(CWidgetManager::instance()->currentPopup());
        return form && form->isVisible();
    }),
        "新建客户资料 did not open");
    DESK_VERIFY(desk::isInsideScreen(d, form));
    QLineEdit *name = form->edit("lineEdit");
    QVERIFY(name);
    // No click into the form: the keys go to whatever has the keyboard.
    d.typeText(QStringLiteral("Xinghe 01"));
    d.pasteText(QStringLiteral("精密😀"));
    QVERIFY2(d.waitFor([name] { return name->text() == QStringLiteral("Xinghe 01精密😀"); }),
        qPrintable(
            QStringLiteral("企业名称 holds \"%1\"; the keyboard is at %2")
                .arg(name->text(),
                    QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                : "nothing")));
    QVERIFY(desk::shoot(d, QStringLiteral("crm_new_profile_typed_at_once")));
    d.pressKey(Qt::Key_Escape);
    QVERIFY2(d.waitFor([&] { return !form || !form->isVisible(); }), "Escape left 新建客户资料 open");
    QVERIFY2(d.waitFor([] { return !CWidgetManager::instance()->shadeWidget(); }, 3000),
        "Escape left the shade over the main window");
}

} // namespace

ORV_DESK_STEP(2650, "typing at once in a new customer profile", walkTypingAtOnceInANewCustomerProfile);
