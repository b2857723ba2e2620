// The members of one project: its activity feed (/tc/taskService/
// findTaskProcess), its member list, member and administrator changes, the
// evaluation of a member and a member's task counts (/tc/taskMemberService),
// and the project's invitation link (/tc/taskDepartmentService; a company's
// link stays with the departments' handlers).
//
// Who may do what: members read; administrators (the manager, the team
// manager and the administrator list) change members and evaluate others;
// only the manager names administrators. Nobody evaluates themselves, and the
// two scores of an evaluation add up to at most 100.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/projectactivity.h>
#include <devservice/server/handlers/pushnotices.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace handlers {

namespace {

    // Kinds under which this file's own rows are kept: evaluations, invitation links and the tasks
    // that are counted. Rows of different kinds are read apart, so a changed text no longer finds
    // the rows stored under the old one.
    const QString kAssess = QStringLiteral("assess");
    const QString kInvitation = QStringLiteral("invitation");
    const QString kSchedule = QStringLiteral("schedule");
    // A link lasts 48 hours, which is 172,800,000 ms; linkWire compares its age in the same unit.
    constexpr qint64 kLinkLifetimeMs = 48LL * 3600 * 1000;

    // Reads ids from a list whose entries may be texts or numbers: ["12", 7] gives 12 and 7. A
    // value that is no list gives an empty result, an entry that is no number gives 0, and
    // duplicates stay in.
    QList<qint64> idsOf(const QVariant &list)
    {
        QList<qint64> ids;
        for (const QVariant &id : list.toList())
            ids << id.toLongLong();
        return ids;
    }

    // The opposite of idsOf for the administrator list, which is stored as decimal texts, while
    // "_members" is stored as numbers. Since idsOf reads both forms, readers need not care which
    // one a list uses.
    QVariantList texts(const QList<qint64> &ids)
    {
        QVariantList out;
        for (qint64 id : ids)
            out << QString::number(id);
        return out;
    }

    // The test for an empty row comes first because a missing "tcategory" would read as 0; an id
    // that finds nothing is never taken for a project, whatever number the category has.
    bool isProject(const QVariantMap &row)
    {
        return !row.isEmpty()
            && row.value(QStringLiteral("tcategory")).toInt() == taskrecords::kProjectCategory;
    }

    // The project named by the parameter when the asker is a member of it.
    bool projectFor(HandlerContext &context, const QString &param, QVariantMap *project, DevReply *refusal)
    {
        // paramInt reports through ok, so a parameter that is not a number is refused as a bad
        // request instead of being looked up as id 0.
        bool ok = false;
        const qint64 id = context.paramInt(param, &ok);
        if (!ok) {
            *refusal = DevReply::error(devcode::kBadRequest, QStringLiteral("缺少参数 %1").arg(param));
            return false;
        }
        *project = context.store().row(taskrecords::kind(), id);
        // Existence is checked before membership, so an unknown id and a foreign project get
        // different codes. The row found is already in *project at this point; callers must not
        // use it when the result is false.
        if (!isProject(*project)) {
            *refusal = DevReply::error(devcode::kFailed, QStringLiteral("项目不存在"));
            return false;
        }
        if (!taskrecords::isMember(*project, context.personId())) {
            *refusal = DevReply::error(devcode::kForbidden, QStringLiteral("您不是该项目的成员"));
            return false;
        }
        return true;
    }

    // Turns a stored time in milliseconds, kept as text or number, into service time written like
    // "2026-05-01 09:30:00". The activity list shows this form.
    QString dayTime(const QVariant &storedMs)
    {
        return handlerutil::serviceTime(storedMs.toLongLong())
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    // The project's activity, newest first, page by "start" and "pageSize":
    // what was recorded and what its tasks and their comments tell.
    DevReply findTaskProcess(HandlerContext &context)
    {
        QVariantMap project;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &project, &refusal))
            return refusal;
        // The id comes from the project row that passed the check, and the current time is handed
        // over for the records to be built against.
        const QList<QVariantMap> rows = projectactivity::recordsOf(
            context.store(), project.value(QStringLiteral("id")).toLongLong(), context.nowMs());
        QVariantList list;
        for (const QVariantMap &row : rows) {
            QVariantMap wire = DevStore::wire(row);
            // The text is made from the stored row, which still holds milliseconds, and replaces
            // whatever the wire copy carries under the same key.
            wire.insert(QStringLiteral("createTime"), dayTime(row.value(QStringLiteral("createTime"))));
            list << wire;
        }
        // Without parameters the answer starts at the first record and holds up to 999. The cut is
        // made after the whole list has been converted, so "start" counts records and not pages:
        // start 20 with pageSize 10 asks for the third ten.
        const qint64 start = context.paramIntOr(QStringLiteral("start"), 0);
        const qint64 size = context.paramIntOr(QStringLiteral("pageSize"), 999);
        return DevReply::ok(
            QVariantMap {{QStringLiteral("behSummaryBeanList"), taskrecords::pageOf(list, start, size)}});
    }

    // The project's members as person records.
    DevReply findPageTaskMember(HandlerContext &context)
    {
        QVariantMap project;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &project, &refusal))
            return refusal;
        const DevStore &store = context.store();
        QVariantList list;
        // A person can come up more than once among the member beans; the set keeps the first
        // appearance and its place in the order.
        QSet<qint64> seen;
        for (const QVariant &entry : taskrecords::memberBeans(store, project)) {
            const qint64 personId = entry.toMap().value(QStringLiteral("resourceId")).toLongLong();
            if (seen.contains(personId))
                continue;
            seen.insert(personId);
            QVariantMap person = handlerutil::personWire(store, personId);
            // The name goes out under a second key as well, next to "pname" which the person
            // record already has.
            person.insert(QStringLiteral("personName"), person.value(QStringLiteral("pname")));
            list << person;
        }
        // The count is taken from the list after repeated people were dropped, so it always
        // matches the number of entries sent.
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // {"add": [...], "delete": [...]} of the JSON body, as ids.
    void changeOf(HandlerContext &context, QList<qint64> *add, QList<qint64> *remove)
    {
        // A body that is missing or no JSON object becomes an empty map here, so both lists come
        // out empty and the callers change nobody.
        const QVariantMap body = context.jsonBody().toMap();
        *add = idsOf(body.value(QStringLiteral("add")));
        *remove = idsOf(body.value(QStringLiteral("delete")));
    }

    // Declared ahead because the handler made by updateTaskMember calls it before its definition.
    DevReply updateProjectMembers(HandlerContext &context);

    // Discussion groups change their members through the group service.
    DevHandler updateTaskMember(DevHandler groups)
    {
        // The handler for groups is captured by value, so the returned function keeps its own copy
        // after updateTaskMember has ended. The choice is made anew for each request from the id
        // it carries.
        return [groups](HandlerContext &context) {
            if (taskrecords::isChatGroup(
                    context.store(), context.param(QStringLiteral("taskId")).toLongLong()))
                return groups(context);
            return updateProjectMembers(context);
        };
    }

    // Applies both lists in one write: removals first, then additions, then the administrator
    // list, and at last the notices. Refusals all come before the write, so a refused request
    // leaves the project as it was.
    DevReply updateProjectMembers(HandlerContext &context)
    {
        QVariantMap project;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &project, &refusal))
            return refusal;
        if (!taskrecords::isAdmin(project, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您没有权限管理项目成员"));
        QList<qint64> add;
        QList<qint64> remove;
        changeOf(context, &add, &remove);
        const qint64 manager = project.value(QStringLiteral("manager")).toLongLong();
        // A project must keep its manager among its members. One forbidden id refuses the whole
        // request, including the other changes in it.
        if (remove.contains(manager))
            return DevReply::error(devcode::kFailed, QStringLiteral("不能移除项目负责人"));
        const QList<qint64> before = taskrecords::members(project);
        QList<qint64> members = before;
        QList<qint64> left;
        // removeAll returns how many entries went, so "left" holds people who really were members.
        // With members 1, 2, 3 and "delete" 2, 8 the list becomes 1, 3 and left is 2; the unknown
        // 8 is passed over without an error.
        for (qint64 id : remove) {
            if (members.removeAll(id) > 0)
                left << id;
        }
        QList<qint64> joined;
        for (qint64 id : add) {
            // Members already present and ids without a person row are skipped silently. As each
            // new id is appended at once, an id given twice is added once: to members 1, 3 the
            // list 3, 9, 9 adds just 9.
            if (!members.contains(id) && !context.store().row(QStringLiteral("person"), id).isEmpty()) {
                members << id;
                joined << id;
            }
        }
        QVariantList stored;
        for (qint64 id : members)
            stored << id;
        project.insert(QStringLiteral("_members"), stored);
        // A person who left is no administrator either.
        QList<qint64> admins = idsOf(project.value(QStringLiteral("adminGroups")));
        // This goes through the requested ids rather than "left", so an administrator entry is
        // also cleared for somebody who was not in the member list.
        for (qint64 id : remove)
            admins.removeAll(id);
        project.insert(QStringLiteral("adminGroups"), texts(admins));
        context.store().putRow(taskrecords::kind(), project);
        // The audience is the old members plus the new ones, so people who were just removed still
        // hear of it. For old members 1, 2, 3 with 2 leaving and 9 joining it is 1, 2, 3, 9.
        QList<qint64> everyone = before;
        everyone << joined;
        pushnotices::tellMembers(context, project, joined, left, everyone);
        return DevReply::ok(true);
    }

    // Works on local copies of the lists and stores the project once at the end. People whose role
    // really changed are gathered on the way, since they are the ones who get a notice.
    DevReply updateTaskAdmin(HandlerContext &context)
    {
        QVariantMap project;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &project, &refusal))
            return refusal;
        // Stricter than the member changes: being on the administrator list is not enough here.
        if (project.value(QStringLiteral("manager")).toLongLong() != context.personId())
            return DevReply::error(devcode::kForbidden, QStringLiteral("只有项目负责人可以设置管理员"));
        QList<qint64> add;
        QList<qint64> remove;
        changeOf(context, &add, &remove);
        QList<qint64> admins = idsOf(project.value(QStringLiteral("adminGroups")));
        const QList<qint64> members = taskrecords::members(project);
        QList<qint64> dropped;
        for (qint64 id : remove) {
            // An id that was no administrator is passed over, so nobody is told of losing a role
            // they did not have.
            if (admins.removeAll(id) > 0)
                dropped << id;
        }
        QList<qint64> named;
        for (qint64 id : add) {
            // Returning from the middle of the loop loses nothing: neither the removals nor the
            // earlier additions have been stored yet, and no notice has gone out.
            if (!members.contains(id))
                return DevReply::error(devcode::kFailed, QStringLiteral("管理员须是项目成员"));
            if (!admins.contains(id)) {
                admins << id;
                named << id;
            }
        }
        project.insert(QStringLiteral("adminGroups"), texts(admins));
        context.store().putRow(taskrecords::kind(), project);
        // Notices follow the write, so whoever reacts to one by asking again finds the new list.
        // The last argument tells being named (true) from being dropped (false).
        for (const qint64 person : qAsConst(named))
            pushnotices::tellAdministrator(context, project, person, true);
        for (const qint64 person : qAsConst(dropped))
            pushnotices::tellAdministrator(context, project, person, false);
        return DevReply::ok(true);
    }

    // Reads one score; 0 and 100 both count as valid. *value is written even when the result is
    // false, so callers must look at the result first.
    bool scoreParam(HandlerContext &context, const QString &name, int *value)
    {
        bool ok = false;
        *value = int(context.paramInt(name, &ok));
        return ok && *value >= 0 && *value <= 100;
    }

    // Keeps one evaluation per project and evaluated person: a further one overwrites the row
    // found instead of adding another, whoever wrote the earlier one.
    DevReply editAssess(HandlerContext &context)
    {
        QVariantMap project;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &project, &refusal))
            return refusal;
        const qint64 me = context.personId();
        // A missing parameter becomes 0 and is left to the checks below, which compare it with the
        // asker and look for it among the members.
        const qint64 personId = context.paramIntOr(QStringLiteral("personEdId"), 0);
        if (!taskrecords::isAdmin(project, me))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您没有权限评价该成员"));
        if (personId == me)
            return DevReply::error(devcode::kForbidden, QStringLiteral("不能评价自己"));
        if (!taskrecords::isMember(project, personId))
            return DevReply::error(devcode::kFailed, QStringLiteral("该成员不在项目中"));
        int efficiency = 0;
        int performance = 0;
        // The order matters: the sum is formed after both scores have been read and found in
        // range. 60 and 40 pass with exactly 100, 60 and 41 are refused.
        if (!scoreParam(context, QStringLiteral("efficiency"), &efficiency)
            || !scoreParam(context, QStringLiteral("performance"), &performance)
            || efficiency + performance > 100)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("评分须为整数，总分不超过100分"));
        const QString content = context.param(QStringLiteral("content"));
        // size() counts UTF-16 units, so most Chinese characters count as one and an emoji usually
        // as two. A text of exactly 200 is accepted, and so is an empty one.
        if (content.size() > 200)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("评价内容不能超过200字"));
        DevStore &store = context.store();
        const qint64 projectId = project.value(QStringLiteral("id")).toLongLong();
        QVariantMap row;
        for (const QVariantMap &existing : store.rowsWhere(kAssess, [&](const QVariantMap &r) {
                 return r.value(QStringLiteral("taskId")).toLongLong() == projectId
                     && r.value(QStringLiteral("assessPersonEdId")).toLongLong() == personId;
             })) {
            // If several rows match, the one with the highest id is taken: of rows 12 and 30 it is
            // 30 that gets the new values, and 12 stays untouched.
            if (row.isEmpty()
                || existing.value(QStringLiteral("id")).toLongLong()
                    > row.value(QStringLiteral("id")).toLongLong())
                row = existing;
        }
        // An existing row keeps its id, so the write below replaces it; a new id is drawn just for
        // a first evaluation.
        if (row.isEmpty())
            row.insert(QStringLiteral("id"), store.newId());
        row.insert(QStringLiteral("taskId"), projectId);
        row.insert(QStringLiteral("assessPersonEdId"), personId);
        // The evaluator is not part of the search above, so the row names whoever evaluated last.
        // The time is renewed along with it.
        row.insert(QStringLiteral("assessPersonId"), me);
        row.insert(QStringLiteral("efficiency"), efficiency);
        row.insert(QStringLiteral("performance"), performance);
        row.insert(QStringLiteral("assessContent"), content);
        row.insert(QStringLiteral("assessState"), 1);
        row.insert(QStringLiteral("createTime"), QString::number(context.nowMs()));
        store.putRow(kAssess, row);
        return DevReply::ok(true);
    }

    // A member's tasks in the project: all, unfinished and finished.
    DevReply findPersonalItemStatictics(HandlerContext &context)
    {
        QVariantMap project;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &project, &refusal))
            return refusal;
        const qint64 projectId = project.value(QStringLiteral("id")).toLongLong();
        const qint64 personId = context.paramIntOr(QStringLiteral("personId"), 0);
        int total = 0;
        int done = 0;
        // A task counts for the person in its "manager" field. Somebody without tasks in the
        // project gets 0 for all three numbers.
        for (const QVariantMap &item : context.store().rowsWhere(kSchedule, [&](const QVariantMap &r) {
                 return r.value(QStringLiteral("taskId")).toLongLong() == projectId
                     && r.value(QStringLiteral("manager")).toLongLong() == personId;
             })) {
            ++total;
            // Any status other than 0 counts as finished, and unfinished is the rest: statuses 0,
            // 0 and 1 give total 3, doing 2 and done 1.
            if (item.value(QStringLiteral("status")).toInt() != 0)
                ++done;
        }
        return DevReply::ok(QVariantMap {{QStringLiteral("totalNum"), total},
            {QStringLiteral("doingNum"), total - done}, {QStringLiteral("doneNum"), done},
            {QStringLiteral("personBean"), handlerutil::personWire(context.store(), personId)}});
    }

    // Completes a link for the answer. The row is taken by value, so the expiry mark and the names
    // stay out of the store and are worked out afresh with each answer.
    QVariantMap linkWire(HandlerContext &context, QVariantMap row, const QVariantMap &project)
    {
        const qint64 created = row.value(QStringLiteral("createDate")).toLongLong();
        // The comparison is strict: a link aged exactly 48 hours is still valid, one millisecond
        // later it is marked with 1.
        row.insert(QStringLiteral("isExpire"), context.nowMs() - created > kLinkLifetimeMs ? 1 : 0);
        row.insert(QStringLiteral("teamName"), project.value(QStringLiteral("title")));
        row.insert(QStringLiteral("initiatorName"),
            context.store()
                .row(QStringLiteral("person"), row.value(QStringLiteral("initiator")).toLongLong())
                .value(QStringLiteral("pname")));
        return DevStore::wire(row);
    }

    // Makes and stores a link for the project, with the asker as initiator. The caller must have
    // checked the asker's rights, as nothing is checked here.
    QVariantMap newLink(HandlerContext &context, const QVariantMap &project)
    {
        // "taskId" is the key by which projectLink finds the row again. The address ends in the
        // first 16 of the 32 hex digits of a new UUID, and the date is stored as text in
        // milliseconds.
        QVariantMap row {{QStringLiteral("id"), context.store().newId()},
            {QStringLiteral("taskId"), project.value(QStringLiteral("id"))},
            {QStringLiteral("initiator"), context.personId()},
            {QStringLiteral("creatorId"), context.personId()}, {QStringLiteral("departmentId"), 0},
            {QStringLiteral("url"),
                QStringLiteral("invite/") + QUuid::createUuid().toString(QUuid::Id128).left(16)},
            {QStringLiteral("createDate"), QString::number(context.nowMs())}};
        context.store().putRow(kInvitation, row);
        return row;
    }

    // A seeded link carries its age in minutes ("_ageMinutes"): its date is
    // fixed the first time it is asked for.
    DevReply projectLink(HandlerContext &context, const QVariantMap &project)
    {
        if (!taskrecords::isAdmin(project, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您没有权限邀请成员"));
        const qint64 id = project.value(QStringLiteral("id")).toLongLong();
        QList<QVariantMap> rows = context.store().rowsWhere(kInvitation,
            [id](const QVariantMap &row) { return row.value(QStringLiteral("taskId")).toLongLong() == id; });
        // The link is made on the first request and reused afterwards. An expired one is returned
        // as well, marked by linkWire; replacing it takes a reset.
        if (rows.isEmpty())
            return DevReply::ok(linkWire(context, newLink(context, project), project));
        QVariantMap row = rows.first();
        if (row.contains(QStringLiteral("_ageMinutes"))) {
            // take() also removes the mark, so the age is turned into a date once and the link
            // grows older from then on. An age of 90 minutes puts the date 5,400,000 ms before
            // now.
            const qint64 age = row.take(QStringLiteral("_ageMinutes")).toLongLong() * 60 * 1000;
            row.insert(QStringLiteral("createDate"), QString::number(context.nowMs() - age));
            context.store().putRow(kInvitation, row);
        }
        return DevReply::ok(linkWire(context, row, project));
    }

    // The project's link, or the company's through the departments' handler.
    DevHandler addMemberInvitation(DevHandler companyLink)
    {
        // The row is looked up first just to choose the handler: an id that names no project goes
        // to the company handler with the request unchanged. Membership is checked afterwards, for
        // projects.
        return [companyLink](HandlerContext &context) {
            const QVariantMap row
                = context.store().row(taskrecords::kind(), context.paramIntOr(QStringLiteral("taskId"), 0));
            if (!isProject(row))
                return companyLink(context);
            QVariantMap project;
            DevReply refusal;
            if (!projectFor(context, QStringLiteral("taskId"), &project, &refusal))
                return refusal;
            return projectLink(context, project);
        };
    }

    // Replaces a link by a new one. The request names the link and not the project, so the project
    // is found through the link's "taskId".
    DevHandler resetMemberInvitation(DevHandler companyReset)
    {
        return [companyReset](HandlerContext &context) {
            const QVariantMap old
                = context.store().row(kInvitation, context.paramIntOr(QStringLiteral("Id"), 0));
            const QVariantMap project
                = context.store().row(taskrecords::kind(), old.value(QStringLiteral("taskId")).toLongLong());
            // An unknown link leads to project id 0, and a link without a project finds none
            // either; unless a project turns up, the company handler answers.
            if (!isProject(project))
                return companyReset(context);
            if (!taskrecords::isMember(project, context.personId())
                || !taskrecords::isAdmin(project, context.personId()))
                return DevReply::error(devcode::kForbidden, QStringLiteral("您没有权限重置邀请链接"));
            // The old row goes before the new one is made. Were it kept, projectLink, which takes
            // the first row it finds for the project, could go on handing out the old link.
            context.store().removeRow(kInvitation, old.value(QStringLiteral("id")).toLongLong());
            return DevReply::ok(linkWire(context, newLink(context, project), project));
        };
    }

} // namespace

// Each wrapped handler is fetched from the table while the arguments are evaluated, before add()
// puts the new one under the same path. The earlier groups must have registered theirs by then.
void addProjectMembers(HandlerTable &table)
{
    table.add(clientpath::g_url_taskService_findTaskProcess, findTaskProcess);
    table.add(clientpath::g_url_taskMemberService_findPageTaskMember, findPageTaskMember);
    table.add(clientpath::g_url_taskMemberService_updateTaskMember,
        updateTaskMember(
            handlerutil::existingHandler(table, clientpath::g_url_taskMemberService_updateTaskMember)));
    table.add(clientpath::g_url_taskMemberService_updateTaskAdmin, updateTaskAdmin);
    table.add(clientpath::g_url_taskMemberService_editAssess, editAssess);
    table.add(clientpath::g_url_taskMemberService_findPersonalItemStatictics, findPersonalItemStatictics);
    table.add(clientpath::g_url_taskDepartmentService_addMemberInvitation,
        addMemberInvitation(handlerutil::existingHandler(
            table, clientpath::g_url_taskDepartmentService_addMemberInvitation)));
    table.add(clientpath::g_url_taskDepartmentService_resetMemberInvitation,
        resetMemberInvitation(handlerutil::existingHandler(
            table, clientpath::g_url_taskDepartmentService_resetMemberInvitation)));
}

// Late: takes over the activity and the project links from the groups before it.
ORV_HANDLER_GROUP(360, addProjectMembers);

} // namespace handlers
