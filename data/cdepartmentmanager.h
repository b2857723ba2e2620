// CDepartmentManager: a company's organisation (departments, their members
// and managers) and its statistics.
//
// Only the department-list request that the companies manager sends after a
// company was renamed is here so far; the reply slots, caches and the rest of
// the requests come with the rest of the class.
//
// GUI thread only: made on first use there, no lock.
#pragma once

#include <QObject>

class CDepartmentManager : public QObject
{
    Q_OBJECT
public:
    static CDepartmentManager *instance();

    // Requests the company's departments with their members and task counts.
    void GetDepartmentList(qint64 companyId);

private:
    CDepartmentManager() = default;
};
