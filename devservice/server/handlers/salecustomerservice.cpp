// /tc/saleService, the changes of sales customers: created and edited in the
// customer form, thrown into and taken out of the public pool, follow-up
// marks reset, the responsible persons of a list and the Excel exports of
// the public pool and the closed customers. What the pages only hide is
// checked here too: exports for administrators only, the public pool only
// with one's own customers unless one owns the company.
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/handlerutil.h>
#include <devservice/server/handlers/pushnotices.h>
#include <devservice/server/handlers/salerecords.h>
#include <devservice/server/handlers/salesexcel.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <data/syncbehaviour.h>

#include <QRegularExpression>
#include <QSet>

namespace handlers {

namespace {

    using namespace salerecords;

    // Answered when companyOfRequest gives 0 or isMember fails, so a request without a usable
    // taskId gets the same answer as one for a company the person does not belong to.
    DevReply notMember()
    {
        return DevReply::error(devcode::kForbidden, QStringLiteral("您不是该公司的成员"));
    }

    DevReply adminOnly()
    {
        return DevReply::error(devcode::kForbidden, QStringLiteral("只有公司管理员可以进行此操作"));
    }

    // The owner is the person in the company record's "manager" field. This is narrower than
    // isAdmin, which the exports use: an administrator who is not the manager counts as a plain
    // member in inDiscs and mayEdit.
    bool isOwner(const DevStore &store, qint64 companyId, qint64 personId)
    {
        return store.row(taskrecords::kind(), companyId).value(QStringLiteral("manager")).toLongLong()
            == personId;
    }

    // Reads the body as a bare JSON array of customer ids. A body that is no array gives an empty
    // list, and an entry that is no number becomes 0, so each caller has to decide what an empty
    // selection and an unknown id mean.
    QList<qint64> idsOfBody(HandlerContext &context)
    {
        QList<qint64> ids;
        for (const QVariant &id : context.jsonBody().toList())
            ids.append(id.toLongLong());
        return ids;
    }

    // The responsible persons of a company's customers in one state, as the
    // person boxes of the lists offer them: the member entry of each.
    DevReply listCustomerMember(HandlerContext &context)
    {
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        // Without a "state" parameter the list covers state 0, the customer pool.
        const int state = static_cast<int>(context.paramIntOr(QStringLiteral("state"), 0));
        const QString search = context.param(QStringLiteral("searchStr")).trimmed();
        QVariantList out;
        QSet<qint64> seen;
        for (const QVariantMap &row : customersOf(context.store(), companyId)) {
            const qint64 person = row.value(QStringLiteral("responsibilityId")).toLongLong();
            if (person == 0 || row.value(QStringLiteral("state")).toInt() != state || seen.contains(person))
                continue;
            // Marked before the name and the entry are looked up, so a person who fails those
            // tests is not looked up again for each further customer. The result follows
            // customersOf, so the person of the newest customer comes first.
            seen.insert(person);
            const QString name = context.store()
                                     .row(QStringLiteral("person"), person)
                                     .value(QStringLiteral("pname"))
                                     .toString();
            // This is the id of the entry in the company's own record, not the sales member id
            // built from kMemberBase. A responsible person who has since left the company has no
            // entry and drops out of the list.
            const qint64 entry = memberEntryOf(context.store(), companyId, person);
            if (entry == 0 || (!search.isEmpty() && !name.contains(search)))
                continue;
            out.append(
                QVariantMap {{QStringLiteral("memberId"), entry}, {QStringLiteral("memberName"), name}});
        }
        return DevReply::ok(out);
    }

    // The form's fields that a save may change.
    const QStringList &editableKeys()
    {
        // addCustomer and updateCustomer both copy only these keys from the body. Fields such as
        // state, taskId or responsibilityId have to stay out of the list, because they are set by
        // the handlers after their own checks and a client could otherwise write them directly.
        static const QStringList keys {QStringLiteral("name"), QStringLiteral("phone"),
            QStringLiteral("otherPhone"), QStringLiteral("weChat"), QStringLiteral("email"),
            QStringLiteral("provinceCode"), QStringLiteral("provinceName"), QStringLiteral("address"),
            QStringLiteral("channel"), QStringLiteral("leavingDate"), QStringLiteral("leavingMes")};
        return keys;
    }

    // The checks of the form, repeated: a name that is not blank, a channel,
    // a phone the form would take.
    QString invalidField(const QVariantMap &body)
    {
        // Returns the message for the first rule broken, or an empty string when the body passes;
        // both saves stop before storing anything if the string is not empty.
        if (body.value(QStringLiteral("name")).toString().trimmed().isEmpty())
            return QStringLiteral("客户名称不能为空");
        if (body.value(QStringLiteral("channel")).toString().trimmed().isEmpty())
            return QStringLiteral("渠道来源不能为空");
        // Takes either 11 digits starting with 1, or 7 to 8 digits with an optional area code of 0
        // plus two or three digits and a hyphen. "13812345678" and "010-12345678" match;
        // "1381234567", with 10 digits, fits neither form. An empty phone is allowed by the test
        // below.
        static const QRegularExpression phone(
            QStringLiteral("^((1[0-9][0-9])\\d{8}|(0[0-9]{2,3}-)?\\d{7,8})$"));
        const QString number = body.value(QStringLiteral("phone")).toString();
        if (!number.isEmpty() && !phone.match(number).hasMatch())
            return QStringLiteral("请输入正确的电话号");
        return QString();
    }

    // The salesperson a save names ("memeberId", a sales member id); false
    // when it names one that is no sales member of the company.
    bool applyResponsible(const DevStore &store, qint64 companyId, const QVariantMap &body, QVariantMap &row)
    {
        // No member id, or 0, means that the save names nobody: the row stays as it is and the
        // call still succeeds. The caller therefore has to look at responsibilityId to learn
        // whether somebody was assigned.
        const qint64 memberId = body.value(QStringLiteral("memeberId")).toString().toLongLong();
        if (memberId == 0)
            return true;
        // Looked up before the row is touched, so on false the caller's row is unchanged. Member
        // id 5000042 gives person 42, provided a sales department of this company lists 42.
        const qint64 person = personOfMember(store, companyId, memberId);
        if (person == 0)
            return false;
        row.insert(QStringLiteral("responsibilityId"), person);
        row.insert(QStringLiteral("memeberId"), memberId);
        row.insert(QStringLiteral("departmentId"),
            body.value(QStringLiteral("departmentId")).toString().toLongLong());
        // The department's name is stored next to its id, taken from the company's own departments
        // and not from the body. If no department has that id, departmentName is left as it was.
        for (const QVariant &department : departmentsWire(store, companyId)) {
            const QVariantMap map = department.toMap();
            if (map.value(QStringLiteral("departmentId")).toLongLong()
                == row.value(QStringLiteral("departmentId")).toLongLong())
                row.insert(QStringLiteral("departmentName"), map.value(QStringLiteral("departmentName")));
        }
        return true;
    }

    // Builds a new row from the body in three steps: fixed fields first, then the form fields,
    // then the salesperson. The row is stored only at the end, so a failed check leaves no
    // half-made customer behind.
    DevReply addCustomer(HandlerContext &context)
    {
        const QVariantMap body = context.jsonBody().toMap();
        // The company comes from the body here, not from the request parameters, so
        // companyOfRequest cannot be used and membership is checked directly.
        const qint64 companyId = body.value(QStringLiteral("taskId")).toString().toLongLong();
        if (!taskrecords::isMember(context.store().row(taskrecords::kind(), companyId), context.personId()))
            return notMember();
        const QString invalid = invalidField(body);
        if (!invalid.isEmpty())
            return DevReply::error(devcode::kBadRequest, invalid);
        QVariantMap row {{QStringLiteral("id"), context.store().newId()},
            {QStringLiteral("taskId"), companyId},
            {QStringLiteral("createDate"), QString::number(context.nowMs())},
            {QStringLiteral("updateDate"), QString::number(context.nowMs())},
            {QStringLiteral("creatorId"), context.personId()}, {QStringLiteral("state"), 0}};
        // Every editable key is written, and one missing from the body becomes an empty string, so
        // a new row has all the form's fields.
        for (const QString &key : editableKeys())
            row.insert(key, body.value(key).toString());
        if (!applyResponsible(context.store(), companyId, body, row))
            return DevReply::error(devcode::kFailed, QStringLiteral("所选成员不在销售部门中"));
        // A customer created with a salesperson skips the customer pool: state goes from 0 to 1
        // and the time of assignment is recorded. Without one it stays in state 0 and has no
        // distributionDate, for which customerWire shows the creation date.
        if (row.value(QStringLiteral("responsibilityId")).toLongLong() != 0) {
            row.insert(QStringLiteral("state"), 1);
            row.insert(QStringLiteral("distributionDate"), QString::number(context.nowMs()));
        }
        context.store().putRow(kCustomer, row);
        return DevReply::ok();
    }

    // The company's owner, the responsible person and the head of the
    // customer's sales department may edit a customer.
    bool mayEdit(const DevStore &store, qint64 companyId, const QVariantMap &row, qint64 personId)
    {
        if (isOwner(store, companyId, personId)
            || row.value(QStringLiteral("responsibilityId")).toLongLong() == personId)
            return true;
        for (const QVariant &department : departmentsWire(store, companyId)) {
            const QVariantMap map = department.toMap();
            // The head of a department is stored as a sales member id, so the person id is raised
            // by kMemberBase before comparing: person 42 is head where memberId is 5000042. Being
            // listed in the department is not enough.
            if (map.value(QStringLiteral("departmentId")).toLongLong()
                    == row.value(QStringLiteral("departmentId")).toLongLong()
                && map.value(QStringLiteral("memberId")).toLongLong() == personId + kMemberBase)
                return true;
        }
        return false;
    }

    // A save that sets the follow-up (label or content) is a follow-up of
    // the customer: one record of what was done, as the customer's records
    // and the work statistics count them.
    void addFollowUp(HandlerContext &context, const QVariantMap &before, const QVariantMap &after)
    {
        const QString parent = after.value(QStringLiteral("labelParentCode")).toString();
        const QString content = after.value(QStringLiteral("labelContent")).toString();
        // Only the three label fields are compared, so a save that changes just the name or the
        // phone leaves no follow-up record.
        bool changed = false;
        for (const char *key : {"labelParentCode", "labelSubCode", "labelContent"})
            changed
                = changed || before.value(QString::fromLatin1(key)) != after.value(QString::fromLatin1(key));
        // A change that leaves both the label and the content empty is a clearing of the marks and
        // not something done for the customer, so it is not recorded either.
        if (!changed || (parent.isEmpty() && content.isEmpty()))
            return;
        // The label's text is written into the record, so later changes to the label names do not
        // alter old follow-ups. With codes that labelText resolves to "有效-新客户" the description is
        // "跟进客户：有效-新客户"; with an unknown or empty parent code it is just "跟进客户".
        const QString label
            = labelText(context.store(), parent, after.value(QStringLiteral("labelSubCode")).toString());
        context.store().putRow(kProcess,
            QVariantMap {{QStringLiteral("id"), context.store().newId()},
                {QStringLiteral("customerId"), after.value(QStringLiteral("id"))},
                {QStringLiteral("personId"), context.personId()},
                {QStringLiteral("createTime"), QString::number(context.nowMs())},
                {QStringLiteral("descript"),
                    label.isEmpty() ? QStringLiteral("跟进客户") : QStringLiteral("跟进客户：%1").arg(label)},
                {QStringLiteral("ext1"), content}, {QStringLiteral("ext2"), QString()},
                {QStringLiteral("ext3"), QString()}});
    }

    // Works on a copy of the stored row: access is checked first, then the form fields, the
    // salesperson and the labels are applied in turn, and a single putRow saves the result. Any
    // error return before that leaves the stored customer untouched.
    DevReply updateCustomer(HandlerContext &context)
    {
        const QVariantMap body = context.jsonBody().toMap();
        const qint64 companyId = body.value(QStringLiteral("taskId")).toString().toLongLong();
        if (!taskrecords::isMember(context.store().row(taskrecords::kind(), companyId), context.personId()))
            return notMember();
        QVariantMap row = context.store().row(kCustomer, body.value(QStringLiteral("id")).toLongLong());
        // The company test ties the customer to the company whose membership was just checked.
        // Without it, a member of one company could name a customer of another by its id.
        if (row.isEmpty() || row.value(QStringLiteral("taskId")).toLongLong() != companyId)
            return DevReply::error(devcode::kFailed, QStringLiteral("客户不存在"));
        if (!mayEdit(context.store(), companyId, row, context.personId()))
            return DevReply::error(devcode::kForbidden, QStringLiteral("您没有编辑该客户的权限"));
        // The check runs on the body and not on the merged row, so name and channel must be sent
        // with every save, although the other form fields may be left out to keep their values.
        const QString invalid = invalidField(body);
        if (!invalid.isEmpty())
            return DevReply::error(devcode::kBadRequest, invalid);
        for (const QString &key : editableKeys()) {
            if (body.contains(key))
                row.insert(key, body.value(key).toString());
        }
        // Read before this save's own labels are applied, so a first follow-up and a new
        // salesperson can arrive in the same save. From the next save on, the stored label blocks
        // the change.
        const bool followed = !row.value(QStringLiteral("labelParentCode")).toString().isEmpty();
        const qint64 memberId = body.value(QStringLiteral("memeberId")).toString().toLongLong();
        // Sending the member id already stored is no change and passes even after a follow-up, so
        // a form that returns all its fields can still be saved.
        if (memberId != 0 && memberId != row.value(QStringLiteral("memeberId")).toLongLong()) {
            if (followed)
                return DevReply::error(devcode::kFailed, QStringLiteral("该客户已跟进，无法改变责任人"));
            if (!applyResponsible(context.store(), companyId, body, row))
                return DevReply::error(devcode::kFailed, QStringLiteral("所选成员不在销售部门中"));
        }
        // Taken after the form fields and the salesperson but before the labels, which is all
        // addFollowUp needs to compare. Moved below the label block, it would equal the new row
        // and no follow-up would be recorded.
        const QVariantMap before = row;
        if (body.contains(QStringLiteral("labelParentCode"))) {
            row.insert(
                QStringLiteral("labelParentCode"), body.value(QStringLiteral("labelParentCode")).toString());
            row.insert(QStringLiteral("labelSubCode"), body.value(QStringLiteral("labelSubCode")).toString());
            // The mark is set whenever the body carries the label key, even with an unchanged or
            // empty code. A save with only labelContent leaves callTag alone. editCustomerCallTag
            // sets it back.
            row.insert(QStringLiteral("callTag"), 1);
        }
        if (body.contains(QStringLiteral("labelContent")))
            row.insert(QStringLiteral("labelContent"), body.value(QStringLiteral("labelContent")).toString());
        row.insert(QStringLiteral("updateDate"), QString::number(context.nowMs()));
        context.store().putRow(kCustomer, row);
        addFollowUp(context, before, row);
        return DevReply::ok();
    }

    // Not-closed customers into the public pool; a member who does not own
    // the company throws only their own.
    DevReply inDiscs(HandlerContext &context)
    {
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        const bool owner = isOwner(context.store(), companyId, context.personId());
        // Changed rows are collected first and stored after the loop, so one id that fails refuses
        // the whole selection with nothing moved. An empty selection changes nothing and is
        // answered with ok.
        QList<QVariantMap> changed;
        for (qint64 id : idsOfBody(context)) {
            // An unknown id gives a row without a taskId, which reads as 0 and never equals the
            // checked company id, so it ends in the same error as a customer in the wrong state.
            QVariantMap row = context.store().row(kCustomer, id);
            if (row.value(QStringLiteral("taskId")).toLongLong() != companyId
                || row.value(QStringLiteral("state")).toInt() != 1)
                return DevReply::error(devcode::kFailed, QStringLiteral("只能将未成交客户扔入公盘"));
            if (!owner && row.value(QStringLiteral("responsibilityId")).toLongLong() != context.personId())
                return DevReply::error(devcode::kForbidden, QStringLiteral("只能将自己负责的客户扔入公盘"));
            row.insert(QStringLiteral("state"), -1);
            // In the pool, responsibilityId names whoever threw the customer in; when the owner
            // does it, that is the owner and not the salesperson who had the customer.
            row.insert(QStringLiteral("responsibilityId"), context.personId());
            // For a pool customer this field holds the day it was thrown in, and
            // downCustomerDiskExcel prints it as such.
            row.insert(QStringLiteral("distributionDate"), QString::number(context.nowMs()));
            row.insert(QStringLiteral("updateDate"), QString::number(context.nowMs()));
            changed.append(row);
        }
        for (const QVariantMap &row : changed)
            context.store().putRow(kCustomer, row);
        return DevReply::ok();
    }

    // Public-pool customers asked for: they wait for the owner's approval.
    DevReply putDiscs(HandlerContext &context)
    {
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        const QList<qint64> ids = idsOfBody(context);
        // Besides telling the user, this guards the notice below: changed.first() needs at least
        // one row, and with one or more ids the loop either fills the list or returns.
        if (ids.isEmpty())
            return DevReply::error(devcode::kBadRequest, QStringLiteral("请先选择客户"));
        const qint64 approver = context.store()
                                    .row(taskrecords::kind(), companyId)
                                    .value(QStringLiteral("manager"))
                                    .toLongLong();
        // All or nothing, as in inDiscs: a single customer that is no longer in the pool, for
        // instance because somebody else has just asked for it, refuses the whole request before
        // any row is stored.
        QList<QVariantMap> changed;
        for (qint64 id : ids) {
            QVariantMap row = context.store().row(kCustomer, id);
            if (row.value(QStringLiteral("taskId")).toLongLong() != companyId
                || row.value(QStringLiteral("state")).toInt() != -1)
                return DevReply::error(devcode::kFailed, QStringLiteral("只能提出公盘中的客户"));
            row.insert(QStringLiteral("state"), 3);
            // responsibilityId is not touched while the request waits. The person asking is kept
            // apart in _requester, which customerWire shows as "ersonLiableTemp".
            row.insert(QStringLiteral("_requester"), context.personId());
            row.insert(QStringLiteral("_approver"), approver);
            row.insert(QStringLiteral("updateDate"), QString::number(context.nowMs()));
            changed.append(row);
        }
        for (const QVariantMap &row : changed)
            context.store().putRow(kCustomer, row);
        // Any administrator decides, so each of them is told it waits.
        const QVariantMap company = context.store().row(taskrecords::kind(), companyId);
        // One notice is sent for the whole request and names only the first customer, even when
        // several were asked for. It goes out after the rows are stored, so a refused request
        // notifies nobody.
        pushnotices::Notice notice = pushnotices::aboutRecord(company, syncbehaviour::kSalesApproval,
            QStringLiteral("申请领取公盘客户「%1」，等待审批")
                .arg(pushnotices::quoted(changed.first().value(QStringLiteral("name")).toString())));
        pushnotices::send(context, notice, pushnotices::companyAdmins(company), pushnotices::Shown::InCentre);
        return DevReply::ok();
    }

    // Tag 0 clears the follow-up marks of the user's own not-closed customers.
    DevReply editCustomerCallTag(HandlerContext &context)
    {
        const qint64 companyId = companyOfRequest(context);
        if (companyId == 0)
            return notMember();
        const int tag = static_cast<int>(context.paramIntOr(QStringLiteral("tag"), 0));
        // The loop takes each row by value in order to change it, and customersOf returns its own
        // list, so storing rows meanwhile does not disturb the iteration. updateDate is not
        // renewed, as a mark is no edit of the customer.
        for (QVariantMap row : customersOf(context.store(), companyId)) {
            if (row.value(QStringLiteral("state")).toInt() != 1
                || row.value(QStringLiteral("responsibilityId")).toLongLong() != context.personId())
                continue;
            row.insert(QStringLiteral("callTag"), tag);
            context.store().putRow(kCustomer, row);
        }
        return DevReply::ok();
    }

    // Dates are stored as milliseconds in text form. A missing one reads as 0 and gives an empty
    // cell; without that test the sheet would show a day in 1970.
    QString dayText(const QVariant &ms)
    {
        const qint64 value = ms.toString().toLongLong();
        return value == 0 ? QString() : handlerutil::serviceDay(value).toString(QStringLiteral("yyyy-MM-dd"));
    }

    // A sheet of customers of companies the user administers; nothing when
    // one of them is not.
    DevReply exportSheet(HandlerContext &context, bool closed)
    {
        // With 0 the selection may span several companies. Each row is then checked against its
        // own company, so administering one of them does not open the others.
        const qint64 only = context.paramIntOr(QStringLiteral("taskId"), 0);
        QList<QStringList> rows;
        // The headings are the first row, and their order has to match the cells appended in the
        // loop for the same value of closed.
        rows << (closed
                ? QStringList {QStringLiteral("客户名称"), QStringLiteral("电话"), QStringLiteral("责任人"),
                    QStringLiteral("成交日期"), QStringLiteral("成交金额（元）"), QStringLiteral("备注")}
                : QStringList {QStringLiteral("客户名称"), QStringLiteral("电话"), QStringLiteral("微信"),
                    QStringLiteral("邮箱"), QStringLiteral("渠道来源"), QStringLiteral("扔公盘日期")});
        for (qint64 id : idsOfBody(context)) {
            const QVariantMap row = context.store().row(kCustomer, id);
            const qint64 companyId = row.value(QStringLiteral("taskId")).toLongLong();
            if (row.isEmpty() || (only != 0 && companyId != only))
                return DevReply::error(devcode::kFailed, QStringLiteral("客户不存在"));
            if (!isAdmin(context.store(), companyId, context.personId()))
                return adminOnly();
            // The cells come from the wire form because the responsible person's name and the deal
            // are not in the stored row; customerWire adds them. A field that is absent gives an
            // empty cell, but a missing amount prints as "0.00", and 1234.5 prints as "1234.50".
            const QVariantMap wire = customerWire(context.store(), row);
            const auto text
                = [&wire](const char *key) { return wire.value(QString::fromLatin1(key)).toString(); };
            rows << (closed ? QStringList {text("name"), text("phone"), text("ersonLiable"),
                         dayText(wire.value(QStringLiteral("orderDate"))),
                         QString::number(wire.value(QStringLiteral("orderAmount")).toDouble(), 'f', 2),
                         text("orderRemark")}
                            : QStringList {text("name"), text("phone"), text("weChat"), text("email"),
                                text("channel"), dayText(wire.value(QStringLiteral("distributionDate")))});
        }
        // A size of 1 means that only the headings are there, so no customer was selected.
        if (rows.size() == 1)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("请先选择客户"));
        return salesexcel::xlsExport(rows);
    }

    DevReply downCustomerDiskExcel(HandlerContext &context)
    {
        return exportSheet(context, false);
    }

    DevReply downCustomerOrderExcel(HandlerContext &context)
    {
        return exportSheet(context, true);
    }

} // namespace

// The handlers have internal linkage, so a request reaches them only through the table filled
// here; a new handler needs its own line.
void addSaleCustomers(HandlerTable &table)
{
    table.add(clientpath::g_url_saleService_listCustomerMember, listCustomerMember);
    table.add(clientpath::g_url_saleService_addCustomer, addCustomer);
    table.add(clientpath::g_url_saleService_updateCustomer, updateCustomer);
    table.add(clientpath::g_url_saleService_inDiscs, inDiscs);
    table.add(clientpath::g_url_saleService_putDiscs, putDiscs);
    table.add(clientpath::g_url_saleService_editCustomerCallTag, editCustomerCallTag);
    table.add(clientpath::g_url_saleService_downCustomerDiskExcel, downCustomerDiskExcel);
    table.add(clientpath::g_url_saleService_downCustomerOrderExcel, downCustomerOrderExcel);
}

} // namespace handlers
