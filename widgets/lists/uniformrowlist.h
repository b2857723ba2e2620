// A CListWidget whose rows are all of one height: each row's place is
// counted from its index (row times height), never laid out. QListView lays
// every row out again after each insertion, so a list that grows by loads
// (the recent chats, thousands of them) costs more with every load; here an
// insertion, a scroll step, a click and a key cost the same at any length.
//
// What the view does with places is answered from the count: the rows'
// rectangles (as wide as the viewport), the row at a point, scrolling a row
// into view, the keyboard's moves (up, down, page, home, end), selection by
// a rectangle, the scroll range, and the painting of the rows in view (the
// row panel, then the delegate, with the selected, current, hovered and
// enabled states a QListView gives). Item widgets (the loading row's) are
// placed by the view as usual. Rows are never hidden in this list (a row
// to hide is taken out) and it scrolls per pixel, top to bottom, without
// spacing or wrapping.
//
// With keepOwnOrder the rows are shown in an order of the list's own
// (RowOrder) rather than in the model's: the model then only grows at its
// end, so that loading a row into a sorted list of many moves no row
// already in the model's item storage (a QListWidget inserting in the
// middle moves every row after the new one). Every place the view gives is
// then a place in that order; item(row) and row(item) stay the model's
// rows, shownItem and shownPosition the rows from the top. The rows' texts
// are then also kept as keys (descendingtext::keyOf) in an array by model
// row, so that the searches of the descending order read only that array,
// not the items.
//
// GUI thread only.
#pragma once

#include <widgets/lists/clistwidget.h>
#include <widgets/lists/descendingtext.h>

#include <QPersistentModelIndex>

#include <vector>

class RowOrder;

class UniformRowList : public CListWidget
{
    Q_OBJECT
public:
    explicit UniformRowList(int rowHeight, QWidget *parent = nullptr);
    ~UniformRowList() override;

    int rowHeight() const { return m_rowHeight; }

    // Shows the rows in an order of the list's own from now on (the
    // model's order until rows are placed).
    void keepOwnOrder();
    RowOrder *rowOrder() const { return m_order; }
    // The item shown at the position from the top, or null.
    QListWidgetItem *shownItem(int position) const;
    // Where the item is shown from the top, or -1 when it is in no row.
    int shownPosition(QListWidgetItem *item) const;
    // Adds items that are in no list yet to a list shown in descending
    // order of item text, each after the rows of a text not below its own
    // (as CListWidget::insertDescending does), then lays the list out once.
    // With an own order no row of the model moves.
    void addDescending(const QList<QListWidgetItem *> &items);
    // Shows every row in descending order of item text (rows of one text in
    // the order they had); without an own order the model is sorted.
    void sortDescending();
    // Shows one row whose text changed at its place in a list otherwise in
    // descending order of text (after the rows of a text not below its
    // own): what sortDescending gives then, without reading every row.
    // Without an own order the model is sorted.
    void placeDescending(QListWidgetItem *item);
    // Shows rows whose texts changed at their places in a list otherwise in
    // descending order of text, moving only them: the order sortDescending
    // gives, rows of one text included (they keep the order they had), for
    // a search per changed row instead of a pass over every row. Without an
    // own order the model is sorted.
    void sortChangedDescending(const QList<QListWidgetItem *> &changed);
    // Whether the item's text is QString::number(value): with an own order
    // read from the kept keys, without writing or reading a text.
    bool hasNumberText(QListWidgetItem *item, qint64 value) const;

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

protected:
    void updateGeometries() override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int rows() const;
    // The model's index of the row shown at the position, and the reverse.
    QModelIndex indexAtPosition(int position) const;
    int positionOf(const QModelIndex &index) const;
    // The rows [first, last] that the viewport's span [top, bottom] shows
    // (empty when last < first).
    void rowsBetween(int top, int bottom, int &first, int &last) const;
    // The text of the model row as the descending searches compare it.
    descendingtext::Keyed keyedText(int modelRow) const;
    void rekey(int first, int last);

    int m_rowHeight;
    QPersistentModelIndex m_hover;
    RowOrder *m_order = nullptr;
    // With an own order: each model row's text key.
    std::vector<quint64> m_keys;
};
