// CTemplateDocument: the document kind of file templates (kind 3 of the
// document hub): the template folder tree (arc tree of type 3) and pages of a
// template folder.
//
// Stateless beyond the base; any thread (see CDocumentBase).
#pragma once

#include <data/documents/cdocumentbase.h>

class CTemplateDocument : public CDocumentBase
{
    Q_OBJECT
public:
    static constexpr int kKind = 3;
    static constexpr qint64 kRootId = -12;

    CTemplateDocument();

    // The whole template tree, whatever id is passed.
    void openFolder(qint64 id) override;
    // As the base page request, without the "category" header.
    void requestSortedFolderDocuments(
        int ownerType, qint64 ownerId, qint64 folderId, int start, int pageSize) override;
};
