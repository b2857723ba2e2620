// CWebService: the handlers that end a request (finished, network error, SSL
// failure). All run on the network thread; the first one that sees a reply
// takes it off the watch list, so each reply is handled exactly once.
#include <core/cwebservice.h>

#include <core/cjsonhelper.h>
#include <core/methodtype.h>

#include <QDateTime>
#include <QNetworkAccessManager>

namespace {

// The slot on a request that carries the caller's own tag. The upload and picture code writes the
// tag under the same number, so the two definitions have to stay equal or the failure signals
// below would carry an empty tag.
QNetworkRequest::Attribute tagAttribute()
{
    return QNetworkRequest::Attribute(QNetworkRequest::User + 1);
}

// The send time in milliseconds since the epoch, stored when the request is made; here it only
// feeds the cost-time in the log.
QNetworkRequest::Attribute sentAtAttribute()
{
    return QNetworkRequest::Attribute(QNetworkRequest::User + 2);
}

// Code and kind pairs whose error text is not shown.
bool isQuiet(const QString &code, int type)
{
    if (code == QLatin1String("417") && type == MethodType_sqbxXmzm)
        return true;
    if (code == QLatin1String("414") && type != MethodType_ClearRecycleBin_Gsxm)
        return true;
    if (code == QLatin1String("403") && type == MethodType_UpLoadExcel)
        return true;
    return false;
}

// Kinds that stay silent whatever code comes back. This covers 402 too, so a reply of these kinds
// does not trigger signal_restartLogin.
bool isNeverReported(int type)
{
    return type == MethodType_IsGoIntoTask || type == MethodType_CheckCopyFiles
        || type == MethodType_CreateShareLink;
}

} // namespace

// Sorts the body by kind, reports a failing code to the user, then routes the map through
// dispatchResponse. A failing code does not stop the routing: the receiver still gets the map and
// has to look at the code itself.
void CWebService::onReplyFinished(QNetworkReply *reply)
{
    // The service may have taken a body that no longer matched the file.
    if (failChangedUpload(reply))
        return;
    int type = 0;
    // An empty handling means another handler already took this reply, for example onReplyError
    // before the finished signal arrived. Nothing may be reported or released a second time then.
    const Handling handling = unwatch(reply, &type);
    if (!handling)
        return;

    const QNetworkRequest request = reply->request();
    qCDebug(lcWebService, "finished MethodType: type:%s cost-time:%lld ms",
        qUtf8Printable(methodTypeName(type)),
        QDateTime::currentMSecsSinceEpoch() - request.attribute(sentAtAttribute()).toLongLong());

    const QByteArray body = reply->readAll();
    QVariantMap dataMap;
    // These two kinds carry raw bytes instead of a JSON envelope. Their map has no code entry, so
    // the code below is empty and no error text can come of it.
    if (type == MethodType_GetBitMap || type == MethodType_DownLoadDocument) {
        dataMap.insert(QStringLiteral("data"), body);
        if (body.isEmpty()) {
            // The end of a streamed download is routed even without bytes:
            // the downloader closes its file on it.
            if (type == MethodType_DownLoadDocument)
                dispatchResponse(dataMap, type, request);
            // This early way out has to release the reply itself. An empty picture ends here
            // without being routed.
            releaseReply(reply);
            return;
        }
    } else {
        CJsonHelper::parseJson(dataMap, body);
    }

    const QString code = dataMap.value(QStringLiteral("code")).toString();
    // Skipping affects only the message and the login restart. An empty code counts as nothing to
    // report, as with raw bytes.
    const bool skip = isQuiet(code, type) || code == QLatin1String("200") || code == QLatin1String("404")
        || isNeverReported(type) || code.isEmpty();
    if (!skip) {
        const bool loggedOut = code == QLatin1String("402");
        const QString text = loggedOut ? QStringLiteral("您已下线，请重新登录")
                                       : dataMap.value(QStringLiteral("message")).toString();
        const int numericCode = code.toInt();
        // A second filter on the text alone: 417 for MethodType_UpdateDepartmentMember passes
        // isQuiet but is silenced here, while its reply is still routed.
        const bool silentKind = (numericCode == 411 || numericCode == 417)
            && (type == MethodType_UpdateDepartmentMember || type == MethodType_UpLoadExcel);
        if (!text.isEmpty() && !silentKind)
            emit signal_network_errormsg(QVariant(type), text);
        if (loggedOut)
            emit signal_restartLogin();
    }

    dispatchResponse(dataMap, type, request);
    releaseReply(reply);
}

// Ends a request that failed on the network: an exception signal or a made-up reply for some
// kinds, then a text if there is one, and signal_request_failed last in every case.
void CWebService::onReplyError(QNetworkReply *reply, QNetworkReply::NetworkError code)
{
    const QNetworkRequest request = reply->request();
    const int type = request.attribute(QNetworkRequest::User).toInt();
    qCDebug(lcWebService, "Error MethodType: type:%d", type);
    const Handling handling = unwatch(reply);
    if (!handling)
        return;
    // The timeout mark is read before releaseReply, and the request was copied above, so nothing
    // below needs the reply any more.
    const bool timedOut = reply->property(kTimedOutProperty).toBool();
    releaseReply(reply);

    QString text = networkErrorText(type, code, timedOut);
    switch (type) {
    // A failed login is routed as an ordinary reply with code 499 and result false, so whoever
    // waits for the login answer gets one. The fixed text replaces even a timeout text.
    case MethodType_Login: {
        QVariantMap failed;
        failed.insert(QStringLiteral("code"), QStringLiteral("499"));
        failed.insert(QStringLiteral("result"), false);
        dispatchResponse(failed, type, request);
        text = QStringLiteral("网络错误，请重试");
        break;
    }
    // A picture that fails to load shows no message; only signal_request_failed tells of it.
    case MethodType_GetBitMap:
        text.clear();
        break;
    case MethodType_DownLoadDocument:
        emit signal_response_downloadexception();
        break;
    case MethodType_UpLoadDocument:
    case MethodType_UpLoadSendFile:
        emit signal_response_uploadexception(request.attribute(tagAttribute()));
        break;
    case MethodType_SendToFriend:
        text = QStringLiteral("发送失败");
        break;
    case MethodType_DeleteRecord:
        text = QStringLiteral("删除记录失败");
        break;
    default:
        // The general text with kind, error code and accessibility is built only if
        // networkErrorText had nothing to say, so a refused connection or a timeout keeps its own
        // wording.
        if (text.isEmpty()) {
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            const int accessible = int(requestManager()->networkAccessible());
            QT_WARNING_POP
            text = QStringLiteral("服务器响应失败 接口号:%1 错误码:%2 网络访问码:%3")
                       .arg(type)
                       .arg(int(code))
                       .arg(accessible);
        }
        break;
    }
    if (!text.isEmpty())
        emit signal_network_errormsg(QVariant(1), text);
    // A timeout is passed on as TimeoutError whatever code the reply gave, so receivers can tell
    // it from other failures.
    emit signal_request_failed(
        type, request.attribute(tagAttribute()), timedOut ? int(QNetworkReply::TimeoutError) : int(code));
}

QString CWebService::networkErrorText(int type, QNetworkReply::NetworkError code, bool timedOut) const
{
    // The timeout mark wins over the code. For codes without a wording the result is empty, which
    // lets the caller choose its own text.
    if (timedOut)
        return QStringLiteral("%1超时，请检查网络后重试").arg(methodTypeDisplayName(type));
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("链接被拒绝");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("未找到主机");
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("网络断开");
    default:
        return QString();
    }
}

// Takes the reply off the watch list first, so a later error or finished signal for it returns
// early. No text is emitted here; the failure is told through the signals alone, with a fixed
// SslHandshakeFailedError.
void CWebService::onReplySslErrors(QNetworkReply *reply)
{
    const int type = reply->request().attribute(QNetworkRequest::User).toInt();
    qCDebug(lcWebService, "SslErrors MethodType: type:%d", type);
    const Handling handling = unwatch(reply);
    if (!handling)
        return;
    const QNetworkRequest request = reply->request();
    releaseReply(reply);
    if (type == MethodType_DownLoadDocument)
        emit signal_response_downloadexception();
    emit signal_request_failed(
        type, request.attribute(tagAttribute()), int(QNetworkReply::SslHandshakeFailedError));
}
