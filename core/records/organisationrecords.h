// Records of projects, companies, discussion groups, persons and the
// logged-in user, as the service describes them.
//
// TaskSummaryBean is the summary of a project, company or discussion group
// and TaskMemberBean one of its member entries (the whole item is TaskBo,
// core/records/taskbo.h); PersonBean is one person, CorporationBean one
// company and UserInfo the logged-in user with the current person and company.
//
// Plain values: each reader fills its record from one JSON object of a reply
// (decoded by CJsonHelper::parseJson); keys are the service's wire names,
// misspellings included. A missing key reads as 0, false, an empty text or a
// null date; lists are appended to, so callers read into a fresh record.
// Read and cached on the GUI thread, passed by value.
//
// PersonBean::ppassword and CorporationBean::adminPassword carry what the
// service sends; they stay in memory only and are never logged or stored, so
// these records have no debug output operator.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// The summary of a project, company or discussion group (reply key
// "summaryBean").
struct TaskSummaryBean
{
    qint64 id = 0; // every cache keys by it
    QString title;
    qint64 contentId = 0;
    int creatorId = 0;
    QDateTime createDate;
    QString createDateText; // "createDate" as sent
    int tstate = 0;
    QString tcode;
    qint64 templateId = 0;
    QDate startDate;
    QDate endDate;
    int important = 0;
    int urgency = 0;
    int security = 0;
    int progressAuto = 0;
    int progress = 0;
    int allowDepute = 0;
    int allowConcern = 0;
    int archived = 0;
    int allowSwitch = 0;
    QString postscript;
    QString notice;
    qint64 parentId = 0;
    int templateFlag = 0;
    qint64 orgCorporationId = 0; // the company the item belongs to
    int tleft = 0;
    int tright = 0;
    int ptop = 0; // narrowed
    int tcategory = 0; // 4 marks a discussion group
    int taskTypeId = 0; // narrowed
    QString iconSign;
    QString teamId; // chat-side team key, a decimal text
    QString description;
    qint64 manager = 0; // person id of the manager
    int isGetInto = 0;
    QList<qint64> participant;
    QList<qint64> follower;
    int isHistoryList = 0;
    QString daysRemaining;
    qint64 operatorId = 0;
    QDateTime operateDate;
    QString operateDateText; // "operateDate" as sent
    QString personName;
    int itemDoingNum = 0; // tasks in progress
    int itemDoneNum = 0; // tasks done
    qint64 topId = 0;
    QDateTime topCreateDate;
    int ownerType = 0;
    qint64 ownerId = 0;
    QString ownerName;
    QList<qint64> adminGroups; // person ids of the administrators
    qint64 teamManager = 0; // person id of the company's (team's) manager
    QString managerName;

    void fromMap(const QVariantMap &map);

    // True when the logged-in user administers the item: listed among the
    // administrators, the team manager or the manager. False while nobody is
    // logged in.
    bool isCurrentUserAdmin() const;
};

// One member entry of a project, company or group (reply key "memberBeans").
struct TaskMemberBean
{
    qint64 id = 0;
    qint64 taskId = 0;
    int resourceType = 0;
    qint64 resourceId = 0; // the member's person id
    int relationType = 0;
    int redFlag = 0;
    qint64 archived = 0;
    int mstate = 0;
    qint64 orgCorporationId = 0;
    QDateTime readDate;
    QString personName;
    QString username;
    QString departmentName;

    void fromMap(const QVariantMap &map);
};

// The user's relation entry for a person of the contact list; relationValue2
// is the remark (memo) name the user gave the person.
struct RelationBean
{
    qint64 id = 0;
    int sourceCategory = 0;
    qint64 sourceId = 0; // the person the relation is about
    int targetCategory = 0;
    qint64 targetId = 0;
    int relationCategory = 0;
    qint64 relationValue1 = 0;
    QString relationValue2;
    qint64 orgCorporationId = 0;

    bool fromMap(const QVariantMap &map); // always true
};

// One person: a contact or a company member.
struct PersonBean
{
    QString pname; // the person's name
    qint64 id = 0;
    int ptype = 0;
    int pstate = 0;
    int age = 0;
    int sex = 0;
    QDate birthday;
    int psort = 0;
    QString pcode;
    QString email1;
    QString email2;
    QString phone1;
    QString phone2;
    QString phone3;
    QString address;
    QString identity;
    QString username; // the account name
    QString ppassword; // as received; memory only, never logged or stored
    QString entryTime;
    QString createTime;
    int orgCorporationId = 0; // narrowed
    QString fChar1;
    QString fChar2;
    int fInt1 = 0; // narrowed
    int fInt2 = 0; // narrowed
    int nature = 0;
    int workState = 0;
    int safeLevel = 0;
    QDate departureTime;
    QString picon {QLatin1String("")}; // empty but not null until read
    QString skin;
    QString cloudId;
    QString occupationName;
    QString teamName;
    qint64 contactGroupId = 0; // set by the contact-group reader
    int attendanceType = 0; // read only when the key is present
    int taskSummartCount = 0; // wire spelling
    int teamNum = 0;
    QString spareVal;
    RelationBean relation; // merged in by the contact-group reader

    // Fills every field but `relation` and `contactGroupId`.
    void fromMap(const QVariantMap &map);

    void setRemarkName(const QString &name) { relation.relationValue2 = name; }
    QString remarkName() const { return relation.relationValue2; }

    // The remark name when set, else the name, else the first phone number.
    QString displayName() const;
};

// One company (the user's current company under "curCorp").
struct CorporationBean
{
    qint64 id = 0;
    QString adminName;
    QString adminPassword; // as received; memory only, never logged or stored
    int cstate = 0;
    QString cname; // the company name
    QString otherName;
    QString shortName;
    QString ccode;
    int orgType = 0;
    int csort = 0;
    int accessLevel = 0;
    int timeZone = 0;
    int clanguage = 0;
    QString address;
    QString postalCode;
    QString phone;
    QString fax;
    QString net;
    QString email;
    int parentId = 0; // narrowed
    QString description;
    QDate createTime;
    QDate updateTime;
    QString fChar1;
    QString fChar2;
    int fInt1 = 0; // narrowed
    int fInt2 = 0; // narrowed
    int corType = 0;
    int cicon = 0; // narrowed
    QString contact;
    QString products;
    QString scale;
    QString income;

    void fromMap(const QVariantMap &map);
};

// The logged-in user, held by the users manager, which hands out copies.
struct UserInfo
{
    QString proxyUserToken; // the login token; not in the reply, set at login
    int status = 0;
    bool isOrgCorporationAdmin = false; // administers the current company
    int allPersonSize = 0;
    qint64 cid = 0; // the current company id
    PersonBean curUser; // its id is the logged-in user's person id
    CorporationBean curCorp;
    bool notBindAccount = false;
    QString tpid;
    QString head100; // avatar addresses by size in pixels
    QString head50;
    QString head30;

    // Fills every field but proxyUserToken. The account-binding fields
    // (notBindAccount, tpid, head*) are read only when "notBindAccount" is
    // present; otherwise they keep their values.
    void fromMap(const QVariantMap &map);
};

Q_DECLARE_METATYPE(PersonBean)
Q_DECLARE_METATYPE(UserInfo)
