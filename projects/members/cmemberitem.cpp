/*
 * Draws one project member as a card and decides which actions the current user gets on it.
 * setMember looks the person up, falls back to the member record if that fails, and then derives
 * the texts, the role badge and the buttons. Roles come from m_project, so the project has to be
 * in place before setMember runs. Dialogs are opened through one function shared by all cards, and
 * chats through a navigation request, which keeps the card free of links to those windows. When
 * the users manager reports new details for the person, the texts are refreshed.
 */
#include <projects/members/cmemberitem.h>

#include <app/mainpages/windowopeners.h>
#include <data/organisation/cusermanager.h>
#include <projects/projectnavigate.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One opener for all cards, created empty on first use, which spares it any dependence on the
// order in which static objects are initialised. While it is empty, the overview and evaluation
// buttons stay hidden.
CMemberItem::DialogOpener &dialogOpener()
{
    static CMemberItem::DialogOpener opener;
    return opener;
}

QPushButton *newIconButton(QWidget *parent, const char *name, const QString &tip, const char *picture)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(24, 24);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton{border:none;border-image:url(%1);}").arg(QLatin1String(picture)));
    return button;
}

QLabel *newCaption(QWidget *parent, const QString &text)
{
    auto *caption = new QLabel(text, parent);
    caption->setMaximumWidth(45);
    caption->setStyleSheet(QStringLiteral("color:rgb(153,153,153);font-size:14px;"));
    return caption;
}

} // namespace

// Set this before cards are filled: updateButtons reads the opener when it runs, and cards already
// filled do not follow a later change. The click handlers look it up afresh, so a replaced opener
// serves existing buttons too.
void CMemberItem::setDialogOpener(DialogOpener opener)
{
    dialogOpener() = std::move(opener);
}

CMemberItem::CMemberItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CMemberItem"));
    setFixedSize(288, 170);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#CMemberItem{background:white;border-radius:3px;}"
                                 "QWidget#CMemberItem:hover{background:rgb(248,248,248);}"
                                 "QWidget{font-family:\"微软雅黑\";}"));
    m_picture = new CLabel(this);
    m_picture->setObjectName(QStringLiteral("labelIcon"));
    m_picture->setFixedSize(48, 48);
    m_picture->setScaledContents(true);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_name = new CElidedLabel(this);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setCursor(Qt::PointingHandCursor);
    m_name->setStyleSheet(QStringLiteral("color:#333333;font-size:16px;"));
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("labelRole"));
    m_badge->setFixedSize(80, 24);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(
        QStringLiteral("color:white;font-size:12px;background:rgb(64,156,242);border-radius:3px;"));
    // Hidden until updateRoleBadge finds a role to show.
    m_badge->hide();
    m_account = new QLabel(this);
    m_account->setObjectName(QStringLiteral("labelAccount"));
    m_account->setStyleSheet(QStringLiteral("color:rgb(102,102,102);font-size:14px;"));
    m_overview = newIconButton(
        this, "btnGzgk", QStringLiteral("工作概况"), ":/style/blue/team/team_member_icon_overview_n.png");
    m_evaluation = newIconButton(
        this, "btnCypj", QStringLiteral("评价"), ":/style/blue/team/team_member_icon_evaluate_n.png");
    m_chat = newIconButton(
        this, "btnChat", QStringLiteral("发消息"), ":/style/blue/team/team_member_icon_chat_n.png");
    auto *separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("line"));
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral("background:rgb(238,238,238);border:none;"));
    m_occupation = new CElidedLabel(this);
    m_occupation->setObjectName(QStringLiteral("labelOccupation"));
    m_occupation->setStyleSheet(QStringLiteral("color:rgb(102,102,102);font-size:14px;"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(14);
    layout->addWidget(m_picture, 0, Qt::AlignTop);
    auto *right = new QVBoxLayout;
    right->setSpacing(10);
    auto *nameLine = new QHBoxLayout;
    nameLine->addWidget(m_name, 1);
    nameLine->addWidget(m_badge);
    right->addLayout(nameLine);
    auto *accountLine = new QHBoxLayout;
    accountLine->addWidget(newCaption(this, QStringLiteral("账号：")));
    accountLine->addWidget(m_account, 1);
    right->addLayout(accountLine);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(30);
    buttons->addWidget(m_overview);
    buttons->addWidget(m_evaluation);
    buttons->addWidget(m_chat);
    buttons->addStretch(1);
    right->addLayout(buttons);
    right->addWidget(separator);
    auto *occupationLine = new QHBoxLayout;
    occupationLine->addWidget(newCaption(this, QStringLiteral("职业：")));
    occupationLine->addWidget(m_occupation, 1);
    right->addLayout(occupationLine);
    layout->addLayout(right, 1);

    connect(m_overview, &QPushButton::clicked, this, &CMemberItem::onBtnGzgkClicked);
    connect(m_evaluation, &QPushButton::clicked, this, &CMemberItem::onBtnCypjClicked);
    connect(m_chat, &QPushButton::clicked, this, &CMemberItem::onBtnChatClicked);
    CUserManager *users = CUserManager::instance();
    // Both signals lead to the same slot, as a person fetched and a person changed call for the
    // same refresh. They arrive for any person, so the slot compares the id.
    connect(users, &CUserManager::signal_response_getpersoninfo, this, &CMemberItem::onGetPersonInfo);
    connect(users, &CUserManager::signal_response_updateuserinfo, this, &CMemberItem::onGetPersonInfo);
    // The name and the picture are labels without a click signal of their own here, so their mouse
    // presses are caught in eventFilter.
    m_name->installEventFilter(this);
    m_picture->installEventFilter(this);
}

// Gives a usable record even for someone the users manager cannot supply. The record is then
// started anew, so nothing from the failed lookup remains, and gets the name and id from the
// project's member entry; the card can still show a name and address its actions.
PersonBean CMemberItem::lookUpPerson() const
{
    PersonBean person;
    if (!CUserManager::instance()->personById(m_member.resourceId, person, true)) {
        person = PersonBean();
        person.setRemarkName(m_member.personName);
        person.id = m_member.resourceId;
    }
    return person;
}

void CMemberItem::setMember(TaskMemberBean member)
{
    m_member = std::move(member);
    const PersonBean person = lookUpPerson();
    // Has to come before the badge and the buttons are updated, since both judge the role by
    // m_memberId.
    m_memberId = person.id;
    showPerson(person);
    m_picture->setUserId(m_member.resourceId);
    updateRoleBadge();
    updateButtons();
}

// Fills in for missing details: without a display name the user name stands in, and an empty
// occupation reads 无. Also used for later refreshes, so it touches neither the badge nor the
// buttons.
void CMemberItem::showPerson(const PersonBean &person)
{
    QString name = person.displayName();
    if (name.isEmpty())
        name = person.username;
    const QString occupation = person.occupationName.isEmpty() ? QStringLiteral("无") : person.occupationName;
    m_name->setElidedText(name);
    m_account->setText(person.username);
    m_occupation->setElidedText(occupation);
}

void CMemberItem::updateRoleBadge()
{
    // Hidden first, so that a card refilled with an ordinary member does not keep the badge of the
    // one before.
    m_badge->hide();
    if (!m_project.isAdmin(m_memberId))
        return;
    // The order settles which title wins: someone who is both the project's manager and a team
    // manager gets the project title. Whoever passes isAdmin but neither test is shown as a plain
    // administrator, on a narrower badge for the shorter text.
    if (m_memberId == m_project.managerId()) {
        m_badge->setText(QStringLiteral("项目负责人"));
        m_badge->setFixedWidth(80);
    } else if (m_project.isTeamManager(m_memberId)) {
        m_badge->setText(QStringLiteral("公司负责人"));
        m_badge->setFixedWidth(80);
    } else {
        m_badge->setText(QStringLiteral("管理员"));
        m_badge->setFixedWidth(60);
    }
    m_badge->show();
}

// Ordinary users get overview and evaluation on their own card and on no other. The project's
// manager gets the overview on all cards and the evaluation on all but their own. Other
// administrators get both on their own card and on those of members who are not administrators;
// for a fellow administrator both are hidden.
void CMemberItem::updateButtons()
{
    const bool own = CUserManager::instance()->isCurrentUser(m_memberId);
    bool evaluation = own;
    bool overview = own;
    // Tested before the administrator case, so a manager who also counts as an administrator gets
    // the wider rights.
    if (m_project.isCurrentUserManager()) {
        evaluation = !own;
        overview = true;
    } else if (m_project.isCurrentUserAdmin()) {
        evaluation = own || !m_project.isAdmin(m_memberId);
        overview = evaluation;
    }
    const bool canOpen = static_cast<bool>(dialogOpener());
    m_evaluation->setVisible(evaluation && canOpen);
    m_overview->setVisible(overview && canOpen);
    // Does not depend on the opener, because a chat is requested through projectnavigate; it is
    // left out just on the user's own card.
    m_chat->setVisible(!own);
}

// Serves both the chat button and the callback that eventFilter gives to the contact card.
void CMemberItem::onBtnChatClicked()
{
    // The project page's own chat request (CProjectPageWidget::openPersonChat),
    // without linking that page into every program that shows a card.
    projectnavigate::post(navigate::chatWith(m_memberId));
}

void CMemberItem::onBtnGzgkClicked()
{
    if (dialogOpener())
        dialogOpener()(QStringLiteral("CGzkkWidget"), m_memberId);
}

void CMemberItem::onBtnCypjClicked()
{
    if (dialogOpener())
        dialogOpener()(QStringLiteral("CCypjWidget"), m_memberId);
}

// The id is compared with the member entry's resourceId, the same key lookUpPerson uses, so the
// refresh reads the record the signal is about.
void CMemberItem::onGetPersonInfo(qlonglong id)
{
    if (id != m_member.resourceId)
        return;
    showPerson(lookUpPerson());
}

bool CMemberItem::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts to the press of any mouse button, not to the release. Returning true ends the event
    // here, so neither the label nor the card handles the press as well.
    if ((watched == m_name || watched == m_picture) && event->type() == QEvent::MouseButtonPress) {
        windowopeners::contactCard(m_memberId, this, [this] { onBtnChatClicked(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Prefers the tool tip, since the text of an elided label can be a shortened form; the text serves
// when no tip is set.
QString CMemberItem::nameText() const
{
    return m_name->toolTip().isEmpty() ? m_name->text() : m_name->toolTip();
}

QString CMemberItem::accountText() const
{
    return m_account->text();
}

QString CMemberItem::occupationText() const
{
    return m_occupation->toolTip().isEmpty() ? m_occupation->text() : m_occupation->toolTip();
}

// Hiding the badge does not clear its text, so the title of an earlier member can still be
// returned; ask badgeShown first.
QString CMemberItem::badgeText() const
{
    return m_badge->text();
}

// isHidden tells whether the badge itself was hidden, whereas isVisible would also be false while
// the card or its window is not on screen. The three button queries below rely on the same
// difference.
bool CMemberItem::badgeShown() const
{
    return !m_badge->isHidden();
}

bool CMemberItem::overviewShown() const
{
    return !m_overview->isHidden();
}

bool CMemberItem::evaluationShown() const
{
    return !m_evaluation->isHidden();
}

bool CMemberItem::chatShown() const
{
    return !m_chat->isHidden();
}
