// The end of one change a task page waits on (a group made, saved or
// deleted; a task made, saved, copied or deleted; a comment given), as the
// task manager tells it after its own handling of the reply: its caches are
// up to date by the time a page hears it.
#pragma once

#include <core/records/schedulerecords.h>

#include <QMetaType>
#include <QString>
#include <QVariant>

struct TaskAnswer
{
    // The request's kind (MethodType_*) and the tag it was sent with: a page
    // tells its own answer from others' by the two.
    int kind = 0;
    QVariant tag;
    // False when the request got no answer at all (network, time-out).
    bool answered = false;
    // The service took the change (for a deletion: and said it deleted).
    bool ok = false;
    // The task a create or a copy made, as the service sent it back.
    ScheduleItemBean task;
    // The service's words of a refusal; empty when it gave none.
    QString message;
};
Q_DECLARE_METATYPE(TaskAnswer)
