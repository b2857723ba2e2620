#include <contacts/page/cmemberspages.h>

#include <data/cchatgroupmanager.h>
#include <data/cteammanager.h>
#include <data/cusermanager.h>
#include <widgets/clistwidget.h>

#include <QLabel>
#include <QVBoxLayout>

CMembersPageBase::CMembersPageBase(const QString &objectName, const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_list(new CListWidget(this))
{
    setObjectName(objectName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 0);
    m_title->setObjectName(QStringLiteral("labelGroupInfo"));
    m_title->setStyleSheet(QStringLiteral("font:18px \"微软雅黑\";color:#333333;"));
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_title);
    layout->addWidget(m_list, 1);
}

CCharGroupsPage::CCharGroupsPage(QWidget *parent)
    : CMembersPageBase(QStringLiteral("CCharGroupsPage"), QStringLiteral("我的群组"), parent)
{
}

void CCharGroupsPage::refreshPage(qint64 id)
{
    Q_UNUSED(id)
    CChatGroupManager::instance()->GetChatGroups(0, 999, 4);
    CTeamManager::instance()->GetProjects(0, 999);
}

CGroupMembersPage::CGroupMembersPage(QWidget *parent)
    : CMembersPageBase(QStringLiteral("CGroupMembersPage"), QString(), parent)
{
}

void CGroupMembersPage::refreshPage(qint64 id)
{
    m_groupId = id;
    m_groupName.clear();
    m_refreshCount = 0;
    list()->showLoadingRow();
    CUserManager::instance()->GetGroupMembers(id);
}

CMyDevicePage::CMyDevicePage(QWidget *parent)
    : CMembersPageBase(QStringLiteral("CMyDevicePage"), QStringLiteral("我的设备"), parent)
{
}

void CMyDevicePage::refreshPage(qint64 id)
{
    Q_UNUSED(id)
    m_rebuildPending = true;
    update();
}
