// The template import of a project's documents tab: templates of the
// file-template library copied into a folder of a project. Only the
// project's administrators may import; folders come with their contents.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devhttp.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <QSet>

namespace handlers {

namespace {

    using namespace documentrecords;

    // Copies a template (a folder with everything below it) into `place`.
    // `seen` ends a parent chain that comes back on itself.
    void copyInto(DevStore &store, const QVariantMap &source, const QVariantMap &place, qint64 personId,
        qint64 nowMs, QSet<qint64> &seen, QVariantList &copies)
    {
        const qint64 sourceId = source.value(QStringLiteral("id")).toLongLong();
        if (seen.contains(sourceId))
            return;
        seen.insert(sourceId);
        QVariantMap copy = source;
        const qint64 copyId = store.newId();
        copy.insert(QStringLiteral("id"), copyId);
        for (auto it = place.cbegin(); it != place.cend(); ++it)
            copy.insert(it.key(), it.value());
        copy.insert(QStringLiteral("creatorId"), personId);
        copy.insert(QStringLiteral("createDate"), QString::number(nowMs));
        copy.insert(QStringLiteral("operateDate"), QString::number(nowMs));
        store.putRow(kind(), copy);
        copies.append(wire(store, copy));
        if (source.value(QStringLiteral("atype")).toInt() != 0)
            return;
        QVariantMap inner = place;
        inner.insert(QStringLiteral("parentId"), copyId);
        for (const QVariantMap &child : children(store, sourceId, nullptr))
            copyInto(store, child, inner, personId, nowMs, seen, copies);
    }

    // "taskId" and "parentId" (0: the project's top) as headers, the
    // template ids as the body; the copies made, top first.
    DevReply importTaskArc(HandlerContext &context)
    {
        DevStore &store = context.store();
        bool ok = false;
        const qint64 taskId = context.paramInt(QStringLiteral("taskId"), &ok);
        const QVariantMap project = ok ? store.row(taskrecords::kind(), taskId) : QVariantMap();
        if (project.value(QStringLiteral("tcategory")).toInt() != taskrecords::kProjectCategory)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("项目不存在"));
        if (!taskrecords::isAdmin(project, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("只有项目管理员可以导入模板"));
        const qint64 parentId = context.paramIntOr(QStringLiteral("parentId"), 0);
        QVariantMap place;
        if (!placeOf(store, context.personId(), parentId == 0 ? taskId : parentId, place)
            || place.value(QStringLiteral("taskId")).toLongLong() != taskId)
            return DevReply::error(devcode::kForbidden, QStringLiteral("目标文件夹不存在或没有权限"));
        QList<QVariantMap> sources;
        for (const QVariant &id : context.jsonBody().toList()) {
            const QVariantMap source = store.row(kind(), id.toString().toLongLong());
            if (source.isEmpty() || source.value(QStringLiteral("ownerType")).toInt() != kOwnerTypeTemplate
                || source.value(QStringLiteral("deleteFlag")).toInt() != 0)
                return DevReply::error(devcode::kBadRequest, QStringLiteral("所选模板不存在"));
            sources.append(source);
        }
        if (sources.isEmpty())
            return DevReply::error(devcode::kBadRequest, QStringLiteral("请选择要导入的模板"));
        QVariantList copies;
        QSet<qint64> seen;
        for (const QVariantMap &source : qAsConst(sources))
            copyInto(store, source, place, context.personId(), context.nowMs(), seen, copies);
        return DevReply::ok(copies);
    }

} // namespace

void addTaskArcImportService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskService_importTaskArc, importTaskArc);
}

ORV_HANDLER_GROUP(160, addTaskArcImportService);

} // namespace handlers
