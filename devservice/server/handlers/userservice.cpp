// /tw/userService: login, registration, the user's information and log-out.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devservice.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/taskrecords.h>

namespace handlers {

namespace {

    // Result codes inside a good envelope, as the login window reads them.
    constexpr int kResultWrongPassword = 101;

    // Missing parameters are a bad request, but a failed login travels in a good envelope whose
    // result is 101, so a caller has to look at the result as well as at the envelope.
    DevReply login(HandlerContext &context)
    {
        if (!context.hasParam(QStringLiteral("userName")) || !context.hasParam(QStringLiteral("passWord")))
            return badRequest(QStringLiteral("缺少账号或密码"));
        // regist trims the number and lower-cases the digest in the same way before it stores
        // them. Both sides have to keep doing this, or an account could be stored under a key that
        // login doesn't look up.
        const QString account = context.param(QStringLiteral("userName")).trimmed();
        const QString digest = context.param(QStringLiteral("passWord")).toLower();
        // An unknown account and a wrong password get the same answer.
        const qint64 personId
            = handlerutil::isDigest(digest) ? context.store().checkAccount(account, digest) : 0;
        // Person 0 stands for no match. A malformed digest ends here too, without the store being
        // asked.
        if (personId == 0) {
            return DevReply::ok(QVariantMap {{QStringLiteral("result"), kResultWrongPassword}},
                QStringLiteral("用户名或密码错误"));
        }
        return handlerutil::loginReply(context, personId);
    }

    // The mobile number becomes the account name. The code is checked last, so a malformed request
    // or a number already registered is refused before takeCode is called.
    DevReply regist(HandlerContext &context)
    {
        const QString mobile = context.param(QStringLiteral("userName")).trimmed();
        const QString digest = context.param(QStringLiteral("passWord")).toLower();
        const QString code = context.param(QStringLiteral("valiCode")).trimmed();
        if (!handlerutil::isMobile(mobile))
            return badRequest(QStringLiteral("手机号码不正确"));
        if (!handlerutil::isDigest(digest) || code.isEmpty())
            return badRequest(QStringLiteral("缺少密码或验证码"));
        DevStore &store = context.store();
        if (store.hasAccount(mobile))
            return DevReply::error(409, QStringLiteral("该手机号已注册，请直接登录"));
        switch (store.takeCode(mobile, 100, code, context.nowMs())) {
        case DevStore::CodeCheck::Ok:
            break;
        case DevStore::CodeCheck::Expired:
            return DevReply::error(104, QStringLiteral("验证码已过期，请重新获取"));
        // Each outcome other than Ok and Expired counts as a wrong code. Both refusals carry 104
        // and differ only in their text.
        default:
            return DevReply::error(104, QStringLiteral("验证码错误"));
        }
        // The person, the account and the default contact group belong together, so they are
        // written between transaction and commit. The account row refers to the person by the id
        // drawn here.
        store.transaction();
        const qint64 personId = store.newId();
        // The first display name comes from the last four digits: a number ending in 5678 gives
        // 用户5678.
        const QVariantMap person {
            {QStringLiteral("id"), personId},
            {QStringLiteral("pname"), QStringLiteral("用户%1").arg(mobile.right(4))},
            {QStringLiteral("phone1"), mobile},
            {QStringLiteral("username"), mobile},
            {QStringLiteral("pstate"), 1},
            {QStringLiteral("createTime"), QString::number(context.nowMs())},
        };
        store.putRow(QStringLiteral("person"), person);
        store.addAccount(mobile, personId, digest);
        // Friends are filed there until the person makes groups of his own.
        handlerutil::ensureDefaultContactGroup(store, personId);
        store.commit();
        context.log(QStringLiteral("registered a new account, person %1").arg(personId));
        // A new IM account for the new person.
        QString error;
        // The registration is already committed here and stands whatever this call reports; the
        // login reply follows in either case.
        context.service().writeImSeed(&error);
        return handlerutil::loginReply(context, personId);
    }

    // Only a missing person is an error. The company and corporation parts are filled from
    // whatever rows are found.
    DevReply getUserInfo(HandlerContext &context)
    {
        DevStore &store = context.store();
        const QVariantMap person = handlerutil::personWire(store, context.personId());
        if (person.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("用户不存在"));
        const qint64 companyId = handlerutil::companyOf(store, context.personId());
        const QVariantMap company = store.row(taskrecords::kind(), companyId);
        const QVariantMap corporation = DevStore::wire(store.row(
            QStringLiteral("corporation"), company.value(QStringLiteral("_corporationId")).toLongLong()));
        // The ids are converted to qint64 so that contains can compare them with the caller's id
        // as numbers.
        const QList<qint64> admins = [&] {
            QList<qint64> ids;
            for (const QVariant &id : company.value(QStringLiteral("_admins")).toList())
                ids << id.toLongLong();
            return ids;
        }();
        int people = 0;
        // A person without a company has no _companyId, which reads as 0. Without this test a
        // caller in no company would have all such persons counted as colleagues.
        if (companyId != 0) {
            people = store
                         .rowsWhere(QStringLiteral("person"),
                             [companyId](const QVariantMap &row) {
                                 return row.value(QStringLiteral("_companyId")).toLongLong() == companyId;
                             })
                         .size();
        }
        const QVariantMap data {
            {QStringLiteral("result"), 200},
            {QStringLiteral("status"), 1},
            {QStringLiteral("isOrgCorporationAdmin"), admins.contains(context.personId())},
            {QStringLiteral("allPersonSize"), people},
            {QStringLiteral("cid"), corporation.value(QStringLiteral("id"), 0)},
            {QStringLiteral("curUser"), person},
            {QStringLiteral("curCorp"), corporation},
        };
        return DevReply::ok(data);
    }

    // The session to close is the one named by the request's proxyUserToken header, not looked up
    // by person.
    DevReply loginOut(HandlerContext &context)
    {
        context.store().closeSession(context.request().header(QStringLiteral("proxyUserToken")));
        return DevReply::ok(true, QStringLiteral("已退出登录"));
    }

} // namespace

// Login and registration have to be public because their callers have no session yet. The other
// two take the table's default access.
void addUserService(HandlerTable &table)
{
    table.add(clientpath::g_url_userService_login, login, HandlerTable::Access::Public);
    table.add(clientpath::g_url_userService_regist, regist, HandlerTable::Access::Public);
    table.add(clientpath::g_url_userService_getUserInfo, getUserInfo);
    table.add(clientpath::g_url_userService_loginOut, loginOut);
}

ORV_HANDLER_GROUP(10, addUserService);

} // namespace handlers
