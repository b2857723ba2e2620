/*
 * Gives each record type a run-time id under its plain name; a queued connection finds an
 * argument's type by the text in the signal's signature, so the strings must match that spelling.
 */
#include "recordmetatypes.h"

#include <core/records/activityrecords.h>
#include <core/records/documentrecords.h>
#include <core/records/organisationrecords.h>
#include <core/records/taskbo.h>

void registerRecordMetaTypes()
{
    qRegisterMetaType<BehSummaryBean>("BehSummaryBean");
    qRegisterMetaType<DocumentRecord>("DocumentRecord");
    qRegisterMetaType<DocumentNode>("DocumentNode");
    qRegisterMetaType<ShareLinkRecord>("ShareLinkRecord");
    qRegisterMetaType<ShareLinkNode>("ShareLinkNode");
    qRegisterMetaType<PersonBean>("PersonBean");
    qRegisterMetaType<UserInfo>("UserInfo");
    qRegisterMetaType<TaskBo>("TaskBo");
}
