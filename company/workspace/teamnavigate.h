// The words of a NavigateParam's payload as the company page and its
// workbench read them. navId 13 is the company page; subId 12 marks a
// request that names the company only by its chat-side team key.
//
//   payload[0] deferred: non-zero = open company objectId and hand the request
//              to the workbench 100 ms later
//   payload[1] index:    without deferred the company page's stack index (0
//              list, 1 workbench); with it the work type to select
//   payload[2] tab:      the inner tab of the work type's page
//   payload[3] groupId, payload[4] itemId: a task group and task to open
//   payload[5] imTeamId: the company's chat-side team key
#pragma once

#include <app/mainpages/imainpage.h>

namespace teamnavigate {

constexpr int kChatTeamSubId = 12;

inline qint64 deferred(const NavigateParam &p)
{
    return p.payload[0];
}
inline int index(const NavigateParam &p)
{
    return int(p.payload[1]);
}
inline qint64 tab(const NavigateParam &p)
{
    return p.payload[2];
}
inline qint64 groupId(const NavigateParam &p)
{
    return p.payload[3];
}
inline qint64 itemId(const NavigateParam &p)
{
    return p.payload[4];
}
inline qint64 imTeamId(const NavigateParam &p)
{
    return p.payload[5];
}

// The cleared request: navigation id -1, sub id -1, no object, zero payload.
inline bool isEmpty(const NavigateParam &p)
{
    return p == NavigateParam();
}

} // namespace teamnavigate
