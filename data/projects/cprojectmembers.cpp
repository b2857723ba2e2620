// CProjectManager: the people of a project and the member pickers.
#include <data/projects/cprojectmanager.h>

#include <core/constants.h>
#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/records/readerutil.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/dataconstants.h>
#include <data/datahooks.h>
#include <data/datarequest.h>
#include <data/im/cchatgroupmanager.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>

#include <QDebug>

namespace {

// Asks the service for the people of a project, sends changes to them, and builds the rows that
// member lists and pickers show. Two sources are kept apart: a project's member page goes to the
// user manager by way of takeMemberPage, while the people who may be picked are read into
// m_selectableMembers. A confirmed change is not written into the project record here;
// confirmMemberChange asks for the detail again, and that reply brings the new members. The row
// methods only read what is held, so before a reply has come they have nothing to add.
constexpr int kChatGroupType = 4;

// The "type" of a row tells its kind: 0 here for a group with its children in "items", 1 in
// memberItem for a person without children.
QVariantMap groupRow(qint64 id, const QString &title, const QVariantList &children)
{
    QVariantMap row;
    row.insert(QStringLiteral("id"), id);
    row.insert(QStringLiteral("type"), 0);
    row.insert(QStringLiteral("title"), title);
    row.insert(QStringLiteral("items"), children);
    return row;
}

} // namespace

// ----------------------------------------------------------------- requests

void CProjectManager::GetProjectMember(qint64 taskId)
{
    // The project id is the tag because the reply handler takes the project from there and not
    // from the member list.
    datarequest::post(MethodType_GetProjectMember, qlonglong(taskId),
        g_url_taskMemberService_findPageTaskMember,
        datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId)));
}

void CProjectManager::GetXmableMembers(qint64 taskId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    // Id 0 asks without naming a project: no task id header is sent, and the tag 0 comes back in
    // signal_selectableMembersRead.
    if (taskId != 0)
        headers.insert(kTaskIdKey, datarequest::number(taskId));
    datarequest::post(
        MethodType_GetXmableMembers, qlonglong(taskId), g_url_taskService_taskMemberManager2, headers);
}

void CProjectManager::sendMemberChange(int methodType, const QString &url, int type, qint64 taskId,
    const QList<qint64> &add, const QList<qint64> &remove)
{
    // One empty list is no reason to stop: adding person 7 and removing nobody still sends, with
    // both keys in the body.
    if (add.isEmpty() && remove.isEmpty())
        return;
    QVariant addIds;
    QVariant removeIds;
    toIdVariantList(add, addIds);
    toIdVariantList(remove, removeIds);
    QVariantMap body;
    body.insert(QStringLiteral("add"), addIds);
    body.insert(QStringLiteral("delete"), removeIds);
    QVariantMap tag;
    tag.insert(kTaskIdKey, qlonglong(taskId));
    // The type goes into neither headers nor body; it is kept in the tag so that
    // onResponseUpdateQzMembers can tell a discussion group from a project.
    tag.insert(QStringLiteral("type"), type);
    datarequest::post(
        methodType, tag, url, datarequest::tokenHeadersWith(kTaskIdKey, datarequest::number(taskId)), body);
}

void CProjectManager::UpdateProjectMember(
    int type, qint64 taskId, const QList<qint64> &add, const QList<qint64> &remove)
{
    sendMemberChange(
        MethodType_UpdateQzMembers, g_url_taskMemberService_updateTaskMember, type, taskId, add, remove);
}

void CProjectManager::UpdateProjectAdmin(
    int type, qint64 taskId, const QList<qint64> &add, const QList<qint64> &remove)
{
    sendMemberChange(
        MethodType_UpdateQzAdmins, g_url_taskMemberService_updateTaskAdmin, type, taskId, add, remove);
}

// ------------------------------------------------------------------ replies

void CProjectManager::onResponseGetProjectMember(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << "获取项目详情接口调用失败!";
        return;
    }
    const QVariantMap data = readerutil::toObject(dataMap.value(kDataKey));
    const qlonglong projectId = tag.toLongLong();
    if (OffThreadReader::isLarge(data.value(QStringLiteral("list")).toList().size())) {
        // The reading lambda holds its own copy of the data and calls a static method, so it
        // touches no member of the manager while it runs on the worker thread; only the second
        // lambda uses this.
        m_memberReader.read<QMap<qint64, PersonBean>>(
            projectId, [data] { return readMemberPage(data); },
            [this, projectId](
                const QMap<qint64, PersonBean> &persons) { takeMemberPage(projectId, persons); });
        return;
    }
    // A short list is read at once. A long one of the same project may still be under way from an
    // earlier reply and must not be taken after this newer one.
    m_memberReader.supersede(projectId);
    takeMemberPage(projectId, readMemberPage(data));
}

QMap<qint64, PersonBean> CProjectManager::readMemberPage(const QVariantMap &data)
{
    // Keyed by person id: when a person is listed twice, the later entry stays.
    QMap<qint64, PersonBean> persons;
    readerutil::forEachObject(data.value(QStringLiteral("list")), [&persons](const QVariantMap &element) {
        const readerutil::MapReader r(element);
        PersonBean person;
        person.id = r.int64("id");
        person.username = r.text("username");
        person.occupationName = r.text("occupationName");
        person.teamName = r.text("teamName");
        // The display name is "pname", else "personName".
        person.setRemarkName(r.text("pname"));
        person.phone1 = r.text("personName");
        persons.insert(person.id, person);
    });
    return persons;
}

void CProjectManager::takeMemberPage(qlonglong projectId, const QMap<qint64, PersonBean> &persons)
{
    // An empty page merges nothing but is still announced, so that whoever waits for the members
    // of this project hears of it.
    if (!persons.isEmpty())
        CUserManager::instance()->mergePersons(persons, false);
    emit signal_response_getprojectmember(projectId);
}

void CProjectManager::onResponseGetXmableMembers(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << "获取项目详情接口调用失败!";
        return;
    }
    // The held members are not filed by project: one record serves each request, and only the tag
    // in the second signal says which project it was read for.
    m_selectableMembers.fromMap(readerutil::toObject(dataMap.value(kDataKey)));
    emit signal_response_getxmablemembers();
    emit signal_selectableMembersRead(tag.toLongLong());
}

void CProjectManager::confirmMemberChange(const QVariant &tag)
{
    const qint64 taskId = tag.toMap().value(kTaskIdKey).toLongLong();
    // This has to come before the new request, which is stamped from m_changes. In the other order
    // the fresh detail would count as asked before the change, and takeProjectDetail would leave
    // it out.
    m_changes.changed(taskId);
    GetProjectDetail(taskId);
    // Sent before the new detail has arrived, so a receiver that reads the cache at once still
    // finds the old members.
    emit signal_response_TeamProject(taskId);
    datahooks::showTip(QStringLiteral("操作成功"));
}

void CProjectManager::onResponseUpdateQzMembers(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << "获取项目归档接口调用失败!";
        return;
    }
    // A discussion group is not refreshed as a project: its manager gets the whole tag, and
    // neither a project detail nor a tip follows from here.
    if (tag.toMap().value(QStringLiteral("type")).toInt() == kChatGroupType) {
        CChatGroupManager::instance()->refreshGroupMembers(tag);
        return;
    }
    confirmMemberChange(tag);
}

void CProjectManager::onResponseUpdateQzAdmins(const QVariant &tag, const QVariantMap &dataMap)
{
    if (!IsResponseOk(dataMap)) {
        qCDebug(lcDataProjects) << "获取项目归档接口调用失败!";
        return;
    }
    confirmMemberChange(tag);
}

// ---------------------------------------------------------------- item maps

QVariantMap CProjectManager::memberItem(qint64 personId) const
{
    QVariantMap item;
    item.insert(QStringLiteral("id"), personId);
    item.insert(QStringLiteral("type"), 1);
    // A person missing from memberMap still gets a row, with the name of a default record;
    // fillMemberItem checks for that first.
    item.insert(QStringLiteral("title"), m_selectableMembers.memberMap.value(personId).name);
    item.insert(QStringLiteral("iconid"), personId);
    return item;
}

void CProjectManager::appendMemberItems(const QList<qint64> &personIds, QVariantList &items) const
{
    for (qint64 personId : personIds)
        items.append(memberItem(personId));
}

void CProjectManager::appendSelectableMemberItems(QVariantList &items, qint64 excludedCompanyId) const
{
    for (const DepartmentMembersBean &company : m_selectableMembers.companies) {
        // Leaves out the company with its departments and direct members. The contact teams below
        // are not filtered by it.
        if (company.id == excludedCompanyId)
            continue;
        QVariantList children;
        for (const SelectableDepartmentBean &department : company.departments) {
            QVariantList members;
            appendMemberItems(department.memberIds, members);
            children.append(groupRow(department.id, department.name, members));
        }
        // The departments come first and the people directly under the company after them:
        // departments A and B with direct members 5 and 6 give A, B, 5, 6.
        appendMemberItems(company.memberIds, children);
        items.append(groupRow(company.id, company.name, children));
    }

    const QList<SelectableTeamBean> &teams = m_selectableMembers.contactTeams;
    auto appendTeam = [this, &items](const SelectableTeamBean &team) {
        // An empty team gets no row, whereas an empty department above keeps its own.
        if (team.memberIds.isEmpty())
            return;
        QVariantList members;
        appendMemberItems(team.memberIds, members);
        items.append(groupRow(team.teamId, team.teamName, members));
    };
    // Returns a pointer into the held team list, good only as long as m_selectableMembers is not
    // read anew; here it is used up within the call.
    auto firstOfType = [&teams](int ttype) -> const SelectableTeamBean * {
        for (const SelectableTeamBean &team : teams) {
            if (team.ttype == ttype)
                return &team;
        }
        return nullptr;
    };
    if (const SelectableTeamBean *friends = firstOfType(2))
        appendTeam(*friends);
    for (const SelectableTeamBean &team : teams) {
        // Type 2 was placed first, type 3 follows last, and type 4 gets no row. Teams of the types
        // 3, 1, 4, 2, 5 thus come out as 2, 1, 5, 3.
        if (team.ttype != 2 && team.ttype != 3 && team.ttype != 4)
            appendTeam(team);
    }
    if (const SelectableTeamBean *strangers = firstOfType(3))
        appendTeam(*strangers);
}

void CProjectManager::projectMemberItems(qint64 projectId, QVariantList &items) const
{
    // The rows come from the project's own record and not from the selectable members; for a
    // project that is not held, items stays as it was.
    const auto it = m_projects.constFind(projectId);
    if (it == m_projects.constEnd())
        return;
    for (const TaskMemberBean &member : it->memberBeans) {
        QVariantMap item;
        item.insert(QStringLiteral("id"), member.resourceId);
        item.insert(QStringLiteral("type"), 1);
        item.insert(QStringLiteral("title"), member.personName);
        item.insert(QStringLiteral("iconid"), member.resourceId);
        items.append(item);
    }
}

void CProjectManager::fillMemberItem(qint64 personId, QVariantMap &item) const
{
    if (!m_selectableMembers.memberMap.contains(personId))
        return;
    const QVariantMap filled = memberItem(personId);
    // Copied key by key, so that other keys the caller has already put into the item survive.
    for (auto it = filled.constBegin(); it != filled.constEnd(); ++it)
        item.insert(it.key(), it.value());
}
