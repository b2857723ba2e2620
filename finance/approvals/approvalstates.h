// The approval states the approver's pages share: 0 not submitted, 1 waiting
// for approval (both shown as waiting), 2 passed, 3 refused, with the texts
// and colours of a decision and of a member group's state.
#pragma once

#include <QString>

namespace approvalstates {

inline bool isPending(int state)
{
    return state == 0 || state == 1;
}

// "已通过" (2) or "已驳回" (3); empty for other states.
QString decisionText(int state);
// 14 px text in blue #409cf2 (2) or red #fc4c45 (3).
QString decisionStyle(int state);
// The day's tip once the service took a decision about a member's hours
// or claim: "（name）的工时已通过" and the like.
QString hoursTip(const QString &name, int state);
QString claimTip(const QString &name, int state);

} // namespace approvalstates
