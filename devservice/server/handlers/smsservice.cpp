// /vedodoz/sms: verification codes and the password reset.
//
// There is no SMS here: the code the service "sends" is printed on its
// console and in its log, so that a person can type it in.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devservice.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>

#include <QRandomGenerator>

namespace handlers {

namespace {

    constexpr int kRegisterCode = 100;
    constexpr int kResetCode = 200;
    // Codes the reset window names by number (its result-code texts).
    constexpr int kNotRegistered = 102;
    constexpr int kWrongCode = 104;

    // Checks the request, then stores a fresh code under the mobile and purpose and announces it.
    // retrievePassWord looks the code up by the same trimmed mobile with kResetCode, so the two
    // handlers must keep treating the number alike.
    DevReply sendCode(HandlerContext &context)
    {
        const QString mobile = context.param(QStringLiteral("mobile")).trimmed();
        bool ok = false;
        const int purpose = int(context.paramInt(QStringLiteral("typeFlag"), &ok));
        if (!handlerutil::isMobile(mobile))
            return badRequest(QStringLiteral("手机号码不正确"));
        if (!ok || (purpose != kRegisterCode && purpose != kResetCode))
            return badRequest(QStringLiteral("验证码类型不正确"));
        // The two purposes need opposite answers: registering wants a number without an account, a
        // reset one that has an account.
        const bool known = context.store().hasAccount(mobile);
        if (purpose == kRegisterCode && known)
            return DevReply::error(409, QStringLiteral("该手机号已注册，请直接登录"));
        if (purpose == kResetCode && !known)
            return DevReply::error(kNotRegistered, QStringLiteral("手机号未注册"));
        // Drawn from 0 to 9999 and padded to four digits, so 42 becomes "0042"; it stays text
        // because the leading zeros belong to the code.
        const QString code
            = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QLatin1Char('0'));
        context.store().putCode(mobile, purpose, code, context.nowMs());
        context.service().announceCode(mobile, purpose, code);
        return DevReply::ok(QVariantMap {{QStringLiteral("result"), 200}}, QStringLiteral("验证码已发送"));
    }

    DevReply retrievePassWord(HandlerContext &context)
    {
        const QString mobile = context.param(QStringLiteral("mobile")).trimmed();
        // Lower case gives the same digest one spelling, whichever case the client sends.
        const QString digest = context.param(QStringLiteral("pwd")).toLower();
        const QString code = context.param(QStringLiteral("code")).trimmed();
        if (!handlerutil::isMobile(mobile))
            return badRequest(QStringLiteral("手机号码不正确"));
        if (!handlerutil::isDigest(digest) || code.isEmpty())
            return badRequest(QStringLiteral("缺少密码或验证码"));
        DevStore &store = context.store();
        if (!store.hasAccount(mobile))
            return DevReply::error(kNotRegistered, QStringLiteral("手机号未注册"));
        // The code is taken only after the form and account checks, so a malformed request never
        // reaches it. Any result other than Ok returns here, before the password changes.
        switch (store.takeCode(mobile, kResetCode, code, context.nowMs())) {
        case DevStore::CodeCheck::Ok:
            break;
        case DevStore::CodeCheck::Expired:
            return DevReply::error(kWrongCode, QStringLiteral("验证码已过期，请重新获取"));
        // Covers every other result, so a value added to CodeCheck is refused until it gets its
        // own case.
        default:
            return DevReply::error(kWrongCode, QStringLiteral("验证码错误"));
        }
        store.setAccountSecret(mobile, digest);
        // Whoever held a session with the old password holds it no longer.
        store.closeSessionsOf(store.personOfAccount(mobile));
        return DevReply::ok(true, QStringLiteral("密码修改成功"));
    }

} // namespace

void addSmsService(HandlerTable &table)
{
    // Both handlers are public because someone registering or resetting a password has no session
    // to show; they go by the "mobile" parameter, not by a logged-in person.
    table.add(clientpath::g_url_sms_sendCode, sendCode, HandlerTable::Access::Public);
    table.add(clientpath::g_url_sms_retrievePassWord, retrievePassWord, HandlerTable::Access::Public);
}

ORV_HANDLER_GROUP(20, addSmsService);

} // namespace handlers
