// The address book of the contacts page: "联系人" with one row per contact
// group of the user (the pseudo groups "新朋友" and "我的设备" first, the
// stranger group last), the "新建分组" row, and "我的群组" with one row that
// lists the user's chat groups. Every row is an item widget of its own class.
// The tree keeps the rows in step with CUserManager, adds, renames and
// deletes the user's own groups, and tells the page what the user chose: a
// conversation partner (signal_chatclicked) or the "新朋友" row
// (signal_groupitemclicked).
//
// Changes only mark the tree; it brings its rows up to date 50 ms after its
// next paint while visible, so bursts coalesce and a hidden tree catches up
// when shown. Building group rows lets the event loop run after each new row
// (user input excluded); every step after a yield checks that the tree still
// exists.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <core/records/activityrecords.h>

#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QTreeWidget>

class CLxrFzItemWidget;
class CWdqzItemWidget;
class QMenu;
class QTimer;

class CContactsTreeWidget : public QTreeWidget, public ITeamPage
{
    Q_OBJECT
public:
    static constexpr int RowKindRole = Qt::UserRole + 6;
    static constexpr int RowIdRole = Qt::UserRole + 8;
    static constexpr int GroupTypeRole = Qt::UserRole + 20;
    static constexpr int kRefreshDelayMs = 50;
    static constexpr int kSelectIntervalMs = 100;
    // Ticks the select timer waits for a row before it gives up.
    static constexpr int kSelectTicks = 100;
    static constexpr qint64 kPendingKey = 0;
    static constexpr qint64 kChatGroupsKey = 5;
    static constexpr qint64 kNewFriendsKey = 6;

    explicit CContactsTreeWidget(QWidget *parent = nullptr);
    ~CContactsTreeWidget() override;

    // Rows made beyond the view on each side, and the distance (in pixels)
    // beyond which a member's widget is released again.
    static constexpr int kAroundRows = 5;
    static constexpr int kKeepPixels = 1800;

    void markForRefresh();
    // Makes the widgets of the member rows in view (and a few around) and
    // releases those far out of view; called on scrolling, expanding and
    // after the rows changed.
    void refreshMemberWidgets();
    // A member row is about to be deleted.
    void forgetMemberWidget(QTreeWidgetItem *member) { m_madeMembers.remove(member); }
    // Whether the member row has its widget now (asking the tree looks the
    // row up through its group's rows).
    bool hasMemberWidget(QTreeWidgetItem *member) const { return m_madeMembers.contains(member); }
    int memberWidgetCount() const { return m_madeMembers.size(); }
    void selectRow(qint64 key);
    void closeChatOfItem(QTreeWidgetItem *item);
    void activate() override;

    static QString groupSortKey(const TeamRelationData &group);

    // Views for the page and its tests.
    QTreeWidgetItem *groupRow(qint64 key) const { return m_groupRows.value(key); }
    // The row that says the contacts did not come, while it shows.
    QTreeWidgetItem *failureRow() const { return m_failureRow; }
    CLxrFzItemWidget *groupWidget(qint64 key) const;
    CWdqzItemWidget *chatGroupsWidget() const;
    QMenu *groupMenu() const { return m_menu; }
    qint64 chatTargetId() const { return m_chatTargetId; }
    bool isSelectTimerActive() const;
    bool isRefreshPending() const { return m_refreshPending; }

signals:
    void signal_groupitemclicked(qint64 id, const QString &name);
    void signal_chatclicked(int type, qint64 id);

public slots:
    void onResponseChatClicked(int type, qint64 id);
    void onResponseGetContacts();
    // The contacts did not come: a tree never filled says so with 重试.
    void onContactsFailed();
    void onResponseAddFriend(qlonglong id);
    void onResponseDelFriend(qlonglong id);
    void onResponseAddGroup(qlonglong id);
    void onResponseUpdateGroupInfo(qlonglong id);
    void onResponseComingRequestMessage(int category, qlonglong, qlonglong, const QVariant &);
    void onAddClicked(int kind);
    void onDeleteGroupClicked(qint64 id);
    void onWarnDeleteGroupSelectOk();
    void onActionClicked(int action);
    void doActionRenameGroup();
    void doActionDeleteGroup();
    void onTimer();
    void onSelectTimer();
    void onResponseDeleteGroup(bool ok, const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void requestRefresh();
    void addCategoryRow(const QString &title, int kind);
    void addCreateGroupRow();
    void syncGroupRows();
    void addGroupRow(const TeamRelationData &group);
    void updateGroupRow(qint64 id);
    void refreshChatGroupsRow();
    void addChatGroupsRow();
    void addNewGroupRow();
    void removeNewGroupRow();
    void removeGroupRow(qint64 key);
    void selectRowNow(qint64 key);
    QTreeWidgetItem *newRow(int kind, qint64 id);
    void removeFailureRow();

    bool m_refreshPending = false;
    bool m_building = false;
    qint64 m_selectedSpecial = -1;
    QMap<qint64, QTreeWidgetItem *> m_groupRows;
    QMap<int, QTreeWidgetItem *> m_categoryRows;
    QSet<QTreeWidgetItem *> m_madeMembers;
    QPointer<CLxrFzItemWidget> m_pendingRow;
    QTimer *m_refreshTimer;
    QTreeWidgetItem *m_failureRow = nullptr;
    bool m_contactsRead = false; // the contacts came at least once
    QTimer *m_selectTimer;
    int m_selectTicks = 0;
    qint64 m_currentGroupId = 0;
    qint64 m_chatTargetId = -1;
    int m_chatTargetType = 0;
    QMenu *m_menu;
    QPoint m_pressPos;
    QString m_deletingName;
};
