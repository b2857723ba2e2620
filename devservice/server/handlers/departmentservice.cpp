// /tc/taskDepartmentService: the departments of a company, their members and
// managers, and the company's invitation link. Every change is an
// administrator's: the service refuses it from plain members, whatever the
// client shows them.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/hrrecords.h>
#include <devservice/server/handlers/pushnotices.h>
#include <devservice/server/handlers/taskrecords.h>

#include <data/syncbehaviour.h>

#include <QUuid>

namespace handlers {

namespace {

    using companyrecords::Role;

    // Store kinds: a department row and an invitation row both name their company in "taskId", so
    // every check on either goes through that field.
    const QString kDepartment = QStringLiteral("department");
    const QString kInvitation = QStringLiteral("invitation");
    // Department heads named in the sales-resource settings: they cannot be
    // moved to another department.
    const QString kSalesHead = QStringLiteral("salesResourceHead");
    // 172,800,000 ms, the unit of nowMs(), so linkWire can compare it with a plain difference of
    // two times.
    constexpr qint64 kLinkLifetimeMs = 48LL * 3600 * 1000;
    constexpr int kSalesHeadRefused = 411;

    // An absent field gives an empty list, so a row without "_members" reads as one with nobody in
    // it. An entry that is not a number becomes 0 instead of being dropped.
    QList<qint64> idsOf(const QVariant &value)
    {
        QList<qint64> ids;
        for (const QVariant &id : value.toList())
            ids << id.toLongLong();
        return ids;
    }

    // The inverse of idsOf: rows keep their ids as a QVariantList, the form toList() reads back.
    QVariantList toVariants(const QList<qint64> &ids)
    {
        QVariantList list;
        for (qint64 id : ids)
            list << id;
        return list;
    }

    QList<QVariantMap> departmentsOf(const DevStore &store, qint64 companyId)
    {
        return companyrecords::departments(store, companyId);
    }

    // With taskCounts each member carries the number of the company's
    // projects he takes part in that run ("taskSummartCount").
    QVariantMap departmentWire(
        const DevStore &store, const QVariantMap &row, bool withMembers, bool taskCounts = false)
    {
        QVariantMap department = DevStore::wire(row);
        const QList<qint64> memberIds = idsOf(row.value(QStringLiteral("_members")));
        // Counted from the ids themselves, so the reply does not depend on the "counter" stored in
        // the row.
        department.insert(QStringLiteral("counter"), memberIds.size());
        // The name is looked up for each reply and not kept in the department, so a renamed person
        // needs no change to the department rows.
        department.insert(QStringLiteral("managerName"),
            store.row(QStringLiteral("person"), row.value(QStringLiteral("managerId")).toLongLong())
                .value(QStringLiteral("pname")));
        // taskCounts matters only in here: without withMembers no project count is worked out.
        if (withMembers) {
            QVariantList members;
            for (qint64 id : memberIds) {
                QVariantMap member = handlerutil::personWire(store, id);
                if (taskCounts)
                    member.insert(QStringLiteral("taskSummartCount"),
                        hrrecords::ongoingProjectCount(
                            store, row.value(QStringLiteral("taskId")).toLongLong(), id));
                members.append(member);
            }
            department.insert(QStringLiteral("memberList"), members);
        }
        return department;
    }

    // The department named by `key` and its company, when the person may
    // act on that company in the role.
    bool departmentFor(HandlerContext &context, const QString &key, Role role, QVariantMap *department,
        QVariantMap *company, DevReply *refusal)
    {
        // Goes from the parameter to the department row and from there to the company. On false
        // only *refusal is meant for the caller, which returns it at once; *department may already
        // be filled by then.
        bool ok = false;
        const qint64 id = context.paramInt(key, &ok);
        if (!ok) {
            *refusal = badRequest(key);
            return false;
        }
        *department = context.store().row(kDepartment, id);
        // An unknown id gives an empty row, which is how a department deleted in the meantime
        // shows up.
        if (department->isEmpty()) {
            *refusal = DevReply::error(devcode::kFailed, QStringLiteral("部门不存在或已被删除"));
            return false;
        }
        // The company is taken from the department's own "taskId", not from the request, so the
        // role is checked against the company the department really belongs to.
        return companyrecords::companyById(
            context, department->value(QStringLiteral("taskId")).toLongLong(), role, company, refusal);
    }

    // The person ids of the request body; false for anything else.
    bool bodyIds(HandlerContext &context, QList<qint64> *ids, DevReply *refusal)
    {
        const QVariant body = context.jsonBody();
        // A JSON object, a bare number or a body that does not parse is no list and is refused
        // here.
        if (body.type() != QVariant::List) {
            *refusal = badRequest(QStringLiteral("body"));
            return false;
        }
        // The first bad id refuses the whole request. The handlers call this before they store
        // anything, so a list is never applied in part.
        for (const QVariant &value : body.toList()) {
            bool ok = false;
            const qint64 id = value.toLongLong(&ok);
            if (!ok || !context.store().hasRow(QStringLiteral("person"), id)) {
                *refusal = DevReply::error(devcode::kFailed, QStringLiteral("成员不存在"));
                return false;
            }
            // Repeated ids are kept once, in the order they first appear: [12, 15, 12] gives 12,
            // 15.
            if (!ids->contains(id))
                ids->append(id);
        }
        // The callers pass in an empty list, and every entry above either adds its id, repeats one
        // or ends the call, so only an empty body list gets here with nothing.
        if (ids->isEmpty()) {
            *refusal = badRequest(QStringLiteral("body"));
            return false;
        }
        return true;
    }

    // A name of blanks alone becomes empty, so the callers' isEmpty() check refuses it as well.
    QString trimmedName(HandlerContext &context)
    {
        return context.param(QStringLiteral("name")).trimmed();
    }

    // The one way to change a department's members: it keeps "_members", "counter" and "managerId"
    // in step. With members 5 and 7 and manager 7, setting {5} leaves counter 1 and manager 0.
    // Only the map changes; the caller has to store it with putRow.
    void setMembers(QVariantMap &row, const QList<qint64> &ids)
    {
        row.insert(QStringLiteral("_members"), toVariants(ids));
        row.insert(QStringLiteral("counter"), ids.size());
        // A manager must be one of the members, so one who is no longer listed is cleared. 0
        // stands for no manager.
        if (!ids.contains(row.value(QStringLiteral("managerId")).toLongLong()))
            row.insert(QStringLiteral("managerId"), 0);
    }

    // Takes the people out of every department of the company.
    void dropFromDepartments(DevStore &store, qint64 companyId, const QList<qint64> &personIds)
    {
        // The rows are copies, so a change reaches the store only through the putRow below.
        for (QVariantMap row : departmentsOf(store, companyId)) {
            QList<qint64> members = idsOf(row.value(QStringLiteral("_members")));
            const int before = members.size();
            for (qint64 id : personIds)
                members.removeAll(id);
            // Departments that lost nobody are not written again.
            if (members.size() != before) {
                setMembers(row, members);
                store.putRow(kDepartment, row);
            }
        }
    }

    // A non-owner administrator may not remove the person in charge or
    // another administrator.
    bool mayRemove(
        const QVariantMap &company, qint64 actor, const QList<qint64> &personIds, DevReply *refusal)
    {
        // Checks the whole list before anything is removed, so one protected person refuses the
        // request for all. Nobody may remove the person in charge, not even he himself.
        const qint64 manager = company.value(QStringLiteral("manager")).toLongLong();
        for (qint64 id : personIds) {
            if (id == manager) {
                *refusal = DevReply::error(devcode::kForbidden, QStringLiteral("不能将公司负责人移出公司"));
                return false;
            }
            // The person in charge passes this test for everyone else, and an administrator may
            // remove himself. With 1 in charge and 2 and 3 administrators, 2 may remove 2 or a
            // plain member 9, but not 3.
            if (actor != manager && id != actor && companyrecords::isAdmin(company, id)) {
                *refusal = DevReply::error(
                    devcode::kForbidden, QStringLiteral("有其他管理员，您没有相关的操作权限"));
                return false;
            }
        }
        return true;
    }

    // Takes the people out of the company and all its departments. It does not check rights: call
    // mayRemove first. The company comes by value, so the caller's map still shows the old members
    // afterwards and must not be stored again.
    void removeFromCompany(HandlerContext &context, QVariantMap company, const QList<qint64> &personIds)
    {
        DevStore &store = context.store();
        // Read before dropPerson changes the record; later there would be no telling who had been
        // a member.
        const QList<qint64> before = taskrecords::members(company);
        for (qint64 id : personIds)
            companyrecords::dropPerson(company, id);
        store.putRow(taskrecords::kind(), company);
        dropFromDepartments(store, company.value(QStringLiteral("id")).toLongLong(), personIds);
        // Only people who really were members are told that they left, and each once: with members
        // 1, 4, 6 and ids 4, 9, 4 the list is just 4.
        QList<qint64> left;
        for (qint64 id : personIds) {
            if (before.contains(id) && !left.contains(id))
                left << id;
        }
        pushnotices::tellMembers(context, company, {}, left, {});
    }

    // The company's departments changed: its administrators and the people
    // moved reload them.
    void tellDepartments(HandlerContext &context, const QVariantMap &company, const QList<qint64> &moved = {})
    {
        // Call this after the rows are stored, since whoever gets the notice reads the departments
        // again. Plain members who did not move are not told.
        QList<qint64> people = pushnotices::companyAdmins(company);
        people << moved;
        pushnotices::send(context, pushnotices::aboutRecord(company, syncbehaviour::kMemberChanged), people,
            pushnotices::Shown::DataOnly);
    }

    // {"count", "list"} of the company's departments; with
    // isGetMemberList each carries its members in "memberList".
    DevReply findDepartmentList(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, Role::Member, &company, &refusal))
            return refusal;
        // Only the exact text "true" switches a flag on; "1" or "True" counts as off.
        const bool withMembers = context.param(QStringLiteral("isGetMemberList")) == QLatin1String("true");
        const bool taskCounts = context.param(QStringLiteral("isShowTaskNum")) == QLatin1String("true");
        // With a customer: which departments may see that customer profile.
        const qint64 customerId = context.paramIntOr(QStringLiteral("customerId"), 0);
        QVariantList list;
        for (const QVariantMap &row :
            departmentsOf(context.store(), company.value(QStringLiteral("id")).toLongLong())) {
            QVariantMap wire = departmentWire(context.store(), row, withMembers, taskCounts);
            // Done after departmentWire, so the answer for this customer replaces the
            // "isSetSeeAuthority" copied from the row: 0 for a hidden department, 1 for one that
            // may see him.
            if (customerId != 0)
                wire.insert(QStringLiteral("isSetSeeAuthority"),
                    crmDepartmentHidden(
                        context.store(), customerId, row.value(QStringLiteral("id")).toLongLong())
                        ? 0
                        : 1);
            list.append(wire);
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // The members of one department, any member of its company asking:
    // {"count", "list"} of people; with "isShowManeger" (the wire's spelling)
    // the manager comes first.
    DevReply findMemberListByDpmId(HandlerContext &context)
    {
        QVariantMap department;
        QVariantMap company;
        DevReply refusal;
        if (!departmentFor(context, QStringLiteral("dpmId"), Role::Member, &department, &company, &refusal))
            return refusal;
        QList<qint64> memberIds = idsOf(department.value(QStringLiteral("_members")));
        const qint64 managerId = department.value(QStringLiteral("managerId")).toLongLong();
        // removeAll returns how many entries it took out, so the manager is put in front only when
        // he was in the list: 4, 7, 9 with manager 7 becomes 7, 4, 9. Without a manager the order
        // stays. The flag is tested first, because removeAll already changes the list.
        if (context.param(QStringLiteral("isShowManeger")) == QLatin1String("true")
            && memberIds.removeAll(managerId) > 0)
            memberIds.prepend(managerId);
        QVariantList list;
        for (qint64 id : qAsConst(memberIds)) {
            const QVariantMap person = handlerutil::personWire(context.store(), id);
            // An id without a person to show is left out, and "count" follows the entries listed,
            // so it can be lower than the department's "counter".
            if (!person.isEmpty())
                list.append(person);
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // Makes an empty department without a manager, placed after the existing ones; people are
    // added by addDepartmentMember.
    DevReply addDepartment(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, Role::Admin, &company, &refusal))
            return refusal;
        const QString name = trimmedName(context);
        if (name.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("部门名称不能为空"));
        DevStore &store = context.store();
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        // One pass both looks for the name and finds the next place. Places 0, 1 and 4 give 5, and
        // a company's first department gets 0; gaps are not filled.
        int sort = 0;
        for (const QVariantMap &row : departmentsOf(store, companyId)) {
            // An exact comparison, letter case included, within this company only. Nothing is
            // stored yet when it refuses.
            if (row.value(QStringLiteral("name")).toString() == name)
                return DevReply::error(devcode::kFailed, QStringLiteral("部门名称已存在"));
            sort = qMax(sort, row.value(QStringLiteral("_sort")).toInt() + 1);
        }
        const QString now = QString::number(context.nowMs());
        // "defaultType" 0 makes this an ordinary department, which reName and deleteDepartment
        // accept. The dates are milliseconds kept as text.
        QVariantMap row {{QStringLiteral("id"), store.newId()}, {QStringLiteral("name"), name},
            {QStringLiteral("taskId"), companyId}, {QStringLiteral("defaultType"), 0},
            {QStringLiteral("creatorId"), context.personId()}, {QStringLiteral("createDate"), now},
            {QStringLiteral("updateDate"), now}, {QStringLiteral("managerId"), 0},
            {QStringLiteral("isSetSeeAuthority"), 0}, {QStringLiteral("_sort"), sort},
            {QStringLiteral("_members"), QVariantList()}};
        // Adds the "counter" field, which the row above does not set.
        setMembers(row, {});
        store.putRow(kDepartment, row);
        tellDepartments(context, company);
        // Asked for with members, so the new department carries an empty "memberList" and not a
        // missing one.
        return DevReply::ok(departmentWire(store, row, true));
    }

    DevReply reName(HandlerContext &context)
    {
        QVariantMap department;
        QVariantMap company;
        DevReply refusal;
        if (!departmentFor(context, QStringLiteral("dpmId"), Role::Admin, &department, &company, &refusal))
            return refusal;
        // Any "defaultType" other than 0 marks a default department, whose name is fixed.
        if (department.value(QStringLiteral("defaultType")).toInt() != 0)
            return DevReply::error(devcode::kFailed, QStringLiteral("默认部门不能重命名"));
        const QString name = trimmedName(context);
        if (name.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("部门名称不能为空"));
        // The row read by departmentFor is changed and stored whole, so its members, manager and
        // place stay as they were.
        department.insert(QStringLiteral("name"), name);
        department.insert(QStringLiteral("updateDate"), QString::number(context.nowMs()));
        context.store().putRow(kDepartment, department);
        tellDepartments(context, company);
        return DevReply::ok();
    }

    // Deletes the department; without keepMembers its members leave the
    // company, with it they stay: those in no other department go to the
    // company's default department, made when the company has none, so that
    // the organisation still lists them.
    DevReply deleteDepartment(HandlerContext &context, bool keepMembers)
    {
        QVariantMap department;
        QVariantMap company;
        DevReply refusal;
        if (!departmentFor(context, QStringLiteral("dpmId"), Role::Admin, &department, &company, &refusal))
            return refusal;
        // The default department takes in the members of deleted ones, so it cannot be deleted
        // itself.
        if (department.value(QStringLiteral("defaultType")).toInt() != 0)
            return DevReply::error(devcode::kFailed, QStringLiteral("默认部门不能删除"));
        DevStore &store = context.store();
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        const qint64 departmentId = department.value(QStringLiteral("id")).toLongLong();
        // Taken from the row before it goes; both branches below still need the ids.
        const QList<qint64> members = idsOf(department.value(QStringLiteral("_members")));
        // Has to come before removeRow, so that a refusal leaves the department standing. With
        // keepMembers nobody leaves the company and there is nothing to check.
        if (!keepMembers && !mayRemove(company, context.personId(), members, &refusal))
            return refusal;
        // Removed before the members are placed, so that the deleted department no longer counts
        // as one they belong to.
        store.removeRow(kDepartment, departmentId);
        if (!keepMembers) {
            removeFromCompany(context, company, members);
            // This map is still the company as it was before the removal, because
            // removeFromCompany worked on its own copy. It serves here only to address the notice.
            tellDepartments(context, company);
            return DevReply::ok();
        }
        companyrecords::keepInDefaultDepartment(
            store, companyId, members, context.personId(), context.nowMs());
        tellDepartments(context, company, members);
        return DevReply::ok();
    }

    // Adds people to a department and, where needed, to the company as well. Their other
    // departments are left alone, so a person may be in several.
    DevReply addDepartmentMember(HandlerContext &context)
    {
        QVariantMap department;
        QVariantMap company;
        DevReply refusal;
        QList<qint64> ids;
        if (!departmentFor(context, QStringLiteral("dpmId"), Role::Admin, &department, &company, &refusal)
            || !bodyIds(context, &ids, &refusal))
            return refusal;
        QList<qint64> companyMembers = taskrecords::members(company);
        QList<qint64> members = idsOf(department.value(QStringLiteral("_members")));
        QList<qint64> joined;
        QList<qint64> moved;
        // "joined" holds those new to the company, "moved" those new to the department. With
        // company 1, 2, 3, department 2 and ids 2, 3, 8, joined is 8 and moved is 3 and 8; person
        // 2 is in neither and nothing changes for him.
        for (qint64 id : ids) {
            if (!companyMembers.contains(id)) {
                companyMembers.append(id);
                joined.append(id);
            }
            if (!members.contains(id)) {
                members.append(id);
                moved.append(id);
            }
        }
        // The company is stored before the department, so a department never lists someone the
        // company does not have yet.
        company.insert(QStringLiteral("_members"), toVariants(companyMembers));
        context.store().putRow(taskrecords::kind(), company);
        setMembers(department, members);
        context.store().putRow(kDepartment, department);
        pushnotices::tellMembers(context, company, joined, {}, {});
        tellDepartments(context, company, moved);
        return DevReply::ok();
    }

    // The people leave the company and all its departments, not just the one named: "dpmId" only
    // serves to find the company.
    DevReply delMemberByDpmId(HandlerContext &context)
    {
        QVariantMap department;
        QVariantMap company;
        DevReply refusal;
        QList<qint64> ids;
        // The order is needed: mayRemove uses the company from departmentFor and the ids from
        // bodyIds, and || stops at the first refusal.
        if (!departmentFor(context, QStringLiteral("dpmId"), Role::Admin, &department, &company, &refusal)
            || !bodyIds(context, &ids, &refusal) || !mayRemove(company, context.personId(), ids, &refusal))
            return refusal;
        removeFromCompany(context, company, ids);
        return DevReply::ok();
    }

    // Looks at the whole company, not at one department: a head named for any department of it
    // counts.
    bool isSalesHead(const DevStore &store, qint64 companyId, qint64 personId)
    {
        return !store
                    .rowsWhere(kSalesHead,
                        [companyId, personId](const QVariantMap &row) {
                            return row.value(QStringLiteral("taskId")).toLongLong() == companyId
                                && row.value(QStringLiteral("personId")).toLongLong() == personId;
                        })
                    .isEmpty();
    }

    // Moves people between two departments of one company. A head named in
    // the sales-resource settings is not moved: without isContinue the move
    // is refused with 411, with it the others are moved.
    DevReply updateMember(HandlerContext &context)
    {
        QVariantMap from;
        QVariantMap to;
        QVariantMap company;
        QVariantMap otherCompany;
        DevReply refusal;
        QList<qint64> ids;
        // Both departments are checked for the role on their own, each against its own company,
        // before the two companies are compared.
        if (!departmentFor(context, QStringLiteral("oldDpmId"), Role::Admin, &from, &company, &refusal)
            || !departmentFor(context, QStringLiteral("newDpmId"), Role::Admin, &to, &otherCompany, &refusal)
            || !bodyIds(context, &ids, &refusal))
            return refusal;
        if (company.value(QStringLiteral("id")) != otherCompany.value(QStringLiteral("id")))
            return DevReply::error(devcode::kFailed, QStringLiteral("不能移动到其他公司的部门"));
        DevStore &store = context.store();
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        // Sorts the people first and changes nothing yet, so the 411 below leaves both departments
        // as they were. With ids 3, 5, 8 and 5 a head, isContinue moves 3 and 8.
        QList<qint64> moving;
        bool headKept = false;
        for (qint64 id : ids) {
            if (isSalesHead(store, companyId, id))
                headKept = true;
            else
                moving << id;
        }
        if (headKept && context.param(QStringLiteral("isContinue")) != QLatin1String("true"))
            return DevReply::error(
                kSalesHeadRefused, QStringLiteral("您选择的成员中有销售资源管理功能设置的部门负责人"));
        QList<qint64> fromMembers = idsOf(from.value(QStringLiteral("_members")));
        QList<qint64> toMembers = idsOf(to.value(QStringLiteral("_members")));
        for (qint64 id : qAsConst(moving)) {
            // Someone who is not in the old department is passed over and not added to the new
            // one.
            if (!fromMembers.contains(id))
                continue;
            fromMembers.removeAll(id);
            // A person already in both departments is only taken out of the old one.
            if (!toMembers.contains(id))
                toMembers.append(id);
        }
        // If the old department's manager is among those moved, setMembers clears him there. He
        // does not become manager of the new one.
        setMembers(from, fromMembers);
        setMembers(to, toMembers);
        store.putRow(kDepartment, from);
        // Stored last on purpose of order: if both parameters name the same department, this row,
        // still holding everyone, is the one that remains.
        store.putRow(kDepartment, to);
        tellDepartments(context, company, moving);
        return DevReply::ok();
    }

    // Here the department comes in "id", not in "dpmId" as in the other handlers.
    DevReply updateDepartmentManager(HandlerContext &context)
    {
        QVariantMap department;
        QVariantMap company;
        DevReply refusal;
        if (!departmentFor(context, QStringLiteral("id"), Role::Admin, &department, &company, &refusal))
            return refusal;
        // 0, which is also the fallback, leaves the department without a manager. Any other id
        // must be a member, the same rule setMembers keeps when members go.
        const qint64 managerId = context.paramIntOr(QStringLiteral("managerId"), 0);
        if (managerId != 0 && !idsOf(department.value(QStringLiteral("_members"))).contains(managerId))
            return DevReply::error(devcode::kFailed, QStringLiteral("部门负责人须是部门成员"));
        department.insert(QStringLiteral("managerId"), managerId);
        context.store().putRow(kDepartment, department);
        tellDepartments(context, company, {managerId});
        return DevReply::ok();
    }

    // The link record as the client reads it; isExpire once 48 hours passed.
    QVariantMap linkWire(HandlerContext &context, QVariantMap row, const QVariantMap &company)
    {
        const qint64 created = row.value(QStringLiteral("createDate")).toLongLong();
        // The link still holds at exactly 48 hours: a difference of 172,800,000 gives 0, one
        // millisecond more gives 1. The row is a copy, so the flag is worked out for each reply
        // and not stored.
        row.insert(QStringLiteral("isExpire"), context.nowMs() - created > kLinkLifetimeMs ? 1 : 0);
        row.insert(QStringLiteral("teamName"), company.value(QStringLiteral("title")));
        row.insert(QStringLiteral("initiatorName"),
            context.store()
                .row(QStringLiteral("person"), row.value(QStringLiteral("initiator")).toLongLong())
                .value(QStringLiteral("pname")));
        return DevStore::wire(row);
    }

    // Stores a link made by the current person, dated now. It does not look for an existing one:
    // linkOf and resetMemberInvitation see to it that the company has none left.
    QVariantMap newLink(HandlerContext &context, qint64 id, const QVariantMap &company)
    {
        DevStore &store = context.store();
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        // 0 when the company has no default department. The id is fixed in the link now and does
        // not follow later changes.
        const qint64 fallback
            = companyrecords::defaultDepartment(store, companyId).value(QStringLiteral("id")).toLongLong();
        // Id128 writes the UUID as 32 hexadecimal digits without braces or dashes, and the first
        // 16 of them end the url, so each new link gets a different one.
        QVariantMap row {{QStringLiteral("id"), id}, {QStringLiteral("taskId"), companyId},
            {QStringLiteral("initiator"), context.personId()},
            {QStringLiteral("creatorId"), context.personId()}, {QStringLiteral("departmentId"), fallback},
            {QStringLiteral("url"),
                QStringLiteral("invite/") + QUuid::createUuid().toString(QUuid::Id128).left(16)},
            {QStringLiteral("createDate"), QString::number(context.nowMs())}};
        store.putRow(kInvitation, row);
        return row;
    }

    // A seeded link carries its age ("_ageHours") instead of a date: its
    // date is fixed the first time it is asked for.
    QVariantMap linkOf(HandlerContext &context, const QVariantMap &company)
    {
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        QList<QVariantMap> rows = context.store().rowsWhere(kInvitation, [companyId](const QVariantMap &row) {
            return row.value(QStringLiteral("taskId")).toLongLong() == companyId;
        });
        // A company's first request makes its link; later ones get the same row back, even once it
        // has expired.
        if (rows.isEmpty())
            return newLink(context, context.store().newId(), company);
        QVariantMap row = rows.first();
        if (row.contains(QStringLiteral("_ageHours"))) {
            // take() also removes the field, so this happens once and the link ages normally from
            // then on. An age of 50 hours puts the date 180,000,000 ms back, and linkWire reports
            // it expired at once.
            const qint64 age = row.take(QStringLiteral("_ageHours")).toLongLong() * 3600 * 1000;
            row.insert(QStringLiteral("createDate"), QString::number(context.nowMs() - age));
            context.store().putRow(kInvitation, row);
        }
        return row;
    }

    // Hands out the company's link and makes one only when there is none. An expired link is
    // returned with isExpire 1, not replaced; that is left to resetMemberInvitation.
    DevReply addMemberInvitation(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, Role::Admin, &company, &refusal))
            return refusal;
        return DevReply::ok(linkWire(context, linkOf(context, company), company));
    }

    // A new link in place of the old one, which stops working.
    DevReply resetMemberInvitation(HandlerContext &context)
    {
        bool ok = false;
        // The key is spelled with a capital I, unlike the "id" of updateDepartmentManager.
        const qint64 id = context.paramInt(QStringLiteral("Id"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("Id"));
        const QVariantMap old = context.store().row(kInvitation, id);
        if (old.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("邀请链接不存在"));
        QVariantMap company;
        DevReply refusal;
        // The link's own row names the company, so the role is checked where the link belongs and
        // before the link is removed.
        if (!companyrecords::companyById(
                context, old.value(QStringLiteral("taskId")).toLongLong(), Role::Admin, &company, &refusal))
            return refusal;
        // The old row has to go: linkOf takes the first row it finds for the company and could go
        // on handing out the old link.
        context.store().removeRow(kInvitation, id);
        return DevReply::ok(linkWire(context, newLink(context, context.store().newId(), company), company));
    }

} // namespace

void addDepartmentService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskDepartmentService_findDepartmentList, findDepartmentList);
    table.add(clientpath::MethodType_GetBmcyList, findMemberListByDpmId);
    table.add(clientpath::g_url_taskDepartmentService_addDepartment, addDepartment);
    table.add(clientpath::g_url_taskDepartmentService_reName, reName);
    // Both delete paths share one function; the small lambdas fix keepMembers, as a handler takes
    // nothing but the context.
    table.add(clientpath::g_url_taskDepartmentService_delDepartment,
        [](HandlerContext &context) { return deleteDepartment(context, false); });
    table.add(clientpath::g_url_taskDepartmentService_delDepartmentKeepMembers,
        [](HandlerContext &context) { return deleteDepartment(context, true); });
    table.add(clientpath::g_url_taskDepartmentService_addDepartmentMember, addDepartmentMember);
    table.add(clientpath::g_url_taskDepartmentService_delMemberByDpmId, delMemberByDpmId);
    table.add(clientpath::g_url_taskDepartmentService_updateMember, updateMember);
    table.add(clientpath::MethodType_UpdateBmfzr, updateDepartmentManager);
    table.add(clientpath::g_url_taskDepartmentService_addMemberInvitation, addMemberInvitation);
    table.add(clientpath::g_url_taskDepartmentService_resetMemberInvitation, resetMemberInvitation);
}

ORV_HANDLER_GROUP(80, addDepartmentService);

} // namespace handlers
