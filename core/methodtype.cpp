// Name tables of the request kinds, made from their rows (core/kinds/).
#include <core/methodtype.h>

#include <array>

namespace {

struct KindRow
{
    int type;
    MethodGroup group;
    const char *name;
    const char *shown; // "" when the kind has no name of its own in reports
};

const KindRow kKindRows[] = {
#define ORV_KIND(group, name, value, shown) {value, MethodGroup::group, "MethodType_" #name, shown},
#define ORV_KIND_REPLY(group, name, value, shown, signal) ORV_KIND(group, name, value, shown)
#include <core/kinds/kinds.def>
#undef ORV_KIND
#undef ORV_KIND_REPLY
};

// Row of each value (the build checks that every value has exactly one).
const std::array<const KindRow *, kMethodTypeCount> &rowsByValue()
{
    static const std::array<const KindRow *, kMethodTypeCount> rows = [] {
        std::array<const KindRow *, kMethodTypeCount> result {};
        for (const KindRow &row : kKindRows)
            result[size_t(row.type)] = &row;
        return result;
    }();
    return rows;
}

} // namespace

QString methodTypeName(int type)
{
    if (type < 0 || type >= kMethodTypeCount)
        return QStringLiteral("MethodType_Unknown(%1)").arg(type);
    return QString::fromLatin1(rowsByValue()[size_t(type)]->name);
}

QString methodTypeDisplayName(int type)
{
    if (type >= 0 && type < kMethodTypeCount) {
        const char *shown = rowsByValue()[size_t(type)]->shown;
        if (*shown)
            return QString::fromUtf8(shown);
    }
    return QStringLiteral("未知请求");
}

QSet<int> methodTypesOf(MethodGroup group)
{
    QSet<int> types;
    for (const KindRow &row : kKindRows) {
        if (row.group == group)
            types.insert(row.type);
    }
    return types;
}
