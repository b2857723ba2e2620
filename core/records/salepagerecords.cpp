/*
 * Fills a closed deal from one decoded map; a missing key resets its field.
 */
#include "salepagerecords.h"

#include <core/records/readerutil.h>

void SaleOrderBean::fromMap(const QVariantMap &map)
{
    const readerutil::MapReader r(map);
    // Map lookup is case-sensitive: "id" would find nothing and give 0.
    id = r.int64("Id");
    customerId = r.int64("customerId");
    amount = r.real("amount");
    contractAmount = r.real("contractAmount");
    creatorId = r.int64("creatorId");
    createDate = r.date("createDate");
    num = r.int64("num");
    level = r.text("level");
    remark = r.text("remark");
    departmentName = r.text("departmentName");
    clinchName = r.text("clinchName");
    taskId = r.int64("taskId");
}
