// dvz_comp::MsgBubbleWriting: the transient "the peer is typing" cell of a
// chat list (named "CELL_WRITING" by the chat window); no click, no menu.
//
// Threads: GUI thread only.
#pragma once

#include <im/gui/session/msg_bubble_item.h>

namespace dvz_comp {

class MsgBubbleWriting : public MsgBubbleItem
{
public:
    void BuildControls(bool onRight) override;
    void LoadMessage(const dvz::IMMessage &msg) override;
};

} // namespace dvz_comp
