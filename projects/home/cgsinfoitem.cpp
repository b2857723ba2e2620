/*
 * Keeps the tree items below one company in step with the projects manager's cache. setInfo stores
 * the record and the item, then refreshProjects compares the cached ids with m_rows: it drops,
 * updates or creates items and inserts the new ones in sorted order, with the load-more row last.
 * Manager signals lead back here: a new detail record runs setInfo again, a failed page ends the
 * loading state, and chat messages start a delayed check of the dot. m_rows and m_item point to
 * items that clearRows must let go of before the company's own item is deleted.
 */
#include <projects/home/cgsinfoitem.h>

#include <projects/home/cjzgdxmitem.h>
#include <projects/home/cxminfoitem.h>
#include <projects/home/cxmtreewidget.h>
#include <projects/looks/rowlooks.h>
#include <projects/projectnavigate.h>

#include <core/formathelpers.h>
#include <data/im/cmessagemanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kChatCategory = 1;
// The load-more row lives in m_rows under this key, beside the project ids, so code that walks
// m_rows has to treat the key apart, and no project shown here may have the id 1.
constexpr qint64 kLoadMoreKey = 1;
constexpr int kProjectRowHeight = 60;
constexpr int kSubRowHeight = 48;

} // namespace

CGsInfoItem::CGsInfoItem(QWidget *parent)
    : ProjectTreeRow("CGsInfoItem", Form {"widget_zxm_bak", 60, 60, 1}, parent)
{
    resize(253, 61);
    row()->setContentsMargins(20, 0, 10, 0);
    auto *nameState = new QWidget(body());
    nameState->setObjectName(QStringLiteral("widget_name_state"));
    nameState->setMinimumWidth(200);
    row()->addWidget(nameState, 1);
    auto *nameLayout = new QHBoxLayout(nameState);
    nameLayout->setObjectName(QStringLiteral("horizontalLayout_7"));
    nameLayout->setSpacing(0);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    auto *iconBox = new QWidget(nameState);
    iconBox->setObjectName(QStringLiteral("widget_icon"));
    iconBox->setFixedWidth(24);
    m_kind = new QLabel(iconBox);
    m_kind->setObjectName(QStringLiteral("label_gslx"));
    m_kind->setGeometry(0, 15, 24, 30);
    m_kind->setCursor(Qt::PointingHandCursor);
    m_dot = makeDot(iconBox);
    m_dot->move(16, 29);
    nameLayout->addWidget(iconBox);
    m_title = makeTitle("label_title", nameState);
    m_title->setMinimumWidth(100);
    m_title->setMaximumWidth(500);
    nameLayout->addSpacing(8);
    nameLayout->addWidget(m_title, 1);
    m_expand = new QLabel(nameState);
    m_expand->setObjectName(QStringLiteral("label_zksq"));
    m_expand->setFixedWidth(20);
    m_expand->setMinimumHeight(20);
    m_expand->setMaximumHeight(60);
    // A press on the mark goes through to the widget beneath it, so the mark needs no handling of
    // its own.
    m_expand->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLayout->addWidget(m_expand);

    // Presses on the icon come to eventFilter before the label sees them, which lets the icon act
    // differently from the rest of the row.
    m_kind->installEventFilter(this);
    updateExpandMark();
    // Starting a running single-shot timer restarts it, so a burst of messages costs one check:
    // messages at 0, 300 and 600 ms lead to a single onMsgTimer at 1100 ms.
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(kMessageDelayMs);
    connect(&m_messageTimer, &QTimer::timeout, this, &CGsInfoItem::onMsgTimer);
    // The managers are shared, so every company row hears every answer. The slots for details,
    // jumps and failed pages therefore compare the id with companyId() first.
    CProjectManager *projects = CProjectManager::instance();
    connect(projects, &CProjectManager::signal_response_getprojectdetail, this,
        &CGsInfoItem::onResponseGetProjectDetial);
    connect(
        projects, &CProjectManager::signal_response_isgointoxm, this, &CGsInfoItem::onResponseIsGoIntoXmItem);
    connect(projects, &CProjectManager::signal_response_pagefailed, this, &CGsInfoItem::onResponsePageFailed);
    connect(CMessageManager::instance(), &CMessageManager::signal_comingchatmessage, this,
        &CGsInfoItem::onResponseComingChatMessage);
}

// Passes the load-more signal on to the tree when it is a CXmTreeWidget; with another tree the
// signal is not relayed. Call it once per row: a second call with the same tree would connect
// again and relay a press twice.
void CGsInfoItem::setTree(QTreeWidget *tree)
{
    m_tree = tree;
    if (auto *xmTree = qobject_cast<CXmTreeWidget *>(tree))
        connect(this, &CGsInfoItem::signal_jzgdclicked, xmTree, &CXmTreeWidget::signal_jzgdclicked);
}

// The time is written from the largest unit to the smallest, so text order is time order. Sorted
// descending, a project of 2024-05-02 stands above one of 2024-04-30.
QString CGsInfoItem::sortKey(const TaskBo &project)
{
    return QStringLiteral("     ")
        + serviceTimeText(project.summaryBean.operateDate, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool CGsInfoItem::setInfo(QTreeWidgetItem *item, const TaskBo &company)
{
    // Stored before anything else because companyId(), and with it the choice of projects in
    // refreshProjects, reads m_company.
    m_company = company;
    m_item = item;
    m_title->setElidedText(company.summaryBean.title);
    const bool personal = company.summaryBean.id == kPersonalId;
    rowlooks::setStatus(m_kind, personal ? QStringLiteral("gr") : QStringLiteral("gs"));
    m_kind->setToolTip(personal ? QString() : QStringLiteral("点击跳转到公司"));
    // The pointer turns null if this row is destroyed during the rebuild. After a failed refresh
    // it alone is consulted, as members may be gone.
    QPointer<CGsInfoItem> self(this);
    if (!m_item || !refreshProjects())
        return !self.isNull();
    // Here the dot follows the company's own message entry; onMsgTimer later sets it from the
    // project rows instead.
    m_dot->setVisible(CMessageManager::instance()->message(kChatCategory, companyId()).count != 0);
    return true;
}

namespace {

using KeyedRow = QPair<QString, QTreeWidgetItem *>;

// Rows in the tree's order: descending by key, rows of one key as they came.
// The keys are of one fixed form (spaces and a time's digits), which compare
// as text the same as the view's own sort compares them.
void sortRows(QList<KeyedRow> &rows)
{
    std::stable_sort(
        rows.begin(), rows.end(), [](const KeyedRow &a, const KeyedRow &b) { return a.first > b.first; });
}

// Puts new rows, sorted, at their places among the sorted children of
// `parent`: after the children of a key not below their own. A parent
// without children takes them in one insertion; a few go in one by one; many
// go to the end and the children are sorted once, as they are when a known
// child's key changed (`moved`).
void insertSorted(QTreeWidgetItem *parent, QList<KeyedRow> rows, bool moved)
{
    if (moved && rows.isEmpty()) {
        parent->sortChildren(0, Qt::DescendingOrder);
        return;
    }
    if (rows.isEmpty())
        return;
    sortRows(rows);
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const KeyedRow &row : qAsConst(rows))
        items.append(row.second);
    if (parent->childCount() == 0) {
        parent->addChildren(items);
        return;
    }
    if (moved || rows.size() > 32) {
        parent->addChildren(items);
        parent->sortChildren(0, Qt::DescendingOrder);
        return;
    }
    // Each search needs sorted children, which holds here because no known key moved. With the
    // keys 9, 7, 7, 3 and a new 7, middle 2 holds 7, so low becomes 3; middle 3 holds 3, so high
    // becomes 3; the row goes in at 3, after both equal keys. Going through the new rows in sorted
    // order keeps equal ones in the order they came.
    for (const KeyedRow &row : qAsConst(rows)) {
        int low = 0;
        int high = parent->childCount();
        while (low < high) {
            const int middle = (low + high) / 2;
            if (parent->child(middle)->text(0) >= row.first)
                low = middle + 1;
            else
                high = middle;
        }
        parent->insertChild(low, row.second);
    }
}

} // namespace

// Brings m_rows and the items below m_item in line with the cached ids. Removal comes first, then
// updates and creation, then one sorted insertion, and the load-more row last.
bool CGsInfoItem::refreshProjects()
{
    ++m_generation;
    QSet<qint64> ids;
    if (companyId() == kPersonalId) {
        ids = CProjectManager::instance()->ownProjectIdSet();
    } else {
        QMap<qint64, CompanyProjectSet> groups;
        CProjectManager::instance()->companyGroupsOf(companyId(), groups);
        // A company without a group yields an empty set, and then all of its rows are removed.
        ids = groups.value(companyId()).ids;
    }
    // The load-more row always goes: it comes back below when still needed.
    m_loadingMore = false;
    // keys() returns a copy, so removeRow may take entries out of m_rows during the loop.
    for (const qint64 id : m_rows.keys()) {
        if (id == kLoadMoreKey || !ids.contains(id))
            removeRow(id);
    }
    // Known rows are updated in place; new rows are made apart from the tree
    // and put in at their places together, so that the view hears of a
    // batch once, and the rows are sorted only when a known row's key moved.
    // Only the rows that have a widget now show it again (asking the view
    // for a row's widget finds the row among all its siblings).
    auto *tree = qobject_cast<CXmTreeWidget *>(m_tree);
    // With another kind of tree the hash is empty: the items are still updated, but no widget is
    // told.
    const QHash<QTreeWidgetItem *, QWidget *> shown = tree ? tree->boundRows() : RowWidgets();
    QList<KeyedRow> added;
    bool moved = false;
    for (const qint64 id : qAsConst(ids)) {
        TaskBo project;
        // An id without a cached record gets no new row, and a row it already has stays as it was.
        if (!CProjectManager::instance()->projectById(project, id, false))
            continue;
        if (QTreeWidgetItem *row = m_rows.value(id)) {
            // The call stands before the || so that it runs for every known row. The other way
            // round, the first moved key would stop the updates of the rows after it.
            moved = updateProjectRow(row, project, shown) || moved;
            continue;
        }
        QTreeWidgetItem *row = makeProjectRow(project);
        m_rows.insert(id, row);
        added.append(KeyedRow(row->text(0), row));
    }
    if (!m_item)
        return false;
    insertSorted(m_item, added, moved);
    // The load-more row was removed above, so m_rows counts project rows only here. With 20 rows
    // and a count of 25 the load-more row is added; with a count of 20 it is not.
    if (CProjectManager::instance()->projectCount(companyId()) > m_rows.size())
        addLoadMoreRow();
    return true;
}

// The item is complete, with key, height and children, before it enters the tree. The empty hash
// tells refreshSubProjects that no widget exists for it yet.
QTreeWidgetItem *CGsInfoItem::makeProjectRow(const TaskBo &project)
{
    auto *row = new QTreeWidgetItem(QStringList(QString()));
    CXmTreeWidget::markRow(row, CXmTreeWidget::ProjectRow, project.summaryBean.id);
    row->setText(0, sortKey(project));
    row->setSizeHint(0, QSize(0, kProjectRowHeight));
    refreshSubProjects(row, project, RowWidgets());
    return row;
}

// The result concerns this row's place among its siblings only; moved sub-projects are sorted
// below the row by refreshSubProjects. A row out of view has no entry in `shown`, so only its item
// changes.
bool CGsInfoItem::updateProjectRow(QTreeWidgetItem *row, const TaskBo &project, const RowWidgets &shown)
{
    if (auto *widget = qobject_cast<CXmInfoItem *>(shown.value(row)))
        widget->setInfo(row, project);
    const QString key = sortKey(project);
    const bool moved = row->text(0) != key;
    if (moved)
        row->setText(0, key);
    refreshSubProjects(row, project, shown);
    return moved;
}

// Works like refreshProjects one level down: children no longer listed are deleted, known ones
// updated, and new ones collected for one sorted insertion.
void CGsInfoItem::refreshSubProjects(QTreeWidgetItem *row, const TaskBo &project, const RowWidgets &shown)
{
    QMap<qint64, QTreeWidgetItem *> existing;
    // Runs from the last child to the first, since taking a child shifts the index of those after
    // it.
    for (int i = row->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = row->child(i);
        const qint64 id = CXmTreeWidget::rowId(child);
        if (project.childIds.contains(id))
            existing.insert(id, child);
        else
            delete row->takeChild(i);
    }
    QList<KeyedRow> added;
    bool moved = false;
    for (const qint64 id : project.childIds) {
        TaskBo sub;
        // A sub-project without a cached record is passed over; a child it already has keeps its
        // old key and text.
        if (!CProjectManager::instance()->projectById(sub, id, false))
            continue;
        const QString key = sortKey(sub);
        QTreeWidgetItem *child = existing.value(id);
        if (!child) {
            child = new QTreeWidgetItem(QStringList(key));
            CXmTreeWidget::markRow(child, CXmTreeWidget::SubProjectRow, id);
            child->setSizeHint(0, QSize(0, kSubRowHeight));
            added.append(KeyedRow(key, child));
            continue;
        }
        if (auto *widget = qobject_cast<CZxmInfoItem *>(shown.value(child)))
            widget->setInfo(sub);
        // Only a changed key makes the children need sorting again; without one, insertSorted can
        // place the new rows by search.
        if (child->text(0) != key) {
            child->setText(0, key);
            moved = true;
        }
    }
    insertSorted(row, added, moved);
}

void CGsInfoItem::removeRow(qint64 id)
{
    // take() gives null for an id without a row, and deleting null does nothing.
    QTreeWidgetItem *row = m_rows.take(id);
    // Deleting the item drops its widget and its sub-project items with it.
    delete row;
}

// Appends, so it has to run after the project rows are in place. The item is marked with the
// company's id, while m_rows files it under kLoadMoreKey.
void CGsInfoItem::addLoadMoreRow()
{
    auto *row = new QTreeWidgetItem(QStringList(QString()));
    CXmTreeWidget::markRow(row, CXmTreeWidget::LoadMoreRow, companyId());
    row->setSizeHint(0, QSize(0, kSubRowHeight));
    m_item->addChild(row);
    m_rows.insert(kLoadMoreKey, row);
}

// Has to run before the company's item is deleted: that deletion also deletes the child items, and
// m_rows would be left with dangling pointers.
void CGsInfoItem::clearRows()
{
    for (QTreeWidgetItem *row : qAsConst(m_rows))
        delete row;
    m_rows.clear();
    // The maker deletes the row's item next, and the row's widget only later:
    // a rebuild of this row still running stops, and nothing refers to the
    // item any more.
    ++m_generation;
    m_item = nullptr;
}

void CGsInfoItem::onJzgdClicked(qlonglong id)
{
    m_loadingMore = true;
    const int n = m_rows.size();
    // The load-more row is one of the n rows but not a project, so it is taken off: 20 projects
    // and that row make n = 21, and 20 is sent as the number already loaded.
    emit signal_jzgdclicked(id, n == 0 ? 0 : n - 1);
}

void CGsInfoItem::onResponsePageFailed(qlonglong ownerId)
{
    // A failure counts only while this company waits for a page. The flag is cleared even if the
    // load-more row has no widget at the moment; the spinner is stopped only where there is one.
    if (ownerId != companyId() || !m_loadingMore)
        return;
    m_loadingMore = false;
    QTreeWidgetItem *row = m_rows.value(kLoadMoreKey);
    if (row && m_tree) {
        auto *tree = qobject_cast<CXmTreeWidget *>(m_tree);
        if (auto *widget
            = qobject_cast<CJzgdXmItem *>(tree ? tree->rowWidget(row) : m_tree->itemWidget(row, 0)))
            widget->setLoading(false);
    }
}

bool CGsInfoItem::dotShown() const
{
    // isVisible() would also be false while the row or a parent is hidden; isHidden() tells the
    // dot's own setting.
    return !m_dot->isHidden();
}

// Looks through the project rows and stops at the first with unread chat. With no project rows the
// dot goes out.
void CGsInfoItem::onMsgTimer()
{
    bool unread = false;
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd() && !unread; ++it) {
        TaskBo project;
        if (it.key() != kLoadMoreKey && CProjectManager::instance()->projectById(project, it.key(), false))
            unread = CXmInfoItem::hasUnread(project);
    }
    m_dot->setVisible(unread);
}

// Sender and receiver are not looked at: any chat message restarts the delay, and onMsgTimer finds
// out whether it concerns this company.
void CGsInfoItem::onResponseComingChatMessage(int type, qlonglong, qlonglong)
{
    if (type == kChatCategory)
        m_messageTimer.start();
}

void CGsInfoItem::onResponseGetProjectDetial(qlonglong id)
{
    TaskBo fresh;
    // After clearRows m_item is null, so a late answer cannot rebuild rows below a deleted item.
    if (id == companyId() && m_item && CProjectManager::instance()->projectById(fresh, id, false))
        setInfo(m_item, fresh);
}

void CGsInfoItem::toggle()
{
    m_expanded = !m_expanded;
    updateExpandMark();
    if (m_item)
        m_item->setExpanded(m_expanded);
}

void CGsInfoItem::updateExpandMark()
{
    rowlooks::setStatus(m_expand, m_expanded ? QStringLiteral("expand") : QStringLiteral("collapse"));
}

bool CGsInfoItem::bodyPressed()
{
    toggle();
    return true;
}

bool CGsInfoItem::eventFilter(QObject *watched, QEvent *event)
{
    // Presses on the icon end here with true, so the label does not pass them up to the row as
    // well; other events go to the base class.
    if (watched != m_kind || event->type() != QEvent::MouseButtonPress)
        return ProjectTreeRow::eventFilter(watched, event);
    if (companyId() != kPersonalId)
        openJumpConfirmation();
    else
        toggle();
    return true;
}

// First step of the jump: OK leads to onSelectJump, which asks the manager, and
// onResponseIsGoIntoXmItem then navigates or explains the refusal.
void CGsInfoItem::openJumpConfirmation()
{
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("温馨提示"), this));
    if (!warn)
        return;
    warn->setOkButtonWidth120();
    warn->setMessage(QStringLiteral("您即将跳转到公司 ") + m_company.summaryBean.title);
    connect(warn, &CWarnWidget::signal_okclicked, this, &CGsInfoItem::onSelectJump);
}

void CGsInfoItem::onSelectJump()
{
    CProjectManager::instance()->IsGoIntoXm(companyId(), 5, false);
}

void CGsInfoItem::onResponseIsGoIntoXmItem(qlonglong id, int code)
{
    // The answer reaches each company row; only the visible row of that company acts on it.
    if (!isVisible() || id != companyId())
        return;
    if (code != 0) {
        CTools::showTip(
            QStringLiteral("您不在公司 ") + m_company.summaryBean.title + QStringLiteral(" 内，无法跳转"));
        return;
    }
    projectnavigate::post(navigate::companyWorkspace(companyId()));
}
