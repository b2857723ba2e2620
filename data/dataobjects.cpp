#include <data/dataobjects.h>

#include <core/cconfigdb.h>
#include <core/cdownloadfiledb.h>
#include <core/cdownloadparamdb.h>
#include <core/cfiledb.h>
#include <core/cwebservice.h>
#include <data/capprovalmanager.h>
#include <data/cbitmapmanager.h>
#include <data/cchatgroupmanager.h>
#include <data/ccrmmanager.h>
#include <data/cdepartmentmanager.h>
#include <data/cdocumentcenter.h>
#include <data/cdownloader.h>
#include <data/cemailmanager.h>
#include <data/cexpensemanager.h>
#include <data/cmessagedb.h>
#include <data/cmessagemanager.h>
#include <data/cprojectmanager.h>
#include <data/csearchmanager.h>
#include <data/csessionmanager.h>
#include <data/csharecenter.h>
#include <data/cteammanager.h>
#include <data/cuploader.h>
#include <data/cusermanager.h>
#include <data/cxmmbmanager.h>
#include <data/cxsglmanager.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Maker = std::function<void()>;

// The one list: the local stores (which need only the database, and which
// the managers hold on to), the web service, the messages and the user (whose
// token every request carries), pictures, companies and projects, then what
// builds on them.
const std::vector<std::pair<QString, Maker>> &objects()
{
    static const std::vector<std::pair<QString, Maker>> list {
        {QStringLiteral("CConfigDB"), [] { CConfigDB::instance(); }},
        {QStringLiteral("CFileDB"), [] { CFileDB::instance(); }},
        {QStringLiteral("CDownLoadParamDB"), [] { CDownLoadParamDB::instance(); }},
        {QStringLiteral("CDownLoadFileDB"), [] { CDownLoadFileDB::instance(); }},
        {QStringLiteral("CWebService"), [] { CWebService::instance(); }},
        // Made together: the user manager makes the message manager while it
        // is made, so the message manager is complete (and joins) first.
        {QStringLiteral("CMessageManager"), [] { CUserManager::instance(); }},
        {QStringLiteral("CUserManager"), [] { CUserManager::instance(); }},
        {QStringLiteral("CBitMapManager"), [] { CBitMapManager::instance(); }},
        {QStringLiteral("CTeamManager"), [] { CTeamManager::instance(); }},
        {QStringLiteral("CProjectManager"), [] { CProjectManager::instance(); }},
        {QStringLiteral("CDepartmentManager"), [] { CDepartmentManager::instance(); }},
        {QStringLiteral("CChatGroupManager"), [] { CChatGroupManager::instance(); }},
        {QStringLiteral("CMessageDB"), [] { CMessageDB::instance(); }},
        {QStringLiteral("CSessionManager"), [] { CSessionManager::instance(); }},
        {QStringLiteral("CSearchManager"), [] { CSearchManager::instance(); }},
        {QStringLiteral("CDocumentCenter"), [] { CDocumentCenter::instance(); }},
        // The transfers and share links: after the user, whose token their
        // requests carry, and the document hub, whose documents they move.
        {QStringLiteral("CShareCenter"), [] { CShareCenter::instance(); }},
        {QStringLiteral("CDownLoader"), [] { CDownLoader::instance(); }},
        {QStringLiteral("CUpLoader"), [] { CUpLoader::instance(); }},
        {QStringLiteral("CApprovalManager"), [] { CApprovalManager::instance(); }},
        {QStringLiteral("CExpenseManager"), [] { CExpenseManager::instance(); }},
        {QStringLiteral("CCrmManager"), [] { CCrmManager::instance(); }},
        {QStringLiteral("CEmailManager"), [] { CEmailManager::instance(); }},
        {QStringLiteral("CXsglManager"), [] { CXsglManager::instance(); }},
        {QStringLiteral("CXmmbManager"), [] { CXmmbManager::instance(); }},
    };
    return list;
}

} // namespace

namespace dataobjects {

QStringList declaredOrder()
{
    QStringList names;
    for (const auto &object : objects())
        names << object.first;
    return names;
}

void createAll()
{
    for (const auto &object : objects())
        object.second();
}

} // namespace dataobjects
