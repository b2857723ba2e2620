// The friend-request page "新朋友": one card per friend request that concerns
// the user, latest first: requests of others to accept (into a contact group
// the user picks) or refuse, accepted ones to chat with, and the user's own
// requests waiting for the other side. The requests live in CMessageDB; the
// page keeps none of its own.
//
// A card's click and the store's news never act at once: they are recorded
// and carried out at the next paint, after the card's signal has returned
// (the cards are rebuilt then), and a hidden page catches up when shown.
//
// Outcomes follow the service: an accepted card turns to "会话" and the
// sender's unread entry goes only when the service confirmed this page's own
// accept; "操作成功！" shows, and the store empties, only when the service
// confirmed the clearing, else its message shows.
//
// GUI thread only.
#pragma once

#include <QMap>
#include <QVariantMap>
#include <QWidget>

class CFriendRequestItemWidget;
class CLoadingBaseWidget;
class CScrollWidget;
class QPushButton;

class CFriendRequestWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFriendRequestWidget(QWidget *parent = nullptr);

    virtual void reloadList();
    virtual void requestMessages();
    virtual void clearAll();

    // Views for the page and its tests.
    CFriendRequestItemWidget *card(qint64 requestId) const { return m_cards.value(requestId); }
    QList<qint64> cardOrder() const;
    CLoadingBaseWidget *loadingWidget() const { return m_loading; }
    QPushButton *clearButton() const { return m_clear; }
    qint64 chatPersonId() const { return m_chatPersonId; }

signals:
    void signal_switchtochatwindow(int type, qint64 id, bool accepted);

public slots:
    void onItemClicked(qint64 requestId, int action);
    void onResponseFriendRequestMessage();
    void onAddFriendTo(qint64 groupId);
    void onResponseAddFriend(qlonglong personId);
    void onResponseJumpToFriend();
    void onBtnClearClicked();
    void onClearSelectOk();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onResponseAgreeAddFriend(bool ok, const QString &message);
    void onFriendRequestsCleared(bool ok, const QString &message);

private:
    // The list of requests did not come: the cards known stay, or the
    // failure shows with 重新加载.
    void onRequestsFailed(const QString &message);
    void performAction(qint64 requestId, int action);
    // Asks for the chat with the request's sender when he is a contact (else
    // the tip); the sender, or 0.
    qint64 chatWithSender(qint64 requestId, bool accepted);

    QPushButton *m_clear;
    CLoadingBaseWidget *m_loading;
    CScrollWidget *m_flow;
    QList<CFriendRequestItemWidget *> m_order;
    QMap<qint64, CFriendRequestItemWidget *> m_cards;
    qint64 m_pendingRequestId = 0;
    int m_pendingAction = -1;
    bool m_actionPending = false;
    qint64 m_lastRequestId = 0;
    bool m_reloadPending = false;
    qint64 m_chatPersonId = 0;
    // This page's accept waits for the service (request id), then its jump.
    qint64 m_acceptingRequestId = 0;
    bool m_acceptConfirmed = false;
    bool m_clearing = false;
};
