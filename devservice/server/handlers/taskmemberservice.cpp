// /tc/taskMemberService: the members of projects and companies, their
// attendance rules and the work hours they file ("hourRecord" records: one
// person's hours on one project on one day; "hourApprover" records name the
// approvers of a project's hours).
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/pushnotices.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <data/syncbehaviour.h>

#include <QDate>
#include <QDateTime>
#include <QMap>

#include <cmath>
#include <functional>

namespace handlers {

namespace {

    // The user's attendance of today in a company: the company's rule
    // ("workShift" records) with the day's own record ("attendance" records:
    // "personId", "taskId", "day" as midnight in ms, the clock-in "workShift",
    // the clock-out "closingTime", "workCount" clock-outs, "workType" 0 not
    // yet clocked in, 1 clocked in, 3 clock-in missed). Without a record of
    // today the rule comes back with no clock times and workType 0.
    qint64 todayMs(const HandlerContext &context)
    {
        // The instant goes through the service's calendar day and back, so every moment of one day
        // gives the same number. todaysRecord compares "day" for equality, which works only
        // because the stored rows got their value from this same call.
        return handlerutil::serviceInstant(handlerutil::serviceDay(context.nowMs()));
    }

    // Company, person and day together pick the record. An empty map means that nothing has been
    // stored for today, and editMembershipAttendance takes it as the sign to start a new record.
    QVariantMap todaysRecord(DevStore &store, qint64 companyId, qint64 personId, qint64 dayMs)
    {
        const QList<QVariantMap> rows
            = store.rowsWhere(QStringLiteral("attendance"), [&](const QVariantMap &row) {
                  return row.value(QStringLiteral("taskId")).toLongLong() == companyId
                      && row.value(QStringLiteral("personId")).toLongLong() == personId
                      && row.value(QStringLiteral("day")).toLongLong() == dayMs;
              });
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }

    // Builds the answer in three layers: the company's first rule as the base, then zero defaults,
    // then what the day's record holds. A company without a rule still gets an answer, made of its
    // id, the defaults and the record's fields.
    QVariantMap attendanceWire(DevStore &store, qint64 companyId, const QVariantMap &record)
    {
        const QList<QVariantMap> rules
            = store.rowsWhere(QStringLiteral("workShift"), [companyId](const QVariantMap &row) {
                  return row.value(QStringLiteral("taskId")).toLongLong() == companyId;
              });
        QVariantMap out = rules.isEmpty() ? QVariantMap() : DevStore::wire(rules.first());
        out.insert(QStringLiteral("taskId"), companyId);
        // Whatever the rule carries under these two names is dropped, so a clock time in the
        // answer can come only from the day's record. Without this, someone who has not clocked in
        // could be shown a time taken from the rule.
        out.remove(QStringLiteral("workShift"));
        out.remove(QStringLiteral("closingTime"));
        out.insert(QStringLiteral("workCount"), 0);
        out.insert(QStringLiteral("workType"), 0);
        for (const QString &key : {QStringLiteral("id"), QStringLiteral("workShift"),
                 QStringLiteral("closingTime"), QStringLiteral("workCount"), QStringLiteral("workType")}) {
            // Only keys the record really has are copied. After a clock-in and before the first
            // clock-out the record has no "closingTime", so the answer has none either, while
            // "workType" 1 replaces the default 0. The record's "id" likewise takes the place of
            // the rule's.
            if (record.contains(key))
                out.insert(key, record.value(key));
        }
        return out;
    }

    DevReply findTaskMembershipAttendanceBean(HandlerContext &context)
    {
        bool ok = false;
        const qint64 companyId = context.paramInt(QStringLiteral("taskId"), &ok);
        if (!ok)
            return badRequest(QStringLiteral("taskId"));
        DevStore &store = context.store();
        if (!taskrecords::isMember(store.row(taskrecords::kind(), companyId), context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        // The record may be empty here. This is a pure read: looking at the attendance creates no
        // row, and the first successful clocking does.
        return DevReply::ok(attendanceWire(
            store, companyId, todaysRecord(store, companyId, context.personId(), todayMs(context))));
    }

    // Clocking: "type" 0 clocks in (once a day), 1 clocks out (at most three
    // times a day, after a clock-in); the answer is the day's record.
    DevReply editMembershipAttendance(HandlerContext &context)
    {
        const QVariantMap body = context.jsonBody().toMap();
        // Going through text lets the id arrive as a JSON string or as a JSON number. "type" below
        // is read the same way.
        const qint64 companyId = body.value(QStringLiteral("taskId")).toString().toLongLong();
        const int type = body.value(QStringLiteral("type")).toString().toInt();
        DevStore &store = context.store();
        if (!taskrecords::isMember(store.row(taskrecords::kind(), companyId), context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        const qint64 day = todayMs(context);
        QVariantMap record = todaysRecord(store, companyId, context.personId(), day);
        // The new record lives only in memory until putRow at the end. A clocking that is refused
        // further down therefore leaves no empty record behind for the day.
        if (record.isEmpty()) {
            record.insert(QStringLiteral("id"), store.newId());
            record.insert(QStringLiteral("taskId"), companyId);
            record.insert(QStringLiteral("personId"), context.personId());
            record.insert(QStringLiteral("day"), day);
            record.insert(QStringLiteral("workCount"), 0);
            record.insert(QStringLiteral("workType"), 0);
        }
        const QString now = QString::number(context.nowMs());
        if (type == 0) {
            // The test is for the clock-in time itself, not for "workType". A record in state 3,
            // clock-in missed, has passed no clock-in here and can still take one, which then sets
            // the state to 1.
            if (record.contains(QStringLiteral("workShift")))
                return DevReply::error(devcode::kFailed, QStringLiteral("今天已打过上班卡"));
            record.insert(QStringLiteral("workShift"), now);
            record.insert(QStringLiteral("workType"), 1);
        } else if (type == 1) {
            const int count = record.value(QStringLiteral("workCount")).toInt();
            // Only state 0 blocks a clock-out, so a missed clock-in (3) does not. A record created
            // a few lines above has state 0 and is refused here before it is stored.
            if (record.value(QStringLiteral("workType")).toInt() == 0)
                return DevReply::error(devcode::kFailed, QStringLiteral("请先打上班卡"));
            // The count is the one before this clock-out. Counts 0, 1 and 2 pass and become 1, 2
            // and 3, each time replacing "closingTime" with the later moment; the fourth attempt
            // finds 3 and is refused.
            if (count >= 3)
                return DevReply::error(devcode::kFailed, QStringLiteral("今天的下班卡已更新三次"));
            record.insert(QStringLiteral("closingTime"), now);
            record.insert(QStringLiteral("workCount"), count + 1);
        } else {
            return badRequest(QStringLiteral("type"));
        }
        store.putRow(QStringLiteral("attendance"), record);
        return DevReply::ok(attendanceWire(store, companyId, record), QStringLiteral("打卡成功"));
    }

    // The user leaves a company; its owner must hand it over first.
    DevReply quitTask(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        // companyFor does the lookup and the membership check in one step: on success it fills the
        // row, otherwise the refusal, which goes back to the client unchanged. The row must not be
        // used before this test has passed.
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &row, &refusal))
            return refusal;
        if (row.value(QStringLiteral("manager")).toLongLong() == context.personId())
            return DevReply::error(devcode::kFailed, QStringLiteral("公司负责人不能退出公司，请先转让公司"));
        // dropPerson works on the copy in memory, so the leaver is out only once putRow has stored
        // it. The notice follows the store, so a client that reads the company again on receiving
        // it finds the new member list.
        companyrecords::dropPerson(row, context.personId());
        context.store().putRow(taskrecords::kind(), row);
        pushnotices::tellMembers(context, row, {}, {context.personId()}, {});
        return DevReply::ok();
    }

    // The company's member entries, narrowed by "memberName" when given.
    DevReply findTaskMemberByTaskId(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!companyrecords::companyFor(context, companyrecords::Role::Member, &row, &refusal))
            return refusal;
        // Blanks around the name are ignored, and a name of blanks alone counts as not given, so
        // all entries come back. The match is on any part of the person's name and is
        // case-sensitive.
        const QString name = context.param(QStringLiteral("memberName")).trimmed();
        QVariantList out;
        for (const QVariant &entry : taskrecords::memberBeans(context.store(), row)) {
            if (name.isEmpty() || entry.toMap().value(QStringLiteral("personName")).toString().contains(name))
                out << entry;
        }
        return DevReply::ok(out);
    }

    // The store's names for the two kinds of rows. Reading and writing both go through these
    // constants, since a differing spelling would simply find no rows.
    const QString kHours = QStringLiteral("hourRecord");
    const QString kApprovers = QStringLiteral("hourApprover");

    // Turns a stored "recordDate" back into a day. Callers compare days rather than milliseconds,
    // so a row matches whatever moment of the day its value stands for, and both text and number
    // forms are read.
    QDate dayOf(const QVariant &storedMs)
    {
        return handlerutil::serviceDay(storedMs.toLongLong());
    }

    // The opposite of dayOf: the start of the day in milliseconds, as text. Filed rows and answers
    // both use this form, so a day written with it and read through dayOf comes back as the same
    // day.
    QString dayMs(const QDate &day)
    {
        return QString::number(handlerutil::serviceInstant(day));
    }

    // The projects of the company that the person takes part in, by id.
    QList<QVariantMap> projectsOf(const DevStore &store, qint64 companyId, qint64 personId)
    {
        // rowsOf already limits the rows to the project category and to projects the person
        // belongs to, including those they manage without being in the member list. Only the
        // owning company is left to test here.
        return taskrecords::rowsOf(
            store, personId, taskrecords::kProjectCategory, [companyId](const QVariantMap &row) {
                return row.value(QStringLiteral("ownerId")).toLongLong() == companyId;
            });
    }

    // The person test comes first, so "keep" sees only this person's rows and need not check the
    // person again. The callers' lambdas are run during this call and may refer to the callers'
    // local variables.
    QList<QVariantMap> hoursOf(
        const DevStore &store, qint64 personId, const std::function<bool(const QVariantMap &)> &keep)
    {
        return store.rowsWhere(kHours, [&](const QVariantMap &row) {
            return row.value(QStringLiteral("personId")).toLongLong() == personId && keep(row);
        });
    }

    // The person's filed record of a project on a day; empty when none.
    QVariantMap filedOn(const DevStore &store, qint64 personId, qint64 projectId, const QDate &day)
    {
        // value(0) gives an empty map when the list is empty, where first() would not be allowed.
        // editTaskRecord relies on that to tell a new filing from a change to an existing one.
        return hoursOf(store, personId, [&](const QVariantMap &row) {
            return row.value(QStringLiteral("taskId")).toLongLong() == projectId
                && dayOf(row.value(QStringLiteral("recordDate"))) == day;
        }).value(0);
    }

    // Who approves the hours of a project: its own approvers where it has
    // them, else those its company picked for work hours (trialType 0, as the
    // approver settings save them).
    QList<qint64> hourApproversOf(const DevStore &store, qint64 projectId)
    {
        // The order of this list matters. When updateRecordType decides a record, it stores the
        // approvers and their states in this order, and stateFor later finds a state by the
        // approver's position.
        QList<qint64> ids;
        for (const QVariantMap &entry : store.rowsWhere(kApprovers, [projectId](const QVariantMap &r) {
                 return r.value(QStringLiteral("taskId")).toLongLong() == projectId;
             })) {
            for (const QVariant &id : entry.value(QStringLiteral("approvers")).toList())
                ids << id.toLongLong();
        }
        // A project row that names nobody counts as no choice of its own, so the company's
        // approvers apply. The two groups are never mixed: one project approver is enough to leave
        // all the company's out.
        if (!ids.isEmpty())
            return ids;
        const qint64 companyId
            = store.row(taskrecords::kind(), projectId).value(QStringLiteral("ownerId")).toLongLong();
        // The test for 0 matters because a project without an owner reads as company 0, and so
        // would an approver row without a "taskId". Without it such rows would become approvers of
        // ownerless projects.
        for (const QVariantMap &member :
            store.rowsWhere(QStringLiteral("trialMember"), [companyId](const QVariantMap &r) {
                return companyId != 0 && r.value(QStringLiteral("taskId")).toLongLong() == companyId
                    && r.value(QStringLiteral("trialType")).toInt() == 0;
            }))
            ids << member.value(QStringLiteral("personId")).toLongLong();
        return ids;
    }

    // A project's record of the day: the filed one, or an empty one to fill.
    QVariantMap dayRecord(
        const DevStore &store, const QVariantMap &project, const QVariantMap &filed, const QDate &day)
    {
        // An empty "filed" map is a normal input here. It gives a record with 0 hours, id 0, state
        // 0, an empty code and an empty date, so the client gets a line for each project and can
        // tell by "recordId" 0 that nothing is filed.
        const qint64 projectId = project.value(QStringLiteral("id")).toLongLong();
        QVariantList names;
        QVariantList ids;
        // Names and ids grow together, one of each per approver. A person who is not in the store
        // still adds an empty name, which keeps position i of both lists on the same approver.
        for (const qint64 id : hourApproversOf(store, projectId)) {
            ids << QString::number(id);
            names << store.row(QStringLiteral("person"), id).value(QStringLiteral("pname"));
        }
        const qint64 manager = project.value(QStringLiteral("manager")).toLongLong();
        return QVariantMap {{QStringLiteral("taskId"), projectId},
            {QStringLiteral("taskTitle"), project.value(QStringLiteral("title"))},
            {QStringLiteral("taskManagerName"),
                store.row(QStringLiteral("person"), manager).value(QStringLiteral("pname"))},
            {QStringLiteral("taskTeamId"), project.value(QStringLiteral("ownerId"))},
            {QStringLiteral("tstate"), project.value(QStringLiteral("tstate"))},
            {QStringLiteral("manHaur"), filed.value(QStringLiteral("manHaur"), 0)},
            {QStringLiteral("recordId"), filed.value(QStringLiteral("id"), 0)},
            {QStringLiteral("recordCode"), filed.value(QStringLiteral("recordCode")).toString()},
            {QStringLiteral("recordType"), filed.value(QStringLiteral("recordType"), 0)},
            {QStringLiteral("recordDate"), filed.isEmpty() ? QString() : dayMs(day)},
            {QStringLiteral("approverNameList"), names}, {QStringLiteral("approverPIDList"), ids}};
    }

    // "taskId" the company, "attendanceStr" the day: one record per project.
    DevReply findPageTaskRecord(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 companyId = context.paramIntOr(QStringLiteral("taskId"), 0);
        // Only the first ten characters count, so a value with a time behind the date works too:
        // "2024-03-05 08:00" is read as "2024-03-05". Missing or malformed text gives an invalid
        // day and ends the request below.
        const QDate day
            = QDate::fromString(context.param(QStringLiteral("attendanceStr")).left(10), Qt::ISODate);
        if (!day.isValid())
            return badRequest(QStringLiteral("attendanceStr"));
        if (!taskrecords::isMember(store.row(taskrecords::kind(), companyId), context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        QVariantList list;
        float total = 0;
        for (const QVariantMap &project : projectsOf(store, companyId, context.personId())) {
            const qint64 projectId = project.value(QStringLiteral("id")).toLongLong();
            const QVariantMap record
                = dayRecord(store, project, filedOn(store, context.personId(), projectId, day), day);
            // Projects without a filing add 0 but still count as lines. With three projects at 4,
            // nothing and 3.5 hours, the answer has "count" 3 and "haurNum" 7.5.
            total += record.value(QStringLiteral("manHaur")).toFloat();
            list << record;
        }
        return DevReply::ok(QVariantMap {
            {QStringLiteral("recordObj"),
                QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}}},
            {QStringLiteral("attendanceBean"),
                QVariantMap {{QStringLiteral("taskId"), companyId}, {QStringLiteral("haurNum"), total}}}});
    }

    // The entries of one day: hours in half hours, at most 24 in all; an
    // approved record stays as it is.
    DevReply editTaskRecord(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 companyId = context.paramIntOr(QStringLiteral("taskId"), 0);
        const QDate day
            = QDate::fromString(context.param(QStringLiteral("attendanceStr")).left(10), Qt::ISODate);
        if (!day.isValid())
            return badRequest(QStringLiteral("attendanceStr"));
        // This list is also the permission check: it holds only projects of the given company that
        // the user belongs to, and an entry for any other project ends the request. Someone
        // outside the company's projects gets an empty list, so their first entry is refused.
        QList<QVariantMap> projects = projectsOf(store, companyId, context.personId());
        double total = 0;
        QList<QVariantMap> rows;
        for (const QVariant &value : context.jsonBody().toList()) {
            const QVariantMap entry = value.toMap();
            const qint64 projectId = entry.value(QStringLiteral("taskId")).toString().toLongLong();
            const double hours = entry.value(QStringLiteral("manHaur")).toString().toDouble();
            if (std::none_of(projects.begin(), projects.end(), [projectId](const QVariantMap &p) {
                    return p.value(QStringLiteral("id")).toLongLong() == projectId;
                }))
                return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该项目成员"));
            // Doubling turns half hours into whole numbers: 7.5 gives 15 and passes, while 7.3
            // gives 14.6, which is 0.4 away from 15, and is refused. The small tolerance absorbs
            // rounding of doubles. Zero is allowed, so an entry without "manHaur" files 0 hours.
            if (hours < 0 || std::fabs(hours * 2 - std::round(hours * 2)) > 1e-6)
                return DevReply::error(devcode::kBadRequest, QStringLiteral("只能输入0.5的倍数！"));
            total += hours;
            QVariantMap row = filedOn(store, context.personId(), projectId, day);
            // A project with nothing filed yields an empty row, whose state reads as 0, so this
            // test needs no separate case for new filings.
            if (row.value(QStringLiteral("recordType")).toInt() == 2)
                return DevReply::error(devcode::kBadRequest, QStringLiteral("该日工时已审批，不能修改"));
            if (row.isEmpty()) {
                // Identity, day and code are set only on the first filing. A later change of the
                // hours keeps them, so the id that an approver's list shows stays valid.
                row.insert(QStringLiteral("id"), store.newId());
                row.insert(QStringLiteral("personId"), context.personId());
                row.insert(QStringLiteral("taskId"), projectId);
                row.insert(QStringLiteral("recordDate"), dayMs(day));
                // The code is built from the day and the last three digits of the project id,
                // without padding: project 12345 on 5 March 2024 gives "GS-20240305-345". It is a
                // label for display; projects with the same last digits share it on one day, so
                // look rows up by id.
                row.insert(QStringLiteral("recordCode"),
                    QStringLiteral("GS-%1-%2")
                        .arg(day.toString(QStringLiteral("yyyyMMdd")))
                        .arg(projectId % 1000));
            }
            row.insert(QStringLiteral("manHaur"), hours);
            row.insert(QStringLiteral("recordType"), 1);
            rows << row;
        }
        // The tolerance lets a sum of exactly 24 pass, while the next possible half hour, 24.5, is
        // refused.
        if (total > 24 + 1e-6)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("当日工时数总和不能超过24小时！"));
        // Storing waits until every entry and the total have passed. A refusal at the last entry
        // thus leaves the earlier ones unsaved, and the client can correct and send the whole day
        // again.
        for (const QVariantMap &row : qAsConst(rows))
            store.putRow(kHours, row);
        return DevReply::ok(true, QStringLiteral("工时提交成功"));
    }

    // The days of a month that hold the person's records in the company.
    DevReply getTaskRecordDates(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 companyId = context.paramIntOr(QStringLiteral("taskId"), 0);
        const int year = int(context.paramIntOr(QStringLiteral("year"), 0));
        const int month = int(context.paramIntOr(QStringLiteral("month"), 0));
        // An hour row names only its project, not the company, so the company's projects are
        // collected first and the rows are then matched against them. Hours filed for other
        // companies drop out that way.
        QList<qint64> projectIds;
        for (const QVariantMap &project : projectsOf(store, companyId, context.personId()))
            projectIds << project.value(QStringLiteral("id")).toLongLong();
        QStringList days;
        // A missing "year" or "month" was read as 0. No day has month 0, so the result is then an
        // empty list rather than an error.
        for (const QVariantMap &row : hoursOf(store, context.personId(), [&](const QVariantMap &r) {
                 const QDate day = dayOf(r.value(QStringLiteral("recordDate")));
                 return projectIds.contains(r.value(QStringLiteral("taskId")).toLongLong())
                     && day.year() == year && day.month() == month;
             })) {
            const QString day = dayOf(row.value(QStringLiteral("recordDate"))).toString(Qt::ISODate);
            // Hours on several projects in one day are separate rows, but the day is listed once.
            if (!days.contains(day))
                days << day;
        }
        // The days are ISO text, year first with fixed widths, so sorting them as text also puts
        // them in calendar order.
        days.sort();
        return DevReply::ok(QVariant(days).toList());
    }

    // The person's own records of a week in the company's projects, each with
    // its project's approvers and their states ("_states", else the record's
    // state for every approver); "recordType" 1 also takes records not yet
    // looked at (0).
    DevReply findPageMyInitiateApproval(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 companyId = context.paramIntOr(QStringLiteral("taskId"), 0);
        const QDate start
            = QDate::fromString(context.param(QStringLiteral("startTime")).left(10), Qt::ISODate);
        const QDate end = QDate::fromString(context.param(QStringLiteral("endTime")).left(10), Qt::ISODate);
        if (!start.isValid() || !end.isValid())
            return badRequest(QStringLiteral("startTime"));
        // The text is kept next to the number because an empty "recordType" means no filter, while
        // "0" asks for state 0 alone. Both would read as 0 once converted.
        const QString typeText = context.param(QStringLiteral("recordType"));
        const int type = typeText.toInt();
        QVariantList list;
        for (const QVariantMap &project : projectsOf(store, companyId, context.personId())) {
            const qint64 projectId = project.value(QStringLiteral("id")).toLongLong();
            for (const QVariantMap &row : hoursOf(store, context.personId(), [&](const QVariantMap &r) {
                     const QDate day = dayOf(r.value(QStringLiteral("recordDate")));
                     const int state = r.value(QStringLiteral("recordType")).toInt();
                     // Both ends of the range are included. For records in states 0, 1, 2 and 3,
                     // type 1 keeps the first two, type 2 only the third, and no type keeps all
                     // four.
                     return r.value(QStringLiteral("taskId")).toLongLong() == projectId && day >= start
                         && day <= end && (typeText.isEmpty() || state == type || (type == 1 && state == 0));
                 })) {
                QVariantMap record
                    = dayRecord(store, project, row, dayOf(row.value(QStringLiteral("recordDate"))));
                const QVariantList states = row.value(QStringLiteral("_states")).toList();
                QVariantList stateList;
                // The state list must be as long as the approver list, since the client reads them
                // side by side. With three approvers, stored states of just [2] and "recordType"
                // 1, the result is 2, 1, 1.
                for (int i = 0; i < record.value(QStringLiteral("approverPIDList")).toList().size(); ++i)
                    stateList << (i < states.size() ? states.at(i) : row.value(QStringLiteral("recordType")));
                record.insert(QStringLiteral("recordTypeList"), stateList);
                list << record;
            }
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // --- approving hours: a record names its approvers in "_approvers"
    // (else its project's "hourApprover" row does) and keeps one state per
    // approver in "_states" (else its "recordType" stands for all).

    QList<qint64> approversOf(const DevStore &store, const QVariantMap &row)
    {
        // Approvers saved in the record win over the current settings. updateRecordType saves them
        // with the first decision, so a later change of the project's or company's approvers does
        // not alter who decides a record already begun.
        QList<qint64> ids;
        for (const QVariant &id : row.value(QStringLiteral("_approvers")).toList())
            ids << id.toLongLong();
        if (!ids.isEmpty())
            return ids;
        return hourApproversOf(store, row.value(QStringLiteral("taskId")).toLongLong());
    }

    // Finds the approver's position in approversOf and takes the state at the same position. With
    // approvers 11 and 12 and states 2 and 1, approver 12 gets 1. A person who is not an approver,
    // or has no stored state, gets the record's overall state.
    int stateFor(const DevStore &store, const QVariantMap &row, qint64 approver)
    {
        const int index = approversOf(store, row).indexOf(approver);
        const QVariantList states = row.value(QStringLiteral("_states")).toList();
        if (index >= 0 && index < states.size())
            return states.at(index).toInt();
        return row.value(QStringLiteral("recordType")).toInt();
    }

    // States 0 and 1 both wait for a decision; 2 (passed) and 3 (refused) are final for the
    // approver. The lists and the check in updateRecordType share this test, so what is shown as
    // waiting can also be decided.
    bool isPending(int state)
    {
        return state == 0 || state == 1;
    }

    QString personName(const DevStore &store, qint64 personId)
    {
        return store.row(QStringLiteral("person"), personId).value(QStringLiteral("pname")).toString();
    }

    // The records of the company's projects that wait or waited for the
    // approver, narrowed by the day test.
    QList<QVariantMap> hoursToApprove(const DevStore &store, qint64 companyId, qint64 approver,
        const std::function<bool(const QDate &)> &day)
    {
        // A row is tied to a company only through its project's "ownerId". Decided records are
        // returned as well as waiting ones, so callers filter by state themselves. Membership is
        // not tested here; both callers do that first.
        return store.rowsWhere(kHours, [&](const QVariantMap &row) {
            const QVariantMap project
                = store.row(taskrecords::kind(), row.value(QStringLiteral("taskId")).toLongLong());
            return project.value(QStringLiteral("ownerId")).toLongLong() == companyId
                && day(dayOf(row.value(QStringLiteral("recordDate"))))
                && approversOf(store, row).contains(approver);
        });
    }

    // The day's hours filed for the approver, one member record per filing
    // member: its lists start with the member, its state is the approver's
    // (waiting while one record waits), its hours the day's sum and its
    // records the single filings. "recordType" 1 keeps what waits, 2 what
    // is decided; "memberPid" narrows to one member.
    DevReply findPageMyApproval(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 companyId = context.paramIntOr(QStringLiteral("taskId"), 0);
        const QDate day
            = QDate::fromString(context.param(QStringLiteral("attendanceStr")).left(10), Qt::ISODate);
        if (!day.isValid())
            return badRequest(QStringLiteral("attendanceStr"));
        if (!taskrecords::isMember(store.row(taskrecords::kind(), companyId), context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        // Without the parameter the filter is 0, which keeps waiting and decided records alike.
        // "memberPid" 0 likewise means all members.
        const int filter = int(context.paramIntOr(QStringLiteral("recordType"), 0));
        const qint64 member = context.paramIntOr(QStringLiteral("memberPid"), 0);
        const qint64 me = context.personId();
        // Grouping by person id also fixes the order of the answer: a QMap is walked in key order,
        // so members come by ascending id.
        QMap<qint64, QList<QVariantMap>> byMember;
        for (const QVariantMap &row :
            hoursToApprove(store, companyId, me, [&day](const QDate &d) { return d == day; })) {
            const qint64 person = row.value(QStringLiteral("personId")).toLongLong();
            const bool pending = isPending(stateFor(store, row, me));
            // The filter works on single records before they are grouped, so a member's hours and
            // state cover only what is kept. With 4 hours waiting and 3 passed, type 1 shows 4
            // hours in state 1, type 2 shows 3 hours in state 2, and no type shows 7 hours in
            // state 1.
            if ((member != 0 && person != member) || (filter == 1 && !pending) || (filter == 2 && pending))
                continue;
            byMember[person] << row;
        }
        QVariantList list;
        double total = 0;
        for (auto it = byMember.constBegin(); it != byMember.constEnd(); ++it) {
            const QString name = personName(store, it.key());
            QVariantList records;
            double hours = 0;
            bool waiting = false;
            // Starts as true and is cleared by the first record that is not refused. A member is
            // in the map only with at least one record, so an empty group can never count as
            // refused.
            bool allRefused = true;
            for (const QVariantMap &row : it.value()) {
                const int state = stateFor(store, row, me);
                waiting = waiting || isPending(state);
                allRefused = allRefused && state == 3;
                hours += row.value(QStringLiteral("manHaur")).toDouble();
                const QVariantMap project
                    = store.row(taskrecords::kind(), row.value(QStringLiteral("taskId")).toLongLong());
                // The id goes out as text, and updateRecordType reads its ids through text, so the
                // client can send it back as it is.
                records << QVariantMap {{QStringLiteral("recordId"),
                                            QString::number(row.value(QStringLiteral("id")).toLongLong())},
                    {QStringLiteral("recordCode"), row.value(QStringLiteral("recordCode"))},
                    {QStringLiteral("taskId"), row.value(QStringLiteral("taskId"))},
                    {QStringLiteral("taskTitle"), project.value(QStringLiteral("title"))},
                    {QStringLiteral("manHaur"), row.value(QStringLiteral("manHaur")).toDouble()},
                    {QStringLiteral("recordDate"), dayMs(day)},
                    {QStringLiteral("approverPIDList"), QVariantList {QString::number(it.key())}},
                    {QStringLiteral("approverNameList"), QVariantList {name}},
                    {QStringLiteral("recordTypeList"), QVariantList {state}}};
            }
            // Waiting comes first, then refusal of everything, then passed. States 1 and 3 give 1,
            // 3 and 3 give 3, and a mix of 2 and 3 gives 2.
            const int state = waiting ? 1 : (allRefused ? 3 : 2);
            // A member whose records are all refused still shows the hours in their own line, but
            // these do not enter "haurNum".
            if (state != 3)
                total += hours;
            list << QVariantMap {{QStringLiteral("taskTeamId"), companyId},
                {QStringLiteral("manHaur"), hours}, {QStringLiteral("recordDate"), dayMs(day)},
                {QStringLiteral("recordType"), state},
                {QStringLiteral("approverPIDList"), QVariantList {QString::number(it.key())}},
                {QStringLiteral("approverNameList"), QVariantList {name}},
                {QStringLiteral("recordTypeList"), QVariantList {state}},
                {QStringLiteral("recordInfoList"), records}};
        }
        return DevReply::ok(QVariantMap {
            {QStringLiteral("recordObj"),
                QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}}},
            {QStringLiteral("attendanceBean"),
                QVariantMap {{QStringLiteral("taskId"), companyId}, {QStringLiteral("haurNum"), total}}}});
    }

    // The days of a month with hours for the approver: "recordType" 1 when
    // something waits that day, else 2.
    DevReply getMyApprovalDates(HandlerContext &context)
    {
        DevStore &store = context.store();
        const qint64 companyId = context.paramIntOr(QStringLiteral("taskId"), 0);
        const int year = int(context.paramIntOr(QStringLiteral("year"), 0));
        const int month = int(context.paramIntOr(QStringLiteral("month"), 0));
        if (!taskrecords::isMember(store.row(taskrecords::kind(), companyId), context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        QMap<QDate, int> days;
        for (const QVariantMap &row : hoursToApprove(store, companyId, context.personId(),
                 [&](const QDate &d) { return d.year() == year && d.month() == month; })) {
            const QDate day = dayOf(row.value(QStringLiteral("recordDate")));
            const bool pending = isPending(stateFor(store, row, context.personId()));
            // One waiting record marks the whole day, whatever order the rows come in: a day not
            // seen yet reads as 0, and a 1 once set is kept. Records that are decided, waiting,
            // decided take the day through 2, 1, 1.
            days[day] = (pending || days.value(day) == 1) ? 1 : 2;
        }
        QVariantList list;
        for (auto it = days.constBegin(); it != days.constEnd(); ++it)
            list << QVariantMap {
                {QStringLiteral("recordDate"), dayMs(it.key())}, {QStringLiteral("recordType"), it.value()}};
        return DevReply::ok(list);
    }

    // The approver passes (2) or refuses (3) the listed records; only an
    // approver of each record, and only while it waits for that approver.
    // A record is refused once one approver refuses and passed once all pass.
    DevReply updateRecordType(HandlerContext &context)
    {
        DevStore &store = context.store();
        const int type = int(context.paramIntOr(QStringLiteral("recordType"), 0));
        // The approver may set only the two final states. A missing parameter reads as 0 and is
        // turned away here, before any record is touched.
        if (type != 2 && type != 3)
            return badRequest(QStringLiteral("recordType"));
        const qint64 me = context.personId();
        QList<QVariantMap> rows;
        // Each record is checked and changed as a copy. One bad id, a record of another approver
        // or one already decided ends the request with none of the listed records stored.
        for (const QVariant &value : context.jsonBody().toList()) {
            QVariantMap row = store.row(kHours, value.toString().toLongLong());
            if (row.isEmpty())
                return DevReply::error(devcode::kFailed, QStringLiteral("工时记录不存在"));
            const QList<qint64> approvers = approversOf(store, row);
            if (!approvers.contains(me))
                return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该工时的审批人"));
            if (!isPending(stateFor(store, row, me)))
                return DevReply::error(devcode::kFailed, QStringLiteral("该工时已审批，不能重复审批"));
            QVariantList states;
            QVariantList ids;
            // The full state list is rebuilt, since a record without earlier decisions has no
            // "_states" and stateFor then supplies its overall state for the others. This must run
            // before "recordType" is overwritten below, because that is the value the fallback
            // reads.
            for (qint64 approver : approvers) {
                states << (approver == me ? type : stateFor(store, row, approver));
                ids << approver;
            }
            bool allPassed = true;
            bool refused = false;
            for (const QVariant &state : qAsConst(states)) {
                allPassed = allPassed && state.toInt() == 2;
                refused = refused || state.toInt() == 3;
            }
            // Approvers and states are written together and in the same order, because stateFor
            // pairs them by position. Changing one without the other would credit decisions to the
            // wrong person.
            row.insert(QStringLiteral("_approvers"), ids);
            row.insert(QStringLiteral("_states"), states);
            // With approvers 11 and 12, a pass by 11 stores states 2 and 1 and leaves the record
            // at 1. A pass by 12 then makes it 2, a refusal makes it 3. A refusal is not lifted by
            // a later pass: 3 and 2 still give 3.
            row.insert(QStringLiteral("recordType"), refused ? 3 : (allPassed ? 2 : 1));
            rows << row;
        }
        // An empty list, or a body that is no list at all, changes nothing and is reported as a
        // bad request instead of a success.
        if (rows.isEmpty())
            return badRequest(QStringLiteral("recordIds"));
        for (const QVariantMap &row : qAsConst(rows))
            store.putRow(kHours, row);
        return DevReply::ok(true, QStringLiteral("审批成功"));
    }

} // namespace

// The handlers have internal linkage, so this table is the only way to reach them from outside. A
// new handler needs a line here that binds it to its client path.
void addTaskMemberService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskMemberService_quitTask, quitTask);
    table.add(clientpath::g_url_taskMemberService_findTaskMemberByTaskId, findTaskMemberByTaskId);
    table.add(clientpath::g_url_taskMemberService_findPageTaskRecord, findPageTaskRecord);
    table.add(clientpath::g_url_taskMemberService_editTaskRecord, editTaskRecord);
    table.add(clientpath::g_url_taskMemberService_getTaskRecordDates, getTaskRecordDates);
    table.add(clientpath::g_url_taskMemberService_findPageMyInitiateApproval, findPageMyInitiateApproval);
    table.add(clientpath::g_url_taskMemberService_findTaskMembershipAttendanceBean,
        findTaskMembershipAttendanceBean);
    table.add(clientpath::g_url_taskMemberService_editMembershipAttendance, editMembershipAttendance);
    table.add(clientpath::g_url_taskMemberService_findPageMyApproval, findPageMyApproval);
    table.add(clientpath::g_url_taskMemberService_getMyApprovalDates, getMyApprovalDates);
    table.add(clientpath::g_url_taskMemberService_updateRecordType, updateRecordType);
}

ORV_HANDLER_GROUP(250, addTaskMemberService);

} // namespace handlers
