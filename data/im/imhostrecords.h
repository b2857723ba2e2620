// The records the chat kit hands to the host callbacks of the Qt client: one
// incoming message and one entry of the recent-session list.
//
// Plain C++ with standard strings (UTF-8) and fixed-width integers, so the
// chat kit includes this header without Qt; the Qt side converts the texts
// when it copies them (see data/im/hostcallbacks.h). Values, copied freely on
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

// One recent session of the kit's recent-session list, as the recent-session
// facade hands it to the host (a whole list, or one change).
struct RecentSessionRecord
{
    // The session id (peer account or team id) read as a decimal number:
    // leading blanks and one sign allowed, digits up to the first other
    // character, 0 when none, the largest value when it overflows.
    int64_t id = 0;
    int32_t type = 0; // 0 one-to-one, 1 team
    int64_t time = 0; // milliseconds since the epoch
    std::string summary; // UTF-8; change records of teams carry "%s: %s" with the sender
    std::string server_custom; // the team's custom data (JSON text); empty for persons
    std::string team_name; // UTF-8; empty for persons and uncached teams
    int32_t t_category = 0; // "tCategory" of server_custom, 0 when absent
    int64_t task_id = 0; // "taskId" of server_custom read as id is, 0 when absent
};

using RecentSessionRecordList = std::vector<RecentSessionRecord>;
