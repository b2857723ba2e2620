#include <platform/ui/globalmanager.h>
#include <platform/ui/scrollablebox.h>
#include <platform/ui/window.h>

#include <QChildEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace ui {

namespace {

    // Rows in one holder of parked rows at most.
    constexpr int kRowsPerHolder = 128;
    // Made rows of one kind kept for reuse at most.
    constexpr size_t kRowsKeptPerKind = 64;
    // The GUI thread's time for one turn of deleting rows taken off.
    constexpr qint64 kDeleteSliceMs = 2;

    // No longer found by name: the rows wait inside the list for deletion,
    // and a search of the list goes through its child widgets too.
    void ForgetNames(QObject *object)
    {
        if (!object->objectName().isEmpty())
            object->setObjectName(QString());
        for (QObject *child : object->children())
            ForgetNames(child);
    }

    // Deletes the holders of a retired holder of parked rows (rows taken off
    // all at once) a few at a time on the GUI loop, then the holder itself:
    // deleting ten thousand rows in one go holds the GUI for many frames.
    class RetiredRows : public QObject
    {
    public:
        explicit RetiredRows(ParkedRows *root)
            : QObject(root)
            , m_root(root)
        {
            ScheduleSlice();
        }

    private:
        void ScheduleSlice()
        {
            QMetaObject::invokeMethod(
                this, [this] { DeleteSlice(); }, Qt::QueuedConnection);
        }
        void DeleteSlice()
        {
            // Not while a handler of the toolkit runs: it may be one of a
            // row taken off.
            if (!Window::DispatchGuard::Active()) {
                QElapsedTimer slice;
                slice.start();
                while (m_root->children().first() != this && slice.elapsed() < kDeleteSliceMs)
                    delete m_root->children().first();
                if (m_root->children().first() == this) {
                    m_root->deleteLater();
                    return;
                }
            }
            ScheduleSlice();
        }

        ParkedRows *m_root;
    };

} // namespace

// Rows far from the view wait in hidden holders of at most kRowsPerHolder
// rows each, all in one hidden child of the list: a widget that changes
// parents is searched for among its old parent's children, so a row leaving
// or joining the parked ones costs a search of one holder, whatever the
// number of rows. Holders with room (a row left or was deleted) are taken
// first; a new one is made only when every holder is full.
class ScrollableBox::Parking
{
public:
    explicit Parking(QWidget *list)
        : m_root(MakeRoot(list))
    {
    }
    ~Parking()
    {
        // The holders go with the list, after this.
        for (Holder *holder : m_holders)
            holder->m_parking = nullptr;
    }

    // A holder with room for one more row.
    QWidget *Take()
    {
        while (!m_room.empty() && m_room.back()->children().size() >= kRowsPerHolder) {
            m_room.back()->m_hasRoom = false;
            m_room.pop_back();
        }
        if (m_room.empty()) {
            auto *holder = new Holder(m_root, this);
            m_holders.push_back(holder);
            m_room.push_back(holder);
        }
        return m_room.back();
    }
    bool Holds(const QWidget *row) const
    {
        const QWidget *holder = row->parentWidget();
        return holder && holder->parentWidget() == m_root;
    }
    // Every holder goes, with the rows in it, to be deleted later (the list
    // took them all off): the holder of them all stays where it is, no
    // row's box any more (a move to another parent would cost a walk over
    // every row); rows parked from now on take a new one.
    void RetireAll()
    {
        if (m_holders.empty())
            return;
        for (Holder *holder : m_holders)
            holder->m_parking = nullptr;
        m_holders.clear();
        m_room.clear();
        m_root->Retire();
        new RetiredRows(m_root);
        m_root = MakeRoot(m_root->parentWidget());
    }

private:
    static ParkedRows *MakeRoot(QWidget *list)
    {
        auto *root = new ParkedRows(list);
        // The first show of a window polishes every widget in it that is
        // not polished yet, hidden ones and their children too, and stops
        // at one that is. Polished while it is still empty, the holder of
        // parked rows keeps that walk out of them, for a list filled
        // before its window first shows as for one filled later: a parked
        // row is polished when it comes into view and is shown. The rows
        // keep their parents, so their window, font and palette are the
        // list's.
        root->ensurePolished();
        return root;
    }

    class Holder : public ParkedRows
    {
    public:
        Holder(QWidget *root, Parking *parking)
            : ParkedRows(root)
            , m_parking(parking)
        {
        }
        Parking *m_parking;
        bool m_hasRoom = true;

    protected:
        void childEvent(QChildEvent *event) override
        {
            if (event->removed() && m_parking && !m_hasRoom) {
                m_hasRoom = true;
                m_parking->m_room.push_back(this);
            }
            ParkedRows::childEvent(event);
        }
    };

    ParkedRows *m_root;
    std::vector<Holder *> m_holders;
    // Holders that had room when last seen, the one to fill last.
    std::vector<Holder *> m_room;
};

ScrollableBox::ScrollableBox(QWidget *parent)
    : VBox(parent)
{
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->hide();
    m_parking = std::make_unique<Parking>(this);
    m_scrollBar->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{background:transparent;width:8px;margin:0;}"
                       "QScrollBar::handle:vertical{background:#c8ccd4;border-radius:4px;min-height:24px;}"
                       "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"
                       "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}"));
    QObject::connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncing)
            SetScrollPos(value);
    });
    setFocusPolicy(Qt::NoFocus);
}

ScrollableBox::~ScrollableBox() = default;

void ScrollableBox::OnItemsChanged(Control *added)
{
    // A row added or taken off at the top of a laid-out list is placed by
    // the caller without a new layout.
    if (m_keepPlaces)
        return;
    if (GetFixedHeight() == DUI_LENGTH_AUTO) {
        // The box's own height follows its rows: the boxes above need it now.
        ArrangeChildren();
        Arrange();
        return;
    }
    if (added && added->IsVisible() && !added->IsFloat()) {
        const QRect inner = rect().marginsRemoved(m_padding);
        const QSize size = RowSize(added, inner.width());
        // Out of the band of rows kept near the view until the list places
        // it: the next layout then moves only the rows that show.
        const int below = inner.bottom() + 1 + std::max(0, inner.height());
        added->SetPos(QRect(QPoint(inner.left() + added->GetMargin().left(), below), size));
    }
    ScheduleArrange();
}

bool ScrollableBox::ShowsWhenAdded(const Control *control) const
{
    // A box as high as its rows shows them all; a scrolling one shows a new
    // row once it has laid it out near the view.
    return GetFixedHeight() == DUI_LENGTH_AUTO && control->IsVisible();
}

QWidget *ScrollableBox::HolderOfNewChild(const Control *control)
{
    return ShowsWhenAdded(control) ? static_cast<QWidget *>(this) : m_parking->Take();
}

void ScrollableBox::ShowRow(Control *row, bool nearView)
{
    // A parked row joins the box hidden; a row leaving the view is hidden
    // before it is parked (a move between parents hides it anyway).
    if (nearView && m_parking->Holds(row))
        row->setParent(this);
    if (row->isHidden() == nearView)
        row->QWidget::setVisible(nearView);
    if (!nearView && row->parentWidget() == this)
        row->setParent(m_parking->Take());
}

void ScrollableBox::ScheduleArrange()
{
    if (m_arrangePending)
        return;
    m_arrangePending = true;
    QPointer<ScrollableBox> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->m_arrangePending)
                self->ArrangeChildren();
        },
        Qt::QueuedConnection);
}

void ScrollableBox::EnsureArranged() const
{
    if (m_arrangePending)
        const_cast<ScrollableBox *>(this)->ArrangeChildren();
}

int ScrollableBox::GetScrollRange() const
{
    EnsureArranged();
    const int view = std::max(0, height() - m_padding.top() - m_padding.bottom());
    return std::max(0, m_contentHeight - view);
}

void ScrollableBox::SetScrollPos(int pos)
{
    EnsureArranged();
    pos = std::max(0, std::min(pos, GetScrollRange()));
    if (pos == m_scrollPos)
        return;
    const int old = m_scrollPos;
    m_scrollPos = pos;
    MakeRowsNearView();
    UpdateScrollBar();
    MoveRowsInView(old);
    FireEvent(kEventScrollChange, static_cast<WPARAM>(m_scrollPos));
}

void ScrollableBox::MoveRowsInView(int oldPos)
{
    // Only the rows near the old and the new view move; the others wait.
    const QRect inner = rect().marginsRemoved(m_padding);
    const QRect nearView = inner.adjusted(0, -inner.height(), 0, inner.height());
    for (int scroll : {oldPos, m_scrollPos}) {
        const int from = scroll + inner.top() - inner.height();
        const int to = scroll + inner.bottom() + inner.height();
        for (size_t at = FlowFrom(from); at < m_flow.size(); ++at) {
            const int index = FlowRow(at);
            const QRect place = Place(static_cast<size_t>(index));
            if (place.top() > to)
                break;
            Control *child = m_items[index];
            if (!child)
                continue;
            Slot &slot = m_slots[index];
            const QRect target = place.translated(0, -m_scrollPos);
            if (child->geometry() != target || slot.dirty) {
                slot.dirty = false;
                child->SetPos(target);
            }
            if (!slot.row && child->IsVisible() && !child->IsFloat())
                ShowRow(child, target.intersects(nearView));
        }
    }
    m_syncing = true;
    m_scrollBar->setValue(m_scrollPos);
    m_syncing = false;
}

void ScrollableBox::EndDown(bool arrange)
{
    if (arrange)
        ArrangeChildren();
    // Rows made at the end may be taller than counted: go again until there.
    for (int round = 0; round < 8 && !IsAtEnd(); ++round)
        SetScrollPos(GetScrollRange());
}

void ScrollableBox::EnsureVisible(Control *child)
{
    EnsureRowVisible(GetItemIndex(child));
}

void ScrollableBox::EnsureRowVisible(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    EnsureArranged();
    if (index >= static_cast<int>(m_places.Size()))
        ArrangeChildren();
    // Rows out of view keep an old geometry: use the laid-out rectangle.
    for (int round = 0; round < 4; ++round) {
        const QRect row = Place(static_cast<size_t>(index));
        const int top = row.top() - m_padding.top();
        const int bottom = top + row.height();
        const int view = height() - m_padding.top() - m_padding.bottom();
        int pos = m_scrollPos;
        if (top < m_scrollPos)
            pos = top;
        else if (bottom > m_scrollPos + view)
            pos = bottom - view;
        if (pos == m_scrollPos)
            break;
        // The row made on the way may have another height: look again.
        SetScrollPos(pos);
    }
}

QRect ScrollableBox::GetRowRect(int index) const
{
    EnsureArranged();
    if (index < 0 || index >= static_cast<int>(m_places.Size()))
        return QRect();
    return Place(static_cast<size_t>(index));
}

bool ScrollableBox::AddAt(Control *control, int index)
{
    if (!control || index < 0 || index > GetCount()
        || (ParkedRows::OwnerOf(control) == this && GetItemIndex(control) >= 0))
        return false;
    // A row at the top of a laid-out list (the history window's loading
    // cell) goes above the first one, the others moved down.
    const bool top = index == 0 && TopPlacesKept() && control->IsVisible() && !control->IsFloat();
    m_slots.insert(m_slots.begin() + index, Slot());
    // Before the box's own handling, which may lay the rows out at once.
    MadeRangeMoved(index, 1);
    m_keepPlaces = top;
    const bool added = VBox::AddAt(control, index);
    m_keepPlaces = false;
    if (!added) {
        m_slots.erase(m_slots.begin() + index);
        MadeRangeMoved(index, -1);
        return false;
    }
    if (top) {
        const QRect inner = rect().marginsRemoved(m_padding);
        const QMargins m = control->GetMargin();
        const QSize size = RowSize(control, m_rowWidth);
        const int height = m.top() + size.height() + m.bottom() + m_childMargin;
        MovePlacesBelowTop(height, 1);
        m_places.AddFront(1);
        SetPlace(0, QRect(QPoint(inner.left() + m.left(), inner.top() + m.top()), size));
        m_flow.push_front(-m_flowBase);
        m_contentHeight += height;
        MakeRowsNearView();
        UpdateScrollBar();
        MoveRowsInView(m_scrollPos + height);
    }
    return true;
}

bool ScrollableBox::TopPlacesKept() const
{
    return !m_arrangePending && PlacesComplete() && GetFixedHeight() != DUI_LENGTH_AUTO && m_barShown
        && !m_flow.empty();
}

void ScrollableBox::MovePlacesBelowTop(int height, int rows)
{
    m_places.MoveAll(height);
    m_flowBase += rows;
}

void ScrollableBox::SetPlace(size_t index, const QRect &place)
{
    m_places.Set(index, place);
}

size_t ScrollableBox::FlowFrom(int y) const
{
    const auto first = std::lower_bound(m_flow.begin(), m_flow.end(), y, [this](int stored, int from) {
        return Place(static_cast<size_t>(stored + m_flowBase)).bottom() < from;
    });
    return static_cast<size_t>(first - m_flow.begin());
}

void ScrollableBox::ShiftFlowFrom(size_t from, int dy)
{
    // The rows out of the flow (hidden, floating) have no place to keep:
    // they may move with the others.
    if (dy != 0 && from < m_flow.size())
        m_places.ShiftFrom(static_cast<size_t>(FlowRow(from)), dy);
}

void ScrollableBox::MadeRangeMoved(int at, int count)
{
    if (m_madeVirtual == 0) {
        m_madeFrom = m_madeTo = 0;
        return;
    }
    if (count > 0) {
        if (at <= m_madeFrom)
            m_madeFrom += count;
        if (at < m_madeTo)
            m_madeTo += count;
        return;
    }
    // Rows [at, at - count) went: those after them close up.
    const auto moved = [at, count](int index) { return index <= at ? index : std::max(at, index + count); };
    m_madeFrom = moved(m_madeFrom);
    m_madeTo = moved(m_madeTo);
}

bool ScrollableBox::AddVirtualAt(VirtualRow row, int index)
{
    std::vector<VirtualRow> rows;
    rows.push_back(std::move(row));
    return AddVirtualRowsAt(std::move(rows), index);
}

bool ScrollableBox::AddVirtualRowsAt(std::vector<VirtualRow> rows, int index)
{
    if (index < 0 || index > GetCount())
        return false;
    for (const VirtualRow &row : rows) {
        if (!row.create || !row.fill)
            return false;
    }
    std::vector<Slot> added(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        added[i].kind = &m_kindHeights[rows[i].kind];
        added[i].row = std::make_shared<VirtualRow>(std::move(rows[i]));
    }
    m_slots.insert(m_slots.begin() + index, std::make_move_iterator(added.begin()),
        std::make_move_iterator(added.end()));
    const size_t oldCount = m_items.size();
    m_items.insert(m_items.begin() + index, added.size(), nullptr);
    MadeRangeMoved(index, static_cast<int>(added.size()));
    // Rows arriving at either end of a laid-out list that already scrolls (a
    // chat's new messages, a page of its history) take their places next to
    // the first or the last one without a new layout of every row.
    const bool laidOut = !m_arrangePending && m_places.Size() == oldCount
        && GetFixedHeight() != DUI_LENGTH_AUTO && m_barShown;
    const bool append = laidOut && static_cast<size_t>(index) == oldCount;
    const bool prepend = laidOut && index == 0 && oldCount > 0 && !m_flow.empty();
    if (prepend) {
        PlaceRowsAtTop(static_cast<int>(added.size()));
        return true;
    }
    if (!append) {
        OnItemsChanged(nullptr);
        return true;
    }
    const QRect inner = rect().marginsRemoved(m_padding);
    for (size_t i = oldCount; i < m_items.size(); ++i) {
        const int gap = m_flow.empty() ? 0 : m_childMargin;
        const int height = EstimateOf(m_slots[i]);
        m_places.AddBack();
        SetPlace(i, VirtualRowRect(static_cast<int>(i), inner.top() + m_contentHeight + gap));
        m_flow.push_back(static_cast<int>(i) - m_flowBase);
        m_contentHeight += gap + height;
    }
    MakeRowsNearView();
    UpdateScrollBar();
    MoveRowsInView(m_scrollPos);
    return true;
}

void ScrollableBox::PlaceRowsAtTop(int count)
{
    const QRect inner = rect().marginsRemoved(m_padding);
    // The new rows as counted, from the top; the rows below them move down
    // by as much, and so do their indexes.
    std::vector<QRect> places(static_cast<size_t>(count));
    int height = 0;
    for (int i = 0; i < count; ++i) {
        places[static_cast<size_t>(i)] = VirtualRowRect(i, inner.top() + height);
        height += EstimateOf(m_slots[static_cast<size_t>(i)]) + m_childMargin;
    }
    MovePlacesBelowTop(height, count);
    m_places.AddFront(places.size());
    m_flow.insert(m_flow.begin(), places.size(), 0);
    for (size_t i = 0; i < places.size(); ++i) {
        SetPlace(i, places[i]);
        m_flow[i] = static_cast<int>(i) - m_flowBase;
    }
    m_contentHeight += height;
    // What is in view stays in view: the position moves down with the rows
    // before the rows near the view are made, so only the new rows just
    // above the view are made, not those at the top of the list.
    const int old = m_scrollPos;
    m_scrollPos += height;
    MakeRowsNearView();
    UpdateScrollBar();
    MoveRowsInView(m_scrollPos);
    if (m_scrollPos != old)
        FireEvent(kEventScrollChange, static_cast<WPARAM>(m_scrollPos));
}

bool ScrollableBox::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    if (!m_slots[index].row) {
        // The first row of a laid-out list taken off: the others move up.
        const bool top = index == 0 && TopPlacesKept() && m_flow.size() > 1;
        const bool inFlow = top && FlowRow(0) == 0;
        int height = 0;
        if (inFlow) {
            const QMargins m = m_items[0]->GetMargin();
            height = m.top() + m_places.Height(0) + m.bottom() + m_childMargin;
        }
        m_slots.erase(m_slots.begin() + index);
        MadeRangeMoved(index, -1);
        m_keepPlaces = top;
        const bool removed = VBox::RemoveAt(index);
        m_keepPlaces = false;
        if (top && removed) {
            m_places.RemoveFront();
            if (inFlow)
                m_flow.pop_front();
            MovePlacesBelowTop(-height, -1);
            m_contentHeight -= height;
            const int view = std::max(0, rect().marginsRemoved(m_padding).height());
            m_scrollPos = std::max(0, std::min(m_scrollPos, std::max(0, m_contentHeight - view)));
            MakeRowsNearView();
            UpdateScrollBar();
            MoveRowsInView(m_scrollPos - height);
        }
        return removed;
    }
    if (m_items[index])
        ReleaseRow(index);
    m_items.erase(m_items.begin() + index);
    m_slots.erase(m_slots.begin() + index);
    MadeRangeMoved(index, -1);
    OnItemsChanged(nullptr);
    return true;
}

bool ScrollableBox::RemoveRowsFrom(int index)
{
    const int count = GetCount();
    if (index < 0 || index > count)
        return false;
    if (index == count)
        return true;
    // Only the made range is looked at for made rows; the rows go from the
    // deques at once, each row's own data freed in the one pass.
    for (int i = std::max(index, m_madeFrom); i < std::min(m_madeTo, count); ++i) {
        if (m_items[i] && m_slots[i].row)
            ReleaseRow(i);
    }
    std::vector<Control *> ordinary;
    for (int i = index; i < count; ++i) {
        if (m_items[i] && !m_slots[i].row)
            ordinary.push_back(m_items[i]);
    }
    m_items.erase(m_items.begin() + index, m_items.end());
    m_slots.erase(m_slots.begin() + index, m_slots.end());
    MadeRangeMoved(index, index - count);
    // Deleted once they are no rows of the list any more, as RemoveAt does.
    for (Control *row : ordinary)
        Window::DeleteWidgetSafely(row);
    OnItemsChanged(nullptr);
    return true;
}

void ScrollableBox::RemoveAll()
{
    for (auto &kind : m_pool) {
        for (Control *row : kind.second)
            Window::DeleteWidgetSafely(row);
    }
    m_pool.clear();
    m_madeVirtual = 0;
    m_madeFrom = m_madeTo = 0;
    m_slots.clear();
    // Made virtual rows and the rows near the view are deleted now, the
    // parked ones with their holders over the next turns of the GUI loop.
    std::vector<Control *> items;
    items.swap(m_items);
    for (Control *row : items) {
        if (!row)
            continue;
        if (m_parking->Holds(row))
            ForgetNames(row);
        else
            Window::DeleteWidgetSafely(row);
    }
    m_parking->RetireAll();
    OnItemsChanged(nullptr);
}

bool ScrollableBox::SetItemIndex(Control *control, int index)
{
    const int old = GetItemIndex(control);
    if (old < 0 || index < 0 || index >= GetCount())
        return false;
    Slot slot = std::move(m_slots[old]);
    m_slots.erase(m_slots.begin() + old);
    m_slots.insert(m_slots.begin() + index, std::move(slot));
    // Made rows may have moved anywhere between the two: all are looked at.
    if (m_madeVirtual > 0) {
        m_madeFrom = 0;
        m_madeTo = GetCount();
    }
    return VBox::SetItemIndex(control, index);
}

bool ScrollableBox::IsVirtualRow(int index) const
{
    return index >= 0 && index < static_cast<int>(m_slots.size()) && m_slots[index].row;
}

Control *ScrollableBox::GetItemIfMade(int index) const
{
    return VBox::GetItemAt(index);
}

Control *ScrollableBox::GetItemAt(int index) const
{
    if (!IsVirtualRow(index) || m_items[index])
        return VBox::GetItemAt(index);
    auto *self = const_cast<ScrollableBox *>(this);
    EnsureArranged();
    Control *row = self->MakeRow(index);
    if (row && index < static_cast<int>(m_places.Size())) {
        const int counted = m_slots[index].height;
        self->Measure(index, m_rowWidth);
        if (m_slots[index].height != counted)
            self->ScheduleArrange();
        self->m_slots[index].dirty = false;
        row->SetPos(Place(static_cast<size_t>(index)).translated(0, -m_scrollPos));
    }
    return row;
}

void ScrollableBox::RefillRow(int index)
{
    if (!IsVirtualRow(index))
        return;
    Slot &slot = m_slots[index];
    if (Control *row = m_items[index]) {
        // As in MakeRow: a layout asked for inside the fill is the one
        // scheduled below. Left set, the flag would make that schedule think
        // a layout is already on its way, and none would run until a scroll
        // (a deleted chat message left its gap so).
        const bool pending = m_arrangePending;
        m_making = true;
        std::shared_ptr<VirtualRow> keep = slot.row;
        FillHeld(*keep, row);
        m_making = false;
        m_arrangePending = pending;
        slot.width = -1;
        slot.dirty = true;
    }
    ScheduleArrange();
}

void ScrollableBox::PrepareRows(const VirtualRow &sample, int count)
{
    if (!sample.create || count <= 0)
        return;
    auto &pool = m_pool[sample.kind];
    const size_t wanted = std::min(static_cast<size_t>(count), kRowsKeptPerKind);
    while (pool.size() < wanted) {
        Control *row = sample.create();
        if (!row)
            return;
        // Waits as a row let go does: a hidden child of the list.
        row->QWidget::hide();
        row->setParent(this);
        pool.push_back(row);
    }
}

int ScrollableBox::GetWaitingRows(const QString &kind) const
{
    const auto pool = m_pool.find(kind);
    return pool == m_pool.end() ? 0 : static_cast<int>(pool->second.size());
}

int ScrollableBox::GetMadeVirtualCount() const
{
    int count = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] && m_slots[i].row)
            ++count;
    }
    return count;
}

int ScrollableBox::EstimateOf(const Slot &slot) const
{
    if (slot.height >= 0)
        return slot.height;
    if (slot.row->estimatedHeight > 0)
        return slot.row->estimatedHeight;
    if (slot.kind && slot.kind->count > 0)
        return static_cast<int>(slot.kind->sum / slot.kind->count);
    return 40;
}

void ScrollableBox::Measure(int index, int width)
{
    Slot &slot = m_slots[index];
    Control *row = m_items[index];
    if (!row)
        return;
    const QMargins m = row->GetMargin();
    const int h = RowSize(row, width).height();
    if (slot.height < 0 && slot.kind) {
        slot.kind->sum += h + m.top() + m.bottom();
        ++slot.kind->count;
    }
    slot.height = row->IsVisible() ? h + m.top() + m.bottom() : 0;
    slot.width = width;
}

QSize ScrollableBox::RowSize(Control *row, int width) const
{
    const int viewHeight = std::max(0, height() - m_padding.top() - m_padding.bottom());
    const QMargins m = row->GetMargin();
    const int room = std::max(0, width - m.left() - m.right());
    int w = row->GetFixedWidth();
    if (w == DUI_LENGTH_STRETCH)
        w = room;
    else if (w == DUI_LENGTH_AUTO)
        w = row->EstimateSize(QSize(room, viewHeight)).width();
    int h = row->GetFixedHeight();
    if (h < 0)
        h = row->EstimateSize(QSize(w, viewHeight)).height();
    return QSize(w, h);
}

int ScrollableBox::RowHeight(int index, int width)
{
    Slot &slot = m_slots[index];
    if (m_items[index] && slot.width != width)
        Measure(index, width);
    return EstimateOf(slot);
}

Control *ScrollableBox::MakeRow(int index)
{
    Slot &slot = m_slots[index];
    std::shared_ptr<VirtualRow> keep = slot.row;
    // Changes inside the row while it is filled need no layout of the list:
    // the row is measured and placed once made.
    const bool pending = m_arrangePending;
    m_making = true;
    Control *row = nullptr;
    auto &pool = m_pool[keep->kind];
    if (!pool.empty()) {
        row = pool.back();
        pool.pop_back();
    } else {
        row = keep->create();
    }
    if (row) {
        // Filled before it is shown: changes inside it lay out only the row.
        FillHeld(*keep, row);
        if (row->parentWidget() != this)
            row->setParent(this);
        m_items[index] = row;
        if (m_madeVirtual == 0) {
            m_madeFrom = index;
            m_madeTo = index + 1;
        } else {
            m_madeFrom = std::min(m_madeFrom, index);
            m_madeTo = std::max(m_madeTo, index + 1);
        }
        ++m_madeVirtual;
        row->QWidget::setVisible(row->IsVisible());
        slot.width = -1;
        slot.dirty = true;
        OnRowMade(row, index);
    }
    m_making = false;
    m_arrangePending = pending;
    return row;
}

void ScrollableBox::FillHeld(const VirtualRow &source, Control *row)
{
    // In a list of its own height the row is laid out once after its fill
    // (and placed once it is measured); a list as high as its rows follows
    // every change as before.
    auto *box = GetFixedHeight() != DUI_LENGTH_AUTO ? dynamic_cast<Box *>(row) : nullptr;
    if (box)
        box->HoldLayouts();
    source.fill(row);
    if (box)
        box->ReleaseLayouts();
}

void ScrollableBox::ReleaseRow(int index)
{
    Control *row = m_items[index];
    m_items[index] = nullptr;
    if (!row)
        return;
    if (--m_madeVirtual == 0)
        m_madeFrom = m_madeTo = 0;
    row->QWidget::hide();
    // A used row must not be found by the name of what it showed.
    row->SetName(QString());
    auto &pool = m_pool[m_slots[index].row->kind];
    if (pool.size() < kRowsKeptPerKind)
        pool.push_back(row);
    else
        Window::DeleteWidgetSafely(row);
}

void ScrollableBox::MakeRowsNearView()
{
    if (!PlacesComplete() || m_slots.empty())
        return;
    const QRect inner = rect().marginsRemoved(m_padding);
    const int view = std::max(1, inner.height());
    const int top = m_scrollPos + inner.top();
    // Made: the view and a screen around it; kept: three screens around.
    const int makeFrom = top - view;
    const int makeTo = top + 2 * view;
    const int keepFrom = top - 3 * view;
    const int keepTo = top + 4 * view;
    // Only the rows that may be made are looked at; the range closes on
    // those kept.
    const int from = std::max(0, m_madeFrom);
    const int to = std::min(m_madeTo, GetCount());
    int keptFrom = -1;
    int keptTo = -1;
    for (int i = from; i < to; ++i) {
        if (!m_items[i] || !m_slots[i].row)
            continue;
        const QRect place = Place(static_cast<size_t>(i));
        if (place.bottom() < keepFrom || place.top() > keepTo) {
            ReleaseRow(i);
            continue;
        }
        if (keptFrom < 0)
            keptFrom = i;
        keptTo = i + 1;
    }
    m_madeFrom = std::max(0, keptFrom);
    m_madeTo = std::max(0, keptTo);
    // A made row may be taller or shorter than counted: the rows below it
    // move by the difference (added up on the way, the rest at the end).
    // The view moves with the rows made above it, and the rows to make
    // below it with the view.
    int shift = 0;
    const int startPos = m_scrollPos;
    size_t at = FlowFrom(makeFrom);
    for (; at < m_flow.size(); ++at) {
        const auto index = static_cast<size_t>(FlowRow(at));
        const QRect place = Place(index).translated(0, shift);
        if (place.top() > makeTo + m_scrollPos - startPos)
            break;
        if (shift != 0)
            SetPlace(index, place);
        if (m_items[index] || !m_slots[index].row)
            continue;
        // Counted as laid out (the kind's average has moved on since).
        const int counted = place.height();
        const int rowTop = place.top();
        if (!MakeRow(static_cast<int>(index)))
            continue;
        Measure(static_cast<int>(index), m_rowWidth);
        SetPlace(index, VirtualRowRect(static_cast<int>(index), rowTop));
        const int delta = m_slots[index].height - counted;
        shift += delta;
        m_contentHeight += delta;
        // What is in view stays where it is.
        if (delta != 0 && rowTop + counted <= m_scrollPos + inner.top())
            m_scrollPos += delta;
    }
    ShiftFlowFrom(at, shift);
    const int range = std::max(0, m_contentHeight - std::max(0, inner.height()));
    m_scrollPos = std::max(0, std::min(m_scrollPos, range));
}

QRect ScrollableBox::VirtualRowRect(int index, int y) const
{
    const QRect inner = rect().marginsRemoved(m_padding);
    const int outer = EstimateOf(m_slots[index]);
    Control *child = m_items[index];
    if (!child)
        return QRect(inner.left(), y, m_rowWidth, outer);
    const QMargins m = child->GetMargin();
    const int room = std::max(0, m_rowWidth - m.left() - m.right());
    const int fw = child->GetFixedWidth();
    const int w = fw >= 0       ? fw
        : fw == DUI_LENGTH_AUTO ? child->EstimateSize(QSize(room, inner.height())).width()
                                : room;
    return QRect(inner.left() + m.left(), y + m.top(), w, std::max(0, outer - m.top() - m.bottom()));
}

void ScrollableBox::UpdateScrollBar()
{
    const QRect inner = rect().marginsRemoved(m_padding);
    const int range = std::max(0, m_contentHeight - std::max(0, inner.height()));
    m_syncing = true;
    m_scrollBar->setRange(0, range);
    m_scrollBar->setPageStep(std::max(1, inner.height()));
    m_scrollBar->setSingleStep(m_lineStep);
    m_scrollBar->setValue(m_scrollPos);
    m_scrollBar->setGeometry(rect().right() - 7, inner.top(), 8, inner.height());
    m_scrollBar->setVisible(m_showScrollBar && range > 0);
    m_scrollBar->raise();
    m_syncing = false;
}

void ScrollableBox::LayoutRows()
{
    m_arrangePending = false;
    const QRect inner = rect().marginsRemoved(m_padding);
    // Rows at their natural heights, at the width the bar left the last
    // time; once more when that guess about the bar turns out wrong.
    const int barWidth = std::min(m_scrollBar->sizeHint().width(), 8);
    bool withBar = m_showScrollBar && m_barShown;
    int width = inner.width();
    int contentHeight = 0;
    for (int pass = 0; pass < 2; ++pass) {
        width = inner.width() - (withBar ? barWidth : 0);
        contentHeight = 0;
        int count = 0;
        for (size_t index = 0; index < m_items.size(); ++index) {
            Control *child = m_items[index];
            if (m_slots[index].row) {
                contentHeight += RowHeight(static_cast<int>(index), width);
                ++count;
                continue;
            }
            if (!child->IsVisible() || child->IsFloat())
                continue;
            const QMargins m = child->GetMargin();
            int h = child->GetFixedHeight();
            if (h < 0) {
                const int fw = child->GetFixedWidth();
                h = child->EstimateSize(QSize(fw >= 0 ? fw : width - m.left() - m.right(), inner.height()))
                        .height();
            }
            contentHeight += std::max(0, h) + m.top() + m.bottom();
            ++count;
        }
        if (count > 1)
            contentHeight += m_childMargin * (count - 1);
        const bool needBar = m_showScrollBar && contentHeight > inner.height() && barWidth > 0;
        if (needBar == withBar)
            break;
        withBar = needBar;
    }
    m_barShown = withBar;
    m_rowWidth = width;
    m_contentHeight = contentHeight;
    const int range = std::max(0, m_contentHeight - std::max(0, inner.height()));
    m_scrollPos = std::max(0, std::min(m_scrollPos, range));
    // Kept in content coordinates (as at position 0).
    int y = inner.top();
    m_flowBase = 0;
    m_places.Reset(m_items.size());
    m_flow.clear();
    for (size_t index = 0; index < m_items.size(); ++index) {
        Control *child = m_items[index];
        if (m_slots[index].row) {
            SetPlace(index, VirtualRowRect(static_cast<int>(index), y));
            m_flow.push_back(static_cast<int>(index));
            y += EstimateOf(m_slots[index]) + m_childMargin;
            continue;
        }
        if (!child->IsVisible() || child->IsFloat())
            continue;
        const QMargins m = child->GetMargin();
        const QSize size = RowSize(child, width);
        const int h = size.height();
        SetPlace(index, QRect(QPoint(inner.left() + m.left(), y + m.top()), size));
        m_flow.push_back(static_cast<int>(index));
        y += m.top() + h + m.bottom() + m_childMargin;
    }
}

void ScrollableBox::ArrangeChildren()
{
    if (m_making) {
        // A row being filled changed inside: the list lays out once it is made.
        m_arrangePending = true;
        return;
    }
    LayoutRows();
    MakeRowsNearView();
    const QRect inner = rect().marginsRemoved(m_padding);
    // Only rows in or near the view are moved and sized: a long list stays
    // cheap to lay out, also at a new width (a window first shown at its
    // size after its rows were added); the others are placed and sized
    // when they scroll in.
    const QRect nearView = inner.adjusted(0, -inner.height(), 0, inner.height());
    for (size_t index = 0; index < m_items.size(); ++index) {
        Control *child = m_items[index];
        if (!child || !child->IsVisible())
            continue;
        if (child->IsFloat()) {
            ShowRow(child, true);
            PlaceFloat(child, inner);
            continue;
        }
        Slot &slot = m_slots[index];
        const QRect target = Place(index).translated(0, -m_scrollPos);
        const bool near = target.intersects(nearView);
        if (slot.dirty || near || child->geometry().intersects(nearView)) {
            slot.dirty = false;
            child->SetPos(target);
        }
        if (!slot.row)
            ShowRow(child, near);
    }
    UpdateScrollBar();
}

QSize ScrollableBox::EstimateSize(const QSize &available)
{
    return VBox::EstimateSize(available);
}

QSize ScrollableBox::EstimateChildren(const QSize &available)
{
    QSize size = VBox::EstimateChildren(available);
    // Virtual rows not made now count with their last or estimated height.
    for (size_t index = 0; index < m_items.size(); ++index) {
        if (!m_items[index] && m_slots[index].row)
            size.rheight() += EstimateOf(m_slots[index]) + (size.height() > 0 ? m_childMargin : 0);
    }
    return size;
}

void ScrollableBox::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("vscrollbar"))
        m_showScrollBar = ParseBool(value);
    else if (name == QLatin1String("scrollstep") || name == QLatin1String("vscrollunit"))
        m_lineStep = std::max(1, value.toInt());
    else
        VBox::SetAttribute(name, value);
}

void ScrollableBox::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0 || GetScrollRange() == 0) {
        event->ignore();
        return;
    }
    SetScrollPos(m_scrollPos - steps * m_lineStep);
    event->accept();
}

ListContainerElement::ListContainerElement(QWidget *parent)
    : Box(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

ListBox *ListContainerElement::GetOwner() const
{
    return dynamic_cast<ListBox *>(ParkedRows::OwnerOf(this));
}

int ListContainerElement::GetIndex() const
{
    ListBox *owner = GetOwner();
    return owner ? owner->GetItemIndex(const_cast<ListContainerElement *>(this)) : -1;
}

void ListContainerElement::Selected(bool selected, bool triggerEvent)
{
    ListBox *owner = GetOwner();
    if (owner) {
        if (selected)
            owner->SelectItem(GetIndex(), false, triggerEvent);
        else if (m_selected)
            owner->SelectItem(-1, false, triggerEvent);
        return;
    }
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    if (triggerEvent)
        FireEvent(selected ? kEventSelect : kEventUnSelect);
}

void ListContainerElement::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("selectedbkcolor") || name == QLatin1String("selectedcolor"))
        m_selectedBk = GlobalManager::ParseColor(value);
    else if (name == QLatin1String("hotbkcolor") || name == QLatin1String("hotcolor"))
        m_hotBk = GlobalManager::ParseColor(value);
    else if (name == QLatin1String("selected"))
        m_selected = ParseBool(value);
    else
        Box::SetAttribute(name, value);
}

void ListContainerElement::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // A right click selects the row before its menu opens.
        QPointer<ListContainerElement> self(this);
        Selected(true);
        if (self)
            event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pushed = true;
    FireEvent(kEventMouseButtonDown, 0, 0, event->globalPos());
}

void ListContainerElement::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pushed) {
        event->ignore();
        return;
    }
    m_pushed = false;
    if (!rect().contains(event->pos()) || !IsEnabled())
        return;
    QPointer<ListContainerElement> self(this);
    Selected(true);
    if (self)
        FireEvent(kEventClick, 0, 0, event->globalPos());
}

void ListContainerElement::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    FireEvent(kEventMouseDoubleClick, 0, 0, event->globalPos());
}

void ListContainerElement::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FireEvent(kEventReturn);
        return;
    }
    event->ignore();
}

void ListContainerElement::PaintBkColor(QPainter &painter)
{
    Box::PaintBkColor(painter);
    if (m_selected && m_selectedBk.isValid())
        painter.fillRect(rect(), m_selectedBk);
    else if (IsHot() && m_hotBk.isValid())
        painter.fillRect(rect(), m_hotBk);
}

ListBox::ListBox(QWidget *parent)
    : ScrollableBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool ListBox::SelectItem(int index, bool takeFocus, bool triggerEvent)
{
    if (index >= GetCount())
        return false;
    if (index < -1)
        index = -1;
    const int old = m_curSel;
    if (old == index)
        return true;
    QPointer<ListBox> self(this);
    m_curSel = index;
    // Rows not made now learn their state when they are made (OnRowMade).
    if (auto *previous = dynamic_cast<ListContainerElement *>(GetItemIfMade(old))) {
        previous->m_selected = false;
        previous->update();
        if (triggerEvent)
            previous->FireEvent(kEventUnSelect, static_cast<WPARAM>(old));
        if (!self)
            return false;
    }
    if (index >= 0 && m_scrollSelect)
        EnsureRowVisible(index);
    auto *current = dynamic_cast<ListContainerElement *>(takeFocus ? GetItemAt(index) : GetItemIfMade(index));
    if (current) {
        current->m_selected = true;
        current->update();
        if (takeFocus)
            current->SetFocus();
        if (triggerEvent)
            current->FireEvent(kEventSelect, static_cast<WPARAM>(index), static_cast<LPARAM>(old));
        if (!self)
            return false;
    }
    if (triggerEvent)
        FireEvent(kEventSelect, static_cast<WPARAM>(index), static_cast<LPARAM>(old));
    return true;
}

bool ListBox::AddAt(Control *control, int index)
{
    if (!ScrollableBox::AddAt(control, index))
        return false;
    if (m_curSel >= index)
        ++m_curSel;
    return true;
}

bool ListBox::AddVirtualRowsAt(std::vector<VirtualRow> rows, int index)
{
    const int count = static_cast<int>(rows.size());
    if (!ScrollableBox::AddVirtualRowsAt(std::move(rows), index))
        return false;
    if (m_curSel >= index)
        m_curSel += count;
    return true;
}

void ListBox::OnRowMade(Control *row, int index)
{
    if (auto *element = dynamic_cast<ListContainerElement *>(row))
        element->m_selected = index == m_curSel;
}

bool ListBox::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    if (index == m_curSel)
        m_curSel = -1;
    else if (index < m_curSel)
        --m_curSel;
    return ScrollableBox::RemoveAt(index);
}

bool ListBox::RemoveRowsFrom(int index)
{
    if (!ScrollableBox::RemoveRowsFrom(index))
        return false;
    if (m_curSel >= index)
        m_curSel = -1;
    return true;
}

void ListBox::RemoveAll()
{
    m_curSel = -1;
    m_scrollPos = 0;
    ScrollableBox::RemoveAll();
}

void ListBox::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("scrollselect"))
        m_scrollSelect = ParseBool(value);
    else
        ScrollableBox::SetAttribute(name, value);
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up && m_curSel > 0) {
        SelectItem(m_curSel - 1, true);
        return;
    }
    if (event->key() == Qt::Key_Down && m_curSel + 1 < GetCount()) {
        SelectItem(m_curSel + 1, true);
        return;
    }
    event->ignore();
}

} // namespace ui
