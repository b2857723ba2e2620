// The three reloadable pages of the address-book stack: the chat groups
// ("我的群组(n)"), the members of one contact group and "我的设备". Each lists
// cards (contacts/page/cmembercards.h) in a wrapping flow under a 68 px title
// bar and relays a card's chat request. The pages rebuild in the paint after
// fresh data, and only while shown, so bursts of answers cost one rebuild.
//
// The flow is a model of record keys under a card view: a card widget is
// made only for the keys in view (and a screen around them), from the
// record the page keeps or the manager's cache, so a group of thousands
// shows, grows and scrolls at the cost of the cards in view.
//
// GUI thread only.
#pragma once

#include <contacts/page/imemberspage.h>

#include <core/records/taskbo.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

class CCardGridView;
class CGroupScrollItemWidget;
class CKeyListModel;
class CLineEdit;
class CPersonScrollItemWidget;
class QHBoxLayout;
class QLabel;
class QMovie;
class QPushButton;
class QStackedWidget;
class QTimer;

// Common body: the title bar over a stack of the card flow (page 0) and the
// loading, empty and failure state (page 1). A load that ends without its
// data shows the cards already known, or the reason with 重新加载 when there
// are none; the wait never outlives the request.
class CMembersPageBase : public QWidget, public IMembersPage
{
    Q_OBJECT
public:
    CMembersPageBase(const QString &objectName, const QString &title, bool withStates, const QSize &cardSize,
        QWidget *parent);

    CCardGridView *itemsWidget() const { return m_items; }
    // The keys of the cards in flow order (a person's or a group's id).
    CKeyListModel *cardModel() const { return m_model; }
    QLabel *titleLabel() const { return m_title; }
    QStackedWidget *stackedWidget() const { return m_stack; }
    bool isLoading() const;
    // The reason a load ended without its data, with 重新加载.
    bool failureShown() const;
    QPushButton *retryButton() const { return m_retry; }

signals:
    void signal_chatclicked(int kind, qint64 id);

protected:
    QHBoxLayout *titleLayout() const { return m_titleLayout; }
    // The state page's parts (null on pages without states).
    QLabel *loadingLabel() const { return m_loading; }
    QLabel *noDataLabel() const { return m_noData; }
    QLabel *infoLabel() const { return m_info; }
    QLabel *hintLabel() const { return m_hint; }
    QPushButton *actionButton() const { return m_action; }
    void showLoading();
    // The empty state: picture, info text, the hint and button when asked.
    void showEmpty(const QString &info, bool withAction);
    void showList();
    // The failure state: the reason and 重新加载, which calls `retry`.
    void showFailure(const QString &reason);
    // A request the page waits on ended without its data: the known cards
    // (`hasKnown`: schedule their rebuild) or the failure with the reason.
    void endWaitWithout(const QString &reason, bool hasKnown);
    // 重新加载: the loading state, then the page's load for what it shows.
    virtual void retryLoad();

private:
    QLabel *m_title;
    QHBoxLayout *m_titleLayout;
    QStackedWidget *m_stack = nullptr;
    CKeyListModel *m_model;
    CCardGridView *m_items;
    QLabel *m_loading = nullptr;
    QLabel *m_noData = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_action = nullptr;
    QPushButton *m_retry = nullptr;
    QMovie *m_movie = nullptr;
};

// "我的群组(n)": the companies and discussion groups of the user, companies
// first, newest first within each; a card keeps its place once shown. The
// discussion-group list decides the wait: the companies come from the
// company pages' own list.
class CCharGroupsPage : public CMembersPageBase
{
    Q_OBJECT
public:
    explicit CCharGroupsPage(QWidget *parent = nullptr);
    void refreshPage(qint64 id) override;
    // The group's card while it is made (in or near the view), else null.
    CGroupScrollItemWidget *card(qint64 groupId) const;

    static bool groupLess(const TaskBo &a, const TaskBo &b);

public slots:
    void onResponseGetChatGroups();
    void on_pushButton_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildRows();
    void onListFailed(const QString &message);

    bool m_rebuild = false;
    QHash<qint64, TaskBo> m_records;
    // Why the last list did not come; empty once a list came.
    QString m_listFailure;
};

// The members of one contact group, up to 31 new cards per pass; the rest
// come as the user scrolls to the bottom. The cards follow the group's own
// order of members; a pass goes on where the last one stopped, so its cost
// is the cards it adds, however many are shown (a changed member list
// starts the walk again). The title renames the group in place for groups
// of the user's own (type 1), which may also be deleted.
class CGroupMembersPage : public CMembersPageBase
{
    Q_OBJECT
public:
    explicit CGroupMembersPage(QWidget *parent = nullptr);
    void refreshPage(qint64 id) override;
    qint64 groupId() const { return m_groupId; }
    int cardCount() const;
    // The person's card while it is made (in or near the view), else null.
    CPersonScrollItemWidget *card(qint64 personId) const;
    CLineEdit *nameEditor() const { return m_editor; }
    // The 100 ms pause that gathers triggers into one pass.
    QTimer *refreshTimer() const { return m_timer; }
    void setEditing(bool editing);

    static constexpr int kCardsPerPass = 31;

signals:
    void signal_deletegroupclicked(qint64 groupId);

public slots:
    void onResponseGetContacts();
    void onResponseAddFriend(qlonglong groupId);
    void onReachedBottom();
    void onRefreshMembersTimer();
    void onBtnDeleteClicked();
    void onBtnEditClicked();
    void onEditingFinished();
    void on_pushButton_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void scheduleRebuild();
    void showEmptyFor(int type);
    void onMembersFailed(const QString &message);
    void retryLoad() override;
    void fillCard(CPersonScrollItemWidget *card, qint64 personId) const;

    qint64 m_groupId = -1;
    int m_groupType = 0;
    bool m_rebuild = false;
    CLineEdit *m_editor;
    QWidget *m_nameBox;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
    QString m_groupName;
    QTimer *m_timer;
    // The member list the last pass walked, its ids as a set, how far the
    // walk has come and the members passed over (not cached yet) that the
    // next pass tries first.
    QList<qint64> m_members;
    QSet<qint64> m_memberSet;
    int m_walked = 0;
    QList<qint64> m_passedOver;
};

// "我的设备(1)": the user's phone, a chat with the user's own account.
class CMyDevicePage : public CMembersPageBase
{
    Q_OBJECT
public:
    explicit CMyDevicePage(QWidget *parent = nullptr);
    void refreshPage(qint64 id) override;
    bool isRebuildPending() const { return m_rebuild; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildRows();

    bool m_rebuild = false;
};
