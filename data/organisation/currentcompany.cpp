/*
 * Holds the current company id in a file-local variable behind two functions.
 */
#include <data/organisation/currentcompany.h>

namespace {
qint64 g_currentCompanyId = 0;
} // namespace

qint64 currentCompanyId()
{
    return g_currentCompanyId;
}

void setCurrentCompanyId(qint64 id)
{
    g_currentCompanyId = id;
}
