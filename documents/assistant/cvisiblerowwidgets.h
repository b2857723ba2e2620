// Row widgets for the rows in view only, on a list or tree view whose rows
// are items (QListWidget, QTreeWidget). Making and styling a row widget
// costs far more than filling one, so a list of 10,000 rows gets widgets for
// the rows on screen and a few around them; the widgets of rows that leave
// the view go to the rows coming into view and are filled again there, so a
// view holds about a screen and its margins of widgets however it scrolls.
//
// The widgets are children of the view's viewport that this helper places
// over their rows (LazyRowWidgets::placeOver), not item widgets of the view:
// the view would lay out every row again for each widget it is given and
// delete each one it gives back. A scroll refills them at once, before the
// view paints, and lays each one out before it is painted.
//
// Whatever a list reads of a row (its key, state, check) lives in the item,
// so nothing is lost when its widget goes back to the spare pool. A row
// widget is made once by `make` in the viewport it is given (connect its
// signals there: it reports by what it was last filled with) and filled by
// `fill` each time it is given to a row. Widgets are never deleted while one
// of their own handlers runs: a row taken away goes back to the pool hidden,
// or is deleted later. GUI thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QTimer;
class QWidget;

class CVisibleRowWidgets : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMarginRows = 5; // made beyond the rows in view, each side
    static constexpr int kSpareRows = 40;

    using Make = std::function<QWidget *(QWidget *viewport)>;
    using Fill = std::function<void(QWidget *row, const QModelIndex &index)>;
    using Wants = std::function<bool(const QModelIndex &index)>;

    // `wants` picks the rows that get a widget (all when empty); `rowHeight`
    // is the expected height, used before the view has laid its rows out.
    CVisibleRowWidgets(QAbstractItemView *view, int rowHeight, Make make, Fill fill, Wants wants = {});
    ~CVisibleRowWidgets() override;

    // The widget of a row when it has one.
    QWidget *widgetFor(const QModelIndex &index) const;
    // The widget of a row, made (or taken from the pool) when it has none.
    QWidget *ensure(const QModelIndex &index);
    // Takes the widget from a row (before the row is removed).
    void release(const QModelIndex &index);
    // Takes every widget back (before the rows are cleared).
    void releaseAll();
    // Fills the widget of a row again, when it has one.
    void refill(const QModelIndex &index);
    // Widgets for the rows in view now, none elsewhere.
    void refreshNow();
    // The same at the next turn of the event loop.
    void scheduleRefresh();
    int madeCount() const { return m_made.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QModelIndex next(const QModelIndex &index) const;
    QModelIndex previous(const QModelIndex &index) const;
    QModelIndex first() const;
    // A widget for a row: a kept one, or a new one.
    QWidget *takeWidget();
    // Hides a widget taken from its row and keeps it (or lets it go).
    void putAside(QWidget *row);

    QAbstractItemView *m_view;
    int m_rowHeight;
    Make m_make;
    Fill m_fill;
    Wants m_wants;
    QTimer *m_timer;
    QHash<QWidget *, QPersistentModelIndex> m_made;
    QList<QPointer<QWidget>> m_spare;
};
