// The service's online office pages (edit, read, compare, merge, PDF
// preview), opened in the system browser, and COfficeHelper, which asks the
// service whether a document suits online editing or reading before its page
// opens, and shows a tip first when it does not.
//
// The service's pages take the user's token in their query, so the page
// addresses carry it; they are never written to a log. Every address is
// built with QUrlQuery, so ids, tokens and the merge dialog's texts are
// encoded and cannot add parameters of their own.
//
// The loading dialog and the office tip dialog are widgets; the program
// installs them as UiFunctions at start-up (until then they only log). The
// loading dialog shows while the check travels and ends with every answer
// and every failure (refused, malformed, no answer); a failure says why.
//
// GUI thread only; the check reply arrives there queued. No lock.
#pragma once

#include <core/records/messagerecords.h>

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace office {

QUrl officeEditUrl(qint64 arcId);
QUrl officeReadUrl(qint64 arcId);
QUrl officeReadByArcUrl(qint64 arcId);
QUrl officeEditByFileIdUrl(qint64 fileId);
QUrl officeCompareUrl(qint64 fileId1, qint64 fileId2);
// The merge page; `query` holds the merge dialog's items in order
// ("taskId", "parentId", "arcName", "arcIds"), each value encoded.
QUrl officeMergeUrl(const QList<QPair<QString, QString>> &query);
QUrl pdfPreviewUrl(qint64 arcId);

} // namespace office

void openOfficeEdit(qint64 arcId);
void openOfficeRead(qint64 arcId);
void openOfficeReadOnly(qint64 arcId);
void openOfficeReadOnlyByArc(qint64 arcId);
void openOfficeEditByFileId(qint64 fileId);
void openOfficeCompare(qint64 fileId1, qint64 fileId2);
void openOfficeMerge(const QList<QPair<QString, QString>> &query);
void openPdfPreview(qint64 arcId);
// Opens the address in the system browser: through the program's opener
// (UiFunctions::openPage, which says so where the desktop has no browser),
// else QDesktopServices.
void openWebUrl(const QString &address);

class COfficeHelper : public QObject
{
    Q_OBJECT
public:
    struct UiFunctions
    {
        std::function<void()> showLoading;
        std::function<void()> closeLoading;
        // COfficeTipWidget with its two flags and the page address.
        std::function<void(bool notEditable, bool tooLarge, const QUrl &page)> showOfficeTip;
        // Opens a web page in the browser; false when it could not.
        std::function<bool(const QUrl &page)> openPage;
    };
    static void setUiFunctions(const UiFunctions &functions);

    static COfficeHelper *instance();

    // Remembers the request (replacing any earlier one) and asks the service.
    void recordOpen(int openType, qint64 arcId, const QUrl &address);
    void handleCheckResult(const OfficeCheckResult &result);

public slots:
    void onResponseCheckOffice(const QVariant &tag, const QVariantMap &data);

private:
    COfficeHelper();

    int m_openType = 0;
    qint64 m_arcId = 0;
    QUrl m_address;
};
