/*
 * Maps a library and entry name to an address, loading the library when it is first needed.
 * Resolve checks the address cache, then the QLibrary for that library, and caches successful
 * lookups only. All methods but FileName share one state object behind its mutex.
 */
#include <platform/sdk/wrapper/dvzloader.h>

#include <platform/kitbase/fileutil.h>
#include <platform/kitbase/logger.h>

#include <QLibrary>
#include <QLoggingCategory>

#include <map>
#include <memory>
#include <mutex>
#include <set>

Q_LOGGING_CATEGORY(lcDvzSdk, "orv.platform.sdk")

namespace dvz {

namespace {
    struct Libraries
    {
        std::mutex mutex;
        QString folder;
        std::map<Library, std::unique_ptr<QLibrary>> loaded;
        std::map<std::pair<Library, std::string>, void *> entries;
        std::set<std::string> reported;
    };

    Libraries &Libs()
    {
        // Allocated and never deleted, so no static destructor can remove it while late callers
        // still use it.
        static Libraries *libs = new Libraries; // used until the very end of the process
        return *libs;
    }
} // namespace

QString Loader::FileName(Library library)
{
    switch (library) {
    case Library::Dvz:
        return QStringLiteral("libdvz.so");
    case Library::Audio:
        return QStringLiteral("libdvz_audio.so");
    case Library::Http:
        return QStringLiteral("libdvz_tools_http.so");
    }
    return QString();
}

// Both caches are dropped so that the next lookup builds its paths from the new folder. Names
// already reported stay reported. An empty folder restores the default search.
void Loader::SetLibraryFolder(const QString &folder)
{
    std::lock_guard<std::mutex> lock(Libs().mutex);
    Libs().folder = folder;
    Libs().loaded.clear();
    Libs().entries.clear();
}

QString Loader::LibraryFolder()
{
    std::lock_guard<std::mutex> lock(Libs().mutex);
    if (!Libs().folder.isEmpty())
        return Libs().folder;
    // A program copied away from its build folder finds the libraries through DVZ_SDK_DIR.
    const QString fromEnvironment = qEnvironmentVariable("DVZ_SDK_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QString::fromStdString(kitbase::GetProgramFolder());
}

void *Loader::Resolve(Library library, const char *name)
{
    // Must come before the lock: LibraryFolder takes the same non-recursive mutex and would
    // deadlock below it.
    const QString folder = LibraryFolder();
    Libraries &libs = Libs();
    std::lock_guard<std::mutex> lock(libs.mutex);
    const auto key = std::make_pair(library, std::string(name));
    auto found = libs.entries.find(key);
    if (found != libs.entries.end())
        return found->second;
    auto &lib = libs.loaded[library];
    if (!lib) {
        QString path = folder;
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        lib = std::make_unique<QLibrary>(path + FileName(library));
        lib->setLoadHints(QLibrary::PreventUnloadHint);
    }
    void *address = nullptr;
    // A failed load is tried again on the next lookup, as failures are not cached.
    if (lib->isLoaded() || lib->load())
        address = reinterpret_cast<void *>(lib->resolve(name));
    if (address) {
        libs.entries.emplace(key, address);
        return address;
    }
    // insert tells whether the name is new, so repeated failures log one line. The key is the name
    // alone, whichever library was asked.
    if (libs.reported.insert(name).second) {
        const QString line = QString::asprintf("function [ %s ] not found \n", name);
        qCWarning(lcDvzSdk).noquote() << line;
        KITLOG_ERR(line);
    }
    return nullptr;
}

// Keeps the QLibrary objects, so a later Resolve asks the loaded library again without loading it
// anew.
void Loader::Release()
{
    std::lock_guard<std::mutex> lock(Libs().mutex);
    Libs().entries.clear();
}

} // namespace dvz
