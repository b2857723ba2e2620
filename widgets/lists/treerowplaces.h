// Where the shown rows of a QTreeView lie, measured once and kept until they
// change. A tree whose rows differ in height and scroll per pixel finds a
// row's place by adding up the heights of every row above it, and so does
// each question of where a row is or which row is at a height: asked for
// the rows of each scroll step, that sum grows with the rows of the tree.
// Here one walk down the tree measures every shown row (its height as the
// tree lays it out), and a place or the row at a height is then a look-up
// or a binary search.
//
// The places are dropped when the rows change: a change of a watched model
// (watch the tree's model; watched before the view takes a model, they are
// dropped before the view hears of the change), an opened or closed row
// (the tree's expanded and collapsed signals, and a new scroll range, which
// follows expandAll and collapseAll), or invalidate(). A tree shown with
// another model is measured again at the next question.
//
// GUI thread only.
#pragma once

#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QVector>

class QAbstractItemModel;
class QTreeView;

class TreeRowPlaces : public QObject
{
    Q_OBJECT
public:
    explicit TreeRowPlaces(QTreeView *tree);

    // Drops the places when the model's rows or data change.
    void watch(QAbstractItemModel *model);
    // The tree's rows are as tall as their first column's size hint says
    // (items that carry their heights, a delegate that answers them as
    // given, no other column shown): the walk reads the hints instead of
    // asking the tree, which would measure each row with a full set of
    // style options (a tree that scrolls per item has not measured the
    // rows out of view). A row without a hint is asked of the tree.
    void setRowsSizedByHints(bool on) { m_byHints = on; }
    // The tree's rows were opened, closed or measured again.
    void invalidate();

    // The place of a row (any column: that of its first) in the tree's
    // contents, before scrolling; false for a row not shown (in a closed
    // group, of another model).
    bool placeOf(const QModelIndex &index, int &top, int &height) const;
    // Where the tree puts the item of `index` now, scrolled (its
    // visualRect): an empty rectangle for a row not shown.
    QRect visualRect(const QModelIndex &index) const;
    // The shown row at a height of the tree's contents (its first column),
    // or an invalid index.
    QModelIndex rowAt(int y) const;
    // The shown rows from the top (column 0 each) and their count.
    int count() const;
    QModelIndex row(int shown) const;
    int top(int shown) const;
    int height(int shown) const;
    // The number of a shown row from the top, or -1.
    int shownNumber(const QModelIndex &index) const;
    // The first shown row whose bottom lies below y (count() when none).
    int firstBelow(int y) const;
    // Every shown row's height added up.
    int contentHeight() const;
    // How far the tree's contents are scrolled, in pixels (a tree that
    // scrolls per item counts its scroll bar in rows).
    int scrollOffset() const;

signals:
    // The places were dropped (rows changed): who placed widgets by them
    // places them again.
    void invalidated();

private:
    using Key = QPair<quintptr, int>;
    static Key keyOf(const QModelIndex &index) { return Key(index.internalId(), index.row()); }
    void ensureMeasured() const;
    void measure() const;

    QTreeView *m_tree;
    bool m_byHints = false;
    mutable bool m_measured = false;
    mutable QPointer<QAbstractItemModel> m_measuredModel;
    mutable QVector<QModelIndex> m_rows;
    mutable QVector<int> m_tops;
    mutable QVector<int> m_heights;
    mutable QHash<Key, int> m_numberOf;
};
