#include <data/documents/ctemplatedocument.h>

#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

CTemplateDocument::CTemplateDocument()
{
    nKind = kKind;
    nRootId = kRootId;
}

void CTemplateDocument::openFolder(qint64)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("arcType"), QStringLiteral("3"));
    datarequest::post(MethodType_GetProjectTemplate, 0, g_url_knowledgeService_showArcTree, headers);
}

// Without the user's token, like the base page request: the service decides
// what it serves to such a request.
void CTemplateDocument::requestSortedFolderDocuments(
    int ownerType, qint64 ownerId, qint64 folderId, int start, int pageSize)
{
    QVariantMap headers;
    headers.insert(QStringLiteral("ownerType"), decimal(ownerType));
    headers.insert(QStringLiteral("ownerId"), decimal(ownerId));
    headers.insert(QStringLiteral("folderId"), decimal(folderId));
    headers.insert(QStringLiteral("start"), decimal(start));
    headers.insert(QStringLiteral("pageSize"), decimal(pageSize));
    headers.insert(QStringLiteral("sortFields"), QVariantList {QStringLiteral("createDate desc")});
    datarequest::post(
        MethodType_GetDocumentByRange, pageTag(headers), g_url_knowledgeService_findArcSummarys, headers);
}
