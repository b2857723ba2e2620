// Paints the rows of the template category list in the look of
// CXmmbTypeItem: the category name centred and cut to fit (the whole name as
// tool tip) on a white panel with a grey line below, light grey while
// hovered or current; at most 300 x 60, as the row widget was. Thousands of
// categories then cost no widget per row. The list's items carry the name as
// their text; the current row shows chosen. The view's own item look is
// painted first, the row where the view put a row widget.
//
// GUI thread only.
#pragma once

#include <widgets/lists/widgetrectdelegate.h>

class QAbstractItemView;

class CategoryRowDelegate : public WidgetRectDelegate
{
    Q_OBJECT
public:
    using WidgetRectDelegate::WidgetRectDelegate;

    // Lets the view show the hovered row, as the row widgets did.
    static void prepareView(QAbstractItemView *view);

    // Where a row paints, and the name as it paints it.
    QRect rowRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    QRect rowRect(const QAbstractItemView *view, const QModelIndex &index) const;
    static QRect nameRect(const QRect &rowRect);
    static QString shownName(const QString &name, const QRect &rowRect);
    // True when the row of `index` shows chosen in `view`.
    static bool shownChosen(const QAbstractItemView *view, const QModelIndex &index);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
};
