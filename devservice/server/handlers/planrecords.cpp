/*
 * Builds the maps that plan requests answer with from the stored plan rows, and makes the new
 * group row and the day text that plan writes need. One rule holds the lookups together:
 * groupsOf() orders an owner's groups, groupOf() falls back on the first of them for a task
 * without a group, and itemsOf() and itemWire() ask groupOf() instead of reading the stored group
 * id themselves. groupBo() and itemBo() join the single pieces into one reply. No function here
 * stores a row; newGroup() takes an id from the store and leaves the storing to its caller.
 */
#include <devservice/server/handlers/planrecords.h>

#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/taskrecords.h>

#include <QDateTime>
#include <algorithm>

namespace planrecords {

namespace {

    // Looked up at each call, so a renamed person shows under the new name at once; an unknown id
    // gives an empty text.
    QString personName(const DevStore &store, qint64 personId)
    {
        return store.row(QStringLiteral("person"), personId).value(QStringLiteral("pname")).toString();
    }

    // The person's id goes out as text while the relation and resource ids stay numbers. Callers
    // pass role 1 for a task's manager and 2 for participants.
    QVariantMap relation(const DevStore &store, qint64 id, qint64 resourceId, qint64 personId, int role)
    {
        return QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("resourceId"), resourceId},
            {QStringLiteral("personId"), QString::number(personId)}, {QStringLiteral("relationType"), role},
            {QStringLiteral("personName"), personName(store, personId)}};
    }

    // Participant lists hold ids as text (see newGroup()), and toLongLong() reads text and numbers
    // alike. An entry that is no number becomes 0 and stays in the list.
    QList<qint64> ids(const QVariant &list)
    {
        QList<qint64> out;
        for (const QVariant &id : list.toList())
            out << id.toLongLong();
        return out;
    }

} // namespace

const QString &summaryKind()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and does not depend on the order in which source files initialise their statics. The
    // other kinds below work the same way.
    static const QString name = QStringLiteral("summary");
    return name;
}

const QString &itemKind()
{
    static const QString name = QStringLiteral("schedule");
    return name;
}

const QString &arcKind()
{
    static const QString name = QStringLiteral("itemArc");
    return name;
}

const QString &actionKind()
{
    static const QString name = QStringLiteral("itemAction");
    return name;
}

// An owner id without a row also gives an empty map, so a caller cannot tell a missing owner from
// one the person is not a member of.
QVariantMap ownerOf(const DevStore &store, qint64 ownerId, qint64 personId)
{
    const QVariantMap owner = store.row(taskrecords::kind(), ownerId);
    return taskrecords::isMember(owner, personId) ? owner : QVariantMap();
}

QList<QVariantMap> groupsOf(const DevStore &store, qint64 ownerId)
{
    QList<QVariantMap> groups = store.rowsWhere(summaryKind(), [ownerId](const QVariantMap &row) {
        return row.value(QStringLiteral("resourceId")).toLongLong() == ownerId;
    });
    // The order decides more than display, because groupOf() takes the first entry. A missing
    // orderNo counts as 0, and the stable sort leaves groups with equal numbers in the order the
    // store gave them.
    std::stable_sort(groups.begin(), groups.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("orderNo")).toInt() < b.value(QStringLiteral("orderNo")).toInt();
    });
    return groups;
}

// A task with summaryId 0 and taskId 5, where owner 5 has group 31 at orderNo 0 and group 32 at
// orderNo 1, belongs to 31. The result is worked out anew each time, so moving 32 to the front
// moves such tasks along with it. An owner without groups gives 0.
qint64 groupOf(const DevStore &store, const QVariantMap &item)
{
    const qint64 groupId = item.value(QStringLiteral("summaryId")).toLongLong();
    if (groupId != 0)
        return groupId;
    const QList<QVariantMap> groups = groupsOf(store, item.value(QStringLiteral("taskId")).toLongLong());
    return groups.isEmpty() ? 0 : groups.first().value(QStringLiteral("id")).toLongLong();
}

QList<QVariantMap> itemsOf(const DevStore &store, qint64 groupId)
{
    // The filter runs over the rows of every owner, and each task without a group of its own costs
    // another groupsOf() search.
    QList<QVariantMap> items = store.rowsWhere(
        itemKind(), [&store, groupId](const QVariantMap &row) { return groupOf(store, row) == groupId; });
    std::stable_sort(items.begin(), items.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("orderNo")).toInt() < b.value(QStringLiteral("orderNo")).toInt();
    });
    return items;
}

QVariantMap groupWire(const QVariantMap &group)
{
    return DevStore::wire(group);
}

QVariantMap itemWire(const DevStore &store, const QVariantMap &item)
{
    QVariantMap out = DevStore::wire(item);
    // Inserted after wire() so that it replaces the stored value: a task without a group goes out
    // with the id of the group it is listed under.
    out.insert(QStringLiteral("resourceId"), groupOf(store, item));
    out.insert(
        QStringLiteral("managerName"), personName(store, item.value(QStringLiteral("manager")).toLongLong()));
    return out;
}

QVariantMap itemRow(const DevStore &store, const QVariantMap &item)
{
    const qint64 manager = item.value(QStringLiteral("manager")).toLongLong();
    QVariantMap row;
    // These values go out as stored, without DevStore::wire(). A key the task lacks is still
    // present in the row, with an invalid QVariant as its value.
    for (const char *key : {"id", "startDate", "endDate", "orderNo", "status", "emergencyGrade", "title"})
        row.insert(QString::fromLatin1(key), item.value(QString::fromLatin1(key)));
    row.insert(QStringLiteral("managerId"), manager);
    row.insert(QStringLiteral("managerName"), personName(store, manager));
    return row;
}

// The manager comes first, whether or not the participants name him. Task 42 with manager 7 and
// participants 7, 9, 11 gives relation 420 for 7 with role 1, then 421 for 9 and 422 for 11 with
// role 2.
QVariantList memberList(const DevStore &store, const QVariantMap &item)
{
    const qint64 itemId = item.value(QStringLiteral("id")).toLongLong();
    const qint64 manager = item.value(QStringLiteral("manager")).toLongLong();
    QVariantList out {relation(store, itemId * 10, itemId, manager, 1)};
    int n = 1;
    for (qint64 personId : ids(item.value(QStringLiteral("participant")))) {
        // Without this test a manager who is also a participant would be listed twice. The counter
        // moves only when an entry is added, so a skipped manager leaves no gap in the ids.
        if (personId != manager)
            out << relation(store, itemId * 10 + n++, itemId, personId, 2);
    }
    return out;
}

// Unlike memberList(), this gives the group's manager no entry of his own: he appears only when he
// is among the participants, and then with role 2. Group 31 with participants 7 and 9 gives
// relations 310 and 311.
QVariantList groupMemberList(const DevStore &store, const QVariantMap &group)
{
    const qint64 groupId = group.value(QStringLiteral("id")).toLongLong();
    QVariantList out;
    int n = 0;
    for (qint64 personId : ids(group.value(QStringLiteral("participant"))))
        out << relation(store, groupId * 10 + n++, groupId, personId, 2);
    return out;
}

QVariantMap arcWire(const QVariantMap &arc)
{
    QVariantMap out = DevStore::wire(arc);
    const qint64 itemId = arc.value(QStringLiteral("itemId")).toLongLong();
    // In an attachment's wire form taskId is the task itself, whereas in a task record the same
    // key names the owning project or company.
    out.insert(QStringLiteral("taskId"), itemId);
    out.insert(QStringLiteral("parentId"), itemId);
    out.insert(QStringLiteral("resource"), arc.value(QStringLiteral("_fileId")));
    out.insert(QStringLiteral("exists"), false);
    return out;
}

QVariantList arcList(const DevStore &store, qint64 itemId)
{
    QVariantList out;
    for (const QVariantMap &arc : store.rowsWhere(arcKind(), [itemId](const QVariantMap &row) {
             return row.value(QStringLiteral("itemId")).toLongLong() == itemId;
         }))
        out << arcWire(arc);
    return out;
}

QVariantList actionList(const DevStore &store, qint64 itemId)
{
    QVariantList out;
    for (const QVariantMap &action : store.rowsWhere(actionKind(), [itemId](const QVariantMap &row) {
             // Evaluations point to their task by resourceId, while attachments use itemId.
             return row.value(QStringLiteral("resourceId")).toLongLong() == itemId;
         }))
        out << DevStore::wire(action);
    return out;
}

QVariantMap groupBo(const DevStore &store, const QVariantMap &group)
{
    QVariantList items;
    for (const QVariantMap &item : itemsOf(store, group.value(QStringLiteral("id")).toLongLong()))
        items << itemWire(store, item);
    return QVariantMap {{QStringLiteral("summaryBean"), groupWire(group)},
        {QStringLiteral("itemList"), items}, {QStringLiteral("memberList"), groupMemberList(store, group)}};
}

QVariantMap itemBo(const DevStore &store, qint64 itemId, qint64 nowMs)
{
    const QVariantMap item = store.row(itemKind(), itemId);
    // The reply for a missing task has just these two keys, so readers of the other parts must
    // cope with their absence.
    if (item.isEmpty())
        return QVariantMap {
            {QStringLiteral("itemBean"), QVariantMap()}, {QStringLiteral("memberList"), QVariantList()}};
    const QVariantMap owner
        = store.row(taskrecords::kind(), item.value(QStringLiteral("taskId")).toLongLong());
    // summary() is called only for an owner that exists; a task whose owner is gone still gets a
    // reply, with an empty project.
    QVariantMap project = owner.isEmpty() ? QVariantMap() : taskrecords::summary(store, owner, nowMs);
    // A finished or stopped project lets only its managers in.
    const int state = owner.value(QStringLiteral("tstate")).toInt();
    // Has to come after summary(), so that the 0 replaces any isGetInto already set there. A
    // missing owner reads as state 0 and keeps its empty map.
    if (state == 3 || state == 4 || state == 5)
        project.insert(QStringLiteral("isGetInto"), 0);
    return QVariantMap {{QStringLiteral("itemBean"), itemWire(store, item)},
        {QStringLiteral("taskBean"), project},
        {QStringLiteral("scheduleSummaryBean"), groupWire(store.row(summaryKind(), groupOf(store, item)))},
        {QStringLiteral("memberList"), memberList(store, item)},
        {QStringLiteral("arcList"), arcList(store, itemId)},
        {QStringLiteral("actionList"), actionList(store, itemId)}};
}

// The group has no title yet; a caller that wants one adds it before storing the row. The
// participant id is kept as text, the form ids() reads back, while creatorId and manager are
// numbers.
QVariantMap newGroup(
    DevStore &store, qint64 ownerId, int resourceType, int orderNo, qint64 personId, qint64 nowMs)
{
    return QVariantMap {{QStringLiteral("id"), store.newId()}, {QStringLiteral("resourceId"), ownerId},
        {QStringLiteral("resourceType"), resourceType}, {QStringLiteral("orderNo"), orderNo},
        {QStringLiteral("status"), 0}, {QStringLiteral("creatorId"), personId},
        {QStringLiteral("manager"), personId}, {QStringLiteral("createDate"), QString::number(nowMs)},
        {QStringLiteral("participant"), QVariantList {QString::number(personId)}}};
}

QString storedDay(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // Only the first ten characters count: "2026-12-17T00:00:00.000+0800" is read as 17 December,
    // and serviceInstant() alone decides which instant that day stands for. A day that does not
    // exist, such as 2026-02-30, gives an empty text.
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return QString();
    return QString::number(handlerutil::serviceInstant(day));
}

} // namespace planrecords
