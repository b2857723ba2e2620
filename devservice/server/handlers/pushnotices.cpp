/*
 * Turns a change to a project, company or task into IM system messages and pushes one to each
 * person concerned. The builders fill a Notice from a store row, the telling functions pick its
 * wording, behaviour type and listeners, and their pushes all go through send. There the message
 * is built anew for each person, because the unread number and the notice centre row are personal.
 * Building a message can therefore write to the store as well as read it. Nothing is kept here
 * between calls: the writer, the clock, the store and the push service are all reached through the
 * HandlerContext.
 */
#include <devservice/server/handlers/pushnotices.h>

#include <devservice/server/devservice.h>
#include <devservice/server/devstore.h>
#include <devservice/server/handlers/companyrecords.h>
#include <devservice/server/handlers/taskrecords.h>
#include <devservice/server/handlertable.h>

#include <data/syncbehaviour.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace pushnotices {

namespace {

    // The hub's business types: 3 the data sync alone, 5 the data sync of an
    // item that is also shown (counted, and announced where the hub does).
    constexpr int kDataSync = 3;
    constexpr int kSyncAndShown = 5;
    // The IM system message type of a custom notification to one account.
    constexpr int kCustomNotification = 100;
    // Counted in UTF-16 units and without the ellipsis, so a shortened quote can be 61 units long.
    constexpr int kLongestQuote = 60;
    // The activity records' resource kind of a task, as the seeded task
    // dynamics carry it.
    constexpr int kTaskResource = 10020001;

    // These two row kinds are both written by writeCentreRow and counted by unreadOf. The two
    // functions must agree on them, or the unread number would miss the row just added.
    const QString kTaskDynamics = QStringLiteral("action");
    const QString kProjectNotices = QStringLiteral("taskBehaviour");

    QString nameOf(const DevStore &store, qint64 personId)
    {
        return store.row(QStringLiteral("person"), personId).value(QStringLiteral("pname")).toString();
    }

    // A missing flag converts to 0, so a row stored without readFlag or deleteFlag counts as
    // unread and not deleted.
    bool unreadFor(const QVariantMap &row, qint64 personId)
    {
        return row.value(QStringLiteral("_to")).toLongLong() == personId
            && row.value(QStringLiteral("readFlag")).toInt() == 0
            && row.value(QStringLiteral("deleteFlag")).toInt() == 0;
    }

    // The person's unread number of the list the notice belongs to.
    int unreadOf(const DevStore &store, Type type, qint64 personId)
    {
        QString kind;
        // Stays empty when the type matches no case below; the final return tests it and gives 0,
        // since calling an empty std::function would throw.
        std::function<bool(const QVariantMap &)> unread;
        switch (type) {
        case Type::Task:
        case Type::Project:
            kind = type == Type::Task ? kTaskDynamics : kProjectNotices;
            unread = [personId](const QVariantMap &r) { return unreadFor(r, personId); };
            break;
        case Type::Friend:
            kind = QStringLiteral("contactApply");
            // These rows name their reader in toId rather than _to, and no deleteFlag is looked
            // at, so unreadFor does not fit them.
            unread = [personId](const QVariantMap &r) {
                return r.value(QStringLiteral("toId")).toLongLong() == personId
                    && r.value(QStringLiteral("readFlag")).toInt() == 0;
            };
            break;
        case Type::Share:
            kind = QStringLiteral("arcShareTo");
            unread = [personId](const QVariantMap &r) {
                return r.value(QStringLiteral("personId")).toLongLong() == personId
                    && r.value(QStringLiteral("_unread")).toBool();
            };
            break;
        }
        return unread ? store.rowsWhere(kind, unread).size() : 0;
    }

    // The row of the person's notice centre, in the form its list reads.
    qint64 writeCentreRow(HandlerContext &context, const Notice &notice, qint64 personId)
    {
        // Two people meet in this row: belongToResId and personName describe the writer who acted,
        // while _to is the person whose centre lists it. unreadFor matches on _to, readFlag and
        // deleteFlag, so the zeros set here make the row unread at once.
        DevStore &store = context.store();
        const qint64 writer = context.personId();
        const qint64 id = store.newId();
        const QString now = QString::number(context.nowMs());
        QVariantMap row {{QStringLiteral("id"), id}, {QStringLiteral("belongToResId"), writer},
            {QStringLiteral("belongToResType"), 1}, {QStringLiteral("personName"), nameOf(store, writer)},
            {QStringLiteral("descript"), notice.desc}, {QStringLiteral("behType"), notice.behType},
            {QStringLiteral("behCategory"), 1}, {QStringLiteral("tCategory"), notice.tCategory},
            {QStringLiteral("taskId"), notice.taskId}, {QStringLiteral("readFlag"), 0},
            {QStringLiteral("deleteFlag"), 0}, {QStringLiteral("_to"), personId}};
        // The two lists take different fields: a task dynamic has its time in createDate, a
        // project notice in createTime. Both hold the same milliseconds as text.
        if (notice.type == Type::Task) {
            row.insert(QStringLiteral("resourceType"), kTaskResource);
            row.insert(QStringLiteral("resourceId"), notice.itemId);
            row.insert(QStringLiteral("summaryId"), notice.summaryId);
            row.insert(QStringLiteral("itemId"), notice.itemId);
            row.insert(QStringLiteral("actionId"), 0);
            row.insert(QStringLiteral("postResourceId"), QString::number(writer));
            row.insert(QStringLiteral("createDate"), now);
            store.putRow(kTaskDynamics, row);
        } else {
            row.insert(QStringLiteral("childTaskId"), notice.childTaskId);
            row.insert(QStringLiteral("ext1"), notice.ext1);
            row.insert(QStringLiteral("createTime"), now);
            row.insert(QStringLiteral("endTime"), QString());
            store.putRow(kProjectNotices, row);
        }
        return id;
    }

    QJsonObject sysmsgOf(HandlerContext &context, const Notice &notice, qint64 personId, Shown shown)
    {
        const DevStore &store = context.store();
        const qint64 writer = context.personId();
        const bool centre = shown == Shown::InCentre;
        // The row must be stored before unreadOf runs further down, so that the number includes
        // it: with two unread rows already there, the message says 3. Friend and share notices and
        // pure data syncs write no row here and carry id 0.
        const qint64 rowId = centre && (notice.type == Type::Task || notice.type == Type::Project)
            ? writeCentreRow(context, notice, personId)
            : 0;
        const QJsonObject data {{QStringLiteral("id"), rowId},
            {QStringLiteral("tCategory"), notice.tCategory}, {QStringLiteral("behType"), notice.behType},
            {QStringLiteral("resId"), notice.resId}, {QStringLiteral("ext1"), notice.ext1},
            {QStringLiteral("belongToResId"), writer}, {QStringLiteral("taskId"), notice.taskId},
            {QStringLiteral("childTaskId"), notice.childTaskId},
            {QStringLiteral("summaryId"), notice.summaryId}, {QStringLiteral("itemId"), notice.itemId},
            {QStringLiteral("personName"), nameOf(store, writer)}, {QStringLiteral("descript"), notice.desc},
            {QStringLiteral("createTime"), QString::number(context.nowMs())}};
        QJsonObject msg {{QStringLiteral("type"), int(notice.type)},
            {QStringLiteral("businessType"), centre ? kSyncAndShown : kDataSync},
            {QStringLiteral("desc"), notice.desc}, {QStringLiteral("accId"), QString::number(writer)},
            {QStringLiteral("fromId"), QString::number(writer)}, {QStringLiteral("data"), data}};
        // Without an unread number the hub counts nothing: a pure data sync.
        if (centre)
            msg.insert(QStringLiteral("unreadNum"), unreadOf(store, notice.type, personId));
        // The attachment travels as a string of JSON inside the JSON message, so the receiver has
        // to parse it a second time. Compact form keeps it free of needless whitespace.
        const QByteArray attach
            = QJsonDocument(QJsonObject {{QStringLiteral("msg"), msg}}).toJson(QJsonDocument::Compact);
        return QJsonObject {{QStringLiteral("msg_type"), kCustomNotification},
            {QStringLiteral("from_account"), serviceAccount()},
            {QStringLiteral("to_account"), QString::number(personId)}, {QStringLiteral("msg"), notice.desc},
            {QStringLiteral("attach"), QString::fromUtf8(attach)},
            {QStringLiteral("msg_time"), context.nowMs()}};
    }

    // Folds each category other than the company one into 0, including a missing field, so callers
    // need only tell company from not company.
    int categoryOf(const QVariantMap &row)
    {
        return row.value(QStringLiteral("tcategory")).toInt() == taskrecords::kCompanyCategory
            ? taskrecords::kCompanyCategory
            : 0;
    }

} // namespace

QString serviceAccount()
{
    return QStringLiteral("1000000");
}

void send(HandlerContext &context, const Notice &notice, const QList<qint64> &people, Shown shown)
{
    QList<qint64> sent;
    for (const qint64 personId : people) {
        // Ids of 0 or less come from absent fields and name nobody. With writer 7 and people {7,
        // 9, 0, 9}, only 9 gets a message. The duplicate check matters for more than noise: a
        // second pass with InCentre would also store a second centre row.
        if (personId <= 0 || personId == context.personId() || sent.contains(personId))
            continue;
        sent << personId;
        context.service().push(QString::number(personId), sysmsgOf(context, notice, personId, shown));
    }
}

// Companies go out as Type::Project too; tCategory alone tells them apart. ext1 is left empty for
// the caller to fill.
Notice aboutRecord(const QVariantMap &row, int behType, const QString &desc)
{
    Notice notice;
    notice.type = Type::Project;
    notice.behType = behType;
    notice.tCategory = categoryOf(row);
    notice.resId = row.value(QStringLiteral("id")).toLongLong();
    notice.taskId = notice.resId;
    notice.desc = desc;
    return notice;
}

Notice aboutTask(const DevStore &store, const QVariantMap &item, int behType, const QString &desc)
{
    Notice notice;
    notice.type = Type::Task;
    notice.behType = behType;
    notice.resId = item.value(QStringLiteral("id")).toLongLong();
    notice.itemId = notice.resId;
    notice.summaryId = item.value(QStringLiteral("summaryId")).toLongLong();
    // The item's taskId points at the project or company that holds it. The category is read from
    // that direct owner, even when the notice then names the parent as taskId.
    const qint64 ownerId = item.value(QStringLiteral("taskId")).toLongLong();
    const QVariantMap owner = store.row(taskrecords::kind(), ownerId);
    notice.tCategory = categoryOf(owner);
    // A sub-project's task names the project above it and the sub-project,
    // as the pages of either look for it.
    const qint64 parent = owner.value(QStringLiteral("parentId")).toLongLong();
    // If the owner is 52 and its parentId is 40, the notice has taskId 40 and childTaskId 52. If
    // 52 has no parent, it has taskId 52 and childTaskId 0.
    notice.taskId = parent != 0 ? parent : ownerId;
    notice.childTaskId = parent != 0 ? ownerId : 0;
    notice.desc = desc;
    return notice;
}

QList<qint64> taskPeople(const QVariantMap &item)
{
    QList<qint64> people {item.value(QStringLiteral("manager")).toLongLong()};
    // Going through text accepts ids stored as numbers or as strings. Text that is no number
    // becomes 0 and is dropped below.
    for (const QVariant &id : item.value(QStringLiteral("participant")).toList())
        people << id.toString().toLongLong();
    people << item.value(QStringLiteral("creatorId")).toLongLong();
    QList<qint64> once;
    for (const qint64 id : qAsConst(people)) {
        if (id > 0 && !once.contains(id))
            once << id;
    }
    return once;
}

QList<qint64> companyAdmins(const QVariantMap &company)
{
    // One person may well hold several of these roles, and an unset role reads as 0, hence the
    // filter below, which keeps the first occurrence.
    QList<qint64> people = companyrecords::admins(company);
    people << company.value(QStringLiteral("manager")).toLongLong()
           << company.value(QStringLiteral("teamManager")).toLongLong();
    QList<qint64> once;
    for (const qint64 id : qAsConst(people)) {
        if (id > 0 && !once.contains(id))
            once << id;
    }
    return once;
}

void tellMembers(HandlerContext &context, const QVariantMap &row, const QList<qint64> &joined,
    const QList<qint64> &left, const QList<qint64> &others)
{
    using namespace syncbehaviour;
    const DevStore &store = context.store();
    const bool company = categoryOf(row) == taskrecords::kCompanyCategory;
    const QString what = company ? QStringLiteral("公司") : QStringLiteral("项目");
    const QString title = quoted(row.value(QStringLiteral("title")).toString());
    // For a company the caller's `others` is ignored, and the listeners come from the row itself.
    // An administrator no longer in that row is not among them.
    const QList<qint64> listeners = company ? companyAdmins(row) : others;
    // Handles one person at a time: first the listeners, then the person concerned. A project
    // needs one message for that person, a company two.
    auto tell = [&](qint64 person, bool joins) {
        Notice notice = aboutRecord(row, joins ? kMemberJoined : kMemberLeft);
        notice.ext1 = QString::number(person);
        // The writer acting on himself joins or quits; otherwise the text says he added or removed
        // somebody. The values go into one arg call on purpose: they are substituted together, so
        // a title that contains "%1" is not itself expanded.
        if (person == context.personId())
            notice.desc = QStringLiteral("%1了%2「%3」")
                              .arg(joins ? QStringLiteral("加入") : QStringLiteral("退出"), what, title);
        else
            notice.desc = QStringLiteral("把%1%2了%3「%4」")
                              .arg(nameOf(store, person),
                                  joins ? QStringLiteral("加入") : QStringLiteral("移出"), what, title);
        // The person may be a listener too, for instance a company administrator who was just
        // added. Taking the person out here avoids a message worded for bystanders on top of the
        // personal one.
        QList<qint64> rest = listeners;
        rest.removeAll(person);
        send(context, notice, rest, Shown::DataOnly);
        const QString toPerson
            = QStringLiteral("把你%1了%2「%3」")
                  .arg(joins ? QStringLiteral("加入") : QStringLiteral("移出"), what, title);
        if (!company) {
            // Only the wording changes; behaviour type and ext1 stay, so this one message both
            // reloads the pages and adds the centre item. If the person is the writer, send drops
            // it.
            notice.desc = toPerson;
            send(context, notice, {person}, Shown::InCentre);
            return;
        }
        // Her company list reloads on the data sync; her notice centre
        // lists the company itself.
        send(context, notice, {person}, Shown::DataOnly);
        Notice entry = aboutRecord(row, joins ? kCompanyJoined : kCompanyLeft, toPerson);
        // In this entry ext1 holds the company's id, whereas the data syncs above carry the
        // person's id there.
        entry.ext1 = QString::number(entry.resId);
        send(context, entry, {person}, Shown::InCentre);
    };
    for (const qint64 person : joined)
        tell(person, true);
    for (const qint64 person : left)
        tell(person, false);
}

void tellAdministrator(HandlerContext &context, const QVariantMap &row, qint64 person, bool named)
{
    const bool company = categoryOf(row) == taskrecords::kCompanyCategory;
    const QString what = company ? QStringLiteral("公司") : QStringLiteral("项目");
    const QString title = quoted(row.value(QStringLiteral("title")).toString());
    Notice notice
        = aboutRecord(row, named ? syncbehaviour::kAdministratorAdded : syncbehaviour::kAdministratorRemoved,
            named ? QStringLiteral("把你设为%1「%2」的管理员").arg(what, title)
                  : QStringLiteral("取消了你在%1「%2」的管理员身份").arg(what, title));
    notice.ext1 = QString::number(person);
    // The person is addressed directly and not looked up in the row, so someone just removed as
    // administrator is still told.
    send(context, notice, {person}, Shown::InCentre);
    QList<qint64> others = company ? companyAdmins(row) : taskrecords::members(row);
    // Without this the person would get the change a second time as a data sync, since a new
    // administrator can be in the list just read from the row.
    others.removeAll(person);
    send(context, notice, others, Shown::DataOnly);
}

void tellCompanyProjects(HandlerContext &context, qint64 companyId)
{
    const QVariantMap company = context.store().row(taskrecords::kind(), companyId);
    // Lets callers pass the id of whatever holds the changed project: an ordinary project ends
    // here without a message.
    if (categoryOf(company) != taskrecords::kCompanyCategory)
        return;
    for (const qint64 admin : companyAdmins(company)) {
        Notice notice = aboutRecord(company, syncbehaviour::kCompanyProjectsChanged,
            QStringLiteral("公司「%1」的项目有变化")
                .arg(quoted(company.value(QStringLiteral("title")).toString())));
        // ext1 is each recipient's own id, which is why the notice is built inside the loop and
        // sent to one person at a time.
        notice.ext1 = QString::number(admin);
        send(context, notice, {admin}, Shown::DataOnly);
    }
}

QString quoted(const QString &title)
{
    // Trims the ends and turns each run of whitespace, line breaks included, into one space. This
    // comes before measuring, so padding does not use up the length.
    const QString text = title.simplified();
    if (text.size() <= kLongestQuote)
        return text;
    // Never half of a character outside the basic plane.
    int cut = kLongestQuote;
    // A title of 75 plain characters becomes its first 60 and an ellipsis. If unit 60 is the first
    // half of a surrogate pair, the cut moves back to 59, dropping the whole character. The index
    // is valid because the text is longer than the limit here.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

} // namespace pushnotices
