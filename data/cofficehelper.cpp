/*
 * Builds the addresses of the web office pages and opens them in the system's browser. Editing and
 * plain reading first go through recordOpen, which remembers the document and asks the service to
 * check it; onResponseCheckOffice matches the reply to that document, and handleCheckResult opens
 * the stored address or shows a tip. The other open functions go straight to the browser. The
 * helper holds one pending document at a time, so a later recordOpen takes the place of an earlier
 * one. The dialogs are reached only through the functions given to setUiFunctions.
 */
#include <data/cofficehelper.h>

#include <core/cconfigmanager.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cusermanager.h>
#include <data/datahooks.h>

#include <QDebug>
#include <QDesktopServices>
#include <QUrlQuery>

namespace {

QString token()
{
    return CUserManager::instance()->currentUserInfo().proxyUserToken;
}

QUrl page(const QString &path, const QList<QPair<QString, QString>> &items)
{
    QUrl url(g_webUrl + path, QUrl::TolerantMode);
    QUrlQuery query;
    // Names and values are encoded before they are added, because QUrlQuery leaves a bare plus
    // sign as it is and many servers read that as a space: "a+b" goes out as "a%2Bb".
    for (const auto &item : items)
        query.addQueryItem(
            QString(QUrl::toPercentEncoding(item.first)), QString(QUrl::toPercentEncoding(item.second)));
    url.setQuery(query);
    return url;
}

QString num(qint64 value)
{
    return QString::number(value);
}

// A function-local static, so the set exists from its first use, and setUiFunctions may run before
// or after the helper is made.
COfficeHelper::UiFunctions &uiFunctions()
{
    static COfficeHelper::UiFunctions functions;
    return functions;
}

const QString kOpenPath = QStringLiteral("/tc_web/tc/office/open");

} // namespace

namespace office {

QUrl officeEditUrl(qint64 arcId)
{
    return page(kOpenPath, {{"m", "edit"}, {"proxyUserToken", token()}, {"arcId", num(arcId)}});
}

QUrl officeReadUrl(qint64 arcId)
{
    return page(kOpenPath, {{"m", "readOnly"}, {"proxyUserToken", token()}, {"arcId", num(arcId)}});
}

QUrl officeReadByArcUrl(qint64 arcId)
{
    // Carries the same items as officeReadUrl, only in another order.
    return page(kOpenPath, {{"m", "readOnly"}, {"arcId", num(arcId)}, {"proxyUserToken", token()}});
}

QUrl officeEditByFileIdUrl(qint64 fileId)
{
    return page(kOpenPath, {{"m", "edit"}, {"proxyUserToken", token()}, {"fileId", num(fileId)}});
}

QUrl officeCompareUrl(qint64 fileId1, qint64 fileId2)
{
    return page(QStringLiteral("/tc_web/tc/office/compare"),
        {{"fileId1", num(fileId1)}, {"fileId2", num(fileId2)}, {"proxyUserToken", token()}});
}

QUrl officeMergeUrl(const QList<QPair<QString, QString>> &query)
{
    // The token comes first and the caller's items follow in their own order; a name given twice
    // is sent twice.
    QList<QPair<QString, QString>> items {{"proxyUserToken", token()}};
    items.append(query);
    return page(QStringLiteral("/tc_web/tc/office/merge"), items);
}

QUrl pdfPreviewUrl(qint64 arcId)
{
    return page(
        QStringLiteral("/tc_web/tc/knowledge/previewPdf/"), {{"arcId", num(arcId)}, {"title", QString()}});
}

} // namespace office

void openWebUrl(const QString &address)
{
    // The warning leaves the address out, since it can carry the user's token.
    if (!QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode)))
        qWarning() << "could not open a web page in the browser";
}

namespace {

void openUrl(const QUrl &url)
{
    // Fully encoded, so that the escapes made in page() survive when openWebUrl parses the text
    // again.
    openWebUrl(url.toString(QUrl::FullyEncoded));
}

} // namespace

void openOfficeEdit(qint64 arcId)
{
    // The address, with the token of this moment, is built now and opened only once the check
    // allows it.
    COfficeHelper::instance()->recordOpen(1, arcId, office::officeEditUrl(arcId));
}

void openOfficeRead(qint64 arcId)
{
    COfficeHelper::instance()->recordOpen(0, arcId, office::officeReadUrl(arcId));
}

void openOfficeReadOnly(qint64 arcId)
{
    // No check is made on this path, so neither the loading display nor the tip appears.
    openUrl(office::officeReadUrl(arcId));
}

void openOfficeReadOnlyByArc(qint64 arcId)
{
    openUrl(office::officeReadByArcUrl(arcId));
}

void openOfficeEditByFileId(qint64 fileId)
{
    openUrl(office::officeEditByFileIdUrl(fileId));
}

void openOfficeCompare(qint64 fileId1, qint64 fileId2)
{
    openUrl(office::officeCompareUrl(fileId1, fileId2));
}

void openOfficeMerge(const QList<QPair<QString, QString>> &query)
{
    openUrl(office::officeMergeUrl(query));
}

void openPdfPreview(qint64 arcId)
{
    openUrl(office::pdfPreviewUrl(arcId));
}

void COfficeHelper::setUiFunctions(const UiFunctions &functions)
{
    // Replaces the whole set. A function left empty is skipped, as each one is tested before it is
    // called.
    uiFunctions() = functions;
}

COfficeHelper *COfficeHelper::instance()
{
    static COfficeHelper *helper = new COfficeHelper;
    return helper;
}

COfficeHelper::COfficeHelper()
{
    connect(CWebService::instance(), &CWebService::signal_response_checkoffice, this,
        &COfficeHelper::onResponseCheckOffice);
}

void COfficeHelper::recordOpen(int openType, qint64 arcId, const QUrl &address)
{
    if (uiFunctions().showLoading)
        uiFunctions().showLoading();
    // These three must be set before the request goes out, because the reply handler compares with
    // m_arcId and then uses the other two.
    m_openType = openType;
    m_arcId = arcId;
    m_address = address;
    QVariantMap headers;
    headers.insert(QStringLiteral("proxyUserToken"), token());
    headers.insert(QStringLiteral("arcId"), num(arcId));
    headers.insert(QStringLiteral("openType"), openType != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    // The tag names the document only; the token stays in the headers.
    QVariantMap tag;
    tag.insert(QStringLiteral("arcId"), num(arcId));
    tag.insert(QStringLiteral("openType"), headers.value(QStringLiteral("openType")));
    QVariantMap params;
    params.insert(QStringLiteral("type"), int(MethodType_CheckOffice));
    params.insert(QStringLiteral("tag"), tag);
    CWebService::instance()->callService(params, g_url_officeOnline_officeCheck, headers);
}

void COfficeHelper::onResponseCheckOffice(const QVariant &tag, const QVariantMap &data)
{
    // Closed before the reply is looked at, so that each early return below also ends the loading
    // display.
    if (uiFunctions().closeLoading)
        uiFunctions().closeLoading();
    if (!IsResponseOk(data)) {
        datahooks::showTip(data.value(QStringLiteral("message")).toString());
        return;
    }
    if (tag.type() != QVariant::Map) {
        qDebug() << "office check: the reply carries no request";
        return;
    }
    const QVariantMap tagMap = tag.toMap();
    // Drops the answer for a document that is no longer the pending one: after opening 5 and then
    // 9, the reply for 5 meets m_arcId 9 and opens nothing. The test for the key matters because a
    // missing id would read as 0.
    if (!tagMap.contains(QStringLiteral("arcId"))
        || tagMap.value(QStringLiteral("arcId")).toLongLong() != m_arcId)
        return;
    const QVariantMap result = data.value(QStringLiteral("data")).toMap();
    if (result.isEmpty()) {
        datahooks::showTip(QStringLiteral("office文件校验返回错误！"));
        return;
    }
    OfficeCheckResult check;
    check.fromMap(result);
    handleCheckResult(check);
}

void COfficeHelper::handleCheckResult(const OfficeCheckResult &result)
{
    // The operation type counts only when editing was asked. With m_openType 0 this is false
    // whatever the service answered, and only the size can hold the document back.
    const bool notEditable = m_openType != 0 && result.operationType != QLatin1String("edit");
    const bool tooLarge = result.outOfBounds;
    if (!notEditable && !tooLarge) {
        openUrl(m_address);
        return;
    }
    // Both reasons can be true at once, so the dialog gets each of them along with the address.
    if (uiFunctions().showOfficeTip)
        uiFunctions().showOfficeTip(notEditable, tooLarge, m_address);
    else
        qDebug() << "office check: no tip dialog installed";
}
