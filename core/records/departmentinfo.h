// One department of a company, as the organisation pages list it: its id,
// name and the number of its members (the service's "counter"). The
// departments manager fills it; rows copy it whole.
#pragma once

#include <QMetaType>
#include <QString>

struct DepartmentInfo
{
    qint64 id = 0;
    QString name;
    int counter = 0; // members of the department
};

Q_DECLARE_METATYPE(DepartmentInfo)
