/*
 * Shows a project's task groups in a list on the left and the tasks of the selected group in a
 * table on the right, under a filter bar. Groups arrive in steps: loadGroups asks the task
 * manager, its signal marks the page stale, the next paint starts a one-shot timer, and onTimer
 * brings the list in line with what the manager holds. m_groupRows maps group ids to list items
 * and has to change together with the list. Both kinds of load take the filter bar's current
 * filter, and tasks are not loaded while the page is hidden.
 */
#include "cprojectrwtreepage.h"

#include "boardmaths.h"
#include "crwjhitemwidget.h"
#include "crwtablewidget.h"
#include "ctaskfilterbar.h"

#include <app/mainpages/taskinfoopener.h>
#include <app/mainpages/windowopeners.h>
#include <data/cdatasyncmanager.h>
#include <projects/csummarymanager.h>

#include <widgets/ctools.h>
#include <widgets/lists/clistwidget.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kGroupIdRole = Qt::UserRole + 1;
constexpr int kOwnerRole = Qt::UserRole + 8;
constexpr int kGroupRowHeight = 54;

const QString kShadowFrame = QStringLiteral("background:transparent;border:5px solid rgba(0,0,0,8);");

QPushButton *addButton(QWidget *parent, const char *name, const QString &text, const QString &background)
{
    auto *button
        = new QPushButton(QIcon(QStringLiteral(":/style/blue/team/team_task_add_n.png")), text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedHeight(54);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;border-bottom:1px solid #dddddd;"
                                         "font:14px \"微软雅黑\";color:#409cf2;background:%1;}"
                                         "QPushButton:hover{color:#73bbff;}")
                              .arg(background));
    return button;
}

// Returns the outer frame for the caller to place and sets `inner` to the layout of the white
// area, which the caller fills.
QWidget *whiteCard(QWidget *parent, const char *frameName, const char *innerName, QVBoxLayout *&inner)
{
    auto *frame = new QWidget(parent);
    frame->setObjectName(QLatin1String(frameName));
    frame->setAttribute(Qt::WA_StyledBackground);
    // The #name selector limits the rule to this widget; style sheets cascade, so a bare rule
    // would put the border on the children too.
    frame->setStyleSheet(QStringLiteral("QWidget#%1{%2}").arg(QLatin1String(frameName), kShadowFrame));
    auto *frameLayout = new QVBoxLayout(frame);
    // Goes with the 5 px border in kShadowFrame; change the two together.
    frameLayout->setContentsMargins(5, 5, 5, 5);
    auto *white = new QWidget(frame);
    white->setObjectName(QLatin1String(innerName));
    white->setAttribute(Qt::WA_StyledBackground);
    white->setStyleSheet(QStringLiteral("QWidget#%1{background:white;}").arg(QLatin1String(innerName)));
    frameLayout->addWidget(white);
    inner = new QVBoxLayout(white);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    return frame;
}

} // namespace

CProjectRwTreePage::CProjectRwTreePage(QWidget *parent)
    : CRwBaseWidget(parent)
{
    setObjectName(QStringLiteral("CProjectRwTreePage"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("widget"));
    back->setAttribute(Qt::WA_StyledBackground);
    back->setStyleSheet(QStringLiteral("QWidget#widget{background:rgb(237,239,245);}"));
    outer->addWidget(back);
    auto *columns = new QHBoxLayout(back);
    columns->setContentsMargins(20, 20, 20, 20);
    columns->setSpacing(20);

    QVBoxLayout *left = nullptr;
    QWidget *leftCard = whiteCard(back, "widget_2", "widget_4", left);
    leftCard->setFixedWidth(290);
    m_newGroup = addButton(leftCard, "btnXjjh", QStringLiteral("新建任务组"), QStringLiteral("white"));
    m_newGroup->setToolTip(QStringLiteral("新建任务组"));
    m_groups = new CListWidget(leftCard);
    m_groups->setObjectName(QStringLiteral("listWidget"));
    m_groups->setFrameShape(QFrame::NoFrame);
    m_groups->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The button and the list were created under the outer card; adding them to this layout moves
    // them into the white area.
    left->addWidget(m_newGroup);
    left->addWidget(m_groups, 1);
    columns->addWidget(leftCard);

    auto *right = new QVBoxLayout;
    right->setSpacing(20);
    right->setContentsMargins(0, 0, 0, 0);
    m_filters = new CTaskFilterBar(0, back);
    right->addWidget(m_filters);
    QVBoxLayout *tableColumn = nullptr;
    QWidget *tableCard = whiteCard(back, "widget_5", "widget_7", tableColumn);
    m_newTask
        = addButton(tableCard, "btnXjrw", QStringLiteral("新建任务"), QStringLiteral("rgb(248,247,252)"));
    m_table = new CRwTableWidget(tableCard);
    m_table->setObjectName(QStringLiteral("rwTableWidget"));
    tableColumn->addWidget(m_newTask);
    tableColumn->addWidget(m_table, 1);
    right->addWidget(tableCard, 1);
    columns->addLayout(right, 1);

    connect(m_filters, &CTaskFilterBar::filterChanged, this, &CProjectRwTreePage::onResponseCurrentChanged);
    connect(m_filters, &CTaskFilterBar::switchClicked, this, &CProjectRwTreePage::signal_switch_clicked);
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CProjectRwTreePage::onTimer);
    m_groups->setLoadMoreEnabled(true);
    connect(m_groups, &CListWidget::reachedBottom, this, &CProjectRwTreePage::onReachedBottom);
    connect(m_newGroup, &QPushButton::clicked, this, &CProjectRwTreePage::onBtnXjjhClicked);
    connect(m_newTask, &QPushButton::clicked, this, &CProjectRwTreePage::onBtnXjrwClicked);
    connect(
        m_table, &CRwTableWidget::signal_currentpagechanged, this, &CProjectRwTreePage::onCurrentPageChanged);
    CSummaryManager *tasks = CSummaryManager::instance();
    connect(tasks, &CSummaryManager::signal_response_addrwjh, this, &CProjectRwTreePage::onResponseUpdate);
    connect(tasks, &CSummaryManager::signal_response_deleterwjh, this, &CProjectRwTreePage::onResponseUpdate);
    connect(tasks, &CSummaryManager::signal_response_getrwjhlist, this,
        &CProjectRwTreePage::onResponseGetRwjhList);
}

void CProjectRwTreePage::setProjectId(qint64 projectId)
{
    Q_UNUSED(projectId)
}

// Forced, so the groups are asked for even when the page is not visible yet. Project id 0 means
// that no project has been set, and nothing is asked.
void CProjectRwTreePage::setTabActive(bool active)
{
    Q_UNUSED(active)
    if (m_projectId != 0)
        loadGroups(true, 0);
}

void CProjectRwTreePage::showTabGuide(bool show)
{
    Q_UNUSED(show)
    m_filters->playSwitchAnimation();
}

void CProjectRwTreePage::setProject(qint64 projectId, int resourceType)
{
    // Rows of another project must not stay up while the new request runs. Setting the same
    // project again keeps its rows, and onTimer updates them in place.
    if (projectId != m_projectId)
        clearGroups();
    m_projectId = projectId;
    m_resourceType = resourceType;
    m_filters->setMemberSource(projectId, resourceType);
    m_table->setProjectId(projectId);
    // Comes after the ids and the member source are set, because the request reads the ids and the
    // filter.
    loadGroups(false, 0);
}

void CProjectRwTreePage::clearGroups()
{
    // The map points at the list's items, so both are emptied together.
    m_groups->clearAll();
    m_groupRows.clear();
}

void CProjectRwTreePage::loadGroups(bool force, int start)
{
    if (!isVisible() && !force)
        return;
    int pageSize = 0;
    // A start of -1 asks for the next page: with 40 rows shown the request starts at 40 and asks
    // for kGroupPage groups.
    if (start == -1) {
        start = m_groupRows.size();
        pageSize = kGroupPage;
    }
    CSummaryManager::instance()->findBoListByTask(
        m_resourceType, m_projectId, m_filters->filter(), start, pageSize);
}

qint64 CProjectRwTreePage::currentGroupId() const
{
    QListWidgetItem *current = m_groups->currentItem();
    // 0 stands for no selected row, and the callers take it as having no group to work on.
    return current ? current->data(kGroupIdRole).toLongLong() : 0;
}

void CProjectRwTreePage::loadTasks(qint64 groupId, int start)
{
    if (!isVisible())
        return;
    m_table->loadTasks(groupId, m_filters->filter(), start);
}

void CProjectRwTreePage::onBtnXjjhClicked()
{
    windowopeners::planDialog(nullptr, m_projectId, m_resourceType);
}

void CProjectRwTreePage::onBtnXjrwClicked()
{
    const qint64 groupId = currentGroupId();
    // The new task is opened for a group, so without a selected one the user gets a tip instead.
    if (groupId == 0) {
        CTools::showTip(QStringLiteral("请选择任务组"));
        return;
    }
    taskinfo::openNew(QStringLiteral("新建任务"), m_resourceType, m_projectId, groupId);
}

void CProjectRwTreePage::onReachedBottom()
{
    m_groups->hideLoadingRow();
    // listState() is compared as the total: 40 rows of 55 ask for more, 55 of 55 do not.
    if (m_groupRows.size() < CSummaryManager::instance()->listState())
        loadGroups(false, -1);
}

void CProjectRwTreePage::onResponseGetRwjhList(qlonglong id)
{
    Q_UNUSED(id)
    m_refreshPending = true;
    update();
}

void CProjectRwTreePage::onResponseUpdate(qlonglong id)
{
    onResponseGetRwjhList(id);
}

void CProjectRwTreePage::onResponseRwjhClicked(qlonglong groupId)
{
    loadTasks(groupId, 0);
}

void CProjectRwTreePage::onResponseCurrentChanged()
{
    // A new filter reloads the table from its start; the group list takes the filter at its next
    // load.
    if (const qint64 groupId = currentGroupId())
        loadTasks(groupId, 0);
}

void CProjectRwTreePage::onCurrentPageChanged(int page)
{
    Q_UNUSED(page)
    if (const qint64 groupId = currentGroupId())
        loadTasks(groupId, -1);
}

void CProjectRwTreePage::paintEvent(QPaintEvent *event)
{
    if (m_refreshPending && isVisible()) {
        m_refreshPending = false;
        // Starting a running timer restarts it, so several replies close together end in one
        // rebuild. The mark is cleared first, or every later paint would push the rebuild back.
        m_refreshTimer.start(kRebuildDelay);
    }
    CRwBaseWidget::paintEvent(event);
}

// Changes the rows that differ instead of refilling the list, so a group that stays keeps its item
// and its selection. With 1, 2, 3 shown and 2, 3, 4 held by the manager, row 1 goes, 2 and 3 are
// refreshed and 4 is added.
void CProjectRwTreePage::onTimer()
{
    ++m_rebuilds;
    const QList<ScheduleSummaryBean> groups = CSummaryManager::instance()->summariesOfProject(m_projectId);
    QSet<qint64> ids;
    for (const ScheduleSummaryBean &group : groups)
        ids.insert(group.id);
    // A copy of the keys, since take() changes the map inside the loop.
    const QList<qint64> shown = m_groupRows.keys();
    for (qint64 id : shown) {
        if (!ids.contains(id))
            m_groups->removeItemAndWidget(m_groupRows.take(id));
    }
    for (const ScheduleSummaryBean &group : groups) {
        if (QListWidgetItem *item = m_groupRows.value(group.id)) {
            item->setText(boardmaths::orderKey(group.orderNo));
            if (auto *row = qobject_cast<CRwjhItemWidget *>(m_groups->itemWidget(item)))
                row->setGroup(group);
        } else {
            addGroupRow(group);
        }
    }
    // Items compare by text, which works for numbers because the keys are zero-padded: "00009"
    // sorts before "00010", while "9" would come after "10".
    m_groups->sortItems(Qt::AscendingOrder);
}

void CProjectRwTreePage::addGroupRow(const ScheduleSummaryBean &group)
{
    auto *row = new CRwjhItemWidget(this);
    row->setGroup(group);
    connect(row, &CRwjhItemWidget::signal_rwjhclicked, this, &CProjectRwTreePage::onResponseRwjhClicked);
    auto *item = new QListWidgetItem(boardmaths::orderKey(group.orderNo));
    // The text is a sort key beneath the row widget and must not show through.
    item->setForeground(Qt::transparent);
    item->setSizeHint(QSize(0, kGroupRowHeight));
    item->setData(kGroupIdRole, group.id);
    item->setData(kOwnerRole, group.resourceId);
    m_groups->addItem(item);
    // The item has to be in the list before it can carry a widget, so this follows addItem.
    m_groups->setItemWidget(item, row);
    m_groupRows.insert(group.id, item);
}

void CProjectRwTreePage::onSummaryDynamic(BehSummaryBean bean)
{
    // A page that is hidden lets the notice pass and catches up when setTabActive forces a load.
    if (CDataSyncManager::groupNoticeScope(bean.behType) != TaskNoticeScope::None)
        loadGroups(false, 0);
}

void CProjectRwTreePage::onItemDynamic(BehSummaryBean bean)
{
    const qint64 groupId = currentGroupId();
    // The test for 0 keeps a notice without a group from matching an empty selection.
    if (groupId == 0 || groupId != bean.summaryId)
        return;
    // The tree orders a group's tasks by their state, so a task that
    // changed reloads the list unless it changed in place.
    switch (CDataSyncManager::taskNoticeScope(bean.behType)) {
    case TaskNoticeScope::TaskList:
    case TaskNoticeScope::Task:
        loadTasks(groupId, 0);
        break;
    case TaskNoticeScope::TaskInPlace:
        // Asks for this one task and leaves the table's rows and order alone.
        CSummaryManager::instance()->findItemBo(bean.itemId);
        break;
    default:
        break;
    }
}
