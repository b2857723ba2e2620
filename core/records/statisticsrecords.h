// Records of the service's statistics and membership replies: member
// evaluations, work-hour and attendance rows, departments (member groups),
// invitation links, the recursive project-overview counters and the
// departments manager's page of projects.
//
// Plain value types, filled by one reader each from one JSON object of a
// reply (decoded by CJsonHelper::parseJson). A missing key reads as 0, an
// empty text or an invalid date-time; readers never fail. Used on the GUI
// thread and copied by value.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

struct PersonBean;

// One evaluation of a member for a project.
struct MemberAssessBean
{
    qint64 id = 0;
    qint64 taskId = 0;
    qint64 assessPersonEdId = 0; // the person evaluated
    qint64 assessPersonId = 0; // the person who evaluates
    int efficiency = 0;
    int ability = 0;
    int performance = 0;
    QDateTime createTime;
    int assessState = 0;
    QString assessContent;
    QString assessLable; // wire spelling
    qint64 orgCorporationId = 0;
    QString taskTitle;
    QString pName;

    bool fromMap(const QVariantMap &map);
};

// One row of work-hour statistics. Hours, days and months are fractional
// amounts; they are kept in double precision so that sums and exports show
// what the service computed.
struct WorkHourStatBean
{
    qint64 resourceId = 0;
    qint64 taskId = 0;
    QString username;
    QString teamName;
    double sumHaur = 0; // hours; wire spelling
    double sumDay = 0; // days
    double sumMonth = 0; // months
    QString occupationName;
    double overtimeHaur = 0;
    double overtimeDay = 0;
    double overtimeMonth = 0;
    double ratio = 0;

    bool fromMap(const QVariantMap &map);
};

// A named group of members with a visibility scope: a department of a
// company, or a group of the visibility-scope picker.
struct MemberGroupBean
{
    qint64 id = 0;
    QString name;
    qint64 taskId = 0;
    qint64 defaultType = 0;
    qint64 creatorId = 0;
    QDateTime createDate;
    QDateTime updateDate;
    int counter = 0;
    qint64 managerId = 0;
    QString managerName;
    QList<qint64> memberList; // person ids in reply order, duplicates kept
    int isSetSeeAuthority = 0;

    // Appends the id of every person object of "memberList" to memberList
    // and stores the person in `persons` under its id (replacing one there).
    bool fromMap(const QVariantMap &map, QMap<qint64, PersonBean> &persons);
};

// An invitation link of a company or project.
struct InvitationLinkBean
{
    qint64 id = 0;
    qint64 initiator = 0;
    QString url;
    qint64 departmentId = 0;
    int isExpire = 0;
    qint64 creatorId = 0;
    QDateTime createDate;
    QString initiatorName;
    QString teamName;

    bool fromMap(const QVariantMap &map);
};

// One row of the attendance statistics table.
struct AttendanceStatBean
{
    QString personName;
    QString deparName; // wire spelling
    QDateTime workShift;
    QDateTime closingTime;
    QString describe;
    int actualDay = 0;
    int minerDay = 0;
    int minerNum = 0;

    bool fromMap(const QVariantMap &map);
};

// The counters of a project overview; each outline may hold sub-outlines to
// any depth.
struct TaskOutlineBO
{
    int count = 0;
    int doingNum = 0;
    int finishedNum = 0;
    int suspendedNum = 0;
    int taskNum = 0;
    int taskTeamNum = 0;
    QString date1;
    QString date2;
    QString content;
    QList<TaskOutlineBO> outlineList;

    // Replaces outlineList with the object elements of "outlineList".
    bool fromMap(const QVariantMap &map);
};

// The departments manager's page of projects: the service's total for the
// query and the ids of the projects of this page, in order. The projects
// themselves are cached elsewhere as TaskBo records.
struct TaskBoPage
{
    int count = 0;
    QList<qint64> ids;

    void clear();
};
