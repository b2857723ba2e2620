#include "cselecttreewidget.h"

#include <core/screenpictures.h>

#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/cselectgroupitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>
#include <widgets/datawidgets/pickers/cselectlistwidget.h>
#include <widgets/lists/lazytreerowwidgets.h>
#include <widgets/lists/treerowplaces.h>

#include <QHeaderView>
#include <QScrollBar>

namespace {
const QString kItems = QStringLiteral("items");
} // namespace

CSelectTreeWidget::CSelectTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
    , m_places(new TreeRowPlaces(this))
{
    setIconSize(QSize(50, 55));
    verticalScrollBar()->setStyleSheet(QLatin1String(kPickerScrollBarStyle));
    viewport()->setStyleSheet(CSelectListItemWidget::rowsStyleSheet());
    m_places->watch(model());
    // Every row carries its height (person rows 50, groups their own).
    m_places->setRowsSizedByHints(true);
    m_rows = new LazyTreeRowWidgets(
        this, m_places, [this](const QModelIndex &index) { return makeRowWidget(itemFromIndex(index)); },
        [this](QWidget *widget, const QModelIndex &) {
            // A person's widget waits for the next person; a group's goes.
            if (auto *member = qobject_cast<CSelectListItemWidget *>(widget))
                m_spareMembers.append(member);
            else
                widget->deleteLater();
        });
    m_rows->setPinned([this](const QModelIndex &index) {
        QTreeWidgetItem *item = itemFromIndex(index);
        return m_allMembersMade || (item && item->data(0, GroupRole).toBool());
    });
    connect(this, &QTreeWidget::itemClicked, this,
        static_cast<void (CSelectTreeWidget::*)(QTreeWidgetItem *, int)>(&CSelectTreeWidget::onItemClicked));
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
            fillGroupRow(row.first, row.second);
        else
            ++members;
    }
    header()->hide();
    m_allMembersMade = members <= kAllRowsUpTo;
    // Group rows (and every person of a small tree) get their widgets now,
    // wherever they lie; the rest as they come into view.
    for (const auto &row : qAsConst(rows)) {
        if (m_allMembersMade || row.first->data(0, GroupRole).toBool())
            m_rows->ensure(indexFromItem(row.first));
    }
    m_rows->refresh();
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

QWidget *CSelectTreeWidget::makeRowWidget(QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    if (item->data(0, GroupRole).toBool())
        return makeGroupWidget(item);
    const QVariantMap info = item->data(0, InfoRole).toMap();
    // A kept widget of the same picture shape, else a new one, made in the
    // viewport where it shows (made elsewhere, it would be styled once more
    // as it moves there).
    CSelectListItemWidget *row = nullptr;
    const bool square = CSelectListWidget::isSquareRow(info);
    for (int i = m_spareMembers.size() - 1; i >= 0 && !row; --i) {
        if (m_spareMembers.at(i)->isSquare() == square)
            row = m_spareMembers.takeAt(i);
    }
    if (row)
        CSelectListWidget::fillRowWidget(row, info);
    else
        row = CSelectListWidget::makeRowWidget(info, viewport());
    row->setId(item->data(0, IdRole).toLongLong());
    row->setChecked(m_checkedIds.contains(row->id()));
    return row;
}

QWidget *CSelectTreeWidget::makeGroupWidget(QTreeWidgetItem *item)
{
    const QVariantMap map = item->data(0, InfoRole).toMap();
    auto *row = new CSelectGroupItemWidget(viewport());
    row->setTitle(map.value(QStringLiteral("title")).toString());
    if (item->parent())
        row->setSubGroupIndent();
    if (map.contains(QStringLiteral("info")))
        row->setInfo(map.value(QStringLiteral("info")).toString());
    if (map.contains(QStringLiteral("icon")))
        row->setIcon(screenpictures::load(map.value(QStringLiteral("icon")).toString()),
            map.contains(QStringLiteral("disredraw")));
    connect(row, &CSelectGroupItemWidget::signal_itemClicked, this,
        static_cast<void (CSelectTreeWidget::*)(bool)>(&CSelectTreeWidget::onItemClicked));
    connect(row, &CSelectGroupItemWidget::signal_selectallclicked, this,
        &CSelectTreeWidget::onSelectGroupClicked);
    row->setArrowVisible(true);
    row->setAddAllEnabled(m_groupAddAllEnabled);
    row->updateArrow(item->isExpanded());
    // As tall as the tree made a row with its widget: the taller of the
    // row's own height and what the widget asks within its bounds.
    const QSize hint = item->sizeHint(0);
    const int height
        = qMax(hint.height(), qBound(row->minimumHeight(), row->sizeHint().height(), row->maximumHeight()));
    if (height > hint.height())
        item->setSizeHint(0, QSize(hint.width(), height));
    return row;
}

void CSelectTreeWidget::showEvent(QShowEvent *event)
{
    QTreeWidget::showEvent(event);
    m_rows->refresh();
}

void CSelectTreeWidget::fillGroupRow(QTreeWidgetItem *item, const QVariantMap &map)
{
    const qint64 id = map.value(QStringLiteral("id")).toLongLong();
    item->setData(0, IdRole, id);
    item->setData(0, TypeRole, map.value(QStringLiteral("type")).toInt());
    item->setData(0, SelectableRole, map.value(QStringLiteral("selectable"), 0).toInt());
    const int height = map.contains(QStringLiteral("height")) ? map.value(QStringLiteral("height")).toInt()
                                                              : m_groupRowHeight;
    item->setSizeHint(0, QSize(m_rowWidth, height));
    // What its widget is made from (its people are in its children).
    QVariantMap own = map;
    own.remove(kItems);
    item->setData(0, InfoRole, own);
    m_groupItems[id] = item;
}

int CSelectTreeWidget::verticalOffset() const
{
    return m_places->scrollOffset();
}

QWidget *CSelectTreeWidget::rowWidget(QTreeWidgetItem *item) const
{
    return item ? m_rows->widget(indexFromItem(item)) : nullptr;
}

int CSelectTreeWidget::memberWidgetCount() const
{
    int count = 0;
    for (QWidget *widget : m_rows->madeWidgets())
        count += qobject_cast<CSelectListItemWidget *>(widget) ? 1 : 0;
    return count;
}

void CSelectTreeWidget::onItemClicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    if (auto *group = qobject_cast<CSelectGroupItemWidget *>(rowWidget(item))) {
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
    return itemFromIndex(m_rows->indexOf(sender()));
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
    for (QWidget *widget : m_rows->madeWidgets()) {
        if (auto *row = qobject_cast<CSelectListItemWidget *>(widget))
            row->setChecked(ids.contains(row->id()));
    }
}

void CSelectTreeWidget::expandGroup(int index)
{
    if (index < 0 || index >= topLevelItemCount())
        return;
    auto *group = qobject_cast<CSelectGroupItemWidget *>(rowWidget(topLevelItem(index)));
    if (group && !group->isExpanded())
        group->setExpanded(true);
}

QList<QTreeWidgetItem *> CSelectTreeWidget::memberRows(qint64 id) const
{
    return m_memberItems.value(id).values();
}

void CSelectTreeWidget::clearTree()
{
    // A new fill makes new row widgets: the old ones go with their rows.
    m_rows->releaseAll();
    for (CSelectListItemWidget *row : qAsConst(m_spareMembers))
        row->deleteLater();
    m_spareMembers.clear();
    // A new fill starts with nobody checked: the picker checks again.
    m_checkedIds.clear();
    m_groupItems.clear();
    m_memberItems.clear();
    clear();
}
