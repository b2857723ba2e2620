// Behaviour codes ("behType") of the service's data-sync notices and of the
// activity records that carry them: each code is named once here, and every
// manager and page that tests a code uses its name. Where the service gives a
// code no words of its own, its name says what the client does with it.
//
// Names and numbers only, no code: the core's icon table and the local
// service read them too, without linking this library.
#pragma once

namespace syncbehaviour {

// The kind of the record a notice is about ("tCategory").
constexpr int kProjectRecord = 0;
constexpr int kCompanyRecord = 5;

// Company (tCategory 5) and project (tCategory 0) notices.
constexpr int kMade = 101100100;
constexpr int kDetailChanged = 101100101;
constexpr int kDeleted = 101100102;
// For a company: its project list changed (reloaded when "ext1" is the
// user); for a project: its record changed (reloaded unless the user made
// the change).
constexpr int kCompanyProjectsChanged = 101100103;
// A project's state: running again, finished, stopped.
constexpr int kRestarted = 101100106;
constexpr int kFinished = 101100107;
constexpr int kStopped = 101100108;
// A project changed otherwise: its detail is asked again.
constexpr int kProjectChanged = 101107101;
constexpr int kDetailChangedOtherwise = 101100109;
// The project lists changed: codes kListsChangedFirst to kListsChangedLast.
constexpr int kListsChangedFirst = 101100110;
constexpr int kListsChangedLast = 101100112;
// Project and customer notices that the unread count leaves out.
constexpr int kUncountedProjectNotice = 101100113;
constexpr int kUncountedProjectNoticeToo = 101100114;
constexpr int kUncountedCustomerNotice = 101108001;
// The discussion groups of a project changed.
constexpr int kDiscussionGroupsChanged = 101100118;
// A member ("ext1") joined or left, or a member's record changed.
constexpr int kMemberJoined = 101101100;
constexpr int kMemberLeft = 101101101;
constexpr int kMemberChanged = 101101102;
constexpr int kMemberChangedOtherwise = 101101103;
// A sales approval waits for the company.
constexpr int kSalesApproval = 101105007;
// A customer's records: the customer was made; a change told in two texts
// ("ext1" and "ext2").
constexpr int kCustomerMade = 101108003;
constexpr int kCustomerChangedTwoTexts = 101108004;
constexpr int kCustomerChangedTwoTextsToo = 101108005;
// Sales notices opened on the company's public pool and on its customers.
constexpr int kPublicPoolNotice = 101105008;
constexpr int kCustomersNotice = 101105009;
constexpr int kAdministratorAdded = 101109001;
constexpr int kAdministratorRemoved = 101109002;
// Rows of the notice centre's company notices ("ext1" the company): the
// user was added to a company or taken out of it.
constexpr int kCompanyJoined = 101110001;
constexpr int kCompanyLeft = 101110002;

// Friend notices (push type 1): a request waits for the user, a request was
// answered, the contacts changed otherwise (reloaded, nothing counted).
constexpr int kFriendRequest = 103101100;
constexpr int kFriendAnswered = 103101101;
constexpr int kFriendsChanged = 103101102;

// Task notices (signal_syncTask) of a task (itemId set), and the kinds of a
// task's activity records. A task's state changed (restarted, finished, or
// otherwise: its place in a list ordered by state may change) or it changed
// in place (its place stays).
constexpr int kTaskMade = 10002001;
constexpr int kTaskDeleted = 10002002;
constexpr int kTaskChanged = 10002003;
constexpr int kTaskStateChanged = 10002004;
constexpr int kTaskMemberRemoved = 10002005;
constexpr int kTaskRestarted = 10002009;
constexpr int kTaskFinished = 10002010;
constexpr int kTaskDetailsChanged = 10002011;
constexpr int kTaskEdited = 10002015;
constexpr int kTaskClaimed = 10002016;
// Activity records of a task's discussion: its evaluation edited, a reply.
constexpr int kTaskEvaluationEdited = 10001002;
constexpr int kTaskReplied = 10001003;
// An activity kind shown with the picture of a claimed task.
constexpr int kClaimPictureKind = 5;

// Task group notices (itemId 0), numbered as the task codes of the same
// ending: the group list changes with a group made, deleted or a member taken
// off; one group changed or its state changed.
constexpr int kGroupMade = 20001001;
constexpr int kGroupDeleted = 20001002;
constexpr int kGroupChanged = 20001003;
constexpr int kGroupStateChanged = 20001004;
constexpr int kGroupMemberRemoved = 20001005;

} // namespace syncbehaviour
