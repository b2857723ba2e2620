// Records of documents, shares and audits: one document or folder
// (DocumentRecord) with the document centre's cached tree node (DocumentNode),
// counted document and file lists, a project's document status, document
// audits, the permission set of a document, share links with the share
// centre's cached node (ShareLinkNode) and document versions.
//
// Plain values: each reader fills its record from one JSON object of a reply
// (decoded by CJsonHelper::parseJson); keys are the service's wire names,
// misspellings included ("sharList"). A missing key reads as 0, false, an
// empty text or a null date-time; lists are appended to, so callers read into
// a fresh or cleared record. Readers run on the thread of the manager that
// received the reply (the document and share centres have threads of their
// own); records cross threads only as copies in queued signals.
//
// File sizes are 64-bit everywhere, so files of 2 GiB and more keep their
// size.
#pragma once

#include <core/records/activityrecords.h>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QVariantMap>

// One document or folder.
struct DocumentRecord
{
    qint64 id = 0; // the document id (arcId elsewhere)
    QString title;
    int atype = 0; // the file-type code
    qint64 creatorId = 0;
    QDateTime createDate;
    int category = 0;
    qint64 resource = 0;
    int deleteFlag = 0;
    qint64 parentId = 0; // the folder that holds it
    int downloadTimes = 0;
    int readTimes = 0;
    int asort = 0;
    qint64 asize = 0; // the file size in bytes
    int description = 0; // a number on the wire
    int ownerType = 0;
    qint64 ownerId = 0;
    QString recommPost;
    QString path;
    int level = 0;
    int changeSub = 0;
    int orgCorporationId = 0; // narrowed
    int collectTimes = 0;
    int origin = 0;
    int downloadTotalScore = 0;
    int appraiseTimes = 0;
    int starLevel = 0;
    int appraiseTotalScore = 0;
    int swfSpaceId = 0; // narrowed
    qint64 taskId = 0; // the project the document belongs to
    qint64 oldId = 0;
    qint64 oldParentId = 0;
    int arcStatus = 0;
    QString sharePerName;
    bool exists = false;
    qint64 lockPerId = 0;
    int showType = 0;
    qint64 shareId = 0;
    qint64 sharePerId = 0;
    QDateTime shareDate;
    QString personName;
    int version = 0;
    int privType = 0;
    QString ownerName; // falls back to personName
    bool definedPriv = false;
    int isTranscoding = 0;
    int isGetInto = 0;
    qint64 operatorId = 0;
    QDateTime operateDate;
    int dateType = 0;
    int tag = 0;
    int authorityType = 0;

    void fromMap(const QVariantMap &map);
};

// The document centre's cached node of one document or folder. Copied by
// value into the centre's index maps.
struct DocumentNode
{
    bool childrenLoaded = false; // set once the folder's children were read
    int childCount = 0; // children the folder holds on the service
    int order = 0; // 0-based place of the record in the reply page it came in
    DocumentRecord record;
    QSet<qint64> childIdSet;
    QList<qint64> children; // insertion order

    // Adds a child id not yet known; `counted` also raises childCount.
    void addChildId(qint64 id, bool counted);
    // Forgets the children; the record stays.
    void clearChildren();

    // Readers of a node and its whole subtree (defined in messagerecords.cpp).
    // Reads the record; when the map holds "subList", replaces `children`
    // with the object elements read as nodes, each stored in `index` under
    // its id (the node itself is not stored). childIdSet is only added to.
    void fromMap(const QVariantMap &map, QMap<qint64, DocumentNode> &index);
    // As fromMap; every descendant also goes to `second` unless it already
    // holds that id.
    void fromMapIndexed(
        const QVariantMap &map, QMap<qint64, DocumentNode> &index, QMap<qint64, DocumentNode> &second);
};

// A counted list of documents (the "sharList" part of a document status).
struct DocumentPage
{
    int count = 0;
    QList<DocumentRecord> list;

    void fromMap(const QVariantMap &map);
    void clear();
};

// A folder (or document) with its first-level children.
struct DocumentFolderRecord
{
    DocumentRecord record; // read from the same map
    QList<DocumentRecord> subList; // children read flat

    void fromMap(const QVariantMap &map);
};

// One file of a project's document status, with the item it came from.
struct FileSourceRecord
{
    qint64 fileId = 0;
    int fileType = 0;
    QString fileName;
    QString arcType; // a text on the wire
    QString createDate; // a text; lists sort by it
    qint64 creatorId = 0;
    QString creatorName;
    int sourceId = 0; // narrowed
    QString sourceTitle;

    void fromMap(const QVariantMap &map);
};

// The counted file list of a document status, sorted by createDate text.
struct FileSourcePage
{
    int count = 0; // the service's total, not the length of `list`
    QList<FileSourceRecord> list;

    void fromMap(const QVariantMap &map);
    void clear();
};

// The document status of a project. Owners clear it before every read.
struct DocumentStatusData
{
    int allPersonSize = 0;
    int onlineSize = 0;
    FileSourcePage taskFiles;
    DocumentPage sharList; // wire spelling
    QList<BehSummaryBean> behaviorList;

    void fromMap(const QVariantMap &map);
    void clear();
};

// One document audit entry.
struct FileAuditRecord
{
    qint64 id = 0;
    qint64 taskId = 0;
    qint64 arcId = 0;
    qint64 fileId = 0;
    QString fileName;
    qint64 fileSize = 0;
    int fileType = 0;
    qint64 creatorId = 0;
    QString creatorName;
    QDateTime createDate;
    qint64 auditorId = 0;
    QString auditorName;
    QDateTime auditDate;
    int arcStatus = 0;
    QString description;
    int deleteFlag = 0;
    int readFlag = 0;

    void fromMap(const QVariantMap &map);
};

// One person entry of a document's permission list.
struct ArcPrivilegeItem
{
    qint64 pid = 0;
    QString pname;
    bool canSee = false;
    bool readOnly = false;

    void fromMap(const QVariantMap &map);
};

// The permission set of one document; a non-zero authorityType marks a
// protected document.
struct ArcPrivilegeBean
{
    qint64 id = 0;
    qint64 arcId = 0;
    int authorityType = 0;
    QString creatorId; // a text on the wire
    QMap<qint64, ArcPrivilegeItem> privilegeItems; // by pid; "privilegeList"

    void fromMap(const QVariantMap &map);
};

// One share link or shared file.
struct ShareLinkRecord
{
    qint64 id = 0;
    QString title;
    int categoryType = 0;
    QString categoryName;
    int fileType = 0;
    int atype = 0;
    int shareType = 0;
    int deleteShare = 0;
    QString arcId; // a text on the wire
    QString resource; // a text on the wire
    QString url; // the link address
    QString pas; // the access code as the service returns it
    int isPas = 0; // whether the link needs the access code
    qint64 size = 0;
    qint64 creatorId = 0;
    QDateTime createDate;

    void fromMap(const QVariantMap &map);
};

// The share centre's cached node of one share link.
struct ShareLinkNode
{
    int childCount = 0;
    ShareLinkRecord record;
    QSet<qint64> childIdSet;
    QList<qint64> children; // insertion order

    // Adds a child id not yet known; `counted` also raises childCount.
    void addChildId(qint64 id, bool counted);
    // Forgets the children; the record stays.
    void clear();
};

// One version of a document.
struct DocumentVersionRecord
{
    qint64 id = 0;
    qint64 taskId = 0;
    qint64 arcId = 0;
    qint64 fileId = 0;
    QString fileName;
    qint64 fileSize = 0;
    qint64 creatorId = 0;
    QDateTime createDate;
    int version = 0;
    QString ext1;
    QString ext2;
    QString ext3;

    void fromMap(const QVariantMap &map);
};

Q_DECLARE_METATYPE(DocumentRecord)
Q_DECLARE_METATYPE(DocumentNode)
Q_DECLARE_METATYPE(ArcPrivilegeBean)
Q_DECLARE_METATYPE(ShareLinkRecord)
Q_DECLARE_METATYPE(ShareLinkNode)
