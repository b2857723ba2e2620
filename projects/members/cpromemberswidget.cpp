#include <projects/members/cpromemberswidget.h>

#include <contacts/cmemberitem.h>
#include <data/cprojectmanager.h>
#include <data/cusermanager.h>
#include <projects/currentproject.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kIdRole = Qt::UserRole;
// The member card's own size.
const QSize kCard(288, 170);
constexpr int kSpacing = 16;
// Rows of cards kept built above and below the rows in view.
constexpr int kSpareRows = 2;

QPushButton *roundedButton(QWidget *parent, const char *name, const QString &text, bool filled)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(90, 34);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(filled
            ? QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:0px;border-radius:3px;"
                             "font:14px \"微软雅黑\";}QPushButton:hover{background:#73bbff;}")
            : QStringLiteral("QPushButton{background:#ffffff;color:#409cf2;border:1px solid #409cf2;"
                             "border-radius:3px;font:14px \"微软雅黑\";}"
                             "QPushButton:hover{color:#73bbff;border-color:#73bbff;}"));
    return button;
}

} // namespace

CProMembersWidget::CProMembersWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    m_btnMembers->hide();
    m_btnManagers->hide();
    connect(m_btnManagers, &QPushButton::clicked, this, &CProMembersWidget::onBtnSzglyClicked);
    connect(m_btnMembers, &QPushButton::clicked, this, &CProMembersWidget::on_BtnMembers_clicked);
    CProjectManager *projects = CProjectManager::instance();
    connect(projects, &CProjectManager::signal_response_getprojectdetail, this,
        &CProMembersWidget::onResponseGetProjectDetial);
    connect(projects, &CProjectManager::signal_response_getprojectmember, this,
        &CProMembersWidget::onResponseGetProjectDetial);
    connect(
        m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &CProMembersWidget::buildVisibleCards);
    m_area->viewport()->installEventFilter(this);
}

void CProMembersWidget::buildForm()
{
    setObjectName(QStringLiteral("CProMembersWidget"));
    resize(668, 470);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *base = new QWidget(this);
    base->setObjectName(QStringLiteral("basewidget"));
    base->setMinimumHeight(200);
    base->setAttribute(Qt::WA_StyledBackground);
    base->setStyleSheet(QStringLiteral(
        "QWidget#basewidget{border:0px;border-top:1px solid #dbdbdb;background:rgb(237, 239, 245);}"));
    auto *baseLayout = new QVBoxLayout(base);
    baseLayout->setSpacing(15);
    baseLayout->setContentsMargins(0, 20, 0, 20);
    layout->addWidget(base);

    auto *bar = new QWidget(base);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setFixedHeight(60);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(20, 0, 20, 0);
    auto *white = new QWidget(bar);
    white->setObjectName(QStringLiteral("widget_2"));
    white->setMinimumWidth(200);
    white->setAttribute(Qt::WA_StyledBackground);
    white->setStyleSheet(QStringLiteral("QWidget#widget_2{background:#ffffff;}"));
    auto *whiteLayout = new QHBoxLayout(white);
    whiteLayout->setSpacing(20);
    whiteLayout->setContentsMargins(20, 0, 30, 0);
    m_title = new QLabel(QStringLiteral("项目成员（共4人）"), white);
    m_title->setObjectName(QStringLiteral("label"));
    m_title->setStyleSheet(QStringLiteral("font: 16px \"微软雅黑\";\ncolor: rgb(102, 102, 102);"));
    whiteLayout->addWidget(m_title);
    whiteLayout->addStretch();
    m_btnManagers = roundedButton(white, "szglyBtn", QStringLiteral("设置管理员"), false);
    m_btnMembers = roundedButton(white, "BtnMembers", QStringLiteral("成员管理"), true);
    whiteLayout->addWidget(m_btnManagers);
    whiteLayout->addWidget(m_btnMembers);
    barLayout->addWidget(white);
    baseLayout->addWidget(bar);

    auto *listHolder = new QWidget(base);
    listHolder->setObjectName(QStringLiteral("widgetList"));
    auto *listLayout = new QVBoxLayout(listHolder);
    listLayout->setSpacing(0);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_area = new QListWidget(listHolder);
    m_area->setObjectName(QStringLiteral("itemswidget"));
    m_area->setViewMode(QListView::IconMode);
    m_area->setFlow(QListView::LeftToRight);
    m_area->setWrapping(true);
    m_area->setResizeMode(QListView::Adjust);
    m_area->setMovement(QListView::Static);
    m_area->setUniformItemSizes(true);
    m_area->setSpacing(kSpacing / 2);
    m_area->setGridSize(QSize(kCard.width() + kSpacing, kCard.height() + kSpacing));
    m_area->setSelectionMode(QAbstractItemView::NoSelection);
    m_area->setFocusPolicy(Qt::NoFocus);
    m_area->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_area->verticalScrollBar()->setSingleStep(24);
    m_area->setStyleSheet(QStringLiteral(
        "QListWidget{background:rgb(237, 239, 245);border:0px;border-top:1px solid #dbdbdb;padding:12px;}"
        "QListWidget::item{color:transparent;}"));
    listLayout->addWidget(m_area);
    baseLayout->addWidget(listHolder, 1);
}

void CProMembersWidget::setProjectId(qint64 projectId)
{
    if (projectId == m_projectId)
        return;
    m_projectId = projectId;
    clearCards();
    m_area->clear();
    m_members.clear();
}

void CProMembersWidget::clearCards()
{
    for (QListWidgetItem *item : qAsConst(m_cardItems))
        m_area->removeItemWidget(item);
    m_cards.clear();
    m_cardItems.clear();
}

void CProMembersWidget::showEvent(QShowEvent *event)
{
    const qint64 id = currentProjectId();
    if (id != 0) {
        CProjectManager::instance()->GetProjectMember(id);
        CProjectManager::instance()->GetProjectDetail(id);
    }
    QWidget::showEvent(event);
}

void CProMembersWidget::onResponseGetProjectDetial(qlonglong projectId)
{
    if (projectId != m_projectId)
        return;
    m_render = true;
    update();
}

void CProMembersWidget::onBtnSzglyClicked()
{
    if (m_admin)
        emit signal_editmanagers(m_projectId);
}

void CProMembersWidget::on_BtnMembers_clicked()
{
    if (m_admin)
        emit signal_editmembers(m_projectId);
}

void CProMembersWidget::paintEvent(QPaintEvent *event)
{
    if (m_render && isVisible()) {
        m_render = false;
        showMembers();
    }
    QWidget::paintEvent(event);
}

bool CProMembersWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport's size decides which rows are in view.
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &CProMembersWidget::buildVisibleCards, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void CProMembersWidget::showMembers()
{
    TaskBo record;
    if (CProjectManager::instance()->projectById(record, m_projectId, false)) {
        m_project = record;
        m_admin = m_project.isAdmin(CUserManager::instance()->currentUserId());
        m_btnManagers->setVisible(m_project.isCurrentUserManager());
        m_btnMembers->setVisible(m_admin);
    }
    QList<const TaskMemberBean *> ordered;
    QSet<qint64> ids;
    for (const TaskMemberBean &member : qAsConst(m_project.memberBeans)) {
        if (ids.contains(member.resourceId))
            continue;
        ids.insert(member.resourceId);
        ordered.append(&member);
    }
    m_title->setText(QStringLiteral("成员（共有%1人）").arg(ids.size()));

    // Rows of members gone leave; the others keep their places.
    for (int i = m_area->count() - 1; i >= 0; --i) {
        const qint64 id = m_area->item(i)->data(kIdRole).toLongLong();
        if (!ids.contains(id)) {
            m_cards.remove(id);
            m_cardItems.remove(id);
            m_members.remove(id);
            delete m_area->takeItem(i);
        }
    }
    m_area->setUpdatesEnabled(false);
    for (int position = 0; position < ordered.size(); ++position) {
        const TaskMemberBean &member = *ordered.at(position);
        const bool known = m_members.contains(member.resourceId);
        m_members.insert(member.resourceId, member);
        if (known)
            continue;
        auto *item = new QListWidgetItem(member.personName);
        item->setData(kIdRole, qlonglong(member.resourceId));
        item->setSizeHint(kCard);
        m_area->insertItem(std::min(position, m_area->count()), item);
    }
    m_area->setUpdatesEnabled(true);
    for (auto it = m_cards.constBegin(); it != m_cards.constEnd(); ++it) {
        it.value()->setProject(m_project);
        it.value()->setMember(m_members.value(it.key()));
    }
    QMetaObject::invokeMethod(this, &CProMembersWidget::buildVisibleCards, Qt::QueuedConnection);
    buildVisibleCards();
}

void CProMembersWidget::buildVisibleCards()
{
    const int count = m_area->count();
    if (count == 0)
        return;
    // Where the view put the rows: the first row's top (negative when
    // scrolled) and the number of cards a row holds.
    const QRect origin = m_area->visualItemRect(m_area->item(0));
    int columns = 1;
    while (columns < count && m_area->visualItemRect(m_area->item(columns)).top() == origin.top())
        ++columns;
    const int rowHeight = m_area->gridSize().height();
    const QRect view = m_area->viewport()->rect();
    const int firstRow = std::max(0, (view.top() - origin.top()) / rowHeight - kSpareRows);
    const int lastRow = (view.bottom() - origin.top()) / rowHeight + kSpareRows;
    const int first = std::min(count, firstRow * columns);
    const int last = std::min(count - 1, (lastRow + 1) * columns - 1);

    QSet<qint64> wanted;
    for (int i = first; i <= last; ++i)
        wanted.insert(m_area->item(i)->data(kIdRole).toLongLong());
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        if (QListWidgetItem *item = m_cardItems.take(it.key()))
            m_area->removeItemWidget(item);
        it = m_cards.erase(it);
    }
    for (int i = first; i <= last; ++i) {
        QListWidgetItem *item = m_area->item(i);
        const qint64 id = item->data(kIdRole).toLongLong();
        if (m_cards.contains(id))
            continue;
        auto *card = new CMemberItem;
        card->setProject(m_project);
        card->setMember(m_members.value(id));
        m_area->setItemWidget(item, card);
        m_cards.insert(id, card);
        m_cardItems.insert(id, item);
    }
}

QString CProMembersWidget::titleText() const
{
    return m_title->text();
}

int CProMembersWidget::memberCount() const
{
    return m_area->count();
}

QList<qint64> CProMembersWidget::memberIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_area->count(); ++i)
        ids.append(m_area->item(i)->data(kIdRole).toLongLong());
    return ids;
}
