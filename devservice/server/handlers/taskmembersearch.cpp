// /tc/taskMemberService search*: the global search of the title bar and the
// search page. Every request carries "searchStr", "start" and "pageSize";
// a hit is a record whose text holds searchStr (case-sensitive, as typed)
// among what the user may see:
//
//   projects and companies  the user's own (member): title or manager's name
//   tasks                   of those projects and companies, or that the
//                           user takes part in: title or manager's name
//   files                   own drive (dateType 1), the user's projects (2)
//                           and companies (3): title or creator's name
//   contacts                persons who share a project, company or chat
//                           group with the user, and friends (name or
//                           occupation); the user's chat groups (title)
//
// The search reports projects with category 0 and companies with 5, tasks
// of a company with tCategory 5 and every other task with 0.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/documentrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/planrecords.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <QSet>

namespace handlers {

namespace {

    // Runs a text search over projects, tasks, files and contacts on behalf of the asking user.
    // Each request builds a Search, which fixes the store, user, time and text once, and each of
    // its section methods scans the store, drops what the user may not see, matches the text and
    // returns the full list of hits. Visibility of projects, tasks and files rests on owners(),
    // while contacts() gathers its own circle of people. Paging comes last, in the handlers, so
    // the outline can count the very same lists.
    constexpr int kPersonHit = 10000003;
    constexpr int kChatGroupHit = 10000008;
    constexpr int kOwnerTypeCompany = 40010001;

    // Yields 0 for a row without an id, because toLongLong() on an invalid QVariant gives 0.
    qint64 idOf(const QVariantMap &row)
    {
        return row.value(QStringLiteral("id")).toLongLong();
    }

    // Gives an empty string when the person row has no name, and matches() never accepts an empty
    // value, so such a record can be found only through its other text.
    QString nameOf(const DevStore &store, const QVariant &personId)
    {
        return store.row(QStringLiteral("person"), personId.toLongLong())
            .value(QStringLiteral("pname"))
            .toString();
    }

    // The search's own category numbers.
    int searchCategory(const QVariantMap &row)
    {
        // Anything that is not a company is reported as 0, including an empty row; tasks() relies
        // on this when a task's owner is not in the store.
        return row.value(QStringLiteral("tcategory")).toInt() == taskrecords::kCompanyCategory
            ? taskrecords::kCompanyCategory
            : 0;
    }

    // Holds the inputs of one request and offers one method per kind of hit. The methods are const
    // and keep no results, so they can be called in any order, and each call scans the store
    // afresh.
    struct Search
    {
        explicit Search(HandlerContext &context)
            : store(context.store())
            , me(context.personId())
            , now(context.nowMs())
            , text(context.param(QStringLiteral("searchStr")))
        {
        }

        // The test for empty text is essential: QString::contains() is true for an empty string,
        // so without it a blank search would return everything the user can see.
        bool matches(const QString &value) const { return !text.isEmpty() && value.contains(text); }

        // Projects and companies of the user, in id order.
        QList<QVariantMap> owners() const
        {
            // Chat groups live under the same record kind, which is why the category is tested
            // along with the membership.
            return store.rowsWhere(taskrecords::kind(), [this](const QVariantMap &row) {
                const int category = row.value(QStringLiteral("tcategory")).toInt();
                return (category == taskrecords::kProjectCategory
                           || category == taskrecords::kCompanyCategory)
                    && taskrecords::isMember(row, me);
            });
        }

        QVariantList projects() const
        {
            QVariantList out;
            for (const QVariantMap &row : owners()) {
                // The manager's name is looked up only when the title did not match, as && stops
                // at the first false operand.
                if (!matches(row.value(QStringLiteral("title")).toString())
                    && !matches(nameOf(store, row.value(QStringLiteral("manager")))))
                    continue;
                // The summary is built first and its "tcategory" then overwritten with the
                // search's own number; in the other order the summary would bring back the stored
                // one.
                QVariantMap summary = taskrecords::summary(store, row, now);
                summary.insert(QStringLiteral("tcategory"), searchCategory(row));
                out << summary;
            }
            return out;
        }

        // {"itemBean", "taskBean", "scheduleSummaryBean"} of each task hit.
        QVariantList tasks(const QStringList &statuses) const
        {
            // The ids are collected once, so that each task needs only a set lookup instead of
            // another pass over the owners.
            QSet<qint64> ownerIds;
            for (const QVariantMap &row : owners())
                ownerIds.insert(idOf(row));
            QVariantList out;
            for (const QVariantMap &item : store.rows(planrecords::itemKind())) {
                const qint64 ownerId = item.value(QStringLiteral("taskId")).toLongLong();
                // Taking part is a second way in, beside membership of the owner: a manager or
                // participant finds the task even when not a member of its project. Participants
                // are compared in text form, hence the conversion of the user's id.
                const bool takesPart
                    = item.value(QStringLiteral("participant")).toList().contains(QString::number(me))
                    || item.value(QStringLiteral("manager")).toLongLong() == me;
                if (!ownerIds.contains(ownerId) && !takesPart)
                    continue;
                // An empty status list switches the filter off. Otherwise the status must equal
                // one of the requested texts exactly.
                if (!statuses.isEmpty()
                    && !statuses.contains(item.value(QStringLiteral("status")).toString()))
                    continue;
                if (!matches(item.value(QStringLiteral("title")).toString())
                    && !matches(nameOf(store, item.value(QStringLiteral("manager")))))
                    continue;
                const QVariantMap owner = store.row(taskrecords::kind(), ownerId);
                QVariantMap bean = planrecords::itemWire(store, item);
                // The spelling differs between the two beans, "tCategory" in the item and
                // "tcategory" in its owner, and both are set from the same owner row so that they
                // agree.
                bean.insert(QStringLiteral("tCategory"), searchCategory(owner));
                QVariantMap ownerBean
                    = owner.isEmpty() ? QVariantMap() : taskrecords::summary(store, owner, now);
                // A task without an owner row keeps an empty "taskBean". Inserting the category
                // regardless would make it look like a real owner with a single field.
                if (!owner.isEmpty())
                    ownerBean.insert(QStringLiteral("tcategory"), searchCategory(owner));
                out << QVariantMap {{QStringLiteral("itemBean"), bean},
                    {QStringLiteral("taskBean"), ownerBean},
                    {QStringLiteral("scheduleSummaryBean"),
                        planrecords::groupWire(
                            store.row(planrecords::summaryKind(), planrecords::groupOf(store, item)))}};
            }
            return out;
        }

        // 1 own drive, 2 a project of the user, 3 a company of the user; 0 none.
        int dateTypeOf(
            const QVariantMap &arc, const QSet<qint64> &projects, const QSet<qint64> &companies) const
        {
            const int ownerType = arc.value(QStringLiteral("ownerType")).toInt();
            const qint64 ownerId = arc.value(QStringLiteral("ownerId")).toLongLong();
            if (ownerType == documentrecords::kOwnerTypePerson)
                return ownerId == me ? 1 : 0;
            // Company files are recognised by ownerId, whereas files with owner type 0 are looked
            // up by their taskId among the user's projects.
            if (ownerType == kOwnerTypeCompany)
                return companies.contains(ownerId) ? 3 : 0;
            if (ownerType == 0)
                return projects.contains(arc.value(QStringLiteral("taskId")).toLongLong()) ? 2 : 0;
            return 0;
        }

        QVariantList files(int arcType) const
        {
            // Owners are split into two sets because a file's owner type decides which one
            // applies. The conditional expression below picks the set to insert into, and since
            // owners() returns only projects and companies, whatever is no company is a project.
            QSet<qint64> projectIds;
            QSet<qint64> companyIds;
            for (const QVariantMap &row : owners())
                (searchCategory(row) == taskrecords::kCompanyCategory ? companyIds : projectIds)
                    .insert(idOf(row));
            QVariantList out;
            for (const QVariantMap &arc : store.rows(documentrecords::kind())) {
                if (arc.value(QStringLiteral("deleteFlag")).toInt() != 0)
                    continue;
                // Type 0 means files of every type.
                if (arcType != 0 && arc.value(QStringLiteral("atype")).toInt() != arcType)
                    continue;
                // Besides labelling the hit, this is the access check: 0 means the user has no
                // claim to the file, and it is dropped before its text is compared.
                const int dateType = dateTypeOf(arc, projectIds, companyIds);
                if (dateType == 0)
                    continue;
                if (!matches(arc.value(QStringLiteral("title")).toString())
                    && !matches(nameOf(store, arc.value(QStringLiteral("creatorId")))))
                    continue;
                QVariantMap wire = documentrecords::wire(store, arc);
                wire.insert(QStringLiteral("dateType"), dateType);
                out << wire;
            }
            return out;
        }

        QVariantList contacts(const QStringList &dateTypes) const
        {
            // A set, so that someone who shares three projects with the user and is a friend as
            // well still appears once.
            QSet<qint64> people;
            QList<QVariantMap> groups;
            // This goes over all records instead of owners(), which leaves chat groups out, though
            // their members count as contacts too.
            for (const QVariantMap &row : store.rows(taskrecords::kind())) {
                if (!taskrecords::isMember(row, me))
                    continue;
                for (qint64 id : taskrecords::members(row))
                    people.insert(id);
                if (row.value(QStringLiteral("tcategory")).toInt() == taskrecords::kChatGroupCategory)
                    groups << row;
            }
            for (const QVariantMap &link :
                store.rowsWhere(QStringLiteral("friend"), [this](const QVariantMap &row) {
                    return row.value(QStringLiteral("_owner")).toLongLong() == me;
                }))
                people.insert(link.value(QStringLiteral("personId")).toLongLong());
            // Must come after both sources have been added, because the user is a member of every
            // record gathered above and would otherwise show up among the contacts.
            people.remove(me);
            // An empty list asks for both kinds. If it names neither number, both flags are false
            // and the result is empty.
            const bool wantPersons = dateTypes.isEmpty() || dateTypes.contains(QString::number(kPersonHit));
            const bool wantGroups = dateTypes.isEmpty() || dateTypes.contains(QString::number(kChatGroupHit));
            QVariantList out;
            if (wantPersons) {
                // Walking the person rows and testing them against the set gives the hits in the
                // store's order, which paging needs, as a QSet has no dependable order.
                for (const QVariantMap &person : store.rows(QStringLiteral("person"))) {
                    if (!people.contains(idOf(person)))
                        continue;
                    const QString name = person.value(QStringLiteral("pname")).toString();
                    const QString occupation = person.value(QStringLiteral("occupationName")).toString();
                    if (!matches(name) && !matches(occupation))
                        continue;
                    out << QVariantMap {{QStringLiteral("personId"), QString::number(idOf(person))},
                        {QStringLiteral("teamId"), QString()}, {QStringLiteral("name"), name},
                        {QStringLiteral("texts"), person.value(QStringLiteral("phone1"))},
                        {QStringLiteral("occupationName"), occupation},
                        {QStringLiteral("teamName"), person.value(QStringLiteral("teamName"))},
                        {QStringLiteral("dateType"), kPersonHit},
                        {QStringLiteral("taskId"), person.value(QStringLiteral("_companyId"), 0)}};
                }
            }
            if (wantGroups) {
                for (const QVariantMap &group : qAsConst(groups)) {
                    const QString title = group.value(QStringLiteral("title")).toString();
                    if (!matches(title))
                        continue;
                    // Groups use the same keys as persons, so "personId" carries the group's id
                    // here and "texts" the manager's name instead of a phone number. "dateType" is
                    // what tells the two apart, and persons come before groups in the list.
                    out << QVariantMap {{QStringLiteral("personId"), QString::number(idOf(group))},
                        {QStringLiteral("teamId"), group.value(QStringLiteral("teamId"))},
                        {QStringLiteral("name"), title},
                        {QStringLiteral("texts"), nameOf(store, group.value(QStringLiteral("manager")))},
                        {QStringLiteral("occupationName"), QString()}, {QStringLiteral("teamName"), title},
                        {QStringLiteral("dateType"), kChatGroupHit}, {QStringLiteral("taskId"), 0}};
                }
            }
            return out;
        }

        // A reference, not a copy: a Search must not outlive the request's store. The handlers
        // keep to this by using it as a local or a temporary and returning only values.
        const DevStore &store;
        const qint64 me;
        const qint64 now;
        const QString text;
    };

    // {"count", "list"} of the requested page.
    DevReply page(HandlerContext &context, const QVariantList &hits)
    {
        // The hits are complete when they arrive here, so the total covers all of them and not
        // just the page. Without parameters the first 30 are sent.
        return DevReply::ok(taskrecords::pageOf(hits, context.paramIntOr(QStringLiteral("start"), 0),
            context.paramIntOr(QStringLiteral("pageSize"), 30)));
    }

    DevReply searchEngines(HandlerContext &context)
    {
        const Search search(context);
        // The overview of all four sections defaults to 4 hits each, unlike the 30 of a single
        // section, and always starts at the first hit; "start" is not read.
        const qint64 size = context.paramIntOr(QStringLiteral("pageSize"), 4);
        auto first = [size](const QVariantList &hits) { return taskrecords::pageOf(hits, 0, size); };
        return DevReply::ok(QVariantMap {{QStringLiteral("taskSummaryObj"), first(search.projects())},
            {QStringLiteral("scheduleItemObj"), first(search.tasks({}))},
            {QStringLiteral("arcSummaryObj"), first(search.files(0))},
            {QStringLiteral("searchContactsObj"), first(search.contacts({}))}});
    }

    DevReply searchEnginesOutline(HandlerContext &context)
    {
        const Search search(context);
        // The counts have no keys, so their position is their only meaning: projects, tasks,
        // files, contacts. The searches run without filters, as in searchEngines, so the numbers
        // agree with its sections.
        return DevReply::ok(QVariantList {search.projects().size(), search.tasks({}).size(),
            search.files(0).size(), search.contacts({}).size()});
    }

    DevReply searchMyTask(HandlerContext &context)
    {
        // The temporary Search lives until the end of the full expression, and projects() returns
        // its list by value, so nothing dangles while the page is cut.
        return page(context, Search(context).projects());
    }

    DevReply searchMyScheduleItem(HandlerContext &context)
    {
        return page(context, Search(context).tasks(context.paramList(QStringLiteral("status"))));
    }

    DevReply searchMyArc(HandlerContext &context)
    {
        return page(context, Search(context).files(int(context.paramIntOr(QStringLiteral("arcType"), 0))));
    }

    DevReply searchMyContacts(HandlerContext &context)
    {
        return page(context, Search(context).contacts(context.paramList(QStringLiteral("dateType"))));
    }

} // namespace

// Binds the two combined searches and the four single-section ones to their paths. The single ones
// share page() and differ only in the Search method and the filter they pass on.
void addTaskMemberSearch(HandlerTable &table)
{
    table.add(clientpath::g_url_taskMemberService_searchEngines, searchEngines);
    table.add(clientpath::g_url_taskMemberService_searchEnginesOutline, searchEnginesOutline);
    table.add(clientpath::g_url_taskMemberService_searchMyTask, searchMyTask);
    table.add(clientpath::g_url_taskMemberService_searchMyScheduleItem, searchMyScheduleItem);
    table.add(clientpath::g_url_taskMemberService_searchMyArc, searchMyArc);
    table.add(clientpath::g_url_taskMemberService_searchMyContacts, searchMyContacts);
}

ORV_HANDLER_GROUP(270, addTaskMemberSearch);

} // namespace handlers
