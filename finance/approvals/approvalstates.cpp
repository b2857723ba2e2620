/*
 * Turns approval state numbers into the texts and colours shown for a decision.
 */
#include <finance/approvals/approvalstates.h>

namespace approvalstates {

QString decisionText(int state)
{
    if (state == 2)
        return QStringLiteral("已通过");
    if (state == 3)
        return QStringLiteral("已驳回");
    return QString();
}

QString decisionStyle(int state)
{
    // Any state other than 3 gets the blue.
    return QStringLiteral("font:14px \"微软雅黑\";color:%1;")
        .arg(state == 3 ? QStringLiteral("#fc4c45") : QStringLiteral("#409cf2"));
}

QString hoursTip(const QString &name, int state)
{
    // Any state other than 2 is worded as a refusal, so callers pass only 2 or 3; claimTip follows
    // the same rule.
    return state == 2 ? QStringLiteral("（%1）的工时已通过").arg(name)
                      : QStringLiteral("（%1）的工时已驳回").arg(name);
}

QString claimTip(const QString &name, int state)
{
    return state == 2 ? QStringLiteral("（%1）的账目报销已通过").arg(name)
                      : QStringLiteral("（%1）的账目报销已驳回").arg(name);
}

} // namespace approvalstates
