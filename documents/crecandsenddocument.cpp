/*
 * Turns a map of document ids and a target folder into one POST request, with the ids sent as
 * decimal texts.
 */
#include "crecandsenddocument.h"

#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/datarequest.h>

CRecAndSendDocument *CRecAndSendDocument::instance()
{
    static CRecAndSendDocument model;
    return &model;
}

void CRecAndSendDocument::saveToMyDocument(const QVariant &params)
{
    const QVariantMap map = params.toMap();
    QVariantList ids;
    // A value that is not a number becomes "0" rather than being dropped.
    for (const QVariant &id : map.value(QStringLiteral("ids")).toList())
        ids.append(QString::number(id.toLongLong()));
    QVariantMap body;
    body.insert(QStringLiteral("ids"), ids);
    body.insert(
        QStringLiteral("parentId"), QString::number(map.value(QStringLiteral("parentId")).toLongLong()));
    // The request's tag is parentId as the caller gave it, not the text form in the body.
    datarequest::post(MethodType_SaveToMyDocment, map.value(QStringLiteral("parentId")),
        g_url_sendReceiveService_saveArc, datarequest::tokenHeaders(), body);
}
