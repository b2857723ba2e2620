// The user's mail notices (/tw/itOrgManagerService getEmailAndRecvTypeById,
// updateEmailById, updateRecvMailNoticeById) and the mail that carries a
// binding code (/mailService/sendMailByDefaultAccount), from the
// "mailSetting" rows (one per person, by person id).
//
// No mail leaves this service: a mail is written to its log, where a person
// reads the code, as with the SMS codes. An address is bound only when a
// mail went to it from the same person within the last ten minutes; the
// code itself is compared by the client.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlertable.h>

#include <QRegularExpression>

namespace handlers {

namespace {

    // Ties the binding of an address to a mail sent beforehand. sendMailByDefaultAccount writes a
    // "mailSent" row for each address, and updateEmailById accepts a new address only if it finds
    // a recent one, so the client must send first and bind second. updateRecvMailNoticeById in
    // turn wants a bound address. The handlers that read or change a setting start from settingOf,
    // which fills in defaults, and only the two update handlers store the result.
    const QString kSetting = QStringLiteral("mailSetting");
    const QString kSent = QStringLiteral("mailSent");
    const QString kEmail = QStringLiteral("email");
    const QString kComMail = QStringLiteral("receiveComMail");
    const QString kWorkMail = QStringLiteral("receiveWorkMail");
    constexpr qint64 kBindWindowMs = 10 * 60 * 1000;
    constexpr int kMaxAddressLength = 30;

    // A person without a row gets both notices on and no address. That default is not stored here,
    // but it carries the person's id, so a caller that changes it and calls putRow creates the
    // right row.
    QVariantMap settingOf(HandlerContext &context)
    {
        QVariantMap setting = context.store().row(kSetting, context.personId());
        if (setting.isEmpty()) {
            setting = QVariantMap {{QStringLiteral("id"), context.personId()}, {kEmail, QString()},
                {kComMail, 1}, {kWorkMail, 1}};
        }
        return setting;
    }

    bool plausibleAddress(const QString &address)
    {
        static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        return address.size() <= kMaxAddressLength && pattern.match(address).hasMatch();
    }

    DevReply getEmailAndRecvTypeById(HandlerContext &context)
    {
        return DevReply::ok(DevStore::wire(settingOf(context)));
    }

    // An empty address unbinds and skips both the pattern and the mail check. Only the address
    // changes, so the two notice switches survive unbinding and binding again.
    DevReply updateEmailById(HandlerContext &context)
    {
        const QString address = context.param(kEmail).trimmed();
        QVariantMap setting = settingOf(context);
        if (!address.isEmpty()) {
            if (!plausibleAddress(address))
                return DevReply::error(devcode::kBadRequest, QStringLiteral("请输入正确的邮箱"));
            const qint64 person = context.personId();
            // The window includes its edge: at nowMs 1000000 the limit is 400000, so a mail of
            // 400000 still counts and one of 399999 does not.
            const qint64 since = context.nowMs() - kBindWindowMs;
            const bool mailed
                = !context.store()
                       .rowsWhere(kSent,
                           [&](const QVariantMap &row) {
                               // The address must match exactly, upper and lower case included.
                               // Both handlers trim it before use, so stray spaces around it make
                               // no difference.
                               return row.value(QStringLiteral("personId")).toLongLong() == person
                                   && row.value(QStringLiteral("address")).toString() == address
                                   && row.value(QStringLiteral("atMs")).toLongLong() >= since;
                           })
                       .isEmpty();
            if (!mailed)
                return DevReply::error(devcode::kFailed, QStringLiteral("请先获取该邮箱的验证码"));
        }
        setting.insert(kEmail, address);
        context.store().putRow(kSetting, setting);
        return DevReply::ok(
            true, address.isEmpty() ? QStringLiteral("解绑成功") : QStringLiteral("绑定成功"));
    }

    // Both switches must be sent, each as 0 or 1, even if only one changes. The ok flags tell a
    // failed read from a 0, which is a valid value.
    DevReply updateRecvMailNoticeById(HandlerContext &context)
    {
        bool companyOk = false;
        bool workOk = false;
        const qint64 company = context.paramInt(kComMail, &companyOk);
        const qint64 work = context.paramInt(kWorkMail, &workOk);
        if (!companyOk || !workOk || company < 0 || company > 1 || work < 0 || work > 1)
            return badRequest(QStringLiteral("receiveComMail, receiveWorkMail"));
        QVariantMap setting = settingOf(context);
        if (setting.value(kEmail).toString().isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("请先绑定邮箱"));
        setting.insert(kComMail, int(company));
        setting.insert(kWorkMail, int(work));
        context.store().putRow(kSetting, setting);
        return DevReply::ok(true, QStringLiteral("修改成功"));
    }

    DevReply sendMailByDefaultAccount(HandlerContext &context)
    {
        const QStringList addresses = context.paramList(QStringLiteral("toAddr"));
        const QString title = context.param(QStringLiteral("title"));
        const QString content = context.param(QStringLiteral("content"));
        if (addresses.isEmpty() || title.isEmpty())
            return badRequest(QStringLiteral("toAddr, title"));
        // All addresses are checked before the first is handled, so one bad address refuses the
        // request with no row written and nothing logged.
        for (const QString &raw : addresses) {
            if (!plausibleAddress(raw.trimmed()))
                return DevReply::error(devcode::kBadRequest, QStringLiteral("请输入正确的邮箱"));
        }
        DevStore &store = context.store();
        for (const QString &raw : addresses) {
            const QString address = raw.trimmed();
            // This row is what updateEmailById looks for, by person, address and time. Each mail
            // gets a new id, so a repeat adds a row and its later time extends the window.
            store.putRow(kSent,
                QVariantMap {{QStringLiteral("id"), store.newId()},
                    {QStringLiteral("personId"), context.personId()}, {QStringLiteral("address"), address},
                    {QStringLiteral("atMs"), context.nowMs()}});
            // One arg() call with three texts fills the places in a single pass, so a "%3" inside
            // the title stays as it is.
            context.log(QStringLiteral("Mail to %1: %2 — %3").arg(address, title, content));
        }
        return DevReply::ok(true, QStringLiteral("发送成功"));
    }

} // namespace

void addMailSettings(HandlerTable &table)
{
    table.add(clientpath::g_url_itOrgManagerService_getEmailAndRecvTypeById, getEmailAndRecvTypeById);
    table.add(clientpath::g_url_itOrgManagerService_updateEmailById, updateEmailById);
    table.add(clientpath::g_url_itOrgManagerService_updateRecvMailNoticeById, updateRecvMailNoticeById);
    table.add(clientpath::g_url_mailService_sendMailByDefaultAccount, sendMailByDefaultAccount);
}

ORV_HANDLER_GROUP(340, addMailSettings);

} // namespace handlers
