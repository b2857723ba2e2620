#include <app/imhost/callback/login/login_manager.h>

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/callback/login/login_db.h>
#include <core/processobjects.h>

namespace dvz_comp {

std::string AsciiLower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

LoginManager *LoginManager::GetInstance()
{
    static processobjects::Owned<LoginManager> instance(
        "LoginManager", [] { return new LoginManager; }, &LoginManager::Reset);
    return instance.get();
}

LoginManager::LoginManager()
{
    // The first use of the login state is what opens the login database; a
    // failure only means the per-account settings are not kept.
    LoginDB::GetInstance()->Load();
}

bool LoginManager::IsSelf(const std::string &account) const
{
    return AsciiLower(account) == m_account;
}

void LoginManager::SetLinkActive(bool active)
{
    m_linkActive = active;
    if (const auto &notice = LoginCallback::Hooks().linkNotice)
        notice(active);
}

void LoginManager::Reset()
{
    m_account.clear();
    m_password.clear();
    m_phase = LoginPhase::Idle;
    m_linkActive = true;
}

} // namespace dvz_comp
