// The company project list of the company workbench: the departments with
// the number of projects each leads, and a department's projects with the
// list's filter. A project belongs to the department of its manager; the
// entry with id 0 stands for the whole company.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/taskrecords.h>

#include <QSet>

#include <algorithm>

namespace handlers {

namespace {

    using companyrecords::Role;

    // The company's top-level projects, in id order.
    QList<QVariantMap> companyProjects(const DevStore &store, qint64 companyId)
    {
        return store.rowsWhere(taskrecords::kind(), [companyId](const QVariantMap &row) {
            // A missing "parentId" also reads as 0 and counts as top level. Subprojects are left
            // out here because projectWire fetches them under their parent.
            return row.value(QStringLiteral("tcategory")).toInt() == taskrecords::kProjectCategory
                && row.value(QStringLiteral("ownerType")).toInt() == taskrecords::kOwnerTypeCompany
                && row.value(QStringLiteral("ownerId")).toLongLong() == companyId
                && row.value(QStringLiteral("parentId")).toLongLong() == 0;
        });
    }

    // A set, because ledBy looks up a manager in it for each project and department.
    QSet<qint64> departmentMembers(const QVariantMap &department)
    {
        QSet<qint64> ids;
        for (const QVariant &id : department.value(QStringLiteral("_members")).toList())
            ids.insert(id.toLongLong());
        return ids;
    }

    // A person may be in several departments, and a manager in none. The department counters
    // therefore need not add up to the number of projects of the whole company.
    bool ledBy(const QVariantMap &project, const QSet<qint64> &members)
    {
        return members.contains(project.value(QStringLiteral("manager")).toLongLong());
    }

    // The answer depends on who asks: "isGetInto" is set from the asking person's membership, for
    // the project and again for each of its subprojects. Subprojects go one level deep, since they
    // are built with summary and not with this function.
    QVariantMap projectWire(HandlerContext &context, const QVariantMap &row)
    {
        DevStore &store = context.store();
        QVariantMap out = taskrecords::summary(store, row, context.nowMs());
        out.insert(QStringLiteral("isGetInto"), taskrecords::isMember(row, context.personId()) ? 1 : 0);
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        QVariantList subs;
        // One store query per project. The only condition is the parent's id, so the category and
        // owner that companyProjects checks are not looked at again.
        for (const QVariantMap &sub :
            store.rowsWhere(taskrecords::kind(), [id](const QVariantMap &candidate) {
                return candidate.value(QStringLiteral("parentId")).toLongLong() == id;
            })) {
            QVariantMap subWire = taskrecords::summary(store, sub, context.nowMs());
            subWire.insert(
                QStringLiteral("isGetInto"), taskrecords::isMember(sub, context.personId()) ? 1 : 0);
            subs.append(subWire);
        }
        out.insert(QStringLiteral("subProjectList"),
            QVariantMap {{QStringLiteral("count"), subs.size()}, {QStringLiteral("list"), subs}});
        return out;
    }

    // {"count", "list"}: the whole company first (id 0), then each
    // department with the number of projects its members lead ("counter")
    // and its members.
    DevReply findProjectDepartmentList(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        // companyFor has filled the refusal when it returns false, so it can be returned as it is.
        if (!companyrecords::companyFor(context, Role::Member, &company, &refusal))
            return refusal;
        DevStore &store = context.store();
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        // Fetched once and reused for the total and for the counter of each department.
        const QList<QVariantMap> projects = companyProjects(store, companyId);
        QVariantList list;
        // This entry has no department row behind it. Its "defaultType" is 1 just as in a stored
        // default department, so id 0 is what tells the two apart.
        list.append(QVariantMap {{QStringLiteral("id"), 0},
            {QStringLiteral("name"), QStringLiteral("所有部门")}, {QStringLiteral("taskId"), companyId},
            {QStringLiteral("defaultType"), 1}, {QStringLiteral("counter"), projects.size()}});
        for (const QVariantMap &row : companyrecords::departments(store, companyId)) {
            const QSet<qint64> members = departmentMembers(row);
            QVariantMap department = DevStore::wire(row);
            // Replaces the stored "counter", which keepInDefaultDepartment fills with the number
            // of members, by the number of projects led. With projects managed by 7, 7 and 9 and
            // the members 7 and 8, the counter is 2.
            department.insert(QStringLiteral("counter"),
                int(std::count_if(projects.begin(), projects.end(),
                    [&members](const QVariantMap &project) { return ledBy(project, members); })));
            department.insert(QStringLiteral("managerName"),
                store.row(QStringLiteral("person"), row.value(QStringLiteral("managerId")).toLongLong())
                    .value(QStringLiteral("pname")));
            QVariantList memberList;
            // The ids are read from the stored row and not from the wire form, and keep their
            // stored order.
            for (const QVariant &id : row.value(QStringLiteral("_members")).toList())
                memberList.append(handlerutil::personWire(store, id.toLongLong()));
            department.insert(QStringLiteral("memberList"), memberList);
            list.append(department);
        }
        // The count includes the whole company's entry: a company with two departments answers 3.
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // The projects of a department ("dpmId", 0: the whole company) matching
    // the filter: a part of the name, the level, the state and one member;
    // newest first unless "sort" is "create_date".
    DevReply findProjectBoByDpmId(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, Role::Member, &company, &refusal))
            return refusal;
        DevStore &store = context.store();
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        const qint64 departmentId = context.paramIntOr(QStringLiteral("dpmId"), 0);
        QSet<qint64> departmentIds;
        if (departmentId != 0) {
            const QVariantMap department = store.row(QStringLiteral("department"), departmentId);
            // Comparing the company keeps a member of one company from listing a department of
            // another by its id. Both cases get the same answer as a department that does not
            // exist.
            if (department.value(QStringLiteral("taskId")).toLongLong() != companyId)
                return DevReply::error(devcode::kFailed, QStringLiteral("部门不存在或已被删除"));
            departmentIds = departmentMembers(department);
        }
        const QString name = context.param(QStringLiteral("taskName")).trimmed();
        // The presence of the parameter switches the filter on, not its value, so 0 can be asked
        // for as a level. The state below works the same way.
        const bool filterImportant = context.hasParam(QStringLiteral("important"));
        const int important = int(context.paramIntOr(QStringLiteral("important"), -1));
        const bool filterState = context.hasParam(QStringLiteral("state"));
        const int state = int(context.paramIntOr(QStringLiteral("state"), -1));
        // Stays empty when no usable id was sent, and an empty set means no filter by people.
        QSet<qint64> memberIds;
        for (const QString &id : context.paramList(QStringLiteral("memberIds")))
            if (!id.isEmpty())
                memberIds.insert(id.toLongLong());

        QList<QVariantMap> rows;
        for (const QVariantMap &row : companyProjects(store, companyId)) {
            // For department 0 the set was never filled, so the id has to be tested first;
            // otherwise each project would be dropped.
            if (departmentId != 0 && !ledBy(row, departmentIds))
                continue;
            if (!name.isEmpty()
                && !row.value(QStringLiteral("title")).toString().contains(name, Qt::CaseInsensitive))
                continue;
            if (filterImportant && row.value(QStringLiteral("important")).toInt() != important)
                continue;
            if (filterState && row.value(QStringLiteral("tstate")).toInt() != state)
                continue;
            // One match is enough: asking for 3 and 4 keeps a project whose members are 4 and 9.
            // The manager is compared separately, so a project also matches through its manager
            // when the member list does not name that person.
            if (!memberIds.isEmpty()) {
                bool found = false;
                for (qint64 member : taskrecords::members(row))
                    found = found || memberIds.contains(member);
                if (!found && !memberIds.contains(row.value(QStringLiteral("manager")).toLongLong()))
                    continue;
            }
            rows.append(row);
        }
        const bool oldestFirst
            = context.param(QStringLiteral("sort")).trimmed() == QLatin1String("create_date");
        // The stable sort keeps projects with equal dates in the id order they came in, whichever
        // direction is asked for. Projects 1, 2 and 3 dated 100, 200 and 200 come out as 2, 3, 1
        // when the newest go first.
        std::stable_sort(rows.begin(), rows.end(), [oldestFirst](const QVariantMap &a, const QVariantMap &b) {
            const qint64 left = a.value(QStringLiteral("createDate")).toLongLong();
            const qint64 right = b.value(QStringLiteral("createDate")).toLongLong();
            return oldestFirst ? left < right : left > right;
        });
        QVariantList list;
        // Every match is converted before the page is cut, so the cost grows with the number of
        // matches and not with the page size.
        for (const QVariantMap &row : qAsConst(rows))
            list.append(projectWire(context, row));
        const bool paged = context.hasParam(QStringLiteral("pageSize"));
        // Without "pageSize" the length of the whole list serves as the page size, so nothing
        // after the start is cut off.
        return DevReply::ok(taskrecords::pageOf(list, context.paramIntOr(QStringLiteral("start"), 0),
            paged ? context.paramIntOr(QStringLiteral("pageSize"), 0) : list.size()));
    }

} // namespace

void addCompanyProjectService(HandlerTable &table)
{
    // No access level is passed, so the table's default applies to both. Each handler then checks
    // the membership in the company itself, through companyFor.
    table.add(clientpath::MethodType_GetGsxmBmList, findProjectDepartmentList);
    table.add(clientpath::MethodType_GetGsxmBmXmList, findProjectBoByDpmId);
}

ORV_HANDLER_GROUP(90, addCompanyProjectService);

} // namespace handlers
