// The member's evaluations as the work dynamics dialog reads them: from the
// department manager's cache for the company the workspace shows, indexed by
// project, a later evaluation (by evaluation id) replacing an earlier one.
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>

#include <QMap>

namespace hrassess {

QMap<qint64, MemberAssessBean> latestByProject(qint64 memberId);
bool latestFor(qint64 memberId, qint64 projectId, MemberAssessBean &out);

} // namespace hrassess
