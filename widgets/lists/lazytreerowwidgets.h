// Row widgets of a QTreeView made only for the rows in view and a few around
// them: what LazyRowWidgets does for a list, for a tree whose rows differ in
// height. The widgets are plain children of the tree's viewport, placed
// where the tree would put an item widget of the row, from kept row places
// (TreeRowPlaces), never the tree's own: the tree lays out every row again
// for each item widget it is given and finds a row's place by adding up the
// rows above it, so a scroll step would grow with the tree.
//
// The factory gives the widget of a row (made, or one the caller kept and
// fills again); a widget whose row leaves the rows kept is hidden and given
// back through the release, for the caller to keep for the next row or to
// delete. Pinned rows keep their widgets wherever the view goes (hidden
// while out of view or inside a closed row). A made widget that is deleted
// elsewhere is forgotten.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QRect>
#include <QVector>

#include <functional>

class QTreeView;
class QWidget;
class TreeRowPlaces;

class LazyTreeRowWidgets : public QObject
{
    Q_OBJECT
public:
    // The widget of the row of `index` (its first column), a child of the
    // tree's viewport; null for a row without one.
    using Factory = std::function<QWidget *(const QModelIndex &index)>;
    // The row's widget, hidden now, leaves it; `index` is invalid when the
    // row is gone.
    using Release = std::function<void(QWidget *widget, const QModelIndex &index)>;

    // Rows made beyond the view on each side.
    static constexpr int kAround = 5;

    LazyTreeRowWidgets(QTreeView *tree, TreeRowPlaces *places, Factory factory, Release release);

    // Rows whose widget, once made, stays made.
    void setPinned(std::function<bool(const QModelIndex &index)> pinned);
    // Makes the widgets of the rows now in view and places every made one;
    // gives back those far out of view. Called as the tree scrolls, opens,
    // closes, resizes and as its rows change.
    void refresh();
    // The row's widget when one is made, else null.
    QWidget *widget(const QModelIndex &index) const;
    // The row's widget, made and placed now when it has none (also for a
    // row out of view, which a refresh lets go again unless it is pinned).
    QWidget *ensure(const QModelIndex &index);
    // The row a made widget shows (an invalid index when none).
    QModelIndex indexOf(const QObject *widget) const;
    // Gives back every made widget, pinned ones too.
    void releaseAll();
    int madeCount() const { return m_made.size(); }
    QList<QWidget *> madeWidgets() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Made
    {
        QPersistentModelIndex index;
        QWidget *widget = nullptr;
        // Where it was last put: for a row of that size, at that offset
        // from the row's corner.
        QSize rowSize;
        QPoint offset;
        QSize size;
        bool placed = false;
    };

    void refreshSoon();
    void place(Made &made);
    void release(const Made &made);
    void widgetGone(QObject *widget);
    int findMade(const QModelIndex &index) const;
    int findWidget(const QWidget *widget) const;

    QTreeView *m_tree;
    TreeRowPlaces *m_places;
    Factory m_factory;
    Release m_release;
    std::function<bool(const QModelIndex &)> m_pinned;
    QVector<Made> m_made;
    bool m_refreshQueued = false;
    bool m_refreshing = false;
};
