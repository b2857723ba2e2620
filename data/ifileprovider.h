// The document look-up that other parts of the client use: the document hub
// (CDocumentCenter) answers it from its two caches of document nodes and
// registers itself with setCurrent() when it is made. Without a registered
// provider no document is found.
//
// GUI thread: the provider is registered and asked there; the provider
// guards its own caches.
#pragma once

#include <core/records/documentrecords.h>

#include <QtGlobal>

class IFileProvider
{
public:
    virtual ~IFileProvider();

    // Copies the cached node of the document into `out` and returns true;
    // `secondCache` selects the hub's second cache. False, and `out`
    // untouched, when the id is not cached.
    virtual bool findFile(qint64 documentId, DocumentNode &out, bool secondCache) = 0;

    // The registered provider, or null.
    static IFileProvider *current();
    // Registers the provider (null unregisters). The caller keeps ownership
    // and unregisters before destroying it.
    static void setCurrent(IFileProvider *provider);
};
