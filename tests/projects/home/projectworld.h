// What the projects page tests start from: a small project world (companies,
// their projects, the user's personal projects, sub-projects) that the
// loopback service answers from, the way the service pages it: the project
// lists (findTaskBos, listMyTeamTask, listMyTeamTaskByTaskPage, by "start" and
// "pageSize", 20 when no size is asked), a project's detail (findTaskBOById)
// and the entry check (isGetIntoTask: refused for the ids in `refused`).
// Every other path answers an empty success. The real managers fill their
// caches from it.
#pragma once

#include <support/service/servicefixture.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

namespace projecthometest {

constexpr qint64 kPersonal = 10000003;
constexpr qint64 kCompany = 40010001;

const QString kProjectsPath = QStringLiteral("/tc/taskService/findTaskBos");
const QString kCompanyBlocksPath = QStringLiteral("/tc/taskTeamService/listMyTeamTask");
const QString kCompanyPagePath = QStringLiteral("/tc/taskTeamService/listMyTeamTaskByTaskPage");
const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");
const QString kEnterPath = QStringLiteral("/tc/taskService/isGetIntoTask");
const QString kCreatePath = QStringLiteral("/tc/taskService/addTaskByTemplate");
const QString kConflictPath = QStringLiteral("/tc/SystemService/findConflict");
const QString kMemberPath = QStringLiteral("/tc/taskMemberService/updateTaskMember");
const QString kAdminPath = QStringLiteral("/tc/taskMemberService/updateTaskAdmin");

struct Project
{
    qint64 id = 0;
    QString title;
    qint64 companyId = 0; // 0: a personal project
    qint64 parentId = 0;
    int state = 2;
    int important = 0;
    int progress = 40;
    QString endDate; // "yyyy-MM-dd"; empty: none
    QString daysRemaining;
    qint64 manager = servicetest::kUserId;
    QList<qint64> admins;
    QList<qint64> members;
    int operateDay = 0; // the last operation, days after a fixed day
};

class ProjectWorld
{
public:
    void addCompany(qint64 id, const QString &title) { m_companies.insert(id, title); }
    Project &addProject(qint64 id, const QString &title, qint64 companyId = 0, qint64 parentId = 0);
    // Projects id .. id + n - 1 of a company, titled "<prefix> <i>".
    void addProjects(qint64 firstId, int n, qint64 companyId, const QString &prefix);
    Project &project(qint64 id) { return m_projects[id]; }

    // Starts the service (resetting everything) and installs the routes;
    // false when the service did not start.
    bool start(servicetest::ServiceFixture &service);
    // Installs the routes again, from the world as it is now.
    void route(servicetest::ServiceFixture &service) const;

    // The TaskBo map of a project, with its sub-projects.
    QVariantMap taskBo(const Project &project) const;

    QSet<qint64> refused;

private:
    QVariantList topLevel(qint64 companyId) const;
    // Each project's sub-projects, by the parent's id, in the order of ids.
    QHash<qint64, QList<const Project *>> childrenIndex() const;
    QVariantMap taskBo(const Project &project, const QHash<qint64, QList<const Project *>> &children) const;

    QMap<qint64, QString> m_companies;
    QMap<qint64, Project> m_projects;
};

// The ids of a JSON list of ids (numbers or decimal texts).
QList<qint64> idsOf(const QVariant &list);

// Asks for the personal and company lists as the home page does ("全部")
// and waits until both arrived.
bool loadAll();

} // namespace projecthometest
