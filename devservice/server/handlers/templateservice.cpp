// /tc/templateService and /tc/templateClassService: the template lists of a
// category, a template's detail, saving, moving and deleting the user's own
// templates and the changes of his categories, from the
// "projectTemplateClass" and "projectTemplate" rows (the category lists
// themselves are answered with the project home's handlers). A template's
// groups are stored as "_groups": [{"id", "title", "tasks": [names],
// "taskIds": [ids]}]; seeded groups get their ids the first time they are
// read.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlertable.h>

namespace handlers {

namespace {

    // The two row kinds are joined by "classId" in the template row. A template has no owner field
    // of its own: who may see or change it follows from its category.
    const QString kTemplateClass = QStringLiteral("projectTemplateClass");
    const QString kTemplate = QStringLiteral("projectTemplate");
    // Limit for category names, applied by readName; the name of a template has the larger limit
    // below.
    constexpr int kMaxNameLength = 30;
    constexpr int kMaxTemplateNameLength = 60;
    const QString kGroups = QStringLiteral("_groups");
    // A group's name is called "title" in the store but "name" on the wire. editTemplate turns one
    // into the other when saving and getTemplateDetail turns it back, so a change to either key
    // has to be made in both.
    const QString kTitle = QStringLiteral("title");
    // "tasks" and "taskIds" are parallel lists: the id at position i belongs to the name at
    // position i. Whoever adds, removes or reorders a task must do the same in both.
    const QString kTasks = QStringLiteral("tasks");
    const QString kTaskIds = QStringLiteral("taskIds");
    const QString kId = QStringLiteral("id");
    const QString kName = QStringLiteral("name");

    // The category with that id the user may see (system, or his own).
    bool visibleClass(HandlerContext &context, qint64 classId, bool system, QVariantMap *out)
    {
        // The system flag has to match exactly; it is not a mere widening. Asked with system
        // false, a system category is refused for everybody, which is what keeps the changing
        // handlers away from the shared categories. A missing row is refused in the same step.
        const QVariantMap category = context.store().row(kTemplateClass, classId);
        if (category.isEmpty() || category.value(QStringLiteral("system")).toBool() != system)
            return false;
        // Ownership matters for personal categories alone; a system category passes for any user.
        if (!system && category.value(QStringLiteral("ownerId")).toLongLong() != context.personId())
            return false;
        // Callers that need just the yes or no pass nullptr. On a refusal the target is left
        // untouched.
        if (out)
            *out = category;
        return true;
    }

    // Shared by the two list handlers, which differ in the sort of category they accept. The
    // category is checked first, so the templates of another user's category are never collected.
    DevReply templatesOf(HandlerContext &context, bool system)
    {
        bool ok = false;
        const qint64 classId = context.paramInt(QStringLiteral("classId"), &ok);
        if (!ok || !visibleClass(context, classId, system, nullptr))
            return DevReply::error(devcode::kBadRequest, QStringLiteral("没有此类目"));
        QVariantList list;
        for (const QVariantMap &entry :
            context.store().rowsWhere(kTemplate, [classId](const QVariantMap &row) {
                return row.value(QStringLiteral("classId")).toLongLong() == classId;
            })) {
            // A short entry for the list: the groups are left out, as getTemplateDetail answers
            // them for one template. A row without "imag" is answered with 0 there, so the key is
            // present in each entry.
            list.append(QVariantMap {{QStringLiteral("id"), entry.value(QStringLiteral("id"))},
                {QStringLiteral("imag"), entry.value(QStringLiteral("imag"), 0)},
                {QStringLiteral("name"), entry.value(QStringLiteral("name"))}});
        }
        return DevReply::ok(list);
    }

    // Accepts the user's own categories; the id of a system category is answered like an unknown
    // one.
    DevReply getPersonalTemplates(HandlerContext &context)
    {
        return templatesOf(context, false);
    }

    // The counterpart for system categories: a personal category is refused here, even the user's
    // own.
    DevReply getSysTemplates(HandlerContext &context)
    {
        return templatesOf(context, true);
    }

    // A category name: not blank, at most 30 characters.
    bool readName(HandlerContext &context, QString *name)
    {
        *name = context.param(QStringLiteral("name"));
        // The blank test looks at the trimmed name, but the length is that of the text as sent,
        // and that text is also what the callers store. A name of 28 characters with three blanks
        // after it counts 31 and is refused.
        return !name->trimmed().isEmpty() && name->size() <= kMaxNameLength;
    }

    // A new personal category. A blank name and one that is too long get the same answer, since
    // readName does not say which rule failed.
    DevReply addTemplateClass(HandlerContext &context)
    {
        QString name;
        if (!readName(context, &name))
            return DevReply::error(devcode::kBadRequest, QStringLiteral("类目名称不能为空"));
        DevStore &store = context.store();
        const qint64 id = store.newId();
        // "system" false together with the caller's id in "ownerId" is exactly what visibleClass
        // tests, so the category can be used by its creator from the next request on.
        store.putRow(kTemplateClass,
            QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
                {QStringLiteral("system"), false}, {QStringLiteral("ownerId"), context.personId()}});
        return DevReply::ok(QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    }

    // Renames one of the user's own categories. The parameter is written "Id" here and in
    // deleteTemplateClassById, while the template handlers use "id".
    DevReply updateTemplateClassName(HandlerContext &context)
    {
        bool ok = false;
        const qint64 id = context.paramInt(QStringLiteral("Id"), &ok);
        QVariantMap category;
        if (!ok || !visibleClass(context, id, false, &category))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有此类目"));
        QString name;
        if (!readName(context, &name))
            return DevReply::error(devcode::kBadRequest, QStringLiteral("类目名称不能为空"));
        // The name is put into the row that visibleClass handed out, so the owner and the system
        // flag go back into the store with it.
        category.insert(QStringLiteral("name"), name);
        context.store().putRow(kTemplateClass, category);
        return DevReply::ok(QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    }

    // The category goes with all its templates.
    DevReply deleteTemplateClassById(HandlerContext &context)
    {
        bool ok = false;
        const qint64 id = context.paramInt(QStringLiteral("Id"), &ok);
        if (!ok || !visibleClass(context, id, false, nullptr))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有此类目"));
        DevStore &store = context.store();
        // A template is reached through its category: without that row visibleTemplate refuses it,
        // and it could be neither shown nor deleted. So the templates are removed along with the
        // category, and before it.
        for (const QVariantMap &entry : store.rowsWhere(kTemplate, [id](const QVariantMap &row) {
                 return row.value(QStringLiteral("classId")).toLongLong() == id;
             }))
            store.removeRow(kTemplate, entry.value(QStringLiteral("id")).toLongLong());
        store.removeRow(kTemplateClass, id);
        return DevReply::ok(true);
    }

    // Moves one of the user's templates into another of his categories.
    DevReply updateTemplateClass(HandlerContext &context)
    {
        bool idOk = false;
        bool classOk = false;
        const qint64 id = context.paramInt(QStringLiteral("id"), &idOk);
        const qint64 classId = context.paramInt(QStringLiteral("classId"), &classOk);
        // The row is fetched before the flags are looked at, but nothing is done with it until
        // both flags, the row itself, the category it is in now and the target category have
        // passed. Since both categories are tested with system false, a system template cannot be
        // taken over, nor can a template be put into a system category.
        QVariantMap entry = context.store().row(kTemplate, id);
        if (!idOk || !classOk || entry.isEmpty()
            || !visibleClass(context, entry.value(QStringLiteral("classId")).toLongLong(), false, nullptr)
            || !visibleClass(context, classId, false, nullptr))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有此模板或类目"));
        entry.insert(QStringLiteral("classId"), classId);
        context.store().putRow(kTemplate, entry);
        return DevReply::ok(true);
    }

    // The template with that id whose category the user may see; `own` asks
    // for one of his own categories.
    bool visibleTemplate(HandlerContext &context, qint64 id, bool own, QVariantMap *out)
    {
        // Visibility is derived from the template's category, as the template row names no owner.
        // Unlike visibleClass, this needs a real target pointer, because the row is written
        // through it without a test.
        const QVariantMap entry = context.store().row(kTemplate, id);
        if (entry.isEmpty())
            return false;
        const qint64 classId = entry.value(QStringLiteral("classId")).toLongLong();
        // The user's own categories are tried first. If that fails, own decides: true refuses at
        // once, false gives the template a second chance as one of a system category. A template
        // of the user's own passes either way, a system template passes with own false, and
        // another user's template fails in both cases.
        if (!visibleClass(context, classId, false, nullptr)
            && (own || !visibleClass(context, classId, true, nullptr)))
            return false;
        *out = entry;
        return true;
    }

    // Gives every stored group and task without an id a fresh one; true
    // when something changed.
    bool numberGroups(DevStore &store, QVariantList &groups)
    {
        // Works on the caller's list and stores nothing but used-up ids; the caller has to save
        // the list when the result is true.
        bool changed = false;
        for (QVariant &value : groups) {
            QVariantMap group = value.toMap();
            // A missing or unreadable id converts to 0, so 0 stands for "no id yet" and is never a
            // valid one here.
            if (group.value(kId).toLongLong() == 0) {
                group.insert(kId, store.newId());
                changed = true;
            }
            const QVariantList tasks = group.value(kTasks).toList();
            QVariantList ids = group.value(kTaskIds).toList();
            // Ids are added at the end only, so those already given keep their task. With three
            // tasks and the ids [7], the 7 stays with the first task and two new ids follow for
            // the second and third.
            while (ids.size() < tasks.size()) {
                ids.append(store.newId());
                changed = true;
            }
            group.insert(kTaskIds, ids);
            // toMap() returned a copy, so the changed group must be assigned back or the new ids
            // would be lost.
            value = group;
        }
        return changed;
    }

    // A template with its groups and tasks, from the user's own or a system category. This is a
    // read that may write: ids missing from the groups are given out and stored on the way.
    DevReply getTemplateDetail(HandlerContext &context)
    {
        bool ok = false;
        const qint64 id = context.paramInt(kId, &ok);
        QVariantMap entry;
        if (!ok || !visibleTemplate(context, id, false, &entry))
            return DevReply::error(devcode::kBadRequest, QStringLiteral("没有此模板"));
        QVariantList groups = entry.value(kGroups).toList();
        // Stored so that the next read answers the same ids; otherwise an id the client has kept
        // would name nothing later. A template whose ids are complete is not written again.
        if (numberGroups(context.store(), groups)) {
            entry.insert(kGroups, groups);
            context.store().putRow(kTemplate, entry);
        }
        QVariantList summaryList;
        for (const QVariant &value : qAsConst(groups)) {
            const QVariantMap group = value.toMap();
            const QVariantList tasks = group.value(kTasks).toList();
            const QVariantList ids = group.value(kTaskIds).toList();
            QVariantList itemList;
            // Pairs the parallel lists by position. After numberGroups there are at least as many
            // ids as tasks, so each task finds its own.
            for (int i = 0; i < tasks.size(); ++i)
                itemList.append(QVariantMap {{kId, ids.value(i)}, {kName, tasks.at(i).toString()}});
            summaryList.append(QVariantMap {{kId, group.value(kId)}, {kName, group.value(kTitle)},
                {QStringLiteral("itemList"), itemList}});
        }
        return DevReply::ok(QVariantMap {
            {kId, id}, {kName, entry.value(kName)}, {QStringLiteral("summaryList"), summaryList}});
    }

    // Saves a whole template of the user's own: a new one without "id". The
    // body is the array of groups, each with its "itemList"; entries without
    // "id" are new.
    DevReply editTemplate(HandlerContext &context)
    {
        const QString name = context.param(QStringLiteral("newName")).trimmed();
        if (name.isEmpty() || name.size() > kMaxTemplateNameLength)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("请输入模板名称"));
        // The category is checked on its own, apart from the template. It may differ from the one
        // the template is in now, and then saving also moves it; both have to be the user's own.
        bool ok = false;
        const qint64 classId = context.paramInt(QStringLiteral("classId"), &ok);
        if (!ok || !visibleClass(context, classId, false, nullptr))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有此类目"));
        DevStore &store = context.store();
        QVariantMap entry;
        // With an id the present row is loaded and changed; own is true, so a system template can
        // be read but not saved over. Without one a row is begun with a new id. In both cases
        // nothing is stored until the entire body has been checked.
        if (context.hasParam(kId)) {
            const qint64 id = context.paramInt(kId, &ok);
            if (!ok || !visibleTemplate(context, id, true, &entry))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有此模板"));
        } else {
            entry = QVariantMap {{kId, store.newId()}, {QStringLiteral("imag"), 0}};
        }
        const QVariant body = context.jsonBody();
        // Something that is not an array, or an empty array, is refused before the groups are
        // touched. An empty template comes from addTemplate instead.
        if (body.type() != QVariant::List || body.toList().isEmpty())
            return DevReply::error(devcode::kBadRequest, QStringLiteral("不能上传空模板"));
        // Built from the body alone and put in place of the old list, so a group or task that the
        // client leaves out is removed by the save. The order in the body becomes the stored
        // order.
        QVariantList groups;
        for (const QVariant &value : body.toList()) {
            const QVariantMap group = value.toMap();
            const QString title = group.value(kName).toString().trimmed();
            if (title.isEmpty())
                return DevReply::error(devcode::kBadRequest, QStringLiteral("任务组名称不能为空"));
            QVariantList tasks;
            QVariantList ids;
            for (const QVariant &itemValue : group.value(QStringLiteral("itemList")).toList()) {
                const QVariantMap item = itemValue.toMap();
                const QString taskName = item.value(kName).toString().trimmed();
                if (taskName.isEmpty())
                    return DevReply::error(devcode::kBadRequest, QStringLiteral("任务名称不能为空"));
                // A missing id reads as 0 and gets a fresh one, while any other is kept, so an
                // item keeps its identity through a rename or a move. Name and id are appended
                // together to hold the two lists in step.
                const qint64 taskId = item.value(kId).toLongLong();
                tasks.append(taskName);
                ids.append(taskId != 0 ? taskId : store.newId());
            }
            const qint64 groupId = group.value(kId).toLongLong();
            // The group id follows the same rule as the task ids. A group without an "itemList" is
            // accepted and stored with two empty lists.
            groups.append(QVariantMap {{kId, groupId != 0 ? groupId : store.newId()}, {kTitle, title},
                {kTasks, tasks}, {kTaskIds, ids}});
        }
        // entry still holds whatever else the row had, such as "imag"; these three fields are the
        // ones a save replaces.
        entry.insert(kName, name);
        entry.insert(QStringLiteral("classId"), classId);
        entry.insert(kGroups, groups);
        store.putRow(kTemplate, entry);
        // The id is sent back because a template saved without one has just received it, and the
        // client needs it for the next save.
        return DevReply::ok(QVariantMap {{kId, entry.value(kId)}, {kName, name}}, QStringLiteral("保存成功"));
    }

    // A new, empty template of the user's own: "classId" and "name"; its
    // groups come later through editTemplate.
    DevReply addTemplate(HandlerContext &context)
    {
        // Same name rule as in editTemplate, though the parameter is "name" here and "newName"
        // there.
        const QString name = context.param(kName).trimmed();
        if (name.isEmpty() || name.size() > kMaxTemplateNameLength)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("请输入模板名称"));
        bool ok = false;
        const qint64 classId = context.paramInt(QStringLiteral("classId"), &ok);
        if (!ok || !visibleClass(context, classId, false, nullptr))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有此类目"));
        DevStore &store = context.store();
        // The empty group list is stored explicitly. getTemplateDetail then finds nothing to
        // number and answers an empty "summaryList".
        const QVariantMap entry {{kId, store.newId()}, {QStringLiteral("imag"), 0}, {kName, name},
            {QStringLiteral("classId"), classId}, {kGroups, QVariantList()}};
        store.putRow(kTemplate, entry);
        return DevReply::ok(QVariantMap {{kId, entry.value(kId)}, {kName, name}}, QStringLiteral("保存成功"));
    }

    // Deletes a template from one of the user's own categories. own is true, so a system template
    // is refused although the user can read it. entry is filled because visibleTemplate requires a
    // target; the removal goes by id.
    DevReply deleteTemplateById(HandlerContext &context)
    {
        bool ok = false;
        const qint64 id = context.paramInt(kId, &ok);
        QVariantMap entry;
        if (!ok || !visibleTemplate(context, id, true, &entry))
            return DevReply::error(devcode::kForbidden, QStringLiteral("只能删除自己的模板"));
        context.store().removeRow(kTemplate, id);
        return DevReply::ok(true, QStringLiteral("删除成功"));
    }

} // namespace

// Ties both the template and the category handlers to their request paths. The constants are named
// unlike the handlers, so this table is the place to look up which path leads to which function.
void addTemplateService(HandlerTable &table)
{
    table.add(clientpath::MethodType_GetXmmbInfo, getTemplateDetail);
    table.add(clientpath::MethodType_EditXmmb, editTemplate);
    table.add(clientpath::MethodType_AddXmmb, addTemplate);
    table.add(clientpath::MethodType_DeleteXmmb, deleteTemplateById);
    table.add(clientpath::MethodType_GetXmmbGrmbList, getPersonalTemplates);
    table.add(clientpath::MethodType_GetXmmbXtmbList, getSysTemplates);
    table.add(clientpath::MethodType_EditXmmbLm, updateTemplateClass);
    table.add(clientpath::MethodType_AddXmmbClass, addTemplateClass);
    table.add(clientpath::MethodType_EditXmmbClass, updateTemplateClassName);
    table.add(clientpath::MethodType_DeleteXmmbClass, deleteTemplateClassById);
}

ORV_HANDLER_GROUP(330, addTemplateService);

} // namespace handlers
