/*
 * Expands one list, serviceurls.def, several times under different macro definitions: into the
 * address variables, the type table and the table of named entries. Because they come from the
 * same list, a line added there reaches all its tables at once. build then walks both tables and
 * writes the addresses through the stored pointers and into g_typeUrls.
 */
#include "serviceurls.h"

#include <core/methodtype.h>

#include <QDir>

#define ORV_SERVICE_URL(name, path) QString name;
#define ORV_SERVICE_URL_ARGS(name, path, args) QString name;
#define ORV_TYPE_URL(type, path)
#include <core/serviceurls.def>
#undef ORV_SERVICE_URL
#undef ORV_SERVICE_URL_ARGS
#undef ORV_TYPE_URL

QMap<int, QString> g_typeUrls;
QString g_loadingGifPath;

namespace {

struct TypePath
{
    int type;
    const char *path;
};

const TypePath kTypePaths[] = {
#define ORV_SERVICE_URL(name, path)
#define ORV_SERVICE_URL_ARGS(name, path, args)
#define ORV_TYPE_URL(type, path) {type, path},
#include <core/serviceurls.def>
#undef ORV_SERVICE_URL
#undef ORV_SERVICE_URL_ARGS
#undef ORV_TYPE_URL
};

QString address(const char *path, const QString &servicesUrl)
{
    return QString::fromLatin1(path).arg(servicesUrl);
}

} // namespace

namespace ServiceUrls {

const std::vector<NamedEntry> &namedEntries()
{
    static const std::vector<NamedEntry> entries = {
#define ORV_SERVICE_URL(name, path) {#name, path, nullptr, &name},
#define ORV_SERVICE_URL_ARGS(name, path, args) {#name, path, args, &name},
#define ORV_TYPE_URL(type, path)
#include <core/serviceurls.def>
#undef ORV_SERVICE_URL
#undef ORV_SERVICE_URL_ARGS
#undef ORV_TYPE_URL
    };
    return entries;
}

QMap<int, QString> typePaths()
{
    QMap<int, QString> paths;
    for (const TypePath &entry : kTypePaths)
        paths.insert(entry.type, QString::fromLatin1(entry.path));
    return paths;
}

void build(const QString &servicesUrl)
{
    // Each value is assigned afresh before its arguments are appended, so a second call replaces
    // the addresses instead of lengthening them.
    for (const NamedEntry &entry : namedEntries()) {
        *entry.value = address(entry.path, servicesUrl);
        // Appended only after the base address is filled in; a %1 inside args would otherwise be
        // replaced by the base address as well.
        if (entry.args)
            entry.value->append(QLatin1String(entry.args));
    }
    for (const TypePath &entry : kTypePaths)
        g_typeUrls.insert(entry.type, address(entry.path, servicesUrl));
    g_loadingGifPath = QDir::currentPath() + QStringLiteral("/res/gif/load.gif");
}

} // namespace ServiceUrls
