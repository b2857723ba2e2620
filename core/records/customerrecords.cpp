/*
 * Fills customer profiles, industries, places and countries from decoded JSON objects and offers a
 * search over a profile's contact names. A profile reads its contacts and shareholders through the
 * shared party reader, and a province reads its cities through its own reader, one level down.
 * Lists are appended to, other fields overwritten.
 */
#include "customerrecords.h"

#include <core/records/readerutil.h>

using readerutil::MapReader;

bool CustomerPartyBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    // This id is kept as text, while the profile, industry, place and country ids are 64-bit
    // numbers.
    id = r.text("id");
    name = r.text("name");
    tex1 = r.text("tex1");
    return true;
}

// A map without "id" gives id 0, and since profiles are compared by id, two such profiles count as
// equal. The JSON texts and the two lists come from separate keys, and neither is derived from the
// other.
bool TaskCustomerBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    enterpriseName = r.text("enterpriseName");
    beListed = r.int32("beListed");
    jsonContacts = r.text("jsonContacts");
    memberId = r.int64("memberId");
    creatorId = r.int64("creatorId");
    legalPerson = r.text("legalPerson");
    socialCode = r.text("socialCode");
    capital = r.text("capital");
    countryId = r.text("countryId");
    asset = r.real("asset");
    currency = r.text("currency");
    jsonShareholder = r.text("jsonShareholder");
    registerPro = r.text("registerPro");
    workPro = r.text("workPro");
    workAddress = r.text("workAddress");
    companySeat = r.text("companySeat");
    parentCompany = r.text("parentCompany");
    companyLevel = r.text("companyLevel");
    dictionaryId = r.text("dictionaryId");
    stockCode = r.text("stockCode");
    businessScope = r.text("businessScope");
    createDate = r.dateTime("createDate");
    updateDate = r.dateTime("updateDate");
    taskId = r.int64("taskId");
    industryId = r.int64("industryId");
    industryName = r.text("industryName");
    pname = r.text("pname");
    userPhone = r.text("userPhone");
    departmentName = r.text("departmentName");
    r.appendRecords("contactsList", contactsList);
    r.appendRecords("shareholderList", shareholderList);
    return true;
}

// An empty text is contained in every name, so it matches as soon as there is one contact; without
// contacts the result is false. "Ann" matches "Joanna Annis", "ann" matches it too through
// "Joanna", but "ANN" does not.
bool TaskCustomerBean::contactNameContains(const QString &text) const
{
    for (const CustomerPartyBean &contact : contactsList) {
        if (contact.name.contains(text, Qt::CaseSensitive))
            return true;
    }
    return false;
}

bool TaskIndustryBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    resourceId = r.int64("resourceId");
    creatorId = r.int64("creatorId");
    customerNum = r.int32("customerNum");
    name = r.text("name");
    createDate = r.date("createDate");
    return true;
}

bool ProvinceCityBean::fromMap(const QVariantMap &map)
{
    const MapReader outer(map);
    const MapReader own(outer.has("province") ? outer.object("province") : map);
    // The cities lie beside "province", not inside it, so they are read from the outer object.
    // With {"province": {"id": 3}, "citys": [{"id": 31}]} this record gets id 3 and one city; that
    // city has no "province" key, so its id 31 comes from its own map.
    outer.appendRecords("citys", citys);
    id = own.int64("id");
    code = own.text("code");
    name = own.text("name");
    parentCode = own.text("parentCode");
    return true;
}

bool CountryBean::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    zhName = r.text("zhName");
    enName = r.text("enName");
    return true;
}
