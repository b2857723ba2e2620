// The merge area of a project: the documents merges produced there
// ("arcMerged" records, each a document of the project), listed to whoever
// may read the project's documents.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devhttp.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlertable.h>

namespace handlers {

namespace {

    const QString kMergedKind = QStringLiteral("arcMerged");

    DevReply findTaskArcMerged(HandlerContext &context)
    {
        bool ok = false;
        const qint64 taskId = context.paramInt(QStringLiteral("taskId"), &ok);
        if (!ok)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("缺少项目"));
        DevStore &store = context.store();
        QVariantList list;
        for (const QVariantMap &row : store.rowsWhere(kMergedKind, [taskId](const QVariantMap &candidate) {
                 return candidate.value(QStringLiteral("taskId")).toLongLong() == taskId;
             })) {
            if (documentrecords::mayRead(store, context.personId(), row))
                list.append(documentrecords::wire(store, row));
        }
        return DevReply::ok(list);
    }

} // namespace

void addTaskArcMergeService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskService_findTaskArcMerged, findTaskArcMerged);
}

ORV_HANDLER_GROUP(150, addTaskArcMergeService);

} // namespace handlers
