// Scrolled boxes and lists of the IM window toolkit.
//
// ScrollableBox lays its children top to bottom at their natural heights
// (stretching children take their natural height too) and scrolls them with
// a vertical scroll bar and the wheel; every change of the position raises
// kEventScrollChange (34) with the new position in wParam.
//
// Long lists (a chat of thousands of messages) add virtual rows instead of
// controls: the box keeps what makes and fills each row and makes controls
// only for the rows in view and a screen or so around them; a row far out of
// view goes back to a pool of its kind and is filled again for the next row
// of that kind that comes into view. A row's height is measured when it is
// made and kept per width; rows never made count with an estimate (the one
// given, else the average of their kind so far). When a row above the view
// turns out taller or shorter than counted, the position moves with it, so
// what is in view stays in place. GetItemAt makes a virtual row; its control
// belongs to the list, which fills it with another row later: keep its index,
// not the pointer. Virtual and ordinary rows mix in one box. Ordinary rows
// of a box that scrolls are shown only while in or near the view (a screen
// on each side) and hidden widgets otherwise: a shown child costs every
// change of its siblings a walk over all of them, so a list of thousands of
// controls would fill and scroll in quadratic time.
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
#include <platform/ui/rowplaces.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class QScrollBar;

namespace ui {

class ListBox;

// A row made only while it is in or near the view.
struct VirtualRow
{
    // Rows of one kind are made alike, so one made for a row can be filled
    // for another of the kind.
    QString kind;
    // A new, empty row of the kind.
    std::function<Control *()> create;
    // Fills a row of the kind (new or used before) with this row's content.
    std::function<void(Control *)> fill;
    // The height counted until the row is first made (0: the kind's average).
    int estimatedHeight = 0;
};

class ScrollableBox : public VBox
{
public:
    explicit ScrollableBox(QWidget *parent = nullptr);
    ~ScrollableBox() override;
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
    // Scrolls the least so that the child (the row at index) is in view.
    void EnsureVisible(Control *child);
    void EnsureRowVisible(int index);
    // The row's rectangle in content coordinates (as at position 0).
    QRect GetRowRect(int index) const;

    bool AddAt(Control *control, int index) override;
    bool RemoveAt(int index) override;
    // Takes off every row from index to the end in one go (a filter that
    // leaves fewer rows): the made virtual rows go back to their kinds'
    // pools, ordinary rows are deleted. False when index is out of range.
    virtual bool RemoveRowsFrom(int index);
    void RemoveAll() override;
    bool SetItemIndex(Control *control, int index) override;
    bool AddVirtual(VirtualRow row) { return AddVirtualAt(std::move(row), GetCount()); }
    bool AddVirtualAt(VirtualRow row, int index);
    // Adds the rows in their order before index (a page of history at once).
    // Rows added at the top of a list that scrolls keep what is in view
    // where it is: the position moves down by their height.
    virtual bool AddVirtualRowsAt(std::vector<VirtualRow> rows, int index);
    bool IsVirtualRow(int index) const;
    // The row's control when it is made at the moment, else null (never makes it).
    Control *GetItemIfMade(int index) const;
    Control *GetItemAt(int index) const override;
    // Fills the virtual row again (its content changed); a row not made
    // now is filled when it is made.
    void RefillRow(int index);
    // Makes rows of the sample's kind ahead (hidden, not filled), until
    // count of them wait to be taken, at most as many as the list keeps of
    // a kind: the first rows of that kind shown are then only filled, not
    // made too. The rows go with the list or with RemoveAll.
    void PrepareRows(const VirtualRow &sample, int count);
    // How many made rows of a kind wait to be taken (tests).
    int GetWaitingRows(const QString &kind) const;
    // How many virtual rows have a control at the moment (tests, benches).
    int GetMadeVirtualCount() const;
    // How many row places were written since the list was made (tests,
    // benches): a page put in at either end, a scroll step, costs the rows
    // it places, not every row of the list.
    qint64 GetPlacesWritten() const { return m_places.Written(); }

    void ArrangeChildren() override;
    QSize EstimateSize(const QSize &available) override;
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void wheelEvent(QWheelEvent *event) override;
    // Rows come and go in numbers (a list filled row by row): the new row is
    // sized at once, the rows are placed once, later, on the GUI loop or when
    // a position is asked for.
    void OnItemsChanged(Control *added) override;
    bool ShowsWhenAdded(const Control *control) const override;
    // A row that joins hidden is parked until it comes near the view.
    QWidget *HolderOfNewChild(const Control *control) override;
    QSize EstimateChildren(const QSize &available) override;
    // A virtual row has just been made and filled for index.
    virtual void OnRowMade(Control *, int) { }
    void ScheduleArrange();
    void EnsureArranged() const;
    void MoveRowsInView(int oldPos);
    // Shows an ordinary row near the view, hides one far from it: rows far
    // from it are parked out of the box's children.
    void ShowRow(Control *row, bool nearView);
    bool m_arrangePending = false;

    QScrollBar *m_scrollBar = nullptr;
    // The hidden holders of the rows far from the view.
    class Parking;
    std::unique_ptr<Parking> m_parking;
    int m_scrollPos = 0;
    int m_contentHeight = 0;
    int m_lineStep = 30;
    bool m_showScrollBar = true;
    bool m_syncing = false;

private:
    struct KindHeights
    {
        qint64 sum = 0;
        int count = 0;
    };
    struct Slot
    {
        std::shared_ptr<VirtualRow> row; // null: an ordinary row
        KindHeights *kind = nullptr; // in m_kindHeights (its nodes stay put)
        int height = -1; // measured height, at width
        int width = -1;
        bool dirty = false; // filled since it was last placed
    };
    // Where the row at index belongs (in this box, as at position 0).
    QRect Place(size_t index) const { return m_places.At(index); }
    void SetPlace(size_t index, const QRect &place);
    // Whether every row has its place (the list is laid out, or a layout
    // has placed rows added since).
    bool PlacesComplete() const { return m_places.Size() == m_items.size(); }
    // The index of the row at position `at` of the flow.
    int FlowRow(size_t at) const { return m_flow[at] + m_flowBase; }
    // The first position of the flow whose row ends at y or below it.
    size_t FlowFrom(int y) const;
    // The flow's rows from position `from` on move down by dy.
    void ShiftFlowFrom(size_t from, int dy);
    // The rows' heights and rectangles at the current width.
    void LayoutRows();
    // Makes the virtual rows near the view and lets the far ones go; the
    // rows below a made row move when it is taller or shorter than counted.
    void MakeRowsNearView();
    // Whether the list is laid out so that a row put in or taken off at the
    // top may move the others instead of a new layout of every row.
    bool TopPlacesKept() const;
    // Every place down by height, every index of the flow by rows (the
    // origins move; no stored place changes).
    void MovePlacesBelowTop(int height, int rows);
    // Rows [at, at + count) were put in (count > 0) or taken off (count <
    // 0, from at on): the range of made rows follows.
    void MadeRangeMoved(int at, int count);
    // Places `count` virtual rows just put in at index 0 above the first
    // row of a laid-out list, the others and the position moved down by
    // their height.
    void PlaceRowsAtTop(int count);
    // The rectangle of a virtual row whose outer top is at y.
    QRect VirtualRowRect(int index, int y) const;
    void UpdateScrollBar();
    Control *MakeRow(int index);
    // Fills a row with its layouts held until the fill is done.
    void FillHeld(const VirtualRow &source, Control *row);
    void ReleaseRow(int index);
    int RowHeight(int index, int width);
    // A row's size in a list row width (its margin taken off, natural sizes measured).
    QSize RowSize(Control *row, int width) const;
    int EstimateOf(const Slot &slot) const;
    void Measure(int index, int width);

    // Parallel to m_items; a deque, as history pages go in at the top.
    std::deque<Slot> m_slots;
    // Where each row belongs (in this box), by index: rows put in or taken
    // off at the top and rows made taller or shorter than counted move the
    // others by offsets, not one by one.
    RowPlaces m_places;
    // The rows in the flow, top to bottom: their indexes less m_flowBase.
    std::deque<int> m_flow;
    int m_flowBase = 0;
    // Every made virtual row has its index in [m_madeFrom, m_madeTo): the
    // rows looked at for letting go.
    int m_madeFrom = 0;
    int m_madeTo = 0;
    std::map<QString, std::vector<Control *>> m_pool;
    std::map<QString, KindHeights> m_kindHeights;
    // Whether the last layout needed the scroll bar (its width is taken first).
    bool m_barShown = false;
    int m_rowWidth = 0;
    bool m_making = false;
    // Set while a row at the top is added or taken off and placed by hand.
    bool m_keepPlaces = false;
    // Virtual rows with a control now: a list of ordinary rows only never
    // looks through its rows for made ones to let go.
    int m_madeVirtual = 0;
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
    bool AddVirtualRowsAt(std::vector<VirtualRow> rows, int index) override;
    bool RemoveAt(int index) override;
    bool RemoveRowsFrom(int index) override;
    void RemoveAll() override;
    void SetAttribute(const QString &name, const QString &value) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void OnRowMade(Control *row, int index) override;

private:
    int m_curSel = -1;
    bool m_scrollSelect = false;
};

} // namespace ui
