#include <devservice/server/handlers/handlers.h>

namespace handlers {

void addAll(HandlerTable &table)
{
    addUserService(table);
    addSmsService(table);
    addOrgManagerService(table);
    addClientVersionService(table);
    addTaskService(table);
    addTaskTeamService(table);
    addProjectHomeService(table);
    addDepartmentService(table);
    addCompanyProjectService(table);
    addUserContactService(table);
    addKnowledgeService(table);
    addDocumentCopyService(table);
    addDriveService(table);
    addDocumentPermissionService(table);
    addTaskArcMergeService(table);
    addTaskArcImportService(table);
    addDocumentUploadService(table);
    addSystemService(table);
    addSaleService(table);
    addTaskCrmService(table);
    addSpaceService(table);
    addKnowledgeShareService(table);
    addScheduleItemService(table);
    addSummaryService(table);
    addTaskMemberService(table);
    addChatGroupService(table);
    addTaskMemberSearch(table);
    addTaskMemberHr(table);
    addTaskHrStatistics(table);
    addSystemMessageService(table);
    addTaskStctisticsService(table);
    addTaskAccountService(table);
    addTemplateService(table);
    addMailSettings(table);
    addBackstagePages(table);
    addProjectMembers(table);
    addProjectOperations(table);
}

} // namespace handlers
