// CaptureRect: the rectangles of the capture window as the drawing code keeps
// them: four inclusive-looking edges (left, top, right, bottom) that may be
// inverted while the user drags. Point tests come in two kinds on purpose:
// the selection's hit tests and clamping take every edge, while a press that
// starts a shape or the toolbar's test leave the right and bottom edges out
// (a press on the clip's right edge starts nothing), which QRect::contains
// would not.
//
// Threads: plain values, any thread.
#pragma once

#include <QPoint>
#include <QRect>

#include <algorithm>

namespace dvz_comp {

struct CaptureRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    CaptureRect() = default;
    CaptureRect(int l, int t, int r, int b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }
    // A QRect's area as edges with the right and bottom just outside it.
    static CaptureRect FromOuter(const QRect &r)
    {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CaptureRect Normalized() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    // Right and bottom edges excluded.
    bool ContainsExclusive(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // Every edge included.
    bool ContainsInclusive(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    QPoint Clamp(int x, int y) const
    {
        return QPoint(std::min(std::max(x, left), right), std::min(std::max(y, top), bottom));
    }
    // The pixels from left/top to right/bottom, both ends included.
    QRect ToPixelRect() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }
    bool operator==(const CaptureRect &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CaptureRect &o) const { return !(*this == o); }
};

} // namespace dvz_comp
