/*
 * Turns one model index into fixed-width text cells, paints them and answers tool tip requests for
 * them. Painting and tips both take the row rectangle from the base class and build their cells
 * with the same functions, so a tip belongs to the text drawn under the mouse. Texts and header
 * state come from the owner's callbacks on each call; no cell is kept between calls, so a changed
 * text needs just a repaint.
 */
#include <crm/sales/lists/columnrowdelegate.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The rows' sheet (CColumnRowWidget::listStyleSheet, CKhcfsjItemWidget::rowStyle).
const QColor kBackground(0xff, 0xff, 0xff);
const QColor kHoverBackground(0xf8, 0xf8, 0xf8);
const QColor kHeaderBackground(0xf8, 0xf8, 0xfc);
const QColor kBottomLine(0xeb, 0xec, 0xf0);
const QColor kText(0x66, 0x66, 0x66);
const QColor kHeaderText(0x33, 0x33, 0x33);

// The cells start after the row's 30 px margin; the row keeps 1 px below
// them for its line.
constexpr int kLeftMargin = 30;
constexpr int kBottomMargin = 1;
// How the rows' labels draw their text.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextForceLeftToRight;
// An eliding label of the import check cuts to its width and 3 px more.
constexpr int kElideSlack = 3;

} // namespace

ColumnRowDelegate::ColumnRowDelegate(
    QVector<Column> columns, Fit fit, Texts texts, IsHeader isHeader, QObject *parent)
    : WidgetRectDelegate(parent)
    , m_columns(std::move(columns))
    , m_fit(fit)
    , m_texts(std::move(texts))
    , m_isHeader(std::move(isHeader))
{
}

void ColumnRowDelegate::prepareView(QAbstractItemView *view)
{
    prepareHover(view);
}

QRect ColumnRowDelegate::rowRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return widgetRect(option, index);
}

// For callers outside a paint or help event, which have no style option: one is built from the
// view, and the other overload does the rest.
QRect ColumnRowDelegate::rowRect(const QAbstractItemView *view, const QModelIndex &index) const
{
    return rowRect(viewOptions(view, index), index);
}

QVector<ColumnRowDelegate::Cell> ColumnRowDelegate::cellsIn(
    const QAbstractItemView *view, const QModelIndex &index) const
{
    return cells(index, rowRect(view, index));
}

// Without a texts callback the list is empty, which still yields one blank cell per column.
QVector<ColumnRowDelegate::Cell> ColumnRowDelegate::cells(
    const QModelIndex &index, const QRect &rowRect) const
{
    return cells(m_texts ? m_texts(index) : QStringList(), rowRect, isHeader(index));
}

QVector<ColumnRowDelegate::Cell> ColumnRowDelegate::cells(
    const QStringList &texts, const QRect &rowRect, bool header) const
{
    const QFontMetrics metrics(CColumnRowWidget::cellFont());
    QVector<Cell> out;
    out.reserve(m_columns.size());
    int x = rowRect.left() + kLeftMargin;
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns.at(i);
        // value() gives an empty string past the end, so a short list leaves its last cells blank;
        // texts beyond the last column are ignored.
        const QString text = texts.value(i);
        Cell cell;
        // With a row at x 0, 50 px high, and widths 120 and 200, the cells start at 30 and 150 and
        // are 49 px high.
        cell.rect = QRect(x, rowRect.top(), column.width, rowRect.height() - kBottomMargin);
        if (header) {
            cell.text = text;
        } else if (m_fit == Fit::Gap) {
            bool cut = false;
            cell.text = CColumnRowWidget::fittedText(text, column.width, &cut);
            // An empty tool tip means that helpEvent shows nothing for the cell.
            cell.toolTip = cut || column.elided ? text : QString();
        } else if (column.elided) {
            // For a width of 120 the text may take 123 px before the ellipsis is put in; the cell
            // rectangle itself stays 120 wide.
            cell.text = metrics.elidedText(text, Qt::ElideRight, column.width + kElideSlack);
            cell.toolTip = text;
        } else {
            cell.text = text;
        }
        out.append(cell);
        x += column.width;
    }
    return out;
}

void ColumnRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect row = rowRect(option, index);
    const bool header = isHeader(index);
    // The view's own item look under the row; the item's text is its sort
    // key, which never shows.
    QStyleOptionViewItem item = option;
    // Works on a copy because the option is const; this call fills in the index's text, so
    // clearing it has to come afterwards.
    initStyleOption(&item, index);
    item.text.clear();
    const QWidget *view = option.widget;
    (view ? view->style() : QApplication::style())
        ->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
    painter->save();
    if (header)
        painter->fillRect(row, kHeaderBackground);
    else
        painter->fillRect(row, option.state & QStyle::State_MouseOver ? kHoverBackground : kBackground);
    // QRect::bottom() is top + height - 1, so the line fills the last pixel row, the one that the
    // cells leave free.
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), kBottomLine);
    painter->setFont(CColumnRowWidget::cellFont());
    painter->setPen(header ? kHeaderText : kText);
    for (const Cell &cell : cells(index, row))
        painter->drawText(cell.rect, kTextFlags, cell.text);
    painter->restore();
}

bool ColumnRowDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Other help events and null arguments are left to the base class.
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    for (const Cell &cell : cells(index, rowRect(option, index))) {
        if (!cell.rect.contains(event->pos()) || cell.toolTip.isEmpty())
            continue;
        // People's texts show as written, never as markup.
        const QString tip = Qt::mightBeRichText(cell.toolTip)
            ? QStringLiteral("<p style='white-space:pre-wrap'>") + cell.toolTip.toHtmlEscaped()
                + QStringLiteral("</p>")
            : cell.toolTip;
        // The cell's rectangle is passed along so that the tip closes once the mouse leaves that
        // cell.
        QToolTip::showText(event->globalPos(), tip, view->viewport(), cell.rect);
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}
