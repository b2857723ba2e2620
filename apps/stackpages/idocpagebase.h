// IDocPageBase: the interface of the pages that show a tree of documents
// below a root folder (the drive page, the templates page). A host reaches
// such a page through it (found by a dynamic cast): it activates the page
// when showing it and hands it a document to locate when a navigation names
// one. The defaults do nothing. GUI thread only.
#pragma once

#include <QtGlobal>

class IDocPageBase
{
public:
    virtual ~IDocPageBase() = default;

    // Makes the folder the current one and lists it (-1: the root).
    virtual void setMode(qint64 folderId) { Q_UNUSED(folderId) }
    // The host shows the page.
    virtual void activate(int argument) { Q_UNUSED(argument) }
    // Locates a document named by a navigation.
    virtual void loadDocuments(qint64 documentId) { Q_UNUSED(documentId) }

protected:
    qint64 m_rootFolderId = 0;
    qint64 m_currentFolderId = 0;
};
