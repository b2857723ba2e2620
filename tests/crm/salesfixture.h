// What the sales page tests start from: the company service of the company
// tests (the user owns 501, administers 502 and is a plain member of 503)
// plus the sales service: customers listed by state, search and page from a
// list the test sets, one customer's record, two sales departments with
// their people, the labels (one with sub-labels) and the customer levels.
// Every other sales path is an empty success unless a test routes it.
#pragma once

#include "../company/companyfixture.h"

#include <QVariantList>
#include <QVariantMap>

namespace salestest {

using companytest::kAdministered;
using companytest::kMember;
using companytest::kOwned;

const QString kListCustomerPath = QStringLiteral("/tc/saleService/listCustomer");
const QString kCustomerInfoPath = QStringLiteral("/tc/saleService/getCustomerInfo");
const QString kDepartmentPath = QStringLiteral("/tc/saleService/listDepartment");
const QString kLabelPath = QStringLiteral("/tc/saleService/ListCustomerLabel");
const QString kOrderPath = QStringLiteral("/tc/saleService/addCustomerOrder");
const QString kAllotPath = QStringLiteral("/tc/saleService/allotCustomer");
const QString kImportPath = QStringLiteral("/tc/saleService/readExcelFile");
const QString kProcessPath = QStringLiteral("/tc/saleService/listSaleProcess");
const QString kApprovalPath = QStringLiteral("/tc/saleService/listApprovalRecord");
const QString kDictionaryPath = QStringLiteral("/tc/SystemService/findDictionaryListByType");

// A customer row as the service sends it.
QVariantMap customer(qint64 id, const QString &name, int state, qint64 responsibilityId = 0);
// n customers of a state, ids from firstId.
QVariantList customers(int n, int state, qint64 firstId = 1);

// Starts the service with the routes above and the customers given; false
// when it could not start.
bool start(servicetest::ServiceFixture &service, const QVariantList &rows = QVariantList());
// Lists these customers from now on (the rest of the service unchanged).
void routeCustomers(servicetest::ServiceFixture &service, const QVariantList &rows);
// The company list and the detail of one company, cached.
bool loadCompany(qint64 companyId);
// The labels into CXsglManager and the levels into CCrmManager.
bool loadLabels();
bool loadLevels();

// The departments of the fixture: 销售一部 (head 林雨桐, member id 9002,
// listed third) and 销售二部 (head 袁媛).
QVariantList departments();

} // namespace salestest
