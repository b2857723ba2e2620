/*
 * Keeps two independent openers in function-local statics and forwards each open call to its own
 * one, handing back the widget it returns.
 */
#include <app/mainpages/taskinfoopener.h>

namespace {

taskinfo::Opener &opener()
{
    static taskinfo::Opener installed;
    return installed;
}

taskinfo::NewTaskOpener &newTaskOpener()
{
    static taskinfo::NewTaskOpener installed;
    return installed;
}

} // namespace

void taskinfo::setOpener(Opener function)
{
    opener() = std::move(function);
}

QWidget *taskinfo::open(const QString &title, int source, qint64 ownerId, qint64 groupId, qint64 taskId)
{
    // Calling an empty std::function throws, hence the test first. A null result means either no
    // opener or one that showed nothing.
    return opener() ? opener()(title, source, ownerId, groupId, taskId) : nullptr;
}

void taskinfo::setNewTaskOpener(NewTaskOpener function)
{
    newTaskOpener() = std::move(function);
}

QWidget *taskinfo::openNew(const QString &title, int source, qint64 ownerId, qint64 groupId)
{
    return newTaskOpener() ? newTaskOpener()(title, source, ownerId, groupId) : nullptr;
}
