/*
 * Keeps two ids for the whole process; setting one leaves the other unchanged.
 */
#include <projects/currentproject.h>

namespace {
qint64 g_currentProjectId = 0;
qint64 g_currentCompanyId = 0;
} // namespace

qint64 currentProjectId()
{
    return g_currentProjectId;
}

void setCurrentProjectId(qint64 projectId)
{
    g_currentProjectId = projectId;
}

qint64 currentCompanyId()
{
    return g_currentCompanyId;
}

void setCurrentCompanyId(qint64 companyId)
{
    // No signal goes out: readers must ask again.
    g_currentCompanyId = companyId;
}
