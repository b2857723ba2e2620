// /tc/taskMemberService, the HR analysis of a company: a member's project
// counts, projects ("work trends"), evaluations ("assess" records), work-hour
// statistics of a day and hours per project ("hourRecord" records), assigning
// members to projects and the work-hour workbook (an .xls of the older binary
// format, the name the client saves it under).
//
// Plain members may ask only about themselves; another member's figures,
// the assignment and the workbook are for the company's administrators.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/hrrecords.h>
#include <devservice/server/handlers/salesexcel.h>
#include <devservice/server/handlers/taskrecords.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>

#include <cmath>

namespace handlers {

namespace {

    using namespace hrrecords;

    // Answers the HR queries of one company by reading rows from the request's DevStore and adding
    // them up on every call, with no totals kept between requests. Five handlers share one
    // opening: personParam parses the person id, then companyForPerson loads the company and
    // settles whether the asker may see that person, and either step can end the request through a
    // filled-in refusal. Hours flow from hoursIn through hoursByDay into one total per date, from
    // which both the statistics and the workbook are summed. Only addTaskMember writes to the
    // store, and it finishes its checks on every project first.
    const QString kAssess = QStringLiteral("assess");

    // The company of the request when the asker may see `personId` there:
    // themselves as a member, anybody as an administrator.
    bool companyForPerson(HandlerContext &context, qint64 personId, QVariantMap *company, DevReply *refusal)
    {
        // The company has to be loaded first, since the administrator test below reads it. On
        // false the refusal is already filled in, so callers just return it.
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, company, refusal))
            return false;
        // Asking about oneself skips the administrator test; membership, checked above, is enough.
        // For example, member 7 asking about 7 passes, while 7 asking about 8 passes only as an
        // administrator of this company.
        if (personId != context.personId() && !companyrecords::isAdmin(*company, context.personId())) {
            *refusal
                = DevReply::error(devcode::kForbidden, QStringLiteral("非管理员不能查看其他成员的工时！"));
            return false;
        }
        return true;
    }

    // Parses a required person id. The refusal is written only on failure, so a caller must look
    // at the return value before it uses either output.
    bool personParam(HandlerContext &context, const QString &name, qint64 *personId, DevReply *refusal)
    {
        bool ok = false;
        *personId = context.paramInt(name, &ok);
        if (!ok)
            *refusal = badRequest(name);
        return ok;
    }

    // Counters of the person's projects by state.
    DevReply getTaskOutline(HandlerContext &context)
    {
        qint64 personId = 0;
        QVariantMap company;
        DevReply refusal;
        // The order matters: || runs left to right, so personId is parsed before it is handed by
        // value to companyForPerson. Swapped, the access check would be made for person 0.
        if (!personParam(context, QStringLiteral("personId"), &personId, &refusal)
            || !companyForPerson(context, personId, &company, &refusal))
            return refusal;
        int doing = 0;
        int finished = 0;
        int suspended = 0;
        const QList<QVariantMap> projects = joinedProjects(context.store(), idOf(company), personId);
        for (const QVariantMap &row : projects) {
            // Only the states 2, 3 and 4 have a counter. A project in another state still adds to
            // "count", so the three counters may sum to less: states 2, 2, 3 and 1 give count 4,
            // doing 2, finished 1, suspended 0.
            const int state = row.value(QStringLiteral("tstate")).toInt();
            doing += state == 2 ? 1 : 0;
            finished += state == 3 ? 1 : 0;
            suspended += state == 4 ? 1 : 0;
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), projects.size()}, {QStringLiteral("doingNum"), doing},
                {QStringLiteral("finishedNum"), finished}, {QStringLiteral("suspendedNum"), suspended}});
    }

    // The person's projects with their sub-projects: {"list": [TaskBo...]}.
    DevReply findWorkTrends(HandlerContext &context)
    {
        qint64 personId = 0;
        QVariantMap company;
        DevReply refusal;
        if (!personParam(context, QStringLiteral("personId"), &personId, &refusal)
            || !companyForPerson(context, personId, &company, &refusal))
            return refusal;
        // Someone who has joined no project of the company gets a successful answer with an empty
        // list, not an error.
        QVariantList list;
        for (const QVariantMap &row : joinedProjects(context.store(), idOf(company), personId))
            list << taskrecords::taskBo(context.store(), row, context.nowMs(), false);
        return DevReply::ok(QVariantMap {{QStringLiteral("list"), list}});
    }

    // Turns a stored evaluation into its reply form by joining in two names the row holds only as
    // ids. "pName" is the name of assessPersonId, whereas the handlers below select rows by
    // assessPersonEdId; the two fields must not be mixed up.
    QVariantMap assessWire(const DevStore &store, const QVariantMap &row)
    {
        QVariantMap out = DevStore::wire(row);
        const QVariantMap project
            = store.row(taskrecords::kind(), row.value(QStringLiteral("taskId")).toLongLong());
        // When the project row is empty, value() yields an invalid QVariant, so the key is still
        // present in the reply but without a title.
        out.insert(QStringLiteral("taskTitle"), project.value(QStringLiteral("title")));
        out.insert(QStringLiteral("pName"),
            store.row(QStringLiteral("person"), row.value(QStringLiteral("assessPersonId")).toLongLong())
                .value(QStringLiteral("pname")));
        return out;
    }

    // The person's evaluations in the company's projects: {"list": [...]}.
    DevReply findTaskAssess(HandlerContext &context)
    {
        qint64 personId = 0;
        QVariantMap company;
        DevReply refusal;
        if (!personParam(context, QStringLiteral("personEdId"), &personId, &refusal)
            || !companyForPerson(context, personId, &company, &refusal))
            return refusal;
        const DevStore &store = context.store();
        // Loaded once before the scan because evaluations name only a project, not a company.
        // Looking the project up in this hash is what keeps evaluations from other companies out
        // of the list.
        const QHash<qint64, QVariantMap> projects = companyProjects(store, idOf(company));
        QVariantList list;
        for (const QVariantMap &row : store.rowsWhere(kAssess, [&](const QVariantMap &r) {
                 return r.value(QStringLiteral("assessPersonEdId")).toLongLong() == personId
                     && projects.contains(r.value(QStringLiteral("taskId")).toLongLong());
             }))
            list << assessWire(store, row);
        return DevReply::ok(QVariantMap {{QStringLiteral("list"), list}});
    }

    // One person's evaluation in one project: {"personBean", "assessBean"}.
    DevReply findMemberAssessInfo(HandlerContext &context)
    {
        qint64 personId = 0;
        DevReply refusal;
        if (!personParam(context, QStringLiteral("personEdId"), &personId, &refusal))
            return refusal;
        const qint64 projectId = context.paramIntOr(QStringLiteral("taskId"), 0);
        const DevStore &store = context.store();
        const QVariantMap project = store.row(taskrecords::kind(), projectId);
        if (project.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("项目不存在"));
        const QVariantMap company
            = store.row(taskrecords::kind(), project.value(QStringLiteral("ownerId")).toLongLong());
        if (!taskrecords::isMember(project, context.personId())
            && !taskrecords::isMember(company, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该项目的成员"));
        // Stays empty when the person has no evaluation in this project; that emptiness later
        // decides whether "assessBean" is sent at all.
        QVariantMap latest;
        for (const QVariantMap &row : store.rowsWhere(kAssess, [&](const QVariantMap &r) {
                 return r.value(QStringLiteral("assessPersonEdId")).toLongLong() == personId
                     && r.value(QStringLiteral("taskId")).toLongLong() == projectId;
             })) {
            // Several evaluations may match, and the one with the highest id wins whatever order
            // the rows arrive in: ids 4, 9 and 6 leave 9.
            if (latest.isEmpty() || idOf(row) > idOf(latest))
                latest = row;
        }
        // "personBean" is always part of a successful answer, while "assessBean" is left out, not
        // sent empty, when nothing was found.
        QVariantMap data {{QStringLiteral("personBean"), handlerutil::personWire(store, personId)}};
        if (!latest.isEmpty())
            data.insert(QStringLiteral("assessBean"), assessWire(store, latest));
        return DevReply::ok(data);
    }

    // The person's hours: accumulated, of the day and month of
    // "attendanceTime", and the change of the month so far against the same
    // days of the month before, in percent.
    DevReply findTaskMembershipAttendanceCount(HandlerContext &context)
    {
        qint64 personId = 0;
        QVariantMap company;
        DevReply refusal;
        if (!personParam(context, QStringLiteral("personId"), &personId, &refusal)
            || !companyForPerson(context, personId, &company, &refusal))
            return refusal;
        // Only the first ten characters are parsed, so a time after the date does no harm:
        // "2024-03-15 08:30" is read as 2024-03-15. Without the parameter the service's current
        // day is used; a parameter that is present but empty gives an invalid date and is refused
        // below.
        const QDate day = context.hasParam(QStringLiteral("attendanceTime"))
            ? QDate::fromString(context.param(QStringLiteral("attendanceTime")).left(10), Qt::ISODate)
            : handlerutil::serviceDay(context.nowMs());
        if (!day.isValid())
            return badRequest(QStringLiteral("attendanceTime"));
        const DevStore &store = context.store();
        // Hours are first merged into one total per date over all the company's projects, because
        // overtime depends on the whole day and not on a single record.
        const QMap<QDate, float> days
            = hoursByDay(hoursIn(store, companyProjects(store, idOf(company)), personId));
        float sum = 0;
        float sumOvertime = 0;
        float month = 0;
        float monthOvertime = 0;
        float monthSoFar = 0;
        float previousSoFar = 0;
        // addMonths() steps back over a year's end, so 10 January leads to December of the year
        // before. It also shortens the day where needed, 31 March becoming the last of February,
        // so only the year and month of this date are used below.
        const QDate previous = day.addMonths(-1);
        for (auto it = days.cbegin(); it != days.cend(); ++it) {
            sum += it.value();
            // Overtime is worked out day by day and then added. Applying overtime() to the summed
            // hours would give a different figure.
            sumOvertime += overtime(it.value());
            if (it.key().year() == day.year() && it.key().month() == day.month()) {
                month += it.value();
                monthOvertime += overtime(it.value());
                // "sumMonth" takes in the entire month, even days after the chosen one, while the
                // comparison stops at the chosen day. With 15 March chosen, hours of 20 March
                // count in month but not in monthSoFar.
                if (it.key().day() <= day.day())
                    monthSoFar += it.value();
            } else if (it.key().year() == previous.year() && it.key().month() == previous.month()
                && it.key().day() <= day.day()) {
                // The limit is the chosen day's number, not the shortened day of previous. For 31
                // March the limit stays 31, so all of February is compared.
                previousSoFar += it.value();
            }
        }
        // A date without hours yields 0 here, since QMap::value() returns a default float for a
        // key that is not there.
        const float dayHours = days.value(day);
        // With no hours in the earlier period the ratio is reported as 0, which also avoids
        // dividing by zero. Otherwise 40 hours against 30 give (40 - 30) / 30 * 100 = 33.333...,
        // sent as 33.33 after the rounding below.
        const float ratio = previousSoFar > 0 ? (monthSoFar - previousSoFar) / previousSoFar * 100 : 0;
        const QVariantMap person = store.row(QStringLiteral("person"), personId);
        return DevReply::ok(
            QVariantMap {{QStringLiteral("resourceId"), personId}, {QStringLiteral("taskId"), idOf(company)},
                {QStringLiteral("username"), person.value(QStringLiteral("pname"))},
                {QStringLiteral("teamName"), company.value(QStringLiteral("title"))},
                {QStringLiteral("occupationName"), person.value(QStringLiteral("occupationName"))},
                {QStringLiteral("sumHaur"), sum}, {QStringLiteral("overtimeHaur"), sumOvertime},
                {QStringLiteral("sumDay"), dayHours}, {QStringLiteral("overtimeDay"), overtime(dayHours)},
                {QStringLiteral("sumMonth"), month}, {QStringLiteral("overtimeMonth"), monthOvertime},
                {QStringLiteral("ratio"), std::round(ratio * 100) / 100}});
    }

    // The person's hours per project, of all time, a "year" or a "month" of it.
    DevReply findTaskMembershipRecordList(HandlerContext &context)
    {
        qint64 personId = 0;
        QVariantMap company;
        DevReply refusal;
        if (!personParam(context, QStringLiteral("personId"), &personId, &refusal)
            || !companyForPerson(context, personId, &company, &refusal))
            return refusal;
        // Zero means no limit for either value, and the two work independently: a month without a
        // year selects that month in every year.
        const int year = int(context.paramIntOr(QStringLiteral("year"), 0));
        const int month = int(context.paramIntOr(QStringLiteral("month"), 0));
        const DevStore &store = context.store();
        const QHash<qint64, QVariantMap> projects = companyProjects(store, idOf(company));
        // A project enters this map only through a record that passes the filter, so projects
        // without hours in the period are not listed. Being a QMap, it also fixes the order of the
        // reply by ascending project id.
        QMap<qint64, float> perProject;
        for (const QVariantMap &row : hoursIn(store, projects, personId)) {
            const QDate day = hourDay(row.value(QStringLiteral("recordDate")));
            if ((year != 0 && day.year() != year) || (month != 0 && day.month() != month))
                continue;
            perProject[row.value(QStringLiteral("taskId")).toLongLong()]
                += row.value(QStringLiteral("manHaur")).toFloat();
        }
        QVariantList list;
        for (auto it = perProject.cbegin(); it != perProject.cend(); ++it) {
            const QVariantMap project = projects.value(it.key());
            list << QVariantMap {{QStringLiteral("taskId"), it.key()},
                {QStringLiteral("taskTitle"), project.value(QStringLiteral("title"))},
                {QStringLiteral("taskManagerName"),
                    store.row(QStringLiteral("person"), project.value(QStringLiteral("manager")).toLongLong())
                        .value(QStringLiteral("pname"))},
                {QStringLiteral("taskTeamId"), idOf(company)},
                {QStringLiteral("tstate"), project.value(QStringLiteral("tstate"))},
                {QStringLiteral("manHaur"), it.value()}};
        }
        return DevReply::ok(list);
    }

    // Adds the "members" to the projects "taskIds" (JSON body); the asker
    // administers the projects' company and every project is in progress.
    DevReply addTaskMember(HandlerContext &context)
    {
        const QVariantMap body = context.jsonBody().toMap();
        QList<qint64> projectIds;
        QList<qint64> memberIds;
        // Each id goes through its text form, so numbers and quoted numbers are both accepted.
        // Text that is no number becomes 0.
        for (const QVariant &id : body.value(QStringLiteral("taskIds")).toList())
            projectIds << id.toString().toLongLong();
        for (const QVariant &id : body.value(QStringLiteral("members")).toList())
            memberIds << id.toString().toLongLong();
        if (projectIds.isEmpty() || memberIds.isEmpty())
            return badRequest(QStringLiteral("taskIds"));
        DevStore &store = context.store();
        // Rows are only collected here and stored in a second loop. A refusal at the third project
        // therefore leaves the first two unchanged.
        QList<QVariantMap> rows;
        for (qint64 id : projectIds) {
            const QVariantMap row = store.row(taskrecords::kind(), id);
            if (row.value(QStringLiteral("tcategory")).toInt() != taskrecords::kProjectCategory)
                return DevReply::error(devcode::kFailed, QStringLiteral("项目不存在"));
            if (row.value(QStringLiteral("tstate")).toInt() != 2)
                return DevReply::error(devcode::kFailed, QStringLiteral("只能指派进行中的项目"));
            // The company is looked up for each project, as the ids may belong to different
            // companies; the asker must administer every one of them.
            QVariantMap company;
            DevReply refusal;
            if (!companyrecords::companyById(context, row.value(QStringLiteral("ownerId")).toLongLong(),
                    companyrecords::Role::Admin, &company, &refusal))
                return refusal;
            // Each new member must already belong to the company that owns this project. One
            // outsider refuses the whole request.
            for (qint64 member : memberIds) {
                if (!taskrecords::isMember(company, member))
                    return DevReply::error(devcode::kFailed, QStringLiteral("成员不属于该公司"));
            }
            rows << row;
        }
        // The row is copied on purpose, because it is changed before being put back into the
        // store.
        for (QVariantMap row : rows) {
            QVariantList members = row.value(QStringLiteral("_members")).toList();
            // Someone who is already in the project is passed over. With 7 and 8 in the project
            // and 8 and 9 requested, only 9 is appended.
            for (qint64 member : memberIds) {
                if (!taskrecords::isMember(row, member))
                    members << member;
            }
            row.insert(QStringLiteral("_members"), members);
            store.putRow(taskrecords::kind(), row);
        }
        return DevReply::ok();
    }

    // The workbook of the company's (or a department's) members: work state
    // and hours of a year or a month.
    DevReply downloadMemberDynamicExcel(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Admin, &company, &refusal))
            return refusal;
        const int year = int(context.paramIntOr(QStringLiteral("year"), 0));
        const int month = int(context.paramIntOr(QStringLiteral("month"), 0));
        // Unlike in the record list, the year is required here; month 0 stands for the whole year.
        if (year == 0)
            return badRequest(QStringLiteral("year"));
        const DevStore &store = context.store();
        QList<qint64> people = taskrecords::members(company);
        const qint64 departmentId = context.paramIntOr(QStringLiteral("dpmId"), 0);
        // A department replaces the full member list. It is searched only among this company's
        // departments, so an id that matches none leaves no people and yields a workbook with just
        // the heading row.
        if (departmentId != 0) {
            people.clear();
            for (const QVariantMap &department : companyrecords::departments(store, idOf(company))) {
                if (idOf(department) == departmentId) {
                    for (const QVariant &id : department.value(QStringLiteral("_members")).toList())
                        people << id.toLongLong();
                }
            }
        }
        const QHash<qint64, QVariantMap> projects = companyProjects(store, idOf(company));
        // The heading row sets the column order. Each row appended below must supply the same six
        // cells in the same order.
        QList<QStringList> sheet {
            {QStringLiteral("姓名"), QStringLiteral("职位"), QStringLiteral("进行中项目"),
                QStringLiteral("工时（小时）"), QStringLiteral("加班（小时）"), QStringLiteral("填报天数")}};
        for (qint64 personId : qAsConst(people)) {
            const QVariantMap person = store.row(QStringLiteral("person"), personId);
            QMap<QDate, float> days = hoursByDay(hoursIn(store, projects, personId));
            float hours = 0;
            float extra = 0;
            // Counts dates, not records: hours filed for two projects on the same day are one
            // entry in days and add 1.
            int filed = 0;
            for (auto it = days.cbegin(); it != days.cend(); ++it) {
                if (it.key().year() != year || (month != 0 && it.key().month() != month))
                    continue;
                hours += it.value();
                extra += overtime(it.value());
                ++filed;
            }
            // This column shows the ongoing projects regardless of the chosen year and month,
            // which limit only the hours, overtime and days filed.
            const int doing = ongoingProjectCount(store, idOf(company), personId);
            sheet << QStringList {person.value(QStringLiteral("pname")).toString(),
                person.value(QStringLiteral("occupationName")).toString(), QString::number(doing),
                QString::number(double(hours), 'f', 1), QString::number(double(extra), 'f', 1),
                QString::number(filed)};
        }
        return salesexcel::xlsExport(sheet, QStringLiteral("工时统计"));
    }

} // namespace

// Binds each request path to its handler. The handlers have internal linkage, so a new one stays
// unreachable from outside until it is added here.
void addTaskMemberHr(HandlerTable &table)
{
    table.add(clientpath::g_url_taskMemberService_getTaskOutline_GetGzdtXmtj, getTaskOutline);
    table.add(clientpath::g_url_taskMemberService_findWorkTrends, findWorkTrends);
    table.add(clientpath::g_url_taskMemberService_findTaskAssess, findTaskAssess);
    table.add(clientpath::g_url_taskMemberService_findMemberAssessInfo, findMemberAssessInfo);
    table.add(clientpath::g_url_taskMemberService_findTaskMembershipAttendanceCount,
        findTaskMembershipAttendanceCount);
    table.add(clientpath::g_url_taskMemberService_findTaskMembershipRecordList, findTaskMembershipRecordList);
    table.add(clientpath::g_url_taskMemberService_addTaskMember, addTaskMember);
    table.add(clientpath::g_url_taskMemberService_downloadMemberDynamicExcel, downloadMemberDynamicExcel);
}

ORV_HANDLER_GROUP(280, addTaskMemberHr);

} // namespace handlers
