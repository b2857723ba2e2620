#include <company/workspace/teamactiontips.h>

#include <core/methodtype.h>
#include <core/processobjects.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <widgets/ctools.h>

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

namespace {

enum Source { Team, Organisation };
// (source * 1000 + action, company)
using Key = QPair<int, qint64>;

// The tips waiting for an answer, oldest first: the same change twice in a
// row waits for two answers, one tip each. An empty tip was shown already,
// before its answer. None outlives a reset: a tip of the last session would
// be shown for the next one's answer.
QHash<Key, QStringList> &pending()
{
    static processobjects::Kept<QHash<Key, QStringList>> tips("teamactiontips");
    return tips.get();
}

Key keyOf(Source source, int action, qint64 companyId)
{
    const bool creation = source == Team && action == CTeamManager::TeamActionCreate;
    return {source * 1000 + action, creation ? 0 : companyId};
}

// The departments manager shows the refusal of a rename or a deletion
// itself; a second tip would hide it.
bool managerShowsRefusal(Source source, int action)
{
    return source == Organisation
        && (action == MethodType_RenameDepartment || action == MethodType_DeleteDepartment);
}

void onOutcome(Source source, int action, qint64 companyId, bool ok, const QString &message)
{
    const Key key = keyOf(source, action, companyId);
    const auto waiting = pending().find(key);
    if (waiting == pending().end())
        return;
    const QString tip = waiting->takeFirst();
    if (waiting->isEmpty())
        pending().erase(waiting);
    if (ok) {
        if (!tip.isEmpty())
            CTools::showTip(tip);
    } else if (!managerShowsRefusal(source, action))
        CTools::showTip(message.isEmpty() ? QStringLiteral("操作失败") : message);
}

void listenOnce()
{
    // The managers live until the process ends or a test resets them;
    // connect again whenever one is new.
    static QPointer<CTeamManager> teamsConnected;
    CTeamManager *teams = CTeamManager::instance();
    if (teamsConnected != teams) {
        teamsConnected = teams;
        QObject::connect(teams, &CTeamManager::signal_response_teamaction, teams,
            [](int action, qlonglong companyId, bool ok, const QString &message) {
                onOutcome(Team, action, companyId, ok, message);
            });
    }
    static QPointer<CDepartmentManager> departmentsConnected;
    CDepartmentManager *departments = CDepartmentManager::instance();
    if (departmentsConnected != departments) {
        departmentsConnected = departments;
        QObject::connect(departments, &CDepartmentManager::signal_response_orgaction, departments,
            [](int type, qlonglong companyId, bool ok, const QString &message) {
                onOutcome(Organisation, type, companyId, ok, message);
            });
        QObject::connect(departments, &CDepartmentManager::signal_request_failed, departments,
            [](int type, const QVariant &tag, int) {
                onOutcome(Organisation, type, tag.toLongLong(), false, QString());
            });
    }
}

} // namespace

namespace teamactiontips {

void expect(int action, qint64 companyId, const QString &successTip)
{
    listenOnce();
    pending()[keyOf(Team, action, companyId)].append(successTip);
}

void announce(int action, qint64 companyId, const QString &tip)
{
    listenOnce();
    pending()[keyOf(Team, action, companyId)].append(QString());
    CTools::showTip(tip);
}

void expectOrganisation(int type, qint64 companyId, const QString &successTip)
{
    listenOnce();
    pending()[keyOf(Organisation, type, companyId)].append(successTip);
}

void clear()
{
    pending().clear();
}

} // namespace teamactiontips
