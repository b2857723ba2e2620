// The handler groups of the local service, one per service name, each in a
// file of its own. A page that needs more of the service adds its rows to
// the group of the service it calls (or a new group, listed in addAll).
#pragma once

#include <QString>

class DevStore;
class HandlerTable;

namespace handlers {

// Every group below.
void addAll(HandlerTable &table);

void addUserService(HandlerTable &table); // /tw/userService
void addSmsService(HandlerTable &table); // /vedodoz/sms
void addOrgManagerService(HandlerTable &table); // /tw/itOrgManagerService
void addClientVersionService(HandlerTable &table); // /tc/clientVersionService, the update package

// The paths that the updater program, not the client, requests: its version
// query and the prefix of the package download.
QString updaterVersionPath();
QString updaterPackagePrefix();
void addTaskService(HandlerTable &table); // /tc/taskService
void addTaskTeamService(HandlerTable &table); // /tc/taskTeamService
// The projects page: creating projects, activity, conflict check, template categories.
void addProjectHomeService(HandlerTable &table);
void addDepartmentService(HandlerTable &table); // /tc/taskDepartmentService
// The company project list: project departments and a department's projects.
void addCompanyProjectService(HandlerTable &table);
void addUserContactService(HandlerTable &table); // /tc/userContactService
void addKnowledgeService(HandlerTable &table); // /tc/knowledgeService, /tc/IArcSumManagerService
// The copy-to dialog and the cloud-file chooser: document trees, copies,
// name conflicts, saving and sending documents.
void addDocumentCopyService(HandlerTable &table);
// The upload, new-folder, new-document and merge dialogs: uploads, new
// folders and online documents, the merge name check.
void addDocumentUploadService(HandlerTable &table);
// The cloud-drive page: moves, the personal recycle bin, sharing, renaming,
// sending into a project, review decisions and the checks of a selection.
void addDriveService(HandlerTable &table);
// The document permission dialog: reading and setting a document's protection.
void addDocumentPermissionService(HandlerTable &table);
void addTaskArcMergeService(HandlerTable &table); // /tc/taskService/findTaskArcMerged, merge areas
// /tc/taskService/importTaskArc: templates copied into a project's folder.
void addTaskArcImportService(HandlerTable &table);
void addSystemService(HandlerTable &table); // /tc/SystemService
void addSaleService(HandlerTable &table); // /tc/saleService
void addTaskCrmService(HandlerTable &table); // /tc/taskCRMService, customer profiles
// True when the customer profile is hidden from the department's members.
bool crmDepartmentHidden(const DevStore &store, qint64 customerId, qint64 departmentId);
void addSaleStatistics(HandlerTable &table); // /tc/saleService statistics, from addSaleService
void addSaleCustomers(HandlerTable &table); // /tc/saleService customer changes, from addSaleService
void addSpaceService(HandlerTable &table); // /tc/spaceService
void addKnowledgeShareService(HandlerTable &table); // /tc/KnowledgeShareService, the share links
void addScheduleItemService(HandlerTable &table); // /tc/schedule/itemService
void addSummaryService(HandlerTable &table); // /tc/schedule/summaryService
// A project's activity, members, administrators, evaluations, task counts and
// invitation link; added last, as it takes over the activity and the project
// links from the groups above.
void addProjectMembers(HandlerTable &table);
// Changes to a whole project: information, copy, template, hand-over, state, deletion, pin.
void addProjectOperations(HandlerTable &table);
void addTaskMemberService(HandlerTable &table); // /tc/taskMemberService
// The information dialog's rename, leave and member change of a chat group.
void addChatGroupService(HandlerTable &table);
void addTaskMemberSearch(HandlerTable &table); // /tc/taskMemberService search*, the global search
void addTaskMemberHr(HandlerTable &table); // /tc/taskMemberService, the HR analysis of a company
void addTaskHrStatistics(HandlerTable &table); // the HR analysis tabs: project hours, ranking, attendance
void addSystemMessageService(HandlerTable &table); // /tc/systemMessageService, friend requests
void addTaskStctisticsService(HandlerTable &table); // /tc/taskStctisticsService
// /tc/taskAccountService: project bookkeeping entries, attachments and categories.
void addTaskAccountService(HandlerTable &table);
void addTemplateService(HandlerTable &table); // /tc/templateService lists, /tc/templateClassService changes
// The user's mail notices and binding (/tw/itOrgManagerService) and the
// code mail (/mailService), written to the log instead of sent.
void addMailSettings(HandlerTable &table);
void addBackstagePages(HandlerTable &table); // /admin/<console>, the back-office login pages
QString backstagePagesPrefix(); // opened by the browser, not by the client

} // namespace handlers
