// /tc/templateService and /tc/templateClassService: the template lists of a
// category and the changes of the user's own categories, from the
// "projectTemplateClass" and "projectTemplate" rows (the category lists
// themselves are answered with the project home's handlers).
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlertable.h>

namespace handlers {

namespace {

    const QString kTemplateClass = QStringLiteral("projectTemplateClass");
    const QString kTemplate = QStringLiteral("projectTemplate");
    constexpr int kMaxNameLength = 30;

    // The category with that id the user may see (system, or his own).
    bool visibleClass(HandlerContext &context, qint64 classId, bool system, QVariantMap *out)
    {
        const QVariantMap category = context.store().row(kTemplateClass, classId);
        if (category.isEmpty() || category.value(QStringLiteral("system")).toBool() != system)
            return false;
        if (!system && category.value(QStringLiteral("ownerId")).toLongLong() != context.personId())
            return false;
        if (out)
            *out = category;
        return true;
    }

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
            list.append(QVariantMap {{QStringLiteral("id"), entry.value(QStringLiteral("id"))},
                {QStringLiteral("imag"), entry.value(QStringLiteral("imag"), 0)},
                {QStringLiteral("name"), entry.value(QStringLiteral("name"))}});
        }
        return DevReply::ok(list);
    }

    DevReply getPersonalTemplates(HandlerContext &context)
    {
        return templatesOf(context, false);
    }

    DevReply getSysTemplates(HandlerContext &context)
    {
        return templatesOf(context, true);
    }

    // A category name: not blank, at most 30 characters.
    bool readName(HandlerContext &context, QString *name)
    {
        *name = context.param(QStringLiteral("name"));
        return !name->trimmed().isEmpty() && name->size() <= kMaxNameLength;
    }

    DevReply addTemplateClass(HandlerContext &context)
    {
        QString name;
        if (!readName(context, &name))
            return DevReply::error(devcode::kBadRequest, QStringLiteral("类目名称不能为空"));
        DevStore &store = context.store();
        const qint64 id = store.newId();
        store.putRow(kTemplateClass,
            QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
                {QStringLiteral("system"), false}, {QStringLiteral("ownerId"), context.personId()}});
        return DevReply::ok(QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    }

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
        QVariantMap entry = context.store().row(kTemplate, id);
        if (!idOk || !classOk || entry.isEmpty()
            || !visibleClass(context, entry.value(QStringLiteral("classId")).toLongLong(), false, nullptr)
            || !visibleClass(context, classId, false, nullptr))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有此模板或类目"));
        entry.insert(QStringLiteral("classId"), classId);
        context.store().putRow(kTemplate, entry);
        return DevReply::ok(true);
    }

} // namespace

void addTemplateService(HandlerTable &table)
{
    table.add(clientpath::MethodType_GetXmmbGrmbList, getPersonalTemplates);
    table.add(clientpath::MethodType_GetXmmbXtmbList, getSysTemplates);
    table.add(clientpath::MethodType_EditXmmbLm, updateTemplateClass);
    table.add(clientpath::MethodType_AddXmmbClass, addTemplateClass);
    table.add(clientpath::MethodType_EditXmmbClass, updateTemplateClassName);
    table.add(clientpath::MethodType_DeleteXmmbClass, deleteTemplateClassById);
}

} // namespace handlers
