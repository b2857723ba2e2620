/*
 * Decides whether the asking person may act on a company, and keeps the company's administrator
 * and department lists. companyFor takes the id from the request and passes it to companyById,
 * which loads the row and tests category, membership and role in turn, stopping at the first
 * failure. The department functions all start from departments(), whose order decides which
 * default department is found. setAdmins and dropPerson change only the map they are given, so the
 * caller has to store it, while the functions taking a non-const store write the department row
 * themselves.
 */
#include <devservice/server/handlers/companyrecords.h>

#include <devservice/server/devstore.h>
#include <devservice/server/handlers/taskrecords.h>

#include <QSet>

namespace companyrecords {

bool companyFor(HandlerContext &context, Role role, QVariantMap *row, DevReply *refusal)
{
    bool ok = false;
    const qint64 id = context.paramInt(QStringLiteral("taskId"), &ok);
    // A missing or unreadable id is answered as a bad request, before the store is asked and with
    // *row untouched.
    if (!ok) {
        *refusal = badRequest(QStringLiteral("taskId"));
        return false;
    }
    return companyById(context, id, role, row, refusal);
}

// *row is filled before the checks, so it can hold a company the person may not act on. Use it
// only after a true result; *refusal is set only with a false one.
bool companyById(HandlerContext &context, qint64 id, Role role, QVariantMap *row, DevReply *refusal)
{
    *row = context.store().row(taskrecords::kind(), id);
    // A task of another category is refused like a company that does not exist, so an id of a
    // project cannot pass as a company.
    if (row->value(QStringLiteral("tcategory")).toInt() != taskrecords::kCompanyCategory) {
        *refusal = DevReply::error(devcode::kFailed, QStringLiteral("公司不存在或已被删除"));
        return false;
    }
    // Asked for each role, so an administrator or owner has to pass the membership check as well.
    if (!taskrecords::isMember(*row, context.personId())) {
        *refusal = DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        return false;
    }
    if (role == Role::Admin && !isAdmin(*row, context.personId())) {
        *refusal = DevReply::error(devcode::kForbidden, QStringLiteral("只有公司管理员可以进行此操作"));
        return false;
    }
    if (role == Role::Owner && row->value(QStringLiteral("manager")).toLongLong() != context.personId()) {
        *refusal = DevReply::error(devcode::kForbidden, QStringLiteral("只有公司负责人可以进行此操作"));
        return false;
    }
    return true;
}

QList<qint64> admins(const QVariantMap &row)
{
    QList<qint64> ids;
    for (const QVariant &id : row.value(QStringLiteral("_admins")).toList())
        ids << id.toLongLong();
    return ids;
}

// Person 0 is ruled out first because a missing "manager" or "teamManager" also reads as 0 and
// would match.
bool isAdmin(const QVariantMap &row, qint64 personId)
{
    return personId != 0
        && (admins(row).contains(personId) || row.value(QStringLiteral("manager")).toLongLong() == personId
            || row.value(QStringLiteral("teamManager")).toLongLong() == personId);
}

// The only place here that writes the two forms, so they stay in step: 7 and 12 are stored as
// numbers in "_admins" and as "7" and "12" in "adminGroups". Duplicates are not removed.
void setAdmins(QVariantMap &row, const QList<qint64> &personIds)
{
    QVariantList ids;
    QVariantList texts;
    for (qint64 id : personIds) {
        ids << id;
        texts << QString::number(id);
    }
    row.insert(QStringLiteral("_admins"), ids);
    row.insert(QStringLiteral("adminGroups"), texts);
}

QList<QVariantMap> departments(const DevStore &store, qint64 companyId)
{
    QList<QVariantMap> rows
        = store.rowsWhere(QStringLiteral("department"), [companyId](const QVariantMap &row) {
              return row.value(QStringLiteral("taskId")).toLongLong() == companyId;
          });
    // Departments with the same "_sort" keep the order the store gave them; a missing "_sort"
    // counts as 0.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("_sort")).toInt() < b.value(QStringLiteral("_sort")).toInt();
    });
    return rows;
}

QVariantMap defaultDepartment(const DevStore &store, qint64 companyId)
{
    // If several departments carry the mark, the first in list order is taken.
    for (const QVariantMap &row : departments(store, companyId)) {
        if (row.value(QStringLiteral("defaultType")).toInt() != 0)
            return row;
    }
    return {};
}

// Looks through the const overload first and creates a row only when that finds none, so repeated
// calls return the same department.
QVariantMap defaultDepartment(DevStore &store, qint64 companyId, qint64 creatorId, qint64 nowMs)
{
    QVariantMap found = defaultDepartment(store, companyId);
    if (!found.isEmpty())
        return found;
    // One more than the highest "_sort", which puts the new department last: 0, 1 and 4 give 5,
    // and a company without departments gives 0.
    int sort = 0;
    for (const QVariantMap &row : departments(store, companyId))
        sort = qMax(sort, row.value(QStringLiteral("_sort")).toInt() + 1);
    const QString now = QString::number(nowMs);
    const QVariantMap row {{QStringLiteral("id"), store.newId()},
        {QStringLiteral("name"), QStringLiteral("未分配成员")}, {QStringLiteral("taskId"), companyId},
        {QStringLiteral("defaultType"), 1}, {QStringLiteral("creatorId"), creatorId},
        {QStringLiteral("createDate"), now}, {QStringLiteral("updateDate"), now},
        {QStringLiteral("managerId"), 0}, {QStringLiteral("counter"), 0},
        {QStringLiteral("isSetSeeAuthority"), 0}, {QStringLiteral("_sort"), sort},
        {QStringLiteral("_members"), QVariantList()}};
    store.putRow(QStringLiteral("department"), row);
    return row;
}

void keepInDefaultDepartment(
    DevStore &store, qint64 companyId, const QList<qint64> &personIds, qint64 creatorId, qint64 nowMs)
{
    // The default department's own members count as placed too, so a second call with the same
    // people adds nobody twice.
    QSet<qint64> placed;
    for (const QVariantMap &row : departments(store, companyId)) {
        for (const QVariant &id : row.value(QStringLiteral("_members")).toList())
            placed.insert(id.toLongLong());
    }
    QList<qint64> homeless;
    // Keeps the given order and takes each person once: 5, 8, 5 with 8 already placed leaves just
    // 5.
    for (qint64 id : personIds) {
        if (!placed.contains(id) && !homeless.contains(id))
            homeless << id;
    }
    // Returning here avoids creating a default department that nobody needs.
    if (homeless.isEmpty())
        return;
    QVariantMap fallback = defaultDepartment(store, companyId, creatorId, nowMs);
    QVariantList members = fallback.value(QStringLiteral("_members")).toList();
    for (qint64 id : qAsConst(homeless))
        members << id;
    fallback.insert(QStringLiteral("_members"), members);
    // The stored counter is the number of members and has to change together with the list.
    fallback.insert(QStringLiteral("counter"), members.size());
    store.putRow(QStringLiteral("department"), fallback);
}

// The "manager" and "teamManager" fields and the department rows are left as they are; a caller
// that wants them changed has to do so itself.
void dropPerson(QVariantMap &row, qint64 personId)
{
    QVariantList members;
    for (qint64 id : taskrecords::members(row)) {
        if (id != personId)
            members << id;
    }
    row.insert(QStringLiteral("_members"), members);
    QList<qint64> kept = admins(row);
    kept.removeAll(personId);
    setAdmins(row, kept);
}

} // namespace companyrecords
