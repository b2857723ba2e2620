// A delegate that paints rows where item widgets used to sit: it finds the
// rectangle the view would give an item's widget, from a paint's options or
// from the view alone (for a click or a tool tip). GUI thread only.
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

class WidgetRectDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Hover states for the view's rows (the row looks follow the pointer).
    static void prepareHover(QAbstractItemView *view);

protected:
    // Where the view places the widget of `index` painted with `option`
    // (QStyledItemDelegate::updateEditorGeometry).
    QRect widgetRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The options a paint of `index` in `view` gets, without the focus.
    static QStyleOptionViewItem viewOptions(const QAbstractItemView *view, const QModelIndex &index);
};
