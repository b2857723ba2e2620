/*
 * Turns the friend requests held by CMessageDB into cards and carries the user's answers back to
 * the store. Clicks and new data meet in paintEvent, which first carries out the stored click and
 * then rebuilds the list. An accept spans several calls: performAction opens the group chooser,
 * onAddFriendTo sends the answer and notes the request in m_acceptingRequestId, and the result
 * marks the card and opens the chat. m_acceptingRequestId and m_clearing tell answers to this
 * page's own calls from others, which are ignored.
 */
#include <contacts/page/cfriendrequestwidget.h>

#include <contacts/confirmclear.h>
#include <contacts/page/caddfriendto.h>
#include <contacts/page/cfriendrequestitemwidget.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/im/cmessagedb.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>
#include <data/requestended.h>
#include <widgets/cards/cscrollwidget.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kFriendRequests = CMessageDB::MessageKind_FriendRequest;
const char *const kNotAFriend = "对方不在你的好友列表中，请先添加对方为好友";

// Operation 4 counts as the user's own without a look at the sender. In other states the sender
// decides, so a request the user sent stays his own after its operation changes, for example to 1.
bool isOwnRequest(const FriendRequestRecord &record)
{
    return record.operation == 4 || CUserManager::instance()->isCurrentUser(record.fromId);
}

// The other person of a request, as the card names him: the request's own
// nick, else his name in the address book, else his id.
QString requestCardName(const FriendRequestRecord &record)
{
    const bool own = isOwnRequest(record);
    const QString nick = own ? record.toNick : record.fromNick;
    // A nick of blanks counts as missing. With the nick "  " and no usable name in the address
    // book, person 1234 is shown as "1234".
    if (!nick.trimmed().isEmpty())
        return nick;
    const qint64 person = own ? record.toId : record.fromId;
    PersonBean bean;
    if (CUserManager::instance()->personById(person, bean, false) && !bean.displayName().isEmpty())
        return bean.displayName();
    return QString::number(person);
}

} // namespace

CFriendRequestWidget::CFriendRequestWidget(QWidget *parent)
    : QWidget(parent)
    , m_clear(new QPushButton)
    , m_loading(new CLoadingBaseWidget)
    , m_flow(new CScrollWidget)
{
    setObjectName(QStringLiteral("CFriendRequestWidget"));
    resize(624, 649);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget_xpy"));
    bar->setFixedHeight(68);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(
        QStringLiteral("QWidget#widget_xpy{background:white;border-bottom:1px solid #dbdbdb;}"));
    auto *title = new QLabel(QStringLiteral("新朋友"), bar);
    title->setObjectName(QStringLiteral("labelGroupInfo"));
    title->setStyleSheet(QStringLiteral("font:18px \"微软雅黑\";color:#333333;"));
    m_clear->setParent(bar);
    m_clear->setObjectName(QStringLiteral("btnClear"));
    m_clear->setFixedSize(25, 25);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setToolTip(QStringLiteral("清空全部消息"));
    m_clear->setWhatsThis(QStringLiteral("<html><head/><body><p>清空全部消息</p></body></html>"));
    m_clear->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;image:url(:/style/blue/dingbutools/noticeCentre_icon_del_n.png);}"
        "QPushButton:hover{image:url(:/style/blue/dingbutools/noticeCentre_icon_del_h.png);}"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(30, 0, 30, 0);
    barLayout->addWidget(title);
    barLayout->addStretch();
    barLayout->addWidget(m_clear);
    layout->addWidget(bar);
    m_loading->setParent(this);
    m_loading->setObjectName(QStringLiteral("loadingWidget"));
    layout->addWidget(m_loading, 1);
    m_flow->setSpacing(Qt::Horizontal | Qt::Vertical, 10);
    m_loading->setDataWidget(m_flow);
    m_loading->setNoDataInfo(QStringLiteral("image: url(:/style/blue/wushuju/postbox_icon.png);"),
        QStringLiteral(":/style/blue/gif/loading_100.gif"), QStringLiteral("你当前没有消息"));

    connect(CUserManager::instance(), &CUserManager::signal_response_addfriend, this,
        &CFriendRequestWidget::onResponseAddFriend);
    CMessageDB *store = CMessageDB::instance();
    connect(store, &CMessageDB::signal_getfriendrequestmessage, this,
        &CFriendRequestWidget::onResponseFriendRequestMessage);
    connect(store, &CMessageDB::signal_friendrequestscleared, this,
        &CFriendRequestWidget::onFriendRequestsCleared);
    // The chat opens once the acceptance is answered.
    connect(CUserManager::instance(), &CUserManager::signal_acceptFriendResult, this,
        [this](qint64, bool ok, const QString &message) {
            // The order matters: the first call sets m_acceptConfirmed, without which the second
            // does nothing. After a failure the first call resets m_acceptingRequestId, which
            // stops the second as well.
            onResponseAgreeAddFriend(ok, message);
            onResponseJumpToFriend();
        });
    connect(m_clear, &QPushButton::clicked, this, &CFriendRequestWidget::onBtnClearClicked);
    datarequest::onRequestEnded(store, this, [this](int type, const QVariant &, const QString &message) {
        if (type == MethodType_GetFriendRequestMessage)
            onRequestsFailed(message);
    });
    connect(m_loading, &CLoadingBaseWidget::retryRequested, this, &CFriendRequestWidget::requestMessages);
    // Shows what the store already holds; asking for new data is left to requestMessages. As this
    // is a virtual call in a constructor, an override in a subclass does not run here.
    reloadList();
}

// The ids come from m_order, as m_cards is sorted by id and not by time.
QList<qint64> CFriendRequestWidget::cardOrder() const
{
    QList<qint64> ids;
    for (const CFriendRequestItemWidget *card : m_order)
        ids.append(card->requestId());
    return ids;
}

// Rebuilds the list from the store. m_cards and m_order hold plain pointers, so they are emptied
// together with the flow; otherwise card() and a late accept result would reach cards of the old
// list.
void CFriendRequestWidget::reloadList()
{
    m_loading->showLoadingPage();
    m_flow->clearItems();
    m_cards.clear();
    m_order.clear();
    QList<FriendRequestRecord> records = CMessageDB::instance()->friendRequests().values();
    // Latest first: send times 10, 30, 20 come out as 30, 20, 10. The stable sort leaves requests
    // with equal times in the order values() gave them.
    std::stable_sort(records.begin(), records.end(),
        [](const FriendRequestRecord &a, const FriendRequestRecord &b) { return a.sendTime > b.sendTime; });
    for (const FriendRequestRecord &record : qAsConst(records)) {
        auto *card = new CFriendRequestItemWidget;
        card->setRequestState(record.operation);
        card->setRequestId(record.id);
        card->setUserId(record.operation == 4 ? record.toId : record.fromId);
        card->setTexts(requestCardName(record),
            isOwnRequest(record) ? QStringLiteral("请求添加对方为好友") : QStringLiteral("申请添加你为好友"),
            record.message.isEmpty() ? record.content : record.message);
        m_cards.insert(record.id, card);
        m_order.append(card);
        m_flow->addItemWidget(card);
        connect(card, &CFriendRequestItemWidget::signal_controlclicked, this,
            &CFriendRequestWidget::onItemClicked);
    }
    m_loading->showResultPage(m_flow->itemCount() > 0);
}

// The loading page stays until the answer comes: new data ends it through the reload in
// paintEvent, a failure through onRequestsFailed.
void CFriendRequestWidget::requestMessages()
{
    m_loading->showLoadingPage();
    CMessageDB::instance()->GetMessages(kFriendRequests, false);
}

void CFriendRequestWidget::onRequestsFailed(const QString &message)
{
    // A failure counts only while the page is waiting; once something else is shown, a late one
    // must not replace it.
    if (!m_loading->loadingPageShown())
        return;
    if (m_flow->itemCount() > 0)
        m_loading->showResultPage(true);
    else
        m_loading->showFailurePage(message.isEmpty() ? QStringLiteral("新朋友消息获取失败") : message);
}

void CFriendRequestWidget::clearAll()
{
    // Set before the call, so that an answer arriving during it is already recognised by
    // onFriendRequestsCleared.
    m_clearing = true;
    CMessageDB::instance()->clearMessages(kFriendRequests);
}

void CFriendRequestWidget::onItemClicked(qint64 requestId, int action)
{
    m_pendingRequestId = requestId;
    m_pendingAction = action;
    // The click needs a flag of its own, because action 0 is a real one (accept) and cannot mean
    // "nothing stored".
    m_actionPending = true;
    update();
}

void CFriendRequestWidget::onResponseFriendRequestMessage()
{
    // Several signals before the next paint end in a single reload.
    m_reloadPending = true;
    update();
}

void CFriendRequestWidget::paintEvent(QPaintEvent *event)
{
    if (m_actionPending) {
        // Reset before the work, so that another paint during performAction does not carry out the
        // same click twice.
        m_actionPending = false;
        performAction(m_pendingRequestId, m_pendingAction);
        // The chooser's signal carries just a group id, so onAddFriendTo takes the request from
        // here once the pending id is reset.
        m_lastRequestId = m_pendingRequestId;
        m_pendingRequestId = 0;
        m_pendingAction = -1;
    }
    if (m_reloadPending) {
        // Reset before the rebuild, so that news arriving during it asks for another reload
        // instead of being lost.
        m_reloadPending = false;
        reloadList();
    }
    QWidget::paintEvent(event);
}

// The action is the card's state at the time of the click, or 2 from its second button: 0 asks for
// a group, 1 and 5 open the chat, 2 refuses. Other values, such as 4, do nothing, and -1 or
// request id 0 mean that no click is stored.
void CFriendRequestWidget::performAction(qint64 requestId, int action)
{
    if (action == -1 || requestId == 0)
        return;
    switch (action) {
    case 0: {
        auto *chooser = qobject_cast<CAddFriendTo *>(
            ShowWidgetByName<CAddFriendTo>(QStringLiteral("CAddFriendTo"), QStringLiteral("选择分组")));
        // The cast also gives null for a widget of another class; the request then stays
        // unanswered.
        if (!chooser)
            return;
        chooser->setLastRowShown(false);
        connect(chooser, &CAddFriendTo::signal_okclicked, this, &CFriendRequestWidget::onAddFriendTo);
        break;
    }
    case 1:
    case 5:
        chatWithSender(requestId, false);
        break;
    case 2:
        // The answer 0 refuses and goes with -1 in place of a group; onAddFriendTo sends 1 and the
        // chosen group id.
        CMessageDB::instance()->answerFriendRequest(kFriendRequests, requestId, 0, -1);
        break;
    default:
        break;
    }
}

void CFriendRequestWidget::onAddFriendTo(qint64 groupId)
{
    // The request is noted and the old confirmation dropped before the answer is sent, so the
    // result handlers find the right state however soon they are called.
    m_acceptingRequestId = m_lastRequestId;
    m_acceptConfirmed = false;
    CMessageDB::instance()->answerFriendRequest(kFriendRequests, m_lastRequestId, 1, groupId);
}

// The person in the signal is not used; the sender comes from the record of the request being
// accepted. Nothing is cleared when no accept is waiting or the store no longer has the record.
// onResponseJumpToFriend can clear the same entry, which covers this signal arriving after the
// accept has ended.
void CFriendRequestWidget::onResponseAddFriend(qlonglong personId)
{
    Q_UNUSED(personId)
    // Only this page's own accept clears its sender's unread entry.
    FriendRequestRecord record;
    if (m_acceptingRequestId == 0
        || !CMessageDB::instance()->friendRequestById(kFriendRequests, m_acceptingRequestId, record))
        return;
    CMessageManager::instance()->clearMessage(kFriendRequests, record.fromId);
}

void CFriendRequestWidget::onResponseAgreeAddFriend(bool ok, const QString &message)
{
    if (m_acceptingRequestId == 0)
        return;
    if (!ok) {
        // Ends the wait, so that a later result is not taken for this request. The card keeps its
        // state and can be accepted again.
        m_acceptingRequestId = 0;
        CTools::showTip(message.isEmpty() ? QStringLiteral("接受好友请求失败") : message);
        return;
    }
    // Allows onResponseJumpToFriend to go on. The card is looked up by id, because a reload may
    // have replaced it since the click; if there is none now, just the relabelling is left out.
    m_acceptConfirmed = true;
    // The accepted card offers the chat from now on, not "接受" again.
    if (CFriendRequestItemWidget *card = m_cards.value(m_acceptingRequestId))
        card->setRequestState(1);
}

void CFriendRequestWidget::onResponseJumpToFriend()
{
    const qint64 requestId = m_acceptingRequestId;
    if (requestId == 0 || !m_acceptConfirmed)
        return;
    // Reset before the chat is asked for, so that one accept leads to one chat even if this slot
    // is called again meanwhile.
    m_acceptingRequestId = 0;
    m_acceptConfirmed = false;
    if (const qint64 sender = chatWithSender(requestId, true))
        CMessageManager::instance()->clearMessage(kFriendRequests, sender);
}

// Returns 0 silently when the store has no such request, and 0 with a tip when the sender is not
// found as a contact. The flag is true after a confirmed accept and false for a click on a card
// that already offers the chat.
qint64 CFriendRequestWidget::chatWithSender(qint64 requestId, bool accepted)
{
    FriendRequestRecord record;
    if (!CMessageDB::instance()->friendRequestById(kFriendRequests, requestId, record))
        return 0;
    PersonBean person;
    if (!CUserManager::instance()->personById(record.fromId, person, true)) {
        CTools::showTip(QString::fromUtf8(kNotAFriend));
        return 0;
    }
    // Set before the signal, so that a receiver can already read chatPersonId().
    m_chatPersonId = record.fromId;
    emit signal_switchtochatwindow(0, record.fromId, accepted);
    return record.fromId;
}

void CFriendRequestWidget::onBtnClearClicked()
{
    // Nothing is cleared yet: the helper is told whether the list is empty and gets the slot that
    // starts the clearing.
    askToClearAll(m_flow->itemCount() == 0, this, &CFriendRequestWidget::onClearSelectOk);
}

void CFriendRequestWidget::onClearSelectOk()
{
    clearAll();
}

void CFriendRequestWidget::onFriendRequestsCleared(bool ok, const QString &message)
{
    if (!m_clearing)
        return;
    // Dropped before the result is examined, so success and failure both end the wait.
    m_clearing = false;
    if (!ok) {
        CTools::showTip(message.isEmpty() ? QStringLiteral("清空失败") : message);
        return;
    }
    CMessageManager::instance()->clearMessage(kFriendRequests, 0);
    // The rebuild need not wait for a paint, as this call comes from the store's signal and not
    // from a card that would be replaced.
    reloadList();
    CTools::showTip(QStringLiteral("操作成功！"));
}
