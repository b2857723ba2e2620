// A vertical scroll area of cards of one size that flow from left to right
// and wrap into rows, over a list model of any length (the model/view form
// of CScrollWidget for pages whose cards can run into thousands).
//
// A card's place follows from its row alone (as many cards per line as the
// width holds, the gaps between them, the margins around them), so adding
// or removing rows lays nothing out. A card is a widget of the page's own,
// made by the card factory only for the rows in view and a screen above and
// below, and let go once it is two screens away; everything else is a row
// of the model. A card is filled (the filler, when given) once it stands in
// its place and shows, so that what it lays out by its width (names cut to
// fit) is right from its first paint. The view does not paint rows itself: what shows is the
// cards and the view's background. reachedBottom is emitted every time the
// scroll bar arrives at its end, as CScrollWidget does.
//
// A card is deleted later (deleteLater) when its row goes or scrolls away,
// so a card may ask for its own removal from one of its slots. With a
// filler, a card that scrolls away is kept hidden instead and filled again
// for the next row that comes into view: a jump through a long list then
// fills the screen's cards rather than making them anew. GUI thread only.
#pragma once

#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QVector>

#include <functional>

class CCardGridView : public QAbstractItemView
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(const QModelIndex &index)>;
    // False when the card, made for another kind of row, cannot show this
    // one: the view then makes a new card for it.
    using Filler = std::function<bool(QWidget *card, const QModelIndex &index)>;

    explicit CCardGridView(QWidget *parent = nullptr);
    ~CCardGridView() override;

    // The factory makes an empty card (or a whole one, without a filler);
    // the filler shows a row's record in a card, new or used before.
    void setCardFactory(Factory factory, Filler filler = Filler());
    void setCardSize(const QSize &size);
    QSize cardSize() const { return m_cardSize; }
    // The gaps between cards in a line and between lines.
    void setSpacing(int horizontal, int vertical);
    // The room around the cards inside the view.
    void setCardMargins(const QMargins &margins);

    // Rows of the model, whether their cards are made or not.
    int itemCount() const;
    // Cards side by side at the current width (at least 1).
    int columnCount() const;
    // The row's card when it is made now, else null (never makes it).
    QWidget *cardWidget(int row) const;
    // The cards made now, in row order.
    QList<QWidget *> madeCards() const;
    int madeCount() const { return m_made.size(); }
    // Makes the cards of the rows now in view; the view does it by itself
    // after every change, on the next pass of the event loop.
    void refreshCards();

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void setModel(QAbstractItemModel *model) override;
    void doItemsLayout() override;

signals:
    void reachedBottom();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void reset() override;

private:
    struct Made
    {
        QPersistentModelIndex index;
        QWidget *card;
    };

    // The card's rectangle in content coordinates (as at scroll position 0).
    QRect contentRect(int row) const;
    int lineHeight() const { return m_cardSize.height() + m_vSpacing; }
    int contentHeight() const;
    // Lines [first, last] that intersect content band [top, bottom].
    void linesIn(int top, int bottom, int &first, int &last) const;
    void scheduleRefresh();
    // Puts a card at its place, shown and laid out for its filler.
    void placeCard(QWidget *card, const QRect &place);
    // Hides a card that has left its row: kept for the next row when a
    // filler refills cards, else deleted later.
    void releaseCard(QWidget *card);
    void releaseAll();
    void dropUnusedCards();

    Factory m_factory;
    Filler m_filler;
    QSize m_cardSize {100, 100};
    int m_hSpacing = 20;
    int m_vSpacing = 20;
    QMargins m_margins;
    QVector<Made> m_made;
    QVector<QWidget *> m_unused;
    bool m_refreshQueued = false;
};
