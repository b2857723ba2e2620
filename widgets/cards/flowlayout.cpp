/*
 * Arranges graphics items in wrapping rows and answers size questions with the same pass. doLayout
 * hands the item list to flowrows::layOut: setGeometry calls it with apply set, which places the
 * items, while the size hints call it without, just to learn the height a width needs. The
 * preferred size first picks a width and then gets its height through computeMinimumSize, so hints
 * and placement wrap alike.
 */
#include "flowlayout.h"

#include <widgets/cards/flowrows.h>

#include <cmath>

FlowLayout::FlowLayout()
    : QGraphicsLayout(nullptr)
{
    // Wrapping makes the height depend on the width, and the policy announces that to whatever
    // lays this layout out.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

FlowLayout::~FlowLayout()
{
    // The items are not ours; they only stop pointing at this layout.
    for (QGraphicsLayoutItem *item : qAsConst(m_items))
        item->setParentLayoutItem(nullptr);
}

void FlowLayout::insertItem(int index, QGraphicsLayoutItem *item)
{
    if (!item)
        return;
    item->setParentLayoutItem(this);
    // An index outside 0 to size, such as -1, appends.
    if (index < 0 || index > m_items.size())
        index = m_items.size();
    m_items.insert(index, item);
    invalidate();
}

int FlowLayout::count() const
{
    return m_items.size();
}

QGraphicsLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

void FlowLayout::removeAt(int index)
{
    if (index >= 0 && index < m_items.size())
        m_items.removeAt(index);
    invalidate();
}

void FlowLayout::setSpacing(Qt::Orientations which, qreal value)
{
    if (which & Qt::Horizontal)
        m_spacing[0] = value;
    if (which & Qt::Vertical)
        m_spacing[1] = value;
}

qreal FlowLayout::spacing(Qt::Orientation which) const
{
    return which == Qt::Horizontal ? m_spacing[0] : m_spacing[1];
}

void FlowLayout::setGeometry(const QRectF &rect)
{
    QGraphicsLayout::setGeometry(rect);
    doLayout(rect, true);
}

qreal FlowLayout::doLayout(const QRectF &rect, bool apply) const
{
    return flowrows::layOut(*this, m_items, rect, m_spacing[0], m_spacing[1], apply);
}

QSizeF FlowLayout::computeMinimumSize(const QSizeF &constraint) const
{
    // A negative extent means unconstrained. With a width given, the answer is that width and the
    // height its rows fill; the height passed on may be -1, because layOut reads only the width of
    // the rect.
    if (constraint.width() >= 0)
        return QSizeF(constraint.width(),
            doLayout(QRectF(QPointF(0, 0), QSizeF(constraint.width(), constraint.height())), false));
    if (constraint.height() >= 0)
        return QSizeF(0, 0);
    QSizeF size(0, 0);
    for (QGraphicsLayoutItem *item : m_items)
        size = size.expandedTo(item->effectiveSizeHint(Qt::MinimumSize));
    qreal left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    return size + QSizeF(int(left + right), int(top + bottom));
}

QSizeF FlowLayout::computePreferredSize() const
{
    qreal total = 0;
    qreal tallest = 0;
    for (QGraphicsLayoutItem *item : m_items) {
        const QSizeF preferred = item->effectiveSizeHint(Qt::PreferredSize);
        if (total > 0)
            total += m_spacing[0];
        total += preferred.width();
        tallest = qMax(tallest, preferred.height());
    }
    qreal left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    // Treats the items as one long row and reshapes its area into a block about 1.618 times as
    // wide as tall. Three items of 100x50 with spacing 6 and no margins give total 312, so the
    // width is sqrt(312 * 56 * 1.618), about 168; one item fits per row and the height becomes
    // 162.
    const qreal width = m_flowWidth != 0
        ? m_flowWidth
        : std::sqrt(total * (tallest + m_spacing[1]) * 1.61803399) + left + right;
    return computeMinimumSize(QSizeF(width, -1));
}

QSizeF FlowLayout::computeMaximumSize() const
{
    qreal width = 0;
    qreal height = 0;
    for (QGraphicsLayoutItem *item : m_items) {
        const QSizeF preferred = item->effectiveSizeHint(Qt::PreferredSize);
        if (width > 0)
            width += m_spacing[0];
        if (height > 0)
            height += m_spacing[1];
        // One row of all items gives the width and one column of them the height: 100x50 and 80x70
        // with spacing 6 make 186x126 before margins.
        width += preferred.width();
        height += preferred.height();
    }
    qreal left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    return QSizeF(left + width + right, top + height + bottom);
}

QSizeF FlowLayout::sizeHint(Qt::SizeHint which, const QSizeF &constraint) const
{
    switch (which) {
    case Qt::MinimumSize:
        return computeMinimumSize(constraint);
    case Qt::PreferredSize:
        return computePreferredSize();
    case Qt::MaximumSize:
        return computeMaximumSize();
    default:
        return constraint;
    }
}
