// The typed request that hands a project or a company to another of its
// members (CProjectManager::DeedProject, CTeamManager::DeedTeam), the old
// manager staying or leaving it. The manager writes the service's keys from
// it (datarequest::postManagerChange). Value type, readable from any thread.
#pragma once

#include <QtGlobal>

struct ManagerChange
{
    qint64 taskId = 0; // the project or company
    qint64 managerId = 0; // the new manager
    bool quitTask = false; // the old manager leaves it
};
