/*
 * Asks the view's style for an item's text rectangle, using a paint's options or ones rebuilt from
 * the view alone.
 */
#include <widgets/lists/widgetrectdelegate.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>

void WidgetRectDelegate::prepareHover(QAbstractItemView *view)
{
    view->viewport()->setAttribute(Qt::WA_Hover);
}

QRect WidgetRectDelegate::widgetRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Lets the text area take the row's free width instead of shrinking to its text.
    opt.showDecorationSelected = true;
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
}

QStyleOptionViewItem WidgetRectDelegate::viewOptions(const QAbstractItemView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    // initFrom reports the whole view's focus, not this row's.
    option.state &= ~QStyle::State_HasFocus;
    option.font = view->font();
    option.widget = view;
    // Replaces the whole widget's rectangle that initFrom set.
    option.rect = view->visualRect(index);
    return option;
}
