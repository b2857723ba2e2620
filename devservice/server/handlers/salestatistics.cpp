// /tc/saleService statistics: the customers of a company counted by source
// channel, by salesperson and channel and by creator and channel for a
// period, the customers behind each count and their Excel exports, and the
// company's customer creators. The figures are counted from the same rows
// the drill-down lists, so the two always agree. Only administrators see
// the channel and creator figures; a plain member sees the work figures of
// their own customers only.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/salerecords.h>
#include <devservice/server/handlers/salesexcel.h>
#include <devservice/server/handlertable.h>

#include <QMap>
#include <QSet>

#include <tuple>

namespace handlers {

namespace {

    using namespace salerecords;

    // What a group of customers counts.
    struct Tally
    {
        // Counts what passes through add(). With customers labelled A, C, D and E the result is
        // total 4, invalid 2, notProject 1, vacant 1 and noAnswer 1, so channelRow() gives 2
        // effective customers: an E customer still counts as effective.
        int total = 0;
        int invalid = 0;
        int notProject = 0;
        int vacant = 0;
        int noAnswer = 0;
        int records = 0;
        int disk = 0;
        int orders = 0;

        // The caller passes the ids of followed customers, so one set serves a whole run over the
        // rows and no record is searched per customer. A customer with several follow-up records
        // still adds 1 to records, because the set holds its id once.
        void add(const QVariantMap &row, const QSet<qint64> &followed)
        {
            ++total;
            const QString label = row.value(QStringLiteral("labelParentCode")).toString();
            // C and D each have a counter of their own below and together make up invalid, so
            // invalid equals notProject plus vacant. A new label that should make a customer
            // invalid has to be added here, or it will be counted as effective.
            if (label == QLatin1String("C") || label == QLatin1String("D"))
                ++invalid;
            notProject += label == QLatin1String("C") ? 1 : 0;
            vacant += label == QLatin1String("D") ? 1 : 0;
            noAnswer += label == QLatin1String("E") ? 1 : 0;
            records += followed.contains(row.value(QStringLiteral("id")).toLongLong()) ? 1 : 0;
            // The state is independent of the label, so a customer can count as invalid and on
            // disk at once. A row without a state reads as 0 and adds to neither disk nor orders.
            disk += row.value(QStringLiteral("state")).toInt() == -1 ? 1 : 0;
            orders += row.value(QStringLiteral("state")).toInt() == 2 ? 1 : 0;
        }
        QVariantMap channelRow() const
        {
            // The effective number is derived here and not stored, so total and invalid are the
            // two figures that must stay right. The callers add the keys that name the group, such
            // as "channelName".
            return {{QStringLiteral("totalNum"), total}, {QStringLiteral("effectiveNum"), total - invalid},
                {QStringLiteral("invalidNum"), invalid}, {QStringLiteral("notProjectNum"), notProject},
                {QStringLiteral("vacantNumberNum"), vacant}, {QStringLiteral("noAnswerNum"), noAnswer},
                {QStringLiteral("recordNum"), records}, {QStringLiteral("diskNum"), disk},
                {QStringLiteral("orderNum"), orders}};
        }
    };

    struct Scope
    {
        // Stays 0 when the request is refused. The handlers test this field, not the reply, to
        // learn whether scopeOf() succeeded, so it must not be set to anything else on a refusal.
        qint64 companyId = 0;
        bool admin = false;
        QList<QVariantMap> customers; // of the period
        QSet<qint64> followed; // customers with follow-up records
    };

    // Gathers what the handlers below count from. On a refusal it returns before the customers and
    // the followed ids are read, and the caller has to pass the returned reply on. Being an
    // administrator is recorded but not demanded, since listWorkStatistics() and customersBehind()
    // also serve plain members.
    DevReply scopeOf(HandlerContext &context, Scope *scope)
    {
        scope->companyId = companyOfRequest(context);
        if (scope->companyId == 0)
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        scope->admin = isAdmin(context.store(), scope->companyId, context.personId());
        int year = 0;
        int month = 0;
        int day = 0;
        // The three numbers go to inPeriod() as periodOf() leaves them. Counts and drill-down both
        // come through this function, so a change to the period rule reaches both together.
        periodOf(context, year, month, day);
        for (const QVariantMap &row : customersOf(context.store(), scope->companyId)) {
            if (inPeriod(row, year, month, day))
                scope->customers.append(row);
        }
        // Takes the customer ids of all follow-up records, whatever their company or date. That
        // does no harm to the counts, because the set is only asked about customers already picked
        // for this company and period.
        for (const QVariantMap &record : context.store().rows(kProcess))
            scope->followed.insert(record.value(QStringLiteral("customerId")).toLongLong());
        return DevReply::ok();
    }

    DevReply adminOnly()
    {
        return DevReply::error(devcode::kForbidden, QStringLiteral("只有公司管理员可以查看此统计"));
    }

    // One page of the rows ("start", "pageSize"), with the count of all.
    QVariantMap listOf(HandlerContext &context, const QVariantList &rows)
    {
        // page() takes a list of maps while the statistics build a QVariantList, so the rows are
        // unwrapped first.
        QList<QVariantMap> maps;
        for (const QVariant &row : rows)
            maps.append(row.toMap());
        return page(context, maps);
    }

    // A customer without a channel yields an empty text and so falls into a group of its own with
    // an empty channel name.
    QString channelOf(const QVariantMap &row)
    {
        return row.value(QStringLiteral("channel")).toString();
    }

    // The organisation's department of each member of the company, and the
    // members of one department.
    QMap<qint64, QVariantMap> departmentOfPerson(const DevStore &store, qint64 companyId)
    {
        // Keyed by person, so a person listed in two departments of the company keeps the one that
        // comes later in the store. People in no department are absent, and value() then gives an
        // empty map, from which the callers read an empty name and id 0.
        QMap<qint64, QVariantMap> out;
        for (const QVariantMap &department : store.rows(QStringLiteral("department"))) {
            // The "taskId" of a department holds the id of the company it belongs to.
            if (department.value(QStringLiteral("taskId")).toLongLong() != companyId)
                continue;
            for (const QVariant &id : department.value(QStringLiteral("_members")).toList())
                out.insert(id.toLongLong(), department);
        }
        return out;
    }

    // Gives an empty text when the person has no "pname"; listCustomerCreator() relies on that to
    // leave out creators it cannot name.
    QString personName(const DevStore &store, qint64 personId)
    {
        return store.row(QStringLiteral("person"), personId).value(QStringLiteral("pname")).toString();
    }

    // Runs scopeOf(), groups the customers by channel in one pass, then turns each group into a
    // row. Paging comes last, so the figures of a row cover the whole period whichever page is
    // asked for.
    DevReply listChannelStatistics(HandlerContext &context)
    {
        Scope scope;
        const DevReply refused = scopeOf(context, &scope);
        if (scope.companyId == 0)
            return refused;
        if (!scope.admin)
            return adminOnly();
        QMap<QString, Tally> byChannel;
        // The map's operator[] creates a zeroed Tally the first time a channel turns up, so a
        // channel without customers in the period gets no row.
        for (const QVariantMap &row : qAsConst(scope.customers))
            byChannel[row.value(QStringLiteral("channel")).toString()].add(row, scope.followed);
        QVariantList rows;
        // QMap iterates in key order, which gives the rows the same order on each request; the
        // pages would otherwise not fit together.
        for (auto it = byChannel.constBegin(); it != byChannel.constEnd(); ++it) {
            QVariantMap row = it.value().channelRow();
            row.insert(QStringLiteral("channelName"), it.key());
            rows.append(row);
        }
        return DevReply::ok(listOf(context, rows));
    }

    // Feeds the customers that listChannelStatistics() splits by channel into a single Tally, so
    // these figures are the sums of its rows over all pages.
    DevReply getChannelStatisticsOutLine(HandlerContext &context)
    {
        Scope scope;
        const DevReply refused = scopeOf(context, &scope);
        if (scope.companyId == 0)
            return refused;
        if (!scope.admin)
            return adminOnly();
        Tally all;
        for (const QVariantMap &row : qAsConst(scope.customers))
            all.add(row, scope.followed);
        return DevReply::ok(all.channelRow());
    }

    // The sales department a customer is filed under: the one chosen for it
    // (its "departmentId"); a customer without one under its responsible
    // person's department of the organisation.
    QString departmentNameOf(
        const DevStore &store, const QVariantMap &row, const QMap<qint64, QVariantMap> &organisation)
    {
        const qint64 chosen = row.value(QStringLiteral("departmentId")).toLongLong();
        if (chosen != 0) {
            for (const QVariantMap &department : store.rows(kDepartment)) {
                // Both the number and the company must match, so a department of another company
                // with the same "departmentId" is passed over.
                if (department.value(QStringLiteral("departmentId")).toLongLong() == chosen
                    && department.value(QStringLiteral("taskId")) == row.value(QStringLiteral("taskId")))
                    return department.value(QStringLiteral("departmentName")).toString();
            }
        }
        // Also reached when a department was chosen but no record matches it, so such a customer
        // is filed as if none had been chosen. An owner without a department gives an empty name.
        const qint64 owner = row.value(QStringLiteral("responsibilityId")).toLongLong();
        return organisation.value(owner).value(QStringLiteral("name")).toString();
    }

    // One row per department, salesperson and channel.
    DevReply listWorkStatistics(HandlerContext &context)
    {
        Scope scope;
        const DevReply refused = scopeOf(context, &scope);
        if (scope.companyId == 0)
            return refused;
        const qint64 department = context.paramIntOr(QStringLiteral("departmentId"), 0);
        // Read once before the loop, since both the filter and departmentNameOf() need it for each
        // customer.
        const QMap<qint64, QVariantMap> departments = departmentOfPerson(context.store(), scope.companyId);
        using Key = std::tuple<QString, qint64, QString>;
        // The tuple compares department name first, then person, then channel, so the rows of one
        // department stand together. A salesperson whose customers are filed under two departments
        // gets separate rows for each.
        QMap<Key, Tally> byPerson;
        for (const QVariantMap &row : qAsConst(scope.customers)) {
            const qint64 owner = row.value(QStringLiteral("responsibilityId")).toLongLong();
            // Customers without a responsible person are left out, so the totals here can be lower
            // than those by channel. A plain member's rows are cut to their own customers at this
            // point, before anything is counted.
            if (owner == 0 || (!scope.admin && owner != context.personId()))
                continue;
            // The filter looks at the salesperson's department in the organisation, while the name
            // shown in the row comes from departmentNameOf(), which prefers the department chosen
            // for the customer.
            if (department != 0
                && departments.value(owner).value(QStringLiteral("id")).toLongLong() != department)
                continue;
            byPerson[Key(departmentNameOf(context.store(), row, departments), owner, channelOf(row))].add(
                row, scope.followed);
        }
        QVariantList rows;
        for (auto it = byPerson.constBegin(); it != byPerson.constEnd(); ++it) {
            QVariantMap row = it.value().channelRow();
            row.insert(QStringLiteral("departmentName"), std::get<0>(it.key()));
            // The client receives the person id shifted by kMemberBase and sends it back as
            // "memberId"; customersBehind() adds the same base before it compares, so the two
            // places must change together.
            row.insert(QStringLiteral("memberId"), std::get<1>(it.key()) + kMemberBase);
            row.insert(QStringLiteral("ersonLiable"), personName(context.store(), std::get<1>(it.key())));
            row.insert(QStringLiteral("channelName"), std::get<2>(it.key()));
            rows.append(row);
        }
        return DevReply::ok(listOf(context, rows));
    }

    // Works like the channel figures but groups by creator and channel, and gives the rows other
    // key names ("total", "valid", "depart") than channelRow() does.
    DevReply listCreatorStatistics(HandlerContext &context)
    {
        Scope scope;
        const DevReply refused = scopeOf(context, &scope);
        if (scope.companyId == 0)
            return refused;
        if (!scope.admin)
            return adminOnly();
        // 0 stands for no filter, so without the parameter all creators are listed.
        const qint64 onlyCreator = context.paramIntOr(QStringLiteral("creator"), 0);
        const QMap<qint64, QVariantMap> departments = departmentOfPerson(context.store(), scope.companyId);
        QMap<QPair<qint64, QString>, Tally> byCreator;
        for (const QVariantMap &row : qAsConst(scope.customers)) {
            const qint64 creator = row.value(QStringLiteral("creatorId")).toLongLong();
            if (onlyCreator != 0 && creator != onlyCreator)
                continue;
            byCreator[qMakePair(creator, channelOf(row))].add(row, scope.followed);
        }
        QVariantList rows;
        for (auto it = byCreator.constBegin(); it != byCreator.constEnd(); ++it) {
            const Tally &t = it.value();
            const qint64 creator = it.key().first;
            // The percentages are whole numbers rounded down separately, so they need not add up
            // to 100: of 7 customers with 2 invalid, 5 * 100 / 7 gives 71 and 2 * 100 / 7 gives
            // 28.
            const int valid = t.total - t.invalid;
            rows.append(QVariantMap {{QStringLiteral("id"), creator},
                {QStringLiteral("name"), personName(context.store(), creator)},
                {QStringLiteral("depart"),
                    departments.value(creator).value(QStringLiteral("name")).toString()},
                {QStringLiteral("channel"), it.key().second}, {QStringLiteral("total"), t.total},
                {QStringLiteral("valid"), valid},
                {QStringLiteral("validPercent"), t.total ? valid * 100 / t.total : 0},
                {QStringLiteral("invalid"), t.invalid},
                {QStringLiteral("invalidPercent"), t.total ? t.invalid * 100 / t.total : 0},
                {QStringLiteral("recordTotal"), t.records}, {QStringLiteral("orderTotal"), t.orders}});
        }
        return DevReply::ok(listOf(context, rows));
    }

    // The members who created customers of the company, by name; a name
    // narrows them.
    DevReply listCustomerCreator(HandlerContext &context)
    {
        // Takes the company directly instead of calling scopeOf(), because this list has no
        // period: a creator whose customers are all older still appears.
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        const QString filter = context.param(QStringLiteral("name"));
        // Keyed by name, which sorts the list and keeps a creator of many customers to one entry.
        QMap<QString, qint64> byName;
        for (const QVariantMap &row : customersOf(context.store(), companyId)) {
            const qint64 creator = row.value(QStringLiteral("creatorId")).toLongLong();
            const QString name = personName(context.store(), creator);
            // The filter matches a part of the name anywhere in it and respects case.
            if (creator != 0 && !name.isEmpty() && (filter.isEmpty() || name.contains(filter)))
                byName.insert(name, creator);
        }
        QVariantList list;
        for (auto it = byName.constBegin(); it != byName.constEnd(); ++it)
            list.append(QVariantMap {{QStringLiteral("id"), it.value()}, {QStringLiteral("name"), it.key()}});
        return DevReply::ok(list);
    }

    // The rows an import check returned, as the client sends them back.
    DevReply exportCheckedRows(HandlerContext &context)
    {
        if (companyOfRequest(context) == 0)
            return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
        QList<QStringList> sheet {salesexcel::templateColumns()};
        // A body that is not an array gives an empty list, and the sheet then holds the header
        // alone.
        for (const QVariant &value : context.jsonBody().toList()) {
            const QVariantMap row = value.toMap();
            QStringList cells;
            // The cells have no link to the header but their position, so these keys must follow
            // the order of templateColumns(). A key missing from the row leaves an empty cell and
            // does not shift the others.
            for (const char *key : {"name", "phone", "otherPhone", "weChat", "email", "provinceName",
                     "address", "channel", "leavingDate", "leavingMes"})
                cells << row.value(QString::fromLatin1(key)).toString();
            sheet << cells;
        }
        return salesexcel::xlsExport(sheet);
    }

    // The customers behind a count: kind 0 by channel, 1 by salesperson
    // ("memberId"), 2 by creator ("creator"); a label narrows them further.
    DevReply customersBehind(HandlerContext &context, int kind, QList<QVariantMap> *out)
    {
        Scope scope;
        const DevReply refused = scopeOf(context, &scope);
        if (scope.companyId == 0)
            return refused;
        const qint64 member = context.paramIntOr(QStringLiteral("memberId"), 0);
        // A plain member passes only for kind 1 and only with their own shifted id. Without
        // "memberId" the value is 0, which is refused like another person's id.
        if (!scope.admin && (kind != 1 || member != context.personId() + kMemberBase))
            return adminOnly();
        const QString channel = context.param(QStringLiteral("channel"));
        const QString label = context.param(QStringLiteral("labelcode"));
        const qint64 creator = context.paramIntOr(QStringLiteral("creator"), 0);
        for (const QVariantMap &row : qAsConst(scope.customers)) {
            if (!channel.isEmpty() && row.value(QStringLiteral("channel")).toString() != channel)
                continue;
            // The label may be a parent or a sub label; a customer stays when either of its two
            // codes equals it.
            if (!label.isEmpty() && row.value(QStringLiteral("labelParentCode")).toString() != label
                && row.value(QStringLiteral("labelSubCode")).toString() != label)
                continue;
            if (kind == 1
                && row.value(QStringLiteral("responsibilityId")).toLongLong() + kMemberBase != member)
                continue;
            if (kind == 2 && row.value(QStringLiteral("creatorId")).toLongLong() != creator)
                continue;
            out->append(row);
        }
        return DevReply::ok();
    }

    DevReply listBehind(HandlerContext &context, int kind)
    {
        QList<QVariantMap> rows;
        // The reply of customersBehind() is used only when it is a refusal; on success the rows
        // are in the list passed by pointer.
        const DevReply reply = customersBehind(context, kind, &rows);
        if (reply.envelopeCode != devcode::kOk)
            return reply;
        return DevReply::ok(page(context, rows));
    }

    DevReply exportBehind(HandlerContext &context, int kind)
    {
        QList<QVariantMap> rows;
        const DevReply reply = customersBehind(context, kind, &rows);
        if (reply.envelopeCode != devcode::kOk)
            return reply;
        // The import template's columns with the responsible person added at the end. The added
        // column must stay last, matching "ersonLiable" at the end of the keys below.
        QList<QStringList> sheet {salesexcel::templateColumns() << QStringLiteral("责任人")};
        // The sheet is built from the same page() result the list shows, so "start" and "pageSize"
        // decide which customers are exported.
        const QVariantList shown = page(context, rows).value(QStringLiteral("list")).toList();
        for (const QVariant &value : shown) {
            const QVariantMap row = value.toMap();
            QStringList cells;
            for (const char *key : {"name", "phone", "otherPhone", "weChat", "email", "provinceName",
                     "address", "channel", "leavingDate", "leavingMes", "ersonLiable"})
                cells << row.value(QString::fromLatin1(key)).toString();
            sheet << cells;
        }
        return salesexcel::xlsExport(sheet);
    }

} // namespace

// Three pairs of requests share listBehind() and exportBehind() and differ in the kind alone. A
// list and its export must be given the same kind, or the sheet would hold other customers than
// the screen.
void addSaleStatistics(HandlerTable &table)
{
    table.add(clientpath::g_url_saleService_listChannelStatistics, listChannelStatistics);
    table.add(clientpath::g_url_saleService_getChannelStatisticsOutLine, getChannelStatisticsOutLine);
    table.add(clientpath::g_url_saleService_listWorkStatistics, listWorkStatistics);
    table.add(clientpath::MethodType_GetXsglKhlytjList, listCreatorStatistics);
    table.add(clientpath::MethodType_GetXsglKhcjrList, listCustomerCreator);
    table.add(clientpath::g_url_saleService_downCustomerDuplicationDataExcel, exportCheckedRows);
    table.add(clientpath::g_url_saleService_listStatisticsCustomer,
        [](HandlerContext &c) { return listBehind(c, 0); });
    table.add(clientpath::g_url_saleService_listWorkStatisticsCustomer,
        [](HandlerContext &c) { return listBehind(c, 1); });
    table.add(clientpath::MethodType_GetKhlytjKhxxList, [](HandlerContext &c) { return listBehind(c, 2); });
    table.add(clientpath::g_url_saleService_downStatisticsCustomerExcel,
        [](HandlerContext &c) { return exportBehind(c, 0); });
    table.add(clientpath::g_url_saleService_downWorkStatisticsCustomerExcel,
        [](HandlerContext &c) { return exportBehind(c, 1); });
    table.add(clientpath::g_url_saleService_downCreatorCustomerExcel,
        [](HandlerContext &c) { return exportBehind(c, 2); });
}

} // namespace handlers
