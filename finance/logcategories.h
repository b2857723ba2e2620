// The log category of the bookkeeping pages, so that their debug lines can be
// turned on alone (QT_LOGGING_RULES="orv.finance.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFinance) // orv.finance: bookkeeping and reimbursement pages
