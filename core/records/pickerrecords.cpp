#include "pickerrecords.h"

namespace {

// Reads every person object of the array under `key`: its id goes to `ids`
// (duplicates kept), the person to `members` (the last occurrence wins).
void readPersons(const QVariantMap &map, const QString &key, QList<qint64> &ids,
                 SelectableMemberMap &members)
{
    const QVariantList list = map.value(key).toList();
    for (const QVariant &element : list) {
        if (element.type() != QVariant::Map)
            continue;
        SelectableMemberBean person;
        person.fromMap(element.toMap());
        ids.append(person.id);
        members.insert(person.id, person);
    }
}

} // namespace

void SelectableMemberBean::fromMap(const QVariantMap &map)
{
    id = map.value(QStringLiteral("id")).toLongLong();
    name = map.value(QStringLiteral("name")).toString();
    picon = map.value(QStringLiteral("picon")).toLongLong();
    username = map.value(QStringLiteral("username")).toString();
    occupationName = map.value(QStringLiteral("occupationName")).toString();
    type = map.value(QStringLiteral("type")).toInt();
}

void SelectableDepartmentBean::fromMap(const QVariantMap &map, SelectableMemberMap &members)
{
    id = map.value(QStringLiteral("id")).toLongLong();
    name = map.value(QStringLiteral("name")).toString();
    readPersons(map, QStringLiteral("memberList"), memberIds, members);
}

void DepartmentMembersBean::fromMap(const QVariantMap &map, SelectableMemberMap &members)
{
    id = map.value(QStringLiteral("id")).toLongLong();
    name = map.value(QStringLiteral("name")).toString();
    teamId = map.value(QStringLiteral("teamId")).toInt();
    pname = map.value(QStringLiteral("pname")).toString();
    const QVariantList list = map.value(QStringLiteral("depatmentList")).toList();
    for (const QVariant &element : list) {
        if (element.type() != QVariant::Map)
            continue;
        SelectableDepartmentBean department;
        department.fromMap(element.toMap(), members);
        departments.append(department);
    }
    readPersons(map, QStringLiteral("memlist"), memberIds, members);
}

void SelectableTeamBean::fromMap(const QVariantMap &map, SelectableMemberMap &memberMap)
{
    teamId = map.value(QStringLiteral("teamId")).toLongLong();
    teamName = map.value(QStringLiteral("teamName")).toString();
    ttype = map.value(QStringLiteral("ttype")).toInt();
    members = map.value(QStringLiteral("members")).toInt();
    readPersons(map, QStringLiteral("personList"), memberIds, memberMap);
}

void SelectableMembersData::fromMap(const QVariantMap &map)
{
    if (!map.contains(QStringLiteral("companys")))
        return;
    companies.clear();
    currentMemberIds.clear();
    contactTeams.clear();
    memberMap.clear();

    const QVariantList companyList = map.value(QStringLiteral("companys")).toList();
    for (const QVariant &element : companyList) {
        if (element.type() != QVariant::Map)
            continue;
        DepartmentMembersBean company;
        company.fromMap(element.toMap(), memberMap);
        companies.append(company);
    }
    readPersons(map, QStringLiteral("currentMembers"), currentMemberIds, memberMap);
    const QVariantList teamList = map.value(QStringLiteral("contactTeamList")).toList();
    for (const QVariant &element : teamList) {
        if (element.type() != QVariant::Map)
            continue;
        SelectableTeamBean team;
        team.fromMap(element.toMap(), memberMap);
        contactTeams.append(team);
    }
}

void GoIntoResult::fromMap(const QVariantMap &map)
{
    taskId = map.value(QStringLiteral("taskId")).toLongLong();
    state = map.value(QStringLiteral("state")).toInt();
    parentId = map.value(QStringLiteral("parentId")).toLongLong();
    ownerId = map.value(QStringLiteral("ownerId")).toLongLong();
    ownerType = map.value(QStringLiteral("ownerType")).toInt();
    taskManager = map.value(QStringLiteral("taskManager")).toLongLong();
    teamManager = map.value(QStringLiteral("teamManager")).toLongLong();
    isGetInto = map.value(QStringLiteral("isGetInto")).toInt();
    role = map.value(QStringLiteral("role")).toInt();
}
