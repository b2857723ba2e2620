/*
 * Converts between the SDK's JSON and the wrapper's value types, and builds outgoing messages.
 * Text is parsed by ParseJsonObject or ParseJsonArray, and the FromJson functions then pick fields
 * through short readers that put up with missing keys and varying value types, so a malformed
 * answer yields default values and not an error. In the other direction, ToJson functions fill an
 * object that ToJsonText prints in compact form. The key strings are the contract with the SDK and
 * often differ from the member names. The Create functions at the end start from a common base
 * message and add what their kind needs.
 */
#include <platform/sdk/wrapper/dvztypes.h>

#include <platform/kitbase/stringutil.h>

#include <QJsonDocument>

namespace dvz {

namespace {
    QString K(const char *key)
    {
        return QString::fromLatin1(key);
    }
    // Reads a value as text whatever its JSON type. A number is printed as a whole number, so
    // 1234567 gives "1234567" and not the exponent form of a double; an object or array becomes
    // compact JSON text. This lets a field such as an attachment arrive as a string or as nested
    // JSON. A bool, a null or a missing key gives an empty string.
    std::string S(const QJsonObject &o, const char *key)
    {
        const QJsonValue v = o.value(K(key));
        if (v.isString())
            return v.toString().toStdString();
        if (v.isDouble())
            return QString::number(v.toVariant().toLongLong()).toStdString();
        if (v.isObject())
            return ToJsonText(v.toObject());
        if (v.isArray())
            return ToJsonText(v.toArray());
        return std::string();
    }
    // Accepts a bool as 1 or 0 and a numeric string such as "7" as 7. The fallback covers a
    // missing key, another type or a number that is not whole, but not a string that fails to
    // parse: that gives 0.
    int I(const QJsonObject &o, const char *key, int fallback = 0)
    {
        const QJsonValue v = o.value(K(key));
        if (v.isBool())
            return v.toBool() ? 1 : 0;
        if (v.isString())
            return v.toString().toInt();
        return v.toInt(fallback);
    }
    // A numeric string is parsed straight to 64 bits and keeps its digits, whereas a JSON number
    // may pass through a double, which is exact only up to 2^53. A missing key gives 0.
    int64_t L(const QJsonObject &o, const char *key)
    {
        const QJsonValue v = o.value(K(key));
        return v.isString() ? v.toString().toLongLong() : v.toVariant().toLongLong();
    }
    // A number counts as true when it is a nonzero whole number, so an explicit 0 gives false even
    // where the fallback is true. The fallback applies to a missing key and to other types,
    // strings such as "true" among them.
    bool B(const QJsonObject &o, const char *key, bool fallback = false)
    {
        const QJsonValue v = o.value(K(key));
        if (v.isBool())
            return v.toBool();
        if (v.isDouble())
            return v.toInt() != 0;
        return fallback;
    }
    QString Q(const std::string &text)
    {
        return kitbase::UTF8ToQString(text);
    }
    QJsonArray ToArray(const std::list<std::string> &list)
    {
        QJsonArray array;
        for (const std::string &item : list)
            array.append(Q(item));
        return array;
    }
    // An element that is not a string becomes an empty string and is not dropped, so the list
    // keeps the array's length and positions.
    std::list<std::string> ToList(const QJsonArray &array)
    {
        std::list<std::string> list;
        for (const QJsonValue &v : array)
            list.push_back(v.toString().toStdString());
        return list;
    }
    std::list<OtherClientPres> ClientsFrom(const QJsonArray &array)
    {
        std::list<OtherClientPres> list;
        for (const QJsonValue &v : array) {
            const QJsonObject o = v.toObject();
            // The braces fill OtherClientPres by position, so the order here has to follow the
            // order of its members.
            list.push_back({I(o, "client_type"), S(o, "client_os"), S(o, "mac_address"), L(o, "login_time")});
        }
        return list;
    }
} // namespace

// The result is UTF-8 without line breaks or padding; an empty object gives "{}".
std::string ToJsonText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string ToJsonText(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

// A document that holds no object gives an empty one, so a caller cannot tell an array or a null
// document from a real "{}". The FromJson functions then return their defaults.
QJsonObject ParseJsonObject(const std::string &text)
{
    return kitbase::ParseUTF8Json(QByteArray::fromStdString(text)).object();
}

QJsonArray ParseJsonArray(const std::string &text)
{
    return kitbase::ParseUTF8Json(QByteArray::fromStdString(text)).array();
}

// Builds the nested configuration, with general options under "global_config" and the app key
// beside it at the top level.
QJsonObject SDKConfig::ToJson() const
{
    QJsonObject global;
    global.insert(K("db_encrypt_key"), Q(database_encrypt_key));
    global.insert(K("preload_attach"), preload_attach);
    global.insert(K("preload_image_quality"), preload_image_quality);
    global.insert(K("preload_image_resize"), Q(preload_image_resize));
    global.insert(K("sdk_log_level"), sdk_log_level);
    global.insert(K("sync_session_ack"), sync_session_ack);
    // The key and the member put the same words in a different order; the key is what the SDK side
    // reads, so it must not be changed to match the member.
    global.insert(K("login_retry_max_times"), login_max_retry_times);
    QJsonObject config;
    config.insert(K("global_config"), global);
    config.insert(K("app_key"), Q(app_key));
    // Without a private server the whole "private_server_setting" key is left out, and addresses
    // set in the members are not sent.
    if (use_private_server) {
        QJsonObject server;
        server.insert(K("lbs"), Q(lbs_address));
        server.insert(K("nos_lbs"), Q(nos_lbs_address));
        server.insert(K("default_link"), ToArray(default_link_address));
        server.insert(K("default_nos_upload"), ToArray(default_nos_upload_address));
        server.insert(K("default_nos_download"), ToArray(default_nos_download_address));
        server.insert(K("default_nos_access"), ToArray(default_nos_access_address));
        server.insert(K("rsa_public_key_module"), Q(rsa_public_key_module));
        server.insert(K("rsa_version"), rsa_version);
        config.insert(K("private_server_setting"), server);
    }
    return config;
}

LoginRes LoginRes::FromJson(const QJsonObject &json)
{
    return {I(json, "code"), I(json, "step"), ClientsFrom(json.value(K("other_clients")).toArray())};
}

KickoutRes KickoutRes::FromJson(const QJsonObject &json)
{
    return {I(json, "client_type"), I(json, "reason")};
}

MultiSpotLoginRes MultiSpotLoginRes::FromJson(const QJsonObject &json)
{
    return {I(json, "notify_type"), ClientsFrom(json.value(K("clients")).toArray())};
}

// Lists the affected devices, whose entries may come in two shapes. For [{"device_id":"a"},"b"]
// the ids are a and b.
KickOtherRes KickOtherRes::FromJson(const QJsonObject &json)
{
    KickOtherRes res;
    res.res_code = I(json, "code");
    for (const QJsonValue &v : json.value(K("clients")).toArray())
        res.device_ids.push_back(v.isObject() ? S(v.toObject(), "device_id") : v.toString().toStdString());
    return res;
}

// Writes its keys straight into the message object it is given, not into a nested one. They share
// one level with the keys of IMMessage, so a new key here must not clash with one there.
void MessageSetting::ToJson(QJsonObject &message) const
{
    message.insert(K("resend_flag"), resend_flag);
    message.insert(K("push_enable"), push_enable);
    message.insert(K("need_badge"), need_badge);
    message.insert(K("cloud_history"), cloud_history);
    message.insert(K("is_force_push"), is_force_push);
    message.insert(K("force_push_list"), ToArray(force_push_ids_list));
    message.insert(K("force_push_content"), Q(force_push_content));
    // An empty payload is left out altogether; reading such a message back gives an empty payload
    // again.
    if (!push_payload.isEmpty())
        message.insert(K("push_payload"), push_payload);
}

// Missing keys do not all mean false: push, badge and cloud history fall back to true, while
// resending and forced push fall back to false.
void MessageSetting::FromJson(const QJsonObject &message)
{
    resend_flag = B(message, "resend_flag");
    push_enable = B(message, "push_enable", true);
    need_badge = B(message, "need_badge", true);
    cloud_history = B(message, "cloud_history", true);
    is_force_push = B(message, "is_force_push");
    force_push_ids_list = ToList(message.value(K("force_push_list")).toArray());
    force_push_content = S(message, "force_push_content");
    const QJsonValue payload = message.value(K("push_payload"));
    // The payload may come as an object or as a string holding JSON text; either way the member
    // ends up as an object. Other types give an empty one.
    push_payload
        = payload.isString() ? ParseJsonObject(payload.toString().toStdString()) : payload.toObject();
}

// Writes the fields that make up a message. The result code is not among them: FromJson reads it
// from "code", so it does not survive a round trip.
QJsonObject IMMessage::ToJson() const
{
    QJsonObject json;
    json.insert(K("to_type"), session_type);
    json.insert(K("to_accid"), Q(receiver_accid));
    json.insert(K("from_id"), Q(sender_accid));
    json.insert(K("from_nick"), Q(readonly_sender_nickname));
    json.insert(K("from_client_type"), readonly_sender_client_type);
    // The cast picks the qint64 constructor of QJsonValue. Where int64_t is a long and not a long
    // long, the call would otherwise be ambiguous.
    json.insert(K("time"), static_cast<qint64>(timetag));
    json.insert(K("msg_type"), type);
    json.insert(K("msg_body"), Q(content));
    json.insert(K("msg_attach"), Q(attach));
    json.insert(K("client_msg_id"), Q(client_msg_id));
    json.insert(K("server_msg_id"), static_cast<qint64>(readonly_server_id));
    json.insert(K("local_res_path"), Q(local_res_path));
    json.insert(K("session_id"), Q(local_talk_id));
    json.insert(K("log_status"), status);
    json.insert(K("log_sub_status"), sub_status);
    json.insert(K("feature"), feature);
    msg_setting.ToJson(json);
    return json;
}

IMMessage IMMessage::FromJson(const QJsonObject &json)
{
    IMMessage msg;
    msg.session_type = I(json, "to_type");
    msg.receiver_accid = S(json, "to_accid");
    msg.sender_accid = S(json, "from_id");
    msg.readonly_sender_nickname = S(json, "from_nick");
    msg.readonly_sender_client_type = I(json, "from_client_type");
    msg.timetag = L(json, "time");
    msg.type = I(json, "msg_type");
    msg.content = S(json, "msg_body");
    // Goes through S, so an attachment sent as an object is stored as its compact JSON text, the
    // same form the Create functions produce.
    msg.attach = S(json, "msg_attach");
    msg.client_msg_id = S(json, "client_msg_id");
    msg.readonly_server_id = L(json, "server_msg_id");
    msg.local_res_path = S(json, "local_res_path");
    msg.local_talk_id = S(json, "session_id");
    msg.status = I(json, "log_status");
    msg.sub_status = I(json, "log_sub_status");
    msg.feature = I(json, "feature");
    msg.rescode = I(json, "code");
    // The settings sit on the same level as the message keys, so the whole object is passed on.
    msg.msg_setting.FromJson(json);
    return msg;
}

SendMessageArc SendMessageArc::FromJson(const QJsonObject &json)
{
    return {S(json, "session_id"), S(json, "msg_id"), I(json, "code"), L(json, "msg_time")};
}

// One code covers the whole notification, while the entries under "content" carry the status,
// session and time of single changes.
MessageStatusChangedResult MessageStatusChangedResult::FromJson(const QJsonObject &json)
{
    MessageStatusChangedResult result;
    result.rescode = I(json, "code");
    for (const QJsonValue &v : json.value(K("content")).toArray()) {
        const QJsonObject o = v.toObject();
        result.results.push_back({I(o, "status"), S(o, "session_id"), L(o, "msg_time")});
    }
    return result;
}

QueryMsglogResult QueryMsglogResult::FromJson(const QJsonObject &json)
{
    QueryMsglogResult result;
    for (const QJsonValue &v : json.value(K("content")).toArray())
        result.msglogs.push_back(IMMessage::FromJson(v.toObject()));
    // The count is taken from the parsed list and not from the JSON, so it always matches the
    // number of entries in msglogs.
    result.count = int(result.msglogs.size());
    return result;
}

RecallMsgNotify RecallMsgNotify::FromJson(const QJsonObject &json)
{
    // Six of these eight values are strings or 64-bit times next to others of the same type, so a
    // swapped pair would still compile. Keep to the member order.
    return {S(json, "from_id"), S(json, "to_id"), S(json, "msg_id"), S(json, "notify"), S(json, "from_nick"),
        I(json, "session_type"), L(json, "notify_time"), L(json, "msglog_createtime")};
}

std::list<RecallMsgNotify> RecallMsgNotify::ListFromJson(const QJsonArray &json)
{
    std::list<RecallMsgNotify> list;
    for (const QJsonValue &v : json)
        list.push_back(FromJson(v.toObject()));
    return list;
}

// The fields describing the session's message come from flat "msg_" keys beside the session's own
// id and type, not from a nested message object.
SessionData SessionData::FromJson(const QJsonObject &json)
{
    SessionData data;
    data.id = S(json, "id");
    data.type = I(json, "type");
    data.unread_count = I(json, "unread_count");
    data.msg_id = S(json, "msg_client_id");
    data.msg_sender_accid = S(json, "msg_from_account");
    data.msg_timetag = L(json, "msg_time");
    data.msg_type = I(json, "msg_type");
    data.msg_content = S(json, "msg_body");
    data.msg_attach = S(json, "msg_attach");
    data.msg_status = I(json, "msg_status");
    return data;
}

SessionDataList SessionDataList::FromJson(const QJsonObject &json)
{
    SessionDataList list;
    // The total is the figure sent under "total_unread" and is not summed from the sessions,
    // whereas count below is the length of the parsed list.
    list.unread_count = I(json, "total_unread");
    for (const QJsonValue &v : json.value(K("sessions")).toArray())
        list.sessions.push_back(SessionData::FromJson(v.toObject()));
    list.count = int(list.sessions.size());
    return list;
}

// The getters read the stored JSON object on demand rather than copying it into members. A key
// that was never sent therefore reads as an empty string, 0 or false, and keys unknown to this
// class stay in the object.
std::string TeamInfo::GetTeamID() const
{
    return S(values, "tid");
}
std::string TeamInfo::GetName() const
{
    return S(values, "name");
}
int TeamInfo::GetType() const
{
    return I(values, "type");
}
// The owner is stored under "creator", not under a key with the word owner.
std::string TeamInfo::GetOwnerID() const
{
    return S(values, "creator");
}
std::string TeamInfo::GetIntro() const
{
    return S(values, "intro");
}
std::string TeamInfo::GetAnnouncement() const
{
    return S(values, "announcement");
}
std::string TeamInfo::GetIcon() const
{
    return S(values, "icon");
}
int TeamInfo::GetMemberCount() const
{
    return I(values, "member_count");
}
// A missing key reads as false, so a team built from an empty object counts as not valid.
bool TeamInfo::IsValid() const
{
    return B(values, "valid");
}
bool TeamInfo::IsMemberValid() const
{
    return B(values, "member_valid");
}
bool TeamInfo::IsMuteAll() const
{
    return B(values, "mute_all");
}
std::string TeamInfo::GetServerCustom() const
{
    return S(values, "server_custom");
}
std::string TeamInfo::GetCustom() const
{
    return S(values, "custom");
}
// Inserting replaces an existing value. Keys that were not set stay absent, which matters to
// Update, because it copies whatever keys are present.
void TeamInfo::SetTeamID(const std::string &tid)
{
    values.insert(K("tid"), Q(tid));
}
void TeamInfo::SetAnnouncement(const std::string &text)
{
    values.insert(K("announcement"), Q(text));
}
void TeamInfo::SetName(const std::string &name)
{
    values.insert(K("name"), Q(name));
}

// Merges the keys of other into this team and keeps this team's own id. With tid 1, name A and
// intro x, an update holding tid 2 and name B gives tid 1, name B and intro x. A key that is
// present with an empty value also overwrites the old one.
void TeamInfo::Update(const TeamInfo &other)
{
    for (auto it = other.values.begin(); it != other.values.end(); ++it)
        if (it.key() != QLatin1String("tid"))
            values.insert(it.key(), it.value());
}

TeamInfo TeamInfo::FromJson(const QJsonObject &json)
{
    return TeamInfo {json};
}

// Text that is not an array gives an empty list, and elements that are not objects are skipped. So
// [{"tid":"1"},null] gives one team, where reading the null as an object would have added an empty
// one.
std::list<TeamInfo> ParseTeamInfoList(const std::string &json)
{
    std::list<TeamInfo> list;
    const QJsonDocument doc = kitbase::ParseUTF8Json(QByteArray::fromStdString(json));
    if (!doc.isArray())
        return list;
    for (const QJsonValue &v : doc.array())
        if (v.isObject())
            list.push_back(TeamInfo::FromJson(v.toObject()));
    return list;
}

// The member's user_info is not written, although FromJson fills it.
QJsonObject TeamMemberProperty::ToJson() const
{
    QJsonObject json;
    json.insert(K("tid"), Q(tid));
    json.insert(K("accid"), Q(accid));
    json.insert(K("type"), type);
    json.insert(K("nick"), Q(nick));
    json.insert(K("mute"), mute);
    json.insert(K("bits"), static_cast<qint64>(bits));
    json.insert(K("valid"), valid);
    return json;
}

TeamMemberProperty TeamMemberProperty::FromJson(const QJsonObject &json)
{
    TeamMemberProperty member;
    member.tid = S(json, "tid");
    member.accid = S(json, "accid");
    member.type = I(json, "type");
    member.nick = S(json, "nick");
    member.mute = B(json, "mute");
    member.bits = L(json, "bits");
    member.valid = B(json, "valid");
    // Stays raw JSON and is not turned into a card here; a missing key gives an empty object.
    member.user_info = json.value(K("user_info")).toObject();
    return member;
}

// Nested parts that are absent are read from empty objects. An event without "team_info" or
// "member" thus holds an empty team or member, whose valid state reads as false, so the receiver
// should go by the notification id and code to know which parts matter.
TeamEvent TeamEvent::FromJson(const QJsonObject &json)
{
    TeamEvent event;
    event.res_code = I(json, "code");
    event.notification_id = I(json, "notification_id");
    event.team_id = S(json, "tid");
    event.ids = ToList(json.value(K("ids")).toArray());
    event.team_info = TeamInfo::FromJson(json.value(K("team_info")).toObject());
    event.member_property = TeamMemberProperty::FromJson(json.value(K("member")).toObject());
    event.opt = B(json, "flag");
    event.attach = json.value(K("attach")).toObject();
    return event;
}

// Leaves out the result code, the feature and the unread total, which FromJson reads from incoming
// messages.
QJsonObject SysMessage::ToJson() const
{
    QJsonObject json;
    json.insert(K("msg_time"), static_cast<qint64>(timetag));
    json.insert(K("msg_type"), type);
    json.insert(K("to_account"), Q(receiver_accid));
    json.insert(K("from_account"), Q(sender_accid));
    json.insert(K("msg"), Q(content));
    json.insert(K("attach"), Q(attach));
    json.insert(K("msg_id"), static_cast<qint64>(id));
    json.insert(K("log_status"), status);
    json.insert(K("custom_save_flag"), custom_save_flag);
    json.insert(K("custom_apns_text"), Q(custom_apns_text));
    return json;
}

SysMessage SysMessage::FromJson(const QJsonObject &json)
{
    SysMessage msg;
    msg.timetag = L(json, "msg_time");
    msg.type = I(json, "msg_type");
    msg.receiver_accid = S(json, "to_account");
    msg.sender_accid = S(json, "from_account");
    msg.content = S(json, "msg");
    msg.attach = S(json, "attach");
    msg.id = L(json, "msg_id");
    msg.status = I(json, "log_status");
    msg.custom_save_flag = I(json, "custom_save_flag");
    msg.custom_apns_text = S(json, "custom_apns_text");
    msg.rescode = I(json, "rescode");
    msg.feature = I(json, "feature");
    msg.total_unread_count = I(json, "unread_count");
    return msg;
}

// Writes the account id in every case but the other fields only where ExistValue reports them, so
// a card with just a new name sends no empty values for the rest.
QJsonObject UserNameCard::ToJson() const
{
    QJsonObject json;
    json.insert(K("accid"), Q(accid));
    if (ExistValue(kName))
        json.insert(K("name"), Q(name));
    if (ExistValue(kIcon))
        json.insert(K("icon"), Q(icon));
    if (ExistValue(kSign))
        json.insert(K("sign"), Q(signature));
    if (ExistValue(kGender))
        json.insert(K("gender"), gender);
    if (ExistValue(kEmail))
        json.insert(K("email"), Q(email));
    if (ExistValue(kBirth))
        json.insert(K("birth"), Q(birth));
    if (ExistValue(kMobile))
        json.insert(K("mobile"), Q(mobile));
    if (ExistValue(kEx))
        json.insert(K("ex"), Q(ex));
    return json;
}

UserNameCard UserNameCard::FromJson(const QJsonObject &json)
{
    UserNameCard card;
    card.accid = S(json, "accid");
    // Ties a key to its flag bit and to a pointer to the string member, so the loop below handles
    // the text fields alike. A new text field needs a row here and a matching branch in ToJson.
    const struct
    {
        const char *key;
        Bits bit;
        std::string UserNameCard::*field;
    } texts[] = {{"name", kName, &UserNameCard::name}, {"icon", kIcon, &UserNameCard::icon},
        {"sign", kSign, &UserNameCard::signature}, {"email", kEmail, &UserNameCard::email},
        {"birth", kBirth, &UserNameCard::birth}, {"mobile", kMobile, &UserNameCard::mobile},
        {"ex", kEx, &UserNameCard::ex}};
    for (const auto &text : texts) {
        // Presence of the key decides, not its content. {"sign":""} sets the signature's bit with
        // an empty text, which stays distinct from a card that has no signature key.
        if (json.contains(K(text.key))) {
            card.*(text.field) = S(json, text.key);
            card.value_available_flag |= text.bit;
        }
    }
    // Handled apart because gender is a number, while the table holds pointers to string members.
    if (json.contains(K("gender"))) {
        card.gender = I(json, "gender");
        card.value_available_flag |= kGender;
    }
    return card;
}

std::list<UserNameCard> UserNameCard::ListFromJson(const QJsonArray &json)
{
    std::list<UserNameCard> list;
    for (const QJsonValue &v : json)
        list.push_back(FromJson(v.toObject()));
    return list;
}

QJsonObject FriendProfile::ToJson() const
{
    QJsonObject json;
    json.insert(K("accid"), Q(accid));
    json.insert(K("flag"), relationship);
    json.insert(K("beflag"), passive_relationship);
    json.insert(K("source"), source);
    // Alone among these fields, the alias is written only when its bit is set, so an unset alias
    // is not sent as an empty one.
    if (value_available_flag & kAlias)
        json.insert(K("alias"), Q(alias));
    json.insert(K("bits"), static_cast<qint64>(bits));
    json.insert(K("ex"), Q(ex));
    return json;
}

FriendProfile FriendProfile::FromJson(const QJsonObject &json)
{
    FriendProfile profile;
    profile.accid = S(json, "accid");
    const struct
    {
        const char *key;
        Bits bit;
    } keys[] = {{"flag", kFlag}, {"beflag", kBeFlag}, {"source", kSource}, {"alias", kAlias}, {"bits", kBits},
        {"ex", kEx}};
    // Records which keys the JSON held. The values below are read in any case, so a relationship
    // of 0 with its bit set was sent as 0, or as something read as 0, while without the bit it is
    // just the default.
    for (const auto &key : keys)
        if (json.contains(K(key.key)))
            profile.value_available_flag |= key.bit;
    profile.relationship = I(json, "flag");
    profile.passive_relationship = I(json, "beflag");
    profile.source = I(json, "source");
    profile.alias = S(json, "alias");
    profile.bits = L(json, "bits");
    profile.ex = S(json, "ex");
    return profile;
}

FriendChangeEvent FriendChangeEvent::FromJson(const QJsonObject &json)
{
    FriendChangeEvent event;
    event.type = I(json, "type");
    const QJsonObject content = json.value(K("content")).toObject();
    // The type decides the layout of "content", and only the fields belonging to that type are
    // filled; the others keep their defaults. For an unknown type the event carries just its type.
    switch (event.type) {
    case kAdd:
        event.accid = S(content, "accid");
        event.add_type = I(content, "add_type");
        event.msg = S(content, "msg");
        break;
    case kDelete:
        event.accid = S(content, "accid");
        break;
    case kUpdate:
        event.profile = FriendProfile::FromJson(content.value(K("profile")).toObject());
        // An update has its account id inside the profile. It is copied up so that a receiver can
        // use accid for an add, a delete and an update alike.
        event.accid = event.profile.accid;
        break;
    // A sync covers several friends, so the data is in profiles and accid is not set.
    case kSync:
        for (const QJsonValue &v : content.value(K("profiles")).toArray())
            event.profiles.push_back(FriendProfile::FromJson(v.toObject()));
        break;
    default:
        break;
    }
    return event;
}

SpecialRelationshipChangeEvent SpecialRelationshipChangeEvent::FromJson(const QJsonObject &json)
{
    SpecialRelationshipChangeEvent event;
    event.type = I(json, "type");
    const QJsonObject content = json.value(K("content")).toObject();
    // Reads one list of a sync; both lists share the same entry form, an account with its "set"
    // flag.
    auto entries = [](const QJsonArray &array) {
        std::list<Entry> list;
        for (const QJsonValue &v : array)
            list.push_back({S(v.toObject(), "accid"), B(v.toObject(), "set")});
        return list;
    };
    switch (event.type) {
    case kBlack:
        event.accid = S(content, "accid");
        // The state of a single change is stored under a key named after the relation, "black"
        // here and "mute" below, unlike the "set" key used in sync entries.
        event.set = B(content, "black");
        break;
    case kMute:
        event.accid = S(content, "accid");
        event.set = B(content, "mute");
        break;
    case kSync:
        event.black_list = entries(content.value(K("black_list")).toArray());
        event.mute_list = entries(content.value(K("mute_list")).toArray());
        break;
    default:
        break;
    }
    return event;
}

// Gives one entry per array element, with both flags false where their keys are missing.
std::list<BlackMuteListInfo> BlackMuteListInfo::ListFromJson(const QJsonArray &json)
{
    std::list<BlackMuteListInfo> list;
    for (const QJsonValue &v : json) {
        const QJsonObject o = v.toObject();
        list.push_back({S(o, "accid"), B(o, "is_black"), B(o, "is_mute")});
    }
    return list;
}

QJsonObject FileAttach::ToJson() const
{
    QJsonObject json;
    json.insert(K("name"), Q(name));
    json.insert(K("ext"), Q(ext));
    json.insert(K("md5"), Q(md5));
    json.insert(K("size"), static_cast<qint64>(size));
    json.insert(K("url"), Q(url));
    // Empty ids, a missing size and a zero duration are left out. FromJson reads an absent key as
    // empty text or 0, so nothing is lost on the way back.
    if (!ids.empty())
        json.insert(K("ids"), Q(ids));
    // Width and height go together: an image of 640 by 0 still writes both "w" 640 and "h" 0.
    if (width || height) {
        json.insert(K("w"), width);
        json.insert(K("h"), height);
    }
    if (duration)
        json.insert(K("dur"), static_cast<qint64>(duration));
    return json;
}

FileAttach FileAttach::FromJson(const QJsonObject &json)
{
    FileAttach attach;
    attach.name = S(json, "name");
    attach.ext = S(json, "ext");
    attach.md5 = S(json, "md5");
    attach.size = L(json, "size");
    attach.url = S(json, "url");
    attach.ids = S(json, "ids");
    attach.width = I(json, "w");
    attach.height = I(json, "h");
    attach.duration = L(json, "dur");
    return attach;
}

QJsonObject LocationAttach::ToJson() const
{
    QJsonObject json;
    json.insert(K("title"), Q(title));
    json.insert(K("lat"), latitude);
    json.insert(K("lng"), longitude);
    return json;
}

LocationAttach LocationAttach::FromJson(const QJsonObject &json)
{
    return {S(json, "title"), json.value(K("lat")).toDouble(), json.value(K("lng")).toDouble()};
}

namespace {
    // Sets the fields shared by the message kinds. The sender is not set here, and neither are the
    // content and the attachment.
    IMMessage Base(const std::string &receiver, int sessionType, const std::string &clientMsgId, int type,
        const MessageSetting &setting, int64_t timetag)
    {
        IMMessage msg;
        msg.receiver_accid = receiver;
        msg.session_type = sessionType;
        msg.client_msg_id = clientMsgId;
        msg.type = type;
        msg.msg_setting = setting;
        msg.timetag = timetag;
        // A new message starts out in the sending state.
        msg.status = kDVZMsgLogStatusSending;
        return msg;
    }

    // Takes the message by value so that it can change and return its own copy. The file's
    // description travels as JSON text in the attachment, while the local path is kept in a
    // separate field.
    IMMessage WithFile(IMMessage msg, const FileAttach &attach, const std::string &filePath)
    {
        msg.attach = ToJsonText(attach.ToJson());
        msg.local_res_path = filePath;
        return msg;
    }
} // namespace

// The text goes into content, and the attachment keeps its default.
IMMessage CreateTextMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const std::string &text, const MessageSetting &setting, int64_t timetag)
{
    IMMessage msg = Base(receiver, sessionType, clientMsgId, kDVZMsgTypeText, setting, timetag);
    msg.content = text;
    return msg;
}

IMMessage CreateImageMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const FileAttach &image, const std::string &filePath, const MessageSetting &setting, int64_t timetag)
{
    return WithFile(
        Base(receiver, sessionType, clientMsgId, kDVZMsgTypeImage, setting, timetag), image, filePath);
}

IMMessage CreateFileMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const FileAttach &file, const std::string &filePath, const MessageSetting &setting, int64_t timetag)
{
    return WithFile(
        Base(receiver, sessionType, clientMsgId, kDVZMsgTypeFile, setting, timetag), file, filePath);
}

IMMessage CreateAudioMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const FileAttach &audio, const std::string &filePath, const MessageSetting &setting, int64_t timetag)
{
    return WithFile(
        Base(receiver, sessionType, clientMsgId, kDVZMsgTypeAudio, setting, timetag), audio, filePath);
}

// Puts the location in the attachment as JSON text. There is no file, so the local path is not
// set.
IMMessage CreateLocationMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const LocationAttach &location, const MessageSetting &setting, int64_t timetag)
{
    IMMessage msg = Base(receiver, sessionType, clientMsgId, kDVZMsgTypeLocation, setting, timetag);
    msg.attach = ToJsonText(location.ToJson());
    return msg;
}

// The only kind here that fills both content and attachment. An empty attach object still gives
// the text "{}".
IMMessage CreateCustomMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const std::string &text, const QJsonObject &attach, const MessageSetting &setting, int64_t timetag)
{
    IMMessage msg = Base(receiver, sessionType, clientMsgId, kDVZMsgTypeCustom, setting, timetag);
    msg.content = text;
    msg.attach = ToJsonText(attach);
    return msg;
}

} // namespace dvz
