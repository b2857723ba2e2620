// The test control of the stand-in: seeding, results, delays, flush,
// injected events of the simulated service and reading back what was sent.
#include <platform/sdk/dvz/server.h>

#include <functional>

using namespace dvzsim;

namespace {
using Injection = std::function<void(Server &, const QJsonObject &)>;

// Goes through QVariant to keep 64 bits, since QJsonValue::toInt covers int only and a value such
// as 5000000000 would not fit. A string of digits is read as a number too, and a missing key gives
// 0.
qint64 Int64(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toVariant().toLongLong();
}
// A value that is not a JSON string gives an empty text: {"tid": 12} reads as empty, {"tid": "12"}
// as 12. Ids in an event must therefore be written as strings.
QString Text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}
// A missing key, a string or a fraction gives 0. Handlers that need another default call toInt
// with it themselves.
int Int(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toInt();
}

// The text is held in a local because the callback receives a bare pointer into it. That pointer
// is valid until this function returns, so a receiver that wants to keep the text has to copy it.
void FireJson(Server &s, const char *name, const QJsonObject &object)
{
    const std::string text = ToText(object);
    s.Fire<dvz_json_cb_func>(name, text.c_str());
}

// The same for callbacks whose whole payload is a JSON array, as with changed name cards.
void FireJson(Server &s, const char *name, const QJsonArray &array)
{
    const std::string text = ToText(array);
    s.Fire<dvz_json_cb_func>(name, text.c_str());
}

// Maps an event name to its handler. The table is built on the first call and is const afterwards,
// so dvz_test_inject can look up a name on the caller's thread while ApplyInjection reads it on
// another. The handlers capture nothing and work on the Server they are given. Where a handler
// both changes state and fires a callback, the state changes first, so a callback that queries the
// service sees the new situation.
const QMap<QString, Injection> &Injections()
{
    static const QMap<QString, Injection> table = {
        {QStringLiteral("receive_msg"), [](Server &s, const QJsonObject &o) { s.Deliver(o); }},
        {QStringLiteral("receive_msgs"),
            [](Server &s, const QJsonObject &o) {
                s.DeliverBatch(o.value(QStringLiteral("msgs")).toArray());
            }},
        {QStringLiteral("receipt"),
            [](Server &s, const QJsonObject &o) {
                const QString session = Text(o, "session_id");
                const qint64 time = Int64(o, "time");
                // The peer's read time never moves back: with 2000 stored, a late receipt for 1500
                // leaves 2000. The status sent to the callback still carries the 1500 of the
                // event.
                s.readByPeer.insert(session, qMax(s.readByPeer.value(session), time));
                QJsonObject status;
                status.insert(QStringLiteral("status"), 7);
                status.insert(QStringLiteral("session_id"), session);
                status.insert(QStringLiteral("msg_time"), time);
                // The callback expects a list of statuses under "content", so the single receipt
                // is wrapped in an array of one.
                FireJson(s, "dvz_msglog_reg_status_changed_cb",
                    QJsonObject {{QStringLiteral("code"), int(kOk)},
                        {QStringLiteral("content"), QJsonArray {status}}});
            }},
        {QStringLiteral("recall"),
            [](Server &s, const QJsonObject &o) {
                const QString id = Text(o, "msg_id");
                // An unknown id gives an empty object here, and the fields below then fall back on
                // what the event itself says.
                const QJsonObject msg = s.messages.value(id);
                QJsonObject notice;
                // A from_id in the event wins, even an empty one, so a test can let somebody other
                // than the sender recall the message.
                notice.insert(QStringLiteral("from_id"),
                    o.contains(QStringLiteral("from_id")) ? Text(o, "from_id")
                                                          : msg.value(QStringLiteral("from_id")).toString());
                // For a known message the session is worked out from the account's point of view.
                // The event's to_id counts only when the message is unknown.
                notice.insert(QStringLiteral("to_id"),
                    msg.isEmpty() ? Text(o, "to_id") : Server::SessionOf(msg, s.account));
                notice.insert(QStringLiteral("msg_id"), id);
                notice.insert(QStringLiteral("notify"), Text(o, "notify"));
                // Reads from_id back out of the notice, so it has to come after the insertion
                // above.
                notice.insert(QStringLiteral("from_nick"),
                    s.NickOf(notice.value(QStringLiteral("from_id")).toString()));
                // The stored message's to_type wins. The event's session_type is the default for a
                // message that is unknown or has no such number.
                notice.insert(QStringLiteral("session_type"),
                    msg.value(QStringLiteral("to_type")).toInt(Int(o, "session_type")));
                notice.insert(QStringLiteral("notify_time"), s.Now());
                // For an unknown message this value is undefined, and inserting an undefined value
                // into a QJsonObject adds no key, so the notice then has no msglog_createtime.
                notice.insert(QStringLiteral("msglog_createtime"), msg.value(QStringLiteral("time")));
                // The message goes before the callback is told, so a query made from within the
                // callback no longer finds it. The fields above were read from a copy.
                s.RemoveMessage(id);
                const std::string text = ToText(QJsonArray {notice});
                s.Fire<dvz_code_str_cb_func>("dvz_talk_reg_recall_msg_cb", int(kOk), text.c_str());
            }},
        {QStringLiteral("team_event"),
            [](Server &s, const QJsonObject &o) {
                // With "state" (the relay's), the team as it is now comes
                // first: {"team": <a seed file team>} or {"removed": true}.
                QJsonObject event = o;
                // Taking "state" out of the copy keeps it from the client's callback, which gets
                // the rest of the event.
                const QJsonObject state = event.take(QStringLiteral("state")).toObject();
                const QString tid = Text(o, "tid");
                // Without a state or a tid the known team stays as it is and the event is just
                // passed on.
                if (!state.isEmpty() && !tid.isEmpty()) {
                    // Team and members are dropped together, so nobody from the old member list
                    // survives into the new one. With "removed" set nothing is seeded again and
                    // both stay gone.
                    s.teams.remove(tid);
                    s.members.remove(tid);
                    if (!state.value(QStringLiteral("removed")).toBool())
                        s.SeedTeam(state.value(QStringLiteral("team")).toObject());
                }
                // A team_info in the event is kept as given. Otherwise the team is looked up after
                // the replacement above, so it shows the new state; for a removed or unknown team
                // it is an empty object.
                if (!event.contains(QStringLiteral("team_info")))
                    event.insert(QStringLiteral("team_info"), s.teams.value(tid));
                FireJson(s, "dvz_team_reg_team_event_cb", event);
            }},
        {QStringLiteral("sysmsg"), [](Server &s, const QJsonObject &o) { s.DeliverSysmsg(o); }},
        {QStringLiteral("directory"),
            [](Server &s, const QJsonObject &o) {
                // The people, friends and teams as the service has them now
                // (a seed file's form), in place of what was known.
                s.accounts.clear();
                // Besides the accounts, the maps that hang on them are emptied too, so that no
                // friend, member or mute entry outlives the person it belongs to. These lines
                // leave messages, sessions and the login alone.
                s.friends.clear();
                s.teams.clear();
                s.members.clear();
                s.blackMute.clear();
                s.peers.clear();
                s.Seed(o);
            }},
        {QStringLiteral("kickout"),
            [](Server &s, const QJsonObject &o) {
                // The login flag drops before the callback runs, so a "login" query made from it
                // already reports logged_in as false.
                s.loggedIn = false;
                FireJson(s, "dvz_client_reg_kickout_cb", o);
            }},
        {QStringLiteral("disconnect"),
            [](Server &s, const QJsonObject &) {
                s.loggedIn = false; // until an automatic re-login succeeds
                s.Fire<dvz_void_cb_func>("dvz_client_reg_disconnect_cb");
            }},
        {QStringLiteral("relogin_result"),
            [](Server &s, const QJsonObject &o) {
                // An event without a code counts as a successful re-login and sets the login flag
                // again. With any code other than kOk the account stays logged out, and the
                // callback gets that code.
                const int code = o.value(QStringLiteral("code")).toInt(kOk);
                s.loggedIn = code == kOk;
                FireJson(s, "dvz_client_reg_auto_relogin_cb",
                    QJsonObject {{QStringLiteral("code"), code},
                        {QStringLiteral("step"), o.value(QStringLiteral("step")).toInt(3)},
                        {QStringLiteral("other_clients"), QJsonArray()}});
            }},
        {QStringLiteral("multispot"),
            [](Server &s, const QJsonObject &o) {
                FireJson(s, "dvz_client_reg_multispot_login_notify_cb", o);
            }},
        {QStringLiteral("kickout_other"),
            [](Server &s, const QJsonObject &o) {
                FireJson(s, "dvz_client_reg_kickout_other_client_cb", o);
            }},
        {QStringLiteral("friend_change"),
            [](Server &s, const QJsonObject &o) {
                const QJsonObject content = o.value(QStringLiteral("content")).toObject();
                const QString accid = Text(content, "accid");
                // The operator creates an empty friend map when the account has none yet. The
                // reference stays valid below because s.friends itself is not changed again in
                // this handler.
                QMap<QString, QJsonObject> &own = s.friends[s.account];
                // Type 2 drops the friend. Type 1 puts in a plain entry with an empty alias,
                // replacing what was stored for that accid; an empty accid is not added.
                if (Int(o, "type") == 2)
                    own.remove(accid);
                else if (Int(o, "type") == 1 && !accid.isEmpty())
                    own.insert(accid,
                        QJsonObject {{QStringLiteral("accid"), accid}, {QStringLiteral("flag"), 1},
                            {QStringLiteral("alias"), QString()}});
                // An updated profile, or the whole list: what they say is kept too.
                QJsonArray profiles = content.value(QStringLiteral("profiles")).toArray();
                // Type 3 carries one object under "profile" while type 5 carries a list under
                // "profiles". Wrapping the single one lets both go through the same loop; if it is
                // missing, its empty accid makes the loop skip it.
                if (Int(o, "type") == 3)
                    profiles = QJsonArray {content.value(QStringLiteral("profile"))};
                for (const QJsonValue &value : profiles) {
                    const QJsonObject profile = value.toObject();
                    const QString who = Text(profile, "accid");
                    if (who.isEmpty() || (Int(o, "type") != 3 && Int(o, "type") != 5))
                        continue;
                    // A missing flag counts as 1, that is, still a friend. An entry with flag 0
                    // takes the person out of the friend map instead of being stored.
                    if (profile.value(QStringLiteral("flag")).toInt(1) != 1) {
                        own.remove(who);
                        continue;
                    }
                    // Starts from the stored profile so that fields the event leaves out survive:
                    // with alias "A" stored, an update holding just accid and flag keeps "A".
                    QJsonObject merged = own.value(who);
                    for (auto it = profile.begin(); it != profile.end(); ++it)
                        merged.insert(it.key(), it.value());
                    own.insert(who, merged);
                }
                FireJson(s, "dvz_friend_reg_changed_cb", o);
            }},
        {QStringLiteral("name_card_change"),
            [](Server &s, const QJsonObject &o) {
                const QJsonArray cards = o.value(QStringLiteral("cards")).toArray();
                for (const QJsonValue &card : cards) {
                    // The known card is the base and the event's fields are laid over it, so a
                    // card with nothing but a new nickname does not wipe the rest.
                    QJsonObject merged = s.accounts.value(Text(card.toObject(), "accid"));
                    const QJsonObject in = card.toObject();
                    for (auto it = in.begin(); it != in.end(); ++it)
                        merged.insert(it.key(), it.value());
                    s.accounts.insert(Text(in, "accid"), merged);
                }
                // The callback gets the cards as they came in the event, with the changed fields,
                // not the merged ones kept in s.accounts.
                FireJson(s, "dvz_user_reg_user_name_card_changed_cb", cards);
            }},
        {QStringLiteral("relationship_change"),
            [](Server &s, const QJsonObject &o) {
                const QJsonObject content = o.value(QStringLiteral("content")).toObject();
                const QString accid = Text(content, "accid");
                // Types 1 and 2 change the stored entry. Any other type goes to the callback
                // without touching it.
                if (!accid.isEmpty() && (Int(o, "type") == 1 || Int(o, "type") == 2)) {
                    // Reading the old entry first keeps the other flag: an account that is muted
                    // and then blacklisted ends with both is_mute and is_black set.
                    QJsonObject entry = s.blackMute.value(accid);
                    entry.insert(QStringLiteral("accid"), accid);
                    if (Int(o, "type") == 1)
                        entry.insert(
                            QStringLiteral("is_black"), content.value(QStringLiteral("black")).toBool());
                    else
                        entry.insert(
                            QStringLiteral("is_mute"), content.value(QStringLiteral("mute")).toBool());
                    s.blackMute.insert(accid, entry);
                }
                FireJson(s, "dvz_user_reg_special_relationship_changed_cb", o);
            }},
        {QStringLiteral("data_sync"),
            [](Server &s, const QJsonObject &o) {
                const std::string data = Std(Text(o, "data"));
                s.Fire<dvz_data_sync_cb_func>(
                    "dvz_data_sync_reg_complete_cb", Int(o, "type"), Int(o, "status"), data.c_str());
            }},
        {QStringLiteral("vchat_event"),
            [](Server &s, const QJsonObject &o) {
                const QJsonObject json = o.value(QStringLiteral("json")).toObject();
                // Types 2, 8 and 11 also move the call state that the vchat entry points use. Any
                // other type just reaches the callback.
                const int type = Int(o, "type");
                if (type == 2) { // an invitation: the call this client may answer
                    s.vchat.insert(QStringLiteral("peer"), Text(json, "uid"));
                    // The number goes into invited_channel, not channel_id: the call becomes
                    // current when dvz_vchat_callee_ack accepts it. The mode is left alone here,
                    // and the frame thread shows the peer's picture only in mode 2.
                    s.vchat.insert(QStringLiteral("invited_channel"), Int64(o, "channel_id"));
                } else if (type == 11) {
                    s.vchat.remove(QStringLiteral("channel_id"));
                    SetTalking(s, false);
                } else if (type == 8) { // the peer joined (0) or left (1)
                    SetTalking(s, o.value(QStringLiteral("code")).toInt(kOk) == 0);
                }
                const std::string text = ToText(json);
                s.Fire<dvz_vchat_cb_func>("dvz_vchat_set_cb_func", type,
                    static_cast<int64_t>(Int64(o, "channel_id")), o.value(QStringLiteral("code")).toInt(kOk),
                    text.c_str());
            }},
        {QStringLiteral("vchat_device_status"),
            [](Server &s, const QJsonObject &o) {
                // Must spell the name as StatusName does, for example device_status:3, because
                // dvz_vchat_add_device_status_cb registers under it. The stored running flag of
                // the device is not changed by this event.
                const std::string name = "device_status:" + std::to_string(Int(o, "type"));
                const std::string path = Std(Text(o, "path"));
                s.Fire<dvz_vchat_device_status_cb_func>(
                    name.c_str(), Int(o, "type"), uint32_t(Int(o, "status")), path.c_str());
            }},
        {QStringLiteral("vchat_devices"),
            [](Server &s, const QJsonObject &o) {
                // The devices the next enumerations of a type list ([] for none).
                const int type = Int(o, "type") == 2 ? 1 : Int(o, "type");
                // The presence of the key counts, not its content: an empty array stored here
                // hides the built-in simulated device, while no key at all leaves it listed.
                s.vchat.insert(
                    QStringLiteral("devices:%1").arg(type), o.value(QStringLiteral("devices")).toArray());
            }},
        {QStringLiteral("vchat_frame"),
            [](Server &s, const QJsonObject &o) {
                const int w = o.value(QStringLiteral("width")).toInt(4);
                const int h = o.value(QStringLiteral("height")).toInt(4);
                // An I420 picture takes one and a half bytes per pixel: the default 4 x 4 gives 16
                // for brightness and 4 for each colour plane, 24 in all. The value 0x80 everywhere
                // makes it plain grey.
                const std::string frame(size_t(w * h * 3 / 2), char(0x80));
                const bool capture = o.value(QStringLiteral("capture")).toBool();
                const std::string json = capture
                    ? std::string("{}")
                    : ToText(QJsonObject {{QStringLiteral("account"), Text(o, "account")}});
                // The two names are those under which dvz_vchat_set_video_data_cb registers. A
                // received frame names its account in the JSON; a captured one has an empty
                // object.
                s.Fire<dvz_vchat_video_data_cb_func>(capture ? "video_capture" : "video_receive",
                    uint64_t(s.Now()), frame.data(), uint32_t(frame.size()), uint32_t(w), uint32_t(h),
                    json.c_str());
            }},
        {QStringLiteral("rts_start"),
            [](Server &s, const QJsonObject &o) {
                // The converted texts stay in locals because the callback takes bare pointers. The
                // other rts handlers do the same, and the callback names they fire are those
                // registered by the dvz_rts_set functions.
                const std::string id = Std(Text(o, "session_id")), uid = Std(Text(o, "uid")),
                                  info = Std(Text(o, "custom_info"));
                s.Fire<dvz_rts_start_notify_cb_func>("dvz_rts_set_start_notify_cb_func", id.c_str(),
                    Int(o, "channel_type"), uid.c_str(), info.c_str());
            }},
        {QStringLiteral("rts_ack"),
            [](Server &s, const QJsonObject &o) {
                const std::string id = Std(Text(o, "session_id")), uid = Std(Text(o, "uid"));
                // Only a JSON true counts as acceptance; a missing accept, or the number 1, is
                // passed on as a refusal.
                s.Fire<dvz_rts_ack_notify_cb_func>("dvz_rts_set_ack_notify_cb_func", id.c_str(),
                    Int(o, "channel_type"), o.value(QStringLiteral("accept")).toBool(), uid.c_str());
            }},
        {QStringLiteral("rts_sync_ack"),
            [](Server &s, const QJsonObject &o) {
                const std::string id = Std(Text(o, "session_id"));
                s.Fire<dvz_rts_sync_ack_notify_cb_func>("dvz_rts_set_sync_ack_notify_cb_func", id.c_str(),
                    Int(o, "channel_type"), o.value(QStringLiteral("accept")).toBool());
            }},
        {QStringLiteral("rts_connect"),
            [](Server &s, const QJsonObject &o) {
                const std::string id = Std(Text(o, "session_id"));
                const std::string json = ToText(o.value(QStringLiteral("json")).toObject());
                s.Fire<dvz_rts_connect_notify_cb_func>("dvz_rts_set_connect_notify_cb_func", id.c_str(),
                    Int(o, "channel_type"), o.value(QStringLiteral("code")).toInt(kOk), json.c_str());
            }},
        {QStringLiteral("rts_member"),
            [](Server &s, const QJsonObject &o) {
                const std::string id = Std(Text(o, "session_id")), uid = Std(Text(o, "uid"));
                s.Fire<dvz_rts_member_change_cb_func>("dvz_rts_set_member_change_cb_func", id.c_str(),
                    Int(o, "channel_type"), uid.c_str(), Int(o, "type"));
            }},
        {QStringLiteral("rts_hangup"),
            [](Server &s, const QJsonObject &o) {
                const std::string id = Std(Text(o, "session_id")), uid = Std(Text(o, "uid"));
                // The session is forgotten before the callback runs, so an "rts" query made from
                // it no longer lists it.
                s.rts.remove(Text(o, "session_id"));
                s.Fire<dvz_rts_hangup_notify_cb_func>(
                    "dvz_rts_set_hangup_notify_cb_func", id.c_str(), uid.c_str());
            }},
        {QStringLiteral("rts_control"),
            [](Server &s, const QJsonObject &o) {
                const std::string id = Std(Text(o, "session_id")), info = Std(Text(o, "info")),
                                  uid = Std(Text(o, "uid"));
                s.Fire<dvz_rts_control_notify_cb_func>(
                    "dvz_rts_set_control_notify_cb_func", id.c_str(), info.c_str(), uid.c_str());
            }},
        {QStringLiteral("rts_data"),
            [](Server &s, const QJsonObject &o) {
                const std::string id = Std(Text(o, "session_id")), uid = Std(Text(o, "uid")),
                                  data = Std(Text(o, "data"));
                // The length is passed explicitly and counts the bytes of the converted text, so a
                // zero byte inside it does not cut the data short.
                s.Fire<dvz_rts_rec_data_cb_func>("dvz_rts_set_rec_data_cb_func", id.c_str(),
                    Int(o, "channel_type"), uid.c_str(), data.data(), int(data.size()));
            }},
        {QStringLiteral("download_failure"),
            [](Server &s, const QJsonObject &o) { s.failingDownloads.insert(Text(o, "url")); }},
        {QStringLiteral("audio_text"),
            [](Server &s, const QJsonObject &o) { s.audioText = Text(o, "text"); }},
    };
    return table;
}
} // namespace

namespace dvzsim {
// Runs the handler at once on the calling thread and returns false for an unknown kind. No lock is
// taken here, so the caller has to provide the thread and the locking that access to s needs.
bool ApplyInjection(Server &s, const QString &kind, const QJsonObject &event)
{
    const auto &table = Injections();
    const auto found = table.constFind(kind);
    if (found == table.constEnd())
        return false;
    found.value()(s, event);
    return true;
}
} // namespace dvzsim

extern "C" {

DVZ_EXPORT void dvz_test_reset(bool keep_callbacks)
{
    Server::Get().ResetState(keep_callbacks);
}

// A null pointer is treated as empty text. Anything that does not parse to a JSON object, an array
// included, returns false before Seed is called, so the state stays as it was.
DVZ_EXPORT bool dvz_test_seed(const char *json)
{
    const QJsonDocument doc = kitbase::ParseUTF8Json(QByteArray(json ? json : ""));
    return doc.isObject() && Server::Get().Seed(doc.object());
}

// The key is the exact name of an entry point, which fetches the code with TakeResult. Setting a
// failure for dvz_friend_get_list, for instance, makes its callback report that code with an empty
// list.
DVZ_EXPORT void dvz_test_set_next_result(const char *entry, int code)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.m_nextResult.insert(Str(entry), code);
}

// A second call for the same entry replaces the delay set before.
DVZ_EXPORT void dvz_test_set_delay(const char *entry, int delay_ms)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.m_delays.insert(Str(entry), delay_ms);
}

DVZ_EXPORT void dvz_test_set_time(int64_t time_ms)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.m_fixedTime = time_ms;
}

DVZ_EXPORT void dvz_test_set_data_root(const char *path)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.dataRoot = Str(path);
}

// Does not take s.mutex, so queued work that needs the lock can go on while the caller waits.
DVZ_EXPORT bool dvz_test_flush(int timeout_ms)
{
    return Server::Get().thread.Flush(timeout_ms);
}

// Name and JSON are checked on the caller's thread, so false comes back immediately and nothing is
// queued. True means the event was queued, not that its handler has run; flush before reading its
// effects.
DVZ_EXPORT bool dvz_test_inject(const char *event, const char *json)
{
    const QString name = Str(event);
    const auto &table = Injections();
    if (!table.contains(name))
        return false;
    QJsonObject object;
    // Null or empty text stands for an event without fields. Text that is present has to be a JSON
    // object.
    if (json && *json) {
        const QJsonDocument doc = kitbase::ParseUTF8Json(QByteArray(json));
        if (!doc.isObject())
            return false;
        object = doc.object();
    }
    Server &s = Server::Get();
    // Name and object are captured by value because the caller's buffers may be gone when the task
    // runs. The result of ApplyInjection can be ignored, as the name was checked above.
    s.Post("inject", [&s, name, object] { ApplyInjection(s, name, object); });
    return true;
}

// The lock is held while the answer is built, so each answer is one consistent picture of the
// state. Work still queued is not in it.
DVZ_EXPORT const char *dvz_test_query(const char *what)
{
    Server &s = Server::Get();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    const QString name = Str(what);
    if (name == QLatin1String("calls"))
        return ReturnText(ToText(s.CallsOf(QString())));
    // The rest after the six characters of the prefix names one entry point: calls:dvz_vchat_end
    // returns the recorded calls of that one.
    if (name.startsWith(QLatin1String("calls:")))
        return ReturnText(ToText(s.CallsOf(name.mid(6))));
    if (name == QLatin1String("config"))
        return ReturnText(ToText(s.config));
    if (name == QLatin1String("login"))
        return ReturnText(ToText(QJsonObject {{QStringLiteral("account"), s.account},
            {QStringLiteral("logged_in"), s.loggedIn}, {QStringLiteral("initialised"), s.initialised},
            {QStringLiteral("app_data_dir"), s.appDataName}}));
    // Turns a map into an array of its values. The keys are lost, so a reader has to find an entry
    // by the fields inside it.
    auto values = [](const auto &map) {
        QJsonArray array;
        for (const QJsonObject &value : map)
            array.append(value);
        return array;
    };
    if (name == QLatin1String("messages"))
        return ReturnText(ToText(values(s.messages)));
    if (name == QLatin1String("sessions"))
        return ReturnText(ToText(values(s.sessions)));
    if (name == QLatin1String("sysmsgs"))
        return ReturnText(ToText(values(s.sysmsgs)));
    if (name == QLatin1String("teams"))
        return ReturnText(ToText(values(s.teams)));
    if (name == QLatin1String("vchat"))
        return ReturnText(ToText(s.vchat));
    if (name == QLatin1String("rts"))
        return ReturnText(ToText(s.rts));
    // An unknown name gives empty text, which a test can tell from a known but empty list.
    return ReturnText(std::string());
}

} // extern "C"
