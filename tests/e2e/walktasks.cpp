// A project's Gantt and tasks tabs, and the task dialog.
#include "walk.h"

#include <app/mainwindow/cmainwindow.h>
#include <projects/board/cdroplistwidget.h>
#include <projects/board/cmimedata.h>
#include <projects/board/cprojectrwpage.h>
#include <projects/board/cprojectrwtreepage.h>
#include <projects/board/crwjhitemwidget.h>
#include <projects/board/crwtablewidget.h>
#include <projects/board/ctaskcontrolwidget.h>
#include <projects/board/ctaskdragwidget.h>
#include <projects/board/ctaskfilterbar.h>
#include <projects/board/ctaskitem.h>
#include <projects/board/ctaskwidget.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/gantt/cgantt.h>
#include <projects/gantt/cprojectganttpage.h>
#include <projects/gantt/ganttmodel.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <projects/task/ccopytaskwidget.h>
#include <projects/task/cevaluatewidget.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>
#include <support/screenshots.h>
#include <widgets/containers/ctabwidget.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/cflipoverwidget.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

namespace {

using namespace e2etest;

// The 进度 tab of the seeded plan: its groups with their tasks, then the end
// of a task the user manages moved by two days, which the service stores.
void walkGanttTab(CMainWindow *main)
{
    QWidget *window = main->window();
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    emit home->projectList()->tree()->signal_projectClicked(4000001);
    QTRY_COMPARE(currentProjectId(), qint64(4000001));
    CProjectPageWidget *page = home->projectPage();
    QTRY_VERIFY(page->project().summaryBean.id == 4000001);
    page->tabButton(CProjectPageWidget::GanttTab)->click();
    auto *tab = qobject_cast<CProjectGanttPage *>(page->tabPage(CProjectPageWidget::GanttTab));
    QVERIFY(tab);
    CGantt *chart = tab->chart();
    // The third stage of the seeded plan, with the task the user manages.
    auto stage = [chart]() -> QStandardItem * {
        for (int i = 0; i < chart->model()->rowCount(); ++i) {
            QStandardItem *item = chart->model()->item(i, 0);
            if (item->data(gantt::IdRole).toLongLong() == 4200003 && item->rowCount() > 0)
                return item;
        }
        return nullptr;
    };
    // The page may still settle on its default tab after the project's
    // details arrive: the tab is chosen again until the plan shows.
    auto shown = [&] {
        if (page->currentTab() != CProjectPageWidget::GanttTab)
            page->tabButton(CProjectPageWidget::GanttTab)->click();
        return stage() != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown(), 15000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_project_gantt")));

    // The plan may be rebuilt after the look above (another reply of it).
    QTRY_VERIFY(stage());
    QStandardItem *group = stage();
    QVERIFY(group);
    int row = 0;
    while (row < group->rowCount() && group->child(row, 0)->data(gantt::IdRole).toLongLong() != 4110014)
        ++row;
    QVERIFY(row < group->rowCount());
    QVERIFY(group->child(row, 0)->data(gantt::GoIntoRole).toBool());
    // As a drag leaves it: some time of the day two days later. The commit
    // runs at once (the chart's quiet time would let another reply of the
    // project rebuild the row first).
    QDateTime end = group->child(row, 3)->data(KGantt::EndTimeRole).toDateTime().addDays(2);
    end.setTime(QTime(15, 0));
    ScheduleItemBean before;
    QVERIFY(CSummaryManager::instance()->containsItem(4110014, before));
    QSignalSpy stored(CSummaryManager::instance(), &CSummaryManager::signal_response_updaterwitem);
    group->child(row, 3)->setData(end, KGantt::EndTimeRole);
    chart->onTimeOut();
    QVERIFY(stored.wait(kReplyWaitMs));
    QCOMPARE(stored.first().at(1).toLongLong(), qint64(4110014));
    QVERIFY(stored.first().at(2).toBool());
    // Later by whole days (the seed's dates are midnight at UTC+8, the
    // chart's days local ones). Plan lists asked for before the change may
    // still arrive with the old dates; the task asked for after it has the
    // stored ones.
    auto storedLater = [&before] {
        ScheduleItemBean task;
        return CSummaryManager::instance()->containsItem(4110014, task) && task.endDate > before.endDate;
    };
    if (!storedLater())
        CSummaryManager::instance()->findItemBo(4110014);
    QTRY_VERIFY_WITH_TIMEOUT(storedLater(), 10000);
}

// The project's tasks tab: the task tree with the seeded groups and a page
// of the 61-task group, the group menu, then the board, where a card moves
// to another column and keeps its place after the board reloads.
void walkTasksTab(CMainWindow *main)
{
    QWidget *window = main->window();
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    CProjectPageWidget *page = home->projectPage();
    QTRY_VERIFY(page->project().summaryBean.id == 4000001);
    page->tabButton(CProjectPageWidget::TaskTab)->click();
    auto *tab = qobject_cast<CProjectRwPage *>(page->tabPage(CProjectPageWidget::TaskTab));
    QVERIFY(tab);
    CProjectRwTreePage *tree = tab->treePage();
    QCOMPARE(tab->views()->currentWidget(), tree);
    QTRY_VERIFY_WITH_TIMEOUT(tree->groupList()->count() >= 4, 10000);
    int big = -1;
    for (int row = 0; row < tree->groupList()->count(); ++row) {
        if (tree->groupList()->item(row)->data(Qt::UserRole + 1).toLongLong() == 4200004)
            big = row;
    }
    QVERIFY(big >= 0);
    tree->groupList()->setCurrentRow(big);
    emit qobject_cast<CRwjhItemWidget *>(tree->groupList()->itemWidget(tree->groupList()->item(big)))
        ->signal_rwjhclicked(4200004);
    QTRY_COMPARE_WITH_TIMEOUT(tree->table()->list()->count(), 30, 10000);
    QCOMPARE(tree->table()->pager()->pageCount(), 3);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_tasks_tree")));

    auto *row = qobject_cast<CRwjhItemWidget *>(tree->groupList()->itemWidget(tree->groupList()->item(0)));
    row->onBtnMoreClicked();
    QTRY_VERIFY(CRwjhItemWidget::sharedMenu() && CRwjhItemWidget::sharedMenu()->isVisible());
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_tasks_group_menu")));
    CRwjhItemWidget::sharedMenu()->hide();

    emit tree->filterBar()->switchClicked();
    CTaskDragWidget *board = tab->storyMapPage()->board();
    QCOMPARE(tab->views()->currentWidget(), tab->storyMapPage());
    auto columnReady = [board](qint64 groupId) {
        CTaskWidget *column = board->columnOf(groupId);
        return column && column->list()->count() > 0 && column->list()->cardAt(0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(columnReady(4200002) && columnReady(4200003), 10000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_tasks_board")));

    // A card of the second stage dropped on the third stage's first card.
    CDropListWidget *from = board->columnOf(4200002)->list();
    CDropListWidget *to = board->columnOf(4200003)->list();
    CTaskItem *card = from->cardAt(0);
    const qint64 moved = card->task().id;
    CMimeData data;
    data.setGroupId(card->groupId());
    data.setResourceType(card->resourceType());
    data.setTask(card->task());
    QSignalSpy reloaded(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    QVERIFY(to->dropCard(from, data, QPoint(20, 5)));
    QCOMPARE(to->item(0)->data(CDropListWidget::kTaskIdRole).toLongLong(), moved);
    QVERIFY(reloaded.wait(kReplyWaitMs));
    board->reloadIfSet();
    QVERIFY(reloaded.wait(kReplyWaitMs));
    auto keptPlace = [&] {
        CTaskWidget *column = board->columnOf(4200003);
        return column && !column->isDirty() && column->list()->count() > 0
            && column->list()->item(0)->data(CDropListWidget::kTaskIdRole).toLongLong() == moved;
    };
    QTRY_VERIFY_WITH_TIMEOUT(keptPlace(), 10000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_tasks_board_dropped")));
    emit board->filterBar()->switchClicked();
    QCOMPARE(tab->views()->currentWidget(), tree);
}

// The task dialog opened by class name for the seeded task, as the pages
// that open tasks do: its details with attachments and activity, the edit
// page, the copy dialog, then a new task's editor.
void walkTaskDialog()
{
    auto *dialog = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), QStringLiteral("任务详情")));
    QVERIFY(dialog);
    dialog->showTaskInfo(CSummaryManager::kProjectOwner, 4000001, 4200002, 4110101);
    dialog->centerOnParent();
    QTRY_COMPARE(dialog->detailsPage()->task().title, QStringLiteral("网关远程配置界面"));
    QTRY_COMPARE(CSummaryManager::instance()->itemArcs(4110101).size(), 2);
    dialog->detailsPage()->reloadAttachments();
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_09_task_details")));
    auto *tabs = dialog->detailsPage()->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    tabs->setCurrentIndex(1);
    QTRY_VERIFY(!dialog->detailsPage()->evaluations()->rows().isEmpty());
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_09_task_activity")));
    dialog->detailsPage()->on_Btn_edit_clicked();
    QCOMPARE(dialog->currentPage(), 1);
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_09_task_edit")));
    dialog->editPage()->on_btnClose_clicked();
    QCOMPARE(dialog->currentPage(), 0);
    dialog->detailsPage()->on_Btn_copy_clicked();
    auto *copy = qobject_cast<CCopyTaskWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(copy);
    QVERIFY(orvtest::saveWindowShot(copy, QStringLiteral("e2e_09_task_copy")));
    copy->close();
    QPointer<CTaskInfoWidget> shown(dialog);
    dialog->close();
    QTRY_VERIFY(!shown);

    auto *editor = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), QStringLiteral("新建任务")));
    QVERIFY(editor);
    editor->setProjectId(4000001);
    editor->showTaskEditor(4200002, CSummaryManager::kProjectOwner, false);
    editor->centerOnParent();
    QTRY_VERIFY(editor->editPage()->exists());
    QVERIFY(orvtest::saveWindowShot(editor, QStringLiteral("e2e_09_task_new")));
    shown = editor;
    editor->close();
    QTRY_VERIFY(!shown);
}

} // namespace

ORV_WALK_STEP(700, "gantt tab", [](e2etest::OffscreenWalk &walk) { walkGanttTab(walk.main); });
ORV_WALK_STEP(800, "tasks tab", [](e2etest::OffscreenWalk &walk) { walkTasksTab(walk.main); });
ORV_WALK_STEP(1100, "task dialog", [](e2etest::OffscreenWalk &) { walkTaskDialog(); });
