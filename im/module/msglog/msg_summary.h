// The one-line texts of messages that lists and notice cells show: the last
// message of a recent session (GetMsgSummaryText), a team or call
// notification (GetNotifyMsg), a custom message (GetCustomMsgText), and the
// test that tells call notifications apart (IsNetCallMsg).
//
// Malformed input never fails: it ends in a fixed text ("[通知消息]",
// "[自定义消息]", "[未知消息]").
//
// Threads: GUI thread only (reads the login state and the service lookups).
#pragma once

#include <cstddef>
#include <string>

namespace dvz_comp {

// The most characters of a text message a summary shows (then "…").
constexpr size_t kMaxSummaryChars = 200;
// msgType, body and attachment as the SDK stores them (UTF-8); sessionType
// is only used in the warning of an unknown type.
std::u16string GetMsgSummaryText(int msgType, const std::string &body, const std::string &attach,
    const std::string &senderAccount, const std::string &sessionId, int sessionType);
// The recipient account is not used.
void GetNotifyMsg(const std::string &attach, const std::string &senderAccount,
    const std::string &recipientAccount, std::u16string &text, const std::string &sessionId);
std::u16string GetCustomMsgText(const std::string &attach);
// A custom message the chat shows as one of its own (finger-guessing 1,
// burn-after-reading 2, sticker 3, whiteboard 4, each with its "data"), not
// one that only carries data for the client.
bool IsChatCustomMsg(const std::string &attach);
bool IsNetCallMsg(const std::string &attach);

} // namespace dvz_comp
