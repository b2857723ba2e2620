// Records of activity and contacts: activity entries of projects, tasks,
// plans, documents and customers (BehSummaryBean, kept once per id in
// BehSummaryList), friend requests, the contact groups of the user's contact
// list (TeamRelationData), the user's task counters and the small id-and-name
// pair IdNameItem.
//
// Plain values: each reader fills its record from one JSON object of a reply
// (decoded by CJsonHelper::parseJson); keys are the service's wire names,
// misspellings included ("acrId"). A missing key reads as 0, false, an empty
// text or a null date-time; lists are appended to. Readers run on the thread
// of the manager that received the reply; records cross threads only as
// copies in queued signals (BehSummaryBean is a registered meta-type).
#pragma once

#include <core/records/organisationrecords.h>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QVariantMap>

// A 64-bit id with a name. Three readers take the pair from different keys.
struct IdNameItem
{
    qint64 id = 0;
    QString name;

    void fromMap(const QVariantMap &map); // "id", "name"
    void fromMemberMap(const QVariantMap &map); // "memberId", "memberName"
    void fromKeyValueMap(const QVariantMap &map); // "key", "value"
};

// One activity entry: who did what to which resource and when. The kinds and
// behaviour codes are plain numbers; the receivers give them meaning.
struct BehSummaryBean
{
    qint64 id = 0;
    qint64 belongToResId = 0; // the resource the activity belongs to
    int belongToResType = 0;
    qint64 resId = 0; // the resource acted on
    int resType = 0;
    QString descript; // the activity text
    QDateTime createTime;
    QString createTimeText; // "createTime" as sent
    QDateTime endTime;
    qint64 orgCorporationId = 0;
    int behType = 0;
    int behCategory = 0;
    QString ext1;
    QString ext2;
    QString ext3;
    QString personName; // who acted
    int readFlag = 0;
    int deleteFlag = 0;
    QString postResourceId; // a text on the wire
    int tCategory = 0;
    qint64 taskId = 0;
    qint64 childTaskId = 0;
    qint64 acrId = 0; // wire spelling
    qint64 summaryId = 0; // a plan (task group)
    qint64 itemId = 0; // a task
    qint64 actionId = 0; // a task action
    QList<IdNameItem> postResourceList; // non-object elements become empty entries
    int equipmentType = 0;

    void fromMap(const QVariantMap &map);
    // Sets every id, kind, code and flag to 0; texts, date-times,
    // postResourceList and equipmentType stay (defined in messagerecords.cpp).
    void clearIds();
};

// Activity entries in order, each id at most once.
struct BehSummaryList
{
    QList<BehSummaryBean> list;
    QSet<qint64> idSet;

    // Appends a bean with a new id; a known id overwrites the stored bean in
    // place.
    void addOrReplace(const BehSummaryBean &bean);
    void clear();
};

// One friend request of the notification centre.
struct FriendRequestRecord
{
    qint64 id = 0;
    qint64 fromId = 0;
    QString fromNick;
    QString fromPicon;
    qint64 toId = 0;
    QString toNick;
    QString message;
    QString sendTime;
    int readFlag = 0;
    int operation = 0;
    QString content;

    void fromMap(const QVariantMap &map);
};

// One contact group of the user's contact list with the ids of its persons.
// The persons go into a map that the caller (the users manager) owns.
struct TeamRelationData
{
    qint64 teamId = 0;
    QString tname;
    int ttype = 0;
    QList<qint64> memberIds; // reply order, each id once

    // Reads the group and its persons into `persons` (replacing entries of the
    // same id), each with its relation entry merged in and contactGroupId set
    // to teamId. False when "team" is not an object (nothing read) or lacks
    // one of its keys (the persons are still read, with the previous teamId).
    bool fromMap(const QVariantMap &map, QMap<qint64, PersonBean> &persons);

    // Sets the header when "id", "tname" and "ttype" are all present.
    bool readTeam(const QVariantMap &team);
};

// The user's task counters.
struct MyTaskCountBean
{
    int totalNum = 0;
    int manageNum = 0;
    int participantNum = 0;

    void fromMap(const QVariantMap &map);
};

Q_DECLARE_METATYPE(BehSummaryBean)
