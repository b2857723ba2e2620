// What the picker and filter tests add to the service fixture
// (support/service/servicefixture.h): the project and company records they
// answer with, to fill the managers' caches through their real reply paths.
#pragma once

#include <core/records/organisationrecords.h>
#include <support/service/servicefixture.h>

#include <QVariant>

namespace pickertest {

// A member entry of a project or company record.
inline QVariantMap member(qint64 resourceId, const QString &name, int relationType)
{
    return QVariantMap {{"id", resourceId * 10}, {"resourceId", resourceId}, {"personName", name},
        {"relationType", relationType}};
}

inline QVariantMap record(qint64 id, const QString &title, const QString &createDate, qint64 manager,
    const QVariantList &members = {}, int tcategory = 0)
{
    QVariantMap summary {{"id", id}, {"title", title}, {"createDate", createDate}, {"manager", manager},
        {"teamId", QString::number(id + 5000)}};
    if (tcategory)
        summary.insert("tcategory", tcategory);
    return QVariantMap {{"summaryBean", summary}, {"memberBeans", members}};
}

} // namespace pickertest
