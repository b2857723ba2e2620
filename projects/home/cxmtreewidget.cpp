/*
 * Shows the project tree as widgets laid over its rows, keeping those below the top level only for
 * rows in or near view. ensurePlaces() walks the shown rows once and records where each lies; hit
 * testing, visualRect() and bindRowsInView() all read that table. Changes to the rows discard it
 * through forgetPlaces() and queue a bind, which retires widgets that left the range and fills or
 * makes those coming in. Top-level rows stay out of this and have their widgets looked up with
 * itemWidget(). The table and m_bound hold plain item pointers, so they must be dropped or checked
 * when rows are removed.
 */
#include <projects/home/cxmtreewidget.h>

#include <projects/home/cgsinfoitem.h>
#include <projects/home/cjzgdxmitem.h>
#include <projects/home/cxminfoitem.h>
#include <projects/home/projecttreerow.h>

#include <data/projects/cprojectmanager.h>
#include <widgets/lists/iselectableitem.h>

#include <QCoreApplication>
#include <QDebug>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>

CXmTreeWidget::CXmTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("xmsTreeWidget"));
    setColumnCount(1);
    setStyleSheet(
        QStringLiteral("QTreeWidget#xmsTreeWidget{border:0px;font:10pt \"微软雅黑\";color:rgb(102,102,102);"
                       "background:rgb(253,253,253);}"
                       "QTreeWidget#xmsTreeWidget::item:hover{background:rgb(235,236,240);}"
                       "QTreeWidget#xmsTreeWidget::item:selected{background:rgb(235,0,0);}")
        + ProjectTreeRow::treeSheet());
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:transparent;width:10px;}"
        "QScrollBar::handle:vertical{background:#dcdfe6;border-radius:5px;border:2px solid transparent;}"
        "QScrollBar::handle:vertical:hover{background:#c0c4cc;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{background:transparent;height:0px;}"));
    setIndentation(0);
    setExpandsOnDoubleClick(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CXmTreeWidget::onSliderChanged);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &CXmTreeWidget::onRangeChanged);
    connect(this, &QTreeWidget::itemClicked, this, &CXmTreeWidget::onItemClicked);
    // The places change with the rows shown; the view hears of it first
    // (these connections come after its own).
    const auto rowsChanged = [this] {
        forgetPlaces();
        scheduleBind();
    };
    connect(this, &QTreeWidget::itemExpanded, this, rowsChanged);
    connect(this, &QTreeWidget::itemCollapsed, this, rowsChanged);
    connect(model(), &QAbstractItemModel::layoutChanged, this, rowsChanged);
    // The table points at the items, so it is dropped before they go. rowsGone drops it once more,
    // since a lookup in between could have rebuilt it with the leaving rows.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &CXmTreeWidget::forgetPlaces);
    // The bind is only queued, but widgets of removed rows must not stay on screen until then, so
    // they are dropped at once.
    const auto rowsGone = [this, rowsChanged] {
        rowsChanged();
        dropRemovedRows();
    };
    connect(model(), &QAbstractItemModel::rowsRemoved, this, rowsGone);
    connect(model(), &QAbstractItemModel::modelReset, this, rowsGone);
}

// The model outlives the members of this class. A signal from it during the base class teardown
// must not reach slots that use them.
CXmTreeWidget::~CXmTreeWidget()
{
    disconnect(model(), nullptr, this, nullptr);
}

// Kind and id live on the item because the widgets come and go. A row still unmarked at a bind
// reads as kind 0 and is passed over.
void CXmTreeWidget::markRow(QTreeWidgetItem *item, RowKind kind, qint64 id)
{
    item->setData(0, kKindRole, int(kind));
    item->setData(0, kIdRole, id);
    // The text is only the sort key: never seen, also before a widget covers it.
    item->setForeground(0, Qt::transparent);
}

int CXmTreeWidget::rowKind(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kKindRole).toInt() : 0;
}

qint64 CXmTreeWidget::rowId(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kIdRole).toLongLong() : 0;
}

// Unlike an item pointer, the handle turns invalid when its row is removed, so itemOf() can answer
// null instead of following a dead pointer.
QPersistentModelIndex CXmTreeWidget::handleOf(QTreeWidgetItem *item) const
{
    return item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
}

QTreeWidgetItem *CXmTreeWidget::itemOf(const QPersistentModelIndex &handle) const
{
    return handle.isValid() ? itemFromIndex(handle) : nullptr;
}

// Many changes in one go cost one bind: 200 rows inserted one by one queue a single call, run once
// control is back in the event loop. The flag drops before the bind, so a change made during it
// queues another.
void CXmTreeWidget::scheduleBind()
{
    if (m_bindQueued)
        return;
    m_bindQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_bindQueued = false;
        bindRowsInView();
    });
}

void CXmTreeWidget::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTreeWidget::rowsInserted(parent, start, end);
    forgetPlaces();
    scheduleBind();
}

// An empty role list means that anything may have changed. Otherwise only a new size hint can move
// rows, so other changes leave the table alone.
void CXmTreeWidget::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
    if (roles.isEmpty() || roles.contains(Qt::SizeHintRole)) {
        forgetPlaces();
        scheduleBind();
    }
}

// The table holds tops and heights but no widths, so it stays valid; what changes is the range of
// rows in view and the width of their widgets.
void CXmTreeWidget::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    scheduleBind();
}

void CXmTreeWidget::paintEvent(QPaintEvent *event)
{
    // Every row is covered by its widget: the view's own painting of the
    // rows would only be hidden (and it finds the first row in view by
    // summing the heights of every row above). The background is the
    // viewport's own.
    Q_UNUSED(event)
}

void CXmTreeWidget::forgetPlaces()
{
    m_placesValid = false;
}

void CXmTreeWidget::ensurePlaces() const
{
    if (m_placesValid)
        return;
    // Set before the walk, so a lookup made from inside it reads the table as far as it stands
    // instead of starting a second walk.
    m_placesValid = true;
    m_places.clear();
    m_placeOf.clear();
    int top = 0;
    // The rows as the view shows them: the items in order, the children of
    // an open row below it. A row's height is the view's own measure of it;
    // a row with its size given and no widget set on it measures that.
    // Rows are reached by their places under their parents: an item asked
    // for its own index (as isHidden and isExpanded do) searches its
    // siblings for itself once they were reordered.
    QAbstractItemModel *rows = model();
    // Used as a stack, filled in reverse so that takeLast() yields rows from top to bottom. With A
    // open over a1 and a2, and B after it, the stack goes from B, A to B, a2, a1, which gives A,
    // a1, a2, B.
    QVector<QModelIndex> pending;
    for (int i = rows->rowCount() - 1; i >= 0; --i)
        pending.append(rows->index(i, 0));
    while (!pending.isEmpty()) {
        const QModelIndex index = pending.takeLast();
        // The children of a hidden row are never pushed, so the whole branch takes no space.
        if (isRowHidden(index.row(), index.parent()))
            continue;
        QTreeWidgetItem *item = itemFromIndex(index);
        const QSize given = item->sizeHint(0);
        const int height = item->parent() && given.height() > 0 ? given.height() : indexRowSizeHint(index);
        m_placeOf.insert(item, m_places.size());
        // Tops count from the start of the content, not of the viewport, so scrolling leaves the
        // table valid.
        m_places.append({item, index, top, height});
        top += height;
        if (item->childCount() > 0 && isExpanded(index)) {
            for (int i = item->childCount() - 1; i >= 0; --i)
                pending.append(rows->index(i, 0, index));
        }
    }
}

// Finds the first row whose lower edge lies beyond y, with y in content coordinates. For heights
// 40 and 50, y = 39 gives row 0, y = 40 gives row 1, and y = 90 gives 2, the table's size, meaning
// below the last row. Callers must check for that value.
int CXmTreeWidget::placeAt(int y) const
{
    ensurePlaces();
    const auto it = std::upper_bound(m_places.cbegin(), m_places.cend(), y,
        [](int at, const RowPlace &place) { return at < place.top + place.height; });
    return int(it - m_places.cbegin());
}

// Turns content coordinates into viewport ones: a row with top 300 at a scroll offset of 120 lies
// at y = 180.
QRect CXmTreeWidget::placeRect(const RowPlace &place) const
{
    return QRect(columnViewportPosition(0), place.top - verticalOffset(), columnWidth(0), place.height);
}

// Rows that are hidden or under a closed parent are not in the table; they, and other columns, get
// the view's own answer.
QRect CXmTreeWidget::visualRect(const QModelIndex &index) const
{
    if (index.isValid() && index.column() == 0 && index.model() == model()) {
        ensurePlaces();
        const auto found = m_placeOf.constFind(itemFromIndex(index));
        if (found != m_placeOf.constEnd())
            return placeRect(m_places.at(found.value()));
    }
    return QTreeWidget::visualRect(index);
}

QModelIndex CXmTreeWidget::indexAt(const QPoint &point) const
{
    // As the view's own: a point above the first row is on it.
    const int row = placeAt(point.y() + verticalOffset());
    if (row >= m_places.size())
        return QModelIndex();
    const int column = header()->logicalIndexAt(point.x());
    if (column < 0)
        return QModelIndex();
    return m_places.at(row).index.sibling(m_places.at(row).index.row(), column);
}

// Brings the widgets in line with the rows in view plus kAround on either side, in a fixed order:
// find the wanted rows, retire the rest, fill the gaps, then place everything. Safe to repeat, as
// rows already bound are only moved if their place changed.
void CXmTreeWidget::bindRowsInView()
{
    ensurePlaces();
    const int offset = verticalOffset();
    const int first = std::max(0, placeAt(offset) - kAround);
    int last = placeAt(offset + viewport()->height() - 1);
    // placeAt() gives the table's size when the rows end above the viewport's bottom, hence the
    // clamp. In an empty tree last becomes -1, the loop below does not run and every bound widget
    // is retired.
    last = std::min(int(m_places.size()) - 1, last + kAround);
    QHash<QTreeWidgetItem *, int> wanted;
    for (int row = first; row <= last; ++row) {
        const int kind = rowKind(m_places.at(row).item);
        if (kind != CompanyRow && kind != 0)
            wanted.insert(m_places.at(row).item, row);
    }
    // Widgets of rows out of the range go first, kept for the rows coming
    // into view; so do those of removed rows.
    for (int i = m_bound.size() - 1; i >= 0; --i) {
        const BoundRow &bound = m_bound.at(i);
        // The handle is tested first because the item pointer of a removed row is dead, and a new
        // item may even have the same address. For the same reason the kind is read only while the
        // handle is valid.
        if (bound.handle.isValid() && bound.widget && wanted.contains(bound.item))
            continue;
        keepRowWidget(bound.widget, bound.handle.isValid() ? rowKind(bound.item) : 0);
        m_bound.removeAt(i);
    }
    QSet<QTreeWidgetItem *> bound;
    for (const BoundRow &row : qAsConst(m_bound))
        bound.insert(row.item);
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        if (bound.contains(it.key()))
            continue;
        QWidget *widget = makeRowWidget(it.key());
        // A row whose widget cannot be made yet stays unbound and is tried again at the next bind.
        if (!widget)
            continue;
        m_bound.append({QPersistentModelIndex(m_places.at(it.value()).index), it.key(), widget});
        auto *selectable = dynamic_cast<ISelectAbleItem *>(widget);
        // currentChanged() reaches only widgets that exist at that moment, so a current row
        // scrolled back into view has its selection restored here.
        if (selectable && it.key() == currentItem())
            selectable->setSelected(true, false);
    }
    for (const BoundRow &row : qAsConst(m_bound)) {
        // Every row left in m_bound is in wanted by now, as the others were retired above, so
        // value() does not fall back to row 0.
        const QRect place = placeRect(m_places.at(wanted.value(row.item)));
        if (row.widget->geometry() != place)
            row.widget->setGeometry(place);
        if (row.widget->isHidden())
            row.widget->show();
    }
}

int CXmTreeWidget::boundRowCount() const
{
    return m_bound.size();
}

QHash<QTreeWidgetItem *, QWidget *> CXmTreeWidget::boundRows() const
{
    QHash<QTreeWidgetItem *, QWidget *> rows;
    for (const BoundRow &row : m_bound) {
        if (row.handle.isValid() && row.widget)
            rows.insert(row.item, row.widget);
    }
    return rows;
}

// Null for a child row that is out of view, so callers must expect it. The handle check rejects an
// entry whose removed item had the same address as this one.
QWidget *CXmTreeWidget::rowWidget(QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    for (const BoundRow &row : m_bound) {
        if (row.item == item && row.handle.isValid())
            return row.widget;
    }
    return item->parent() ? nullptr : itemWidget(item, 0);
}

void CXmTreeWidget::dropRemovedRows()
{
    for (int i = m_bound.size() - 1; i >= 0; --i) {
        if (m_bound.at(i).handle.isValid())
            continue;
        // The item is gone and its kind can no longer be read, so 0 is passed and the widget is
        // deleted rather than kept.
        keepRowWidget(m_bound.at(i).widget, 0);
        m_bound.removeAt(i);
    }
}

// Only project and sub-project widgets are kept, since they can be refilled for another row; a
// load-more widget is connected to one company's widget. Deletion is deferred because the widget
// may still be in the middle of handling an event.
void CXmTreeWidget::keepRowWidget(QWidget *widget, int kind)
{
    if (!widget)
        return;
    widget->hide();
    if (kind == ProjectRow || kind == SubProjectRow)
        m_spare[kind].append(widget);
    else
        widget->deleteLater();
}

QWidget *CXmTreeWidget::makeRowWidget(QTreeWidgetItem *item)
{
    const qint64 id = rowId(item);
    const int kind = rowKind(item);
    // A kept row of the kind, if any (rows deleted meanwhile are skipped).
    const auto takeKept = [this, kind]() -> QWidget * {
        QList<QPointer<QWidget>> &spare = m_spare[kind];
        while (!spare.isEmpty()) {
            if (QWidget *kept = spare.takeLast())
                return kept;
        }
        return nullptr;
    };
    switch (kind) {
    case ProjectRow: {
        TaskBo project;
        // Looked up before a kept widget is taken, so a project the manager does not know costs no
        // spare.
        if (!CProjectManager::instance()->projectById(project, id, false))
            return nullptr;
        // A kept widget still has its tree and its connection from when it was made. Connecting
        // again would emit each click twice, so it is only refilled.
        if (auto *row = qobject_cast<CXmInfoItem *>(takeKept())) {
            row->refill(item, project);
            return row;
        }
        auto *row = new CXmInfoItem(viewport());
        row->setTree(this);
        connect(row, &CXmInfoItem::signal_projectClicked, this, &CXmTreeWidget::signal_projectClicked);
        row->setInfo(item, project);
        return row;
    }
    case SubProjectRow: {
        TaskBo project;
        if (!CProjectManager::instance()->projectById(project, id, false))
            return nullptr;
        if (auto *row = qobject_cast<CZxmInfoItem *>(takeKept())) {
            row->refill(project);
            return row;
        }
        auto *row = new CZxmInfoItem(viewport());
        connect(row, &CZxmInfoItem::signal_projectClicked, this, &CXmTreeWidget::signal_projectClicked);
        row->setInfo(project);
        return row;
    }
    case LoadMoreRow: {
        // The company row's widget holds the loading state and handles the click. Without it no
        // load-more widget is made.
        auto *company = qobject_cast<CGsInfoItem *>(rowWidget(item->parent()));
        if (!company)
            return nullptr;
        auto *row = new CJzgdXmItem(viewport());
        row->setCompanyId(id);
        // This widget is made anew each time its row comes into range, so a load already under way
        // must be read back from the company.
        row->setLoading(company->isLoadingMore());
        connect(row, &CJzgdXmItem::signal_jzgdclicked, company, &CGsInfoItem::onJzgdClicked);
        return row;
    }
    default:
        return nullptr;
    }
}

// The old row is deselected only once the new one has a selectable widget; otherwise both keep
// their look. A previous row out of view has no widget to tell.
void CXmTreeWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!current.isValid())
        return;
    auto *now = dynamic_cast<ISelectAbleItem *>(rowWidget(itemFromIndex(current)));
    if (!now)
        return;
    now->setSelected(true, false);
    if (previous.isValid()) {
        if (auto *before = dynamic_cast<ISelectAbleItem *>(rowWidget(itemFromIndex(previous))))
            before->setSelected(false, false);
    }
}

void CXmTreeWidget::onSliderChanged(int)
{
    // At once: the view moved or only repaints its viewport, and the
    // widgets must sit on their rows at the next paint.
    bindRowsInView();
}

// The range can change while the view is still laying itself out, so the bind waits until that is
// done.
void CXmTreeWidget::onRangeChanged(int min, int max)
{
    Q_UNUSED(min)
    Q_UNUSED(max)
    scheduleBind();
}

void CXmTreeWidget::onItemClicked(QTreeWidgetItem *, int) { }
