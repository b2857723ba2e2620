/*
 * Builds the addresses of the online office pages from configured patterns and opens them in the
 * browser, either at once or after asking the service. The checked path runs from openOfficeEdit
 * or openOfficeRead through recordOpen, which stores the open type, id and address and sends the
 * request, to onResponseCheckOffice and handleCheckResult, which open the stored address or hand
 * it to the tip dialog. One request is remembered at a time, so the reply's tag is compared with
 * the stored arcId before the page may open. Dialogs and page opener come from one shared
 * UiFunctions value, and each function is tested before it is called.
 */
#include <core/processobjects.h>
#include <data/documents/cofficehelper.h>

#include <core/cconfigmanager.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/datahooks.h>
#include <data/logcategories.h>
#include <data/organisation/cusermanager.h>

#include <QDebug>
#include <QDesktopServices>
#include <QUrlQuery>

namespace {

QString token()
{
    return CUserManager::instance()->currentUserInfo().proxyUserToken;
}

// Fills a configured page address (g_office...Url) with its values, each
// percent-encoded so that no value can add parameters of its own.
// One pass over the pattern, so that a filled value is never read as a marker.
QUrl fillPage(const QString &pattern, const QStringList &values)
{
    QString address;
    for (int i = 0; i < pattern.size(); ++i) {
        // A marker is a percent sign and one digit; digitValue gives -1 for anything else, so
        // other text is copied. With "a=%1&b=%2" and the values "x&y" and "7" the result is
        // "a=x%26y&b=7".
        const int n = i + 1 < pattern.size() && pattern.at(i) == QLatin1Char('%')
            ? pattern.at(i + 1).digitValue()
            : -1;
        // Markers count from 1 and the list from 0. A marker past the end of the list, such as %3
        // with two values, is copied unchanged.
        if (n >= 1 && n <= values.size()) {
            address += QString::fromLatin1(QUrl::toPercentEncoding(values.at(n - 1)));
            // Steps onto the digit, which the loop's own increment then passes.
            ++i;
        } else {
            address += pattern.at(i);
        }
    }
    return QUrl(address, QUrl::TolerantMode);
}

QString num(qint64 value)
{
    return QString::number(value);
}

COfficeHelper::UiFunctions &uiFunctions()
{
    static COfficeHelper::UiFunctions functions;
    return functions;
}

} // namespace

namespace office {

QUrl officeEditUrl(qint64 arcId)
{
    return fillPage(g_officeEditUrl, {token(), num(arcId)});
}

QUrl officeReadUrl(qint64 arcId)
{
    return fillPage(g_officeReadUrl, {token(), num(arcId)});
}

QUrl officeReadByArcUrl(qint64 arcId)
{
    // The id fills %1 and the token %2 here, the reverse of officeReadUrl; the order must match
    // the configured pattern.
    return fillPage(g_officeReadByArcUrl, {num(arcId), token()});
}

QUrl officeEditByFileIdUrl(qint64 fileId)
{
    return fillPage(g_officeEditByFileIdUrl, {token(), num(fileId)});
}

QUrl officeCompareUrl(qint64 fileId1, qint64 fileId2)
{
    return fillPage(g_officeCompareUrl, {num(fileId1), num(fileId2), token()});
}

QUrl officeMergeUrl(const QList<QPair<QString, QString>> &query)
{
    QUrl url = fillPage(g_officeMergeUrl, {token()});
    // Starts from the query already in the address, because setQuery below replaces the whole
    // query and would otherwise drop the parameters of the pattern, the token among them.
    QUrlQuery items(url);
    // addQueryItem reads its arguments as percent-encoded text, so each name and value is encoded
    // first. Without that, a typed "%26" would reach the page as "&"; encoded it travels as
    // "%2526" and is read back as typed.
    for (const auto &item : query)
        items.addQueryItem(
            QString(QUrl::toPercentEncoding(item.first)), QString(QUrl::toPercentEncoding(item.second)));
    url.setQuery(items);
    return url;
}

QUrl pdfPreviewUrl(qint64 arcId)
{
    return fillPage(g_pdfPreviewUrl, {num(arcId)});
}

} // namespace office

void openWebUrl(const QString &address)
{
    const QUrl page(address, QUrl::TolerantMode);
    // An installed opener takes over completely; QDesktopServices is used only when there is none.
    if (uiFunctions().openPage) {
        uiFunctions().openPage(page);
        return;
    }
    // The warning leaves the address out, since it may carry the user's token.
    if (!QDesktopServices::openUrl(page))
        qCWarning(lcDataTransfers) << "could not open a web page in the browser";
}

namespace {

void openUrl(const QUrl &url)
{
    // The fully encoded form keeps the escapes of the filled values while the address passes
    // through text and is parsed again.
    openWebUrl(url.toString(QUrl::FullyEncoded));
}

} // namespace

void openOfficeEdit(qint64 arcId)
{
    // Type 1 asks for editing, so the reply must allow it before the page opens.
    COfficeHelper::instance()->recordOpen(1, arcId, office::officeEditUrl(arcId));
}

void openOfficeRead(qint64 arcId)
{
    // Type 0 asks for reading; handleCheckResult then looks only at the size limit.
    COfficeHelper::instance()->recordOpen(0, arcId, office::officeReadUrl(arcId));
}

void openOfficeReadOnly(qint64 arcId)
{
    // Goes straight to the browser: no check, no loading dialog, and the remembered request stays
    // as it is.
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
    // Replaces the whole set, so a function left empty in the new value is switched off.
    uiFunctions() = functions;
}

COfficeHelper *COfficeHelper::instance()
{
    static processobjects::Owned<COfficeHelper> helper("COfficeHelper", [] { return new COfficeHelper; });
    return helper.get();
}

COfficeHelper::COfficeHelper()
{
    connect(CWebService::instance(), &CWebService::signal_response_checkoffice, this,
        &COfficeHelper::onResponseCheckOffice);
    // A check that got no answer (network, time-out) ends the wait too.
    connect(CWebService::instance(), &CWebService::signal_request_failed, this,
        [this](int type, const QVariant &tag, int) {
            // The signal reports failed requests of other types too; those must not close this
            // dialog.
            if (type != MethodType_CheckOffice)
                return;
            if (uiFunctions().closeLoading)
                uiFunctions().closeLoading();
            // The tip appears only when the failed check belongs to the document asked for last.
            if (tag.toMap().value(QStringLiteral("arcId")).toLongLong() == m_arcId)
                datahooks::showTip(QStringLiteral("网络异常，请稍后重试"));
        });
}

void COfficeHelper::recordOpen(int openType, qint64 arcId, const QUrl &address)
{
    // Shown before the request leaves, so that whatever ends the check finds the dialog already
    // open.
    if (uiFunctions().showLoading)
        uiFunctions().showLoading();
    // Overwrites the earlier request. After opening document 7 and then 9, m_arcId is 9, and a
    // successful reply tagged 7 is dropped in onResponseCheckOffice.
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
    // Closed before any test, so that none of the early returns below can leave the dialog
    // standing.
    if (uiFunctions().closeLoading)
        uiFunctions().closeLoading();
    if (!IsResponseOk(data)) {
        datahooks::showTip(ResponseMessage(data, QStringLiteral("office文件校验失败！")));
        return;
    }
    if (tag.type() != QVariant::Map) {
        qCDebug(lcDataTransfers) << "office check: the reply carries no request";
        return;
    }
    const QVariantMap tagMap = tag.toMap();
    // Drops a late reply to an earlier request. The contains test matters because a missing id
    // would read as 0, which is also the value of m_arcId before the first request.
    if (!tagMap.contains(QStringLiteral("arcId"))
        || tagMap.value(QStringLiteral("arcId")).toLongLong() != m_arcId)
        return;
    const QVariantMap result = data.value(QStringLiteral("data")).toMap();
    // A reply can be accepted and still hold no result; without this test a default
    // OfficeCheckResult would decide whether the page opens.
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
    // The operation type counts only when editing was asked for: with any value other than "edit",
    // type 1 gives true and type 0 gives false. The size flag below holds for both types.
    const bool notEditable = m_openType != 0 && result.operationType != QLatin1String("edit");
    const bool tooLarge = result.outOfBounds;
    if (!notEditable && !tooLarge) {
        openUrl(m_address);
        return;
    }
    // The page is not opened here; the dialog receives the address along with both reasons.
    if (uiFunctions().showOfficeTip)
        uiFunctions().showOfficeTip(notEditable, tooLarge, m_address);
    else
        qCDebug(lcDataTransfers) << "office check: no tip dialog installed";
}
