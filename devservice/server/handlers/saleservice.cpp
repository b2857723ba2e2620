// /tc/saleService: the customers of the companies' sales pages, the sales
// departments, deals, assignments, follow-up records, labels and the Excel
// import. What the pages only hide from plain members (the customer pool,
// assignment, the sales settings, approvals) is refused to them here too.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/salerecords.h>
#include <devservice/server/handlers/salesexcel.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <QDate>
#include <QRegularExpression>
#include <QSet>

namespace handlers {

namespace {

    using namespace salerecords;

    // Returned where companyOfRequest yields 0 and, in addCustomerOrder, where the membership
    // check fails. It goes out before any customer is looked up.
    DevReply notMember()
    {
        return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
    }

    DevReply adminOnly()
    {
        return DevReply::error(devcode::kForbidden, QStringLiteral("只有公司管理员可以进行此操作"));
    }

    // Customers waiting for the user's approval, counted per company:
    // [{"taskId": company, "count": n}]; "taskId" narrows it to one company.
    // Any administrator of a company approves any of its pending customers,
    // so an administrator's count is the pending list's; nothing waits for
    // another member.
    DevReply listApprovalRecord(HandlerContext &context)
    {
        const qint64 only = context.paramIntOr(QStringLiteral("taskId"), 0);
        QVariantList out;
        for (const QVariantMap &company :
            taskrecords::rowsOf(context.store(), context.personId(), taskrecords::kCompanyCategory)) {
            const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
            // A taskId that matches none of these companies gives an empty list, not an error.
            if (only != 0 && only != companyId)
                continue;
            int count = 0;
            // A member who is no administrator still gets an entry for the company, with count 0.
            if (isAdmin(context.store(), companyId, context.personId())) {
                // State 3 marks a customer waiting for approval; approvalCustomer accepts no other
                // state.
                for (const QVariantMap &row : customersOf(context.store(), companyId))
                    count += row.value(QStringLiteral("state")).toInt() == 3 ? 1 : 0;
            }
            out.append(QVariantMap {{QStringLiteral("taskId"), companyId}, {QStringLiteral("count"), count}});
        }
        return DevReply::ok(out);
    }

    // The customer labels, each with its sub-labels.
    DevReply listCustomerLabel(HandlerContext &context)
    {
        QVariantList out;
        for (const QVariantMap &label : context.store().rows(kLabel)) {
            QVariantMap entry = DevStore::wire(label);
            // The children are taken out of the entry before it is wrapped, so they go out once,
            // beside "dictionaryBean" and not inside it as well.
            const QVariant children = entry.take(QStringLiteral("subDictionaryList"));
            out << QVariantMap {
                {QStringLiteral("dictionaryBean"), entry}, {QStringLiteral("subDictionaryList"), children}};
        }
        return DevReply::ok(out);
    }

    // The sales tabs the user may see in a company: every tab for its
    // administrators, the customer tabs for everybody else.
    DevReply listTab(HandlerContext &context)
    {
        // companyOfRequest answers 0 when the user may not act in the requested company, and each
        // caller here turns that into a refusal.
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        const bool admin = isAdmin(context.store(), companyId, context.personId());
        // The member's tabs are the first two of the administrator's. Ids come from the position
        // in the list, so ids 1 and 2 mean the same tabs for both; a new tab put in the middle
        // would shift the ids after it.
        const QStringList tabs = admin
            ? QStringList {QStringLiteral("客户列表"), QStringLiteral("未成交客户"),
                QStringLiteral("已成交客户"), QStringLiteral("公盘客户")}
            : QStringList {QStringLiteral("客户列表"), QStringLiteral("未成交客户")};
        QVariantList list;
        // id and code count from 1 and sort from 0: the fourth tab gets id 4, code "4" and sort 3.
        // The type repeats the requested codeType, so 2 gives "codeType2", and a request without
        // one gives "codeType0".
        for (int i = 0; i < tabs.size(); ++i)
            list << QVariantMap {{QStringLiteral("id"), i + 1},
                {QStringLiteral("code"), QString::number(i + 1)}, {QStringLiteral("name"), tabs.at(i)},
                {QStringLiteral("sort"), i},
                {QStringLiteral("type"),
                    QStringLiteral("codeType%1").arg(context.paramIntOr(QStringLiteral("codeType"), 0))}};
        return DevReply::ok(QVariantMap {{QStringLiteral("memberAuth"), admin ? 1 : 0},
            {QStringLiteral("departmanager"), admin}, {QStringLiteral("dictionaryList"), list}});
    }

    // "2026-03-05T00:00:00.000+0800" -> the day; invalid when absent.
    QDate dayOf(const QString &text)
    {
        // Only the first ten characters count, so the day is the one the client wrote, with no
        // time zone conversion. An empty text gives an invalid date, which inDateRange takes as an
        // open end.
        return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    }

    // The date each list filters by: put into the pool, closed, created.
    bool inDateRange(const QVariantMap &row, int state, const QDate &start, const QDate &end)
    {
        // With both ends open every row passes, even one that has no date stored.
        if (!start.isValid() && !end.isValid())
            return true;
        const char *key = state == -1 ? "distributionDate" : state == 2 ? "orderDate" : "createDate";
        // Dates are stored as milliseconds in decimal text. A row that lacks the key for its state
        // is judged by its creation date instead.
        const qint64 ms = row.value(QString::fromLatin1(key), row.value(QStringLiteral("createDate")))
                              .toString()
                              .toLongLong();
        const QDate day = handlerutil::serviceDay(ms);
        // Both ends are inclusive and either may be open: a start of 2026-03-01 and an end of
        // 2026-03-05 keep a row of 5 March and drop one of 6 March.
        return (!start.isValid() || day >= start) && (!end.isValid() || day <= end);
    }

    // A customer matches when any one of name, phone or channel contains the text, whatever its
    // case: "138" finds the phone 13800000000. An empty search matches all rows, and listCustomer
    // trims the text first, so blanks alone count as empty.
    bool matchesSearch(const QVariantMap &row, const QString &search)
    {
        if (search.isEmpty())
            return true;
        for (const char *key : {"name", "phone", "channel"}) {
            if (row.value(QString::fromLatin1(key)).toString().contains(search, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    // One page of a company's customers in one state. Plain members see the
    // public pool, the pending list and their own customers only.
    DevReply listCustomer(HandlerContext &context)
    {
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        const int state = static_cast<int>(context.paramIntOr(QStringLiteral("state"), 0));
        const bool admin = isAdmin(context.store(), companyId, context.personId());
        // State 0 holds the customers readExcelFile creates. A request without "state" also means
        // 0, so a plain member has to name another state to get a list.
        if (state == 0 && !admin)
            return adminOnly();
        const QString search = context.param(QStringLiteral("searchStr")).trimmed();
        const QString label = context.param(QStringLiteral("labelcode"));
        const qint64 member = context.paramIntOr(QStringLiteral("memberId"), 0);
        // The client names a member id, while customer rows keep the person id in
        // "responsibilityId", so the id is translated once before the loop.
        const qint64 memberPerson = member == 0 ? 0 : personOfAnyMember(context.store(), companyId, member);
        const QDate startDate = dayOf(context.param(QStringLiteral("startDate")));
        const QDate endDate = dayOf(context.param(QStringLiteral("endDate")));
        QList<QVariantMap> rows;
        for (const QVariantMap &row : customersOf(context.store(), companyId)) {
            if (row.value(QStringLiteral("state")).toInt() != state || !matchesSearch(row, search))
                continue;
            // The requested label may be a main label or a sub-label, so a match on either code is
            // enough.
            if (!label.isEmpty() && row.value(QStringLiteral("labelParentCode")).toString() != label
                && row.value(QStringLiteral("labelSubCode")).toString() != label)
                continue;
            const qint64 owner = row.value(QStringLiteral("responsibilityId")).toLongLong();
            // The test is on the requested member id, so 0 or an absent parameter switches this
            // filter off.
            if (member != 0 && owner != memberPerson)
                continue;
            if (!inDateRange(row, state, startDate, endDate))
                continue;
            // Assigned (1) and closed (2) customers are shown to a plain member only when they are
            // that member's own. This runs before page(), so the pages are cut from rows the user
            // may see.
            if (!admin && (state == 1 || state == 2) && owner != context.personId())
                continue;
            rows.append(row);
        }
        QVariantMap answer = page(context, rows);
        if (state == -1 && !admin) {
            // The public pool hides contact data from plain members.
            QVariantList list = answer.value(QStringLiteral("list")).toList();
            // toList() and toMap() hand out copies, so each masked map has to be written back into
            // the list, and the list back into the answer. Without either step the contact data
            // would go out unmasked.
            for (QVariant &entry : list) {
                QVariantMap wire = entry.toMap();
                maskContacts(wire);
                entry = wire;
            }
            answer.insert(QStringLiteral("list"), list);
        }
        return DevReply::ok(answer);
    }

    // Looks a customer up by id, but only within one company. An unknown id and a customer of
    // another company both give an empty map, in which "state" reads as 0; callers test for the
    // empty map or for the state they need.
    QVariantMap customerOfCompany(HandlerContext &context, qint64 companyId, qint64 id)
    {
        const QVariantMap row = context.store().row(kCustomer, id);
        return row.value(QStringLiteral("taskId")).toLongLong() == companyId ? row : QVariantMap();
    }

    // Applies the same masking to a pool customer as listCustomer does, so that a plain member
    // cannot read by id the contact data the list hides. The mask works on the map to be sent, not
    // on the stored row.
    DevReply getCustomerInfo(HandlerContext &context)
    {
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        const QVariantMap row
            = customerOfCompany(context, companyId, context.paramIntOr(QStringLiteral("Id"), 0));
        if (row.isEmpty())
            return DevReply::error(devcode::kFailed, QStringLiteral("客户不存在"));
        QVariantMap wire = customerWire(context.store(), row);
        if (row.value(QStringLiteral("state")).toInt() == -1
            && !isAdmin(context.store(), companyId, context.personId()))
            maskContacts(wire);
        return DevReply::ok(wire);
    }

    // The follow-up records of a customer of one of the user's companies, newest first.
    DevReply listSaleProcess(HandlerContext &context)
    {
        const qint64 customerId = context.paramIntOr(QStringLiteral("customerId"), 0);
        const QVariantMap customer = context.store().row(kCustomer, customerId);
        // The company is taken from the customer's own row, not from the request, so the
        // membership check always concerns the company that owns the customer.
        const QVariantMap company
            = context.store().row(taskrecords::kind(), customer.value(QStringLiteral("taskId")).toLongLong());
        // A missing customer and a customer of a foreign company get the same answer, so an
        // outsider does not learn which ids exist.
        if (customer.isEmpty() || !taskrecords::isMember(company, context.personId()))
            return DevReply::error(devcode::kFailed, QStringLiteral("客户不存在"));
        QVariantList list;
        for (const QVariantMap &record : context.store().rows(kProcess)) {
            // Prepending reverses the order of rows(), so the newest record comes first as long as
            // the store yields older records first.
            if (record.value(QStringLiteral("customerId")).toLongLong() == customerId)
                list.prepend(DevStore::wire(record));
        }
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // Membership is enough to read the departments; changing their heads through
    // editDepartmentManager takes an administrator.
    DevReply listDepartment(HandlerContext &context)
    {
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        return DevReply::ok(departmentsWire(context.store(), companyId));
    }

    // The heads of the sales departments: administrators only, and each
    // head a member of the department.
    DevReply editDepartmentManager(HandlerContext &context)
    {
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        if (!isAdmin(context.store(), companyId, context.personId()))
            return adminOnly();
        const QVariantList changes = context.jsonBody().toList();
        for (const QVariant &value : changes) {
            const QVariantMap change = value.toMap();
            const qint64 id = change.value(QStringLiteral("id")).toLongLong();
            QVariantMap department = context.store().row(kDepartment, id);
            // An unknown id yields an empty row whose "taskId" reads as 0. It therefore fails this
            // check just like a department of another company.
            if (department.value(QStringLiteral("taskId")).toLongLong() != companyId)
                return badRequest(QStringLiteral("id"));
            const qint64 memberId = change.value(QStringLiteral("memberId")).toLongLong();
            // Member id 0 passes without being in the department, so a department can be stored
            // with 0 in place of a head.
            bool listed = memberId == 0;
            // "_members" holds person ids while the client sends member ids. The two differ by
            // kMemberBase: person 7 is listed as member kMemberBase + 7.
            for (const QVariant &person : department.value(QStringLiteral("_members")).toList())
                listed = listed || person.toLongLong() + kMemberBase == memberId;
            if (!listed)
                return DevReply::error(devcode::kBadRequest, QStringLiteral("部门负责人必须是部门成员"));
            department.insert(QStringLiteral("memberId"), memberId);
            context.store().putRow(kDepartment, department);
        }
        return DevReply::ok();
    }

    // A closed deal of an assigned customer: the amounts as the client sends
    // them (texts with two decimals), the level as a level code.
    DevReply addCustomerOrder(HandlerContext &context)
    {
        const QVariantMap body = context.jsonBody().toMap();
        // The company comes from the JSON body here and not through companyOfRequest, so this
        // handler has to check the membership itself.
        const qint64 companyId = body.value(QStringLiteral("taskId")).toLongLong();
        const QVariantMap company = context.store().row(taskrecords::kind(), companyId);
        if (!taskrecords::isMember(company, context.personId()))
            return notMember();
        QVariantMap customer
            = customerOfCompany(context, companyId, body.value(QStringLiteral("customerId")).toLongLong());
        // Only an assigned customer (state 1) can be closed. The state becomes 2 below, so a
        // second call for the same customer ends here and adds no second order.
        if (customer.isEmpty() || customer.value(QStringLiteral("state")).toInt() != 1)
            return DevReply::error(devcode::kFailed, QStringLiteral("该客户不能成交"));
        // The deal may be entered by the person responsible for the customer or by an
        // administrator of the company.
        if (customer.value(QStringLiteral("responsibilityId")).toLongLong() != context.personId()
            && !isAdmin(context.store(), companyId, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("只能为自己负责的客户成交"));
        bool amountOk = false;
        bool contractOk = false;
        // Amounts arrive as text such as "1200.50". An absent or empty one does not parse and is
        // refused, as is a negative one, while "0.00" is accepted.
        const double amount = body.value(QStringLiteral("amount")).toString().toDouble(&amountOk);
        const double contract = body.value(QStringLiteral("contractAmount")).toString().toDouble(&contractOk);
        if (!amountOk || !contractOk || amount < 0 || contract < 0)
            return badRequest(QStringLiteral("amount"));
        QVariantMap order {{QStringLiteral("id"), context.store().newId()},
            {QStringLiteral("customerId"), customer.value(QStringLiteral("id"))},
            {QStringLiteral("taskId"), companyId}, {QStringLiteral("amount"), amount},
            {QStringLiteral("contractAmount"), contract},
            {QStringLiteral("num"), body.value(QStringLiteral("num")).toString().toLongLong()},
            {QStringLiteral("level"), body.value(QStringLiteral("level")).toString()},
            {QStringLiteral("remark"), body.value(QStringLiteral("remark")).toString()},
            {QStringLiteral("createDate"), QString::number(context.nowMs())},
            {QStringLiteral("creatorId"), context.personId()}};
        context.store().putRow(kOrder, order);
        // State 2 moves the customer to the closed list, and "orderDate" is the date inDateRange
        // filters that list by. The two have to be set together.
        customer.insert(QStringLiteral("state"), 2);
        customer.insert(QStringLiteral("orderDate"), QString::number(context.nowMs()));
        context.store().putRow(kCustomer, customer);
        return DevReply::ok();
    }

    // Customers handed to one sales member; administrators only. Every
    // customer must be of the company and the member one of its sales
    // departments' people; nothing changes unless all of them are.
    DevReply allotCustomer(HandlerContext &context)
    {
        const QVariantList items = context.jsonBody().toList();
        if (items.isEmpty())
            return DevReply::error(devcode::kBadRequest, QStringLiteral("请选择需要分配的客户"));
        QList<QVariantMap> changed;
        qint64 companyId = 0;
        for (const QVariant &value : items) {
            const QVariantMap item = value.toMap();
            // This is a copy of the stored row. The changes stay in "changed" until every item has
            // passed, so a refusal halfway leaves the store as it was.
            QVariantMap customer
                = context.store().row(kCustomer, item.value(QStringLiteral("customerId")).toLongLong());
            if (customer.isEmpty())
                return DevReply::error(devcode::kFailed, QStringLiteral("客户不存在"));
            companyId = customer.value(QStringLiteral("taskId")).toLongLong();
            // The company is read from each customer, so the items may belong to several companies
            // and the right is checked again for each one.
            if (!isAdmin(context.store(), companyId, context.personId()))
                return adminOnly();
            const qint64 memberId = item.value(QStringLiteral("memberId")).toLongLong();
            // A result of 0 means the member is in none of this company's sales departments, and
            // the whole request is refused.
            const qint64 personId = personOfMember(context.store(), companyId, memberId);
            if (personId == 0)
                return DevReply::error(devcode::kFailed, QStringLiteral("所选成员不在销售部门中"));
            customer.insert(QStringLiteral("responsibilityId"), personId);
            // The key is spelled "memeberId" here and in approvalCustomer; both have to use the
            // same spelling to write the same field.
            customer.insert(QStringLiteral("memeberId"), memberId);
            // State 1 is what addCustomerOrder requires before a deal can be entered.
            customer.insert(QStringLiteral("state"), 1);
            customer.insert(QStringLiteral("distributionDate"), QString::number(context.nowMs()));
            // The department's id and name are copied into the customer row. The loops do not stop
            // at the first hit, so for a person in several departments the last one stays.
            for (const QVariant &department : departmentsWire(context.store(), companyId)) {
                const QVariantMap map = department.toMap();
                for (const QVariant &person : map.value(QStringLiteral("personList")).toList()) {
                    if (person.toMap().value(QStringLiteral("id")).toLongLong() == personId) {
                        customer.insert(
                            QStringLiteral("departmentId"), map.value(QStringLiteral("departmentId")));
                        customer.insert(
                            QStringLiteral("departmentName"), map.value(QStringLiteral("departmentName")));
                    }
                }
            }
            changed.append(customer);
        }
        // Writing starts only now, after all checks. If a customer is listed twice, both copies
        // began from the same stored row and the later item wins.
        for (const QVariantMap &customer : changed)
            context.store().putRow(kCustomer, customer);
        return DevReply::ok();
    }

    // Pending customers approved (to the salesperson who asked) or sent
    // back to the public pool; administrators only.
    DevReply approvalCustomer(HandlerContext &context)
    {
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        if (!isAdmin(context.store(), companyId, context.personId()))
            return adminOnly();
        // Only an approvalType of 1 approves; any other value, or none, sends the customers back
        // to the pool.
        const bool approve = context.paramIntOr(QStringLiteral("approvalType"), 0) == 1;
        for (const QVariant &id : context.jsonBody().toList()) {
            QVariantMap customer = customerOfCompany(context, companyId, id.toLongLong());
            // Ids that are unknown, belong to another company or are not pending are passed over
            // and the answer is still a success. Sending the same list twice therefore changes
            // nothing the second time.
            if (customer.value(QStringLiteral("state")).toInt() != 3)
                continue;
            // take() reads the requester and removes the key in one step, and "_approver" goes
            // too, so no trace of this request remains in the row after either decision.
            const qint64 requester = customer.take(QStringLiteral("_requester")).toLongLong();
            customer.remove(QStringLiteral("_approver"));
            customer.insert(QStringLiteral("state"), approve ? 1 : -1);
            // Without a recorded requester an approved customer still moves to state 1 and keeps
            // whatever responsible person the row already had.
            if (approve && requester != 0) {
                customer.insert(QStringLiteral("responsibilityId"), requester);
                customer.insert(QStringLiteral("memeberId"), requester + kMemberBase);
            }
            context.store().putRow(kCustomer, customer);
        }
        return DevReply::ok();
    }

    // The header comes from templateColumns(), the same list readExcelFile compares an upload
    // with, so a filled-in template is recognised.
    DevReply downloadExcelTemplate(HandlerContext &)
    {
        QList<QStringList> rows {salesexcel::templateColumns()};
        // The empty strings hold the places of columns left blank, so the cells stay under their
        // headers. The row meets the import's own rules (a name of 10 characters, an 11-digit
        // mobile number, a channel), so it is imported too if the user leaves it in.
        rows << QStringList {QStringLiteral("苏州示例机电有限公司"), QStringLiteral("13800000000"), QString(),
            QString(), QStringLiteral("sample@customer.example"), QStringLiteral("江苏省"),
            QStringLiteral("苏州市工业园区星湖街 1 号"), QStringLiteral("展会"), QString(), QString()};
        return DevReply::bytes(salesexcel::writeSheet(rows),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    }

    // Cell i goes under key i, so the keys must stay in the order of templateColumns(). value(i)
    // gives an empty string past the end of a short row, so all ten keys are present in the
    // result; cells beyond the tenth are dropped.
    QVariantMap sheetCustomer(const QStringList &cells)
    {
        static const QStringList keys = {QStringLiteral("name"), QStringLiteral("phone"),
            QStringLiteral("otherPhone"), QStringLiteral("weChat"), QStringLiteral("email"),
            QStringLiteral("provinceName"), QStringLiteral("address"), QStringLiteral("channel"),
            QStringLiteral("leavingDate"), QStringLiteral("leavingMes")};
        QVariantMap row;
        for (int i = 0; i < keys.size(); ++i)
            row.insert(keys.at(i), cells.value(i));
        return row;
    }

    // The uploaded sheet (part "xls") into the customer pool. Answers 500 for
    // a sheet unlike the template, 414 (rows with missing or too long
    // fields, or a phone that is no mobile number), 411 (rows that repeat each other) and 417 (customers
    // already there) with the rows in "data", until the client says to go on
    // ("isContinue") and, for duplicates, to overwrite ("isCover" 1 within the
    // sheet, 2 with the system).
    // Imports go into the pool, which only administrators may list.
    DevReply readExcelFile(HandlerContext &context)
    {
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        if (!isAdmin(context.store(), companyId, context.personId()))
            return adminOnly();
        QList<DevRequest::Part> parts;
        if (!context.request().multipartParts(&parts))
            return badRequest(QStringLiteral("xls"));
        QByteArray bytes;
        bool found = false;
        // If several parts are named "xls", the last one is used.
        for (const DevRequest::Part &part : parts) {
            if (part.name == QLatin1String("xls")) {
                bytes = part.bytes;
                found = true;
            }
        }
        if (!found)
            return badRequest(QStringLiteral("xls"));
        QList<QStringList> rows;
        // The first ten cells must equal the template's headers in text and order; further columns
        // to the right are tolerated. The check for an empty list has to come before first(),
        // which needs at least one row.
        if (!salesexcel::readSheet(bytes, &rows) || rows.isEmpty()
            || rows.first().mid(0, salesexcel::templateColumns().size()) != salesexcel::templateColumns())
            return DevReply::error(devcode::kFailed, QString());
        rows.removeFirst();
        // The header is already removed, so exactly 1000 rows pass. Blank rows count towards the
        // limit, although they are skipped below.
        if (rows.size() > 1000)
            return DevReply::error(devcode::kFailed, QStringLiteral("单次导入的数据量上限为1000条"));
        const bool goOn = context.paramIntOr(QStringLiteral("isContinue"), 0) == 1;
        const int cover = static_cast<int>(context.paramIntOr(QStringLiteral("isCover"), 0));

        QList<QVariantMap> valid;
        QVariantList faulty;
        for (const QStringList &cells : qAsConst(rows)) {
            // Blank rows are neither reported as faulty nor imported.
            if (cells.join(QString()).trimmed().isEmpty())
                continue;
            const QVariantMap row = sheetCustomer(cells);
            const QString name = row.value(QStringLiteral("name")).toString();
            const QString phone = row.value(QStringLiteral("phone")).toString();
            // Eleven digits beginning with 13 to 19: 13800000000 matches, 12800000000 does not.
            // Being static, the expression is built once and not for each row.
            static const QRegularExpression mobile(QStringLiteral("^1[3-9][0-9]{9}$"));
            // Name and channel are required and the name may have at most 20 characters. The phone
            // may be empty, but must be a mobile number when given.
            if (name.isEmpty() || name.size() > 20
                || row.value(QStringLiteral("channel")).toString().isEmpty()
                || (!phone.isEmpty() && !mobile.match(phone).hasMatch()))
                faulty.append(row);
            else
                valid.append(row);
        }
        // No state is kept between calls: the client sends the sheet again with "isContinue" set,
        // and then the faulty rows are left out and the valid ones go on. Nothing is stored until
        // this question and the two below are settled.
        if (!faulty.isEmpty() && !goOn)
            return DevReply::envelope(414, faulty, QStringLiteral("字段不符合要求"));

        // Repeats within the sheet: the later row wins when overwriting.
        QMap<QString, QVariantMap> byPhone;
        QVariantList repeated;
        QList<QVariantMap> unique;
        for (const QVariantMap &row : qAsConst(valid)) {
            // Rows repeat each other only when both phone and name agree; the same name with two
            // different phones makes two separate rows.
            const QString key = row.value(QStringLiteral("phone")).toString() + QLatin1Char('|')
                + row.value(QStringLiteral("name")).toString();
            if (byPhone.contains(key)) {
                repeated.append(row);
                // "unique" keeps the first row's place while "byPhone" keeps the latest content.
                // For rows A1, B, A2, where A1 and A2 share a key, "unique" holds A1 and B,
                // "repeated" holds A2, and "byPhone" maps the key to A2.
                byPhone.insert(key, row);
                continue;
            }
            byPhone.insert(key, row);
            unique.append(row);
        }
        // A cover of 2 passes here as well, so one upload can settle repeats in the sheet and
        // customers already known.
        if (!repeated.isEmpty() && cover < 1)
            return DevReply::envelope(411, repeated, QStringLiteral("数据重复"));
        if (!repeated.isEmpty()) {
            // Each row is replaced in place by the last one with its key, so A1, B from the
            // example above becomes A2, B. The key is built as in the loop before and must stay
            // identical to it.
            for (QVariantMap &row : unique) {
                row = byPhone.value(row.value(QStringLiteral("phone")).toString() + QLatin1Char('|')
                    + row.value(QStringLiteral("name")).toString());
            }
        }

        // Customers the company already has, by name or phone.
        QMap<QString, QVariantMap> existing;
        for (const QVariantMap &row : customersOf(context.store(), companyId)) {
            // Each customer is entered under its name and its phone. The prefixes keep the two
            // kinds apart, so a name made of digits cannot be taken for a phone number.
            existing.insert(QStringLiteral("n:") + row.value(QStringLiteral("name")).toString(), row);
            // Customers without a phone get no "p:" entry; otherwise every sheet row with an empty
            // phone would count as already known.
            if (!row.value(QStringLiteral("phone")).toString().isEmpty())
                existing.insert(QStringLiteral("p:") + row.value(QStringLiteral("phone")).toString(), row);
        }
        QVariantList known;
        for (const QVariantMap &row : qAsConst(unique)) {
            if (existing.contains(QStringLiteral("n:") + row.value(QStringLiteral("name")).toString())
                || existing.contains(QStringLiteral("p:") + row.value(QStringLiteral("phone")).toString()))
                known.append(row);
        }
        if (!known.isEmpty() && cover != 2)
            return DevReply::envelope(417, known, QStringLiteral("与系统数据重复"));

        for (const QVariantMap &row : qAsConst(unique)) {
            // A customer with the same name is preferred; the phone is tried only when no name
            // matches.
            QVariantMap stored
                = existing.value(QStringLiteral("n:") + row.value(QStringLiteral("name")).toString(),
                    existing.value(QStringLiteral("p:") + row.value(QStringLiteral("phone")).toString()));
            // An empty map means the customer is new. It starts in state 0, the list that
            // listCustomer shows to administrators only.
            if (stored.isEmpty()) {
                stored.insert(QStringLiteral("id"), context.store().newId());
                stored.insert(QStringLiteral("taskId"), companyId);
                stored.insert(QStringLiteral("state"), 0);
                stored.insert(QStringLiteral("createDate"), QString::number(context.nowMs()));
                stored.insert(QStringLiteral("creatorId"), context.personId());
            }
            // Runs for new and known customers alike. The sheet has no id, state or responsible
            // person, so a known customer keeps those, while an empty cell replaces the stored
            // text with an empty one.
            for (auto it = row.constBegin(); it != row.constEnd(); ++it)
                stored.insert(it.key(), it.value());
            context.store().putRow(kCustomer, stored);
        }
        // The count covers both new and overwritten customers, but not the faulty rows left out or
        // the repeats folded together.
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), unique.size()}}, QStringLiteral("导入完成"));
    }

} // namespace

// Binds the client's paths to the handlers above and then lets two further groups of sales
// handlers add theirs to the same table.
void addSaleService(HandlerTable &table)
{
    table.add(clientpath::g_url_saleService_ListCustomerLabel, listCustomerLabel);
    table.add(clientpath::g_url_saleService_listTab, listTab);
    table.add(clientpath::g_url_saleService_listApprovalRecord, listApprovalRecord);
    table.add(clientpath::g_url_saleService_listCustomer, listCustomer);
    table.add(clientpath::g_url_saleService_getCustomerInfo_GetCustomerInfo, getCustomerInfo);
    table.add(clientpath::g_url_saleService_listSaleProcess, listSaleProcess);
    table.add(clientpath::g_url_saleService_listDepartment, listDepartment);
    table.add(clientpath::g_url_saleService_editDepartmentManager, editDepartmentManager);
    table.add(clientpath::g_url_saleService_addCustomerOrder, addCustomerOrder);
    table.add(clientpath::g_url_saleService_allotCustomer, allotCustomer);
    table.add(clientpath::g_url_saleService_approvalCustomer, approvalCustomer);
    // The template holds no company data and its handler ignores the context, so this entry alone
    // in the list is registered for public access.
    table.add(clientpath::g_url_saleService_downloadExcelTemplate, downloadExcelTemplate,
        HandlerTable::Access::Public);
    table.add(clientpath::g_url_saleService_readExcelFile, readExcelFile);
    addSaleStatistics(table);
    addSaleCustomers(table);
}

ORV_HANDLER_GROUP(190, addSaleService);

} // namespace handlers
