// IFileProvider: how a document can be looked up by id without knowing which
// cache holds it. The document centre implements it over its own caches, and
// so do managers that hold documents of their own (the bookkeeping manager
// for the attachments of an entry); the download helpers take a provider to
// learn the type and size of the documents they fetch.
//
// Implementations are GUI-thread objects unless they say otherwise.
#pragma once

#include <core/records/documentrecords.h>

class IFileProvider
{
public:
    // True with `out` replaced by the node of document `id` when the provider
    // holds it; false otherwise. `fromMyFolders` restricts the document
    // centre's lookup to the user's own drive; other providers ignore it.
    virtual bool findFile(qint64 id, DocumentNode &out, bool fromMyFolders) = 0;

protected:
    // Providers are never deleted through this interface.
    ~IFileProvider() = default;
};
