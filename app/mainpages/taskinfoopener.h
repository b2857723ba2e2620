// How the home page and the other pages of the frame open the task dialog,
// on a task or on a new task's editor:
// the dialog lives with the task pages, which link this library, so they
// install the opener when the program starts. Until then (a test of the frame
// alone) open() does nothing and answers null.
//
// GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace taskinfo {

// (window title, owner kind 10010001 project / 40010001 company, owner id,
// task-group id, task id) -> the dialog shown, or null.
using Opener = std::function<QWidget *(
    const QString &title, int source, qint64 ownerId, qint64 groupId, qint64 taskId)>;

void setOpener(Opener opener);
QWidget *open(const QString &title, int source, qint64 ownerId, qint64 groupId, qint64 taskId);

// (window title, owner kind, owner id whose people the task may take, task-
// group id) -> the dialog shown with the editor of a new task in that group,
// or null. Installed beside the opener.
using NewTaskOpener
    = std::function<QWidget *(const QString &title, int source, qint64 ownerId, qint64 groupId)>;

void setNewTaskOpener(NewTaskOpener opener);
QWidget *openNew(const QString &title, int source, qint64 ownerId, qint64 groupId);

} // namespace taskinfo
