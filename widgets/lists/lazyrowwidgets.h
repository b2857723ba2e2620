// Row widgets of a QListWidget made only for the rows in view and a few
// around them, and released again once they are far out of view, so that a
// list of many rows stays fast. The rows are all of one height, or (second
// constructor) each of its item's size hint. The list scrolls per pixel; the
// factory builds the widget of a row from the row's item data.
// The loading row of a paging CListWidget keeps the widget the list gives
// it (and, in a list of one row height, that height: the view takes the
// last row as the sample of every row's height).
//
// With a refill (setRefill), a widget that leaves the rows kept is hidden
// and kept for the next row that comes into view, which the refill fills
// again: a jump through a long list then refills a screen of widgets rather
// than making and styling them anew. Rows coming into view that find no
// kept widget take those of made rows farthest from the view before any is
// made, so a list holds about a view and its margins of widgets however it
// scrolls (a jump shorter than the rows kept would otherwise make widgets
// for every row it brings into view). Such widgets are plain children of the
// viewport that this helper places where the view would put an item widget
// (the view would delete a widget taken off its row, and lay out every row
// again for each one it is given). A list whose rows hold editors pins the
// widget of a row being edited (setPinned): it keeps its row wherever the
// view goes. A kept widget that is deleted elsewhere is forgotten. A kept
// widget that stays on its row is moved with it, not placed anew: the row's
// text area (which the delegate finds by measuring the row's text) only
// moves while the row keeps its size and data. In a UniformRowList that
// shows an order of its own (keepOwnOrder, before setRefill) the rows in
// view are those of that order.
//
// GUI thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QStyleOptionViewItem>

#include <functional>

class QAbstractItemView;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QWidget;
class UniformRowList;

class LazyRowWidgets : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(QListWidgetItem *item)>;
    // Shows the row's record in a kept widget; false when the widget, made
    // for another kind of row, cannot show this one.
    using Refill = std::function<bool(QWidget *widget, QListWidgetItem *item)>;
    // What refilling a kept widget with the row would change (0 nothing to
    // restyle, more the more), or -1 when it cannot show the row.
    using Fit = std::function<int(QWidget *widget, QListWidgetItem *item)>;

    // Rows made beyond the view on each side (with a refill, twice as many
    // on the one side at either end of the list), and the distance (in
    // rows) at which a made widget is released.
    static constexpr int kAround = 5;
    static constexpr int kKeep = 30;

    LazyRowWidgets(QListWidget *list, int rowHeight, Factory factory);
    // Rows of differing heights (their items' size hints).
    LazyRowWidgets(QListWidget *list, Factory factory);

    // Keeps the widgets that leave the view and refills them (before the
    // first refresh). The factory then makes its widgets with the viewport
    // as their parent.
    void setRefill(Refill refill);
    // With a refill: a made widget for which `pinned` holds stays on its
    // row however far the view goes (a row being renamed keeps its editor).
    void setPinned(std::function<bool(QWidget *widget)> pinned);
    // Rows made beyond the view on each side (kAround unless set, at least
    // one): a view of few rows of costly widgets, several side by side (a
    // board of columns), keeps fewer ready.
    void setAround(int rows);
    // The distance (in rows, kKeep unless set; at least the rows around) at which a
    // made widget leaves its row. With a refill, a shorter one leaves more
    // widgets free for the rows a jump brings into view, so fewer are made
    // anew while the list scrolls; kAround keeps only those just made.
    void setKeep(int rows);
    // Refills the kept widget of the least cost first (else the last kept).
    void setFit(Fit fit);
    // Makes the widgets of the rows now in view; call after rows changed.
    void refresh();
    // Forgets a row that is about to be deleted (its widget goes with it).
    void forget(QListWidgetItem *item);
    // The list was emptied; its row widgets went with the rows (kept ones
    // are kept for refilling).
    void forgetAll();
    // Gives back every made widget (refresh makes those in view again): a
    // list without row widgets takes many insertions without a layout each.
    void releaseAll();
    // The row's widget when one is made, else null.
    QWidget *widget(QListWidgetItem *item) const;
    // The row's widget, made (or refilled) and placed now when it has none,
    // also for a row out of view (a refresh lets it go again once the row is
    // far from the view); null for a loading row or when the factory makes
    // none.
    QWidget *ensure(QListWidgetItem *item);
    // The row a made widget shows, or null (a kept widget between rows).
    QListWidgetItem *itemOf(const QObject *widget) const;
    // The rows that have a widget now, in no order.
    QList<QListWidgetItem *> madeItems() const { return m_made.keys(); }
    int madeCount() const { return m_made.size(); }
    // Hidden widgets kept for refilling.
    int spareCount() const { return m_spare.size(); }

    // What every list with row widgets of its own placing shares: puts a
    // widget where `view` puts the item widget of `index` (the item's text
    // area as its delegate and style sheet make it), shown, or hides it
    // when the row has no place (hidden, collapsed, gone).
    static void placeOver(QAbstractItemView *view, const QModelIndex &index, QWidget *widget);
    // The same for an item whose place in the view (its visualRect) is
    // known: views that keep their rows' places need not ask the view.
    static void placeAt(
        QAbstractItemView *view, const QModelIndex &index, const QRect &rect, QWidget *widget);
    // The style options a view gives its delegate (for an editor of a row
    // made by hand, its rect set by the caller).
    static QStyleOptionViewItem viewOptions(const QAbstractItemView *view);
    // Lays a refilled widget out now, its innermost layouts first, as the
    // event loop would after the view painted it: the view then paints it
    // once, as it ends up, rather than once more for each layout that the
    // refill put out of date.
    static void settle(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The item shown at a position from the top, and an item's position
    // (the model's rows, unless the list shows an order of its own).
    QListWidgetItem *itemAt(int position) const;
    int positionOf(QListWidgetItem *item) const;
    // The rows in view: [first, last].
    void shownRows(int &first, int &last) const;
    // Takes the row's widget off the row (hidden until the view deletes it,
    // or kept for refilling).
    void release(QListWidgetItem *item, QWidget *widget);
    QWidget *widgetFor(QListWidgetItem *item);
    // Rows of [first, last] that have no widget take those of made rows
    // outside it (farthest first) before the factory makes any.
    void takeFarWidgets(int first, int last, const QHash<QListWidgetItem *, int> &rows);
    // Drops a widget deleted elsewhere (or with the viewport, which a list
    // being destroyed deletes before its rows) from the made and kept ones.
    void widgetGone(QObject *widget);
    // Puts a kept widget where the view puts the item widget of the row
    // (the item at `row`).
    void place(QListWidgetItem *item, QWidget *widget, int row);
    void refreshSoon();
    // The widest size hint of the rows (rows of differing heights only):
    // followed as rows come and change, found again after removals.
    void noteWidths(int first, int last);
    int widestRow();

    // Where a kept widget was last put: for its row of that rect, at that
    // offset from the row's corner and at that size.
    struct Placement
    {
        QListWidgetItem *item = nullptr;
        QRect rect;
        QPoint offset;
        QSize size;
    };

    QListWidget *m_list;
    // The list when its row places are counted (it may show its own order).
    UniformRowList *m_uniform = nullptr;
    const int m_rowHeight;
    Factory m_factory;
    Refill m_refill;
    std::function<bool(QWidget *)> m_pinned;
    Fit m_fit;
    QHash<QListWidgetItem *, QWidget *> m_made;
    QList<QWidget *> m_spare;
    QHash<QWidget *, Placement> m_placed;
    int m_widest = -1;
    int m_keep = kKeep;
    int m_around = kAround;
    bool m_refreshQueued = false;
};
