/*
 * Draws each item through the style, from a copy of the option without text and focus.
 */
#include <widgets/lists/coveredrowdelegate.h>

#include <QApplication>
#include <QStyle>

CoveredRowDelegate::CoveredRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void CoveredRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // Must follow initStyleOption, which fills the text and HasDisplay from the model again.
    panel.text.clear();
    panel.features &= ~QStyleOptionViewItem::HasDisplay;
    panel.state &= ~QStyle::State_HasFocus;
    const QWidget *widget = option.widget;
    // Without a widget the application's style draws.
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);
}
