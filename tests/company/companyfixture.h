// What the company page tests start from: the loopback service answering as
// the company service of a user (servicetest::kUserId) who owns company 501,
// administers 502 and is a plain member of 503; details and departments by
// the request's "taskId"; every other path an empty success. The real
// managers fill their caches from it.
#pragma once

#include <support/service/servicefixture.h>

#include <QString>

namespace companytest {

constexpr qint64 kOwned = 501;
constexpr qint64 kAdministered = 502;
constexpr qint64 kMember = 503;

const QString kListPath = QStringLiteral("/tc/taskService/getMyCompanyList");
const QString kDetailPath = QStringLiteral("/tc/taskTeamService/findTaskTeamBo");
const QString kDepartmentsPath = QStringLiteral("/tc/taskDepartmentService/findDepartmentList");
const QString kDepartmentRenamePath = QStringLiteral("/tc/taskDepartmentService/reName");
const QString kApprovalsPath = QStringLiteral("/tc/saleService/listApprovalRecord");

// Starts the service with the routes above; false when it could not start.
bool start(servicetest::ServiceFixture &service);

// The organisation of 501 (a department of 45 people, one of two, a
// default department of one), 502 and 503 from company/organisation.json,
// answered by the request's "taskId" in place of the plain departments;
// a rename the service accepts shows in the lists asked for after it.
void routeOrganisation(servicetest::ServiceFixture &service);
// Asks for one company's departments and waits until they are cached.
bool loadDepartments(qint64 companyId);

// Asks for the company list and waits for it (false on time-out).
bool loadCompanies();
// Asks for one company's record and waits until that record is cached.
bool loadDetail(qint64 companyId);

} // namespace companytest
