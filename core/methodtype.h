// The request kinds of the service interface.
//
// Every request carries one kind; it travels as a plain int (call tag "type",
// request attribute QNetworkRequest::User), names the request in the log and
// selects the response signal of CWebService that hands the reply back. The
// kinds' rows (value, name, response signal, shown name) live in one file per
// group, listed in core/kinds/kinds.def.
#pragma once

#include <QSet>
#include <QString>

enum MethodType {
#define ORV_KIND(group, name, value, shown) MethodType_##name = value,
#define ORV_KIND_REPLY(group, name, value, shown, signal) MethodType_##name = value,
#include <core/kinds/kinds.def>
#undef ORV_KIND
#undef ORV_KIND_REPLY
};

// The groups of kinds, each with its file in core/kinds/. A manager passes
// on the failures of its group's kinds (datarequest::forwardFailures).
enum class MethodGroup {
    Users,
    Pictures,
    Documents,
    Client,
    Transfers,
    Projects,
    Tasks,
    Teams,
    ChatGroups,
    Messages,
    Departments,
    Crm,
    Shares,
    Approvals,
    Expenses,
    Search,
    Sales,
    Email,
    Templates,
};

namespace methodkinds {

constexpr int kValues[] = {
#define ORV_KIND(group, name, value, shown) value,
#define ORV_KIND_REPLY(group, name, value, shown, signal) value,
#include <core/kinds/kinds.def>
#undef ORV_KIND
#undef ORV_KIND_REPLY
};

constexpr int kCount = int(sizeof(kValues) / sizeof(kValues[0]));

// True when the values are 0 .. kCount - 1, each once.
constexpr bool eachValueOnce()
{
    for (int value = 0; value < kCount; ++value) {
        int seen = 0;
        for (const int v : kValues)
            seen += v == value ? 1 : 0;
        if (seen != 1)
            return false;
    }
    return true;
}

} // namespace methodkinds

constexpr int kMethodTypeCount = methodkinds::kCount;
static_assert(methodkinds::eachValueOnce(),
    "request kinds: two kinds share a value or one is left out (core/kinds/*.def)");

// The enumerator name of a kind ("MethodType_Login" for 0). A value outside
// the table gives "MethodType_Unknown(<value>)".
QString methodTypeName(int type);

// The short Chinese name of a kind shown when its request times out;
// "未知请求" for kinds without one.
QString methodTypeDisplayName(int type);

// The kinds of one group.
QSet<int> methodTypesOf(MethodGroup group);
