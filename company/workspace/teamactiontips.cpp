#include <company/workspace/teamactiontips.h>

#include <data/cteammanager.h>
#include <widgets/ctools.h>

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>

namespace {

using Key = QPair<int, qint64>;

QHash<Key, QString> &pending()
{
    static QHash<Key, QString> tips;
    return tips;
}

Key keyOf(int action, qint64 companyId)
{
    return {action, action == CTeamManager::TeamActionCreate ? 0 : companyId};
}

void onOutcome(int action, qlonglong companyId, bool ok, const QString &message)
{
    const Key key = keyOf(action, companyId);
    if (!pending().contains(key))
        return;
    const QString tip = pending().take(key);
    if (ok)
        CTools::showTip(tip);
    else
        CTools::showTip(message.isEmpty() ? QStringLiteral("操作失败") : message);
}

void listenOnce()
{
    // The manager lives until the process ends or a test resets it; connect
    // again whenever it is a new one.
    static QPointer<CTeamManager> connectedTo;
    CTeamManager *teams = CTeamManager::instance();
    if (connectedTo == teams)
        return;
    connectedTo = teams;
    QObject::connect(teams, &CTeamManager::signal_response_teamaction, teams, &onOutcome);
}

} // namespace

namespace teamactiontips {

void expect(int action, qint64 companyId, const QString &successTip)
{
    listenOnce();
    pending().insert(keyOf(action, companyId), successTip);
}

void clear()
{
    pending().clear();
}

} // namespace teamactiontips
