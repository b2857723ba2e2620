/*
 * Drives the main window the way clicks would and reads back what its pages show. The open
 * functions navigate, spin the event loop until a page of the wanted class is up, and hand back
 * the widget that the matching check takes, or null when the wait runs out. The checks read the
 * widgets once without waiting, so a caller polls them until the pushed change arrives. Some
 * checks also scroll or expand the view they read. Open a page first: the checks use the widget
 * they are given without testing it for null, except for the notice centre's pages.
 */
#include "pushchecks.h"

#include <app/home/chomepagewidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <contacts/cmessagepagewidget.h>
#include <contacts/cprojectnotifywidget.h>
#include <contacts/ctaskdynamicwidget.h>
#include <contacts/page/ccontactspagewidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/cwdqzitemwidget.h>
#include <data/im/cmessagedb.h>
#include <projects/board/cdroplistwidget.h>
#include <projects/board/cprojectrwpage.h>
#include <projects/board/cprojectrwtreepage.h>
#include <projects/board/ctaskdragwidget.h>
#include <projects/board/ctaskfilterbar.h>
#include <projects/board/ctaskitem.h>
#include <projects/board/ctaskwidget.h>
#include <projects/currentproject.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/lists/clistwidget.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace pushchecks {

namespace {

    // Generous: the pages ask the service, which answers one request at a
    // time while the rest of the suite runs beside it.
    constexpr int kPageWaitMs = 30000;

    // The project home drops a navigation within its double-click window of
    // the one before; the checks open pages one after another as fast as
    // the client answers, which a person's clicks never are. Each reading
    // of the home's clock is a window later than the one before.
    void navigateToProjects(const NavigateParam &param)
    {
        // Until a home exists there is no clock to replace, so that navigation runs on the clock
        // the home starts with.
        if (CProjectHome *home = CProjectHome::instance())
            home->setClock(
                [moment = qint64(0)]() mutable { return moment += CProjectHome::kNavigationWindowMs + 1; });
        CMainWindow::navigateTo(param);
    }

    // Polls the shown page until it casts to the wanted class. qWaitFor runs the event loop
    // between tries, which lets the navigation and its replies proceed; after kPageWaitMs the
    // result is null.
    template <typename Page>
    Page *shownPage(CMainWindow *main)
    {
        Page *page = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                page = qobject_cast<Page *>(main->shownPage());
                return page != nullptr;
            },
            kPageWaitMs);
        return shown ? page : nullptr;
    }

    // Every id a centre page's rows carry, with the record each shows.
    template <typename Page, typename Record>
    bool listsRecord(QWidget *page, int idRole, const QMap<qint64, Record> &records,
        const QString &personName, const QString &text)
    {
        // A null page and a page of another class both end up as a null list, and so as "not
        // listed".
        auto *list = page ? qobject_cast<Page *>(page) : nullptr;
        if (!list)
            return false;
        for (int row = 0; row < list->listWidget()->count(); ++row) {
            // The row supplies just an id; the name and text compared come from the stored record.
            // A row whose id has no record is passed over.
            const auto found = records.constFind(list->listWidget()->item(row)->data(idRole).toLongLong());
            if (found != records.constEnd() && found->personName == personName && found->descript == text)
                return true;
        }
        return false;
    }

} // namespace

// Mode 0 has to be set before listsTask is polled, since that reads whatever the task list
// currently holds.
CHomePageWidget *openOpenTasks(CMainWindow *main)
{
    NavigateParam param;
    param.navId = NavigateParam::kHome;
    CMainWindow::navigateTo(param);
    auto *home = shownPage<CHomePageWidget>(main);
    if (home)
        home->setMode(0);
    return home;
}

bool listsTask(CHomePageWidget *home, qint64 taskId)
{
    for (int row = 0; row < home->taskList()->count(); ++row) {
        QListWidgetItem *item = home->taskList()->item(row);
        // A row without data under this role reads as 0, so taskId must be a real, non-zero id.
        if (item->data(Qt::UserRole + 1).toLongLong() == taskId) {
            home->taskList()->scrollToItem(item);
            return true;
        }
    }
    return false;
}

bool noticeDotShown(CMainWindow *main)
{
    const auto *dot = main->findChild<QLabel *>(QStringLiteral("tzzxMsgLabel"));
    // isHidden looks at the dot's own state, not its parents', so the answer doesn't depend on the
    // window being visible.
    return dot && !dot->isHidden();
}

CMessagePageWidget *openNoticeCentre(CMainWindow *main, int type)
{
    // The button is clicked just when no centre is open; otherwise the open one is reused and
    // merely switched to the page. The instance is read straight after the click, with no wait in
    // between.
    if (!CMessagePageWidget::openInstance())
        main->findChild<QPushButton *>(QStringLiteral("btnTzzx"))->click();
    CMessagePageWidget *centre = CMessagePageWidget::openInstance();
    if (centre)
        centre->onBtnClicked(type);
    return centre;
}

bool centreLists(CMessagePageWidget *centre, int type, const QString &personName, const QString &text)
{
    // Any type other than kTaskType is looked up on page 1, among the project records.
    if (type == CMessagePageWidget::kTaskType)
        return listsRecord<CTaskDynamicWidget>(dynamic_cast<QWidget *>(centre->page(0)),
            CTaskDynamicWidget::kMessageIdRole, CMessageDB::instance()->taskDynamics(), personName, text);
    return listsRecord<CProjectNotifyWidget>(dynamic_cast<QWidget *>(centre->page(1)),
        CProjectNotifyWidget::kRecordIdRole, CMessageDB::instance()->projectBehaviours(), personName, text);
}

void closeNoticeCentre()
{
    if (CMessagePageWidget *centre = CMessagePageWidget::openInstance())
        centre->close();
}

CXmTreeWidget *openProjectTree(CMainWindow *main)
{
    NavigateParam param;
    param.navId = NavigateParam::kProjects;
    navigateToProjects(param);
    auto *home = shownPage<CProjectHome>(main);
    return home ? home->projectList()->tree() : nullptr;
}

// Searches breadth first with a queue: for A and B at the top and A1 under A, the order is A, B,
// A1.
bool treeLists(CXmTreeWidget *tree, qint64 projectId)
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << tree->topLevelItem(i);
    while (!rows.isEmpty()) {
        QTreeWidgetItem *row = rows.takeFirst();
        if (CXmTreeWidget::rowId(row) == projectId) {
            // Starts at the parent, so the found row's own expansion stays as it was.
            for (QTreeWidgetItem *above = row->parent(); above; above = above->parent())
                above->setExpanded(true);
            tree->scrollToItem(row);
            return true;
        }
        for (int i = 0; i < row->childCount(); ++i)
            rows << row->child(i);
    }
    return false;
}

// Waits twice, for the page and then for the groups widget, which can appear later than the page;
// the two together may take up to 60 seconds.
CWdqzItemWidget *openGroups(CMainWindow *main)
{
    NavigateParam param;
    param.navId = NavigateParam::kContacts;
    CMainWindow::navigateTo(param);
    auto *contacts = shownPage<CContactsPageWidget>(main);
    if (!contacts
        || !QTest::qWaitFor(
            [contacts] { return contacts->contactsTree()->chatGroupsWidget() != nullptr; }, kPageWaitMs))
        return nullptr;
    // She looks at it: the header row refreshes its groups while in view.
    CContactsTreeWidget *tree = contacts->contactsTree();
    tree->scrollToItem(tree->groupRow(CContactsTreeWidget::kChatGroupsKey), QAbstractItemView::PositionAtTop);
    return tree->chatGroupsWidget();
}

bool groupListed(CWdqzItemWidget *groups, qint64 groupId)
{
    return groups->groupRow(groupId) != nullptr;
}

CProjectPageWidget *openProject(CMainWindow *main, qint64 projectId)
{
    NavigateParam param;
    param.navId = NavigateParam::kProjects;
    param.subId = 1;
    param.objectId = projectId;
    param.payload[0] = 1;
    navigateToProjects(param);
    // The page being up isn't enough: the home may still show another project, so the second wait
    // runs until this one is current.
    if (!shownPage<CProjectHome>(main)
        || !QTest::qWaitFor([main, projectId] { return projectShown(main, projectId); }, kPageWaitMs))
        return nullptr;
    // The cast can't give null here, because projectShown has just found a CProjectHome as the
    // shown page.
    return qobject_cast<CProjectHome *>(main->shownPage())->projectPage();
}

bool projectShown(CMainWindow *main, qint64 projectId)
{
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    return home && currentProjectId() == projectId && home->projectPage()->currentPage() == 1;
}

CTaskDragWidget *openBoard(CMainWindow *main, qint64 projectId)
{
    CProjectPageWidget *page = openProject(main, projectId);
    if (!page)
        return nullptr;
    page->tabButton(CProjectPageWidget::TaskTab)->click();
    auto *tab = qobject_cast<CProjectRwPage *>(page->tabPage(CProjectPageWidget::TaskTab));
    if (!tab)
        return nullptr;
    // The signal is emitted directly in place of a click, and just when the board's page isn't the
    // current one.
    if (tab->views()->currentWidget() != tab->storyMapPage())
        emit tab->treePage()->filterBar()->switchClicked();
    return tab->storyMapPage()->board();
}

// Needs polling: a call that finds the row without a card scrolls to it and returns false, and a
// later call reads the card once it has been made.
bool boardShowsTask(CTaskDragWidget *board, qint64 groupId, qint64 taskId, bool finished)
{
    CTaskWidget *column = board->columnOf(groupId);
    if (!column)
        return false;
    CDropListWidget *list = column->list();
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(CDropListWidget::kTaskIdRole).toLongLong() != taskId)
            continue;
        // Cards are made for the rows in view: she scrolls to it.
        const CTaskItem *card = list->cardAt(row);
        if (!card)
            list->scrollToItem(list->item(row));
        // Any non-zero status counts as finished: status 2 matches finished = true, status 0
        // matches finished = false.
        return card && (card->task().status != 0) == finished;
    }
    return false;
}

} // namespace pushchecks
