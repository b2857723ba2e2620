/*
 * Keeps the child lists of container controls and lays them out: a plain box overlays its
 * children, HBox and VBox put them in a row or a column, and TabBox shows one page at a time.
 * Sizes are gathered upwards, with EstimateSize asking EstimateChildren for the content's natural
 * size. Positions are handed downwards: ArrangeChildren calls SetPos on a child, and a box's
 * SetPos arranges its own children in turn. The order of m_items is the layout order, and adding
 * or removing a child ends in OnItemsChanged. A box can also hold layouts, so that many requests
 * below it end in a single pass on release.
 */
#include <platform/ui/box.h>
#include <platform/ui/window.h>

#include <algorithm>

namespace ui {

namespace {

    // A negative bound means no limit. The minimum is applied last and so wins a conflict: value
    // 100 with minimum 80 and maximum 60 drops to 60, then rises to 80. The result is never below
    // zero, which the stretch sharing relies on when room runs out.
    int Clamp(int value, int minimum, int maximum)
    {
        if (maximum >= 0 && value > maximum)
            value = maximum;
        if (minimum >= 0 && value < minimum)
            value = minimum;
        return std::max(0, value);
    }

    // Only children that pass this count towards a natural size. Floating children are still
    // placed, but take no room from the others.
    bool InFlow(const Control *child)
    {
        return child && child->IsVisible() && !child->IsFloat();
    }

} // namespace

namespace {

    // Boxes holding their layouts now: none, nearly always, and then a layout
    // asked for looks no further.
    int g_holdingBoxes = 0;

} // namespace

// The hold is a flag, not a depth: a second call changes nothing, and a single ReleaseLayouts ends
// it however often it was asked for.
void Box::HoldLayouts()
{
    if (m_layoutsHeld)
        return;
    m_layoutsHeld = true;
    m_layoutAsked = false;
    // Counts holding boxes, not calls, so it must change only together with m_layoutsHeld. If the
    // two drift apart, HoldingLayoutsAbove either misses a hold or walks the parents for nothing.
    ++g_holdingBoxes;
}

// Returns true only if a layout was asked for during the hold, in which case it has been done by
// now.
bool Box::ReleaseLayouts()
{
    if (!m_layoutsHeld)
        return false;
    // The hold ends before ArrangeChildren runs; otherwise layouts asked for by controls below
    // during that pass would be put off again.
    m_layoutsHeld = false;
    --g_holdingBoxes;
    const bool asked = m_layoutAsked;
    m_layoutAsked = false;
    if (asked)
        ArrangeChildren();
    return asked;
}

// Finds the nearest holding box above the control; a hold on the control itself does not count.
// The lookup also marks that box as owing a layout, so call it only when really about to lay out,
// and skip the layout if a box comes back.
Box *Box::HoldingLayoutsAbove(const Control *control)
{
    if (g_holdingBoxes == 0)
        return nullptr;
    for (Box *box = control->GetParent(); box; box = box->GetParent()) {
        if (box->m_layoutsHeld) {
            box->m_layoutAsked = true;
            return box;
        }
    }
    return nullptr;
}

Box::Box(QWidget *parent)
    : Control(parent)
{
}

bool Box::AddAt(Control *control, int index)
{
    // An index equal to the count is allowed and appends.
    if (!control || index < 0 || index > GetCount())
        return false;
    // Only a child of this box can be in it already: a long list is
    // searched only then, not for every row added.
    if (ParkedRows::OwnerOf(control) == this && GetItemIndex(control) >= 0)
        return false;
    control->setParent(HolderOfNewChild(control));
    m_items.insert(m_items.begin() + index, control);
    // A child that joins a box not shown yet is not hidden (Qt's rule for
    // the children of a hidden widget) and shows with the box: showing it
    // now would polish and size it ahead, for nothing when the box is a row
    // made for a long list that parks it far from the view.
    const bool shows = ShowsWhenAdded(control);
    // A control hidden explicitly earlier would not appear along with the box, so it needs the
    // call even while the box is not shown.
    if (!shows || isVisible() || control->isHidden())
        control->setVisible(shows);
    OnItemsChanged(control);
    return true;
}

// Runs once m_items is final. The argument is the control just added, or null after a removal.
void Box::OnItemsChanged(Control *)
{
    ArrangeChildren();
    Arrange();
}

bool Box::Remove(Control *control)
{
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index);
}

bool Box::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    Control *control = m_items.at(index);
    // The control leaves the list before it is disposed of, so nothing that runs meanwhile can
    // find it through m_items.
    m_items.erase(m_items.begin() + index);
    Window::DeleteWidgetSafely(control);
    OnItemsChanged(nullptr);
    return true;
}

void Box::RemoveAll()
{
    // Swapping the list out leaves the box empty while its children go, and keeps the loop safe
    // from changes to m_items. The layout then runs once, not once per child.
    std::vector<Control *> items;
    items.swap(m_items);
    for (Control *control : items)
        Window::DeleteWidgetSafely(control);
    OnItemsChanged(nullptr);
}

Control *Box::GetItemAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items.at(index);
}

// A linear search, with -1 for null or for a control that is not in this box.
int Box::GetItemIndex(Control *control) const
{
    if (!control)
        return -1;
    auto it = std::find(m_items.begin(), m_items.end(), control);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// The index is the final position, counted after the control is taken out. Moving A to 2 in A, B,
// C, D gives B, C, A, D. The same children remain, so only their places are redone.
bool Box::SetItemIndex(Control *control, int index)
{
    const int old = GetItemIndex(control);
    if (old < 0 || index < 0 || index >= GetCount())
        return false;
    m_items.erase(m_items.begin() + old);
    m_items.insert(m_items.begin() + index, control);
    ArrangeChildren();
    return true;
}

Control *Box::FindSubControl(const std::u16string &name) const
{
    return FindSubControl(QString::fromStdU16String(name));
}

// Looks at the box itself, then goes depth first through the items: a child's own name is tested
// before its descendants, and the first match wins.
Control *Box::FindSubControl(const QString &name) const
{
    // The box can be its own result, and the method is const while the result is not, hence the
    // cast.
    if (objectName() == name)
        return const_cast<Box *>(this);
    for (Control *child : m_items) {
        if (!child)
            continue;
        if (child->objectName() == name)
            return child;
        if (Box *box = dynamic_cast<Box *>(child)) {
            if (Control *found = box->FindSubControl(name))
                return found;
        }
    }
    // Controls made by window code and placed straight into a widget (they
    // carry no meta-object of their own: find them by C++ type).
    for (QWidget *widget : findChildren<QWidget *>(name)) {
        if (auto *control = dynamic_cast<Control *>(widget))
            return control;
    }
    return nullptr;
}

void Box::SetPadding(const QMargins &padding)
{
    m_padding = padding;
    Arrange();
}

void Box::SetChildMargin(int margin)
{
    m_childMargin = margin;
    Arrange();
}

// The base call comes first because ArrangeChildren reads the new size from rect().
void Box::SetPos(const QRect &rect)
{
    Control::SetPos(rect);
    ArrangeChildren();
}

QSize Box::EstimateSize(const QSize &available)
{
    const int fw = GetFixedWidth();
    const int fh = GetFixedHeight();
    // With both sides fixed the children are not measured, and the minimum and maximum are not
    // applied.
    if (fw >= 0 && fh >= 0)
        return QSize(fw, fh);
    // A fixed width replaces the offered one, so the content is measured at the width it will
    // really get. With width 200 and padding 10 on each side, children are offered 180; if they
    // need a height of 50, the box reports 200 by 70.
    const int width = fw >= 0 ? fw : available.width();
    const QSize inner(std::max(0, width - m_padding.left() - m_padding.right()),
        std::max(0, available.height() - m_padding.top() - m_padding.bottom()));
    const QSize content = EstimateChildren(inner);
    const int w = fw >= 0 ? fw : content.width() + m_padding.left() + m_padding.right();
    const int h = fh >= 0 ? fh : content.height() + m_padding.top() + m_padding.bottom();
    return QSize(Clamp(w, GetMinWidth(), GetMaxWidth()), Clamp(h, GetMinHeight(), GetMaxHeight()));
}

// Gives the child's size without its margins. A stretched side takes the room left after margins,
// then the limits: 300 available with margins of 10 and 10 gives 280, or 200 if that is the
// maximum. A fixed side may exceed the room.
QSize Box::ChildSize(Control *child, const QSize &available)
{
    const QMargins m = child->GetMargin();
    const QSize room(std::max(0, available.width() - m.left() - m.right()),
        std::max(0, available.height() - m.top() - m.bottom()));
    int w = child->GetFixedWidth();
    int h = child->GetFixedHeight();
    // Natural sizes are only measured for "auto" (a long list would be measured row by row).
    if (w == DUI_LENGTH_AUTO || h == DUI_LENGTH_AUTO) {
        const QSize natural = child->EstimateSize(QSize(w >= 0 ? w : room.width(), room.height()));
        if (w == DUI_LENGTH_AUTO)
            w = natural.width();
        if (h == DUI_LENGTH_AUTO)
            h = natural.height();
    }
    if (w == DUI_LENGTH_STRETCH)
        w = room.width();
    if (h == DUI_LENGTH_STRETCH)
        h = room.height();
    return QSize(Clamp(w, child->GetMinWidth(), child->GetMaxWidth()),
        Clamp(h, child->GetMinHeight(), child->GetMaxHeight()));
}

// Children of a plain box lie over each other, so each side is the largest needed, not a sum: 100
// by 20 and 60 by 50 give 100 by 50.
QSize Box::EstimateChildren(const QSize &available)
{
    QSize result;
    for (Control *child : m_items) {
        if (!InFlow(child))
            continue;
        const QMargins m = child->GetMargin();
        const QSize room(std::max(0, available.width() - m.left() - m.right()), available.height());
        const QSize natural = child->EstimateSize(room);
        result = result.expandedTo(
            QSize(natural.width() + m.left() + m.right(), natural.height() + m.top() + m.bottom()));
    }
    return result;
}

// An oversized child that is centred sticks out on both sides of the cell.
QRect Box::AlignIn(const QRect &cell, const QSize &size) const
{
    int x = cell.left();
    int y = cell.top();
    if (m_childAlign & Qt::AlignHCenter)
        x += (cell.width() - size.width()) / 2;
    else if (m_childAlign & Qt::AlignRight)
        x = cell.right() + 1 - size.width();
    if (m_childAlign & Qt::AlignVCenter)
        y += (cell.height() - size.height()) / 2;
    else if (m_childAlign & Qt::AlignBottom)
        y = cell.bottom() + 1 - size.height();
    return QRect(QPoint(x, y), size);
}

// Floating children ignore the box's alignment and sit at the top left of the padded area, moved
// by their margins.
void Box::PlaceFloat(Control *child, const QRect &inner)
{
    const QMargins m = child->GetMargin();
    const QSize size = ChildSize(child, inner.size());
    child->SetPos(QRect(inner.left() + m.left(), inner.top() + m.top(), size.width(), size.height()));
}

// Offers each visible child the whole padded area, so children may overlap. Hidden ones keep their
// old geometry.
void Box::ArrangeChildren()
{
    const QRect inner = rect().marginsRemoved(m_padding);
    for (Control *child : m_items) {
        if (!child->IsVisible())
            continue;
        if (child->IsFloat()) {
            PlaceFloat(child, inner);
            continue;
        }
        const QMargins m = child->GetMargin();
        const QSize size = ChildSize(child, inner.size());
        const QRect cell = inner.marginsRemoved(m);
        child->SetPos(AlignIn(cell, size));
    }
}

// The box's own attributes are only stored, with no layout asked for, unlike SetPadding and
// SetChildMargin. They take effect at the next layout.
void Box::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("padding") || name == QLatin1String("inset"))
        m_padding = ParseMargins(value);
    else if (name == QLatin1String("childmargin"))
        m_childMargin = value.toInt();
    else if (name == QLatin1String("childhalign")) {
        // The old bits must go first: AlignIn tests for centre before right, so a leftover centre
        // flag would beat a new "right".
        m_childAlign &= ~Qt::AlignHorizontal_Mask;
        m_childAlign |= value == QLatin1String("center") ? Qt::AlignHCenter
            : value == QLatin1String("right")            ? Qt::AlignRight
                                                         : Qt::AlignLeft;
    } else if (name == QLatin1String("childvalign")) {
        m_childAlign &= ~Qt::AlignVertical_Mask;
        m_childAlign |= value == QLatin1String("center") ? Qt::AlignVCenter
            : value == QLatin1String("bottom")           ? Qt::AlignBottom
                                                         : Qt::AlignTop;
    } else
        Control::SetAttribute(name, value);
}

void Box::EndHover()
{
    Control::EndHover();
    for (Control *child : m_items) {
        if (child)
            child->EndHover();
    }
}

// Widths add up and the tallest child sets the height. Two children 50 and 70 wide, with side
// margins of 5 and a gap of 8, need 60 + 80 + 8 = 148.
QSize HBox::EstimateChildren(const QSize &available)
{
    int width = 0;
    int height = 0;
    int count = 0;
    for (Control *child : m_items) {
        if (!InFlow(child))
            continue;
        const QMargins m = child->GetMargin();
        const QSize natural
            = child->EstimateSize(QSize(available.width(), available.height() - m.top() - m.bottom()));
        const int w = child->GetFixedWidth() >= 0 ? child->GetFixedWidth() : natural.width();
        width += w + m.left() + m.right();
        height = std::max(height, natural.height() + m.top() + m.bottom());
        ++count;
    }
    if (count > 1)
        width += m_childMargin * (count - 1);
    return QSize(width, height);
}

// Works in two passes: children with a width of their own are measured first, then the stretched
// ones share what is left.
void HBox::ArrangeChildren()
{
    const QRect inner = rect().marginsRemoved(m_padding);
    std::vector<Control *> flow;
    for (Control *child : m_items) {
        if (!child->IsVisible())
            continue;
        if (child->IsFloat())
            PlaceFloat(child, inner);
        else
            flow.push_back(child);
    }
    // Also guards the gap count below: size() - 1 is unsigned and would wrap for an empty row.
    if (flow.empty())
        return;
    std::vector<int> widths(flow.size(), 0);
    int used = m_childMargin * static_cast<int>(flow.size() - 1);
    int stretchCount = 0;
    for (size_t i = 0; i < flow.size(); ++i) {
        Control *child = flow[i];
        const QMargins m = child->GetMargin();
        used += m.left() + m.right();
        if (child->GetFixedWidth() == DUI_LENGTH_STRETCH) {
            ++stretchCount;
            // Marks a width still to be shared out. Measured widths cannot be negative, so the
            // mark is unambiguous.
            widths[i] = -1;
            continue;
        }
        widths[i] = ChildSize(child, QSize(inner.width(), inner.height())).width();
        used += widths[i];
    }
    int room = std::max(0, inner.width() - used);
    int stretchLeft = stretchCount;
    for (size_t i = 0; i < flow.size(); ++i) {
        if (widths[i] >= 0)
            continue;
        // Dividing by the children still waiting passes rounding and limits on to later ones. A
        // room of 100 for three gives 33, 33 and 34; if the first is capped at 20, the others get
        // 40 each. Earlier children are not revisited.
        const int share = stretchLeft > 0 ? room / stretchLeft : 0;
        widths[i] = Clamp(share, flow[i]->GetMinWidth(), flow[i]->GetMaxWidth());
        room -= widths[i];
        --stretchLeft;
    }
    int x = inner.left();
    for (size_t i = 0; i < flow.size(); ++i) {
        Control *child = flow[i];
        const QMargins m = child->GetMargin();
        const QRect cell(x + m.left(), inner.top() + m.top(), widths[i],
            std::max(0, inner.height() - m.top() - m.bottom()));
        int h = child->GetFixedHeight();
        // The height is measured only now, when the final width is known, since wrapped content
        // may depend on it.
        if (h == DUI_LENGTH_AUTO)
            h = child->EstimateSize(QSize(widths[i], cell.height())).height();
        else if (h == DUI_LENGTH_STRETCH)
            h = cell.height();
        h = Clamp(h, child->GetMinHeight(), child->GetMaxHeight());
        QRect placed = AlignIn(cell, QSize(widths[i], h));
        // Only vertical alignment matters in a row: the cell is exactly as wide as the child, and
        // the running x decides its place.
        placed.moveLeft(cell.left());
        child->SetPos(placed);
        x += m.left() + widths[i] + m.right() + m_childMargin;
    }
}

QSize VBox::EstimateChildren(const QSize &available)
{
    int width = 0;
    int height = 0;
    int count = 0;
    for (Control *child : m_items) {
        if (!InFlow(child))
            continue;
        const QMargins m = child->GetMargin();
        const int fw = child->GetFixedWidth();
        const int roomWidth = std::max(0, available.width() - m.left() - m.right());
        // The width a child will be held to is offered here, so content that wraps reports a
        // matching height.
        const QSize natural = child->EstimateSize(QSize(fw >= 0 ? fw : roomWidth, available.height()));
        const int h = child->GetFixedHeight() >= 0 ? child->GetFixedHeight() : natural.height();
        height += h + m.top() + m.bottom();
        width = std::max(width, natural.width() + m.left() + m.right());
        ++count;
    }
    if (count > 1)
        height += m_childMargin * (count - 1);
    return QSize(width, height);
}

// The same two passes as the row, along the other axis. Each width is settled first, because an
// automatic height is measured at that width.
void VBox::ArrangeChildren()
{
    const QRect inner = rect().marginsRemoved(m_padding);
    std::vector<Control *> flow;
    for (Control *child : m_items) {
        if (!child->IsVisible())
            continue;
        if (child->IsFloat())
            PlaceFloat(child, inner);
        else
            flow.push_back(child);
    }
    if (flow.empty())
        return;
    std::vector<int> heights(flow.size(), 0);
    std::vector<int> widths(flow.size(), 0);
    int used = m_childMargin * static_cast<int>(flow.size() - 1);
    int stretchCount = 0;
    for (size_t i = 0; i < flow.size(); ++i) {
        Control *child = flow[i];
        const QMargins m = child->GetMargin();
        used += m.top() + m.bottom();
        const int roomWidth = std::max(0, inner.width() - m.left() - m.right());
        int w = child->GetFixedWidth();
        if (w == DUI_LENGTH_AUTO)
            w = child->EstimateSize(QSize(roomWidth, inner.height())).width();
        else if (w == DUI_LENGTH_STRETCH)
            w = roomWidth;
        widths[i] = Clamp(w, child->GetMinWidth(), child->GetMaxWidth());
        if (child->GetFixedHeight() == DUI_LENGTH_STRETCH) {
            ++stretchCount;
            heights[i] = -1;
            continue;
        }
        int h = child->GetFixedHeight();
        if (h == DUI_LENGTH_AUTO)
            h = child->EstimateSize(QSize(widths[i], inner.height())).height();
        heights[i] = Clamp(h, child->GetMinHeight(), child->GetMaxHeight());
        used += heights[i];
    }
    int room = std::max(0, inner.height() - used);
    int stretchLeft = stretchCount;
    for (size_t i = 0; i < flow.size(); ++i) {
        if (heights[i] >= 0)
            continue;
        // Shares as in the row. When minimums have eaten more than the room, this goes negative
        // and Clamp brings it back to zero or to the child's minimum.
        const int share = stretchLeft > 0 ? room / stretchLeft : 0;
        heights[i] = Clamp(share, flow[i]->GetMinHeight(), flow[i]->GetMaxHeight());
        room -= heights[i];
        --stretchLeft;
    }
    int y = inner.top();
    for (size_t i = 0; i < flow.size(); ++i) {
        Control *child = flow[i];
        const QMargins m = child->GetMargin();
        const QRect cell(inner.left() + m.left(), y + m.top(),
            std::max(0, inner.width() - m.left() - m.right()), heights[i]);
        QRect placed = AlignIn(cell, QSize(widths[i], heights[i]));
        // The running y decides the vertical place. Horizontal alignment does work here, as a
        // child can be narrower than its cell.
        placed.moveTop(cell.top());
        child->SetPos(placed);
        y += m.top() + heights[i] + m.bottom() + m_childMargin;
    }
}

// Selecting the current page again still refreshes visibility and layout, but fires no event. An
// index out of range leaves the selection as it was.
bool TabBox::SelectItem(int index, bool triggerEvent)
{
    if (index < 0 || index >= GetCount())
        return false;
    const int old = m_curSel;
    m_curSel = index;
    for (int i = 0; i < GetCount(); ++i)
        m_items.at(i)->SetVisible(i == index);
    // Must follow the visibility changes, because the layout skips hidden children. The event
    // comes last, so its handler finds the new page already placed.
    ArrangeChildren();
    if (old != index && triggerEvent)
        FireEvent(kEventSelect, index, old);
    return true;
}

// If several children share the name, the first one is selected.
bool TabBox::SelectItem(const std::u16string &name)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_items.at(i)->GetName() == name)
            return SelectItem(i);
    }
    return false;
}

void TabBox::SetAttribute(const QString &name, const QString &value)
{
    // Only records the index: no page is shown or hidden here and no event is fired.
    if (name == QLatin1String("selectedid"))
        m_curSel = value.toInt();
    else
        Box::SetAttribute(name, value);
}

// Pages share the same area, as in a plain box, and a hidden page gets no new geometry until a
// layout runs with it visible.
void TabBox::ArrangeChildren()
{
    Box::ArrangeChildren();
}

} // namespace ui
