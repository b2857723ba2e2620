/*
 * Keeps one process-wide function per hook and passes each call on to it. Setter and caller reach
 * the same slot, so installing again replaces the earlier function, and installing an empty one
 * brings back the uninstalled behaviour. Arguments are handed over unchanged.
 */
#include <data/datahooks.h>
#include <data/logcategories.h>

#include <QDebug>

namespace datahooks {
namespace {

    TipFunction &tipFunction()
    {
        // Starts empty, which showTip tests as false; built on first use, so it exists however
        // early a setter runs.
        static TipFunction function;
        return function;
    }

    ProjectNoticeFunction &projectNoticeFunction()
    {
        static ProjectNoticeFunction function;
        return function;
    }

    FriendAliasesFunction &friendAliasesFunction()
    {
        static FriendAliasesFunction function;
        return function;
    }

} // namespace

void setTipFunction(TipFunction function)
{
    tipFunction() = std::move(function);
}

void showTip(const QString &text)
{
    if (tipFunction())
        tipFunction()(text);
    else
        qCDebug(lcData) << "tip:" << text;
}

void setProjectNoticeFunction(ProjectNoticeFunction function)
{
    projectNoticeFunction() = std::move(function);
}

void showProjectNotice(const QString &text, const QString &style, qint64 personInCharge)
{
    if (projectNoticeFunction())
        projectNoticeFunction()(text, style, personInCharge);
    else
        qCDebug(lcData) << "project notice:" << text;
}

void setFriendAliasesFunction(FriendAliasesFunction function)
{
    friendAliasesFunction() = std::move(function);
}

void setFriendAliases(const std::map<std::string, std::string> &aliases)
{
    // Without an installed function the names are dropped, with no debug line.
    if (friendAliasesFunction())
        friendAliasesFunction()(aliases);
}

} // namespace datahooks
