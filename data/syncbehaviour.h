// Behaviour codes ("behType") of the service's data-sync notices and of the
// activity records that carry them: each code is named once here, and every
// manager and page that tests a code uses its name.
#pragma once

namespace syncbehaviour {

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
// The discussion groups of a project changed.
constexpr int kDiscussionGroupsChanged = 101100118;
// A member ("ext1") joined or left, or a member's record changed.
constexpr int kMemberJoined = 101101100;
constexpr int kMemberLeft = 101101101;
constexpr int kMemberChanged = 101101102;
// A sales approval waits for the company.
constexpr int kSalesApproval = 101105007;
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

// Task notices (signal_syncTask) of a task (itemId set); those of a task
// group carry itemId 0 and codes 20001001 to 20001005.
constexpr int kTaskMade = 10002001;
constexpr int kTaskDeleted = 10002002;
constexpr int kTaskMemberRemoved = 10002005;
constexpr int kTaskRestarted = 10002009;
constexpr int kTaskFinished = 10002010;

} // namespace syncbehaviour
