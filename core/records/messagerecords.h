// Records of the message path, the file assistant and the online-office
// check: a pushed system-message summary, one page of activity entries, a
// file received through the file assistant and the answer of the office
// check. (The readers of the document tree node, DocumentNode, live with
// these in messagerecords.cpp.)
//
// Plain value types filled by one reader each from one JSON object of a
// reply (decoded by CJsonHelper::parseJson). A missing key reads as 0, false,
// an empty text or a null date-time; array elements that are not objects are
// skipped; readers never fail. Read on the thread of the manager that got the
// reply and copied by value.
#pragma once

#include <core/records/activityrecords.h>

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A pushed system-message summary (from IM messages, the login reply's
// system-message list and data-sync notices).
struct PushMessageRecord
{
    int type = 0; // the message type
    QString desc;
    int unreadNum = 0;
    QVariant data; // copied unchanged: object, list or scalar
    qint64 fromId = 0;
    qint64 accId = 0;
    qint64 imAccountId = 0; // not on the wire: set by the message manager from the carrying IM message
    int businessType = 0;

    // Reads the record and resets imAccountId to 0; always true.
    bool fromMap(const QVariantMap &map);
};

// One page of activity entries of a project or company.
struct BehSummaryPage
{
    qint64 resId = 0; // the resId of the last entry read
    BehSummaryList entries; // in order, each id once
    int count = 0; // the service's total

    // Reads "behSummaryBeanList": its count, and each object of its "list"
    // added to entries (a known id replaced in place).
    void fromMap(const QVariantMap &map);

    // Takes the other page's count and adds its entries in order; resId stays.
    void merge(const BehSummaryPage &other);
};

// One file of the file assistant's received list.
struct ReceivedFileRecord
{
    qint64 id = 0;
    qint64 creatorId = 0;
    QDateTime createDate;
    int deleteFlag = 0;
    int readFlag = 0;
    qint64 arcId = 0;
    qint64 receiveId = 0;
    qint64 fileId = 0;
    QDateTime receiveDate;
    QString fileName;
    qint64 fileSize = 0; // bytes
    int fileType = 0;
    int leftTime = 0;
    QString creatorName;
    QString receiverName;

    void fromMap(const QVariantMap &map);
};

// The answer of the office-online check of a file.
struct OfficeCheckResult
{
    qint64 fileId = 0;
    QString fileName;
    QString oosUrl;
    QString description;
    QString operationType;
    bool outOfBounds = false;

    void fromMap(const QVariantMap &map);
};
