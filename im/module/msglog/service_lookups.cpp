/*
 * Answers questions about users and teams through the functions registered in one shared object.
 * Calling an empty std::function throws, so each wrapper tests its entry first and otherwise gives
 * a fixed answer.
 */
#include <im/module/msglog/service_lookups.h>

#include <platform/kitbase/stringutil.h>
#include <platform/ui/globalmanager.h>

namespace dvz_comp {

ServiceLookups &ServiceLookups::Get()
{
    // Built on first use, so registration works whatever the start-up order.
    static ServiceLookups lookups;
    return lookups;
}

std::u16string ServiceLookups::UserName(const std::string &account, bool aliasFirst, bool query) const
{
    if (userName)
        return userName(account, aliasFirst, query);
    // aliasFirst and query have no effect here.
    return kitbase::UTF8ToUTF16(account);
}

std::u16string ServiceLookups::UserPhoto(const std::string &account) const
{
    if (userPhoto)
        return userPhoto(account);
    return DefaultHeadImage();
}

int ServiceLookups::TeamType(const std::string &teamId) const
{
    return teamType ? teamType(teamId) : -1;
}

std::string ServiceLookups::TeamMemberNick(const std::string &sessionId, const std::string &account) const
{
    return teamMemberNick ? teamMemberNick(sessionId, account) : std::string();
}

std::u16string DefaultHeadImage()
{
    return ui::GlobalManager::GetResFullPath(QString(), QStringLiteral("session/head_default.png"))
        .toStdU16String();
}

} // namespace dvz_comp
