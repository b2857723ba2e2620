/*
 * Reads each data-sync text into a push record and a behaviour bean, filters by type and business
 * type, and sends what is left out as signals. Project and company notices then go on through
 * dispatchSync, which picks a handler by record category, and the handler picks a request or a
 * removal by behaviour code. The caches belong to the team and project managers, which do the
 * work. The two scope functions are plain lookups that stand apart from this path.
 */
#include <data/cdatasyncmanager.h>

#include <core/cjsonhelper.h>
#include <core/records/messagerecords.h>
#include <core/records/readerutil.h>
#include <data/dataconstants.h>
#include <data/im/cmessagemanager.h>
#include <data/logcategories.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>

#include <QDebug>

namespace {

constexpr int kCompanyProjectsOwner = 40010001;

// The person id of a member notice names the user; an empty or non-numeric
// text reads as 0, which is never the user.
bool namesMe(const BehSummaryBean &bean)
{
    bool ok = false;
    const qint64 id = bean.ext1.trimmed().toLongLong(&ok);
    return ok && id != 0 && CUserManager::instance()->isCurrentUser(id);
}

void refreshCompanies()
{
    CTeamManager::instance()->GetProjects(0, kWholeList);
}

} // namespace

CDataSyncManager *CDataSyncManager::instance()
{
    static CDataSyncManager *manager = nullptr;
    if (!manager) {
        manager = new CDataSyncManager;
        // Connected only when the object is made, so a notice is handled once however often
        // instance() is called; one emitted before the first call is not heard.
        connect(CMessageManager::instance(), &CMessageManager::signal_comingDataSyncMessage, manager,
            &CDataSyncManager::onSrcDataMassage);
    }
    return manager;
}

// Three codes ask for the whole list and two for the one group; an unknown code falls to None, so
// a page does nothing for it.
TaskNoticeScope CDataSyncManager::groupNoticeScope(int behType)
{
    using namespace syncbehaviour;
    switch (behType) {
    case kGroupMade:
    case kGroupDeleted:
    case kGroupMemberRemoved:
        return TaskNoticeScope::GroupList;
    case kGroupChanged:
    case kGroupStateChanged:
        return TaskNoticeScope::Group;
    default:
        return TaskNoticeScope::None;
    }
}

TaskNoticeScope CDataSyncManager::taskNoticeScope(int behType)
{
    using namespace syncbehaviour;
    switch (behType) {
    case kTaskMade:
    case kTaskDeleted:
    case kTaskMemberRemoved:
        return TaskNoticeScope::TaskList;
    // Restarting and finishing count as changes of state, so they give Task and not TaskInPlace.
    case kTaskStateChanged:
    case kTaskRestarted:
    case kTaskFinished:
        return TaskNoticeScope::Task;
    case kTaskChanged:
    case kTaskDetailsChanged:
        return TaskNoticeScope::TaskInPlace;
    default:
        return TaskNoticeScope::None;
    }
}

void CDataSyncManager::onSrcDataMassage(const QByteArray &msg)
{
    if (msg.isEmpty())
        return;
    QVariantMap notice;
    if (!CJsonHelper::parseJson(notice, msg)) {
        qCDebug(lcDataMessages) << "data-sync notice is not JSON, dropped:" << msg.size() << "bytes";
        return;
    }
    const QString msgKey = QStringLiteral("msg");
    if (!notice.contains(msgKey))
        return;
    const QVariantMap body = readerutil::toObject(notice.value(msgKey));
    PushMessageRecord push;
    push.fromMap(body);
    BehSummaryBean bean;
    // Only these two types are announced below, so the data of other types is not read into the
    // bean.
    if (push.type == 2 || push.type == 7)
        bean.fromMap(readerutil::toObject(push.data));
    // This holds for task notices too: type 7 with business type 4 ends here without a signal.
    if (push.businessType != 3 && push.businessType != 5)
        return;
    if (push.type == 2) {
        // Emitted before the dispatch, so a directly connected slot runs while the managers still
        // hold what they held before this notice.
        emit signal_syncProject(bean);
        dispatchSync(bean);
    } else if (push.type == 7) {
        emit signal_syncTask(bean);
    }
}

void CDataSyncManager::dispatchSync(const BehSummaryBean &bean)
{
    // A notice of another category has been announced by now but changes no cache.
    if (bean.tCategory == syncbehaviour::kCompanyRecord)
        onCompanySync(bean);
    else if (bean.tCategory == syncbehaviour::kProjectRecord)
        onProjectSync(bean);
}

void CDataSyncManager::onCompanySync(const BehSummaryBean &bean)
{
    CTeamManager *teams = CTeamManager::instance();
    switch (bean.behType) {
    case syncbehaviour::kMade:
        refreshCompanies();
        break;
    case syncbehaviour::kDetailChanged:
        teams->GetGsDetail(bean.resId);
        break;
    case syncbehaviour::kDeleted:
        teams->removeTeam(bean.resId);
        refreshCompanies();
        break;
    case syncbehaviour::kCompanyProjectsChanged:
        // From here on the notice concerns one person, and another person's change starts no
        // request and no removal.
        if (namesMe(bean))
            CProjectManager::instance()->GetProjects(kCompanyProjectsOwner, 0, 0, 0, kWholeList);
        break;
    case syncbehaviour::kMemberJoined:
        if (namesMe(bean))
            refreshCompanies();
        break;
    case syncbehaviour::kMemberLeft:
        if (namesMe(bean)) {
            teams->removeTeam(bean.resId);
            refreshCompanies();
        }
        break;
    default:
        break;
    }
}

void CDataSyncManager::onProjectSync(const BehSummaryBean &bean)
{
    CProjectManager *projects = CProjectManager::instance();
    switch (bean.behType) {
    case syncbehaviour::kMade:
    case syncbehaviour::kProjectChanged:
        projects->GetProjectDetail(bean.resId);
        break;
    case syncbehaviour::kDetailChanged: {
        // A detail change is fetched only for a project already held, whereas kMade and
        // kProjectChanged request the project in any case.
        TaskBo held;
        if (projects->projectById(held, bean.resId, true))
            projects->GetProjectDetail(bean.resId);
        break;
    }
    case syncbehaviour::kDeleted:
        projects->removeProject(bean.resId, false);
        break;
    case syncbehaviour::kMemberJoined:
        if (namesMe(bean))
            projects->GetProjectDetail(bean.resId);
        break;
    case syncbehaviour::kMemberLeft:
        // When somebody else leaves, the project stays in the cache and is not read again.
        if (namesMe(bean))
            projects->removeProject(bean.resId, false);
        break;
    default:
        break;
    }
}
