// dvz::Loader: finds the SDK's entry points by name at call time.
//
// The SDK libraries (libdvz.so, libdvz_audio.so, libdvz_tools_http.so) sit
// beside the program (or in the folder DVZ_SDK_DIR names) and are loaded on first use, never unloaded (their
// threads may still run at exit). An entry that cannot be found, or whose
// library is missing, is logged as "function [ <name> ] not found \n" (once
// per name) and the call that needed it fails.
//
// Threads: safe from any thread; one mutex guards the libraries and the
// resolved addresses.
#pragma once

#include <QString>

#include <string>

namespace dvz {

enum class Library { Dvz, Audio, Http };

class Loader
{
public:
    // The address of the entry, null (logged) when it cannot be found.
    static void *Resolve(Library library, const char *name);
    template <typename Fn>
    static Fn Get(Library library, const char *name)
    {
        return reinterpret_cast<Fn>(Resolve(library, name));
    }
    // Folder the libraries are loaded from; the program's folder by default.
    static void SetLibraryFolder(const QString &folder);
    static QString LibraryFolder();
    static QString FileName(Library library);
    // Forgets the resolved addresses (the libraries stay mapped).
    static void Release();
};

} // namespace dvz

// The typed address of an SDK entry, named as the SDK names it.
#define DVZ_ENTRY(name) ::dvz::Loader::Get<decltype(&::name)>(::dvz::Library::Dvz, #name)
#define DVZ_AUDIO_ENTRY(name) ::dvz::Loader::Get<decltype(&::name)>(::dvz::Library::Audio, #name)
#define DVZ_HTTP_ENTRY(name) ::dvz::Loader::Get<decltype(&::name)>(::dvz::Library::Http, #name)
