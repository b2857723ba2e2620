#include <contacts/page/cnewmessageitem.h>

#include <app/imhost/imsdk/session_window_helper.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const kBadgeStyle
    = "QPushButton{border:1px solid rgb(255,124,103);color:rgb(255,255,255);"
      "border-radius:8px;background-color:rgb(255,124,103);font:10px \"微软雅黑\";}";
const char *const kDeleteStyle
    = "QPushButton{border:none;border-radius:3px;background-color:transparent;"
      "background-image:url(:/style/blue/xiaoxi/xiaoxi_nav_icon_delete_n.png);"
      "background-position:center;background-repeat:no-repeat;}"
      "QPushButton:hover{background-image:url(:/style/blue/xiaoxi/xiaoxi_nav_icon_delete_h.png);}";

} // namespace

CNewMessageItem::CNewMessageItem(QWidget *parent)
    : QWidget(parent)
    , m_row(new QWidget(this))
    , m_head(new CLabel(m_row))
    , m_name(new QLabel(QStringLiteral("我的手机"), m_row))
    , m_message(new CElidedLabel(m_row))
    , m_control(new QPushButton(m_row))
{
    setObjectName(QStringLiteral("CNewMessageItem"));
    setFixedSize(220, 60);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_row);
    m_row->setObjectName(QStringLiteral("widget"));
    m_row->setFixedHeight(60);
    m_row->setAttribute(Qt::WA_StyledBackground, true);
    m_row->setStyleSheet(QStringLiteral(
        "QWidget#widget{background-color:#ffffff;}QWidget#widget:hover{background-color:#ebecf0;}"));
    m_head->setObjectName(QStringLiteral("labelHead"));
    m_head->setFixedSize(36, 36);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;background:transparent;"));
    m_message->setObjectName(QStringLiteral("labelMessage"));
    m_message->setText(QStringLiteral("最新消息"));
    m_message->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#999999;background:transparent;"));
    m_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_control->setObjectName(QStringLiteral("control"));
    m_control->setFixedSize(16, 16);
    m_control->setCursor(Qt::PointingHandCursor);
    m_control->setStyleSheet(QString::fromUtf8(kBadgeStyle));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->setContentsMargins(0, 10, 6, 10);
    texts->addWidget(m_name);
    texts->addWidget(m_message);
    auto *layout = new QHBoxLayout(m_row);
    layout->setSpacing(12);
    layout->setContentsMargins(15, 0, 12, 0);
    layout->addWidget(m_head);
    layout->addLayout(texts, 1);
    layout->addSpacing(12);
    layout->addWidget(m_control);
    m_control->hide();
    m_rowStyle = m_row->styleSheet();
    connect(m_control, &QPushButton::clicked, this, [this] { emit signal_delete(m_kind, m_key); });
    CUserManager *users = CUserManager::instance();
    connect(users, &CUserManager::signal_response_getpersoninfo, this, &CNewMessageItem::onGetPersonInfo);
    connect(users, &CUserManager::signal_response_updateuserinfo, this, &CNewMessageItem::onGetPersonInfo);
}

CNewMessageItem::~CNewMessageItem() = default;

void CNewMessageItem::setName(const QString &name)
{
    m_name->setToolTip(name);
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth));
}

QString CNewMessageItem::name() const
{
    return m_name->toolTip();
}

void CNewMessageItem::setMessageText(const QString &text)
{
    m_message->setElidedText(text.trimmed().split(QLatin1Char('\n')).value(0));
}

void CNewMessageItem::setHeadImage(const QString &path)
{
    m_head->setPixmap(QPixmap(QLatin1Char(':') + path)
                          .scaled(m_head->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void CNewMessageItem::setUserId(qint64 personId)
{
    m_head->setUserId(personId);
}

void CNewMessageItem::setUnreadCount(int count)
{
    if (count < 1) {
        m_control->setText(QString());
        m_badgeText.clear();
        m_control->hide();
        return;
    }
    // A sheet set again would style the control again.
    const QString badge = QString::fromUtf8(kBadgeStyle);
    if (m_control->styleSheet() != badge)
        m_control->setStyleSheet(badge);
    m_control->setText(count > 99 ? QStringLiteral("99+") : QString::number(count));
    m_control->setFixedWidth(count > 99 ? 30 : 16);
    m_control->show();
    m_badgeText = m_control->text();
}

void CNewMessageItem::setSelected(bool selected)
{
    // The row is styled again only when its state changes: a row widget
    // kept for other rows is refilled with its state every time.
    const bool changed = selected != m_selected;
    m_selected = selected;
    if (!selected) {
        if (changed)
            m_row->setStyleSheet(m_rowStyle);
        return;
    }
    if (changed)
        m_row->setStyleSheet(QStringLiteral("QWidget#widget{background-color: #ebecf0;}"));
    setUnreadCount(0);
    CMessageManager::instance()->clearMessage(m_key == 1 ? 6 : m_kind, m_key);
}

QString CNewMessageItem::badgeText() const
{
    return m_control->text();
}

bool CNewMessageItem::badgeShown() const
{
    return !m_control->isHidden();
}

int CNewMessageItem::badgeWidth() const
{
    return m_control->width();
}

void CNewMessageItem::onGetPersonInfo(qlonglong personId)
{
    CUserManager *users = CUserManager::instance();
    if (personId != m_key || users->isCurrentUser(personId))
        return;
    PersonBean person;
    const bool known = users->personById(personId, person, false);
    setName(known ? person.displayName() : QStringLiteral("陌生人"));
    // The open chat is retitled only when it is this row's conversation.
    dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
    if (known && box && box->GetSessionType() == 0
        && box->GetSessionId() == QString::number(m_key).toStdString())
        dvz_comp::CSessionWindowHelper::SetPeerName(person.displayName().toUtf8().toStdString());
}

void CNewMessageItem::enterEvent(QEvent *event)
{
    m_control->show();
    m_control->setStyleSheet(QString::fromUtf8(kDeleteStyle));
    m_badgeText = m_control->text();
    m_control->setText(QString());
    QWidget::enterEvent(event);
}

void CNewMessageItem::leaveEvent(QEvent *event)
{
    if (m_badgeText.isEmpty())
        m_control->hide();
    m_control->setText(m_badgeText);
    m_control->setStyleSheet(QString::fromUtf8(kBadgeStyle));
    QWidget::leaveEvent(event);
}
