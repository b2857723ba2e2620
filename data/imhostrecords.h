// The records the chat kit hands to the host callbacks of the Qt client: one
// incoming message and one entry of the recent-session list.
//
// Plain C++ with standard strings (UTF-8) and fixed-width integers, so the
// chat kit includes this header without Qt; the Qt side converts the texts
// when it copies them (see data/hostcallbacks.h). Values, copied freely on
// any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One new message, as the kit's session manager hands it to the host.
struct HostChatMessage
{
    int sessionType = 0; // 0 person, 1 team
    int messageType = 0;
    // Team messages: non-zero when a text message from another account is
    // pushed to all members or to a list holding the current user.
    int mentioned = 0;
    std::string senderId; // account id, decimal text
    std::string sessionId; // the receiver; the IM team id for team messages
    std::string attachment; // UTF-8, may be empty
    std::string content; // UTF-8; for teams "%s: %s" (sender's name, text)
    std::string teamCustom; // the IM team's custom JSON text
    int teamCategory = 0; // "tCategory" of that JSON, 0 when absent
    int64_t teamTaskId = 0; // "taskId" of that JSON, 0 when absent
};

// One recent session of the kit's recent-session list.
struct HostRecentSession
{
    int64_t id = 0; // the session id text read as a number
    int sessionType = 0; // 0 one-to-one, 1 team
    int64_t time = 0; // last message, milliseconds since the epoch
    std::string summary; // UTF-8; for teams "%s: %s" with the sender
    std::string teamCustom; // the chat team's custom data text
    std::string teamName; // UTF-8
    int teamCategory = 0; // "tCategory" of the custom data, 0 when absent
    int64_t ownerId = 0; // "taskId" of the custom data, 0 when absent
};

using HostRecentSessionList = std::vector<HostRecentSession>;
