#include <projects/settings/cprojectcinfoitem.h>

#include <core/iconhelpers.h>
#include <data/documents/documenthelpers.h>
#include <data/im/cmessagemanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/looks/rowlooks.h>
#include <widgets/controls/celidedlabel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kTeamChat = 1;

} // namespace

CProjectCInfoItem::CProjectCInfoItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CProjectCInfoItem"));
    resize(732, 60);
    setFixedHeight(60);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("widget"));
    m_row->setAttribute(Qt::WA_StyledBackground);
    m_row->setAttribute(Qt::WA_Hover);
    m_row->setStyleSheet(
        QStringLiteral("QWidget#widget{background-color:#ffffff;border-bottom:1px solid #dbdbdb;}"
                       "QWidget#widget:hover{background-color:#f8f8f8;}"));
    outer->addWidget(m_row);
    auto *layout = new QHBoxLayout(m_row);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setSpacing(22);
    layout->setContentsMargins(82, 1, 85, 1);

    auto *iconCell = new QWidget(m_row);
    iconCell->setObjectName(QStringLiteral("widget_3"));
    iconCell->setFixedSize(30, 30);
    m_icon = new QLabel(iconCell);
    m_icon->setObjectName(QStringLiteral("label"));
    m_icon->setGeometry(0, 3, 24, 24);
    m_icon->setStyleSheet(rowlooks::pictureStyle(projectChildIcon(true)));
    m_dot = new QWidget(iconCell);
    m_dot->setObjectName(QStringLiteral("msgLabel"));
    m_dot->setAttribute(Qt::WA_StyledBackground);
    m_dot->setGeometry(20, 1, 8, 8);
    m_dot->setStyleSheet(rowlooks::unreadDotStyle());
    m_dot->hide();
    layout->addWidget(iconCell);

    m_name = new CElidedLabel(m_row);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->setCursor(Qt::PointingHandCursor);
    m_name->setStyleSheet(QStringLiteral("QLabel{font:14px;color:#333333;}QLabel:hover{color:#409cf2;}"
                                         "QLabel:disabled{color:#999999;}"));
    m_name->setText(QStringLiteral("子项目名称"));
    layout->addWidget(m_name, 1);

    auto *managerPart = new QWidget(m_row);
    managerPart->setObjectName(QStringLiteral("widget_2"));
    auto *managerLayout = new QHBoxLayout(managerPart);
    managerLayout->setSpacing(0);
    managerLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("负责人："), managerPart);
    caption->setObjectName(QStringLiteral("label_3"));
    caption->setFixedWidth(50);
    caption->setStyleSheet(QStringLiteral("font:12px;color:#999999;"));
    managerLayout->addWidget(caption);
    m_manager = new CElidedLabel(managerPart);
    m_manager->setObjectName(QStringLiteral("label_manager"));
    m_manager->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_manager->setStyleSheet(QStringLiteral("font:12px;color:#505052;"));
    m_manager->setText(QStringLiteral("昵称"));
    managerLayout->addWidget(m_manager, 1);
    layout->addWidget(managerPart, 1);

    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CProjectCInfoItem::onResponseGetProjectDetial);
    connect(CMessageManager::instance(), &CMessageManager::signal_comingchatmessage, this,
        &CProjectCInfoItem::onResponseComingChatMessage);
}

void CProjectCInfoItem::setProjectInfo(const TaskBo &subProject)
{
    m_project = subProject;
    m_icon->setStyleSheet(rowlooks::pictureStyle(projectChildIcon(m_project.summaryBean.isGetInto != 0)));
    m_name->setElidedText(m_project.summaryBean.title);
    m_manager->setElidedText(m_project.managerName());
    updateUnreadDot();
    m_row->setEnabled(checkProjectAccess(m_project, false));
}

void CProjectCInfoItem::mousePressEvent(QMouseEvent *event)
{
    emit signal_projectClicked(m_project.summaryBean.id);
    QWidget::mousePressEvent(event);
}

void CProjectCInfoItem::onResponseGetProjectDetial(qlonglong id)
{
    if (id != m_project.summaryBean.id)
        return;
    TaskBo copy;
    if (CProjectManager::instance()->projectById(copy, id, false))
        setProjectInfo(copy);
}

void CProjectCInfoItem::onResponseComingChatMessage(int type, qlonglong, qlonglong)
{
    if (type == kTeamChat)
        updateUnreadDot();
}

void CProjectCInfoItem::updateUnreadDot()
{
    m_dot->setVisible(CMessageManager::instance()->message(kTeamChat, m_project.summaryBean.id).count != 0);
}
