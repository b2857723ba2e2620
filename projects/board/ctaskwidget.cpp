/*
 * Shows one task group as a board column and keeps its rows in step with the summary manager's
 * cache. Most manager signals only set m_dirty; the next paint runs rebuildCards, which compares
 * the cached tasks with the rows, and the list then asks makeCard or the refill function for
 * cards. m_rows finds a row by task id and m_tasks holds the data those cards are filled from, so
 * both change together as rows are added or removed. Mouse input runs through one hold timer: a
 * release before it fires is a click on the title or menu icon, and once it fires the column is
 * dragged. Set the owner before the group's first paint, as the rebuild filters tasks by resource
 * type.
 */
#include "ctaskwidget.h"

#include "boardmaths.h"
#include "cdroplistwidget.h"
#include "ctaskcontrolwidget.h"
#include "ctaskitem.h"

#include <projects/csummarymanager.h>
#include <projects/tasklooks.h>

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <app/mainpages/taskinfoopener.h>
#include <app/mainpages/windowopeners.h>
#include <data/im/cmessagedb.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QString kMenuIcon = QStringLiteral(":/style/blue/team/team_task_more_n.png");
const QString kMenuIconHover = QStringLiteral(":/style/blue/team/team_task_more_h.png");
// How long a press may last and still count as a click: 500 ms on the header, 1000 ms on the menu
// icon. After that hold_slot turns it into a drag.
constexpr int kHeaderHold = 500;
constexpr int kMenuHold = 1000;

} // namespace

CTaskWidget::CTaskWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTaskWidget"));
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_StyledBackground);
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(100);

    auto *frame = new QWidget(this);
    // The object names are the selectors of the style sheets here, so renaming a widget without
    // its sheet loses the look. WA_StyledBackground makes a plain widget paint the background its
    // sheet gives.
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        QStringLiteral("QWidget#widget{background:transparent;border:1px solid rgba(0,0,0,12);}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(0);

    m_header = new QWidget(frame);
    m_header->setObjectName(QStringLiteral("widget_3"));
    m_header->setAttribute(Qt::WA_StyledBackground);
    m_header->setFixedHeight(42);
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->setStyleSheet(
        QStringLiteral("QWidget#widget_3{background:rgb(144,153,162);border-top-left-radius:4px;border-top-"
                       "right-radius:4px;}"
                       "QLabel#label_name{color:white;font:14px \"微软雅黑\";background:transparent;}"
                       "QLabel#label_name:hover{color:#333333;}"));
    m_title = new QLabel(QStringLiteral("任务名称"), m_header);
    m_title->setObjectName(QStringLiteral("label_name"));
    m_title->setCursor(Qt::PointingHandCursor);
    m_menuIcon = new QLabel(m_header);
    m_menuIcon->setObjectName(QStringLiteral("pushButton"));
    m_menuIcon->setFixedSize(20, 20);
    m_menuIcon->setPixmap(QPixmap(kMenuIcon));
    m_menuIcon->setCursor(Qt::PointingHandCursor);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(20, 1, 20, 0);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_menuIcon);
    column->addWidget(m_header);

    auto *body = new QWidget(frame);
    body->setObjectName(QStringLiteral("widget_list"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("QWidget#widget_list{background:white;}"
                                       "QPushButton#pushButton_2{border:none;border-bottom:1px solid #ebecf0;"
                                       "color:#409cf2;font:14px \"微软雅黑\";background:white;}"
                                       "QPushButton#pushButton_2:hover{color:#73bbff;}"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(1, 0, 1, 1);
    bodyColumn->setSpacing(0);
    m_newTask = new QPushButton(
        QIcon(QStringLiteral(":/style/blue/team/team_task_add_n.png")), QStringLiteral("新建任务"), body);
    m_newTask->setObjectName(QStringLiteral("pushButton_2"));
    m_newTask->setFixedHeight(54);
    m_newTask->setCursor(Qt::PointingHandCursor);
    m_list = new CDropListWidget(body);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:10px;background:transparent;}"
                       "QScrollBar::handle:vertical{background:lightgray;border-radius:5px;}"
                       "QScrollBar::add-line,QScrollBar::sub-line{height:0px;}"));
    m_list->viewport()->setStyleSheet(CTaskItem::listLook());
    m_list->setCardMaker([this](QListWidgetItem *row) { return makeCard(row); });
    // Reuses a card for another row. Like makeCard it looks the task up in m_tasks, so a row's
    // task has to be stored there before the list binds its rows; false says there is nothing to
    // show.
    m_list->setCardRefill([this](CTaskItem *card, QListWidgetItem *row) {
        const auto found = m_tasks.constFind(row->data(CDropListWidget::kTaskIdRole).toLongLong());
        if (found == m_tasks.constEnd())
            return false;
        card->setGroup(m_group.summaryBean.id, m_resourceType);
        card->setTask(*found);
        return true;
    });
    bodyColumn->addWidget(m_newTask);
    bodyColumn->addWidget(m_list, 1);
    column->addWidget(body, 1);

    m_title->installEventFilter(this);
    m_header->installEventFilter(this);
    m_menuIcon->installEventFilter(this);
    // Parented to the main window and not to the column, so it needs the delete in the destructor.
    // The QPointer turns null if the main window goes first, and that delete then does nothing.
    m_menu = new CTaskControlWidget(CWidgetManager::instance()->mainWindow());

    connect(&m_holdTimer, &QTimer::timeout, this, &CTaskWidget::hold_slot);
    connect(m_newTask, &QPushButton::clicked, this, &CTaskWidget::on_pushButton_2_clicked);
    CSummaryManager *tasks = CSummaryManager::instance();
    connect(tasks, &CSummaryManager::signal_response_deleterwitem, this, &CTaskWidget::onResponseSummaryItem);
    connect(tasks, &CSummaryManager::signal_response_getrwjhinfo, this, &CTaskWidget::onResponseGetRwjhInfo);
    connect(tasks, &CSummaryManager::signal_response_getrwlist, this, &CTaskWidget::onResponseGetRwList);
    // A task made in the task dialog reaches the cache with the save's
    // answer; no list request follows it.
    connect(tasks, &CSummaryManager::signal_response_updaterwitem, this,
        [this](qlonglong groupId, qlonglong taskId, bool ok) {
            if (ok)
                onResponseTaskStored(groupId, taskId);
        });
    connect(tasks, &CSummaryManager::signal_response_addrwitem, this, &CTaskWidget::onResponseTaskStored);
    connect(CMessageDB::instance(), &CMessageDB::signal_gettaskdynamicmessage, this,
        &CTaskWidget::onResponseTaskDynamicMessage);
    connect(m_list, &CDropListWidget::signal_updateItems, this, &CTaskWidget::signal_updateItems);
}

CTaskWidget::~CTaskWidget()
{
    // The menu lives in the main window, which would keep the menu of every
    // column a rebuild ever removed.
    delete m_menu;
}

CTaskControlWidget *CTaskWidget::menu() const
{
    return m_menu;
}

// Marks nothing dirty: a change made after a rebuild shows in the rows only at the next one.
void CTaskWidget::setOwner(qint64 ownerId, int resourceType)
{
    m_ownerId = ownerId;
    m_resourceType = resourceType;
}

// Also ties the list to the group's id. Use updateGroup for fresh data of the group the column
// already shows.
void CTaskWidget::setGroup(const ScheduleSummaryBo &group)
{
    updateGroup(group);
    m_list->setSummaryId(group.summaryBean.id);
}

void CTaskWidget::updateGroup(const ScheduleSummaryBo &group)
{
    m_group = group;
    showTitle();
    updateMenuIcon();
    markDirty();
}

void CTaskWidget::showTitle()
{
    const QString title = m_group.summaryBean.title;
    m_title->setToolTip(title);
    // With the icon showing, 350 less the margins of 10 and 40 and the icon's 20 leaves at most
    // 280 pixels, so a title cut at 250 fits. The tool tip keeps the full text.
    m_title->setText(m_title->fontMetrics().elidedText(title, Qt::ElideRight, 250));
}

// Several signals before the next paint cost one rebuild, as Qt merges the updates. A hidden
// column gets no paint and stays dirty until it is shown.
void CTaskWidget::markDirty()
{
    m_dirty = true;
    update();
}

bool CTaskWidget::canManageGroup() const
{
    return tasklooks::currentUserManagesGroup(m_group.summaryBean, m_resourceType, m_ownerId);
}

void CTaskWidget::updateMenuIcon()
{
    m_menuIcon->setVisible(tasklooks::currentUserMayEditGroup(m_group.summaryBean));
}

// Takes the list as the truth and rebuilds the index from the id each row carries, so rows that
// came or went without addRows and removeRow are counted too. m_tasks is left alone.
void CTaskWidget::remapRows()
{
    m_rows.clear();
    for (int r = 0; r < m_list->count(); ++r) {
        QListWidgetItem *row = m_list->item(r);
        m_rows.insert(row->data(CDropListWidget::kTaskIdRole).toLongLong(), row);
    }
}

// Brings the rows in line with the cache without starting over. With rows 1, 2, 3 and cached tasks
// 2, 3, 4, row 1 is removed, 2 and 3 are updated, and 4 is added if the user may see it. A group
// that is not in the cache counts as empty and loses all its rows.
void CTaskWidget::rebuildCards()
{
    m_dirty = false;
    remapRows();
    // Read in the manager's cache: nothing below changes it.
    static const QMap<qint64, ScheduleItemBean> kNoTasks;
    const ScheduleSummaryBo *group = CSummaryManager::instance()->cachedGroup(m_group.summaryBean.id);
    const QMap<qint64, ScheduleItemBean> &tasks = group ? group->items : kNoTasks;
    // A copy of the keys, because removeRow takes entries out of m_rows during the loop.
    const QList<qint64> shown = m_rows.keys();
    for (qint64 id : shown) {
        if (!tasks.contains(id))
            removeRow(id);
    }
    // Points into the cache's own map, so the pointers are good only as long as the cache stays
    // unchanged; addRows copies what it needs.
    QList<const ScheduleItemBean *> added;
    for (const ScheduleItemBean &task : tasks) {
        if (QListWidgetItem *row = m_rows.value(task.id))
            updateRow(row, task);
        else if (tasklooks::currentUserSeesTask(task, m_resourceType))
            added << &task;
    }
    addRows(added);
    // Sorting waits until all keys are set, since updateRow may change a key and addRows appends
    // at the end. Cards are bound last, when each row has its final place.
    m_list->sortByOrder(Qt::AscendingOrder);
    m_list->bindRowsInView();
}

// Gives null when no task is stored for the row.
CTaskItem *CTaskWidget::makeCard(QListWidgetItem *row)
{
    const auto found = m_tasks.constFind(row->data(CDropListWidget::kTaskIdRole).toLongLong());
    if (found == m_tasks.constEnd())
        return nullptr;
    // Made where it shows; its tool tips take the viewport's sheet.
    auto *card = new CTaskItem(m_list->viewport());
    card->setGroup(m_group.summaryBean.id, m_resourceType);
    card->setTask(*found);
    return card;
}

// New rows go in with one insertion: a thousand single ones would each
// tell the view.
void CTaskWidget::addRows(const QList<const ScheduleItemBean *> &tasks)
{
    if (tasks.isEmpty())
        return;
    // The row's text is its sort key, made from the task's order number.
    QStringList keys;
    keys.reserve(tasks.size());
    for (const ScheduleItemBean *task : tasks)
        keys << boardmaths::orderKey(task->orderNo);
    // The new rows are found by position: with 3 rows present and 2 added, they are rows 3 and 4.
    // This holds only while the list does not sort itself on insertion.
    const int first = m_list->count();
    m_list->addItems(keys);
    for (int i = 0; i < tasks.size(); ++i) {
        const ScheduleItemBean &task = *tasks.at(i);
        QListWidgetItem *row = m_list->item(first + i);
        // Hides the sort key, which the row would otherwise draw as its text.
        row->setForeground(Qt::transparent);
        row->setSizeHint(QSize(0, CDropListWidget::kRowHeight));
        row->setData(CDropListWidget::kTaskIdRole, task.id);
        m_tasks.insert(task.id, task);
        m_rows.insert(task.id, row);
    }
}

// A task the user may no longer see loses its row. Otherwise the task is stored even when the row
// has no card, so that a card made later on scrolling shows the new data. A changed key moves the
// row only when rebuildCards sorts.
void CTaskWidget::updateRow(QListWidgetItem *row, const ScheduleItemBean &task)
{
    if (!tasklooks::currentUserSeesTask(task, m_resourceType)) {
        removeRow(task.id);
        return;
    }
    row->setText(boardmaths::orderKey(task.orderNo));
    m_tasks.insert(task.id, task);
    if (CTaskItem *card = m_list->cardOf(row))
        card->setTask(task);
}

void CTaskWidget::removeRow(qint64 taskId)
{
    QListWidgetItem *row = m_rows.take(taskId);
    m_tasks.remove(taskId);
    if (!row)
        return;
    // The list has to let go of the row while the pointer is still good. Deleting a
    // QListWidgetItem then takes it out of the list by itself.
    m_list->forgetRow(row);
    delete row;
}

void CTaskWidget::paintEvent(QPaintEvent *event)
{
    // The rebuild runs before the column's own painting and clears m_dirty first, so it happens
    // once for each time the column was marked.
    if (m_dirty && isVisible())
        rebuildCards();
    QWidget::paintEvent(event);
}

void CTaskWidget::startHold(int interval, const QPoint &globalPos)
{
    if (interval > 0)
        m_holdTimer.start(interval);
    else
        m_holdTimer.start();
    // The distance between pointer and column, which mouseMoveEvent subtracts again. With the
    // pointer at (400, 300) and the column at (350, 0) it is (50, 300); moving the pointer to
    // (420, 310) puts the column at (370, 10). The parent's own place on the screen cancels out.
    m_pressOffset = globalPos - pos();
}

// Takes only the presses on the header, title and menu icon. Moves and releases are not consumed:
// these plain widgets ignore them, so Qt passes them up to the column's mouse handlers, with
// positions in the column's coordinates.
bool CTaskWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (watched == m_header || watched == m_title) {
            if (!canManageGroup())
                return QWidget::eventFilter(watched, event);
            m_headerClickPending = true;
            startHold(kHeaderHold, press->globalPos());
            // Consumed, or the press would go on to mousePressEvent and start the hold a second
            // time.
            return true;
        }
        if (watched == m_menuIcon) {
            m_menuClickPending = true;
            startHold(kMenuHold, press->globalPos());
            return true;
        }
    }
    if (watched == m_menuIcon && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        m_menuIcon->setPixmap(QPixmap(event->type() == QEvent::Enter ? kMenuIconHover : kMenuIcon));
    return QWidget::eventFilter(watched, event);
}

// Reached by presses that no child took. No click is pending here, so a short press ends as a
// plain release.
void CTaskWidget::mousePressEvent(QMouseEvent *event)
{
    if (!canManageGroup())
        return;
    startHold(0, event->globalPos());
    update();
}

// The press lasted too long for a click. Clearing both flags makes the release end a drag instead
// of opening the statistics or the menu.
void CTaskWidget::hold_slot()
{
    m_dragMode = true;
    m_headerClickPending = false;
    m_menuClickPending = false;
    update();
}

void CTaskWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragMode) {
        // Follows the pointer until the hold fires, so the column does not jump by the distance
        // moved in the meantime.
        m_pressOffset = event->globalPos() - pos();
        return;
    }
    m_header->setCursor(Qt::SizeAllCursor);
    move(event->globalPos() - m_pressOffset);
    // Keeps the dragged column above its siblings.
    raise();
    emit drag_signal();
}

void CTaskWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_header->setCursor(Qt::PointingHandCursor);
    // Stopped first, or the timer could still fire after the button is up and leave the column in
    // drag mode.
    m_holdTimer.stop();
    if (m_headerClickPending) {
        m_headerClickPending = false;
        // Remembers that the user asked. onResponseGetRwjhInfo also runs for fetches started
        // elsewhere, and those must not open the statistics.
        m_openStatistics = true;
        CSummaryManager::instance()->findSummaryBo(m_group.summaryBean.id);
        return;
    }
    if (m_menuClickPending) {
        m_menuClickPending = false;
        on_pushButton_clicked();
        return;
    }
    // A pending click has returned above without these signals. Any other release, after a drag or
    // not, sends release_signal, preceded by clicked when the pointer is over the column.
    m_dragMode = false;
    if (rect().contains(event->pos()))
        emit clicked();
    emit release_signal();
}

void CTaskWidget::onResponseGetRwjhInfo(qlonglong id, int code)
{
    if (id != m_group.summaryBean.id || id == 0)
        return;
    // Code 2 is treated as a deleted group. The tip appears only if the user was waiting for the
    // statistics, but signal_rwjhdeleted is sent either way.
    if (code == 2) {
        if (m_openStatistics) {
            m_openStatistics = false;
            CTools::showTipMessage(QStringLiteral("无法访问，因为当前任务组已被删除！"));
        }
        emit signal_rwjhdeleted(id);
        return;
    }
    ScheduleSummaryBo fresh;
    if (!CSummaryManager::instance()->findItem(id, fresh))
        return;
    // Only the group's own data is taken over. The tasks are untouched, so a new title is enough
    // and no rebuild is needed.
    m_group.summaryBean = fresh.summaryBean;
    showTitle();
    if (!m_openStatistics)
        return;
    m_openStatistics = false;
    windowopeners::planStatistics(id);
}

void CTaskWidget::on_pushButton_clicked()
{
    // The QPointer is null once the menu has been destroyed elsewhere, for example with its
    // parent, so a new one is made on demand.
    if (!m_menu)
        m_menu = new CTaskControlWidget(CWidgetManager::instance()->mainWindow());
    m_menu->toggleUnder(m_menuIcon, m_group, false);
}

void CTaskWidget::on_pushButton_2_clicked()
{
    taskinfo::openNew(
        QStringLiteral("成员管理"), m_resourceType, m_group.summaryBean.resourceId, m_group.summaryBean.id);
}

// Marks the column whichever item was deleted; the rebuild finds out whether one of its rows is
// concerned.
void CTaskWidget::onResponseSummaryItem(qlonglong id)
{
    Q_UNUSED(id)
    markDirty();
}

void CTaskWidget::onResponseGetRwList(qlonglong id)
{
    if (id == m_group.summaryBean.id && isVisible())
        markDirty();
}

void CTaskWidget::onResponseTaskStored(qlonglong groupId, qlonglong taskId)
{
    // Group id 0 stands for no group, so a column not yet filled cannot match. A task that already
    // has a row starts no rebuild.
    if (groupId != 0 && groupId == m_group.summaryBean.id && !m_rows.contains(taskId))
        markDirty();
}

void CTaskWidget::onResponseTaskDynamicMessage()
{
    const QMap<qint64, ActionBean> actions = CMessageDB::instance()->taskDynamics();
    for (const ActionBean &action : actions) {
        if (action.resourceId == m_group.summaryBean.id && m_group.summaryBean.id != 0) {
            // Asks for the owner's whole list, so one matching action is enough and the rest need
            // no look.
            CSummaryManager::instance()->findSummaryList(m_ownerId, m_resourceType);
            return;
        }
    }
}

bool CTaskWidget::anchorReady() const
{
    // A child starts at (0, 0). The header's layout has a left margin of 20, so once it is laid
    // out the title cannot lie there.
    return m_title->pos() != QPoint(0, 0);
}

QPoint CTaskWidget::guideAnchor() const
{
    return m_header->mapToGlobal(QPoint(m_header->width() / 2, m_header->height()));
}

// Takes at most one drag step, from the first row, and one priority step, from the first card with
// a grade. In mode 2, with both guides due and cards of grade 0 and 2 in view, row 0 gives the
// drag step and row 1 the priority step, and the result is 1.
int CTaskWidget::showCardGuides(int mode)
{
    if (m_list->count() == 0)
        return -1;
    // Cards exist only for bound rows, so without this cardAt could find none in a column not
    // bound yet.
    m_list->bindRowsInView();
    CBubGuidManager *guides = CBubGuidManager::instance();
    QList<BubGuidStep> steps;
    bool priority = false;
    if ((mode == 0 || mode == 2) && guides->needsProjectItemGuide()) {
        if (CTaskItem *card = m_list->cardAt(0)) {
            steps << card->dragGuideSteps();
            guides->setProjectItemGuide(false);
        }
    }
    if ((mode == 1 || mode == 2) && guides->needsProjectImportGuide()) {
        for (int r = 0; r < m_list->count() && !priority; ++r) {
            CTaskItem *card = m_list->cardAt(r);
            if (!card)
                break; // rows out of view have no card to point at
            const QList<BubGuidStep> step = card->priorityGuideSteps();
            if (!step.isEmpty()) {
                steps << step;
                // Ticked off only once a step was found; with no graded task in view the guide
                // stays due for another column or a later call.
                guides->setProjectImportGuide(false);
                priority = true;
            }
        }
    }
    if (!steps.isEmpty()) {
        // The cards' guide ends with the column.
        auto *guide = new CBubGuidWidget(this);
        // Frees the guide as soon as it is closed; otherwise it would stay until the column is
        // deleted.
        connect(guide, &CBubGuidWidget::signal_close, guide, &QObject::deleteLater);
        guide->setGuideSteps(steps);
    }
    return priority ? 1 : 0;
}
