/*
 * Keeps the picked people as plain list items whose roles hold everything a row needs, while the
 * row widgets come and go through m_rows. The add methods fill an item, insert it, record its id
 * in m_pickedIds and then refresh m_rows, which calls back into makeRow or refillRow; both read
 * the item's map again. Removal has to update three things together: the item, the widget helper's
 * record of it and the id set.
 */
#include "cselectlistwidget.h"

#include <core/screenpictures.h>

#include <widgets/datawidgets/pickers/cselectlistitemwidget.h>
#include <widgets/lists/lazyrowwidgets.h>

#include <QScrollBar>

// The extern declaration in the header gives this const array external linkage, so the selection
// tree can use it too.
const char kPickerScrollBarStyle[]
    = "QScrollBar{background:transparent; width: 10px;}"
      "QScrollBar::handle{ background:lightgray; border:2px solid transparent; "
      "border-radius:5px; }"
      "QScrollBar::handle:hover{ background:gray; }"
      "QScrollBar::sub-line{ background:transparent; }"
      "QScrollBar::add-line{ background:transparent; }";

CSelectListWidget::CSelectListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    verticalScrollBar()->setStyleSheet(QLatin1String(kPickerScrollBarStyle));
    horizontalScrollBar()->setStyleSheet(QLatin1String(kPickerScrollBarStyle));
    // Set before any row exists, because a row polishes itself in its constructor and takes its
    // name font from this sheet.
    viewport()->setStyleSheet(CSelectListItemWidget::rowsStyleSheet());
    m_rows = new LazyRowWidgets(this, m_rowHeight, [this](QListWidgetItem *item) { return makeRow(item); });
    m_rows->setRefill([this](QWidget *widget, QListWidgetItem *item) {
        auto *row = qobject_cast<CSelectListItemWidget *>(widget);
        return row && refillRow(row, item);
    });
}

bool CSelectListWidget::isSquareRow(const QVariantMap &info)
{
    // Only the key's presence counts; its value is not read.
    return info.contains(QStringLiteral("disredraw"));
}

CSelectListItemWidget *CSelectListWidget::makeRowWidget(const QVariantMap &info, QWidget *parent)
{
    auto *row = new CSelectListItemWidget(parent);
    fillRowWidget(row, info);
    return row;
}

void CSelectListWidget::fillRowWidget(CSelectListItemWidget *row, const QVariantMap &info)
{
    const bool square = isSquareRow(info);
    if (info.contains(QStringLiteral("icon")))
        row->setIcon(screenpictures::load(info.value(QStringLiteral("icon")).toString()), square);
    else
        row->setAvatar(info.value(QStringLiteral("iconid")).toLongLong(), square);
    // Must follow setAvatar, which stores the avatar's user id as the row id: with iconid 7 and id
    // 42, the reverse order would make the remove button report 7.
    row->setId(info.value(QStringLiteral("id")).toLongLong());
    row->setTitle(info.value(QStringLiteral("title")).toString());
}

QWidget *CSelectListWidget::makeRow(QListWidgetItem *item)
{
    CSelectListItemWidget *row = makeRowWidget(item->data(InfoRole).toMap(), viewport());
    showRowState(row, item);
    // Connected only when the widget is made. A refilled widget keeps this connection, and a
    // second one would run onDeleteItem twice per click.
    connect(row, &CSelectListItemWidget::signal_removeclicked, this, &CSelectListWidget::onDeleteItem);
    return row;
}

bool CSelectListWidget::refillRow(CSelectListItemWidget *row, QListWidgetItem *item)
{
    const QVariantMap info = item->data(InfoRole).toMap();
    // Checked before anything is filled, since the round clip can be dropped but not restored.
    if (row->isSquare() != isSquareRow(info))
        return false;
    fillRowWidget(row, info);
    showRowState(row, item);
    return true;
}

void CSelectListWidget::showRowState(CSelectListItemWidget *row, QListWidgetItem *item)
{
    const QVariantMap info = item->data(InfoRole).toMap();
    row->setRemoveButtonVisible(!item->data(FixedRole).toBool());
    const bool protectedRow = info.contains(QStringLiteral("not_removeable_normal_manager"));
    row->setRemovable(!protectedRow);
    // The empty text clears a tip left by the row this widget showed before.
    row->setNotRemovableTip(
        protectedRow ? info.value(QStringLiteral("not_removeable_message")).toString() : QString());
}

void CSelectListWidget::fillItem(QListWidgetItem *item, const QVariantMap &info, bool fixed)
{
    // Either reason alone gives 0, the value removeRemovableItems keeps.
    const bool clearable = !fixed && !info.contains(QStringLiteral("not_removeable_normal_manager"));
    item->setSizeHint(QSize(m_rowWidth, m_rowHeight));
    item->setData(IdRole, info.value(QStringLiteral("id")).toLongLong());
    item->setData(ClearableRole, clearable ? 1 : 0);
    item->setData(InfoRole, info);
    item->setData(FixedRole, fixed);
}

void CSelectListWidget::addSelectItem(const QVariantMap &info, bool fixed)
{
    // A map without an id reads as 0, so only the first such map gets a row.
    const qint64 id = info.value(QStringLiteral("id")).toLongLong();
    if (m_pickedIds.contains(id))
        return;
    // The item carries all it needs before it joins the list: each change of
    // a listed item would tell the view once more.
    auto *item = new QListWidgetItem;
    fillItem(item, info, fixed);
    addItem(item);
    m_pickedIds.insert(id);
    m_rows->refresh();
}

void CSelectListWidget::addSelectItems(const QList<QVariantMap> &infos)
{
    // A view that holds row widgets lays every row out again after each
    // insertion; without any it only notes that a layout is due. The few
    // widgets near the view go for the while and are made again after.
    m_rows->releaseAll();
    for (const QVariantMap &info : infos) {
        const qint64 id = info.value(QStringLiteral("id")).toLongLong();
        if (m_pickedIds.contains(id))
            continue;
        auto *item = new QListWidgetItem;
        fillItem(item, info, false);
        addItem(item);
        // Recorded inside the loop so that repeats within the batch are caught: ids 5, 5, 8 add
        // two rows.
        m_pickedIds.insert(id);
    }
    m_rows->refresh();
}

// Does not check whether the row is fixed or protected. The signal goes out last, so a slot that
// reads selectedIds() already finds the id gone.
void CSelectListWidget::onDeleteItem(qint64 id)
{
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *it = item(row);
        if (it->data(IdRole).toLongLong() == id) {
            // The row's own button may be the sender: the view deletes the
            // widget later.
            m_rows->forget(it);
            // takeItem hands the item over to the caller, hence the delete.
            delete takeItem(row);
            break;
        }
    }
    m_pickedIds.remove(id);
    m_rows->refresh();
    emit signal_itemdeleted(id);
}

// Emits no signal_itemdeleted, so callers that mirror the picks must update themselves.
void CSelectListWidget::clearItems()
{
    // Emptying the list releases every row widget with its row.
    clear();
    m_rows->forgetAll();
    m_pickedIds.clear();
}

void CSelectListWidget::removeRemovableItems()
{
    // Thousands of picked rows go in one reset rather than one removal each:
    // the kept rows (few: fixed and protected ones) are put back in order.
    QList<QListWidgetItem *> kept;
    for (int row = 0; row < count(); ++row) {
        // Cloned because clearItems deletes the originals; a clone carries all roles and the size
        // hint. Rows with flags 0, 1, 0 leave the first and third.
        if (item(row)->data(ClearableRole).toInt() == 0)
            kept << item(row)->clone();
    }
    clearItems();
    for (QListWidgetItem *it : qAsConst(kept)) {
        addItem(it);
        // clearItems emptied the set, so the kept ids go back in with their rows.
        m_pickedIds.insert(it->data(IdRole).toLongLong());
    }
    m_rows->refresh();
}

QList<qint64> CSelectListWidget::rowIds() const
{
    QList<qint64> ids;
    for (int row = 0; row < count(); ++row)
        ids << item(row)->data(IdRole).toLongLong();
    return ids;
}

CSelectListItemWidget *CSelectListWidget::rowWidget(QListWidgetItem *item) const
{
    return qobject_cast<CSelectListItemWidget *>(m_rows->widget(item));
}

int CSelectListWidget::rowWidgetCount() const
{
    return m_rows->madeCount();
}

QString CSelectListWidget::countText() const
{
    return count() > 0 ? QStringLiteral("已选择：%1 人").arg(count()) : QStringLiteral("已选择：");
}

QVariantMap CSelectListWidget::personItem(qint64 id, const QString &title)
{
    // With no "icon" key, fillRowWidget takes the avatar branch.
    return QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("type"), 1},
        {QStringLiteral("title"), title}, {QStringLiteral("iconid"), id}};
}
