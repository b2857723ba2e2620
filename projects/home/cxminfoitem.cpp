#include <projects/home/cxminfoitem.h>

#include <projects/home/cxmtreewidget.h>
#include <projects/home/rowlooks.h>

#include <data/cmessagemanager.h>
#include <data/cprojectmanager.h>
#include <widgets/celidedlabel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kChatCategory = 1;

bool unreadChat(qint64 id)
{
    return CMessageManager::instance()->message(kChatCategory, id).count != 0;
}

} // namespace

CXmInfoItem::CXmInfoItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CXmInfoItem"));
    resize(310, 60);
    setStyleSheet(QStringLiteral(
        "QWidget#widget_bag{background-color:rgb(238,239,244);border:0px;}"
        "QLabel#label_Type[status=\"normal\"]{background:transparent;}"
        "QLabel#label_Type[status=\"general\"]{background:rgba(255,175,56,255);}"
        "QLabel#label_Type[status=\"exigence\"]{background:rgba(255,79,62,255);}"
        "QLabel#label_zksq[status=\"expand\"]{image:url(:/style/blue/zksq/icon_sl_cu_n.png);}"
        "QLabel#label_zksq[status=\"expand\"]:hover{image:url(:/style/blue/zksq/icon_sl_cu_a.png);}"
        "QLabel#label_zksq[status=\"collapse\"]{image:url(:/style/blue/zksq/icon_xl_cu_n.png);}"
        "QLabel#label_zksq[status=\"collapse\"]:hover{image:url(:/style/blue/zksq/icon_xl_cu_a.png);}"
        "QLabel#label_zksq[status=\"null\"]{image:none;}"
        "QLabel#label_title{font:14px \"微软雅黑\";color:#333333;background:transparent;}"
        "QLabel#label_title:hover{color:#409cf2;}QLabel#label_title:disabled{color:#999999;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bag = new QWidget(this);
    bag->setObjectName(QStringLiteral("widget_bag"));
    bag->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(bag);
    auto *bagLayout = new QVBoxLayout(bag);
    bagLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    bagLayout->setSpacing(0);
    bagLayout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(bag);
    m_body->setObjectName(QStringLiteral("widget_zxm_bak"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setMinimumHeight(60);
    m_body->setMaximumHeight(78);
    bagLayout->addWidget(m_body);
    auto *row = new QHBoxLayout(m_body);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);
    m_bar = new QLabel(m_body);
    m_bar->setObjectName(QStringLiteral("label_Type"));
    m_bar->setFixedWidth(4);
    m_bar->setMinimumHeight(60);
    m_bar->setMaximumHeight(74);
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_bar);
    auto *iconBox = new QWidget(m_body);
    iconBox->setObjectName(QStringLiteral("widget"));
    iconBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *iconLayout = new QHBoxLayout(iconBox);
    iconLayout->setObjectName(QStringLiteral("horizontalLayout"));
    iconLayout->setSpacing(0);
    iconLayout->setContentsMargins(10, 0, 0, 0);
    auto *icon = new QLabel(iconBox);
    icon->setObjectName(QStringLiteral("label_icon"));
    icon->setFixedWidth(12);
    icon->setStyleSheet(QStringLiteral("image: url(:/style/blue/xiangmu/project_12x12_icon.png);"));
    iconLayout->addWidget(icon);
    row->addWidget(iconBox);
    auto *nameState = new QWidget(m_body);
    nameState->setObjectName(QStringLiteral("widget_name_state"));
    nameState->setMinimumWidth(200);
    row->addWidget(nameState, 1);
    auto *nameLayout = new QHBoxLayout(nameState);
    nameLayout->setObjectName(QStringLiteral("horizontalLayout_7"));
    nameLayout->setSpacing(0);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    m_dot = new QWidget(nameState);
    m_dot->setObjectName(QStringLiteral("widget_msg"));
    m_dot->setFixedWidth(10);
    auto *dotLayout = new QVBoxLayout(m_dot);
    dotLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    dotLayout->setSpacing(0);
    dotLayout->setContentsMargins(0, 0, 0, 0);
    auto *dot = new QLabel(m_dot);
    dot->setObjectName(QStringLiteral("msgLabel"));
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(rowlooks::unreadDotStyle());
    dotLayout->addWidget(dot, 0, Qt::AlignCenter);
    m_dot->hide();
    nameLayout->addWidget(m_dot);
    m_title = new CElidedLabel(nameState);
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setMinimumWidth(100);
    m_title->setMaximumWidth(500);
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLayout->addWidget(m_title, 1);
    m_expand = new QLabel(nameState);
    m_expand->setObjectName(QStringLiteral("label_zksq"));
    m_expand->setFixedSize(40, 60);
    nameLayout->addWidget(m_expand);
    setSelected(false, false);

    m_expand->installEventFilter(this);
    m_body->installEventFilter(this);
    updateExpandMark();
    CProjectManager *projects = CProjectManager::instance();
    connect(projects, &CProjectManager::signal_response_getprojectdetail, this,
        &CXmInfoItem::onResponseGetProjectDetial);
    connect(projects, &CProjectManager::signal_response_isgointoxm, this, &CXmInfoItem::onResponseIsGoIntoXm);
    connect(CMessageManager::instance(), &CMessageManager::signal_comingchatmessage, this,
        &CXmInfoItem::onResponseComingChatMessage);
}

void CXmInfoItem::setInfo(QTreeWidgetItem *item, const TaskBo &project)
{
    m_project = project;
    m_item = m_tree ? m_tree->handleOf(item) : QPersistentModelIndex();
    updateExpandMark();
    m_title->setElidedText(project.summaryBean.title);
    setImportance(project.summaryBean.important);
    setTip(unreadChat(project.summaryBean.id) ? 1 : 0);
}

bool CXmInfoItem::hasUnread(const TaskBo &project)
{
    if (unreadChat(project.summaryBean.id))
        return true;
    for (qint64 child : project.childIds) {
        if (unreadChat(child))
            return true;
    }
    return false;
}

QTreeWidgetItem *CXmInfoItem::ownItem() const
{
    return m_tree ? m_tree->itemOf(m_item) : nullptr;
}

QString CXmInfoItem::expandStatus() const
{
    return m_expand->property("status").toString();
}

QString CXmInfoItem::importanceStatus() const
{
    return m_bar->property("status").toString();
}

void CXmInfoItem::updateExpandMark()
{
    QString status = QStringLiteral("null");
    if (!m_project.childIds.isEmpty())
        status = ownItem() && ownItem()->isExpanded() ? QStringLiteral("expand") : QStringLiteral("collapse");
    rowlooks::setStatus(m_expand, status);
}

void CXmInfoItem::setImportance(int important)
{
    const QString status = rowlooks::importanceStatus(important);
    if (!status.isEmpty())
        rowlooks::setStatus(m_bar, status);
}

void CXmInfoItem::setSelected(bool selected, bool)
{
    m_body->setStyleSheet(selected
            ? QStringLiteral("QWidget#widget_zxm_bak{background-color: #F0FAFF;border:0px;}"
                             "QWidget#widget_zxm_bak:hover{background-color: #F0FAFF;border:0px;}")
            : QStringLiteral("QWidget#widget_zxm_bak{background-color: rgb(255, 255, "
                             "255);border:0px;}QWidget#widget_zxm_bak:hover{"
                             "background-color: #F0FAFF;border:0px;}"));
}

void CXmInfoItem::setTip(int count)
{
    m_unread = count != 0;
    m_dot->setVisible(m_unread);
}

bool CXmInfoItem::hasTip()
{
    return m_unread || hasUnread(m_project);
}

void CXmInfoItem::toggle()
{
    QTreeWidgetItem *item = ownItem();
    if (!item)
        return;
    item->setExpanded(!item->isExpanded());
    updateExpandMark();
}

bool CXmInfoItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    if (watched == m_expand && expandStatus().compare(QLatin1String("null"), Qt::CaseInsensitive) != 0) {
        toggle();
        return true;
    }
    // A press on the mark without sub-projects travels on to the row body,
    // which emits the click: one press, one click and one entry check.
    if (watched == m_body)
        emit signal_projectClicked(m_project.summaryBean.id);
    return QWidget::eventFilter(watched, event);
}

void CXmInfoItem::onResponseGetProjectDetial(qlonglong projectId)
{
    TaskBo fresh;
    if (projectId == m_project.summaryBean.id
        && CProjectManager::instance()->projectById(fresh, projectId, false))
        setInfo(ownItem(), fresh);
}

void CXmInfoItem::onResponseComingChatMessage(int type, qlonglong, qlonglong)
{
    if (type == kChatCategory)
        setTip(unreadChat(m_project.summaryBean.id) ? 1 : 0);
}

void CXmInfoItem::onResponseIsGoIntoXm(qlonglong projectId, int code)
{
    QTreeWidgetItem *item = ownItem();
    if (isVisible() && projectId == m_project.summaryBean.id && code != 0 && item && item->childCount() > 0
        && !item->isExpanded())
        toggle();
}

// ------------------------------------------------------------ sub-project row

CZxmInfoItem::CZxmInfoItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CZxmInfoItem"));
    resize(289, 48);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("widget"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setFixedHeight(48);
    outer->addWidget(m_body);
    auto *row = new QHBoxLayout(m_body);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(0);
    row->setContentsMargins(40, 0, 20, 1);
    auto *dotBox = new QWidget(m_body);
    dotBox->setObjectName(QStringLiteral("widget_msg"));
    dotBox->setFixedWidth(10);
    m_dot = new QLabel(dotBox);
    m_dot->setObjectName(QStringLiteral("msgLabel"));
    m_dot->setGeometry(0, 20, 8, 8);
    m_dot->setStyleSheet(rowlooks::unreadDotStyle());
    m_dot->hide();
    row->addWidget(dotBox);
    m_name = new CElidedLabel(m_body);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setCursor(Qt::PointingHandCursor);
    m_name->setStyleSheet(
        QStringLiteral("QLabel{font:14px \"微软雅黑\";color:#666666;background:transparent;}"
                       "QLabel:hover{color:#409cf2;}QLabel:disabled{color:#999999;}"));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_name, 1);
    setSelected(false, false);

    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CZxmInfoItem::onResponseGetProjectDetial);
    connect(CMessageManager::instance(), &CMessageManager::signal_comingchatmessage, this,
        &CZxmInfoItem::onResponseComingChatMessage);
}

void CZxmInfoItem::setInfo(const TaskBo &project)
{
    m_project = project;
    m_name->setElidedText(project.summaryBean.title);
    setTip(unreadChat(project.summaryBean.id) ? 1 : 0);
}

void CZxmInfoItem::setSelected(bool selected, bool)
{
    m_body->setStyleSheet(selected
            ? QStringLiteral(
                "QWidget#widget{background-color: #F0FAFF;\tborder-bottom:0px solid #dbdbdb;}"
                "QWidget#widget:hover{background-color: #F0FAFF;border-bottom:0px solid #dbdbdb;}")
            : QStringLiteral("QWidget#widget{background-color: rgb(255, 255, 255);border-bottom:0px solid "
                             "#dbdbdb;}QWidget#widget:hover{background-color: #F0FAFF;border-bottom:0px "
                             "solid #dbdbdb;}"));
}

void CZxmInfoItem::setTip(int count)
{
    m_unread = count != 0;
    m_dot->setVisible(m_unread);
}

void CZxmInfoItem::mousePressEvent(QMouseEvent *event)
{
    emit signal_projectClicked(m_project.summaryBean.id);
    QWidget::mousePressEvent(event);
}

void CZxmInfoItem::onResponseGetProjectDetial(qlonglong projectId)
{
    TaskBo fresh;
    if (projectId == m_project.summaryBean.id
        && CProjectManager::instance()->projectById(fresh, projectId, false))
        setInfo(fresh);
}

void CZxmInfoItem::onResponseComingChatMessage(int type, qlonglong, qlonglong)
{
    if (type == kChatCategory)
        setTip(unreadChat(m_project.summaryBean.id) ? 1 : 0);
}
