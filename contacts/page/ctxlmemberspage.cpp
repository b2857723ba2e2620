/*
 * Assembles the body of the contacts page once, in the constructor; afterwards the class only
 * hands out pointers to the parts. The pages are created without a parent, named, and then given
 * to the stack, which takes ownership of them. The order in which they are added is what gives
 * each its PageIndex value, and switching pages is left to callers of stackedWidget().
 */
#include <contacts/page/ctxlmemberspage.h>

#include <company/teampages/cteampagefactory.h>
#include <contacts/page/cchatwidget.h>
#include <contacts/page/cfriendrequestwidget.h>
#include <contacts/page/cmemberspages.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <core/screenpictures.h>

namespace {

// The company organisation chart is the company workbench's page of work
// type 4, which the company library registers; a plain page stands in
// without it.
QWidget *organisationChart()
{
    // The factory may return null. The constructor names the result and adds it to the stack
    // without a check, so a real widget has to come back in either case.
    if (QWidget *chart = CTeamPageFactory::createPage(CTeamPageFactory::workTypeKey(4), nullptr))
        return chart;
    return new QWidget;
}

} // namespace

CTxlMembersPage::CTxlMembersPage(QWidget *parent)
    : QWidget(parent)
    , m_left(new QWidget(this))
    , m_stack(new QStackedWidget(this))
    , m_myDevice(new CMyDevicePage)
    , m_groupMembers(new CGroupMembersPage)
    , m_chatGroups(new CCharGroupsPage)
    , m_team(organisationChart())
    , m_friendRequests(new CFriendRequestWidget)
    , m_chat(new CChatWidget)
{
    setObjectName(QStringLiteral("CTxlMembersPage"));
    setWindowTitle(QStringLiteral("CTxlMembersPage"));
    resize(713, 535);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_left->setObjectName(QStringLiteral("widget_4"));
    // With no margins or spacing, the stack gets all the width this column leaves: 713 - 215 = 498
    // px at the initial size.
    m_left->setFixedWidth(kLeftColumnWidth);
    m_left->setMinimumHeight(220);
    m_left->setAttribute(Qt::WA_StyledBackground, true);
    m_left->setStyleSheet(QStringLiteral("QWidget#widget_4{background-color:rgb(237,239,245);}"));
    layout->addWidget(m_left, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(6);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    column->addWidget(m_stack);
    layout->addLayout(column, 10);

    // No member keeps this page, so it is reached through the stack, by EmptyPage or its object
    // name.
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptypage"));
    empty->setAttribute(Qt::WA_StyledBackground, true);
    empty->setStyleSheet(QStringLiteral("QWidget#emptypage{background-color:rgb(237,239,245);}"));
    auto *emptyLayout = new QVBoxLayout(empty);
    auto *holder = new QWidget(empty);
    holder->setObjectName(QStringLiteral("widget_3"));
    holder->setFocusPolicy(Qt::ClickFocus);
    auto *holderLayout = new QHBoxLayout(holder);
    auto *picture = new QLabel(holder);
    picture->setObjectName(QStringLiteral("label"));
    picture->setFixedSize(120, 120);
    picture->setPixmap(screenpictures::load(QStringLiteral(":/style/blue/wushuju/Mail list_icon.png")));
    picture->setScaledContents(true);
    holderLayout->addWidget(picture, 0, Qt::AlignCenter);
    emptyLayout->addWidget(holder);

    m_myDevice->setObjectName(QStringLiteral("mydevicepage"));
    m_groupMembers->setObjectName(QStringLiteral("groupmemberspage"));
    m_chatGroups->setObjectName(QStringLiteral("chatgroupspage"));
    m_team->setObjectName(QStringLiteral("teampage"));
    m_friendRequests->setObjectName(QStringLiteral("xpypage"));
    m_chat->setObjectName(QStringLiteral("chatpage"));
    // Each addWidget takes the next index, from 0 for the empty page to 6 for the chat area. A
    // page inserted between them shifts all later ones, so PageIndex must change with this order.
    m_stack->addWidget(empty);
    m_stack->addWidget(m_myDevice);
    m_stack->addWidget(m_groupMembers);
    m_stack->addWidget(m_chatGroups);
    m_stack->addWidget(m_team);
    m_stack->addWidget(m_friendRequests);
    m_stack->addWidget(m_chat);
    m_stack->setCurrentIndex(EmptyPage);
}
