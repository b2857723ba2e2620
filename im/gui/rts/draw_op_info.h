// ui::DrawOpInfo: one drawing step of the whiteboard, and its wire form.
//
// A drawing message on the whiteboard's data channel is a run of items
// "op:x,y;" (x and y with six decimals, relative to the board's size).
// Ops: 1 stroke start, 2 stroke point, 3 stroke end, 4 undo of the sender's
// last stroke, 6 clear, 7 clear done.
//
// What the peer sends is bounded before it reaches the board: a piece that
// is not exactly "int:number,number", whose numbers are not finite or lie
// far outside the board, gives op -1 (ignored by the board), and one
// message yields at most kMaxDrawOpsPerMessage items.
#pragma once

#include <string>
#include <vector>

namespace ui {

struct DrawOpInfo
{
    enum Op { kStart = 1, kPoint = 2, kEnd = 3, kUndo = 4, kClear = 6, kClearDone = 7 };
    int op = -1;
    float x = 0;
    float y = 0;
};

// Items of one message beyond this are dropped: a flood of points from the
// peer must not grow the board without limit.
constexpr int kMaxDrawOpsPerMessage = 4096;
// A received position may lie this far outside 0..1 (a stroke dragged
// beyond the board); further out it is no drawing.
constexpr float kDrawPositionLimit = 2.0f;

// "op:x,y;" with six decimals, whatever the locale.
std::string FormatDrawOp(const DrawOpInfo &info);
// The items of a received message, in order; text after the last ';' is dropped.
std::vector<DrawOpInfo> ParseDrawOps(const std::string &data);

} // namespace ui
