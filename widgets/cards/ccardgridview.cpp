/*
 * Shows a window of live widgets over a model by comparing the cards it holds with the lines near
 * the scroll position. Changes to the model, the factory or the measures queue a refresh, while
 * scrolling, resizing and a new items layout run it directly; both ways end in refreshCards().
 * Places are computed in content coordinates from the row number and moved up by the scroll value
 * to get viewport coordinates. Cards in use are held with a persistent index, and with a filler
 * the released ones wait in a second list for another row.
 */
#include <widgets/cards/ccardgridview.h>

#include <widgets/layoutnow.h>
#include <widgets/lists/clistwidget.h>

#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

CCardGridView::CCardGridView(QWidget *parent)
    : QAbstractItemView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setStyleSheet(slimScrollBarStyle(Qt::Vertical));
    // A list that fits has the range 0 to 0, where the value equals the maximum too; the test for
    // a value above 0 keeps it from reporting its end.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == verticalScrollBar()->maximum() && value > 0)
            emit reachedBottom();
    });
}

CCardGridView::~CCardGridView()
{
    // The cards, used and kept, are children of the viewport and go with it.
    m_made.clear();
    m_unused.clear();
}

void CCardGridView::setCardFactory(Factory factory, Filler filler)
{
    // Releasing under the old filler may put cards into the unused list, so that list is emptied
    // next, before the new functions are stored. In this order the new filler never gets a card of
    // the old factory.
    releaseAll();
    dropUnusedCards();
    m_factory = std::move(factory);
    m_filler = std::move(filler);
    scheduleRefresh();
}

void CCardGridView::setCardSize(const QSize &size)
{
    // At least 1 by 1, and gaps are never negative, so the divisions by card plus gap in the
    // layout arithmetic cannot divide by zero.
    m_cardSize = size.expandedTo(QSize(1, 1));
    updateGeometries();
    scheduleRefresh();
}

void CCardGridView::setSpacing(int horizontal, int vertical)
{
    m_hSpacing = qMax(0, horizontal);
    m_vSpacing = qMax(0, vertical);
    updateGeometries();
    scheduleRefresh();
}

void CCardGridView::setCardMargins(const QMargins &margins)
{
    m_margins = margins;
    updateGeometries();
    scheduleRefresh();
}

void CCardGridView::setModel(QAbstractItemModel *model)
{
    // The cards in use show rows of the old model, so they are let go before the base class
    // switches models.
    releaseAll();
    QAbstractItemView::setModel(model);
    updateGeometries();
    scheduleRefresh();
}

void CCardGridView::doItemsLayout()
{
    // Rows moved (a sort): the cards follow their rows.
    QAbstractItemView::doItemsLayout();
    refreshCards();
}

int CCardGridView::itemCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int CCardGridView::columnCount() const
{
    const int room = viewport()->width() - m_margins.left() - m_margins.right();
    // A line of n cards has only n - 1 gaps, so one gap is added to the room before dividing. With
    // 100 px cards and 20 px gaps, 460 px give 480 / 120 = 4 columns and 459 px give 3. A view
    // narrower than one card still gets one column.
    return qMax(1, (room + m_hSpacing) / (m_cardSize.width() + m_hSpacing));
}

QRect CCardGridView::contentRect(int row) const
{
    const int columns = columnCount();
    const int line = row / columns;
    const int column = row % columns;
    return QRect(m_margins.left() + column * (m_cardSize.width() + m_hSpacing),
        m_margins.top() + line * lineHeight(), m_cardSize.width(), m_cardSize.height());
}

int CCardGridView::contentHeight() const
{
    const int count = itemCount();
    // Rounds up, so a part-filled line counts in full; the gap below the last line is then taken
    // off. Nine cards in 4 columns make 3 lines, and at 100 px with 20 px gaps that is 3 * 120 -
    // 20 = 340 px plus the margins.
    const int lines = (count + columnCount() - 1) / columnCount();
    const int cards = lines > 0 ? lines * lineHeight() - m_vSpacing : 0;
    return m_margins.top() + cards + m_margins.bottom();
}

// Cuts the band to the lines that exist. Without rows last becomes -1, and a band below the end
// can leave first above last; callers must read both as no lines.
void CCardGridView::linesIn(int top, int bottom, int &first, int &last) const
{
    const int lines = (itemCount() + columnCount() - 1) / columnCount();
    first = qMax(0, (top - m_margins.top()) / lineHeight());
    last = qMin(lines - 1, qMax(0, bottom - m_margins.top()) / lineHeight());
}

QRect CCardGridView::visualRect(const QModelIndex &index) const
{
    // An index that is not a row directly under the root gets a null rectangle, which scrollTo()
    // takes as nothing to do.
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= itemCount())
        return QRect();
    return contentRect(index.row()).translated(0, -verticalOffset());
}

void CCardGridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    // The rectangle is relative to the viewport, so each branch adds it to the present scroll
    // value; the bar itself cuts the result to its range. For the bottom case, a card at 240 to
    // 339 in a 300 px view at value 0, without margins, gives 339 - 300 + 1 = 40, and the card
    // then ends at 299, the last visible pixel.
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    if (hint == PositionAtTop || (hint == EnsureVisible && rect.top() < 0))
        bar->setValue(bar->value() + rect.top() - m_margins.top());
    else if (hint == PositionAtBottom || (hint == EnsureVisible && rect.bottom() > height))
        bar->setValue(bar->value() + rect.bottom() - height + m_margins.bottom() + 1);
    else if (hint == PositionAtCenter)
        bar->setValue(bar->value() + rect.center().y() - height / 2);
}

QModelIndex CCardGridView::indexAt(const QPoint &point) const
{
    if (!model())
        return QModelIndex();
    const QPoint at = point + QPoint(0, verticalOffset());
    const int x = at.x() - m_margins.left();
    const int y = at.y() - m_margins.top();
    if (x < 0 || y < 0)
        return QModelIndex();
    const int column = x / (m_cardSize.width() + m_hSpacing);
    const int line = y / lineHeight();
    // The remainder tells card from gap: with 100 px cards and 20 px gaps, x = 110 leaves 110 and
    // hits a gap, while x = 130 leaves 10 and hits column 1.
    if (column >= columnCount() || x % (m_cardSize.width() + m_hSpacing) >= m_cardSize.width()
        || y % lineHeight() >= m_cardSize.height())
        return QModelIndex();
    const int row = line * columnCount() + column;
    return row < itemCount() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

QModelIndex CCardGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = itemCount();
    if (count == 0)
        return QModelIndex();
    const int current = currentIndex().isValid() ? currentIndex().row() : 0;
    int row = current;
    switch (cursorAction) {
    case MoveLeft:
    case MovePrevious:
        row = current - 1;
        break;
    case MoveRight:
    case MoveNext:
        row = current + 1;
        break;
    case MoveUp:
        row = current - columnCount();
        break;
    case MoveDown:
        row = current + columnCount();
        break;
    case MovePageUp:
        // A page is the number of whole lines that fit, at least one: 500 px with lines of 120 px
        // are 4 lines, or 16 rows in 4 columns.
        row = current - columnCount() * qMax(1, viewport()->height() / lineHeight());
        break;
    case MovePageDown:
        row = current + columnCount() * qMax(1, viewport()->height() / lineHeight());
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    }
    // Steps past either end stop at the first or last row; up from row 2 in 4 columns gives -2 and
    // lands on row 0.
    return model()->index(qBound(0, row, count - 1), 0, rootIndex());
}

int CCardGridView::horizontalOffset() const
{
    return 0;
}

int CCardGridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool CCardGridView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void CCardGridView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    // Only the card under the middle of the rectangle is selected; a middle in a gap or margin
    // changes nothing.
    const QModelIndex index = indexAt(rect.center());
    if (index.isValid())
        selectionModel()->select(index, command);
}

QRegion CCardGridView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QModelIndex &index : selection.indexes())
        region += visualRect(index);
    return region;
}

void CCardGridView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setRange(0, qMax(0, contentHeight() - page));
    bar->setPageStep(qMax(1, page));
    bar->setSingleStep(qMax(1, lineHeight() / 4));
    QAbstractItemView::updateGeometries();
}

void CCardGridView::scrollContentsBy(int dx, int dy)
{
    // Moves the viewport's children (the cards) with it.
    QAbstractItemView::scrollContentsBy(dx, dy);
    refreshCards();
}

void CCardGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
    refreshCards();
}

void CCardGridView::paintEvent(QPaintEvent *)
{
    // The cards paint themselves; the rest is the view's background.
}

void CCardGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // The model has already shifted the persistent indexes of the cards behind the new rows, so
    // the queued refresh reads their new rows and moves them without refilling.
    updateGeometries();
    scheduleRefresh();
}

void CCardGridView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // Done before the base class and the model go on, while the indexes still tell which rows are
    // leaving; after the removal they would be invalid.
    if (parent == rootIndex()) {
        for (auto it = m_made.begin(); it != m_made.end();) {
            const int row = it->index.row();
            if (row >= start && row <= end) {
                releaseCard(it->card);
                it = m_made.erase(it);
            } else {
                ++it;
            }
        }
    }
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // Queued, since the model still counts the leaving rows here and a direct refresh would make
    // cards for them again.
    scheduleRefresh();
}

void CCardGridView::reset()
{
    releaseAll();
    QAbstractItemView::reset();
    updateGeometries();
    scheduleRefresh();
}

// Joins the changes of one event loop pass into one refresh. A direct refreshCards() in between
// clears the flag, and the queued call then does nothing.
void CCardGridView::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QPointer<CCardGridView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->m_refreshQueued)
                self->refreshCards();
        },
        Qt::QueuedConnection);
}

void CCardGridView::refreshCards()
{
    // Cleared at the start, so that a change made by the factory or the filler during this run can
    // queue another.
    m_refreshQueued = false;
    // Must come before the offset is read: after a removal the shorter range can pull the scroll
    // value back. That may enter this method again through scrollContentsBy(), which is harmless
    // to the locals as none is set yet.
    updateGeometries();
    const int offset = verticalOffset();
    const int height = qMax(1, viewport()->height());
    // Made: the view and a screen on each side; kept: two screens on each side.
    int makeFirst = 0;
    int makeLast = -1;
    linesIn(offset - height, offset + 2 * height, makeFirst, makeLast);
    int keepFirst = 0;
    int keepLast = -1;
    linesIn(offset - 2 * height, offset + 3 * height, keepFirst, keepLast);
    const int columns = columnCount();
    QVector<bool> made(qMax(0, (makeLast - makeFirst + 1) * columns), false);
    // Cards that leave their rows now and can be filled again go straight
    // to the rows that come into view, without being hidden and shown.
    QVector<QWidget *> leaving;
    for (auto it = m_made.begin(); it != m_made.end();) {
        const int row = it->index.isValid() ? it->index.row() : -1;
        const int line = row / columns;
        if (row < 0 || line < keepFirst || line > keepLast) {
            if (m_filler && m_factory && model())
                leaving.append(it->card);
            else
                releaseCard(it->card);
            it = m_made.erase(it);
            continue;
        }
        it->card->setGeometry(contentRect(row).translated(0, -offset));
        // A card between the two bands keeps its place in the list but has no slot to mark.
        if (line >= makeFirst && line <= makeLast)
            made[row - makeFirst * columns] = true;
        ++it;
    }
    if (!m_factory || !model())
        return;
    const int count = itemCount();
    for (int i = 0; i < made.size(); ++i) {
        const int row = makeFirst * columns + i;
        // The last line may be short: 9 rows in 4 columns leave the places 9 to 11 empty.
        if (made.at(i) || row >= count)
            continue;
        const QModelIndex index = model()->index(row, 0, rootIndex());
        const QRect place = contentRect(row).translated(0, -offset);
        QWidget *card = nullptr;
        if (!leaving.isEmpty() || !m_unused.isEmpty()) {
            card = !leaving.isEmpty() ? leaving.takeLast() : m_unused.takeLast();
            placeCard(card, place);
            // Both lists hold cards only while a filler is set, so it can be called untested. A
            // refused card is hidden at once, as its deletion waits for the event loop, and the
            // factory makes the one for this row.
            if (!m_filler(card, index)) {
                card->hide();
                card->deleteLater();
                card = nullptr;
            }
        }
        if (!card) {
            card = m_factory(index);
            // The row stays without a card and is asked for again at the next refresh that covers
            // it.
            if (!card)
                continue;
            placeCard(card, place);
            if (m_filler)
                m_filler(card, index);
        }
        m_made.append({QPersistentModelIndex(index), card});
    }
    // More cards left than rows came into view; only now are the rest hidden and kept.
    for (QWidget *card : qAsConst(leaving))
        releaseCard(card);
}

void CCardGridView::placeCard(QWidget *card, const QRect &place)
{
    // A new parent would hide the card again.
    if (card->parentWidget() != viewport())
        card->setParent(viewport());
    card->setGeometry(place);
    card->show();
    if (m_filler)
        layOutNow(card);
}

QWidget *CCardGridView::cardWidget(int row) const
{
    for (const Made &entry : m_made) {
        if (entry.index.isValid() && entry.index.row() == row)
            return entry.card;
    }
    return nullptr;
}

QList<QWidget *> CCardGridView::madeCards() const
{
    // New cards are appended as they are made, so the list is in no row order after scrolling; a
    // copy is sorted and the list itself stays as it is.
    QVector<Made> sorted = m_made;
    std::sort(sorted.begin(), sorted.end(),
        [](const Made &a, const Made &b) { return a.index.row() < b.index.row(); });
    QList<QWidget *> cards;
    for (const Made &entry : sorted) {
        if (entry.index.isValid())
            cards << entry.card;
    }
    return cards;
}

void CCardGridView::releaseCard(QWidget *card)
{
    card->hide();
    // Enough for every card of a jump to a far place of the list.
    constexpr int kKeptCards = 200;
    // Without a filler a card cannot take another row, so it is not worth keeping. Kept cards stay
    // children of the viewport.
    if (m_filler && m_unused.size() < kKeptCards)
        m_unused.append(card);
    else
        card->deleteLater();
}

void CCardGridView::dropUnusedCards()
{
    for (QWidget *card : qAsConst(m_unused))
        card->deleteLater();
    m_unused.clear();
}

void CCardGridView::releaseAll()
{
    for (const Made &entry : qAsConst(m_made))
        releaseCard(entry.card);
    m_made.clear();
}
