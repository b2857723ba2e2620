// The service URL table: one process-wide address per path of the service's
// JSON interface (g_url_<service>_<method>, listed in serviceurls.def), the
// addresses looked up by request type (g_typeUrls, read through
// CConfigManager::urlForType) and the loading-picture path.
//
// Every entry is empty until CConfigManager::loadConfig has run on the GUI
// thread before the first request; afterwards the entries are only read, from
// any thread, without a lock.
#pragma once

#include <QMap>
#include <QString>
#include <vector>

#define ORV_SERVICE_URL(name, path) extern QString name;
#define ORV_SERVICE_URL_ARGS(name, path, args) extern QString name;
#define ORV_TYPE_URL(type, path)
#include <core/serviceurls.def>
#undef ORV_SERVICE_URL
#undef ORV_SERVICE_URL_ARGS
#undef ORV_TYPE_URL

// Request type -> address, for the request kinds whose address is chosen by
// type. Read it through CConfigManager::urlForType.
extern QMap<int, QString> g_typeUrls;

// The working folder at loading time followed by "/res/gif/load.gif".
extern QString g_loadingGifPath;

namespace ServiceUrls {

// One named entry of the table, for code that walks the whole table.
struct NamedEntry
{
    const char *name;
    const char *path; // with the placeholder %1 for the base address
    const char *args; // placeholders appended for the caller, or nullptr
    QString *value;
};

const std::vector<NamedEntry> &namedEntries();

// Every type-keyed path, by request type.
QMap<int, QString> typePaths();

// Fills every entry from the base address: %1 of each path is replaced by
// servicesUrl as it stands (a trailing "/" gives "//"). Also sets
// g_loadingGifPath from the current working folder.
void build(const QString &servicesUrl);

} // namespace ServiceUrls
