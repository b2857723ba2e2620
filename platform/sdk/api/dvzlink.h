// The link between the stand-in SDK in linked mode (libdvz.so) and the IM
// relay of the local service: one WebSocket per client on 127.0.0.1, text
// frames of one JSON object each, with a "kind".
//
// Client to relay: a request carries "req" (a number of the client's own)
// and is answered by one frame {"kind":"reply","req":n,"code":c, ...}; a
// notice carries none and is not answered. The first frame is "login"
// {"account","password","app_key","client_type","device_id"}; until it is
// answered with 200 nothing else is taken.
//
// Relay to client: "reply"; "directory" (the person's accounts, friends,
// teams and members, in the seed file's form) right after a successful
// login; and events {"kind":<event>,"data":{...},"seq":n}, whose kinds are
// the stand-in's injection kinds ("receive_msg", "receipt", "recall",
// "team_event", "sysmsg", "friend_change", "name_card_change",
// "vchat_event", "rts_start", ..., "multispot"), applied through the same
// table as an injected event. An event with a "seq" is kept by the relay
// until the client confirms it with {"kind":"delivered","seq":n}: a person
// not connected gets it at the next login, in order, once.
//
// Header only: both sides include it.
#pragma once

namespace dvzlink {

// Requests and notices of the client.
constexpr char kLogin[] = "login";
constexpr char kLogout[] = "logout";
constexpr char kSendMsg[] = "send_msg";
constexpr char kReceipt[] = "receipt";
constexpr char kRecall[] = "recall";
constexpr char kCustom[] = "custom";
constexpr char kDelivered[] = "delivered";
constexpr char kTeamUpdate[] = "team_update";
constexpr char kTeamMute[] = "team_mute";
constexpr char kTeamPassApply[] = "team_pass_apply";
constexpr char kTeamRejectApply[] = "team_reject_apply";
constexpr char kTeamAcceptInvite[] = "team_accept_invite";
constexpr char kTeamRejectInvite[] = "team_reject_invite";
constexpr char kVchatStart[] = "vchat_start";
constexpr char kVchatAck[] = "vchat_ack";
constexpr char kVchatControl[] = "vchat_control";
constexpr char kVchatEnd[] = "vchat_end";
constexpr char kRtsStart[] = "rts_start";
constexpr char kRtsAck[] = "rts_ack";
constexpr char kRtsControl[] = "rts_control";
constexpr char kRtsData[] = "rts_data";
constexpr char kRtsHangup[] = "rts_hangup";

// Frames of the relay that are no event.
constexpr char kReply[] = "reply";
constexpr char kDirectory[] = "directory";

// Keys of a frame.
constexpr char kKind[] = "kind";
constexpr char kReq[] = "req";
constexpr char kCode[] = "code";
constexpr char kData[] = "data";
constexpr char kSeq[] = "seq";
constexpr char kMessage[] = "message";

// The login reply: the token of the relay's file routes ("imToken" header)
// and the service's HTTP address they are under.
constexpr char kToken[] = "token";
constexpr char kHttp[] = "http";
constexpr char kTokenHeader[] = "imToken";

// The relay's HTTP routes: a file upload (multipart, one file; answers
// {"url"}) and the download of a message's file by the URL it carries
// ("?url=" and that URL, percent-encoded).
constexpr char kUploadPath[] = "/im/upload";
constexpr char kFetchPath[] = "/im/fetch";
constexpr char kFilePath[] = "/im/file/";

// The largest frame either side takes (a message's JSON; text is at most
// 5,000 characters), and the longest message text.
constexpr long long kMaxFrameBytes = 1024 * 1024;
constexpr int kMaxTextChars = 5000;

} // namespace dvzlink
