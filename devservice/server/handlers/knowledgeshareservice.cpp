// /tc/KnowledgeShareService: the user's share links. Creating a link of the
// documents the user may read (public, private with an access code the
// service chooses, or read-only), one page of the user's links newest
// first, cancelling links and switching a link's access code on or off.
// Links are "shareLink" records; a link cancelled elsewhere stays listed
// with "deleteShare" 1; one cancelled here is marked so too, and gone from
// its maker's list.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>

namespace handlers {

namespace {

    // Keeps one row per share link and has these handlers work on it only for its creator.
    // linkShare checks the documents and writes the row; upShareIsPas, cancelShareList and
    // findLinkShareById fetch it again through ownLink, while getShareManagePage applies the same
    // two tests as a row filter, so a new rule on whose link it is belongs in both places. The
    // row's "arcId" text ties creation to reading: linkShare joins the document ids with commas
    // and findLinkShareById splits them. Both of these test the right to read the documents, which
    // is not stored with the link.
    const QString kShareKind = QStringLiteral("shareLink");
    // When the link's maker cancelled it (ms); internal, not sent.
    const QString kCancelledByMaker = QStringLiteral("_cancelledAt");

    // Draws each character separately from the system's random generator. bounded(size) gives 0 to
    // size - 1, so the index stays clear of the terminating zero, which qstrlen does not count.
    // The alphabet must be a non-empty string of one-byte characters, as each byte becomes one
    // QLatin1Char.
    QString randomText(int length, const char *alphabet)
    {
        const int size = int(qstrlen(alphabet));
        QString text;
        for (int i = 0; i < length; ++i)
            text += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(size)]);
        return text;
    }

    // The alphabet has 31 characters: it leaves out i, l, o, 0 and 1, which are easily misread
    // when a code is copied by hand. Codes need not be unique, since a link is found by its id and
    // not by its code.
    QString newAccessCode()
    {
        return randomText(4, "abcdefghjkmnpqrstuvwxyz23456789");
    }

    // The ids of the request: its body list, or the "arcIds" parameter.
    QList<qint64> idsOf(HandlerContext &context, const QString &name)
    {
        QStringList texts = context.paramList(name);
        // The body is read only when the parameter gave nothing, so the two sources are never
        // mixed.
        if (texts.isEmpty())
            for (const QVariant &id : context.jsonBody().toList())
                texts << id.toString();
        QList<qint64> ids;
        // Texts that are not whole numbers above zero are dropped without an error, and so are
        // repeats: "7", " 7 ", "x", "-2", "5" gives 7, 5. The order of the request is kept, since
        // linkShare takes the title from the first id.
        for (const QString &text : qAsConst(texts)) {
            bool ok = false;
            const qint64 id = text.trimmed().toLongLong(&ok);
            if (ok && id > 0 && !ids.contains(id))
                ids.append(id);
        }
        return ids;
    }

    // Returns an empty map for a link the person may not touch, so callers need one isEmpty() test
    // and answer alike for a missing link, another person's and a cancelled one.
    QVariantMap ownLink(HandlerContext &context, qint64 id)
    {
        const QVariantMap row = context.store().row(kShareKind, id);
        // One its maker cancelled is gone for them.
        if (row.value(QStringLiteral("creatorId")).toLongLong() != context.personId()
            || row.contains(kCancelledByMaker))
            return {};
        return row;
    }

    // Nothing is stored until every document has passed, so a single missing or unreadable one
    // refuses the whole request instead of leaving a link with fewer documents than asked for. An
    // absent "shareType" counts as 0.
    DevReply linkShare(HandlerContext &context)
    {
        const QList<qint64> ids = idsOf(context, QStringLiteral("arcIds"));
        if (ids.isEmpty())
            return badRequest(QStringLiteral("没有要分享的文件"));
        const int shareType = int(context.paramIntOr(QStringLiteral("shareType"), 0));
        if (shareType < 0 || shareType > 2)
            return badRequest(QStringLiteral("shareType"));
        DevStore &store = context.store();
        QStringList arcIds;
        qint64 size = 0;
        QVariantMap first;
        for (qint64 id : ids) {
            const QVariantMap document = store.row(documentrecords::kind(), id);
            if (document.isEmpty() || !documentrecords::mayRead(store, context.personId(), document))
                return DevReply::error(devcode::kForbidden, QStringLiteral("文件不存在或没有权限分享"));
            // The first document stands for the whole link: it lends its title, its id as
            // "resource" and, when it is alone, its "atype".
            if (first.isEmpty())
                first = document;
            arcIds << QString::number(id);
            size += document.value(QStringLiteral("asize")).toLongLong();
        }
        const qint64 id = store.newId();
        // Type 1 has its code switched on whatever "isPas" says; types 0 and 2 only when "isPas"
        // is "1".
        const bool withCode = context.param(QStringLiteral("isPas")) == QLatin1String("1") || shareType == 1;
        const QString firstTitle = first.value(QStringLiteral("title")).toString();
        // A code is stored even when isPas is 0: isPas alone tells whether it is switched on, and
        // upShareIsPas can turn it on later without making a new one. For documents 12 and 15 with
        // "asize" 300 and 500, "arcId" is "12,15", "resource" is "12", "size" is 800 and "atype"
        // is 11, the value for more than one document.
        QVariantMap link {{QStringLiteral("id"), id},
            {QStringLiteral("title"),
                ids.size() == 1 ? firstTitle
                                : QStringLiteral("%1等%2个文件").arg(firstTitle).arg(ids.size())},
            {QStringLiteral("atype"), ids.size() == 1 ? first.value(QStringLiteral("atype")).toInt() : 11},
            {QStringLiteral("fileType"), 0}, {QStringLiteral("shareType"), shareType},
            {QStringLiteral("isPas"), withCode ? 1 : 0}, {QStringLiteral("pas"), newAccessCode()},
            {QStringLiteral("url"),
                QStringLiteral("share/%1").arg(randomText(12, "abcdefghijkmnpqrstuvwxyz0123456789"))},
            {QStringLiteral("arcId"), arcIds.join(QLatin1Char(','))},
            {QStringLiteral("resource"), QString::number(first.value(QStringLiteral("id")).toLongLong())},
            {QStringLiteral("size"), size}, {QStringLiteral("creatorId"), context.personId()},
            {QStringLiteral("createDate"), QString::number(context.nowMs())},
            {QStringLiteral("deleteShare"), 0}};
        if (!store.putRow(kShareKind, link))
            return DevReply::error(devcode::kFailed, QStringLiteral("链接创建失败"));
        return DevReply::ok(DevStore::wire(link), QStringLiteral("创建成功"));
    }

    DevReply getShareManagePage(HandlerContext &context)
    {
        QList<QVariantMap> links = context.store().rowsWhere(kShareKind, [&](const QVariantMap &row) {
            return row.value(QStringLiteral("creatorId")).toLongLong() == context.personId()
                && !row.contains(kCancelledByMaker);
        });
        // "createDate" is stored as text, so both sides are turned into numbers first: compared as
        // text, "999" would count as newer than "1000". Links of the same millisecond keep the
        // order the store gave them.
        std::stable_sort(links.begin(), links.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("createDate")).toLongLong()
                > b.value(QStringLiteral("createDate")).toLongLong();
        });
        const QVariantList all = DevStore::wireList(links);
        return DevReply::ok(QVariantMap {{QStringLiteral("count"), all.size()},
            {QStringLiteral("list"),
                handlerutil::page(all, context.paramIntOr(QStringLiteral("start"), 0),
                    context.paramIntOr(QStringLiteral("pageSize"), 25))}});
    }

    // Works in two passes. The first only checks, so one foreign or already cancelled id refuses
    // the request before any link is changed; the second fetches each row afresh and writes it
    // back with both marks.
    DevReply cancelShareList(HandlerContext &context)
    {
        const QList<qint64> ids = idsOf(context, QStringLiteral("ids"));
        if (ids.isEmpty())
            return badRequest(QStringLiteral("没有要取消的链接"));
        for (qint64 id : ids)
            if (ownLink(context, id).isEmpty())
                return DevReply::error(devcode::kForbidden, QStringLiteral("链接不存在或不属于您"));
        // Kept, marked cancelled: its address then says it was cancelled
        // (410) rather than that it never existed. Its maker's list no
        // longer holds it (a link the service cancelled stays listed, as
        // cancelled).
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The ids must be distinct here, which idsOf sees to: once a link is marked, ownLink gives
        // an empty map for it, and a repeated id would hand putRow a row without its "id".
        for (qint64 id : ids) {
            QVariantMap link = ownLink(context, id);
            link.insert(QStringLiteral("deleteShare"), 1);
            link.insert(kCancelledByMaker, now);
            context.store().putRow(kShareKind, link);
        }
        return DevReply::ok(true, QStringLiteral("取消成功"));
    }

    // Switching the code off leaves it in "pas", so switching it on again brings back the code
    // people may already have been given. A value of "IsPas" other than "1" switches it off.
    DevReply upShareIsPas(HandlerContext &context)
    {
        QVariantMap link = ownLink(context, context.paramIntOr(QStringLiteral("shareId"), 0));
        if (link.isEmpty())
            return DevReply::error(devcode::kForbidden, QStringLiteral("链接不存在或不属于您"));
        const bool on = context.param(QStringLiteral("IsPas")) == QLatin1String("1");
        link.insert(QStringLiteral("isPas"), on ? 1 : 0);
        // Covers a row that holds no code; links made by linkShare have one from the start.
        if (on && link.value(QStringLiteral("pas")).toString().isEmpty())
            link.insert(QStringLiteral("pas"), newAccessCode());
        context.store().putRow(kShareKind, link);
        return DevReply::ok(DevStore::wire(link));
    }

    // "count" is the length before paging, so the client can work out how many pages there are: 60
    // rows give a count of 60 whatever "pageSize" is.
    QVariantMap pageOf(HandlerContext &context, const QVariantList &list)
    {
        return {{QStringLiteral("count"), list.size()},
            {QStringLiteral("list"),
                handlerutil::page(list, context.paramIntOr(QStringLiteral("start"), 0),
                    context.paramIntOr(QStringLiteral("pageSize"), 25))}};
    }

    // The documents one of the user's links holds, as the link's first level.
    DevReply findLinkShareById(HandlerContext &context)
    {
        const QVariantMap link = ownLink(context, context.paramIntOr(QStringLiteral("shareId"), 0));
        if (link.isEmpty())
            return DevReply::error(devcode::kForbidden, QStringLiteral("链接不存在或不属于您"));
        DevStore &store = context.store();
        QVariantList list;
        // Deletion and the right to read are looked up now, not taken from when the link was made,
        // and a document that fails either is left out silently. A link of three documents can
        // thus list two, while its stored "title" and "size" still cover three.
        for (const QString &id : link.value(QStringLiteral("arcId")).toString().split(QLatin1Char(','))) {
            const QVariantMap document = store.row(documentrecords::kind(), id.toLongLong());
            if (!document.isEmpty() && document.value(QStringLiteral("deleteFlag")).toInt() == 0
                && documentrecords::mayRead(store, context.personId(), document))
                list.append(documentrecords::wire(store, document));
        }
        return DevReply::ok(pageOf(context, list));
    }

    // One page of a shared folder's contents, opened from a link.
    DevReply findShareArcTreeByParent(HandlerContext &context)
    {
        DevStore &store = context.store();
        const QVariantMap folder
            = store.row(documentrecords::kind(), context.paramIntOr(QStringLiteral("arcId"), 0));
        // Only a row with "atype" 0 counts as a folder; the id of a file gets the same refusal as
        // an unknown one. The right to read is that of the person asking, tested on the folder
        // itself.
        if (folder.isEmpty() || folder.value(QStringLiteral("atype")).toInt() != 0
            || !documentrecords::mayRead(store, context.personId(), folder))
            return DevReply::error(devcode::kForbidden, QStringLiteral("文件夹不存在或没有权限"));
        QVariantList list;
        for (const QVariantMap &row :
            documentrecords::children(store, folder.value(QStringLiteral("id")).toLongLong(), nullptr))
            list.append(documentrecords::wire(store, row));
        return DevReply::ok(pageOf(context, list));
    }

} // namespace

// None of these is added with Access::Public, so they get the table's default access; the handlers
// rely on context.personId() to tell whose links to work on.
void addKnowledgeShareService(HandlerTable &table)
{
    table.add(clientpath::g_url_KnowledgeShareService_linkShare, linkShare);
    table.add(clientpath::g_url_KnowledgeShareService_getShareManagePage, getShareManagePage);
    table.add(clientpath::g_url_KnowledgeShareService_cancelShareList, cancelShareList);
    table.add(clientpath::g_url_KnowledgeShareService_upShareIsPas, upShareIsPas);
    table.add(clientpath::g_url_KnowledgeShareService_findLinkShareById, findLinkShareById);
    table.add(clientpath::g_url_KnowledgeShareService_findShareArcTreeByParent, findShareArcTreeByParent);
}

ORV_HANDLER_GROUP(220, addKnowledgeShareService);

} // namespace handlers
