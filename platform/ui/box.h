// ui::Box and its layouts: the containers of the IM window toolkit.
//
// A Box lays its children over each other inside its padding (each child at
// its margin, fixed sizes kept, the others filling); HBox places them left to
// right and VBox top to bottom with "childmargin" between them: fixed and
// natural ("auto") sizes first, the room left shared among the stretching
// children. A float child is left out of the flow and placed at its
// margin's left/top. TabBox shows one child at a time.
//
// A box owns its children (they are its child widgets).
//
// Threads: GUI thread only.
#pragma once

#include <platform/ui/control.h>

#include <vector>

namespace ui {

class Box : public Control
{
public:
    explicit Box(QWidget *parent = nullptr);
    QString GetControlClass() const override { return QStringLiteral("Box"); }

    bool Add(Control *control) { return AddAt(control, GetCount()); }
    virtual bool AddAt(Control *control, int index);
    // Removes and deletes the child (later, when an event of it is running).
    bool Remove(Control *control);
    virtual bool RemoveAt(int index);
    virtual void RemoveAll();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Lists that make rows only in view make the row when asked for it.
    virtual Control *GetItemAt(int index) const;
    int GetItemIndex(Control *control) const;
    virtual bool SetItemIndex(Control *control, int index);
    // The first control named name inside this box (this box included).
    Control *FindSubControl(const std::u16string &name) const;
    Control *FindSubControl(const QString &name) const;

    QMargins GetPadding() const { return m_padding; }
    void SetPadding(const QMargins &padding);
    int GetChildMargin() const { return m_childMargin; }
    void SetChildMargin(int margin);

    void SetPos(const QRect &rect) override;
    QSize EstimateSize(const QSize &available) override;
    void SetAttribute(const QString &name, const QString &value) override;
    void EndHover() override;

    // Places the children inside the current rectangle.
    virtual void ArrangeChildren();

    // While held (a list's row being filled), the layouts that changes of
    // controls inside the box ask for are only noted: each would lay out
    // every box from the control up to the window, many times for one fill.
    // Releasing lays the box out once when any was asked for (and says so).
    void HoldLayouts();
    bool ReleaseLayouts();
    // The nearest box above the control that holds layouts (which notes
    // that a layout was asked for), else null.
    static Box *HoldingLayoutsAbove(const Control *control);

protected:
    // The children changed (added: the new one, if any); lays them out again.
    virtual void OnItemsChanged(Control *added);
    // Whether a control joins the box shown (as its visible flag says) or
    // hidden until the box shows it.
    virtual bool ShowsWhenAdded(const Control *control) const { return control->IsVisible(); }
    // The widget a new child goes into: this box, or where a list keeps
    // rows out of view (ParkedRows).
    virtual QWidget *HolderOfNewChild(const Control *) { return this; }
    // Children's natural sizes within available (padding excluded).
    virtual QSize EstimateChildren(const QSize &available);
    void PlaceFloat(Control *child, const QRect &inner);
    QSize ChildSize(Control *child, const QSize &available);
    // Where a child of size `size` sits in `cell` by the box's child alignment.
    QRect AlignIn(const QRect &cell, const QSize &size) const;

    // A list's rows that are not made at the moment are null here (see
    // ScrollableBox::AddVirtualAt); other boxes hold no nulls. A vector: a
    // box holds nothing of its own until a child joins (a deque takes a
    // block of half a kilobyte as it is made, and another for a first
    // child put in at its front), and a list of thousands of rows has as
    // many boxes; a page put in at the top of a long list moves the
    // pointers once.
    std::vector<Control *> m_items;
    QMargins m_padding;
    int m_childMargin = 0;
    bool m_layoutsHeld = false;
    bool m_layoutAsked = false;
    Qt::Alignment m_childAlign = Qt::AlignLeft | Qt::AlignTop;
};

class HBox : public Box
{
public:
    explicit HBox(QWidget *parent = nullptr)
        : Box(parent)
    {
    }
    QString GetControlClass() const override { return QStringLiteral("HBox"); }
    void ArrangeChildren() override;

protected:
    QSize EstimateChildren(const QSize &available) override;
};

class VBox : public Box
{
public:
    explicit VBox(QWidget *parent = nullptr)
        : Box(parent)
    {
    }
    QString GetControlClass() const override { return QStringLiteral("VBox"); }
    void ArrangeChildren() override;

protected:
    QSize EstimateChildren(const QSize &available) override;
};

class TabBox : public Box
{
public:
    explicit TabBox(QWidget *parent = nullptr)
        : Box(parent)
    {
    }
    QString GetControlClass() const override { return QStringLiteral("TabBox"); }
    int GetCurSel() const { return m_curSel; }
    // Shows the child at index and hides the others; raises kEventSelect.
    bool SelectItem(int index, bool triggerEvent = true);
    bool SelectItem(const std::u16string &name);
    void SetAttribute(const QString &name, const QString &value) override;
    void ArrangeChildren() override;

private:
    int m_curSel = -1;
};

} // namespace ui
