// The places of a scrolled list's rows, by index, for lists of any length.
//
// A made row that turns out taller or shorter than counted moves every row
// after it. Moving each of them would make a scroll through a long list cost
// the square of its length, so the rows are kept in blocks with an offset
// each: a move touches the rows of one block and the offsets of the blocks
// on the shorter side (those above move back while every place moves down),
// about the square root of the count. Rows put in or taken off at the top
// keep every other place and block where it was.
//
// Threads: the thread of the list that owns it (the GUI thread).
#pragma once

#include <QRect>

#include <deque>

namespace ui {

class RowPlaces
{
public:
    size_t Size() const { return m_rects.size(); }
    QRect At(size_t index) const { return m_rects[index].translated(0, m_origin + m_shifts[Block(index)]); }
    int Height(size_t index) const { return m_rects[index].height(); }
    void Set(size_t index, const QRect &place);
    // `count` rows with no place yet; every block offset back to zero.
    void Reset(size_t count);
    void AddBack();
    // `count` rows with no place yet put in at index 0; the others keep theirs.
    void AddFront(size_t count);
    void RemoveFront();
    // Every place, those to come included, down by dy.
    void MoveAll(int dy) { m_origin += dy; }
    // Every place from index on down by dy.
    void ShiftFrom(size_t index, int dy);
    // Places and offsets written, for the tests that count the work of a step.
    qint64 Written() const { return m_written; }

private:
    size_t Block(size_t index) const { return (index + m_skew) >> m_blockBits; }
    size_t BlockSize() const { return size_t(1) << m_blockBits; }
    // Blocks of about the square root of the count: rebuilt once the count
    // has grown past sixteen times the square of a block.
    void FitBlocks();

    std::deque<QRect> m_rects; // less m_origin and their block's offset
    std::deque<int> m_shifts;
    // Rows put in or taken off at the top move the blocks' start.
    size_t m_skew = 0;
    int m_blockBits = 6;
    int m_origin = 0;
    qint64 m_written = 0;
};

} // namespace ui
