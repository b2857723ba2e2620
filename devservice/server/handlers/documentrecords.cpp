/*
 * Holds the rules that the document handlers share: how a stored row becomes a reply, who may read
 * or change it, and where a document lies. A place is the four values ownerType, ownerId, taskId
 * and parentId; placeOf works them out from a target id and samePlace compares rows with them.
 * Documents at the top of a project or company are stored with parentId 0, and only placedWire
 * turns that into the owner's id. children is the common way down the hierarchy and leaves out
 * deleted rows, while mayRead climbs up it to find shared folders. Nothing here writes to the
 * store.
 */
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/taskrecords.h>

namespace documentrecords {

// The name is built on the first call, so kind() can also be used while other static objects are
// still being set up.
const QString &kind()
{
    static const QString name = QStringLiteral("arc");
    return name;
}

// Adds to the plain row what a client cannot look up itself. personName is left out when the
// creator is not found, so readers must allow for its absence.
QVariantMap wire(const DevStore &store, const QVariantMap &row)
{
    QVariantMap out = DevStore::wire(row);
    // The stored file's id is what a download asks for.
    if (row.contains(QStringLiteral("_fileId")))
        out.insert(QStringLiteral("resource"), row.value(QStringLiteral("_fileId")));
    const QVariantMap creator
        = store.row(QStringLiteral("person"), row.value(QStringLiteral("creatorId")).toLongLong());
    if (!creator.isEmpty())
        out.insert(QStringLiteral("personName"), creator.value(QStringLiteral("pname")));
    return out;
}

// For trees and pages where the project or company is itself an entry. A document at the top of
// project 42 is stored with parentId 0 and goes out with "42". Only the reply changes: the stored
// 0 is what children and samePlace compare with.
QVariantMap placedWire(const DevStore &store, const QVariantMap &row)
{
    QVariantMap out = wire(store, row);
    if (row.value(QStringLiteral("parentId")).toLongLong() == 0) {
        const bool company = row.value(QStringLiteral("ownerType")).toInt() == taskrecords::kOwnerTypeCompany;
        const QString owner = company ? QStringLiteral("ownerId") : QStringLiteral("taskId");
        out.insert(QStringLiteral("parentId"), QString::number(row.value(owner).toLongLong()));
    }
    return out;
}

QList<QVariantMap> children(
    const DevStore &store, qint64 parentId, const std::function<bool(const QVariantMap &)> &keep)
{
    // An empty keep accepts every row. Deleted rows are left out here, so whatever lies below a
    // deleted folder also disappears from walks that start above it.
    QList<QVariantMap> rows = store.rowsWhere(kind(), [&](const QVariantMap &row) {
        return row.value(QStringLiteral("parentId")).toLongLong() == parentId
            && row.value(QStringLiteral("deleteFlag")).toInt() == 0 && (!keep || keep(row));
    });
    // Folders come first, and within each group the newest. Dates are stored as text and compared
    // as numbers. The sort is stable, so rows with equal dates keep the store's order between
    // calls and pages do not shuffle.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
        const bool folderA = a.value(QStringLiteral("atype")).toInt() == 0;
        const bool folderB = b.value(QStringLiteral("atype")).toInt() == 0;
        if (folderA != folderB)
            return folderA;
        return a.value(QStringLiteral("createDate")).toLongLong()
            > b.value(QStringLiteral("createDate")).toLongLong();
    });
    return rows;
}

// Nests a document and what lies below it through subList, which is set even when empty. Without
// withFiles only folders appear. It recurses once per level with no limit, so the parent links
// must not form a loop.
QVariantMap tree(const DevStore &store, const QVariantMap &row, bool withFiles)
{
    QVariantMap node = wire(store, row);
    QVariantList subs;
    for (const QVariantMap &child : children(store, row.value(QStringLiteral("id")).toLongLong(), nullptr)) {
        if (withFiles || child.value(QStringLiteral("atype")).toInt() == 0)
            subs.append(tree(store, child, withFiles));
    }
    node.insert(QStringLiteral("subList"), subs);
    return node;
}

} // namespace documentrecords

#include <devservice/server/handlers/taskrecords.h>

#include <QFileInfo>

namespace documentrecords {

// Goes through the grounds for access one by one, and the first that holds is enough; the share
// search comes last because it scans the shares once per level. An empty row or person 0 is
// refused before the rules that accept everyone. deleteFlag is not considered, so callers that
// care must test it themselves.
bool mayRead(const DevStore &store, qint64 personId, const QVariantMap &row)
{
    if (row.isEmpty() || personId == 0)
        return false;
    const int ownerType = row.value(QStringLiteral("ownerType")).toInt();
    const qint64 ownerId = row.value(QStringLiteral("ownerId")).toLongLong();
    // Templates and sent copies are open to any person, whoever owns them.
    if (ownerType == kOwnerTypeTemplate || row.value(kSentMark).toBool())
        return true;
    if (ownerType == kOwnerTypePerson && ownerId == personId)
        return true;
    const qint64 taskId = row.value(QStringLiteral("taskId")).toLongLong();
    if (taskId != 0 && taskrecords::isMember(store.row(taskrecords::kind(), taskId), personId))
        return true;
    if (ownerType == taskrecords::kOwnerTypeCompany
        && taskrecords::isMember(store.row(taskrecords::kind(), ownerId), personId))
        return true;
    // Shared with the person, directly or through a shared folder above it.
    for (qint64 id = row.value(QStringLiteral("id")).toLongLong(), depth = 0; id > 0 && depth < 64; ++depth) {
        const bool shared
            = !store
                   .rowsWhere(QStringLiteral("share"),
                       [id, personId](const QVariantMap &share) {
                           if (share.value(QStringLiteral("arcId")).toLongLong() != id)
                               return false;
                           for (const QVariant &to : share.value(QStringLiteral("personIds")).toList()) {
                               if (to.toLongLong() == personId)
                                   return true;
                           }
                           return false;
                       })
                   .isEmpty();
        if (shared)
            return true;
        id = store.row(kind(), id).value(QStringLiteral("parentId")).toLongLong();
    }
    return false;
}

// Picks the atype number for a file from its last suffix, ignoring case: "Plan.DOCX" gives 2. An
// unknown or missing suffix gives 1, and so does "a.tar.gz", since only "gz" is looked at. 0 is
// not returned, because atype 0 marks a folder.
int fileType(const QString &fileName)
{
    static const QList<QPair<QStringList, int>> types {
        {{QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("wps")}, 2},
        {{QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("et")}, 3},
        {{QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("dps")}, 4},
        {{QStringLiteral("pdf")}, 5},
        {{QStringLiteral("txt"), QStringLiteral("md"), QStringLiteral("log")}, 6},
        {{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
             QStringLiteral("bmp"), QStringLiteral("svg")},
            7},
        {{QStringLiteral("mp4"), QStringLiteral("avi"), QStringLiteral("mov"), QStringLiteral("mkv")}, 9},
        {{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("aac")}, 10},
        {{QStringLiteral("zip"), QStringLiteral("rar"), QStringLiteral("7z")}, 11},
    };
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const auto &type : types) {
        if (type.first.contains(suffix))
            return type.second;
    }
    return 1;
}

// Reading rights plus the absence of the row's _readOnly mark. The mark belongs to the document
// and not to a person, so it holds for the owner as well.
bool mayChange(const DevStore &store, qint64 personId, const QVariantMap &row)
{
    return mayRead(store, personId, row) && !row.value(QStringLiteral("_readOnly")).toBool();
}

// Turns a target id into the four place values and checks that the person may put documents there.
// Target 1 is the person's own drive; other ids are tried as a project or company and then as a
// folder. On false, place is left as it was.
bool placeOf(const DevStore &store, qint64 personId, qint64 target, QVariantMap &place)
{
    if (target == 1) {
        place = {{QStringLiteral("ownerType"), kOwnerTypePerson}, {QStringLiteral("ownerId"), personId},
            {QStringLiteral("taskId"), 0}, {QStringLiteral("parentId"), 1}};
        return true;
    }
    const QVariantMap task = store.row(taskrecords::kind(), target);
    if (!task.isEmpty()) {
        const bool company = task.value(QStringLiteral("tcategory")).toInt() == taskrecords::kCompanyCategory;
        if (!taskrecords::isMember(task, personId))
            return false;
        // Project 42 gives ownerType 0, ownerId 0, taskId 42; company 7 gives the company type,
        // ownerId 7, taskId 0. In both cases parentId is 0, the stored form of a top.
        place = {{QStringLiteral("ownerType"), company ? taskrecords::kOwnerTypeCompany : 0},
            {QStringLiteral("ownerId"), company ? target : 0},
            {QStringLiteral("taskId"), company ? 0 : target}, {QStringLiteral("parentId"), 0}};
        return true;
    }
    const QVariantMap folder = store.row(kind(), target);
    // A file cannot be a target, only a folder the person can read.
    if (folder.isEmpty() || folder.value(QStringLiteral("atype")).toInt() != 0
        || !mayRead(store, personId, folder))
        return false;
    // The owner values come from the folder, so a document placed in it is readable by the same
    // members as the folder.
    for (const char *key : {"ownerType", "ownerId", "taskId"})
        place.insert(QLatin1String(key), folder.value(QLatin1String(key)));
    place.insert(QStringLiteral("parentId"), target);
    return true;
}

// Compares as numbers, so a value held as text equals the same value held as a number, and an
// absent one equals 0. A deleted row is in no place, which frees its title for a new document.
bool samePlace(const QVariantMap &row, const QVariantMap &place)
{
    for (const char *key : {"ownerType", "ownerId", "taskId", "parentId"}) {
        if (row.value(QLatin1String(key)).toLongLong() != place.value(QLatin1String(key)).toLongLong())
            return false;
    }
    return row.value(QStringLiteral("deleteFlag")).toInt() == 0;
}

} // namespace documentrecords
