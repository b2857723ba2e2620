// /tc_web/share/<code>: the page a share link opens in the browser. The code
// is looked up among the service's links; a live link lists its documents
// with their sizes and who shared them, after the access password for a
// private link, and serves each file as a download unless the link is
// read-only (/tc_web/share/<code>/file/<document id>). The visitor carries
// no token: what a page shows is only what the link itself holds.
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlertable.h>

#include <QUrl>
#include <QUrlQuery>

namespace handlers {

namespace {

    const QString kShareKind = QStringLiteral("shareLink");
    constexpr int kMaxCodeLength = 64;
    // A password form is a few bytes; a larger body is not one.
    constexpr int kMaxFormBody = 1024;
    constexpr int kReadOnlyShare = 2;

    // The service makes codes of lower-case letters and digits.
    bool isLinkCode(const QString &code)
    {
        if (code.isEmpty() || code.size() > kMaxCodeLength)
            return false;
        for (const QChar c : code)
            if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                    || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
                return false;
        return true;
    }

    QString sizeText(qint64 bytes)
    {
        static const char *const units[] = {"KB", "MB", "GB", "TB"};
        if (bytes < 1024)
            return QStringLiteral("%1 B").arg(bytes);
        double value = double(bytes) / 1024;
        int unit = 0;
        while (value >= 1024 && unit < 3) {
            value /= 1024;
            ++unit;
        }
        return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
    }

    // `body` is markup already escaped by the caller.
    DevReply htmlPage(const QString &title, const QString &body, int status = 200)
    {
        const QString html = QStringLiteral(
            "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>%1</title></head>"
            "<body style=\"font-family: sans-serif; background: #f8f8f8;\">"
            "<div style=\"width: 560px; margin: 80px auto; padding: 32px; background: #fff;\">"
            "<h2>%1</h2>%2</div></body></html>")
                                 .arg(title.toHtmlEscaped(), body);
        return DevReply::bytes(html.toUtf8(), "text/html; charset=utf-8", status);
    }

    DevReply notFoundPage()
    {
        return htmlPage(QStringLiteral("分享链接不存在"),
            QStringLiteral("<p>该分享链接不存在，请向分享者确认链接地址。</p>"), 404);
    }

    // Asked again after a wrong password, and on a download without one.
    DevReply passwordPage(const QString &code, bool wrong, int status)
    {
        QString body;
        if (wrong)
            body += QStringLiteral("<p id=\"error\" style=\"color: #d33;\">访问密码错误，请重新输入。</p>");
        // The code is letters and digits only (checked before), safe in an attribute.
        body += QStringLiteral("<form method=\"post\" action=\"%1\"><p>此分享链接需要访问密码：</p>"
                               "<p><input name=\"pwd\" type=\"password\" placeholder=\"访问密码\"></p>"
                               "<p><button type=\"submit\">提取文件</button></p></form>")
                    .arg(code);
        return htmlPage(QStringLiteral("请输入访问密码"), body, status);
    }

    // The password the visitor gave: the "pwd" query item, or the field of
    // a posted form; null when none was given.
    QString givenPassword(const DevRequest &request)
    {
        const QString fromQuery = request.queryItem(QStringLiteral("pwd"));
        if (!fromQuery.isNull() || request.method != "POST" || request.body.size() > kMaxFormBody)
            return fromQuery;
        QByteArray form = request.body;
        form.replace('+', "%20"); // form encoding writes a space as "+"
        const QUrlQuery query(QString::fromUtf8(form));
        if (!query.hasQueryItem(QStringLiteral("pwd")))
            return QString();
        return query.queryItemValue(QStringLiteral("pwd"), QUrl::FullyDecoded);
    }

    // The link's documents that are still there and that its maker may still
    // read, in the link's order.
    QList<QVariantMap> linkDocuments(const DevStore &store, const QVariantMap &link)
    {
        const qint64 sharer = link.value(QStringLiteral("creatorId")).toLongLong();
        QList<QVariantMap> documents;
        for (const QString &id : link.value(QStringLiteral("arcId")).toString().split(QLatin1Char(','))) {
            const QVariantMap document = store.row(documentrecords::kind(), id.trimmed().toLongLong());
            if (!document.isEmpty() && document.value(QStringLiteral("deleteFlag")).toInt() == 0
                && documentrecords::mayRead(store, sharer, document))
                documents.append(document);
        }
        return documents;
    }

    bool downloadable(const QVariantMap &link, const QVariantMap &document)
    {
        return link.value(QStringLiteral("shareType")).toInt() != kReadOnlyShare
            && document.value(QStringLiteral("atype")).toInt() != 0
            && document.contains(QStringLiteral("_fileId"));
    }

    DevReply listPage(HandlerContext &context, const QString &code, const QVariantMap &link,
        const QList<QVariantMap> &documents, const QString &password)
    {
        DevStore &store = context.store();
        const QVariantMap sharer
            = store.row(QStringLiteral("person"), link.value(QStringLiteral("creatorId")).toLongLong());
        const QString shared = handlerutil::serviceTime(link.value(QStringLiteral("createDate")).toLongLong())
                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        QString body = QStringLiteral("<p id=\"sharer\">分享者：%1　　分享时间：%2</p>")
                           .arg(sharer.value(QStringLiteral("pname")).toString().toHtmlEscaped(), shared);
        const bool readOnly = link.value(QStringLiteral("shareType")).toInt() == kReadOnlyShare;
        if (readOnly)
            body += QStringLiteral("<p style=\"color: #999;\">只读分享：文件可以查看，不能下载。</p>");
        if (documents.isEmpty()) {
            body += QStringLiteral("<p id=\"empty\">分享的文件已被删除。</p>");
            return htmlPage(link.value(QStringLiteral("title")).toString(), body);
        }
        const QString passwordQuery = password.isEmpty()
            ? QString()
            : QStringLiteral("?pwd=") + QString::fromLatin1(QUrl::toPercentEncoding(password));
        body += QStringLiteral(
            "<table style=\"width: 100%; border-collapse: collapse;\">"
            "<tr><th align=\"left\">文件名</th><th align=\"right\">大小</th><th></th></tr>");
        for (const QVariantMap &document : documents) {
            const bool folder = document.value(QStringLiteral("atype")).toInt() == 0;
            const QString download = downloadable(link, document)
                ? QStringLiteral("<a href=\"%1/file/%2%3\">下载</a>")
                      .arg(code)
                      .arg(document.value(QStringLiteral("id")).toLongLong())
                      .arg(passwordQuery.toHtmlEscaped())
                : QString();
            body
                += QStringLiteral("<tr><td class=\"name\">%1</td><td align=\"right\">%2</td><td>%3</td></tr>")
                       .arg(document.value(QStringLiteral("title")).toString().toHtmlEscaped(),
                           folder ? QStringLiteral("文件夹")
                                  : sizeText(document.value(QStringLiteral("asize")).toLongLong()),
                           download);
        }
        body += QStringLiteral("</table>");
        return htmlPage(link.value(QStringLiteral("title")).toString(), body);
    }

    DevReply sharePage(HandlerContext &context)
    {
        // "/<code>" or "/<code>/file/<document id>"
        const QStringList parts
            = context.request().path.mid(sharePagesPrefix().size()).split(QLatin1Char('/'));
        if ((parts.size() != 2 && parts.size() != 4) || !parts.at(0).isEmpty() || !isLinkCode(parts.at(1))
            || (parts.size() == 4 && parts.at(2) != QLatin1String("file")))
            return notFoundPage();
        const QString code = parts.at(1);
        DevStore &store = context.store();
        const QString url = QStringLiteral("share/") + code;
        const QList<QVariantMap> links = store.rowsWhere(kShareKind,
            [&url](const QVariantMap &row) { return row.value(QStringLiteral("url")).toString() == url; });
        if (links.isEmpty())
            return notFoundPage();
        const QVariantMap &link = links.first();
        if (link.value(QStringLiteral("deleteShare")).toInt() != 0)
            return htmlPage(
                QStringLiteral("分享链接已失效"), QStringLiteral("<p>该分享链接已被取消或已过期。</p>"), 410);

        QString password;
        if (link.value(QStringLiteral("isPas")).toInt() == 1) {
            password = givenPassword(context.request());
            if (password.isNull())
                return passwordPage(code, false, parts.size() == 4 ? 403 : 200);
            if (password.trimmed() != link.value(QStringLiteral("pas")).toString())
                return passwordPage(code, true, 403);
            password = password.trimmed();
        }

        const QList<QVariantMap> documents = linkDocuments(store, link);
        if (parts.size() == 2)
            return listPage(context, code, link, documents, password);

        bool ok = false;
        const qint64 id = parts.at(3).toLongLong(&ok);
        for (const QVariantMap &document : documents) {
            if (!ok || document.value(QStringLiteral("id")).toLongLong() != id)
                continue;
            if (!downloadable(link, document))
                return htmlPage(QStringLiteral("不能下载"),
                    link.value(QStringLiteral("shareType")).toInt() == kReadOnlyShare
                        ? QStringLiteral("<p>此分享只能查看，不能下载。</p>")
                        : QStringLiteral("<p>文件夹不能直接下载。</p>"),
                    403);
            return storedFileReply(context, document.value(QStringLiteral("_fileId")).toLongLong());
        }
        return htmlPage(
            QStringLiteral("文件不存在"), QStringLiteral("<p>该文件不在此分享链接中或已被删除。</p>"), 404);
    }

} // namespace

QString sharePagesPrefix()
{
    return QStringLiteral("/tc_web/share");
}

void addSharePages(HandlerTable &table)
{
    // Opened by the browser, which carries no token.
    table.addPrefix(sharePagesPrefix(), sharePage, HandlerTable::Access::Public);
}

ORV_HANDLER_GROUP(350, addSharePages);

} // namespace handlers
