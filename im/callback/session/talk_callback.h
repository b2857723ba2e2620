// dvz_comp::TalkCallback: the SDK's message handlers (received messages,
// send acknowledgements, recalls, the peer's read receipts), each routed to
// the open chat window of its session. A received message also goes to the
// host's new-message record.
//
// Threads: the wrapper runs its handlers on the GUI thread (kit thread 0);
// received messages still reach the window through PostShowMsg, in order.
#pragma once

#include <platform/sdk/wrapper/dvztypes.h>

#include <list>
#include <string>

namespace dvz_comp {

class TalkCallback
{
public:
    // Fills the SDK start-up's hooks with the handlers below.
    static void Install();

    static void OnReceiveMsg(const dvz::IMMessage &msg);
    static void OnSendMsgAck(const dvz::SendMessageArc &arc);
    // The peer's recalls (200); the user's own recall results reach the
    // window through the recall call itself.
    static void OnRecallMsgs(int code, const std::list<dvz::RecallMsgNotify> &notifies);
    static void OnMsgStatusChanged(const dvz::MessageStatusChangedResult &result);
    // A message's media finished downloading (the SDK's download notice).
    static void OnMediaDownloaded(const std::string &sessionId, const std::string &clientId, bool ok);
    // The session a recall belongs to, seen from the logged-in account.
    static std::string SessionOfRecall(const dvz::RecallMsgNotify &notify);
};

} // namespace dvz_comp
