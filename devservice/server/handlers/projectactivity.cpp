/*
 * Puts a project's activity feed together on each request from two sources: the activity rows kept
 * in the store, and records worked out from the project's tasks and their comments. recordsOf()
 * collects the stored rows first, then walks the tasks and adds up to two records for each and one
 * for every usable comment, and finally sorts the whole list by time. The derived records are not
 * stored, so a renamed or removed task changes its past entries too. Their ids are computed from
 * the task and comment ids, which is what keeps them the same between requests.
 */
#include <devservice/server/handlers/projectactivity.h>

#include <data/syncbehaviour.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/planrecords.h>
#include <devservice/server/handlers/pushnotices.h>

#include <algorithm>

namespace projectactivity {

namespace {

    // Ids of the records that follow from tasks and comments: far above the
    // store's own ids, two per task, one per comment.
    constexpr qint64 kTaskRecordBase = 8000000000000LL;
    // Comment 12 becomes 8100000000012, while task 15 yields 8000000000030 for its making and
    // 8000000000031 for its finish. The bases lie 100000000000 apart, so the two ranges stay
    // separate as long as task ids are below 50000000000.
    constexpr qint64 kCommentRecordBase = 8100000000000LL;

    // The behType of a comment record; the types for a made and a finished task come from
    // syncbehaviour.
    constexpr int kTaskCommented = 10001003;

    // Times are stored as text, and 0 stands for a missing or unreadable one; the callers rely on
    // that when they test the result as a condition.
    qint64 ms(const QVariant &value)
    {
        bool ok = false;
        const qint64 out = value.toString().toLongLong(&ok);
        return ok ? out : 0;
    }

    QString personName(const DevStore &store, qint64 personId)
    {
        return store.row(QStringLiteral("person"), personId).value(QStringLiteral("pname")).toString();
    }

    // Here taskId is the project, the same key by which recordsOf() picks out the stored rows. The
    // time must go in as text under createTime, since the final sort reads it there.
    QVariantMap record(qint64 id, qint64 projectId, qint64 personId, const QString &personName, int behType,
        const QString &text, qint64 time)
    {
        return QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("taskId"), projectId},
            {QStringLiteral("belongToResId"), personId}, {QStringLiteral("belongToResType"), 1},
            {QStringLiteral("personName"), personName}, {QStringLiteral("behType"), behType},
            {QStringLiteral("behCategory"), 1}, {QStringLiteral("tCategory"), 0},
            {QStringLiteral("descript"), text}, {QStringLiteral("createTime"), QString::number(time)}};
    }

    // When a finished task was finished: the time kept at the status change,
    // else the last change, else its end when that has passed, else when it
    // was made.
    qint64 finishedAt(const QVariantMap &task, qint64 nowMs)
    {
        for (const char *key : {"finishDate", "updateDate"}) {
            if (const qint64 at = ms(task.value(QLatin1String(key))))
                return at;
        }
        const qint64 end = ms(task.value(QStringLiteral("endDate")));
        // An end still ahead would put the finish in the future. With nowMs at 1000, an end of 900
        // is taken, but an end of 1200 is passed over in favour of createDate.
        if (end != 0 && end <= nowMs)
            return end;
        return ms(task.value(QStringLiteral("createDate")));
    }

    // Who finished a finished task: the one the status change kept; a task
    // finished before that was kept (a seeded one) by its executor.
    qint64 finishedBy(const QVariantMap &task)
    {
        if (const qint64 person = task.value(QStringLiteral("_finishedBy")).toLongLong())
            return person;
        return task.value(QStringLiteral("manager")).toLongLong();
    }

} // namespace

const QString &processKind()
{
    static const QString name = QStringLiteral("taskProcess");
    return name;
}

QList<QVariantMap> recordsOf(const DevStore &store, qint64 projectId, qint64 nowMs)
{
    // No ids are compared between the two sources, so a stored row about a task's making or finish
    // would be listed next to the derived one.
    QList<QVariantMap> rows = store.rowsWhere(processKind(), [projectId](const QVariantMap &row) {
        return row.value(QStringLiteral("taskId")).toLongLong() == projectId;
    });
    const QList<QVariantMap> tasks
        = store.rowsWhere(planrecords::itemKind(), [projectId](const QVariantMap &row) {
              // A task the dialog made and never saved has no title yet.
              return row.value(QStringLiteral("taskId")).toLongLong() == projectId
                  && !row.value(QStringLiteral("title")).toString().trimmed().isEmpty();
          });
    for (const QVariantMap &task : tasks) {
        const qint64 id = task.value(QStringLiteral("id")).toLongLong();
        const QString title = task.value(QStringLiteral("title")).toString();
        const qint64 creator = task.value(QStringLiteral("creatorId")).toLongLong();
        // A task without a readable createDate gets no record of its making, as there is no time
        // to place it by.
        if (const qint64 made = ms(task.value(QStringLiteral("createDate"))))
            rows << record(kTaskRecordBase + id * 2, projectId, creator, personName(store, creator),
                syncbehaviour::kTaskMade, QStringLiteral("新建了任务「%1」").arg(title), made);
        // Any status other than 0 counts as finished. Setting it back to 0 takes the record out of
        // the feed again.
        if (task.value(QStringLiteral("status")).toInt() != 0) {
            const qint64 doer = finishedBy(task);
            rows << record(kTaskRecordBase + id * 2 + 1, projectId, doer, personName(store, doer),
                syncbehaviour::kTaskFinished, QStringLiteral("完成了任务「%1」").arg(title),
                finishedAt(task, nowMs));
        }
        for (const QVariantMap &comment :
            store.rowsWhere(planrecords::actionKind(), [id](const QVariantMap &row) {
                return row.value(QStringLiteral("resourceId")).toLongLong() == id;
            })) {
            const QString text = comment.value(QStringLiteral("descript")).toString();
            const qint64 at = ms(comment.value(QStringLiteral("createDate")));
            // A blank comment has nothing to show and one without a time cannot be placed, so both
            // are left out.
            if (text.trimmed().isEmpty() || at == 0)
                continue;
            // The name comes from the comment row itself, not from the person's record as for the
            // tasks. The arg() with two values fills both places in one pass, so a title that
            // contains "%2" is not mistaken for the place of the text.
            rows << record(kCommentRecordBase + comment.value(QStringLiteral("id")).toLongLong(), projectId,
                comment.value(QStringLiteral("belongToResId")).toLongLong(),
                comment.value(QStringLiteral("personName")).toString(), kTaskCommented,
                QStringLiteral("评论了任务「%1」：%2").arg(title, pushnotices::quoted(text)), at);
        }
    }
    // Swapping the comparison to > puts the newest first. Records of the same time keep the order
    // they were added in: stored rows, then each task's making, finish and comments. A stored row
    // with an unreadable time counts as 0 and sinks to the end.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return ms(a.value(QStringLiteral("createTime"))) > ms(b.value(QStringLiteral("createTime")));
    });
    return rows;
}

} // namespace projectactivity
