// The projects page at the desktop: a project opened from the tree, its
// first-use guide clicked through, and the next click (a tab) acting; its
// tasks tab (a task group's tasks, the new-task dialog left unsaved, the
// task state drop-down above the main window that fills the screen) and its
// chat tab coming back after a dialog, dimmed with the page under the
// project information's shade.
#include "deskwalk.h"

#include <app/createdialogs/ccreateprojectwidget.h>
#include <app/guide/cbubguidwidget.h>
#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <core/cwebservice.h>
#include <projects/board/cprojectrwpage.h>
#include <projects/board/cprojectrwtreepage.h>
#include <projects/board/crwjhitemwidget.h>
#include <projects/board/crwtablewidget.h>
#include <projects/currentproject.h>
#include <projects/home/cgsinfoitem.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <projects/members/cprjchatpage.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>
#include <widgets/containers/ctabwidget.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cshadewidget.h>
#include <widgets/filters/cfilterwidget.h>
#include <widgets/filters/cfliteritemwidget.h>
#include <widgets/filters/cfliterrwselectwidget.h>
#include <widgets/lists/clistwidget.h>

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

using namespace e2etest;

// 智能网关 V3.0 研发 from the tree (its company unfolded first), then its
// page's guide and documents tab.
void walkProjectPage(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    constexpr qint64 kProject = 4000001;
    QVERIFY2(d.click(main->navigateBar()->item(NavigateParam::kProjects)), d.why());
    CProjectHome *home = nullptr;
    QVERIFY(d.waitFor([&] {
        home = qobject_cast<CProjectHome *>(main->shownPage());
        return home && home->isVisible() && home->projectList()->tree()->topLevelItemCount() >= 3;
    }));
    CXmTreeWidget *tree = home->projectList()->tree();
    const auto projectRow = [&] {
        return findItem(tree, [](QTreeWidgetItem *item) { return CXmTreeWidget::rowId(item) == kProject; });
    };
    QTreeWidgetItem *project = nullptr;
    QVERIFY(d.waitFor([&] { return (project = projectRow()); }));
    // Its company unfolded by a press on the company's row.
    if (QTreeWidgetItem *company = project->parent(); company && !company->isExpanded()) {
        QVERIFY(scrollIntoView(d, tree, company));
        auto *row = qobject_cast<CGsInfoItem *>(tree->rowWidget(company));
        QVERIFY(row);
        QVERIFY2(d.click(row->findChild<QWidget *>(QStringLiteral("widget_zxm_bak"))), d.why());
        QVERIFY(d.waitFor([company] { return company->isExpanded(); }));
    }
    QVERIFY(scrollIntoView(d, tree, project));
    QVERIFY(d.waitFor([&] { return tree->rowWidget(project) && tree->rowWidget(project)->isVisible(); }));
    QVERIFY2(
        d.click(tree->rowWidget(project)->findChild<QWidget *>(QStringLiteral("widget_zxm_bak"))), d.why());
    CProjectPageWidget *page = home->projectPage();
    QVERIFY(d.waitFor(
        [&] { return currentProjectId() == kProject && page->currentPage() == 1 && !page->guidePending(); }));
    if (QPointer<CBubGuidWidget> guide = page->guide()) {
        QVERIFY(desk::shoot(d, QStringLiteral("project_guide")));
        QVERIFY(clickThroughGuide(d, main));
        DESK_VERIFY(guideGone(main));
        QVERIFY(d.waitFor([&] { return !guide; }));
    }
    QVERIFY(desk::shoot(d, QStringLiteral("project_page")));
    // The click after the guide is the documents tab's own.
    QVERIFY2(d.click(page->tabButton(CProjectPageWidget::DocTab)), d.why());
    QVERIFY(d.waitFor([page] { return page->currentTab() == CProjectPageWidget::DocTab; }));
    QVERIFY(desk::shoot(d, QStringLiteral("project_documents")));
}

// The titles of the tasks the task table shows.
QStringList shownTitles(CRwTableWidget *table)
{
    QStringList titles;
    for (int i = 0; i < table->list()->count(); ++i) {
        if (auto *row = qobject_cast<CRwItemWidget *>(table->list()->itemWidget(table->list()->item(i))))
            titles << row->task().title;
    }
    return titles;
}

// The tasks tab of the project the page shows, in its list view: a click
// on a task group shows that group's tasks; "新建任务" opens the task dialog
// over the main window, and the dialog closed unsaved leaves no untitled
// task in the group.
void walkProjectTasks(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY2(home, "the project page is not shown");
    CProjectPageWidget *page = home->projectPage();
    QVERIFY2(d.click(page->tabButton(CProjectPageWidget::TaskTab)), d.why());
    auto *tasks = qobject_cast<CProjectRwPage *>(page->tabPage(CProjectPageWidget::TaskTab));
    QVERIFY(tasks);
    QVERIFY(
        d.waitFor([&] { return page->currentTab() == CProjectPageWidget::TaskTab && tasks->isVisible(); }));
    if (guideShown(main))
        QVERIFY(clickThroughGuide(d, main));
    CProjectRwTreePage *tree = tasks->treePage();
    QVERIFY2(tasks->views()->currentWidget() == tree, "the tasks tab did not open in its list view");
    CRwTableWidget *table = tree->table();
    QVERIFY(d.waitFor([&] { return tree->isVisible() && tree->groupList()->count() >= 2; }));
    auto *row = qobject_cast<CRwjhItemWidget *>(tree->groupList()->itemWidget(tree->groupList()->item(1)));
    QVERIFY(row);
    const qint64 groupId = row->group().id;
    QVERIFY2(d.click(row->nameLabel()), d.why());
    QVERIFY2(d.waitFor([&] { return table->groupId() == groupId && !shownTitles(table).isEmpty(); }),
        "a click on a task group did not show its tasks");
    QVERIFY(desk::shoot(d, QStringLiteral("project_task_group")));
    const QStringList before = shownTitles(table);

    QVERIFY2(d.click(tree->findChild<QPushButton *>(QStringLiteral("btnXjrw"))), d.why());
    auto *dialog = waitForShown<CTaskInfoWidget>(d);
    DESK_VERIFY(desk::isShown(d, dialog));
    DESK_VERIFY(desk::isAbove(d, dialog, main));
    DESK_VERIFY(desk::hasOwnTitle(d, dialog));
    QVERIFY(desk::shoot(d, QStringLiteral("project_new_task")));
    // The task it creates at once is answered before the dialog goes.
    QVERIFY(d.waitFor([dialog] { return dialog->editPage()->exists(); }));
    QSignalSpy deleted(CWebService::instance(), &CWebService::signal_response_deleteSummaryItem);
    QVERIFY(closeWindow(d, dialog));
    QVERIFY2(d.waitFor([&] { return deleted.count() > 0; }), "the unsaved new task was not deleted");
    // The group shown again from the service: the tasks it had, none untitled.
    QVERIFY2(d.click(row->nameLabel()), d.why());
    QVERIFY(d.waitFor([&] { return shownTitles(table) == before; }));

    // 任务状态: its drop-down opens above the main window, which fills the
    // screen, and a row picked there is the bar's choice.
    CFilterWidget *state = nullptr;
    for (CFilterWidget *bar : tree->findChildren<CFilterWidget *>()) {
        if (qobject_cast<CFliterRwSelectWidget *>(bar->selectWidget()) && bar->isVisible())
            state = bar;
    }
    QVERIFY2(state, "the task list has no task state filter");
    QVERIFY2(d.click(state->findChild<QWidget *>(QStringLiteral("fliterwidget"))), d.why());
    CFliterSelectWidget *dropDown = state->selectWidget();
    QVERIFY2(d.waitFor([dropDown] { return dropDown->isVisible(); }), "任务状态 opened no drop-down");
    DESK_VERIFY(desk::isShown(d, dropDown));
    DESK_VERIFY(desk::isAbove(d, dropDown, main));
    QVERIFY(desk::shoot(d, QStringLiteral("project_task_state_dropdown")));
    auto *list = dropDown->findChild<QListWidget *>(QStringLiteral("listWidget"));
    QVERIFY(list && list->count() == 3);
    auto *unfinished = qobject_cast<CFliterItemWidget *>(list->itemWidget(list->item(1)));
    QVERIFY(unfinished);
    QVERIFY2(d.click(unfinished), d.why());
    QVERIFY2(d.waitFor([state] { return state->currentText() == QStringLiteral("未完成任务"); }),
        "the row picked in the drop-down did not act");
    QVERIFY(d.waitFor([dropDown] { return !dropDown->isVisible(); }));
}

// The chat tab shows the project's team chat; a dialog opened over it and
// closed again leaves the chat in its place.
void walkProjectChatAfterDialog(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY2(home, "the project page is not shown");
    CProjectPageWidget *page = home->projectPage();
    QVERIFY2(d.click(page->tabButton(CProjectPageWidget::ChatTab)), d.why());
    auto *chat = qobject_cast<CPrjChatPage *>(page->tabPage(CProjectPageWidget::ChatTab));
    QVERIFY(chat);
    const auto chatWindow = [] {
        dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
        return box ? box->GetWidget() : nullptr;
    };
    QVERIFY(d.waitFor([&] { return chat->isVisible() && chat->hasChat() && chatWindow(); }));
    QVERIFY(d.waitFor([&] { return chatWindow()->isVisible(); }));
    DESK_VERIFY(desk::isShown(d, chatWindow()));
    QVERIFY2(d.click(page->findChild<QPushButton *>(QStringLiteral("btnXjxm"))), d.why());
    auto *dialog = waitForShown<CCreateProjectWidget>(d);
    QVERIFY2(dialog, "新建子项目 opened no dialog");
    DESK_VERIFY(desk::isShown(d, dialog));
    // The chat stands over the page as a window of its own: the dialog's
    // shade dims it with the page.
    auto *chatShade = chatWindow()->findChild<CShadeWidget *>();
    QVERIFY2(chatShade && chatShade->isVisible() && chatShade->geometry() == chatWindow()->rect(),
        "the project chat stayed bright under the dialog's shade");
    QVERIFY(desk::shoot(d, QStringLiteral("project_chat_dialog")));
    QVERIFY(closeWindow(d, dialog));
    QVERIFY2(d.waitFor([&] { return chatWindow() && chatWindow()->isVisible(); }),
        "the chat did not come back after the dialog");
    QVERIFY2(d.waitFor([&] {
        const auto *shade = chatWindow()->findChild<CShadeWidget *>();
        return !shade || !shade->isVisible();
    }),
        "the chat stayed dimmed after the dialog");
    DESK_VERIFY(desk::isShown(d, chatWindow()));
    QVERIFY(desk::shoot(d, QStringLiteral("project_chat_after_dialog")));
}

} // namespace

ORV_DESK_STEP(2500, "project page", walkProjectPage);
ORV_DESK_STEP(2510, "project tasks", walkProjectTasks);
ORV_DESK_STEP(2520, "project chat after a dialog", walkProjectChatAfterDialog);
