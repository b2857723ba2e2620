// Records of the member pickers and of the may-I-enter answer of a project.
//
// SelectableMembersData is the whole reply behind the project member picker:
// the user's companies with their departments and people, the project's
// current members and the user's contact groups. Every person met anywhere in
// that reply is stored once, in one map from person id to
// SelectableMemberBean; companies, departments, groups and the current-member
// list refer to people by id. DepartmentMembersBean is also read on its own
// (one company of the user's company list) with a scratch member map.
//
// Plain value types read on the GUI thread by the project and companies
// managers and copied to the dialogs. Keys are the service's own spellings
// ("companys", "depatmentList", "memlist"). Of every array only the object
// elements are read; readers never fail.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

// One person that can be picked.
struct SelectableMemberBean
{
    qint64 id = 0;
    QString name;
    qint64 picon = 0; // picture id, read as a number
    QString username;
    QString occupationName;
    int type = 0;

    void fromMap(const QVariantMap &map);
};

using SelectableMemberMap = QMap<qint64, SelectableMemberBean>;

// One department of a company.
struct SelectableDepartmentBean
{
    qint64 id = 0;
    QString name;
    QList<qint64> memberIds; // from "memberList", in reply order

    void fromMap(const QVariantMap &map, SelectableMemberMap &members);
};

// One company with its departments and its people outside the departments.
struct DepartmentMembersBean
{
    qint64 id = 0;
    QString name;
    int teamId = 0;
    QString pname;
    QList<SelectableDepartmentBean> departments; // from "depatmentList"
    QList<qint64> memberIds; // from "memlist"

    void fromMap(const QVariantMap &map, SelectableMemberMap &members);
};

// One of the user's contact groups.
struct SelectableTeamBean
{
    qint64 teamId = 0;
    QString teamName;
    int ttype = 0;
    int members = 0; // the number of people the service reports
    QList<qint64> memberIds; // from "personList"

    void fromMap(const QVariantMap &map, SelectableMemberMap &members);
};

// The whole picker reply.
struct SelectableMembersData
{
    QList<DepartmentMembersBean> companies; // from "companys"
    QList<qint64> currentMemberIds; // from "currentMembers"
    QList<SelectableTeamBean> contactTeams; // from "contactTeamList"
    SelectableMemberMap memberMap; // every person of the reply, once, as last read

    // A map without "companys" leaves the record as it was; otherwise the
    // record is emptied and read again.
    void fromMap(const QVariantMap &map);
};

// Whether the user may enter a project, with the project's owners.
struct GoIntoResult
{
    qint64 taskId = 0;
    int state = 0;
    qint64 parentId = 0;
    qint64 ownerId = 0;
    int ownerType = 0;
    qint64 taskManager = 0;
    qint64 teamManager = 0;
    int isGetInto = 0;
    int role = 0;

    void fromMap(const QVariantMap &map);
};
