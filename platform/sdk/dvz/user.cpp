// Entry points of the friend and user families.
#include <platform/sdk/dvz/server.h>

using namespace dvzsim;

namespace {
// Applies to the online query alone; the local one has no limit.
const int kOnlineCardLimit = 150;

// Shared by both card queries. Unknown accounts are left out of the answer, so it can be shorter
// than the request; the rest keep the order asked for. The callback carries no code, so an empty
// array is the sole sign that nothing was found.
void CardsAnswer(const char *entry, const char *accids_json, bool online, dvz_json_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    const QJsonArray accids = ParseArray(accids_json);
    QJsonObject args;
    args.insert(QStringLiteral("accids"), accids);
    s.Record(entry, args);
    s.Post(entry, [&s, accids, online, cb, ud] {
        QJsonArray cards;
        // With 150 accounts an online query is still answered; with 151 the callback gets an empty
        // array, not the first 150.
        if (!online || accids.size() <= kOnlineCardLimit) {
            for (const QJsonValue &accid : accids)
                if (s.accounts.contains(accid.toString()))
                    cards.append(s.accounts.value(accid.toString()));
        }
        if (cb) {
            const std::string text = ToText(cards);
            cb(text.c_str(), ud);
        }
    });
}
} // namespace

extern "C" {

// The name has to equal the one fired by the friend_change injection, and the callback type the
// one used there, since the pointer is stored untyped.
DVZ_EXPORT void dvz_friend_reg_changed_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_friend_reg_changed_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_friend_get_profile(const char *accid, const char *, dvz_json_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    QJsonObject args;
    args.insert(QStringLiteral("accid"), Str(accid));
    s.Record("dvz_friend_get_profile", args);
    const QString who = Str(accid);
    s.Post("dvz_friend_get_profile", [&s, who, cb, ud] {
        if (!cb)
            return;
        // Looked up when the task runs, for the account of that moment. Somebody who is not a
        // friend gives an empty object.
        const std::string text = ToText(s.friends.value(s.account).value(who));
        cb(text.c_str(), ud);
    });
}

DVZ_EXPORT void dvz_friend_get_list(const char *, dvz_code_str_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_friend_get_list", {});
    // Taken during the call, not in the task, so a result set afterwards for the next call cannot
    // reach this one.
    const int code = s.TakeResult("dvz_friend_get_list");
    s.Post("dvz_friend_get_list", [&s, cb, ud, code] {
        QJsonArray list;
        // On a failure the callback still comes, with the code and an empty array.
        if (code == kOk)
            for (const QJsonObject &profile : s.friends.value(s.account))
                list.append(profile);
        if (cb) {
            const std::string text = ToText(list);
            cb(code, text.c_str(), ud);
        }
    });
}

DVZ_EXPORT void dvz_user_reg_user_name_card_changed_cb(const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_user_reg_user_name_card_changed_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_user_reg_special_relationship_changed_cb(
    const char *, dvz_json_cb_func cb, const void *ud)
{
    Server::Get().Register("dvz_user_reg_special_relationship_changed_cb", reinterpret_cast<void *>(cb), ud);
}

DVZ_EXPORT void dvz_user_get_user_name_card(
    const char *accids_json, const char *, dvz_json_cb_func cb, const void *ud)
{
    CardsAnswer("dvz_user_get_user_name_card", accids_json, false, cb, ud);
}

DVZ_EXPORT void dvz_user_get_user_name_card_online(
    const char *accids_json, const char *, dvz_json_cb_func cb, const void *ud)
{
    CardsAnswer("dvz_user_get_user_name_card_online", accids_json, true, cb, ud);
}

DVZ_EXPORT void dvz_user_get_mute_blacklist(const char *, dvz_code_str_cb_func cb, const void *ud)
{
    Server &s = Server::Get();
    s.Record("dvz_user_get_mute_blacklist", {});
    const int code = s.TakeResult("dvz_user_get_mute_blacklist");
    s.Post("dvz_user_get_mute_blacklist", [&s, cb, ud, code] {
        QJsonArray list;
        // As with the friend list, a set failure leaves the array empty but does not hold back the
        // callback.
        if (code == kOk)
            for (const QJsonObject &entry : s.blackMute)
                list.append(entry);
        if (cb) {
            const std::string text = ToText(list);
            cb(code, text.c_str(), ud);
        }
    });
}

} // extern "C"
