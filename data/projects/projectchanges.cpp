// The requests that create or change a project or a discussion group, from
// what the pages fill in (data/projects/projectrequests.h): CProjectManager creates
// projects and groups and saves a project's settings, CChatGroupManager
// renames a group and makes one into a project. Every change goes to the
// one dynamic update path with the fields it sets named in "updateFields".
// GUI thread only.
#include <data/projects/projectrequests.h>

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/dataconstants.h>
#include <data/datarequest.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>

#include <QStringList>
#include <QVariantMap>

namespace {

// Both creation requests take their headers from here. The key "templateId" goes out even without
// a template: id 0 gives an empty text, while 42 gives "42".
QVariantMap templateHeaders(qint64 templateId)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("templateId"), templateId != 0 ? QString::number(templateId) : QString());
    return headers;
}

// Adds the owner as a pair of decimal texts, or leaves both keys out when the type is 0, so an
// owner id without a type is dropped. The callers fill the rest of the map first and add the owner
// last.
void insertOwner(QVariantMap &summary, int ownerType, qint64 ownerId)
{
    if (ownerType == 0)
        return;
    summary.insert(QStringLiteral("ownerType"), QString::number(ownerType));
    summary.insert(QStringLiteral("ownerId"), QString::number(ownerId));
}

// Common end of the updates that name several fields. The names travel in the header and the
// values in the body, so a new field has to be added in both places by the caller. The body also
// needs "id", which is not among the names, to say which record is meant. The tag is 0, so it does
// not tell one update from another.
void postUpdate(int type, const QStringList &fields, const QVariantMap &body)
{
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("updateFields"), fields);
    datarequest::post(type, 0, g_url_taskService_updateTaskDynamic, headers, body);
}

} // namespace

namespace projectrequests {

// Puts the calendar day at midnight with a fixed +0800 offset. The machine's time zone plays no
// part, so the same day gives the same text everywhere: 5 March 2024 becomes
// "2024-03-05T00:00:00.000+0800".
QString serviceDay(const QDate &day)
{
    // Without this test an invalid day would be printed as year, month and day 0, since QDate
    // returns 0 for each of them.
    if (!day.isValid())
        return QString();
    return QString::asprintf("%4d-%02d-%02dT00:00:00.000+0800", day.year(), day.month(), day.day());
}

} // namespace projectrequests

void CProjectManager::CreateProject(const QVariant &tag, const NewProject &project)
{
    // The signed-in user becomes the manager of the new project; the caller has no say in it. A
    // top-level project sends its parent as the text "0", not as an empty one.
    QVariantMap summary {{QStringLiteral("title"), project.title},
        {QStringLiteral("startDate"), projectrequests::serviceDay(project.startDate)},
        {QStringLiteral("endDate"), projectrequests::serviceDay(project.endDate)},
        {QStringLiteral("important"), project.importance},
        {QStringLiteral("parentId"), QString::number(project.parentId)},
        {QStringLiteral("description"), project.description},
        {QStringLiteral("manager"), QString::number(CUserManager::instance()->currentUserId())}};
    insertOwner(summary, project.ownerType, project.ownerId);
    // The fields go one level down, under "summaryBean", whereas the updates further down send
    // theirs at the top level of the body.
    datarequest::post(MethodType_CreateProject, tag, g_url_taskService_addTaskByTemplate,
        templateHeaders(project.templateId), QVariantMap {{QStringLiteral("summaryBean"), summary}});
}

// A group is created by the same request kind and address as a project. Only the fields differ,
// above all "tcategory", so whoever handles the answer cannot tell the two apart by the kind.
void CProjectManager::CreateChatGroup(
    const QVariant &tag, const QString &title, const QList<qint64> &participants)
{
    // Filled by the call below through its second argument, so it has to come before the summary
    // that stores it.
    QVariant people;
    toIdVariantList(participants, people);
    const QVariantMap summary {{QStringLiteral("title"), title},
        {QStringLiteral("description"), QStringLiteral("chat group")},
        {QStringLiteral("manager"), QString::number(CUserManager::instance()->currentUserId())},
        {QStringLiteral("tcategory"), kChatGroupCategory}, {QStringLiteral("participant"), people}};
    datarequest::post(MethodType_CreateProject, tag, g_url_taskService_addTaskByTemplate, templateHeaders(0),
        QVariantMap {{QStringLiteral("summaryBean"), summary}});
}

void CProjectManager::ModifyProject(const ProjectSettings &settings)
{
    // An open end goes as an empty "endDate", and the field is still named in the update, so it is
    // sent as a change and not passed over. The team manager goes as a number, the manager as a
    // decimal text.
    QVariantMap body {{QStringLiteral("id"), QString::number(settings.projectId)},
        {QStringLiteral("title"), settings.title}, {QStringLiteral("description"), settings.description},
        {QStringLiteral("endDate"), projectrequests::serviceDay(settings.endDate)},
        {QStringLiteral("startDate"), projectrequests::serviceDay(settings.startDate)},
        {QStringLiteral("teamManager"), qlonglong(settings.teamManager)},
        {QStringLiteral("manager"), QString::number(settings.manager)},
        {QStringLiteral("important"), settings.importance}};
    insertOwner(body, settings.ownerType, settings.ownerId);
    postUpdate(MethodType_ModifyProject,
        {QStringLiteral("title"), QStringLiteral("description"), QStringLiteral("endDate"),
            QStringLiteral("startDate"), QStringLiteral("important"), QStringLiteral("tcategory"),
            QStringLiteral("ownerType"), QStringLiteral("ownerId")},
        body);
}

// The group keeps its id: this is an update of the existing record, not a new project. Setting
// "tcategory" to 0, the category of projects, is what turns it into one.
void CChatGroupManager::TurnIntoProject(const GroupToProject &change)
{
    QVariantMap body {{QStringLiteral("id"), QString::number(change.groupId)},
        {QStringLiteral("title"), change.title}, {QStringLiteral("description"), change.description},
        {QStringLiteral("endDate"), projectrequests::serviceDay(change.endDate)},
        {QStringLiteral("startDate"), projectrequests::serviceDay(change.startDate)},
        {QStringLiteral("participant"), change.participants},
        {QStringLiteral("important"), change.importance}, {QStringLiteral("tcategory"), 0}};
    QStringList fields {QStringLiteral("title"), QStringLiteral("description"), QStringLiteral("endDate"),
        QStringLiteral("startDate"), QStringLiteral("participant"), QStringLiteral("important"),
        QStringLiteral("tcategory")};
    // The owner's two names join the list only together with their values, so an update without an
    // owner does not mention the fields at all.
    if (change.ownerType != 0) {
        insertOwner(body, change.ownerType, change.ownerId);
        fields << QStringLiteral("ownerType") << QStringLiteral("ownerId");
    }
    postUpdate(MethodType_ModifyTeam, fields, body);
}

void CChatGroupManager::RenameGroup(const GroupRename &rename)
{
    // Days go in the short form here, such as "2024-03-05", without the time and offset that
    // serviceDay adds. An invalid day becomes an empty text in both forms.
    const auto day = [](const QDate &date) {
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    };
    // A manager id of 0 stands for none and goes as an empty text, not as "0". The participants
    // pass through as the caller holds them.
    const QVariantMap body {{QStringLiteral("id"), QString::number(rename.groupId)},
        {QStringLiteral("title"), rename.title}, {QStringLiteral("participant"), rename.participants},
        {QStringLiteral("description"), rename.description},
        {QStringLiteral("startDate"), day(rename.startDate)},
        {QStringLiteral("endDate"), day(rename.endDate)},
        {QStringLiteral("manager"), rename.manager != 0 ? QString::number(rename.manager) : QString()},
        {QStringLiteral("important"), QString::number(rename.importance)}};
    // The headers are built here and not by postUpdate because "updateFields" is a single text in
    // this request, where postUpdate sends a list.
    QVariantMap headers = datarequest::tokenHeaders();
    // Only the title changes; the other fields keep what they hold.
    headers.insert(QStringLiteral("updateFields"), QStringLiteral("title"));
    datarequest::post(MethodType_ModifyTeam, 0, g_url_taskService_updateTaskDynamic, headers, body);
}
