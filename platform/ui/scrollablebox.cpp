#include <platform/ui/globalmanager.h>
#include <platform/ui/scrollablebox.h>
#include <platform/ui/window.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace ui {

ScrollableBox::ScrollableBox(QWidget *parent)
    : VBox(parent)
{
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->hide();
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

void ScrollableBox::OnItemsChanged(Control *added)
{
    if (GetFixedHeight() == DUI_LENGTH_AUTO) {
        // The box's own height follows its rows: the boxes above need it now.
        ArrangeChildren();
        Arrange();
        return;
    }
    if (added && added->IsVisible() && !added->IsFloat()) {
        const QRect inner = rect().marginsRemoved(m_padding);
        const QMargins m = added->GetMargin();
        const int room = std::max(0, inner.width() - m.left() - m.right());
        int w = added->GetFixedWidth();
        if (w == DUI_LENGTH_STRETCH)
            w = room;
        else if (w == DUI_LENGTH_AUTO)
            w = added->EstimateSize(QSize(room, inner.height())).width();
        int h = added->GetFixedHeight();
        if (h < 0)
            h = added->EstimateSize(QSize(w, inner.height())).height();
        added->SetPos(QRect(inner.left() + m.left(), inner.bottom() + 1, w, h));
    }
    ScheduleArrange();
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
    MoveRowsInView(old);
    FireEvent(kEventScrollChange, static_cast<WPARAM>(pos));
}

void ScrollableBox::MoveRowsInView(int oldPos)
{
    // Only the rows near the old and the new view move; the others wait.
    const QRect inner = rect().marginsRemoved(m_padding);
    for (int scroll : {oldPos, m_scrollPos}) {
        const int from = scroll + inner.top() - inner.height();
        const int to = scroll + inner.bottom() + inner.height();
        auto first = std::lower_bound(m_flowRows.begin(), m_flowRows.end(), from,
            [this](int index, int y) { return m_rowRects[index].bottom() < y; });
        for (auto it = first; it != m_flowRows.end() && m_rowRects[*it].top() <= to; ++it) {
            Control *child = m_items[*it];
            const QRect target = m_rowRects[*it].translated(0, -m_scrollPos);
            if (child->geometry() != target)
                child->SetPos(target);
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
    SetScrollPos(GetScrollRange());
}

void ScrollableBox::EnsureVisible(Control *child)
{
    if (!child || GetItemIndex(child) < 0)
        return;
    EnsureArranged();
    const int index = GetItemIndex(child);
    if (index >= static_cast<int>(m_rowRects.size()))
        ArrangeChildren();
    // Rows out of view keep an old geometry: use the laid-out rectangle.
    const QRect row = m_rowRects.at(index);
    const int top = row.top() - m_padding.top();
    const int bottom = top + row.height();
    const int view = height() - m_padding.top() - m_padding.bottom();
    if (top < m_scrollPos)
        SetScrollPos(top);
    else if (bottom > m_scrollPos + view)
        SetScrollPos(bottom - view);
}

void ScrollableBox::ArrangeChildren()
{
    m_arrangePending = false;
    const QRect inner = rect().marginsRemoved(m_padding);
    // Rows at their natural heights first, to learn whether a bar is needed.
    int width = inner.width();
    int contentHeight = 0;
    int count = 0;
    for (int pass = 0; pass < 2; ++pass) {
        contentHeight = 0;
        count = 0;
        for (Control *child : m_items) {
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
        const bool needBar = m_showScrollBar && contentHeight > inner.height();
        const int barWidth = needBar ? m_scrollBar->sizeHint().width() : 0;
        if (pass == 0 && barWidth > 0 && width == inner.width()) {
            width = inner.width() - std::min(barWidth, 8);
            continue;
        }
        break;
    }
    m_contentHeight = contentHeight;
    const int range = GetScrollRange();
    if (m_scrollPos > range)
        m_scrollPos = range;
    int y = inner.top() - m_scrollPos;
    // Only rows in or near the view are moved: a long list stays cheap to
    // lay out; the others are placed when they scroll in.
    const QRect nearView = inner.adjusted(0, -inner.height(), 0, inner.height());
    m_rowRects.assign(m_items.size(), QRect());
    m_flowRows.clear();
    for (size_t index = 0; index < m_items.size(); ++index) {
        Control *child = m_items[index];
        if (!child->IsVisible())
            continue;
        if (child->IsFloat()) {
            PlaceFloat(child, inner);
            continue;
        }
        const QMargins m = child->GetMargin();
        int w = child->GetFixedWidth();
        const int room = std::max(0, width - m.left() - m.right());
        if (w == DUI_LENGTH_STRETCH)
            w = room;
        else if (w == DUI_LENGTH_AUTO)
            w = child->EstimateSize(QSize(room, inner.height())).width();
        int h = child->GetFixedHeight();
        if (h < 0)
            h = child->EstimateSize(QSize(w, inner.height())).height();
        const QRect target(inner.left() + m.left(), y + m.top(), w, h);
        // Kept in content coordinates (as at position 0).
        m_rowRects[index] = target.translated(0, m_scrollPos);
        m_flowRows.push_back(static_cast<int>(index));
        if (target.intersects(nearView) || child->geometry().intersects(nearView)
            || child->geometry().size() != target.size())
            child->SetPos(target);
        y += m.top() + h + m.bottom() + m_childMargin;
    }
    m_syncing = true;
    const bool needBar = m_showScrollBar && range > 0;
    m_scrollBar->setRange(0, range);
    m_scrollBar->setPageStep(std::max(1, inner.height()));
    m_scrollBar->setSingleStep(m_lineStep);
    m_scrollBar->setValue(m_scrollPos);
    m_scrollBar->setGeometry(rect().right() - 7, inner.top(), 8, inner.height());
    m_scrollBar->setVisible(needBar);
    m_scrollBar->raise();
    m_syncing = false;
}

QSize ScrollableBox::EstimateSize(const QSize &available)
{
    return VBox::EstimateSize(available);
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
    return dynamic_cast<ListBox *>(parentWidget());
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
    if (auto *previous = dynamic_cast<ListContainerElement *>(GetItemAt(old))) {
        previous->m_selected = false;
        previous->update();
        if (triggerEvent)
            previous->FireEvent(kEventUnSelect, static_cast<WPARAM>(old));
        if (!self)
            return false;
    }
    auto *current = dynamic_cast<ListContainerElement *>(GetItemAt(index));
    if (current) {
        current->m_selected = true;
        current->update();
        if (takeFocus)
            current->SetFocus();
        if (m_scrollSelect)
            EnsureVisible(current);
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
    if (!Box::AddAt(control, index))
        return false;
    if (m_curSel >= index)
        ++m_curSel;
    return true;
}

bool ListBox::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    if (index == m_curSel)
        m_curSel = -1;
    else if (index < m_curSel)
        --m_curSel;
    return Box::RemoveAt(index);
}

void ListBox::RemoveAll()
{
    m_curSel = -1;
    m_scrollPos = 0;
    Box::RemoveAll();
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
