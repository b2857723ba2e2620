#include <projects/home/cxminfoitem.h>

#include <projects/home/cxmtreewidget.h>
#include <projects/looks/rowlooks.h>

#include <data/im/cmessagemanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/controls/celidedlabel.h>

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
    : ProjectTreeRow("CXmInfoItem", Form {"widget_zxm_bak", 60, 78, 0}, parent)
{
    resize(310, 60);
    row()->setSpacing(10);
    m_bar = new QLabel(body());
    m_bar->setObjectName(QStringLiteral("label_Type"));
    m_bar->setFixedWidth(4);
    m_bar->setMinimumHeight(60);
    m_bar->setMaximumHeight(74);
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row()->addWidget(m_bar);
    auto *iconBox = new QWidget(body());
    iconBox->setObjectName(QStringLiteral("widget"));
    iconBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *iconLayout = new QHBoxLayout(iconBox);
    iconLayout->setObjectName(QStringLiteral("horizontalLayout"));
    iconLayout->setSpacing(0);
    iconLayout->setContentsMargins(10, 0, 0, 0);
    auto *icon = new QLabel(iconBox);
    icon->setObjectName(QStringLiteral("label_icon"));
    icon->setFixedWidth(12);
    iconLayout->addWidget(icon);
    row()->addWidget(iconBox);
    auto *nameState = new QWidget(body());
    nameState->setObjectName(QStringLiteral("widget_name_state"));
    nameState->setMinimumWidth(200);
    row()->addWidget(nameState, 1);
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
    QLabel *dot = makeDot(m_dot);
    dot->show();
    dotLayout->addWidget(dot, 0, Qt::AlignCenter);
    m_dot->hide();
    nameLayout->addWidget(m_dot);
    m_title = makeTitle("label_title", nameState);
    m_title->setMinimumWidth(100);
    m_title->setMaximumWidth(500);
    nameLayout->addWidget(m_title, 1);
    m_expand = new QLabel(nameState);
    m_expand->setObjectName(QStringLiteral("label_zksq"));
    m_expand->setFixedSize(40, 60);
    nameLayout->addWidget(m_expand);

    m_expand->installEventFilter(this);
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

void CXmInfoItem::refill(QTreeWidgetItem *item, const TaskBo &project)
{
    setBodySelected(false);
    // An importance outside the known ones leaves the bar as it is: as a
    // new row's.
    if (rowlooks::importanceStatus(project.summaryBean.important).isEmpty())
        rowlooks::setStatus(m_bar, QString());
    setInfo(item, project);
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
    setBodySelected(selected);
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
    if (watched == m_expand && event->type() == QEvent::MouseButtonPress
        && expandStatus().compare(QLatin1String("null"), Qt::CaseInsensitive) != 0) {
        toggle();
        return true;
    }
    // A press on the mark without sub-projects travels on to the row body,
    // which emits the click: one press, one click and one entry check.
    return ProjectTreeRow::eventFilter(watched, event);
}

bool CXmInfoItem::bodyPressed()
{
    emit signal_projectClicked(m_project.summaryBean.id);
    return false;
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
    : ProjectTreeRow("CZxmInfoItem", Form {"widget", 48, 48}, parent)
{
    resize(289, 48);
    row()->setContentsMargins(40, 0, 20, 1);
    auto *dotBox = new QWidget(body());
    dotBox->setObjectName(QStringLiteral("widget_msg"));
    dotBox->setFixedWidth(10);
    m_dot = makeDot(dotBox);
    m_dot->move(0, 20);
    row()->addWidget(dotBox);
    m_name = makeTitle("label_name", body());
    row()->addWidget(m_name, 1);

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

void CZxmInfoItem::refill(const TaskBo &project)
{
    setBodySelected(false);
    setInfo(project);
}

void CZxmInfoItem::setSelected(bool selected, bool)
{
    setBodySelected(selected);
}

void CZxmInfoItem::setTip(int count)
{
    m_unread = count != 0;
    m_dot->setVisible(m_unread);
}

bool CZxmInfoItem::bodyPressed()
{
    // The press goes on to the row (mousePressEvent), as one on any part of it.
    return false;
}

void CZxmInfoItem::mousePressEvent(QMouseEvent *event)
{
    emit signal_projectClicked(m_project.summaryBean.id);
    ProjectTreeRow::mousePressEvent(event);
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
