/*
 * Builds the requests for shared documents as header maps on top of the user's token and posts
 * them with a tag of 0. Nothing is kept here, and each request has a method type of its own by
 * which its reply can be told apart.
 */
#include <data/documents/csharedocument.h>

#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

CShareDocument::CShareDocument()
{
    // Set in the body because both fields belong to the base class, and a constructor's
    // initialiser list can only name the class's own members.
    nKind = kKind;
    nRootId = kRootId;
}

// Always the first 20 entries of the side asked for.
void CShareDocument::requestShareFirstLevel(int which)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("start"), QStringLiteral("0"));
    headers.insert(QStringLiteral("range"), QStringLiteral("20"));
    // Both sides take the same paging headers and differ only in address and method type.
    if (which == 0)
        datarequest::post(
            MethodType_GetMineShareDocument, 0, g_url_knowledgeService_findShareSumOfMine, headers);
    else
        datarequest::post(
            MethodType_GetOtherShareDocument, 0, g_url_knowledgeService_findShareSumByPerson, headers);
}

// The ids and the people go as list headers.
void CShareDocument::shareDocuments(const SendDocumentsRequest &request)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("ids"), idTexts(request.arcIds));
    headers.insert(QStringLiteral("resStrings"), request.resources);
    datarequest::post(MethodType_ShareDocument, 0, g_url_knowledgeService_shareArc, headers);
}

void CShareDocument::cancelShare(const QList<qint64> &shareIds)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("shareIds"), idTexts(shareIds));
    datarequest::post(MethodType_RemoveShareDocument, 0, g_url_knowledgeService_deleteShare, headers);
}
