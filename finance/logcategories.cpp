/*
 * Defines lcFinance once for the files that include its header.
 */
#include <finance/logcategories.h>

Q_LOGGING_CATEGORY(lcFinance, "orv.finance")
