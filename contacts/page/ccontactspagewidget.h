// The main-window page "通讯" (navigation 2) and the page every request to
// open a conversation reaches (navigation 12). On the left a 220 px panel
// with the tabs "最新消息" (the recent chats) and "通讯录" (the address
// book); on the right the address-book stack (CTxlMembersPage): the empty
// page, the friend requests or the chat area the chat window stands over.
// The page routes a choice of the left panel to the right page, opens
// conversations in the chat area and shows a red dot on each tab while
// there are unread entries for it.
//
// GUI thread only.
#pragma once

#include <app/mainpages/imainpage.h>
#include <app/mainpages/imovewidget.h>

#include <QMap>
#include <QWidget>

class CContactsTreeWidget;
class CNewMessageWidget;
class CTxlMembersPage;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

class CContactsPageWidget : public QWidget, public IMoveWidget, public IMainPage
{
    Q_OBJECT
public:
    static constexpr int kSessionTab = 0;
    static constexpr int kAddressBookTab = 1;
    static constexpr int kChatDelayMs = 100;

    explicit CContactsPageWidget(QWidget *parent = nullptr);
    ~CContactsPageWidget() override;

    void navigate(NavigateParam &param) override;
    // The chat window is placed by the chat area, never by the page.
    void moveSessionWindow() override { }
    void updateUnreadMarks();

    // Views for the main window's tests and the walk.
    CTxlMembersPage *membersPage() const { return m_members; }
    CNewMessageWidget *sessionPage() const { return m_sessions; }
    CContactsTreeWidget *contactsTree() const { return m_tree; }
    int currentTab() const;
    bool sessionDotShown() const;
    bool requestDotShown() const;

public slots:
    void onButtonClicked(int index);
    void onBtnGroupClicked(qint64 id, const QString &name = QString());
    void onSendmsgClicked(int type, qint64 id);
    void onSessionItemClicked(qint64 id, bool team);
    void onSwitchtochatwindow(int type, qint64 id, bool accepted);
    void onResponseComingChatMessage(int category, qlonglong, qlonglong);
    void onResponseComingRequestMessage(int category, qlonglong, qlonglong, const QVariant &);
    void onChatTimer();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openChat(qint64 id, bool team);

    CTxlMembersPage *m_members;
    QWidget *m_nav;
    QPushButton *m_btnSession;
    QPushButton *m_btnTxl;
    QLabel *m_sessionDot;
    QLabel *m_requestDot;
    QStackedWidget *m_stack;
    CNewMessageWidget *m_sessions;
    CContactsTreeWidget *m_tree;
    QMap<int, QPushButton *> m_buttons;
    QTimer *m_chatTimer;
    int m_pendingChatKind = 0;
    qint64 m_pendingChatId = 0;
};
