// Reply helpers of CExpenseManager, whose code is split over
// cexpensemanager.cpp and cexpenseclaims.cpp: one place for how a failed
// reply is logged and where a reply keeps its data.
#pragma once

#include <core/responsecheck.h>
#include <data/business/businessrequest.h>

#include <QVariant>
#include <QVariantMap>

namespace expensereply {

inline void logFailure(const char *slot, const QVariantMap &dataMap)
{
    qCDebug(lcBusiness) << "CExpenseManager::" << slot << "failed, code"
                        << dataMap.value(QStringLiteral("code")) << ResponseMessage(dataMap);
}

inline QVariant replyData(const QVariantMap &dataMap)
{
    return dataMap.value(QStringLiteral("data"));
}

} // namespace expensereply
