// /tc/SystemService: the dictionaries (currencies, listing types,
// industries), the countries and the provinces with their cities.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlertable.h>

namespace handlers {

namespace {

    // All countries in the order the store returns them, without filter or paging.
    DevReply getCountriesList(HandlerContext &context)
    {
        return DevReply::ok(DevStore::wireList(context.store().rows(QStringLiteral("country"))));
    }

    DevReply findDictionaryListByType(HandlerContext &context)
    {
        // Outer blanks are dropped before the test, so a parameter of spaces alone is refused like
        // a missing one.
        const QString type = context.param(QStringLiteral("typeStr")).trimmed();
        if (type.isEmpty())
            return badRequest(QStringLiteral("typeStr"));
        // The type must match exactly, including case. An unknown type gives an empty list, not an
        // error.
        QList<QVariantMap> entries = context.store().rowsWhere(QStringLiteral("dictionary"),
            [&type](const QVariantMap &row) { return row.value(QStringLiteral("type")).toString() == type; });
        // The sort is stable, so entries with equal "sort" keep the store's order; an entry
        // without the value counts as 0.
        std::stable_sort(entries.begin(), entries.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("sort")).toInt() < b.value(QStringLiteral("sort")).toInt();
        });
        return DevReply::ok(DevStore::wireList(entries));
    }

    // [{"province": {...}, "citys": [...]}], in code order.
    DevReply getAllCitys(HandlerContext &context)
    {
        // Provinces and cities share one table, read once and scanned again for each province. A
        // row without a parent code is a province, and a row whose parent code equals the
        // province's code is one of its cities. Nothing is sorted here, so the order of the reply
        // is that of the rows.
        const QList<QVariantMap> regions = context.store().rows(QStringLiteral("region"));
        QVariantList out;
        for (const QVariantMap &province : regions) {
            if (!province.value(QStringLiteral("parentCode")).toString().isEmpty())
                continue;
            const QString code = province.value(QStringLiteral("code")).toString();
            QVariantList cities;
            for (const QVariantMap &city : regions) {
                if (city.value(QStringLiteral("parentCode")).toString() == code)
                    cities.append(DevStore::wire(city));
            }
            // The client knows a province by its parent code "0".
            QVariantMap provinceWire = DevStore::wire(province);
            // Changes just the copy sent out. The stored parent code must stay empty, since the
            // test above recognises provinces by it.
            provinceWire.insert(QStringLiteral("parentCode"), QStringLiteral("0"));
            out.append(
                QVariantMap {{QStringLiteral("province"), provinceWire}, {QStringLiteral("citys"), cities}});
        }
        return DevReply::ok(out);
    }

} // namespace

void addSystemService(HandlerTable &table)
{
    table.add(clientpath::g_url_SystemService_getCountriesList, getCountriesList);
    table.add(clientpath::g_url_SystemService_findDictionaryListByType, findDictionaryListByType);
    table.add(clientpath::g_url_SystemService_getAllCitys, getAllCitys);
}

ORV_HANDLER_GROUP(180, addSystemService);

} // namespace handlers
