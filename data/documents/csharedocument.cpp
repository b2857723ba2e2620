#include <data/documents/csharedocument.h>

#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

CShareDocument::CShareDocument()
{
    nKind = kKind;
    nRootId = kRootId;
}

// Always the first 20 entries of the side asked for.
void CShareDocument::requestShareFirstLevel(int which)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("start"), QStringLiteral("0"));
    headers.insert(QStringLiteral("range"), QStringLiteral("20"));
    if (which == 0)
        datarequest::post(
            MethodType_GetMineShareDocument, 0, g_url_knowledgeService_findShareSumOfMine, headers);
    else
        datarequest::post(
            MethodType_GetOtherShareDocument, 0, g_url_knowledgeService_findShareSumByPerson, headers);
}

void CShareDocument::shareDocuments(const QVariant &params)
{
    const QVariantMap map = params.toMap();
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("ids"), map.value(QStringLiteral("ids")));
    headers.insert(QStringLiteral("resStrings"), map.value(QStringLiteral("resStrings")));
    datarequest::post(MethodType_ShareDocument, 0, g_url_knowledgeService_shareArc, headers);
}

void CShareDocument::cancelShare(const QVariant &params)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("shareIds"), params.toMap().value(QStringLiteral("shareIds")));
    datarequest::post(MethodType_RemoveShareDocument, 0, g_url_knowledgeService_deleteShare, headers);
}
