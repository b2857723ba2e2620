// CMessageManager: the one place where incoming IM traffic becomes Qt-side
// state.
//
// Every new message of the chat kit reaches onNewMessage. A non-empty
// attachment is first handed to the data-sync handler (signal_comingDataSync
// Message); the attachment then decides whether the message is a server push
// with notification counters, a discussion-group notice, a file message
// counted as chat, or nothing. Chat messages and pushes fill the unread
// table: entries per category and key that the navigation bar, the
// notification centre, the session list and the contact pages read, count
// and clear. Nothing is stored on disk.
//
// Categories: 0 person chats, 1 project-team chats, 2 friend requests,
// 3 project messages, 4 share messages, 6 the chat with account 1,
// 7 received-document notices, 10 and 12 team chats of tCategory 4 and 5,
// 11 task dynamics. Push counters are absolute (the service's unread
// number); chat counters grow by one per message.
//
// Threads and locks: made on first use on the GUI thread (no lock), where the
// kit's callbacks and the pages call it. m_lock (not recursive) guards
// m_table and nothing else; it is never held while a signal is emitted or
// while another manager is asked for more than the current user's id, so
// receivers may call back into the hub.
#pragma once

#include <core/records/activityrecords.h>
#include <core/records/messagerecords.h>
#include <data/im/imhostrecords.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QVariant>

// One unread entry of a category and key; copied out, never shared.
struct UnreadEntry
{
    qint64 id = 0; // the key of chat entries; 0 in push entries
    QDateTime time = QDateTime::currentDateTime(); // made, or last counted message
    int count = 0; // chats: messages since the last clear; pushes: last unreadNum
    bool mentioned = false; // team chats: a counted message mentioned the user
    int behType = 0; // category 3: behType of the last project-message push
    QString text; // chats: last display text; category 2: the push's desc
    int tCategory = 0; // team chats: the IM team's tCategory
    qint64 sessionId = 0; // team chats: the IM team id of the last message
};

class CMessageManager : public QObject
{
    Q_OBJECT
public:
    static CMessageManager *instance();

    // A new message of the chat kit (GUI thread).
    void onNewMessage(const HostChatMessage &message);
    // One push with notification counters; always returns 1.
    int handlePushMessage(const PushMessageRecord &push);

    void clearMessage(int category, qint64 id);
    int messageCount(int category) const;
    UnreadEntry message(int category, qint64 id) const;
    QMap<qint64, UnreadEntry> messages(int category) const;

    // Empties the table: the state right after creation. The program never
    // calls it; tests start each case from it.
    void resetForTesting();

signals:
    void signal_comingDataSyncMessage(const QByteArray &data);
    void signal_comingChatNewMessage(int category, qlonglong id, qlonglong other, const QString &text);
    void signal_comingchatmessage(int category, qlonglong id, qlonglong other);
    void signal_comingrequestmessage(
        int category, qlonglong accId, qlonglong sessionId, const QVariant &desc);
    void signal_comingrwdtmessage(const BehSummaryBean &bean);
    void signal_clearmessage(int category, const QList<qint64> &ids);

private:
    CMessageManager() = default;
    void connectSources();
    // 0 dropped or handled, 1 a push was handled, 2 count it as chat.
    int routeAttachment(const QByteArray &attachment, qint64 senderId, qint64 sessionId);
    void addChatMessage(const HostChatMessage &message, qint64 senderId, qint64 sessionId);

    mutable QMutex m_lock; // guards m_table
    QMap<int, QMap<qint64, UnreadEntry>> m_table; // category -> key -> entry
};
