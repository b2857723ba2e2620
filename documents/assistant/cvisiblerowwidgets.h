// Row widgets for the rows in view only, on a list or tree view whose rows
// are items (QListWidget, QTreeWidget). Making and styling a row widget
// costs far more than filling one, so a list of 10,000 rows gets widgets for
// the rows on screen and a few around them; widgets of rows scrolled away
// are kept aside and filled again for the rows that come into view.
//
// Whatever a list reads of a row (its key, state, check) lives in the item,
// so nothing is lost when its widget goes back to the spare pool. A row
// widget is made once by `make` (connect its signals there: it reports by
// what it was last filled with) and filled by `fill` each time it is given
// to a row. Widgets are never deleted while one of their own handlers runs:
// a row taken away goes back to the pool hidden, or is deleted later.
// GUI thread only.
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

    using Make = std::function<QWidget *()>;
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

    QAbstractItemView *m_view;
    int m_rowHeight;
    Make m_make;
    Fill m_fill;
    Wants m_wants;
    QTimer *m_timer;
    QHash<QWidget *, QPersistentModelIndex> m_made;
    QList<QPointer<QWidget>> m_spare;
};
