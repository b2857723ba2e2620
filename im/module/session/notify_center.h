// dvz_comp::NotifyCenter: broadcasts a state change of the IM side to any
// number of listeners that the sender does not know. One notification is in
// use: kNotifyLink, the IM link state, sent by the login state and heard by
// the chat windows and the reconnect window; its data is {"link": bool}.
//
// IsAtMe: whether a received team message mentions the logged-in account.
//
// Threads: GUI thread only (windows register from their set-up, the login
// result and the message callbacks arrive there); no lock.
#pragma once

#include <im/module/service/callback_registry.h>
#include <platform/kitbase/weakcallback.h>

#include <json/json.h>

#include <map>

namespace dvz {
struct IMMessage;
}

namespace dvz_comp {

enum NotifyType { kNotifyLink = 0 };

class NotifyCenter : public kitbase::SupportWeakCallback
{
public:
    using Callback = std::function<void(const Json::Value &)>;

    static NotifyCenter *GetInstance();
    static void DestroyInstance();

    // The returned closure ends the registration; it does nothing when run
    // twice or after the centre is gone.
    UnregisterCallback RegNotify(int type, Callback callback);
    void Notify(int type, const Json::Value &data);
    // Sends kNotifyLink with {"link": up}.
    void NotifyLink(bool up);

private:
    NotifyCenter() = default;

    std::map<int, CallbackRegistry<const Json::Value &>> m_registries;
};

bool IsAtMe(const dvz::IMMessage &msg);

} // namespace dvz_comp
