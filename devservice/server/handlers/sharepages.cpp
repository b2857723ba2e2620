// /tc_web/share/<code>: the page a share link opens in the browser. The code
// is looked up among the service's links; a live link lists its documents
// with their sizes and who shared them, after the access password for a
// private link, opens its folders (/tc_web/share/<code>/folder/<id>) and
// serves each file as a download unless the link is read-only
// (/tc_web/share/<code>/file/<document id>). The visitor carries no token:
// what a page shows is only what the link itself holds, its folders'
// contents included, never anything reached by a path of the request.
//
// A private link's right password, given once, is remembered by a cookie of
// that link's path (HttpOnly), so that the page's own addresses never carry
// the password into the browser's history or a proxy's log.
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlertable.h>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace handlers {

namespace {

    const QString kShareKind = QStringLiteral("shareLink");
    constexpr int kMaxCodeLength = 64;
    // A password form is a few bytes; a larger body is not one.
    constexpr int kMaxFormBody = 1024;
    constexpr int kReadOnlyShare = 2;
    // Deeper than any folder a person makes: the walk up from a folder to
    // the link's own ends there, whatever the store holds.
    constexpr int kMaxFolderDepth = 64;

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

    // The way from a page's address back to the link's own page: from the
    // link's page ("<code>") it is "<code>", from a folder's or a file's
    // ("<code>/folder/<id>", "<code>/file/<id>") "../../<code>".
    QString toLinkPage(bool below, const QString &code)
    {
        return below ? QStringLiteral("../../") + code : code;
    }

    // Asked again after a wrong password, and on a download without one.
    DevReply passwordPage(const QString &action, bool wrong, int status)
    {
        QString body;
        if (wrong)
            body += QStringLiteral("<p id=\"error\" style=\"color: #d33;\">访问密码错误，请重新输入。</p>");
        // The code is letters and digits only (checked before), safe in an attribute.
        body += QStringLiteral("<form method=\"post\" action=\"%1\"><p>此分享链接需要访问密码：</p>"
                               "<p><input name=\"pwd\" type=\"password\" placeholder=\"访问密码\"></p>"
                               "<p><button type=\"submit\">提取文件</button></p></form>")
                    .arg(action);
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

    // What the cookie of a link holds once its password was given: a digest
    // of the link and its password under a secret of this running service,
    // so that it proves the password without being it, and a password
    // changed since no longer opens the link.
    QByteArray grantOf(const QVariantMap &link)
    {
        static const QByteArray secret = [] {
            QByteArray bytes(32, Qt::Uninitialized);
            for (char &byte : bytes)
                byte = char(QRandomGenerator::system()->bounded(256));
            return bytes;
        }();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(secret);
        hash.addData(link.value(QStringLiteral("url")).toString().toUtf8());
        hash.addData("\n", 1);
        hash.addData(link.value(QStringLiteral("pas")).toString().toUtf8());
        return hash.result().toHex();
    }

    QByteArray cookieName(const QString &code)
    {
        return "orv_share_" + code.toLatin1();
    }

    // Whether the browser sent the link's cookie with the right grant.
    bool hasGrant(const DevRequest &request, const QString &code, const QVariantMap &link)
    {
        const QByteArray name = cookieName(code) + '=';
        for (const QByteArray &pair : request.rawHeader("Cookie").split(';')) {
            const QByteArray trimmed = pair.trimmed();
            if (trimmed.startsWith(name) && trimmed.mid(name.size()) == grantOf(link))
                return true;
        }
        return false;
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

    // The document `id` when it is one of the link's own or lies below one of
    // its folders (and its sharer may still read it); empty otherwise.
    QVariantMap documentOfLink(
        const DevStore &store, const QVariantMap &link, const QList<QVariantMap> &top, qint64 id)
    {
        const qint64 sharer = link.value(QStringLiteral("creatorId")).toLongLong();
        const auto live = [&](const QVariantMap &row) {
            return !row.isEmpty() && row.value(QStringLiteral("deleteFlag")).toInt() == 0
                && documentrecords::mayRead(store, sharer, row);
        };
        const QVariantMap document = store.row(documentrecords::kind(), id);
        if (!live(document))
            return QVariantMap();
        QVariantMap current = document;
        for (int depth = 0; depth < kMaxFolderDepth; ++depth) {
            const qint64 currentId = current.value(QStringLiteral("id")).toLongLong();
            for (const QVariantMap &own : top)
                if (own.value(QStringLiteral("id")).toLongLong() == currentId
                    && (depth == 0 || own.value(QStringLiteral("atype")).toInt() == 0))
                    return document;
            const qint64 parentId = current.value(QStringLiteral("parentId")).toLongLong();
            if (parentId <= 0 || parentId == currentId)
                break;
            current = store.row(documentrecords::kind(), parentId);
            if (!live(current) || current.value(QStringLiteral("atype")).toInt() != 0)
                break;
        }
        return QVariantMap();
    }

    bool downloadable(const QVariantMap &link, const QVariantMap &document)
    {
        return link.value(QStringLiteral("shareType")).toInt() != kReadOnlyShare
            && document.value(QStringLiteral("atype")).toInt() != 0
            && document.contains(QStringLiteral("_fileId"));
    }

    // The link's first level (`folder` empty) or one of its folders opened.
    DevReply listPage(HandlerContext &context, const QString &code, const QVariantMap &link,
        const QList<QVariantMap> &documents, const QVariantMap &folder)
    {
        DevStore &store = context.store();
        const QVariantMap sharer
            = store.row(QStringLiteral("person"), link.value(QStringLiteral("creatorId")).toLongLong());
        const QString shared = handlerutil::serviceTime(link.value(QStringLiteral("createDate")).toLongLong())
                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        QString body = QStringLiteral("<p id=\"sharer\">分享者：%1　　分享时间：%2</p>")
                           .arg(sharer.value(QStringLiteral("pname")).toString().toHtmlEscaped(), shared);
        const bool inFolder = !folder.isEmpty();
        // Addresses relative to this page: "<code>/…" from the link's page,
        // "../…" from a folder's ("<code>/folder/<id>").
        const QString base = inFolder ? QStringLiteral("..") : code;
        if (inFolder)
            body += QStringLiteral("<p id=\"folder\"><a href=\"%1\">返回分享</a>　%2</p>")
                        .arg(toLinkPage(true, code),
                            folder.value(QStringLiteral("title")).toString().toHtmlEscaped());
        const bool readOnly = link.value(QStringLiteral("shareType")).toInt() == kReadOnlyShare;
        if (readOnly)
            body += QStringLiteral("<p style=\"color: #999;\">只读分享：文件可以查看，不能下载。</p>");
        const QString title = link.value(QStringLiteral("title")).toString();
        if (documents.isEmpty()) {
            body += inFolder ? QStringLiteral("<p id=\"empty\">此文件夹是空的。</p>")
                             : QStringLiteral("<p id=\"empty\">分享的文件已被删除。</p>");
            return htmlPage(title, body);
        }
        body += QStringLiteral(
            "<table style=\"width: 100%; border-collapse: collapse;\">"
            "<tr><th align=\"left\">文件名</th><th align=\"right\">大小</th><th></th></tr>");
        for (const QVariantMap &document : documents) {
            const qint64 id = document.value(QStringLiteral("id")).toLongLong();
            const bool isFolder = document.value(QStringLiteral("atype")).toInt() == 0;
            const QString name = document.value(QStringLiteral("title")).toString().toHtmlEscaped();
            const QString nameCell = isFolder
                ? QStringLiteral("<a href=\"%1/folder/%2\">%3</a>").arg(base).arg(id).arg(name)
                : name;
            const QString download = downloadable(link, document)
                ? QStringLiteral("<a href=\"%1/file/%2\">下载</a>").arg(base).arg(id)
                : QString();
            body
                += QStringLiteral("<tr><td class=\"name\">%1</td><td align=\"right\">%2</td><td>%3</td></tr>")
                       .arg(nameCell,
                           isFolder ? QStringLiteral("文件夹")
                                    : sizeText(document.value(QStringLiteral("asize")).toLongLong()),
                           download);
        }
        body += QStringLiteral("</table>");
        return htmlPage(title, body);
    }

    // What a visitor who may see the link gets at `parts`.
    DevReply answerFor(
        HandlerContext &context, const QString &code, const QVariantMap &link, const QStringList &parts)
    {
        DevStore &store = context.store();
        const QList<QVariantMap> documents = linkDocuments(store, link);
        if (parts.size() == 2)
            return listPage(context, code, link, documents, QVariantMap());

        bool ok = false;
        const qint64 id = parts.at(3).toLongLong(&ok);
        const QVariantMap document = ok ? documentOfLink(store, link, documents, id) : QVariantMap();
        if (parts.at(2) == QLatin1String("folder")) {
            if (document.isEmpty() || document.value(QStringLiteral("atype")).toInt() != 0)
                return htmlPage(QStringLiteral("文件夹不存在"),
                    QStringLiteral("<p>该文件夹不在此分享链接中或已被删除。</p>"), 404);
            const qint64 sharer = link.value(QStringLiteral("creatorId")).toLongLong();
            const QList<QVariantMap> inside = documentrecords::children(store, id,
                [&](const QVariantMap &row) { return documentrecords::mayRead(store, sharer, row); });
            return listPage(context, code, link, inside, document);
        }
        if (document.isEmpty())
            return htmlPage(QStringLiteral("文件不存在"),
                QStringLiteral("<p>该文件不在此分享链接中或已被删除。</p>"), 404);
        if (!downloadable(link, document))
            return htmlPage(QStringLiteral("不能下载"),
                link.value(QStringLiteral("shareType")).toInt() == kReadOnlyShare
                    ? QStringLiteral("<p>此分享只能查看，不能下载。</p>")
                    : QStringLiteral("<p>文件夹不能直接下载。</p>"),
                403);
        return storedFileReply(context, document.value(QStringLiteral("_fileId")).toLongLong());
    }

    DevReply sharePage(HandlerContext &context)
    {
        // "/<code>", "/<code>/file/<document id>" or "/<code>/folder/<folder id>"
        const QStringList parts
            = context.request().path.mid(sharePagesPrefix().size()).split(QLatin1Char('/'));
        if ((parts.size() != 2 && parts.size() != 4) || !parts.at(0).isEmpty() || !isLinkCode(parts.at(1))
            || (parts.size() == 4 && parts.at(2) != QLatin1String("file")
                && parts.at(2) != QLatin1String("folder")))
            return notFoundPage();
        const QString code = parts.at(1);
        const bool openFolder = parts.size() == 4 && parts.at(2) == QLatin1String("folder");
        const bool download = parts.size() == 4 && !openFolder;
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

        // A private link opens for its cookie, or for the right password
        // given now (the form, or "pwd" in the address), which sets it.
        QByteArray setCookie;
        if (link.value(QStringLiteral("isPas")).toInt() == 1 && !hasGrant(context.request(), code, link)) {
            const QString password = givenPassword(context.request());
            // A form on a file's address posts to the link's page too.
            const QString action = toLinkPage(parts.size() == 4, code);
            if (password.isNull())
                return passwordPage(action, false, download ? 403 : 200);
            if (password.trimmed() != link.value(QStringLiteral("pas")).toString())
                return passwordPage(action, true, 403);
            setCookie = cookieName(code) + '=' + grantOf(link) + "; Path="
                + (sharePagesPrefix() + QLatin1Char('/') + code).toLatin1() + "; HttpOnly; SameSite=Lax";
        }
        DevReply reply = answerFor(context, code, link, parts);
        if (!setCookie.isEmpty())
            reply.addHeader("Set-Cookie", setCookie);
        return reply;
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
