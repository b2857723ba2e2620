// The reply table of CWebService: which response signal carries the reply of
// each request kind, from the kinds' rows (core/kinds/, ORV_KIND_REPLY). Kinds
// without one get no response signal; 6, 56, 68 and 69 are routed by fixed
// rules in CWebService::dispatchResponse before this table is consulted.
#include <core/cwebservice.h>
#include <core/methodtype.h>

namespace {

struct ResponseRow
{
    int type;
    CWebService::ResponseSignal signal;
};

const ResponseRow kResponseRows[] = {
#define ORV_KIND(group, name, value, shown)
#define ORV_KIND_REPLY(group, name, value, shown, signal) {value, &CWebService::signal},
#include <core/kinds/kinds.def>
#undef ORV_KIND
#undef ORV_KIND_REPLY
};

} // namespace

void CWebService::buildResponseTable()
{
    m_responseTable.reserve(int(sizeof(kResponseRows) / sizeof(kResponseRows[0])));
    for (const ResponseRow &row : kResponseRows)
        m_responseTable.insert(row.type, row.signal);
}
