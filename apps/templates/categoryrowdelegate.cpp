/*
 * Paints category rows directly, without a widget for each. rowRect takes a row's area from the
 * view, nameRect narrows it to the name's area, and shownName cuts the name to fit. paint and
 * helpEvent share these helpers, so the tool tip answers exactly where the name is drawn.
 */
#include <apps/templates/categoryrowdelegate.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The row widget's sheet and form (CXmmbTypeItem).
const QColor kBackground(0xff, 0xff, 0xff);
const QColor kChosenBackground(0xf5, 0xf5, 0xf5);
const QColor kBottomLine(0xdb, 0xdb, 0xdb);
const QColor kText(0x66, 0x66, 0x66);
const QSize kMaximumRow(300, 60);
const QMargins kNameMargins(20, 5, 20, 5);
// The name's label cuts its text to its width and 3 px more.
constexpr int kElideSlack = 3;
constexpr int kTextFlags = Qt::AlignCenter | Qt::TextExpandTabs | Qt::TextForceLeftToRight;

QFont nameFont()
{
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    return font;
}

} // namespace

void CategoryRowDelegate::prepareView(QAbstractItemView *view)
{
    prepareHover(view);
}

QRect CategoryRowDelegate::rowRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Where the view places an item's widget, within the row widget's largest size.
    QRect rect = widgetRect(option, index);
    // Only ever shrinks, keeping the top left corner: a 400 x 50 cell gives a 300 x 50 row, while
    // a 200 x 40 cell stays as it is.
    rect.setSize(rect.size().boundedTo(kMaximumRow));
    return rect;
}

QRect CategoryRowDelegate::rowRect(const QAbstractItemView *view, const QModelIndex &index) const
{
    return rowRect(viewOptions(view, index), index);
}

QRect CategoryRowDelegate::nameRect(const QRect &rowRect)
{
    // A 300 x 60 row leaves 260 x 50 for the name.
    return rowRect.marginsRemoved(kNameMargins);
}

QString CategoryRowDelegate::shownName(const QString &name, const QRect &rowRect)
{
    // Local to the function and not global, because fonts need the application object to exist
    // first; built once, then reused for each row.
    static const QFontMetrics metrics(nameFont());
    // In a 300 px wide row the name is cut at 263 px; the clip in paint bounds what reaches past
    // the 260 px name area.
    return metrics.elidedText(name, Qt::ElideRight, nameRect(rowRect).width() + kElideSlack);
}

bool CategoryRowDelegate::shownChosen(const QAbstractItemView *view, const QModelIndex &index)
{
    return view && index.isValid() && view->currentIndex() == index;
}

void CategoryRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const QRect row = rowRect(option, index);
    // The view's own item look under the row; the item's text is the name,
    // which the row shows.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Has to follow initStyleOption, which fills the text from the index; otherwise the style
    // would draw the name as well.
    item.text.clear();
    (view ? view->style() : QApplication::style())
        ->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

    // Hovered or current. Without a view shownChosen returns false, so only the hover state
    // counts.
    const bool chosen = option.state & QStyle::State_MouseOver || shownChosen(view, index);
    painter->save();
    painter->fillRect(row, chosen ? kChosenBackground : kBackground);
    // bottom() is the last pixel row inside the rectangle, so a row with top 0 and height 60 gets
    // its line at y 59, over the background just filled.
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), kBottomLine);
    painter->setFont(nameFont());
    painter->setPen(kText);
    const QRect name = nameRect(row);
    painter->setClipRect(name);
    painter->drawText(name, kTextFlags, shownName(index.data(Qt::DisplayRole).toString(), row));
    painter->restore();
}

bool CategoryRowDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString name = index.data(Qt::DisplayRole).toString();
    const QRect shown = nameRect(rowRect(option, index));
    // Away from the name an open tip is hidden and the event ignored; returning true still marks
    // it as handled, so the base class is not asked for a tip.
    if (!shown.contains(event->pos()) || name.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // People's texts show as written, never as markup.
    const QString tip = Qt::mightBeRichText(name)
        ? QStringLiteral("<p style='white-space:pre-wrap'>") + name.toHtmlEscaped() + QStringLiteral("</p>")
        : name;
    // The rectangle is in viewport coordinates, and the tip closes once the cursor leaves it.
    QToolTip::showText(event->globalPos(), tip, view->viewport(), shown);
    return true;
}
