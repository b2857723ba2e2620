// The three reloadable pages of the address-book stack: the chat groups
// ("我的群组(n)"), the members of one contact group and "我的设备". Each lists
// cards (contacts/page/cmembercards.h) in a wrapping flow under a 68 px title
// bar and relays a card's chat request. The pages rebuild in the paint after
// fresh data, and only while shown, so bursts of answers cost one rebuild.
//
// GUI thread only.
#pragma once

#include <contacts/page/imemberspage.h>

#include <QMap>
#include <QPointer>
#include <QWidget>

class CGroupScrollItemWidget;
class CLineEdit;
class CPersonScrollItemWidget;
class CScrollWidget;
class QHBoxLayout;
class QLabel;
class QMovie;
class QPushButton;
class QStackedWidget;
class QTimer;
struct TaskBo;

// Common body: the title bar over a stack of the card flow (page 0) and the
// loading and empty state (page 1).
class CMembersPageBase : public QWidget, public IMembersPage
{
    Q_OBJECT
public:
    CMembersPageBase(const QString &objectName, const QString &title, bool withStates, QWidget *parent);

    CScrollWidget *itemsWidget() const { return m_items; }
    QLabel *titleLabel() const { return m_title; }
    QStackedWidget *stackedWidget() const { return m_stack; }
    bool isLoading() const;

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

private:
    QLabel *m_title;
    QHBoxLayout *m_titleLayout;
    QStackedWidget *m_stack = nullptr;
    CScrollWidget *m_items;
    QLabel *m_loading = nullptr;
    QLabel *m_noData = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_action = nullptr;
    QMovie *m_movie = nullptr;
};

// "我的群组(n)": the companies and discussion groups of the user, companies
// first, newest first within each; a card keeps its place once shown.
class CCharGroupsPage : public CMembersPageBase
{
    Q_OBJECT
public:
    explicit CCharGroupsPage(QWidget *parent = nullptr);
    void refreshPage(qint64 id) override;
    CGroupScrollItemWidget *card(qint64 groupId) const { return m_cards.value(groupId); }

    static bool groupLess(const TaskBo &a, const TaskBo &b);

public slots:
    void onResponseGetChatGroups();
    void on_pushButton_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildRows();

    bool m_rebuild = false;
    QMap<qint64, CGroupScrollItemWidget *> m_cards;
};

// The members of one contact group, up to 31 new cards per pass; the rest
// come as the user scrolls to the bottom. The title renames the group in
// place for groups of the user's own (type 1), which may also be deleted.
class CGroupMembersPage : public CMembersPageBase
{
    Q_OBJECT
public:
    explicit CGroupMembersPage(QWidget *parent = nullptr);
    void refreshPage(qint64 id) override;
    qint64 groupId() const { return m_groupId; }
    int cardCount() const { return m_cards.size(); }
    CPersonScrollItemWidget *card(qint64 personId) const { return m_cards.value(personId); }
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

    qint64 m_groupId = -1;
    bool m_rebuild = false;
    CLineEdit *m_editor;
    QWidget *m_nameBox;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
    QString m_groupName;
    QMap<qint64, CPersonScrollItemWidget *> m_cards;
    QTimer *m_timer;
    int m_pass = 0;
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
