/*
 * Reads two separate trees from decoded JSON objects: a category with its templates, and an opened
 * template with its groups and their tasks. Each parent passes its array to appendRecords, which
 * builds the children, so reading the top object fills all levels below it.
 */
#include "templaterecords.h"

#include <core/records/readerutil.h>

using readerutil::MapReader;

void TemplateInfo::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    imag = r.int64("imag");
    name = r.text("name");
}

void TemplateCategoryInfo::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    name = r.text("name");
    r.appendRecords("templateList", templateList);
}

void TemplateItem::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    name = r.text("name");
}

void TemplateGroup::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    name = r.text("name");
    r.appendRecords("itemList", itemList);
}

void TemplateDetail::fromMap(const QVariantMap &map)
{
    const MapReader r(map);
    id = r.int64("id");
    name = r.text("name");
    r.appendRecords("summaryList", summaryList);
}
