// dvz_comp::LoginManager: who is logged in to the IM service and where the
// login stands (phase), plus the link flag the chat windows read before
// sending. Its first use opens the IM login database (LoginDB).
//
// The login routines (login_callback.h) are the only writers of the account,
// the password digest and the phase.
//
// Threads: GUI thread only; no lock.
#pragma once

#include <string>

namespace dvz_comp {

enum class LoginPhase { Idle, LoggingIn, LoggedIn, LoggingOut };

class LoginManager
{
public:
    static LoginManager *GetInstance();

    std::string GetAccount() const { return m_account; }
    // The account, ASCII-lower-cased, equals the logged-in one.
    bool IsSelf(const std::string &account) const;
    // The digest sent to the SDK as the password (never logged).
    std::string GetPassword() const { return m_password; }
    LoginPhase GetPhase() const { return m_phase; }
    // Stores the flag and tells the chat windows and the reconnection window.
    void SetLinkActive(bool active);
    bool IsLinkActive() const { return m_linkActive; }

    // Back to the state of a fresh process (tests; a new IM session).
    void Reset();

private:
    friend class LoginCallback;
    LoginManager();

    std::string m_account;
    std::string m_password;
    LoginPhase m_phase = LoginPhase::Idle;
    bool m_linkActive = true;
};

std::string AsciiLower(std::string text);

} // namespace dvz_comp
