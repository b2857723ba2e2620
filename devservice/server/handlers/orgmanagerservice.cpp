// /tw/itOrgManagerService: a person's record, the user's own profile and password.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>

namespace handlers {

namespace {

    DevReply findOrgPersonBean(HandlerContext &context)
    {
        bool ok = false;
        const qint64 personId = context.paramInt(QStringLiteral("pid"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("pid"));
        const QVariantMap person = handlerutil::personWire(context.store(), personId);
        if (person.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("用户不存在"));
        return DevReply::ok(person);
    }

    DevReply updateOrgPersonBeanByPid(HandlerContext &context)
    {
        bool ok = false;
        const qint64 personId = context.paramInt(QStringLiteral("pid"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("pid"));
        if (personId != context.personId())
            return DevReply::error(devcode::kForbidden, QStringLiteral("只能修改自己的资料"));
        DevStore &store = context.store();
        QVariantMap person = store.row(QStringLiteral("person"), personId);
        if (person.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("用户不存在"));
        // Request field -> stored field.
        static const QList<QPair<QString, QString>> fields {
            {QStringLiteral("pname"), QStringLiteral("pname")},
            {QStringLiteral("sex"), QStringLiteral("sex")},
            {QStringLiteral("offcePhone"), QStringLiteral("phone2")},
            {QStringLiteral("email"), QStringLiteral("email1")},
            {QStringLiteral("occupation"), QStringLiteral("occupationName")},
            {QStringLiteral("picon"), QStringLiteral("picon")},
        };
        for (const auto &field : fields) {
            if (!context.hasParam(field.first))
                continue;
            const QString value = context.param(field.first).trimmed();
            if (field.second == QLatin1String("sex"))
                person.insert(field.second, value.toInt());
            else
                person.insert(field.second, value);
        }
        if (person.value(QStringLiteral("pname")).toString().isEmpty())
            return badRequest(QStringLiteral("姓名不能为空"));
        store.putRow(QStringLiteral("person"), person);
        return DevReply::ok(DevStore::wire(person), QStringLiteral("修改成功"));
    }

    // The user's own password: "oldPassword" and "password" are the digests
    // the client computes; the old one must match what the account holds (a
    // wrong one is refused as a bad request, not a failure of the service).
    // "data" is true on success, as the client's restart waits for.
    DevReply updatePwd(HandlerContext &context)
    {
        DevStore &store = context.store();
        const QString account = store.accountOfPerson(context.personId());
        const QString oldSecret = context.param(QStringLiteral("oldPassword"));
        const QString newSecret = context.param(QStringLiteral("password"));
        if (account.isEmpty() || oldSecret.isEmpty() || newSecret.isEmpty())
            return badRequest(QStringLiteral("password"));
        if (store.checkAccount(account, oldSecret) != context.personId())
            return DevReply::error(devcode::kBadRequest, QStringLiteral("原密码错误"));
        if (!store.setAccountSecret(account, newSecret))
            return DevReply::error(devcode::kFailed, QStringLiteral("修改密码失败"));
        return DevReply::ok(true, QStringLiteral("修改成功"));
    }

} // namespace

void addOrgManagerService(HandlerTable &table)
{
    // The client asks for a person's card without its token.
    table.add(clientpath::g_url_itOrgManagerService_findOrgPersonBean, findOrgPersonBean,
        HandlerTable::Access::Public);
    table.add(clientpath::g_url_itOrgManagerService_updateOrgPersonBeanByPid, updateOrgPersonBeanByPid);
    table.add(clientpath::g_url_itOrgManagerService_updatePwd, updatePwd);
}

ORV_HANDLER_GROUP(30, addOrgManagerService);

} // namespace handlers
