#include "cselecttreewidget.h"

#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/cselectgroupitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>

#include <QHeaderView>
#include <QScrollBar>

namespace {
const QString kItems = QStringLiteral("items");
} // namespace

CSelectTreeWidget::CSelectTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setIconSize(QSize(50, 55));
    verticalScrollBar()->setStyleSheet(QLatin1String(kPickerScrollBarStyle));
    viewport()->setStyleSheet(CSelectListItemWidget::rowsStyleSheet());
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CSelectTreeWidget::refreshMemberWidgets);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &CSelectTreeWidget::refreshMemberWidgets);
    connect(this, &QTreeWidget::itemExpanded, this, &CSelectTreeWidget::refreshMemberWidgets);
    connect(this, &QTreeWidget::itemCollapsed, this, &CSelectTreeWidget::refreshMemberWidgets);
    connect(this, &QTreeWidget::itemClicked, this,
        static_cast<void (CSelectTreeWidget::*)(QTreeWidgetItem *, int)>(&CSelectTreeWidget::onItemClicked));
}

void CSelectTreeWidget::paintEvent(QPaintEvent *event)
{
    QTreeWidget::paintEvent(event);
}

void CSelectTreeWidget::setItems(const QVariantList &entries)
{
    clearTree();
    // The items go into the view in one insertion before any row gets its
    // widget: each row widget holds a persistent index that every later
    // insertion would have to move, and each widget set while the view is
    // laid out asks for a new layout. Filled this way a tree of 10,000 rows
    // is laid out once.
    QList<QTreeWidgetItem *> tops;
    QList<QPair<QTreeWidgetItem *, QVariantMap>> rows;
    for (const QVariant &entry : entries)
        addEntry(entry.toMap(), tops, rows);
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    addTopLevelItems(tops);
    int members = 0;
    for (const auto &row : qAsConst(rows)) {
        if (row.first->data(0, GroupRole).toBool())
            fillGroupRow(row.first, row.second, row.first->parent() != nullptr);
        else
            ++members;
    }
    header()->hide();
    m_allMembersMade = members <= kAllRowsUpTo;
    if (m_allMembersMade) {
        for (const auto &row : qAsConst(rows)) {
            if (!row.first->data(0, GroupRole).toBool())
                makeMemberWidget(row.first);
        }
    } else {
        refreshMemberWidgets();
    }
    setUpdatesEnabled(updates);
}

void CSelectTreeWidget::addEntry(const QVariantMap &map, QList<QTreeWidgetItem *> &tops,
    QList<QPair<QTreeWidgetItem *, QVariantMap>> &rows)
{
    auto newRow = [this, &rows](QTreeWidgetItem *parent, const QVariantMap &m, bool group) {
        auto *item = new QTreeWidgetItem(QStringList(QString()));
        item->setData(0, GroupRole, group);
        // A person row is complete before it joins the view; a group row
        // gets its widget once in it.
        if (!group)
            fillMemberRow(item, m);
        if (parent)
            parent->addChild(item);
        rows.append({item, group ? m : QVariantMap()});
        return item;
    };
    if (!map.contains(kItems)) {
        tops.append(newRow(nullptr, map, false));
        return;
    }
    const QVariantList items = map.value(kItems).toList();
    if (items.isEmpty())
        return;
    QTreeWidgetItem *group = newRow(nullptr, map, true);
    tops.append(group);
    for (const QVariant &element : items) {
        const QVariantMap m = element.toMap();
        if (!m.contains(kItems)) {
            newRow(group, m, false);
            continue;
        }
        const QVariantList subItems = m.value(kItems).toList();
        if (subItems.isEmpty())
            continue;
        QTreeWidgetItem *sub = newRow(group, m, true);
        for (const QVariant &e : subItems)
            newRow(sub, e.toMap(), false);
    }
}

void CSelectTreeWidget::fillMemberRow(QTreeWidgetItem *item, const QVariantMap &map)
{
    const qint64 id = map.value(QStringLiteral("id")).toLongLong();
    m_memberItems[id].insert(item);
    item->setSizeHint(0, QSize(m_rowWidth, m_memberRowHeight));
    item->setData(0, IdRole, id);
    item->setData(0, TypeRole, map.value(QStringLiteral("type")).toInt());
    item->setData(0, SelectableRole, map.value(QStringLiteral("selectable"), 1).toInt());
    item->setData(0, InfoRole, map);
}

void CSelectTreeWidget::makeMemberWidget(QTreeWidgetItem *item)
{
    // Made in the viewport, where the view puts it: made elsewhere, it would
    // be styled once more as it moves there.
    CSelectListItemWidget *row
        = CSelectListWidget::makeRowWidget(item->data(0, InfoRole).toMap(), viewport());
    row->setId(item->data(0, IdRole).toLongLong());
    if (m_checkedIds.contains(row->id()))
        row->setChecked(true);
    setItemWidget(item, 0, row);
    m_madeMembers.insert(item, row);
}

void CSelectTreeWidget::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    refreshMemberWidgets();
}

void CSelectTreeWidget::showEvent(QShowEvent *event)
{
    QTreeWidget::showEvent(event);
    refreshMemberWidgets();
}

void CSelectTreeWidget::refreshMemberWidgets()
{
    if (m_allMembersMade)
        return;
    const int height = viewport()->height();
    for (auto it = m_madeMembers.begin(); it != m_madeMembers.end();) {
        const QRect rect = visualItemRect(it.key());
        // A collapsed group's people have no rectangle.
        if (rect.isValid() && rect.bottom() >= -kKeepPixels && rect.top() <= height + kKeepPixels) {
            ++it;
            continue;
        }
        removeItemWidget(it.key(), 0);
        it = m_madeMembers.erase(it);
    }
    QTreeWidgetItem *row = itemAt(1, 1);
    for (int i = 0; row && i < kAroundRows; ++i) {
        QTreeWidgetItem *above = itemAbove(row);
        if (!above)
            break;
        row = above;
    }
    // The rows are found first and made after: each widget set asks the
    // view for a new layout, which the next walking step would run.
    QList<QTreeWidgetItem *> toMake;
    int below = 0;
    for (; row && below <= kAroundRows; row = itemBelow(row)) {
        if (visualItemRect(row).top() >= height)
            ++below;
        if (!row->data(0, GroupRole).toBool() && !m_madeMembers.contains(row))
            toMake << row;
    }
    for (QTreeWidgetItem *item : qAsConst(toMake))
        makeMemberWidget(item);
}

void CSelectTreeWidget::fillGroupRow(QTreeWidgetItem *item, const QVariantMap &map, bool subGroup)
{
    const qint64 id = map.value(QStringLiteral("id")).toLongLong();
    item->setData(0, IdRole, id);
    item->setData(0, TypeRole, map.value(QStringLiteral("type")).toInt());
    item->setData(0, SelectableRole, map.value(QStringLiteral("selectable"), 0).toInt());
    const int height = map.contains(QStringLiteral("height")) ? map.value(QStringLiteral("height")).toInt()
                                                              : m_groupRowHeight;
    item->setSizeHint(0, QSize(m_rowWidth, height));
    m_groupItems[id] = item;

    auto *row = new CSelectGroupItemWidget(viewport());
    row->setTitle(map.value(QStringLiteral("title")).toString());
    if (subGroup)
        row->setSubGroupIndent();
    if (map.contains(QStringLiteral("info")))
        row->setInfo(map.value(QStringLiteral("info")).toString());
    if (map.contains(QStringLiteral("icon")))
        row->setIcon(
            QPixmap(map.value(QStringLiteral("icon")).toString()), map.contains(QStringLiteral("disredraw")));
    connect(row, &CSelectGroupItemWidget::signal_itemClicked, this,
        static_cast<void (CSelectTreeWidget::*)(bool)>(&CSelectTreeWidget::onItemClicked));
    connect(row, &CSelectGroupItemWidget::signal_selectallclicked, this,
        &CSelectTreeWidget::onSelectGroupClicked);
    setItemWidget(item, 0, row);
    row->setArrowVisible(true);
    row->setAddAllEnabled(m_groupAddAllEnabled);
}

void CSelectTreeWidget::onItemClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    if (auto *group = qobject_cast<CSelectGroupItemWidget *>(itemWidget(item, 0))) {
        const bool wasExpanded = group->isExpanded();
        group->updateArrow(!wasExpanded);
        if (wasExpanded)
            collapseItem(item);
        else
            expandItem(item);
    }
    if (item->data(0, SelectableRole).toInt() != 0) {
        emit signal_items_selected(QSet<qint64> {item->data(0, IdRole).toLongLong()});
        return;
    }
    if (!m_notSelectableTip.isEmpty())
        CTools::showTip(m_notSelectableTip, false, nullptr);
}

QTreeWidgetItem *CSelectTreeWidget::itemOfSender() const
{
    QObject *source = sender();
    for (auto it = m_groupItems.constBegin(); it != m_groupItems.constEnd(); ++it) {
        if (itemWidget(it.value(), 0) == source)
            return it.value();
    }
    return nullptr;
}

void CSelectTreeWidget::onItemClicked(bool expanded)
{
    QTreeWidgetItem *item = itemOfSender();
    if (!item)
        return;
    if (expanded)
        expandItem(item);
    else
        collapseItem(item);
}

void CSelectTreeWidget::onSelectGroupClicked()
{
    QTreeWidgetItem *item = itemOfSender();
    if (!item)
        return;
    QSet<qint64> ids;
    auto take = [&ids](QTreeWidgetItem *child) {
        if (child->data(0, TypeRole).toInt() != 0)
            ids.insert(child->data(0, IdRole).toLongLong());
    };
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        if (child->childCount() == 0) {
            take(child);
            continue;
        }
        for (int j = 0; j < child->childCount(); ++j)
            take(child->child(j));
    }
    emit signal_items_selected(ids);
}

void CSelectTreeWidget::setCheckedIds(const QSet<qint64> &ids)
{
    m_checkedIds = ids;
    for (auto it = m_madeMembers.constBegin(); it != m_madeMembers.constEnd(); ++it) {
        if (auto *row = qobject_cast<CSelectListItemWidget *>(it.value()))
            row->setChecked(ids.contains(it.key()->data(0, IdRole).toLongLong()));
    }
}

void CSelectTreeWidget::expandGroup(int index)
{
    if (index < 0 || index >= topLevelItemCount())
        return;
    auto *group = qobject_cast<CSelectGroupItemWidget *>(itemWidget(topLevelItem(index), 0));
    if (group && !group->isExpanded())
        group->setExpanded(true);
}

QList<QTreeWidgetItem *> CSelectTreeWidget::memberRows(qint64 id) const
{
    return m_memberItems.value(id).values();
}

void CSelectTreeWidget::clearTree()
{
    // Row widgets go first, while their items are still in the view (the
    // view deletes a removed row widget later); then the items.
    for (auto it = m_madeMembers.constBegin(); it != m_madeMembers.constEnd(); ++it)
        removeItemWidget(it.key(), 0);
    for (QTreeWidgetItem *group : qAsConst(m_groupItems))
        removeItemWidget(group, 0);
    m_madeMembers.clear();
    // A new fill starts with nobody checked: the picker checks again.
    m_checkedIds.clear();
    m_groupItems.clear();
    m_memberItems.clear();
    clear();
}
