#include "cnavigatebarwidget.h"

#include "cnavwidgetitem.h"
#include "ui_cnavigatebarwidget.h"
#include <app/imhost/imcalls.h>
#include <app/mainpages/imainpage.h>

#include <data/business/cxsglmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cusermanager.h>

#include <QDateTime>
#include <QListWidgetItem>
#include <QMouseEvent>

namespace {

constexpr int kItemWidth = 168;
constexpr int kItemHeight = 44;
constexpr int kSeparatorHeight = 40;

// The message categories whose unread entries mark "通讯".
constexpr int kContactsCategories[] = {12, 10, 6, 2, 0};

} // namespace

CNavigateBarWidget::CNavigateBarWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CNavigateBarWidget>())
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_clickGuard = TimeWindow(m_clock());
    m_clickGuard.length = kClickGuardMs;
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    ui->labelGsInfo->hide();
    ui->labelHeader->setScaledContents(true);
    ui->labelHeader->setPixmap(QPixmap(QStringLiteral(":/style/blue/index/index_nav_head.png")));
    ui->personInfoWidget->installEventFilter(this);
    ui->labelHeader->installEventFilter(this);

    m_userId = CUserManager::instance()->currentUserInfo().curUser.id;
    refreshUserLabels();

    addNavItem(NavigateParam::kHome, QStringLiteral("wode"), QStringLiteral("我的"), kItemHeight);
    addNavItem(NavigateParam::kCompany, QStringLiteral("team"), QStringLiteral("公司"), kItemHeight);
    addNavItem(NavigateParam::kProjects, QStringLiteral("xiangmu"), QStringLiteral("项目"), kItemHeight);
    addNavItem(NavigateParam::kSeparator, QString(), QString(), kSeparatorHeight);
    addNavItem(NavigateParam::kContacts, QStringLiteral("directories"), QStringLiteral("通讯"), kItemHeight);
    addNavItem(NavigateParam::kCloudDrive, QStringLiteral("yunpan"), QStringLiteral("云盘"), kItemHeight);
    addNavItem(NavigateParam::kApps, QStringLiteral("yingyong"), QStringLiteral("应用"), kItemHeight);
    addNavItem(NavigateParam::kSeparator, QString(), QString(), kSeparatorHeight);
    addNavItem(NavigateParam::kShop, QStringLiteral("shop"), QStringLiteral("商城"), kItemHeight);
    addNavItem(NavigateParam::kBackOffice, QStringLiteral("backstage"), QStringLiteral("后管"), kItemHeight);

    ui->labelHeader->setUserId(m_userId);

    connect(ui->btnMore, &QPushButton::clicked, this, &CNavigateBarWidget::onBtnFastNewClicked);
    CUserManager *users = CUserManager::instance();
    connect(
        users, &CUserManager::signal_response_getuserinfo, this, &CNavigateBarWidget::onResponseGetUserInfo);
    connect(users, &CUserManager::signal_response_updateuserinfo, this,
        &CNavigateBarWidget::onResponseUpdateUserInfo);
    CMessageManager *messages = CMessageManager::instance();
    connect(messages, &CMessageManager::signal_comingchatmessage, this,
        &CNavigateBarWidget::onResponseComingChatMessage);
    connect(messages, &CMessageManager::signal_comingrequestmessage, this,
        &CNavigateBarWidget::onResponseComingRequestMessage);
    connect(CXsglManager::instance(), &CXsglManager::signal_getxsgldspcountlist, this,
        &CNavigateBarWidget::onResponseGetXsglDspCountList);

    ui->listWidget->setMouseTracking(true);
    ui->listWidget->setAttribute(Qt::WA_Hover);
}

CNavigateBarWidget::~CNavigateBarWidget() = default;

void CNavigateBarWidget::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

void CNavigateBarWidget::addNavItem(int id, const QString &icon, const QString &text, int height)
{
    const QString base = QStringLiteral("/style/blue/yunpan/menu_icon_%1_%2.png");
    auto *widget = new CNavWidgetItem(
        base.arg(icon, QStringLiteral("n")), base.arg(icon, QStringLiteral("a")), text, ui->listWidget);
    auto *entry = new QListWidgetItem;
    entry->setSizeHint(QSize(kItemWidth, height));
    entry->setData(Qt::UserRole, id);
    ui->listWidget->addItem(entry);
    ui->listWidget->setItemWidget(entry, widget);
    connect(widget, &CNavWidgetItem::sgItemClick, this, &CNavigateBarWidget::onItemClick);
    if (id == NavigateParam::kSeparator) {
        widget->makeSeparator();
        entry->setFlags(Qt::NoItemFlags);
    }
    m_entries[id] = entry;
}

CNavWidgetItem *CNavigateBarWidget::item(int id) const
{
    if (id == NavigateParam::kChat)
        id = NavigateParam::kContacts;
    if (id < 0 || id >= int(m_entries.size()) || !m_entries[id] || id == NavigateParam::kSeparator)
        return nullptr;
    return qobject_cast<CNavWidgetItem *>(ui->listWidget->itemWidget(m_entries[id]));
}

void CNavigateBarWidget::markOnly(int id)
{
    for (int row = 0; row < ui->listWidget->count(); ++row) {
        QListWidgetItem *entry = ui->listWidget->item(row);
        auto *widget = qobject_cast<CNavWidgetItem *>(ui->listWidget->itemWidget(entry));
        if (widget)
            widget->setChecked(entry->data(Qt::UserRole).toInt() == id, false);
    }
    if (id >= 0 && id < int(m_entries.size()) && m_entries[id] && id != NavigateParam::kSeparator)
        ui->listWidget->setCurrentItem(m_entries[id]);
}

void CNavigateBarWidget::onItemClick(bool checked)
{
    Q_UNUSED(checked)
    const qint64 now = m_clock();
    if (m_clickGuard.isActive(now))
        return;
    auto *clicked = qobject_cast<CNavWidgetItem *>(sender());
    int id = -1;
    for (int row = 0; row < ui->listWidget->count(); ++row) {
        QListWidgetItem *entry = ui->listWidget->item(row);
        if (ui->listWidget->itemWidget(entry) == clicked)
            id = entry->data(Qt::UserRole).toInt();
    }
    if (id < 0 || id == NavigateParam::kSeparator)
        return;
    markOnly(id);
    if (id == m_currentId) {
        // The marked projects, cloud-drive or company entry opens that
        // page's start view again; other marked entries stay as they are.
        if (id != NavigateParam::kProjects && id != NavigateParam::kCloudDrive
            && id != NavigateParam::kCompany)
            return;
    } else {
        m_clickGuard.start(now);
    }
    m_currentId = id;
    emit signalNavigate(id);
}

void CNavigateBarWidget::selectItem(int id, bool navigate)
{
    if (id == -1)
        return;
    if (id == NavigateParam::kChat)
        id = NavigateParam::kContacts;
    if (id == m_currentId)
        return;
    m_currentId = id;
    markOnly(id);
    if (navigate && item(id))
        emit signalNavigate(id);
}

QPoint CNavigateBarWidget::avatarAnchor() const
{
    const QPoint origin = ui->labelHeader->mapToGlobal(QPoint(0, 0));
    return origin + QPoint(ui->labelHeader->width(), ui->labelHeader->height() / 2);
}

void CNavigateBarWidget::refreshUserLabels()
{
    const PersonBean user = CUserManager::instance()->currentUserInfo().curUser;
    ui->labelName->setElidedText(user.displayName());
    ui->labelZy->setElidedText(user.occupationName);
}

void CNavigateBarWidget::onResponseGetUserInfo()
{
    refreshUserLabels();
    const PersonBean user = CUserManager::instance()->currentUserInfo().curUser;
    m_userId = user.id;
    ui->labelHeader->setUserId(m_userId);
    if (!m_imLoginDone) {
        m_imLoginDone = true;
        imcalls::loginIm(QStringLiteral("%1").arg(user.id), user.username);
    }
    update();
}

void CNavigateBarWidget::onResponseUpdateUserInfo(qlonglong personId)
{
    if (personId == m_userId)
        refreshUserLabels();
}

int CNavigateBarWidget::contactsUnreadCount() const
{
    int count = 0;
    for (int category : kContactsCategories)
        count += CMessageManager::instance()->messageCount(category);
    return count;
}

void CNavigateBarWidget::onResponseComingChatMessage(int type, qlonglong id, qlonglong other)
{
    Q_UNUSED(id)
    Q_UNUSED(other)
    if (type == 0 || type == 6 || type == 10 || type == 12) {
        if (CNavWidgetItem *contacts = item(NavigateParam::kContacts))
            contacts->setBadge(contactsUnreadCount());
    } else if (type == 1) {
        if (CNavWidgetItem *projects = item(NavigateParam::kProjects))
            projects->setBadge(CMessageManager::instance()->messageCount(1));
    }
}

void CNavigateBarWidget::onResponseComingRequestMessage(
    int type, qlonglong id, qlonglong other, const QVariant &extra)
{
    Q_UNUSED(id)
    Q_UNUSED(other)
    Q_UNUSED(extra)
    if (type == 2) {
        if (CNavWidgetItem *contacts = item(NavigateParam::kContacts))
            contacts->setBadge(contactsUnreadCount());
    } else if (type == 14) {
        if (CNavWidgetItem *company = item(NavigateParam::kCompany))
            company->setBadge(CMessageManager::instance()->messageCount(14));
    }
}

void CNavigateBarWidget::onResponseGetXsglDspCountList(qlonglong companyId)
{
    // The count of the company the answer is about.
    if (CNavWidgetItem *company = item(NavigateParam::kCompany))
        company->setBadge(CXsglManager::instance()->pendingApprovalCount(companyId));
}

void CNavigateBarWidget::onBtnFastNewClicked()
{
    emit signalFastNewClicked();
}

bool CNavigateBarWidget::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ui->personInfoWidget || watched == ui->labelHeader)
        && event->type() == QEvent::MouseButtonPress) {
        emit signalAccountClicked();
        CUserManager::instance()->GetUserInfo();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
