// IFileProvider: looks a cached document or folder up by id without knowing
// which manager keeps it. The document hub implements it over its caches; the
// permission rules use it to learn about the file an operation is asked for.
#pragma once

#include <core/records/documentrecords.h>

class IFileProvider
{
public:
    virtual ~IFileProvider() = default;

    // Copies the node with `id` into `out` and returns true when the provider
    // holds one; false otherwise. `fromMyFolders` asks the provider's
    // my-drive folder tree instead of its main cache, where it keeps one.
    virtual bool findFile(qint64 id, DocumentNode &out, bool fromMyFolders) = 0;
};
