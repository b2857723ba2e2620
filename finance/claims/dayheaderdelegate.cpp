#include <finance/claims/dayheaderdelegate.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace {

// CFQJZWidget's sheet and form.
const QColor kGrey(0xf8, 0xf8, 0xf8);
const QColor kWhite(0xff, 0xff, 0xff);
const QColor kLine(219, 219, 219);
const QColor kText(0x33, 0x33, 0x33);
const QMargins kTextMargins(30, 1, 0, 1);
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextForceLeftToRight;

QFont dayFont()
{
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    return font;
}

} // namespace

DayHeaderDelegate::DayHeaderDelegate(int dayRole, bool white, QObject *parent)
    : WidgetRectDelegate(parent)
    , m_dayRole(dayRole)
    , m_white(white)
{
}

bool DayHeaderDelegate::isHeader(const QModelIndex &index) const
{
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
    item.text.clear();
    const QWidget *view = option.widget;
    (view ? view->style() : QApplication::style())
        ->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
    if (!isHeader(index))
        return;
    const QRect band = headerRect(option, index);
    painter->save();
    painter->fillRect(band, m_white ? kWhite : kGrey);
    painter->fillRect(QRect(band.left(), band.top(), band.width(), 1), kLine);
    painter->fillRect(QRect(band.left(), band.bottom(), band.width(), 1), kLine);
    painter->setFont(dayFont());
    painter->setPen(kText);
    painter->drawText(band.marginsRemoved(kTextMargins), kTextFlags, headerText(index));
    painter->restore();
}
