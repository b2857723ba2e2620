/*
 * Finds a type code's kind number by searching one small table and its text through that number,
 * so the two answers cannot disagree.
 */
#include <finance/bookkeeping/entrykinds.h>

namespace entrykinds {

namespace {

    struct Kind
    {
        const char *code;
        const char *name;
    };

    // Position plus 1 is the kind number, so the order is fixed; the loop bound in kindOfCode()
    // must match the row count.
    const Kind kKinds[] = {
        {"T00003", "支出"},
        {"T00004", "收入"},
        {"T00005", "合同金额"},
    };

} // namespace

QString recordTypeName(const QString &code)
{
    const int kind = kindOfCode(code);
    return kind == 0 ? QString() : QString::fromUtf8(kKinds[kind - 1].name);
}

int kindOfCode(const QString &code)
{
    for (int i = 0; i < 3; ++i) {
        if (code == QLatin1String(kKinds[i].code))
            return i + 1;
    }
    return 0;
}

} // namespace entrykinds
