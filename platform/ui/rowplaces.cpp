#include "rowplaces.h"

#include <algorithm>

namespace ui {

namespace {

    // The smallest block is 64 rows: a short list is one or a few blocks, moved
    // row by row as before.
    constexpr int kFewestBlockBits = 6;

    int BlockBitsFor(size_t count)
    {
        int bits = kFewestBlockBits;
        while ((size_t(1) << (2 * bits)) < count)
            ++bits;
        return bits;
    }

} // namespace

void RowPlaces::Set(size_t index, const QRect &place)
{
    m_rects[index] = place.translated(0, -m_origin - m_shifts[Block(index)]);
    ++m_written;
}

void RowPlaces::Reset(size_t count)
{
    m_rects.assign(count, QRect());
    m_origin = 0;
    m_skew = 0;
    m_blockBits = BlockBitsFor(count);
    m_shifts.assign((count + BlockSize() - 1) >> m_blockBits, 0);
}

void RowPlaces::AddBack()
{
    m_rects.emplace_back();
    while (Block(m_rects.size() - 1) >= m_shifts.size())
        m_shifts.push_back(0);
    FitBlocks();
}

void RowPlaces::AddFront(size_t count)
{
    if (count == 0)
        return;
    m_rects.insert(m_rects.begin(), count, QRect());
    // Every old row keeps its block: the blocks start `count` rows earlier,
    // with new empty blocks in front where that passes the first.
    auto skew = static_cast<qint64>(m_skew) - static_cast<qint64>(count);
    while (skew < 0) {
        m_shifts.push_front(0);
        skew += static_cast<qint64>(BlockSize());
    }
    m_skew = static_cast<size_t>(skew);
    FitBlocks();
}

void RowPlaces::RemoveFront()
{
    if (m_rects.empty())
        return;
    m_rects.pop_front();
    // The first block held the first row alone when the start passes it.
    if (++m_skew == BlockSize()) {
        m_shifts.pop_front();
        m_skew = 0;
    }
}

void RowPlaces::ShiftFrom(size_t index, int dy)
{
    if (dy == 0 || index >= m_rects.size())
        return;
    const size_t block = Block(index);
    const size_t blocks = Block(m_rects.size() - 1) + 1;
    // The other blocks: those after it down, or (fewer above) every place
    // down with the origin and those above back up.
    int base = 0;
    if (blocks - 1 - block <= block) {
        for (size_t b = block + 1; b < blocks; ++b)
            m_shifts[b] += dy;
        m_written += static_cast<qint64>(blocks - 1 - block);
    } else {
        m_origin += dy;
        base = dy;
        for (size_t b = 0; b < block; ++b)
            m_shifts[b] -= dy;
        m_written += static_cast<qint64>(block);
    }
    // Within its own block the rows from index on move by dy - base and
    // those before it by -base: the block's offset takes one of the two,
    // the shorter side's rows the rest.
    const size_t start = block << m_blockBits;
    const size_t first = start > m_skew ? start - m_skew : 0;
    const size_t end = std::min(m_rects.size(), start + BlockSize() - m_skew);
    const bool moveAfter = end - index <= index - first;
    const int offset = moveAfter ? -base : dy - base;
    if (offset != 0) {
        m_shifts[block] += offset;
        ++m_written;
    }
    const int rest = moveAfter ? dy : -dy;
    for (size_t i = moveAfter ? index : first; i < (moveAfter ? end : index); ++i) {
        m_rects[i].translate(0, rest);
        ++m_written;
    }
}

void RowPlaces::FitBlocks()
{
    // Rebuilt when the count is 16 times what the blocks were made for, so
    // the rows rewritten stay a few per row put in.
    if (m_rects.size() <= (size_t(1) << (2 * m_blockBits + 4)))
        return;
    std::deque<QRect> places;
    for (size_t i = 0; i < m_rects.size(); ++i)
        places.push_back(At(i));
    const size_t count = places.size();
    Reset(count);
    m_rects.swap(places);
    m_written += static_cast<qint64>(count);
}

} // namespace ui
