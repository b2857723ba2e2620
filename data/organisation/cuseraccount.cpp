// CUserManager, the account's own requests: logging in and out, registering,
// the SMS code and the two password changes, finding a person by account and
// adding a contact group. The pages that ask hear the answers through the
// manager's signals, with their own tag and the whole reply, and a request
// that got no answer through signal_request_failed. GUI thread only.
#include <data/organisation/cusermanager.h>

#include <core/cconfigmanager.h>
#include <core/constants.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

// Most answers are forwarded signal to signal, so a page receives its own tag and the whole reply.
// Run this once per manager: Qt does not merge repeated connections, so a second run would deliver
// each answer twice.
void CUserManager::connectAccountSignals()
{
    CWebService *service = CWebService::instance();
    connect(service, &CWebService::signal_response_login, this, &CUserManager::signal_response_login);
    connect(service, &CWebService::signal_response_register, this, &CUserManager::signal_response_register);
    connect(service, &CWebService::signal_response_getverificode, this,
        &CUserManager::signal_response_getverificode);
    connect(service, &CWebService::signal_response_modifypwd, this, &CUserManager::signal_response_modifypwd);
    connect(service, &CWebService::signal_response_updatePassword, this,
        &CUserManager::signal_response_updatePassword);
    // The second connection to this signal. Qt calls receivers in the order they were connected,
    // so the raw forward above goes out before signal_passwordUpdated.
    connect(
        service, &CWebService::signal_response_updatePassword, this, &CUserManager::onResponseUpdatePassword);
    connect(service, &CWebService::signal_response_loginout, this, &CUserManager::signal_response_loginout);
    connect(service, &CWebService::signal_response_searchfriend, this,
        &CUserManager::signal_response_searchfriend);
}

// The digest is sent as given, so the caller does the hashing. No token header is set, unlike
// UpdatePassword and Logout, which start from tokenHeaders.
void CUserManager::Login(const QString &account, const QString &passwordDigest, int tag)
{
    QVariantMap headers;
    headers.insert(kUserNameKey, account);
    headers.insert(kPassWordKey, passwordDigest);
    headers.insert(QStringLiteral("versionNo"), g_versionNumber);
    datarequest::post(MethodType_Login, tag, g_url_userService_login, headers);
}

void CUserManager::Register(const QString &account, const QString &passwordDigest, const QString &code)
{
    QVariantMap headers;
    headers.insert(kUserNameKey, account);
    headers.insert(kPassWordKey, passwordDigest);
    headers.insert(kValiCodeKey, code);
    datarequest::post(MethodType_Register, 0, g_url_userService_regist, headers);
}

// The purpose travels twice: as text in the type flag header for the service, and as the tag, by
// which a page tells its own answer. A purpose of 2 sends "2" and comes back as tag 2.
void CUserManager::RequestVerifyCode(const QString &mobile, int purpose)
{
    QVariantMap headers;
    headers.insert(QStringLiteral("mobile"), mobile);
    headers.insert(kTypeFlagKey, QString::number(purpose));
    datarequest::post(MethodType_GetVerifiCode, purpose, g_url_sms_sendCode, headers);
}

// Works without a token: the mobile number and the SMS code stand in for the old password that
// UpdatePassword asks for.
void CUserManager::ResetPassword(const QString &mobile, const QString &passwordDigest, const QString &code)
{
    QVariantMap headers;
    headers.insert(QStringLiteral("mobile"), mobile);
    headers.insert(QStringLiteral("pwd"), passwordDigest);
    headers.insert(QStringLiteral("code"), code);
    datarequest::post(MethodType_ModifyPassword, 0, g_url_sms_retrievePassWord, headers);
}

void CUserManager::UpdatePassword(const QString &oldDigest, const QString &newDigest, const QString &tag)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("oldPassword"), oldDigest);
    headers.insert(QStringLiteral("password"), newDigest);
    datarequest::post(MethodType_UpdatePassword, tag, g_url_itOrgManagerService_updatePwd, headers);
}

void CUserManager::Logout(const QString &tag)
{
    datarequest::post(MethodType_LoginOut, tag, g_url_userService_loginOut, datarequest::tokenHeaders());
}

void CUserManager::SearchFriend(const QString &account)
{
    datarequest::post(MethodType_SearchFriend, 0, g_url_userContactService_findPersonByUName,
        datarequest::tokenHeadersWith(QStringLiteral("uName"), account));
}

// The tag is a plain 0, since the new group has no id yet; onResponseAddGroup takes the id from
// the group in the reply.
void CUserManager::AddGroup(const QString &name)
{
    datarequest::post(MethodType_AddGroup, 0, g_url_userContactService_addTeam,
        datarequest::tokenHeadersWith(QStringLiteral("teamName"), name));
}

// Turns the raw reply into a plain outcome for the page whose text tag was given to
// UpdatePassword. A reply without "data" reads as false, because an invalid QVariant converts to
// false, and then the message comes from ResponseMessage. On success the message is empty.
void CUserManager::onResponseUpdatePassword(const QVariant &tag, const QVariantMap &dataMap)
{
    // "data" true is a changed password, whatever else the answer holds.
    const bool ok = dataMap.value(kDataKey).toBool();
    emit signal_passwordUpdated(tag.toString(), ok, ok ? QString() : ResponseMessage(dataMap));
}
