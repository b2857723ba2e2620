/*
 * Fills one member row from two records, the person from CUserManager and the roles from the
 * company in CTeamManager. The team id has to be set before setMember, because setMember goes
 * straight on through setDepartmentManager to work out the badges and the "..." button from that
 * company. Later person signals redraw only the avatar and the texts. Clicks change no record
 * here: the "..." button emits the person id and the chat button posts a navigation request.
 */
#include <company/organization/cdpmemberitemwidget.h>

#include <app/mainpages/windowopeners.h>
#include <company/organization/orgnavigate.h>
#include <core/records/taskbo.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// The selectors match the object names given in the constructor, so renaming a widget there loses
// its look. The status attribute picks the role image, and updateRoleBadges writes it as a dynamic
// property.
const char kRowStyle[]
    = "#widget{border:none;border-bottom:1px solid #ebecf0;background:transparent;}"
      "#widget:hover{background:#f8f8f8;}"
      "#labelName{font:14px \"微软雅黑\";color:rgb(51,51,51);}"
      "#labelAccount,#labelPro{font:14px \"微软雅黑\";color:rgb(153,153,153);}"
      "#label_zw[status=\"superadmin\"]{image:url(:/style/blue/common/superadmin.png);"
      "background:transparent;}"
      "#label_zw[status=\"admin\"]{image:url(:/style/blue/common/admin.png);background:transparent;}"
      "#label_bmfzr{image:url(:/style/blue/common/bmfzr.png);}"
      "#chatButton{border:none;background:url(:/style/blue/contacts/tongxunlu_data_icon_chat_n.png) "
      "no-repeat center;}"
      "#chatButton:hover{background:url(:/style/blue/contacts/tongxunlu_data_icon_chat_h.png) "
      "no-repeat center;}"
      "#btnSetting{background:transparent;border:none;font:25px \"微软雅黑\";color:#666666;}"
      "#btnSetting:hover{color:#333333;}";

} // namespace

QString CDpMemberItemWidget::styleSheetText()
{
    // The sheet holds Chinese font names as UTF-8 bytes, so it has to be decoded as UTF-8 rather
    // than Latin-1.
    return QString::fromUtf8(kRowStyle);
}

CDpMemberItemWidget::CDpMemberItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kRowHeight);
    // A row inside a list that carries the rows' sheet (on the list, the row
    // in its viewport) takes it from there.
    bool styledAbove = false;
    // The text "#label_zw" serves as the mark of the rows' sheet, so that selector has to stay in
    // kRowStyle. The ancestors are looked at only here, so a list must carry the sheet before its
    // rows are built.
    for (QWidget *above = parent; above && !styledAbove; above = above->parentWidget())
        styledAbove = above->styleSheet().contains(QLatin1String("#label_zw"));
    if (!styledAbove)
        setStyleSheet(styleSheetText());
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    // Without this attribute a plain QWidget would not draw the bottom border from the sheet.
    body->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(body);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(30, 0, 40, 1);
    row->setSpacing(30);

    m_nameBox = new QWidget(body);
    m_nameBox->setObjectName(QStringLiteral("widget_name"));
    m_nameBox->setFixedWidth(300);
    auto *nameRow = new QHBoxLayout(m_nameBox);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(20);
    m_icon = new CLabel(m_nameBox);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(36, 36);
    m_name = new CElidedLabel(m_nameBox);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setMinimumWidth(80);
    m_name->setText(QStringLiteral("姓名"));
    m_roleBadge = new QLabel(m_nameBox);
    m_roleBadge->setObjectName(QStringLiteral("label_zw"));
    m_roleBadge->setFixedSize(16, 16);
    m_managerBadge = new QLabel(m_nameBox);
    m_managerBadge->setObjectName(QStringLiteral("label_bmfzr"));
    m_managerBadge->setFixedSize(16, 16);
    m_managerBadge->setToolTip(QStringLiteral("部门负责人"));
    nameRow->addWidget(m_icon);
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_roleBadge);
    nameRow->addWidget(m_managerBadge);
    nameRow->addStretch(1);

    m_account = new CElidedLabel(body);
    m_account->setObjectName(QStringLiteral("labelAccount"));
    m_account->setFixedWidth(110);
    m_account->setText(QStringLiteral("账号"));
    m_occupation = new CElidedLabel(body);
    m_occupation->setObjectName(QStringLiteral("labelPro"));
    m_occupation->setMinimumWidth(100);
    m_occupation->setText(QStringLiteral("职业："));

    auto *control = new QWidget(body);
    control->setObjectName(QStringLiteral("widget_control"));
    auto *controlRow = new QHBoxLayout(control);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(30);
    m_chatButton = new QPushButton(control);
    m_chatButton->setObjectName(QStringLiteral("chatButton"));
    m_chatButton->setFixedSize(20, 20);
    m_chatButton->setToolTip(QStringLiteral("发消息"));
    m_chatButton->setCursor(Qt::PointingHandCursor);
    m_settingButton = new QPushButton(QStringLiteral("..."), control);
    m_settingButton->setObjectName(QStringLiteral("btnSetting"));
    m_settingButton->setCursor(Qt::PointingHandCursor);
    controlRow->addWidget(m_chatButton);
    controlRow->addWidget(m_settingButton);

    row->addWidget(m_nameBox);
    row->addWidget(m_account);
    row->addWidget(m_occupation, 1);
    row->addWidget(control);

    // Both start hidden: the role badge waits for updateRoleBadges, the chat button for the mouse
    // to enter the row.
    m_roleBadge->hide();
    m_chatButton->hide();
    connect(m_chatButton, &QPushButton::clicked, this, &CDpMemberItemWidget::onBtnChatClicked);
    connect(m_settingButton, &QPushButton::clicked, this, &CDpMemberItemWidget::onBtnSettingClicked);
    CUserManager *users = CUserManager::instance();
    // Both signals reach every living row whoever the person is, and onGetPersonInfo picks out its
    // own. Qt drops the connections when the row is destroyed.
    connect(users, &CUserManager::signal_response_getpersoninfo, this, &CDpMemberItemWidget::onGetPersonInfo);
    connect(
        users, &CUserManager::signal_response_updateuserinfo, this, &CDpMemberItemWidget::onGetPersonInfo);
}

void CDpMemberItemWidget::setMember(qint64 personId, qint64 departmentManagerId)
{
    // The id has to be stored first, since setDepartmentManager looks the person up by it.
    m_personId = personId;
    setDepartmentManager(departmentManagerId);
}

void CDpMemberItemWidget::setDepartmentManager(qint64 departmentManagerId)
{
    m_departmentManagerId = departmentManagerId;
    PersonBean person;
    // Without a person record the badges, the button and the texts are left as they were.
    if (!CUserManager::instance()->personById(m_personId, person, true))
        return;
    m_person = person;
    updateRoleBadges();
    updateSettingButton();
    showPerson(m_person);
}

void CDpMemberItemWidget::onGetPersonInfo(qlonglong personId)
{
    // Compared with the record on show, so a reply about somebody else costs a row no lookup. Id 0
    // is refused outright.
    if (personId == 0 || personId != m_person.id)
        return;
    PersonBean person;
    if (!CUserManager::instance()->personById(personId, person, true))
        return;
    // Roles come from the company record and not from the person, so badges and the "..." button
    // need no update here.
    m_person = person;
    showPerson(m_person);
}

void CDpMemberItemWidget::showPerson(const PersonBean &person)
{
    m_name->setElidedText(person.displayName());
    m_icon->setUserId(person.id);
    m_account->setElidedText(person.username);
    // An empty occupation shows as "职业：无", so the column is not left blank after its label.
    m_occupation->setElidedText(QStringLiteral("职业：")
        + (person.occupationName.isEmpty() ? QStringLiteral("无") : person.occupationName));
}

void CDpMemberItemWidget::updateRoleBadges()
{
    // Needs no company record: the department's manager is known by id alone, and one person can
    // carry both badges.
    m_managerBadge->setVisible(m_personId == m_departmentManagerId);
    TaskBo company;
    // A company that cannot be found counts as no role, and the badge is hidden.
    const bool admin = CTeamManager::instance()->teamById(company, m_teamId) && company.isAdmin(m_personId);
    m_roleBadge->setVisible(admin);
    if (!admin)
        return;
    // Being in charge is looked at only for somebody isAdmin accepts. With manager 7 and
    // administrators 7 and 9, person 7 gets "superadmin", 9 gets "admin" and 12 no badge.
    const bool inCharge = company.managerId() == m_personId;
    const QString status = inCharge ? QStringLiteral("superadmin") : QStringLiteral("admin");
    m_roleBadge->setToolTip(inCharge ? QStringLiteral("公司负责人") : QStringLiteral("公司管理员"));
    // Styled again only for another look (a row widget is refilled often).
    if (m_roleBadge->property("status").toString() == status)
        return;
    m_roleBadge->setProperty("status", status);
    // Qt does not match attribute selectors again when a dynamic property changes. Unpolish and
    // polish make it read the new status; without them the old image would stay.
    m_roleBadge->style()->unpolish(m_roleBadge);
    m_roleBadge->style()->polish(m_roleBadge);
}

void CDpMemberItemWidget::updateSettingButton()
{
    // Hidden first, so the early return for a missing company or a user without admin rights
    // leaves no button from an earlier member.
    m_settingButton->hide();
    TaskBo company;
    if (!CTeamManager::instance()->teamById(company, m_teamId) || !company.isCurrentUserAdmin())
        return;
    // An administrator's row offers the menu only to the person in charge, and not on that
    // person's own row. Any administrator gets it on the rows of ordinary members.
    if (company.isAdmin(m_personId))
        m_settingButton->setVisible(company.isCurrentUserManager() && company.managerId() != m_personId);
    else
        m_settingButton->show();
}

void CDpMemberItemWidget::onBtnSettingClicked()
{
    emit signal_settingclicked(m_personId);
}

void CDpMemberItemWidget::onBtnChatClicked()
{
    orgnavigate::post(navigate::chatWith(m_personId));
}

bool CDpMemberItemWidget::event(QEvent *event)
{
    // Presses on the two buttons are taken by the buttons themselves, so the card opens for
    // presses elsewhere on the row, with any mouse button. The callback gives the card the same
    // chat action as the row's button.
    if (event->type() == QEvent::MouseButtonPress) {
        windowopeners::contactCard(m_personId, this, [this] { onBtnChatClicked(); });
    }
    return QWidget::event(event);
}

void CDpMemberItemWidget::enterEvent(QEvent *event)
{
    // isHidden tells whether the button itself was hidden, while isVisible would also depend on
    // its parents being on screen.
    if (m_chatButton->isHidden())
        m_chatButton->show();
    QWidget::enterEvent(event);
}

void CDpMemberItemWidget::leaveEvent(QEvent *event)
{
    if (!m_chatButton->isHidden())
        m_chatButton->hide();
    QWidget::leaveEvent(event);
}

void CDpMemberItemWidget::resizeEvent(QResizeEvent *event)
{
    // Shares out the width left after 160 pixels. A row 760 wide has 600 left, a third is 200, so
    // the name box gets 250, the occupation 150 and the account 100. At 260 or less the widths
    // stay as they were.
    int w = width() - 160;
    if (w > 100) {
        w /= 3;
        m_nameBox->setFixedWidth(w + 50);
        m_occupation->setFixedWidth(w - 50);
        m_account->setFixedWidth(w / 2);
    }
    QWidget::resizeEvent(event);
}
