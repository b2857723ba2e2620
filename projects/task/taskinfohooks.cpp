// Installs the task dialog as the frame's task opener (app/mainpages/taskinfoopener.h)
// when the program starts: the home page and other pages of the frame open
// tasks, and new tasks' editors, through it without linking the task pages.
#include <projects/task/ctaskinfowidget.h>

#include <app/mainpages/taskinfoopener.h>

namespace {

const bool g_openerInstalled = [] {
    taskinfo::setOpener([](const QString &title, int source, qint64 ownerId, qint64 groupId, qint64 taskId) {
        return static_cast<QWidget *>(CTaskInfoWidget::open(title, source, ownerId, groupId, taskId));
    });
    taskinfo::setNewTaskOpener([](const QString &title, int source, qint64 ownerId, qint64 groupId) {
        return static_cast<QWidget *>(CTaskInfoWidget::openNew(title, source, ownerId, groupId));
    });
    return true;
}();

} // namespace
