// The body of the contacts page: a fixed 215 px left column (the page lays
// its navigation panel over it) and a stack of seven pages of which one
// shows. The indexes are the contract with the contacts page: 0 the empty
// page, 1 my devices, 2 group members, 3 chat groups, 4 the company
// organisation chart, 5 the friend requests, 6 the chat area.
//
// GUI thread only.
#pragma once

#include <QWidget>

class CCharGroupsPage;
class CChatWidget;
class CFriendRequestWidget;
class CGroupMembersPage;
class CMyDevicePage;
class QStackedWidget;

class CTxlMembersPage : public QWidget
{
    Q_OBJECT
public:
    enum PageIndex {
        EmptyPage = 0,
        MyDevicePage = 1,
        GroupMembersPage = 2,
        ChatGroupsPage = 3,
        TeamPage = 4,
        FriendRequestPage = 5,
        ChatPage = 6,
    };
    static constexpr int kLeftColumnWidth = 215;

    explicit CTxlMembersPage(QWidget *parent = nullptr);

    QStackedWidget *stackedWidget() const { return m_stack; }
    QWidget *leftColumn() const { return m_left; }
    CMyDevicePage *mydevicepage() const { return m_myDevice; }
    CGroupMembersPage *groupmemberspage() const { return m_groupMembers; }
    CCharGroupsPage *chatgroupspage() const { return m_chatGroups; }
    // The company organisation chart (the company library's), or a plain page.
    QWidget *teampage() const { return m_team; }
    CFriendRequestWidget *xpypage() const { return m_friendRequests; }
    CChatWidget *chatpage() const { return m_chat; }

private:
    QWidget *m_left;
    QStackedWidget *m_stack;
    CMyDevicePage *m_myDevice;
    CGroupMembersPage *m_groupMembers;
    CCharGroupsPage *m_chatGroups;
    QWidget *m_team;
    CFriendRequestWidget *m_friendRequests;
    CChatWidget *m_chat;
};
