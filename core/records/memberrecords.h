// Records of one project member as the member-evaluation and work-overview
// replies send him: the member with his evaluation, and the member with his
// task counts. Plain value types read from the reply's "data" object; a
// missing part reads as an empty object, a missing count as 0, and a count
// sent as decimal text converts. The readers never fail. Copied by value.
#pragma once

#include <core/records/organisationrecords.h>
#include <core/records/statisticsrecords.h>

#include <QVariantMap>

// {"personBean": {...}, "assessBean": {...}}
struct MemberAssessItem
{
    PersonBean personBean;
    MemberAssessBean assessBean;

    bool fromMap(const QVariantMap &map);
};

// {"totalNum", "doingNum", "doneNum", "personBean": {...}}
struct MemberTaskCountItem
{
    PersonBean personBean;
    int totalNum = 0;
    int doingNum = 0;
    int doneNum = 0;

    bool fromMap(const QVariantMap &map);
};
