/*
 * Heads the group branch of the contacts tree and keeps the rows beneath it in step with the group
 * and company maps of CChatGroupManager. Manager signals only set m_refreshPending and ask for a
 * paint; paintEvent starts the single-shot timer, and onTimer runs refresh, which sets the count
 * and calls syncGroupRows. That method drops, updates and adds rows, with m_rows mapping each
 * record's own id to its tree item. Adding rows lets the event loop run, so m_building keeps a
 * second refresh out meanwhile. setTree has to come first for rows to appear.
 */
#include <contacts/page/cwdqzitemwidget.h>

#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/clxrfzitemwidget.h>
#include <contacts/page/cqzitemwidget.h>
#include <core/formathelpers.h>
#include <core/records/activityrecords.h>
#include <data/cdatasyncmanager.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/syncbehaviour.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QTreeWidgetItem>

namespace {

// The tree sorts rows by this text. With zero-padded fields, largest unit first, text order is
// time order: 2024-01-10 sorts above 2024-01-09 in the descending sort of syncGroupRows.
QString groupSortText(const TaskBo &group)
{
    return QStringLiteral("     ")
        + serviceTimeText(group.summaryBean.operateDate, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

CWdqzItemWidget::CWdqzItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_frame(new QWidget(this))
    , m_arrow(new QLabel(m_frame))
    , m_name(new QLabel(m_frame))
    , m_refreshTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("CWdqzItemWidget"));
    setupGroupRowFrame(this, m_frame, m_arrow, m_name);
    auto *number = new QLabel(m_frame);
    number->setObjectName(QStringLiteral("labelNumber"));
    number->setFixedSize(17, 17);
    number->hide();
    auto *layout = new QHBoxLayout(m_frame);
    layout->setContentsMargins(15, 5, 20, 5);
    layout->setSpacing(0);
    layout->addWidget(m_arrow);
    layout->addWidget(m_name, 1);
    layout->addWidget(number);
    // Taken after setupGroupRowFrame has run, so that setSelected(false) can put this style back.
    m_nameStyle = m_name->styleSheet();
    setStatusProperty(m_frame, "normal");
    setStatusProperty(m_arrow, "collapse");
    m_frame->installEventFilter(this);
    m_arrow->installEventFilter(this);
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &CWdqzItemWidget::onTimer);
    CChatGroupManager *groups = CChatGroupManager::instance();
    connect(
        groups, &CChatGroupManager::signal_response_addchatgroup, this, &CWdqzItemWidget::onResponseGetQzs);
    connect(
        groups, &CChatGroupManager::signal_response_getchatgroups, this, &CWdqzItemWidget::onResponseGetQzs);
    connect(
        groups, &CChatGroupManager::signal_response_removechatgroup, this, &CWdqzItemWidget::onResponseTcqz);
    CTeamManager *teams = CTeamManager::instance();
    connect(teams, &CTeamManager::signal_response_getprojects, this, &CWdqzItemWidget::onResponseGetQzs);
    connect(teams, &CTeamManager::signal_response_removeproject, this,
        [this](qlonglong id, const QString &text) { onResponseTcqz(id, text); });
    connect(CDataSyncManager::instance(), &CDataSyncManager::signal_syncProject, this,
        &CWdqzItemWidget::onResponseSyncProject);
}

CWdqzItemWidget::~CWdqzItemWidget() = default;

// Until this is called, a refresh still updates the count in the name, but syncGroupRows returns
// at once and presses do nothing.
void CWdqzItemWidget::setTree(CContactsTreeWidget *tree, QTreeWidgetItem *item)
{
    m_tree = tree;
    m_item = item;
}

QString CWdqzItemWidget::nameText() const
{
    return m_name->text();
}

void CWdqzItemWidget::onResponseGetQzs()
{
    // Any number of calls before the next paint merge into one flag. A hidden widget is not
    // painted, so the flag waits until the row shows.
    m_refreshPending = true;
    update();
}

void CWdqzItemWidget::onResponseTcqz(qint64 id, const QString &text)
{
    // The id is not needed: the refresh compares whole maps and finds the row to drop by its
    // absence.
    Q_UNUSED(id)
    Q_UNUSED(text)
    onResponseGetQzs();
}

void CWdqzItemWidget::paintEvent(QPaintEvent *event)
{
    if (m_refreshPending && isVisible()) {
        m_refreshPending = false;
        // Starting a running timer restarts it, so a reply painted during the delay pushes the
        // refresh back instead of adding a second one.
        m_refreshTimer->start(kRefreshDelayMs);
    }
    QWidget::paintEvent(event);
}

void CWdqzItemWidget::onTimer()
{
    refresh();
}

void CWdqzItemWidget::onResponseSyncProject(const BehSummaryBean &bean)
{
    // This only asks for the list; the rows change later, when one of the manager signals
    // connected in the constructor arrives.
    if (bean.tCategory == 0 && bean.behType == syncbehaviour::kDiscussionGroupsChanged)
        CChatGroupManager::instance()->GetChatGroups(0, 999, 4);
}

void CWdqzItemWidget::refresh()
{
    // A refresh asked for while the rows are built follows it.
    if (m_building) {
        // Reached when the timer fires inside syncGroupRows' processEvents. A nested pass would
        // change m_rows and the tree in the middle of the outer loop.
        onResponseGetQzs();
        return;
    }
    // Copies, so replies handled while rows are being added cannot alter the maps being walked.
    const QMap<qint64, TaskBo> groups = CChatGroupManager::instance()->chatGroupMap();
    const QMap<qint64, TaskBo> companies = CChatGroupManager::instance()->companyMap();
    m_name->setText(
        QStringLiteral("我的群组") + QStringLiteral("(%1)").arg(groups.size() + companies.size()));
    // The event loop run during the sync may destroy this object; m_building may then no longer be
    // written.
    QPointer<CWdqzItemWidget> alive(this);
    m_building = true;
    syncGroupRows(groups, companies);
    if (alive)
        m_building = false;
}

void CWdqzItemWidget::syncGroupRows(const QMap<qint64, TaskBo> &groups, const QMap<qint64, TaskBo> &companies)
{
    if (!m_tree || !m_item)
        return;
    QMap<qint64, TaskBo> all = groups;
    for (auto it = companies.cbegin(); it != companies.cend(); ++it) {
        // When an id is in both maps, the discussion group's record is kept.
        if (!all.contains(it.key()))
            all.insert(it.key(), it.value());
    }
    // keys() returns a separate list, so taking entries out of m_rows inside the loop does not
    // disturb it.
    for (const qint64 id : m_rows.keys()) {
        if (all.contains(id))
            continue;
        QTreeWidgetItem *row = m_rows.take(id);
        // Comes before the deletions because it needs the row's item alive. Deleting the item at
        // the end also detaches it from its parent.
        m_tree->closeChatOfItem(row);
        if (QWidget *widget = m_tree->itemWidget(row, 0)) {
            m_tree->removeItemWidget(row, 0);
            delete widget;
        }
        delete row;
    }
    QPointer<CWdqzItemWidget> alive(this);
    const QPointer<CContactsTreeWidget> tree(m_tree);
    bool reorder = false;
    for (const TaskBo &group : qAsConst(all)) {
        if (QTreeWidgetItem *row = m_rows.value(group.summaryBean.id)) {
            if (auto *widget = qobject_cast<CQzItemWidget *>(m_tree->itemWidget(row, 0)))
                widget->setGroup(group);
            const QString text = groupSortText(group);
            // Only a changed time calls for a sort; a new title or manager is shown in place.
            if (row->text(0) != text) {
                row->setText(0, text);
                reorder = true;
            }
            continue;
        }
        addGroupRow(group);
        reorder = true;
        // Lets the window repaint between new rows, without user input. The row or the tree may be
        // destroyed here, so the check uses local guards: once this object is gone, m_tree cannot
        // be read either.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!alive || !tree)
            return;
    }
    // Only these rows, and only when one came or changed its place: a sort
    // of the whole tree compares every contact in the locale again.
    if (reorder && m_item)
        m_item->sortChildren(0, Qt::DescendingOrder);
}

void CWdqzItemWidget::addGroupRow(const TaskBo &group)
{
    auto *widget = new CQzItemWidget;
    connect(widget, &CQzItemWidget::signal_chatclicked, m_tree.data(),
        &CContactsTreeWidget::onResponseChatClicked);
    auto *row = new QTreeWidgetItem;
    row->setText(0, groupSortText(group));
    row->setData(0, CContactsTreeWidget::RowKindRole, 0);
    // Holds the chat-side team id, while m_rows is keyed by the record's own id; the two must not
    // be mixed up in lookups.
    row->setData(0, CContactsTreeWidget::RowIdRole, group.summaryBean.teamId);
    row->setSizeHint(0, QSize(0, 60));
    // The item must be in the tree before setItemWidget, which needs its place there. The tree
    // then owns the widget.
    m_item->addChild(row);
    m_tree->setItemWidget(row, 0, widget);
    m_rows.insert(group.summaryBean.id, row);
    widget->setGroup(group);
}

void CWdqzItemWidget::setSelected(bool selected, bool notify)
{
    Q_UNUSED(notify)
    m_selected = selected;
    setStatusProperty(m_frame, selected ? "selected" : "normal");
    m_name->setStyleSheet(selected
            ? QStringLiteral("font:14px \"微软雅黑\";color:#333333;background:transparent;")
            : m_nameStyle);
}

bool CWdqzItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::MouseButtonPress && m_tree && m_item) {
        // The flag drives both the arrow and the branch, so they change together on a press of any
        // mouse button.
        m_expanded = !m_expanded;
        setStatusProperty(m_arrow, m_expanded ? "expand" : "collapse");
        m_item->setExpanded(m_expanded);
    }
    return QWidget::eventFilter(watched, event);
}
