/*
 * Lays out the address-book cards and turns mouse events on them into chat requests or information
 * windows. The base class builds the white frame, and each subclass fills card() and calls
 * makeChatButton in its constructor. On the group and person cards, entering and leaving shows and
 * hides the buttons, while event() looks at presses before normal handling and opens the matching
 * window. The device card treats a press as a chat request. A person card also listens to
 * CUserManager and redraws itself when its own person's record arrives.
 */
#include <contacts/page/cmembercards.h>

#include <app/createdialogs/caddfriendwidget.h>
#include <contacts/ccontactinfowidget.h>
#include <contacts/cteaminfowidget.h>
#include <data/organisation/cusermanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>
#include <widgets/showwidgetbyname.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCardWidth = 324;
// Fits the group card: 324 less margins of 40, the icon's 48, the button's 20 and two gaps of 16
// leaves 184 px for the texts.
constexpr int kElideWidth = 180;
constexpr int kPersonKind = 0;
constexpr int kDiscussionChat = 10;
constexpr int kCompanyChat = 12;
// A record's category, numbered separately from the chat kinds above; the two must not be compared
// with each other.
constexpr int kDiscussionCategory = 4;

// The button has no parent yet; adding it to a card's layout gives it one.
QPushButton *pictureButton(const QString &name, const QString &normal, const QString &hover)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setFixedSize(20, 20);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background-image:url(%1);}"
                                         "QPushButton:hover{background-image:url(%2);}")
                              .arg(normal, hover));
    return button;
}

// The text is cut once, when it is set. That is enough because the cards have a fixed width; the
// tooltip keeps the full text.
void elideInto(QLabel *label, const QString &text)
{
    label->setToolTip(text);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, kElideWidth));
}

} // namespace

CMemberCardBase::CMemberCardBase(const QString &objectName, int height, QWidget *parent)
    : QWidget(parent)
    , m_card(new QWidget)
{
    setObjectName(objectName);
    setFixedSize(kCardWidth, height);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card->setObjectName(QStringLiteral("widget"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("QWidget#widget{border-radius:3px;background-color:#ffffff;}"
                                         "QWidget#widget:hover{background-color:rgb(248,248,248);}"));
    // Adding the frame to the layout also makes this widget its parent. Subclasses put their own
    // layout on the frame, not on this widget, which already has one.
    outer->addWidget(m_card);
}

// chatButton() is null until this has run, so a constructor must call it before connecting to the
// button. It is meant to run once per card, as a second call would replace the stored pointer.
QPushButton *CMemberCardBase::makeChatButton()
{
    m_chatButton = pictureButton(QStringLiteral("chatButton"),
        QStringLiteral(":/style/blue/contacts/tongxunlu_data_icon_chat_n.png"),
        QStringLiteral(":/style/blue/contacts/tongxunlu_data_icon_chat_h.png"));
    // An explicit hide keeps the button hidden when the card itself is shown.
    m_chatButton->hide();
    return m_chatButton;
}

// Static, so that subclasses can use it in their initialiser lists. The label has no parent until
// it is placed.
QLabel *CMemberCardBase::textLabel(const QString &objectName, int pixelSize, const char *colour)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("QLabel{font:%1px \"微软雅黑\";color:%2;background:transparent;}")
                             .arg(pixelSize)
                             .arg(QLatin1String(colour)));
    return label;
}

bool CMemberCardBase::isCardPress(QEvent *event) const
{
    // The type has to be checked first, because the cast below is valid for mouse events only.
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    // Presses on the buttons reach the buttons, not the card.
    const QPoint at = static_cast<QMouseEvent *>(event)->pos();
    // childAt finds the deepest visible child. A press on the name gives a QLabel and one on bare
    // ground may give the frame or null; none of these casts to a button, so all count as card
    // presses. Any mouse button will do.
    QWidget *child = childAt(at);
    return !qobject_cast<QPushButton *>(child);
}

// ------------------------------------------------------------- chat group

CGroupScrollItemWidget::CGroupScrollItemWidget(QWidget *parent)
    : CMemberCardBase(QStringLiteral("CGroupScrollItemWidget"), 108, parent)
    , m_icon(new QLabel)
    , m_name(textLabel(QStringLiteral("labelName"), 14, "rgb(51, 51, 51)"))
    , m_manager(textLabel(QStringLiteral("labelManager"), 12, "rgb(153, 153, 153)"))
{
    auto *row = new QHBoxLayout(card());
    row->setSpacing(16);
    row->setContentsMargins(20, 0, 20, 0);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(48, 48);
    m_icon->setStyleSheet(QStringLiteral("image: url(:/style/blue/contacts/tongxunl_data_icon_head.png);"));
    row->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->setContentsMargins(0, 0, 0, 0);
    m_name->setMinimumHeight(20);
    m_manager->setMinimumHeight(20);
    // The equal stretches above and below keep the two lines centred in the card's height.
    texts->addStretch();
    texts->addWidget(m_name);
    texts->addWidget(m_manager);
    texts->addStretch();
    row->addLayout(texts);
    // This stretch absorbs the room the chat button takes when it appears, so the texts stay where
    // they are.
    row->addStretch();
    row->addWidget(makeChatButton());
    connect(chatButton(), &QPushButton::clicked, this, &CGroupScrollItemWidget::onBtnChatClicked);
}

// The stored category later decides the chat kind and whether a press opens the information
// window, so picture and behaviour change together here.
void CGroupScrollItemWidget::setGroup(const TaskBo &record)
{
    m_category = record.summaryBean.tcategory;
    m_groupId = record.summaryBean.id;
    elideInto(m_name, record.summaryBean.title);
    elideInto(m_manager, QStringLiteral("负责人：") + record.managerName());
    m_icon->setStyleSheet(m_category == kDiscussionCategory
            ? QStringLiteral("image: url(:/style/blue/contacts/tongxunl_data_icon_head.png);")
            : QStringLiteral("image: url(:/style/blue/contacts/tongxunl_gs_icon_head.png);"));
}

void CGroupScrollItemWidget::onBtnChatClicked()
{
    // Category 4 with id 25 sends (10, 25); any other category with that id sends (12, 25).
    emit signal_chatclicked(m_category == kDiscussionCategory ? kDiscussionChat : kCompanyChat, m_groupId);
}

void CGroupScrollItemWidget::enterEvent(QEvent *event)
{
    chatButton()->show();
    CMemberCardBase::enterEvent(event);
}

void CGroupScrollItemWidget::leaveEvent(QEvent *event)
{
    chatButton()->hide();
    CMemberCardBase::leaveEvent(event);
}

// A press on a label is ignored by the label and handed up by Qt with its position mapped to this
// card, which is what isCardPress relies on.
bool CGroupScrollItemWidget::event(QEvent *event)
{
    // Company chats show no information dialog.
    if (isCardPress(event) && m_category == kDiscussionCategory) {
        if (auto *dialog = qobject_cast<CTeamInfoWidget *>(
                ShowWidgetByName<CTeamInfoWidget>(QStringLiteral("CTeamInfoWidget"), QStringLiteral("资料"))))
            dialog->showGroup(m_groupId, CTeamInfoWidget::ChatGroupKind);
    }
    // The press still goes through the normal handling after the window has been opened.
    return CMemberCardBase::event(event);
}

// ----------------------------------------------------------------- person

CPersonScrollItemWidget::CPersonScrollItemWidget(QWidget *parent)
    : CMemberCardBase(QStringLiteral("CPersonScrollItemWidget"), 200, parent)
    , m_icon(new CLabel)
    , m_name(new CElidedLabel)
    , m_sex(new QLabel)
    , m_account(textLabel(QStringLiteral("labelAccount"), 12, "rgb(153, 153, 153)"))
    , m_position(new CElidedLabel)
    , m_addButton(pictureButton(QStringLiteral("addButton"),
          QStringLiteral(":/style/blue/xiaoxi/xiaoxi_data_icon_add_n.png"),
          QStringLiteral(":/style/blue/xiaoxi/xiaoxi_data_icon_add_h.png")))
{
    auto *column = new QVBoxLayout(card());
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto *top = new QWidget;
    top->setObjectName(QStringLiteral("widget_3"));
    // Of the card's 200 px this leaves 92 for the occupation part below, which takes the rest
    // through its stretch factor.
    top->setFixedHeight(108);
    auto *row = new QHBoxLayout(top);
    row->setSpacing(16);
    row->setContentsMargins(20, 0, 20, 0);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(48, 48);
    m_icon->setStyleSheet(QStringLiteral("image: url(:/style/blue/contacts/tongxunlu_icon_head_n.png);"));
    row->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(12);
    texts->setContentsMargins(0, 35, 0, 0);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(
        QStringLiteral("QLabel{font:14px \"微软雅黑\";color:rgb(51,51,51);background:transparent;}"));
    m_name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_name->setFixedHeight(20);
    m_sex->setObjectName(QStringLiteral("labelSex"));
    m_sex->setFixedSize(20, 20);
    nameLine->addWidget(m_name);
    nameLine->addWidget(m_sex);
    texts->addLayout(nameLine);
    m_account->setFixedHeight(20);
    m_account->setText(QStringLiteral("账号："));
    texts->addWidget(m_account);
    texts->addStretch();
    // The texts take all spare width and give it up to the buttons. Between the margins and beside
    // the icon they have 220 px with no button, 184 with one and 148 with both.
    row->addLayout(texts, 1);
    row->addWidget(m_addButton);
    row->addWidget(makeChatButton());
    column->addWidget(top);

    auto *bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("widget_2"));
    auto *bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setSpacing(0);
    bottomColumn->setContentsMargins(20, 0, 20, 0);
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setStyleSheet(QStringLiteral("color:rgb(219,219,219);"));
    bottomColumn->addWidget(line);
    // This part has no layout: its children sit at fixed coordinates, so each must be given the
    // parent by hand, or it would be a window of its own. The value starts at 90, where the
    // caption ends (45 + 45).
    auto *job = new QWidget;
    job->setObjectName(QStringLiteral("widget_4"));
    auto *jobIcon = new QLabel(job);
    jobIcon->setObjectName(QStringLiteral("labelzhiye"));
    jobIcon->setGeometry(5, 28, 16, 16);
    jobIcon->setStyleSheet(QStringLiteral("image: url(:/style/blue/xiangmu/project_memberprofesshion.png);"));
    QLabel *caption = textLabel(QStringLiteral("label_3"), 14, "rgb(102, 102, 102)");
    caption->setParent(job);
    caption->setText(QStringLiteral("职业："));
    caption->setGeometry(45, 26, 45, 20);
    m_position->setParent(job);
    m_position->setObjectName(QStringLiteral("labelPosition"));
    m_position->setStyleSheet(caption->styleSheet());
    m_position->setGeometry(90, 26, 160, 20);
    bottomColumn->addWidget(job, 1);
    column->addWidget(bottom, 1);

    m_addButton->hide();
    connect(chatButton(), &QPushButton::clicked, this, &CPersonScrollItemWidget::onBtnChatClicked);
    connect(m_addButton, &QPushButton::clicked, this, &CPersonScrollItemWidget::onBtnAddClicked);
    // Both signals concern any person, so the shared slot filters by id.
    CUserManager *users = CUserManager::instance();
    connect(
        users, &CUserManager::signal_response_getpersoninfo, this, &CPersonScrollItemWidget::onGetPersonInfo);
    connect(users, &CUserManager::signal_response_updateuserinfo, this,
        &CPersonScrollItemWidget::onGetPersonInfo);
}

// Runs again whenever the record is refreshed, so it writes every displayed field, with "无" for an
// empty name or occupation. Sex 0 gives the first picture and every other value the second.
// Whether a friend can be added is set separately.
void CPersonScrollItemWidget::setPerson(const PersonBean &person)
{
    m_personId = person.id;
    m_icon->setUserId(person.id);
    m_sex->setStyleSheet(person.sex == 0
            ? QStringLiteral("QLabel{image: url(:/style/blue/xiaoxi/tongxunlu_data_icon_boy.png);}")
            : QStringLiteral("QLabel{image: url(:/style/blue/xiaoxi/tongxunlu_data_icon_girl.png);}"));
    const QString name = person.displayName();
    m_name->setElidedText(name.isEmpty() ? QStringLiteral("无") : name);
    m_account->setText(QStringLiteral("账号：") + person.username);
    m_position->setElidedText(person.occupationName.isEmpty() ? QStringLiteral("无") : person.occupationName);
}

// Also serves as the slot for the chat signal of the contact window, so a chat started there is
// reported as if it came from this card.
void CPersonScrollItemWidget::onBtnChatClicked()
{
    emit signal_chatclicked(kPersonKind, m_personId);
}

void CPersonScrollItemWidget::onBtnAddClicked()
{
    PersonBean person;
    // The record is read anew because the card keeps only the id. Without a record no dialog
    // opens.
    if (!CUserManager::instance()->personById(m_personId, person, true))
        return;
    auto *dialog = qobject_cast<CAddFriendWidget *>(
        ShowWidgetByName<CAddFriendWidget>(QStringLiteral("CAddFriendWidget"), QStringLiteral("添加好友")));
    if (!dialog)
        return;
    // The phone number is preferred and the user name is the fallback. If both are empty, the
    // dialog opens without a search.
    if (!person.phone1.isEmpty())
        dialog->searchAccount(person.phone1, true);
    else if (!person.username.isEmpty())
        dialog->searchAccount(person.username, true);
}

void CPersonScrollItemWidget::onGetPersonInfo(qlonglong id)
{
    PersonBean person;
    // Comparing the id first spares a record lookup for every answer about somebody else.
    if (id == m_personId && CUserManager::instance()->personById(id, person, true))
        setPerson(person);
}

void CPersonScrollItemWidget::enterEvent(QEvent *event)
{
    chatButton()->show();
    // The flag is false by default, so the add button stays hidden until setCanAddFriend(true) has
    // been called.
    if (m_canAddFriend)
        m_addButton->show();
    CMemberCardBase::enterEvent(event);
}

void CPersonScrollItemWidget::leaveEvent(QEvent *event)
{
    chatButton()->hide();
    // Hidden whatever the flag says, so a button shown earlier cannot stay behind if the flag was
    // cleared under the mouse.
    m_addButton->hide();
    CMemberCardBase::leaveEvent(event);
}

bool CPersonScrollItemWidget::event(QEvent *event)
{
    if (isCardPress(event)) {
        if (auto *card = qobject_cast<CContactInfoWidget *>(ShowWidgetByName<CContactInfoWidget>(
                QStringLiteral("CContactInfoWidget"), QStringLiteral("资料")))) {
            card->setUserId(m_personId);
            // Pressing this card again while the same window exists would otherwise add a second
            // connection, and one click on chat there would then send two requests.
            connect(card, &CContactInfoWidget::signal_chatclicked, this,
                &CPersonScrollItemWidget::onBtnChatClicked, Qt::UniqueConnection);
        }
    }
    return CMemberCardBase::event(event);
}

// ----------------------------------------------------------------- device

CDeviceScrollItemWidget::CDeviceScrollItemWidget(QWidget *parent)
    : CMemberCardBase(QStringLiteral("CDeviceScrollItemWidget"), 108, parent)
{
    auto *row = new QHBoxLayout(card());
    row->setSpacing(18);
    row->setContentsMargins(20, 0, 20, 0);
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("labelicon"));
    icon->setFixedSize(48, 48);
    icon->setStyleSheet(
        QStringLiteral("QLabel#labelicon{image: url(:/style/blue/contacts/tongxunlu_icon_phone.png);}"));
    row->addWidget(icon);
    QLabel *label = textLabel(QStringLiteral("label"), 16, "rgb(51, 51, 51)");
    label->setText(QStringLiteral("我的手机"));
    row->addWidget(label, 1);
    // No enter or leave handler shows this button; the whole card acts in its place.
    row->addWidget(makeChatButton());
    connect(chatButton(), &QPushButton::clicked, this, &CDeviceScrollItemWidget::onBtnChatClicked);
}

void CDeviceScrollItemWidget::onBtnChatClicked()
{
    // The chat with the phone is addressed as a person chat with the user's own id, read at the
    // time of the press so that it belongs to the current user.
    emit signal_chatclicked(kPersonKind, CUserManager::instance()->currentUserInfo().curUser.id);
}

bool CDeviceScrollItemWidget::event(QEvent *event)
{
    // Every press counts here, with no check for buttons, because this card has no information
    // window to open instead.
    if (event->type() == QEvent::MouseButtonPress)
        onBtnChatClicked();
    return CMemberCardBase::event(event);
}
