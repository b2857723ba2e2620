// The cloud-drive page, a project's and a company's documents pages and
// their dialogs: moving documents, the personal, project and company recycle
// bins (moving in, listing, emptying, deleting for good), locking a
// document, a project's or company's document tree, sharing with colleagues (the lists of shares made and
// received, cancelling), renaming, sending into a project, the review
// decision and the two checks of a selection asked before an operation.
//
// A document in a recycle bin keeps its row with "deleteFlag" 1 and "_inBin"
// 1, who deleted it ("_binBy") and when ("_binDate"); the listings skip it.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/pushnotices.h>
#include <devservice/server/handlers/taskrecords.h>

#include <data/syncbehaviour.h>

#include <QSet>

namespace handlers {

namespace {

    using namespace documentrecords;

    // Answers requests that act on stored document rows, loading them by id, checking them against
    // the caller and writing the changed rows back to the DevStore. Personal requests match rows
    // through isMine, while project and company requests first turn an id into a DocumentOwner and
    // match through isOwnedBy. Deleting takes two steps: a move handler marks the row as binned,
    // and the delete and clear handlers accept only rows carrying that mark. Shares live in
    // separate "arcShareTo" rows that point at documents by id, so a share can outlast its
    // document and shareList has to skip it. addDriveService binds the handlers to the client's
    // request paths.
    const QString kInBin = QStringLiteral("_inBin");

    // The ids of a JSON body that is a list, or holds one under `key`.
    QList<qint64> bodyIdList(HandlerContext &context, const char *key = nullptr)
    {
        // Without a key the body itself must be the list. A body of another shape gives an empty
        // list, which most callers here treat as nothing to do and answer with success.
        const QVariant body = context.jsonBody();
        const QVariantList list = key ? body.toMap().value(QLatin1String(key)).toList() : body.toList();
        QList<qint64> ids;
        // Going through text accepts ids sent as numbers or as strings, so 12 and "12" both give
        // 12. Text that is no number gives 0 and stays in the list, leaving the caller's row
        // lookup to deal with it.
        for (const QVariant &id : list)
            ids.append(id.toString().toLongLong());
        return ids;
    }

    // Both fields are needed because "ownerId" holds a person's or a company's id depending on
    // "ownerType". Bookkeeping attachments and documents sent by chat match as well, since their
    // uploads store the same owner type and the person's id.
    bool isMine(const QVariantMap &row, qint64 me)
    {
        return row.value(QStringLiteral("ownerType")).toInt() == kOwnerTypePerson
            && row.value(QStringLiteral("ownerId")).toLongLong() == me;
    }

    // An id without a row yields an empty map, whose bin mark reads as 0. Callers can therefore
    // pass a failed lookup straight in and get false.
    bool isBinRowOf(const QVariantMap &row, qint64 me)
    {
        return row.value(kInBin).toInt() == 1 && isMine(row, me);
    }

    // Whether `folder` is `id` or lies below it.
    bool isWithin(const DevStore &store, qint64 folder, qint64 id)
    {
        // The walk goes upwards through "parentId". With folder 30 in 20 and 20 in 10,
        // isWithin(30, 10) visits 30, 20 and 10 and returns true, while isWithin(10, 30) reaches
        // parent 0 and returns false. The visited set ends the walk if the stored parents form a
        // ring.
        QSet<qint64> seen;
        while (folder != 0 && !seen.contains(folder)) {
            if (folder == id)
                return true;
            seen.insert(folder);
            folder = store.row(kind(), folder).value(QStringLiteral("parentId")).toLongLong();
        }
        return false;
    }

    // The documents below a folder, the folder included.
    void collectTree(const DevStore &store, const QVariantMap &row, QList<QVariantMap> &out)
    {
        // A row goes in before its descendants, and a file ends its branch. There is no visited
        // set here, so the recursion relies on no folder lying below itself, which arcMoveFile
        // upholds by refusing such a move.
        out.append(row);
        if (row.value(QStringLiteral("atype")).toInt() != 0)
            return;
        for (const QVariantMap &child :
            children(store, row.value(QStringLiteral("id")).toLongLong(), nullptr))
            collectTree(store, child, out);
    }

    // "parentId" (header) and the ids (body): into a folder of the same tree.
    DevReply arcMoveFile(HandlerContext &context)
    {
        DevStore &store = context.store();
        // A request without "parentId" passes 0 on to placeOf, which decides whether that names a
        // place. The drive root has to be named as 1, because the default used by the upload
        // handlers does not apply here.
        const qint64 target = context.paramIntOr(QStringLiteral("parentId"), 0);
        QVariantMap place;
        if (!placeOf(store, context.personId(), target, place))
            return DevReply::error(devcode::kForbidden, QStringLiteral("目标文件夹不存在或没有权限"));
        QVariantList moved;
        for (qint64 id : bodyIdList(context)) {
            QVariantMap row = store.row(kind(), id);
            if (row.isEmpty() || !mayChange(store, context.personId(), row))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限移动该文件"));
            // This also catches a folder moved onto itself, because isWithin compares the target
            // before climbing. Without the check a folder could become its own ancestor, dropping
            // out of the tree and sending collectTree into endless recursion.
            if (isWithin(store, target, id))
                return DevReply::error(
                    devcode::kBadRequest, QStringLiteral("不能将文件夹移动到自身或其子文件夹中"));
            // Owner, project and parent are overwritten together, so the row agrees with the
            // folder it lands in. Fields that are not part of the place, such as the id, title and
            // creator, stay as they were.
            for (auto it = place.cbegin(); it != place.cend(); ++it)
                row.insert(it.key(), it.value());
            row.insert(QStringLiteral("operateDate"), QString::number(context.nowMs()));
            store.putRow(kind(), row);
            moved.append(placedWire(store, row));
        }
        return DevReply::ok(moved);
    }

    DevReply moveArcToPersonalRecycleBin(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        QList<QVariantMap> rows;
        // The ids are checked in full before the first row is written, so one refused id leaves
        // the whole selection where it was. A row whose "deleteFlag" is already set is refused,
        // which keeps the original deletion date and person from being overwritten.
        for (qint64 id : bodyIdList(context)) {
            const QVariantMap row = store.row(kind(), id);
            if (row.isEmpty() || !isMine(row, me) || row.value(QStringLiteral("deleteFlag")).toInt() != 0)
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限删除该文件"));
            rows.append(row);
        }
        // Only the chosen row is marked. What lies below a folder keeps its own flags and its
        // "parentId", so the bin shows the folder as one entry and removeForGood can still find
        // the contents through it.
        for (QVariantMap row : rows) {
            row.insert(QStringLiteral("deleteFlag"), 1);
            row.insert(kInBin, 1);
            row.insert(QStringLiteral("_binBy"), me);
            row.insert(QStringLiteral("_binDate"), QString::number(context.nowMs()));
            store.putRow(kind(), row);
        }
        return DevReply::ok(true);
    }

    // One page of bin rows, newest deletion first: {"count", "list"}, each
    // document dated by its deletion and named by who deleted it.
    DevReply binPage(HandlerContext &context, QList<QVariantMap> rows)
    {
        DevStore &store = context.store();
        // The dates are stored as decimal text and must be compared as numbers: as text "9" would
        // sort above "10". Rows with equal dates keep the order in which the store gave them.
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("_binDate")).toLongLong()
                > b.value(QStringLiteral("_binDate")).toLongLong();
        });
        QVariantList list;
        for (const QVariantMap &row : qAsConst(rows)) {
            QVariantMap out = wire(store, row);
            // The date and the name are replaced in the answer only; the stored row keeps its own
            // "operateDate". For a project's bin the name may be that of another member. If the
            // person's row is gone, the name is an empty value.
            out.insert(QStringLiteral("operateDate"), row.value(QStringLiteral("_binDate")));
            const QVariantMap by
                = store.row(QStringLiteral("person"), row.value(QStringLiteral("_binBy")).toLongLong());
            out.insert(QStringLiteral("ownerName"), by.value(QStringLiteral("pname")));
            list.append(out);
        }
        // "count" is taken before paging, so it covers the whole bin: with 45 rows and a page size
        // of 30 it is 45 on each page.
        return DevReply::ok(QVariantMap {{QStringLiteral("count"), list.size()},
            {QStringLiteral("list"),
                handlerutil::page(list, context.paramIntOr(QStringLiteral("start"), 0),
                    context.paramIntOr(QStringLiteral("pageSize"), 30))}});
    }

    DevReply showPersonalRecycleBin(HandlerContext &context)
    {
        const qint64 me = context.personId();
        // The caller's id is the only filter, so the request needs no folder or owner parameter.
        // Sorting and paging are left to binPage, which the project bin shares.
        return binPage(context,
            context.store().rowsWhere(kind(), [me](const QVariantMap &row) { return isBinRowOf(row, me); }));
    }

    // Removes bin rows with everything below them.
    void removeForGood(DevStore &store, const QVariantMap &row)
    {
        // The tree is gathered completely before the first removal, so the walk does not read a
        // half-removed tree. The handler removes rows and makes no request about the bytes named
        // by "_fileId"; a copy made by importTaskArcToParent carries the same "_fileId".
        QList<QVariantMap> tree;
        collectTree(store, row, tree);
        for (const QVariantMap &each : qAsConst(tree))
            store.removeRow(kind(), each.value(QStringLiteral("id")).toLongLong());
    }

    DevReply clearPersonalRecycleBin(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        // The matching rows are collected once, before anything is removed, so the removals do not
        // disturb the loop. Contents of a binned folder carry no mark of their own and go through
        // removeForGood.
        for (const QVariantMap &row :
            store.rowsWhere(kind(), [me](const QVariantMap &r) { return isBinRowOf(r, me); }))
            removeForGood(store, row);
        return DevReply::ok(true);
    }

    // The ids (body) of documents in the user's bin.
    DevReply deleteArcById(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        QList<QVariantMap> rows;
        // A document must have been moved to the bin first; an id that is unknown, belongs to
        // someone else or is still in a folder refuses the whole request. Removal waits for the
        // second loop because it cannot be undone here.
        for (qint64 id : bodyIdList(context)) {
            const QVariantMap row = store.row(kind(), id);
            if (!isBinRowOf(row, me))
                return DevReply::error(devcode::kForbidden, QStringLiteral("只能彻底删除回收站中的文件"));
            rows.append(row);
        }
        for (const QVariantMap &row : qAsConst(rows))
            removeForGood(store, row);
        return DevReply::ok(true);
    }

    // Whose documents a project bin or tree request names by its "taskId":
    // a project (its documents carry its id as "taskId") or a company (its
    // documents page sends the company's id there; they are owned by it).
    struct DocumentOwner
    {
        // Zero stands for no owner, and isOwnedBy matches nothing for it.
        qint64 id = 0;
        bool company = false;
    };

    bool isOwnedBy(const QVariantMap &row, const DocumentOwner &owner)
    {
        // Documents outside a project have "taskId" 0, and so does the empty map of a failed
        // lookup. Without this test an unset owner would match them all.
        if (owner.id == 0)
            return false;
        // Company documents are recognised by owner type and id together, and project documents by
        // "taskId" alone. Comparing a company's id with "taskId" would miss its documents, even
        // though the request sends that id under the name "taskId".
        if (owner.company)
            return row.value(QStringLiteral("ownerType")).toInt() == taskrecords::kOwnerTypeCompany
                && row.value(QStringLiteral("ownerId")).toLongLong() == owner.id;
        return row.value(QStringLiteral("taskId")).toLongLong() == owner.id;
    }

    // The project or company of that id when the person belongs to it.
    bool ownerNamed(const DevStore &store, qint64 id, qint64 personId, DocumentOwner &owner)
    {
        // An unknown id, a task of another category and a person who is no member all give false,
        // so callers cannot tell them apart. The owner is filled in only on success.
        const QVariantMap task = store.row(taskrecords::kind(), id);
        const int category = task.value(QStringLiteral("tcategory")).toInt();
        if ((category != taskrecords::kProjectCategory && category != taskrecords::kCompanyCategory)
            || !taskrecords::isMember(task, personId))
            return false;
        owner = {id, category == taskrecords::kCompanyCategory};
        return true;
    }

    // The owner of the "taskId" parameter.
    bool ownerOf(HandlerContext &context, DocumentOwner &owner)
    {
        return ownerNamed(
            context.store(), context.paramIntOr(QStringLiteral("taskId"), 0), context.personId(), owner);
    }

    // The owner of a document row: its project, or the company owning it.
    bool ownerOfRow(const DevStore &store, const QVariantMap &row, qint64 personId, DocumentOwner &owner)
    {
        // A non-zero "taskId" decides first, whatever the owner type says. The company flag is
        // then checked against the way the id was found, so a "taskId" naming a company is
        // refused, as is a company owner id naming a project. The owner may already be filled in
        // when this returns false, so callers must test the result before using it.
        const qint64 taskId = row.value(QStringLiteral("taskId")).toLongLong();
        if (taskId != 0)
            return ownerNamed(store, taskId, personId, owner) && !owner.company;
        return row.value(QStringLiteral("ownerType")).toInt() == taskrecords::kOwnerTypeCompany
            && ownerNamed(store, row.value(QStringLiteral("ownerId")).toLongLong(), personId, owner)
            && owner.company;
    }

    // The shared refusal for requests whose "taskId" ownerOf rejects, which includes ids that name
    // no project or company.
    DevReply notOwnersMember()
    {
        return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该项目成员"));
    }

    // The bin belongs to the project or company, not to whoever deleted the document: "_binBy"
    // takes no part in the match, so members see and act on the same rows.
    bool isOwnerBinRow(const QVariantMap &row, const DocumentOwner &owner)
    {
        return row.value(kInBin).toInt() == 1 && isOwnedBy(row, owner);
    }

    // A project's document tree: its top-level documents, each folder with
    // everything below it in "subList".
    DevReply findTaskArcTree(HandlerContext &context)
    {
        DocumentOwner owner;
        if (!ownerOf(context, owner))
            return notOwnersMember();
        DevStore &store = context.store();
        QVariantList list;
        // Parent 0 is the top level of each project and company alike, so the owner test is what
        // separates one from another. Below the top, tree follows the folder's own children and
        // needs no such filter.
        for (const QVariantMap &row :
            children(store, 0, [owner](const QVariantMap &row) { return isOwnedBy(row, owner); }))
            list.append(tree(store, row, true));
        return DevReply::ok(list);
    }

    // "taskId" and the list header "arcIds": documents of that project or company.
    DevReply moveTaskArcToRecycleBin(HandlerContext &context)
    {
        DocumentOwner owner;
        if (!ownerOf(context, owner))
            return notOwnersMember();
        DevStore &store = context.store();
        const QStringList ids = context.paramList(QStringLiteral("arcIds"));
        if (ids.isEmpty())
            return badRequest(QStringLiteral("arcIds"));
        QList<QVariantMap> rows;
        // The ids come as text in a header list here, not in the body as for the personal bin. An
        // unknown or unreadable id finds a row without an owner and is refused by isOwnedBy. As
        // the checks finish before the first write, a refusal leaves the selection unchanged.
        for (const QString &id : ids) {
            const QVariantMap row = store.row(kind(), id.toLongLong());
            if (!isOwnedBy(row, owner) || row.value(QStringLiteral("deleteFlag")).toInt() != 0
                || !mayChange(store, context.personId(), row))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限删除该文件"));
            rows.append(row);
        }
        for (QVariantMap row : rows) {
            row.insert(QStringLiteral("deleteFlag"), 1);
            row.insert(kInBin, 1);
            row.insert(QStringLiteral("_binBy"), context.personId());
            row.insert(QStringLiteral("_binDate"), QString::number(context.nowMs()));
            store.putRow(kind(), row);
        }
        return DevReply::ok(true);
    }

    // One page of a project's or company's bin, as the personal one.
    DevReply showTaskRecycleBin(HandlerContext &context)
    {
        DocumentOwner owner;
        if (!ownerOf(context, owner))
            return notOwnersMember();
        // The owner is captured by value, and the rows then take the same sorting, naming and
        // paging as the personal bin.
        return binPage(context, context.store().rowsWhere(kind(), [owner](const QVariantMap &row) {
            return isOwnerBinRow(row, owner);
        }));
    }

    DevReply clearTaskRecycleBin(HandlerContext &context)
    {
        DocumentOwner owner;
        if (!ownerOf(context, owner))
            return notOwnersMember();
        DevStore &store = context.store();
        // This empties the shared bin for the whole project or company, including documents that
        // other members put there.
        for (const QVariantMap &row :
            store.rowsWhere(kind(), [owner](const QVariantMap &r) { return isOwnerBinRow(r, owner); }))
            removeForGood(store, row);
        return DevReply::ok(true);
    }

    // The ids (body) of documents in the bin of a project or company the user
    // belongs to.
    DevReply deleteTaskArc(HandlerContext &context)
    {
        DevStore &store = context.store();
        QList<QVariantMap> rows;
        const QList<qint64> ids = bodyIdList(context);
        if (ids.isEmpty())
            return badRequest(QStringLiteral("taskArcIds"));
        for (qint64 id : ids) {
            const QVariantMap row = store.row(kind(), id);
            // The request names no project, so the owner is worked out afresh for each row and one
            // selection may span several projects. The order of the tests matters: ownerOfRow
            // fills in the owner that isOwnerBinRow then reads.
            DocumentOwner owner;
            if (!ownerOfRow(store, row, context.personId(), owner) || !isOwnerBinRow(row, owner))
                return DevReply::error(devcode::kForbidden, QStringLiteral("只能彻底删除回收站中的文件"));
            rows.append(row);
        }
        for (const QVariantMap &row : qAsConst(rows))
            removeForGood(store, row);
        return DevReply::ok(true);
    }

    // "arcId" and "lock" (1 locks, 0 unlocks): a locked document is changed
    // only by whoever locked it, who alone may unlock it.
    DevReply updateArcLockPerId(HandlerContext &context)
    {
        DevStore &store = context.store();
        bool ok = false;
        // The flag from paramInt tells a missing or unreadable value from a real 0. Without it, a
        // request lacking "lock" could pass for an unlock.
        const qint64 lock = context.paramInt(QStringLiteral("lock"), &ok);
        if (!ok || (lock != 0 && lock != 1))
            return badRequest(QStringLiteral("lock"));
        QVariantMap row = store.row(kind(), context.paramIntOr(QStringLiteral("arcId"), 0));
        // Folders cannot be locked, hence the test for type 0.
        if (row.isEmpty() || row.value(QStringLiteral("atype")).toInt() == 0
            || !mayChange(store, context.personId(), row))
            return DevReply::error(devcode::kForbidden, QStringLiteral("文件不存在或没有权限"));
        // A holder of 0 means unlocked. If person 7 holds the lock, person 8 is refused for both 1
        // and 0, while 7 may repeat the lock or release it. Releasing a document that is not
        // locked succeeds and changes nothing.
        const qint64 holder = row.value(QStringLiteral("lockPerId")).toLongLong();
        if (holder != 0 && holder != context.personId())
            return DevReply::error(devcode::kForbidden, QStringLiteral("文件已被他人锁定"));
        row.insert(QStringLiteral("lockPerId"), lock == 1 ? context.personId() : 0);
        store.putRow(kind(), row);
        return DevReply::ok(true);
    }

    // "ids" and "resStrings" ("10000003_<person>") as header lists.
    DevReply shareArc(HandlerContext &context)
    {
        DevStore &store = context.store();
        const QStringList ids = context.paramList(QStringLiteral("ids"));
        const QStringList targets = context.paramList(QStringLiteral("resStrings"));
        if (ids.isEmpty() || targets.isEmpty())
            return badRequest(QStringLiteral("resStrings"));
        QList<qint64> people;
        QString firstTitle;
        for (const QString &id : ids) {
            const QVariantMap row = store.row(kind(), id.toLongLong());
            if (row.isEmpty() || !mayRead(store, context.personId(), row))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限分享该文件"));
            if (firstTitle.isEmpty())
                firstTitle = row.value(QStringLiteral("title")).toString();
            // One share row is stored for each pair of document and person, so 2 documents for 3
            // people make 6 rows. The list of people is kept free of duplicates, so each is named
            // once when the single notice is sent after the loops.
            for (const QString &target : targets) {
                if (!target.startsWith(QLatin1String("10000003_")))
                    return badRequest(QStringLiteral("resStrings"));
                // The prefix "10000003_" is nine characters long, so "10000003_42" gives person
                // 42.
                const qint64 personId = target.mid(9).toLongLong();
                // Unread until the person lists the shares she received.
                store.putRow(QStringLiteral("arcShareTo"),
                    {{QStringLiteral("id"), store.newId()}, {QStringLiteral("arcId"), id.toLongLong()},
                        {QStringLiteral("personId"), personId},
                        {QStringLiteral("fromId"), context.personId()},
                        {QStringLiteral("createDate"), QString::number(context.nowMs())},
                        {QStringLiteral("_unread"), true}});
                if (!people.contains(personId))
                    people << personId;
            }
        }
        pushnotices::Notice notice;
        notice.type = pushnotices::Type::Share;
        notice.desc = ids.size() == 1
            ? QStringLiteral("分享了文件「%1」给你").arg(pushnotices::quoted(firstTitle))
            : QStringLiteral("分享了「%1」等 %2 个文件给你")
                  .arg(pushnotices::quoted(firstTitle))
                  .arg(ids.size());
        pushnotices::send(context, notice, people, pushnotices::Shown::InCentre);
        return DevReply::ok(true);
    }

    // The shares the user made ("fromId") or received ("personId"), newest
    // first: {"count", "list"} of the shared documents, each with its share's
    // id as "shareId"; "start" and "range" page them.
    DevReply shareList(HandlerContext &context, const QString &side)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        // The side is itself the name of the field compared with the caller's id, so one function
        // serves both lists.
        QList<QVariantMap> shares = store.rowsWhere(QStringLiteral("arcShareTo"),
            [me, side](const QVariantMap &row) { return row.value(side).toLongLong() == me; });
        // The receiver has seen what she was sent once her list's first page came.
        if (side == QLatin1String("personId") && context.paramIntOr(QStringLiteral("start"), 0) == 0) {
            // Each share is a copy, so taking the mark out does not alter the list being answered.
            // Unread shares are cleared across the whole list, not just those on the first page,
            // and rows without the mark are not written again.
            for (QVariantMap share : qAsConst(shares)) {
                if (share.take(QStringLiteral("_unread")).toBool())
                    store.putRow(QStringLiteral("arcShareTo"), share);
            }
        }
        std::stable_sort(shares.begin(), shares.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("createDate")).toLongLong()
                > b.value(QStringLiteral("createDate")).toLongLong();
        });
        QVariantList list;
        for (const QVariantMap &share : qAsConst(shares)) {
            const QVariantMap row = store.row(kind(), share.value(QStringLiteral("arcId")).toLongLong());
            // A share whose document is gone or in a bin is left out of both the list and the
            // count, but its row stays stored.
            if (row.isEmpty() || row.value(kInBin).toInt() == 1)
                continue;
            QVariantMap out = wire(store, row);
            // Two shares of the same document give two entries with the same document id, so
            // "shareId" is what tells them apart and what deleteShare expects back.
            out.insert(QStringLiteral("shareId"), share.value(QStringLiteral("id")));
            out.insert(QStringLiteral("shareDate"), share.value(QStringLiteral("createDate")));
            list.append(out);
        }
        return DevReply::ok(QVariantMap {{QStringLiteral("count"), list.size()},
            {QStringLiteral("list"),
                handlerutil::page(list, context.paramIntOr(QStringLiteral("start"), 0),
                    context.paramIntOr(QStringLiteral("range"), 20))}});
    }

    // "shareIds": shares the user made; another's share is refused.
    DevReply deleteShare(HandlerContext &context)
    {
        DevStore &store = context.store();
        const QStringList ids = context.paramList(QStringLiteral("shareIds"));
        if (ids.isEmpty())
            return badRequest(QStringLiteral("shareIds"));
        // A missing share reads as sender 0 and is refused like someone else's. Receivers cannot
        // cancel a share, because only the sender is compared. The first loop checks the whole
        // list so that a refusal removes nothing.
        for (const QString &id : ids) {
            const QVariantMap share = store.row(QStringLiteral("arcShareTo"), id.toLongLong());
            if (share.value(QStringLiteral("fromId")).toLongLong() != context.personId())
                return DevReply::error(devcode::kForbidden, QStringLiteral("分享不存在或不属于您"));
        }
        for (const QString &id : ids)
            store.removeRow(QStringLiteral("arcShareTo"), id.toLongLong());
        return DevReply::ok(true);
    }

    // "arcId", "title" and "parentId" as headers.
    DevReply updateArcTitle(HandlerContext &context)
    {
        DevStore &store = context.store();
        QVariantMap row = store.row(kind(), context.paramIntOr(QStringLiteral("arcId"), 0));
        const QString title = context.param(QStringLiteral("title")).trimmed();
        if (title.isEmpty())
            return badRequest(QStringLiteral("title"));
        if (row.isEmpty() || !mayChange(store, context.personId(), row))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限重命名该文件"));
        // Children refer to a folder by id, so renaming one needs no change to the rows below it.
        // The title is stored trimmed, and one made up of spaces alone was refused above.
        row.insert(QStringLiteral("title"), title);
        row.insert(QStringLiteral("operateDate"), QString::number(context.nowMs()));
        store.putRow(kind(), row);
        return DevReply::ok(placedWire(store, row));
    }

    // "taskId" (header), the documents (body): copied to the project's top.
    DevReply importTaskArcToParent(HandlerContext &context)
    {
        DevStore &store = context.store();
        QVariantMap place;
        if (!placeOf(store, context.personId(), context.paramIntOr(QStringLiteral("taskId"), 0), place))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该项目成员，无法发送"));
        QVariantList copies;
        for (qint64 id : bodyIdList(context)) {
            QVariantMap copy = store.row(kind(), id);
            if (copy.isEmpty() || !mayRead(store, context.personId(), copy))
                return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限发送该文件"));
            // The copy needs its new id before it is stored, or it would be written under the
            // original's id. It keeps "_fileId", so both rows name the same stored bytes and no
            // file is duplicated. The place replaces the owner and parent, and the sender becomes
            // the creator.
            copy.insert(QStringLiteral("id"), store.newId());
            for (auto it = place.cbegin(); it != place.cend(); ++it)
                copy.insert(it.key(), it.value());
            copy.insert(QStringLiteral("creatorId"), context.personId());
            store.putRow(kind(), copy);
            copies.append(wire(store, copy));
        }
        return DevReply::ok(copies);
    }

    // True when no document of the selection (folders with their contents)
    // was made by someone else.
    DevReply isContainsOther(HandlerContext &context)
    {
        DevStore &store = context.store();
        // The answer is settled by the first document made by someone else, and later ids are then
        // not looked at. A folder of the caller's holding one file by a colleague gives false; an
        // empty selection gives true.
        for (qint64 id : bodyIdList(context)) {
            const QVariantMap row = store.row(kind(), id);
            if (row.isEmpty())
                return DevReply::error(devcode::kBadRequest, QStringLiteral("文件不存在"));
            QList<QVariantMap> tree;
            collectTree(store, row, tree);
            for (const QVariantMap &each : qAsConst(tree)) {
                if (each.value(QStringLiteral("creatorId")).toLongLong() != context.personId())
                    return DevReply::ok(false);
            }
        }
        return DevReply::ok(true);
    }

    // "auType" (header), "arcIds" (body): "result" true when the user may
    // read every document and none is read-only for them.
    DevReply isAuthorityByType(HandlerContext &context)
    {
        bool ok = false;
        context.paramInt(QStringLiteral("auType"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("auType"));
        DevStore &store = context.store();
        bool result = true;
        for (qint64 id : bodyIdList(context)) {
            const QVariantMap row = store.row(kind(), id);
            // A missing document makes the result false instead of an error, unlike in
            // isContainsOther. An empty selection leaves the result true.
            if (row.isEmpty() || !mayRead(store, context.personId(), row)
                || row.value(QStringLiteral("privType")).toInt() == 1)
                result = false;
        }
        // The result is passed as an extra field of the envelope and the data argument stays
        // empty, unlike the handlers that answer through DevReply::ok.
        return DevReply::envelope(devcode::kOk, QVariant(), QStringLiteral("success"),
            QVariantMap {{QStringLiteral("result"), result}});
    }

    // The reviewer's decision: "arcId", "arcStatus" (2 approved, 3 rejected)
    // and "opinion" as headers; the pending review of the document is closed.
    DevReply updateTaskArcStatus(HandlerContext &context)
    {
        DevStore &store = context.store();
        // A missing "arcStatus" becomes -1 and is refused by the same test as a negative one.
        const int status = int(context.paramIntOr(QStringLiteral("arcStatus"), -1));
        if (status < 0)
            return badRequest(QStringLiteral("arcStatus"));
        QVariantMap row = store.row(kind(), context.paramIntOr(QStringLiteral("arcId"), 0));
        if (row.isEmpty() || !mayRead(store, context.personId(), row))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限审核该文件"));
        row.insert(QStringLiteral("arcStatus"), status);
        store.putRow(kind(), row);
        const qint64 arcId = row.value(QStringLiteral("id")).toLongLong();
        // The decision is kept on the document and on the "arcAudit" rows naming it, so both are
        // written here to agree. The reviewer, opinion and date are stored on the audit rows only.
        // A document without audit rows still gets its status.
        for (QVariantMap audit : store.rowsWhere(QStringLiteral("arcAudit"), [arcId](const QVariantMap &r) {
                 return r.value(QStringLiteral("arcId")).toLongLong() == arcId;
             })) {
            audit.insert(QStringLiteral("arcStatus"), status);
            audit.insert(QStringLiteral("auditorId"), context.personId());
            audit.insert(QStringLiteral("description"), context.param(QStringLiteral("opinion")));
            audit.insert(QStringLiteral("auditDate"), QString::number(context.nowMs()));
            store.putRow(QStringLiteral("arcAudit"), audit);
        }
        return DevReply::ok(true);
    }

} // namespace

// Renaming and moving are each bound to a drive path and a project path. One handler can serve
// both because it finds the document by id and leaves the differences in ownership to mayChange
// and placeOf.
void addDriveService(HandlerTable &table)
{
    table.add(clientpath::g_url_knowledgeService_arcMoveFile, arcMoveFile);
    table.add(clientpath::MethodType_MoveFileToRecycleBin_Yp, moveArcToPersonalRecycleBin);
    table.add(clientpath::MethodType_GetRecycleBinFileList_Yp, showPersonalRecycleBin);
    table.add(clientpath::MethodType_ClearRecycleBin_Yp, clearPersonalRecycleBin);
    table.add(clientpath::g_url_knowledgeService_deleteArcById, deleteArcById);
    table.add(clientpath::g_url_knowledgeService_shareArc, shareArc);
    // The lambdas fix the side, since a table entry is called with the context alone. The string
    // must be the exact field name in the share row, because shareList looks it up directly.
    table.add(clientpath::g_url_knowledgeService_findShareSumOfMine,
        [](HandlerContext &context) { return shareList(context, QStringLiteral("fromId")); });
    table.add(clientpath::g_url_knowledgeService_findShareSumByPerson,
        [](HandlerContext &context) { return shareList(context, QStringLiteral("personId")); });
    table.add(clientpath::g_url_knowledgeService_deleteShare, deleteShare);
    table.add(clientpath::g_url_knowledgeService_updateArcTitle, updateArcTitle);
    table.add(clientpath::g_url_taskService_updateTaskArcTitle, updateArcTitle);
    table.add(clientpath::g_url_taskService_arcMoveFile, arcMoveFile);
    table.add(clientpath::g_url_taskService_findTaskArcTree, findTaskArcTree);
    table.add(clientpath::MethodType_MoveFileToRecycleBin_Gsxm, moveTaskArcToRecycleBin);
    table.add(clientpath::MethodType_GetRecycleBinFileList_Gsxm, showTaskRecycleBin);
    table.add(clientpath::MethodType_ClearRecycleBin_Gsxm, clearTaskRecycleBin);
    table.add(clientpath::g_url_taskService_deleteTaskArc, deleteTaskArc);
    table.add(clientpath::g_url_knowledgeService_updateArcLockPerId, updateArcLockPerId);
    table.add(clientpath::g_url_taskService_importTaskArcToParent, importTaskArcToParent);
    table.add(clientpath::MethodType_CheckContainsOther, isContainsOther);
    table.add(clientpath::g_url_taskAuthorityService_isAuthorityByType, isAuthorityByType);
    table.add(clientpath::g_url_taskService_updateTaskArcStatus, updateTaskArcStatus);
}

ORV_HANDLER_GROUP(130, addDriveService);

} // namespace handlers
