// CSessionManager: the Qt-side mirror of the chat kit's recent chats, for the
// recent-chats page of the message centre.
//
// The kit's host callbacks deliver the whole recent list, each later change
// of one chat and team renames; the push hub's unread entries add chats that
// have unread messages but are not listed yet (mergeUnreadSessions). Only the
// latest summary of each chat is kept; unread counts stay in the hub. Team
// chats without a category (teams of no discussion group or company) are
// ignored. Nothing is stored on disk.
//
// GUI thread only: made on first use there (no lock); the kit calls its
// host callbacks there and the page calls the rest. The hub's entries are
// copied out under the hub's own lock.
#pragma once

#include <data/idataprovider.h>
#include <data/im/imhostrecords.h>

#include <QMap>
#include <QObject>
#include <QString>

// One recent chat.
struct SessionRecord
{
    qint64 id = 0; // the peer's account id, or the chat-team id
    int type = 0; // 0 one-to-one; 10 discussion-group team; 12 other team
    qint64 time = 0; // last message, ms since the epoch
    QString text; // summary of the last message
    QString name; // team name; empty for one-to-one chats
    int category = 0; // the chat team's tCategory; 0 for one-to-one chats
    qint64 taskId = 0; // the group or company owning the team; 0 for one-to-one
};

class CSessionManager : public QObject, public IDataProvider
{
    Q_OBJECT
    Q_INTERFACES(IDataProvider)
public:
    static CSessionManager *instance();

    void setRecentSessions(const RecentSessionRecordList &persons, const RecentSessionRecordList &teams);
    void updateSession(const RecentSessionRecord &session);
    void updateTeamName(qint64 teamId, const QString &name);
    bool sessionById(qint64 id, SessionRecord &out) const;
    // Removes the chat here and asks the kit to delete its recent session
    // (also when it was not held here).
    void removeSession(int type, qint64 id);
    // Adds records for unread chats that are not held yet.
    const QMap<qint64, SessionRecord> &mergeUnreadSessions();
    bool isListLoaded() const { return m_listLoaded; }

    // The page lays the chats out itself: no rows here.
    void fillItem(qint64 id, QVariantMap &item) override;
    void appendItems(QVariantList &items) override;

    // Drops every chat: the state right after creation. The program never
    // calls it; tests start each case from it.
    void resetForTesting();

signals:
    void signal_sessionchange(qlonglong id);
    void signal_pushsessionlist();
    void signal_updateteaminfo(qlonglong teamId);

private:
    CSessionManager() = default;

    QMap<qint64, SessionRecord> m_sessions;
    bool m_listLoaded = false; // the kit delivered its list or one change
};
