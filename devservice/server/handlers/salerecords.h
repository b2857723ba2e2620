// The sales records of the local service: customers in their states (-1
// public pool, 0 customer pool, 1 assigned, 2 closed, 3 waiting for
// approval), the sales departments with their members, deals and the
// follow-up records, and who may see or change them. A salesperson's member
// id is 5000000 plus the person id; it is what the departments and the
// assignments carry.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class DevStore;
class HandlerContext;

namespace salerecords {

const QString kCustomer = QStringLiteral("saleCustomer");
const QString kDepartment = QStringLiteral("saleDepartment");
const QString kOrder = QStringLiteral("saleOrder");
const QString kProcess = QStringLiteral("saleProcess");
const QString kLabel = QStringLiteral("saleLabel");
constexpr qint64 kMemberBase = 5000000;

// The company of the request ("taskId"); 0 when missing or the person is no member.
qint64 companyOfRequest(HandlerContext &context);
// Whether the person administers the company of that id (companyrecords::isAdmin);
// false for any other kind of record.
bool isAdmin(const DevStore &store, qint64 companyId, qint64 personId);

// A customer in wire form, with the names of its responsible person and
// department and, for a closed customer, its deal.
QVariantMap customerWire(const DevStore &store, const QVariantMap &row);
QList<QVariantMap> customersOf(const DevStore &store, qint64 companyId);

// True when the customer was created in the period (0: not set).
bool inPeriod(const QVariantMap &row, int year, int month, int day);
// The period of a request ("year", "month", "day").
void periodOf(HandlerContext &context, int &year, int &month, int &day);

// The sales departments of a company in wire form, each person with its
// member id as "spareVal".
QVariantList departmentsWire(const DevStore &store, qint64 companyId);
// The person of a member id when a sales department of the company lists them; 0 otherwise.
qint64 personOfMember(const DevStore &store, qint64 companyId, qint64 memberId);

// The person behind a member id of a sales request: a sales member id (of a
// sales department of the company) or the id of a member entry of the
// company's record; 0 when neither.
qint64 personOfAnyMember(const DevStore &store, qint64 companyId, qint64 memberId);
// The id of the person's member entry in the company's record; 0 when none.
qint64 memberEntryOf(const DevStore &store, qint64 companyId, qint64 personId);
// The label names of a customer's label codes ("有效-新客户"); empty without labels.
QString labelText(const DevStore &store, const QString &parentCode, const QString &subCode);
// Contact data replaced by "****" (public-pool rows for plain members).
void maskContacts(QVariantMap &wire);

// Rows [start, start + pageSize) of the request's paging, all without it.
QVariantMap page(HandlerContext &context, const QList<QVariantMap> &rows);

} // namespace salerecords
