/*
 * Keeps a row of task group columns in step with the task manager's cache. Replies to list, add
 * and delete requests only mark the board dirty; the next paint calls rebuildColumns, which
 * compares the cached groups with the shown ones and removes, updates or adds columns. m_columns
 * holds the order on screen and m_shown finds a column by group id, so both have to change
 * together. Drags move columns by geometry alone until the release commits the new order. The
 * guides hang on the same rebuild, since they need a column to point at.
 */
#include "ctaskdragwidget.h"

#include "boardmaths.h"
#include "cdroplistwidget.h"
#include "cnewplanitem.h"
#include "ctaskfilterbar.h"
#include "ctaskwidget.h"

#include <data/cdatasyncmanager.h>
#include <projects/csummarymanager.h>

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Largest width granted per column: three columns may take up to 1080 px.
constexpr int kColumnPitch = 360;
// A group's tasks are asked for in one page of this size.
constexpr int kTasksPerGroup = 1000;

} // namespace

CTaskDragWidget::CTaskDragWidget(QWidget *parent)
    : CRwBaseWidget(parent)
{
    setObjectName(QStringLiteral("CTaskDragWidget"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#widget,QWidget#widgetede{background:rgb(237,239,245);}"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("widget"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setFixedHeight(90);
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(20, 20, 20, 0);
    m_filters = new CTaskFilterBar(28, strip);
    stripLayout->addWidget(m_filters);
    page->addWidget(strip);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("widgetede"));
    area->setAttribute(Qt::WA_StyledBackground);
    auto *areaRow = new QHBoxLayout(area);
    areaRow->setContentsMargins(20, 20, 20, 10);
    areaRow->setSpacing(0);
    m_columnsArea = new QWidget(area);
    m_columnsArea->setObjectName(QStringLiteral("widget_rwzs"));
    m_homeLayout = new QHBoxLayout(m_columnsArea);
    m_homeLayout->setObjectName(QStringLiteral("homeLayout"));
    m_homeLayout->setSpacing(10);
    m_homeLayout->setContentsMargins(0, 0, 20, 0);
    // Keeps the area from being squeezed below what its columns need, while updateAreaWidth limits
    // it from above.
    m_homeLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_columnsArea->hide();
    m_newGroup = new CNewPlanItem(area);
    m_newGroup->setObjectName(QStringLiteral("widget_3"));
    m_newGroup->setFixedWidth(350);
    areaRow->addWidget(m_columnsArea);
    areaRow->addWidget(m_newGroup);
    areaRow->addStretch(1);
    page->addWidget(area, 1);

    // The timer repeats by setting, but onTimeOut stops it first thing, so each start yields one
    // tick.
    m_cardGuideTimer.setSingleShot(false);
    connect(&m_cardGuideTimer, &QTimer::timeout, this, &CTaskDragWidget::onTimeOut);
    connect(m_filters, &CTaskFilterBar::filterChanged, this, &CTaskDragWidget::onResponseCurrentChanged);
    connect(m_filters, &CTaskFilterBar::switchClicked, this, &CTaskDragWidget::signal_switch_clicked);
    CSummaryManager *tasks = CSummaryManager::instance();
    // Adding, deleting and listing all end in markDirty; the id they carry is not used, because
    // the rebuild compares the whole list.
    connect(tasks, &CSummaryManager::signal_response_addrwjh, this, &CTaskDragWidget::onResponseUpdate);
    connect(tasks, &CSummaryManager::signal_response_deleterwjh, this, &CTaskDragWidget::onResponseUpdate);
    connect(
        tasks, &CSummaryManager::signal_response_getrwjhlist, this, &CTaskDragWidget::onResponseGetRwjhList);
}

CTaskDragWidget::~CTaskDragWidget()
{
    // The QPointer is null once the guide is gone, and deleting null does nothing.
    delete m_guide;
}

void CTaskDragWidget::setProjectId(qint64 id, int resourceType)
{
    // Columns of another project go at once and do not wait for the reply. Setting the same id
    // again keeps them and merely asks for fresh data.
    if (id != m_projectId)
        clearColumns();
    m_projectId = id;
    m_resourceType = resourceType;
    m_filters->setMemberSource(id, resourceType);
    m_newGroup->setProjectId(id, resourceType);
    // On a hidden board this asks nothing; reloadIfSet is the way to load regardless of
    // visibility.
    refresh(false);
}

void CTaskDragWidget::clearColumns()
{
    // takeAt hands over the layout item, which has to be deleted here; the column widget it refers
    // to is not deleted with it.
    while (QLayoutItem *item = m_homeLayout->takeAt(0))
        delete item;
    for (CTaskWidget *column : qAsConst(m_columns)) {
        // A card's click or drag may still be on the stack.
        column->hide();
        column->deleteLater();
    }
    m_columns.clear();
    m_shown.clear();
    // A guide asked for on the former project must not start on the first column of the next one.
    m_planGuideRequested = false;
    m_planGuidePending = false;
    updateAreaWidth();
}

void CTaskDragWidget::reloadIfSet()
{
    if (m_projectId != 0)
        refresh(true);
}

void CTaskDragWidget::refresh(bool force)
{
    if (!isVisible() && !force)
        return;
    CSummaryManager::instance()->findAllBoListByResource(m_resourceType, m_projectId, m_filters->filter());
}

void CTaskDragWidget::requestGroupTasks(qint64 groupId, int start)
{
    if (!isVisible())
        return;
    // The board shows a group's tasks from the first on.
    CSummaryManager::instance()->findItemListBySummary(
        0, groupId, m_filters->filter(), qMax(0, start), kTasksPerGroup);
}

void CTaskDragWidget::playSwitchAnimation()
{
    m_filters->playSwitchAnimation();
}

CTaskWidget *CTaskDragWidget::columnOf(qint64 groupId) const
{
    return m_shown.value(groupId);
}

void CTaskDragWidget::markDirty()
{
    // Several replies before the next paint collapse into one rebuild. On a hidden board update()
    // has no effect, but the flag stays and the first paint after showing picks it up.
    m_dirty = true;
    update();
}

void CTaskDragWidget::onResponseUpdate(qlonglong id)
{
    Q_UNUSED(id)
    markDirty();
}

void CTaskDragWidget::onResponseGetRwjhList(qlonglong id)
{
    Q_UNUSED(id)
    markDirty();
}

void CTaskDragWidget::onResponseCurrentChanged()
{
    refresh(false);
}

void CTaskDragWidget::onResponseRwjhDeleted(qlonglong id)
{
    // Groups without a column here need no new request.
    if (m_shown.contains(id))
        refresh(false);
}

void CTaskDragWidget::onResponseUpdateItems()
{
    for (CTaskWidget *column : qAsConst(m_columns))
        column->remapRows();
}

void CTaskDragWidget::paintEvent(QPaintEvent *event)
{
    // m_rebuilding keeps a paint that happens during a rebuild from starting another one inside
    // it.
    if (m_dirty && isVisible() && !m_rebuilding) {
        // Cleared before the rebuild, so a reply that arrives meanwhile sets it again and gets its
        // own rebuild.
        m_dirty = false;
        rebuildColumns();
    }
    CRwBaseWidget::paintEvent(event);
}

void CTaskDragWidget::rebuildColumns()
{
    m_rebuilding = true;
    const QList<ScheduleSummaryBean> groups = CSummaryManager::instance()->summariesOfProject(m_projectId);
    QSet<qint64> ids;
    for (const ScheduleSummaryBean &group : groups)
        ids.insert(group.id);
    // A copy of the keys, because onResponseDeleteSummary takes entries out of m_shown during the
    // loop.
    const QList<qint64> shown = m_shown.keys();
    for (qint64 id : shown) {
        if (!ids.contains(id))
            onResponseDeleteSummary(id);
    }
    bool added = false;
    bool updated = false;
    for (const ScheduleSummaryBean &group : groups) {
        if (m_shown.contains(group.id)) {
            onResponseUpdateSummary(group.id);
            updated = true;
        } else {
            onResponseAddSummary(group.id);
            added = true;
        }
    }
    // New columns were appended at the end, so the order is established here. Being stable, the
    // sort leaves columns with equal order numbers in their present sequence.
    std::stable_sort(m_columns.begin(), m_columns.end(),
        [](const CTaskWidget *a, const CTaskWidget *b) { return a->orderNo() < b->orderNo(); });
    // Needed even though each added column was laid out already: those passes ran before the sort.
    relayoutColumns();
    if (m_planGuideRequested) {
        if (m_planGuidePending) {
            // Cleared before the call because showPlanGuide sets it again if the board is still
            // empty.
            m_planGuidePending = false;
            showPlanGuide();
        } else if (added && CBubGuidManager::instance()->needsProjectPlanGuide()) {
            // A new column starts the plan guide if it is still due. Otherwise the card guides get
            // their turn, but only when some column was updated, not when all of them are new.
            showPlanGuide();
        } else if (updated) {
            onTimeOut();
        }
    }
    m_rebuilding = false;
}

// Callers check that the id has no column yet. A second call for one id would replace the entry in
// m_shown while the earlier column stayed in m_columns.
void CTaskDragWidget::onResponseAddSummary(qlonglong id)
{
    ScheduleSummaryBo group;
    if (!CSummaryManager::instance()->findItem(id, group))
        return;
    auto *column = new CTaskWidget(m_columnsArea);
    column->setOwner(m_projectId, m_resourceType);
    column->setGroup(group);
    connect(column, &CTaskWidget::drag_signal, this, &CTaskDragWidget::BtnMove_slots);
    connect(column, &CTaskWidget::release_signal, this, &CTaskDragWidget::BtnRelease_slots);
    connect(column, &CTaskWidget::signal_updateItems, this, &CTaskDragWidget::onResponseUpdateItems);
    connect(column, &CTaskWidget::signal_rwjhdeleted, this, &CTaskDragWidget::onResponseRwjhDeleted);
    m_columns.append(column);
    m_shown.insert(id, column);
    relayoutColumns();
    updateAreaWidth();
}

void CTaskDragWidget::onResponseUpdateSummary(qlonglong id)
{
    CTaskWidget *column = m_shown.value(id);
    ScheduleSummaryBo group;
    if (column && CSummaryManager::instance()->findItem(id, group))
        column->updateGroup(group);
}

void CTaskDragWidget::onResponseDeleteSummary(qlonglong id)
{
    // take() yields null for an unknown id, which makes a repeated delete harmless.
    CTaskWidget *column = m_shown.take(id);
    if (!column)
        return;
    m_columns.removeAll(column);
    m_homeLayout->removeWidget(column);
    column->hide();
    // Deleted later: the column may be the sender of the signal that led here.
    column->deleteLater();
    updateAreaWidth();
    relayoutColumns();
}

void CTaskDragWidget::updateAreaWidth()
{
    // An empty board counts as one column here, but the next line hides the area anyway.
    m_columnsArea->setMaximumWidth(kColumnPitch * qMax(1, m_columns.size()));
    m_columnsArea->setVisible(!m_columns.isEmpty());
}

// Refills the layout in the order of m_columns. This also undoes the geometry BtnMove_slots sets
// by hand, since the next layout pass places every column anew.
void CTaskDragWidget::relayoutColumns()
{
    while (QLayoutItem *item = m_homeLayout->takeAt(0))
        delete item;
    for (CTaskWidget *column : qAsConst(m_columns))
        m_homeLayout->addWidget(column);
    m_homeLayout->invalidate();
}

// Works only as a slot of a column's signal: called directly, sender() is null, the index is -1
// and nothing happens.
void CTaskDragWidget::BtnMove_slots()
{
    auto *dragged = qobject_cast<CTaskWidget *>(sender());
    const int i = m_columns.indexOf(dragged);
    if (i < 0)
        return;
    dragged->raise();
    // The slot comes from the dragged column's current x. The others are placed from their
    // unchanged list indexes, so repeated moves do not add up and dragging back restores them.
    const int target = boardmaths::dragSlot(dragged->x());
    for (int j = 0; j < m_columns.size(); ++j) {
        if (j == i)
            continue;
        const int slot = boardmaths::slotWhileDragging(j, i, target);
        m_columns.at(j)->setGeometry(slot * boardmaths::kSlotWidth, 0, 340, qMax(0, height() - 40));
    }
}

void CTaskDragWidget::BtnRelease_slots()
{
    auto *released = qobject_cast<CTaskWidget *>(sender());
    const int i = m_columns.indexOf(released);
    if (i >= 0) {
        const int to = boardmaths::releaseIndex(
            released->x(), released->width(), m_columnsArea->width(), m_columns.size());
        // The ids are collected before the list changes, because orderTarget works with the old
        // sequence and the two indexes.
        QList<qint64> order;
        for (const CTaskWidget *column : qAsConst(m_columns))
            order << column->groupId();
        const qint64 target = boardmaths::orderTarget(order, i, to);
        // A negative target means there is no move to store; the column then just returns to its
        // place through the relayout below.
        if (target >= 0) {
            // The board shows the new order at once without waiting for the reply. A later rebuild
            // sorts by the columns' order numbers again.
            m_columns.move(i, to);
            CSummaryManager::instance()->changeSummaryOrder(released->groupId(), target);
        }
    }
    relayoutColumns();
}

// A notice about the list reloads all groups, one about a single group fetches just that record,
// and other kinds are ignored.
void CTaskDragWidget::onSummaryDynamic(BehSummaryBean bean)
{
    switch (CDataSyncManager::groupNoticeScope(bean.behType)) {
    case TaskNoticeScope::GroupList:
        refresh(false);
        break;
    case TaskNoticeScope::Group:
        CSummaryManager::instance()->findSummaryBo(bean.summaryId);
        break;
    default:
        break;
    }
}

void CTaskDragWidget::onItemDynamic(BehSummaryBean bean)
{
    switch (CDataSyncManager::taskNoticeScope(bean.behType)) {
    case TaskNoticeScope::TaskList:
        requestGroupTasks(bean.summaryId, -1);
        break;
    case TaskNoticeScope::Task:
    // Both kinds fetch the one task; the board makes no difference between them.
    case TaskNoticeScope::TaskInPlace:
        CSummaryManager::instance()->findItemBo(bean.itemId);
        break;
    default:
        break;
    }
}

// --- guides

void CTaskDragWidget::showPlanGuide()
{
    // Stays set until clearColumns, which lets later rebuilds carry on with the guides.
    m_planGuideRequested = true;
    if (m_columns.isEmpty()) {
        // With no column to point at, the guide is put off until a rebuild, which calls this
        // method again.
        m_planGuidePending = true;
        return;
    }
    waitForAnchor(kAnchorWaitSteps);
}

// Tries now and then every 200 ms until the first column's anchor is ready. Starting from 15
// steps, it gives up after about 3 seconds. A guide already on screen ends the attempt.
void CTaskDragWidget::waitForAnchor(int stepsLeft)
{
    CTaskWidget *first = m_columns.value(0);
    // A hidden board keeps the guide due for a later showing.
    if (!first || m_guide || !isVisible())
        return;
    if (!first->anchorReady()) {
        // The title is laid out at the first show; a column that goes away
        // or never shows ends the wait.
        if (stepsLeft <= 0 || !first->isVisible())
            return;
        QPointer<CTaskWidget> waited(first);
        // With the board as context the callback is dropped if the board is destroyed. The pointer
        // check covers a deleted column, and the comparison covers another column having become
        // the first.
        QTimer::singleShot(kAnchorWaitStep, this, [this, waited, stepsLeft] {
            if (waited && m_columns.value(0) == waited)
                waitForAnchor(stepsLeft - 1);
        });
        return;
    }
    const QPoint anchor = first->guideAnchor();
    BubGuidStep step;
    step.x = anchor.x();
    step.y = anchor.y();
    step.text = QStringLiteral("长按此区域，可拖动任务组与其他任务组交换位置");
    step.side = 1;
    m_guide = new CBubGuidWidget(this);
    // Marked as done when the guide appears, not when the user closes it.
    CBubGuidManager::instance()->setProjectPlanGuide(false);
    connect(m_guide, &CBubGuidWidget::signal_close, this, &CTaskDragWidget::onGuidClose);
    m_guide->setGuideSteps({step});
}

void CTaskDragWidget::onGuidClose()
{
    if (m_guide)
        m_guide->deleteLater();
    // The card guides follow the plan guide directly if there are columns; otherwise one more
    // attempt is made after 200 ms.
    if (!m_columns.isEmpty())
        onTimeOut();
    else if (!m_cardGuideTimer.isActive())
        m_cardGuideTimer.start(200);
}

void CTaskDragWidget::onTimeOut()
{
    m_cardGuideTimer.stop();
    // Not on a hidden board (the plan guide ended because the user left it):
    // the card guides would end unseen.
    if (m_columns.isEmpty() || !isVisible())
        return;
    CBubGuidManager *guides = CBubGuidManager::instance();
    if (!guides->needsProjectItemGuide() && !guides->needsProjectImportGuide())
        return;
    // Columns are asked in turn until one returns 1. The mode passed on is 2 after a result of -1
    // and 1 after any other: results -1, 0, 1 mean calls with 2, 2, 1.
    int mode = 2;
    for (CTaskWidget *column : qAsConst(m_columns)) {
        const int shown = column->showCardGuides(mode);
        if (shown == 1)
            break;
        mode = shown == -1 ? 2 : 1;
    }
}
