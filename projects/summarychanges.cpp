// CSummaryManager: saving a task group and a task from what their dialogs
// fill in (projects/taskdrafts.h). The answers come through the web
// service's reply signals the pages already wait on, with the tags named in
// the header.
#include <projects/csummarymanager.h>

#include <core/methodtype.h>
#include <core/serviceurls.h>
#include <data/business/businessrequest.h>
#include <data/datarequest.h>

namespace {

// Both task bodies in this file, the full one and the empty one, take their resource type from
// here, so the two kinds of request cannot differ in it.
QString resourceTypeText()
{
    return QString::number(CSummaryManager::kTaskResourceType);
}

// Builds the fields that creating and updating a task have in common. The task's own id is left
// out, since a new task has none; saveItem adds it afterwards.
QVariantMap taskBody(const TaskDraft &task)
{
    QVariantMap body;
    body.insert(QStringLiteral("title"), task.title);
    body.insert(QStringLiteral("resourceType"), resourceTypeText());
    body.insert(QStringLiteral("resourceId"), QString::number(task.groupId));
    body.insert(QStringLiteral("description"), task.description);
    body.insert(QStringLiteral("emergencyGrade"), QString::number(task.emergencyGrade));
    body.insert(QStringLiteral("endDate"), bizrequest::dayText(task.endDate));
    body.insert(QStringLiteral("startDate"), bizrequest::dayText(task.startDate));
    // An executor of 0 means nobody is chosen and goes out as an empty text, not as "0"; executor
    // 42 goes out as "42".
    body.insert(QStringLiteral("manager"), task.executor != 0 ? QString::number(task.executor) : QString());
    body.insert(QStringLiteral("participant"), bizrequest::idTexts(task.participants));
    body.insert(QStringLiteral("visibilityType"), task.readOnly ? QStringLiteral("1") : QStringLiteral("0"));
    return body;
}

} // namespace

// One body serves both creating and updating a group, and the draft's id decides between them. An
// id of 0 posts to the add service with tag 0; any other id is added to the body and is also the
// tag of the update, so a page waiting for the answer has to name the same value.
void CSummaryManager::saveGroup(const TaskGroupDraft &group)
{
    QVariantMap body;
    body.insert(QStringLiteral("title"), group.title);
    // For any other owner kind the key is left out of the body, while resourceId below is still
    // sent.
    if (group.ownerKind == kProjectOwner || group.ownerKind == kCompanyOwner)
        body.insert(QStringLiteral("resourceType"), datarequest::number(group.ownerKind));
    body.insert(QStringLiteral("resourceId"), datarequest::number(group.ownerId));
    body.insert(QStringLiteral("endDate"), bizrequest::dayText(group.endDate));
    body.insert(QStringLiteral("startDate"), bizrequest::dayText(group.startDate));
    body.insert(QStringLiteral("manager"), datarequest::number(group.manager));
    if (group.id == 0) {
        datarequest::post(MethodType_CreateSummary, 0, g_url_schedule_summaryService_add,
            datarequest::tokenHeaders(), body);
        return;
    }
    body.insert(QStringLiteral("id"), datarequest::number(group.id));
    datarequest::post(MethodType_UpdateSummary, group.id, g_url_schedule_summaryService_update,
        datarequest::tokenHeaders(), body);
}

// Asks for a task that has no content yet and returns the tag of that request, which the caller
// needs to recognise the answer. With the serial at 3, two calls for group 7 return {7, 4} and {7,
// 5}.
QVariant CSummaryManager::addEmptyItem(qint64 groupId)
{
    // A dialog opened again on the same group must not take the answer to
    // the empty task made for the dialog before it.
    const QVariantMap tag {
        {QStringLiteral("resourceId"), groupId}, {QStringLiteral("serial"), ++m_emptyItemSerial}};
    // The serial stays in the tag and is not part of what is sent.
    const QVariantMap body {{QStringLiteral("resourceType"), resourceTypeText()},
        {QStringLiteral("resourceId"), QString::number(groupId)}};
    datarequest::post(
        MethodType_CreateSummaryItem, tag, g_url_schedule_itemService_add, datarequest::tokenHeaders(), body);
    return tag;
}

void CSummaryManager::createItem(const TaskDraft &task)
{
    // A task being created has no id yet, so its group's id is the tag.
    datarequest::post(MethodType_CreateSummaryItem, task.groupId, g_url_schedule_itemService_add,
        datarequest::tokenHeaders(), taskBody(task));
}

// The tag is the caller's choice and is passed through unchanged; the task id travels in the body.
void CSummaryManager::saveItem(qint64 taskId, const TaskDraft &task, const QVariant &tag)
{
    QVariantMap body = taskBody(task);
    body.insert(QStringLiteral("id"), QString::number(taskId));
    datarequest::post(MethodType_UpdateSummaryItem, tag, g_url_schedule_itemService_update,
        datarequest::tokenHeaders(), body);
}
