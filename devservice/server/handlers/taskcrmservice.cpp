// /tc/taskCRMService: a company's customer profiles, their groups (the
// service calls them industries), change logs, visibility and the Excel
// export. What the page only hides is checked here too: deleting, exporting,
// renaming or deleting groups and the visibility are for administrators;
// changing a profile for administrators and its creator; a profile hidden
// from a department is not listed to its members (administrators and the
// creator still see it).
#include <devservice/server/clientpaths.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/handlers.h>
#include <devservice/server/handlers/salesexcel.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace handlers {

namespace {

    using companyrecords::Role;

    // Record kinds of this service and how their rows link. A customer's "taskId" is its company's
    // id, since companies are rows of the taskrecords kind. Its "industryId" points at a group,
    // whose own "resourceId" is the company's id, and a log entry points back by "customerId".
    const QString kCustomer = QStringLiteral("crmCustomer");
    const QString kIndustry = QStringLiteral("crmIndustry");
    const QString kProcess = QStringLiteral("crmProcess");
    // Not a kind but a key within the customer row: the list of department ids the profile is
    // hidden from. editCustomerSeeArthrityBean writes it; visibleTo and crmDepartmentHidden read
    // it.
    const QString kHidden = QStringLiteral("_hiddenDepartments");

    // The "behType" of a log entry: saveCustomer writes kCreated for a new profile and kChanged
    // for an update. The values are stored in the rows, so entries already written keep the number
    // they were given.
    constexpr int kCreated = 101108003;
    constexpr int kChanged = 101108005;

    // A missing key gives the empty text, so callers can't tell an absent field from an empty one.
    QString text(const QVariantMap &map, const char *key)
    {
        return map.value(QString::fromLatin1(key)).toString();
    }

    // Reads through text because ids and times are kept partly as numbers and partly as strings;
    // "createTime", for one, is stored as a string. A missing or unreadable value gives 0.
    qint64 number(const QVariantMap &map, const char *key)
    {
        return map.value(QString::fromLatin1(key)).toString().toLongLong();
    }

    // The objects of a list text "[{'k':'v',...},...]" whose values may hold
    // a quote or a backslash escaped by a backslash; false when the text is
    // not such a list (a value left open, a missing bracket).
    bool parseList(const QString &list, QList<QMap<QString, QString>> *out)
    {
        const QString t = list.trimmed();
        // A field never filled in counts as a list without entries, not as an error.
        if (t.isEmpty())
            return true;
        if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
            return false;
        int i = 1;
        // `end` is the index of the closing bracket, and every read below stays in front of it.
        // The two bracket checks ensure at least two characters, so "[]" gives end = 1 and the
        // loop finishes at once.
        const int end = t.size() - 1;
        const auto skipBlanks = [&] {
            while (i < end && t.at(i).isSpace())
                ++i;
        };
        // Reads one quoted text into `value` and leaves `i` just behind the closing quote. It
        // skips blanks before the opening quote only; the caller skips those that follow.
        const auto quoted = [&](QString *value) {
            skipBlanks();
            if (i >= end || t.at(i) != QLatin1Char('\''))
                return false;
            ++i;
            while (i < end && t.at(i) != QLatin1Char('\'')) {
                if (t.at(i) == QLatin1Char('\\') && i + 1 < end)
                    ++i;
                *value += t.at(i++);
            }
            // Reaching the bracket without a closing quote means that the value was left open.
            if (i >= end)
                return false;
            ++i;
            return true;
        };
        while (true) {
            skipBlanks();
            if (i >= end)
                return true;
            if (t.at(i) != QLatin1Char('{'))
                return false;
            ++i;
            QMap<QString, QString> object;
            // One round for each key and value. At least one pair is needed, so the empty object
            // {} makes the whole list invalid.
            while (true) {
                QString key;
                QString value;
                if (!quoted(&key))
                    return false;
                skipBlanks();
                if (i >= end || t.at(i) != QLatin1Char(':'))
                    return false;
                ++i;
                if (!quoted(&value))
                    return false;
                // A key that occurs twice in an object keeps its last value.
                object.insert(key, value);
                skipBlanks();
                if (i < end && t.at(i) == QLatin1Char(',')) {
                    ++i;
                    continue;
                }
                if (i < end && t.at(i) == QLatin1Char('}')) {
                    ++i;
                    break;
                }
                return false;
            }
            out->append(object);
            skipBlanks();
            // The comma between objects is optional to the scanner: it is skipped when present,
            // and the next round decides by what follows, be it a brace or the end.
            if (i < end && t.at(i) == QLatin1Char(','))
                ++i;
        }
    }

    // {"id", "name", "tex1"} entries of a list text; tex1 is the second key.
    QVariantList partiesWire(const QString &list, const QString &secondKey)
    {
        QList<QMap<QString, QString>> objects;
        parseList(list, &objects);
        QVariantList out;
        for (const auto &o : qAsConst(objects))
            out.append(QVariantMap {{QStringLiteral("id"), o.value(QStringLiteral("id"))},
                {QStringLiteral("name"), o.value(QStringLiteral("name"))},
                {QStringLiteral("tex1"), o.value(secondKey)}});
        return out;
    }

    // `memberId` is the id of a membership in the company, not of a person; the person's id is the
    // entry's "resourceId". The result is empty when the company has no such member, for instance
    // after the person left.
    QVariantMap memberEntry(const DevStore &store, qint64 companyId, qint64 memberId)
    {
        const QVariantMap company = store.row(taskrecords::kind(), companyId);
        for (const QVariant &entry : taskrecords::memberBeans(store, company)) {
            if (entry.toMap().value(QStringLiteral("id")).toLongLong() == memberId)
                return entry.toMap();
        }
        return {};
    }

    // The form in which a customer is sent, put together anew on each call. Names of the group,
    // the contact person and the department are looked up and not stored with the customer, so a
    // renamed group shows in every profile without touching the customer rows.
    QVariantMap customerWire(const DevStore &store, const QVariantMap &row)
    {
        QVariantMap wire = DevStore::wire(row);
        // The two list texts stay in the row as the dialog sent them; the parsed lists are added
        // beside them. Phone and proportion both arrive under "tex1", which the export relies on
        // for the phone.
        wire.insert(
            QStringLiteral("contactsList"), partiesWire(text(row, "jsonContacts"), QStringLiteral("phone")));
        wire.insert(QStringLiteral("shareholderList"),
            partiesWire(text(row, "jsonShareholder"), QStringLiteral("proportion")));
        // saveCustomer stores every form field as text, so the numeric ones are turned back into
        // numbers here. An empty or unreadable text becomes 0.
        wire.insert(QStringLiteral("asset"), text(row, "asset").toDouble());
        wire.insert(QStringLiteral("beListed"), text(row, "beListed").toInt());
        wire.insert(
            QStringLiteral("industryName"), text(store.row(kIndustry, number(row, "industryId")), "name"));
        const qint64 companyId = number(row, "taskId");
        // Two steps lead to the contact person: the customer's "memberId" finds the membership,
        // and that one's "resourceId" finds the person. The department belongs to the membership,
        // the name and phone to the person.
        const QVariantMap member = memberEntry(store, companyId, number(row, "memberId"));
        const QVariantMap person
            = store.row(QStringLiteral("person"), member.value(QStringLiteral("resourceId")).toLongLong());
        wire.insert(QStringLiteral("pname"), text(person, "pname"));
        wire.insert(QStringLiteral("userPhone"), text(person, "phone1"));
        wire.insert(QStringLiteral("departmentName"), text(member, "departmentName"));
        return wire;
    }

    // A person may be in several departments of a company, hence a set. "_members" holds person
    // ids, not membership ids.
    QSet<qint64> departmentsOfPerson(const DevStore &store, qint64 companyId, qint64 personId)
    {
        QSet<qint64> out;
        for (const QVariantMap &department : companyrecords::departments(store, companyId)) {
            for (const QVariant &member : department.value(QStringLiteral("_members")).toList()) {
                if (member.toLongLong() == personId)
                    out.insert(department.value(QStringLiteral("id")).toLongLong());
            }
        }
        return out;
    }

    // Takes the company's row because the administrators are judged from it. With the person in
    // departments 3 and 5, a profile hidden from 3 is still visible; one hidden from 3, 5 and 8 is
    // not.
    bool visibleTo(const DevStore &store, const QVariantMap &company, const QVariantMap &row, qint64 personId)
    {
        if (companyrecords::isAdmin(company, personId) || number(row, "creatorId") == personId)
            return true;
        const QSet<qint64> mine
            = departmentsOfPerson(store, company.value(QStringLiteral("id")).toLongLong(), personId);
        // This return is needed: a set contains every empty set, so without it a person in no
        // department would fail the last test and see no profiles but their own.
        if (mine.isEmpty())
            return true;
        QSet<qint64> hidden;
        for (const QVariant &id : row.value(kHidden).toList())
            hidden.insert(id.toLongLong());
        // Hidden only when every department of the person is hidden.
        return !hidden.contains(mine);
    }

    // Highest id first. The sort gives a fixed order, which the paging of findPageTaskCustomer
    // needs so that successive pages neither repeat nor skip a customer.
    QList<QVariantMap> customersOf(const DevStore &store, qint64 companyId)
    {
        QList<QVariantMap> rows = store.rowsWhere(
            kCustomer, [companyId](const QVariantMap &row) { return number(row, "taskId") == companyId; });
        std::sort(rows.begin(), rows.end(),
            [](const QVariantMap &a, const QVariantMap &b) { return number(a, "id") > number(b, "id"); });
        return rows;
    }

    // Also the answer for a profile hidden from the person, so that the reply doesn't tell a
    // hidden profile from a missing one.
    DevReply notFound()
    {
        return DevReply::error(devcode::kFailed, QStringLiteral("客户资料不存在"));
    }

    DevReply findPageTaskCustomer(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, Role::Member, &company, &refusal))
            return refusal;
        // A negative start is taken as 0. A page size of 0 or less, or none at all, means
        // everything from the start on.
        const qint64 start = qMax<qint64>(0, context.paramIntOr(QStringLiteral("start"), 0));
        const qint64 size = context.paramIntOr(QStringLiteral("pageSize"), 0);
        // Visibility is applied before the page is cut, so pages come out full and "count" is the
        // number the person may see. With 5 visible customers, start 4 and page size 2, the page
        // holds one customer and the count is 5.
        QVariantList visible;
        for (const QVariantMap &row :
            customersOf(context.store(), company.value(QStringLiteral("id")).toLongLong())) {
            if (visibleTo(context.store(), company, row, context.personId()))
                visible.append(customerWire(context.store(), row));
        }
        const QVariantList page = size > 0 ? visible.mid(int(start), int(size)) : visible.mid(int(start));
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), visible.size()}, {QStringLiteral("list"), page}});
    }

    // The customer of the request ("customerId") in a company the person may
    // act on in that role.
    bool customerFor(HandlerContext &context, qint64 id, Role role, QVariantMap *row, QVariantMap *company,
        DevReply *refusal)
    {
        *row = context.store().row(kCustomer, id);
        // The company is taken from the stored customer and not from the request, so the role is
        // always checked in the company the customer belongs to. On false `refusal` holds the
        // reply to send, and `company` must not be used.
        if (row->isEmpty()) {
            *refusal = notFound();
            return false;
        }
        return companyrecords::companyById(context, number(*row, "taskId"), role, company, refusal);
    }

    DevReply findCustomerInfo(HandlerContext &context)
    {
        QVariantMap row;
        QVariantMap company;
        DevReply refusal;
        if (!customerFor(context, context.paramIntOr(QStringLiteral("customerId"), 0), Role::Member, &row,
                &company, &refusal))
            return refusal;
        // customerFor has checked only the membership in the company; the hidden departments need
        // this second step.
        if (!visibleTo(context.store(), company, row, context.personId()))
            return notFound();
        return DevReply::ok(customerWire(context.store(), row));
    }

    // The fields of the profile dialog, each with the caption it shows: a
    // change log names what changed as the person saw it.
    struct FormField
    {
        QString key;
        QString caption;
    };
    // The one list of what the dialog may write. saveCustomer copies these keys and ignores others
    // in the form, so id, company, creator and hidden departments can't be changed through it. A
    // new dialog field has to be added here to be stored and logged; the order is the order of
    // captions in the log.
    const QList<FormField> &formFields()
    {
        static const QList<FormField> fields {{QStringLiteral("enterpriseName"), QStringLiteral("企业名称")},
            {QStringLiteral("industryId"), QStringLiteral("所属分组")},
            {QStringLiteral("beListed"), QStringLiteral("是否上市")},
            {QStringLiteral("jsonContacts"), QStringLiteral("联系人信息")},
            {QStringLiteral("legalPerson"), QStringLiteral("法定代表人")},
            {QStringLiteral("socialCode"), QStringLiteral("营业执照号/统一社会信用代码")},
            {QStringLiteral("capital"), QStringLiteral("注册资本")},
            {QStringLiteral("countryId"), QStringLiteral("国家")},
            {QStringLiteral("asset"), QStringLiteral("资产规模")},
            {QStringLiteral("currency"), QStringLiteral("币种")},
            {QStringLiteral("jsonShareholder"), QStringLiteral("股东信息")},
            {QStringLiteral("registerPro"), QStringLiteral("注册省市")},
            {QStringLiteral("workPro"), QStringLiteral("办公省市")},
            {QStringLiteral("workAddress"), QStringLiteral("办公地址")},
            {QStringLiteral("companySeat"), QStringLiteral("公司总机")},
            {QStringLiteral("parentCompany"), QStringLiteral("上级公司")},
            {QStringLiteral("companyLevel"), QStringLiteral("公司级次")},
            {QStringLiteral("dictionaryId"), QStringLiteral("上市类型")},
            {QStringLiteral("stockCode"), QStringLiteral("股票代码")},
            {QStringLiteral("businessScope"), QStringLiteral("营业范围")},
            {QStringLiteral("memberId"), QStringLiteral("我方联系人")}};
        return fields;
    }

    // The checks of the dialog, repeated; the empty text when the form is sound.
    QString invalidForm(const DevStore &store, qint64 companyId, const QVariantMap &form)
    {
        if (text(form, "enterpriseName").trimmed().isEmpty())
            return QStringLiteral("企业名称必填!");
        const QVariantMap industry = store.row(kIndustry, number(form, "industryId"));
        // The group must belong to the same company, otherwise a customer would be counted in, and
        // deleted with, a group of another one.
        if (industry.isEmpty() || number(industry, "resourceId") != companyId)
            return QStringLiteral("请选择所属分组!");
        QList<QMap<QString, QString>> contacts;
        QList<QMap<QString, QString>> shareholders;
        // Here the result of parseList does count: a text that breaks off is refused on saving,
        // while partiesWire would show just its readable part.
        if (!parseList(text(form, "jsonContacts"), &contacts)
            || !parseList(text(form, "jsonShareholder"), &shareholders))
            return QStringLiteral("联系人或股东信息格式不正确");
        static const QRegularExpression mobile(QStringLiteral("^[0-9]{11}$"));
        for (const auto &contact : qAsConst(contacts)) {
            const QString phone = contact.value(QStringLiteral("phone"));
            // A contact may go without a phone; one that is given must be exactly eleven digits,
            // with no blanks, dashes or country prefix.
            if (!phone.isEmpty() && !mobile.match(phone).hasMatch())
                return QStringLiteral("请输入正确的手机号!");
        }
        return QString();
    }

    // The person's name is copied into the entry, so the log keeps the name held at the time even
    // if the person is renamed later. `ext1` and `ext2` are filled for changes and stay empty for
    // a new profile.
    void addProcess(HandlerContext &context, qint64 customerId, int behType, const QString &descript,
        const QString &ext1 = QString(), const QString &ext2 = QString())
    {
        DevStore &store = context.store();
        store.putRow(kProcess,
            QVariantMap {{QStringLiteral("id"), store.newId()}, {QStringLiteral("customerId"), customerId},
                {QStringLiteral("createTime"), QString::number(context.nowMs())},
                {QStringLiteral("behType"), behType},
                {QStringLiteral("personName"),
                    text(store.row(QStringLiteral("person"), context.personId()), "pname")},
                {QStringLiteral("descript"), descript}, {QStringLiteral("ext1"), ext1},
                {QStringLiteral("ext2"), ext2}});
    }

    // Both saving handlers end here. An update starts from the stored row and a new profile from
    // an empty one; the same check, copy and log then serve both.
    DevReply saveCustomer(HandlerContext &context, bool update)
    {
        const QVariantMap form = context.jsonBody().toMap();
        DevReply refusal;
        QVariantMap company;
        QVariantMap row;
        if (update) {
            // Membership is asked for first because a creator needn't be an administrator; the
            // next condition then narrows it to those two. A creator who is no longer in the
            // company is already refused here.
            if (!customerFor(context, number(form, "id"), Role::Member, &row, &company, &refusal))
                return refusal;
            if (!companyrecords::isAdmin(company, context.personId())
                && number(row, "creatorId") != context.personId())
                return DevReply::error(devcode::kForbidden, QStringLiteral("您没有修改该客户资料的权限"));
        } else if (!companyrecords::companyById(
                       context, number(form, "taskId"), Role::Member, &company, &refusal)) {
            // A new profile has no row to take the company from, so the form's "taskId" names it
            // and any member of that company may create one.
            return refusal;
        }
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        const QString invalid = invalidForm(context.store(), companyId, form);
        if (!invalid.isEmpty())
            return DevReply::error(devcode::kFailed, invalid);
        DevStore &store = context.store();
        const QString now = QString::number(context.nowMs());
        QStringList changed;
        // These keys are set once. An update keeps the values in the row loaded by customerFor.
        if (!update) {
            row.insert(QStringLiteral("id"), store.newId());
            row.insert(QStringLiteral("taskId"), companyId);
            row.insert(QStringLiteral("creatorId"), context.personId());
            row.insert(QStringLiteral("createDate"), now);
        }
        // The form replaces all its fields: a key missing from it is stored as empty text and, if
        // the row held something, logged as changed. The comparison must come before the insert,
        // which overwrites the old value. Both sides are compared as text, so 5 and "5" are no
        // change.
        for (const FormField &field : formFields()) {
            const QString value = form.value(field.key).toString();
            if (update && row.value(field.key).toString() != value)
                changed << field.caption;
            row.insert(field.key, value);
        }
        row.insert(QStringLiteral("updateDate"), now);
        store.putRow(kCustomer, row);
        const qint64 id = number(row, "id");
        // Changing the company name and the currency logs "修改项：企业名称、币种". Saving without a
        // difference is logged too, with "无". The name in the second text is the one after the
        // change, as the row has been filled by then.
        if (update)
            addProcess(context, id, kChanged, QStringLiteral("修改了客户资料"),
                QStringLiteral("修改项：%1")
                    .arg(changed.isEmpty() ? QStringLiteral("无") : changed.join(QStringLiteral("、"))),
                QStringLiteral("企业名称：%1").arg(text(row, "enterpriseName")));
        else
            addProcess(context, id, kCreated, QStringLiteral("新建了客户资料"));
        return DevReply::ok(customerWire(store, row));
    }

    DevReply addCustomer(HandlerContext &context)
    {
        return saveCustomer(context, false);
    }

    DevReply updateCustomer(HandlerContext &context)
    {
        return saveCustomer(context, true);
    }

    DevReply delCustomer(HandlerContext &context)
    {
        QVariantMap row;
        QVariantMap company;
        DevReply refusal;
        if (!customerFor(context, context.paramIntOr(QStringLiteral("customerId"), 0), Role::Admin, &row,
                &company, &refusal))
            return refusal;
        context.store().removeRow(kCustomer, number(row, "id"));
        return DevReply::ok();
    }

    DevReply findTaskCustomerProcess(HandlerContext &context)
    {
        const qint64 id = context.paramIntOr(QStringLiteral("customerId"), 0);
        QVariantMap row;
        QVariantMap company;
        DevReply refusal;
        if (!customerFor(context, id, Role::Member, &row, &company, &refusal))
            return refusal;
        QList<QVariantMap> entries = context.store().rowsWhere(
            kProcess, [id](const QVariantMap &entry) { return number(entry, "customerId") == id; });
        // Newest first. Entries with the same millisecond may come in either order, since
        // std::sort keeps no order among equals.
        std::sort(entries.begin(), entries.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return number(a, "createTime") > number(b, "createTime");
        });
        const QVariantList list = DevStore::wireList(entries);
        return DevReply::ok(
            QVariantMap {{QStringLiteral("count"), list.size()}, {QStringLiteral("list"), list}});
    }

    // The body is the complete list of departments to hide from; it replaces the former one, and
    // an empty list makes the profile visible to all members again.
    DevReply editCustomerSeeArthrityBean(HandlerContext &context)
    {
        QVariantMap row;
        QVariantMap company;
        DevReply refusal;
        if (!customerFor(context, context.paramIntOr(QStringLiteral("customerId"), 0), Role::Admin, &row,
                &company, &refusal))
            return refusal;
        // Each id is checked against the company's own departments before the row is touched, so
        // one unknown id refuses the request and leaves the former list in place.
        QSet<qint64> own;
        for (const QVariantMap &department :
            companyrecords::departments(context.store(), company.value(QStringLiteral("id")).toLongLong()))
            own.insert(department.value(QStringLiteral("id")).toLongLong());
        QVariantList hidden;
        for (const QVariant &id : context.jsonBody().toList()) {
            if (!own.contains(id.toString().toLongLong()))
                return DevReply::error(devcode::kBadRequest, QStringLiteral("部门不存在"));
            hidden.append(id.toString().toLongLong());
        }
        row.insert(kHidden, hidden);
        context.store().putRow(kCustomer, row);
        return DevReply::ok();
    }

    // "customerNum" is counted from the customer rows on every call. There is no stored counter
    // that saving or deleting a customer would have to keep in step.
    QVariantMap industryWire(const DevStore &store, const QVariantMap &row)
    {
        QVariantMap wire = DevStore::wire(row);
        const qint64 id = number(row, "id");
        wire.insert(QStringLiteral("customerNum"),
            store.rowsWhere(kCustomer, [id](const QVariantMap &c) { return number(c, "industryId") == id; })
                .size());
        return wire;
    }

    DevReply findIndustryOutLine(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, Role::Member, &company, &refusal))
            return refusal;
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        QList<QVariantMap> rows = context.store().rowsWhere(kIndustry,
            [companyId](const QVariantMap &row) { return number(row, "resourceId") == companyId; });
        std::sort(rows.begin(), rows.end(),
            [](const QVariantMap &a, const QVariantMap &b) { return number(a, "id") < number(b, "id"); });
        QVariantList out;
        for (const QVariantMap &row : qAsConst(rows))
            out.append(industryWire(context.store(), row));
        return DevReply::ok(out);
    }

    // Names are unique within a company only, and compared exactly, with upper and lower case
    // distinct. Callers pass the trimmed name, as that is what gets stored.
    bool nameTaken(const DevStore &store, qint64 companyId, const QString &name)
    {
        return !store
                    .rowsWhere(kIndustry,
                        [companyId, &name](const QVariantMap &row) {
                            return number(row, "resourceId") == companyId && text(row, "name") == name;
                        })
                    .isEmpty();
    }

    DevReply addIndustry(HandlerContext &context)
    {
        const QVariantMap body = context.jsonBody().toMap();
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyById(
                context, number(body, "resourceId"), Role::Member, &company, &refusal))
            return refusal;
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        // Trimmed before the checks, so a name of blanks counts as empty and blanks at the ends
        // don't use up the length: 20 characters pass, 21 don't.
        const QString name = text(body, "name").trimmed();
        if (name.isEmpty() || name.size() > 20)
            return DevReply::error(devcode::kFailed, QStringLiteral("分组名称不能为空且不超过20个字"));
        if (nameTaken(context.store(), companyId, name))
            return DevReply::error(devcode::kFailed, QStringLiteral("分组名称已存在"));
        DevStore &store = context.store();
        const QVariantMap row {{QStringLiteral("id"), store.newId()}, {QStringLiteral("name"), name},
            {QStringLiteral("resourceId"), companyId}, {QStringLiteral("creatorId"), context.personId()},
            {QStringLiteral("createDate"), QString::number(context.nowMs())}};
        store.putRow(kIndustry, row);
        return DevReply::ok(industryWire(store, row));
    }

    // The counterpart of customerFor for groups, with the administrator role built in: both
    // renaming and deleting pass through it. The company comes from the stored group, not from the
    // request.
    bool industryFor(HandlerContext &context, QVariantMap *row, DevReply *refusal)
    {
        *row = context.store().row(kIndustry, context.paramIntOr(QStringLiteral("industryId"), 0));
        if (row->isEmpty()) {
            *refusal = DevReply::error(devcode::kFailed, QStringLiteral("分组不存在"));
            return false;
        }
        QVariantMap company;
        return companyrecords::companyById(
            context, number(*row, "resourceId"), Role::Admin, &company, refusal);
    }

    DevReply updateIndustryName(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!industryFor(context, &row, &refusal))
            return refusal;
        const QString name = context.param(QStringLiteral("name")).trimmed();
        if (name.isEmpty() || name.size() > 50)
            return DevReply::error(devcode::kFailed, QStringLiteral("分组名称不能为空"));
        // The comparison with the present name comes first because nameTaken would find the group
        // itself, and saving a name unchanged would be refused.
        if (name != text(row, "name") && nameTaken(context.store(), number(row, "resourceId"), name))
            return DevReply::error(devcode::kFailed, QStringLiteral("分组名称已存在"));
        row.insert(QStringLiteral("name"), name);
        context.store().putRow(kIndustry, row);
        return DevReply::ok(industryWire(context.store(), row));
    }

    DevReply delIndustryById(HandlerContext &context)
    {
        QVariantMap row;
        DevReply refusal;
        if (!industryFor(context, &row, &refusal))
            return refusal;
        DevStore &store = context.store();
        const qint64 id = number(row, "id");
        // Deleting a group deletes its customers as well. They go before the group, so no customer
        // is left pointing at a group that is gone.
        for (const QVariantMap &customer :
            store.rowsWhere(kCustomer, [id](const QVariantMap &c) { return number(c, "industryId") == id; }))
            store.removeRow(kCustomer, number(customer, "id"));
        store.removeRow(kIndustry, id);
        return DevReply::ok();
    }

    // Needs the administrator role of one company, and every customer in the body must belong to
    // it. Rows follow the order of the ids sent.
    DevReply downloadCustomerExcel(HandlerContext &context)
    {
        QVariantMap company;
        DevReply refusal;
        if (!companyrecords::companyFor(context, Role::Admin, &company, &refusal))
            return refusal;
        const qint64 companyId = company.value(QStringLiteral("id")).toLongLong();
        QList<QStringList> rows;
        rows << QStringList {QStringLiteral("企业名称"), QStringLiteral("所属分组"), QStringLiteral("联系人"),
            QStringLiteral("联系人电话"), QStringLiteral("法定代表人"), QStringLiteral("办公地址"),
            QStringLiteral("我方联系人")};
        const QVariant body = context.jsonBody();
        // The ids may come as a bare list or as an object with "customerIds"; both lead to the
        // same export.
        const QVariantList ids = body.type() == QVariant::Map
            ? body.toMap().value(QStringLiteral("customerIds")).toList()
            : body.toList();
        for (const QVariant &id : ids) {
            const QVariantMap row = context.store().row(kCustomer, id.toString().toLongLong());
            // A single id that is unknown or of another company ends the export with a refusal; no
            // partial sheet is sent.
            if (row.isEmpty() || number(row, "taskId") != companyId)
                return notFound();
            const QVariantMap wire = customerWire(context.store(), row);
            const QVariantList contacts = wire.value(QStringLiteral("contactsList")).toList();
            // Only the first contact goes into the sheet, which has one line for each customer.
            // Without contacts both cells stay empty.
            const QVariantMap first = contacts.isEmpty() ? QVariantMap() : contacts.first().toMap();
            rows << QStringList {text(wire, "enterpriseName"), text(wire, "industryName"),
                text(first, "name"), text(first, "tex1"), text(wire, "legalPerson"),
                text(wire, "workAddress"), text(wire, "pname")};
        }
        // One row is the heading alone, which means that no ids were sent.
        if (rows.size() == 1)
            return DevReply::error(devcode::kBadRequest, QStringLiteral("请选择你要导出的客户！"));
        return salesexcel::xlsExport(rows);
    }

} // namespace

// Tells whether one department is on the customer's hidden list, without regard to any person;
// visibleTo is the test for a person. An unknown customer or one with no list gives false.
bool crmDepartmentHidden(const DevStore &store, qint64 customerId, qint64 departmentId)
{
    for (const QVariant &id : store.row(kCustomer, customerId).value(kHidden).toList()) {
        if (id.toLongLong() == departmentId)
            return true;
    }
    return false;
}

// An entry here ties a path to its function and names no role. The role is checked inside each
// handler, through companyFor, companyById, customerFor or industryFor, so a handler added here
// needs such a call of its own.
void addTaskCrmService(HandlerTable &table)
{
    table.add(clientpath::g_url_taskCRMService_findPageTaskCustomer, findPageTaskCustomer);
    table.add(clientpath::g_url_taskCRMService_findCustomerInfo, findCustomerInfo);
    table.add(clientpath::g_url_taskCRMService_addCustomer, addCustomer);
    table.add(clientpath::g_url_taskCRMService_updateCustomer, updateCustomer);
    table.add(clientpath::g_url_taskCRMService_delCustomer, delCustomer);
    table.add(clientpath::g_url_taskCRMService_findTaskCustomerProcess, findTaskCustomerProcess);
    table.add(clientpath::g_url_taskCRMService_editCustomerSeeArthrityBean, editCustomerSeeArthrityBean);
    table.add(clientpath::g_url_taskCRMService_findIndustryOutLine, findIndustryOutLine);
    table.add(clientpath::g_url_taskCRMService_addIndustry, addIndustry);
    table.add(clientpath::g_url_taskCRMService_updateIndustryName, updateIndustryName);
    table.add(clientpath::g_url_taskCRMService_delIndustryById, delIndustryById);
    table.add(clientpath::g_url_taskCRMService_downloadCustomerExcel, downloadCustomerExcel);
}

ORV_HANDLER_GROUP(200, addTaskCrmService);

} // namespace handlers
