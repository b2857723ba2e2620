#include <projects/currentproject.h>

namespace {
qint64 g_currentProjectId = 0;
} // namespace

qint64 currentProjectId()
{
    return g_currentProjectId;
}

void setCurrentProjectId(qint64 projectId)
{
    g_currentProjectId = projectId;
}
