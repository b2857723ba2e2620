/*
 * Draws entry rows straight from the owner's records. A row's id, read from the item under
 * m_idRole, goes through the lookup to an entry, and cells() turns that entry into column
 * rectangles, cut texts and colours. Painting and tool tips both build on cells(), and nothing is
 * cached, so a changed entry or width shows at the next paint. installOn() sets up the list, the
 * delegate and the hover handling together.
 */
#include <finance/bookkeeping/entryrowdelegate.h>

#include <finance/bookkeeping/czminfoitem.h>
#include <widgets/lists/clistwidget.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include <utility>

namespace {

const QColor kBackground(0xff, 0xff, 0xff);
const QColor kHoverBackground(0xf8, 0xf8, 0xf8);
const QColor kBottomLine(0xeb, 0xec, 0xf0);

// How the row widgets' labels draw their text.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextForceLeftToRight;

// The hand over a row, the arrow elsewhere, as over the row widgets.
class RowCursor : public QObject
{
public:
    // The view is the parent, so the filter cannot outlive the view it points to.
    explicit RowCursor(QAbstractItemView *view)
        : QObject(view)
        , m_view(view)
    {
    }

protected:
    // The filter only watches: the event goes on to the base class, so the view's own hover
    // handling still gets it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverEnter) {
            const QPoint pos = static_cast<QHoverEvent *>(event)->pos();
            const bool onRow = m_view->indexAt(pos).isValid();
            QWidget *viewport = m_view->viewport();
            // Hover moves come in quick succession, so the cursor is touched only when it has to
            // change. WA_SetCursor tells whether the viewport has a cursor of its own; unsetting
            // it brings back the inherited one.
            if (onRow && viewport->cursor().shape() != Qt::PointingHandCursor)
                viewport->setCursor(Qt::PointingHandCursor);
            else if (!onRow && viewport->testAttribute(Qt::WA_SetCursor))
                viewport->unsetCursor();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView *m_view;
};

} // namespace

EntryRowDelegate::EntryRowDelegate(int idRole, Lookup lookup, QObject *parent)
    : WidgetRectDelegate(parent)
    , m_idRole(idRole)
    , m_lookup(std::move(lookup))
{
}

// Each call installs one more RowCursor, so call it once per view; installOn() already does.
void EntryRowDelegate::prepareView(QAbstractItemView *view)
{
    prepareHover(view);
    view->viewport()->installEventFilter(new RowCursor(view));
}

EntryRowDelegate *EntryRowDelegate::installOn(
    CListWidget *list, int idRole, const QHash<qint64, AccountRecordBean> *entries)
{
    // The hash is captured by pointer, so later changes to it are seen without a new delegate. The
    // returned address is valid only until the hash is modified; cells() uses it at once and does
    // not keep it.
    return installOn(list, idRole, [entries](qint64 id) -> const AccountRecordBean * {
        auto it = entries->constFind(id);
        return it == entries->constEnd() ? nullptr : &it.value();
    });
}

EntryRowDelegate *EntryRowDelegate::installOn(CListWidget *list, int idRole, Lookup lookup)
{
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With this set the view may take one item's size for all, which keeps long lists quick but
    // requires every row to have the same height.
    list->setUniformItemSizes(true);
    list->setDragEnabled(false);
    list->setStyleSheet(QStringLiteral(
        "QListWidget{border:none;background:#ffffff;}QListWidget::item{color:rgba(255,255,255,0);}"));
    // setItemDelegate() does not take ownership, so the list is made the parent and deletes the
    // delegate with itself.
    auto *delegate = new EntryRowDelegate(idRole, std::move(lookup), list);
    list->setItemDelegate(delegate);
    prepareView(list);
    return delegate;
}

QRect EntryRowDelegate::rowRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return widgetRect(option, index);
}

QRect EntryRowDelegate::rowRect(const QAbstractItemView *view, const QModelIndex &index) const
{
    return rowRect(viewOptions(view, index), index);
}

QVector<EntryRowDelegate::Cell> EntryRowDelegate::cellsIn(
    const QAbstractItemView *view, const QModelIndex &index) const
{
    return cells(index, rowRect(view, index));
}

QVector<EntryRowDelegate::Cell> EntryRowDelegate::cells(const QModelIndex &index, const QRect &rowRect) const
{
    // An item without data under the role gives id 0. An empty lookup or an unknown id gives no
    // cells, and paint() then draws just the background and the line.
    const AccountRecordBean *entry = m_lookup ? m_lookup(index.data(m_idRole).toLongLong()) : nullptr;
    return entry ? cells(*entry, rowRect) : QVector<Cell>();
}

QVector<EntryRowDelegate::Cell> EntryRowDelegate::cells(const AccountRecordBean &entry, const QRect &rowRect)
{
    const QStringList texts = CZmInfoItem::columnTexts(entry);
    // Every column is one unit wide except the last, which takes two. With a unit of 100 and six
    // texts, the cells start at 0, 100, 200, 300, 400 and 500 after the left margin, and the sixth
    // is 200 wide.
    const int unit = CZmInfoItem::columnUnit(rowRect.width(), false, CZmInfoItem::kColumnCount);
    const QFontMetrics metrics(CZmInfoItem::cellFont());
    QVector<Cell> out;
    out.reserve(texts.size());
    int x = rowRect.left() + CZmInfoItem::kLeftMargin;
    for (int i = 0; i < texts.size(); ++i) {
        const int width = i == texts.size() - 1 ? 2 * unit : unit;
        Cell cell;
        cell.rect = QRect(x, rowRect.top(), width, rowRect.height());
        cell.fullText = texts.at(i);
        // Measured with the same font that paint() sets; another font there would make the cut
        // texts too long or too short.
        cell.text = metrics.elidedText(cell.fullText, Qt::ElideRight, width);
        // Index 4 is the amount, whose colour depends on the entry's type; a change in the order
        // of columnTexts() must be followed here.
        cell.colour = i == 4 ? CZmInfoItem::amountColour(entry.recordType) : CZmInfoItem::textColour();
        out.append(cell);
        x += width;
    }
    return out;
}

void EntryRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect row = option.rect;
    // The view uses one painter for all rows, so font and pen are restored afterwards.
    painter->save();
    painter->fillRect(row, option.state & QStyle::State_MouseOver ? kHoverBackground : kBackground);
    // bottom() is the last pixel row inside the rectangle, so the line does not run into the next
    // row.
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), kBottomLine);
    painter->setFont(CZmInfoItem::cellFont());
    for (const Cell &cell : cells(index, row)) {
        painter->setPen(cell.colour);
        painter->drawText(cell.rect, kTextFlags, cell.text);
    }
    painter->restore();
}

bool EntryRowDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // A cell with empty text is passed over, so the search ends without a match and any tip still
    // open is hidden below.
    for (const Cell &cell : cells(index, rowRect(option, index))) {
        if (!cell.rect.contains(event->pos()) || cell.fullText.isEmpty())
            continue;
        // People's texts show as written, never as markup.
        const QString tip = Qt::mightBeRichText(cell.fullText)
            ? QStringLiteral("<p style='white-space:pre-wrap'>") + cell.fullText.toHtmlEscaped()
                + QStringLiteral("</p>")
            : cell.fullText;
        // Given the cell's rectangle, the tip disappears once the mouse leaves that cell, so the
        // next column can show its own.
        QToolTip::showText(event->globalPos(), tip, view->viewport(), cell.rect);
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}
