// Records of the IM SDK as the dvz wrapper hands them to the client, each
// read from and written to the SDK's JSON by one pair of functions.
//
// Keys are the SDK's; a missing key reads as the field's default. Message
// attachments and settings stay JSON texts/objects: their layout belongs to
// the message kind (the builders below write the common ones).
#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace dvz {

// Result codes the client tests.
enum DVZResCode {
    // The res_code and rescode fields of the records below are plain ints that default to 0, which
    // is none of these values. A reply that lacks its code therefore never compares equal to
    // kDVZResSuccess.
    kDVZResSuccess = 200,
    kDVZResUidPassError = 302,
    kDVZResForbidden = 403,
    kDVZResNotExist = 404,
    kDVZResTimeoutError = 408,
    kDVZResParameterError = 414,
    kDVZResConnectionError = 415,
    kDVZResTeamAlreadyIn = 809,
    kDVZResTeamInviteSuccess = 810,
    kDVZResInOperation = 10200,
    kDVZResRoomLocalNeedRequestAgain = 10404,
};
enum DVZSessionType { kDVZSessionTypeP2P = 0, kDVZSessionTypeTeam = 1 };
enum DVZTeamType { kDVZTeamTypeNormal = 0, kDVZTeamTypeAdvanced = 1 };
enum DVZDataSyncType { kDVZDataSyncTypeTeamInfo = 3, kDVZDataSyncTypeTeamUserList = 1000 };
enum DVZDataSyncStatus { kDVZDataSyncStatusComplete = 1 };
enum DVZLoginStep { kDVZLoginStepLinking = 1, kDVZLoginStepLinked = 2, kDVZLoginStepLogin = 3 };
enum DVZLogoutType {
    kDVZLogoutChangeAccout = 1,
    kDVZLogoutKickout = 2,
    kDVZLogoutAppExit = 3,
    kDVZLogoutRelogin = 4
};
// The numbers are the SDK's and have gaps (7 to 9, 11 to 99), so they can't serve as array
// indexes. IMMessage::type is an int, so it can also hold a number that is not listed here.
enum DVZMessageType {
    kDVZMsgTypeText = 0,
    kDVZMsgTypeImage = 1,
    kDVZMsgTypeAudio = 2,
    kDVZMsgTypeVideo = 3,
    kDVZMsgTypeLocation = 4,
    kDVZMsgTypeNotification = 5,
    kDVZMsgTypeFile = 6,
    kDVZMsgTypeTips = 10,
    kDVZMsgTypeCustom = 100,
};
// Starts at 1 and skips 8. The default 0 of IMMessage::status is none of these states and has to
// be handled as "no status".
enum DVZMsgLogStatus {
    kDVZMsgLogStatusUnread = 1,
    kDVZMsgLogStatusRead = 2,
    kDVZMsgLogStatusDeleted = 3,
    kDVZMsgLogStatusSending = 4,
    kDVZMsgLogStatusSendFailed = 5,
    kDVZMsgLogStatusSent = 6,
    kDVZMsgLogStatusReceipt = 7,
    kDVZMsgLogStatusSendCancel = 9,
};
// Belongs to IMMessage::sub_status, a separate field from status; don't compare 21 with
// DVZMsgLogStatus values.
enum DVZMsgLogSubStatus { kDVZMsgLogSubStatusPlayed = 21 };
enum DVZClientType { kDVZClientTypePCWindows = 4 };

std::string ToJsonText(const QJsonObject &object);
std::string ToJsonText(const QJsonArray &array);
QJsonObject ParseJsonObject(const std::string &text);
// A JSON array; anything else reads as empty.
QJsonArray ParseJsonArray(const std::string &text);

// Goes one way only: there is a ToJson but no FromJson. The initial values below are what applies
// to a setting the caller leaves alone, so changing one changes it for such callers.
struct SDKConfig
{
    std::string database_encrypt_key;
    bool preload_attach = true;
    int preload_image_quality = -1;
    std::string preload_image_resize;
    int sdk_log_level = 5;
    bool sync_session_ack = true;
    int login_max_retry_times = 0;
    std::string app_key;
    bool use_private_server = false;
    std::string lbs_address;
    std::string nos_lbs_address;
    std::list<std::string> default_link_address;
    std::list<std::string> default_nos_upload_address;
    std::list<std::string> default_nos_download_address;
    std::list<std::string> default_nos_access_address;
    std::string rsa_public_key_module;
    int rsa_version = 0;

    QJsonObject ToJson() const;
};

// Shared by LoginRes and MultiSpotLoginRes, and without a reader of its own. client_type stays an
// int because DVZClientType names just one value, 4, and other numbers must still fit.
struct OtherClientPres
{
    int client_type = 0;
    std::string client_os;
    std::string mac_address;
    int64_t login_time = 0;
};

// login_step takes DVZLoginStep values and starts at 0, which is none of them, so a record without
// that key can't be mistaken for one at a known step.
struct LoginRes
{
    int res_code = 0;
    int login_step = 0;
    std::list<OtherClientPres> other_clients;
    static LoginRes FromJson(const QJsonObject &json);
};

struct KickoutRes
{
    int client_type = 0;
    int kick_reason = 0;
    static KickoutRes FromJson(const QJsonObject &json);
};

struct MultiSpotLoginRes
{
    int notify_type = 0;
    std::list<OtherClientPres> other_clients;
    static MultiSpotLoginRes FromJson(const QJsonObject &json);
};

struct KickOtherRes
{
    int res_code = 0;
    std::list<std::string> device_ids;
    static KickOtherRes FromJson(const QJsonObject &json);
};

// Unlike the other records, this one has no JSON object of its own: ToJson writes into the message
// object it is given and FromJson reads from that same object. Its keys therefore sit beside those
// of IMMessage and must not clash with them. Push, badge and cloud history start as true, so a
// message without those keys has them on.
struct MessageSetting
{
    bool resend_flag = false;
    bool push_enable = true;
    bool need_badge = true;
    bool cloud_history = true;
    bool is_force_push = false;
    std::list<std::string> force_push_ids_list;
    std::string force_push_content;
    QJsonObject push_payload;
    void ToJson(QJsonObject &message) const;
    void FromJson(const QJsonObject &message);
};

// The quoted names are the JSON keys where they differ from the fields, so a field can be renamed
// freely but its key can't. A trip through ToJson and FromJson loses extra_attach, which comes
// back empty.
struct IMMessage
{
    int session_type = kDVZSessionTypeP2P; // "to_type"
    std::string receiver_accid; // "to_accid"
    std::string sender_accid; // "from_id"
    std::string readonly_sender_nickname; // "from_nick"
    int readonly_sender_client_type = 0;
    // Needs 64 bits: a signed 32-bit int of milliseconds overflows after 2147483647 ms, about 24.8
    // days.
    int64_t timetag = 0; // "time", ms
    int type = kDVZMsgTypeText;
    std::string content; // "msg_body"
    // A text, not an object. To read it as a FileAttach or LocationAttach, pass it through
    // ParseJsonObject first, since their FromJson takes a QJsonObject.
    std::string attach; // "msg_attach", JSON text
    std::string client_msg_id;
    // A double holds whole numbers exactly only up to 2^53 (9007199254740992), so a larger id must
    // not pass through one on its way to or from JSON.
    int64_t readonly_server_id = 0;
    std::string local_res_path;
    std::string local_talk_id; // "session_id"
    int status = 0; // "log_status"
    int sub_status = 0; // "log_sub_status"
    int feature = 0;
    int rescode = 0; // "code"
    MessageSetting msg_setting;
    // Kept in the client only, never written to JSON.
    std::string extra_attach;

    QJsonObject ToJson() const;
    std::string ToJsonString() const { return ToJsonText(ToJson()); }
    static IMMessage FromJson(const QJsonObject &json);
};

struct SendMessageArc
{
    std::string talk_id;
    std::string msg_id;
    int rescode = 0;
    int64_t msg_timetag = 0;
    static SendMessageArc FromJson(const QJsonObject &json);
};

// Carries no message id. A handler has only the talk and the time to find the messages that a
// status applies to.
struct MessageStatusChanged
{
    int status = 0;
    std::string talk_id;
    int64_t msg_timetag = 0;
};

struct MessageStatusChangedResult
{
    int rescode = 0;
    std::list<MessageStatusChanged> results;
    static MessageStatusChangedResult FromJson(const QJsonObject &json);
};

struct QueryMsglogResult
{
    int count = 0;
    // Because of this order front() is the newest message and back() the oldest, so the time to
    // continue from towards older messages is that of back().
    std::list<IMMessage> msglogs; // newest first
    static QueryMsglogResult FromJson(const QJsonObject &json);
};

// Holds two times that are easy to swap: notify_timetag is that of the notice, msglog_timetag that
// of the recalled message.
struct RecallMsgNotify
{
    std::string from_id;
    std::string to_id;
    std::string msg_id;
    std::string notify;
    std::string from_nick;
    int session_type = 0;
    int64_t notify_timetag = 0;
    int64_t msglog_timetag = 0; // "msglog_createtime"
    static RecallMsgNotify FromJson(const QJsonObject &json);
    static std::list<RecallMsgNotify> ListFromJson(const QJsonArray &json);
};

// The msg_ fields describe one message, flattened into the session. msg_type starts at 0, which
// equals kDVZMsgTypeText, so a session without a message also looks like one with a text; test
// msg_id to tell them apart.
struct SessionData
{
    std::string id;
    int type = 0;
    int unread_count = 0;
    std::string msg_id; // "msg_client_id"
    std::string msg_sender_accid; // "msg_from_account"
    int64_t msg_timetag = 0;
    int msg_type = 0;
    std::string msg_content; // "msg_body"
    std::string msg_attach;
    int msg_status = 0;
    static SessionData FromJson(const QJsonObject &json);
};

struct SessionDataList
{
    int count = 0;
    int unread_count = 0; // "total_unread"
    std::list<SessionData> sessions;
    static SessionDataList FromJson(const QJsonObject &json);
};

// Keeps the SDK's object whole instead of copying it into fields. Unknown keys thus survive
// FromJson followed by ToJson, and a partial record stays partial, which Update relies on. For
// example, updating {"tid":"1","creator":"a","k":1} with {"tid":"2","creator":"b"} gives
// {"tid":"1","creator":"b","k":1}.
struct TeamInfo
{
    QJsonObject values; // every key the SDK sent

    std::string GetTeamID() const;
    std::string GetName() const;
    int GetType() const;
    std::string GetOwnerID() const; // "creator"
    std::string GetIntro() const;
    std::string GetAnnouncement() const;
    std::string GetIcon() const;
    int GetMemberCount() const;
    bool IsValid() const;
    bool IsMemberValid() const;
    bool IsMuteAll() const;
    std::string GetServerCustom() const; // {"tCategory","taskId"}
    std::string GetCustom() const;
    void SetTeamID(const std::string &tid);
    void SetAnnouncement(const std::string &text);
    void SetName(const std::string &name);
    // Tells a key that was not sent from one sent with an empty or zero value, which a getter's
    // result alone can't show. The key must be Latin-1 text.
    bool ExistValue(const char *key) const { return values.contains(QLatin1String(key)); }
    // Copies every key of other but "tid".
    void Update(const TeamInfo &other);
    QJsonObject ToJson() const { return values; }
    static TeamInfo FromJson(const QJsonObject &json);
};
// The team-info list: a JSON array, else empty.
std::list<TeamInfo> ParseTeamInfoList(const std::string &json);

struct TeamMemberProperty
{
    std::string tid;
    std::string accid;
    int type = 0; // 0 normal, 1 owner, 2 manager, 3 applicant, 100 invited
    std::string nick;
    bool mute = false;
    // Test it with a mask, not by equality: bits of 5 (binary 101) has bit 0 set, so notification
    // is off although the value is not 1.
    int64_t bits = 0; // bit 0: no notification
    // Starts false, so a record without the key does not count as a valid member.
    bool valid = false;
    QJsonObject user_info;
    QJsonObject ToJson() const;
    static TeamMemberProperty FromJson(const QJsonObject &json);
};

// One record serves every kind of team event. notification_id tells the kinds apart, and members
// an event has no data for keep their defaults, so check it before using ids, team_info or
// member_property.
struct TeamEvent
{
    int res_code = 0;
    int notification_id = 0;
    std::string team_id;
    std::list<std::string> ids;
    TeamInfo team_info;
    TeamMemberProperty member_property;
    bool opt = false; // "flag": mute
    QJsonObject attach;
    static TeamEvent FromJson(const QJsonObject &json);
};

struct SysMessage
{
    int64_t timetag = 0; // "msg_time"
    int type = 0; // "msg_type"
    std::string receiver_accid; // "to_account"
    std::string sender_accid; // "from_account"
    std::string content; // "msg"
    std::string attach;
    int64_t id = 0; // "msg_id"
    int status = 0; // "log_status"
    int custom_save_flag = 0;
    std::string custom_apns_text;
    int rescode = 0;
    int feature = 0;
    int total_unread_count = 0; // "unread_count"
    QJsonObject ToJson() const;
    static SysMessage FromJson(const QJsonObject &json);
};

// The flag tells which fields hold a real value. With name and mobile present it is 1 | 64 = 65;
// ExistValue(kGender) then tests 65 & 8, gets 0, and the gender of 0 means "not given". accid has
// no bit.
struct UserNameCard
{
    enum Bits {
        kName = 1,
        kIcon = 2,
        kSign = 4,
        kGender = 8,
        kEmail = 16,
        kBirth = 32,
        kMobile = 64,
        kEx = 0x80
    };
    std::string accid;
    std::string name;
    std::string icon;
    std::string signature; // "sign"
    int gender = 0;
    std::string email;
    std::string birth;
    std::string mobile;
    std::string ex;
    uint32_t value_available_flag = 0;
    bool ExistValue(Bits bit) const { return (value_available_flag & bit) != 0; }
    QJsonObject ToJson() const;
    static UserNameCard FromJson(const QJsonObject &json);
    static std::list<UserNameCard> ListFromJson(const QJsonArray &json);
};

// Uses the same scheme as UserNameCard but with its own numbers: kEx is 0x20 here and 0x80 there,
// so flags can't be exchanged between the two. Alias and ex together give 8 | 32 = 40.
struct FriendProfile
{
    enum Bits { kFlag = 1, kBeFlag = 2, kSource = 4, kAlias = 8, kBits = 16, kEx = 0x20 };
    std::string accid;
    int relationship = 0; // "flag", 1 friend
    int passive_relationship = 0; // "beflag"
    int source = 0;
    std::string alias;
    int64_t bits = 0;
    std::string ex;
    uint32_t value_available_flag = 0;
    QJsonObject ToJson() const;
    static FriendProfile FromJson(const QJsonObject &json);
};

// type decides which of the members below are filled; the comments beside them name the types. Its
// default 0 is no listed type, and 4 is unused.
struct FriendChangeEvent
{
    enum Type { kAdd = 1, kDelete = 2, kUpdate = 3, kSync = 5 };
    int type = 0;
    std::string accid; // add, delete
    int add_type = 0; // add: 1, 3 = friend
    std::string msg; // add
    FriendProfile profile; // update
    std::list<FriendProfile> profiles; // sync
    static FriendChangeEvent FromJson(const QJsonObject &json);
};

// A single change uses accid and set, while a sync brings both lists at once and leaves those two
// at their defaults. Test type before reading either group.
struct SpecialRelationshipChangeEvent
{
    enum Type { kBlack = 1, kMute = 2, kSync = 3 };
    struct Entry
    {
        std::string accid;
        bool set = false;
    };
    int type = 0;
    std::string accid; // black, mute
    bool set = false; // black, mute
    std::list<Entry> black_list; // sync
    std::list<Entry> mute_list; // sync
    static SpecialRelationshipChangeEvent FromJson(const QJsonObject &json);
};

struct BlackMuteListInfo
{
    std::string accid;
    bool is_black = false;
    bool is_mute = false;
    static std::list<BlackMuteListInfo> ListFromJson(const QJsonArray &json);
};

// ---- attachments and message builders ----
struct FileAttach
{
    std::string name;
    std::string ext; // ".folder" for a folder
    std::string md5;
    int64_t size = 0;
    std::string url;
    std::string ids;
    int width = 0; // images
    int height = 0; // images
    int64_t duration = 0; // audio, ms
    QJsonObject ToJson() const;
    static FileAttach FromJson(const QJsonObject &json);
};

// Latitude 0, longitude 0 is a real point on the globe, so missing coordinates can't be told from
// it by value.
struct LocationAttach
{
    std::string title;
    double latitude = 0;
    double longitude = 0;
    QJsonObject ToJson() const;
    static LocationAttach FromJson(const QJsonObject &json);
};

// The builders only return a message. The caller supplies the client message id and the time, so
// it must choose an id that it can recognise later.
IMMessage CreateTextMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const std::string &text, const MessageSetting &setting, int64_t timetag);
IMMessage CreateImageMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const FileAttach &image, const std::string &filePath, const MessageSetting &setting, int64_t timetag);
IMMessage CreateFileMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const FileAttach &file, const std::string &filePath, const MessageSetting &setting, int64_t timetag);
IMMessage CreateAudioMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const FileAttach &audio, const std::string &filePath, const MessageSetting &setting, int64_t timetag);
IMMessage CreateLocationMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const LocationAttach &location, const MessageSetting &setting, int64_t timetag);
// Takes the attachment as an object, whereas IMMessage::attach is a text, so it has to be turned
// into JSON text on the way.
IMMessage CreateCustomMessage(const std::string &receiver, int sessionType, const std::string &clientMsgId,
    const std::string &text, const QJsonObject &attach, const MessageSetting &setting, int64_t timetag);

} // namespace dvz
