/*
 * Reads the sales rows of the store for the sales handlers and turns them into what the client
 * gets. Handlers first pass companyOfRequest or isAdmin, then usually fetch rows with customersOf,
 * filter them and send them through page or customerWire. Rows carry ids and codes only; names of
 * persons, labels and levels are looked up anew for each answer, so a renamed person shows up at
 * once. Sales member ids and the entry ids of the company record are two separate number ranges,
 * and the functions here translate both to person ids. Nothing in this code writes to the store.
 */
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/salerecords.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <algorithm>

namespace salerecords {

qint64 companyOfRequest(HandlerContext &context)
{
    bool ok = false;
    const qint64 companyId = context.paramInt(QStringLiteral("taskId"), &ok);
    if (!ok)
        return 0;
    const QVariantMap company = context.store().row(taskrecords::kind(), companyId);
    // Since 0 stands for every refusal, callers must test for it before using the id in a query or
    // a comparison.
    return taskrecords::isMember(company, context.personId()) ? companyId : 0;
}

bool isAdmin(const DevStore &store, qint64 companyId, qint64 personId)
{
    // Only a company has sales administrators: the person in charge of a
    // project named as the company is none.
    const QVariantMap company = store.row(taskrecords::kind(), companyId);
    return company.value(QStringLiteral("tcategory")).toInt() == taskrecords::kCompanyCategory
        && companyrecords::isAdmin(company, personId);
}

namespace {

    QString personName(const DevStore &store, qint64 personId)
    {
        return store.row(QStringLiteral("person"), personId).value(QStringLiteral("pname")).toString();
    }

    // Codes are unique only together with their type, so both are compared. A code without an
    // entry is returned as it is, which leaves the client something to show.
    QString levelName(const DevStore &store, const QString &code)
    {
        for (const QVariantMap &entry : store.rows(QStringLiteral("dictionary"))) {
            if (entry.value(QStringLiteral("type")).toString() == QLatin1String("T00010")
                && entry.value(QStringLiteral("code")).toString() == code)
                return entry.value(QStringLiteral("name")).toString();
        }
        return code;
    }

} // namespace

QVariantMap customerWire(const DevStore &store, const QVariantMap &row)
{
    QVariantMap out = DevStore::wire(row);
    const qint64 owner = row.value(QStringLiteral("responsibilityId")).toLongLong();
    if (owner != 0) {
        out.insert(QStringLiteral("ersonLiable"), personName(store, owner));
        out.insert(QStringLiteral("memberName"), personName(store, owner));
    }
    // Set even when nobody is responsible, in which case it is 0 and the two name fields above are
    // not added here.
    out.insert(QStringLiteral("personId"), owner);
    // Rows that were never updated or assigned fall back to the creation date, so the client need
    // not handle a missing date.
    if (!out.contains(QStringLiteral("updateDate")))
        out.insert(QStringLiteral("updateDate"), row.value(QStringLiteral("createDate")));
    if (!out.contains(QStringLiteral("distributionDate")))
        out.insert(QStringLiteral("distributionDate"), row.value(QStringLiteral("createDate")));
    const qint64 requester = row.value(QStringLiteral("_requester")).toLongLong();
    if (requester != 0)
        out.insert(QStringLiteral("ersonLiableTemp"), personName(store, requester));
    const QString parent = row.value(QStringLiteral("labelParentCode")).toString();
    if (!parent.isEmpty()) {
        out.insert(QStringLiteral("labelCustomerStr"),
            labelText(store, parent, row.value(QStringLiteral("labelSubCode")).toString()));
        if (!out.contains(QStringLiteral("labelRecordId")))
            out.insert(QStringLiteral("labelRecordId"), row.value(QStringLiteral("id")));
    }
    if (row.value(QStringLiteral("state")).toInt() == 2) {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        // Deals are separate rows that point to the customer, so they are searched only for closed
        // customers; the scan would otherwise run for every row of a list.
        const QList<QVariantMap> orders = store.rowsWhere(kOrder, [id](const QVariantMap &order) {
            return order.value(QStringLiteral("customerId")).toLongLong() == id;
        });
        if (!orders.isEmpty()) {
            // With several deals for one customer, the last row found is the one shown.
            const QVariantMap &order = orders.last();
            out.insert(QStringLiteral("orderAmount"), order.value(QStringLiteral("amount")).toDouble());
            out.insert(
                QStringLiteral("contractAmount"), order.value(QStringLiteral("contractAmount")).toDouble());
            out.insert(QStringLiteral("num"), order.value(QStringLiteral("num")).toLongLong());
            out.insert(
                QStringLiteral("level"), levelName(store, order.value(QStringLiteral("level")).toString()));
            out.insert(QStringLiteral("orderRemark"), order.value(QStringLiteral("remark")).toString());
            out.insert(QStringLiteral("orderDate"), order.value(QStringLiteral("createDate")));
        }
    }
    return out;
}

QList<QVariantMap> customersOf(const DevStore &store, qint64 companyId)
{
    QList<QVariantMap> rows = store.rowsWhere(kCustomer, [companyId](const QVariantMap &row) {
        return row.value(QStringLiteral("taskId")).toLongLong() == companyId;
    });
    // Newest first, as the lists show them.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("createDate")).toLongLong()
            > b.value(QStringLiteral("createDate")).toLongLong();
    });
    return rows;
}

bool inPeriod(const QVariantMap &row, int year, int month, int day)
{
    // Year 0 switches the filter off, whatever month and day say. With a year set, 2024/3/0
    // accepts all of March 2024, and 2024/0/5 the fifth of every month in 2024.
    if (year == 0)
        return true;
    const QDate date = handlerutil::serviceDay(row.value(QStringLiteral("createDate")).toLongLong());
    return date.year() == year && (month == 0 || date.month() == month) && (day == 0 || date.day() == day);
}

void periodOf(HandlerContext &context, int &year, int &month, int &day)
{
    // A parameter that is not sent becomes 0, which inPeriod takes as not set.
    year = static_cast<int>(context.paramIntOr(QStringLiteral("year"), 0));
    month = static_cast<int>(context.paramIntOr(QStringLiteral("month"), 0));
    day = static_cast<int>(context.paramIntOr(QStringLiteral("day"), 0));
}

QVariantList departmentsWire(const DevStore &store, qint64 companyId)
{
    QVariantList out;
    for (const QVariantMap &department : store.rows(kDepartment)) {
        if (department.value(QStringLiteral("taskId")).toLongLong() != companyId)
            continue;
        QVariantMap wire = DevStore::wire(department);
        QVariantList people;
        for (const QVariant &id : department.value(QStringLiteral("_members")).toList()) {
            // A listed member without a person record is left out of personList, though
            // personOfMember still accepts their id, as it reads the stored list.
            QVariantMap person = handlerutil::personWire(store, id.toLongLong());
            if (person.isEmpty())
                continue;
            person.insert(QStringLiteral("spareVal"), QString::number(kMemberBase + id.toLongLong()));
            people.append(person);
        }
        wire.insert(QStringLiteral("personList"), people);
        // The department's own memberId is its head as a sales member id, so the base is taken off
        // to find the person: 5000042 becomes 42.
        wire.insert(QStringLiteral("memberName"),
            personName(store, department.value(QStringLiteral("memberId")).toLongLong() - kMemberBase));
        out.append(wire);
    }
    return out;
}

qint64 personOfMember(const DevStore &store, qint64 companyId, qint64 memberId)
{
    // The subtraction alone proves nothing, so the result must also appear in a department of this
    // company. An entry id such as 17 becomes -4999983 and matches no one, which lets
    // personOfAnyMember try this reading first.
    const qint64 personId = memberId - kMemberBase;
    for (const QVariantMap &department : store.rows(kDepartment)) {
        if (department.value(QStringLiteral("taskId")).toLongLong() != companyId)
            continue;
        for (const QVariant &id : department.value(QStringLiteral("_members")).toList()) {
            if (id.toLongLong() == personId)
                return personId;
        }
    }
    return 0;
}

// Every row is converted before the page is cut, so count is the full number of rows. With 25
// rows, start 20 and pageSize 10, count is 25 and the list holds the last 5.
QVariantMap page(HandlerContext &context, const QList<QVariantMap> &rows)
{
    QVariantList list;
    for (const QVariantMap &row : rows)
        list.append(customerWire(context.store(), row));
    const qint64 start = context.paramIntOr(QStringLiteral("start"), 0);
    const qint64 size = context.paramIntOr(QStringLiteral("pageSize"), 0);
    return {{QStringLiteral("count"), list.size()},
        {QStringLiteral("list"), handlerutil::page(list, start, size)}};
}

qint64 personOfAnyMember(const DevStore &store, qint64 companyId, qint64 memberId)
{
    if (const qint64 person = personOfMember(store, companyId, memberId))
        return person;
    const QVariantMap company = store.row(taskrecords::kind(), companyId);
    for (const QVariant &entry : taskrecords::memberBeans(store, company)) {
        if (entry.toMap().value(QStringLiteral("id")).toLongLong() == memberId)
            return entry.toMap().value(QStringLiteral("resourceId")).toLongLong();
    }
    return 0;
}

// The reverse of the entry lookup in personOfAnyMember: it matches on resourceId and returns id.
qint64 memberEntryOf(const DevStore &store, qint64 companyId, qint64 personId)
{
    const QVariantMap company = store.row(taskrecords::kind(), companyId);
    for (const QVariant &entry : taskrecords::memberBeans(store, company)) {
        if (entry.toMap().value(QStringLiteral("resourceId")).toLongLong() == personId)
            return entry.toMap().value(QStringLiteral("id")).toLongLong();
    }
    return 0;
}

QString labelText(const DevStore &store, const QString &parentCode, const QString &subCode)
{
    for (const QVariantMap &label : store.rows(kLabel)) {
        if (label.value(QStringLiteral("code")).toString() != parentCode)
            continue;
        QString text = label.value(QStringLiteral("name")).toString();
        for (const QVariant &sub : label.value(QStringLiteral("subDictionaryList")).toList()) {
            // An empty sub code must not match a sub-label that has no code itself. An unknown sub
            // code leaves just the parent's name.
            if (sub.toMap().value(QStringLiteral("code")).toString() == subCode && !subCode.isEmpty())
                text += QLatin1Char('-') + sub.toMap().value(QStringLiteral("name")).toString();
        }
        return text;
    }
    return QString();
}

// Changes the map in place, so pass the wire form and not a row that will be stored again, or the
// contact data would be lost. Empty fields stay empty, which still shows that nothing was entered.
void maskContacts(QVariantMap &wire)
{
    for (const char *key : {"phone", "otherPhone", "weChat", "email"}) {
        if (!wire.value(QString::fromLatin1(key)).toString().isEmpty())
            wire.insert(QString::fromLatin1(key), QStringLiteral("****"));
    }
}

} // namespace salerecords
