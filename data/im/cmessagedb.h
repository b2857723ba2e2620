// CMessageDB: the notification centre's four message lists, in memory only.
//
// The notification pages name a list by its MessageKind: 2 friend requests,
// 3 project messages (document audits and project activity), 4 share
// messages, 11 task dynamics; every other value is ignored by every
// operation. The store loads a list from the service page by page, marks a
// list read, deletes one message or all of a kind, answers friend requests,
// and keeps the messages in maps by their own id (a known id is replaced).
// After a list reply it emits the list's signal; the pages then copy the
// list out.
//
// Paging: the first page of a list (start 0) replaces its cache when it
// arrives well formed; until then, and when it fails or comes malformed,
// the messages known stay. The
// project-audit and share lists then load themselves: each reply asks for the
// next page until the service's count is reached, and stops early when a page
// added nothing new (the service would otherwise be asked for the same page
// for ever). The project-activity and task-dynamic lists are paged by the
// page, which asks while hasMoreProjectMessages says so.
//
// A reply that fails the envelope check or has the wrong shape writes one
// debug line, changes no cache and emits nothing (an empty friend-request
// array still emits, and so does a project-message reply whose notice list
// is well formed and empty: the page then shows that there are none).
//
// Threads: everything runs on the GUI thread (made there on first use, no
// lock; replies queued from the network thread). m_lock guards the caches
// while removeMessage and answerFriendRequest (and resetForTesting) touch
// them; the reply slots, the paging, the accessors and clearMessages do not
// take it. It is released before a request is sent, so no other lock is ever
// taken while it is held.
#pragma once

#include <core/records/activityrecords.h>
#include <core/records/documentrecords.h>
#include <core/records/schedulerecords.h>

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <array>

class CMessageDB : public QObject
{
    Q_OBJECT
public:
    enum MessageKind {
        MessageKind_FriendRequest = 2,
        MessageKind_Project = 3,
        MessageKind_Share = 4,
        MessageKind_TaskDynamic = 11,
    };
    static constexpr int kKindCount = 15;
    static constexpr int kPageRange = 20;

    static CMessageDB *instance();

    // Sends the kind's list request; nextPage asks for the page after the
    // cached messages (the share list always starts again at 0). A page's
    // request is tagged with its start.
    void GetMessages(int kind, bool nextPage);
    // Tells the service that all messages of the kind were read (2, 3, 11);
    // the answer for 3 and 11 comes as signal_messagesread.
    void SetMessagesRead(int kind);
    // Deletes all messages of the kind on the service and empties its cache
    // (2, 3, 11; for 3 the audits stay). Returns true. The friend requests
    // (2) are emptied only when the service confirms the deletion
    // (signal_friendrequestscleared); the answer for 3 and 11 comes as
    // signal_messagescleared.
    bool clearMessages(int kind);
    // Removes one cached message; a friend request is deleted on the service
    // too.
    void removeMessage(int kind, qint64 id);
    // Answers a cached friend request: agree > 0 accepts; teamId -1 puts the
    // person into the user's default contact group.
    void answerFriendRequest(int kind, qint64 requestId, int agree, qint64 teamId);
    // Kind 3: more activity messages than cached, and the last page asked
    // for still brought new ones. True for every other kind.
    bool hasMoreProjectMessages(int kind) const;

    // Copies of the caches.
    QMap<qint64, FriendRequestRecord> friendRequests() const { return m_friendRequests; }
    QMap<qint64, FileAuditRecord> projectAudits() const { return m_projectAudits; }
    QMap<qint64, BehSummaryBean> projectBehaviours() const { return m_projectBehaviours; }
    QMap<qint64, DocumentRecord> shareMessages() const { return m_shareMessages; }
    QMap<qint64, ActionBean> taskDynamics() const { return m_taskDynamics; }
    int projectBehaviourTotal() const { return m_projectBehaviourTotal; }
    bool lastPageRequested(int kind) const;

    bool friendRequestById(int kind, qint64 id, FriendRequestRecord &out) const;
    bool messageById(int kind, qint64 id, FileAuditRecord &out) const;
    bool shareMessageById(int kind, qint64 id, DocumentRecord &out) const;

    // Drops every cache and flag: the state right after creation. The
    // program never calls it; tests start each case from it.
    void resetForTesting();

signals:
    // A request of this manager got no answer (network failure, time-out):
    // its kind, the caller's tag and the network error code.
    void signal_request_failed(int type, const QVariant &tag, int code);
    // The friend requests' list, a page of project notices or of task
    // dynamics came refused (the service's text) or without its list (no
    // text); the messages known stay.
    void signal_request_refused(int type, const QVariant &tag, const QString &message);
    void signal_getfriendrequestmessage();
    // The deletion of all friend requests was answered: ok, else the
    // service's message (empty when there was no answer).
    void signal_friendrequestscleared(bool ok, const QString &message);
    // The service answered the marking read or the deletion of all messages
    // of a kind (3, 11): ok, else the service's message (empty when there
    // was no answer).
    void signal_messagesread(int kind, bool ok, const QString &message);
    void signal_messagescleared(int kind, bool ok, const QString &message);
    void signal_getprojectmessage();
    void signal_getsharemessage();
    void signal_gettaskdynamicmessage();
    // A page of project notices (kind 3) or of task dynamics (kind 11) was
    // read, even one that brought nothing: the start it was asked from (its
    // tag) and how many of the kind are held after it. A page's paging
    // follows it; the lists themselves follow the signals above.
    void signal_messagepage(int kind, int start, int held);

public slots:
    void onResponseGetFriendRequestMessage(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetProjectMessage(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetShareMessage(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseGetTaskDynamicMessage(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseRemoveFriendRequest(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseReadProMessage(const QVariant &tag, const QVariantMap &dataMap);
    void onResponseReadPanMessage(const QVariant &tag, const QVariantMap &dataMap);

private:
    CMessageDB() = default;
    void init();
    void onRequestFailed(int type, const QVariant &tag);
    static bool isKnownKind(int kind);
    void requestPage(int type, int start, int range);
    void deleteAllMessages(int kind);
    void deleteContactApply(int kind, qint64 id);
    void addPersonToTeam(qint64 requestId, qint64 fromId, int agree, qint64 teamId);
    // A page request's tag is its start: 0 is a reload.
    static bool isReload(const QVariant &tag);
    // reload: the well-formed list replaces the cached one. The audits'
    // reader tells whether it read any; the notices' reader also tells a
    // well-formed empty list from a missing or malformed one.
    enum class ListRead { Malformed, Empty, Read };
    bool parseProjectAudits(const QVariantMap &dataMap, bool reload);
    ListRead parseProjectBehaviours(const QVariantMap &dataMap, bool reload);
    // After a reply of an automatically paged list: asks for the next page
    // unless the list is complete, the last page was asked for already, or
    // the reply added nothing.
    void continuePaging(int kind, int type, int before, int now, int count);

    QMutex m_lock; // guards the caches in removeMessage and answerFriendRequest
    std::array<bool, kKindCount> m_lastPageRequested {};
    QMap<qint64, FriendRequestRecord> m_friendRequests;
    QMap<qint64, FileAuditRecord> m_projectAudits;
    QMap<qint64, BehSummaryBean> m_projectBehaviours;
    QMap<qint64, DocumentRecord> m_shareMessages;
    QMap<qint64, ActionBean> m_taskDynamics;
    int m_projectBehaviourTotal = 0;
    // A next page of activity messages brought nothing new: the service's
    // total cannot be reached, so the page stops asking.
    bool m_behavioursExhausted = false;
};
