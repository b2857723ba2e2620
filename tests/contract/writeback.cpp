/*
 * Records, for requests that change something, how the change is seen again: which second request
 * reads it, which values are compared and which test does so. Writes without such a reading stand
 * in a second list with the reason, and a third list holds bare request kinds. The lists are built
 * on first use, stay constant afterwards and do not depend on each other, so they may be asked for
 * in any order. The defect lookup searches the first list alone and knows nothing of the other
 * two.
 */
#include "writeback.h"

#include <core/methodtype.h>

namespace writeback {

// A row gives four values in a fixed order: the request that writes, the request that reads the
// change back, the values compared, and the test as Class::function. The first two are both
// request kinds, so swapping them still compiles and files the row under the wrong write.
// MethodType_AddGroup, for example, is read through MethodType_GetContacts in
// TestWriteBackContacts::contactGroupsReadBackAsSent. The test's name is plain text the compiler
// does not check, so renaming a test function means changing its rows by hand.
const std::vector<Row> &rows()
{
    // No request kind opens two rows, and a new row has to keep it so, because defectOf stops at
    // the first match. Reading kinds do repeat, and MethodType_UpdateSummary is both write and
    // reading in its own row. A constant's name does not settle its side: MethodType_GetTdZpxm is
    // a write here. Where a text runs over several lines, the adjacent literals join into one
    // value; a comma between them would split it in two and shift the values after it.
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
            "title, description, start and end day (or none), importance, owner and its kind, manager; a "
            "discussion group's title and members (GetTlzDetail, "
            "TestWriteBackChatGroups::groupsReadBackAsSent)",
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
        // Organisation (CDepartmentManager, CTeamManager, CEmailManager).
        {MethodType_CreateDepartment, MethodType_GetDepartmentList, "name",
            "TestWriteBackOrganisation::departmentsReadBackAsSent"},
        {MethodType_RenameDepartment, MethodType_GetDepartmentList, "name (the same department)",
            "TestWriteBackOrganisation::departmentsReadBackAsSent"},
        {MethodType_AddDepartmentMember, MethodType_GetBmcyList, "members",
            "TestWriteBackOrganisation::departmentMembersReadBackAsSent"},
        {MethodType_UpdateDepartmentMember, MethodType_GetBmcyList, "members of both departments",
            "TestWriteBackOrganisation::departmentMembersReadBackAsSent"},
        {MethodType_UpdateBmfzr, MethodType_GetDepartmentList, "manager, set and taken away",
            "TestWriteBackOrganisation::departmentMembersReadBackAsSent"},
        {MethodType_EditAdminGroup, MethodType_GetGsDetail, "the company's administrators",
            "TestWriteBackOrganisation::administratorsReadBackAsSent"},
        {MethodType_GetTdZpxm, MethodType_GetProjectDetail, "the project's members",
            "TestWriteBackOrganisation::membersSentIntoAProjectAreAmongItsMembers"},
        {MethodType_SYSTEM_CHECKING, MethodType_FindTeamAttendance, "clock-in and clock-out at their moments",
            "TestWriteBackOrganisation::attendanceReadsBackAsClocked"},
        {MethodType_CreateTeam, MethodType_GetGsDetail, "name, province, city, industry",
            "TestWriteBackOrganisation::companiesReadBackAsSent"},
        {MethodType_UpdateTaskTeam, MethodType_GetGsDetail, "name",
            "TestWriteBackOrganisation::companiesReadBackAsSent"},
        {MethodType_DeedTeam, MethodType_GetGsDetail, "manager",
            "TestWriteBackOrganisation::aCompanyHandedOverReadsBackWithItsNewManager"},
        {MethodType_ChangeEmailAddr, MethodType_GetEmailSetting, "address",
            "TestWriteBackOrganisation::mailSettingsReadBackAsSent"},
        {MethodType_ChangeEmailNotice, MethodType_GetEmailSetting, "both switches, each way",
            "TestWriteBackOrganisation::mailSettingsReadBackAsSent"},
        // The user, contacts and the notice store (CUserManager, CMessageDB).
        {MethodType_UpdateUserInfo, MethodType_GetUserInfo,
            "name, sex (both), office phone, mail, occupation",
            "TestWriteBackContacts::theProfileReadsBackAsSent"},
        {MethodType_AddGroup, MethodType_GetContacts, "name",
            "TestWriteBackContacts::contactGroupsReadBackAsSent"},
        {MethodType_RenameGroup, MethodType_GetContacts, "name (the same group)",
            "TestWriteBackContacts::contactGroupsReadBackAsSent"},
        {MethodType_RenamePerson, MethodType_GetContacts, "remark name",
            "TestWriteBackContacts::remarkNamesReadBackAsSent"},
        {MethodType_MoveFriend, MethodType_GetContacts, "the friend's group, before and after",
            "TestWriteBackContacts::friendsReadBackInTheirGroups"},
        {MethodType_AddFriendForce, MethodType_GetContacts, "the person in the group",
            "TestWriteBackContacts::friendsReadBackInTheirGroups"},
        {MethodType_AddFriend, MethodType_GetFriendRequestMessage,
            "the request and its message, to the person asked",
            "TestWriteBackContacts::friendRequestsReadBackAnswered"},
        {MethodType_AgreeFriendRequestMessage, MethodType_GetFriendRequestMessage,
            "the request's answer; the asker among the contacts",
            "TestWriteBackContacts::friendRequestsReadBackAnswered"},
        {MethodType_RefuseFriendRequestMessage, MethodType_GetFriendRequestMessage,
            "the request's answer; the contacts unchanged",
            "TestWriteBackContacts::friendRequestsReadBackAnswered"},
        {MethodType_ReadFriMessage, MethodType_GetFriendRequestMessage, "every request to the user read",
            "TestWriteBackContacts::readMarksReadBackAsSent"},
        {MethodType_ReadProMessage, MethodType_GetProjectMessage, "every project notice read",
            "TestWriteBackContacts::readMarksReadBackAsSent"},
        {MethodType_ReadPanMessage, MethodType_GetTaskDynamicMessage, "every task dynamic read",
            "TestWriteBackContacts::readMarksReadBackAsSent"},
        {MethodType_UpdatePassword, MethodType_Login, "the new password logs in, the old one no longer",
            "TestWriteBackContacts::passwordsReadBackByLoggingIn"},
        {MethodType_ModifyPassword, MethodType_Login, "the password reset with the texted code logs in",
            "TestWriteBackContacts::passwordsReadBackByLoggingIn"},
        {MethodType_Register, MethodType_Login, "the new account logs in as its mobile",
            "TestWriteBackContacts::aRegisteredAccountLogsIn"},
        // Discussion groups (CProjectManager::CreateChatGroup, CChatGroupManager).
        {MethodType_ModifyTeam, MethodType_GetTlzDetail,
            "a new name, the members kept; a group made into a "
            "project with title, description, days, importance, owner",
            "TestWriteBackChatGroups::groupsReadBackAsSent"},
        {MethodType_QuitChatGroups, MethodType_GetChatGroups, "the group no longer among the user's",
            "TestWriteBackChatGroups::aGroupLeftIsNoLongerListed"},
        // Bookkeeping, claims and approvals (CExpenseManager, CApprovalManager).
        {MethodType_addTdFylx, MethodType_getTdFylxList, "name",
            "TestWriteBackFinance::categoriesReadBackAsSent"},
        {MethodType_editTdFylx, MethodType_getTdFylxList, "name (the same category)",
            "TestWriteBackFinance::categoriesReadBackAsSent"},
        {MethodType_createTmpZm, MethodType_getZmInfo, "a new entry of the project, read before it is filled",
            "TestWriteBackFinance::entriesReadBackAsSent"},
        {MethodType_updateZmInfo, MethodType_getZmInfo,
            "kind (every one), day (both ends), sum, remarks, participants",
            "TestWriteBackFinance::entriesReadBackAsSent"},
        {MethodType_uploadZmOnlineFile, MethodType_getZmInfo, "the attached document's title",
            "TestWriteBackFinance::anAttachedDocumentReadsBackWithItsEntry"},
        {MethodType_EditTrialMember, MethodType_TaskTrialMember, "the approvers of claims and of hours",
            "TestWriteBackFinance::approversReadBackAsSent"},
        {MethodType_sqbxXmzm, MethodType_MyLaunchTrialRecord, "the claim and its sum",
            "TestWriteBackFinance::claimsReadBackDecided"},
        {MethodType_UpdateTrialState, MethodType_MyLaunchTrialRecord,
            "the approver's decision (passed, refused)", "TestWriteBackFinance::claimsReadBackDecided"},
        {MethodType_EditTdxmRgsList, MethodType_GetTdxmRgsList,
            "hours (half an hour, a full day), day (both ends)",
            "TestWriteBackFinance::workHoursReadBackDecided"},
        {MethodType_UpdateRecord, MethodType_FindMyInitiateApproval,
            "the approver's decision (passed, refused) and the record's state",
            "TestWriteBackFinance::workHoursReadBackDecided"},
        // Customer profiles and sales (CCrmManager, CXsglManager).
        {MethodType_AddIndustry, MethodType_FindIndustryList, "name",
            "TestWriteBackCustomers::customerGroupsReadBackAsSent"},
        {MethodType_UpdateIndustryName, MethodType_FindIndustryList, "name (the same group)",
            "TestWriteBackCustomers::customerGroupsReadBackAsSent"},
        {MethodType_AddCustomer, MethodType_FindCustomerInfo,
            "name, group, listed (every answer), contacts, legal person, credit code, capital, assets, "
            "shareholders, "
            "address, switchboard, parent company, level, stock code, business scope",
            "TestWriteBackCustomers::customerProfilesReadBackAsSent"},
        {MethodType_EditCustomerSee, MethodType_GetDepartmentKjxList,
            "the departments that may not see it, and none",
            "TestWriteBackCustomers::whoMaySeeAProfileReadsBackAsSent"},
        {MethodType_CreatCustomer, MethodType_GetCustomerInfo,
            "name, phone, other phone, WeChat, mail, address",
            "TestWriteBackCustomers::salesCustomersReadBackAsSent"},
        {MethodType_UpdateCustome, MethodType_GetCustomerInfo, "the follow-up text, the name kept",
            "TestWriteBackCustomers::salesCustomersReadBackAsSent"},
        {MethodType_AllotCustomer, MethodType_GetCustomerInfo, "who is responsible, its state",
            "TestWriteBackCustomers::aSalesCustomersWayReadsBackStepByStep"},
        {MethodType_AddCustomerOrder, MethodType_GetCustomerInfo, "sum, contract sum, number, level, remark",
            "TestWriteBackCustomers::aSalesCustomersWayReadsBackStepByStep"},
        {MethodType_CustomerInDiscs, MethodType_GetCustomerInfo, "in the public pool",
            "TestWriteBackCustomers::aSalesCustomersWayReadsBackStepByStep"},
        {MethodType_CustomerPutDiscs, MethodType_GetCustomerInfo,
            "asked out of the pool, waiting for approval",
            "TestWriteBackCustomers::aSalesCustomersWayReadsBackStepByStep"},
        {MethodType_ApprovalCustomer, MethodType_GetCustomerInfo,
            "approved to its asker, or back to the pool",
            "TestWriteBackCustomers::aSalesCustomersWayReadsBackStepByStep"},
        {MethodType_BjqxKhGjjl, MethodType_GetCustomerInfo, "the call tag, each way",
            "TestWriteBackCustomers::callTagsReadBackAsSent"},
        {MethodType_EditDepartManager, MethodType_ListDepartment, "a sales department's manager",
            "TestWriteBackCustomers::salesDepartmentManagersReadBackAsSent"},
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
    // Callers get a reference to the static table, which lives until the program ends, so they may
    // keep it or pointers into it. Binding it to a plain auto variable would copy all the rows. A
    // row has room for one reading and one test, so a write with a second pair names it inside the
    // text of compared values, as the MethodType_CreateProject row does with GetTlzDetail and the
    // chat group test.
    return all;
}

// Writes that have no row in rows(), each with the reason. None of the kinds here opens a row
// there, and a kind should stay in one list only. If the client comes to read what one of them
// leaves behind, its entry moves to rows() with a reading and a test. Two kinds whose names begin
// with Get, such as MethodType_GetVerifiCode, stand here because they produce something, a texted
// code or a link.
const std::vector<Unread> &unread()
{
    // Some of these are still exercised through other rows. templatesReadBackAsSent calls
    // requestEditXmmb first with id 0, which makes the template, and then with the id found, which
    // edits it; that one row for MethodType_EditXmmb thus covers what MethodType_AddXmmb would do.
    // The texted code is proved in the same way by the MethodType_ModifyPassword row, where the
    // password reset with it has to log in.
    static const std::vector<Unread> all {
        {MethodType_AddXmmb, "no page sends it: a new template is saved whole with EditXmmb and no id"},
        {MethodType_InviteFriend,
            "texts an invitation to a number with no account: no record the client reads"},
        {MethodType_GetVerifiCode, "texts a code, read back by the registration and the reset that use it"},
        {MethodType_SendEmail,
            "sends a mail, keeps no record the client reads (the mail binding case sends it first)"},
        {MethodType_GetTeamInviteLink,
            "makes an invitation link whose only reading is its own answer, the link shown at once"},
        {MethodType_ResetTeamInviteLink, "makes a new link whose only reading is its own answer"},
    };
    return all;
}

// Holds kinds alone, with no room for a text or a test. A write that merely lacks a reading
// belongs in unread(), where its reason can be given. The list is empty at present, so a loop over
// it runs zero times, and front() or an index must not be used on it without asking empty() first.
const std::vector<int> &readOnly()
{
    // Kinds go between these braces as values. Braces prefer the initializer-list constructor, so
    // {5} is one entry with the value 5, while (5) would make five entries with the value 0.
    static const std::vector<int> all {};
    return all;
}

// The kind is compared with the writing side of the rows only. Passing a kind that serves just as
// a reading, such as MethodType_GetContacts, finds nothing and gives null. The pointer refers to
// text the static table points at, so the caller must not free it and may keep it.
const char *defectOf(int writeKind)
{
    // A plain scan from the first row is enough for a table of this size, and the order of the
    // rows does not affect the result while each write has one row. The first call may also be the
    // one that builds the table.
    for (const Row &row : rows()) {
        // For MethodType_UpdateSummary the first row does not match, since there it is only the
        // reading of MethodType_CreateSummary. The second row has it as the write, and that row's
        // defect is the answer.
        if (row.writeKind == writeKind)
            return row.defect;
    }
    // Reached when no row has the kind as its write, as with MethodType_AddXmmb, which is listed
    // in unread(). Callers have to test for null before building a string from the result. Null
    // alone does not tell whether a row exists; whoever needs to know that must search rows().
    return nullptr;
}

} // namespace writeback
