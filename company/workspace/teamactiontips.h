// The tips of the company and organisation changes (rename, transfer,
// delete, leave, create a company; refresh, rename and delete a department,
// renew an invitation link): a change registers the tip it would show, and
// the tip is shown when the service accepts; a refusal shows the service's
// "message" instead ("操作失败" when it carried none), unless the manager
// already shows that refusal itself. A change whose dialog says it is done
// at once (a deletion) shows its tip before the answer; a refusal then takes
// its place, so that a failure never stands as done. One tip per outcome: the
// same change sent twice before its answers waits for both. The dialogs that
// send a change may close at once: the answer is shown all the same.
//
// GUI thread only.
#pragma once

#include <QString>

namespace teamactiontips {

// action: CTeamManager::TeamAction; companyId: the company changed (ignored
// for a creation, whose company is new).
void expect(int action, qint64 companyId, const QString &successTip);

// Shows `tip` now, before the answer; only a refusal is shown later, in
// its place.
void announce(int action, qint64 companyId, const QString &tip);

// type: the CDepartmentManager request type (department list, rename,
// deletion, link renewal) sent for the company.
void expectOrganisation(int type, qint64 companyId, const QString &successTip);

// Forgets every registered tip (tests).
void clear();

} // namespace teamactiontips
