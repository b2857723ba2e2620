/*
 * Supplies two fixed tables about the client's request types, and sends nothing itself. One table
 * gives the requests a contract run can make against seeded rows: the method type, where its
 * address is kept, the parameters and the kind of answer to read. The other names method types
 * that have no such request and says why. No method type stands in both tables, and each is built
 * on the first call of its function and then shared by reference. The order of the first table
 * matters, because a request may rely on what an earlier one stored.
 */
#include "contractcases.h"

#include <core/methodtype.h>
#include <core/serviceurls.h>

namespace contract {

namespace {

    // Seeded rows: the user (1000001) owns the company 3000001 and is in
    // charge of the project 4960001.
    const QString kMe = QStringLiteral("1000001");
    // Goes out under the key "taskId", the same key that carries the project id in other rows, so
    // the key does not tell which kind of record a request means; the constant does. GetGsDetail,
    // for example, sends taskId 3000001, while GetChatGroups sends taskId 4960001. Swapping the
    // two constants still compiles, since both are QString, and the server is then asked about a
    // different record. The value must match the seeded company, so a change in the seed data has
    // to be repeated here.
    const QString kCompany = QStringLiteral("3000001");
    // Also sent by rows that are not plainly about a project, such as GetUserInfo, GetContacts and
    // LoginOut, so finding it in a row is no sign that the method depends on the project. Where a
    // request does depend on it, the seeded user's place in this project decides what he may do.
    // Another id can turn an accepted request into a refusal like the 403 answers quoted in
    // leftOut(), where the server says that the user is not a member of the project.
    const QString kProject = QStringLiteral("4960001");

} // namespace

// Gives the requests in the order in which they are listed, and that order carries meaning:
// ShareDocument has to come before GetMineShareDocument, whose list is filled by the share just
// made. LoginOut closes the table, and no row below DeleteTeam names the company any more. Keep to
// this when adding a row: one that needs the login belongs above LoginOut, and one that needs the
// company above DeleteTeam. The rows copy kCompany and kProject, which are set up when the program
// starts, so the first call must not come from another file's static initialiser.
const std::vector<Case> &cases()
{
    // Values are given by position, so the false in a "no handler" row has to be written out to
    // reach the text behind it. The second value points at the address object instead of copying
    // it, and is nullptr where the row names none; test it before following it. Two rows may share
    // an address, as GetDepartmentKjxList and GetDepartmentList do, so only the method type
    // identifies a row. Paged requests ask for the first 20 entries, but the size is called
    // "range" in the share and message lists and "pageSize" elsewhere. ShareDocument alone sends
    // lists as parameter values.
    static const std::vector<Case> all {
        {MethodType_GetMonthApproval, &g_url_taskMemberService_getMyApprovalDates, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_GetTdYtjjlList, &g_url_taskMemberService_getTaskRecordDates, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_GetChatGroups, &g_url_taskService_findMyTaskList,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok},
        {MethodType_QuitChatGroups, &g_url_taskService_quitIMTeam, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_GetDepartmentKjxList, &g_url_taskDepartmentService_findDepartmentList,
            {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_FindTaskCustomer, &g_url_taskCRMService_findPageTaskCustomer,
            {{"taskId", kCompany}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok},
        {MethodType_FindIndustryList, &g_url_taskCRMService_findIndustryOutLine, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_GetCountry, &g_url_SystemService_getCountriesList, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetCity, &g_url_SystemService_getAllCitys, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_EditAdminGroup, &g_url_taskTeamService_editAdminGroup, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_FindDefaultTaskTeam, &g_url_taskTeamService_findDefaultTaskTeam, {{"taskId", kCompany}},
            {}, Read::Ok},
        {MethodType_GetDepartmentList, &g_url_taskDepartmentService_findDepartmentList,
            {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetBmcyList, nullptr, {{"taskId", kCompany}}, {}, Read::Ok, false,
            "no handler: /tc/taskDepartmentService/findMemberListByDpmId"},
        {MethodType_GetGsxmBmList, nullptr, {{"taskId", kCompany}, {"start", "0"}, {"pageSize", "20"}}, {},
            Read::Ok},
        {MethodType_GetGsxmBmXmList, nullptr, {{"taskId", kCompany}, {"start", "0"}, {"pageSize", "20"}}, {},
            Read::Ok},
        {MethodType_GetTdxmList, &g_url_taskStctisticsService_findTeamTaskSchedule_GetTdxmList,
            {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetTdxmgkList, &g_url_taskStctisticsService_findTeamTaskGeneralize,
            {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetTdxmgkXmstj, &g_url_taskStctisticsService_getTaskGeneralizeOutline,
            {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetXmJdList, &g_url_taskStctisticsService_findTeamTaskSchedule_GetXmJdList,
            {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetTdxmWcd, &g_url_taskStctisticsService_getTaskStctisticsOutline, {{"taskId", kCompany}},
            {}, Read::Ok},
        {MethodType_GetTdGstjList, &g_url_taskMemberService_findPageTaskMembershipAttendance,
            {{"taskId", kCompany}, {"pageSize", "20"}}, {}, Read::Ok},
        {MethodType_GetTeamInviteLink, &g_url_taskDepartmentService_addMemberInvitation,
            {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetTaskMembers, &g_url_taskMemberService_findTaskMemberByTaskId, {{"taskId", kCompany}},
            {}, Read::Ok},
        {MethodType_GetKqtjList, &g_url_taskMemberService_listTaskAttendanceStatistics,
            {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_FindTeamAttendance, &g_url_taskMemberService_findTaskMembershipAttendanceBean,
            {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetDocumentCenter, &g_url_IArcSumManagerService_findArcSummaryFolders,
            {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_ReNameDocument, &g_url_taskService_updateTaskArcTitle, {{"taskId", kProject}}, {},
            Read::Ok, false, "no handler: /tc/taskService/updateTaskArcTitle"},
        {MethodType_UpdateLockStatus, &g_url_knowledgeService_updateArcLockPerId, {{"taskId", kProject}}, {},
            Read::Ok, false, "no handler: /tc/knowledgeService/updateArcLockPerId"},
        {MethodType_GetProjectDocument, &g_url_taskService_findTaskArcTree, {{"taskId", kProject}}, {},
            Read::Ok, false, "no handler: /tc/taskService/findTaskArcTree"},
        {MethodType_GetProjectDocumentByRange, &g_url_taskService_findTaskArcTreeByParent,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok},
        {MethodType_GetProjectCombineDocument, &g_url_taskService_findTaskArcMerged, {{"taskId", kProject}},
            {}, Read::Ok},
        {MethodType_DeleteProjectDoc, &g_url_taskService_deleteTaskArc, {{"taskId", kProject}}, {}, Read::Ok,
            false, "no handler: /tc/taskService/deleteTaskArc"},
        // The user shares one of his files with a colleague; the list of
        // his shares then holds it.
        {MethodType_ShareDocument, &g_url_knowledgeService_shareArc,
            {{"ids", QStringList {"8200006"}}, {"resStrings", QStringList {"10000003_1000002"}}}, {},
            Read::Ok},
        {MethodType_GetMineShareDocument, &g_url_knowledgeService_findShareSumOfMine,
            {{"start", "0"}, {"range", "20"}}, {}, Read::Page, true},
        {MethodType_GetOtherShareDocument, &g_url_knowledgeService_findShareSumByPerson,
            {{"start", "0"}, {"range", "20"}}, {}, Read::Page},
        {MethodType_SaveSpaceDocument, &g_url_knowledgeService_arcAddFile, {{"taskId", kProject}}, {},
            Read::Ok, false, "no handler: /tc/knowledgeService/arcAddFile"},
        {MethodType_MoveDocument, &g_url_taskService_arcMoveFile, {{"taskId", kProject}}, {}, Read::Ok, false,
            "no handler: /tc/taskService/arcMoveFile"},
        {MethodType_DeleteDocument, &g_url_knowledgeService_deleteArcById, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_GetRootProjectDocument, &g_url_knowledgeService_showArcTaskTree, {{"taskId", kProject}},
            {}, Read::Ok},
        {MethodType_FindFilesExist, &g_url_knowledgeService_findExistsByTitle, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_CheckOffice, &g_url_officeOnline_officeCheck, {{"taskId", kProject}}, {}, Read::Ok, false,
            "no handler: /wopi/officeOnline/officeCheck"},
        {MethodType_GetGlobalStatus, &g_url_knowledgeService_getArchiveDynaic,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok, false,
            "no handler: /tc/knowledgeService/getArchiveDynaic"},
        {MethodType_CheckConflict, &g_url_SystemService_findConflict, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_SendOnLineFile, &g_url_sendReceiveService_sendOnlineArc, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_QueryProjectDocment, &g_url_taskService_findTaskArcTree4Copy, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_QueryTeamDocment, &g_url_taskService_findTaskTeamArcTree4Copy, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_CheckContainsOther, nullptr, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_MoveFileToRecycleBin_Yp, nullptr, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_MoveFileToRecycleBin_Gsxm, nullptr, {{"taskId", kProject}}, {}, Read::Ok, false,
            "no handler: /tc/taskService/moveTaskArcToRecycleBin"},
        {MethodType_ClearRecycleBin_Yp, nullptr, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_ClearRecycleBin_Gsxm, nullptr, {{"taskId", kProject}}, {}, Read::Ok, false,
            "no handler: /tc/taskService/clearTaskRecycleBin"},
        {MethodType_GetRecycleBinFileList_Yp, nullptr,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok},
        {MethodType_GetRecycleBinFileList_Gsxm, nullptr,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok, false,
            "no handler: /tc/taskService/showTaskRecycleBin"},
        {MethodType_GetEmailSetting, &g_url_itOrgManagerService_getEmailAndRecvTypeById,
            {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_ChangeEmailAddr, &g_url_itOrgManagerService_updateEmailById, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_deleteZmFile, &g_url_taskAccountService_deleteItemArc, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_MyLaunchTrialRecord, &g_url_taskAccountService_listMyLaunchTrialRecord,
            {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_RemoveFriendRequestMessage, &g_url_systemMessageService_deleteMyContactApps,
            {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_GetFriendRequestMessage, &g_url_userContactService_findContactApply,
            {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_GetProjectMessage, &g_url_systemMessageService_findTaskMessage,
            {{"start", "0"}, {"range", "20"}}, {}, Read::Object, true},
        {MethodType_GetShareMessage, &g_url_systemMessageService_findShareMessage,
            {{"start", "0"}, {"range", "20"}}, {}, Read::Object, true},
        {MethodType_GetTaskDynamicMessage, &g_url_systemMessageService_findScheduleActionMessage,
            {{"start", "0"}, {"range", "20"}}, {}, Read::Object, true},
        {MethodType_ReadProMessage, &g_url_systemMessageService_updateReadedMyTaskBehavoirs, {}, {},
            Read::Ok},
        {MethodType_ReadPanMessage, &g_url_systemMessageService_updateReadedMyScheduleActions, {}, {},
            Read::Ok},
        {MethodType_GetTaskOutLine, &g_url_taskService_getTaskOutline, {{"taskId", kProject}}, {}, Read::Ok,
            false, "no handler: /tc/taskService/getTaskOutline"},
        {MethodType_GetProjects, &g_url_taskService_findTaskBos,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok},
        {MethodType_GetGsXms, &g_url_taskTeamService_listMyTeamTask,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok},
        {MethodType_GetZdGsXms, &g_url_taskTeamService_listMyTeamTaskByTaskPage,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok},
        {MethodType_GetZjXms, &g_url_taskService_listTaskHistory, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_IsGoIntoTask, &g_url_taskService_isGetIntoTask, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_GetXmableMembers, &g_url_taskService_taskMemberManager2, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_ListDepartment, &g_url_saleService_listDepartment, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_EditDepartManager, &g_url_saleService_editDepartmentManager, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_CustomerInDiscs, &g_url_saleService_inDiscs, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_ApprovalCustomer, &g_url_saleService_approvalCustomer, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_ListCustomerLabel, &g_url_saleService_ListCustomerLabel, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_GetXszyKhxxList, &g_url_saleService_listCustomer,
            {{"taskId", kCompany}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok},
        {MethodType_GetXsglRole, &g_url_saleService_listTab, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetXsglZrrList, &g_url_saleService_listCustomerMember, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_GetXsglKhcjrList, nullptr, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetXsglQdzytjList, &g_url_saleService_listChannelStatistics, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_GetXsglQdzytjXx, &g_url_saleService_getChannelStatisticsOutLine, {{"taskId", kCompany}},
            {}, Read::Ok},
        {MethodType_GetXsglGztjList, &g_url_saleService_listWorkStatistics, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_GetXsglKhlytjList, nullptr, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetXsglDspCountList, &g_url_saleService_listApprovalRecord, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_GetQdzyKhxxList, &g_url_saleService_listStatisticsCustomer, {{"taskId", kCompany}}, {},
            Read::Ok},
        {MethodType_GetGztjKhxxList, &g_url_saleService_listWorkStatisticsCustomer, {{"taskId", kCompany}},
            {}, Read::Ok},
        {MethodType_GetKhlytjKhxxList, nullptr, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_BjqxKhGjjl, &g_url_saleService_editCustomerCallTag, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_SearchYss, &g_url_taskMemberService_searchEngines, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_SearchQjPpsl, &g_url_taskMemberService_searchEnginesOutline, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_SearchQjXmtd, &g_url_taskMemberService_searchMyTask, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_SearchQjRw, &g_url_taskMemberService_searchMyScheduleItem, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_SearchQjWd, &g_url_taskMemberService_searchMyArc, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_SearchQjLxr, &g_url_taskMemberService_searchMyContacts, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_GetShareLinkList, &g_url_KnowledgeShareService_getShareManagePage,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok},
        {MethodType_GetShareDocByRange, &g_url_KnowledgeShareService_findShareArcTreeByParent,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok, false,
            "no handler: /tc/KnowledgeShareService/findShareArcTreeByParent"},
        {MethodType_GetShareLinkFilesByRange, &g_url_KnowledgeShareService_findLinkShareById,
            {{"taskId", kProject}, {"start", "0"}, {"pageSize", "20"}}, {}, Read::Ok, false,
            "no handler: /tc/KnowledgeShareService/findLinkShareById"},
        {MethodType_UpdateSummary, &g_url_schedule_summaryService_findBo, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_UpdateSummaryItem, &g_url_schedule_itemService_findBo, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_DeleteSummary, &g_url_schedule_summaryService_delete, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_DeleteSummaryItem, &g_url_schedule_itemService_delete, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_DeleteEstimateTask, &g_url_schedule_itemService_deleteActionItem, {{"taskId", kProject}},
            {}, Read::Ok},
        {MethodType_DeleteArcItem, &g_url_schedule_itemService_deleteItemArc, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_IsGoIntoItem, &g_url_schedule_itemService_isGetIntoItem, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_GetTeams, &g_url_taskService_getMyCompanyList, {{"taskId", kCompany}, {"pageSize", "20"}},
            {}, Read::Ok},
        {MethodType_GetGsDetail, &g_url_taskTeamService_findTaskTeamBo, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_DeleteTeam, &g_url_taskTeamService_deleteTaskTeam, {{"taskId", kCompany}}, {}, Read::Ok},
        {MethodType_GetXmmbGrmbLmList, nullptr, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_GetXmmbXtmbLmList, nullptr, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_GetXmmbAllLmList, nullptr, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_AddXmmb, nullptr, {{"taskId", kProject}}, {}, Read::Ok, false,
            "no handler: /tc/templateService/addTemplate"},
        {MethodType_GetUserInfo, &g_url_userService_getUserInfo, {{"taskId", kProject}}, {}, Read::Ok},
        {MethodType_InviteFriend, &g_url_userContactService_inviteFriend, {{"taskId", kProject}}, {},
            Read::Ok, false, "no handler: /tc/userContactService/inviteFriend"},
        {MethodType_AddFriendForce, &g_url_userContactService_addPersonToTeamForce, {{"taskId", kProject}},
            {}, Read::Ok, false, "no handler: /tc/userContactService/addPersonToTeamForce"},
        {MethodType_RenamePerson, &g_url_userContactService_updatePersonMemoName, {{"taskId", kProject}}, {},
            Read::Ok, false, "no handler: /tc/userContactService/updatePersonMemoName"},
        {MethodType_GetContacts, &g_url_userContactService_getPersonContacts, {{"taskId", kProject}}, {},
            Read::Ok},
        {MethodType_LoginOut, &g_url_userService_loginOut, {{"taskId", kProject}}, {}, Read::Ok},
    };
    // The table is static, so the reference outlives the call and every caller sees the same rows.
    // It is const because a change made by one caller would reach all later ones. Read::Ok is what
    // rows ask for unless they list shares or messages: the two share lists use Read::Page, and
    // the project, share and task message lists use Read::Object. The flag after it is true for
    // the user's own shares and for those three message lists, but is left out for
    // GetOtherShareDocument, which has no row before it that would fill its list.
    return all;
}

// Pairs each method type that has no row in cases() with a reason in plain words. The reasons fall
// into a few kinds: the client never sends the method, its address is chosen at the call site and
// so cannot be named by one pointer, the answer is a streamed file and not JSON, the request needs
// the id of a share made earlier in the run, or it needs ids or fields of seeded records. The last
// kind quotes the path, the status and the server's message, which show what a working request
// would still have to bring.
const std::vector<LeftOut> &leftOut()
{
    // Read the quoted message and not just the status, since one status covers different causes.
    // CreateDepartment and ModifyProject both quote 500, but the first says that the department
    // name must not be empty and the second that the project does not exist. A 400 often names the
    // field, as startTime for FindMyInitiateApproval, yet for GetXmmbInfo it says that there is no
    // such template. Adjacent literals are joined with nothing between them, so the space before
    // each break has to stay. The messages are Chinese, so the file must keep the encoding the
    // compiler reads it in.
    static const std::vector<LeftOut> all {
        {MethodType_GetPackageVersion, "no code of the client sends it"},
        {MethodType_AddCustomer, "not yet sent here: its address is picked at the call site"},
        {MethodType_GetTdcyXmstj, "no code of the client sends it"},
        {MethodType_GetOfflineDoc, "no code of the client sends it"},
        {MethodType_AddConflict, "no code of the client sends it"},
        {MethodType_DelConflict, "no code of the client sends it"},
        {MethodType_SendToFriend, "no code of the client sends it"},
        {MethodType_RecivedDocment, "no code of the client sends it"},
        {MethodType_SendDocment, "no code of the client sends it"},
        {MethodType_DeleteRecord, "no code of the client sends it"},
        {MethodType_GetRSFolderFilesByRange, "no code of the client sends it"},
        {MethodType_GetMyCYItemList, "no code of the client sends it"},
        {MethodType_UpdateQzMembers, "no code of the client sends it"},
        {MethodType_UpdateQzAdmins, "no code of the client sends it"},
        {MethodType_DeedProject, "not yet sent here: its address is picked at the call site"},
        {MethodType_GetKhcjxx, "no code of the client sends it"},
        {MethodType_GetMyItemList, "not yet sent here: its address is picked at the call site"},
        {MethodType_GetMyZXItemList, "not yet sent here: its address is picked at the call site"},
        {MethodType_GetWdrwsTjxx, "no code of the client sends it"},
        {MethodType_DeedTeam, "not yet sent here: its address is picked at the call site"},
        {MethodType_QuitTeam, "no code of the client sends it"},
        {MethodType_GetGsDetailTemp, "no code of the client sends it"},
        {MethodType_FindTeamBo, "no code of the client sends it"},
        {MethodType_DownLoadDocument,
            "a streamed file download, not a JSON answer (the download tests cover it)"},
        {MethodType_UpLoadSendFile, "no code of the client sends it"},
        {MethodType_FindMyInitiateApproval,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskMemberService/findPageMyInitiateApproval 400: 请求参数有误：startTime)"},
        {MethodType_FindMyApproval,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskMemberService/findPageMyApproval 400: 请求参数有误：attendanceStr)"},
        {MethodType_UpdateRecord,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskMemberService/updateRecordType 400: 请求参数有误：recordType)"},
        {MethodType_GetTdxmRgsList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskMemberService/findPageTaskRecord 400: 请求参数有误：attendanceStr)"},
        {MethodType_EditTdxmRgsList,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskMemberService/editTaskRecord "
            "400: 请求参数有误：attendanceStr)"},
        {MethodType_GetTlzDetail,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/findTaskBOById 403: "
            "您不是该项目的成员)"},
        {MethodType_EditCustomerSee,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskCRMService/editCustomerSeeArthrityBean 500: 客户资料不存在)"},
        {MethodType_AddIndustry,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskCRMService/addIndustry 500: "
            "公司不存在或已被删除)"},
        {MethodType_DelIndustry,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskCRMService/delIndustryById "
            "500: 分组不存在)"},
        {MethodType_UpdateIndustryName,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskCRMService/updateIndustryName "
            "500: 分组不存在)"},
        {MethodType_DelCustomer,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskCRMService/delCustomer 500: "
            "客户资料不存在)"},
        {MethodType_FindCustomerInfo,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskCRMService/findCustomerInfo "
            "500: 客户资料不存在)"},
        {MethodType_GetKhzlBgjlList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskCRMService/findTaskCustomerProcess 500: 客户资料不存在)"},
        {MethodType_GetDictioncry,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/SystemService/findDictionaryListByType 400: 请求参数有误：typeStr)"},
        {MethodType_SYSTEM_CHECKING,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskMemberService/editMembershipAttendance 403: 您不是该公司的成员)"},
        {MethodType_GetGzdtXmtj,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskMemberService/getTaskOutline "
            "400: 请求参数有误：personId)"},
        {MethodType_GetGzdtCyxmList,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskMemberService/findWorkTrends "
            "400: 请求参数有误：personId)"},
        {MethodType_GetGzdtGzpjList,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskMemberService/findTaskAssess "
            "400: 请求参数有误：personEdId)"},
        {MethodType_GetTdxmcyGsList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskStctisticsService/findTaskGeneralizeMemberInfo 500: 项目不存在)"},
        {MethodType_GetTdxmRwwcl,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskStctisticsService/findTeamTaskScheduleById 500: 公司不存在或已被删除)"},
        {MethodType_GetZdzqTdxmTjList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskStctisticsService/findDateList 400: 请求参数有误：startDate)"},
        {MethodType_GetTdZpxm,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskMemberService/addTaskMember "
            "400: 请求参数有误：taskIds)"},
        {MethodType_GetTdcyGstj,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskMemberService/findTaskMembershipAttendanceCount 400: 请求参数有误：personId)"},
        {MethodType_GetTdcyxmGstj,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskMemberService/findTaskMembershipRecordList 400: 请求参数有误：personId)"},
        {MethodType_CreateDepartment,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskDepartmentService/addDepartment 500: 部门名称不能为空)"},
        {MethodType_DeleteDepartment,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskDepartmentService/delDepartment 400: 请求参数有误：dpmId)"},
        {MethodType_RenameDepartment,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskDepartmentService/reName 400: "
            "请求参数有误：dpmId)"},
        {MethodType_AddDepartmentMember,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskDepartmentService/addDepartmentMember 400: 请求参数有误：dpmId)"},
        {MethodType_DeleteDepartmentMember,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskDepartmentService/delMemberByDpmId 400: 请求参数有误：dpmId)"},
        {MethodType_UpdateDepartmentMember,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskDepartmentService/updateMember 400: 请求参数有误：oldDpmId)"},
        {MethodType_UpdateBmfzr,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskDepartmentService/updateDepartmentManager 400: 请求参数有误：id)"},
        {MethodType_ResetTeamInviteLink,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskDepartmentService/resetMemberInvitation 400: 请求参数有误：Id)"},
        {MethodType_GetDocument,
            "not yet sent here: needs ids or fields of seeded records (/tc/knowledgeService/findArcSummarys "
            "403: 没有权限查看该文件夹)"},
        {MethodType_GetDocumentByRange,
            "not yet sent here: needs ids or fields of seeded records (/tc/knowledgeService/findArcSummarys "
            "403: 没有权限查看该文件夹)"},
        {MethodType_MineReNameDocument,
            "not yet sent here: needs ids or fields of seeded records (/tc/knowledgeService/updateArcTitle "
            "400: 请求参数有误：title)"},
        {MethodType_UpdateDocStatus,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/updateTaskArcStatus "
            "400: 请求参数有误：arcStatus)"},
        {MethodType_UpdateFileColorTag,
            "not yet sent here: needs ids or fields of seeded records (/tc/knowledgeService/updateArcTag "
            "400: 请求参数有误：tag)"},
        {MethodType_GetDocVersion,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/findArcVersion 403: "
            "没有权限查看该文件)"},
        {MethodType_GetFolderPath,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/knowledgeService/getArcCatalogById 403: 未找到文件（夹）所在路径！)"},
        {MethodType_DeleteDocVersion,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/findArcVersion 403: "
            "没有权限查看该文件)"},
        {MethodType_GetProjectTemplate,
            "not yet sent here: needs ids or fields of seeded records (/tc/knowledgeService/showArcTree 400: "
            "请求参数有误：arcType)"},
        {MethodType_RemoveShareDocument,
            "not yet sent here: needs the id of a share made earlier in the run"},
        {MethodType_UpLoadDocument,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/uploadTaskArc 403: "
            "目标文件夹不存在或没有权限)"},
        {MethodType_OverridDocument,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/overridTaskArc 400: "
            "请求参数有误：arcIds)"},
        {MethodType_RenameProjectDoc,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/overridTaskArc4Rename "
            "400: 请求参数有误：arcIds)"},
        {MethodType_TempULDocument,
            "not yet sent here: needs ids or fields of seeded records (/tc/spaceService/uploadFile 400: "
            "请求参数有误：需要以 multipart/form-data 上传文件)"},
        {MethodType_CreateFolder,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/addArcFolder 414: "
            "没有权限在此新建文件夹)"},
        {MethodType_MyDocCreateFolder,
            "not yet sent here: needs ids or fields of seeded records (/tc/knowledgeService/addArc 400: "
            "请求参数有误：title)"},
        {MethodType_CreateFile,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/createTaskArc 400: "
            "请求参数有误：arcType)"},
        {MethodType_GetMyDirsDocument,
            "not yet sent here: needs ids or fields of seeded records (/tc/knowledgeService/showArcTree 400: "
            "请求参数有误：arcType)"},
        {MethodType_SaveToMyDocment,
            "not yet sent here: needs ids or fields of seeded records (/tc/sendReceiveService/saveArc 403: "
            "目标文件夹不存在或没有权限)"},
        {MethodType_CopyTo,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/copyArc 403: "
            "目标文件夹不存在或没有权限)"},
        {MethodType_EditArcPermission,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAuthorityService/editArcPrivilege2 403: 文件不存在或没有权限)"},
        {MethodType_GetArcPermission,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAuthorityService/findArcPrivilegeList 403: 文件不存在或没有权限)"},
        {MethodType_CheckCopyFiles,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAuthorityService/isAuthorityByType 400: 请求参数有误：auType)"},
        {MethodType_MoveTo,
            "not yet sent here: needs ids or fields of seeded records (/tc/knowledgeService/moveArcSums 400: "
            "请求参数有误：ids)"},
        {MethodType_SendEmail,
            "not yet sent here: needs ids or fields of seeded records (/mailService/sendMailByDefaultAccount "
            "400: 请求参数有误：toAddr, title)"},
        {MethodType_ChangeEmailNotice,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tw/itOrgManagerService/updateRecvMailNoticeById 400: 请求参数有误：receiveComMail, "
            "receiveWorkMail)"},
        {MethodType_uploadZmOnlineFile,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/uploadOnlineArc 500: 账目不存在)"},
        {MethodType_uploadZmLocalFile,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskAccountService/uploadLocalArc "
            "400: 请求参数有误：需要以 multipart/form-data 上传文件)"},
        {MethodType_TaskTrialMember,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskTeamService/listTaskTrialMember 403: 您不是该公司的成员)"},
        {MethodType_EditTrialMember,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskTeamService/editTaskTrial "
            "500: 公司不存在或已被删除)"},
        {MethodType_getTdFylxList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/listConsumptionType 403: 您不是该项目的成员)"},
        {MethodType_addTdFylx,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/saveConsumptionType 403: 您不是该项目的成员)"},
        {MethodType_editTdFylx,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/updateConsumptionTypeName 500: 分类不存在)"},
        {MethodType_deleteTdFylx,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/deleteConsumptionType 500: 分类不存在)"},
        {MethodType_getXmZmZjetj,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/getAccountRecordOutline 403: 您不是该项目的成员)"},
        {MethodType_getXmZmList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/listAccountRecord 403: 您不是该项目的成员)"},
        {MethodType_getZmInfo,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/getAccountRecord 500: 账目不存在)"},
        {MethodType_deleteZmjl,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/deleteAccountRecord 500: 账目不存在)"},
        {MethodType_getXmWbxzmList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/listRecordByExpenditure 403: 您不是该项目的成员)"},
        {MethodType_getXmBxjlList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/listTrialRecord 403: 您不是该项目的成员)"},
        {MethodType_sqbxXmzm,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/saveTrialRecord 403: 您不是该项目的成员)"},
        {MethodType_createTmpZm,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/saveTempAccountRecord 403: 您不是该项目的成员)"},
        {MethodType_updateZmInfo,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/updateAccountRecord 500: 账目不存在)"},
        {MethodType_MyTrialRecord,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/listMyTrialRecord 400: 请求参数有误：startDate)"},
        {MethodType_TrialDetailed,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/listTrialDetailed 500: 报销申请不存在)"},
        {MethodType_UpdateTrialState,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/updateApprovalTrialState 400: 请求参数有误：tstate)"},
        {MethodType_AccountOutline,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskStctisticsService/getAccountRecordOutline 403: 您不是该项目的成员)"},
        {MethodType_AccountList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskStctisticsService/listAccountRecord 403: 您不是该项目的成员)"},
        {MethodType_UpdateApproval,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskAccountService/updateApprovalState 500: 报销申请不存在)"},
        {MethodType_AgreeFriendRequestMessage,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/userContactService/addPersonToTeam 403: 好友申请不存在)"},
        {MethodType_RefuseFriendRequestMessage,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/userContactService/addPersonToTeam 403: 好友申请不存在)"},
        {MethodType_CreateProject,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/addTaskByTemplate "
            "400: 请求参数有误：summaryBean.title)"},
        {MethodType_ModifyProject,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/updateTaskDynamic "
            "500: 项目不存在)"},
        {MethodType_CopyXm,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/copyTask 403: "
            "您不是该项目的成员)"},
        {MethodType_UpdateZdxm,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/updateTaskTopState "
            "500: 项目不存在)"},
        {MethodType_GetProjectProcess,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/findTaskProcess 403: "
            "您不是该项目的成员)"},
        {MethodType_GetProjectDetail,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/findTaskBOById 403: "
            "您不是该项目的成员)"},
        {MethodType_GetProjectMember,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskMemberService/findPageTaskMember 403: 您不是该项目的成员)"},
        {MethodType_GetProjectDetailTemp,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/findTaskBOById 403: "
            "您不是该项目的成员)"},
        {MethodType_CxCypj,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskMemberService/findMemberAssessInfo 400: 请求参数有误：personEdId)"},
        {MethodType_EditCypj,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskMemberService/editAssess 403: "
            "您不是该项目的成员)"},
        {MethodType_CxGzgk,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/taskMemberService/findPersonalItemStatictics 403: 您不是该项目的成员)"},
        {MethodType_ImportTemplate,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/importTaskArc 403: "
            "目标文件夹不存在或没有权限)"},
        {MethodType_DeleteProject,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/deleteTask 403: "
            "您不是该项目的成员)"},
        {MethodType_QueryCopyPro,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/findTaskCopyBo 403: "
            "您不是该项目的成员)"},
        {MethodType_ExitProject,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/quitTask 403: "
            "您不是该项目的成员)"},
        {MethodType_FinishedProject,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/updateTaskTState 403: "
            "您不是该项目的成员)"},
        {MethodType_UpLoadExcel,
            "not yet sent here: needs ids or fields of seeded records (/tc/saleService/readExcelFile 400: "
            "请求参数有误：xls)"},
        {MethodType_AllotCustomer,
            "not yet sent here: needs ids or fields of seeded records (/tc/saleService/allotCustomer 400: "
            "请选择需要分配的客户)"},
        {MethodType_CreatCustomer,
            "not yet sent here: needs ids or fields of seeded records (/tc/saleService/addCustomer 403: "
            "您不是该公司的成员)"},
        {MethodType_UpdateCustome,
            "not yet sent here: needs ids or fields of seeded records (/tc/saleService/updateCustomer 403: "
            "您不是该公司的成员)"},
        {MethodType_GetCustomerInfo,
            "not yet sent here: needs ids or fields of seeded records (/tc/saleService/getCustomerInfo 500: "
            "客户不存在)"},
        {MethodType_AddCustomerOrder,
            "not yet sent here: needs ids or fields of seeded records (/tc/saleService/addCustomerOrder 403: "
            "您不是该公司的成员)"},
        {MethodType_CustomerPutDiscs,
            "not yet sent here: needs ids or fields of seeded records (/tc/saleService/putDiscs 400: "
            "请先选择客户)"},
        {MethodType_ListSaleProcess,
            "not yet sent here: needs ids or fields of seeded records (/tc/saleService/listSaleProcess 500: "
            "客户不存在)"},
        {MethodType_CreateShareLink,
            "not yet sent here: needs ids or fields of seeded records (/tc/KnowledgeShareService/linkShare "
            "400: 请求参数有误：没有要分享的文件)"},
        {MethodType_DeleteShareLink,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/KnowledgeShareService/cancelShareList 400: 请求参数有误：没有要取消的链接)"},
        {MethodType_UpdateShareLinkState,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/KnowledgeShareService/upShareIsPas 403: 链接不存在或不属于您)"},
        {MethodType_CreateSummary,
            "not yet sent here: needs ids or fields of seeded records (/tc/schedule/summaryService/add 403: "
            "您不是该项目成员)"},
        {MethodType_CreateSummaryItem,
            "not yet sent here: needs ids or fields of seeded records (/tc/schedule/itemService/add 400: "
            "任务组不存在)"},
        {MethodType_UpdateRwZt,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/schedule/itemService/updateItemStatus 403: 任务不存在或您不是该项目成员)"},
        {MethodType_UpLoadSummaryDocument,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/schedule/itemService/uploadLocalArc 403: 任务不存在或您不是该项目成员)"},
        {MethodType_GetRwjhListEx,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/schedule/summaryService/findAllBoListByResource 403: 您不是该项目成员)"},
        {MethodType_GetRwjhList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/schedule/summaryService/findBoListByTask 403: 您不是该项目成员)"},
        {MethodType_GetRwList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/schedule/itemService/findItemListBySummary 403: 任务组不存在或您不是该项目成员)"},
        {MethodType_GetTaskDocument,
            "not yet sent here: needs ids or fields of seeded records (/tc/knowledgeService/findArcSummarys "
            "403: 没有权限查看该文件夹)"},
        {MethodType_SendSummaryOnLineFile,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/schedule/itemService/uploadOnlineArc 403: 任务不存在或您不是该项目成员)"},
        {MethodType_EstimateTask,
            "not yet sent here: needs ids or fields of seeded records (/tc/schedule/itemService/estimateItem "
            "403: 任务不存在或您不是该项目成员)"},
        {MethodType_UpdateEstimateTask,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/schedule/itemService/updateActionItem 403: 只能修改自己的评价)"},
        {MethodType_CopyTaskToPlan,
            "not yet sent here: needs ids or fields of seeded records (/tc/schedule/itemService/copy 403: "
            "任务不存在或您不是该项目成员)"},
        {MethodType_ChangeOrder,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/schedule/summaryService/changeOrderNo 403: 您不是该项目成员)"},
        {MethodType_FindEstimate,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/schedule/itemService/findActionList 403: 任务不存在或您不是该项目成员)"},
        {MethodType_CreateTeam,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskTeamService/addTaskTeam 500: "
            "公司名称不能为空)"},
        {MethodType_ModifyTeam,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/updateTaskDynamic "
            "500: 项目不存在)"},
        {MethodType_UpdateTaskTeam,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskTeamService/updateTaskTeam "
            "500: 公司名称不能为空)"},
        {MethodType_AddXmmbClass,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/templateClassService/addTemplateClass 400: 请输入类目名称)"},
        {MethodType_EditXmmbClass,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/templateClassService/updateTemplateClassName 403: 没有此类目)"},
        {MethodType_DeleteXmmbClass,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/templateClassService/deleteTemplateClassById 403: 没有此类目)"},
        {MethodType_EditXmmb,
            "not yet sent here: needs ids or fields of seeded records (/tc/templateService/editTemplate 400: "
            "请输入模板名称)"},
        {MethodType_EditXmmbLm,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/templateService/updateTemplateClass 403: 没有此模板或类目)"},
        {MethodType_DeleteXmmb,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/templateService/deleteTemplateById 403: 只能删除自己的模板)"},
        {MethodType_GetXmmbInfo,
            "not yet sent here: needs ids or fields of seeded records (/tc/templateService/getTemplateDetail "
            "400: 没有此模板)"},
        {MethodType_GetXmmbGrmbList,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/templateService/getPersonalTemplates 400: 没有此类目)"},
        {MethodType_GetXmmbXtmbList,
            "not yet sent here: needs ids or fields of seeded records (/tc/templateService/getSysTemplates "
            "400: 没有此类目)"},
        {MethodType_XmToXmmb,
            "not yet sent here: needs ids or fields of seeded records (/tc/taskService/projectToTemplate "
            "500: 项目不存在)"},
        {MethodType_Login,
            "not yet sent here: needs ids or fields of seeded records (/tw/userService/login 400: "
            "请求参数有误：缺少账号或密码)"},
        {MethodType_Register,
            "not yet sent here: needs ids or fields of seeded records (/tw/userService/regist 400: "
            "请求参数有误：手机号码不正确)"},
        {MethodType_ModifyPassword,
            "not yet sent here: needs ids or fields of seeded records (/vedodoz/sms/retrievePassWord 400: "
            "请求参数有误：手机号码不正确)"},
        {MethodType_GetVerifiCode,
            "not yet sent here: needs ids or fields of seeded records (/vedodoz/sms/sendCode 400: "
            "请求参数有误：手机号码不正确)"},
        {MethodType_UpdateUserInfo,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tw/itOrgManagerService/updateOrgPersonBeanByPid 400: 请求参数有误：pid)"},
        {MethodType_SearchFriend,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/userContactService/findPersonByUName 400: 请求参数有误：uName)"},
        {MethodType_AddFriend,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/userContactService/addPersonToTeamApply 400: 请求参数有误：body)"},
        {MethodType_DeleteFriend,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/userContactService/deletePersonFromTeam 403: 对方不在该分组中)"},
        {MethodType_RenameGroup,
            "not yet sent here: needs ids or fields of seeded records (/tc/userContactService/reNameTeam "
            "403: 分组不存在)"},
        {MethodType_GetGroupMembers,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tc/userContactService/findPersonalByTeamidPage 400: 请求参数有误：teamId)"},
        {MethodType_AddGroup,
            "not yet sent here: needs ids or fields of seeded records (/tc/userContactService/addTeam 400: "
            "请求参数有误：teamName)"},
        {MethodType_MoveFriend,
            "not yet sent here: needs ids or fields of seeded records (/tc/userContactService/moveContact "
            "403: 分组不存在)"},
        {MethodType_DeleteGroup,
            "not yet sent here: needs ids or fields of seeded records (/tc/userContactService/deleteTeam "
            "403: 分组不存在)"},
        {MethodType_GetPersonInfo,
            "not yet sent here: needs ids or fields of seeded records "
            "(/tw/itOrgManagerService/findOrgPersonBean 400: 请求参数有误：pid)"},
        {MethodType_UpdatePassword,
            "not yet sent here: needs ids or fields of seeded records (/tw/itOrgManagerService/updatePwd "
            "400: 请求参数有误：password)"},
    };
    // As in cases(), the reference is to a static table that is built once and stays valid after
    // the call. To start sending a method, add its row there and take its entry out here, so that
    // a method type keeps to one table. Go by the method type and not by the quoted path, because
    // several entries can name the same path: GetDocument, GetDocumentByRange and GetTaskDocument
    // all quote findArcSummarys, and agreeing to or refusing a friend request both quote
    // addPersonToTeam. Unlike the requests, these entries do not depend on their order or on the
    // seeded id constants.
    return all;
}

} // namespace contract
