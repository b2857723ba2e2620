#include "writeback.h"

#include <core/methodtype.h>

namespace writeback {

const std::vector<Row> &rows()
{
    static const std::vector<Row> all {
        // Task groups and tasks (CSummaryManager).
        {MethodType_CreateSummary, MethodType_UpdateSummary,
            "title, owner and its kind, start and end day, manager",
            "TestWriteBackTasks::taskGroupsReadBackAsSent"},
        {MethodType_UpdateSummary, MethodType_UpdateSummary,
            "title, owner and its kind, start and end day, manager",
            "TestWriteBackTasks::taskGroupsReadBackAsSent"},
        {MethodType_CreateSummaryItem, MethodType_UpdateSummaryItem,
            "title, description, group, start and end day, executor, participants, visibility, urgency",
            "TestWriteBackTasks::tasksReadBackAsSent"},
        {MethodType_UpdateSummaryItem, MethodType_UpdateSummaryItem,
            "title, description, group, start and end day, executor, participants, visibility, urgency",
            "TestWriteBackTasks::tasksReadBackAsSent"},
        {MethodType_UpdateRwZt, MethodType_UpdateSummaryItem, "status (done, open again)",
            "TestWriteBackTasks::taskStatusReadsBackAsSent"},
        {MethodType_EstimateTask, MethodType_FindEstimate, "text, task",
            "TestWriteBackTasks::evaluationsReadBackAsSent"},
        {MethodType_UpdateEstimateTask, MethodType_FindEstimate, "text",
            "TestWriteBackTasks::evaluationsReadBackAsSent"},
        {MethodType_CopyTaskToPlan, MethodType_GetRwList,
            "the copy's title, description, days, executor, participants, visibility, urgency",
            "TestWriteBackTasks::aCopiedTaskReadsBackAsItsOriginal"},
        {MethodType_ChangeOrder, MethodType_GetRwjhListEx, "the groups' order",
            "TestWriteBackTasks::groupOrderReadsBackAsSent"},
        {MethodType_SendSummaryOnLineFile, MethodType_GetTaskDocument, "the attached document's title",
            "TestWriteBackTasks::anAttachedDocumentReadsBackWithItsTask"},
        // Projects (CProjectManager).
        {MethodType_CreateProject, MethodType_GetProjectDetail,
            "title, description, start and end day (or none), importance, owner and its kind, manager",
            "TestWriteBackProjects::projectsReadBackAsSent"},
        {MethodType_ModifyProject, MethodType_GetProjectDetail,
            "title, description, start and end day, importance, owner and its kind, manager",
            "TestWriteBackProjects::projectsReadBackAsSent"},
        {MethodType_CopyXm, MethodType_GetProjectDetail, "the copy's title, owner and its kind",
            "TestWriteBackProjects::aCopiedProjectReadsBackWithItsNewTitle"},
        {MethodType_FinishedProject, MethodType_GetProjectDetail, "state (finished, stopped, in progress)",
            "TestWriteBackProjects::projectStateReadsBackAsSent"},
        {MethodType_UpdateZdxm, MethodType_GetProjectDetail, "pinned by the user, unpinned",
            "TestWriteBackProjects::aPinReadsBackAsSent"},
        {MethodType_DeedProject, MethodType_GetProjectDetail, "manager",
            "TestWriteBackProjects::aProjectHandedOverReadsBackWithItsNewManager"},
        {MethodType_UpdateQzMembers, MethodType_GetProjectDetail, "members added and taken away",
            "TestWriteBackProjects::membersAndAdministratorsReadBackAsSent"},
        {MethodType_UpdateQzAdmins, MethodType_GetProjectDetail, "administrators added and taken away",
            "TestWriteBackProjects::membersAndAdministratorsReadBackAsSent"},
        {MethodType_ExitProject, MethodType_GetProjectDetail, "the user no longer among the members",
            "TestWriteBackProjects::aMemberWhoLeavesIsNoLongerListed"},
        {MethodType_EditCypj, MethodType_CxCypj, "comment, both scores (lowest, highest)",
            "TestWriteBackProjects::evaluationsReadBackAsSent"},
        // Project templates (CXmmbManager).
        {MethodType_AddXmmbClass, MethodType_GetXmmbGrmbLmList, "name",
            "TestWriteBackTemplates::categoriesReadBackAsSent"},
        {MethodType_EditXmmbClass, MethodType_GetXmmbGrmbLmList, "name",
            "TestWriteBackTemplates::categoriesReadBackAsSent"},
        {MethodType_EditXmmb, MethodType_GetXmmbInfo,
            "name, category, groups' names, their tasks' names and order",
            "TestWriteBackTemplates::templatesReadBackAsSent"},
        {MethodType_EditXmmbLm, MethodType_GetXmmbGrmbList, "the category listing the template",
            "TestWriteBackTemplates::templatesReadBackAsSent"},
        {MethodType_XmToXmmb, MethodType_GetXmmbGrmbList, "name, category",
            "TestWriteBackTemplates::aProjectSavedAsTemplateReadsBackByItsName"},
    };
    return all;
}

const std::vector<Unread> &unread()
{
    static const std::vector<Unread> all {
        {MethodType_AddXmmb, "no page sends it: a new template is saved whole with EditXmmb and no id"},
    };
    return all;
}

const std::vector<int> &readOnly()
{
    static const std::vector<int> all {};
    return all;
}

const char *defectOf(int writeKind)
{
    for (const Row &row : rows()) {
        if (row.writeKind == writeKind)
            return row.defect;
    }
    return nullptr;
}

} // namespace writeback
