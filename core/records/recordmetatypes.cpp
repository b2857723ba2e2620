#include "recordmetatypes.h"

#include <core/records/activityrecords.h>
#include <core/records/documentrecords.h>
#include <core/records/organisationrecords.h>

void registerRecordMetaTypes()
{
    qRegisterMetaType<BehSummaryBean>("BehSummaryBean");
    qRegisterMetaType<DocumentRecord>("DocumentRecord");
    qRegisterMetaType<DocumentNode>("DocumentNode");
    qRegisterMetaType<ShareLinkRecord>("ShareLinkRecord");
    qRegisterMetaType<ShareLinkNode>("ShareLinkNode");
    qRegisterMetaType<PersonBean>("PersonBean");
    qRegisterMetaType<UserInfo>("UserInfo");
}
