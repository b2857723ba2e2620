// What a person's open client shows of what someone else just did: the pages
// a pushed notice updates, opened as the person opens them, and a check per
// page to poll (QTRY_VERIFY) once the change was made elsewhere (the
// service's requests as another person, another person's client).
//
//     CHomePageWidget *home = pushchecks::openOpenTasks(main);
//     ...another person gives her a task...
//     QTRY_VERIFY(pushchecks::listsTask(home, taskId));
#pragma once

#include <QString>

class CHomePageWidget;
class CMainWindow;
class CMessagePageWidget;
class CProjectPageWidget;
class CTaskDragWidget;
class CWdqzItemWidget;
class CXmTreeWidget;

namespace pushchecks {

// The home page on its 待我处理 list (her unfinished tasks as executor).
CHomePageWidget *openOpenTasks(CMainWindow *main);
bool listsTask(CHomePageWidget *home, qint64 taskId);

// The dot of the title bar's notification button: unread task dynamics or
// project notices.
bool noticeDotShown(CMainWindow *main);
// The notification centre from that button, on a page
// (CMessagePageWidget::kTaskType or kProjectType).
CMessagePageWidget *openNoticeCentre(CMainWindow *main, int type);
// The centre's page of that type lists a notice from that person with that text.
bool centreLists(CMessagePageWidget *centre, int type, const QString &personName, const QString &text);
void closeNoticeCentre();

// The projects page's tree of her companies and projects; whether it holds
// a project (at any depth).
CXmTreeWidget *openProjectTree(CMainWindow *main);
bool treeLists(CXmTreeWidget *tree, qint64 projectId);

// The contacts page's 我的群组 (her discussion groups); whether it has a
// group's row.
CWdqzItemWidget *openGroups(CMainWindow *main);
bool groupListed(CWdqzItemWidget *groups, qint64 groupId);

// A project the person is in, open on the projects page; whether it still
// is (a project closed under her goes back to the empty page).
CProjectPageWidget *openProject(CMainWindow *main, qint64 projectId);
bool projectShown(CMainWindow *main, qint64 projectId);
// The project's task board.
CTaskDragWidget *openBoard(CMainWindow *main, qint64 projectId);
// A card of the task in the group's column, finished or not.
bool boardShowsTask(CTaskDragWidget *board, qint64 groupId, qint64 taskId, bool finished);

} // namespace pushchecks
