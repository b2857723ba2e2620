// The "最新消息" tab of the contacts page: the user's recent conversations,
// one row per conversation (a person, a discussion group or a company), the
// most recent first, each with its unread badge. Rows come from the session
// list the chat side pushes into CSessionManager, from the unread chat
// entries of CMessageManager, from requests to open a conversation and from
// the group, company and contact managers' replies. Choosing a row announces
// the conversation (signal_itemclicked); the contacts page opens it.
//
// A one-to-one row is keyed by the person's id, a group or company row by
// the group's own id (never the chat-side team id, which the row keeps in
// kTeamIdRole once known); a conversation has one row whatever asked for it.
//
// Loads are deferred to the next paint while the page shows (one 100 ms
// timer for any number of requests) and add at most 31 new rows each; a
// further load (scrolling to the bottom) adds the next ones. Rows are bare
// list items of one height, whose places the list counts rather than lays
// out (UniformRowList), so a load costs the same however many rows are
// shown; their widgets are made only while in view; widgets that leave
// the view are kept and refilled for the rows coming into it (they are
// children of the list's viewport, not its item widgets). The list shows
// its rows in an order of its own (by time) while its items stay in the
// order they came: a new row is appended to the items and only the order
// takes it at its place, so no row already loaded moves (a list's items
// inserted in the middle move every item after them). listWidget()->item(i)
// is therefore the i-th row that came, shownItem(i) the i-th from the top.
// A load goes on in the session list where the last one stopped (from the
// start again once the list of sessions changed or groups arrived), puts
// its new rows in their sorted places at once, and the shown rows to which
// a walk from the start gave a new time move to it first (only those rows,
// in the order a sort of the whole list gives), so its cost does not grow
// with the rows already shown. It then lets the event loop run
// once (user input excluded): it walks a snapshot of the sessions, looks
// rows up again by key, and stops when the page is destroyed meanwhile.
//
// GUI thread only.
#pragma once

#include <app/mainpages/imainpage.h>
#include <company/teampages/iteampage.h>
#include <data/im/csessionmanager.h>
#include <widgets/lists/uniformrowlist.h>

#include <QMap>
#include <QWidget>

class LazyRowWidgets;
class CNewMessageItem;
class QLabel;
class QListWidgetItem;
class QMovie;
class QPushButton;
class QStackedWidget;
class QTimer;
struct TaskBo;

class CNewMessageWidget : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    static constexpr int kKeyRole = Qt::UserRole + 1;
    static constexpr int kKindRole = Qt::UserRole + 6;
    static constexpr int kTeamIdRole = Qt::UserRole + 8;
    // What a row's widget is made from when it comes into view.
    static constexpr int kNameRole = Qt::UserRole + 9;
    static constexpr int kTextRole = Qt::UserRole + 10;
    static constexpr int kHeadRole = Qt::UserRole + 11;
    static constexpr int kRowsPerLoad = 31;
    static constexpr int kReloadDelayMs = 100;

    explicit CNewMessageWidget(QWidget *parent = nullptr);
    ~CNewMessageWidget() override;

    // The live list, for the forward picker; null when none.
    static CNewMessageWidget *current();

    void openSession(int kind, qint64 id);
    // The chat area shows a conversation opened another way (the address
    // book, a card): it is the chosen one here too, so its unread marks go
    // and what arrives while it shows counts as read. sessionId is the
    // person's id or the chat-side team id.
    void noteChatShown(qint64 sessionId, bool team);
    void openFromNavigation(const NavigateParam &param);
    void addForwardedChats(const QList<qint64> &personIds, const QList<qint64> &teamIds);
    void activate() override;

    // Views for the page and its tests.
    UniformRowList *listWidget() const { return m_list; }
    CNewMessageItem *rowWidget(qint64 key) const;
    int rowCount() const { return m_rows.size(); }
    qint64 selectedKey() const { return m_selectedKey; }
    int stackPage() const;
    bool isLoading() const;

signals:
    void signal_itemclicked(qint64 sessionId, bool team);

public slots:
    void onResponseComingChatMessage(int category, qlonglong id, qlonglong groupId);
    void onResponseSessionChange(qlonglong sessionId);
    void onResponseUpdateTeamInfo(qlonglong sessionId);
    void onResponsePushSessionList();
    void on_listWidget_itemClicked(QListWidgetItem *item);
    void onBtnDkTxlClicked();
    void onDeleteItem(int kind, qint64 key);
    void RefreshSelectStates(QListWidgetItem *item);
    void onResponseAddFriend(qlonglong id);
    void onResponseQuitTeam(qint64 groupId, const QString &text);
    void onResponseRemoveGs(qint64 id);
    void onUpdateChatGroups(qint64 groupId);
    void onResponseDelFriend(qlonglong personId);
    void onResponseGetTlzs();
    void onTimer();
    void onReachedBottom();
    void onResponseGetTlzDetail(qint64 groupId);
    void onResponseGetGsDetail(qlonglong companyId);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void requestReload();
    QListWidgetItem *addSession(const SessionRecord &record);
    QListWidgetItem *addSessionById(int kind, qint64 id, const QString &text);
    // The rows of the chats, each given the time of now.
    QList<QListWidgetItem *> addSessions(int kind, const QList<qint64> &ids);
    QListWidgetItem *addPersonRow(const SessionRecord &record);
    QListWidgetItem *addGroupRow(const SessionRecord &record, int kind);
    bool resolveGroup(const SessionRecord &record, TaskBo &out) const;
    QListWidgetItem *createRow(int kind, qint64 key, qint64 teamId, const QString &name, const QString &text);
    QWidget *makeRowWidget(QListWidgetItem *item);
    // Shows the row in a row widget, new or kept from another row.
    void fillRowWidget(CNewMessageItem *row, QListWidgetItem *item) const;
    void setRowName(qint64 key, const QString &name);
    void setRowText(qint64 key, const QString &text);
    void refreshBadges(int category);
    void refreshRowBadge(QListWidgetItem *item, int category, qint64 key);
    void removeRow(qint64 key);
    void showList();
    void setLoading(int page, bool animation);
    void setPanelBackground(bool white);
    // Moves the rows whose times changed to their places, as a sort of the
    // whole list would, without reading every row.
    void moveRestampedRows(const QList<QListWidgetItem *> &items);
    // Moves one row whose time changed to its place (the others are in
    // order): a message at the top costs the same however many are loaded.
    void placeRow(QListWidgetItem *item);
    // Puts the load's new rows into the list at their sorted places.
    void insertLoadedRows();
    void applyGroupTitle(qint64 groupId, const TaskBo &group);

    QStackedWidget *m_stack;
    QLabel *m_info;
    QPushButton *m_btnOpen;
    QLabel *m_loading;
    QWidget *m_panel;
    UniformRowList *m_list;
    LazyRowWidgets *m_rowWidgets = nullptr;
    QMovie *m_movie = nullptr;
    QTimer *m_reloadTimer;
    QMap<qint64, QListWidgetItem *> m_rows;
    qint64 m_selectedKey = -1;
    qint64 m_selectedSessionId = -1;
    bool m_selectedIsTeam = false;
    bool m_reloadPending = false;
    bool m_loadRunning = false;
    // Where the next load goes on: after this session key, unless the
    // sessions changed (their number, or a push or groups that arrived).
    bool m_walkFromStart = true;
    qint64 m_walkedKey = 0;
    int m_walkedSessions = -1;
    // While a load walks the sessions, the rows it makes wait here and go
    // into the list in one go at its end.
    bool m_collectingRows = false;
    QList<QListWidgetItem *> m_loadedRows;
};
