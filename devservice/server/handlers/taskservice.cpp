// /tc/taskService: the user's projects, companies and discussion groups.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/pushnotices.h>
#include <devservice/server/handlers/taskrecords.h>

#include <data/syncbehaviour.h>

#include <QMap>
#include <QSet>

namespace handlers {

namespace {

    using namespace taskrecords;

    // Turns rows into full TaskBos, each with its members and sub-projects, in the order given.
    // Callers pass the whole result to pageOf, so a bean is built for every row, even those the
    // page then leaves out.
    QVariantList taskBos(HandlerContext &context, const QList<QVariantMap> &rows)
    {
        QVariantList out;
        for (const QVariantMap &row : rows)
            out.append(taskBo(context.store(), row, context.nowMs()));
        return out;
    }

    // Top-level projects of the user; with ownerType 40010001 the company's
    // projects grouped under their company.
    DevReply findTaskBos(HandlerContext &context)
    {
        // Zero stands for "no filter" in ownerType, ownerId and states, so a request without
        // parameters gets the first 30 top-level projects of the user, whatever their state or
        // owner.
        const qint64 start = context.paramIntOr(QStringLiteral("start"), 0);
        const qint64 size = context.paramIntOr(QStringLiteral("pageSize"), 30);
        const int ownerType = int(context.paramIntOr(QStringLiteral("ownerType"), 0));
        const qint64 ownerId = context.paramIntOr(QStringLiteral("ownerId"), 0);
        const int states = int(context.paramIntOr(QStringLiteral("states"), 0));
        const qint64 me = context.personId();
        // The filter captures these locals by reference, which holds because rowsOf uses it within
        // this call. It narrows the user's own projects further; it can't add one he doesn't
        // belong to.
        auto keep = [&](const QVariantMap &row) {
            // A sub-project already comes along in the "subList" of its parent's TaskBo, so
            // listing it here as well would show it twice.
            if (row.value(QStringLiteral("parentId")).toLongLong() != 0)
                return false;
            // Despite the plural name this is one state compared for equality: states=2 keeps only
            // the rows whose tstate is 2.
            if (states != 0 && row.value(QStringLiteral("tstate")).toInt() != states)
                return false;
            if (ownerType != 0 && row.value(QStringLiteral("ownerType")).toInt() != ownerType)
                return false;
            return ownerId == 0 || row.value(QStringLiteral("ownerId")).toLongLong() == ownerId;
        };
        const QList<QVariantMap> projects = rowsOf(context.store(), me, kProjectCategory, keep);
        // Every other owner type, 0 included, gets one flat page. With 45 matching projects, start
        // 30 and pageSize 30, the list holds rows 30 to 44.
        if (ownerType != kOwnerTypeCompany)
            return DevReply::ok(pageOf(taskBos(context, projects), start, size));

        QVariantList blocks;
        // Each company of the user gets a block, even one without matching projects, whose page is
        // then empty. A project owned by a company the user isn't in appears in no block, although
        // he is a member of the project.
        for (const QVariantMap &company : rowsOf(context.store(), me, kCompanyCategory)) {
            const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
            QList<QVariantMap> own;
            for (const QVariantMap &project : projects) {
                if (project.value(QStringLiteral("ownerId")).toLongLong() == companyId)
                    own.append(project);
            }
            // start and pageSize apply inside each company's block and not to the blocks: with
            // pageSize 30, two companies can bring up to 60 projects in one answer.
            blocks.append(QVariantMap {
                {QStringLiteral("summaryBean"), summary(context.store(), company, context.nowMs())},
                {QStringLiteral("taskBo"), pageOf(taskBos(context, own), start, size)},
            });
        }
        // This count is the number of company blocks. The number of projects is found in each
        // block's own page.
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), blocks.size()}, {QStringLiteral("list"), blocks}});
    }

    // The body lists the categories asked for as texts ("4": discussion groups).
    DevReply findMyTaskList(HandlerContext &context)
    {
        // The texts are read as numbers, "4" as 4; a text that is no number becomes 0, which is
        // none of the categories in taskrecords.h. A body that is no list leaves this empty and so
        // falls to the default below.
        QList<int> categories;
        for (const QVariant &category : context.jsonBody().toList())
            categories << category.toInt();
        if (categories.isEmpty())
            categories << kChatGroupCategory;
        QVariantList list;
        // The categories are joined in the order asked for, and paging runs over the joined list.
        // For ["4", "1"] with 3 groups and 4 projects, start 3 begins at the first project. A
        // category named twice is listed twice.
        for (int category : qAsConst(categories))
            list += taskBos(context, rowsOf(context.store(), context.personId(), category));
        return DevReply::ok(pageOf(list, context.paramIntOr(QStringLiteral("start"), 0),
            context.paramIntOr(QStringLiteral("pageSize"), 30)));
    }

    // A person as the member pickers read one.
    QVariantMap pickerPerson(const QVariantMap &person)
    {
        // The id comes from the row and not from the caller, so an empty row gives an entry with a
        // null id and name and only "type" set. pickable below takes the id as an argument
        // instead.
        return {{QStringLiteral("id"), person.value(QStringLiteral("id"))},
            {QStringLiteral("name"), person.value(QStringLiteral("pname"))},
            {QStringLiteral("username"), person.value(QStringLiteral("username"))},
            {QStringLiteral("occupationName"), person.value(QStringLiteral("occupationName"))},
            {QStringLiteral("type"), 1}};
    }

    // The user's companies with their departments and members, in the form
    // of the member pickers: {"id", "name", "teamId", "pname",
    // "depatmentList": [{"id", "name", "memberList"}], "memlist"}.
    DevReply getMyCompanyList(HandlerContext &context)
    {
        DevStore &store = context.store();
        QVariantList list;
        for (const QVariantMap &company : rowsOf(store, context.personId(), kCompanyCategory)) {
            const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
            QVariantList departments;
            // Departments point to their company through "taskId", since a company is itself a
            // task record.
            for (const QVariantMap &department :
                store.rowsWhere(QStringLiteral("department"), [companyId](const QVariantMap &row) {
                    return row.value(QStringLiteral("taskId")).toLongLong() == companyId;
                })) {
                QVariantList people;
                for (const QVariant &id : department.value(QStringLiteral("_members")).toList())
                    people.append(pickerPerson(store.row(QStringLiteral("person"), id.toLongLong())));
                departments.append(
                    QVariantMap {{QStringLiteral("id"), department.value(QStringLiteral("id"))},
                        {QStringLiteral("name"), department.value(QStringLiteral("name"))},
                        {QStringLiteral("memberList"), people}});
            }
            // Unlike "memlist" in taskMemberManager2, this one holds all members of the company,
            // also those already listed under a department.
            QVariantList everyone;
            for (qint64 id : members(company))
                everyone.append(pickerPerson(store.row(QStringLiteral("person"), id)));
            // teamId goes through text to a number, so a row that stores it as text or as a number
            // sends the same numeric form; an empty or unreadable one is sent as 0. "pname" is the
            // name of the company's manager, not of the company.
            list.append(QVariantMap {{QStringLiteral("id"), companyId},
                {QStringLiteral("name"), company.value(QStringLiteral("title"))},
                {QStringLiteral("teamId"), company.value(QStringLiteral("teamId")).toString().toLongLong()},
                {QStringLiteral("pname"),
                    store.row(QStringLiteral("person"), company.value(QStringLiteral("manager")).toLongLong())
                        .value(QStringLiteral("pname"))},
                {QStringLiteral("depatmentList"), departments}, {QStringLiteral("memlist"), everyone},
                {QStringLiteral("manager"), company.value(QStringLiteral("manager")).toLongLong()},
                {QStringLiteral("createDate"), company.value(QStringLiteral("createDate"))}});
        }
        return DevReply::ok(handlerutil::page(list, context.paramIntOr(QStringLiteral("start"), 0),
            context.paramIntOr(QStringLiteral("pageSize"), 30)));
    }

    // Answers with the TaskBo of a single record. The category isn't looked at, so the id of a
    // discussion group or company is answered in the same way as that of a project, provided the
    // user is a member.
    DevReply findTaskBOById(HandlerContext &context)
    {
        bool ok = false;
        const qint64 id = context.paramInt(QStringLiteral("taskId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("taskId"));
        const QVariantMap row = context.store().row(kind(), id);
        // This has to come before the membership check: an empty row has no members to find, and a
        // deleted project would otherwise be reported as one the user isn't in.
        if (row.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("项目不存在或已被删除"));
        if (!isMember(row, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该项目的成员"));
        return DevReply::ok(taskBo(context.store(), row, context.nowMs()));
    }

    // The projects the user opened last: the most recently operated ones.
    // The counters above the user's project list: his projects by state
    // (2 running, 3 finished, 4 suspended), the sub-projects among them and
    // his companies.
    DevReply getTaskOutline(HandlerContext &context)
    {
        // No filter is passed here, so sub-projects are part of the list and of every counter
        // below, unlike in findTaskBos.
        const QList<QVariantMap> projects = rowsOf(context.store(), context.personId(), kProjectCategory);
        int doing = 0;
        int finished = 0;
        int suspended = 0;
        int subProjects = 0;
        // A project in a state other than 2, 3 or 4 shows up only in "count": states 1, 2, 2 and 3
        // give count 4, doingNum 2, finishedNum 1 and suspendedNum 0. A sub-project counts both in
        // its state and in taskNum, so the numbers don't add up to "count".
        for (const QVariantMap &row : projects) {
            const int state = row.value(QStringLiteral("tstate")).toInt();
            doing += state == 2 ? 1 : 0;
            finished += state == 3 ? 1 : 0;
            suspended += state == 4 ? 1 : 0;
            subProjects += row.value(QStringLiteral("parentId")).toLongLong() != 0 ? 1 : 0;
        }
        // In this answer taskNum is the number of sub-projects and taskTeamNum the number of
        // companies. The company statistics use the same two keys for other figures.
        return DevReply::ok(QVariantMap {{QStringLiteral("count"), projects.size()},
            {QStringLiteral("doingNum"), doing}, {QStringLiteral("finishedNum"), finished},
            {QStringLiteral("suspendedNum"), suspended}, {QStringLiteral("taskNum"), subProjects},
            {QStringLiteral("taskTeamNum"),
                rowsOf(context.store(), context.personId(), kCompanyCategory).size()},
            {QStringLiteral("outlineList"), QVariantList()}});
    }

    // Lists the user's recent projects: takes his current projects, swaps in the visit time where
    // there are visits, sorts by "operateDate" and cuts to "recentCount". Without any visit the
    // projects' own operateDate decides.
    DevReply listTaskHistory(HandlerContext &context)
    {
        QList<QVariantMap> projects = rowsOf(context.store(), context.personId(), kProjectCategory);
        // Projects the user opened ("projectVisit" records) come first, newest
        // visit first; when there are any, only they count as recent.
        QMap<qint64, qint64> visits;
        const qint64 me = context.personId();
        // The map holds one time per project; when several visit rows name the same one, the row
        // read last sets it.
        for (const QVariantMap &visit :
            context.store().rowsWhere(QStringLiteral("projectVisit"), [me](const QVariantMap &row) {
                return row.value(QStringLiteral("personId")).toLongLong() == me;
            }))
            visits.insert(visit.value(QStringLiteral("taskId")).toLongLong(),
                visit.value(QStringLiteral("operateDate")).toLongLong());
        // Going through the user's projects and not through the visits drops those he has since
        // left. If he has visits but none to a current project, the answer is an empty list; it
        // doesn't go back to the unvisited ones.
        if (!visits.isEmpty()) {
            QList<QVariantMap> visited;
            for (QVariantMap project : qAsConst(projects)) {
                const qint64 id = project.value(QStringLiteral("id")).toLongLong();
                if (!visits.contains(id))
                    continue;
                // The visit time replaces operateDate in this copy only, so that one sort serves
                // both cases. Nothing is written to the store, but the client receives the visit
                // time as the project's operateDate.
                project.insert(QStringLiteral("operateDate"), visits.value(id));
                visited << project;
            }
            projects = visited;
        }
        // The sort is stable, so projects with equal times keep the id order of rowsOf: times 100,
        // 300, 300 become 300, 300, 100 with the lower id first among the equal ones. Times are
        // compared as numbers because dates may be stored as text.
        std::stable_sort(projects.begin(), projects.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("operateDate")).toLongLong()
                > b.value(QStringLiteral("operateDate")).toLongLong();
        });
        const qint64 count = context.paramIntOr(QStringLiteral("recentCount"), 5);
        return DevReply::ok(pageOf(taskBos(context, projects), 0, count));
    }

    // Hands a company to another member (its owner only); with quitTask
    // "true" the former owner leaves it too.
    DevReply updateTaskManager(HandlerContext &context)
    {
        // companyFor either fills the row or sets the refusal to send back. The changes below are
        // made to this copy and reach the store only with putRow.
        QVariantMap row;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Owner, &row, &refusal))
            return refusal;
        bool ok = false;
        const qint64 newOwner = context.paramInt(QStringLiteral("managerId"), &ok);
        const qint64 me = context.personId();
        // Refused alike are a missing managerId, the owner naming himself and a person outside the
        // company. The membership test keeps a company from ending up with a manager who isn't in
        // it.
        if (!ok || newOwner == me || !isMember(row, newOwner))
            return DevReply::error(devcode::kFailed, QStringLiteral("请选择公司的其他成员"));
        // Both fields name the person in charge and have to change together; otherwise the former
        // owner would still stand in one of them.
        row.insert(QStringLiteral("manager"), newOwner);
        row.insert(QStringLiteral("teamManager"), newOwner);
        QList<qint64> admins = companyrecords::admins(row);
        // The new owner may already be an administrator, and adding him again would put his id in
        // the list twice.
        if (!admins.contains(newOwner))
            admins << newOwner;
        companyrecords::setAdmins(row, admins);
        // Only the exact text "true" makes the former owner leave; "1" or "TRUE" keeps him in the
        // company.
        const bool quits = context.param(QStringLiteral("quitTask")) == QLatin1String("true");
        if (quits)
            companyrecords::dropPerson(row, me);
        // One write after all changes, so the store never holds a company with the new manager but
        // the old administrators. The notices follow it, and their receivers are worked out from
        // the changed row.
        context.store().putRow(kind(), row);
        pushnotices::send(context, pushnotices::aboutRecord(row, syncbehaviour::kDetailChanged),
            pushnotices::companyAdmins(row), pushnotices::Shown::DataOnly);
        if (quits)
            pushnotices::tellMembers(context, row, {}, {me}, {});
        return DevReply::ok();
    }

    // Whether the user may enter a project or company ("taskId"): members and
    // managers may; the answer also carries its state and manager.
    DevReply isGetIntoTask(HandlerContext &context)
    {
        // An unknown or absent taskId is answered with a plain ok without data and not with an
        // error. For a record that exists, its state and managers are sent to non-members too;
        // "isGetInto" tells whether the user may enter, as 1 or 0.
        const QVariantMap row = context.store().row(kind(), context.paramIntOr(QStringLiteral("taskId"), 0));
        if (row.isEmpty())
            return DevReply::ok();
        return DevReply::ok(QVariantMap {
            {QStringLiteral("taskId"), row.value(QStringLiteral("id"))},
            {QStringLiteral("state"), row.value(QStringLiteral("tstate"))},
            {QStringLiteral("parentId"), row.value(QStringLiteral("parentId"))},
            {QStringLiteral("taskManager"), row.value(QStringLiteral("manager"))},
            {QStringLiteral("teamManager"), row.value(QStringLiteral("teamManager"))},
            {QStringLiteral("isGetInto"), isMember(row, context.personId()) ? 1 : 0},
        });
    }

    // "还原": the document takes the stored file of its version "versionId",
    // which leaves the list (it is the document now); the file it held
    // until then is kept as a version, so that restoring loses nothing.
    DevReply restoreArcVersion(HandlerContext &context, qint64 arcId, qint64 versionId)
    {
        DevStore &store = context.store();
        QVariantMap document = store.row(documentrecords::kind(), arcId);
        // Restoring needs the right to change the document, while findArcVersion, which leads
        // here, has asked only for the right to read it.
        if (!documentrecords::mayChange(store, context.personId(), document))
            return DevReply::error(devcode::kForbidden, QStringLiteral("无编辑权限，无法还原"));
        const QVariantMap version = store.row(QStringLiteral("arcVersion"), versionId);
        // The version must belong to this very document. Without the arcId comparison a versionId
        // of another document would bring in that document's file, past the rights checked above.
        if (version.isEmpty() || version.value(QStringLiteral("arcId")).toLongLong() != arcId)
            return DevReply::error(devcode::kFailed, QStringLiteral("该版本不存在"));
        const int current = document.value(QStringLiteral("version")).toInt();
        const QString now = QString::number(context.nowMs());
        // The present file is saved before the document is overwritten. Restoring version 2 (file
        // B) of a document at version 5 (file A) adds a version row 5 with A, moves the document
        // to version 6 with B and removes row 2. The user who restores is entered as creator of
        // the saved row.
        store.putRow(QStringLiteral("arcVersion"),
            {{QStringLiteral("id"), store.newId()}, {QStringLiteral("arcId"), arcId},
                {QStringLiteral("taskId"), document.value(QStringLiteral("taskId"))},
                {QStringLiteral("fileName"), document.value(QStringLiteral("title"))},
                {QStringLiteral("fileSize"), document.value(QStringLiteral("asize"))},
                {QStringLiteral("creatorId"), context.personId()}, {QStringLiteral("createDate"), now},
                {QStringLiteral("version"), current}, {QStringLiteral("ext1"), QString()},
                {QStringLiteral("ext2"), QString()}, {QStringLiteral("ext3"), QString()},
                {QStringLiteral("_fileId"), document.value(QStringLiteral("_fileId"))}});
        // Only the file, its size, the version number and the date change; the document keeps its
        // title even if the version had another fileName. The size is "asize" in a document but
        // "fileSize" in a version.
        document.insert(QStringLiteral("_fileId"), version.value(QStringLiteral("_fileId")));
        document.insert(QStringLiteral("asize"), version.value(QStringLiteral("fileSize")));
        document.insert(QStringLiteral("version"), current + 1);
        document.insert(QStringLiteral("operateDate"), now);
        store.putRow(documentrecords::kind(), document);
        // Removed last, once the document refers to the file, so that at each step some row still
        // names it.
        store.removeRow(QStringLiteral("arcVersion"), versionId);
        return DevReply::ok(documentrecords::wire(store, document), QStringLiteral("还原成功"));
    }

    // The stored versions of a document, newest first: {"list": [...]}; with
    // "versionId" the restore of that version.
    DevReply findArcVersion(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 arcId = context.paramIntOr(QStringLiteral("arcId"), 0);
        if (!documentrecords::mayRead(store, context.personId(), store.row(documentrecords::kind(), arcId)))
            return DevReply::error(devcode::kForbidden, QStringLiteral("没有权限查看该文件"));
        // The presence of the parameter decides, not its value: a request with any versionId is a
        // restore and changes the store, though it uses the same path as the listing.
        if (context.hasParam(QStringLiteral("versionId")))
            return restoreArcVersion(context, arcId, context.paramIntOr(QStringLiteral("versionId"), 0));
        QList<QVariantMap> versions
            = store.rowsWhere(QStringLiteral("arcVersion"), [arcId](const QVariantMap &row) {
                  return row.value(QStringLiteral("arcId")).toLongLong() == arcId;
              });
        // Sorted by version number and not by date. Restored versions leave gaps in the numbers,
        // so these are no positions in the list.
        std::stable_sort(versions.begin(), versions.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("version")).toInt() > b.value(QStringLiteral("version")).toInt();
        });
        QVariantList list;
        for (const QVariantMap &version : qAsConst(versions)) {
            QVariantMap out = DevStore::wire(version);
            // The client knows the file as "fileId"; the value is taken from the stored row, not
            // from the wire copy.
            out.insert(QStringLiteral("fileId"), version.value(QStringLiteral("_fileId")));
            list.append(out);
        }
        return DevReply::ok(QVariantMap {{QStringLiteral("list"), list}});
    }

    // Describes one person for the pickers of taskMemberManager2. The id is the one passed in, so
    // it is set even if the store has no such person; pickables checks for that first.
    QVariantMap pickable(const DevStore &store, qint64 personId)
    {
        const QVariantMap person = store.row(QStringLiteral("person"), personId);
        return {{QStringLiteral("id"), personId},
            {QStringLiteral("name"), person.value(QStringLiteral("pname"))},
            {QStringLiteral("username"), person.value(QStringLiteral("username"))},
            {QStringLiteral("occupationName"), person.value(QStringLiteral("occupationName"))},
            {QStringLiteral("picon"), person.value(QStringLiteral("picon"))}};
    }

    // Keeps the order of the ids and skips those without a person row, so the result can be
    // shorter than the list passed in.
    QVariantList pickables(const DevStore &store, const QList<qint64> &ids)
    {
        QVariantList list;
        for (qint64 id : ids) {
            if (store.hasRow(QStringLiteral("person"), id))
                list.append(pickable(store, id));
        }
        return list;
    }

    // The people a member picker offers: the user's companies with their
    // departments ("companys"), the members of the record "taskId"
    // ("currentMembers") and the user's contact groups ("contactTeamList").
    DevReply taskMemberManager2(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 me = context.personId();
        QVariantList companies;
        for (const QVariantMap &company : rowsOf(store, me, kCompanyCategory)) {
            const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
            QVariantList departments;
            // Collects everybody who sits in some department of this company. It starts empty for
            // each company, because a person placed in one may have no department in another.
            QSet<qint64> placed;
            for (const QVariantMap &department : companyrecords::departments(store, companyId)) {
                QList<qint64> ids;
                for (const QVariant &id : department.value(QStringLiteral("_members")).toList()) {
                    ids << id.toLongLong();
                    placed.insert(id.toLongLong());
                }
                departments.append(
                    QVariantMap {{QStringLiteral("id"), department.value(QStringLiteral("id"))},
                        {QStringLiteral("name"), department.value(QStringLiteral("name"))},
                        {QStringLiteral("memberList"), pickables(store, ids)}});
            }
            // "memlist" gets only the members without a department, so the picker doesn't offer a
            // person twice within a company: members 1, 2 and 3 with 2 in a department leave 1 and
            // 3.
            QList<qint64> unplaced;
            for (qint64 id : members(company)) {
                if (!placed.contains(id))
                    unplaced << id;
            }
            companies.append(QVariantMap {{QStringLiteral("id"), companyId},
                {QStringLiteral("name"), company.value(QStringLiteral("title"))},
                {QStringLiteral("teamId"), company.value(QStringLiteral("teamId"))},
                {QStringLiteral("depatmentList"), departments}, // wire spelling
                {QStringLiteral("memlist"), pickables(store, unplaced)}});
        }
        // Without a taskId the lookup uses id 0. The record isn't tested for being empty here; the
        // membership test in the answer covers that case.
        const qint64 recordId = context.paramIntOr(QStringLiteral("taskId"), 0);
        const QVariantMap record = store.row(kind(), recordId);
        QVariantList teams;
        for (const QVariantMap &group : handlerutil::contactGroupsOf(store, me)) {
            const qint64 groupId = group.value(QStringLiteral("id")).toLongLong();
            QList<qint64> ids;
            for (const QVariantMap &link : handlerutil::friendsIn(store, groupId))
                ids << link.value(QStringLiteral("personId")).toLongLong();
            // "members" counts the links of the group, while "personList" holds only persons the
            // store knows, so the count can be the larger of the two.
            teams.append(QVariantMap {{QStringLiteral("teamId"), groupId},
                {QStringLiteral("teamName"), group.value(QStringLiteral("tname"))},
                {QStringLiteral("ttype"), group.value(QStringLiteral("ttype"))},
                {QStringLiteral("members"), ids.size()},
                {QStringLiteral("personList"), pickables(store, ids)}});
        }
        // The members of a record are shown only to somebody who is in it; others get an empty
        // list, and the rest of the answer stays the same.
        return DevReply::ok(QVariantMap {{QStringLiteral("companys"), companies},
            {QStringLiteral("currentMembers"),
                isMember(record, me) ? pickables(store, members(record)) : QVariantList()},
            {QStringLiteral("contactTeamList"), teams}});
    }

} // namespace

// Binds each path to its handler. Restoring a version has no entry of its own: it is reached
// through findArcVersion when the request carries a versionId.
void addTaskService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskService_taskMemberManager2, taskMemberManager2);
    table.add(clientpath::g_url_taskService_updateTaskManager, updateTaskManager);
    table.add(clientpath::g_url_taskService_findArcVersion_GetDocVersion, findArcVersion);
    table.add(clientpath::g_url_taskService_findTaskBos, findTaskBos);
    table.add(clientpath::g_url_taskService_findMyTaskList, findMyTaskList);
    table.add(clientpath::g_url_taskService_getMyCompanyList, getMyCompanyList);
    table.add(clientpath::g_url_taskService_findTaskBOById, findTaskBOById);
    table.add(clientpath::g_url_taskService_listTaskHistory, listTaskHistory);
    table.add(clientpath::g_url_taskService_getTaskOutline, getTaskOutline);
    table.add(clientpath::g_url_taskService_isGetIntoTask, isGetIntoTask);
}

ORV_HANDLER_GROUP(50, addTaskService);

} // namespace handlers
