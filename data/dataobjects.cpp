#include <data/dataobjects.h>

#include <core/cconfigdb.h>
#include <core/cdownloadfiledb.h>
#include <core/cdownloadparamdb.h>
#include <core/cfiledb.h>
#include <core/cwebservice.h>
#include <data/business/capprovalmanager.h>
#include <data/business/ccrmmanager.h>
#include <data/business/cexpensemanager.h>
#include <data/business/cxsglmanager.h>
#include <data/cbitmapmanager.h>
#include <data/csearchmanager.h>
#include <data/documents/cdocumentcenter.h>
#include <data/documents/cdownloader.h>
#include <data/documents/csharecenter.h>
#include <data/documents/cuploader.h>
#include <data/im/cchatgroupmanager.h>
#include <data/im/cmessagedb.h>
#include <data/im/cmessagemanager.h>
#include <data/im/csessionmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cemailmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <data/projects/cxmmbmanager.h>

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
