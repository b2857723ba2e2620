/*
 * Reads and shapes the "task" rows, in which companies, projects and chat groups are stored alike
 * and told apart by "tcategory". The membership tests work on a row already loaded, while the
 * other functions take the store to follow ids to persons, departments, owners and child rows.
 * taskBo builds the largest answer, joining summary and memberBeans and calling itself for child
 * rows. Nothing here writes to the store, so callers change and save rows themselves.
 */
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/taskrecords.h>

#include <QDate>
#include <QDateTime>

namespace taskrecords {

// The string is built once and lives until the program ends, so the returned reference can be
// kept.
const QString &kind()
{
    static const QString name = QStringLiteral("task");
    return name;
}

// Returns just the stored list, which need not name the manager. isMember and memberBeans
// therefore add the manager themselves, and code that needs everyone should go through them.
QList<qint64> members(const QVariantMap &row)
{
    QList<qint64> ids;
    for (const QVariant &id : row.value(QStringLiteral("_members")).toList())
        ids << id.toLongLong();
    return ids;
}

bool isMember(const QVariantMap &row, qint64 personId)
{
    return row.value(QStringLiteral("manager")).toLongLong() == personId || members(row).contains(personId);
}

bool isChatGroup(const DevStore &store, qint64 id)
{
    return store.row(kind(), id).value(QStringLiteral("tcategory")).toInt() == kChatGroupCategory;
}

bool isAdmin(const QVariantMap &row, qint64 personId)
{
    // A personal project's team manager is 0, which must not let a request
    // without a person through.
    if (personId == 0)
        return false;
    if (row.value(QStringLiteral("manager")).toLongLong() == personId
        || row.value(QStringLiteral("teamManager")).toLongLong() == personId)
        return true;
    for (const QVariant &admin : row.value(QStringLiteral("adminGroups")).toList()) {
        if (admin.toLongLong() == personId)
            return true;
    }
    return false;
}

// "keep" may be left empty, which is why it is tested before the call. It runs last and sees only
// rows of the wanted category that the person belongs to.
QList<QVariantMap> rowsOf(const DevStore &store, qint64 personId, int category,
    const std::function<bool(const QVariantMap &)> &keep)
{
    return store.rowsWhere(kind(), [&](const QVariantMap &row) {
        return row.value(QStringLiteral("tcategory")).toInt() == category && isMember(row, personId)
            && (!keep || keep(row));
    });
}

QVariantMap summary(const DevStore &store, const QVariantMap &row, qint64 nowMs)
{
    QVariantMap out = DevStore::wire(row);
    const QVariantMap manager
        = store.row(QStringLiteral("person"), row.value(QStringLiteral("manager")).toLongLong());
    out.insert(QStringLiteral("managerName"), manager.value(QStringLiteral("pname")));
    QVariantList participant;
    for (qint64 id : members(row))
        participant << QString::number(id);
    out.insert(QStringLiteral("participant"), participant);
    const qint64 ownerId = row.value(QStringLiteral("ownerId")).toLongLong();
    // "ownerId" points to a task row when the owner is a company and to a person otherwise, so the
    // type decides where the name is looked up. A row with no company type and owner 0 gets no
    // "ownerName" from here.
    if (row.value(QStringLiteral("ownerType")).toInt() == kOwnerTypeCompany)
        out.insert(QStringLiteral("ownerName"), store.row(kind(), ownerId).value(QStringLiteral("title")));
    else if (ownerId != 0)
        out.insert(QStringLiteral("ownerName"),
            store.row(QStringLiteral("person"), ownerId).value(QStringLiteral("pname")));
    const QDate end = QDate::fromString(row.value(QStringLiteral("endDate")).toString(), Qt::ISODate);
    // Counts from the service's current day: on 1 March an end date of 4 March gives "3", and one
    // that passed two days ago gives "-2". Without a readable end date the field is not set.
    if (end.isValid())
        out.insert(
            QStringLiteral("daysRemaining"), QString::number(handlerutil::serviceDay(nowMs).daysTo(end)));
    // Progress counters of the project's tasks.
    int doing = 0;
    int done = 0;
    const qint64 id = row.value(QStringLiteral("id")).toLongLong();
    for (const QVariantMap &item : store.rowsWhere(QStringLiteral("schedule"), [id](const QVariantMap &item) {
             return item.value(QStringLiteral("taskId")).toLongLong() == id;
         })) {
        // Only state 2 counts as done. Any other value, a missing one included, counts as still
        // being done, so the two counters add up to the number of items.
        if (item.value(QStringLiteral("state")).toInt() == 2)
            ++done;
        else
            ++doing;
    }
    out.insert(QStringLiteral("itemDoingNum"), doing);
    out.insert(QStringLiteral("itemDoneNum"), done);
    return out;
}

namespace {

    // 1 the person in charge, 12 an administrator of a company, 2 any other member.
    int relationOf(const QVariantMap &row, qint64 personId, qint64 manager)
    {
        // The manager is tested first, so a manager who is also listed among the administrators is
        // reported as 1, not 12.
        if (personId == manager)
            return 1;
        if (row.value(QStringLiteral("tcategory")).toInt() == kCompanyCategory) {
            for (const QVariant &admin : row.value(QStringLiteral("_admins")).toList()) {
                if (admin.toLongLong() == personId)
                    return 12;
            }
        }
        return 2;
    }

} // namespace

QVariantList memberBeans(const DevStore &store, const QVariantMap &row)
{
    const qint64 taskId = row.value(QStringLiteral("id")).toLongLong();
    const qint64 manager = row.value(QStringLiteral("manager")).toLongLong();
    QList<qint64> ids = members(row);
    // The manager leads the list when the member list lacks them; when it has them, they keep
    // their place and are not listed twice.
    if (manager != 0 && !ids.contains(manager))
        ids.prepend(manager);
    QVariantList out;
    int index = 0;
    for (qint64 personId : ids) {
        const QVariantMap person = store.row(QStringLiteral("person"), personId);
        if (person.isEmpty())
            continue;
        const QVariantMap department = store.row(
            QStringLiteral("department"), person.value(QStringLiteral("_departmentId")).toLongLong());
        // The index grows only for persons found in the store, so a skipped one uses no number.
        // For task 42 the first two entries get the ids 4201 and 4202.
        out.append(QVariantMap {
            // A member entry id of its own, stable for the pair.
            {QStringLiteral("id"), taskId * 100 + (++index)},
            {QStringLiteral("taskId"), taskId},
            {QStringLiteral("resourceType"), 1},
            {QStringLiteral("resourceId"), personId},
            {QStringLiteral("relationType"), relationOf(row, personId, manager)},
            {QStringLiteral("mstate"), 1},
            {QStringLiteral("personName"), person.value(QStringLiteral("pname"))},
            {QStringLiteral("username"), person.value(QStringLiteral("username"))},
            {QStringLiteral("departmentName"), department.value(QStringLiteral("name"))},
        });
    }
    return out;
}

// Children are rows whose "parentId" is this row's id, and each is built by the same function with
// the same member setting. The recursion relies on the parent links forming a tree; a row that was
// its own ancestor would keep it from ending.
QVariantMap taskBo(const DevStore &store, const QVariantMap &row, qint64 nowMs, bool withMembers)
{
    QVariantMap bo {{QStringLiteral("summaryBean"), summary(store, row, nowMs)}};
    if (withMembers)
        bo.insert(QStringLiteral("memberBeans"), memberBeans(store, row));
    const qint64 id = row.value(QStringLiteral("id")).toLongLong();
    QVariantList subs;
    for (const QVariantMap &sub : store.rowsWhere(kind(), [id](const QVariantMap &candidate) {
             return candidate.value(QStringLiteral("parentId")).toLongLong() == id;
         }))
        subs.append(taskBo(store, sub, nowMs, withMembers));
    bo.insert(QStringLiteral("subList"), subs);
    // The top of the project's or company's documents: the folder pages
    // address it by the task's own id.
    bo.insert(QStringLiteral("arcSummaryBeans"),
        QVariantList {QVariantMap {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("title"), row.value(QStringLiteral("title"))}, {QStringLiteral("atype"), 0},
            {QStringLiteral("taskId"), QString::number(id)}}});
    return bo;
}

QVariantMap pageOf(const QVariantList &list, qint64 start, qint64 size)
{
    // "count" is the length of the whole list, not of the part cut out, so a client can tell how
    // much there is beyond the page.
    return {{QStringLiteral("count"), list.size()},
        {QStringLiteral("list"), handlerutil::page(list, start, size)}};
}

} // namespace taskrecords
