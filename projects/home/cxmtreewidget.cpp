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
    connect(this, &QTreeWidget::itemExpanded, this, &CXmTreeWidget::scheduleBind);
    connect(this, &QTreeWidget::itemCollapsed, this, &CXmTreeWidget::scheduleBind);
    connect(model(), &QAbstractItemModel::layoutChanged, this, &CXmTreeWidget::scheduleBind);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &CXmTreeWidget::scheduleBind);
}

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

QPersistentModelIndex CXmTreeWidget::handleOf(QTreeWidgetItem *item) const
{
    return item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
}

QTreeWidgetItem *CXmTreeWidget::itemOf(const QPersistentModelIndex &handle) const
{
    return handle.isValid() ? itemFromIndex(handle) : nullptr;
}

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
    scheduleBind();
}

void CXmTreeWidget::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    scheduleBind();
}

void CXmTreeWidget::bindRowsInView()
{
    executeDelayedItemsLayout();
    QSet<QPersistentModelIndex> wanted;
    QTreeWidgetItem *item = itemAt(0, 0);
    if (!item)
        item = topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
    for (int i = 0; item && i < kAround; ++i) {
        QTreeWidgetItem *above = itemAbove(item);
        if (!above)
            break;
        item = above;
    }
    // Rows are measured before any widget is set: each widget set makes the
    // view lay out every row again at its next measurement, and a measured
    // row's place is the sum of the heights of all rows above it. The places
    // of the rows walked are kept for placing their widgets below.
    m_placed.clear();
    const int bottom = viewport()->height();
    const QRect first = item ? QTreeWidget::visualRect(indexFromItem(item)) : QRect();
    int top = first.top();
    int beyond = 0;
    QList<QTreeWidgetItem *> unbound;
    for (; item; item = itemBelow(item)) {
        if (top > bottom && ++beyond > kAround)
            break;
        const QModelIndex index = indexFromItem(item);
        const int height = rowHeight(index);
        m_placed.insert(item, QRect(first.left(), top + verticalOffset(), first.width(), height));
        top += height;
        const int kind = rowKind(item);
        if (kind == CompanyRow || kind == 0)
            continue;
        wanted.insert(QPersistentModelIndex(index));
        if (!itemWidget(item, 0))
            unbound.append(item);
    }
    // Widgets far out of view go first, kept for the rows coming into view;
    // so do the entries of removed rows.
    for (int i = m_bound.size() - 1; i >= 0; --i) {
        const QPersistentModelIndex index = m_bound.at(i);
        if (index.isValid() && wanted.contains(index))
            continue;
        if (index.isValid())
            keepRowWidget(itemFromIndex(index));
        m_bound.removeAt(i);
    }
    // A widget set on a row asks the view to lay out every row again, and a
    // row's place costs the heights of all rows above it. The rows and their
    // heights stand, so the widgets are all set first and then only placed,
    // at the places measured above.
    m_placingWidgets = true;
    for (QTreeWidgetItem *item : qAsConst(unbound)) {
        QWidget *widget = makeRowWidget(item);
        if (!widget)
            continue;
        setItemWidget(item, 0, widget);
        m_bound.append(QPersistentModelIndex(indexFromItem(item)));
        if (item == currentItem()) {
            if (auto *selectable = dynamic_cast<ISelectAbleItem *>(widget))
                selectable->setSelected(true, false);
        }
    }
    executeDelayedItemsLayout();
    m_placingWidgets = false;
    m_placed.clear();
}

QRect CXmTreeWidget::visualRect(const QModelIndex &index) const
{
    // While the widgets of a bind are placed, the view asks for the place of
    // every row widget; finding a row's place itself would walk every row
    // above it, once per widget.
    if (m_placingWidgets && index.isValid() && index.column() == 0 && index.model() == model()) {
        const auto placed = m_placed.constFind(itemFromIndex(index));
        if (placed != m_placed.constEnd())
            return placed->translated(0, -verticalOffset());
    }
    return QTreeWidget::visualRect(index);
}

QHash<QTreeWidgetItem *, QWidget *> CXmTreeWidget::boundRows() const
{
    QHash<QTreeWidgetItem *, QWidget *> rows;
    for (const QPersistentModelIndex &index : m_bound) {
        if (!index.isValid())
            continue;
        if (QWidget *widget = indexWidget(index))
            rows.insert(itemFromIndex(index), widget);
    }
    return rows;
}

void CXmTreeWidget::keepRowWidget(QTreeWidgetItem *item)
{
    QPointer<QWidget> widget = itemWidget(item, 0);
    removeItemWidget(item, 0);
    const int kind = rowKind(item);
    if (!widget || (kind != ProjectRow && kind != SubProjectRow))
        return;
    // The view let go of it with a deferred delete: keep it instead.
    QCoreApplication::removePostedEvents(widget, QEvent::DeferredDelete);
    widget->hide();
    m_spare[kind].append(widget);
}

void CXmTreeWidget::doItemsLayout()
{
    if (m_placingWidgets)
        QAbstractItemView::doItemsLayout();
    else
        QTreeWidget::doItemsLayout();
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
        if (!CProjectManager::instance()->projectById(project, id, false))
            return nullptr;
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
        auto *company = qobject_cast<CGsInfoItem *>(itemWidget(item->parent(), 0));
        if (!company)
            return nullptr;
        auto *row = new CJzgdXmItem(viewport());
        row->setCompanyId(id);
        row->setLoading(company->isLoadingMore());
        connect(row, &CJzgdXmItem::signal_jzgdclicked, company, &CGsInfoItem::onJzgdClicked);
        return row;
    }
    default:
        return nullptr;
    }
}

void CXmTreeWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!current.isValid())
        return;
    auto *now = dynamic_cast<ISelectAbleItem *>(indexWidget(current));
    if (!now)
        return;
    now->setSelected(true, false);
    if (previous.isValid()) {
        if (auto *before = dynamic_cast<ISelectAbleItem *>(indexWidget(previous)))
            before->setSelected(false, false);
    }
}

void CXmTreeWidget::onSliderChanged(int)
{
    scheduleBind();
}

void CXmTreeWidget::onRangeChanged(int min, int max)
{
    Q_UNUSED(min)
    Q_UNUSED(max)
    scheduleBind();
}

void CXmTreeWidget::onItemClicked(QTreeWidgetItem *, int) { }
