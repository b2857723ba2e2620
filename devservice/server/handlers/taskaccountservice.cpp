// /tc/taskAccountService, project bookkeeping: entries ("accountRecord"
// rows) with their participants (member entry ids of the project) and
// attachments ("arc" rows marked with "_accountId"), drafts for the new-entry
// dialog, the project's totals, and expense categories ("consumptionType"
// rows), and the same list and totals for the statistics service's project
// overview. Only members of the project see or change its bookkeeping (the
// overview also shows it to the company's administrators); entries
// already part of a claim (tstate 1 or 2) cannot be changed or deleted.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/hrrecords.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <QDateTime>

#include <algorithm>
#include <functional>
#include <tuple>

namespace handlers {

namespace {

    // The two row kinds this service owns in the store. Category rows are tied to entries through
    // the entry's "consumptionId", and both kinds carry the project's id in "taskId".
    const QString kEntries = QStringLiteral("accountRecord");
    const QString kCategories = QStringLiteral("consumptionType");

    // Handlers return this both for a project the person is not in and for a project id that has
    // no row, so the two cases look the same to the client.
    DevReply notMember()
    {
        return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该项目的成员"));
    }

    // Reads an id field as a number whether the row holds it as text or as a number. A missing
    // field gives 0, which the callers treat as "none": an entry without "consumptionId" has
    // category 0.
    qint64 id(const QVariantMap &row, const char *key = "id")
    {
        return row.value(QLatin1String(key)).toLongLong();
    }

    // The row is looked up afresh on each call, so a membership change takes effect with the next
    // request. A request without "taskId" arrives here as project 0 and is refused unless such a
    // row exists.
    bool isProjectMember(HandlerContext &context, qint64 projectId)
    {
        const QVariantMap project = context.store().row(taskrecords::kind(), projectId);
        return !project.isEmpty() && taskrecords::isMember(project, context.personId());
    }

    // The project's member entries by member id.
    QMap<qint64, QVariantMap> membersOf(HandlerContext &context, qint64 projectId)
    {
        // Keyed by the member entry's own id, not by the person's id, because that is what an
        // entry's "participants" hold. The person's id sits in the bean's "resourceId".
        QMap<qint64, QVariantMap> out;
        const QVariantMap project = context.store().row(taskrecords::kind(), projectId);
        for (const QVariant &member : taskrecords::memberBeans(context.store(), project))
            out.insert(id(member.toMap()), member.toMap());
        return out;
    }

    // Keeps the order and any duplicates of the list. A missing value gives an empty list, and an
    // element that is no number becomes 0, so the callers must cope with an id that matches no
    // row.
    QList<qint64> idList(const QVariant &value)
    {
        QList<qint64> ids;
        for (const QVariant &element : value.toList())
            ids << element.toLongLong();
        return ids;
    }

    // The entry as the lists read it: its category's name and its
    // participants' names come from their own records.
    QVariantMap entryWire(HandlerContext &context, const QVariantMap &row)
    {
        // Starts from the plain wire form of the row and then overwrites "participants" with text
        // ids. The names are looked up at read time, so renaming a category shows at once on its
        // old entries.
        QVariantMap out = DevStore::wire(row);
        const QVariantMap category = context.store().row(kCategories, id(row, "consumptionId"));
        out.insert(QStringLiteral("consumptionName"), category.value(QStringLiteral("name")));
        // Read once per entry, before the loop, so that the participants of one entry share a
        // single lookup of the project's members.
        const QMap<qint64, QVariantMap> members = membersOf(context, id(row, "taskId"));
        QVariantList ids;
        QVariantList names;
        for (qint64 memberId : idList(row.value(QStringLiteral("participants")))) {
            ids << QString::number(memberId);
            // A participant who has since left the project gets a null name instead of being
            // skipped. That keeps the two lists the same length, so name i still belongs to id i.
            names << members.value(memberId).value(QStringLiteral("personName"));
        }
        out.insert(QStringLiteral("participants"), ids);
        out.insert(QStringLiteral("participantNameList"), names);
        return out;
    }

    // The detail form of an entry: the list form from entryWire, plus participants as objects and
    // the attachments. Both reading an entry and creating a draft answer with this shape.
    QVariantMap fullEntry(HandlerContext &context, const QVariantMap &row)
    {
        const qint64 entryId = id(row);
        const QMap<qint64, QVariantMap> members = membersOf(context, id(row, "taskId"));
        QVariantList memberList;
        for (qint64 memberId : idList(row.value(QStringLiteral("participants")))) {
            const QVariantMap member = members.value(memberId);
            // Participants have no rows of their own, so each object gets an id made from the
            // entry's id and its place in the list: entry 57 gives 570 for the first and 571 for
            // the second. The size is read before the object is appended, so counting starts at 0.
            memberList << QVariantMap {{QStringLiteral("id"), entryId * 10 + memberList.size()},
                {QStringLiteral("recordId"), entryId}, {QStringLiteral("memberId"), memberId},
                {QStringLiteral("personId"), member.value(QStringLiteral("resourceId"))},
                {QStringLiteral("personName"), member.value(QStringLiteral("personName"))}};
        }
        QVariantList attachments;
        // Attachments are found by their "_accountId" mark and not by folder or owner. An arc
        // without "deleteFlag" reads as 0 and therefore counts as present.
        for (const QVariantMap &arc :
            context.store().rowsWhere(documentrecords::kind(), [entryId](const QVariantMap &candidate) {
                return candidate.value(QStringLiteral("_accountId")).toLongLong() == entryId
                    && candidate.value(QStringLiteral("deleteFlag")).toInt() == 0;
            }))
            attachments << documentrecords::wire(context.store(), arc);
        return {{QStringLiteral("accountRecordBean"), entryWire(context, row)},
            {QStringLiteral("accountMemberList"), memberList},
            {QStringLiteral("arcSummaryList"), attachments}};
    }

    // The common source of the list, the totals and the claimable entries, so a draft is kept out
    // of all three here. A saved row has no "_draft" key, and a missing key reads as false.
    QList<QVariantMap> savedEntriesOf(HandlerContext &context, qint64 projectId)
    {
        return context.store().rowsWhere(kEntries, [projectId](const QVariantMap &row) {
            return id(row, "taskId") == projectId && !row.value(QStringLiteral("_draft")).toBool();
        });
    }

    // True when the entry belongs to a claim sent to the person for approval.
    bool approvesEntry(HandlerContext &context, qint64 entryId);

    // An entry the person may see (a member of its project or an approver
    // of its claim); empty (with the refusal) otherwise.
    QVariantMap entryFor(HandlerContext &context, qint64 entryId, DevReply *refusal)
    {
        // Existence is tested before access, so an unknown id is answered with "no such entry" and
        // not with the membership refusal. The refusal is written just in the cases where the
        // returned row is empty; callers test the row first.
        const QVariantMap row = context.store().row(kEntries, entryId);
        if (row.isEmpty()) {
            *refusal = DevReply::error(devcode::kFailed, QStringLiteral("账目不存在"));
            return {};
        }
        // Membership is tested first because approvesEntry has to scan the claims. For a project
        // member the scan is skipped.
        if (!isProjectMember(context, id(row, "taskId")) && !approvesEntry(context, entryId)) {
            *refusal = notMember();
            return {};
        }
        return row;
    }

    // The claim states on an entry are 0 for none, 1 for waiting, 2 for passed and 3 for refused.
    // State 3 gives false here, which is what lets an entry of a refused claim be edited or
    // deleted before the claim is sent again.
    bool isClaimed(const QVariantMap &row)
    {
        const int state = row.value(QStringLiteral("tstate")).toInt();
        return state == 1 || state == 2;
    }

    // Held by a claim in any state: a rejected claim keeps its entries
    // (they may be edited and the claim sent again), so no new claim takes them.
    bool inAnyClaim(const QVariantMap &row)
    {
        // Differs from isClaimed in state 3 alone: an entry of a refused claim may be changed, yet
        // it still belongs to that claim and must not enter a second one.
        return row.value(QStringLiteral("tstate")).toInt() != 0;
    }

    // The project overview of the statistics service shows the same list
    // and totals; an administrator of the project's company reads them too.
    bool mayReadOverview(HandlerContext &context, qint64 projectId)
    {
        // Has the same signature as isProjectMember, so either can be handed to listEntries and
        // outlineOf as the access rule.
        const QVariantMap project = context.store().row(taskrecords::kind(), projectId);
        if (project.isEmpty())
            return false;
        if (taskrecords::isMember(project, context.personId()))
            return true;
        // The owning company is itself a row of the same kind as the project, reached through
        // "ownerId". The owner type has to be tested first, since "ownerId" names a company just
        // for company projects.
        return project.value(QStringLiteral("ownerType")).toInt() == taskrecords::kOwnerTypeCompany
            && companyrecords::isAdmin(
                context.store().row(taskrecords::kind(), id(project, "ownerId")), context.personId());
    }

    using ReadRight = bool (*)(HandlerContext &, qint64);

    // Shared by the accounting list and the statistics overview, which differ in the access rule
    // passed in as a function pointer. The rows come out in the store's order; no sorting happens
    // here.
    DevReply listEntries(HandlerContext &context, ReadRight mayRead)
    {
        const qint64 projectId = context.paramIntOr(QStringLiteral("taskId"), 0);
        if (!mayRead(context, projectId))
            return notMember();
        // Filters that are absent let everything through: an empty type code, category 0, or a
        // date that does not parse and so leaves that end of the range open.
        const QString code = context.param(QStringLiteral("recordType"));
        const qint64 category = context.paramIntOr(QStringLiteral("consumptionId"), 0);
        const QDate start = QDate::fromString(context.param(QStringLiteral("startDate")), Qt::ISODate);
        const QDate end = QDate::fromString(context.param(QStringLiteral("endDate")), Qt::ISODate);
        QVariantList list;
        for (const QVariantMap &row : savedEntriesOf(context, projectId)) {
            // The filter's days are days at UTC+8, whatever this machine's zone.
            const QDate day = hrrecords::hourDay(row.value(QStringLiteral("accountDate")));
            // Both ends of the range are included. With a start of 2026-03-01 and an end of
            // 2026-03-31, entries dated on either of those two days are listed, while one from
            // 2026-04-01 is skipped.
            if ((!code.isEmpty() && row.value(QStringLiteral("recordType")).toString() != code)
                || (category != 0 && id(row, "consumptionId") != category) || (start.isValid() && day < start)
                || (end.isValid() && day > end))
                continue;
            list << entryWire(context, row);
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    DevReply listAccountRecord(HandlerContext &context)
    {
        return listEntries(context, isProjectMember);
    }

    // Adds up the saved entries by type, whatever their claim state, so refused and waiting
    // expenses count as well. Despite the "Count" in the reply's keys, the values are sums of
    // money.
    DevReply outlineOf(HandlerContext &context, ReadRight mayRead)
    {
        const qint64 projectId = context.paramIntOr(QStringLiteral("taskId"), 0);
        if (!mayRead(context, projectId))
            return notMember();
        double sums[3] = {0, 0, 0};
        // The position of a code here is its index in sums, and the reply reads the sums in the
        // same order, so the three must be changed together. T00003 goes to the expenditure,
        // T00004 to the income and T00005 to the third total.
        const QStringList codes {
            QStringLiteral("T00003"), QStringLiteral("T00004"), QStringLiteral("T00005")};
        for (const QVariantMap &row : savedEntriesOf(context, projectId)) {
            const int kind = codes.indexOf(row.value(QStringLiteral("recordType")).toString());
            // A code outside the list gives index -1 and must be skipped before it is used on the
            // array. Two T00003 entries of 120 and 30 and one T00004 entry of 500 give 150, 500
            // and 0.
            if (kind >= 0)
                sums[kind] += row.value(QStringLiteral("accountMoney")).toDouble();
        }
        return DevReply::ok(QVariantMap {{QStringLiteral("expenditureCount"), sums[0]},
            {QStringLiteral("incomeCount"), sums[1]}, {QStringLiteral("moneyCount"), sums[2]}});
    }

    DevReply getAccountRecordOutline(HandlerContext &context)
    {
        return outlineOf(context, isProjectMember);
    }

    // Drafts can be read here too, since entryFor does not look at "_draft"; it is the lists and
    // totals that leave them out.
    DevReply getAccountRecord(HandlerContext &context)
    {
        DevReply refusal;
        const QVariantMap row = entryFor(context, context.paramIntOr(QStringLiteral("id"), 0), &refusal);
        return row.isEmpty() ? refusal : DevReply::ok(fullEntry(context, row));
    }

    // A draft entry: it stays out of lists and totals until it is saved.
    DevReply saveTempAccountRecord(HandlerContext &context)
    {
        const qint64 projectId = context.paramIntOr(QStringLiteral("taskId"), 0);
        if (!isProjectMember(context, projectId))
            return notMember();
        // Times are stored as text holding milliseconds, as the rest of this code expects when it
        // sorts and filters by them.
        const QString now = QString::number(context.nowMs());
        // The draft starts with an amount of 0, which updateAccountRecord would refuse, so it has
        // to be given a real amount before it can become a saved entry. It has no "consumptionId"
        // yet, which reads as category 0.
        const QVariantMap row {{QStringLiteral("id"), context.store().newId()},
            {QStringLiteral("taskId"), projectId},
            {QStringLiteral("recordType"), context.param(QStringLiteral("strType"))},
            {QStringLiteral("accountMoney"), 0.0}, {QStringLiteral("accountDate"), now},
            {QStringLiteral("createDate"), now}, {QStringLiteral("updateDate"), now},
            {QStringLiteral("creatorId"), context.personId()},
            {QStringLiteral("createName"),
                handlerutil::personWire(context.store(), context.personId()).value(QStringLiteral("pname"))},
            {QStringLiteral("tstate"), 0}, {QStringLiteral("participants"), QVariantList()},
            {QStringLiteral("_draft"), true}};
        context.store().putRow(kEntries, row);
        // The reply carries the new id, which the client needs for adding attachments and for the
        // later updateAccountRecord call that turns the draft into an entry.
        return DevReply::ok(fullEntry(context, row));
    }

    // Saves both a fresh draft and an existing entry. The checks all come before the first change
    // to the row, so a refused request leaves the stored entry as it was.
    DevReply updateAccountRecord(HandlerContext &context)
    {
        const QVariantMap body = context.jsonBody().toMap();
        DevReply refusal;
        QVariantMap row = entryFor(context, body.value(QStringLiteral("id")).toLongLong(), &refusal);
        if (row.isEmpty())
            return refusal;
        // Drafts and free entries have state 0 and pass, and so do entries of a refused claim with
        // state 3. Changing an amount while a claim waits or has passed would make it differ from
        // the sum that was approved.
        if (isClaimed(row))
            return DevReply::error(devcode::kFailed, QStringLiteral("该账目已提交报销，不能修改"));
        const double money = body.value(QStringLiteral("accountMoney")).toDouble();
        const QString code = body.value(QStringLiteral("recordType")).toString();
        // A missing or unreadable amount converts to 0 and is refused here as well. The upper
        // limit of 1e10 is itself still accepted.
        if (money <= 0 || money > 1e10)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("请填写有效金额"));
        // These are the same three codes outlineOf adds up. An entry with another code would be
        // listed but would be absent from the totals.
        if (!QStringList {QStringLiteral("T00003"), QStringLiteral("T00004"), QStringLiteral("T00005")}
                 .contains(code))
            return DevReply::error(devcode::kBadRequest, QStringLiteral("账目类型不正确"));
        const QDateTime day
            = handlerutil::serviceTimeFromText(body.value(QStringLiteral("accountDate")).toString());
        // Participants are checked against the members the project has now. Ids that are no longer
        // members are dropped without an error, so saving an old entry again also removes people
        // who have left.
        const QMap<qint64, QVariantMap> members = membersOf(context, id(row, "taskId"));
        QVariantList participants;
        for (qint64 memberId : idList(body.value(QStringLiteral("participants")))) {
            if (members.contains(memberId))
                participants << memberId;
        }
        row.insert(QStringLiteral("recordType"), code);
        row.insert(QStringLiteral("accountMoney"), money);
        // A date that cannot be read keeps the day the entry already had, which for a draft is the
        // time it was created.
        if (day.isValid())
            row.insert(QStringLiteral("accountDate"), QString::number(day.toMSecsSinceEpoch()));
        row.insert(QStringLiteral("consumptionId"), body.value(QStringLiteral("consumptionId")).toLongLong());
        // Longer remarks are cut to their first 100 characters rather than refused.
        row.insert(QStringLiteral("remarks"), body.value(QStringLiteral("remarks")).toString().left(100));
        row.insert(QStringLiteral("participants"), participants);
        row.insert(QStringLiteral("updateId"), context.personId());
        row.insert(QStringLiteral("updateDate"), QString::number(context.nowMs()));
        // This is what makes a draft count: without the "_draft" mark savedEntriesOf returns the
        // row, so it appears in lists and totals. The row's other keys, such as "tstate" and
        // "_claimId", keep their values, so an edited entry stays with its refused claim.
        row.remove(QStringLiteral("_draft"));
        context.store().putRow(kEntries, row);
        return DevReply::ok(entryWire(context, row), QStringLiteral("保存成功"));
    }

    DevReply deleteAccountRecord(HandlerContext &context)
    {
        DevReply refusal;
        const QVariantMap row = entryFor(context, context.paramIntOr(QStringLiteral("id"), 0), &refusal);
        if (row.isEmpty())
            return refusal;
        if (isClaimed(row))
            return DevReply::error(devcode::kFailed, QStringLiteral("该账目已提交报销，不能删除"));
        // An entry of a refused claim can be deleted while the claim's "_records" still names it.
        // The code that walks "_records" therefore skips ids whose row is gone.
        context.store().removeRow(kEntries, id(row));
        return DevReply::ok(QVariant(), QStringLiteral("删除成功"));
    }

    // Cloud documents the person may read join the entry as attachments of
    // their own (the stored file is shared).
    DevReply uploadOnlineArc(HandlerContext &context)
    {
        DevReply refusal;
        const QVariantMap entry = entryFor(context, context.paramIntOr(QStringLiteral("id"), 0), &refusal);
        if (entry.isEmpty())
            return refusal;
        DevStore &store = context.store();
        QVariantList added;
        // Documents that do not exist, have "atype" 0 or may not be read are passed over in
        // silence. The reply lists just the attachments that were made, so the client can see from
        // it which ids were taken.
        for (qint64 arcId : idList(context.jsonBody())) {
            const QVariantMap source = store.row(documentrecords::kind(), arcId);
            if (source.isEmpty() || source.value(QStringLiteral("atype")).toInt() == 0
                || !documentrecords::mayRead(store, context.personId(), source))
                continue;
            // The copy takes over every field of the source, including whatever points to the
            // stored file, and then replaces the identity, owner and place. The source document's
            // own row is not touched.
            QVariantMap row = source;
            row.insert(QStringLiteral("id"), store.newId());
            row.insert(QStringLiteral("ownerType"), documentrecords::kOwnerTypePerson);
            row.insert(QStringLiteral("ownerId"), context.personId());
            row.insert(QStringLiteral("taskId"), 0);
            // The parent is the entry's id with its sign turned, -57 for entry 57. The entry's
            // attachments are not looked up by it; fullEntry and deleteItemArc go by "_accountId".
            row.insert(QStringLiteral("parentId"), -id(entry));
            row.insert(QStringLiteral("_accountId"), id(entry));
            row.insert(QStringLiteral("createDate"), QString::number(context.nowMs()));
            store.putRow(documentrecords::kind(), row);
            added << documentrecords::wire(store, row);
        }
        return DevReply::ok(added);
    }

    // Works through the ids in order and stops at the first one that fails, with the attachments
    // before it already removed.
    DevReply deleteItemArc(HandlerContext &context)
    {
        DevStore &store = context.store();
        for (qint64 arcId : idList(context.jsonBody())) {
            const QVariantMap arc = store.row(documentrecords::kind(), arcId);
            const qint64 entryId = arc.value(QStringLiteral("_accountId")).toLongLong();
            // Both a missing row and an ordinary document without the "_accountId" mark give 0.
            // This keeps the handler from removing documents that are not attachments of an entry.
            if (entryId == 0)
                return DevReply::error(devcode::kFailed, QStringLiteral("附件不存在"));
            DevReply refusal;
            // The right to remove an attachment follows from the right to its entry, and it is
            // tested per id because the ids may belong to different entries.
            if (entryFor(context, entryId, &refusal).isEmpty())
                return refusal;
            store.removeRow(documentrecords::kind(), arcId);
        }
        return DevReply::ok(QVariant(), QStringLiteral("删除成功"));
    }

    // Newest first, as the entry table shows them: by the entry's day, then
    // by when it was made.
    void sortNewestFirst(QList<QVariantMap> &rows)
    {
        // The dates are stored as text and have to be compared as numbers, since as text "999"
        // would come after "1000". The id comes last to settle entries made in the same
        // millisecond.
        const auto key = [](const QVariantMap &row) {
            return std::make_tuple(row.value(QStringLiteral("accountDate")).toLongLong(),
                row.value(QStringLiteral("createDate")).toLongLong(), id(row));
        };
        // Comparing with "greater" turns the order round in all three parts of the key. Entries
        // dated 200 and made at 5 and 9, plus one dated 100 and made at 20, come out as made at 9,
        // 5 and 20.
        std::stable_sort(rows.begin(), rows.end(),
            [&key](const QVariantMap &a, const QVariantMap &b) { return key(a) > key(b); });
    }

    // The project's saved expense entries that no claim holds yet, newest
    // first: the client lists them in the order given, and an entry just
    // made stood last, under a list of dozens, where nobody saw it.
    DevReply listRecordByExpenditure(HandlerContext &context)
    {
        const qint64 projectId = context.paramIntOr(QStringLiteral("taskId"), 0);
        if (!isProjectMember(context, projectId))
            return notMember();
        // Sorting happens before filtering, and the loop keeps the order, so the reply is sorted
        // as well.
        QList<QVariantMap> rows = savedEntriesOf(context, projectId);
        sortNewestFirst(rows);
        QVariantList list;
        for (const QVariantMap &row : qAsConst(rows)) {
            // Entries of a refused claim are left out too, because inAnyClaim counts state 3. They
            // go back to approval through updateApprovalState on their own claim.
            if (row.value(QStringLiteral("recordType")).toString() == QLatin1String("T00003")
                && !inAnyClaim(row))
                list << entryWire(context, row);
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // One claim of the listed entries; 417 when one of them was claimed
    // meanwhile (or is no unclaimed expense of the project).
    DevReply saveTrialRecord(HandlerContext &context)
    {
        // The project comes from the request, and each listed entry is then checked to belong to
        // it, so being a member of one project gives no way to claim the entries of another.
        const qint64 projectId = context.paramIntOr(QStringLiteral("taskId"), 0);
        if (!isProjectMember(context, projectId))
            return notMember();
        const QList<qint64> ids = idList(context.jsonBody());
        if (ids.isEmpty())
            return badRequest(QStringLiteral("没有要报销的账目"));
        DevStore &store = context.store();
        // The first pass checks all entries and adds up their amounts, and the second one writes.
        // With a single pass, a bad entry late in the list would leave the earlier ones marked as
        // claimed without a claim to hold them.
        QList<QVariantMap> rows;
        double sum = 0;
        for (qint64 entryId : ids) {
            const QVariantMap row = store.row(kEntries, entryId);
            // This has to be tested against the stored row and not against what the client last
            // listed, since another member may have claimed the entry in between.
            if (row.isEmpty() || id(row, "taskId") != projectId || inAnyClaim(row)
                || row.value(QStringLiteral("recordType")).toString() != QLatin1String("T00003"))
                return DevReply::error(417, QStringLiteral("部分账目已被其他管理员提交审批"));
            rows << row;
            sum += row.value(QStringLiteral("accountMoney")).toDouble();
        }
        const qint64 claimId = store.newId();
        QVariantList records;
        // The loop takes a copy of each row because it is changed before being stored. State 1
        // locks the entry against editing and deleting until the claim is decided.
        for (QVariantMap row : rows) {
            row.insert(QStringLiteral("tstate"), 1);
            row.insert(QStringLiteral("_claimId"), claimId);
            store.putRow(kEntries, row);
            records << id(row);
        }
        const QVariantMap project = store.row(taskrecords::kind(), projectId);
        // The claim keeps its own copy of the project's title and of the sum, so later changes to
        // either do not alter it by themselves. No "_approvers" are stored, which makes claimWire
        // use the company's current approvers until the first decision. Claim 812 gets the record
        // code BX812.
        store.putRow(QStringLiteral("claim"),
            {{QStringLiteral("id"), claimId}, {QStringLiteral("taskId"), projectId},
                {QStringLiteral("title"), project.value(QStringLiteral("title"))},
                {QStringLiteral("creatorId"), context.personId()}, {QStringLiteral("accountMoney"), sum},
                {QStringLiteral("recordCode"), QStringLiteral("BX%1").arg(claimId)},
                {QStringLiteral("tstate"), 1},
                {QStringLiteral("createDate"), QString::number(context.nowMs())},
                {QStringLiteral("_records"), records}});
        return DevReply::ok(QVariant(), QStringLiteral("提交成功"));
    }

    QVariantMap categoryWire(const QVariantMap &row)
    {
        return DevStore::wire(row);
    }

    DevReply listConsumptionType(HandlerContext &context)
    {
        const qint64 projectId = context.paramIntOr(QStringLiteral("taskId"), 0);
        if (!isProjectMember(context, projectId))
            return notMember();
        const QString code = context.param(QStringLiteral("strType"));
        QVariantList list;
        // An empty type code lists the project's categories of all types.
        for (const QVariantMap &row : context.store().rowsWhere(kCategories, [&](const QVariantMap &row) {
                 return id(row, "taskId") == projectId
                     && (code.isEmpty() || row.value(QStringLiteral("strType")).toString() == code);
             }))
            list << categoryWire(row);
        return DevReply::ok(list);
    }

    // A name has to be unique within one project and one type code, so the same name may stand
    // under two codes. The comparison is exact, including upper and lower case. The except
    // argument leaves one category out of the search; 0 stands for none.
    bool nameUsed(
        HandlerContext &context, qint64 projectId, const QString &code, const QString &name, qint64 except)
    {
        return !context.store()
                    .rowsWhere(kCategories,
                        [&](const QVariantMap &row) {
                            return id(row, "taskId") == projectId && id(row) != except
                                && row.value(QStringLiteral("strType")).toString() == code
                                && row.value(QStringLiteral("name")).toString() == name;
                        })
                    .isEmpty();
    }

    DevReply saveConsumptionType(HandlerContext &context)
    {
        const qint64 projectId = context.paramIntOr(QStringLiteral("taskId"), 0);
        if (!isProjectMember(context, projectId))
            return notMember();
        // Trimming comes before the length and duplicate checks, so a name of blanks counts as
        // empty and " Travel " collides with an existing "Travel". Up to 10 characters are
        // accepted.
        const QString name = context.param(QStringLiteral("name")).trimmed();
        const QString code = context.param(QStringLiteral("strType"));
        if (name.isEmpty() || name.size() > 10)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("分类名称不正确"));
        if (nameUsed(context, projectId, code, name, 0))
            return DevReply::error(devcode::kFailed, QStringLiteral("分类名称重复"));
        const QVariantMap row {{QStringLiteral("id"), context.store().newId()},
            {QStringLiteral("taskId"), projectId}, {QStringLiteral("name"), name},
            {QStringLiteral("strType"), code}, {QStringLiteral("creatorId"), context.personId()},
            {QStringLiteral("createDate"), QString::number(context.nowMs())},
            {QStringLiteral("alias"), QString()}};
        context.store().putRow(kCategories, row);
        return DevReply::ok(categoryWire(row));
    }

    DevReply updateConsumptionTypeName(HandlerContext &context)
    {
        // The project is taken from the stored category and not from the request, so the
        // membership check applies to the project the category really belongs to.
        QVariantMap row = context.store().row(kCategories, context.paramIntOr(QStringLiteral("id"), 0));
        if (row.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("分类不存在"));
        if (!isProjectMember(context, id(row, "taskId")))
            return notMember();
        const QString name = context.param(QStringLiteral("name")).trimmed();
        if (name.isEmpty() || name.size() > 10)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("分类名称不正确"));
        // The category's own id is excepted; otherwise saving it under its present name would be
        // refused as a duplicate of itself.
        if (nameUsed(
                context, id(row, "taskId"), row.value(QStringLiteral("strType")).toString(), name, id(row)))
            return DevReply::error(devcode::kFailed, QStringLiteral("分类名称重复"));
        // Entries refer to the category by id and read its name when they are sent, so no entry
        // has to be rewritten after a rename.
        row.insert(QStringLiteral("name"), name);
        context.store().putRow(kCategories, row);
        return DevReply::ok(categoryWire(row));
    }

    // The category goes with every entry filed under it.
    DevReply deleteConsumptionType(HandlerContext &context)
    {
        const QVariantMap row = context.store().row(kCategories, context.paramIntOr(QStringLiteral("id"), 0));
        if (row.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("分类不存在"));
        if (!isProjectMember(context, id(row, "taskId")))
            return notMember();
        const qint64 categoryId = id(row);
        // Drafts, free entries and entries of a refused claim are removed with the category. Those
        // waiting in a claim or already passed stay, so that the claim keeps what it was made for;
        // entryWire then finds no category row and gives them a null name.
        for (const QVariantMap &entry :
            context.store().rowsWhere(kEntries, [categoryId](const QVariantMap &entry) {
                return id(entry, "consumptionId") == categoryId && !isClaimed(entry);
            }))
            context.store().removeRow(kEntries, id(entry));
        context.store().removeRow(kCategories, categoryId);
        return DevReply::ok(QVariant(), QStringLiteral("删除成功"));
    }

    // --- claims: "claim" rows with the entry ids they hold ("_records"), the
    // approvers asked ("_approvers", person ids) and their states ("_states").

    const QString kClaims = QStringLiteral("claim");

    // Turns a stored time into the service's calendar day, so claim dates compare with the
    // filter's days and not with exact times.
    QDate dayOf(const QVariant &msText)
    {
        return handlerutil::serviceDay(msText.toLongLong());
    }

    // The day of a date filter ("2026-12-01T00:00:00.000+0800"); null when absent.
    QDate filterDay(HandlerContext &context, const char *name)
    {
        // Cutting to ten characters leaves "2026-12-01" of the example, so the time and zone in
        // the text have no influence on the day.
        return QDate::fromString(context.param(QLatin1String(name)).left(10), Qt::ISODate);
    }

    // Gives the project's "ownerId" without looking at the owner type, and 0 when the project's
    // row is gone.
    qint64 companyOf(HandlerContext &context, qint64 projectId)
    {
        return id(context.store().row(taskrecords::kind(), projectId), "ownerId");
    }

    // The approvers of a claim: those it was sent to, else the company's
    // claim approvers now, every one in the claim's state.
    QVariantMap claimWire(HandlerContext &context, const QVariantMap &claim)
    {
        // The stored approvers win once they exist. Until then the list follows the company's
        // "trialMember" rows of type 1, so a change among those also changes who is asked about an
        // undecided claim.
        QList<qint64> approvers = idList(claim.value(QStringLiteral("_approvers")));
        if (approvers.isEmpty()) {
            const qint64 company = companyOf(context, id(claim, "taskId"));
            for (const QVariantMap &row :
                context.store().rowsWhere(QStringLiteral("trialMember"), [company](const QVariantMap &row) {
                    return id(row, "taskId") == company
                        && row.value(QStringLiteral("trialType")).toInt() == 1;
                }))
                approvers << id(row, "personId");
        }
        const QVariantList states = claim.value(QStringLiteral("_states")).toList();
        QVariantList ids;
        QVariantList names;
        QVariantList stateList;
        // The three lists are built in step, and "_states" is matched to the approvers by
        // position. Where there is no state for a place, the claim's own state is used: approvers
        // 7 and 9 with states [2] and a claim state of 1 give [2, 1].
        for (int i = 0; i < approvers.size(); ++i) {
            ids << QString::number(approvers.at(i));
            names << handlerutil::personWire(context.store(), approvers.at(i)).value(QStringLiteral("pname"));
            stateList << (i < states.size() ? states.at(i).toInt()
                                            : claim.value(QStringLiteral("tstate")).toInt());
        }
        // Both "approvalId" and "relationId" carry the claim's id. The client sends it back as
        // "approvalId" to read the details or to resubmit.
        return {{QStringLiteral("approvalId"), QString::number(id(claim))},
            {QStringLiteral("relationId"), QString::number(id(claim))},
            {QStringLiteral("title"), claim.value(QStringLiteral("title"))},
            {QStringLiteral("accountMoney"), claim.value(QStringLiteral("accountMoney")).toDouble()},
            {QStringLiteral("createDate"), claim.value(QStringLiteral("createDate"))},
            {QStringLiteral("tstate"), claim.value(QStringLiteral("tstate"))},
            {QStringLiteral("personIdList"), ids}, {QStringLiteral("createNameList"), names},
            {QStringLiteral("tstateList"), stateList}};
    }

    // Claims passing the state ("tstate", 0 or absent for all) and day filters,
    // oldest first.
    QVariantMap claimList(HandlerContext &context, const std::function<bool(const QVariantMap &)> &owner)
    {
        // The owner predicate decides whose claims are meant and the request's filters narrow them
        // further. It is called while the store is scanned and not kept afterwards, so callers may
        // capture their locals by reference.
        const int state = static_cast<int>(context.paramIntOr(QStringLiteral("tstate"), 0));
        const QDate start = filterDay(context, "startDate");
        const QDate end = filterDay(context, "endDate");
        QList<QVariantMap> rows = context.store().rowsWhere(kClaims, [&](const QVariantMap &row) {
            const QDate day = dayOf(row.value(QStringLiteral("createDate")));
            // A day filter that is missing or unreadable leaves its end open, and both given days
            // are included.
            return owner(row) && (state == 0 || row.value(QStringLiteral("tstate")).toInt() == state)
                && (!start.isValid() || day >= start) && (!end.isValid() || day <= end);
        });
        // Compared as numbers because the times are stored as text. Claims made in the same
        // millisecond may come out in either order.
        std::sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("createDate")).toLongLong()
                < b.value(QStringLiteral("createDate")).toLongLong();
        });
        QVariantList list;
        for (const QVariantMap &row : rows)
            list << claimWire(context, row);
        return {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}};
    }

    // The claims of a project, for its members.
    DevReply listTrialRecord(HandlerContext &context)
    {
        const qint64 projectId = context.paramIntOr(QStringLiteral("taskId"), 0);
        if (!isProjectMember(context, projectId))
            return notMember();
        return DevReply::ok(claimList(
            context, [projectId](const QVariantMap &row) { return id(row, "taskId") == projectId; }));
    }

    // The claims the person made in the company's projects.
    DevReply listMyLaunchTrialRecord(HandlerContext &context)
    {
        // In this request "taskId" holds the company's id and not a project's. No membership check
        // is needed for the result, since the filter lets through just the claims the person made.
        const qint64 company = context.paramIntOr(QStringLiteral("taskId"), 0);
        const qint64 person = context.personId();
        return DevReply::ok(claimList(context, [&](const QVariantMap &row) {
            return id(row, "creatorId") == person && companyOf(context, id(row, "taskId")) == company;
        }));
    }

    // The claim's owner, its project's members and its approvers may read it.
    bool mayReadClaim(HandlerContext &context, const QVariantMap &claim)
    {
        // The approvers are read from the wire form so that the fallback to the company's current
        // approvers applies here too. They are text there, and idList turns them back into numbers
        // for the comparison.
        const QVariantMap wire = claimWire(context, claim);
        return id(claim, "creatorId") == context.personId() || isProjectMember(context, id(claim, "taskId"))
            || idList(wire.value(QStringLiteral("personIdList"))).contains(context.personId());
    }

    DevReply listTrialDetailed(HandlerContext &context)
    {
        const QVariantMap claim
            = context.store().row(kClaims, context.paramIntOr(QStringLiteral("approvalId"), 0));
        if (claim.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("报销申请不存在"));
        if (!mayReadClaim(context, claim))
            return DevReply::error(devcode::kForbidden, QStringLiteral("无权查看该报销申请"));
        QVariantList entries;
        // Entries deleted since the claim was made are skipped, so the list can be shorter than
        // "_records".
        for (qint64 entryId : idList(claim.value(QStringLiteral("_records")))) {
            const QVariantMap row = context.store().row(kEntries, entryId);
            if (!row.isEmpty())
                entries << entryWire(context, row);
        }
        // The amount is the sum stored with the claim, not one worked out from the list. If a
        // claim of 100 and 50 was refused and the second entry then deleted, the header still says
        // 150 until the claim is sent again.
        const QVariantMap header {{QStringLiteral("id"), QString::number(id(claim))},
            {QStringLiteral("recordCode"), claim.value(QStringLiteral("recordCode"))},
            {QStringLiteral("creatorId"), QString::number(id(claim, "creatorId"))},
            {QStringLiteral("createDate"), claim.value(QStringLiteral("createDate"))},
            {QStringLiteral("accountMoney"), claim.value(QStringLiteral("accountMoney")).toDouble()},
            {QStringLiteral("tstate"), claim.value(QStringLiteral("tstate"))}};
        return DevReply::ok(QVariantMap {{QStringLiteral("approvalSheetBean"), header},
            {QStringLiteral("accountRecordBeanList"),
                QVariantMap {{QStringLiteral("count"), entries.size()}, {QStringLiteral("list"), entries}}}});
    }

    // A rejected claim of the person goes to approval again, with the
    // entries it still holds and their sum.
    DevReply updateApprovalState(HandlerContext &context)
    {
        QVariantMap claim = context.store().row(kClaims, context.paramIntOr(QStringLiteral("approvalId"), 0));
        if (claim.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("报销申请不存在"));
        if (id(claim, "creatorId") != context.personId())
            return DevReply::error(devcode::kForbidden, QStringLiteral("只能重新提交自己的报销申请"));
        // State 3 is the one state that can be sent again: a waiting claim is already with its
        // approvers, and a passed one is finished.
        if (claim.value(QStringLiteral("tstate")).toInt() != 3)
            return DevReply::error(devcode::kFailed, QStringLiteral("只有已驳回的报销申请可以重新提交"));
        double sum = 0;
        QVariantList kept;
        // The entries are locked again with state 1, and the sum is taken from their present
        // amounts, since they could be edited or deleted while the claim was refused. With 100
        // left of 100 and 50, the claim goes out with 100.
        for (qint64 entryId : idList(claim.value(QStringLiteral("_records")))) {
            QVariantMap row = context.store().row(kEntries, entryId);
            if (row.isEmpty())
                continue;
            row.insert(QStringLiteral("tstate"), 1);
            context.store().putRow(kEntries, row);
            sum += row.value(QStringLiteral("accountMoney")).toDouble();
            kept << entryId;
        }
        // Reaching this with nothing kept means that no entry row existed, so the loop has written
        // nothing and the claim stays refused.
        if (kept.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("报销申请中没有账目"));
        // All approvers go back to waiting, including those who had passed the claim before, since
        // its contents may have changed. The old refusal has to be replaced too, or the claim
        // would be judged refused again at the next decision.
        QVariantList states;
        for (int i = 0; i < claimWire(context, claim).value(QStringLiteral("personIdList")).toList().size();
             ++i)
            states << 1;
        claim.insert(QStringLiteral("tstate"), 1);
        claim.insert(QStringLiteral("_states"), states);
        // The ids of deleted entries are dropped from the claim here, which brings "_records" back
        // in line with the sum.
        claim.insert(QStringLiteral("_records"), kept);
        claim.insert(QStringLiteral("accountMoney"), sum);
        context.store().putRow(kClaims, claim);
        return DevReply::ok(QVariant(), QStringLiteral("重新提交成功"));
    }

    // --- approving claims: the approver's own state is the claim's
    // "_states" entry at the approver's place (else the claim's "tstate").

    QList<qint64> claimApprovers(HandlerContext &context, const QVariantMap &claim)
    {
        // The approvers in the order of claimWire. That order matters, because a place in this
        // list is also the place in "_states".
        return idList(claimWire(context, claim).value(QStringLiteral("personIdList")));
    }

    // Looks through the claims for one that holds the entry and asks this person. The claim's
    // state plays no part, so an approver can still open the entry after deciding. The record test
    // comes first and spares the approver lookup for other claims.
    bool approvesEntry(HandlerContext &context, qint64 entryId)
    {
        return !context.store()
                    .rowsWhere(kClaims,
                        [&](const QVariantMap &claim) {
                            return idList(claim.value(QStringLiteral("_records"))).contains(entryId)
                                && claimApprovers(context, claim).contains(context.personId());
                        })
                    .isEmpty();
    }

    // Uses the same fallback as claimWire, so both report the same state for an approver. A person
    // who is not an approver has index -1 and gets the claim's own state.
    int approverState(HandlerContext &context, const QVariantMap &claim, qint64 approver)
    {
        const int index = claimApprovers(context, claim).indexOf(approver);
        const QVariantList states = claim.value(QStringLiteral("_states")).toList();
        if (index >= 0 && index < states.size())
            return states.at(index).toInt();
        return claim.value(QStringLiteral("tstate")).toInt();
    }

    // The claims of the company's projects sent to the person for approval,
    // as the approver sees them: the lists start with the claimant and the
    // approver's own state; "tstate" 1 also takes claims not yet looked at.
    DevReply listMyTrialRecord(HandlerContext &context)
    {
        const qint64 company = context.paramIntOr(QStringLiteral("taskId"), 0);
        const qint64 me = context.personId();
        const int state = static_cast<int>(context.paramIntOr(QStringLiteral("tstate"), 0));
        const QDate start = filterDay(context, "startDate");
        const QDate end = filterDay(context, "endDate");
        // Unlike in claimList, both days are required here. The comparisons below rely on that and
        // do not test the dates for validity again.
        if (!start.isValid() || !end.isValid())
            return badRequest(QStringLiteral("startDate"));
        QList<QVariantMap> rows = context.store().rowsWhere(kClaims, [&](const QVariantMap &row) {
            const QDate day = dayOf(row.value(QStringLiteral("createDate")));
            // The company and day tests stand before the approver test because that one may need
            // another search through the store.
            if (companyOf(context, id(row, "taskId")) != company || day < start || day > end
                || !claimApprovers(context, row).contains(me))
                return false;
            // The filter goes by the person's own state, not the claim's. A claim that this
            // approver has passed while others still wait shows up under 2 here, although the
            // claim itself is in state 1.
            const int mine = approverState(context, row, me);
            return state == 0 || mine == state || (state == 1 && mine == 0);
        });
        std::sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("createDate")).toLongLong()
                < b.value(QStringLiteral("createDate")).toLongLong();
        });
        QVariantList list;
        for (const QVariantMap &row : rows) {
            QVariantMap wire = claimWire(context, row);
            const qint64 creator = id(row, "creatorId");
            // These values replace the approver lists that claimWire put under the same keys.
            // Persons and names then have two places, claimant first, while "tstateList" has one,
            // the approver's own state.
            wire.insert(
                QStringLiteral("personIdList"), QVariantList {QString::number(creator), QString::number(me)});
            wire.insert(QStringLiteral("createNameList"),
                QVariantList {
                    handlerutil::personWire(context.store(), creator).value(QStringLiteral("pname")),
                    handlerutil::personWire(context.store(), me).value(QStringLiteral("pname"))});
            wire.insert(QStringLiteral("tstateList"), QVariantList {approverState(context, row, me)});
            list << wire;
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // The approver passes (2) or refuses (3) the listed claims, each while it
    // waits for that approver. A claim is refused once one approver refuses
    // and passed once all pass; its entries follow the claim's state.
    DevReply updateApprovalTrialState(HandlerContext &context)
    {
        // A missing state reads as 0 and is refused together with anything but 2 and 3, so this
        // request cannot set a claim back to waiting.
        const int tstate = static_cast<int>(context.paramIntOr(QStringLiteral("tstate"), 0));
        if (tstate != 2 && tstate != 3)
            return badRequest(QStringLiteral("tstate"));
        const qint64 me = context.personId();
        // Changed claims are collected first and stored after the whole list has been checked. One
        // claim that is unknown, foreign or already decided thus refuses the request without any
        // claim having been changed.
        QList<QVariantMap> claims;
        for (const QVariant &value : context.jsonBody().toList()) {
            QVariantMap claim = context.store().row(kClaims, value.toString().toLongLong());
            if (claim.isEmpty())
                return DevReply::error(devcode::kFailed, QStringLiteral("报销申请不存在"));
            const QList<qint64> approvers = claimApprovers(context, claim);
            if (!approvers.contains(me))
                return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该报销申请的审批人"));
            // The person's own state decides, not the claim's, so one approver's decision does not
            // keep the others from giving theirs.
            const int mine = approverState(context, claim, me);
            if (mine != 0 && mine != 1)
                return DevReply::error(devcode::kFailed, QStringLiteral("该报销申请已审批，不能重复审批"));
            QVariantList states;
            QVariantList ids;
            bool allPassed = true;
            bool refused = false;
            // Builds the new states in the order of the approvers, taking the request's state for
            // this person and the present one for the others. From [1, 1], a pass by the second
            // gives [1, 2] and the claim stays at 1; a pass by the first then gives [2, 2] and the
            // claim gets 2.
            for (qint64 approver : approvers) {
                const int state = approver == me ? tstate : approverState(context, claim, approver);
                states << state;
                ids << approver;
                allPassed = allPassed && state == 2;
                refused = refused || state == 3;
            }
            // Storing the approvers with their states fixes the list from the first decision on.
            // If it still followed the company's approvers, a later change among them would shift
            // the places and assign states to the wrong people.
            claim.insert(QStringLiteral("_approvers"), ids);
            claim.insert(QStringLiteral("_states"), states);
            // A refusal outweighs any passes: [2, 3] makes the claim 3, and it stays 3 when a
            // remaining approver passes it later.
            claim.insert(QStringLiteral("tstate"), refused ? 3 : (allPassed ? 2 : 1));
            claims << claim;
        }
        if (claims.isEmpty())
            return badRequest(QStringLiteral("ids"));
        for (const QVariantMap &claim : qAsConst(claims)) {
            context.store().putRow(kClaims, claim);
            const int state = claim.value(QStringLiteral("tstate")).toInt();
            for (qint64 entryId : idList(claim.value(QStringLiteral("_records")))) {
                QVariantMap entry = context.store().row(kEntries, entryId);
                if (entry.isEmpty())
                    continue;
                // The entry takes the claim's overall state and not this approver's decision. At 1
                // or 2 it stays locked, and at 3 isClaimed lets it be edited again. Entries that
                // no longer exist were skipped just above.
                entry.insert(QStringLiteral("tstate"), state);
                context.store().putRow(kEntries, entry);
            }
        }
        return DevReply::ok(QVariant(), QStringLiteral("审批成功"));
    }

} // namespace

// Ties each client path to its handler. The handlers check access themselves, so a path added here
// has no check beyond the one its handler makes.
void addTaskAccountService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskAccountService_listAccountRecord, listAccountRecord);
    table.add(clientpath::g_url_taskAccountService_getAccountRecordOutline, getAccountRecordOutline);
    // The statistics paths reuse the list and the totals with the wider rule that also admits the
    // company's administrators. The lambdas are needed because the table's handlers take just the
    // context, while these functions also take the access rule.
    table.add(clientpath::g_url_taskStctisticsService_listAccountRecord,
        [](HandlerContext &context) { return listEntries(context, mayReadOverview); });
    table.add(clientpath::g_url_taskStctisticsService_getAccountRecordOutline,
        [](HandlerContext &context) { return outlineOf(context, mayReadOverview); });
    table.add(clientpath::g_url_taskAccountService_getAccountRecord, getAccountRecord);
    table.add(clientpath::g_url_taskAccountService_saveTempAccountRecord, saveTempAccountRecord);
    table.add(clientpath::g_url_taskAccountService_updateAccountRecord, updateAccountRecord);
    table.add(clientpath::g_url_taskAccountService_deleteAccountRecord, deleteAccountRecord);
    table.add(clientpath::g_url_taskAccountService_uploadOnlineArc, uploadOnlineArc);
    table.add(clientpath::g_url_taskAccountService_deleteItemArc, deleteItemArc);
    table.add(clientpath::g_url_taskAccountService_listConsumptionType, listConsumptionType);
    table.add(clientpath::g_url_taskAccountService_listRecordByExpenditure, listRecordByExpenditure);
    table.add(clientpath::g_url_taskAccountService_saveTrialRecord, saveTrialRecord);
    table.add(clientpath::g_url_taskAccountService_saveConsumptionType, saveConsumptionType);
    table.add(clientpath::g_url_taskAccountService_updateConsumptionTypeName, updateConsumptionTypeName);
    table.add(clientpath::g_url_taskAccountService_deleteConsumptionType, deleteConsumptionType);
    table.add(clientpath::g_url_taskAccountService_listTrialRecord, listTrialRecord);
    table.add(clientpath::g_url_taskAccountService_listMyLaunchTrialRecord, listMyLaunchTrialRecord);
    table.add(clientpath::g_url_taskAccountService_listTrialDetailed, listTrialDetailed);
    table.add(clientpath::g_url_taskAccountService_updateApprovalState, updateApprovalState);
    table.add(clientpath::g_url_taskAccountService_listMyTrialRecord, listMyTrialRecord);
    table.add(clientpath::g_url_taskAccountService_updateApprovalTrialState, updateApprovalTrialState);
}

ORV_HANDLER_GROUP(320, addTaskAccountService);

} // namespace handlers
