/*
 * Draws each item in the current style without its text, then covers an item whose day role is set
 * with a band, two lines and the day. Painting and the public queries share one header test and
 * one rectangle function. Colours, font size and margins come from the look given at construction,
 * whose presets build on one another.
 */
#include <finance/claims/dayheaderdelegate.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextForceLeftToRight;

QFont dayFont(int pixelSize)
{
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

DayHeaderLook DayHeaderLook::cspjzWidget()
{
    DayHeaderLook look;
    look.band = QColor(0xf8, 0xf8, 0xf8);
    look.line = QColor(219, 219, 219);
    look.text = QColor(0x33, 0x33, 0x33);
    look.textPixelSize = 14;
    look.textMargins = QMargins(30, 1, 0, 1);
    return look;
}

DayHeaderLook DayHeaderLook::cfqjzWidget()
{
    return cspjzWidget();
}

// Starts from the grey preset, so a change to its lines, text or margins shows here too; the band
// alone differs.
DayHeaderLook DayHeaderLook::cfqjzWidgetWhite()
{
    DayHeaderLook look = cfqjzWidget();
    look.band = QColor(0xff, 0xff, 0xff);
    return look;
}

DayHeaderDelegate::DayHeaderDelegate(int dayRole, const DayHeaderLook &look, QObject *parent)
    : WidgetRectDelegate(parent)
    , m_dayRole(dayRole)
    , m_look(look)
{
}

bool DayHeaderDelegate::isHeader(const QModelIndex &index) const
{
    // Any valid value makes a header, even an empty string, so a claim's item must leave the role
    // unset.
    return index.data(m_dayRole).isValid();
}

QString DayHeaderDelegate::headerText(const QModelIndex &index) const
{
    return index.data(m_dayRole).toString();
}

QRect DayHeaderDelegate::headerRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return widgetRect(option, index);
}

QRect DayHeaderDelegate::headerRect(const QAbstractItemView *view, const QModelIndex &index) const
{
    return headerRect(viewOptions(view, index), index);
}

void DayHeaderDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view's own item look; an item's text is its sort key, never shown.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Must follow initStyleOption, which fills the text in from the model.
    item.text.clear();
    const QWidget *view = option.widget;
    (view ? view->style() : QApplication::style())
        ->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
    if (!isHeader(index))
        return;
    const QRect band = headerRect(option, index);
    painter->save();
    painter->fillRect(band, m_look.band);
    painter->fillRect(QRect(band.left(), band.top(), band.width(), 1), m_look.line);
    // QRect::bottom() is top + height - 1, so the line stays inside the band: top 0 and height 40
    // give row 39.
    painter->fillRect(QRect(band.left(), band.bottom(), band.width(), 1), m_look.line);
    painter->setFont(dayFont(m_look.textPixelSize));
    painter->setPen(m_look.text);
    painter->drawText(band.marginsRemoved(m_look.textMargins), kTextFlags, headerText(index));
    painter->restore();
}
