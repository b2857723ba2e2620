/*
 * Ties the share-link list to the share centre: signals of the list become requests, and answers
 * become calls on the list. reload asks for the first page, and the answer marks the list for a
 * rebuild from the share centre's cache, so no link data passes through here. setListWidget makes
 * the connections and must run before list events or answers can have an effect. The list is held
 * by a QPointer, which turns null when the widget is destroyed, hence the tests of m_list.
 */
#include "csharelinkassistant.h"

#include "csharelinkexplorerwidget.h"

#include <core/cconfigmanager.h>
#include <core/methodtype.h>
#include <data/documents/cdownloader.h>
#include <data/documents/cofficehelper.h>
#include <data/documents/csharecenter.h>
#include <data/documents/documenthelpers.h>
#include <data/requestended.h>
#include <widgets/ctools.h>

#include <QDebug>
#include <QUrl>

CShareLinkAssistant::CShareLinkAssistant(QObject *parent)
    : CAssistantBase(parent)
{
}

// Call it once for a list. A second call would connect the signals of the share centre again, and
// one answer would then run its slot twice.
void CShareLinkAssistant::setListWidget(CShareLinkExplorerWidget *list, QObject *unused)
{
    Q_UNUSED(unused)
    m_list = list;
    if (!list)
        return;
    list->setRollLoadEnabled(true);
    connect(
        list, &CShareLinkExplorerWidget::signal_reachedbottom, this, &CShareLinkAssistant::onReachedBottom);
    connect(list, &CShareLinkExplorerWidget::signal_clicked, this, &CShareLinkAssistant::onBtnClicked);
    connect(
        list, &CShareLinkExplorerWidget::signal_clickfilename, this, &CShareLinkAssistant::onFilenameClicked);
    connect(list, &CShareLinkExplorerWidget::signal_dbclickfilename, this,
        &CShareLinkAssistant::onFilenameDbClicked);
    CShareCenter *centre = CShareCenter::instance();
    connect(centre, &CShareCenter::signal_response_getsharelinklist, this,
        &CShareLinkAssistant::onResponseGetShareLinkList);
    connect(centre, &CShareCenter::signal_response_getsharedoc, this,
        &CShareLinkAssistant::onResponseGetShareDoc);
    connect(centre, &CShareCenter::signal_response_updatesharelink, this,
        &CShareLinkAssistant::onResponseUpdateShareLink);
    connect(centre, &CShareCenter::signal_response_updatesharelinkRefused, this,
        &CShareLinkAssistant::onResponseUpdateShareLinkRefused);
    // A page of links that did not come ends the loading row; "重试" asks again.
    datarequest::onRequestEnded(centre, this, [this](int type, const QVariant &, const QString &message) {
        // Other requests of the share centre end here too, so the type is checked first. An empty
        // message is replaced by a general text.
        if (type == MethodType_GetShareLinkList && m_shareId == 0 && m_list)
            m_list->showRollFailure(
                message.isEmpty() ? QStringLiteral("分享链接加载失败，请检查网络") : message);
    });
    connect(list, &CShareLinkExplorerWidget::signal_retry, this, [] {
        CShareCenter *centre = CShareCenter::instance();
        // An empty cache means that the first page is still to come; otherwise the page after the
        // cached ones is asked for.
        if (centre->shareLinks().isEmpty())
            centre->getShareLinkList();
        else
            centre->loadMoreShareLinks();
    });
}

void CShareLinkAssistant::reload(int category)
{
    Q_UNUSED(category)
    m_shareId = 0;
    // Already cached links show at the next paint, without waiting for the answer, which then
    // marks the list for another rebuild.
    if (m_list)
        m_list->setShareId(0);
    CShareCenter::instance()->getShareLinkList();
}

void CShareLinkAssistant::onReachedBottom()
{
    CShareCenter *centre = CShareCenter::instance();
    // With no page left no answer will come to end the loading row, so it is removed here.
    if (centre->hasMoreShareLinks())
        centre->loadMoreShareLinks();
    else if (m_list)
        m_list->hideRollLoading();
}

void CShareLinkAssistant::onResponseGetShareLinkList()
{
    if (m_shareId != 0 || !m_list)
        return;
    m_list->hideRollLoading();
    // This only marks the list. Several answers before one paint cost a single rebuild.
    m_list->setShareId(0);
}

void CShareLinkAssistant::onResponseGetShareDoc(qint64 id)
{
    Q_UNUSED(id)
}

void CShareLinkAssistant::onResponseUpdateShareLink(qint64 id)
{
    if (m_shareId == 0 && id > 0 && m_list)
        m_list->refreshLockState(id);
}

void CShareLinkAssistant::onResponseUpdateShareLinkRefused(qint64 id)
{
    // The switch goes back to the state the link still has.
    if (m_shareId == 0 && id > 0 && m_list)
        m_list->refreshLockState(id, true);
}

void CShareLinkAssistant::onBtnClicked(int operation)
{
    if (!m_list)
        return;
    // The number comes from constants of the list's own source file, which must keep the same
    // values as the two in this class.
    if (operation == kCancelOperation)
        m_list->cancelSelected();
    else if (operation == kDownloadOperation)
        downloadSelected();
}

// Gathers the documents of the selected links into one request. Links sharing "12,15" and "20"
// give the ids 12, 15 and 20, the sum of both sizes, the name "打包下载.zip" and file type 11.
void CShareLinkAssistant::downloadSelected()
{
    const QList<qint64> selected = m_list->selectedIds();
    if (selected.isEmpty())
        return;
    QList<qint64> ids;
    int type = 0;
    qint64 size = 0;
    QString name;
    bool allFolders = true;
    for (qint64 id : selected) {
        ShareLinkNode link;
        // A link that has left the cache since it was selected is passed over; the others still
        // download.
        if (!CShareCenter::instance()->findShareLink(id, link))
            continue;
        for (const QString &part : link.record.arcId.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 documentId = part.trimmed().toLongLong(&ok);
            // Parts that are not numbers are dropped, so they cannot become document 0.
            if (ok)
                ids << documentId;
        }
        // Type and title keep the values of the last link found. They count only when a single
        // document is downloaded; the size is summed.
        type = link.record.atype;
        size += link.record.size;
        name = link.record.title;
        if (link.record.atype != 0)
            allFolders = false;
    }
    // A link's id is no document id: links that share no document give
    // nothing to download.
    if (ids.isEmpty()) {
        CTools::showTip(QStringLiteral("所选链接没有可下载的文件"));
        return;
    }
    QString defaultName = name;
    if (ids.size() > 1)
        defaultName = QStringLiteral("打包下载.zip");
    else if (allFolders)
        defaultName = QStringLiteral("%1.zip").arg(name);
    const QString path = chooseSaveFilePath(safeFileName(defaultName));
    // No path chosen means no download.
    if (path.isEmpty())
        return;
    FileDownload request;
    request.arcIds = ids;
    request.path = path;
    request.fileType = ids.size() > 1 ? 11 : type;
    request.fileSize = size;
    CDownLoader::instance()->downloadFile(request);
}

QString CShareLinkAssistant::linkPageAddress(const QString &url)
{
    const QUrl base(g_webUrl);
    // The path is normalized before it is compared. With a base path of "/app", the url "../x"
    // becomes "/app/x", which does not start with "/app/tc_web/" and gives an empty result.
    const QUrl page
        = QUrl(QStringLiteral("%1/tc_web/%2").arg(g_webUrl, url)).adjusted(QUrl::NormalizePathSegments);
    const bool web = page.scheme() == QLatin1String("http") || page.scheme() == QLatin1String("https");
    QString prefix = base.path();
    // The slash is added only where it is absent: an empty base path gives "/tc_web/", and "/app"
    // gives "/app/tc_web/".
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    prefix += QStringLiteral("tc_web/");
    if (!page.isValid() || !web || page.scheme() != base.scheme() || page.host() != base.host()
        || page.port() != base.port() || !page.userInfo().isEmpty() || !page.path().startsWith(prefix))
        return QString();
    return page.toString();
}

void CShareLinkAssistant::onFilenameClicked(qint64 id)
{
    ShareLinkNode link;
    if (!CShareCenter::instance()->findShareLink(id, link))
        return;
    const ShareLinkRecord &record = link.record;
    // Links with a file type other than 0 open as a web page; the rest go to the document preview.
    if (record.fileType != 0) {
        const QString address = linkPageAddress(record.url);
        if (address.isEmpty()) {
            qWarning() << "share link page outside the web address not opened, link" << id;
            return;
        }
        openWebUrl(address);
        return;
    }
    // For type 7 the ids are in resource, for other types in arcId.
    const QString ids = record.atype == 7 ? record.resource : record.arcId;
    const QStringList parts = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    // Only the first document is previewed: "12,15" opens 12.
    openDocumentPreview(parts.first().trimmed().toLongLong(), record.atype, record.title);
}

// Does nothing, because the first press of a double click has already opened the link through
// onFilenameClicked.
void CShareLinkAssistant::onFilenameDbClicked(qint64 id)
{
    Q_UNUSED(id)
}
