// Where the SDK's system messages enter the IM side. Team applications,
// rejections, invitations and declined invitations open the team's
// notification window; custom notifications to the user go to the host (the
// Qt client) and, when they are typing notices, to the sender's open chat
// window; the other custom notifications are stored in the
// message-extension database. Attachment texts come from peers: they are
// type-checked before any value is read.
//
// Threads: GUI thread only (the SDK wrapper posts every message there; the
// handling runs in a later turn of the GUI loop).
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <json/json.h>

#include <string>

namespace dvz_comp {

enum SysMsgType {
    kSysMsgTeamApply = 0,
    kSysMsgTeamApplyReject = 1,
    kSysMsgTeamInvite = 2,
    kSysMsgTeamInviteReject = 3,
    kSysMsgDelete = 6,
    kSysMsgCustomP2P = 100,
    kSysMsgCustomTeam = 101,
};

void OnReceiveSysmsgCallback(const dvz::SysMessage &msg);
void UIReceiveSysmsgCallback(dvz::SysMessage &msg);
void CustomSysmsgToIMMessage(const dvz::SysMessage &msg, dvz::IMMessage &out);
// True when the whole text parsed.
bool ParseJsonString(const std::string &text, Json::Value &out);
// The attachment is an object whose "id" is the text "1" (a typing notice).
bool IsTypingNotice(const std::string &attach);

} // namespace dvz_comp
