/*
 * Each reader passes the nested objects to the embedded beans' own readers and returns true
 * whatever the map holds, so the result cannot signal missing data.
 */
#include "memberrecords.h"

#include <core/records/readerutil.h>

using readerutil::MapReader;

bool MemberAssessItem::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    personBean.fromMap(r.object("personBean"));
    assessBean.fromMap(r.object("assessBean"));
    return true;
}

bool MemberTaskCountItem::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    totalNum = r.int32("totalNum");
    doingNum = r.int32("doingNum");
    doneNum = r.int32("doneNum");
    personBean.fromMap(r.object("personBean"));
    return true;
}
