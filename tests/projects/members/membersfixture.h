// What the members tests start from: the loopback service with the test user
// (1001) logged in, people the users manager knows, and a project put in the
// projects manager's cache the way the program gets it (its detail reply).
#pragma once

#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <support/service/servicefixture.h>

#include <QSignalSpy>
#include <QtTest>

namespace memberstest {

const QString kDetailPath = QStringLiteral("/tc/taskService/findTaskBOById");
const QString kAssessPath = QStringLiteral("/tc/taskMemberService/findMemberAssessInfo");
const QString kEditAssessPath = QStringLiteral("/tc/taskMemberService/editAssess");
const QString kCountsPath = QStringLiteral("/tc/taskMemberService/findPersonalItemStatictics");
const QString kProcessPath = QStringLiteral("/tc/taskService/findTaskProcess");
const QString kMembersPath = QStringLiteral("/tc/taskMemberService/findPageTaskMember");
const QString kPickerPath = QStringLiteral("/tc/taskService/taskMemberManager2");
const QString kInvitePath = QStringLiteral("/tc/taskDepartmentService/addMemberInvitation");
const QString kResetPath = QStringLiteral("/tc/taskDepartmentService/resetMemberInvitation");

struct Member
{
    qint64 id;
    QString name;
    int relationType = 2;
};

inline void addPeople(const QList<Member> &members, int sex = 0)
{
    QMap<qint64, PersonBean> persons;
    for (const Member &m : members) {
        PersonBean person;
        person.id = m.id;
        person.username = QStringLiteral("1380000%1").arg(m.id);
        person.setRemarkName(m.name);
        person.sex = sex;
        persons.insert(m.id, person);
    }
    CUserManager::instance()->mergePersons(persons, false);
}

// A project record as the detail reply carries it.
inline QVariantMap projectMap(qint64 id, qint64 manager, const QList<qint64> &admins,
    const QList<Member> &members, const QString &teamId = QString(), qint64 teamManager = 0)
{
    QVariantList adminTexts;
    for (qint64 a : admins)
        adminTexts << QString::number(a);
    QVariantList memberMaps;
    for (const Member &m : members)
        memberMaps << QVariantMap {{"id", m.id * 10}, {"taskId", id}, {"resourceId", m.id},
            {"relationType", m.relationType}, {"personName", m.name}};
    const QVariantMap summary {{"id", id}, {"title", QStringLiteral("城南仓库改造")}, {"tcategory", 1},
        {"tstate", 2}, {"ownerType", 10000003}, {"ownerId", manager}, {"manager", manager},
        {"teamManager", teamManager}, {"adminGroups", adminTexts}, {"teamId", teamId},
        {"managerName", QStringLiteral("周建国")}};
    return {{"summaryBean", summary}, {"memberBeans", memberMaps}};
}

// Answers the detail request with the record and waits until it is cached.
inline bool cacheProject(servicetest::ServiceFixture &service, const QVariantMap &record)
{
    const qint64 id = record.value("summaryBean").toMap().value("id").toLongLong();
    service.answer(kDetailPath, servicetest::ServiceFixture::json(record));
    QSignalSpy spy(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(id);
    if (!spy.wait(5000))
        return false;
    TaskBo cached;
    return CProjectManager::instance()->projectById(cached, id, false);
}

} // namespace memberstest
