// Scrolled boxes and lists of the IM window toolkit.
//
// ScrollableBox lays its children top to bottom at their natural heights
// (stretching children take their natural height too) and scrolls them with
// a vertical scroll bar and the wheel; every change of the position raises
// kEventScrollChange (34) with the new position in wParam.
//
// ListBox adds one selected row: its rows are ListContainerElement boxes (any
// control may be a row; only elements can be selected by a click). Selecting
// raises kEventSelect on the list (wParam new index, lParam old index),
// kEventUnSelect on the row that lost the selection and kEventSelect on the
// new row; SelectItem(index, false, false) selects without any event.
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/box.h>

class QScrollBar;

namespace ui {

class ListBox;

class ScrollableBox : public VBox
{
public:
    explicit ScrollableBox(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("ScrollableBox"); }

    int GetScrollPos() const { return m_scrollPos; }
    // The largest position (content height minus view height, at least 0).
    int GetScrollRange() const;
    int GetContentHeight() const
    {
        EnsureArranged();
        return m_contentHeight;
    }
    void SetScrollPos(int pos);
    void ScrollHome() { SetScrollPos(0); }
    // Scrolls to the end; with arrange, lays the rows out first.
    void EndDown(bool arrange = true);
    bool IsAtEnd() const { return m_scrollPos >= GetScrollRange(); }
    void LineUp() { SetScrollPos(m_scrollPos - m_lineStep); }
    void LineDown() { SetScrollPos(m_scrollPos + m_lineStep); }
    void PageUp() { SetScrollPos(m_scrollPos - height()); }
    void PageDown() { SetScrollPos(m_scrollPos + height()); }
    // Scrolls the least so that the child is in view.
    void EnsureVisible(Control *child);

    void ArrangeChildren() override;
    QSize EstimateSize(const QSize &available) override;
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void wheelEvent(QWheelEvent *event) override;
    // Rows come and go in numbers (a list filled row by row): the new row is
    // sized at once, the rows are placed once, later, on the GUI loop or when
    // a position is asked for.
    void OnItemsChanged(Control *added) override;
    void ScheduleArrange();
    void EnsureArranged() const;
    void MoveRowsInView(int oldPos);
    bool m_arrangePending = false;

    QScrollBar *m_scrollBar = nullptr;
    // Where each row belongs (in this box), by index; rows far out of view
    // are not moved until they come near it.
    std::vector<QRect> m_rowRects;
    // Indexes of the rows in the flow, top to bottom.
    std::vector<int> m_flowRows;
    int m_scrollPos = 0;
    int m_contentHeight = 0;
    int m_lineStep = 30;
    bool m_showScrollBar = true;
    bool m_syncing = false;
};

class ListContainerElement : public Box
{
public:
    explicit ListContainerElement(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("ListContainerElement"); }

    // The list this row is in, null when it is not in one.
    ListBox *GetOwner() const;
    int GetIndex() const;
    bool IsSelected() const { return m_selected; }
    // Selects this row in its list (raising the list's events).
    void Selected(bool selected, bool triggerEvent = true);
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    friend class ListBox;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void PaintBkColor(QPainter &painter) override;

    bool m_selected = false;
    bool m_pushed = false;
    QColor m_selectedBk;
    QColor m_hotBk;
};

class ListBox : public ScrollableBox
{
public:
    explicit ListBox(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("ListBox"); }

    int GetCurSel() const { return m_curSel; }
    // Selects the row at index (-1 clears the selection).
    bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true);
    // Keeps the selection on the same row when rows come and go.
    bool AddAt(Control *control, int index) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_curSel = -1;
    bool m_scrollSelect = false;
};

} // namespace ui
