// What changes a whole project (/tc/taskService): its information and a
// chat group turned into a project (updateTaskDynamic), the copy and what a
// copy can take along (copyTask, findTaskCopyBo), a template made of it
// (projectToTemplate), the hand-over (updateTaskManager; a company's stays
// with the company handlers), its state (updateTaskTState), deleting and
// leaving it (deleteTask, quitTask) and pinning (updateTaskTopState); and a
// personal template category (/tc/templateClassService/addTemplateClass).
//
// Who may do what: the person in charge edits, copies, hands over and
// deletes; the team manager too changes the state and deletes;
// administrators make templates; members pin and leave (the person in
// charge hands over first). Each refusal carries its reason.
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

#include <QDate>
#include <QDateTime>

namespace handlers {

namespace {

    using namespace taskrecords;

    // Kinds of the template rows: projectToTemplate reads the categories that addTemplateClass
    // writes and stores its templates under the second kind.
    const QString kTemplateClass = QStringLiteral("projectTemplateClass");
    const QString kTemplate = QStringLiteral("projectTemplate");
    // Counted in UTF-16 units after trimming; a title of exactly 60 is accepted. Editing and
    // copying share the limit, and the refusal texts name the number too, so they must change
    // together.
    constexpr int kTitleLimit = 60;

    // A row without an id, such as the empty map of a failed lookup, gives 0.
    qint64 idOf(const QVariantMap &row)
    {
        return row.value(QStringLiteral("id")).toLongLong();
    }

    // Accepts texts and numbers alike. What is no list gives an empty result, and an entry that is
    // no number gives 0.
    QList<qint64> idsOf(const QVariant &list)
    {
        QList<qint64> ids;
        for (const QVariant &id : list.toList())
            ids << id.toLongLong();
        return ids;
    }

    // Compares with the one person in charge; the administrator list plays no part here.
    bool isManager(const QVariantMap &row, qint64 personId)
    {
        return row.value(QStringLiteral("manager")).toLongLong() == personId;
    }

    // The team manager is copied from the company when a project is assigned to it and set to 0
    // when it becomes personal, both in applyFields; with 0 no real person matches.
    bool isTeamManager(const QVariantMap &row, qint64 personId)
    {
        return row.value(QStringLiteral("teamManager")).toLongLong() == personId;
    }

    // The project named by the parameter when the asker is one of its members.
    bool projectFor(HandlerContext &context, const QString &param, QVariantMap *row, DevReply *refusal)
    {
        bool ok = false;
        // A parameter that cannot be read leaves an empty row, so it gets the same answer as an
        // unknown project.
        const qint64 id = context.paramInt(param, &ok);
        *row = ok ? context.store().row(kind(), id) : QVariantMap();
        // An empty row is refused by itself, since its category would read as 0. *row is filled
        // even when the result is false and must not be used then.
        if (row->isEmpty() || row->value(QStringLiteral("tcategory")).toInt() != kProjectCategory) {
            *refusal = DevReply::error(devcode::kFailed, QStringLiteral("项目不存在"));
            return false;
        }
        if (!isMember(*row, context.personId())) {
            *refusal = DevReply::error(devcode::kForbidden, QStringLiteral("您不是该项目的成员"));
            return false;
        }
        return true;
    }

    // Shorthand for refusals that concern the asker's rights; bad values and missing records use
    // other codes.
    DevReply refuse(const QString &reason)
    {
        return DevReply::error(devcode::kForbidden, reason);
    }

    // "2026-12-17T00:00:00.000+0800" -> "2026-12-17"; empty for anything else.
    QString dayOf(const QVariant &serviceDate)
    {
        // Just the first ten characters are parsed, so time and zone are ignored and the day stays
        // as written. A day that does not exist, such as "2026-02-30", also gives an empty text,
        // which applyFields stores as no date.
        const QDate day = QDate::fromString(serviceDate.toString().left(10), Qt::ISODate);
        return day.isValid() ? day.toString(Qt::ISODate) : QString();
    }

    // Replaces the whole member list and drops repeated ids, keeping the first place of each: 3,
    // 5, 3 becomes 3, 5. Callers who want to add people must pass the present members too.
    void setMembers(QVariantMap &row, const QList<qint64> &ids)
    {
        QVariantList list;
        for (qint64 id : ids) {
            if (!list.contains(id))
                list << id;
        }
        row.insert(QStringLiteral("_members"), list);
    }

    // The fields the body names in "updateFields" (all it carries when the
    // list is absent), checked; false with the refusal on a bad value.
    bool applyFields(HandlerContext &context, const QVariantMap &body, QVariantMap &row, DevReply *refusal)
    {
        // The row is changed step by step, so after a refusal it may hold some of the new values.
        // Callers therefore drop it and store it just on success.
        QStringList fields = context.paramList(QStringLiteral("updateFields"));
        // copyTask builds a small body of its own and leans on this fallback to have its owner
        // fields taken up.
        if (fields.isEmpty())
            fields = body.keys();
        const qint64 me = context.personId();
        if (fields.contains(QStringLiteral("title"))) {
            const QString title = body.value(QStringLiteral("title")).toString().trimmed();
            // A title that is named in the list but missing from the body reads as empty and is
            // refused, so a project cannot lose its title this way.
            if (title.isEmpty() || title.size() > kTitleLimit) {
                *refusal
                    = DevReply::error(devcode::kBadRequest, QStringLiteral("项目名称不能为空且不超过60字"));
                return false;
            }
            row.insert(QStringLiteral("title"), title);
        }
        // Unlike the title, a description may be empty; one that is named but not carried by the
        // body is cleared.
        if (fields.contains(QStringLiteral("description")))
            row.insert(QStringLiteral("description"), body.value(QStringLiteral("description")).toString());
        // A date that is not being changed comes from the row, so the order check below also
        // covers a request with a single date. With a stored start of 2026-05-10, a new end of
        // 2026-05-01 is refused.
        const QString start = fields.contains(QStringLiteral("startDate"))
            ? dayOf(body.value(QStringLiteral("startDate")))
            : row.value(QStringLiteral("startDate")).toString();
        const QString end = fields.contains(QStringLiteral("endDate"))
            ? dayOf(body.value(QStringLiteral("endDate")))
            : row.value(QStringLiteral("endDate")).toString();
        // Comparing the texts works because ISO days have a fixed width and sort like dates. Equal
        // days pass, and so does a range with one side open.
        if (!start.isEmpty() && !end.isEmpty() && end < start) {
            *refusal = DevReply::error(devcode::kBadRequest, QStringLiteral("结束时间不能早于开始时间"));
            return false;
        }
        row.insert(QStringLiteral("startDate"), start);
        row.insert(QStringLiteral("endDate"), end);
        // The body must carry the value as well; otherwise a level that is merely named would read
        // as 0 and overwrite the stored one.
        if (fields.contains(QStringLiteral("important")) && body.contains(QStringLiteral("important"))) {
            const int level = body.value(QStringLiteral("important")).toInt();
            if (level < 0 || level > 2) {
                *refusal = DevReply::error(devcode::kBadRequest, QStringLiteral("项目级别不正确"));
                return false;
            }
            row.insert(QStringLiteral("important"), level);
        }
        if (fields.contains(QStringLiteral("participant")) && body.contains(QStringLiteral("participant"))) {
            QList<qint64> ids = members(row);
            // Participants are added and never removed here. Somebody already in the list is
            // dropped again by setMembers, so members 1, 2 with participants 2, 5 become 1, 2, 5.
            ids << idsOf(body.value(QStringLiteral("participant")));
            setMembers(row, ids);
        }
        if (fields.contains(QStringLiteral("ownerType")) && body.contains(QStringLiteral("ownerType"))) {
            const int ownerType = body.value(QStringLiteral("ownerType")).toInt();
            const qint64 ownerId = body.value(QStringLiteral("ownerId")).toLongLong();
            if (ownerType == kOwnerTypeCompany) {
                const QVariantMap company = context.store().row(kind(), ownerId);
                // The category test keeps the id of some other record, or of none, from being
                // taken for a company; the asker has to belong to the company too.
                if (company.value(QStringLiteral("tcategory")).toInt() != kCompanyCategory
                    || !isMember(company, me)) {
                    *refusal = refuse(QStringLiteral("您不是该公司的成员"));
                    return false;
                }
                // The company's manager becomes the project's team manager and with that may
                // change its state and delete it. This is a copy of the value at this moment.
                row.insert(QStringLiteral("teamManager"), company.value(QStringLiteral("manager")));
            } else if (ownerType == kOwnerTypePerson) {
                if (ownerId != me) {
                    *refusal = refuse(QStringLiteral("项目只能归属于您自己"));
                    return false;
                }
                // A personal project has no team manager, so the rights of a former company's
                // manager end here.
                row.insert(QStringLiteral("teamManager"), 0);
            }
            row.insert(QStringLiteral("ownerType"), ownerType);
            row.insert(QStringLiteral("ownerId"), ownerId);
        }
        return true;
    }

    // A data sync about the project to the people named.
    void tellProject(HandlerContext &context, const QVariantMap &row, int behType,
        const QList<qint64> &people, const QString &desc = QString())
    {
        pushnotices::send(
            context, pushnotices::aboutRecord(row, behType, desc), people, pushnotices::Shown::DataOnly);
    }

    // Gives 0 for a project that belongs to no company, which lets callers compare two owners as
    // plain numbers.
    qint64 companyOwning(const QVariantMap &row)
    {
        return row.value(QStringLiteral("ownerType")).toInt() == kOwnerTypeCompany
            ? row.value(QStringLiteral("ownerId")).toLongLong()
            : 0;
    }

    // What a change of a project tells: its members that it changed, the
    // people it gained that they joined, and the companies whose project
    // lists it entered or left.
    void tellChangedProject(HandlerContext &context, const QVariantMap &before, const QVariantMap &after)
    {
        const QList<qint64> earlier = members(before);
        // The change goes to those who were members before; people who were added learn of the
        // project through the joining notice below.
        tellProject(context, after, syncbehaviour::kDetailChanged, earlier);
        QList<qint64> joined;
        for (const qint64 id : members(after)) {
            if (!earlier.contains(id))
                joined << id;
        }
        pushnotices::tellMembers(context, after, joined, {}, members(after));
        const qint64 wasIn = companyOwning(before);
        const qint64 isIn = companyOwning(after);
        // Both companies are told when the owner changed, as one list loses the project and the
        // other gains it. A change within the same company leaves the lists alone, so none is
        // told.
        if (wasIn != isIn) {
            pushnotices::tellCompanyProjects(context, wasIn);
            pushnotices::tellCompanyProjects(context, isIn);
        }
    }

    // A project's information (its person in charge), or a chat group of
    // the user's made into a project.
    DevReply updateProjectDynamic(HandlerContext &context);

    // A discussion group becomes a project when "tcategory" is among the
    // fields written; its other changes (a rename) go to the group service.
    DevHandler updateTaskDynamic(DevHandler groups)
    {
        return [groups](HandlerContext &context) {
            // The id is read as text first, so a body may carry it as a string or as a number.
            const qint64 id = context.jsonBody().toMap().value(QStringLiteral("id")).toString().toLongLong();
            // Here "updateFields" itself must name "tcategory". A body that merely contains the
            // key is not enough to turn a group into a project, although applyFields would fall
            // back on the body's keys.
            if (isChatGroup(context.store(), id)
                && !context.paramList(QStringLiteral("updateFields")).contains(QStringLiteral("tcategory")))
                return groups(context);
            return updateProjectDynamic(context);
        };
    }

    // Serves two cases told apart by the stored category: a project is edited, a chat group
    // becomes a project. "category" keeps the old value throughout, so the later tests still tell
    // them apart after the row has changed.
    DevReply updateProjectDynamic(HandlerContext &context)
    {
        const QVariantMap body = context.jsonBody().toMap();
        DevStore &store = context.store();
        QVariantMap row = store.row(kind(), body.value(QStringLiteral("id")).toString().toLongLong());
        const int category = row.value(QStringLiteral("tcategory")).toInt();
        const qint64 me = context.personId();
        if (row.isEmpty() || (category != kProjectCategory && category != kChatGroupCategory))
            return DevReply::error(devcode::kFailed, QStringLiteral("项目不存在"));
        // A project is edited by its person in charge, whereas any member may convert a group.
        if (category == kProjectCategory && !isManager(row, me))
            return refuse(QStringLiteral("只有项目负责人可以修改项目信息"));
        if (category == kChatGroupCategory && !isMember(row, me))
            return refuse(QStringLiteral("您不是该群的成员"));
        DevReply refusal;
        // The copy must be taken before applyFields changes the row: the notices need the earlier
        // members and the earlier owner.
        const QVariantMap before = row;
        if (!applyFields(context, body, row, &refusal))
            return refusal;
        if (category == kChatGroupCategory) {
            // The member who converts the group becomes the person in charge. This comes after the
            // fields were applied, so no value from the body can stand in its place. State 2 is
            // also what a copied or restarted project gets.
            row.insert(QStringLiteral("tcategory"), kProjectCategory);
            row.insert(QStringLiteral("tstate"), 2);
            row.insert(QStringLiteral("manager"), me);
        }
        store.putRow(kind(), row);
        if (category == kChatGroupCategory) {
            // The group left its members' group lists for their project lists.
            tellProject(context, row, syncbehaviour::kDiscussionGroupsChanged, members(before));
            // Two audiences: the group list changes for those who were in the group, while the new
            // project appears for its present members, including participants added by the same
            // request.
            tellProject(context, row, syncbehaviour::kMade, members(row));
        } else {
            tellChangedProject(context, before, row);
        }
        // The summary is built from the changed row, so the asker sees the new values without
        // another request.
        return DevReply::ok(summary(store, row, context.nowMs()));
    }

    // Plan groups refer to their project by "resourceId". copyTask picks its groups by the same
    // field, so this number is how many a copy can take along.
    int groupCount(const DevStore &store, qint64 projectId)
    {
        return store
            .rowsWhere(planrecords::summaryKind(),
                [projectId](const QVariantMap &r) {
                    return r.value(QStringLiteral("resourceId")).toLongLong() == projectId;
                })
            .size();
    }

    // Files marked as deleted keep their row and are left out; a row without the mark reads as 0
    // and is counted.
    int fileCount(const DevStore &store, qint64 projectId)
    {
        return store
            .rowsWhere(documentrecords::kind(),
                [projectId](const QVariantMap &r) {
                    return r.value(QStringLiteral("taskId")).toLongLong() == projectId
                        && r.value(QStringLiteral("deleteFlag")).toInt() == 0;
                })
            .size();
    }

    // Tells what the project holds before a copy is made. Membership is enough to ask, while
    // copyTask itself demands the person in charge.
    DevReply findTaskCopyBo(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &row, &refusal))
            return refusal;
        const DevStore &store = context.store();
        return DevReply::ok(
            QVariantMap {{QStringLiteral("summaryBean"), summary(store, row, context.nowMs())},
                {QStringLiteral("memberCount"), members(row).size()},
                {QStringLiteral("scheduleSummaryCount"), groupCount(store, idOf(row))},
                {QStringLiteral("arcSummaryCount"), fileCount(store, idOf(row))}});
    }

    DevReply copyTask(HandlerContext &context)
    {
        QVariantMap source;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &source, &refusal))
            return refusal;
        const qint64 me = context.personId();
        if (!isManager(source, me))
            return refuse(QStringLiteral("只有项目负责人可以复制项目"));
        const QString title = context.param(QStringLiteral("title")).trimmed();
        if (title.isEmpty() || title.size() > kTitleLimit)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("项目名称不能为空且不超过60字"));
        DevStore &store = context.store();
        // The copy starts with every field of the source, and the lines below reset what belongs
        // to the old one. A field that is new to projects and must not be carried over needs a
        // line here too.
        QVariantMap copy = source;
        // Without a new id the write at the end would land on the source's row.
        copy.insert(QStringLiteral("id"), store.newId());
        copy.insert(QStringLiteral("title"), title);
        copy.insert(QStringLiteral("manager"), me);
        copy.insert(QStringLiteral("tstate"), 2);
        copy.insert(QStringLiteral("progress"), 0);
        copy.insert(QStringLiteral("topId"), 0);
        copy.insert(QStringLiteral("teamId"), QString());
        copy.insert(QStringLiteral("createDate"), QString::number(context.nowMs()));
        // Exactly "true" takes the members along; anything else, or no parameter, leaves the asker
        // as the single member.
        const bool withMembers = context.param(QStringLiteral("copyMember")) == QLatin1String("true");
        setMembers(copy, withMembers ? members(source) : QList<qint64> {me});
        // Administrators have to be members, so the list is emptied when the members stay behind.
        if (!withMembers)
            copy.insert(QStringLiteral("adminGroups"), QVariantList());
        // A new owner can be chosen for a project without a parent. One that has a parent keeps
        // the owner and team manager it took from the source, even if the request names another.
        if (source.value(QStringLiteral("parentId")).toLongLong() == 0
            && context.hasParam(QStringLiteral("ownerType"))) {
            QVariantMap body {{QStringLiteral("ownerType"), context.param(QStringLiteral("ownerType"))},
                {QStringLiteral("ownerId"), context.param(QStringLiteral("ownerId"))}};
            const int ownerType = body.value(QStringLiteral("ownerType")).toInt();
            // A personal copy always belongs to the asker: the id is replaced here, so the
            // ownership check in applyFields passes whatever the request sent.
            if (ownerType == kOwnerTypePerson)
                body.insert(QStringLiteral("ownerId"), QString::number(me));
            // The owner is checked before anything is stored; a refusal leaves neither a project
            // nor plan groups behind.
            if (!applyFields(context, body, copy, &refusal))
                return refusal;
        }
        if (context.param(QStringLiteral("copyScheduleSummary")) == QLatin1String("true")) {
            // Each group is a copy with an id of its own that points to the new project. The loop
            // runs over the list rowsWhere returned, and the groups alone are written, not the
            // tasks in them.
            for (QVariantMap group : store.rowsWhere(planrecords::summaryKind(), [&](const QVariantMap &r) {
                     return r.value(QStringLiteral("resourceId")).toLongLong() == idOf(source);
                 })) {
                group.insert(QStringLiteral("id"), store.newId());
                group.insert(QStringLiteral("resourceId"), idOf(copy));
                store.putRow(planrecords::summaryKind(), group);
            }
        }
        store.putRow(kind(), copy);
        // With copied members, all of them hear of the new project; otherwise the asker alone
        // does. The owning company's project list is told separately.
        tellProject(context, copy, syncbehaviour::kMade, members(copy));
        pushnotices::tellCompanyProjects(context, companyOwning(copy));
        return DevReply::ok(summary(store, copy, context.nowMs()));
    }

    // Reduces a project to its plan: the titles of its groups and, within each, the titles of its
    // tasks. People, dates and states are not taken over, and the project itself stays unchanged.
    DevReply projectToTemplate(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        // The project's id comes in the parameter "id" here, not in "taskId" as with most of the
        // neighbouring handlers.
        if (!projectFor(context, QStringLiteral("id"), &row, &refusal))
            return refusal;
        const qint64 me = context.personId();
        if (!isAdmin(row, me))
            return refuse(QStringLiteral("只有项目管理员可以生成模板"));
        const QString name = context.param(QStringLiteral("name")).trimmed();
        if (name.isEmpty())
            return DevReply::error(devcode::kBadRequest, QStringLiteral("请输入模板名称"));
        DevStore &store = context.store();
        const QVariantMap category
            = store.row(kTemplateClass, context.paramIntOr(QStringLiteral("classId"), 0));
        // Missing categories, system ones and those of other people all get the same answer. The
        // owner and the system mark are the ones addTemplateClass writes.
        if (category.isEmpty() || category.value(QStringLiteral("system")).toBool()
            || category.value(QStringLiteral("ownerId")).toLongLong() != me)
            return DevReply::error(devcode::kFailed, QStringLiteral("请选择您自己的类目"));
        QVariantList groups;
        // Two levels are walked, groups of the project and then items of each group, and both keep
        // the order in which planrecords returns them. A group without tasks stays in with an
        // empty list.
        for (const QVariantMap &g : planrecords::groupsOf(store, idOf(row))) {
            QVariantList tasks;
            for (const QVariantMap &item : planrecords::itemsOf(store, idOf(g)))
                tasks << item.value(QStringLiteral("title"));
            groups << QVariantMap {{QStringLiteral("title"), g.value(QStringLiteral("title"))},
                {QStringLiteral("tasks"), tasks}};
        }
        const QVariantMap entry {{QStringLiteral("id"), store.newId()}, {QStringLiteral("name"), name},
            {QStringLiteral("classId"), idOf(category)}, {QStringLiteral("imag"), 0},
            {QStringLiteral("_groups"), groups}};
        store.putRow(kTemplate, entry);
        return DevReply::ok(DevStore::wire(entry));
    }

    // The category is made the asker's own and not a system one, which is just what
    // projectToTemplate asks for. Equal names are not compared, so the same name can be used
    // twice.
    DevReply addTemplateClass(HandlerContext &context)
    {
        const QString name = context.param(QStringLiteral("name")).trimmed();
        if (name.isEmpty())
            return DevReply::error(devcode::kBadRequest, QStringLiteral("请输入类目名称"));
        DevStore &store = context.store();
        const QVariantMap category {{QStringLiteral("id"), store.newId()}, {QStringLiteral("name"), name},
            {QStringLiteral("system"), false}, {QStringLiteral("ownerId"), context.personId()}};
        store.putRow(kTemplateClass, category);
        // The answer holds the id and the name alone; the id is what a later request passes as
        // "classId".
        return DevReply::ok(
            QVariantMap {{QStringLiteral("id"), idOf(category)}, {QStringLiteral("name"), name}});
    }

    // A project's hand-over; a company's goes to the company handler.
    DevHandler updateTaskManager(DevHandler companies)
    {
        return [companies](HandlerContext &context) {
            // This first lookup decides who answers. Membership and rights are checked after the
            // request is known to concern a project, so company requests reach their handler
            // untouched.
            const QVariantMap row
                = context.store().row(kind(), context.paramIntOr(QStringLiteral("taskId"), 0));
            if (row.value(QStringLiteral("tcategory")).toInt() != kProjectCategory)
                return companies(context);
            QVariantMap project;
            DevReply refusal;
            if (!projectFor(context, QStringLiteral("taskId"), &project, &refusal))
                return refusal;
            const qint64 me = context.personId();
            if (!isManager(project, me))
                return refuse(QStringLiteral("只有项目负责人可以转让项目"));
            bool ok = false;
            const qint64 newManager = context.paramInt(QStringLiteral("managerId"), &ok);
            // The new person in charge must already be a member and somebody else; a parameter
            // that cannot be read gets the same refusal.
            if (!ok || newManager == me || !isMember(project, newManager))
                return DevReply::error(devcode::kFailed, QStringLiteral("请选择项目的其他成员"));
            project.insert(QStringLiteral("manager"), newManager);
            // The members are read before the former person in charge is taken out, so that person
            // is still told. If 4 hands over to 6 in a project of 4, 6, 9 and quits, 6 and 9 are
            // stored while 4, 6 and 9 are told.
            const QList<qint64> everyone = members(project);
            const bool quits = context.param(QStringLiteral("quitTask")) == QLatin1String("true");
            if (quits) {
                QList<qint64> ids = everyone;
                ids.removeAll(me);
                setMembers(project, ids);
            }
            // Hand-over and leaving go into one write, so the project is never stored without a
            // person in charge among its members.
            context.store().putRow(kind(), project);
            tellProject(context, project, syncbehaviour::kProjectChanged, everyone);
            // A second notice for leaving, on top of the one about the new person in charge:
            // nobody joined, and the asker is the one who left.
            if (quits)
                pushnotices::tellMembers(context, project, {}, {me}, everyone);
            return DevReply::ok();
        };
    }

    // Sets one of three states: 2 restarts the project, 3 finishes it, 4 stops it. Any of them can
    // follow any other, as the present state is not checked.
    DevReply updateTaskTState(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &row, &refusal))
            return refusal;
        const qint64 me = context.personId();
        if (!isManager(row, me) && !isTeamManager(row, me))
            return refuse(QStringLiteral("只有项目负责人可以变更项目状态"));
        // A missing parameter becomes 0, which is none of the accepted states and is refused.
        const int state = int(context.paramIntOr(QStringLiteral("tstate"), 0));
        if (state != 2 && state != 3 && state != 4)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("项目状态不正确"));
        // Must be worked out before the new state is put into the row. Setting the state a project
        // already has is accepted and stored but tells nobody.
        const bool changed = row.value(QStringLiteral("tstate")).toInt() != state;
        row.insert(QStringLiteral("tstate"), state);
        context.store().putRow(kind(), row);
        if (changed) {
            using namespace syncbehaviour;
            const QString title = pushnotices::quoted(row.value(QStringLiteral("title")).toString());
            // The code and the verb below follow the same order of states and must be changed
            // together; the last branch stands for 4, the one value left after the check above.
            const int code = state == 2 ? kRestarted : state == 3 ? kFinished : kStopped;
            const QString done = state == 2 ? QStringLiteral("重启")
                : state == 3                ? QStringLiteral("完结")
                                            : QStringLiteral("中止");
            // Unlike the data syncs of this file, this notice is one people see. arg() with both
            // texts fills the places in one pass, so a title that itself contains "%1" stays as it
            // is.
            pushnotices::send(context,
                pushnotices::aboutRecord(row, code, QStringLiteral("%1了项目「%2」").arg(done, title)),
                members(row), pushnotices::Shown::InCentre);
        }
        return DevReply::ok();
    }

    DevReply deleteTask(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &row, &refusal))
            return refusal;
        const qint64 me = context.personId();
        if (!isManager(row, me) && !isTeamManager(row, me))
            return refuse(QStringLiteral("只有项目负责人可以删除项目"));
        DevStore &store = context.store();
        // The id is kept apart because the search below captures it by value.
        const qint64 id = idOf(row);
        // Who hears of it is collected before the rows go.
        QList<QVariantMap> gone = store.rowsWhere(kind(),
            [id](const QVariantMap &r) { return r.value(QStringLiteral("parentId")).toLongLong() == id; });
        // Projects whose "parentId" names this one go with it. The rows in "gone" are copies, so
        // their members and titles are still there for the notices.
        for (const QVariantMap &child : qAsConst(gone))
            store.removeRow(kind(), idOf(child));
        store.removeRow(kind(), id);
        // The project itself joins the list after the loop above and in first place, so its
        // members are told before those of its children. Each is announced to its own members.
        gone.prepend(row);
        for (const QVariantMap &project : qAsConst(gone))
            tellProject(context, project, syncbehaviour::kDeleted, members(project));
        pushnotices::tellCompanyProjects(context, companyOwning(row));
        return DevReply::ok();
    }

    // Takes the asker out of the members and the administrators in one write. The person in charge
    // is refused, since the project would be left without one.
    DevReply quitTask(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!projectFor(context, QStringLiteral("taskId"), &row, &refusal))
            return refusal;
        const qint64 me = context.personId();
        if (isManager(row, me))
            return DevReply::error(devcode::kFailed, QStringLiteral("项目负责人不能退出项目，请先转让项目"));
        // The list without the asker serves twice: it is stored, and it is the audience of the
        // notice, which names the asker as the one who left.
        QList<qint64> ids = members(row);
        ids.removeAll(me);
        setMembers(row, ids);
        QVariantList admins;
        // The list is rebuilt as texts, the form in which administrators are stored, so a number
        // among the old entries is turned into text as well.
        for (qint64 admin : idsOf(row.value(QStringLiteral("adminGroups")))) {
            if (admin != me)
                admins << QString::number(admin);
        }
        row.insert(QStringLiteral("adminGroups"), admins);
        context.store().putRow(kind(), row);
        pushnotices::tellMembers(context, row, {}, {me}, ids);
        return DevReply::ok();
    }

    DevReply updateTaskTopState(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        // The project comes in "resourcesId" here; membership is the one condition for pinning.
        if (!projectFor(context, QStringLiteral("resourcesId"), &row, &refusal))
            return refusal;
        // 0 means pin. Any other value, and a missing parameter too, takes the pin away.
        const bool pin = context.paramIntOr(QStringLiteral("topState"), 1) == 0;
        // The pin is kept as the id of the person who set it, with 0 for none; a copy made by
        // copyTask starts with 0.
        row.insert(QStringLiteral("topId"), pin ? context.personId() : 0);
        context.store().putRow(kind(), row);
        return DevReply::ok();
    }

} // namespace

// Two of the paths already have a handler for groups or companies. It is fetched while the
// arguments are evaluated, before add() puts the new one under the same path, and is called for
// whatever is no project.
void addProjectOperations(HandlerTable &table)
{
    table.add(clientpath::g_url_taskService_updateTaskDynamic,
        updateTaskDynamic(
            handlerutil::existingHandler(table, clientpath::g_url_taskService_updateTaskDynamic)));
    table.add(clientpath::g_url_taskService_findTaskCopyBo, findTaskCopyBo);
    table.add(clientpath::g_url_taskService_copyTask, copyTask);
    table.add(clientpath::MethodType_XmToXmmb, projectToTemplate);
    table.add(clientpath::MethodType_AddXmmbClass, addTemplateClass);
    table.add(clientpath::g_url_taskService_updateTaskManager,
        updateTaskManager(
            handlerutil::existingHandler(table, clientpath::g_url_taskService_updateTaskManager)));
    table.add(clientpath::g_url_taskService_updateTaskTState, updateTaskTState);
    table.add(clientpath::g_url_taskService_deleteTask, deleteTask);
    table.add(clientpath::g_url_taskService_quitTask, quitTask);
    table.add(clientpath::g_url_taskService_updateTaskTopState, updateTaskTopState);
}

// The number has to place this group after those whose handlers it wraps; they must be in the
// table when existingHandler looks for them.
ORV_HANDLER_GROUP(370, addProjectOperations);

} // namespace handlers
