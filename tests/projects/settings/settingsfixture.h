// What the project operation tests start from: the members tests' service
// with the test user logged in and a project cached the way the program
// gets it, shaped by the few fields these dialogs decide on.
#pragma once

#include <tests/projects/members/membersfixture.h>

#include <core/cwebservice.h>
#include <data/organisation/cteammanager.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/ctippopwidget.h>

namespace settingstest {

using namespace memberstest;

const qint64 kMe = servicetest::kUserId;
const QString kUpdatePath = QStringLiteral("/tc/taskService/updateTaskDynamic");
const QString kCompaniesPath = QStringLiteral("/tc/taskService/getMyCompanyList");

struct Shape
{
    qint64 manager = servicetest::kUserId;
    qint64 teamManager = 0;
    QList<qint64> admins;
    qint64 parentId = 0;
    int tstate = 2;
    int ownerType = 10000003;
    qint64 ownerId = servicetest::kUserId;
    QList<Member> members {{servicetest::kUserId, QStringLiteral("周建国"), 1},
        {2001, QStringLiteral("李晓梅")}, {2002, QStringLiteral("王大力")}};
    QVariantMap extra;
};

inline QVariantMap shapedProject(qint64 id, const Shape &shape)
{
    QVariantMap record
        = projectMap(id, shape.manager, shape.admins, shape.members, QString(), shape.teamManager);
    QVariantMap summary = record.value("summaryBean").toMap();
    summary.insert("parentId", shape.parentId);
    summary.insert("tstate", shape.tstate);
    summary.insert("ownerType", shape.ownerType);
    summary.insert("ownerId", shape.ownerId);
    QVariantList participant;
    for (const Member &m : shape.members)
        participant << QString::number(m.id);
    summary.insert("participant", participant);
    for (auto it = shape.extra.constBegin(); it != shape.extra.constEnd(); ++it)
        summary.insert(it.key(), it.value());
    record.insert("summaryBean", summary);
    return record;
}

// Caches the shaped record. Detail requests the widgets sent before may be
// answered with it too, or answer first with an earlier record: it is
// asked for until the cache holds this shape.
inline bool cacheShaped(servicetest::ServiceFixture &service, qint64 id, const Shape &shape)
{
    const QVariantMap record = shapedProject(id, shape);
    for (int attempt = 0; attempt < 5; ++attempt) {
        TaskBo held;
        if (!cacheProject(service, record) || !CProjectManager::instance()->projectById(held, id, false))
            continue;
        if (held.summaryBean.manager == shape.manager && held.summaryBean.teamManager == shape.teamManager
            && held.summaryBean.parentId == shape.parentId && held.summaryBean.tstate == shape.tstate
            && held.summaryBean.adminGroups == shape.admins)
            return true;
    }
    return false;
}

// Companies of the user: (id, title) in list order.
inline bool loadCompanies(servicetest::ServiceFixture &service, const QList<QPair<qint64, QString>> &list)
{
    QVariantList rows;
    for (const auto &c : list)
        rows << QVariantMap {{"id", c.first}, {"name", c.second}, {"title", c.second}, {"tcategory", 5}};
    service.answer(kCompaniesPath, servicetest::ServiceFixture::json(rows));
    QSignalSpy spy(CTeamManager::instance(), &CTeamManager::signal_response_getprojects);
    CTeamManager::instance()->GetProjects(0, 999);
    return spy.wait(5000);
}

inline QString tipText()
{
    return CTools::currentTip() && CTools::currentTip()->isVisible() ? CTools::currentTip()->text()
                                                                     : QString();
}

inline void closePopups()
{
    for (int i = 0; i < 4; ++i) {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace settingstest
