// The three kinds of bookkeeping entry as the pages show them: the service's
// type code and its text. Kind numbers are 1 expenditure, 2 income, 3
// contract amount (0: all kinds); the entry editor counts from 0, so its
// kind plus 1 is the kind number.
#pragma once

#include <QString>

namespace entrykinds {

// "支出", "收入", "合同金额" for "T00003", "T00004", "T00005"; empty for any
// other code.
QString recordTypeName(const QString &code);
// The kind number (1 to 3) of a type code; 0 for an unknown code.
int kindOfCode(const QString &code);

} // namespace entrykinds
