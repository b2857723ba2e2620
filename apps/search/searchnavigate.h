// Where a search hit leads: the navigation requests the result rows post to
// the main window, the may-I-enter check of projects and companies, and the
// opening of a task.
//
// Payload words: NavigateParam carries 64-bit words, so the 32-bit words of
// a request are payload[0] to payload[3], and the ids the request carries as
// 64-bit values sit in payload[4] (after w4-w5) and payload[6] (after w6-w7).
//
// Opening a task goes to the task window when the program has one
// (setTaskOpener); without one the hit opens the project or company that holds
// the task, so a click always shows where the task lives.
//
// GUI thread only; no lock.
#pragma once

#include <app/mainpages/imainpage.h>
#include <core/records/documentrecords.h>
#include <core/records/schedulerecords.h>
#include <data/csearchmanager.h>

#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace searchnav {

// The kinds of hits; also the tab index of the search page and the number
// "更多搜索结果>" reports.
enum Kind { KindProjects = 0, KindTasks = 1, KindFiles = 2, KindContacts = 3, KindCount = 4 };

// dateType of a contact hit that is a chat group.
constexpr int kChatGroupDateType = 10000008;
// Owner kinds a task window is opened with.
constexpr int kProjectTaskSource = 10010001;
constexpr int kCompanyTaskSource = 40010001;
// tcategory / tCategory of a company.
constexpr int kCompanyCategory = 5;

// A file hit by its dateType: 1 own drive, 2 project file, 3 company file;
// any other value reaches no page.
NavigateParam fileNavigation(const DocumentRecord &document);
// A person's chat (sub id 0) or a chat group's (sub id 10, the group by its
// teamId; a teamId that is no number gives 0).
NavigateParam contactNavigation(const SearchContactBean &contact);
// A project (tcategory 0) or company (5) the user may enter; other
// categories reach no page.
NavigateParam projectNavigation(qint64 id, int tcategory);

// Keeps the contact's person or group so that its chat can be opened.
void rememberContact(const SearchContactBean &contact);

// Posts to the main window (nothing without one).
void post(const NavigateParam &param);
// Empties the back-navigation history, then posts.
void postProject(qint64 id, int tcategory);

// The may-I-enter request of a project or company; the returned tag tells
// the caller its own answer (isOwnAnswer).
QVariantMap askEntry(qint64 id);
bool isOwnAnswer(const QVariantMap &askedTag, const QVariantMap &answerTag);

// The task window: (owner kind, owner id, task group id, task id).
using TaskOpener = std::function<void(int source, qint64 ownerId, qint64 groupId, qint64 taskId)>;
void setTaskOpener(TaskOpener opener);
// Opens the task whose open check allowed it; ownerId is its project or company.
void openTask(const ScheduleItemBean &task, qint64 ownerId);

} // namespace searchnav
