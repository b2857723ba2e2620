/*
 * Turns the cached evaluations of a member into an index by project. latestFor builds the whole
 * index for a single lookup, so for many projects latestByProject is the cheaper call.
 */
#include <company/hr/hrassess.h>

#include <company/workspace/cteampagewidget.h>
#include <data/organisation/cdepartmentmanager.h>

namespace hrassess {

QMap<qint64, MemberAssessBean> latestByProject(qint64 memberId)
{
    QMap<qint64, MemberAssessBean> byId;
    QMap<qint64, MemberAssessBean> byProject;
    if (!CDepartmentManager::instance()->gzdtGzpjList(CTeamPageWidget::currentTeamId, memberId, byId))
        return byProject;
    // The map is walked in ascending key order and insert overwrites, so entries 10 and 12 of one
    // project leave 12.
    for (const MemberAssessBean &assessment : qAsConst(byId))
        byProject.insert(assessment.taskId, assessment);
    return byProject;
}

bool latestFor(qint64 memberId, qint64 projectId, MemberAssessBean &out)
{
    const QMap<qint64, MemberAssessBean> index = latestByProject(memberId);
    // On failure `out` keeps what the caller had in it.
    if (!index.contains(projectId))
        return false;
    out = index.value(projectId);
    return true;
}

} // namespace hrassess
