/*
 * Requests put their arguments into headers beside the session token and go out with a tag, and
 * the matching onResponse slot gets that tag back with the answer. The change slots take the new
 * values from the tag and not from the answer, so a tag has to carry whatever its slot writes into
 * m_setting. The slots store first and signal afterwards, so a listener that reads emailSetting()
 * finds the new state. Sending a mail leaves the setting alone and is followed by its ticket.
 */
#include <data/organisation/cemailmanager.h>

#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/processobjects.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/datahooks.h>
#include <data/datarequest.h>
#include <data/logcategories.h>

#include <QDebug>

namespace {

// Both keys serve twice: as header names in UpdateRecvMailNotice and as lookup keys when
// onResponseChangeEmailNotice reads the tag, which is a copy of those headers.
const QString kComMailKey = QStringLiteral("receiveComMail");
const QString kWorkMailKey = QStringLiteral("receiveWorkMail");

} // namespace

void EmailSetting::clear()
{
    id = 0;
    email = QLatin1String("");
    receiveComMail = 0;
    receiveWorkMail = 0;
}

void EmailSetting::fromMap(const QVariantMap &map)
{
    const readerutil::MapReader r(map);
    id = r.int64("id");
    email = r.text("email");
    receiveComMail = r.int32("receiveComMail");
    receiveWorkMail = r.int32("receiveWorkMail");
}

void stringListToVariant(const QStringList &strings, QVariant &out)
{
    QVariantList list;
    for (const QString &text : strings)
        list.append(text);
    // Replaces whatever `out` held; an empty input still yields a valid QVariant with an empty
    // list, not an invalid one.
    out = list;
}

CEmailManager *CEmailManager::instance()
{
    static CEmailManager *manager = nullptr;
    if (!manager) {
        manager = new CEmailManager;
        // The lambdas capture nothing because `manager` is static. The second one also nulls the
        // pointer, so a later instance() makes and connects a new manager instead of returning the
        // deleted one.
        processobjects::join(
            "CEmailManager", [] { manager->resetForTesting(); },
            [] {
                delete manager;
                manager = nullptr;
            });
    }
    return manager;
}

CEmailManager::CEmailManager()
{
    CWebService *service = CWebService::instance();
    datarequest::forwardFailures(this, methodTypesOf(MethodGroup::Email));
    connect(service, &CWebService::signal_response_sendemail, this, &CEmailManager::onResponseSendEmail);
    connect(service, &CWebService::signal_response_getemailsetting, this,
        &CEmailManager::onResponseGetEmailSetting);
    connect(service, &CWebService::signal_response_changeemailaddr, this,
        &CEmailManager::onResponseChangeEmailAddr);
    connect(service, &CWebService::signal_response_changeemailnotice, this,
        &CEmailManager::onResponseChangeEmailNotice);
}

void CEmailManager::resetForTesting()
{
    // A fresh EmailSetting has both switches at 1, whereas clear() would leave them at 0. The
    // ticket counter runs on, so tickets given out before the reset do not come again.
    m_setting = EmailSetting();
}

// ------------------------------------------------------------------ requests

void CEmailManager::GetEmailSetting()
{
    QVariantMap callTag;
    callTag.insert(kTypeKey, int(MethodType_GetEmailSetting));
    callTag.insert(kTagKey, int(MethodType_GetEmailSetting));
    CWebService::instance()->callGetService(
        callTag, g_url_itOrgManagerService_getEmailAndRecvTypeById, datarequest::tokenHeaders(), QVariant());
}

void CEmailManager::UpdateEmail(const QString &address)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("email"), address);
    // The address is also the tag, since onResponseChangeEmailAddr stores the tag as the new
    // address.
    datarequest::post(
        MethodType_ChangeEmailAddr, address, g_url_itOrgManagerService_updateEmailById, headers);
}

void CEmailManager::UpdateRecvMailNotice(int company, int work)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(kComMailKey, datarequest::number(company));
    headers.insert(kWorkMailKey, datarequest::number(work));
    // The reply patches the setting from the switches sent; the token stays
    // out of the tag.
    QVariantMap tag = headers;
    tag.remove(kTokenKey);
    datarequest::post(
        MethodType_ChangeEmailNotice, tag, g_url_itOrgManagerService_updateRecvMailNoticeById, headers);
}

qint64 CEmailManager::SendEmail(const QStringList &addresses, const QString &title, const QString &content)
{
    QVariant toAddr;
    stringListToVariant(addresses, toAddr);
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("toAddr"), toAddr);
    headers.insert(QStringLiteral("title"), title);
    headers.insert(QStringLiteral("content"), content);
    // Raised before the post, so the tag and the returned value are the same number; the first
    // ticket is 1.
    const qint64 ticket = ++m_lastTicket;
    datarequest::post(MethodType_SendEmail, ticket, g_url_mailService_sendMailByDefaultAccount, headers);
    return ticket;
}

// -------------------------------------------------------------------- replies

void CEmailManager::onResponseGetEmailSetting(const QVariant &, const QVariantMap &dataMap)
{
    // A refused read emits no signal; listeners hear of a read only when it succeeded.
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataEmail) << "获取邮箱设置接口调用失败!";
        return;
    }
    m_setting.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    emit signal_getemailsetting(true);
}

void CEmailManager::onResponseChangeEmailAddr(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataEmail) << "绑定邮箱接口调用失败!";
        emit signal_emailrefused(MethodType_ChangeEmailAddr, ResponseMessage(dataMap));
        return;
    }
    m_setting.email = tag.toString();
    // After unbinding the address is empty and no tip about a bound mail is shown, but the signal
    // below still goes out.
    if (!m_setting.email.isEmpty())
        datahooks::showTip(QStringLiteral("绑定邮箱成功"));
    emit signal_getemailsetting(true);
}

void CEmailManager::onResponseChangeEmailNotice(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataEmail) << "修改邮件通知接口调用失败!";
        emit signal_emailrefused(MethodType_ChangeEmailNotice, ResponseMessage(dataMap));
        return;
    }
    const QVariantMap sent = tag.toMap();
    // Only the two switches are patched; id and address stay as last known. After
    // UpdateRecvMailNotice(1, 0) succeeds, receiveComMail is 1 and receiveWorkMail is 0.
    m_setting.receiveComMail = readerutil::toInt32(sent.value(kComMailKey));
    m_setting.receiveWorkMail = readerutil::toInt32(sent.value(kWorkMailKey));
    emit signal_getemailsetting(true);
}

void CEmailManager::onResponseSendEmail(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataEmail) << "发送邮件接口调用失败!";
        emit signal_request_refused(MethodType_SendEmail, tag, ResponseMessage(dataMap));
        return;
    }
    datahooks::showTip(QStringLiteral("发送邮件成功，请注意查收"));
}
