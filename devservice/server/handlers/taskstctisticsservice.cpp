// /tc/taskStctisticsService: the statistics of a company's projects.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/taskrecords.h>

namespace handlers {

namespace {

    using namespace taskrecords;

    // Finds the top-level projects a company owns by scanning all task rows. Membership plays no
    // part, unlike in rowsOf, so projects the caller isn't in are included. ownerType must be
    // compared along with ownerId, since the id alone doesn't say whether the owner is a person or
    // a company.
    QList<QVariantMap> companyProjects(const DevStore &store, qint64 companyId)
    {
        return store.rowsWhere(kind(), [companyId](const QVariantMap &row) {
            return row.value(QStringLiteral("tcategory")).toInt() == kProjectCategory
                && row.value(QStringLiteral("ownerType")).toInt() == kOwnerTypeCompany
                && row.value(QStringLiteral("ownerId")).toLongLong() == companyId
                && row.value(QStringLiteral("parentId")).toLongLong() == 0;
        });
    }

    // The company's projects with their progress and members: {"list":
    // [TaskBo...]}. The assignment dialog offers only the projects none of
    // the chosen members is in, read from these member entries.
    DevReply findTeamTaskSchedule(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        // Any member of the company may ask, not only its administrators. On failure the refusal
        // is already filled in and is returned as it stands.
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &company, &refusal))
            return refusal;
        QVariantList list;
        // taskBo is called with its default withMembers = true, which the dialog depends on. The
        // list isn't paged.
        for (const QVariantMap &project :
            companyProjects(context.store(), company.value(QStringLiteral("id")).toLongLong()))
            list << taskBo(context.store(), project, context.nowMs());
        return DevReply::ok(QVariantMap {{QStringLiteral("list"), list}});
    }

    // The counters of the company's projects by state, and its task count.
    DevReply getTaskStctisticsOutline(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &company, &refusal))
            return refusal;
        const DevStore &store = context.store();
        const QList<QVariantMap> projects
            = companyProjects(store, company.value(QStringLiteral("id")).toLongLong());
        int doing = 0;
        int finished = 0;
        int suspended = 0;
        int tasks = 0;
        // States other than 2, 3 and 4 raise only "count", as in getTaskOutline.
        for (const QVariantMap &project : projects) {
            const int state = project.value(QStringLiteral("tstate")).toInt();
            doing += state == 2 ? 1 : 0;
            finished += state == 3 ? 1 : 0;
            suspended += state == 4 ? 1 : 0;
            const qint64 id = project.value(QStringLiteral("id")).toLongLong();
            // Adds the "schedule" rows that name this project: two projects with 3 and 4 of them
            // give taskNum 7. Rows that name a sub-project aren't counted, as companyProjects
            // leaves sub-projects out. The rows are scanned once per project.
            tasks += store
                         .rowsWhere(QStringLiteral("schedule"),
                             [id](const QVariantMap &item) {
                                 return item.value(QStringLiteral("taskId")).toLongLong() == id;
                             })
                         .size();
        }
        // Here taskNum is the number of schedule rows and taskTeamNum the number of company
        // members, whereas getTaskOutline sends sub-projects and companies under these keys.
        return DevReply::ok(QVariantMap {{QStringLiteral("count"), projects.size()},
            {QStringLiteral("doingNum"), doing}, {QStringLiteral("finishedNum"), finished},
            {QStringLiteral("suspendedNum"), suspended}, {QStringLiteral("taskNum"), tasks},
            {QStringLiteral("taskTeamNum"), members(company).size()}});
    }

} // namespace

// Both handlers read the company from the request through companyFor, so neither path answers
// without one.
void addTaskStctisticsService(HandlerTable &table)
{
    // The project list and the progress list are one path of the service.
    table.add(clientpath::g_url_taskStctisticsService_findTeamTaskSchedule_GetTdxmList, findTeamTaskSchedule);
    table.add(clientpath::g_url_taskStctisticsService_getTaskStctisticsOutline, getTaskStctisticsOutline);
}

ORV_HANDLER_GROUP(310, addTaskStctisticsService);

} // namespace handlers
