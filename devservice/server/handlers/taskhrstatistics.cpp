// The HR analysis tabs of a company: /tc/taskStctisticsService's project
// work hours and counts, a project's members' hours and its schedule; and
// /tc/taskMemberService's work-hour ranking, attendance ("attendance" check-in
// records: one per person and day, a missing time is a missed check-in) and
// the attendance workbook (an .xls of the older binary format, the name the
// client saves it under).
//
// Plain members see their own attendance only; the workbook is for
// administrators.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/hrrecords.h>
#include <devservice/server/handlers/salesexcel.h>
#include <devservice/server/handlers/taskrecords.h>

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace handlers {

namespace {

    using namespace hrrecords;

    const QString kAttendance = QStringLiteral("attendance");

    // A row without "pname" gives an empty string, so the replies still carry the name field, just
    // blank.
    QString personName(const DevStore &store, qint64 personId)
    {
        return store.row(QStringLiteral("person"), personId).value(QStringLiteral("pname")).toString();
    }

    // A project row without "parentId" reads as 0 and so counts as top-level, the same as one that
    // stores 0.
    bool topLevel(const QVariantMap &project)
    {
        return project.value(QStringLiteral("parentId")).toLongLong() == 0;
    }

    // Hours of the records in the period, with the overtime of each day.
    void sumHours(const QList<QVariantMap> &records, int year, int month, float *hours, float *extra)
    {
        *hours = 0;
        *extra = 0;
        // Overtime is worked out from one figure per day, not per record, so the records must be
        // merged by day before overtime() sees them. Summing overtime record by record would lose
        // a long day made up of several short entries.
        const QMap<QDate, float> days = hoursByDay(records);
        for (auto it = days.cbegin(); it != days.cend(); ++it) {
            if (!inPeriod(it.key(), year, month))
                continue;
            *hours += it.value();
            *extra += overtime(it.value());
        }
    }

    // The projects of the company with their hours in the period asked.
    DevReply findTeamTaskGeneralize(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        // The pattern of the handlers here: on false the helper has filled the refusal, which is
        // sent back as it is, and the company is used only after true.
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &company, &refusal))
            return refusal;
        // An absent "year" or "month" is passed on as 0, and inPeriod() decides what that selects.
        // The same two values go unchanged to each check, so hours and overtime cover the same
        // days.
        const int year = int(context.paramIntOr(QStringLiteral("year"), 0));
        const int month = int(context.paramIntOr(QStringLiteral("month"), 0));
        const DevStore &store = context.store();
        // Keyed by project id, because it is used both to filter the hour records and to look up
        // each record's parent below.
        const QHash<qint64, QVariantMap> projects = companyProjects(store, idOf(company));
        QHash<qint64, float> hours;
        for (const QVariantMap &row : store.rowsWhere(kHours, [&](const QVariantMap &r) {
                 return projects.contains(r.value(QStringLiteral("taskId")).toLongLong());
             })) {
            if (!inPeriod(hourDay(row.value(QStringLiteral("recordDate"))), year, month))
                continue;
            // Sub-projects' hours count for their project.
            qint64 id = row.value(QStringLiteral("taskId")).toLongLong();
            // The lookup goes one step up. With 3 hours on project 12, whose "parentId" is 10, and
            // 5 hours on project 10 itself, hours[10] ends at 8 and nothing is kept under 12.
            const qint64 parent = projects.value(id).value(QStringLiteral("parentId")).toLongLong();
            if (parent != 0 && projects.contains(parent))
                id = parent;
            // A project seen for the first time starts at 0, since QHash's operator[] inserts a
            // default value.
            hours[id] += row.value(QStringLiteral("manHaur")).toFloat();
        }
        QVariantList list;
        // A QHash has no defined order, so the projects are sorted by id to keep the list the same
        // from one request to the next.
        QList<QVariantMap> rows = projects.values();
        std::sort(rows.begin(), rows.end(),
            [](const QVariantMap &a, const QVariantMap &b) { return idOf(a) < idOf(b); });
        for (const QVariantMap &project : qAsConst(rows)) {
            if (!topLevel(project))
                continue;
            // A project without hours in the period is still listed: hours.value() gives 0 for an
            // id that was never added.
            list << QVariantMap {{QStringLiteral("taskId"), idOf(project)},
                {QStringLiteral("taskTitle"), project.value(QStringLiteral("title"))},
                {QStringLiteral("taskManagerName"),
                    personName(store, project.value(QStringLiteral("manager")).toLongLong())},
                {QStringLiteral("taskTeamId"), idOf(company)},
                {QStringLiteral("tstate"), project.value(QStringLiteral("tstate"))},
                {QStringLiteral("manHaur"), hours.value(idOf(project))}};
        }
        return DevReply::ok(QVariantMap {{QStringLiteral("list"), list}});
    }

    // The company's top-level projects by state.
    DevReply getTaskGeneralizeOutline(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &company, &refusal))
            return refusal;
        int count = 0;
        // One slot for each state from 0 to 5, of which 2, 3 and 4 are reported. The range check
        // below guards the array index; a state outside it still adds to the total. States 1, 2, 2
        // and 3 give a count of 4, with 2 doing, 1 finished and 0 suspended, so the three figures
        // need not add up to the count.
        int states[6] = {};
        for (const QVariantMap &project : companyProjects(context.store(), idOf(company))) {
            if (!topLevel(project))
                continue;
            ++count;
            const int state = project.value(QStringLiteral("tstate")).toInt();
            if (state >= 0 && state < 6)
                ++states[state];
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), count}, {QStringLiteral("doingNum"), states[2]},
                {QStringLiteral("finishedNum"), states[3]}, {QStringLiteral("suspendedNum"), states[4]}});
    }

    // The state of a project on a day: unknown (not made yet), or its state
    // then. A completed or stopped project counts as in progress until the
    // day of its last change.
    int stateOn(const QVariantMap &project, const QDate &day)
    {
        // The comparison is strict, so a project already counts on the day it was created. The -1
        // is a marker that callers must test before using the result as an array index.
        if (hourDay(project.value(QStringLiteral("createDate"))) > day)
            return -1;
        const int state = project.value(QStringLiteral("tstate")).toInt();
        // The row holds just its present state, so an earlier one is inferred. A project in state
        // 3 with an "operateDate" of 10 March gives 2 for 8 March and 3 from 10 March on. States
        // other than 3 and 4 are returned as they are now, whatever day is asked.
        if ((state == 3 || state == 4) && hourDay(project.value(QStringLiteral("operateDate"))) > day)
            return 2;
        return state;
    }

    // Builds the same figures as getTaskGeneralizeOutline, but as of one day. It expects a list
    // already reduced to top-level projects, because it does not check for that itself.
    QVariantMap countsOn(const QList<QVariantMap> &projects, const QDate &day)
    {
        int count = 0;
        int states[6] = {};
        for (const QVariantMap &project : projects) {
            const int state = stateOn(project, day);
            // This has to come before the array access: -1 would index in front of states.
            // Projects not yet created are left out of the total as well.
            if (state < 0)
                continue;
            ++count;
            if (state < 6)
                ++states[state];
        }
        return QVariantMap {{QStringLiteral("count"), count}, {QStringLiteral("doingNum"), states[2]},
            {QStringLiteral("finishedNum"), states[3]}, {QStringLiteral("suspendedNum"), states[4]},
            {QStringLiteral("date1"), day.toString(Qt::ISODate)}};
    }

    // The company's top-level projects on the last day of a week
    // ("screenType" 2, "startDate" to "endDate") or of the month of
    // "startDate", with one entry a day in "outlineList".
    DevReply findDateList(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &company, &refusal))
            return refusal;
        // Cutting to ten characters keeps the yyyy-MM-dd part, so a value with a time after the
        // date parses too.
        const QDate start
            = QDate::fromString(context.param(QStringLiteral("startDate")).left(10), Qt::ISODate);
        if (!start.isValid())
            return badRequest(QStringLiteral("startDate"));
        const bool week = context.param(QStringLiteral("screenType")) == QLatin1String("2");
        // The month is the default range. Going to the first of the next month and one day back
        // gives the right end for any length: for a start of 15 February 2024 it is 29 February.
        QDate first = QDate(start.year(), start.month(), 1);
        QDate last = first.addMonths(1).addDays(-1);
        if (week) {
            first = start;
            last = QDate::fromString(context.param(QStringLiteral("endDate")).left(10), Qt::ISODate);
            // Besides rejecting a reversed range, this bounds the loop below, which builds one
            // entry for each day. Both ends are included, so the longest accepted range, 31 days
            // apart, gives 32 entries.
            if (!last.isValid() || last < first || first.daysTo(last) > 31)
                return badRequest(QStringLiteral("endDate"));
        }
        // Collected once, so the day loop reuses the list instead of asking the store again for
        // each day.
        QList<QVariantMap> projects;
        for (const QVariantMap &project : companyProjects(context.store(), idOf(company))) {
            if (topLevel(project))
                projects << project;
        }
        QVariantList days;
        for (QDate day = first; day <= last; day = day.addDays(1))
            days << countsOn(projects, day);
        QVariantMap data = countsOn(projects, last);
        // countsOn() has set "date1" to the last day. The insert replaces it with the start of the
        // range, so "date1" and "date2" frame the period here, while in each "outlineList" entry
        // "date1" is that entry's own day.
        data.insert(QStringLiteral("date1"), first.toString(Qt::ISODate));
        data.insert(QStringLiteral("date2"), last.toString(Qt::ISODate));
        data.insert(QStringLiteral("outlineList"), days);
        return DevReply::ok(data);
    }

    // The project "taskTeamId" of the company "taskId": its members' hours.
    DevReply findTaskGeneralizeMemberInfo(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &company, &refusal))
            return refusal;
        const DevStore &store = context.store();
        const QHash<qint64, QVariantMap> projects = companyProjects(store, idOf(company));
        const qint64 projectId = context.paramIntOr(QStringLiteral("taskTeamId"), 0);
        // The id is looked up among this company's projects, so a project of another company gets
        // the same reply as one that does not exist.
        if (!projects.contains(projectId))
            return DevReply::error(devcode::kFailed, QStringLiteral("项目不存在"));
        // The set of projects whose hours count: the one asked for and its direct sub-projects.
        // hoursIn() takes it as its filter, in the place where findPageTaskMembershipAttendance
        // passes all projects of the company.
        QHash<qint64, QVariantMap> scope {{projectId, projects.value(projectId)}};
        for (const QVariantMap &project : projects) {
            if (project.value(QStringLiteral("parentId")).toLongLong() == projectId)
                scope.insert(idOf(project), project);
        }
        const int year = int(context.paramIntOr(QStringLiteral("year"), 0));
        const int month = int(context.paramIntOr(QStringLiteral("month"), 0));
        QVariantList list;
        // The people come from the project's own member list, while their hours also include its
        // sub-projects. A member without hours in the period still gets an entry, with zeros.
        for (qint64 personId : taskrecords::members(projects.value(projectId))) {
            float hours = 0;
            float extra = 0;
            sumHours(hoursIn(store, scope, personId), year, month, &hours, &extra);
            const QVariantMap person = store.row(QStringLiteral("person"), personId);
            list << QVariantMap {{QStringLiteral("resourceId"), personId},
                {QStringLiteral("taskId"), projectId},
                {QStringLiteral("username"), person.value(QStringLiteral("pname"))},
                {QStringLiteral("occupationName"), person.value(QStringLiteral("occupationName"))},
                {QStringLiteral("sumHaur"), hours}, {QStringLiteral("overtimeHaur"), extra}};
        }
        return DevReply::ok(list);
    }

    // One project "taskId" of the company "taskTeamId" with its sub-projects.
    DevReply findTeamTaskScheduleById(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        // The parameters are the other way round from findTaskGeneralizeMemberInfo: here
        // "taskTeamId" is the company and "taskId" the project.
        if (!companyrecords::companyById(context, context.paramIntOr(QStringLiteral("taskTeamId"), 0),
                companyrecords::Role::Member, &company, &refusal))
            return refusal;
        const DevStore &store = context.store();
        const QVariantMap project
            = store.row(taskrecords::kind(), context.paramIntOr(QStringLiteral("taskId"), 0));
        // The row was fetched by id alone, from any company, so its owner must be compared with
        // the company just checked. Without this, a member of one company could read another's
        // project.
        if (project.isEmpty() || project.value(QStringLiteral("ownerId")).toLongLong() != idOf(company))
            return DevReply::error(devcode::kFailed, QStringLiteral("项目不存在"));
        return DevReply::ok(taskrecords::taskBo(store, project, context.nowMs(), false));
    }

    // The people of the company, or of its department "dpmId" / "departmentId".
    QList<qint64> peopleOf(const DevStore &store, const QVariantMap &company, qint64 departmentId)
    {
        // 0, the value callers pass when the parameter is absent, stands for the whole company. An
        // id that matches none of its departments gives an empty list, not an error.
        if (departmentId == 0)
            return taskrecords::members(company);
        QList<qint64> people;
        for (const QVariantMap &department : companyrecords::departments(store, idOf(company))) {
            if (idOf(department) != departmentId)
                continue;
            for (const QVariant &id : department.value(QStringLiteral("_members")).toList())
                people << id.toLongLong();
        }
        return people;
    }

    // The members' hours in the period, most first, one page of "pageSize".
    DevReply findPageTaskMembershipAttendance(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &company, &refusal))
            return refusal;
        const DevStore &store = context.store();
        const int year = int(context.paramIntOr(QStringLiteral("year"), 0));
        const int month = int(context.paramIntOr(QStringLiteral("month"), 0));
        const qint64 pageSize = context.paramIntOr(QStringLiteral("pageSize"), 50);
        const QHash<qint64, QVariantMap> projects = companyProjects(store, idOf(company));
        QList<QVariantMap> rows;
        for (qint64 personId : peopleOf(store, company, context.paramIntOr(QStringLiteral("dpmId"), 0))) {
            float hours = 0;
            float extra = 0;
            // The filter is all projects of the company, sub-projects included. No roll-up to the
            // parent is needed, since the total is per person.
            sumHours(hoursIn(store, projects, personId), year, month, &hours, &extra);
            const QVariantMap person = store.row(QStringLiteral("person"), personId);
            rows << QVariantMap {{QStringLiteral("resourceId"), personId},
                {QStringLiteral("taskId"), idOf(company)},
                {QStringLiteral("username"), person.value(QStringLiteral("pname"))},
                {QStringLiteral("teamName"), company.value(QStringLiteral("title"))},
                {QStringLiteral("occupationName"), person.value(QStringLiteral("occupationName"))},
                {QStringLiteral("sumHaur"), hours}, {QStringLiteral("overtimeHaur"), extra}};
        }
        // The stable sort keeps people with equal hours, such as all those at 0, in the order
        // peopleOf() gave them. The comparison must stay strict, as std::stable_sort requires.
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value(QStringLiteral("sumHaur")).toFloat()
                > b.value(QStringLiteral("sumHaur")).toFloat();
        });
        QVariantList list;
        for (const QVariantMap &row : rows.mid(0, int(pageSize)))
            list << row;
        // "count" is the number of people before the cut, not the length of the list: 120 people
        // with a "pageSize" of 50 give a count of 120 and 50 entries.
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), rows.size()}, {QStringLiteral("list"), list}});
    }

    // Today's date, the default query day and the clock times in the workbook all pass through
    // here, so they share one time zone whatever the host is set to.
    QDateTime localTime(const QVariant &storedMs)
    {
        return handlerutil::serviceTime(storedMs.toLongLong());
    }

    // One person's check-ins by day.
    QHash<QDate, QVariantMap> checkIns(const DevStore &store, qint64 companyId, qint64 personId)
    {
        QHash<QDate, QVariantMap> out;
        // In an attendance row "taskId" holds the company's id. Both fields must match, because a
        // person may have check-ins in more than one company.
        for (const QVariantMap &row : store.rowsWhere(kAttendance, [&](const QVariantMap &r) {
                 return r.value(QStringLiteral("personId")).toLongLong() == personId
                     && r.value(QStringLiteral("taskId")).toLongLong() == companyId;
             })) {
            // A row keeps the times it has; either one names the day.
            const QVariant time = row.contains(QStringLiteral("workShift"))
                ? row.value(QStringLiteral("workShift"))
                : row.value(QStringLiteral("closingTime"));
            // The map holds one row per day: should two rows fall on the same day, the one read
            // later replaces the earlier.
            out.insert(hourDay(time), row);
        }
        return out;
    }

    // Filled by attendanceQuery() and read by attendanceRows(), so that the list and the workbook
    // apply the same rights and defaults. Its contents are meaningful only after attendanceQuery()
    // has returned true.
    struct AttendanceQuery
    {
        QVariantMap company;
        // The order here is the order of the resulting rows.
        QList<qint64> people;
        // In month mode any day of the month will do, since only its year and month are read.
        QDate day;
        bool month = false;
    };

    // The company and people the request may see: a plain member only
    // themselves (by their member entry), an administrator the company or
    // a department of it.
    bool attendanceQuery(HandlerContext &context, AttendanceQuery *query, DevReply *refusal)
    {
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &query->company, refusal))
            return false;
        const DevStore &store = context.store();
        const bool admin = companyrecords::isAdmin(query->company, context.personId());
        const qint64 memberId = context.paramIntOr(QStringLiteral("memberId"), 0);
        // "memberId" is the id of a member entry, not of a person, so it is translated through the
        // company's entries. With an entry whose "id" is 7 and "resourceId" 42, a "memberId" of 7
        // selects person 42.
        if (memberId != 0) {
            qint64 personId = 0;
            for (const QVariant &entry : taskrecords::memberBeans(store, query->company)) {
                if (entry.toMap().value(QStringLiteral("id")).toLongLong() == memberId)
                    personId = entry.toMap().value(QStringLiteral("resourceId")).toLongLong();
            }
            // An id without a matching entry leaves personId at 0 and is refused for
            // administrators too. A plain member passes only when the entry turns out to be their
            // own.
            if (personId == 0 || (!admin && personId != context.personId())) {
                *refusal = DevReply::error(
                    devcode::kForbidden, QStringLiteral("非管理员不能查看其他成员的考勤！"));
                return false;
            }
            query->people = {personId};
        } else if (!admin) {
            // "departmentId" is not read on this path, so a plain member who sends one still gets
            // just their own rows.
            query->people = {context.personId()};
        } else {
            query->people
                = peopleOf(store, query->company, context.paramIntOr(QStringLiteral("departmentId"), 0));
        }
        query->month = context.paramIntOr(QStringLiteral("type"), 0) == 1;
        // An absent "queryDate" means today in the service's time. One that is present but does
        // not parse is refused below instead of falling back to today.
        query->day = context.hasParam(QStringLiteral("queryDate"))
            ? QDate::fromString(context.param(QStringLiteral("queryDate")).left(10), Qt::ISODate)
            : localTime(context.nowMs()).date();
        if (!query->day.isValid()) {
            *refusal = badRequest(QStringLiteral("queryDate"));
            return false;
        }
        return true;
    }

    // Gives the name of the first department that lists the person, so someone in several shows
    // under one of them. Someone in none gets an empty string.
    QString departmentOf(const DevStore &store, qint64 companyId, qint64 personId)
    {
        for (const QVariantMap &department : companyrecords::departments(store, companyId)) {
            if (department.value(QStringLiteral("_members")).toList().contains(personId))
                return department.value(QStringLiteral("name")).toString();
        }
        return QString();
    }

    // The rows of the query: the day's check-in times and duration, or the
    // month's days attended, absent (working days without a check-in, up
    // to today) and missed check-ins.
    QList<QVariantMap> attendanceRows(HandlerContext &context, const AttendanceQuery &query)
    {
        const DevStore &store = context.store();
        // Taken once before the loop, so everybody in the reply is counted up to the same day even
        // if midnight passes meanwhile.
        const QDate today = localTime(context.nowMs()).date();
        QList<QVariantMap> rows;
        for (qint64 personId : query.people) {
            const QHash<QDate, QVariantMap> days = checkIns(store, idOf(query.company), personId);
            QVariantMap row {{QStringLiteral("personName"), personName(store, personId)},
                {QStringLiteral("deparName"), departmentOf(store, idOf(query.company), personId)}};
            if (!query.month) {
                // A day without a check-in gives an empty map. Both times are then invalid and the
                // row carries just the name and department.
                const QVariantMap in = days.value(query.day);
                const QVariant start = in.value(QStringLiteral("workShift"));
                const QVariant end = in.value(QStringLiteral("closingTime"));
                // A missing time is left out, not sent as 0, which would read as a real moment in
                // 1970. clock() relies on this to recognise a missed check-in.
                if (start.isValid())
                    row.insert(QStringLiteral("workShift"), start.toLongLong());
                if (end.isValid())
                    row.insert(QStringLiteral("closingTime"), end.toLongLong());
                if (start.isValid() && end.isValid()) {
                    // Whole minutes, with leftover seconds dropped. From 08:30:00 to 17:45:30 is
                    // 33,330,000 ms, which gives 555 minutes, shown as 9 hours and 15 minutes. The
                    // field is left out unless both times are there.
                    const qint64 minutes = (end.toLongLong() - start.toLongLong()) / 60000;
                    row.insert(QStringLiteral("describe"),
                        QStringLiteral("%1小时%2分钟").arg(minutes / 60).arg(minutes % 60));
                }
            } else {
                int attended = 0;
                int absent = 0;
                int missed = 0;
                const QDate first(query.day.year(), query.day.month(), 1);
                // Stops at the end of the month or after today, whichever comes first. A month
                // still to come therefore gives three zeros, not a month of absences.
                for (QDate day = first; day.month() == first.month() && day <= today; day = day.addDays(1)) {
                    const QVariantMap in = days.value(day);
                    if (in.isEmpty()) {
                        // Qt numbers the days from Monday as 1, so 1 to 5 are the working days and
                        // an empty weekend adds nothing. Today is included, so on a working day a
                        // person counts as absent until their first check-in.
                        absent += day.dayOfWeek() <= 5 ? 1 : 0;
                        continue;
                    }
                    // A day with either time counts as attended, weekends included, and each
                    // missing time adds one miss. With ten working days so far, eight with a row
                    // and one of those lacking "closingTime", the result is 8 attended, 2 absent
                    // and 1 missed.
                    ++attended;
                    missed += in.contains(QStringLiteral("workShift")) ? 0 : 1;
                    missed += in.contains(QStringLiteral("closingTime")) ? 0 : 1;
                }
                row.insert(QStringLiteral("actualDay"), attended);
                row.insert(QStringLiteral("minerDay"), absent);
                row.insert(QStringLiteral("minerNum"), missed);
            }
            rows << row;
        }
        return rows;
    }

    DevReply listTaskAttendanceStatistics(HandlerContext &context)
    {
        AttendanceQuery query;
        DevReply refusal;
        if (!attendanceQuery(context, &query, &refusal))
            return refusal;
        QVariantList list;
        for (const QVariantMap &row : attendanceRows(context, query))
            list << row;
        return DevReply::ok(list);
    }

    // Expects the raw value from a row of attendanceRows(): an invalid one means the key was
    // absent and prints as a missed check-in, anything else as hours and minutes.
    QString clock(const QVariant &ms)
    {
        return ms.isValid() ? localTime(ms).toString(QStringLiteral("HH:mm")) : QStringLiteral("缺卡");
    }

    DevReply downTaskAttendanceStatisticsExcel(HandlerContext &context)
    {
        AttendanceQuery query;
        DevReply refusal;
        if (!attendanceQuery(context, &query, &refusal))
            return refusal;
        // attendanceQuery() also lets plain members through for their own rows, so the export
        // needs this further check. It has to come second, because query.company is filled by that
        // call.
        if (!companyrecords::isAdmin(query.company, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("非管理员不能导出考勤！"));
        QList<QStringList> sheet;
        // The headings and the cells added per row below are matched by position alone, so a
        // column added or moved here must change there too, in the same mode.
        if (query.month)
            sheet << QStringList {QStringLiteral("姓名"), QStringLiteral("部门"),
                QStringLiteral("实际出勤（天）"), QStringLiteral("旷工（天）"), QStringLiteral("缺卡（次）")};
        else
            sheet << QStringList {QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("上班打卡"),
                QStringLiteral("下班打卡"), QStringLiteral("工作时长")};
        for (const QVariantMap &row : attendanceRows(context, query)) {
            QStringList line {row.value(QStringLiteral("personName")).toString(),
                row.value(QStringLiteral("deparName")).toString()};
            // The keys must be those attendanceRows() writes for the same mode. An absent duration
            // becomes an empty string, which still fills its cell and keeps the line at five
            // columns.
            if (query.month)
                line << row.value(QStringLiteral("actualDay")).toString()
                     << row.value(QStringLiteral("minerDay")).toString()
                     << row.value(QStringLiteral("minerNum")).toString();
            else
                line << clock(row.value(QStringLiteral("workShift")))
                     << clock(row.value(QStringLiteral("closingTime")))
                     << row.value(QStringLiteral("describe")).toString();
            sheet << line;
        }
        // The sheet is named as the client names the file.
        return salesexcel::xlsExport(
            sheet, query.month ? QStringLiteral("月度考勤") : QStringLiteral("每日出勤"));
    }

} // namespace

// The handlers sit in the unnamed namespace and cannot be called by name from other source files,
// so a new one becomes reachable by being added to the table here.
void addTaskHrStatistics(HandlerTable &table)
{
    table.add(clientpath::g_url_taskStctisticsService_findTeamTaskGeneralize, findTeamTaskGeneralize);
    table.add(clientpath::g_url_taskStctisticsService_getTaskGeneralizeOutline, getTaskGeneralizeOutline);
    table.add(clientpath::g_url_taskStctisticsService_findDateList, findDateList);
    table.add(
        clientpath::g_url_taskStctisticsService_findTaskGeneralizeMemberInfo, findTaskGeneralizeMemberInfo);
    table.add(clientpath::g_url_taskStctisticsService_findTeamTaskScheduleById, findTeamTaskScheduleById);
    table.add(clientpath::g_url_taskMemberService_findPageTaskMembershipAttendance,
        findPageTaskMembershipAttendance);
    table.add(clientpath::g_url_taskMemberService_listTaskAttendanceStatistics, listTaskAttendanceStatistics);
    table.add(clientpath::g_url_taskMemberService_downTaskAttendanceStatisticsExcel,
        downTaskAttendanceStatisticsExcel);
}

ORV_HANDLER_GROUP(290, addTaskHrStatistics);

} // namespace handlers
