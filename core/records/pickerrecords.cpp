/*
 * Builds the picker records from decoded maps, storing people apart from the lists that name them.
 * SelectableMembersData starts the read and hands its one member map down through companies,
 * departments and groups, and readPersons does the storing at each level. Sections are read in a
 * fixed order (companies, current members, contact groups), so a later section decides which copy
 * of a repeated person stays.
 */
#include "pickerrecords.h"

#include <core/records/readerutil.h>

using readerutil::MapReader;

namespace {

// Reads every person object of the array under `key`: its id goes to `ids`
// (duplicates kept), the person to `members` (the last occurrence wins).
void readPersons(const MapReader &r, const char *key, QList<qint64> &ids, SelectableMemberMap &members)
{
    r.forEachObject(key, [&](const QVariantMap &element) {
        SelectableMemberBean person;
        person.fromMap(element);
        // An element without "id" is kept too: it adds id 0 here and shares key 0 of the map with
        // others like it.
        ids.append(person.id);
        // The insert replaces the whole person without merging fields: if a later element carries
        // only "id" and "name", the username read earlier becomes empty.
        members.insert(person.id, person);
    });
}

} // namespace

void SelectableMemberBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    name = r.text("name");
    picon = r.int64("picon");
    username = r.text("username");
    occupationName = r.text("occupationName");
    type = r.int32("type");
}

void SelectableDepartmentBean::fromMap(const QVariantMap &map, SelectableMemberMap &members)
{
    const MapReader r(map);
    id = r.int64("id");
    name = r.text("name");
    readPersons(r, "memberList", memberIds, members);
}

void DepartmentMembersBean::fromMap(const QVariantMap &map, SelectableMemberMap &members)
{
    const MapReader r(map);
    id = r.int64("id");
    name = r.text("name");
    teamId = r.int32("teamId");
    pname = r.text("pname");
    // Departments and ids are appended, never cleared, so the record must be fresh; reading twice
    // would double both lists.
    r.forEachObject("depatmentList", [&](const QVariantMap &element) {
        SelectableDepartmentBean department;
        department.fromMap(element, members);
        departments.append(department);
    });
    readPersons(r, "memlist", memberIds, members);
}

void SelectableTeamBean::fromMap(const QVariantMap &map, SelectableMemberMap &memberMap)
{
    const MapReader r(map);
    teamId = r.int64("teamId");
    teamName = r.text("teamName");
    ttype = r.int32("ttype");
    members = r.int32("members");
    readPersons(r, "personList", memberIds, memberMap);
}

void SelectableMembersData::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    // Only the presence of the key counts: an empty "companys" array passes this test, and the old
    // contents are then dropped.
    if (!r.has("companys"))
        return;
    companies.clear();
    currentMemberIds.clear();
    contactTeams.clear();
    memberMap.clear();

    r.forEachObject("companys", [this](const QVariantMap &element) {
        DepartmentMembersBean company;
        company.fromMap(element, memberMap);
        companies.append(company);
    });
    readPersons(r, "currentMembers", currentMemberIds, memberMap);
    r.forEachObject("contactTeamList", [this](const QVariantMap &element) {
        SelectableTeamBean team;
        team.fromMap(element, memberMap);
        contactTeams.append(team);
    });
}

void GoIntoResult::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    taskId = r.int64("taskId");
    state = r.int32("state");
    parentId = r.int64("parentId");
    ownerId = r.int64("ownerId");
    ownerType = r.int32("ownerType");
    taskManager = r.int64("taskManager");
    teamManager = r.int64("teamManager");
    isGetInto = r.int32("isGetInto");
    role = r.int32("role");
}
