/*
 * Stands in for the finance service in tests: an in-memory state of projects, entries, categories
 * and approvers answers the client's POST requests on a loopback server. A test fills the state
 * through the add methods and calls start(), after which the routes read and change that same
 * state, so an entry the client saves appears in the next list it asks for. The state is held by
 * shared pointer and the handlers keep their own references, so it can outlive the FinanceWorld
 * that made it. Arguments arrive as request headers, except for the update, which sends a JSON
 * body.
 */
#include "financeworld.h"

#include <core/formathelpers.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using orvtest::Answer;
using orvtest::RecordedRequest;

namespace financetest {

namespace {

    Answer ok(const QVariant &data)
    {
        return Answer::envelope(200, data);
    }

    // Reads a numeric argument from a request header. Text that is not a number becomes 0.
    qint64 param(const RecordedRequest &request, const char *name)
    {
        return servicetest::headerText(request, name).toLongLong();
    }

    // A project's id travels under the key "taskId", here as in the entry replies.
    QVariantMap categoryMap(const Category &category)
    {
        return {{"id", category.id}, {"taskId", category.projectId}, {"name", category.name},
            {"strType", category.code}, {"alias", category.alias}, {"creatorId", servicetest::kUserId}};
    }

    // Only the id, the owning company and the admins depend on the state. A project that was never
    // added gets owner 0. Admin ids go out as strings, not numbers.
    QVariantMap summary(const State &state, qint64 projectId)
    {
        QVariantList admins;
        for (qint64 id : state.admins)
            admins << QString::number(id);
        return {{"id", projectId}, {"title", QStringLiteral("星河大厦项目")}, {"tcategory", 1}, {"tstate", 2},
            {"ownerType", 10010002}, {"ownerId", state.projectCompany.value(projectId)}, {"manager", 1},
            {"adminGroups", admins}};
    }

} // namespace

// Takes ids sent as numbers or as text, so ["12", 15] gives 12 and 15, in the same order and with
// duplicates kept. A value that is no list gives an empty result.
QList<qint64> idsOf(const QVariant &list)
{
    QList<qint64> ids;
    for (const QVariant &id : list.toList())
        ids << id.toLongLong();
    return ids;
}

// An empty result means no tip, a hidden tip or a tip without text; callers cannot tell these
// apart.
QString currentTip()
{
    CTipPopWidget *tip = CTools::currentTip();
    return tip && tip->isVisible() ? tip->text() : QString();
}

// Joins the text of every label below the window, hidden ones included: labels "A" and "B" give
// "A|B". A null window gives an empty string.
QString shownTexts(QWidget *window)
{
    QStringList texts;
    if (window) {
        for (QLabel *label : window->findChildren<QLabel *>())
            texts << label->text();
    }
    return texts.join(QLatin1Char('|'));
}

// Builds the detail reply of one entry. Participants are stored as member ids, and their names are
// looked up among the project's members, so an id that is not a member of the project is left out.
QVariantMap fullEntry(const State &state, const Entry &entry)
{
    QVariantList members;
    for (const Member &member : state.members.value(entry.projectId)) {
        // The row's own id is kept distinct from the member's: member 20 gets row id 27 with
        // memberId 20.
        if (entry.participantMemberIds.contains(member.memberId))
            members << QVariantMap {{"id", member.memberId + 7}, {"recordId", entry.id},
                {"memberId", member.memberId}, {"personId", member.personId}, {"personName", member.name}};
    }
    // An empty world is enough here, because entryMap() reads only the entry it is given.
    FinanceWorld world;
    return {{"accountRecordBean", world.entryMap(entry)}, {"accountMemberList", members},
        {"arcSummaryList", entry.attachments}};
}

// Copies of a world share this one state, which start() relies on for its handlers.
FinanceWorld::FinanceWorld()
    : m_state(std::make_shared<State>())
{
}

// Adding the same project again replaces both its company and its member list.
void FinanceWorld::addProject(qint64 projectId, qint64 companyId, const QList<Member> &members)
{
    m_state->projectCompany.insert(projectId, companyId);
    m_state->members.insert(projectId, members);
}

// Returns the stored entry itself, so the caller can set what the parameters leave out, such as
// its project or category. An id used before is overwritten.
Entry &FinanceWorld::addEntry(
    qint64 id, const QDate &day, double money, const QString &code, int createMinute)
{
    Entry entry;
    entry.id = id;
    entry.money = money;
    entry.recordType = code;
    // The service keeps a picked day as its midnight at UTC+8, and its
    // people's times at UTC+8 too, whatever this machine's zone.
    entry.accountDate = serviceDayStart(day);
    // createMinute counts from 09:00 at UTC+8: 90 gives 9 * 3600 + 90 * 60 = 37,800 seconds, which
    // is 10:30.
    entry.createDate = serviceDayStart(day).addSecs(9 * 3600 + createMinute * 60);
    m_state->entries.insert(id, entry);
    return m_state->entries[id];
}

Category &FinanceWorld::addCategory(
    qint64 id, const QString &name, const QString &code, const QString &alias, qint64 projectId)
{
    Category category;
    category.id = id;
    category.name = name;
    category.code = code;
    category.alias = alias;
    category.projectId = projectId;
    m_state->categories.insert(id, category);
    return m_state->categories[id];
}

// Approvers accumulate over calls, and the first call for a company creates its list.
void FinanceWorld::addApprover(qint64 companyId, const Member &approver)
{
    m_state->approvers[companyId].append(approver);
}

// The list form of an entry. Dates go out as milliseconds since the epoch, so a day's midnight at
// UTC+8 is 16:00 UTC of the day before. Participant ids are strings, which idsOf() can turn back
// into numbers.
QVariantMap FinanceWorld::entryMap(const Entry &entry) const
{
    QVariantList participants;
    for (qint64 id : entry.participantMemberIds)
        participants << QString::number(id);
    return {{"id", entry.id}, {"taskId", entry.projectId}, {"recordType", entry.recordType},
        {"accountMoney", entry.money}, {"accountDate", entry.accountDate.toMSecsSinceEpoch()},
        {"createDate", entry.createDate.toMSecsSinceEpoch()}, {"consumptionId", entry.categoryId},
        {"consumptionName", entry.categoryName}, {"createName", entry.createName},
        {"creatorId", servicetest::kUserId}, {"participantNameList", entry.participantNames},
        {"participants", participants}, {"remarks", entry.remarks}, {"tstate", entry.tstate}};
}

// Returns false without adding a route if the service cannot start. Entries added afterwards are
// still served, as the handlers look at the state on each request.
bool FinanceWorld::start(servicetest::ServiceFixture &service)
{
    if (!service.start())
        return false;
    // A tip left open by an earlier test would otherwise be picked up by currentTip().
    if (CTools::currentTip())
        CTools::currentTip()->close();
    orvtest::LoopbackServer &server = service.server;
    // Paths without a route below still succeed, with an envelope that has no data.
    server.setDefaultAnswer(Answer::envelope(200));
    const std::shared_ptr<State> state = m_state;
    // This copy shares the state and is captured by value, so the list handler can call entryMap()
    // without depending on the lifetime of this object.
    const FinanceWorld self = *this;
    // Every route refuses when its path is listed in `refused`.
    auto route = [&server, state](const QString &path, std::function<Answer(const RecordedRequest &)> fn) {
        // The refusal list is checked on each request, so a test can refuse or allow a path after
        // the start. A refused request never reaches its handler and leaves the state unchanged.
        server.route("POST", path, [state, path, fn](const RecordedRequest &request) {
            if (state->refused.contains(path))
                return Answer::envelope(500, QVariant(), QStringLiteral("服务拒绝"));
            return fn(request);
        });
    };
    route(kDetailPath, [state](const RecordedRequest &request) {
        const qint64 id = param(request, "taskId");
        QVariantList members;
        for (const Member &member : state->members.value(id))
            members << QVariantMap {{"id", member.memberId}, {"taskId", id}, {"resourceId", member.personId},
                {"personName", member.name}};
        return ok(QVariantMap {{"summaryBean", summary(*state, id)}, {"memberBeans", members}});
    });
    route(kListPath, [state, self](const RecordedRequest &request) {
        const qint64 project = param(request, "taskId");
        QVariantList list;
        for (const Entry &entry : qAsConst(state->entries)) {
            if (entry.projectId == project)
                list << self.entryMap(entry);
        }
        return ok(QVariantMap {{"list", list}});
    });
    // Adds up the project's entries by the last digit of their code: 3 is expenditure, 4 gives
    // index 4 - 3 = 1, the income, and 5 is the third sum. moneyCount is thus a sum of its own,
    // not income less expenditure.
    route(kOutlinePath, [state](const RecordedRequest &request) {
        const qint64 project = param(request, "taskId");
        double sums[3] = {0, 0, 0};
        for (const Entry &entry : qAsConst(state->entries)) {
            if (entry.projectId == project)
                sums[entry.recordType.right(1).toInt() - 3] += entry.money;
        }
        return ok(
            QVariantMap {{"expenditureCount", sums[0]}, {"incomeCount", sums[1]}, {"moneyCount", sums[2]}});
    });
    // The id is checked first because value() would otherwise return a default entry and the
    // client would see a success.
    route(kEntryPath, [state](const RecordedRequest &request) {
        const qint64 id = param(request, "id");
        if (!state->entries.contains(id))
            return Answer::envelope(404, QVariant(), QStringLiteral("账目不存在"));
        return ok(fullEntry(*state, state->entries.value(id)));
    });
    // The draft is stored at once, with state 0 and no type, so the client gets an id that it can
    // update later. The creation time is fixed to keep results repeatable. Drafts and new
    // categories draw ids from the same counter.
    route(kDraftPath, [state](const RecordedRequest &request) {
        Entry entry;
        entry.id = state->nextId++;
        entry.projectId = param(request, "taskId");
        entry.recordType = QString();
        entry.createDate = serviceDayStart(QDate(2026, 12, 17)).addSecs(10 * 3600);
        entry.tstate = 0;
        state->entries.insert(entry.id, entry);
        return ok(fullEntry(*state, entry));
    });
    // Overwrites the fields the client may edit. The creation date, state, participant names and
    // attachments stay as they were.
    route(kUpdatePath, [state](const RecordedRequest &request) {
        const QVariantMap body = QJsonDocument::fromJson(request.body).toVariant().toMap();
        Entry &entry = state->entries[body.value("id").toLongLong()];
        entry.id = body.value("id").toLongLong();
        entry.projectId = body.value("taskId").toLongLong();
        entry.recordType = body.value("recordType").toString();
        entry.money = body.value("accountMoney").toDouble();
        // The client sends the day's wall time at UTC+8 ("...T00:00:00.000+0800").
        entry.accountDate = QDateTime::fromString(body.value("accountDate").toString().left(19), Qt::ISODate);
        // Sets the offset without moving the clock: the first 19 characters, such as
        // "2026-12-17T00:00:00", keep their digits and become midnight at UTC+8. Converting
        // instead would shift the day on machines in other zones.
        entry.accountDate.setOffsetFromUtc(kServiceUtcOffsetSeconds);
        entry.categoryId = body.value("consumptionId").toLongLong();
        entry.categoryName = body.value("consumptionName").toString();
        entry.remarks = body.value("remarks").toString();
        entry.participantMemberIds = idsOf(body.value("participants"));
        return ok(QVariant());
    });
    // Deleting an id that does not exist also answers 200.
    route(kDeletePath, [state](const RecordedRequest &request) {
        state->entries.remove(param(request, "id"));
        return ok(QVariant());
    });
    // An empty strType returns all categories of the project; otherwise the code must match
    // exactly.
    route(kCategoriesPath, [state](const RecordedRequest &request) {
        const qint64 project = param(request, "taskId");
        const QString code = servicetest::headerText(request, "strType");
        QVariantList list;
        for (const Category &category : qAsConst(state->categories)) {
            if (category.projectId == project && (code.isEmpty() || code == category.code))
                list << categoryMap(category);
        }
        return ok(list);
    });
    // Repeated names are accepted. The reply carries the new category with its id, which the
    // client needs to rename or delete it.
    route(kAddCategoryPath, [state](const RecordedRequest &request) {
        Category category;
        category.id = state->nextId++;
        category.projectId = param(request, "taskId");
        category.name = servicetest::headerText(request, "name");
        category.code = servicetest::headerText(request, "strType");
        state->categories.insert(category.id, category);
        return ok(categoryMap(category));
    });
    // Entries hold their own copy of the category name, so those already saved keep the old one.
    route(kRenameCategoryPath, [state](const RecordedRequest &request) {
        state->categories[param(request, "id")].name = servicetest::headerText(request, "name");
        return ok(QVariant());
    });
    // Entries filed under the category are deleted with it. erase() returns the next position, so
    // the iterator advances by hand only when nothing was removed.
    route(kDeleteCategoryPath, [state](const RecordedRequest &request) {
        const qint64 id = param(request, "id");
        state->categories.remove(id);
        for (auto it = state->entries.begin(); it != state->entries.end();) {
            if (it->categoryId == id)
                it = state->entries.erase(it);
            else
                ++it;
        }
        return ok(QVariant());
    });
    // Here the "taskId" header carries a company's id, not a project's. A company without
    // approvers gets an empty list.
    route(kApproversPath, [state](const RecordedRequest &request) {
        const qint64 company = param(request, "taskId");
        QVariantList list;
        for (const Member &member : state->approvers.value(company))
            list << QVariantMap {{"id", member.memberId}, {"taskId", company}, {"memberId", member.memberId},
                {"personId", member.personId}, {"personName", member.name}, {"trialType", 1}};
        return ok(QVariantMap {{"trialMemberList", list}, {"personBeanList", QVariantList()}});
    });
    return true;
}

// Asks for the project's details and waits up to 5 seconds for the reply signal, so start() has to
// come first. True means that a detail reply came; its content is not checked.
bool FinanceWorld::cacheProject(qint64 projectId)
{
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(projectId);
    return detail.wait(5000);
}

} // namespace financetest
