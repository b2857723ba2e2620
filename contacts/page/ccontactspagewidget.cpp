#include <contacts/page/ccontactspagewidget.h>

#include <app/imhost/imsdk/session_window_helper.h>
#include <app/mainpages/cmainpageregistry.h>
#include <contacts/page/cchatwidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/cfriendrequestwidget.h>
#include <contacts/page/cnewmessagewidget.h>
#include <contacts/page/ctxlmemberspage.h>
#include <core/cnavigatemanager.h>
#include <data/im/cmessagemanager.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

ORV_MAIN_PAGE(NavigateParam::kContacts, CContactsPageWidget);

using dvz_comp::CSessionWindowHelper;

namespace {

constexpr int kFriendRequests = 2;
constexpr int kNewFriendsRow = 6;

QString tabStyle()
{
    return QStringLiteral(
        "QPushButton{font:14px \"微软雅黑\";color:#666666;background:rgb(237,239,245);border:none;}"
        "QPushButton:checked{color:#333333;background:white;}");
}

QLabel *redDot(QWidget *parent, const QString &name, int x)
{
    auto *dot = new QLabel(parent);
    dot->setObjectName(name);
    dot->setGeometry(x, 23, 8, 8);
    dot->setStyleSheet(QStringLiteral("background:#fc4c45;border-radius:4px;"));
    dot->hide();
    return dot;
}

} // namespace

CContactsPageWidget::CContactsPageWidget(QWidget *parent)
    : QWidget(parent)
    , m_members(new CTxlMembersPage(this))
    , m_nav(new QWidget(m_members))
    , m_btnSession(new QPushButton(QStringLiteral("最新消息")))
    , m_btnTxl(new QPushButton(QStringLiteral("通讯录")))
    , m_stack(new QStackedWidget(m_nav))
    , m_sessions(new CNewMessageWidget)
    , m_tree(new CContactsTreeWidget)
    , m_chatTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("CContactsPageWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_members->setObjectName(QStringLiteral("txlmemebers_widget"));
    layout->addWidget(m_members);

    // The left panel lies over the stack's left column; its 5 px right
    // border shades the right half.
    m_nav->setObjectName(QStringLiteral("txlnav_widget"));
    m_nav->setFixedWidth(220);
    m_nav->setMinimumHeight(600);
    m_nav->move(0, 0);
    m_nav->setAttribute(Qt::WA_StyledBackground, true);
    m_nav->setStyleSheet(
        QStringLiteral("QWidget#txlnav_widget{background:rgb(253,253,253);border-right:5px solid "
                       "qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 rgba(0,0,0,20),stop:1 transparent);}"));
    auto *navLayout = new QVBoxLayout(m_nav);
    navLayout->setContentsMargins(0, 0, 5, 0);
    navLayout->setSpacing(0);
    auto *bar = new QWidget(m_nav);
    bar->setObjectName(QStringLiteral("widget_switch"));
    bar->setFixedHeight(54);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("QWidget#widget_switch{background:rgb(253,253,253);}"));
    for (QPushButton *button : {m_btnSession, m_btnTxl}) {
        button->setParent(bar);
        button->setCheckable(true);
        button->setFixedSize(108, 54);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(tabStyle());
    }
    m_btnSession->setObjectName(QStringLiteral("btnSession"));
    m_btnTxl->setObjectName(QStringLiteral("btnTxl"));
    m_btnSession->move(0, 0);
    m_btnTxl->move(108, 0);
    m_sessionDot = redDot(m_btnSession, QStringLiteral("label_session_msg"), 85);
    m_requestDot = redDot(m_btnTxl, QStringLiteral("label_txl_msg"), 78);
    navLayout->addWidget(bar);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_sessions->setObjectName(QStringLiteral("page_session"));
    auto *addressBook = new QWidget;
    addressBook->setObjectName(QStringLiteral("page_txl"));
    auto *bookLayout = new QVBoxLayout(addressBook);
    bookLayout->setContentsMargins(0, 0, 0, 0);
    bookLayout->setSpacing(0);
    auto *hint = new QWidget(addressBook);
    hint->setObjectName(QStringLiteral("widget_2"));
    hint->setFixedSize(215, 150);
    auto *hintTitle = new QLabel(QStringLiteral("通讯录"), hint);
    hintTitle->setObjectName(QStringLiteral("label_6"));
    hintTitle->setGeometry(20, 30, 180, 30);
    hintTitle->setStyleSheet(QStringLiteral("font:14pt \"微软雅黑\";color:#333333;"));
    auto *hintText = new QLabel(QStringLiteral("您可以查看单人或群组资料，或开始消息会话"), hint);
    hintText->setObjectName(QStringLiteral("label_5"));
    hintText->setGeometry(20, 70, 180, 50);
    hintText->setWordWrap(true);
    hintText->setStyleSheet(QStringLiteral("font:10pt \"微软雅黑\";color:#999999;"));
    bookLayout->addWidget(hint);
    m_tree->setParent(addressBook);
    bookLayout->addWidget(m_tree, 1);
    m_stack->addWidget(m_sessions);
    m_stack->addWidget(addressBook);
    navLayout->addWidget(m_stack, 1);
    m_btnTxl->setChecked(true);
    m_stack->setCurrentIndex(kAddressBookTab);
    m_members->stackedWidget()->setCurrentIndex(CTxlMembersPage::EmptyPage);

    CNavigateManager::instance()->clear();
    m_buttons.insert(kSessionTab, m_btnSession);
    m_buttons.insert(kAddressBookTab, m_btnTxl);
    connect(m_btnSession, &QPushButton::clicked, this, [this] { onButtonClicked(kSessionTab); });
    connect(m_btnTxl, &QPushButton::clicked, this, [this] { onButtonClicked(kAddressBookTab); });
    m_chatTimer->setSingleShot(true);
    connect(m_chatTimer, &QTimer::timeout, this, &CContactsPageWidget::onChatTimer);
    connect(
        m_tree, &CContactsTreeWidget::signal_groupitemclicked, this, &CContactsPageWidget::onBtnGroupClicked);
    connect(m_tree, &CContactsTreeWidget::signal_chatclicked, this, &CContactsPageWidget::onSendmsgClicked);
    connect(
        m_sessions, &CNewMessageWidget::signal_itemclicked, this, &CContactsPageWidget::onSessionItemClicked);
    connect(m_members->xpypage(), &CFriendRequestWidget::signal_switchtochatwindow, this,
        &CContactsPageWidget::onSwitchtochatwindow);
    CMessageManager *hub = CMessageManager::instance();
    connect(hub, &CMessageManager::signal_comingchatmessage, this,
        &CContactsPageWidget::onResponseComingChatMessage);
    connect(hub, &CMessageManager::signal_comingrequestmessage, this,
        &CContactsPageWidget::onResponseComingRequestMessage);
    updateUnreadMarks();
    m_tree->markForRefresh();
}

CContactsPageWidget::~CContactsPageWidget()
{
    CSessionWindowHelper::HideSessionWindow();
}

int CContactsPageWidget::currentTab() const
{
    return m_stack->currentIndex();
}

bool CContactsPageWidget::sessionDotShown() const
{
    return !m_sessionDot->isHidden();
}

bool CContactsPageWidget::requestDotShown() const
{
    return !m_requestDot->isHidden();
}

void CContactsPageWidget::navigate(NavigateParam &param)
{
    if (param.navId == NavigateParam::kChat) {
        onButtonClicked(kSessionTab);
        m_sessions->openFromNavigation(param);
        return;
    }
    if (param.navId == NavigateParam::kContacts && param.payload[0] == 1) {
        onButtonClicked(kAddressBookTab);
        m_tree->selectRow(CContactsTreeWidget::kNewFriendsKey);
    }
}

void CContactsPageWidget::onButtonClicked(int index)
{
    QPushButton *button = m_buttons.value(index);
    if (!button)
        return;
    button->setChecked(true);
    if (m_stack->currentIndex() == index)
        return;
    m_stack->setCurrentIndex(index);
    m_buttons.value(1 - index)->setChecked(false);
    CSessionWindowHelper::ShowSessionWindow(false);
    if (index == kAddressBookTab)
        m_tree->activate();
    else
        m_sessions->activate();
}

void CContactsPageWidget::openChat(qint64 id, bool team)
{
    m_members->stackedWidget()->setCurrentIndex(CTxlMembersPage::ChatPage);
    m_members->chatpage()->onBtnFriendClicked(id, team);
    // Whichever way it opened, the conversation in front is read.
    m_sessions->noteChatShown(id, team);
    updateUnreadMarks();
}

void CContactsPageWidget::onSendmsgClicked(int type, qint64 id)
{
    openChat(id, type == 4 || type == 5);
}

void CContactsPageWidget::onSessionItemClicked(qint64 id, bool team)
{
    openChat(id, team);
}

void CContactsPageWidget::onSwitchtochatwindow(int type, qint64 id, bool accepted)
{
    Q_UNUSED(accepted)
    onButtonClicked(kSessionTab);
    m_pendingChatKind = type;
    m_pendingChatId = id;
    m_chatTimer->start(kChatDelayMs);
}

void CContactsPageWidget::onChatTimer()
{
    if (m_pendingChatId == 0)
        return;
    m_members->stackedWidget()->setCurrentIndex(CTxlMembersPage::ChatPage);
    m_sessions->openSession(m_pendingChatKind, m_pendingChatId);
}

void CContactsPageWidget::onBtnGroupClicked(qint64 id, const QString &name)
{
    if (!name.isEmpty())
        return;
    if (id == kNewFriendsRow) {
        CSessionWindowHelper::ShowSessionWindow(false);
        CMessageManager::instance()->clearMessage(kFriendRequests, 0);
        m_members->stackedWidget()->setCurrentIndex(CTxlMembersPage::FriendRequestPage);
        m_members->xpypage()->requestMessages();
    } else if (id == 0) {
        m_members->stackedWidget()->setCurrentIndex(CTxlMembersPage::EmptyPage);
    }
}

void CContactsPageWidget::updateUnreadMarks()
{
    CMessageManager *hub = CMessageManager::instance();
    int chats = 0;
    for (int category : {12, 10, 6, 0})
        chats += hub->messageCount(category);
    m_sessionDot->setVisible(chats != 0);
    m_requestDot->setVisible(hub->messageCount(kFriendRequests) != 0);
}

void CContactsPageWidget::onResponseComingChatMessage(int category, qlonglong, qlonglong)
{
    if (category == 0 || category == 6 || category == 10 || category == 12)
        updateUnreadMarks();
}

void CContactsPageWidget::onResponseComingRequestMessage(int category, qlonglong, qlonglong, const QVariant &)
{
    if (category == kFriendRequests)
        updateUnreadMarks();
}

void CContactsPageWidget::resizeEvent(QResizeEvent *event)
{
    m_nav->setFixedHeight(height());
    QWidget::resizeEvent(event);
}

void CContactsPageWidget::closeEvent(QCloseEvent *event)
{
    CSessionWindowHelper::ShowSessionWindow(false);
    QWidget::closeEvent(event);
}
