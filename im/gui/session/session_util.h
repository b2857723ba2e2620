// Helpers the chat window, the bubbles, the session manager and the message
// callbacks share: the text of a message time, the side a message is shown
// on, the session a message belongs to, the text of a rich edit, file
// digests, preparing a picture for sending, the local file of a picture
// message, the map page of a location, and the folders of the logged-in
// account. They keep no state.
//
// Attachment texts come from other people: an "md5" or a sticker name only
// ever names a file inside the folder it belongs to (IsPlainFileName).
//
// Threads: GUI thread, except where a function says otherwise.
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <QJsonObject>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace ui {
class RichEdit;
}

class QWidget;

namespace dvz_comp {

// "今天 09:05", "昨天 …", "前天 …", "星期一 …" (earlier in this Monday-to-Sunday
// week), "03-07 …" (this year) or "2025-12-20 …"; empty for 0 or less.
// Days and times on the service's clock (UTC+8), as every page shows them.
std::u16string GetMessageTimeText(int64_t timeMs);
// The same, seen at now (seconds since 1970).
std::u16string GetMessageTimeText(int64_t timeMs, std::time_t now);

bool IsShownOnRight(const dvz::IMMessage &msg);
// A notice message: a notification, a tip or a custom message of attachment
// "type" 4. The one test of what never moves time labels nor the last
// message time (ShowsNoticeCell picks the rows drawn as notice cells).
bool IsNoticeMsg(const dvz::IMMessage &msg);
// Which messages of a history page (newest first) show their time: the
// oldest, and each at least five minutes after the next older ordinary one.
std::vector<bool> PageTimeLabels(const std::vector<dvz::IMMessage> &msgs);
// The team id of a team message; the peer of a one-to-one message.
std::string SessionIdOfMessage(const dvz::IMMessage &msg);
// The rich edit's text with faces as their tags.
std::u16string ReadRichEditText(ui::RichEdit *edit);
std::string ComputeFileMd5(const std::u16string &path);
// The message's "local_res_path" when the logged-in account sent it, else
// empty: on a received message that path is its sender's, names nothing
// here and never decides which local file is shown, opened or written. A
// received file's place is chosen here (the user's image and audio folders,
// a save dialog, msg_extend.db).
std::string OwnLocalResPath(const dvz::IMMessage &msg);
// The copy of a message this client may pass on (forwarding): without a
// local path that is not its own.
dvz::IMMessage WithOwnLocalPathOnly(const dvz::IMMessage &msg);
// Writes the picture to send: a GIF unchanged, any other picture scaled to
// fit 1280 x 1280 (PNG stays PNG, else JPEG), else re-encoded, else copied.
// Nothing is written when the source is no picture.
void PrepareImageForSend(const std::u16string &source, const std::u16string &target);
bool HasLocalImageFile(const dvz::IMMessage &msg);

// Writes the map page of a location (the template "res/web/map_marker.html"
// of the program folder, its "{{title}}", "{{description}}" and
// "{{coordinates}}" replaced once each by the HTML-escaped values) as
// "map_marker.html" into the user's data folder and opens it with the
// desktop on the GUI thread. Without a description the title is split at
// its first blank. May run on any thread; false when nothing was written.
bool OpenMapMarkerPage(
    const std::string &title, const std::string &description, const std::string &coordinates);

// The logged-in account's data folder (ends in "/"; empty before a login),
// and its "image/" and "audio/" folders.
std::u16string UserDataFolder();
std::u16string UserImageFolder();
std::u16string UserAudioFolder();
// The program folder's "res/" folder (ends in "/").
std::u16string AppResFolder();

// True for a file name without any folder part: not empty, no "/" or "\",
// not "." or "..", no control characters.
bool IsPlainFileName(const std::string &name);

// Files the chat sends: 1 to 524288000 bytes, respectively a file with an
// extension that is none of .exe, .bat, .msi and .sh in any letter case.
// A received file of a refused type is never opened, only its folder.
constexpr int64_t kMaxSendFileSize = 524288000;
bool IsFileSizeAllowed(const std::u16string &path);
bool IsFileTypeAllowed(const std::u16string &path);
// A file attachment as the chat writes it: "name" always, then "ext" and
// "md5" when set, "size" when above 0, "url" and "ids" when set.
std::string FileAttachmentToJson(const dvz::FileAttach &attach);
// The push payload of the system's chat messages: {"msg":{"accId":..,
// "type":"101"}} with the sending account for a person chat, "102" with the
// team id for a team chat; a numeric id is a JSON number.
QJsonObject PushPayloadOf(int sessionType, const std::string &sessionId);
// A cloud-drive file or folder as a file message of the session (sending,
// with its push payload): "md5" is the client id, "ids" the archive ids as
// given (with their trailing separator), "url" the same without its last
// character, "name" the last part of the path, "ext" its extension or
// ".folder" for a folder or a name without one.
dvz::IMMessage BuildCloudFileMessage(int sessionType, const std::string &sessionId,
    const std::string &clientId, const std::string &ids, const std::string &path, bool isFolder,
    int64_t size);
// Opens a link of a message with the desktop: only http, https and mailto
// (a "www." link without a scheme as http). True when it was opened.
bool OpenLinkInBrowser(const std::u16string &url);

// The maximise button of an IM window: maximised windows are restored, others maximised.
void ToggleMaximized(QWidget *window);

// The file icon of an extension (without its dot, lower case): a name under
// "res/icons/", empty for an extension without an icon of its own.
std::u16string FileIconOfExtension(const std::u16string &ext);

} // namespace dvz_comp
