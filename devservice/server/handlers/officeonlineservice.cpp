// /wopi/officeOnline: the check the client makes before it opens a document
// in the online office page. The answer says whether the user may edit the
// document there ("operationType" "edit", else "view": an office file he may
// change) and whether it is too large for the page to work smoothly.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlertable.h>

namespace handlers {

namespace {

    // Word, spreadsheet and presentation files open in the office page.
    bool isOfficeFile(int atype)
    {
        return atype >= 2 && atype <= 4;
    }

    // Larger documents are still shown, but the page warns first.
    constexpr qint64 kSmoothSizeLimit = 10LL * 1024 * 1024;

    DevReply officeCheck(HandlerContext &context)
    {
        DevStore &store = context.store();
        bool ok = false;
        const qint64 arcId = context.paramInt(QStringLiteral("arcId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("arcId"));
        const QVariantMap row = store.row(documentrecords::kind(), arcId);
        if (row.isEmpty() || row.value(QStringLiteral("atype")).toInt() == 0
            || !documentrecords::mayRead(store, context.personId(), row))
            return DevReply::error(devcode::kForbidden, QStringLiteral("文件不存在或没有权限"));
        const bool editable = isOfficeFile(row.value(QStringLiteral("atype")).toInt())
            && documentrecords::mayChange(store, context.personId(), row);
        return DevReply::ok(QVariantMap {{QStringLiteral("fileId"), arcId},
            {QStringLiteral("fileName"), row.value(QStringLiteral("title"))},
            {QStringLiteral("oosUrl"), QString()}, {QStringLiteral("description"), QString()},
            {QStringLiteral("operationType"), editable ? QStringLiteral("edit") : QStringLiteral("view")},
            {QStringLiteral("outOfBounds"),
                row.value(QStringLiteral("asize")).toLongLong() > kSmoothSizeLimit}});
    }

} // namespace

void addOfficeOnlineService(HandlerTable &table)
{
    table.add(clientpath::g_url_officeOnline_officeCheck, officeCheck);
}

ORV_HANDLER_GROUP(115, addOfficeOnlineService);

} // namespace handlers
