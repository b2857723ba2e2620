// /tc/schedule/itemService: the tasks of the projects' plans ("schedule"
// records; "manager" is the person in charge, "participant" the others,
// "taskId" the project, "summaryId" the task group; see planrecords.h):
// the user's own task lists, a group's tasks, one task, changes, the open
// check, attachments and evaluations. Only members of the owning project
// or company reach a task.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/planrecords.h>
#include <devservice/server/handlers/pushnotices.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <data/syncbehaviour.h>

namespace handlers {

namespace {

    const QString kSchedule = QStringLiteral("schedule");
    // The category of the actions members write about a task.
    constexpr int kEvaluation = 10002;

    // The ids are converted one by one because readItem() stores the participants as the client
    // sent them, and toLongLong() reads both numbers and decimal texts.
    bool takesPart(const QVariantMap &item, qint64 personId)
    {
        for (const QVariant &id : item.value(QStringLiteral("participant")).toList()) {
            if (id.toLongLong() == personId)
                return true;
        }
        return false;
    }

    // An item without a manager reads as 0 here, so it belongs to nobody with a real id.
    bool manages(const QVariantMap &item, qint64 personId)
    {
        return item.value(QStringLiteral("manager")).toLongLong() == personId;
    }

    // The item as the task lists read it, with its project and names.
    QVariantMap itemWire(const DevStore &store, const QVariantMap &item)
    {
        QVariantMap out = DevStore::wire(item);
        const QVariantMap manager
            = store.row(QStringLiteral("person"), item.value(QStringLiteral("manager")).toLongLong());
        out.insert(QStringLiteral("managerName"), manager.value(QStringLiteral("pname")));
        const QVariantMap project
            = store.row(taskrecords::kind(), item.value(QStringLiteral("taskId")).toLongLong());
        // A task whose project record is gone still goes out, without "teamId" and "taskBean".
        if (!project.isEmpty()) {
            out.insert(QStringLiteral("teamId"), project.value(QStringLiteral("teamId")));
            out.insert(QStringLiteral("taskBean"),
                QVariantMap {{QStringLiteral("id"), project.value(QStringLiteral("id"))},
                    {QStringLiteral("title"), project.value(QStringLiteral("title"))},
                    {QStringLiteral("tstate"), project.value(QStringLiteral("tstate"))}});
        }
        return out;
    }

    // The filters of the task lists: project, company, status.
    bool matches(HandlerContext &context, const DevStore &store, const QVariantMap &item)
    {
        // 0 switches the project and company filters off, but the status filter needs -1 for that,
        // since status 0 is a real value: the open tasks.
        const qint64 taskId = context.paramIntOr(QStringLiteral("taskId"), 0);
        const qint64 companyId = context.paramIntOr(QStringLiteral("taskTeamId"), 0);
        const int status = int(context.paramIntOr(QStringLiteral("status"), -1));
        if (taskId != 0 && item.value(QStringLiteral("taskId")).toLongLong() != taskId)
            return false;
        if (status != -1 && item.value(QStringLiteral("status")).toInt() != status)
            return false;
        // The task record does not hold its company, so the project has to be looked up. This test
        // comes last to spare the lookup for tasks already ruled out. A project that is gone reads
        // as owner 0 and matches no company.
        if (companyId != 0) {
            const QVariantMap project
                = store.row(taskrecords::kind(), item.value(QStringLiteral("taskId")).toLongLong());
            if (project.value(QStringLiteral("ownerId")).toLongLong() != companyId)
                return false;
        }
        return true;
    }

    // The shared body of the three personal lists: `mine` says which tasks belong to the list,
    // matches() applies the request's filters, then the result is sorted, given its names and cut
    // to a page.
    DevReply itemPage(HandlerContext &context, const std::function<bool(const QVariantMap &)> &mine)
    {
        DevStore &store = context.store();
        // `mine` is asked first, so matches() reads the request and the project only for the
        // person's own tasks.
        QList<QVariantMap> items = store.rowsWhere(
            kSchedule, [&](const QVariantMap &item) { return mine(item) && matches(context, store, item); });
        // Nearest end first.
        std::stable_sort(items.begin(), items.end(), [](const QVariantMap &a, const QVariantMap &b) {
            // The dates are compared as numbers, and a task without a readable end date counts as
            // 0 and comes first. The stable sort keeps tasks of equal end in the order the store
            // gave them, so that pages do not reshuffle them.
            return a.value(QStringLiteral("endDate")).toLongLong()
                < b.value(QStringLiteral("endDate")).toLongLong();
        });
        QVariantList list;
        for (const QVariantMap &item : qAsConst(items))
            list.append(itemWire(store, item));
        return DevReply::ok(taskrecords::pageOf(list, context.paramIntOr(QStringLiteral("start"), 0),
            context.paramIntOr(QStringLiteral("pageSize"), 30)));
    }

    // Takes finished tasks too unless the request gives a status. A person who is both manager and
    // participant of a task sees it once.
    DevReply findMyItemList(HandlerContext &context)
    {
        const qint64 me = context.personId();
        return itemPage(
            context, [me](const QVariantMap &item) { return manages(item, me) || takesPart(item, me); });
    }

    DevReply findMyManageItemList(HandlerContext &context)
    {
        const qint64 me = context.personId();
        // Waiting for me: the unfinished tasks I execute.
        return itemPage(context, [me](const QVariantMap &item) {
            // The status is fixed to open here and matches() applies the request's own status on
            // top, so a request for finished tasks gets an empty list.
            return manages(item, me) && item.value(QStringLiteral("status")).toInt() == 0;
        });
    }

    // A manager who is also listed as a participant does not get the task here, which keeps this
    // list apart from the managed one.
    DevReply findMyParticipateItemList(HandlerContext &context)
    {
        const qint64 me = context.personId();
        return itemPage(
            context, [me](const QVariantMap &item) { return takesPart(item, me) && !manages(item, me); });
    }

    // {"totalNum", "manageNum", "participantNum"} under the same filters.
    DevReply findMyItemStaticticsBo(HandlerContext &context)
    {
        // Counts in one pass with the conditions of the three lists above; a change to one of them
        // has to be made here as well, or the numbers will not match the lists.
        const DevStore &store = context.store();
        const qint64 me = context.personId();
        int total = 0;
        int managed = 0;
        int taking = 0;
        for (const QVariantMap &item : store.rows(kSchedule)) {
            if (!matches(context, store, item))
                continue;
            const bool isManager = manages(item, me);
            const bool isParticipant = takesPart(item, me) && !isManager;
            total += isManager || isParticipant ? 1 : 0;
            managed += isManager && item.value(QStringLiteral("status")).toInt() == 0 ? 1 : 0;
            taking += isParticipant ? 1 : 0;
        }
        return DevReply::ok(QVariantMap {{QStringLiteral("totalNum"), total},
            {QStringLiteral("manageNum"), managed}, {QStringLiteral("participantNum"), taking}});
    }

    using namespace planrecords;

    // The task of the "id" parameter when the person may reach it.
    QVariantMap itemParam(HandlerContext &context, const QString &key = QStringLiteral("id"))
    {
        // A missing parameter reads as id 0. An unknown task and one whose project the person does
        // not belong to both give an empty map, so the callers need a single isEmpty() test for
        // existence and access.
        const QVariantMap item = context.store().row(itemKind(), context.paramIntOr(key, 0));
        if (item.isEmpty()
            || ownerOf(context.store(), item.value(QStringLiteral("taskId")).toLongLong(), context.personId())
                   .isEmpty())
            return QVariantMap();
        return item;
    }

    // Covers both reasons itemParam() can come back empty, which is why the text names both.
    DevReply noTask()
    {
        return DevReply::error(devcode::kForbidden, QStringLiteral("任务不存在或您不是该项目成员"));
    }

    bool takesPartOrManages(const QVariantMap &item, qint64 personId)
    {
        return manages(item, personId) || takesPart(item, personId);
    }

    // A title of blanks counts as none. The notices hang on this test: a task the dialog has
    // created but not yet named is announced to nobody.
    bool isTitled(const QVariantMap &item)
    {
        return !item.value(QStringLiteral("title")).toString().trimmed().isEmpty();
    }

    QString taskTitle(const QVariantMap &item)
    {
        return pushnotices::quoted(item.value(QStringLiteral("title")).toString());
    }

    // A task the people it concerns hear of, each in their own words: the
    // executor that it is theirs, the others what happened.
    void tellTaskPeople(HandlerContext &context, const QVariantMap &item, int behType,
        const QList<qint64> &people, const QString &toExecutor, const QString &toOthers)
    {
        // Say the manager is 5. For people 5 and 7, 5 gets the executor's text and 7 the other
        // one. For people 7 alone, 5 hears nothing, since removeAll() finds no entry to take out.
        const qint64 executor = item.value(QStringLiteral("manager")).toLongLong();
        QList<qint64> others = people;
        if (others.removeAll(executor) > 0)
            pushnotices::send(context, pushnotices::aboutTask(context.store(), item, behType, toExecutor),
                {executor}, pushnotices::Shown::InCentre);
        pushnotices::send(context, pushnotices::aboutTask(context.store(), item, behType, toOthers), others,
            pushnotices::Shown::InCentre);
    }

    // Any status other than 0 counts as finished, here and in the counts of a group.
    bool isOpen(const QVariantMap &item)
    {
        return item.value(QStringLiteral("status")).toInt() == 0;
    }

    // Who finished the task and when, for the project's activity: the
    // executor may change later, the one who finished it does not.
    void keepFinish(HandlerContext &context, const QVariantMap &before, QVariantMap &item)
    {
        // Needs the new status in `item` already and must run before the row is stored. An open
        // task loses both marks, a task that goes from open to finished gets them, and one that
        // was finished before keeps its first finisher and time even if its status changes to
        // another finished value.
        if (isOpen(item)) {
            item.remove(QStringLiteral("finishDate"));
            item.remove(QStringLiteral("_finishedBy"));
        } else if (isOpen(before)) {
            item.insert(QStringLiteral("finishDate"), QString::number(context.nowMs()));
            item.insert(QStringLiteral("_finishedBy"), context.personId());
        }
    }

    // A titled task finished or opened again.
    void tellStatus(HandlerContext &context, const QVariantMap &before, const QVariantMap &after)
    {
        // Compares open with finished and not the raw status, so a change between two finished
        // values sends nothing. A task that gets its first title in the same save is also passed
        // over here; tellSavedTask() announces it as new.
        if (isOpen(before) == isOpen(after) || !isTitled(before) || !isTitled(after))
            return;
        const QString title = taskTitle(after);
        const QString text = isOpen(after) ? QStringLiteral("重新开启了任务「%1」").arg(title)
                                           : QStringLiteral("完成了任务「%1」").arg(title);
        // The executor and the others read the same text here, because finishing and reopening
        // concern both alike.
        tellTaskPeople(context, after,
            isOpen(after) ? syncbehaviour::kTaskRestarted : syncbehaviour::kTaskFinished,
            pushnotices::taskPeople(after), text, text);
    }

    // A task saved with its title for the first time is made for its
    // people; a saved task tells those it newly concerns that it is theirs
    // and those it no longer concerns that they are off it.
    void tellSavedTask(HandlerContext &context, const QVariantMap &before, const QVariantMap &after)
    {
        using namespace syncbehaviour;
        if (!isTitled(after))
            return;
        const QString title = taskTitle(after);
        const QList<qint64> now = pushnotices::taskPeople(after);
        // add() and copy() pass an empty map as `before`, which counts as untitled, so a new task
        // with a title takes this branch. One created without a title stays quiet until update()
        // brings the title, and then everybody on it is told at once.
        if (!isTitled(before)) {
            tellTaskPeople(context, after, kTaskMade, now, QStringLiteral("给你新建了任务「%1」").arg(title),
                QStringLiteral("新建了任务「%1」").arg(title));
            return;
        }
        // For people 5 and 7 before and 5 and 9 now, 9 is told the task was given to them, 7 that
        // they were taken off, and 5 and 9 then hear that 7 was removed.
        const QList<qint64> earlier = pushnotices::taskPeople(before);
        QList<qint64> added;
        for (const qint64 id : now) {
            if (!earlier.contains(id))
                added << id;
        }
        tellTaskPeople(context, after, kTaskMade, added, QStringLiteral("把任务「%1」交给了你").arg(title),
            QStringLiteral("邀请你参与任务「%1」").arg(title));
        const DevStore &store = context.store();
        for (const qint64 id : earlier) {
            if (now.contains(id))
                continue;
            pushnotices::Notice removed = pushnotices::aboutTask(
                store, after, kTaskMemberRemoved, QStringLiteral("把你移出了任务「%1」").arg(title));
            // Carries the id of the person removed in both messages, so it stays the same when the
            // text is replaced for the second one.
            removed.ext1 = QString::number(id);
            pushnotices::send(context, removed, {id}, pushnotices::Shown::InCentre);
            // The same notice is reused with a text that names the person. The first message must
            // be sent before this line, or the person removed would read the wording meant for the
            // others.
            removed.desc
                = QStringLiteral("把%1移出了任务「%2」")
                      .arg(store.row(QStringLiteral("person"), id).value(QStringLiteral("pname")).toString(),
                          title);
            pushnotices::send(context, removed, now, pushnotices::Shown::InCentre);
        }
    }

    DevReply findItemListBySummary(HandlerContext &context)
    {
        DevStore &store = context.store();
        // "resourceId" means two things here: in the request it is the id of the task group, in
        // the group's record it is the id of the project, which is what the membership test needs.
        const QVariantMap group
            = store.row(summaryKind(), context.paramIntOr(QStringLiteral("resourceId"), 0));
        if (group.isEmpty()
            || ownerOf(store, group.value(QStringLiteral("resourceId")).toLongLong(), context.personId())
                   .isEmpty())
            return DevReply::error(devcode::kForbidden, QStringLiteral("任务组不存在或您不是该项目成员"));
        QList<QVariantMap> items = itemsOf(store, group.value(QStringLiteral("id")).toLongLong());
        // Counted before the filters, so the two numbers describe the whole group. With 5 tasks, 2
        // of them finished, and a request for status 0, the answer has total 5, done 2 and 3 rows.
        int done = 0;
        for (const QVariantMap &item : qAsConst(items))
            done += item.value(QStringLiteral("status")).toInt() != 0 ? 1 : 0;
        const int total = items.size();
        const int status = int(context.paramIntOr(QStringLiteral("status"), -1));
        const qint64 memberId = context.paramIntOr(QStringLiteral("memberId"), 0);
        // Turns around the order itemsOf() gave. It must come before the rows are built and paged,
        // so that the first page starts with the last task.
        if (context.param(QStringLiteral("orderType")) == QLatin1String("DESC"))
            std::reverse(items.begin(), items.end());
        QVariantList rows;
        for (const QVariantMap &item : qAsConst(items)) {
            if (status != -1 && item.value(QStringLiteral("status")).toInt() != status)
                continue;
            if (memberId != 0 && !takesPartOrManages(item, memberId))
                continue;
            rows << itemRow(store, item);
        }
        // A page size of 0 or none at all means the whole list, unlike the personal lists with
        // their default of 30; the number of filtered rows is then used as the size.
        return DevReply::ok(QVariantMap {{QStringLiteral("total"), total}, {QStringLiteral("done"), done},
            {QStringLiteral("itemList"),
                taskrecords::pageOf(rows, context.paramIntOr(QStringLiteral("start"), 0),
                    context.paramIntOr(QStringLiteral("pageSize"), 0) > 0
                        ? context.paramIntOr(QStringLiteral("pageSize"), 0)
                        : rows.size())}});
    }

    DevReply findBo(HandlerContext &context)
    {
        const QVariantMap item = itemParam(context);
        // Only a task that exists but is out of the person's reach is refused. An id without a
        // record goes on to itemBo().
        if (item.isEmpty() && context.store().hasRow(itemKind(), context.paramIntOr(QStringLiteral("id"), 0)))
            return noTask();
        return DevReply::ok(
            itemBo(context.store(), context.paramIntOr(QStringLiteral("id"), 0), context.nowMs()));
    }

    // The editable fields of a task from a request body.
    // untitledAllowed: the task dialog creates its task as soon as it opens,
    // before anything is typed, and names it with the first save.
    QString readItem(
        DevStore &store, const QVariantMap &body, QVariantMap &item, bool untitledAllowed = false)
    {
        // Returns an empty text on success and otherwise the message for the user. Both checks
        // come before the first insert, so a refused body leaves `item` as it was. Ids and numbers
        // are read through toString(), which accepts them as JSON numbers or as texts.
        const QString title = body.value(QStringLiteral("title")).toString();
        if (title.trimmed().isEmpty() && !untitledAllowed)
            return QStringLiteral("任务名称不能为空");
        const qint64 groupId = body.value(QStringLiteral("resourceId")).toString().toLongLong();
        const QVariantMap group = store.row(summaryKind(), groupId);
        if (group.isEmpty())
            return QStringLiteral("任务组不存在");
        item.insert(QStringLiteral("title"), title);
        item.insert(QStringLiteral("summaryId"), groupId);
        // The project is taken from the group's record and not from the body, so a task cannot
        // name a project other than the one its group belongs to.
        item.insert(QStringLiteral("taskId"), group.value(QStringLiteral("resourceId")));
        // Apart from the status and the urgency, the fields are written even when the body lacks
        // them: a save without a description empties it. A client changing one field has to send
        // the others along.
        item.insert(QStringLiteral("description"), body.value(QStringLiteral("description")).toString());
        // The task dialog's save sends no status: a finished task stays so.
        if (body.contains(QStringLiteral("status")))
            item.insert(QStringLiteral("status"), body.value(QStringLiteral("status")).toString().toInt());
        item.insert(
            QStringLiteral("startDate"), storedDay(body.value(QStringLiteral("startDate")).toString()));
        item.insert(QStringLiteral("endDate"), storedDay(body.value(QStringLiteral("endDate")).toString()));
        item.insert(QStringLiteral("manager"), body.value(QStringLiteral("manager")).toString().toLongLong());
        item.insert(QStringLiteral("participant"), body.value(QStringLiteral("participant")).toList());
        item.insert(QStringLiteral("visibilityType"),
            body.value(QStringLiteral("visibilityType")).toString().toInt());
        // The urgency the task dialog picked; the other saves of a task (a
        // status click, a bar moved on the chart) do not send it and keep it.
        bool graded = false;
        // `graded` stays false when the key is missing or holds no number. The value alone would
        // not do, because toInt() gives 0 in both cases.
        const int grade = body.value(QStringLiteral("emergencyGrade")).toString().toInt(&graded);
        if (graded)
            item.insert(QStringLiteral("emergencyGrade"), grade);
        return QString();
    }

    DevReply add(HandlerContext &context)
    {
        DevStore &store = context.store();
        const QVariantMap body = context.jsonBody().toMap();
        // Defaults for what readItem() may leave alone: a body without status or urgency makes an
        // open task of urgency 1.
        QVariantMap item {{QStringLiteral("id"), store.newId()},
            {QStringLiteral("creatorId"), context.personId()},
            {QStringLiteral("createDate"), QString::number(context.nowMs())}, {QStringLiteral("status"), 0},
            {QStringLiteral("emergencyGrade"), 1}, {QStringLiteral("resourceType"), 10010001},
            {QStringLiteral("tCategory"), 1}};
        // An untitled task is allowed only when the body has no "title" key at all. A title that
        // is sent but blank is refused as in update().
        const QString error = readItem(store, body, item, !body.contains(QStringLiteral("title")));
        if (!error.isEmpty())
            return DevReply::error(devcode::kBadRequest, error);
        // Has to follow readItem(), because the project is known only once the group has been
        // read. Nothing is stored yet, so a refusal leaves no trace.
        if (ownerOf(store, item.value(QStringLiteral("taskId")).toLongLong(), context.personId()).isEmpty())
            return noTask();
        // Counted before the row is stored, so the task does not count itself: with three tasks
        // numbered 0 to 2 in the group, the new one gets 3 and stands last.
        item.insert(QStringLiteral("orderNo"),
            itemsOf(store, item.value(QStringLiteral("summaryId")).toLongLong()).size());
        store.putRow(itemKind(), item);
        tellSavedTask(context, QVariantMap(), item);
        return DevReply::ok(itemBo(store, item.value(QStringLiteral("id")).toLongLong(), context.nowMs()));
    }

    DevReply update(HandlerContext &context)
    {
        DevStore &store = context.store();
        const QVariantMap body = context.jsonBody().toMap();
        // The id comes from the body here and not from a parameter, which is why itemParam() is
        // not used and its test is repeated.
        QVariantMap item = store.row(itemKind(), body.value(QStringLiteral("id")).toString().toLongLong());
        if (item.isEmpty()
            || ownerOf(store, item.value(QStringLiteral("taskId")).toLongLong(), context.personId())
                   .isEmpty())
            return noTask();
        // Kept from before readItem() overwrites the fields; keepFinish(), tellSavedTask() and
        // tellStatus() all work out what changed by comparing with it.
        const QVariantMap before = item;
        const QString error = readItem(store, body, item);
        if (!error.isEmpty())
            return DevReply::error(devcode::kBadRequest, error);
        item.insert(QStringLiteral("updateDate"), QString::number(context.nowMs()));
        // Runs after the new status is in and before the row is stored, so the finisher is saved
        // together with the status.
        keepFinish(context, before, item);
        store.putRow(itemKind(), item);
        // The notices go out after the row is stored, so nobody is told of a change the store does
        // not have yet.
        tellSavedTask(context, before, item);
        tellStatus(context, before, item);
        return DevReply::ok(itemBo(store, item.value(QStringLiteral("id")).toLongLong(), context.nowMs()));
    }

    DevReply updateItemStatus(HandlerContext &context)
    {
        QVariantMap item = itemParam(context);
        if (item.isEmpty())
            return noTask();
        const QVariantMap before = item;
        // A request without a status writes 0 and so opens the task. The other fields stay as
        // stored, since readItem() is not involved.
        item.insert(QStringLiteral("status"), int(context.paramIntOr(QStringLiteral("status"), 0)));
        keepFinish(context, before, item);
        context.store().putRow(itemKind(), item);
        tellStatus(context, before, item);
        return DevReply::ok(true);
    }

    // The source task goes before the target (in the target's group), or
    // last in the target group.
    DevReply changeOrderNo(HandlerContext &context)
    {
        DevStore &store = context.store();
        QVariantMap source = itemParam(context, QStringLiteral("sourceId"));
        if (source.isEmpty())
            return noTask();
        const qint64 sourceId = source.value(QStringLiteral("id")).toLongLong();
        // The target may be missing: the source then goes to the end of the group.
        const QVariantMap target = store.row(itemKind(), context.paramIntOr(QStringLiteral("targetId"), 0));
        qint64 groupId = context.paramIntOr(QStringLiteral("targetSummaryId"), 0);
        // The group is the one the request names, else the target's, else the source's own, which
        // then just moves the source to its end.
        if (groupId == 0)
            groupId = target.isEmpty() ? groupOf(store, source) : groupOf(store, target);
        // Also refuses a group that does not exist, as its project is then an invalid value that
        // differs from the source's. A target in another project's group is caught here too when
        // no group is named.
        if (store.row(summaryKind(), groupId).value(QStringLiteral("resourceId"))
            != source.value(QStringLiteral("taskId")))
            return DevReply::error(devcode::kBadRequest, QStringLiteral("只能在同一项目内移动任务"));
        QList<QVariantMap> items = itemsOf(store, groupId);
        // The source must leave the list before the place is looked up, or it would be in there
        // twice after a move within its group and the target's index would be off by one.
        items.erase(std::remove_if(items.begin(), items.end(),
                        [sourceId](const QVariantMap &i) {
                            return i.value(QStringLiteral("id")).toLongLong() == sourceId;
                        }),
            items.end());
        // The default is the end; it remains when there is no target or the target is not in this
        // group.
        int at = items.size();
        for (int i = 0; i < items.size(); ++i) {
            if (!target.isEmpty()
                && items.at(i).value(QStringLiteral("id")) == target.value(QStringLiteral("id")))
                at = i;
        }
        source.insert(QStringLiteral("summaryId"), groupId);
        // For A, B, C with A moved before C, the list without A is B, C, the target is at 1, and
        // the result is B, A, C numbered 0, 1, 2.
        items.insert(at, source);
        // The whole group is numbered anew from 0 and stored. The source is written in this loop
        // as well, with its new group, so it needs no putRow() of its own.
        for (int i = 0; i < items.size(); ++i) {
            items[i].insert(QStringLiteral("orderNo"), i);
            store.putRow(itemKind(), items.at(i));
        }
        return DevReply::ok(true);
    }

    DevReply copy(HandlerContext &context)
    {
        DevStore &store = context.store();
        QVariantMap item = itemParam(context);
        const QVariantMap group
            = store.row(summaryKind(), context.paramIntOr(QStringLiteral("summaryId"), 0));
        // The person has to reach both ends: itemParam() covers the task's project, and the second
        // test the project of the group it is copied into, which may be a different one.
        if (item.isEmpty() || group.isEmpty()
            || ownerOf(store, group.value(QStringLiteral("resourceId")).toLongLong(), context.personId())
                   .isEmpty())
            return noTask();
        const qint64 groupId = group.value(QStringLiteral("id")).toLongLong();
        // The copy keeps the title as the person typed it: a mark added here
        // would grow a full title past what the task dialog's field holds.
        item.insert(QStringLiteral("id"), store.newId());
        // What is not overwritten below is kept, such as manager, participants, dates and
        // description. Attachments and comments are records of their own that point to the
        // original's id, so the copy starts without them.
        item.insert(QStringLiteral("summaryId"), groupId);
        item.insert(QStringLiteral("taskId"), group.value(QStringLiteral("resourceId")));
        // The number of tasks already in the group puts the copy at its end; the copy is not
        // stored yet and so is not counted.
        item.insert(QStringLiteral("orderNo"), itemsOf(store, groupId).size());
        // The copy is a new open task of the person copying it, so the status and both marks of
        // who finished the original have to go.
        item.insert(QStringLiteral("status"), 0);
        item.insert(QStringLiteral("creatorId"), context.personId());
        item.insert(QStringLiteral("createDate"), QString::number(context.nowMs()));
        item.remove(QStringLiteral("finishDate"));
        item.remove(QStringLiteral("_finishedBy"));
        store.putRow(itemKind(), item);
        tellSavedTask(context, QVariantMap(), item);
        return DevReply::ok(QVariantMap {{QStringLiteral("itemBean"), itemWire(store, item)},
            {QStringLiteral("memberList"), memberList(store, item)}});
    }

    DevReply remove(HandlerContext &context)
    {
        const QVariantMap item = itemParam(context);
        // A task already gone or out of reach answers false and not an error, unlike the other
        // changes here.
        if (item.isEmpty())
            return DevReply::ok(false);
        context.store().removeRow(itemKind(), item.value(QStringLiteral("id")).toLongLong());
        // `item` is a copy of the record, so its title and people can still be read after the row
        // is removed. A task that never got a title was announced to nobody and goes just as
        // quietly.
        if (isTitled(item)) {
            const QString text = QStringLiteral("删除了任务「%1」").arg(taskTitle(item));
            tellTaskPeople(
                context, item, syncbehaviour::kTaskDeleted, pushnotices::taskPeople(item), text, text);
        }
        return DevReply::ok(true);
    }

    // What the client decides the open on: the task, its member relations and
    // its project; {} when the task is gone.
    DevReply isGetIntoItem(HandlerContext &context)
    {
        const qint64 itemId = context.paramIntOr(QStringLiteral("id"), 0);
        if (!context.store().hasRow(itemKind(), itemId))
            return DevReply::ok(QVariantMap());
        const QVariantMap bo = itemBo(context.store(), itemId, context.nowMs());
        QVariantMap project = bo.value(QStringLiteral("taskBean")).toMap();
        // The manager of a running project or company may open any of its tasks.
        const int state = project.value(QStringLiteral("tstate")).toInt();
        // States 3, 4 and 5 are the ones not counted as running. A task without a project gets no
        // mark, as there is no manager to compare with.
        if (!project.isEmpty() && state != 3 && state != 4 && state != 5
            && project.value(QStringLiteral("manager")).toLongLong() == context.personId())
            project.insert(QStringLiteral("isGetInto"), 1);
        // Sends the project changed above in place of the one in `bo`; passing `bo` on as it is
        // would lose "isGetInto".
        return DevReply::ok(QVariantMap {{QStringLiteral("itemBean"), bo.value(QStringLiteral("itemBean"))},
            {QStringLiteral("memberList"), bo.value(QStringLiteral("memberList"))},
            {QStringLiteral("taskBean"), project}});
    }

    // Builds the record without storing it; the callers do that. The record refers to the file's
    // content by "_fileId", and the file type is worked out from the title, so the title has to
    // keep its extension.
    QVariantMap newArc(
        HandlerContext &context, qint64 itemId, const QString &title, qint64 size, qint64 fileId)
    {
        return QVariantMap {{QStringLiteral("id"), context.store().newId()},
            {QStringLiteral("itemId"), itemId}, {QStringLiteral("title"), title},
            {QStringLiteral("atype"), documentrecords::fileType(title)}, {QStringLiteral("asize"), size},
            {QStringLiteral("creatorId"), context.personId()},
            {QStringLiteral("createDate"), QString::number(context.nowMs())},
            {QStringLiteral("_fileId"), fileId}};
    }

    DevReply uploadLocalArc(HandlerContext &context)
    {
        const QVariantMap item = itemParam(context);
        if (item.isEmpty())
            return noTask();
        QList<DevRequest::Part> parts;
        if (!context.request().multipartParts(&parts))
            return badRequest(QStringLiteral("需要以 multipart/form-data 上传文件"));
        DevStore &store = context.store();
        QVariantList uploaded;
        for (const DevRequest::Part &part : qAsConst(parts)) {
            QString name;
            const qint64 fileId = handlerutil::storeUpload(context, part, &name);
            // storeUpload() reports through two values: a part without a name is no file and is
            // skipped, while a named part with id 0 could not be saved. The name therefore has to
            // be tested first.
            if (name.isEmpty())
                continue;
            // Ends the request at the first file that fails; attachments recorded for the parts
            // before it stay on the task.
            if (fileId == 0)
                return DevReply::error(devcode::kFailed, QStringLiteral("保存文件失败"));
            const QVariantMap arc = newArc(
                context, item.value(QStringLiteral("id")).toLongLong(), name, part.bytes.size(), fileId);
            store.putRow(arcKind(), arc);
            uploaded << arcWire(arc);
        }
        // Reached with an empty list when the form held no named file, which is answered as a bad
        // request and not as an empty success.
        if (uploaded.isEmpty())
            return badRequest(QStringLiteral("没有收到文件"));
        return DevReply::ok(uploaded, QStringLiteral("上传成功"));
    }

    // Documents of the user's drive or projects become attachments.
    DevReply uploadOnlineArc(HandlerContext &context)
    {
        const QVariantMap item = itemParam(context);
        if (item.isEmpty())
            return noTask();
        DevStore &store = context.store();
        QVariantList added;
        for (const QVariant &id : context.jsonBody().toList()) {
            // The body is an array of document ids, as numbers or as texts.
            const QVariantMap document = store.row(documentrecords::kind(), id.toString().toLongLong());
            if (document.isEmpty() || !documentrecords::mayRead(store, context.personId(), document))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限使用该文件"));
            // The attachment gets the document's "_fileId" and so shares its content; no bytes are
            // copied. Title and size are copied into the record and do not follow later changes of
            // the document.
            const QVariantMap arc = newArc(context, item.value(QStringLiteral("id")).toLongLong(),
                document.value(QStringLiteral("title")).toString(),
                document.value(QStringLiteral("asize")).toLongLong(),
                document.value(QStringLiteral("_fileId")).toLongLong());
            store.putRow(arcKind(), arc);
            added << arcWire(arc);
        }
        return DevReply::ok(added);
    }

    DevReply deleteItemArc(HandlerContext &context)
    {
        DevStore &store = context.store();
        for (const QVariant &id : context.jsonBody().toList()) {
            // The request names attachments only, so the right to delete one is found by going
            // from the attachment to its task and from there to the project. The project is asked
            // about only when the attachment exists.
            const QVariantMap arc = store.row(arcKind(), id.toString().toLongLong());
            const QVariantMap item = store.row(itemKind(), arc.value(QStringLiteral("itemId")).toLongLong());
            if (arc.isEmpty()
                || ownerOf(store, item.value(QStringLiteral("taskId")).toLongLong(), context.personId())
                       .isEmpty())
                return DevReply::error(devcode::kForbidden, QStringLiteral("附件不存在或没有权限"));
            // Removes the attachment's record alone. The content may belong to a document as well,
            // see uploadOnlineArc(), so it is not touched here. Ids are handled in turn, and a
            // refusal further on does not bring back those already removed.
            store.removeRow(arcKind(), arc.value(QStringLiteral("id")).toLongLong());
        }
        return DevReply::ok(true);
    }

    // The persons a comment mentions: the body's array of decimal ids, as
    // one comma-separated text.
    QString mentionedIds(const HandlerContext &context)
    {
        QStringList ids;
        for (const QVariant &id : context.jsonBody().toList()) {
            bool ok = false;
            const qint64 value = id.toString().toLongLong(&ok);
            // Entries that are no number or not above 0 are dropped without an error: the array
            // "12", "x", 0, "7" becomes the text 12,7. A body that is no array gives an empty
            // text.
            if (ok && value > 0)
                ids << QString::number(value);
        }
        return ids.join(QLatin1Char(','));
    }

    // A member's comment on a task: an evaluation (category 10002) written by
    // the member, naming the persons it mentions.
    QVariantMap newAction(HandlerContext &context, const QVariantMap &item, const QString &text)
    {
        // The author goes into "belongToResId" and the persons mentioned into "postResourceId";
        // ownAction() depends on the first to know who may change the comment. The name is stored
        // with the comment as it was when it was written.
        return QVariantMap {{QStringLiteral("id"), context.store().newId()},
            {QStringLiteral("resourceId"), item.value(QStringLiteral("id"))},
            {QStringLiteral("resourceType"), 40020001}, {QStringLiteral("descript"), text},
            {QStringLiteral("behCategory"), kEvaluation}, {QStringLiteral("behType"), 0},
            {QStringLiteral("belongToResId"), context.personId()},
            {QStringLiteral("postResourceId"), mentionedIds(context)},
            {QStringLiteral("personName"),
                context.store()
                    .row(QStringLiteral("person"), context.personId())
                    .value(QStringLiteral("pname"))},
            {QStringLiteral("taskId"), item.value(QStringLiteral("taskId"))},
            {QStringLiteral("itemId"), item.value(QStringLiteral("id"))},
            {QStringLiteral("createDate"), QString::number(context.nowMs())}};
    }

    DevReply estimateItem(HandlerContext &context)
    {
        const QVariantMap item = itemParam(context);
        if (item.isEmpty())
            return noTask();
        // The text comes as a parameter, since the body is taken by the ids of the persons
        // mentioned, which newAction() reads.
        const QString text = context.param(QStringLiteral("descript"));
        // A text of blanks is refused, but an accepted one is stored as typed, with its outer
        // blanks.
        if (text.trimmed().isEmpty())
            return badRequest(QStringLiteral("descript"));
        const QVariantMap action = newAction(context, item, text);
        context.store().putRow(actionKind(), action);
        return DevReply::ok(DevStore::wire(action));
    }

    DevReply findActionList(HandlerContext &context)
    {
        const QVariantMap item = itemParam(context);
        if (item.isEmpty())
            return noTask();
        const QVariantList list = actionList(context.store(), item.value(QStringLiteral("id")).toLongLong());
        return DevReply::ok(taskrecords::pageOf(list, context.paramIntOr(QStringLiteral("start"), 0),
            context.paramIntOr(QStringLiteral("pageSize"), 99)));
    }

    // Only the author changes or removes an evaluation. Comments written
    // before the author had a key of its own carry it in "postResourceId".
    QVariantMap ownAction(HandlerContext &context)
    {
        const QVariantMap action
            = context.store().row(actionKind(), context.paramIntOr(QStringLiteral("actionId"), 0));
        // The presence of the key decides, not its value. In a newer comment "postResourceId"
        // lists the persons mentioned, so reading it there would take a single mentioned person
        // for the author.
        const QString author = action.contains(QStringLiteral("belongToResId"))
            ? action.value(QStringLiteral("belongToResId")).toString()
            : action.value(QStringLiteral("postResourceId")).toString();
        // An action that does not exist and one by somebody else both give an empty map, so the
        // callers need just one test.
        return author.toLongLong() == context.personId() ? action : QVariantMap();
    }

    DevReply updateActionItem(HandlerContext &context)
    {
        QVariantMap action = ownAction(context);
        if (action.isEmpty())
            return DevReply::error(devcode::kForbidden, QStringLiteral("只能修改自己的评价"));
        action.insert(QStringLiteral("descript"), context.param(QStringLiteral("descript")));
        action.insert(QStringLiteral("postResourceId"), mentionedIds(context));
        context.store().putRow(actionKind(), action);
        return DevReply::ok(DevStore::wire(action));
    }

    DevReply deleteActionItem(HandlerContext &context)
    {
        const QVariantMap action = ownAction(context);
        // Answers false for a comment that is gone or not the person's own, as remove() does for
        // tasks, while updateActionItem() reports an error.
        if (action.isEmpty())
            return DevReply::ok(false);
        context.store().removeRow(actionKind(), action.value(QStringLiteral("id")).toLongLong());
        return DevReply::ok(true);
    }

} // namespace

// Ties the request paths to the handlers above; a handler not listed here is not reached through
// this table.
void addScheduleItemService(HandlerTable &table)
{
    table.add(clientpath::g_url_schedule_itemService_findItemListBySummary, findItemListBySummary);
    table.add(clientpath::g_url_schedule_itemService_findBo, findBo);
    table.add(clientpath::g_url_schedule_itemService_add, add);
    table.add(clientpath::g_url_schedule_itemService_update, update);
    table.add(clientpath::g_url_schedule_itemService_updateItemStatus, updateItemStatus);
    table.add(clientpath::g_url_schedule_itemService_changeOrderNo, changeOrderNo);
    table.add(clientpath::g_url_schedule_itemService_copy, copy);
    // The handler is called remove because delete is a reserved word in C++; the others bear the
    // name of their path.
    table.add(clientpath::g_url_schedule_itemService_delete, remove);
    table.add(clientpath::g_url_schedule_itemService_isGetIntoItem, isGetIntoItem);
    table.add(clientpath::g_url_schedule_itemService_uploadLocalArc, uploadLocalArc);
    table.add(clientpath::g_url_schedule_itemService_uploadOnlineArc, uploadOnlineArc);
    table.add(clientpath::g_url_schedule_itemService_deleteItemArc, deleteItemArc);
    table.add(clientpath::g_url_schedule_itemService_estimateItem, estimateItem);
    table.add(clientpath::g_url_schedule_itemService_findActionList, findActionList);
    table.add(clientpath::g_url_schedule_itemService_updateActionItem, updateActionItem);
    table.add(clientpath::g_url_schedule_itemService_deleteActionItem, deleteActionItem);
    table.add(clientpath::g_url_schedule_itemService_findMyItemList, findMyItemList);
    table.add(clientpath::g_url_schedule_itemService_findMyManageItemList, findMyManageItemList);
    table.add(clientpath::g_url_schedule_itemService_findMyParticipateItemList, findMyParticipateItemList);
    table.add(clientpath::g_url_schedule_itemService_findMyItemStaticticsBo, findMyItemStaticticsBo);
}

ORV_HANDLER_GROUP(230, addScheduleItemService);

} // namespace handlers
