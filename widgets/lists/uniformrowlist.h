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
// GUI thread only.
#pragma once

#include <widgets/lists/clistwidget.h>

#include <QPersistentModelIndex>

class UniformRowList : public CListWidget
{
    Q_OBJECT
public:
    explicit UniformRowList(int rowHeight, QWidget *parent = nullptr);

    int rowHeight() const { return m_rowHeight; }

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
    // The rows [first, last] that the viewport's span [top, bottom] shows
    // (empty when last < first).
    void rowsBetween(int top, int bottom, int &first, int &last) const;

    int m_rowHeight;
    QPersistentModelIndex m_hover;
};
