/*
 * Keeps a list of picked entries, each a list item holding the id and a clearable flag, with a row
 * widget on top. m_pickedIds mirrors the ids of the rows so that duplicates are refused without a
 * search; code that adds or drops a row must update both. Deleting through a row's own button is
 * reported by signal, while the bulk removals are silent.
 */
#include "cselectlistwidget.h"

#include <widgets/cselectlistitemwidget.h>

#include <QScrollBar>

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
}

void CSelectListWidget::addSelectItem(const QVariantMap &info, bool fixed)
{
    const qint64 id = info.value(QStringLiteral("id")).toLongLong();
    if (m_pickedIds.contains(id))
        return;
    const QString title = info.value(QStringLiteral("title")).toString();
    // Only the key's presence counts, so even a false value switches this on.
    const bool square = info.contains(QStringLiteral("disredraw"));

    auto *row = new CSelectListItemWidget(this);
    if (info.contains(QStringLiteral("icon")))
        row->setIcon(QPixmap(info.value(QStringLiteral("icon")).toString()), square);
    else
        row->setAvatar(info.value(QStringLiteral("iconid")).toLongLong(), square);

    // The flag governs bulk clearing; the row's remove button is set separately, from "fixed"
    // alone.
    int clearable = fixed ? 0 : 1;
    row->setRemoveButtonVisible(!fixed);
    row->setId(id);
    row->setTitle(title);
    if (info.contains(QStringLiteral("not_removeable_normal_manager"))) {
        clearable = 0;
        row->setRemovable(false);
        if (info.contains(QStringLiteral("not_removeable_message")))
            row->setNotRemovableTip(info.value(QStringLiteral("not_removeable_message")).toString());
    }

    // Passing the list as parent appends the item, which setItemWidget() needs.
    auto *item = new QListWidgetItem(this);
    item->setSizeHint(QSize(m_rowWidth, m_rowHeight));
    item->setData(IdRole, id);
    item->setData(ClearableRole, clearable);
    setItemWidget(item, row);
    connect(row, &CSelectListItemWidget::signal_removeclicked, this, &CSelectListWidget::onDeleteItem);
    m_pickedIds.insert(id);
}

// Leaves m_pickedIds to the caller. It deletes the row widget at once, so it must not run from
// that widget's own signal.
void CSelectListWidget::dropRow(int row)
{
    QListWidgetItem *item = this->item(row);
    QWidget *widget = itemWidget(item);
    removeItemWidget(item);
    delete widget;
    delete takeItem(row);
}

void CSelectListWidget::onDeleteItem(qint64 id)
{
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(IdRole).toLongLong() == id) {
            // The row's own button may be the sender: delete it later.
            QListWidgetItem *it = item(row);
            QWidget *widget = itemWidget(it);
            removeItemWidget(it);
            if (widget)
                widget->deleteLater();
            delete takeItem(row);
            break;
        }
    }
    // Updated before the signal, so receivers see the final selection. The signal goes out even if
    // no row had the id.
    m_pickedIds.remove(id);
    emit signal_itemdeleted(id);
}

void CSelectListWidget::clearItems()
{
    // Fixed rows go too, unlike in removeRemovableItems().
    while (count() > 0)
        dropRow(0);
    m_pickedIds.clear();
    clear();
}

void CSelectListWidget::removeRemovableItems()
{
    // From the bottom up, so a removal does not shift rows still to be visited.
    for (int row = count() - 1; row >= 0; --row) {
        if (item(row)->data(ClearableRole).toInt() == 0)
            continue;
        // Has to be read before dropRow() deletes the item.
        m_pickedIds.remove(item(row)->data(IdRole).toLongLong());
        dropRow(row);
    }
}

QList<qint64> CSelectListWidget::rowIds() const
{
    QList<qint64> ids;
    for (int row = 0; row < count(); ++row)
        ids << item(row)->data(IdRole).toLongLong();
    return ids;
}

QString CSelectListWidget::countText() const
{
    return count() > 0 ? QStringLiteral("已选择：%1 人").arg(count()) : QStringLiteral("已选择：");
}

QVariantMap CSelectListWidget::personItem(qint64 id, const QString &title)
{
    // The person's id doubles as the avatar id.
    return QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("type"), 1},
        {QStringLiteral("title"), title}, {QStringLiteral("iconid"), id}};
}
