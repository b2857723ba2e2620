// /tc/saleService: the sales tables of the companies.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

namespace handlers {

namespace {

    // Customers waiting for the user's approval, counted per company:
    // [{"taskId": company, "count": n}]; "taskId" narrows it to one company.
    DevReply listApprovalRecord(HandlerContext &context)
    {
        const qint64 only = context.paramIntOr(QStringLiteral("taskId"), 0);
        QVariantList out;
        for (const QVariantMap &company :
            taskrecords::rowsOf(context.store(), context.personId(), taskrecords::kCompanyCategory)) {
            const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
            if (only != 0 && only != companyId)
                continue;
            const int count = context.store()
                                  .rowsWhere(QStringLiteral("saleCustomer"),
                                      [&](const QVariantMap &row) {
                                          return row.value(QStringLiteral("taskId")).toLongLong() == companyId
                                              && row.value(QStringLiteral("_approver")).toLongLong()
                                              == context.personId();
                                      })
                                  .size();
            out.append(QVariantMap {{QStringLiteral("taskId"), companyId}, {QStringLiteral("count"), count}});
        }
        return DevReply::ok(out);
    }

} // namespace

void addSaleService(HandlerTable &table)
{
    table.add(clientpath::g_url_saleService_listApprovalRecord, listApprovalRecord);
}

} // namespace handlers
