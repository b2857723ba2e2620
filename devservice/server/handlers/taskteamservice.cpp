// /tc/taskTeamService: the user's companies and their projects.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/pushnotices.h>
#include <devservice/server/handlers/taskrecords.h>

#include <data/syncbehaviour.h>

namespace handlers {

namespace {

    using namespace taskrecords;

    // The user's default company: a plain id in "data".
    DevReply findDefaultTaskTeam(HandlerContext &context)
    {
        // The id is worked out by handlerutil::companyOf from the caller's person id alone, so
        // this handler reads no parameter and answers with the bare number, not a summary or a
        // block.
        return DevReply::ok(handlerutil::companyOf(context.store(), context.personId()));
    }

    // One company in full, for a member of it. The checks run from cheap to specific: a readable
    // taskId, then the category of the row, then membership. The two later refusals have different
    // codes, so a client can tell a wrong id from a company it does not belong to.
    DevReply findTaskTeamBo(HandlerContext &context)
    {
        bool ok = false;
        const qint64 id = context.paramInt(QStringLiteral("taskId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("taskId"));
        const QVariantMap row = context.store().row(kind(), id);
        // Rows of kind() carry their category in "tcategory", so an id alone does not prove that
        // the row is a company. The test stands before the membership test, so an id of another
        // category is answered as a company that does not exist.
        if (row.value(QStringLiteral("tcategory")).toInt() != kCompanyCategory)
            return DevReply::error(devcode::kFailed, QStringLiteral("公司不存在"));
        if (!isMember(row, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        return DevReply::ok(taskBo(context.store(), row, context.nowMs()));
    }

    // The approvers of a company's claims (trialType 1) or work hours (0):
    // "trialMember" rows with their names, and every member of the company
    // as a candidate, its member entry id in "spareVal" (what editTaskTrial
    // takes).
    DevReply listTaskTrialMember(HandlerContext &context)
    {
        // A missing taskId is read as 0 instead of being refused as a bad request; the membership
        // test on the row found for it then decides the answer.
        const qint64 companyId = context.paramIntOr(QStringLiteral("taskId"), 0);
        // Without trialType the claims list is meant (1). editTaskTrial is stricter: there the
        // parameter must be given, since it decides which approvers are replaced.
        const int trialType = static_cast<int>(context.paramIntOr(QStringLiteral("trialType"), 1));
        const QVariantMap company = context.store().row(kind(), companyId);
        if (!isMember(company, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        QVariantList approvers;
        for (const QVariantMap &row :
            context.store().rowsWhere(QStringLiteral("trialMember"), [&](const QVariantMap &row) {
                return row.value(QStringLiteral("taskId")).toLongLong() == companyId
                    && row.value(QStringLiteral("trialType")).toInt() == trialType;
            })) {
            const QVariantMap person = handlerutil::personWire(
                context.store(), row.value(QStringLiteral("personId")).toLongLong());
            // The stored row holds the approver's person id but no name. The name is looked up at
            // each call and added to the wire copy, so the answer follows the person record and
            // nothing has to be updated in "trialMember" when a name changes.
            QVariantMap approver = DevStore::wire(row);
            approver.insert(QStringLiteral("personName"), person.value(QStringLiteral("pname")));
            approvers << approver;
        }
        QVariantList people;
        // A member bean carries two ids that must not be mixed up: "id" is the membership entry,
        // "resourceId" the person. The person data is fetched by the second and the first is added
        // to it. For entry 501 of person 42 the answer holds the data of person 42 with "spareVal"
        // "501".
        for (const QVariant &entry : memberBeans(context.store(), company)) {
            const QVariantMap member = entry.toMap();
            QVariantMap person = handlerutil::personWire(
                context.store(), member.value(QStringLiteral("resourceId")).toLongLong());
            // Sent as text because the client returns these values in the body of editTaskTrial,
            // which parses them with toString().toLongLong().
            person.insert(QStringLiteral("spareVal"), member.value(QStringLiteral("id")).toString());
            people << person;
        }
        return DevReply::ok(QVariantMap {
            {QStringLiteral("trialMemberList"), approvers}, {QStringLiteral("personBeanList"), people}});
    }

    // Replaces the approvers of one kind (an administrator only): the body
    // lists member entry ids, at most two, each of a member.
    DevReply editTaskTrial(HandlerContext &context)
    {
        // companyFor does the lookup and the role check together. On success it fills company;
        // otherwise refusal holds the finished answer, which is passed on unchanged. The other
        // handlers that change an existing company here use the same pattern with Role::Owner.
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Admin, &company, &refusal))
            return refusal;
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        // The default of -1 lies outside the two accepted values, so a request without trialType
        // fails the next test and cannot replace the wrong list by accident.
        const int trialType = static_cast<int>(context.paramIntOr(QStringLiteral("trialType"), -1));
        if (trialType != 0 && trialType != 1)
            return badRequest(QStringLiteral("trialType"));
        // Member entry id to person id. The map serves twice: its keys decide whether an id in the
        // body belongs to this company, and its values supply the "personId" written beside the
        // "memberId" below.
        QMap<qint64, qint64> personOfMember;
        for (const QVariant &entry : memberBeans(context.store(), company)) {
            const QVariantMap member = entry.toMap();
            personOfMember.insert(member.value(QStringLiteral("id")).toLongLong(),
                member.value(QStringLiteral("resourceId")).toLongLong());
        }
        // Checked and gathered before anything is removed, so a refused request leaves the present
        // approvers as they were. Repeats are dropped before the limit is tested: ["501", "502",
        // "501"] gives two approvers and passes, while three different ids are refused. An empty
        // list also passes, and then the company has no approvers of this type afterwards.
        QList<qint64> chosen;
        for (const QVariant &value : context.jsonBody().toList()) {
            const qint64 memberId = value.toString().toLongLong();
            if (!personOfMember.contains(memberId))
                return DevReply::error(devcode::kFailed, QStringLiteral("审批人必须是公司成员"));
            if (!chosen.contains(memberId))
                chosen << memberId;
        }
        if (chosen.size() > 2)
            return DevReply::error(devcode::kFailed, QStringLiteral("最多能选择两个审批人!"));
        DevStore &store = context.store();
        // The filter matches both company and trialType, so replacing the approvers of work hours
        // leaves those of claims alone, and the other way round.
        for (const QVariantMap &row :
            store.rowsWhere(QStringLiteral("trialMember"), [&](const QVariantMap &row) {
                return row.value(QStringLiteral("taskId")).toLongLong() == companyId
                    && row.value(QStringLiteral("trialType")).toInt() == trialType;
            }))
            store.removeRow(QStringLiteral("trialMember"), row.value(QStringLiteral("id")).toLongLong());
        for (qint64 memberId : qAsConst(chosen)) {
            // Both ids are stored: "memberId" is what the administrator chose, "personId" is what
            // listTaskTrialMember needs to find the name. The row gets a new id even when the same
            // member was an approver before, because the old rows are already gone.
            store.putRow(QStringLiteral("trialMember"),
                QVariantMap {{QStringLiteral("id"), store.newId()}, {QStringLiteral("taskId"), companyId},
                    {QStringLiteral("memberId"), memberId},
                    {QStringLiteral("personId"), personOfMember.value(memberId)},
                    {QStringLiteral("trialType"), trialType}, {QStringLiteral("tstate"), 0},
                    {QStringLiteral("creatorId"), context.personId()},
                    {QStringLiteral("createDate"), QString::number(context.nowMs())}});
        }
        return DevReply::ok(QVariant(), QStringLiteral("设置成功"));
    }

    // The page size of the company project lists: the service pages them by
    // 20 when the client asks for no size (pageSize 0 or absent).
    qint64 teamPageSize(HandlerContext &context)
    {
        // A negative size falls back to 20 as well. A positive one is used as sent: 50 stays 50.
        const qint64 size = context.paramIntOr(QStringLiteral("pageSize"), 0);
        return size > 0 ? size : 20;
    }

    // Company blocks: each company of the user (or the one asked for) with a
    // page of its projects. "state" filters by project state.
    QVariantList companyBlocks(
        HandlerContext &context, qint64 onlyCompany, int state, qint64 start, qint64 size)
    {
        DevStore &store = context.store();
        QVariantList blocks;
        // The walk starts from the caller's own companies and onlyCompany merely narrows it. A
        // company id that is not among them therefore gives an empty list, not an error, and
        // listMyTeamTaskByTaskPage relies on that. An onlyCompany of 0 means no narrowing.
        for (const QVariantMap &company : rowsOf(store, context.personId(), kCompanyCategory)) {
            const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
            if (onlyCompany != 0 && companyId != onlyCompany)
                continue;
            QVariantList projects;
            // A project belongs to the company when its ownerType says company and its ownerId is
            // the company's id; the id alone would not tell which sort of owner it names. A
            // parentId of 0 keeps top-level projects and leaves out nested ones. State 0 switches
            // the state filter off, so with state 3, say, just the rows whose tstate is 3 remain.
            for (const QVariantMap &project :
                rowsOf(store, context.personId(), kProjectCategory, [&](const QVariantMap &row) {
                    return row.value(QStringLiteral("ownerType")).toInt() == kOwnerTypeCompany
                        && row.value(QStringLiteral("ownerId")).toLongLong() == companyId
                        && row.value(QStringLiteral("parentId")).toLongLong() == 0
                        && (state == 0 || row.value(QStringLiteral("tstate")).toInt() == state);
                }))
                projects.append(taskBo(store, project, context.nowMs()));
            // The page is cut from the complete filtered list, after the loop. Each block has its
            // own page, so the same start and size apply to every company separately, not to the
            // blocks as a whole.
            blocks.append(QVariantMap {
                {QStringLiteral("summaryBean"), summary(store, company, context.nowMs())},
                {QStringLiteral("taskBo"), pageOf(projects, start, size)},
            });
        }
        return blocks;
    }

    // The list of blocks as it stands. A missing taskId becomes 0, which asks companyBlocks for
    // all the user's companies; a missing state becomes 0 too, which means projects in any state.
    DevReply listMyTeamTask(HandlerContext &context)
    {
        return DevReply::ok(companyBlocks(context, context.paramIntOr(QStringLiteral("taskId"), 0),
            int(context.paramIntOr(QStringLiteral("state"), 0)),
            context.paramIntOr(QStringLiteral("start"), 0), teamPageSize(context)));
    }

    // One company's projects as a page.
    DevReply listMyTeamTaskByTaskPage(HandlerContext &context)
    {
        // Unlike listMyTeamTask, taskId has to be given: the answer is the page of a single
        // company, with no summary beside it to show which company it belongs to.
        bool ok = false;
        const qint64 companyId = context.paramInt(QStringLiteral("taskId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("taskId"));
        const QVariantList blocks
            = companyBlocks(context, companyId, int(context.paramIntOr(QStringLiteral("state"), 0)),
                context.paramIntOr(QStringLiteral("start"), 0), teamPageSize(context));
        // No block means that the company is not one of the user's. The client still gets a page,
        // with nothing in it, so it can read the answer the same way in both cases.
        if (blocks.isEmpty())
            return DevReply::ok(pageOf(QVariantList(), 0, 0));
        return DevReply::ok(blocks.first().toMap().value(QStringLiteral("taskBo")));
    }

    using companyrecords::Role;

    // Renames a company (its owner only); answers the new summary.
    DevReply updateTaskTeam(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!companyrecords::companyFor(context, Role::Owner, &row, &refusal))
            return refusal;
        // Trimming comes before both tests, so a title of blanks counts as empty and outer blanks
        // do not use up the limit. A title of 30 passes and one of 31 is refused; addTaskTeam
        // applies the same two rules and they should change together.
        const QString title = context.param(QStringLiteral("title")).trimmed();
        if (title.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("公司名称不能为空"));
        if (title.size() > 30)
            return DevReply::error(devcode::kFailed, QStringLiteral("公司名称不能超过30个字"));
        row.insert(QStringLiteral("title"), title);
        // The row came from companyFor with all its fields and goes back with a new title, so
        // members, administrators and the rest are kept. It is stored before the members are told,
        // so a client that reacts by asking again finds the new title.
        context.store().putRow(kind(), row);
        pushnotices::send(context, pushnotices::aboutRecord(row, syncbehaviour::kDetailChanged), members(row),
            pushnotices::Shown::DataOnly);
        return DevReply::ok(summary(context.store(), row, context.nowMs()));
    }

    // Deletes a company with its departments (its owner only).
    DevReply deleteTaskTeam(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!companyrecords::companyFor(context, Role::Owner, &row, &refusal))
            return refusal;
        DevStore &store = context.store();
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        // The departments refer to the company by "taskId" and go first; the company row follows
        // once nothing of this kind points at it.
        for (const QVariantMap &department : store.rowsWhere(QStringLiteral("department"),
                 [id](const QVariantMap &d) { return d.value(QStringLiteral("taskId")).toLongLong() == id; }))
            store.removeRow(
                QStringLiteral("department"), department.value(QStringLiteral("id")).toLongLong());
        store.removeRow(kind(), id);
        // row is a local copy, so the record's data and its member list can still be read here
        // although the stored row is gone. The recipients have to come from this copy, as the
        // store can no longer name them.
        pushnotices::send(context, pushnotices::aboutRecord(row, syncbehaviour::kDeleted), members(row),
            pushnotices::Shown::DataOnly);
        return DevReply::ok();
    }

    // A new company owned and administered by the user, who is its first
    // member in its default department; answers its summary.
    DevReply addTaskTeam(HandlerContext &context)
    {
        const QString title = context.param(QStringLiteral("title")).trimmed();
        if (title.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("公司名称不能为空"));
        if (title.size() > 30)
            return DevReply::error(devcode::kFailed, QStringLiteral("公司名称不能超过30个字"));
        DevStore &store = context.store();
        const qint64 me = context.personId();
        // Taken before the row is built because the default department, filled further down, is
        // tied to the company by this same id.
        const qint64 id = store.newId();
        // The creator is both "manager" and "teamManager" and the sole entry of "_members", which
        // holds person ids. "teamId" is a second fresh id, separate from the company's own and
        // kept as text. Owner and parent are 0, as a company stands at the top and belongs to no
        // other record. Province, city and industry are stored as sent.
        QVariantMap row {{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
            {QStringLiteral("tcategory"), kCompanyCategory}, {QStringLiteral("tstate"), 2},
            {QStringLiteral("manager"), me}, {QStringLiteral("teamManager"), me},
            {QStringLiteral("teamId"), QString::number(store.newId())},
            {QStringLiteral("createDate"), QString::number(context.nowMs())},
            {QStringLiteral("locationProvince"), context.param(QStringLiteral("locationProvince"))},
            {QStringLiteral("locationCity"), context.param(QStringLiteral("locationCity"))},
            {QStringLiteral("industryCode"), context.param(QStringLiteral("industryCode"))},
            {QStringLiteral("ownerType"), 0}, {QStringLiteral("ownerId"), 0}, {QStringLiteral("parentId"), 0},
            {QStringLiteral("_members"), QVariantList {me}}};
        // setAdmins changes the local map, so it must run before putRow or the stored company
        // would lack its administrator.
        companyrecords::setAdmins(row, {me});
        store.putRow(kind(), row);
        // Runs after the company is stored and before the summary is built, so the answer
        // describes the company with its first member already placed.
        companyrecords::keepInDefaultDepartment(store, id, {me}, me, context.nowMs());
        return DevReply::ok(summary(store, row, context.nowMs()));
    }

    // Replaces the administrators (the owner only); the body names them:
    // {"memberIds": ["id", ...]}. Every one must be a member.
    DevReply editAdminGroup(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!companyrecords::companyFor(context, Role::Owner, &row, &refusal))
            return refusal;
        // The whole list is checked before the row is touched: one id that is no member refuses
        // the request and the old administrators stay. A repeated id is kept once, so nobody is
        // told twice below.
        QList<qint64> ids;
        for (const QVariant &id : context.jsonBody().toMap().value(QStringLiteral("memberIds")).toList()) {
            const qint64 personId = id.toLongLong();
            if (!isMember(row, personId))
                return DevReply::error(devcode::kFailed, QStringLiteral("管理员必须是公司成员"));
            if (!ids.contains(personId))
                ids << personId;
        }
        // Must be read before setAdmins overwrites the list, since the notices depend on the
        // difference. With administrators 1 and 2 before and 2 and 3 now, person 3 is told of
        // becoming one, person 1 of no longer being one, and person 2 hears nothing.
        const QList<qint64> before = companyrecords::admins(row);
        companyrecords::setAdmins(row, ids);
        context.store().putRow(kind(), row);
        for (const qint64 person : qAsConst(ids)) {
            if (!before.contains(person))
                pushnotices::tellAdministrator(context, row, person, true);
        }
        for (const qint64 person : before) {
            if (!ids.contains(person))
                pushnotices::tellAdministrator(context, row, person, false);
        }
        return DevReply::ok();
    }

} // namespace

// Ties the handlers to their request paths. They live in the unnamed namespace, so the table is
// how code elsewhere gets to them; a new handler needs a line here or no request arrives at it.
void addTaskTeamService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskTeamService_updateTaskTeam, updateTaskTeam);
    table.add(clientpath::g_url_taskTeamService_deleteTaskTeam, deleteTaskTeam);
    table.add(clientpath::g_url_taskTeamService_addTaskTeam, addTaskTeam);
    table.add(clientpath::g_url_taskTeamService_editAdminGroup, editAdminGroup);
    table.add(clientpath::g_url_taskTeamService_findDefaultTaskTeam, findDefaultTaskTeam);
    table.add(clientpath::g_url_taskTeamService_findTaskTeamBo, findTaskTeamBo);
    table.add(clientpath::g_url_taskTeamService_listTaskTrialMember, listTaskTrialMember);
    table.add(clientpath::g_url_taskTeamService_editTaskTrial, editTaskTrial);
    table.add(clientpath::g_url_taskTeamService_listMyTeamTask, listMyTeamTask);
    table.add(clientpath::g_url_taskTeamService_listMyTeamTaskByTaskPage, listMyTeamTaskByTaskPage);
}

ORV_HANDLER_GROUP(60, addTaskTeamService);

} // namespace handlers
