/*
 * Fills in or passes on configured service addresses, plus one local picture path.
 */
#include <data/documents/fileaddresses.h>

#include <core/serviceurls.h>

#include <QUrl>

namespace fileaddresses {

QString documentStream(const QString &token, qint64 documentId, const QString &fileName)
{
    if (g_url_spaceService_downloadLatestDoc.isEmpty())
        return QString();
    // One arg call fills all three places, so an encoded "%2F" in the token is not misread as the
    // marker %2.
    return g_url_spaceService_downloadLatestDoc.arg(
        QString::fromLatin1(QUrl::toPercentEncoding(token)), QString::number(documentId), fileName);
}

QString personIconBase()
{
    return g_url_spaceService_showPIcon + QLatin1Char('/');
}

QString batchDownload()
{
    return g_url_spaceService_downloadFileBatchUnlimitGet;
}

QString loadingPicture()
{
    return g_loadingGifPath;
}

} // namespace fileaddresses
