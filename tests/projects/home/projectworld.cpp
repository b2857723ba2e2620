/*
 * Answers the service's project requests from companies and projects held in memory. The add
 * methods fill two maps, start() brings the service up and then calls route(), and the installed
 * handlers build each reply from a copy of the world, reading ids and page limits from request
 * headers. topLevel() gathers the root projects of one owner, taskBo() nests their sub-projects
 * below them, and pageOf() cuts the result to the page asked for. loadAll() then makes the project
 * manager request its lists, so it belongs after start().
 */
#include "projectworld.h"

#include <data/projects/cprojectmanager.h>
#include <support/loopbackserver.h>

#include <QDateTime>
#include <QSignalSpy>

namespace projecthometest {

namespace {

    // Midnight UTC of that day, in milliseconds since the epoch.
    constexpr qint64 kFirstDayMs = 1765843200000; // 2025-12-16

    // Text that does not parse as a decimal number, an empty one included, gives the fallback
    // instead of 0.
    qint64 headerNumber(const orvtest::RecordedRequest &request, const char *name, qint64 fallback)
    {
        bool ok = false;
        const qint64 value = servicetest::headerText(request, name).toLongLong(&ok);
        return ok ? value : fallback;
    }

    // "count" is the length of the whole list, not of the page. With 7 projects, start 0 and
    // pageSize 999 give 7 entries; start 20 and pageSize 20 give an empty page that still has
    // count 7.
    QVariantMap pageOf(const QVariantList &list, const orvtest::RecordedRequest &request)
    {
        const int start = int(headerNumber(request, "start", 0));
        int size = int(headerNumber(request, "pageSize", 0));
        if (size <= 0)
            size = 20;
        return {{"count", list.size()}, {"list", list.mid(start, size)}};
    }

    QVariantList texts(const QList<qint64> &ids)
    {
        QVariantList out;
        for (qint64 id : ids)
            out << QString::number(id);
        return out;
    }

} // namespace

// The returned reference points at the stored project, so a test can change more fields before the
// routes are installed. operateDay is the map's size after the insertion: the first project gets
// day 1, the second day 2.
Project &ProjectWorld::addProject(qint64 id, const QString &title, qint64 companyId, qint64 parentId)
{
    Project &p = m_projects[id];
    p.id = id;
    p.title = title;
    p.companyId = companyId;
    p.parentId = parentId;
    p.operateDay = int(m_projects.size());
    p.members = {servicetest::kUserId};
    return p;
}

void ProjectWorld::addProjects(qint64 firstId, int n, qint64 companyId, const QString &prefix)
{
    for (int i = 0; i < n; ++i)
        addProject(firstId + i, QStringLiteral("%1 %2").arg(prefix).arg(i + 1), companyId);
}

QVariantMap ProjectWorld::taskBo(const Project &p) const
{
    return taskBo(p, childrenIndex());
}

// The pointers lead into m_projects, so the index must not outlive a change to that map.
QHash<qint64, QList<const Project *>> ProjectWorld::childrenIndex() const
{
    QHash<qint64, QList<const Project *>> children;
    for (const Project &p : m_projects) {
        if (p.parentId != 0)
            children[p.parentId].append(&p);
    }
    return children;
}

// Calls itself for each child with the same index, so the index is built once for a whole tree.
// Parent links must not form a circle, or the recursion would not end.
QVariantMap ProjectWorld::taskBo(
    const Project &p, const QHash<qint64, QList<const Project *>> &children) const
{
    // A company id of 0 makes the user the owner. The day is widened before multiplying because 25
    // days in milliseconds exceed an int; operateDay 3 gives 1766102400000.
    QVariantMap summary {{"id", p.id}, {"title", p.title}, {"tcategory", 1}, {"tstate", p.state},
        {"important", p.important}, {"progress", p.progress}, {"parentId", p.parentId},
        {"ownerType", p.companyId != 0 ? kCompany : kPersonal},
        {"ownerId", p.companyId != 0 ? p.companyId : servicetest::kUserId},
        {"ownerName", m_companies.value(p.companyId)}, {"manager", p.manager}, {"teamManager", p.manager},
        {"adminGroups", texts(p.admins)}, {"participant", texts(p.members)},
        {"operateDate", kFirstDayMs + qint64(p.operateDay) * 86400000}, {"createDate", kFirstDayMs},
        {"managerName", QStringLiteral("周建国")}};
    // Left out of the map when empty, so the client meets a missing key, not an empty text.
    if (!p.endDate.isEmpty())
        summary.insert("endDate", p.endDate);
    if (!p.daysRemaining.isEmpty())
        summary.insert("daysRemaining", p.daysRemaining);
    QVariantList subs;
    for (const Project *child : children.value(p.id))
        subs << taskBo(*child, children);
    return {{"summaryBean", summary}, {"subList", subs}};
}

// Company 0 selects the personal projects. Sub-projects are skipped here because they travel in
// their parent's subList.
QVariantList ProjectWorld::topLevel(qint64 companyId) const
{
    const QHash<qint64, QList<const Project *>> children = childrenIndex();
    QVariantList out;
    for (const Project &p : m_projects) {
        if (p.parentId == 0 && p.companyId == companyId)
            out << taskBo(p, children);
    }
    return out;
}

bool ProjectWorld::start(servicetest::ServiceFixture &service)
{
    // The routes go in after the start, because starting resets the service.
    if (!service.start())
        return false;
    route(service);
    return true;
}

void ProjectWorld::route(servicetest::ServiceFixture &service) const
{
    orvtest::LoopbackServer &server = service.server;
    server.setDefaultAnswer(orvtest::Answer::envelope(200));
    // The handlers keep this copy, so later changes to the world stay unseen until route() runs
    // again.
    const ProjectWorld world = *this;
    server.route("POST", kProjectsPath, [world](const orvtest::RecordedRequest &request) {
        return orvtest::Answer::envelope(200, pageOf(world.topLevel(0), request));
    });
    // With 0 for `only`, each company gets a block; otherwise just the one with that id. The
    // request's page limits apply to each block separately.
    auto companyBlocks = [world](const orvtest::RecordedRequest &request, qint64 only) {
        QVariantList blocks;
        for (auto it = world.m_companies.constBegin(); it != world.m_companies.constEnd(); ++it) {
            if (only != 0 && it.key() != only)
                continue;
            blocks << QVariantMap {{"summaryBean", QVariantMap {{"id", it.key()}, {"title", it.value()}}},
                {"taskBo", pageOf(world.topLevel(it.key()), request)}};
        }
        return blocks;
    };
    server.route("POST", kCompanyBlocksPath, [companyBlocks](const orvtest::RecordedRequest &request) {
        return orvtest::Answer::envelope(200, companyBlocks(request, headerNumber(request, "taskId", 0)));
    });
    server.route("POST", kCompanyPagePath, [world](const orvtest::RecordedRequest &request) {
        return orvtest::Answer::envelope(
            200, pageOf(world.topLevel(headerNumber(request, "taskId", 0)), request));
    });
    server.route("POST", kDetailPath, [world](const orvtest::RecordedRequest &request) {
        const qint64 id = headerNumber(request, "taskId", 0);
        // Checked first because value() would return a default project with id 0 for an unknown
        // id.
        if (!world.m_projects.contains(id))
            return orvtest::Answer::envelope(500, QVariant(), QStringLiteral("项目不存在或已被删除"));
        return orvtest::Answer::envelope(200, world.taskBo(world.m_projects.value(id)));
    });
    // Just the refused set decides; an id the world does not hold is let in.
    server.route("POST", kEnterPath, [world](const orvtest::RecordedRequest &request) {
        const qint64 id = headerNumber(request, "taskId", 0);
        return orvtest::Answer::envelope(200,
            QVariantMap {{"taskId", id}, {"state", 2}, {"isGetInto", world.refused.contains(id) ? 0 : 1}});
    });
}

QList<qint64> idsOf(const QVariant &list)
{
    QList<qint64> ids;
    for (const QVariant &id : list.toList())
        ids << id.toLongLong();
    return ids;
}

bool loadAll()
{
    CProjectManager *projects = CProjectManager::instance();
    // Both spies exist before the requests go out. The company answer may arrive while the
    // personal one is awaited, so the counts are looked at before waiting; wait() reacts only to
    // signals that come after it starts.
    QSignalSpy personal(projects, &CProjectManager::signal_response_getprojects);
    QSignalSpy companies(projects, &CProjectManager::signal_response_getgsxms);
    projects->GetProjects(int(kPersonal), 0, 0, 0, 999);
    projects->GetGsXms(0, 0, 1, 0, 0);
    return (personal.count() > 0 || personal.wait()) && (companies.count() > 0 || companies.wait());
}

} // namespace projecthometest
