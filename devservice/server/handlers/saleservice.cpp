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

    QList<QVariantMap> dictionary(const DevStore &store, const QString &type)
    {
        return store.rowsWhere(QStringLiteral("dictionary"),
            [&type](const QVariantMap &row) { return row.value(QStringLiteral("type")).toString() == type; });
    }

    // The customer labels: one group per source channel (dictionary
    // "T00010"), each without sub-labels.
    DevReply listCustomerLabel(HandlerContext &context)
    {
        QVariantList out;
        for (const QVariantMap &entry : dictionary(context.store(), QStringLiteral("T00010")))
            out << QVariantMap {{QStringLiteral("dictionaryBean"), DevStore::wire(entry)},
                {QStringLiteral("subDictionaryList"), QVariantList()}};
        return DevReply::ok(out);
    }

    // The sales tabs the user may see in a company: every tab for its
    // administrators, the customer tabs for everybody else.
    DevReply listTab(HandlerContext &context)
    {
        bool ok = false;
        const qint64 companyId = context.paramInt(QStringLiteral("taskId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("taskId"));
        const QVariantMap company = context.store().row(taskrecords::kind(), companyId);
        if (!taskrecords::isMember(company, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        bool admin = company.value(QStringLiteral("manager")).toLongLong() == context.personId();
        for (const QVariant &id : company.value(QStringLiteral("_admins")).toList())
            admin = admin || id.toLongLong() == context.personId();
        const QStringList tabs = admin
            ? QStringList {QStringLiteral("客户列表"), QStringLiteral("未成交客户"),
                QStringLiteral("已成交客户"), QStringLiteral("公盘客户")}
            : QStringList {QStringLiteral("客户列表"), QStringLiteral("未成交客户")};
        QVariantList list;
        for (int i = 0; i < tabs.size(); ++i)
            list << QVariantMap {{QStringLiteral("id"), i + 1},
                {QStringLiteral("code"), QString::number(i + 1)}, {QStringLiteral("name"), tabs.at(i)},
                {QStringLiteral("sort"), i},
                {QStringLiteral("type"),
                    QStringLiteral("codeType%1").arg(context.paramIntOr(QStringLiteral("codeType"), 0))}};
        return DevReply::ok(QVariantMap {{QStringLiteral("memberAuth"), admin ? 1 : 0},
            {QStringLiteral("departmanager"), admin}, {QStringLiteral("dictionaryList"), list}});
    }

} // namespace

void addSaleService(HandlerTable &table)
{
    table.add(clientpath::g_url_saleService_ListCustomerLabel, listCustomerLabel);
    table.add(clientpath::g_url_saleService_listTab, listTab);
    table.add(clientpath::g_url_saleService_listApprovalRecord, listApprovalRecord);
}

} // namespace handlers
