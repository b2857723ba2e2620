/*
 * Keeps listeners in one registry per notification type, made when the first listener of that type
 * registers. Notify runs the registry of its type with the data as given; NotifyLink only wraps a
 * flag in a JSON object and goes the same way. IsAtMe stands apart: it judges a message by type,
 * sender and push settings.
 */
#include <im/module/session/notify_center.h>

#include <app/imhost/callback/login/login_manager.h>
#include <core/processobjects.h>
#include <platform/sdk/wrapper/dvztypes.h>

#include <memory>

namespace dvz_comp {

namespace {
    // Dropped at every reset of the process-wide objects (a new session).
    processobjects::Renewed<NotifyCenter> &Instance()
    {
        static processobjects::Renewed<NotifyCenter> instance("NotifyCenter");
        return instance;
    }
} // namespace

NotifyCenter *NotifyCenter::GetInstance()
{
    return Instance().get([] { return new NotifyCenter; });
}

void NotifyCenter::DestroyInstance()
{
    Instance().drop();
}

UnregisterCallback NotifyCenter::RegNotify(int type, Callback callback)
{
    auto &registry = m_registries[type];
    return MakeUnregister(*this, registry, registry.Add(std::move(callback)));
}

void NotifyCenter::Notify(int type, const Json::Value &data)
{
    // Looked up with find, since operator[] would add an empty registry for a type nobody listens
    // to.
    const auto found = m_registries.find(type);
    if (found != m_registries.end())
        found->second.Run(data);
}

void NotifyCenter::NotifyLink(bool up)
{
    Json::Value data(Json::objectValue);
    data["link"] = up;
    Notify(kNotifyLink, data);
}

bool IsAtMe(const dvz::IMMessage &msg)
{
    if (msg.type != dvz::kDVZMsgTypeText)
        return false;
    const LoginManager *login = LoginManager::GetInstance();
    if (login->IsSelf(msg.sender_accid))
        return false;
    if (!msg.msg_setting.is_force_push)
        return false;
    const auto &list = msg.msg_setting.force_push_ids_list;
    // A forced push without a list means everybody; with the list {a, b} only a and b get true.
    if (list.empty())
        return true;
    for (const std::string &account : list) {
        if (login->IsSelf(account))
            return true;
    }
    return false;
}

} // namespace dvz_comp
