/*
 * Requests the template folder tree and pages of a template folder, overriding the base versions;
 * the tree request carries the user's token, the page request does not.
 */
#include <data/documents/ctemplatedocument.h>

#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

CTemplateDocument::CTemplateDocument()
{
    nKind = kKind;
    nRootId = kRootId;
}

// The id is unnamed because it is not used: the arcType header alone selects the tree.
void CTemplateDocument::openFolder(qint64)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("arcType"), QStringLiteral("3"));
    datarequest::post(MethodType_GetProjectTemplate, 0, g_url_knowledgeService_showArcTree, headers);
}

// Without the user's token and without a category: the templates are
// listed to anyone.
void CTemplateDocument::requestSortedFolderDocuments(
    int ownerType, qint64 ownerId, qint64 folderId, int start, int pageSize)
{
    // The same map serves as headers and as the source of the tag.
    const QVariantMap headers = folderPage(ownerType, ownerId, folderId, start, pageSize);
    datarequest::post(
        MethodType_GetDocumentByRange, pageTag(headers), g_url_knowledgeService_findArcSummarys, headers);
}
