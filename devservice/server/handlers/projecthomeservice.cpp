// What the projects page asks beyond the project lists: creating a project
// or a discussion group (/tc/taskService/addTaskByTemplate; a group takes the
// people its "participant" names and a chat team), the edit-conflict check
// (/tc/SystemService/findConflict) and the project template categories
// (/tc/templateClassService), from the "projectTemplateClass" and
// "projectTemplate" rows.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/chatgroupteams.h>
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

    // Both are row kinds of the store. A category row carries "name", "system" and, for a user's
    // own category, "ownerId"; a template row points to its category by "classId" and holds the
    // plan to copy in "_groups".
    const QString kTemplateClass = QStringLiteral("projectTemplateClass");
    const QString kTemplate = QStringLiteral("projectTemplate");
    constexpr int kTitleLimit = 60;

    // "2026-12-17T00:00:00.000+0800" -> "2026-12-17"; empty for anything else.
    QString dayOf(const QVariant &serviceDate)
    {
        // Only the first ten characters are read, so the time and the zone offset drop out without
        // shifting the day.
        const QDate day = QDate::fromString(serviceDate.toString().left(10), Qt::ISODate);
        return day.isValid() ? day.toString(Qt::ISODate) : QString();
    }

    // A missing row counts the same as one the person is not a member of, so an unknown parent or
    // company id gets the same forbidden answer.
    bool mayCreateUnder(const QVariantMap &row, qint64 personId)
    {
        return !row.isEmpty() && isMember(row, personId);
    }

    // A project made from a template starts with the template's task groups
    // and tasks ("_groups": [{"title", "tasks": [titles]}]), the creator
    // managing each.
    void copyTemplatePlan(HandlerContext &context, qint64 templateId, qint64 projectId)
    {
        DevStore &store = context.store();
        // An unknown template id, or a template without "_groups", gives an empty list here; the
        // loops then do nothing and the project starts without a plan.
        const QVariantList groups
            = store.row(kTemplate, templateId).value(QStringLiteral("_groups")).toList();
        const qint64 me = context.personId();
        const QString now = QString::number(context.nowMs());
        const QVariantList participant {QString::number(me)};
        for (int g = 0; g < groups.size(); ++g) {
            const QVariantMap source = groups.at(g).toMap();
            // The index becomes orderNo and so keeps the template's order. Groups with two and
            // three tasks get orderNo 0 and 1, and their tasks 0, 1 and 0, 1, 2: seven new rows in
            // all. newGroup() sets no title, so it is added before the row is stored.
            QVariantMap group = planrecords::newGroup(store, projectId, 10010001, g, me, context.nowMs());
            group.insert(QStringLiteral("title"), source.value(QStringLiteral("title")).toString());
            store.putRow(planrecords::summaryKind(), group);
            const qint64 groupId = group.value(QStringLiteral("id")).toLongLong();
            const QVariantList tasks = source.value(QStringLiteral("tasks")).toList();
            for (int t = 0; t < tasks.size(); ++t) {
                // planrecords::groupOf() reads summaryId first; without it the tasks of every
                // group would be listed under the first one. taskId ties the task to the project,
                // and together with createDate it makes each titled task show up as newly made in
                // the project's activity feed.
                store.putRow(planrecords::itemKind(),
                    QVariantMap {{QStringLiteral("id"), store.newId()},
                        {QStringLiteral("title"), tasks.at(t).toString()}, {QStringLiteral("status"), 0},
                        {QStringLiteral("resourceType"), 10010001}, {QStringLiteral("resourceId"), groupId},
                        {QStringLiteral("summaryId"), groupId}, {QStringLiteral("taskId"), projectId},
                        {QStringLiteral("orderNo"), t}, {QStringLiteral("manager"), me},
                        {QStringLiteral("creatorId"), me}, {QStringLiteral("createDate"), now},
                        {QStringLiteral("tCategory"), 1}, {QStringLiteral("emergencyGrade"), 0},
                        {QStringLiteral("participant"), participant}, {QStringLiteral("visibilityType"), 0}});
            }
        }
    }

    // The creator and the people a new discussion group names
    // ("participant": id texts), each once, unknown ids left out.
    QVariantList groupMembers(const DevStore &store, qint64 creator, const QVariantMap &summaryIn)
    {
        // The creator goes in first, so naming him among the participants does not add him again.
        // With creator 7 and participants "7", "9", "9", "x", the result is 7, 9, provided person
        // 9 exists.
        QVariantList members {creator};
        for (const QVariant &value : summaryIn.value(QStringLiteral("participant")).toList()) {
            // Text that is no number turns into 0, which the next test drops without refusing the
            // request.
            const qint64 person = value.toString().toLongLong();
            if (person != 0 && !members.contains(person) && store.hasRow(QStringLiteral("person"), person))
                members.append(person);
        }
        return members;
    }

    // Runs in a fixed order: check the title, settle who owns the new record, build its row, store
    // it, add what hangs on it (chat team, template plan) and tell the people concerned. The owner
    // comes from one of three places: the parent project, the company named in the request, or the
    // creator.
    DevReply addTaskByTemplate(HandlerContext &context)
    {
        const QVariantMap summaryIn = context.jsonBody().toMap().value(QStringLiteral("summaryBean")).toMap();
        const QString title = summaryIn.value(QStringLiteral("title")).toString().trimmed();
        if (title.isEmpty())
            return badRequest(QStringLiteral("summaryBean.title"));
        // Measured after trimming, and exactly 60 still passes. QString::size() counts UTF-16
        // units, so a character outside the basic plane, such as most emoji, counts as two.
        if (title.size() > kTitleLimit)
            return DevReply::error(devcode::kFailed, QStringLiteral("项目名称不能超过60个字"));
        DevStore &store = context.store();
        const qint64 me = context.personId();
        const qint64 parentId = summaryIn.value(QStringLiteral("parentId")).toLongLong();
        int ownerType = summaryIn.value(QStringLiteral("ownerType")).toInt();
        qint64 ownerId = summaryIn.value(QStringLiteral("ownerId")).toLongLong();
        if (parentId != 0) {
            // The parent has to be a project that the creator is a member of; a company or a
            // discussion group cannot take a sub-project this way.
            const QVariantMap parent = store.row(kind(), parentId);
            if (!mayCreateUnder(parent, me)
                || parent.value(QStringLiteral("tcategory")).toInt() != kProjectCategory)
                return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该项目的成员"));
            // Keeps the tree at two levels: project 8 may be made under project 5, but then
            // nothing can be made under 8.
            if (parent.value(QStringLiteral("parentId")).toLongLong() != 0)
                return DevReply::error(devcode::kFailed, QStringLiteral("子项目下不能再建子项目"));
            // A sub-project takes over its parent's owner, and whatever owner the request named is
            // ignored. Otherwise it could end up under another company than its parent.
            ownerType = parent.value(QStringLiteral("ownerType")).toInt();
            ownerId = parent.value(QStringLiteral("ownerId")).toLongLong();
        } else if (ownerType == kOwnerTypeCompany) {
            // The id comes from the request, so the category is checked as well as the membership:
            // a project's id passed as ownerId is refused here.
            const QVariantMap company = store.row(kind(), ownerId);
            if (!mayCreateUnder(company, me)
                || company.value(QStringLiteral("tcategory")).toInt() != kCompanyCategory)
                return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        } else {
            // A personal project always belongs to whoever creates it.
            ownerType = kOwnerTypePerson;
            // Any owner type other than company ends up here, a missing one included, and the
            // ownerId of the request is dropped.
            ownerId = me;
        }
        // All refusals lie above this point, before the first newId(), so a refused request uses
        // up no id and leaves no row behind.
        const QString now = QString::number(context.nowMs());
        QVariantMap row;
        row.insert(QStringLiteral("id"), store.newId());
        row.insert(QStringLiteral("title"), title);
        // Quick create also makes discussion groups (category 4) here.
        const bool group
            = parentId == 0 && summaryIn.value(QStringLiteral("tcategory")).toInt() == kChatGroupCategory;
        // A request for a discussion group under a parent becomes an ordinary sub-project, and so
        // does every other category asked for: this method makes nothing but these two.
        row.insert(QStringLiteral("tcategory"), group ? kChatGroupCategory : kProjectCategory);
        row.insert(QStringLiteral("tstate"), 2);
        // Held within 0 to 2: a 7 is stored as 2, a negative number as 0, and a missing value as
        // 0.
        row.insert(
            QStringLiteral("important"), qBound(0, summaryIn.value(QStringLiteral("important")).toInt(), 2));
        row.insert(QStringLiteral("progress"), 0);
        row.insert(QStringLiteral("description"), summaryIn.value(QStringLiteral("description")).toString());
        const QString start = dayOf(summaryIn.value(QStringLiteral("startDate")));
        // Without a readable start day the project starts today, by the service's calendar day and
        // not by the machine's.
        row.insert(QStringLiteral("startDate"),
            start.isEmpty() ? handlerutil::serviceDay(context.nowMs()).toString(Qt::ISODate) : start);
        const QString end = dayOf(summaryIn.value(QStringLiteral("endDate")));
        // An end day has no default: when none can be read the key is left out, so readers must
        // allow for its absence.
        if (!end.isEmpty())
            row.insert(QStringLiteral("endDate"), end);
        row.insert(QStringLiteral("createDate"), now);
        row.insert(QStringLiteral("operateDate"), now);
        row.insert(QStringLiteral("manager"), me);
        row.insert(QStringLiteral("creatorId"), me);
        row.insert(QStringLiteral("isGetInto"), 1);
        row.insert(QStringLiteral("teamManager"), me);
        // The creator's id is kept as text here but as a number in "_admins" and "_members"; code
        // that compares ids has to convert accordingly.
        row.insert(QStringLiteral("adminGroups"), QVariantList {QString::number(me)});
        row.insert(QStringLiteral("_admins"), QVariantList {me});
        row.insert(
            QStringLiteral("_members"), group ? groupMembers(store, me, summaryIn) : QVariantList {me});
        // A discussion group lives in its chat: it gets a chat team of its own.
        if (group)
            row.insert(QStringLiteral("teamId"), QString::number(store.newId()));
        row.insert(QStringLiteral("ownerType"), ownerType);
        row.insert(QStringLiteral("ownerId"), ownerId);
        row.insert(QStringLiteral("parentId"), parentId);
        // The template id is a request parameter, not part of the JSON body like the other values;
        // 0 means no template.
        const qint64 templateId = context.paramIntOr(QStringLiteral("templateId"), 0);
        if (templateId != 0)
            row.insert(QStringLiteral("templateId"), templateId);
        // Stored before the steps below, so that a client that reloads its lists on a notice
        // already finds the record. The row has to be complete by now, as nothing stores it again
        // in this method.
        store.putRow(kind(), row);
        if (group)
            chatgroupteams::follow(context, row);
        // Comes before the notices for the same reason: whoever opens the project on hearing of it
        // finds its groups and tasks in place.
        if (templateId != 0)
            copyTemplatePlan(context, templateId, row.value(QStringLiteral("id")).toLongLong());
        // Whose lists it joins: a group's members, the parent project's
        // members (its sub-projects), the company's administrators.
        using pushnotices::Shown;
        // The notices are independent of each other, so one request can cause two: a sub-project
        // of a company's project reaches both the parent's members and the company, and a group
        // made under a company reaches both its own members and the company.
        if (group)
            pushnotices::send(context, pushnotices::aboutRecord(row, syncbehaviour::kDiscussionGroupsChanged),
                members(row), Shown::DataOnly);
        if (parentId != 0) {
            // Read again because the copy used for the checks went out of scope with its block.
            // The notice is about the parent, whose detail has changed, not about the new project.
            const QVariantMap parent = store.row(kind(), parentId);
            pushnotices::send(context, pushnotices::aboutRecord(parent, syncbehaviour::kDetailChanged),
                members(parent), Shown::DataOnly);
        }
        // Tests the settled owner, not the one in the request, so a sub-project counts here when
        // its parent belongs to a company.
        if (ownerType == kOwnerTypeCompany)
            pushnotices::tellCompanyProjects(context, ownerId);
        return DevReply::ok(summary(store, row, context.nowMs()));
    }

    // Nobody else edits here: the empty answer.
    DevReply findConflict(HandlerContext &)
    {
        return DevReply::ok(QString());
    }

    // The categories of one kind (system or the user's own) with their templates.
    QVariantList templateClasses(const DevStore &store, bool system, qint64 personId)
    {
        QVariantList out;
        for (const QVariantMap &category : store.rows(kTemplateClass)) {
            if (category.value(QStringLiteral("system")).toBool() != system)
                continue;
            // Only personal categories are held to the person; for system ones personId has no
            // effect, and callers pass it merely to fit the signature.
            if (!system && category.value(QStringLiteral("ownerId")).toLongLong() != personId)
                continue;
            const qint64 classId = category.value(QStringLiteral("id")).toLongLong();
            QVariantList templates;
            // Matched by classId for each category in turn. A category without templates still
            // goes out, with an empty templateList.
            for (const QVariantMap &entry : store.rowsWhere(kTemplate, [classId](const QVariantMap &row) {
                     return row.value(QStringLiteral("classId")).toLongLong() == classId;
                 }))
                templates.append(DevStore::wire(entry));
            out.append(QVariantMap {{QStringLiteral("id"), classId},
                {QStringLiteral("name"), category.value(QStringLiteral("name"))},
                {QStringLiteral("templateList"), templates}});
        }
        return out;
    }

    // Answers with both kinds in one map, whereas the two methods below return the bare list of
    // one kind.
    DevReply getTemplate(HandlerContext &context)
    {
        return DevReply::ok(QVariantMap {
            {QStringLiteral("sysTemplateClass"), templateClasses(context.store(), true, context.personId())},
            {QStringLiteral("personalTemplateClass"),
                templateClasses(context.store(), false, context.personId())},
        });
    }

    DevReply getSysTemplateClass(HandlerContext &context)
    {
        return DevReply::ok(templateClasses(context.store(), true, context.personId()));
    }

    DevReply getPersonalTemplateClass(HandlerContext &context)
    {
        return DevReply::ok(templateClasses(context.store(), false, context.personId()));
    }

} // namespace

// None of these is added with public access: creating a project and listing personal templates
// both depend on context.personId().
void addProjectHomeService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskService_addTaskByTemplate, addTaskByTemplate);
    table.add(clientpath::g_url_SystemService_findConflict, findConflict);
    table.add(clientpath::MethodType_GetXmmbAllLmList, getTemplate);
    table.add(clientpath::MethodType_GetXmmbXtmbLmList, getSysTemplateClass);
    table.add(clientpath::MethodType_GetXmmbGrmbLmList, getPersonalTemplateClass);
}

ORV_HANDLER_GROUP(70, addProjectHomeService);

} // namespace handlers
